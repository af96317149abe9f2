#include "GlobalConfig/Gui/RGlbCfgFloatEdit.h"

#include "GlobalConfig/Gui/OvRangeEntry.h"

#include <QKeyEvent>
#include <QLocale>

namespace
{

// The decimals a value needs to read back exactly, at most 15 (beyond that a double
// holds no further decimal digit).
int DecimalsOf(double Value)
{
    const QString text = QString::number(Value, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    return dot < 0 ? 0 : qMin(int(text.size() - dot - 1), 15);
}

} // namespace

TGlbCfgFloatEdit::TGlbCfgFloatEdit(QWidget *parent, int MinDecimals, int MaxDecimals)
    : QDoubleSpinBox(parent)
    , FMinDecimals(MinDecimals)
{
    setDecimals(qMax(MinDecimals, MaxDecimals));
    setGroupSeparatorShown(false);
}

void TGlbCfgFloatEdit::SetStoredValue(double Value)
{
    if (DecimalsOf(Value) > decimals())
        setDecimals(DecimalsOf(Value));
    setValue(Value);
    FStored = value();
}

bool TGlbCfgFloatEdit::IsChanged() const
{
    return value() != FStored;
}

QString TGlbCfgFloatEdit::textFromValue(double Value) const
{
    // The shortest text that reads back as the value, with at least the fixed decimals.
    const QLocale locale = this->locale();
    const QString rounded = QString::number(Value, 'f', decimals());
    const int shown = qMax(FMinDecimals, DecimalsOf(rounded.toDouble()));
    QString text = locale.toString(rounded.toDouble(), 'f', shown);
    text.remove(locale.groupSeparator());
    return text;
}

QValidator::State TGlbCfgFloatEdit::validate(QString &Input, int &Pos) const
{
    return KeepOutOfRangeNumber(*this, Input, QDoubleSpinBox::validate(Input, Pos));
}

void TGlbCfgFloatEdit::keyPressEvent(QKeyEvent *Event)
{
    if (!PassRefusedEnter(*this, Event))
        QDoubleSpinBox::keyPressEvent(Event);
}

void TGlbCfgFloatEdit::focusOutEvent(QFocusEvent *Event)
{
    if (KeepRefusedOnFocusOut(*this, Event))
        QWidget::focusOutEvent(Event);
    else
        QDoubleSpinBox::focusOutEvent(Event);
}

void TGlbCfgFloatEdit::hideEvent(QHideEvent *Event)
{
    if (KeepRefusedOnHideOrShow(*this))
        QWidget::hideEvent(Event);
    else
        QDoubleSpinBox::hideEvent(Event);
}

void TGlbCfgFloatEdit::showEvent(QShowEvent *Event)
{
    if (KeepRefusedOnHideOrShow(*this))
        QWidget::showEvent(Event);
    else
        QDoubleSpinBox::showEvent(Event);
}
