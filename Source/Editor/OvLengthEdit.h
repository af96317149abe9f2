#pragma once
// A field for one length of the panel data: it asks for room for a board's length as the
// field shows it ("2800.000" in millimetres, "110.2362" in inches) and no more, and may
// shrink below that when its row has no room, so that a window on a small screen still
// fits and a wider one shows every value whole.

#include <QLineEdit>

class TLengthEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TLengthEdit(QWidget *parent = nullptr);

    // The width of the sample length in the current font, with the frame.
    QSize sizeHint() const override;

    // The text the preferred width is measured on: the wider of the units' forms of 2800 mm.
    static QString SampleText();
};
