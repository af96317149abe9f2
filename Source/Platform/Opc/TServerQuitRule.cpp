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
    // Queued, so the reply to the releasing call leaves before the program ends.
    connect(&registry, &TDBusObjects::LastReleased, this, &TServerQuitRule::QuitRequested,
            Qt::QueuedConnection);
    FIdle.start(idleMs);
}
