/*
 * Counts nested waits in one shared state: the outermost BeginWait sets the override cursor and
 * its matching EndWait restores it, while inner pairs only move the level. The message window is
 * made when a first text needs it and reused for later texts until the level returns to 0.
 */
#include "Common/Gui/EkBusyIndicator.h"

#include "Common/Gui/EkMessageForm.h"
#include "Common/EkBusyText.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

namespace
{

struct TWaitState {
    int Level = 0;
    std::unique_ptr<TFormMessage> Form;
};

TWaitState &State()
{
    static TWaitState state;
    return state;
}

} // namespace

void BeginWait(const QString &Msg)
{
    TWaitState &state = State();
    if (state.Level == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    ++state.Level;
    // A nested wait without a text leaves the outer one's message standing.
    if (!Msg.isEmpty())
        ShowWaitMessage(Msg);
}

void ShowWaitMessage(const QString &Msg)
{
    TWaitState &state = State();
    if (state.Level == 0)
        return;
    if (!Msg.isEmpty() && !state.Form)
        state.Form = std::make_unique<TFormMessage>();
    // An empty text creates no window but does blank one that is already there.
    if (state.Form) {
        state.Form->SetMessageText(Msg);
        state.Form->show();
        // Painted at once, since the busy code may not return to the event loop until it is done.
        state.Form->repaint();
    }
}

void EndWait()
{
    TWaitState &state = State();
    // An unmatched EndWait leaves the level at 0 rather than below, so that the next
    // BeginWait still shows the hourglass.
    if (state.Level == 0)
        return;
    --state.Level;
    if (state.Level == 0) {
        state.Form.reset();
        QApplication::restoreOverrideCursor();
    }
}

int WaitLevel()
{
    return State().Level;
}

TFormMessage *WaitMessageForm()
{
    return State().Form.get();
}

bool ConfirmYesNo(const QString &Msg)
{
    return QMessageBox::question(QApplication::activeWindow(),
               QApplication::applicationDisplayName(), Msg, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No)
        == QMessageBox::Yes;
}

void InstallBusyTextIndicator()
{
    SetBusyTextHandler([](bool Busy, const QString &Text) {
        if (Busy)
            BeginWait(Text);
        else
            EndWait();
    });
}
