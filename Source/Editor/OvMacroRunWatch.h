#pragma once
// While a macro the user started runs: after a short while a modal dialog names the
// macro and offers to stop it, and the windows keep being drawn. Stopping raises
// EMacroStopped inside the macro, which ends it like any other failure (the macro and the
// line it was at are told). The watch holds the macro's variables context only for its
// own life.

#include "Common/EkCommon.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;
class TVariables;

// The user stopped a running macro.
class EMacroStopped : public Exception
{
public:
    using Exception::Exception;
};

class TMacroRunWatch
{
public:
    // The dialog appears once the macro has run ShowAfterMs milliseconds, over Parent
    // (the active window when null).
    TMacroRunWatch(TVariables *Variables, const QString &MacroName, QWidget *Parent = nullptr, int ShowAfterMs = 500);
    ~TMacroRunWatch();
    TMacroRunWatch(const TMacroRunWatch &) = delete;
    TMacroRunWatch &operator=(const TMacroRunWatch &) = delete;

    // The stop dialog while it is shown.
    QProgressDialog *Dialog() const { return FDialog; }

private:
    void Poll();

    TVariables *FVariables;
    QString FMacroName;
    QPointer<QWidget> FParent;
    int FShowAfterMs;
    QElapsedTimer FRunning;
    QElapsedTimer FSinceEvents;
    QPointer<QProgressDialog> FDialog;
};
