// Printing a workpiece with its NC text to a PDF file: the page count follows the text;
// and the picture itself, painted onto an image: drillings as the screen shows them; a
// print that fails while drawing is aborted.

#include "ZelvDoc/Gui/OvPanelPrinting.h"

#include "Common/EkCommon.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

int PdfPageCount(const QString &Name)
{
    QFile f(Name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class PanelPrintingTest : public ::testing::Test
{
protected:
    int Print(const QStringList *Lines)
    {
        const QString name = FDir.filePath(QStringLiteral("p%1.pdf").arg(++FCount));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        PrintPlatte(printer, QStringLiteral("Seitenwand"), FBoard, Lines);
        return PdfPageCount(name);
    }
    QTemporaryDir FDir;
    TItemPlatte FBoard;
    int FCount = 0;
};

} // namespace

TEST_F(PanelPrintingTest, TheTextContinuesOnAsManyPagesAsItNeeds)
{
    FBoard.SetSize(720, 560, 19);
    auto *line = static_cast<TItemLine *>(FBoard.AddElement(std::make_unique<TItemLine>()));
    line->P1().SetRef({ 700, 500, 0 });
    EXPECT_EQ(Print(nullptr), 1);
    const QStringList few { QStringLiteral("N10 G0 X0 Y0"), QStringLiteral("N20 M30") };
    EXPECT_EQ(Print(&few), 1);
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QStringLiteral("N%1 G1 X%2 Y0 F5000").arg(i * 10).arg(i);
    const int pages = Print(&many);
    EXPECT_GE(pages, 4);
    QStringList more = many + many;
    EXPECT_GT(Print(&more), pages);
}

namespace
{

// The print painted onto a white image of A4 proportions.
class PanelPrintPictureTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterItemColorsPage(); // the print switches these colours
        StartConfiguration();
        ASSERT_NE(GlbCfgItemColors(), nullptr);
    }
    QImage Paint(TItemPlatte &Board)
    {
        QImage image(840, 1188, QImage::Format_RGB32);
        image.fill(Qt::white);
        int pages = 1;
        PaintPlatte(image, [&pages] { ++pages; }, QStringLiteral("Seitenwand"), Board, nullptr);
        EXPECT_EQ(pages, 1);
        return image;
    }
    // A board with one drilling of diameter 120 in its middle (none when Kind is 0; 1 blind,
    // 2 through).
    QImage PaintBoard(int Kind)
    {
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        if (Kind > 0) {
            auto *drilling = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
            drilling->Pos().SetRef({ 300, 200, 0 });
            drilling->Diameter().SetValue(120);
            drilling->Depth().SetValue(10);
            drilling->SetThrough(Kind == 2);
        }
        return Paint(board);
    }
};

bool IsInk(QRgb Pixel)
{
    return qGray(Pixel) < 128;
}

// The pixels where Picture has ink and Bare has none, and their bounding box.
int InkAdded(const QImage &Bare, const QImage &Picture, QRect &Box)
{
    int count = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (IsInk(Picture.pixel(x, y)) && !IsInk(Bare.pixel(x, y))) {
                ++count;
                Box |= QRect(x, y, 1, 1);
            }
    return count;
}

} // namespace

// On paper as on the screen: a blind drilling is a filled disc, a through drilling a ring
// with the paper inside (not a disc like a blind one), and the screen colours come back.
TEST_F(PanelPrintPictureTest, AThroughDrillingPrintsAsARingAndABlindOneAsADisc)
{
    const TColor screenBackground = GlbCfgItemColors()->BackGround();
    const QImage bare = PaintBoard(0);
    const QImage blind = PaintBoard(1);
    const QImage through = PaintBoard(2);
    EXPECT_EQ(GlbCfgItemColors()->BackGround(), screenBackground);

    QRect blindBox;
    QRect throughBox;
    const int blindInk = InkAdded(bare, blind, blindBox);
    const int throughInk = InkAdded(bare, through, throughBox);
    // The same circle: diameter 120 of a 600-wide board across about 800 pixels, so about
    // 160 pixels wide.
    ASSERT_GT(blindBox.width(), 100);
    EXPECT_LE(std::abs(blindBox.width() - throughBox.width()), 2);
    EXPECT_LE(std::abs(blindBox.height() - throughBox.height()), 2);
    EXPECT_NEAR(double(blindBox.width()), double(blindBox.height()), 2.0);
    // A disc of radius r has about pi r^2 pixels, its outline about 2 pi r.
    const double r = blindBox.width() / 2.0;
    EXPECT_GT(blindInk, 0.9 * 3.14159 * r * r);
    EXPECT_LT(throughInk, 4 * 3.14159 * r);
    const QPoint centre = throughBox.center();
    EXPECT_TRUE(IsInk(blind.pixel(centre)));
    EXPECT_FALSE(IsInk(through.pixel(centre)));
    EXPECT_TRUE(IsInk(through.pixel(throughBox.left(), centre.y()))
        || IsInk(through.pixel(throughBox.left() + 1, centre.y())));
}

// A print that fails while it is drawn is aborted before anything is sent (the job is
// dropped while the page is still being painted), the error is passed on and the screen
// colours come back.
TEST_F(PanelPrintPictureTest, AFailureWhileDrawingAbortsThePrint)
{
    const TColor screenBackground = GlbCfgItemColors()->BackGround();
    TItemPlatte board;
    board.SetSize(600, 400, 19);
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("N%1 G1 X%2").arg(i * 10).arg(i);
    QImage image(840, 1188, QImage::Format_RGB32);
    QList<bool> aborts; // whether the page was still being painted
    QString passedOn;
    try {
        PaintPlatte(
            image, [] { throw Exception(QStringLiteral("Drucker nicht bereit")); },
            QStringLiteral("Seitenwand"), board, &lines, [&] { aborts << image.paintingActive(); });
    } catch (const Exception &e) {
        passedOn = e.Message();
    }
    EXPECT_EQ(passedOn, QStringLiteral("Drucker nicht bereit"));
    EXPECT_EQ(aborts, QList<bool>({ true }));
    EXPECT_FALSE(image.paintingActive());
    EXPECT_EQ(GlbCfgItemColors()->BackGround(), screenBackground);
    // Drawn to the end, nothing is aborted.
    aborts.clear();
    PaintPlatte(image, [] {}, QStringLiteral("Seitenwand"), board, &lines, [&] { aborts << true; });
    EXPECT_TRUE(aborts.isEmpty());
}
