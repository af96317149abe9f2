#pragma once
// The dialogs in which the user chooses a workpiece file to open, one or several files
// to insert and a name to save under. The file types come from the file-filter registry,
// so every registered format is offered. With the System setting ShowPreview on, the
// open and insert dialogs show a preview of the selected document with its dimensions
// and the open dialog's types end with "Alle Dateien"; with it off the plain dialog with
// the favourite folders of the global configuration is used, without that entry. Save
// dialogs list the exporters and never an all-files entry. The chosen type of each of
// the six dialogs is kept in the settings file given, section "dmZelvDocFileDialogs".
//
// Usage (the CAD/CAM editor):
//     TdmZelvDocFileDialogs dialogs(mainWindow, settingsIni);
//     QString name;                       // empty: start in the document folder
//     if (dialogs.LoadZelvDoc(name)) ...  // name: the chosen file
//     QStringList files;
//     if (dialogs.InsertZelvDoc(files)) ...
//     name = doc.AktFileName();
//     if (dialogs.SaveZelvDoc(name)) ...  // false also for an existing read-only file
//     dialogs.RegisterGroupFileRequest(); // external groups ask through InsertZelvDoc

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;
class TCustomIniFile;
class TZelvDocPreview;

// One file type of a dialog: its description and its mask ("*.ldf", "*.dxf;*.DXF").
struct TZelvDocFileType {
    QString Description;
    QString Mask;
};

// The types of a filter string "description|mask|description|mask|...".
QList<TZelvDocFileType> ZelvDocFileTypes(const QString &FilterList);
// The index of the type whose mask holds "*" and the file's extension (without regard
// to case): the current one when it does, else the first that does, else Current.
int ZelvDocFileTypeIndexFor(const QList<TZelvDocFileType> &Types, int Current, const QString &FileName);
// The extension of the first pattern of a mask, without dot ("" for "*.*").
QString ZelvDocMaskExtension(const QString &Mask);
// The name filter of the dialog for a type: its description without a trailing mask in
// parentheses, then the patterns in both letter cases ("*" for "*.*").
QString ZelvDocNameFilter(const TZelvDocFileType &Type);

class TdmZelvDocFileDialogs : public QObject
{
    Q_OBJECT
public:
    // Which of the six dialogs (the three classic ones with preview, then the plain ones).
    enum TDialog { dlgOpen, dlgSave, dlgInsert, newOpen, newSave, newInsert, DialogCount };

    // Settings: the application settings file (not owned; null keeps nothing). The
    // stored type indexes are read here and written back by the destructor.
    explicit TdmZelvDocFileDialogs(QWidget *ParentWindow = nullptr, TCustomIniFile *Settings = nullptr);
    ~TdmZelvDocFileDialogs() override;

    // The open dialog; on confirmation AFileName is the chosen file.
    bool LoadZelvDoc(QString &AFileName);
    // The insert dialog for one file (starting in the group folder).
    bool InsertZelvDoc(QString &AFileName);
    // The insert dialog with multiple selection; Files is emptied first.
    bool InsertZelvDoc(QStringList &Files);
    // The save dialog; false on cancel and when the chosen file exists and is read-only.
    bool SaveZelvDoc(QString &AFileName);

    // Makes InsertZelvDoc the dialog through which external groups ask for their file,
    // until this object ends.
    void RegisterGroupFileRequest();

    // The stored type index of a dialog (0-based).
    int TypeIndex(TDialog Dialog) const { return FTypeIndex[Dialog]; }
    // The preview of the classic dialog being shown; null outside a dialog with preview.
    TZelvDocPreview *Preview() const { return FPreview; }

    // Runs a prepared dialog and answers the chosen files (empty: cancelled). By default
    // the dialog is executed modally; tests answer in its place.
    using TExecute = std::function<QStringList(QFileDialog &Dialog)>;
    TExecute OnExecute;
    // Asks a yes/no question in the parent window; tests answer in its place.
    using TAsk = std::function<bool(const QString &Text)>;
    TAsk OnAsk;

private:
    struct TRequest;
    QStringList Run(const TRequest &Request);
    TZelvDocPreview *AttachPreview(QFileDialog &Dialog);

    QWidget *FParentWindow;
    TCustomIniFile *FSettings;
    int FTypeIndex[DialogCount] = {};
    TZelvDocPreview *FPreview = nullptr;
    bool FGroupRequestRegistered = false;
};
