#include "GlobalConfig/Gui/FShowPicture.h"

#include "Common/EkGlobalUtilities.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// A picture that comes by itself takes no keys: shown without being activated, and the
// window manager is told it wants no focus.
constexpr Qt::WindowFlags cShowPictureFlags = Qt::Dialog | Qt::FramelessWindowHint
    | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
} // namespace

TShowPictureDialog::TShowPictureDialog(QWidget *parent)
    : QDialog(parent, cShowPictureFlags)
    , FPicture(new QLabel(this))
{
    setObjectName(QStringLiteral("ShowPictureDialog"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    FPicture->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPicture);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TShowPictureDialog::CancelShow);
}

bool TShowPictureDialog::ShowFile(const QString &AFileName, int MSeconds, QWidget *Owner)
{
    FTimer.stop();
    const QString Name = ResolvePathNoCase(StoredToNativePath(AFileName));
    if (!QFileInfo(Name).isFile())
        return false;
    const QPixmap Picture(Name);
    if (Picture.isNull())
        return false;
    if (Owner != parentWidget()) {
        // The window goes to its new owner (hidden first: a window is handed over unmapped).
        CancelShow();
        setParent(Owner, cShowPictureFlags);
    }
    FPicture->setPixmap(Picture);
    // The window takes the picture's size and sits over its owner, or in the middle of the
    // screen.
    setFixedSize(Picture.size());
    const QScreen *Screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen();
    if (Screen) {
        const QRect Area = Screen->availableGeometry();
        QRect Frame(QPoint(), Picture.size());
        if (Owner) {
            const QRect Over = Owner->window()->frameGeometry();
            Frame.moveCenter(QPoint(Over.center().x(), Over.top() + Over.height() / 4));
            // Whole on the screen, the top first.
            Frame.moveRight(std::min(Frame.right(), Area.right()));
            Frame.moveBottom(std::min(Frame.bottom(), Area.bottom()));
            Frame.moveLeft(std::max(Frame.left(), Area.left()));
            Frame.moveTop(std::max(Frame.top(), Area.top()));
        } else {
            Frame.moveCenter(Area.center());
        }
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

void TShowPictureDialog::mousePressEvent(QMouseEvent *)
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
