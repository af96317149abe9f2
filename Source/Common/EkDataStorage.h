#pragma once
// A snapshot of one object's persistent state in memory, put back on request (the
// machine configuration editor undoes an edit with it).

#include "Common/EkClasses.h"

#include <QByteArray>
#include <memory>

class QIODevice;

// An object that saves itself to a stream and loads itself from one.
class IStreamPersist : public virtual IInterface
{
public:
    virtual void SaveToStream(QIODevice &Stream) = 0;
    virtual void LoadFromStream(QIODevice &Stream) = 0;
};

class IDataStorage : public virtual IInterface
{
public:
    virtual void StoreData(IStreamPersist *Source) = 0;
    virtual void RestoreData(IStreamPersist *Dest) = 0;
};

class TDataStorage : public TEkInterfacedObject, public virtual IDataStorage
{
public:
    // Replaces the previous snapshot.
    void StoreData(IStreamPersist *Source) override;
    // Loads Dest from the snapshot; may be repeated. Needs a preceding StoreData.
    void RestoreData(IStreamPersist *Dest) override;

private:
    std::unique_ptr<QByteArray> FStream;
};

std::shared_ptr<IDataStorage> NewDataStorage();
