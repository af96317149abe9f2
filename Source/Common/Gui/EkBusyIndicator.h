#pragma once
// The nested busy indicator: the first BeginWait shows the hourglass, the matching
// last EndWait takes it and the message window away again. Also the yes/no question.

#include <QString>

class TFormMessage;

// Raises the nesting level; at the first level the cursor becomes the hourglass. A
// message, when given, is shown in the message window.
void BeginWait(const QString &Msg = QString());
// Nothing outside BeginWait/EndWait; otherwise creates the window for a non-empty
// text when there is none, and shows and paints the text at once.
void ShowWaitMessage(const QString &Msg);
// Lowers the nesting level; leaving the first level frees the window and restores
// the cursor.
void EndWait();
// The current nesting level and message window (null when none), for inspection.
int WaitLevel();
TFormMessage *WaitMessageForm();

// A confirmation box with Yes and No; true on Yes.
bool ConfirmYesNo(const QString &Msg);

// Shows the base library's busy texts (TBusyText) as BeginWait/EndWait do; the programs
// with a user interface call it at start-up.
void InstallBusyTextIndicator();
