#pragma once
// Aggregates to and from ".OvAGG" files: the component stream of one aggregate with its
// children, in binary or text form. An import names objects of whatever classes the
// file lists, so every class is checked against the registered configuration classes
// before a single object is made; the sink then decides whether it takes the root, and
// identifiers that collide with the machine's are renewed.

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A refused export or import: the message names the object or the file.
class EAggregateTransferError : public Exception
{
public:
    using Exception::Exception;
};

// An identifier of an imported object that was taken elsewhere in the machine.
struct TRenewedIdentifier {
    QString Old;
    QString New;
};

// The result of an import: the new object (owned by the sink) and the renewed ids.
struct TAggregateImport {
    IInterface *Item = nullptr;
    std::vector<TRenewedIdentifier> Renewed;
};

// True when ClassName is registered for streams and belongs to the machine
// configuration inside a machine (units, aggregates, tools, pictures; not a machine).
bool IsConfigurationClass(const QString &ClassName);

// Raises EStreamError naming FileName and the position (byte offset in the binary form,
// line in the text form) of the first object whose class is not a configuration class,
// or of damage in the object structure. Data is the file's content in either form.
void CheckAggregateStreamClasses(const QByteArray &Data, const QString &FileName);

// The object under Root (Root included) whose identifier is Id, compared without regard
// to case; for objects that carry no identifier, the one object whose caption (as the
// tree shows it, or as edited) is Id. Null with Problem set when there is none or the
// caption is not unique.
IInterface *FindConfigObjectById(IInterface *Root, const QString &Id, QString *Problem = nullptr);

// The aggregate's stream as the tree's export writes it; AsText gives the text form.
// Item must offer ICustomAggregate and IExportable, else EAggregateTransferError.
QByteArray ExportAggregateData(IInterface *Item, bool AsText);

// Reads an aggregate stream, checks its classes, offers the root to Sink at Index
// (-1: the end) and, when the sink takes it, renews identifiers of the new subtree that
// collide with others under Root. Raises EStreamError naming FileName (and the
// position) when the stream is damaged or names a class outside the configuration, and
// EAggregateTransferError naming the file when the sink refuses; in both cases nothing of the
// machine has changed.
TAggregateImport ImportAggregateData(const QByteArray &Data, const QString &FileName,
                                     IComponentSink *Sink, int Index, IInterface *Root);
