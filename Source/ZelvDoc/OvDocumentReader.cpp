#include "ZelvDoc/OvDocumentReader.h"

#include "Common/EkCommon.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <QFile>
#include <memory>

TEvaluatedDocumentReader::TEvaluatedDocumentReader(const QString &FileName)
    : FFileName(FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(FileName, f.errorString()));
    FData = f.readAll();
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

void TEvaluatedDocumentReader::ForEachItem(const std::function<void(TItemBase &Item)> &Visit)
{
    // External groups resolve their file names against the document's folder.
    TDocumentFileScope scope(FFileName);
    TSimpleVariables context;
    while (std::unique_ptr<TItemBase> item = FStreamer->ReadItem(nullptr)) {
        TVariableList *local = nullptr;
        if (auto *g = dynamic_cast<TItemGruppe *>(item.get()))
            local = &g->ParamVariables();
        if (local)
            context.PushVariables(local, QStringLiteral("Local"));
        item->SetOnEvaluate([&](IInterface *Sender, const QString &E, QVariant &R) {
            context.Evaluate(Sender, E, R);
        });
        try {
            item->EvaluateAll(false);
            Visit(*item);
        } catch (...) {
            if (local)
                context.PopVariables();
            throw;
        }
        if (local)
            context.PopVariables();
    }
}

QString DocumentErrorText(const QString &FileName, const QString &Message)
{
    return Message.startsWith(FileName) ? Message : QStringLiteral("%1: %2").arg(FileName, Message);
}
