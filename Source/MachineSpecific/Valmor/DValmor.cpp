#include "MachineSpecific/Valmor/DValmor.h"

#include "Joblist/OvJobControlling.h"
#include "Joblist/OvLaserControl.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/OvTransferTypes.h"

#include <QCoreApplication>
#include <cstdio>
#include <QtDebug>

#include <utility>

TdmValmor::TdmValmor(TTimerPool &Pool, TJoblistOwner::TOptions Options)
    : FPool(Pool)
    , FOptions(std::move(Options))
    , FLaserPointer(FConfigData, [this] { return Laserbetrieb(); }, [this] { SignalLaserbetrieb(); })
{
    FConfigData.OnDataChange = [this] { ConfigDataChanged(); };
    FPlcData.OnAutoChange = [this] { PushConfiguration(); };
    FPlcData.OnDataChange = [this] { PlcDataChanged(); };
    // One source of production objects: a second module leaves the first's in place.
    if (!JoblistOwnerSource()) {
        SetJoblistOwnerSource(this);
        FSource = true;
    }
}

TdmValmor::TdmValmor(TTableControl &Tables, TJoblist &Joblist, TTimerPool &Pool, TJoblistOwner::TOptions Options)
    : FPool(Pool)
    , FOptions(std::move(Options))
    , FLaserPointer(FConfigData, [this] { return Laserbetrieb(); }, [this] { SignalLaserbetrieb(); })
{
    FConfigData.OnDataChange = [this] { ConfigDataChanged(); };
    FPlcData.OnAutoChange = [this] { PushConfiguration(); };
    FPlcData.OnDataChange = [this] { PlcDataChanged(); };
    AttachJoblist(Joblist, Tables, &TransferModule());
}

TdmValmor::~TdmValmor()
{
    if (FJoblist)
        DetachJoblist(*FJoblist);
    SetLaserControl(nullptr);
    SetTableControl(nullptr);
    if (FSource && JoblistOwnerSource() == this)
        SetJoblistOwnerSource(nullptr);
}

void TdmValmor::Message(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
    else
        qWarning().noquote() << Text;
}

void TdmValmor::SetTableControl(TTableControl *Value)
{
    if (Value == FTables)
        return;
    if (FTables) {
        FTables->RemoveClient(this);
        if (FTables->Server() == this)
            FTables->SetTableControlServer(nullptr);
    }
    FTables = Value;
    if (FTables) {
        FTables->SetTableControlServer(this);
        FTables->AddClient(this);
    }
}

void TdmValmor::SetLaserControl(TLaserControl *Value)
{
    if (Value == FLaserControl)
        return;
    if (FLaserControl)
        FLaserControl->RemoveHandler(&FLaserPointer);
    FLaserControl = Value;
    if (FLaserControl)
        FLaserControl->AddHandler(&FLaserPointer);
}

TJoblistOwner &TdmValmor::AttachJoblist(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer)
{
    // One job list at a time: a new one takes the place of the old.
    if (FJoblist)
        DetachJoblist(*FJoblist);
    SetTableControl(&TableControl);
    FProduction = std::make_unique<TJoblistOwner>(Joblist, TableControl, Transfer, FPool, FOptions);
    FProduction->OnMessage = [this](const QString &Text) { Message(Text); };
    FJoblist = &Joblist;
    return *FProduction;
}

void TdmValmor::DetachJoblist(TJoblist &Joblist)
{
    if (FJoblist != &Joblist)
        return;
    FProduction.reset();
    FJoblist = nullptr;
    // The table control goes with the job list's module.
    SetTableControl(nullptr);
}

void TdmValmor::SetServerLink(ITableControlServerLink *Link)
{
    if (Link == FLink)
        return;
    FLink = Link;
    PushConfiguration();
    PushRunningModes();
}

void TdmValmor::PushConfiguration()
{
    if (!FLink)
        return;
    const int count = FConfigData.TableCount();
    FLink->SetTableCount(count);
    for (int t = 1; t <= count; ++t) {
        const int edges = FConfigData.GetEdgeCount(t);
        FLink->SetEdgeCount(t, edges);
        FLink->SetCoupled(t, FPlcData.GetAutoKopplungInt(t));
        FLink->SetJobReady(t, FPlcData.GetAutoFreigabe(t));
        for (int p = 1; p <= edges; ++p)
            FLink->SetEdgeUp(t, p, FPlcData.GetAutoAnschlag(t, p));
    }
}

void TdmValmor::ConfigDataChanged()
{
    const int before = FTables ? FTables->GetTableCount() : 0;
    PushConfiguration();
    // Tables the control now counts show its running modes from the start.
    PushRunningModes();
    if (FControlAnswered && FTables && FTables->GetTableCount() > before && FProduction)
        FProduction->JobControl().ControlAnswers(before + 1);
}

void TdmValmor::ControlAnswers()
{
    FControlAnswered = true;
    PushRunningModes();
    if (FProduction)
        FProduction->JobControl().ControlAnswers();
}

void TdmValmor::PlcDataChanged()
{
    // Laser mode may have switched: the laser control tells its clients.
    if (FLaserControl && FLaserPointer.GetSelected())
        FLaserControl->Update();
    PushRunningModes();
}

void TdmValmor::SetPlcDataValid(bool Value)
{
    if (Value == FPlcDataValid)
        return;
    FPlcDataValid = Value;
    TJobControl *jobs = FProduction ? &FProduction->JobControl() : nullptr;
    if (!Value) {
        FRunLost.clear();
        for (int t = 1; FTables && t <= FTables->GetTableCount(); ++t)
            if (FTables->GetRunning(t) || FTables->GetHalted(t)) {
                FRunLost.push_back(t);
                if (jobs)
                    jobs->RunLinkLost(t);
            }
        return;
    }
    // A table still running kept running on the control; its end will be seen.
    for (const int t : std::exchange(FRunLost, {})) {
        const int mode = FPlcData.GetRunningMode(t);
        if (jobs && mode != trmRunning && mode != trmHalted)
            jobs->InterruptRun(t);
    }
    PushRunningModes();
}

void TdmValmor::PushRunningModes()
{
    if (!FLink || !FPlcDataValid)
        return;
    // The PLC reports running modes for four tables; tables beyond are told nothing.
    const int count = std::min(FConfigData.TableCount(), int(TSpecialPlcData::RunningModeTables));
    for (int t = 1; t <= count; ++t)
        FLink->SetRunningMode(t, FPlcData.GetRunningMode(t));
}

void TdmValmor::ActiveChanged(ITableControl *TableControl, int Table)
{
    if (!TableControl || !TableControl->GetActive(Table))
        return;
    // A table whose switching on did not reach the machine stays off: the operator is told
    // to repeat the command, and nothing waits for consoles that never moved (nor keeps
    // the settings and the machine configuration closed).
    if (!SignalBit(
            99, 8, 3, QCoreApplication::translate("TdmValmor", "Tisch %1 einschalten").arg(Table)))
        TableControl->SetActive(Table, false);
}

bool TdmValmor::SignalLaserbetrieb()
{
    return SignalBit(60, 0, 3, QCoreApplication::translate("TdmValmor", "Laserbetrieb umschalten"));
}

bool TdmValmor::ActReset()
{
    return SignalBit(60, 0, 7, QCoreApplication::translate("TdmValmor", "Reset"));
}

bool TdmValmor::SignalBit(int DbNr, int ByteNr, int BitNr, const QString &Command)
{
    if (BitNr > 7) {
        ByteNr += BitNr / 8;
        BitNr %= 8;
    }
    QString why = QCoreApplication::translate("TdmValmor", "keine Verbindung zur Steuerung");
    try {
        if (PlcModuleHandler().SetDataBlockBit(DbNr, ByteNr, BitNr, true))
            return true;
    } catch (const Exception &e) {
        why = e.Message();
    }
    // The log gets the signal; the operator what it means and what to do.
    std::fprintf(stderr, "OvValmor: PLC signal DB%d.DBX%d.%d not sent: %s\n", DbNr, ByteNr, BitNr, qPrintable(why));
    Message(QCoreApplication::translate("TdmValmor", "%1: Der Befehl hat die Maschine nicht erreicht (%2). Bitte "
                                                     "prüfen, ob die Steuerung läuft und die Verbindung zu ihr "
                                                     "eingeschaltet ist (OvValmor.OPC), dann den Befehl wiederholen.")
                .arg(Command, why));
    return false;
}
