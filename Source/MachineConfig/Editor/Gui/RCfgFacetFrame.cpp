#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrCfgFacet::TFrCfgFacet(const TCfgFacet &AFacet, QWidget *AOwner, bool AsRow)
    : TFrEditBaseFrame(AOwner)
    , FFacet(AFacet)
{
    setObjectName(QStringLiteral("FrCfg") + AFacet.Name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *host = this;
    if (!AFacet.Title.isEmpty()) {
        FGroup = new QGroupBox(AFacet.Title, this);
        outer->addWidget(FGroup);
        host = FGroup;
    }
    auto *grid = new QGridLayout;
    if (FGroup)
        FGroup->setLayout(grid);
    else
        outer->addLayout(grid);
    int line = 0;
    int column = 0;
    for (const TCfgFacetField &field : AFacet.Fields) {
        TRow row{ &field, nullptr, nullptr, nullptr };
        switch (field.Kind) {
        case TCfgFieldKind::Check: {
            auto *check = new QCheckBox(field.Caption, host);
            connect(check, &QCheckBox::clicked, this, [this, line] { WriteField(FRows[static_cast<size_t>(line)]); });
            row.Edit = check;
            break;
        }
        case TCfgFieldKind::Choice: {
            auto *list = new QComboBox(host);
            list->addItems(field.Items);
            connect(list, &QComboBox::currentIndexChanged, this,
                    [this, line] { WriteField(FRows[static_cast<size_t>(line)]); });
            row.Edit = list;
            break;
        }
        default: {
            auto *edit = new QLineEdit(host);
            if (field.Kind != TCfgFieldKind::Text)
                edit->setMaxLength(8);
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, line] { WriteField(FRows[static_cast<size_t>(line)]); });
            row.Edit = edit;
            break;
        }
        }
        row.Edit->setObjectName(field.Control);
        if (field.Kind != TCfgFieldKind::Check && !field.Caption.isEmpty()) {
            row.Caption = new QLabel(field.Caption, host);
            row.Caption->setBuddy(row.Edit);
        }
        if (!field.Unit.isEmpty())
            row.Unit = new QLabel(field.Unit, host);
        const int gridLine = AsRow ? 0 : line;
        const int first = AsRow ? column : 0;
        if (row.Caption)
            grid->addWidget(row.Caption, gridLine, first);
        grid->addWidget(row.Edit, gridLine, first + 1);
        if (row.Unit)
            grid->addWidget(row.Unit, gridLine, first + 2);
        column += 3;
        FRows.push_back(row);
        ++line;
    }
}

QWidget *TFrCfgFacet::Control(const QString &Name) const
{
    for (const TRow &row : FRows)
        if (row.Field->Control == Name)
            return row.Edit;
    return nullptr;
}

QString TFrCfgFacet::ControlText(const TRow &Row) const
{
    if (auto *check = qobject_cast<QCheckBox *>(Row.Edit))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *list = qobject_cast<QComboBox *>(Row.Edit))
        return list->currentText();
    return static_cast<QLineEdit *>(Row.Edit)->text();
}

void TFrCfgFacet::WriteField(const TRow &Row)
{
    // Loading moves lists and boxes too; only the user's changes are written.
    if (FLoading || !Data() || !Row.Edit->isEnabled())
        return;
    SetCfgFieldText(*Row.Field, Data(), ControlText(Row));
}

void TFrCfgFacet::UpdateControls()
{
    TFrEditBaseFrame::UpdateControls();
    bool any = false;
    for (const TRow &row : FRows) {
        const bool present = Data() && row.Field->Present(Data());
        any = any || present;
        row.Edit->setEnabled(present && AccessLevel() < row.Field->EditBelow);
        if (row.Caption)
            row.Caption->setEnabled(present);
        if (row.Unit)
            row.Unit->setEnabled(present);
    }
    if (FGroup)
        FGroup->setEnabled(any);
}

void TFrCfgFacet::ClearData()
{
    TFrEditBaseFrame::ClearData();
    FLoading = true;
    for (const TRow &row : FRows) {
        if (auto *check = qobject_cast<QCheckBox *>(row.Edit))
            check->setChecked(false);
        else if (auto *list = qobject_cast<QComboBox *>(row.Edit))
            list->setCurrentIndex(-1);
        else
            static_cast<QLineEdit *>(row.Edit)->clear();
    }
    FLoading = false;
}

void TFrCfgFacet::LoadData()
{
    TFrEditBaseFrame::LoadData();
    FLoading = true;
    for (const TRow &row : FRows) {
        if (!Data() || !row.Field->Present(Data()))
            continue;
        const QString text = CfgFieldText(*row.Field, Data());
        if (auto *check = qobject_cast<QCheckBox *>(row.Edit))
            check->setChecked(text == QLatin1String("1"));
        else if (auto *list = qobject_cast<QComboBox *>(row.Edit))
            list->setCurrentIndex(static_cast<int>(row.Field->Items.indexOf(text)));
        else
            static_cast<QLineEdit *>(row.Edit)->setText(text);
    }
    FLoading = false;
}

void TFrCfgFacet::SaveData()
{
    TFrEditBaseFrame::SaveData();
    for (const TRow &row : FRows)
        WriteField(row);
}
