#pragma once
// A command the user gives (a menu entry, a button, a key) that fails is told with its
// caption, "caption: reason", and goes no further: a failure must never leave the event
// loop, where it would end the program with every open document.

#include <QString>

#include <functional>

class QAction;

// How a command's failure reaches the user (the caller's message box or message pane).
using TCommandFailureSink = std::function<void(const QString &Text)>;

// The caption of an action as a message names it: its text without the mnemonic's "&",
// or its tool tip when it has no text.
QString CommandCaption(const QAction *Action);

// Runs Command; true when it ran through. A failure (our Exception or a standard one) is
// given to Tell as "Caption: reason"; without Tell a message box shows it.
bool RunGuardedCommand(const QString &Caption, const std::function<void()> &Command, const TCommandFailureSink &Tell);
