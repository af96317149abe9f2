// The component stream in binary ("TPF0") and text form, read into a registered class
// with a property of every value kind the stream knows (integers, enumeration, set,
// Boolean, floats, texts, text list, bytes, date, nested object, collection, defined
// properties, child objects), then written back in both forms.

#include "FuzzSupport.h"
#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

// The class names are those of the test classes, so that their fixtures seed the corpus.
class TTestItem : public TEkCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Value MEMBER FValue)
    Q_CLASSINFO("EkDefault:Value", "0")

public:
    QString FCaption;
    int FValue = 0;
};

class TTestImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ImageFileName MEMBER FImageFileName)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_CLASSINFO("EkDefault:Width", "100")

public:
    using QObject::QObject;
    QString FImageFileName;
    int FWidth = 100;
};

class TTestComponent : public QObject, public IEkStreamable
{
    Q_OBJECT

public:
    enum TShape { shCircle, shSquare, shTriangle };
    Q_ENUM(TShape)
    enum TOption { opBold = 1, opItalic = 2, opUnderline = 4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

private:
    Q_PROPERTY(int Count MEMBER FCount)
    Q_CLASSINFO("EkDefault:Count", "0")
    Q_PROPERTY(int Limit MEMBER FLimit)
    Q_PROPERTY(uint Mask MEMBER FMask)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_CLASSINFO("EkDefault:Active", "False")
    Q_PROPERTY(TShape Shape MEMBER FShape)
    Q_CLASSINFO("EkDefault:Shape", "shCircle")
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_CLASSINFO("EkDefault:Options", "[]")
    Q_PROPERTY(long double Length MEMBER FLength)
    Q_PROPERTY(float Ratio MEMBER FRatio)
    Q_PROPERTY(double Factor MEMBER FFactor)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
    Q_PROPERTY(QByteArray Data MEMBER FData)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_CLASSINFO("EkDefault:Big", "0")
    Q_PROPERTY(QDateTime Stamp MEMBER FStamp)
    Q_PROPERTY(TTestImage *BackImage READ BackImage)
    Q_PROPERTY(TEkCollection *Items READ Items)
    Q_PROPERTY(int Mode MEMBER FMode STORED false)

public:
    explicit TTestComponent(QObject *parent = nullptr)
        : QObject(parent)
        , FBackImage(new TTestImage(this))
        , FItems(new TEkCollection(TEkCollection::CreatorOf<TTestItem>(), this))
    {
    }

    TOptions Options() const { return FOptions; }
    void SetOptions(TOptions Value) { FOptions = Value; }
    TTestImage *BackImage() const { return FBackImage; }
    TEkCollection *Items() const { return FItems; }

    void DefineProperties(TEkFiler &filer) override
    {
        filer.DefineProperty(
            QStringLiteral("Numbers"),
            [this](TEkReader &reader) {
                FNumbers.clear();
                reader.ReadListBegin();
                while (!reader.EndOfList())
                    FNumbers.append(reader.ReadInteger());
                reader.ReadListEnd();
            },
            [this](TEkWriter &writer) {
                writer.WriteListBegin();
                for (const qint64 n : FNumbers)
                    writer.WriteInteger(n);
                writer.WriteListEnd();
            },
            !FNumbers.isEmpty());
        filer.DefineBinaryProperty(
            QStringLiteral("UserData"), [this](const QByteArray &data) { FUserData = data; },
            [this] { return FUserData; }, !FUserData.isEmpty());
    }

private:
    int FCount = 0;
    int FLimit = 0;
    uint FMask = 0;
    bool FActive = false;
    TShape FShape = shCircle;
    TOptions FOptions;
    long double FLength = 0;
    float FRatio = 0;
    double FFactor = 0;
    QString FCaption;
    QStringList FLines;
    QByteArray FData;
    qint64 FBig = 0;
    QDateTime FStamp;
    TTestImage *FBackImage;
    TEkCollection *FItems;
    int FMode = 0;
    QByteArray FUserData;
    QList<qint64> FNumbers;
};

class TTestChild : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Speed MEMBER FSpeed)
    Q_CLASSINFO("EkDefault:Speed", "0")

public:
    explicit TTestChild(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    int FSpeed = 0;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool registered = [] {
        TEkComponentRegistry::Instance().RegisterClass<TTestComponent>();
        TEkComponentRegistry::Instance().RegisterClass<TTestChild>();
        return true;
    }();
    (void)registered;
    RunRefusingQuietly([&] {
        TTestComponent root;
        ComponentFromData(FuzzBytes(Data, Size), root, QStringLiteral("component.txt"));
        ComponentToData(root);
        ComponentToData(root, true);
    });
    RunRefusingQuietly([&] {
        const std::unique_ptr<QObject> object = ComponentFromData(FuzzBytes(Data, Size));
        ComponentToData(*object);
    });
    return 0;
}

#include "ComponentStreamFuzz.moc"
