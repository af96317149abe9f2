#include "MachineSpecific/Gui/FormManualHook.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineSpecific/Gui/FormManualValmor.h"
#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "Platform/Mmc/OvMmcTools.h"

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

namespace
{
std::unique_ptr<QWidget> MakeManualFormOfPanel(bool OP15, TFormManualOptions Options, QWidget *Parent)
{
    Options.OP15 = OP15;
    Options.OP15Width = MmcFolders().OP15Width;
    if (OP15)
        return std::make_unique<TFormManualValmorMMC>(Options, Parent);
    return std::make_unique<TFormManualValmor>(Options, Parent);
}
} // namespace

std::unique_ptr<QWidget> CreateManualForm(bool OP15, QWidget *Parent)
{
    return MakeManualFormOfPanel(OP15, TFormManualOptions::FromConfiguration(), Parent);
}

std::unique_ptr<QWidget> CreateManualForm(bool OP15, TdmSinumerik *State, TdmAxisData *Axes, QWidget *Parent,
    QAction *AccessLevel, QAction *Barcode)
{
    TFormManualOptions options = TFormManualOptions::FromConfiguration();
    options.ActAccessLevel = AccessLevel;
    options.ActBarcode = Barcode;
    std::shared_ptr<TScreenDataSets> sets;
    if (State) {
        // Shared with the main form: each machine-state object reports to one observer.
        sets = SharedScreenDataSets(State, Axes);
        options.AlarmDataSet = sets->Alarm();
        options.DataSets = sets.get();
    }
    std::unique_ptr<QWidget> form = MakeManualFormOfPanel(OP15, options, Parent);
    // Released only when the form's destruction is over, after its frames.
    if (sets)
        QObject::connect(form.get(), &QObject::destroyed, [sets] { });
    return form;
}
