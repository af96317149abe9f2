#include "MachineSpecific/Gui/AccessLevelAction.h"

#include "GlobalConfig/Gui/FPasswordDlg.h"
#include "MachineSpecific/DSinumerik.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TAccessLevelAction::TAccessLevelAction(TdmSinumerik &State, QObject *Parent)
    : QAction(Parent)
    , FState(State)
{
    setObjectName(QStringLiteral("ActAccessLevel"));
    setText(tr("Zugriffsstufe"));
    AskPassword = [] { return QueryPassword(QApplication::activeWindow()); };
    connect(this, &QAction::triggered, this, &TAccessLevelAction::LogIn);
    FState.OnAccessLevel = [this](int) { Update(); };
    FState.OnNckChanged = [this] { Update(); };
    Update();
}

TAccessLevelAction::~TAccessLevelAction()
{
    FState.OnAccessLevel = nullptr;
    FState.OnNckChanged = nullptr;
}

void TAccessLevelAction::Update()
{
    const int level = FState.AccessLevel();
    setEnabled(FState.Nck() != nullptr);
    setIcon(LevelIcon(level));
    const QString hint = QStringLiteral("AccessLevel=%1").arg(level);
    setToolTip(hint);
    setStatusTip(hint);
}

void TAccessLevelAction::LogIn()
{
    if (!FState.Nck() || !AskPassword)
        return;
    std::optional<QString> password = AskPassword();
    if (!password)
        return;
    FState.SendPassword(*password);
    password->fill(QLatin1Char(' '));
}

QIcon TAccessLevelAction::LevelIcon(int Level)
{
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor metal = mode == QIcon::Normal ? QColor(196, 150, 20) : QColor(150, 150, 150);
        const QColor ink = mode == QIcon::Normal ? QColor(40, 40, 40) : QColor(120, 120, 120);
        // The key: a ring at the left, the shaft with two bits to the right.
        p.setPen(QPen(ink, 1.2));
        p.setBrush(metal);
        QPainterPath key;
        key.addEllipse(QRectF(1.5, 3.5, 9, 9));
        key.addRect(QRectF(9.5, 6.5, 12, 3));
        key.addRect(QRectF(16.5, 9.5, 2, 3));
        key.addRect(QRectF(19.5, 9.5, 2, 2));
        p.drawPath(key.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4, 6, 4, 4));
        // The level's number below the shaft.
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(10, 12, 14, 12), Qt::AlignCenter, QString::number(Level));
        p.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}
