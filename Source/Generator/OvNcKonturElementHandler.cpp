/*
 * Turns chain elements into feed moves on the machine object FMP. Visit passes an element through
 * its Accept to the line or arc method, which takes the end point at the checked depth, picks
 * correction and C angle by the machine's capabilities and finishes with one call to Gerade or
 * Bogen. These methods keep no state between elements, so moves come out in the order of the
 * visits.
 */
#include "Generator/OvNcKonturElementHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <cmath>

void TNcKonturElementHandler::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

TCorrection TNcKonturElementHandler::CorrectionOf(const TK_Element &E) const
{
    if (FMP->Caps().ToolDynRotation)
        return ck_keine;
    // The last element of a chain, when it has no side of its own, switches the correction off,
    // unless the machine leaves it on.
    if (E.Korrektur == ck_keine && E.Next() == nullptr && !FMP->Caps().LeaveCorrection)
        return ck_aus;
    return E.Korrektur;
}

TVektor TNcKonturElementHandler::AtDepth(const TK_Element &E, const TVektor &P, Extended Z) const
{
    const TVektor p = E.Side() == 0 ? FMP->ProjToSide(0, P) : P;
    return VersetzeSeite(E.Side(), p, Z);
}

Extended TNcKonturElementHandler::SideC(int Side) const
{
    switch (Side) {
    case 1: return 0;
    case 2: return Pi / 2;
    case 3: return Pi;
    case 4: return 3 * Pi / 2;
    default: return KeinPunktWert;
    }
}

void TNcKonturElementHandler::VisitK_Gerade(TK_Gerade *Instance)
{
    if (!Instance)
        return;
    const TVektor e = AtDepth(*Instance, Instance->P1(), FMP->GetCheckMaxTiefe(Instance->Tiefe1()));
    Extended c = KeinPunktWert;
    if (FMP->Caps().ToolDynRotation) {
        const int side = Instance->Side();
        if (side == 0 || side == 5) {
            // A line no longer than NcEps seen from above gives no usable direction, so c stays
            // unset.
            if (FMP->Caps().UseCAxis && Abstand2D(Instance->P0(), Instance->P1()) > FMP->Context().NcEps())
                c = Instance->GetTangente(Instance->P0());
        } else {
            c = SideC(side);
        }
        FMP->Rotate(c);
    }
    FMP->Gerade(e.x, e.y, e.z, c, CorrectionOf(*Instance), Instance->Vorschub());
}

void TNcKonturElementHandler::VisitK_Bogen(TK_Bogen *Instance)
{
    if (!Instance)
        return;
    const Extended z = FMP->GetCheckMaxTiefe(Instance->Tiefe1());
    const TVektor e = AtDepth(*Instance, Instance->P1(), z);
    const TVektor m = AtDepth(*Instance, Instance->PM(), z);
    // The full turns of the whole sweep: those kept beside a sweep of at most one turn,
    // and the sweep's own when it is a full circle.
    const int turns = Instance->Turns() + static_cast<int>(std::trunc(std::fabs(Instance->Phi()) / (2 * Pi)));
    Extended c = KeinPunktWert;
    if (FMP->Caps().ToolDynRotation) {
        const int side = Instance->Side();
        if (side == 0 || side == 5) {
            if (FMP->Caps().UseCAxis) {
                // The tool takes the start tangent before the move; c carries the end tangent.
                FMP->Rotate(Instance->GetTangente(Instance->P0()));
                c = Instance->GetTangente(Instance->P1());
            }
        } else {
            c = SideC(side);
        }
    }
    // A negative sweep sets the sense flag. A sweep of 5π, kept as π plus two turns, is written
    // with turns = 2; a plain full circle gives 1.
    FMP->Bogen(e.x, e.y, e.z, c, m.x, m.y, m.z, Instance->Phi() < 0, turns, CorrectionOf(*Instance),
        Instance->Vorschub(), Instance->Side());
}
