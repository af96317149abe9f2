#include "ImportExport/DXF/OvDxfContourJoints.h"

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <cmath>
#include <vector>

namespace
{

// Axes count from 1. True when A and B are the same point measured alike, but not to the bit.
bool NearlyJoined(TPointRef &A, TPointRef &B)
{
    bool same = true;
    for (int i = 1; i <= 3; ++i) {
        const TPosRef &a = A.Pos(i);
        const TPosRef &b = B.Pos(i);
        if (a.RefType() != b.RefType() || !(std::fabs(a.Offset() - b.Offset()) <= cDxfJointTolerance))
            return false;
        same = same && a.Offset() == b.Offset();
    }
    return !same;
}

void MoveOnto(TPointRef &Target, TPointRef &Source)
{
    for (int i = 1; i <= 3; ++i)
        Target.Pos(i).SetPosRef(Source.Pos(i).RefType(), QString(), Source.Pos(i).Offset());
}

void JoinPair(TItemKonturElement &A, TItemKonturElement &B)
{
    if (!NearlyJoined(A.PEnd(), B.PStart()))
        return;
    if (dynamic_cast<TItemLine *>(&B))
        MoveOnto(B.PStart(), A.PEnd());
    else if (dynamic_cast<TItemLine *>(&A))
        MoveOnto(A.PEnd(), B.PStart());
}

void JoinContour(TItemKontur &Kontur)
{
    std::vector<TItemKonturElement *> elements;
    for (int i = 0; i < Kontur.Count(); ++i)
        if (auto *e = dynamic_cast<TItemKonturElement *>(Kontur.Items(i)))
            elements.push_back(e);
    for (size_t i = 1; i < elements.size(); ++i)
        JoinPair(*elements[i - 1], *elements[i]);
    if (elements.size() > 1)
        JoinPair(*elements.back(), *elements.front());
}

} // namespace

void JoinDxfContourEnds(TItemGruppe &Root)
{
    for (int i = 0; i < Root.Count(); ++i) {
        TItemBase *item = Root.Items(i);
        if (auto *k = dynamic_cast<TItemKontur *>(item))
            JoinContour(*k);
        else if (auto *g = dynamic_cast<TItemGruppe *>(item))
            JoinDxfContourEnds(*g);
    }
}
