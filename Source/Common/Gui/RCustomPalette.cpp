/*
 * Gives the storage palette its file commands, its own record of the button actions, and pictures
 * loaded from files. The menu commands call the load, save, insert and save-page methods of the
 * base, which come back to the Ask overrides here when they need a file name. ButtonActionChanged
 * is the point where actions enter and leave the record; it also hooks each one, so that an edit
 * marks the palette modified and a new picture file reloads the button. That record decides which
 * actions are detached, freed or run on the action target.
 */
#include "Common/Gui/RCustomPalette.h"

#include "Common/Gui/EkGuardedCommand.h"

#include <memory>

#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkChooseFile.h"
#include "Common/Gui/FEditActionBase.h"
#include "Common/OvActionTypes.h"
#include "Common/OvCustomPaletteStorage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

TFrCustomPalette::TFrCustomPalette(QWidget *parent)
    : TFrStoragePalette(parent)
{
    DlgLoadPalette.Title = tr("Palette laden");
    DlgSavePalette.Title = tr("Palette speichern");
    DlgSavePalettePage.Title = tr("Palettenseite speichern");
    // The name is written only when a file was chosen, so a cancelled dialog leaves the caller's
    // text as it was.
    AskFileName = [this](const TFileDialog &dialog, QString &name, bool mustExist) {
        const QString chosen = mustExist
            ? ChooseFileToOpen(this, dialog.Title, name, dialog.Filter)
            : ChooseFileToSave(this, dialog.Title, name, dialog.Filter);
        if (chosen.isEmpty())
            return false;
        name = chosen;
        return true;
    };
    EditNewAction = [](QAction *action, int x, int y) { return EditActionData(action, x, y); };

    ActPaletteLoad = NamedAction(tr("Palette laden"), "ActPaletteLoad");
    ActPaletteSave = NamedAction(tr("Palette speichern"), "ActPaletteSave");
    ActPaletteInsert = NamedAction(tr("Palette einfügen"), "ActPaletteInsert");
    ActPageSave = NamedAction(tr("Seite speichern"), "ActPageSave");
    PagePopup()->addAction(ActPageSave);
    PagePopup()->addSeparator();
    PagePopup()->addActions({ ActPaletteLoad, ActPaletteInsert, ActPaletteSave });
    // An error of a file command is told to the user with the command's caption.
    ConnectCommand(ActPaletteLoad, [this] { LoadPalette(); });
    ConnectCommand(ActPaletteSave, [this] { SavePalette(); });
    ConnectCommand(ActPaletteInsert, [this] { InsertPalette(); });
    ConnectCommand(ActPageSave, [this] { SavePage(); });
}

TFrCustomPalette::~TFrCustomPalette()
{
    // Runs here because the list and the set of actions are already gone when the base destructor
    // runs.
    DetachActions();
}

void TFrCustomPalette::DetachActions()
{
    // Actions owned elsewhere outlive the frame: they must not call back into it.
    if (!Storage() || Storage()->ItemOwner() == this)
        return;
    while (!FBtnActions.isEmpty()) {
        QAction *action = FBtnActions.takeLast();
        FBtnActionSet.remove(action);
        disconnect(action, nullptr, this, nullptr);
        if (auto *imageAction = qobject_cast<TImageFileAction *>(action)) {
            // The callback holds this frame's pointer, and the image index refers to a list kept
            // in one of its buttons. Both are meaningless once the frame is gone.
            imageAction->SetOnImageFileChanged(nullptr);
            imageAction->SetImageIndex(-1);
        }
    }
}

// Pictures already shown stay; the new folder counts from the next LoadActionPicture on.
void TFrCustomPalette::SetImagePath(const QString &Value)
{
    if (Value != FImagePath)
        FImagePath = Value;
}

bool TFrCustomPalette::EditButtonAction(QAction *Action, int X, int Y)
{
    auto *editable = qobject_cast<TEditableAction *>(Action);
    if (!editable)
        return false;
    // The edit dialog runs from a menu or a double click: what fails in it is told and
    // must not unwind through the event loop.
    bool changed = false;
    // If EditData throws, changed keeps its false, so the caller sees the same result as for a
    // dialog that changed nothing.
    RunGuardedCommand(CommandCaption(Action), [&] { changed = editable->EditData(X, Y); }, ShowError);
    return changed;
}

void TFrCustomPalette::ButtonActionChanged(QAction *Action, bool Removed)
{
    if (!Removed) {
        // List and set must change together. An action reported as added twice is still recorded
        // once.
        if (!FBtnActionSet.contains(Action)) {
            FBtnActions << Action;
            FBtnActionSet.insert(Action);
        }
        // An edited action tells its change through its data-modified flag.
        connect(Action, &QAction::changed, this, [this, Action] {
            auto *editable = qobject_cast<TEditableAction *>(Action);
            if (editable && editable->DataModified()) {
                // Taken back at once, so that a later changed signal without an edit does not mark
                // the palette modified again.
                editable->SetDataModified(false);
                SetModified(true);
            }
        });
        if (auto *imageAction = qobject_cast<TImageFileAction *>(Action)) {
            imageAction->SetImageIndex(-1);
            imageAction->SetOnImageFileChanged(
                [this](TImageFileAction *sender) { LoadActionPicture(sender); });
        }
        return;
    }
    // Removal ends by handing the action to the storage, so one must be set. The record and the
    // connections go first, and nothing here touches the action after the release.
    EK_ASSERT(Storage() != nullptr);
    FBtnActions.removeOne(Action);
    FBtnActionSet.remove(Action);
    disconnect(Action, nullptr, this, nullptr);
    if (auto *imageAction = qobject_cast<TImageFileAction *>(Action))
        imageAction->SetOnImageFileChanged(nullptr);
    Storage()->ReleaseItem(Action);
}

bool TFrCustomPalette::ExecuteButtonAction(QAction *Action)
{
    auto *action = qobject_cast<TImageFileAction *>(Action);
    // The target is held by a QPointer, so this is null once the target has been destroyed, and
    // the click is then not handled here.
    QObject *target = FActionTarget.data();
    if (!action || !target || !FBtnActionSet.contains(Action) || !action->HandlesTarget(target))
        return false;
    action->ExecuteTarget(target);
    return true;
}

void TFrCustomPalette::LoadActionPicture(TImageFileAction *Action)
{
    TPaletteButton *button = ButtonOfAction(Action);
    if (!button)
        return;
    // Button and action are reset first, so each early return below leaves them without a picture
    // instead of with the previous one.
    button->SetImageIndexes(-1, -1);
    Action->SetImageIndex(-1);
    if (Action->ImageFile().trimmed().isEmpty())
        return;
    const QString file = AbsolutePath(FImagePath, Action->ImageFile().trimmed());
    if (!QFileInfo(file).isFile())
        return;
    button->Images().SetSize(BtnImageWidth(), BtnImageHeight());
    TImageListLoader loader;
    loader.SetDefaultPath(FImagePath);
    loader.SetImageList(&button->Images());
    const int normal = loader.AddImage(file);
    int hot = -1;
    const QString hotFile = GetHotImageFileName(file);
    // The hot variant is loaded only after the normal picture succeeded. Without a hot file the
    // button gets -1 for it.
    if (normal >= 0 && QFileInfo(hotFile).isFile())
        hot = loader.AddImage(hotFile);
    // The list belongs to the button, so the local loader lets go of it before it ends.
    loader.SetImageList(nullptr);
    Action->SetImageIndex(normal);
    button->SetImageIndexes(normal, hot);
}

void TFrCustomPalette::ClearPages()
{
    // Each action leaves the list and the set before it is deleted, so neither holds a dangling
    // pointer. The base clears the pages afterwards.
    while (!FBtnActions.isEmpty()) {
        QAction *action = FBtnActions.takeLast();
        FBtnActionSet.remove(action);
        disconnect(action, nullptr, this, nullptr);
        delete action;
    }
    TFrStoragePalette::ClearPages();
}

QAction *TFrCustomPalette::CreateNewAction(const QString &ActionClass)
{
    EK_ASSERT(Storage() != nullptr);
    QObject *item = Storage()->CreateItem(ActionClass);
    auto *action = qobject_cast<QAction *>(item);
    // An item of another kind is of no use here and is freed; when the storage made none, deleting
    // null does nothing.
    if (!action) {
        delete item;
        return nullptr;
    }
    return AddNewAction(action);
}

QAction *TFrCustomPalette::AddNewAction(QAction *Action)
{
    // The new entry is freed unless it gets its button, also when its dialog fails.
    std::unique_ptr<QAction> owned(Action);
    const QPoint at = NewActionScreenPoint();
    if (EditNewAction(Action, at.x(), at.y())) {
        AddActionButton(PageControl()->currentWidget(), Action);
        // The guard gives up the action only after its button was added.
        return owned.release();
    }
    return nullptr;
}

bool TFrCustomPalette::AskFile(
    const TFileDialog &Dialog, const QString &Proposal, QString &FileName, bool MustExist)
{
    QString name = FileName.isEmpty() ? Proposal : FileName;
    // A bare name such as "a.bin" has the path "." and is placed in the default folder, while
    // "/data/a.bin" passes unchanged. An empty name has no slash and comes in here too.
    if (QFileInfo(name).path() == QLatin1String(".") || !name.contains(QLatin1Char('/'))) {
        QString folder;
        GetDefaultFolder(folder);
        // Without a name the dialog still starts in the default folder.
        if (!folder.isEmpty())
            name = name.isEmpty() ? QDir(folder).absolutePath() + QLatin1Char('/') : AbsolutePath(folder, name);
    }
    if (!AskFileName(Dialog, name, MustExist))
        return false;
    // FileName gets the name with its folder, and only when the user accepts.
    FileName = name;
    return true;
}

bool TFrCustomPalette::AskLoadFileName(QString &FileName)
{
    return AskFile(DlgLoadPalette, DataFileName(), FileName, true);
}

bool TFrCustomPalette::AskSaveFileName(QString &FileName)
{
    return AskFile(DlgSavePalette, DataFileName(), FileName, false);
}

bool TFrCustomPalette::AskSavePageFileName(QString &FileName)
{
    // No name is proposed, unlike for the whole palette: offering the data file would invite
    // overwriting the palette with a single page.
    return AskFile(DlgSavePalettePage, QString(), FileName, false);
}
