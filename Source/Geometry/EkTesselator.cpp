/*
 * Drives the GLU tessellator and turns its callbacks into contours of vertex references. Issued
 * vertices go into a pool that owns them, GLU hands their addresses back through the callbacks,
 * and the result contours store those addresses, so a result is valid only as long as the pool.
 * Exceptions inside a callback are kept in FFailure and rethrown once the GLU call has returned.
 * Results and pool grow across runs until Clear is called.
 */
#include "Geometry/EkTesselator.h"

#include "Common/EkClasses.h"

#include <GL/glu.h>
#include <utility>

namespace
{

// GLU takes every callback as void (*)(void); the real signature is chosen by `which`.
template <class F> _GLUfuncptr GluCallback(F *Function)
{
    return reinterpret_cast<_GLUfuncptr>(Function);
}

} // namespace

// --- TTessVertex -------------------------------------------------------------------------

TTessVertex::TTessVertex(const TVector3d &ACoords)
    : FCoords(ACoords)
{
}

// The merged pointers are stored as given and not owned; those passed by CallbackCombine point
// into the tessellator's pool.
TTessVertex::TTessVertex(
    const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight)
    : FCoords(ACoords)
    , FMerged(AMerged)
    , FWeight(AWeight)
{
}

TTessVertex::~TTessVertex() = default;

double TTessVertex::Coords(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < 3);
    return FCoords[static_cast<size_t>(Index)];
}

void TTessVertex::SetCoords(int Index, double Value)
{
    EK_ASSERT(Index >= 0 && Index < 3);
    FCoords[static_cast<size_t>(Index)] = Value;
}

TTessVertex *TTessVertex::Merged(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < 4);
    return FMerged[static_cast<size_t>(Index)];
}

float TTessVertex::Weight(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < 4);
    return FWeight[static_cast<size_t>(Index)];
}

// --- TTessContour ------------------------------------------------------------------------

void TTessContour::Add(TTessVertex *AVertex)
{
    FVertexList.push_back(AVertex);
}

void TTessContour::Clear()
{
    // Drops the references only; the vertices live on in their owner.
    FVertexList.clear();
}

TTessVertex *TTessContour::Vertex(int Index) const
{
    // With three vertices, indexes 0 to 2 pass, while -1 and 3 raise.
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FVertexList[static_cast<size_t>(Index)];
}

// --- TTessPolygon ------------------------------------------------------------------------

TTessPolygon::TTessPolygon() = default;
TTessPolygon::~TTessPolygon() = default;

TTessContour *TTessPolygon::Add()
{
    FContourList.push_back(std::make_unique<TTessContour>());
    // Each contour is allocated on its own, so this pointer survives growth of the list and ends
    // only with Clear or the polygon.
    return FContourList.back().get();
}

void TTessPolygon::Clear()
{
    FContourList.clear();
}

TTessContour *TTessPolygon::Contour(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FContourList[static_cast<size_t>(Index)].get();
}

TTessContour *TTessPolygon::Last()
{
    if (FContourList.empty())
        return Add();
    return FContourList.back().get();
}

// --- TEkTesselator -----------------------------------------------------------------------

void TEkTesselator::TGluTessDeleter::operator()(GLUtesselator *Tess) const
{
    // Deleting an object with an open polygon or contour makes GLU report the missing
    // end to the error callback. From here nobody may hear it any more (this runs in the
    // destructor, too): silence the callbacks first.
    gluTessCallback(Tess, GLU_TESS_ERROR_DATA, nullptr);
    gluTessCallback(Tess, GLU_TESS_BEGIN_DATA, nullptr);
    gluTessCallback(Tess, GLU_TESS_VERTEX_DATA, nullptr);
    gluTessCallback(Tess, GLU_TESS_COMBINE_DATA, nullptr);
    gluDeleteTess(Tess);
}

TEkTesselator::TEkTesselator()
    : FTessVertexClass(TessVertexClassOf<TTessVertex>())
{
}

// The GLU object is freed even when the tessellation was started and never ended
// (an exception between StartTesselation and EndTesselation): FTess goes first.
TEkTesselator::~TEkTesselator() = default;

void TEkTesselator::SetTessVertexClass(TTessVertexClass AClass)
{
    // An empty std::function would fail only later, possibly in the middle of a GLU callback, so
    // it is refused here.
    EK_ASSERT(AClass != nullptr);
    FTessVertexClass = std::move(AClass);
}

GLUtesselator *TEkTesselator::Tess() const
{
    EK_ASSERT(FTess != nullptr);
    return FTess.get();
}

void TEkTesselator::StartTesselation()
{
    // Frees a previous GLU object through the silencing deleter. The kept failure is dropped as
    // well, so that an old error cannot surface in the new run.
    FTess.reset();
    FPolygonOpen = false;
    FFailure = nullptr;
    GLUtesselator *const NewTess = gluNewTess();
    if (NewTess == nullptr)
        throw std::bad_alloc();
    // Ownership is taken before the configuration calls, so the object is released whatever
    // happens next.
    FTess.reset(NewTess);
    gluTessCallback(NewTess, GLU_TESS_BEGIN_DATA, GluCallback(&CallbackBegin));
    gluTessCallback(NewTess, GLU_TESS_VERTEX_DATA, GluCallback(&CallbackVertex));
    gluTessCallback(NewTess, GLU_TESS_ERROR_DATA, GluCallback(&CallbackError));
    gluTessCallback(NewTess, GLU_TESS_COMBINE_DATA, GluCallback(&CallbackCombine));
    // A fixed normal stops GLU from deriving one from the vertices: contours that run
    // counter-clockwise seen from +Z count +1, clockwise ones -1.
    gluTessNormal(NewTess, 0, 0, 1);
    // Regions with a winding number above zero are inside. Two overlapping counter-clockwise
    // squares give 2 in the overlap and 1 elsewhere, so the result is their union; a clockwise
    // square within a counter-clockwise one gives 1 - 1 = 0, a hole.
    gluTessProperty(NewTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gluTessProperty(NewTess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
}

void TEkTesselator::BeginPolygon()
{
    GLUtesselator *const T = Tess();
    FPolygonOpen = true;
    // Passing this as polygon data is what lets the static callbacks find their object.
    gluTessBeginPolygon(T, this);
    RaiseKeptFailure();
}

// Before the first gluTessBeginPolygon GLU has no polygon data to hand to the error
// callback, so the missing begin is reported here, as GLU would report it.
void TEkTesselator::RequirePolygon() const
{
    if (!FPolygonOpen)
        RaiseGluError(GLU_TESS_MISSING_BEGIN_POLYGON);
}

void TEkTesselator::BeginContour()
{
    GLUtesselator *const T = Tess();
    RequirePolygon();
    gluTessBeginContour(T);
    // GLU reports errors through CallbackError during the call, not by a return value, so each GLU
    // step is followed by this check.
    RaiseKeptFailure();
}

void TEkTesselator::EndContour()
{
    GLUtesselator *const T = Tess();
    RequirePolygon();
    gluTessEndContour(T);
    RaiseKeptFailure();
}

TTessVertex *TEkTesselator::IssueVertex(std::unique_ptr<TTessVertex> Vertex)
{
    EK_ASSERT(Vertex != nullptr);
    GLUtesselator *const T = Tess();
    RequirePolygon();
    // The pool takes the vertex before GLU sees it, since GLU keeps the address until the polygon
    // ends and the result contours keep it afterwards. Growth of the pool moves only the owning
    // pointers, so V stays valid.
    FVertexPool.push_back(std::move(Vertex));
    TTessVertex *const V = FVertexPool.back().get();
    // V serves twice: its coordinates are the location, and the pointer itself is the data that
    // comes back in the vertex and combine callbacks.
    gluTessVertex(T, V->CoordsData(), V);
    RaiseKeptFailure();
    return V;
}

TTessVertex *TEkTesselator::IssueVertex(const TVector3d &Coords)
{
    return IssueVertex(CreateVertex(Coords));
}

void TEkTesselator::EndPolygon()
{
    GLUtesselator *const T = Tess();
    RequirePolygon();
    // Cleared before the call, so the polygon counts as closed even when a failure is raised
    // below.
    FPolygonOpen = false;
    gluTessEndPolygon(T);
    RaiseKeptFailure();
}

void TEkTesselator::EndTesselation()
{
    // release() bypasses the deleter, which would silence the callbacks, so errors during deletion
    // are still heard. FTess is already null if a failure is then raised, and a second call simply
    // returns.
    GLUtesselator *const T = FTess.release();
    FPolygonOpen = false;
    if (T == nullptr)
        return;
    // Unlike the destructor, an unfinished polygon is reported here, as GLU sees it.
    gluDeleteTess(T);
    RaiseKeptFailure();
}

std::unique_ptr<TTessVertex> TEkTesselator::CreateVertex(const TVector3d &ACoords) const
{
    // The empty braces give four null references and four zero weights, the mark of a vertex that
    // was not combined.
    return CreateVertex(ACoords, TVector4p {}, TVector4f {});
}

std::unique_ptr<TTessVertex> TEkTesselator::CreateVertex(
    const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight) const
{
    std::unique_ptr<TTessVertex> Vertex = FTessVertexClass(ACoords, AMerged, AWeight);
    EK_ASSERT(Vertex != nullptr);
    return Vertex;
}

void TEkTesselator::Clear()
{
    // Contours hold bare pointers into the pool, so they go first. Do not call this between
    // IssueVertex and EndPolygon, while GLU still holds vertex addresses.
    FResultPolygon.Clear();
    FVertexPool.clear();
}

void TEkTesselator::KeepFailure(std::exception_ptr Failure)
{
    // The first failure is the cause; what GLU reports after it follows from it.
    if (!FFailure)
        FFailure = std::move(Failure);
}

void TEkTesselator::RaiseKeptFailure()
{
    // The exchange empties FFailure before the throw, so the same failure is not raised again by
    // the next operation.
    if (FFailure)
        std::rethrow_exception(std::exchange(FFailure, nullptr));
}

void TEkTesselator::CallbackBegin(unsigned int Type, void *PolygonData)
{
    auto *const Self = static_cast<TEkTesselator *>(PolygonData);
    try {
        // Boundary-only mode yields nothing but closed line loops.
        EK_ASSERT(Type == GL_LINE_LOOP);
        Self->FResultPolygon.Add();
    } catch (...) {
        Self->KeepFailure(std::current_exception());
    }
}

void TEkTesselator::CallbackVertex(void *VertexData, void *PolygonData)
{
    auto *const Self = static_cast<TEkTesselator *>(PolygonData);
    try {
        // The data is either the address given to gluTessVertex or the one stored by
        // CallbackCombine. Both were converted to void pointers from TTessVertex pointers, which
        // makes this cast valid for derived classes too.
        Self->FResultPolygon.Last()->Add(static_cast<TTessVertex *>(VertexData));
    } catch (...) {
        Self->KeepFailure(std::current_exception());
    }
}

void TEkTesselator::CallbackCombine(
    double Coords[3], void *VertexData[4], float Weight[4], void **OutData, void *PolygonData)
{
    auto *const Self = static_cast<TEkTesselator *>(PolygonData);
    // Without a vertex GLU reports "need combine callback" and gives up the polygon.
    *OutData = nullptr;
    try {
        TVector4p Merged {};
        TVector4f Weights {};
        // GLU leaves unused entries null with weight 0. Where edges (0,0)-(2,2) and (0,2)-(2,0)
        // cross at (1,1), the four end points each weigh 0.25, and a derived vertex class can
        // blend its own data the same way.
        for (size_t i = 0; i < 4; ++i) {
            Merged[i] = static_cast<TTessVertex *>(VertexData[i]);
            Weights[i] = Weight[i];
        }
        std::unique_ptr<TTessVertex> Vertex
            = Self->CreateVertex(TVector3d { Coords[0], Coords[1], Coords[2] }, Merged, Weights);
        // The pool owns the new vertex before GLU receives its address; if creation or this step
        // throws, *OutData stays null.
        Self->FVertexPool.push_back(std::move(Vertex));
        *OutData = Self->FVertexPool.back().get();
    } catch (...) {
        Self->KeepFailure(std::current_exception());
    }
}

void TEkTesselator::RaiseGluError(unsigned int ErrNo)
{
    EAssertionFailed Failure(QStringLiteral("EkTesselator.cpp"), __LINE__);
    const auto *const Text = reinterpret_cast<const char *>(gluErrorString(ErrNo));
    // The number comes first, so GLU_TESS_MISSING_BEGIN_POLYGON yields a message beginning "100151
    // : ".
    Failure.SetMessage(QStringLiteral("%1 : %2").arg(ErrNo).arg(QString::fromLatin1(Text)));
    throw Failure;
}

void TEkTesselator::CallbackError(unsigned int ErrNo, void *PolygonData)
{
    auto *const Self = static_cast<TEkTesselator *>(PolygonData);
    // With no polygon data there is no object to keep the failure in; RequirePolygon reports that
    // case before GLU is called.
    if (Self == nullptr)
        return;
    try {
        // Thrown and caught on the spot to obtain an exception_ptr, so errors from GLU and from
        // RequirePolygon carry the same type and message form.
        RaiseGluError(ErrNo);
    } catch (...) {
        Self->KeepFailure(std::current_exception());
    }
}
