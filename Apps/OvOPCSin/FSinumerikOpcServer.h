#pragma once
// The server program's window: the last command, the ready and synchronise labels, the
// error memo, the two buttons and the tray icon with its menu. It shows the core's
// state and offers its actions; it holds no state of its own.

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSystemTrayIcon;
class TSinumerikServerProgram;

class TFormSinumerikOpcServer : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSinumerikOpcServer(TSinumerikServerProgram &program, QWidget *parent = nullptr);
    ~TFormSinumerikOpcServer() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateState();
    void ConfirmNckReset();

    TSinumerikServerProgram &FProgram;
    QLineEdit *EdCmd;
    QLabel *LbReady;
    QLabel *LbSync;
    QPlainTextEdit *PCErrorLog1;
    QAction *ActCreateNsk;
    QAction *ActNckReset;
    QAction *ActConnect;
    QAction *ActDisconnect;
    QAction *ActRestore;
    QAction *ActExit;
    QSystemTrayIcon *RzTrayIcon1 = nullptr;
    int FPicture = -1;
    bool FClosing = false;
};
