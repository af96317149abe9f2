#pragma once
// What is typed into a number field of the settings is kept as typed: a number beyond its
// range is never cut to its first digits ("25" in a field of 0 to 10 silently became 2,
// which OK then saved), a sign, an exponent or a letter the field cannot take is not
// dropped ("-1" became 1, "1e9" 19), and the dialog refuses it naming the field, the
// value and the range. The spin boxes of the settings use these helpers in their own
// overrides.

#include <QValidator>

class QAbstractSpinBox;
class QFocusEvent;
class QKeyEvent;
class QWidget;

// Why the text of Box is refused: "25 ist nicht erlaubt: 0 bis 10", also for a text that
// is no number ("abc", and "\"\"" for an empty field); empty when it holds a number within
// the range (or the box's special text).
QString RangeRefusal(const QAbstractSpinBox &Box);
// The same for Text typed into Box.
QString RangeRefusal(const QAbstractSpinBox &Box, const QString &Text);
// For a spin box's validate: a text refused as above is Intermediate (kept, not dropped)
// instead of Invalid.
QValidator::State KeepOutOfRangeNumber(const QAbstractSpinBox &Box, const QString &Input, QValidator::State State);
// For a spin box's keyPressEvent: Enter on a refused number goes to the dialog (whose OK
// refuses it) without the box putting its last value back. True when handled.
bool PassRefusedEnter(QAbstractSpinBox &Box, QKeyEvent *Event);
// For a spin box's focusOutEvent: a refused number stays when the focus goes (to the OK
// button, say) instead of the last value coming back. True when handled: the box then
// only calls QWidget::focusOutEvent.
bool KeepRefusedOnFocusOut(QAbstractSpinBox &Box, QFocusEvent *Event);
// For a spin box's hideEvent and showEvent (its page changed): a refused text stays as
// typed. True when handled: the box then only calls QWidget's handler.
bool KeepRefusedOnHideOrShow(const QAbstractSpinBox &Box);
// The caption the user sees for Field: its label in a form or grid row, after the title
// of its group ("Ränder Seite – Links"); the object name when it has none.
QString FieldCaption(const QWidget &Field);
// The first enabled spin box below Root whose text is refused; Text then says so:
// "Links: 25 ist nicht erlaubt: 0 bis 1000". Null when there is none.
QAbstractSpinBox *FirstRangeRefusal(const QWidget &Root, QString &Text);
