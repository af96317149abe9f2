#include "Platform/OpcServer/SinumerikOpcServer.h"

#include "Platform/OpcServer/SinumerikAlarmData.h"
#include "Platform/OpcServer/SinumerikNckData.h"
#include "Platform/OpcServer/SinumerikServerCore.h"
#include "Platform/OpcServer/SinumerikSpecialData.h"

#include "Platform/Opc/TOpcItemServer.h"

namespace {
constexpr quint32 ReadOnly = OpcAccess::Readable;
constexpr quint32 ReadWrite = OpcAccess::Readable | OpcAccess::Writable;

void DefineItem(TOpcItemServer &server, const QString &id, const char *signature, quint32 access,
                std::function<QVariant()> getter, std::function<quint32(const QVariant &)> setter = {},
                bool controlFed = true)
{
    TOpcItemDefinition definition;
    definition.Id = id;
    definition.Signature = QLatin1String(signature);
    definition.Access = access;
    definition.Getter = std::move(getter);
    definition.Setter = std::move(setter);
    definition.ControlFed = controlFed;
    server.DefineItem(std::move(definition));
}

template <typename T> QVariant Value(const T &value) { return QVariant::fromValue(value); }
} // namespace

void DefineSinumerikItems(TOpcItemServer &server, TSinumerikServerCore &core)
{
    server.SetVendorInfo(QLatin1String(SinumerikVendorInfo));
    server.SetQualityProvider([&core](const TOpcItemDefinition &) {
        return core.Connected() ? OpcQuality::Good : OpcQuality::Uncertain;
    });
    TAlarmData &alarm = core.Alarm();
    TNckData &nck = core.Nck();
    TSpecialData &special = core.Special();
    const auto s = [](const char *id) { return QLatin1String(id); };

    DefineItem(server, s("ServerReady"), "b", ReadOnly, [&core] { return Value(core.ServerReady()); }, {}, false);
    DefineItem(server, s("ToolsInSync"), "b", ReadOnly, [&core] { return Value(core.ToolsInSync()); }, {}, false);
    DefineItem(server, s("LangPrefix"), "s", ReadOnly, [&core] { return Value(core.LangPrefix()); });
    DefineItem(server, s("NckState"), "i", ReadOnly, [&core] { return Value(core.NckState()); });

    DefineItem(server, s("Alarm.AlarmList"), "s", ReadOnly, [&alarm] { return Value(alarm.AlarmList); });
    DefineItem(server, s("Alarm.AlarmProtocol"), "s", ReadOnly, [&alarm] { return Value(alarm.AlarmProtocol); });
    DefineItem(server, s("Alarm.DialogAlarm"), "s", ReadOnly, [&alarm] { return Value(alarm.DialogAlarm); });
    DefineItem(server, s("Alarm.FirstAlarm"), "s", ReadOnly, [&alarm] { return Value(alarm.FirstAlarm); });
    DefineItem(server, s("Alarm.MZ1"), "s", ReadOnly, [&alarm] { return Value(alarm.MZ1); });
    DefineItem(server, s("Alarm.MZ2"), "s", ReadOnly, [&alarm] { return Value(alarm.MZ2); });
    DefineItem(server, s("Alarm.NrOfAlarm"), "i", ReadOnly, [&alarm] { return Value(alarm.NrOfAlarm); });
    DefineItem(server, s("Alarm.ProgramMsg"), "s", ReadOnly, [&alarm] { return Value(alarm.ProgramMsg); });
    DefineItem(server, s("Alarm.ProtocolValid"), "b", ReadWrite, [&alarm] { return Value(alarm.ProtocolValid); },
               [&alarm](const QVariant &v) {
                   alarm.SetProtocolValid(v.toBool());
                   return OpcResult::Ok;
               });

    const auto integer = [&](const char *id, const int &field) {
        DefineItem(server, s(id), "i", ReadOnly, [&field] { return Value(field); });
    };
    const auto real = [&](const char *id, const double &field) {
        DefineItem(server, s(id), "d", ReadOnly, [&field] { return Value(field); });
    };
    integer("Nck.AccessLevel", nck.AccessLevel);
    integer("Nck.ActDNumber", nck.ActDNumber);
    real("Nck.ActFeedRateIpo", nck.ActFeedRateIpo);
    integer("Nck.ActIncrVal", nck.ActIncrVal);
    integer("Nck.ActTNumber", nck.ActTNumber);
    real("Nck.ActToolRadius", nck.ActToolRadius);
    integer("Nck.AxisCount", nck.AxisCount);
    integer("Nck.ChannelStatus", nck.ChannelStatus);
    real("Nck.CmdFeedRateIpo", nck.CmdFeedRateIpo);
    real("Nck.CycleTime", nck.CycleTime);
    real("Nck.FeedRateIpoOvr", nck.FeedRateIpoOvr);
    DefineItem(server, s("Nck.JogVarIncrSize"), "d", ReadWrite, [&nck] { return Value(nck.JogVarIncrSize()); },
               [&nck](const QVariant &v) {
                   nck.SetJogVarIncrSize(v.toDouble());
                   return OpcResult::Ok;
               });
    DefineItem(server, s("Nck.NumUserDataFloat"), "i", ReadOnly, [&nck] { return Value(nck.NumUserDataFloat()); });
    DefineItem(server, s("Nck.NumUserDataHex"), "i", ReadOnly, [&nck] { return Value(nck.NumUserDataHex()); });
    DefineItem(server, s("Nck.NumUserDataInt"), "i", ReadOnly, [&nck] { return Value(nck.NumUserDataInt()); });
    integer("Nck.OperatingMode", nck.OperatingMode);
    DefineItem(server, s("Nck.Password"), "s", ReadWrite | OpcAccess::Secret, [] { return Value(QString()); },
               [&core](const QVariant &v) {
                   // No server to log in with while disconnected: the write fails.
                   if (!core.Connected())
                       return OpcResult::Failed;
                   core.SetPassword(v.toString());
                   return OpcResult::Ok;
               });
    DefineItem(server, s("Nck.ProgramName"), "s", ReadOnly, [&nck] { return Value(nck.ProgramName); });
    integer("Nck.ProgramStatus", nck.ProgramStatus);
    integer("Nck.SingleBlockActive", nck.SingleBlockActive);
    integer("Nck.StopCondition", nck.StopCondition);

    DefineItem(server, s("Nck.ProgramBlock"), "as", ReadOnly, [&nck] { return Value(nck.ProgramBlock()); });
    DefineItem(server, s("Nck.AxisName"), "as", ReadOnly, [&nck] { return Value(nck.AxisName()); });
    DefineItem(server, s("Nck.AxisUnit"), "ai", ReadOnly, [&nck] { return Value(nck.AxisUnit()); });
    DefineItem(server, s("Nck.AxisPosMKS"), "ad", ReadOnly, [&nck] { return Value(nck.AxisPosMKS()); });
    DefineItem(server, s("Nck.AxisPosWKS"), "ad", ReadOnly, [&nck] { return Value(nck.AxisPosWKS()); });
    DefineItem(server, s("Nck.AxisDistToGo"), "ad", ReadOnly, [&nck] { return Value(nck.AxisDistToGo()); });
    DefineItem(server, s("Nck.UserDataInt"), "ai", ReadWrite, [&nck] { return Value(nck.UserDataInt()); },
               [&nck](const QVariant &v) {
                   nck.SetUserDataInt(v.value<QList<int>>());
                   return OpcResult::Ok;
               });
    DefineItem(server, s("Nck.UserDataHex"), "ai", ReadWrite, [&nck] { return Value(nck.UserDataHex()); },
               [&nck](const QVariant &v) {
                   nck.SetUserDataHex(v.value<QList<int>>());
                   return OpcResult::Ok;
               });
    DefineItem(server, s("Nck.UserDataFloat"), "ad", ReadWrite, [&nck] { return Value(nck.UserDataFloat()); },
               [&nck](const QVariant &v) {
                   nck.SetUserDataFloat(v.value<QList<double>>());
                   return OpcResult::Ok;
               });

    for (int entry = 0; entry < static_cast<int>(special.Entries().size()); ++entry) {
        const TSpecialData::TEntry &e = special.Entries()[static_cast<std::size_t>(entry)];
        const bool writable = e.Writable();
        const quint32 access = writable ? ReadWrite : ReadOnly;
        std::function<quint32(const QVariant &)> arraySetter;
        if (writable)
            arraySetter = [&special, entry](const QVariant &v) {
                const QList<int> values = v.value<QList<int>>();
                for (int i = 0; i < values.size(); ++i)
                    special.SetElement(entry, i, values[i]);
                return OpcResult::Ok;
            };
        const QString id = QStringLiteral("Special.") + e.Name;
        DefineItem(server, id, "ai", access, [&special, entry] { return Value(special.Elements(entry)); },
                   arraySetter);
        for (int i = 0; i < e.Length(); ++i) {
            std::function<quint32(const QVariant &)> setter;
            if (writable)
                setter = [&special, entry, i](const QVariant &v) {
                    special.SetElement(entry, i, v.toInt());
                    return OpcResult::Ok;
                };
            DefineItem(server, id + QStringLiteral("[%1]").arg(i), "i", access,
                       [&special, entry, i] { return Value(special.Element(entry, i)); }, setter);
        }
    }
}
