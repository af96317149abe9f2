#pragma once
// The registry of persistent classes: a stream names the class of every object it
// holds, and only classes registered here can be created from a stream.

#include <QReadWriteLock>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QMetaObject;
class QObject;

class TEkComponentRegistry
{
public:
    using TCreator = std::function<std::unique_ptr<QObject>()>;

    // The one registry of the process.
    static TEkComponentRegistry &Instance();

    // Registers a class under its class name; registering a name twice replaces the
    // earlier entry (a later unit may put its own variant in place).
    void RegisterClass(const QMetaObject &meta, TCreator creator);
    template <class T> void RegisterClass()
    {
        RegisterClass(T::staticMetaObject, [] { return std::unique_ptr<QObject>(new T()); });
    }
    void UnregisterClass(const QString &className);

    // Class names are compared without regard to case, as the stream does.
    const QMetaObject *FindClass(const QString &className) const;
    bool IsRegistered(const QString &className) const { return FindClass(className); }
    // Creates an object of a registered class; raises EClassNotFound
    // ("Class %s not found") for any other name.
    std::unique_ptr<QObject> CreateObject(const QString &className) const;

private:
    struct TEntry {
        const QMetaObject *Meta = nullptr;
        TCreator Creator;
    };
    mutable QReadWriteLock FLock;
    std::map<QString, TEntry> FClasses; // key: upper-case class name
};
