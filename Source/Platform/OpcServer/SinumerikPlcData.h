#pragma once
// The PLC read cache shared by every PLC object: one range of one address per address
// and kind read, each followed by its own hot link (id 30000 + range id). Reads never
// wait for the control: before data arrive an address reads 0.

#include "Platform/OpcServer/SinumerikServerTypes.h"

#include <map>
#include <tuple>
#include <vector>

class TPlcData : public TSinumerikBaseData
{
public:
    enum TKind { Byte = 2, Word = 3, DWord = 4, Float = 5 };
    enum TArea { Memory = -1, Input = -2, Output = -3, S7Counter = -4, S7Timer = -5 };
    static constexpr int FirstId = 30000;

    using TSinumerikBaseData::TSinumerikBaseData;

    void AdviseItems() override;
    void UnadviseItems() override;
    bool HandleData(int id, const QString &text) override;

    // The cached value of area/address/kind; the first read makes the range and links it.
    double Read(int area, int address, TKind kind);
    int RangeCount() const { return static_cast<int>(FRanges.size()); }

    // The hot-link item of a range (with its suffix) and the item a write pokes.
    static QString RangeItem(int area, TKind kind, int first, int count);
    static QString WriteItem(int area, TKind kind, int index, int bit = -1);

private:
    struct TRange {
        int Area;
        TKind Kind;
        int First;
        int Count;
        QList<double> Values;
    };
    using TKey = std::tuple<int, int, int>; // area, kind, address
    std::vector<TRange> FRanges;            // index = range id
    std::map<TKey, int> FByAddress;
};
