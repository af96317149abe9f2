// ldfrender run as a process: its interface, its errors, and the pixels of the pictures
// it makes of small documents (fill and state colours, a panel without thickness, the
// position labels of suction cups) and of the sample documents.

#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvDispItems.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct TRenderRun {
    int Code;
    QString Out, Err;
};

TRenderRun RunRender(const QStringList &Args)
{
    QProcess p;
    p.start(QString::fromUtf8(LDFRENDER_EXE), Args);
    p.waitForFinished(60000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

QRgb RenderRgb(TColor C)
{
    return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

QRgb RenderDefault(TGlbCfgItemColors::TItemColor I)
{
    return RenderRgb(TGlbCfgItemColors::DefaultColor(I));
}

void WriteRenderDoc(const QString &Name, TItemPlatte &Board)
{
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(Name);
    s.WriteItem(&Board);
    s.CloseFile();
}

// Where the 2D picture of W x H pixels shows the workpiece point P of a board of the
// given size (the tool runs without configuration: scaling 80 %).
QPoint RenderPixel2D(const TVektor &Size, const TVektor &P, int W, int H)
{
    TRealWorld w;
    w.SetDrawRect({ 0, 0, W, H });
    w.SetRealRange(ZelvDocRealRange(NullVektor, Size, 80));
    w.ZoomAll();
    QPoint r;
    w.RealToWindow(ObliqueProjection(P), r);
    return r;
}

int RenderCount(const QImage &I, QRgb C)
{
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
        for (int x = 0; x < I.width(); ++x)
            n += I.pixel(x, y) == C ? 1 : 0;
    return n;
}

class LdfRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemTypes();
        ASSERT_TRUE(FDir.isValid());
    }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // Renders Board at 400 x 300 into a.png and b.png.
    void Render(TItemPlatte &Board)
    {
        WriteRenderDoc(Path(QStringLiteral("d.ldf")), Board);
        const TRenderRun r = RunRender({ Path(QStringLiteral("d.ldf")), Path(QStringLiteral("a.png")),
            Path(QStringLiteral("b.png")), QStringLiteral("--size"), QStringLiteral("400x300") });
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        ASSERT_TRUE(F2D.load(Path(QStringLiteral("a.png"))));
        ASSERT_TRUE(F3D.load(Path(QStringLiteral("b.png"))));
        ASSERT_EQ(F2D.size(), QSize(400, 300));
        ASSERT_EQ(F3D.size(), QSize(400, 300));
    }

    QTemporaryDir FDir;
    QImage F2D;
    QImage F3D;
};

} // namespace

TEST_F(LdfRender, HelpAndBadArguments)
{
    const TRenderRun help = RunRender({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: ldfrender IN.ldf OUT2D.png OUT3D.png")));
    EXPECT_EQ(RunRender({ QStringLiteral("a.ldf") }).Code, 2);
    EXPECT_EQ(RunRender({ QStringLiteral("a.ldf"), QStringLiteral("b.png"), QStringLiteral("c.png"),
                  QStringLiteral("--size"), QStringLiteral("9x9") })
                  .Code,
        2);
}

TEST_F(LdfRender, ADamagedOrMissingDocumentFailsNamingTheFile)
{
    const QString bad = Path(QStringLiteral("bad.ldf"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x02\x10\x00\x00\x63\x00\x00\x00", 8));
    }
    for (const QString &name : { bad, Path(QStringLiteral("missing.ldf")) }) {
        const TRenderRun r = RunRender({ name, Path(QStringLiteral("a.png")), Path(QStringLiteral("b.png")) });
        EXPECT_EQ(r.Code, 1);
        // The platform may warn first; the tool's own message is the last line.
        const QStringList lines = r.Err.trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.last().startsWith(name)) << r.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("a.png"))));
    }
}

TEST_F(LdfRender, DrillingsAreFilledUnlessThroughAndADisabledItemTakesTheDisabledColour)
{
    TItemPlatte board;
    board.SetSize(800, 600, 19);
    auto *blind = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    blind->Pos().SetRef({ 200, 300, 0 });
    blind->Diameter().SetValue(40);
    blind->Depth().SetValue(10);
    auto *through = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    through->Pos().SetRef({ 600, 300, 0 });
    through->Diameter().SetValue(40);
    through->SetThrough(true);
    auto *line = static_cast<TItemLine *>(board.AddElement(std::make_unique<TItemLine>()));
    line->P0().SetRef({ 100, 100, 0 });
    line->P1().SetRef({ 700, 100, 0 });
    line->SetEnabled(false);
    ASSERT_NO_FATAL_FAILURE(Render(board));
    const TVektor size { 800, 600, 19 };
    EXPECT_EQ(F2D.pixel(RenderPixel2D(size, { 200, 300, 0 }, 400, 300)),
        RenderDefault(TGlbCfgItemColors::icBohrung));
    EXPECT_EQ(F2D.pixel(RenderPixel2D(size, { 600, 300, 0 }, 400, 300)),
        RenderDefault(TGlbCfgItemColors::icBackGround));
    EXPECT_EQ(F2D.pixel(RenderPixel2D(size, { 400, 100, 0 }, 400, 300)),
        RenderDefault(TGlbCfgItemColors::icDisabled));
    // The 3D picture shows the blind drilling filled on the top face as well.
    EXPECT_GT(RenderCount(F3D, RenderDefault(TGlbCfgItemColors::icBohrung)), 50);
    EXPECT_GT(RenderCount(F3D, RenderDefault(TGlbCfgItemColors::icPanelTop)), 10000);
}

TEST_F(LdfRender, APanelWithoutThicknessShowsOnlyItsTop)
{
    const QRgb side = RenderDefault(TGlbCfgItemColors::icPanelSide);
    const QRgb top = RenderDefault(TGlbCfgItemColors::icPanelTop);
    TItemPlatte thick;
    thick.SetSize(800, 600, 19);
    ASSERT_NO_FATAL_FAILURE(Render(thick));
    EXPECT_GT(RenderCount(F2D, side), 100);
    EXPECT_GT(RenderCount(F2D, top), 10000);
    TItemPlatte flat;
    flat.SetSize(800, 600, 0);
    ASSERT_NO_FATAL_FAILURE(Render(flat));
    EXPECT_EQ(RenderCount(F2D, side), 0);
    EXPECT_GT(RenderCount(F2D, top), 10000);
}

TEST_F(LdfRender, ASuctionCupShowsItsPositionLabelBlackOnYellow)
{
    TItemPlatte board;
    board.SetSize(800, 600, 19);
    auto *cup = static_cast<TItemSaugerKreis *>(board.AddElement(std::make_unique<TItemSaugerKreis>()));
    cup->Position().SetRef({ 400, 300, 0 });
    cup->Diameter().SetValue(120);
    ASSERT_NO_FATAL_FAILURE(Render(board));
    const QPoint c = RenderPixel2D({ 800, 600, 19 }, { 400, 300, 0 }, 400, 300);
    int yellow = 0, black = 0;
    for (int y = c.y() - 10; y <= c.y() + 10; ++y)
        for (int x = c.x() - 30; x <= c.x() + 30; ++x) {
            yellow += F2D.pixel(x, y) == qRgb(255, 255, 0) ? 1 : 0;
            black += F2D.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(yellow, 40);
    EXPECT_GT(black, 10);
}

TEST_F(LdfRender, EverySampleDocumentRenders)
{
    const QDir samples(QStringLiteral(OV_SAMPLE_DOCUMENTS));
    const QStringList names = samples.entryList({ QStringLiteral("*.ldf") }, QDir::Files);
    ASSERT_GE(names.size(), 5);
    for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        const TRenderRun r = RunRender({ samples.filePath(n), Path(QStringLiteral("s2.png")),
            Path(QStringLiteral("s3.png")), QStringLiteral("--size"), QStringLiteral("320x240") });
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        QImage a, b;
        ASSERT_TRUE(a.load(Path(QStringLiteral("s2.png"))));
        ASSERT_TRUE(b.load(Path(QStringLiteral("s3.png"))));
        EXPECT_GT(RenderCount(a, RenderDefault(TGlbCfgItemColors::icPanelTop)), 1000);
        EXPECT_GT(RenderCount(b, RenderDefault(TGlbCfgItemColors::icPanelTop)), 1000);
    }
}
