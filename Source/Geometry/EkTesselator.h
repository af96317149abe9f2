#pragma once
// The outline of a set of contours, computed by the GLU polygon tessellator.
//
// The caller feeds one polygon of any number of contours, vertex by vertex, and gets
// back the boundary of the region the contours enclose with a positive winding number
// (seen from +Z), as closed output contours. Their vertices are the input vertices plus
// those the tessellator creates where edges cross; no triangles are produced.
//
// Calling order:
//     TEkTesselator Tess;
//     Tess.StartTesselation();
//     Tess.BeginPolygon();
//     Tess.BeginContour(); Tess.IssueVertex(...); ... Tess.EndContour();   // per contour
//     Tess.EndPolygon();          // the tessellation runs here and fills ResultPolygon
//     Tess.EndTesselation();
// A GLU error raises EAssertionFailed with the message "<number> : <GLU error text>";
// the partial result stays until Clear. Destroying the tessellator (also after an
// exception, mid-polygon) frees the GLU tessellator object as well.

#include "Common/EkCommon.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TTessVertex;

using TVector3d = std::array<double, 3>;
using TVector4p = std::array<TTessVertex *, 4>;
using TVector4f = std::array<float, 4>;

// One vertex. A vertex the tessellator creates at a crossing remembers the up to four
// input vertices it was combined from (null where there is none; not owned) and their
// weights (summing to 1). Derive from it to carry data of your own through the
// tessellation (see TEkTesselator::SetTessVertexClass).
class TTessVertex
{
public:
    explicit TTessVertex(const TVector3d &ACoords);
    TTessVertex(const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight);
    virtual ~TTessVertex();

    TTessVertex(const TTessVertex &) = delete;
    TTessVertex &operator=(const TTessVertex &) = delete;

    double Coords(int Index) const; // Index 0..2
    void SetCoords(int Index, double Value);
    TTessVertex *Merged(int Index) const; // Index 0..3
    float Weight(int Index) const; // Index 0..3

    const TVector3d &CoordsArray() const { return FCoords; }
    // The address handed to the tessellator.
    double *CoordsData() { return FCoords.data(); }

private:
    TVector3d FCoords;
    TVector4p FMerged {};
    TVector4f FWeight {};
};

// An ordered list of vertex references; it does not own the vertices.
class TTessContour
{
public:
    void Add(TTessVertex *AVertex);
    void Clear();
    int Count() const { return static_cast<int>(FVertexList.size()); }
    // An index outside 0..Count-1 raises "List index out of bounds (<Index>)".
    TTessVertex *Vertex(int Index) const;

private:
    std::vector<TTessVertex *> FVertexList;
};

// An ordered list of contours; it owns them.
class TTessPolygon
{
public:
    TTessPolygon();
    ~TTessPolygon();
    TTessPolygon(const TTessPolygon &) = delete;
    TTessPolygon &operator=(const TTessPolygon &) = delete;

    // Creates, appends and returns a new empty contour.
    TTessContour *Add();
    void Clear();
    int Count() const { return static_cast<int>(FContourList.size()); }
    // An index outside 0..Count-1 raises "List index out of bounds (<Index>)".
    TTessContour *Contour(int Index) const;
    // The last contour; one is created first when there is none.
    TTessContour *Last();

private:
    std::vector<std::unique_ptr<TTessContour>> FContourList;
};

// Makes the vertices of a tessellator: from the coordinates, the merged vertices and
// their weights (null references and zero weights for an input vertex).
using TTessVertexClass = std::function<std::unique_ptr<TTessVertex>(
    const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight)>;

// The vertex class T (derived from TTessVertex, with the three-argument constructor).
template <class T> TTessVertexClass TessVertexClassOf()
{
    return [](const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight) {
        return std::unique_ptr<TTessVertex>(std::make_unique<T>(ACoords, AMerged, AWeight));
    };
}

class GLUtesselator; // <GL/glu.h>

class TEkTesselator
{
public:
    TEkTesselator();
    ~TEkTesselator();
    TEkTesselator(const TEkTesselator &) = delete;
    TEkTesselator &operator=(const TEkTesselator &) = delete;

    const TTessPolygon &ResultPolygon() const { return FResultPolygon; }
    const TTessVertexClass &TessVertexClass() const { return FTessVertexClass; }
    void SetTessVertexClass(TTessVertexClass AClass);

    // Creates and configures the GLU tessellator (positive winding, boundary only,
    // normal (0, 0, 1)). A tessellator object still open from before is freed first.
    void StartTesselation();
    // The operations below need a started tessellation (assertion).
    void BeginPolygon();
    void BeginContour();
    void EndContour();
    // Ownership of the vertex passes to the tessellator's pool; returns the vertex.
    TTessVertex *IssueVertex(std::unique_ptr<TTessVertex> Vertex);
    // Makes a vertex of the configured class and issues it.
    TTessVertex *IssueVertex(const TVector3d &Coords);
    // Runs the tessellation and fills ResultPolygon.
    void EndPolygon();
    // Frees the GLU tessellator; raises when GLU reports an unfinished polygon.
    void EndTesselation();
    bool Tesselating() const { return FTess != nullptr; }

    std::unique_ptr<TTessVertex> CreateVertex(const TVector3d &ACoords) const;
    std::unique_ptr<TTessVertex> CreateVertex(
        const TVector3d &ACoords, const TVector4p &AMerged, const TVector4f &AWeight) const;

    // Empties the pool (freeing every vertex) and the result polygon.
    void Clear();

    // Number of vertices in the pool (issued and created since the last Clear).
    int PoolCount() const { return static_cast<int>(FVertexPool.size()); }

private:
    struct TGluTessDeleter {
        void operator()(GLUtesselator *Tess) const;
    };

    // GLU calls these with the tessellator as polygon data. They must not throw through
    // the C library: a failure is kept and raised when the GLU call returns.
    static void CallbackBegin(unsigned int Type, void *PolygonData);
    static void CallbackVertex(void *VertexData, void *PolygonData);
    static void CallbackCombine(
        double Coords[3], void *VertexData[4], float Weight[4], void **OutData, void *PolygonData);
    static void CallbackError(unsigned int ErrNo, void *PolygonData);

    GLUtesselator *Tess() const;
    void RequirePolygon() const;
    [[noreturn]] static void RaiseGluError(unsigned int ErrNo);
    void KeepFailure(std::exception_ptr Failure);
    void RaiseKeptFailure();

    TTessPolygon FResultPolygon;
    std::vector<std::unique_ptr<TTessVertex>> FVertexPool;
    TTessVertexClass FTessVertexClass;
    std::exception_ptr FFailure;
    bool FPolygonOpen = false;
    // Declared last so that it is freed first, while pool and result still exist.
    std::unique_ptr<GLUtesselator, TGluTessDeleter> FTess;
};
