// The milling arc: geometry of the four definitions, the conversion cycle between them,
// full circles, end-point moves, swapping, offsetting, stream forms of old and new
// versions, the INI form and the old fixed record of 424 bytes.

#include "ItemTypes/OvItemContourArc.h"

#include "ByteFixtures.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkStreamBinary.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

constexpr double cEps = 1e-9;

// A little-endian record of fixed size, filled field by field at the offsets of the
// old format; unused bytes are filled with a marker so that a reader that strays shows.
class TRecordBuilder
{
public:
    explicit TRecordBuilder(int Size)
        : FData(Size, char(0xA5))
    {
    }
    void Put(int Offset, const QByteArray &Bytes)
    {
        ASSERT_LE(Offset + Bytes.size(), FData.size());
        FData.replace(Offset, Bytes.size(), Bytes);
    }
    void Int32At(int Offset, qint32 V) { Put(Offset, Int32(V)); }
    void Int16At(int Offset, qint16 V) { Put(Offset, Int32(V).left(2)); }
    void ByteAt(int Offset, quint8 V) { Put(Offset, QByteArray(1, char(V))); }
    void Float64At(int Offset, double V) { Put(Offset, Float64(V)); }
    void PosRefAt(int Offset, qint32 Type, double V) { Put(Offset, Int32(Type) + Float64(V)); }
    // X, Y, Z as old references of type 0 (Y's type is stored as 2 - type).
    void PointAt(int Offset, double X, double Y, double Z)
    {
        PosRefAt(Offset, 0, X);
        PosRefAt(Offset + 12, 2, Y);
        PosRefAt(Offset + 24, 0, Z);
    }
    const QByteArray &Data() const { return FData; }

private:
    QByteArray FData;
};

struct TArcData {
    TVektor PM, P0, P1;
    Extended R = 0, Phi = 0, T0 = 0, T1 = 0;
};

TArcData Transfer(TItemArc &A)
{
    TArcData d;
    A.GetTransferData(d.PM, d.P0, d.P1, d.R, d.Phi, d.T0, d.T1);
    return d;
}

void ExpectPoint(const TVektor &A, const TVektor &B, double Eps = cEps)
{
    EXPECT_NEAR(double(A.x), double(B.x), Eps);
    EXPECT_NEAR(double(A.y), double(B.y), Eps);
    EXPECT_NEAR(double(A.z), double(B.z), Eps);
}

void ExpectSameArc(const TArcData &A, const TArcData &B, double Eps = cEps)
{
    ExpectPoint(A.PM, B.PM, Eps);
    ExpectPoint(A.P0, B.P0, Eps);
    ExpectPoint(A.P1, B.P1, Eps);
    EXPECT_NEAR(double(A.R), double(B.R), Eps);
    EXPECT_NEAR(double(A.Phi), double(B.Phi), Eps);
}

template <class T> std::unique_ptr<T> RoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    std::unique_ptr<TItemBase> back = ReadItemFromStream(b, nullptr);
    EXPECT_EQ(b.pos(), b.size());
    return std::unique_ptr<T>(dynamic_cast<T *>(back.release()));
}

std::unique_ptr<TItemArc> IniRoundTrip(TItemBase &Item)
{
    std::unique_ptr<TItemBase> back = ItemRegistry().CreateFromStrings(Item.SaveToLines());
    return std::unique_ptr<TItemArc>(dynamic_cast<TItemArc *>(back.release()));
}

// An old file of stream version 4097 holding one item: id, record version, priority, record.
std::unique_ptr<TItemBase> ReadOld(qint32 Ver, const QByteArray &Record, TStreamer &S)
{
    S.OpenData(Int32(4097) + Int32(12) + Int32(Ver) + Int32(4) + Record, QStringLiteral("alt.ldf"));
    return S.ReadItem(nullptr);
}

class ArcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOvItemContourArc();
        SetGlobalPanelSize(600, 400, 19);
    }
};

// One arc per definition; the values are chosen so that every case is a different shape.
struct TArcCase {
    const char *Name;
    std::function<void(TItemArc &)> Make;
};

const std::vector<TArcCase> &ArcCases()
{
    static const std::vector<TArcCase> cases {
        { "def0 short ccw",
            [](TItemArc &A) { A.SetData0(Vektor(0, 0, 0), Vektor(100, 0, 0), false, false, 60); } },
        { "def0 long cw",
            [](TItemArc &A) { A.SetData0(Vektor(10, 20, 0), Vektor(80, 40, 0), true, true, 50); } },
        { "def1 cw 250 degrees",
            [](TItemArc &A) { A.SetData1(Vektor(150, 50, 0), Vektor(100, 50, 0), true, 250); } },
        { "def2 ccw quarter",
            [](TItemArc &A) { A.SetData2(Vektor(200, 100, 0), false, 120, 30, 25); } },
        { "def3 through three points",
            [](TItemArc &A) {
                A.SetData3(Vektor(0, 0, 0), Vektor(30, 40, 0), Vektor(100, 0, 0));
            } },
    };
    return cases;
}

} // namespace

TEST_F(ArcTest, GeometryOfTheDefinitions)
{
    struct TCase {
        const char *Name;
        std::function<void(TItemArc &)> Make;
        TVektor PM, P0, P1;
        double R, Phi;
    } cases[] = {
        // A radius below the half chord gives the half circle over the chord.
        { "def0 radius too short",
            [](TItemArc &A) { A.SetData0(Vektor(0, 0, 0), Vektor(100, 0, 0), false, false, 10); },
            Vektor(50, 0, 0), Vektor(0, 0, 0), Vektor(100, 0, 0), 50, Pi },
        // Of the two centres the one whose ccw sweep stays below pi (Large off) ...
        { "def0 short",
            [](TItemArc &A) { A.SetData0(Vektor(0, 0, 0), Vektor(80, 0, 0), false, false, 50); },
            Vektor(40, 30, 0), Vektor(0, 0, 0), Vektor(80, 0, 0), 50,
            double(2 * Pi - 2 * std::atan2(30.0L, 40.0L) - Pi) },
        // ... and the other one with Large.
        { "def0 large",
            [](TItemArc &A) { A.SetData0(Vektor(0, 0, 0), Vektor(80, 0, 0), false, true, 50); },
            Vektor(40, -30, 0), Vektor(0, 0, 0), Vektor(80, 0, 0), 50,
            double(Pi + 2 * std::atan2(30.0L, 40.0L)) },
        { "def0 clockwise",
            [](TItemArc &A) { A.SetData0(Vektor(0, 0, 0), Vektor(80, 0, 0), true, false, 50); },
            Vektor(40, -30, 0), Vektor(0, 0, 0), Vektor(80, 0, 0), 50,
            -double(Pi - 2 * std::atan2(30.0L, 40.0L)) },
        // Coinciding points: no centre, no sweep.
        { "def0 degenerate",
            [](TItemArc &A) { A.SetData0(Vektor(5, 5, 0), Vektor(5, 5, 0), false, false, 10); },
            Vektor(0, 0, 0), Vektor(5, 5, 0), Vektor(5, 5, 0), 10, 0 },
        { "def1 ccw",
            [](TItemArc &A) { A.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 90); },
            Vektor(50, 50, 0), Vektor(100, 50, 0), Vektor(50, 100, 0), 50, double(Pi / 2) },
        { "def1 cw",
            [](TItemArc &A) { A.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), true, 90); },
            Vektor(50, 50, 0), Vektor(100, 50, 0), Vektor(50, 0, 0), 50, -double(Pi / 2) },
        { "def2 ccw", [](TItemArc &A) { A.SetData2(Vektor(50, 50, 0), false, 90, 0, 20); },
            Vektor(50, 50, 0), Vektor(70, 50, 0), Vektor(50, 70, 0), 20, double(Pi / 2) },
        // The same angles clockwise take the long way round.
        { "def2 cw", [](TItemArc &A) { A.SetData2(Vektor(50, 50, 0), true, 90, 0, 20); },
            Vektor(50, 50, 0), Vektor(70, 50, 0), Vektor(50, 70, 0), 20, -double(1.5 * Pi) },
        { "def3 over the top",
            [](TItemArc &A) { A.SetData3(Vektor(0, 0, 0), Vektor(50, 50, 0), Vektor(100, 0, 0)); },
            Vektor(50, 0, 0), Vektor(0, 0, 0), Vektor(100, 0, 0), 50, -double(Pi) },
        // Three points on a line: radius 0 and sweep 0 at the start.
        { "def3 collinear",
            [](TItemArc &A) { A.SetData3(Vektor(0, 0, 0), Vektor(50, 0, 0), Vektor(100, 0, 0)); },
            Vektor(0, 0, 0), Vektor(0, 0, 0), Vektor(100, 0, 0), 0, 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        const TArcData d = Transfer(a);
        ExpectPoint(d.PM, c.PM);
        ExpectPoint(d.P0, c.P0);
        ExpectPoint(d.P1, c.P1);
        EXPECT_NEAR(double(d.R), c.R, cEps);
        EXPECT_NEAR(double(d.Phi), c.Phi, cEps);
        // The item's start and end are the computed points, and the kernel arc agrees.
        ExpectPoint(a.PStart().Ref(), c.P0);
        ExpectPoint(a.PEnd().Ref(), c.P1);
        std::unique_ptr<TElement> e = a.KonturElement();
        auto *b = dynamic_cast<TBogen *>(e.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Data(), &a);
        ExpectPoint(b->PM(), c.PM);
        EXPECT_NEAR(double(b->Phi()), c.Phi, cEps);
    }
}

TEST_F(ArcTest, ConversionCycleKeepsTheGeometry)
{
    for (const TArcCase &c : ArcCases()) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        const TArcData before = Transfer(a);
        const int first = a.DefType();
        for (int step = 1; step <= 4; ++step) {
            const int type = (first + step) % 4;
            SCOPED_TRACE(type);
            a.SetDefType(type);
            EXPECT_EQ(a.DefType(), type);
            EXPECT_EQ(a.ArcDef().DefType(), type);
            ExpectSameArc(Transfer(a), before, 1e-8);
        }
    }
}

TEST_F(ArcTest, ConversionKeepsDepthTurnsAndReferenceTypes)
{
    TItemArc a;
    a.SetData0(Vektor(100, 100, 0), Vektor(200, 100, 0), false, false, 80);
    TArcDef0 &d0 = a.ArcDef0();
    d0.PStart().PosX().ChangeRefType(2);
    d0.PEnd().PosX().ChangeRefType(2);
    d0.Tiefe1().SetValue(-5);
    d0.Turns().SetValue(2);
    const TArcData before = Transfer(a);
    EXPECT_NEAR(double(before.T1), -5, cEps);

    TArcDef1 &d1 = a.ArcDef1();
    EXPECT_EQ(d1.Turns().Value(), 2);
    EXPECT_NEAR(d1.Tiefe1().Offset(), -5, cEps);
    // The start keeps the reference type of the old start; the centre gets the types
    // that suit both end points.
    EXPECT_EQ(d1.PStart().PosX().RefType(), 2);
    EXPECT_EQ(d1.PCenter().PosX().RefType(), 2);
    // The end depth is copied into the depth of the points.
    EXPECT_NEAR(d1.PStart().PosZ().Offset(), -5, cEps);
    ExpectSameArc(Transfer(a), before, 1e-8);
}

TEST_F(ArcTest, FullCircle)
{
    for (double grad : { 360.0, 359.9995, -360.0 }) {
        SCOPED_TRACE(grad);
        TItemArc a;
        a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, grad);
        EXPECT_TRUE(a.IsVollKreis());
        // The arc cannot be converted while it is a full circle.
        a.SetDefType(3);
        EXPECT_EQ(a.DefType(), 1);
        EXPECT_TRUE(a.IsVollKreis());
        // The definition refuses to build a start-end-radius arc from it ...
        TArcDef0 d0(&a);
        try {
            d0.AdaptFrom(a.ArcDef());
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Kreis nicht möglich"));
        }
        // ... while a centre-start-angle definition keeps the whole turn, widened to
        // exactly one turn.
        TArcDef1 d1(&a);
        d1.AdaptFrom(a.ArcDef());
        EXPECT_TRUE(d1.IsVollKreis());
        EXPECT_DOUBLE_EQ(d1.Grad().Value(), 360);
        ExpectPoint(d1.PCenter().Ref(), Vektor(50, 50, 0));
    }
    TItemArc a;
    a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 359.99);
    EXPECT_FALSE(a.IsVollKreis());
    a.SetDefType(0);
    EXPECT_EQ(a.DefType(), 0);
}

// An arc given by its centre and two angles a whole turn apart goes once round, either
// way, and stays a whole turn when turned or mirrored (its two directions are one, so the
// sweep is not the difference of the directions, which is 0).
TEST_F(ArcTest, AWholeTurnByAnglesGoesOnceRound)
{
    for (const bool clock : { false, true }) {
        SCOPED_TRACE(clock);
        TItemArc a;
        a.SetData2(Vektor(50, 50, 0), clock, 360, 0, 20);
        EXPECT_TRUE(a.IsVollKreis());
        const auto sweep = [&a] {
            TVektor pm, p0, p1;
            Extended r = 0, phi = 0, t0 = 0, t1 = 0;
            a.GetTransferData(pm, p0, p1, r, phi, t0, t1);
            EXPECT_NEAR(double(r), 20, 1e-9);
            ExpectPoint(p0, p1);
            return double(phi);
        };
        EXPECT_NEAR(sweep(), clock ? -2 * Pi : 2 * Pi, 1e-12);
        a.TurnAround(3);
        EXPECT_TRUE(a.IsVollKreis());
        EXPECT_NEAR(std::fabs(sweep()), 2 * Pi, 1e-12);
        a.TurnAround(13);
        EXPECT_TRUE(a.IsVollKreis());
        EXPECT_NEAR(std::fabs(sweep()), 2 * Pi, 1e-12);
    }
    // Almost a turn is an arc of almost a turn.
    TItemArc a;
    a.SetData2(Vektor(50, 50, 0), false, 359, 0, 20);
    EXPECT_FALSE(a.IsVollKreis());
}

TEST_F(ArcTest, BadDefinitionTypesAreRefused)
{
    TItemArc a;
    EXPECT_THROW(a.SetDefType(4), Exception);
    EXPECT_THROW(a.SetDefType(-1), Exception);
    EXPECT_EQ(a.DefType(), 0);

    // In the stream form: the type follows the contour element's data.
    a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 90);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    a.StoreData(b, 47);
    QByteArray bytes = b.data();
    TItemKonturArc *base = &a;
    QBuffer prefix;
    prefix.open(QIODevice::ReadWrite);
    base->TItemKonturElement::StoreData(prefix, 47);
    bytes.replace(int(prefix.size()), 4, Int32(7));
    QBuffer bad(&bytes);
    bad.open(QIODevice::ReadOnly);
    TItemArc back;
    EXPECT_THROW(back.LoadData(bad, 47), EReadError);
}

TEST_F(ArcTest, PointsFollowTheDefinition)
{
    TItemArc a;
    a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 90);
    ExpectPoint(a.PEnd().Ref(), Vektor(50, 100, 0));
    a.ArcDef1().Grad().SetValue(180);
    ExpectPoint(a.PEnd().Ref(), Vektor(0, 50, 0));
    a.ArcDef1().Tiefe1().SetValue(-8);
    EXPECT_NEAR(double(a.PStart().Ref().z), -8, cEps);
    EXPECT_NEAR(double(Transfer(a).T1), -8, cEps);
}

TEST_F(ArcTest, MovingAnEndKeepsTheSense)
{
    // Definition 0: the end moves, the sense stays.
    {
        TItemArc a;
        a.SetData0(Vektor(0, 0, 0), Vektor(100, 0, 0), true, false, 60);
        a.ChangeEnd(Vektor(0, 100, 0));
        const TArcData d = Transfer(a);
        ExpectPoint(d.P1, Vektor(0, 100, 0));
        EXPECT_LT(d.Phi, 0);
        EXPECT_TRUE(a.ArcDef().Clock());
    }
    // Definition 1: the angle follows the new end; the start stays.
    {
        TItemArc a;
        a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 90);
        a.ChangeEnd(Vektor(0, 50, 0));
        EXPECT_NEAR(a.ArcDef1().Grad().Value(), 180, 1e-9);
        ExpectPoint(Transfer(a).P1, Vektor(0, 50, 0));
        // Moving the start keeps the end where it was.
        a.ChangeStart(Vektor(50, 0, 0));
        const TArcData d = Transfer(a);
        ExpectPoint(d.P0, Vektor(50, 0, 0));
        ExpectPoint(d.P1, Vektor(0, 50, 0));
        EXPECT_NEAR(double(d.Phi), double(3 * Pi / 2), 1e-9);
    }
    // Definition 2: the end angle follows the new end.
    {
        TItemArc a;
        a.SetData2(Vektor(50, 50, 0), false, 90, 0, 20);
        a.ChangeEnd(Vektor(0, 50, 0));
        EXPECT_NEAR(a.ArcDef2().Grad1().Value(), 180, 1e-9);
        const TArcData d = Transfer(a);
        ExpectPoint(d.P1, Vektor(30, 50, 0));
        EXPECT_NEAR(double(d.Phi), double(Pi), 1e-9);
    }
    // Definition 3: an end moved so that start, middle and end would run the other way
    // round; the middle point moves to the complementary arc and the sense stays.
    {
        TItemArc a;
        a.SetData3(Vektor(0, 0, 0), Vektor(50, 50, 0), Vektor(100, 0, 0));
        ASSERT_LT(Transfer(a).Phi, 0);
        a.ChangeEnd(Vektor(-50, 50, 0));
        const TArcData d = Transfer(a);
        ExpectPoint(d.P1, Vektor(-50, 50, 0));
        ExpectPoint(d.PM, Vektor(0, 50, 0));
        EXPECT_NEAR(double(d.Phi), -double(Pi / 2), 1e-9);
        const double h = 50 / std::sqrt(2.0);
        ExpectPoint(a.ArcDef3().PMid().Ref(), Vektor(-h, 50 - h, 0), 1e-9);
    }
    // A move that keeps the order leaves the middle point alone.
    {
        TItemArc a;
        a.SetData3(Vektor(0, 0, 0), Vektor(50, 50, 0), Vektor(100, 0, 0));
        a.ChangeEnd(Vektor(50, -50, 0));
        const TArcData d = Transfer(a);
        ExpectPoint(d.PM, Vektor(50, 0, 0));
        EXPECT_NEAR(double(d.Phi), -double(1.5 * Pi), 1e-9);
        ExpectPoint(a.ArcDef3().PMid().Ref(), Vektor(50, 50, 0));
    }
}

TEST_F(ArcTest, SwapReversesEveryDefinition)
{
    for (const TArcCase &c : ArcCases()) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        a.Feed().SetValue(40);
        const TArcData before = Transfer(a);
        a.Swap();
        const TArcData after = Transfer(a);
        ExpectPoint(after.PM, before.PM, 1e-8);
        ExpectPoint(after.P0, before.P1, 1e-8);
        ExpectPoint(after.P1, before.P0, 1e-8);
        EXPECT_NEAR(double(after.Phi), -double(before.Phi), 1e-8);
        EXPECT_EQ(a.Feed().Value(), 40);
    }
}

TEST_F(ArcTest, MirrorReversesTheSense)
{
    for (const TArcCase &c : ArcCases()) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        const TArcData before = Transfer(a);
        // Mirror in Y (code 11): y negated, sense reversed, still on the top.
        a.TurnAround(11);
        EXPECT_EQ(a.Side(), 0);
        const TArcData after = Transfer(a);
        const auto mirrored = [](const TVektor &P) { return Vektor(P.x, 400 - P.y, P.z); };
        ExpectPoint(after.PM, mirrored(before.PM), 1e-8);
        ExpectPoint(after.P0, mirrored(before.P0), 1e-8);
        ExpectPoint(after.P1, mirrored(before.P1), 1e-8);
        EXPECT_NEAR(double(after.Phi), -double(before.Phi), 1e-8);
    }
}

TEST_F(ArcTest, OffsetBecomesCentreStartAngle)
{
    TItemArc a;
    a.SetData0(Vektor(0, 0, 0), Vektor(100, 0, 0), false, false, 10);
    std::unique_ptr<TElement> e = a.KonturElement();
    ASSERT_TRUE(a.MakeParallel(5));
    EXPECT_EQ(a.DefType(), 1);
    const TArcData d = Transfer(a);
    ExpectPoint(d.PM, Vektor(50, 0, 0));
    EXPECT_NEAR(std::fabs(double(d.R) - 50), 5, 1e-9);
    EXPECT_NEAR(double(d.Phi), double(Pi), 1e-9);
}

TEST_F(ArcTest, StreamRoundTripOfEveryDefinition)
{
    for (const TArcCase &c : ArcCases()) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        a.Feed().SetValue(70);
        a.ArcDef().Tiefe1().SetValue(-4);
        a.ArcDef().Turns().SetValue(1);
        auto back = RoundTrip<TItemArc>(a);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->DefType(), a.DefType());
        EXPECT_EQ(back->Feed().Value(), 70);
        EXPECT_EQ(back->ArcDef().Turns().Value(), 1);
        EXPECT_EQ(back->ArcDef().Clock(), a.ArcDef().Clock());
        ExpectSameArc(Transfer(*back), Transfer(a));
        EXPECT_NEAR(double(Transfer(*back).T1), -4, cEps);
        // The stored start and end are the computed ones.
        ExpectPoint(back->P0().Ref(), Transfer(a).P0);
        EXPECT_EQ(back->MaxVersion(), 47);
    }
}

TEST_F(ArcTest, DefinitionsOfVersionsBeforeTheStartDepth)
{
    // Version 45: no start depth, no turns, Large as a bare value, no direction vectors.
    TItemArc a;
    a.SetData2(Vektor(50, 50, 0), false, 135, 45, 20);
    a.ArcDef().Tiefe1().SetValue(-3);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    a.ArcDef().StoreData(b, 45);
    b.seek(0);
    TItemArc back;
    back.SetDefType(2);
    back.ArcDef().LoadData(b, 45);
    EXPECT_EQ(b.pos(), b.size());
    EXPECT_NEAR(back.ArcDef().Tiefe0().Offset(), -3, cEps);
    ExpectSameArc(Transfer(back), Transfer(a));

    TItemArc l;
    l.SetData0(Vektor(0, 0, 0), Vektor(80, 0, 0), false, true, 50);
    QBuffer lb;
    lb.open(QIODevice::ReadWrite);
    l.ArcDef().StoreData(lb, 45);
    lb.seek(0);
    TItemArc lback;
    lback.ArcDef().LoadData(lb, 45);
    EXPECT_EQ(lb.pos(), lb.size());
    EXPECT_TRUE(lback.ArcDef0().Large().Value());
    ExpectSameArc(Transfer(lback), Transfer(l));
}

TEST_F(ArcTest, LoadingIntoAFullCircleReadsTheStoredDefinition)
{
    // A definition-0 arc read into an arc that is a full circle (which refuses every
    // conversion) must still read the definition-0 data that follow.
    TItemArc a;
    a.SetData0(Vektor(0, 0, 0), Vektor(80, 0, 0), false, false, 50);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    a.Store(b);
    b.seek(0);
    TItemArc circle;
    circle.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), false, 360);
    circle.Load(b);
    EXPECT_EQ(b.pos(), b.size());
    EXPECT_EQ(circle.DefType(), 0);
    ExpectSameArc(Transfer(circle), Transfer(a));
}

TEST_F(ArcTest, IniRoundTripOfEveryDefinition)
{
    for (const TArcCase &c : ArcCases()) {
        SCOPED_TRACE(c.Name);
        TItemArc a;
        c.Make(a);
        a.Feed().SetValue(70);
        a.ArcDef().Tiefe1().SetValue(-4);
        auto back = IniRoundTrip(a);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->DefType(), a.DefType());
        EXPECT_EQ(back->Feed().Value(), 70);
        EXPECT_EQ(back->ArcDef().Clock(), a.ArcDef().Clock());
        ExpectSameArc(Transfer(*back), Transfer(a), 1e-3);
        EXPECT_NEAR(back->ArcDef().Tiefe0().Offset(), -4, cEps);
    }
}

TEST_F(ArcTest, IniSectionWithoutDefTypeIsDefinition2)
{
    EXPECT_EQ(TItemArc().DefType(), 0);
    const QStringList lines { QStringLiteral("ClassName=TItemArc"), QStringLiteral("ItemType=12"),
        QStringLiteral("PMX=50"), QStringLiteral("PMY=50"), QStringLiteral("Radius=20"),
        QStringLiteral("Grad0=0"), QStringLiteral("Deg1=90") };
    auto item = ItemRegistry().CreateFromStrings(lines);
    auto *a = dynamic_cast<TItemArc *>(item.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->DefType(), 2);
    const TArcData d = Transfer(*a);
    ExpectPoint(d.P0, Vektor(70, 50, 0));
    ExpectPoint(d.P1, Vektor(50, 70, 0));
}

TEST_F(ArcTest, OldFixedRecordOfEveryDefinition)
{
    struct TCase {
        int Type;
        std::function<void(TRecordBuilder &)> Block;
        TArcData Expected;
    } cases[] = {
        { 0,
            [](TRecordBuilder &r) {
                r.PointAt(35, 0, 0, 0);
                r.PointAt(71, 80, 0, 0);
                r.Float64At(107, 50);
                r.ByteAt(115, 1);
            },
            { Vektor(40, -30, 0), Vektor(0, 0, 0), Vektor(80, 0, 0), 50,
                Pi + 2 * std::atan2(30.0L, 40.0L) } },
        { 1,
            [](TRecordBuilder &r) {
                r.PointAt(116, 100, 50, 0);
                r.PointAt(152, 50, 50, 0);
                r.Float64At(188, 90);
            },
            { Vektor(50, 50, 0), Vektor(100, 50, 0), Vektor(50, 100, 0), 50, Pi / 2 } },
        { 2,
            [](TRecordBuilder &r) {
                r.PointAt(196, 50, 50, 0);
                r.Float64At(232, 0);
                r.Float64At(240, 90);
                r.Float64At(248, 20);
            },
            { Vektor(50, 50, 0), Vektor(70, 50, 0), Vektor(50, 70, 0), 20, Pi / 2 } },
        { 3,
            [](TRecordBuilder &r) {
                r.PointAt(316, 0, 0, 0);
                r.PointAt(352, 50, 50, 0);
                r.PointAt(388, 100, 0, 0);
            },
            { Vektor(50, 0, 0), Vektor(0, 0, 0), Vektor(100, 0, 0), 50, -Pi } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Type);
        TRecordBuilder r(424);
        r.Int32At(0, 0);
        r.Int32At(12, 6);
        r.PosRefAt(20, 0, -7);
        r.ByteAt(32, 0);
        r.Int16At(33, qint16(c.Type));
        c.Block(r);
        ASSERT_EQ(r.Data().size(), 424);
        TStreamer s;
        auto item = ReadOld(15, r.Data(), s);
        auto *a = dynamic_cast<TItemArc *>(item.get());
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(s.EndOfFile());
        EXPECT_EQ(a->Priority(), 4);
        EXPECT_EQ(a->DefType(), c.Type);
        EXPECT_EQ(a->Feed().Value(), 60);
        EXPECT_NEAR(a->ArcDef().Tiefe1().Offset(), -7, cEps);
        EXPECT_NEAR(a->ArcDef().Tiefe0().Offset(), -7, cEps);
        // The points carry their own depth from the record.
        TArcData d = Transfer(*a);
        ExpectSameArc(d, c.Expected);
    }
}

TEST_F(ArcTest, OldFixedRecordWithABadDefinitionTypeIsRefused)
{
    TRecordBuilder r(424);
    r.Int32At(0, 0);
    r.Int32At(12, 0);
    r.PosRefAt(20, 0, 0);
    r.ByteAt(32, 0);
    r.Int16At(33, 9);
    TStreamer s;
    EXPECT_THROW(ReadOld(15, r.Data(), s), Exception);
}

TEST_F(ArcTest, OldRecordOfVersion16KeepsTheChord)
{
    // From version 16 the record holds side, feed and the two end points only.
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    TPointRef p0, p1;
    p0.SetRef(Vektor(10, 0, 0));
    p1.SetRef(Vektor(90, 0, 0));
    p0.Store(b);
    p1.Store(b);
    TStreamer s;
    s.OpenData(Int32(4097) + Int32(12) + Int32(16) + Int32(2) + Int32(0) + Int32(8) + b.data(),
        QStringLiteral("alt.ldf"));
    auto item = s.ReadItem(nullptr);
    auto *a = dynamic_cast<TItemArc *>(item.get());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(a->Feed().Value(), 80);
    const TArcData d = Transfer(*a);
    ExpectPoint(d.P0, Vektor(10, 0, 0));
    ExpectPoint(d.P1, Vektor(90, 0, 0));
}

namespace
{

class TArcRecorder : public TItemVisitorBase, public virtual IItemArcVisitor
{
public:
    void VisitItemArc(TItemArc *Item) override { Visited = Item; }
    TItemArc *Visited = nullptr;
};

} // namespace

TEST_F(ArcTest, AcceptAndClass)
{
    TItemArc a;
    TArcRecorder v;
    a.Accept(&v);
    EXPECT_EQ(v.Visited, &a);
    EXPECT_EQ(a.GetItemId(), 12);
    EXPECT_EQ(a.GetDefaultCaption(), QStringLiteral("Fräsbogen"));
    EXPECT_EQ(TItemArc::Class()->GetItemOrder(12), QStringLiteral("1.1.3"));
    EXPECT_EQ(ItemRegistry().Id2Class(12), TItemArc::Class());
}

TEST_F(ArcTest, ToolOffsetPointAndSnapPoints)
{
    // The half circle below the chord from (0, 0) to (100, 0).
    TItemArc a;
    a.SetData0(Vektor(0, 0, 0), Vektor(100, 0, 0), false, false, 50);
    const TVektor p = a.GetKorrPunkt(Vektor(50, -50, -2), 5);
    EXPECT_NEAR(double(p.x), 50, 1e-9);
    EXPECT_NEAR(std::fabs(double(p.y) + 50), 5, 1e-9);
    EXPECT_EQ(p.z, -2);
    // A point off the arc has no place on it: it stays as given.
    const TVektor off = a.GetKorrPunkt(Vektor(50, 10, -2), 5);
    EXPECT_EQ(off.x, 50);
    EXPECT_EQ(off.y, 10);
    // Snapping offers the computed end points, also after the definition changed.
    a.ArcDef0().PEnd().SetRef(Vektor(100, 100, 0));
    const TVektor s = a.SnapPoint(Vektor(98, 97, 0));
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 100);
}

TEST_F(ArcTest, ConversionCycleOnEverySide)
{
    // Three points in the plane of each side; the definitions compute in the frame of
    // the top, so the cycle must hold on the faces as well. The end depth lies on the
    // face (measured from the far edge on sides 3, 4 and 5), as the points do.
    struct TCase {
        int Side;
        TVektor A, B, C;
        int DepthRef;
    } cases[] = {
        { 1, Vektor(0, 10, 5), Vektor(0, 30, 15), Vektor(0, 50, 5), 0 },
        { 2, Vektor(10, 0, 5), Vektor(30, 0, 15), Vektor(50, 0, 5), 0 },
        { 3, Vektor(600, 10, 5), Vektor(600, 30, 15), Vektor(600, 50, 5), 2 },
        { 4, Vektor(10, 400, 5), Vektor(30, 400, 15), Vektor(50, 400, 5), 2 },
        { 5, Vektor(10, 20, 19), Vektor(30, 40, 19), Vektor(50, 20, 19), 2 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Side);
        TItemArc a;
        a.SetSide(c.Side);
        a.SetData3(c.A, c.B, c.C);
        a.ArcDef().Tiefe1().SetPosRef(c.DepthRef, QString(), 0);
        const TArcData before = Transfer(a);
        ASSERT_GT(before.R, 1);
        ExpectPoint(before.P0, c.A);
        ExpectPoint(before.P1, c.C);
        for (int type : { 0, 1, 2, 3 }) {
            SCOPED_TRACE(type);
            a.SetDefType(type);
            EXPECT_EQ(a.DefType(), type);
            ExpectSameArc(Transfer(a), before, 1e-8);
        }
        auto back = RoundTrip<TItemArc>(a);
        ASSERT_NE(back, nullptr);
        ExpectSameArc(Transfer(*back), before, 1e-8);
        // Moving the end onto the former middle point, in the plane of the face.
        for (int type : { 1, 2 }) {
            SCOPED_TRACE(type);
            TItemArc m;
            m.SetSide(c.Side);
            m.SetData3(c.A, c.B, c.C);
            m.ArcDef().Tiefe1().SetPosRef(c.DepthRef, QString(), 0);
            m.SetDefType(type);
            m.ChangeEnd(c.B);
            const TArcData d = Transfer(m);
            ExpectPoint(d.P1, c.B, 1e-8);
            ExpectPoint(d.PM, before.PM, 1e-8);
            EXPECT_NEAR(double(d.Phi), double(before.Phi) / 2, 1e-8);
        }
    }
}

TEST_F(ArcTest, HintPositionIsTheMiddleOfTheArc)
{
    const double h = 50 / std::sqrt(2.0);
    struct TCase {
        bool Clock;
        TVektor Expected;
    } cases[] = {
        { false, Vektor(50 + h, 50 + h, 0) },
        { true, Vektor(50 + h, 50 - h, 0) },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Clock);
        TItemArc a;
        a.SetData1(Vektor(100, 50, 0), Vektor(50, 50, 0), c.Clock, 90);
        ExpectPoint(a.HintPosition(), c.Expected);
    }
}

TEST_F(ArcTest, ToolOffsetPointOnASideFace)
{
    // A quarter circle on the front face (y = 0) about (50, 0, 10) with radius 20.
    TItemArc a;
    a.SetSide(2);
    a.SetData1(Vektor(70, 0, 10), Vektor(50, 0, 10), false, 90);
    const TArcData d = Transfer(a);
    const TVektor mid = a.HintPosition();
    ASSERT_NEAR(Abstand3D(mid, d.PM), 20, 1e-9);
    const TVektor p = a.GetKorrPunkt(mid, 3);
    // On the face, on the same ray from the centre, 3 away from the arc.
    EXPECT_NEAR(double(p.y), 0, 1e-9);
    EXPECT_NEAR(std::fabs(double(Abstand3D(p, d.PM)) - 20), 3, 1e-9);
    const TVektor ray = VektorSub(mid, d.PM);
    const TVektor got = VektorSub(p, d.PM);
    EXPECT_NEAR(double(Laenge3D(KreuzProdukt(ray, got))), 0, 1e-6);
    // The arc itself is untouched.
    EXPECT_EQ(a.Side(), 2);
    ExpectSameArc(Transfer(a), d);
}
