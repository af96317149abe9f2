/*
 * Shows one form in two roles: as an information box, and as the splash shown at program start and
 * again at shutdown. The splash owner shows the form as soon as it is constructed, StartUpFinished
 * closes it, ShutDownBegin shows it once more, and the destructor closes and frees what is left.
 * The form's window flags tell the roles apart: a form that stays on top ignores clicks and loss
 * of focus as reasons to close.
 */
#include "Platform/OvSplash.h"

#include "Common/EkAppUtils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

TdmSplash *dmSplash = nullptr;
// A replaceable factory for the information box; the splash constructs its form directly, so
// another function here does not change it.
TAboutBoxClass AboutBoxClass = [](const QString &APictureFile) {
    return new TAboutBox(APictureFile); // frees itself when closed
};

namespace
{
constexpr QRgb cWhite = 16777215;

QColor FromColorValue(QRgb value) // the stored value is blue-green-red
{
    // Red sits in the lowest byte, the reverse of QRgb's own layout: 0x0080FF gives red 255, green
    // 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
} // namespace

TAboutBox::TAboutBox(const QString &APictureFile, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Information"));
    setAttribute(Qt::WA_DeleteOnClose); // closing always frees the form
    auto *layout = new QVBoxLayout(this); // children are owned by the form
    FPicture = new QLabel(this);
    FNotFound = new QLabel(QStringLiteral("<file not found>"), this);
    FVersion = new QLabel(VersionText(), this);
    auto *copyright
        = new QLabel(QStringLiteral("Copyright: ") + TVersionInfo::LegalCopyright(), this);
    auto *author = new QLabel(tr("Orvano Software-Entwicklung"), this);
    auto *website = new QLabel(tr("Unsere Website:"), this);
    const QString comments = TVersionInfo::Comments();
    auto *link = new QLabel(comments, this);
    link->setCursor(Qt::PointingHandCursor);
    for (QWidget *w : std::initializer_list<QWidget *> {
             FPicture, FNotFound, FVersion, copyright, author, website, link }) {
        layout->addWidget(w);
        // A click reaches the label under the mouse first, so each label is filtered as well as
        // the form.
        w->installEventFilter(this);
    }
    // The property marks the one label whose click opens an address; with empty comments it acts
    // like the other labels.
    link->setProperty("ovLink", comments);

    const QFileInfo picture(APictureFile);
    if (!APictureFile.isEmpty() && picture.exists()) {
        FPicture->setPixmap(QPixmap(APictureFile));
        FTransparent = picture.suffix().compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0;
        FNotFound->hide();
    } else {
        FPicture->hide();
    }
    // A see-through form needs a compositing window manager; without one the see-through
    // part is drawn black, with the texts black on black. The form is painted white
    // instead (the colour of a box without a picture): a PNG picture's own transparent
    // pixels still show the form through.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FromColorValue(cWhite));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    installEventFilter(this);
}

TAboutBox::~TAboutBox() = default;

QString TAboutBox::VersionText() const
{
    QString text = tr("Version") + u' ' + TVersionInfo::FileVersion()
        + QStringLiteral("[%1]").arg(cBuildNumber);
    if (TVersionInfo::PreRelease())
        text += tr(" Testversion");
    return text;
}

bool TAboutBox::PictureShown() const
{
    // Asks for the explicit hide, not for visibility, so the answer also holds before the form is
    // shown.
    return !FPicture->isHidden();
}

void TAboutBox::CloseIfAuto()
{
    if (FAutoClose && !(windowFlags() & Qt::WindowStaysOnTopHint))
        close();
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString link = watched->property("ovLink").toString();
        if (!link.isEmpty())
            QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + link));
        CloseIfAuto();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::changeEvent(QEvent *event)
{
    // The event comes on gaining and on losing activation; only the loss may close. Closing defers
    // the deletion, so the base call below still has a live object.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CloseIfAuto();
    QDialog::changeEvent(event);
}

// --- TdmSplash ---------------------------------------------------------------------------

TdmSplash::TdmSplash(bool AShowSplash, const QString &APictureFile, QObject *AOwner)
    : QObject(AOwner)
    , FShowSplash(AShowSplash)
    , FPictureFile(APictureFile)
{
    setObjectName(QStringLiteral("dmSplash"));
    // Set before the splash is shown, because showing it processes events whose handlers may
    // already look here.
    dmSplash = this;
    ShowSplash();
}

TdmSplash::~TdmSplash()
{
    if (FSplash)
        FSplash->close();
    delete FSplash.data(); // a closed splash may still wait for its deferred deletion
    // A newer instance may have taken the global pointer, which must then stay.
    if (dmSplash == this)
        dmSplash = nullptr;
}

TAboutBox *TdmSplash::Splash()
{
    if (!FSplash) {
        FSplash = new TAboutBox(FPictureFile); // frees itself on close; FSplash then clears
        FSplash->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
        // Counts the forms created, not the times one is shown.
        ++FSplashCount;
    }
    return FSplash;
}

void TdmSplash::ShowSplash()
{
    if (!FShowSplash)
        return;
    TAboutBox *splash = Splash();
    // The final size must be known before centring: on a 1920x1080 screen at the origin, a 400x300
    // form moves to 959-199=760, 539-149=390.
    splash->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
    splash->repaint();
    // The caller may not return to the event loop for a while, so pending events are handled now;
    // user input waits, so no click runs program code in the middle of starting or ending.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TdmSplash::StartUpFinished()
{
    if (FSplash)
        FSplash->close();
}

void TdmSplash::ShutDownBegin()
{
    ShowSplash();
}
