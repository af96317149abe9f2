// The editor's palette frame and the edit dialogs of its buttons, on a private
// configuration.

#include "Common/Gui/RBasePalette.h"
#include "Common/Gui/RPaletteActionEdit.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Editor/FEditPaletteActions.h"
#include "Editor/FItemEditor.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvPaletteLegacyFile.h"
#include "Editor/REditorPalette.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "OvOpenedFileDialog.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

const QString PaletteTestFixtures = QStringLiteral(OV_TESTDATA_DIR "/ovpal/");

class TPaletteTestEditor : public QObject, public virtual IEditorPaletteEventHandler
{
public:
    void AddItem(std::unique_ptr<TItemBase>) override { Calls << "AddItem"; }
    TItemBase *EditNewItem(IEditItemSource *Source, std::unique_ptr<TItemBase> Item) override
    {
        Calls << "EditNewItem";
        Edited = std::move(Item);
        Source_ = Source;
        return Edited.get();
    }
    void CancelEditItem() override
    {
        Calls << "CancelEditItem";
        if (Source_)
            Source_->Clear();
        Edited.reset();
    }
    void ReleaseEditSource() override { Source_ = nullptr; }
    void CallMacro(const QString &File, const QString &Name) override
    {
        Calls << "CallMacro " + File + " " + Name;
    }
    void InsertFile(const QString &File, bool, const QString &) override { Calls << "InsertFile " + File; }

    QStringList Calls;
    std::unique_ptr<TItemBase> Edited;
    IEditItemSource *Source_ = nullptr;
};

class EditorPaletteTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        ASSERT_TRUE(QDir().mkpath(GlbCfgPathes()->FullConfDir()));
        ASSERT_TRUE(QDir().mkpath(GlbCfgPathes()->FullMacroDir()));
        FPalette = std::make_unique<TFrEditorPalette>();
        FPalette->ShowError = [this](const QString &Text) { FErrors << Text; };
    }
    void TearDown() override
    {
        FPalette.reset();
        ZelvDocEnvTest::TearDown();
    }
    QList<TPaletteButton *> Buttons(int Page) const
    {
        return FPalette->GetToolBarOnPage(FPalette->Page(Page))->Buttons();
    }
    QString Conf(const QString &Name) const { return GlbCfgPathes()->FullConfDir() + "/" + Name; }

    std::unique_ptr<TFrEditorPalette> FPalette;
    QStringList FErrors;
};

TEST_F(EditorPaletteTest, PaletteFileNamesGetExtensionAndFolder)
{
    struct TCase {
        QString Name;
        QString Expected;
    };
    const TCase cases[] = {
        { "Meine", Conf("Meine.plt") },
        { "Alt.pal", Conf("Alt.pal") },
        { "/anderswo/Werk", "/anderswo/Werk.plt" },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TFrEditorPalette::PaletteFileName(c.Name), c.Expected) << c.Name.toStdString();
}

// The palette's file dialogs offer its own files (both forms) or every file.
TEST_F(EditorPaletteTest, FileDialogsOfferPaletteFiles)
{
    EXPECT_EQ(FPalette->ActPaletteSave->text(), "Palette speichern als...");
    QStringList filters;
    FPalette->AskFileName = [&](const TFrCustomPalette::TFileDialog &dialog, QString &, bool) {
        filters << dialog.Filter;
        return false;
    };
    FPalette->ActPaletteSave->trigger();
    FPalette->ActPaletteInsert->trigger();
    FPalette->ActPageSave->trigger();
    EXPECT_EQ(filters, QStringList(3, "Orvano Palette (*.plt *.pal);;Alle Dateien (*.*)"));
}

TEST_F(EditorPaletteTest, OldFormLoadsAndSavesUnderItsOwnName)
{
    // A fresh configuration has no palette: one empty page.
    EXPECT_EQ(FPalette->PageCount(), 1);
    ASSERT_TRUE(QFile::copy(PaletteTestFixtures + "Beispiel.pal", Conf("Alt.pal")));
    FPalette->LoadPalette(QStringLiteral("Alt.pal"));
    ASSERT_TRUE(FErrors.isEmpty()) << FErrors.join(u'\n').toStdString();
    ASSERT_EQ(FPalette->PageCount(), 2);
    EXPECT_EQ(FPalette->PageControl()->tabText(0), "Bohren");
    EXPECT_EQ(Buttons(0).size(), 4);
    EXPECT_EQ(Buttons(1).size(), 1);
    EXPECT_EQ(GlbCfgPathes()->UserPalette(), "Alt.pal");
    // A change saves the palette by itself, in the form of its file.
    FPalette->AddFileButton(QStringLiteral("Tuer.ldf"));
    TCustomPaletteStorage reread;
    ReadLegacyPalette(reread, Conf("Alt.pal"), {});
    EXPECT_EQ(reread.PageCount(), 2);
    EXPECT_EQ(reread.GetPageItemCount(0), 5);
}

TEST_F(EditorPaletteTest, LoadingAndSavingElsewhereNeverAsk)
{
    // Naming another palette file tells the settings, whose notice must not load the
    // palette again halfway (that asked the user to save).
    FPalette->AskSaveChanges = [](const QString &) {
        ADD_FAILURE() << "asked to save";
        return int(QMessageBox::Cancel);
    };
    FPalette->AskFileName = [](const TFrCustomPalette::TFileDialog &, QString &, bool) {
        ADD_FAILURE() << "asked for a file";
        return false;
    };
    // A palette outside the configuration folder (a copy: the palette saves itself).
    const QString elsewhere = Path(QStringLiteral("A/Data/Beispiel.pal"));
    ASSERT_TRUE(QFile::copy(PaletteTestFixtures + "Beispiel.pal", elsewhere));
    FPalette->LoadPalette(elsewhere);
    EXPECT_EQ(GlbCfgPathes()->UserPalette(), "Beispiel.pal");
    ASSERT_EQ(FPalette->PageCount(), 2);
    FPalette->AddFileButton(QStringLiteral("Tuer.ldf"));
    FPalette->SavePalette(Conf("Neu"));
    EXPECT_EQ(TFrEditorPalette::PaletteFileName(GlbCfgPathes()->UserPalette()), Conf("Neu.plt"));
    EXPECT_TRUE(QFileInfo::exists(Conf("Neu.plt")));
    EXPECT_EQ(FPalette->PageCount(), 2);
    EXPECT_EQ(Buttons(0).size(), 5);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(u'\n').toStdString();
}

TEST_F(EditorPaletteTest, DroppedFilesBecomeInsertButtonsInOneUpdate)
{
    QList<QUrl> urls;
    for (const char *name : { "Tuer.ldf", "Regal.ldf", "Sockel.ldf" }) {
        QFile file(Path(QStringLiteral("A/Data/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        urls << QUrl::fromLocalFile(file.fileName());
    }
    QMimeData data;
    data.setUrls(urls);
    ASSERT_TRUE(FPalette->DropFiles(&data));
    QMimeData text;
    text.setText(QStringLiteral("kein Dateiname"));
    EXPECT_FALSE(FPalette->DropFiles(&text));
    const QList<TPaletteButton *> buttons = Buttons(0);
    ASSERT_EQ(buttons.size(), 3);
    QStringList pictures, captions;
    for (TPaletteButton *button : buttons) {
        auto *action = qobject_cast<TInsertFileAction *>(button->defaultAction());
        ASSERT_NE(action, nullptr);
        pictures << action->ImageFile();
        captions << action->text();
    }
    EXPECT_EQ(pictures, QStringList({ "Tuer.bmp", "Regal.bmp", "Sockel.bmp" }));
    EXPECT_EQ(captions, QStringList({ "Tuer", "Regal", "Sockel" }));
    // Saved once, at the end of the update, as the user palette.
    EXPECT_TRUE(QFileInfo::exists(GlbCfgPathes()->FullUserPalette()));
}

TEST_F(EditorPaletteTest, CreateButtonStartsEditingThenCancels)
{
    TPaletteTestEditor editor;
    FPalette->SetActionTarget(&editor);
    TItemBohrung drill;
    drill.SetInfo(QStringLiteral("B8"));
    FPalette->AddItemButton(&drill);
    ASSERT_EQ(Buttons(0).size(), 1);
    TPaletteButton *button = Buttons(0).first();
    button->click();
    EXPECT_EQ(editor.Calls, QStringList({ "EditNewItem" }));
    EXPECT_TRUE(button->defaultAction()->isChecked());
    EXPECT_EQ(editor.Edited->Info(), "B8");
    button->click();
    EXPECT_EQ(editor.Calls, QStringList({ "EditNewItem", "CancelEditItem" }));
    EXPECT_FALSE(button->defaultAction()->isChecked());
}

// The button dialogs are registered while an editor palette lives and taken out with the
// last one, so that the registry is empty at program end; one left there is named.
TEST_F(EditorPaletteTest, TheButtonDialogsLeaveTheRegistryWithTheLastPalette)
{
    const int with = EditActionFormCount();
    {
        TFrEditorPalette second;
        EXPECT_EQ(EditActionFormCount(), with);
    }
    EXPECT_EQ(EditActionFormCount(), with);
    FPalette.reset();
    EXPECT_EQ(EditActionFormCount(), with - 3);
    if (EditActionFormCount() == 0) {
        EXPECT_NO_THROW(CheckEditActionFormsUnregistered());
        FPalette = std::make_unique<TFrEditorPalette>();
        try {
            CheckEditActionFormsUnregistered();
            ADD_FAILURE() << "no error";
        } catch (const EAssertionFailed &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("TCreateItemAction"))) << e.Message().toStdString();
        }
    }
}

TEST_F(EditorPaletteTest, MacroDialogListsCallableProcedures)
{
    QFile file(GlbCfgPathes()->FullMacroDir() + "/Lib.pas");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("procedure A;\nbegin\nend;\n"
               "procedure B();\nbegin\nend;\n"
               "procedure C(X: Integer);\nbegin\nend;\n"
               "function D: Integer;\nbegin\n  Result := 1;\nend;\n");
    file.close();
    TCallMacroAction action;
    action.SetFileName(QStringLiteral("Lib.pas"));
    action.SetMakroName(QStringLiteral("B"));
    TFormEditActionMacro dialog;
    QStringList errors;
    dialog.ShowError = [&](const QString &Text) { errors << Text; };
    dialog.SetEditAction(&action);
    dialog.show();
    QStringList names;
    for (int i = 0; i < dialog.CbxMakroName()->count(); ++i)
        names << dialog.CbxMakroName()->itemText(i);
    EXPECT_EQ(names, QStringList({ "A", "B" }));
    EXPECT_EQ(dialog.CbxMakroName()->currentText(), "B");
    // A file that cannot be read keeps the list and says why.
    dialog.EditFileName()->setText(QStringLiteral("Fehlt.pas"));
    dialog.RebuildMacroList();
    EXPECT_EQ(dialog.CbxMakroName()->count(), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("Fehlt.pas"));
    // The browse button shows the choice relative to the macro folder.
    dialog.AskScriptFile = [](const QString &, QString &Name) {
        Name = GlbCfgPathes()->FullMacroDir() + "/Lib.pas";
        return true;
    };
    dialog.BtnBrowse()->click();
    EXPECT_EQ(dialog.EditFileName()->text(), "Lib.pas");
    dialog.hide();
    dialog.SetEditAction(nullptr);
}

TEST_F(EditorPaletteTest, CreateDialogKeepsSharedValuesWhenTheTypeChanges)
{
    TCreateItemAction action;
    action.setText(QStringLiteral("Bohren"));
    TItemBohrung drill;
    drill.SetInfo(QStringLiteral("Vorlage"));
    action.SetData(drill.SaveToLines());
    TFormEditActionCreate dialog;
    dialog.SetEditAction(&action);
    dialog.show();
    ASSERT_NE(dialog.Element(), nullptr);
    EXPECT_EQ(dialog.CbxElement()->currentData().toInt(), drill.GetCaptionId());
    EXPECT_TRUE(dialog.BtnDefaults()->isEnabled());
    // Another type: a new element, the shared "Info" carried over.
    const int other = dialog.CbxElement()->itemData(dialog.CbxElement()->count() - 1).toInt();
    ASSERT_NE(other, drill.GetCaptionId());
    dialog.ChooseElementType(other);
    ASSERT_NE(dialog.Element(), nullptr);
    EXPECT_EQ(dialog.Element()->GetCaptionId(), other);
    EXPECT_EQ(dialog.Element()->Info(), "Vorlage");
    // The frame edits the action at once; OK would write the element's form.
    dialog.Frame()->EditCaption()->setText(QStringLiteral("Neu"));
    EXPECT_EQ(action.text(), "Neu");
    dialog.hide();
    dialog.SetEditAction(nullptr);
    EXPECT_EQ(dialog.Element(), nullptr);
}

} // namespace

namespace
{

// "Vorgabewerte": the element in the item dialog; values stay only when it ends with OK.
TEST_F(EditorPaletteTest, CreateDialogEditsDefaultsInTheItemDialog)
{
    TCreateItemAction action;
    TItemBohrung drill;
    drill.SetInfo(QStringLiteral("Vorlage"));
    action.SetData(drill.SaveToLines());
    TFormEditActionCreate dialog;
    dialog.SetEditAction(&action);
    dialog.show();
    ASSERT_NE(dialog.Element(), nullptr);
    for (const bool ok : { false, true }) {
        QString shown;
        QTimer::singleShot(0, &dialog, [&] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr);
            shown = modal->objectName();
            // The item dialog shows the element's frame; a change made in it ...
            auto *items = dynamic_cast<TFormItemEditor *>(modal);
            ASSERT_NE(items, nullptr);
            EXPECT_NE(items->Frame(), nullptr);
            dialog.Element()->SetInfo(QStringLiteral("geändert"));
            ok ? modal->accept() : modal->reject();
        });
        dialog.BtnDefaults()->click();
        EXPECT_EQ(shown, "FormItemEditor");
        // ... is undone by Abbruch and kept by OK.
        EXPECT_EQ(dialog.Element()->Info(), ok ? "geändert" : "Vorlage") << ok;
    }
    dialog.hide();
    dialog.SetEditAction(nullptr);
}

TEST_F(EditorPaletteTest, ItemDialogGoesRightOfTheActionDialogUnlessOffScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect Owner;
        QSize Dialog;
        QPoint Expected;
    } cases[] = {
        { QRect(100, 50, 300, 200), QSize(400, 300), QPoint(400, 50) },
        // Exactly to the screen's edge still fits.
        { QRect(100, 50, 300, 200), QSize(880, 300), QPoint(400, 50) },
        // One pixel more goes to the left, by the item dialog's own width.
        { QRect(500, 70, 300, 200), QSize(481, 300), QPoint(19, 70) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFormEditActionCreate::ItemDialogPos(c.Owner, c.Dialog, screen), c.Expected)
            << c.Owner.x() << " " << c.Dialog.width();
}

// The browse button of "Datei einfügen" uses the document insert dialog; the choice shows
// relative to the groups folder.
TEST_F(EditorPaletteTest, InsertDialogBrowsesThroughTheDocumentInsertDialog)
{
    TdmZelvDocFileDialogs files;
    QString title;
    files.OnExecute = [&](QFileDialog &Dialog) {
        title = Dialog.windowTitle();
        return QStringList { GlbCfgPathes()->FullGroupDir() + "/Fronten/Tür.ldf" };
    };
    dmZelvDocFileDialogs = &files;
    TFormEditActionInsert dialog;
    dialog.BtnBrowse()->click();
    dmZelvDocFileDialogs = nullptr;
    EXPECT_EQ(title, "Datei einfügen");
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.EditFileName()->text()), "Fronten/Tür.ldf");
    // Cancelled: the name stays.
    files.OnExecute = [](QFileDialog &) { return QStringList(); };
    dmZelvDocFileDialogs = &files;
    dialog.BtnBrowse()->click();
    dmZelvDocFileDialogs = nullptr;
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.EditFileName()->text()), "Fronten/Tür.ldf");

    // Without the document dialogs the plain dialog for an existing file opens, at the
    // size of the program's other file dialogs (Qt's own opened at about 620 x 410).
    ASSERT_EQ(dmZelvDocFileDialogs, nullptr);
    dialog.show();
    const TOpenedFileDialog plain = OpenedFileDialog([&dialog] { dialog.BtnBrowse()->click(); });
    ASSERT_TRUE(plain.Opened);
    EXPECT_GE(plain.Size.width(), LeastFileDialogSize().width());
    EXPECT_GE(plain.Size.height(), LeastFileDialogSize().height());
    EXPECT_EQ(plain.Mode, QFileDialog::ExistingFile);
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.EditFileName()->text()), "Fronten/Tür.ldf");
}

} // namespace

namespace
{

// A "Horizontale Lochreihe" made in the palette's new-button dialog and put on a 19 mm
// board drills into the board's edge: every hole's centre lies within its thickness.
TEST_F(EditorPaletteTest, AHorizontalRowFromThePaletteDrillsWithinTheBoard)
{
    std::unique_ptr<TItemBase> made = ItemRegistry().Id2Item(7, nullptr, QString());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetCaptionId(), 7);
    TItemPlatte board;
    board.SetSize(720, 560, 19);
    auto *row = dynamic_cast<TItemLochreihe *>(board.AddElement(ItemRegistry().CreateFromStrings(made->SaveToLines())));
    ASSERT_NE(row, nullptr);
    board.EvaluateAll(false);
    std::vector<TVektor> holes;
    row->ResolveLochreihe([&](TItemLochreihe *, const TVektor &P) { holes.push_back(P); });
    ASSERT_FALSE(holes.empty());
    for (const TVektor &p : holes) {
        SCOPED_TRACE(double(p.z));
        EXPECT_GT(double(p.z), 0);
        EXPECT_LT(double(p.z), 19);
    }
}

} // namespace

#ifdef OV_LANGUAGE_DIR
// The editor palette's pages named in the program's words are shown in the language in
// force, also when the program starts in it (they stayed German then), and follow a
// switch; the palette file keeps its own words, and a page the user named stays as named.
TEST_F(EditorPaletteTest, ThePagesOfTheProgramsWordsAreShownInTheLanguageInForce)
{
    const QString file = Conf(QStringLiteral("Sample.plt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Orvano.plt"), file));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    QCoreApplication::installTranslator(&english);
    FPalette = std::make_unique<TFrEditorPalette>();
    FPalette->LoadPalette(file);
    QTabWidget *tabs = FPalette->PageControl();
    const auto shown = [tabs] {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    };
    EXPECT_EQ(shown(), QStringList({ "Drilling", "Routing" }));
    FPalette->resize(480, 160);
    FPalette->show();
    QCoreApplication::processEvents();
    // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        (*FPalette).grab().save(
            QString::fromLocal8Bit(dir) + QStringLiteral("/palette-english.png"));

    FPalette->WriteToStorage();
    EXPECT_EQ(FPalette->Storage()->GetPageCaption(0), "Bohren");
    EXPECT_EQ(FPalette->Storage()->GetPageCaption(1), "Fräsen");
    tabs->setTabText(1, QStringLiteral("Nuten")); // as "Seite umbenennen" leaves it
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList({ "Bohren", "Nuten" }));
    FPalette->WriteToStorage();
    EXPECT_EQ(FPalette->Storage()->GetPageCaption(0), "Bohren");
    EXPECT_EQ(FPalette->Storage()->GetPageCaption(1), "Nuten");
}
#endif
