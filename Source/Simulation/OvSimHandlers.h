#pragma once
// The two receivers of a run: the geometry handler collects the programmed path as
// display elements, the interpolation handler the timed interpolations, with a 0 ms
// wait for every source line between two events.

#include "Simulation/OvInterpolations.h"
#include "Simulation/OvSimHandler.h"

// The moves one run may make. A program that makes more (a long subprogram called many
// times) is refused with "Programm zu lang: mehr als N Bewegungen!" at the block that
// exceeds it, so that its simulation never takes more memory than this many moves hold
// (well under a kilobyte each).
constexpr int cSimMaxMoves = 2000000;

class TSimInterpolationHandler : public TSimHandler
{
public:
    // MaxMoves: the interpolations the run may make, the 0 ms waits included.
    explicit TSimInterpolationHandler(int MaxMoves = cSimMaxMoves)
        : FMaxMoves(MaxMoves)
    {
    }

    void DoG0() override { AddLine(); }
    // A feed move of some length without a positive feed would never end: refused.
    void DoG1() override { AddLine(true); }
    void DoG2() override { AddArc(true); }
    void DoG3() override { AddArc(false); }
    void DoRet() override { DoWait(0); }
    void DoWait(int Ms) override;
    // Empty again, beginning with the state right after the reset.
    void Reset() override;

    TInterpolationList &Interpolations() { return FInterpolations; }

private:
    void AddLine(bool Feed = false);
    void AddArc(bool Clockwise);
    // Appends X after 0 ms waits for the lines it skips.
    void Append(std::unique_ptr<TBaseInterpolation> X);
    void RefuseWithoutFeed(const TNckState &State, Extended Length) const;

    TInterpolationList FInterpolations;
    int FMaxMoves;
};

class TSimGeoHandler : public TSimHandler
{
public:
    // MaxMoves: the display elements the run may make.
    explicit TSimGeoHandler(int MaxMoves = cSimMaxMoves)
        : FMaxMoves(MaxMoves)
    {
    }

    void DoG0() override { AddLine(true); }
    void DoG1() override { AddLine(false); }
    void DoG2() override { AddArc(true); }
    void DoG3() override { AddArc(false); }
    void DoRet() override { }
    void DoWait(int) override { }
    void Reset() override;

    // The programmed path (TSimLine, TSimArc).
    const std::shared_ptr<TEkInterfaceList> &List() const { return FList; }

private:
    void AddLine(bool Fast);
    void AddArc(bool Clockwise);
    // The id of the next element; refuses one beyond the bound.
    int NextId();

    int FLastId = 0;
    int FMaxMoves;
    std::shared_ptr<TEkInterfaceList> FList = std::make_shared<TEkInterfaceList>();
};

// The sweep of an arc in degrees as the programmed path shows it: clockwise negative,
// an arc back to its start a full circle, plus the turns. The angles are taken in the
// plane of BaseX (abscissa) and BaseY (ordinate), X and Y by default.
Extended SimArcSweepDegrees(const TVektor &Center, const TVektor &Start, const TVektor &End, bool Clockwise,
                            int Turns, const TVektor &BaseX = TVektor::Create(1, 0, 0),
                            const TVektor &BaseY = TVektor::Create(0, 1, 0));
