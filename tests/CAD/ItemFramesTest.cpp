// The item property frames: the registry (23 registrations, a duplicate stops start-up,
// the frame chosen by the item's form id), every frame bound to a sample item of its
// class with a field that takes an expression, the page order, rebinding, switching an
// arc's definition, the Z lock of drillings and pockets, drilling rows, the tool choice,
// the drilling side's transform codes, and the item editor pane.

#include "Common/EkGlobalUtilities.h"
#include "Common/OvBaseObjects.h"
#include "Editor/FItemEditor.h"
#include "Editor/OvItemEditorTypes.h"
#include "Editor/REditorItems.h"
#include "Editor/RItemDrillingRow.h"
#include "Editor/RItemFrames.h"
#include "Editor/RItmCommon.h"
#include "Editor/RItmDrilling.h"
#include "Editor/RItmSubFrames.h"
#include "Editor/RPointRefFrames.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "Common/EkColors.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDocTestEnv.h"

#include <QAction>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTabBar>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFontComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace
{

// ----- fixtures -----------------------------------------------------------------------------------

class TFakeTool : public TEkInterfacedObject, public virtual IToolSelectInfo
{
public:
    TFakeTool(QString Id, QString Description, QString Type, double Diameter, bool Hosted, TToolSelectClass Class)
        : FId(std::move(Id)), FDescription(std::move(Description)), FType(std::move(Type)), FDiameter(Diameter),
          FHosted(Hosted), FClass(Class)
    {
    }
    QString GetDescription() const override { return FDescription; }
    Extended GetDiameter() override { return FDiameter; }
    QString GetIdentifier() override { return FId; }
    TToolSelectClass GetToolSelectClass() override { return FClass; }
    QString GetToolType() override { return FType; }
    bool IsHosted() override { return FHosted; }

private:
    QString FId, FDescription, FType;
    double FDiameter;
    bool FHosted;
    TToolSelectClass FClass;
};

class TFakeToolSelector : public TEkInterfacedObject, public virtual IToolSelector
{
public:
    std::vector<std::unique_ptr<TFakeTool>> Tools;
    IToolSelectInfo *FindTool(const QString &Id) override
    {
        for (auto &t : Tools)
            if (t->GetIdentifier() == Id)
                return t.get();
        return nullptr;
    }
    std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass C) override
    {
        if (C == tsNone)
            return std::nullopt;
        QList<IInterface *> r;
        for (auto &t : Tools)
            if (t->GetToolSelectClass() == C)
                r << static_cast<IInterface *>(t.get());
        return r;
    }
    std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass C, bool) override { return LoadToolList(C); }
};

// The board's variables stacked as a document stacks them, for as long as it lives: the
// board's expressions are evaluated in them, and a name defined nowhere becomes a
// variable of the board.
class TBoardVariables
{
public:
    explicit TBoardVariables(TItemPlatte &Board)
        : FBoard(Board)
    {
        FContext.PushVariables(&Board.ParamVariables(), QStringLiteral("Local"));
        Board.SetOnEvaluate([this](IInterface *Sender, const QString &E, QVariant &R) { FContext.Evaluate(Sender, E, R); });
    }
    ~TBoardVariables()
    {
        FBoard.SetOnEvaluate({});
        FContext.PopVariables();
    }
    TBoardVariables(const TBoardVariables &) = delete;
    TBoardVariables &operator=(const TBoardVariables &) = delete;

private:
    TItemPlatte &FBoard;
    TSimpleVariables FContext;
};

class ItemFramesTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterItemColorsPage();
        StartConfiguration();
        GlbCfgSystem()->SetFlyingDockTabs(false);
        FPlate = std::make_unique<TItemPlatte>();
        FPlate->SetSize(800, 600, 19);
        FPanel = std::make_unique<QWidget>();
        FPanel->resize(400, 700);
    }
    void TearDown() override
    {
        SetItemFrameToolSelector(nullptr);
        FPanel.reset();
        FPlate.reset();
        ZelvDocEnvTest::TearDown();
    }
    template <class T> T *Add(std::unique_ptr<T> Item)
    {
        return static_cast<T *>(FPlate->AddElement(std::move(Item)));
    }
    template <class T> T *Add() { return Add(std::make_unique<T>()); }
    // The frame of Item in the test panel; fails the test without one.
    TFrItemBase *Open(TItemBase *Item)
    {
        int w = 0, h = 0;
        QWidget *frame = nullptr;
        EXPECT_TRUE(ItemFormRegistry().CreateItemForm(Item, FPanel.get(), w, h, &frame));
        return dynamic_cast<TFrItemBase *>(frame);
    }
    // The user types Text into the field and leaves it.
    static void Type(QLineEdit *Edit, const QString &Text)
    {
        ASSERT_NE(Edit, nullptr);
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(Edit, &in);
        Edit->setText(Text);
        Edit->setModified(true);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(Edit, &out);
    }
    // A control by its name, or by "parent/name" where several have the name.
    template <class W> static W *Find(QWidget *Root, const QString &Path)
    {
        QWidget *w = Root;
        for (const QString &part : Path.split(QLatin1Char('/'))) {
            w = w ? w->findChild<QWidget *>(part) : nullptr;
        }
        return dynamic_cast<W *>(w);
    }
    static void Click(QWidget *W)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &release);
    }

    std::unique_ptr<TItemPlatte> FPlate;
    std::unique_ptr<QWidget> FPanel;
};

} // namespace

// ----- registry -------------------------------------------------------------------------------------

TEST_F(ItemFramesTest, RegistryHoldsTwentyThreeAndADuplicateStopsStartUp)
{
    TItemFormRegistry r;
    RegisterItemFrames(r);
    EXPECT_EQ(r.Count(), 23);
    std::set<QString> frames;
    for (const QString &c : r.ItemClassNames())
        frames.insert(r.FindByClassName(c)->Name);
    EXPECT_EQ(frames.size(), 22u); // console and cup carrier share one
    EXPECT_EQ(r.FindByClassName(QStringLiteral("TItemTraverse"))->Name, QStringLiteral("TFrItemConsole"));
    EXPECT_EQ(r.FindByClassName(QStringLiteral("TItemSaugerTraeger"))->Name, QStringLiteral("TFrItemConsole"));
    try {
        RegisterItemFrames(r);
        FAIL() << "a second registration was taken";
    } catch (const EItemFormRegistered &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"TItemArc\" Form bereits registriert"));
    }
    EXPECT_EQ(r.Count(), 23);
    EXPECT_EQ(ItemFormRegistry().Count(), 23);
}

TEST_F(ItemFramesTest, FrameIsChosenByFormIdAndItemsWithoutOneAreNotEditable)
{
    auto *vertical = Add<TItemVert>();
    auto *horizontal = Add<TItemBohrung>();
    horizontal->SetSide(1);
    auto *line = Add<TItemLine>();
    auto *sideLine = Add<TItemLine>();
    sideLine->SetSide(2);
    struct Case {
        TItemBase *Item;
        const char *Frame; // null: not editable
    };
    const Case cases[] = {
        { vertical, "TFrItemDrilling" },   // the legacy class shares the drilling's form
        { horizontal, "TFrItemDrilling" },
        { line, "TFrItemLine" },
        { sideLine, nullptr },             // form id negative off the top face
        { FPlate.get(), nullptr },         // the board has no frame
        { nullptr, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Frame ? c.Frame : "none");
        EXPECT_EQ(CanEditItemForm(c.Item), c.Frame != nullptr);
        int w = -1, h = -1;
        QWidget *frame = nullptr;
        EXPECT_EQ(ItemFormRegistry().CreateItemForm(c.Item, FPanel.get(), w, h, &frame), c.Frame != nullptr);
        if (!c.Frame) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), QLatin1String(c.Frame));
        EXPECT_EQ(frame->parentWidget(), FPanel.get());
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        delete frame;
    }
}

// ----- every frame --------------------------------------------------------------------------------

TEST_F(ItemFramesTest, EveryFrameBindsASampleItemAndItsFieldsTakeExpressions)
{
    using TMake = std::function<TItemBase *()>;
    using TParam = std::function<TExpBase &(TItemBase *)>;
    struct Case {
        const char *Frame;
        TMake Make;
        const char *Field; // a field of the frame and the parameter it edits
        TParam Param;
        QStringList Pages;
    };
    const QStringList common { QStringLiteral("Home"), QStringLiteral("Allgemein") };
    auto pos = [](TItemBase *I) -> TExpBase & { return I->Position().PosX(); };
    const std::vector<Case> cases {
        { "TFrItemArc", [&] { return Add<TItemArc>(); }, "edtRadius",
            [](TItemBase *I) -> TExpBase & { return static_cast<TArcDef0 &>(static_cast<TItemArc *>(I)->ArcDef()).Radius(); }, common },
        { "TFrItemContourStart", [&] { return Add<TItemKontur>(); }, "pntPosition/edtX", pos,
            common + QStringList { QStringLiteral("Technologie"), QStringLiteral("Magic Points") } },
        { "TFrItemDrilling", [&] { return Add<TItemBohrung>(); }, "edtDepth",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemBohrung *>(I)->Depth(); }, common + QStringList { QStringLiteral("Technologie") } },
        { "TFrItemDrillingRowHor", [&] { auto *r = Add<TItemLrHori>(); r->SetSide(1); return r; }, "edtGrid",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemLochreihe *>(I)->Grid(); }, common + QStringList { QStringLiteral("Technologie") } },
        { "TFrItemDrillingRowVer", [&] { return Add<TItemLRVert>(); }, "edtPosA2",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemLochreihe *>(I)->PosA(2); }, common + QStringList { QStringLiteral("Technologie") } },
        { "TFrItemGroove", [&] { return Add<TItemNut>(); }, "edtSlope",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemNut *>(I)->Slope(); }, common + QStringList { QStringLiteral("Nutneigung") } },
        { "TFrItemLine", [&] { return Add<TItemLine>(); }, "edtY",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemLine *>(I)->P0().PosY(); }, common },
        { "TFrItemPocketCirc", [&] { return Add<TItemKT>(); }, "edtDiameter",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemKT *>(I)->Diameter(); },
            common + QStringList { QStringLiteral("Technologie"), QStringLiteral("Werkzeug") } },
        { "TFrItemPocketRect", [&] { return Add<TItemRT>(); }, "edtAngle",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemRT *>(I)->Angle(); },
            common + QStringList { QStringLiteral("Technologie"), QStringLiteral("Werkzeug") } },
        { "TFrItem2DLaser", [&] { return Add<TItem2DLaser>(); }, "pntPosition/edtX", pos, common },
        { "TFrItem3DPlane", [&] { return Add<TItem3dPlane>(); }, "pntPosition/edtX", pos, common },
        { "TFrItemConsole", [&] { return Add<TItemTraverse>(); }, "edtX", pos, common },
        { "TFrItemConsole", [&] { return Add<TItemSaugerTraeger>(); }, "edtX", pos, common },
        { "TFrItemContourText", [&] { return Add<TItemText>(); }, "edtHeight",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemText *>(I)->TextHeight(); },
            common + QStringList { QStringLiteral("Technologie"), QStringLiteral("Werkzeug") } },
        { "TFrItemCornice", [&] { return Add<TItemCornice>(); }, "edtRatio2",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemCornice *>(I)->Ratio2(); }, common },
        { "TFrItemCupCircle", [&] { return Add<TItemSaugerKreis>(); }, "edtCollisionDistance",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemSauger *>(I)->CollisionDistance(); }, common },
        { "TFrItemCupRectangle", [&] { return Add<TItemSaugerRechteck>(); }, "edtHoehe",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemSaugerRechteck *>(I)->Hoehe(); }, common },
        { "TFrItemCupTyped", [&] { return Add<TItemSaugerKontur>(); }, "edtY",
            [](TItemBase *I) -> TExpBase & { return I->Position().PosY(); }, common },
        { "TFrItemEllipse", [&] { return Add<TItemEllipse>(); }, "edtDrehung",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemEllipse *>(I)->Drehung(); }, common },
        { "TFrItemGroup", [&] { return Add<TItemGruppe>(); }, "edtAngle",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemGruppe *>(I)->RotGrad(); },
            common + QStringList { QStringLiteral("Magic Points"), QStringLiteral("Drehung") } },
        { "TFrItemExternalGroup", [&] { return Add<TItemExternalGroup>(); }, "edtCondition",
            [](TItemBase *I) -> TExpBase & { return I->Existance(); },
            common + QStringList { QStringLiteral("Magic Points"), QStringLiteral("Drehung") } },
        { "TFrItemIsoCode", [&] { return Add<TItemDIN>(); }, "edtToolType",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemDIN *>(I)->Tooltype(); }, common + QStringList { QStringLiteral("Werkzeug") } },
        { "TFrItemLoop", [&] { return Add<TItemLoop>(); }, "edtStepValue",
            [](TItemBase *I) -> TExpBase & { return static_cast<TItemLoop *>(I)->StepValue(); }, common },
    };
    std::set<QString> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Frame);
        TItemBase *item = c.Make();
        TFrItemBase *frame = Open(item);
        ASSERT_NE(frame, nullptr);
        seen.insert(QLatin1String(c.Frame));
        EXPECT_EQ(frame->objectName(), QLatin1String(c.Frame));
        EXPECT_EQ(frame->AktItem(), item);
        EXPECT_EQ(frame->Container()->title(), item->ItemClassName());
        EXPECT_EQ(frame->PageCaptions().join(QLatin1Char('|')), c.Pages.join(QLatin1Char('|')));
        auto *edit = Find<QLineEdit>(frame, QLatin1String(c.Field));
        ASSERT_NE(edit, nullptr) << c.Field;
        // An expression is stored as typed; the parameter shows it again.
        Type(edit, QStringLiteral("DX/4"));
        EXPECT_TRUE(c.Param(item).HasExpression());
        EXPECT_EQ(c.Param(item).Expression(), QStringLiteral("DX/4"));
        delete frame;
    }
    EXPECT_EQ(seen.size(), 22u);
}

// ----- base: pages, rebinding, removal ---------------------------------------------------------------

TEST_F(ItemFramesTest, RebindingDetachesTheFirstItemBeforeAttachingTheSecond)
{
    auto *a = Add<TItemLine>();
    auto *b = Add<TItemLine>();
    a->P0().PosX().SetValue(11);
    b->P0().PosX().SetValue(22);
    a->SetInfo(QStringLiteral("erste"));
    TFrItemBase *frame = Open(a);
    ASSERT_NE(frame, nullptr);
    auto *x = Find<QLineEdit>(frame, QStringLiteral("pntP0/edtX"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text(), QStringLiteral("11.000"));
    EXPECT_EQ(frame->Common()->DescriptionEdit()->text(), QStringLiteral("erste"));
    frame->SetAktItem(b);
    EXPECT_EQ(x->text(), QStringLiteral("22.000"));
    EXPECT_EQ(frame->Common()->DescriptionEdit()->text(), QString());
    // The first item no longer reaches the frame, nor the frame the first item.
    a->P0().PosX().SetValue(33);
    EXPECT_EQ(x->text(), QStringLiteral("22.000"));
    Type(x, QStringLiteral("44"));
    EXPECT_DOUBLE_EQ(b->P0().PosX().Value(), 44);
    EXPECT_DOUBLE_EQ(a->P0().PosX().Value(), 33);
    EXPECT_EQ(frame->PageCaptions().join(QLatin1Char('|')), QStringLiteral("Home|Allgemein"));
    delete frame;
}

TEST_F(ItemFramesTest, FlyingTabsDockEachPage)
{
    GlbCfgSystem()->SetFlyingDockTabs(true);
    auto *contour = Add<TItemKontur>();
    TFrItemBase *frame = Open(contour);
    ASSERT_NE(frame, nullptr);
    // The main controls stay where they are; each further page is a docked tab.
    EXPECT_EQ(frame->PageCaptions().join(QLatin1Char('|')), QStringLiteral("Allgemein|Technologie|Magic Points"));
    // A frame opens on its first page, not on the last one docked.
    auto *tabs = frame->Container()->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(frame->ShowPage(QStringLiteral("Magic Points")));
    EXPECT_FALSE(frame->ShowPage(QStringLiteral("Home")));
    delete frame;
    // So does the drilling row's, of two pages.
    frame = Open(Add<TItemLRVert>());
    ASSERT_NE(frame, nullptr);
    tabs = frame->Container()->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(frame->PageCaptions().join(QLatin1Char('|')), QStringLiteral("Allgemein|Technologie"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    delete frame;
}

// A click on a page tab shows that page right under the tabs, where the user looks (the
// frame stands in a pane of limited height), in both tab modes; the other pages go.
TEST_F(ItemFramesTest, APageTabShowsItsPageUnderTheTabs)
{
    for (const bool flying : { true, false }) {
        SCOPED_TRACE(flying ? "flying tabs" : "plain tabs");
        GlbCfgSystem()->SetFlyingDockTabs(flying);
        auto *contour = Add<TItemKontur>();
        TFrItemBase *frame = Open(contour);
        ASSERT_NE(frame, nullptr);
        FPanel->show();
        QCoreApplication::processEvents();
        auto *bar = frame->Container()->findChild<QTabBar *>();
        ASSERT_NE(bar, nullptr);
        const QStringList pages = frame->PageCaptions();
        ASSERT_TRUE(pages.contains(QStringLiteral("Technologie")));
        // The widget shown right under the tab bar, for each tab clicked.
        QList<QWidget *> shown;
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(pages.value(i).toStdString());
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->currentIndex(), i);
            QWidget *under = nullptr;
            for (QWidget *w : frame->Container()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w != bar && w->isVisible() && (!under || w->y() < under->y()))
                    under = w;
            ASSERT_NE(under, nullptr);
            EXPECT_LE(under->y(), bar->geometry().bottom() + 12);
            EXPECT_EQ(under->isAncestorOf(frame->Common()), pages.value(i) == QLatin1String("Allgemein"));
            EXPECT_FALSE(shown.contains(under));
            shown << under;
        }
        delete frame;
    }
}

TEST_F(ItemFramesTest, CommonPageWritesDescriptionActiveAndPriority)
{
    auto *line = Add<TItemLine>();
    TFrItemBase *frame = Open(line);
    ASSERT_NE(frame, nullptr);
    TFrItmCommon *common = frame->Common();
    common->DescriptionEdit()->setText(QStringLiteral("Fase"));
    EXPECT_EQ(line->Info(), QStringLiteral("Fase"));
    common->ActiveCheck()->setChecked(false);
    EXPECT_FALSE(line->Enabled());
    common->PrioritySpin()->setValue(120); // limited to 99
    EXPECT_EQ(line->Priority(), 99);
    line->SetPriority(5);
    EXPECT_EQ(common->PrioritySpin()->value(), 5);
    Type(common->ConditionEdit(), QStringLiteral("DX > 500"));
    EXPECT_EQ(line->Existance().Expression(), QStringLiteral("DX > 500"));
    delete frame;
}

TEST_F(ItemFramesTest, ItemGoingAwayLeavesTheFrameUnbound)
{
    // Every kind of frame holds pointers into its item: none may be used afterwards.
    const std::vector<std::function<std::unique_ptr<TItemBase>()>> makers {
        [] { return std::make_unique<TItemLine>(); },
        [] { return std::make_unique<TItemGruppe>(); },
        [] { return std::make_unique<TItemArc>(); },
        [] { return std::make_unique<TItemBohrung>(); },
        [] { return std::make_unique<TItemKontur>(); },
        [] { return std::make_unique<TItemLRVert>(); },
        [] { return std::make_unique<TItemRT>(); },
    };
    for (const auto &make : makers) {
        std::unique_ptr<TItemBase> item = make();
        SCOPED_TRACE(item->ItemClass()->ClassName.toStdString());
        TFrItemBase *frame = Open(item.get());
        ASSERT_NE(frame, nullptr);
        item.reset();
        EXPECT_EQ(frame->AktItem(), nullptr);
        auto *next = Add<TItemLine>();
        frame->SetAktItem(next); // still usable for another item of its kind or none
        frame->SetAktItem(nullptr);
        delete frame;
    }
}

TEST_F(ItemFramesTest, RemovedItemTakesItsFrameAway)
{
    auto *line = Add<TItemLine>();
    QPointer<TFrItemBase> frame = Open(line);
    ASSERT_TRUE(frame);
    line->RemoveIt();
    EXPECT_EQ(frame ? frame->parentWidget() : nullptr, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
}

// ----- arc ----------------------------------------------------------------------------------------

TEST_F(ItemFramesTest, ArcDefinitionSwitchesAndFullCircleLocksTheChoice)
{
    auto *arc = Add<TItemArc>();
    arc->SetData1(TVektor::Create(100, 50, 0), TVektor::Create(50, 50, 0), false, 360);
    ASSERT_TRUE(arc->IsVollKreis());
    auto *frame = dynamic_cast<TFrItemArc *>(Open(arc));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->DefType(), 1);
    EXPECT_EQ(frame->DefinitionCombo()->currentIndex(), 1);
    EXPECT_FALSE(frame->DefinitionCombo()->isEnabled());
    Type(Find<QLineEdit>(frame, QStringLiteral("edtGrad")), QStringLiteral("90"));
    EXPECT_FALSE(arc->IsVollKreis());
    EXPECT_TRUE(frame->DefinitionCombo()->isEnabled());

    // Start, end and radius to three points: same geometry, the three point frames.
    arc->SetData0(TVektor::Create(100, 50, 0), TVektor::Create(50, 100, 0), true, false, 50);
    frame->SetDefType(-1);
    frame->SetDefType(0);
    const TVektor start = arc->PStart().Ref();
    const TVektor end = arc->PEnd().Ref();
    frame->SetDefType(3);
    EXPECT_EQ(arc->DefType(), 3);
    EXPECT_EQ(frame->DefinitionCombo()->currentIndex(), 3);
    for (const char *name : { "pntStart", "pntMid", "pntEnd" })
        EXPECT_NE(frame->DefFrame()->findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(frame->DefFrame()->findChild<QWidget *>(QStringLiteral("edtRadius")), nullptr);
    EXPECT_NEAR(double(arc->PStart().Ref().x), double(start.x), 1e-9);
    EXPECT_NEAR(double(arc->PStart().Ref().y), double(start.y), 1e-9);
    EXPECT_NEAR(double(arc->PEnd().Ref().x), double(end.x), 1e-9);
    EXPECT_NEAR(double(arc->PEnd().Ref().y), double(end.y), 1e-9);
    delete frame;
}

// ----- Z lock -------------------------------------------------------------------------------------

TEST_F(ItemFramesTest, VerticalDrillingOnTopLocksZUntilTheLabelIsClicked)
{
    auto *drill = Add<TItemBohrung>();
    TFrItemBase *frame = Open(drill);
    auto *lock = dynamic_cast<IItemZLock *>(frame);
    ASSERT_NE(lock, nullptr);
    TFrPointRefBase *p = lock->PositionFrame();
    EXPECT_FALSE(lock->PosZEnabled());
    EXPECT_FALSE(p->Edit(3)->isEnabled());
    EXPECT_FALSE(p->AxisButton(0)->isEnabled());
    EXPECT_TRUE(p->Edit(1)->isEnabled());
    EXPECT_EQ(p->AxisLabel(3)->toolTip(), QStringLiteral("_RefZ (click to enable)"));
    // The fields' own hints are the drilling's local variable names.
    EXPECT_EQ(p->Edit(1)->toolTip(), QStringLiteral("_RefX"));
    EXPECT_EQ(Find<QLineEdit>(frame, QStringLiteral("FrItmDrillingDepth/edtDepth"))->toolTip(), QStringLiteral("_Depth"));
    Click(p->AxisLabel(3));
    EXPECT_TRUE(lock->PosZEnabled());
    EXPECT_TRUE(p->Edit(3)->isEnabled());
    EXPECT_TRUE(p->AxisButton(2)->isEnabled());
    EXPECT_EQ(p->AxisLabel(3)->toolTip(), QStringLiteral("_RefZ (click to disable)"));
    // Measured from the bottom the Z row can no longer be locked.
    p->AxisButton(2)->click();
    EXPECT_EQ(drill->Position().PosZ().RefType(), 2);
    EXPECT_EQ(p->AxisLabel(3)->toolTip(), QStringLiteral("_RefZ"));
    Click(p->AxisLabel(3));
    EXPECT_TRUE(lock->PosZEnabled());
    EXPECT_TRUE(p->Edit(3)->isEnabled());
    delete frame;
}

TEST_F(ItemFramesTest, ZLockRuleByCase)
{
    struct Case {
        const char *Name;
        int Side;
        int ZRef;
        double ZOffset;
        bool Locked;
    };
    const Case cases[] = {
        { "top, from top, no offset", 0, 0, 0.0, true },
        { "offset below tolerance", 0, 0, 1e-13, true },
        { "offset", 0, 0, 1e-6, false },
        { "from the middle", 0, 1, 0.0, false },
        { "side face", 1, 0, 0.0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *pocket = Add<TItemRT>();
        pocket->SetSide(c.Side);
        pocket->Position().PosZ().SetRefType(c.ZRef);
        pocket->Position().PosZ().SetValue(c.ZOffset);
        auto drill = std::make_unique<TItemBohrung>();
        drill->SetSide(c.Side);
        drill->Position().PosZ().SetRefType(c.ZRef);
        drill->Position().PosZ().SetValue(c.ZOffset);
        TItemBohrung *d = Add(std::move(drill));
        for (TItemBase *item : { static_cast<TItemBase *>(pocket), static_cast<TItemBase *>(d) }) {
            if (!CanEditItemForm(item))
                continue; // a pocket on a side face has no frame
            TFrItemBase *frame = Open(item);
            auto *lock = dynamic_cast<IItemZLock *>(frame);
            ASSERT_NE(lock, nullptr);
            EXPECT_EQ(lock->PosZEnabled(), !c.Locked);
            delete frame;
        }
    }
}

TEST_F(ItemFramesTest, RectangularPocketHintsWithoutVariableName)
{
    auto *pocket = Add<TItemRT>();
    TFrItemBase *frame = Open(pocket);
    auto *lock = dynamic_cast<IItemZLock *>(frame);
    ASSERT_NE(lock, nullptr);
    QLabel *z = lock->PositionFrame()->AxisLabel(3);
    EXPECT_EQ(z->toolTip(), QStringLiteral("click to enable"));
    Click(z);
    EXPECT_EQ(z->toolTip(), QStringLiteral("click to disable"));
    Click(z);
    EXPECT_EQ(z->toolTip(), QStringLiteral("click to enable"));
    delete frame;
}

// ----- sub-frames ---------------------------------------------------------------------------------

TEST_F(ItemFramesTest, DrillingSideTransformCodes)
{
    // From \ to 0..4.
    const int expected[5][5] = {
        { 0, -2, -1, 2, 1 },
        { 2, 0, 3, 12, -3 },
        { 1, -3, 0, 3, 11 },
        { -2, 12, -3, 0, 3 },
        { -1, 3, 11, -3, 0 },
    };
    for (int from = 0; from <= 4; ++from)
        for (int to = 0; to <= 4; ++to)
            EXPECT_EQ(TFrItmDrillingSide::TransformCode(from, to), expected[from][to]) << from << " -> " << to;
    EXPECT_EQ(TFrItmDrillingSide::TransformCode(5, 1), 0);
    EXPECT_EQ(TFrItmDrillingSide::TransformCode(1, -1), 0);
}

namespace
{
class TTurnRecordingDrilling : public TItemBohrung
{
public:
    using TItemBohrung::TItemBohrung;
    std::vector<int> Codes;
    void TurnAround(int Code) override
    {
        Codes.push_back(Code);
        TItemBohrung::TurnAround(Code);
    }
};
} // namespace

TEST_F(ItemFramesTest, SideButtonsTurnTheDrilling)
{
    struct Case {
        int From, To, Code;
    };
    for (const Case c : { Case { 1, 3, 12 }, Case { 2, 4, 11 }, Case { 4, 1, 3 } }) {
        SCOPED_TRACE(c.From * 10 + c.To);
        auto *d = Add(std::make_unique<TTurnRecordingDrilling>());
        d->SetSide(c.From);
        TFrItmDrillingSide side;
        side.SetItem(d);
        EXPECT_TRUE(side.SideButton(c.From)->isChecked());
        side.SideButton(c.To)->click();
        EXPECT_EQ(d->Codes, std::vector<int> { c.Code });
        EXPECT_EQ(d->Side(), c.To);
        EXPECT_TRUE(side.SideButton(c.To)->isChecked());
        EXPECT_FALSE(side.SideButton(c.From)->isChecked());
        side.SideButton(c.To)->click(); // the side it is on: nothing turns
        EXPECT_EQ(d->Codes.size(), 1u);
    }
    // The panel between the side buttons follows the item colours.
    TFrItmDrillingSide side;
    GlbCfgItemColors()->SetColor(TGlbCfgItemColors::icPanelTop, QColorToColor(QColor(0x12, 0x34, 0x56)));
    EXPECT_TRUE(side.findChild<QToolButton *>(QStringLiteral("btnPanel"))->styleSheet().contains(QStringLiteral("#123456")));
}

TEST_F(ItemFramesTest, DrillThroughOnlyForVerticalDrillings)
{
    auto *vertical = Add<TItemBohrung>();
    auto *horizontal = Add<TItemBohrung>();
    horizontal->SetSide(2);
    TFrItmDrillingDepth depth;
    depth.show();
    depth.SetItem(horizontal);
    EXPECT_FALSE(depth.ThroughButton()->isVisible());
    vertical->Depth().SetValue(10);
    depth.SetItem(vertical);
    EXPECT_TRUE(depth.ThroughButton()->isVisible());
    // The field is bound to the drilling's depth, through or not: it shows the depth the
    // item keeps, stays open, and what is typed there is the item's depth.
    for (const bool through : { true, false }) {
        SCOPED_TRACE(through);
        depth.ThroughButton()->click();
        EXPECT_EQ(vertical->Through(), through);
        EXPECT_EQ(depth.DepthEdit()->text(), QStringLiteral("10.000"));
        EXPECT_TRUE(depth.DepthEdit()->isEnabled());
        EXPECT_DOUBLE_EQ(double(vertical->Depth().Value()), 10);
    }
    depth.ThroughButton()->click();
    Type(depth.DepthEdit(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(double(vertical->Depth().Value()), 12);
    EXPECT_TRUE(vertical->Through());
}

TEST_F(ItemFramesTest, ToolChoiceStartsWithVariableAndFillsTypeAndDiameter)
{
    TFakeToolSelector selector;
    selector.Tools.push_back(std::make_unique<TFakeTool>("R2", "zweiter Fräser", "103", 12.0, false, tsRouter));
    selector.Tools.push_back(std::make_unique<TFakeTool>("R1", "Anfang", "101", 8.0, false, tsRouter));
    selector.Tools.push_back(std::make_unique<TFakeTool>("R3", "Zentrum", "102", 20.0, true, tsRouter));
    selector.Tools.push_back(std::make_unique<TFakeTool>("D1", "Bohrer 5", "201", 5.0, false, tsDrill));
    SetItemFrameToolSelector(&selector);
    auto *pocket = Add<TItemKT>();
    TFrItemBase *frame = Open(pocket);
    auto *tool = frame->findChild<TFrItmToolSelect *>(QStringLiteral("frTool"));
    ASSERT_NE(tool, nullptr);
    QComboBox *combo = tool->ToolCombo();
    // Routers only: "<variabel>", one separator, hosted first, then by description.
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    EXPECT_EQ(texts, (QStringList { QStringLiteral("<variabel>"), QString(), QStringLiteral("Zentrum"),
                         QStringLiteral("Anfang"), QStringLiteral("zweiter Fräser") }));
    EXPECT_TRUE(tool->ToolTypeEdit()->isEnabled());
    tool->ChooseEntry(texts.indexOf(QStringLiteral("Anfang")));
    EXPECT_EQ(pocket->ToolId().Value(), QStringLiteral("R1"));
    EXPECT_EQ(pocket->Tooltype().Value(), 101);
    EXPECT_DOUBLE_EQ(pocket->ToolDiam().Value(), 8.0);
    EXPECT_FALSE(tool->ToolTypeEdit()->isEnabled());
    EXPECT_FALSE(tool->DiameterEdit()->isEnabled());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Anfang"));
    tool->ChooseEntry(0);
    EXPECT_EQ(pocket->ToolId().Value(), QString());
    EXPECT_TRUE(tool->ToolTypeEdit()->isEnabled());
    EXPECT_TRUE(tool->DiameterEdit()->isEnabled());
    // A tool that left the register empties the choice.
    pocket->ToolId().SetValue(QStringLiteral("R2"));
    tool->RebuildList();
    selector.Tools.erase(selector.Tools.begin());
    tool->ChooseEntry(combo->findData(QStringLiteral("R2")));
    EXPECT_EQ(pocket->ToolId().Value(), QString());
    delete frame;

    // A groove offers saws and routers, no diameter; drills are not among them, and a
    // class without tools adds no separator.
    auto *groove = Add<TItemNut>();
    frame = Open(groove);
    tool = frame->findChild<TFrItmToolSelect *>(QStringLiteral("frTool"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ToolCombo()->count(), 4); // variable, separator, two routers
    EXPECT_EQ(tool->ToolCombo()->findData(QStringLiteral("D1")), -1);
    EXPECT_TRUE(tool->DiameterPanel()->isHidden());
    delete frame;
}

// The wheel turned over an item frame scrolls the pane: a combo box or a spin field the
// pointer passes over keeps its value (a dowel drilling changed to the through drill by
// scrolling is drilled with it), and the wheel gives it no focus.
TEST_F(ItemFramesTest, TheWheelOverAnUnfocusedComboOrSpinFieldScrollsThePane)
{
    TFakeToolSelector selector;
    selector.Tools.push_back(std::make_unique<TFakeTool>("BO_V05", "Dübelbohrer 8 rechts (V05)", "1", 8.0, false, tsDrill));
    selector.Tools.push_back(std::make_unique<TFakeTool>("BO_V12", "Durchgangsbohrer 8 (V12)", "2", 8.0, false, tsDrill));
    SetItemFrameToolSelector(&selector);
    TFrEditorItems pane;
    pane.resize(320, 160);
    pane.show();
    auto *drill = Add<TItemBohrung>();
    ASSERT_TRUE(pane.EditItem(drill));
    auto *tool = pane.Frame()->findChild<TFrItmToolSelect *>();
    ASSERT_NE(tool, nullptr);
    QComboBox *combo = tool->ToolCombo();
    tool->RebuildList();
    tool->ChooseEntry(combo->findData(QStringLiteral("BO_V05")));
    ASSERT_EQ(drill->ToolId().Value(), QStringLiteral("BO_V05"));
    auto *cycle = pane.Frame()->findChild<QSpinBox *>(QStringLiteral("edtCycle"));
    ASSERT_NE(cycle, nullptr);
    const int cycleBefore = drill->Cycle().Value();
    QScrollBar *bar = pane.findChild<QScrollArea *>()->verticalScrollBar();
    const auto turn = [](QWidget *W, int Delta) {
        const QPointF local = QRectF(W->rect()).center();
        QWheelEvent wheel(local, QPointF(W->mapToGlobal(local.toPoint())), QPoint(), QPoint(0, Delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &wheel);
    };

    for (QWidget *w : { static_cast<QWidget *>(combo), static_cast<QWidget *>(cycle) }) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
        bar->setValue(bar->minimum());
        for (const int delta : { -120, 120, -120 })
            turn(w, delta);
        EXPECT_FALSE(w->hasFocus());
        EXPECT_EQ(drill->ToolId().Value(), QStringLiteral("BO_V05"));
        EXPECT_EQ(combo->currentData().toString(), QStringLiteral("BO_V05"));
        EXPECT_EQ(drill->Cycle().Value(), cycleBefore);
        // The turn went on to the pane, which scrolled.
        if (bar->maximum() > bar->minimum()) {
            EXPECT_GT(bar->value(), bar->minimum());
        }
    }

    SetItemFrameToolSelector(nullptr);
}

// The condition field of an active item shows "True". Entering it evaluates the text
// for the hint; in an expression "True" is a plain name, which the document would make
// a variable of value 0 (a stray variable "True" while tabbing through drilling frames).
// Typing a condition that names a variable still uses the variable.
TEST_F(ItemFramesTest, EnteringTheConditionFieldMakesNoVariable)
{
    FPlate->SetParams({ QStringLiteral("H=720") });
    const TBoardVariables context(*FPlate);
    auto *drill = Add<TItemBohrung>();
    TFrItemBase *frame = Open(drill);
    ASSERT_NE(frame, nullptr);
    auto *condition = frame->findChild<QLineEdit *>(QStringLiteral("edtCondition"));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->text(), QStringLiteral("True"));
    for (int pass = 0; pass < 2; ++pass) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(condition, &in);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(condition, &out);
    }
    EXPECT_EQ(FPlate->ParamVariables().IndexOf(QStringLiteral("True")), -1);
    EXPECT_EQ(FPlate->ParamVariables().Count(), 1);
    EXPECT_TRUE(drill->Existance().Value());
    Type(condition, QStringLiteral("H > 500"));
    EXPECT_EQ(drill->Existance().Expression(), QStringLiteral("H > 500"));
    EXPECT_TRUE(drill->Existance().Value());
    EXPECT_EQ(FPlate->ParamVariables().Count(), 1);
    delete frame;
}

// Letters typed into a number field make a variable of that name (value 0) in the
// board's list, as any name that an expression uses and no list defines: the frame says
// at once which, in a box owned by its window. "Nein" takes the entry back (the depth as
// it was, expression and all; the variable gone and its name free to be made again), "Ja"
// keeps both. A name the board has asks nothing. A negative diameter is refused with a
// word and the diameter stays.
TEST_F(ItemFramesTest, AnEntryThatMakesAVariableSaysSoAndCanBeTakenBack)
{
    FPlate->SetParams({ QStringLiteral("H=720") });
    const TBoardVariables context(*FPlate);
    auto *drill = Add<TItemBohrung>();
    drill->Depth().SetValue(12);
    drill->Diameter().SetValue(8);
    TFrItemBase *frame = Open(drill);
    ASSERT_NE(frame, nullptr);
    auto *depth = Find<QLineEdit>(frame, QStringLiteral("FrItmDrillingDepth/edtDepth"));
    auto *diameter = Find<QLineEdit>(frame, QStringLiteral("edtDiameter"));
    ASSERT_TRUE(depth && diameter);

    struct TCase {
        const char *Typed;
        QLineEdit *Field;
        QMessageBox::StandardButton Answer;
        const char *Told; // what the box says; null: no box
        double Depth;
        const char *DepthExpression;
        double Diameter;
        QStringList Variables;
    };
    const QStringList h { QStringLiteral("H") };
    const QStringList kept { QStringLiteral("H"), QStringLiteral("abc") };
    const TCase cases[] = {
        { "abc", depth, QMessageBox::No, "abc = 0", 12, "", 8, h },
        { "abc", depth, QMessageBox::Yes, "abc = 0", 0, "abc", 8, kept },
        { "H/60", depth, QMessageBox::NoButton, nullptr, 12, "H/60", 8, kept },
        { "b1 + b2", depth, QMessageBox::No, "b1 = 0\n    b2 = 0", 12, "H/60", 8, kept },
        { "-8", diameter, QMessageBox::Ok, "Durchmesser kann nicht negativ sein: \"-8", 12, "H/60", 8, kept },
        { "6", diameter, QMessageBox::NoButton, nullptr, 12, "H/60", 6, kept },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        QStringList told;
        QWidget *owner = nullptr;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->text();
                owner = box->parentWidget();
                box->button(c.Answer)->click();
            }
        });
        answer.start();
        Type(c.Field, QString::fromUtf8(c.Typed));
        answer.stop();
        if (c.Told) {
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.Told))) << told[0].toStdString();
            EXPECT_EQ(owner, c.Field->window());
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        }
        EXPECT_DOUBLE_EQ(double(drill->Depth().Value()), c.Depth);
        EXPECT_EQ(drill->Depth().Expression(), QString::fromUtf8(c.DepthExpression));
        EXPECT_DOUBLE_EQ(double(drill->Diameter().Value()), c.Diameter);
        QStringList variables;
        for (int i = 0; i < FPlate->ParamVariables().Count(); ++i)
            variables << FPlate->ParamVariables().Variable(i)->Name();
        EXPECT_EQ(variables, c.Variables);
        // The field shows what the parameter holds.
        const QString shown = c.Field == depth && *c.DepthExpression ? QString::fromUtf8(c.DepthExpression)
            : QString::number(c.Field == depth ? c.Depth : c.Diameter, 'f', 3);
        EXPECT_EQ(c.Field->text(), shown);
    }
    delete frame;
}

// Every size field of the item frames refuses what cannot be cut, as the diameter does: a
// value below 0 always, 0 where nothing of that size exists (a pocket's width; a corner
// radius or a groove's width of 0 is fine), typed or given by an expression whose value
// is one. A refused entry changes nothing and the box names the size; a coordinate takes
// any value.
TEST_F(ItemFramesTest, SizeFieldsRefuseWhatCannotBeCut)
{
    FPlate->SetParams({ QStringLiteral("n=-200") });
    const TBoardVariables context(*FPlate);
    using TMake = std::function<TItemBase *()>;
    using TParam = std::function<TExpDouble &(TItemBase *)>;
    enum TRule { Any, NotNegative, Positive };
    struct TCase {
        TMake Make;
        const char *Field;
        TParam Param;
        TRule Rule;
        const char *Size; // the size the box names
    };
    const auto rt = [](TItemBase *I) { return static_cast<TItemRT *>(I); };
    const std::vector<TCase> cases {
        { [&] { return Add<TItemRT>(); }, "edtWidth", [&](TItemBase *I) -> TExpDouble & { return rt(I)->Width(); }, Positive, "Breite" },
        { [&] { return Add<TItemRT>(); }, "edtHeight", [&](TItemBase *I) -> TExpDouble & { return rt(I)->Height(); }, Positive, "Höhe" },
        { [&] { return Add<TItemRT>(); }, "edtRadius", [&](TItemBase *I) -> TExpDouble & { return rt(I)->Radius(); }, NotNegative, "Rundung" },
        { [&] { return Add<TItemRT>(); }, "edtDepth", [&](TItemBase *I) -> TExpDouble & { return rt(I)->Depth(); }, NotNegative, "Tiefe" },
        { [&] { return Add<TItemRT>(); }, "frDepthSteps/edtDeltaDepth", [&](TItemBase *I) -> TExpDouble & { return rt(I)->DeltaDepth(); }, NotNegative, "Schrittweite" },
        { [&] { return Add<TItemRT>(); }, "frTool/edtDiameter", [&](TItemBase *I) -> TExpDouble & { return rt(I)->ToolDiam(); }, NotNegative, "Durchmesser" },
        { [&] { return Add<TItemKT>(); }, "edtDiameter", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemKT *>(I)->Diameter(); }, Positive, "Durchmesser" },
        { [&] { return Add<TItemNut>(); }, "edtWidth", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemNut *>(I)->Width(); }, NotNegative, "Breite" },
        { [&] { return Add<TItemText>(); }, "edtHeight", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemText *>(I)->TextHeight(); }, Positive, "Schrifthöhe" },
        { [&] { return Add<TItemEllipse>(); }, "edtRadius1", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemEllipse *>(I)->Radius1(); }, Positive, "Radius 1" },
        // Between its two points an arc of radius 0 is the half circle through both.
        { [&] { return Add<TItemArc>(); }, "edtRadius",
            [](TItemBase *I) -> TExpDouble & { return static_cast<TArcDef0 &>(static_cast<TItemArc *>(I)->ArcDef()).Radius(); }, NotNegative, "Radius" },
        { [&] { return Add<TItemKontur>(); }, "frAnfahr/edtDistance", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemKontur *>(I)->Anfahr().Distance(); }, NotNegative, "Abstand" },
        { [&] { return Add<TItemSaugerKreis>(); }, "edtDiameter", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemSaugerKreis *>(I)->Diameter(); }, Positive, "Breite" },
        { [&] { return Add<TItemSaugerKreis>(); }, "edtCollisionDistance", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemSauger *>(I)->CollisionDistance(); }, NotNegative, "Kollisionsabstand" },
        { [&] { return Add<TItemSaugerRechteck>(); }, "edtBreite", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemSaugerRechteck *>(I)->Breite(); }, Positive, "Breite" },
        { [&] { return Add<TItemBohrung>(); }, "FrItmDrillingDepth/edtDepth", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemBohrung *>(I)->Depth(); }, NotNegative, "Bohrtiefe" },
        { [&] { return Add<TItemLRVert>(); }, "edtGrid", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemLochreihe *>(I)->Grid(); }, Positive, "Rasterweite" },
        { [&] { return Add<TItemLRVert>(); }, "edtMargin", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemLochreihe *>(I)->Margin(); }, NotNegative, "Rand" },
        { [&] { return Add<TItemLRVert>(); }, "edtDiameter", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemLochreihe *>(I)->Diameter(); }, NotNegative, "Durchmesser" },
        // A coordinate: below the face or left of the board is a place, not a size.
        { [&] { return Add<TItemLRVert>(); }, "edtPosA2", [](TItemBase *I) -> TExpDouble & { return static_cast<TItemLochreihe *>(I)->PosA(2); }, Any, nullptr },
    };
    struct TEntry {
        const char *Typed;
        double Value;
        bool Expression;
    };
    const TEntry entries[] = { { "-200", -200, false }, { "0", 0, false }, { "n", -200, true }, { "7", 7, false } };
    for (const TCase &c : cases) {
        TItemBase *item = c.Make();
        TFrItemBase *frame = Open(item);
        ASSERT_NE(frame, nullptr);
        SCOPED_TRACE(frame->objectName().toStdString() + " " + c.Field);
        auto *edit = Find<QLineEdit>(frame, QLatin1String(c.Field));
        ASSERT_NE(edit, nullptr);
        for (const TEntry &e : entries) {
            SCOPED_TRACE(e.Typed);
            c.Param(item).SetValue(50);
            QStringList told;
            QTimer answer;
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    told << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            answer.start();
            Type(edit, QString::fromLatin1(e.Typed));
            answer.stop();
            const bool refused = c.Rule != Any && (e.Value < 0 || (c.Rule == Positive && e.Value == 0));
            if (refused) {
                ASSERT_EQ(told.size(), 1);
                EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.Size) + QLatin1Char(' '))) << told[0].toStdString();
                // The entry as the field shows it ("-200.000"), an expression as typed.
                EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1%2").arg(QLatin1String(e.Typed), e.Expression ? QStringLiteral("\"") : QStringLiteral("."))))
                    << told[0].toStdString();
                if (e.Expression) {
                    EXPECT_TRUE(told[0].contains(QStringLiteral("ergibt -200mm"))) << told[0].toStdString();
                }
                EXPECT_DOUBLE_EQ(double(c.Param(item).Value()), 50);
                EXPECT_FALSE(c.Param(item).HasExpression());
            } else {
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                EXPECT_DOUBLE_EQ(double(c.Param(item).Value()), e.Value);
                EXPECT_EQ(c.Param(item).HasExpression(), e.Expression);
            }
        }
        delete frame;
    }
}

// Every count field refuses what makes nothing, as the size fields do: a row of holes
// below 1, a pass count below 0 (0 takes the depth in steps of the step width), a loop
// step of 0 (it repeats nothing), and a count beyond the repetition bound; typed or given
// by an expression whose value is one. A refused entry changes nothing and the box
// names the count; a count within its range is taken.
TEST_F(ItemFramesTest, CountFieldsRefuseWhatMakesNothing)
{
    FPlate->SetParams({ QStringLiteral("n=-3") });
    const TBoardVariables context(*FPlate);
    using TMake = std::function<TItemBase *()>;
    // The value and whether it is an expression.
    using TRead = std::function<std::pair<double, bool>(TItemBase *)>;
    using TReset = std::function<void(TItemBase *)>;
    enum TRule { NotNegative, Positive, NotZero };
    struct TCase {
        TMake Make;
        const char *Field;
        TRead Read;
        TReset Reset; // to 5
        TRule Rule;
        const char *Count; // the count the box names
    };
    const auto integer = [](TExpInteger &V) { return std::pair<double, bool>(V.Value(), V.HasExpression()); };
    const std::vector<TCase> cases {
        { [&] { return Add<TItemLRVert>(); }, "edtCount",
            [&](TItemBase *I) { return integer(static_cast<TItemLochreihe *>(I)->Count()); },
            [](TItemBase *I) { static_cast<TItemLochreihe *>(I)->Count().SetValue(5); }, Positive, "Anzahl" },
        { [&] { return Add<TItemLrHori>(); }, "edtCount",
            [&](TItemBase *I) { return integer(static_cast<TItemLochreihe *>(I)->Count()); },
            [](TItemBase *I) { static_cast<TItemLochreihe *>(I)->Count().SetValue(5); }, Positive, "Anzahl" },
        { [&] { return Add<TItemKontur>(); }, "frDepthSteps/edtDeltaCount",
            [&](TItemBase *I) { return integer(static_cast<TItemKontur *>(I)->DeltaCount()); },
            [](TItemBase *I) { static_cast<TItemKontur *>(I)->DeltaCount().SetValue(5); }, NotNegative, "Anzahl Schritte" },
        { [&] { return Add<TItemRT>(); }, "frDepthSteps/edtDeltaCount",
            [&](TItemBase *I) { return integer(static_cast<TItemTasche *>(I)->DeltaCount()); },
            [](TItemBase *I) { static_cast<TItemTasche *>(I)->DeltaCount().SetValue(5); }, NotNegative, "Anzahl Schritte" },
        { [&] { return Add<TItemKT>(); }, "frDepthSteps/edtDeltaCount",
            [&](TItemBase *I) { return integer(static_cast<TItemTasche *>(I)->DeltaCount()); },
            [](TItemBase *I) { static_cast<TItemTasche *>(I)->DeltaCount().SetValue(5); }, NotNegative, "Anzahl Schritte" },
        { [&] { return Add<TItemLoop>(); }, "edtStepValue",
            [&](TItemBase *I) {
                TExpDouble &v = static_cast<TItemLoop *>(I)->StepValue();
                return std::pair<double, bool>(v.Value(), v.HasExpression());
            },
            [](TItemBase *I) { static_cast<TItemLoop *>(I)->StepValue().SetValue(5); }, NotZero, "Schrittwert" },
    };
    struct TEntry {
        const char *Typed;
        double Value;
        bool Expression;
    };
    const TEntry entries[] = { { "-3", -3, false }, { "0", 0, false }, { "n", -3, true }, { "3", 3, false },
        { "100001", 100001, false } };
    for (const TCase &c : cases) {
        TItemBase *item = c.Make();
        TFrItemBase *frame = Open(item);
        ASSERT_NE(frame, nullptr);
        SCOPED_TRACE(frame->objectName().toStdString() + " " + c.Field);
        auto *edit = Find<QLineEdit>(frame, QLatin1String(c.Field));
        ASSERT_NE(edit, nullptr);
        for (const TEntry &e : entries) {
            SCOPED_TRACE(e.Typed);
            c.Reset(item);
            QStringList told;
            QTimer answer;
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    told << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            answer.start();
            Type(edit, QString::fromLatin1(e.Typed));
            answer.stop();
            const bool refused = (e.Value < 0 && c.Rule != NotZero) || (e.Value == 0 && c.Rule != NotNegative)
                || (e.Value > 100000 && c.Rule != NotZero);
            const auto [value, expression] = c.Read(item);
            if (refused) {
                ASSERT_EQ(told.size(), 1);
                EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.Count) + QLatin1Char(' '))) << told[0].toStdString();
                EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1\"").arg(QLatin1String(e.Typed)))) << told[0].toStdString();
                if (e.Expression) {
                    EXPECT_TRUE(told[0].contains(QStringLiteral("ergibt -3"))) << told[0].toStdString();
                }
                EXPECT_DOUBLE_EQ(value, 5);
                EXPECT_FALSE(expression);
                // The field shows what the item keeps.
                EXPECT_DOUBLE_EQ(edit->text().replace(u',', u'.').toDouble(), 5.0) << edit->text().toStdString();
            } else {
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                EXPECT_DOUBLE_EQ(value, e.Value);
                EXPECT_EQ(expression, e.Expression);
            }
        }
        delete frame;
    }
}

// A depth deeper than the board along the bore is refused where it is typed: from the
// top the board's thickness, from an end its length; a through bore goes through
// whatever its depth says. A pocket's depth alike.
TEST_F(ItemFramesTest, ADepthDeeperThanTheBoardIsRefusedInTheField)
{
    struct TCase {
        const char *Kind;
        std::function<TItemBase *()> Make;
        const char *Field;
        std::function<TExpDouble &(TItemBase *)> Depth;
        const char *Typed;
        const char *Told; // null: taken
    };
    const auto drilling = [this](int Side, bool Through) {
        auto *d = Add<TItemBohrung>();
        if (Side != 0)
            d->SetSide(Side);
        d->SetThrough(Through);
        return d;
    };
    const auto depthOf = [](TItemBase *I) -> TExpDouble & { return static_cast<TItemBohrung *>(I)->Depth(); };
    const std::vector<TCase> cases {
        { "from the top, deeper", [&] { return drilling(0, false); }, "FrItmDrillingDepth/edtDepth", depthOf, "25",
            "Bohrtiefe kann nicht größer als die Plattendicke (19mm) sein: \"25.000\"" },
        { "from the top, as thick", [&] { return drilling(0, false); }, "FrItmDrillingDepth/edtDepth", depthOf, "19", nullptr },
        { "through", [&] { return drilling(0, true); }, "FrItmDrillingDepth/edtDepth", depthOf, "25", nullptr },
        { "from the left end", [&] { return drilling(1, false); }, "FrItmDrillingDepth/edtDepth", depthOf, "30", nullptr },
        { "from the left end, longer", [&] { return drilling(1, false); }, "FrItmDrillingDepth/edtDepth", depthOf, "900",
            "Bohrtiefe kann nicht größer als die Plattenlänge (800mm) sein: \"900.000\"" },
        { "a pocket", [&] { return Add<TItemRT>(); }, "edtDepth",
            [](TItemBase *I) -> TExpDouble & { return static_cast<TItemRT *>(I)->Depth(); }, "25",
            "Tiefe kann nicht größer als die Plattendicke (19mm) sein: \"25.000\"" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TItemBase *item = c.Make();
        c.Depth(item).SetValue(12);
        TFrItemBase *frame = Open(item);
        ASSERT_NE(frame, nullptr);
        auto *edit = Find<QLineEdit>(frame, QLatin1String(c.Field));
        ASSERT_NE(edit, nullptr);
        QStringList told;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        Type(edit, QString::fromLatin1(c.Typed));
        answer.stop();
        if (c.Told) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.Told))) << told[0].toStdString();
            EXPECT_DOUBLE_EQ(double(c.Depth(item).Value()), 12);
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
            EXPECT_DOUBLE_EQ(double(c.Depth(item).Value()), QString::fromLatin1(c.Typed).toDouble());
        }
        delete frame;
    }
}

// An arc's radius between its start and end point may be 0 (it makes the half circle
// through both points) but not below; an arc around a centre needs a radius above 0.
TEST_F(ItemFramesTest, ArcRadiusFieldsTakeWhatTheirDefinitionMakes)
{
    struct TCase {
        int DefType;
        const char *Typed;
        bool Taken;
    };
    const TCase cases[] = { { 0, "0", true }, { 0, "-5", false }, { 0, "40", true }, { 2, "0", false },
        { 2, "-5", false }, { 2, "40", true } };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.DefType) + " " + c.Typed);
        auto *arc = Add<TItemArc>();
        auto &byPoints = static_cast<TArcDef0 &>(arc->ArcDef());
        byPoints.PStart().SetRef(TVektor { 100, 100, 0 });
        byPoints.PEnd().SetRef(TVektor { 200, 100, 0 });
        arc->SetDefType(c.DefType);
        TExpDouble &radius = c.DefType == 0 ? static_cast<TArcDef0 &>(arc->ArcDef()).Radius()
                                            : static_cast<TArcDef2 &>(arc->ArcDef()).Radius();
        radius.SetValue(25);
        TFrItemBase *frame = Open(arc);
        ASSERT_NE(frame, nullptr);
        auto *edit = Find<QLineEdit>(frame, QStringLiteral("edtRadius"));
        ASSERT_NE(edit, nullptr);
        QStringList told;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        Type(edit, QString::fromLatin1(c.Typed));
        answer.stop();
        EXPECT_EQ(told.isEmpty(), c.Taken) << told.join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(double(radius.Value()), c.Taken ? QString::fromLatin1(c.Typed).toDouble() : 25.0);
        if (c.Taken && c.DefType == 0 && radius.Value() == 0) {
            // The half circle through start and end.
            TVektor m, p0, p1;
            Extended r = 0, phi = 0, t0 = 0, t1 = 0;
            arc->GetTransferData(m, p0, p1, r, phi, t0, t1);
            EXPECT_NEAR(double(std::fabs(phi)), M_PI, 1e-9);
        }
        delete frame;
    }
}

// ----- drilling rows -------------------------------------------------------------------------------

// The three rows across a drilling row's axis say which they are (A, B, C), only those
// switched on take values, and each switched-on one shows where its holes lie: a
// horizontal row in a 16 mm board whose row B is measured from the middle drills at
// Z 8, and the frame says so beside B, while A and C wait greyed.
TEST_F(ItemFramesTest, EachRowAcrossTheAxisSaysWhichItIsAndWhereItDrills)
{
    FPlate->SetSize(500, 120, 16);
    auto *row = Add<TItemLrHori>();
    row->SetSide(1);
    row->SetRichtung(1);
    row->SetChkA(1, false);
    row->SetChkA(2, true);
    row->SetChkA(3, false);
    row->PosA(1).SetPosRef(0, QString(), 50);
    row->PosA(2).SetPosRef(1, QString(), 0);
    row->PosA(3).SetPosRef(2, QString(), 50);
    auto *frame = dynamic_cast<TFrItemDrillingRow *>(Open(row));
    ASSERT_NE(frame, nullptr);
    const QStringList captions { QStringLiteral("Z-Position A:"), QStringLiteral("Z-Position B:"),
        QStringLiteral("Z-Position C:") };
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        auto *edit = Find<QLineEdit>(frame, QStringLiteral("edtPosA%1").arg(p));
        auto *at = Find<QLabel>(frame, QStringLiteral("lblPosA%1").arg(p));
        ASSERT_TRUE(edit && at);
        auto *form = qobject_cast<QFormLayout *>(edit->parentWidget()->parentWidget()->layout());
        ASSERT_NE(form, nullptr);
        auto *caption = qobject_cast<QLabel *>(form->labelForField(edit->parentWidget()));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), captions[p - 1]);
        EXPECT_EQ(edit->isEnabled(), p == 2);
        EXPECT_EQ(at->text(), p == 2 ? QStringLiteral("Z = 8 mm") : QString());
    }
    ASSERT_TRUE(row->RowPosition(2));
    EXPECT_DOUBLE_EQ(double(*row->RowPosition(2)), 8.0);
    // Switching row A on shows where it drills; switching B off greys it.
    frame->PosRef(10);
    frame->PosRef(21);
    EXPECT_TRUE(Find<QLineEdit>(frame, QStringLiteral("edtPosA1"))->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(frame, QStringLiteral("edtPosA2"))->isEnabled());
    EXPECT_EQ(Find<QLabel>(frame, QStringLiteral("lblPosA1"))->text(),
        QStringLiteral("Z = %1 mm").arg(FormatFloatPattern(QStringLiteral("0.###"), double(*row->RowPosition(1)), LocalDecimalSeparator())));
    delete frame;
}

TEST_F(ItemFramesTest, HorizontalRowEnablesOnlyItsDirectionsAlignments)
{
    auto *row = Add<TItemLrHori>();
    row->SetSide(1);
    auto *frame = dynamic_cast<TFrItemDrillingRow *>(Open(row));
    ASSERT_NE(frame, nullptr);
    for (int tag = 0; tag < 6; ++tag)
        EXPECT_EQ(frame->AlignButton(tag)->isEnabled(), tag < 3) << tag;
    frame->AlignButton(2)->click();
    EXPECT_EQ(row->Richtung(), 0);
    EXPECT_EQ(row->AdjType(), 2);
    EXPECT_TRUE(frame->AlignButton(2)->isChecked());
    EXPECT_FALSE(frame->AlignButton(0)->isChecked());
    EXPECT_EQ(frame->StartButton(0)->toolTip(), QStringLiteral("von links"));
    EXPECT_EQ(frame->PosButton(1, 2)->toolTip(), QStringLiteral("von hinten"));
    delete frame;
}

TEST_F(ItemFramesTest, ExtraPositionButtonsActivateChangeAndDeactivate)
{
    auto *row = Add<TItemLRVert>();
    auto *frame = dynamic_cast<TFrItemDrillingRow *>(Open(row));
    ASSERT_NE(frame, nullptr);
    struct Step {
        int Tag;
        bool Active;
        int Type;
    };
    const Step steps[] = {
        { 21, true, 1 },  // inactive: activates with that type
        { 22, true, 2 },  // another type
        { 22, false, 0 }, // the active type: off, type 0
        { 20, true, 0 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.Tag);
        frame->PosButton(s.Tag / 10, s.Tag % 10)->click();
        EXPECT_EQ(row->ChkA(2), s.Active);
        EXPECT_EQ(row->PosA(2).RefType(), s.Type);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(frame->PosButton(2, t)->isChecked(), s.Active && t == s.Type);
        EXPECT_FALSE(row->ChkA(1));
    }
    // Another direction binds the start to the other axis, with the hints of that side.
    row->Position().PosY().SetValue(77);
    frame->AlignButton(4)->click();
    EXPECT_EQ(row->Richtung(), 1);
    EXPECT_EQ(row->AdjType(), 1);
    EXPECT_EQ(frame->StartEdit()->text(), QStringLiteral("77.000"));
    EXPECT_EQ(frame->StartButton(2)->toolTip(), QStringLiteral("von hinten"));
    EXPECT_EQ(frame->PosButton(1, 0)->toolTip(), QStringLiteral("von links"));
    // Margin and count select each other.
    EXPECT_TRUE(frame->MarginRadio()->isChecked());
    frame->CountRadio()->click();
    EXPECT_TRUE(row->C_Count());
    EXPECT_FALSE(frame->MarginRadio()->isChecked());
    delete frame;
}

// ----- hosts ----------------------------------------------------------------------------------------

TEST_F(ItemFramesTest, EditorPaneHostsTheFrameAndRunsTheModuleActions)
{
    TFrEditorItems pane;
    QAction accept, abort, save, add;
    int accepted = 0;
    QObject::connect(&accept, &QAction::triggered, [&] { ++accepted; });
    pane.SetItemActions(&accept, &abort, &save, &add);
    int changes = 0;
    pane.SetOnActiveChanged([&](TFrEditorItems *) { ++changes; });

    EXPECT_FALSE(pane.CanEdit(FPlate.get()));
    EXPECT_FALSE(pane.EditItem(FPlate.get()));
    auto *line = Add<TItemLine>();
    auto *drill = Add<TItemBohrung>();
    EXPECT_TRUE(pane.EditItem(line));
    QPointer<QWidget> first = pane.Frame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), pane.Container());
    EXPECT_TRUE(pane.EditItem(drill)); // replaces the frame
    EXPECT_EQ(pane.Frame()->objectName(), QStringLiteral("TFrItemDrilling"));
    EXPECT_NE(pane.Frame(), first.data());

    pane.SetItemEditorActive(true);
    pane.SetItemEditorActive(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(pane.isHidden());
    pane.Button(0)->click();
    EXPECT_EQ(accepted, 1);
    pane.SetEditorConnected(false);
    EXPECT_FALSE(pane.ItemEditorActive());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(pane.isHidden());
    // OK is the default button unless Enter moves between fields.
    for (const bool enterAsTab : { false, true }) {
        GlbCfgSystem()->SetEnterAsTab(enterAsTab);
        TFrEditorItems other;
        EXPECT_EQ(other.Button(0)->isDefault(), !enterAsTab);
    }
    GlbCfgSystem()->SetEnterAsTab(false);
}

TEST_F(ItemFramesTest, DialogTakesTheItemsCaption)
{
    TFormItemEditor dialog;
    auto *cup = Add<TItemSaugerKreis>();
    EXPECT_FALSE(dialog.SetEditItem(FPlate.get()));
    EXPECT_TRUE(dialog.SetEditItem(cup));
    EXPECT_EQ(dialog.windowTitle(), cup->ItemClassName());
    EXPECT_EQ(dialog.Frame()->objectName(), QStringLiteral("TFrItemCupCircle"));
}

// ----- reference-point frames ------------------------------------------------------------------------

TEST_F(ItemFramesTest, PointFrameSetsReferencesKeepsPositionsAndTakesTheMagicPoint)
{
    auto *line = Add<TItemLine>();
    TPointRef &p = line->P0();
    p.PosX().SetValue(100);
    p.PosY().SetValue(50);
    TFrPointRef frame;
    frame.SetData(&p);
    EXPECT_TRUE(frame.GridButton(0)->isChecked());
    // A click sets both reference types; the offsets stay (the point moves).
    frame.GridButton(22)->click();
    EXPECT_EQ(p.PosX().RefType(), 2);
    EXPECT_EQ(p.PosY().RefType(), 2);
    EXPECT_DOUBLE_EQ(p.PosX().Value(), 100);
    EXPECT_TRUE(frame.GridButton(22)->isChecked());
    EXPECT_FALSE(frame.GridButton(0)->isChecked());
    // A right click keeps the absolute position.
    const double x = double(p.Ref().x);
    frame.KeepPositionGrid(11);
    EXPECT_EQ(p.PosX().RefType(), 1);
    EXPECT_NEAR(double(p.Ref().x), x, 1e-9);
    EXPECT_DOUBLE_EQ(p.PosX().Value(), x - 400);

    // A position linked to another cannot be centred.
    TPosRef other;
    p.PosX().SetLinkedTo(&other);
    frame.UpdateActions();
    EXPECT_FALSE(frame.GridButton(11)->isEnabled());
    EXPECT_FALSE(frame.GridButton(1)->isEnabled());
    EXPECT_TRUE(frame.GridButton(10)->isEnabled()); // Y centred only
    EXPECT_TRUE(frame.GridButton(2)->isEnabled());
    p.PosX().SetLinkedTo(nullptr);

    // Double clicks take the magic point: the Y label only Y, the group all axes.
    MagicPoint().PosX().SetPosRef(2, QString(), -7);
    MagicPoint().PosY().SetPosRef(0, QStringLiteral("DY/2"), 0);
    MagicPoint().PosZ().SetPosRef(1, QString(), 3);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.AxisLabel(2), &dbl);
    EXPECT_EQ(p.PosY().Expression(), QStringLiteral("DY/2"));
    EXPECT_EQ(p.PosX().RefType(), 1);
    QApplication::sendEvent(frame.Group(), &dbl);
    EXPECT_EQ(p.PosX().RefType(), 2);
    EXPECT_DOUBLE_EQ(p.PosX().Value(), -7);
    EXPECT_EQ(p.PosZ().RefType(), 1);
    frame.SetData(nullptr);
    MagicPoint().PosX().SetPosRef(0, QString(), 0);
    MagicPoint().PosY().SetPosRef(0, QString(), 0);
    MagicPoint().PosZ().SetPosRef(0, QString(), 0);
}

TEST_F(ItemFramesTest, PlaneIsNeverCentredInAllThreeAxes)
{
    auto *plane = Add<TItem3dPlane>();
    TFrItemBase *frame = Open(plane);
    auto *p = frame->findChild<TFrPointRefBase *>(QStringLiteral("pntPosition"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GridButton(11)->isEnabled());
    p->AxisButton(1)->click();
    EXPECT_EQ(plane->Position().PosZ().RefType(), 1);
    EXPECT_FALSE(p->GridButton(11)->isEnabled());
    p->AxisButton(0)->click();
    p->GridButton(11)->click();
    EXPECT_FALSE(p->AxisButton(1)->isEnabled());
    EXPECT_TRUE(p->AxisButton(2)->isEnabled());
    delete frame;
}

TEST_F(ItemFramesTest, CodeAndLoopFramesWriteTheirPlainFields)
{
    auto *din = Add<TItemDIN>();
    TFrItemBase *frame = Open(din);
    auto *memo = frame->findChild<QPlainTextEdit *>(QStringLiteral("memLines"));
    ASSERT_NE(memo, nullptr);
    memo->setPlainText(QStringLiteral("G0 X10\nG1 Y20 F1000"));
    EXPECT_EQ(din->Lines(), (QStringList { QStringLiteral("G0 X10"), QStringLiteral("G1 Y20 F1000") }));
    delete frame;

    auto *loop = Add<TItemLoop>();
    loop->SetVariableName(QStringLiteral("i"));
    frame = Open(loop);
    auto *name = frame->findChild<QLineEdit *>(QStringLiteral("edtVariableName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("i"));
    name->setText(QStringLiteral("k"));
    EXPECT_EQ(loop->VariableName(), QStringLiteral("i")); // only when the field is left
    Q_EMIT name->editingFinished();
    EXPECT_EQ(loop->VariableName(), QStringLiteral("k"));
    frame->findChild<QCheckBox *>(QStringLiteral("chkReversed"))->setChecked(true);
    EXPECT_TRUE(loop->Reversed());
    delete frame;
}

TEST_F(ItemFramesTest, EnterMovesToTheNextFieldWhenTheSettingSaysSo)
{
    for (const bool enterAsTab : { true, false }) {
        SCOPED_TRACE(enterAsTab);
        GlbCfgSystem()->SetEnterAsTab(enterAsTab);
        auto *drill = Add<TItemBohrung>();
        TFrItemBase *frame = Open(drill);
        FPanel->show();
        QApplication::setActiveWindow(FPanel.get());
        auto *x = Find<QLineEdit>(frame, QStringLiteral("pntPosition/edtX"));
        x->setFocus();
        ASSERT_TRUE(x->hasFocus());
        x->setText(QStringLiteral("42"));
        x->setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(x, &enter);
        EXPECT_EQ(x->hasFocus(), !enterAsTab);
        EXPECT_EQ(drill->Position().PosX().Value(), enterAsTab ? 42.0 : 0.0);
        FPanel->hide();
        delete frame;
    }
    GlbCfgSystem()->SetEnterAsTab(false);
}

TEST_F(ItemFramesTest, GroupParameterChangesRebuildTheGroup)
{
    auto *group = Add<TItemGruppe>();
    group->ParamVariables().Add(QStringLiteral("Breite"), 300.0);
    // The group reports itself changed up to its board (which redraws the document).
    int changes = 0;
    FPlate->SetOnItemChanged([&](TItemBase *Sender) {
        if (Sender == group)
            ++changes;
    });
    TFrItemBase *frame = Open(group);
    EXPECT_FALSE(group->InvalidateVariables());
    auto *grid = frame->findChild<TFrEditVariable *>(QStringLiteral("frParameters"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->VariableList(), &group->ParamVariables());
    const int before = changes;
    group->ParamVariables().Variable(0)->SetValue(450.0);
    EXPECT_GT(changes, before);
    // Detached: the list is no longer heard and the group invalidates its variables again.
    frame->SetAktItem(nullptr);
    EXPECT_TRUE(group->InvalidateVariables());
    EXPECT_EQ(grid->VariableList(), nullptr);
    const int detached = changes;
    group->ParamVariables().Variable(0)->SetValue(500.0);
    EXPECT_EQ(changes, detached);
    FPlate->SetOnItemChanged({});
    delete frame;
}

// A file already open as an enclosing external group is refused with the message; the
// field goes back to the group's own file.
TEST_F(ItemFramesTest, ExternalGroupRefusesAFileAnEnclosingGroupHolds)
{
    auto *outer = Add<TItemExternalGroup>();
    outer->SetFileName(QStringLiteral("Schrank.ldf"));
    auto *inner = static_cast<TItemExternalGroup *>(
        outer->AddElement(std::make_unique<TItemExternalGroup>()));
    inner->SetFileName(QStringLiteral("Tür.ldf"));
    const QString own = inner->FileName();
    QStringList shown;
    const auto keep = ItemFrameMessageShower();
    ItemFrameMessageShower() = [&](const QString &Text) { shown << Text; };
    TFrItemBase *frame = Open(inner);
    auto *file = Find<QLineEdit>(frame, QStringLiteral("edtFileName"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), own);
    file->setText(QStringLiteral("Schrank.ldf"));
    Q_EMIT file->editingFinished();
    EXPECT_EQ(shown, QStringList({ "Dateiname bereits als externe Gruppe enthalten" }));
    EXPECT_EQ(inner->FileName(), own);
    EXPECT_EQ(file->text(), own);
    // Another file is taken without a word.
    file->setText(QStringLiteral("Blende.ldf"));
    Q_EMIT file->editingFinished();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_NE(inner->FileName(), own);
    ItemFrameMessageShower() = keep;
    delete frame;
}

// The contour text frame shows the item's font and a chosen font becomes the item's.
TEST_F(ItemFramesTest, ContourTextTakesTheChosenFont)
{
    auto *text = Add<TItemText>();
    auto *fonts = new QFontComboBox; // the families the platform offers
    const int count = fonts->count();
    ASSERT_GT(count, 0);
    TTextFont font = text->TextFont();
    font.Name = fonts->itemText(0);
    text->SetTextFont(font);
    delete fonts;
    TFrItemBase *frame = Open(text);
    auto *combo = Find<QFontComboBox>(frame, QStringLiteral("cbxFont"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentFont().family(), text->TextFont().Name);
    if (combo->count() > 1) {
        const QString other = combo->itemText(1);
        combo->setCurrentIndex(1);
        EXPECT_EQ(text->TextFont().Name, other);
    }
    // Binding another item shows its font without changing the first one's.
    const QString first = text->TextFont().Name;
    auto *second = Add<TItemText>();
    font.Name = combo->itemText(0);
    second->SetTextFont(font);
    frame->SetAktItem(second);
    EXPECT_EQ(combo->currentFont().family(), second->TextFont().Name);
    EXPECT_EQ(text->TextFont().Name, first);
    delete frame;
}

// A double click on the comment column's header of a group's parameters swaps which of
// the expression and comment columns takes the free width.
TEST_F(ItemFramesTest, GroupParameterHeaderSwapsTheStretchingColumn)
{
    auto *group = Add<TItemGruppe>();
    group->ParamVariables().Add(QStringLiteral("Breite"), 300.0);
    TFrItemBase *frame = Open(group);
    FPanel->show();
    QCoreApplication::processEvents();
    auto *grid = frame->findChild<TFrEditVariable *>(QStringLiteral("frParameters"));
    ASSERT_NE(grid, nullptr);
    QHeaderView *header = grid->Grid()->horizontalHeader();
    constexpr int expression = TVariableEditModel::colExpression;
    constexpr int comment = TVariableEditModel::colComment;
    ASSERT_EQ(grid->StretchColumn(), comment);
    Q_EMIT header->sectionDoubleClicked(comment);
    EXPECT_EQ(grid->StretchColumn(), expression);
    EXPECT_EQ(header->sectionSize(comment), 20);
    const int both = header->sectionSize(expression) + header->sectionSize(comment);
    Q_EMIT header->sectionDoubleClicked(comment);
    EXPECT_EQ(grid->StretchColumn(), comment);
    EXPECT_EQ(header->sectionSize(expression), both / 2);
    // Other headers leave it as it is.
    Q_EMIT header->sectionDoubleClicked(expression);
    EXPECT_EQ(grid->StretchColumn(), comment);
    FPanel->hide();
    delete frame;
}

// The pane's buttons follow their actions: hidden with them ("Vorgabe" only for a new
// item, "Zufügen" only for an existing one) and disabled with them.
TEST_F(ItemFramesTest, EditorPaneButtonsFollowTheirActions)
{
    TFrEditorItems pane;
    QAction accept, abort, save, add;
    save.setVisible(false);
    pane.SetItemActions(&accept, &abort, &save, &add);
    pane.show();
    EXPECT_TRUE(pane.Button(2)->isHidden());
    EXPECT_FALSE(pane.Button(3)->isHidden());
    save.setVisible(true);
    add.setVisible(false);
    accept.setEnabled(false);
    EXPECT_FALSE(pane.Button(2)->isHidden());
    EXPECT_TRUE(pane.Button(3)->isHidden());
    EXPECT_FALSE(pane.Button(0)->isEnabled());
}
