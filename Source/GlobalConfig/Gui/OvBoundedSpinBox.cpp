#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include "GlobalConfig/Gui/OvRangeEntry.h"

#include <QKeyEvent>
#include <QToolTip>

QValidator::State TBoundedSpinBox::validate(QString &Input, int &Pos) const
{
    const QValidator::State plain = QSpinBox::validate(Input, Pos);
    const QValidator::State state = KeepOutOfRangeNumber(*this, Input, plain);
    if (state != plain) {
        // Kept as typed and said at once; the dialog refuses it on OK.
        FLastRefusal = RangeRefusal(*this, Input);
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), FLastRefusal, const_cast<TBoundedSpinBox *>(this));
    }
    return state;
}

void TBoundedSpinBox::keyPressEvent(QKeyEvent *Event)
{
    if (!PassRefusedEnter(*this, Event))
        QSpinBox::keyPressEvent(Event);
}

void TBoundedSpinBox::focusOutEvent(QFocusEvent *Event)
{
    if (KeepRefusedOnFocusOut(*this, Event))
        QWidget::focusOutEvent(Event);
    else
        QSpinBox::focusOutEvent(Event);
}

void TBoundedSpinBox::hideEvent(QHideEvent *Event)
{
    if (KeepRefusedOnHideOrShow(*this))
        QWidget::hideEvent(Event);
    else
        QSpinBox::hideEvent(Event);
}

void TBoundedSpinBox::showEvent(QShowEvent *Event)
{
    if (KeepRefusedOnHideOrShow(*this))
        QWidget::showEvent(Event);
    else
        QSpinBox::showEvent(Event);
}
