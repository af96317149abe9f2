#pragma once
// A message written across a drawing that has nothing to show, e.g. why a selected file
// cannot be previewed. It covers its parent (the drawing's paint box) and follows its
// size; the text is wrapped to that width, broken inside a word where a word (a long
// folder name) is wider than the drawing, and clipped to it, so that it neither widens
// the pane it sits in nor runs over the drawing's rulers. It lies below the parent's
// other children (the zoom toolbar) and lets the mouse through to the drawing.
//
// Usage: auto *m = new TPreviewMessage(view->PaintBox()); m->SetText(reason); an empty
// text hides it.

#include <QColor>
#include <QString>
#include <QWidget>

class TPreviewMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TPreviewMessage(QWidget *Drawing);

    void SetText(const QString &Value);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    static constexpr int cMargin = 6;
    QString FText;
    const QColor FColor { 0xb0, 0x00, 0x00 };
};
