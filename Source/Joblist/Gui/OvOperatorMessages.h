#pragma once
// The messages of the job list and the barcode input shown to the operator: a job-list
// file with a bad line, a missing document, a scanned part whose file is not found, a
// transfer without a control. One box that does not block collects them until the
// operator closes it: a scan error never holds up the next scan, and errors in a row do
// not stack windows. A message that is already in the box is counted, not repeated (a
// link that retries, a warning made at every change), and the box keeps to its screen
// with its OK button in reach: when the messages would make it taller, the oldest are
// left out and counted. Each message also goes to standard error, the program's log.
// The box belongs to the program's main window and stays in front of the program's
// windows (the maximised main window, the always-on-top alarm list, a dialog over them):
// it comes to the front again with each new message, wherever the operator is, without
// taking the keyboard: what the operator types goes on where it went. While a modal
// window is open (the machine configuration, the settings) the box belongs to it, so
// that it stands in front of it and can be answered; it goes back to the main window
// when that window closes.

#include <QObject>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class TdmJoblistModule;

class TOperatorMessages : public QObject
{
    Q_OBJECT
public:
    // The most recent different messages the box holds.
    static constexpr int MaxLines = 20;

    explicit TOperatorMessages(QObject *Parent = nullptr);
    ~TOperatorMessages() override;

    // The window the box belongs to: the program's main window, asked at each message
    // (it is made after the first messages may come). Without one the box stands alone
    // until there is one.
    std::function<QWidget *()> Owner;

    void Show(const QString &Text);
    // The box while it is open, else null.
    QMessageBox *Box() const { return FBox; }
    // The messages as the box lists them, oldest first: a repeated one ends in "(n×)".
    QStringList Lines() const;

private:
    // The box, made on the first message after the last one was closed, owned by Owner
    // (or by the topmost modal window while one is open).
    void MakeBox();
    // A new box owned by BoxOwner, not yet shown.
    void NewBox(QWidget *BoxOwner);
    QWidget *MainWindow() const;
    // The window a box belongs to now: the topmost modal window other than Leaving (one
    // that is closing), else the main window.
    QWidget *CurrentOwner(const QWidget *Leaving = nullptr) const;
    // The box belongs to Window, a modal window (null: the main window): the box goes back
    // when Window closes.
    void Borrow(QWidget *Window);
    // The box goes to NewOwner, its messages shown again in a box of that window.
    void Rehome(QWidget *NewOwner);
    void ShowInFront();
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    struct TEntry {
        QString Text;
        int Count = 1;
    };
    static QString Line(const TEntry &Entry);
    // Shows as many of the latest messages as the screen has room for, and keeps the box
    // on the screen.
    void Fit();

    QPointer<QMessageBox> FBox;
    QPointer<QWidget> FBoxWidget; // the same box, as a widget (also while it is destroyed)
    // The modal window the box belongs to while it is open (null: the main window).
    QPointer<QWidget> FBorrowed;
    // The box is raised once more when the window system shows it.
    bool FRaiseWhenExposed = false;
    std::vector<TEntry> FEntries;
};

// The messages of the job-list module (its own and the barcode input's) in a box owned by
// the module's main window; the box and its messages go with the module.
TOperatorMessages *ShowJoblistMessages(TdmJoblistModule &Module);
