/*
 * Turns a groove object into machine moves in one of two ways, as the tilted cut of a five-axis
 * saw or as passes on side 0, and reports every other groove as skipped. Visit lets the target
 * accept the handler, and the target's call back then picks the way by tool and side. Both cutting
 * methods work through the state of FMP (current tool, face, depth limit, transformation), so the
 * order of the calls on it matters.
 */
#include "Generator/OvNcGrooveHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <cmath>

namespace
{
constexpr Extended cGrooveDegToRad = Pi / 180;
} // namespace

void TNcGrooveHandler::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

void TNcGrooveHandler::VisitNC_NT(TNC_NT *Instance)
{
    if (!Instance)
        return;
    if (FMP->Is5AxisSaege(Instance->Tool())) {
        FiveAxisSawCut(*Instance);
    } else if (Instance->Side() == 0) {
        ParallelCuts(*Instance);
    } else {
        FMP->ReportSkipped(Instance->ElementId, Instance->SubItemId,
            QCoreApplication::translate("TNcGrooveHandler", "Nut auf Seite %1 nur mit Fünfachs-Säge").arg(Instance->Side()));
    }
}

void TNcGrooveHandler::ParallelCuts(TNC_NT &Groove)
{
    bool doSwap = false;
    Groove.CalcToolOrientation(*FMP, doSwap);
    TVektor a = Groove.P0();
    TVektor b = Groove.P1();
    Extended slope = -Groove.Neigung;
    TCorrection k = Groove.Korrektur;
    Extended q = Pi / 2;
    // With the ends swapped, the correction side, the slope and the cross direction q turn over
    // too, so that they still describe the same groove seen from its other end.
    if (doSwap) {
        std::swap(a, b);
        k = ReversedCorrection(k);
        slope = -slope;
        q = -q;
    }
    const Extended c = Winkel(a, b);
    const Extended s = Groove.Phi + q;
    const TToolRec &tool = FMP->AktToolRec();
    const Extended w = tool.Durchmesser - tool.AbnutzungD;
    // The shift from the groove's line back to the first pass: with Breite 20 and w 8 it is 6 for
    // ck_aus, 12 for ck_rechts and 0 otherwise.
    Extended o = 0;
    switch (k) {
    case ck_aus: o = (Groove.Breite - w) / 2; break;
    case ck_rechts: o = Groove.Breite - w; break;
    default: o = 0; break;
    }
    FMP->SetAktMaxTiefe(Groove.Max.z);
    if (Groove.Durch) {
        FMP->SetAktMaxTiefe(FMP->AktMaxTiefe() + tool.Overlap);
        // The blade travels along its own tilt, so the height is divided by the cosine: 19 + 2 at
        // a slope of 60 degrees gives 42.
        const Extended z = (FMP->AktPanelZ() + tool.Overlap) / std::cos(std::fabs(slope) * cGrooveDegToRad);
        a.z = z;
        b.z = z;
    }
    TToolSet tools = Groove.Tools();
    const int last = Groove.EndKind(true);
    if (w > 0 && Groove.Breite - w > FMP->Context().NcEps()) {
        // Breite exceeds w here, so n is at least 1. Breite 20 and w 8 give n = 2 and a step of 6,
        // hence three passes; the step stays below w, so neighbouring passes overlap.
        const int n = static_cast<int>(std::trunc(Groove.Breite / w));
        const Extended step = (Groove.Breite - w) / n;
        a = AddPolar(a, -o, s);
        b = AddPolar(b, -o, s);
        for (int i = 0; i <= n; ++i) {
            FMP->Schnitt(a, b, c, slope, Groove.Vorschub, Groove.HVorschub, Groove.Tool(), Groove.TCarr(),
                Groove.TCarr0(), k, i < n ? 0 : last, tools);
            // With no direction demanded, the next pass starts at the end where this one stopped,
            // and the correction side turns with the travel.
            if (Groove.TurnNeeded() == 0) {
                std::swap(a, b);
                k = ReversedCorrection(k);
            }
            a = AddPolar(a, step, s);
            b = AddPolar(b, step, s);
        }
    } else {
        FMP->Schnitt(a, b, c, slope, Groove.Vorschub, Groove.HVorschub, Groove.Tool(), Groove.TCarr(),
            Groove.TCarr0(), k, last, tools);
    }
}

void TNcGrooveHandler::FiveAxisSawCut(TNC_NT &Groove)
{
    if (Groove.Side() == 5) {
        FMP->ReportSkipped(Groove.ElementId, Groove.SubItemId,
            QCoreApplication::translate("TNcGrooveHandler", "Sägeschnitt von unten nicht möglich"));
        return;
    }
    FMP->SetAktFace(Groove.Side());
    FMP->GetKorrection(Groove.Tool());
    Groove.AdjustToolOrientation(*FMP);
    const TToolRec &tool = FMP->AktToolRec();
    const Extended neigung = Groove.Neigung;
    const Extended q = tool.AnfahrDistZ + tool.Laenge;
    const Extended s = FMP->GetSafetyDist(0) / std::cos(std::fabs(neigung) * cGrooveDegToRad);
    const TVektor a = Groove.P0();
    const TVektor b = Groove.P1();
    const Extended l = Abstand2D(a, b);
    Extended r = Winkel(a, b) / cGrooveDegToRad;
    Extended t = Groove.Side() == 0 ? 180 : 0;
    Extended rotation = 0;
    Extended e = 1;
    TCorrection cut = ck_links;
    Extended o = 0;
    const Extended d = tool.Durchmesser;
    // The sign of the slope decides on which side the blade stands; e mirrors the Y and Z moves
    // below. On side 0 a slope of 30 gives t = 150, a slope of -30 gives t = -150.
    if (neigung >= 0) {
        t = t - neigung;
        rotation = r + 90;
        e = 1;
        cut = ck_links;
        o = Groove.Korrektur == ck_links ? d : Groove.Korrektur == ck_rechts ? 0 : d / 2;
    } else {
        t = -neigung - t;
        rotation = r - 90;
        e = -1;
        cut = ck_rechts;
        o = Groove.Korrektur == ck_links ? 0 : Groove.Korrektur == ck_rechts ? d : d / 2;
    }
    rotation = NormWinkel360(rotation);
    r = NormWinkel360(r);
    const Extended tilt = NormWinkel180(std::fabs(neigung));
    t = NormWinkel180(t);
    TToolSet tools = Groove.Tools();
    FMP->ChangeTool(tools, Groove.Tool(), Groove.TCarr(), a, 0);
    if (FMP->DoToolRotKak(rotation, tilt))
        FMP->DoKakPos(a.x, a.y);
    // From here on X runs along the cut from its start, Y carries the depth and Z the shift o
    // across it.
    FMP->ChangeTransformation(a.x, a.y, 0, r, t);
    FMP->ClearPos();
    const Extended none = KeinPunktWert;
    FMP->G0(0, (q + s) * e, -e * o, none, none);
    FMP->G0(none, q * e, none, none, none);
    FMP->BeforeKontur();
    // Plunges at the start with Vorschub, then runs the length l with HVorschub; different depths
    // in a.z and b.z give a sloping bottom.
    FMP->G1(cut, 0, -e * a.z, none, none, Groove.Vorschub);
    FMP->G1(cut, l, -e * b.z, none, none, Groove.HVorschub);
    FMP->G0(ck_aus, none, q * e, none, none, none);
    FMP->AfterKontur();
    FMP->ClearTransformation();
    FMP->G0Rel(0, 0, FMP->GetSafetyDist(0));
    FMP->ClearPos();
}
