#pragma once
// The file selection beside the job list: drive, folder and file lists (the job-list
// file mask, "*.ldf" by default) and the preview of the selected document. Documents are
// dragged from the list (past a 10-pixel threshold) or from the preview (at once) onto
// the job list. "Teil auflegen" in the menu of the preview and of the file list hands the
// selected file to the automatic placement; it is there only while the barcode placement
// is active. The folder shown is named above the lists.

#include "MachineSpecific/Gui/FrData.h"

#include <QDateTime>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class TBarcodeHandler;
class TJoblist;
class TJoblistController;
class TZelvDocPreview;

class TFrFileSelect : public TFrData
{
    Q_OBJECT
public:
    static constexpr int cDragThreshold = 10;
    explicit TFrFileSelect(QWidget *Parent = nullptr);

    // Not owned; set before connecting.
    void SetJoblist(TJoblist *Joblist, TJoblistController *Controller);
    void SetBarcodeHandler(TBarcodeHandler *Value) { FBarcode = Value; }
    // Set on every connect: the documents folder and the job-list file mask.
    void SetDefaults(const QString &DocumentsFolder, const QString &FileMask);

    QString Folder() const { return FFolder; }
    void SetFolder(const QString &Value);
    QString FileMask() const { return FMask; }
    void SetFileMask(const QString &Value);
    // Selects a file of the list (by name) and shows it.
    void SelectFile(const QString &FileName);
    QString SelectedFile() const;

    // The job list's file-selection operations.
    void ReloadFileList();
    void ShowPreviewDocument();

    QListWidget *FileList() const { return FFiles; }
    QListWidget *FolderList() const { return FFolders; }
    TZelvDocPreview *Preview() const { return FPreview; }
    // The preview's context menu as it would open now.
    QMenu *ContextMenu() const { return FMenu; }
    void UpdateContextMenu();
    // "Teil auflegen": false when there is nothing to place or no active placement.
    bool PlacePart();
    // Starts dragging the preview document (the drag object's data; null when the
    // controller refuses). The caller runs or drops the drag.
    bool BeginDocumentDrag();
    void EndDocumentDrag();

    void RefreshData() override;

protected:
    bool Connect() override;
    bool Disconnect() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FileSelected();
    void RunDrag();
    QComboBox *FDrives;
    QLabel *FFolderName;
    QListWidget *FFolders, *FFiles;
    TZelvDocPreview *FPreview;
    QMenu *FMenu;
    QAction *FActPlace;
    TJoblist *FJoblist = nullptr;
    TJoblistController *FController = nullptr;
    // The time stamp of the file the preview shows.
    QDateTime FShownModified;
    TBarcodeHandler *FBarcode = nullptr;
    QString FDefaultFolder, FDefaultMask = QStringLiteral("*.ldf");
    QString FFolder, FMask = QStringLiteral("*.ldf");
    QPoint FPressPos;
    bool FDragRequest = false;
};
