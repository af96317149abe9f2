/*
 * Each store call streams the source into a new byte array; a restore call opens that array
 * read-only from its start, so the snapshot survives being loaded.
 */
#include "Common/EkDataStorage.h"

#include <QBuffer>

void TDataStorage::StoreData(IStreamPersist *Source)
{
    EK_ASSERT(Source);
    FStream = std::make_unique<QByteArray>();
    QBuffer buffer(FStream.get());
    buffer.open(QIODevice::WriteOnly);
    Source->SaveToStream(buffer);
}

void TDataStorage::RestoreData(IStreamPersist *Dest)
{
    EK_ASSERT(Dest && FStream);
    QBuffer buffer(FStream.get());
    buffer.open(QIODevice::ReadOnly);
    Dest->LoadFromStream(buffer);
}

std::shared_ptr<IDataStorage> NewDataStorage()
{
    return std::make_shared<TDataStorage>();
}
