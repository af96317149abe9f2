#include "GlobalConfig/Gui/OvBoundedSpinBox.h"

#include <QToolTip>

QValidator::State TBoundedSpinBox::validate(QString &Input, int &Pos) const
{
    const QValidator::State state = QSpinBox::validate(Input, Pos);
    if (state != QValidator::Invalid)
        return state;
    QString number = Input;
    if (number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    bool isNumber = false;
    const qlonglong typed = number.trimmed().toLongLong(&isNumber);
    if (isNumber && (typed < minimum() || typed > maximum())) {
        FLastRefusal = tr("%1 ist nicht erlaubt: %2 bis %3").arg(typed).arg(minimum()).arg(maximum());
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), FLastRefusal, const_cast<TBoundedSpinBox *>(this));
    }
    return state;
}
