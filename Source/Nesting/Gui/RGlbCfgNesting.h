#pragma once
// Configuration page "Nesting": the default sheet, the cut tool, the path form of cut-plan
// files, and the material database as a grid. The page exists only where nesting is
// offered.

#include "GlobalConfig/Gui/RGlbCfgBase.h"
#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"

#include <QLocale>

#include <functional>

class QCheckBox;
class QSpinBox;
class QTableWidget;
class TGlbCfgNesting;

class TFrGlbCfgNesting : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    // The columns of the material database, one per field of a line.
    static constexpr int MaterialColumnCount = 11;

    // MaterialFile gives the material database's file name when the page loads or saves.
    TFrGlbCfgNesting(TGlbCfgNesting &Nesting, std::function<QString()> MaterialFile, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Nesting"); }
    int FrameGroup() const override { return 0; }
    // The edits from the settings; the grid from the file (its default content when the
    // file does not exist yet).
    void LoadData() override;
    // The edits the user changed into the settings; a grid the user changed into the
    // file, written beside it and renamed over it (cells left as they were keep their
    // text of the file); then every material list reloads.
    void SaveData() override;

    TGlbCfgFloatEdit *DimX() const { return FDim[0]; }
    TGlbCfgFloatEdit *DimY() const { return FDim[1]; }
    TGlbCfgFloatEdit *DimZ() const { return FDim[2]; }
    TGlbCfgFloatEdit *TrimX() const { return FTrim[0]; }
    TGlbCfgFloatEdit *TrimY() const { return FTrim[1]; }
    TGlbCfgFloatEdit *MarginX() const { return FMargin[0]; }
    TGlbCfgFloatEdit *MarginY() const { return FMargin[1]; }
    TGlbCfgFloatEdit *CutWidth() const { return FCutWidth; }
    QSpinBox *ToolType() const { return FToolType; }
    QCheckBox *UseRelativePathNames() const { return FUseRelativePathNames; }
    // Row 0 the title line, one row per material, and one empty row to type a new one
    // into (empty rows are not written).
    QTableWidget *MaterialGrid() const { return FGrid; }

    // Whether a column of a data row holds a length (shown with three decimals).
    static bool IsFloatColumn(int Column);
    // A field of the file as the grid shows it: in a float column a number with a
    // decimal point becomes the locale's form with three decimals (no group separator);
    // other text as is.
    static QString CellFromFile(int Column, const QString &Text, const QLocale &Locale = QLocale());
    // A cell as the file holds it: in a float column a number in the locale's form
    // becomes a number with a decimal point and at most three decimals; other text as is.
    static QString CellToFile(int Column, const QString &Text, const QLocale &Locale = QLocale());

private:
    void FillGrid(const QStringList &Lines);
    QStringList GridLines() const;
    void KeepEmptyLastRow();

    TGlbCfgNesting &FNesting;
    std::function<QString()> FMaterialFile;
    // The file's lines as the grid gave them at the last load or save.
    QStringList FSavedLines;
    TGlbCfgFloatEdit *FDim[3];
    TGlbCfgFloatEdit *FTrim[2];
    TGlbCfgFloatEdit *FMargin[2];
    TGlbCfgFloatEdit *FCutWidth;
    QSpinBox *FToolType;
    QCheckBox *FUseRelativePathNames;
    QTableWidget *FGrid;
};

// Registers the page in its place of the configuration dialog; Enabled tells whether
// nesting is offered (asked when the dialog is made).
void RegisterNestingGlbCfgFrame(std::function<bool()> Enabled);
