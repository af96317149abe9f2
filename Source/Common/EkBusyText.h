#pragma once
// A busy text for long work of the base library (copying the user's data, ...). The base
// library shows nothing itself: a program with a user interface installs the handler that
// shows the hourglass and the text; without a handler the work runs silently (command-line
// tools, tests).

#include <QString>
#include <functional>

// Called with Busy and the text when the work starts, with !Busy when it ends.
using TBusyTextHandler = std::function<void(bool Busy, const QString &Text)>;

// Installs the handler (an empty one removes it); answers the one installed before.
TBusyTextHandler SetBusyTextHandler(TBusyTextHandler Handler);

// Shows the text through the installed handler for the lifetime of the object.
class TBusyText
{
public:
    explicit TBusyText(const QString &Text);
    ~TBusyText();
    TBusyText(const TBusyText &) = delete;
    TBusyText &operator=(const TBusyText &) = delete;

private:
    TBusyTextHandler FHandler;
};
