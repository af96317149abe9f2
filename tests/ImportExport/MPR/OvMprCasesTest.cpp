// Hand-written MPR files, one per case, imported as a user does (ovmpr import) and
// evaluated as the generator does (ldfgeom): the drillings, lines and arcs must lie
// where the file puts them, worked out by hand from the file. Each is exported again
// and read back with the same geometry.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString CaseFile(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/cases/%1").arg(QString::fromLatin1(Name));
}

// The geometry of the items (the panel's outline and the priority labels left out).
QStringList Geometry(const QString &Ldf)
{
    const TToolRun run = RunTool(LDFGEOM_EXE, { Ldf });
    EXPECT_EQ(run.Code, 0) << Ldf.toStdString() << ": " << run.Err.toStdString();
    QStringList lines;
    for (const QString &l : run.Out.split(u'\n', Qt::SkipEmptyParts))
        if (!l.contains(QStringLiteral("TItemPanel")) && !l.startsWith(QStringLiteral("Prioritaet")))
            lines.append(l);
    return lines;
}

// A line without its item class and number (a row may come back as single drillings)
// and with its numbers rounded to the 0.001 the MPR file keeps.
QString Shape(const QString &Line)
{
    static const QRegularExpression item(QStringLiteral("TItem[A-Za-z]+ #[0-9]+ "));
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    QString s = Line;
    s.remove(item);
    QString out;
    qsizetype at = 0;
    for (auto it = number.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(at, m.capturedStart() - at);
        const double v = std::round(m.captured().toDouble() * 1000) / 1000;
        out += QString::number(v == 0 ? 0 : v, 'f', 3);
        at = m.capturedEnd();
    }
    return out + s.mid(at);
}

QStringList Shapes(const QStringList &Lines)
{
    QStringList s;
    for (const QString &l : Lines)
        s.append(Shape(l));
    return s;
}

} // namespace

// The groove of minimal.mpr (XA 0, YA 150, XE 500, YE 150, NB 4, TI 6, no RK) comes in
// 6 deep (the listing counts depth as positive Z, as for contours) and centred on its
// path: its outline from Y 148 to 152.
TEST(OvMprCases, GrooveComesInAtItsDepth)
{
    QTemporaryDir dir;
    const QString ldf = dir.filePath(QStringLiteral("minimal.ldf"));
    const TToolRun run = RunTool(OVMPR_EXE,
        { QStringLiteral("import"), QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/minimal.mpr"), ldf });
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    QStringList grooves;
    for (const QString &l : Geometry(ldf))
        if (l.contains(QStringLiteral("TItemNut")))
            grooves.append(l);
    EXPECT_EQ(grooves,
        QStringList({ QStringLiteral("Linie TItemNut #13 Seite 0 Nr 0: 0,148,6 -> 500,148,6"),
            QStringLiteral("Linie TItemNut #13 Seite 0 Nr 0: 500,148,6 -> 500,152,6"),
            QStringLiteral("Linie TItemNut #13 Seite 0 Nr 0: 500,152,6 -> 0,152,6"),
            QStringLiteral("Linie TItemNut #13 Seite 0 Nr 0: 0,152,6 -> 0,148,6") }))
        << grooves.join(u'\n').toStdString();
}

TEST(OvMprCases, ImportedGeometryIsWhereTheFilePutsIt)
{
    struct Case {
        const char *File;
        std::vector<const char *> Geometry; // ldfgeom's lines, worked out from the file
        std::vector<const char *> Messages; // on standard output or error
        std::vector<const char *> Written = {}; // lines the export writes
    };
    const Case cases[] = {
        // System 05 is moved by 566.2 in X: -10.8 lands at 555.4. System 06 mirrors both
        // axes about (576, 461): (20, 30) lands at (556, 431) and its row along +X runs
        // along -X. System 07 at (100, 100) is turned by 90 degrees: (10, 10) lands at
        // (100 - 10, 100 + 10) = (90, 110). System 08 mirrors X only (x becomes 576 - x):
        // the contour from (20, 30) along +X and the counter-clockwise half circle round
        // (120, 80) come out from (556, 30) along -X and clockwise round (456, 80).
        { "coordinate-systems.mpr",
          { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 555.4,455,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 556,431,0 R 0,0,-1 D 8 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 524,431,0 R 0,0,-1 D 8 T 12",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 90,110,0 R 0,0,-1 D 5 T 10",
            "Linie TItemLine #8 Seite 0 Nr 0: 556,30,0 -> 456,30,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 456,80,0 S 456,30,0 E 456,130,0 R 50 "
            "W -3.141592654 T 0,0" },
          {} },
        // Turned systems: 01 at (400, 0) by 90 degrees puts (x, y) at (400 - y, x); 02 at
        // (100, 300) by 30 degrees at (100 + x cos 30 - y sin 30, 300 + x sin 30 + y cos 30);
        // 03 at (600, 300) by D1 60 and D2 30, 90 in all, at (600 - y, 300 + x).
        // - contour 1 in 01, 5 deep, tool on the left: from (100, 0) to (200, 0), then
        //   counter-clockwise round (200, 50) to (250, 50): from (400, 100) to (400, 200),
        //   then counter-clockwise round (350, 200) to (350, 250), the tool still on the
        //   left (a turn keeps the side, unlike a mirror);
        // - contour 2 in 02, 3 deep, tool on the right: (0, 0) to (100, 0) from (100, 300)
        //   to (186.603, 350);
        // - the groove in 01, 4 wide, 5 deep, tool on the right: (20, 100) to (120, 100)
        //   runs from (300, 20) to (300, 120), the band on its right from x 300 to 304;
        // - the horizontal drilling along +X in 01 at (0, 50), 9.5 above the underside,
        //   drills along +Y: into the face y = 0 (side 2) at (350, 0), 19 - 9.5 = 9.5 deep
        //   below the top; the same in 02 drills along 30 degrees, square to no face: left
        //   out and named;
        // - the drilling at (100, 0) in 02 lands at (186.603, 350), the one at (10, 20) in 03
        //   at (580, 310);
        // - the pocket 80 x 40 turned by 15 in 02 at (200, 0) lies round (273.205, 400)
        //   turned by 45: its corners at the centre -+ (28.284, 28.284) -+ (-14.142,
        //   14.142);
        // - the component Spiegelteil in 01 (its document is not beside the file here: it
        //   comes empty; the generation test places its items).
        { "component/Drehplatte.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 400,100,5 -> 400,200,5",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 350,200,5 S 400,200,5 E 350,250,5 R 50 W 1.570796327 T 5,5",
            "Linie TItemLine #8 Seite 0 Nr 0: 100,300,3 -> 186.6025404,350,3",
            "Linie TItemNut #13 Seite 0 Nr 0: 304,20,5 -> 304,120,5",
            "Linie TItemNut #13 Seite 0 Nr 0: 304,120,5 -> 300,120,5",
            "Linie TItemNut #13 Seite 0 Nr 0: 300,120,5 -> 300,20,5",
            "Linie TItemNut #13 Seite 0 Nr 0: 300,20,5 -> 304,20,5",
            "Bohrung TItemBohrung #19 Seite 2 Index 0: P 350,0,9.5 R 0,-1,0 D 8 T 20",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 186.6025404,350,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 580,310,0 R 0,0,-1 D 5 T 10",
            "Linie TItemRT #11 Seite 0 Nr 1: 259.0629451,357.5735931,8 -> 315.6314876,414.1421356,8",
            "Linie TItemRT #11 Seite 0 Nr 2: 315.6314876,414.1421356,8 -> 287.3472164,442.4264069,8",
            "Linie TItemRT #11 Seite 0 Nr 3: 287.3472164,442.4264069,8 -> 230.7786739,385.8578644,8",
            "Linie TItemRT #11 Seite 0 Nr 4: 230.7786739,385.8578644,8 -> 259.0629451,357.5735931,8" },
          { "TMprItemBohrHoriz in turned coordinate system 02 square to no panel face not implemented" } },
        // "@" adds to the previous point; a point without Z keeps the previous Z (0 at
        // the start). Z counts up: Z @-2 lies 2 deeper.
        { "incremental-contour.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,0 -> 200,100,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 200,100,0 -> 200,200,2",
            "Linie TItemLine #8 Seite 0 Nr 0: 200,200,2 -> 100,100,2" },
          {} },
        // Reversed: the closing line first, then the arc from its end to its start
        // turning clockwise (centre 200 - sqrt(100^2 - 50^2) = 113.397, 150), then the
        // first line from its end to its start.
        { "reversed-contour.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,0 -> 200,200,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 113.3974596,150,0 S 200,200,0 E 200,100,0 R 100 "
            "W -1.047197551 T 0,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 200,100,0 -> 100,100,0" },
          {} },
        // The second milling starts at the contour's end, not where the first ended.
        { "two-millings.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 360,0,0 -> 360,200,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 360,200,0 -> 500,200,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 500,200,0 -> 360,200,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 360,200,0 -> 360,0,0" },
          {} },
        // Rows of three at a grid of 32 from (300, 200): 0 along +X, 90 along +Y, 180
        // along -X, 270 along -Y, 45 along the diagonal (32 / sqrt 2 = 22.627 a step).
        { "drilling-rows.mpr",
          { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 332,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 364,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,232,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,264,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 268,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 236,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,168,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,136,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 322.627417,222.627417,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 345.254834,245.254834,0 R 0,0,-1 D 5 T 10" },
          {} },
        // A pocket 50 long and 10 high centred 9 above the bottom of a 19 board (10 under
        // the top), 20 deep, on each face: Z from 5 to 15 on all four.
        { "side-pockets.mpr",
          { "Linie TItemRT #11 Seite 1 Nr 1: 20,125,15 -> 20,75,15",
            "Linie TItemRT #11 Seite 1 Nr 2: 20,75,15 -> 20,75,5",
            "Linie TItemRT #11 Seite 1 Nr 3: 20,75,5 -> 20,125,5",
            "Linie TItemRT #11 Seite 1 Nr 4: 20,125,5 -> 20,125,15",
            "Linie TItemRT #11 Seite 3 Nr 1: 580,125,5 -> 580,75,5",
            "Linie TItemRT #11 Seite 3 Nr 2: 580,75,5 -> 580,75,15",
            "Linie TItemRT #11 Seite 3 Nr 3: 580,75,15 -> 580,125,15",
            "Linie TItemRT #11 Seite 3 Nr 4: 580,125,15 -> 580,125,5",
            "Linie TItemRT #11 Seite 2 Nr 1: 75,20,15 -> 125,20,15",
            "Linie TItemRT #11 Seite 2 Nr 2: 125,20,15 -> 125,20,5",
            "Linie TItemRT #11 Seite 2 Nr 3: 125,20,5 -> 75,20,5",
            "Linie TItemRT #11 Seite 2 Nr 4: 75,20,5 -> 75,20,15",
            "Linie TItemRT #11 Seite 4 Nr 1: 75,380,5 -> 125,380,5",
            "Linie TItemRT #11 Seite 4 Nr 2: 125,380,5 -> 125,380,15",
            "Linie TItemRT #11 Seite 4 Nr 3: 125,380,15 -> 75,380,15",
            "Linie TItemRT #11 Seite 4 Nr 4: 75,380,15 -> 75,380,5" },
          {} },
        // A closed contour starting at (360, 0) keeps its start; the drilling modes come
        // back as read, and "LSL" without a depth drills through the 19 board.
        { "closed-contour-start.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 360,0,0 -> 500,0,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 500,0,0 -> 500,200,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 500,200,0 -> 360,200,0",
            "Linie TItemLine #8 Seite 0 Nr 0: 360,200,0 -> 360,0,0",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 50,60,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 80,60,0 R 0,0,-1 D 8 T 19 durch" },
          {},
          { "BM=\"LS\"", "BM=\"LSL\"", "X=360" } },
        // ZA puts the contour 5 deep; written back as ZA="5" with the points at Z 0 (not
        // 5 twice).
        { "contour-depth.mpr",
          { "Linie TItemLine #8 Seite 0 Nr 0: 100,100,5 -> 300,100,5",
            "Linie TItemLine #8 Seite 0 Nr 0: 300,100,5 -> 300,200,5" },
          {},
          { "ZA=\"5\"", "Z=0" } },
        // Centred rows (MI) have their middle hole at the position: three at 32 along 0
        // degrees round (300, 200) from 300 - 32 = 268; four at 32 along 90 degrees round
        // (100, 200) from 200 - 3 * 32 / 2 = 152; three at 40 along 30 degrees round (400,
        // 200) from (400 - 40 cos 30, 200 - 40 sin 30) = (365.3589838, 180) in steps of
        // (34.6410162, 20).
        { "centred-rows.mpr",
          { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 268,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 300,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 332,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 100,152,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 100,184,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 100,216,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 100,248,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 365.3589838,180,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 400,200,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 434.6410162,220,0 R 0,0,-1 D 5 T 10" },
          {} },
        // A row given by its length LA and no AN: a hole every AB over LA, floor(510 / 96)
        // + 1 = 6 holes from x = 50 to 50 + 5 * 96 = 530. LA 64 at 32 centred on (550, 300)
        // along 270 degrees: floor(64 / 32) + 1 = 3 holes, y 268, 300, 332.
        { "row-by-length.mpr",
          { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 50,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 146,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 242,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 338,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 434,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 530,50,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 550,268,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 550,300,0 R 0,0,-1 D 5 T 12",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 550,332,0 R 0,0,-1 D 5 T 12" },
          {} },
        // A row partly off the 600 x 400 panel: four holes of diameter 8 at 32 from (520,
        // 350) reach x 616, beyond 600 + 4; three at 20 along 45 degrees from (580, 380)
        // reach (580 + 40 / sqrt 2, 380 + 40 / sqrt 2) = (608.284, 408.284), beyond the
        // corner by more than their radius 2.5. Each row names the hole it loses.
        { "row-off-panel.mpr",
          { "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 520,350,0 R 0,0,-1 D 8 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 552,350,0 R 0,0,-1 D 8 T 10",
            "Bohrung TItemLochreihe #20 Seite 0 Index 0: P 584,350,0 R 0,0,-1 D 8 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 580,380,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 594.1421356,394.1421356,0 R 0,0,-1 D 5 T 10" },
          { "TMprItemBohrVert: 1 von 4 Bohrungen außerhalb der Platte nicht gebohrt: (616, 350)",
            "TMprItemBohrVert: 1 von 3 Bohrungen außerhalb der Platte nicht gebohrt: "
            "(608.284, 408.284)" } },
        // Systems numbered past 09 as the files write them: 0A moves by (100, 50), so (10,
        // 20) lands at (110, 70); 0C mirrors X about 600: (30, 40) lands at (570, 40) and
        // the contour from (20, 30) to (120, 30) at (580, 30) to (480, 30); 10 is another
        // system than 0A: (5, 5) lands at (5, 305).
        { "lettered-systems.mpr",
          { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 110,70,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 570,40,0 R 0,0,-1 D 5 T 10",
            "Bohrung TItemBohrung #19 Seite 0 Index 0: P 5,305,0 R 0,0,-1 D 5 T 10",
            "Linie TItemLine #8 Seite 0 Nr 0: 580,30,0 -> 480,30,0" },
          {} },
        // Arcs given by their centre (I, J) and no radius: from (100, 100) round (100,
        // 150) counter-clockwise to (150, 150), a quarter of radius 50; from there round
        // (150 + 50, 150 + 0) ("@" relative to the start) clockwise to (200, 200), a quarter
        // the other way; from there round (250, 200) clockwise to (250, 150), three
        // quarters (from 180 down to -90 degrees); from there round (250, 100) counter-
        // clockwise back to (250, 150), a full circle, as its halves over (250, 50).
        { "arcs-by-centre.mpr",
          { "Bogen TItemArc #12 Seite 0 Nr 0: M 100,150,0 S 100,100,0 E 150,150,0 R 50 "
            "W 1.570796327 T 0,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 200,150,0 S 150,150,0 E 200,200,0 R 50 "
            "W -1.570796327 T 0,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 250,200,0 S 200,200,0 E 250,150,0 R 50 "
            "W -4.71238898 T 0,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 250,100,0 S 250,150,0 E 250,50,0 R 50 "
            "W 3.141592654 T 0,0",
            "Bogen TItemArc #12 Seite 0 Nr 0: M 250,100,0 S 250,50,0 E 250,150,0 R 50 "
            "W 3.141592654 T 0,0" },
          {} },
        // Drillings from below start on the underside of the 19 board and drill up: ZA
        // counts up from the underside, so no ZA starts at Z 19 and ZA 4 (in a recess) at
        // Z 15. Written back as they were read, they come back there (ZA 0 was read as
        // the top, drilling into the air).
        { "underside-drillings.mpr",
          { "Bohrung TItemBohrung #19 Seite 5 Index 0: P 100,50,19 R 0,0,1 D 8 T 10",
            "Bohrung TItemBohrung #19 Seite 5 Index 0: P 300,50,15 R 0,0,1 D 5 T 6" },
          {},
          { "ZA=\"0\"", "ZA=\"4\"" } },
        // Read to its last line, and the user is told that the end marker is missing.
        { "no-end-marker.mpr",
          { "Bohrung TItemBohrung #19 Seite 0 Index 0: P 50,60,0 R 0,0,-1 D 5 T 10" },
          { "no-end-marker.mpr: Datei endet ohne Endezeichen \"!\"" } },
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        const QString name = QFileInfo(QString::fromLatin1(c.File)).fileName();
        const QString ldf = dir.filePath(name + QStringLiteral(".ldf"));
        const TToolRun import = RunTool(OVMPR_EXE, { QStringLiteral("import"), CaseFile(c.File), ldf });
        ASSERT_EQ(import.Code, 0) << import.Err.toStdString();
        for (const char *m : c.Messages)
            EXPECT_TRUE((import.Out + import.Err).contains(QString::fromUtf8(m)))
                << m << "\n" << import.Out.toStdString() << import.Err.toStdString();
        QStringList expected;
        for (const char *l : c.Geometry)
            expected.append(QString::fromLatin1(l));
        const QStringList imported = Geometry(ldf);
        EXPECT_EQ(imported, expected);

        // Exported and read back: the same drillings, lines and arcs in the same order.
        const QString back = dir.filePath(name + QStringLiteral(".back.mpr"));
        const TToolRun exported = RunTool(OVMPR_EXE, { QStringLiteral("export"), ldf, back });
        ASSERT_EQ(exported.Code, 0) << exported.Err.toStdString();
        QFile written(back);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QStringList writtenLines = QString::fromLatin1(written.readAll()).split(QStringLiteral("\r\n"));
        for (const char *l : c.Written)
            EXPECT_TRUE(writtenLines.contains(QString::fromLatin1(l))) << l;
        const QString backLdf = back + QStringLiteral(".ldf");
        ASSERT_EQ(RunTool(OVMPR_EXE, { QStringLiteral("import"), back, backLdf }).Code, 0);
        EXPECT_EQ(Shapes(Geometry(backLdf)), Shapes(imported));
    }
}
