/*
 * Copies records in and out of the flat machine by numbers that start at 1, turns rotary positions
 * into an axis range, and holds the replaceable factory for tool loaders. Edges, fields, tables
 * and tools share two templates and so the same index rules.
 */
#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include "Common/EkCommon.h"

// Only whole turns are added or taken, so the result may stay outside a narrow range. With
// -90..90, 270 becomes -90, while 180 stays 180 because -180 would lie below the minimum.
Extended TAxisRec::EnsureRange(Extended X) const
{
    EK_ASSERT(IsRot);
    if (RangeMax - RangeMin < 360) {
        // A range narrower than a turn may hold no image of X: stop after one pass.
        while (X < RangeMin)
            X += 360;
        if (X > RangeMax && X - 360 >= RangeMin)
            X -= 360;
        return X;
    }
    // With at least a full turn of range, the second loop cannot drop X below RangeMin again.
    while (X < RangeMin)
        X += 360;
    while (X > RangeMax)
        X -= 360;
    return X;
}

namespace
{
// Answers a copy; a change to it reaches the machine only through the matching setter.
template <class T> T RecordAt(const std::vector<T> &List, int Index)
{
    if (Index < 1)
        return T();
    EK_ASSERT(Index <= static_cast<int>(List.size()));
    return List[static_cast<size_t>(Index - 1)];
}

template <class T> void StoreAt(std::vector<T> &List, int Index, const T &Rec)
{
    EK_ASSERT(Index >= 1 && Index <= static_cast<int>(List.size()));
    List[static_cast<size_t>(Index - 1)] = Rec;
}
} // namespace

TEdgeRec TMachineConfig::Edge(int Index) const { return RecordAt(FEdge, Index); }
void TMachineConfig::SetEdge(int Index, const TEdgeRec &Rec) { StoreAt(FEdge, Index, Rec); }
TFieldRec TMachineConfig::Field(int Index) const { return RecordAt(FField, Index); }
void TMachineConfig::SetField(int Index, const TFieldRec &Rec) { StoreAt(FField, Index, Rec); }
TTableRec TMachineConfig::Table(int Index) const { return RecordAt(FTable, Index); }
void TMachineConfig::SetTable(int Index, const TTableRec &Rec) { StoreAt(FTable, Index, Rec); }
TToolRec TMachineConfig::Tool(int Index) const { return RecordAt(FTool, Index); }
void TMachineConfig::SetTool(int Index, const TToolRec &Rec) { StoreAt(FTool, Index, Rec); }
void TMachineConfig::SetTool(int Index, TToolRec &&Rec)
{
    // StoreAt takes a const reference and would copy, so the index check is repeated here before
    // the move.
    EK_ASSERT(Index >= 1 && Index <= ToolCount());
    FTool[static_cast<size_t>(Index - 1)] = std::move(Rec);
}

namespace
{
class TNoToolLoader : public IToolLoader
{
public:
    void Clear() override { }
    void LoadMachineConfig(TMachineConfig &) override { }
    void LoadConfiguration(const QString &, const QString &, const QString &) override { }
};
} // namespace

TToolLoaderFactory &ToolLoaderFactory()
{
    static TToolLoaderFactory factory = [] { return std::unique_ptr<IToolLoader>(new TNoToolLoader()); };
    return factory;
}
