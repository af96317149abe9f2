// Contours through the registered post-processor (code 16) with the sample options,
// followed through the control's radius correction (NcCorrectedPath) and measured
// against the contour: at cutting depth the tool never comes closer to the finished
// wall than its radius, never stands on the material side, reaches the offset point of
// the start, and never moves in rapid below the panel top.

#include "Generator/OvNcErrors.h"
#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcKonturElements.h"
#include "NcCorrectedPath.h"
#include "SampleRouterPost.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <QRegularExpression>

namespace
{
constexpr double cR = 5; // tool radius (diameter 10)
constexpr double cDepth = 5; // cutting depth
constexpr double cTol = 0.01; // allowed deviation

// A contour element in the XY plane: a line A to B or an arc about M from A by Sweep.
struct TWall {
    bool Arc = false;
    double AX = 0, AY = 0, BX = 0, BY = 0, MX = 0, MY = 0, Sweep = 0;
};

TWall Line(double AX, double AY, double BX, double BY)
{
    return { false, AX, AY, BX, BY, 0, 0, 0 };
}

TWall ArcFrom(double MX, double MY, double R, double A0Deg, double SweepDeg)
{
    const double a0 = A0Deg * std::numbers::pi / 180,
                 a1 = (A0Deg + SweepDeg) * std::numbers::pi / 180;
    return { true, MX + R * std::cos(a0), MY + R * std::sin(a0), MX + R * std::cos(a1),
        MY + R * std::sin(a1), MX, MY, SweepDeg * std::numbers::pi / 180 };
}

// The rectangle 100 × 60 at (100, 60), counter-clockwise, started at its corner or in
// the middle of its lower side; the same with corners of radius 15 started in the middle
// of the lower right arc.
std::vector<TWall> Shape(int Start)
{
    switch (Start) {
    case 0:
        return { Line(100, 60, 200, 60), Line(200, 60, 200, 120), Line(200, 120, 100, 120),
            Line(100, 120, 100, 60) };
    case 1:
        return { Line(150, 60, 200, 60), Line(200, 60, 200, 120), Line(200, 120, 100, 120),
            Line(100, 120, 100, 60), Line(100, 60, 150, 60) };
    default:
        return { ArcFrom(185, 75, 15, -45, 45), Line(200, 75, 200, 105),
            ArcFrom(185, 105, 15, 0, 90), Line(185, 120, 115, 120), ArcFrom(115, 105, 15, 90, 90),
            Line(100, 105, 100, 75), ArcFrom(115, 75, 15, 180, 90), Line(115, 60, 185, 60),
            ArcFrom(185, 75, 15, -90, 45) };
    }
}

double WallDistance(const TWall &W, double X, double Y)
{
    if (!W.Arc) {
        const double dx = W.BX - W.AX, dy = W.BY - W.AY;
        const double t
            = std::clamp(((X - W.AX) * dx + (Y - W.AY) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(X - W.AX - t * dx, Y - W.AY - t * dy);
    }
    const double r = std::hypot(W.AX - W.MX, W.AY - W.MY);
    const double a0 = std::atan2(W.AY - W.MY, W.AX - W.MX);
    double a = std::atan2(Y - W.MY, X - W.MX) - a0;
    if (W.Sweep < 0)
        a = -a;
    a = std::fmod(a + 4 * std::numbers::pi, 2 * std::numbers::pi);
    if (a <= std::fabs(W.Sweep))
        return std::fabs(std::hypot(X - W.MX, Y - W.MY) - r);
    return std::min(std::hypot(X - W.AX, Y - W.AY), std::hypot(X - W.BX, Y - W.BY));
}

using TPolygon = std::vector<std::pair<double, double>>;

// One closed polygon per closed path of the walls (a path ends where the next wall does
// not start at its end).
std::vector<TPolygon> Outlines(const std::vector<TWall> &Walls)
{
    std::vector<TPolygon> polys(1);
    for (size_t k = 0; k < Walls.size(); ++k) {
        const TWall &w = Walls[k];
        if (k > 0 && std::hypot(w.AX - Walls[k - 1].BX, w.AY - Walls[k - 1].BY) > 1e-9)
            polys.emplace_back();
        TPolygon &poly = polys.back();
        if (!w.Arc) {
            poly.emplace_back(w.AX, w.AY);
            continue;
        }
        const double r = std::hypot(w.AX - w.MX, w.AY - w.MY),
                     a0 = std::atan2(w.AY - w.MY, w.AX - w.MX);
        for (int i = 0; i < 32; ++i)
            poly.emplace_back(w.MX + r * std::cos(a0 + w.Sweep * i / 32),
                w.MY + r * std::sin(a0 + w.Sweep * i / 32));
    }
    return polys;
}

// Inside an odd number of the closed outlines (by their tessellated polygons' crossings):
// inside a frame's outer path but not in the part standing inside it.
bool InsideOutline(const std::vector<TPolygon> &Polys, double X, double Y)
{
    bool in = false;
    for (const TPolygon &poly : Polys)
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
            if ((poly[i].second > Y) != (poly[j].second > Y)
                && X < (poly[j].first - poly[i].first) * (Y - poly[i].second)
                            / (poly[j].second - poly[i].second)
                        + poly[i].first)
                in = !in;
    return in;
}

// Calls At(x, y, z) for the points of the tool centre's path below the panel top, every
// 0.05 mm along each piece.
template <class F> void ForEachCutPoint(const TNcCorrectedPath &Path, F At)
{
    for (const TNcPathPiece &p : Path.Pieces) {
        const double len = std::hypot(p.B.X - p.A.X, p.B.Y - p.A.Y);
        const int n = std::max(1, static_cast<int>(std::ceil(len / 0.05)));
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            const double z = p.A.Z + t * (p.B.Z - p.A.Z);
            if (z < -1e-3)
                At(p.A.X + t * (p.B.X - p.A.X), p.A.Y + t * (p.B.Y - p.A.Y), z);
        }
    }
}

// The shortest distance of (X, Y) to a wall.
double WallsDistance(const std::vector<TWall> &Walls, double X, double Y)
{
    double d = 1e9;
    for (const TWall &w : Walls)
        d = std::min(d, WallDistance(w, X, Y));
    return d;
}

struct TCheck {
    double ClosestWall = 1e9;
    double StartMiss = 1e9;
    QStringList Faults;
};

// Measures the tool centre's path against the walls. Inner: the material lies outside
// the outline (the tool works inside it); with several paths, outside an odd number of
// them.
TCheck Measure(const TNcCorrectedPath &Path, const std::vector<TWall> &Walls, bool Inner,
    double OffX, double OffY)
{
    TCheck c;
    c.Faults = Path.Faults;
    const std::vector<TPolygon> outline = Outlines(Walls);
    for (const TNcPathPiece &p : Path.Pieces)
        if (p.Rapid && std::hypot(p.B.X - p.A.X, p.B.Y - p.A.Y) > 1e-6 && std::min(p.A.Z, p.B.Z) < -1e-3)
            c.Faults << QStringLiteral("rapid move below the panel top from %1,%2,%3 to %4,%5,%6")
                            .arg(p.A.X)
                            .arg(p.A.Y)
                            .arg(p.A.Z)
                            .arg(p.B.X)
                            .arg(p.B.Y)
                            .arg(p.B.Z);
    ForEachCutPoint(Path, [&](double x, double y, double z) {
        double d = WallsDistance(Walls, x, y);
        if (InsideOutline(outline, x, y) != Inner)
            d = -d;
        c.ClosestWall = std::min(c.ClosestWall, d);
        if (z <= -cDepth + 1e-3)
            c.StartMiss = std::min(c.StartMiss, std::hypot(x - OffX, y - OffY));
    });
    return c;
}

// The contour as the generation hands it to the machine.
std::unique_ptr<TNC_KN> Kontur(
    const std::vector<TWall> &Walls, TCorrection Side, int Kind, bool Flying, double Distance = 0)
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ Walls.front().AX, Walls.front().AY, 0 }, cDepth, 100, 0, 0);
    k->ZOverride = 1;
    k->Korrektur = Side;
    k->Anfahren = Flying ? -Kind : Kind;
    k->Abfahren = Flying ? -Kind : Kind;
    k->AnfDist = Distance;
    k->AbfDist = Distance;
    k->SetWPDataId(0);
    k->ElementId = 3;
    for (const TWall &w : Walls) {
        std::unique_ptr<TK_Element> e;
        if (w.Arc) {
            auto a = std::make_unique<TK_Bogen>();
            a->Init(0, { w.MX, w.MY, 0 }, { w.AX, w.AY, 0 }, cDepth, cDepth, w.Sweep, 100, 0);
            e = std::move(a);
        } else {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, { w.AX, w.AY, 0 }, { w.BX, w.BY, 0 }, cDepth, cDepth, 100, 0);
            e = std::move(l);
        }
        e->SetWPDataId(0);
        k->AddElement(std::move(e));
    }
    return k;
}

// The program of one contour on the sample machine with a 10 mm cutter (or one of the
// given diameter); Skipped receives the reasons of the paths left out.
QStringList KonturProgram(std::unique_ptr<TNC_KN> K, bool Smooth, bool Direct, double Diameter = 2 * cR,
    QStringList *Skipped = nullptr)
{
    TSampleRouterPost post(Diameter);
    EXPECT_TRUE(post.Copied);
    TPpValmor &mp = post.Pp;
    mp.Options().SmoothKonturHandler = Smooth;
    mp.Caps().DirectCorrect = Direct;
    TRefList objects;
    objects.Append(std::move(K));
    // Every contour the item's paths become (the generation's pass over the list).
    for (TRefNode *n = objects.Head(); n; n = n->Next()) {
        auto *k = static_cast<TNC_KN *>(n);
        k->GetTopology(nullptr);
        k->InsertToolPos(std::make_unique<TToolPos>(2, 1, 0, 0, k, k->P0(), k->P1()));
        k->SetAktToolPos(k->FirstTool());
    }
    mp.OpenNC();
    mp.Header(QStringLiteral("Kontur"));
    for (TRefNode *n : objects)
        mp.Visit(n);
    mp.CloseNC();
    if (Skipped)
        for (const TNcSkippedObject &o : mp.SkippedObjects())
            Skipped->append(QStringLiteral("%1: %2").arg(o.ItemId).arg(o.Reason));
    return mp.Text();
}
} // namespace

// Every approach and departure kind of both families, flying or not, on an outer and an
// inner contour started at a corner, in the middle of a side and on an arc, with the
// correction switched on by the start or by the first move.
TEST(NcKonturClearance, ToolStaysOutOfTheWallsAndReachesTheStart)
{
    static const char *const starts[] = { "corner", "side", "arc" };
    for (int smooth = 0; smooth < 2; ++smooth)
        for (int kind = 0; kind <= 4; ++kind)
            for (int flying = 0; flying < 2; ++flying)
                for (int inner = 0; inner < 2; ++inner)
                    for (int start = 0; start < 3; ++start)
                        for (int direct = 0; direct < 2; ++direct) {
                            const QString name
                                = QStringLiteral("%1 kind %2%3 %4 contour started at %5, %6")
                                      .arg(smooth ? "smooth" : "standard")
                                      .arg(kind)
                                      .arg(flying ? " flying" : "")
                                      .arg(inner ? "inner" : "outer")
                                      .arg(starts[start])
                                      .arg(direct ? "direct correction"
                                                  : "correction on the first move");
                            SCOPED_TRACE(name.toStdString());
                            const std::vector<TWall> walls = Shape(start);
                            const QStringList program = KonturProgram(
                                Kontur(walls, inner ? ck_links : ck_rechts, kind, flying),
                                smooth != 0, direct != 0);
                            // The offset point of the start: the tool radius off the wall,
                            // on the tool's side (inner: left of the counter-clockwise
                            // outline; outer: right). The corner start is moved off the
                            // corner where the corner turns towards the tool.
                            const std::vector<TWall> &w = walls;
                            double sx = w.front().AX, sy = w.front().AY, tx = 0, ty = 0;
                            if (w.front().Arc) {
                                const double ax = sx - w.front().MX, ay = sy - w.front().MY;
                                const double l = std::hypot(ax, ay);
                                tx = -ay / l;
                                ty = ax / l;
                            } else {
                                const double l = std::hypot(w.front().BX - sx, w.front().BY - sy);
                                tx = (w.front().BX - sx) / l;
                                ty = (w.front().BY - sy) / l;
                            }
                            if (inner && start == 0) {
                                // Moved to the middle of the longest line.
                                sx = 150;
                                sy = 60;
                                tx = 1;
                                ty = 0;
                            }
                            const double side = inner ? 1 : -1;
                            const double offX = sx - side * cR * ty, offY = sy + side * cR * tx;
                            const TCheck c = Measure(
                                NcCorrectedPath(program, cR), walls, inner != 0, offX, offY);
                            EXPECT_TRUE(c.Faults.isEmpty())
                                << c.Faults.join(QStringLiteral("; ")).toStdString();
                            EXPECT_GE(c.ClosestWall, cR - cTol);
                            EXPECT_LE(c.StartMiss, cTol);
                            if (HasFailure()) {
                                ADD_FAILURE() << program.join(QLatin1Char('\n')).toStdString();
                                return;
                            }
                        }
}

// Engravings: open and closed paths without correction side, where the tool's centre
// runs on the drawn line itself. Whatever approach and departure kind the item asks for
// (both families, flying or not, with the correction switched on by the start or not,
// with and without a distance), every point the tool passes below the surface lies on
// the drawn line, and the line is cut from its start to its end.
TEST(NcKonturClearance, EngravingsCutNothingBeyondTheDrawnLine)
{
    const struct {
        const char *Name;
        std::vector<TWall> Walls;
    } paths[] = {
        { "open line, arc and line", { Line(100, 60, 200, 60), ArcFrom(200, 80, 20, -90, 90), Line(220, 80, 220, 140) } },
        { "open path started on an arc", { ArcFrom(150, 100, 30, 180, -90), Line(150, 130, 220, 130) } },
        { "closed rectangle", Shape(0) },
    };
    for (const auto &path : paths)
        for (int smooth = 0; smooth < 2; ++smooth)
            for (int kind = 0; kind <= 4; ++kind)
                for (int flying = 0; flying < 2; ++flying)
                    for (int direct = 0; direct < 2; ++direct)
                        for (const double distance : { 0.0, 20.0 }) {
                            const QString name = QStringLiteral("%1, %2 kind %3%4, %5, distance %6")
                                                     .arg(QLatin1String(path.Name))
                                                     .arg(smooth ? "smooth" : "standard")
                                                     .arg(kind)
                                                     .arg(flying ? " flying" : "")
                                                     .arg(direct ? "direct correction" : "correction on the first move")
                                                     .arg(distance);
                            SCOPED_TRACE(name.toStdString());
                            const std::vector<TWall> &walls = path.Walls;
                            const QStringList program = KonturProgram(
                                Kontur(walls, ck_keine, kind, flying != 0, distance), smooth != 0, direct != 0);
                            const TNcCorrectedPath cut = NcCorrectedPath(program, cR);
                            EXPECT_TRUE(cut.Faults.isEmpty()) << cut.Faults.join(QStringLiteral("; ")).toStdString();
                            double beyond = 0;
                            double startMiss = 1e9;
                            double endMiss = 1e9;
                            ForEachCutPoint(cut, [&](double x, double y, double z) {
                                beyond = std::max(beyond, WallsDistance(walls, x, y));
                                if (z <= -cDepth + 1e-3) {
                                    startMiss = std::min(startMiss, std::hypot(x - walls.front().AX, y - walls.front().AY));
                                    endMiss = std::min(endMiss, std::hypot(x - walls.back().BX, y - walls.back().BY));
                                }
                            });
                            EXPECT_LE(beyond, cTol);
                            EXPECT_LE(startMiss, cTol);
                            EXPECT_LE(endMiss, cTol);
                            if (HasFailure()) {
                                ADD_FAILURE() << program.join(QLatin1Char('\n')).toStdString();
                                return;
                            }
                        }
}

// Arcs of one or more full turns as the control counts TURN (the circles beyond the
// programmed arc; an arc back at its start is one full circle): a full circle of radius
// 30 milled outside is cut once round, a quarter with a full turn more one and a quarter
// times. Measured on the tool centre's path at cutting depth (radius 35).
TEST(NcKonturClearance, FullCirclesRunTheirTurnsOnly)
{
    const struct {
        double SweepDeg;
        const char *Turn; // the TURN word of the arc's block, "" for none
        double Rounds;
    } cases[] = {
        { 360, "", 1 },
        { 450, " TURN=1", 1.25 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.SweepDeg);
        const std::vector<TWall> walls { ArcFrom(150, 100, 30, -90, c.SweepDeg) };
        const QStringList program = KonturProgram(Kontur(walls, ck_rechts, 0, false), false, true);
        const QStringList arcs = program.filter(QRegularExpression(QStringLiteral(" G[23] ")));
        ASSERT_EQ(arcs.size(), 1) << program.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(arcs[0].contains(QLatin1String("TURN=")), *c.Turn != 0) << arcs[0].toStdString();
        if (*c.Turn) {
            EXPECT_TRUE(arcs[0].contains(QLatin1String(c.Turn))) << arcs[0].toStdString();
        }
        const TNcCorrectedPath path = NcCorrectedPath(program, cR);
        EXPECT_TRUE(path.Faults.isEmpty()) << path.Faults.join(QStringLiteral("; ")).toStdString();
        double length = 0;
        for (const TNcPathPiece &p : path.Pieces)
            if (p.A.Z <= -cDepth + 1e-3 && p.B.Z <= -cDepth + 1e-3)
                length += std::hypot(p.B.X - p.A.X, p.B.Y - p.A.Y);
        EXPECT_NEAR(length, c.Rounds * 2 * std::numbers::pi * 35, 0.5) << program.join(QLatin1Char('\n')).toStdString();
    }
}

// The model itself: a perpendicular lead-in that is corrected stops short of the
// contour, and a G40 at depth moves the tool into the wall.
TEST(NcKonturClearance, ModelSeesShortLeadInsAndDeselectionAtDepth)
{
    const std::vector<TWall> walls = Shape(0);
    const struct {
        const char *Name;
        QStringList Program;
        bool Short;
        bool Gouge;
    } cases[] = {
        { "corrected perpendicular lead-in",
            { "G0 X100.01 Y55.01", "G0 Z0", "G0 G42 X100 Y55", "G1 Z-5", "G1 Y60", "G1 X200",
                "G1 Y120", "G1 X100", "G1 Y60", "G0 Z0", "G0 G40" },
            true, false },
        { "deselection at depth",
            { "G0 X100 Y55", "G0 Z0", "G1 G42 Y60", "G1 Z-5", "G1 X200", "G1 Y120", "G1 X100",
                "G1 Y60", "G0 G40" },
            false, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TCheck m = Measure(NcCorrectedPath(c.Program, cR), walls, false, 100, 55);
        EXPECT_EQ(m.StartMiss > cTol, c.Short) << m.StartMiss;
        EXPECT_EQ(m.ClosestWall < cR - cTol || !m.Faults.isEmpty(), c.Gouge) << m.ClosestWall;
    }
}

// Three separate closed paths in one contour item: every one is milled.
TEST(NcKonturClearance, EveryPathOfAContourItemIsMilled)
{
    std::vector<TWall> walls;
    for (const double x : { 20.0, 80.0, 140.0 })
        for (const TWall &w : { Line(x, 20, x + 30, 20), Line(x + 30, 20, x + 30, 50),
                 Line(x + 30, 50, x, 50), Line(x, 50, x, 20) })
            walls.push_back(w);
    const QStringList program = KonturProgram(Kontur(walls, ck_rechts, 1, false), false, true);
    const QString text = program.join(QLatin1Char('\n'));
    for (const char *corner : { "X50", "X110", "X170" })
        EXPECT_TRUE(text.contains(QLatin1String(corner))) << corner << "\n" << text.toStdString();
    EXPECT_EQ(program.filter(QStringLiteral("OV_BEFOREKONTUR")).size(), 3) << text.toStdString();
}

// A frame milled on the inside of its outer path around a part that stands inside it,
// both paths in one contour item (not a pocket: each path becomes a contour of its own).
// The gap between the walls is 12 mm for a 10 mm cutter; the long approach and departure
// of either path would run through the other path's wall. They are shortened or replaced,
// never a gouge.
TEST(NcKonturClearance, ApproachesKeepOutOfTheOtherPathsOfTheItem)
{
    // Outer path counter-clockwise from the middle of its lower side (tool on the left:
    // inside); the part inside clockwise from the middle of its lower side (tool on the
    // left: outside it).
    std::vector<TWall> walls = Shape(1);
    for (const TWall &w : { Line(150, 72, 130, 72), Line(130, 72, 130, 100),
             Line(130, 100, 170, 100), Line(170, 100, 170, 72), Line(170, 72, 150, 72) })
        walls.push_back(w);
    for (int smooth = 0; smooth < 2; ++smooth)
        for (int kind = 0; kind <= 4; ++kind)
            for (int flying = 0; flying < 2; ++flying)
                for (int direct = 0; direct < 2; ++direct) {
                    const QString name
                        = QStringLiteral("%1 kind %2%3, %4")
                              .arg(smooth ? "smooth" : "standard")
                              .arg(kind)
                              .arg(flying ? " flying" : "")
                              .arg(direct ? "direct correction" : "correction on the first move");
                    SCOPED_TRACE(name.toStdString());
                    const QStringList program = KonturProgram(
                        Kontur(walls, ck_links, kind, flying, 20), smooth != 0, direct != 0);
                    EXPECT_EQ(program.filter(QStringLiteral("OV_BEFOREKONTUR")).size(), 2);
                    const TNcCorrectedPath path = NcCorrectedPath(program, cR);
                    // Both offset points of the starts are reached.
                    const TCheck outer = Measure(path, walls, true, 150, 65);
                    const TCheck inner = Measure(path, walls, true, 150, 67);
                    EXPECT_TRUE(outer.Faults.isEmpty())
                        << outer.Faults.join(QStringLiteral("; ")).toStdString();
                    EXPECT_GE(outer.ClosestWall, cR - cTol);
                    EXPECT_LE(outer.StartMiss, cTol);
                    EXPECT_LE(inner.StartMiss, cTol);
                    if (HasFailure()) {
                        ADD_FAILURE() << program.join(QLatin1Char('\n')).toStdString();
                        return;
                    }
                }
}

// The part inside the frame 7 mm from its lower wall: a 10 mm cutter cannot stand at the
// frame's start without cutting the part, whatever the approach, nor at the part's start
// without cutting the frame. Both paths are left out and listed with their item and cause;
// the rest of the program is written.
TEST(NcKonturClearance, NoApproachBesideAnotherPathTooCloseIsAnError)
{
    std::vector<TWall> walls = Shape(1);
    for (const TWall &w : { Line(150, 67, 130, 67), Line(130, 67, 130, 100),
             Line(130, 100, 170, 100), Line(170, 100, 170, 67), Line(170, 67, 150, 67) })
        walls.push_back(w);
    const QString refusal = QStringLiteral("3: Kein Anfahren an die Kontur ohne Verletzung der Wand möglich");
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        QStringList skipped;
        const QStringList program
            = KonturProgram(Kontur(walls, ck_links, kind, false, 20), false, true, 2 * cR, &skipped);
        EXPECT_EQ(skipped, (QStringList { refusal, refusal }));
        EXPECT_TRUE(program.filter(QRegularExpression(QStringLiteral("^N\\d+ G[0-3]"))).isEmpty())
            << program.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(program.last().endsWith(QLatin1String("M30"))) << program.join(QLatin1Char('\n')).toStdString();
    }
}

// Holes milled inside with a 20 mm router that the control cannot cut: refused with the
// cause, nothing of them written; the same hole with sharp corners, or corners of the
// tool's radius, is milled without touching its walls.
TEST(NcKonturClearance, HolesTheToolCannotCutAreRefusedWithTheirCause)
{
    // A square hole of side L at (100, 60), counter-clockwise, corners of radius R (0:
    // sharp), started in the middle of its lower side.
    const auto hole = [](double L, double R) {
        const double x0 = 100, y0 = 60, x1 = x0 + L, y1 = y0 + L, xm = x0 + L / 2;
        if (R == 0)
            return std::vector<TWall> { Line(xm, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1),
                Line(x0, y1, x0, y0), Line(x0, y0, xm, y0) };
        return std::vector<TWall> { Line(xm, y0, x1 - R, y0), ArcFrom(x1 - R, y0 + R, R, -90, 90),
            Line(x1, y0 + R, x1, y1 - R), ArcFrom(x1 - R, y1 - R, R, 0, 90), Line(x1 - R, y1, x0 + R, y1),
            ArcFrom(x0 + R, y1 - R, R, 90, 90), Line(x0, y1 - R, x0, y0 + R), ArcFrom(x0 + R, y0 + R, R, 180, 90),
            Line(x0 + R, y0, xm, y0) };
    };
    const struct {
        const char *Name;
        std::vector<TWall> Walls;
        const char *Refusal; // nullptr: milled
    } cases[] = {
        { "15 x 15", hole(15, 0), "Werkzeug größer als die Kontur" },
        { "15 x 15 with corners of radius 5", hole(15, 5), "Werkzeug größer als die Kontur" },
        { "40 x 40 with corners of radius 5", hole(40, 5), "Eckenradius kleiner als der Werkzeugradius" },
        { "40 x 40 with sharp corners", hole(40, 0), nullptr },
        { "40 x 40 with corners of radius 12", hole(40, 12), nullptr },
    };
    for (const auto &c : cases)
        for (int smooth = 0; smooth < 2; ++smooth)
            for (int kind = 0; kind <= 4; ++kind) {
                SCOPED_TRACE(QStringLiteral("%1, %2 kind %3")
                                 .arg(QLatin1String(c.Name))
                                 .arg(smooth ? "smooth" : "standard")
                                 .arg(kind)
                                 .toStdString());
                QStringList skipped;
                const QStringList program
                    = KonturProgram(Kontur(c.Walls, ck_links, kind, false), smooth != 0, true, 20, &skipped);
                const QString text = program.join(QLatin1Char('\n'));
                if (c.Refusal) {
                    EXPECT_EQ(skipped, QStringList { QStringLiteral("3: ") + QString::fromUtf8(c.Refusal) });
                    EXPECT_TRUE(program.filter(QStringLiteral("OV_BEFOREKONTUR")).isEmpty()) << text.toStdString();
                    EXPECT_TRUE(program.filter(QRegularExpression(QStringLiteral("^N\\d+ G[0-3]"))).isEmpty())
                        << text.toStdString();
                    continue;
                }
                EXPECT_TRUE(skipped.isEmpty()) << skipped.join(QLatin1Char('\n')).toStdString();
                const TCheck m = Measure(NcCorrectedPath(program, 10), c.Walls, true, 120, 70);
                EXPECT_TRUE(m.Faults.isEmpty()) << m.Faults.join(QStringLiteral("; ")).toStdString();
                EXPECT_GE(m.ClosestWall, 10 - cTol) << text.toStdString();
                EXPECT_LE(m.StartMiss, cTol) << text.toStdString();
            }
}
