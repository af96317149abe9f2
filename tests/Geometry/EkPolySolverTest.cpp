/*
 * Checks the real-root solvers for polynomials of degree one to four by the count they return and
 * by the value left in each output place. The hand-picked cases sit in tables run through
 * parameterised fixtures, and the outputs are preset to an odd value such as 99 so that a place
 * the solver leaves unwritten shows up. Two helpers multiply out polynomials from chosen roots, so
 * the expected answer is known before the solver runs; a seeded random test builds on them for
 * quartics. The order of the outputs is part of what is tested: ascending for most solvers, by
 * position for the cubic.
 */
#include "Geometry/EkPolySolver.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr Extended PolySolverTol = 1e-12L;

// Coefficients (highest power first) of the monic polynomial with the given real roots,
// times an optional factor x^2 + s x + t without real roots.
std::vector<Extended> FromRoots(const std::vector<Extended> &Roots)
{
    // Starting from the constant 1, one pass per root multiplies by (x - R). Roots 1 and 2 give
    // {1}, then {1, -1}, then {1, -3, 2}. An empty root list returns {1}, which the random test
    // needs for quartics without real roots.
    std::vector<Extended> Poly { 1 };
    for (const Extended R : Roots) {
        // A separate vector is needed because Poly[i] feeds two places, Next[i] and Next[i + 1];
        // updating in place would use changed values.
        std::vector<Extended> Next(Poly.size() + 1, 0);
        for (size_t i = 0; i < Poly.size(); ++i) {
            Next[i] += Poly[i];
            Next[i + 1] -= Poly[i] * R;
        }
        Poly = Next;
    }
    return Poly;
}

// Product of two polynomials, highest power first: {1, 0, 1} times {1, -2, 5} gives {1, -2, 6, -2,
// 5}. A factor with one element only scales. Neither list may be empty, because the result size is
// the sum of the sizes less one.
std::vector<Extended> Times(const std::vector<Extended> &A, const std::vector<Extended> &B)
{
    std::vector<Extended> Out(A.size() + B.size() - 1, 0);
    for (size_t i = 0; i < A.size(); ++i)
        for (size_t j = 0; j < B.size(); ++j)
            Out[i + j] += A[i] * B[j];
    return Out;
}

// --- linear and quadratic ----------------------------------------------------------------

TEST(LoesungLinear, SolvesAndRefusesANullSlope)
{
    // The preset 7 is no valid answer in either call, so an output left alone would fail. The
    // slope 1e-13 is not exactly zero but counts as null.
    Extended X = 7;
    EXPECT_EQ(LoesungLinear(2, -4, X), 1);
    EXPECT_EQ(X, 2);
    X = 7;
    EXPECT_EQ(LoesungLinear(1e-13L, 5, X), 0);
    EXPECT_EQ(X, 0) << "the output is set to 0 first";
}

// One row for A2 x^2 + A1 x + A0. Both X1 and X2 are checked whatever Count says: a single root is
// expected in both places, and 0 in both when there is none.
struct QuadCase {
    // Also becomes the suffix of the generated test name, so it must be unique within its table
    // and made of characters GoogleTest accepts, without spaces.
    const char *Name;
    Extended A2, A1, A0;
    int Count;
    Extended X1, X2;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// QuadCase; without it a failure would print the bytes of the struct.
void PrintTo(const QuadCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class LoesungQuadratischTest : public testing::TestWithParam<QuadCase>
{
};

TEST_P(LoesungQuadratischTest, CountAndAscendingRoots)
{
    const QuadCase &C = GetParam();
    Extended X1 = 99, X2 = 99;
    EXPECT_EQ(LoesungQuadratisch(C.A2, C.A1, C.A0, X1, X2), C.Count);
    // The tolerance is absolute up to 1 and relative beyond. For the root 1e9 it grows to 1e-3,
    // while for 1e-9 it stays 1e-12, tight enough to notice a lost small root.
    EXPECT_NEAR(X1, C.X1, PolySolverTol * std::max<Extended>(1, std::fabs(C.X1)));
    EXPECT_NEAR(X2, C.X2, PolySolverTol * std::max<Extended>(1, std::fabs(C.X2)));
}

// Negating all coefficients, as in the second case, keeps the roots 1 and 2 but turns the sign of
// the divisor in the usual formula, which would swap them without extra care.
INSTANTIATE_TEST_SUITE_P(Cases, LoesungQuadratischTest,
    testing::Values(QuadCase { "TwoRoots", 1, -3, 2, 2, 1, 2 },
        QuadCase { "NegativeLeadingCoefficientStillAscending", -1, 3, -2, 2, 1, 2 },
        QuadCase { "DoubleRootCountsOnce", 1, 2, 1, 1, -1, -1 },
        QuadCase { "NullLeadingCoefficientIsLinear", 0, 2, -4, 1, 2, 2 },
        QuadCase { "TinyLeadingCoefficientIsLinear", 1e-13L, 2, -4, 1, 2, 2 },
        QuadCase { "NoRealRoot", 1, 0, 1, 0, 0, 0 },
        QuadCase { "ConstantHasNoRoot", 0, 0, 5, 0, 0, 0 },
        // The naive formula loses the small root to cancellation.
        QuadCase { "FarApartRoots", 1, -1e9L, 1, 2, 1e-9L, 1e9L }),
    [](const testing::TestParamInfo<QuadCase> &Info) { return std::string(Info.param.Name); });

// --- cubic -------------------------------------------------------------------------------

TEST(LoesungKubisch, ThreeRootsComeInTheOrderOfTheTrigonometricFormula)
{
    // The polynomial is (x - 1)(x - 2)(x - 3). The count is asserted first, since the three places
    // only hold three roots if it is 3.
    Extended X1 = 0, X2 = 0, X3 = 0;
    ASSERT_EQ(LoesungKubisch(1, -6, 11, -6, X1, X2, X3), 3);
    // Not sorted: callers take the first root of a resolvent by position.
    EXPECT_NEAR(X1, 1, PolySolverTol);
    EXPECT_NEAR(X2, 3, PolySolverTol);
    EXPECT_NEAR(X3, 2, PolySolverTol);
}

// One row for a cubic, with the outputs compared by position. A sorted solver would fail these
// rows, so their order must follow the solver's own.
struct CubicCase {
    const char *Name;
    Extended A3, A2, A1, A0;
    // The solver's return value, which is not the number of distinct roots: the triple root 2 is
    // expected as count 2, with 2 in the first two places.
    int Count;
    Extended X1, X2, X3;
};

void PrintTo(const CubicCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class LoesungKubischTest : public testing::TestWithParam<CubicCase>
{
};

TEST_P(LoesungKubischTest, CountAndRootsByPlace)
{
    const CubicCase &C = GetParam();
    Extended X1 = 99, X2 = 99, X3 = 99;
    EXPECT_EQ(LoesungKubisch(C.A3, C.A2, C.A1, C.A0, X1, X2, X3), C.Count);
    EXPECT_NEAR(X1, C.X1, 1e-9L);
    EXPECT_NEAR(X2, C.X2, 1e-9L);
    EXPECT_NEAR(X3, C.X3, 1e-9L);
}

// In the first case x = y + 2 turns the cubic into y^3 - 7y - 6, so the constant term is negative;
// its roots 5, 0, 1 come out in that order.
INSTANTIATE_TEST_SUITE_P(Cases, LoesungKubischTest,
    testing::Values(
        // q < 0 takes the negative branch of the trigonometric form.
        CubicCase { "ThreeRootsNegativeQ", 1, -6, 5, 0, 3, 5, 0, 1 },
        CubicCase { "OneRealRootOthersStayZero", 1, 0, 0, -8, 1, 2, 0, 0 },
        // (x - 1)^2 (x - 2): the simple root first, then the double one; X3 stays 0.
        CubicCase { "DoubleRoot", 1, -4, 5, -2, 2, 2, 1, 0 },
        CubicCase { "TripleRoot", 1, -6, 12, -8, 2, 2, 2, 0 },
        CubicCase { "NullLeadingCoefficientIsQuadratic", 0, 1, -3, 2, 2, 1, 2, 2 },
        CubicCase { "NullLeadingAndQuadraticWithoutRoot", 1e-13L, 1, 0, 1, 0, 0, 0, 0 }),
    [](const testing::TestParamInfo<CubicCase> &Info) { return std::string(Info.param.Name); });

// --- quartic and biquadratic -------------------------------------------------------------

struct QuarticCase {
    const char *Name;
    std::vector<Extended> Coeffs; // A4 .. A0
    int Count;
    // With fewer than four roots the last one fills the rest, so two roots -2 and 3 read { -2, 3,
    // 3, 3 }; with none, all four are 0.
    std::vector<Extended> Expected; // all four places
};

void PrintTo(const QuarticCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class LoesungQuartischTest : public testing::TestWithParam<QuarticCase>
{
};

TEST_P(LoesungQuartischTest, SortedRootsAndFilledPlaces)
{
    const QuarticCase &C = GetParam();
    const auto &A = C.Coeffs;
    Extended X[4] = { 99, 99, 99, 99 };
    EXPECT_EQ(LoesungQuartisch(A[0], A[1], A[2], A[3], A[4], X[0], X[1], X[2], X[3]), C.Count);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(X[i], C.Expected[i], 1e-9L) << "place " << i + 1;
}

// The shifted case has its roots placed evenly about 2.5, so x = y + 2.5 leaves only even powers.
// The factors { 1, 1, 5 } and { 1, -2, 5 } have negative discriminants, -19 and -16, and add no
// real root.
INSTANTIATE_TEST_SUITE_P(Cases, LoesungQuartischTest,
    testing::Values(QuarticCase { "Biquadratic", { 1, 0, -5, 0, 4 }, 4, { -2, -1, 1, 2 } },
        QuarticCase { "ShiftedSymmetric", { 1, -10, 35, -50, 24 }, 4, { 1, 2, 3, 4 } },
        // Unsymmetric roots take the resolvent-cubic path.
        QuarticCase { "Ferrari", FromRoots({ 5, -1, 2, 3 }), 4, { -1, 2, 3, 5 } },
        QuarticCase { "FerrariScaled", Times({ -2 }, FromRoots({ 0.5L, -7, 1.25L, 4 })), 4,
            { -7, 0.5L, 1.25L, 4 } },
        QuarticCase { "TwoRealRootsRepeatTheLast", Times(FromRoots({ 3, -2 }), { 1, 1, 5 }), 2,
            { -2, 3, 3, 3 } },
        QuarticCase { "NoRealRoot", Times({ 1, 0, 1 }, { 1, -2, 5 }), 0, { 0, 0, 0, 0 } },
        QuarticCase {
            "NullLeadingCoefficientCubicSorted", { 0, 1, -6, 11, -6 }, 3, { 1, 2, 3, 3 } },
        QuarticCase { "NullLeadingCoefficientLinear", { 0, 0, 0, 2, -4 }, 1, { 2, 2, 2, 2 } },
        QuarticCase { "AllCoefficientsNull", { 0, 0, 0, 0, 0 }, 0, { 0, 0, 0, 0 } }),
    [](const testing::TestParamInfo<QuarticCase> &Info) { return std::string(Info.param.Name); });

// Random quartics with known roots: every real root found, in ascending order, and the
// count right. Complex pairs are kept well away from the real axis.
TEST(LoesungQuartisch, RecoversKnownRootsOfRandomQuartics)
{
    // The fixed seed repeats the same polynomials on each run with one standard library; the
    // distributions may map the generator's output differently in another.
    std::mt19937 Rng(20261213);
    std::uniform_real_distribution<double> Root(-10, 10);
    std::uniform_real_distribution<double> Imag(0.5, 5);
    for (int Round = 0; Round < 500; ++Round) {
        const int Real = (Round % 3) * 2; // 0, 2 or 4 real roots
        std::vector<Extended> Roots;
        for (int i = 0; i < Real; ++i)
            Roots.push_back(Root(Rng));
        std::vector<Extended> Poly = FromRoots(Roots);
        // A quadratic factor adds two coefficients, so sizes 1 and 3 both land exactly on 5, the
        // size of a quartic.
        while (Poly.size() < 5) {
            const Extended Re = Root(Rng) / 2, Im = Imag(Rng);
            // This is (x - Re)^2 + Im^2; Re = 1 and Im = 2 give x^2 - 2x + 5. Im is at least 0.5,
            // so the factor has no real root.
            Poly = Times(Poly, { 1, -2 * Re, Re * Re + Im * Im });
        }
        std::sort(Roots.begin(), Roots.end());
        // Keep the roots apart: near-double roots are ill-conditioned for any solver.
        bool Separated = true;
        for (size_t i = 1; i < Roots.size(); ++i)
            Separated = Separated && Roots[i] - Roots[i - 1] > 0.05L;
        // All random draws of the round are done by now, so skipping it does not shift the
        // polynomials of later rounds.
        if (!Separated)
            continue;
        SCOPED_TRACE(testing::Message() << "round " << Round);
        // Left unset because the solver must write all four places, even for no root; the order
        // check below reads them all.
        Extended X[4];
        ASSERT_EQ(
            LoesungQuartisch(Poly[0], Poly[1], Poly[2], Poly[3], Poly[4], X[0], X[1], X[2], X[3]),
            Real);
        for (int i = 0; i < Real; ++i)
            EXPECT_NEAR(X[i], Roots[static_cast<size_t>(i)], 1e-7L);
        // Repeated fill values are equal neighbours, so the comparison allows equality.
        for (int i = 1; i < 4; ++i)
            EXPECT_LE(X[i - 1], X[i]);
    }
}

// One row for A4 x^4 + A2 x^2 + A0, solved through u = x^2. A positive u gives two roots, u = 0
// gives one and a negative u none.
struct BiquadCase {
    const char *Name;
    Extended A4, A2, A0;
    int Count;
    Extended X1, X2, X3, X4;
};

void PrintTo(const BiquadCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class LoesungBiquadratischTest : public testing::TestWithParam<BiquadCase>
{
};

TEST_P(LoesungBiquadratischTest, SortedRootsAndFilledPlaces)
{
    const BiquadCase &C = GetParam();
    Extended X1 = 99, X2 = 99, X3 = 99, X4 = 99;
    EXPECT_EQ(LoesungBiquadratisch(C.A4, C.A2, C.A0, X1, X2, X3, X4), C.Count);
    EXPECT_NEAR(X1, C.X1, PolySolverTol);
    EXPECT_NEAR(X2, C.X2, PolySolverTol);
    EXPECT_NEAR(X3, C.X3, PolySolverTol);
    EXPECT_NEAR(X4, C.X4, PolySolverTol);
}

// The case with one positive square factors into (u + 4)(u - 1): only u = 1 counts, giving -1 and
// 1, and the 1 is repeated in the last two places.
INSTANTIATE_TEST_SUITE_P(Cases, LoesungBiquadratischTest,
    testing::Values(
        // u = -1 is dropped, u = 0 gives the single root 0, repeated in every place.
        BiquadCase { "NegativeAndZeroSquare", 1, 1, 0, 1, 0, 0, 0, 0 },
        // u = 0 and u = 4: the second pair follows the single root, not a fixed place.
        BiquadCase { "ZeroAndPositiveSquare", 1, -4, 0, 3, -2, 0, 2, 2 },
        BiquadCase { "FourRoots", 1, -5, 4, 4, -2, -1, 1, 2 },
        BiquadCase { "OnePositiveSquare", 1, 3, -4, 2, -1, 1, 1, 1 },
        BiquadCase { "BothSquaresNegative", 1, 5, 4, 0, 0, 0, 0, 0 },
        BiquadCase { "NullLeadingCoefficient", 0, 1, -4, 2, -2, 2, 2, 2 }),
    [](const testing::TestParamInfo<BiquadCase> &Info) { return std::string(Info.param.Name); });

TEST(WurzelPaar, NullPositiveAndBrokenContract)
{
    // Here the positive root comes first, 3 before -3, unlike the ascending order of the solvers
    // above. An argument of 1e-13 counts as zero and yields one root, and a negative one is
    // refused by an exception.
    Extended X1 = 9, X2 = 9;
    EXPECT_EQ(WurzelPaar(1e-13L, X1, X2), 1);
    EXPECT_EQ(X1, 0);
    EXPECT_EQ(X2, 0);
    EXPECT_EQ(WurzelPaar(9, X1, X2), 2);
    EXPECT_EQ(X1, 3);
    EXPECT_EQ(X2, -3);
    EXPECT_THROW(WurzelPaar(-1, X1, X2), EAssertionFailed);
}

} // namespace
