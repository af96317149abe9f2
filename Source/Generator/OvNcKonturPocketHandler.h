#pragma once
// Clears a closed contour flagged as pocket with contour-parallel rings: the outline is
// offset inwards by the tool radius and then again and again by the step-over until
// nothing is left, islands grow by the same offsets, every ring is cleaned and split
// into simple loops, and the rings are written from the inside out, linked at depth
// when the next one starts close by. With the reference point outside the contour the
// panel around it is cleared instead, from the panel border inwards.
//
// The NC tolerance the clearing works with is set in the generation's own context for
// the run and given back afterwards, also on failure.

#include "Generator/OvNcBaseHandler.h"
#include "Generator/OvNcKonturData.h"

#include <memory>
#include <vector>

class TNcKonturPocketHandler : public TNcBaseHandler, public virtual IVisitNC_KN
{
public:
    using TNcBaseHandler::TNcBaseHandler;
    using TLoops = std::vector<std::unique_ptr<TNC_KN>>;

    void Visit(IInterface *Target) override;
    void VisitNC_KN(TNC_KN *Instance) override;
    // One depth pass. False when the pocket is refused (its clearing width would make
    // more rings than the bound allows): told as an item error, nothing written.
    virtual bool ClearPocket(TNC_KN *Instance);

    // The loops of K's outline offset by C (inwards) with its islands grown by A,
    // cleaned, split into simple loops and ordered for short travel from K's reference
    // point. Public for the tests.
    TLoops RingComputation(const TNC_KN &K, Extended A, Extended C);

    int Iteration() const { return FIteration; }
    Extended ToolDiam() const { return FToolDiam; }
    Extended Versatz() const { return FVersatz; }

private:
    void ClearInside(const TNC_KN &W);
    void ClearOutside(const TNC_KN &W);
    void ClearRings(const TNC_KN &P, bool Inwards, Extended A, Extended C);
    void WriteLoop(const TNC_KN &P);
    void EndIfStarted();
    // Rotates the closed chain to start at the element whose start is nearest P.
    void StartNearest(TNC_KN &K, const TVektor &P) const;
    void Clean(TNC_KN &K) const;

    TNC_KN *FCurInstance = nullptr;
    int FIteration = 0;
    bool FStarted = false;
    Extended FToolDiam = 0;
    Extended FToolRadius = 0;
    Extended FVersatz = 0;
    TVektor FFirstStart;
    TVektor FLastPos = KeinPunkt;
};
