// The editor's tabs: document instances shared by tabs, the save-name check, closing and
// deleting tabs, the list of a file that expands into several documents replacing all
// tabs (asked from the last modified tab to the first), the sheets of a nesting joining
// the open tabs, command lines at start and forwarded, and each tab's view coming back exactly.

#include "CAD/DCadHandler.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvZelvDocVariables.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvOpenDocs.h"
#include "EditorWindowTestKit.h"
#include "Geometry/Ek3dSystem.h"
#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "OvAsOtherUser.h"
#include "OvLanguageTestKit.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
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
    // The save dialog answers SaveName (cancelled while it is empty).
    bool SaveZelvDoc(const QString &, QString &FileName) override
    {
        FileName = SaveName;
        return !SaveName.isEmpty();
    }
    bool InsertZelvDoc(QStringList &) override { return false; }
    void ShowMessage(const QString &Text) override { Messages << Text; }
    // Records which tab was current when the question came.
    TEditorAnswer AskYesNoCancel(const QString &Text) override
    {
        Questions << Text;
        AskedTabs << FCurrentTab();
        return Replies.isEmpty() ? Reply : Replies.takeFirst();
    }
    QStringList Messages;
    QList<int> AskedTabs;
    QStringList Questions;
    QString SaveName;
    // Answers in turn; Reply once they are used up.
    QList<TEditorAnswer> Replies;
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

// Before the program ends every changed tab is asked about, from the last to the first,
// not only the current one; Cancel stops and keeps the changes.
TEST_F(EditorTabsTest, EveryChangedTabIsAskedAboutBeforeTheEnd)
{
    FModule->LoadFromFile(MakeDoc(QStringLiteral("a.ldf"), 500));
    FModule->AddDoc(MakeDoc(QStringLiteral("b.ldf"), 600));
    FModule->AddDoc(MakeDoc(QStringLiteral("c.ldf"), 700));
    Modify(0);
    Modify(2);
    FModule->SetSelectedDocIndex(1); // the current tab is unchanged

    FDialogs.Reply = TEditorAnswer::Cancel;
    EXPECT_FALSE(FModule->CheckAllModified());
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 2 }));
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(0)->IsModified());
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(2)->IsModified());
    EXPECT_EQ(FModule->SelectedDocIndex(), 1);

    // "Nein" for the first, "Abbrechen" for the second: the program stays and the first
    // is still marked, so it is asked about again at the next end.
    FDialogs.AskedTabs.clear();
    FDialogs.Questions.clear();
    FDialogs.Replies = { TEditorAnswer::No, TEditorAnswer::Cancel };
    EXPECT_FALSE(FModule->CheckAllModified());
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 2, 0 }));
    // Each question names its document.
    EXPECT_EQ(FDialogs.Questions,
        QStringList({ QStringLiteral("Änderungen speichern\n") + QDir::toNativeSeparators(DataDir() + QStringLiteral("/c.ldf")),
            QStringLiteral("Änderungen speichern\n") + QDir::toNativeSeparators(DataDir() + QStringLiteral("/a.ldf")) }));
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(2)->IsModified());
    EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(0)->IsModified());
    EXPECT_EQ(FModule->SelectedDocIndex(), 1);
    FDialogs.AskedTabs.clear();
    EXPECT_FALSE(FModule->CheckAllModified());
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 2 }));

    FDialogs.AskedTabs.clear();
    FDialogs.Reply = TEditorAnswer::Yes; // saved under their names
    EXPECT_TRUE(FModule->CheckAllModified());
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 2, 0 }));
    // Read back: the saved files hold the added line.
    for (const char *name : { "a.ldf", "c.ldf" }) {
        auto doc = TZelvDoc::CreateInterfaced();
        QString file = DataDir() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(doc->LoadFromFile(file)) << name;
        bool hasLine = false;
        for (int i = 0; i < doc->ItemPlatte()->Count(); ++i)
            hasLine = hasLine || dynamic_cast<TItemLine *>(doc->ItemPlatte()->Items(i)) != nullptr;
        EXPECT_TRUE(hasLine) << name;
    }
    FDialogs.AskedTabs.clear();
    EXPECT_TRUE(FModule->CheckAllModified());
    EXPECT_TRUE(FDialogs.AskedTabs.isEmpty());

    // An untitled document is named as its tab names it.
    FModule->AddDoc();
    Modify(3);
    FDialogs.Questions.clear();
    FDialogs.Reply = TEditorAnswer::Cancel;
    EXPECT_FALSE(FModule->CheckAllModified());
    EXPECT_EQ(FDialogs.Questions, QStringList({ QStringLiteral("Änderungen speichern\n<unbenannt>") }));
}

// When the program must end without asking, every changed document is kept as a new
// file: a named one beside its file, an untitled one in the documents folder; the
// documents and their own files stay as they were, and a document shown in two tabs is
// kept once.
TEST_F(EditorTabsTest, ChangedDocumentsAreKeptAsFilesWhenTheProgramMustEnd)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    const QString b = MakeDoc(QStringLiteral("b.ldf"), 600);
    FModule->LoadFromFile(a);
    FModule->AddDoc(b);
    FModule->AddDoc(a);
    FModule->AddDoc();
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(700, 400, 19);
    Modify(0);
    Modify(3);
    QFile original(a);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const QString folder = DataDir() + QStringLiteral("/kept");

    const auto kept = FModule->KeepModified(folder);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Document, a);
    EXPECT_EQ(QFileInfo(kept[0].KeptIn).absolutePath(), QFileInfo(a).absolutePath());
    EXPECT_TRUE(QFileInfo(kept[0].KeptIn).fileName().startsWith(QStringLiteral("a-"))) << kept[0].KeptIn.toStdString();
    EXPECT_TRUE(kept[1].Document.isEmpty());
    EXPECT_EQ(QFileInfo(kept[1].KeptIn).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(kept[1].KeptIn).fileName().startsWith(QStringLiteral("unbenannt-")));
    // Read back: each copy holds its document as it was changed.
    const std::pair<int, double> expected[] = { { 0, 500 }, { 3, 700 } };
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(kept[k].KeptIn.toStdString());
        EXPECT_TRUE(kept[k].Error.isEmpty()) << kept[k].Error.toStdString();
        auto copy = TZelvDoc::CreateInterfaced();
        QString name = kept[k].KeptIn;
        ASSERT_TRUE(copy->LoadFromFile(name));
        const auto &doc = FModule->OpenDocs().GetOpenDoc(expected[k].first);
        ASSERT_EQ(copy->ItemPlatte()->Count(), doc->ItemPlatte()->Count());
        EXPECT_TRUE(dynamic_cast<TItemLine *>(copy->ItemPlatte()->Items(copy->ItemPlatte()->Count() - 1)));
        EXPECT_EQ(copy->ItemPanel()->DX(), expected[k].second);
        EXPECT_TRUE(doc->IsModified());
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "b.ldf", "a.ldf", "" }));
    // A second keeping within the same second writes new files beside the first.
    const auto again = FModule->KeepModified(folder);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0].KeptIn, kept[0].KeptIn);
    EXPECT_TRUE(QFileInfo::exists(kept[0].KeptIn));
}

// An installation whose documents folder the user may not write: the changed documents
// (one beside a file there, one untitled) are kept in the user's own documents folder,
// and the answer names where; they were lost, said only as an error.
TEST_F(EditorTabsTest, ChangedDocumentsOfAProtectedInstallationAreKeptInTheUsersDocuments)
{
    if (RanAsOtherUser())
        return;
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    FModule->AddDoc();
    Modify(0);
    Modify(1);
    ASSERT_TRUE(QFile::setPermissions(DataDir(), QFile::ReadOwner | QFile::ExeOwner));
    const auto kept = FModule->KeepModified(DataDir());
    QFile::setPermissions(DataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(kept.size(), 2u);
    for (const TdmOrvanoEditor::TKeptDocument &doc : kept) {
        SCOPED_TRACE(doc.Document.toStdString());
        EXPECT_TRUE(doc.Error.isEmpty()) << doc.Error.toStdString();
        EXPECT_EQ(
            QFileInfo(doc.KeptIn).absolutePath(), QFileInfo(UserDocumentsDir()).absoluteFilePath());
        auto copy = TZelvDoc::CreateInterfaced();
        QString name = doc.KeptIn;
        EXPECT_TRUE(copy->LoadFromFile(name));
    }
    EXPECT_TRUE(QFileInfo(kept[0].KeptIn).fileName().startsWith(QStringLiteral("a-")));
    EXPECT_TRUE(QFileInfo(kept[1].KeptIn).fileName().startsWith(QStringLiteral("unbenannt-")));
}

// The sheets of a nesting join the open tabs instead of replacing them: the user's
// documents stay (a changed one is not even asked about), the sheets follow read-only
// with the first current, an untitled tab without changes takes the first sheet, and a
// second nesting of the same list replaces the tabs of its earlier sheets (asking about
// a changed one; Cancel keeps it and loads nothing).
TEST_F(EditorTabsTest, NestingSheetsJoinTheOpenTabs)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    QStringList sheets;
    for (int i = 0; i < 3; ++i)
        sheets << MakeDoc(QStringLiteral("k%1.ldf").arg(i + 1), 200 + i);

    // An untitled tab without changes takes the first sheet.
    EXPECT_TRUE(FModule->TryLoadMultiFiles(QString(), sheets.mid(0, 2)));
    EXPECT_EQ(Names(), QStringList({ "k1.ldf", "k2.ldf" }));
    EXPECT_EQ(FModule->SelectedDocIndex(), 0);

    struct Case {
        const char *Step;
        int Sheets;
        TEditorAnswer Reply;
        bool Loaded;
        QStringList Tabs;
        int Current;
        QList<int> Asked;
    };
    const Case cases[] = {
        // a.ldf is opened and changed; k2 (changed) and k1 give way to the new sheets.
        { "second nesting, k2 changed, No", 3, TEditorAnswer::No, true, { "a.ldf", "k1.ldf", "k2.ldf", "k3.ldf" }, 1,
            { 1 } },
        { "third nesting, k3 changed, Cancel", 3, TEditorAnswer::Cancel, false,
            { "a.ldf", "k1.ldf", "k2.ldf", "k3.ldf" }, 3, { 3 } },
    };
    FModule->LoadFromFile(a); // into the current tab (k1's tab): asks nothing, k1 unchanged
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Step);
        FDialogs.AskedTabs.clear();
        FDialogs.Reply = c.Reply;
        Modify(0); // the user's document has changes
        Modify(c.Loaded ? 1 : 3);
        EXPECT_EQ(FModule->TryLoadMultiFiles(QString(), sheets.mid(0, c.Sheets)), c.Loaded);
        EXPECT_EQ(Names(), c.Tabs);
        EXPECT_EQ(FModule->SelectedDocIndex(), c.Current);
        EXPECT_EQ(FDialogs.AskedTabs, c.Asked);
        EXPECT_EQ(Width(0), 500);
        EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(0)->IsModified());
        EXPECT_TRUE(FModule->OpenDocs().GetOpenDoc(0)->CanWrite());
    }
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Width(i), 200 + i - 1) << i;
        EXPECT_FALSE(FModule->OpenDocs().GetOpenDoc(i)->CanWrite()) << i;
    }
    EXPECT_FALSE(FModule->TryLoadMultiFiles(QString(), {}));
    EXPECT_EQ(FModule->OpenDocs().Count(), 4);
}

// "Speichern als" in a format that cannot hold the whole document (MPR and DXF lose its
// variables) writes that file as an export: the tab keeps its .ldf, its document keeps
// its variables and changes, and the exported file opens in a tab of its own document.
// A load into a tab whose document has changes asks first.
TEST_F(EditorTabsTest, SavingAsAForeignFormatIsAnExport)
{
    RegisterMprSupport(); // the program's MPR import and export
    const auto dxf = std::make_shared<TDxfFileFilter1>();
    FileFilterList().Add(dxf);
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    TZelvDoc *doc = FModule->AktZelvDoc();
    doc->VarLocal()->Add(QStringLiteral("L"), QStringLiteral("800/2"), QStringLiteral("Länge"));
    Modify(0);
    ASSERT_TRUE(doc->IsModified());

    for (const char *ext : { "mpr", "dxf" }) {
        SCOPED_TRACE(ext);
        const QString exported = DataDir() + QStringLiteral("/a.") + QLatin1String(ext);
        FDialogs.SaveName = exported; // "Speichern als...": the dialog names the file
        EXPECT_FALSE(FModule->SaveAs(QString()));
        EXPECT_TRUE(QFileInfo(exported).size() > 0);
        EXPECT_EQ(Names(), QStringList({ "a.ldf" }));
        EXPECT_EQ(QFileInfo(doc->AktFileName()).fileName(), QStringLiteral("a.ldf"));
        EXPECT_EQ(FModule->AktZelvDoc(), doc);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_GE(doc->VarLocal()->IndexOf(QStringLiteral("L")), 0);
    }

    // The exported MPR opens in a new tab with a document of its own.
    FModule->AddDoc(DataDir() + QStringLiteral("/a.mpr"));
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "a.mpr" }));
    EXPECT_NE(FModule->OpenDocs().GetOpenDoc(1), FModule->OpenDocs().GetOpenDoc(0));
    EXPECT_TRUE(FDialogs.AskedTabs.isEmpty());

    // Loading into the changed tab asks first; Cancel keeps the document and its name.
    FModule->SetSelectedDocIndex(0);
    FDialogs.Reply = TEditorAnswer::Cancel;
    FModule->LoadFromFile(DataDir() + QStringLiteral("/a.mpr"));
    EXPECT_EQ(FDialogs.AskedTabs, QList<int>({ 0 }));
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "a.mpr" }));
    EXPECT_EQ(FModule->AktZelvDoc(), doc);
    EXPECT_GE(doc->VarLocal()->IndexOf(QStringLiteral("L")), 0);
    EXPECT_TRUE(doc->IsModified());

    // Saving under its own kind of name still makes the file the tab's.
    FDialogs.SaveName = DataDir() + QStringLiteral("/b.ldf");
    EXPECT_TRUE(FModule->SaveAs(QString()));
    EXPECT_EQ(Names(), QStringList({ "b.ldf", "a.mpr" }));
    EXPECT_FALSE(doc->IsModified());
    FileFilterList().Remove(dxf.get());
}

// An export through "Speichern als" names the items the format could not hold (a DIN code
// in MPR and DXF alike), each with why, in the user-interface language; a document the
// format holds whole (a drilling) is exported without a word.
TEST_F(EditorTabsTest, AnExportNamesTheItemsItLeftOut)
{
    RegisterMprSupport();
    const auto dxf = std::make_shared<TDxfFileFilter1>();
    FileFilterList().Add(dxf);
    FModule->LoadFromFile(MakeDoc(QStringLiteral("a.ldf"), 500));
    TZelvDoc *doc = FModule->AktZelvDoc();
    auto drilling = std::make_unique<TItemBohrung>();
    drilling->Pos().SetRef(TVektor { 100, 50, 0 });
    doc->AddItem(std::move(drilling), nullptr);
    auto din = std::make_unique<TItemDIN>();
    din->SetInfo(QStringLiteral("Sonderzyklus"));
    TItemBase *dinItem = din.get();

    struct Case {
        const char *Ext;
        const char *Reason;
        const char *English;
    };
    const Case cases[] = {
        { "mpr", "DIN-Code nicht exportiert", "DIN code not exported" },
        { "dxf", "ISO-Code", "ISO code" },
    };
    // "Speichern als" that name: the file written, and the messages shown.
    const auto exportAs = [this](const QString &Base, const char *Ext) {
        const QString file = DataDir() + QLatin1Char('/') + Base + QLatin1Char('.') + QLatin1String(Ext);
        FDialogs.SaveName = file;
        FDialogs.Messages.clear();
        EXPECT_FALSE(FModule->SaveAs(QString()));
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        return file;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ext);
        exportAs(QStringLiteral("whole"), c.Ext);
        EXPECT_TRUE(FDialogs.Messages.isEmpty()) << FDialogs.Messages.join(u'|').toStdString();
    }

    doc->AddItem(std::move(din), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ext);
        const QString file = exportAs(QStringLiteral("part"), c.Ext);
        ASSERT_EQ(doc->LastExportOmissions().size(), 1u);
        EXPECT_EQ(doc->LastExportOmissions()[0].ClassName, dinItem->ItemClass()->ClassName);
        EXPECT_EQ(FDialogs.Messages,
            QStringList({ QStringLiteral("Datei %1 wurde geschrieben, doch diese Elemente fehlen darin oder "
                                         "stehen in anderer Form darin (das Format kann sie nicht so "
                                         "aufnehmen):\nSonderzyklus (%2)")
                    .arg(file, QLatin1String(c.Reason)) }));
    }
    // A selection exported or extracted names what its file left out; an extraction that
    // would put an incomplete file in the selection's place keeps the selection.
    doc->SelectItem(dinItem);
    const int items = doc->ItemPlatte()->Count();
    for (const bool extract : { false, true }) {
        SCOPED_TRACE(extract ? "extract" : "export");
        const QString file = DataDir() + (extract ? QStringLiteral("/moved.mpr") : QStringLiteral("/sel.mpr"));
        FDialogs.SaveName = file;
        FDialogs.Messages.clear();
        FModule->ExportSelected(QString(), extract);
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        QStringList expected { QStringLiteral("Datei %1 wurde geschrieben, doch diese Elemente fehlen darin "
                                              "oder stehen in anderer Form darin (das Format kann sie nicht "
                                              "so aufnehmen):\nSonderzyklus (DIN-Code nicht exportiert)")
                .arg(file) };
        if (extract)
            expected << QStringLiteral("Die Auswahl wurde nicht ausgelagert; sie bleibt im Dokument.");
        EXPECT_EQ(FDialogs.Messages, expected);
        EXPECT_EQ(doc->ItemPlatte()->Count(), items);
        EXPECT_EQ(doc->ItemPlatte()->Items(items - 1), dinItem);
    }
#ifdef OV_LANGUAGE_DIR
    TLanguageTestSession session;
    session.English();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ext);
        const QString file = exportAs(QStringLiteral("part"), c.Ext);
        EXPECT_EQ(FDialogs.Messages,
            QStringList({ QStringLiteral("File %1 was written, but these items are left out of it or "
                                         "stand in it in another form (the format cannot hold them as "
                                         "they are):\nSonderzyklus (%2)")
                    .arg(file, QLatin1String(c.English)) }));
    }
    session.German();
#endif
    FileFilterList().Remove(dxf.get());
}

// The same list names what a file holds in another form, after what it lacks. A
// document of 500 x 400 with the variable Breite = 500, a drilling at X = Breite/2,
// Y 80 and a row of three at a pitch of 32 from (100, 200) along X: MPR and DXF hold
// no variables and no rows, so the files hold four single drillings at (100, 200),
// (132, 200), (164, 200) and (250, 80), and the list names the ISO code left out, the
// variable and the row, in that order, in the user-interface language.
TEST_F(EditorTabsTest, AnExportNamesWhatItWroteInAnotherForm)
{
    RegisterMprSupport();
    const auto dxf = std::make_shared<TDxfFileFilter1>();
    FileFilterList().Add(dxf);
    FModule->LoadFromFile(MakeDoc(QStringLiteral("v.ldf"), 500));
    TZelvDoc *doc = FModule->AktZelvDoc();
    doc->VarLocal()->Add(QStringLiteral("Breite"), QStringLiteral("500"), QString());
    auto drilling = std::make_unique<TItemBohrung>();
    drilling->Pos().SetRef(TVektor { 0, 80, 0 });
    drilling->Pos().PosX().SetExpression(QStringLiteral("Breite/2"));
    drilling->Diameter().SetValue(8);
    drilling->Depth().SetValue(10);
    doc->AddItem(std::move(drilling), nullptr);
    auto row = std::make_unique<TItemLochreihe>();
    row->SetInfo(QStringLiteral("Reihe"));
    row->Pos().SetRef(TVektor { 100, 200, 0 });
    row->SetC_Count(true);
    row->Count().SetValue(3);
    row->Grid().SetValue(32);
    row->Diameter().SetValue(5);
    row->Depth().SetValue(12);
    doc->AddItem(std::move(row), nullptr);
    auto din = std::make_unique<TItemDIN>();
    din->SetInfo(QStringLiteral("Sonderzyklus"));
    doc->AddItem(std::move(din), nullptr);
    doc->RecalcItems();

    struct Case {
        const char *Ext;
        const char *Left; // why the ISO code is left out
        const char *LeftEnglish;
    };
    const Case cases[] = {
        { "mpr", "DIN-Code nicht exportiert", "DIN code not exported" },
        { "dxf", "ISO-Code", "ISO code" },
    };
    const auto exportAs = [this](const char *Ext) {
        const QString file = DataDir() + QStringLiteral("/v.") + QLatin1String(Ext);
        FDialogs.SaveName = file;
        FDialogs.Messages.clear();
        EXPECT_FALSE(FModule->SaveAs(QString()));
        return file;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ext);
        const QString file = exportAs(c.Ext);
        EXPECT_EQ(FDialogs.Messages,
            QStringList({ QStringLiteral("Datei %1 wurde geschrieben, doch diese Elemente fehlen darin oder "
                                         "stehen in anderer Form darin (das Format kann sie nicht so "
                                         "aufnehmen):\nSonderzyklus (%2)\n"
                                         "Breite (Variable nicht geschrieben, ihr Wert steht an ihrer Stelle)\n"
                                         "Reihe (Bohrreihe als einzelne Bohrungen geschrieben)")
                    .arg(file, QLatin1String(c.Left)) }));
        const TExportOmissions &listed = doc->LastExportOmissions();
        EXPECT_EQ(ExportOmittedCount(listed), 1);
        EXPECT_EQ(listed.size(), 3u);
        // The file, read back: the values in the variable's place, the row's holes.
        ISingleImporter *importer = FileFilterList().FindSingleImporter(file);
        ASSERT_NE(importer, nullptr);
        QString name = file;
        const std::unique_ptr<TItemBase> back = importer->Import(name);
        ASSERT_NE(back, nullptr);
        auto *board = dynamic_cast<TItemPlatte *>(back.get());
        ASSERT_NE(board, nullptr);
        board->EvaluateAll(false);
        std::vector<std::pair<double, double>> holes;
        std::function<void(TItemBaseList &)> collect = [&](TItemBaseList &List) {
            for (int i = 0; i < List.Count(); ++i) {
                if (auto *d = dynamic_cast<TItemBohrung *>(List.Items(i))) {
                    EXPECT_EQ(dynamic_cast<TItemLochreihe *>(d), nullptr);
                    const TVektor p = d->GetRefPoint(d->Pos());
                    holes.emplace_back(std::round(double(p.x) * 1000) / 1000,
                                       std::round(double(p.y) * 1000) / 1000);
                } else if (auto *l = dynamic_cast<TItemBaseList *>(List.Items(i))) {
                    collect(*l);
                }
            }
        };
        collect(*board);
        std::sort(holes.begin(), holes.end());
        EXPECT_EQ(holes, (std::vector<std::pair<double, double>> { { 100, 200 }, { 132, 200 },
                             { 164, 200 }, { 250, 80 } }));
        // The document keeps its variable and its own file.
        EXPECT_EQ(Names(), QStringList({ "v.ldf" }));
        EXPECT_GE(doc->VarLocal()->IndexOf(QStringLiteral("Breite")), 0);
    }
#ifdef OV_LANGUAGE_DIR
    TLanguageTestSession session;
    session.English();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Ext);
        const QString file = exportAs(c.Ext);
        EXPECT_EQ(FDialogs.Messages,
            QStringList({ QStringLiteral("File %1 was written, but these items are left out of it or "
                                         "stand in it in another form (the format cannot hold them as "
                                         "they are):\nSonderzyklus (%2)\n"
                                         "Breite (variable not written, its value stands in its place)\n"
                                         "Reihe (drilling row written as single drillings)")
                    .arg(file, QLatin1String(c.LeftEnglish)) }));
    }
    session.German();
#endif
    FileFilterList().Remove(dxf.get());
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

    // Forwarded lines open new tabs; the first document named becomes current. A
    // document already open is shown in its tab, one named many times opens once. Items
    // beginning with "-" are options, "/" begins a path, empty items are nothing.
    const QString c = MakeDoc(QStringLiteral("c.ldf"), 500);
    const QString d = MakeDoc(QStringLiteral("d.ldf"), 600);
    const QString e = MakeDoc(QStringLiteral("e.ldf"), 700);
    const auto many = [](const QString &Name, int Times) {
        QStringList line;
        for (int i = 0; i < Times; ++i)
            line << Name;
        return BuildCommandLineText(line);
    };
    struct Case {
        QString Line;
        QStringList NewTabs;
        QString Selected;
    };
    const Case cases[] = {
        { QStringLiteral("-x %1 \"%2\"").arg(a, b), {}, "a.ldf" },
        { QStringLiteral("-x  \"\" \"%1\"  -y").arg(b), {}, "b c.ldf" },
        { QStringLiteral("-x %1 %2").arg(c, a), { "c.ldf" }, "c.ldf" },
        { QStringLiteral("%1 %2").arg(a, d), { "d.ldf" }, "a.ldf" },
        { many(e, 300), { "e.ldf" }, "e.ldf" },
        { many(e, 3), {}, "e.ldf" },
        { QStringLiteral("-x -y \"\""), {}, "a.ldf" },
        { QString(), {}, "a.ldf" },
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.Line.left(200).toStdString());
        const int before = FModule->OpenDocs().Count();
        FModule->SetSelectedDocIndex(0);
        FModule->CheckCmdLineParams(t.Line);
        FModule->ShowHandOverFailures();
        EXPECT_EQ(Names().mid(before), t.NewTabs);
        EXPECT_EQ(Names().value(FModule->SelectedDocIndex()), t.Selected);
    }
    EXPECT_EQ(Names(), QStringList({ "a.ldf", "b c.ldf", "c.ldf", "d.ldf", "e.ldf" }));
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

// Opening a file that cannot be read keeps the tab's document, named and drawn as before,
// and says why: a document of a newer program version is refused as "inkompatible
// Dateiversion" with its name, a missing one is named in the message.
TEST_F(EditorTabsTest, AFailedOpenKeepsTheTabsDocumentAndNamesTheReason)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    auto *kept = FModule->AktZelvDoc();
    ASSERT_EQ(kept->ItemPlatte()->Count(), 0);
    Modify(0);
    kept->ClearModified();
    // A plain document whose board record carries a store version above the program's.
    const QString newer = DataDir() + QStringLiteral("/neu.ldf");
    {
        auto doc = TZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(300, 200, 19);
        TStreamer s;
        s.SetSaveCompressed(false);
        s.CreateFile(newer);
        s.WriteItem(doc->ItemPlatte());
        s.CloseFile();
        QFile f(newer);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        ASSERT_GT(bytes.size(), 12);
        const qint32 version = 9999;
        bytes.replace(8, 4, QByteArray(reinterpret_cast<const char *>(&version), 4));
        f.seek(0);
        f.write(bytes);
    }
    struct TCase {
        QString File;
        QString Reason;
    };
    const TCase cases[] = {
        { newer, QStringLiteral("inkompatible Dateiversion") },
        { DataDir() + QStringLiteral("/fehlt.ldf"), QStringLiteral("konnte nicht geladen werden") },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        FDialogs.Messages.clear();
        QString said;
        try {
            FModule->LoadFromFile(c.File);
        } catch (const Exception &e) {
            said = e.Message();
        }
        said += FDialogs.Messages.join(u'\n');
        EXPECT_TRUE(said.contains(c.Reason)) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(c.File).fileName())) << said.toStdString();
        // The tab shows what it showed.
        EXPECT_EQ(Names(), QStringList({ "a.ldf" }));
        EXPECT_EQ(FModule->AktZelvDoc(), kept);
        EXPECT_EQ(Width(0), 500);
        EXPECT_EQ(kept->ItemPlatte()->Count(), 1);
        EXPECT_EQ(QFileInfo(kept->AktFileName()).fileName(), QStringLiteral("a.ldf"));
        EXPECT_FALSE(kept->IsModified());
    }
}

// A damaged document (cut short, or a text file named ".ldf") is told in a message naming
// the file, with the reader's reason, on every road into the editor: the open command, a
// new tab, a command line forwarded by a second start, the insert of a group and a drop
// from a file manager onto the drawing. Nothing escapes to the window (there it would end
// the program), and the open tab stays as it was.
TEST_F(EditorTabsTest, ADamagedFileIsToldOnEveryRoadIn)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    FModule->LoadFromFile(a);
    ShowWindow();
    const QString damaged = MakeDoc(QStringLiteral("kaputt.ldf"), 300);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        ASSERT_GT(bytes.size(), 40);
        f.resize(bytes.size() / 2);
    }
    const QString text = DataDir() + QStringLiteral("/text.ldf");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Einkaufsliste\nHolz, Leim, Schrauben\n");
    }
    QString file;
    struct TCase {
        const char *Road;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        { "open", [&] { FModule->LoadFromFile(file); } },
        { "new tab", [&] { FModule->AddDoc(file); } },
        { "forwarded command line",
            [&] {
                FModule->CheckCmdLineParams(QLatin1Char('"') + file + QLatin1Char('"'));
                FModule->ShowHandOverFailures();
            } },
        { "insert", [&] { FModule->InsertFiles(file, true); } },
        { "dropped on the drawing",
            [&] {
                QMimeData data;
                data.setUrls({ QUrl::fromLocalFile(file) });
                QWidget *target = FWindow->Graphic().PaintBox();
                const QPoint at = target->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(target, &drop);
                EXPECT_TRUE(drop.isAccepted());
            } },
    };
    for (const QString &bad : { damaged, text })
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Road);
            SCOPED_TRACE(bad.toStdString());
            file = bad;
            FDialogs.Messages.clear();
            EXPECT_NO_THROW(c.Run());
            ASSERT_EQ(FDialogs.Messages.size(), 1);
            const QString message = FDialogs.Messages[0];
            EXPECT_TRUE(message.contains(QFileInfo(bad).fileName())) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("konnte nicht geladen werden"))) << message.toStdString();
            // The reader's reason: on a line of its own, or in brackets after the name.
            EXPECT_TRUE(message.contains(QLatin1Char('\n')) || message.contains(QStringLiteral(" (")))
                << "no reason given: " << message.toStdString();
            // A text file is no document: said so, not a bare read error.
            if (bad == text) {
                EXPECT_TRUE(message.contains(QStringLiteral("keine Dokumentdatei, sondern eine Textdatei")))
                    << message.toStdString();
            }
            EXPECT_EQ(Names().first(), QStringLiteral("a.ldf"));
            EXPECT_EQ(Width(0), 500);
            EXPECT_EQ(FModule->OpenDocs().GetOpenDoc(0)->ItemPlatte()->Count(), 0);
            EXPECT_FALSE(FModule->OpenDocs().GetOpenDoc(0)->IsModified());
        }
}

// Files named on a command line that cannot be read leave no empty tab behind: the next
// file takes the tab, and a tab that stays empty goes again, so that the tab shown before
// (or the first document that opened) is current.
TEST_F(EditorTabsTest, UnreadableCommandLineFilesLeaveNoEmptyTabs)
{
    const QString a = MakeDoc(QStringLiteral("a.ldf"), 500);
    const QString b = MakeDoc(QStringLiteral("b.ldf"), 400);
    const QString c = MakeDoc(QStringLiteral("c.ldf"), 300);
    const QString bad = DataDir() + QStringLiteral("/leer.ldf");
    QFile(bad).open(QIODevice::WriteOnly); // an empty file
    const QString missing = DataDir() + QStringLiteral("/fehlt.ldf");

    // At start: the first tab takes the first document that opens.
    FModule->OpenCommandLineFiles({ bad, b });
    EXPECT_EQ(Names(), QStringList({ "b.ldf" }));
    FModule->LoadFromFile(a);
    ASSERT_EQ(Names(), QStringList({ "a.ldf" }));

    struct TCase {
        QString Line;
        QStringList NewTabs;
    };
    const TCase cases[] = {
        { bad, {} },
        { bad + QLatin1Char(' ') + missing, {} },
        { bad + QLatin1Char(' ') + b, { "b.ldf" } },
        { b + QLatin1Char(' ') + bad + QLatin1Char(' ') + c, { "b.ldf", "c.ldf" } },
        { b + QLatin1Char(' ') + bad, { "b.ldf" } },
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Line.toStdString());
        while (FModule->OpenDocs().Count() > 1)
            FModule->DeleteDoc(1);
        FDialogs.Messages.clear();
        FModule->CheckCmdLineParams(t.Line);
        FModule->ShowHandOverFailures();
        EXPECT_EQ(Names(), QStringList({ "a.ldf" }) + t.NewTabs);
        EXPECT_EQ(FModule->SelectedDocIndex(), t.NewTabs.isEmpty() ? 0 : 1);
        EXPECT_EQ(FModule->AktZelvDoc(), FModule->OpenDocs().GetOpenDoc(FModule->SelectedDocIndex()).get());
        EXPECT_EQ(FDialogs.Messages.size(), 1);
    }
    // A name that names no file is told as such.
    FDialogs.Messages.clear();
    FModule->CheckCmdLineParams(missing);
    FModule->ShowHandOverFailures();
    ASSERT_EQ(FDialogs.Messages.size(), 1);
    EXPECT_TRUE(FDialogs.Messages[0].contains(missing + QStringLiteral(": Die Datei gibt es nicht")))
        << FDialogs.Messages[0].toStdString();
}
