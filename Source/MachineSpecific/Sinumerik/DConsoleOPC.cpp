#include "MachineSpecific/Sinumerik/DConsoleOPC.h"

#include "Common/EkInifilesExt.h"
#include "Platform/Opc/OvOpcValues.h"

TConsoleOpcSettings TConsoleOpcSettings::Read(const TCustomIniFile &Ini)
{
    TConsoleOpcSettings s;
    s.Client = TOpcClientSettings::Read(Ini);
    s.Count = Ini.ReadInteger(QStringLiteral("Consoles"), QStringLiteral("Count"), 0);
    s.CupCount = Ini.ReadInteger(QStringLiteral("Consoles"), QStringLiteral("CupCount"), 0);
    s.PosVar = Ini.ReadString(QStringLiteral("Consoles"), QStringLiteral("PosVar"), QString()).trimmed();
    s.CupPosVar = Ini.ReadString(QStringLiteral("Consoles"), QStringLiteral("CupPosVar"), QString()).trimmed();
    return s;
}

QString TdmConsoleOPC::ItemName(const QString &Variable, int First, int Count)
{
    return QStringLiteral("%1[%2,#%3]").arg(Variable).arg(First).arg(Count);
}

TdmConsoleOPC::TdmConsoleOPC(const TConsoleOpcSettings &Settings, std::optional<QDBusConnection> Connection)
    : TdmOpcClient(QString::fromLatin1(ProgId), Settings.Client, std::move(Connection))
    , FSettings(Settings)
{
    FConsoleInfo.SetOnChange([this] { WriteToControl(); });
    // Sizes from the settings file are bounded: one console array of at most 1000.
    const int count = std::clamp(Settings.Count, 0, 1000);
    const int cups = std::clamp(Settings.CupCount, 0, 1000);
    if (count > 0 && !Settings.PosVar.isEmpty()) {
        FConData.assign(size_t(count), 0.0);
        FItems << ItemName(Settings.PosVar, 1, count);
        if (cups > 0 && !Settings.CupPosVar.isEmpty()) {
            FCupData.assign(size_t(count), std::vector<double>(size_t(cups), 0.0));
            for (int k = 1; k <= count; ++k)
                FItems << ItemName(Settings.CupPosVar, (k - 1) * cups + 1, cups);
        }
        if (Enabled())
            AddGroup(QStringLiteral("Consoles"), FItems);
        FConsoleInfo.SetConsoleCount(count);
        // Every console holds the configured number of cup positions.
        for (size_t k = 0; k < FCupData.size(); ++k)
            FConsoleInfo.SetSaugerCount(int(k), cups);
    }
    ConsoleInfoServer().AddClient(this);
}

TdmConsoleOPC::~TdmConsoleOPC()
{
    ConsoleInfoServer().RemoveClient(this);
    SwitchOffForDestruction();
}

void TdmConsoleOPC::Activate(bool Value)
{
    TdmOpcClient::Activate(Value);
    if (!Value)
        return;
    FConsoleInfo.SetConsoleCount(int(FConData.size()));
    for (size_t i = 0; i < FConData.size(); ++i)
        FConsoleInfo.SetConsolePos(int(i), FConData[i]);
}

void TdmConsoleOPC::DataChange(int, int Item, const QVariant &Value, quint16 Quality)
{
    if ((Quality & 192) != 192 || !Value.isValid() || Value.isNull())
        return;
    try {
        const QList<double> values = OvOpc::AsDoubles(Value);
        std::vector<double> *target = Item == 0 ? &FConData
                                      : Item >= 1 && Item <= int(FCupData.size()) ? &FCupData[size_t(Item - 1)]
                                                                                   : nullptr;
        if (!target)
            return;
        for (size_t i = 0; i < target->size() && i < size_t(values.size()); ++i)
            (*target)[i] = values[qsizetype(i)];
    } catch (const Exception &e) {
        Report(e.Message());
    }
}

bool TdmConsoleOPC::CanWrite()
{
    if (FItems.isEmpty())
        return false;
    if (FWriter)
        return true;
    return OpcClient() && OpcClient()->IsConnected(0);
}

void TdmConsoleOPC::WriteToControl()
{
    const auto write = [this](int Item, const QList<double> &Values) {
        if (FWriter)
            FWriter(Item, Values);
        else
            OpcClient()->WriteSync(0, Item, QVariant::fromValue(Values));
    };
    if (!CanWrite())
        return;
    // A refused write is reported, not thrown into the placement that moved the consoles.
    try {
        if (FConsoleInfo.ReadConsolePos(FConData))
            write(0, QList<double>(FConData.begin(), FConData.end()));
        if (FItems.size() > int(FConData.size()))
            for (size_t i = 0; i < FCupData.size(); ++i)
                if (FConsoleInfo.ReadCupPos(int(i), FCupData[i]))
                    write(int(i) + 1, QList<double>(FCupData[i].begin(), FCupData[i].end()));
    } catch (const Exception &e) {
        Report(QStringLiteral("Console positions not written: %1").arg(e.Message()));
    }
}
