// Hand-written foreign files, one per case, converted as a user does (ovconv IN OUT.ldf)
// and evaluated as the generator does (ldfgeom): the drillings, lines and arcs must lie
// where the file puts them, worked out by hand from the file.

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString RunGeometry(const QString &In, const QTemporaryDir &Dir, QString *Err)
{
    const QString ldf = Dir.filePath(QFileInfo(In).fileName() + QStringLiteral(".ldf"));
    QProcess conv;
    conv.start(QStringLiteral(OVCONV_EXE), { In, ldf });
    EXPECT_TRUE(conv.waitForFinished(60000));
    *Err = QString::fromUtf8(conv.readAllStandardError());
    EXPECT_EQ(conv.exitCode(), 0) << Err->toStdString();
    QProcess geom;
    geom.start(QStringLiteral(LDFGEOM_EXE), { ldf });
    EXPECT_TRUE(geom.waitForFinished(60000));
    EXPECT_EQ(geom.exitCode(), 0) << geom.readAllStandardError().toStdString();
    return QString::fromUtf8(geom.readAllStandardOutput());
}

} // namespace

TEST(OvConvCases, ForeignGeometryIsWhereTheFilePutsIt)
{
    struct Case {
        const char *File; // under testdata/ImportExport
        std::vector<const char *> Geometry; // ldfgeom's lines (panel and labels left out)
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
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        QString err;
        const QString out = RunGeometry(
            QStringLiteral(OV_TESTDATA_DIR "/ImportExport/") + QString::fromLatin1(c.File), dir, &err);
        QStringList lines;
        for (const QString &l : out.split(u'\n', Qt::SkipEmptyParts))
            if (!l.contains(QStringLiteral("TItemPanel")) && !l.startsWith(QStringLiteral("Prioritaet")))
                lines.append(l);
        QStringList expected;
        for (const char *l : c.Geometry)
            expected.append(QString::fromLatin1(l));
        EXPECT_EQ(lines, expected);
    }
}
