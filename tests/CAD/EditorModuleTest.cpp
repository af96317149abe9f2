// The editor module: saving (extension rule, duplicate names, the save question), item
// edit modes, insert menus with their separators, the caption, and NC generation started
// by the editor, which always runs inline and hands its program to the NC code viewer.

#include "Editor/DOrvanoEditor.h"
#include "Editor/FEditorVariables.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/OvVariableEditModel.h"

#include "Common/OvAccess.h"
#include "Editor/OvEditorPaletteHandler.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/REditorPalette.h"
#include "GeneratorTestMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>
#include <utility>

namespace
{

class EditorModuleDialogs : public virtual IEditorFileDialogs, public virtual IEditorMessages
{
public:
    bool LoadZelvDoc(const QString &, QString &FileName) override
    {
        ++Dialogs;
        FileName = Answer;
        return !Answer.isEmpty();
    }
    bool SaveZelvDoc(const QString &, QString &FileName) override
    {
        ++Dialogs;
        FileName = Answer;
        return !Answer.isEmpty();
    }
    bool InsertZelvDoc(QStringList &) override { return false; }
    void ShowMessage(const QString &Text) override { Messages << Text; }
    TEditorAnswer AskYesNoCancel(const QString &Text) override
    {
        Questions << Text;
        return Reply;
    }
    QString Answer;
    int Dialogs = 0;
    QStringList Messages;
    QStringList Questions;
    TEditorAnswer Reply = TEditorAnswer::Cancel;
};

class EditorModuleViewer : public virtual INcCodeViewer, public virtual IItemEditor
{
public:
    void ClearNcCode() override { Text.clear(); }
    void SetNcCode(const QString &AText) override
    {
        Text = AText;
        ++Programs;
    }
    bool NcCodeActive() const override { return false; }
    void SetNcCodeActive(bool) override { }
    QStringList NcCodeLines() const override { return Text.split(QLatin1Char('\n')); }
    bool EditItem(TItemBase *Item) override { return Item != nullptr && Accept; }
    bool ItemEditorActive() const override { return Active; }
    void SetItemEditorActive(bool Value) override { Active = Value; }
    bool CanEdit(TItemBase *) const override { return Accept; }
    QString Text;
    int Programs = 0;
    bool Accept = true;
    bool Active = false;
};

class EditorModuleTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteFile(Path("A/bin/Prog.ini"),
            "[System]\r\nGlobals=globals.glb\r\nFunctions=globals.Func.pas\r\n"
            "[Machines]\r\nList=M\r\nSelected=1\r\n[M]\r\nPostprocessor=77\r\nExt=spf\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        FileFilterList();
        FModule = std::make_unique<TdmOrvanoEditor>();
        FModule->SetFileDialogs(&FDialogs);
        FModule->SetMessages(&FDialogs);
        FModule->AktZelvDoc()->ItemPlatte()->SetSize(600, 400, 19);
    }
    void TearDown() override
    {
        FModule.reset();
        ZelvDocEnvTest::TearDown();
    }
    TItemLine *AddLine()
    {
        auto l = std::make_unique<TItemLine>();
        l->P1().SetRef({ 100, 0, 0 });
        return static_cast<TItemLine *>(FModule->AktDoc()->AddItem(std::move(l), nullptr));
    }
    EditorModuleDialogs FDialogs;
    std::unique_ptr<TdmOrvanoEditor> FModule;
};

} // namespace

TEST_F(EditorModuleTest, AnotherExtensionIsSavedAsLdfAndTheTabTakesTheName)
{
    AddLine();
    struct Case {
        const char *Typed;
        const char *Written;
    };
    for (const Case &c : { Case { "x.txt", "x.ldf" }, Case { "y.LDF", "y.LDF" }, Case { "w", "w.ldf" } }) {
        const QString typed = Path(QStringLiteral("A/Data/") + QLatin1String(c.Typed));
        const QString written = Path(QStringLiteral("A/Data/") + QLatin1String(c.Written));
        ASSERT_TRUE(FModule->SaveAs(typed)) << c.Typed;
        EXPECT_EQ(FModule->OpenDocs().CurrentFileName(), written);
    }
    EXPECT_TRUE(QFileInfo::exists(Path("A/Data/x.ldf")));
    EXPECT_TRUE(QFileInfo::exists(Path("A/Data/w.ldf")));
    EXPECT_FALSE(QFileInfo::exists(Path("A/Data/x.txt")));
    EXPECT_EQ(FDialogs.Dialogs, 0);
    EXPECT_TRUE(FDialogs.Messages.isEmpty());
    // A failed save (a type no filter writes, a folder that takes no files, not even from
    // root): the message names the file, a second line the reason; the tab keeps its name.
    const QString before = FModule->OpenDocs().CurrentFileName();
    struct Failed {
        QString Name;
        QString Reason; // part of the second line
    };
    for (const Failed &f : { Failed { Path("A/Data/z.OvLdx"), QStringLiteral("unbekannter Dateityp") },
             Failed { QStringLiteral("/proc/r.ldf"), QStringLiteral("kann nicht gespeichert werden") } }) {
        FDialogs.Messages.clear();
        EXPECT_FALSE(FModule->SaveAs(f.Name)) << f.Name.toStdString();
        ASSERT_EQ(FDialogs.Messages.size(), 1) << f.Name.toStdString();
        const QStringList lines = FDialogs.Messages[0].split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << FDialogs.Messages[0].toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Datei %1 konnte nicht gespeichert werden").arg(f.Name));
        EXPECT_TRUE(lines[1].contains(f.Reason)) << lines[1].toStdString();
        EXPECT_EQ(FModule->OpenDocs().CurrentFileName(), before);
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/r.ldf")));
    FDialogs.Messages.clear();
    // An untitled save asks for the name and takes it unchanged.
    FDialogs.Answer = QString();
    EXPECT_FALSE(FModule->SaveAs(QString()));
    EXPECT_EQ(FDialogs.Dialogs, 1);
}

TEST_F(EditorModuleTest, ANameAnotherInstanceShowsIsRefusedTheSameInstanceIsNot)
{
    const QString name = Path("A/Data/taken.ldf");
    FModule->OpenDocs().Add(TZelvDoc::CreateInterfaced(), name);
    FModule->OpenDocs().SetCurrentIndex(0);
    EXPECT_FALSE(FModule->SaveAs(name));
    ASSERT_EQ(FDialogs.Messages.size(), 1);
    EXPECT_EQ(FDialogs.Messages[0],
        QStringLiteral("Kann nicht speichern solange noch eine Datei\r\ndieses Namens in einem "
                       "anderen Tab geöffnet ist!\r\n")
            + name);
    EXPECT_FALSE(QFileInfo::exists(name));

    // A second tab of the same document does not block; both tabs take the new name.
    FModule->OpenDocs().Add(FModule->OpenDocs().Items(0).Doc, QString());
    const QString mine = Path("A/Data/mine.ldf");
    EXPECT_TRUE(FModule->SaveAs(mine));
    EXPECT_EQ(FModule->OpenDocs().Items(0).FileName, mine);
    EXPECT_EQ(FModule->OpenDocs().Items(2).FileName, mine);
}

TEST_F(EditorModuleTest, TheSaveQuestionGoesOnOnlyWhenTheDocumentIsSaved)
{
    AddLine();
    IEditableZelvDoc *doc = FModule->AktDoc();
    ASSERT_TRUE(doc->IsModified());
    FDialogs.Reply = TEditorAnswer::Cancel;
    EXPECT_FALSE(FModule->CheckModified());
    // Yes, but the save dialog is cancelled: the operation stops, the changes stay.
    FDialogs.Reply = TEditorAnswer::Yes;
    FDialogs.Answer = QString();
    EXPECT_FALSE(FModule->CheckModified());
    EXPECT_TRUE(doc->IsModified());
    // Yes and saved: go on.
    FDialogs.Answer = Path("A/Data/saved.ldf");
    EXPECT_TRUE(FModule->CheckModified());
    EXPECT_FALSE(doc->IsModified());
    AddLine();
    FDialogs.Reply = TEditorAnswer::No;
    EXPECT_TRUE(FModule->CheckModified());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(FDialogs.Questions.size(), 4);
    // Each question names the document: untitled, then under the name it was saved as.
    EXPECT_EQ(FDialogs.Questions[0], QStringLiteral("Änderungen speichern\n<unbenannt>"));
    EXPECT_EQ(FDialogs.Questions[3],
        QStringLiteral("Änderungen speichern\n") + QDir::toNativeSeparators(Path("A/Data/saved.ldf")));
}

TEST_F(EditorModuleTest, ANewItemEditIsUndoneByCancelAndKeptByPost)
{
    EditorModuleViewer pane;
    FModule->SetItemEditor(&pane);
    TItemBaseList *board = FModule->AktZelvDoc()->ItemPlatte();
    const int before = board->Count();
    FModule->EditNewItem(std::make_unique<TItemLine>());
    EXPECT_EQ(FModule->EditMode(), 1);
    EXPECT_TRUE(FModule->Action(QStringLiteral("ActItemSave"))->isVisible());
    EXPECT_FALSE(FModule->Action(QStringLiteral("ActItemAdd"))->isVisible());
    EXPECT_FALSE(FModule->CanGenerate());
    FModule->CancelEditItem();
    EXPECT_EQ(FModule->EditMode(), 0);
    EXPECT_EQ(board->Count(), before);

    FModule->EditNewItem(std::make_unique<TItemLine>());
    FModule->PostEditItem();
    EXPECT_EQ(FModule->EditMode(), 0);
    EXPECT_EQ(board->Count(), before + 1);
    FModule->SetItemEditor(nullptr);
}

TEST_F(EditorModuleTest, InsertMenusHaveSeparatorsWhereTheGroupRises)
{
    QMenu drill, mill, clamp, special, unused;
    FModule->FillItemMenu({ &drill, &mill, &clamp, &special });
    bool any = false;
    for (QMenu *m : { &drill, &mill, &clamp, &special }) {
        int group = -1;
        const QList<QAction *> actions = m->actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction *a = actions[i];
            const int g = a->property("GroupIndex").toInt();
            if (a->isSeparator()) {
                // Between a lower group and the next one, numbered one below the next.
                ASSERT_GT(i, 0);
                ASSERT_LT(i + 1, actions.size());
                EXPECT_EQ(g, actions[i + 1]->property("GroupIndex").toInt() - 1);
                EXPECT_LT(actions[i - 1]->property("GroupIndex").toInt(), actions[i + 1]->property("GroupIndex").toInt());
                continue;
            }
            any = true;
            if (i > 0 && !actions[i - 1]->isSeparator()) {
                EXPECT_GE(group, g); // no rise without a separator
            }
            group = g;
        }
        EXPECT_EQ(m->menuAction()->isVisible(), !actions.isEmpty());
    }
    EXPECT_TRUE(any);
    // An index above the menus given is not shown anywhere.
    FModule->FillItemMenu({ &unused });
    for (QAction *a : unused.actions())
        EXPECT_TRUE(a->isSeparator() || a->data().isValid());
}

TEST_F(EditorModuleTest, TheCaptionNamesTheFileAndTheVersion)
{
    FModule->UpdateActions();
    EXPECT_TRUE(FModule->FormCaption().endsWith(QStringLiteral(" Editor: <unbenannt> [")
        + QString::number(FModule->AktDoc()->MaxVersion()) + QLatin1Char(']')));
    const QString name = Path("A/Data/named.ldf");
    AddLine();
    ASSERT_TRUE(FModule->SaveAs(name));
    FModule->UpdateActions();
    EXPECT_TRUE(FModule->FormCaption().contains(QStringLiteral("Editor: named.ldf [")));
}

TEST_F(EditorModuleTest, GenerationRunsInlineAndLeavesTheThreadedSettingOn)
{
    TMachineRegister::ClearForTests();
    TMachineRegister::RegisterMachineClass<TRecordingMachine>(77);
    EditorModuleViewer viewer;
    FModule->SetNcCodeViewer(&viewer);
    GlbCfgSystem()->SetNcGeneratorThreaded(true);
    AddLine();
    FModule->GenerateNcCode();
    // The program arrived before the call returned, and the request is done.
    EXPECT_EQ(viewer.Programs, 1);
    EXPECT_FALSE(FModule->NcGenerating());
    EXPECT_TRUE(GlbCfgSystem()->NcGeneratorThreaded());
    FModule->SetNcCodeViewer(nullptr);
    TMachineRegister::ClearForTests();
}

// What generation left out is told where the user works, as ovgen prints it: one message
// with the generation's lines. A machine without tools takes no drilling; a part placed
// on a sheet is a group named after it, and each of its items is named with it. Without
// messages nothing is shown.
TEST_F(EditorModuleTest, GenerationShowsItsMessages)
{
    // A machine of the recording kind (post-processor codes are 0 to 39), without tools.
    TMachineRegister::ClearForTests();
    TMachineRegister::RegisterMachineClass<TRecordingMachine>(16);
    ASSERT_NE(GlbCfgMachine(), nullptr);
    ASSERT_NE(GlbCfgMachine()->MachineDesc(), nullptr);
    GlbCfgMachine()->MachineDesc()->SetPostprocessor(QStringLiteral("16"));
    // No configuration file is read for it (a test before may have installed the loader).
    struct TRestoreLoader {
        TToolLoaderFactory Saved;
        ~TRestoreLoader() { ToolLoaderFactory() = std::move(Saved); }
    } restore { std::exchange(ToolLoaderFactory(), TToolLoaderFactory()) };
    FModule->GenerateNcCode();
    EXPECT_TRUE(FDialogs.Messages.isEmpty()) << FDialogs.Messages.join(u'|').toStdString();

    // A line and an ellipse drawn without a contour start are not machined: each is named
    // once (the ellipse leaves many arcs).
    TItemLine *line = AddLine();
    line->SetInfo(QStringLiteral("Lose Linie"));
    auto ellipse = std::make_unique<TItemEllipse>();
    ellipse->SetInfo(QStringLiteral("Lose Ellipse"));
    ellipse->PCenter().SetRef({ 200, 100, 0 });
    ellipse->Radius1().SetValue(40);
    ellipse->Radius2().SetValue(20);
    TItemBase *loose = FModule->AktDoc()->AddItem(std::move(ellipse), nullptr);
    FModule->GenerateNcCode();
    ASSERT_EQ(FDialogs.Messages.size(), 1) << FDialogs.Messages.join(u'|').toStdString();
    EXPECT_EQ(FDialogs.Messages[0],
        QStringLiteral("Meldungen der NC-Erzeugung:\n"
                       "Lose Linie: gehört zu keinem Konturanfang: nicht bearbeitet\n"
                       "Lose Ellipse: gehört zu keinem Konturanfang: nicht bearbeitet"))
        << FDialogs.Messages[0].toStdString();
    FDialogs.Messages.clear();
    FModule->AktZelvDoc()->ItemPlatte()->ExtractElement(line);
    FModule->AktZelvDoc()->ItemPlatte()->ExtractElement(loose);

    auto part = std::make_unique<TItemGruppe>();
    part->SetInfo(QStringLiteral("Seitenwand"));
    auto *group = static_cast<TItemGruppe *>(FModule->AktDoc()->AddItem(std::move(part), nullptr));
    auto drilling = std::make_unique<TItemBohrung>();
    drilling->SetInfo(QStringLiteral("Dübel"));
    drilling->Pos().SetRef({ 100, 50, 0 });
    drilling->Diameter().SetValue(8);
    drilling->Depth().SetValue(10);
    FModule->AktDoc()->AddItem(std::move(drilling), group);
    FModule->GenerateNcCode();
    ASSERT_EQ(FDialogs.Messages.size(), 1) << FDialogs.Messages.join(u'|').toStdString();
    EXPECT_EQ(FDialogs.Messages[0], QStringLiteral("Meldungen der NC-Erzeugung:\nDübel: keine Werkzeuge"))
        << FDialogs.Messages[0].toStdString();
    TMachineRegister::ClearForTests();
}

// A global variable the user defines on a fresh installation (no global variables file
// yet) lasts: the program started again has it, and an item placed by it is cut there.
// Where the file cannot be written, the user is told once where he works.
TEST_F(EditorModuleTest, AGlobalVariableDefinedOnAFreshInstallationLastsAcrossARestart)
{
    ASSERT_FALSE(QFileInfo::exists(GlobalsFile()));
    FModule->AktZelvDoc()->VarGlobal().Add(QStringLiteral("GX"), QStringLiteral("360"), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FDialogs.Messages.isEmpty()) << FDialogs.Messages.join(u'|').toStdString();
    EXPECT_TRUE(ReadFile(GlobalsFile()).contains("GX"));

    // The program ends and starts again.
    FModule.reset();
    GlobalConfigFinalize();
    GlobalConfigInitialize(Path("A/bin/Prog"));
    FModule = std::make_unique<TdmOrvanoEditor>();
    FModule->SetFileDialogs(&FDialogs);
    FModule->SetMessages(&FDialogs);
    TZelvDoc *doc = FModule->AktZelvDoc();
    ASSERT_NE(doc->VarGlobal().VarByName(QStringLiteral("GX")), nullptr);
    doc->ItemPlatte()->SetSize(600, 400, 19);
    auto drilling = std::make_unique<TItemBohrung>();
    drilling->Pos().SetRef({ 50, 80, 0 });
    drilling->Pos().PosX().SetExpression(QStringLiteral("GX"));
    drilling->Diameter().SetValue(8);
    drilling->Depth().SetValue(10);
    auto *placed = static_cast<TItemBohrung *>(FModule->AktDoc()->AddItem(std::move(drilling), nullptr));
    doc->EvaluateAll(false);
    EXPECT_DOUBLE_EQ(double(placed->GetRefPoint(placed->Pos()).x), 360.0);
    {
        // The test machine brings its own tools: a loader another test installed for the
        // configured machine must not be asked (this installation configures none).
        struct TRestoreLoader {
            TToolLoaderFactory Saved;
            ~TRestoreLoader() { ToolLoaderFactory() = std::move(Saved); }
        } restore { std::exchange(ToolLoaderFactory(), TToolLoaderFactory()) };
        TGenerationRec rec({ doc->ItemPlatte() }, false, GenTestDrillingMachine(Path("nc")));
        rec.Generate();
        rec.Notify();
        EXPECT_TRUE(rec.Succeeded()) << rec.Failure().toStdString();
        EXPECT_TRUE(rec.ErrorList().isEmpty()) << rec.ErrorList().join(u'\n').toStdString();
        EXPECT_TRUE(rec.NcCode().join(u'\n').contains(QStringLiteral("Obj %1 ").arg(placed->Id())));
    }

    // Another program changed the file meanwhile: this document's change is not written
    // over it, and the user reads why and where.
    WriteFile(GlobalsFile(), "GX=360\r\nGZ=5\r\n");
    doc->VarGlobal().Add(QStringLiteral("GY"), QStringLiteral("1"), QString());
    QCoreApplication::processEvents();
    ASSERT_EQ(FDialogs.Messages.size(), 1) << FDialogs.Messages.join(u'|').toStdString();
    EXPECT_TRUE(FDialogs.Messages[0].contains(QDir::toNativeSeparators(GlobalsFile()))) << FDialogs.Messages[0].toStdString();
    EXPECT_FALSE(ReadFile(GlobalsFile()).contains("GY"));
}

TEST_F(EditorModuleTest, TheSelectionIsExportedOrExtractedAndThePrintTakesTheShownProgram)
{
    TItemLine *line = AddLine();
    AddLine();
    IEditableZelvDoc *doc = FModule->AktDoc();
    QAction *exportAction = FModule->Action(QStringLiteral("ActExportSelected"));
    QAction *extractAction = FModule->Action(QStringLiteral("ActExtractSelection"));
    ASSERT_NE(exportAction, nullptr);
    ASSERT_NE(extractAction, nullptr);
    FModule->UpdateActions();
    EXPECT_FALSE(exportAction->isEnabled()); // nothing selected
    doc->SelectItem(line);
    FModule->UpdateActions();
    EXPECT_TRUE(exportAction->isEnabled());
    EXPECT_TRUE(extractAction->isEnabled());

    // The save dialog names the file; the document keeps its items on export.
    FDialogs.Answer = Path("A/Data/Group/part.ldf");
    exportAction->trigger();
    EXPECT_TRUE(QFileInfo::exists(FDialogs.Answer));
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPlatte()->Count(), 2);
    // Extracting puts a group of the file in the selection's place.
    FDialogs.Answer = Path("A/Data/Group/moved.ldf");
    extractAction->trigger();
    EXPECT_TRUE(QFileInfo::exists(FDialogs.Answer));
    ASSERT_EQ(FModule->AktZelvDoc()->ItemPlatte()->Count(), 2);
    EXPECT_NE(dynamic_cast<TItemGruppe *>(FModule->AktZelvDoc()->ItemPlatte()->Items(1)), nullptr);
    // A file that cannot be written: the message, nothing lost.
    doc->SelectItem(FModule->AktZelvDoc()->ItemPlatte()->Items(0));
    FDialogs.Answer = Path("A/missing/folder/x.ldf");
    FModule->ExportSelected(QString(), true);
    // The reason on a second line.
    EXPECT_TRUE(FDialogs.Messages.value(0).startsWith(
        QStringLiteral("Datei %1 konnte nicht gespeichert werden\n").arg(FDialogs.Answer)))
        << FDialogs.Messages.value(0).toStdString();
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPlatte()->Count(), 2);

    // Printing: the program lines only while the NC code pane is active.
    EditorModuleViewer viewer;
    viewer.Text = QStringLiteral("N10 G0\nN20 M30");
    FModule->SetNcCodeViewer(&viewer);
    struct Printed {
        QString Title;
        bool WithLines = false;
        QStringList Lines;
    } printed;
    FModule->OnPrint = [&printed](const QString &Title, TItemPlatte &, const QStringList *Lines) {
        printed = { Title, Lines != nullptr, Lines ? *Lines : QStringList() };
    };
    FModule->Action(QStringLiteral("ActPrint"))->trigger();
    EXPECT_FALSE(printed.WithLines);
    struct ActiveViewer : EditorModuleViewer {
        bool NcCodeActive() const override { return true; }
    } active;
    active.Text = viewer.Text;
    FModule->SetNcCodeViewer(&active);
    FModule->Print();
    EXPECT_TRUE(printed.WithLines);
    EXPECT_EQ(printed.Lines, QStringList({ "N10 G0", "N20 M30" }));
    FModule->SetNcCodeViewer(nullptr);
    FModule->OnPrint = nullptr;
}

namespace
{

class EditorModulePalette : public virtual IEditorPalette
{
public:
    void AddItemButton(TItemBase *Item) override
    {
        Calls << "item";
        Items.push_back(Item);
    }
    void AddFileButton(const QString &FileName) override { Calls << "file " + FileName; }
    QStringList Calls;
    std::vector<TItemBase *> Items;
};

} // namespace

// "Vorgabe" of a new item from a palette button stores the edited values in the button;
// the button is the edit source only while its edit lasts.
TEST_F(EditorModuleTest, DefaultsOfAPaletteItemGoIntoItsButton)
{
    EditorModuleViewer pane;
    FModule->SetItemEditor(&pane);
    TEditorPaletteHandler handler(*FModule);
    TCreateItemAction button;
    TItemLine line;
    line.SetInfo(QStringLiteral("alt"));
    button.SetData(line.SaveToLines());
    button.ExecuteTarget(&handler);
    ASSERT_EQ(FModule->EditMode(), 1);
    EXPECT_EQ(FModule->EditItemSource(), &button);
    QAction *save = FModule->Action(QStringLiteral("ActItemSave"));
    EXPECT_EQ(save->text(), "&Vorgabe");
    FModule->AktDoc()->AktItem()->SetInfo(QStringLiteral("neu"));
    // Operators may not change defaults.
    Access().SetAccessLevel(4);
    FModule->UpdateActions();
    EXPECT_FALSE(save->isEnabled());
    FModule->SaveItemDefaults();
    EXPECT_FALSE(button.DataModified());
    Access().SetAccessLevel(2);
    FModule->UpdateActions();
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_TRUE(button.DataModified());
    EXPECT_EQ(button.CreateItem()->Info(), "neu");
    // Ending the edit lets go of the source.
    FModule->Action(QStringLiteral("ActItemAbort"))->trigger();
    EXPECT_EQ(FModule->EditMode(), 0);
    EXPECT_EQ(FModule->EditItemSource(), nullptr);
    EXPECT_FALSE(button.isChecked());
    FModule->SetItemEditor(nullptr);
}

// "auf Palette ablegen": one item as a create button, several through a file the user
// names as an insert button; only with a palette, a writable document and edit rights.
TEST_F(EditorModuleTest, TheSelectionGoesOntoThePalette)
{
    TItemLine *first = AddLine();
    TItemLine *second = AddLine();
    IEditableZelvDoc *doc = FModule->AktDoc();
    QAction *toPalette = FModule->Action(QStringLiteral("ActSelectionToPalette"));
    ASSERT_NE(toPalette, nullptr);
    EXPECT_EQ(toPalette->text(), "auf Palette ablegen");
    EXPECT_TRUE(FModule->GraphicPopupMenu().actions().contains(toPalette));
    doc->SelectItem(first);
    FModule->UpdateActions();
    EXPECT_FALSE(toPalette->isEnabled()); // no palette
    EditorModulePalette palette;
    FModule->SetEditorPalette(&palette);
    Access().SetAccessLevel(4);
    FModule->UpdateActions();
    EXPECT_FALSE(toPalette->isEnabled());
    Access().SetAccessLevel(2);
    FModule->UpdateActions();
    ASSERT_TRUE(toPalette->isEnabled());
    toPalette->trigger();
    EXPECT_EQ(palette.Calls, QStringList({ "item" }));
    EXPECT_EQ(palette.Items, std::vector<TItemBase *>({ first }));
    EXPECT_EQ(FDialogs.Dialogs, 0);

    doc->SelectItem(second);
    FDialogs.Answer = Path("A/Data/Group/both.ldf");
    toPalette->trigger();
    EXPECT_EQ(FDialogs.Dialogs, 1);
    EXPECT_TRUE(QFileInfo::exists(FDialogs.Answer));
    EXPECT_EQ(palette.Calls.value(1), "file " + FDialogs.Answer);
    // Cancelled: no button.
    FDialogs.Answer.clear();
    toPalette->trigger();
    EXPECT_EQ(palette.Calls.size(), 2);
    FModule->SetEditorPalette(nullptr);
}

// Into a working plane and back: the active item list follows, the graphic is told the
// view.
TEST_F(EditorModuleTest, AWorkingPlaneIsEnteredAndLeft)
{
    struct Graphic : public virtual IEditorGraphic, public virtual IEditorNotifyViewSelect {
        void InvalidateDrawing() override { }
        void ShowViewMatrix(const TMatrix4e &) override { Views << "plane"; }
        void ShowStandardView() override { Views << "standard"; }
        QStringList Views;
    } graphic;
    FModule->SetEditorGraphic(&graphic);
    IEditableZelvDoc *doc = FModule->AktDoc();
    auto *plane = static_cast<TItemCustomPlane *>(doc->AddItem(std::make_unique<TItem3dPlane>(), nullptr));
    QAction *select = FModule->Action(QStringLiteral("ActSelectFrame"));
    QAction *unselect = FModule->Action(QStringLiteral("ActUnselectFrame"));
    FModule->UpdateActions();
    EXPECT_FALSE(select->isEnabled());
    EXPECT_FALSE(unselect->isEnabled());
    doc->SelectItem(plane);
    FModule->UpdateActions();
    ASSERT_TRUE(select->isEnabled());
    select->trigger();
    EXPECT_EQ(doc->ActiveItemList(), plane);
    EXPECT_EQ(doc->AktItem(), nullptr);
    FModule->UpdateActions();
    EXPECT_TRUE(unselect->isEnabled());
    unselect->trigger();
    EXPECT_EQ(doc->ActiveItemList(), nullptr);
    EXPECT_EQ(graphic.Views, QStringList({ "plane", "standard" }));
    FModule->SetEditorGraphic(nullptr);
}

// Each confirmed edit is an undo step of its own: a workpiece variable changed in the
// variables window after an item was added and edited goes back alone, then the item's
// edit, then the item itself, then the variable's row.
TEST_F(EditorModuleTest, AVariableChangeIsAnUndoStepApartFromTheItemEdits)
{
    EditorModuleViewer pane;
    FModule->SetItemEditor(&pane);
    TEditorVariablesForm variables;
    variables.SetZelvDoc(FModule->OpenDocs().CurrentDoc());
    TVariableEditModel &grid = variables.FrEditVarLocal()->Model();
    TZelvDoc *doc = FModule->AktZelvDoc();
    auto valueOfL = [doc]() -> QString {
        TVariableList *local = doc->VarLocal();
        for (int i = 0; local && i < local->Count(); ++i)
            if (local->Variable(i)->Name() == QLatin1String("L"))
                return local->Variable(i)->Expression();
        return QStringLiteral("<none>");
    };
    auto lines = [doc] {
        std::vector<TItemLine *> r;
        for (int i = 0; i < doc->ItemPlatte()->Count(); ++i)
            if (auto *l = dynamic_cast<TItemLine *>(doc->ItemPlatte()->Items(i)))
                r.push_back(l);
        return r;
    };
    auto type = [&grid](int Row, int Col, const char *Text) {
        grid.SetEditText(Col, Row, QString::fromLatin1(Text));
        grid.CommitEdit();
    };
    const int row = grid.RowCount() - 1; // the empty row after the last variable
    type(row, TVariableEditModel::colName, "L");
    type(row, TVariableEditModel::colExpression, "800");
    ASSERT_EQ(valueOfL(), QStringLiteral("800"));

    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    FModule->EditNewItem(std::move(line));
    FModule->PostEditItem();
    ASSERT_EQ(lines().size(), 1u);
    doc->SetAktItem(lines()[0]);
    FModule->EditAktItem();
    lines()[0]->P1().SetRef({ 200, 50, 0 });
    FModule->PostEditItem();

    type(row, TVariableEditModel::colExpression, "1000");
    ASSERT_EQ(valueOfL(), QStringLiteral("1000"));
    // Typing the same text again changes nothing and makes no step.
    type(row, TVariableEditModel::colExpression, "1000");

    doc->Undo();
    EXPECT_EQ(valueOfL(), QStringLiteral("800"));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->P1().Ref().x, 200);
    EXPECT_EQ(lines()[0]->P1().Ref().y, 50);
    doc->Undo();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->P1().Ref().x, 100);
    EXPECT_EQ(valueOfL(), QStringLiteral("800"));
    doc->Undo();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(valueOfL(), QStringLiteral("800"));
    doc->Redo();
    doc->Redo();
    doc->Redo();
    EXPECT_EQ(valueOfL(), QStringLiteral("1000"));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->P1().Ref().x, 200);
    FModule->SetItemEditor(nullptr);
}

// The variables window opens wide enough for its four columns, and its row commands are
// buttons as well as keys.
TEST_F(EditorModuleTest, TheVariablesWindowShowsItsColumnsAndRowButtons)
{
    TEditorVariablesForm variables;
    variables.SetZelvDoc(FModule->OpenDocs().CurrentDoc());
    EXPECT_GE(variables.width(), 600);
    const QList<QToolBar *> bars = variables.findChildren<QToolBar *>(QStringLiteral("tlbVariableRows"));
    ASSERT_EQ(bars.size(), 2); // workpiece and global variables
    TFrEditVariable *local = variables.FrEditVarLocal();
    QToolBar *bar = nullptr;
    for (QToolBar *b : bars)
        if (b->actions().contains(local->ActAddRow()))
            bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(local->ActAddRow()->toolTip().contains(QStringLiteral("Strg+Unten")));
    const int before = FModule->AktZelvDoc()->VarLocal() ? FModule->AktZelvDoc()->VarLocal()->Count() : 0;
    local->ActAddRow()->trigger();
    ASSERT_NE(FModule->AktZelvDoc()->VarLocal(), nullptr);
    EXPECT_EQ(FModule->AktZelvDoc()->VarLocal()->Count(), before + 1);
}

// A group keeps the box it spans (here the whole 938 x 300 board) through a turn, so a
// quarter turn takes its items round that box's corner: turned right, (x, y) goes to
// (y, 300 - x). The dowel of the front face (side 2) at X 469 lands in the left
// face (side 1) at Y -169, beside the board; the dowel of the left face at Y 50 lands in
// the back face (side 4) at X 50, on it. The turn stays, the user is told which drilling
// left the board, and undo brings it back. A mirror keeps everything on the board and
// says nothing.
TEST_F(EditorModuleTest, ATurnThatCarriesDrillingsOffTheBoardNamesThem)
{
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(938, 300, 19);
    IEditableZelvDoc *doc = FModule->AktDoc();
    auto part = std::make_unique<TItemGruppe>();
    part->SetInfo(QStringLiteral("Blende"));
    auto *group = static_cast<TItemGruppe *>(doc->AddItem(std::move(part), nullptr));
    const auto add = [&](const char *Info, int Side, const TVektor &At) {
        auto d = std::make_unique<TItemBohrung>();
        d->SetInfo(QString::fromUtf8(Info));
        d->SetSide(Side);
        d->Pos().SetRef(At);
        d->Diameter().SetValue(8);
        d->Depth().SetValue(20);
        return static_cast<TItemBohrung *>(doc->AddItem(std::move(d), group));
    };
    TItemBohrung *front = add("Dübel vorn", 2, { 469, 0, 9.5 });
    TItemBohrung *left = add("Dübel links", 1, { 0, 50, 9.5 });
    doc->SelectList().ClearSelection();
    doc->SelectItem(group);
    FDialogs.Messages.clear();

    QAction *right = FModule->Action(QStringLiteral("ActRotateCenterRight"));
    ASSERT_NE(right, nullptr);
    right->trigger();
    ASSERT_EQ(FDialogs.Messages.size(), 1) << FDialogs.Messages.join(u'|').toStdString();
    EXPECT_EQ(FDialogs.Messages[0],
        QStringLiteral("Nach dem Drehen liegen diese Bohrungen außerhalb der Platte (938 x 300) und werden nicht "
                       "gebohrt (\"Rückgängig\" holt sie zurück):\nDübel vorn: Seite 1 bei X 0, Y -169"))
        << FDialogs.Messages[0].toStdString();
    EXPECT_EQ(front->Side(), 1);
    EXPECT_EQ(left->Side(), 4);
    const TVektor turned = front->GetRefPoint(front->Pos());
    EXPECT_NEAR(double(turned.x), 0, 1e-9);
    EXPECT_NEAR(double(turned.y), -169, 1e-9);

    FDialogs.Messages.clear();
    FModule->Action(QStringLiteral("ActUndo"))->trigger();
    ASSERT_EQ(FModule->AktZelvDoc()->ItemPlatte()->Count(), 1);
    auto *back = dynamic_cast<TItemGruppe *>(FModule->AktZelvDoc()->ItemPlatte()->Items(0));
    ASSERT_NE(back, nullptr);
    auto *again = dynamic_cast<TItemBohrung *>(back->Items(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Side(), 2);
    const TVektor restored = again->GetRefPoint(again->Pos());
    EXPECT_NEAR(double(restored.x), 469, 1e-9);
    EXPECT_NEAR(double(restored.y), 0, 1e-9);

    doc->SelectList().ClearSelection();
    doc->SelectItem(back);
    FModule->Action(QStringLiteral("ActObjMirrorX"))->trigger();
    EXPECT_TRUE(FDialogs.Messages.isEmpty()) << FDialogs.Messages.join(u'|').toStdString();
}

// "Zufügen" of an item edited inside a working plane while copies go into the edited
// item's group: the plane is no group, so the document refuses. The editor tells it with
// the command's name, adds nothing, and goes on (the refusal once ended the program).
TEST_F(EditorModuleTest, ACommandThatFailsIsToldAndTheEditorGoesOn)
{
    EditorModuleViewer pane;
    FModule->SetItemEditor(&pane);
    GlbCfgSystem()->SetCloneToGroup(true);
    IEditableZelvDoc *doc = FModule->AktDoc();
    auto *plane = static_cast<TItemCustomPlane *>(doc->AddItem(std::make_unique<TItem3dPlane>(), nullptr));
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    TItemBase *edited = doc->AddItem(std::move(line), plane);
    ASSERT_EQ(plane->Count(), 1);
    doc->SetAktItem(edited);
    FModule->EditAktItem();
    QAction *add = FModule->Action(QStringLiteral("ActItemAdd"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isVisible());
    FDialogs.Messages.clear();
    add->trigger();
    ASSERT_EQ(FDialogs.Messages.size(), 1);
    EXPECT_EQ(FDialogs.Messages[0], QStringLiteral("Zufügen: Invalid class typecast"));
    EXPECT_EQ(plane->Count(), 1);
    // The copy goes where it may once the setting is off.
    GlbCfgSystem()->SetCloneToGroup(false);
    if (!doc->EdItem()) {
        doc->SetAktItem(edited);
        FModule->EditAktItem();
    }
    add->trigger();
    EXPECT_EQ(FDialogs.Messages.size(), 1);
    FModule->SetItemEditor(nullptr);
}
