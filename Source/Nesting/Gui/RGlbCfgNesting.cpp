/*
 * Lets the user edit the nesting defaults and the comma-separated material list on one settings
 * page, and registers that page with the settings dialog. LoadData copies the configuration into
 * the fields and the list file into the grid; SaveData takes both back and announces a changed
 * list. Row 0 of the grid is the file's title line, and a blank row is kept at the end for new
 * entries. Lengths pass between the file's notation and the user's locale through CellFromFile and
 * CellToFile, which the cell editors use too. LoadData has to run before SaveData, because the
 * text it remembers decides whether the list is written.
 */
#include "Nesting/Gui/RGlbCfgNesting.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Nesting/OvGlbCfgNesting.h"
#include "Nesting/OvMaterialList.h"
#include "Common/OvFileSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// These numbers and the ranges in IsFloatColumn describe the same column layout, so a column
// inserted or moved in the list means changing both.
constexpr int MaterialGrainColumn = 8;
constexpr int MaterialToolTypeColumn = 9;

// The cell editors of the data rows; the title row is not edited.
class TMaterialGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Without an editor the view cannot start editing the cell.
        if (Index.row() == 0)
            return nullptr;
        const int column = Index.column();
        if (column == MaterialGrainColumn) {
            auto *box = new QComboBox(Parent);
            // Set before the completer is used, since a combo box has one only while it is
            // editable. It also lets the user type a grain that is not among the three entries.
            box->setEditable(true);
            box->addItems({ QStringLiteral("0"), QStringLiteral("X"), QStringLiteral("Y") });
            box->completer()->setCompletionMode(QCompleter::InlineCompletion);
            return box;
        }
        auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(Parent, Option, Index));
        if (edit && column == MaterialToolTypeColumn)
            edit->setValidator(new QIntValidator(edit));
        else if (edit && TFrGlbCfgNesting::IsFloatColumn(column)) {
            auto *validator = new QDoubleValidator(edit);
            // Standard notation refuses exponents such as 1e3, leaving plain decimals.
            validator->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(validator);
        }
        return edit;
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(Editor))
            box->setCurrentText(Index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }

    // A typed length goes through the file form and back, so with a decimal comma "12,5" becomes
    // "12.5" and then "12,500". Text that is no number comes through both conversions unchanged.
    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override
    {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(Editor))
            text = box->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(Editor))
            text = edit->text();
        else
            return QStyledItemDelegate::setModelData(Editor, Model, Index);
        // A typed length is shown like one read from the file.
        if (TFrGlbCfgNesting::IsFloatColumn(Index.column()))
            text = TFrGlbCfgNesting::CellFromFile(Index.column(),
                                                  TFrGlbCfgNesting::CellToFile(Index.column(), text));
        // Only the shown text is replaced; the file's field under FileTextRole stays. GridLines
        // can therefore see whether the cell still shows what was read, even after an editor was
        // opened and closed without a change.
        Model->setData(Index, text, Qt::EditRole);
    }
};

// The title row: the name left, the rest centred; data rows: the name left, grain and
// tool type centred, the numbers right.
Qt::Alignment MaterialCellAlignment(int Row, int Column)
{
    const bool centred = Row == 0 ? Column > 0 : Column == MaterialGrainColumn || Column == MaterialToolTypeColumn;
    return (Column == 0 ? Qt::AlignLeft : centred ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
}

TGlbCfgFloatEdit *NestingLengthEdit(QWidget *Parent)
{
    auto *edit = new TGlbCfgFloatEdit(Parent, 2);
    edit->setRange(-1e6, 1e6);
    return edit;
}

// The field of the file a cell was filled from.
constexpr int FileTextRole = Qt::UserRole + 1;

} // namespace

// Builds the widgets only; the values and the grid rows come with LoadData.
TFrGlbCfgNesting::TFrGlbCfgNesting(TGlbCfgNesting &Nesting, std::function<QString()> MaterialFile, QWidget *parent)
    : TFrGlbCfgBase(parent)
    , FNesting(Nesting)
    , FMaterialFile(std::move(MaterialFile))
{
    auto *layout = new QVBoxLayout(this);

    auto *defaults = new QGroupBox(this);
    auto *defaultsForm = new QFormLayout(defaults);
    // Adds one form line holding several edits side by side, with an optional unit behind the
    // last. The caption comes as a function, not as finished text, so that it can be translated
    // anew.
    const auto row = [this](QGroupBox *Box, QFormLayout *Form, std::function<QString()> Caption,
                            std::initializer_list<QWidget *> Edits, bool Unit) {
        auto *line = new QHBoxLayout;
        for (QWidget *edit : Edits)
            line->addWidget(edit);
        if (Unit)
            line->addWidget(new QLabel(QStringLiteral("mm"), Box));
        Form->addRow(TextLabel(Box, std::move(Caption)), line);
    };
    for (auto *&edit : FDim)
        edit = NestingLengthEdit(defaults);
    for (auto *&edit : FTrim)
        edit = NestingLengthEdit(defaults);
    for (auto *&edit : FMargin)
        edit = NestingLengthEdit(defaults);
    row(defaults, defaultsForm, [] { return tr("Größe:"); }, { FDim[0], FDim[1], FDim[2] }, true);
    row(defaults, defaultsForm, [] { return tr("Besäumen:"); }, { FTrim[0], FTrim[1] }, false);
    row(defaults, defaultsForm, [] { return tr("Hinterer Rand:"); }, { FMargin[0], FMargin[1] }, false);
    layout->addWidget(defaults);

    auto *tool = new QGroupBox(this);
    auto *toolForm = new QFormLayout(tool);
    FCutWidth = NestingLengthEdit(tool);
    FToolType = new TBoundedSpinBox(tool);
    FToolType->setRange(-1, 1000000);
    row(tool, toolForm, [] { return tr("Durchmesser:"); }, { FCutWidth }, true);
    row(tool, toolForm, [] { return tr("Werkzeugtyp:"); }, { FToolType }, false);
    layout->addWidget(tool);

    auto *general = new QGroupBox(this);
    auto *generalForm = new QFormLayout(general);
    FUseRelativePathNames = new QCheckBox(general);
    row(general, generalForm, [] { return tr("Dateiformat:"); }, { FUseRelativePathNames }, false);
    layout->addWidget(general);

    auto *materials = new QGroupBox(this);
    auto *materialsLayout = new QVBoxLayout(materials);
    FGrid = new QTableWidget(0, MaterialColumnCount, materials);
    // The column titles are in row 0, taken from the file, so the grid's own header would only add
    // numbers.
    FGrid->horizontalHeader()->hide();
    FGrid->setItemDelegate(new TMaterialGridDelegate(FGrid));
    materialsLayout->addWidget(FGrid);
    layout->addWidget(materials, 1);
    connect(FGrid, &QTableWidget::itemChanged, this, [this] { KeepEmptyLastRow(); });

    // The group boxes are local variables, so their pointers are captured by copy and stay usable
    // after the constructor returns.
    Texts().Add([=, this] {
        defaults->setTitle(tr("Standardwerte"));
        tool->setTitle(tr("Aufteil-Werkzeug"));
        general->setTitle(tr("Allgemein"));
        materials->setTitle(tr("Material-Liste"));
        FUseRelativePathNames->setText(tr("relative Pfade verwenden"));
    });
}

bool TFrGlbCfgNesting::IsFloatColumn(int Column)
{
    return (Column >= 1 && Column <= 7) || Column == 10;
}

// Turns a field with a decimal point into the shown text: with a decimal comma "1234.5" becomes
// "1234,500". Empty fields, words and infinite values are no finite number and are shown as they
// are.
QString TFrGlbCfgNesting::CellFromFile(int Column, const QString &Text, const QLocale &Locale)
{
    if (!IsFloatColumn(Column))
        return Text;
    bool ok = false;
    const double value = QLocale::c().toDouble(Text.trimmed(), &ok);
    // "0.000": lengths in a list are read more easily without group separators.
    QLocale locale = Locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return ok && std::isfinite(value) ? locale.toString(value, 'f', 3) : Text;
}

// The way back from CellFromFile: reads the number in the user's locale and writes it with a
// decimal point and at most three decimals. Text that is no finite number is returned untouched.
QString TFrGlbCfgNesting::CellToFile(int Column, const QString &Text, const QLocale &Locale)
{
    if (!IsFloatColumn(Column))
        return Text;
    bool ok = false;
    const double value = Locale.toDouble(Text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return Text;
    QString text = QString::number(value, 'f', 3);
    // The text has three decimals here, so the loop stops at the point at the latest and never
    // eats zeros of the whole part: "100.000" becomes "100." and then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value such as -0.0001 is rounded to "-0.000" and trimmed to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void TFrGlbCfgNesting::LoadData()
{
    const TCutConfig &config = FNesting.CutConfig();
    FDim[0]->SetStoredValue(double(config.DefDimX));
    FDim[1]->SetStoredValue(double(config.DefDimY));
    FDim[2]->SetStoredValue(double(config.DefDimZ));
    FTrim[0]->SetStoredValue(double(config.DefTrimX));
    FTrim[1]->SetStoredValue(double(config.DefTrimY));
    FMargin[0]->SetStoredValue(double(config.DefMarginX));
    FMargin[1]->SetStoredValue(double(config.DefMarginY));
    FCutWidth->SetStoredValue(config.CutWidth);
    FToolType->setValue(config.ToolType);
    FUseRelativePathNames->setChecked(config.UseRelativePathNames);

    // The built-in list stands in when there is no file name or the file does not exist. A file
    // that exists but cannot be opened raises an error instead, before the grid is touched.
    QString text = QString::fromLatin1(MaterialDBDefaultText);
    QFile file(FMaterialFile ? FMaterialFile() : QString());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        text = DecodeAnsiText(file.readAll());
    }
    FillGrid(SplitTextLines(text));
    // Remembered as GridLines would write it, not as the file had it. Differences in quoting or
    // blank lines alone therefore don't count as a change by the user.
    FSavedLines = GridLines();
}

void TFrGlbCfgNesting::FillGrid(const QStringList &Lines)
{
    // Each cell set would otherwise report itemChanged and run KeepEmptyLastRow on a half-filled
    // grid; it is called once at the end instead.
    const QSignalBlocker blocker(FGrid);
    FGrid->clearContents();
    FGrid->setRowCount(static_cast<int>(Lines.size()));
    for (int r = 0; r < Lines.size(); ++r) {
        const QStringList fields = SplitMaterialDBLine(Lines[r]);
        for (int c = 0; c < MaterialColumnCount; ++c) {
            // A short line is padded with empty fields, so each row gets an item in each column;
            // fields beyond the last column are not taken over.
            const QString field = c < fields.size() ? fields[c] : QString();
            auto *item = new QTableWidgetItem(r == 0 ? field : CellFromFile(c, field));
            item->setData(FileTextRole, field);
            item->setTextAlignment(MaterialCellAlignment(r, c));
            if (r == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            FGrid->setItem(r, c, item);
        }
    }
    KeepEmptyLastRow();
}

// Runs after each change of a cell, so typing into the blank last row at once adds the next one.
// Blanks alone do not count as content.
void TFrGlbCfgNesting::KeepEmptyLastRow()
{
    const int rows = FGrid->rowCount();
    // A grid with just the title row gets a data row even when the title itself is blank.
    if (rows > 1) {
        bool empty = true;
        for (int c = 0; c < MaterialColumnCount && empty; ++c)
            if (const QTableWidgetItem *item = FGrid->item(rows - 1, c))
                empty = item->text().trimmed().isEmpty();
        if (empty)
            return;
    }
    const QSignalBlocker blocker(FGrid);
    FGrid->insertRow(rows);
    for (int c = 0; c < MaterialColumnCount; ++c) {
        // These items carry no FileTextRole, so what is typed here is converted by CellToFile when
        // saving.
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(MaterialCellAlignment(rows, c));
        FGrid->setItem(rows, c, item);
    }
}

// Gives the list as file lines. LoadData and SaveData compare its results, so the same cells have
// to give the same text each time.
QStringList TFrGlbCfgNesting::GridLines() const
{
    QStringList lines;
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        QStringList fields;
        bool empty = true;
        for (int c = 0; c < MaterialColumnCount; ++c) {
            const QTableWidgetItem *item = FGrid->item(r, c);
            const QString text = item ? item->text() : QString();
            empty = empty && text.trimmed().isEmpty();
            // A cell shown as it was read keeps the file's text: its length is not
            // rounded to the three decimals shown.
            const QVariant fileText = item ? item->data(FileTextRole) : QVariant();
            // A field "19.0004" is shown as "19,000" with a decimal comma; while the cell still
            // reads so, "19.0004" is written back. Once changed to "19,500" it no longer matches
            // and is written as "19.5".
            const QString stored = r == 0 ? text
                : fileText.isValid() && CellFromFile(c, fileText.toString()) == text
                ? fileText.toString()
                : CellToFile(c, text);
            fields << QuoteSeparatedField(stored, QLatin1Char(','));
        }
        // The grid pads the title to the full column count, and those empty fields are taken off
        // again. An entirely blank title still gives an empty line, so the first material does not
        // move up into the title's place.
        if (r == 0) {
            // The title line keeps its own number of fields.
            while (!fields.isEmpty() && fields.last().isEmpty())
                fields.removeLast();
        } else if (empty) {
            // Leaves out the blank row kept for new entries, and rows the user has emptied.
            continue;
        }
        lines << fields.join(QLatin1Char(','));
    }
    return lines;
}

// The settings are taken over first, so they are kept even when the list needs no writing or its
// writing fails.
void TFrGlbCfgNesting::SaveData()
{
    TCutConfig &config = FNesting.CutConfig();
    // Only the lengths the user changed; the others keep their stored value exactly.
    const auto take = [](auto &Setting, const TGlbCfgFloatEdit *Edit) {
        if (Edit->IsChanged())
            Setting = Edit->value();
    };
    take(config.DefDimX, FDim[0]);
    take(config.DefDimY, FDim[1]);
    take(config.DefDimZ, FDim[2]);
    take(config.DefTrimX, FTrim[0]);
    take(config.DefTrimY, FTrim[1]);
    take(config.DefMarginX, FMargin[0]);
    take(config.DefMarginY, FMargin[1]);
    take(config.CutWidth, FCutWidth);
    config.ToolType = FToolType->value();
    config.UseRelativePathNames = FUseRelativePathNames->isChecked();

    const QString fileName = FMaterialFile ? FMaterialFile() : QString();
    const QStringList lines = GridLines();
    // A material list the user did not change is not written again.
    if (fileName.isEmpty() || lines == FSavedLines)
        return;
    const QString text = JoinTextLines(lines);
    // Names the code page cannot hold keep their characters in UTF-8 with its mark,
    // which the readers recognise.
    const QByteArray bytes = IsWindows1252Text(text) ? EncodeWindows1252(text) : EncodeText(text, TTextEncoding::Utf8);
    // When writing raises an error, the two steps below are skipped: the remembered lines stay
    // old, so the next save tries again, and no change is announced for a list that was not
    // stored.
    SaveFileContentOrThrow(fileName, bytes);
    FSavedLines = lines;
    FNesting.MaterialDBChanged();
}

// Without an Enabled function the page depends only on the nesting settings being present.
void RegisterNestingGlbCfgFrame(std::function<bool()> Enabled)
{
    RegisterGlbCfgFrameClass({ foNesting, QStringLiteral("TFrGlbCfgNesting"),
        [Enabled = std::move(Enabled)] { return GlbCfgNesting() != nullptr && (!Enabled || Enabled()); },
        [](QWidget *parent) {
            // The settings are dereferenced here without a test, so the page may be made only
            // while the condition above holds. The file name is passed as a function and asked for
            // at each load and save, so a path changed meanwhile is followed.
            return new TFrGlbCfgNesting(*GlbCfgNesting(),
                [] { return GlbCfgPathes() ? GlbCfgPathes()->FullCutStockFileName() : QString(); }, parent);
        } });
}
