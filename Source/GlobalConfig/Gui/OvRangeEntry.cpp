#include "GlobalConfig/Gui/OvRangeEntry.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

namespace
{

QString RangeText(const char *Text)
{
    return QCoreApplication::translate("TBoundedSpinBox", Text);
}

// Text without the box's prefix and suffix, as typed.
QString Bare(const QAbstractSpinBox &Box, QString Text)
{
    QString prefix, suffix;
    if (const auto *spin = qobject_cast<const QSpinBox *>(&Box)) {
        prefix = spin->prefix();
        suffix = spin->suffix();
    } else if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(&Box)) {
        prefix = spin->prefix();
        suffix = spin->suffix();
    }
    if (!prefix.isEmpty() && Text.startsWith(prefix))
        Text.remove(0, prefix.size());
    if (!suffix.isEmpty() && Text.endsWith(suffix))
        Text.chop(suffix.size());
    return Text.trimmed();
}

QString RefusalOf(const QAbstractSpinBox &Box, const QString &Typed)
{
    const QString number = Bare(Box, Typed);
    const QString text = RangeText(QT_TRANSLATE_NOOP("TBoundedSpinBox", "%1 ist nicht erlaubt: %2 bis %3"));
    // What was typed, as typed: a field left empty says so.
    const QString typed = number.isEmpty() ? QStringLiteral("\"\"") : number;
    const QLocale locale = Box.locale();
    if (const auto *spin = qobject_cast<const QSpinBox *>(&Box)) {
        if (!spin->specialValueText().isEmpty() && Typed == spin->specialValueText())
            return QString();
        bool ok = false;
        const qlonglong value = locale.toLongLong(number, &ok);
        if (ok && value >= spin->minimum() && value <= spin->maximum())
            return QString();
        return text.arg(typed).arg(spin->minimum()).arg(spin->maximum());
    }
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(&Box)) {
        if (!spin->specialValueText().isEmpty() && Typed == spin->specialValueText())
            return QString();
        bool ok = false;
        const double value = locale.toDouble(number, &ok);
        if (ok && value >= spin->minimum() && value <= spin->maximum())
            return QString();
        const auto shown = [&locale](double V) {
            QString s = locale.toString(V, 'f', QLocale::FloatingPointShortest);
            return s.remove(locale.groupSeparator());
        };
        return text.arg(typed, shown(spin->minimum()), shown(spin->maximum()));
    }
    return QString();
}

// The label of the row Field stands in, from its form or grid layout.
QString RowLabel(const QWidget &Field)
{
    const QWidget *parent = Field.parentWidget();
    if (!parent)
        return QString();
    const auto labelText = [](const QWidget *W) {
        const auto *label = qobject_cast<const QLabel *>(W);
        return label ? label->text().remove(u'&').trimmed().remove(QRegularExpression(QStringLiteral(":$")))
                     : QString();
    };
    for (const QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == &Field)
            return labelText(label);
    for (QLayout *layout : parent->findChildren<QLayout *>()) {
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            if (QWidget *label = form->labelForField(const_cast<QWidget *>(&Field)))
                return labelText(label);
        } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            const int index = grid->indexOf(&Field);
            if (index < 0)
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            for (int c = column - 1; c >= 0; --c)
                if (QLayoutItem *item = grid->itemAtPosition(row, c))
                    if (const QString text = labelText(item->widget()); !text.isEmpty())
                        return text;
        }
    }
    return QString();
}

} // namespace

QString RangeRefusal(const QAbstractSpinBox &Box)
{
    return RefusalOf(Box, Box.text());
}

QString RangeRefusal(const QAbstractSpinBox &Box, const QString &Text)
{
    return RefusalOf(Box, Text);
}

QValidator::State KeepOutOfRangeNumber(const QAbstractSpinBox &Box, const QString &Input, QValidator::State State)
{
    if (State != QValidator::Invalid)
        return State;
    return RefusalOf(Box, Input).isEmpty() ? State : QValidator::Intermediate;
}

bool PassRefusedEnter(QAbstractSpinBox &Box, QKeyEvent *Event)
{
    if ((Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter) || RangeRefusal(Box).isEmpty())
        return false;
    Event->ignore();
    return true;
}

bool KeepRefusedOnFocusOut(QAbstractSpinBox &Box, QFocusEvent *Event)
{
    if (RangeRefusal(Box).isEmpty())
        return false;
    // Only the edit hears that the focus went: the box would put its last value back.
    if (QLineEdit *edit = Box.findChild<QLineEdit *>())
        QCoreApplication::sendEvent(edit, Event);
    return true;
}

bool KeepRefusedOnHideOrShow(const QAbstractSpinBox &Box)
{
    // Hidden with its page, the box would take the text as its value or, refused, put its
    // last value back; shown again, it would write its value into the field.
    return !RangeRefusal(Box).isEmpty();
}

QString FieldCaption(const QWidget &Field)
{
    QString caption = RowLabel(Field);
    for (const QWidget *w = Field.parentWidget(); w; w = w->parentWidget())
        if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            const QString title = group->title().remove(u'&').trimmed();
            if (!title.isEmpty())
                caption = caption.isEmpty() ? title : title + QStringLiteral(" – ") + caption;
            break;
        }
    if (caption.isEmpty())
        caption = Field.accessibleName().isEmpty() ? Field.objectName() : Field.accessibleName();
    return caption;
}

QAbstractSpinBox *FirstRangeRefusal(const QWidget &Root, QString &Text)
{
    for (QAbstractSpinBox *box : Root.findChildren<QAbstractSpinBox *>()) {
        if (!box->isEnabled())
            continue;
        const QString refusal = RangeRefusal(*box);
        if (refusal.isEmpty())
            continue;
        Text = QStringLiteral("%1: %2").arg(FieldCaption(*box), refusal);
        return box;
    }
    return nullptr;
}
