#include "Editor/FCadActualValuesForm.h"

#include "CAD/OvCadActualValues.h"
#include "Editor/OvBaseObjectsObserver.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TCadActualValuesForm::TCadActualValuesForm(TCadActualValues &AValues, QWidget *Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FValues(AValues)
    , FHost(std::make_unique<TObserverHost>(this))
{
    setObjectName(QStringLiteral("CadActualValues"));
    auto *form = new QFormLayout(this);
    for (const QString &label : FValues.FieldLabels()) {
        if (label == QLatin1String("Korrektur")) {
            auto *row = new QWidget(this);
            auto *h = new QHBoxLayout(row);
            FCorrection = new QButtonGroup(this);
            const char *const names[] = { "keine", "links", "rechts" };
            for (int i = 0; i < 3; ++i) {
                auto *b = new QRadioButton(QString::fromLatin1(names[i]), row);
                FCorrection->addButton(b, i);
                h->addWidget(b);
            }
            FCorrection->button(FValues.AktK())->setChecked(true);
            connect(FCorrection, &QButtonGroup::idClicked, this, [this](int Id) { FValues.SetAktK(Id); });
            form->addRow(tr(" Korrektur "), row);
            continue;
        }
        auto *edit = new QLineEdit(this);
        FFields[label] = edit;
        const bool length = label == FValues.ZLabel() || label == FValues.DiameterLabel();
        if (length) {
            edit->setObjectName(label == FValues.ZLabel() ? QStringLiteral("edtAktZ") : QStringLiteral("edtAktD"));
            auto *row = new QWidget(this);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(edit);
            auto *unit = new QLabel(QStringLiteral("mm"), row);
            h->addWidget(unit);
            form->addRow(label, row);
            TExpLengObserver *o = FHost->CreateLengObserver(edit, unit);
            o->SetExpValue(label == FValues.ZLabel() ? &FValues.AktZ() : &FValues.AktD());
        } else {
            const int value = label == QLatin1String("Vorschub:") ? FValues.AktF()
                : label == QLatin1String("Typ:")                  ? FValues.AktT()
                                                                  : FValues.AktC();
            edit->setText(QString::number(value));
            connect(edit, &QLineEdit::editingFinished, this,
                [this, label, edit] { FValues.SetField(label, edit->text()); });
            form->addRow(label, edit);
        }
    }
    Follow();
}

TCadActualValuesForm::~TCadActualValuesForm()
{
    FHost->Clear();
}

QLineEdit *TCadActualValuesForm::Field(const QString &Label) const
{
    const auto it = FFields.find(Label);
    return it == FFields.end() ? nullptr : it->second;
}

void TCadActualValuesForm::Follow()
{
    setWindowTitle(FValues.Caption());
    setVisible(FValues.Visible());
}
