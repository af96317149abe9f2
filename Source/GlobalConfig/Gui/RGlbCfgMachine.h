#pragma once
// Configuration page "Maschinen": the machine manager. The page edits a private copy of
// the machine list, exchanged with the global list as an INI image: machines are added,
// renamed and deleted, their files and post-processor edited, and the current machine
// ticked.

#include "GlobalConfig/Gui/RGlbCfgBase.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TGlbCfgMachineList;
class TGlbCfgPathes;
class TMachineDesc;

class TFrGlbCfgMachine : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    TFrGlbCfgMachine(
        TGlbCfgMachineList &Machines, TGlbCfgPathes &Pathes, QWidget *parent = nullptr);
    ~TFrGlbCfgMachine() override;

    QString FrameCaption() const override { return tr("Maschinen"); }
    int FrameGroup() const override { return 1; }
    void LoadData() override;
    void SaveData() override;

    // Asks for a name (title, prompt, in-out name): false on cancel. Tells an error.
    std::function<bool(const QString &, const QString &, QString &)> AskName;
    std::function<void(const QString &)> ShowError;
    // Asks for a machine transfer file to read (in-out name): false on cancel.
    std::function<bool(QString &)> AskImportFileName;
    // Asks for a machine transfer file to write (in-out name, proposed the machine's
    // name): false on cancel.
    std::function<bool(QString &)> AskExportFileName;
    // Asks for a file (description and extension of the filter, in-out name): false on
    // cancel. Defaults to a file-open dialog in the configuration folder.
    std::function<bool(const QString &, const QString &, QString &)> AskFile;
    // Asks for a folder (in-out, starting at the given one): false on cancel.
    std::function<bool(QString &)> AskFolder;
    // The registered post-processors: code and name. Defaults to the codes registered
    // by the post-processors at start-up.
    std::function<std::vector<std::pair<int, QString>>()> Postprocessors;

    QListWidget *List() const { return FList; }
    QLineEdit *FileField(int Index) const { return FFiles[Index]; }
    QLineEdit *ExtField() const { return FExt; }
    QLineEdit *NcPathField() const { return FNcPath; }
    QComboBox *PostprocessorBox() const { return FPostprocessor; }
    QToolButton *FileButton(int Index) const { return FFileButtons[Index]; }
    QToolButton *NcPathButton() const { return FNcPathButton; }
    QLabel *CaptionStrip() const { return FCaptionStrip; }
    // Whether a file or folder field is shown as missing (yellow).
    static bool IsMarkedMissing(const QLineEdit *Field);
    QAction *ActAdd, *ActDelete, *ActRename, *ActImport, *ActExport;
    int CurrentMachineIndex() const { return FCurrentMachineIndex; }
    TMachineDesc *ShownMachine() const { return FMachineDesc; }
    void SelectRow(int Row);

protected:
    // Leaving a file or folder field colours it.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void StoreFields();
    void ShowMachine(TMachineDesc *Desc);
    void SetCurrent(int Row);
    void Add();
    void Delete();
    void Rename();
    void Import();
    void Export();
    void UpdateActions();
    void MarkUnregistered();
    // A list row for a machine: checkable, unchecked (the check marks the current machine).
    static QListWidgetItem *MachineRow(const QString &Name);
    // Inserts the row of a machine just added to the list at Index and selects it.
    void ShowAddedMachine(int Index, const QString &Name, bool WasEmpty);
    void AskFileFor(int Index);
    void AskNcPath();
    QString ResolvedNcPath() const;
    void ColourFileField(int Index);
    void ColourNcPath();
    static void Colour(QLineEdit *Field, bool Missing);

    TGlbCfgMachineList &FGlobal;
    TGlbCfgPathes &FPathes;
    std::unique_ptr<TGlbCfgMachineList> FMachineList;
    TMachineDesc *FMachineDesc = nullptr;
    int FCurrentMachineIndex = -1;
    bool FFilling = false;
    QListWidget *FList;
    QLabel *FCaptionStrip;
    QLineEdit *FFiles[4];
    QToolButton *FFileButtons[4];
    QComboBox *FPostprocessor;
    QLineEdit *FNcPath;
    QToolButton *FNcPathButton;
    QLineEdit *FExt;
};
