// The polyline: points in the stream form, a point count the file cannot hold,
// closedness, dissolving into lines and turning. The cornice: stream, INI and old record
// forms, its three-arc profile, offsetting, swapping and mirroring. The elliptic arc:
// its computed end points, mirrors, stream and INI forms and its polyline.

#include "ItemTypes/OvItemContourExtended.h"

#include "ByteFixtures.h"
#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypesTestItems.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

class PolylineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemContourTypes();
        RegisterOvItemContourExtended();
        SetGlobalPanelSize(600, 400, 19);
    }
};

} // namespace

TEST_F(PolylineTest, StreamRoundTripAndDamagedCount)
{
    TItemPolyline p;
    p.SetCount(3);
    p.SetPunkt(0, Vektor(0, 0, 0));
    p.SetPunkt(1, Vektor(10.1, 0, 0));
    p.SetPunkt(2, Vektor(10.1, 5.5, -1));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &p);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    auto *q = dynamic_cast<TItemPolyline *>(back.get());
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->Count(), 3);
    EXPECT_EQ(q->GetPunkt(2).y, p.GetPunkt(2).y);
    EXPECT_EQ(q->GetPunkt(2).z, -1);

    // A count larger than the file can hold is refused before anything is allocated.
    QByteArray data = b.data();
    const qsizetype countAt = data.size() - 3 * 30 - 4;
    data[countAt + 3] = char(0x40);
    QBuffer bad(&data);
    bad.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadItemFromStream(bad, nullptr), EReadError);
}

TEST_F(PolylineTest, ClosedAndDissolving)
{
    TItemPolyline p;
    EXPECT_FALSE(p.Closed());
    EXPECT_FALSE(p.CanUngroup());
    p.SetCount(1);
    EXPECT_TRUE(p.Closed());
    EXPECT_FALSE(p.CanUngroup());
    p.SetCount(2);
    p.SetPunkt(1, Vektor(30, 40, 0));
    ASSERT_TRUE(p.CanUngroup());
    p.Position().SetRef(Vektor(100, 100, 0));
    TTestGroup target;
    p.Ungroup(&target);
    ASSERT_EQ(target.Count(), 1);
    auto *line = dynamic_cast<TItemLine *>(target.Items(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->P0().Ref().x, 100);
    EXPECT_EQ(line->P1().Ref().x, 130);
    EXPECT_EQ(line->P1().Ref().y, 140);
    EXPECT_TRUE(p.RemoveAfterUngroup());
}

TEST_F(PolylineTest, TurningTurnsEveryPoint)
{
    TItemPolyline p;
    p.SetCount(2);
    p.SetPunkt(1, Vektor(10, 0, 0));
    p.TurnAround(3);
    EXPECT_NEAR(std::abs(double(p.GetPunkt(1).y)), 10, 1e-12);
    EXPECT_NEAR(double(p.GetPunkt(1).x), 0, 1e-12);
}

// ----- Cornice ----------------------------------------------------------------------------

namespace
{

QByteArray PointRefOld(qint32 TypeX, double X, qint32 TypeY, double Y, qint32 TypeZ, double Z)
{
    return Int32(TypeX) + Float64(X) + Int32(TypeY) + Float64(Y) + Int32(TypeZ) + Float64(Z);
}

std::unique_ptr<TItemCornice> Cornice(
    TVektor A, TVektor B, double Height, double Ratio1, double Ratio2)
{
    auto c = std::make_unique<TItemCornice>();
    c->P0().SetRef(A);
    c->P1().SetRef(B);
    c->Height().SetValue(Height);
    c->Ratio1().SetValue(Ratio1);
    c->Ratio2().SetValue(Ratio2);
    return c;
}

std::unique_ptr<TItemBase> ContourExtendedRoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    EXPECT_EQ(b.pos(), b.size());
    return back;
}

double Dist(const TVektor &A, const TVektor &B)
{
    return double(Abstand3D(A, B));
}

} // namespace

TEST_F(PolylineTest, CorniceStreamAndIniForms)
{
    auto c = Cornice(Vektor(10, 20, 0), Vektor(110, 20, 0), 15, 1, 2);
    c->Height().SetExpression(QStringLiteral("DX/40"));
    c->Feed().SetValue(70);
    auto back = ContourExtendedRoundTrip(*c);
    auto *s = dynamic_cast<TItemCornice *>(back.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Height().Expression(), QStringLiteral("DX/40"));
    EXPECT_EQ(s->Ratio1().Value(), 1);
    EXPECT_EQ(s->Ratio2().Value(), 2);
    EXPECT_EQ(s->P1().PosX().Offset(), 110);
    EXPECT_EQ(s->Feed().Value(), 70);

    const QStringList lines = c->SaveToLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Ratio2Val=2")));
    auto ini = ItemRegistry().CreateFromStrings(lines);
    auto *i = dynamic_cast<TItemCornice *>(ini.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Height().Expression(), QStringLiteral("DX/40"));
    EXPECT_EQ(i->Ratio1().Value(), 1);
    EXPECT_EQ(i->Ratio2().Value(), 2);
    EXPECT_EQ(i->P0().PosY().Offset(), 20);
    EXPECT_EQ(i->GetItemId(), 18);
    EXPECT_EQ(i->ItemClass()->GetItemOrder(18), QStringLiteral("1.3.1"));
}

TEST_F(PolylineTest, CorniceOldRecord)
{
    // Item base (priority), element part of version 16 (side, feed value), then the
    // 104 bytes: side, start, end, height, ratio 1, ratio 2, old feed code. The Y type of
    // an old point counts from the other edge (2 - type).
    const QByteArray own = Int32(0) + PointRefOld(0, 5, 2, 6, 0, 0)
        + PointRefOld(0, 80, 1, 7, 0, -2) + Float64(12.5) + Float64(1.5) + Float64(3) + Int32(4);
    ASSERT_EQ(own.size(), 104);
    const QByteArray element = Int32(0) + Int32(100);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(18) + Int32(16) + Int32(9) + element + own,
        QStringLiteral("karnies.ldf"));
    auto item = s.ReadItem(nullptr);
    auto *c = dynamic_cast<TItemCornice *>(item.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(c->Priority(), 9);
    EXPECT_EQ(c->P0().PosX().Offset(), 5);
    EXPECT_EQ(c->P0().PosY().RefType(), 0);
    EXPECT_EQ(c->P1().PosX().Offset(), 80);
    EXPECT_EQ(c->P1().PosY().RefType(), 1);
    EXPECT_EQ(c->P1().PosZ().Offset(), -2);
    EXPECT_EQ(c->Height().Value(), 12.5);
    EXPECT_EQ(c->Ratio1().Value(), 1.5);
    EXPECT_EQ(c->Ratio2().Value(), 3);
    EXPECT_EQ(c->Feed().Value(), 40);

    // A record cut short is a read error, not a half-read item.
    TStreamer cut;
    cut.OpenData(Int32(4097) + Int32(18) + Int32(16) + Int32(9) + element + own.left(60),
        QStringLiteral("kurz.ldf"));
    EXPECT_THROW(cut.ReadItem(nullptr), Exception);
}

// The three arcs meet tangentially, run from start to end and the middle one reaches
// |Height| over the chord's midpoint on the side the height's sign selects.
TEST_F(PolylineTest, CorniceProfileArcs)
{
    struct Case {
        const char *Name;
        TVektor A, B;
        double Height, Ratio1, Ratio2;
    };
    const Case cases[] = {
        { "upward", Vektor(0, 0, 0), Vektor(100, 0, 0), 20, 1, 1 },
        { "downward", Vektor(0, 0, 0), Vektor(100, 0, 0), -20, 1, 1 },
        { "slanted", Vektor(10, 10, 0), Vektor(70, 90, 0), 12, 2, 1 },
        // The middle radius below the height: its centre lies on the profile's side.
        { "small middle arc", Vektor(0, 0, 0), Vektor(100, 0, 0), 30, 4, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto item = Cornice(c.A, c.B, c.Height, c.Ratio1, c.Ratio2);
        TCorniceProfile p;
        ASSERT_TRUE(item->GetProfile(p));
        const auto &a = p.Arcs;
        EXPECT_LT(Dist(a[0].Start, c.A), 1e-9);
        EXPECT_LT(Dist(a[2].End, c.B), 1e-9);
        EXPECT_LT(Dist(a[0].End, a[1].Start), 1e-9);
        EXPECT_LT(Dist(a[1].End, a[2].Start), 1e-9);
        for (const TCorniceArc &arc : a) {
            EXPECT_NEAR(Dist(arc.Start, arc.Centre), double(arc.Radius), 1e-9);
            EXPECT_NEAR(Dist(arc.End, arc.Centre), double(arc.Radius), 1e-9);
            // The sweep turns the start into the end.
            EXPECT_LT(Dist(DrehePunkt(arc.Start, arc.Centre, arc.Sweep), arc.End), 1e-9);
        }
        // Tangent circles: the centres lie R1 + R2 apart.
        EXPECT_NEAR(Dist(a[0].Centre, a[1].Centre), double(a[0].Radius + a[1].Radius), 1e-9);
        EXPECT_NEAR(Dist(a[2].Centre, a[1].Centre), double(a[2].Radius + a[1].Radius), 1e-9);
        EXPECT_NEAR(double(a[0].Radius / a[1].Radius), c.Ratio1 / c.Ratio2, 1e-12);
        // The middle arc's apex: the chord's midpoint moved |Height| along the left
        // normal (right for a negative height).
        const TVektor mid = Mittelpunkt(c.A, c.B);
        const TVektor apex = AddPolar(mid, c.Height, Winkel(c.A, c.B) + Pi / 2);
        EXPECT_NEAR(Dist(apex, a[1].Centre), double(a[1].Radius), 1e-9);
        EXPECT_EQ(a[0].Sweep > 0, c.Height > 0);
        EXPECT_NEAR(double(a[1].Sweep), double(-2 * a[0].Sweep), 1e-12);
    }
}

TEST_F(PolylineTest, CorniceWithoutProfileIsALine)
{
    auto c = Cornice(Vektor(0, 0, 0), Vektor(100, 0, 0), 10, 1, 0);
    TCorniceProfile p;
    EXPECT_FALSE(c->HasProfile());
    EXPECT_FALSE(c->GetProfile(p));
    EXPECT_NEAR(double(c->HintPosition().x), 50, 1e-9);
    EXPECT_NEAR(double(c->HintPosition().y), 0, 1e-9);
    EXPECT_FALSE(c->MakeParallel(5));
    EXPECT_EQ(c->P0().Ref().y, 0);
    // Start and end in one point: no arcs.
    auto d = Cornice(Vektor(5, 5, 0), Vektor(5, 5, 0), 10, 1, 1);
    EXPECT_FALSE(d->GetProfile(p));
}

TEST_F(PolylineTest, CorniceHintOffsetSwapAndMirror)
{
    auto c = Cornice(Vektor(0, 0, 0), Vektor(100, 0, 0), 20, 1, 1);
    // The hint sits on the chord moved by the height.
    EXPECT_NEAR(double(c->HintPosition().x), 50, 1e-9);
    EXPECT_NEAR(std::abs(double(c->HintPosition().y)), 20, 1e-9);

    // L = 50, h = 20: k = (125 + 20) / 4 = 36.25; offsetting by 5 gives absolute radii.
    ASSERT_TRUE(c->MakeParallel(5));
    EXPECT_NEAR(c->Ratio1().Value(), 36.25 - 5, 1e-9);
    EXPECT_NEAR(c->Ratio2().Value(), 36.25 + 5, 1e-9);
    EXPECT_EQ(c->Height().Value(), 20);
    EXPECT_NEAR(std::abs(double(c->P0().Ref().y)), 5, 1e-9);
    EXPECT_NEAR(double(c->P0().Ref().y), double(c->P1().Ref().y), 1e-9);
    EXPECT_NEAR(double(c->P1().Ref().x - c->P0().Ref().x), 100, 1e-9);
    // An offset that would make a radius vanish changes nothing.
    const double r1 = c->Ratio1().Value();
    EXPECT_FALSE(c->MakeParallel(1000));
    EXPECT_EQ(c->Ratio1().Value(), r1);

    c->Swap();
    EXPECT_EQ(c->Height().Value(), -20);
    EXPECT_NEAR(double(c->P0().Ref().x), 100, 1e-9);
    for (int code : { 11, 12 }) {
        c->TurnAround(code);
        EXPECT_EQ(c->Height().Value(), code == 11 ? 20 : -20);
    }
    c->TurnAround(3);
    EXPECT_EQ(c->Height().Value(), -20);
}

// ----- Ellipse ----------------------------------------------------------------------------

namespace
{

std::unique_ptr<TItemEllipse> Ellipse(TVektor Centre, double R1, double R2, double Deg)
{
    auto e = std::make_unique<TItemEllipse>();
    e->PCenter().SetRef(Centre);
    e->Radius1().SetValue(R1);
    e->Radius2().SetValue(R2);
    e->Drehung().SetValue(Deg);
    return e;
}

} // namespace

TEST_F(PolylineTest, EllipseDefaultsAndPoints)
{
    TItemEllipse d;
    EXPECT_EQ(d.Radius1().Value(), 100);
    EXPECT_EQ(d.Radius2().Value(), 50);
    EXPECT_EQ(d.Base1().x, 1);
    EXPECT_EQ(d.Base2().y, 1);
    EXPECT_FALSE(d.Clock());

    auto e = Ellipse(Vektor(200, 100, 0), 100, 50, 90);
    e->PCenter().PosY().SetPosRef(1, QString(), -100); // centre of 0..400
    // Turned by 90 degrees: semi-axis 1 points along +Y, semi-axis 2 along -X.
    EXPECT_LT(Dist(e->PStart().Ref(), Vektor(200, 200, 0)), 1e-9);
    EXPECT_LT(Dist(e->PEnd().Ref(), Vektor(150, 100, 0)), 1e-9);
    // The computed point takes the centre's reference types.
    EXPECT_EQ(e->PStart().PosY().RefType(), 1);
    EXPECT_EQ(e->PStart().PosX().RefType(), 0);

    e->SetClock(true);
    EXPECT_LT(Dist(e->PStart().Ref(), Vektor(150, 100, 0)), 1e-9);
    e->Swap();
    e->Swap();
    EXPECT_TRUE(e->Clock());
    EXPECT_LT(Dist(e->PEnd().Ref(), Vektor(200, 200, 0)), 1e-9);
    // The hint is the start point.
    EXPECT_LT(Dist(e->HintPosition(), Vektor(150, 100, 0)), 1e-9);
    // Snapping offers the computed start and end, not the unused element points.
    EXPECT_LT(Dist(e->SnapPoint(Vektor(199, 190, 0)), Vektor(200, 200, 0)), 1e-9);
    EXPECT_LT(Dist(e->SnapPoint(Vektor(10, 10, 0)), Vektor(150, 100, 0)), 1e-9);
}

TEST_F(PolylineTest, EllipseMirrors)
{
    struct Case {
        int Code;
        double Drehung;
    };
    for (const Case c :
        { Case { 11, 270 - 30 }, Case { 12, 90 - 30 }, Case { 13, 360 + 90 - 30 - 360 } }) {
        SCOPED_TRACE(c.Code);
        auto e = Ellipse(Vektor(100, 100, 0), 80, 30, 30);
        const TVektor start = e->PStart().Ref();
        const TVektor end = e->PEnd().Ref();
        e->TurnAround(c.Code);
        EXPECT_EQ(e->Radius1().Value(), 30);
        EXPECT_EQ(e->Radius2().Value(), 80);
        EXPECT_TRUE(e->Clock());
        EXPECT_NEAR(e->Drehung().Value(), c.Drehung, 1e-9);
        // The arc is the mirror image in the panel (600 x 400): its start is the mirrored
        // start.
        const auto mirrored = [&](TVektor P) {
            if (c.Code == 11)
                P.y = 400 - P.y;
            if (c.Code == 12)
                P.x = 600 - P.x;
            return P;
        };
        if (c.Code != 13) {
            EXPECT_LT(Dist(e->PStart().Ref(), mirrored(start)), 1e-9);
            EXPECT_LT(Dist(e->PEnd().Ref(), mirrored(end)), 1e-9);
        }
    }
    // The result is folded into [0, 360).
    auto e = Ellipse(Vektor(0, 0, 0), 80, 30, 300);
    e->TurnAround(12);
    EXPECT_NEAR(e->Drehung().Value(), 150, 1e-9);
}

TEST_F(PolylineTest, EllipseStreamAndIniForms)
{
    auto e = Ellipse(Vektor(120, 80, -3), 90, 40, 15);
    e->Radius2().SetExpression(QStringLiteral("DY/10"));
    e->SetClock(true);
    e->TurnAround(3); // base vectors away from their defaults
    auto back = ContourExtendedRoundTrip(*e);
    auto *s = dynamic_cast<TItemEllipse *>(back.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Radius2().Expression(), QStringLiteral("DY/10"));
    EXPECT_EQ(s->Drehung().Value(), e->Drehung().Value());
    EXPECT_TRUE(s->Clock());
    EXPECT_EQ(s->Base1().y, e->Base1().y);
    EXPECT_EQ(s->Base2().x, e->Base2().x);
    EXPECT_LT(Dist(s->PCenter().Ref(), e->PCenter().Ref()), 1e-12);

    auto ini = ItemRegistry().CreateFromStrings(e->SaveToLines());
    auto *i = dynamic_cast<TItemEllipse *>(ini.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Radius1().Value(), 90);
    EXPECT_EQ(i->Radius2().Expression(), QStringLiteral("DY/10"));
    EXPECT_EQ(i->Drehung().Value(), e->Drehung().Value());
    EXPECT_TRUE(i->Clock());

    // Older texts name the rotation "Grad"; "Deg" wins when both are there.
    QStringList old = { QStringLiteral("ItemType=26"), QStringLiteral("Grad=33") };
    auto fromGrad = ItemRegistry().CreateFromStrings(old);
    ASSERT_NE(fromGrad, nullptr);
    EXPECT_EQ(dynamic_cast<TItemEllipse &>(*fromGrad).Drehung().Value(), 33);
    old << QStringLiteral("Deg=44");
    auto fromDeg = ItemRegistry().CreateFromStrings(old);
    EXPECT_EQ(dynamic_cast<TItemEllipse &>(*fromDeg).Drehung().Value(), 44);
    EXPECT_FALSE(dynamic_cast<TItemEllipse &>(*fromDeg).Clock());
}

// The contour kernel's polyline of the arc runs from start to end on the ellipse, over
// one quarter, for either sense and on a side face.
TEST_F(PolylineTest, EllipseContourElement)
{
    struct Case {
        const char *Name;
        bool Clock;
        int Side;
        double Deg;
    };
    const Case cases[] = {
        { "counter-clockwise", false, 0, 0 },
        { "clockwise", true, 0, 25 },
        { "front side", false, 2, 10 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Ellipse(Vektor(300, 100, -10), 100, 40, c.Deg);
        e->SetClock(c.Clock);
        // Onto the front face by turning, which takes the semi-axes along.
        if (c.Side == 2)
            e->TurnAround(-1);
        ASSERT_EQ(e->Side(), c.Side);
        const TVektor start = e->PStart().Ref();
        const TVektor end = e->PEnd().Ref();
        std::unique_ptr<TElement> k = e->KonturElement();
        auto *p = dynamic_cast<TPolyline *>(k.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Data(), e.get());
        ASSERT_GT(p->MaxIndex(), 4);
        EXPECT_LT(Dist(p->Punkt(0), start), 1e-9);
        EXPECT_LT(Dist(p->Punkt(p->MaxIndex()), end), 1e-9);
        // Every point satisfies the ellipse equation in the turned face frame.
        const int code = SeiteZuTransformCode(c.Side);
        const TVektor m = TransformVektor(code, e->PCenter().Ref());
        Extended length = 0;
        for (int j = 0; j <= p->MaxIndex(); ++j) {
            const TVektor q
                = DreheVektor(TransformVektor(code, p->Punkt(j)) - m, -c.Deg * Pi / 180);
            EXPECT_NEAR(double(q.x * q.x / 10000 + q.y * q.y / 1600), 1, 1e-9);
            if (j > 0)
                length += Abstand3D(p->Punkt(j - 1), p->Punkt(j));
        }
        // A quarter of this ellipse is about 114 mm long.
        EXPECT_NEAR(double(length), 114.4, 1.0);
    }
}

TEST_F(PolylineTest, EllipseOffsetPointAndResolution)
{
    auto e = Ellipse(Vektor(0, 0, 0), 100, 50, 0);
    // Counter-clockwise with positive radii: the offset moves the start inwards.
    EXPECT_LT(Dist(e->GetKorrPunkt(Vektor(0, 0, 0), 10), Vektor(90, 0, 0)), 1e-9);
    e->SetClock(true);
    EXPECT_LT(Dist(e->GetKorrPunkt(Vektor(0, 0, 0), 10), Vektor(0, 60, 0)), 1e-9);

    EXPECT_EQ(e->Resolution(), 0); // nobody answers the variable
    e->SetOnEvaluate([](IInterface *, const QString &Expression, QVariant &Result) {
        Result = Expression == QStringLiteral("_SystemEllipsePrecision")
            ? QVariant(QStringLiteral("0.05"))
            : QVariant();
    });
    EXPECT_NEAR(double(e->Resolution()), 0.05, 1e-12);
}

// Copying a polyline through its INI form keeps its points; a text that names a point
// it does not hold is refused.
TEST_F(PolylineTest, IniFormKeepsPoints)
{
    TItemPolyline p;
    p.SetCount(3);
    p.SetPunkt(1, Vektor(10.125, -3, 0.1));
    p.SetPunkt(2, Vektor(1.0 / 3, 7, -2));
    auto back = ItemRegistry().CreateFromStrings(p.SaveToLines());
    auto *q = dynamic_cast<TItemPolyline *>(back.get());
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->Count(), 3);
    EXPECT_EQ(double(q->GetPunkt(1).x), 10.125);
    EXPECT_EQ(double(q->GetPunkt(2).x), 1.0 / 3);
    EXPECT_EQ(double(q->GetPunkt(2).z), -2);

    // Texts of older versions carry no points.
    auto old = ItemRegistry().CreateFromStrings({ QStringLiteral("ItemType=22") });
    EXPECT_EQ(dynamic_cast<TItemPolyline &>(*old).Count(), 0);
    EXPECT_EQ(dynamic_cast<TItemPolyline &>(*old).KonturElement(), nullptr);
    for (const QStringList &bad :
        { QStringList { QStringLiteral("ItemType=22"), QStringLiteral("PointCount=2000000000") },
            QStringList { QStringLiteral("ItemType=22"), QStringLiteral("PointCount=1"),
                QStringLiteral("Point1=1 2") } }) {
        SCOPED_TRACE(bad.join(QLatin1Char(' ')).toStdString());
        EXPECT_THROW(ItemRegistry().CreateFromStrings(bad), Exception);
    }
}
