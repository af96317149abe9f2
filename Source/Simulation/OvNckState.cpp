#include "Simulation/OvNckState.h"

#include <cmath>
#include <mutex>

namespace
{

// Fixed-size blocks for states, taken from chunks that are never given back (a
// program's peak of states stays reserved for its next run). Any thread may take and
// return blocks: a run fills its states on the worker, the main thread frees them.
class TNckStatePool
{
public:
    void *Take()
    {
        const std::lock_guard<std::mutex> lock(FLock);
        if (FFree.empty()) {
            FChunks.push_back(std::make_unique<TBlock[]>(cChunkBlocks));
            TBlock *chunk = FChunks.back().get();
            // Room for every block there is, so that giving one back never allocates.
            FFree.reserve(FChunks.size() * cChunkBlocks);
            for (size_t i = cChunkBlocks; i-- > 0;)
                FFree.push_back(&chunk[i]);
        }
        void *block = FFree.back();
        FFree.pop_back();
        return block;
    }
    void Give(void *Block) noexcept
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FFree.push_back(static_cast<TBlock *>(Block)); // within the reserved room
    }

private:
    struct TBlock {
        alignas(TNckState) unsigned char Bytes[sizeof(TNckState)];
    };
    static constexpr size_t cChunkBlocks = 256;

    std::mutex FLock;
    std::vector<std::unique_ptr<TBlock[]>> FChunks;
    std::vector<TBlock *> FFree;
};

// Never destroyed: states held by objects with static storage may be freed after it
// would have gone. The chunks stay reachable through it.
TNckStatePool &NckStatePool()
{
    static TNckStatePool *const pool = new TNckStatePool();
    return *pool;
}

} // namespace

// Under the address sanitizer states come from the heap, where it watches their use.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool cNckStatePooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool cNckStatePooled = false;
#else
constexpr bool cNckStatePooled = true;
#endif
#else
constexpr bool cNckStatePooled = true;
#endif

void *TNckState::operator new(std::size_t Size)
{
    return cNckStatePooled && Size == sizeof(TNckState) ? NckStatePool().Take() : ::operator new(Size);
}

void TNckState::operator delete(void *Pointer, std::size_t Size) noexcept
{
    if (Pointer == nullptr)
        return;
    if (cNckStatePooled && Size == sizeof(TNckState))
        NckStatePool().Give(Pointer);
    else
        ::operator delete(Pointer);
}

namespace
{

bool SameExtended(Extended A, Extended B)
{
    return A == B && std::signbit(A) == std::signbit(B);
}

bool SameVektor(const TVektor &A, const TVektor &B)
{
    return SameExtended(A.x, B.x) && SameExtended(A.y, B.y) && SameExtended(A.z, B.z);
}

bool SameMatrix(const TMatrix4e &A, const TMatrix4e &B)
{
    for (size_t r = 0; r < A.size(); ++r)
        for (size_t c = 0; c < A[r].size(); ++c)
            if (!SameExtended(A[r][c], B[r][c]))
                return false;
    return true;
}

bool SameTool(const TSimToolRec &A, const TSimToolRec &B)
{
    return A.ToolClass == B.ToolClass && SameVektor(A.ToolBase, B.ToolBase) && SameVektor(A.ToolOffset, B.ToolOffset)
        && SameVektor(A.ToolOrientation, B.ToolOrientation) && SameExtended(A.ToolDiameter, B.ToolDiameter)
        && SameExtended(A.ToolLength, B.ToolLength) && SameExtended(A.ToolLength2, B.ToolLength2)
        && A.AggNr == B.AggNr && A.ToolNr == B.ToolNr && A.SpindleNr == B.SpindleNr;
}

// The setup of a state nobody has set up: shared by all of them, never written (the
// reference held here keeps it shared, so the first write copies it).
const std::shared_ptr<TNckSetup> &DefaultNckSetup()
{
    static const std::shared_ptr<TNckSetup> setup = std::make_shared<TNckSetup>();
    return setup;
}

} // namespace

std::shared_ptr<const TNckToolShapes> TNckShapeCache::Get(const std::function<TNckToolShapes()> &Make) const
{
    const std::lock_guard<std::mutex> lock(FLock);
    if (!FShapes)
        FShapes = std::make_shared<const TNckToolShapes>(Make());
    return FShapes;
}

void TNckShapeCache::Forget()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FShapes.reset();
}

bool TNckSetup::SameAs(const TNckSetup &Other) const
{
    if (this == &Other)
        return true;
    if (!SameMatrix(Frame, Other.Frame) || !SameMatrix(UserFrame, Other.UserFrame)
        || !SameVektor(PanelDim.P1, Other.PanelDim.P1) || !SameVektor(PanelDim.P2, Other.PanelDim.P2)
        || !SameVektor(PanelOffset, Other.PanelOffset) || SpindleTools != Other.SpindleTools
        || ActiveTools.size() != Other.ActiveTools.size())
        return false;
    for (int i = 0; i < 3; ++i)
        if (GeoAxis[i] != Other.GeoAxis[i])
            return false;
    for (size_t i = 0; i < ActiveTools.size(); ++i)
        if (!SameTool(ActiveTools[i], Other.ActiveTools[i]))
            return false;
    return true;
}

TNckState::TNckState()
    : FSetup(DefaultNckSetup())
{
}

TNckSetup &TNckState::EditSetup()
{
    if (FSetup.use_count() > 1)
        FSetup = std::make_shared<TNckSetup>(*FSetup);
    else
        FSetup->Shapes.Forget(); // made from what is about to change
    return *FSetup;
}

void TNckState::ShareSetup(const TNckState &Other)
{
    if (FSetup != Other.FSetup && FSetup->SameAs(*Other.FSetup))
        FSetup = Other.FSetup;
}

void TNckState::SetSetup(const TNckSetup &Setup, const TNckState &Last)
{
    if (Last.FSetup->SameAs(Setup))
        FSetup = Last.FSetup;
    else
        FSetup = std::make_shared<TNckSetup>(Setup);
}

void TNckState::SetSpindleCount(int Value)
{
    const int old = SpindleCount();
    TNckSetup &setup = EditSetup();
    setup.SpindleTools.resize(std::max(0, Value));
    for (int i = old; i < SpindleCount(); ++i)
        setup.SpindleTools[i] = 0;
}

void TNckState::Assign(const TNckState &Source)
{
    if (&Source == this)
        return;
    FSetup = Source.FSetup;
    AxValues = Source.AxValues;
    FastForward = Source.FastForward;
    Feed = Source.Feed;
    OverrideZeroTransformation = Source.OverrideZeroTransformation;
    ToolCorrectionType = Source.ToolCorrectionType;
    TransitionCircles = Source.TransitionCircles;
    TraOri = Source.TraOri;
}

std::unique_ptr<TNckState> TNckState::Clone() const
{
    auto result = std::make_unique<TNckState>();
    result->Assign(*this);
    return result;
}

TVektor TNckState::AsGeoVektor() const
{
    const TAxisCategory *geo = FSetup->GeoAxis;
    return TVektor::Create(AxValues.Value(geo[0]), AxValues.Value(geo[1]), AxValues.Value(geo[2]));
}

void TNckState::SetAsGeoVektor(const TVektor &Value)
{
    const TAxisCategory *geo = FSetup->GeoAxis;
    AxValues.SetAxisValue(geo[0], double(Value.x));
    AxValues.SetAxisValue(geo[1], double(Value.y));
    AxValues.SetAxisValue(geo[2], double(Value.z));
}

TVektor TNckState::ToolOffset() const
{
    return FSetup->ActiveTools.empty() ? TVektor() : FSetup->ActiveTools.front().ToolOffset;
}

void TNckState::SetToolOffset(const TVektor &Value)
{
    if (!FSetup->ActiveTools.empty())
        EditSetup().ActiveTools.front().ToolOffset = Value;
}

bool TNckState::IsGeoAxis(TAxisCategory Axis) const
{
    const TAxisCategory *geo = FSetup->GeoAxis;
    return geo[0] == Axis || geo[1] == Axis || geo[2] == Axis;
}

void TNckState::RecalcFrame()
{
    if (OverrideZeroTransformation) {
        SetFrame(IdentityMatrix4e);
        return;
    }
    const TMatrix4e shift = TranslationMatrix(VektorToVector3e(PanelOffset() - ToolOffset()));
    TMatrix4e frame;
    MatrixMul(UserFrame(), shift, frame);
    SetFrame(frame);
}
