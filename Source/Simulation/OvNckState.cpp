#include "Simulation/OvNckState.h"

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

TNckState::TNckState() = default;

void TNckState::SetSpindleCount(int Value)
{
    const int old = SpindleCount();
    FSpindleTools.resize(std::max(0, Value));
    for (int i = old; i < SpindleCount(); ++i)
        FSpindleTools[i] = 0;
}

void TNckState::Assign(const TNckState &Source)
{
    if (&Source == this)
        return;
    FActiveTools = Source.FActiveTools;
    AxValues = Source.AxValues;
    FastForward = Source.FastForward;
    Feed = Source.Feed;
    Frame = Source.Frame;
    for (int i = 0; i < 3; ++i)
        GeoAxis[i] = Source.GeoAxis[i];
    OverrideZeroTransformation = Source.OverrideZeroTransformation;
    PanelDim = Source.PanelDim;
    PanelOffset = Source.PanelOffset;
    FSpindleTools = Source.FSpindleTools;
    ToolCorrectionType = Source.ToolCorrectionType;
    TransitionCircles = Source.TransitionCircles;
    TraOri = Source.TraOri;
    UserFrame = Source.UserFrame;
}

std::unique_ptr<TNckState> TNckState::Clone() const
{
    auto result = std::make_unique<TNckState>();
    result->Assign(*this);
    return result;
}

TVektor TNckState::AsGeoVektor() const
{
    return TVektor::Create(AxValues.Value(GeoAxis[0]), AxValues.Value(GeoAxis[1]),
                           AxValues.Value(GeoAxis[2]));
}

void TNckState::SetAsGeoVektor(const TVektor &Value)
{
    AxValues.SetAxisValue(GeoAxis[0], double(Value.x));
    AxValues.SetAxisValue(GeoAxis[1], double(Value.y));
    AxValues.SetAxisValue(GeoAxis[2], double(Value.z));
}

TVektor TNckState::ToolOffset() const
{
    return FActiveTools.empty() ? TVektor() : FActiveTools.front().ToolOffset;
}

void TNckState::SetToolOffset(const TVektor &Value)
{
    if (!FActiveTools.empty())
        FActiveTools.front().ToolOffset = Value;
}

bool TNckState::IsGeoAxis(TAxisCategory Axis) const
{
    return GeoAxis[0] == Axis || GeoAxis[1] == Axis || GeoAxis[2] == Axis;
}

void TNckState::RecalcFrame()
{
    if (OverrideZeroTransformation) {
        Frame = IdentityMatrix4e;
        return;
    }
    const TMatrix4e shift = TranslationMatrix(VektorToVector3e(PanelOffset - ToolOffset()));
    MatrixMul(UserFrame, shift, Frame);
}
