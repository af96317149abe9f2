// The contour model: numbered contours of a start point and a chain of elements. Text
// parameters hold the file's texts; the underscore properties the evaluated values the
// file may carry beside them under a dotted key (".X" beside "X").

#include "ImportExport/MPR/MprClassTables.h"
#include "ImportExport/MPR/MprItems.h"

#include <iterator>

const std::vector<TMprClassSpec> &MprContourClassSpecs()
{
    static const std::vector<TMprClassSpec> specs = {
        { "TMprContour", "TBaseItem", "Items:I Nr:i" },
        { "TMprContourElement", "TBaseItem", "Nr:i _X:f _Y:f _Z:f" },
        { "TMprContourBase", "TMprContourElement", "_WI:f" },
        { "TMprContourLineBase", "TMprContourBase", "_WZ:f" },
        { "TMprContourArcBase", "TMprContourBase",
          "_A:f _DS:i _E:f _I:f _J:f _K:f _R:f _WAZ:f _WO:f" },
        { "TMprContourStart", "TMprContourElement", "KO X Y Z _KO:i" },
        { "TMprContourLine", "TMprContourLineBase", "L WI WZ X Y Z" },
        { "TMprContourArc", "TMprContourArcBase", "DS I J R WAZ WI WO WZ X Y Z" },
        { "TMprContourChamfer", "TMprContourLineBase", "FB KX KY L WI WO" },
        { "TMprContourFillet", "TMprContourArcBase", "R" },
        { "TMprContourSplitLine", "TMprContourLineBase", "AK AV X Y Z" },
        { "TMprContourSplitArc", "TMprContourArcBase", "AK AV X Y Z" },
    };
    return specs;
}

namespace
{

const char *const MprContourRegistrationOrder[] = {
    "TMprContour", "TMprContourArc", "TMprContourChamfer", "TMprContourFillet",
    "TMprContourLine", "TMprContourSplitArc", "TMprContourSplitLine", "TMprContourStart",
};

} // namespace

const char *const *MprContourClassNames(int &Count)
{
    Count = int(std::size(MprContourRegistrationOrder));
    return MprContourRegistrationOrder;
}
