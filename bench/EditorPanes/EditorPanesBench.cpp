// The structure tree over a board of 10,000 drillings and the NC code pane over a
// program of 10,000 lines, both in their widgets on the offscreen platform.

#include "OvBenchMain.h"

#include "Editor/OvStructureModel.h"
#include "Editor/REditorStructure.h"
#include "Editor/RNcCodeViewer.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace
{

constexpr int cPanesBenchItems = 10000;

struct TPanesBenchDoc {
    TPanesBenchDoc()
    {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        Doc = TZelvDoc::CreateInterfaced();
        Doc->ItemPlatte()->SetSize(2000, 1000, 19);
        for (int i = 0; i < cPanesBenchItems; ++i) {
            auto drill = std::make_unique<TItemBohrung>();
            drill->SetCaption(QStringLiteral("B%1").arg(i));
            Items.push_back(Doc->ItemPlatte()->AddElement(std::move(drill)));
        }
    }
    std::shared_ptr<TZelvDoc> Doc;
    std::vector<TItemBase *> Items;
};

TPanesBenchDoc &PanesBenchDoc()
{
    static TPanesBenchDoc doc;
    return doc;
}

// Activating the pane builds the tree and lays the view out.
void BM_StructureTreeShow(benchmark::State &State)
{
    TPanesBenchDoc &doc = PanesBenchDoc();
    TFrEditorStructure pane;
    pane.resize(300, 800);
    pane.SetZelvDoc(doc.Doc);
    for (auto _ : State) {
        pane.SetActive(true);
        pane.Tree()->doItemsLayout();
        State.PauseTiming();
        if (pane.Model()->NodeCount() != cPanesBenchItems + 1)
            State.SkipWithError("not every row was made");
        pane.SetActive(false);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_StructureTreeShow)->Unit(benchmark::kMillisecond);

// The document's active item changes (as when an item is picked in the graphic); the
// tree's focus follows. Items far down the board are the worst case of a tree walk.
void BM_StructureFocusFollow(benchmark::State &State)
{
    TPanesBenchDoc &doc = PanesBenchDoc();
    TFrEditorStructure pane;
    pane.resize(300, 800);
    pane.SetZelvDoc(doc.Doc);
    pane.SetActive(true);
    size_t i = 0;
    for (auto _ : State) {
        TItemBase *item = doc.Items[doc.Items.size() - 1 - (i++ % 500) * 7];
        doc.Doc->SetAktItem(item);
        if (pane.Model()->ItemOf(pane.Tree()->currentIndex()) != item)
            State.SkipWithError("the focus did not follow");
    }
    doc.Doc->SetAktItem(nullptr);
}
BENCHMARK(BM_StructureFocusFollow)->Unit(benchmark::kMicrosecond);

QString PanesBenchProgram()
{
    QStringList lines;
    for (int i = 1; i <= 10000; ++i)
        lines << QStringLiteral("N%1 G1 X%2 Y%3 Z-5 F6000").arg(i).arg(i % 800).arg(i % 600);
    return lines.join(u'\n');
}

void BM_NcCodeLoad(benchmark::State &State)
{
    const QString program = PanesBenchProgram();
    TFrNcCodeViewer pane;
    pane.resize(300, 800);
    pane.SetActive(true);
    for (auto _ : State) {
        pane.SetNcCode(program);
        benchmark::DoNotOptimize(pane.GetLineCount());
    }
}
BENCHMARK(BM_NcCodeLoad)->Unit(benchmark::kMillisecond);

// One tick of the playback: the simulator moves the highlighted line on.
void BM_NcCodeFollowLine(benchmark::State &State)
{
    TFrNcCodeViewer pane;
    pane.resize(300, 800);
    pane.SetActive(true);
    pane.SetNcCode(PanesBenchProgram());
    int line = 0;
    for (auto _ : State) {
        line = line % 10000 + 37;
        pane.SetSelectedLine(line % 10000 + 1);
    }
}
BENCHMARK(BM_NcCodeFollowLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunBenchmarksWithApplication<QApplication>(argc, argv);
}
