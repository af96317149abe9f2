// Nesting part lists onto sheets: every layout checked by the independent checker (inside
// the usable area, no overlap, blade width kept, guillotine, turns only where allowed),
// every part placed once or reported, the rules on rest strips and cut lengths, the order
// of the sheets, the same seed giving the same layout, and a stop that still finishes.

#include "GuillotineLayoutChecker.h"
#include "Nesting/OvGuillotineNesting.h"
#include "Nesting/OvGuillotineOptimizer.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

QString CheckNesting(const std::vector<TNestSheet> &Sheets, const std::vector<TNestPart> &Parts,
    const TNestOptions &Options, const TNestResult &Result)
{
    if (Result.PartSheet.size() != Parts.size())
        return QStringLiteral("part count");
    std::vector<int> seen(Parts.size(), 0);
    std::vector<TGuillotinePiece> pieces;
    for (const TNestPart &p : Parts)
        pieces.push_back({ p.Length, p.Width, p.Length * p.Width, p.CanRotate });
    int previousSheet = -1;
    for (int l = 0; l < static_cast<int>(Result.Layouts.size()); ++l) {
        const TNestLayout &layout = Result.Layouts[l];
        if (layout.Sheet <= previousSheet || layout.Sheet >= static_cast<int>(Sheets.size()))
            return QStringLiteral("sheets out of order");
        previousSheet = layout.Sheet;
        const TNestSheet &s = Sheets[layout.Sheet];
        const qint64 L = s.Length - s.TrimLeft - s.TrimRight;
        const qint64 W = s.Width - s.TrimBottom - s.TrimTop;
        std::vector<TGuillotinePlacement> placements;
        for (const TNestPlacement &p : layout.Parts) {
            if (p.Part < 0 || p.Part >= static_cast<int>(Parts.size()) || Result.PartSheet[p.Part] != l)
                return QStringLiteral("part %1 not reported on its sheet").arg(p.Part);
            ++seen[p.Part];
            placements.push_back({ p.Rect.X0, p.Rect.Y0, p.Rect.X1 - p.Rect.X0, p.Rect.Y1 - p.Rect.Y0,
                p.Part, p.Rotated });
        }
        if (layout.Parts.empty())
            return QStringLiteral("an empty sheet in the result");
        const QString error = CheckGuillotineLayout(L, W, pieces, placements, 0, Options.BladeWidth);
        if (!error.isEmpty())
            return QStringLiteral("sheet %1: %2").arg(l).arg(error);
        for (const TNestRect &w : layout.Waste) {
            if (w.X0 < 0 || w.Y0 < 0 || w.X1 > L || w.Y1 > W || w.X0 >= w.X1 || w.Y0 >= w.Y1)
                return QStringLiteral("waste piece outside its sheet");
            for (const TNestPlacement &p : layout.Parts)
                if (w.X0 < p.Rect.X1 && p.Rect.X0 < w.X1 && w.Y0 < p.Rect.Y1 && p.Rect.Y0 < w.Y1)
                    return QStringLiteral("waste piece over part %1").arg(p.Part);
        }
    }
    for (size_t p = 0; p < Parts.size(); ++p)
        if (seen[p] != (Result.PartSheet[p] >= 0 ? 1 : 0))
            return QStringLiteral("part %1 placed %2 times").arg(p).arg(seen[p]);
    return {};
}

// A kitchen list: 10 to 40 sizes, lengths 100 to 1,200, widths 100 to 800, 1 to 6 of
// each, a third of them with grain (may not turn); in tenths of a millimetre.
std::vector<TNestPart> KitchenList(int Count, unsigned Seed)
{
    std::mt19937 random(Seed);
    const int sizes = 10 + static_cast<int>(random() % 31);
    std::vector<TNestPart> kinds;
    for (int i = 0; i < sizes; ++i)
        kinds.push_back({ 1000 + static_cast<qint64>(random() % 11001),
            1000 + static_cast<qint64>(random() % 7001), random() % 3 != 0 });
    std::vector<TNestPart> parts;
    while (static_cast<int>(parts.size()) < Count) {
        const TNestPart &k = kinds[random() % kinds.size()];
        const int copies = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < copies && static_cast<int>(parts.size()) < Count; ++c)
            parts.push_back(k);
    }
    return parts;
}

std::vector<TNestSheet> Stock(int Count)
{
    return std::vector<TNestSheet>(Count, TNestSheet { 28000, 20700, 100, 100, 100, 100 });
}

TEST(GuillotineNesting, KitchenListsGiveSoundLayouts)
{
    TNestOptions options;
    options.BladeWidth = 40;
    options.MinimalWidthBreakage = 100;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<TNestPart> parts = KitchenList(10 + static_cast<int>(seed) * 8, seed);
        const std::vector<TNestSheet> sheets = Stock(static_cast<int>(parts.size()));
        options.RandomSeed = seed;
        const TNestResult r = TGuillotineNesting(sheets, parts, options).Run();
        EXPECT_EQ(CheckNesting(sheets, parts, options, r), QString());
        EXPECT_EQ(r.Unplaced(), 0);
        EXPECT_FALSE(r.Stopped);
        // The same seed gives the same layout.
        const TNestResult again = TGuillotineNesting(sheets, parts, options).Run();
        ASSERT_EQ(again.Layouts.size(), r.Layouts.size());
        for (size_t l = 0; l < r.Layouts.size(); ++l) {
            ASSERT_EQ(again.Layouts[l].Parts.size(), r.Layouts[l].Parts.size());
            for (size_t p = 0; p < r.Layouts[l].Parts.size(); ++p) {
                EXPECT_EQ(again.Layouts[l].Parts[p].Part, r.Layouts[l].Parts[p].Part);
                EXPECT_EQ(again.Layouts[l].Parts[p].Rect.X0, r.Layouts[l].Parts[p].Rect.X0);
                EXPECT_EQ(again.Layouts[l].Parts[p].Rect.Y0, r.Layouts[l].Parts[p].Rect.Y0);
            }
        }
    }
}

TEST(GuillotineNesting, RulesOnRestsCutsTurnsAndSheets)
{
    struct TCase {
        const char *Name;
        std::vector<TNestSheet> Sheets;
        std::vector<TNestPart> Parts;
        qint64 Blade, Breakage, MaxCut;
        std::vector<int> PartSheet; // expected index in the layouts per part
        std::vector<int> LayoutSheet; // expected sheet per layout
    };
    const TCase cases[] = {
        { "fits exactly", { { 1000, 500 } }, { { 1000, 500, false } }, 4, 20, 0, { 0 }, { 0 } },
        { "a rest of 10 is neither eaten by the blade nor wide enough", { { 1000, 500 } },
            { { 990, 500, false } }, 4, 20, 0, { -1 }, {} },
        { "without a breakage width the rest may stay", { { 1000, 500 } }, { { 990, 500, false } }, 4, 0,
            0, { 0 }, { 0 } },
        { "a rest the blade eats is fine", { { 1000, 500 } }, { { 997, 500, false } }, 4, 20, 0, { 0 },
            { 0 } },
        { "turned only when allowed", { { 1000, 500 } }, { { 500, 1000, false } }, 0, 0, 0, { -1 }, {} },
        { "turned when allowed", { { 1000, 500 } }, { { 500, 1000, true } }, 0, 0, 0, { 0 }, { 0 } },
        { "no cut longer than allowed", { { 3000, 1000 } }, { { 1000, 400, false }, { 1000, 400, false } },
            0, 0, 900, { -1, -1 }, {} },
        { "cuts across the short side only", { { 3000, 1000 } },
            { { 1000, 400, false }, { 1000, 400, false } }, 0, 0, 1000, { 0, 0 }, { 0 } },
        { "sheets in the order offered, a small one skipped", { { 500, 500 }, { 1000, 1000 } },
            { { 800, 800, false } }, 0, 0, 0, { 0 }, { 1 } },
        { "trims are kept free", { { 1020, 520, 10, 10, 10, 10 } }, { { 1000, 500, false } }, 0, 0, 0, { 0 },
            { 0 } },
        { "trims too large for the part", { { 1020, 520, 11, 10, 10, 10 } }, { { 1000, 500, false } }, 0,
            0, 0, { -1 }, {} },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TNestOptions options;
        options.BladeWidth = c.Blade;
        options.MinimalWidthBreakage = c.Breakage;
        options.MaximalCutLength = c.MaxCut;
        const TNestResult r = TGuillotineNesting(c.Sheets, c.Parts, options).Run();
        EXPECT_EQ(CheckNesting(c.Sheets, c.Parts, options, r), QString());
        std::vector<int> sheets;
        for (const TNestLayout &l : r.Layouts)
            sheets.push_back(l.Sheet);
        EXPECT_EQ(sheets, c.LayoutSheet);
        EXPECT_EQ(r.PartSheet, c.PartSheet);
    }
}

TEST(GuillotineNesting, ABladeWiderThanTheGapNeedsASecondSheet)
{
    const std::vector<TNestSheet> sheets(2, TNestSheet { 1000, 500 });
    const std::vector<TNestPart> parts(2, TNestPart { 500, 500, false });
    TNestOptions options;
    EXPECT_EQ(TGuillotineNesting(sheets, parts, options).Run().Layouts.size(), 1u);
    options.BladeWidth = 4;
    const TNestResult r = TGuillotineNesting(sheets, parts, options).Run();
    EXPECT_EQ(r.Layouts.size(), 2u);
    EXPECT_EQ(r.Unplaced(), 0);
}

TEST(GuillotineNesting, StopStillFinishesTheLayoutInHand)
{
    const std::vector<TNestPart> parts = KitchenList(200, 7);
    const std::vector<TNestSheet> sheets = Stock(200);
    TNestOptions options;
    options.BladeWidth = 40;
    options.OptimizationLevel = 8;
    TGuillotineNesting nesting(sheets, parts, options);
    int calls = 0;
    nesting.SetProgress([&calls] { return ++calls >= 1; });
    const TNestResult r = nesting.Run();
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Unplaced(), 0);
    EXPECT_EQ(CheckNesting(sheets, parts, options, r), QString());
}

// Stopped before its first layout, a list of far more sizes than the few a stopped layout
// fills each sheet from still gets every part placed, in sound layouts: the others fill
// the sheets after, also parts that fit a sheet only turned, and parts of the largest
// sizes that fit no sheet are reported, not waited for.
TEST(GuillotineNesting, AStoppedLayoutOfManySizesPlacesEveryPart)
{
    std::mt19937 random(11);
    std::vector<TNestPart> parts;
    for (int i = 0; i < 600; ++i)
        parts.push_back({ 1000 + static_cast<qint64>(random() % 11001), 1000 + static_cast<qint64>(random() % 7001),
            random() % 3 != 0 });
    // Longer than the sheet is wide, so they fit only turned (and may turn).
    for (int i = 0; i < 5; ++i)
        parts.push_back({ 900 + 10 * i, 24000 + 100 * i, true });
    // The largest of all, fitting no sheet.
    for (int i = 0; i < 70; ++i)
        parts.push_back({ 30000 + i, 21000, true });
    const std::vector<TNestSheet> sheets = Stock(static_cast<int>(parts.size()));
    TNestOptions options;
    options.BladeWidth = 40;
    options.MinimalWidthBreakage = 100;
    options.OptimizationLevel = 8;
    TGuillotineNesting nesting(sheets, parts, options);
    nesting.SetProgress([] { return true; });
    const TNestResult r = nesting.Run();
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(CheckNesting(sheets, parts, options, r), QString());
    EXPECT_EQ(r.Unplaced(), 70);
    for (size_t p = 0; p < parts.size(); ++p)
        EXPECT_EQ(r.PartSheet[p] < 0, parts[p].Length >= 30000) << p;
}

// However fast the machine, the handler hears of every layout tried (level 0 tries one,
// level 8 six), so that a stop is asked for before the run ends.
TEST(GuillotineNesting, ProgressIsAskedOncePerLayout)
{
    const std::vector<TNestPart> parts = KitchenList(6, 3);
    const std::vector<TNestSheet> sheets = Stock(6);
    for (const auto &[level, layouts] : { std::pair { 0, 1 }, std::pair { 8, 6 } }) {
        TNestOptions options;
        options.BladeWidth = 40;
        options.OptimizationLevel = level;
        TGuillotineNesting nesting(sheets, parts, options);
        int calls = 0;
        nesting.SetProgress([&calls] {
            ++calls;
            return false;
        });
        const TNestResult r = nesting.Run();
        EXPECT_FALSE(r.Stopped);
        EXPECT_GE(calls, layouts) << "level " << level;
    }
}

} // namespace

namespace
{

// The protocol as the cut strategy speaks it: limits, sheets with external ids 2 x i,
// parts, the run with its finish and progress handlers, then the results read back.
TEST(GuillotineOptimizer, ProtocolOfOneRun)
{
    TGuillotineOptimizer optimizer;
    int finished = 0;
    optimizer.OnFinish = [&finished] { ++finished; };
    optimizer.SetBladeWidth(400);
    optimizer.SetOptimizationLevel(1);
    optimizer.SetMaximalCutLength(1000000);
    optimizer.SetMinimalWidthBreakage(0);
    optimizer.SetRandomSeed(12345);
    optimizer.SetNumberOfRepositoryPieces(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(optimizer.SetRepositoryPiece(i, 278000, 205000, 0, 0, 0, 0, 2 * i, 0, 0));
    EXPECT_FALSE(optimizer.SetRepositoryPiece(3, 1000, 1000, 0, 0, 0, 0, 6, 0, 0));
    EXPECT_FALSE(optimizer.SetRepositoryPiece(0, 1000, 1000, 0, 0, 0, 0, 0, 0, 1)); // holes
    optimizer.SetNumberOfDemandPieces(3);
    EXPECT_TRUE(optimizer.SetDemandPiece(0, 100000, 60000, true, 100, 0));
    EXPECT_TRUE(optimizer.SetDemandPiece(1, 60000, 100000, false, 101, 0));
    EXPECT_TRUE(optimizer.SetDemandPiece(2, 300000, 10000, false, 102, 0)); // longer than any sheet
    optimizer.StartNested();
    EXPECT_EQ(finished, 1);

    ASSERT_EQ(optimizer.GetTotalNumberOfUtilizedRepositoryPieces(), 1);
    int repository = -1;
    qint64 repositoryId = -1;
    ASSERT_TRUE(optimizer.GetUtilizedRepositoryPiece(0, repository, repositoryId));
    EXPECT_EQ(repository, 0);
    EXPECT_EQ(repositoryId, 0);
    int count = 0;
    ASSERT_TRUE(optimizer.NumberOfUtilizedDemandPieces(0, count, repository, repositoryId));
    ASSERT_EQ(count, 2);
    for (int p = 0; p < count; ++p) {
        TGuillotineOptimizer::TPieceCorners c;
        int rotated = -1;
        int demand = -1;
        qint64 demandId = -1;
        ASSERT_TRUE(optimizer.GetUtilizedDemandPiece(0, p, c, rotated, repository, demand, repositoryId, demandId));
        EXPECT_EQ(demandId, 100 + demand);
        const qint64 l = c.BottomX - c.TopX;
        const qint64 w = c.BottomY - c.TopY;
        const std::pair<qint64, qint64> asGiven = rotated == 1 ? std::make_pair(w, l) : std::make_pair(l, w);
        const std::pair<qint64, qint64> expected
            = demand == 0 ? std::pair<qint64, qint64>(100000, 60000) : std::pair<qint64, qint64>(60000, 100000);
        EXPECT_EQ(asGiven, expected);
        if (demand == 1) {
            EXPECT_EQ(rotated, 0);
        }
    }
    int waste = 0;
    ASSERT_TRUE(optimizer.NumberOfWastePieces(0, waste, repository, repositoryId));
    EXPECT_GT(waste, 0);
    EXPECT_FALSE(optimizer.NumberOfWastePieces(1, waste, repository, repositoryId));

    ASSERT_EQ(optimizer.GetNumberOfDemandPieces(), 3);
    int sheet = -2;
    qint64 demandId = -1;
    ASSERT_TRUE(optimizer.DemandPieceUtilized(2, sheet, repository, demandId, repositoryId));
    EXPECT_EQ(sheet, -1);
    EXPECT_EQ(demandId, 102);
    ASSERT_TRUE(optimizer.DemandPieceUtilized(0, sheet, repository, demandId, repositoryId));
    EXPECT_EQ(sheet, 0);
}

TEST(GuillotineOptimizer, StopFromTheProgressHandler)
{
    TGuillotineOptimizer optimizer;
    optimizer.SetBladeWidth(400);
    optimizer.SetOptimizationLevel(16);
    const std::vector<TNestPart> parts = KitchenList(300, 3);
    optimizer.SetNumberOfRepositoryPieces(static_cast<int>(parts.size()));
    for (int i = 0; i < static_cast<int>(parts.size()); ++i)
        optimizer.SetRepositoryPiece(i, 280000, 207000, 1000, 1000, 1000, 1000, 2 * i, 0, 0);
    optimizer.SetNumberOfDemandPieces(static_cast<int>(parts.size()));
    for (int i = 0; i < static_cast<int>(parts.size()); ++i)
        optimizer.SetDemandPiece(i, parts[i].Length * 10, parts[i].Width * 10, parts[i].CanRotate, i, 0);
    int progress = 0;
    optimizer.OnProgress = [&] {
        if (++progress == 1)
            optimizer.Stop();
    };
    bool finished = false;
    optimizer.OnFinish = [&finished] { finished = true; };
    optimizer.StartNested();
    EXPECT_TRUE(finished);
    EXPECT_GE(progress, 1);
    for (int d = 0; d < optimizer.GetNumberOfDemandPieces(); ++d) {
        int sheet = -1;
        int repository = -1;
        qint64 demandId = -1;
        qint64 repositoryId = -1;
        ASSERT_TRUE(optimizer.DemandPieceUtilized(d, sheet, repository, demandId, repositoryId));
        EXPECT_GE(sheet, 0);
    }
}

} // namespace
