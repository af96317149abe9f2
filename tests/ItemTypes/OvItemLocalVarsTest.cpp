// The local variables of drillings, rows, lines, pockets and grooves: every name answers
// the field it stands for, so that an expression of the item (or of a child) reads the
// right dimension.

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Builds one item of each kind with known dimensions and asks it for its local variables by name.
// Each case pairs a factory with the names and numbers expected from it, and a single
// parameterized test runs through them all. Within a factory, the dimensions compared are mostly
// distinct, so a name that answers a neighbouring field is noticed. A separate test covers a name
// that a pocket must not offer.
struct TLocalVarCase {
    const char *Name;
    // A factory rather than a finished item, because the case is copied as a test parameter while
    // the item is held by a unique_ptr. The item is therefore built inside the running test.
    std::function<std::unique_ptr<TItemBase>()> Make;
    std::vector<std::pair<const char *, double>> Expected;
};

std::unique_ptr<TItemBase> Drilling()
{
    auto d = std::make_unique<TItemBohrung>();
    d->Pos().SetRef(Vektor(100, 50, 3));
    d->Diameter().SetValue(8);
    d->Depth().SetValue(12);
    return d;
}

std::unique_ptr<TItemBase> Row()
{
    auto r = std::make_unique<TItemLochreihe>();
    r->Pos().SetRef(Vektor(30, 40, 0));
    r->Diameter().SetValue(5);
    r->Depth().SetValue(13);
    r->Grid().SetValue(32);
    return r;
}

std::unique_ptr<TItemBase> LocalVarsLine()
{
    auto l = std::make_unique<TItemLine>();
    // The variable names count from one and the fields from zero: P0 answers as _P1X to _P1Z and
    // P1 as _P2X to _P2Z. Here _P2X must give 4, the x of P1.
    l->P0().SetRef(Vektor(1, 2, 3));
    l->P1().SetRef(Vektor(4, 5, 6));
    return l;
}

std::unique_ptr<TItemBase> CircularPocket()
{
    auto k = std::make_unique<TItemKT>();
    k->P0().SetRef(Vektor(70, 80, 0));
    k->Diameter().SetValue(44);
    // The depth is set but not listed among this case's expected names; PocketsHaveNoDepthVariable
    // checks that a circular pocket does not offer it.
    k->Depth().SetValue(9);
    return k;
}

std::unique_ptr<TItemBase> RectangularPocket()
{
    auto r = std::make_unique<TItemRT>();
    r->P0().SetRef(Vektor(11, 22, 0));
    r->Width().SetValue(200);
    r->Height().SetValue(100);
    r->Radius().SetValue(6);
    r->Angle().SetValue(15);
    return r;
}

std::unique_ptr<TItemBase> Groove()
{
    auto n = std::make_unique<TItemNut>();
    n->P0().SetRef(Vektor(0, 10, 1));
    n->P1().SetRef(Vektor(600, 20, 2));
    n->Width().SetValue(4);
    n->Slope().SetValue(30);
    return n;
}

class LocalVarTest : public ::testing::TestWithParam<TLocalVarCase>
{
protected:
    // The panel size is global state, so it is set again before each case instead of relying on
    // what an earlier test left.
    void SetUp() override { SetGlobalPanelSize(600, 400, 19); }
};

} // namespace

TEST_P(LocalVarTest, EveryNameAnswersItsField)
{
    const TLocalVarCase &c = GetParam();
    std::unique_ptr<TItemBase> item = c.Make();
    for (const auto &[name, value] : c.Expected) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        // The name is tested in two ways, since HasVariable and GetVariable are separate calls
        // that have to agree.
        EXPECT_TRUE(item->HasVariable(n));
        QVariant v;
        item->GetVariable(n, v);
        // An invalid QVariant converts to 0, which would wrongly satisfy entries that expect 0,
        // such as _P1Z of the circular pocket. The assertion stops the case before that
        // comparison.
        ASSERT_TRUE(v.isValid());
        EXPECT_DOUBLE_EQ(v.toDouble(), value);
    }
}

// The last argument turns the case name into part of the test name, so names must be unique and
// hold only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Items, LocalVarTest,
    ::testing::Values(TLocalVarCase { "Drilling", Drilling,
                          { { "_RefX", 100 }, { "_RefY", 50 }, { "_RefZ", 3 }, { "_Diameter", 8 },
                              { "_Depth", 12 } } },
        TLocalVarCase { "Row", Row,
            { { "_Grid", 32 }, { "_RefX", 30 }, { "_RefY", 40 }, { "_Diameter", 5 },
                { "_Depth", 13 } } },
        TLocalVarCase { "LocalVarsLine", LocalVarsLine,
            { { "_P1X", 1 }, { "_P1Y", 2 }, { "_P1Z", 3 }, { "_P2X", 4 }, { "_P2Y", 5 },
                { "_P2Z", 6 } } },
        TLocalVarCase { "CircularPocket", CircularPocket,
            { { "_P1X", 70 }, { "_P1Y", 80 }, { "_P1Z", 0 }, { "_Diameter", 44 } } },
        TLocalVarCase { "RectangularPocket", RectangularPocket,
            { { "_P1X", 11 }, { "_P1Y", 22 }, { "_DimX", 200 }, { "_DimY", 100 }, { "_Radius", 6 },
                { "_Angle", 15 } } },
        TLocalVarCase { "Groove", Groove,
            { { "_P1X", 0 }, { "_P1Y", 10 }, { "_P1Z", 1 }, { "_P2X", 600 }, { "_P2Y", 20 },
                { "_P2Z", 2 }, { "_Width", 4 }, { "_Slope", 30 } } }),
    [](const ::testing::TestParamInfo<TLocalVarCase> &I) { return std::string(I.param.Name); });

TEST(LocalVarNames, PocketsHaveNoDepthVariable)
{
    // The pocket's depth has an id of its own but is never offered as a name.
    TItemKT k;
    EXPECT_FALSE(k.HasVariable(QStringLiteral("_Depth")));
}
