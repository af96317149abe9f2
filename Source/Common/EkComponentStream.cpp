/*
 * Writes a QObject tree to a binary component stream and reads it back, driven by the Qt
 * properties its classes declare. TEkWriter emits class name, object name, properties and children
 * of an object; TEkReader follows the same order and finds properties by name. Text is converted
 * to or from the binary form at the edges, so writer and reader know one format. KindOf decides
 * for both how a value travels. While reading, FLoaded collects the objects, and their Loaded
 * methods run after the whole tree has been read.
 */
#include "Common/EkComponentStream.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkStreamText.h"
#include "Common/OvCountLimits.h"
#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The stream form of a property's type. WriteProperty and ReadPropertyValue both switch over it,
// so a new kind needs a case in each.
enum class TPropKind {
    Bool,
    Int,
    UInt,
    Int64,
    Enum,
    Set,
    Single,
    Float,
    String,
    Bytes,
    StringList,
    Date,
    Object,
    Unsupported
};

TPropKind KindOf(const QMetaProperty &property)
{
    // Enumerations and flags go first because their type ids are not among the built-in ids of the
    // switch below.
    if (property.isEnumType())
        return property.isFlagType() ? TPropKind::Set : TPropKind::Enum;
    const QMetaType type = property.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return TPropKind::Bool;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return TPropKind::Int;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return TPropKind::UInt;
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return TPropKind::Int64;
    case QMetaType::Float:
        return TPropKind::Single;
    case QMetaType::Double:
        return TPropKind::Float;
    case QMetaType::QString:
        return TPropKind::String;
    case QMetaType::QByteArray:
        return TPropKind::Bytes;
    case QMetaType::QStringList:
        return TPropKind::StringList;
    case QMetaType::QDateTime:
        return TPropKind::Date;
    default:
        break;
    }
    if (type == QMetaType::fromType<long double>())
        return TPropKind::Float;
    if (type.flags() & QMetaType::PointerToQObject)
        return TPropKind::Object;
    return TPropKind::Unsupported;
}

// Properties declared by Qt's own classes are not published.
bool IsPublished(const QMetaObject *meta, int index)
{
    // propertyOffset is the index of the first property a class declares itself, so the climb ends
    // at the declaring class. With offsets 4, 1 and 0 from the derived class upwards, index 2
    // stops at the class with offset 1.
    while (meta && index < meta->propertyOffset())
        meta = meta->superClass();
    return meta && meta->className()[0] != 'Q';
}

QList<QMetaProperty> PublishedProperties(const QObject &object)
{
    QList<QMetaProperty> result;
    const QMetaObject *meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (IsPublished(meta, i))
            result.append(meta->property(i));
    return result;
}

QMetaProperty FindProperty(const QObject &object, const QString &name)
{
    for (const QMetaProperty &property : PublishedProperties(object))
        if (name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) == 0)
            return property;
    return {};
}

IEkStreamable *Streamable(QObject &object)
{
    return dynamic_cast<IEkStreamable *>(&object);
}

// Enumerations and sets travel as plain integers.
qint64 EnumValue(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number;
    int raw = 0;
    if (value.metaType().sizeOf() == sizeof(int))
        std::memcpy(&raw, value.constData(), sizeof(int));
    return raw;
}

QStringList SetNames(const QMetaEnum &meta, qint64 value)
{
    QStringList names;
    for (int i = 0; i < meta.keyCount(); ++i) {
        // Keys with exactly one bit set are named, so zero and combined keys are skipped: with
        // keys 1, 2, 3 and 4, the value 5 gives the names of 1 and 4. The unsigned cast keeps a
        // key in bit 31 positive, which the one-bit test needs.
        const qint64 key = static_cast<unsigned>(meta.value(i));
        if (key != 0 && (key & (key - 1)) == 0 && (value & key) == key)
            names.append(QString::fromLatin1(meta.key(i)));
    }
    return names;
}

bool EnumKeyValue(const QMetaEnum &meta, const QString &key, int &value)
{
    for (int i = 0; i < meta.keyCount(); ++i)
        if (key.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0) {
            value = meta.value(i);
            return true;
        }
    return false;
}

QString InvalidValue()
{
    return QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert");
}

// The declared minimum of a float property ("EkMinimum:<name>"), when it has one: a size
// that cannot be negative.
bool MinimumOf(const QObject &object, const QMetaProperty &property, double &value)
{
    // The limit is class info of the object's class, for a property Width under the key
    // EkMinimum:Width. Qt searches base classes too, so a derived class inherits it.
    const QByteArray key = QByteArray("EkMinimum:") + property.name();
    const int index = object.metaObject()->indexOfClassInfo(key.constData());
    if (index < 0)
        return false;
    const TNumberRead read = ReadNumber(std::string_view(object.metaObject()->classInfo(index).value()), cAnyFiniteNumber);
    value = double(read.Value);
    return read.Ok();
}

// The declared default of an ordinal property, when it has one.
bool DefaultOf(const QObject &object, const QMetaProperty &property, TPropKind kind, qint64 &value)
{
    const QMetaObject *meta = object.metaObject();
    const QByteArray key = QByteArray("EkDefault:") + property.name();
    const int index = meta->indexOfClassInfo(key.constData());
    if (index < 0)
        return false;
    const QString text = QString::fromUtf8(meta->classInfo(index).value()).trimmed();
    bool ok = false;
    // Base 0 allows a prefix, so 0x10 reads as 16. A number is accepted for every ordinal kind;
    // only other text goes on to be read as a name.
    value = text.toLongLong(&ok, 0);
    if (ok)
        return true;
    if (kind == TPropKind::Bool) {
        value = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return true;
    }
    const QMetaEnum enumerator = property.enumerator();
    if (kind == TPropKind::Enum) {
        int number = 0;
        // EK_ASSERT evaluates its condition in release builds too, so the lookup inside it, which
        // fills number, does run.
        EK_ASSERT(EnumKeyValue(enumerator, text, number));
        value = number;
        return true;
    }
    if (kind == TPropKind::Set) {
        value = 0;
        QString inner = text;
        // The text [A, B] loses its brackets and is split at the comma. The keys are joined by OR,
        // so with values 1 and 4 the default is 5; [] gives 0.
        inner.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (const QString &name : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int number = 0;
            EK_ASSERT(EnumKeyValue(enumerator, name.trimmed(), number));
            value |= static_cast<unsigned>(number);
        }
        return true;
    }
    EK_ASSERT(false); // a default that does not fit its property
    return false;
}

const QDate cDelphiEpoch(1899, 12, 30);

double DateToDays(const QDateTime &dateTime)
{
    // Whole days since 30 December 1899 plus the fraction of the day: 1 January 1900 at 12:00 is 2
    // + 0.5 = 2.5. The time is added before the epoch as well, so 29 December 1899 at 18:00 is -1
    // + 0.75 = -0.25.
    return double(cDelphiEpoch.daysTo(dateTime.date()))
        + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DaysToDate(double days)
{
    // floor keeps the fraction from going negative and so reverses DateToDays before the epoch:
    // -0.25 splits into day -1 and 0.75, which is 18:00. A fraction that rounds up to 86400000 ms
    // is held at 86399999, the last valid time of a day.
    const double whole = std::floor(days);
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    return QDateTime(cDelphiEpoch.addDays(static_cast<qint64>(whole)),
        QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999)));
}

// --- defined properties --------------------------------------------------------------

class TWriteFiler : public TEkFiler
{
public:
    TWriteFiler(TEkWriter &writer, const QString &path)
        : FWriter(writer)
        , FPath(path)
    {
    }

    void DefineProperty(
        const QString &name, const TReadProc &, const TWriteProc &write, bool hasData) override
    {
        // Name and value are written together or not at all; after a lone name the reader would
        // take the next name for its value.
        if (!hasData || !write)
            return;
        FWriter.Binary().WriteShortString(FPath + name);
        write(FWriter);
    }
    void DefineBinaryProperty(const QString &name, const TReadBinaryProc &,
        const TWriteBinaryProc &write, bool hasData) override
    {
        if (!hasData || !write)
            return;
        FWriter.Binary().WriteShortString(FPath + name);
        FWriter.Binary().WriteBinary(write());
    }

private:
    TEkWriter &FWriter;
    QString FPath;
};

class TReadFiler : public TEkFiler
{
public:
    // Takes the one name found in the stream. The object then runs the same DefineProperties as
    // for writing, the definition with that name reads the value, and Handled tells whether there
    // was one.
    TReadFiler(TEkReader &reader, const QString &name)
        : FReader(reader)
        , FName(name)
    {
    }

    void DefineProperty(
        const QString &name, const TReadProc &read, const TWriteProc &, bool) override
    {
        if (FHandled || !read || name.compare(FName, Qt::CaseInsensitive) != 0)
            return;
        FHandled = true;
        read(FReader);
    }
    void DefineBinaryProperty(
        const QString &name, const TReadBinaryProc &read, const TWriteBinaryProc &, bool) override
    {
        if (FHandled || !read || name.compare(FName, Qt::CaseInsensitive) != 0)
            return;
        FHandled = true;
        read(FReader.Binary().ReadBinary());
    }
    bool Handled() const { return FHandled; }

private:
    TEkReader &FReader;
    QString FName;
    bool FHandled = false;
};

} // namespace

// --- TEkCollection ---------------------------------------------------------------------

TEkCollection::TEkCollection(TItemCreator creator, QObject *parent)
    : QObject(parent)
    , FCreator(std::move(creator))
{
    EK_ASSERT(FCreator);
}

TEkCollection::~TEkCollection() = default;

TEkCollectionItem *TEkCollection::Item(int index) const
{
    EK_ASSERT(index >= 0 && index < Count());
    return FItems[static_cast<size_t>(index)].get();
}

TEkCollectionItem *TEkCollection::Add()
{
    // The vector holds pointers, so an item keeps its address while others are added, moved or
    // deleted. Changed runs once the item is in place.
    FItems.push_back(FCreator());
    TEkCollectionItem *item = FItems.back().get();
    Changed();
    return item;
}

void TEkCollection::Delete(int index)
{
    EK_ASSERT(index >= 0 && index < Count());
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TEkCollection::Move(int index, int newIndex)
{
    EK_ASSERT(index >= 0 && index < Count() && newIndex >= 0 && newIndex < Count());
    // newIndex is the position after the item has been taken out: moving 0 to 2 in A, B, C leaves
    // B, C and inserts A at the end. The item is not recreated, so pointers to it stay valid.
    std::unique_ptr<TEkCollectionItem> item = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    FItems.insert(FItems.begin() + newIndex, std::move(item));
    Changed();
}

qint64 TEkCollection::ReadBound() const
{
    // The most items ReadCollection accepts from a stream; Add does not test it.
    return cMaxRepeatCount;
}

void TEkCollection::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

// --- TEkWriter -------------------------------------------------------------------------

void TEkWriter::WriteRootComponent(QObject &root)
{
    FBin.WriteBytes(QByteArray(cFilerSignature, 4));
    WriteComponent(root);
}

// Writes class name, object name, properties, an end mark, the children and a second end mark.
// Both marks are needed even when a part is empty, since ReadObjectBody reads each part until it
// meets one.
void TEkWriter::WriteComponent(QObject &component)
{
    FBin.WriteShortString(QString::fromLatin1(component.metaObject()->className()));
    FBin.WriteShortString(component.objectName());
    WriteProperties(component, QString());
    FBin.WriteListEnd();

    QList<QObject *> children;
    IEkStreamable *streamable = Streamable(component);
    // An object whose GetChildren returns true decides alone which children are stored. Otherwise
    // its Qt children are used, without those held by a published property, which are stored there
    // under dotted names such as Grid.Width. Collections are left out too, as are unregistered
    // classes, because CreateObject would refuse them on reading.
    if (!streamable || !streamable->GetChildren(children)) {
        QSet<QObject *> held;
        for (const QMetaProperty &property : PublishedProperties(component))
            if (KindOf(property) == TPropKind::Object)
                held.insert(property.read(&component).value<QObject *>());
        for (QObject *child : component.children())
            if (!held.contains(child) && !qobject_cast<TEkCollection *>(child)
                && TEkComponentRegistry::Instance().IsRegistered(
                    QString::fromLatin1(child->metaObject()->className())))
                children.append(child);
    }
    for (QObject *child : children)
        WriteComponent(*child);
    FBin.WriteListEnd();
}

// path is the prefix of the names: empty for a component or a collection item, and "Grid." for an
// object held in the property Grid.
void TEkWriter::WriteProperties(QObject &object, const QString &path)
{
    for (const QMetaProperty &property : PublishedProperties(object))
        WriteProperty(object, property, path);
    WriteDefinedProperties(object, path);
}

void TEkWriter::WriteDefinedProperties(QObject &object, const QString &path)
{
    if (IEkStreamable *streamable = Streamable(object)) {
        TWriteFiler filer(*this, path);
        streamable->DefineProperties(filer);
    }
}

void TEkWriter::WriteProperty(QObject &object, const QMetaProperty &property, const QString &path)
{
    if (!property.isStored())
        return;
    const QString name = QString::fromLatin1(property.name());
    if (IEkStreamable *streamable = Streamable(object))
        if (!streamable->IsPropertyStored(name))
            return;
    const TPropKind kind = KindOf(property);
    // A read-only property is left out, as the reader could not set it. An object property needs
    // no setter, because reading goes into the object it already holds.
    if (kind != TPropKind::Object && !property.isWritable())
        return;
    const QVariant value = property.read(&object);
    const QString key = path + name;
    qint64 defaultValue = 0;

    switch (kind) {
    case TPropKind::Bool:
    case TPropKind::Int:
    case TPropKind::UInt:
    case TPropKind::Int64:
    case TPropKind::Enum:
    case TPropKind::Set: {
        const qint64 number = (kind == TPropKind::Enum || kind == TPropKind::Set)
            ? EnumValue(value)
            : (kind == TPropKind::Bool ? qint64(value.toBool()) : value.toLongLong());
        // A value equal to its declared default is left out, so the constructor has to set that
        // same default or the object read back would differ. Without a declaration the value is
        // written even when it is 0.
        if (DefaultOf(object, property, kind, defaultValue) && number == defaultValue)
            return;
        FBin.WriteShortString(key);
        if (kind == TPropKind::Bool)
            FBin.WriteBoolean(number != 0);
        else if (kind == TPropKind::Enum) {
            const char *ident = property.enumerator().valueToKey(static_cast<int>(number));
            if (ident)
                FBin.WriteIdent(QString::fromLatin1(ident));
            else
                FBin.WriteInteger(number);
        } else if (kind == TPropKind::Set)
            FBin.WriteSet(SetNames(property.enumerator(), number));
        else
            FBin.WriteInteger(number);
        return;
    }
    case TPropKind::Single: {
        const float number = value.toFloat();
        // Zero is the fixed default of floats, as the empty value is for strings, bytes and lists
        // below. What is left out stays as the constructor set it, so such properties should start
        // at zero or empty.
        if (number == 0)
            return;
        FBin.WriteShortString(key);
        FBin.WriteSingle(number);
        return;
    }
    case TPropKind::Float: {
        // A long double is taken from the variant directly, since going through double would cut
        // its mantissa from 64 to 53 bits.
        const Extended number = value.metaType() == QMetaType::fromType<long double>()
            ? value.value<long double>()
            : Extended(value.toDouble());
        if (number == 0)
            return;
        FBin.WriteShortString(key);
        FBin.WriteExtended(number);
        return;
    }
    case TPropKind::String: {
        const QString text = value.toString();
        if (text.isEmpty())
            return;
        FBin.WriteShortString(key);
        FBin.WriteString(text);
        return;
    }
    case TPropKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return;
        FBin.WriteShortString(key);
        FBin.WriteBinary(bytes);
        return;
    }
    case TPropKind::StringList: {
        const QStringList lines = value.toStringList();
        if (lines.isEmpty())
            return;
        // ReadPropertyPath looks for the name with .Strings added; the bare name of a string list
        // is refused on reading.
        FBin.WriteShortString(key + QStringLiteral(".Strings"));
        FBin.WriteListBegin();
        for (const QString &line : lines)
            FBin.WriteString(line);
        FBin.WriteListEnd();
        return;
    }
    case TPropKind::Date: {
        const QDateTime dateTime = value.toDateTime();
        // Day 0, midnight on 30 December 1899, counts as no date and is left out like an invalid
        // one.
        if (!dateTime.isValid() || DateToDays(dateTime) == 0)
            return;
        FBin.WriteShortString(key);
        FBin.WriteDate(DateToDays(dateTime));
        return;
    }
    case TPropKind::Object: {
        // An object that is not a collection gets no entry of its own; its properties appear under
        // the longer path.
        QObject *nested = value.value<QObject *>();
        if (!nested)
            return;
        if (auto *collection = qobject_cast<TEkCollection *>(nested)) {
            // A collection's own published values go before its items.
            WriteProperties(*collection, key + QLatin1Char('.'));
            FBin.WriteShortString(key);
            WriteCollection(*collection);
        } else
            WriteProperties(*nested, key + QLatin1Char('.'));
        return;
    }
    case TPropKind::Unsupported:
        throw EStreamError(QCoreApplication::translate("EkStream",
            "Eigenschaft %1 von %2 hat einen Typ, den der Datenstrom nicht speichern kann")
                               .arg(key, QString::fromLatin1(object.metaObject()->className())));
    }
}

void TEkWriter::WriteCollection(TEkCollection &collection)
{
    // The collection is one value: a type mark, then each item as a list of named properties with
    // its own end mark, then the end mark of the collection. Items carry no class name, because
    // the collection's creator makes them on reading.
    FBin.WriteValue(vaCollection);
    for (int i = 0; i < collection.Count(); ++i) {
        FBin.WriteListBegin();
        WriteProperties(*collection.Item(i), QString());
        FBin.WriteListEnd();
    }
    FBin.WriteListEnd();
}

// --- TEkReader -------------------------------------------------------------------------

TEkReader::TEkReader(const QByteArray &data, const QString &sourceName)
    : FBin(data)
    , FSourceName(sourceName)
{
}

bool TEkReader::ReadBoolean()
{
    const TValueType kind = FBin.ReadValue();
    if (kind == vaTrue || kind == vaFalse)
        return kind == vaTrue;
    throw EReadError(InvalidValue());
}

void TEkReader::Fail(const QString &message) const
{
    throw EReadError(message);
}

void TEkReader::ReadSignature()
{
    if (FBin.Remaining() < 4 || FBin.ReadBytes(4) != QByteArray(cFilerSignature, 4))
        throw EStreamError(QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
}

TEkReader::THeader TEkReader::ReadHeader()
{
    THeader header;
    // The byte is only looked at here. From 0xF0 up it holds flags in its low four bits, so 0xF2
    // gives 2. Below that it is already the length byte of the class name and must stay in the
    // stream for ReadShortString.
    const quint8 next = static_cast<quint8>(FBin.NextValue());
    if ((next & 0xF0) == 0xF0) {
        header.Flags = FBin.ReadByte() & 0x0F;
        if (header.Flags & (1 << ffChildPos))
            header.Position = static_cast<int>(FBin.ReadInteger());
    }
    header.ClassName = FBin.ReadShortString();
    header.Name = FBin.ReadShortString();
    return header;
}

namespace
{
// The mark of an object being read (a dynamic property: the state belongs to the object).
const char *const cEkLoadingMark = "_EkLoading";

void EkSetLoadingMark(QObject &Object, bool Loading)
{
    // Setting an invalid QVariant removes a dynamic property, so IsComponentLoading just has to
    // ask whether the property is valid.
    Object.setProperty(cEkLoadingMark, Loading ? QVariant(true) : QVariant());
}
} // namespace

bool IsComponentLoading(const QObject *Object)
{
    return Object && Object->property(cEkLoadingMark).isValid();
}

void TEkReader::ReadRootComponent(QObject &root)
{
    try {
        ReadSignature();
        const THeader header = ReadHeader();
        root.setObjectName(header.Name);
        ReadObjectBody(root, header.Name.isEmpty() ? header.ClassName : header.Name);
        CallLoaded();
    } catch (Exception &error) {
        // An error can leave objects marked as loading. The marks are removed here, so that
        // objects which outlive the failed read do not go on reporting IsComponentLoading.
        for (QObject *object : FLoaded)
            EkSetLoadingMark(*object, false);
        FLoaded.clear();
        if (!FSourceName.isEmpty())
            error.SetMessage(FSourceName + QStringLiteral(": ") + error.Message());
        throw;
    }
}

std::unique_ptr<QObject> TEkReader::ReadRootComponent()
{
    std::unique_ptr<QObject> root;
    try {
        ReadSignature();
        // The header is read twice: first to learn which class to create, then by the overload
        // that fills the object. start lies just behind the four signature bytes, so start - 4
        // lets that call begin with the signature again.
        const qsizetype start = FBin.Position();
        const THeader header = ReadHeader();
        root = TEkComponentRegistry::Instance().CreateObject(header.ClassName);
        FBin.SetPosition(start - 4);
    } catch (Exception &error) {
        if (!FSourceName.isEmpty())
            error.SetMessage(FSourceName + QStringLiteral(": ") + error.Message());
        throw;
    }
    // This call stands outside the try block because it adds the source name to its errors itself;
    // inside, the name would appear twice.
    ReadRootComponent(*root);
    return root;
}

void TEkReader::ReadObjectBody(QObject &object, const QString &displayName)
{
    const TStreamLevel level(FDepth);
    if (level.TooDeep())
        Fail(StreamTooDeepText());
    // An object enters the list before its children, so Loaded later runs for the parent first.
    // The mark has to be set before the first property is read, since setters may ask
    // IsComponentLoading.
    FLoaded.push_back(&object);
    EkSetLoadingMark(object, true);
    while (!FBin.EndOfList())
        ReadProperty(object, displayName);
    FBin.ReadListEnd();
    IEkStreamable *streamable = Streamable(object);
    // A negative bound, also used for objects without the interface, means no limit. The test
    // stands before the child is created: with a bound of 2, the third child is refused without
    // being made.
    const qint64 bound = streamable ? streamable->ChildReadBound() : -1;
    for (qint64 children = 0; !FBin.EndOfList(); ++children) {
        if (bound >= 0 && children >= bound)
            Fail(QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1: %2")
                     .arg(displayName, QCoreApplication::translate("EkStream", "mehr als %1 Objekte").arg(bound)));
        ReadChild(object);
    }
    FBin.ReadListEnd();
    // ReadFinished runs as soon as this object and its children are complete, so children get it
    // before their parent and while the loading mark is set. Loaded follows later, from
    // CallLoaded.
    if (streamable)
        streamable->ReadFinished();
}

void TEkReader::ReadObjectProperties(QObject &object)
{
    const QString displayName = QString::fromLatin1(object.metaObject()->className());
    // Reads up to the end mark but leaves the mark for the caller to consume. The object does not
    // enter FLoaded, so this method gives it neither a loading mark nor a call to Loaded.
    while (!FBin.EndOfList())
        ReadProperty(object, displayName);
}

void TEkReader::ReadChild(QObject &parent)
{
    const QString parentName = parent.objectName().isEmpty()
        ? QString::fromLatin1(parent.metaObject()->className())
        : parent.objectName();
    const THeader header = ReadHeader();
    QObject *existing = nullptr;
    // A child that already exists with the same name and class, such as one made by the parent's
    // constructor, is filled in place instead of being created a second time. An unnamed entry
    // makes a new object.
    if (!header.Name.isEmpty())
        for (QObject *child : parent.children())
            if (child->objectName().compare(header.Name, Qt::CaseInsensitive) == 0
                && header.ClassName.compare(
                       QLatin1String(child->metaObject()->className()), Qt::CaseInsensitive)
                    == 0) {
                existing = child;
                break;
            }
    const QString displayName = header.Name.isEmpty() ? header.ClassName : header.Name;
    if (existing) {
        ReadObjectBody(*existing, displayName);
        return;
    }
    std::unique_ptr<QObject> child;
    try {
        child = TEkComponentRegistry::Instance().CreateObject(header.ClassName);
    } catch (const EClassNotFound &error) {
        throw EClassNotFound(QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1: %2")
                                 .arg(parentName, error.Message()));
    }
    child->setObjectName(header.Name);
    // The parent is set before the properties are read, so setters can already reach it. Until the
    // release below, the unique_ptr deletes the child if reading fails.
    child->setParent(&parent);
    // FLoaded holds bare pointers, so entries made from here on must go when the child is deleted.
    // With 3 entries before, a child and two grandchildren make 6, and the list is cut back to 3;
    // otherwise the error handling in ReadRootComponent would touch deleted objects.
    const size_t mark = FLoaded.size();
    try {
        ReadObjectBody(*child, displayName);
    } catch (...) {
        // The child and whatever was read into it go with it.
        FLoaded.resize(mark);
        child->setParent(nullptr);
        throw;
    }
    (void)child.release(); // owned by its parent from here on
}

void TEkReader::ReadProperty(QObject &object, const QString &displayName)
{
    const qsizetype start = FBin.Position();
    const QString name = FBin.ReadShortString();
    const qsizetype valueStart = FBin.Position();
    try {
        ReadPropertyPath(object, name);
    } catch (const EClassNotFound &) {
        throw;
    } catch (const Exception &error) {
        // The property that failed names its value and, for a text form, its line; the
        // properties around it (a collection, an object) only add their names.
        QString message = error.Message();
        const QString outer = QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1.%2: %3");
        // The fixed text before %1 shows whether the message already comes from a nested
        // ReadProperty. When Width fails in an item of the collection Items, the call for Width
        // adds value and line, and the call for Items finds the prefix and puts only its own names
        // in front.
        const bool inner = !message.startsWith(outer.left(outer.indexOf(QLatin1String("%1"))));
        if (inner && message == InvalidValue())
            message += QLatin1Char(' ') + ShownValue(valueStart);
        if (const int line = inner && !FLines.empty() ? StreamLineAt(FLines, start) : 0; line > 0)
            message = QCoreApplication::translate("EkStream", "%1 in Zeile %2").arg(message).arg(line);
        // arg with three strings fills the places in one pass, so a %1 inside a name or the
        // message is not taken for a place.
        throw EReadError(outer.arg(displayName, name, message));
    }
}

Extended TEkReader::ReadFloatOf(const QObject &object, const QMetaProperty &property)
{
    const qsizetype at = FBin.Position();
    const Extended number = FBin.ReadFloat();
    // With a declared minimum of 0, a stored -1.5 is refused and 0 itself passes.
    if (double minimum = 0; MinimumOf(object, property, minimum) && number < minimum) {
        FBin.SetPosition(at);
        Fail(InvalidFloatText(QString::number(double(number), 'g', 15),
            NumberFaultText(TNumberFault::OutOfRange, { minimum, cMaxReadNumber })));
    }
    return number;
}

QString TEkReader::ShownValue(qsizetype offset) const
{
    const auto cut = [](const QString &text) {
        return text.size() <= 40 ? text : text.left(40) + QStringLiteral("...");
    };
    try {
        // A second reader over the same data leaves the position of FBin alone. Reading the value
        // may fail again, as it has just been refused; the text is then empty, so that a new error
        // does not hide the first.
        TEkBinaryReader value(FBin.Data(), offset);
        switch (value.NextValue()) {
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            return QString::number(value.ReadInteger());
        case vaExtended:
        case vaDouble:
        case vaSingle:
        case vaCurrency:
        case vaDate:
            return QString::number(double(value.ReadFloat()), 'g', 15);
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            return QLatin1Char('\'') + cut(value.ReadString()) + QLatin1Char('\'');
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        case vaNull:
            return cut(value.ReadIdent());
        case vaSet:
            return QLatin1Char('[') + cut(value.ReadSet().join(QStringLiteral(", "))) + QLatin1Char(']');
        default:
            return ValueTypeName(value.NextValue());
        }
    } catch (const Exception &) {
        return {};
    }
}

void TEkReader::ReadPropertyPath(QObject &object, const QString &path)
{
    if (static_cast<int>(FBin.NextValue()) > cMaxValueType)
        Fail(QString::number(static_cast<int>(FBin.NextValue())));
    const QStringList parts = path.split(QLatin1Char('.'));
    QObject *target = &object;
    // Walks one name per step. For Grid.Width the first step finds the object property Grid and
    // moves target to the object it holds, and the second reads Width there. A path that leads
    // nowhere leaves the loop and ends in the error below.
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QMetaProperty property = FindProperty(*target, parts[i]);
        // An unknown name may still be a defined property. It gets the rest of the path as a
        // whole, so a defined name can contain dots.
        if (!property.isValid()) {
            const QString rest = parts.mid(i).join(QLatin1Char('.'));
            if (ReadDefinedProperty(*target, rest))
                return;
            break;
        }
        const TPropKind kind = KindOf(property);
        if (last) {
            ReadPropertyValue(*target, property);
            return;
        }
        if (kind == TPropKind::StringList && i == parts.size() - 2
            && parts[i + 1].compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0) {
            QStringList lines;
            FBin.CheckValue(vaList);
            while (!FBin.EndOfList())
                lines.append(FBin.ReadString());
            FBin.ReadListEnd();
            if (!property.write(target, lines))
                Fail(InvalidValue());
            return;
        }
        if (kind != TPropKind::Object)
            break;
        target = property.read(target).value<QObject *>();
        if (!target)
            break;
    }
    Fail(QCoreApplication::translate("EkStream", "Eigenschaft %1 existiert nicht").arg(path));
}

bool TEkReader::ReadDefinedProperty(QObject &object, const QString &name)
{
    IEkStreamable *streamable = Streamable(object);
    if (!streamable)
        return false;
    TReadFiler filer(*this, name);
    streamable->DefineProperties(filer);
    return filer.Handled();
}

void TEkReader::ReadPropertyValue(QObject &object, const QMetaProperty &property)
{
    const TPropKind kind = KindOf(property);
    QVariant value;
    switch (kind) {
    case TPropKind::Bool:
        value = ReadBoolean();
        break;
    case TPropKind::Int:
    case TPropKind::UInt: {
        // The 64-bit number is checked before it is stored, so 4294967296 for an unsigned property
        // is an error and not a silent 0.
        const qint64 number = FBin.ReadInteger();
        const qint64 low = kind == TPropKind::Int ? std::numeric_limits<int>::min() : 0;
        const qint64 high = kind == TPropKind::Int ? std::numeric_limits<int>::max()
                                                   : std::numeric_limits<unsigned>::max();
        if (number < low || number > high)
            Fail(InvalidValue());
        value = number;
        break;
    }
    case TPropKind::Int64:
        value = FBin.ReadInteger();
        break;
    case TPropKind::Enum: {
        int number = 0;
        if (FBin.NextValue() == vaIdent) {
            if (!EnumKeyValue(property.enumerator(), FBin.ReadIdent(), number))
                Fail(InvalidValue());
        } else {
            // A number must be one of the enumeration's values: the property's type
            // could not hold any other, and the writer names values by their key.
            const qint64 given = FBin.ReadInteger();
            // The range test must come before the cast: 4294967297 would otherwise become 1 and
            // could match a key.
            if (given < std::numeric_limits<int>::min() || given > std::numeric_limits<int>::max()
                || !property.enumerator().valueToKey(static_cast<int>(given)))
                Fail(InvalidValue());
            number = static_cast<int>(given);
        }
        value = number;
        break;
    }
    case TPropKind::Set: {
        unsigned mask = 0;
        for (const QString &name : FBin.ReadSet()) {
            int number = 0;
            if (!EnumKeyValue(property.enumerator(), name, number))
                Fail(InvalidValue());
            mask |= static_cast<unsigned>(number);
        }
        value = static_cast<int>(mask);
        break;
    }
    case TPropKind::Single:
        value = static_cast<float>(ReadFloatOf(object, property));
        break;
    case TPropKind::Float: {
        const Extended number = ReadFloatOf(object, property);
        if (property.metaType() == QMetaType::fromType<long double>())
            value = QVariant::fromValue<long double>(number);
        else
            value = static_cast<double>(number);
        break;
    }
    case TPropKind::String:
        value = FBin.ReadString();
        break;
    case TPropKind::Bytes:
        value = FBin.ReadBinary();
        break;
    case TPropKind::Date:
        value = DaysToDate(static_cast<double>(FBin.ReadFloat()));
        break;
    case TPropKind::Object: {
        // Only a collection can be the direct value of an object property; other objects are
        // reached through dotted names. Items go into the collection already there, so the case
        // returns without the write below.
        auto *collection = qobject_cast<TEkCollection *>(property.read(&object).value<QObject *>());
        if (!collection || FBin.NextValue() != vaCollection)
            Fail(InvalidValue());
        // When the callback keeps a collection, its present items stay and the stored ones are
        // passed over. The skip is needed, or the next property name would be read from the middle
        // of the items.
        if (FKeepCollection && FKeepCollection(*collection))
            FBin.SkipValue();
        else
            ReadCollection(*collection);
        return;
    }
    case TPropKind::StringList:
    case TPropKind::Unsupported:
        Fail(InvalidValue());
    }
    if (!property.isWritable() || !property.write(&object, value))
        Fail(InvalidValue());
}

void TEkReader::ReadCollection(TEkCollection &collection)
{
    const TStreamLevel level(FDepth);
    if (level.TooDeep())
        Fail(StreamTooDeepText());
    FBin.CheckValue(vaCollection);
    // The items of the stream replace those present. Clearing after the type check leaves the old
    // items alone when the value is of another type.
    collection.Clear();
    const qint64 bound = collection.ReadBound();
    while (!FBin.EndOfList()) {
        // Tested before the next item is made. With a bound of 3 and 5 items in the stream, 3
        // exist at this point and CountCollectionItems passes over 2 more, so the message names 5.
        if (collection.Count() >= bound)
            Fail(RepeatCountTooLargeText(collection.Count() + CountCollectionItems(), bound));
        // An item may have an integer in front of its list. It is read and dropped, as the order
        // in the stream decides the position.
        const TValueType next = FBin.NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            FBin.ReadInteger();
        FBin.CheckValue(vaList);
        TEkCollectionItem *item = collection.Add();
        const QString displayName = QString::fromLatin1(item->metaObject()->className());
        while (!FBin.EndOfList())
            ReadProperty(*item, displayName);
        FBin.ReadListEnd();
    }
    FBin.ReadListEnd();
}

qint64 TEkReader::CountCollectionItems()
{
    // Passes over the items left to their end marker without making any: the refusal
    // names how many the file lists.
    qint64 count = 0;
    while (!FBin.EndOfList()) {
        const TValueType next = FBin.NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            FBin.ReadInteger();
        FBin.CheckValue(vaList);
        while (!FBin.EndOfList()) {
            // Properties are pairs of name and value, so they can be skipped without knowing the
            // item's class.
            FBin.ReadShortString();
            FBin.SkipValue();
        }
        FBin.ReadListEnd();
        ++count;
    }
    return count;
}

void TEkReader::CallLoaded()
{
    const std::vector<QObject *> loaded = std::move(FLoaded);
    FLoaded.clear();
    // All marks are removed before the first Loaded runs, so a Loaded method that looks at another
    // object of the tree does not find it still loading.
    for (QObject *object : loaded)
        EkSetLoadingMark(*object, false);
    for (QObject *object : loaded)
        if (IEkStreamable *streamable = Streamable(*object))
            streamable->Loaded();
}

// --- both forms ------------------------------------------------------------------------

TStreamOriginalFormat TestStreamFormat(const QByteArray &data)
{
    // The first bytes decide. A leading blank or line break counts as text, and whether the rest
    // is valid shows only when it is converted. Empty data is unknown.
    if (data.startsWith(QByteArray(cFilerSignature, 4)))
        return TStreamOriginalFormat::sofBinary;
    if (data.startsWith("\xEF\xBB\xBF"))
        return TStreamOriginalFormat::sofUTF8Text;
    if (!data.isEmpty()) {
        switch (data[0]) {
        case 'o':
        case 'O':
        case 'i':
        case 'I':
        case ' ':
        case '\r':
        case '\n':
        case '\t':
        case '\v':
            return TStreamOriginalFormat::sofText;
        default:
            break;
        }
    }
    return TStreamOriginalFormat::sofUnknown;
}

QByteArray ComponentToData(QObject &component, bool asText)
{
    QByteArray binary;
    TEkWriter writer(binary);
    writer.WriteRootComponent(component);
    return asText ? ObjectBinaryToText(binary) : binary;
}

QByteArray StreamDataToBinary(const QByteArray &data, const QString &sourceName, TStreamLines *lines)
{
    switch (TestStreamFormat(data)) {
    case TStreamOriginalFormat::sofBinary:
        // lines stays untouched for binary data, so errors in it carry no line number.
        return data;
    case TStreamOriginalFormat::sofText:
        try {
            return ObjectTextToBinary(data, lines);
        } catch (Exception &error) {
            if (!sourceName.isEmpty())
                error.SetMessage(sourceName + QStringLiteral(": ") + error.Message());
            throw;
        }
    default:
        break;
    }
    // A file of another kind reads as the file layer words it; a bare stream as the
    // stream layer does.
    if (!sourceName.isEmpty())
        throw EStreamError(sourceName + QStringLiteral(": ")
            + QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
    throw EStreamError(QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
}

void ComponentFromData(const QByteArray &data, QObject &root, const QString &sourceName)
{
    TStreamLines lines;
    const QByteArray binary = StreamDataToBinary(data, sourceName, &lines);
    TEkReader reader(binary, sourceName);
    // The line table has to be set before reading, because ReadProperty consults it when a value
    // fails.
    reader.SetLines(std::move(lines));
    reader.ReadRootComponent(root);
}

void ComponentFromDataKeeping(const QByteArray &data, QObject &root, const std::function<bool(const TEkCollection &)> &keep)
{
    TStreamLines lines;
    const QByteArray binary = StreamDataToBinary(data, QString(), &lines);
    TEkReader reader(binary);
    reader.SetLines(std::move(lines));
    // keep is asked when the items of a collection come up in the stream. The collection's own
    // published values are separate entries and are read in either case.
    reader.SetKeepCollection(keep);
    reader.ReadRootComponent(root);
}

std::unique_ptr<QObject> ComponentFromData(const QByteArray &data, const QString &sourceName)
{
    TStreamLines lines;
    const QByteArray binary = StreamDataToBinary(data, sourceName, &lines);
    TEkReader reader(binary, sourceName);
    reader.SetLines(std::move(lines));
    // The class is taken from the stream, so it must be registered beforehand. The caller owns the
    // result.
    return reader.ReadRootComponent();
}
