// ldfinfo and ldfconv run as processes on a small document.

#include "ItemTypes/OvItemGroupTypes.h"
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

} // namespace

TEST(LdfTools, HelpIsPrinted)
{
    for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE }) {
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
    for (const char *exe : { LDFINFO_EXE, LDFCONV_EXE }) {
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
