#include "MachineSpecific/Sinumerik/OvSinumerikToolServer.h"

#include "Common/EkCommon.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include <QElapsedTimer>

namespace
{
void SaveProgramMachine()
{
    if (TGlobalToolPaletteStorage *palette = TGlobalToolPaletteStorageSingleton::Instance())
        palette->FlushItems();
    if (TGlobalMachine *machine = TGlobalMachineSingleton::Instance())
        machine->SaveMachine(false);
}

// The edge number of an object holding a tool: its own or its parents' text, 1 when
// that is no number, 0 when there is none.
int ToolServerEdgeNr(IInterface *Obj)
{
    const TParentChain chain(Obj);
    auto *edge = chain.Find<IToolEdgeNr>();
    if (!edge)
        return 0;
    bool ok = false;
    const int value = edge->GetToolEdgeNr().trimmed().toInt(&ok);
    return ok ? value : 1;
}
} // namespace

TSinumerikToolServer::TSinumerikToolServer()
    : TBaseToolInfo(false)
    , SaveMachine(SaveProgramMachine)
{
    FReadTimer.setSingleShot(true);
    FReadTimer.setInterval(ReadCycleMs);
    FSliceTimer.setSingleShot(true);
    FSliceTimer.setInterval(0);
    FSliceTimer.callOnTimeout([this] { ContinueReadPass(); });
    // The machine notifies every client that user data are to be read; this one reads.
    FReadTimer.callOnTimeout([this] {
        try {
            if (IMachine *machine = Machine())
                machine->ReadUserData();
        } catch (const Exception &e) {
            Report(QStringLiteral("Tool user data: %1").arg(e.Message()));
        }
    });
    FWritePass.OnGeometryWritten = [this] { ++FToolsWritten; };
    FWritePass.OnError = [this](const QString &Text) { Report(Text); };
    FWritePass.OnFinished = [this] {
        if (!FReadAfterWrite)
            return;
        FReadAfterWrite = false;
        BeginReadPass();
    };
    RegisterClient();
    MachineHandler().SetToolMeasure(this);
}

TSinumerikToolServer::~TSinumerikToolServer()
{
    if (MachineHandler().ToolMeasure() == this)
        MachineHandler().SetToolMeasure(nullptr);
    SetTableControl(nullptr);
    FWritePass.Stop();
    FToolServer.reset();
    UnregisterClient();
}

void TSinumerikToolServer::Report(const QString &Text)
{
    if (OnError)
        OnError(Text);
}

void TSinumerikToolServer::SetToolServer(std::shared_ptr<IToolServer> Value)
{
    if (Value == FToolServer)
        return;
    FToolServer = std::move(Value);
    if (FToolServer)
        ReloadData();
    else {
        FWritePass.Stop();
        FReadAfterWrite = false;
    }
}

void TSinumerikToolServer::SetTableControl(TTableControl *Value)
{
    if (Value == FTableControl)
        return;
    if (FTableControl)
        FTableControl->RemoveClient(this);
    FTableControl = Value;
    if (FTableControl)
        FTableControl->AddClient(this);
}

IToolServer2 *TSinumerikToolServer::ToolServer2() const
{
    return dynamic_cast<IToolServer2 *>(FToolServer.get());
}

bool TSinumerikToolServer::WalkTools(IInterface *Obj, int TNr, const TToolWalkCallback &Callback)
{
    if (!Obj)
        return false;
    if (auto *enabled = Supports<IEnabled>(Obj); enabled && !enabled->GetEnabled())
        return false;
    if (TNr == 0)
        TNr = GetToolPlaceNr(Obj);
    if (TNr > 0 && Callback(Obj, TNr, 0))
        return true;
    if (auto *support = Supports<ICfgToolSupport>(Obj)) {
        IAbstractTool *tool = support->GetAbstractTool();
        const int dnr = ToolServerEdgeNr(Obj);
        if (tool && dnr > 0 && Callback(tool, TNr, dnr))
            return true;
        return WalkTools(tool, TNr, Callback);
    }
    if (auto *children = Supports<ISubStructure>(Obj)) {
        for (int i = 0; i < children->SubItemCount(); ++i)
            if (WalkTools(children->GetSubItem(i), TNr, Callback))
                return true;
    }
    return false;
}

void TSinumerikToolServer::LoadData()
{
    // The configuration's objects may have gone: a read pass starts again, and what
    // the last load had not written yet is dropped for what this one takes.
    StopReadPass(true);
    FWritePass.Stop();
    TBaseToolInfo::LoadData();
    // Every client of the machine hears it; this one writes to the control.
    if (IMachine *machine = Machine())
        machine->WriteUserData();
    FWritePass.Start(FToolServer);
}

void TSinumerikToolServer::AddTool(TToolInfoObj &Info)
{
    TBaseToolInfo::AddTool(Info);
    if (!FToolServer || Info.WerkzeugNr < 1 || Info.SchneidenNr < 1)
        return;
    const TVektor leng = Info.LengKorrekt();
    const TVektor wear = Info.LengWear();
    const TVektor base = Info.BasePosition;
    FWritePass.AddGeometry({Info.WerkzeugNr, Info.SchneidenNr, Info.Radius(), Info.RadiusWear(),
                            {double(leng.x), double(leng.y), double(leng.z)},
                            {double(wear.x), double(wear.y), double(wear.z)},
                            {double(base.x), double(base.y), double(base.z)}});
}

void TSinumerikToolServer::DoWriteUserData()
{
    TBaseToolInfo::DoWriteUserData();
    if (!ToolServer2() || !Machine())
        return;
    WalkTools(Machine(), 0, [&](IInterface *Obj, int TNr, int DNr) {
        auto *own = Supports<IToolUserData>(Obj);
        // Without data of its own nothing would be written: the control is not asked.
        if (!own || own->UserDataCount() <= 0)
            return false;
        TSinumerikToolWritePass::TUserData data {TNr, DNr, {}};
        data.Values.reserve(own->UserDataCount());
        for (int i = 0; i < own->UserDataCount(); ++i)
            data.Values.push_back(own->UserData(i));
        FWritePass.AddUserData(std::move(data));
        return false;
    });
    FWritePass.Start(FToolServer);
}

void TSinumerikToolServer::DoReadUserData()
{
    TBaseToolInfo::DoReadUserData();
    // A pass under way ends in the next cycle itself.
    if (!ToolServer2() || !Machine() || ReadPassRunning())
        return;
    // The control reads what the load wrote, as when the writes held up the program.
    if (FWritePass.Running()) {
        FReadAfterWrite = true;
        return;
    }
    BeginReadPass();
}

void TSinumerikToolServer::BeginReadPass()
{
    if (!ToolServer2() || !Machine() || ReadPassRunning())
        return;
    FReadEntries.clear();
    WalkTools(Machine(), 0, [&](IInterface *Obj, int TNr, int DNr) {
        if (auto *own = Supports<IToolUserData>(Obj))
            FReadEntries.push_back({own, TNr, DNr});
        return false;
    });
    FReadNext = 0;
    FReadMachine = Machine();
    // No read pending: the control reads every tool's data. A read pending: what it
    // has read is taken over.
    FReadTaking = FStillReading > 0;
    FStillReading = 0;
    FReadCounted = 0;
    ContinueReadPass();
}

void TSinumerikToolServer::ContinueReadPass()
{
    IToolServer2 *server = ToolServer2();
    // The objects are the machine's: a pass whose machine went stops.
    if (!server || Machine() != FReadMachine) {
        StopReadPass(false);
        return;
    }
    QElapsedTimer slice;
    slice.start();
    try {
        // A machine without tools that carry operating data has nothing to read.
        while (ReadPassRunning()) {
            ReadEntry(*server, FReadEntries[FReadNext++]);
            if (slice.elapsed() >= ReadSliceMs)
                break;
        }
    } catch (const Exception &e) {
        StopReadPass(false);
        Report(QStringLiteral("Tool user data: %1").arg(e.Message()));
        return;
    }
    if (ReadPassRunning())
        FSliceTimer.start();
    else
        FinishReadPass();
}

void TSinumerikToolServer::ReadEntry(IToolServer2 &Server, const TUserDataEntry &Entry)
{
    const std::shared_ptr<IUserData> control = Server.UserData(Entry.TNr, Entry.DNr);
    const int count = control->UserDataCount();
    if (count <= 0)
        return;
    if (!FReadTaking) {
        control->ReadUserData();
        ++FReadCounted;
        return;
    }
    switch (control->UserDataState()) {
    case IUserData::udsReading:
        ++FReadCounted;
        break;
    case IUserData::udsOK:
        if (Entry.Own->UserDataCount() < count)
            Entry.Own->SetUserDataCount(count);
        for (int i = 0; i < count; ++i)
            Entry.Own->SetUserData(i, control->UserData(i + 1));
        FModified = true;
        break;
    default:
        break;
    }
}

void TSinumerikToolServer::FinishReadPass()
{
    FReadEntries.clear();
    FReadNext = 0;
    FStillReading = FReadCounted;
    if (FReadTaking && FStillReading == 0) {
        if (FModified && SaveMachine)
            SaveMachine();
        FModified = false;
    }
    // The control is given time instead of the program waiting: each tool still
    // reading puts the next look back by the wait it would have had.
    if (FStillReading > 0)
        StartReadCycle(ReadCycleMs + StillReadingMs * FStillReading);
}

void TSinumerikToolServer::StopReadPass(bool Restart)
{
    const bool running = ReadPassRunning();
    FSliceTimer.stop();
    FReadEntries.clear();
    FReadNext = 0;
    if (!running)
        return;
    FStillReading = 0;
    if (Restart && Machine())
        StartReadCycle(ReadCycleMs);
}

void TSinumerikToolServer::StartReadCycle(int DelayMs)
{
    // A pending cycle is replaced.
    FReadTimer.start(DelayMs);
}

void TSinumerikToolServer::RunningModeChanged(ITableControl *TableControl, int Table)
{
    if (!TableControl)
        return;
    const int mode = TableControl->GetRunningMode(Table);
    if (mode == trmRunning) {
        FWasRunning = true;
    } else if ((mode == trmFinished || mode == trmAborted) && FWasRunning) {
        FWasRunning = false;
        if (Machine()) {
            FStillReading = 0;
            StartReadCycle(ReadCycleMs);
        }
    }
}

bool TSinumerikToolServer::ToolMeasured(int TNr, int DNr, double DeltaL, double DeltaR)
{
    FToolMeasureInfo = TToolMeasureInfo { TNr, DNr, DeltaL, DeltaR };
    IMachine *machine = Machine();
    if (!machine)
        return false;
    const bool found = WalkTools(machine, 0, [&](IInterface *Obj, int T, int D) {
        if (T != TNr || D != DNr)
            return false;
        if (auto *cylinder = Supports<ICylinderTool>(Obj)) {
            cylinder->SetDiameterWear(cylinder->DiameterWear() + 2 * DeltaR);
            cylinder->SetLengthWear(cylinder->LengthWear() + DeltaL);
            return true;
        }
        if (auto *disk = Supports<IDiskTool>(Obj)) {
            disk->SetEdgeWidthWear(disk->GetEdgeWidthWear() + 2 * DeltaR);
            disk->SetBladeDiameterWear(disk->GetBladeDiameterWear() + DeltaL);
            return true;
        }
        return false;
    });
    if (found) {
        if (SaveMachine)
            SaveMachine();
        machine->Changed();
    }
    return found;
}
