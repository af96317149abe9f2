#include "MachineSpecific/Gui/OperatorPanelFit.h"

#include <QStatusBar>
#include <QWidget>

void FitOperatorPanelForm(QWidget *Form, const TMmcFolders &Panel)
{
    if (!Form || !Panel.OP15)
        return;
    Form->setWindowFlag(Qt::FramelessWindowHint, true);
    Form->setGeometry(0, 0, Panel.OP15Width, Panel.OP15Height);
    if (auto *bar = Form->findChild<QStatusBar *>(QStringLiteral("StatusBar")))
        bar->setSizeGripEnabled(false);
}
