// Nesting a part list as the editor and the command-line tool do: the settings handed to
// the optimiser, every material nested, the same seed giving the same sheets.

#include "Nesting/OvNestingHandler.h"

#include <gtest/gtest.h>

namespace
{

// Thickness is fixed at 19, so in these tests the material name alone decides which parts are
// nested together.
std::unique_ptr<TCutPart> HandlerPart(const QString &Name, const QString &Material, Extended Leng, Extended Width,
    int Needed)
{
    auto p = std::make_unique<TCutPart>();
    p->SetName(Name);
    p->SetMaterial(Material);
    p->SetThickness(19);
    p->SetLeng(Leng);
    p->SetWidth(Width);
    p->SetNeeded(Needed);
    return p;
}

TCutConfig HandlerConfig()
{
    TCutConfig c;
    c.DefDimX = 2800;
    c.DefDimY = 2070;
    c.CutWidth = 4;
    // A fixed seed lets two runs from separate calls of this function be compared.
    c.RandomSeed = 5;
    c.OptimizationLevel = 5;
    return c;
}

// Flattens a solution into one string so that two can be compared with a single EXPECT_EQ:
// material, sheet count and ignored count, then the offsets of the nested parts sheet by sheet.
QString HandlerLayout(const TCutSolution &Solution)
{
    QString text;
    for (int m = 0; m < Solution.MaterialCount(); ++m) {
        const TCutPlanList *list = Solution.GetMaterial(m);
        text += QStringLiteral("%1:%2:%3;").arg(list->Material()).arg(list->Count()).arg(list->IgnoredCount());
        for (int s = 0; s < list->Count(); ++s) {
            const auto *nested =
                dynamic_cast<const TCutNestedParts *>(list->GetPlans(s)->CutTree()->RootNode()->Part());
            // If the root holds no nested parts the cast gives null and the sheet adds nothing.
            // Offsets are printed to six significant digits, so 1234.567 counts as 1234.57.
            for (int i = 0; nested && i < nested->Count(); ++i)
                text += QStringLiteral("%1,%2 ").arg(static_cast<double>(nested->Items(i)->OfsX()))
                            .arg(static_cast<double>(nested->Items(i)->OfsY()));
        }
    }
    return text;
}

} // namespace

TEST(NestingHandler, SettingsReachTheOptimiser)
{
    TCutConfig c = HandlerConfig();
    // Only the Y cut length is set, so X has to fall back to PanelMaxX.
    c.PanelMaxX = 3000;
    c.SetMaxCutY(1800);
    const TCutStrategyData d = TNestingHandler::StrategyData(c);
    EXPECT_EQ(d.MaxCutX, 3000); // stored 0: the panel's largest size
    EXPECT_EQ(d.MaxCutY, 1800);
    EXPECT_EQ(d.BorderX, c.DefTrimX);
    EXPECT_EQ(d.BorderY, c.DefTrimY);
    EXPECT_EQ(d.MarginX, c.DefMarginX);
    EXPECT_EQ(d.MarginY, c.DefMarginY);
    EXPECT_EQ(d.CutWidth, 4);
    EXPECT_EQ(d.MinSpareArea, c.MinSpareArea);
}

TEST(NestingHandler, NestsEveryMaterialTheSameWayTwice)
{
    TCutPartList parts;
    parts.AddPart(HandlerPart("Seite", "Spanplatte", 720, 560, 4));
    parts.AddPart(HandlerPart("Front", "Dekor", 1196, 716, 3));
    // At 5000 long it fits the 2800 x 2070 sheet neither way round, so it must end up as the one
    // ignored part of "Dekor".
    parts.AddPart(HandlerPart("Riese", "Dekor", 5000, 716, 1));
    TCutSolution first;
    TNestingHandler::HandlePartList(HandlerConfig(), nullptr, parts, first);
    // Stops here on an empty result, since two empty layouts would compare equal below.
    ASSERT_EQ(first.MaterialCount(), 2);
    EXPECT_EQ(first.TotalSheetCount(), 2);
    // Looked up by key, as the test does not rely on the order of the materials.
    const int dekor = first.IndexOfName(MaterialKey("Dekor", 19));
    ASSERT_GE(dekor, 0);
    EXPECT_EQ(first.GetMaterial(dekor)->IgnoredCount(), 1);
    TCutSolution second;
    TNestingHandler::HandlePartList(HandlerConfig(), nullptr, parts, second);
    EXPECT_EQ(HandlerLayout(first), HandlerLayout(second));
    EXPECT_EQ(parts.Count(), 3); // the list handed in is left as it was

}
