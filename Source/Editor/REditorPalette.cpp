/*
 * Fills a button palette from the user palette file named in the path settings and keeps file and
 * settings in step. Loading and saving run through overrides that complete the file name first and
 * then choose between the legacy reader or writer and the base class. FUpdateCnt brackets the
 * palette's own writes to the settings, because the notices they raise lead back to ReloadPalette.
 * New buttons come from dropped files, from items the editor hands in and from the menu of the
 * "new" button.
 */
#include "Editor/REditorPalette.h"

#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Common/Gui/ShDropFiles.h"
#include "Editor/FEditPaletteActions.h"
#include "Editor/OvEditorPaletteStorage.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvPaletteLegacyFile.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

namespace
{

// An empty string means that the path settings object does not exist.
QString EditorPaletteConfDir()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullConfDir() : QString();
}

// The folders are handed over by position, so their order here must match the one TPaletteFolders
// expects.
TPaletteFolders EditorPaletteFolders()
{
    TGlbCfgPathes *pathes = GlbCfgPathes();
    if (!pathes)
        return {};
    return { pathes->FullPalBmpDir(), pathes->FullMacroDir(), pathes->FullGroupDir() };
}

} // namespace

// The order counts: action types and forms are registered before the storage is attached, and the
// notifiers are joined last, because closing the bracket at the end calls ReloadPalette on the
// finished palette.
TFrEditorPalette::TFrEditorPalette(QWidget *parent)
    : TFrCustomPalette(parent)
    , FStorage(std::make_unique<TEditorPaletteStorage>())
{
    setObjectName(QStringLiteral("FrEditorPalette"));
    RegisterPaletteActionTypes();
    RegisterPaletteActionForms();
    FStorage->StoreUserPalette = [this](const QString &FileName) {
        BeginOwnUpdate();
        StoreUserPaletteName(FileName);
        // Lowered directly, since EndOwnUpdate would call ReloadPalette at zero and load the very
        // file whose name is being stored.
        --FUpdateCnt;
    };
    SetStorage(FStorage.get());
    SetBtnImageWidth(SystemSettings().PalImageWidth);
    SetBtnImageHeight(SystemSettings().PalImageHeight);
    ActPaletteSave->setText(tr("Palette speichern als..."));
    // Qt separates a filter's patterns by blanks, not commas.
    const QString filter = tr("Orvano Palette (*.plt *.pal);;Alle Dateien (*.*)");
    DlgLoadPalette.Filter = filter;
    DlgSavePalette.Filter = filter;
    DlgSavePalettePage.Filter = filter;

    ActNewCreateItem = NamedAction(tr("Element erstellen"), "ActNewCreateItem");
    ActNewInsertFile = NamedAction(tr("Datei einfügen"), "ActNewInsertFile");
    ActNewCallMacro = NamedAction(tr("Makro ausführen"), "ActNewCallMacro");
    auto *newMenu = new QMenu(this);
    newMenu->addActions({ ActNewCreateItem, ActNewInsertFile, ActNewCallMacro });
    ActBtnNew->setMenu(newMenu);
    const struct {
        QAction *Action;
        const char *Class;
    } creators[] = { { ActNewCreateItem, "TCreateItemAction" }, { ActNewInsertFile, "TInsertFileAction" },
        { ActNewCallMacro, "TCallMacroAction" } };
    // Each lambda holds its own copy of the table row: the table ends with the constructor, while
    // the actions fire later.
    for (const auto &c : creators)
        connect(c.Action, &QAction::triggered, this, [this, c] {
            RunGuardedCommand(
                CommandCaption(c.Action), [this, c] { CreateNewAction(QString::fromLatin1(c.Class)); }, ShowError);
        });
    setAcceptDrops(true);

    // The registrations happen inside the palette's own bracket, whose end loads it.
    BeginOwnUpdate();
    if (TGlbCfgPathes *pathes = GlbCfgPathes())
        pathes->RegisterNotify(this);
    if (TGlbCfgBackup *backup = GlbCfgBackup())
        backup->RegisterNotify(this);
    SetAutoSave(true);
    EndOwnUpdate();
}

// Undoes the constructor. Notices stop first, so that none reaches a palette being taken apart.
// The base class must let go of the storage here, because the FStorage member is freed before the
// base class destructor runs.
TFrEditorPalette::~TFrEditorPalette()
{
    if (TGlbCfgPathes *pathes = GlbCfgPathes())
        pathes->DeregisterNotify(this);
    if (TGlbCfgBackup *backup = GlbCfgBackup())
        backup->DeregisterNotify(this);
    SetAutoSave(false);
    SetStorage(nullptr);
    UnregisterPaletteActionForms();
}

// For example "Holz" becomes "Holz.plt" in the configuration folder, while "Holz.pal" keeps its
// extension.
QString TFrEditorPalette::PaletteFileName(const QString &Name)
{
    return AbsolutePath(EditorPaletteConfDir(), ForceDefaultExt(Name, QStringLiteral("plt")));
}

// Loads only when the outermost bracket closes: from a count of 2 the first call just lowers it to
// 1, the second reaches 0 and reloads. Code that must not load lowers FUpdateCnt itself.
void TFrEditorPalette::EndOwnUpdate()
{
    EK_ASSERT(FUpdateCnt > 0);
    if (--FUpdateCnt == 0)
        ReloadPalette();
}

// A failed load raised as Exception ends here: it is shown and kept in FLoadError for
// ReloadFailure, and the notifier that called goes on.
void TFrEditorPalette::ReloadPalette()
{
    // Loading or saving names the palette file in the settings, whose notice comes back
    // here while the palette is still being built: never load over that.
    if (FUpdateCnt > 0 || Updating() || !GlbCfgPathes())
        return;
    SetImagePath(GlbCfgPathes()->FullPalBmpDir());
    // Without a configured name (no product name) the palette still needs a file, or
    // loading and every automatic save would ask the user for one.
    QString name = GlbCfgPathes()->UserPalette().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Palette.plt");
    // Reset only when a load is really tried; the early return above leaves the text of the former
    // attempt.
    FLoadError.clear();
    try {
        LoadPalette(PaletteFileName(name));
    } catch (const Exception &e) {
        FLoadError = e.Message();
        ShowError(e.Message());
    }
}

// Reads into whichever storage is active, so the caller clears it first and, for an insert,
// switches to the temporary one before that.
void TFrEditorPalette::ReadLegacy(const QString &FileName)
{
    try {
        ReadLegacyPalette(*Storage(), FileName, EditorPaletteFolders());
    } catch (...) {
        // What was read before the failure stays in the palette.
        BuildAllPages();
        throw;
    }
    BuildAllPages();
}

// A legacy file that fails halfway has already replaced the old content, and the exception skips
// ApplyOnePageRule.
void TFrEditorPalette::DoLoadPalette(const QString &FileName)
{
    const QString name = PaletteFileName(FileName);
    if (!IsLegacyPaletteFile(name)) {
        TFrCustomPalette::DoLoadPalette(name);
        return;
    }
    Storage()->ClearStorage();
    ReadLegacy(name);
    ApplyOnePageRule();
}

void TFrEditorPalette::DoInsertPalette(const QString &FileName)
{
    const QString name = PaletteFileName(FileName);
    if (!IsLegacyPaletteFile(name)) {
        TFrCustomPalette::DoInsertPalette(name);
        return;
    }
    EK_ASSERT(!Storage()->UseTemp());
    // Switched before ClearStorage, so that the clearing does not hit the pages already in the
    // palette.
    Storage()->SetUseTemp(true);
    try {
        Storage()->ClearStorage();
        ReadLegacy(name);
    } catch (...) {
        // The temporary mode must end on the failing way too, or the assertion above would stop
        // the next insert.
        Storage()->SetUseTemp(false);
        throw;
    }
    Storage()->SetUseTemp(false);
}

void TFrEditorPalette::DoSavePalette(const QString &FileName)
{
    // A blank name stands for the palette's current file.
    const QString name = PaletteFileName(FileName.trimmed().isEmpty() ? DataFileName() : FileName);
    if (IsLegacyPaletteFile(name)) {
        // Must come before the writer, which is given the storage and not the buttons on screen.
        WriteToStorage();
        WriteLegacyPalette(*Storage(), name);
        return;
    }
    // The file-name notice of the save must not load the palette again.
    BeginOwnUpdate();
    try {
        TFrCustomPalette::DoSavePalette(name);
    } catch (...) {
        // Lowered by hand on both ways out: EndOwnUpdate would load the file just written, and a
        // count left raised would block every later ReloadPalette.
        --FUpdateCnt;
        throw;
    }
    --FUpdateCnt;
}

void TFrEditorPalette::DoSavePage(int PageIndex, const QString &FileName)
{
    // No fallback to the current file as in DoSavePalette: that would replace the whole palette
    // with a single page.
    EK_ASSERT(!FileName.trimmed().isEmpty());
    const QString name = PaletteFileName(FileName);
    if (!IsLegacyPaletteFile(name)) {
        TFrCustomPalette::DoSavePage(PageIndex, name);
        return;
    }
    WriteToStorage();
    WriteLegacyPalette(*Storage(), name, PageIndex);
}

void TFrEditorPalette::DataFileNameChanged()
{
    TFrCustomPalette::DataFileNameChanged();
    // Goes through the callback set in the constructor, whose bracket keeps the settings' notice
    // from loading again.
    FStorage->StoreUserPalette(DataFileName());
}

void TFrEditorPalette::GetDefaultFolder(QString &Folder)
{
    Folder = EditorPaletteConfDir();
}

// Allow stays as it came in, so the palette itself never objects to a backup.
void TFrEditorPalette::AllowBackup(bool &Allow)
{
    Q_UNUSED(Allow);
    if (!AutoSave() && GlbCfgPathes())
        SavePalette(GlbCfgPathes()->FullUserPalette());
}

void TFrEditorPalette::FileNameChanged(int Code)
{
    if (Code == 1)
        ReloadPalette();
}

void TFrEditorPalette::DirChanged(int Code)
{
    if (Code == 1 || Code == 4 || Code == 6)
        ReloadPalette();
}

void TFrEditorPalette::AddItemButton(TItemBase *Item)
{
    EK_ASSERT(Item != nullptr);
    auto *action = qobject_cast<TCreateItemAction *>(
        Storage()->CreateItem(QStringLiteral("TCreateItemAction")));
    EK_ASSERT(action != nullptr);
    // The button gets the item's values as text lines and no pointer to the item, so later changes
    // to the item do not reach the template.
    action->SetData(Item->SaveToLines());
    action->SetDataModified(true);
    action->setText(Item->SimpleInfo());
    action->SetHint(Item->SimpleInfo());
    AddActionButton(PageControl()->currentWidget(), action);
    SetModified(true);
}

void TFrEditorPalette::AddFileButton(const QString &FileName)
{
    auto *action = qobject_cast<TInsertFileAction *>(
        Storage()->CreateItem(QStringLiteral("TInsertFileAction")));
    EK_ASSERT(action != nullptr);
    const QString title = ExtractFileTitle(FileName);
    action->SetFileName(FileName);
    action->setText(title);
    action->SetHint(FileName);
    action->SetImageFile(title + QStringLiteral(".bmp"));
    AddActionButton(PageControl()->currentWidget(), action);
    SetModified(true);
}

void TFrEditorPalette::AddFileButtons(const QStringList &Files)
{
    InUpdate([&] {
        for (const QString &file : Files)
            AddFileButton(file);
    });
}

// Applies the same test as DropFiles, so that a file drag accepted here is also taken at the drop.
void TFrEditorPalette::dragEnterEvent(QDragEnterEvent *event)
{
    if (!TShCustomDropFiles::LocalFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        TFrCustomPalette::dragEnterEvent(event);
}

bool TFrEditorPalette::DropFiles(const QMimeData *Data)
{
    // Null data counts as holding no files; the false result makes dropEvent pass the event to the
    // base class.
    const QStringList files = Data ? TShCustomDropFiles::LocalFiles(Data->urls()) : QStringList();
    if (files.isEmpty())
        return false;
    AddFileButtons(files);
    return true;
}

void TFrEditorPalette::dropEvent(QDropEvent *event)
{
    if (DropFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        TFrCustomPalette::dropEvent(event);
}

// translate returns its source text when the context has no entry for it, which is how a user's
// own caption comes back unchanged.
QString TFrEditorPalette::ShownStoredCaption(const QString &Stored) const
{
    // The item groups are the editor's menus: the same words, the same language file.
    return QCoreApplication::translate("TOrvanoEditor", Stored.toUtf8().constData());
}
