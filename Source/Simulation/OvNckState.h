#pragma once
// The state of the simulated control after one block: active tools, feed, the 14 axis
// positions, frames, panel placement and the fraction of the block reached. Every
// interpolation carries an end state, and a start state while it is under way.

#include "Common/EkClasses.h"
#include "Geometry/EkGeometry.h"
#include "Geometry/EkPackedExtended.h"
#include "Geometry/EkVectorTypes.h"
#include "Simulation/OvAxValues.h"

#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <mutex>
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

// The display shapes of the tools of a setup (ISimToolShape).
using TNckToolShapes = std::vector<std::shared_ptr<IInterface>>;

// The tool shapes of a setup, made once by whoever needs them first: the programmed path
// on the run's worker or the played path on the main thread. A copy starts without them.
class TNckShapeCache
{
public:
    TNckShapeCache() = default;
    TNckShapeCache(const TNckShapeCache &) { }
    TNckShapeCache &operator=(const TNckShapeCache &) = delete;

    std::shared_ptr<const TNckToolShapes> Get(const std::function<TNckToolShapes()> &Make) const;
    // Only the setup's one holder calls it.
    void Forget();

private:
    mutable std::mutex FLock;
    mutable std::shared_ptr<const TNckToolShapes> FShapes;
};

// What a state holds besides its axes and the words of its block: frames, panel, geometry
// axes, spindles and tools. Long runs of blocks have the same, so their states share one
// (copy on write) instead of carrying a kilobyte each.
struct TNckSetup {
    TMatrix4e Frame = IdentityMatrix4e;
    TMatrix4e UserFrame = IdentityMatrix4e;
    TFRect PanelDim {};
    TVektor PanelOffset {};
    TAxisCategory GeoAxis[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    // Held inline: most setups have few spindles.
    QVarLengthArray<int, 8> SpindleTools { 0, 0, 0, 0, 0 };
    TSimToolArray ActiveTools;
    TNckShapeCache Shapes; // of ActiveTools

    // The same values to the bit (a zero's sign included), so that sharing one of two
    // changes no result.
    bool SameAs(const TNckSetup &Other) const;
};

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

    // Everything except PartValue; the setup is shared, not copied.
    void Assign(const TNckState &Source);
    // A new state assigned from this one (PartValue 1.0).
    std::unique_ptr<TNckState> Clone() const;
    // Takes over the setup of Other when it holds the same values: the states of
    // consecutive blocks then share one.
    void ShareSetup(const TNckState &Other);
    // The setup of Last when it holds the same values as Setup, otherwise a copy of Setup
    // of its own.
    void SetSetup(const TNckSetup &Setup, const TNckState &Last);
    // Whether both hold the very same setup object (tests, diagnostics).
    bool SharesSetupWith(const TNckState &Other) const { return FSetup == Other.FSetup; }

    int SpindleTools(int Index) const { return FSetup->SpindleTools.at(Index); }
    void SetSpindleTools(int Index, int Value)
    {
        EK_ASSERT(Index >= 0 && Index < FSetup->SpindleTools.size());
        EditSetup().SpindleTools[Index] = Value;
    }
    int SpindleCount() const { return int(FSetup->SpindleTools.size()); }
    // Resizing keeps the entries that stay; new ones are 0.
    void SetSpindleCount(int Value);

    const TSimToolArray &ActiveToolsData() const { return FSetup->ActiveTools; }
    TSimToolArray &ActiveToolsData() { return EditSetup().ActiveTools; }
    // Replaces the array by a copy; ActiveToolsCount follows the copy's size.
    void SetActiveToolsData(const TSimToolArray &Value) { EditSetup().ActiveTools = Value; }
    int ActiveToolsCount() const { return int(FSetup->ActiveTools.size()); }
    // The display shapes of the active tools, made by Make when the setup has none yet:
    // the moves of a run of blocks with the same tools show the same shapes.
    std::shared_ptr<const TNckToolShapes> ToolShapes(const std::function<TNckToolShapes()> &Make) const
    {
        return FSetup->Shapes.Get(Make);
    }
    // Records added are cleared.
    void SetActiveToolsCount(int Value) { EditSetup().ActiveTools.resize(size_t(std::max(0, Value))); }

    // Programmed to machine coordinates.
    const TMatrix4e &Frame() const { return FSetup->Frame; }
    void SetFrame(const TMatrix4e &Value) { EditSetup().Frame = Value; }
    // TRANS, ROT, SCALE ...
    const TMatrix4e &UserFrame() const { return FSetup->UserFrame; }
    void SetUserFrame(const TMatrix4e &Value) { EditSetup().UserFrame = Value; }
    const TFRect &PanelDim() const { return FSetup->PanelDim; }
    void SetPanelDim(const TFRect &Value) { EditSetup().PanelDim = Value; }
    // The panel zero point in machine coordinates.
    const TVektor &PanelOffset() const { return FSetup->PanelOffset; }
    void SetPanelOffset(const TVektor &Value) { EditSetup().PanelOffset = Value; }
    TAxisCategory GeoAxis(int Index) const { return FSetup->GeoAxis[Index]; }
    void SetGeoAxis(int Index, TAxisCategory Value) { EditSetup().GeoAxis[Index] = Value; }

    // The small fields side by side ahead of the axes: a program holds a state for every
    // move, and gaps between them would add to each.
    int Feed = 0; // the programmed F value, truncated
    TToolCorrectionType ToolCorrectionType = tcNone;
    int TraOri = 0;
    // Outer corners of the radius correction: a transition circle of the tool radius
    // about the corner (G450), or the offset paths cut at their intersection (G451).
    bool TransitionCircles = false;
    bool FastForward = false; // the block was a rapid move
    bool OverrideZeroTransformation = false; // zero offsets suppressed
    TAxValues AxValues;
    TPackedFloat PartValue = 1.0L; // fraction of the block reached (without the filler of its slot)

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
    // The setup to write to: a copy of its own while others share it.
    TNckSetup &EditSetup();

    std::shared_ptr<TNckSetup> FSetup;
};
