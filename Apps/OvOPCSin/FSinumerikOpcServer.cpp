#include "FSinumerikOpcServer.h"

#include "Platform/OpcServer/SinumerikServerProgram.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// The four tray pictures: not connected, connected, ready and in sync, ready not in sync.
QIcon TrayPicture(int index)
{
    static const QColor Colors[] = {Qt::gray, QColor(230, 160, 0), QColor(0, 160, 60), QColor(200, 40, 40)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Colors[std::clamp(index, 0, 3)]);
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 14, 14);
    return QIcon(pixmap);
}
} // namespace

TFormSinumerikOpcServer::TFormSinumerikOpcServer(TSinumerikServerProgram &program, QWidget *parent)
    : QWidget(parent), FProgram(program)
{
    setObjectName(QStringLiteral("FormSinumerikOpcServer"));
    setWindowTitle(QStringLiteral("Orvano OPC Server für Sinumerik"));
    resize(402, 305);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("last command"), this), 0, 0);
    EdCmd = new QLineEdit(this);
    EdCmd->setObjectName(QStringLiteral("EdCmd"));
    EdCmd->setReadOnly(true);
    layout->addWidget(EdCmd, 1, 0, 1, 2);
    LbReady = new QLabel(QStringLiteral("ready"), this);
    LbReady->setObjectName(QStringLiteral("LbReady"));
    LbReady->hide();
    LbSync = new QLabel(QStringLiteral("synchronize"), this);
    LbSync->setObjectName(QStringLiteral("LbSync"));
    LbSync->hide();
    layout->addWidget(LbReady, 2, 0);
    layout->addWidget(LbSync, 2, 1);
    PCErrorLog1 = new QPlainTextEdit(this);
    PCErrorLog1->setObjectName(QStringLiteral("PCErrorLog1"));
    PCErrorLog1->setReadOnly(true);
    layout->addWidget(PCErrorLog1, 3, 0, 1, 2);

    ActCreateNsk = new QAction(QStringLiteral("Create NSK"), this);
    ActNckReset = new QAction(QStringLiteral("NCK Reset"), this);
    ActConnect = new QAction(QStringLiteral("Connect"), this);
    ActDisconnect = new QAction(QStringLiteral("Disconnect"), this);
    ActRestore = new QAction(QStringLiteral("Restore"), this);
    ActExit = new QAction(QStringLiteral("Exit"), this);
    ActCreateNsk->setObjectName(QStringLiteral("ActCreateNsk"));
    ActNckReset->setObjectName(QStringLiteral("ActNckReset"));
    ActConnect->setObjectName(QStringLiteral("ActConnect"));
    ActDisconnect->setObjectName(QStringLiteral("ActDisconnect"));
    ActRestore->setObjectName(QStringLiteral("ActRestore"));
    ActExit->setObjectName(QStringLiteral("ActExit"));
    TSinumerikServerCore &core = FProgram.Core();
    connect(ActCreateNsk, &QAction::triggered, this, [&core] { core.ActCreateNsk(); });
    connect(ActNckReset, &QAction::triggered, this, &TFormSinumerikOpcServer::ConfirmNckReset);
    connect(ActConnect, &QAction::triggered, this, [&core] { core.ActConnect(); });
    connect(ActDisconnect, &QAction::triggered, this, [&core] { core.ActDisconnect(); });
    connect(ActRestore, &QAction::triggered, this, [this] {
        showNormal();
        activateWindow();
    });
    connect(ActExit, &QAction::triggered, this, &QWidget::close);

    auto *BtnCreateNSK = new QPushButton(QStringLiteral("Create NSK"), this);
    auto *BtnNckReset = new QPushButton(QStringLiteral("NCK Reset"), this);
    BtnCreateNSK->setObjectName(QStringLiteral("BtnCreateNSK"));
    BtnNckReset->setObjectName(QStringLiteral("BtnNckReset"));
    connect(BtnCreateNSK, &QPushButton::clicked, ActCreateNsk, &QAction::trigger);
    connect(BtnNckReset, &QPushButton::clicked, ActNckReset, &QAction::trigger);
    connect(ActCreateNsk, &QAction::changed, BtnCreateNSK, [this, BtnCreateNSK] { BtnCreateNSK->setEnabled(ActCreateNsk->isEnabled()); });
    connect(ActNckReset, &QAction::changed, BtnNckReset, [this, BtnNckReset] { BtnNckReset->setEnabled(ActNckReset->isEnabled()); });
    layout->addWidget(BtnCreateNSK, 4, 0);
    layout->addWidget(BtnNckReset, 4, 1);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        auto *PopupMenu1 = new QMenu(this);
        PopupMenu1->addAction(ActRestore);
        PopupMenu1->addSeparator();
        PopupMenu1->addActions({ActConnect, ActDisconnect, ActCreateNsk, ActNckReset});
        PopupMenu1->addSeparator();
        PopupMenu1->addAction(ActExit);
        RzTrayIcon1 = new QSystemTrayIcon(this);
        RzTrayIcon1->setContextMenu(PopupMenu1);
        RzTrayIcon1->show();
    }

    connect(&core, &TSinumerikServerCore::StateChanged, this, &TFormSinumerikOpcServer::UpdateState);
    connect(&core, &TSinumerikServerCore::LastCommandChanged, EdCmd, &QLineEdit::setText);
    connect(&core, &TSinumerikServerCore::ErrorLogged, PCErrorLog1, &QPlainTextEdit::appendPlainText);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    UpdateState();
    showMinimized();
}

TFormSinumerikOpcServer::~TFormSinumerikOpcServer() = default;

void TFormSinumerikOpcServer::UpdateState()
{
    const TSinumerikServerCore &core = FProgram.Core();
    const bool connected = core.Connected();
    ActCreateNsk->setEnabled(connected);
    ActNckReset->setEnabled(connected);
    ActConnect->setEnabled(!connected);
    ActDisconnect->setEnabled(connected);
    ActRestore->setEnabled(isMinimized());
    LbReady->setVisible(core.ServerReady());
    LbSync->setVisible(core.SyncPending());
    if (RzTrayIcon1 && core.TrayPicture() != FPicture) {
        FPicture = core.TrayPicture();
        RzTrayIcon1->setIcon(TrayPicture(FPicture));
    }
}

void TFormSinumerikOpcServer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ActRestore->setEnabled(isMinimized());
}

void TFormSinumerikOpcServer::ConfirmNckReset()
{
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("execute NCK Reset?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        FProgram.Core().ActNckReset();
}

void TFormSinumerikOpcServer::closeEvent(QCloseEvent *event)
{
    if (FProgram.LiveObjects() > 0 &&
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Clients still hold objects of this server. End it all the same?"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    FProgram.ReleaseName();
    QCoreApplication::quit();
}
