#include "Generator/OvItemVisitorGenerator.h"

#include "ItemTypes/OvItemSizeCheck.h"
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcLoadBase.h"
#include "Generator/OvNcPockets.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "ItemTypes/OvItemCaptionTexts.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QCoreApplication>
#include <cmath>

namespace
{
constexpr Extended cGeneratorDegToRad = Pi / 180;

// Restores a saved value when the scope ends, also when an exception passes.
template <class T> class TGeneratorRestore
{
public:
    explicit TGeneratorRestore(T &Value)
        : FRef(Value)
        , FSaved(Value)
    {
    }
    ~TGeneratorRestore() { FRef = FSaved; }
    TGeneratorRestore(const TGeneratorRestore &) = delete;
    TGeneratorRestore &operator=(const TGeneratorRestore &) = delete;

private:
    T &FRef;
    T FSaved;
};

bool GeneratorThroughRef(const TPosRef &Ref)
{
    return Ref.RefType() == 2 && IstNull(Ref.Offset());
}

bool GeneratorFinite(const TVektor &P)
{
    return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z);
}

QString GeneratorNonFiniteText()
{
    return QCoreApplication::translate("TItemGenerator", "Koordinate ist keine endliche Zahl");
}
} // namespace

TItemGenerator::TItemGenerator(TxNcGen *ATx, TFailureFilter Told)
    : FTx(ATx)
    , FTold(std::move(Told))
    , FLR_Dir(KeinPunktWert)
{
}

template <class F> void TItemGenerator::WithFreshExtents(TItemBaseList *List, F Body)
{
    auto *group = dynamic_cast<TItemGruppe *>(List);
    if (group)
        group->InvalidateMinMax();
    struct TInvalidateAfter {
        TItemGruppe *Group;
        ~TInvalidateAfter()
        {
            if (Group)
                Group->InvalidateMinMax();
        }
    } after { group };
    Body();
}

bool TItemGenerator::TakesPart(TItemBase &Item)
{
    return Item.Enabled() && Item.Existance().Value();
}

QString TItemGenerator::EvaluationRefusal(TItemBase &Item) const
{
    const QString expression = FailingExpression(Item);
    if (expression.isEmpty() || (FTold && !FTold(expression, QString())))
        return QString();
    return QCoreApplication::translate("TItemGenerator", "Ausdruck \"%1\" nicht auswertbar").arg(expression);
}

void TItemGenerator::VisitItem(TItemBase *Instance)
{
    if (!Instance || !Instance->Enabled() || !Instance->AcceptsLayer(Instance->SelectedLayer()))
        return;
    // A value that could not be evaluated (a variable that refers to itself, a name
    // defined nowhere) is not cut as the value it had before: the item is left out and
    // the user reads which expression. A condition that could be evaluated and is false
    // leaves the item out without a word, whatever its other values.
    const TExpBoolean &condition = Instance->Existance();
    if (const bool exists = condition.Value(); !condition.EvaluationFailed() && !exists)
        return;
    if (const QString why = EvaluationRefusal(*Instance); !why.isEmpty()) {
        if (dynamic_cast<TItemPlatte *>(Instance)) {
            RefuseBoard(Instance, why, teEvaluation);
            return;
        }
        Refuse(Instance, why, teEvaluation);
        return;
    }
    // A repetition count beyond the bound ends the generation as it does for any row,
    // before the row's sizes are looked at.
    if (const auto *row = dynamic_cast<const TItemLochreihe *>(Instance))
        row->CheckCount();
    // A size that cannot be cut (a width below 0 from a variable) is not cut as some other
    // size: the item is left out and the user reads which size and value.
    if (const QString why = ItemSizeRefusal(*Instance); !why.isEmpty()) {
        Refuse(Instance, why);
        return;
    }
    TItemVisitor::VisitItem(Instance);
}

void TItemGenerator::RefuseNonFinite(TItemBase *Item)
{
    // Inside a contour the whole contour is left out, once; a loose element alone.
    if (FTx->AktKontur()) {
        FNonFinite = true;
        return;
    }
    if (FNonFiniteTold.insert(Item->Id()).second)
        Refuse(Item, GeneratorNonFiniteText());
}

void TItemGenerator::Refuse(TItemBase *Item, const QString &Why, int Error)
{
    FRefused.push_back({ static_cast<int>(Item->Id()), 0,
        QCoreApplication::translate("TItemGenerator", "%1: nicht bearbeitet").arg(Why), true, Error });
}

void TItemGenerator::RefuseBoard(TItemBase *Board, const QString &Why, int Error)
{
    FRefused.push_back({ static_cast<int>(Board->Id()), 0,
        QCoreApplication::translate("TItemGenerator", "%1: kein NC-Programm erzeugt").arg(Why), false, Error });
    FBoardRefused = Error;
}

void TItemGenerator::Stamp(
    std::unique_ptr<TNC_Obj> Obj, TItemBase *Item, int SubItemId, int Side, bool Placed)
{
    Obj->SetSide(Side < 0 ? Item->Side() : Side);
    // The depth points follow the side.
    Obj->SetTiefe0(Obj->Tiefe0());
    Obj->SetTiefe1(Obj->Tiefe1());
    Obj->Layer = Item->SelectedLayer();
    Obj->Prior = Item->Priority();
    Obj->SetLfdNr(static_cast<int>(Item->Id()));
    Obj->ElementId = static_cast<int>(Item->Id());
    Obj->SubItemId = SubItemId;
    if (Placed)
        Obj->SetRot(NullVektor, 0, 0);
    else
        Obj->SetRot(FTransformation.FOrigin, FTransformation.FRotation, FTransformation.FSlope);
    FTx->AddNcObject(std::move(Obj));
}

void TItemGenerator::VisitItemGruppe(TItemGruppe *Item)
{
    if (auto *external = dynamic_cast<TItemExternalGroup *>(Item); external && !external->MissingFile().isEmpty())
        FMessages.append(QCoreApplication::translate("TItemGenerator", "Externe Gruppe: Datei %1 nicht gefunden: ihre Bearbeitungen fehlen")
                             .arg(external->MissingFile()));
    TGeneratorRestore<TTransformation> keep(FTransformation);
    FTransformation.AddRotation(
        Item->GetRefPoint(Item->RotPunkt()), Item->RotGrad().Value() * cGeneratorDegToRad);
    WithFreshExtents(Item, [&] { TItemVisitor::VisitItemGruppe(Item); });
}

void TItemGenerator::VisitItem3dPlane(TItem3dPlane *Item)
{
    TGeneratorRestore<TTransformation> keep(FTransformation);
    TGeneratorRestore<bool> inPlane(FInWorkingPlane);
    FInWorkingPlane = true;
    Item->Recalc();
    FTransformation.AddTransformation(
        Item->GetGeoOrigin(), Item->GetGeoRotation(), Item->GetGeoSlope(), Item->GetGeoTurn());
    TItemVisitor::VisitItem3dPlane(Item);
}

void TItemGenerator::VisitItemLoop(TItemLoop *Item)
{
    WithFreshExtents(Item, [&] { TItemVisitor::VisitItemLoop(Item); });
}

void TItemGenerator::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    if (Item->Side() == 0)
        WithFreshExtents(Item, [&] { VisitChildren(Item); });
}

void TItemGenerator::VisitItemTraverse(TItemTraverse *Item)
{
    if (Item->Side() == 0)
        WithFreshExtents(Item, [&] { VisitChildren(Item); });
}

void TItemGenerator::VisitItemPlatte(TItemPlatte *Item)
{
    // A panel of no extent (a thickness of -19 from a variable) would make every item
    // lie beyond it: the board is told, not its items.
    // Nor one whose size could not be evaluated: every item measured from its far
    // edges would lie where the size was before.
    if (TItemPanel *panel = Item->Panel()) {
        if (const QString why = EvaluationRefusal(*panel); !why.isEmpty()) {
            RefuseBoard(Item, why, teEvaluation);
            return;
        }
        if (const QString why = ItemSizeRefusal(*panel); !why.isEmpty()) {
            RefuseBoard(Item, why, teSize);
            return;
        }
    }
    const int selected = Item->SelectedLayer();
    struct TLayerBack {
        TItemPlatte *Board;
        int Layer;
        ~TLayerBack() { Board->SetSelectedLayer(Layer); }
    } back { Item, selected };
    for (int i = 0; i < Item->Layers().size(); ++i) {
        Item->SetSelectedLayer(i);
        TItemVisitor::VisitItemPlatte(Item);
    }
}

void TItemGenerator::VisitItemPanel(TItemPanel *Item)
{
    auto wp = std::make_unique<TWorkPieceData>();
    wp->ID = Item->WorkPanelID();
    wp->Dim = { Item->DX(), Item->DY(), Item->DZ() };
    wp->Offset = { Item->OX(), Item->OY(), Item->OZ() };
    if (Item->UseDefOfsZ())
        if (const TGlbCfgPanel *panel = GlbCfgPanel())
            wp->Offset.z = panel->StdZOffset();
    wp->ParkPosition = { Item->Fin().X().Value(), Item->Fin().Y().Value(), Item->Fin().Z().Value() };
    wp->UseFinX = Item->UseFin(1);
    wp->UseFinY = Item->UseFin(2);
    wp->UseFinZ = Item->UseFin(3);
    for (int i = 0; i < 6; ++i)
        wp->SafetyDist[static_cast<size_t>(i)] = Item->SafetyDist(i).Value();
    wp->Anschlag = Item->Anschlag().Value();
    wp->Fields = Item->Felder().Value();
    FTx->AddPlatte(std::move(wp));
}

void TItemGenerator::VisitItemLochreihe(TItemLochreihe *Item)
{
    Item->CheckCount();
    TGeneratorRestore<Extended> keep(FLR_Dir);
    FLR_Dir = KeinPunktWert;
    if (Item->Side() == 0) {
        const Extended rotation = FTransformation.FRotation / cGeneratorDegToRad;
        if (Item->Richtung() == 0)
            FLR_Dir = rotation;
        else if (Item->Richtung() == 1)
            FLR_Dir = rotation + 90;
    }
    TItemVisitor::VisitItemLochreihe(Item);
}

void TItemGenerator::OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
    const TVektor &Direction, int Index, Extended Diameter, Extended Depth, bool Through)
{
    const TVektor p = Item->DoTransformation(Point);
    // A bore whose hole does not meet the board (a group turned a quarter round in a box
    // that is not square carries its items past the panel's edges) would be drilled in
    // the air beside the part; on a face it would start where the face has no material.
    // The user learns which one stays undrilled and where it lies. A working plane
    // places its items by its own placement, not in the panel's outline.
    if (!FInWorkingPlane && !Item->InPanel(p.x, p.y, Diameter / 2)) {
        FMessages.append(QCoreApplication::translate("TItemGenerator",
            "%1: Bohrung auf Seite %2 bei X %3, Y %4 liegt außerhalb der Platte (%5 x %6): nicht gebohrt")
                             .arg(Item->GetCaption())
                             .arg(Side)
                             .arg(double(p.x))
                             .arg(double(p.y))
                             .arg(double(Item->GetPanelD(1)))
                             .arg(double(Item->GetPanelD(2))));
        return;
    }
    const TVektor dir = Item->DoTransformation(Point + Direction) - p;
    const int feed = Item->Feed().Value();
    const int toolType = Item->Tooltype().Value();
    std::unique_ptr<TNC_VB> obj;
    if (Side == 0 || Side == 5) {
        if (Through) {
            auto db = std::make_unique<TNC_DB>();
            db->SetData(p, Depth, Diameter, feed, feed, toolType);
            obj = std::move(db);
        } else {
            obj = std::make_unique<TNC_VB>();
            obj->SetData(p, Depth, Diameter, feed, toolType);
        }
        obj->LR_Dir = FLR_Dir;
    } else {
        Extended rotation = 0;
        Extended inclination = 0;
        RichtungZuWinkel(Side, dir, rotation, inclination);
        auto hb = std::make_unique<TNC_HB>();
        hb->SetData(p, p.z, Diameter, rotation + SeitenWinkel(Side), inclination, Depth, feed, feed,
            toolType);
        obj = std::move(hb);
    }
    obj->ToolId = Item->ToolId().Value();
    obj->Vorschub2 = Item->Feed2().Value();
    obj->Vorschub3 = Item->Feed3().Value();
    obj->Cycle = Item->Cycle().Value();
    Stamp(std::move(obj), Item, Index, Side);
}

void TItemGenerator::VisitItemDIN(TItemDIN *Item)
{
    Stamp(std::make_unique<TNC_Txt>(Item->GetAktPosition(), Item->Lines()), Item);
}

void TItemGenerator::VisitItemNut(TItemNut *Item)
{
    // Grooves are cut from the top only; one drawn on another face (or turned onto one)
    // would otherwise be left out without a word.
    if (Item->Side() != 0) {
        FMessages.append(QCoreApplication::translate("TItemGenerator",
            "%1: Nut auf Seite %2: Nuten werden nur auf der Oberseite bearbeitet, nicht bearbeitet")
                             .arg(Item->GetCaption())
                             .arg(Item->Side()));
        return;
    }
    // The parallel cuts run from the top, square to the board: a groove in a tilted
    // plane cannot be cut so.
    if (Item->IsOnTiltedPlane()) {
        FMessages.append(QCoreApplication::translate("TItemGenerator",
            "%1: Nut in einer geneigten Ebene: Nuten werden nur auf der Oberseite bearbeitet, "
            "nicht bearbeitet")
                             .arg(Item->GetCaption()));
        return;
    }
    TVektor a0, a1, b0, b1;
    Extended startZ = 0;
    Extended endZ = 0;
    GetNutEdges(Item, a0, a1, b0, b1, startZ, endZ);
    TVektor pa;
    TVektor pb;
    TCorrection korrektur = ck_keine;
    switch (Item->Correct().Value()) {
    case 0:
        pa = Mittelpunkt(a0, b0);
        pb = Mittelpunkt(a1, b1);
        korrektur = ck_aus;
        break;
    case 1:
        pa = a0;
        pb = a1;
        korrektur = ck_links;
        break;
    case 2:
        pa = b0;
        pb = b1;
        korrektur = ck_rechts;
        break;
    default: break;
    }
    Extended slope = Item->Slope().Value();
    if (Item->SlopeInvert())
        slope = -slope;
    const Extended c = std::cos(std::fabs(slope) * cGeneratorDegToRad);
    if (Item->P0().PosZ().RefType() == 2)
        startZ /= c;
    if (Item->P1().PosZ().RefType() == 2)
        endZ /= c;
    if (korrektur == ck_keine) {
        pa = NullVektor;
        pb = NullVektor;
    } else {
        // The cuts are written in the board's frame, not in the turned frame contours and
        // pockets are cut in: the ends go where the groove's groups and planes put them
        // (taken as they stand, a groove in a group turned a quarter round was cut
        // unturned beside its place), at their depths.
        const TVektor a = Item->DoTransformation(pa);
        const TVektor b = Item->DoTransformation(pb);
        pa = TVektor { a.x, a.y, startZ };
        pb = TVektor { b.x, b.y, endZ };
    }
    auto nt = std::make_unique<TNC_NT>();
    nt->SetData(pa, pb, Item->Width().Value(), Item->Feed().Value(), Item->Feed().Value(),
        Item->Tooltype().Value());
    nt->ToolId = Item->ToolId().Value();
    nt->Korrektur = korrektur;
    nt->SetTurnNeeded(Item->Option().Value());
    nt->Neigung = slope;
    nt->Durch = GeneratorThroughRef(Item->P0().PosZ()) && GeneratorThroughRef(Item->P1().PosZ());
    nt->SetStartTiefe(0);
    nt->SetDeltaTiefe(0);
    nt->SetDeltaCount(0);
    Stamp(std::move(nt), Item, 0, -1, true);
}

void TItemGenerator::AddSauger(TItemBase *Item)
{
    if (Item->Side() != 0)
        return;
    auto cup = std::make_unique<TNC_Sauger>();
    cup->SetData(Item->GetAktPosition());
    Stamp(std::move(cup), Item);
}

void TItemGenerator::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    AddSauger(Item);
}

void TItemGenerator::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    AddSauger(Item);
}

void TItemGenerator::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    AddSauger(Item);
}

void TItemGenerator::VisitItemKontur(TItemKontur *Item)
{
    TGeneratorRestore<TTransformation> keep(FTransformation);
    FTransformation.AddRotation(
        Item->GetRefPoint(Item->RotPunkt()), Item->RotGrad().Value() * cGeneratorDegToRad);
    Item->InvalidateMinMax();
    const int side = Item->Side();
    // An element with a size that cannot be cut (an ellipse's radius below 0) leaves a
    // gap: the contour is not cut without it.
    // Nor without one whose value could not be evaluated.
    for (int i = 0; i < Item->Count(); ++i)
        if (auto *e = dynamic_cast<TItemKonturElement *>(Item->Items(i)); e && TakesPart(*e)) {
            const QString failed = EvaluationRefusal(*e);
            if (const QString why = failed.isEmpty() ? ItemSizeRefusal(*e) : failed; !why.isEmpty()) {
                Refuse(e,
                    QCoreApplication::translate("TItemGenerator", "%1 in %2: die Kontur wird nicht bearbeitet")
                        .arg(why, ItemShownCaption(*Item)),
                    failed.isEmpty() ? teSize : teEvaluation);
                return;
            }
        }
    // An element on another side than its contour (an arc drawn with the opposite
    // extrusion lies on the underside) cannot be milled with it: from the contour's side
    // it would be cut at mirrored coordinates through material that stays.
    for (int i = 0; i < Item->Count(); ++i)
        if (auto *e = dynamic_cast<TItemKonturElement *>(Item->Items(i)); e && TakesPart(*e) && e->Side() != side) {
            FMessages.append(QCoreApplication::translate("TItemGenerator",
                "%1: %2 auf Seite %3 in einer Kontur auf Seite %4: die Kontur wird nicht bearbeitet")
                                 .arg(ItemShownCaption(*Item), ItemShownCaption(*e))
                                 .arg(e->Side())
                                 .arg(side));
            return;
        }
    const TVektor r = Item->GetRefPoint(Item->Position());
    if (!GeneratorFinite(r)) {
        Refuse(Item, GeneratorNonFiniteText());
        return;
    }
    const TVektor s = Item->ProjToSide(side, r);
    const TVektor f = Item->ProjToPanelSide(side, r);
    const Extended startTiefe = SeitenTiefe(side, f, s);
    const Extended z = SeitenTiefe(side, s, r) + startTiefe;
    auto kn = std::make_unique<TNC_KN>();
    kn->SetData(s, z, Item->Feed().Value(), Item->Tooltype().Value(), 0);
    kn->ToolId = Item->ToolId().Value();
    kn->ToolRotation = Item->Drehung();
    kn->ToolSlope = Item->Neigung();
    kn->DynRotation = Item->DrehungDyn();
    kn->DynSlope = Item->NeigungDyn();
    kn->ZOverride = Item->ZOverride().Value();
    switch (Item->Korrekt().Value()) {
    case 1: kn->Korrektur = ck_links; break;
    case 2: kn->Korrektur = ck_rechts; break;
    default: kn->Korrektur = ck_keine; break;
    }
    const TAttach &an = Item->Anfahr();
    const TAttach &ab = Item->Abfahr();
    kn->Anfahren = an.Flying().Value() ? -an.Typ().Value() : an.Typ().Value();
    kn->AnfDist = an.Distance().Value();
    kn->Abfahren = ab.Flying().Value() ? -ab.Typ().Value() : ab.Typ().Value();
    kn->AbfDist = ab.Distance().Value();
    kn->Diameter = Item->Diameter().Value();
    kn->NoCheck = false;
    kn->Tasche = Item->IsTasche().Value();
    kn->Stop0 = Item->Stop0().Value();
    kn->Stop1 = Item->Stop1().Value();
    kn->Reversible = Item->Reversible().Value();
    kn->Gleichlauf = Item->Option().Value();
    kn->SetStartTiefe(startTiefe);
    kn->SetDeltaTiefe(Item->DeltaDepth().Value());
    kn->SetDeltaCount(Item->DeltaCount().Value());
    kn->Durch = side == 0 && GeneratorThroughRef(Item->Position().PosZ());
    // A text's contour is a cache of the text item: errors go to the text, and the
    // text's tool id (which the contour does not take over) chooses the tool.
    TItemBase *owner = Item;
    if (FText && &FText->Kontur() == Item) {
        owner = FText;
        if (kn->ToolId.trimmed().isEmpty())
            kn->ToolId = FText->ToolId().Value();
    }
    TNC_KN *raw = kn.get();
    FTx->PushKontur(raw);
    struct TPopKontur {
        TxNcGen *Tx;
        ~TPopKontur() { Tx->PopKontur(); }
    } pop { FTx };
    Stamp(std::move(kn), owner);
    FSplitFirstLine = Item->RefItemMode() == 1;
    TGeneratorRestore<bool> keepFinite(FNonFinite);
    FNonFinite = false;
    TItemVisitor::VisitItemKontur(Item);
    if (FNonFinite) {
        // Nothing of it is cut: its elements go, and it is no contour without any.
        raw->Elements().Clear();
        raw->SetSorted(true);
        Refuse(owner, GeneratorNonFiniteText());
    }
}

void TItemGenerator::VisitItemText(TItemText *Item)
{
    TGeneratorRestore<TItemText *> keep(FText);
    FText = Item;
    VisitItemKontur(&Item->Kontur());
}

void TItemGenerator::VisitItemLine(TItemLine *Item)
{
    if (!FSplitFirstLine) {
        TItemVisitor::VisitItemLine(Item);
        return;
    }
    FSplitFirstLine = false;
    const TVektor a = Item->GetRefPoint(Item->P0());
    const TVektor b = Item->GetRefPoint(Item->P1());
    const TVektor m = Mittelpunkt(a, b);
    AddLine(Item, Item->Side(), a, m, 0, 0);
    AddLine(Item, Item->Side(), m, b, 0, 0);
}

void TItemGenerator::AddLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int)
{
    if (!GeneratorFinite(Start) || !GeneratorFinite(End)) {
        RefuseNonFinite(Item);
        return;
    }
    if (Abstand3D(Start, End) <= 0.001L)
        return;
    const TVektor a = Item->ProjToSide(Side, Start);
    const TVektor b = Item->ProjToSide(Side, End);
    auto *element = dynamic_cast<TItemKonturElement *>(Item);
    auto line = std::make_unique<TK_Gerade>();
    line->Init(Side, a, b, SeitenTiefe(Side, a, Start), SeitenTiefe(Side, b, End),
        element ? element->Feed().Value() : 0, 0);
    line->SetLfdNr(Number);
    line->SetItemId(static_cast<int>(Item->Id()));
    FTx->AddKonturElement(std::move(line));
}

void TItemGenerator::AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start, const TVektor &,
    Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep, int Number, int)
{
    if (!GeneratorFinite(Centre) || !GeneratorFinite(Start) || !std::isfinite(DepthStart) || !std::isfinite(DepthEnd)
        || !std::isfinite(Radius) || !std::isfinite(Sweep)) {
        RefuseNonFinite(Item);
        return;
    }
    if (std::fabs(Radius * Sweep) < 0.001L)
        return;
    auto *element = dynamic_cast<TItemKonturElement *>(Item);
    auto arc = std::make_unique<TK_Bogen>();
    arc->Init(Side, Item->ProjToSide(Side, Centre), Item->ProjToSide(Side, Start), DepthStart, DepthEnd, Sweep,
        element ? element->Feed().Value() : 0, 0, 0);
    arc->SetLfdNr(Number);
    arc->SetItemId(static_cast<int>(Item->Id()));
    FTx->AddKonturElement(std::move(arc));
}

void TItemGenerator::VisitItemKT(TItemKT *Item)
{
    const int side = Item->Side();
    const TVektor r = Item->GetRefPoint(Item->P0());
    const TVektor s = Item->ProjToPanelSide(side, r);
    const Extended a = SeitenTiefe(side, s, r);
    auto kt = std::make_unique<TNC_KT>();
    kt->SetData(s, Item->Depth().Value() + a, Item->Diameter().Value() / 2, Item->Feed().Value(),
        Item->Tooltype().Value());
    kt->ToolId = Item->ToolId().Value();
    kt->SetTasche(Item->Pocket().Value());
    kt->Diameter = Item->ToolDiam().Value();
    kt->SetGleichlauf(Item->Option().Value());
    kt->SetTurnNeeded(0);
    kt->SetStartTiefe(a);
    kt->SetDeltaTiefe(Item->DeltaDepth().Value());
    kt->SetDeltaCount(Item->DeltaCount().Value());
    kt->Durch = false;
    Stamp(std::move(kt), Item);
}

void TItemGenerator::VisitItemRT(TItemRT *Item)
{
    const int side = Item->Side();
    const TVektor r = Item->GetRefPoint(Item->P0());
    const TVektor s = Item->ProjToPanelSide(side, r);
    const Extended a = SeitenTiefe(side, s, r);
    const Extended w = std::fabs(Item->Width().Value());
    const Extended h = std::fabs(Item->Height().Value());
    const int code = SeiteZuTransformCode(side);
    const TVektor face = TransformVektor(code, s);
    const Extended phi = WinkelInEbene(TransformVektor(code, Item->AngleV())) * cGeneratorDegToRad;
    const TPoint4 corners = RechteckEcken(face, w / 2, h / 2, phi);
    std::array<TVektor, 4> c;
    for (size_t i = 0; i < 4; ++i)
        c[i] = TransformVektor(-code, corners[i]);
    auto rt = std::make_unique<TNC_RT>();
    rt->SetData(s, c[0], c[1], c[2], c[3], Item->Depth().Value() + a, Item->Feed().Value(), Item->Tooltype().Value());
    rt->ToolId = Item->ToolId().Value();
    rt->Diameter = Item->ToolDiam().Value();
    rt->SetTasche(Item->Pocket().Value());
    rt->SetGleichlauf(Item->Option().Value());
    rt->SetWidth(w);
    rt->SetHeight(h);
    rt->SetAngle(phi);
    rt->SetRadius(Item->Radius().Value());
    rt->SetCenter(s);
    rt->SetTurnNeeded(0);
    rt->SetStartTiefe(a);
    rt->SetDeltaTiefe(Item->DeltaDepth().Value());
    rt->SetDeltaCount(Item->DeltaCount().Value());
    rt->Durch = false;
    Stamp(std::move(rt), Item);
}
