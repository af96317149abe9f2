#include "MachineSpecific/Valmor/DValmorOPC.h"

#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/Valmor/OvValmorMachineTables.h"
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/OvOpcValues.h"

TdmValmorOPC::TdmValmorOPC(const TOpcClientSettings &Settings, TdmValmor &Valmor, TdmSinumerik *State,
                           std::optional<QDBusConnection> Connection)
    : TdmOpcClient(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"), Settings, std::move(Connection))
    , FValmor(Valmor)
    , FState(State)
    , FTableControl(TSpecialPlcData::TableControlWords, 0)
{
    FTimer.setInterval(WriteIntervalMs);
    FTimer.callOnTimeout([this] { WriteTick(); });
    if (!Enabled())
        return;
    AddGroup(QStringLiteral("ConfigData"),
             {QStringLiteral("Nck.NumUserDataInt"), QStringLiteral("Nck.NumUserDataFloat"), QStringLiteral("Nck.NumUserDataHex"),
              QStringLiteral("Nck.UserDataInt"), QStringLiteral("Nck.UserDataFloat"), QStringLiteral("Nck.UserDataHex")});
    AddGroup(QStringLiteral("PlcData"),
             {QStringLiteral("Special.MachineControl"), QStringLiteral("Special.TableControlState"),
              QStringLiteral("Special.TableControl"), QStringLiteral("Special.ActSpeed"), QStringLiteral("Special.CmdSpeed"),
              QStringLiteral("Special.ToolInSpindle")});
}

TdmValmorOPC::~TdmValmorOPC()
{
    SwitchOffForDestruction();
    FMachineTables.reset();
}

void TdmValmorOPC::Activate(bool Value)
{
    FTimer.stop();
    FValmor.ControlLost();
    TdmOpcClient::Activate(Value);
    if (Value)
        FTimer.start();
}

void TdmValmorOPC::StartDisabled()
{
    FValmor.ConfigData().LoadDataInt({4, 3, 1, 2, 2});
    FValmor.ConfigData().LoadDataHex({1, 255, 255});
    // A table the machine lacks would be offered on a key and take parts that no run
    // can make: the machine's own tables count, and follow when another machine is
    // chosen or its tables are edited.
    FMachineTables = std::make_unique<TValmorMachineTables>(FValmor.ConfigData());
}

void TdmValmorOPC::StopDisabled()
{
    FMachineTables.reset();
}

void TdmValmorOPC::WriteTick()
{
    const bool differed = FValmor.PlcData().CopyTableControl(FTableControl);
    if (!differed && !FWritePending)
        return;
    try {
        if (!OpcClient())
            throw EOpcError(QStringLiteral("The control link is switched off"));
        OpcClient()->WriteSync(gPlcData, 2, QVariant::fromValue(FTableControl));
        FWritePending = false;
        ++FWriteCount;
    } catch (const Exception &e) {
        if (!FWritePending)
            Report(QStringLiteral("Table control words not written (tried again): %1").arg(e.Message()));
        FWritePending = true;
    }
}

void TdmValmorOPC::ServerLost()
{
    FValmor.SetPlcDataValid(false);
    FValmor.ControlLost();
}

void TdmValmorOPC::DataChange(int Group, int Item, const QVariant &Value, quint16 Quality)
{
    if (!Value.isValid() || Value.isNull())
        return;
    try {
        // The last words the server had, while it is cut off from the control: the
        // tables keep their running modes until fresh words come.
        if (Group == gPlcData && Item == 1 && Quality == OpcQuality::Uncertain) {
            FValmor.SetPlcDataValid(false);
            FValmor.ControlLost();
            return;
        }
        // The server's readiness as the machine-state link publishes it: that module
        // reads it first, from the same server. Until the control answers, the tables
        // show what they show without a server.
        if (!FromTheControl(Quality, PlcModuleHandler().ServerReady()))
            return;
        if (Group == gConfigData) {
            switch (Item) {
            case 0: FMaxUserDataInt = Value.toInt(); break;
            case 1: FMaxUserDataFloat = Value.toInt(); break;
            case 2: FMaxUserDataHex = Value.toInt(); break;
            case 3: FValmor.ConfigData().LoadDataInt(OvOpc::AsIntegers(Value).mid(0, std::max(0, FMaxUserDataInt + 1))); break;
            case 4: FValmor.ConfigData().LoadDataDbl(OvOpc::AsDoubles(Value).mid(0, std::max(0, FMaxUserDataFloat + 1))); break;
            case 5: FValmor.ConfigData().LoadDataHex(OvOpc::AsIntegers(Value).mid(0, std::max(0, FMaxUserDataHex + 1))); break;
            default: break;
            }
            return;
        }
        const QList<int> ints = OvOpc::AsIntegers(Value);
        switch (Item) {
        case 0: FValmor.PlcData().LoadMachineControl(ints); break;
        case 1:
            FValmor.PlcData().LoadTableControlState(ints);
            if (Quality == OpcQuality::Good) {
                FValmor.SetPlcDataValid(true);
                if (!FValmor.Answered())
                    FValmor.ControlAnswers();
            }
            break;
        case 2: OvOpc::CopyIntegers(ints, FTableControl); break;
        case 3:
            if (FState && !ints.isEmpty())
                FState->ActState().SetSpeedRate(ints.front());
            break;
        case 4:
            if (FState && !ints.isEmpty())
                FState->CmdState().SetSpeedRate(ints.front());
            break;
        case 5:
            if (!ints.isEmpty())
                FValmor.PlcData().SetToolInSpindle(ints.front());
            break;
        default: break;
        }
    } catch (const Exception &e) {
        Report(e.Message());
    }
}
