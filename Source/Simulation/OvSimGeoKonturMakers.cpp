/*
 * Turns simulation elements into contour elements, with one visitor for the programmed path and
 * one for the travelled path. The first copies moves as black lines and polylines. The second
 * repeats a move for each tool shape in its list, shifts it by the tool's offset, keeps the part
 * below Z = 0 and draws that in yellow. Tool class and direction then decide about the width, and
 * lines of class 0 become drill marks, a circle or a box.
 */
#include "Simulation/OvSimGeoKonturMakers.h"

#include "Common/EkColors.h"
#include "Geometry/EkPlaneGeometry.h"

#include <cmath>
#include <numbers>

bool SimClipBelowZ0(TVektor &A, TVektor &B)
{
    // A height of -0.0004 becomes 0, so a move skimming the panel zero does not count as below it.
    if (std::fabs(A.z) < 5e-4)
        A.z = 0;
    if (std::fabs(B.z) < 5e-4)
        B.z = 0;
    if (A.z >= 0 && B.z >= 0)
        return false;
    if (A.z < 0 && B.z < 0)
        return true;
    // One end at or above 0: moved along the segment to Z = 0.
    TVektor &up = A.z >= 0 ? A : B;
    const TVektor &down = A.z >= 0 ? B : A;
    // From A.z = 2 to B.z = -8 the part is 2 / 10 = 0.2, so A moves a fifth of the way to B. Z is
    // then set to 0 outright to drop rounding.
    const Extended part = up.z / std::fabs(down.z - up.z);
    up = up + (down - up) * part;
    up.z = 0;
    return true;
}

bool SimToolLeavesFootprint(int ToolClass, const TVektor &Dir)
{
    // Classes below 2 need a vertical direction, class 2 only some Z component, higher classes
    // nothing.
    if (ToolClass < 2)
        return std::fabs(Dir.x) < 1e-12 && std::fabs(Dir.y) < 1e-12;
    if (ToolClass == 2)
        return Dir.z != 0;
    return true;
}

TVektorDynArray SimArcPoints(const TSimArc &Arc)
{
    // An Angle of -450 gives 1 full turn and swapped ends; the rest of the sweep follows from the
    // end points.
    const int turns = int(std::fabs(Arc.Angle) / 360);
    const bool reverse = Arc.Angle < 0;
    TVektorDynArray points;
    BogenPunkte3D(Arc.BaseX, Arc.BaseY, Arc.Center, reverse ? Arc.PosEnd : Arc.PosStart,
                  reverse ? Arc.PosStart : Arc.PosEnd, turns, 0, points);
    return points;
}

void TSimGeoKonturMaker::VisitLine(TSimLine *Line)
{
    if (Line->Fast)
        return;
    FKontur.AddElement(std::make_unique<TGerade>(Line->PosStart, Line->PosEnd, clBlack));
}

void TSimGeoKonturMaker::VisitArc(TSimArc *Arc)
{
    EK_ASSERT_MSG(!Arc->Fast, QStringLiteral("TSimGeoKonturMaker.VisitArc: rapid arc"));
    const TVektorDynArray points = SimArcPoints(*Arc);
    if (!points.empty())
        FKontur.AddElement(std::make_unique<TPolyline>(std::span<const TVektor>(points), clBlack));
}

void TSimGeoInterpolationKonturMaker::VisitLine(TSimLine *Line)
{
    if (Line->Fast)
        return;
    for (int i = 0; i < Line->ToolList.Count(); ++i) {
        auto *tool = Supports<ISimToolShape>(Line->ToolList.Get(i));
        if (tool == nullptr)
            continue;
        TVektor a = Line->PosStart + tool->GetToolOffset();
        TVektor b = Line->PosEnd + tool->GetToolOffset();
        if (!SimClipBelowZ0(a, b))
            continue;
        const bool footprint = SimToolLeavesFootprint(tool->GetToolClass(), tool->GetToolDir());
        if (tool->GetToolClass() != 0) {
            auto line = std::make_unique<TGerade>(a, b, clYellow);
            if (footprint)
                line->SetWidth(tool->GetToolWidth());
            FKontur.AddElement(std::move(line));
            continue;
        }
        // A drill: its footprint where it enters the panel.
        const TVektor centre = TVektor::Create(a.x, a.y, 0);
        if (footprint) {
            FKontur.AddElement(std::make_unique<TFilledCircle>(centre, tool->GetToolWidth() / 2, clYellow, clYellow,
                                                               psSolid, bsSolid));
        } else {
            // A drill from the side: the hole it bores, from where the move starts to
            // how deep it goes (not the drill's whole length, which reaches far beyond
            // a dowel hole); a move across its axis bores nothing more.
            const TVektor dir = tool->GetToolDir();
            const Extended along = std::hypot(dir.x, dir.y);
            // The clipped move projected onto the drill's horizontal direction; negative when it
            // runs against that direction.
            const Extended length = along > 0 ? ((b.x - a.x) * dir.x + (b.y - a.y) * dir.y) / along : 0;
            if (std::fabs(length) <= 1e-9)
                continue;
            // With direction (1, 0), a.x = 100 and b.x = 70 the length is -30 and the angle pi.
            // The box is laid from 100 to 130 and turned about the start, so it ends up over 70 to
            // 100.
            const Extended angle = std::atan2(dir.y, dir.x) + (length < 0 ? std::numbers::pi_v<Extended> : 0);
            const Extended width = std::fabs(length);
            auto box = std::make_unique<TRectangle>(centre + TVektor::Create(width / 2, 0, 0), width,
                                                    tool->GetToolWidth(), clYellow);
            box->SetBrushStyle(bsSolid);
            box->SetFillColor(clYellow);
            box->Rotate(centre, angle);
            FKontur.AddElement(std::move(box));
        }
    }
}

void TSimGeoInterpolationKonturMaker::VisitArc(TSimArc *Arc)
{
    const TVektorDynArray points = SimArcPoints(*Arc);
    for (int i = 0; i < Arc->ToolList.Count(); ++i) {
        auto *tool = Supports<ISimToolShape>(Arc->ToolList.Get(i));
        if (tool == nullptr)
            continue;
        const bool footprint = SimToolLeavesFootprint(tool->GetToolClass(), tool->GetToolDir());
        const TVektor offset = tool->GetToolOffset();
        TVektorDynArray run;
        const auto flush = [&] {
            if (run.size() >= 2) {
                auto line = std::make_unique<TPolyline>(std::span<const TVektor>(run), clYellow);
                if (footprint)
                    line->SetWidth(tool->GetToolWidth());
                FKontur.AddElement(std::move(line));
            }
            run.clear();
        };
        for (size_t p = 1; p < points.size(); ++p) {
            TVektor a = points[p - 1] + offset;
            TVektor b = points[p] + offset;
            if (!SimClipBelowZ0(a, b)) {
                flush();
                continue;
            }
            // The last point differs from the new start when the arc rose above Z = 0 in between;
            // a new run then begins, so no chord is drawn across the gap.
            if (run.empty() || !(run.back() == a)) {
                flush();
                run.push_back(a);
            }
            run.push_back(b);
        }
        // The loop flushes only at breaks, so the last run is still open here.
        flush();
    }
}
