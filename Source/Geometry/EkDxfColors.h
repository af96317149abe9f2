#pragma once
// DXF colours and line types as the system shows them, and rectangles drawn as closed
// polylines.
//
// DXF colour numbers: 0 by block, 256 by layer, 1 to 255 the AutoCAD Color Index
// palette. Screen colours are 32-bit values with red in the lowest byte, then green,
// then blue (the ordinals the contour stream and the settings files carry).

#include "Geometry/EkDxfUtils.h"

#include <QStringList>
#include <memory>
#include <optional>

// The palette colour of a DXF colour number 0..255 (0 black); black for any other.
qint32 DxfPaletteColor(int DxfColor);

// A colour text of the settings files: a colour name ("clRed", any letter case), a
// decimal number or a "$" hexadecimal number. Nothing when it is neither.
std::optional<qint32> DxfColorTextToColor(const QString &Text);

// The map from DXF colour numbers to screen colours: lines "number=colour text". A map
// without lines of its own uses the default list (the DXF settings page's map).
class TDxfColorMap
{
public:
    TDxfColorMap() = default;
    TDxfColorMap(const TDxfColorMap &) = delete;
    TDxfColorMap &operator=(const TDxfColorMap &) = delete;

    // The own lines, else the default list, else null.
    const QStringList *ColorMap() const;
    // Ignored for an empty list; otherwise the map's own lines become a copy of it.
    void SetColorMap(const QStringList &Value);
    // The mapped colour: the line for the number converted (black when unusable), or
    // the palette colour when there is no line.
    qint32 MapDXFToScreen(int aDXFColor) const;
    // Screen colours are not mapped back: always 0 (by block).
    int MapScreenToDXF(qint32 aScrenColor) const;

private:
    std::unique_ptr<QStringList> FColorMap;
};

// The process's colour map, created on first use.
TDxfColorMap &DxfColorMap();
// The default list every map without its own lines uses; null for none. The DXF
// settings page publishes its list here and withdraws it before it goes.
const QStringList *DefaultDxfColorMap();
void SetDefaultDxfColorMap(const QStringList *Value);

// MapDXFToScreen of the process's colour map.
qint32 DxfColorToScreen(int aDXFColor);

// The colour number an item is drawn with: by layer resolved through the file's layer
// table (first match, any letter case; a layer of colour 256 gives 7; an unknown layer
// leaves 256); by block (0) gives 7; every other number unchanged.
int DxfEffectiveColor(const TDxfFile *File, const TDxfItem &Item);

// The pen-style number of a line-type name (any letter case): CONTINUOUS 0, DASH 1,
// DOT 2, DASHDOT 3, DASHDOTDOT 4, CLEAR 5, INSIDEFRAME 6, USERSTYLE 7; 0 for any other.
int DxfLineTypeToPenStyle(const QString &Name);

class EPolylineRect : public EDxfException
{
public:
    using EDxfException::EDxfException;
};

// A rectangle recognised in a closed polyline of four corners (a redundant fifth or
// sixth vertex allowed), with its sides, corners and centre line.
class TPolylineRect
{
public:
    bool ParsePolyline(const TDxfCurve &aPolyline, bool aNormalize);

    // Each raises EPolylineRect "TPolylineRect: Data not valid!" without a parse.
    const TVektor &Base0() const;
    const TVektor &Base1() const;
    const TVektor &DiagP0() const;
    const TVektor &DiagP1() const;
    const TVektor &Dim() const;
    const TVektor &Dir0() const;
    const TVektor &Dir1() const;
    bool Normalized() const;
    const TVektor &GetEdges(int Index) const;
    const TVektor &GetVertexes(int Index) const;
    bool IsAchsparallel() const;
    bool Valid() const { return FValid; }

private:
    void CheckValid() const;

    TVektor FBase0, FBase1, FDiagP0, FDiagP1, FDim, FDir0, FDir1;
    TPoint4 FEdges {};
    bool FNormalized = false;
    bool FValid = false;
    TPoint4 FVertexes {};
};
