#include "ImportExport/DXF/OvDxfContourChains.h"

#include "ImportExport/DXF/OvDxfContourJoints.h"
#include "ImportExport/DXF/OvDxfImportBase.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace
{

// Points by grid cell, so that each step of a chain looks at the neighbourhood of the
// current point instead of every element.
class TDxfChainIndex
{
public:
    // Plane 0: all three axes; 1: X, Y; 2: Y, Z; 3: X, Z.
    explicit TDxfChainIndex(int Plane)
        : FPlane(Plane)
    {
    }
    void Add(const TVektor &P, int Index) { FCells[Key(Cell(P))].push_back({ P, Index }); }
    // The smallest index Usable lets through whose point matches P within the joint
    // tolerance; -1 when none.
    template <class TUsable> int Find(const TVektor &P, const TUsable &Usable) const
    {
        const auto c = Cell(P);
        int best = -1;
        const int dz = FPlane == 0 ? 1 : 0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -dz; k <= dz; ++k) {
                    const auto it = FCells.find(Key({ c[0] + i, c[1] + j, c[2] + k }));
                    if (it == FCells.end())
                        continue;
                    for (const auto &e : it->second)
                        if ((best < 0 || e.Index < best) && Usable(e.Index) && Matches(e.P, P))
                            best = e.Index;
                }
        return best;
    }

private:
    struct TEntry {
        TVektor P;
        int Index;
    };
    std::array<long long, 3> Cell(const TVektor &P) const
    {
        // Cells twice the tolerance wide, so that a match lies in a neighbouring cell;
        // beyond +-4e18 cells (and for a point that is not a number) all points share
        // the outermost cell, which Matches still tells apart.
        const auto f = [](Extended V) {
            const double c = std::floor(double(V / (2 * Extended(cDxfJointTolerance))));
            if (std::isnan(c))
                return 0LL;
            return (long long)std::clamp(c, -4e18, 4e18);
        };
        switch (FPlane) {
        case 1: return { f(P.x), f(P.y), 0 };
        case 2: return { f(P.y), f(P.z), 0 };
        case 3: return { f(P.x), f(P.z), 0 };
        default: return { f(P.x), f(P.y), f(P.z) };
        }
    }
    static unsigned long long Key(const std::array<long long, 3> &C)
    {
        // Unsigned products wrap instead of overflowing.
        return ((unsigned long long)C[0] * 73856093ULL) ^ ((unsigned long long)C[1] * 19349663ULL)
            ^ ((unsigned long long)C[2] * 83492791ULL);
    }
    bool Matches(const TVektor &A, const TVektor &B) const
    {
        const auto eq = [](Extended X, Extended Y) { return std::fabs(X - Y) <= Extended(cDxfJointTolerance); };
        switch (FPlane) {
        case 1: return eq(A.x, B.x) && eq(A.y, B.y);
        case 2: return eq(A.y, B.y) && eq(A.z, B.z);
        case 3: return eq(A.x, B.x) && eq(A.z, B.z);
        default: return eq(A.x, B.x) && eq(A.y, B.y) && eq(A.z, B.z);
        }
    }
    int FPlane;
    std::unordered_map<unsigned long long, std::vector<TEntry>> FCells;
};

// The plane a contour of Side lies in, as the index counts planes.
int PlaneOfSide(int Side)
{
    return (Side == 0 || Side == 5) ? 1 : (Side == 1 || Side == 3) ? 2 : 3;
}

// Every child of Group, in order, out of it (from the end, which keeps it linear).
std::vector<std::unique_ptr<TItemBase>> TakeChildren(TItemGruppe &Group)
{
    std::vector<std::unique_ptr<TItemBase>> children;
    children.reserve(size_t(Group.Count()));
    while (Group.Count() > 0)
        children.push_back(Group.ExtractElement(Group.Items(Group.Count() - 1)));
    std::reverse(children.begin(), children.end());
    return children;
}

} // namespace

// A line, an arc, or the elements of one curve: what a chain takes as one.
struct TDxfContourChainer::TUnit {
    std::vector<size_t> Children;
    TVektor Start, End;
    bool Curve = false;
};

void TDxfContourChainer::AddCurve(const std::vector<const TItemKonturElement *> &Elements)
{
    for (const TItemKonturElement *e : Elements)
        FCurveOf[e] = FCurves;
    ++FCurves;
}

void TDxfContourChainer::Clear()
{
    FCurveOf.clear();
    FCurves = 0;
}

void TDxfContourChainer::Chain(const std::vector<TItemKontur *> &Heads,
    std::vector<std::unique_ptr<TItemBase>> &Children, bool Fallback)
{
    std::vector<TUnit> units;
    int lastCurve = -1;
    for (size_t i = 0; i < Children.size(); ++i) {
        auto *e = dynamic_cast<TItemKonturElement *>(Children[i].get());
        if (!e)
            continue;
        const auto curve = FCurveOf.find(e);
        const int id = curve == FCurveOf.end() ? -1 : curve->second;
        if (id >= 0 && id == lastCurve && units.back().Children.back() == i - 1) {
            units.back().Children.push_back(i);
            units.back().End = e->PEnd().Ref();
        } else {
            units.push_back({ { i }, e->PStart().Ref(), e->PEnd().Ref(), id >= 0 });
        }
        lastCurve = id;
    }
    if (units.empty() || Heads.empty())
        return;

    // Where each unit stands among the children, in order.
    std::vector<size_t> firstChild;
    for (const TUnit &u : units)
        firstChild.push_back(u.Children.front());
    TDxfChainIndex starts(0), ends(0);
    for (size_t u = 0; u < units.size(); ++u) {
        starts.Add(units[u].Start, int(u));
        ends.Add(units[u].End, int(u));
    }
    // By plane, made when a head of that plane needs them.
    std::array<std::optional<std::array<TDxfChainIndex, 2>>, 4> planeIndex;
    std::array<std::optional<TDxfChainIndex>, 4> headIndex;
    const auto inPlane = [&](int Plane) -> const std::array<TDxfChainIndex, 2> & {
        auto &slot = planeIndex[size_t(Plane)];
        if (!slot) {
            slot.emplace(std::array<TDxfChainIndex, 2> { TDxfChainIndex(Plane), TDxfChainIndex(Plane) });
            for (size_t u = 0; u < units.size(); ++u) {
                (*slot)[0].Add(units[u].Start, int(u));
                (*slot)[1].Add(units[u].End, int(u));
            }
        }
        return *slot;
    };
    const auto headsInPlane = [&](int Plane) -> const TDxfChainIndex & {
        auto &slot = headIndex[size_t(Plane)];
        if (!slot) {
            slot.emplace(Plane);
            for (size_t h = 0; h < Heads.size(); ++h)
                if (PlaneOfSide(Heads[h]->Side()) == Plane)
                    slot->Add(Heads[h]->Position().Ref(), int(h));
        }
        return *slot;
    };

    std::vector<bool> taken(units.size(), false);
    const auto open = [&](int U) { return !taken[size_t(U)]; };
    const auto take = [&](TItemKontur &K, size_t U, bool Reverse) {
        TUnit &unit = units[U];
        taken[U] = true;
        if (Reverse)
            std::reverse(unit.Children.begin(), unit.Children.end());
        TVektor end;
        for (const size_t c : unit.Children) {
            auto *e = static_cast<TItemKonturElement *>(Children[c].get());
            if (Reverse)
                e->Swap();
            if (unit.Curve)
                SetDxfElementDepth(*e, K.Position().Ref().z);
            end = e->PEnd().Ref();
            K.AddElement(std::move(Children[c]));
        }
        return end;
    };
    // Head H's chain on from P, which it has reached; whether it took anything.
    const auto follow = [&](size_t H, TVektor P, bool Reached) {
        TItemKontur &k = *Heads[H];
        const int plane = PlaneOfSide(k.Side());
        bool any = false;
        for (;; Reached = true) {
            // Another contour starts here: what follows is its own.
            if (Reached && headsInPlane(plane).Find(P, [H](int Other) { return size_t(Other) != H; }) >= 0)
                break;
            bool reverse = false;
            int hit = starts.Find(P, open);
            if (hit < 0) {
                hit = ends.Find(P, open);
                reverse = hit >= 0;
            }
            if (hit < 0) {
                const auto &both = inPlane(plane);
                hit = both[0].Find(P, open);
                if (hit < 0) {
                    hit = both[1].Find(P, open);
                    reverse = hit >= 0;
                }
            }
            if (hit < 0)
                break;
            P = take(k, size_t(hit), reverse);
            any = true;
        }
        return any;
    };
    std::vector<size_t> empty;
    for (size_t h = 0; h < Heads.size(); ++h)
        if (!follow(h, Heads[h]->Position().Ref(), false))
            empty.push_back(h);
    if (!Fallback)
        return;
    // A start circle that no element meets (one written apart from its contour, as a
    // contour's start need not lie on it) takes the element or curve written right
    // behind it, as drawn, unless another head's chain has taken that, and the chain on
    // from there.
    std::unordered_map<const TItemBase *, size_t> headAt;
    for (size_t c = 0; c < Children.size(); ++c)
        if (Children[c])
            headAt.emplace(Children[c].get(), c);
    for (const size_t h : empty) {
        const auto at = headAt.find(Heads[h]);
        if (at == headAt.end())
            continue;
        const size_t next = at->second + 1;
        const auto u = std::lower_bound(firstChild.begin(), firstChild.end(), next);
        if (u == firstChild.end() || *u != next || taken[size_t(u - firstChild.begin())])
            continue;
        follow(h, take(*Heads[h], size_t(u - firstChild.begin()), false), true);
    }
}

std::unique_ptr<TItemBase> TDxfContourChainer::ChainBlock(std::unique_ptr<TItemGruppe> Group)
{
    if (Group->Count() <= 1)
        return Group;
    int first = -1;
    for (int i = 0; i < Group->Count() && first < 0; ++i)
        if (dynamic_cast<TItemKontur *>(Group->Items(i)))
            first = i;
    if (first < 0)
        return Group;
    std::vector<std::unique_ptr<TItemBase>> children = TakeChildren(*Group);
    auto kontur = std::unique_ptr<TItemKontur>(static_cast<TItemKontur *>(children[size_t(first)].release()));
    Chain({ kontur.get() }, children, false);
    // What does not meet the chain follows it, in its order; a curve among it lies at the
    // contour's depth as well.
    for (auto &c : children)
        if (c) {
            if (IsCurveElement(c.get()))
                SetDxfElementDepth(*static_cast<TItemKonturElement *>(c.get()), kontur->Position().Ref().z);
            kontur->AddElement(std::move(c));
        }
    return kontur;
}

void TDxfContourChainer::ChainOpenHeads(TItemGruppe &Group)
{
    std::vector<TItemKontur *> heads;
    for (int i = 0; i < Group.Count(); ++i)
        if (auto *k = dynamic_cast<TItemKontur *>(Group.Items(i)); k && k->Count() == 0)
            heads.push_back(k);
    if (heads.empty())
        return;
    std::vector<std::unique_ptr<TItemBase>> children = TakeChildren(Group);
    Chain(heads, children, true);
    for (auto &c : children)
        if (c)
            Group.AddElement(std::move(c));
}
