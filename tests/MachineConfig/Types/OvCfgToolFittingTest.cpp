#include "MachineConfig/Types/OvCfgToolFitting.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "MachineConfigTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
// A machine with one unit of three places A, B, C and two tools T1, T2.
struct TFittingFixture {
    TTestMachine Machine;
    TTestUnit *Unit = Machine.AddUnit();
    TTestPlace *A = Unit->AddPlace();
    TTestPlace *B = Unit->AddPlace();
    TTestPlace *C = Unit->AddPlace();
    TDrillTemplate *T1 = Machine.Tools()->Add<TDrillTemplate>();
    TDrillTemplate *T2 = Machine.Tools()->Add<TDrillTemplate>();

    QString Line(TTestPlace *Place, const QString &Value) { return Place->GetIdentifier() + QLatin1Char('=') + Value; }
    QStringList Write()
    {
        QStringList lines;
        WriteToolFitting(lines, &Machine);
        return lines;
    }
};
} // namespace

TEST(ToolFitting, WritesOneLinePerFittedOrDisabledPlace)
{
    TFittingFixture f;
    f.A->SetAbstractTool(f.T1);
    f.B->SetEnabled(false);
    QStringList lines;
    EXPECT_EQ(WriteToolFitting(lines, &f.Machine), 1);
    EXPECT_EQ(lines, QStringList({ f.Line(f.A, f.T1->GetIdentifier()), f.Line(f.B, QStringLiteral("/")) }));

    f.B->SetAbstractTool(f.T2);
    EXPECT_EQ(f.Write().at(1), f.Line(f.B, f.T2->GetIdentifier() + QLatin1Char('/')));

    f.Unit->SetVisible(false); // hidden units write nothing
    EXPECT_TRUE(f.Write().isEmpty());
}

TEST(ToolFitting, WritingChangesNothingAndKeepsBothLinesOfADuplicate)
{
    TFittingFixture f;
    f.B->SetIdentifier(f.A->GetIdentifier());
    f.A->SetAbstractTool(f.T1);
    f.B->SetAbstractTool(f.T2);
    const QString id = f.A->GetIdentifier();
    const QStringList lines = f.Write();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(f.A->GetIdentifier(), id);
    EXPECT_EQ(f.B->GetIdentifier(), id); // a snapshot leaves the live configuration alone

    // Loading renews the later duplicate, the first keeps its identifier.
    RenewDuplicatePlaceIdentifiers(&f.Machine);
    EXPECT_EQ(f.A->GetIdentifier(), id);
    EXPECT_NE(f.B->GetIdentifier().toUpper(), id.toUpper());
    EXPECT_EQ(f.B->GetIdentifier().size(), 35);
}

TEST(ToolFitting, ReadingCases)
{
    struct TCase {
        const char *Name;
        std::function<QStringList(TFittingFixture &)> Lines;
        // Expected state of A and B after reading into a cleared tree.
        std::function<void(TFittingFixture &)> Check;
    };
    const TCase cases[] = {
        { "tool and slash: fitted and disabled",
            [](TFittingFixture &f) { return QStringList { f.Line(f.A, f.T1->GetIdentifier() + "/") }; },
            [](TFittingFixture &f) {
                EXPECT_EQ(f.A->GetAbstractTool(), f.T1);
                EXPECT_FALSE(f.A->GetEnabled());
            } },
        { "slash alone: only disabled",
            [](TFittingFixture &f) { return QStringList { f.Line(f.A, "/") }; },
            [](TFittingFixture &f) {
                EXPECT_EQ(f.A->GetAbstractTool(), nullptr);
                EXPECT_FALSE(f.A->GetEnabled());
            } },
        { "names and tools in other letter case",
            [](TFittingFixture &f) {
                return QStringList { f.A->GetIdentifier().toLower() + "=" + f.T1->GetIdentifier().toLower() };
            },
            [](TFittingFixture &f) { EXPECT_EQ(f.A->GetAbstractTool(), f.T1); } },
        { "the first line of a name wins",
            [](TFittingFixture &f) {
                return QStringList { f.Line(f.A, f.T1->GetIdentifier()), f.Line(f.A, f.T2->GetIdentifier()) };
            },
            [](TFittingFixture &f) { EXPECT_EQ(f.A->GetAbstractTool(), f.T1); } },
        { "unknown tool and unknown place change nothing",
            [](TFittingFixture &f) {
                return QStringList { f.Line(f.A, "ID_NOBODY"), "ID_NOPLACE=" + f.T1->GetIdentifier() };
            },
            [](TFittingFixture &f) {
                EXPECT_EQ(f.A->GetAbstractTool(), nullptr);
                EXPECT_TRUE(f.A->GetEnabled());
            } },
        { "a place refusing the tool stays empty",
            [](TFittingFixture &f) {
                f.A->SetTurnLeft(true);
                f.T1->SetTurnRight(true);
                return QStringList { f.Line(f.A, f.T1->GetIdentifier()) };
            },
            [](TFittingFixture &f) { EXPECT_EQ(f.A->GetAbstractTool(), nullptr); } },
        { "places below a hidden unit are read",
            [](TFittingFixture &f) {
                f.Unit->SetVisible(false);
                return QStringList { f.Line(f.B, f.T2->GetIdentifier()) };
            },
            [](TFittingFixture &f) { EXPECT_EQ(f.B->GetAbstractTool(), f.T2); } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFittingFixture f;
        f.A->SetAbstractTool(f.T2);
        f.B->SetEnabled(false);
        ClearToolFitting(&f.Machine);
        EXPECT_EQ(f.A->GetAbstractTool(), nullptr);
        EXPECT_TRUE(f.B->GetEnabled());
        ReadToolFitting(c.Lines(f), &f.Machine);
        c.Check(f);
    }
}

TEST(ToolFitting, RoundTripThroughTheFileForm)
{
    TFittingFixture f;
    f.A->SetAbstractTool(f.T1);
    f.B->SetAbstractTool(f.T2);
    f.B->SetEnabled(false);
    f.C->SetEnabled(false);
    const QStringList lines = f.Write();
    ClearToolFitting(&f.Machine);
    ReadToolFitting(
        ToolFittingLines(lines.join(QStringLiteral("\r\n")).toLatin1(), QStringLiteral("a.OvTCF")),
        &f.Machine);
    EXPECT_EQ(f.Write(), lines);
}

// A fitting file is blank lines and "place=tool" lines: one that is not (no fitting file,
// one cut inside a line, zeros, random bytes) is refused naming the file and the line, as
// reading it would empty every place without a word. What reads is harmless however
// odd, and so are the lines of a refused file given to the fitting directly.
TEST(ToolFitting, AFileThatIsNoFittingIsRefusedNamingTheLineAndOddLinesAreHarmless)
{
    TFittingFixture f;
    struct TCase {
        QByteArray Data;
        int RefusedLine; // 0: read
        const char *Named = ""; // what the refusal quotes
    };
    const TCase cases[] = {
        { "", 0 }, { "\r\n\r\n", 0 }, { "==/", 1, "\"==/\"" },
        { "ID_A=T1\r\nno separator\r\n", 2, "\"no separator\"" },
        { "ID_A=T1\r\nID_B", 2, "\"ID_B\"" },
        { QByteArray("\0\0\0=\0", 5), 1, "Steuerzeichen (0x00)" },
        { QByteArray(433, '\0'), 1, "Steuerzeichen (0x00)" },
        { "ID_A=T1\r\nID_B=\x01\x02", 2, "Steuerzeichen (0x01)" },
        { "\xEF\xBB\xBF"
          "=\xFF\xFE",
            1, "\"=" },
        { "\xFF\xFE=\x00", 0 }, // UTF-16 of half a character: nothing
        { QByteArray(100000, '='), 1, "\"=====" },
        { QByteArray(70000, 'A') + "=" + QByteArray(70000, '/'), 0 }, { "\r\r\n\n=\r", 4, "\"=\"" },
        { "ID_X=ID_Y=ID_Z/", 0 }, { "ID_A=T1\r\n\x1A", 0 }, // the end mark of old editors
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Data.left(40).toStdString());
        ClearToolFitting(&f.Machine);
        try {
            const QStringList lines = ToolFittingLines(c.Data, QStringLiteral("/c/a.OvTCF"));
            EXPECT_EQ(c.RefusedLine, 0) << "read";
            EXPECT_NO_THROW(ReadToolFitting(lines, &f.Machine));
        } catch (const EInOutError &error) {
            EXPECT_TRUE(error.Message().startsWith(
                QStringLiteral("Datei \"/c/a.OvTCF\", Zeile %1: ").arg(c.RefusedLine)))
                << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.Named)))
                << error.Message().toStdString();
        }
        EXPECT_NO_THROW(ReadToolFitting(SplitTextLines(DecodeAnsiText(c.Data)), &f.Machine));
        EXPECT_EQ(f.A->GetAbstractTool(), nullptr);
        EXPECT_TRUE(f.A->GetEnabled());
    }
}

// In set-up mode a place is dragged like the other items of the tree: moved within its own
// collection, or dropped as a copy (placement, name and enabled flag, no tool) into another
// collection of places of its kind; a collection of another kind refuses it.
TEST(ToolPlaces, MoveWithinTheirCollectionAndCopyIntoOneOfTheirKind)
{
    TFittingFixture f;
    f.A->SetDisplayName(QStringLiteral("A"));
    f.B->SetDisplayName(QStringLiteral("B"));
    f.C->SetDisplayName(QStringLiteral("C"));
    f.A->SetOffsetX(25);
    f.A->SetEnabled(false);
    f.A->SetAbstractTool(f.T1);
    TAbstractPlaces *own = f.Unit->Places();
    const auto names = [](TAbstractPlaces *Places) {
        QStringList result;
        for (int i = 0; i < Places->Count(); ++i)
            result << Places->Items(i)->DisplayName();
        return result;
    };

    // Moves: asking changes nothing; -1 is the last position; the own place is no move.
    EXPECT_TRUE(f.A->MoveTo(own, 2, false));
    EXPECT_EQ(names(own), (QStringList { "A", "B", "C" }));
    EXPECT_TRUE(f.A->MoveTo(own, 2, true));
    EXPECT_EQ(names(own), (QStringList { "B", "C", "A" }));
    EXPECT_TRUE(f.A->MoveTo(own, 0, true));
    EXPECT_TRUE(f.A->MoveTo(own, -1, true));
    EXPECT_EQ(names(own), (QStringList { "B", "C", "A" }));
    EXPECT_FALSE(f.A->MoveTo(own, 2, false));
    EXPECT_FALSE(f.A->MoveTo(own, 3, false));
    EXPECT_EQ(f.A->GetAbstractTool(), f.T1); // a move keeps the fitting

    // Copies into another unit with places of the same kind.
    TTestUnit *other = f.Machine.AddUnit();
    other->AddPlace()->SetDisplayName(QStringLiteral("X"));
    EXPECT_FALSE(f.A->MoveTo(other->Places(), 0, false)); // not one of its places
    EXPECT_TRUE(f.A->CopyTo(other->Places(), 0, false));
    EXPECT_EQ(other->Places()->Count(), 1);
    ASSERT_TRUE(f.A->CopyTo(other->Places(), 0, true));
    ASSERT_EQ(other->Places()->Count(), 2);
    TAbstractPlace *copy = other->Places()->Items(0);
    EXPECT_EQ(copy->DisplayName(), QStringLiteral("A"));
    EXPECT_EQ(copy->GetOffsetX(), 25);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->GetAbstractTool(), nullptr);
    EXPECT_EQ(f.A->GetAbstractTool(), f.T1);
    EXPECT_EQ(own->Count(), 3); // the copied place stays where it was
    EXPECT_EQ(other->Places()->QueryType(), f.A->FriendlyName());

    // A collection of another kind of place takes none of them.
    TTestUnit *clamping = f.Machine.AddUnit(1);
    EXPECT_FALSE(f.A->CopyTo(clamping->Places(), -1, false));
    EXPECT_FALSE(f.A->CopyTo(clamping->Places(), -1, true));
    EXPECT_EQ(clamping->Places()->Count(), 0);
    EXPECT_FALSE(f.A->CopyTo(f.T2, -1, false)); // nor does what is no collection of places
}
