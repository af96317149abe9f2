#include "MachineSpecific/Valmor/DValmor.h"

#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/OvTransferTypes.h"

#include <QtDebug>

TdmValmor::TdmValmor(TTableControl &Tables, TJoblist &Joblist, TTimerPool &Pool, TJoblistOwner::TOptions Options)
    : FTables(Tables)
{
    FConfigData.OnDataChange = [this] { PushConfiguration(); };
    FPlcData.OnAutoChange = [this] { PushConfiguration(); };
    FPlcData.OnDataChange = [this] { PushRunningModes(); };
    FTables.SetTableControlServer(this);
    FProduction = std::make_unique<TJoblistOwner>(Joblist, Tables, &TransferModule(), Pool, std::move(Options));
    FProduction->OnMessage = [this](const QString &Text) { Message(Text); };
    FTables.AddClient(this);
}

TdmValmor::~TdmValmor()
{
    FTables.RemoveClient(this);
    FProduction.reset();
    if (FTables.Server() == this)
        FTables.SetTableControlServer(nullptr);
}

void TdmValmor::Message(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
    else
        qWarning().noquote() << Text;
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

void TdmValmor::PushRunningModes()
{
    if (!FLink)
        return;
    // The PLC reports running modes for four tables; tables beyond are told nothing.
    const int count = std::min(FConfigData.TableCount(), int(TSpecialPlcData::RunningModeTables));
    for (int t = 1; t <= count; ++t)
        FLink->SetRunningMode(t, FPlcData.GetRunningMode(t));
}

void TdmValmor::ActiveChanged(ITableControl *TableControl, int Table)
{
    if (TableControl && TableControl->GetActive(Table))
        SignalBit(99, 8, 3);
}

bool TdmValmor::SignalBit(int DbNr, int ByteNr, int BitNr)
{
    if (BitNr > 7) {
        ByteNr += BitNr / 8;
        BitNr %= 8;
    }
    QString why = QStringLiteral("no connection to the control");
    try {
        if (PlcModuleHandler().SetDataBlockBit(DbNr, ByteNr, BitNr, true))
            return true;
    } catch (const Exception &e) {
        why = e.Message();
    }
    Message(QStringLiteral("PLC signal DB%1.DBX%2.%3 not sent: %4").arg(DbNr).arg(ByteNr).arg(BitNr).arg(why));
    return false;
}
