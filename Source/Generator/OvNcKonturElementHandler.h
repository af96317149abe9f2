#pragma once
// Writes one contour element as a feed move: its end point at the current pass depth,
// the correction side, the C angle when the tool turns with the path, and for an arc
// its centre, sense and full turns. Lines and arcs are written in the one frame the
// post-processor sets up for the contour's working plane.

#include "Generator/OvNcBaseHandler.h"
#include "Generator/OvNcKonturElements.h"

class TNcKonturElementHandler : public TNcBaseHandler, public virtual IVisitK_Gerade, public virtual IVisitK_Bogen
{
public:
    using TNcBaseHandler::TNcBaseHandler;

    void Visit(IInterface *Target) override;
    void VisitK_Gerade(TK_Gerade *Instance) override;
    void VisitK_Bogen(TK_Bogen *Instance) override;

private:
    TCorrection CorrectionOf(const TK_Element &E) const;
    // The point projected for the top side and moved to depth Z along the side's axis.
    TVektor AtDepth(const TK_Element &E, const TVektor &P, Extended Z) const;
    // C for the sides 1 to 4, unset otherwise.
    Extended SideC(int Side) const;
};
