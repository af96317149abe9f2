// Hand-written foreign files, one per case, converted as a user does (ovconv IN OUT.ldf)
// and evaluated as the generator does (ldfgeom): the drillings, lines and arcs must lie
// where the file puts them, worked out by hand from the file. The sample documents go
// through DXF, XML and MPR and back with the same evaluated geometry, or with a message
// naming what the format cannot carry.

#include "OvConvTraceLines.h"
#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace
{

QString RunGeometry(const QString &In, const QTemporaryDir &Dir, QString *Err)
{
    const QString ldf = Dir.filePath(QFileInfo(In).fileName() + QStringLiteral(".ldf"));
    const TToolRun conv = RunTool(OVCONV_EXE, { In, ldf });
    *Err = conv.Err;
    EXPECT_EQ(conv.Code, 0) << Err->toStdString();
    const TToolRun geom = RunTool(LDFGEOM_EXE, { ldf });
    EXPECT_EQ(geom.Code, 0) << geom.Err.toStdString();
    return geom.Out;
}

// The conversions of the whole sample documents take their time in a sanitized build.
constexpr int cLongRun = 120000;

// The drillings, lines and arcs ldfgeom traces for a document.
std::vector<TTraceLine> Shapes(const QString &Ldf)
{
    const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf }, cLongRun);
    EXPECT_EQ(geom.Code, 0) << Ldf.toStdString() << geom.Err.toStdString();
    return TraceLines(geom.Out, TArcDepths::FlatAsZero);
}

// The first of Wanted not found in Whole (each shape of Whole found once), or "".
QString Missing(const std::vector<TTraceLine> &Wanted, const std::vector<TTraceLine> &Whole)
{
    const TTraceMatch match = MatchTraceLines(Wanted, Whole);
    for (size_t i = 0; i < Wanted.size(); ++i)
        if (!match.Found[i])
            return Wanted[i].Line;
    return QString();
}

} // namespace

TEST(OvConvCases, SamplesThroughEachFormatAndBackKeepTheirGeometry)
{
    const QString samples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents");
    QTemporaryDir dir;
    for (const QString &name : QDir(samples).entryList({ QStringLiteral("*.ldf") }, QDir::Files)) {
        const QString original = samples + u'/' + name;
        const std::vector<TTraceLine> before = Shapes(original);
        for (const char *ext : { "dxf", "OvLdx", "mpr" }) {
            SCOPED_TRACE(QStringLiteral("%1 through %2").arg(name, QLatin1String(ext)).toStdString());
            const QString foreign = dir.filePath(name + u'.' + QLatin1String(ext));
            const TToolRun out = RunTool(OVCONV_EXE, { original, foreign }, cLongRun);
            ASSERT_EQ(out.Code, 0) << out.Err.toStdString();
            const QString back = foreign + QStringLiteral(".ldf");
            const TToolRun in = RunTool(OVCONV_EXE, { foreign, back }, cLongRun);
            ASSERT_EQ(in.Code, 0) << in.Err.toStdString();
            const std::vector<TTraceLine> after = Shapes(back);
            // Nothing comes back that was not there, nor moves.
            EXPECT_EQ(Missing(after, before), QString());
            // Nothing is lost, unless the user was told what the format cannot carry: an
            // item written in another form ("changed: ") comes back in its place.
            QString told = out.Err;
            told.remove(QRegularExpression(QStringLiteral("^changed: [^\n]*\n"),
                QRegularExpression::MultilineOption));
            if (told.trimmed().isEmpty()) {
                EXPECT_EQ(Missing(before, after), QString()) << out.Err.toStdString();
            } else {
                EXPECT_TRUE(told.contains(foreign) || told.contains(QStringLiteral("omitted: ")))
                    << out.Err.toStdString();
            }
        }
    }
}

TEST(OvConvCases, ADrawingsContourGoesThroughMprAtItsDepth)
{
    // A start circle 5 deep at (100, 100) and two lines beside it, as a drawing without
    // blocks leaves them: written to MPR as one milling with ZA="5" and read back in place.
    QTemporaryDir dir;
    const QString drawing = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/contour-depth.dxf");
    const QString ldf = dir.filePath(QStringLiteral("d.ldf"));
    const QString mpr = dir.filePath(QStringLiteral("d.mpr"));
    const QString back = dir.filePath(QStringLiteral("back.ldf"));
    ASSERT_EQ(RunTool(OVCONV_EXE, { drawing, ldf }, cLongRun).Code, 0);
    const TToolRun out = RunTool(OVCONV_EXE, { ldf, mpr }, cLongRun);
    ASSERT_EQ(out.Code, 0) << out.Err.toStdString();
    EXPECT_EQ(out.Err, QString());
    QFile f(mpr);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("ZA=\"5\"\r\n"));
    ASSERT_EQ(RunTool(OVCONV_EXE, { mpr, back }, cLongRun).Code, 0);
    const std::vector<TTraceLine> before = Shapes(ldf), after = Shapes(back);
    EXPECT_EQ(Missing(before, after), QString());
    EXPECT_EQ(Missing(after, before), QString());
    int lines = 0;
    for (const TTraceLine &s : after)
        lines += s.Line.contains(QStringLiteral(",5 -> ")) ? 1 : 0;
    EXPECT_EQ(lines, 2);
}

TEST(OvConvCases, ForeignGeometryIsWhereTheFilePutsIt)
{
    struct Case {
        const char *File; // under testdata/ImportExport
        std::vector<const char *> Geometry; // ldfgeom's lines (labels left out, and the
                                            // panel's outline but for a drawing)
    };
    const Case cases[] = {
        // A row of three at a grid of 32 from (100, 300) along X whose <positions> holds
        // no <pos>: no further row position is switched on. A 100 x 40 pocket at (300,
        // 200) turned by 30 degrees without <anglev>: the corner (-50, -20) lands at
        // (300 - 50 cos 30 + 20 sin 30, 200 - 50 sin 30 - 20 cos 30).
        { "XML/cases/row-and-pocket.OvLdx",
          { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 100,300,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 132,300,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 164,300,0 R 0,0,-1 D 5 T 12",
            "Linie TItemRT #11 Seite 0 Nr 1: 266.6987298,157.6794919,8 -> 353.3012702,207.6794919,8",
            "Linie TItemRT #11 Seite 0 Nr 2: 353.3012702,207.6794919,8 -> 333.3012702,242.3205081,8",
            "Linie TItemRT #11 Seite 0 Nr 3: 333.3012702,242.3205081,8 -> 246.6987298,192.3205081,8",
            "Linie TItemRT #11 Seite 0 Nr 4: 246.6987298,192.3205081,8 -> 266.6987298,157.6794919,8" } },
        // Header extents left unset (EXTMIN 1e20, EXTMAX -1e20) and no closed outline: the
        // panel is what is drawn, two lines from (0, 0) to (500, 300); the drilling circle
        // stays at (100, 150).
        { "DXF/cases/unset-extents.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 500,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 500,0,0 -> 500,300,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 500,300,0 -> 0,300,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,300,0 -> 0,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 100,150,0 R 0,0,-1 D 8 T 12" } },
        // A contour 5 deep from the start circle at (100, 100): a line to (200, 100), the
        // clockwise half circle round (200, 150) to (200, 200), which a drawing can only
        // hold as the counter-clockwise arc from 90 to 270 degrees, and a line to
        // (100, 200). The arc continues the contour, turning clockwise (sweep -pi).
        { "DXF/cases/clockwise-arc.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 600,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 600,0,0 -> 600,400,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 600,400,0 -> 0,400,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,400,0 -> 0,0,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 200,100,5",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 200,150,5 S 200,100,5 E 200,200,5 R 50 "
            "W -3.141592654 T 5,5",
            "Linie TItemLine #8 Seite 0 Nr 0: 200,200,5 -> 100,200,5" } },
        // A panel 3 thick: drawn in millimetres ($INSUNITS 4) it stays 200 x 150 with the
        // drilling (radius 4, 2 deep) at (50, 40); without units the thin panel is taken
        // as inches: everything times 25.4 (5080 x 3810, the drilling at (1270, 1016),
        // diameter 203.2, 50.8 deep).
        { "DXF/cases/thin-panel-mm.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 200,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 200,0,0 -> 200,150,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 200,150,0 -> 0,150,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,150,0 -> 0,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 50,40,0 R 0,0,-1 D 8 T 2" } },
        { "DXF/cases/thin-panel-unitless.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 5080,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 5080,0,0 -> 5080,3810,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 5080,3810,0 -> 0,3810,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,3810,0 -> 0,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 1270,1016,0 R 0,0,-1 D 203.2 T 50.8" } },
        // Stated in inches ($INSUNITS 1): 20 x 15 x 0.75 inches is 508 x 381 x 19.05 mm;
        // the drilling of radius 0.25 and depth 0.5 at (5, 4) lands at (127, 101.6) with
        // diameter and depth 12.7.
        { "DXF/cases/inch-panel.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 508,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 508,0,0 -> 508,381,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 508,381,0 -> 0,381,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,381,0 -> 0,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 127,101.6,0 R 0,0,-1 D 12.7 T 12.7" } },
        // A contour 5 deep from (100, 100) to (200, 100) to (200, 200) with a LINE of no
        // length at (200, 100) between: two lines, nothing of no length.
        { "DXF/cases/zero-length-line.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 600,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 600,0,0 -> 600,400,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 600,400,0 -> 0,400,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,400,0 -> 0,0,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 200,100,5",
            "Linie TItemLine #8 Seite 0 Nr 0: 200,100,5 -> 200,200,5" } },
        // A 600 x 400 x 19 outline turned by 30 degrees about (0, 0): not taken. The panel
        // is the header's extents from (-400 sin 30, 0) = (-200, 0) to (600 cos 30,
        // 600 sin 30 + 400 cos 30) = (519.615, 646.41), 19 thick as the outline says; the
        // drilling at (50 cos 30 - 50 sin 30, 50 sin 30 + 50 cos 30) = (18.301, 68.301)
        // stays there, 200 from the box's left edge.
        { "DXF/cases/turned-panel.dxf",
          { "Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 719.615,0,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 719.615,0,0 -> 719.615,646.41,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 719.615,646.41,0 -> 0,646.41,0",
            "Linie TItemPanel #1 Seite 0 Nr 0: 0,646.41,0 -> 0,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 218.301,68.301,0 R 0,0,-1 D 8 T 12" } },
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        QString err;
        const QString out = RunGeometry(
            QStringLiteral(OV_TESTDATA_DIR "/ImportExport/") + QString::fromLatin1(c.File), dir, &err);
        QStringList lines;
        for (const QString &l : out.split(u'\n', Qt::SkipEmptyParts))
            if (!l.startsWith(QStringLiteral("Prioritaet"))
                && (!l.contains(QStringLiteral("TItemPanel")) || QString::fromLatin1(c.File).endsWith(QStringLiteral(".dxf"))))
                lines.append(l);
        QStringList expected;
        for (const char *l : c.Geometry)
            expected.append(QString::fromLatin1(l));
        EXPECT_EQ(lines, expected);
    }
}

// What a drawing holds that the import does not take as drawn is named, with the file:
// a LINE of no length (left out), an outline that lies turned (the panel is taken from
// the drawing's extents instead), a drawing that gives no thickness.
TEST(OvConvCases, DrawingsNameWhatIsNotTakenAsDrawn)
{
    const struct {
        const char *File; // under testdata/ImportExport/DXF/cases
        const char *Note;
        const char *Dialect = nullptr; // the default's when none
    } cases[] = {
        { "zero-length-line.dxf",
            "LINE der Länge 0 auf Ebene \"0\" nicht übernommen: 1 in der Zeichnung" },
        // An outline and a curve, neither with a thickness: the workpiece is 0 thick.
        { "no-thickness.dxf",
            "Keine Werkstückdicke in der Zeichnung: Werkstück 600 x 400 x 0 übernommen, die Dicke "
            "ist vor dem "
            "Erzeugen einzutragen" },
        { "turned-panel.dxf",
            "Werkstück-Umriss 600 x 400 um 30° gedreht nicht übernommen: Werkstück 719.615 x "
            "646.41 x 19 aus den "
            "Grenzen der Zeichnung, Bearbeitungen wie gezeichnet" },
        // An arc in a plane tilted by 30 degrees is no face of the board (it came in on
        // the side face, 205 deep on a board of 19).
        { "tilted-arc.dxf",
            "ARC auf Ebene \"0\" in einer schrägen Ebene (Extrusion 0, -0.5, 0.866) nicht "
            "übernommen: "
            "bearbeitet werden Oberseite, Unterseite und Seitenflächen" },
        // Lines of a colour that mills nothing, on layers no dialect knows: nothing taken.
        { "unread-layers.dxf",
            "Nichts übernommen: keine Ebene und keine Farbe der Zeichnung benennt eine Bearbeitung "
            "oder das "
            "Werkstück in diesem Dialekt (3 Objekte auf den Ebenen \"KONTUR\", \"SCHNITT\")" },
        // A drawing of the standard dialect read as woodWOP: none of its layers is one.
        { "curves-before-start.dxf",
            "Nichts übernommen: keine Ebene und keine Farbe der Zeichnung benennt eine Bearbeitung "
            "oder das "
            "Werkstück in diesem Dialekt (14 Objekte auf den Ebenen \"0\", \"0_TT$1$\")",
            "2" },
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        const QString drawing = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/") + QString::fromLatin1(c.File);
        QString err;
        if (c.Dialect == nullptr) {
            RunGeometry(drawing, dir, &err);
        } else {
            const TToolRun conv = RunTool(OVCONV_EXE,
                { QStringLiteral("--dialect"), QString::fromLatin1(c.Dialect), drawing, dir.filePath(QStringLiteral("d.ldf")) });
            EXPECT_EQ(conv.Code, 0);
            err = conv.Err;
        }
        EXPECT_TRUE(err.contains(drawing + QStringLiteral(": ") + QString::fromUtf8(c.Note))) << err.toStdString();
    }
}

// Without header extents the panel is what the drawing draws, every entity the import
// takes counted as far as it reaches (drawn-curves-extents.dxf): three lines (0, 0) to
// (600, 0) to (600, 300), (0, 300) to (0, 0), the upper half of the ellipse round (300,
// 300) with half axes 300 and 100, up to (300, 400), and a polyline from (0, 100) by bulge
// 1 to (0, 200), a half circle round (0, 150) to the right, to (50, 150): a panel of 600 x
// 400 from (0, 0). An arc in a tilted plane gives no arc at all (tilted-arc.dxf).
TEST(OvConvCases, DrawnExtentsCountEveryCurveAsFarAsItReaches)
{
    QTemporaryDir dir;
    QString err;
    QStringList panel;
    for (const QString &l : RunGeometry(QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/drawn-curves-extents.dxf"),
             dir, &err)
                                .split(u'\n', Qt::SkipEmptyParts))
        if (l.contains(QStringLiteral("TItemPanel")))
            panel.append(l);
    EXPECT_EQ(panel,
        QStringList({ QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 600,0,0"),
            QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 600,0,0 -> 600,400,0"),
            QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 600,400,0 -> 0,400,0"),
            QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 0,400,0 -> 0,0,0") }));
    const QString tilted = RunGeometry(QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/tilted-arc.dxf"), dir, &err);
    EXPECT_FALSE(tilted.contains(QStringLiteral("Bogen"))) << tilted.toStdString();
}

namespace
{

// A point of a line or arc of ldfgeom's output.
struct TPlanePoint {
    double X = 0, Y = 0;
};

// The lines and arcs of a converted drawing (the panel left out), each as its start,
// a point half way and its end in the plane.
std::vector<std::array<TPlanePoint, 3>> CurvePieces(const QString &GeomOut)
{
    static const QRegularExpression line(
        QStringLiteral("^Linie TItemLine .*: (\\S+),(\\S+),\\S+ -> (\\S+),(\\S+),\\S+$"));
    static const QRegularExpression arc(QStringLiteral(
        "^Bogen TItemArc .*: M (\\S+),(\\S+),\\S+ S (\\S+),(\\S+),\\S+ E (\\S+),(\\S+),\\S+ R \\S+ W (\\S+) "));
    std::vector<std::array<TPlanePoint, 3>> pieces;
    for (const QString &l : GeomOut.split(u'\n', Qt::SkipEmptyParts)) {
        if (const auto m = line.match(l); m.hasMatch()) {
            const TPlanePoint a { m.captured(1).toDouble(), m.captured(2).toDouble() };
            const TPlanePoint b { m.captured(3).toDouble(), m.captured(4).toDouble() };
            pieces.push_back({ a, TPlanePoint { (a.X + b.X) / 2, (a.Y + b.Y) / 2 }, b });
        } else if (const auto m = arc.match(l); m.hasMatch()) {
            const double mx = m.captured(1).toDouble(), my = m.captured(2).toDouble();
            const TPlanePoint s { m.captured(3).toDouble(), m.captured(4).toDouble() };
            const double w = m.captured(7).toDouble() / 2;
            // The start turned about the centre by half the sweep.
            const TPlanePoint half { mx + (s.X - mx) * std::cos(w) - (s.Y - my) * std::sin(w),
                                     my + (s.X - mx) * std::sin(w) + (s.Y - my) * std::cos(w) };
            pieces.push_back({ s, half, TPlanePoint { m.captured(5).toDouble(), m.captured(6).toDouble() } });
        }
    }
    return pieces;
}

} // namespace

TEST(OvConvCases, SplinesAndEllipsesBecomeLinesAndArcsOnTheCurve)
{
    struct Case {
        const char *File;
        // How far a point lies from the curve, worked out from the curve's equation.
        std::function<double(const TPlanePoint &)> Distance;
        TPlanePoint Start, End;
    };
    // The quadratic spline through the control points (100, 100), (200, 300), (300,
    // 100) with knots 0 0 0 1 1 1 is x = 100 + 200 t, y = 100 + 400 t (1 - t), of slope
    // dy/dx = 2 (1 - 2 t): a point's height above the curve divided by sqrt(1 + slope^2)
    // is its distance from the curve (near enough for distances of thousandths).
    const auto parabola = [](const TPlanePoint &P) {
        const double t = (P.X - 100) / 200;
        const double slope = 2 * (1 - 2 * t);
        return std::abs(P.Y - (100 + 400 * t * (1 - t))) / std::sqrt(1 + slope * slope);
    };
    // The ellipse round (300, 200) with half axes 100 and 50: with r = |((x - 300) / 100,
    // (y - 200) / 50)| the point P / r (about the centre) lies on it, at most 100 |r - 1| / r
    // from P.
    const auto ellipse = [](const TPlanePoint &P) {
        const double r = std::hypot((P.X - 300) / 100, (P.Y - 200) / 50);
        return 100 * std::abs(r - 1) / r;
    };
    const Case cases[] = {
        { "spline.dxf", parabola, { 100, 100 }, { 300, 100 } },
        // The full ellipse from parameter 0 round to 2 pi: from (400, 200) back to it.
        { "full-ellipse.dxf", ellipse, { 400, 200 }, { 400, 200 } },
        // The half from parameter 0 to pi: from (400, 200) over (300, 250) to (200, 200).
        { "elliptic-arc.dxf", ellipse, { 400, 200 }, { 200, 200 } },
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        QString err;
        const auto pieces = CurvePieces(RunGeometry(
            QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/") + QString::fromLatin1(c.File), dir, &err));
        ASSERT_GE(pieces.size(), 4u);
        EXPECT_NEAR(pieces.front()[0].X, c.Start.X, 0.001);
        EXPECT_NEAR(pieces.front()[0].Y, c.Start.Y, 0.001);
        EXPECT_NEAR(pieces.back()[2].X, c.End.X, 0.001);
        EXPECT_NEAR(pieces.back()[2].Y, c.End.Y, 0.001);
        // One chain, every point on the curve within its 0.001 and the 0.001 grid.
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                EXPECT_NEAR(pieces[i][0].X, pieces[i - 1][2].X, 0.001) << i;
                EXPECT_NEAR(pieces[i][0].Y, pieces[i - 1][2].Y, 0.001) << i;
            }
            for (const TPlanePoint &p : pieces[i])
                EXPECT_LE(c.Distance(p), 0.003) << i << ": " << p.X << ", " << p.Y;
        }
    }
    // A spline of a colour that mills nothing is left out, and the user is told.
    QString err;
    const auto none = CurvePieces(RunGeometry(
        QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/spline-not-milled.dxf"), dir, &err));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(err.contains(QStringLiteral("SPLINE auf Ebene \"0\" nicht übernommen"))) << err.toStdString();
}

namespace
{

// The interpolating cubic through Points, parametrised by chord length, worked out
// through its second derivatives M at the points (a dense solve of the moment
// equations) and sampled densely: natural ends (M = 0) or the given unit end tangents.
std::vector<TPlanePoint> CubicThrough(const std::vector<TPlanePoint> &Points,
    const std::optional<TPlanePoint> &StartTangent, const std::optional<TPlanePoint> &EndTangent)
{
    const size_t n = Points.size() - 1;
    std::vector<double> h(n);
    for (size_t i = 0; i < n; ++i)
        h[i] = std::hypot(Points[i + 1].X - Points[i].X, Points[i + 1].Y - Points[i].Y);
    std::vector<TPlanePoint> out;
    std::array<std::vector<double>, 2> m;
    for (int axis = 0; axis < 2; ++axis) {
        const auto c = [&](size_t I) { return axis == 0 ? Points[I].X : Points[I].Y; };
        const auto slope = [&](size_t I) { return (c(I + 1) - c(I)) / h[I]; };
        std::vector<std::vector<double>> a(n + 1, std::vector<double>(n + 2, 0));
        if (StartTangent) {
            a[0][0] = 2 * h[0];
            a[0][1] = h[0];
            a[0][n + 1] = 6 * (slope(0) - (axis == 0 ? StartTangent->X : StartTangent->Y));
        } else {
            a[0][0] = 1;
        }
        for (size_t i = 1; i < n; ++i) {
            a[i][i - 1] = h[i - 1];
            a[i][i] = 2 * (h[i - 1] + h[i]);
            a[i][i + 1] = h[i];
            a[i][n + 1] = 6 * (slope(i) - slope(i - 1));
        }
        if (EndTangent) {
            a[n][n - 1] = h[n - 1];
            a[n][n] = 2 * h[n - 1];
            a[n][n + 1] = 6 * ((axis == 0 ? EndTangent->X : EndTangent->Y) - slope(n - 1));
        } else {
            a[n][n] = 1;
        }
        // Gaussian elimination with partial pivoting.
        for (size_t col = 0; col <= n; ++col) {
            size_t best = col;
            for (size_t r = col + 1; r <= n; ++r)
                if (std::abs(a[r][col]) > std::abs(a[best][col]))
                    best = r;
            std::swap(a[col], a[best]);
            for (size_t r = 0; r <= n; ++r)
                if (r != col) {
                    const double f = a[r][col] / a[col][col];
                    for (size_t k = col; k <= n + 1; ++k)
                        a[r][k] -= f * a[col][k];
                }
        }
        for (size_t i = 0; i <= n; ++i)
            m[size_t(axis)].push_back(a[i][n + 1] / a[i][i]);
    }
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 2000; ++k) {
            const double u = h[i] * k / 2000, v = h[i] - u;
            const auto at = [&](double C0, double C1, double M0, double M1) {
                return M0 * v * v * v / (6 * h[i]) + M1 * u * u * u / (6 * h[i]) + (C0 / h[i] - M0 * h[i] / 6) * v
                    + (C1 / h[i] - M1 * h[i] / 6) * u;
            };
            out.push_back({ at(Points[i].X, Points[i + 1].X, m[0][i], m[0][i + 1]),
                at(Points[i].Y, Points[i + 1].Y, m[1][i], m[1][i + 1]) });
        }
    out.push_back(Points.back());
    return out;
}

// How far P lies from the polyline.
double DistanceToPolyline(const TPlanePoint &P, const std::vector<TPlanePoint> &Line)
{
    double best = 1e300;
    for (size_t i = 1; i < Line.size(); ++i) {
        const double dx = Line[i].X - Line[i - 1].X, dy = Line[i].Y - Line[i - 1].Y;
        const double l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((P.X - Line[i - 1].X) * dx + (P.Y - Line[i - 1].Y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(P.X - Line[i - 1].X - t * dx, P.Y - Line[i - 1].Y - t * dy));
    }
    return best;
}

} // namespace

// SPLINEs given by fit points only (spline-fit-points.dxf) are the cubic through those
// points: five points (100, 100), (200, 250), (300, 100), (400, 250), (500, 100) with
// natural ends, and three (100, 300), (250, 350), (400, 300) leaving along (0, 1) and
// arriving along (0, -1), the file's end tangents. Every traced point lies within 0.003
// of the curve worked out here, the chain runs from the first fit point to the last, and
// it is no polygon through the points (the five-point one bulges well beyond it).
TEST(OvConvCases, FitPointSplinesAreTheCurveThroughTheirPoints)
{
    struct Spline {
        std::vector<TPlanePoint> Fit;
        std::optional<TPlanePoint> Start, End;
    };
    const Spline splines[] = {
        { { { 100, 100 }, { 200, 250 }, { 300, 100 }, { 400, 250 }, { 500, 100 } }, {}, {} },
        { { { 100, 300 }, { 250, 350 }, { 400, 300 } }, TPlanePoint { 0, 1 }, TPlanePoint { 0, -1 } },
    };
    QTemporaryDir dir;
    QString err;
    const auto pieces = CurvePieces(RunGeometry(
        QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/spline-fit-points.dxf"), dir, &err));
    size_t next = 0;
    for (const Spline &s : splines) {
        const std::vector<TPlanePoint> curve = CubicThrough(s.Fit, s.Start, s.End);
        ASSERT_LT(next, pieces.size());
        EXPECT_NEAR(pieces[next][0].X, s.Fit.front().X, 0.001);
        EXPECT_NEAR(pieces[next][0].Y, s.Fit.front().Y, 0.001);
        double offPolygon = 0;
        size_t i = next;
        for (; i < pieces.size(); ++i) {
            for (const TPlanePoint &p : pieces[i]) {
                EXPECT_LE(DistanceToPolyline(p, curve), 0.003) << i << ": " << p.X << ", " << p.Y;
                offPolygon = std::max(offPolygon, DistanceToPolyline(p, s.Fit));
            }
            if (std::hypot(pieces[i][2].X - s.Fit.back().X, pieces[i][2].Y - s.Fit.back().Y) <= 0.001)
                break;
        }
        ASSERT_LT(i, pieces.size()) << "the chain reaches the last fit point";
        if (s.Start) {
            // Leaving along the file's tangent: the first chord turns from it by at most
            // a few degrees.
            const double dx = pieces[next][2].X - pieces[next][0].X, dy = pieces[next][2].Y - pieces[next][0].Y;
            EXPECT_GT((dx * s.Start->X + dy * s.Start->Y) / std::hypot(dx, dy), 0.99);
        }
        EXPECT_GT(offPolygon, 5.0);
        next = i + 1;
    }
    EXPECT_EQ(next, pieces.size());
}

namespace
{

// The contours of a document as ldfinfo lists its tree: per contour the classes of its
// elements; and the lines and arcs that lie outside every contour.
struct TContourTree {
    std::vector<QStringList> Contours;
    int Loose = 0;
};

TContourTree ContourTree(const QString &Ldf)
{
    const TToolRun info = RunTool(LDFINFO_EXE, { Ldf }, cLongRun);
    EXPECT_EQ(info.Code, 0) << Ldf.toStdString() << info.Err.toStdString();
    TContourTree tree;
    int contourDepth = -1;
    for (const QString &l : info.Out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype depth = l.size() - l.trimmed().size();
        const QString cls = l.trimmed().section(u' ', 0, 0);
        if (contourDepth >= 0 && depth <= contourDepth)
            contourDepth = -1;
        if (cls == QStringLiteral("TItemKontur")) {
            contourDepth = int(depth);
            tree.Contours.push_back({});
        } else if (contourDepth >= 0 && depth == contourDepth + 2) {
            tree.Contours.back().append(cls);
        } else if (cls == QStringLiteral("TItemLine") || cls == QStringLiteral("TItemArc")) {
            ++tree.Loose;
        }
    }
    return tree;
}

} // namespace

// Every sample through a drawing without blocks and through MPR: each contour comes back
// as a contour holding its lines and arcs (none empty, no line or arc beside them), as
// the generator needs it. Tischplatte's outline of four lines and four arcs, its
// decorative polyline of four sides and its cornice of three arcs come back with 8, 4
// and 3 elements; its text comes back as one contour per outline of its letters.
TEST(OvConvCases, ContoursComeBackAsContours)
{
    const QString samples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents");
    QTemporaryDir dir;
    for (const QString &name : QDir(samples).entryList({ QStringLiteral("*.ldf") }, QDir::Files)) {
        const QString original = samples + u'/' + name;
        const TContourTree before = ContourTree(original);
        for (const char *ext : { "dxf", "mpr" }) {
            SCOPED_TRACE(QStringLiteral("%1 through %2").arg(name, QLatin1String(ext)).toStdString());
            const QString foreign = dir.filePath(name + u'.' + QLatin1String(ext));
            ASSERT_EQ(RunTool(OVCONV_EXE, { QStringLiteral("--no-blocks"), original, foreign }, cLongRun).Code, 0);
            const QString back = foreign + QStringLiteral(".ldf");
            ASSERT_EQ(RunTool(OVCONV_EXE, { foreign, back }, cLongRun).Code, 0);
            const TContourTree after = ContourTree(back);
            EXPECT_GE(after.Contours.size(), before.Contours.size());
            EXPECT_EQ(after.Loose, before.Loose);
            for (const QStringList &c : after.Contours)
                EXPECT_FALSE(c.isEmpty());
            if (name == QStringLiteral("Tischplatte.ldf")) {
                ASSERT_GE(after.Contours.size(), 4u);
                EXPECT_EQ(after.Contours[0].size(), 8);
                EXPECT_EQ(after.Contours[1], QStringList(4, QStringLiteral("TItemLine")));
                EXPECT_EQ(after.Contours[2], QStringList(3, QStringLiteral("TItemArc")));
            }
        }
    }
}

// A contour is found by where its elements meet, not by their order in the file
// (curves-before-start.dxf, described with the generator's test of it): the half
// ellipse, the closed spline and the bulged polyline each written before its start
// circle, the quarter ellipse after its own, two lines whose contours meet at the
// second one's start, and a block's half ellipse before its circle: seven contours in
// the order of their circles, every element in one, the chain from the second circle's
// start stopping where the third circle starts.
TEST(OvConvCases, ContoursAreFoundWhereTheirElementsMeet)
{
    QTemporaryDir dir;
    const QString ldf = dir.filePath(QStringLiteral("c.ldf"));
    ASSERT_EQ(RunTool(OVCONV_EXE,
                  { QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/curves-before-start.dxf"), ldf }, cLongRun)
                  .Code,
        0);
    const TContourTree tree = ContourTree(ldf);
    EXPECT_EQ(tree.Loose, 0);
    ASSERT_EQ(tree.Contours.size(), 7u);
    for (const size_t i : { size_t(0), size_t(6) }) {
        EXPECT_GT(tree.Contours[i].size(), 8);
        EXPECT_EQ(tree.Contours[i].count(QStringLiteral("TItemArc")), tree.Contours[i].size()) << i;
    }
    EXPECT_GT(tree.Contours[1].size(), 8);
    EXPECT_EQ(tree.Contours[2], QStringList({ QStringLiteral("TItemArc"), QStringLiteral("TItemLine") }));
    EXPECT_EQ(tree.Contours[3], QStringList(QStringLiteral("TItemEllipse")));
    EXPECT_EQ(tree.Contours[4], QStringList(QStringLiteral("TItemLine")));
    EXPECT_EQ(tree.Contours[5], QStringList(QStringLiteral("TItemLine")));
}

// A closed contour of four lines and four arcs off the 0.001 grid (closed-rounded.dxf: a
// rounded rectangle turned by 30 degrees). Lines are read rounded to 0.001 and arcs as
// drawn, so each line used to end up to 0.0005 beside its arcs. Read, written as a
// drawing (with blocks and without) and read again, it stays one closed contour: every
// element starts where the one before it ends, the last ends where the first starts, the
// arcs keep the centres of the file and the lines its ends within 0.001.
TEST(OvConvCases, AClosedContourStaysClosedThroughADrawing)
{
    const QString drawing = QStringLiteral(OV_TESTDATA_DIR "/ImportExport/DXF/cases/closed-rounded.dxf");
    // From the file: the ARC centres (radius 20.123456) and the LINE ends, in contour order.
    const TPlanePoint centres[] = { { 543.3505747, 313.3060746 }, { 482.5975307, 418.5334336 },
        { 256.8963387, 288.2247896 }, { 317.6493827, 182.9974306 } };
    const std::array<TPlanePoint, 2> lines[] = { { { { 327.7111107, 165.5700065 }, { 553.4123027, 295.8786505 } } },
        { { { 560.7779988, 323.3678026 }, { 500.0249548, 428.5951616 } } },
        { { { 472.5358027, 435.9608577 }, { 246.8346107, 305.6522137 } } },
        { { { 239.4689146, 278.1630616 }, { 300.2219586, 172.9357026 } } } };
    const auto check = [&](const QString &Ldf) {
        SCOPED_TRACE(Ldf.toStdString());
        const TContourTree tree = ContourTree(Ldf);
        ASSERT_EQ(tree.Contours.size(), 1u);
        EXPECT_EQ(tree.Loose, 0);
        QStringList classes;
        for (int i = 0; i < 4; ++i)
            classes << QStringLiteral("TItemLine") << QStringLiteral("TItemArc");
        EXPECT_EQ(tree.Contours[0], classes);
        const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf });
        ASSERT_EQ(geom.Code, 0) << geom.Err.toStdString();
        const auto pieces = CurvePieces(geom.Out);
        ASSERT_EQ(pieces.size(), 8u) << geom.Out.toStdString();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const TPlanePoint &end = pieces[i][2];
            const TPlanePoint &next = pieces[(i + 1) % pieces.size()][0];
            EXPECT_EQ(end.X, next.X) << i << "\n" << geom.Out.toStdString();
            EXPECT_EQ(end.Y, next.Y) << i << "\n" << geom.Out.toStdString();
        }
        static const QRegularExpression centre(QStringLiteral("^Bogen TItemArc .*: M (\\S+),(\\S+),\\S+ "),
            QRegularExpression::MultilineOption);
        int arc = 0;
        for (auto it = centre.globalMatch(geom.Out); it.hasNext() && arc < 4; ++arc) {
            const auto m = it.next();
            EXPECT_NEAR(m.captured(1).toDouble(), centres[arc].X, 1e-6) << arc;
            EXPECT_NEAR(m.captured(2).toDouble(), centres[arc].Y, 1e-6) << arc;
        }
        EXPECT_EQ(arc, 4);
        for (int i = 0; i < 4; ++i)
            for (int end = 0; end < 2; ++end) {
                EXPECT_NEAR(pieces[size_t(2 * i)][size_t(2 * end)].X, lines[i][size_t(end)].X, 0.001) << i;
                EXPECT_NEAR(pieces[size_t(2 * i)][size_t(2 * end)].Y, lines[i][size_t(end)].Y, 0.001) << i;
            }
    };
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("closed-rounded.ldf"));
    ASSERT_EQ(RunTool(OVCONV_EXE, { drawing, first }).Code, 0);
    check(first);
    for (const QStringList &options : { QStringList(), QStringList { QStringLiteral("--no-blocks") } }) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const QString written = dir.filePath(QStringLiteral("written%1.dxf").arg(options.size()));
        ASSERT_EQ(RunTool(OVCONV_EXE, options + QStringList { first, written }).Code, 0);
        const QString back = written + QStringLiteral(".ldf");
        ASSERT_EQ(RunTool(OVCONV_EXE, { written, back }).Code, 0);
        check(back);
    }
}

// A component of an MPR file becomes an external group placed where the file puts it,
// and ldfinfo lists it there: component/Platte.mpr places Beschlag at (200, 100) and
// (400, 250) and the missing Fehlt at (100, 300) (its files are not found beside the
// copy: the groups stay, empty). Their positions were listed twice as far out.
TEST(OvConvCases, AComponentsGroupIsListedWhereItIsPlaced)
{
    QTemporaryDir dir;
    const QString mpr = dir.filePath(QStringLiteral("Platte.mpr"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/cases/component/Platte.mpr"), mpr));
    const QString ldf = dir.filePath(QStringLiteral("Platte.ldf"));
    const TToolRun conv = RunTool(OVCONV_EXE, { mpr, ldf }, cLongRun);
    ASSERT_EQ(conv.Code, 0) << conv.Err.toStdString();
    const TToolRun info = RunTool(LDFINFO_EXE, { ldf }, cLongRun);
    ASSERT_EQ(info.Code, 0) << info.Err.toStdString();
    QStringList groups;
    for (const QString &l : info.Out.split(u'\n', Qt::SkipEmptyParts))
        if (l.contains(QStringLiteral("TItemExternalGroup")))
            groups << l.section(QStringLiteral(" Datei="), 0, 0).trimmed();
    EXPECT_EQ(groups, QStringList({ "TItemExternalGroup #41 Seite 0: Pos=200,100,0", "TItemExternalGroup #41 Seite 0: Pos=400,250,0",
                          "TItemExternalGroup #41 Seite 0: Pos=100,300,0" }))
        << info.Out.toStdString();
}
