#include "ImportExport/DXF/OvDxfImportBase.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkDxfColors.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgDxf.h"
#include "ImportExport/DXF/OvDxfContourJoints.h"
#include "ImportExport/DXF/OvDxfCurvePieces.h"
#include "ImportExport/DXF/OvDxfDrawnExtents.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace
{

// Whether Group holds an item other than groups (of blocks placed) that hold none.
bool HoldsItems(TItemGruppe &Group)
{
    for (int i = 0; i < Group.Count(); ++i) {
        TItemBase *item = Group.Items(i);
        auto *g = dynamic_cast<TItemGruppe *>(item);
        if (!g || dynamic_cast<TItemKontur *>(item) || HoldsItems(*g))
            return true;
    }
    return false;
}

} // namespace

Extended DxfRound(Extended V)
{
    return Rastern(V, 0.001L);
}

TVektor DxfRound(const TVektor &V)
{
    return RasterVektor(V, 0.001L);
}

namespace
{
// Every point of a milled element of the top or the underside at Z Depth (start, end,
// centre, the arc's depths), as a contour cuts it.
void SetDxfElementZ(TItemKonturElement &Element, Extended Depth)
{
    if (auto *line = dynamic_cast<TItemLine *>(&Element)) {
        line->P0().PosZ().SetRef(Depth);
        line->P1().PosZ().SetRef(Depth);
    } else if (auto *arc = dynamic_cast<TItemArc *>(&Element)) {
        if (arc->DefType() == 1) {
            arc->ArcDef1().PStart().PosZ().SetRef(Depth);
            arc->ArcDef1().PCenter().PosZ().SetRef(Depth);
        } else if (arc->DefType() == 2) {
            arc->ArcDef2().PCenter().PosZ().SetRef(Depth);
        }
        arc->ArcDef().Tiefe0().SetRef(Depth);
        arc->ArcDef().Tiefe1().SetRef(Depth);
    } else if (auto *ellipse = dynamic_cast<TItemEllipse *>(&Element)) {
        ellipse->PCenter().PosZ().SetRef(Depth);
    }
}
} // namespace

void SetDxfElementDepth(TItemKonturElement &Element, Extended Depth)
{
    if (Element.Side() == 0)
        SetDxfElementZ(Element, Depth);
}

void SetDxfElementDepthAt(TItemKonturElement &Element, const TVektor &Start)
{
    const int side = Element.Side();
    if (side == 0 || side == 5) {
        // The underside's points count Z as the top's do.
        SetDxfElementZ(Element, Start.z);
        return;
    }
    if (side < 1 || side > 4)
        return;
    // A side face's depth runs along X (the ends) or Y (front and back).
    const int axis = (side == 1 || side == 3) ? 1 : 2;
    const Extended along = axis == 1 ? Start.x : Start.y;
    const auto at = [&](TPointRef &P) { P.Pos(axis).SetRef(along); };
    if (auto *line = dynamic_cast<TItemLine *>(&Element)) {
        at(line->P0());
        at(line->P1());
    } else if (auto *arc = dynamic_cast<TItemArc *>(&Element)) {
        // An arc of a side face keeps its depths in the face's own frame.
        const Extended depth = TransformVektor(SeiteZuTransformCode(side), Start).z;
        switch (arc->DefType()) {
        case 0:
            at(arc->ArcDef0().PStart());
            at(arc->ArcDef0().PEnd());
            break;
        case 1:
            at(arc->ArcDef1().PStart());
            at(arc->ArcDef1().PCenter());
            break;
        case 2: at(arc->ArcDef2().PCenter()); break;
        default:
            at(arc->ArcDef3().PStart());
            at(arc->ArcDef3().PMid());
            at(arc->ArcDef3().PEnd());
            break;
        }
        arc->ArcDef().Tiefe0().SetRef(depth);
        arc->ArcDef().Tiefe1().SetRef(depth);
    } else if (auto *ellipse = dynamic_cast<TItemEllipse *>(&Element)) {
        at(ellipse->PCenter());
    }
}

TVektor DxfContourEnd(const TItemKontur &Contour)
{
    if (Contour.Count() > 0)
        if (auto *last = dynamic_cast<TItemKonturElement *>(Contour.Items(Contour.Count() - 1)))
            return last->PEnd().Ref();
    return Contour.Position().Ref();
}

bool DxfSameInSidePlane(int Side, const TVektor &A, const TVektor &B)
{
    const auto eq = [](Extended X, Extended Y) { return std::fabs(X - Y) <= 0.001L; };
    if (Side == 1 || Side == 3)
        return eq(A.y, B.y) && eq(A.z, B.z);
    if (Side == 2 || Side == 4)
        return eq(A.x, B.x) && eq(A.z, B.z);
    return eq(A.x, B.x) && eq(A.y, B.y);
}

TDxfImportSettings TDxfImportSettings::Current()
{
    TDxfImportSettings s;
    if (const TGlbCfgDxf *cfg = GlbCfgDxf()) {
        s.Type = cfg->DxfType();
        s.Factor = cfg->UnitFactor();
        s.MinHeight = cfg->MinHeight();
        s.SwitchCorrection = cfg->SwitchCorrection();
        s.UseBlocks = cfg->UseBlocks();
        s.ColorPanel = cfg->ColorPanel();
        s.ColorGroove = cfg->ColorGroove();
        s.ColorVertical = cfg->ColorVertical();
        s.ColorHorizontal = cfg->ColorHorizontal();
        s.ColorStart = cfg->ColorStart();
        s.ColorMilling = cfg->ColorMilling();
        s.ColorPocket = cfg->ColorPocket();
    }
    return s;
}

// ----- TDxfPanelDimFinderBase ---------------------------------------------------------------

TDxfPanelDimFinderBase::TDxfPanelDimFinderBase(const TDxfImportSettings &Settings)
    : FColorPanel(Settings.ColorPanel)
    , FMinHeight(Settings.MinHeight)
{
}

void TDxfPanelDimFinderBase::VisitAllItems(TDxfFile *aDxfFile)
{
    FPanelFound = false;
    FLinesFound = 0;
    FMin = { 100000, 100000, 0 };
    FMax = { -100000, -100000, 0 };
    FDimZ = 0;
    FTurnedOutline.reset();
    TDxfLoader::VisitAllItems(aDxfFile);
    // A turned outline still says how thick the panel is.
    if (!FPanelFound && FTurnedOutline && FDimZ <= 0)
        FDimZ = FTurnedOutline->Thickness;
    if (!FPanelFound && aDxfFile != nullptr) {
        const TVektor &min = aDxfFile->Header().ExtMin;
        const TVektor &max = aDxfFile->Header().ExtMax;
        if (TDxfDrawnExtents::HeaderExtentsSet(min, max)) {
            // The header keeps them in the drawing's units, as written.
            FMin = VektorMul(min, aDxfFile->UnitFactor());
            FMax = VektorMul(max, aDxfFile->UnitFactor());
        } else {
            // Other programs leave the extents unset (1e20 and -1e20): what is drawn
            // gives the panel instead.
            TDxfDrawnExtents drawn;
            drawn.VisitAllItems(aDxfFile);
            FMin = drawn.Found() ? drawn.Min() : TVektor { 0, 0, 0 };
            FMax = drawn.Found() ? drawn.Max() : TVektor { 0, 0, 0 };
        }
    }
}

void TDxfPanelDimFinderBase::VisitDxfCurve(TDxfCurve *Curve)
{
    if (FPanelFound)
        return;
    const TVektor n = Curve->ECS();
    if (std::fabs(n.x) > 1e-8L || std::fabs(n.y) > 1e-8L)
        return;
    TPolylineRect rect;
    if (!rect.ParsePolyline(*Curve, false))
        return;
    const TVektor d = rect.Dir0();
    const bool alongX = std::fabs(d.y) <= 1e-8L && std::fabs(d.z) <= 1e-8L;
    const bool alongY = std::fabs(d.x) <= 1e-8L && std::fabs(d.z) <= 1e-8L;
    if (!alongX && !alongY) {
        if (!FTurnedOutline)
            FTurnedOutline = TTurnedOutline { rect.Dim().x, rect.Dim().y, std::atan2(d.y, d.x) * 180 / Pi,
                std::fabs(std::min<Extended>(0, Curve->Height())) };
        return;
    }
    FMin = rect.DiagP0();
    FMax = rect.DiagP1();
    OrdneVektoren(FMin, FMax);
    FDimZ = std::fabs(std::min<Extended>(0, Curve->Height()));
    FPanelFound = true;
}

void TDxfPanelDimFinderBase::VisitDxfLine(TDxfLine *Line)
{
    if (!FPanelFound)
        AddLineData(Line->P0(), Line->P1(), Line->Height());
}

void TDxfPanelDimFinderBase::AddLineData(const TVektor &P0, const TVektor &P1, Extended Height)
{
    const auto same = [](Extended A, Extended B) { return std::fabs(A - B) <= 0.001L; };
    if (!same(P0.x, P1.x) && !same(P0.y, P1.y))
        return;
    const Extended z = std::fabs(std::min<Extended>(0, Height));
    if (FLinesFound == 0) {
        FMin = P0;
        FMax = P1;
        FDimZ = z;
        FLinesFound = 1;
        return;
    }
    const auto onCorner = [&](const TVektor &P) {
        return same(P.x, FMin.x) || same(P.y, FMin.y) || same(P.x, FMax.x) || same(P.y, FMax.y);
    };
    if (!onCorner(P0) || !onCorner(P1))
        return;
    FMin.x = std::min({ FMin.x, P0.x, P1.x });
    FMin.y = std::min({ FMin.y, P0.y, P1.y });
    FMax.x = std::max({ FMax.x, P0.x, P1.x });
    FMax.y = std::max({ FMax.y, P0.y, P1.y });
    FDimZ = std::max(FDimZ, z);
    if (++FLinesFound >= 4)
        FPanelFound = true;
}

Extended TDxfPanelDimFinderBase::DimX() const
{
    return DxfRound(FMax.x - FMin.x);
}

Extended TDxfPanelDimFinderBase::DimY() const
{
    return DxfRound(FMax.y - FMin.y);
}

Extended TDxfPanelDimFinderBase::OfsX() const
{
    return DxfRound(FMin.x);
}

Extended TDxfPanelDimFinderBase::OfsY() const
{
    return DxfRound(FMin.y);
}

Extended TDxfPanelDimFinderBase::CheckUnits(Extended ReadFactor)
{
    Extended s = 1;
    // A drawing that gives no thickness at all says nothing about its units: scaling
    // all of it by 25.4 (now that the entities follow the panel) would be plainly wrong.
    if (FDimZ <= 0)
        return s;
    if (std::fabs(ReadFactor - 1) <= 1e-12L && FDimZ < FMinHeight)
        s = 25.4L;
    else if (std::fabs(ReadFactor - 25.4L) <= 1e-12L && FDimZ >= FMinHeight * 25.4L)
        s = 1 / 25.4L;
    if (s != 1) {
        FDimZ *= s;
        FMin = VektorMul(FMin, s);
        FMax = VektorMul(FMax, s);
    }
    return s;
}

// ----- TDxfPanelLoaderBase ------------------------------------------------------------------

TDxfPanelLoaderBase::TDxfPanelLoaderBase(const TDxfImportSettings &Settings)
    : FSettings(Settings)
{
}

TDxfPanelLoaderBase::~TDxfPanelLoaderBase() = default;

std::unique_ptr<TItemPlatte> TDxfPanelLoaderBase::LoadPanel(const QString &aFileName)
{
    FItemPlatte = std::make_unique<TItemPlatte>();
    FItemPlatte->LoadFromIni(QString());
    FNotes.clear();
    FRefusedLayers.clear();
    FTiltedNotes.clear();
    FZeroLengthLines.clear();
    FMissingBlocks.clear();
    FChainer.Clear();
    Extended factor = InitialUnitFactor();
    auto read = [&](TDxfFile &File) {
        File.SetUnitFactor(factor);
        // A drawing that cannot be read is reported, not taken as an empty workpiece.
        if (!File.LoadFromFile(aFileName))
            throw EDxfReadError(QStringLiteral("Datei kann nicht geöffnet werden: %1")
                                    .arg(QDir::toNativeSeparators(aFileName)),
                0);
    };
    auto file = std::make_unique<TDxfFile>();
    read(*file);
    // A drawing that states its unit is read in it; only one that states none is judged
    // by its thickness.
    const Extended stated = DxfInsUnitsFactor(file->Header().InsUnits);
    if (stated > 0 && std::fabs(stated - factor) > 1e-12L) {
        factor = stated;
        file = std::make_unique<TDxfFile>();
        read(*file);
    }
    if (FPanelDimFinder) {
        FPanelDimFinder->VisitAllItems(file.get());
        const Extended s = stated > 0 ? 1 : FPanelDimFinder->CheckUnits(factor);
        if (s != 1) {
            // The drawing's own units: its entities are read again at the panel's scale,
            // so items and panel agree; only this drawing is read so.
            factor *= s;
            file = std::make_unique<TDxfFile>();
            read(*file);
        }
        FItemPlatte->SetSize(double(FPanelDimFinder->DimX()), double(FPanelDimFinder->DimY()),
            double(FPanelDimFinder->DimZ()));
        FDim = FPanelDimFinder->Dim();
        FOffset = { FPanelDimFinder->OfsX(), FPanelDimFinder->OfsY(), 0 };
        // Nothing in the drawing gives a thickness: the workpiece is 0 mm thick, which
        // nothing can be cut in; the user is told to give it one.
        if (FPanelDimFinder->DimZ() <= 0)
            FNotes.append(QStringLiteral(
                "Keine Werkstückdicke in der Zeichnung: Werkstück %1 x %2 x 0 übernommen, "
                "die Dicke ist vor dem Erzeugen einzutragen")
                              .arg(DxfFloatToStr(FDim.x), DxfFloatToStr(FDim.y)));
        // A panel drawn turned is not taken (its items would need turning with it): the
        // user is told what was taken instead.
        if (const auto &turned = FPanelDimFinder->TurnedOutline(); turned && !FPanelDimFinder->PanelFound())
            FNotes.append(QStringLiteral("Werkstück-Umriss %1 x %2 um %3° gedreht nicht übernommen: "
                                         "Werkstück %4 x %5 x %6 aus den Grenzen der Zeichnung, "
                                         "Bearbeitungen wie gezeichnet")
                              .arg(DxfFloatToStr(DxfRound(turned->Length)), DxfFloatToStr(DxfRound(turned->Width)),
                                  DxfFloatToStr(DxfRound(turned->Angle)), DxfFloatToStr(FDim.x),
                                  DxfFloatToStr(FDim.y), DxfFloatToStr(FDim.z)));
    }
    FGroupStack.clear();
    VisitAllItems(file.get());
    while (!FGroupStack.empty())
        PopBlockLevel();
    FChainer.ChainOpenHeads(*FItemPlatte);
    JoinDxfContourEnds(*FItemPlatte);
    if (!HoldsItems(*FItemPlatte) && !(FPanelDimFinder && FPanelDimFinder->PanelFound()))
        NoteNothingTaken(*file);
    for (const auto &[block, n] : FMissingBlocks)
        FNotes.append(QStringLiteral("INSERT des Blocks \"%1\" nicht übernommen: die Zeichnung enthält keinen Block dieses Namens (%2 Mal eingefügt)")
                          .arg(block.left(100))
                          .arg(n));
    for (const auto &[layer, n] : FZeroLengthLines)
        FNotes.append(QStringLiteral("LINE der Länge 0 auf Ebene \"%1\" nicht übernommen: %2 in der Zeichnung")
                          .arg(layer.left(100))
                          .arg(n));
    NoteUnread(*file);
    return std::move(FItemPlatte);
}

void TDxfPanelLoaderBase::NoteLeftOut(const TDxfItem &Entity)
{
    FNotes.append(QStringLiteral("%1 nicht übernommen").arg(DxfEntityLabel(Entity)));
}

void TDxfPanelLoaderBase::NoteLayerValueRefused(const QString &Layer)
{
    if (FRefusedLayers.insert(Layer).second)
        FNotes.append(QStringLiteral("Ebene \"%1\": Wert größer als %2 nicht übernommen")
                          .arg(Layer.left(100), DxfFloatToStr(cMaxDxfLayerValue)));
}

void TDxfPanelLoaderBase::NoteUnread(const TDxfFile &File)
{
    std::map<QString, int> counts = File.SkippedEntities();
    const bool texts = dynamic_cast<IDxfTextVisitor *>(this) != nullptr;
    const auto count = [&](const TDxfItemList &List) {
        for (const TDxfItemPtr &e : List) {
            if (!texts && dynamic_cast<const TDxfText *>(e.get()))
                ++counts[QStringLiteral("TEXT")];
            else if (dynamic_cast<const TDxfPoint *>(e.get()))
                ++counts[QStringLiteral("POINT")];
        }
    };
    count(File.Entities());
    for (int i = 0; i < File.Blocks().Count(); ++i)
        if (const auto *b = dynamic_cast<const TDxfBlock *>(File.Blocks().ObjectAt(i)))
            count(b->Entities());
    for (const auto &[name, n] : counts)
        FNotes.append(QStringLiteral("%1 nicht übernommen: %2 in der Zeichnung").arg(name).arg(n));
}

void TDxfPanelLoaderBase::NoteNothingTaken(const TDxfFile &File)
{
    std::set<QString> layers;
    int entities = 0;
    for (const TDxfItemPtr &e : File.Entities()) {
        ++entities;
        layers.insert(e->Layer());
    }
    if (entities == 0)
        return;
    QStringList names;
    for (const QString &l : layers) {
        if (names.size() == 10) {
            names.append(QStringLiteral("..."));
            break;
        }
        names.append(QStringLiteral("\"%1\"").arg(l.left(100)));
    }
    FNotes.append(QStringLiteral("Nichts übernommen: keine Ebene und keine Farbe der Zeichnung benennt eine Bearbeitung "
                                 "oder das Werkstück in diesem Dialekt (%1 Objekte auf den Ebenen %2)")
                      .arg(entities)
                      .arg(names.join(QStringLiteral(", "))));
}

void TDxfPanelLoaderBase::NoteUnusedWidth(const TDxfCurve &Curve)
{
    const double start = Curve.StartWidth(), end = Curve.EndWidth();
    if (std::fabs(start) <= 0.0005 && std::fabs(end) <= 0.0005)
        return;
    QString width = DxfFloatToStr(start);
    if (std::fabs(end - start) > 0.0005)
        width += QStringLiteral(" bis ") + DxfFloatToStr(end);
    FNotes.append(QStringLiteral("%1: Breite %2 nicht übernommen, bearbeitet wird ihre Linie")
                      .arg(DxfEntityLabel(Curve), width));
}

void TDxfPanelLoaderBase::ErrorItemClass(const QString &, const Exception &Exc)
{
    FNotes.append(QStringLiteral("%1: nicht übernommen").arg(Exc.Message()));
}

TItemGruppe *TDxfPanelLoaderBase::AddGroup() const
{
    if (!FGroupStack.empty())
        return FGroupStack.back().get();
    return FItemPlatte.get();
}

TItemGruppe *TDxfPanelLoaderBase::CheckAddGroup()
{
    TItemGruppe *g = AddGroup();
    if (g == nullptr)
        throw Exception(QStringLiteral("%1: No Instance!").arg(QString::fromLatin1(typeid(*this).name())));
    return g;
}

void TDxfPanelLoaderBase::AddItem(std::unique_ptr<TItemBase> Item)
{
    if (!Item)
        return;
    TItemGruppe *group = CheckAddGroup();
    // A DXF arc always turns counter-clockwise, so a clockwise arc of a contour is drawn
    // from its end to its start: an element that ends, but does not start, where the
    // contour so far ends is turned round to continue it.
    if (auto *e = dynamic_cast<TItemKonturElement *>(Item.get()); e && group->Count() > 0) {
        TItemBase *last = group->Items(group->Count() - 1);
        std::optional<TVektor> end;
        if (auto *k = dynamic_cast<TItemKontur *>(last))
            end = k->Position().Ref();
        else if (auto *l = dynamic_cast<TItemKonturElement *>(last))
            end = l->PEnd().Ref();
        const auto same = [](const TVektor &A, const TVektor &B) {
            return std::fabs(A.x - B.x) <= 0.001L && std::fabs(A.y - B.y) <= 0.001L
                && std::fabs(A.z - B.z) <= 0.001L;
        };
        if (end && !same(*end, e->PStart().Ref()) && same(*end, e->PEnd().Ref()))
            e->Swap();
    }
    group->AddElement(std::move(Item));
}

std::vector<std::unique_ptr<TItemKonturElement>> TDxfPanelLoaderBase::ConvertPieces(const TDxfCurvePieces &Pieces)
{
    std::vector<std::unique_ptr<TItemKonturElement>> elements;
    for (const auto &piece : Pieces.Pieces()) {
        std::unique_ptr<TItemKonturElement> e;
        if (auto *arc = dynamic_cast<TDxfArc *>(piece.get()))
            e = ConvertArc(arc);
        else if (auto *line = dynamic_cast<TDxfLine *>(piece.get()))
            e = ConvertLine(line);
        if (e)
            elements.push_back(std::move(e));
    }
    return elements;
}

void TDxfPanelLoaderBase::AddCurve(std::vector<std::unique_ptr<TItemKonturElement>> Pieces)
{
    if (Pieces.empty())
        return;
    TItemGruppe *group = CheckAddGroup();
    std::vector<const TItemKonturElement *> curve;
    for (auto &e : Pieces) {
        curve.push_back(e.get());
        group->AddElement(std::move(e));
    }
    FChainer.AddCurve(curve);
}

void TDxfPanelLoaderBase::PushBlockLevel()
{
    auto g = std::make_unique<TItemGruppe>();
    g->LoadFromIni(QString());
    FGroupStack.push_back(std::move(g));
}

std::unique_ptr<TItemGruppe> TDxfPanelLoaderBase::TakeBlockLevel()
{
    if (FGroupStack.empty())
        return nullptr;
    std::unique_ptr<TItemGruppe> g = std::move(FGroupStack.back());
    FGroupStack.pop_back();
    return g;
}

void TDxfPanelLoaderBase::BlockMissing(const TDxfInsert &Insert)
{
    ++FMissingBlocks[Insert.Name()];
}

void TDxfPanelLoaderBase::PopBlockLevel()
{
    if (FGroupStack.empty())
        return;
    std::unique_ptr<TItemGruppe> g = std::move(FGroupStack.back());
    FGroupStack.pop_back();
    if (g->Count() == 0)
        return;
    TItemGruppe *target = CheckAddGroup();
    target->AddElement(FChainer.ChainBlock(std::move(g)));
}

void TDxfPanelLoaderBase::TakeFrame(const TDxfPanelLoaderBase &Other)
{
    FDim = Other.FDim;
    FOffset = Other.FOffset;
}

int TDxfPanelLoaderBase::SideFromExtrusion(const TVektor &Direction, bool Exact)
{
    const TVektor n = -Direction;
    if (std::fabs(n.z + 1) <= 1e-12L)
        return 0;
    if (std::fabs(n.z - 1) <= 1e-12L)
        return 5;
    const Extended w = std::atan2(n.y, n.x);
    // A side face stands upright: a plane tilted from the top by less than a right angle
    // is no face of the board, whichever way it leans in plan.
    if (Exact)
        return std::fabs(n.z) <= 1e-12L ? WinkelZuSeite(w) : -1;
    Extended a = std::fmod(w, 2 * Pi);
    if (a < 0)
        a += 2 * Pi;
    const long k = std::lround(std::nearbyint(a / (Pi / 2)));
    return int(k % 4) + 1;
}

int TDxfPanelLoaderBase::EntitySide(const TDxfItem &Entity)
{
    const TVektor n = Entity.ECS();
    const int s = SideFromExtrusion(n, true);
    if (s < 0) {
        const QString note = QStringLiteral("%1 in einer schrägen Ebene (Extrusion %2, %3, %4) nicht übernommen: "
                                            "bearbeitet werden Oberseite, Unterseite und Seitenflächen")
                                 .arg(DxfEntityLabel(Entity), DxfFloatToStr(n.x), DxfFloatToStr(n.y), DxfFloatToStr(n.z));
        if (FTiltedNotes.insert(note).second)
            FNotes.append(note);
    }
    return s;
}

int TDxfPanelLoaderBase::DrillingSide(const TVektor &Position, const TVektor &Direction) const
{
    const int s = SideFromExtrusion(Direction, false);
    if (s == 0 || s == 5)
        return s;
    // A drawing's circle may face either way along its axis: of the two faces across
    // that axis the nearer edge wins (the lower side on a tie). A face along the axis
    // is never the side: a drilling there would run along its face, not into it.
    if (s == 1 || s == 3)
        return std::fabs(Position.x - FDim.x) < std::fabs(Position.x) ? 3 : 1;
    return std::fabs(Position.y - FDim.y) < std::fabs(Position.y) ? 4 : 2;
}

TVektor TDxfPanelLoaderBase::MapPoint(const TVektor &P, int Kind, Extended A) const
{
    TVektor q = P - FOffset;
    q.z = -q.z;
    switch (Kind) {
    case 0: q.z += A; break;
    case 1: q.x += A; break;
    case 2: q.y += A; break;
    case 3: q.x -= A; break;
    case 4: q.y -= A; break;
    case 5: q.z -= A; break;
    default: break;
    }
    return q;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoaderBase::ConvertLine(TDxfLine *Line)
{
    const int s = EntitySide(*Line);
    if (s < 0)
        return nullptr;
    const Extended a = -Line->Height();
    const TVektor p0 = DxfRound(MapPoint(Line->P0(), s, a));
    const TVektor p1 = DxfRound(MapPoint(Line->P1(), s, a));
    // A line that ends where it starts has nothing to cut.
    if (Laenge3D(p1 - p0) < 0.0005L) {
        ++FZeroLengthLines[Line->Layer()];
        return nullptr;
    }
    auto item = std::make_unique<TItemLine>();
    item->LoadFromIni(QString());
    item->SetSide(s);
    item->P0().SetRef(p0);
    item->P1().SetRef(p1);
    // On the far sides the coordinate across the side is measured from the maximum.
    const int axis = s == 3 ? 1 : s == 4 ? 2 : s == 5 ? 3 : 0;
    if (axis > 0) {
        const Extended max = axis == 1 ? FDim.x : axis == 2 ? FDim.y : FDim.z;
        item->P0().Pos(axis).ChangeRefType(2, max, 0);
        item->P1().Pos(axis).ChangeRefType(2, max, 0);
    }
    return item;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoaderBase::ConvertArc(TDxfArc *Arc)
{
    const TVektor n = Arc->ECS();
    const int s = EntitySide(*Arc);
    if (s < 0)
        return nullptr;
    if (s == 5)
        return ConvertUndersideArc(Arc);
    const int t = SeiteZuTransformCode(s);
    const auto chain = [&](const TVektor &P) {
        return DxfRound(TransformVektor(t, MapPoint(OcsToWcs(P, n), 0, 0)));
    };
    const TVektor c = chain(Arc->P0());
    const TVektor st = chain(Arc->PStart());
    const Extended depth = DxfRound(-Arc->Height()) + c.z;
    const Extended sweep = Arc->DegPhi();
    auto item = std::make_unique<TItemArc>();
    item->LoadFromIni(QString());
    item->SetData1(st, c, sweep < 0, std::fabs(sweep));
    item->ArcDef().Tiefe0().SetRef(depth);
    item->ArcDef().Tiefe1().SetRef(depth);
    if (s == 0 && !item->IsVollKreis()) {
        // Centre and radius stay as drawn: an arc rebuilt from its rounded ends and its
        // radius moves its centre by up to sqrt(2 R 0.0007) near a half circle. Its ends
        // are the drawn ones, within 0.0007 of the rounded ends of the lines beside it;
        // the arcs of an approximated curve meet each other exactly.
        const TVektor centre = MapPoint(OcsToWcs(Arc->P0(), n), 0, 0);
        const TVektor start = MapPoint(OcsToWcs(Arc->PStart(), n), 0, 0);
        const Extended a0 = std::atan2(start.y - centre.y, start.x - centre.x) * 180 / Pi;
        item->SetData2(TVektor { centre.x, centre.y, depth }, sweep < 0, a0 + sweep, a0, Arc->Radius());
        item->ArcDef().Tiefe0().SetRef(depth);
        item->ArcDef().Tiefe1().SetRef(depth);
    }
    if (s > 0) {
        TArcDef0 &def = item->ArcDef0();
        const auto flip = [](TPosRef &P) { P.SetPosRef(2, QString(), -P.Offset()); };
        if (s == 1 || s == 2) {
            flip(def.PStart().Pos(s));
            flip(def.PEnd().Pos(s));
        }
        item->TurnAround(-t);
    }
    return item;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoaderBase::ConvertUndersideArc(TDxfArc *Arc)
{
    // The underside's own frame (a half turn about X) and the object coordinates of the
    // extrusion (0, 0, -1) (X mirrored) are both seen from below: the drawn sense of
    // rotation is the sense on the side. Centre, start and depth are mapped as a line's
    // points on the underside are (the plane the arc is drawn in, moved by its negated
    // thickness), and the depth is kept from the underside, as a line's.
    const TVektor n = Arc->ECS();
    const Extended a = DxfRound(-Arc->Height());
    const TVektor start = DxfRound(MapPoint(OcsToWcs(Arc->PStart(), n), 5, a));
    // Centre and radius stay as drawn (see ConvertArc).
    TVektor centre = MapPoint(OcsToWcs(Arc->P0(), n), 5, a);
    centre.z = start.z;
    const Extended sweep = Arc->DegPhi();
    auto item = std::make_unique<TItemArc>();
    item->LoadFromIni(QString());
    item->SetSide(5);
    item->SetData1(start, centre, sweep < 0, std::fabs(sweep));
    TArcBase &def = item->ArcDef();
    def.Tiefe0().SetRef(start.z);
    def.Tiefe1().SetRef(start.z);
    const Extended dz = FDim.z;
    for (TPosRef *z : { &def.Tiefe0(), &def.Tiefe1() })
        z->ChangeRefType(2, dz, 0);
    auto &def1 = dynamic_cast<TArcDef1 &>(def);
    def1.PStart().PosZ().ChangeRefType(2, dz, 0);
    def1.PCenter().PosZ().ChangeRefType(2, dz, 0);
    return item;
}

std::unique_ptr<TItemBase> TDxfPanelLoaderBase::ConvertCircle(TDxfCircle *Circle)
{
    const TVektor n = Circle->ECS();
    const TVektor pos = DxfRound(MapPoint(OcsToWcs(Circle->P0(), n), 0, 0));
    auto item = std::make_unique<TItemBohrung>();
    item->LoadFromIni(QString());
    item->SetSide(DrillingSide(pos, n));
    // Drawing Z points up, the workpiece's Z into the material: the direction turns
    // with the points.
    item->SetDirection(TVektor { n.x, n.y, -n.z });
    item->Pos().SetRef(pos);
    // A drilling from below drawn flat, in the plane of the top (where nothing drilled
    // upwards could start), starts on the underside: it is placed there, counted from
    // the underside as the exports write it.
    if (item->Side() == 5 && std::fabs(pos.z) <= 0.001L && FDim.z > 0) {
        item->Pos().PosZ().SetRef(FDim.z);
        item->Pos().PosZ().ChangeRefType(2, FDim.z, 0);
    }
    item->Diameter().SetValue(double(DxfRound(2 * Circle->Radius())));
    const Extended depth = DxfRound(-Circle->Height());
    item->Depth().SetValue(double(depth));
    // The drawing carries no through flag: a drilling into the face that reaches the
    // panel's thickness goes through it (the export writes a through drilling so).
    const int side = item->Side();
    if ((side == 0 || side == 5) && FDim.z > 0 && depth >= FDim.z - 0.001L)
        item->SetThrough(true);
    return item;
}

std::unique_ptr<TItemKontur> TDxfPanelLoaderBase::ConvertCurve(TDxfItem *Entity)
{
    const int s = EntitySide(*Entity);
    if (s < 0)
        return nullptr;
    const Extended a = DxfRound(-Entity->Height());
    TVektor p;
    if (auto *arc = dynamic_cast<TDxfArc *>(Entity))
        p = arc->PStart();
    else if (auto *p1 = dynamic_cast<TDxf1Point *>(Entity))
        p = p1->P0();
    // Lines carry world coordinates; the others object coordinates.
    if (dynamic_cast<TDxfLine *>(Entity) == nullptr)
        p = OcsToWcs(p, Entity->ECS());
    auto item = std::make_unique<TItemKontur>();
    item->LoadFromIni(QString());
    item->SetSide(s);
    item->Position().SetRef(DxfRound(MapPoint(p, s, a)));
    return item;
}

std::unique_ptr<TItemNut> TDxfPanelLoaderBase::ConvertGroove(TDxfLine *Line)
{
    const Extended a = DxfRound(-Line->Height());
    auto item = std::make_unique<TItemNut>();
    item->LoadFromIni(QString());
    item->SetSide(0);
    item->P0().SetRef(DxfRound(MapPoint(Line->P0(), 0, a)));
    item->P1().SetRef(DxfRound(MapPoint(Line->P1(), 0, a)));
    const Extended ez = std::clamp<Extended>(Line->ECS().z, -1, 1);
    item->Slope().SetValue(double(DxfRound(std::acos(ez) * 180 / Pi)));
    item->SetSlopeInvert(Line->ECS().z < 0);
    return item;
}

// ----- Polyline converters ------------------------------------------------------------------

TDxfCurveToKontur::TDxfCurveToKontur(IDxfKonturConverter *aKonturConverter)
    : FConverter(aKonturConverter)
{
}

std::unique_ptr<TItemKontur> TDxfCurveToKontur::CreateKontur(TDxfCurve *aCurve)
{
    std::unique_ptr<TItemKontur> k = FConverter->ConvertCurve(aCurve);
    if (k) {
        k->Diameter().SetValue(aCurve->StartWidth());
        k->ZOverride().SetValue(0);
    }
    return k;
}

std::unique_ptr<TItemKontur> TDxfCurveToKontur::CurveToKontur(TDxfCurve *aCurve)
{
    std::unique_ptr<TItemKontur> k = CreateKontur(aCurve);
    if (!k)
        return nullptr;
    FKontur = k.get();
    struct Reset {
        TItemKontur *&K;
        ~Reset() { K = nullptr; }
    } reset { FKontur };
    aCurve->VisitExploded(this);
    return k;
}

void TDxfCurveToKontur::VisitDxfLine(TDxfLine *Line)
{
    if (FKontur)
        if (auto e = FConverter->ConvertLine(Line))
            FKontur->AddElement(std::move(e));
}

void TDxfCurveToKontur::VisitDxfArc(TDxfArc *Arc)
{
    if (FKontur)
        if (auto e = FConverter->ConvertArc(Arc))
            FKontur->AddElement(std::move(e));
}

TDxfCurveToNut::TDxfCurveToNut(IDxfNutConverter *aNutConverter)
    : FConverter(aNutConverter)
{
}

std::unique_ptr<TItemNut> TDxfCurveToNut::CurveToNut(TDxfCurve *aCurve)
{
    if (aCurve->Closed() || aCurve->VertexCount() != 2)
        return nullptr;
    FNut.reset();
    aCurve->VisitExploded(this);
    if (FNut)
        FNut->Width().SetValue(aCurve->StartWidth());
    return std::move(FNut);
}

void TDxfCurveToNut::VisitDxfLine(TDxfLine *Line)
{
    FNut = FConverter->ConvertGroove(Line);
}
