#include "Simulation/OvNckState.h"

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
