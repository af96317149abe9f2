#pragma once
// A whole-number field that keeps what is typed and says why it is refused: a plain spin
// box drops a keystroke that would leave its range or is no digit without a word, so
// "25" typed into a field of 0 to 10 silently became 2 and "-1" became 1. The settings
// dialog refuses OK and Apply while such a text stands (see OvRangeEntry.h).

#include <QSpinBox>

class TBoundedSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    // The text of the last refusal shown beside the field ("" when none yet).
    QString LastRefusal() const { return FLastRefusal; }

protected:
    QValidator::State validate(QString &Input, int &Pos) const override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    mutable QString FLastRefusal;
};
