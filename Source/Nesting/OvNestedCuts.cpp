/*
 * Turns the parts of one sheet into polylines for the saw. Visiting the cut tree collects four
 * lines around each part, set outwards by the tool radius, in one list parallel to X and one
 * parallel to Y. BuildCuts then sorts both lists, merges overlapping lines and joins those that
 * meet at their ends into the polylines of FCuts. CalcCutLength and MakeCuts only read FCuts, so
 * the visit has to come first. Sorting, merging and joining share one tolerance of 0.01.
 */
#include "OvNestedCuts.h"

#include <cmath>

namespace
{

constexpr Extended NestedCutEps = 0.01L;

bool NestedCutSame(Extended A, Extended B)
{
    return std::fabs(A - B) <= NestedCutEps;
}

// CutPos, then start, then end; values within 0.01 count as equal.
bool NestedCutLess(const TNestedCut &A, const TNestedCut &B)
{
    if (!NestedCutSame(A.CutPos, B.CutPos))
        return A.CutPos < B.CutPos;
    if (!NestedCutSame(A.CutStart, B.CutStart))
        return A.CutStart < B.CutStart;
    if (!NestedCutSame(A.CutEnd, B.CutEnd))
        return A.CutEnd < B.CutEnd;
    return false;
}

// The exchange sort of the cut lists: each position takes every later line that is
// smaller (the order of equal lines is part of the result).
void NestedCutSort(TNestedCutArray &Lines)
{
    for (size_t i = 0; i < Lines.size(); ++i)
        for (size_t j = i + 1; j < Lines.size(); ++j)
            if (NestedCutLess(Lines[j], Lines[i]))
                std::swap(Lines[i], Lines[j]);
}

// Needs the list sorted by NestedCutSort, because only neighbours are compared. At one position, 0
// to 100 and 90 to 200 become 0 to 200; a gap wider than 0.01 keeps two lines apart.
void NestedCutMerge(TNestedCutArray &Lines)
{
    size_t i = 1;
    while (i < Lines.size()) {
        TNestedCut &previous = Lines[i - 1];
        const TNestedCut &line = Lines[i];
        if (NestedCutSame(line.CutPos, previous.CutPos) && previous.CutEnd >= line.CutStart - NestedCutEps) {
            // The maximum matters when the later line lies inside the earlier one: 0 to 100 and 20
            // to 50 stay 0 to 100. After the erase i stays put, so the grown line is compared with
            // its next neighbour.
            previous.CutEnd = std::max(previous.CutEnd, line.CutEnd);
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Moves an end of a polyline: near the lower or left edge it starts outside the sheet,
// elsewhere it is drawn back towards its neighbour by half the tool radius.
TCutPos NestedCutAdjustEnd(TCutPos End, const TCutPos &Neighbour, Extended R)
{
    // With R = 4 a coordinate up to 54 becomes -14, whichever side the neighbour is on; 104 with
    // its neighbour at -4 becomes 102.
    const auto adjust = [R](Extended &Coord, Extended Towards) {
        if (Coord <= R + 50)
            Coord = -(R + 10);
        else
            Coord += (Towards > Coord ? 1 : -1) * R * 0.5L;
    };
    // Only the coordinate along the end segment moves, so the line keeps its position. A slanting
    // or zero-length segment leaves the end unchanged.
    if (NestedCutSame(End.Y, Neighbour.Y) && !NestedCutSame(End.X, Neighbour.X))
        adjust(End.X, Neighbour.X);
    else if (NestedCutSame(End.X, Neighbour.X) && !NestedCutSame(End.Y, Neighbour.Y))
        adjust(End.Y, Neighbour.Y);
    return End;
}

} // namespace

bool TCutPos::operator==(const TCutPos &Other) const
{
    return NestedCutSame(X, Other.X) && NestedCutSame(Y, Other.Y);
}

TNestedCutResolver::TNestedCutResolver(Extended AToolRadius)
    : FToolRadius(AToolRadius)
{
}

void TNestedCutResolver::Execute(Extended AToolRadius, TCutTree *ACutTree, INestedCutter *ACutter)
{
    auto resolver = std::make_shared<TNestedCutResolver>(AToolRadius);
    resolver->Visit(ACutTree);
    resolver->MakeCuts(ACutter);
}

void TNestedCutResolver::VisitCutTree(TCutTree *Item)
{
    FNestedCutX.clear();
    FNestedCutY.clear();
    FCuts.clear();
    Item->RootNode()->Accept(this);
    BuildCuts();
}

void TNestedCutResolver::VisitCutNode(TCutNode *Item)
{
    if (Item->CutDirection() != TCutDirection::cdCutNone) {
        if (Item->LeftNode())
            Item->LeftNode()->Accept(this);
        if (Item->RightNode())
            Item->RightNode()->Accept(this);
        return;
    }
    // VisitCutBasePart reads the leaf's offset from these two fields, so they must be set before
    // the part is visited.
    FAktX = Item->OfsX();
    FAktY = Item->OfsY();
    if (Item->Part())
        Item->Part()->Accept(this);
}

void TNestedCutResolver::VisitCutBasePart(TCutBasePart *Item)
{
    AddRect(FAktX, FAktY, Item->DimX(), Item->DimY());
}

void TNestedCutResolver::VisitCutNestedParts(TCutNestedParts *Item)
{
    for (int i = 0; i < Item->Count(); ++i)
        Item->Items(i)->Accept(this);
}

void TNestedCutResolver::VisitCutNestedPart(TCutNestedPart *Item)
{
    // Rest pieces of a block need no cut of their own.
    if (Item->Part())
        AddRect(Item->OfsX(), Item->OfsY(), Item->DimX(), Item->DimY());
}

// A part of 100 x 50 at 0,0 with radius 4 gives lines at Y = -4 and 54 and at X = -4 and 104. A
// neighbour starting at X = 108 has its left line at 104 too, and the merge makes one cut of both.
void TNestedCutResolver::AddRect(Extended X, Extended Y, Extended DX, Extended DY)
{
    const Extended r = FToolRadius;
    const Extended x0 = X - r;
    const Extended y0 = Y - r;
    const Extended x1 = X + DX + r;
    const Extended y1 = Y + DY + r;
    FNestedCutX.push_back({ y0, std::min(x0, x1), std::max(x0, x1) });
    FNestedCutX.push_back({ y1, std::min(x0, x1), std::max(x0, x1) });
    FNestedCutY.push_back({ x0, std::min(y0, y1), std::max(y0, y1) });
    FNestedCutY.push_back({ x1, std::min(y0, y1), std::max(y0, y1) });
}

void TNestedCutResolver::BuildCuts()
{
    NestedCutSort(FNestedCutX);
    NestedCutSort(FNestedCutY);
    NestedCutMerge(FNestedCutX);
    NestedCutMerge(FNestedCutY);
    for (const TNestedCut &c : FNestedCutX)
        FCuts.push_back({ { c.CutStart, c.CutPos }, { c.CutEnd, c.CutPos } });
    for (const TNestedCut &c : FNestedCutY)
        FCuts.push_back({ { c.CutPos, c.CutStart }, { c.CutPos, c.CutEnd } });

    // Works from the last line down and hangs each on the nearest earlier one sharing an end,
    // reversed where needed and without the shared point. The four lines of a single part end as
    // one closed polyline of five points in FCuts[0]. A joined line is only emptied here, which
    // keeps the indices of both loops valid.
    for (size_t a = FCuts.size(); a-- > 1;) {
        std::vector<TCutPos> &cut = FCuts[a];
        if (cut.empty())
            continue;
        EK_ASSERT(cut.size() >= 2);
        const TCutPos first = cut.front();
        const TCutPos last = cut.back();
        for (size_t g = a; g-- > 0;) {
            std::vector<TCutPos> &other = FCuts[g];
            if (other.empty())
                continue;
            EK_ASSERT(other.size() >= 2);
            if (first == other.back()) {
                other.insert(other.end(), cut.begin() + 1, cut.end());
            } else if (last == other.back()) {
                other.insert(other.end(), cut.rbegin() + 1, cut.rend());
            } else if (last == other.front()) {
                other.insert(other.begin(), cut.begin(), cut.end() - 1);
            } else if (first == other.front()) {
                other.insert(other.begin(), cut.rbegin(), cut.rend() - 1);
            } else {
                continue;
            }
            cut.clear();
            break;
        }
    }
    std::erase_if(FCuts, [](const std::vector<TCutPos> &c) { return c.empty(); });
}

Extended TNestedCutResolver::CalcCutLength() const
{
    Extended length = 0;
    for (const std::vector<TCutPos> &cut : FCuts)
        for (size_t i = 1; i < cut.size(); ++i)
            length += std::hypot(cut[i].X - cut[i - 1].X, cut[i].Y - cut[i - 1].Y);
    return length;
}

void TNestedCutResolver::MakeCuts(INestedCutter *Cutter) const
{
    if (!Cutter)
        return;
    for (const std::vector<TCutPos> &cut : FCuts) {
        if (cut.size() < 2)
            continue;
        // The ends are moved on copies, so FCuts and CalcCutLength keep the unadjusted points.
        // With radius 4, a closed polyline around a 100 x 50 part at 0,0 starts at -14,-4 and ends
        // at -4,-14.
        const TCutPos start = NestedCutAdjustEnd(cut.front(), cut[1], FToolRadius);
        Cutter->StartCut(start.X, start.Y);
        for (size_t i = 1; i + 1 < cut.size(); ++i)
            Cutter->MakeCut(cut[i].X, cut[i].Y);
        const TCutPos end = NestedCutAdjustEnd(cut.back(), cut[cut.size() - 2], FToolRadius);
        Cutter->EndCut(end.X, end.Y);
    }
}
