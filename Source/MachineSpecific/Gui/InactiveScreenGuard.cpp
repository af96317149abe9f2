#include "MachineSpecific/Gui/InactiveScreenGuard.h"

#include <QCoreApplication>
#include <QEvent>

TInactiveScreenGuard::TInactiveScreenGuard(QWidget *Screen)
    : QObject(Screen)
    , FScreen(Screen)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TInactiveScreenGuard::~TInactiveScreenGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TInactiveScreenGuard::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        break;
    default:
        return false;
    }
    if (!FScreen || !Watched->isWidgetType())
        return false;
    QWidget *target = static_cast<QWidget *>(Watched);
    if (target->window() != FScreen || FScreen->isActiveWindow())
        return false;
    if (FScreen->isVisible() && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::TouchBegin)) {
        FScreen->raise();
        FScreen->activateWindow();
    }
    return true;
}
