#pragma once
// Drawings as contours: the lines, arcs and circles of a DXF file in one contour (blocks
// expanded, polylines exploded), and the contour pictures of the machine configuration,
// described by INI sections that name a DXF picture, sub-pictures, a rotation and a
// translation.

#include "Geometry/EkDxfVisitors.h"
#include "Geometry/EkKonturen.h"

#include <memory>

class TCustomIniFile;

// Fills one contour with the lines, arcs and circles a DXF file hands it. Each element
// takes the entity's effective colour through the DXF colour map and the pen style of
// its line type. Arcs and circles must lie in the drawing plane (extrusion (0,0,1) or
// (0,0,-1)); one in another plane is reported and left out.
class TKonturLoader : public TDxfLoader,
                      public virtual IDxfLineVisitor,
                      public virtual IDxfArcVisitor,
                      public virtual IDxfCircleVisitor
{
public:
    // The contour of the file, or null when the file cannot be read or holds no line,
    // arc or circle. A malformed file raises EDxfReadError.
    std::unique_ptr<TKontur> LoadKontur(const QString &aFileName);
    TKontur *Kontur() const { return FKontur; }

    void VisitDxfLine(TDxfLine *Instance) override;
    void VisitDxfArc(TDxfArc *Instance) override;
    void VisitDxfCircle(TDxfCircle *Instance) override;

private:
    void Style(TElement &E, const TDxfItem &Item) const;

    TKontur *FKontur = nullptr;
};

// LoadKontur of a temporary loader.
std::unique_ptr<TKontur> LoadDxfKontur(const QString &aFileName);

// The contour picture of Section: its Image (relative to BaseDir) with the pictures of
// the sections named by the keys 1..Count appended, then rotated and moved by the
// section's ImageRot, ImageTransX/Y/Z. Null when the section yields no contour. A
// section that refers back to itself, directly or through others, raises Exception.
std::unique_ptr<TKontur> LoadIniKontur(
    const TCustomIniFile &IniFile, const QString &Section, const QString &BaseDir);
// Turns Kontur by ImageRot degrees about its Ref and moves it by ImageTransX/Y/Z;
// nothing for null.
void PlaceIniKontur(const TCustomIniFile &IniFile, const QString &Section, TKontur *Kontur);
