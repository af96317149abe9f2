/*
 * Turns the blocks of a translated Sinumerik program into target axis positions. While a block is
 * read, its words, G codes and tool calls gather in row 0 of the address store, in flags and in
 * the target values FAxThere. Execute then picks one action, works out the geometry target and
 * calls the matching motion or frame method. Points pass between program and machine through
 * FFrame, which RecalcFrame builds from user frame, zero point and tool offset. Handlers read the
 * block through GetLine, GetArc and CreateState before Execute makes the target the start of the
 * next block.
 */
#include "Simulation/OvSinumerikNck.h"

#include "Geometry/EkPlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr Extended SinumerikDegToRad = M_PIl / 180;

// Degrees into [0, 360].
Extended SinumerikNorm360(Extended W)
{
    // NaN and infinity pass through unchanged, as fmod could make no angle of them.
    if (!std::isfinite(W))
        return W;
    // fmod keeps the sign of its argument, so -30 stays -30 here and becomes 330 below. A tiny
    // negative value can round up to exactly 360, which is why the range is closed at both ends.
    W = std::fmod(W, 360.0L);
    if (W < 0)
        W += 360;
    return W;
}

// The same end angle reached by turning the other way: a travel of 270 becomes -90, one of -340
// becomes 20.
Extended SinumerikComplement(Extended D)
{
    return D < 0 ? D + 360 : D - 360;
}

// A is in radians and turns counter-clockwise seen from +Z: a quarter turn takes (1, 0, 0) to (0,
// 1, 0), and z is kept.
TVektor SinumerikRotZ(const TVektor &V, Extended A)
{
    const Extended s = std::sin(A);
    const Extended c = std::cos(A);
    return TVektor::Create(V.x * c - V.y * s, V.x * s + V.y * c, V.z);
}

Extended SinumerikLength(const TVektor &V)
{
    return std::sqrt(V.x * V.x + V.y * V.y + V.z * V.z);
}

// The unit vector of azimuth D and polar angle N, degrees.
TVektor SinumerikPolarUnit(Extended D, Extended N)
{
    // The polar angle counts from +Z: N = 0 gives (0, 0, 1), N = 180 gives (0, 0, -1), and D = 0
    // with N = 90 gives (1, 0, 0).
    const Extended d = D * SinumerikDegToRad;
    const Extended n = N * SinumerikDegToRad;
    return TVektor::Create(std::cos(d) * std::sin(n), std::sin(d) * std::sin(n), std::cos(n));
}

} // namespace

TSinumerikNck::TSinumerikNck()
{
    // A virtual call inside a constructor runs this class's version, so an override of ResetState
    // in a derived class is not reached from here.
    ResetState();
}

TSinumerikNck::~TSinumerikNck() = default;

// --- Addresses and axes -------------------------------------------------------------------

void TSinumerikNck::SetWordValue(TAddressIdent Ident, const TAddressValue &Value)
{
    // The cell is filled before the switch because SelectTool reads T and D back from row 0. The
    // value type set by AC, IC, DC, ACP or ACN has to be in place by now, since the switch
    // evaluates it.
    FAddressStore[0][Ident] = Value;
    switch (Ident) {
    case aiX:
    case aiY:
    case aiZ:
        // X, Y and Z are not turned into axis positions yet: the frame can still change within the
        // block, so just the IC mark is kept for CalcGeoTarget.
        FGeoValInc[size_t(Ident - aiX)] = FValueType == vtIncremental;
        break;
    case aiA:
    case aiB:
    case aiC:
    case aiU:
    case aiV:
    case aiW: {
        static const char *const names[] = { "A", "B", "C", "U", "V", "W" };
        if (Value)
            SetAx(QLatin1String(names[Ident - aiA]), *Value);
        // The value already sits in FAxThere, so the cell is emptied and Execute finds nothing
        // here to carry into the modal row. An empty value moves no axis.
        FAddressStore[0][Ident].reset();
        break;
    }
    case aiD:
    case aiT:
        // Runs for T and for D alike, so a block with both searches twice, the first time with the
        // new word and the older value of the other one.
        SelectTool();
        break;
    default:
        break;
    }
    // A mark such as IC holds for one value; left standing, it would apply to the next address
    // written.
    FValueType = vtDefault;
}

const TAxisRec *TSinumerikNck::MachineAxis(const QString &Name) const
{
    const TMachineInfo *info = MachineInfo();
    if (info == nullptr)
        return nullptr;
    // The index comes from the axis names in FAxThere and is used for the machine's axis table, so
    // both must share the numbering of TAxisCategory.
    return &info->Axis(FAxThere.IndexOfName(Name));
}

void TSinumerikNck::SetAx(const QString &Name, Extended Value)
{
    TNckValueType type = FValueType;
    // An explicit mark wins over G90/G91. Without one, G91 means incremental; under G90 a modulo
    // axis takes the shorter way round and other axes go to the absolute position.
    if (type == vtDefault) {
        if (FIncrementalMetrics) {
            type = vtIncremental;
        } else {
            type = vtAbsolute;
            if (const TMachineInfo *info = MachineInfo())
                for (int i = 0; i < cAxisCategoryCount; ++i) {
                    const TAxisRec &axis = info->Axis(i);
                    if (axis.IsModulo && axis.Name.compare(Name, Qt::CaseInsensitive) == 0) {
                        type = vtRotDirect;
                        break;
                    }
                }
        }
    }
    // Cleared before the name lookup, so the mark does not outlive this call even when an unknown
    // name raises.
    FValueType = vtDefault;

    const TAxisCategory category = FAxThere.IndexOfName(Name);
    const TAxisRec *axis = MachineAxis(Name);
    const Extended offset = axis != nullptr ? axis->OffsetPos : 0;
    // The start is the block's beginning, not a target written earlier in the block, so writing
    // the same axis twice with IC does not add up.
    const Extended start = FAxHere.Value(category);
    Extended target;
    switch (type) {
    case vtIncremental:
        target = start + Value;
        break;
    case vtRotDirect:
    case vtRotPositive:
    case vtRotNegative: {
        // Both ends are brought into one turn before the travel is taken. From 350 to 10 by DC
        // gives d = -340, more than half a turn, so it becomes 20 and the target is 370: the
        // position runs on past 360 and the drawn motion does not jump back. From 10 to 350, ACP
        // keeps 340, while ACN turns it into -20 and ends at -10.
        Extended d = SinumerikNorm360(Value - offset) - SinumerikNorm360(start);
        if ((type == vtRotDirect && std::fabs(d) > 180) || (type == vtRotPositive && d < 0)
            || (type == vtRotNegative && d > 0))
            d = SinumerikComplement(d);
        target = start + d;
        break;
    }
    default:
        // Axis values are held without the machine's axis offset: with an offset of 5, a
        // programmed 20 is stored as 15, and GetAx adds the 5 again.
        target = Value - offset;
        break;
    }
    FAxThere.SetAxisValue(category, double(target));
}

Extended TSinumerikNck::GetAx(const QString &Name)
{
    const TAxisRec *axis = MachineAxis(Name);
    // Answers the target of the current block, which SetAx may already have changed, not the
    // position at the block's start.
    return FAxThere.Value(FAxThere.IndexOfName(Name)) + (axis != nullptr ? axis->OffsetPos : 0);
}

Extended TSinumerikNck::AxOffset(const QString &Name)
{
    const TAxisRec *axis = MachineAxis(Name);
    return axis != nullptr ? axis->OffsetPos : 0;
}

Extended TSinumerikNck::AxLimitPlus(const QString &Name)
{
    const TAxisRec *axis = MachineAxis(Name);
    return axis != nullptr ? axis->RangeMax : 0;
}

Extended TSinumerikNck::AxLimitMinus(const QString &Name)
{
    const TAxisRec *axis = MachineAxis(Name);
    return axis != nullptr ? axis->RangeMin : 0;
}

Extended TSinumerikNck::R(int Index)
{
    // The check has to come before the resize below, as a negative index cast to size_t would ask
    // for an enormous vector.
    if (Index < 0 || Index >= MaxRParameters)
        throw ESimIndexError(QStringLiteral("R[%1]: index out of range").arg(Index));
    // Reading a parameter that was never written creates it, and the ones below it, as 0.
    if (size_t(Index) >= FRParameters.size())
        FRParameters.resize(size_t(Index) + 1, 0);
    return FRParameters[size_t(Index)];
}

void TSinumerikNck::SetR(int Index, Extended Value)
{
    // Called for its side effects: it raises on a bad index and grows the vector, so the write
    // below stays inside it.
    R(Index);
    FRParameters[size_t(Index)] = Value;
}

int TSinumerikNck::WZ(int Index) const
{
    if (Index < 0 || Index > 4)
        throw ESimIndexError(QStringLiteral("WZ[%1]: index out of range").arg(Index));
    return FWZ[size_t(Index)];
}

void TSinumerikNck::SetWZ(int Index, int Value)
{
    // Called for its range check alone; the value is dropped.
    WZ(Index);
    FWZ[size_t(Index)] = Value;
}

QString TSinumerikNck::GeoAx(int Index) const
{
    if (Index < 1 || Index > 3)
        throw ESimIndexError(QStringLiteral("GeoAx[%1]: index out of range").arg(Index));
    return FGeoAx[size_t(Index - 1)];
}

void TSinumerikNck::SetGeoAx(int Index, const QString &Value)
{
    // Called for the range check. Index counts from 1, the array from 0.
    GeoAx(Index);
    FGeoAx[size_t(Index - 1)] = Value;
    // FGeoCat must follow every change of the names, since GeoOf and CalcGeoTarget read the
    // categories and not the names.
    ResolveGeoAxes();
}

void TSinumerikNck::ResolveGeoAxes()
{
    // Unnamed geometry axes (no machine information) stay X1, Y1, Z1.
    static constexpr TAxisCategory defaults[3] = { cAxisX1, cAxisY1, cAxisZ1 };
    for (size_t i = 0; i < 3; ++i) {
        FGeoCat[i] = defaults[i];
        // The validity test comes first because looking up an unknown name raises; such a name
        // leaves the default axis in place.
        if (!FGeoAx[i].isEmpty() && FAxThere.IsValidAxName(FGeoAx[i]))
            FGeoCat[i] = FAxThere.IndexOfName(FGeoAx[i]);
    }
}

TVektor TSinumerikNck::GeoOf(const TAxValues &Values) const
{
    return TVektor::Create(Values.Value(FGeoCat[0]), Values.Value(FGeoCat[1]), Values.Value(FGeoCat[2]));
}

void TSinumerikNck::SetKAKPivot(Extended Value)
{
    FKAKPivot = Value;
    // The pivot is kept in FKAKPivot as well, so ResetState can hand it to the head again.
    FKardanKopf.SetToolZOffset(Value);
}

// --- G and M codes ------------------------------------------------------------------------

void TSinumerikNck::SetG(int Value)
{
    switch (Value) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Relies on ekG0 to ekG3 standing next to each other in this order: 2 gives ekG2.
        FMotionType = TInstructionType(ekG0 + Value);
        break;
    case 4:
        FDwell = true;
        break;
    case 17:
    case 18:
    case 19:
        FAktFace = Value - 17;
        // G17, G18 and G19 become 0, 1 and 2, the values PlaneBases and DoRotA test for.
        break;
    case 40:
    case 41:
    case 42:
        FToolCorrectionType = TToolCorrectionType(Value - 40);
        break;
    case 450:
    case 451:
        FTransitionCircles = Value == 450;
        break;
    case 53:
        // Holds for this block: Execute takes it back after the handlers have run.
        SetOverrideZeroTransformation(true);
        break;
    case 54:
    case 55:
    case 56:
    case 57:
        // G54 to G57 give 1 to 4 and G500 to G599 give 0 to 99, so G54 and G501 share a number.
        // Repeating the number in force skips the recalculation.
        if (FCurrentZeroTransformation != Value - 53) {
            FCurrentZeroTransformation = Value - 53;
            RecalcFrame();
        }
        break;
    case 90:
    case 91:
        FIncrementalMetrics = Value == 91;
        break;
    default:
        if (Value >= 500 && Value <= 599 && FCurrentZeroTransformation != Value - 500) {
            FCurrentZeroTransformation = Value - 500;
            RecalcFrame();
        }
        break;
    }
}

void TSinumerikNck::SetM(int Value)
{
    FM = Value;
    if (Value == 30)
        DoRet();
}

// --- Tools ---------------------------------------------------------------------------------

void TSinumerikNck::SelectTool()
{
    // The block's own word goes before the modal one. Empty, non-finite or too large values count
    // as 0, because converting them to int would be undefined.
    const auto numberOf = [this](TAddressIdent Ident) {
        const TAddressValue &value = FAddressStore[0][Ident] ? FAddressStore[0][Ident] : FAddressStore[1][Ident];
        return value && std::isfinite(*value) && std::fabs(*value) < 2147483647.0L ? int(std::trunc(*value)) : 0;
    };
    const int t = numberOf(aiT);
    const int d = numberOf(aiD);
    // Set ahead of the early returns, so the check at the block's end also sees requests that
    // leave the tool unchanged.
    FToolRequested = true;
    if (t == F_Tool.WerkzeugNr && d == F_Tool.SchneidenNr)
        return;
    const TMachineInfo *info = MachineInfo();
    F_Tool.Clear();
    if (info == nullptr)
        return;
    for (int i = 1; i <= info->ToolCount(); ++i) {
        const TToolInfoRec tool = info->Tool(i);
        if (tool.WerkzeugNr == t && tool.SchneidenNr == d) {
            F_Tool = tool;
            // Selecting a tool drops the rotation of the one before and works out offset,
            // direction and frame for the new one.
            DoToolRot(0);
            return;
        }
    }
}

void TSinumerikNck::CheckSelectedTool()
{
    if (!FToolRequested)
        return;
    FToolRequested = false;
    // T and D may come in either order within the block: only its end tells. D0 (and a
    // tool without an edge yet) selects no offsets on the control either.
    const TAddressValue t = FAddressStore[0][aiT] ? FAddressStore[0][aiT] : FAddressStore[1][aiT];
    const TAddressValue d = FAddressStore[0][aiD] ? FAddressStore[0][aiD] : FAddressStore[1][aiD];
    if (MachineInfo() == nullptr || !t || !d || *t == 0 || *d == 0)
        return;
    // Both numbers at 0 are taken as the sign that the search in SelectTool left the record
    // cleared.
    if (F_Tool.WerkzeugNr == 0 && F_Tool.SchneidenNr == 0)
        FDeviations.append(QStringLiteral("line %1: tool T%2 D%3 is not on the machine")
                               .arg(SrcLineNr())
                               .arg(double(*t))
                               .arg(double(*d)));
}

void TSinumerikNck::RotatedTool(const TToolInfoRec &Tool, Extended Angle, TVektor &Offset,
                                TVektor &Direction) const
{
    const Extended a = Angle * SinumerikDegToRad;
    // The rotation moves the second correction and the direction but not the base position: at 90
    // degrees a correction of (100, 0, 0) becomes (0, 100, 0).
    Offset = Tool.BasePosition + SinumerikRotZ(Tool.Korrekt2, a);
    Direction = SinumerikRotZ(Tool.Direction, a);
}

void TSinumerikNck::DoToolRot(Extended Angle)
{
    // An angle of 0 is worked out even when it is already in force. SelectTool depends on this: it
    // passes 0 after changing the tool, and a plain equality test would keep the offsets of the
    // previous one.
    if (Angle == F_ToolRot && std::fabs(Angle) >= 1e-5)
        return;
    F_ToolRot = Angle;
    TVektor offset;
    RotatedTool(F_Tool, Angle, offset, F_ToolOrientation);
    SetToolOffset(offset);
}

void TSinumerikNck::DoToolRotKak(Extended Angle, Extended Slope)
{
    // The opposite direction to ApplyKardanHead: angle and slope are given and the head's B and C
    // positions follow. Length and angles must be set before the two Calc calls. The axis
    // positions are left for the program to read; no axis moves here.
    FKardanKopf.SetToolLeng2(SinumerikLength(F_Tool.Korrekt2));
    FKardanKopf.SetDrehung(Angle);
    FKardanKopf.SetNeigung(Slope + 90);
    FKardanKopf.CalcBCAchse();
    FKardanKopf.CalcKorrekturVektor();
    FKakCAchse = FKardanKopf.CAchse();
    FKakBAchse = FKardanKopf.BAchse();
    SetToolOffset(F_Tool.BasePosition - FKardanKopf.ToolKorr());
    F_ToolOrientation = SinumerikPolarUnit(FKardanKopf.Drehung(), FKardanKopf.Neigung());
}

void TSinumerikNck::DoToolDyn()
{
    // Takes just the z part of the second correction; the tool's rotation and direction stay as
    // they were.
    SetToolOffset(F_Tool.BasePosition + TVektor::Create(0, 0, F_Tool.Korrekt2.z));
}

void TSinumerikNck::SetToolOffset(const TVektor &Value)
{
    F_ToolOffset = Value;
    // With the zero offsets suppressed the frame is the identity and holds no tool offset. The new
    // one enters when the suppression ends, which recalculates.
    if (!FOverrideZeroTransformation)
        RecalcFrame();
}

// --- Frames --------------------------------------------------------------------------------

void TSinumerikNck::SetOffset(int Index, Extended XOfs, Extended YOfs, Extended ZOfs)
{
    FZeroOffset = TVektor::Create(XOfs, YOfs, ZOfs);
    PnlEdgeIndex = Index;
}

void TSinumerikNck::SetOverrideZeroTransformation(bool Value)
{
    if (FOverrideZeroTransformation == Value)
        return;
    // The flag has to change before the recalculation, as RecalcFrame decides by it.
    FOverrideZeroTransformation = Value;
    RecalcFrame();
}

void TSinumerikNck::RecalcFrame()
{
    TVektor edge;
    if (const TMachineInfo *info = MachineInfo())
        for (int i = 1; i <= info->EdgeCount(); ++i) {
            const TEdgeRec rec = info->Edge(i);
            // The search does not stop at a hit, so of several edges with this id the last one
            // counts.
            if (rec.OffsetId == PnlEdgeIndex)
                edge = rec.Position;
        }
    // Updated even while the frame is suppressed, because ToPanel and CreateState read it then
    // too.
    PanelNullPunkt = edge + FZeroOffset;
    if (FOverrideZeroTransformation) {
        SetFrame(IdentityMatrix4e);
        return;
    }
    TMatrix4e frame;
    // The translation is zero point minus tool offset, as the axes carry the head and not the tool
    // tip: a zero point of 100 and an offset of 30 shift by 70.
    MatrixMul(FUserFrame, TranslationMatrix(VektorToVector3e(PanelNullPunkt - F_ToolOffset)), frame);
    SetFrame(frame);
}

void TSinumerikNck::SetFrame(const TMatrix4e &Value)
{
    FFrame = Value;
    FInvFrame = Value;
    MatrixInvertieren(FInvFrame); // a singular frame (SCALE X0) inverts to the identity
}

void TSinumerikNck::DoTrans()
{
    // Starting from the identity makes TRANS replace the user frame, rotations and scales
    // included, where ATRANS adds to it. Without axis words it therefore just clears the frame.
    FUserFrame = IdentityMatrix4e;
    DoTransA();
}

void TSinumerikNck::DoTransA()
{
    const TVector3e shift = MakeVector3e(Word(aiX).value_or(0), Word(aiY).value_or(0), Word(aiZ).value_or(0));
    // The new step is the left factor and the frame so far the right one. Swapping them would
    // change the result as soon as the frame holds a rotation or scale. The other additive methods
    // keep the same order.
    MatrixMul(TranslationMatrix(shift), FUserFrame, FUserFrame);
    RecalcFrame();
}

void TSinumerikNck::DoRot()
{
    FUserFrame = IdentityMatrix4e;
    DoRotA();
}

void TSinumerikNck::DoRotA()
{
    TMatrix4e r = IdentityMatrix4e;
    // RPL wins over X, Y and Z in the block and turns about the axis normal to the active plane: Z
    // in G17, Y in G18, X in G19.
    if (const TAddressValue rpl = Word(aiRPL)) {
        const Extended a = *rpl * SinumerikDegToRad;
        r = FAktFace == 0 ? RotMatrixZ(a) : FAktFace == 1 ? RotMatrixY(a) : RotMatrixX(a);
    } else {
        // Z, Y and X are multiplied in this fixed order, whatever their order in the block,
        // because rotations about different axes do not commute.
        if (const TAddressValue z = Word(aiZ))
            MatrixMul(RotMatrixZ(*z * SinumerikDegToRad), r, r);
        if (const TAddressValue y = Word(aiY))
            MatrixMul(RotMatrixY(*y * SinumerikDegToRad), r, r);
        if (const TAddressValue x = Word(aiX))
            MatrixMul(RotMatrixX(*x * SinumerikDegToRad), r, r);
    }
    MatrixMul(r, FUserFrame, FUserFrame);
    RecalcFrame();
}

void TSinumerikNck::DoScale()
{
    FUserFrame = IdentityMatrix4e;
    DoScaleA();
}

void TSinumerikNck::DoScaleA()
{
    // An axis not named keeps factor 1; a default of 0, as for TRANS, would flatten it.
    const TVector3e factors = MakeVector3e(Word(aiX).value_or(1), Word(aiY).value_or(1), Word(aiZ).value_or(1));
    MatrixMul(ScaleMatrix3e(factors), FUserFrame, FUserFrame);
    RecalcFrame();
}

void TSinumerikNck::DoMirror()
{
    FUserFrame = IdentityMatrix4e;
    DoMirrorA();
}

void TSinumerikNck::DoMirrorA()
{
    // Every axis named in the block is mirrored, whatever its value (MIRROR X0): its
    // coordinates change sign in the frame. Paths are worked out in programmed
    // coordinates and then taken through the frame, so arcs turn the other way and the
    // radius correction runs on the other side, as on the control.
    const TVector3e factors = MakeVector3e(Word(aiX) ? -1 : 1, Word(aiY) ? -1 : 1, Word(aiZ) ? -1 : 1);
    MatrixMul(ScaleMatrix3e(factors), FUserFrame, FUserFrame);
    RecalcFrame();
}

TVektor TSinumerikNck::ToMachine(const TVektor &P)
{
    return TransformVektorMatrix(P, FFrame);
}

TVektor TSinumerikNck::ToProgram(const TVektor &P)
{
    return TransformVektorMatrix(P, FInvFrame);
}

TVektor TSinumerikNck::ToPanel(const TVektor &P)
{
    // Takes the shift of RecalcFrame out again, which leaves the point as the user frame places
    // it. With a zero point of 100, a tool offset of 30 and no user frame, a programmed 5 is 75 on
    // the machine and 75 + 30 - 100 = 5 here.
    return ToMachine(P) + F_ToolOffset - PanelNullPunkt;
}

void TSinumerikNck::NotSimulated(const QString &What)
{
    FDeviations.append(QStringLiteral("line %1: not simulated as programmed (%2)").arg(SrcLineNr()).arg(What));
}

// --- Blocks --------------------------------------------------------------------------------

void TSinumerikNck::ApplyKardanHead()
{
    // Takes B and C from the target values, so rotary words of this block already count. Axes and
    // length must be set before the Calc calls, and the new offset also rebuilds the frame unless
    // it is suppressed.
    FKardanKopf.SetToolLeng2(SinumerikLength(F_Tool.Korrekt2));
    FKardanKopf.SetCAchse(FAxThere.Value(cAxisC1));
    FKardanKopf.SetBAchse(FAxThere.Value(cAxisB1));
    FKardanKopf.CalcDrehungNeigung();
    FKardanKopf.CalcKorrekturVektor();
    FKakCAchse = FKardanKopf.CAchse();
    FKakBAchse = FKardanKopf.BAchse();
    SetToolOffset(F_Tool.BasePosition - FKardanKopf.ToolKorr());
    F_ToolOrientation = SinumerikPolarUnit(FKardanKopf.Drehung(), FKardanKopf.Neigung());
}

void TSinumerikNck::CalcGeoTarget()
{
    // Going back through the current frame gives axes without a word the program coordinate of
    // where they stand, so a new TRANS alone does not move them.
    TVektor q = ToProgram(GeoOf(FAxThere));
    Extended *component[3] = { &q.x, &q.y, &q.z };
    for (size_t i = 0; i < 3; ++i)
        if (const TAddressValue value = FAddressStore[0][i]) {
            // The index works for both arrays because aiX, aiY and aiZ are 0, 1 and 2.
            if (FIncrementalMetrics || FGeoValInc[i])
                *component[i] += *value;
            else
                *component[i] = *value;
        }
    // Must stand between the two conversions: the head changes the tool offset and so the frame,
    // and converting q afterwards keeps the programmed point while the linear axes make up for the
    // swivel.
    if (FActiveTransformation == 1)
        ApplyKardanHead();
    const TVektor m = ToMachine(q);
    FAxThere.SetAxisValue(FGeoCat[0], double(m.x));
    FAxThere.SetAxisValue(FGeoCat[1], double(m.y));
    FAxThere.SetAxisValue(FGeoCat[2], double(m.z));
}

void TSinumerikNck::Execute()
{
    // A frame block and a dwell move nothing; G0 to G3 stay in force for the blocks
    // after them.
    const TInstructionType instruction
        = FFrameInstruction != ekNone ? FFrameInstruction : FDwell ? ekNone : FMotionType;
    // Before the first G0 to G3 after a reset the motion type is ekNone, and X, Y and Z words then
    // change no axis target.
    const bool motion = instruction >= ekG0 && instruction <= ekG3;
    if (motion) {
        if (Word(aiAR))
            NotSimulated(QStringLiteral("AR"));
        // Has to precede the handlers, which read the finished target through GetLine and GetArc.
        CalcGeoTarget();
    }
    switch (instruction) {
    case ekG0:
        DoG0();
        break;
    case ekG1:
        DoG1();
        break;
    case ekG2:
        DoG2();
        break;
    case ekG3:
        DoG3();
        break;
    case ekTrans:
        DoTrans();
        break;
    case ekTransA:
        DoTransA();
        break;
    case ekRot:
        DoRot();
        break;
    case ekRotA:
        DoRotA();
        break;
    case ekMirror:
        DoMirror();
        break;
    case ekMirrorA:
        DoMirrorA();
        break;
    case ekScale:
        DoScale();
        break;
    case ekScaleA:
        DoScaleA();
        break;
    case ekNone:
        if (FDwell)
            DoDwell();
        else
            DoNoMotion();
        break;
    }
    // Cleared after the switch, so the modal motion type applies again from the next block.
    FFrameInstruction = ekNone;
    FDwell = false;
    CheckSelectedTool();
    // Comes after the handlers, so a G53 block is drawn in machine coordinates and the block after
    // it has its frame back.
    SetOverrideZeroTransformation(false);
    // I, J, K, CR, AR, Turn and RPL are not in the list: they hold for their own block and vanish
    // when row 0 is emptied.
    static constexpr TAddressIdent modal[] = { aiX, aiY, aiZ, aiA, aiB, aiC, aiU, aiV, aiW, aiD, aiF, aiS, aiT };
    for (const TAddressIdent ident : modal)
        if (FAddressStore[0][ident])
            FAddressStore[1][ident] = FAddressStore[0][ident];
    FAddressStore[0].fill(std::nullopt);
    FGeoValInc.fill(false);
    // The last step, because until here FAxHere is the start point the handlers need.
    FAxHere = FAxThere;
}

void TSinumerikNck::DoDwell()
{
    Extended ms = 0;
    const TAddressValue seconds = Word(aiF);
    const TAddressValue revolutions = Word(aiS);
    if (seconds) {
        ms = *seconds * 1000;
    } else if (revolutions) {
        // Row 0 holds the number of revolutions under S, so the speed comes from the modal row. 30
        // revolutions at a speed of 600 give 30 / 600 * 60000 = 3000 ms.
        const TAddressValue &speed = FAddressStore[1][aiS];
        if (speed && *speed > 0)
            ms = *revolutions / *speed * 60000;
        else
            NotSimulated(QStringLiteral("G4 S without spindle speed"));
    }
    // The dwell's F and S are no feed and no spindle speed.
    FAddressStore[0][aiF].reset();
    FAddressStore[0][aiS].reset();
    const Extended longest = std::numeric_limits<int>::max();
    // Limited to the int range before rounding; a negative or non-finite time waits 0 ms.
    DoWait(std::isfinite(ms) && ms > 0 ? int(std::lround(std::min(ms, longest))) : 0);
}

// --- What the handlers read ----------------------------------------------------------------

void TSinumerikNck::GetLine(TVektor &Start, TVektor &End)
{
    // Both points go through the frame in force now, so the line comes out in the coordinates of
    // this block.
    Start = ToProgram(GeoOf(FAxHere));
    End = ToProgram(GeoOf(FAxThere));
}

void TSinumerikNck::PlaneBases(Extended R, TVektor &BaseX, TVektor &BaseY) const
{
    // G17 X/Y, G18 Z/X, G19 Y/Z: each seen from the positive third axis, so that G2 turns
    // clockwise in it.
    switch (FAktFace) {
    case 1:
        BaseX = TVektor::Create(0, 0, R);
        BaseY = TVektor::Create(R, 0, 0);
        break;
    case 2:
        BaseX = TVektor::Create(0, R, 0);
        BaseY = TVektor::Create(0, 0, R);
        break;
    default:
        BaseX = TVektor::Create(R, 0, 0);
        BaseY = TVektor::Create(0, R, 0);
        break;
    }
}

void TSinumerikNck::GetArc(bool Clockwise, TVektor &Center, TVektor &Start, TVektor &End,
                           TVektor &BaseX, TVektor &BaseY, int &Turns)
{
    GetLine(Start, End);
    // The plane's axes as unit vectors: the arc is worked out in plane coordinates
    // (abscissa, ordinate, infeed).
    TVektor u;
    TVektor v;
    PlaneBases(1, u, v);
    // The cross product of abscissa and ordinate gives the infeed axis; in G18, Z cross X gives
    // +Y.
    const TVektor n = TVektor::Create(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const auto dot = [](const TVektor &A, const TVektor &B) { return A.x * B.x + A.y * B.y + A.z * B.z; };
    const auto local = [&](const TVektor &P) { return TVektor::Create(dot(P, u), dot(P, v), dot(P, n)); };
    const auto global = [&](const TVektor &L) { return u * L.x + v * L.y + n * L.z; };
    Extended r;
    if (const TAddressValue cr = Word(aiCR)) {
        r = *cr;
        const TVektor s = local(Start);
        // The end is brought to the start's infeed height, so the climb of a helix does not enter
        // the search for the centre.
        const TVektor e = TVektor::Create(dot(End, u), dot(End, v), s.z);
        TVektor m1;
        TVektor m2;
        TVektor m;
        switch (KreisMittelpunkte(s, e, std::fabs(r), m1, m2)) {
        case 0:
            // With no centre found, the middle between start and end stands in for it.
            m = (s + e) / 2;
            break;
        case 1:
            m = m1;
            break;
        default: {
            const Extended sweep = BogenWinkel(s, e, m1, Clockwise);
            // A positive CR asks for the arc of at most half a turn, a negative one for the longer
            // arc. With CR = -10 and a sweep of 90 degrees about m1, the two tests differ and m2
            // is taken, whose arc covers the other 270.
            m = (std::fabs(sweep) > M_PIl) != (r < 0) ? m2 : m1;
            break;
        }
        }
        m.z = s.z;
        Center = global(m);
    } else {
        // I, J and K count from the start point, and a missing one is 0. In G17, I10 K5 puts the
        // centre 10 along X from the start, with radius 10.
        const TVektor ijk = TVektor::Create(Word(aiI).value_or(0), Word(aiJ).value_or(0), Word(aiK).value_or(0));
        // The centre lies in the plane through the start: an offset along the infeed
        // axis (K in G17) is no part of the radius.
        const TVektor inPlane = u * dot(ijk, u) + v * dot(ijk, v);
        r = SinumerikLength(inPlane);
        Center = Start + inPlane;
    }
    // The sign of CR has done its work in choosing the centre; the bases need the plain length.
    PlaneBases(std::fabs(r), BaseX, BaseY);
    const TAddressValue turn = Word(aiTurn);
    Turns = turn && std::isfinite(*turn) && std::fabs(*turn) < 1e6L ? int(*turn) : 0;
}

void TSinumerikNck::AppendActiveTools(TSimToolArray &Tools, int HeadNr, int ToolNr, int SpindleNr) const
{
    const TMachineInfo *info = MachineInfo();
    if (info == nullptr)
        return;
    for (int i = 1; i <= info->ToolCount(); ++i) {
        const TToolInfoRec tool = info->Tool(i);
        // A number of 0 matches any head, tool or spindle.
        if ((HeadNr != 0 && tool.HeadNr != HeadNr) || (ToolNr != 0 && tool.WerkzeugNr != ToolNr)
            || (SpindleNr != 0 && tool.SpindelNr != SpindleNr))
            continue;
        TVektor offset;
        TVektor direction;
        RotatedTool(tool, F_ToolRot, offset, direction);
        // Tools count as active together when, turned by the same angle, they point the way the
        // selected tool does, within 1e-5 per component.
        if (std::fabs(direction.x - F_ToolOrientation.x) > 1e-5 || std::fabs(direction.y - F_ToolOrientation.y) > 1e-5
            || std::fabs(direction.z - F_ToolOrientation.z) > 1e-5)
            continue;
        TSimToolRec rec;
        rec.ToolClass = tool.ToolClass;
        rec.ToolBase = tool.BasePosition;
        rec.ToolOffset = offset;
        rec.ToolOrientation = direction;
        rec.ToolDiameter = tool.Durchmesser;
        rec.ToolLength = tool.Laenge;
        rec.ToolLength2 = SinumerikLength(tool.Korrekt2);
        Tools.push_back(rec);
    }
}

std::unique_ptr<TNckState> TSinumerikNck::CreateState()
{
    auto state = std::make_unique<TNckState>();
    state->TraOri = FActiveTransformation;
    state->OverrideZeroTransformation = FOverrideZeroTransformation;
    state->AxValues = FAxThere;
    // A state made during the block must see the block's own F, which Execute has not yet moved to
    // the modal row.
    const TAddressValue &feed = FAddressStore[0][aiF] ? FAddressStore[0][aiF] : FAddressStore[1][aiF];
    state->Feed = feed && std::isfinite(*feed) && std::fabs(*feed) < 2147483647.0L ? int(std::trunc(*feed)) : 0;
    state->ToolCorrectionType = FToolCorrectionType;
    state->TransitionCircles = FTransitionCircles;
    state->FastForward = FMotionType == ekG0;

    // The setup is put together in a record the kernel keeps (its tool array keeps its
    // room) and compared with the last one before a state gets a copy: long runs of
    // blocks share one and allocate nothing for it.
    TNckSetup &setup = FNextSetup;
    setup.PanelDim = TFRect::Create(NullVektor, TVektor::Create(PnlDimX, PnlDimY, 0));
    setup.PanelOffset = PanelNullPunkt;
    setup.UserFrame = FUserFrame;
    setup.Frame = FFrame;
    for (int i = 0; i < 3; ++i)
        setup.GeoAxis[i] = FGeoCat[size_t(i)];
    setup.SpindleTools.resize(5);
    for (int i = 0; i < 5; ++i)
        setup.SpindleTools[i] = FWZ[size_t(i)];
    TSimToolArray &tools = setup.ActiveTools;
    tools.clear();
    const TMachineInfo *info = MachineInfo();
    // Judged by the numbers alone, without the direction test of AppendActiveTools. The record
    // built below from F_Tool is for a selection whose numbers fit no tool of the machine, or for
    // no selection at all.
    bool anyMatching = false;
    if (info != nullptr && (F_Tool.HeadNr != 0 || F_Tool.WerkzeugNr != 0 || F_Tool.SpindelNr != 0)) {
        for (int i = 1; i <= info->ToolCount() && !anyMatching; ++i) {
            const TToolInfoRec tool = info->Tool(i);
            anyMatching = (F_Tool.HeadNr == 0 || tool.HeadNr == F_Tool.HeadNr)
                && (F_Tool.WerkzeugNr == 0 || tool.WerkzeugNr == F_Tool.WerkzeugNr)
                && (F_Tool.SpindelNr == 0 || tool.SpindelNr == F_Tool.SpindelNr);
        }
        AppendActiveTools(tools, F_Tool.HeadNr, F_Tool.WerkzeugNr, F_Tool.SpindelNr);
    }
    if (!anyMatching) {
        TSimToolRec rec;
        rec.ToolClass = F_Tool.ToolClass;
        rec.ToolBase = F_Tool.BasePosition;
        rec.ToolOffset = F_ToolOffset;
        rec.ToolOrientation = F_ToolOrientation;
        rec.ToolDiameter = F_Tool.Durchmesser;
        rec.ToolLength = F_Tool.Laenge;
        rec.ToolLength2 = SinumerikLength(F_Tool.Korrekt2);
        tools.push_back(rec);
    }
    // Bit 0 stands for spindle 1: a value of 5 adds the tools of spindles 1 and 3. The selected
    // tool's own spindle is skipped, as its tools are in the list already.
    if (FDRILLS > 0)
        for (int spindle = 1; spindle <= 31; ++spindle)
            if (spindle != F_Tool.SpindelNr && (FDRILLS & (1 << (spindle - 1))) != 0)
                AppendActiveTools(tools, F_Tool.HeadNr, 0, spindle);
    // A program of a million moves holds a million states: those of consecutive blocks
    // share their frames, panel and tools.
    state->SetSetup(setup, FLastState);
    FLastState.Assign(*state);
    return state;
}

void TSinumerikNck::ResetState()
{
    FKardanKopf.SetToolRot(0);
    FKardanKopf.SetToolSlope(-90);
    FKardanKopf.SetToolLeng1(0);
    FKardanKopf.SetToolLeng2(0);
    // The pivot survives a reset; the other head settings return to fixed values.
    FKardanKopf.SetToolZOffset(FKAKPivot);
    for (auto &row : FAddressStore)
        row.fill(std::nullopt);
    FGeoValInc.fill(false);

    const TMachineInfo *info = MachineInfo();
    if (info != nullptr) {
        TAxValues values;
        for (int i = 0; i < cAxisCategoryCount; ++i) {
            const TAxisRec &axis = info->Axis(i);
            const auto category = TAxisCategory(i);
            values.SetAxisValue(category, double(axis.Position));
            if (axis.Enabled) {
                values.SetAxisName(category, axis.Name);
                values.SetAxisModulo(category, axis.IsModulo);
            } else if (category == cAxisB1) {
                // A B1 axis that is not enabled still gets the name A and modulo behaviour, so
                // programs that write A find an axis instead of raising.
                values.SetAxisName(category, QStringLiteral("A"));
                values.SetAxisModulo(category, true);
            }
        }
        FAxHere = values;
        FAxThere = values;
        for (size_t i = 0; i < 3; ++i)
            FGeoAx[i] = values.AxisName(TAxisCategory(cAxisX1 + int(i)));
    }
    // Needs the names taken over just above and the name table in FAxThere, so it follows both.
    ResolveGeoAxes();
    FUserFrame = IdentityMatrix4e;
    // Every run starts from the same modal state.
    FMotionType = ekNone;
    FFrameInstruction = ekNone;
    FDwell = false;
    FTransitionCircles = true;
    FAktFace = 0;
    FToolRequested = false;
    // No tool offsets from a run before: the frame is made without them.
    F_ToolRot = 0;
    F_ToolOffset = TVektor();
    F_ToolOrientation = TVektor::Create(0, 0, -1);
    FOverrideZeroTransformation = false;
    // The setter does nothing when the flag is unchanged, so the flag is forced to false first;
    // this guarantees a recalculation. The frame then stays the identity until the first Execute
    // ends the suppression.
    SetOverrideZeroTransformation(true);
    if (info != nullptr)
        F_Tool.Clear();
    FWZ.fill(0);
    FDeviations.clear(); // each run lists its own
    TSimNckBase::ResetState();
}
