#include "Simulation/OvRadiusCorrection.h"

#include "Geometry/EkKonturen.h"

namespace
{

// The contour element of interpolation N from S's programmed position to N's end.
std::unique_ptr<TElement> CorrectionElement(const TNckState &S, const TBaseInterpolation &N)
{
    const TVektor from = TransformToLocal(S);
    const TVektor to = TransformToLocal(N.EndState());
    std::unique_ptr<TElement> element;
    if (const auto *arc = dynamic_cast<const TCircularInterpolation *>(&N))
        element = TBogen::InitMPP(arc->Center(), from, to, arc->Clockwise());
    else
        element = std::make_unique<TGerade>(from, to);
    element->SetTag(reinterpret_cast<qintptr>(&N));
    return element;
}

// The interpolation for an element the correction inserted, placed like I.
std::unique_ptr<TBaseInterpolation> InsertedInterpolation(const TElement &E, const TBaseInterpolation &I)
{
    std::unique_ptr<TBaseInterpolation> result;
    if (const auto *arc = dynamic_cast<const TCustomBogen *>(&E)) {
        const Extended r = arc->Radius();
        result = std::make_unique<TCircularInterpolation>(I.SrcLineNr(), I.EndState().Clone(), arc->PM(), E.P0(),
                                                          E.P1(), TVektor::Create(r, 0, 0), TVektor::Create(0, r, 0),
                                                          arc->Clock(), 0);
    } else {
        result = std::make_unique<TLinearInterpolation>(I.SrcLineNr(), I.EndState().Clone(), E.P0(), E.P1());
    }
    result->SetPStart(E.P0());
    result->SetPEnd(E.P1());
    return result;
}

// Corrects the run that begins at Index; S is the state before it and ends as the
// state of the run's last block. Answers the index of the closing block (or the end).
size_t CorrectRun(TInterpolationList &List, size_t Index, TNckState &S)
{
    TKontur k;
    k.SetNoClosed(true);
    TToolCorrectionType type = List.Item(Index).EndState().ToolCorrectionType;
    int code = type == tcLeft ? 1 : 2;
    size_t n = Index;
    for (; n < List.Count() && List.Item(n).EndState().ToolCorrectionType != tcNone; ++n) {
        const TBaseInterpolation &item = List.Item(n);
        if (item.EndState().ToolCorrectionType != type) {
            type = item.EndState().ToolCorrectionType;
            code = type == tcLeft ? 1 : 2;
        }
        std::unique_ptr<TElement> element = CorrectionElement(S, item);
        element->SetKorrektur(code);
        k.AddElement(std::move(element));
        S.Assign(item.EndState());
        code = -1;
    }
    const size_t closing = n;
    if (closing < List.Count()) {
        std::unique_ptr<TElement> element = CorrectionElement(S, List.Item(closing));
        element->SetKorrektur(0);
        k.AddElement(std::move(element));
    }
    const TNckState &first = List.Item(Index).EndState();
    if (first.ActiveToolsCount() == 0)
        return closing;
    // One corner treatment for the run: the one in force at its last corrected block.
    k.SetUseBogen(List.Item(closing - 1).EndState().TransitionCircles);
    k.Korrektur(first.ActiveToolsData().front().ToolDiameter / 2);

    // The contour's elements in the order of the interpolations: tagged ones move
    // their interpolation, untagged ones become new interpolations before it, and an
    // interpolation whose element the correction dropped goes.
    const bool hasClosing = closing < List.Count();
    size_t i = Index;
    size_t end = hasClosing ? closing + 1 : closing;
    for (TElement *e = k.Head(); e != nullptr && i < List.Count();) {
        TBaseInterpolation &item = List.Item(i);
        if (e->Tag() == 0) {
            List.Insert(i, InsertedInterpolation(*e, item));
            ++i;
            ++end;
            e = e->NextElement();
        } else if (e->Tag() == reinterpret_cast<qintptr>(&item)) {
            item.SetPStart(e->P0());
            item.SetPEnd(e->P1());
            if (auto *arc = dynamic_cast<TCircularInterpolation *>(&item))
                if (const auto *bogen = dynamic_cast<const TCustomBogen *>(e))
                    arc->SetRadius(bogen->Radius());
            ++i;
            e = e->NextElement();
        } else if (i < end) {
            List.Remove(i);
            --end;
        } else {
            e = e->NextElement(); // an element whose interpolation is not in the run
        }
    }
    return hasClosing && end > Index ? end - 1 : List.Count();
}

} // namespace

void CalcRadiusCorrection(TInterpolationList &List, const TNckState &InitialState)
{
    const std::unique_ptr<TNckState> s = InitialState.Clone();
    size_t c = 0;
    while (c < List.Count()) {
        if (List.Item(c).EndState().ToolCorrectionType != tcNone) {
            // The closing block may open the next run itself: scanning goes on there.
            c = CorrectRun(List, c, *s);
            if (c >= List.Count())
                break;
            if (List.Item(c).EndState().ToolCorrectionType != tcNone)
                continue;
        }
        s->Assign(List.Item(c).EndState());
        ++c;
    }
}
