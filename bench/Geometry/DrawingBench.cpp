// Repainting a 2D view and a 3D view of 100,000 primitives after a zoom or a pan,
// drawn into a QImage as a view's paint event would (no display needed).

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkRealWorld.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>

namespace
{

constexpr int Primitives = 100000;
constexpr int ImageW = 1200;
constexpr int ImageH = 800;

// Short segments spread over a 2000 x 1000 mm table, as a nested sheet shows.
std::vector<std::pair<TVektor, TVektor>> Segments()
{
    std::mt19937 Rng(42);
    std::uniform_real_distribution<double> X(0, 2000);
    std::uniform_real_distribution<double> Y(0, 1000);
    std::uniform_real_distribution<double> D(-20, 20);
    std::vector<std::pair<TVektor, TVektor>> Result;
    Result.reserve(Primitives);
    for (int I = 0; I < Primitives; ++I) {
        const TVektor A { X(Rng), Y(Rng), 0 };
        Result.push_back({ A, A + TVektor { D(Rng), D(Rng), 0 } });
    }
    return Result;
}

// The canvas alone: the segments already in pixels, each line with its end pixel as
// the views draw them, against the same pixels painted one QPainter call at a time.
std::vector<std::pair<QPoint, QPoint>> PixelSegments()
{
    std::vector<std::pair<QPoint, QPoint>> Result;
    for (const auto &[A, B] : Segments()) {
        const auto Map = [](const TVektor &V) {
            return QPoint(
                RoundPixel(V.x * ImageW / 2000), RoundPixel(ImageH - V.y * ImageH / 1000));
        };
        Result.push_back({ Map(A), Map(B) });
    }
    return Result;
}

void BM_CanvasLines(benchmark::State &State)
{
    const auto Lines = PixelSegments();
    QImage Image(ImageW, ImageH, QImage::Format_RGB32);
    for (auto _ : State) {
        Image.fill(Qt::white);
        TEkPainterCanvas Canvas(&Image);
        for (const auto &[A, B] : Lines) {
            Canvas.MoveTo(A.x(), A.y());
            Canvas.LineTo(B.x(), B.y());
            Canvas.SetPixel(B.x(), B.y(), Canvas.Pen().Color);
        }
    }
    State.SetItemsProcessed(State.iterations() * Primitives);
}
BENCHMARK(BM_CanvasLines)->Unit(benchmark::kMillisecond);

void BM_CanvasLinesOneCallEach(benchmark::State &State)
{
    const auto Lines = PixelSegments();
    QImage Image(ImageW, ImageH, QImage::Format_RGB32);
    QPen Pen(Qt::black, 0);
    Pen.setCapStyle(Qt::FlatCap);
    for (auto _ : State) {
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        Painter.setPen(Pen);
        for (const auto &[A, B] : Lines) {
            Painter.drawLine(A, B);
            Painter.fillRect(QRect(B, QSize(1, 1)), ColorToQColor(clBlack));
        }
    }
    State.SetItemsProcessed(State.iterations() * Primitives);
}
BENCHMARK(BM_CanvasLinesOneCallEach)->Unit(benchmark::kMillisecond);

// One zoom (or pan) step of the 2D view and the repaint of every line.
void Repaint2d(benchmark::State &State, bool Pan)
{
    const auto Lines = Segments();
    QImage Image(ImageW, ImageH, QImage::Format_RGB32);
    TRealWorld World;
    World.SetWidthHeight(ImageW, ImageH);
    World.SetRealRange({ { 0, 0, 0 }, { 2000, 1000, 0 } });
    int Step = 0;
    for (auto _ : State) {
        if (Pan)
            World.SetViewPort({ World.ViewPort().P1 + TVektor { Step % 2 ? 50.0 : -50.0, 0, 0 },
                World.ViewPort().P2 + TVektor { Step % 2 ? 50.0 : -50.0, 0, 0 } });
        else if (Step % 2)
            World.ZoomOut();
        else
            World.ZoomIn(200, 100, 1800, 900);
        ++Step;
        Image.fill(Qt::white);
        TEkPainterCanvas Canvas(&Image);
        World.SetCanvas(&Canvas);
        for (const auto &[A, B] : Lines)
            World.Line(A, B);
        World.SetCanvas(nullptr);
    }
    State.SetItemsProcessed(State.iterations() * Primitives);
}

void BM_2dZoomRepaint(benchmark::State &State)
{
    Repaint2d(State, false);
}
BENCHMARK(BM_2dZoomRepaint)->Unit(benchmark::kMillisecond);

void BM_2dPanRepaint(benchmark::State &State)
{
    Repaint2d(State, true);
}
BENCHMARK(BM_2dPanRepaint)->Unit(benchmark::kMillisecond);

// The 3D view: the scene passes world, view and projection once; a zoom or a pan
// recomputes the screen stage and repaints. Without painting, only the screen stage's
// refill (transform, clip, items) is measured.
void Repaint3d(benchmark::State &State, bool Pan, bool Paint = true)
{
    const auto Lines = Segments();
    QImage Image(ImageW, ImageH, QImage::Format_RGB32);
    T3dRealWorld View;
    View.Screen().SetWidthHeight(ImageW, ImageH);
    View.Invalidate();
    for (const auto &[A, B] : Lines)
        View.World().DisplayList().AppendItem(std::make_unique<T3dDisplayLine>(0, A, B, clBlack));
    View.World().SetInvalid(false);
    View.AutoScale();
    {
        TEkPainterCanvas Canvas(&Image);
        View.SetCanvas(&Canvas);
        View.Draw(); // fills every stage once
        View.SetCanvas(nullptr);
    }
    int Step = 0;
    for (auto _ : State) {
        if (Pan)
            View.Screen().Pan({ Step % 2 ? 50.0 : -50.0, 0, 0 });
        else if (Step % 2)
            View.Screen().ZoomOut();
        else
            View.Screen().ZoomIn(200, 100, 1800, 900);
        ++Step;
        if (!Paint) {
            View.Draw();
            continue;
        }
        Image.fill(Qt::white);
        TEkPainterCanvas Canvas(&Image);
        View.SetCanvas(&Canvas);
        View.Draw();
        View.SetCanvas(nullptr);
    }
    State.SetItemsProcessed(State.iterations() * Primitives);
}

void BM_3dZoomRepaint(benchmark::State &State)
{
    Repaint3d(State, false);
}
BENCHMARK(BM_3dZoomRepaint)->Unit(benchmark::kMillisecond);

void BM_3dPanRepaint(benchmark::State &State)
{
    Repaint3d(State, true);
}
BENCHMARK(BM_3dPanRepaint)->Unit(benchmark::kMillisecond);

void BM_3dZoomScreenStage(benchmark::State &State)
{
    Repaint3d(State, false, false);
}
BENCHMARK(BM_3dZoomScreenStage)->Unit(benchmark::kMillisecond);

void BM_3dPanScreenStage(benchmark::State &State)
{
    Repaint3d(State, true, false);
}
BENCHMARK(BM_3dPanScreenStage)->Unit(benchmark::kMillisecond);

} // namespace
