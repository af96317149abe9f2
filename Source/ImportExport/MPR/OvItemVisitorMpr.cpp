#include "ImportExport/MPR/OvItemVisitorMpr.h"


#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{

// Where a point of Item's own frame lies in the workpiece: the groups around it place it
// (a group turned by an angle turns its items, as the drawing export and generation
// place them; a mirror is made on the items themselves).
TVektor MprPlaced(TItemBase *Item, const TVektor &P)
{
    return Item->DoTransformation(P);
}

// The turn in degrees the groups around Item give it.
Extended MprPlacedTurn(TItemBase *Item)
{
    const TVektor o = MprPlaced(Item, NullVektor);
    const TVektor x = MprPlaced(Item, TVektor { 1, 0, 0 });
    const Extended turn = std::atan2(x.y - o.y, x.x - o.x) * 180 / std::numbers::pi_v<Extended>;
    return std::abs(turn) < 1e-9 ? 0 : turn;
}

// Two points are the same when X and Y are each within 0.001 (Z is not compared).
bool MprSamePoint(const TVektor &A, const TVektor &B)
{
    return PunktGleich(0, A, B, 0.001);
}

} // namespace

TItemVisitorMpr::TItemVisitorMpr() = default;
TItemVisitorMpr::~TItemVisitorMpr() = default;

QString TItemVisitorMpr::FormatValue(Extended V, int Decimals)
{
    const double scale = std::pow(10.0, Decimals);
    QString s = QString::number(double(std::round(V * scale) / scale), 'f', Decimals);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

QString TItemVisitorMpr::ArcDirectionCode(Extended Sweep)
{
    const Extended pi = std::numbers::pi_v<Extended>;
    if (Sweep > 0)
        return Sweep <= pi ? QStringLiteral("1") : QStringLiteral("3");
    return Sweep >= -pi ? QStringLiteral("0") : QStringLiteral("2");
}

// The item's condition is not written: the variables it reads are not either, so it is
// written only when it holds (VisitItem).
TBaseItemPtr TItemVisitorMpr::NewItem(const char *Interface, TItemBase *)
{
    TBaseItemPtr item = FFactory.CreateInterface(Interface);
    EK_ASSERT(item);
    return item;
}

void TItemVisitorMpr::Omit(TItemBase *Item, const char *Why)
{
    FOmitted.push_back(ExportOmission(*Item, QString::fromUtf8(Why)));
}

void TItemVisitorMpr::ChangeOnce(TItemBase *Item, const char *How)
{
    if (FNamed.emplace(Item, How).second)
        FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(How)));
}

// F_, which the import reads back as the item's feed (from 10 on in percent, below as
// tenths of the full feed): the full feed is the format's standard and is left out. A
// feed below 10 percent cannot be written so: named, it comes back as the full feed.
void TItemVisitorMpr::WriteFeed(TBaseItem &Target, TItemBase *Item, const TExpFeed &Feed)
{
    const int v = Feed.Value();
    if (v >= 10) {
        if (v != 100)
            Target.SetText("Vorschub", QString::number(v));
        return;
    }
    ChangeOnce(Item,
        QT_TRANSLATE_NOOP("TExportOmission",
            "Vorschub unter 10 % nicht im Format: er wird als voller Vorschub gelesen"));
}

void TItemVisitorMpr::VisitItem(TItemBase *Item)
{
    // Only a board makes a workpiece: an item met outside one has nowhere to go (the
    // export refuses a file of no workpiece).
    if (!Item || FTaken.count(Item) > 0 || (!FRoot && !dynamic_cast<TItemPlatte *>(Item)))
        return;
    if (Item->Disabled()) {
        // Left out; listed when the user switched it off or its own condition is false.
        if (FListed.insert(Item).second && ExportSwitchedOn(*Item, FOmitted) && !Item->Visible())
            ExportConditionHolds(*Item, FOmitted);
        return;
    }
    if (FListed.insert(Item).second) {
        const size_t before = FOmitted.size();
        ExportConditionHolds(*Item, FOmitted);
        AddValueFormChanges(*Item, false, FOmitted);
        AddToolIdChange(*Item, FOmitted);
        if (FOmitted.size() > before)
            FChanges[Item] = { before, FOmitted.size() };
    }
    TItemVisitor::VisitItem(Item);
}

// Lines and arcs beside a contour that continue it are its elements, as the generator
// chains them (a drawing without blocks leaves a contour without elements of its own,
// the editor draws the further elements of a contour beside it).
void TItemVisitorMpr::TakeLooseElements(TItemKontur *Item)
{
    // The elements of a contour around it are that contour's own.
    auto *parent = dynamic_cast<TItemBaseList *>(Item->ParentItem());
    if (!parent || dynamic_cast<TItemKontur *>(parent))
        return;
    // Which loose elements each contour of the list takes is decided for all of them at
    // once, as generation decides it: a contour takes what continues it from its start,
    // stops where it closes, and leaves what another contour's start takes. Only those
    // of the contour's side meet it: the points of an element of the underside count in
    // that side's own frame, and taken into a contour of the top it would be milled
    // mirrored there. Left beside it, it is named as an element without a contour.
    auto it = FChains.find(parent);
    if (it == FChains.end()) {
        std::vector<TItemBase *> items;
        for (int i = 0; i < parent->Count(); ++i)
            items.push_back(parent->Items(i));
        TItemChainOptions options;
        options.TakesPart = [](const TItemBase *I) { return !I->Disabled(); };
        it = FChains.emplace(parent, ChainItemContours(items, options)).first;
    }
    for (const TItemChainLink &l : it->second.TakenBy(Item)) {
        if (!FTaken.insert(l.Element).second)
            continue;
        TItemVisitor::VisitItem(l.Element);
    }
}

void TItemVisitorMpr::VisitItemPlatte(TItemPlatte *Item)
{
    FRoot = FFactory.CreateInterface("IMprWorkpiece");
    EK_ASSERT(FRoot);
    FRoot->Part("Header").SetText("VERSION", QStringLiteral("4.0"));
    FContour.reset();
    if (TItemPanel *panel = Item->Panel()) {
        // The workpiece is written whatever its switch; one switched off comes back on.
        if (FListed.insert(panel).second)
            ExportSwitchedOn(*panel, FOmitted);
        VisitItemPanel(panel);
    }
    if (!Item->Comment().isEmpty()) {
        TBaseItemPtr comment = NewItem("IMprItemKommentar", nullptr);
        comment->SetLines("Lines", Item->Comment());
        FRoot->List("Items").push_back(comment);
    }
    Item->InvalidateMinMax();
    FLoose.clear();
    FChains.clear();
    VisitChildren(Item);
    Item->InvalidateMinMax();
    std::vector<TItemBase *> left;
    for (TItemBase *e : FLoose)
        if (FTaken.count(e) == 0)
            left.push_back(e);
    // What is left out is not written in another form either.
    std::vector<bool> dropped(FOmitted.size(), false);
    for (TItemBase *e : left)
        if (const auto it = FChanges.find(e); it != FChanges.end())
            for (size_t i = it->second.first; i < it->second.second; ++i)
                dropped[i] = FOmitted[i].Changed;
    TExportOmissions kept;
    for (size_t i = 0; i < FOmitted.size(); ++i)
        if (!dropped[i])
            kept.push_back(std::move(FOmitted[i]));
    FOmitted = std::move(kept);
    for (TItemBase *e : left)
        Omit(e, QT_TRANSLATE_NOOP("TExportOmission", "Konturelement ohne Kontur nicht exportiert"));
    FLoose.clear();
    FChains.clear();
    FChanges.clear();
}

void TItemVisitorMpr::VisitItemPanel(TItemPanel *Item)
{
    FThickness = Item->DZ();
    TBaseItemPtr w = NewItem("IMprItemWerkstck", nullptr);
    w->SetText("DimX", FormatValue(Item->DX()));
    w->SetText("DimY", FormatValue(Item->DY()));
    w->SetText("DimZ", FormatValue(Item->DZ()));
    w->SetText("OfsX", FormatValue(Item->OX()));
    w->SetText("OfsY", FormatValue(Item->OY()));
    FRoot->List("Items").push_back(w);
}

void TItemVisitorMpr::VisitItemGruppe(TItemGruppe *Item)
{
    Item->InvalidateMinMax();
    TItemVisitor::VisitItemGruppe(Item);
    Item->InvalidateMinMax();
}

void TItemVisitorMpr::VisitItemLoop(TItemLoop *Item)
{
    Item->InvalidateMinMax();
    TItemVisitor::VisitItemLoop(Item);
    Item->InvalidateMinMax();
}

void TItemVisitorMpr::OutDrilling(TItemBohrung *Item, int Side, const TVektor &APoint,
    const TVektor &ADirection, int, Extended Diameter, Extended Depth, bool Through)
{
    const TVektor Point = MprPlaced(Item, APoint);
    const TVektor Direction = Normiere(MprPlaced(Item, ADirection) - MprPlaced(Item, NullVektor));
    Extended c = 0, a = 0;
    RichtungZuWinkel(Side, Direction, c, a);
    const int own = Item->Side();
    TBaseItemPtr d;
    // The format carries a tool type of a vertical drilling only: the others are read
    // back with type 1, so another type is named (once per item, not per mirror copy).
    const auto typeNotCarried = [this, Item] {
        if (Item->Tooltype().Value() == 1 || !FTypeNamed.insert(Item).second)
            return;
        FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "Werkzeugtyp nicht geschrieben: die Bohrung wird mit Werkzeugtyp 1 gelesen"))));
    };
    if (Item->IsOnTiltedPlane() || std::abs(a) > 1e-12) {
        typeNotCarried();
        d = NewItem("IMprItemBohrUniv", Item);
        d->SetText("PositionZ", FormatValue(Point.z));
        d->SetText("C_Winkel", FormatValue(SeitenWinkel(Side) + c));
        d->SetText("A_Winkel", FormatValue(a));
    } else if (own != 5 || Through) {
        if (own == 0 || (own == 5 && Through)) {
            d = NewItem("IMprItemBohrVert", Item);
            const int cycle = Item->Cycle().Value();
            static const char *const modes[] = { "LS", "SS", "LSL", "SSS" };
            d->SetText("Bohrmodus", cycle >= 0 && cycle <= 3 ? QString::fromLatin1(modes[cycle])
                                                             : QString::asprintf("%-.3d", cycle));
            // The format knows a through drilling only by its mode "LSL" (slow out of the
            // panel): it replaces another mode, and the user is told.
            if (Through && cycle != 2) {
                d->SetText("Bohrmodus", QStringLiteral("LSL"));
                FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(QT_TRANSLATE_NOOP(
                    "TExportOmission", "Durchgangsbohrung mit Bohrmodus LSL geschrieben"))));
            }
            // The tool number TNO names a tool of the machine that reads the file, not a
            // tool type: the type goes under a key of its own, which the format leaves
            // free (the import takes a file's type from its mode without it).
            d->SetText("Werkzeugtyp", QString::number(std::max(Item->Tooltype().Value(), 0)));
        } else {
            typeNotCarried();
            d = NewItem("IMprItemBohrHoriz", Item);
            // Heights in a side face count from the underside.
            d->SetText("PositionZ", FormatValue(FThickness - Point.z));
            if (std::abs(c) <= 1e-12) {
                static const char *const faces[] = { nullptr, "XP", "YP", "XM", "YM" };
                if (Side >= 1 && Side <= 4)
                    d->SetText("Bohrseite", QString::fromLatin1(faces[Side]));
            } else {
                d->SetText("Bohrseite", QStringLiteral("C"));
                d->SetText("C_Winkel", FormatValue(SeitenWinkel(Side) + c));
            }
        }
    } else {
        typeNotCarried();
        d = NewItem("IMprItemUfluBohr", Item);
        // A drilling from below starts on the underside, from which the format counts
        // heights up (ZA 0); the document's Z counts down from the top.
        d->SetText("PositionZ", FormatValue(FThickness - Point.z));
        d->SetText("C_Winkel", FormatValue(SeitenWinkel(Side) + c));
    }
    d->SetText("PositionX", FormatValue(Point.x));
    d->SetText("PositionY", FormatValue(Point.y));
    d->SetText("Tiefe", FormatValue(Depth));
    d->SetText("Durchmesser", FormatValue(Diameter));
    WriteFeed(*d, Item, Item->Feed());
    if (DrillingFeedsTwoThreeLost(*Item))
        ChangeOnce(Item, cDrillingFeedsTwoThreeText);
    FRoot->List("Items").push_back(d);
}

void TItemVisitorMpr::AddArc(TItemBase *Item, int, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended, Extended, Extended, Extended Sweep, int, int)
{
    ElementFeed(Item);
    // The arc ends at its own depth: a helical arc keeps its end's Z (the arc takes the
    // Z of its end from the centre).
    if (FCurrentKontur) {
        const TVektor c = MprPlaced(Item, Centre);
        FCurrentKontur->AddBogen(MprPlaced(Item, Start), TVektor { c.x, c.y, MprPlaced(Item, End).z }, Sweep);
    }
    else
        OmitLooseElement(Item);
}

void TItemVisitorMpr::AddLine(
    TItemBase *Item, int, const TVektor &Start, const TVektor &End, int, int)
{
    ElementFeed(Item);
    if (FCurrentKontur)
        FCurrentKontur->AddGerade(MprPlaced(Item, Start), MprPlaced(Item, End));
    else
        OmitLooseElement(Item);
}

// The format's contour elements have no feed of their own: read back they are milled
// with the full feed. An element of the contour being written that has another is named
// with its contour.
void TItemVisitorMpr::ElementFeed(TItemBase *Item)
{
    if (const auto *e = dynamic_cast<TItemKonturElement *>(Item);
        e && FKonturItem && e->Feed().Value() != 100)
        ChangeOnce(FKonturItem,
            QT_TRANSLATE_NOOP("TExportOmission",
                "Vorschub der Konturelemente nicht im Format: sie werden mit vollem Vorschub "
                "gelesen"));
}

// A line or arc outside every contour has no milling of its own in the file: the user
// is told.
void TItemVisitorMpr::OmitLooseElement(TItemBase *Item)
{
    // A contour further on may still take it: told when the board is done.
    if (dynamic_cast<TItemKonturElement *>(Item) &&
        std::find(FLoose.begin(), FLoose.end(), Item) == FLoose.end())
        FLoose.push_back(Item);
}

void TItemVisitorMpr::VisitItemKontur(TItemKontur *Item)
{
    // The file's contours are read back on the top: a contour of a side face or of the
    // underside would be milled from above, through material that stays.
    if (Item->Side() != 0) {
        Omit(Item, QT_TRANSLATE_NOOP("TExportOmission",
            "Kontur nicht auf der Oberseite nicht exportiert"));
        return;
    }
    // The format's contour lies in one plane: an element on another side (an arc of the
    // underside) would come back on the contour's side, mirrored.
    for (int i = 0; i < Item->Count(); ++i)
        if (auto *e = dynamic_cast<TItemKonturElement *>(Item->Items(i));
            e && !e->Disabled() && e->Side() != Item->Side()) {
            Omit(Item, QT_TRANSLATE_NOOP("TExportOmission",
                "Kontur mit einem Element auf einer anderen Seite nicht exportiert"));
            return;
        }
    // A contour within a contour (a drawing's block in a block) mills its own path:
    // written as a contour of its own once the one around it is done.
    if (FCurrentKontur) {
        FInnerContours.push_back(Item);
        return;
    }
    // The base visit hands the children's lines and arcs to AddLine and AddArc (and
    // writes the other items among them); the contour then leads the list its sorting
    // splits into.
    FCurrentKontur = std::make_unique<TKontur>();
    FKonturItem = Item;
    TItemVisitor::VisitItemKontur(Item);
    TakeLooseElements(Item);
    FKonturItem = nullptr;
    TKonturList list;
    list.Add(std::move(FCurrentKontur));
    TKontur *kontur = list.Items(0);
    kontur->Sortiere(&list);
    // The contour starts where the document starts it (its position, the start circle
    // of a drawing), at that depth.
    const TVektor start = MprPlaced(Item, Item->GetRefPoint(Item->Position()));
    kontur->SetStartPoint(start);
    // A negative ZA is read as a depth below the underside: a contour above the top is
    // written at ZA 0 with its height in its points.
    FZBase = std::max<Extended>(start.z, 0);
    // A contour with its Z override set is machined at its depth, its points' Z unused.
    FFlatDepth.reset();
    if (Item->ZOverride().Value() != 0)
        FFlatDepth = start.z;
    const int approach = Item->Anfahr().Typ().Value();
    const int retract = Item->Abfahr().Typ().Value();
    // The format has one distance for the approach and the departure (AB): the
    // approach's, or the departure's when only it has one.
    const Extended approachDistance = Item->Anfahr().Distance().Value();
    const Extended retractDistance = Item->Abfahr().Distance().Value();
    const Extended distance = approachDistance > 1e-9 ? approachDistance : retractDistance;
    if (approachDistance > 1e-9 && retractDistance > 1e-9 &&
        std::abs(approachDistance - retractDistance) > 0.0005)
        FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "Abfahrabstand wie der Anfahrabstand geschrieben (AB gilt für beide)"))));
    // The format holds three kinds each way (vertical, from the side, tangential) and a
    // flying approach (EM); any other kind is written as vertical and a flying departure
    // as a plain one, and read back they are cut so: named.
    const auto change = [this, Item](const char *How) {
        FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(How)));
    };
    if (approach < 0 || approach > 2)
        change(QT_TRANSLATE_NOOP("TExportOmission", "Anfahrart nicht im Format: senkrecht geschrieben"));
    if (retract < 0 || retract > 2)
        change(QT_TRANSLATE_NOOP("TExportOmission", "Abfahrart nicht im Format: senkrecht geschrieben"));
    else if (retract != 0 && Item->Abfahr().Flying().Value())
        change(QT_TRANSLATE_NOOP("TExportOmission", "fliegendes Abfahren nicht im Format: nicht fliegend geschrieben"));
    const int correction = Item->Korrekt().Value();
    const int steps = Item->DeltaCount().Value();
    for (int i = 0; i < list.Count(); ++i) {
        const size_t before = FRoot->List("Contours").size();
        list.Items(i)->Accept(this);
        // A gap opens a further MPR contour: each gets a milling item of its own.
        const TMprList &contours = FRoot->List("Contours");
        for (size_t c = before; c < contours.size(); ++c) {
            const TBaseItemPtr &contour = contours[c];
            TBaseItemPtr m = NewItem("IMprItemKonturfraesen", Item);
            // The modes as the import reads them: 0 vertical, 1 from the side, 2 tangential.
            m->SetText("AnfahrModus", approach == 2   ? QStringLiteral("TAN")
                                      : approach == 1 ? QStringLiteral("SEI")
                                                      : QStringLiteral("SEN"));
            if (correction >= 0 && correction <= 2) {
                static const char *const sides[] = { "NOWRK", "WRKL", "WRKR" };
                m->SetText("WerkzeugSeite", QString::fromLatin1(sides[correction]));
            }
            m->SetText("AbfahrModus", retract == 2   ? QStringLiteral("TAN_AB")
                                      : retract == 1 ? QStringLiteral("SEI_AB")
                                                     : QStringLiteral("SEN_AB"));
            if (distance > 1e-9)
                m->SetText("Abstand", FormatValue(distance));
            m->SetText("EinsetzModus",
                       Item->Anfahr().Flying().Value() ? QStringLiteral("1") : QStringLiteral("0"));
            m->SetInt("Richtung", 1);
            m->SetText("Werkzeug", QString::number(Item->Tooltype().Value()));
            m->SetText("PositionZ", FormatValue(FZBase));
            m->SetBool("StufenEin", steps > 0);
            m->SetText("StufenAnzahl", QString::number(steps));
            m->SetText("WerkzeugDurchmesser", FormatValue(Item->Diameter().Value()));
            m->SetText("Kommentar", Item->Info());
            WriteFeed(*m, Item, Item->Feed());
            const int nr = contour->Int("Nr");
            const int count = int(contour->List("Items").size());
            m->SetText("StartElement", QStringLiteral("%1:%2").arg(nr).arg(0));
            m->SetText("EndElement", QStringLiteral("%1:%2").arg(nr).arg(count - 1));
            FRoot->List("Items").push_back(m);
        }
        FContour.reset();
    }
    // The contours within it, each with those within it in turn.
    std::vector<TItemKontur *> inner;
    inner.swap(FInnerContours);
    for (TItemKontur *k : inner)
        VisitItemKontur(k);
}

QString TItemVisitorMpr::PointZ(Extended Depth) const
{
    return FormatValue(FZBase - (FFlatDepth ? *FFlatDepth : Depth));
}

void TItemVisitorMpr::StartContour(const TVektor &P)
{
    FContour = FFactory.CreateInterface("IMprContour");
    EK_ASSERT(FContour);
    TMprList &contours = FRoot->List("Contours");
    contours.push_back(FContour);
    FContour->SetInt("Nr", int(contours.size()));
    TBaseItemPtr start = FFactory.CreateInterface("IMprContourStart");
    start->SetInt("Nr", 0);
    start->SetText("KO", QStringLiteral("00"));
    start->SetText("X", FormatValue(P.x));
    start->SetText("Y", FormatValue(P.y));
    start->SetText("Z", PointZ(P.z));
    FContour->List("Items").push_back(start);
    FCurrentPoint = P;
}

void TItemVisitorMpr::EnsureContour(const TVektor &P)
{
    if (FContour && !FContour->List("Items").empty() && MprSamePoint(FCurrentPoint, P))
        return;
    StartContour(P);
}

void TItemVisitorMpr::VisitKontur(TKontur *Kontur)
{
    TRefNode *head = Kontur->Head();
    if (!head)
        return;
    StartContour(static_cast<TElement *>(head)->P0());
    for (TRefNode *n = head; n; n = n->Next())
        n->Accept(this);
}

void TItemVisitorMpr::VisitGerade(TGerade *Element)
{
    EnsureContour(Element->P0());
    TBaseItemPtr line = FFactory.CreateInterface("IMprContourLine");
    TMprList &items = FContour->List("Items");
    line->SetInt("Nr", int(items.size()));
    const TVektor &e = Element->P1();
    line->SetText("X", FormatValue(e.x));
    line->SetText("Y", FormatValue(e.y));
    line->SetText("Z", PointZ(e.z));
    items.push_back(line);
    FCurrentPoint = e;
}

void TItemVisitorMpr::VisitPolyline(TPolyline *Element)
{
    if (Element->MaxIndex() < 0)
        return;
    EnsureContour(Element->Punkt(0));
    for (int i = 1; i <= Element->MaxIndex(); ++i) {
        TBaseItemPtr line = FFactory.CreateInterface("IMprContourLine");
        TMprList &items = FContour->List("Items");
        line->SetInt("Nr", int(items.size()));
        const TVektor p = Element->Punkt(i);
        line->SetText("X", FormatValue(p.x));
        line->SetText("Y", FormatValue(p.y));
        line->SetText("Z", PointZ(p.z));
        items.push_back(line);
        FCurrentPoint = p;
    }
}

void TItemVisitorMpr::AddArcElement(
    const TVektor &P, const TVektor &Centre, Extended Sweep, Extended Radius)
{
    const Extended pi = std::numbers::pi_v<Extended>;
    if (MprSamePoint(P, FCurrentPoint) && std::abs(Sweep) <= pi)
        return;
    TBaseItemPtr arc = FFactory.CreateInterface("IMprContourArc");
    TMprList &items = FContour->List("Items");
    arc->SetInt("Nr", int(items.size()));
    arc->SetText("X", FormatValue(P.x));
    arc->SetText("Y", FormatValue(P.y));
    arc->SetText("Z", PointZ(P.z));
    // The radius to the six decimals of the format's numbers: the ends are kept to 0.001,
    // a radius so rounded (a quarter ellipse's 5.93 for 5.9297) would not be the arc's.
    arc->SetText("R", FormatValue(Radius, 6));
    arc->SetText("DS", ArcDirectionCode(Sweep));
    // The evaluated centre beside the radius: read back, it keeps the arc where it is
    // (a half circle rebuilt from its rounded ends and its radius alone moves).
    arc->SetFloat("_I", double(Centre.x));
    arc->SetFloat("_J", double(Centre.y));
    items.push_back(arc);
    FCurrentPoint = P;
}

void TItemVisitorMpr::VisitBogen(TBogen *Element)
{
    const Extended pi = std::numbers::pi_v<Extended>;
    const TVektor s = Element->P0();
    const TVektor e = Element->P1();
    const TVektor m = Element->PM();
    const Extended r = Element->Radius();
    const Extended phi = Element->Phi();
    EnsureContour(s);
    const auto at = [&](Extended Angle, Extended Fraction) {
        TVektor p = DrehePunkt(s, m, Angle);
        p.z = s.z + Fraction * (e.z - s.z);
        return p;
    };
    if (!MprSamePoint(e, FCurrentPoint) || std::abs(phi) <= pi) {
        Extended sweep = phi;
        if (std::abs(phi) > 2 * pi) {
            const int k = int(std::trunc(std::abs(phi) / (2 * pi))) + 1;
            sweep = phi / k;
            for (int i = 1; i < k; ++i)
                AddArcElement(at(i * sweep, Extended(i) / k), m, sweep, r);
        }
        AddArcElement(e, m, sweep, r);
        return;
    }
    // A closed arc: half turns, then the last piece to the end.
    const int k = int(std::nearbyint(std::abs(phi) / (2 * pi)));
    const int n = 2 * k;
    if (n > 1)
        for (int i = 1; i < n; ++i)
            AddArcElement(at(i * pi, Extended(i) / n), m, std::copysign(2 * pi, phi), r);
    AddArcElement(e, m, phi, r);
}

void TItemVisitorMpr::Pocket(TItemBase *Item, int Side, const TVektor &P0, Extended DimX,
    Extended DimY, Extended Radius, Extended Angle, Extended Depth, int Tooltype, int Steps,
    Extended StepDepth)
{
    TBaseItemPtr p;
    if (Side == 0) {
        p = NewItem("IMprItemTasche", Item);
    } else {
        p = NewItem("IMprItemHTasc", Item);
        // WI is written from C_Winkel and read back as the pocket's turn in its face,
        // which the import shifts by a quarter turn on the faces along X.
        Extended turn = Angle;
        if (Side == 2)
            turn += 90;
        else if (Side == 4)
            turn -= 90;
        p->SetText("C_Winkel", FormatValue(turn));
        // Heights in a side face count from the underside.
        p->SetText("PositionZ", FormatValue(FThickness - P0.z));
    }
    p->SetText("PositionX", FormatValue(P0.x));
    p->SetText("PositionY", FormatValue(P0.y));
    p->SetText("DimX", FormatValue(DimX));
    p->SetText("DimY", FormatValue(DimY));
    p->SetText("Eckenradius", FormatValue(Radius));
    p->SetText("Drehung", FormatValue(Angle));
    p->SetText("Tiefe", FormatValue(Depth));
    p->SetText("Werkzeug", QString::number(Tooltype));
    if (const auto *pocket = dynamic_cast<const TItemTasche *>(Item))
        WriteFeed(*p, Item, pocket->Feed());
    if (const auto *pocket = dynamic_cast<const TItemTasche *>(Item)) {
        // A pocket that chooses its router by diameter keeps it, as a contour milling
        // does (without it generation finds no tool and leaves the pocket out).
        if (pocket->ToolDiam().Value() > 1e-9)
            p->SetText("WerkzeugDurchmesser", FormatValue(pocket->ToolDiam().Value()));
        // The format's pocket is cleared: one whose wall only is cut comes back cleared.
        if (!pocket->Pocket().Value())
            FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
                "nur der Rand gefräst: als ausgeräumte Tasche geschrieben"))));
    }
    // The turning sense: DS 1 counter-clockwise, which the pocket's option 1 (climb
    // milling) gives with the usual right-hand spindle; every other option runs it
    // clockwise, DS 0.
    if (const auto *pocket = dynamic_cast<const TItemTasche *>(Item))
        p->SetInt("Drehsinn", pocket->Option().Value() == 1 ? 1 : 0);
    if (Steps > 0)
        p->SetText("ZustellTiefe", FormatValue(Depth / Steps));
    else if (std::abs(StepDepth) > 1e-12)
        p->SetText("ZustellTiefe", FormatValue(StepDepth));
    FRoot->List("Items").push_back(p);
}

void TItemVisitorMpr::VisitItemKT(TItemKT *Item)
{
    const Extended d = Item->Diameter().Value();
    Pocket(Item, Item->Side(), MprPlaced(Item, Item->GetRefPoint(Item->P0())), d, d, d / 2, 0,
           Item->Depth().Value(), Item->Tooltype().Value(), Item->DeltaCount().Value(),
           Item->DeltaDepth().Value());
}

void TItemVisitorMpr::VisitItemRT(TItemRT *Item)
{
    Pocket(Item, Item->Side(), MprPlaced(Item, Item->GetRefPoint(Item->P0())), Item->Width().Value(),
           Item->Height().Value(), Item->Radius().Value(), Item->Angle().Value() + MprPlacedTurn(Item),
           Item->Depth().Value(), Item->Tooltype().Value(), Item->DeltaCount().Value(),
           Item->DeltaDepth().Value());
}

void TItemVisitorMpr::OmitGroove(TItemNut *Item, const char *Why)
{
    if (!FGroovesNamed.insert(Item).second)
        return;
    // Left out, so nothing of it is written in another form either.
    if (const auto it = FChanges.find(Item);
        it != FChanges.end() && it->second.second == FOmitted.size()) {
        FOmitted.erase(FOmitted.begin() + std::ptrdiff_t(it->second.first), FOmitted.end());
        FChanges.erase(it);
    }
    Omit(Item, Why);
}

void TItemVisitorMpr::VisitItemNut(TItemNut *Item)
{
    // The format's groove is cut into the top, as generation cuts grooves: one of another
    // face, written so, was cut into the top where nothing is drawn.
    if (Item->Side() != 0) {
        OmitGroove(Item, cGrooveNotOnTopText);
        return;
    }
    // The format's groove is cut upright: a saw cut tilted by the groove's slope, written
    // so, would be cut upright through material the tilted cut leaves standing.
    if (std::abs(Item->Slope().Value()) > 1e-12) {
        OmitGroove(Item,
            QT_TRANSLATE_NOOP("TExportOmission",
                "geneigte Nut nicht exportiert: das Format kennt keine Nutneigung"));
        return;
    }
    const TVektor a = MprPlaced(Item, Item->GetRefPoint(Item->P0()));
    const TVektor b = MprPlaced(Item, Item->GetRefPoint(Item->P1()));
    TBaseItemPtr g = NewItem("IMprItemNuten", Item);
    g->SetText("StartPositionX", FormatValue(a.x));
    g->SetText("StartPositionY", FormatValue(a.y));
    g->SetText("EndPositionX", FormatValue(b.x));
    g->SetText("EndPositionY", FormatValue(b.y));
    g->SetInt("WkzKorrektur", Item->Correct().Value());
    g->SetInt("EinsetzModus", 2);
    g->SetText("Werkzeug", QString::number(Item->Tooltype().Value()));
    g->SetText("Nutbreite", FormatValue(Item->Width().Value()));
    WriteFeed(*g, Item, Item->Feed());
    // The format's groove has one depth (TI). One deeper at an end is written at the
    // lesser depth all along, so that nowhere more is cut than drawn, and named.
    g->SetText("NutenTiefe", FormatValue(std::min(a.z, b.z)));
    if (FormatValue(a.z) != FormatValue(b.z) && FGroovesNamed.insert(Item).second)
        FOmitted.push_back(ExportChange(*Item, QString::fromUtf8(cGrooveLesserDepthText)));
    const int option = Item->Option().Value();
    if (option == 0)
        g->SetBool("Optimierung", true);
    // Without a mode the groove is cut the way generation finds best: MN is left out
    // (the item's default mode "GL" would be written and read back as climb milling,
    // which turns the cut round).
    g->SetInt("ModusNuten", option == 1 ? 0 : option == 2 ? 1 : -1);
    FRoot->List("Items").push_back(g);
}

void TItemVisitorMpr::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    TBaseItemPtr s = NewItem("IMprItemSauger", Item);
    const TVektor p = MprPlaced(Item, Item->GetRefPoint(Item->Position()));
    s->SetText("PositionX", FormatValue(p.x));
    s->SetText("PositionY", FormatValue(p.y));
    s->SetText("Typ", QString::number(Item->Typ().Value()));
    if (Item->Swapped())
        s->SetText("Drehung", QStringLiteral("180"));
    FRoot->List("Items").push_back(s);
}

void TItemVisitorMpr::VisitItemText(TItemText *Item)
{
    VisitItemKontur(&Item->Kontur());
}

void TItemVisitorMpr::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "runder Sauger nicht exportiert"));
}

void TItemVisitorMpr::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "rechteckiger Sauger nicht exportiert"));
}

void TItemVisitorMpr::VisitItemTraverse(TItemTraverse *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Konsole nicht exportiert"));
}

// A simple console and the cups it carries have no item in the format either.
void TItemVisitorMpr::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Konsole nicht exportiert"));
}

void TItemVisitorMpr::VisitItemDIN(TItemDIN *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "DIN-Code nicht exportiert"));
}

void TItemVisitorMpr::VisitItem3dPlane(TItem3dPlane *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "3D-Ebene mit ihren Elementen nicht exportiert"));
}

void TItemVisitorMpr::VisitItemFreePlane(TItemFreePlane *)
{
    FOmitted.push_back({ QStringLiteral("TItemFreePlane"), QStringLiteral("Freie Ebene"),
        QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission", "mit ihren Elementen nicht exportiert")) });
}

void TItemVisitorMpr::VisitItemProbe(TItemProbe *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Taster nicht exportiert"));
}
