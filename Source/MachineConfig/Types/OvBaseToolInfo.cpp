/*
 * Walks the configuration tree from the machine down and hands a filled data object for a tool
 * place to AddTool. LoadTools recurses: at a node it copies the parent's data, adds what the node
 * knows about axes, numbers and placement, and passes the result on, so values collect from the
 * root outward. At a change spindle it mounts the magazine aggregates one after the other and puts
 * the former one back at the end, so the configuration is altered while the walk runs.
 * BasePosition plus Position gives the absolute place; MakeBasePos moves the boundary between the
 * two.
 */
#include "MachineConfig/Types/OvBaseToolInfo.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkGeometryObjects.h"

#include <numbers>

namespace
{
constexpr Extended cDegToRad = std::numbers::pi_v<long double> / 180;

// The trimmed text must be a number as a whole: " 12 " gives 12, while "12a" and an empty text
// give Default.
int NumberOrDefault(const QString &Text, int Default)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}
} // namespace

TParentChain::TParentChain(IInterface *Obj)
{
    // The limit of 1000 entries ends the walk even if the parent links form a circle.
    while (Obj && FItems.size() < 1000) {
        FItems.push_back(Obj);
        auto *link = CachedSupports<IParentLink>(Obj);
        Obj = link ? link->GetParent() : nullptr;
    }
}

int GetToolPlaceNr(const TParentChain &Chain)
{
    for (IInterface *item : Chain.Items())
        if (auto *nr = CachedSupports<IToolPlaceNr>(item)) {
            // The first non-empty text decides, even when it is no number: "A5" gives 0 and the
            // ancestors further up are not asked.
            const QString text = nr->GetToolPlaceNr();
            if (!text.isEmpty())
                return NumberOrDefault(text, 0);
        }
    return 0;
}

int GetToolPlaceNr(IInterface *Obj)
{
    return GetToolPlaceNr(TParentChain(Obj));
}

// --- TToolInfoObj ---------------------------------------------------------------------------

void TToolInfoObj::Assign(const TToolInfoObj &Source)
{
    // The copy below overwrites the whole object, so the values that belong to this object's own
    // tool are set aside first and put back afterwards.
    const QString toolId = ToolID;
    const Extended saw[4] = { SawDiameter, SawDiameterWear, SawEdgeWidth, SawEdgeWidthWear };
    *this = Source;
    ToolID = toolId;
    SawDiameter = saw[0];
    SawDiameterWear = saw[1];
    SawEdgeWidth = saw[2];
    SawEdgeWidthWear = saw[3];
}

void TToolInfoObj::MakeBasePos()
{
    // The sum of both vectors stays the same: base 100 and position 20 become base 120 and
    // position 0. Later places are then measured from the new base.
    BasePosition = BasePosition + Position;
    Position = TVektor();
}

TVektor TToolInfoObj::Tilted(const TVektor &V) const
{
    // The turn is done in spherical coordinates: the first component passes through unchanged, the
    // rotation is added to the second and the slope to the third, both converted from degrees to
    // radians.
    const TVektor sphere = VektorZuKugel(V);
    return KugelZuVektor(sphere.x, sphere.y + Drehung * cDegToRad, sphere.z + Neigung * cDegToRad);
}

TVektor TToolInfoObj::LengKorrekt() const
{
    // Position is added after tilting because it is a difference of absolute positions and already
    // contains the turns of the carriers.
    return Tilted(Korrekt) + Position;
}

TVektor TToolInfoObj::LengWear() const
{
    return Tilted(TVektor { AbnutzungL, 0, 0 });
}

void TToolInfoObj::LoadAxes(IInterface *Link)
{
    // A node without axis control leaves the flags inherited from its parent; a node that has it
    // replaces them, also with false.
    if (auto *axes = CachedSupports<IAxisControl>(Link)) {
        Rotating = axes->GetAxisControl(cAxisC1) || axes->GetAxisControl(cAxisC2);
        Is5Axis = axes->GetAxisControl(cAxisB1) || axes->GetAxisControl(cAxisB2);
    }
}

void TToolInfoObj::LoadPlace(IInterface *Place)
{
    const TParentChain chain(Place);
    WerkzeugNr = GetToolPlaceNr(chain);
    // The edge number starts again at 1 for this place, whereas SpindleNr and HeadNr keep the
    // inherited value when no ancestor supplies one.
    SchneidenNr = 1;
    if (auto *spindle = CachedSupports<IChgSpindle>(Place)) {
        WechselSpindel = true;
        Kardanik = spindle->GetIsKardanKopf();
        PivotPunkt = spindle->GetPivotPunkt();
        if (auto *rotation = CachedSupports<IGeoRotation>(spindle->GetMagazinePlace()))
            MagPlaceRot = rotation->GetRotation();
    }
    if (auto *edge = chain.Find<IToolEdgeNr>())
        SchneidenNr = NumberOrDefault(edge->GetToolEdgeNr(), 1);
    if (auto *spindleNr = chain.Find<IToolSpindleNr>())
        SpindleNr = spindleNr->GetToolSpindleNr();
    if (auto *head = chain.Find<IToolHeadNr>())
        HeadNr = NumberOrDefault(head->GetToolHeadNr(), 0);
    // Without a geometry object p stays equal to the base, so Position becomes zero and the
    // inherited angles remain.
    TVektor p = BasePosition;
    if (IGeoObject *geo = GeoObjectOf(Place)) {
        p = geo->AbsolutePosition()->AsVektor();
        Drehung = geo->AbsoluteRotation();
        Neigung = geo->AbsoluteSlope();
        NeigungMin = Neigung;
        NeigungMax = Neigung;
    }
    Position = p - BasePosition;
    Korrekt = TVektor();
}

void TToolInfoObj::LoadTool(IInterface *Place, IInterface *Link)
{
    auto *tool = CachedSupports<ICustomTool>(Link);
    if (!tool)
        return;
    Identifier = tool->GetIdentifier();
    ToolID = tool->GetToolId();
    auto *cylinder = CachedSupports<ICylinderTool>(Link);
    auto *saw = CachedSupports<ISawTool>(Link);
    EK_ASSERT(!(cylinder && saw));
    if (cylinder && CachedSupports<IDrillTool>(Link))
        ToolClass = 0;
    else if (cylinder && CachedSupports<IRouterTool>(Link))
        ToolClass = 1;
    else if (saw)
        ToolClass = 2;
    else
        EK_ASSERT_MSG(false, QStringLiteral("Unknown tool class %1").arg(tool->GetToolClassName()));
    auto *placeData = CachedSupports<IToolPlaceData>(Place);
    if (cylinder) {
        // With place data the tip is measured from the place: base offset 30 and tip length 120
        // give 150. Without it the bare tool length counts.
        Korrekt.x = placeData ? placeData->GetToolTipBaseOffset() + placeData->GetToolTipLength() : cylinder->Length();
        Laenge = cylinder->Length();
        AbnutzungL = cylinder->LengthWear();
        Durchmesser = cylinder->Diameter();
        AbnutzungD = cylinder->DiameterWear();
        return;
    }
    SawDiameter = saw->GetBladeDiameter();
    SawDiameterWear = saw->GetBladeDiameterWear();
    SawEdgeWidth = saw->GetEdgeWidth();
    SawEdgeWidthWear = saw->GetEdgeWidthWear();
    // Both flags come from LoadAxes and LoadPlace, which therefore have to run before LoadTool.
    if (Kardanik || Is5Axis) {
        Laenge = saw->GetEdgeWidth();
        AbnutzungL = saw->GetEdgeWidthWear();
        Durchmesser = saw->GetBladeDiameter();
        AbnutzungD = saw->GetBladeDiameterWear();
        // Half of both widths: a blade of 3 with an edge of 4 gives 3.5.
        Korrekt.x = (saw->GetBladeWidth() + saw->GetEdgeWidth()) * 0.5;
    } else {
        // A fixed saw: the blade's centre lies half a diameter above its cutting point.
        Laenge = saw->GetBladeDiameter() * 0.5;
        Korrekt.z = -saw->GetBladeDiameter() * 0.5;
        Korrekt.x = saw->GetBladeWidth() * 0.5;
        // In this position the edge width plays the part of the diameter and the blade radius that
        // of the length, so the diameter wear is halved to become a length wear.
        Durchmesser = saw->GetEdgeWidth();
        AbnutzungD = saw->GetEdgeWidthWear();
        AbnutzungL = saw->GetBladeDiameterWear() * 0.5;
    }
    // Cylindrical tools have returned above with this offset already included, so it is added here
    // for saws.
    if (placeData)
        Korrekt.x += placeData->GetToolTipBaseOffset();
}

// --- TBaseToolInfo --------------------------------------------------------------------------

TBaseToolInfo::TBaseToolInfo(bool Register)
    : TBaseMachineInfo(false)
{
    if (Register)
        RegisterClient();
}

TBaseToolInfo::~TBaseToolInfo()
{
    UnregisterClient();
}

std::unique_ptr<TToolInfoObj> TBaseToolInfo::CreateToolInfo()
{
    return std::make_unique<TToolInfoObj>();
}

void TBaseToolInfo::AddTool(TToolInfoObj &)
{
}

void TBaseToolInfo::LoadData()
{
    TBaseMachineInfo::LoadData();
    LoadTools(Machine(), nullptr);
}

// Parent is null for the root, whose data then starts from the defaults. The info object is local
// to the call, so siblings do not see each other's values.
void TBaseToolInfo::LoadTools(IInterface *Node, const TToolInfoObj *Parent)
{
    if (!Node)
        return;
    if (auto *enabled = CachedSupports<IEnabled>(Node))
        if (!enabled->GetEnabled())
            return;
    if (CachedSupports<IMagazine>(Node))
        return; // magazines are reached through their change spindles
    std::unique_ptr<TToolInfoObj> info = CreateToolInfo();
    if (Parent)
        info->Assign(*Parent);
    info->LoadAxes(Node);
    info->LoadPlace(Node);
    // Below a rotating or five-axis unit the base stays where it is, and Position keeps growing as
    // the offset from that base.
    if (!info->Rotating && !info->Is5Axis)
        info->MakeBasePos();
    if (auto *spindle = CachedSupports<IChgSpindle>(Node)) {
        info->MakeBasePos();
        IAbstractTool *saved = spindle->GetAggregate();
        // The loop overwrites MagazinNr; the former value is needed again for an aggregate that
        // sits in no magazine.
        const int magazineNr = info->MagazinNr;
        bool savedInPlace = false;
        for (int m = 0; m < spindle->MagazineCount(); ++m) {
            IMagazine *magazine = spindle->Magazine(m);
            info->MagazinNr = magazine->GetMagazineNr();
            for (int p = 0; p < magazine->PlaceCount(); ++p) {
                IMagazinePlace *place = magazine->Place(p);
                // Tested before the enabled check, so an aggregate from a disabled place still
                // counts as having a place and is not walked a second time as directly fitted.
                if (saved && place->GetAggregate() == saved)
                    savedInPlace = true;
                if (auto *enabled = CachedSupports<IEnabled>(place))
                    if (!enabled->GetEnabled())
                        continue;
                // Read before mounting, since mounting may empty the place.
                IAbstractTool *aggregate = place->GetAggregate();
                std::unique_ptr<TToolInfoObj> sub = CreateToolInfo();
                sub->Assign(*info);
                // LoadPlace asks the spindle for its magazine place and that place's rotation, so
                // the place must be set first.
                spindle->SetMagazinePlace(place);
                sub->LoadPlace(Node);
                spindle->SetAggregate(aggregate); // mounted for the walk
                // An empty place is reported too, without a LoadTool call.
                if (!aggregate) {
                    sub->LoadPlace(Node);
                    AddTool(*sub);
                } else
                    LoadTools(aggregate, sub.get());
                spindle->SetMagazinePlace(nullptr);
                place->SetAggregate(aggregate); // mounting may have taken it from there
            }
        }
        // An aggregate fitted straight into the spindle (mounting takes it out of its
        // magazine place) is a tool of the machine as well: walked without a magazine
        // place, so it carries the spindle's own numbers; without a place number it
        // reaches generation as a tool without a number instead of vanishing.
        if (saved && !savedInPlace) {
            std::unique_ptr<TToolInfoObj> sub = CreateToolInfo();
            sub->Assign(*info);
            sub->MagazinNr = magazineNr;
            sub->LoadPlace(Node);
            spindle->SetAggregate(saved);
            LoadTools(saved, sub.get());
        }
        spindle->SetAggregate(saved);
    } else {
        if (CachedSupports<ICustomSingleToolAggregate>(Node))
            info->MakeBasePos();
        if (auto *support = CachedSupports<ICfgToolSupport>(Node)) {
            IAbstractTool *tool = support->GetAbstractTool();
            std::unique_ptr<TToolInfoObj> sub = CreateToolInfo();
            sub->Assign(*info);
            // Assign leaves ToolID out, so it stays empty here unless LoadTool finds a tool.
            sub->LoadTool(Node, tool);
            AddTool(*sub);
            // A fitted aggregate carries places of its own; a cutting tool carries
            // nothing, and walking it would only repeat the place's questions.
            if (CachedSupports<ISubStructure>(tool) || CachedSupports<ICfgToolSupport>(tool) || CachedSupports<IChgSpindle>(tool))
                LoadTools(tool, sub.get());
        }
    }
    if (auto *children = CachedSupports<ISubStructure>(Node)) {
        // Children measure their positions from this node.
        info->MakeBasePos();
        for (int i = 0; i < children->SubItemCount(); ++i)
            LoadTools(children->GetSubItem(i), info.get());
    }
}
