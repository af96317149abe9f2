#pragma once
// Persistent test classes shared by the component stream and XML streamer tests.

#include "Common/EkComponentStream.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

class TTestItem : public TEkCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_CLASSINFO("EkDefault:Value", "0")
public:
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    int Value() const { return FValue; }
    void SetValue(int value) { FValue = value; }

private:
    QString FCaption;
    int FValue = 0;
};

class TTestImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ImageFileName READ ImageFileName WRITE SetImageFileName)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("EkDefault:Width", "100")
public:
    using QObject::QObject;
    QString ImageFileName() const { return FImageFileName; }
    void SetImageFileName(const QString &value) { FImageFileName = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }

private:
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
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_CLASSINFO("EkDefault:Count", "0")
    Q_PROPERTY(int Limit READ Limit WRITE SetLimit)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_CLASSINFO("EkDefault:Active", "False")
    Q_PROPERTY(TShape Shape READ Shape WRITE SetShape)
    Q_CLASSINFO("EkDefault:Shape", "shCircle")
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_CLASSINFO("EkDefault:Options", "[]")
    Q_PROPERTY(long double Length READ Length WRITE SetLength)
    Q_PROPERTY(float Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(double Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_CLASSINFO("EkDefault:Big", "0")
    Q_PROPERTY(QDateTime Stamp READ Stamp WRITE SetStamp)
    Q_PROPERTY(TTestImage *BackImage READ BackImage)
    Q_PROPERTY(TEkCollection *Items READ Items)
    Q_PROPERTY(int Mode READ Mode WRITE SetMode STORED false)

public:
    explicit TTestComponent(QObject *parent = nullptr)
        : QObject(parent)
        , FBackImage(new TTestImage(this))
        , FItems(new TEkCollection(TEkCollection::CreatorOf<TTestItem>(), this))
    {
    }

    int Count() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    int Limit() const { return FLimit; }
    void SetLimit(int value) { FLimit = value; }
    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TShape Shape() const { return FShape; }
    void SetShape(TShape value) { FShape = value; }
    TOptions Options() const { return FOptions; }
    void SetOptions(TOptions value) { FOptions = value; }
    long double Length() const { return FLength; }
    void SetLength(long double value) { FLength = value; }
    float Ratio() const { return FRatio; }
    void SetRatio(float value) { FRatio = value; }
    double Factor() const { return FFactor; }
    void SetFactor(double value) { FFactor = value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList &value) { FLines = value; }
    QByteArray Data() const { return FData; }
    void SetData(const QByteArray &value) { FData = value; }
    qint64 Big() const { return FBig; }
    void SetBig(qint64 value) { FBig = value; }
    QDateTime Stamp() const { return FStamp; }
    void SetStamp(const QDateTime &value) { FStamp = value; }
    TTestImage *BackImage() const { return FBackImage; }
    TEkCollection *Items() const { return FItems; }
    int Mode() const { return FMode; }
    void SetMode(int value) { FMode = value; }

    QByteArray UserData;
    int LoadedCalls = 0;

    void DefineProperties(TEkFiler &filer) override
    {
        filer.DefineBinaryProperty(
            QStringLiteral("UserData"), [this](const QByteArray &data) { UserData = data; },
            [this] { return UserData; }, !UserData.isEmpty());
    }
    void Loaded() override { ++LoadedCalls; }

private:
    int FCount = 0;
    int FLimit = 0;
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
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTestComponent::TOptions)

class TTestChild : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Speed READ Speed WRITE SetSpeed)
    Q_CLASSINFO("EkDefault:Speed", "0")
public:
    explicit TTestChild(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    int Speed() const { return FSpeed; }
    void SetSpeed(int value) { FSpeed = value; }

private:
    int FSpeed = 0;
};

// Registers the test classes with the component registry.
void RegisterTestStreamClasses();
