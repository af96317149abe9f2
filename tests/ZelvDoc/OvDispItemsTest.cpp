// The 2D display primitives and their list: state colours, dashed and invisible frames,
// the panel in the oblique view, and the list's per-item operations.

#include "ZelvDoc/OvDispItems.h"

#include "Geometry/EkCanvas.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ZelvDocTestEnv.h"

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <functional>
#include <numbers>
#include <gtest/gtest.h>

namespace
{

QRgb ToRgb(TColor C)
{
    return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TColor Default(TGlbCfgItemColors::TItemColor I)
{
    return TGlbCfgItemColors::DefaultColor(I);
}

// A 220 x 220 pixel picture of the world (-10, -10)-(100, 100), 2 pixels per mm.
struct TPicture {
    QImage Image { 220, 220, QImage::Format_RGB32 };
    TPicture() { Image.fill(Qt::white); }

    void Draw(TDispItem &Item)
    {
        TEkPainterCanvas canvas(&Image);
        TRealWorld w;
        w.SetCanvas(&canvas);
        w.SetDrawRect({ 0, 0, 220, 220 });
        w.SetRealRange({ { -10, -10, 0 }, { 100, 100, 0 } });
        Item.Draw(w);
    }
    int Count(QRgb C) const
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += Image.pixel(x, y) == C ? 1 : 0;
        return n;
    }
    int Ink() const { return Image.width() * Image.height() - Count(qRgb(255, 255, 255)); }
    // Ink outside the pixel box of the world rectangle (-1..DX+1, -1..DY+1).
    int InkOutside(double DX, double DY) const
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                const double wx = -10 + x / 2.0;
                const double wy = 100 - y / 2.0;
                const bool inside = wx >= -1 && wx <= DX + 1 && wy >= -1 && wy <= DY + 1;
                if (!inside && Image.pixel(x, y) != qRgb(255, 255, 255))
                    ++n;
            }
        return n;
    }
};

TEST(DispItem, StateColourPrecedenceIsErrorSelectedDisabledOwn)
{
    TItemSaugerKreis item;
    TDispRect rect(0, { 0, 0, 0 }, { 10, 10, 0 }, 0x123456, -1);
    rect.SetParentItem(&item);
    item.SetSelected(true);
    item.SetEnabled(false);
    rect.SetHasError(true);
    EXPECT_EQ(rect.GetStateColor(rect.Color()), Default(TGlbCfgItemColors::icErrors));
    rect.SetHasError(false);
    EXPECT_EQ(rect.GetStateColor(rect.Color()), Default(TGlbCfgItemColors::icSelected));
    item.SetSelected(false);
    EXPECT_EQ(rect.GetStateColor(rect.Color()), Default(TGlbCfgItemColors::icDisabled));
    item.SetEnabled(true);
    EXPECT_EQ(rect.GetStateColor(rect.Color()), 0x123456);
    EXPECT_EQ(rect.GetStateColor(-1), clBlack);
}

TEST(DispItem, APrimitiveWhoseItemIsGoneUsesItsOwnState)
{
    TDispRect rect(0, { 0, 0, 0 }, { 10, 10, 0 }, 0x123456, -1);
    {
        TItemSaugerKreis item;
        item.SetSelected(true);
        rect.SetParentItem(&item);
        EXPECT_TRUE(rect.Selected());
    }
    EXPECT_EQ(rect.ParentItem(), nullptr);
    EXPECT_FALSE(rect.Selected());
    rect.SetSelected(true);
    EXPECT_TRUE(rect.Selected());
}

TEST(DispItem, ARectWithoutColourDrawsBlackAndDashed)
{
    TPicture dashed;
    TDispRect noColour(0, { 0, 0, 0 }, { 80, 60, 0 }, -1, -1);
    dashed.Draw(noColour);
    TPicture solid;
    TDispRect black(0, { 0, 0, 0 }, { 80, 60, 0 }, clBlack, -1);
    solid.Draw(black);
    const int dashedInk = dashed.Count(qRgb(0, 0, 0));
    EXPECT_GT(dashedInk, 100);
    EXPECT_EQ(dashed.Ink(), dashedInk);
    EXPECT_LT(dashedInk, solid.Count(qRgb(0, 0, 0)) * 9 / 10);
}

TEST(DispItem, AGroupFrameShowsOnlyWhileSelected)
{
    TItemSaugerKreis item;
    TDispGruppe group(0, { 0, 0, 0 }, { 50, 50, 0 });
    group.SetParentItem(&item);
    TPicture hidden;
    hidden.Draw(group);
    EXPECT_EQ(hidden.Ink(), 0);
    item.SetSelected(true);
    TPicture shown;
    shown.Draw(group);
    EXPECT_GT(shown.Count(ToRgb(Default(TGlbCfgItemColors::icSelected))), 50);
}

TEST(DispItem, APanelOfThicknessZeroDrawsOnlyItsTop)
{
    TPicture flat;
    TDispPanel thin(80, 60, 0);
    flat.Draw(thin);
    EXPECT_GT(flat.Ink(), 100);
    EXPECT_EQ(flat.InkOutside(80, 60), 0);

    TPicture thick;
    TDispPanel board(80, 60, 19);
    thick.Draw(board);
    EXPECT_GT(thick.InkOutside(80, 60), 100);
    // The front face lies below the top in the oblique view, filled in the side colour.
    EXPECT_EQ(thick.Image.pixel(2 * (10 + 40), 2 * (100 - (-4))), ToRgb(Default(TGlbCfgItemColors::icPanelSide)));
}

TEST(DispItem, ALineIsProjectedIntoTheObliqueView)
{
    TDispLine line(0, { 0, 0, 10 }, { 40, 0, 10 }, { 0, 0, 10 }, { 40, 0, 10 }, 1, clBlack);
    EXPECT_DOUBLE_EQ(double(line.Pt1().x), 5);
    EXPECT_DOUBLE_EQ(double(line.Pt1().y), -5);
    EXPECT_DOUBLE_EQ(double(line.Pt2().x), 45);
}

TEST(DispItem, ABlindDrillingIsFilledAndAThroughDrillingHollow)
{
    const QRgb drill = ToRgb(Default(TGlbCfgItemColors::icBohrung));
    TPicture blind;
    TDispBohrung filled(0, { 40, 40, 0 }, 12, 10, 0, 0, -1, true);
    blind.Draw(filled);
    EXPECT_EQ(blind.Image.pixel(2 * (10 + 40), 2 * (100 - 40)), drill);

    TPicture through;
    TDispBohrung hollow(0, { 40, 40, 0 }, 19, 10, 0, 0, -1, false);
    through.Draw(hollow);
    EXPECT_NE(through.Image.pixel(2 * (10 + 40), 2 * (100 - 40)), drill);
    EXPECT_GT(through.Count(drill), 50); // its outline
}

TEST(DispItem, DrillingsInTheEndsShowTheirBoreInPlanAndOnTheUndersideNothing)
{
    // Side 1 (the end at X = 0): the bore runs along +X; in plan a dashed rectangle of
    // its depth by its diameter, and no ellipse of the hidden face.
    TDispBohrung end(1, { 0, 40, 9.5L }, 30, 4, 0, 0, -1, true);
    EXPECT_NEAR(double(end.BaseC().x), -1, 1e-12); // the axis points out of the end
    TPicture side1;
    side1.Draw(end);
    EXPECT_GT(side1.Ink(), 20);
    EXPECT_EQ(side1.InkOutside(31, 45), 0);
    EXPECT_EQ(side1.Count(qRgb(0, 0, 0)) + side1.Count(ToRgb(Default(TGlbCfgItemColors::icBohrung))),
        side1.Ink());

    // Side 2 (the front, Y = 0): seen in the oblique view, an ellipse.
    TPicture side2;
    TDispBohrung front(2, { 40, 0, 9.5L }, 30, 4, 0, 0, -1, true);
    side2.Draw(front);
    EXPECT_GT(side2.Ink(), 20);

    TPicture side5;
    TDispBohrung under(5, { 40, 40, 19 }, 5, 4, 0, 0, -1, true);
    side5.Draw(under);
    EXPECT_EQ(side5.Ink(), 0);
}

TEST(DispList, DeletesEveryPrimitiveOfAnItemAndOnlyThose)
{
    TItemSaugerKreis a;
    TItemSaugerKreis b;
    TDispList list;
    for (int i = 0; i < 3; ++i) {
        for (TItemSaugerKreis *item : { &a, &b }) {
            auto p = std::make_unique<TDispRect>(0, TVektor { 0, 0, 0 }, TVektor { 1, 1, 0 }, 0, -1);
            p->SetParentItem(item);
            p->SetKennung(i);
            list.Add(std::move(p));
        }
    }
    list.Add(std::make_unique<TDispRect>(0, TVektor { 0, 0, 0 }, TVektor { 1, 1, 0 }, 0, -1));
    ASSERT_EQ(list.Count(), 7);
    list.DeleteItem(&a);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.ItemsOf(a.Id()).empty());
    EXPECT_EQ(list.ItemsOf(b.Id()).size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.Items(i)->IsForItem(&b));
    EXPECT_THROW(list.Items(4), EListError);
    list.DeleteItem(&a);
    EXPECT_EQ(list.Count(), 4);
}

TEST(DispList, NotifyItemFlagsOnlyThePrimitivesOfTheFailingSubElement)
{
    TItemSaugerKreis item;
    TDispList list;
    for (int k = 0; k < 2; ++k) {
        auto p = std::make_unique<TDispRect>(0, TVektor { 0, 0, 0 }, TVektor { 1, 1, 0 }, 0, -1);
        p->SetParentItem(&item);
        p->SetKennung(k);
        list.Add(std::move(p));
    }
    item.NotifyItem(1, 7);
    list.NotifyItem(&item);
    EXPECT_FALSE(list.Items(0)->GetHasError());
    EXPECT_TRUE(list.Items(1)->GetHasError());
    EXPECT_EQ(list.Items(1)->Error(), 7);
    list.NotifyItem(nullptr);
    EXPECT_FALSE(list.Items(1)->GetHasError());

    item.SetSelected(true);
    list.SelectItem(&item);
    list.SelectItem(nullptr);
    EXPECT_TRUE(list.Items(0)->Selected()); // read from the item while it has one
}

} // namespace

namespace
{

QPoint DispPixel(double X, double Y)
{
    return QPoint(int(2 * (X + 10)), int(2 * (100 - Y)));
}

// Texts need a GUI application for their fonts; the suite makes one (offscreen).
class DispTextGui : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_zelvdoc";
        static char *argv[] = { name, nullptr };
        App() = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { App().reset(); }

private:
    static std::unique_ptr<QGuiApplication> &App()
    {
        static std::unique_ptr<QGuiApplication> app;
        return app;
    }
};

} // namespace

TEST(DispItem, TheOriginIsACrossInACircleWithTwoFilledQuarters)
{
    TPicture top;
    TDispOrigin origin(0, { 40, 40, 0 });
    top.Draw(origin);
    const QPoint c = DispPixel(40, 40);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(top.Image.pixel(c.x() - 2, c.y() - 2), black); // upper left: filled
    EXPECT_EQ(top.Image.pixel(c.x() + 2, c.y() + 2), black); // lower right: filled
    EXPECT_EQ(top.Image.pixel(c.x() + 2, c.y() - 2), white); // upper right: open
    EXPECT_EQ(top.Image.pixel(c.x() - 2, c.y() + 2), white);
    EXPECT_EQ(top.Image.pixel(c.x(), c.y() - 6), black); // the cross reaches beyond the circle
    EXPECT_EQ(top.Image.pixel(c.x() + 6, c.y()), black);
    EXPECT_EQ(top.Image.pixel(c.x(), c.y() - 8), white);
    EXPECT_EQ(top.Image.pixel(c.x() + 8, c.y()), white);

    TPicture other;
    TDispOrigin back(3, { 40, 40, 0 });
    other.Draw(back);
    EXPECT_EQ(other.Count(black), 0);
    EXPECT_EQ(other.Image.pixel(c.x() - 2, c.y() - 2), qRgb(0x80, 0x80, 0x80));

    TPicture offScreen;
    TDispOrigin far(0, { 1e9, 0, 0 });
    offScreen.Draw(far);
    EXPECT_EQ(offScreen.Ink(), 0);
}

TEST(DispItem, APickSquareShowsOnlyWhileSelectedAndInTheSelectionColour)
{
    const QRgb frame = ToRgb(Default(TGlbCfgItemColors::icPanelFrame));
    const QRgb selected = ToRgb(Default(TGlbCfgItemColors::icSelected));
    TPicture markerPicture;
    TDispMarker marker(0, { 40, 40, 0 });
    markerPicture.Draw(marker);
    EXPECT_EQ(markerPicture.Count(frame), 16); // the outline of a 5 by 5 square
    EXPECT_EQ(markerPicture.Ink(), 16);

    TItemSaugerKreis item;
    TDispPick pick(0, { 40, 40, 0 }, 3);
    pick.SetParentItem(&item);
    EXPECT_EQ(pick.Kennung(), 3);
    TPicture hidden;
    hidden.Draw(pick);
    EXPECT_EQ(hidden.Ink(), 0);
    item.SetSelected(true);
    TPicture shown; // on grey: the selection colour is white by default
    shown.Image.fill(qRgb(0x40, 0x40, 0x40));
    shown.Draw(pick);
    EXPECT_EQ(shown.Count(selected), 16);
    EXPECT_EQ(shown.Image.pixel(DispPixel(40, 40)), qRgb(0x40, 0x40, 0x40)); // hollow
}

TEST(DispItem, APolylineRunsThroughItsReferencePlusEachPointProjected)
{
    TDispPolyline poly(0, { 10, 10, 4 }, { { 0, 0, 0 }, { 40, 0, 0 }, { 40, 30, 0 } }, 1, clBlack);
    ASSERT_EQ(poly.Points().size(), 3u);
    EXPECT_NEAR(double(poly.Points()[1].x), 52, 1e-12);
    EXPECT_NEAR(double(poly.Points()[1].y), 8, 1e-12);
    TPicture solid;
    solid.Draw(poly);
    EXPECT_EQ(solid.Image.pixel(DispPixel(30, 8)), qRgb(0, 0, 0));
    EXPECT_EQ(solid.Image.pixel(DispPixel(52, 25)), qRgb(0, 0, 0));
    EXPECT_EQ(solid.Image.pixel(DispPixel(30, 25)), qRgb(255, 255, 255)); // not closed, not filled

    TDispPolyline dashedPoly(0, { 10, 10, 4 }, { { 0, 0, 0 }, { 40, 0, 0 }, { 40, 30, 0 } }, -1, clBlack);
    TPicture dashed;
    dashed.Draw(dashedPoly);
    EXPECT_GT(dashed.Ink(), 30);
    EXPECT_LT(dashed.Ink(), solid.Ink() * 9 / 10);
}

TEST(DispItem, ContourElementsOfLineArcAndCircleAndNoneOfAnEllipticArc)
{
    const auto near = [](const TVektor &A, const TVektor &B) {
        return std::abs(double(A.x - B.x)) < 1e-9 && std::abs(double(A.y - B.y)) < 1e-9
            && std::abs(double(A.z - B.z)) < 1e-9;
    };
    TDispLine line(0, { 0, 0, 4 }, { 30, 0, 4 }, { 0, 0, 0 }, { 30, 0, 0 }, 1, clBlack);
    const std::unique_ptr<TElement> l = line.GetKonturElement();
    ASSERT_TRUE(dynamic_cast<TGerade *>(l.get()));
    EXPECT_TRUE(near(l->P0(), line.Pt1()));
    EXPECT_TRUE(near(l->P1(), { 32, -2, 0 })); // the projected end

    const Extended quarter = std::numbers::pi_v<Extended> / 2;
    TDispArc arc(0, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 40, -5 }, { 60, 40, -5 }, quarter, 0, 0, 0, 1, clBlack);
    EXPECT_NEAR(double(arc.Radius()), 20, 1e-12);
    EXPECT_NEAR(double(arc.Phi1()), 0, 1e-12);
    EXPECT_NEAR(double(arc.Phi2()), double(quarter), 1e-12);
    EXPECT_TRUE(near(arc.Pt2(), { 40, 60, 0 }));
    const std::unique_ptr<TElement> a = arc.GetKonturElement();
    const auto *bogen = dynamic_cast<TBogen *>(a.get());
    ASSERT_TRUE(bogen);
    EXPECT_TRUE(near(bogen->PM(), { 40, 40, 0 }));
    EXPECT_TRUE(near(bogen->P0(), { 60, 40, 0 }));
    EXPECT_NEAR(double(bogen->Phi()), double(quarter), 1e-12);
    EXPECT_TRUE(near(bogen->P1(), arc.Pt2()));

    TDispBohrung bore(0, { 40, 40, 0 }, 10, 5, 0, 0, -1, true);
    const std::unique_ptr<TElement> k = bore.GetKonturElement();
    const auto *kreis = dynamic_cast<TKreis *>(k.get());
    ASSERT_TRUE(kreis);
    EXPECT_NEAR(double(kreis->Radius()), 5, 1e-12);
    EXPECT_TRUE(near(kreis->P0(), { 45, 40, 0 }));
    EXPECT_TRUE(near(bore.Pt1(), bore.Pt2()));

    TDispEllArc ell(0, { 20, 0, 0 }, { 0, 10, 0 }, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 50, 0 },
        { 40, 40, -5 }, { 60, 40, -5 }, { 40, 50, -5 }, 1, clBlack);
    EXPECT_EQ(ell.GetKonturElement(), nullptr);
    EXPECT_TRUE(near(ell.BaseX(), { 20, 0, 0 }));
}

TEST(DispItem, AnArcDrawsItsSweepPlusItsWholeTurns)
{
    const Extended quarter = std::numbers::pi_v<Extended> / 2;
    const double d = 20 / std::sqrt(2.0);
    TPicture once;
    TDispArc arc(0, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 40, 0 }, { 60, 40, 0 }, quarter, 0, 0, 0, 1, clBlack);
    once.Draw(arc);
    const auto inkNear = [](const TPicture &P, double X, double Y) {
        const QPoint c = DispPixel(X, Y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (P.Image.pixel(c.x() + dx, c.y() + dy) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear(once, 40 + d, 40 + d));
    EXPECT_FALSE(inkNear(once, 40 - d, 40 - d));
    EXPECT_FALSE(inkNear(once, 20, 40));

    TPicture turned;
    TDispArc full(0, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 40, 0 }, { 60, 40, 0 }, quarter, 0, 0, 1, 1, clBlack);
    turned.Draw(full);
    EXPECT_TRUE(inkNear(turned, 40 - d, 40 - d));
    EXPECT_TRUE(inkNear(turned, 20, 40));

}

TEST(DispItem, AnEllipticArcRunsCounterClockwiseFromStartToEnd)
{
    TPicture p;
    TDispEllArc ell(0, { 30, 0, 0 }, { 0, 15, 0 }, { 40, 40, 0 }, { 70, 40, 0 }, { 40, 55, 0 },
        { 40, 40, 0 }, { 70, 40, 0 }, { 40, 55, 0 }, 1, clBlack);
    p.Draw(ell);
    const auto inkNear = [&p](double X, double Y) {
        const QPoint c = DispPixel(X, Y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.Image.pixel(c.x() + dx, c.y() + dy) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    const double t = std::numbers::pi / 4;
    EXPECT_TRUE(inkNear(40 + 30 * std::cos(t), 40 + 15 * std::sin(t)));
    EXPECT_FALSE(inkNear(40 - 30 * std::cos(t), 40 - 15 * std::sin(t)));
    EXPECT_FALSE(inkNear(10, 40));
    EXPECT_EQ(p.InkOutside(71, 56), 0);
}

TEST(DispItem, PocketsAreHatchedWithADiagonalCross)
{
    const QRgb pocket = qRgb(0, 0, 0xFF);
    const QRgb white = qRgb(255, 255, 255);
    // Rectangular: the face hatched without an outline, the projected depth not drawn.
    TPicture rect;
    TDispRT rt(0, { TVektor { 10, 10, 0 }, { 50, 10, 0 }, { 50, 40, 0 }, { 10, 40, 0 } },
        { TVektor { 10, 10, -8 }, { 50, 10, -8 }, { 50, 40, -8 }, { 10, 40, -8 } }, -1, 0xFF0000);
    EXPECT_EQ(rt.Color(), Default(TGlbCfgItemColors::icFraesLinie));
    EXPECT_NEAR(double(rt.DepthCorners()[0].x), 6, 1e-12);
    rect.Draw(rt);
    const int hatch = rect.Count(pocket);
    EXPECT_GT(hatch, 100);
    EXPECT_LT(hatch, 80 * 60 / 2); // a hatch, not a solid fill
    EXPECT_EQ(rect.Ink(), hatch);
    EXPECT_EQ(rect.InkOutside(50, 40), 0);

    // Circular: a pocket is hatched, the same milling without the pocket flag only outlined.
    TPicture filled;
    TDispKT kt(0, { 40, 40, 0 }, 5, 30, 0, 0, true, -1, 0xFF0000);
    EXPECT_NEAR(double(kt.Radius()), 15, 1e-12);
    filled.Draw(kt);
    TPicture outline;
    TDispKT ring(0, { 40, 40, 0 }, 5, 30, 0, 0, false, -1, 0xFF0000);
    outline.Draw(ring);
    EXPECT_EQ(ring.FillColor(), -1);
    EXPECT_GT(filled.Count(pocket), outline.Count(pocket) * 2);
    EXPECT_LT(filled.Count(pocket), 60 * 60 / 2);
    EXPECT_EQ(outline.Image.pixel(DispPixel(40, 40)), white);
}

TEST(DispItem, AContourDrawsInItsOwnColoursAndInTheSelectionColourWhileSelected)
{
    const QRgb green = qRgb(0, 0xFF, 0);
    const QRgb selected = ToRgb(Default(TGlbCfgItemColors::icSelected));
    TKontur kontur;
    kontur.AddElement(std::make_unique<TGerade>(TVektor { 10, 20, 0 }, TVektor { 60, 20, 0 }, 0x00FF00));
    int asked = 0;
    TDispKontur none(0, [&asked](TDispKontur &, TKontur *&K) {
        ++asked;
        K = nullptr;
    });
    TPicture empty;
    empty.Draw(none);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(empty.Ink(), 0);

    TItemSaugerKreis item;
    TDispKontur shown(0, [&kontur](TDispKontur &, TKontur *&K) { K = &kontur; });
    shown.SetParentItem(&item);
    TPicture own;
    own.Draw(shown);
    EXPECT_EQ(own.Image.pixel(DispPixel(35, 20)), green);

    item.SetSelected(true);
    TPicture highlighted;
    highlighted.Image.fill(qRgb(0x40, 0x40, 0x40));
    highlighted.Draw(shown);
    EXPECT_EQ(highlighted.Image.pixel(DispPixel(35, 20)), selected);
    EXPECT_EQ(highlighted.Count(green), 0);
}

TEST_F(DispTextGui, ATextKeepsItsBoxAndAPriorityShowsTheItemsPriority)
{
    TPicture p;
    TDispText text(0, { 40, 40, 0 }, QStringLiteral("A12"));
    p.Draw(text);
    EXPECT_LT(double(text.Pos0().x), 40);
    EXPECT_GT(double(text.Pos1().x), 40);
    EXPECT_NEAR(double(text.Pos0().x + text.Pos1().x) / 2, 40, 1.0); // centred
    EXPECT_GT(p.Count(qRgb(0xFF, 0xFF, 0)), 20); // yellow background

    TDispText blank(0, { 40, 40, 8 }, QString());
    TPicture none;
    none.Draw(blank);
    EXPECT_EQ(none.Ink(), 0);
    EXPECT_NEAR(double(blank.Pos0().x), 44, 1e-12);
    EXPECT_NEAR(double(blank.Pos1().y), 36, 1e-12);

    TItemSaugerKreis item;
    item.SetPriority(7);
    TDispPriority prio(0, { 40, 40, 0 });
    EXPECT_EQ(prio.GetValue(), QString());
    prio.SetParentItem(&item);
    EXPECT_EQ(prio.GetValue(), QStringLiteral(" 7 "));
    item.SetSelected(true);
    TPicture sel;
    sel.Draw(prio);
    EXPECT_GT(sel.Count(qRgb(0xFF, 0, 0)), 20); // red background while selected
}

TEST(DispItem, TheSnappingReadsThePrimitivesThroughTheContourInterfaces)
{
    TDispLine line(0, { 0, 0, 0 }, { 30, 0, 0 }, { 0, 0, 0 }, { 30, 0, 0 }, 1, clBlack);
    TDispArc arc(0, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 40, 0 }, { 60, 40, 0 }, -1.5, 0, 0, 0, 1, clBlack);
    TDispBohrung bore(0, { 40, 40, 0 }, 10, 5, 0, 0, -1, true);
    TDispCir circle(0, { 40, 40, 0 }, 5, 0, 0, clBlack, -1);
    TDispEllArc ell(0, { 20, 0, 0 }, { 0, 10, 0 }, { 40, 40, 0 }, { 60, 40, 0 }, { 40, 50, 0 },
        { 40, 40, 0 }, { 60, 40, 0 }, { 40, 50, 0 }, 1, clBlack);

    EXPECT_TRUE(Supports<IKonturLine>(static_cast<IInterface *>(&line)));
    EXPECT_FALSE(Supports<IKonturCenteredCurve>(static_cast<IInterface *>(&line)));
    const auto *a = Supports<IKonturArc>(static_cast<IInterface *>(&arc));
    ASSERT_TRUE(a);
    EXPECT_EQ(double(a->GetPhi()), -1.5);
    EXPECT_EQ(double(a->GetRadius()), 20);
    EXPECT_TRUE(Supports<IKonturCircle>(static_cast<IInterface *>(&bore)));
    EXPECT_FALSE(Supports<IKonturCircle>(static_cast<IInterface *>(&arc)));
    EXPECT_FALSE(Supports<IKonturArc>(static_cast<IInterface *>(&circle)));
    EXPECT_TRUE(Supports<IKonturCustomArc>(static_cast<IInterface *>(&circle)));
    const auto *e = Supports<IKonturEllipticArc>(static_cast<IInterface *>(&ell));
    ASSERT_TRUE(e);
    TVektor v;
    e->GetBaseY(v);
    EXPECT_EQ(double(v.y), 10);
    const TVektor near = ElementNearestEndPoint(static_cast<IInterface *>(&line), { 29, 1, 0 });
    EXPECT_EQ(double(near.x), 30);
}

namespace
{

// The transparent mode is a system setting: the suite reads a configuration for it.
class DispTransparent : public ZelvDocEnvTest
{
};

bool DispInkNear(const TPicture &P, double X, double Y)
{
    const QPoint c = DispPixel(X, Y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (P.Image.pixel(c.x() + dx, c.y() + dy) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST_F(DispTransparent, HiddenDepthEdgesShowOnlyWhenTransparent)
{
    StartConfiguration();
    ASSERT_NE(GlbCfgSystem(), nullptr);
    const Extended half = std::numbers::pi_v<Extended>;
    // Each primitive with an outline 10 deep; (X, Y) lies on its projected depth outline
    // only.
    struct TCase {
        const char *Name;
        std::function<std::unique_ptr<TDispItem>()> Make;
        double X;
        double Y;
    };
    const std::vector<TCase> cases {
        { "line",
            [] {
                return std::make_unique<TDispLine>(
                    0, TVektor { 20, 20, 0 }, TVektor { 60, 20, 0 }, TVektor { 20, 20, -10 }, TVektor { 60, 20, -10 }, 1, clBlack);
            },
            30, 25 },
        { "arc",
            [half] {
                return std::make_unique<TDispArc>(0, TVektor { 40, 40, 0 }, TVektor { 60, 40, 0 },
                    TVektor { 40, 40, -10 }, TVektor { 60, 40, -10 }, half, 0, 0, 0, 1, clBlack);
            },
            35, 65 },
        { "rectangular pocket",
            [] {
                return std::make_unique<TDispRT>(0,
                    TDispCorners { TVektor { 20, 20, 0 }, { 60, 20, 0 }, { 60, 50, 0 }, { 20, 50, 0 } },
                    TDispCorners { TVektor { 20, 20, -10 }, { 60, 20, -10 }, { 60, 50, -10 }, { 20, 50, -10 } }, clBlack, -1);
            },
            15, 40 },
        { "drilling",
            [] { return std::make_unique<TDispBohrung>(0, TVektor { 40, 40, 0 }, 10, 10, 0, 0, -1, false); },
            45, 25 }, // Z grows into the material: the bottom lies 5 right and 5 down
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TDispItem> item = c.Make();
        GlbCfgSystem()->SetTransparent(false);
        TPicture opaque;
        opaque.Draw(*item);
        EXPECT_FALSE(DispInkNear(opaque, c.X, c.Y));
        GlbCfgSystem()->SetTransparent(true);
        TPicture transparent;
        transparent.Draw(*item);
        EXPECT_TRUE(DispInkNear(transparent, c.X, c.Y));
    }
}
