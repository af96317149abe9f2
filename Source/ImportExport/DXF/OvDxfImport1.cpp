/*
 * Turns the entities of a drawing into workpiece items: the entity's colour selects the kind of
 * item, the fields of its layer name give feed, correction, tool type and pocket values. Each
 * visit of the loader first calls CheckAddGroup, then compares colours, converts the entity and
 * hands the result to AddItem or AddCurve. A conversion returns null for an entity its item cannot
 * hold; rectangles of the pocket colour and quarter ellipses then take a second way, as a contour
 * or as approximating lines and arcs. Lengths and positions come from the geometry, with depths
 * from the negated thickness, so a positive thickness is refused by the pockets, rectangular
 * grooves and line drillings here.
 */
#include "ImportExport/DXF/OvDxfImport1.h"

#include "Common/OvNumberRead.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkDxfColors.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ImportExport/DXF/OvDxfCurvePieces.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <QLocale>
#include <cmath>

// Splits at underscores and blanks outside quotation marks. The marks themselves are dropped and
// empty fields skipped, so 10__TT$"a b"$ gives the two fields 10 and TT$a b$. After an unclosed
// mark the rest of the name stays one field.
QStringList TDxfStandardLayer::Fields(const QString &Layer)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (const QChar c : Layer) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u'_' || c == u' ')) {
            if (!cur.isEmpty())
                fields.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last field has no separator behind it and would be lost without this.
    if (!cur.isEmpty())
        fields.append(cur);
    return fields;
}

namespace
{

// The rest of the first field that begins with Prefix (any case); false when none.
bool DxfStandardField(const QStringList &Fields, const QString &Prefix, QString &Rest)
{
    // The search includes the leading number field and stops at the first match, so of two fields
    // with the same prefix the later one is ignored. Rest is left as it was when nothing matches.
    for (const QString &f : Fields)
        if (f.startsWith(Prefix, Qt::CaseInsensitive)) {
            Rest = f.mid(Prefix.size());
            return true;
        }
    return false;
}

} // namespace

// Reads 12_C_R5_ZT3_TT$101$ as number 12, feed 20, option 1, correction 1 (2 when SwitchCorrection
// is on), outline only, radius 5, step depth 3 and tool type 101. Fields after the number may
// stand in any order.
TDxfStandardLayer TDxfStandardLayer::Parse(const QString &Layer, bool SwitchCorrection)
{
    TDxfStandardLayer l;
    const QStringList fields = Fields(Layer);
    if (!fields.isEmpty()) {
        bool ok = false;
        const int n = fields.first().toInt(&ok);
        // A first field that is no integer counts as 0, which below means full feed, option 0 and
        // correction 0.
        l.Number = ok ? n : 0;
    }
    const int units = l.Number % 10;
    // The units digit holds the feed in tens of percent: 3 gives 30, and 0 stands for 100.
    l.Feed = units * 10 == 0 ? 100 : units * 10;
    const int tens = l.Number / 10;
    // All digits above the units are taken together: 250 gives 25, which is out of range and
    // becomes 0.
    l.Option = (tens >= 0 && tens <= 2) ? tens : 0;
    l.Correction = l.Option;
    // Exchanges 1 and 2 and leaves 0 alone. Option was copied before the exchange, so the pockets,
    // which read Option, keep the digit as drawn.
    if (SwitchCorrection && l.Correction > 0)
        l.Correction = 3 - l.Correction;
    QString rest;
    // Pocket is true unless a field begins with C; what follows the C does not matter.
    l.Pocket = !DxfStandardField(fields, QStringLiteral("C"), rest);
    // A value that is no number is not given; one beyond the bound (or "nan", "inf") is
    // not taken and named.
    const TNumberBounds bounds { -double(cMaxDxfLayerValue), double(cMaxDxfLayerValue) };
    if (DxfStandardField(fields, QStringLiteral("R"), rest)) {
        const TNumberRead r = ReadNumber(rest, bounds);
        l.Radius = r.Ok() ? double(r.Value) : 0;
        // The flag is only ever raised, so a good ZT value cannot hide a refused R value. Layer()
        // reports it once for the whole name.
        l.ValueRefused = l.ValueRefused || (!r.Ok() && r.Fault != TNumberFault::NoNumber);
    }
    if (DxfStandardField(fields, QStringLiteral("ZT"), rest)) {
        const TNumberRead step = ReadNumber(rest, bounds);
        // A step of zero or less is taken as 0, the same as no step given, and does not count as
        // refused.
        l.StepDepth = step.Ok() && step.Value > 0 ? double(step.Value) : 0;
        l.ValueRefused = l.ValueRefused || (!step.Ok() && step.Fault != TNumberFault::NoNumber);
    }
    if (DxfStandardField(fields, QStringLiteral("TT"), rest)) {
        l.HasToolType = true;
        // Cuts the first and last character without looking at them, so $101$ gives 101. With
        // fewer than two characters the expression is empty, but HasToolType stays set and
        // ApplyDxfToolType still writes it.
        l.ToolType = rest.size() >= 2 ? rest.mid(1, rest.size() - 2) : QString();
    }
    return l;
}

// The layer's tool type replaces what the parameter holds. Without one, an existing expression is
// kept and a plain value is written as its own expression, 101 becoming the text 101, so the
// parameter has an expression set either way.
void ApplyDxfToolType(TExpInteger &Param, const TDxfStandardLayer &L)
{
    if (L.HasToolType)
        Param.SetExpression(L.ToolType);
    else if (!Param.HasExpression())
        Param.SetExpression(QString::number(Param.Value()));
}

// ----- TDxfPanelDimFinder1 ------------------------------------------------------------------

void TDxfPanelDimFinder1::VisitDxfCurve(TDxfCurve *Curve)
{
    // Curves of other colours are not passed on, so they cannot influence the panel's dimensions.
    if (ColorMatches(*Curve, FColorPanel))
        TDxfPanelDimFinderBase::VisitDxfCurve(Curve);
}

void TDxfPanelDimFinder1::VisitDxfLine(TDxfLine *Line)
{
    if (ColorMatches(*Line, FColorPanel))
        TDxfPanelDimFinderBase::VisitDxfLine(Line);
}

// ----- TDxfPanelLoader1 ---------------------------------------------------------------------

TDxfPanelLoader1::TDxfPanelLoader1(const TDxfImportSettings &Settings)
    : TDxfPanelLoaderBase(Settings)
{
    SetPanelDimFinder(std::make_unique<TDxfPanelDimFinder1>(Settings));
}

// Conversions should read layers through here rather than call Parse directly: this applies
// SwitchCorrection and names a layer whose value was refused.
TDxfStandardLayer TDxfPanelLoader1::Layer(const TDxfItem &Item)
{
    TDxfStandardLayer l = TDxfStandardLayer::Parse(Item.Layer(), FSettings.SwitchCorrection);
    if (l.ValueRefused)
        NoteLayerValueRefused(Item.Layer());
    return l;
}

void TDxfPanelLoader1::VisitDxfArc(TDxfArc *Arc)
{
    CheckAddGroup();
    if (ColorMatches(*Arc, FSettings.ColorMilling))
        AddItem(ConvertArc(Arc));
}

void TDxfPanelLoader1::VisitDxfCircle(TDxfCircle *Circle)
{
    CheckAddGroup();
    // The order decides when settings share a colour: a circle matching both the drilling and the
    // pocket colour becomes a drilling.
    if (ColorMatches(*Circle, FSettings.ColorHorizontal)
        || ColorMatches(*Circle, FSettings.ColorVertical))
        AddItem(ConvertCircle(Circle));
    else if (ColorMatches(*Circle, FSettings.ColorPocket))
        AddItem(CirclePocket(Circle));
    else if (ColorMatches(*Circle, FSettings.ColorStart))
        AddItem(StartCircle(Circle));
}

void TDxfPanelLoader1::VisitDxfLine(TDxfLine *Line)
{
    CheckAddGroup();
    // Groove is tested before horizontal drilling, and that before milling, so the earlier one
    // wins where colours coincide.
    if (ColorMatches(*Line, FSettings.ColorGroove))
        AddItem(ConvertGroove(Line));
    else if (ColorMatches(*Line, FSettings.ColorHorizontal))
        AddItem(HorizontalDrilling(Line));
    else if (ColorMatches(*Line, FSettings.ColorMilling))
        AddItem(ConvertLine(Line));
}

void TDxfPanelLoader1::VisitDxfCurve(TDxfCurve *Curve)
{
    CheckAddGroup();
    // A contour of the pocket colour takes the width as its tool's diameter; grooves and
    // pockets from rectangles and the lines and arcs of other polylines do not.
    if (ColorMatches(*Curve, FSettings.ColorGroove)) {
        std::unique_ptr<TItemBase> groove = RectGroove(Curve);
        if (groove)
            NoteUnusedWidth(*Curve);
        // May pass null: a curve of the groove colour that is no suitable rectangle is not tried
        // as anything else, unlike one of the pocket colour.
        AddItem(std::move(groove));
    } else if (ColorMatches(*Curve, FSettings.ColorPocket)) {
        std::unique_ptr<TItemBase> pocket = RectPocket(Curve);
        if (pocket) {
            NoteUnusedWidth(*Curve);
        } else {
            TDxfCurveToKontur conv(this);
            pocket = conv.CurveToKontur(Curve);
        }
        AddItem(std::move(pocket));
    } else {
        if (ColorMatches(*Curve, FSettings.ColorMilling))
            NoteUnusedWidth(*Curve);
        TDxfPanelLoaderBase::VisitDxfCurve(Curve);
    }
}

void TDxfPanelLoader1::VisitDxfEllipse(TDxfEllipse *Ellipse)
{
    CheckAddGroup();
    if (!ColorMatches(*Ellipse, FSettings.ColorMilling)) {
        NoteLeftOut(*Ellipse);
        return;
    }
    // Only the quarter from 0 to pi/2 is tried as an ellipse item; the tolerance absorbs rounding
    // in the stored parameters.
    if (std::fabs(Ellipse->StartParameter()) <= 1e-12L
        && std::fabs(Ellipse->EndParameter() - Pi / 2) <= 1e-12L) {
        std::unique_ptr<TItemBase> quarter = ConvertEllipse(Ellipse);
        if (auto *e = dynamic_cast<TItemKonturElement *>(quarter.get())) {
            std::vector<std::unique_ptr<TItemKonturElement>> one;
            one.emplace_back(e);
            // The cast gave no ownership, so quarter must let go once the vector holds the
            // pointer, or the element would be deleted twice. Nothing may return between these two
            // steps.
            quarter.release();
            AddCurve(std::move(one));
            return;
        }
    }
    // Any other part of an ellipse, and a quarter the ellipse item cannot hold, as the
    // lines and arcs that approximate it.
    TDxfCurvePieces pieces;
    Ellipse->VisitExploded(&pieces, cDxfApproximation);
    AddCurve(ConvertPieces(pieces));
}

void TDxfPanelLoader1::VisitDxfSpline(TDxfSpline *Spline)
{
    CheckAddGroup();
    // Fewer than two points give no line to mill, so such a spline is listed as left out, like one
    // of another colour.
    if (!ColorMatches(*Spline, FSettings.ColorMilling) || Spline->Approximation().size() < 2) {
        NoteLeftOut(*Spline);
        return;
    }
    TDxfCurvePieces pieces;
    Spline->VisitExploded(&pieces, cDxfApproximation);
    AddCurve(ConvertPieces(pieces));
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoader1::ConvertArc(TDxfArc *Arc)
{
    auto e = TDxfPanelLoaderBase::ConvertArc(Arc);
    if (e)
        e->Feed().SetValue(Layer(*Arc).Feed);
    return e;
}

std::unique_ptr<TItemKonturElement> TDxfPanelLoader1::ConvertLine(TDxfLine *Line)
{
    auto e = TDxfPanelLoaderBase::ConvertLine(Line);
    if (e)
        e->Feed().SetValue(Layer(*Line).Feed);
    return e;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::ConvertCircle(TDxfCircle *Circle)
{
    auto item = TDxfPanelLoaderBase::ConvertCircle(Circle);
    // The base conversion returns a general item; one that is no drilling, or null, passes through
    // unchanged and its layer is not read.
    if (auto *d = dynamic_cast<TItemBohrung *>(item.get())) {
        const TDxfStandardLayer l = Layer(*Circle);
        d->Feed().SetValue(l.Feed);
        ApplyDxfToolType(d->Tooltype(), l);
    }
    return item;
}

std::unique_ptr<TItemNut> TDxfPanelLoader1::ConvertGroove(TDxfLine *Line)
{
    auto g = TDxfPanelLoaderBase::ConvertGroove(Line);
    if (g) {
        const TDxfStandardLayer l = Layer(*Line);
        g->Feed().SetValue(l.Feed);
        g->Correct().SetValue(l.Correction);
        ApplyDxfToolType(g->Tooltype(), l);
        // The line has no width to offer, so the base conversion's value is overwritten.
        g->Width().SetValue(0);
    }
    return g;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::StartCircle(TDxfCircle *Circle)
{
    std::unique_ptr<TItemKontur> k = ConvertCurve(Circle);
    if (!k)
        return nullptr;
    const TDxfStandardLayer l = Layer(*Circle);
    k->Feed().SetValue(l.Feed);
    k->Korrekt().SetValue(l.Correction);
    ApplyDxfToolType(k->Tooltype(), l);
    // The start circle's size carries the tool diameter: radius 4 gives 8.
    k->Diameter().SetValue(double(DxfRound(2 * Circle->Radius())));
    k->ZOverride().SetValue(0);
    // Compared without regard to case; every other line type name, an empty one included, switches
    // this on.
    k->UseZLaser().SetValue(Circle->LType().toUpper() != QStringLiteral("CONTINUOUS"));
    return k;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::CirclePocket(TDxfCircle *Circle)
{
    const TVektor n = Circle->ECS();
    const int s = EntitySide(*Circle);
    if (Circle->Height() > 0 || s < 0)
        return nullptr;
    const TDxfStandardLayer l = Layer(*Circle);
    auto p = std::make_unique<TItemKT>();
    p->LoadFromIni(QString());
    p->SetSide(s);
    p->Position().SetRef(DxfRound(MapPoint(OcsToWcs(Circle->P0(), n), s, 0)));
    p->Pocket().SetValue(l.Pocket);
    p->Option().SetValue(l.Option);
    p->Feed().SetValue(l.Feed);
    ApplyDxfToolType(p->Tooltype(), l);
    p->Diameter().SetValue(double(DxfRound(2 * Circle->Radius())));
    p->Depth().SetValue(double(DxfRound(-Circle->Height())));
    p->DeltaDepth().SetValue(double(l.StepDepth));
    return p;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::RectPocket(TDxfCurve *Curve)
{
    const TVektor n = Curve->ECS();
    const int s = EntitySide(*Curve);
    if (Curve->Height() > 0 || s < 0)
        return nullptr;
    TPolylineRect rect;
    if (!rect.ParsePolyline(*Curve, false))
        return nullptr;
    const TDxfStandardLayer l = Layer(*Curve);
    // Base0 is the middle of the rectangle's starting edge, so half the length along Dir0 reaches
    // the centre: 50 for a length of 100.
    const TVektor centre = rect.Base0() + VektorMul(rect.Dir0(), rect.Dim().x / 2);
    auto p = std::make_unique<TItemRT>();
    p->LoadFromIni(QString());
    p->SetSide(s);
    p->Position().SetRef(DxfRound(MapPoint(OcsToWcs(centre, n), s, 0)));
    p->Pocket().SetValue(l.Pocket);
    p->Radius().SetValue(double(l.Radius));
    p->Option().SetValue(l.Option);
    p->Feed().SetValue(l.Feed);
    ApplyDxfToolType(p->Tooltype(), l);
    p->Width().SetValue(double(DxfRound(rect.Dim().x)));
    p->Height().SetValue(double(DxfRound(rect.Dim().y)));
    p->Depth().SetValue(double(DxfRound(-Curve->Height())));
    p->DeltaDepth().SetValue(double(l.StepDepth));
    // The pocket's corners lie at its angle in the frame of its face (the workpiece
    // turned by the side's transform code). The drawing holds the first side's direction
    // in the object coordinates of the extrusion, whose axes are not the face's on the
    // sides along X (2 and 4): it is taken through the workpiece into the face. The
    // angle is set with the pocket turned onto the top, where it reads turned by the
    // offset of the face's frame.
    const int t = SeiteZuTransformCode(s);
    // Two points are mapped and subtracted because MapPoint works on positions; the difference
    // cancels any shift and leaves the direction.
    const TVektor from = MapPoint(OcsToWcs(rect.Base0(), n), s, 0);
    const TVektor to = MapPoint(OcsToWcs(rect.Base0() + rect.Dir0(), n), s, 0);
    const TVektor face = t == 0 ? to - from : TransformVektor(t, to - from);
    const Extended offset = t == 0 ? 0 : WinkelInEbene(TransformVektor(-t, RichtungsVektor(0)));
    Extended angle = std::atan2(face.y, face.x) * 180 / Pi - offset;
    // Brings the angle into -180 up to but not including 180: 170 with an offset of -90 gives 260,
    // which becomes -100.
    angle -= 360 * std::floor((angle + 180) / 360);
    p->TurnAround(t);
    p->Angle().SetValue(double(DxfRound(angle)));
    // Undoes the turn above; the two calls must stay paired, with the angle set between them.
    p->TurnAround(-t);
    return p;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::RectGroove(TDxfCurve *Curve)
{
    if (Curve->Height() > 0)
        return nullptr;
    TPolylineRect rect;
    if (!rect.ParsePolyline(*Curve, true))
        return nullptr;
    const TVektor n = Curve->ECS();
    const Extended a = -Curve->Height();
    const TDxfStandardLayer l = Layer(*Curve);
    const auto corner = [&](int I) {
        return DxfRound(MapPoint(SchnittZNull(n, OcsToWcs(rect.GetVertexes(I), n)), 0, a));
    };
    auto g = std::make_unique<TItemNut>();
    g->LoadFromIni(QString());
    g->SetSide(0);
    g->Feed().SetValue(l.Feed);
    ApplyDxfToolType(g->Tooltype(), l);
    // Fixed, whatever the layer's tens digit or SwitchCorrection says: P0 and P1 below are corners
    // of the rectangle, so the groove is placed by an edge and not by its centre line.
    g->Correct().SetValue(2);
    g->Option().SetValue(0);
    g->Width().SetValue(double(DxfRound(rect.Dim().y)));
    g->P0().SetRef(corner(3));
    g->P1().SetRef(corner(2));
    // Rounding can push n.z slightly past 1, for which acos gives no number. An upright extrusion
    // yields slope 0, an n.z of 0.7071 yields 45 degrees.
    const Extended ez = std::clamp<Extended>(n.z, -1, 1);
    g->Slope().SetValue(double(DxfRound(std::acos(ez) * 180 / Pi)));
    // Tells the two leaning directions apart, which acos cannot: with Dir0 along X, an extrusion
    // leaning to negative Y gives a positive Z here and inverts, one leaning to positive Y does
    // not.
    g->SetSlopeInvert(KreuzProdukt(n, OcsToWcs(rect.Dir0(), n)).z > 0);
    return g;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::HorizontalDrilling(TDxfLine *Line)
{
    if (Line->Height() > 0)
        return nullptr;
    TVektor p = MapPoint(Line->P0(), 0, 0);
    TVektor q = MapPoint(Line->P1(), 0, 0);
    const TVektor dim = WorkpieceDim();
    const auto eq = [](Extended A, Extended B) { return std::fabs(A - B) <= 0.001L; };
    // Makes p the end on the panel's edge when the line was drawn towards it. A line from x 30 to
    // x 0 is swapped, so the drilling starts at x 0 with depth 30 and dir points out of the panel.
    if (eq(q.y, 0) || eq(q.y, dim.y) || eq(q.x, 0) || eq(q.x, dim.x))
        std::swap(p, q);
    TVektor pos = DxfRound(p);
    // The height of the hole comes from the thickness, not from the line's own Z: a thickness of
    // -9 gives 9.
    pos.z = DxfRound(-Line->Height());
    const TVektor dir = p - q;
    const TDxfStandardLayer l = Layer(*Line);
    auto d = std::make_unique<TItemBohrung>();
    d->LoadFromIni(QString());
    d->SetSide(DrillingSide(pos, dir));
    d->SetDirection(Normiere(dir));
    d->Pos().SetRef(pos);
    // A line carries no diameter, so a fixed one is set.
    d->Diameter().SetValue(8);
    d->Depth().SetValue(double(DxfRound(Laenge3D(dir))));
    d->Feed().SetValue(l.Feed);
    ApplyDxfToolType(d->Tooltype(), l);
    return d;
}

std::unique_ptr<TItemBase> TDxfPanelLoader1::ConvertEllipse(TDxfEllipse *Ellipse)
{
    // The quarter from the end of the major axis (parameter 0) to the end of the minor
    // one (pi/2), both axes as drawn. Centre and axis are world coordinates; the minor
    // axis is N x major, N the extrusion direction.
    const TVektor n = Ellipse->ECS();
    const int s = EntitySide(*Ellipse);
    const TVektor ax = Ellipse->MajorAxis();
    const Extended a = Laenge3D(ax);
    const Extended b = a * Ellipse->RadiusRatio();
    // Written as negated comparisons so that a length that is not a number is refused too.
    if (s != 0 || !(a > 0) || !(b > 0) || !std::isfinite(b))
        return nullptr;
    const TVektor c = Ellipse->Center();
    const TVektor start = MapPoint(c + ax, 0, 0);
    // The cross product has the major axis' length, and b / a shortens it to the minor one: an
    // axis of 50 along X with ratio 0.4 ends 20 along Y.
    const TVektor end = MapPoint(c + Normiere(n) * ax * (b / a), 0, 0);
    auto e = std::make_unique<TItemEllipse>();
    e->LoadFromIni(QString());
    e->SetSide(s);
    // Its depth, like a line's, is its negated thickness.
    e->PCenter().SetRef(DxfRound(MapPoint(c, 0, -Ellipse->Height())));
    e->Radius1().SetValue(double(DxfRound(a)));
    e->Radius2().SetValue(double(DxfRound(b)));
    e->Drehung().SetValue(double(std::atan2(ax.y, ax.x) * 180 / Pi));
    e->SetClock(false);
    // The item runs counter-clockwise in the workpiece's plane; a drawing whose quarter
    // does not come out at its own ends is approximated instead.
    const auto near = [](const TVektor &P, const TVektor &Q) { return Laenge3D(P - Q) <= 0.002L; };
    // Compares the ends the item computes from the values set above, so it must come after all of
    // them. Null sends the caller on to the approximation.
    if (!near(e->PStart().Ref(), start) || !near(e->PEnd().Ref(), end))
        return nullptr;
    return e;
}
