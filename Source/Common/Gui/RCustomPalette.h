#pragma once
// The palette with file commands (load, save, insert, save page), its own list of the
// button actions, button pictures loaded from picture files (with "HOT" variants), and
// new button actions made through the edit dialogs.

#include "Common/Gui/RStoragePalette.h"

#include <QSet>

class TImageFileAction;

class TFrCustomPalette : public TFrStoragePalette
{
    Q_OBJECT
public:
    explicit TFrCustomPalette(QWidget *parent = nullptr);
    ~TFrCustomPalette() override;

    // The object on which button actions execute: a click on a button whose action
    // handles this target runs the action on it (ExecuteTarget) instead of triggering it.
    // A freed target is forgotten.
    QObject *ActionTarget() const { return FActionTarget; }
    void SetActionTarget(QObject *Value) { FActionTarget = Value; }
    // The folder of the button pictures.
    QString ImagePath() const { return FImagePath; }
    void SetImagePath(const QString &Value);
    const QList<QAction *> &BtnActions() const { return FBtnActions; }

    // A new action of the class made by the storage and edited; on OK it gets a button
    // at the end of the active page, else it is freed (result none).
    QAction *CreateNewAction(const QString &ActionClass);
    QAction *AddNewAction(QAction *Action);

    // What a file dialog of the palette shows: its title and its file types (Qt's form,
    // "Name (*.ext);;Name (*.*)"; empty: every file).
    struct TFileDialog {
        QString Title;
        QString Filter;
    };
    TFileDialog DlgLoadPalette;
    TFileDialog DlgSavePalette;
    TFileDialog DlgSavePalettePage;
    // Asks for a file name (the dialog, in-out name, the file must exist); a save dialog
    // asks before overwriting. Replaceable for tests.
    std::function<bool(const TFileDialog &Dialog, QString &FileName, bool MustExist)> AskFileName;
    // Edits a new action at a screen point; by default the edit dialog of its class.
    std::function<bool(QAction *, int, int)> EditNewAction;

    QAction *ActPaletteLoad, *ActPaletteSave, *ActPaletteInsert, *ActPageSave;

    // Loads the pictures of an image-file action into its button.
    void LoadActionPicture(TImageFileAction *Action);

protected:
    virtual void GetDefaultFolder(QString &Folder) { Q_UNUSED(Folder); }
    bool EditButtonAction(QAction *Action, int X, int Y) override;
    void ButtonActionChanged(QAction *Action, bool Removed) override;
    bool ExecuteButtonAction(QAction *Action) override;
    void ClearPages() override;
    bool AskLoadFileName(QString &FileName) override;
    bool AskSaveFileName(QString &FileName) override;
    bool AskSavePageFileName(QString &FileName) override;

private:
    bool AskFile(const TFileDialog &Dialog, const QString &Proposal, QString &FileName, bool MustExist);
    void DetachActions();

    QPointer<QObject> FActionTarget;
    QString FImagePath;
    QList<QAction *> FBtnActions;
    // The same actions, asked at once whether one is among them (the list is asked for
    // every button a palette of thousands of buttons adds).
    QSet<const QAction *> FBtnActionSet;
};
