// A dragged item refuses snap targets before any geometry is built; the quick refusal
// must never turn away a target the full test would take: a contour snaps onto its own
// end points only, cups and texts onto no contour element.

#include "Editor/OvEditorSnapTargets.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemSnapVisitor.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <gtest/gtest.h>

namespace
{

class DragSnapTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(800, 600, 19);
    }
    void TearDown() override
    {
        FDoc.reset();
        ZelvDocEnvTest::TearDown();
    }
    // An open contour of one line from (100, 100) to (300, 100).
    TItemKontur *AddContour()
    {
        auto contour = std::make_unique<TItemKontur>();
        auto line = std::make_unique<TItemLine>();
        line->P0().SetRef({ 100, 100, 0 });
        line->P1().SetRef({ 300, 100, 0 });
        contour->AddElement(std::move(line));
        return static_cast<TItemKontur *>(FDoc->AddItem(std::move(contour), nullptr));
    }
    std::shared_ptr<TZelvDoc> FDoc;
};

} // namespace

TEST_F(DragSnapTest, TheQuickRefusalAgreesWithTheFullTest)
{
    TItemKontur *own = AddContour();
    TItemKontur *other = AddContour();
    ASSERT_GT(own->Count(), 0);
    auto *target = dynamic_cast<TItemKonturElement *>(own->Items(0));
    ASSERT_NE(target, nullptr);
    TItemSaugerRechteck cup;
    TItemText text;
    struct Case {
        const char *Name;
        IItemDragging *Dragged;
        bool Takes;
    };
    const Case cases[] = {
        { "the contour its own element", own, true },
        { "another contour", other, false },
        { "a suction cup", &cup, false },
        { "a text", &text, false },
    };
    // At the element's start point the full test takes an element of the dragged contour.
    const TVektor at { 100, 100, 0 };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TVektor snap = at;
        EXPECT_EQ(c.Dragged->CanSnapTo(target, at, snap), c.Takes);
        EXPECT_EQ(c.Dragged->MaySnapTo(target), c.Takes);
        // Through the element: a refused item is turned away, whatever the distance.
        TVektor pos = at;
        Extended distance = 1000;
        EXPECT_EQ(target->SnapIn(dynamic_cast<TItemBase *>(c.Dragged), at, pos, distance), c.Takes);
    }
}

// The targets found once when a drag starts give the answer of a full search at every
// position, also after a target was freed during the drag.
TEST_F(DragSnapTest, TargetsFoundOnceAnswerAsTheFullSearch)
{
    TItemKontur *contour = AddContour();
    AddContour();
    auto carrier = std::make_unique<TItemSaugerTraeger>();
    carrier->SetAktPosition({ 400, 0, 0 });
    auto *console = static_cast<TItemSaugerTraeger *>(FDoc->AddItem(std::move(carrier), nullptr));
    TItemSaugerRechteck cup;
    struct Case {
        const char *Name;
        TItemBase *Dragged;
        TItemBase *Within;
    };
    const Case cases[] = {
        { "a contour over itself", contour, contour },
        { "a cup over the panel", &cup, FDoc->ItemPlatte() },
        { "a contour over the panel", contour, FDoc->ItemPlatte() },
    };
    auto same = [](TEditorSnapTargets &Targets, TItemBase *Dragged, TItemBase *Within) {
        for (const TVektor &at : { TVektor { 100, 100, 0 }, TVektor { 102, 99, 0 },
                 TVektor { 300, 101, 0 }, TVektor { 400, 200, 0 }, TVektor { 700, 500, 0 } }) {
            TVektor full = at;
            IItemSnapIn *expected = nullptr;
            TItemSnapVisitor().FindSnapTarget(Dragged, Within, expected, full, 5);
            TVektor found;
            EXPECT_EQ(Targets.Find(at, found, 5), expected) << at.x << " " << at.y;
            EXPECT_EQ(found, full) << at.x << " " << at.y;
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TEditorSnapTargets targets;
        targets.Collect(c.Dragged, c.Within);
        same(targets, c.Dragged, c.Within);
    }
    // Only what can take the dragged item is kept: a cup asks no contour element.
    TEditorSnapTargets targets;
    targets.Collect(&cup, FDoc->ItemPlatte());
    EXPECT_EQ(targets.Count(), 1);
    // The console freed during the drag: the search walks again.
    FDoc->DeleteItem(console);
    same(targets, &cup, FDoc->ItemPlatte());
    EXPECT_EQ(targets.Count(), 0);
}
