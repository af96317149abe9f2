// A mouse move over a document of 10,000 lines while a line construction waits for its
// end point in end-point mode: the preview is taken away, the snap point searched and
// the rubber band drawn again, as the editor graphic does on every move.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "CAD/OvCadConstructors.h"
#include "Editor/OvEditorGraphicState.h"
#include "Editor/OvEditorSnapTargets.h"
#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkCanvas.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemSnapVisitor.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <functional>

namespace
{

struct TCadBenchSession {
    TCadBenchSession()
        : Image(1000, 800, QImage::Format_RGB32)
        , Canvas(&Image)
    {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        Doc = TZelvDoc::CreateInterfaced();
        Doc->ItemPlatte()->SetSize(2000, 1000, 19);
        // 100 x 100 short lines over the panel.
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j) {
                auto l = std::make_unique<TItemLine>();
                l->P0().SetRef({ 20.0 * i, 10.0 * j, 0 });
                l->P1().SetRef({ 20.0 * i + 12, 10.0 * j + 4, 0 });
                Doc->ItemPlatte()->AddElement(std::move(l));
            }
        World.SetCanvas(&Canvas);
        World.Screen().SetWidthHeight(1000, 800);
        World.SetViewPlane(0);
        Drawer.SetRealWorld(&World);
        Drawer.SetZelvDoc(Doc);
        Drawer.Draw();
        World.AutoScale();
        World.Draw();
        State = std::make_unique<TEditorGraphicState>(World, Drawer);
        Handler.SetZelvDoc(Doc.get());
        Handler.SetEditorConstructGraphic(State.get());
        Handler.ExecuteConstruct(*Handler.FindAction(QStringLiteral("Linie 2P")));
        TEditorMouse m;
        m.Pos = State->PixelPoint({ 1000, 500, 0 });
        State->Press(m);
        State->Click(m);
        State->Release(m);
        Handler.HandleKey('e');
    }
    ~TCadBenchSession()
    {
        Handler.Reset();
        Handler.SetEditorConstructGraphic(nullptr);
        Drawer.SetZelvDoc(nullptr);
    }
    QImage Image;
    TEkPainterCanvas Canvas;
    T3dRealWorld World;
    TZelvDoc3DDrawer Drawer;
    std::shared_ptr<TZelvDoc> Doc;
    TdmCadHandler Handler;
    std::unique_ptr<TEditorGraphicState> State;
};

void BM_CadMouseMoveEndPointMode(benchmark::State &St)
{
    TCadBenchSession s;
    // Every move brings a new point: along a diagonal over the lines, 0.37 mm a step.
    int k = 0;
    for (auto _ : St) {
        TEditorMouse m;
        const double t = 0.37 * (k++ % 2000);
        m.Pos = s.State->PixelPoint({ 300 + t, 200 + t * 0.4, 0 });
        s.State->Move(m);
        benchmark::DoNotOptimize(s.State->FangPunkt());
    }
    St.counters["items"] = double(s.Doc->ItemPlatte()->Count());
}
BENCHMARK(BM_CadMouseMoveEndPointMode)->Unit(benchmark::kMillisecond);

// One drag step of a suction cup of the sample clamping document with 10,000 lines added:
// the snap search over the workpiece and the cup moved (the picture is not drawn).
void BM_CadDragStep(benchmark::State &St)
{
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    QImage image(1000, 800, QImage::Format_RGB32);
    TEkPainterCanvas canvas(&image);
    T3dRealWorld world;
    world.SetCanvas(&canvas);
    world.Screen().SetWidthHeight(1000, 800);
    world.SetViewPlane(0);
    std::shared_ptr<TZelvDoc> doc = TZelvDoc::CreateInterfaced();
    QString name = QStringLiteral(OV_BENCH_SAMPLE_DIR "/documents/Aufspannung.ldf");
    if (!doc->LoadFromFile(name)) {
        St.SkipWithError("sample document not found");
        return;
    }
    for (int i = 0; i < 10000; ++i) {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef({ 0.07 * i, 300 + 0.01 * i, 0 });
        l->P1().SetRef({ 0.07 * i + 5, 305 + 0.01 * i, 0 });
        doc->ItemPlatte()->AddElement(std::move(l));
    }
    TZelvDoc3DDrawer drawer;
    drawer.SetRealWorld(&world);
    drawer.SetZelvDoc(doc);
    drawer.Draw();
    world.AutoScale();
    world.Draw();
    TEditorGraphicState state(world, drawer);
    TEditorMouse m;
    m.Pos = state.PixelPoint({ 200, 150, 0 });
    state.Press(m);
    m.Pos += QPointF(10, 0);
    state.Move(m);
    if (state.State() != TEditorGraphicStateKind::Drag) {
        St.SkipWithError("no drag started");
        return;
    }
    int k = 0;
    for (auto _ : St) {
        TEditorMouse step = m;
        step.Pos += QPointF(0.5 * (k++ % 200), 0);
        state.Move(step);
    }
    state.Release(m);
    drawer.SetZelvDoc(nullptr);
}
BENCHMARK(BM_CadDragStep)->Unit(benchmark::kMillisecond);

// The snap search of one drag step alone, on the document of BM_CadDragStep: the whole
// subtree walked as on every step before (Full), against the targets found when the drag
// starts (Once).
void BM_CadDragSnapSearch(benchmark::State &St)
{
    const bool once = St.range(0) != 0;
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    std::shared_ptr<TZelvDoc> doc = TZelvDoc::CreateInterfaced();
    QString name = QStringLiteral(OV_BENCH_SAMPLE_DIR "/documents/Aufspannung.ldf");
    if (!doc->LoadFromFile(name)) {
        St.SkipWithError("sample document not found");
        return;
    }
    for (int i = 0; i < 10000; ++i) {
        auto l = std::make_unique<TItemLine>();
        l->P0().SetRef({ 0.07 * i, 300 + 0.01 * i, 0 });
        l->P1().SetRef({ 0.07 * i + 5, 305 + 0.01 * i, 0 });
        doc->ItemPlatte()->AddElement(std::move(l));
    }
    TItemSauger *cup = nullptr;
    std::function<void(TItemBase *)> findCup = [&](TItemBase *Item) {
        if (!cup)
            cup = dynamic_cast<TItemSauger *>(Item);
        if (auto *list = dynamic_cast<TItemBaseList *>(Item))
            for (int i = 0; i < list->Count() && !cup; ++i)
                findCup(list->Items(i));
    };
    findCup(doc->ItemPlatte());
    if (!cup) {
        St.SkipWithError("no suction cup in the sample");
        return;
    }
    TEditorSnapTargets targets;
    targets.Collect(cup, doc->ItemPlatte());
    int k = 0;
    for (auto _ : St) {
        const TVektor at { 200 + 0.5 * (k++ % 200), 150, 0 };
        TVektor snap = at;
        IItemSnapIn *target = nullptr;
        if (once)
            target = targets.Find(at, snap, 5);
        else
            TItemSnapVisitor().FindSnapTarget(cup, doc->ItemPlatte(), target, snap, 5);
        benchmark::DoNotOptimize(target);
    }
    St.counters["targets"] = targets.Count();
}
BENCHMARK(BM_CadDragSnapSearch)->Arg(0)->Arg(1)->ArgNames({ "once" })->Unit(benchmark::kMicrosecond);

// A document of 10,000 lines as the tab-switch benchmarks use it.
std::shared_ptr<TZelvDoc> CadBenchLines(double Shift)
{
    auto doc = TZelvDoc::CreateInterfaced();
    doc->ItemPlatte()->SetSize(2000, 1000, 19);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            auto l = std::make_unique<TItemLine>();
            l->P0().SetRef({ 20.0 * i + Shift, 10.0 * j, 0 });
            l->P1().SetRef({ 20.0 * i + 12, 10.0 * j + 4 + Shift, 0 });
            doc->ItemPlatte()->AddElement(std::move(l));
        }
    return doc;
}

// The display list of a document of 10,000 lines built and drawn once (what a tab switch
// must at least do), for comparison with the switch below.
void BM_EditorDisplayBuild(benchmark::State &St)
{
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    QImage image(1000, 800, QImage::Format_RGB32);
    TEkPainterCanvas canvas(&image);
    T3dRealWorld world;
    world.SetCanvas(&canvas);
    world.Screen().SetWidthHeight(1000, 800);
    world.SetViewPlane(0);
    const std::shared_ptr<TZelvDoc> docs[] = { CadBenchLines(0), CadBenchLines(1) };
    TZelvDoc3DDrawer drawer;
    drawer.SetRealWorld(&world);
    int k = 0;
    for (auto _ : St) {
        drawer.SetZelvDoc(docs[k++ % 2]);
        drawer.Draw();
        world.AutoScale();
    }
    drawer.SetZelvDoc(nullptr);
}
BENCHMARK(BM_EditorDisplayBuild)->Unit(benchmark::kMillisecond);

// A tab switch in the editor window between two documents of 10,000 lines: the view of
// the tab left kept, the display list of the other built, its view restored and painted.
void BM_EditorTabSwitch(benchmark::State &St)
{
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    TdmOrvanoEditor module;
    TdmCadHandler handler;
    TOrvanoEditor window(module, handler);
    window.resize(1200, 900);
    window.show();
    module.OpenDocs().SetCurrentIndex(0);
    module.OpenDocs().Add(CadBenchLines(0), QStringLiteral("/bench/a.ldf"));
    module.OpenDocs().Add(CadBenchLines(1), QStringLiteral("/bench/b.ldf"));
    module.SetSelectedDocIndex(1);
    module.SetSelectedDocIndex(2);
    QCoreApplication::processEvents();
    int k = 0;
    for (auto _ : St) {
        module.SetSelectedDocIndex(1 + (k++ % 2));
        // The picture is painted from the event loop.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EditorTabSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
