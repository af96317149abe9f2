/*
 * Drives the component stream through round trips, fixed layouts and broken input. A component is
 * written by ComponentToData, converted between binary and text where needed, and read back either
 * into an existing object or into one created from the class name in the stream. The error tests
 * feed damaged data and compare the text of the EStreamError, which starts with the source name
 * handed to ComponentFromData. Other tests use TEkBinaryWriter and TEkBinaryReader directly to pin
 * how a single value is encoded. The fixture registers the test classes first, because the reader
 * finds classes by name.
 */
#include "EkComponentStreamTest.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkStreamText.h"

#include <QFile>
#include <gtest/gtest.h>

// SetUp calls this before each test of the fixture, so the same classes are registered repeatedly
// within one process.
void RegisterTestStreamClasses()
{
    TEkComponentRegistry::Instance().RegisterClass<TTestComponent>();
    TEkComponentRegistry::Instance().RegisterClass<TTestChild>();
}

namespace
{

// A file that cannot be opened marks the test as failed but does not stop it; the caller then gets
// an empty array. OV_TESTDATA_DIR has to be a string literal, since it is joined with the path at
// compile time.
QByteArray ReadTestFile(const char *name)
{
    QFile file(QStringLiteral(OV_TESTDATA_DIR "/Common/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

namespace
{

TEST_F(ComponentStream, BinaryRoundTripKeepsEveryValueAndBytes)
{
    const auto original = MakeFull();
    const QByteArray binary = ComponentToData(*original);
    ASSERT_TRUE(binary.startsWith("TPF0"));

    TTestComponent copy;
    ComponentFromData(binary, copy);
    ExpectSame(*original, copy);
    // Loaded has to run exactly once per read, neither skipped nor repeated for the children.
    EXPECT_EQ(copy.LoadedCalls, 1);
    // Writing the copy again also catches differences that ExpectSame does not look at, such as
    // the names of the children.
    EXPECT_EQ(ComponentToData(copy), binary);
}

TEST_F(ComponentStream, TextRoundTripGivesTheSameBinary)
{
    auto original = MakeFull();
    // MakeFull uses 0.1 and 1/3, which have no exact binary value and could change on the way
    // through decimal text. 1.25 and -2.5 are exact in both, so the binaries can be compared byte
    // by byte.
    original->SetLength(1.25L); // the text form holds 18 decimals
    original->SetFactor(-2.5);
    const QByteArray binary = ComponentToData(*original);
    const QByteArray text = ObjectBinaryToText(binary);
    EXPECT_EQ(ObjectTextToBinary(text), binary);

    // Without a target the reader creates the object itself from the class name. The returned
    // pointer owns it, and copy is just a typed view that must not outlive it.
    const auto created = ComponentFromData(text);
    auto *copy = qobject_cast<TTestComponent *>(created.get());
    ASSERT_NE(copy, nullptr);
    ExpectSame(*original, *copy);
}

TEST_F(ComponentStream, DefaultsAreSkippedAndNotStoredNeverWritten)
{
    TTestComponent fresh;
    // The value is not zero, so its absence below comes from the STORED flag and not from the rule
    // that skips zeros.
    fresh.SetMode(5); // declared not stored
    // Limit has no default and is always written; the collection is written even when
    // empty; everything else equals its default or is zero or empty.
    EXPECT_EQ(ComponentToData(fresh, true),
        QByteArray("object TTestComponent\r\n"
                   "  Limit = 0\r\n"
                   "  Items = <>\r\n"
                   "end\r\n"));
}

TEST_F(ComponentStream, TextFormValueLayout)
{
    TTestComponent c;
    c.setObjectName(QStringLiteral("C"));
    c.SetLength(1.5L);
    c.SetRatio(0.5f);
    c.SetShape(TTestComponent::shSquare);
    c.SetOptions(TTestComponent::opItalic | TTestComponent::opBold);
    c.SetCaption(QStringLiteral("a'b\u00e4"));
    c.SetData(QByteArray(40, '\x11'));
    c.BackImage()->SetImageFileName(QStringLiteral("x.bmp"));
    const QByteArray text = ComponentToData(c, true);
    EXPECT_TRUE(text.contains("  Length = 1.500000000000000000\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("  Ratio = 0.5s\r\n"));
    EXPECT_TRUE(text.contains("  Shape = shSquare\r\n"));
    // The names come in the order of their values, not in the order in which the flags were
    // combined above.
    EXPECT_TRUE(text.contains("  Options = [opBold, opItalic]\r\n"));
    // A quote and a character outside ASCII leave the quoted part and are written as decimal
    // codes: 39 for the quote, 228 for the umlaut.
    EXPECT_TRUE(text.contains("  Caption = 'a'#39'b'#228\r\n"));
    // A line of binary data holds 32 bytes. The 40 bytes give 80 hex digits, split into 64 and 16,
    // and the closing brace follows the last digit directly.
    EXPECT_TRUE(text.contains(
        "  Data = {\r\n    " + QByteArray(64, '1') + "\r\n    " + QByteArray(16, '1') + "}\r\n"));
    // A nested object gets no block of its own; its properties are written with a dotted path.
    EXPECT_TRUE(text.contains("  BackImage.ImageFileName = 'x.bmp'\r\n"));
    EXPECT_TRUE(text.startsWith("object C: TTestComponent\r\n"));
}

TEST_F(ComponentStream, LongStringsAreContinuedOverLines)
{
    TTestComponent c;
    // 150 characters exceed one piece of 64, so the value starts on a line of its own and the
    // pieces are joined with a plus sign. Reading has to put them together without a gap.
    c.SetCaption(QString(150, QLatin1Char('x')));
    const QByteArray text = ComponentToData(c, true);
    EXPECT_TRUE(text.contains("Caption = \r\n    '" + QByteArray(64, 'x') + "' +\r\n"))
        << text.constData();
    TTestComponent back;
    ComponentFromData(text, back);
    EXPECT_EQ(back.Caption(), c.Caption());
}

TEST_F(ComponentStream, HandWrittenTextFixture)
{
    const auto created
        = ComponentFromData(ReadTestFile("TestComponent.txt"), QStringLiteral("TestComponent.txt"));
    auto *c = qobject_cast<TTestComponent *>(created.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->objectName(), QStringLiteral("Machine1"));
    EXPECT_EQ(c->Count(), 3);
    EXPECT_EQ(c->Limit(), 255);
    EXPECT_TRUE(c->Active());
    EXPECT_EQ(c->Shape(), TTestComponent::shSquare);
    EXPECT_EQ(c->Options(), TTestComponent::opBold | TTestComponent::opItalic);
    EXPECT_EQ(c->Length(), 12.5L);
    EXPECT_EQ(c->Ratio(), 0.75f);
    EXPECT_EQ(c->Factor(), -0.125);
    EXPECT_EQ(
        c->Caption(), QStringLiteral("Bohrer \u00d8 8, 'lang'") + QStringLiteral(" und mehr"));
    EXPECT_EQ(c->Lines(), QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
    EXPECT_EQ(c->Data(), QByteArray::fromHex("0A0B0C"));
    EXPECT_EQ(c->Big(), Q_INT64_C(5000000000));
    EXPECT_EQ(c->Mode(), 2); // not stored, but read from older files
    EXPECT_EQ(c->BackImage()->ImageFileName(), QStringLiteral("Bilder\\back.png"));
    ASSERT_EQ(c->Items()->Count(), 2);
    // The cast holds because the component's collection creates its items as TTestItem.
    EXPECT_EQ(static_cast<TTestItem *>(c->Items()->Item(0))->Caption(), QStringLiteral("links"));
    EXPECT_EQ(static_cast<TTestItem *>(c->Items()->Item(1))->Value(), 4);
    EXPECT_EQ(c->UserData, QByteArray::fromHex("DEADBEEF"));
    const auto children = c->findChildren<TTestChild *>(Qt::FindDirectChildrenOnly);
    // The count guards the two index accesses below. Children come in the order in which they were
    // added, which is their order in the file.
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0]->Speed(), 18000);
    EXPECT_EQ(children[1]->objectName(), QStringLiteral("Spindle2"));
}

// One damaged stream, in text or binary form. Name becomes part of the test name, so it has to be
// unique and made of letters and digits.
struct TBadStream {
    const char *Name;
    QByteArray Data;
    const char *Message; // expected part of the error text
};

class ComponentStreamErrors : public ComponentStream,
                              public ::testing::WithParamInterface<TBadStream>
{
};

// Reads one damaged stream into an existing component. The error has to be an EStreamError, as
// another exception type would leave the try block and fail the test. Its text must contain the
// expected part and start with the source name, so that a user can tell which file is meant.
TEST_P(ComponentStreamErrors, RaiseAClearError)
{
    const TBadStream &bad = GetParam();
    TTestComponent target;
    try {
        ComponentFromData(bad.Data, target, QStringLiteral("bad.OvMDF"));
        FAIL() << "no error raised";
    } catch (const EStreamError &error) {
        // The expected texts contain umlauts in UTF-8, so they are converted explicitly before the
        // comparison.
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(bad.Message)))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().startsWith(QLatin1String("bad.OvMDF: ")))
            << error.Message().toStdString();
    }
}

// Builds a binary stream from its signature and the given bytes. The list holds ints, so letters,
// lengths and values such as 0xFF can be mixed without a narrowing error; each is then cut to one
// byte.
QByteArray Bin(std::initializer_list<int> bytes)
{
    QByteArray result("TPF0");
    for (int b : bytes)
        result.append(char(b));
    return result;
}

INSTANTIATE_TEST_SUITE_P(, ComponentStreamErrors,
    ::testing::Values(
        TBadStream { "UnknownProperty", "object C1: TTestComponent\r\n  Bogus = 1\r\nend\r\n",
            "Fehler beim Lesen von C1.Bogus: Eigenschaft Bogus existiert nicht" },
        TBadStream { "UnknownNestedProperty",
            "object TTestComponent\r\n  BackImage.Height = 1\r\nend\r\n",
            "Fehler beim Lesen von TTestComponent.BackImage.Height: Eigenschaft BackImage.Height "
            "existiert nicht" },
        TBadStream { "UnknownChildClass",
            "object C1: TTestComponent\r\n  object TNoSuchClass\r\n  end\r\nend\r\n",
            "Fehler beim Lesen von C1: Klasse TNoSuchClass nicht gefunden" },
        TBadStream { "WrongValueKind", "object C1: TTestComponent\r\n  Count = 'x'\r\nend\r\n",
            "Fehler beim Lesen von C1.Count: ungültiger Eigenschaftswert" },
        TBadStream { "UnknownEnumerator",
            "object C1: TTestComponent\r\n  Shape = shHexagon\r\nend\r\n",
            "Fehler beim Lesen von C1.Shape: ungültiger Eigenschaftswert" },
        // An enumeration given as a number must be one of its values.
        TBadStream { "EnumerationNumberOutOfRange",
            "object C1: TTestComponent\r\n  Shape = 38\r\nend\r\n",
            "Fehler beim Lesen von C1.Shape: ungültiger Eigenschaftswert" },
        TBadStream { "EnumerationNumberOutOfRangeBinary",
            Bin({ 14, 'T', 'T', 'e', 's', 't', 'C', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't', 1, 'X',
                5, 'S', 'h', 'a', 'p', 'e', 2, 38, 0, 0 }),
            "Fehler beim Lesen von X.Shape: ungültiger Eigenschaftswert" },
        TBadStream { "SyntaxErrorNamesTheLine",
            "object C1: TTestComponent\r\n  Count = 1\r\n  Limit 2\r\nend\r\n",
            "'=' erwartet in Zeile 3" },
        TBadStream { "MissingEnd", "object C1: TTestComponent\r\n  Count = 1\r\n",
            "'end' erwartet in Zeile 3" },
        TBadStream { "Utf8TextForm", "\xEF\xBB\xBFobject C1: TTestComponent\r\nend\r\n",
            "ungültiges Datenformat" },
        TBadStream { "NotAStream", "PK\x03\x04", "ungültiges Datenformat" },
        TBadStream { "Truncated", Bin({ 12, 'T', 'T', 'e', 's', 't' }), "Stream-Lesefehler" },
        // A 32-bit string length far beyond the data: refused before allocating.
        TBadStream { "HugeLength",
            Bin({ 14, 'T', 'T', 'e', 's', 't', 'C', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't', 0, 7,
                'C', 'a', 'p', 't', 'i', 'o', 'n', vaLString, 0xFF, 0xFF, 0xFF, 0x7F }),
            "Fehler beim Lesen von TTestComponent.Caption: Stream-Lesefehler" },
        TBadStream { "UnknownValueKind",
            Bin({ 14, 'T', 'T', 'e', 's', 't', 'C', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't', 0, 5,
                'C', 'o', 'u', 'n', 't', 40, 0, 0 }),
            "Fehler beim Lesen von TTestComponent.Count: 40" }),
    [](const ::testing::TestParamInfo<TBadStream> &info) { return info.param.Name; });

TEST_F(ComponentStream, EnumerationGivenAsAValueNumberIsRead)
{
    TTestComponent c;
    // The counterpart of the refused 38: a number is accepted when it belongs to an enumerator,
    // here 2 for shTriangle.
    ComponentFromData(QByteArray("object C1: TTestComponent\r\n  Shape = 2\r\nend\r\n"), c);
    EXPECT_EQ(c.Shape(), TTestComponent::shTriangle);
}

TEST_F(ComponentStream, ShortStringsAreCutAtACharacterBoundary)
{
    QByteArray data;
    TEkBinaryWriter writer(data);
    writer.WriteShortString(QString(200, QChar(0x00E4))); // 400 UTF-8 bytes
    // The length is a single byte, so at most 255 bytes fit. The umlaut takes two bytes, and 255
    // would cut the last one in half; 254 bytes hold 127 whole characters.
    EXPECT_EQ(static_cast<quint8>(data[0]), 254);
    TEkBinaryReader reader(data);
    EXPECT_EQ(reader.ReadShortString(), QString(127, QChar(0x00E4)));
}

TEST_F(ComponentStream, IntegersTakeTheSmallestKind)
{
    // The values sit on both sides of the limits: 127 still fits one byte and 128 does not, and
    // -32769 is one below the 16-bit range. The long long literal keeps INT32_MAX + 1 from
    // overflowing.
    const struct {
        qint64 Value;
        TValueType Kind;
    } cases[] = { { 0, vaInt8 }, { -128, vaInt8 }, { 127, vaInt8 }, { 128, vaInt16 },
        { -32769, vaInt32 }, { INT32_MAX, vaInt32 }, { INT32_MAX + 1LL, vaInt64 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        QByteArray data;
        TEkBinaryWriter(data).WriteInteger(c.Value);
        TEkBinaryReader reader(data);
        // NextValue looks at the kind without consuming it, so ReadInteger can still read the
        // whole value afterwards.
        EXPECT_EQ(reader.NextValue(), c.Kind);
        EXPECT_EQ(reader.ReadInteger(), c.Value);
        // Nothing may be left over, or the next value of a stream would be read from the wrong
        // place.
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST_F(ComponentStream, StringKindFollowsContentAndLength)
{
    // The 256 letters are one too many for a length byte. The other two rows differ in size: the
    // German word takes 6 bytes in UTF-8 and 10 in UTF-16, the two Chinese characters 6 and 4, and
    // the shorter form is expected.
    const struct {
        QString Text;
        TValueType Kind;
    } cases[]
        = { { QStringLiteral("abc"), vaString }, { QString(256, QLatin1Char('a')), vaLString },
              { QStringLiteral("Fr\u00e4se"), vaUTF8String },
              { QStringLiteral("\u4e2d\u6587"), vaWString } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QByteArray data;
        TEkBinaryWriter(data).WriteString(c.Text);
        TEkBinaryReader reader(data);
        EXPECT_EQ(reader.NextValue(), c.Kind);
        EXPECT_EQ(reader.ReadString(), c.Text);
    }
}

} // namespace

namespace
{

// A float of a stream is a finite number within the readers' bound in every form: text,
// binary and XML. What is not is refused naming the property (or the line), the value
// and why, instead of reaching a machine or a tool as NaN, infinity or 1e308.
struct TStreamNumber {
    const char *Text; // as the text form and the XML form give it
    long double Binary; // as the binary form gives it (ten bytes)
    const char *TextError; // what the text form's error says, after "bad.OvMDF: "
    const char *Why; // what the binary and XML forms say after the value
};

// The value 1e400 is beyond a double but fits the x87 long double, so it is refused for its range
// and not as infinity. The rows nan, inf and Unknown name the property in the text form, the
// others just the line.
const TStreamNumber cStreamNumbers[] = {
    { "nan", std::numeric_limits<long double>::quiet_NaN(),
        "Fehler beim Lesen von C1.Factor: ungültiger Eigenschaftswert nan in Zeile 3", "keine endliche Zahl" },
    { "inf", std::numeric_limits<long double>::infinity(),
        "Fehler beim Lesen von C1.Factor: ungültiger Eigenschaftswert inf in Zeile 3", "keine endliche Zahl" },
    { "-inf", -std::numeric_limits<long double>::infinity(), "ungültiger Eigenschaftswert -inf in Zeile 3",
        "keine endliche Zahl" },
    { "1e308", 1e308L, "ungültiger Eigenschaftswert 1e308: Wert außerhalb von ±1e9 in Zeile 3", "Wert außerhalb von ±1e9" },
    { "1e400", 1e400L, "ungültiger Eigenschaftswert 1e400: Wert außerhalb von ±1e9 in Zeile 3", "Wert außerhalb von ±1e9" },
    { "Unknown", 0, "Fehler beim Lesen von C1.Factor: ungültiger Eigenschaftswert Unknown in Zeile 3", nullptr },
};

TEST_F(ComponentStream, FloatsThatAreNoFiniteNumbersAreRefusedNamingWhereAndWhat)
{
    for (const TStreamNumber &n : cStreamNumbers) {
        SCOPED_TRACE(n.Text);
        // Each row gets a new target, used for both forms, so the last check covers the text and
        // the binary attempt together.
        TTestComponent target;
        try {
            ComponentFromData(QByteArray("object C1: TTestComponent\r\n  Limit = 1\r\n  Factor = ") + n.Text
                    + "\r\nend\r\n",
                target, QStringLiteral("bad.OvMDF"));
            ADD_FAILURE() << "text form taken";
        } catch (const EStreamError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("bad.OvMDF: ") + QString::fromUtf8(n.TextError));
        }
        // Unknown is a word without a binary counterpart, so that row ends after the text form.
        if (!n.Why)
            continue;
        QByteArray binary;
        TEkBinaryWriter writer(binary);
        // The order of the writes is the stream layout: signature, class name, object name,
        // property name, value, then the end of the properties and the end of the children.
        writer.WriteBytes(QByteArray(cFilerSignature, 4));
        writer.WriteShortString(QStringLiteral("TTestComponent"));
        writer.WriteShortString(QStringLiteral("C1"));
        writer.WriteShortString(QStringLiteral("Factor"));
        writer.WriteExtended(n.Binary);
        writer.WriteListEnd();
        writer.WriteListEnd();
        try {
            ComponentFromData(binary, target, QStringLiteral("bad.OvMDF"));
            ADD_FAILURE() << "binary form taken";
        } catch (const EStreamError &error) {
            // The printed value stands between this start and the reason at the end and is not
            // compared. A binary stream has no lines, so the message ends with the reason.
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("bad.OvMDF: Fehler beim Lesen von C1.Factor: ungültiger Eigenschaftswert ")))
                << error.Message().toStdString();
            EXPECT_TRUE(error.Message().endsWith(QString::fromUtf8(n.Why))) << error.Message().toStdString();
        }
        // Factor starts at 0, so any other value would mean that a refused number had still
        // reached the setter.
        EXPECT_EQ(target.Factor(), 0) << "nothing taken";
    }
}

// A size that cannot be negative (EkMinimum) is refused below it, in every form.
TEST_F(ComponentStream, AFloatBelowItsDeclaredMinimumIsRefused)
{
    TTestComponent target;
    try {
        ComponentFromData(QByteArray("object C1: TTestComponent\r\n  Ratio = -5\r\nend\r\n"), target,
            QStringLiteral("bad.OvMDF"));
        ADD_FAILURE() << "taken";
    } catch (const EStreamError &error) {
        // The declared minimum replaces the lower bound, so the message gives 0 to 1e9 instead of
        // plus or minus 1e9.
        EXPECT_EQ(error.Message(),
            QStringLiteral("bad.OvMDF: Fehler beim Lesen von C1.Ratio: ungültiger Eigenschaftswert -5: Wert außerhalb von 0 bis 1e9 in Zeile 2"));
    }
    // A value above the minimum still passes, also with the suffix s that the writer adds to a
    // float.
    ComponentFromData(QByteArray("object C1: TTestComponent\r\n  Ratio = 0.5s\r\nend\r\n"), target);
    EXPECT_EQ(target.Ratio(), 0.5f);
}

} // namespace
