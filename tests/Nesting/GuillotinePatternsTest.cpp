// The guillotine programme against the published optima of the classic problems and
// against a plain programme over every integer length, each layout checked by a checker
// that does not trust the optimiser.

#include "GuillotineLayoutChecker.h"
#include "Nesting/OvGcutProblem.h"
#include "Nesting/OvGuillotinePatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

qint64 LayoutValue(const std::vector<TGuillotinePiece> &Pieces, const TGuillotineSolution &S)
{
    qint64 sum = 0;
    for (const TGuillotinePlacement &p : S.Placements)
        sum += Pieces[p.Piece].Value;
    return sum;
}

// The best value by brute force: every integer length is a sub-rectangle and every
// integer position a cut. Stages 0 is any number; else stage s cuts across one
// direction, its segments cut by stage s - 1 across the other, stage 0 a trimmed piece.
qint64 BruteForceValue(qint64 L, qint64 W, const std::vector<TGuillotinePiece> &Pieces, int Stages)
{
    const auto n = [W](qint64 x, qint64 y) { return static_cast<size_t>(x * (W + 1) + y); };
    std::vector<qint64> piece((L + 1) * (W + 1), 0);
    for (qint64 x = 0; x <= L; ++x)
        for (qint64 y = 0; y <= W; ++y)
            for (const TGuillotinePiece &p : Pieces) {
                if (p.Length <= x && p.Width <= y)
                    piece[n(x, y)] = std::max(piece[n(x, y)], p.Value);
                if (p.CanRotate && p.Width <= x && p.Length <= y)
                    piece[n(x, y)] = std::max(piece[n(x, y)], p.Value);
            }
    if (Stages == 0) {
        std::vector<qint64> v = piece;
        for (qint64 x = 1; x <= L; ++x)
            for (qint64 y = 1; y <= W; ++y) {
                qint64 &best = v[n(x, y)];
                for (qint64 t = 1; t < x; ++t)
                    best = std::max(best, v[n(t, y)] + v[n(x - t, y)]);
                for (qint64 u = 1; u < y; ++u)
                    best = std::max(best, v[n(x, u)] + v[n(x, y - u)]);
            }
        return v[n(L, W)];
    }
    std::vector<qint64> acrossX = piece;
    std::vector<qint64> acrossY = piece;
    for (int s = 1; s <= Stages; ++s) {
        std::vector<qint64> nextX((L + 1) * (W + 1), 0);
        std::vector<qint64> nextY((L + 1) * (W + 1), 0);
        for (qint64 y = 0; y <= W; ++y)
            for (qint64 x = 1; x <= L; ++x)
                for (qint64 t = 1; t <= x; ++t)
                    nextX[n(x, y)] = std::max(nextX[n(x, y)], acrossY[n(t, y)] + nextX[n(x - t, y)]);
        for (qint64 x = 0; x <= L; ++x)
            for (qint64 y = 1; y <= W; ++y)
                for (qint64 u = 1; u <= y; ++u)
                    nextY[n(x, y)] = std::max(nextY[n(x, y)], acrossX[n(x, u)] + nextY[n(x, y - u)]);
        acrossX = std::move(nextX);
        acrossY = std::move(nextY);
    }
    return std::max(acrossX[n(L, W)], acrossY[n(L, W)]);
}

TEST(GuillotinePatterns, ClassicProblemsReachTheirPublishedOptima)
{
    // Beasley's optima for any number of stages, fixed orientation (gcut13: later proven).
    const qint64 optima[] = { 56460, 60536, 61036, 61698, 246000, 238998, 242567, 246633,
        971100, 982025, 980096, 979986 };
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const QString file = QStringLiteral(OV_SHARED_TESTDATA_DIR "/gcut/gcut%1.txt").arg(k);
        TGcutProblem problem;
        QString error;
        ASSERT_TRUE(ReadGcutProblem(file, problem, error)) << error.toStdString();
        const TGuillotineSolution s
            = TGuillotinePatterns(problem.Length, problem.Width, problem.Pieces).Solve();
        EXPECT_TRUE(s.Optimal);
        EXPECT_EQ(s.Value, optima[k - 1]);
        EXPECT_EQ(LayoutValue(problem.Pieces, s), s.Value);
        EXPECT_EQ(CheckGuillotineLayout(problem.Length, problem.Width, problem.Pieces, s.Placements),
            QString());
    }
}

TEST(GuillotinePatterns, SmallProblemsMatchTheBruteForceProgramme)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 120; ++round) {
        const qint64 L = 5 + static_cast<qint64>(random() % 30);
        const qint64 W = 5 + static_cast<qint64>(random() % 30);
        std::vector<TGuillotinePiece> pieces(1 + random() % 6);
        for (TGuillotinePiece &p : pieces) {
            p.Length = 1 + static_cast<qint64>(random() % L);
            p.Width = 1 + static_cast<qint64>(random() % W);
            // Values off the area, so that waste is not the only thing that matters.
            p.Value = p.Length * p.Width + static_cast<qint64>(random() % 40) - 10;
            p.CanRotate = random() % 2 == 0;
        }
        for (const int stages : { 0, 2, 3 }) {
            SCOPED_TRACE(testing::Message() << "round " << round << " stages " << stages);
            const qint64 expected = BruteForceValue(L, W, pieces, stages);
            for (const bool raster : { true, false }) {
                TGuillotinePatterns patterns(L, W, pieces, stages);
                patterns.SetUseRasterPoints(raster);
                const TGuillotineSolution s = patterns.Solve();
                EXPECT_TRUE(s.Optimal);
                EXPECT_EQ(s.Value, expected);
                EXPECT_EQ(LayoutValue(pieces, s), s.Value);
                EXPECT_EQ(CheckGuillotineLayout(L, W, pieces, s.Placements, stages), QString());
            }
        }
    }
}

TEST(GuillotinePatterns, StagesLimitWhatALayoutMayBe)
{
    // A 7 x 13 sheet where every stage allowed gains: two stages 84, three 87, any 91.
    const std::vector<TGuillotinePiece> pieces = { { 2, 4, 8, false }, { 3, 9, 27, false },
        { 6, 10, 60, false }, { 7, 4, 28, false }, { 4, 5, 20, false } };
    const int stages[] = { 2, 3, 0 };
    const qint64 expected[] = { 84, 87, 91 };
    for (int k = 0; k < 3; ++k) {
        const TGuillotineSolution s = TGuillotinePatterns(7, 13, pieces, stages[k]).Solve();
        EXPECT_EQ(s.Value, expected[k]);
        EXPECT_EQ(BruteForceValue(7, 13, pieces, stages[k]), expected[k]);
        EXPECT_EQ(CheckGuillotineLayout(7, 13, pieces, s.Placements, stages[k]), QString());
        // The layout of more stages is not one of fewer: the checker tells them apart.
        if (k < 2) {
            const TGuillotineSolution more = TGuillotinePatterns(7, 13, pieces, stages[k + 1]).Solve();
            EXPECT_NE(CheckGuillotineLayout(7, 13, pieces, more.Placements, stages[k]), QString());
        }
    }
}

TEST(GuillotinePatterns, StopRequestGivesAFeasibleLayoutNotMarkedOptimal)
{
    TGcutProblem problem;
    QString error;
    ASSERT_TRUE(ReadGcutProblem(QStringLiteral(OV_SHARED_TESTDATA_DIR "/gcut/gcut12.txt"), problem, error));
    TGuillotinePatterns patterns(problem.Length, problem.Width, problem.Pieces);
    patterns.SetStopRequest([] { return true; });
    const TGuillotineSolution s = patterns.Solve();
    EXPECT_FALSE(s.Optimal);
    EXPECT_GT(s.Value, 0);
    EXPECT_LE(s.Value, 979986);
    EXPECT_EQ(LayoutValue(problem.Pieces, s), s.Value);
    EXPECT_EQ(CheckGuillotineLayout(problem.Length, problem.Width, problem.Pieces, s.Placements), QString());
}

TEST(GuillotinePatterns, DegenerateInputs)
{
    // Nothing fits, pieces without size or value, an empty sheet: value 0, proven.
    struct TCase {
        qint64 L, W;
        std::vector<TGuillotinePiece> Pieces;
    };
    const TCase cases[] = {
        { 10, 10, {} },
        { 10, 10, { { 11, 1, 5, false } } },
        { 10, 10, { { 0, 5, 5, false }, { 5, 5, 0, false } } },
        { 0, 10, { { 1, 1, 1, false } } },
    };
    for (const TCase &c : cases) {
        const TGuillotineSolution s = TGuillotinePatterns(c.L, c.W, c.Pieces).Solve();
        EXPECT_EQ(s.Value, 0);
        EXPECT_TRUE(s.Optimal);
        EXPECT_TRUE(s.Placements.empty());
    }
    // Turning lets an 11 x 1 strip into a 10 x 12 sheet.
    const TGuillotineSolution turned = TGuillotinePatterns(10, 12, { { 11, 1, 5, true } }).Solve();
    EXPECT_EQ(turned.Value, 50);
    ASSERT_FALSE(turned.Placements.empty());
    EXPECT_TRUE(turned.Placements.front().Rotated);
}

TEST(GcutProblem, BadFilesNameTheFileAndLine)
{
    struct TCase {
        const char *Text;
        const char *Error;
    };
    const TCase cases[] = {
        { "", "f.txt:1: the file ends before the piece count" },
        { "2\n10 10\n3 3 9\n", "f.txt:3: the file ends before the piece length" },
        { "1\n10 x\n", "f.txt:2: sheet width is not a whole number" },
        { "1\n10 10\n3 -3 9\n", "f.txt:3: piece width -3 is outside 1 to 10000000" },
        { "0\n", "f.txt:1: piece count 0 is outside 1 to 100000" },
        { "1\n10 10\n3 3 9\n4\n", "f.txt:4: text after the last piece" },
        { "1\n10 10\n3 3 9.5\n", "f.txt:3: piece value is not a whole number" },
    };
    for (const TCase &c : cases) {
        TGcutProblem problem;
        QString error;
        EXPECT_FALSE(ParseGcutProblem(c.Text, QStringLiteral("f.txt"), problem, error)) << c.Text;
        EXPECT_EQ(error.toStdString(), c.Error);
    }
    TGcutProblem problem;
    QString error;
    ASSERT_TRUE(ParseGcutProblem(" 2 \r\n 250 200 \r\n 10 20 200\r\n 30 40 1200 \r\n",
        QStringLiteral("f.txt"), problem, error));
    EXPECT_EQ(problem.Length, 250);
    EXPECT_EQ(problem.Width, 200);
    ASSERT_EQ(problem.Pieces.size(), 2u);
    EXPECT_EQ(problem.Pieces[1].Value, 1200);
    EXPECT_FALSE(ReadGcutProblem(QStringLiteral("/nonexistent/g.txt"), problem, error));
    // The shared reader's message names the file (in quotes, with the reason).
    EXPECT_TRUE(error.contains(QStringLiteral("\"/nonexistent/g.txt\""))) << error.toStdString();
}

} // namespace
