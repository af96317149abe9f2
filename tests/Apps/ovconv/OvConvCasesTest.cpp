// Hand-written foreign files, one per case, converted as a user does (ovconv IN OUT.ldf)
// and evaluated as the generator does (ldfgeom): the drillings, lines and arcs must lie
// where the file puts them, worked out by hand from the file. The sample documents go
// through DXF, XML and MPR and back with the same evaluated geometry, or with a message
// naming what the format cannot carry.

#include "OvToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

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

// One primitive of ldfgeom's output: its text without item class, number, element and
// mirror index (a format may split or merge items), and its numbers apart.
struct TShape {
    QString Text;
    std::vector<double> Numbers;
    QString Line;
};

std::vector<TShape> Shapes(const QString &Ldf)
{
    static const QRegularExpression item(QStringLiteral("TItem[A-Za-z0-9]+ #[0-9]+ | Nr [0-9]+| Index [0-9]+"));
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"));
    const TToolRun geom = RunTool(LDFGEOM_EXE, { Ldf }, cLongRun);
    EXPECT_EQ(geom.Code, 0) << Ldf.toStdString() << geom.Err.toStdString();
    std::vector<TShape> shapes;
    for (const QString &l : geom.Out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!l.startsWith(QStringLiteral("Bohrung")) && !l.startsWith(QStringLiteral("Linie"))
            && !l.startsWith(QStringLiteral("Bogen")))
            continue;
        TShape s;
        s.Line = l;
        QString t = l;
        t.remove(item);
        for (auto it = number.globalMatch(t); it.hasNext();)
            s.Numbers.push_back(it.next().captured().toDouble());
        t.replace(number, QStringLiteral("#"));
        s.Text = t;
        shapes.push_back(s);
    }
    return shapes;
}

bool SameShape(const TShape &A, const TShape &B)
{
    if (A.Text != B.Text || A.Numbers.size() != B.Numbers.size())
        return false;
    // The formats keep 0.001; an arc's end is worked out again from its angles.
    for (size_t i = 0; i < A.Numbers.size(); ++i)
        if (std::abs(A.Numbers[i] - B.Numbers[i]) > 0.002)
            return false;
    return true;
}

// The first of Wanted not found in Whole (each shape of Whole found once), or "".
QString Missing(const std::vector<TShape> &Wanted, const std::vector<TShape> &Whole)
{
    std::vector<bool> used(Whole.size(), false);
    for (const TShape &p : Wanted) {
        bool found = false;
        for (size_t i = 0; i < Whole.size() && !found; ++i)
            if (!used[i] && SameShape(p, Whole[i]))
                used[i] = found = true;
        if (!found)
            return p.Line;
    }
    return QString();
}

} // namespace

TEST(OvConvCases, SamplesThroughEachFormatAndBackKeepTheirGeometry)
{
    const QString samples = QStringLiteral(OV_TESTDATA_DIR "/sample/documents");
    QTemporaryDir dir;
    for (const QString &name : QDir(samples).entryList({ QStringLiteral("*.ldf") }, QDir::Files)) {
        const QString original = samples + u'/' + name;
        const std::vector<TShape> before = Shapes(original);
        for (const char *ext : { "dxf", "OvLdx", "mpr" }) {
            SCOPED_TRACE(QStringLiteral("%1 through %2").arg(name, QLatin1String(ext)).toStdString());
            const QString foreign = dir.filePath(name + u'.' + QLatin1String(ext));
            const TToolRun out = RunTool(OVCONV_EXE, { original, foreign }, cLongRun);
            ASSERT_EQ(out.Code, 0) << out.Err.toStdString();
            const QString back = foreign + QStringLiteral(".ldf");
            const TToolRun in = RunTool(OVCONV_EXE, { foreign, back }, cLongRun);
            ASSERT_EQ(in.Code, 0) << in.Err.toStdString();
            const std::vector<TShape> after = Shapes(back);
            // Nothing comes back that was not there, nor moves.
            EXPECT_EQ(Missing(after, before), QString());
            // Nothing is lost, unless the user was told what the format cannot carry.
            if (out.Err.trimmed().isEmpty()) {
                EXPECT_EQ(Missing(before, after), QString());
            } else {
                EXPECT_TRUE(out.Err.contains(foreign) || out.Err.contains(QStringLiteral("omitted: ")))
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
    const std::vector<TShape> before = Shapes(ldf), after = Shapes(back);
    EXPECT_EQ(Missing(before, after), QString());
    EXPECT_EQ(Missing(after, before), QString());
    int lines = 0;
    for (const TShape &s : after)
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
