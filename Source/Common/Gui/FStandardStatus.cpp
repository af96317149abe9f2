#include "Common/Gui/FStandardStatus.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace
{

QLabel *Pane(
    QStatusBar *Bar, const QString &Name, const QString &Text, bool Permanent, int Stretch = 0)
{
    auto *label = new QLabel(Text, Bar);
    label->setObjectName(Name);
    if (Permanent)
        Bar->addPermanentWidget(label, Stretch);
    else
        Bar->addWidget(label, Stretch);
    return label;
}

} // namespace

TFrStandardStatus::TFrStandardStatus(QWidget *parent)
    : TEkFrame(parent)
{
    setObjectName(QStringLiteral("FrStandardStatus"));
    resize(451, 19);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    StatusBugReport = new QToolButton(StatusBar);
    StatusBugReport->setObjectName(QStringLiteral("StatusBugReport"));
    StatusBugReport->setToolTip(tr("Fehler melden"));
    StatusBugReport->setAutoRaise(true);
    StatusBugReport->setFixedWidth(24);
    // Until the store hands over its picture.
    StatusBugReport->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    StatusBar->addWidget(StatusBugReport);
    connect(StatusBugReport, &QToolButton::clicked, this, &TFrStandardStatus::ReportBug);

    StatusPosition = Pane(StatusBar, QStringLiteral("StatusPosition"), QString(), false);
    StatusPane = Pane(StatusBar, QStringLiteral("StatusPane"), QString(), false, 1);
    StatusResource = Pane(StatusBar, QStringLiteral("StatusResource"), QString(), true);
    StatusScrollLock
        = Pane(StatusBar, QStringLiteral("StatusScrollLock"), QStringLiteral("SCRL"), true);
    StatusScrollLock->setEnabled(false);
    StatusCapsLock
        = Pane(StatusBar, QStringLiteral("StatusCapsLock"), QStringLiteral("CAPS"), true);
    StatusCapsLock->setEnabled(false);
    StatusNumLock = Pane(StatusBar, QStringLiteral("StatusNumLock"), QStringLiteral("NUM"), true);
    StatusClock = Pane(StatusBar, QStringLiteral("StatusClock"), QString(), true);

    FClock.setInterval(1000);
    connect(
        &FClock, &QTimer::timeout, this, [this] { UpdateStatus(QDateTime::currentDateTime()); });
    FClock.start();
    UpdateStatus(QDateTime::currentDateTime());
    VisualStyleChanged();
}

void TFrStandardStatus::SetBugReportIcon(const QIcon &Icon)
{
    StatusBugReport->setIcon(Icon);
}

void TFrStandardStatus::UpdateStatus(const QDateTime &Now)
{
    const int free = FreeMemoryPercent();
    StatusResource->setText(free < 0 ? QString() : ResourceText(free));
    StatusClock->setText(QLocale().toString(Now.time(), QLocale::ShortFormat));
}

QString TFrStandardStatus::ResourceText(int FreePercent)
{
    return QStringLiteral("%1%").arg(std::clamp(FreePercent, 0, 100));
}

int TFrStandardStatus::FreeMemoryPercent()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    qint64 total = -1;
    qint64 available = -1;
    // Files under /proc report no size, so the text is read as a whole.
    static const QRegularExpression line(
        QStringLiteral("^(\\w+):\\s+(\\d+)"), QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromLatin1(file.readAll()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.captured(1) == QLatin1String("MemTotal"))
            total = match.captured(2).toLongLong();
        else if (match.captured(1) == QLatin1String("MemAvailable"))
            available = match.captured(2).toLongLong();
    }
    if (total <= 0 || available < 0)
        return -1;
    return int(available * 100 / total);
}

void TFrStandardStatus::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        StatusBugReport->setToolTip(tr("Fehler melden"));
    TEkFrame::changeEvent(event);
}

void TFrStandardStatus::VisualStyleChanged()
{
    AdjustVisualStyle(StatusBar);
}
