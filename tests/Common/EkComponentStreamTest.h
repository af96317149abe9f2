/*
 * Provides a component with properties of many kinds, its nested image, collection items and
 * children, and the fixture that fills and compares them. The stream reaches the published values
 * through Qt's property system and the remaining ones through DefineProperties. Class info entries
 * state the default of a property, which lets the writer leave it out. MakeFull builds a filled
 * component for the round trips, and ExpectSame compares the result with it. The classes must be
 * registered before a stream can create them by name, which SetUp does.
 */
#pragma once
// Persistent test classes shared by the component stream and XML streamer tests.

#include "Common/EkComponentStream.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Collection item with one property without a declared default and one with. The default in the
// class info has to equal the initial value of the member: a skipped property is not set on
// reading and keeps what the constructor gave it.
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

// Nested object that is streamed as part of its owner. Its Width has a default other than zero, so
// a writer that merely skipped zeros would be noticed.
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
    // Must match the EkDefault entry for Width, or a width left out by the writer would come back
    // changed.
    int FWidth = 100;
};

// The main test component. Limit deliberately differs from Count in having no declared default, so
// it is written even when it is 0. BackImage and Items have no setter, so the reader has to fill
// the objects that the constructor created. Mode is declared as not stored, yet it can still be
// read from a stream.
class TTestComponent : public QObject, public IEkStreamable
{
    Q_OBJECT
public:
    // The values run from 0 to 2; the tests read 2 as shTriangle and expect 38 to be refused.
    enum TShape { shCircle, shSquare, shTriangle };
    Q_ENUM(TShape)
    enum TOption { opBold = 1, opItalic = 2, opUnderline = 4 };
    // The options are single bits, so a set is their sum: opBold and opUnderline give 5.
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

private:
    // The order of these declarations shows in the output: the test of the defaults expects Limit
    // before Items.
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
    Q_CLASSINFO("EkMinimum:Ratio", "0")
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
    // Both nested objects are created here with the component as parent, so Qt deletes them with
    // it and the getters do not return null. The creator makes the collection produce TTestItem
    // objects, on which the static casts in the tests rely.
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

    // Not a Qt property; it travels as binary data through DefineProperties.
    QByteArray UserData;
    QList<int> Numbers; // kept as the defined property "Numbers", a list of integers
    // Counts the calls of Loaded, so that a test can tell one call from none or several.
    int LoadedCalls = 0;

    // Declares the values that are not Qt properties. The same method serves both directions: the
    // filer gets one callback for reading, one for writing, and a flag that tells whether there is
    // something to write. An empty list or array is therefore left out of the stream.
    void DefineProperties(TEkFiler &filer) override
    {
        filer.DefineProperty(
            QStringLiteral("Numbers"),
            [this](TEkReader &reader) {
                // Clearing first makes the stream replace the old numbers instead of adding to
                // them.
                Numbers.clear();
                reader.ReadListBegin();
                // The stream holds no count, so the loop runs until the end mark that WriteListEnd
                // put there.
                while (!reader.EndOfList())
                    Numbers.append(static_cast<int>(reader.ReadInteger()));
                reader.ReadListEnd();
            },
            [this](TEkWriter &writer) {
                // Begin, values and end must mirror the reading callback above, or the reader
                // would lose its place in the stream.
                writer.WriteListBegin();
                for (int n : Numbers)
                    writer.WriteInteger(n);
                writer.WriteListEnd();
            },
            !Numbers.isEmpty());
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
    // Owned through the QObject parent, like FItems, so there is no destructor that deletes them.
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
    // The parent makes the object a child of the component, which is how the tests find it again
    // with findChildren.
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

// Registers the test classes and builds components that use every value kind.
class ComponentStream : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestStreamClasses(); }

    // A component that uses every value kind the writer produces.
    static std::unique_ptr<TTestComponent> MakeFull()
    {
        auto c = std::make_unique<TTestComponent>();
        c->setObjectName(QStringLiteral("Comp1"));
        // The integers are chosen to need different sizes: 300 takes 16 bits, -70000 takes 32 and
        // the shifted value below takes 64.
        c->SetCount(300);
        c->SetLimit(-70000);
        c->SetActive(true);
        c->SetShape(TTestComponent::shTriangle);
        c->SetOptions(TTestComponent::opBold | TTestComponent::opUnderline);
        // 0.1 as a long double differs from 0.1 as a double, so a detour through double would be
        // noticed.
        c->SetLength(0.1L);
        c->SetRatio(0.25f);
        c->SetFactor(1.0 / 3.0);
        // Combines an umlaut, quotes and a line break, which need special treatment in the text
        // form.
        c->SetCaption(QStringLiteral("Fräse 'A'\r\nzweite Zeile"));
        c->SetLines({ QStringLiteral("one"), QStringLiteral("two") });
        // Starts with a zero byte, so code that treats the data as a C string would lose it.
        c->SetData(QByteArray::fromHex("00FF10"));
        c->SetBig(Q_INT64_C(1) << 40);
        c->SetStamp(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));
        c->BackImage()->SetImageFileName(QStringLiteral("back.png"));
        // Differs from the default of 100, so it has to appear in the stream.
        c->BackImage()->SetWidth(40);
        auto *item = static_cast<TTestItem *>(c->Items()->Add());
        item->SetCaption(QStringLiteral("first"));
        item->SetValue(7);
        // The second item keeps its initial values and has to survive as an item of its own.
        c->Items()->Add();
        c->UserData = QByteArray("\x01\x02\x03", 3);
        c->Numbers = { 1, -2, 300000 };
        auto *child = new TTestChild(c.get()); // owned by its parent
        child->SetSpeed(18000);
        // This child keeps the default speed, so it checks that a child without a changed property
        // is still written.
        new TTestChild(c.get());
        return c;
    }

    // Compares two components value by value, including the nested image, items, children and the
    // defined properties. Floating-point values must be exactly equal. Mode and the names of the
    // children are not compared.
    static void ExpectSame(const TTestComponent &a, const TTestComponent &b)
    {
        EXPECT_EQ(a.objectName(), b.objectName());
        EXPECT_EQ(a.Count(), b.Count());
        EXPECT_EQ(a.Limit(), b.Limit());
        EXPECT_EQ(a.Active(), b.Active());
        EXPECT_EQ(a.Shape(), b.Shape());
        EXPECT_EQ(a.Options(), b.Options());
        EXPECT_EQ(a.Length(), b.Length());
        EXPECT_EQ(a.Ratio(), b.Ratio());
        EXPECT_EQ(a.Factor(), b.Factor());
        EXPECT_EQ(a.Caption(), b.Caption());
        EXPECT_EQ(a.Lines(), b.Lines());
        EXPECT_EQ(a.Data(), b.Data());
        EXPECT_EQ(a.Big(), b.Big());
        EXPECT_EQ(a.Stamp(), b.Stamp());
        EXPECT_EQ(a.BackImage()->ImageFileName(), b.BackImage()->ImageFileName());
        EXPECT_EQ(a.BackImage()->Width(), b.BackImage()->Width());
        // Equal counts are asserted because the loop indexes both collections. A failed ASSERT
        // leaves this function but not the calling test.
        ASSERT_EQ(a.Items()->Count(), b.Items()->Count());
        for (int i = 0; i < a.Items()->Count(); ++i) {
            const auto *x = static_cast<const TTestItem *>(a.Items()->Item(i));
            const auto *y = static_cast<const TTestItem *>(b.Items()->Item(i));
            EXPECT_EQ(x->Caption(), y->Caption());
            EXPECT_EQ(x->Value(), y->Value());
        }
        EXPECT_EQ(a.UserData, b.UserData);
        EXPECT_EQ(a.Numbers, b.Numbers);
        // The lookup by type leaves out the image and the collection, which are direct children of
        // the component too.
        const auto ca = a.findChildren<TTestChild *>(Qt::FindDirectChildrenOnly);
        const auto cb = b.findChildren<TTestChild *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(ca.size(), cb.size());
        for (qsizetype i = 0; i < ca.size(); ++i)
            EXPECT_EQ(ca[i]->Speed(), cb[i]->Speed());
    }
};
