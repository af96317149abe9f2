#include "MachineSpecific/Gui/AccessLevelAction.h"

#include "Common/EkDrawnPicture.h"
#include "Common/EkCommon.h"
#include "GlobalConfig/Gui/FPasswordDlg.h"
#include "MachineSpecific/DSinumerik.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include <utility>

TAccessLevelAction::TAccessLevelAction(TdmSinumerik &State, QObject *Parent)
    : QAction(Parent)
    , FState(State)
{
    setObjectName(QStringLiteral("ActAccessLevel"));
    setText(tr("Zugriffsstufe"));
    AskPassword = [] { return QueryPassword(QApplication::activeWindow()); };
    connect(this, &QAction::triggered, this, &TAccessLevelAction::LogIn);
    OnRefused = [this](const QString &Text) {
        delete FRefusalBox.data();
        FRefusalBox = new QMessageBox(QMessageBox::Warning, tr("Zugriffsstufe"), Text,
            QMessageBox::Ok, QApplication::activeWindow());
        FRefusalBox->setAttribute(Qt::WA_DeleteOnClose);
        FRefusalBox->setWindowModality(Qt::NonModal);
        FRefusalBox->setAttribute(Qt::WA_ShowWithoutActivating);
        FRefusalBox->show();
    };
    OnRefusalWithdrawn = [this] {
        if (FRefusalBox)
            FRefusalBox->close();
    };
    FAnswer.setSingleShot(true);
    connect(&FAnswer, &QTimer::timeout, this, &TAccessLevelAction::AnswerTimeOver);
    FState.OnAccessLevel = [this](int) {
        // A new level is the control's answer to the log-in, also one that comes after the
        // refusal was told.
        FAnswer.stop();
        FAwaiting = false;
        if (std::exchange(FRefusalTold, false) && OnRefusalWithdrawn)
            OnRefusalWithdrawn();
        Update();
    };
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
    FLevelBefore = FState.AccessLevel();
    FRefusalTold = false;
    try {
        const bool sent = FState.SendPassword(*password);
        password->fill(QLatin1Char(' '));
        FAwaiting = sent;
        if (sent)
            FAnswer.start(AnswerMs);
    } catch (const Exception &E) {
        password->fill(QLatin1Char(' '));
        Refused(E.Message());
    }
}

void TAccessLevelAction::AnswerTimeOver()
{
    FAnswer.stop();
    if (!std::exchange(FAwaiting, false))
        return;
    // The control does not say why it keeps its level; what it means is said instead.
    if (FState.AccessLevel() == FLevelBefore) {
        Refused(tr("Die Steuerung hat keine andere Zugriffsstufe gemeldet: sie kennt dieses Passwort nicht, "
                   "oder es gehört zur jetzigen Stufe."));
        FRefusalTold = true;
    }
}

void TAccessLevelAction::Refused(const QString &Why)
{
    QString text = tr("Das Passwort wurde nicht angenommen; die Zugriffsstufe bleibt %1.").arg(FState.AccessLevel());
    if (!Why.isEmpty())
        text += QLatin1Char('\n') + Why;
    if (OnRefused)
        OnRefused(text);
}

QIcon TAccessLevelAction::LevelIcon(int Level)
{
    return DrawnIcon(24, [Level](QPainter &p, QIcon::Mode mode) {
        const QColor metal = mode == QIcon::Normal ? QColor(196, 150, 20) : QColor(150, 150, 150);
        const QColor ink = mode == QIcon::Normal ? QColor(40, 40, 40) : QColor(120, 120, 120);
        // The key upright at the left (ring at the top, two bits at the foot), the
        // level's number large at the right.
        p.setPen(QPen(ink, 1.0));
        p.setBrush(metal);
        QPainterPath key;
        key.addEllipse(QRectF(1.5, 1.5, 9, 9));
        key.addRect(QRectF(4.5, 9.5, 3, 13));
        key.addRect(QRectF(7.5, 16.5, 3, 2));
        key.addRect(QRectF(7.5, 20.5, 2.5, 2));
        p.drawPath(key.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4, 4, 4, 4));
        QFont font = p.font();
        font.setPixelSize(17);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(11, 0, 13, 24), Qt::AlignCenter, QString::number(Level));
    }, { 24 });
}
