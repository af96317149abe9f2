/*
 * Plays moves, arcs and dwells against a time budget: Simulate receives a state and the
 * milliseconds available, advances the state, and leaves the unspent rest in Time for whatever
 * follows. A move copies the incoming state on its first call, derives its duration from it, then
 * interpolates between that copy and its end state. The state reached is also the input of
 * MakeGeometry, which draws the path up to there. Once complete, a move drops the start state and
 * can still redraw its whole path. Linear moves interpolate positions as stored in the states,
 * arcs work in programmed coordinates and go through the frame.
 */
#include "Simulation/OvInterpolations.h"

#include "Geometry/EkKardanik.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr Extended InterpTwoPi = 2 * M_PIl;

Extended InterpDegrees(Extended Radians)
{
    return Radians * 180 / M_PIl;
}

Extended InterpDirectionDeg(const TVektor &From, const TVektor &To)
{
    // Only X and Y count; a move purely along Z gives 0 degrees.
    return InterpDegrees(std::atan2(To.y - From.y, To.x - From.x));
}

TVektor InterpLerp(const TVektor &A, const TVektor &B, Extended T)
{
    return A + (B - A) * T;
}

Extended InterpLength(const TVektor &V)
{
    return std::sqrt(V.x * V.x + V.y * V.y + V.z * V.z);
}

// Turns the unit direction A towards B along the shorter great circle.
TVektor InterpSlerp(const TVektor &A, const TVektor &B, Extended T)
{
    const Extended la = InterpLength(A);
    const Extended lb = InterpLength(B);
    if (la < 1e-12 || lb < 1e-12)
        return InterpLerp(A, B, T);
    // Rounding can push the quotient just past 1, for which acos would return NaN.
    const Extended cosine = std::clamp((A.x * B.x + A.y * B.y + A.z * B.z) / (la * lb), -1.0L, 1.0L);
    const Extended omega = std::acos(cosine);
    // The sine of the angle is the divisor below and vanishes for parallel and opposite
    // directions, so those are blended linearly.
    if (omega < 1e-9 || std::fabs(omega - M_PIl) < 1e-9)
        return InterpLerp(A, B, T);
    const Extended s = std::sin(omega);
    // For unit vectors 90 degrees apart and T = 0.5 both weights are 0.707, which keeps the result
    // at length 1.
    return A * (std::sin((1 - T) * omega) / s) + B * (std::sin(T * omega) / s);
}

} // namespace

Extended SimRapidRate(TAxisCategory Axis)
{
    // CalcTimeNeeded divides by these rates, so none may be 0. At 60000 one unit takes 1 ms, at
    // 20000 it takes 3 ms and at 3000 it takes 20 ms.
    switch (Axis) {
    case cAxisC1:
    case cAxisB1:
    case cAxisC2:
    case cAxisB2:
        return 20000;
    case cAxisChg1:
    case cAxisChg2:
    case cAxisChg3:
    case cAxisChg4:
        return 3000;
    default:
        return 60000;
    }
}

TVektor TransformToLocal(const TNckState &State)
{
    return InvTransformVektorMatrix(State.AsGeoVektor(), State.Frame());
}

void TransformToGlobal(TNckState &State, const TVektor &Value)
{
    State.SetAsGeoVektor(TransformVektorMatrix(Value, State.Frame()));
}

TVektor SimDisplayPosition(const TNckState &State, const TVektor &MachinePos)
{
    // For example, a machine X of 500 with a panel offset of 100 and a tool offset of -20 is shown
    // at 380.
    return MachinePos - State.PanelOffset() + State.ToolOffset();
}

// --- TBaseInterpolation ---------------------------------------------------------------------

TBaseInterpolation::TBaseInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState,
                                       const TVektor &AStart, const TVektor &AEnd)
    : FSrcLineNr(ASrcLineNr)
    , FEndState(AEndState ? std::move(AEndState) : std::make_unique<TNckState>())
    , FPStart(AStart)
    , FPEnd(AEnd)
{
}

TBaseInterpolation::~TBaseInterpolation() = default;

void TBaseInterpolation::Reset()
{
    // The duration is left to the subclasses: a move forgets it, a dwell sets it again.
    FElapsed = 0;
    FStartState.reset();
}

void TBaseInterpolation::SetPStart(const TVektor &Value)
{
    FPStart = Value;
    StartPointChanged(Value);
}

void TBaseInterpolation::SetPEnd(const TVektor &Value)
{
    FPEnd = Value;
    EndPointChanged(Value);
}

void TBaseInterpolation::EndPointChanged(const TVektor &Value)
{
    // The constructor puts a fresh state in place of a missing one, so there is an end state to
    // write to.
    TransformToGlobal(*FEndState, Value);
}

void TBaseInterpolation::StartPointChanged(const TVektor &Value)
{
    // Before the first Simulate and after completion there is no start state, and only the
    // programmed point changes.
    if (FStartState)
        TransformToGlobal(*FStartState, Value);
}

void TBaseInterpolation::AssignBase(const TBaseInterpolation &Source)
{
    FSrcLineNr = Source.FSrcLineNr;
    // The start state is cloned too, so a copy taken halfway can go on from the same place.
    FStartState = Source.FStartState ? Source.FStartState->Clone() : nullptr;
    FEndState->Assign(*Source.FEndState);
    FElapsed = Source.FElapsed;
    FTimeNeeded = Source.FTimeNeeded;
    FId = Source.FId;
    FPStart = Source.FPStart;
    FPEnd = Source.FPEnd;
}

void TBaseInterpolation::SpendTime(Extended &Time)
{
    // The elapsed time is replaced, not added to: Time counts from the start of the interpolation
    // on every call. With 300 ms needed, a budget of 200 leaves 0 and a budget of 500 leaves 200.
    // Without a duration the whole budget goes.
    FElapsed = FTimeNeeded >= 0 ? std::min(Extended(FTimeNeeded), Time) : Time;
    Time -= FElapsed;
}

// --- TGeoInterpolation ----------------------------------------------------------------------

void TGeoInterpolation::Simulate(TNckState &CurrentState, Extended &Time, TEkInterfaceList &List)
{
    // Taken once per run. The order matters: StartTaken brings an arc's sweep up to date before
    // CalcTimeNeeded measures the path with it, and both need the start state.
    if (!Complete() && !FStartState) {
        FStartState = CurrentState.Clone();
        StartTaken();
        FTimeNeeded = CalcTimeNeeded();
    }
    // A move without length gets here on its first call, because 0 ms needed is already covered by
    // 0 ms elapsed.
    if (Complete()) {
        // Its whole path again, made from the end state: finished paths are not kept,
        // a long program would hold every one of them twice.
        MakeGeometry(*FEndState, List);
        CurrentState.Assign(*FEndState);
        CurrentState.PartValue = 1;
    } else {
        // A duration of -1 takes the other branch: the state jumps to the end, yet the move does
        // not become complete.
        if (FTimeNeeded > 0 && FTimeNeeded > Time) {
            InterpolateState(CurrentState, std::min(Time / FTimeNeeded, Extended(1)));
        } else {
            CurrentState.Assign(*FEndState);
            CurrentState.PartValue = 1;
        }
        MakeGeometry(CurrentState, List);
    }
    // Only now, since the fraction above is computed from the undiminished budget.
    SpendTime(Time);
    // The start state doubles as a marker, so Finished runs once and not again on later redraws.
    if (Complete() && FStartState)
        Finished();
}

void TGeoInterpolation::Reset()
{
    TBaseInterpolation::Reset();
    // With the elapsed time at 0, a move that needed 0 ms would still count as complete and never
    // take a new start state; -1 prevents that.
    FTimeNeeded = -1;
}

void TGeoInterpolation::Finished()
{
    FStartState.reset();
}

double TGeoInterpolation::Difference(TAxisCategory Axis) const
{
    // Needs the start state, so it may only be called between the first Simulate and completion.
    return FEndState->AxValues.Value(Axis) - FStartState->AxValues.Value(Axis);
}

Extended TGeoInterpolation::CalcTimeNeeded() const
{
    // The axis that needs longest decides: 600 units at 60000 take 600 ms and 90 units at 20000
    // take 270 ms, so together the move lasts 600 ms.
    if (FEndState->FastForward) {
        Extended time = 0;
        for (int i = 0; i < cAxisCategoryCount; ++i) {
            const auto axis = TAxisCategory(i);
            time = std::max(time, std::fabs(Extended(Difference(axis))) * 60000 / SimRapidRate(axis));
        }
        return time;
    }
    const Extended length = GetPathLength();
    // A move that goes nowhere takes no time, whatever its feed: it must not stall the
    // playback. One with length and no feed is refused when the program runs.
    if (length < 1e-9)
        return 0;
    const int feed = FEndState->Feed;
    // The feed is per minute and the result in ms: a length of 500 at feed 5000 takes 6000 ms.
    return feed > 0 ? length * 60000 / feed : -1;
}

void TGeoInterpolation::InterpolateState(TNckState &State, Extended Part) const
{
    const TNckState &start = *FStartState;
    const TNckState &end = *FEndState;
    for (int i = 0; i < cAxisCategoryCount; ++i) {
        const auto axis = TAxisCategory(i);
        // Geometry axes are left to InterpolatePosition at the end, as their path depends on the
        // kind of move.
        if (end.IsGeoAxis(axis))
            continue;
        // At both ends the stored values are taken as they are, so no rounding error is carried
        // into the next move.
        const double value = Part >= 1 ? end.AxValues.Value(axis)
            : Part > 0                 ? start.AxValues.Value(axis) + double(Part) * Difference(axis)
                                       : start.AxValues.Value(axis);
        State.AxValues.SetAxisValue(axis, value);
    }
    const Extended t = std::clamp(Part, Extended(0), Extended(1));
    if (State.TraOri <= 0) {
        const int s = start.ActiveToolsCount();
        const int e = end.ActiveToolsCount();
        const int c = State.ActiveToolsCount();
        // Tools are paired by index only if all three states hold equally many. Counts of 3, 3 and
        // 3 blend three tools, 3, 1 and 3 just the first, and an empty list none.
        const int n = s == 0 || e == 0 || c == 0 ? 0 : (s == e && e == c ? c : 1);
        for (int i = 0; i < n; ++i) {
            TSimToolRec &tool = State.ActiveToolsData()[size_t(i)];
            const TSimToolRec &a = start.ActiveToolsData()[size_t(i)];
            const TSimToolRec &b = end.ActiveToolsData()[size_t(i)];
            tool.ToolOffset = InterpLerp(a.ToolOffset, b.ToolOffset, t);
            tool.ToolOrientation = InterpSlerp(a.ToolOrientation, b.ToolOrientation, t);
        }
    } else if (State.ActiveToolsCount() > 0) {
        TSimToolRec &tool = State.ActiveToolsData().front();
        TKardanKopf head;
        head.SetToolSlope(90);
        head.SetToolLeng2(tool.ToolLength2);
        // Reads the rotary axes that the loop above has just interpolated; the tool direction
        // follows from the head's position instead of being blended.
        head.SetCAchse(State.AxValues.Value(cAxisC1));
        head.SetBAchse(State.AxValues.Value(cAxisB1));
        head.CalcDrehungNeigung();
        head.CalcKorrekturVektor();
        tool.ToolOffset = tool.ToolBase - head.ToolKorr();
        // An inclination of 180 gives a polar angle of 0 and the direction (0, 0, 1); an
        // inclination of 90 with rotation 0 gives (1, 0, 0).
        const Extended polar = (180 - head.Neigung()) * M_PIl / 180;
        const Extended azimuth = head.Drehung() * M_PIl / 180;
        tool.ToolOrientation = TVektor::Create(std::cos(azimuth) * std::sin(polar),
                                               std::sin(azimuth) * std::sin(polar), std::cos(polar));
        // Must precede InterpolatePosition, because an arc converts its programmed point through
        // this frame.
        State.RecalcFrame();
    }
    InterpolatePosition(State, Part);
}

void TGeoInterpolation::InterpolatePosition(TNckState &State, Extended Part) const
{
    // The fraction is stored in the state because the arc's MakeGeometry reads it back from there
    // to know how far to draw.
    State.PartValue = Part;
}

// --- TLinearInterpolation -------------------------------------------------------------------

std::unique_ptr<TBaseInterpolation> TLinearInterpolation::Clone() const
{
    auto copy = std::make_unique<TLinearInterpolation>(FSrcLineNr, FEndState->Clone(), FPStart, FPEnd);
    copy->AssignBase(*this);
    // A completed source has no start state left, so the copy depends on this point to draw its
    // line.
    copy->FShownStart = FShownStart;
    return copy;
}

TVektor TLinearInterpolation::ShownStart() const
{
    return FStartState ? SimDisplayPosition(*FStartState, FStartState->AsGeoVektor()) : TVektor(FShownStart);
}

void TLinearInterpolation::Finished()
{
    // The point has to be saved before the base class lets the start state go, since ShownStart
    // reads from it.
    FShownStart = ShownStart();
    TGeoInterpolation::Finished();
}

Extended TLinearInterpolation::GetPathLength() const
{
    if (!FStartState)
        return 0;
    // Measured between shown positions, so a change of panel or tool offset between the two states
    // counts as path as well.
    const TVektor a = SimDisplayPosition(*FStartState, FStartState->AsGeoVektor());
    const TVektor b = SimDisplayPosition(*FEndState, FEndState->AsGeoVektor());
    return InterpLength(b - a);
}

void TLinearInterpolation::InterpolatePosition(TNckState &State, Extended Part) const
{
    TGeoInterpolation::InterpolatePosition(State, Part);
    const TVektor a = FStartState->AsGeoVektor();
    const TVektor b = FEndState->AsGeoVektor();
    // Interpolates the states' own positions, not the programmed points, so a frame that differs
    // between start and end does not bend the line.
    State.SetAsGeoVektor(Part >= 1 ? b : Part <= 0 ? a : InterpLerp(a, b, Part));
}

void TLinearInterpolation::MakeGeometry(const TNckState &State, TEkInterfaceList &List) const
{
    // Worked out in full width first: the element keeps the values packed.
    const TVektor start = ShownStart();
    const TVektor end = SimDisplayPosition(State, State.AsGeoVektor());
    const Extended direction = InterpDirectionDeg(start, end);
    auto line = std::make_shared<TSimLine>(FId);
    line->Fast = State.FastForward;
    line->PosStart = start;
    line->PosEnd = end;
    line->TangStart = direction;
    line->TangEnd = direction;
    AddToolShapes(*line, State);
    List.Add(line);
}

// --- TCircularInterpolation -----------------------------------------------------------------

TCircularInterpolation::TCircularInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState,
                                               const TVektor &ACenter, const TVektor &AStart, const TVektor &AEnd,
                                               const TVektor &ABaseX, const TVektor &ABaseY, bool AClockwise,
                                               int ATurns)
    : TGeoInterpolation(ASrcLineNr, std::move(AEndState), AStart, AEnd)
    , FClockwise(AClockwise)
    , FTurns(ATurns)
    , FRadius(InterpLength(ABaseX))
    , FCenter(ACenter)
    , FBaseX(ABaseX)
    , FBaseY(ABaseY)
    , FAxisU(TVektor::Create(1, 0, 0))
    , FAxisV(TVektor::Create(0, 1, 0))
    , FAxisN(TVektor::Create(0, 0, 1))
{
    // With a base of no length the axes stay X, Y and Z from the initialisers, which avoids
    // dividing by zero. The normal is the cross product U x V.
    const Extended lu = InterpLength(ABaseX);
    const Extended lv = InterpLength(ABaseY);
    if (lu > 1e-12 && lv > 1e-12) {
        FAxisU = ABaseX / lu;
        FAxisV = ABaseY / lv;
        FAxisN = TVektor::Create(FAxisU.y * FAxisV.z - FAxisU.z * FAxisV.y, FAxisU.z * FAxisV.x - FAxisU.x * FAxisV.z,
                                 FAxisU.x * FAxisV.y - FAxisU.y * FAxisV.x);
    }
    // Comes last, because the angles are measured along the axes set above.
    CalcDiffAngle();
}

TVektor TCircularInterpolation::PlanePoint(const TVektor &P) const
{
    const TVektor d = P - FCenter;
    const auto dot = [&d](const TVektor &A) { return d.x * A.x + d.y * A.y + d.z * A.z; };
    return TVektor::Create(dot(FAxisU), dot(FAxisV), dot(FAxisN));
}

std::unique_ptr<TBaseInterpolation> TCircularInterpolation::Clone() const
{
    auto copy = std::make_unique<TCircularInterpolation>(FSrcLineNr, FEndState->Clone(), FCenter, FPStart, FPEnd,
                                                         FBaseX, FBaseY, FClockwise, FTurns);
    copy->AssignBase(*this);
    // The constructor has derived these anew from its arguments; the source's values replace them,
    // since axes cannot be regained from bases of length 0.
    copy->FRadius = FRadius;
    copy->FAxisU = FAxisU;
    copy->FAxisV = FAxisV;
    copy->FAxisN = FAxisN;
    copy->FDiffAngle = FDiffAngle;
    return copy;
}

void TCircularInterpolation::SetRadius(Extended Value)
{
    // Bases of length 0 cannot be scaled, so they are rebuilt from the unit axes. Otherwise their
    // direction is kept: going from 10 to 15 multiplies both by 1.5.
    if (FRadius < 1e-12) {
        FBaseX = FAxisU * Value;
        FBaseY = FAxisV * Value;
    } else {
        FBaseX = FBaseX * (Value / FRadius);
        FBaseY = FBaseY * (Value / FRadius);
    }
    // Assigned last, as the old radius is the divisor above.
    FRadius = Value;
}

void TCircularInterpolation::SetClockwise(bool Value)
{
    if (Value == FClockwise)
        return;
    FClockwise = Value;
    FDiffAngle = -FDiffAngle;
}

void TCircularInterpolation::CalcDiffAngle()
{
    const TVektor start = PlanePoint(FPStart);
    const TVektor end = PlanePoint(FPEnd);
    // The difference of two atan2 values may have the wrong sign for the arc's sense. From 170 to
    // -170 degrees it is -340, which counterclockwise becomes 360 - 340 = 20. From 0 to 90
    // clockwise it becomes -270.
    Extended x = std::atan2(end.y, end.x) - std::atan2(start.y, start.x);
    const int s = std::fabs(x) < 1e-12 ? 0 : (x < 0 ? -1 : 1);
    if (s == 0) {
        // Back where it started: a full circle in its direction.
        x = FClockwise ? -InterpTwoPi : InterpTwoPi;
    } else if ((s < 0 && !FClockwise) || (s > 0 && FClockwise)) {
        x = InterpTwoPi - std::fabs(x);
        if (FClockwise)
            x = -x;
    }
    // Extra turns extend the sweep in its own direction: -270 degrees with one turn is -630.
    FDiffAngle = FClockwise ? x - FTurns * InterpTwoPi : x + FTurns * InterpTwoPi;
}

void TCircularInterpolation::StartTaken()
{
    CalcDiffAngle();
}

void TCircularInterpolation::EndPointChanged(const TVektor &Value)
{
    TGeoInterpolation::EndPointChanged(Value);
    CalcDiffAngle();
}

void TCircularInterpolation::StartPointChanged(const TVektor &Value)
{
    TGeoInterpolation::StartPointChanged(Value);
    CalcDiffAngle();
}

Extended TCircularInterpolation::GetPathLength() const
{
    // A helix: the feed runs along the screw line, its infeed climbs with the sweep.
    const Extended infeed = PlanePoint(FPEnd).z - PlanePoint(FPStart).z;
    // Arc length and climb are the legs of a right triangle: radius 20, a sweep of 2 radians and
    // an infeed of 30 give 50.
    return std::hypot(FRadius * FDiffAngle, infeed);
}

TVektor TCircularInterpolation::PointAt(Extended Part) const
{
    // The ends return the programmed points themselves, free of rounding from sine and cosine.
    if (Part >= 1)
        return FPEnd;
    if (Part <= 0)
        return FPStart;
    const Extended a = Part * FDiffAngle;
    const TVektor start = PlanePoint(FPStart);
    const TVektor end = PlanePoint(FPEnd);
    // Rotates the start point about the centre, so its own distance counts and not FRadius.
    // Halfway through a quarter turn from (10, 0) this gives (7.07, 7.07).
    const Extended u = start.x * std::cos(a) - start.y * std::sin(a);
    const Extended v = start.x * std::sin(a) + start.y * std::cos(a);
    const Extended n = start.z + Part * (end.z - start.z);
    return FCenter + FAxisU * u + FAxisV * v + FAxisN * n;
}

void TCircularInterpolation::InterpolatePosition(TNckState &State, Extended Part) const
{
    TGeoInterpolation::InterpolatePosition(State, Part);
    TransformToGlobal(State, PointAt(Part));
}

void TCircularInterpolation::MakeGeometry(const TNckState &State, TEkInterfaceList &List) const
{
    const Extended p = State.PartValue;
    // An unfinished arc is drawn with the matching share of the sweep, so its angle agrees with
    // PointAt(p) below.
    const Extended a = p >= 1 ? Extended(FDiffAngle) : p > 0 ? p * FDiffAngle : 0;
    const auto display = [&State](const TVektor &Programmed) {
        return SimDisplayPosition(State, TransformVektorMatrix(Programmed, State.Frame()));
    };
    // Worked out in full width first: the element keeps the values packed.
    const TVektor programmedCenter = FCenter;
    const TVektor start = display(FPStart);
    const TVektor center = display(programmedCenter);
    // Subtracting the shown centre cancels the offsets, so only the frame's effect on the
    // direction and length of the base remains.
    const TVektor baseX = display(programmedCenter + FBaseX) - center;
    const TVektor baseY = display(programmedCenter + FBaseY) - center;
    const Extended angle = InterpDegrees(a);
    // The direction of travel: a quarter turn ahead of the radius in the arc's sense,
    // which a mirroring frame turns round on the panel.
    const bool mirrored = baseX.x * baseY.y - baseX.y * baseY.x < 0;
    const Extended sense = mirrored ? -1 : 1;
    // Starting to the right of the centre, a counterclockwise arc sets off at 90 degrees and a
    // mirrored one at -90.
    const Extended tangStart = InterpDirectionDeg(center, start) + (FDiffAngle * sense >= 0 ? 90 : -90);
    auto arc = std::make_shared<TSimArc>(FId);
    arc->PosStart = start;
    arc->PosEnd = display(PointAt(p));
    arc->Center = center;
    arc->BaseX = baseX;
    arc->BaseY = baseY;
    arc->Angle = angle;
    arc->TangStart = tangStart;
    // A sweep of 90 degrees that starts at 90 ends at 180, or at 0 if it starts at -90 mirrored.
    arc->TangEnd = tangStart + sense * angle;
    AddToolShapes(*arc, State);
    List.Add(arc);
}

// --- TWaitInterpolation ---------------------------------------------------------------------

TWaitInterpolation::TWaitInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState, const TVektor &AStart,
                                       const TVektor &AEnd, int AWaitTime)
    : TBaseInterpolation(ASrcLineNr, std::move(AEndState), AStart, AEnd)
    , FWaitTime(AWaitTime)
{
    // Unlike a move, a dwell knows its duration from the beginning and needs no start state.
    FTimeNeeded = FWaitTime;
}

std::unique_ptr<TBaseInterpolation> TWaitInterpolation::Clone() const
{
    // The 0 is a placeholder: AssignBase brings the duration and the line after it the waiting
    // time.
    auto copy = std::make_unique<TWaitInterpolation>(FSrcLineNr, FEndState->Clone(), FPStart, FPEnd, 0);
    copy->AssignBase(*this);
    copy->FWaitTime = FWaitTime;
    return copy;
}

void TWaitInterpolation::Simulate(TNckState &CurrentState, Extended &Time, TEkInterfaceList &)
{
    // Until the time is up the current state stays untouched, and nothing is added to the display
    // list. A wait of 0 completes at once and spends nothing.
    SpendTime(Time);
    if (Complete()) {
        CurrentState.Assign(*FEndState);
        CurrentState.PartValue = 1;
    }
}

void TWaitInterpolation::Reset()
{
    TBaseInterpolation::Reset();
    FTimeNeeded = FWaitTime;
}

// --- TInterpolationList ---------------------------------------------------------------------

void TInterpolationList::Append(std::unique_ptr<TBaseInterpolation> Interpolation)
{
    // Ids start at 1 and are not given again after Remove; only Clear restarts them.
    Interpolation->SetId(++FLastId);
    FItems.push_back(std::move(Interpolation));
}

void TInterpolationList::Insert(size_t Index, std::unique_ptr<TBaseInterpolation> Interpolation)
{
    // An index past the end appends. Unlike Append, this leaves the id as the caller set it.
    FItems.insert(FItems.begin() + std::ptrdiff_t(std::min(Index, FItems.size())), std::move(Interpolation));
}

void TInterpolationList::Remove(size_t Index)
{
    // The index must be below Count, as erasing at the end is undefined.
    FItems.erase(FItems.begin() + std::ptrdiff_t(Index));
}

void TInterpolationList::Clear()
{
    FItems.clear();
    FLastId = 0;
}

void TInterpolationList::Assign(const TInterpolationList &Source)
{
    // Source must be a different list, since this one is emptied before copying. The clones keep
    // their ids.
    FItems.clear();
    FItems.reserve(Source.FItems.size());
    for (const auto &item : Source.FItems)
        FItems.push_back(item->Clone());
}

void TInterpolationList::ResetInterpolations(int FromLineNr)
{
    // Tests each item by its line number, so the result does not depend on the list being sorted
    // by line.
    for (const auto &item : FItems)
        if (item->SrcLineNr() >= FromLineNr)
            item->Reset();
}
