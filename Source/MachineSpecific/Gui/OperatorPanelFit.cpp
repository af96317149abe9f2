#include "MachineSpecific/Gui/OperatorPanelFit.h"

#include "GlobalConfig/Gui/DGlobalStore.h"

#include <QStatusBar>
#include <QWidget>

void FitOperatorPanelForm(QWidget *Form, const TMmcFolders &Panel)
{
    if (!Form || !Panel.OP15)
        return;
    Form->setWindowFlag(Qt::FramelessWindowHint, true);
    Form->setFixedSize(Panel.OP15Width, Panel.OP15Height);
    Form->move(0, 0);
    if (auto *bar = Form->findChild<QStatusBar *>(QStringLiteral("StatusBar")))
        bar->setSizeGripEnabled(false);
}

void InstallOperatorPanelFitting()
{
    FormCreatedHook() = [](QWidget *Form) { FitOperatorPanelForm(Form); };
}
