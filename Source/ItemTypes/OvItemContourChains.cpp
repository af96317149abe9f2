/*
 * Turns a list of items into heads and pieces, has ChainKonturPieces join them by their end
 * points, and translates the resulting piece numbers back into item pointers. Contours become
 * heads, their child elements become pieces owned by that head, and loose elements become pieces
 * without an owner. Several vectors run parallel to the heads and pieces and are tied together
 * only by index, so each push to one needs its match in the others. The results hold plain
 * pointers to the caller's items, which must outlive them.
 */
#include "ItemTypes/OvItemContourChains.h"

#include "Geometry/EkKonturChains.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <algorithm>
#include <unordered_map>

namespace
{

// A point in the frame of its face: X and Y in the face's plane, Z its depth.
TVektor ItemChainPoint(int Side, const TVektor &P)
{
    // Side numbers outside 0 to 5 are pulled to the nearest valid one before the lookup, so -1
    // counts as 0 and 7 as 5.
    const int code = SeiteZuTransformCode(std::clamp(Side, 0, 5));
    return code == 0 ? P : TransformVektor(code, P);
}

} // namespace

const std::vector<TItemChainLink> &TItemChains::TakenBy(const TItemKontur *Head) const
{
    // Static, so that the reference returned for an unknown head stays valid after the call.
    static const std::vector<TItemChainLink> none;
    const auto it = std::find(Heads.begin(), Heads.end(), Head);
    return it == Heads.end() ? none : Taken[size_t(it - Heads.begin())];
}

TItemChains ChainItemContours(const std::vector<TItemBase *> &Items, const TItemChainOptions &Options)
{
    const auto takes = [&](const TItemBase *Item) { return !Options.TakesPart || Options.TakesPart(Item); };
    const auto point = [&](TItemBase *Item, bool End) {
        if (Options.PointOf)
            return Options.PointOf(Item, End);
        if (auto *k = dynamic_cast<TItemKontur *>(Item))
            return k->GetRefPoint(k->Position());
        // The static cast relies on the callers below, which pass only contours and items already
        // found to be elements.
        auto *e = static_cast<TItemKonturElement *>(Item);
        return End ? e->GetRefPoint(e->PEnd()) : e->GetRefPoint(e->PStart());
    };
    const auto curveOf = [&](const TItemBase *Item) { return Options.CurveOf ? Options.CurveOf(Item) : -1; };

    TItemChains out;
    std::vector<TKonturChainHead> heads;
    std::vector<TKonturChainPiece> pieces;
    // The elements of each piece, in the order they run from its start.
    std::vector<std::vector<TItemKonturElement *>> pieceElements;
    std::vector<bool> pieceCurve;
    // Where each head stands among Items, and the first piece written behind it.
    std::vector<size_t> headAt;
    // Index among Items of a loose piece's first element; -1 for a contour's child, which keeps
    // children out of the search for the piece behind a head.
    std::vector<int> pieceAt;
    int lastCurve = -1;
    // Adding 1 to this start value wraps to 0, so at index 0 only the curve test below prevents a
    // merge into a piece that does not exist.
    size_t lastLoose = size_t(-1);
    for (size_t i = 0; i < Items.size(); ++i) {
        TItemBase *item = Items[i];
        if (!item || !takes(item))
            continue;
        if (auto *k = dynamic_cast<TItemKontur *>(item)) {
            const int side = k->Side();
            TKonturChainHead head;
            head.Key = side;
            head.Start = ItemChainPoint(side, point(k, false));
            const int h = int(heads.size());
            heads.push_back(head);
            headAt.push_back(i);
            out.Heads.push_back(k);
            for (int c = 0; c < k->Count(); ++c)
                if (auto *e = dynamic_cast<TItemKonturElement *>(k->Items(c)); e && takes(e)) {
                    TKonturChainPiece piece;
                    piece.Owner = h;
                    // Points are in face coordinates, so equal numbers can occur on different
                    // faces; the key carries the side that tells them apart.
                    piece.Key = side;
                    piece.Start = ItemChainPoint(side, point(e, false));
                    piece.End = ItemChainPoint(side, point(e, true));
                    pieces.push_back(piece);
                    pieceElements.push_back({ e });
                    // CurveOf is not asked for children: each one stays a piece of its own.
                    pieceCurve.push_back(false);
                    pieceAt.push_back(-1);
                }
            lastCurve = -1;
            continue;
        }
        auto *e = dynamic_cast<TItemKonturElement *>(item);
        if (!e) {
            lastCurve = -1;
            continue;
        }
        const int side = e->Side();
        const int curve = curveOf(e);
        // The index test catches skipped items, which leave lastCurve untouched. With curve 4 at
        // indices 5, 6 and 8 and item 7 switched off, 5 and 6 form one piece and 8 starts another.
        if (curve >= 0 && curve == lastCurve && lastLoose + 1 == i) {
            // The curve goes on: one piece, ending where this element ends.
            pieces.back().End = ItemChainPoint(side, point(e, true));
            pieceElements.back().push_back(e);
        } else {
            TKonturChainPiece piece;
            piece.Key = side;
            piece.Start = ItemChainPoint(side, point(e, false));
            piece.End = ItemChainPoint(side, point(e, true));
            piece.DepthFree = curve >= 0;
            pieces.push_back(piece);
            pieceElements.push_back({ e });
            pieceCurve.push_back(curve >= 0);
            pieceAt.push_back(int(i));
        }
        lastCurve = curve;
        lastLoose = i;
    }
    if (Options.TakeBehind) {
        // The loose piece that starts right behind each head.
        std::unordered_map<size_t, int> startsAt;
        for (size_t p = 0; p < pieces.size(); ++p)
            if (pieceAt[p] >= 0)
                startsAt.emplace(size_t(pieceAt[p]), int(p));
        // Only the very next index counts: a head at 3 gets the piece that begins at 4, a whole
        // curve if one starts there, and nothing if item 4 is null, left out or another contour.
        for (size_t h = 0; h < heads.size(); ++h)
            if (const auto it = startsAt.find(headAt[h] + 1); it != startsAt.end())
                heads[h].Fallback = it->second;
    }
    const TKonturChainResult chains = ChainKonturPieces(heads, pieces, Options.Eps);
    // Sized even for heads that take nothing, because TakenBy indexes Taken with the position
    // found in Heads.
    out.Taken.resize(heads.size());
    out.Own.resize(heads.size());
    for (size_t h = 0; h < heads.size(); ++h)
        for (const TKonturChainPath &path : chains.Heads[h]) {
            TItemChainPath own;
            own.Closed = path.Closed;
            for (const TKonturChainLink &l : path.Links) {
                const bool isOwn = pieces[size_t(l.Piece)].Owner >= 0;
                const auto &elements = pieceElements[size_t(l.Piece)];
                // One path can mix both kinds: own elements stay grouped by path, while loose ones
                // from all paths of the head go into one flat list.
                const auto add = [&](TItemKonturElement *E) {
                    (isOwn ? own.Links : out.Taken[h])
                        .push_back({ E, l.Reversed, pieceCurve[size_t(l.Piece)] });
                };
                // A curve stored as a, b, c and run backwards is written c, b, a, each link marked
                // as reversed.
                if (l.Reversed)
                    std::for_each(elements.rbegin(), elements.rend(), add);
                else
                    std::for_each(elements.begin(), elements.end(), add);
            }
            // A path made only of loose elements leaves no entry in Own.
            if (!own.Links.empty())
                out.Own[h].push_back(std::move(own));
        }
    for (const int p : chains.Untaken)
        for (TItemKonturElement *e : pieceElements[size_t(p)])
            out.Untaken.push_back(e);
    return out;
}
