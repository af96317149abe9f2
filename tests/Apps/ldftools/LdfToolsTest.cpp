// ldfinfo, ldfconv and ldfgeom run as processes on small documents.

#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TRun {
    int Code;
    QString Out, Err;
};

TRun RunTool(const QString &Exe, const QStringList &Args)
{
    QProcess p;
    p.start(Exe, Args);
    p.waitForFinished(60000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

void WriteDoc(const QString &Name, bool Compressed)
{
    RegisterGroupItemTypes();
    TItemPlatte board;
    board.SetSize(800, 600, 19);
    auto *g = static_cast<TItemGruppe *>(board.AddElement(std::make_unique<TItemGruppe>()));
    g->SetInfo(QStringLiteral("Fach"));
    auto *loop = static_cast<TItemLoop *>(g->AddElement(std::make_unique<TItemLoop>()));
    loop->FinalValue().SetValue(4);
    TStreamer s;
    s.SetSaveCompressed(Compressed);
    s.CreateFile(Name);
    s.WriteItem(&board);
    s.CloseFile();
}

// A drilling mirrored in X and Z, a row of three and a loop of three passes over one
// drilling whose X follows the loop variable, and a contour holding a cornice.
void WriteGeomDoc(const QString &Name)
{
    RegisterOvItemTypes();
    TItemPlatte board;
    board.SetSize(600, 400, 19);
    auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    d->Pos().SetRef(TVektor { 100, 40, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(12.5);
    d->SetMirX(true);
    d->SetMirZ(true);
    auto *row = static_cast<TItemLochreihe *>(board.AddElement(std::make_unique<TItemLochreihe>()));
    row->Pos().SetRef(TVektor { 100, 200, 0 });
    row->SetC_Count(true);
    row->Count().SetValue(3);
    row->Grid().SetValue(32);
    auto *loop = static_cast<TItemLoop *>(board.AddElement(std::make_unique<TItemLoop>()));
    loop->InitialValue().SetValue(1);
    loop->FinalValue().SetValue(3);
    auto *inner = static_cast<TItemBohrung *>(loop->AddElement(std::make_unique<TItemBohrung>()));
    inner->Pos().SetRef(TVektor { 0, 300, 0 });
    inner->Pos().PosX().SetExpression(QStringLiteral("idx*50"));
    auto *k = static_cast<TItemKontur *>(board.AddElement(std::make_unique<TItemKontur>()));
    auto *c = static_cast<TItemCornice *>(k->AddElement(std::make_unique<TItemCornice>()));
    c->P0().SetRef(TVektor { 100, 350, 0 });
    c->P1().SetRef(TVektor { 200, 350, 0 });
    c->Height().SetValue(10);
    c->Ratio1().SetValue(1);
    c->Ratio2().SetValue(2);
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(Name);
    s.WriteItem(&board);
    s.CloseFile();
}

} // namespace

TEST(LdfTools, HelpIsPrinted)
{
    for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE, LDFGEOM_EXE }) {
        const TRun r = RunTool(QString::fromUtf8(exe), { QStringLiteral("--help") });
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Usage:"))) << r.Out.toStdString();
    }
}

TEST(LdfTools, InfoShowsHeaderFormAndTree)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p.ldf"));
    WriteDoc(plain, false);
    const TRun r = RunTool(QString::fromUtf8(LDFINFO_EXE), { plain });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Kopf: einfach, Version 4098")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemPlatte #16 Seite 0")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemPanel #1 Seite 0: DX=800 DY=600 DZ=19")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("TItemLoop #33")));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("idx=0..4/1")));
}

TEST(LdfTools, ConvRoundTripsPlainAndCompressed)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p.ldf"));
    const QString packed = dir.filePath(QStringLiteral("c.ldf"));
    const QString back = dir.filePath(QStringLiteral("b.ldf"));
    WriteDoc(plain, false);
    ASSERT_EQ(
        RunTool(QString::fromUtf8(LDFCONV_EXE), { QStringLiteral("--compressed"), plain, packed })
            .Code,
        0);
    const TRun info = RunTool(QString::fromUtf8(LDFINFO_EXE), { packed });
    EXPECT_TRUE(info.Out.contains(QStringLiteral("komprimiert, verschlüsselt")));
    ASSERT_EQ(RunTool(QString::fromUtf8(LDFCONV_EXE), { packed, back }).Code, 0);
    QFile a(plain), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(LdfTools, ErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.ldf"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x02\x10\x00\x00\x63\x00\x00\x00", 8));
    }
    for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE, LDFGEOM_EXE }) {
        QStringList args { bad };
        if (QString::fromUtf8(exe) == QString::fromUtf8(LDFCONV_EXE))
            args.append(dir.filePath(QStringLiteral("o.ldf")));
        const TRun r = RunTool(QString::fromUtf8(exe), args);
        EXPECT_NE(r.Code, 0);
        EXPECT_TRUE(r.Err.contains(bad)) << r.Err.toStdString();
    }
    const TRun missing = RunTool(
        QString::fromUtf8(LDFCONV_EXE), { dir.filePath(QStringLiteral("none.ldf")), bad });
    EXPECT_NE(missing.Code, 0);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("none.ldf")));
}

TEST(LdfTools, GeomPrintsWhatTheVisitorEmits)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("g.ldf"));
    WriteGeomDoc(name);
    const TRun r = RunTool(QString::fromUtf8(LDFGEOM_EXE), { name });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QStringList lines = r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto starting = [&lines](const QString &Prefix) {
        QStringList found;
        for (const QString &l : lines)
            if (l.startsWith(Prefix))
                found.append(l);
        return found;
    };
    // The panel outline comes first.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Linie TItemPanel #1 Seite 0 Nr 0: 0,0,0 -> 600,0,0"));
    EXPECT_EQ(starting(QStringLiteral("Linie")).size(), 4);
    const QStringList drills = starting(QStringLiteral("Bohrung"));
    ASSERT_EQ(drills.size(), 4 + 3 + 3) << r.Out.toStdString();
    // Mirrors in the order 0, 4, 5, 1; numbers with ".".
    EXPECT_EQ(drills[0],
        QStringLiteral("Bohrung TItemBohrung #19 Seite 0 Index 0: P 100,40,0 R 0,0,-1 D 8 T 12.5"));
    EXPECT_TRUE(drills[1].contains(QStringLiteral("Index 4: P 500,40,0")))
        << drills[1].toStdString();
    EXPECT_TRUE(drills[2].contains(QStringLiteral("Seite 5 Index 5: P 500,40,19 R 0,0,1")))
        << drills[2].toStdString();
    EXPECT_TRUE(drills[3].contains(QStringLiteral("Seite 5 Index 1: P 100,40,19")))
        << drills[3].toStdString();
    EXPECT_TRUE(
        drills[4].contains(QStringLiteral("TItemLochreihe #20 Seite 0 Index 0: P 100,200,0")))
        << drills[4].toStdString();
    EXPECT_TRUE(drills[6].contains(QStringLiteral("P 164,200,0"))) << drills[6].toStdString();
    // The loop: one pass line before each pass, the child evaluated for its pass.
    const QStringList passes = starting(QStringLiteral("Durchlauf"));
    ASSERT_EQ(passes.size(), 3);
    EXPECT_EQ(passes[2], QStringLiteral("Durchlauf TItemLoop #33 idx=3"));
    EXPECT_TRUE(drills[7].contains(QStringLiteral("P 50,300,0"))) << drills[7].toStdString();
    EXPECT_TRUE(drills[9].contains(QStringLiteral("P 150,300,0"))) << drills[9].toStdString();
    // The cornice's three arcs, numbered in order, from its start to its end.
    const QStringList arcs = starting(QStringLiteral("Bogen"));
    ASSERT_EQ(arcs.size(), 3);
    EXPECT_TRUE(arcs[0].startsWith(QStringLiteral("Bogen TItemCornice #18 Seite 0 Nr 0:")))
        << arcs[0].toStdString();
    EXPECT_TRUE(arcs[0].contains(QStringLiteral(" S 100,350,0 "))) << arcs[0].toStdString();
    EXPECT_TRUE(arcs[2].contains(QStringLiteral(" E 200,350,0 "))) << arcs[2].toStdString();
    // A label for the drilling, the row, each loop pass and the cornice.
    EXPECT_EQ(starting(QStringLiteral("Prioritaet")).size(), 1 + 1 + 3 + 1);
}
