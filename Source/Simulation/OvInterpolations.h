#pragma once
// One timed step of the simulated machine each: the move, arc or dwell one NC block
// produced, with the state after it (and the one before it while it is under way). Each
// says how long it takes (ms of machine time), puts a state at any fraction of its way
// and makes the display elements of the path travelled so far.

#include "Geometry/EkPackedExtended.h"
#include "Simulation/OvNckState.h"
#include "Simulation/OvSimulatorGeoTypes.h"

#include <memory>
#include <vector>

// Rapid rate (per minute) of each axis category.
Extended SimRapidRate(TAxisCategory Axis);

// The programmed position of a state, and the state moved to a programmed position.
TVektor TransformToLocal(const TNckState &State);
void TransformToGlobal(TNckState &State, const TVektor &Value);
// A machine position as shown: the tool tip relative to the panel zero point.
TVektor SimDisplayPosition(const TNckState &State, const TVektor &MachinePos);

class TBaseInterpolation
{
public:
    TBaseInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState, const TVektor &AStart,
                       const TVektor &AEnd);
    virtual ~TBaseInterpolation();
    TBaseInterpolation(const TBaseInterpolation &) = delete;
    TBaseInterpolation &operator=(const TBaseInterpolation &) = delete;

    // A copy of the same kind.
    virtual std::unique_ptr<TBaseInterpolation> Clone() const = 0;

    // Spends up to Time (decreased by what it spent) from CurrentState on, leaving
    // CurrentState where the interpolation got; display elements go to List.
    virtual void Simulate(TNckState &CurrentState, Extended &Time, TEkInterfaceList &List) = 0;
    // Fresh again: nothing spent, no start state.
    virtual void Reset();

    // The time has been spent (never for one without a duration).
    bool Complete() const
    {
        const Extended needed = FTimeNeeded;
        return needed >= 0 && needed <= Extended(FElapsed);
    }
    Extended Elapsed() const { return FElapsed; }
    // Negative: no duration (not known before the first Simulate of a move).
    Extended TimeNeeded() const { return FTimeNeeded; }
    int SrcLineNr() const { return FSrcLineNr; }
    const TNckState &EndState() const { return *FEndState; }
    // Null before the first Simulate and once complete.
    const TNckState *StartState() const { return FStartState.get(); }
    int Id() const { return FId; }
    void SetId(int Value) { FId = Value; }
    TVektor PStart() const { return FPStart; }
    TVektor PEnd() const { return FPEnd; }
    // Move the programmed points (and with them the end and start states).
    void SetPStart(const TVektor &Value);
    void SetPEnd(const TVektor &Value);

protected:
    // Copies the common fields of Source.
    void AssignBase(const TBaseInterpolation &Source);
    virtual void EndPointChanged(const TVektor &Value);
    virtual void StartPointChanged(const TVektor &Value);
    // Spends the budget: all of it without a duration.
    void SpendTime(Extended &Time);

    // A program holds an interpolation for every move: the numbers lie side by side and
    // the Extended values are kept in the ten bytes that hold them (without the filler of
    // their slot), exactly as computed.
    int FSrcLineNr;
    int FId = 0;
    std::unique_ptr<TNckState> FEndState;
    std::unique_ptr<TNckState> FStartState;
    TPackedFloat FElapsed = 0;
    TPackedFloat FTimeNeeded = -1;
    TPackedPoint FPStart;
    TPackedPoint FPEnd;
};

class TGeoInterpolation : public TBaseInterpolation
{
public:
    using TBaseInterpolation::TBaseInterpolation;

    void Simulate(TNckState &CurrentState, Extended &Time, TEkInterfaceList &List) override;
    void Reset() override;

    virtual Extended GetPathLength() const = 0;
    // Puts State at Part (0..1) of the way.
    void InterpolateState(TNckState &State, Extended Part) const;
    // The duration: rapid moves by the slowest axis, feed moves by the path and F.
    Extended CalcTimeNeeded() const;

protected:
    // The start state has just been taken.
    virtual void StartTaken() { }
    // Complete: the start state is let go (a long program would hold one per move);
    // what the path needs of it is kept.
    virtual void Finished();
    // The display elements of the path up to State.
    virtual void MakeGeometry(const TNckState &State, TEkInterfaceList &List) const = 0;
    virtual void InterpolatePosition(TNckState &State, Extended Part) const;
    // End minus start value of an axis, while the start state is known.
    double Difference(TAxisCategory Axis) const;
};

// A straight move (G0, G1), taken from its start and end states.
class TLinearInterpolation : public TGeoInterpolation
{
public:
    using TGeoInterpolation::TGeoInterpolation;
    std::unique_ptr<TBaseInterpolation> Clone() const override;
    Extended GetPathLength() const override;

protected:
    void Finished() override;
    void MakeGeometry(const TNckState &State, TEkInterfaceList &List) const override;
    void InterpolatePosition(TNckState &State, Extended Part) const override;

private:
    // Where the line starts on the panel.
    TVektor ShownStart() const;

    TPackedPoint FShownStart; // kept once the start state is let go
};

// An arc (G2, G3) in the plane its bases span (BaseX the abscissa, BaseY the ordinate, each
// as long as the radius; X and Y in G17), seen from the positive third axis; the position
// along that axis climbs linearly.
class TCircularInterpolation : public TGeoInterpolation
{
public:
    TCircularInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState, const TVektor &ACenter,
                           const TVektor &AStart, const TVektor &AEnd, const TVektor &ABaseX,
                           const TVektor &ABaseY, bool AClockwise, int ATurns);
    std::unique_ptr<TBaseInterpolation> Clone() const override;
    Extended GetPathLength() const override;

    Extended Radius() const { return FRadius; }
    void SetRadius(Extended Value);
    bool Clockwise() const { return FClockwise; }
    void SetClockwise(bool Value);
    TVektor Center() const { return FCenter; }
    int Turns() const { return FTurns; }
    // The signed sweep in radians: counterclockwise in (0, 2 pi], clockwise in
    // [-2 pi, 0), plus the turns; an arc that ends where it starts is a full circle.
    Extended DiffAngle() const { return FDiffAngle; }
    void CalcDiffAngle();

protected:
    void StartTaken() override;
    void EndPointChanged(const TVektor &Value) override;
    void StartPointChanged(const TVektor &Value) override;
    void MakeGeometry(const TNckState &State, TEkInterfaceList &List) const override;
    void InterpolatePosition(TNckState &State, Extended Part) const override;

private:
    TVektor PointAt(Extended Part) const;
    // P relative to the centre in plane coordinates: abscissa, ordinate, third axis.
    TVektor PlanePoint(const TVektor &P) const;

    bool FClockwise;
    int FTurns;
    TPackedFloat FRadius;
    TPackedFloat FDiffAngle = 0;
    TPackedPoint FCenter;
    TPackedPoint FBaseX;
    TPackedPoint FBaseY;
    // The plane's unit axes (kept when the radius is 0) and its normal.
    TPackedPoint FAxisU;
    TPackedPoint FAxisV;
    TPackedPoint FAxisN;
};

// A dwell, or a block without motion.
class TWaitInterpolation : public TBaseInterpolation
{
public:
    TWaitInterpolation(int ASrcLineNr, std::unique_ptr<TNckState> AEndState, const TVektor &AStart,
                       const TVektor &AEnd, int AWaitTime);
    std::unique_ptr<TBaseInterpolation> Clone() const override;
    void Simulate(TNckState &CurrentState, Extended &Time, TEkInterfaceList &List) override;
    void Reset() override;

private:
    TPackedFloat FWaitTime;
};

// Owns its interpolations in playback order.
class TInterpolationList
{
public:
    TInterpolationList() = default;
    TInterpolationList(const TInterpolationList &) = delete;
    TInterpolationList &operator=(const TInterpolationList &) = delete;
    // Handed on whole: a run's list reaches the player without a copy.
    TInterpolationList(TInterpolationList &&) noexcept = default;
    TInterpolationList &operator=(TInterpolationList &&) noexcept = default;

    // Numbers it (LastId + 1) and appends it.
    void Append(std::unique_ptr<TBaseInterpolation> Interpolation);
    void Insert(size_t Index, std::unique_ptr<TBaseInterpolation> Interpolation);
    void Remove(size_t Index);
    void Clear();
    // Copies of every interpolation of Source (LastId stays).
    void Assign(const TInterpolationList &Source);
    // Resets every interpolation of that line and later ones.
    void ResetInterpolations(int FromLineNr);

    size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    TBaseInterpolation &Item(size_t Index) const { return *FItems.at(Index); }
    int LastId() const { return FLastId; }

private:
    std::vector<std::unique_ptr<TBaseInterpolation>> FItems;
    int FLastId = 0;
};
