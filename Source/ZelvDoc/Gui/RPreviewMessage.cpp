#include "ZelvDoc/Gui/RPreviewMessage.h"

#include <QEvent>
#include <QPainter>
#include <QTextOption>

TPreviewMessage::TPreviewMessage(QWidget *Drawing)
    : QWidget(Drawing)
{
    setObjectName(QStringLiteral("PreviewMessage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (Drawing) {
        Drawing->installEventFilter(this);
        setGeometry(Drawing->rect());
    }
    lower();
    hide();
}

void TPreviewMessage::SetText(const QString &Value)
{
    FText = Value;
    setVisible(!FText.isEmpty());
    update();
}

bool TPreviewMessage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == parent() && Event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(Watched, Event);
}

void TPreviewMessage::paintEvent(QPaintEvent *)
{
    if (FText.isEmpty())
        return;
    QPainter p(this);
    const QRectF area = rect().adjusted(cMargin, cMargin, -cMargin, -cMargin);
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Centred in the drawing; a text taller than the drawing starts at its top, so that
    // its beginning (the file's name) stays readable.
    if (p.boundingRect(area, FText, option).height() <= area.height())
        option.setAlignment(Qt::AlignCenter);
    p.setClipRect(area);
    p.setPen(FColor);
    p.drawText(area, FText, option);
}
