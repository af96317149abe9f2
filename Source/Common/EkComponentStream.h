#pragma once
// Components in the component stream: an object's published properties, its defined
// properties and its owned child objects, written to and read from the binary form
// (signature "TPF0"); the text form ("object ... end") is converted on the way.
//
// Published properties are Q_PROPERTYs of the classes of this system (properties of
// Qt's own classes are not published; a class publishes one by declaring it again).
// Writing rules: a property declared STORED false is never written; an integer,
// enumeration, set or Boolean property is written when it differs from its default
// and always when it has none; a float when it is not 0; a text, byte array or text
// list when it is not empty; a nested object as dotted keys; a collection always (its own
// published values first, as dotted keys).
// The default of a property stands beside it in the class:
//     Q_CLASSINFO("EkDefault:Count", "0")
// (a number, an enumerator name, "True"/"False", or a set "[a, b]").
// Reading rules: every float is a finite number within ±cMaxReadNumber; a float property
// may name a smallest value, below which a stream's value is refused:
//     Q_CLASSINFO("EkMinimum:Diameter", "0")

#include "Common/EkStreamBinary.h"
#include "Common/EkStreamText.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QMetaProperty;
class TEkReader;
class TEkWriter;

// Defined properties: data an object keeps under keys of its own beside its published
// properties (such as "UserData"). The object names them in DefineProperties; the
// writer asks for the data of those with data, the reader hands back what it finds.
class TEkFiler
{
public:
    using TReadProc = std::function<void(TEkReader &)>;
    using TWriteProc = std::function<void(TEkWriter &)>;
    using TReadBinaryProc = std::function<void(const QByteArray &)>;
    using TWriteBinaryProc = std::function<QByteArray()>;

    virtual ~TEkFiler() = default;
    virtual void DefineProperty(
        const QString &name, const TReadProc &read, const TWriteProc &write, bool hasData)
        = 0;
    virtual void DefineBinaryProperty(const QString &name, const TReadBinaryProc &read,
        const TWriteBinaryProc &write, bool hasData)
        = 0;
};

// What a streamed object may add to the stream rules; objects without it get the
// defaults.
class IEkStreamable
{
public:
    virtual ~IEkStreamable() = default;
    virtual void DefineProperties(TEkFiler &filer) { Q_UNUSED(filer); }
    // A property declared stored may still be left out for the current state.
    virtual bool IsPropertyStored(const QString &name) const
    {
        Q_UNUSED(name);
        return true;
    }
    // The child objects to write, in order; false: the default children (direct
    // children of registered classes that no property holds).
    virtual bool GetChildren(QList<QObject *> &children) const
    {
        Q_UNUSED(children);
        return false;
    }
    // The most child objects a stream may give the object (negative: no bound): every
    // child is an object the reader makes, so a file listing thousands of them is refused
    // at the first one too many, naming the bound, before it takes the memory and time.
    virtual qint64 ChildReadBound() const { return -1; }
    // Called right after the object's own properties and children have been read,
    // before the rest of the stream (objects read later may depend on it).
    virtual void ReadFinished() { }
    // Called after the whole stream has been read.
    virtual void Loaded() { }
};

// An item of a collection: an object with published properties, no name, no children.
class TEkCollectionItem : public QObject
{
    Q_OBJECT
public:
    explicit TEkCollectionItem(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// An owned, ordered list of items of one class, streamed as vaCollection.
class TEkCollection : public QObject
{
    Q_OBJECT
public:
    using TItemCreator = std::function<std::unique_ptr<TEkCollectionItem>()>;

    explicit TEkCollection(TItemCreator creator, QObject *parent = nullptr);
    ~TEkCollection() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TEkCollectionItem *Item(int index) const;
    TEkCollectionItem *Add();
    void Delete(int index);
    // Moves the item at `index` to `newIndex`; the others close up.
    void Move(int index, int newIndex);
    void Clear();
    // The most items a stream may list for this collection: every item is an object the
    // reader makes, so a file listing a hundred thousand of them in a few megabytes is
    // refused (naming the count and the bound) before it takes the memory and the time.
    // Each kind of collection gives the bound of what it holds.
    virtual qint64 ReadBound() const;

    template <class T> static TItemCreator CreatorOf()
    {
        return [] { return std::unique_ptr<TEkCollectionItem>(new T()); };
    }

protected:
    // After an item was added, deleted or moved, or the items were cleared.
    virtual void Changed() { }

private:
    TItemCreator FCreator;
    std::vector<std::unique_ptr<TEkCollectionItem>> FItems;
};

// Writes components in the binary form.
class TEkWriter
{
public:
    explicit TEkWriter(QByteArray &buffer)
        : FBin(buffer)
    {
    }

    // The signature, then the component.
    void WriteRootComponent(QObject &root);
    void WriteComponent(QObject &component);

    TEkBinaryWriter &Binary() { return FBin; }
    // Values for defined properties.
    void WriteInteger(qint64 value) { FBin.WriteInteger(value); }
    void WriteFloat(Extended value) { FBin.WriteExtended(value); }
    void WriteString(const QString &value) { FBin.WriteString(value); }
    void WriteBoolean(bool value) { FBin.WriteBoolean(value); }
    void WriteIdent(const QString &value) { FBin.WriteIdent(value); }
    void WriteListBegin() { FBin.WriteListBegin(); }
    void WriteListEnd() { FBin.WriteListEnd(); }
    // The object's published and defined properties alone (no header, no end marker).
    void WriteObjectProperties(QObject &object) { WriteProperties(object, QString()); }

private:
    void WriteProperties(QObject &object, const QString &path);
    void WriteProperty(QObject &object, const QMetaProperty &property, const QString &path);
    void WriteCollection(TEkCollection &collection);
    void WriteDefinedProperties(QObject &object, const QString &path);

    TEkBinaryWriter FBin;
};

// True while the reader fills Object: from the start of its properties until the
// whole stream has been read (the mark is gone when the Loaded calls begin), or until
// the read fails.
// Objects use it to stay quiet while a file loads (no change notifications for values
// that the rest of the stream may still change).
bool IsComponentLoading(const QObject *Object);

// Reads components from the binary form. Every failure raises an EStreamError
// descendant whose message names the source (when given), the object and the
// property: "machine.OvMDF: Fehler beim Lesen von Spindle1.Speed: ungültiger Eigenschaftswert".
class TEkReader
{
public:
    TEkReader(const QByteArray &data, const QString &sourceName = {});

    // Reads the stream into `root` (its class is not checked against the stream).
    void ReadRootComponent(QObject &root);
    // Creates the root object from its class name in the stream.
    std::unique_ptr<QObject> ReadRootComponent();

    TEkBinaryReader &Binary() { return FBin; }
    // Values for defined properties.
    qint64 ReadInteger() { return FBin.ReadInteger(); }
    Extended ReadFloat() { return FBin.ReadFloat(); }
    QString ReadString() { return FBin.ReadString(); }
    bool ReadBoolean();
    QString ReadIdent() { return FBin.ReadIdent(); }
    void ReadListBegin() { FBin.CheckValue(vaList); }
    void ReadListEnd() { FBin.ReadListEnd(); }
    bool EndOfList() const { return FBin.EndOfList(); }
    // Reads properties into the object up to (not including) the end marker.
    void ReadObjectProperties(QObject &object);
    // Where the properties of the text form this stream was made from start: errors then
    // name the line of the property they fail on.
    void SetLines(TStreamLines lines) { FLines = std::move(lines); }
    // Collections for which Keep answers true stay as they are: their items are neither
    // freed nor read again, the stream's items for them are passed over.
    void SetKeepCollection(std::function<bool(const TEkCollection &)> keep) { FKeepCollection = std::move(keep); }

private:
    struct THeader {
        TFilerFlags Flags = 0;
        int Position = -1;
        QString ClassName;
        QString Name;
    };
    THeader ReadHeader();
    void ReadSignature();
    void ReadObjectBody(QObject &object, const QString &displayName);
    void ReadChild(QObject &parent);
    void ReadProperty(QObject &object, const QString &displayName);
    void ReadPropertyPath(QObject &object, const QString &path);
    void ReadPropertyValue(QObject &object, const QMetaProperty &property);
    void ReadCollection(TEkCollection &collection);
    qint64 CountCollectionItems();
    bool ReadDefinedProperty(QObject &object, const QString &name);
    void CallLoaded();
    [[noreturn]] void Fail(const QString &message) const;
    // A float for the property: within its declared minimum, when it has one.
    Extended ReadFloatOf(const QObject &object, const QMetaProperty &property);
    // The value at Offset as a message shows it: a number, a text in quotes, a name.
    QString ShownValue(qsizetype offset) const;

    TEkBinaryReader FBin;
    TStreamLines FLines;
    int FDepth = 0; // objects and collections being read
    QString FSourceName;
    std::vector<QObject *> FLoaded;
    std::function<bool(const TEkCollection &)> FKeepCollection;
};

// Streams in either form.
enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofUTF8Text };
TStreamOriginalFormat TestStreamFormat(const QByteArray &data);

// The component as a binary stream, or in the text form.
QByteArray ComponentToData(QObject &component, bool asText = false);
// The binary form of a stream in either form; other content raises EStreamError
// ("Invalid stream format", or for a file "<sourceName>: invalid stream format").
// `sourceName` (a file name) prefixes every error.
// Lines, when given, receives where the properties of a text form start (see
// TEkReader::SetLines).
QByteArray StreamDataToBinary(const QByteArray &data, const QString &sourceName = {}, TStreamLines *lines = nullptr);
// Reads binary or text form into `root`; errors as StreamDataToBinary's and the reader's.
void ComponentFromData(const QByteArray &data, QObject &root, const QString &sourceName = {});
// The same, keeping the collections for which Keep answers true as they are.
void ComponentFromDataKeeping(const QByteArray &data, QObject &root, const std::function<bool(const TEkCollection &)> &keep);
std::unique_ptr<QObject> ComponentFromData(const QByteArray &data, const QString &sourceName = {});
