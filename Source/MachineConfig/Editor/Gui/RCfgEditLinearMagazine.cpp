/*
 * Edits a linear magazine's direction, distance and orientation, together with a grid holding one
 * offset per place. Values go to the magazine as soon as an edit or a cell is left, and the grid
 * is then refreshed from the magazine, because one value can change others. Two flags keep this
 * circle from feeding itself: FLoading marks cell changes made by the code, FInCellChange an
 * offset being written. The methods work on a pointer that DataChanged sets and that is null for
 * any other kind of object.
 */
#include "MachineConfig/Editor/Gui/RCfgEditLinearMagazine.h"

#include "MachineConfig/Editor/OvCfgEditTexts.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{
// Cell editor of the offsets: empty or a decimal number of the user's locale.
class TLinMagOffsetDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(Editor);
        double value = 0;
        // Empty text is let through on purpose; only text that is neither blank nor a number is
        // stopped, before it reaches the cell and triggers CellChanged.
        if (edit && !edit->text().trimmed().isEmpty() && !ParseDisplayFloat(edit->text(), value))
            return; // refused: the cell keeps its value
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }
};

QLineEdit *LinMagEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    // Room for four digits, a separator and three decimals, as in 1234.567, which matches the
    // format used in LoadData.
    edit->setMaxLength(8);
    return edit;
}
} // namespace

TFrCfgEditLinearMagazine::TFrCfgEditLinearMagazine(QWidget *AOwner)
    : TFrCfgEditCustomMagazine(AOwner)
{
    SetHelpContext(193);
    QVBoxLayout *layout = GeometryLayout();
    auto *form = new QFormLayout;
    FEdtDirection = LinMagEdit(this, "edtPlaceDirection");
    FEdtDistance = LinMagEdit(this, "edtPlaceDistance");
    FEdtOrientation = LinMagEdit(this, "edtPlaceOrientation");
    form->addRow(tr("Richtung:"), FEdtDirection);
    form->addRow(tr("Platzabstand:"), FEdtDistance);
    form->addRow(tr("Drehung:"), FEdtOrientation);
    layout->addLayout(form);
    FGrid = new QTableWidget(0, 2, this);
    FGrid->setObjectName(QStringLiteral("edtPlaceOffsets"));
    FGrid->setHorizontalHeaderLabels({ tr("Platz"), tr("Offset") });
    FGrid->verticalHeader()->hide();
    FGrid->setColumnWidth(0, 50);
    // Only the offset column gets the checking editor. The view does not take ownership of a
    // delegate, so the grid is made its parent.
    FGrid->setItemDelegateForColumn(1, new TLinMagOffsetDelegate(FGrid));
    layout->addWidget(FGrid, 1);
    connect(FGrid, &QTableWidget::itemChanged, this, &TFrCfgEditLinearMagazine::CellChanged);
    // Each edit writes its value when it is left.
    const auto writeOnLeave = [this](QLineEdit *Edit, std::function<void(TLinearMagazine &, double)> Set) {
        // Edit and Set are captured by value because the connection outlives both this constructor
        // and the helper lambda.
        connect(Edit, &QLineEdit::editingFinished, this, [this, Edit, Set] {
            double value = 0;
            // Text that is not a number leaves the magazine as it was; the text itself stays in
            // the edit.
            if (FLinearMagazine && ParseDisplayFloat(Edit->text(), value)) {
                Set(*FLinearMagazine, value);
                // The offsets shown may depend on the value just set, so the grid is filled again
                // from the magazine.
                LoadPlaceOffsets();
            }
        });
    };
    writeOnLeave(FEdtDirection, [](TLinearMagazine &M, double V) { M.SetPlaceDirection(V); });
    writeOnLeave(FEdtDistance, [](TLinearMagazine &M, double V) { M.SetPlaceDistance(V); });
    writeOnLeave(FEdtOrientation, [](TLinearMagazine &M, double V) { M.SetPlaceOrientation(V); });
}

void TFrCfgEditLinearMagazine::DataChanged()
{
    TFrCfgEditCustomMagazine::DataChanged();
    // The offsets have no interface of their own: they belong to the linear magazine.
    FLinearMagazine = dynamic_cast<TLinearMagazine *>(Data());
}

void TFrCfgEditLinearMagazine::UpdateControls()
{
    TFrCfgEditCustomMagazine::UpdateControls();
    // The fields can be edited only with a linear magazine bound and an access level of 0 to 3, as
    // far as levels start at 0; from 4 on they are disabled.
    const bool enabled = FLinearMagazine && AccessLevel() < 4;
    for (QWidget *control : { static_cast<QWidget *>(FGrid), static_cast<QWidget *>(FEdtDirection),
                              static_cast<QWidget *>(FEdtDistance), static_cast<QWidget *>(FEdtOrientation) })
        control->setEnabled(enabled);
}

void TFrCfgEditLinearMagazine::ClearData()
{
    TFrCfgEditCustomMagazine::ClearData();
    // Clearing a QLineEdit in code does not emit editingFinished, so the empty fields are not
    // written to the magazine.
    FEdtDirection->clear();
    FEdtDistance->clear();
    FEdtOrientation->clear();
    FGrid->setRowCount(0);
}

void TFrCfgEditLinearMagazine::LoadData()
{
    TFrCfgEditCustomMagazine::LoadData();
    if (!FLinearMagazine)
        return;
    const QString format = QStringLiteral("###0.000");
    FEdtDistance->setText(FormatDisplayFloat(FLinearMagazine->PlaceDistance(), format));
    FEdtDirection->setText(FormatDisplayFloat(FLinearMagazine->PlaceDirection(), format));
    FEdtOrientation->setText(FormatDisplayFloat(FLinearMagazine->PlaceOrientation(), format));
    LoadPlaceOffsets();
}

// Each field is saved on its own, so one unreadable entry does not hold back the others. The
// offsets are missing here because CellChanged has already written them.
void TFrCfgEditLinearMagazine::SaveData()
{
    TFrCfgEditCustomMagazine::SaveData();
    if (!FLinearMagazine)
        return;
    double value = 0;
    if (ParseDisplayFloat(FEdtDistance->text(), value))
        FLinearMagazine->SetPlaceDistance(value);
    if (ParseDisplayFloat(FEdtDirection->text(), value))
        FLinearMagazine->SetPlaceDirection(value);
    if (ParseDisplayFloat(FEdtOrientation->text(), value))
        FLinearMagazine->SetPlaceOrientation(value);
}

void TFrCfgEditLinearMagazine::UpdateMagazineData()
{
    TFrCfgEditCustomMagazine::UpdateMagazineData();
    // A cell being written rewrites the cells itself: its editor is still closing.
    if (!FInCellChange)
        LoadData();
}

void TFrCfgEditLinearMagazine::LoadPlaceOffsets()
{
    // Filling the grid emits itemChanged for the new items; without the flag CellChanged would
    // write each value straight back.
    FLoading = true;
    FGrid->setRowCount(0);
    if (FLinearMagazine) {
        const int count = FLinearMagazine->PlaceCount();
        FGrid->setRowCount(count);
        for (int i = 0; i < count; ++i) {
            auto *place = dynamic_cast<IInterface *>(FLinearMagazine->Place(i));
            auto *caption = Supports<IDisplayCaption>(place);
            // A place without a caption is shown by its number counted from 1, so index 0 appears
            // as "1".
            auto *name = new QTableWidgetItem(caption ? caption->GetDisplayCaption() : QString::number(i + 1));
            // The name column is for reading only; CellChanged ignores it as well.
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            FGrid->setItem(i, 0, name);
            FGrid->setItem(i, 1, new QTableWidgetItem(FormatDisplayFloat(FLinearMagazine->PlaceOffset(i),
                                                                         QStringLiteral("#0.000"))));
        }
    }
    FLoading = false;
}

void TFrCfgEditLinearMagazine::CellChanged(QTableWidgetItem *Item)
{
    if (FLoading || !FLinearMagazine || Item->column() != 1)
        return;
    const int place = Item->row();
    double value = 0;
    // The row is checked against the magazine too, as its number of places may have changed since
    // the grid was filled.
    if (place < 0 || place >= FLinearMagazine->PlaceCount() || !ParseDisplayFloat(Item->text(), value))
        return;
    // While this is set, UpdateMagazineData skips LoadData, which would delete and recreate the
    // very item being edited.
    FInCellChange = true;
    FLinearMagazine->SetPlaceOffset(place, value);
    FInCellChange = false;
    // Later places moved with it: their cells are rewritten in place (the cell editor
    // may still be closing, so no item is replaced here).
    FLoading = true;
    // Limited by both counts, so a grid and a magazine of different length are handled. FLoading
    // is set because each setText with a new value emits itemChanged and would call this method
    // again.
    for (int row = 0; row < FGrid->rowCount() && row < FLinearMagazine->PlaceCount(); ++row)
        if (QTableWidgetItem *cell = FGrid->item(row, 1))
            cell->setText(FormatDisplayFloat(FLinearMagazine->PlaceOffset(row), QStringLiteral("#0.000")));
    // An offset of its own ends the even distance.
    FEdtDistance->setText(FormatDisplayFloat(FLinearMagazine->PlaceDistance(), QStringLiteral("###0.000")));
    FLoading = false;
}
