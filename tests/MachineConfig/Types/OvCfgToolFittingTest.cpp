#include "MachineConfig/Types/OvCfgToolFitting.h"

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
    ReadToolFitting(ToolFittingLines(lines.join(QStringLiteral("\r\n")).toLatin1()), &f.Machine);
    EXPECT_EQ(f.Write(), lines);
}

TEST(ToolFitting, DamagedInputsAreHarmless)
{
    TFittingFixture f;
    const QByteArray cases[] = {
        "",
        "=",
        "==/",
        "no separator",
        QByteArray("\0\0\0=\0", 5),
        "\xEF\xBB\xBF" "=\xFF\xFE",
        "\xFF\xFE=\x00",
        QByteArray(100000, '='),
        QByteArray(70000, 'A') + "=" + QByteArray(70000, '/'),
        "\r\r\n\n=\r",
        "ID_X=ID_Y=ID_Z/",
    };
    for (const QByteArray &data : cases) {
        ClearToolFitting(&f.Machine);
        EXPECT_NO_THROW(ReadToolFitting(ToolFittingLines(data), &f.Machine));
        EXPECT_EQ(f.A->GetAbstractTool(), nullptr);
        EXPECT_TRUE(f.A->GetEnabled());
    }
}
