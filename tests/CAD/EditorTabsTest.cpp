// The editor's tabs: document instances shared by tabs, the save-name check, closing and
// deleting tabs, the list of a file that expands into several documents replacing all
// tabs (asked from the last modified tab to the first), the current tab after such a
// load, command lines at start and forwarded, and each tab's view coming back exactly.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvOpenDocs.h"
#include "Geometry/Ek3dSystem.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <gtest/gtest.h>

namespace
{

class EditorTabsDialogs : public virtual IEditorFileDialogs, public virtual IEditorMessages
{
public:
    explicit EditorTabsDialogs(std::function<int()> ACurrentTab)
        : FCurrentTab(std::move(ACurrentTab))
    {
    }
    bool LoadZelvDoc(const QString &, QString &) override { return false; }
    bool SaveZelvDoc(const QString &, QString &) override { return false; }
    bool InsertZelvDoc(QStringList &) override { return false; }
    void ShowMessage(const QString &Text) override { Messages << Text; }
    // Records which tab was current when the question came.
    TEditorAnswer AskYesNoCancel(const QString &) override
    {
        AskedTabs << FCurrentTab();
        return Reply;
    }
    QStringList Messages;
    QList<int> AskedTabs;
    TEditorAnswer Reply = TEditorAnswer::Cancel;

private:
    std::function<int()> FCurrentTab;
};

// A file that expands into several documents: its lines name them (relative to it).
class EditorTabsSheetFilter : public TCustomFileFilter, public virtual IMultiImporter
{
public:
    QString GetDescription() const override { return QStringLiteral("Bogen"); }
    void GetExtensions(QStringList &List) const override { List << QStringLiteral("sheets"); }
    bool MatchesExt(const QString &Ext) const override { return Ext == QLatin1String("sheets"); }
    bool ImportFiles(const QString &AFileName, QStringList &LoadedFiles) override
    {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString dir = QFileInfo(AFileName).path();
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                LoadedFiles << dir + QLatin1Char('/') + QString::fromUtf8(line.trimmed());
        return true;
    }
};

class EditorTabsTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FSheets = std::make_shared<EditorTabsSheetFilter>();
        FileFilterList().Add(FSheets);
        MakeEditor(&FDialogs, &FDialogs);
    }
    void TearDown() override
    {
        CloseEditor();
        if (FSheets)
            FileFilterList().Remove(FSheets.get());
        EditorWindowEnvTest::TearDown();
    }
    // A workpiece document of that width in the data folder.
    QString MakeDoc(const QString &Name, double Width)
    {
        auto doc = TZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(Width, 400, 19);
        const QString file = DataDir() + QLatin1Char('/') + Name;
        EXPECT_TRUE(doc->SaveToFile(file)) << Name.toStdString();
        return file;
    }
    // The tab names, empty for untitled tabs.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < FModule->OpenDocs().Count(); ++i)
            names << QFileInfo(FModule->OpenDocs().Items(i).FileName).fileName();
        return names;
    }
    double Width(int Tab) const { return FModule->OpenDocs().GetOpenDoc(Tab)->ItemPanel()->DX(); }
    void Modify(int Tab)
    {
        auto line = std::make_unique<TItemLine>();
        line->P1().SetRef({ 10, 0, 0 });
        FModule->OpenDocs().GetOpenDoc(Tab)->AddItem(std::move(line), nullptr);
    }
    void ShowWindow() { OpenWindow(1000, 900); }

    EditorTabsDialogs FDialogs { [this] { return FModule->SelectedDocIndex(); } };
    std::shared_ptr<EditorTabsSheetFilter> FSheets;
};

} // namespace

TEST_F(EditorTabsTest, OpeningAFileOpenInAnotherTabSharesItsDocument)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    FModule->AddDoc(a);
    ASSERT_EQ(FModule->OpenDocs().Count(), 2);
    EXPECT_EQ(FModule->OpenDocs().GetOpenDoc(1), FModule->OpenDocs().GetOpenDoc(0));
    EXPECT_EQ(FModule->AktZelvDoc(), FModule->OpenDocs().GetOpenDoc(0).get());
    EXPECT_TRUE(FModule->OpenDocs().HasOtherInstance(0));

    // Closing one of two tabs of a modified document neither asks nor loses it.
    Modify(1);
    FModule->CloseDoc(1);
    EXPECT_TRUE(FDialogs.AskedTabs.isEmpty());
    ASSERT_EQ(FModule->OpenDocs().Count(), 1);
    EXPECT_TRUE(FModule->AktDoc()->IsModified());
    // The last tab of it asks; Cancel keeps it.
    FModule->CloseDoc(0);
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 0 }));
    EXPECT_EQ(Names(), QStringList({ "a.ldf" }));
    // No: the tab goes, and an untitled one takes its place.
    FDialogs.Reply = TEditorAnswer::No;
    FModule->CloseDoc(0);
    EXPECT_EQ(Names(), QStringList({ "" }));
    EXPECT_FALSE(FModule->AktDoc()->IsModified());
}

TEST_F(EditorTabsTest, SaveNamesAndSharedNames)
{
    TOpenDocs docs;
    const auto one = docs.AddDoc();
    docs.SetCurrent(QStringLiteral("/d/one.ldf"));
    // A second tab that opens the same file shows the same instance.
    docs.AddDoc();
    docs.SetCurrent(QStringLiteral("/d/one.ldf"));
    EXPECT_EQ(docs.GetOpenDoc(1), one);
    const auto two = docs.AddDoc();
    docs.SetCurrent(QStringLiteral("/d/two.ldf"));
    EXPECT_EQ(docs.Items(1).FileName, QStringLiteral("/d/one.ldf"));

    struct Case {
        int Current;
        const char *Name;
        bool CanSave;
    };
    const Case cases[] = {
        { 2, "/d/one.ldf", false }, // another instance shows it
        { 2, "/d/x/../one.ldf", false }, // the same file by another path
        { 2, "/d/ONE.ldf", true }, // another file on this system
        { 0, "/d/one.ldf", true }, // only tabs of the same instance show it
        { 1, "/d/two.ldf", false },
        { 1, "", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        docs.SetCurrentIndex(c.Current);
        EXPECT_EQ(docs.CanSaveCurrentAs(QString::fromLatin1(c.Name)), c.CanSave);
    }
    // A new name reaches every tab of the instance, and only those.
    docs.SetCurrentIndex(1);
    docs.SetCurrent(QStringLiteral("/d/new.ldf"));
    EXPECT_EQ(docs.Items(0).FileName, QStringLiteral("/d/new.ldf"));
    EXPECT_EQ(docs.Items(2).FileName, QStringLiteral("/d/two.ldf"));
    EXPECT_EQ(docs.GetOpenDoc(2), two);
}

TEST_F(EditorTabsTest, DeletingATabMovesTheCurrentIndex)
{
    struct Case {
        int Current;
        int Deleted;
        int After;
    };
    for (const Case &c : { Case { 2, 1, 1 }, Case { 2, 2, 1 }, Case { 1, 3, 1 }, Case { 0, 0, 0 }, Case { 3, 0, 2 } }) {
        SCOPED_TRACE(testing::Message() << c.Current << " delete " << c.Deleted);
        TOpenDocs docs;
        for (int i = 0; i < 4; ++i)
            docs.AddDoc();
        docs.SetCurrentIndex(c.Current);
        docs.Delete(c.Deleted);
        EXPECT_EQ(docs.Count(), 3);
        EXPECT_EQ(docs.Current(), c.After);
    }
    TOpenDocs docs;
    docs.AddDoc();
    docs.DeleteAll();
    EXPECT_EQ(docs.CurrentDoc(), nullptr);
    EXPECT_TRUE(docs.GetCurrent().isEmpty());
}

TEST_F(EditorTabsTest, AFileOfSeveralDocumentsReplacesAllTabsAfterAskingFromTheLast)
{
    const QStringList sheets = { MakeDoc(QStringLiteral("s1.ldf"), 101), MakeDoc(QStringLiteral("s2.ldf"), 102),
        MakeDoc(QStringLiteral("s3.ldf"), 103) };
    const QString plan = DataDir() + QStringLiteral("/plan.sheets");
    WriteFile(plan, "s1.ldf\ns2.ldf\ns3.ldf\n");
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    const QString b = MakeDoc(QStringLiteral("b.ldf"), 600);
    FModule->LoadFromFile(a);
    FModule->AddDoc(b);
    FModule->AddDoc();
    Modify(0);
    Modify(1);
    FModule->SetSelectedDocIndex(2); // an untitled, unmodified tab opens the plan

    // Cancel on the last modified tab keeps every tab and every change.
    FModule->LoadFromFile(plan);
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 1 }));
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "b.ldf", "" }));
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(0)->IsModified());
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(1)->IsModified());

    // Asked from the last modified tab to the first; then one read-only tab per sheet.
    FDialogs.AskedTabs.clear();
    FDialogs.Reply = TEditorAnswer::No;
    FModule->SetSelectedDocIndex(2);
    FModule->LoadFromFile(plan);
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 1, 0 }));
    EXPECT_EQ(Names(), QStringList({ "s1.ldf", "s2.ldf", "s3.ldf" }));
    EXPECT_EQ(FModule->SelectedDocIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Width(i), 101 + i);
        EXPECT_FALSE(FModule->OpenDocs().GetOpenDoc(i)->CanWrite()) << i;
    }
    EXPECT_EQ(FModule->AktZelvDoc(), FModule->OpenDocs().GetOpenDoc(0).get());
    EXPECT_FALSE(FModule->CanWrite());
}

TEST_F(EditorTabsTest, TryLoadMultiFilesKeepsTheCurrentTabWhileItExists)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << MakeDoc(QStringLiteral("f%1.ldf").arg(i), 200 + i);
    struct Case {
        int Files;
        int Current;
    };
    for (const Case &c : { Case { 5, 2 }, Case { 3, 2 }, Case { 2, 0 } }) {
        SCOPED_TRACE(c.Files);
        while (FModule->OpenDocs().Count() < 3)
            FModule->AddDoc();
        FModule->SetSelectedDocIndex(2);
        EXPECT_TRUE(FModule->TryLoadMultiFiles(QString(), five.mid(0, c.Files)));
        EXPECT_EQ(FModule->OpenDocs().Count(), c.Files);
        EXPECT_EQ(FModule->SelectedDocIndex(), c.Current);
        EXPECT_EQ(FModule->AktZelvDoc()->ItemPanel()->DX(), 200 + c.Current);
    }
    EXPECT_FALSE(FModule->TryLoadMultiFiles(QString(), {}));
    EXPECT_EQ(FModule->OpenDocs().Count(), 2);
    // A modified tab kept by Cancel: nothing is loaded.
    Modify(1);
    EXPECT_FALSE(FModule->TryLoadMultiFiles(QString(), five));
    EXPECT_EQ(FModule->OpenDocs().Count(), 2);
}

TEST_F(EditorTabsTest, CommandLines)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 300);
    const QString b = MakeDoc(QStringLiteral("b c.ldf"), 400);
    // At start the first document goes into the first tab: no untitled tab stays.
    FModule->OpenCommandLineFiles({ QStringLiteral("-x"), a, QString(), b });
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "b c.ldf" }));
    EXPECT_EQ(FModule->SelectedDocIndex(), 0);
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(1)->CanWrite());

    // Forwarded lines open new tabs; the first of them becomes current. Items beginning
    // with "-" are options, "/" begins a path, empty items are nothing.
    struct Case {
        QString Line;
        QStringList NewTabs;
    };
    const Case cases[] = {
        { QStringLiteral("-x %1 \"%2\"").arg(a, b), { "a.ldf", "b c.ldf" } },
        { QStringLiteral("-x  \"\" \"%1\"  -y").arg(b), { "b c.ldf" } },
        { QStringLiteral("-x -y \"\""), {} },
        { QString(), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        const int before = FModule->OpenDocs().Count();
        FModule->SetSelectedDocIndex(0);
        FModule->CheckCmdLineParams(c.Line);
        EXPECT_EQ(Names().mid(before), c.NewTabs);
        EXPECT_EQ(FModule->SelectedDocIndex(), c.NewTabs.isEmpty() ? 0 : before);
    }
    EXPECT_TRUE(FDialogs.Messages.isEmpty());
    EXPECT_EQ(TdmOrvanoEditor::CommandLineFiles({ QStringLiteral("-x"), QStringLiteral("/parts/a.ldf"),
                  QString(), QStringLiteral("/parts/b c.ldf") }),
        QStringList({ "/parts/a.ldf", "/parts/b c.ldf" }));
}

TEST_F(EditorTabsTest, EachTabGetsItsViewBackExactly)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    const QString b = MakeDoc(QStringLiteral("b.ldf"), 2500);
    FModule->LoadFromFile(a);
    ShowWindow();
    FModule->AddDoc(b);
    QCoreApplication::processEvents();
    ASSERT_EQ(FWindow->Tabs().count(), 2);
    T3dRealWorld &world = FWindow->Graphic().RealWorld();

    FModule->SetSelectedDocIndex(0);
    QCoreApplication::processEvents(); // the tab strip follows
    ASSERT_EQ(FWindow->Tabs().currentIndex(), 0);
    FWindow->Graphic().ZoomIn(QRect(100, 100, 200, 150));
    const TZoomState zoomedA = world.Screen().SaveZoomState();
    const Extended scaleA = world.Scale();
    // Through the tab strip, as the user switches.
    FWindow->Tabs().setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(FModule->SelectedDocIndex(), 1);
    EXPECT_NE(world.Scale(), scaleA);
    FWindow->Graphic().ZoomIn(QRect(300, 200, 50, 50));
    const Extended scaleB = world.Scale();
    FWindow->Tabs().setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.Scale(), scaleA);
    const TFRect viewA = world.Screen().SaveZoomState().FViewPort;
    for (const auto &[now, was] : { std::pair { viewA.P1, zoomedA.FViewPort.P1 }, std::pair { viewA.P2, zoomedA.FViewPort.P2 } }) {
        EXPECT_EQ(now.x, was.x);
        EXPECT_EQ(now.y, was.y);
    }
    EXPECT_EQ(world.Screen().SaveZoomState().FZoomFactor, zoomedA.FZoomFactor);
    FWindow->Tabs().setCurrentIndex(1);
    EXPECT_EQ(world.Scale(), scaleB);
    // A damaged state leaves the view as it is.
    FWindow->Graphic().LoadViewState(QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_EQ(world.Scale(), scaleB);
}

TEST_F(EditorTabsTest, ClosingATabAsksAboutThatTabsDocumentOnly)
{
    FModule->AddDoc();
    FModule->AddDoc();
    ASSERT_EQ(FModule->OpenDocs().Count(), 3);
    const auto first = FModule->OpenDocs().GetOpenDoc(0);
    const auto last = FModule->OpenDocs().GetOpenDoc(2);
    // The current tab is modified; closing another, unmodified tab asks nothing and the
    // current document stays current.
    FModule->SetSelectedDocIndex(0);
    Modify(0);
    FModule->CloseDoc(1);
    EXPECT_TRUE(FDialogs.AskedTabs.isEmpty());
    EXPECT_EQ(FModule->OpenDocs().Count(), 2);
    EXPECT_EQ(FModule->AktZelvDoc(), first.get());
    // A modified tab behind is asked about with its own document shown; Cancel keeps it.
    Modify(1);
    FModule->CloseDoc(1);
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 1 }));
    EXPECT_EQ(FModule->OpenDocs().GetOpenDoc(1), last);
    EXPECT_TRUE(first->IsModified());
}

// The tab strip shows each tab's file as soon as it is loaded, saved under a new name or
// switched to; the drawing of a tab switched back to is there without a rescale.
TEST_F(EditorTabsTest, TheTabStripShowsTheFileOfEachTab)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    const QString b = MakeDoc(QStringLiteral("b.ldf"), 2500);
    ShowWindow();
    FWindow->Graphic().Rescale();
    auto texts = [this] {
        QCoreApplication::processEvents();
        QStringList r;
        for (int i = 0; i < FWindow->Tabs().count(); ++i)
            r << FWindow->Tabs().tabText(i);
        return r;
    };
    EXPECT_EQ(texts(), QStringList({ "<unbenannt>" }));
    FModule->LoadFromFile(a);
    EXPECT_EQ(texts(), QStringList({ "a.ldf" }));
    // The drawing as a count of its pixels that differ from the background's.
    auto drawn = [this] {
        QCoreApplication::processEvents();
        const QImage image = FWindow->Graphic().PaintBox()->grab().toImage();
        const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
        int n = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                n += image.pixel(x, y) != background;
        return n;
    };
    const int drawnA = drawn();
    EXPECT_GT(drawnA, 100);
    FModule->AddDoc(b);
    EXPECT_EQ(texts(), QStringList({ "a.ldf", "b.ldf" }));
    ASSERT_TRUE(FModule->SaveAs(DataDir() + QStringLiteral("/c.ldf")));
    EXPECT_EQ(texts(), QStringList({ "a.ldf", "c.ldf" }));
    FWindow->Tabs().setCurrentIndex(0);
    EXPECT_EQ(texts(), QStringList({ "a.ldf", "c.ldf" }));
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPanel()->DX(), 500);
    EXPECT_NEAR(drawn(), drawnA, drawnA / 10);
    // The first document's drawing is back: the graphic shows the document of the tab.
    EXPECT_EQ(FWindow->Graphic().Drawer().ZelvDoc().get(),
        static_cast<ISimpleZelvDoc *>(FModule->AktZelvDoc()));
}

// A file that cannot be read in a new tab leaves no empty untitled tab behind.
TEST_F(EditorTabsTest, AFileThatFailsToLoadLeavesNoEmptyTab)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    const QString broken = DataDir() + QStringLiteral("/broken.ldf");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workpiece");
    f.close();
    // The broken file is reported (a message or the read error for the caller to show).
    bool reported = false;
    try {
        FModule->AddDoc(broken);
    } catch (const Exception &e) {
        reported = e.Message().contains(QStringLiteral("broken.ldf"));
    }
    EXPECT_TRUE(reported || !FDialogs.Messages.isEmpty());
    EXPECT_EQ(Names(), QStringList({ "a.ldf" }));
    EXPECT_EQ(FModule->SelectedDocIndex(), 0);
    EXPECT_EQ(Width(0), 500);
    EXPECT_EQ(FModule->AktZelvDoc(), FModule->OpenDocs().GetOpenDoc(0).get());
}
