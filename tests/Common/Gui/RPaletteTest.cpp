#include "Common/EkComponentRegistry.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Common/Gui/EkImageListLoader.h"
#include "Common/Gui/EkPanelScroller.h"
#include "Common/Gui/RCustomPalette.h"
#include "Common/OvAccess.h"
#include "Common/OvActionTypes.h"
#include "Common/OvCustomPaletteStorage.h"
#include "OvOpenedFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Counts the saves the palette makes and the edit phase's stream reads and writes.
class TCountingPalette : public TFrCustomPalette
{
public:
    using TFrCustomPalette::TFrCustomPalette;
    void SaveData() override
    {
        ++Saves;
        TFrCustomPalette::SaveData();
    }
    void ReadPaletteStream(QIODevice &Stream) override
    {
        ++StreamReads;
        TFrCustomPalette::ReadPaletteStream(Stream);
    }
    void WritePaletteStream(QIODevice &Stream) override
    {
        ++StreamWrites;
        TFrCustomPalette::WritePaletteStream(Stream);
    }
    int Saves = 0;
    int StreamReads = 0;
    int StreamWrites = 0;
};

// Storage pages "Bohren" (A1, A2, A3) and "Fräsen" (B1); the palette over it.
class PaletteFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(qApp, nullptr);
        ASSERT_TRUE(FDir.isValid());
        TEkComponentRegistry::Instance().RegisterClass<TEditableAction>();
        Fill(FStorage, { { "Bohren", { "A1", "A2", "A3" } }, { "Fräsen", { "B1" } } });
        FStorage.SetFileName(FDir.filePath("pal"));
        FPalette = std::make_unique<TCountingPalette>();
        FPalette->ConfirmYesNo = [](const QString &) { return true; };
        FPalette->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        FPalette->SetStorage(&FStorage);
    }
    void TearDown() override { FPalette.reset(); }

    static void Fill(
        TCustomPaletteStorage &Storage, const std::vector<std::pair<QString, QStringList>> &Pages)
    {
        Storage.ClearStorage();
        Storage.SetPageCount(int(Pages.size()));
        for (int p = 0; p < int(Pages.size()); ++p) {
            Storage.SetPageCaption(p, Pages[size_t(p)].first);
            Storage.SetPageItemCount(p, int(Pages[size_t(p)].second.size()));
            for (int i = 0; i < Pages[size_t(p)].second.size(); ++i) {
                TEditableAction action;
                // An action whose caption equals its name shows no caption.
                action.setObjectName("act" + Pages[size_t(p)].second[i]);
                action.setText(Pages[size_t(p)].second[i]);
                Storage.StorePageItem(p, i, &action);
            }
        }
    }
    QStringList Captions(int Page) const
    {
        QStringList texts;
        for (TPaletteButton *button : FPalette->GetToolBarOnPage(FPalette->Page(Page))->Buttons())
            texts << button->text();
        return texts;
    }
    TPaletteButton *Button(int Page, int Index) const
    {
        return FPalette->GetToolBarOnPage(FPalette->Page(Page))->Buttons().at(Index);
    }
    QString Tab(int Page) const { return FPalette->PageControl()->tabText(Page); }

    QTemporaryDir FDir;
    QObject FOwner;
    TCustomPaletteStorage FStorage { &FOwner };
    std::unique_ptr<TCountingPalette> FPalette;
};

} // namespace

TEST_F(PaletteFrameTest, PagesAndButtonsComeFromTheStorage)
{
    ASSERT_EQ(FPalette->PageCount(), 2);
    EXPECT_EQ(Tab(0), "Bohren");
    EXPECT_EQ(Tab(1), "Fräsen");
    EXPECT_EQ(Captions(0), QStringList({ "A1", "A2", "A3" }));
    EXPECT_EQ(Captions(1), QStringList({ "B1" }));
    EXPECT_FALSE(FPalette->Modified());
    EXPECT_EQ(FPalette->DataFileName(), FDir.filePath("pal.xml"));
    EXPECT_EQ(FPalette->BtnActions().size(), 4);
    EXPECT_EQ(Button(0, 0)->defaultAction()->parent(), &FOwner);
}

// Pages without a caption of their own (a tool palette's file may have none) are
// counted in the user's language from 1; writing them back adds no caption to the file.
TEST_F(PaletteFrameTest, PagesWithoutCaptionsAreCountedInTheUsersLanguage)
{
    TCustomPaletteStorage untitled { &FOwner };
    untitled.SetPageCount(3);
    untitled.SetPageCaption(1, QStringLiteral("Sägen"));
    FPalette->SetStorage(&untitled);
    ASSERT_EQ(FPalette->PageCount(), 3);
    EXPECT_EQ(Tab(0), "Seite 1");
    EXPECT_EQ(Tab(1), "Sägen");
    EXPECT_EQ(Tab(2), "Seite 3");
    FPalette->WriteToStorage();
    EXPECT_EQ(untitled.GetPageCaption(0), "Page 0");
    EXPECT_EQ(untitled.GetPageCaption(1), "Sägen");
    EXPECT_EQ(untitled.GetPageCaption(2), "Page 2");
    FPalette->SetStorage(&FStorage);
}

TEST_F(PaletteFrameTest, DroppingAButtonLandsInFrontOfTheTarget)
{
    const struct {
        const char *Name;
        int Dragged;
        int Target; // -1: free space of the tool bar
        QStringList Order;
    } cases[] = {
        { "on its left neighbour", 1, 0, { "A2", "A1", "A3" } },
        { "on its right neighbour", 0, 1, { "A1", "A2", "A3" } },
        { "on free space", 0, -1, { "A2", "A3", "A1" } },
        { "last on the first", 2, 0, { "A3", "A1", "A2" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QObject owner;
        TCustomPaletteStorage storage(&owner);
        Fill(storage, { { "Bohren", { "A1", "A2", "A3" } } });
        TFrCustomPalette palette;
        palette.SetStorage(&storage);
        palette.SetDesignMode(true);
        TPaletteToolBar *bar = palette.GetToolBarOnPage(palette.Page(0));
        const auto order = [bar] {
            QStringList texts;
            for (TPaletteButton *button : bar->Buttons())
                texts << button->text();
            return texts;
        };
        TPaletteButton *dragged = bar->Buttons().at(c.Dragged);
        TPaletteButton *target = c.Target < 0 ? nullptr : bar->Buttons().at(c.Target);
        EXPECT_TRUE(palette.CanDropButton(dragged, target));
        palette.DropButton(dragged, bar, target);
        EXPECT_EQ(order(), QStringList({ "A1", "A2", "A3" }))
            << "the move waits for the queued call";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(order(), c.Order);
        EXPECT_TRUE(palette.Modified());
    }
}

TEST_F(PaletteFrameTest, DropRulesAndDropsOntoAnotherPage)
{
    TPaletteButton *a1 = Button(0, 0);
    EXPECT_FALSE(FPalette->CanDropButton(a1, Button(0, 1))); // outside design mode
    FPalette->SetDesignMode(true);
    EXPECT_FALSE(FPalette->CanDropButton(a1, a1));
    EXPECT_TRUE(a1->DragEnabled());
    FPalette->DropButton(a1, FPalette->GetToolBarOnPage(FPalette->Page(1)), Button(1, 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Captions(0), QStringList({ "A2", "A3" }));
    EXPECT_EQ(Captions(1), QStringList({ "A1", "B1" }));
    FPalette->SetDesignMode(false);
    EXPECT_FALSE(a1->DragEnabled());
}

TEST_F(PaletteFrameTest, DeletingTheOnlyPageLeavesOneEmptyUnnamedPage)
{
    FPalette->SetAktPage(FPalette->Page(1));
    FPalette->UpdateActions();
    FPalette->ActPageDelete->trigger();
    ASSERT_EQ(FPalette->PageCount(), 1);
    EXPECT_EQ(FPalette->BtnActions().size(), 3); // B1 went with its page
    FPalette->SetAktPage(FPalette->Page(0));
    FPalette->UpdateActions();
    FPalette->ActPageDelete->trigger();
    ASSERT_EQ(FPalette->PageCount(), 1);
    EXPECT_EQ(Tab(0), "<unbenannt>");
    EXPECT_TRUE(Captions(0).isEmpty());
    EXPECT_TRUE(FPalette->BtnActions().isEmpty());
    EXPECT_TRUE(FOwner.findChildren<QAction *>().isEmpty());
    EXPECT_TRUE(FPalette->Modified());
}

TEST_F(PaletteFrameTest, LoadingAMissingFileGivesOneEmptyPage)
{
    FPalette->LoadPalette(FDir.filePath("missing"));
    ASSERT_EQ(FPalette->PageCount(), 1);
    EXPECT_EQ(Tab(0), "<unbenannt>");
    EXPECT_FALSE(FPalette->Modified());
    EXPECT_EQ(FPalette->DataFileName(), FDir.filePath("missing.xml"));
}

TEST_F(PaletteFrameTest, SaveLoadInsertAndSavePage)
{
    FPalette->SavePalette(FDir.filePath("all.xml"));
    EXPECT_EQ(FPalette->DataFileName(), FDir.filePath("all.xml"));

    // Saving a page writes one page and leaves the modified flag alone.
    FPalette->PageControl()->setCurrentIndex(1);
    FPalette->SetModified(true);
    FPalette->SavePage(FDir.filePath("page"));
    EXPECT_TRUE(FPalette->Modified());
    TCustomPaletteStorage single;
    single.LoadStorage(FDir.filePath("page.xml"));
    EXPECT_EQ(single.PageCount(), 1);
    EXPECT_EQ(single.GetPageCaption(0), "Fräsen");

    // Inserting appends the file's pages; the storage's own document stays as it is.
    TCustomPaletteStorage extra;
    Fill(extra, { { "Extra", { "X1", "X2" } } });
    extra.SaveStorage(FDir.filePath("extra.xml"));
    FPalette->InsertPalette(FDir.filePath("extra.xml"));
    ASSERT_EQ(FPalette->PageCount(), 3);
    EXPECT_EQ(Tab(2), "Extra");
    EXPECT_EQ(Captions(2), QStringList({ "X1", "X2" }));
    EXPECT_TRUE(FPalette->Modified());
    EXPECT_FALSE(FStorage.UseTemp());
    EXPECT_EQ(FStorage.PageCount(), 2);

    // A page holding actions of names already present is refused with a message.
    QStringList errors;
    FPalette->ShowError = [&](const QString &text) { errors << text; };
    FPalette->AskFileName = [&](const TFrCustomPalette::TFileDialog &, QString &name, bool) {
        name = FDir.filePath("page.xml");
        return true;
    };
    FPalette->ActPaletteInsert->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("actB1")) << errors[0].toStdString();
    EXPECT_FALSE(FStorage.UseTemp());

    FPalette->LoadPalette(FDir.filePath("all.xml")); // answered No: changes dropped
    EXPECT_EQ(FPalette->PageCount(), 2);
    EXPECT_EQ(Captions(0), QStringList({ "A1", "A2", "A3" }));
    EXPECT_FALSE(FPalette->Modified());
}

TEST_F(PaletteFrameTest, AskedFileNamesAndRefusals)
{
    QStringList asked;
    bool answer = false;
    FPalette->AskFileName = [&](const TFrCustomPalette::TFileDialog &dialog, QString &name, bool) {
        asked << dialog.Title;
        if (answer)
            name = QDir(QFileInfo(name).path()).filePath("chosen.xml");
        return answer;
    };
    FPalette->ActPaletteSave->trigger();
    EXPECT_EQ(asked, QStringList({ "Palette speichern" }));
    EXPECT_FALSE(QFile::exists(FDir.filePath("chosen.xml")));
    answer = true;
    FPalette->ActPaletteSave->trigger();
    EXPECT_TRUE(QFile::exists(FDir.filePath("chosen.xml")));
    EXPECT_EQ(FPalette->DataFileName(), FDir.filePath("chosen.xml"));
}

// The palette's own file dialogs (load, insert, save, save a page) open at the size of the
// program's other file dialogs (Qt's own opened at about 620 x 410 and cut the folder
// path), each for reading or for writing; cancelled, the palette stays as it was.
TEST_F(PaletteFrameTest, TheFileDialogsOpenAtTheFileDialogSize)
{
    FPalette->show();
    const struct {
        QAction *Action;
        const char *Title;
        QFileDialog::AcceptMode Accept;
        QFileDialog::FileMode Mode;
    } cases[] = {
        { FPalette->ActPaletteLoad, "Palette laden", QFileDialog::AcceptOpen, QFileDialog::ExistingFile },
        { FPalette->ActPaletteInsert, "Palette einfügen", QFileDialog::AcceptOpen, QFileDialog::ExistingFile },
        { FPalette->ActPaletteSave, "Palette speichern", QFileDialog::AcceptSave, QFileDialog::AnyFile },
        { FPalette->ActPageSave, "Palettenseite speichern", QFileDialog::AcceptSave, QFileDialog::AnyFile },
    };
    const QString before = FPalette->DataFileName();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        const TOpenedFileDialog dialog = OpenedFileDialog([&c] { c.Action->trigger(); });
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Accept, c.Accept);
        EXPECT_EQ(dialog.Mode, c.Mode);
        EXPECT_EQ(FPalette->DataFileName(), before);
    }
}

TEST_F(PaletteFrameTest, CancellingAnEditPhaseRestoresTheOrder)
{
    // The state at the start and each comparison go through the stream hooks; only a
    // cancel with changes reads the copy back.
    FPalette->BeginEdit();
    EXPECT_EQ(FPalette->StreamWrites, 1);
    EXPECT_FALSE(FPalette->IsModified());
    EXPECT_EQ(FPalette->StreamWrites, 2);
    TPaletteButton *first = Button(0, 0);
    FPalette->CancelEdit(); // nothing changed: nothing rebuilt
    EXPECT_EQ(Button(0, 0), first);
    EXPECT_EQ(FPalette->StreamReads, 0);

    FPalette->BeginEdit();
    FPalette->SetDesignMode(true);
    FPalette->DropButton(Button(0, 2), FPalette->GetToolBarOnPage(FPalette->Page(0)), Button(0, 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Captions(0), QStringList({ "A3", "A1", "A2" }));
    EXPECT_TRUE(FPalette->IsModified());
    FPalette->CancelEdit();
    EXPECT_EQ(FPalette->StreamReads, 1);
    EXPECT_FALSE(FPalette->InEditMode());
    EXPECT_EQ(Captions(0), QStringList({ "A1", "A2", "A3" }));
    EXPECT_EQ(FPalette->BtnActions().size(), 4);
}

TEST_F(PaletteFrameTest, AutoSaveSavesOnceAtTheEndOfTheBracket)
{
    FPalette->SetAutoSave(true);
    EXPECT_EQ(FPalette->Saves, 0); // nothing modified yet
    auto *action = new TEditableAction(&FOwner);
    action->setObjectName("C1");
    auto *other = new TEditableAction(&FOwner);
    other->setObjectName("C2");
    FPalette->BeginUpdate();
    FPalette->AddActionButton(FPalette->Page(0), action);
    FPalette->AddActionButton(FPalette->Page(0), other);
    EXPECT_EQ(FPalette->Saves, 0);
    FPalette->EndUpdate();
    EXPECT_EQ(FPalette->Saves, 1);
    EXPECT_FALSE(FPalette->Modified());
    TCustomPaletteStorage saved;
    saved.LoadStorage(FDir.filePath("pal.xml"));
    EXPECT_EQ(saved.GetPageItemCount(0), 5);
}

TEST_F(PaletteFrameTest, CopyAndPasteThroughTheClipboard)
{
    FPalette->SetAktBtn(Button(0, 1));
    FPalette->UpdateActions();
    FPalette->ActBtnCopy->trigger();
    FPalette->UpdateActions();
    ASSERT_TRUE(FPalette->ActBtnPaste->isEnabled());
    FPalette->PageControl()->setCurrentIndex(1);
    FPalette->ActBtnPaste->trigger();
    EXPECT_EQ(Captions(1), QStringList({ "B1", "A2" }));
    // The copy has a name of its own beside the original.
    EXPECT_NE(Button(1, 1)->defaultAction()->objectName(), "actA2");
    EXPECT_EQ(Button(1, 1)->defaultAction()->parent(), &FOwner);

    // Cut: copy, then delete without asking.
    FPalette->ConfirmYesNo = [](const QString &) -> bool { throw std::logic_error("asked"); };
    FPalette->SetAktBtn(Button(0, 0));
    FPalette->UpdateActions();
    FPalette->ActBtnCut->trigger();
    EXPECT_EQ(Captions(0), QStringList({ "A2", "A3" }));
    QApplication::clipboard()->clear();
}

TEST_F(PaletteFrameTest, CommandsNeedAnEditingAccessLevel)
{
    FPalette->SetAktBtn(Button(0, 0));
    FPalette->SetAktPage(FPalette->Page(0));
    FPalette->UpdateActions();
    EXPECT_TRUE(FPalette->ActBtnDelete->isEnabled());
    EXPECT_TRUE(FPalette->ActPageRename->isEnabled());
    EXPECT_FALSE(FPalette->ActBtnView->isVisible());
    // An operator's level: nothing editable, the button can only be looked at.
    Access().SetAccessLevel(4);
    FPalette->UpdateActions();
    for (QAction *act : { FPalette->ActBtnDelete, FPalette->ActBtnEdit, FPalette->ActPageNew,
             FPalette->ActPageRename, FPalette->ActDesignMode, FPalette->ActBtnNew })
        EXPECT_FALSE(act->isEnabled()) << act->text().toStdString();
    EXPECT_TRUE(FPalette->ActBtnView->isVisible());
    EXPECT_TRUE(FPalette->ActBtnView->isEnabled());
    Access().SetAccessLevel(2);
    FPalette->SetAktBtn(nullptr);
    FPalette->UpdateActions();
    EXPECT_FALSE(FPalette->ActBtnDelete->isEnabled());
    EXPECT_FALSE(FPalette->ActBtnEdit->isEnabled());
}

TEST_F(PaletteFrameTest, ButtonPicturesAndHotPictures)
{
    QDir(FDir.path()).mkpath("img/HOT");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(FDir.filePath("img/drill.png"));
    picture.save(FDir.filePath("img/saw.png"));
    picture.save(FDir.filePath("img/HOT/saw.png"));
    FPalette->SetImagePath(FDir.filePath("img"));
    FPalette->SetBtnImageWidth(16);
    FPalette->SetBtnImageHeight(16);

    const struct {
        const char *File;
        int Image;
        int Hot;
    } cases[] = { { "missing.png", -1, -1 }, { "drill.png", 0, -1 }, { "saw.png", 0, 1 },
        { "", -1, -1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        auto *action = qobject_cast<TEditableAction *>(Button(0, 0)->defaultAction());
        ASSERT_NE(action, nullptr);
        action->SetImageFile(c.File);
        EXPECT_EQ(action->ImageIndex(), c.Image);
        EXPECT_EQ(Button(0, 0)->ImageIndex(), c.Image);
        EXPECT_EQ(Button(0, 0)->HotImageIndex(), c.Hot);
        if (c.Image >= 0) {
            EXPECT_EQ(Button(0, 0)->Images().Image(c.Image).size(), QSize(16, 16));
        }
        // Using the button changes its action (checked while its item is edited, then
        // unchecked, a new hint): the picture stays.
        action->setCheckable(true);
        action->setChecked(true);
        action->setChecked(false);
        action->setToolTip(QStringLiteral("anders"));
        EXPECT_EQ(Button(0, 0)->icon().isNull(), c.Image < 0);
        if (c.Image >= 0) {
            EXPECT_EQ(Button(0, 0)->iconSize(), QSize(16, 16));
        }
    }
}

TEST(ImageListLoaderTest, NamesPicturesAndBrackets)
{
    QTemporaryDir dir;
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.setPixel(0, 1, qRgb(255, 0, 0)); // bottom left: the transparent colour
    picture.setPixel(3, 1, qRgb(255, 0, 0));
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));

    TEkImageList list(8, 8);
    TImageListLoader loader;
    loader.SetImageList(&list);
    EXPECT_EQ(loader.AddImage("   "), -1);
    EXPECT_EQ(loader.AddImage(dir.filePath("none.png")), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(loader.NameList().isEmpty());

    loader.SetDefaultPath(dir.path());
    EXPECT_EQ(loader.AddImage(" p.png "), 0);
    EXPECT_EQ(loader.NameList(), QStringList({ dir.filePath("p.png") }));
    const QImage &loaded = list.Image(0);
    // Centred: offsets (8 - 4) / 2 and (8 - 2) / 2.
    EXPECT_EQ(loaded.pixel(2, 3), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(loaded.pixel(2, 4)), 0); // the transparent colour
    EXPECT_EQ(qAlpha(loaded.pixel(0, 0)), 0); // the filled border

    const struct {
        const char *Name;
        bool Force;
        QString Expected;
    } names[] = {
        { "a.png", false, dir.filePath("a.png") },
        { "sub/a.png", false, dir.filePath("sub/a.png") },
        { "/abs/a.png", false, "/abs/a.png" },
        { "/abs/a.png", true, dir.filePath("a.png") },
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.Name);
        loader.SetForceDefaultPath(n.Force);
        EXPECT_EQ(loader.NormalizeName(n.Name), n.Expected);
    }

    // In a bracket the pictures go to a working copy.
    loader.SetForceDefaultPath(false);
    loader.BeginUpdate();
    EXPECT_EQ(loader.AddImage("p.png"), 1);
    EXPECT_EQ(list.Count(), 1);
    loader.EndUpdate();
    EXPECT_EQ(list.Count(), 2);
    try {
        loader.EndUpdate();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "improper paired \"begin-/endupdate\"");
    }

    // Another list receives the remembered pictures.
    TEkImageList other(8, 8);
    loader.SetImageList(&other);
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(loader.ChangeImage(0, "missing.png"), -1);
    EXPECT_EQ(other.Count(), 2);
}

TEST_F(PaletteFrameTest, PageCommands)
{
    QStringList asked;
    FPalette->ConfirmYesNo = [&](const QString &text) {
        asked << text;
        return false;
    };
    QString answer;
    bool accept = true;
    FPalette->AskText = [&](const QString &title, const QString &prompt, QString &value) {
        asked << title + "/" + prompt + "/" + value;
        if (accept)
            value = answer;
        return accept;
    };
    FPalette->PageControl()->setCurrentIndex(0);
    FPalette->SetAktPage(FPalette->Page(0));
    FPalette->UpdateActions();

    // A new page lands right after the active one and becomes active.
    FPalette->ActPageNew->trigger();
    ASSERT_EQ(FPalette->PageCount(), 3);
    EXPECT_EQ(Tab(1), "<unbenannt>");
    EXPECT_EQ(FPalette->PageControl()->currentIndex(), 1);
    EXPECT_TRUE(FPalette->Page(1)->objectName().startsWith("TabSheet"));

    answer = "Sägen";
    FPalette->ActPageRename->trigger();
    EXPECT_EQ(Tab(0), "Sägen");
    accept = false; // a cancelled box keeps the caption
    FPalette->ActPageRename->trigger();
    EXPECT_EQ(Tab(0), "Sägen");

    FPalette->ActPageDelete->trigger(); // answered No
    EXPECT_EQ(FPalette->PageCount(), 3);
    EXPECT_EQ(asked,
        QStringList({ "Seite umbenennen/Bezeichnung:/Bohren", "Seite umbenennen/Bezeichnung:/Sägen",
            "Seite \"Sägen\" löschen?" }));

    // The actions of the deleted page go, not those of the active page.
    FPalette->ConfirmYesNo = [](const QString &) { return true; };
    FPalette->PageControl()->setCurrentIndex(2);
    FPalette->SetAktPage(FPalette->Page(0));
    FPalette->ActPageDelete->trigger();
    ASSERT_EQ(FPalette->PageCount(), 2);
    EXPECT_EQ(Captions(1), QStringList({ "B1" }));
    EXPECT_EQ(Button(1, 0)->defaultAction()->text(), "B1");
    EXPECT_EQ(FPalette->BtnActions().size(), 1);
}

TEST_F(PaletteFrameTest, DeletingAButtonAsksWithItsCaption)
{
    QStringList asked;
    bool yes = false;
    FPalette->ConfirmYesNo = [&](const QString &text) {
        asked << text;
        return yes;
    };
    FPalette->SetAktBtn(Button(0, 1));
    FPalette->UpdateActions();
    FPalette->ActBtnDelete->trigger();
    EXPECT_EQ(Captions(0), QStringList({ "A1", "A2", "A3" }));
    yes = true;
    FPalette->ActBtnDelete->trigger();
    EXPECT_EQ(Captions(0), QStringList({ "A1", "A3" }));
    EXPECT_EQ(asked, QStringList({ "Button \"A2\" löschen?", "Button \"A2\" löschen?" }));
    EXPECT_EQ(FPalette->BtnActions().size(), 3);
    EXPECT_EQ(FPalette->AktBtn(), nullptr);
    EXPECT_TRUE(FPalette->Modified());
}

TEST_F(PaletteFrameTest, QuerySaveDecidesWhetherAnotherPaletteIsLoaded)
{
    const struct {
        const char *Name;
        int Answer;
        bool Loaded;
        bool Saved;
    } cases[] = {
        { "Cancel", int(QMessageBox::Cancel), false, false },
        { "No", int(QMessageBox::No), true, false },
        { "Yes", int(QMessageBox::Yes), true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FPalette->Saves = 0;
        FPalette->SetDataFileName(FDir.filePath("pal.xml"));
        FPalette->SetModified(true);
        FPalette->AskSaveChanges = [&](const QString &text) {
            EXPECT_EQ(text, "Änderungen speichern");
            return c.Answer;
        };
        FPalette->LoadPalette(FDir.filePath("other"));
        EXPECT_EQ(FPalette->DataFileName(),
            c.Loaded ? FDir.filePath("other.xml") : FDir.filePath("pal.xml"));
        EXPECT_EQ(FPalette->Saves, c.Saved ? 1 : 0);
        EXPECT_EQ(QFile::exists(FDir.filePath("pal.xml")), c.Saved);
        QFile::remove(FDir.filePath("pal.xml"));
    }
}

TEST_F(PaletteFrameTest, InsertionLineMarksWhereADropLands)
{
    TPaletteToolBar *bar = FPalette->GetToolBarOnPage(FPalette->Page(0));
    FPalette->resize(400, 100);
    FPalette->show();
    bar->Relayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->InsertionLineFor(Button(0, 1)), 60); // buttons 60 pixels wide, side by side
    EXPECT_EQ(bar->InsertionLineFor(nullptr), 179);
    TPaletteToolBar *empty = FPalette->GetToolBarOnPage(FPalette->AddPage());
    EXPECT_EQ(empty->InsertionLineFor(nullptr), 0);
    bar->SetInsertionLine(60);
    EXPECT_EQ(bar->InsertionLine(), 60);
    bar->SetInsertionLine(-1);
    EXPECT_EQ(bar->InsertionLine(), -1);
}

TEST_F(PaletteFrameTest, HoveringOverATabSwitchesToItsPage)
{
    FPalette->PageControl()->setCurrentIndex(0);
    FPalette->DragOverTab(1);
    QTimer *timer = FPalette->ChgPageTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    FPalette->DragOverTab(-1); // left the tabs: no switch
    EXPECT_FALSE(timer->isActive());

    FPalette->DragOverTab(1);
    timer->setInterval(0); // rather than waiting a second
    timer->start();
    QTest::qWait(20);
    EXPECT_EQ(FPalette->PageControl()->currentIndex(), 1);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PaletteFrameTest, NewActionsAndEditedActions)
{
    bool accept = false;
    FPalette->EditNewAction = [&](QAction *, int, int) { return accept; };
    EXPECT_EQ(FPalette->CreateNewAction("TEditableAction"), nullptr);
    EXPECT_EQ(Captions(0).size(), 3);
    accept = true;
    QAction *action = FPalette->CreateNewAction("TEditableAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &FOwner);
    EXPECT_EQ(Captions(0).size(), 4);
    EXPECT_EQ(FPalette->BtnActions().size(), 5);

    // An edited action tells the palette through its data-modified flag.
    FPalette->SetModified(false);
    auto *edited = qobject_cast<TEditableAction *>(Button(0, 0)->defaultAction());
    edited->SetDataModified(true);
    EXPECT_FALSE(edited->DataModified());
    EXPECT_TRUE(FPalette->Modified());
}

namespace
{

// Runs on objects named "editor" and remembers where it ran.
class TTargetAction : public TEditableAction
{
public:
    using TEditableAction::TEditableAction;
    bool HandlesTarget(QObject *Target) const override
    {
        return Target && Target->objectName() == QLatin1String("editor");
    }
    void ExecuteTarget(QObject *Target) override { Targets << Target; }
    QList<QObject *> Targets;
};

} // namespace

// A click on a button runs its action on the palette's action target when the action
// handles that target; otherwise the action is triggered as usual.
TEST_F(PaletteFrameTest, ButtonActionsRunOnTheActionTarget)
{
    auto *action = new TTargetAction(&FOwner); // owned like the storage's actions
    action->setText(QStringLiteral("T"));
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    TPaletteButton *button = FPalette->AddActionButton(FPalette->Page(0), action);
    ASSERT_NE(button, nullptr);
    int plainTriggered = 0;
    QObject::connect(Button(0, 0)->defaultAction(), &QAction::triggered,
        [&plainTriggered] { ++plainTriggered; });

    button->click(); // no target
    EXPECT_EQ(triggered, 1);
    EXPECT_TRUE(action->Targets.isEmpty());

    auto editor = std::make_unique<QObject>();
    editor->setObjectName(QStringLiteral("editor"));
    FPalette->SetActionTarget(editor.get());
    button->click();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(action->Targets, QList<QObject *>({ editor.get() }));
    Button(0, 0)->click(); // an action that runs on no target
    EXPECT_EQ(plainTriggered, 1);

    QObject other; // a target the action does not handle
    FPalette->SetActionTarget(&other);
    button->click();
    EXPECT_EQ(triggered, 2);
    EXPECT_EQ(action->Targets.size(), 1);

    FPalette->SetActionTarget(editor.get());
    editor.reset(); // a freed target is forgotten
    EXPECT_EQ(FPalette->ActionTarget(), nullptr);
    button->click();
    EXPECT_EQ(triggered, 3);
    EXPECT_EQ(action->Targets.size(), 1);
}

// The page and button commands of the palette save an automatically saved palette; a save
// that fails (its file lies below a plain file) is told with the command's caption and
// never leaves the event loop, where it would end the program. The palette stays usable.
TEST_F(PaletteFrameTest, PageAndButtonCommandsTellAFailedSaveWithTheirCaption)
{
    QFile plain(FDir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString unwritable = FDir.filePath(QStringLiteral("plain/pal"));
    QStringList told;
    FPalette->ShowError = [&told](const QString &Text) { told << Text; };
    FPalette->AskText = [](const QString &, const QString &, QString &Value) {
        Value = QStringLiteral("Neu");
        return true;
    };

    const struct {
        const char *Name;
        QAction *Action;
        std::function<void()> Select; // what the command works on
    } commands[] = {
        { "delete a button", FPalette->ActBtnDelete, [&] { FPalette->SetAktBtn(Button(0, 0)); } },
        { "cut a button", FPalette->ActBtnCut, [&] { FPalette->SetAktBtn(Button(0, 0)); } },
        { "rename a page", FPalette->ActPageRename, [&] { FPalette->SetAktPage(FPalette->Page(0)); } },
        { "delete a page", FPalette->ActPageDelete, [&] { FPalette->SetAktPage(FPalette->Page(0)); } },
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.Name);
        FPalette->SetAutoSave(false);
        FPalette->SetModified(false);
        FPalette->SetDataFileName(unwritable);
        FPalette->SetAutoSave(true);
        c.Select();
        FPalette->UpdateActions();
        told.clear();
        const int pages = FPalette->PageCount();
        c.Action->trigger(); // a failure that got out would end this program
        FPalette->SetAutoSave(false);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(CommandCaption(c.Action) + QStringLiteral(": ")))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("plain"))) << told.first().toStdString();
        EXPECT_TRUE(FPalette->Modified()) << "the change is not saved, and the palette knows it";
        EXPECT_GE(FPalette->PageCount(), pages - 1);
    }
    // With a file it can write, the next change is saved.
    FPalette->SetModified(false);
    FPalette->SetDataFileName(FDir.filePath(QStringLiteral("pal")));
    FPalette->SetAutoSave(true);
    FPalette->SetAktPage(FPalette->Page(0));
    told.clear();
    FPalette->ActPageRename->trigger();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_FALSE(FPalette->Modified());
    FPalette->SetAutoSave(false);
}

// A palette file claiming far more buttons than it holds shows what it holds, and the
// user is told, with the file named; so is one inserted.
TEST_F(PaletteFrameTest, ADamagedPaletteShowsWhatItHoldsAndIsTold)
{
    const QString file = FDir.filePath(QStringLiteral("damaged.plt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<root><palette><pages count=\"1\"><page0 caption=\"A\" count=\"1000000\"></page0>"
                "</pages></palette></root>");
    }
    QStringList told;
    FPalette->ShowError = [&told](const QString &Text) { told << Text; };
    FPalette->LoadPalette(file);
    EXPECT_EQ(FPalette->PageCount(), 1);
    EXPECT_TRUE(Captions(0).isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(file)) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("1000000"))) << told.first().toStdString();

    told.clear();
    FPalette->InsertPalette(file);
    EXPECT_EQ(told.size(), 1);
}

// A page of seven buttons, the last with a long caption, in a narrow pane: every caption
// shows whole (its button is as wide as the caption, the short ones stay square), and the
// row is wider than the pane, so the page scrolls to the last button.
TEST_F(PaletteFrameTest, EveryCaptionShowsWholeAndARowWiderThanThePaneScrolls)
{
    Fill(FStorage, { { "Bohren", { "Dübel 8", "Loch 5", "Topf 35", "Durch 8", "Reihe 5", "Kante 8", "Horizontale Lochreihe" } } });
    FPalette = std::make_unique<TCountingPalette>();
    FPalette->SetStorage(&FStorage);
    FPalette->resize(240, 160);
    FPalette->show();
    QApplication::processEvents();
    const QList<TPaletteButton *> &buttons = FPalette->GetToolBarOnPage(FPalette->Page(0))->Buttons();
    ASSERT_EQ(buttons.size(), 7);
    int right = 0;
    for (TPaletteButton *b : buttons) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
        EXPECT_GE(b->width(), TFrBasePalette::ButtonSize);
        EXPECT_GE(b->x(), right); // side by side, none over another
        right = b->x() + b->width();
    }
    EXPECT_EQ(buttons[0]->width(), TFrBasePalette::ButtonSize);
    EXPECT_GT(buttons[6]->width(), TFrBasePalette::ButtonSize);
    TPanelScroller *scroller = FPalette->GetScrollerOnPage(FPalette->Page(0));
    ASSERT_NE(scroller, nullptr);
    EXPECT_LE(right, FPalette->GetToolBarOnPage(FPalette->Page(0))->width());
    // Scrolled to its end, the last button's right edge lies inside the pane, beside the
    // scroll arrows (they covered it), and no button is drawn beneath them.
    scroller->SetPosition(scroller->Max());
    EXPECT_GT(scroller->Max(), 0);
    ASSERT_TRUE(scroller->ArrowsVisible());
    const int arrows = scroller->LeftArrow()->geometry().left();
    EXPECT_EQ(arrows, scroller->width() - TPanelScroller::ArrowsWidth());
    EXPECT_LE(buttons[6]->mapTo(scroller, QPoint(buttons[6]->width(), 0)).x(), arrows);
    for (TPaletteButton *b : buttons) {
        const QRect shown
            = b->visibleRegion().boundingRect().translated(b->mapTo(scroller, QPoint(0, 0)));
        EXPECT_LE(shown.right(), arrows) << b->text().toStdString();
    }

    // A pane narrower than the long caption: its button fits beside the arrows, and the
    // caption ends in an ellipsis (it showed its first word, cut at the pane's edge).
    FPalette->resize(140, 160);
    QApplication::processEvents();
    EXPECT_LE(buttons[6]->width(), scroller->width() - TPanelScroller::ArrowsWidth());
    EXPECT_EQ(buttons[0]->width(), TFrBasePalette::ButtonSize);
    EXPECT_LT(buttons[6]->width(), buttons[6]->fontMetrics().horizontalAdvance(buttons[6]->text()));
    // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        (*FPalette).grab().save(
            QString::fromLocal8Bit(dir) + QStringLiteral("/palette-narrow.png"));

    scroller->SetPosition(scroller->Max());
    EXPECT_LE(buttons[6]->mapTo(scroller, QPoint(buttons[6]->width(), 0)).x(),
        scroller->width() - TPanelScroller::ArrowsWidth());
    // Wide again: whole again.
    FPalette->resize(600, 160);
    QApplication::processEvents();
    EXPECT_GE(buttons[6]->width(), buttons[6]->fontMetrics().horizontalAdvance(buttons[6]->text()));
}
