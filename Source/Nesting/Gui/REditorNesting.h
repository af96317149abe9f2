#pragma once
// The editor's nesting pane: the part list in a grid, a folder tree and file list beside it
// from which workpiece documents are dragged into the grid, and the file actions for part
// lists. Saving a ".xprt" nests it in the background; the cut plan is saved beside it and
// its sheet documents replace the editor's open documents.

#include "Editor/RBaseEditorFrame.h"
#include "Nesting/OvCuttingOptimizer.h"
#include "Nesting/OvGlbCfgNesting.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFileSystemModel;
class QLabel;
class QListView;
class QSplitter;
class QTableWidget;
class QTreeView;
class TMaterialList;

// One row of part data.
struct TDefaultDataRec {
    QString Name;
    int Required = 0;
    Extended DimLeng = 0;
    Extended DimWidth = 0;
    Extended DimZ = 0;
    QString Grain;
    QString Material;
    Extended EdgeL1 = 0;
    Extended EdgeL2 = 0;
    Extended EdgeW1 = 0;
    Extended EdgeW2 = 0;
    QString PartProgram;
};

class TFrEditorNesting : public TFrBaseEditorFrame
{
    Q_OBJECT
public:
    enum TColumn {
        colNr,
        colName,
        colRequired,
        colLeng,
        colWidth,
        colThickness,
        colMaterial,
        colGrain,
        colPartProgram,
        colCount
    };

    // The dialogs, questions and messages the pane shows; tests replace them.
    struct THooks {
        // Save: a save dialog; answers the chosen file or empty when cancelled.
        std::function<QString(const QString &Preset, bool Save)> FileDialog;
        std::function<QMessageBox::StandardButton(
            const QString &Text, QMessageBox::StandardButtons Buttons)>
            Ask;
        std::function<void(const QString &Text)> Message;
        // A failure (a file not read or written, a nesting that raised); Message when unset.
        std::function<void(const QString &Text)> Error;
        // The editor replaces its open documents by these (nothing for an empty list).
        std::function<void(const QString &FileName, const QStringList &Files)> OpenDocuments;
        // The editor closes its tabs of these files; false when one stays open.
        std::function<bool(const QStringList &Files)> CloseDocuments;
        // The nesting itself, run on a worker thread (our optimiser by default).
        std::function<void(const TCutConfig &, TCutStockList *, TCutPartList &, TCutSolution &,
            const TCheckTerminate &)>
            Nest;
    };

    explicit TFrEditorNesting(QWidget *AOwner = nullptr);
    ~TFrEditorNesting() override;

    THooks &Hooks() { return FHooks; }
    QTableWidget *Grid() const { return FGrid; }
    // Under the grid after a nesting: the parts it put on the settings' default sheet
    // (no sheet of their material and thickness in the material list), with its size.
    QLabel *SheetNote() const { return FSheetNote; }
    QAction *Action(const QString &Name) const;

    const QString &CurrentFileName() const { return FCurrentFileName; }
    void SetCurrentFileName(const QString &Value);
    const QString &DefaultMaterial() const { return FDefaultMaterial; }
    void SetDefaultMaterial(const QString &Value) { FDefaultMaterial = Value; }
    // The nesting settings of the running program, or the defaults without one.
    TCutConfig CutConfig() const;
    // The stock sheets file read when a nesting starts (the material database by default).
    void SetStockFileName(const QString &Value) { FStockFileName = Value; }

    void ClearGrid();
    // False (and a message naming the extension or the error) when nothing was read.
    bool LoadData(const QString &FileName);
    bool ImportData(const QString &FileName);
    bool SaveData(const QString &FileName);
    void LoadFromList(TCutBase &List);
    // Answers the rows that cannot be parts (no name, a count or size that is no
    // number), each named with its number and why; those rows are not in Target. Parts
    // that cannot be nested (no count, length or width) are in Target and, when asked
    // for, named in Incomplete.
    QStringList SaveToList(TCutPartList &Target, QStringList *Incomplete = nullptr) const;
    // The caption of a grid column, as the user sees it.
    QString ColumnCaption(int Column) const;
    // The data rows: those with a name, or any typed cell.
    int RowCount() const;
    bool Modified() const { return FModified; }

    // Dropped workpiece documents: the first fills only the empty cells of Row (or of
    // the usual row when Row is outside the data rows), the others new last rows. Answers
    // how many of the files loaded.
    int DropFiles(const QStringList &Files, int Row);

    // Starts the nesting of a part list saved as FileName; ignored while one runs.
    void ResolvePartList(const TCutPartList &PartList, const QString &FileName);
    bool Optimizing() const { return FOptimizeCnt > 0; }
    // Blocks (handling events) until no nesting runs; false when TimeoutMs passed first.
    bool WaitForNesting(int TimeoutMs);

    void RestoreState(const TCustomIniFile &Ini) override;
    void SaveState(TCustomIniFile &Ini) const override;

protected:
    void DoDeactivate() override;

private:
    struct TNestingJob;
    void BuildActions();
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FileImport();
    bool AskSave();
    // Reads a part list, CSV file or cut plan into the grid; with Replace the grid is
    // emptied first, once the file has been read, so a file that cannot be read leaves
    // the list as it was.
    bool ReadFile(const QString &FileName, bool Replace);
    void AddPart(const TDefaultDataRec &Part);
    int AppendRow();
    // The blank last row, or a new one.
    int NextRow();
    void SetCell(int Row, int Column, const QString &Text, bool OnlyWhenEmpty = false);
    QString Cell(int Row, int Column) const;
    void BeginOptimize();
    void EndOptimize();
    void NestingDone(const std::shared_ptr<TNestingJob> &Job);
    void HandleSolutionFiles(TCutSolution &Solution, const QString &PlanFile);
    void ShowMessage(const QString &Text);
    void ShowError(const QString &Text);
    void CellChanged(int Row, int Column);
    void KeepEmptyLastRow();
    void UpdateCaption();

    THooks FHooks;
    QString FCurrentFileName;
    QString FDefaultMaterial;
    QString FStockFileName;
    const QStringList FGrainStrings;
    // Thickness, material and grain remembered per part name (found without case).
    std::vector<TDefaultDataRec> FDataRec;
    std::unique_ptr<TMaterialList> FMaterialList;
    int FOptimizeCnt = 0;
    bool FModified = false;
    std::shared_ptr<TNestingJob> FRunning;
    QTableWidget *FGrid;
    QLabel *FSheetNote = nullptr;
    QSplitter *FHorzSplitter;
    QSplitter *FVertSplitter;
    QFileSystemModel *FTreeModel;
    QFileSystemModel *FListModel;
    QTreeView *FTree;
    QListView *FList;
};

// Fills the editor's nesting slot: the pane is made only when the optimiser is installed,
// and it opens sheet documents through the editor module.
// Also gives the panel data pane (registered before) the material database's names.
void RegisterNestingEditorPane();
