#pragma once
// Reads a workpiece document file item by item, each item evaluated against its own
// parameter variables, for the command-line tools that print what a document holds.
// Everything fails with an Exception whose message starts with the file name.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TItemBase;
class TStreamer;

class TEvaluatedDocumentReader
{
public:
    // Reads the whole file, registers the item classes and the file filters, and
    // decodes the header (a compressed body is inflated once, here).
    explicit TEvaluatedDocumentReader(const QString &FileName);
    // The same on the bytes of the file, already read; FileName names the document in
    // messages and is what its external groups resolve against.
    TEvaluatedDocumentReader(const QByteArray &Data, const QString &FileName);
    ~TEvaluatedDocumentReader();

    const QString &FileName() const { return FFileName; }
    const QByteArray &Data() const { return FData; }
    // The stream version of the document's items.
    int Version() const;
    // Hands every top-level item, fully evaluated, to Visit, in file order; the items
    // are read once, so a second call visits nothing. Without CreateUnknownNames a name
    // that the item's expressions read and the document defines nowhere (a deleted
    // variable) is not made a variable of value 0: the expressions reading it fail.
    void ForEachItem(const std::function<void(TItemBase &Item)> &Visit, bool CreateUnknownNames = true);

private:
    void Open();

    QString FFileName;
    QByteArray FData;
    std::unique_ptr<TStreamer> FStreamer;
};

// The text a tool prints for a failure: the message, with the file name in front when
// the message does not start with it.
QString DocumentErrorText(const QString &FileName, const QString &Message);
