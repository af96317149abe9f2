/*
 * Turns the places and tools of the machine tree into flat tool records for generation. A tool
 * info object first takes over its predecessor through Assign, then LoadAxes, LoadPlace and
 * LoadTool add their share, and FillToolRec writes the result out. Speeds, feeds and OEM data
 * gather on the way, so a later place or tool narrows or extends what is already there instead of
 * replacing it. TMaschDef collects the records and the warnings about tools it had to leave out,
 * and FillMachineConfig hands both on together with axes, tables, fields and edges.
 */
#include "MachineConfig/Types/OvCfgTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QCoreApplication>
#include <cmath>
#include <numbers>

void TCfgToolInfoObj::Assign(const TToolInfoObj &Source)
{
    TToolInfoObj::Assign(Source);
    if (auto *source = dynamic_cast<const TCfgToolInfoObj *>(&Source)) {
        // The base class decides in its own Assign what is taken over. Its part is therefore kept
        // aside while the whole object is copied, then put back, so the copy adds just the fields
        // declared in this class.
        const TToolInfoObj base = *this;
        *this = *source;
        static_cast<TToolInfoObj &>(*this) = base;
    }
}

void TCfgToolInfoObj::LoadAxes(IInterface *Link)
{
    TToolInfoObj::LoadAxes(Link);
    auto *axes = CachedSupports<IAxisControl>(Link);
    if (!axes)
        return;
    // X, Y and Z fall back to 1 when no second axis is found. C and B prefer the first axis, then
    // the second, and stay 0 when there is neither.
    XAxis = axes->GetAxisControl(cAxisX2) ? 2 : 1;
    YAxis = axes->GetAxisControl(cAxisY2) ? 2 : 1;
    ZAxis = axes->GetAxisControl(cAxisZ2) ? 2 : 1;
    CAxis = axes->GetAxisControl(cAxisC1) ? 1 : (axes->GetAxisControl(cAxisC2) ? 2 : 0);
    BAxis = axes->GetAxisControl(cAxisB1) ? 1 : (axes->GetAxisControl(cAxisB2) ? 2 : 0);
}

Extended TransmissionFactor(const TParentChain &Chain)
{
    Extended factor = 1;
    for (IInterface *item : Chain.Items())
        if (auto *gear = CachedSupports<ITransmission>(item)) {
            // Near-zero ratios become 1 before the sign is applied, so a reversing gear with ratio
            // 0 still contributes -1. Ratios 2 (reversing) and 0.5 give -2 * 0.5 = -1. The result
            // is never 0, which LoadPlace needs because it divides by the stored factor.
            Extended ratio = gear->GetTransmission();
            if (std::fabs(ratio) < 0.001)
                ratio = 1;
            factor *= gear->GetReverse() ? -ratio : ratio;
        }
    return factor;
}

Extended TransmissionFactor(IInterface *Obj)
{
    return TransmissionFactor(TParentChain(Obj));
}

namespace
{
// The merging rule of a value and its limits: a set source value is taken when the own
// one is not set, otherwise the tighter one stays.
void MergeRange(Extended &Value, Extended &Min, Extended &Max, double SrcValue, double SrcMin,
    double SrcMax, bool ClampValue)
{
    // Zero means "not set" on both sides. Upper limits and the value itself take the smaller
    // number, lower limits the larger one.
    const auto tighter = [](Extended &Own, double Src, bool TakeSmaller) {
        if (Src == 0)
            return;
        if (Own == 0)
            Own = Src;
        else
            Own = TakeSmaller ? std::min<Extended>(Own, Src) : std::max<Extended>(Own, Src);
    };
    tighter(Value, SrcValue, true);
    tighter(Max, SrcMax, true);
    tighter(Min, SrcMin, false);
    // Merging can push the limits past each other: own 5 to 20 with a source maximum of 3 gives 5
    // to 3. The maximum wins, and both become 3.
    if (Min != 0 && Max != 0 && Max < Min)
        Min = Max;
    // Own value 10 and maximum 20 merged with a source of 15, 5 to 8 gives value 10 and limits 5
    // to 8, so the value is clamped to 8. Without ClampValue it would stay 10, outside its limits.
    if (ClampValue && Value != 0) {
        if (Min != 0)
            Value = std::max(Value, Min);
        if (Max != 0)
            Value = std::min(Value, Max);
    }
}
} // namespace

void TCfgToolInfoObj::MergeLimits(IInterface *Source)
{
    // A position of -2 leaves the value inherited from further up the chain untouched.
    if (auto *dust = CachedSupports<IDustControlPos>(Source))
        if (dust->GetDustControlPos() != -2)
            PosAbsaugung = dust->GetDustControlPos();
    if (auto *feed = CachedSupports<IToolFeed>(Source))
        MergeRange(Feed, FeedMin, FeedMax, feed->GetFeed(), feed->GetFeedMin(), feed->GetFeedMax(), true);
    // Speeds are not clamped here, unlike feeds: Speed may lie outside SpeedMin and SpeedMax after
    // the merge.
    if (auto *speed = CachedSupports<IToolSpeed>(Source))
        MergeRange(Speed, SpeedMin, SpeedMax, speed->GetSpeed(), speed->GetSpeedMin(), speed->GetSpeedMax(), false);
    if (auto *oem = CachedSupports<IOemData>(Source)) {
        // OEM data is summed entry by entry, with new entries starting at 0: {1, 2} merged with
        // {3, 4, 5} gives {4, 6, 5}. Merging the same source twice would count it twice.
        if (oem->OemDataCount() > static_cast<int>(OemData.size()))
            OemData.resize(static_cast<size_t>(oem->OemDataCount()));
        for (int i = 0; i < oem->OemDataCount(); ++i)
            OemData[static_cast<size_t>(i)] += oem->OemData(i);
    }
}

void TCfgToolInfoObj::LoadPlace(IInterface *Place)
{
    TToolInfoObj::LoadPlace(Place);
    const TParentChain chain(Place);
    OffsetC = -Drehung;
    if (auto *aggregate = CachedSupports<ICustomChangeableAggregate>(Place))
        if (CachedSupports<ICustomHorizontalToolHolder>(Place) || CachedSupports<ICustomHorizontalAggregate>(Place)) {
            Aggregat = true;
            AggId = aggregate->GetDescription();
        }
    if (auto *offsets = CachedSupports<IWorkOffset>(Place)) {
        WorkOffset.clear();
        for (int i = 1; i <= offsets->WorkOffsetCount(); ++i)
            WorkOffset.push_back(offsets->GetWorkOffset(i));
        WorkOffsetDef = offsets->WorkOffsetDefault();
    }
    // Mode 1 gives LiftMode 0 and the angle marker -1; mode 0 gives LiftMode 1 and the angle of
    // the restriction. Without a restriction in the chain both fields keep what they had.
    if (auto *lift = chain.Find<ILiftRestriction>()) {
        const int mode = lift->GetLiftMode();
        LiftMode = 1 - mode;
        PosC_WzW = mode == 1 ? -1 : lift->GetLiftingAngle();
    }
    if (auto *magazine = CachedSupports<IMagRotation>(Place))
        MagRotation = magazine->GetMagRotation();
    IsMultiSpindle = chain.Find<IDrillingUnit>() != nullptr;
    FixedDrills = 0;
    // A spindle counts when it carries a tool and is not switched off; one without IEnabled is
    // taken as switched on.
    if (auto *multi = chain.Find<IMultiDrillAggregate>())
        for (int i = 0; i < multi->SpindleCount(); ++i) {
            auto *enabled = CachedSupports<IEnabled>(multi->Spindle(i));
            if ((!enabled || enabled->GetEnabled()) && multi->SpindleTool(i))
                ++FixedDrills;
        }
    UseCAxis = Is5Axis;
    UseBAxis = Is5Axis;
    // The C axis is used by 5-axis places, by vertical places with more than one fixed drill, and
    // by rotating places that are not vertical. A fixed, inclined place gets the workpiece side
    // its rotation points to, with Drehung converted from degrees to radians.
    if (std::fabs(Neigung - 90) < 0.001) {
        Direc = 0; // a vertical tool
        if (FixedDrills > 1)
            UseCAxis = true;
    } else if (Rotating) {
        Direc = -1;
        UseCAxis = true;
    } else
        Direc = WinkelZuSeite(Drehung * std::numbers::pi_v<long double> / 180);
    if (auto *range = CachedSupports<IGeoSlopeMinMax>(Place)) {
        NeigungMin = range->GetSlopeMin();
        NeigungMax = range->GetSlopeMax();
    }
    // Speeds inherited from the place above are already scaled by its factor, so only the change
    // is applied: going from 1 to -2 doubles them. The sign is kept in Transmission but must not
    // reach the speeds. This has to happen before MergeLimits, which brings in the limits of this
    // place unscaled.
    const Extended factor = TransmissionFactor(chain);
    const Extended scale = std::fabs(factor / Transmission);
    Speed *= scale;
    SpeedMin *= scale;
    SpeedMax *= scale;
    Transmission = factor;
    if (auto *safety = chain.Find<ISafetyDistZ>())
        Sicherheit.z = safety->GetSafetyDistZ();
    bool left = false, right = false;
    GetRotationSense(Place, left, right);
    TurnLeft = left;
    MergeLimits(Place);
}

void TCfgToolInfoObj::LoadTool(IInterface *Place, IInterface *Link)
{
    TToolInfoObj::LoadTool(Place, Link);
    auto *tool = CachedSupports<ICustomTool>(Link);
    if (!tool)
        return;
    if (auto *magazine = CachedSupports<IMagRotation>(Link))
        MagRotation = magazine->GetMagRotation();
    Description = tool->GetDescription();
    bool ok = false;
    // A type text that is not a whole number, including an empty one, counts as 0.
    ToolType = tool->GetToolTypeText().trimmed().toInt(&ok);
    if (!ok)
        ToolType = 0;
    Schneiden = tool->GetCutEdges();
    Schnittspeed = tool->GetCuttingSpeed();
    Zahnvorschub = tool->GetEdgeFeed();
    Nutzlaenge = tool->GetMaxDepth();
    Overlap = tool->GetOverlap();
    AnfahrDistZ = tool->GetSafetyDist();
    MergeLimits(Link);
    // The tool decides the turning direction only if it allows exactly one; with both or neither,
    // the direction found by LoadPlace stays.
    if (tool->GetTurnLeft() != tool->GetTurnRight())
        TurnLeft = tool->GetTurnLeft();
    VorschubZ = tool->GetAxialFeed();
    if (auto *router = CachedSupports<IRouterTool>(Link)) {
        EdgeAngle = router->GetEdgeAngle();
        EdgeOverlap = router->GetEdgeOverlap();
        Zustellung = router->GetMaxStepWidth();
        Raeumbreite = router->GetPocketWidth();
        AnfahrDistX = router->GetSafetyDistXY();
        Unterschneiden = router->GetUnterschneiden();
    }
    if (auto *saw = CachedSupports<ISawTool>(Link)) {
        Zustellung = saw->GetMaxStepWidth();
        Raeumbreite = saw->GetPocketWidth();
        AnfahrDistX = saw->GetSafetyDistXY();
        // The safety distance set for the place is reduced by the blade radius, but not below 0:
        // 50 with a blade diameter of 120 would be -10 and becomes 0.
        Sicherheit.z -= saw->GetBladeDiameter() * 0.5;
        if (Sicherheit.z < 0)
            Sicherheit.z = 0;
    }
}

void TCfgToolInfoObj::FillToolRec(TToolRec &TR) const
{
    TR.Identifier = Identifier;
    TR.ToolID = ToolID;
    TR.AggID = AggId;
    TR.Description = Description;
    TR.Rotating = Rotating;
    TR.Is5Axis = Is5Axis;
    TR.Kardanik = Kardanik;
    TR.WechselSpindel = WechselSpindel;
    TR.Aggregat = Aggregat;
    TR.Sloping = !IsSameValue(NeigungMax, NeigungMin, 0);
    TR.ToolClass = ToolClass;
    TR.HeadNr = HeadNr;
    TR.WerkzeugNr = WerkzeugNr;
    TR.SchneidenNr = SchneidenNr;
    TR.SpindelNr = SpindleNr;
    TR.MagazinNr = MagazinNr;
    // Korrekt holds the computed length correction relative to the position, while BaseKorrekt
    // holds the field of that name unchanged.
    TR.Korrekt = LengKorrekt() - Position;
    TR.BaseKorrekt = Korrekt;
    TR.PivotPunkt = PivotPunkt;
    TR.Position = Position;
    TR.BasePosition = BasePosition;
    // Saws store their radius as length and the edge width as diameter: a blade of 300 with a 4
    // wide edge gives Laenge 150 and Durchmesser 4.
    if (ToolClass == 2) {
        TR.Laenge = SawDiameter * 0.5;
        TR.Durchmesser = SawEdgeWidth;
        TR.AbnutzungD = SawEdgeWidthWear;
    } else {
        TR.Laenge = Laenge;
        TR.Durchmesser = Durchmesser;
        TR.AbnutzungD = AbnutzungD;
    }
    TR.Drehung = Drehung;
    TR.Neigung = Neigung;
    TR.NeigungMin = NeigungMin;
    TR.NeigungMax = NeigungMax;
    TR.MagRotation = MagPlaceRot + MagRotation;
    TR.UseCAxis = UseCAxis;
    TR.UseBAxis = UseBAxis;
    TR.ToolType = ToolType;
    TR.Direc = Direc;
    TR.Schneiden = Schneiden;
    TR.PosAbsaugung = PosAbsaugung;
    TR.LiftMode = LiftMode;
    TR.TurnLeft = TurnLeft;
    TR.XAxis = XAxis;
    TR.YAxis = YAxis;
    TR.ZAxis = ZAxis;
    TR.CAxis = CAxis;
    TR.BAxis = BAxis;
    TR.IsMultiSpindle = IsMultiSpindle;
    TR.FixedDrills = FixedDrills;
    TR.Sicherheit = Sicherheit;
    TR.Nutzlaenge = Nutzlaenge;
    TR.OffsetC = OffsetC;
    TR.Raeumbreite = Raeumbreite;
    TR.Overlap = Overlap;
    TR.Schnittspeed = Schnittspeed;
    TR.VorschubZ = VorschubZ;
    TR.Zahnvorschub = Zahnvorschub;
    TR.AnfahrDistX = AnfahrDistX;
    TR.AnfahrDistZ = AnfahrDistZ;
    TR.Transmission = Transmission;
    TR.Zustellung = Zustellung;
    TR.EdgeAngle = EdgeAngle;
    TR.EdgeOverlap = EdgeOverlap;
    TR.PosC_WzW = PosC_WzW;
    TR.UnterSchneiden = Unterschneiden;
    TR.Drehzahl = Speed;
    TR.MinSpeed = SpeedMin;
    TR.MaxSpeed = SpeedMax;
    TR.Vorschub = Feed;
    TR.MinFeed = FeedMin;
    TR.MaxFeed = FeedMax;
    TR.ToolCarrierDef = WorkOffsetDef;
    TR.SetToolCarrierCount(static_cast<int>(WorkOffset.size()));
    // Entry 0 is the zero offset, and the offsets of the place follow from index 1.
    TR.ToolCarrierOffset[0] = TVektor();
    for (size_t i = 0; i < WorkOffset.size(); ++i)
        TR.ToolCarrierOffset[i + 1] = WorkOffset[i];
    // Picks the carrier with the greatest z. The comparison is strict, so the lowest index wins a
    // tie, and 0 remains when no offset lies above zero.
    TR.MovingToolCarrier = 0;
    for (size_t i = 1; i < TR.ToolCarrierOffset.size(); ++i)
        if (TR.ToolCarrierOffset[i].z > TR.ToolCarrierOffset[static_cast<size_t>(TR.MovingToolCarrier)].z)
            TR.MovingToolCarrier = static_cast<int>(i);
    TR.SelectedToolCarrier = TR.ToolCarrierDef;
    TR.OemMode = OemData;
}

// --- TMaschDef ------------------------------------------------------------------------------

TMaschDef::TMaschDef(bool Register)
    : TBaseToolInfo(false)
{
    // The base is built with false and registration waits until here, because virtual calls made
    // from a base constructor do not reach the overrides of this class.
    if (Register)
        RegisterClient();
}

TMaschDef::~TMaschDef()
{
    UnregisterClient();
}

TToolRec TMaschDef::Tool(int Index) const
{
    if (Index < 1)
        return TToolRec();
    // An index beyond ToolCount throws std::out_of_range, unlike one below 1.
    return FTool.at(static_cast<size_t>(Index - 1));
}

void TMaschDef::LoadData()
{
    // AddTool only appends, so both lists must be empty before the base class starts loading;
    // otherwise a second load would double the tools.
    FTool.clear();
    FWarnings.clear();
    if (Machine())
        FTool.reserve(10);
    TBaseToolInfo::LoadData();
}

std::unique_ptr<TToolInfoObj> TMaschDef::CreateToolInfo()
{
    return std::make_unique<TCfgToolInfoObj>();
}

void TMaschDef::AddTool(TToolInfoObj &Info)
{
    if (Info.ToolClass == -1)
        return; // empty places and aggregates without a cutting tool
    if (Info.WerkzeugNr == 0) {
        // Generation goes on without the tool, but says so.
        FWarnings.append(QCoreApplication::translate("TMaschDef", "Werkzeug %1 hat keine Werkzeugnummer und fehlt in der Erzeugung")
                             .arg(Info.Identifier));
        return;
    }
    TToolRec rec;
    // The cast is unchecked and relies on CreateToolInfo having made the object.
    static_cast<const TCfgToolInfoObj &>(Info).FillToolRec(rec);
    FTool.push_back(std::move(rec));
}

void FillMachineConfig(TMachineConfig &Config, QStringList *Warnings)
{
    TMaschDef def;
    // Axes count from 0, while tables, fields and edges count from 1, each after its count has
    // been set.
    for (int i = 0; i < cAxisCategoryCount; ++i)
        Config.SetAxis(static_cast<TAxisCategory>(i), def.Axis(i));
    Config.SetTableCount(def.TableCount());
    for (int i = 1; i <= def.TableCount(); ++i)
        Config.SetTable(i, def.Table(i));
    Config.SetFieldCount(def.FieldCount());
    for (int i = 1; i <= def.FieldCount(); ++i)
        Config.SetField(i, def.Field(i));
    Config.SetEdgeCount(def.EdgeCount());
    for (int i = 1; i <= def.EdgeCount(); ++i)
        Config.SetEdge(i, def.Edge(i));
    // The records can be moved out because def is local and not asked for tools again. The
    // warnings replace the contents of the caller's list instead of being appended.
    Config.SetTools(def.TakeTools());
    if (Warnings)
        *Warnings = def.Warnings();
}
