#include "Geometry/EkKonturChains.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace
{

using TCellKey = std::uint64_t;

std::uint64_t ChainMix(std::uint64_t H, std::int64_t V)
{
    // Unsigned arithmetic wraps instead of overflowing.
    H ^= std::uint64_t(V) + 0x9E3779B97F4A7C15ULL + (H << 6) + (H >> 2);
    return H;
}

// Where the chains stand: each step looks at the points in the cells around the end of
// a chain instead of at every piece.
class TChainGrid
{
public:
    explicit TChainGrid(Extended Eps)
        : FEps(Eps)
        , FCellSize(std::max<Extended>(2 * Eps, std::numeric_limits<Extended>::min()))
    {
    }

    std::int64_t Cell(Extended V) const
    {
        const Extended c = std::floor(V / FCellSize);
        // A point that is not a number meets nothing; it shares one cell with others
        // like it, which the comparison tells apart.
        if (std::isnan(c))
            return std::int64_t(-4500000000000000000LL);
        return std::int64_t(std::clamp<Extended>(c, -4e18L, 4e18L));
    }

    static TCellKey Key(int Group, int Owner, std::int64_t X, std::int64_t Y, std::int64_t Z)
    {
        std::uint64_t h = 0;
        h = ChainMix(h, Group);
        h = ChainMix(h, Owner);
        h = ChainMix(h, X);
        h = ChainMix(h, Y);
        return ChainMix(h, Z);
    }

    bool SameInPlane(const TVektor &A, const TVektor &B) const
    {
        return std::fabs(A.x - B.x) <= FEps && std::fabs(A.y - B.y) <= FEps;
    }
    bool SameDepth(Extended A, Extended B) const { return std::fabs(A - B) <= FEps; }

protected:
    Extended FEps;
    Extended FCellSize;
};

// An end of a piece, or a point a head holds.
struct TChainEntry {
    int Index;
    bool AtEnd;
};

struct TCell {
    std::vector<TChainEntry> Entries;
    size_t Begin = 0;
};
using TCells = std::unordered_map<TCellKey, TCell>;

class TChainer : private TChainGrid
{
public:
    TChainer(const std::vector<TKonturChainHead> &Heads, const std::vector<TKonturChainPiece> &Pieces, Extended Eps)
        : TChainGrid(Eps)
        , FHeads(Heads)
        , FPieces(Pieces)
        , FFree(Pieces.size(), true)
        , FOwnLeft(Heads.size(), 0)
    {
        for (size_t p = 0; p < Pieces.size(); ++p) {
            const TKonturChainPiece &piece = Pieces[p];
            // A piece whose owner is no head is loose.
            const int owner = piece.Owner >= 0 && size_t(piece.Owner) < Heads.size() ? piece.Owner : -1;
            FOwner.push_back(owner);
            FKey.push_back(owner >= 0 ? Heads[size_t(owner)].Key : piece.Key);
            if (owner >= 0)
                ++FOwnLeft[size_t(owner)];
            for (const bool atEnd : { false, true })
                AddPieceEnd(int(p), atEnd);
        }
    }

    TKonturChainResult Run(bool ChainLoose)
    {
        TKonturChainResult result;
        result.Heads.resize(FHeads.size());
        std::vector<TPathState> main(FHeads.size());
        // Every start takes its first element before any chain grows.
        for (size_t h = 0; h < FHeads.size(); ++h)
            main[h] = StartAtHead(int(h));
        // As far as the chains go at their depth, then over steps in depth.
        for (const bool plane : { false, true })
            for (size_t h = 0; h < FHeads.size(); ++h)
                Grow(main[h], plane);
        for (size_t h = 0; h < FHeads.size(); ++h) {
            result.Heads[h].push_back(main[h].Finish());
            // The head's own pieces that its chain did not reach: further paths, each
            // from the first such piece in order, grown at both ends.
            size_t next = 0;
            while (FOwnLeft[h] > 0) {
                const auto &own = OwnPieces(int(h));
                while (next < own.size() && !FFree[size_t(own[next])])
                    ++next;
                if (next >= own.size())
                    break;
                TPathState path(int(h), FHeads[h].Key, false);
                Take(path, own[next], false, false);
                Grow(path, false);
                Grow(path, true);
                result.Heads[h].push_back(path.Finish());
            }
        }
        // The loose pieces left, as chains of their own: each from the first one still
        // free, grown at both ends, at its depth first.
        for (size_t p = 0; ChainLoose && p < FPieces.size(); ++p)
            if (FFree[p] && FOwner[p] < 0) {
                TPathState path(-1, FKey[p], false);
                Take(path, int(p), false, false);
                Grow(path, false);
                Grow(path, true);
                result.Loose.push_back(path.Finish());
            }
        for (size_t p = 0; p < FPieces.size(); ++p)
            if (FFree[p] && FOwner[p] < 0)
                result.Untaken.push_back(int(p));
        return result;
    }

private:
    // A chain being built: its links, its two ends and the depth at each.
    struct TPathState {
        TPathState() = default;
        TPathState(int AHead, int AKey, bool AFixedStart)
            : Head(AHead)
            , Key(AKey)
            , FixedStart(AFixedStart)
        {
        }
        // The head it grows for; -1: a chain of loose pieces alone.
        int Head = -1;
        int Key = 0;
        // The start is the head's own point: the chain grows only at its end.
        bool FixedStart = true;
        bool Closed = false;
        std::vector<TKonturChainLink> Front; // links before the first, nearest first
        std::vector<TKonturChainLink> Back;
        TVektor First, Last;
        Extended FirstDepth = 0, LastDepth = 0;
        bool Empty() const { return Front.empty() && Back.empty(); }
        TKonturChainPath Finish() const
        {
            TKonturChainPath p;
            p.Links.assign(Front.rbegin(), Front.rend());
            p.Links.insert(p.Links.end(), Back.begin(), Back.end());
            p.Closed = Closed;
            return p;
        }
    };

    struct TCandidate {
        int Piece = -1;
        bool AtEnd = false;
        int Rank = std::numeric_limits<int>::max();
        bool Better(int ARank, int APiece) const { return ARank < Rank || (ARank == Rank && APiece < Piece); }
    };

    TVektor EndOf(int P, bool AtEnd) const { return AtEnd ? FPieces[size_t(P)].End : FPieces[size_t(P)].Start; }

    void AddPieceEnd(int P, bool AtEnd)
    {
        const TVektor v = EndOf(P, AtEnd);
        const int owner = FOwner[size_t(P)];
        const int key = FKey[size_t(P)];
        const std::int64_t x = Cell(v.x), y = Cell(v.y);
        FPlaneCells[Key(key, owner, x, y, 0)].Entries.push_back({ P, AtEnd });
        if (FPieces[size_t(P)].DepthFree)
            FFreeDepthCells[Key(key, owner, x, y, 0)].Entries.push_back({ P, AtEnd });
        else
            FDepthCells[Key(key, owner, x, y, Cell(v.z))].Entries.push_back({ P, AtEnd });
        if (!AtEnd && owner >= 0)
            FOwnPieces[owner].push_back(P);
    }

    const std::vector<int> &OwnPieces(int Head) const
    {
        static const std::vector<int> none;
        const auto it = FOwnPieces.find(Head);
        return it == FOwnPieces.end() ? none : it->second;
    }

    // The best free piece of Owner (or loose: -1) with an end at P, by Rank; exact: at
    // the depth Z too. Taken pieces are dropped from the cells looked at, so that each
    // is passed over once.
    void Search(TCandidate &Best, int Rank, int Group, int Owner, const TVektor &P, Extended Z,
        bool Exact, bool Forward = false)
    {
        // A head whose own pieces are all taken has none to offer.
        if ((Owner >= 0 && FOwnLeft[size_t(Owner)] == 0) || !Best.Better(Rank, -1))
            return;
        const std::int64_t cx = Cell(P.x), cy = Cell(P.y), cz = Exact ? Cell(Z) : 0;
        const auto scan = [&](TCells &Cells, std::int64_t X, std::int64_t Y, std::int64_t ZCell, bool CheckDepth) {
            const auto it = Cells.find(Key(Group, Owner, X, Y, ZCell));
            if (it == Cells.end())
                return;
            TCell &cell = it->second;
            // The entries stand in the order of their pieces: the first that meets is
            // the one this cell offers, and taken ones at the front are passed for good.
            while (cell.Begin < cell.Entries.size() && !FFree[size_t(cell.Entries[cell.Begin].Index)])
                ++cell.Begin;
            for (size_t i = cell.Begin; i < cell.Entries.size(); ++i) {
                const TChainEntry &e = cell.Entries[i];
                if (!FFree[size_t(e.Index)])
                    continue;
                if (!Best.Better(Rank, e.Index))
                    return;
                if (FOwner[size_t(e.Index)] != Owner || FKey[size_t(e.Index)] != Group)
                    continue;
                const TVektor v = EndOf(e.Index, e.AtEnd);
                if (!SameInPlane(v, P) || (CheckDepth && !SameDepth(v.z, Z)))
                    continue;
                // Both ends there (a whole circle): taken as drawn.
                const bool atEnd = e.AtEnd && !SameInPlane(EndOf(e.Index, false), P);
                if (Forward && atEnd)
                    continue;
                Best = { e.Index, atEnd, Rank };
                return;
            }
        };
        for (std::int64_t i = -1; i <= 1; ++i)
            for (std::int64_t j = -1; j <= 1; ++j) {
                if (Exact) {
                    for (std::int64_t k = -1; k <= 1; ++k)
                        scan(FDepthCells, cx + i, cy + j, cz + k, true);
                    scan(FFreeDepthCells, cx + i, cy + j, 0, false);
                } else {
                    scan(FPlaneCells, cx + i, cy + j, 0, false);
                }
            }
    }

    // Whether a chain of Head may not go on from P (at depth Z): another head starts
    // there, or the element another head's start took ends there.
    bool Blocked(int Head, int Group, const TVektor &P, Extended Z, bool Exact) const
    {
        const std::int64_t cx = Cell(P.x), cy = Cell(P.y);
        for (std::int64_t i = -1; i <= 1; ++i)
            for (std::int64_t j = -1; j <= 1; ++j) {
                const auto it = FHeldCells.find(Key(Group, -1, cx + i, cy + j, 0));
                if (it == FHeldCells.end())
                    continue;
                for (const auto &held : it->second)
                    if (held.Head != Head && held.Group == Group && SameInPlane(held.Point, P)
                        && (!Exact || SameDepth(held.Point.z, Z)))
                        return true;
            }
        return false;
    }

    void Hold(int Head, const TVektor &P)
    {
        const int group = FHeads[size_t(Head)].Key;
        FHeldCells[Key(group, -1, Cell(P.x), Cell(P.y), 0)].push_back({ Head, group, P });
    }

    // Takes piece P into the path; at the path's end, or before its first link with
    // AtFront. AtEnd: the piece meets there with its end (at the back: it is turned).
    void Take(TPathState &Path, int P, bool AtEnd, bool AtFront)
    {
        FFree[size_t(P)] = false;
        if (FOwner[size_t(P)] >= 0)
            --FOwnLeft[size_t(FOwner[size_t(P)])];
        const TKonturChainPiece &piece = FPieces[size_t(P)];
        const bool empty = Path.Empty();
        if (!AtFront) {
            const bool reversed = AtEnd;
            Path.Back.push_back({ P, reversed });
            const TVektor from = reversed ? piece.End : piece.Start;
            const TVektor to = reversed ? piece.Start : piece.End;
            if (empty) {
                Path.First = from;
                Path.FirstDepth = piece.DepthFree ? Path.LastDepth : from.z;
            }
            Path.Last = to;
            if (!piece.DepthFree)
                Path.LastDepth = to.z;
        } else {
            // Before the first link the piece must end where the path starts: one that
            // meets it with its start is turned.
            const bool reversed = !AtEnd;
            Path.Front.push_back({ P, reversed });
            const TVektor from = reversed ? piece.End : piece.Start;
            Path.First = from;
            if (!piece.DepthFree)
                Path.FirstDepth = from.z;
        }
    }

    TPathState StartAtHead(int Head)
    {
        const TKonturChainHead &head = FHeads[size_t(Head)];
        TPathState path(Head, head.Key, true);
        path.LastDepth = head.Start.z;
        const TVektor s = head.Start;
        TCandidate best;
        const int group = head.Key;
        // Its own pieces first, at its depth, then in its plane. At its start a contour
        // runs the way its elements are drawn where one of them begins there: one that
        // only ends there is taken turned round.
        const auto searchStart = [&](int Rank, int Owner, bool Exact) {
            const int before = best.Piece;
            Search(best, Rank, group, Owner, s, s.z, Exact, true);
            if (best.Piece == before)
                Search(best, Rank, group, Owner, s, s.z, Exact);
        };
        searchStart(0, Head, true);
        searchStart(1, Head, false);
        const int behind = head.Fallback >= 0 && size_t(head.Fallback) < FPieces.size()
                && FFree[size_t(head.Fallback)] && FOwner[size_t(head.Fallback)] < 0
                && FKey[size_t(head.Fallback)] == group
            ? head.Fallback
            : -1;
        if (best.Piece < 0 && behind >= 0) {
            // The piece written right behind the start is its own when it meets it.
            for (const bool atEnd : { false, true }) {
                const TVektor v = EndOf(behind, atEnd);
                if (best.Piece < 0 && SameInPlane(v, s) && (FPieces[size_t(behind)].DepthFree || SameDepth(v.z, s.z)))
                    best = { behind, atEnd, 2 };
            }
        }
        if (best.Piece < 0)
            searchStart(3, -1, true);
        if (best.Piece < 0 && behind >= 0) {
            for (const bool atEnd : { false, true })
                if (best.Piece < 0 && SameInPlane(EndOf(behind, atEnd), s))
                    best = { behind, atEnd, 4 };
        }
        if (best.Piece < 0)
            searchStart(5, -1, false);
        if (best.Piece >= 0) {
            Take(path, best.Piece, best.AtEnd, false);
        } else if (behind >= 0) {
            // Nothing meets the start: the contour written right behind it.
            Take(path, behind, false, false);
        } else if (const auto &own = OwnPieces(Head); !own.empty()) {
            // Its own pieces lie elsewhere (a start inside a pocket): the nearest of
            // them starts the chain, which grows at both ends.
            int nearest = own.front();
            bool atEnd = false;
            Extended d = std::numeric_limits<Extended>::infinity();
            for (const int p : own)
                for (const bool e : { false, true }) {
                    const TVektor v = EndOf(p, e);
                    const Extended dp = std::hypot(v.x - s.x, v.y - s.y);
                    if (dp < d) {
                        d = dp;
                        nearest = p;
                        atEnd = e;
                    }
                }
            path.FixedStart = false;
            Take(path, nearest, atEnd, false);
        }
        // Where it starts, and where the element its start took ends, are its own.
        Hold(Head, s);
        if (!path.Empty())
            Hold(Head, { path.Last.x, path.Last.y, path.LastDepth });
        return path;
    }

    // Grows Path at its end (and, when its start is not fixed, at its start) as far as
    // pieces continue it; Plane: also over steps in depth.
    void Grow(TPathState &Path, bool Plane)
    {
        if (Path.Empty() || Path.Closed)
            return;
        const int head = Path.Head;
        const int group = Path.Key;
        const auto closes = [&] { return Path.Back.size() + Path.Front.size() > 0 && SameInPlane(Path.First, Path.Last); };
        const auto step = [&](const TVektor &P, Extended Z, bool AtFront) {
            if (closes())
                return false;
            TCandidate best;
            if (head >= 0)
                Search(best, 0, group, head, P, Z, true);
            if (!Blocked(head, group, P, Z, true))
                Search(best, 1, group, -1, P, Z, true);
            if (Plane && best.Piece < 0) {
                if (head >= 0)
                    Search(best, 2, group, head, P, Z, false);
                if (!Blocked(head, group, P, Z, false))
                    Search(best, 3, group, -1, P, Z, false);
            }
            if (best.Piece < 0)
                return false;
            Take(Path, best.Piece, best.AtEnd, AtFront);
            return true;
        };
        if (closes()) {
            Path.Closed = true;
            return;
        }
        while (step(Path.Last, Path.LastDepth, false)) {
        }
        if (!Path.FixedStart)
            while (step(Path.First, Path.FirstDepth, true)) {
            }
        Path.Closed = closes();
    }

    struct THeld {
        int Head;
        int Group;
        TVektor Point;
    };

    const std::vector<TKonturChainHead> &FHeads;
    const std::vector<TKonturChainPiece> &FPieces;
    std::vector<bool> FFree;
    std::vector<int> FOwner;
    std::vector<int> FKey;
    std::vector<int> FOwnLeft;
    std::unordered_map<int, std::vector<int>> FOwnPieces;
    TCells FPlaneCells;
    TCells FDepthCells;
    TCells FFreeDepthCells;
    std::unordered_map<TCellKey, std::vector<THeld>> FHeldCells;
};

} // namespace

TKonturChainResult ChainKonturPieces(const std::vector<TKonturChainHead> &Heads,
    const std::vector<TKonturChainPiece> &Pieces, Extended Eps, bool ChainLoose)
{
    return TChainer(Heads, Pieces, Eps).Run(ChainLoose);
}
