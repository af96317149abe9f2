/*
 * Builds a DXF drawing as a list of group codes and values and can run it through the import. The
 * entity methods append to FGroups by way of Head, Point and Add and return the fixture, so calls
 * can be chained; Block() copies another fixture's entities into FBlocks. Text() without arguments
 * puts both lists into their sections, Save() writes the result to a file, and ImportDxfFixture()
 * reads that file back as a TItemPlatte.
 */
#pragma once
// Small DXF drawings for the import and export tests, written entity by entity, and the
// import of such a drawing through a dialect.

#include "Geometry/EkVectorTypes.h"
#include "ImportExport/DXF/OvDxfImportBase.h"
#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using TDxfFixtureGroups = std::vector<std::pair<int, QString>>;

// What entities have in common. The defaults are those of DXF: colour 256 means by layer, and the
// extrusion (0, 0, 1) is the plain XY plane. LineType is not a constructor argument and is set
// afterwards; left empty, no line type is written.
struct TDxfEntityOpts {
    TDxfEntityOpts(QString ALayer = QStringLiteral("0"), int AColor = 256, double AThickness = 0,
        TVektor AExtrusion = { 0, 0, 1 })
        : Layer(std::move(ALayer))
        , Color(AColor)
        , Thickness(AThickness)
        , Extrusion(AExtrusion)
    {
    }
    QString Layer;
    int Color;
    double Thickness;
    TVektor Extrusion;
    QString LineType;
};

class TDxfFixture
{
public:
    TDxfFixture &Line(const TVektor &A, const TVektor &B, const TDxfEntityOpts &O = {})
    {
        Head("LINE", O);
        Point(10, A);
        Point(11, B);
        return *this;
    }
    TDxfFixture &Circle(const TVektor &C, double R, const TDxfEntityOpts &O = {})
    {
        Head("CIRCLE", O);
        Point(10, C);
        Add(40, R);
        return *this;
    }
    // The angles are in degrees, and DXF runs an arc counter-clockwise from the first to the
    // second: 270 to 0 is a quarter.
    TDxfFixture &Arc(const TVektor &C, double R, double From, double To, const TDxfEntityOpts &O = {})
    {
        Head("ARC", O);
        Point(10, C);
        Add(40, R);
        Add(50, From);
        Add(51, To);
        return *this;
    }
    // Only x and y of the points are written, so a z given here is lost. Code 90 announces the
    // number of vertices that follow, and Width is one width for the whole line, left out at 0.
    TDxfFixture &Polyline(const std::vector<TVektor> &Points, bool Closed,
        const TDxfEntityOpts &O = {}, double Width = 0)
    {
        Head("LWPOLYLINE", O);
        FGroups.push_back({ 90, QString::number(Points.size()) });
        FGroups.push_back({ 70, Closed ? QStringLiteral("1") : QStringLiteral("0") });
        if (Width != 0)
            Add(43, Width);
        for (const TVektor &p : Points) {
            Add(10, double(p.x));
            Add(20, double(p.y));
        }
        return *this;
    }
    // Block is only a name here; its definition has to be added with Block(), before or after,
    // since the two are kept in separate lists.
    TDxfFixture &Insert(const QString &Block, const TVektor &P, double Rotation = 0,
        double SX = 1, double SY = 1, const TDxfEntityOpts &O = {})
    {
        Head("INSERT", O);
        FGroups.push_back({ 2, Block });
        Point(10, P);
        Add(41, SX);
        Add(42, SY);
        Add(50, Rotation);
        return *this;
    }
    // Adds a TEXT entity at the origin, 2.5 high. The overload without arguments is something
    // else: it returns the whole drawing.
    TDxfFixture &Text(const QString &String, const TDxfEntityOpts &O = {})
    {
        Head("TEXT", O);
        Point(10, TVektor {});
        Add(40, 2.5);
        FGroups.push_back({ 1, String });
        return *this;
    }
    // Entities added to Block (a fixture of its own) become a block definition.
    TDxfFixture &Block(const QString &Name, const TDxfFixture &Content)
    {
        // The base point is (0, 0, 0), so an INSERT puts the content at its own point without a
        // further shift.
        FBlocks.push_back({ 0, QStringLiteral("BLOCK") });
        FBlocks.push_back({ 2, Name });
        FBlocks.push_back({ 70, QStringLiteral("0") });
        FBlocks.push_back({ 10, QStringLiteral("0") });
        FBlocks.push_back({ 20, QStringLiteral("0") });
        FBlocks.push_back({ 30, QStringLiteral("0") });
        // A copy: entities added to Content later do not appear. Content's own block definitions
        // are not taken along; a nested block has to be defined on this fixture.
        FBlocks.insert(FBlocks.end(), Content.FGroups.begin(), Content.FGroups.end());
        FBlocks.push_back({ 0, QStringLiteral("ENDBLK") });
        return *this;
    }

    QByteArray Text() const
    {
        TDxfFixtureGroups g;
        // Blocks come before the entities that insert them. A drawing without blocks gets no such
        // section at all.
        if (!FBlocks.empty()) {
            g.push_back({ 0, QStringLiteral("SECTION") });
            g.push_back({ 2, QStringLiteral("BLOCKS") });
            g.insert(g.end(), FBlocks.begin(), FBlocks.end());
            g.push_back({ 0, QStringLiteral("ENDSEC") });
        }
        g.push_back({ 0, QStringLiteral("SECTION") });
        g.push_back({ 2, QStringLiteral("ENTITIES") });
        g.insert(g.end(), FGroups.begin(), FGroups.end());
        g.push_back({ 0, QStringLiteral("ENDSEC") });
        g.push_back({ 0, QStringLiteral("EOF") });
        QByteArray s;
        // Code and value each take a line of their own: { 40, "2.5" } becomes 40, then 2.5.
        for (const auto &[code, value] : g)
            s += QByteArray::number(code) + "\n" + value.toUtf8() + "\n";
        return s;
    }

    // Written into Dir as Name; the path.
    QString Save(const QTemporaryDir &Dir, const QString &Name = QStringLiteral("fixture.dxf")) const
    {
        const QString path = Dir.filePath(Name);
        QFile f(path);
        // EXPECT, as ASSERT returns without a value and cannot be used in a function that returns
        // one. The file is closed when f goes, before the caller opens the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text());
        return path;
    }

private:
    void Head(const char *Name, const TDxfEntityOpts &O)
    {
        FGroups.push_back({ 0, QString::fromLatin1(Name) });
        FGroups.push_back({ 8, O.Layer });
        if (!O.LineType.isEmpty())
            FGroups.push_back({ 6, O.LineType });
        FGroups.push_back({ 62, QString::number(O.Color) });
        if (O.Thickness != 0)
            Add(39, O.Thickness);
        // Written only where it differs from the default, so ordinary entities also test the
        // import without codes 210 to 230.
        if (O.Extrusion.x != 0 || O.Extrusion.y != 0 || O.Extrusion.z != 1) {
            Add(210, double(O.Extrusion.x));
            Add(220, double(O.Extrusion.y));
            Add(230, double(O.Extrusion.z));
        }
    }
    // DXF puts y and z at 10 and 20 above the code of x: Code 11 gives 11, 21 and 31.
    void Point(int Code, const TVektor &P)
    {
        Add(Code, double(P.x));
        Add(Code + 10, double(P.y));
        Add(Code + 20, double(P.z));
    }
    // 17 significant digits bring every double back unchanged, so tests can compare with narrow
    // tolerances.
    void Add(int Code, double V) { FGroups.push_back({ Code, QString::number(V, 'g', 17) }); }

    TDxfFixtureGroups FGroups;
    TDxfFixtureGroups FBlocks;
};

// The fixture imported with the settings (Type picks the dialect).
inline std::unique_ptr<TItemPlatte> ImportDxfFixture(
    const TDxfFixture &F, const TDxfImportSettings &S = {})
{
    // The folder and the drawing are deleted on return, so the import has to have read everything
    // by then.
    QTemporaryDir dir;
    std::unique_ptr<TItemBase> item = TDxfFileFilter1::ImportWith(F.Save(dir), S);
    return std::unique_ptr<TItemPlatte>(dynamic_cast<TItemPlatte *>(item.release()));
}

inline TDxfImportSettings DxfDialect(int Type)
{
    TDxfImportSettings s;
    s.Type = Type;
    return s;
}

// Null for a missing list, an index past the end or a child of another type, so one check against
// null covers all three. Index counts from 0.
template <class T> T *DxfChild(TItemBaseList *List, int Index)
{
    return (List && Index < List->Count()) ? dynamic_cast<T *>(List->Items(Index)) : nullptr;
}
