#include "TStartWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TStartWindow::TStartWindow(const QString &splashFile, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), FImage(new QLabel(this)), FLabel(new QLabel(this))
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this); // owned by this widget
    FImage->setAlignment(Qt::AlignCenter);
    if (QFileInfo::exists(splashFile))
        FImage->setPixmap(QPixmap(splashFile));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(32);
    FLabel->setFont(font);
    FLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    FLabel->setText(QStringLiteral("Loading..."));
    layout->addWidget(FImage, 1);
    layout->addWidget(FLabel);
}

void TStartWindow::SetStatus(const QString &text)
{
    FLabel->setText(text);
    FLabel->repaint();
}

QString TStartWindow::Status() const { return FLabel->text(); }
