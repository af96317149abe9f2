/*
 * Wraps a sound so that it may be asked for on any thread but plays on the application's own.
 */
#include "Common/Gui/EkApplicationBeep.h"

#include "Common/EkSystemBeep.h"

#include <QApplication>
#include <QThread>

std::function<void()> MainThreadBeep(std::function<void()> Sound)
{
    return [Sound = std::move(Sound)] {
        QCoreApplication *app = QCoreApplication::instance();
        // Without an application object there is no thread to play on, so the beep is dropped.
        if (!app)
            return;
        if (QThread::currentThread() == app->thread())
            Sound();
        else
            QMetaObject::invokeMethod(app, Sound, Qt::QueuedConnection);
    };
}

void InstallApplicationBeep()
{
    SetSystemBeepHandler(MainThreadBeep([] { QApplication::beep(); }));
}
