#include "Editor/OvMacroRunWatch.h"

#include "Common/OvZelvDocVariables.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace
{
// Events are handled this often while the dialog shows: often enough for a prompt stop
// button, seldom enough to leave the macro its time.
constexpr int cEventIntervalMs = 40;
} // namespace

TMacroRunWatch::TMacroRunWatch(TVariables *Variables, const QString &MacroName, QWidget *Parent, int ShowAfterMs)
    : FVariables(Variables)
    , FMacroName(MacroName)
    , FParent(Parent)
    , FShowAfterMs(ShowAfterMs)
{
    FRunning.start();
    if (FVariables)
        FVariables->SetOnMacroPoll([this] { Poll(); });
}

TMacroRunWatch::~TMacroRunWatch()
{
    if (FVariables)
        FVariables->SetOnMacroPoll(nullptr);
    delete FDialog.data();
}

void TMacroRunWatch::Poll()
{
    if (!FDialog) {
        if (FRunning.elapsed() < FShowAfterMs)
            return;
        QWidget *parent = FParent ? FParent.data() : QApplication::activeWindow();
        auto *dialog = new QProgressDialog(
            QCoreApplication::translate("TMacroRunWatch", "Makro \"%1\" läuft ...").arg(FMacroName),
            QCoreApplication::translate("TMacroRunWatch", "Anhalten"), 0, 0, parent);
        dialog->setObjectName(QStringLiteral("MacroRunDialog"));
        dialog->setWindowTitle(QCoreApplication::translate("TMacroRunWatch", "Makro"));
        // Only the stop button takes input while the macro changes the document.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        FDialog = dialog;
        dialog->show();
        FSinceEvents.invalidate();
    }
    if (!FSinceEvents.isValid() || FSinceEvents.elapsed() >= cEventIntervalMs) {
        QCoreApplication::processEvents();
        FSinceEvents.start();
    }
    if (FDialog && FDialog->wasCanceled())
        throw EMacroStopped(QCoreApplication::translate("TMacroRunWatch", "vom Benutzer angehalten"));
}
