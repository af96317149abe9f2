/*
 * Maps upper-case class names to meta objects and creators, behind a read-write lock that lets
 * lookups run side by side.
 */
#include "Common/EkComponentRegistry.h"

#include "Common/EkStreamBinary.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

TEkComponentRegistry &TEkComponentRegistry::Instance()
{
    static TEkComponentRegistry registry;
    return registry;
}

void TEkComponentRegistry::RegisterClass(const QMetaObject &meta, TCreator creator)
{
    EK_ASSERT(creator);
    QWriteLocker lock(&FLock);
    FClasses[QString::fromLatin1(meta.className()).toUpper()]
        = TEntry { &meta, std::move(creator) };
}

void TEkComponentRegistry::UnregisterClass(const QString &className)
{
    QWriteLocker lock(&FLock);
    FClasses.erase(className.toUpper());
}

const QMetaObject *TEkComponentRegistry::FindClass(const QString &className) const
{
    QReadLocker lock(&FLock);
    const auto it = FClasses.find(className.toUpper());
    return it == FClasses.end() ? nullptr : it->second.Meta;
}

std::unique_ptr<QObject> TEkComponentRegistry::CreateObject(const QString &className) const
{
    // The creator is copied under the lock and called after the lock is released. A creator that
    // registers classes itself would otherwise block on FLock, and an entry removed meanwhile does
    // not destroy the function being run.
    TCreator creator;
    {
        QReadLocker lock(&FLock);
        const auto it = FClasses.find(className.toUpper());
        if (it != FClasses.end())
            creator = it->second.Creator;
    }
    if (!creator)
        throw EClassNotFound(
            QCoreApplication::translate("EkStream", "Klasse %1 nicht gefunden").arg(className));
    return creator();
}
