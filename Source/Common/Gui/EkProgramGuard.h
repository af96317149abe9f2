#pragma once
// The last line of defence of every program. A failure nobody caught that reaches the
// event loop (from a handler, a timer, a window) is reported, shown to the user with its
// text, and the program goes on with its documents and job list. Only a failure before
// the main loop runs, or after it, ends the process, and then with a message on screen
// (on standard error without a display), never silently.
//
// This does not replace catching where a failure is understood: those places give their
// own messages. What arrives here was not foreseen.

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QMessageBox;

// The text of a failure: an Exception's message, a standard exception's what(), or a
// note that the failure had no text.
QString FailureText(const std::exception_ptr &Failure);

// What a program does with a failure that reached its event loop.
class TEventLoopFailures
{
public:
    TEventLoopFailures() = default;
    TEventLoopFailures(const TEventLoopFailures &) = delete;
    TEventLoopFailures &operator=(const TEventLoopFailures &) = delete;

    // Writes a report for Reason and gives the report file's name (empty: none written).
    // Unset: no report, only the message.
    std::function<QString(const QString &Reason)> WriteReport;
    // Shows the message to the user. By default a box that does not block (the failed
    // handler's objects may be gone; a loop of its own would run into them), one at a
    // time: failures while it is open are counted on standard error only. Without a
    // window system (a program without widgets) nothing is shown.
    std::function<void(const QString &Text)> Show;

    // Deals with Failure: standard error, the report, the message. Never throws.
    void Handle(const std::exception_ptr &Failure) noexcept;
    // The failures handled so far.
    int Count() const { return FCount; }

private:
    void ShowBox(const QString &Text);

    int FCount = 0;
    bool FHandling = false;
    QPointer<QMessageBox> FBox;
};

// The application object of a program: every event is delivered inside the guard.
template <class TBase> class TGuardedApplication : public TBase
{
public:
    TGuardedApplication(int &argc, char **argv)
        : TBase(argc, argv)
    {
    }

    TEventLoopFailures Failures;

    bool notify(QObject *Receiver, QEvent *Event) override
    {
        try {
            return TBase::notify(Receiver, Event);
        } catch (...) {
            Failures.Handle(std::current_exception());
            return false;
        }
    }
};

using TOvApplication = TGuardedApplication<QApplication>;
using TOvCoreApplication = TGuardedApplication<QCoreApplication>;

// The failures of the running application object when it is one of the above, else null.
TEventLoopFailures *ApplicationFailures();

// Runs a program's main part. A failure that leaves it (the start-up before the main
// window exists, the shutdown after the loop) ends the process with status 1: the
// program's name and the failure's text on standard error and, where a display is, in
// a message box.
int RunProgram(const char *Name, const std::function<int()> &Main);
