#include "GeneratorTestMachine.h"

#include "Generator/OvNcKonturElementHandler.h"
#include "Generator/OvNcKonturHandler.h"

#include <gtest/gtest.h>

namespace
{
// The recording machine with the contour elements going through the element handler.
class TKonturRecorder : public TRecordingMachine, public virtual IVisitK_Gerade, public virtual IVisitK_Bogen
{
public:
    void VisitK_Gerade(TK_Gerade *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }
    void VisitK_Bogen(TK_Bogen *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }
    void Ende(Extended X, Extended Y, Extended Z, int B, int Abfahren) override
    {
        TRecordingMachine::Ende(X, Y, Z, B, Abfahren);
        Text().last() += QStringLiteral(" A%1").arg(Abfahren);
    }
};

struct TKonturSetup {
    TKonturRecorder MP;
    TRefList Objects;
    TNC_KN *K = nullptr;

    explicit TKonturSetup(double Infeed = 0)
    {
        TToolRec tool = GenTestDrill(1, 10);
        tool.ToolClass = 1;
        tool.Zustellung = Infeed;
        MP.Config().SetToolCount(1);
        MP.Config().SetTool(1, tool);
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ 0, 0, 0 }, 12, 100, 0, 0);
        k->ZOverride = 1;
        k->Korrektur = ck_links;
        auto l = std::make_unique<TK_Gerade>();
        l->Init(0, { 0, 0, 0 }, { 100, 0, 0 }, 12, 12, 100, 0);
        k->AddElement(std::move(l));
        K = k.get();
        Objects.Append(std::move(k));
        K->GetTopology(nullptr);
        K->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, K, K->P0(), K->P1()));
        K->SetAktToolPos(K->FirstTool());
        MP.GetKorrection(1);
    }
    QStringList Run()
    {
        TNcKonturHandler(&MP).VisitNC_KN(K);
        return MP.Text();
    }
};

QStringList KonturLinesStarting(const QStringList &L, const QString &Prefix)
{
    QStringList out;
    for (const QString &s : L)
        if (s.startsWith(Prefix))
            out << s;
    return out;
}
} // namespace

TEST(NcKonturHandler, DepthPassesFromStepCountAndInfeed)
{
    const struct {
        double DeltaTiefe;
        int DeltaCount;
        double Infeed;
        QStringList Depths;
    } cases[] = {
        { 5, 0, 0, { "5", "10", "12" } },
        { 0, 4, 0, { "3", "6", "9", "12" } },
        { 0, 4, 2, { "2", "4", "6", "8", "10", "12" } },
        { 0, 0, 0, { "12" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Depths.join(QLatin1Char(',')).toStdString());
        TKonturSetup s(c.Infeed);
        s.K->SetDeltaTiefe(c.DeltaTiefe);
        s.K->SetDeltaCount(c.DeltaCount);
        const QStringList text = s.Run();
        const QStringList starts = KonturLinesStarting(text, QStringLiteral("Start "));
        const QStringList ends = KonturLinesStarting(text, QStringLiteral("Ende "));
        ASSERT_EQ(starts.size(), c.Depths.size());
        ASSERT_EQ(ends.size(), c.Depths.size());
        for (int i = 0; i < starts.size(); ++i) {
            // Start X Y Z T<depth>: every pass at its own depth.
            EXPECT_EQ(starts[i].section(QLatin1Char(' '), 4, 4), QStringLiteral("T") + c.Depths[i]);
            // Only the last departure ends the object (B 2: nothing follows) without
            // a further pass (Abfahren 0).
            const bool last = i == starts.size() - 1;
            EXPECT_TRUE(ends[i].endsWith(last ? QStringLiteral("B2 A0") : QStringLiteral("B0 A1"))) << ends[i].toStdString();
        }
        EXPECT_FALSE(s.MP.Caps().CheckMaxTiefe);
    }
}

// A pass count or infeed typed wrong would write passes without end: beyond the bound
// the contour is an item error naming the value, and nothing of it is written.
TEST(NcKonturHandler, DepthPassesBeyondTheBoundAreAnItemError)
{
    const struct {
        double DeltaTiefe;
        int DeltaCount;
        double Infeed;
        const char *Start, *End;
    } cases[] = {
        { 0, 100000000, 0, "Anzahl 100000000 ist größer als 100000", "" },
        { 0.0000001, 0, 0, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
        { 0, 0, 0.0000001, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
        // The tool's infeed decides within the item's pass count.
        { 0, 4, 0.0000001, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Start);
        TKonturSetup s(c.Infeed);
        s.K->SetDeltaTiefe(c.DeltaTiefe);
        s.K->SetDeltaCount(c.DeltaCount);
        s.K->ElementId = 5;
        EXPECT_TRUE(s.Run().isEmpty());
        ASSERT_EQ(s.MP.SkippedObjects().size(), 1u);
        EXPECT_EQ(s.MP.SkippedObjects()[0].ItemId, 5);
        const QString reason = s.MP.SkippedObjects()[0].Reason;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.Start)) && reason.endsWith(QString::fromUtf8(c.End)))
            << reason.toStdString();
    }
}

TEST(NcKonturHandler, DirectCorrectDecidesWhichMoveSwitchesTheCorrection)
{
    // Left correction (K2), correction off (K1), none (K0) in the recorded lines.
    for (const bool direct : { true, false })
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(direct);
            TKonturSetup s;
            s.MP.Caps().DirectCorrect = direct;
            s.K->Anfahren = kind;
            const QStringList text = s.Run();
            ASSERT_GE(text.size(), 3);
            EXPECT_TRUE(text[0].startsWith(QStringLiteral("Start ")));
            // The perpendicular lead-in always switches the correction on itself: run
            // corrected, it would stop short of the contour in an inner corner.
            const bool startCorrected = direct && kind != 1;
            EXPECT_TRUE(text[0].contains(startCorrected ? QStringLiteral(" K2 ") : QStringLiteral(" K1 ")))
                << text[0].toStdString();
            if (!startCorrected) {
                EXPECT_TRUE(text[1].startsWith(QStringLiteral("Gerade")) && text[1].contains(QStringLiteral(" K2 ")))
                    << text[1].toStdString();
            }
        }
}

TEST(NcKonturHandler, FlyingKindsStartAndEndAtTheSurface)
{
    TKonturSetup s;
    s.MP.Caps().DirectCorrect = true;
    s.K->Anfahren = -1;
    s.K->Abfahren = -1;
    const QStringList text = s.Run();
    // Approach: perpendicular start 5 to the left at the surface, then down onto the path
    // with the correction switched on by that move.
    EXPECT_EQ(text.first(), QStringLiteral("Start 0 5 0 T0 K1 F100 W1"));
    EXPECT_EQ(text[1], QStringLiteral("Gerade 0 0 12 K2 F100"));
    // The element without a side of its own keeps the correction the lead-in switched on.
    EXPECT_EQ(text[2], QStringLiteral("Gerade 100 0 12 K0 F100"));
    // Departure: up to the surface on the move off the path, which switches the
    // correction off.
    EXPECT_EQ(text[3], QStringLiteral("Gerade 100 5 0 K1 F100"));
    EXPECT_TRUE(text[4].startsWith(QStringLiteral("Ende 100 5 0 ")));
}
