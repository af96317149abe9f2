#pragma once
// The editor's palette: the user's pages of buttons that create items from templates,
// insert workpiece files or call macros. It lives in the user palette file of the
// configuration folder (the old ".pal" form is read and written as well), is reloaded
// when the configuration changes and saves itself after every change.

#include "Common/Gui/RCustomPalette.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <memory>

class TEditorPaletteStorage;
class QMimeData;
class TItemBase;

// What the editor module asks of its palette.
class IEditorPalette : public virtual IInterface
{
public:
    // A create-item button with the item's values as template, on the active page.
    virtual void AddItemButton(TItemBase *Item) = 0;
    // An insert-file button for the workpiece file, on the active page.
    virtual void AddFileButton(const QString &FileName) = 0;
};

class TFrEditorPalette : public TFrCustomPalette,
                         public virtual INotifyReload,
                         public virtual INotifyBackup,
                         public virtual INotifyFileNameChanged,
                         public virtual INotifyDirChanged,
                         public virtual IEditorPalette
{
    Q_OBJECT
public:
    explicit TFrEditorPalette(QWidget *parent = nullptr);
    ~TFrEditorPalette() override;

    TEditorPaletteStorage *EditorStorage() const { return FStorage.get(); }
    // The name with the extension "plt" when it has none, absolute against the
    // configuration folder.
    static QString PaletteFileName(const QString &Name);
    // Loads the user palette file (pictures from the palette picture folder); nothing
    // while the palette's own update bracket is open.
    void ReloadPalette();
    // Several dropped files: one insert-file button each, in one update.
    void AddFileButtons(const QStringList &Files);
    // Files dropped from a file manager: one insert-file button each; false when the data
    // holds no local files.
    bool DropFiles(const QMimeData *Data);

    // IEditorPalette
    void AddItemButton(TItemBase *Item) override;
    void AddFileButton(const QString &FileName) override;
    // INotifyReload
    void ReloadConfig() override { ReloadPalette(); }
    QString ReloadFailure() const override { return FLoadError; }
    // INotifyBackup: without automatic saving the palette is saved first.
    void AllowBackup(bool &Allow) override;
    // INotifyFileNameChanged, INotifyDirChanged
    void FileNameChanged(int Code) override;
    void DirChanged(int Code) override;

    QAction *ActNewCreateItem, *ActNewInsertFile, *ActNewCallMacro;

protected:
    // The editor's own words on its pages ("Bohren", "Fräsen") in the language in force;
    // a caption the user gave stays as given.
    QString ShownStoredCaption(const QString &Stored) const override;
    void DoLoadPalette(const QString &FileName) override;
    void DoSavePalette(const QString &FileName) override;
    void DoInsertPalette(const QString &FileName) override;
    void DoSavePage(int PageIndex, const QString &FileName) override;
    void DataFileNameChanged() override;
    void GetDefaultFolder(QString &Folder) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ReadLegacy(const QString &FileName);
    void BeginOwnUpdate() { ++FUpdateCnt; }
    void EndOwnUpdate();
    QString FLoadError; // why the last ReloadPalette could not read the palette

    std::unique_ptr<TEditorPaletteStorage> FStorage;
    int FUpdateCnt = 0;
};
