#include "MachineSpecific/Gui/FormManualHook.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineSpecific/Gui/FormManualValmor.h"

#include <QPointer>

namespace
{
QPointer<QWidget> &ManualFormCell()
{
    static QPointer<QWidget> form;
    return form;
}
} // namespace

QWidget *ManualForm()
{
    return ManualFormCell();
}

void SetManualForm(QWidget *Form)
{
    ManualFormCell() = Form;
}

bool ShowManualForm()
{
    QWidget *form = ManualForm();
    if (!form)
        return false;
    if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
        store->ShowManualControl();
        return true;
    }
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

std::unique_ptr<QWidget> CreateManualForm(bool OP15, QWidget *Parent)
{
    if (OP15)
        return std::make_unique<TFormManualValmorMMC>(TFormManualOptions::FromConfiguration(), Parent);
    return std::make_unique<TFormManualValmor>(TFormManualOptions::FromConfiguration(), Parent);
}
