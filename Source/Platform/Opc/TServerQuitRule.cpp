#include "Platform/Opc/TServerQuitRule.h"

#include "Platform/Opc/TDBusObjects.h"

TServerQuitRule::TServerQuitRule(TDBusObjects &registry, bool activated, int idleMs,
                                 QObject *parent)
    : QObject(parent)
{
    if (!activated)
        return;
    FIdle.setSingleShot(true);
    connect(&FIdle, &QTimer::timeout, this, &TServerQuitRule::QuitRequested);
    connect(&registry, &TDBusObjects::ObjectAdded, &FIdle, &QTimer::stop);
    // Queued, so the reply to the releasing call leaves before the program ends. A client
    // may have made an object in between: the server then serves it and goes on.
    connect(
        &registry, &TDBusObjects::LastReleased, this,
        [this, &registry] {
            if (registry.Count() == 0)
                Q_EMIT QuitRequested();
        },
        Qt::QueuedConnection);
    FIdle.start(idleMs);
}
