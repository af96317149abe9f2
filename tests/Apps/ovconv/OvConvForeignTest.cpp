// Files from other shops as a CAM programmer receives them: imported with ovconv, traced
// with ldfgeom and compared with positions, radii, sweeps and depths worked out by hand
// from the file; then written to DXF and to MPR and read back, each round trip traced and
// compared with the same hand-worked values.

#include "OvToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The conversions take their time in a sanitized build.
constexpr int cForeignRun = 120000;

const QString cForeignCases = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/");

// One primitive of ldfgeom: its text with item class, number and element number left
// out (a format may turn an ellipse into arcs or renumber), and its numbers apart.
struct TTraced {
    QString Text;
    std::vector<double> Numbers;
    QString Line;
};

TTraced Traced(const QString &Line)
{
    static const QRegularExpression item(
        QStringLiteral("TItem[A-Za-z0-9]+ #[0-9]+ | Nr [0-9]+| Index [0-9]+"));
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"));
    TTraced t;
    t.Line = Line;
    QString s = Line;
    s.remove(item);
    for (auto it = number.globalMatch(s); it.hasNext();)
        t.Numbers.push_back(it.next().captured().toDouble());
    s.replace(number, QStringLiteral("#"));
    t.Text = s;
    return t;
}

// The lines, arcs and drillings ldfgeom traces in a document (the panel's outline left
// out), the arcs' depth values T left out when asked.
std::vector<TTraced> Trace(const QString &Ldf, bool WithoutArcDepths = false)
{
    static const QRegularExpression arcDepths(QStringLiteral(" T [-0-9.e]+,[-0-9.e]+$"));
    const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf }, cForeignRun);
    EXPECT_EQ(geom.Code, 0) << Ldf.toStdString() << geom.Err.toStdString();
    std::vector<TTraced> traced;
    for (QString l : geom.Out.split(u'\n', Qt::SkipEmptyParts)) {
        if (l.contains(QStringLiteral("TItemPanel")) || l.startsWith(QStringLiteral("Prioritaet")))
            continue;
        if (WithoutArcDepths)
            l.remove(arcDepths);
        traced.push_back(Traced(l));
    }
    return traced;
}

// The hand-worked lines of Wanted that Whole does not hold (each of Whole used once),
// numbers compared within 0.002 (the formats keep 0.001). WithoutArcDepths: an MPR arc
// element comes back with its depth in its points (milled there) and its own depth
// values T at 0, so these are not compared.
QStringList Unmatched(const std::vector<const char *> &Wanted, const std::vector<TTraced> &Whole,
    bool WithoutArcDepths = false)
{
    static const QRegularExpression arcDepths(QStringLiteral(" T [-0-9.e]+,[-0-9.e]+$"));
    std::vector<bool> used(Whole.size(), false);
    QStringList missing;
    for (const char *w : Wanted) {
        QString line = QString::fromUtf8(w);
        if (WithoutArcDepths)
            line.remove(arcDepths);
        const TTraced want = Traced(line);
        bool found = false;
        for (size_t i = 0; i < Whole.size() && !found; ++i) {
            const TTraced &t = Whole[i];
            if (used[i] || t.Text != want.Text || t.Numbers.size() != want.Numbers.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < t.Numbers.size() && same; ++k)
                same = std::abs(t.Numbers[k] - want.Numbers[k]) <= 0.002;
            if (same)
                used[i] = found = true;
        }
        if (!found)
            missing << want.Line;
    }
    for (size_t i = 0; i < Whole.size(); ++i)
        if (!used[i])
            missing << QStringLiteral("(not worked out) ") + Whole[i].Line;
    return missing;
}

QString Text(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The document ovconv makes of In, and what it wrote on standard error.
QString Convert(const QString &In, const QString &Out, QString *Err = nullptr)
{
    const TToolRun run = RunTool(OVCONV_EXE, { In, Out }, cForeignRun);
    EXPECT_EQ(run.Code, 0) << In.toStdString() << " -> " << Out.toStdString() << ": "
                           << run.Err.toStdString();
    if (Err)
        *Err = run.Err;
    return Out;
}

} // namespace

TEST(OvConvForeign, DrawnGeometryStaysThroughImportAndBothRoundTrips)
{
    struct Case {
        const char *File; // under testdata/ImportExport
        std::vector<const char *> Geometry; // ldfgeom's lines, worked out from the file
        std::vector<const char *> ImportMessages = {}; // on standard error of the import
        std::vector<const char *> MprText = {}; // lines the MPR export writes
        std::vector<const char *> Formats = { "dxf", "mpr" }; // the round trips
        // Why the MPR export leaves the geometry out (listed, nothing of it comes back
        // but MprBack).
        const char *MprOmits = nullptr;
        std::vector<const char *> MprBack = {};
    };
    const Case cases[] = {
        // A half circle of radius 15 round (392.42640687, 513.63961031), off the 0.001
        // grid, from 45 to 225 degrees, 5 deep: it starts at the centre plus 15 (cos 45,
        // sin 45) = (10.6066017, 10.6066017), at (403.0330086, 524.246212), and ends
        // opposite at (381.8198052, 503.0330086), sweep pi. Centre, radius and sweep stay
        // as drawn; the line from its end is rounded to (381.82, 503.033). A quarter of
        // radius 20 round (150.0004, 300.0007) from (170.0004, 300.0007) to (150.0004,
        // 320.0007), sweep pi / 2, and its line from (150, 320.001) to (100, 320.001).
        { "DXF/cases/drawn-arcs.dxf",
            { "Bogen TItemArc #12 Seite 0 Nr 0: M 392.4264069,513.6396103,5 S "
              "403.0330086,524.246212,5 "
              "E 381.8198052,503.0330086,5 R 15 W 3.141592654 T 5,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 381.82,503.033,5 -> 300,503.033,5",
                "Bogen TItemArc #12 Seite 0 Nr 0: M 150.0004,300.0007,5 S 170.0004,300.0007,5 "
                "E 150.0004,320.0007,5 R 20 W 1.570796327 T 5,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 150,320.001,5 -> 100,320.001,5" },
            {}, { "R=15", "R=20", ".I=392.426407", ".J=513.639610" } },
        // A contour whose start circle and lines are drawn 10 above the face (thickness
        // +10): at Z -10 on import, and at -10 again after each round trip. MPR reads a
        // negative ZA as a depth below the underside: the contour is written at ZA 0
        // with its points 10 above that plane (Z counts up).
        { "DXF/cases/above-panel.dxf",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,-10 -> 300,100,-10",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,100,-10 -> 300,200,-10" },
            {}, { "ZA=\"0\"", "Z=10" } },
        // A ramp: ZA 5, its points at Z 0, -5, -5 and -2 counting up from the plane ZA
        // puts it in, so 5, 10, 10 and 7 deep; the last element a helical quarter round
        // (200, 200) from 10 deep at (300, 200) up to 7 deep at (200, 300): it starts 10
        // deep (its centre is shown at its end's depth). A drawing's
        // ARC lies in one plane: the DXF export says it writes the helix flat, so only
        // the MPR round trip is compared.
        { "MPR/cases/ramp.mpr",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 300,100,10",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,100,10 -> 300,200,10",
                "Bogen TItemArc #12 Seite 0 Nr 0: M 200,200,7 S 300,200,10 E 200,300,7 R 100 W "
                "1.570796327 T 10,7" },
            {}, { "ZA=\"5\"", "Z=-5", "Z=-2" }, { "mpr" } },
        // A 3D polyline from 4 deep at (100, 100) down to 9 at (300, 100), along to
        // (300, 250) and up to 6 at (150, 250); its start circle 4 deep. The MPR export
        // writes ZA 4 and the points' heights above that plane: 0, -5, -5, -2.
        { "DXF/cases/ramp-3d.dxf",
            { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,4 -> 300,100,9",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,100,9 -> 300,250,9",
                "Linie TItemLine #8 Seite 0 Nr 0: 300,250,9 -> 150,250,6" },
            {}, { "ZA=\"4\"", "Z=-5", "Z=-2" } },
        // SIN, COS and ATAN of the format take and give degrees: the hole at
        // 360 + sin 30 * 100 = 410, 100 + cos 60 * 100 + atan 1 = 195.
        { "MPR/cases/angles.mpr",
            { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 410,195,0 R 0,0,-1 D 8 T 10" } },
        // A tangential approach and departure at the distance AB 25 are kept as such;
        // the extension VLS of 10 is named, not milled.
        // A drawing cannot hold them: the DXF export names them (the round-trip table
        // checks that note), so only the MPR round trip is compared here.
        { "MPR/cases/approach.mpr", { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 500,100,5" },
            { "VLS 10 nicht übernommen" }, { "MDA=\"TAN\"", "MDE=\"TAN_AB\"", "AB=\"25\"" }, { "mpr" } },
        // An ARC with the extrusion (0, 0, -1) behind a top contour's line: its object
        // coordinates have X mirrored (arbitrary axis: Ax = (-1, 0, 0), Ay = (0, 1, 0)), so
        // the centre (-450, 200) is (450, 200) and the quarter from 0 to 90 degrees runs
        // from (400, 200) to (450, 250), clockwise seen from above and counter-clockwise
        // seen from below, as the underside (side 5) is: sweep +pi/2. It is drawn in the
        // plane Z 0 with thickness -5, which extrudes it 5 along (0, 0, 1): a line of the
        // underside so drawn has Z -5, and so has the arc. A drawing keeps it behind the
        // line; the arc of the underside does not continue the contour of the top in
        // either face's frame, so generation cuts the line and names the arc, and the MPR
        // export writes the contour with its line and names the arc as generation does.
        { "DXF/cases/underside-arc.dxf",
            { "Linie TItemLine #8 Seite 0 Nr 0: 300,200,5 -> 400,200,5",
                "Bogen TItemArc #12 Seite 5 Nr 0: M 450,200,-5 S 400,200,-5 E 450,250,-5 R 50 W "
                "1.570796327 T -5,-5" },
            {}, {}, { "dxf" }, "TItemArc \"Fräsbogen\" (Konturelement ohne Kontur nicht exportiert)",
            { "Linie TItemLine #8 Seite 0 Nr 0: 300,200,5 -> 400,200,5" } },
        // A contour of the underside, drawn in its plane (elevation 19 of the extrusion
        // (0, 0, -1), Z -19) with thickness -5: 19 - 5 = 14 under the top. Its start circle
        // at (100, 100), a line to (200, 100) and an ARC round (-200, 150) from 180 to 270
        // degrees: round (200, 150) from (250, 150) to (200, 100), which the contour runs
        // backwards from (200, 100) to (250, 150), counter-clockwise seen from above and
        // so clockwise on the underside: sweep -pi/2.
        { "DXF/cases/underside-contour.dxf",
            { "Linie TItemLine #8 Seite 5 Nr 0: 100,100,14 -> 200,100,14",
                "Bogen TItemArc #12 Seite 5 Nr 0: M 200,150,14 S 200,100,14 E 250,150,14 R 50 W "
                "-1.570796327 T 14,14" },
            {}, {}, { "dxf" }, "Kontur nicht auf der Oberseite nicht exportiert" },
        // Drillings from below (extrusion (0, 0, -1), colour 5), radius 4 and 12 deep, in
        // the 600 x 400 x 19 panel: one drawn in the underside's plane (elevation 19, its
        // X mirrored: -100 is X 100) and one drawn flat at elevation 0, in the top's
        // plane, where nothing drilled upwards starts: both start on the underside, 19
        // under the top, at (100, 150) and (300, 150), drilling up. (The MPR export of
        // underside drillings is not compared here.)
        { "DXF/cases/underside-drilling.dxf",
            { "Bohrung TItemBohrung #19 Seite 5 Index 0: P 100,150,19 R 0,0,1 D 8 T 12",
                "Bohrung TItemBohrung #19 Seite 5 Index 0: P 300,150,19 R 0,0,1 D 8 T 12" },
            {}, {}, { "dxf" } },
        // Entities no dialect makes anything of are named with their counts: two
        // HATCHes, an MTEXT, a DIMENSION and a TEXT (the standard dialect reads no
        // texts); a drawing of them alone gives an empty panel, not silence.
        { "DXF/cases/unread-entities.dxf", {},
            { "HATCH nicht übernommen: 2 in der Zeichnung", "MTEXT nicht übernommen: 1 in der Zeichnung",
                "DIMENSION nicht übernommen: 1 in der Zeichnung", "TEXT nicht übernommen: 1 in der Zeichnung" },
            {}, {} },
        // Blocks placed with scales: the hole of block Loch, radius 4 round (10, 20) and 12
        // deep, placed at (100, 100) with scale 2 in X and Y is at (120, 140) with
        // diameter 16; placed at (300, 100) with scale (2, 1) it would be an ellipse and is
        // named, with its handle, layer and block, as is the start circle of block Start
        // at (100, 300) with scale (1, 3), whose line (0, 0) to (50, 0), 5 deep, comes in
        // from (100, 300) to (150, 300). A milled polyline from (100, 50) to (300, 50), 3
        // deep, with the constant width 8: its line is milled, its width named. Nothing of
        // it is written back, so no round trips.
        { "DXF/cases/unequal-scale.dxf",
            { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 120,140,0 R 0,0,-1 D 16 T 12",
                "Linie TItemLine #8 Seite 0 Nr 0: 100,300,5 -> 150,300,5",
                "Linie TItemLine #8 Seite 0 Nr 0: 100,50,3 -> 300,50,3" },
            { "Block \"Loch\": CIRCLE (Handle 2F) auf Ebene \"0\" mit Skalierung (2, 1, 1) nicht darstellbar: "
              "nicht übernommen",
                "Block \"Start\": CIRCLE (Handle 30) auf Ebene \"0\" mit Skalierung (1, 3, 1) nicht "
                "darstellbar: nicht übernommen",
                "LWPOLYLINE (Handle 50) auf Ebene \"0\": Breite 8 nicht übernommen, bearbeitet wird ihre Linie" },
            {}, {} },
        // A maker's format cut: the outline of the 600 x 400 x 19 panel with the tool on
        // the right, outside, at ZA -3. A negative depth counts from the underside: the
        // tool goes 3 below it, 19 + 3 = 22 under the top, and the import says so.
        { "MPR/cases/format-cut.mpr",
            { "Linie TItemLine #8 Seite 0 Nr 0: 0,0,22 -> 600,0,22",
                "Linie TItemLine #8 Seite 0 Nr 0: 600,0,22 -> 600,400,22",
                "Linie TItemLine #8 Seite 0 Nr 0: 600,400,22 -> 0,400,22",
                "Linie TItemLine #8 Seite 0 Nr 0: 0,400,22 -> 0,0,22" },
            { "ZA -3 von der Plattenunterseite gemessen: gefräst bis 22 unter der Oberseite" },
            { "ZA=\"22\"" } },
        // A pocket 120 x 60 round (300, 200) with corner radius 10, 8 deep, turning
        // counter-clockwise (DS 1): its wall from x 240 to 360 and y 170 to 230; each
        // side is shortened by the radius at both ends, each corner a quarter of radius 10
        // round the point 10 inside both sides, e.g. round (350, 180) from (350, 170) to
        // (360, 180). Its area is 120 * 60 - (4 - pi) 10^2 = 7114.159. A circular pocket of
        // diameter 40 round (100, 100), 5 deep (DS 0): once round from (120, 100).
        { "MPR/cases/pocket-sense.mpr",
            { "Linie TItemRT #11 Seite 0 Nr 1: 250,170,8 -> 350,170,8",
                "Bogen TItemRT #11 Seite 0 Nr 2: M 350,180,8 S 350,170,8 E 360,180,8 R 10 W "
                "1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 3: 360,180,8 -> 360,220,8",
                "Bogen TItemRT #11 Seite 0 Nr 4: M 350,220,8 S 360,220,8 E 350,230,8 R 10 W "
                "1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 5: 350,230,8 -> 250,230,8",
                "Bogen TItemRT #11 Seite 0 Nr 6: M 250,220,8 S 250,230,8 E 240,220,8 R 10 W "
                "1.570796327 T 8,8",
                "Linie TItemRT #11 Seite 0 Nr 7: 240,220,8 -> 240,180,8",
                "Bogen TItemRT #11 Seite 0 Nr 8: M 250,180,8 S 240,180,8 E 250,170,8 R 10 W "
                "1.570796327 T 8,8",
                "Bogen TItemKT #10 Seite 0 Nr 1: M 100,100,5 S 120,100,5 E 120,100,5 R 20 W "
                "6.283185307 T 5,5" },
            {}, { "DS=\"1\"", "DS=\"0\"" } },
        // Heights in a side face count from the underside: drillings at ZA 6 on each of
        // the four faces of the 19 board lie 19 - 6 = 13 under the top, 30 deep along the
        // face's normal; pockets 40 long and 6 high centred at ZA 5 (14 under the top)
        // reach from 11 to 17 under the top and 15 into the face, along the face from
        // their position -20 to +20.
        { "MPR/cases/side-heights.mpr",
            { "Bohrung TItemBohrung #19 Seite 1 Index 0: P 0,100,13 R -1,0,0 D 8 T 30",
                "Bohrung TItemBohrung #19 Seite 3 Index 0: P 600,300,13 R 1,0,0 D 8 T 30",
                "Bohrung TItemBohrung #19 Seite 2 Index 0: P 200,0,13 R 0,-1,0 D 8 T 30",
                "Bohrung TItemBohrung #19 Seite 4 Index 0: P 400,400,13 R 0,1,0 D 8 T 30",
                "Linie TItemRT #11 Seite 1 Nr 1: 15,270,17 -> 15,230,17",
                "Linie TItemRT #11 Seite 1 Nr 2: 15,230,17 -> 15,230,11",
                "Linie TItemRT #11 Seite 1 Nr 3: 15,230,11 -> 15,270,11",
                "Linie TItemRT #11 Seite 1 Nr 4: 15,270,11 -> 15,270,17",
                "Linie TItemRT #11 Seite 3 Nr 1: 585,170,11 -> 585,130,11",
                "Linie TItemRT #11 Seite 3 Nr 2: 585,130,11 -> 585,130,17",
                "Linie TItemRT #11 Seite 3 Nr 3: 585,130,17 -> 585,170,17",
                "Linie TItemRT #11 Seite 3 Nr 4: 585,170,17 -> 585,170,11",
                "Linie TItemRT #11 Seite 2 Nr 1: 430,15,17 -> 470,15,17",
                "Linie TItemRT #11 Seite 2 Nr 2: 470,15,17 -> 470,15,11",
                "Linie TItemRT #11 Seite 2 Nr 3: 470,15,11 -> 430,15,11",
                "Linie TItemRT #11 Seite 2 Nr 4: 430,15,11 -> 430,15,17",
                "Linie TItemRT #11 Seite 4 Nr 1: 130,385,11 -> 170,385,11",
                "Linie TItemRT #11 Seite 4 Nr 2: 170,385,11 -> 170,385,17",
                "Linie TItemRT #11 Seite 4 Nr 3: 170,385,17 -> 130,385,17",
                "Linie TItemRT #11 Seite 4 Nr 4: 130,385,17 -> 130,385,11" },
            {}, { "ZA=\"6\"", "ZA=\"5\"" } },
        // Pockets drawn in the four side faces of a 600 x 400 x 19 panel, each a closed
        // rectangle of colour 6 whose extrusion is the face's outward normal, its depth the
        // negative thickness, none centred in the panel's thickness. The drawing's object
        // axes (arbitrary axis rule): face 1, normal (-1, 0, 0): x = -Y, y = Z; face 2,
        // (0, -1, 0): x = X, y = Z; face 3, (1, 0, 0): x = Y, y = Z, elevation X = 600 (an
        // old POLYLINE, which keeps it in its own record); face 4, (0, 1, 0): x = -X, y = Z,
        // elevation Y = 400. Z is up from the top, so y -4 is 4 under the top.
        // - face 1: x -50..-110, y -4..-12, 12 deep: Y 50..110, 4..12 under the top, its
        //   bottom at X 12;
        // - face 2: x 400..480, y -3..-9, 10 deep: X 400..480, 3..9 under the top, at Y 10;
        // - face 3: x 300..340, y -10..-16, 15 deep: Y 300..340, 10..16 under the top, at
        //   X 600 - 15 = 585;
        // - face 4: x -120..-220, y -2..-7, 8 deep: X 120..220, 2..7 under the top, at
        //   Y 400 - 8 = 392.
        // The traced outline runs along the long side first (its length along the face).
        { "DXF/cases/side-pockets.dxf",
            { "Linie TItemRT #11 Seite 1 Nr 1: 12,50,4 -> 12,110,4",
                "Linie TItemRT #11 Seite 1 Nr 2: 12,110,4 -> 12,110,12",
                "Linie TItemRT #11 Seite 1 Nr 3: 12,110,12 -> 12,50,12",
                "Linie TItemRT #11 Seite 1 Nr 4: 12,50,12 -> 12,50,4",
                "Linie TItemRT #11 Seite 2 Nr 1: 400,10,9 -> 480,10,9",
                "Linie TItemRT #11 Seite 2 Nr 2: 480,10,9 -> 480,10,3",
                "Linie TItemRT #11 Seite 2 Nr 3: 480,10,3 -> 400,10,3",
                "Linie TItemRT #11 Seite 2 Nr 4: 400,10,3 -> 400,10,9",
                "Linie TItemRT #11 Seite 3 Nr 1: 585,300,16 -> 585,340,16",
                "Linie TItemRT #11 Seite 3 Nr 2: 585,340,16 -> 585,340,10",
                "Linie TItemRT #11 Seite 3 Nr 3: 585,340,10 -> 585,300,10",
                "Linie TItemRT #11 Seite 3 Nr 4: 585,300,10 -> 585,300,16",
                "Linie TItemRT #11 Seite 4 Nr 1: 120,392,2 -> 220,392,2",
                "Linie TItemRT #11 Seite 4 Nr 2: 220,392,2 -> 220,392,7",
                "Linie TItemRT #11 Seite 4 Nr 3: 220,392,7 -> 120,392,7",
                "Linie TItemRT #11 Seite 4 Nr 4: 120,392,7 -> 120,392,2" } },
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        const QString in = cForeignCases + QString::fromLatin1(c.File);
        const QString base = dir.filePath(QFileInfo(in).fileName());
        QString err;
        const QString ldf = Convert(in, base + QStringLiteral(".ldf"), &err);
        EXPECT_EQ(Unmatched(c.Geometry, Trace(ldf)), QStringList()) << "import";
        for (const char *m : c.ImportMessages)
            EXPECT_TRUE(err.contains(QString::fromUtf8(m))) << m << "\n" << err.toStdString();
        if (c.MprOmits) {
            const QString foreign = base + QStringLiteral(".back.mpr");
            QString written;
            Convert(ldf, foreign, &written);
            EXPECT_TRUE(written.contains(QString::fromUtf8(c.MprOmits))) << written.toStdString();
            EXPECT_EQ(Unmatched(c.MprBack, Trace(Convert(foreign, foreign + QStringLiteral(".ldf")))), QStringList())
                << "nothing else comes back on the top";
        }
        for (const char *ext : c.Formats) {
            SCOPED_TRACE(ext);
            const QString foreign = base + QStringLiteral(".back.") + QLatin1String(ext);
            QString written;
            Convert(ldf, foreign, &written);
            EXPECT_EQ(written.trimmed(), QString()) << "nothing is left out or changed";
            const QString back = Convert(foreign, foreign + QStringLiteral(".ldf"));
            const bool mpr = QLatin1String(ext) == QLatin1String("mpr");
            EXPECT_EQ(Unmatched(c.Geometry, Trace(back, mpr), mpr), QStringList()) << "round trip";
            for (const char *t : mpr ? c.MprText : std::vector<const char *>()) {
                EXPECT_TRUE(Text(foreign).contains(QString::fromUtf8(t)))
                    << t << "\n"
                    << Text(foreign).toStdString();
            }
        }
    }
}

namespace
{

struct TPoint2 {
    double X = 0, Y = 0;
};

// The pieces of ldfgeom's lines and arcs in the order traced: each its start, a point
// half way and its end in the plane, and its length.
struct TPiece {
    TPoint2 Start, Half, End;
    double Length = 0;
};

std::vector<TPiece> Pieces(const QString &Ldf)
{
    static const QRegularExpression line(
        QStringLiteral("^Linie .*: (\\S+),(\\S+),\\S+ -> (\\S+),(\\S+),\\S+$"));
    static const QRegularExpression arc(
        QStringLiteral("^Bogen .*: M (\\S+),(\\S+),\\S+ S (\\S+),(\\S+),\\S+ E (\\S+),(\\S+),\\S+ "
                       "R (\\S+) W (\\S+) "));
    const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf }, cForeignRun);
    EXPECT_EQ(geom.Code, 0) << geom.Err.toStdString();
    std::vector<TPiece> pieces;
    for (const QString &l : geom.Out.split(u'\n', Qt::SkipEmptyParts)) {
        if (l.contains(QStringLiteral("TItemPanel")))
            continue;
        if (const auto m = line.match(l); m.hasMatch()) {
            const TPoint2 a { m.captured(1).toDouble(), m.captured(2).toDouble() };
            const TPoint2 b { m.captured(3).toDouble(), m.captured(4).toDouble() };
            pieces.push_back(
                { a, { (a.X + b.X) / 2, (a.Y + b.Y) / 2 }, b, std::hypot(b.X - a.X, b.Y - a.Y) });
        } else if (const auto m = arc.match(l); m.hasMatch()) {
            const double mx = m.captured(1).toDouble(), my = m.captured(2).toDouble();
            const TPoint2 s { m.captured(3).toDouble(), m.captured(4).toDouble() };
            const double r = m.captured(7).toDouble(), w = m.captured(8).toDouble();
            const TPoint2 half { mx + (s.X - mx) * std::cos(w / 2) - (s.Y - my) * std::sin(w / 2),
                my + (s.X - mx) * std::sin(w / 2) + (s.Y - my) * std::cos(w / 2) };
            pieces.push_back({ s, half, { m.captured(5).toDouble(), m.captured(6).toDouble() },
                std::abs(r * w) });
        }
    }
    return pieces;
}

} // namespace

// Quarter ellipses (parameter 0 to pi/2) keep the axes drawn, not the ellipse item's
// defaults: 100 x 40 round (600, 500) along X runs from (700, 500) to (600, 540); 60 x 18
// round (200, 100) with its major axis along Y runs from (200, 160) to the end of the
// minor axis N x major, (200 - 18, 100) = (182, 100). Their lengths, the integral of the
// speed over the quarter, are 115.0656 and 65.7887 (the defaults 100 x 50 would give
// 121.106). A drawing's ellipse is approximated within 0.001: every traced point lies on
// its ellipse within 0.003, so after each round trip. An ellipse item 100 x 40 of a
// document whose precision variable is not set (quarter-ellipse.OvLdx, in a contour 5
// deep) is milled within 0.1 of it (one biarc lay 1.58 off and measured 114.910), its
// length within 0.05.
TEST(OvConvForeign, QuarterEllipsesKeepTheirAxes)
{
    struct TQuarter {
        TPoint2 Centre;
        double A, B; // along X and along Y
        TPoint2 Start, End;
        double Length;
    };
    const TQuarter wide { { 600, 500 }, 100, 40, { 700, 500 }, { 600, 540 }, 115.0656 };
    const TQuarter tall { { 200, 100 }, 18, 60, { 200, 160 }, { 182, 100 }, 65.7887 };
    struct TSource {
        const char *File; // under testdata/ImportExport
        std::vector<TQuarter> Quarters;
        double Bound, LengthTolerance;
    };
    const TSource sources[] = {
        { "DXF/cases/quarter-ellipses.dxf", { wide, tall }, 0.003, 0.01 },
        { "XML/cases/quarter-ellipse.OvLdx", { wide }, 0.1, 0.05 },
    };
    // A point's distance from an axis-parallel ellipse, near enough for thousandths.
    const auto distance = [](const TQuarter &Q, const TPoint2 &P) {
        const double r = std::hypot((P.X - Q.Centre.X) / Q.A, (P.Y - Q.Centre.Y) / Q.B);
        return std::max(Q.A, Q.B) * std::abs(r - 1) / r;
    };
    QTemporaryDir dir;
    for (const TSource &source : sources) {
        SCOPED_TRACE(source.File);
        const QString base = dir.filePath(QFileInfo(QString::fromLatin1(source.File)).completeBaseName());
        const QString ldf
            = Convert(cForeignCases + QString::fromLatin1(source.File), base + QStringLiteral(".ldf"));
        QStringList documents { ldf };
        for (const char *ext : { "dxf", "mpr" }) {
            const QString foreign = base + QStringLiteral(".") + QLatin1String(ext);
            Convert(ldf, foreign);
            documents << Convert(foreign, foreign + QStringLiteral(".ldf"));
        }
        for (const QString &doc : documents) {
            SCOPED_TRACE(doc.toStdString());
            const std::vector<TPiece> pieces = Pieces(doc);
            for (const TQuarter &q : source.Quarters) {
                // The chain of pieces on this ellipse, from its start.
                std::vector<TPiece> chain;
                for (const TPiece &p : pieces)
                    if (distance(q, p.Start) <= source.Bound && distance(q, p.End) <= source.Bound)
                        chain.push_back(p);
                ASSERT_FALSE(chain.empty());
                EXPECT_NEAR(chain.front().Start.X, q.Start.X, 0.001);
                EXPECT_NEAR(chain.front().Start.Y, q.Start.Y, 0.001);
                EXPECT_NEAR(chain.back().End.X, q.End.X, 0.001);
                EXPECT_NEAR(chain.back().End.Y, q.End.Y, 0.001);
                double length = 0;
                for (size_t i = 0; i < chain.size(); ++i) {
                    length += chain[i].Length;
                    EXPECT_LE(distance(q, chain[i].Half), source.Bound) << i;
                    if (i > 0) {
                        EXPECT_LE(std::hypot(chain[i].Start.X - chain[i - 1].End.X,
                                      chain[i].Start.Y - chain[i - 1].End.Y),
                            0.001)
                            << i;
                    }
                }
                EXPECT_NEAR(length, q.Length, source.LengthTolerance);
            }
        }
    }
}

// What a file's conditions and components mean is machined after each round trip:
// - conditions.mpr: L = 800, so the hole at (100, 200) with the condition L>700 is
//   drilled and the one at (300, 200) with L<700 is not. The exports write plain values
//   (no variables): the first hole without its condition, the second left out and listed.
// - component/Platte.mpr places the component Beschlag (holes at its own (20, 10) and,
//   while its variable B is not 0, (52, 25)) at (200, 100) with VA "B 0", which gives
//   (220, 110) only, and at (400, 250) with its own B = 1: (420, 260) and (452, 275). A
//   third component's file, Fehlt, is not there: the import names the file it looked for.
TEST(OvConvForeign, ConditionsAndComponentsMachineAsTheFileMeans)
{
    QTemporaryDir dir;
    const QString folder = cForeignCases + QStringLiteral("MPR/cases/");
    struct Case {
        QString In;
        std::vector<const char *> Geometry; // ldfgeom traces items whatever their condition
        std::vector<const char *> Machined; // what each round trip brings back
        std::vector<const char *> ImportMessages;
        std::vector<const char *> ExportMessages;
    };
    const QString component = dir.filePath(QStringLiteral("Platte.mpr"));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("component/Platte.mpr"), component));
    Convert(folder + QStringLiteral("component/Beschlag.mpr"), dir.filePath(QStringLiteral("Beschlag.ldf")));
    const QString missing = QStringLiteral("Datei %1 nicht gefunden").arg(dir.filePath(QStringLiteral("Fehlt.ldf")));
    const QByteArray missingText = missing.toUtf8();
    // The exports name the group with its caption, which says what is missing.
    const QByteArray missingGroup =
        QStringLiteral("\"Fehlt (Datei nicht gefunden: %1)\"").arg(dir.filePath(QStringLiteral("Fehlt.ldf"))).toUtf8();
    const Case cases[] = {
        { folder + QStringLiteral("conditions.mpr"),
            { "Bohrung TItemVert #1 Seite 0 Index 0: P 100,200,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 8 T 10" },
            { "Bohrung TItemVert #1 Seite 0 Index 0: P 100,200,0 R 0,0,-1 D 8 T 10" }, {},
            { "omitted: TItemBohrung \"Bohrung\" (Bedingung nicht erfüllt: nicht geschrieben)",
                "changed: TItemBohrung \"Bohrung\" (Bedingung erfüllt: ohne Bedingung geschrieben)" } },
        { component,
            { "Bohrung TItemVert #1 Seite 0 Index 0: P 220,110,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 252,125,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 420,260,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 452,275,0 R 0,0,-1 D 8 T 10" },
            { "Bohrung TItemVert #1 Seite 0 Index 0: P 220,110,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 420,260,0 R 0,0,-1 D 8 T 10",
                "Bohrung TItemVert #1 Seite 0 Index 0: P 452,275,0 R 0,0,-1 D 8 T 10" },
            { missingText.constData() },
            { "omitted: TItemBohrung \"Bohrung\" (Bedingung nicht erfüllt: nicht geschrieben)",
                missingGroup.constData() } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.In.toStdString());
        const QString base = dir.filePath(QFileInfo(c.In).completeBaseName());
        QString err;
        const QString ldf = Convert(c.In, base + QStringLiteral(".ldf"), &err);
        EXPECT_EQ(Unmatched(c.Geometry, Trace(ldf)), QStringList()) << "import";
        for (const char *m : c.ImportMessages)
            EXPECT_TRUE(err.contains(QString::fromUtf8(m))) << m << "\n" << err.toStdString();
        for (const char *ext : { "dxf", "mpr" }) {
            SCOPED_TRACE(ext);
            const QString foreign = base + QStringLiteral(".back.") + QLatin1String(ext);
            QString written;
            Convert(ldf, foreign, &written);
            for (const char *m : c.ExportMessages)
                EXPECT_TRUE(written.contains(QString::fromUtf8(m))) << m << "\n" << written.toStdString();
            const QString back = Convert(foreign, foreign + QStringLiteral(".ldf"));
            EXPECT_EQ(Unmatched(c.Machined, Trace(back)), QStringList()) << "round trip";
        }
    }
}

// Items the user switched off are not machined. A drawing and an MPR program cannot hold
// that switch: written, such an item would come back switched on and be machined. Both
// exports leave it out and name it; the panel, which is the workpiece itself, is written
// and named as coming back switched on. row-and-pocket.OvLdx gives its items no
// "enabled" children, so all of them read as switched off: a row of three holes from
// (100, 300) and a turned pocket round (300, 200).
TEST(OvConvForeign, SwitchedOffItemsAreLeftOutOfBothExportsAndNamed)
{
    QTemporaryDir dir;
    const QString ldf = Convert(cForeignCases + QStringLiteral("XML/cases/row-and-pocket.OvLdx"),
        dir.filePath(QStringLiteral("row-and-pocket.ldf")));
    // Traced whatever their switch: three holes and the pocket's four sides.
    EXPECT_EQ(Trace(ldf).size(), 7u);
    for (const char *ext : { "dxf", "mpr" }) {
        SCOPED_TRACE(ext);
        const QString foreign = dir.filePath(QStringLiteral("back.") + QLatin1String(ext));
        QString written;
        Convert(ldf, foreign, &written);
        const QStringList notes = written.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(notes.filter(QStringLiteral("(ausgeschaltet: nicht geschrieben)")).size(), 2) << written.toStdString();
        EXPECT_EQ(notes.filter(QRegularExpression(QStringLiteral("^omitted: TItemLochreihe .*ausgeschaltet"))).size(), 1)
            << written.toStdString();
        EXPECT_EQ(notes.filter(QRegularExpression(QStringLiteral("^omitted: TItemRT .*ausgeschaltet"))).size(), 1)
            << written.toStdString();
        EXPECT_EQ(notes.filter(QRegularExpression(QStringLiteral("^changed: TItemPanel .*ausgeschaltet: eingeschaltet geschrieben"))).size(), 1)
            << written.toStdString();
        const QString back = Convert(foreign, foreign + QStringLiteral(".ldf"));
        QStringList traced;
        for (const TTraced &t : Trace(back))
            traced << t.Line;
        EXPECT_EQ(traced, QStringList()) << "nothing switched off comes back";
    }
}
