#pragma once
// The state of the simulated control after one block: active tools, feed, the 14 axis
// positions, frames, panel placement and the fraction of the block reached. Every
// interpolation carries a start and an end state.

#include "Geometry/EkGeometry.h"
#include "Geometry/EkVectorTypes.h"
#include "Simulation/OvAxValues.h"

#include <QVarLengthArray>
#include <memory>
#include <vector>

// The tool radius correction of G40, G41 and G42.
enum TToolCorrectionType { tcNone, tcLeft, tcRight };

// One tool that machines in a block.
struct TSimToolRec {
    int ToolClass = 0;
    TVektor ToolBase; // the carrier position before correction
    TVektor ToolOffset; // tool tip from the axis reference point
    TVektor ToolOrientation; // unit direction of the tool
    Extended ToolDiameter = 0;
    Extended ToolLength = 0;
    Extended ToolLength2 = 0; // length of the correction vector
    int AggNr = 0;
    int ToolNr = 0;
    int SpindleNr = 0;

    void Clear() { *this = TSimToolRec(); }
};
using TSimToolArray = std::vector<TSimToolRec>;

// Copied only through Assign and Clone, which leave PartValue out: a copy describes the
// block as finished.
class TNckState
{
public:
    TNckState();
    TNckState(const TNckState &) = delete;
    // A state is made for every block and the states of a run go together: they come
    // from a pool that keeps freed ones for the next run, instead of the general heap,
    // whose search for blocks of this size and fresh pages cost more than the run itself.
    static void *operator new(std::size_t Size);
    static void operator delete(void *Pointer, std::size_t Size) noexcept;
    TNckState &operator=(const TNckState &) = delete;

    // Everything except PartValue.
    void Assign(const TNckState &Source);
    // A new state assigned from this one (PartValue 1.0).
    std::unique_ptr<TNckState> Clone() const;

    int SpindleTools(int Index) const { return FSpindleTools.at(Index); }
    void SetSpindleTools(int Index, int Value)
    {
        EK_ASSERT(Index >= 0 && Index < FSpindleTools.size());
        FSpindleTools[Index] = Value;
    }
    int SpindleCount() const { return int(FSpindleTools.size()); }
    // Resizing keeps the entries that stay; new ones are 0.
    void SetSpindleCount(int Value);

    const TSimToolArray &ActiveToolsData() const { return FActiveTools; }
    TSimToolArray &ActiveToolsData() { return FActiveTools; }
    // Replaces the array by a copy; ActiveToolsCount follows the copy's size.
    void SetActiveToolsData(const TSimToolArray &Value) { FActiveTools = Value; }
    int ActiveToolsCount() const { return int(FActiveTools.size()); }
    // Records added are cleared.
    void SetActiveToolsCount(int Value) { FActiveTools.resize(size_t(std::max(0, Value))); }

    int Feed = 0; // the programmed F value, truncated
    TAxValues AxValues;
    TMatrix4e Frame = IdentityMatrix4e; // programmed to machine coordinates
    TFRect PanelDim;
    TAxisCategory GeoAxis[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    TToolCorrectionType ToolCorrectionType = tcNone;
    // Outer corners of the radius correction: a transition circle of the tool radius
    // about the corner (G450), or the offset paths cut at their intersection (G451).
    bool TransitionCircles = false;
    bool FastForward = false; // the block was a rapid move
    TMatrix4e UserFrame = IdentityMatrix4e; // TRANS, ROT, SCALE ...
    bool OverrideZeroTransformation = false; // zero offsets suppressed
    TVektor PanelOffset; // the panel zero point in machine coordinates
    Extended PartValue = 1.0L; // fraction of the block reached
    int TraOri = 0;

    // The values of the three geometry axes.
    TVektor AsGeoVektor() const;
    void SetAsGeoVektor(const TVektor &Value);
    // Of the first active tool; zero (and writing does nothing) without tools.
    TVektor ToolOffset() const;
    void SetToolOffset(const TVektor &Value);

    bool IsGeoAxis(TAxisCategory Axis) const;
    // Frame = UserFrame x T(PanelOffset - ToolOffset), or the identity while zero
    // offsets are suppressed: a programmed point reaches the axes so that the tool
    // tip lands on it.
    void RecalcFrame();

private:
    // Held inline: a state is made for every block.
    QVarLengthArray<int, 8> FSpindleTools { 0, 0, 0, 0, 0 };
    TSimToolArray FActiveTools;
};
