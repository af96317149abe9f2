#include "Editor/OvLengthEdit.h"

#include "Common/EkLengUnit.h"

#include <QFontMetrics>

TLengthEdit::TLengthEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Room beyond the preferred width goes to the field only after every field of its
    // row has that width.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QString TLengthEdit::SampleText()
{
    TLengUnit mm, in;
    in.SetId(1);
    const QString a = mm.FormatAsUnit(2800), b = in.FormatAsUnit(2800);
    return a.size() >= b.size() ? a : b;
}

QSize TLengthEdit::sizeHint() const
{
    // The line edit's own hint has room for 17 "x" and its margins; the sample takes
    // the place of those, with a pixel on each side for the cursor.
    QSize hint = QLineEdit::sizeHint();
    const QFontMetrics fm(font());
    hint.setWidth(
        hint.width() - fm.horizontalAdvance(u'x') * 17 + fm.horizontalAdvance(SampleText()) + 2);
    return hint;
}
