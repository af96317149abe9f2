/*
 * Draws contours and their elements on an IRealWorld and moves their points through T, in both
 * cases as a visitor to which a contour hands its elements. When drawing, an element's visit
 * method goes through Styled, which brackets the surface calls with saving and restoring the
 * tools. The surface is shared state in FWorld and must be set before an element is drawn. The
 * transform works in place, except that rectangles inside a contour are swapped for polylines.
 */
#include "Geometry/EkRealworldKontur.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"

// --- Drawer ------------------------------------------------------------------------------

void TRealWorldKonturDrawer::DrawElement(TElement *Element)
{
    Visit(Element);
}

void TRealWorldKonturDrawer::DrawElement(IRealWorld *AWorld, TElement *Element)
{
    // The visit methods take their surface from FWorld alone, so the argument reaches them by
    // swapping that member. Saved keeps the outer surface, which lets such calls nest.
    IRealWorld *Saved = FWorld;
    FWorld = AWorld;
    struct TRestore {
        IRealWorld *&W;
        IRealWorld *S;
        ~TRestore() { W = S; }
    } Restore { FWorld, Saved };
    DrawElement(Element);
}

void TRealWorldKonturDrawer::DrawKontur(TKontur *Kontur)
{
    Visit(Kontur);
}

void TRealWorldKonturDrawer::DrawKontur(IRealWorld *AWorld, TKontur *Kontur)
{
    IRealWorld *Saved = FWorld;
    FWorld = AWorld;
    struct TRestore {
        IRealWorld *&W;
        IRealWorld *S;
        ~TRestore() { W = S; }
    } Restore { FWorld, Saved };
    DrawKontur(Kontur);
}

void TRealWorldKonturDrawer::SetDrawStyle(TElement *E, bool Filled)
{
    // Widths are world units times pixels per unit: at scale 0.1 a width of 18 gives 1.8, rounded
    // to 2, so a negative feed no longer forces dashes and the element's own pen style applies.
    const int W = RoundPixel(FWorld->GetScale() * E->Width());
    const TPenStyle Style = E->Feed() < 0 && W < 2 ? psDash : E->PenStyle();
    // An element without a colour passes clNone on even when a forced colour is set; the forced
    // colour replaces only a colour that exists.
    TColor Color = clNone;
    if (E->Color() != clNone)
        Color = FWorld->GetForcedColor() != clNone ? FWorld->GetForcedColor() : E->Color();
    FWorld->SetPen(Color, Style, W);
    // The fill colour is not subject to the forced colour. The clear brush matters for
    // VisitRectangle, whose Polygon call would otherwise fill with whatever brush the surface had
    // before.
    if (Filled)
        FWorld->SetBrush(E->FillColor(), E->BrushStyle());
    else
        FWorld->SetBrush(clNone, bsClear);
}

template <class F> void TRealWorldKonturDrawer::Styled(TElement *E, bool Filled, F Draw)
{
    EK_ASSERT(E != nullptr && FWorld != nullptr);
    const auto Status = FWorld->SaveStatus();
    struct TRestore {
        IRealWorld *W;
        const std::shared_ptr<IInterface> &S;
        ~TRestore() { W->RestoreStatus(S); }
    } Restore { FWorld, Status };
    // Runs after Restore exists, so a failure halfway through setting the tools is undone too.
    SetDrawStyle(E, Filled);
    Draw();
}

void TRealWorldKonturDrawer::VisitKontur(TKontur *Kontur)
{
    EK_ASSERT(Kontur != nullptr);
    Kontur->VisitElements(this);
}

void TRealWorldKonturDrawer::VisitPunkt(TPunkt *E)
{
    Styled(E, false, [&] { FWorld->Marker(E->P0()); });
}

void TRealWorldKonturDrawer::VisitGerade(TGerade *E)
{
    Styled(E, false, [&] { FWorld->Line(E->P0(), E->P1()); });
}

void TRealWorldKonturDrawer::VisitBogen(TBogen *E)
{
    // A circular arc is passed as an ellipse with equal half axes, radius 5 giving (5,0,0) and
    // (0,5,0). The end points do not tell which way round to go, so the sign of the sweep decides:
    // negative is clockwise.
    Styled(E, false, [&] {
        // On the other sides the arc is seen edge-on from above.
        if (E->Side() == 0)
            FWorld->EllArc(E->PM(), { E->Radius(), 0, 0 }, { 0, E->Radius(), 0 }, E->P0(), E->P1(),
                E->Phi() < 0);
        else
            FWorld->Line(E->P0(), E->P1());
    });
}

void TRealWorldKonturDrawer::VisitKreis(TKreis *E)
{
    Styled(E, false, [&] { FWorld->Arc(E->PM(), E->P0(), 2 * Pi); });
}

void TRealWorldKonturDrawer::VisitFilledCircle(TFilledCircle *E)
{
    EK_ASSERT(E != nullptr);
    // Leaves before Styled, so a zero radius draws nothing and does not touch the tools.
    if (IstNull(E->Radius()))
        return;
    Styled(E, true, [&] { FWorld->Circle(E->PM(), E->Radius()); });
}

void TRealWorldKonturDrawer::VisitEllipsenBogen(TEllipsenBogen *E)
{
    Styled(
        E, false, [&] { FWorld->EllArc(E->PM(), E->Fa(), E->Fb(), E->P0(), E->P1(), E->Clock()); });
}

void TRealWorldKonturDrawer::VisitRectangle(TRectangle *E)
{
    Styled(E, false, [&] {
        const TVektor P[] = { E->P0(), E->P1(), E->P2(), E->P3() };
        FWorld->Polygon(P);
    });
}

void TRealWorldKonturDrawer::VisitFilledRectangle(TFilledRectangle *E)
{
    Styled(E, true, [&] {
        const TVektor P[] = { E->P0(), E->P1(), E->P2(), E->P3() };
        FWorld->Polygon(P);
    });
}

void TRealWorldKonturDrawer::VisitPolyline(TPolyline *E)
{
    Styled(E, false, [&] { FWorld->Polyline(E->AsArray()); });
}

void TRealWorldKonturDrawer::VisitFilledPolyline(TFilledPolyline *E)
{
    Styled(E, true, [&] { FWorld->Polygon(E->AsArray()); });
}

// --- Transform ------------------------------------------------------------------------------

void TKonturTransform::TransformKontur(TKontur *Kontur)
{
    Visit(Kontur);
}

std::unique_ptr<TKontur> TKonturTransform::TransformKonturCopy(const TKontur *Kontur)
{
    if (!Kontur)
        return nullptr;
    // The visits overwrite points and replace elements, so they run on the copy only.
    auto Copy = TKontur::CreateSimple();
    Copy->Assign(Kontur);
    TransformKontur(Copy.get());
    return Copy;
}

void TKonturTransform::VisitKontur(TKontur *Kontur)
{
    EK_ASSERT(Kontur != nullptr);
    Kontur->SetRef(T(Kontur->Ref()));
    // The next element is taken before each visit, so what is inserted before the
    // visited element is not visited again.
    Kontur->VisitElements(this);
}

void TKonturTransform::VisitPunkt(TPunkt *E)
{
    EK_ASSERT(E != nullptr);
    E->SetP0(T(E->P0()));
    E->SetP1(T(E->P1()));
}

void TKonturTransform::VisitGerade(TGerade *E)
{
    EK_ASSERT(E != nullptr);
    E->SetP0(T(E->P0()));
    E->SetP1(T(E->P1()));
}

void TKonturTransform::VisitCustomBogen(TCustomBogen *E)
{
    EK_ASSERT(E != nullptr);
    // The centre moves with the end points; radius, start angle and sweep follow.
    E->SetPM(T(E->PM()));
    E->SetP0(T(E->P0()));
    E->SetP1(T(E->P1()));
}

void TKonturTransform::VisitEllipsenBogen(TEllipsenBogen *E)
{
    EK_ASSERT(E != nullptr);
    // Fa and Fb are directions from the centre, so their tips are transformed as points and the
    // new centre is subtracted. With a shift by (10,0,0), PM (1,0,0) and Fa (2,0,0), the tip goes
    // to (13,0,0) and M to (11,0,0), which leaves Fa at (2,0,0); transforming Fa directly would
    // give (12,0,0).
    const TVektor M = T(E->PM());
    E->SetFa(T(E->PM() + E->Fa()) - M);
    E->SetFb(T(E->PM() + E->Fb()) - M);
    // Set only after both axes, which still read the old centre.
    E->SetPM(M);
    E->SetP0(T(E->P0()));
    E->SetP1(T(E->P1()));
}

void TKonturTransform::VisitPolyline(TPolyline *E)
{
    EK_ASSERT(E != nullptr);
    for (int I = 0; I <= E->MaxIndex(); ++I)
        E->SetPunkt(I, T(E->Punkt(I)));
}

void TKonturTransform::VisitRectangle(TRectangle *E)
{
    EK_ASSERT(E != nullptr);
    // A transform need not keep the right angles, so each corner is moved on its own.
    const TVektor P[] = { T(E->P0()), T(E->P1()), T(E->P2()), T(E->P3()) };
    auto Poly = std::make_unique<TPolyline>(P, E->Color(), E->PenStyle());
    Poly->Assign(*E);
    // The polyline takes the rectangle's place: keeping the untransformed rectangle
    // beside it would draw both.
    if (TKontur *K = E->Kontur()) {
        // E marks the position, so the insertion must come before the deletion. Placing the
        // polyline before E also keeps the running visit from transforming it a second time.
        K->PlaceBefore(std::move(Poly), E);
        K->Delete(E);
    }
}

void TKonturTransform::VisitFilledRectangle(TFilledRectangle *E)
{
    EK_ASSERT(E != nullptr);
    const TVektor P[] = { T(E->P0()), T(E->P1()), T(E->P2()), T(E->P3()) };
    auto Poly = std::make_unique<TFilledPolyline>(
        P, E->FillColor(), E->Color(), E->PenStyle(), E->BrushStyle());
    Poly->Assign(*E);
    if (TKontur *K = E->Kontur()) {
        K->PlaceBefore(std::move(Poly), E);
        // E must not be used after this call.
        K->Delete(E);
    }
}
