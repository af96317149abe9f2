#include "Common/Gui/EkMessageForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormMessage::TFormMessage(QWidget *parent)
    : QDialog(parent)
    , FLabel(new QLabel(QStringLiteral("Message"), this))
{
    setObjectName(QStringLiteral("FormMessage"));
    setWindowTitle(QStringLiteral("FormMessage"));
    FLabel->setObjectName(QStringLiteral("lblMessage"));
    FLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this); // owned by the form
    layout->addWidget(FLabel);
}

QString TFormMessage::MessageText() const
{
    return FLabel->text();
}

void TFormMessage::SetMessageText(const QString &Value)
{
    FLabel->setText(Value);
    adjustSize();
}

void TFormMessage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
