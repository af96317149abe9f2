/*
 * Caches PLC values in ranges of one address each, every range fed by its own hot link while a
 * server is attached. Read looks a range up by area, kind and address, and creates and links it on
 * first use; HandleData finds the range again from the link id and stores the new values. A range
 * id is its index in FRanges, so ranges are appended and not removed. The two item builders turn
 * an address into the text for a link or a write.
 */
#include "Platform/OpcServer/SinumerikPlcData.h"

#include "Platform/OpcServer/SinumerikValueTexts.h"

using namespace OvSinumerik;

namespace {
QString PlcAreaPart(int area)
{
    switch (area) {
    case TPlcData::Memory: return QStringLiteral("Memory");
    case TPlcData::Input: return QStringLiteral("Input");
    case TPlcData::Output: return QStringLiteral("Output");
    case TPlcData::S7Counter: return QStringLiteral("S7Counter");
    case TPlcData::S7Timer: return QStringLiteral("S7Timer");
    default: return QStringLiteral("DataBlock");
    }
}

QString PlcKindPart(TPlcData::TKind kind)
{
    switch (kind) {
    case TPlcData::Byte: return QStringLiteral("Byte");
    case TPlcData::Word: return QStringLiteral("Word");
    case TPlcData::DWord: return QStringLiteral("DoubleWord");
    case TPlcData::Float: return QStringLiteral("Float");
    }
    return {};
}
} // namespace

// A word at 10 in data block 5 gives /PLC/DataBlock/Word-Fast[c5,10,#1] plus the integer suffix.
// Counters and timers have no kind part, and only data blocks carry the c number.
QString TPlcData::RangeItem(int area, TKind kind, int first, int count)
{
    QString item = QStringLiteral("/PLC/") + PlcAreaPart(area);
    if (area == S7Counter || area == S7Timer)
        item += QStringLiteral("-Fast");
    else
        item += QLatin1Char('/') + PlcKindPart(kind) + QStringLiteral("-Fast");
    item += QLatin1Char('[');
    if (area >= 0)
        item += QStringLiteral("c%1,").arg(area);
    item += QStringLiteral("%1,#%2]").arg(first).arg(count);
    const char *suffix = kind == Byte ? ByteSuffix : kind == Float ? FloatSuffix : IntegerSuffix;
    return item + QLatin1String(suffix);
}

// With a bit number the kind gives way to Bit: bit 3 of byte 10 in block 5 becomes
// /PLC/DataBlock/Bit[c5,10.3], while counter 4 is just /PLC/S7Counter[4].
QString TPlcData::WriteItem(int area, TKind kind, int index, int bit)
{
    if (area == S7Counter || area == S7Timer)
        return QStringLiteral("/PLC/%1[%2]").arg(PlcAreaPart(area)).arg(index);
    const QString part = bit >= 0 ? QStringLiteral("Bit") : PlcKindPart(kind);
    QString address = bit >= 0 ? QStringLiteral("%1.%2").arg(index).arg(bit) : QString::number(index);
    if (area >= 0)
        address = QStringLiteral("c%1,").arg(area) + address;
    return QStringLiteral("/PLC/%1/%2[%3]").arg(PlcAreaPart(area), part, address);
}

double TPlcData::Read(int area, int address, TKind kind)
{
    const TKey key{area, kind, address};
    auto found = FByAddress.find(key);
    if (found == FByAddress.end()) {
        const int id = static_cast<int>(FRanges.size());
        FRanges.push_back({area, kind, address, 1, QList<double>(1, 0.0)});
        found = FByAddress.emplace(key, id).first;
        // The range and its key are stored before the link starts, because the first value can be
        // routed to HandleData during this call. If no server is attached, AdviseItems links the
        // range later.
        if (Attached())
            Server()->AdviseNc(RangeItem(area, kind, address, 1), FirstId + id);
    }
    // Taken after the link call, since growth of FRanges would invalidate an earlier reference.
    const TRange &range = FRanges[static_cast<std::size_t>(found->second)];
    return range.Values[address - range.First];
}

void TPlcData::AdviseItems()
{
    for (std::size_t id = 0; id < FRanges.size(); ++id) {
        const TRange &range = FRanges[id];
        Server()->AdviseNc(RangeItem(range.Area, range.Kind, range.First, range.Count),
                           FirstId + static_cast<int>(id));
    }
}

void TPlcData::UnadviseItems()
{
    for (std::size_t id = 0; id < FRanges.size(); ++id)
        Server()->UnadviseNcId(FirstId + static_cast<int>(id));
}

bool TPlcData::HandleData(int id, const QString &text)
{
    const int index = id - FirstId;
    if (index < 0 || index >= static_cast<int>(FRanges.size()))
        return false;
    TRange &range = FRanges[static_cast<std::size_t>(index)];
    switch (range.Kind) {
    case Byte: {
        const QList<int> bytes = ParseByteList(text);
        // A shorter answer leaves the remaining values as they were, and surplus values are
        // ignored.
        for (qsizetype i = 0; i < std::min(bytes.size(), range.Values.size()); ++i)
            range.Values[i] = bytes[i];
        break;
    }
    case Word:
    case DWord: {
        const QList<int> words = ParseIntegerList(text);
        for (qsizetype i = 0; i < std::min(words.size(), range.Values.size()); ++i)
            range.Values[i] = words[i];
        break;
    }
    case Float: CopyInto(ParseFloatList(text), range.Values); break;
    }
    return true;
}
