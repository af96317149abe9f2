// Groups, the board with its panel, loops and external groups.

#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypesTestItems.h"

#include "Common/EkInifilesExt.h"
#include "Common/OvCountLimits.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

class GroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestItems();
        RegisterGroupItemTypes();
    }
};

std::unique_ptr<TItemPlatte> Board(double DX, double DY, double DZ)
{
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(DX, DY, DZ);
    return board;
}

// Reads document files with the stream reader (the file-filter registry does this in
// the program).
class TStreamFileLoader : public virtual IItemFileLoader
{
public:
    std::unique_ptr<TItemBase> LoadItemFile(const QString &FileName) override
    {
        TStreamer s;
        s.OpenFile(FileName);
        return s.ReadItem(nullptr);
    }
};

void Save(const TItemBase &Item, const QString &FileName)
{
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(FileName);
    s.WriteItem(&Item);
    s.CloseFile();
}

std::vector<double> Passes(TItemLoop &Loop)
{
    std::vector<double> values;
    Loop.LoopStart();
    Loop.LoopReset();
    while (Loop.LoopNext())
        values.push_back(*Loop.LoopValue());
    Loop.LoopFinish();
    return values;
}

} // namespace

TEST_F(GroupTest, NewBoardHasOneLayerUntouchedOrientationAndPanelExtents)
{
    auto board = Board(600, 400, 19);
    EXPECT_EQ(board->Layers(), QStringList { QStringLiteral("Layer 1") });
    EXPECT_EQ(board->Orientation().x, 1);
    EXPECT_EQ(board->GetMax(board.get(), 1), 600);
    EXPECT_EQ(board->GetMax(board.get(), 2), 400);
    EXPECT_EQ(board->GetMin(board.get(), 3), 0);
    board->SetSize(-5, 10, 10);
    EXPECT_EQ(board->GetMin(board.get(), 1), 0);
}

TEST_F(GroupTest, TurnOriginUndoesATurn)
{
    auto board = Board(600, 400, 19);
    board->TurnAround(3);
    EXPECT_EQ(int(board->Orientation().x), -2);
    EXPECT_EQ(int(board->Orientation().y), 1);
    EXPECT_EQ(int(board->Orientation().z), 3);
    EXPECT_EQ(TurnOriginCodes(board->Orientation()), std::vector<int> { -3 });
    board->TurnOrigin();
    EXPECT_EQ(int(board->Orientation().x), 1);
    EXPECT_EQ(int(board->Orientation().y), 2);
    EXPECT_EQ(board->Panel()->DX(), 600);
}

TEST_F(GroupTest, GroupSpansItsCornersInsideTheParent)
{
    auto board = Board(600, 400, 19);
    auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
    EXPECT_EQ(g->GetMin(g, 1), 0);
    EXPECT_EQ(g->GetMax(g, 1), 600);
    EXPECT_EQ(g->GetMax(g, 2), 400);
    QVariant dim;
    g->GetVariable(QStringLiteral("_DimX"), dim);
    EXPECT_EQ(dim.toDouble(), 600);
    g->P1().PosX().SetOffset(100);
    g->InvalidateMinMax();
    EXPECT_EQ(g->GetMax(g, 1), 500);
    // A child resolves its position against the group's box.
    auto *item = static_cast<TTestItem *>(g->AddElement(std::make_unique<TTestItem>()));
    item->Position().PosX().SetRefType(2);
    EXPECT_EQ(item->Position().PosX().Ref(), 500);
}

// A drilling row in a turned group: the bores on the board are those that lie on it where
// the turn puts them, whatever their place in the row's own frame (600 by 400 board; the
// row along X from (U, V), 4 bores 50 apart, diameter 8; worked out by hand).
TEST_F(GroupTest, RowInATurnedGroupDrillsTheBoresTheTurnPutsOnTheBoard)
{
    RegisterOvItemDrillTypes();
    const struct {
        const char *Name;
        double Cx, Cy, Angle, U, V;
        std::vector<std::array<double, 2>> Board;
    } cases[] = {
        // Unturned, the row from 500 has 500, 550 and 600 (its edge, within the radius) on
        // the board, 650 not.
        { "unturned", 0, 0, 0, 500, 100, { { 500, 100 }, { 550, 100 }, { 600, 100 } } },
        // Half round about (500, 100): 520..670 in the row's frame, 480..330 on the board.
        { "half round", 500, 100, 180, 520, 110,
            { { 480, 90 }, { 430, 90 }, { 380, 90 }, { 330, 90 } } },
        // A quarter round about (50, 50) puts (u, 150) at (-50, u): beside the board.
        { "quarter round, beside", 50, 50, 90, 60, 150, {} },
        // A quarter round about (100, 0) puts (u, 50) at (50, u - 100): 60..210 give
        // y -40 (off), 10, 60 and 110.
        { "quarter round, partly", 100, 0, 90, 60, 50, { { 50, 10 }, { 50, 60 }, { 50, 110 } } },
        // 30 degrees about (0, 0): (u, 0) lands at (u cos 30, u sin 30); 400..550 give
        // x 346.4, 389.7, 433.0, 476.3, all on the board.
        { "thirty degrees", 0, 0, 30, 400, 0,
            { { 346.41016151, 200 }, { 389.71143170, 225 }, { 433.01270189, 250 },
                { 476.31397208, 275 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto board = Board(600, 400, 19);
        auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        g->RotPunkt().SetRef(Vektor(c.Cx, c.Cy, 0));
        g->RotGrad().SetValue(c.Angle);
        auto *row
            = static_cast<TItemLochreihe *>(g->AddElement(std::make_unique<TItemLochreihe>()));
        row->Pos().SetRef(Vektor(c.U, c.V, 0));
        row->SetC_Count(true);
        row->Count().SetValue(4);
        row->Grid().SetValue(50);
        row->Diameter().SetValue(8);
        std::vector<TVektor> bores;
        row->ResolveLochreihe(
            [&](TItemLochreihe *R, const TVektor &P) { bores.push_back(R->DoTransformation(P)); });
        ASSERT_EQ(bores.size(), c.Board.size());
        for (size_t i = 0; i < bores.size(); ++i) {
            EXPECT_NEAR(double(bores[i].x), c.Board[i][0], 1e-6) << i;
            EXPECT_NEAR(double(bores[i].y), c.Board[i][1], 1e-6) << i;
        }
    }
}

// A group turns its children in the XY plane about its rotation centre by its angle in
// degrees; each level applies its own turn and then its parents'.
TEST_F(GroupTest, GroupRotationTurnsItsChildrenAboutTheCentre)
{
    auto board = Board(600, 400, 19);
    auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
    g->RotPunkt().SetRef(Vektor(100, 100, 0));
    auto *item = static_cast<TTestItem *>(g->AddElement(std::make_unique<TTestItem>()));
    item->Position().SetRef(Vektor(200, 100, 5));
    const auto expectAt = [](const TVektor &P, double X, double Y, double Z) {
        EXPECT_NEAR(double(P.x), X, 1e-9);
        EXPECT_NEAR(double(P.y), Y, 1e-9);
        EXPECT_NEAR(double(P.z), Z, 1e-9);
    };

    const struct {
        double Angle;
        double X, Y;
    } cases[] = {
        { 0, 200, 100 }, // no turn
        { 1e-13, 200, 100 }, // below the threshold: no turn
        { 90, 100, 200 }, // counter-clockwise
        { -90, 100, 0 },
        { 180, 0, 100 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Angle);
        g->RotGrad().SetValue(c.Angle);
        expectAt(item->GetAktPosition(), c.X, c.Y, 5);
    }

    // On the top side the inverse takes an absolute position back into the group's frame.
    g->RotGrad().SetValue(90);
    item->SetAktPosition(Vektor(100, 300, 5));
    expectAt(item->GetRefPoint(item->Position()), 300, 100, 5);
    expectAt(item->GetAktPosition(), 100, 300, 5);

    // Nested: the inner group's turn first, then the outer one's.
    item->Position().SetRef(Vektor(200, 100, 5));
    auto *inner = static_cast<TItemGruppe *>(g->AddElement(std::make_unique<TItemGruppe>()));
    inner->RotPunkt().SetRef(Vektor(200, 100, 0));
    inner->RotGrad().SetValue(90);
    auto *deep = static_cast<TTestItem *>(inner->AddElement(std::make_unique<TTestItem>()));
    deep->Position().SetRef(Vektor(300, 100, 0));
    // (300,100) turned about (200,100) gives (200,200); that turned about (100,100) (0,200).
    expectAt(deep->GetAktPosition(), 0, 200, 0);
}

// Turning a group turns its corners, rotation centre and axis with the children; a mirror
// (codes 11, 12, 13) reverses the sense of the rotation, so a mirrored group shows the
// mirror image of its children.
TEST_F(GroupTest, TurningAGroupMirrorsItsRotation)
{
    const struct {
        int Code;
        double Angle; // after the turn, from 30
        TVektor Axis; // after the turn, from (0, 0, 1)
    } cases[] = {
        { 11, -30, { 0, 0, 1 } },
        { 12, -30, { 0, 0, 1 } },
        { 13, -30, { 0, 0, -1 } },
        { -12, -30, { 0, 0, 1 } },
        { 1, 30, { 0, -1, 0 } },
        { 2, 30, { -1, 0, 0 } },
        { 3, 30, { 0, 0, 1 } },
        { 21, 30, { 0, 0, -1 } },
        { 22, 30, { 0, 0, -1 } },
        { 23, 30, { 0, 0, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        auto board = Board(600, 400, 19);
        auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        g->RotGrad().SetValue(30);
        g->TurnAround(c.Code);
        EXPECT_NEAR(double(g->RotGrad().Value()), c.Angle, 1e-12);
        EXPECT_EQ(g->RotAxis(), c.Axis);
    }

    // An angle given by an expression keeps it, negated.
    auto board = Board(600, 400, 19);
    auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
    g->RotGrad().SetExpression(QStringLiteral("a+1"));
    g->TurnAround(11);
    EXPECT_EQ(g->RotGrad().Expression(), QStringLiteral("-(a+1)"));

    // Mirrored in X or Y, a turned child lands on the mirror image of where it was.
    for (const int code : { 11, 12 }) {
        SCOPED_TRACE(code);
        auto mirrored = Board(600, 400, 19);
        auto *m = static_cast<TItemGruppe *>(mirrored->AddElement(std::make_unique<TItemGruppe>()));
        m->RotPunkt().SetRef(Vektor(100, 100, 0));
        m->RotGrad().SetValue(90);
        auto *item = static_cast<TTestItem *>(m->AddElement(std::make_unique<TTestItem>()));
        item->Position().SetRef(Vektor(200, 100, 0));
        const TVektor before = item->GetAktPosition(); // (100, 200)
        mirrored->TurnAround(code);
        const TVektor after = item->GetAktPosition();
        EXPECT_NEAR(double(after.x), code == 12 ? 600 - double(before.x) : double(before.x), 1e-9);
        EXPECT_NEAR(double(after.y), code == 11 ? 400 - double(before.y) : double(before.y), 1e-9);
    }
}

// A rotation axis stored as (0, 0, 0) loads as the normal of the group's side.
TEST_F(GroupTest, StoredNullRotationAxisLoadsAsTheSideNormal)
{
    TItemGruppe g;
    g.SetSide(3);
    g.SetRotAxis(Vektor(0, 0, 0));
    std::unique_ptr<TItemBase> copy = Clone(g);
    auto *back = dynamic_cast<TItemGruppe *>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->RotAxis(), Vektor(1, 0, 0));
    g.SetRotAxis(Vektor(0, 1, 0)); // a real axis is kept
    copy = Clone(g);
    EXPECT_EQ(static_cast<TItemGruppe *>(copy.get())->RotAxis(), Vektor(0, 1, 0));
}

// Reading a mirror variable of a mirrored panel marks the document as needing the store
// version that knows the mirror flags; an invalidation forgets the read.
TEST_F(GroupTest, PanelMirrorVariablesRaiseTheStoreVersionWhileRead)
{
    auto board = Board(600, 400, 19);
    TItemPanel *panel = board->Panel();
    ASSERT_NE(panel, nullptr);
    const auto read = [&board](const char *Name) {
        QVariant v;
        board->GetVariable(QString::fromLatin1(Name), v);
        return v;
    };

    EXPECT_EQ(read("_MirrorX"), QVariant(false)); // read, but nothing mirrored
    EXPECT_LT(panel->MaxVersion(), 62);
    board->Invalidate();
    panel->SetMirror(2, true);
    EXPECT_LT(panel->MaxVersion(), 62); // mirrored, but not read
    EXPECT_EQ(read("_MirrorY"), QVariant(true));
    EXPECT_EQ(read("_MirrorZ"), QVariant(false));
    EXPECT_GE(panel->MaxVersion(), 62);
    EXPECT_GE(board->MaxVersion(), 62);
    board->Invalidate(); // no read since
    EXPECT_LT(panel->MaxVersion(), 62);
    EXPECT_LT(board->MaxVersion(), 62);

    // The flags travel with a stream of that version.
    read("_MirrorX");
    std::unique_ptr<TItemBase> copy = Clone(*board);
    TItemPanel *back = static_cast<TItemPlatte *>(copy.get())->Panel();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Mirror(1));
    EXPECT_TRUE(back->Mirror(2));
    EXPECT_FALSE(back->Mirror(3));
}

// Turning the panel exchanges its dimensions (expressions included) and mirror flags, or
// toggles the flags of a mirror.
TEST_F(GroupTest, TurningThePanelExchangesDimensionsAndMirrorFlags)
{
    using TFlags = std::array<bool, 3>;
    const struct {
        int Code;
        std::array<double, 3> Dim; // from (10, 20, 30)
        TFlags FromX, FromY; // flags after the turn, from X only and from Y only mirrored
    } cases[] = {
        { 1, { 10, 30, 20 }, { true, false, false }, { false, false, true } },
        { -1, { 10, 30, 20 }, { true, false, false }, { false, false, true } },
        { 2, { 30, 20, 10 }, { false, false, true }, { false, true, false } },
        { 3, { 20, 10, 30 }, { false, true, false }, { true, false, false } },
        { 11, { 10, 20, 30 }, { true, true, false }, { false, false, false } },
        { 12, { 10, 20, 30 }, { false, false, false }, { true, true, false } },
        { 13, { 10, 20, 30 }, { true, false, true }, { false, true, true } },
        { 21, { 10, 20, 30 }, { true, true, true }, { false, false, true } },
        { 22, { 10, 20, 30 }, { false, false, true }, { true, true, true } },
        { 23, { 10, 20, 30 }, { false, true, false }, { true, false, false } },
    };
    for (const auto &c : cases) {
        for (const int mirrored : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "code " << c.Code << ", mirrored axis " << mirrored);
            TItemPanel panel;
            panel.SetDX(10);
            panel.SetDY(20);
            panel.SetDZ(30);
            panel.SetMirror(mirrored, true);
            panel.TurnAround(c.Code);
            EXPECT_EQ(panel.DX(), c.Dim[0]);
            EXPECT_EQ(panel.DY(), c.Dim[1]);
            EXPECT_EQ(panel.DZ(), c.Dim[2]);
            const TFlags &expected = mirrored == 1 ? c.FromX : c.FromY;
            EXPECT_EQ((TFlags { panel.Mirror(1), panel.Mirror(2), panel.Mirror(3) }), expected);
        }
    }
    TItemPanel panel;
    panel.Dim().Y().SetExpression(QStringLiteral("L"));
    panel.TurnAround(1);
    EXPECT_EQ(panel.Dim().Z().Expression(), QStringLiteral("L"));
    EXPECT_TRUE(panel.Dim().Y().Expression().isEmpty());
}

// The panel's Z offset: writing it switches the standard Z offset off; switching that on
// takes the standard Z offset of the panel settings; with SwapZ the panel's Z is measured
// from the maximum.
TEST(PanelSettings, ZOffsetFollowsTheStandardUntilWritten)
{
    // The panel is read back through the stream, which makes items by their class.
    RegisterTestItems();
    RegisterGroupItemTypes();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    {
        QFile ini(dir.filePath(QStringLiteral("bin/Prog.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[System]\r\nSwapZ=1\r\n[Panel]\r\nOfsZ=2\r\nDefOfsZ=4.5\r\n"
                  "UseStandardZOffset=1\r\n");
    }
    GlobalConfigInitialize(dir.filePath(QStringLiteral("bin/Prog")));
    {
        TItemPanel panel;
        EXPECT_TRUE(panel.UseDefOfsZ());
        EXPECT_EQ(panel.OZ(), 4.5);
        EXPECT_EQ(panel.Position().PosZ().RefType(), 2);
        panel.SetOZ(7);
        EXPECT_EQ(panel.OZ(), 7);
        EXPECT_FALSE(panel.UseDefOfsZ());
        int count = 0;
        TObserver counter([&count](TObserver *) { ++count; }, &panel);
        panel.SetUseDefOfsZ(true);
        EXPECT_EQ(panel.OZ(), 4.5);
        EXPECT_GT(count, 0);

        // Read back after the installation's standard changed: a panel on the standard
        // takes the new one, a panel with its own Z offset keeps it.
        TItemPanel own;
        own.SetOZ(7);
        GlbCfgPanel()->SetStdZOffset(9);
        const std::unique_ptr<TItemBase> onStandard = Clone(panel);
        const std::unique_ptr<TItemBase> withOwn = Clone(own);
        EXPECT_EQ(static_cast<TItemPanel &>(*onStandard).OZ(), 9);
        EXPECT_TRUE(static_cast<TItemPanel &>(*onStandard).UseDefOfsZ());
        EXPECT_EQ(static_cast<TItemPanel &>(*withOwn).OZ(), 7);
        EXPECT_FALSE(static_cast<TItemPanel &>(*withOwn).UseDefOfsZ());
        GlbCfgPanel()->SetStdZOffset(4.5);

        GlbCfgPanel()->SetUseStdZOffset(false);
        TItemPanel plain;
        EXPECT_FALSE(plain.UseDefOfsZ());
        EXPECT_EQ(plain.OZ(), 2);
    }
    GlobalConfigFinalize();
    LoadSystemSettings(TMemIniFile(QString())); // SwapZ off again for the other tests
    TItemPanel unswapped;
    EXPECT_EQ(unswapped.Position().PosZ().RefType(), 0);
}

TEST_F(GroupTest, BoardStreamRoundTripKeepsPanelChildrenAndParameters)
{
    auto board = Board(800, 600, 19);
    board->Par().FMaterial = QStringLiteral("Eiche");
    board->SetComment({ QStringLiteral("kurz"), QStringLiteral("lang") });
    auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
    g->SetParams({ QStringLiteral("A=5"), QStringLiteral("B=A*2") });
    g->AddElement(std::make_unique<TTestItem>());
    auto *loop = static_cast<TItemLoop *>(board->AddElement(std::make_unique<TItemLoop>()));
    loop->FinalValue().SetValue(3);
    loop->SetVariableName(QStringLiteral("i"));

    std::unique_ptr<TItemBase> copy = Clone(*board);
    auto *b = dynamic_cast<TItemPlatte *>(copy.get());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->Panel(), nullptr);
    EXPECT_EQ(b->Panel()->DX(), 800);
    EXPECT_EQ(b->Material(), QStringLiteral("Eiche"));
    EXPECT_EQ(b->Comment().size(), 2);
    ASSERT_EQ(b->Count(), 2);
    auto *g2 = dynamic_cast<TItemGruppe *>(b->Items(0));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->Count(), 1);
    QVariant v;
    g2->GetVariable(QStringLiteral("B"), v);
    EXPECT_EQ(v.toString(), QStringLiteral("A*2")); // no document context: the text itself
    auto *l2 = dynamic_cast<TItemLoop *>(b->Items(1));
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->VariableName(), QStringLiteral("i"));
    EXPECT_EQ(l2->FinalValue().Value(), 3);
}

// A row of the variables grid the user left empty is no variable: the board's stream and
// its INI form leave it out (every export would else name a variable without a name);
// the named variables keep their order; a row that has an expression but no name yet is
// kept for the user to finish.
TEST_F(GroupTest, AnEmptyVariableRowIsNeverStored)
{
    auto board = Board(600, 400, 19);
    TVariableList &list = board->ParamVariables();
    list.Add(QStringLiteral("L"), QStringLiteral("600"), QStringLiteral("Länge"));
    list.Add(QString(), QString(), QString());
    list.Add(QStringLiteral("B"), QStringLiteral("L/2"), QString());
    ASSERT_EQ(list.Count(), 3);
    const auto names = [](const TVariableList &L) {
        QStringList n;
        for (int i = 0; i < L.Count(); ++i)
            n << L.Variable(i)->Name() + u'=' + L.Variable(i)->Expression();
        return n;
    };
    const QStringList kept { QStringLiteral("L=600"), QStringLiteral("B=L/2") };
    // The stream.
    std::unique_ptr<TItemBase> copy = Clone(*board);
    auto *streamed = dynamic_cast<TItemPlatte *>(copy.get());
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(names(streamed->ParamVariables()), kept);
    EXPECT_EQ(streamed->ParamVariables().Variable(0)->Comment(), QStringLiteral("Länge"));
    // The INI form (clipboard, palette, item defaults).
    std::unique_ptr<TItemBase> back = ItemRegistry().CreateFromStrings(board->SaveToLines());
    auto *read = dynamic_cast<TItemPlatte *>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(names(read->ParamVariables()), kept);
    // The document itself keeps the row until the user deletes it.
    EXPECT_EQ(list.Count(), 3);
    // A row begun with a value but no name yet is the user's work: kept.
    list.Variable(1)->SetExpression(QStringLiteral("7"));
    copy = Clone(*board);
    EXPECT_EQ(names(dynamic_cast<TItemPlatte &>(*copy).ParamVariables()),
        (QStringList { QStringLiteral("L=600"), QStringLiteral("=7"), QStringLiteral("B=L/2") }));
}

TEST_F(GroupTest, IniFormRoundTripOfEveryGroupClass)
{
    for (TItemClass c : { TItemGruppe::Class(), TItemKontur::Class(), TItemLoop::Class(),
             TItemPanel::Class(), TItemPlatte::Class() }) {
        SCOPED_TRACE(c->ClassName.toStdString());
        std::unique_ptr<TItemBase> item = c->Create(nullptr);
        item->SetInfo(QStringLiteral("Teil"));
        if (auto *k = dynamic_cast<TItemKontur *>(item.get()))
            k->Diameter().SetExpression(QStringLiteral("D+2"));
        const QStringList lines = item->SaveToLines();
        std::unique_ptr<TItemBase> back = ItemRegistry().CreateFromStrings(lines);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ItemClass(), c);
        EXPECT_EQ(back->SaveToLines(), lines);
    }
}

struct TLoopCase {
    const char *Name;
    double Initial, Final, Step;
    bool Reversed;
    std::vector<double> Expected;
};

class LoopTest : public GroupTest, public ::testing::WithParamInterface<TLoopCase>
{
};

TEST_P(LoopTest, Passes)
{
    const TLoopCase &c = GetParam();
    TItemLoop loop;
    loop.InitialValue().SetValue(c.Initial);
    loop.FinalValue().SetValue(c.Final);
    loop.StepValue().SetValue(c.Step);
    loop.SetReversed(c.Reversed);
    const std::vector<double> got = Passes(loop);
    ASSERT_EQ(got.size(), c.Expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], c.Expected[i], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopTest,
    ::testing::Values(TLoopCase { "Quarters", 0, 1, 0.25, false, { 0, 0.25, 0.5, 0.75, 1 } },
        TLoopCase { "TenthsReachTheEnd", 0, 0.3, 0.1, false, { 0, 0.1, 0.2, 0.3 } },
        TLoopCase { "UnevenStep", 0, 1, 0.3, false, { 0, 0.3, 0.6, 0.9 } },
        TLoopCase { "StepZero", 0, 10, 0, false, {} },
        TLoopCase { "EqualEnds", 5, 5, 1, false, {} },
        TLoopCase { "WrongSign", 0, 10, -1, false, {} },
        TLoopCase { "Reversed", 0, 10, 2, true, { 10, 8, 6, 4, 2, 0 } },
        TLoopCase { "Evens", 0, 10, 2, false, { 0, 2, 4, 6, 8, 10 } }),
    [](const ::testing::TestParamInfo<TLoopCase> &I) { return std::string(I.param.Name); });

TEST_F(GroupTest, LoopVariableReachesChildrenPerPassAndReadsTheStartOutside)
{
    auto board = Board(600, 400, 19);
    auto *loop = static_cast<TItemLoop *>(board->AddElement(std::make_unique<TItemLoop>()));
    loop->InitialValue().SetValue(1);
    loop->FinalValue().SetValue(3);
    QVariant v;
    loop->GetVariable(QStringLiteral("IDX"), v);
    EXPECT_EQ(v.toDouble(), 1);
    auto *child = static_cast<TTestItem *>(loop->AddElement(std::make_unique<TTestItem>()));
    loop->EvaluateAll(true);
    // Expanded: three copies moved to the board, the template removed.
    EXPECT_EQ(loop->Count(), 0);
    EXPECT_EQ(board->Count(), 4);
    (void)child;
}

// Every pass evaluates or copies the children: a tiny step (1e-9 over 0..2 runs 2e9
// passes) must end with an error naming the loop instead of evaluating for ever.
TEST_F(GroupTest, LoopsBeyondThePassLimitStopWithAnErrorNamingTheLoop)
{
    auto board = Board(600, 400, 19);
    auto *loop = static_cast<TItemLoop *>(board->AddElement(std::make_unique<TItemLoop>()));
    loop->SetInfo(QStringLiteral("Lochbild"));
    loop->FinalValue().SetValue(2);
    loop->StepValue().SetValue(1e-9);
    loop->AddElement(std::make_unique<TTestItem>());
    for (const bool resolve : { false, true }) {
        try {
            loop->EvaluateAll(resolve);
            FAIL() << "resolve " << resolve;
        } catch (const ELoopLimit &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Lochbild"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("10000"))) << e.Message().toStdString();
        }
        EXPECT_FALSE(loop->InLoop());
        // Expanding fails before it has copied anything.
        EXPECT_EQ(board->Count(), 1);
        EXPECT_EQ(loop->Count(), 1);
    }

    // The limit itself is a legitimate loop.
    loop->FinalValue().SetValue(TItemLoop::MaxPasses - 1);
    loop->StepValue().SetValue(1);
    EXPECT_EQ(Passes(*loop).size(), size_t(TItemLoop::MaxPasses));

    // Loops inside loops multiply their passes: 200 x 100 is beyond the limit, 100 x 100 not.
    loop->FinalValue().SetValue(199);
    auto *inner = static_cast<TItemLoop *>(loop->AddElement(std::make_unique<TItemLoop>()));
    inner->FinalValue().SetValue(99);
    EXPECT_THROW(loop->EvaluateAll(false), ELoopLimit);
    loop->FinalValue().SetValue(99);
    EXPECT_NO_THROW(loop->EvaluateAll(false));
}

// A group that counts how often it was flagged for evaluation.
class TCountingGroup : public TItemGruppe
{
public:
    void Invalidate() override
    {
        ++Invalidations;
        TItemGruppe::Invalidate();
    }
    int Invalidations = 0;
};

// Evaluating a document flags each item once, however deep its groups are nested: a flag
// per level walked every subtree again at every level above it (100 levels: some 5,000
// group visits instead of 100), and the values still follow a change.
TEST_F(GroupTest, EvaluatingNestedGroupsFlagsEachOnceAndFollowsTheBoard)
{
    auto board = Board(600, 400, 19);
    std::vector<TCountingGroup *> levels;
    TItemBaseList *parent = board.get();
    for (int i = 0; i < 100; ++i) {
        auto *group = static_cast<TCountingGroup *>(parent->AddElement(std::make_unique<TCountingGroup>()));
        levels.push_back(group);
        parent = group;
    }
    auto *leaf = static_cast<TTestItem *>(parent->AddElement(std::make_unique<TTestItem>()));
    // The document's evaluator, as far as this test needs one: the half of a length.
    double length = 600;
    board->SetOnEvaluate([&length](IInterface *, const QString &, QVariant &Result) { Result = length / 2; });
    leaf->Len().SetExpression(QStringLiteral("L / 2"));
    EXPECT_DOUBLE_EQ(leaf->Len().Value(), 300);

    length = 800;
    for (TCountingGroup *group : levels)
        group->Invalidations = 0;
    board->EvaluateAll(false);
    EXPECT_DOUBLE_EQ(leaf->Len().Value(), 400);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(levels[i]->Invalidations, 1) << "level " << i + 1;
}

TEST_F(GroupTest, ExternalGroupsThatContainEachOtherStopWithTheCycle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStreamFileLoader loader;
    SetItemFileLoader(&loader);
    SetExternalPathConfirm([](const QString &) { return true; });
    const QString a = dir.filePath(QStringLiteral("a.ldf"));
    const QString b = dir.filePath(QStringLiteral("b.ldf"));
    {
        TItemGruppe ga, gb;
        auto ea = std::make_unique<TItemExternalGroup>();
        Save(gb, b);
        // b refers to a by a stored name with a backslash-free relative form.
        auto eb = std::make_unique<TItemExternalGroup>();
        ga.AddElement(std::make_unique<TTestItem>());
        Save(ga, a);
    }
    {
        // b holds an external group of a; a holds one of b (and a stored copy of its content).
        TItemPlatte docB;
        docB.SetDefaultPath(dir.path());
        auto *e = new TItemExternalGroup(nullptr);
        docB.AddElement(std::unique_ptr<TItemBase>(e));
        e->SetFileName(a);
        Save(docB, b);
        TItemPlatte docA;
        docA.SetDefaultPath(dir.path());
        auto *f = new TItemExternalGroup(nullptr);
        docA.AddElement(std::unique_ptr<TItemBase>(f));
        f->SetFileName(b);
        Save(docA, a);
    }
    TItemPlatte doc;
    doc.SetDefaultPath(dir.path());
    auto *g
        = static_cast<TItemExternalGroup *>(doc.AddElement(std::make_unique<TItemExternalGroup>()));
    try {
        g->SetFileName(QStringLiteral("a"));
        FAIL() << "no cycle reported";
    } catch (const EExternalFile &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("a.ldf -> "))) << e.Message().toStdString();
    }
    SetExternalPathConfirm({});
    SetItemFileLoader(nullptr);
}

// The items a document's external groups read from their files count together: a
// document whose groups ask for more than a workpiece may hold is refused while it is
// read, naming the file that went past the bound.
TEST_F(GroupTest, ExternalGroupsReadNoMoreItemsThanAWorkpieceMayHold)
{
    QTemporaryDir dir;
    TStreamFileLoader loader;
    SetItemFileLoader(&loader);
    const QString part = dir.filePath(QStringLiteral("beschlag.ldf"));
    const QString document = dir.filePath(QStringLiteral("schrank.ldf"));
    const auto writePart = [&part](int Items) {
        TItemGruppe group;
        for (int i = 0; i < Items; ++i)
            group.AddElement(std::make_unique<TTestItem>());
        Save(group, part);
    };
    // Four placements of the part, stored while it is small.
    constexpr int cPlacements = 4;
    writePart(1);
    {
        TItemPlatte doc;
        doc.SetDefaultPath(dir.path());
        for (int i = 0; i < cPlacements; ++i)
            static_cast<TItemExternalGroup *>(doc.AddElement(std::make_unique<TItemExternalGroup>()))
                ->SetFileName(QStringLiteral("beschlag"));
        Save(doc, document);
    }
    // Each placement alone stays below the bound, all together go past it.
    writePart(int(cMaxDocumentItems / cPlacements) + 1);
    QString told;
    try {
        const TDocumentFileScope scope(document);
        TStreamer s;
        s.OpenFile(document);
        s.ReadItem(nullptr);
    } catch (const Exception &e) {
        told = e.Message();
    }
    EXPECT_TRUE(told.contains(DocumentItemsTooManyText())) << told.toStdString();
    EXPECT_TRUE(told.contains(part)) << told.toStdString();
    SetItemFileLoader(nullptr);
}

// A document file counts the items it holds itself while it is read (a contour's
// elements are items of the contour): one of more items than a stored document may hold
// is refused naming the file, the item and its position, before it takes the memory.
// One at the bound is read (also one past what an import may make, as older programs
// wrote them), written again and read back, also as a copy in memory; the writer refuses
// one item more, and the file written before stays as it was.
TEST_F(GroupTest, ADocumentFileOfMoreItemsThanAStoredDocumentMayHoldIsRefused)
{
    QTemporaryDir dir;
    // The stored group of one item and of two: the bytes of one item record and where
    // the count of items stands.
    const auto stored = [&dir](int Items) {
        TItemGruppe group;
        for (int i = 0; i < Items; ++i)
            group.AddElement(std::make_unique<TTestItem>());
        const QString name = dir.filePath(QStringLiteral("g%1.ldf").arg(Items));
        Save(group, name);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray one = stored(1), two = stored(2);
    qsizetype at = 0;
    while (at < one.size() && one[at] == two[at])
        ++at;
    const qsizetype record = two.size() - one.size();
    ASSERT_GT(record, 0);
    ASSERT_EQ(qFromLittleEndian<qint32>(one.constData() + at), 1);
    const auto group = [&](qint64 Items) {
        QByteArray data = one.left(at);
        qint32 count = qint32(Items);
        data += QByteArray(reinterpret_cast<const char *>(&count), 4);
        const QByteArray item = one.mid(at + 4, record);
        data.reserve(data.size() + item.size() * Items + one.size());
        for (qint64 i = 0; i < Items; ++i)
            data += item;
        return data + one.mid(at + 4 + record);
    };
    const QString name = dir.filePath(QStringLiteral("gross.ldf"));
    const auto read = [](const QString &Name, QString &Told) {
        std::unique_ptr<TItemBase> item;
        try {
            TStreamer s;
            s.OpenFile(Name);
            item = s.ReadItem(nullptr);
        } catch (const Exception &e) {
            Told = e.Message();
        }
        return item;
    };
    // The group and its items: the bound one over, at it, and past what an import makes.
    for (const qint64 items : { cMaxStoredDocumentItems, cMaxStoredDocumentItems - 1, cMaxDocumentItems + 2 }) {
        SCOPED_TRACE(items);
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(group(items));
        }
        QString told;
        std::unique_ptr<TItemBase> item = read(name, told);
        if (items + 1 > cMaxStoredDocumentItems) {
            EXPECT_FALSE(item);
            EXPECT_TRUE(told.startsWith(name)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("TTestItem an Position "))) << told.toStdString();
            EXPECT_TRUE(told.endsWith(DocumentItemsTooManyText(cMaxStoredDocumentItems))) << told.toStdString();
            continue;
        }
        auto *g = dynamic_cast<TItemGruppe *>(item.get());
        ASSERT_TRUE(g) << told.toStdString();
        EXPECT_EQ(g->Count(), items);
        EXPECT_EQ(DocumentItemCount(*g), items + 1);
        // Written again and read back, and copied in memory, as every reader reads it.
        const QString again = dir.filePath(QStringLiteral("wieder.ldf"));
        Save(*g, again);
        std::unique_ptr<TItemBase> back = read(again, told);
        ASSERT_TRUE(back) << told.toStdString();
        EXPECT_EQ(DocumentItemCount(*back), items + 1);
        back.reset();
        const std::unique_ptr<TItemBase> copy = Clone(*g);
        EXPECT_EQ(DocumentItemCount(*copy), items + 1);
        if (items + 1 < cMaxStoredDocumentItems)
            continue;
        // One more item than the reader takes: not written, the file stays.
        QFile before(again);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        g->AddElement(std::make_unique<TTestItem>());
        told.clear();
        try {
            Save(*g, again);
        } catch (const Exception &e) {
            told = e.Message();
        }
        EXPECT_EQ(told, QStringLiteral("das Werkstück hat %1").arg(DocumentItemsTooManyText(cMaxStoredDocumentItems)));
        QFile after(again);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == bytes);
    }
}

// Reads document files with the stream reader and counts the reads.
class TCountingStreamLoader : public TStreamFileLoader
{
public:
    std::unique_ptr<TItemBase> LoadItemFile(const QString &FileName) override
    {
        ++Reads;
        return TStreamFileLoader::LoadItemFile(FileName);
    }
    int Reads = 0;
};

std::unique_ptr<TItemBase> ReadDocument(const QString &FileName)
{
    const TDocumentFileScope scope(FileName);
    TStreamer s;
    s.OpenFile(FileName);
    return s.ReadItem(nullptr);
}

// What the editor adds it opens again: a file named by many groups is read once per
// load and serves them all.
TEST_F(GroupTest, ADocumentOfManyGroupsOfOneFileIsSavedAndOpenedAgain)
{
    QTemporaryDir dir;
    TCountingStreamLoader loader;
    SetItemFileLoader(&loader);
    const QString document = dir.filePath(QStringLiteral("schrank.ldf"));
    {
        TItemGruppe part;
        part.AddElement(std::make_unique<TTestItem>());
        Save(part, dir.filePath(QStringLiteral("bohrung.ldf")));
    }
    constexpr int cGroups = 1100;
    {
        TItemPlatte doc;
        doc.SetDefaultPath(dir.path());
        for (int i = 0; i < cGroups; ++i)
            static_cast<TItemExternalGroup *>(doc.AddElement(std::make_unique<TItemExternalGroup>()))
                ->SetFileName(QStringLiteral("bohrung"));
        Save(doc, document);
    }
    loader.Reads = 0;
    std::unique_ptr<TItemBase> read;
    ASSERT_NO_THROW(read = ReadDocument(document));
    EXPECT_EQ(loader.Reads, 1);
    auto *doc = dynamic_cast<TItemPlatte *>(read.get());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Count(), cGroups);
    for (int i = 0; i < cGroups; ++i) {
        auto *group = dynamic_cast<TItemExternalGroup *>(doc->Items(i));
        ASSERT_TRUE(group) << i;
        EXPECT_EQ(group->Count(), 1) << i;
    }
    // The next load reads the file as it is then.
    read.reset();
    ASSERT_NO_THROW(read = ReadDocument(document));
    EXPECT_EQ(loader.Reads, 2);
    SetItemFileLoader(nullptr);
}

// A group whose file would take the document past the items it may hold is refused
// when it is added, with the reason, and keeps what it had; a file that names itself is
// refused as the cycle it is.
TEST_F(GroupTest, GroupFilesBeyondTheBoundsAreRefusedWhenAddedWithTheirReason)
{
    QTemporaryDir dir;
    TStreamFileLoader loader;
    SetItemFileLoader(&loader);
    {
        TItemGruppe part;
        for (qint64 i = 0; i <= cMaxDocumentItems / 3; ++i)
            part.AddElement(std::make_unique<TTestItem>());
        Save(part, dir.filePath(QStringLiteral("gross.ldf")));
    }
    TItemPlatte doc;
    doc.SetDefaultPath(dir.path());
    const auto add = [&doc](const QString &Name) {
        auto *group = static_cast<TItemExternalGroup *>(doc.AddElement(std::make_unique<TItemExternalGroup>()));
        QString told;
        try {
            group->SetFileName(Name);
        } catch (const Exception &e) {
            told = e.Message();
        }
        return std::make_pair(group, told);
    };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(add(QStringLiteral("gross")).second, QString());
    const auto [third, told] = add(QStringLiteral("gross"));
    EXPECT_TRUE(told.contains(DocumentItemsTooManyText())) << told.toStdString();
    EXPECT_EQ(third->FileName(), QString());
    EXPECT_EQ(third->Count(), 0);

    // selbst.ldf holds a group of selbst.ldf.
    const QString self = dir.filePath(QStringLiteral("selbst.ldf"));
    {
        TItemGruppe empty;
        Save(empty, self);
        TItemPlatte writer;
        writer.SetDefaultPath(dir.path());
        static_cast<TItemExternalGroup *>(writer.AddElement(std::make_unique<TItemExternalGroup>()))
            ->SetFileName(QStringLiteral("selbst"));
        Save(writer, self);
    }
    QString cycle;
    try {
        ReadDocument(self);
    } catch (const EExternalFile &e) {
        cycle = e.Message();
    }
    EXPECT_TRUE(cycle.contains(QStringLiteral("im Kreis"))) << cycle.toStdString();
    EXPECT_TRUE(cycle.contains(QStringLiteral("selbst.ldf"))) << cycle.toStdString();
    SetItemFileLoader(nullptr);
}

TEST_F(GroupTest, ExternalGroupNamesResolveAgainstTheDocumentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    TStreamFileLoader loader;
    SetItemFileLoader(&loader);
    {
        TItemGruppe part;
        part.AddElement(std::make_unique<TTestItem>());
        part.AddElement(std::make_unique<TTestItem>());
        Save(part, dir.filePath(QStringLiteral("sub/part.ldf")));
    }
    TItemPlatte doc;
    doc.SetDefaultPath(dir.path());
    auto *g
        = static_cast<TItemExternalGroup *>(doc.AddElement(std::make_unique<TItemExternalGroup>()));
    g->SetFileName(QStringLiteral("sub\\part"));
    EXPECT_EQ(g->FileName(), QStringLiteral("sub/part"));
    EXPECT_EQ(g->FullFileName(), dir.filePath(QStringLiteral("sub/part.ldf")));
    EXPECT_EQ(g->Count(), 2);

    // A name leaving the folder is read only when the user allows it.
    int asked = 0;
    SetExternalPathConfirm([&](const QString &) {
        ++asked;
        return false;
    });
    TItemPlatte inner;
    inner.SetDefaultPath(dir.filePath(QStringLiteral("sub/deeper")));
    auto *h = static_cast<TItemExternalGroup *>(
        inner.AddElement(std::make_unique<TItemExternalGroup>()));
    h->SetFileName(QStringLiteral("../part"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(h->Count(), 0);
    SetExternalPathConfirm({});
    SetItemFileLoader(nullptr);
}

TEST_F(GroupTest, CheckFileNameVisitorFindsAnExternalGroupOfTheFile)
{
    QTemporaryDir dir;
    TItemPlatte doc;
    doc.SetDefaultPath(dir.path());
    auto *g = static_cast<TItemGruppe *>(doc.AddElement(std::make_unique<TItemGruppe>()));
    auto *e
        = static_cast<TItemExternalGroup *>(g->AddElement(std::make_unique<TItemExternalGroup>()));
    e->SetFileName(QStringLiteral("x.ldf"));
    TCheckFileNameVisitor v;
    EXPECT_TRUE(v.IsExternalFileName(dir.filePath(QStringLiteral("X.LDF")), &doc));
    EXPECT_FALSE(v.IsExternalFileName(dir.filePath(QStringLiteral("y.ldf")), &doc));
}

// ----- Contour groups ------------------------------------------------------------------------

namespace
{

struct TSeg {
    double X0, Y0, X1, Y1;
};

class ContourGroupTest : public GroupTest
{
protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        RegisterOvItemContourTypes();
        FBoard = Board(600, 400, 19);
        FKontur = static_cast<TItemKontur *>(FBoard->AddElement(std::make_unique<TItemKontur>()));
    }

    TItemLine *AddLine(const TSeg &S)
    {
        auto line = std::make_unique<TItemLine>();
        line->P0().SetRef(Vektor(S.X0, S.Y0, 0));
        line->P1().SetRef(Vektor(S.X1, S.Y1, 0));
        return static_cast<TItemLine *>(FKontur->AddElement(std::move(line)));
    }

    TVektor Start(int I) const
    {
        auto *l = static_cast<TItemLine *>(FKontur->Items(I));
        return l->GetRefPoint(l->P0());
    }
    TVektor End(int I) const
    {
        auto *l = static_cast<TItemLine *>(FKontur->Items(I));
        return l->GetRefPoint(l->P1());
    }

    // Every child starts where the one before it ends.
    void ExpectChained(bool Closed) const
    {
        for (int i = 1; i < FKontur->Count(); ++i)
            EXPECT_TRUE(PunktGleich(0, End(i - 1), Start(i), 1e-9)) << i;
        if (Closed) {
            EXPECT_TRUE(PunktGleich(0, End(FKontur->Count() - 1), Start(0), 1e-9));
        }
    }

    std::unique_ptr<TItemPlatte> FBoard;
    TItemKontur *FKontur = nullptr;
};

const std::vector<TSeg> Square { { 100, 100, 200, 100 }, { 200, 100, 200, 200 },
    { 200, 200, 100, 200 }, { 100, 200, 100, 100 } };

} // namespace

TEST_F(ContourGroupTest, SortElementsChainsTheChildren)
{
    struct TCase {
        const char *Name;
        std::vector<TSeg> Segs;
        bool Closed;
    };
    const std::vector<TCase> cases {
        { "open, out of order and turned",
            { { 200, 100, 200, 0 }, { 0, 0, 100, 0 }, { 200, 0, 100, 0 } }, false },
        { "closed, shuffled",
            { { 200, 100, 200, 200 }, { 100, 100, 100, 200 }, { 200, 200, 100, 200 },
                { 200, 100, 100, 100 } },
            true },
        { "already chained", Square, true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        for (const TSeg &s : c.Segs)
            AddLine(s);
        FKontur->SortElements();
        ASSERT_EQ(FKontur->Count(), int(c.Segs.size()));
        ExpectChained(c.Closed);
        EXPECT_EQ(FKontur->GetKontur()->Closed(), c.Closed);
        // The start point sits on the first child, which is the reference element.
        EXPECT_EQ(FKontur->RefItem(), FKontur->First());
        EXPECT_TRUE(FKontur->Position().Matches(0, Start(0), 1e-9));
    }
}

// The children are chained as generation and the exports chain them: from the contour's
// start, stopping where the chain closes or nothing continues it; what the chain leaves
// follows as further paths, each chained in itself. The contour closes when its chain from
// the start does, and the start stays where it is.
TEST_F(ContourGroupTest, SortElementsFollowsTheChainFromTheStart)
{
    struct TCase {
        const char *Name;
        std::vector<TSeg> Segs;
        // The child whose start is the contour's start.
        int Start;
        // The children after sorting, each as it runs.
        std::vector<TSeg> Sorted;
        bool Closed;
    };
    const std::vector<TCase> cases {
        { "two loops, the start on the loop drawn second, shuffled and turned",
            { { 300, 100, 400, 100 }, { 400, 100, 400, 200 }, { 400, 200, 300, 200 }, { 300, 200, 300, 100 },
                { 200, 200, 200, 100 }, { 100, 100, 200, 100 }, { 100, 100, 100, 200 }, { 200, 200, 100, 200 } },
            5,
            { { 100, 100, 200, 100 }, { 200, 100, 200, 200 }, { 200, 200, 100, 200 }, { 100, 200, 100, 100 },
                { 300, 100, 400, 100 }, { 400, 100, 400, 200 }, { 400, 200, 300, 200 }, { 300, 200, 300, 100 } },
            true },
        { "a loop with a line drawn on from its start: the loop closes, the line follows",
            { { 100, 100, 200, 100 }, { 200, 100, 200, 200 }, { 200, 200, 100, 200 }, { 100, 200, 100, 100 },
                { 100, 100, 50, 50 } },
            0,
            { { 100, 100, 200, 100 }, { 200, 100, 200, 200 }, { 200, 200, 100, 200 }, { 100, 200, 100, 100 },
                { 100, 100, 50, 50 } },
            true },
        { "the start inside an open path: the chain runs on from it, the part behind it follows",
            { { 100, 0, 200, 0 }, { 0, 0, 100, 0 } }, 0, { { 100, 0, 200, 0 }, { 0, 0, 100, 0 } }, false },
        { "an open path drawn from its end, the start at its end",
            { { 300, 0, 200, 0 }, { 100, 0, 200, 0 }, { 0, 0, 100, 0 } }, 0,
            { { 300, 0, 200, 0 }, { 200, 0, 100, 0 }, { 100, 0, 0, 0 } }, false },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        for (const TSeg &s : c.Segs)
            AddLine(s);
        TItemBase *start = FKontur->Items(c.Start);
        FKontur->SetRefItem(start);
        const TVektor at = Vektor(c.Segs[size_t(c.Start)].X0, c.Segs[size_t(c.Start)].Y0, 0);
        ASSERT_TRUE(FKontur->Position().Matches(0, at, 1e-9));
        {
            const std::unique_ptr<TKontur> k = FKontur->GetKontur();
            EXPECT_EQ(k->Closed(), c.Closed);
            EXPECT_EQ(k->Size(), int(c.Segs.size()));
            EXPECT_TRUE(PunktGleich(0, k->PStart(), at, 1e-9));
        }
        FKontur->SortElements();
        ASSERT_EQ(FKontur->Count(), int(c.Sorted.size()));
        for (size_t i = 0; i < c.Sorted.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(PunktGleich(0, Start(int(i)), Vektor(c.Sorted[i].X0, c.Sorted[i].Y0, 0), 1e-9));
            EXPECT_TRUE(PunktGleich(0, End(int(i)), Vektor(c.Sorted[i].X1, c.Sorted[i].Y1, 0), 1e-9));
        }
        EXPECT_EQ(FKontur->GetKontur()->Closed(), c.Closed);
        EXPECT_TRUE(FKontur->Position().Matches(0, at, 1e-9));
        EXPECT_EQ(FKontur->First(), start);
    }
}

TEST_F(ContourGroupTest, ClosedContourStartsAtTheReferenceElement)
{
    for (const TSeg &s : Square)
        AddLine(s);
    FKontur->SetRefItem(FKontur->Items(2));
    const std::unique_ptr<TKontur> k = FKontur->GetKontur();
    ASSERT_TRUE(k->Closed());
    EXPECT_TRUE(PunktGleich(0, k->Head()->P0(), Vektor(200, 200, 0), 1e-9));
    EXPECT_EQ(k->Head()->Data(), FKontur->Items(2));
    // The start point followed the new reference element.
    EXPECT_TRUE(FKontur->Position().Matches(0, Vektor(200, 200, 0), 1e-9));
}

TEST_F(ContourGroupTest, SwapReversesTheChainAndTheCorrectionSide)
{
    struct TCase {
        const char *Name;
        int Korrekt, After;
    };
    for (const TCase &c :
        std::vector<TCase> { { "right", 2, 1 }, { "left", 1, 2 }, { "none", 0, 0 } }) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TItemLine *a = AddLine({ 0, 0, 100, 0 });
        TItemLine *b = AddLine({ 100, 0, 100, 100 });
        TItemLine *d = AddLine({ 100, 100, 0, 100 });
        FKontur->Korrekt().SetValue(c.Korrekt);
        FKontur->Swap();
        EXPECT_EQ(FKontur->Korrekt().Value(), c.After);
        ASSERT_EQ(FKontur->Count(), 3);
        EXPECT_EQ(FKontur->Items(0), d);
        EXPECT_EQ(FKontur->Items(1), b);
        EXPECT_EQ(FKontur->Items(2), a);
        ExpectChained(false);
        EXPECT_TRUE(PunktGleich(0, Start(0), Vektor(0, 100, 0), 1e-9));
        EXPECT_TRUE(FKontur->Position().Matches(0, Vektor(0, 100, 0), 1e-9));
    }
}

TEST_F(ContourGroupTest, StartPointFollowsTheReferenceElementUntilItLeaves)
{
    FKontur->Position().SetRef(Vektor(0, 0, 7));
    TItemLine *first = AddLine({ 50, 60, 150, 60 });
    AddLine({ 150, 60, 150, 160 });
    // The first child became the reference; its start taken in X and Y, the depth kept.
    EXPECT_EQ(FKontur->RefItem(), first);
    EXPECT_TRUE(FKontur->Position().Matches(-1, Vektor(50, 60, 7), 1e-9));
    first->P0().SetRef(Vektor(40, 30, 0));
    EXPECT_TRUE(FKontur->Position().Matches(-1, Vektor(40, 30, 7), 1e-9));

    FKontur->SetRefItemMode(2);
    TItemBase *item = first;
    FKontur->DeleteElement(item);
    EXPECT_EQ(FKontur->RefItem(), nullptr);
    EXPECT_EQ(FKontur->RefItemMode(), -1);
}

TEST_F(ContourGroupTest, ReferenceSurvivesTheStreamWithItsSnapIndex)
{
    for (const TSeg &s : Square)
        AddLine(s);
    FKontur->SetRefItemMode(1); // the middle of the first line
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, FKontur);
    b.seek(0);
    std::unique_ptr<TItemBase> back = ReadItemFromStream(b, nullptr);
    auto *k = dynamic_cast<TItemKontur *>(FBoard->AddElement(std::move(back)));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->RefItem(), k->First());
    EXPECT_EQ(k->RefItemMode(), 1);
    EXPECT_TRUE(k->Position().Matches(0, Vektor(150, 100, 0), 1e-9));
}

TEST_F(ContourGroupTest, FindElementAtAndSnapping)
{
    TItemLine *a = AddLine({ 0, 0, 100, 0 });
    TItemLine *b = AddLine({ 100, 0, 100, 100 });
    EXPECT_EQ(FKontur->FindElementAt(Vektor(100, 50, 0)), b);
    EXPECT_EQ(FKontur->FindElementAt(Vektor(50, 0.0005, 0)), a);
    EXPECT_EQ(FKontur->FindElementAt(Vektor(50, 50, 0)), nullptr);

    // An open contour takes a snap only at its ends, and only onto its own elements.
    TVektor p = Vektor(100, 50, 0);
    EXPECT_FALSE(FKontur->CanSnapTo(b, p, p));
    p = Vektor(100, 100, 0);
    EXPECT_TRUE(FKontur->CanSnapTo(b, p, p));
    TItemLine stranger;
    EXPECT_FALSE(FKontur->CanSnapTo(&stranger, p, p));

    // Snapping in at the end of the second line makes it the first, turned to start there.
    FKontur->BeginDrag();
    FKontur->SnapInTo(b, Vektor(101, 100, 0), Vektor(100, 100, 0));
    EXPECT_EQ(FKontur->First(), b);
    EXPECT_TRUE(PunktGleich(0, Start(0), Vektor(100, 100, 0), 1e-9));
    EXPECT_EQ(FKontur->RefItem(), b);
    EXPECT_EQ(FKontur->RefItemMode(), 0);
    EXPECT_TRUE(FKontur->Position().Matches(0, Vektor(100, 100, 0), 1e-9));
    // A valid snap keeps the result when the drag ends, and chains the rest behind.
    FKontur->EndDrag();
    EXPECT_EQ(FKontur->First(), b);
    ExpectChained(false);
}

TEST_F(ContourGroupTest, DragWithoutSnapPutsTheStartPointBack)
{
    AddLine({ 0, 0, 100, 0 });
    const TVektor before = FKontur->GetAktPosition();
    FKontur->BeginDrag();
    FKontur->SetAktPosition(Vektor(300, 300, 0));
    EXPECT_TRUE(FKontur->Position().Matches(0, Vektor(300, 300, 0), 1e-9));
    FKontur->EndDrag();
    EXPECT_TRUE(PunktGleich(-1, FKontur->GetAktPosition(), before, 1e-9));
}

TEST_F(ContourGroupTest, CorrectionPointFollowsTheCorrectionSide)
{
    AddLine({ 0, 100, 100, 100 });
    FKontur->Diameter().SetValue(10);
    struct TCase {
        const char *Name;
        int Korrekt;
        double Y;
    };
    // A positive offset lies left of the direction of travel.
    for (const TCase &c :
        std::vector<TCase> { { "none", 0, 100 }, { "left", 1, 105 }, { "right", 2, 95 } }) {
        SCOPED_TRACE(c.Name);
        FKontur->Korrekt().SetValue(c.Korrekt);
        const TVektor p = FKontur->GetKorrPunkt(Vektor(50, 100, 0));
        EXPECT_NEAR(double(p.x), 50, 1e-9);
        EXPECT_NEAR(double(p.y), c.Y, 1e-9);
    }
    // While dragging the point stays as given.
    FKontur->BeginDrag();
    EXPECT_NEAR(double(FKontur->GetKorrPunkt(Vektor(50, 100, 0)).y), 100, 1e-9);
    FKontur->EndDrag();
}

// Mirrored (as a placement mirrors a part, or a mirrored system a component), a contour's
// tool lands on the mirror image of where it ran: the correction changes sides, as a
// groove's does (kept, the tool of a mirrored outline ran inside the part). Turned by a
// half turn in the plane, it keeps its side. The board is 600 x 400.
TEST_F(ContourGroupTest, MirroringPutsTheToolOnTheMirrorImageOfItsSide)
{
    struct TCase {
        int Code;
        TVektor (*Image)(const TVektor &);
    };
    const TCase cases[] = {
        { 11, [](const TVektor &P) { return Vektor(P.x, 400 - P.y, P.z); } },
        { 12, [](const TVektor &P) { return Vektor(600 - P.x, P.y, P.z); } },
        { 23, [](const TVektor &P) { return Vektor(600 - P.x, 400 - P.y, P.z); } },
    };
    for (const TCase &c : cases)
        for (const int korrekt : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << c.Code << " " << korrekt);
            SetUp();
            AddLine({ 0, 100, 100, 100 });
            FKontur->Diameter().SetValue(10);
            FKontur->Korrekt().SetValue(korrekt);
            const TVektor before = FKontur->GetKorrPunkt(Vektor(50, 100, 0));
            FKontur->TurnAround(c.Code);
            const TVektor after = FKontur->GetKorrPunkt(c.Image(Vektor(50, 100, 0)));
            EXPECT_TRUE(PunktGleich(0, after, c.Image(before), 1e-9))
                << after.x << ", " << after.y << " for " << c.Image(before).x << ", " << c.Image(before).y;
        }
}

TEST_F(ContourGroupTest, ProfilesLiftTheStartPointToTheirDeepestEnd)
{
    const auto profile = [](double Y0, double Y1) {
        auto line = std::make_unique<TItemLine>();
        line->P0().PosY().SetOffset(Y0);
        line->P1().PosY().SetOffset(Y1);
        return line;
    };
    FKontur->Position().PosZ().SetPosRef(2, QString(), 3);
    FKontur->AddProfil(nullptr);
    EXPECT_EQ(FKontur->Profil().Count(), 0);
    FKontur->AddProfil(profile(-5, -8));
    // The first profile on the top measures the depth from the minimum.
    EXPECT_EQ(FKontur->Position().PosZ().RefType(), 0);
    EXPECT_EQ(FKontur->Position().PosZ().Offset(), 8);
    FKontur->AddProfil(profile(-2, -4));
    EXPECT_EQ(FKontur->Position().PosZ().Offset(), 8);
    FKontur->AddProfil(profile(-12, 0));
    EXPECT_EQ(FKontur->Position().PosZ().Offset(), 12);
    EXPECT_EQ(FKontur->Profil().Count(), 3);
}

// The store version a contour group needs: 53 for a rotation, slope or dynamic flag (or an
// extended parameter text), 54 for a pocket, 56 for a tool id, 61 for a snap index.
TEST_F(ContourGroupTest, StoreVersionFollowsWhatTheContourUses)
{
    const struct {
        const char *Name;
        std::function<void(TItemKontur &)> Set;
        int Least; // the version needed at least
        int Below; // and below which it stays (0: no limit)
        bool Streamed = true; // the stream holds what raised it
    } cases[] = {
        { "nothing", [](TItemKontur &) {}, 0, 53 },
        { "slope", [](TItemKontur &k) { k.SetNeigung(10); }, 53, 54 },
        { "slope below a thousandth", [](TItemKontur &k) { k.SetNeigung(0.0004); }, 0, 53 },
        { "rotation on side 1",
            [](TItemKontur &k) {
                k.SetSide(1);
                k.SetDrehung(20);
            },
            53, 54 },
        { "dynamic rotation", [](TItemKontur &k) { k.SetDrehungDyn(true); }, 53, 54 },
        { "dynamic slope", [](TItemKontur &k) { k.SetNeigungDyn(true); }, 53, 54 },
        { "extended parameter text",
            [](TItemKontur &k) {
                k.SetParams({ QStringLiteral("B=5") });
                k.ParamVariables().Variable(0)->SetComment(QStringLiteral("Breite"));
            },
            53, 54 },
        { "pocket", [](TItemKontur &k) { k.IsTasche().SetValue(true); }, 54, 56 },
        // The stream holds the pocket flag's value only: the expression does not survive.
        { "pocket by expression",
            [](TItemKontur &k) { k.IsTasche().SetExpression(QStringLiteral("P>0")); }, 54, 56,
            false },
        { "tool id", [](TItemKontur &k) { k.ToolId().SetValue(QStringLiteral("T12")); }, 56, 61 },
        { "blank tool id", [](TItemKontur &k) { k.ToolId().SetValue(QStringLiteral("  ")); }, 0,
            53 },
        { "snap index",
            [](TItemKontur &k) {
                auto line = std::make_unique<TItemLine>();
                line->P1().SetRef(Vektor(100, 0, 0));
                k.AddElement(std::move(line));
                k.SetRefItemMode(1);
            },
            61, 0 },
        { "start at the element's start", [](TItemKontur &k) { k.SetRefItemMode(0); }, 0, 53 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TItemKontur k;
        c.Set(k);
        EXPECT_GE(k.MaxVersion(), c.Least);
        if (c.Below > 0) {
            EXPECT_LT(k.MaxVersion(), c.Below);
        }
        if (!c.Streamed)
            continue;
        // What raised the version survives the stream written with it.
        std::unique_ptr<TItemBase> copy = Clone(k);
        auto *back = dynamic_cast<TItemKontur *>(copy.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->MaxVersion(), k.MaxVersion());
    }
}

// Horizontal drillings in the four side faces of a 400 x 400 x 19 panel, 9.5 up, in a
// group spanning the panel, the group turned as the editor turns it. Worked out by hand
// on the physical part seen from above: turned right (code -3, clockwise) a point (x, y)
// goes to (y, 400 - x) and a face normal (a, b) to (b, -a); turned left (3) to
// (400 - y, x) and (-b, a); half round (23) to (400 - x, 400 - y) and (-a, -b). So the
// drilling of the front face (side 2, normal -Y) at X 100 lies, turned right, in the left
// face (side 1, normal -X) at Y 300.
TEST_F(GroupTest, TurnedGroupsPutTheirSideDrillingsWhereTheTurnedPartHasThem)
{
    struct Case {
        int Code;
        int Side;
        TVektor Pos;
        int TurnedSide;
        TVektor TurnedPos;
        TVektor TurnedNormal;
    };
    const Case cases[] = {
        { -3, 1, { 0, 50, 9.5 }, 4, { 50, 400, 9.5 }, { 0, 1, 0 } },
        { -3, 2, { 100, 0, 9.5 }, 1, { 0, 300, 9.5 }, { -1, 0, 0 } },
        { -3, 3, { 400, 50, 9.5 }, 2, { 50, 0, 9.5 }, { 0, -1, 0 } },
        { -3, 4, { 100, 400, 9.5 }, 3, { 400, 300, 9.5 }, { 1, 0, 0 } },
        { 3, 1, { 0, 50, 9.5 }, 2, { 350, 0, 9.5 }, { 0, -1, 0 } },
        { 3, 2, { 100, 0, 9.5 }, 3, { 400, 100, 9.5 }, { 1, 0, 0 } },
        { 3, 3, { 400, 50, 9.5 }, 4, { 350, 400, 9.5 }, { 0, 1, 0 } },
        { 3, 4, { 100, 400, 9.5 }, 1, { 0, 100, 9.5 }, { -1, 0, 0 } },
        { 23, 1, { 0, 50, 9.5 }, 3, { 400, 350, 9.5 }, { 1, 0, 0 } },
        { 23, 2, { 100, 0, 9.5 }, 4, { 300, 400, 9.5 }, { 0, 1, 0 } },
        { 23, 3, { 400, 50, 9.5 }, 1, { 0, 350, 9.5 }, { -1, 0, 0 } },
        { 23, 4, { 100, 400, 9.5 }, 2, { 300, 0, 9.5 }, { 0, -1, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.Code << ", side " << c.Side);
        auto board = Board(400, 400, 19);
        auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        auto *d = static_cast<TItemBohrung *>(g->AddElement(std::make_unique<TItemBohrung>()));
        d->SetSide(c.Side);
        d->Pos().SetRef(c.Pos);
        g->TurnAround(c.Code);
        const TVektor p = d->GetRefPoint(d->Pos());
        EXPECT_EQ(d->Side(), c.TurnedSide);
        EXPECT_NEAR(double(p.x), double(c.TurnedPos.x), 1e-9);
        EXPECT_NEAR(double(p.y), double(c.TurnedPos.y), 1e-9);
        EXPECT_NEAR(double(p.z), double(c.TurnedPos.z), 1e-9);
        EXPECT_NEAR(double(d->Direction().x), double(c.TurnedNormal.x), 1e-12);
        EXPECT_NEAR(double(d->Direction().y), double(c.TurnedNormal.y), 1e-12);
        EXPECT_NEAR(double(d->Direction().z), double(c.TurnedNormal.z), 1e-12);
    }
}

// Grooves in the side faces (and one on top) of the same 400 x 400 x 19 panel, turned with
// their group by the same hand-worked rules: both ends move with the face, so the
// groove of the front face from X 100 to 300, turned right, runs in the left face from
// Y 300 to 100.
TEST_F(GroupTest, TurnedGroupsPutTheirSideGroovesWhereTheTurnedPartHasThem)
{
    struct Case {
        int Code;
        int Side;
        TVektor P0, P1;
        int TurnedSide;
        TVektor TurnedP0, TurnedP1;
    };
    const Case cases[] = {
        { -3, 0, { 100, 50, 0 }, { 300, 50, 0 }, 0, { 50, 300, 0 }, { 50, 100, 0 } },
        { -3, 1, { 0, 50, 9.5 }, { 0, 250, 9.5 }, 4, { 50, 400, 9.5 }, { 250, 400, 9.5 } },
        { -3, 2, { 100, 0, 9.5 }, { 300, 0, 9.5 }, 1, { 0, 300, 9.5 }, { 0, 100, 9.5 } },
        { -3, 3, { 400, 50, 9.5 }, { 400, 250, 9.5 }, 2, { 50, 0, 9.5 }, { 250, 0, 9.5 } },
        { -3, 4, { 100, 400, 9.5 }, { 300, 400, 9.5 }, 3, { 400, 300, 9.5 }, { 400, 100, 9.5 } },
        { 3, 2, { 100, 0, 9.5 }, { 300, 0, 9.5 }, 3, { 400, 100, 9.5 }, { 400, 300, 9.5 } },
        { 23, 2, { 100, 0, 9.5 }, { 300, 0, 9.5 }, 4, { 300, 400, 9.5 }, { 100, 400, 9.5 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.Code << ", side " << c.Side);
        auto board = Board(400, 400, 19);
        auto *g = static_cast<TItemGruppe *>(board->AddElement(std::make_unique<TItemGruppe>()));
        auto *n = static_cast<TItemNut *>(g->AddElement(std::make_unique<TItemNut>()));
        n->SetSide(c.Side);
        n->P0().SetRef(c.P0);
        n->P1().SetRef(c.P1);
        g->TurnAround(c.Code);
        EXPECT_EQ(n->Side(), c.TurnedSide);
        for (const auto &[got, want] : { std::pair { n->GetRefPoint(n->P0()), c.TurnedP0 },
                 std::pair { n->GetRefPoint(n->P1()), c.TurnedP1 } }) {
            EXPECT_NEAR(double(got.x), double(want.x), 1e-9);
            EXPECT_NEAR(double(got.y), double(want.y), 1e-9);
            EXPECT_NEAR(double(got.z), double(want.z), 1e-9);
        }
    }
}

// Without the installation's settings (ovconv run without --ini) a new panel takes the
// settings' own defaults, as a panel made with settings read from an empty file: the
// program ends with the park move on every axis, the standard Z offset is used. (The
// park flags stayed off: converted documents ended without the park move.)
TEST(PanelSettings, WithoutSettingsAPanelTakesTheSettingsDefaults)
{
    ASSERT_EQ(GlbCfgPanel(), nullptr);
    TGlbCfgPanel defaults(nullptr);
    TMemIniFile empty { QString() };
    defaults.LoadFromIni(empty);
    const TItemPanel panel;
    EXPECT_EQ(panel.UseFin(1), defaults.UseParkX());
    EXPECT_EQ(panel.UseFin(2), defaults.UseParkY());
    EXPECT_EQ(panel.UseFin(3), defaults.UseParkZ());
    EXPECT_TRUE(panel.UseFin(1) && panel.UseFin(2) && panel.UseFin(3));
    EXPECT_EQ(panel.UseDefOfsZ(), defaults.UseStdZOffset());
}
