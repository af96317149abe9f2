/*
 * Exercises a polygon tessellator built on GLU: contours go in vertex by vertex, and the borders
 * of the area with positive winding come out as a polygon of contours. Tesselate makes the calls
 * in their proper nesting, and tests then read the result while the tessellator is still alive.
 * Later tests break that nesting on purpose, or drop the tessellator half way, to pin down errors
 * and cleanup. The last two check the contour and polygon containers alone, without GLU.
 */
#include "Geometry/EkTesselator.h"

#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define OV_HAVE_LSAN 1
#endif

namespace
{

using TPoints = std::vector<TVector3d>;

// The square with lower-left corner (X, Y) and side S, counter-clockwise from +Z.
TPoints Square(double X, double Y, double S)
{
    return { { X, Y, 0 }, { X + S, Y, 0 }, { X + S, Y + S, 0 }, { X, Y + S, 0 } };
}

TPoints Reversed(TPoints P)
{
    std::reverse(P.begin(), P.end());
    return P;
}

// Runs a whole tessellation of the given contours.
void Tesselate(TEkTesselator &Tess, const std::vector<TPoints> &Contours)
{
    Tess.StartTesselation();
    Tess.BeginPolygon();
    for (const TPoints &Contour : Contours) {
        Tess.BeginContour();
        for (const TVector3d &P : Contour)
            Tess.IssueVertex(P);
        Tess.EndContour();
    }
    Tess.EndPolygon();
    Tess.EndTesselation();
}

// Crossings are calculated, so coordinates are compared with a tolerance. Z is not looked at.
bool At(const TTessVertex *V, double X, double Y)
{
    return std::fabs(V->Coords(0) - X) < 1e-9 && std::fabs(V->Coords(1) - Y) < 1e-9;
}

// Twice the signed area of an output contour: positive when counter-clockwise.
double SignedArea2(const TTessContour &C)
{
    // Shoelace sum over the edges P to Q; the modulo closes the contour from the last vertex to
    // the first. Square(0, 0, 2) gives 0 + 4 + 4 + 0 = 8, twice its area of 4. An empty contour
    // skips the loop, so the modulo never divides by zero.
    double A = 0;
    for (int i = 0; i < C.Count(); ++i) {
        const TTessVertex *P = C.Vertex(i);
        const TTessVertex *Q = C.Vertex((i + 1) % C.Count());
        A += P->Coords(0) * Q->Coords(1) - Q->Coords(0) * P->Coords(1);
    }
    return A;
}

TEST(TEkTesselator, TwoOverlappingSquaresGiveTheirOutlineWithTwoCombineVertices)
{
    TEkTesselator Tess;
    Tesselate(Tess, { Square(0, 0, 2), Square(1, 1, 2) });

    ASSERT_EQ(Tess.ResultPolygon().Count(), 1);
    const TTessContour &Outline = *Tess.ResultPolygon().Contour(0);
    // Six outer corners of the input plus the crossings (2, 1) and (1, 2).
    ASSERT_EQ(Outline.Count(), 8);
    // The squares cover 4 + 4 and share the unit square from (1, 1) to (2, 2), so the outline
    // encloses 7.
    EXPECT_DOUBLE_EQ(SignedArea2(Outline), 2 * 7.0);

    std::vector<const TTessVertex *> Combined;
    for (int i = 0; i < Outline.Count(); ++i) {
        const TTessVertex *V = Outline.Vertex(i);
        EXPECT_FALSE(At(V, 2, 2) || At(V, 1, 1)) << "inner corners are not on the outline";
        // A vertex made at a crossing refers to the vertices it was merged from; an issued vertex
        // has null there.
        if (V->Merged(0) != nullptr)
            Combined.push_back(V);
    }
    ASSERT_EQ(Combined.size(), 2u);
    for (const TTessVertex *V : Combined) {
        SCOPED_TRACE(
            testing::Message() << "combine vertex " << V->Coords(0) << ", " << V->Coords(1));
        EXPECT_TRUE(At(V, 2, 1) || At(V, 1, 2));
        // Merged from the four end points of the two crossing edges, with weights that
        // reproduce the crossing.
        float Sum = 0;
        double X = 0, Y = 0;
        for (int i = 0; i < 4; ++i) {
            // Stops before a null is dereferenced below. At (2, 1) the edges (2, 0)-(2, 2) and (1,
            // 1)-(3, 1) cross at their midpoints, so four weights of 0.25 would give X = (2 + 2 +
            // 1 + 3) / 4 = 2 and Y = (0 + 2 + 1 + 1) / 4 = 1.
            ASSERT_NE(V->Merged(i), nullptr);
            EXPECT_EQ(V->Merged(i)->Merged(0), nullptr) << "merged from input vertices";
            Sum += V->Weight(i);
            X += V->Weight(i) * V->Merged(i)->Coords(0);
            Y += V->Weight(i) * V->Merged(i)->Coords(1);
        }
        EXPECT_NEAR(Sum, 1.0f, 1e-6f);
        EXPECT_NEAR(X, V->Coords(0), 1e-6);
        EXPECT_NEAR(Y, V->Coords(1), 1e-6);
    }
    // 8 issued vertices plus the 2 created at the crossings.
    EXPECT_EQ(Tess.PoolCount(), 10);
}

// Contours is the input fed to the tessellator, while Contours_, with the underscore, is the
// number of contours that must come out.
struct WindingCase {
    const char *Name;
    std::vector<TPoints> Contours;
    int Contours_;
};

void PrintTo(const WindingCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

class TEkTesselatorWinding : public testing::TestWithParam<WindingCase>
{
};

TEST_P(TEkTesselatorWinding, OnlyPositiveWindingCounts)
{
    TEkTesselator Tess;
    Tesselate(Tess, GetParam().Contours);
    // Inside the reversed square the windings +1 and -1 add up to 0, so that area drops out and
    // its border becomes a second contour. A clockwise square alone has winding -1 and yields
    // nothing.
    EXPECT_EQ(Tess.ResultPolygon().Count(), GetParam().Contours_);
}

INSTANTIATE_TEST_SUITE_P(Cases, TEkTesselatorWinding,
    testing::Values(
        // An outer outline and a hole.
        WindingCase {
            "HoleOfOppositeOrientation", { Square(0, 0, 10), Reversed(Square(3, 3, 2)) }, 2 },
        // The inner square has winding 2, still positive: no hole.
        WindingCase { "InnerSquareOfSameOrientation", { Square(0, 0, 10), Square(3, 3, 2) }, 1 },
        WindingCase { "ClockwiseSquareAlone", { Reversed(Square(0, 0, 1)) }, 0 },
        WindingCase { "SeparateSquares", { Square(0, 0, 1), Square(5, 0, 1) }, 2 },
        WindingCase { "EmptyPolygon", {}, 0 }),
    [](const testing::TestParamInfo<WindingCase> &Info) { return std::string(Info.param.Name); });

TEST(TEkTesselator, HoleRunsOppositeToTheOutline)
{
    TEkTesselator Tess;
    Tesselate(Tess, { Square(0, 0, 10), Reversed(Square(3, 3, 2)) });
    ASSERT_EQ(Tess.ResultPolygon().Count(), 2);
    std::vector<double> Areas { SignedArea2(*Tess.ResultPolygon().Contour(0)) / 2,
        SignedArea2(*Tess.ResultPolygon().Contour(1)) / 2 };
    // Sorting makes the test independent of the order in which the contours are delivered: the
    // clockwise 2 x 2 hole gives -4 and comes before the outline's 100.
    std::sort(Areas.begin(), Areas.end());
    EXPECT_DOUBLE_EQ(Areas[0], -4);
    EXPECT_DOUBLE_EQ(Areas[1], 100);
}

// A vertex class of the caller's that carries its own data through the tessellation.
class TTaggedVertex : public TTessVertex
{
public:
    TTaggedVertex(const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight)
        : TTessVertex(ACoords, AMerged, AWeight)
    {
    }
    // Only the test's own loop assigns tags, so a vertex created at a crossing keeps -1.
    int Tag = -1;
};

TEST(TEkTesselator, VerticesAreOfTheConfiguredClass)
{
    TEkTesselator Tess;
    // Set before the first IssueVertex, because the vertex object is already made when that call
    // returns it.
    Tess.SetTessVertexClass(TessVertexClassOf<TTaggedVertex>());
    Tess.StartTesselation();
    Tess.BeginPolygon();
    int Next = 0;
    for (const TPoints &Contour : { Square(0, 0, 2), Square(1, 1, 2) }) {
        Tess.BeginContour();
        for (const TVector3d &P : Contour) {
            TTessVertex *V = Tess.IssueVertex(P);
            ASSERT_NE(dynamic_cast<TTaggedVertex *>(V), nullptr);
            static_cast<TTaggedVertex *>(V)->Tag = Next++;
        }
        Tess.EndContour();
    }
    Tess.EndPolygon();
    Tess.EndTesselation();

    ASSERT_EQ(Tess.ResultPolygon().Count(), 1);
    const TTessContour &Outline = *Tess.ResultPolygon().Contour(0);
    for (int i = 0; i < Outline.Count(); ++i) {
        const auto *V = dynamic_cast<const TTaggedVertex *>(Outline.Vertex(i));
        ASSERT_NE(V, nullptr) << "combine vertices too are made by the configured class";
        if (V->Merged(0) == nullptr)
            EXPECT_GE(V->Tag, 0) << "input vertices keep their data";
        else
            EXPECT_GE(static_cast<const TTaggedVertex *>(V->Merged(0))->Tag, 0);
    }
}

TEST(TEkTesselator, ClearEmptiesPoolAndResultForReuse)
{
    TEkTesselator Tess;
    Tesselate(Tess, { Square(0, 0, 1) });
    ASSERT_EQ(Tess.ResultPolygon().Count(), 1);
    Tess.Clear();
    EXPECT_EQ(Tess.ResultPolygon().Count(), 0);
    EXPECT_EQ(Tess.PoolCount(), 0);
    Tesselate(Tess, { Square(0, 0, 1), Square(5, 5, 1) });
    EXPECT_EQ(Tess.ResultPolygon().Count(), 2);
}

QString GluMessage(GLenum ErrNo)
{
    return QStringLiteral("%1 : %2").arg(ErrNo).arg(
        QString::fromLatin1(reinterpret_cast<const char *>(gluErrorString(ErrNo))));
}

// Requires an EAssertionFailed whose message holds GLU's number and text. Finishing without an
// exception is recorded as a failure; an exception of another type is not caught here and fails
// the test in GoogleTest.
void ExpectGluError(const std::function<void()> &Action, GLenum ErrNo)
{
    try {
        Action();
        ADD_FAILURE() << "no error raised";
    } catch (const EAssertionFailed &E) {
        EXPECT_EQ(E.Message(), GluMessage(ErrNo));
    }
}

TEST(TEkTesselator, GluErrorsRaiseWithNumberAndText)
{
    TEkTesselator Tess;
    Tess.StartTesselation();
    Tess.BeginPolygon();
    // A polygon opened twice: GLU abandons the first one and reports it.
    ExpectGluError([&] { Tess.BeginPolygon(); }, GLU_TESS_MISSING_END_POLYGON);
    Tess.BeginContour();
    // GLU accepts coordinates up to 1e150 in magnitude, so 1e151 is over the limit. The contour
    // and polygon must still close normally after the error.
    ExpectGluError([&] { Tess.IssueVertex(TVector3d { 1e151, 0, 0 }); }, GLU_TESS_COORD_TOO_LARGE);
    Tess.EndContour();
    Tess.EndPolygon();
    Tess.EndTesselation();
    EXPECT_FALSE(Tess.Tesselating());
}

TEST(TEkTesselator, ContourWithoutPolygonIsReportedAsGluWouldReportIt)
{
    TEkTesselator Tess;
    Tess.StartTesselation();
    ExpectGluError([&] { Tess.BeginContour(); }, GLU_TESS_MISSING_BEGIN_POLYGON);
    // The failed BeginContour must not leave a polygon open, so the vertex gets the same complaint
    // and not one about a missing contour.
    ExpectGluError(
        [&] {
            Tess.IssueVertex(TVector3d { 0, 0, 0 });
        },
        GLU_TESS_MISSING_BEGIN_POLYGON);
    Tess.EndTesselation();
}

TEST(TEkTesselator, OperationsBeforeStartFailTheirAssertion)
{
    TEkTesselator Tess;
    EXPECT_THROW(Tess.BeginPolygon(), EAssertionFailed);
    EXPECT_THROW(Tess.IssueVertex(TVector3d { 0, 0, 0 }), EAssertionFailed);
    EXPECT_EQ(Tess.PoolCount(), 0) << "a vertex that GLU never saw is not pooled";
    EXPECT_NO_THROW(Tess.EndTesselation());
}

TEST(TEkTesselator, EndTesselationReportsAnUnfinishedPolygonAndFreesIt)
{
    TEkTesselator Tess;
    Tess.StartTesselation();
    Tess.BeginPolygon();
    Tess.BeginContour();
    Tess.IssueVertex(TVector3d { 0, 0, 0 });
    ExpectGluError([&] { Tess.EndTesselation(); }, GLU_TESS_MISSING_END_CONTOUR);
    // Although the call threw, the tessellation must count as ended.
    EXPECT_FALSE(Tess.Tesselating());
}

// The tessellator is freed with a GLU tessellation started and never ended (as after an
// exception in the middle of feeding a contour). The GLU object and its half-built mesh
// must go with it, and its complaint about the missing ends must not reach the freed
// object.
TEST(TEkTesselator, DestroyedInTheMiddleOfATessellationLeaksNothing)
{
    {
        // The inner scope runs the destructor before the leak check. One contour is complete and
        // the second stays open, so finished and unfinished input must both be freed.
        TEkTesselator Tess;
        Tess.StartTesselation();
        Tess.BeginPolygon();
        Tess.BeginContour();
        for (const TVector3d &P : Square(0, 0, 1))
            Tess.IssueVertex(P);
        Tess.EndContour();
        Tess.BeginContour();
        for (int i = 0; i < 200; ++i) // past GLU's vertex cache: a mesh is built
            Tess.IssueVertex(TVector3d { std::cos(i * 0.0314), std::sin(i * 0.0314), 0 });
    }
    {
        TEkTesselator Tess;
        Tess.StartTesselation(); // started, no polygon
        Tess.StartTesselation(); // started twice: the first GLU object is freed
    }
#ifdef OV_HAVE_LSAN
    // Returns non-zero when a leak is found, without ending the process. It covers the whole
    // process, so leaks left by earlier tests count too.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(TTessContour, IndexOutsideTheListRaisesTheListError)
{
    TTessVertex V(TVector3d { 1, 2, 3 });
    TTessContour C;
    // The contour stores the address and must not own the vertex: V is on the stack, so deleting
    // it in Clear or in the destructor would be invalid.
    C.Add(&V);
    EXPECT_EQ(C.Vertex(0), &V);
    try {
        C.Vertex(1);
        ADD_FAILURE() << "no error raised";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("List index out of bounds (1)"));
    }
    EXPECT_THROW(C.Vertex(-1), Exception);
    C.Clear();
    EXPECT_EQ(C.Count(), 0);
}

TEST(TTessPolygon, LastCreatesTheFirstContour)
{
    TTessPolygon P;
    // On an empty polygon Last adds a contour and returns it; otherwise it returns the newest one,
    // so repeating the call gives the same pointer.
    TTessContour *First = P.Last();
    EXPECT_EQ(P.Count(), 1);
    EXPECT_EQ(P.Last(), First);
    TTessContour *Second = P.Add();
    EXPECT_EQ(P.Last(), Second);
    EXPECT_EQ(P.Contour(0), First);
    EXPECT_THROW(P.Contour(2), Exception);
}

} // namespace
