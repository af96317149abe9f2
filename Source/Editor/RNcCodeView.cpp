#include "Editor/RNcCodeView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace
{

class TNcGutterArea : public QWidget
{
public:
    explicit TNcGutterArea(TNcCodeView *View)
        : QWidget(View)
        , FView(View)
    {
        setObjectName(QStringLiteral("NcGutter"));
    }

protected:
    void paintEvent(QPaintEvent *event) override { FView->PaintGutter(event); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            FView->GutterPressed(int(event->position().y()));
    }

private:
    TNcCodeView *FView;
};

} // namespace

TNcCodeView::TNcCodeView(QWidget *parent)
    : QPlainTextEdit(parent)
    , FGutter(new TNcGutterArea(this))
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setViewportMargins(GutterWidth, 0, 0, 0);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    connect(this, &QPlainTextEdit::updateRequest, this, &TNcCodeView::UpdateGutter);
}

void TNcCodeView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    FGutter->setGeometry(QRect(r.left(), r.top(), GutterWidth, r.height()));
}

void TNcCodeView::UpdateGutter(const QRect &Rect, int Dy)
{
    if (Dy != 0)
        FGutter->scroll(0, Dy);
    else
        FGutter->update(0, Rect.y(), FGutter->width(), Rect.height());
}

void TNcCodeView::SetActiveLine(int Index)
{
    if (Index < 0 || Index >= blockCount())
        Index = -1;
    if (Index == FActiveLine)
        return;
    FActiveLine = Index;
    QList<QTextEdit::ExtraSelection> selections;
    if (Index >= 0) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(palette().highlight().color().lighter(160));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = QTextCursor(document()->findBlockByNumber(Index));
        selections.append(line);
        // Follow the playback: scroll only when the line left the visible part.
        QScrollBar *bar = verticalScrollBar();
        const int visible = qMax(1, viewport()->height() / qMax(1, fontMetrics().height()));
        if (Index < bar->value() || Index >= bar->value() + visible - 1)
            bar->setValue(qMax(0, Index - visible / 2));
    }
    setExtraSelections(selections);
    FGutter->update();
}

bool TNcCodeView::ToggleBreakPoint(int Index)
{
    const bool set = !FBreakPoints.contains(Index);
    if (set)
        FBreakPoints.insert(Index);
    else
        FBreakPoints.remove(Index);
    FGutter->update();
    return set;
}

void TNcCodeView::ClearBreakPoints()
{
    FBreakPoints.clear();
    FGutter->update();
}

int TNcCodeView::LineAtGutterY(int Y) const
{
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingGeometry(block).translated(contentOffset());
        if (r.top() > Y)
            break;
        if (Y < r.bottom())
            return block.blockNumber();
    }
    return -1;
}

QRectF TNcCodeView::LineRect(int Index) const
{
    const QTextBlock block = document()->findBlockByNumber(Index);
    return block.isValid() ? blockBoundingGeometry(block).translated(contentOffset()) : QRectF();
}

void TNcCodeView::GutterPressed(int Y)
{
    const int line = LineAtGutterY(Y);
    if (line >= 0 && OnGutterClick)
        OnGutterClick(line);
}

void TNcCodeView::PaintGutter(QPaintEvent *event)
{
    QPainter painter(FGutter);
    painter.fillRect(event->rect(), palette().window());
    const int h = fontMetrics().height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingGeometry(block).translated(contentOffset());
        if (r.top() > event->rect().bottom())
            break;
        const int n = block.blockNumber();
        const int top = int(r.top());
        if (FBreakPoints.contains(n)) {
            painter.setBrush(Qt::red);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRect(2, top + (h - 9) / 2, 9, 9));
        }
        if (n == FActiveLine) {
            painter.setBrush(Qt::darkGreen);
            painter.setPen(Qt::NoPen);
            const QPoint arrow[3] = { QPoint(13, top + 2), QPoint(13, top + h - 2),
                QPoint(19, top + h / 2) };
            painter.drawPolygon(arrow, 3);
        }
        painter.setPen(palette().windowText().color());
        painter.drawText(QRect(0, top, GutterWidth - 4, h), Qt::AlignRight,
            QString::number(n + 1) + u':');
    }
}
