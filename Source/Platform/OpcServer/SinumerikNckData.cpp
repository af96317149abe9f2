#include "Platform/OpcServer/SinumerikNckData.h"

#include "Platform/OpcServer/SinumerikValueTexts.h"

#include <QRegularExpression>

#include <cmath>

using namespace OvSinumerik;

namespace {
const char JogItem[] = "/Nck/Settings/MDD_JOG_VAR_INCR_SIZE";
const char UserIntItem[] = "/ACC/NC_TEA/$MN_USER_DATA_INT[u1,1,%1]";
const char UserHexItem[] = "/ACC/NC_TEA/$MN_USER_DATA_HEX[u1,1,%1]";
const char UserFloatItem[] = "/ACC/NC_TEA/$MN_USER_DATA_FLOAT[u1,1,%1]";
// The integer user data hold the table count and the edges per table, which the control
// may change at any time: they follow a hot link of their own.
constexpr int UserIntLink = 10017;

struct TNckLink {
    int Id;
    const char *Item;
};
// In the order the links are started; the three position links follow when axes exist.
const TNckLink NckLinks[] = {
    {10000, "/Nck/Configuration/accessLevel"},
    {10001, "/Bag/State/opMode[u1]"},
    {10002, "/Channel/State/StopCond[u1]"},
    {10003, "/Channel/State/ChanStatus[u1]"},
    {10004, "/Channel/State/ProgStatus[u1]"},
    {10005, "/Channel/ProgramModification/singleBlockActive[u1]"},
    {10006, JogItem},
    {10015, "/Nck/MachineAxis/actIncrVal"},
    {10007, "/Channel/State/feedRateIpoOvr[u1]"},
    {10008, "/Channel/State/actFeedRateIpo[u1]"},
    {10009, "/Channel/State/cmdFeedRateIpo[u1]"},
    {10010, "/Channel/State/actTNumber[u1]"},
    {10011, "/Channel/State/actDNumber[u1]"},
    {10012, "/Channel/State/actToolRadius[u1]"},
    {10013, "/Channel/ProgramPointer/progName[u1]"},
    {10014, "/Channel/ProgramInfo/block[u1,1,3]"},
    {10016, "/Channel/ChannelDiagnose/cycleTime[u1,1]"},
};

void ReadIntegerText(const QString &text, int &value) { TryParseInteger(text, value); }
void ReadFloatText(const QString &text, double &value) { TryParseFloat(text, value); }
} // namespace

QString TNckData::PositionItem(const char *name) const
{
    return QStringLiteral("/Channel/GeometricAxis/%1[u1,1,#%2]").arg(QLatin1String(name)).arg(AxisCount) +
           QLatin1String(FloatSuffix);
}

void TNckData::AdviseItems()
{
    for (const TNckLink &link : NckLinks)
        Server()->AdviseNc(QLatin1String(link.Item), link.Id);
    if (AxisCount > 0) {
        Server()->AdviseNc(PositionItem("actToolBasePos"), 10103);
        Server()->AdviseNc(PositionItem("actProgPos"), 10104);
        Server()->AdviseNc(PositionItem("progDistToGo"), 10105);
    }
    if (!FUserInt.isEmpty())
        Server()->AdviseNc(QString::fromLatin1(UserIntItem).arg(FUserInt.size()) + QLatin1String(IntegerSuffix),
                           UserIntLink);
}

void TNckData::UnadviseItems()
{
    for (const TNckLink &link : NckLinks)
        Server()->UnadviseNc(QLatin1String(link.Item));
    for (const int id : {10103, 10104, 10105, UserIntLink})
        Server()->UnadviseNcId(id);
}

void TNckData::ReadUserData(const QString &countItem, QList<int> &current, QList<int> &pending, bool dirty,
                            const char *item, const char *suffix, bool bytes)
{
    // The values are read on every connect, not only when their count changed: the
    // control may have changed them (the table count among them) while it was away.
    int count = static_cast<int>(current.size());
    if (!Server()->ReadInteger(countItem, count))
        return;
    count = std::max(0, count);
    const bool resized = count != current.size();
    if (resized) {
        current = QList<int>(count, 0);
        pending = QList<int>(count, 0);
    }
    QString text;
    if (count > 0 && Server()->RequestItem(QString::fromLatin1(item).arg(count), QLatin1String(suffix), text))
        CopyInto(bytes ? ParseByteList(text) : ParseIntegerList(text), current);
    // Writes made while disconnected are still to go to the control (same count only).
    if (resized || !dirty)
        pending = current;
}

void TNckData::ReadUserFloat()
{
    int count = static_cast<int>(FUserFloat.size());
    if (!Server()->ReadInteger(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_FLOAT"), count))
        return;
    count = std::max(0, count);
    const bool resized = count != FUserFloat.size();
    if (resized)
        FUserFloat = QList<double>(count, 0.0);
    QString text;
    if (count > 0 &&
        Server()->RequestItem(QString::fromLatin1(UserFloatItem).arg(count), QLatin1String(FloatSuffix), text))
        CopyInto(ParseFloatList(text), FUserFloat);
    if (resized || !FFloatDirty)
        FPendingFloat = FUserFloat;
}

void TNckData::ReadAxes(int count)
{
    count = std::max(0, count);
    AxisCount = count;
    FAxisNames = QStringList(count);
    FAxisUnits = QList<int>(count, 0);
    FPosMKS = FPosWKS = FDistToGo = QList<double>(count, 0.0);
    if (count == 0 || !Attached())
        return;
    QString text;
    if (Server()->RequestItem(QStringLiteral("/Channel/GeometricAxis/extUnit[u1,1,#%1]").arg(count),
                              QLatin1String(TextSuffix), text))
        CopyInto(ParseIntegerList(text), FAxisUnits);
    if (Server()->RequestItem(QStringLiteral("/Channel/GeometricAxis/name[u1,1,#%1]").arg(count),
                              QLatin1String(TextSuffix), text))
        CopyInto(ParseTextList(text), FAxisNames);
}

void TNckData::ReadItems()
{
    ReadUserData(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_INT"), FUserInt, FPendingInt, FIntDirty,
                 UserIntItem, IntegerSuffix, false);
    ReadUserFloat();
    ReadUserData(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_HEX"), FUserHex, FPendingHex, FHexDirty,
                 UserHexItem, ByteSuffix, true);
    int axes = AxisCount;
    if (Server()->ReadInteger(QStringLiteral("/Channel/Configuration/numActAxes[c1]"), axes) && axes != AxisCount)
        ReadAxes(axes);
    double jog = FPendingJog;
    if (Server()->ReadFloat(QLatin1String(JogItem), jog))
        FPendingJog = jog;
}

bool TNckData::HandleData(int id, const QString &text)
{
    switch (id) {
    case 10000: ReadIntegerText(text, AccessLevel); return true;
    case 10001: ReadIntegerText(text, OperatingMode); return true;
    case 10002: ReadIntegerText(text, StopCondition); return true;
    case 10003: ReadIntegerText(text, ChannelStatus); return true;
    case 10004: ReadIntegerText(text, ProgramStatus); return true;
    case 10005: ReadIntegerText(text, SingleBlockActive); return true;
    case 10006:
        ReadFloatText(text, FJog);
        if (!FJogDirty)
            FPendingJog = FJog;
        return true;
    case 10007: ReadFloatText(text, FeedRateIpoOvr); return true;
    case 10008: ReadFloatText(text, ActFeedRateIpo); return true;
    case 10009: ReadFloatText(text, CmdFeedRateIpo); return true;
    case 10010: ReadIntegerText(text, ActTNumber); return true;
    case 10011: ReadIntegerText(text, ActDNumber); return true;
    case 10012: ReadFloatText(text, ActToolRadius); return true;
    case 10013: ProgramName = text; return true;
    case 10014: {
        static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
        FBlock = text.split(LineBreak).mid(0, 3);
        return true;
    }
    case 10015: ReadIntegerText(text, ActIncrVal); return true;
    case 10016: ReadFloatText(text, CycleTime); return true;
    case 10103: CopyInto(ParseFloatList(text), FPosMKS); return true;
    case 10104: CopyInto(ParseFloatList(text), FPosWKS); return true;
    case 10105: CopyInto(ParseFloatList(text), FDistToGo); return true;
    case UserIntLink:
        CopyInto(ParseIntegerList(text), FUserInt);
        // A client write not yet sent keeps its values; the next tick writes them.
        if (!FIntDirty)
            FPendingInt = FUserInt;
        return true;
    default: return false;
    }
}

QStringList TNckData::ProgramBlock() const
{
    QStringList block = FBlock.mid(0, 3);
    while (block.size() < 3)
        block << QString();
    return block;
}

QStringList TNckData::AxisName() const
{
    QStringList names = FAxisNames.mid(0, AxisSlots);
    while (names.size() < AxisSlots)
        names << QString();
    return names;
}

QList<int> TNckData::AxisUnit() const { return Fixed(FAxisUnits, AxisSlots); }

void TNckData::SetJogVarIncrSize(double value)
{
    if (std::abs(value - FPendingJog) <= 0.000001)
        return;
    FPendingJog = value;
    FJogDirty = true;
}

namespace {
template <typename T, typename Same>
void SetElements(const QList<T> &values, QList<T> &pending, bool &dirty, Same same)
{
    for (qsizetype i = 0; i < std::min(values.size(), pending.size()); ++i) {
        if (same(values[i], pending[i]))
            continue;
        pending[i] = values[i];
        dirty = true;
    }
}
} // namespace

void TNckData::SetUserDataInt(const QList<int> &values)
{
    SetElements(values, FPendingInt, FIntDirty, [](int a, int b) { return a == b; });
}

void TNckData::SetUserDataHex(const QList<int> &values)
{
    SetElements(values, FPendingHex, FHexDirty, [](int a, int b) { return a == b; });
}

void TNckData::SetUserDataFloat(const QList<double> &values)
{
    SetElements(values, FPendingFloat, FFloatDirty, [](double a, double b) { return std::abs(a - b) <= 0.000001; });
}

void TNckData::Update()
{
    if (!Attached())
        return;
    IDataServer &server = *Server();
    if (FJogDirty) {
        if (std::abs(FPendingJog - FJog) > 0.00001)
            server.WriteFloat(QLatin1String(JogItem), FPendingJog);
        FJogDirty = false;
    }
    const auto rewriteIntegers = [&](bool &dirty, QList<int> &current, QList<int> &pending, const char *item,
                                     const char *suffix, bool bytes) {
        if (!dirty)
            return;
        const QString name = QString::fromLatin1(item).arg(current.size());
        if (pending != current)
            server.WriteIntegerArray(name, pending);
        dirty = false;
        QString text;
        if (server.RequestItem(name, QLatin1String(suffix), text))
            CopyInto(bytes ? ParseByteList(text) : ParseIntegerList(text), current);
        pending = current;
    };
    rewriteIntegers(FHexDirty, FUserHex, FPendingHex, UserHexItem, ByteSuffix, true);
    rewriteIntegers(FIntDirty, FUserInt, FPendingInt, UserIntItem, IntegerSuffix, false);
    if (FFloatDirty) {
        const QString name = QString::fromLatin1(UserFloatItem).arg(FUserFloat.size());
        bool differs = false;
        for (qsizetype i = 0; i < FUserFloat.size(); ++i)
            differs = differs || std::abs(FUserFloat[i] - FPendingFloat[i]) > 0.00001;
        if (differs)
            server.WriteFloatArray(name, FPendingFloat);
        FFloatDirty = false;
        QString text;
        if (server.RequestItem(name, QLatin1String(FloatSuffix), text))
            CopyInto(ParseFloatList(text), FUserFloat);
        FPendingFloat = FUserFloat;
    }
}
