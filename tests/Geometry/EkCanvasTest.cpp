// The painter canvas collects lines and end pixels and paints them together; the
// pixels must be exactly those of painting every call at once.

#include "Geometry/EkCanvas.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace
{

constexpr int W = 160;
constexpr int H = 120;

// Called after every drawing call: the reference run hands out the painter there,
// which paints whatever was collected, so every call is painted on its own; and it
// sets pixels with plain painter calls (a filled pixel in copy mode).
struct TStep {
    TEkPainterCanvas &C;
    bool OneByOne;
    void operator()() const
    {
        if (OneByOne)
            C.Painter();
    }
    void Pixel(int X, int Y, TColor Color) const
    {
        if (!OneByOne) {
            C.SetPixel(X, Y, Color);
            return;
        }
        QPainter &P = C.Painter();
        const auto Mode = P.compositionMode();
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.fillRect(QRect(X, Y, 1, 1), ColorToQColor(Color));
        P.setCompositionMode(Mode);
    }
};

using TScript = std::function<void(TEkPainterCanvas &, const TStep &Step)>;

QImage Paint(const TScript &Script, QImage::Format Format, bool OneByOne)
{
    QImage Image(W, H, Format);
    Image.fill(Qt::white);
    {
        TEkPainterCanvas Canvas(&Image);
        Script(Canvas, TStep { Canvas, OneByOne });
    }
    return Image;
}

// Lines as a view draws them: short and long, overlapping, leaving the image,
// some of zero length, each with its end pixel in the pen colour unless told.
void Lines(TEkPainterCanvas &C, const TStep &Step, std::mt19937 &Rng, int Count,
    TColor EndPixel = clNone, int Reach = 25)
{
    std::uniform_int_distribution<int> X(-30, W + 30);
    std::uniform_int_distribution<int> Y(-30, H + 30);
    std::uniform_int_distribution<int> D(-Reach, Reach);
    for (int I = 0; I < Count; ++I) {
        const int X1 = X(Rng);
        const int Y1 = Y(Rng);
        const int X2 = I % 11 == 0 ? X1 : X1 + D(Rng);
        const int Y2 = I % 11 == 0 ? Y1 : Y1 + D(Rng);
        C.MoveTo(X1, Y1);
        C.LineTo(X2, Y2);
        Step();
        Step.Pixel(X2, Y2, EndPixel == clNone ? C.Pen().Color : EndPixel);
    }
}

struct TCase {
    const char *Name;
    TScript Script;
};

const std::vector<TCase> &Cases()
{
    static const std::vector<TCase> Result {
        { "one solid pen",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(1);
                Lines(C, Step, Rng, 3000);
            } },
        { "long lines, most of them leaving the image",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(9);
                Lines(C, Step, Rng, 3000, clNone, 400);
            } },
        { "pen colour changes, end pixels in other colours",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(2);
                const TColor Colors[] = { clBlack, clRed, 0x00FF00, clYellow, clHighlight };
                for (int I = 0; I < 60; ++I) {
                    C.Pen().Color = Colors[I % 5];
                    Lines(C, Step, Rng, 20, I % 3 == 0 ? Colors[(I + 1) % 5] : clNone);
                }
            } },
        { "dashed, dotted and wide pens between solid ones",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(3);
                const TPenStyle Styles[] = { psSolid, psDash, psDot, psDashDot, psSolid };
                for (int I = 0; I < 40; ++I) {
                    C.Pen().Style = Styles[I % 5];
                    C.Pen().Width = I % 7 == 3 ? 3 : (I % 2);
                    C.Pen().Color = I % 2 ? clRed : clBlack;
                    Lines(C, Step, Rng, 25);
                }
            } },
        { "other figures, a clear pen and foreign pixels between lines",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(4);
                for (int I = 0; I < 30; ++I) {
                    Lines(C, Step, Rng, 15);
                    C.Brush().Color = I % 2 ? clYellow : 0x808080;
                    C.Rectangle(I * 4, I * 3, I * 4 + 30, I * 3 + 20);
                    Step();
                    C.Ellipse(W - I * 4, I * 2, W - I * 4 + 25, I * 2 + 18);
                    Step();
                    C.Brush().Color = clRed;
                    C.FillRect(QRect(I * 5, H - 10, 3, 3));
                    Step();
                    Step.Pixel(I, I, 0x00FF00);
                    const QPoint Poly[] = { { I, 5 }, { I + 20, 40 }, { I + 40, 8 } };
                    C.Polyline(Poly);
                    Step();
                    C.Pen().Style = I % 4 == 0 ? psClear : psSolid;
                }
            } },
        { "axis-parallel and diagonal lines running both ways",
            [](TEkPainterCanvas &C, const auto &Step) {
                for (int I = 0; I < 40; ++I) {
                    const int K = I * 3 - 10;
                    const bool Back = I % 2 == 1;
                    const QPoint Ends[][2]
                        = { { { -5, K }, { W + 5, K } }, { { K, -5 }, { K, H + 5 } },
                              { { K, 0 }, { K + 60, 60 } }, { { K + 60, 0 }, { K, 60 } },
                              { { K, K }, { K + 1, K } }, { { K, K + 2 }, { K, K + 3 } } };
                    for (const auto &E : Ends) {
                        const QPoint A = Back ? E[1] : E[0];
                        const QPoint B = Back ? E[0] : E[1];
                        C.MoveTo(A.x(), A.y());
                        C.LineTo(B.x(), B.y());
                        Step();
                    }
                }
            } },
        { "clip narrowed and reset between lines",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(5);
                for (int I = 0; I < 20; ++I) {
                    Lines(C, Step, Rng, 30);
                    if (I % 3 == 2) {
                        C.ResetClip();
                    } else {
                        C.IntersectClipRect(QRect(I * 3, I * 2, W - I * 5, H - I * 3));
                    }
                    Step();
                }
            } },
        { "not xor pen with end pixels",
            [](TEkPainterCanvas &C, const auto &Step) {
                std::mt19937 Rng(6);
                C.Pen().Mode = pmNotXor;
                Lines(C, Step, Rng, 400);
                C.Pen().Mode = pmCopy;
                Lines(C, Step, Rng, 400);
                C.Pen().Mode = pmNotXor;
                Lines(C, Step, Rng, 400);
            } },
    };
    return Result;
}

TEST(EkPainterCanvas, CollectedLinesPaintTheSamePixelsAsSingleCalls)
{
    for (const auto Format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied }) {
        for (const auto &Case : Cases()) {
            SCOPED_TRACE(
                std::string(Case.Name) + (Format == QImage::Format_RGB32 ? " RGB32" : " ARGB32"));
            const QImage Single = Paint(Case.Script, Format, true);
            const QImage Batched = Paint(Case.Script, Format, false);
            QImage Blank(W, H, Format);
            Blank.fill(Qt::white);
            EXPECT_NE(Single, Blank);
            EXPECT_EQ(Single, Batched);
        }
    }
}

// The canvas conventions in plain QPainter calls: a one-pixel line without its end
// pixel, and the end pixel filled.
TEST(EkPainterCanvas, LinesWithEndPixelsMatchPlainPainterCalls)
{
    std::mt19937 Rng(7);
    std::uniform_int_distribution<int> X(-10, W + 10);
    std::uniform_int_distribution<int> Y(-10, H + 10);
    std::vector<std::pair<QPoint, QPoint>> Segments;
    for (int I = 0; I < 2000; ++I)
        Segments.push_back({ QPoint(X(Rng), Y(Rng)), QPoint(X(Rng), Y(Rng)) });

    QImage Expected(W, H, QImage::Format_RGB32);
    Expected.fill(Qt::white);
    {
        QPainter P(&Expected);
        QPen Pen(QColor(255, 0, 0), 0);
        Pen.setCapStyle(Qt::FlatCap);
        P.setPen(Pen);
        for (const auto &[A, B] : Segments) {
            P.drawLine(A, B);
            P.fillRect(QRect(B, QSize(1, 1)), QColor(255, 0, 0));
        }
    }
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Qt::white);
    {
        TEkPainterCanvas C(&Image);
        C.Pen().Color = clRed;
        for (const auto &[A, B] : Segments) {
            C.MoveTo(A.x(), A.y());
            C.LineTo(B.x(), B.y());
            C.SetPixel(B.x(), B.y(), clRed);
        }
        C.Flush();
        EXPECT_EQ(Image, Expected); // on the device once flushed
    }
    EXPECT_EQ(Image, Expected);
}

TEST(EkPainterCanvas, NotXorLinesDrawnTwiceRestoreThePixels)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(QColor(30, 120, 200));
    const QImage Before = Image;
    {
        TEkPainterCanvas C(&Image);
        C.Pen().Mode = pmNotXor;
        C.Pen().Color = clRed;
        for (int Pass = 0; Pass < 2; ++Pass) {
            std::mt19937 Rng(8); // the same overlapping lines both times
            std::uniform_int_distribution<int> X(0, W);
            std::uniform_int_distribution<int> Y(0, H);
            for (int I = 0; I < 500; ++I) {
                C.MoveTo(X(Rng), Y(Rng));
                C.LineTo(X(Rng), Y(Rng));
            }
            C.Flush();
            if (Pass == 0) {
                EXPECT_NE(Image, Before);
            }
        }
    }
    EXPECT_EQ(Image, Before);
}

} // namespace
