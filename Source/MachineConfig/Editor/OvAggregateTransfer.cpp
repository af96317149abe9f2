#include "MachineConfig/Editor/OvAggregateTransfer.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

namespace
{

// Where the walk over the object headers found a problem.
struct TAggStreamFault {
    qsizetype Offset = 0; // byte offset in the binary form
    int ObjectIndex = 0; // 0-based index of the object header
    QString Message;
};

// Walks the object headers of a binary stream without making any object.
class TAggStreamClassWalk
{
public:
    explicit TAggStreamClassWalk(const QByteArray &Binary)
        : FBin(Binary)
    {
    }

    // The first fault, or an empty message when every class is allowed.
    TAggStreamFault Walk()
    {
        try {
            if (FBin.Remaining() < 4 || FBin.ReadBytes(4) != QByteArray("TPF0", 4))
                return { 0, -1, QCoreApplication::translate("EkStream", "ungültiges Datenformat") };
            WalkObject(0);
            if (!FFault.Message.isEmpty())
                return FFault;
        } catch (const Exception &error) {
            if (FFault.Message.isEmpty())
                FFault = { FBin.Position(), -1, error.Message() };
        }
        return FFault;
    }

private:
    static constexpr int cMaxDepth = 200;

    void WalkObject(int Depth)
    {
        if (Depth > cMaxDepth)
            Stop(QStringLiteral("objects nested too deeply"));
        const qsizetype offset = FBin.Position();
        const int index = FObjectCount++;
        const quint8 next = static_cast<quint8>(FBin.NextValue());
        if ((next & 0xF0) == 0xF0) {
            const quint8 flags = FBin.ReadByte() & 0x0F;
            if (flags & (1 << ffChildPos))
                FBin.ReadInteger();
        }
        const QString className = FBin.ReadShortString();
        FBin.ReadShortString(); // the object's name
        if (!IsConfigurationClass(className)) {
            FFault = { offset, index,
                       QStringLiteral("class %1 is not a machine configuration class").arg(className) };
            throw EStreamError(FFault.Message);
        }
        while (!FBin.EndOfList()) {
            FBin.ReadShortString(); // property name
            FBin.SkipValue();
        }
        FBin.ReadListEnd();
        while (!FBin.EndOfList())
            WalkObject(Depth + 1);
        FBin.ReadListEnd();
    }

    [[noreturn]] void Stop(const QString &Message)
    {
        FFault = { FBin.Position(), -1, Message };
        throw EStreamError(Message);
    }

    TEkBinaryReader FBin;
    TAggStreamFault FFault;
    int FObjectCount = 0;
};

// The 1-based line of the object header with that index in the text form, 0 when
// there is none.
int AggTextHeaderLine(const QByteArray &Text, int ObjectIndex)
{
    const QList<QByteArray> lines = Text.split('\n');
    int seen = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed().toLower();
        if (line.startsWith("object ") || line.startsWith("inherited ") || line.startsWith("inline ")) {
            if (seen++ == ObjectIndex)
                return i + 1;
        }
    }
    return 0;
}

} // namespace

bool IsConfigurationClass(const QString &ClassName)
{
    const QMetaObject *meta = TEkComponentRegistry::Instance().FindClass(ClassName);
    if (!meta)
        return false;
    // Everything a machine tree holds as a component derives from one of these; a
    // machine itself is never part of one.
    if (meta->inherits(&TAbstractMachine::staticMetaObject))
        return false;
    return meta->inherits(&TComponentListComponent::staticMetaObject)
        || meta->inherits(&TAbstractTool::staticMetaObject)
        || meta->inherits(&TImageFileData::staticMetaObject);
}

void CheckAggregateStreamClasses(const QByteArray &Data, const QString &FileName)
{
    const TStreamOriginalFormat format = TestStreamFormat(Data);
    const QByteArray binary = StreamDataToBinary(Data, FileName);
    const TAggStreamFault fault = TAggStreamClassWalk(binary).Walk();
    if (fault.Message.isEmpty())
        return;
    QString where;
    const int line = format == TStreamOriginalFormat::sofText && fault.ObjectIndex >= 0
        ? AggTextHeaderLine(Data, fault.ObjectIndex)
        : 0;
    if (line > 0)
        where = QStringLiteral("line %1").arg(line);
    else if (format == TStreamOriginalFormat::sofText)
        where = QStringLiteral("object %1").arg(fault.ObjectIndex + 1);
    else
        where = QStringLiteral("byte %1").arg(fault.Offset);
    throw EStreamError(QStringLiteral("%1: %2: %3").arg(FileName, where, fault.Message));
}

IInterface *FindConfigObjectById(IInterface *Root, const QString &Id, QString *Problem)
{
    IInterface *byId = nullptr;
    std::vector<IInterface *> byCaption;
    ForEachInTree(Root, [&](IInterface *Obj) {
        if (byId)
            return;
        if (auto *identifier = Supports<IIdentifier>(Obj)) {
            const QString own = identifier->GetIdentifier();
            if (own.compare(Id, Qt::CaseInsensitive) == 0)
                byId = Obj;
            if (!own.isEmpty())
                return;
        }
        auto *display = Supports<IDisplayCaption>(Obj);
        auto *edit = Supports<IEditCaption>(Obj);
        if ((display && display->GetDisplayCaption() == Id) || (edit && edit->GetEditCaption() == Id))
            byCaption.push_back(Obj);
    });
    if (byId)
        return byId;
    if (byCaption.size() == 1)
        return byCaption.front();
    if (Problem)
        *Problem = byCaption.empty()
            ? QStringLiteral("no object with the identifier %1").arg(Id)
            : QStringLiteral("%1 objects with the caption %2: give an identifier")
                  .arg(byCaption.size())
                  .arg(Id);
    return nullptr;
}

QByteArray ExportAggregateData(IInterface *Item, bool AsText)
{
    auto *exportable = Supports<IExportable>(Item);
    if (!exportable || !Supports<ICustomAggregate>(Item))
        throw EAggregateTransferError(QStringLiteral("the object is not an exportable aggregate"));
    const QByteArray binary = exportable->SaveToData();
    return AsText ? ObjectBinaryToText(binary) : binary;
}

TAggregateImport ImportAggregateData(const QByteArray &Data, const QString &FileName,
                                     IComponentSink *Sink, int Index, IInterface *Root)
{
    EK_ASSERT(Sink != nullptr);
    CheckAggregateStreamClasses(Data, FileName);
    std::unique_ptr<QObject> component = ComponentFromData(Data, FileName);
    auto *item = dynamic_cast<IInterface *>(component.get());
    if (!item || !Supports<ICustomAggregate>(item))
        throw EAggregateTransferError(
            QStringLiteral("%1: the file holds no aggregate").arg(FileName));
    const QString refused = Index < 0
        ? QStringLiteral("%1: a %2 cannot be added here")
              .arg(FileName, QString::fromLatin1(component->metaObject()->className()))
        : QStringLiteral("%1: a %2 cannot be inserted at position %3")
              .arg(FileName, QString::fromLatin1(component->metaObject()->className()))
              .arg(Index);
    if (!Sink->AcceptComponent(component.get(), Index, false))
        throw EAggregateTransferError(refused);
    // The identifiers as read, object by object, to tell which ones were renewed.
    std::vector<std::pair<IIdentifier *, QString>> before;
    ForEachInTree(item, [&before](IInterface *Obj) {
        if (auto *identifier = Supports<IIdentifier>(Obj))
            before.emplace_back(identifier, identifier->GetIdentifier());
    });
    if (!Sink->AcceptComponent(component.get(), Index, true))
        throw EAggregateTransferError(refused);
    component.release(); // the sink owns it now
    MakeIdentifiersUnique(item, Root);
    TAggregateImport result;
    result.Item = item;
    for (const auto &[identifier, old] : before) {
        const QString now = identifier->GetIdentifier();
        if (now != old)
            result.Renewed.push_back({ old, now });
    }
    return result;
}
