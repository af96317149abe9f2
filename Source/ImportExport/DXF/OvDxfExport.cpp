#include "ImportExport/DXF/OvDxfExport.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

int DxfExportColor(int Value, int Default)
{
    return Value < 0 ? Default : Value;
}

// "#0.#": at most one decimal, "." as decimal point.
QString DxfExportRadius(Extended R)
{
    QString s = QLocale::c().toString(double(R), 'f', 1);
    if (s.endsWith(QStringLiteral(".0")))
        s.chop(2);
    return s;
}

// The layer field of a pocket's infeed per pass, "_ZT2.5"; empty for one pass.
QString DxfExportStep(const TItemTasche &Pocket)
{
    const int count = Pocket.DeltaCount().Value();
    const Extended step = count > 0 ? Pocket.Depth().Value() / count : Pocket.DeltaDepth().Value();
    if (!(step > 0.0005))
        return QString();
    QString s = QLocale::c().toString(double(step), 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return QStringLiteral("_ZT") + s;
}

} // namespace

TDxfExporter::TDxfExporter(const TDxfImportSettings &Settings)
    : FDxf(std::make_unique<TDxfFile>())
    , FSettings(Settings)
{
    FSettings.ColorVertical = DxfExportColor(Settings.ColorVertical, 5);
    FSettings.ColorMilling = DxfExportColor(Settings.ColorMilling, 1);
    FSettings.ColorStart = DxfExportColor(Settings.ColorStart, 2);
    FSettings.ColorPocket = DxfExportColor(Settings.ColorPocket, 6);
    FSettings.ColorGroove = DxfExportColor(Settings.ColorGroove, 2);
    FSettings.ColorPanel = DxfExportColor(Settings.ColorPanel, 7);
    // The workpiece is in millimetres: said in the header, a thin panel is not read
    // back as drawn in inches (25.4 times its size).
    FDxf->Header().InsUnits = 4;
}

TDxfExporter::~TDxfExporter() = default;

void TDxfExporter::VisitItem(TItemBase *Instance)
{
    if (Instance == nullptr)
        return;
    // A drawing cannot hold an item the user switched off: written, it would come back
    // switched on and be machined. The panel is written all the same (named).
    if (!Instance->Enabled() && !dynamic_cast<TItemPanel *>(Instance)) {
        if (FListed.insert(Instance).second)
            ExportSwitchedOn(*Instance, FOmissions);
        return;
    }
    if (!Instance->Visible()) {
        if (FListed.insert(Instance).second)
            ExportConditionHolds(*Instance, FOmissions);
        return;
    }
    if (FListed.insert(Instance).second) {
        ExportSwitchedOn(*Instance, FOmissions);
        ExportConditionHolds(*Instance, FOmissions);
        AddValueFormChanges(*Instance, FSettings.UseBlocks, FOmissions);
        AddToolIdChange(*Instance, FOmissions);
        AddUsedVariables(*Instance, FVariablesListed, FOmissions);
    }
    TItemVisitor::VisitItem(Instance);
}

void TDxfExporter::SaveToFile(const QString &AFileName) const
{
    FDxf->SaveToFile(AFileName);
}

QString TDxfExporter::ToolPart(const TExpInteger &ToolType)
{
    const QString t
        = ToolType.HasExpression() ? ToolType.Expression() : QString::number(ToolType.Value());
    return QStringLiteral("_TT$") + t + QLatin1Char('$');
}

int TDxfExporter::LayerDigit(TItemBase *Item, int Value, const char *How)
{
    if (Value >= 0 && Value <= 2)
        return Value;
    Change(Item, How);
    return 0;
}

int TDxfExporter::PocketDirection(TItemTasche *Item)
{
    return LayerDigit(Item, Item->Option().Value(), QT_TRANSLATE_NOOP("TExportOmission",
        "Fräsrichtung nicht im Format: ohne Fräsrichtung geschrieben"));
}

QString TDxfExporter::PocketLayer(TItemTasche *Item)
{
    QString layer = QString::number(10 * PocketDirection(Item) + FeedCode(Item, Item->Feed()))
        + ToolPart(Item->Tooltype());
    if (!Item->Pocket().Value())
        layer += QStringLiteral("_C");
    // Read back, the pocket chooses its router by its tool type alone: without one
    // (type 0) generation finds none and leaves the pocket out.
    const bool typed = Item->Tooltype().HasExpression() || Item->Tooltype().Value() != 0;
    if (Item->ToolDiam().Value() > 1e-9)
        Change(Item,
            typed ? QT_TRANSLATE_NOOP("TExportOmission",
                "Werkzeugdurchmesser nicht geschrieben: das Werkzeug wird nach Werkzeugtyp gewählt")
                  : QT_TRANSLATE_NOOP("TExportOmission",
                      "Werkzeugdurchmesser nicht geschrieben: ohne Werkzeugtyp wird die Tasche "
                      "nicht gefräst"));
    return layer;
}

int TDxfExporter::FeedCode(TItemBase *Item, const TExpFeed &Feed)
{
    const int v = Feed.Value();
    if (v < 10 || v > 100 || v % 10 != 0)
        Change(Item,
            QT_TRANSLATE_NOOP("TExportOmission",
                "Vorschub nicht im Format (nur 10 bis 100 % in Zehnern): er wird anders gelesen"));
    return Feed.OldValue();
}

int TDxfExporter::Correction(TItemBase *Item, int C)
{
    const int c = LayerDigit(Item, C, QT_TRANSLATE_NOOP("TExportOmission",
        "Korrektur nicht im Format: ohne Korrektur geschrieben"));
    return (FSettings.SwitchCorrection && c > 0) ? 3 - c : c;
}

void TDxfExporter::Omit(TItemBase *Item, const char *Reason)
{
    FOmissions.push_back(ExportOmission(*Item, QString::fromUtf8(Reason)));
}

void TDxfExporter::Change(TItemBase *Item, const char *How)
{
    if (FChanged.emplace(Item, How).second)
        FOmissions.push_back(ExportChange(*Item, QString::fromUtf8(How)));
}

TVektor TDxfExporter::ToDrawing(TItemBase *Item, const TVektor &P)
{
    const TVektor w = Item->DoTransformation(P);
    return { w.x, w.y, -w.z };
}

TVektor TDxfExporter::DirToDrawing(TItemBase *Item, const TVektor &D)
{
    return Normiere(ToDrawing(Item, D) - ToDrawing(Item, NullVektor));
}

TVektor TDxfExporter::SideExtrusion(TItemBase *Item, int Side)
{
    const TVektor n = SeitenNormale(Side);
    return DirToDrawing(Item, TVektor { n.x, n.y, -n.z });
}

void TDxfExporter::AddEntity(std::unique_ptr<TDxfItem> Entity)
{
    if (FBlock)
        FBlock->AddEntity(std::move(Entity));
    else
        FDxf->AddEntity(std::move(Entity));
}

template <class Fn> void TDxfExporter::InBlock(Fn &&Body)
{
    if (!FSettings.UseBlocks) {
        Body();
        return;
    }
    const QString name = QStringLiteral("Block%1").arg(FDxf->Blocks().Count());
    auto insert = std::make_unique<TDxfInsert>();
    insert->SetName(name);
    AddEntity(std::move(insert));
    auto block = std::make_unique<TDxfBlock>();
    block->SetName(name);
    TDxfBlock *b = FDxf->AddBlock(std::move(block));
    FBlockStack.push_back(FBlock);
    FBlock = b;
    struct Pop {
        TDxfExporter *E;
        ~Pop()
        {
            E->FBlock = E->FBlockStack.back();
            E->FBlockStack.pop_back();
        }
    } pop { this };
    Body();
}

void TDxfExporter::AddClosedPolyline(const std::vector<TVektor> &Corners, const TVektor &N,
    int Color, const QString &Layer, Extended Thickness)
{
    auto poly = std::make_unique<TDxfPolyline>();
    poly->SetColor(Color);
    poly->SetLayer(Layer);
    poly->SetECS(N);
    poly->SetHeight(Thickness);
    for (const TVektor &c : Corners) {
        TVektor o = WcsToOcs(c, N);
        o.z = 0;
        poly->AddPoint(o);
    }
    if (!Corners.empty()) {
        poly->SetP0(poly->GetVertexPoint(0));
        poly->SetElevation(double(SkalarProdukt3D(N, Corners.front())));
    }
    poly->SetClosed(true);
    AddEntity(std::move(poly));
}

// ----- Items --------------------------------------------------------------------------------

void TDxfExporter::VisitItemPanel(TItemPanel *Item)
{
    const Extended dx = Item->DX(), dy = Item->DY();
    AddClosedPolyline({ { 0, 0, 0 }, { dx, 0, 0 }, { dx, dy, 0 }, { 0, dy, 0 } }, ZAchse,
        FSettings.ColorPanel, QString(), -Item->DZ());
}

void TDxfExporter::VisitItemGruppe(TItemGruppe *Item)
{
    InBlock([&] { VisitChildren(Item); });
}

void TDxfExporter::VisitItemLochreihe(TItemLochreihe *Item)
{
    InBlock([&] { TItemVisitor::VisitItemLochreihe(Item); });
}

void TDxfExporter::VisitItemKontur(TItemKontur *Item)
{
    // A drawing has no way to say how the tool comes to the contour and leaves it: the
    // contour comes back milled with a vertical approach and departure.
    if (Item->Anfahr().Typ().Value() != 0 || Item->Abfahr().Typ().Value() != 0)
        Change(Item, QT_TRANSLATE_NOOP("TExportOmission", "An- und Abfahren nicht geschrieben: senkrecht gefahren"));
    InBlock([&] {
        AddStartCircle(Item, Item, Item->Side(), Item->GetRefPoint(Item->Position()));
        TItemKontur *outer = FRunKontur;
        const std::optional<TVektor> outerEnd = FRunEnd;
        const std::optional<Extended> outerDepth = FFlatDepth;
        FRunKontur = FSettings.UseBlocks ? nullptr : Item;
        FRunEnd.reset();
        FFlatDepth.reset();
        if (Item->Side() == 0 && Item->ZOverride().Value() != 0)
            FFlatDepth = Item->GetRefPoint(Item->Position()).z;
        VisitChildren(Item);
        FRunKontur = outer;
        FRunEnd = outerEnd;
        FFlatDepth = outerDepth;
    });
}

void TDxfExporter::ContinueContour(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End)
{
    if (!FRunKontur)
        return;
    // An arc of the underside in a contour on the top continues it where the two sides'
    // plane coordinates meet; a step in depth alone is no gap either.
    if (FRunEnd && !PunktGleich(FRunKontur->Side(), *FRunEnd, Start, 0.001L))
        AddStartCircle(FRunKontur, Item, Side, Start);
    FRunEnd = End;
}

void TDxfExporter::AddStartCircle(
    TItemKontur *Contour, TItemBase *Frame, int Side, const TVektor &Ref)
{
    const TVektor n = SideExtrusion(Frame, Side);
    const TVektor onPlane = Frame->ProjToSide(Side, Ref);
    const Extended depth = SeitenTiefe(Side, onPlane, Ref);
    auto c = std::make_unique<TDxfCircle>();
    c->SetECS(n);
    TVektor o = WcsToOcs(ToDrawing(Frame, onPlane), n);
    c->SetP0(o);
    c->SetRadius(Contour->Diameter().Value() / 2);
    // A contour above the face (a negative depth) comes back above it.
    c->SetHeight(-depth);
    c->SetColor(FSettings.ColorStart);
    const int code
        = FeedCode(Contour, Contour->Feed()) + 10 * Correction(Contour, Contour->Korrekt().Value());
    c->SetLayer(QString::number(code) + ToolPart(Contour->Tooltype()));
    if (Contour->UseZLaser().Value())
        c->SetLType(QStringLiteral("DOT"));
    AddEntity(std::move(c));
}

void TDxfExporter::AddLine(
    TItemBase *Item, int Side, const TVektor &AStart, const TVektor &AEnd, int, int)
{
    TVektor Start = AStart, End = AEnd;
    if (FFlatDepth && Side == 0)
        Start.z = End.z = *FFlatDepth;
    ContinueContour(Item, Side, Start, End);
    auto line = std::make_unique<TDxfLine>();
    line->SetECS(SideExtrusion(Item, Side));
    line->SetP0(ToDrawing(Item, Start));
    line->SetP1(ToDrawing(Item, End));
    line->SetColor(FSettings.ColorMilling);
    int feed = 0;
    if (auto *e = dynamic_cast<TItemKonturElement *>(Item))
        feed = FeedCode(Item, e->Feed());
    line->SetLayer(QString::number(feed % 10));
    AddEntity(std::move(line));
}

void TDxfExporter::AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended DepthStart, Extended ADepthEnd, Extended Radius, Extended Sweep, int, int)
{
    const bool flat = FFlatDepth && Side == 0;
    const Extended DepthEnd = flat ? *FFlatDepth : ADepthEnd;
    // An ARC of the drawing lies in one plane: a helical arc is written at its end's depth.
    if (!flat && std::abs(DepthStart - ADepthEnd) > 0.0005)
        FOmissions.push_back(ExportChange(*Item, QString::fromUtf8(QT_TRANSLATE_NOOP("TExportOmission",
            "Bogen mit Steigung eben auf der Tiefe seines Endes geschrieben"))));
    ContinueContour(Item, Side, Start, End);
    const TVektor n = SideExtrusion(Item, Side);
    // The arc is drawn in the plane of the workpiece's face and extruded from there by
    // its depth, which counts from the face (as generation mills it): read back, plane
    // and thickness add up to that depth once. (An item's own frame may begin below the
    // face: a contour whose frame starts at its depth had its arcs written at that depth
    // and extruded by it again.) In a tilted plane the face is the plane's own.
    const bool tilted = Item->IsOnTiltedPlane();
    const auto ocs = [&](const TVektor &P) {
        const TVektor face = tilted ? Item->ProjToSide(Side, P) : Item->ProjToPanelSide(Side, P);
        return WcsToOcs(ToDrawing(Item, face), n);
    };
    TVektor c = ocs(Centre), s = ocs(Start), e = ocs(End);
    // The underside's depth counts from the top as well, its plane is the underside.
    const Extended dz = tilted ? Item->GetDZ() : Item->GetPanelD(3);
    const Extended thickness = Side == 5 ? DepthEnd - dz : -DepthEnd;
    if (Sweep < 0)
        std::swap(s, e);
    auto arc = std::make_unique<TDxfArc>();
    arc->SetECS(n);
    arc->SetP0(c);
    arc->SetRadius(Radius);
    arc->SetPhi0(std::atan2(s.y - c.y, s.x - c.x));
    // A whole turn ends where it starts: its sweep is set, not worked out from its ends
    // (which gave no arc at all).
    if (std::fabs(Sweep) >= 2 * Pi - 1e-9L)
        arc->SetPhi(2 * Pi);
    else
        arc->SetPhi1(std::atan2(e.y - c.y, e.x - c.x));
    arc->SetHeight(thickness);
    arc->SetColor(FSettings.ColorMilling);
    int feed = 0;
    if (auto *el = dynamic_cast<TItemKonturElement *>(Item))
        feed = FeedCode(Item, el->Feed());
    arc->SetLayer(QString::number(feed % 10));
    AddEntity(std::move(arc));
}

void TDxfExporter::OutDrilling(TItemBohrung *Item, int, const TVektor &Point,
    const TVektor &Direction, int, Extended Diameter, Extended Depth, bool)
{
    // The drawing's drillings are read back on the panel's faces: one in a tilted plane
    // would come back elsewhere, so it is left out and listed.
    if (Item->IsOnTiltedPlane()) {
        Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Bohrung in geneigter Ebene"));
        return;
    }
    const TVektor n = DirToDrawing(Item, Direction);
    auto c = std::make_unique<TDxfCircle>();
    c->SetECS(n);
    c->SetP0(WcsToOcs(ToDrawing(Item, Point), n));
    c->SetRadius(Diameter / 2);
    c->SetHeight(-Depth);
    c->SetColor(FSettings.ColorVertical);
    c->SetLayer(QString::number(FeedCode(Item, Item->Feed())) + ToolPart(Item->Tooltype()));
    AddEntity(std::move(c));
    // A drawing holds no drilling cycle: read back, the drilling takes the cycle of a new
    // drilling.
    if (Item->Cycle().Value() != ReadBackCycle())
        Change(Item,
            QT_TRANSLATE_NOOP("TExportOmission",
                "Bohrzyklus nicht im Format: die Bohrung wird mit dem voreingestellten Zyklus "
                "gelesen"));
    if (DrillingFeedsTwoThreeLost(*Item))
        Change(Item, cDrillingFeedsTwoThreeText);
}

int TDxfExporter::ReadBackCycle()
{
    if (!FReadBackCycle) {
        TItemBohrung fresh;
        fresh.LoadFromIni(QString());
        FReadBackCycle = fresh.Cycle().Value();
    }
    return *FReadBackCycle;
}

void TDxfExporter::VisitItemKT(TItemKT *Item)
{
    const TVektor n = SideExtrusion(Item, Item->Side());
    auto c = std::make_unique<TDxfCircle>();
    c->SetECS(n);
    c->SetP0(WcsToOcs(ToDrawing(Item, Item->GetRefPoint(Item->Position())), n));
    c->SetRadius(Item->Diameter().Value() / 2);
    c->SetHeight(-Item->Depth().Value());
    c->SetColor(FSettings.ColorPocket);
    c->SetLayer(PocketLayer(Item) + DxfExportStep(*Item));
    AddEntity(std::move(c));
}

void TDxfExporter::VisitItemRT(TItemRT *Item)
{
    const TVektor n = SideExtrusion(Item, Item->Side());
    const std::array<TVektor, 4> c = GetRTCorners(Item, false);
    std::vector<TVektor> corners;
    for (const TVektor &p : c)
        corners.push_back(ToDrawing(Item, p));
    QString layer = PocketLayer(Item);
    if (Item->Radius().Value() > 0.001)
        layer += QStringLiteral("_R") + DxfExportRadius(Item->Radius().Value());
    layer += DxfExportStep(*Item);
    AddClosedPolyline(corners, n, FSettings.ColorPocket, layer, -Item->Depth().Value());
}

void TDxfExporter::VisitItemNut(TItemNut *Item)
{
    if (Item->Side() != 0) {
        Omit(Item, cGrooveNotOnTopText);
        return;
    }
    const TVektor a = Item->GetRefPoint(Item->P0());
    const TVektor b = Item->GetRefPoint(Item->P1());
    // The direction in the drawing: a turned group turns the groove and its tilt.
    TVektor d = ToDrawing(Item, b) - ToDrawing(Item, a);
    d.z = 0;
    const Extended len = Laenge2D(d);
    if (len == 0)
        return;
    d = VektorMul(d, 1 / len);
    TVektor n = ZAchse;
    const Extended slope = Item->Slope().Value();
    if (slope != 0) {
        Extended angle = -slope * Pi / 180;
        if (Item->SlopeInvert())
            angle = -angle;
        n = { 0, -std::sin(angle), std::cos(angle) };
        n = DreheVektor(n, std::atan2(d.y, d.x));
    }
    const int f = FeedCode(Item, Item->Feed());
    const Extended width = Item->Width().Value();
    if (width <= 0) {
        // A LINE's points are world points, which the import takes as they stand: the
        // groove's own ends with their depths (in the extrusion's frame a tilted groove
        // came back far off the board, cut deeper than the board is thick). The
        // extrusion gives the slope; the import reads its size, not its side: a groove
        // tilted to the other side is written from its end to its start with its
        // correction on the other side, the same cut (the groove turned round, as the
        // editor turns it), and named.
        TVektor p = ToDrawing(Item, a), q = ToDrawing(Item, b);
        int correct = Item->Correct().Value();
        if (slope != 0 && Item->SlopeInvert()) {
            std::swap(p, q);
            if (correct == 1 || correct == 2)
                correct = 3 - correct;
            Change(Item, QT_TRANSLATE_NOOP("TExportOmission",
                "Nut mit Neigung zur anderen Seite umgekehrt geschrieben: Anfang und Ende getauscht"));
        }
        auto line = std::make_unique<TDxfLine>();
        line->SetECS(n);
        line->SetP0(p);
        line->SetP1(q);
        line->SetColor(FSettings.ColorGroove);
        line->SetLayer(
            QString::number(f + 10 * Correction(Item, correct)) + ToolPart(Item->Tooltype()));
        AddEntity(std::move(line));
        return;
    }
    // A drawing holds a groove of a width as its outline, which is read back as the groove
    // along the outline's edge with the tool on its right: one centred on its line or
    // with the tool on the left comes back as that groove, the same band cut from its
    // edge.
    if (Item->Correct().Value() != 2)
        Change(Item, QT_TRANSLATE_NOOP("TExportOmission",
            "Nut als Umriss geschrieben: sie wird an ihrer Kante mit Korrektur rechts genutet"));
    TVektor q1, q2, q3, q4;
    GetNutLines(Item, q1, q2, q3, q4);
    std::vector<TVektor> corners;
    for (TVektor q : { q1, q2, q3, q4 }) {
        q.z = 0;
        corners.push_back(ToDrawing(Item, q));
    }
    if (slope != 0) {
        // The outline in the tilted plane through the edge from the fourth corner to the
        // third, which the import reads where it meets the top as the groove's path, its
        // other edge the width away in that plane. (Rebuilt around its centre, it was read
        // back shifted across the groove, by a fifth of its width at 30 degrees.)
        TVektor l = Normiere(KreuzProdukt(n, d));
        if (SkalarProdukt3D(l, corners[0] - corners[3]) < 0)
            l = -l;
        corners[0] = corners[3] + VektorMul(l, width);
        corners[1] = corners[2] + VektorMul(l, width);
    }
    // The outline has one thickness, read back as the depth of both ends: one deeper at an
    // end is written at the lesser depth all along, so that nowhere more is cut than drawn.
    if (std::abs(a.z - b.z) >= 0.0005L)
        Change(Item, cGrooveLesserDepthText);
    AddClosedPolyline(corners, n, FSettings.ColorGroove,
        QString::number(f) + ToolPart(Item->Tooltype()), -std::min(a.z, b.z));
}

void TDxfExporter::VisitItemText(TItemText *Item)
{
    TItemKontur &k = Item->Kontur();
    VisitItemKontur(&k);
}

void TDxfExporter::VisitItemDIN(TItemDIN *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "ISO-Code"));
}


void TDxfExporter::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Sauger"));
}

void TDxfExporter::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Sauger"));
}

void TDxfExporter::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Sauger"));
}

void TDxfExporter::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Konsole"));
}

void TDxfExporter::VisitItemTraverse(TItemTraverse *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Konsole"));
}

void TDxfExporter::VisitItemProbe(TItemProbe *Item)
{
    Omit(Item, QT_TRANSLATE_NOOP("TExportOmission", "Messung"));
}



