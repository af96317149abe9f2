/*
 * Builds one row for each label the values object reports and ties every row back to that object.
 * Length rows hand an observer the address of the value itself, the other edits write through
 * SetField, and the radio buttons write through SetAktK. Labels are created blank together with
 * their German key, so Retranslate can fill them at the start and again on a language change,
 * while Follow brings title and visibility up to date.
 */
#include "Editor/FCadActualValuesForm.h"

#include "CAD/OvCadActualValues.h"
#include "Editor/OvBaseObjectsObserver.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The values are held by reference and the observers get addresses inside them, so the object must
// outlive the form. The set of rows is fixed here; Follow does not rebuild it.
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
            for (int i = 0; i < 3; ++i) {
                auto *b = new QRadioButton(row);
                FCorrection->addButton(b, i);
                h->addWidget(b);
            }
            // AktK doubles as the button id and must lie in 0 to 2, since button() returns null
            // for an id not in the group; 1 checks the second button, shown as "links".
            FCorrection->button(FValues.AktK())->setChecked(true);
            connect(FCorrection, &QButtonGroup::idClicked, this, [this](int Id) { FValues.SetAktK(Id); });
            FCorrectionLabel = new QLabel(row);
            form->addRow(FCorrectionLabel, row);
            continue;
        }
        auto *edit = new QLineEdit(this);
        // Keyed by the untranslated label, so Field("Z:") finds the edit in whatever language is
        // shown.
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
            form->addRow(AddLabel(label), row);
            TExpLengObserver *o = FHost->CreateLengObserver(edit, unit);
            o->SetExpValue(label == FValues.ZLabel() ? &FValues.AktZ() : &FValues.AktD());
        } else {
            // A label that is neither a length nor one of the two named here takes its value from
            // AktC.
            const int value = label == QLatin1String("Vorschub:") ? FValues.AktF()
                : label == QLatin1String("Typ:")                  ? FValues.AktT()
                                                                  : FValues.AktC();
            edit->setText(QString::number(value));
            // Label and edit are captured by value because both loop locals are gone by the time
            // the signal fires.
            connect(edit, &QLineEdit::editingFinished, this,
                [this, label, edit] { FValues.SetField(label, edit->text()); });
            form->addRow(AddLabel(label), edit);
        }
    }
    Retranslate();
    Follow();
}

QLabel *TCadActualValuesForm::AddLabel(const QString &Key)
{
    auto *label = new QLabel(this);
    FLabels.emplace_back(label, Key);
    return label;
}

void TCadActualValuesForm::Retranslate()
{
    // The labels are the values' keys (German); shown, they are translated.
    for (const auto &[label, key] : FLabels)
        label->setText(tr(key.toUtf8().constData()));
    // Null unless the labels included "Korrektur".
    if (FCorrection) {
        FCorrectionLabel->setText(tr(" Korrektur "));
        // The order matches the button ids 0 to 2. The table keeps the source texts, so tr() looks
        // them up afresh on each language change.
        static const char *const names[] = { QT_TR_NOOP("keine"), QT_TR_NOOP("links"), QT_TR_NOOP("rechts") };
        for (int i = 0; i < 3; ++i)
            FCorrection->button(i)->setText(tr(names[i]));
    }
    setWindowTitle(QCoreApplication::translate("TEditorCadToolbars", FValues.Caption().toUtf8().constData()));
}

void TCadActualValuesForm::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(Event);
}

TCadActualValuesForm::~TCadActualValuesForm()
{
    // Must come before the base destructor deletes the child edits and unit labels the observers
    // were created on.
    FHost->Clear();
}

QLineEdit *TCadActualValuesForm::Field(const QString &Label) const
{
    const auto it = FFields.find(Label);
    return it == FFields.end() ? nullptr : it->second;
}

void TCadActualValuesForm::Follow()
{
    setWindowTitle(QCoreApplication::translate("TEditorCadToolbars", FValues.Caption().toUtf8().constData()));
    setVisible(FValues.Visible());
}

// The keys of the values, shown through the translation above.
[[maybe_unused]] static const char *const CadActualValuesLabels[] = {
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Tiefe:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Z:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Vorschub:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Typ:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Durchm.:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Abstand:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Radius:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Breite:"),
    QT_TRANSLATE_NOOP("TCadActualValuesForm", "Zyklus:"),
};
