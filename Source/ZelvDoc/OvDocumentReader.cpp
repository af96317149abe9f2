#include "ZelvDoc/OvDocumentReader.h"
#include "Common/OvFileRead.h"

#include "Common/EkCommon.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvOwnEvaluation.h"

#include <QFile>
#include <memory>

TEvaluatedDocumentReader::TEvaluatedDocumentReader(const QString &FileName)
    : FFileName(FileName)
{
    FData = ReadFileContentOrThrow(FileName, cMaxDataFileSize);
    Open();
}

TEvaluatedDocumentReader::TEvaluatedDocumentReader(const QByteArray &Data, const QString &FileName)
    : FFileName(FileName)
    , FData(Data)
{
    Open();
}

void TEvaluatedDocumentReader::Open()
{
    FileFilterList(); // registers the item classes with the filters
    TDocumentFileScope scope(FFileName);
    FStreamer = std::make_unique<TStreamer>();
    FStreamer->OpenData(FData, FFileName);
}

TEvaluatedDocumentReader::~TEvaluatedDocumentReader() = default;

int TEvaluatedDocumentReader::Version() const
{
    return FStreamer->Version();
}

void TEvaluatedDocumentReader::ForEachItem(const std::function<void(TItemBase &Item)> &Visit, bool CreateUnknownNames)
{
    // External groups resolve their file names against the document's folder.
    TDocumentFileScope scope(FFileName);
    while (std::unique_ptr<TItemBase> item = FStreamer->ReadItem(nullptr)) {
        // The evaluation the exporters give a workpiece read through the file filters.
        const TOwnEvaluation evaluation(*item, CreateUnknownNames);
        Visit(*item);
    }
}

QString DocumentErrorText(const QString &FileName, const QString &Message)
{
    return Message.startsWith(FileName) ? Message : QStringLiteral("%1: %2").arg(FileName, Message);
}
