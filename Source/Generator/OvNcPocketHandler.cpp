/*
 * Turns circular and rectangular pockets into tool movements on the machine. The handler compares
 * the effective tool diameter with the pocket's size, builds one strategy object for the pocket
 * and runs it under a guard that puts the machine's working plane back. Each strategy's Execute
 * first runs the chain of Prepare overrides, which sets the plane and derives depths, ring sizes
 * and overruns. It then walks rings and passes in coordinates relative to the pocket's centre, and
 * the shared movement helpers convert these to machine coordinates. A pass count that is refused
 * leaves Prepare as an exception, so it is reported before the first movement.
 */
#include "Generator/OvNcPocketHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcPassCount.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QCoreApplication>
#include <cmath>

namespace
{
constexpr Extended cPocketRadToDeg = 180 / Pi;
// Below this a last ring counts as a point.
constexpr Extended cPocketPointRing = 0.001L;

// A pocket whose passes are beyond the bound: thrown while the strategy prepares,
// before anything of the pocket is written, and told as the pocket's item error.
class EPocketPassesRefused
{
public:
    // The class has no standard exception base, so a handler for std::exception would not take it.
    // A strategy therefore has to be executed through PocketRun, which catches this type by name.
    explicit EPocketPassesRefused(const QString &Reason)
        : FReason(Reason)
    {
    }
    const QString &Reason() const { return FReason; }

private:
    QString FReason;
};

void PocketCheckPasses(const QString &Refusal)
{
    if (!Refusal.isEmpty())
        throw EPocketPassesRefused(Refusal);
}

// The diameter with the wear taken off: a tool of 20 with a wear of 0.2 counts as 19.8 when rings
// are laid out and the strategy is chosen.
Extended PocketEffDiameter(const TMachine &MP)
{
    return MP.AktToolRec().Durchmesser - MP.AktToolRec().AbnutzungD;
}

// The tool centre's path corrected by the strategies themselves: the machine asks for
// it, or tool correction shrank the pocket because nobody else corrects.
bool PocketSelfCorrect(const TMachine &MP, const TNC_Pocket &Pocket)
{
    return MP.Options().UsePocketCorrect || Pocket.Shrunk();
}

// What tool correction took off each half extent.
Extended PocketShrink(const TMachine &MP, const TNC_Pocket &Pocket)
{
    // This is half the nominal diameter, without the wear, while the strategies subtract the
    // effective radius. A radius of 40 shrunk for a tool of 20 worn by 0.2 gives a wall at 50 and
    // a tool centre at 50 - 9.9 = 40.1.
    return Pocket.Shrunk() ? std::fabs(MP.AktToolRec().Durchmesser / 2) : 0;
}

Extended PocketWallRadius(const TMachine &MP, const TNC_KT &Pocket)
{
    return Pocket.Radius() + PocketShrink(MP, Pocket);
}

// The centre of the circle that touches the X axis' perpendicular at (X0, 0) and passes
// through P: the arcs that join a ring to the overrun point of the one before.
TVektor PocketTangentCentre(Extended X0, const TVektor &P)
{
    // The centre (m, 0) is as far from (X0, 0) as from P. Because it lies on the X axis, the arc
    // meets a ring around the origin without a kink at (X0, 0). For X0 = 10 and P = (-30, 0) it is
    // (100 - 900) / 80 = -10, a distance of 20 to both. X0 and P.x must differ, or the divisor is
    // 0.
    const Extended m = (X0 * X0 - P.x * P.x - P.y * P.y) / (2 * (X0 - P.x));
    return { m, 0, 0 };
}

// ----- the common frame ------------------------------------------------------------------

class TBasePocket
{
public:
    // The strategy keeps plain pointers to the machine and the pocket and owns neither; both have
    // to outlive it. The machine is read right here, so it must not be null.
    TBasePocket(TMachine *AMachine, TNC_Pocket *AInstance)
        : FMP(AMachine)
        , FInstance(AInstance)
        , FAufTiefeAnfahren(AMachine->Options().UsePocketDirectAttach)
    {
    }
    virtual ~TBasePocket() = default;
    TBasePocket(const TBasePocket &) = delete;
    TBasePocket &operator=(const TBasePocket &) = delete;

    // Derived versions call this before their first movement: it runs the whole Prepare chain and
    // puts the depth and the pass counter at the start.
    virtual void Execute()
    {
        Prepare();
        FZ = 0;
        FZI = 0;
    }

protected:
    // Overrides call the base version first, because their ring sizes build on the tool radius,
    // the self-correction flag and the pass count set here.
    virtual void Prepare()
    {
        const TNC_Pocket &p = *FInstance;
        FCW = p.Clockwise();
        FSelfCorrect = PocketSelfCorrect(*FMP, p);
        FD = PocketEffDiameter(*FMP);
        FRadius = FD / 2;
        // The inside of a clockwise contour lies on its right, that of a counter-clockwise one on
        // its left, so the correction side follows the direction of travel. It stays off where the
        // strategies offset the path for the machine.
        FK = FMP->Options().UsePocketCorrect ? ck_aus : FCW ? ck_rechts : ck_links;
        // The origin of the local coordinates is moved to the start depth. Local depths count from
        // there, which is why the start depth is subtracted from the end depth below.
        FRefPoint = VersetzeSeite(p.Side(), p.P0(), p.StartTiefe());
        FMP->SetCOffsetDeg(SeitenWinkel(p.Side()));
        FMP->SetAktOrigin(p.TransOrigin());
        FMP->SetAktRotation(p.TransRotation() * cPocketRadToDeg);
        FMP->SetAktSlope(-p.TransSlope() * cPocketRadToDeg);
        FZN = 1;
        FZ_End = (p.Durch ? FMP->GetDurchbohrtiefe(p.Side()) : p.Tiefe1()) - p.StartTiefe();
        // A given number of passes takes precedence over every step width and divides the depth
        // evenly: a depth of 12 in 3 passes gives steps of 4.
        if (p.DeltaCount() >= 1) {
            PocketCheckPasses(NcPassCountRefusal(p.DeltaCount()));
            FZN = p.DeltaCount();
            FDZ = FZ_End / p.DeltaCount();
            return;
        }
        // The tool's own step counts, limited by the pocket's: tool 6 and pocket 4 give 4, tool 0
        // and pocket 4 give 4, tool 6 and pocket 0 give 6. If both are 0 the whole depth is taken
        // in one pass.
        FDZ = FMP->AktToolRec().Zustellung;
        if (IstNull(FDZ))
            FDZ = p.DeltaTiefe();
        if (!IstNull(p.DeltaTiefe()) && FDZ > p.DeltaTiefe())
            FDZ = p.DeltaTiefe();
        if (IstNull(FDZ)) {
            FDZ = FZ_End;
            return;
        }
        // This has to come before the quotient is cast to int, since converting a value outside
        // the range of int is undefined.
        PocketCheckPasses(NcStepRefusal(
            QCoreApplication::translate("TNcPocketHandler", "Zustellung"), FZ_End, FDZ));
        FZN = static_cast<int>(std::trunc(FZ_End / FDZ));
        // A remainder above 0.001 gets a pass of its own: depth 10 with step 4 gives 2 whole
        // passes, 9.999 exceeds 8, so there are 3, at 4, 8 and 10. A step larger than the depth
        // leaves the count at 0; the pass loops test at their end and still cut once.
        if (FZN >= 1 && std::fabs(FZ_End) - 0.001L > std::fabs(FZN * FDZ))
            ++FZN;
    }

    virtual void NextRing()
    {
        ++FRI;
        // The step was rounded up, so the last addition may pass the wall; the limit puts the last
        // ring exactly on it.
        FR = std::min(FR + FDR, FR_End);
    }

    // Every movement helper sends its points through this function, arc centres included, so an
    // override turns the whole path of a strategy.
    virtual TVektor LocalToMachine(Extended X, Extended Y, Extended Z) const
    {
        return TransformVektor(-FInstance->Axis(), TVektor { X, Y, Z }) + FRefPoint;
    }

    void NextDepth()
    {
        ++FZI;
        // Calls after the last pass leave the depth at its end value. The loops rely on this when
        // they advance once more before they test the counter.
        FZ = std::min(FZ + FDZ, FZ_End);
    }

    void StartAt(TCorrection K, Extended X, Extended Y, Extended Z, Extended Tiefe)
    {
        const TVektor p = LocalToMachine(X, Y, Z);
        TToolSet tools = FInstance->Tools();
        FMP->Start(p.x, p.y, p.z, 0, Tiefe, FInstance->Vorschub, K, 0, FInstance->Tool(), FInstance->TCarr(),
            FInstance->TCarr0(), tools);
        // The position is kept in local coordinates, so that EndHere and the frame strategy can go
        // on from it without converting back.
        FAktPos = { X, Y, Z };
    }

    void LineTo(TCorrection K, Extended X, Extended Y, Extended Z)
    {
        const TVektor p = LocalToMachine(X, Y, Z);
        FMP->Gerade(p.x, p.y, p.z, KeinPunktWert, K, FInstance->Vorschub);
        FAktPos = { X, Y, Z };
    }

    // All arcs turn in the pocket's one direction. A strategy that needs the other hand mirrors
    // its coordinates by sign instead of reversing single arcs. The centre is converted at the
    // depth of the end point, also when the arc descends.
    void ArcTo(int Turns, Extended X, Extended Y, Extended Z, Extended XM, Extended YM)
    {
        const TVektor p = LocalToMachine(X, Y, Z);
        const TVektor m = LocalToMachine(XM, YM, Z);
        FMP->Bogen(p.x, p.y, p.z, KeinPunktWert, m.x, m.y, m.z, FCW, Turns, ck_keine, FInstance->Vorschub,
            FInstance->Side());
        FAktPos = { X, Y, Z };
    }

    void ArcTo(int Turns, const TVektor &P, const TVektor &M) { ArcTo(Turns, P.x, P.y, FZ, M.x, M.y); }

    void EndAt(Extended X, Extended Y)
    {
        const TVektor p = LocalToMachine(X, Y, 0);
        FMP->Ende1(p.x, p.y, p.z, FInstance->NextObj() == nullptr, 0);
        FAktPos = { X, Y, 0 };
    }

    void EndHere() { EndAt(FAktPos.x, FAktPos.y); }

    TMachine *FMP;
    TNC_Pocket *FInstance;
    bool FCW = false;
    // Effective diameter and radius of the tool.
    Extended FD = 0;
    Extended FRadius = 0;
    bool FSelfCorrect = false;
    Extended FDR = 0;
    Extended FDZ = 0;
    Extended FR = 0;
    TVektor FRefPoint;
    TVektor FAktPos;
    TCorrection FK = ck_aus;
    int FRI = 0;
    int FRN = 0;
    Extended FR_End = 0;
    bool FAufTiefeAnfahren = false;
    Extended FZ = 0;
    int FZN = 1;
    int FZI = 0;
    Extended FZ_End = 0;
};

// The number of rings from First to Last with a step of at most Step, and the step
// that reaches Last in that many, rounded up to a tenth. Rings beyond the bound, alone
// or times the Passes over the depth, refuse the pocket.
void PocketRingSteps(Extended First, Extended Last, Extended &Step, int &Count, int Passes)
{
    PocketCheckPasses(NcStepRefusal(
        QCoreApplication::translate("TNcPocketHandler", "Räumbreite"), Last - First, Step));
    int n = static_cast<int>(std::trunc((Last - First) / Step));
    // From 5 to 30 with a step of 8 there are 3 whole steps; 24 is not 25, so a fourth is added.
    // The step becomes 25 / 4 = 6.25, rounded up to 6.3, and the rings lie at 5, 11.3, 17.6, 23.9
    // and, held back by NextRing, 30.
    if (!IsSameValue(Last - First, n * Step, 0.001L))
        ++n;
    Count = n;
    // A first ring that already lies on the last gives a count of 0, which must not become a
    // divisor.
    Step = n == 0 ? 0 : AufrundenStellen((Last - First) / n, 1);
    // Multiplied in 64 bits so that two large counts cannot overflow an int. A count of 0 still
    // means one pass or one ring, hence the lower limit of 1.
    const qint64 total = static_cast<qint64>(std::max(Passes, 1)) * std::max(n, 1);
    if (const QString why = NcPassCountRefusal(total); !why.isEmpty())
        throw EPocketPassesRefused(QCoreApplication::translate("TNcPocketHandler", "%1 Zustellungen × %2 Bahnen: %3")
                                       .arg(Passes)
                                       .arg(n)
                                       .arg(why));
}

// ----- circles -----------------------------------------------------------------------------

class TCircPocket : public TBasePocket
{
public:
    TCircPocket(TMachine *AMachine, TNC_KT *AInstance)
        : TBasePocket(AMachine, AInstance)
        , FCircle(AInstance)
    {
    }

protected:
    // The last ring is the wall itself where the machine applies the tool radius, and the path of
    // the tool centre where the strategy does it.
    void Prepare() override
    {
        TBasePocket::Prepare();
        FR_End = PocketWallRadius(*FMP, *FCircle);
        if (FSelfCorrect)
            FR_End -= FRadius;
    }

    TNC_KT *FCircle;
};

// Plunges at the centre and returns to the start depth after every step. The test at the end of
// the loop guarantees one plunge even with a pass count of 0.
class TCircPocketDrill : public TCircPocket
{
public:
    using TCircPocket::TCircPocket;
    void Execute() override
    {
        TCircPocket::Execute();
        StartAt(ck_aus, 0, 0, 0, 0);
        do {
            NextDepth();
            LineTo(ck_keine, 0, 0, FZ);
            LineTo(ck_keine, 0, 0, 0);
        } while (FZI < FZN);
        EndHere();
    }
};

class TCircPocketHelix : public TCircPocket
{
public:
    using TCircPocket::TCircPocket;
    void Execute() override
    {
        TCircPocket::Execute();
        StartAt(ck_aus, 0.01L, 0, 0, 0);
        LineTo(FK, FR_End, 0, 0);
        // The pass count serves as the number of turns, so the descent is spread over the whole
        // depth in one movement.
        ArcTo(FZN, FR_End, 0, FZ_End, 0, 0);
        // The helix leaves a sloping floor; one more full turn at the end depth levels it.
        ArcTo(1, FR_End, 0, FZ_End, 0, 0);
        LineTo(ck_aus, 0, 0, FZ_End);
        EndAt(0, 0);
    }
};

// Clears a circle from the inside outwards in rings made of half circles, joined by half circles
// with a shifted centre, so the tool stays in the cut between rings. Every pass ends on the wall
// at the overrun point, from where a tangential arc leads back to the first ring at the next
// depth.
class TCircPocketSimple : public TCircPocket
{
public:
    using TCircPocket::TCircPocket;

    void Execute() override
    {
        TCircPocket::Execute();
        // NextDepth runs exactly once before the loop in either case. Called here, the tool starts
        // at the first depth; called after the line, the first arc descends from the start depth.
        if (FAufTiefeAnfahren)
            NextDepth();
        StartAt(ck_aus, 0.01L, 0, 0, FZ);
        const Extended c = std::min(FR0, FRadius);
        LineTo(FK, -c, 0, FZ);
        if (!FAufTiefeAnfahren)
            NextDepth();
        const TVektor over { FRx, FRy, 0 };
        bool first = true;
        do {
            FR = FR0;
            FRI = 0;
            // The first arc runs from (-c, 0) to (FR, 0), whose midpoint is (FR - c) / 2. Later
            // passes come from the overrun point, which needs the tangential centre instead.
            if (first)
                ArcTo(0, FR, 0, FZ, (FR - c) / 2, 0);
            else
                ArcTo(0, { FR, 0, 0 }, PocketTangentCentre(FR, over));
            first = false;
            ArcTo(0, -FR, 0, FZ, 0, 0);
            if (FR < FR_End) {
                ArcTo(0, FR, 0, FZ, 0, 0);
                do {
                    NextRing();
                    // The transition to the next ring: the midpoint between (FRL, 0) and (-FR, 0)
                    // is the centre, so the radius lies between those of the two rings.
                    ArcTo(0, -FR, 0, FZ, -(FR - FRL) / 2, 0);
                    ArcTo(0, FR, 0, FZ, 0, 0);
                } while (FRI < FRN);
            } else {
                ArcTo(0, FR_End, 0, FZ, 0, 0);
            }
            // Completes the full circle along the wall and runs past its starting point at
            // (-FR_End, 0), so that no ridge stays where it closes.
            ArcTo(0, FRx, FRy, FZ, 0, 0);
            NextDepth();
        } while (FZI <= FZN);
        // The depth is still the end depth here, as NextDepth did not go beyond it. The arc takes
        // the tool off the wall before the path ends at the centre.
        ArcTo(0, { c, 0, 0 }, PocketTangentCentre(c, over));
        EndAt(0, 0);
    }

protected:
    void Prepare() override
    {
        TCircPocket::Prepare();
        FRN = 1;
        FDR = FMP->AktToolRec().Raeumbreite;
        // Without a clearing width the step is 95 percent of the diameter, which leaves
        // neighbouring rings a small overlap.
        if (IstNull(FDR))
            FDR = 1.9L * FRadius;
        FR0 = FSelfCorrect ? FDR - FRadius : FRadius;
        FR0 = std::min(FR0, FR_End);
        if (IstNull(FDR)) {
            FDR = FR_End;
        } else {
            // Here the ring is a contour that the machine offsets, so it needs the full clearing
            // width. With a tool radius of 10 and a width of 19 the contour lies at 19 and the
            // tool centre at 9, the same as FDR - FRadius for a self-corrected path.
            if (!FSelfCorrect)
                FR0 = std::min(std::max(FR0, FDR), FR_End);
            PocketRingSteps(FR0, FR_End, FDR, FRN, FZN);
        }
        // The overrun as an angle: an arc length of the tool radius plus 2 divided by the ring
        // radius, for example 12 / 40 = 0.3 rad. The sign follows the direction so that the point
        // lies ahead of the tool.
        FPhi = -(FRadius + 2) / FR_End;
        if (!FCW)
            FPhi = -FPhi;
        const TVektor r = DrehePunkt({ -FR_End, 0, 0 }, NullVektor, FPhi);
        FRx = r.x;
        FRy = r.y;
    }

    void NextRing() override
    {
        FRL = FR;
        TCircPocket::NextRing();
    }

    Extended FPhi = 0;
    Extended FR0 = 0;
    Extended FRL = 0;
    Extended FRx = 0;
    Extended FRy = 0;
};

// Cuts only along the wall and leaves the core standing. Between passes the tool leaves the wall
// on a small circle around (FMx, FMy), goes down on its inward half and returns to the wall on the
// other half, so it does not descend along the wall.
class TCircPocketFrame : public TCircPocket
{
public:
    using TCircPocket::TCircPocket;

    void Execute() override
    {
        TCircPocket::Execute();
        const TVektor r { FRx, FRy, 0 };
        const TVektor m { FMx, FMy, 0 };
        const TVektor e { FEx, FEy, 0 };
        const TVektor centre = NullVektor;
        NextDepth();
        StartAt(FK, FR_End - std::fabs(FDR0), 0, 0, FZ);
        ArcTo(0, FR_End, 0, FZ, FR_End - std::fabs(FDR0) / 2, 0);
        // With a single pass there is no descent between passes; if the opening is large enough,
        // the small circle is run once here, at full depth.
        if (FZI >= FZN && FLoch) {
            ArcTo(0, r, centre);
            ArcTo(0, e, m);
            ArcTo(0, r, m);
        }
        for (;;) {
            ArcTo(0, -FR_End, 0, FZ, 0, 0);
            ArcTo(0, r, centre);
            if (FZI >= FZN)
                break;
            NextDepth();
            ArcTo(0, e, m);
            // The inward half just run was a slope. Before the last pass the small circle is run
            // again at the final depth, which levels it.
            if (FZI == FZN) {
                ArcTo(0, r, m);
                ArcTo(0, e, m);
            }
            ArcTo(0, r, m);
        }
        LineTo(ck_aus, FMx, FMy, FZ);
        EndHere();
    }

protected:
    void Prepare() override
    {
        TCircPocket::Prepare();
        const TToolRec &t = FMP->AktToolRec();
        FLoch = FR_End - 2 * FRadius > 50;
        FDR = std::min(FRadius + 0.1L, FR_End);
        // The diameter of the lead-in half circle. The limit keeps its start at most one tool
        // radius beyond the centre.
        FDR0 = std::min(std::max(t.AnfahrDistX, Extended(1)) + 2 * FRadius, FRadius + FR_End);
        // For several passes the small circle takes the size of the lead-in: radius 10 and
        // approach 5 give 25, so with a wall ring of 100 its centre lies at 87.5 and its inner
        // point at 75.
        if (FZN > 1)
            FDR = FDR0 / 2;
        FPhi = -(FRadius + 2) / FR_End;
        if (!FCW) {
            FPhi = -FPhi;
            FDR = -FDR;
            FDR0 = -FDR0;
        }
        const TVektor r = DrehePunkt({ FR_End, 0, 0 }, NullVektor, FPhi);
        const TVektor m = DrehePunkt({ FR_End - std::fabs(FDR), 0, 0 }, NullVektor, FPhi);
        const TVektor e = DrehePunkt({ FR_End - 2 * std::fabs(FDR), 0, 0 }, NullVektor, FPhi);
        FRx = r.x;
        FRy = r.y;
        FMx = m.x;
        FMy = m.y;
        FEx = e.x;
        FEy = e.y;
    }

    Extended FDR0 = 0;
    Extended FEx = 0;
    Extended FEy = 0;
    bool FLoch = false;
    Extended FMx = 0;
    Extended FMy = 0;
    Extended FPhi = 0;
    Extended FRx = 0;
    Extended FRy = 0;
};

// ----- rectangles --------------------------------------------------------------------------

class TRectPocket : public TBasePocket
{
public:
    TRectPocket(TMachine *AMachine, TNC_RT *AInstance)
        : TBasePocket(AMachine, AInstance)
        , FRect(AInstance)
    {
    }

protected:
    void Prepare() override
    {
        TBasePocket::Prepare();
        const Extended shrink = PocketShrink(*FMP, *FRect);
        FB_End = std::fabs(FRect->Width()) / 2 + shrink;
        FH_End = std::fabs(FRect->Height()) / 2 + shrink;
        if (FSelfCorrect) {
            FB_End -= FRadius;
            FH_End -= FRadius;
        }
        FR_End = std::min(FB_End, FH_End);
        // The longer half extent becomes B and the frame is turned by a quarter to match. Half
        // extents of 10 and 40 become B = 40 and H = 10, so FR_End equals FH_End from here on.
        Extended phi = FRect->Angle();
        if (FB_End < FH_End) {
            std::swap(FB_End, FH_End);
            phi = FRect->Angle() + Pi / 2;
        }
        SinCosRad(phi, FSinPhi, FCosPhi);
        FLOver = std::min(FH_End, Extended(2));
    }

    TVektor LocalToMachine(Extended X, Extended Y, Extended Z) const override
    {
        return TBasePocket::LocalToMachine(X * FCosPhi - Y * FSinPhi, X * FSinPhi + Y * FCosPhi, Z);
    }

    void LineXY(Extended X, Extended Y) { LineTo(ck_keine, X, Y, FZ); }

    TNC_RT *FRect;
    Extended FB_End = 0;
    Extended FCosPhi = 1;
    Extended FH_End = 0;
    Extended FLOver = 0;
    Extended FSinPhi = 0;
};

// Moves to and fro along the middle line of a pocket as wide as the tool. The way out at each
// depth descends, the way back at the same depth levels the slope. Half extents of 50 and 10 give
// end points at 40 and -40, with or without self-correction.
class TRectPocketGroove : public TRectPocket
{
public:
    using TRectPocket::TRectPocket;
    void Execute() override
    {
        TRectPocket::Execute();
        StartAt(ck_aus, 0, 0, 0, 0);
        const Extended l = FB_End - FR_End;
        const Extended w = FH_End - FR_End;
        LineTo(ck_keine, l, w, 0);
        do {
            NextDepth();
            LineXY(-l, -w);
            LineXY(l, w);
        } while (FZI < FZN);
        EndHere();
    }
};

// Clears a rectangle from the inside outwards. All rings keep the same surplus of length over
// width, so the gap between neighbours is equal on all four sides. The rings form a continuous
// path: the last side of one is lengthened to reach the first side of the next.
class TRectPocketSimple : public TRectPocket
{
public:
    using TRectPocket::TRectPocket;

    void Execute() override
    {
        TRectPocket::Execute();
        if (FAufTiefeAnfahren)
            NextDepth();
        StartAt(ck_aus, FAnfahrX, 0, 0, FZ);
        if (!FAufTiefeAnfahren)
            NextDepth();
        do {
            FB = FB0 + FB_Ofs;
            FH = FH0 + FH_Ofs;
            FR = FR0;
            FRI = 0;
            Extended rho = RingRho();
            SetRad(rho);
            LineTo(FK, FB, 0, FZ);
            Ring(rho);
            if (FR < FR_End) {
                do {
                    // FB_Rad and FH_Rad still belong to the ring before until SetRad is called,
                    // and NextRing keeps its half height in FHH. The joining corner is cut with
                    // these old values and the new FB.
                    const Extended before = rho;
                    NextRing();
                    LineXY(FB - FB_Rad, -FHH);
                    if (before > 0)
                        ArcTo(0, FB, -(FHH - FH_Rad), FZ, FB - FB_Rad, -(FHH - FH_Rad));
                    rho = RingRho();
                    SetRad(rho);
                    Ring(rho);
                } while (FRI < FRN);
            }
            LineXY(FB - FB_Rad, -FH);
            if (rho > 0)
                ArcTo(0, FB, -(FH - FH_Rad), FZ, FB - FB_Rad, -(FH - FH_Rad));
            // Between passes the tool goes back to the approach point with correction off, and the
            // next line to the wall descends. After the last pass it overruns the start of the
            // ring and then leaves the wall sideways.
            if (FZI < FZN) {
                LineXY(FB, 0);
                LineTo(ck_aus, FAnfahrX, 0, FZ);
            } else {
                LineXY(FB, -(FH - FLOver));
                LineTo(ck_aus, FB - FSafeX, -(FH - FLOver), FZ);
            }
            NextDepth();
        } while (FZI <= FZN);
        EndHere();
    }

protected:
    void Prepare() override
    {
        TRectPocket::Prepare();
        const TToolRec &t = FMP->AktToolRec();
        const Extended radius = FRect->Radius();
        FB_Ofs = FB_End - FR_End;
        FH_Ofs = FH_End - FR_End;
        FRN = 1;
        FDR = t.Raeumbreite;
        // The clearing width is held at 85 percent of the diameter, also when the tool asks for
        // more.
        if (IstNull(FDR) || FDR > 0.85L * FD)
            FDR = 0.85L * FD;
        FR0 = (FD + FDR) / 2;
        FR0 = std::max(FR0, FSelfCorrect ? FDR / 2 : FDR);
        // Where the strategy corrects the radius itself, the last ring is already the
        // tool centre's: the first ring is brought to the centre before it is held
        // within the last, never beyond it to the other side of the middle.
        if (FSelfCorrect)
            FR0 = std::max(FR0 - FRadius, Extended(0));
        FR0 = std::min(FR0, FR_End);
        // The overrun covers at least the tool radius plus one ring step, the offset at which the
        // last ring was entered. At its limit FH_End it ends in the middle of the side, where a
        // lone ring begins.
        FLOver = std::min(FLOver + std::max(FD + radius, FD / 2 + FDR), FH_End);
        // Inner rings keep a corner radius just above the tool's, so that the arc of the tool
        // centre does not vanish: tool 20 and corner 12 give min(11, 10.1) = 10.1. With 0 the
        // corners are sharp and their arcs are left out.
        FRadMin = radius > FD / 2 ? std::min((FD / 2 + radius) / 2, FD / 2 + 0.1L) : 0;
        FSafeX = std::min(FB_End, FRadius + t.AnfahrDistX);
        FAnfahrX = 0;
        // In a narrow pocket the start moves from the middle towards the first side: a half length
        // of 100, a tool radius of 10 and the minimum distance of 20 give 70.
        if (std::fabs(FH_End) < FD)
            FAnfahrX = std::max(FB_End - (std::max(t.AnfahrDistX, Extended(20)) + FRadius), Extended(0));
        // A clockwise pocket is the mirror image along B. Steps, offsets and radii take over this
        // sign further down, so the same ring code serves both directions.
        if (FCW) {
            FB_End = -FB_End;
            FSafeX = -FSafeX;
            FAnfahrX = -FAnfahrX;
        }
        FB0 = 0;
        FH0 = 0;
        if (IstNull(FDR)) {
            FDR = FR_End;
        } else {
            PocketRingSteps(FR0, FR_End, FDR, FRN, FZN);
            FDB = FDR;
            FB0 = FR0;
            if (FB_End < 0) {
                FDB = -FDB;
                FB0 = -FB0;
                FB_Ofs = -FB_Ofs;
            }
            FDH = FDR;
            FH0 = FR0;
            if (FH_End < 0) {
                FDH = -FDH;
                FH0 = -FH0;
                FH_Ofs = -FH_Ofs;
            }
        }
        // A self-corrected path starts at the opposite end of the first ring, so the first line
        // crosses its full length.
        if (FSelfCorrect)
            FAnfahrX = -(FB0 + FB_Ofs);
    }

    void NextRing() override
    {
        TRectPocket::NextRing();
        FB += FDB;
        FHH = FH;
        FH += FDH;
        // Compared by magnitude, because the values are negative in a mirrored pocket.
        if (std::fabs(FB) > std::fabs(FB_End))
            FB = FB_End;
        if (std::fabs(FH) > std::fabs(FH_End))
            FH = FH_End;
    }

    // The corner radius of the current ring.
    Extended Rho() const
    {
        // Corners of nested rings share their centre, so the radius shrinks by the inset. With
        // corner 30 and tool 20, an inset of 12 gives 18; an inset of 25 gives 5, below the tool
        // radius, and FRadMin is used.
        const Extended rho = FRect->Radius() - std::fabs(FR_End - FR);
        return rho > FD / 2 ? rho : FRadMin;
    }

    // The corner radius of the tool centre's path where the strategy corrects the tool
    // radius itself, on every ring: a ring left at the wall's radius would leave the
    // corners of the rings uncut.
    Extended RingRho() const
    {
        const Extended rho = Rho();
        return FSelfCorrect ? std::max(rho - FRadius, Extended(0)) : rho;
    }

    // The radii carry the sign of their half extent, so that FB - FB_Rad points inwards in a
    // mirrored pocket too.
    void SetRad(Extended Rho)
    {
        FH_Rad = FH_End < 0 ? -Rho : Rho;
        FB_Rad = FB_End < 0 ? -Rho : Rho;
    }

    // From (FB, 0) on the first side up to the last side.
    void Ring(Extended Rho)
    {
        LineXY(FB, FH - FH_Rad);
        if (Rho > 0)
            ArcTo(0, FB - FB_Rad, FH, FZ, FB - FB_Rad, FH - FH_Rad);
        LineXY(-(FB - FB_Rad), FH);
        if (Rho > 0)
            ArcTo(0, -FB, FH - FH_Rad, FZ, -(FB - FB_Rad), FH - FH_Rad);
        LineXY(-FB, -(FH - FH_Rad));
        // The ring stops after this corner. The last side and corner are left to the caller, since
        // their length depends on whether another ring follows.
        if (Rho > 0)
            ArcTo(0, -(FB - FB_Rad), -FH, FZ, -(FB - FB_Rad), -(FH - FH_Rad));
    }

    Extended FAnfahrX = 0;
    Extended FB = 0;
    Extended FH = 0;
    Extended FB0 = 0;
    Extended FH0 = 0;
    Extended FB_Ofs = 0;
    Extended FH_Ofs = 0;
    Extended FB_Rad = 0;
    Extended FH_Rad = 0;
    Extended FDB = 0;
    Extended FDH = 0;
    Extended FHH = 0;
    Extended FR0 = 0;
    Extended FRadMin = 0;
    Extended FSafeX = 0;
};

// Cuts one contour per depth along the wall and leaves the core standing. It enters and leaves the
// wall on quarter circles at the middle of one long side. Between passes it swings away from the
// wall on a half circle that descends, runs parallel to it and swings back.
class TRectPocketFrame : public TRectPocket
{
public:
    using TRectPocket::TRectPocket;

    void Execute() override
    {
        TRectPocket::Execute();
        const Extended s = std::fabs(FDR);
        const Extended b = FB_End;
        const Extended h = FH_End;
        const Extended rho = FB_Rad;
        NextDepth();
        StartAt(FK, FDR, h - s, 0, FZ);
        ArcTo(0, 0, h, FZ, 0, h - s);
        Round(b, h, rho);
        while (FZI < FZN) {
            NextDepth();
            ArcTo(0, -FLOver, h - 2 * s, FZ, -FLOver, h - s);
            LineXY(0, h - 2 * s);
            ArcTo(0, 0, h, FZ, 0, h - s);
            Round(b, h, rho);
        }
        ArcTo(0, -(FLOver + FDR), h - s, FZ, -FLOver, h - s);
        EndAt(FAktPos.x, FAktPos.y - FRadius);
    }

protected:
    void Prepare() override
    {
        TRectPocket::Prepare();
        FDR = std::min(std::max(FMP->AktToolRec().AnfahrDistX, Extended(1)) + FRadius, FR_End);
        // The overrun is kept off the rounded corner, and overrun and exit arc together are kept
        // within the half width. A corner larger than the half width would make it negative, so it
        // ends at 0.
        FLOver = std::min(FLOver, FR_End - FRect->Radius());
        if (FLOver + FDR > FR_End)
            FLOver = FR_End - FDR;
        FLOver = std::max(FLOver, Extended(0));
        if (FCW) {
            FB_End = -FB_End;
            FLOver = -FLOver;
            FDR = -FDR;
        }
        // The tool centre's corner is the wall's less the tool radius where the strategy
        // corrects the radius itself.
        const Extended rho = FSelfCorrect ? std::max(FRect->Radius() - FRadius, Extended(0))
            : FRect->Radius() > FRadius ? FRect->Radius()
                                        : 0;
        FH_Rad = FH_End < 0 ? -rho : rho;
        FB_Rad = FB_End < 0 ? -rho : rho;
    }

    void Round(Extended B, Extended H, Extended Rho)
    {
        LineXY(-(B - FB_Rad), H);
        // Tested against 0 rather than for a positive value: in a mirrored pocket the radius
        // passed in is negative.
        if (Rho != 0)
            ArcTo(0, -B, H - FH_Rad, FZ, -(B - FB_Rad), H - FH_Rad);
        LineXY(-B, -(H - FH_Rad));
        if (Rho != 0)
            ArcTo(0, -(B - FB_Rad), -H, FZ, -(B - FB_Rad), -(H - FH_Rad));
        LineXY(B - FB_Rad, -H);
        if (Rho != 0)
            ArcTo(0, B, -(H - FH_Rad), FZ, B - FB_Rad, -(H - FH_Rad));
        LineXY(B, H - FH_Rad);
        if (Rho != 0)
            ArcTo(0, B - FB_Rad, H, FZ, B - FB_Rad, H - FH_Rad);
        // Runs past the middle of the side where the contour began, so that start and end overlap.
        LineXY(-FLOver, H);
    }

    Extended FB_Rad = 0;
    Extended FH_Rad = 0;
};

// Restores the machine's working plane when a pocket is done, also on failure: the
// strategies set it for their pocket only.
class TPocketPlaneRestore
{
public:
    // Has to be constructed before the strategy runs, as Prepare overwrites all three values.
    explicit TPocketPlaneRestore(TMachine &MP)
        : FMP(MP)
        , FOrigin(MP.AktOrigin())
        , FRotation(MP.AktRotation())
        , FSlope(MP.AktSlope())
    {
    }
    ~TPocketPlaneRestore()
    {
        FMP.SetAktOrigin(FOrigin);
        FMP.SetAktRotation(FRotation);
        FMP.SetAktSlope(FSlope);
    }
    TPocketPlaneRestore(const TPocketPlaneRestore &) = delete;
    TPocketPlaneRestore &operator=(const TPocketPlaneRestore &) = delete;

private:
    TMachine &FMP;
    TVektor FOrigin;
    Extended FRotation;
    Extended FSlope;
};

// Runs the strategy; a pocket refused for its passes is told with its item, and the
// program goes on with the next item.
void PocketRun(TMachine &MP, const TNC_Pocket &Pocket, TBasePocket &Strategy)
{
    // Only the refusal is handled here. Other exceptions pass on to the caller, and the guard
    // restores the plane while they do.
    TPocketPlaneRestore restore(MP);
    try {
        Strategy.Execute();
    } catch (const EPocketPassesRefused &refused) {
        MP.ReportSkipped(Pocket.ElementId, Pocket.SubItemId, refused.Reason());
    }
}

void PocketReportTooSmall(TMachine &MP, const TNC_Pocket &Pocket)
{
    MP.ReportSkipped(Pocket.ElementId, Pocket.SubItemId,
        QCoreApplication::translate("TNcPocketHandler", "Tasche kleiner als das Werkzeug"));
}
} // namespace

// The order of the tests matters: a frame is chosen first, then a plunge for a hole of the tool's
// size, and a helix only up to twice the diameter. With a tool of 20, a full pocket of radius 10
// is drilled, radius 15 gets a helix where machine and option allow it, and radius 50 gets rings.
TNcPocketStrategy NcPocketStrategyOf(const TMachine &MP, const TNC_KT &Pocket)
{
    const Extended d = PocketEffDiameter(MP);
    const Extended wall = PocketWallRadius(MP, Pocket);
    const Extended x = 2 * wall;
    const Extended last = PocketSelfCorrect(MP, Pocket) ? wall - d / 2 : wall;
    if (!Pocket.Tasche() && x > 2 * d)
        return TNcPocketStrategy::CircFrame;
    if (IsSameValue(x, d, 0.001L) || std::fabs(last) <= cPocketPointRing)
        return TNcPocketStrategy::CircDrill;
    // Never a ring of negative radius, nor coordinates divided by a radius of 0.
    if (last < 0)
        return TNcPocketStrategy::None;
    if (MP.Options().UsePocketHelix && MP.Caps().CanHelix && x <= 2 * d)
        return TNcPocketStrategy::CircHelix;
    return TNcPocketStrategy::CircSimple;
}

// The narrower side decides, with the shrinkage added back on both edges. With a tool of 20, a
// width of 20 gives a groove, 15 gives no strategy, 30 gives rings, and 100 gives a frame unless
// the pocket is to be cleared.
TNcPocketStrategy NcPocketStrategyOf(const TMachine &MP, const TNC_RT &Pocket)
{
    const Extended d = PocketEffDiameter(MP);
    const Extended shrink = 2 * PocketShrink(MP, Pocket);
    const Extended m = std::min(std::fabs(Pocket.Height()), std::fabs(Pocket.Width())) + shrink;
    if (!Pocket.Tasche() && m > 2 * d)
        return TNcPocketStrategy::RectFrame;
    if (IsSameValue(m, d, 0.001L))
        return TNcPocketStrategy::RectGroove;
    if (m < d)
        return TNcPocketStrategy::None;
    return TNcPocketStrategy::RectSimple;
}

// Objects without the visitor interface are passed over silently; the others call back the method
// for their own type.
void TNcPocketHandler::Visit(IInterface *Target)
{
    if (auto *visited = Supports<IVisited>(Target))
        visited->Accept(this);
}

void TNcPocketHandler::VisitNC_KT(TNC_KT *Instance)
{
    if (!Instance)
        return;
    // The strategy lives for this one call only, because its counters and sizes belong to a single
    // pocket.
    std::unique_ptr<TBasePocket> strategy;
    switch (NcPocketStrategyOf(*FMP, *Instance)) {
    case TNcPocketStrategy::CircFrame: strategy = std::make_unique<TCircPocketFrame>(FMP, Instance); break;
    case TNcPocketStrategy::CircDrill: strategy = std::make_unique<TCircPocketDrill>(FMP, Instance); break;
    case TNcPocketStrategy::CircHelix: strategy = std::make_unique<TCircPocketHelix>(FMP, Instance); break;
    case TNcPocketStrategy::CircSimple: strategy = std::make_unique<TCircPocketSimple>(FMP, Instance); break;
    default: PocketReportTooSmall(*FMP, *Instance); return;
    }
    PocketRun(*FMP, *Instance, *strategy);
}

void TNcPocketHandler::VisitNC_RT(TNC_RT *Instance)
{
    if (!Instance)
        return;
    std::unique_ptr<TBasePocket> strategy;
    switch (NcPocketStrategyOf(*FMP, *Instance)) {
    case TNcPocketStrategy::RectFrame: strategy = std::make_unique<TRectPocketFrame>(FMP, Instance); break;
    case TNcPocketStrategy::RectGroove: strategy = std::make_unique<TRectPocketGroove>(FMP, Instance); break;
    case TNcPocketStrategy::RectSimple: strategy = std::make_unique<TRectPocketSimple>(FMP, Instance); break;
    // No strategy exists for this size, so the pocket is reported and left out before the
    // machine's plane is touched.
    default: PocketReportTooSmall(*FMP, *Instance); return;
    }
    PocketRun(*FMP, *Instance, *strategy);
}
