#include "GlobalConfig/Gui/FShowPicture.h"

#include "Common/EkGlobalUtilities.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

TShowPictureDialog::TShowPictureDialog(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FPicture(new QLabel(this))
{
    setObjectName(QStringLiteral("ShowPictureDialog"));
    FPicture->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPicture);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TShowPictureDialog::CancelShow);
}

bool TShowPictureDialog::ShowFile(const QString &AFileName, int MSeconds)
{
    FTimer.stop();
    const QString Name = ResolvePathNoCase(StoredToNativePath(AFileName));
    if (!QFileInfo(Name).isFile())
        return false;
    const QPixmap Picture(Name);
    if (Picture.isNull())
        return false;
    FPicture->setPixmap(Picture);
    // The window takes the picture's size and sits in the middle of the screen.
    setFixedSize(Picture.size());
    if (const QScreen *Screen = QGuiApplication::primaryScreen()) {
        QRect Frame(QPoint(), Picture.size());
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
    if (MSeconds > 0)
        FTimer.start(MSeconds);
    show();
    raise();
    return true;
}

void TShowPictureDialog::CancelShow()
{
    FTimer.stop();
    if (!isVisible())
        return;
    close();
    // The next showing places the window anew.
    setAttribute(Qt::WA_Moved, false);
}

void TShowPictureDialog::keyPressEvent(QKeyEvent *)
{
    CancelShow();
}

TShowPictureDialog *ShowPictureDialog()
{
    static QPointer<TShowPictureDialog> Dialog;
    if (!Dialog) {
        Dialog = new TShowPictureDialog;
        // Freed while the application still runs its event loop's end.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, Dialog, &QObject::deleteLater);
    }
    return Dialog;
}
