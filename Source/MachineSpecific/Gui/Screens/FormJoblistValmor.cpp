#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "MachineSpecific/Gui/FrActOptions.h"
#include "MachineSpecific/Gui/FrSoftkeys8.h"
#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "MachineSpecific/Gui/Screens/FrSoftkeysJoblist.h"
#include "MachineSpecific/Gui/Screens/JoblistSoftkeyPictures.h"
#include "MachineSpecific/OvSoftkeyLayout.h"
#include "Platform/Mmc/OvMmcTools.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

TJoblistSoftkeyActions JoblistSoftkeyActions(const TJoblistFormSources &Sources)
{
    TJoblistSoftkeyActions actions;
    if (Sources.TableControl)
        for (int table = 1; table <= 4; ++table)
            actions.Active[size_t(table - 1)] = Sources.TableControl->ActActive(table);
    actions.LaserMode = Sources.ActLaserModeNoCaption ? Sources.ActLaserModeNoCaption : Sources.ActLaserMode;
    if (Sources.Joblist)
        actions.ShowSaugerPos = Sources.Joblist->ActShowSaugerPosNoCaption ? Sources.Joblist->ActShowSaugerPosNoCaption
                                                                          : Sources.Joblist->ActShowSaugerPos;
    if (TdmGlobalStore *store = Sources.GlobalStore) {
        actions.ShowJoblist = store->ActShowJoblist;
        actions.ShowEditor = store->ActShowEditor;
        actions.EditMachine = store->ActEditMachine;
        actions.ShowManualControl = store->ActShowManualControl;
    }
    return actions;
}

namespace
{
ITableControl *TableControlOf(const TJoblistFormSources &Sources)
{
    return Sources.TableControl ? &Sources.TableControl->TableControl() : nullptr;
}

TRunData *RunDataOf(const TJoblistFormSources &Sources)
{
    return Sources.TableControl ? &Sources.TableControl->RunData() : nullptr;
}
} // namespace

// --- TFormJoblistValmor ------------------------------------------------------------------

TFormJoblistValmor::TFormJoblistValmor(const TJoblistFormSources &Sources, QWidget *Parent)
    : TFormJoblistCommon(Sources, Parent)
{
    setObjectName(QStringLiteral("FormJoblistValmor"));
    FSoftkeys = new TFrSoftkeysJoblist(this);
    FSoftkeys->setFixedHeight(TFrSoftkeys::cKeyHeight);
    FSoftkeys->SetTableControl(TableControlOf(Sources));
    FSoftkeys->SetLaserControl(Sources.LaserControl);
    FSoftkeys->SetRunData(RunDataOf(Sources));
    FSoftkeys->SetActions(JoblistSoftkeyActions(Sources));
    AddBottomBar(FSoftkeys);
    FSoftkeys->SetConnected(true);
    // The keys' pictures: the laser mode shows its "on" picture while down.
    const QString &bitmaps = Sources.BitmapFolder;
    FSoftkeys->SetSoftkeyPicture(5,
        JoblistSoftkeyPicture(bitmaps, QStringLiteral("Laser_off"), 32, QStringLiteral("Laser_on")),
        QSize(32, 32));
    FSoftkeys->SetSoftkeyPicture(
        6, JoblistSoftkeyPicture(bitmaps, QStringLiteral("SaugerPos"), 32), QSize(32, 32));
    const char *const tabs[] = { "Table", "Design-2", "Toolbox", "Support" };
    for (int key = 9; key <= 12; ++key)
        FSoftkeys->SetSoftkeyPicture(
            key, JoblistSoftkeyPicture(bitmaps, QLatin1String(tabs[key - 9]), 24), QSize(24, 24));
}

bool TFormJoblistValmor::FormKeyDown(const QKeyEvent &Event)
{
    return FSoftkeys->FormKeyDown(Event);
}

void TFormJoblistValmor::UpdateGlobal()
{
    TFormJoblistCommon::UpdateGlobal();
    FSoftkeys->UpdateGlobal();
}

// --- TFormJoblistValmorMMC ---------------------------------------------------------------

TFormJoblistValmorMMC::TFormJoblistValmorMMC(const TJoblistFormSources &Sources, QWidget *Parent)
    : TFormJoblistCommon(Sources, Parent)
{
    setObjectName(QStringLiteral("FormJoblistValmorMMC"));
    const int width = Sources.Panel.OP15Width;
    FHorizontal = new TFrSoftkeysHorizontalJoblist(this);
    FHorizontal->setObjectName(QStringLiteral("FrSoftkeysHorizontalJoblist"));
    FHorizontal->SetOP15Width(width);
    FHorizontal->SetTableControl(TableControlOf(Sources));
    FHorizontal->SetLaserControl(Sources.LaserControl);
    FHorizontal->SetRunData(RunDataOf(Sources));
    const TJoblistSoftkeyActions actions = JoblistSoftkeyActions(Sources);
    for (int table = 1; table <= 4; ++table)
        FHorizontal->SetSoftkeyAction(table, actions.Active[size_t(table - 1)]);
    FHorizontal->SetSoftkeyAction(5, actions.LaserMode);
    FHorizontal->SetSoftkeyAction(6, actions.ShowSaugerPos);
    // The laser and suction-cup keys run commands without captions: they show pictures.
    FHorizontal->SetSoftkeyPicture(5,
        JoblistSoftkeyPicture(
            Sources.BitmapFolder, QStringLiteral("Laser_off"), 32, QStringLiteral("Laser_on")),
        QSize(32, 32));
    FHorizontal->SetSoftkeyPicture(6,
        JoblistSoftkeyPicture(Sources.BitmapFolder, QStringLiteral("SaugerPos"), 32),
        QSize(32, 32));
    AddBottomBar(FHorizontal);

    FVertical = new TFrSoftkeysVertical(this);
    FVertical->setObjectName(QStringLiteral("FrSoftkeysVertical"));
    FVertical->SetOP15Width(width);
    FVertical->SetSoftkeyAction(4, ActShowAlarmList());
    // The mode panel sits in the column's top spacer, above the first key.
    FModePanel = new TFrActOptions(FVertical);
    FModePanel->setObjectName(QStringLiteral("FrActOptionsV"));
    FModePanel->SetSingleBlockVisible(false);
    FModePanel->SetDataSet(DataSets()->GeneralState());
    FModePanel->setGeometry(0, 0, VerticalSoftkey(width, 1).Width, std::max(1, VerticalSoftkey(width, 1).Top - 1));
    FVertical->hide();
    AddRightBar(FVertical);

    FActSoftkeysV = new QAction(tr("Softkeys rechts"), this);
    FActSoftkeysV->setObjectName(QStringLiteral("ActSoftkeysV"));
    FActSoftkeysV->setCheckable(true);
    FActSoftkeysV->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    FActSoftkeysV->setShortcutContext(Qt::WidgetShortcut); // the form's key handling runs it
    connect(FActSoftkeysV, &QAction::triggered, this, [this](bool Checked) { FVertical->setVisible(Checked); });
    FViewMenu->addSeparator();
    FViewMenu->addAction(FActSoftkeysV);
    FVertical->setVisible(FActSoftkeysV->isChecked());

    FHorizontal->SetConnected(true);
    FVertical->SetConnected(true);
}

bool TFormJoblistValmorMMC::FormKeyDown(const QKeyEvent &Event)
{
    if (Event.key() == Qt::Key_F9 && Event.modifiers() == Qt::ShiftModifier) {
        FActSoftkeysV->toggle();
        FVertical->setVisible(FActSoftkeysV->isChecked());
        return true;
    }
    // The panel's vertical keys send codes of their own: the column sees them as Shift
    // with F1 to F10.
    const TPanelKey panel = TranslatePanelKey(Event.key(), int(Event.modifiers()), Qt::Key_F1, Qt::ShiftModifier);
    const QKeyEvent translated(QEvent::KeyPress, panel.Key, Qt::KeyboardModifiers(panel.Shift));
    return FVertical->FormKeyDown(translated) || FHorizontal->FormKeyDown(Event);
}

void TFormJoblistValmorMMC::UpdateGlobal()
{
    TFormJoblistCommon::UpdateGlobal();
    FActSoftkeysV->setChecked(FVertical->isVisibleTo(this));
    FHorizontal->UpdateGlobal();
    FVertical->UpdateGlobal();
}
