/*
 * Tests the page that edits work lists and their steps in two trees, one for the lists with their
 * steps and one for all steps. The fixture fills the global manager, and LoadData gives the page a
 * private copy on which the tests act. Nodes are named by references of tree, list and step, which
 * drops, focus and renames share. Settings fields belong to the focused step and are stored when
 * the focus moves or the page is saved. SaveData passes the copy to the global manager, and
 * GlobalConfigFinalize writes it to the file.
 */
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"

#include "Common/EkLengUnit.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "GlobalConfigTestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace
{

using TRef = TFrGlbCfgWorkListManager::TNodeRef;

// Keeps the order of the entries, so comparing the result checks the sequence as well as the
// content. The pointers must not be null.
QStringList Names(const std::vector<TWorkListEntry *> &Entries)
{
    QStringList names;
    for (const TWorkListEntry *entry : Entries)
        names << entry->Name();
    return names;
}

// Lists "1000" (S1, S2) and "1002" (S2); steps S1, S2, S3.
class WorkListPageTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        // A nearly empty file is enough, because the lists are built in memory below.
        WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        // The data goes into the global manager before the page loads, since the page copies it
        // from there.
        TWorkListManager &global = GlbCfgWorkListManager()->WorkListManager();
        for (const char *name : { "S1", "S2", "S3" }) {
            TWorkListEntry *entry
                = global.WorkListEntryList().Entries(global.AddWorkListEntry(name));
            entry->SetFeed(100);
            // 25.4 mm is exactly one inch, which gives the test of the units a round number to
            // look for.
            entry->SetDiameter(25.4);
        }
        TWorkList *first = global.WorkListList().Lists(global.AddWorkList("1000"));
        first->SetDescription("Erste");
        // A list holds pointers to steps of the shared step list. S2 is in both lists as one and
        // the same object, so renaming or deleting it concerns both.
        first->EntryList()
            = { global.WorkListEntryList().Entries(0), global.WorkListEntryList().Entries(1) };
        TWorkList *second = global.WorkListList().Lists(global.AddWorkList("1002"));
        second->EntryList() = { global.WorkListEntryList().Entries(1) };
        FPage
            = std::make_unique<TFrGlbCfgWorkListManager>(*GlbCfgWorkListManager(), *GlbCfgPathes());
        // Collects the messages instead of showing them, so that tests can compare them.
        FPage->ShowError = [this](const QString &text) { FErrors << text; };
        FPage->LoadData();
    }
    void TearDown() override
    {
        // The page was built on references to the global manager and paths, so it goes before they
        // are finalised.
        FPage.reset();
        // The length unit is shared by the whole program; without the reset, a test that switched
        // it would change the results of later ones.
        LengUnit().SetId(0);
        // A test may finalise the configuration itself, so it is closed here only if it is still
        // open.
        if (GlobalConfigInitialized())
            GlobalConfigFinalize();
        GlobalConfigTest::TearDown();
    }
    // The private copy of the page. The helpers below look things up here and not in the global
    // manager.
    TWorkListManager &Model() { return FPage->Manager(); }
    // Searches by name on each call, so it finds the right object after a reload or a rename. The
    // name has to exist, as the index is used unchecked.
    TWorkList *List(const char *name)
    {
        return Model().WorkListList().Lists(Model().ListByName(name));
    }
    TWorkListEntry *Step(const char *name)
    {
        return Model().WorkListEntryList().Entries(Model().EntryByName(name));
    }
    // The first value tells the trees apart: true is the step tree, where a node has no list.
    TRef StepNode(const char *name) { return { true, nullptr, Step(name) }; }
    TRef ListNode(const char *name) { return { false, List(name), nullptr }; }
    // The list is part of the reference, because the same step can stand under several lists, each
    // time with a node of its own.
    TRef ListStep(const char *list, const char *name) { return { false, List(list), Step(name) }; }
    // Reads the order from the model, so that a drop is checked there and not only in the tree.
    QStringList StepOrder()
    {
        QStringList names;
        for (int e = 0; e < Model().WorkListEntryList().Count(); ++e)
            names << Model().WorkListEntryList().Entries(e)->Name();
        return names;
    }

    std::unique_ptr<TFrGlbCfgWorkListManager> FPage;
    QStringList FErrors;
};

} // namespace

TEST_F(WorkListPageTest, LoadFillsBothTreesFromAPrivateCopy)
{
    QTreeWidget *lists = FPage->WorkListTree();
    ASSERT_EQ(lists->topLevelItemCount(), 2);
    EXPECT_EQ(lists->topLevelItem(0)->text(0), "1000");
    EXPECT_EQ(lists->topLevelItem(0)->text(1), "Erste");
    ASSERT_EQ(lists->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(lists->topLevelItem(0)->child(1)->text(0), "S2");
    // The second column holds the description of a list and stays empty for a step.
    EXPECT_EQ(lists->topLevelItem(0)->child(1)->text(1), "");
    EXPECT_EQ(FPage->StepTree()->topLevelItemCount(), 3);
    // The page edits its copy, not the global manager.
    EXPECT_NE(
        Step("S1"), GlbCfgWorkListManager()->WorkListManager().WorkListEntryList().Entries(0));
    // Nothing is focused after loading, so the panel with the step settings is disabled as a
    // whole.
    EXPECT_FALSE(FPage->ToolBox()->parentWidget()->isEnabled());
}

// Follows edits over both borders: from the page to the global lists on saving, then through the
// file into a newly initialised configuration.
TEST_F(WorkListPageTest, EditsReachTheGlobalListsOnSaveAndTheFile)
{
    // The focus comes first, because it fills the fields and decides which step receives the
    // edits.
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S3")));
    EXPECT_EQ(FPage->SettingsCaption()->text(), "S3");
    FPage->PriorityField()->setValue(7);
    FPage->StopBox(0)->setCheckState(Qt::Checked);
    FPage->StopBox(1)->setCheckState(Qt::Unchecked);
    // This choice switches the two Z fields: the fixed value can be edited and the offset cannot.
    // Box index 3 is stored as 2, as checked below.
    FPage->ZOverrideBox()->setCurrentIndex(3);
    EXPECT_FALSE(FPage->OffsetZField()->isEnabled());
    EXPECT_TRUE(FPage->FixedZField()->isEnabled());
    FPage->FixedZField()->setText("12.5");
    FPage->FeedField()->setText("");
    FPage->ActNewList->trigger();
    // 1000 and 1002 are taken, so the gap between them is used. The focus moves from S3 to the new
    // list, and the edits of S3 must survive that.
    EXPECT_EQ(FPage->CurrentNode()->text(0), "1001");
    FPage->SaveData();

    const TWorkListManager &global = GlbCfgWorkListManager()->WorkListManager();
    const TWorkListEntry *s3 = global.WorkListEntryList().Entries(global.EntryByName("S3"));
    EXPECT_EQ(s3->Priority(), 7);
    // A ticked box is stored as 1, a cleared one as 0.
    EXPECT_EQ(s3->Stop0(), 1);
    EXPECT_EQ(s3->Stop1(), 0);
    EXPECT_EQ(s3->ZOverride(), 2);
    EXPECT_EQ(s3->FixedZ(), 12.5);
    EXPECT_EQ(s3->Feed(), -1); // an empty field is "not set"
    EXPECT_EQ(global.WorkListList().Count(), 3);

    GlobalConfigFinalize(); // writes the work-list file
    // Reads the file just written. From here on only objects fetched anew are used, since the
    // earlier references belong to the closed configuration.
    GlobalConfigInitialize(Path("A/bin/Prog"));
    const TWorkListManager &reread = GlbCfgWorkListManager()->WorkListManager();
    ASSERT_EQ(reread.WorkListList().Count(), 3);
    // The new list stays at the end, where it was added; lists are not sorted by their number.
    EXPECT_EQ(reread.WorkListList().Lists(2)->Name(), "1001");
    EXPECT_EQ(Names(reread.WorkListList().Lists(0)->EntryList()), QStringList({ "S1", "S2" }));
    EXPECT_EQ(reread.WorkListEntryList().Entries(2)->Priority(), 7);
    EXPECT_EQ(reread.WorkListEntryList().Entries(2)->FixedZ(), 12.5);
}

TEST_F(WorkListPageTest, NewListsAndStepsTakeTheFirstFreeNames)
{
    FPage->ActNewList->trigger();
    EXPECT_EQ(Model().WorkListList().NameAt(2), "1001");
    FPage->ActNewList->trigger();
    // Now 1000, 1001 and 1002 are taken, so the search runs on to 1003.
    EXPECT_EQ(Model().WorkListList().NameAt(3), "1003");

    FPage->ActNewStep->trigger();
    ASSERT_EQ(Model().WorkListEntryList().Count(), 4);
    EXPECT_EQ(Model().WorkListEntryList().NameAt(3), "Schritt0");
    EXPECT_EQ(Model().WorkListEntryList().Entries(3)->Feed(), 100);

    // In the work-list tree the new step joins the focused list (or the focused step's).
    FPage->WorkListTree()->setCurrentItem(FPage->NodeOf(ListStep("1000", "S2")));
    FPage->ActNewListStep->trigger();
    // Schritt0 exists already, so the next free name is Schritt1. It is placed behind the focused
    // S2.
    EXPECT_EQ(Names(List("1000")->EntryList()), QStringList({ "S1", "S2", "Schritt1" }));
    // Three steps from the fixture and two new ones: a step created in the work-list tree is also
    // a step of its own in the step tree.
    EXPECT_EQ(FPage->StepTree()->topLevelItemCount(), 5);
    // The focus goes to the node under the list, not to the node of the same step in the step
    // tree.
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), ListStep("1000", "Schritt1"));
}

TEST_F(WorkListPageTest, DropRules)
{
    using P = TFrGlbCfgWorkListManager;
    // The references are built once and serve all cases, which works because CanDrop only answers
    // and changes nothing. The main rules are that a list holds a step once at most, that lists
    // move only among lists, and that list steps cannot enter the step tree.
    const struct {
        const char *Name;
        TRef Dragged;
        TRef Target;
        P::TDropPosition Pos;
        bool Accepted;
    } cases[] = {
        { "step tree: another step", StepNode("S1"), StepNode("S3"), P::dpBelow, true },
        { "step tree: itself", StepNode("S1"), StepNode("S1"), P::dpOn, false },
        { "step tree: a list step", ListStep("1000", "S1"), StepNode("S3"), P::dpOn, false },
        { "new step on a list", StepNode("S3"), ListNode("1000"), P::dpOn, true },
        { "new step beside a list", StepNode("S3"), ListNode("1000"), P::dpAbove, false },
        { "new step before a list's step", StepNode("S3"), ListStep("1000", "S1"), P::dpAbove,
            true },
        { "step already in the list", StepNode("S1"), ListNode("1000"), P::dpOn, false },
        { "step already in the list, on a step", StepNode("S2"), ListStep("1000", "S1"), P::dpBelow,
            false },
        { "reorder within its list", ListStep("1000", "S1"), ListStep("1000", "S2"), P::dpBelow,
            true },
        { "onto a list holding it", ListStep("1000", "S2"), ListNode("1002"), P::dpOn, false },
        { "onto another list", ListStep("1000", "S1"), ListNode("1002"), P::dpOn, true },
        { "list onto a list", ListNode("1000"), ListNode("1002"), P::dpBelow, true },
        { "list onto itself", ListNode("1000"), ListNode("1000"), P::dpOn, false },
        { "list onto a step", ListNode("1000"), ListStep("1002", "S2"), P::dpOn, false },
        { "list into the step tree", ListNode("1000"), StepNode("S1"), P::dpOn, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FPage->CanDrop(c.Dragged, c.Target, c.Pos), c.Accepted);
    }
}

TEST_F(WorkListPageTest, DropsReorderAndInsert)
{
    using P = TFrGlbCfgWorkListManager;
    // Within its list: below the next step moves it after that one.
    FPage->Drop(ListStep("1000", "S1"), ListStep("1000", "S2"), P::dpBelow);
    // S1 is taken out first, leaving S2, and then placed behind it.
    EXPECT_EQ(Names(List("1000")->EntryList()), QStringList({ "S2", "S1" }));
    // The focus follows the moved step.
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), ListStep("1000", "S1"));
    // From the step tree: before a list's step, or last when dropped on the list.
    FPage->Drop(StepNode("S3"), ListStep("1000", "S1"), P::dpAbove);
    // In S2, S1 the new step goes directly before S1, which gives S2, S3, S1.
    EXPECT_EQ(Names(List("1000")->EntryList()), QStringList({ "S2", "S3", "S1" }));
    FPage->Drop(StepNode("S3"), ListNode("1002"), P::dpOn);
    EXPECT_EQ(Names(List("1002")->EntryList()), QStringList({ "S2", "S3" }));
    // To another list: taken out of the old one.
    FPage->Drop(ListStep("1000", "S1"), ListStep("1002", "S2"), P::dpOn);
    EXPECT_EQ(Names(List("1000")->EntryList()), QStringList({ "S2", "S3" }));
    // Dropping on a step, as opposed to below it, places the dragged one before it, so S1 lands
    // ahead of S2.
    EXPECT_EQ(Names(List("1002")->EntryList()), QStringList({ "S1", "S2", "S3" }));
    // A refused drop changes nothing.
    FPage->Drop(StepNode("S1"), ListNode("1002"), P::dpOn);
    // S1 is already in this list, so the drop is ignored and no second entry appears.
    EXPECT_EQ(Names(List("1002")->EntryList()), QStringList({ "S1", "S2", "S3" }));
    // Lists and the step list take the order the trees show.
    FPage->Drop(ListNode("1002"), ListNode("1000"), P::dpAbove);
    EXPECT_EQ(Model().WorkListList().NameAt(0), "1002");
    // The tree has to be rebuilt or moved along with the model, so both are checked.
    EXPECT_EQ(FPage->WorkListTree()->topLevelItem(0)->text(0), "1002");
    FPage->Drop(StepNode("S1"), StepNode("S3"), P::dpBelow);
    // S1 leaves the front of S1, S2, S3 and goes behind S3.
    EXPECT_EQ(StepOrder(), QStringList({ "S2", "S3", "S1" }));
    FPage->Drop(StepNode("S1"), StepNode("S2"), P::dpOn);
    // Dropped on S2, S1 goes before it again, which restores the first order.
    EXPECT_EQ(StepOrder(), QStringList({ "S1", "S2", "S3" }));
    EXPECT_EQ(FPage->StepTree()->topLevelItem(0)->text(0), "S1");
}

// The two delete actions reach differently far: from the step tree a step disappears altogether,
// from a list only its reference does.
TEST_F(WorkListPageTest, DeletingAStepInTheStepTreeRemovesItFromEveryList)
{
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S2")));
    FPage->ActDeleteStep->trigger();
    EXPECT_EQ(StepOrder(), QStringList({ "S1", "S3" }));
    EXPECT_EQ(Names(List("1000")->EntryList()), QStringList({ "S1" }));
    // List 1002 held only S2. It stays as an empty list and is not deleted along with its last
    // step.
    EXPECT_TRUE(List("1002")->EntryList().empty());
    EXPECT_EQ(FPage->WorkListTree()->topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), StepNode("S3")); // the next sibling

    // In the work-list tree only the reference goes; the focus falls back to the list.
    FPage->SetCurrentNode(FPage->NodeOf(ListStep("1000", "S1")));
    // The action works on the focused node: on a step it removes the reference, on a list the list
    // itself.
    FPage->ActDeleteList->trigger();
    EXPECT_TRUE(List("1000")->EntryList().empty());
    EXPECT_EQ(StepOrder(), QStringList({ "S1", "S3" }));
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), ListNode("1000"));
    // The focus fell back to list 1000, so the same action now deletes that list, and 1002 takes
    // the focus.
    FPage->ActDeleteList->trigger();
    EXPECT_EQ(Model().WorkListList().Count(), 1);
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), ListNode("1002"));
}

TEST_F(WorkListPageTest, LengthsShowInTheChosenUnit)
{
    LengUnit().SetId(1);
    // Loads again after the unit has changed, so the page works with the new unit from here on.
    FPage->LoadData();
    // Values are stored in millimetres: 2 inches become 2 × 25.4 = 50.8. A typed 0 is a real value
    // and stays apart from an empty field, which is stored as -1.
    const struct {
        const char *Typed;
        double Stored;
    } cases[] = { { "2", 50.8 }, { "0", 0 }, { "", -1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        FPage->SetCurrentNode(FPage->NodeOf(StepNode("S1")));
        FPage->SetCurrentNode(FPage->NodeOf(StepNode("S1")));
        FPage->DiameterField()->setText(c.Typed);
        // Moving to another step stores the diameter; before that the text is only in the field.
        FPage->SetCurrentNode(FPage->NodeOf(StepNode("S2")));
        EXPECT_DOUBLE_EQ(Step("S1")->Diameter(), c.Stored);
    }
    EXPECT_EQ(FPage->DiameterField()->text(), "1"); // S2: 25.4 mm
}

TEST_F(WorkListPageTest, ToolChoice)
{
    // Set on the page's copy directly, without going through the tool box.
    Step("S1")->SetToolIdentifier("T-missing");
    Step("S2")->SetToolIdentifier("T6");
    // Without a tool register the stored tool of a step survives a visit.
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S1")));
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S3")));
    // The box cannot show this tool, yet leaving the step must not replace it with an empty
    // choice.
    EXPECT_EQ(Step("S1")->ToolIdentifier(), "T-missing");

    // A tool consists of identifier, shown name, type and diameter, in this order.
    FPage->RouterTools = [] {
        return std::vector<TWorkListTool>(
            { { "T6", "Fräser 6", 101, 6 }, { "T8", "Fräser 8", 101, 8 } });
    };
    // Saves first, because loading replaces the copy with the global lists and would lose the
    // identifiers set above.
    FPage->SaveData();
    FPage->LoadData();
    EXPECT_EQ(FPage->ToolBox()->count(), 4); // "<variabel>", the separator, two tools
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S2")));
    EXPECT_EQ(FPage->ToolBox()->currentText(), "Fräser 6");
    // The diameter comes from the tool T6, not from the 25.4 stored in the step. While a tool is
    // chosen, its values cannot be edited.
    EXPECT_EQ(FPage->DiameterField()->text(), "6");
    EXPECT_FALSE(FPage->DiameterField()->isEnabled());
    EXPECT_FALSE(FPage->ToolTypeField()->isEnabled());
    FPage->ChooseTool(0); // "<variabel>"
    EXPECT_TRUE(FPage->DiameterField()->isEnabled());
    // Entry 3 is T8, because the separator takes index 1 and the tools follow at 2 and 3.
    FPage->ChooseTool(3);
    // Leaving S2 stores the choice: identifier, diameter and type of T8 all go into the step.
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S3")));
    EXPECT_EQ(Step("S2")->ToolIdentifier(), "T8");
    EXPECT_EQ(Step("S2")->Diameter(), 8);
    EXPECT_EQ(Step("S2")->Tooltype(), 101);
}

TEST_F(WorkListPageTest, RenamingChecksTheName)
{
    QTreeWidgetItem *list = FPage->NodeOf(ListNode("1000"));
    // Refused because of the letter, and the next one because 1002 exists. Both give the same
    // message and leave the node as it was.
    EXPECT_FALSE(FPage->RenameNode(list, "10a"));
    EXPECT_FALSE(FPage->RenameNode(list, "1002"));
    EXPECT_EQ(FErrors, QStringList({ "Ungültige Eingabe", "Ungültige Eingabe" }));
    EXPECT_EQ(list->text(0), "1000");
    EXPECT_TRUE(FPage->RenameNode(list, "2000"));
    EXPECT_EQ(List("2000")->Name(), "2000");

    // S2 gets the focus first, so that its name is in the caption and the rename has to update it
    // there.
    FPage->SetCurrentNode(FPage->NodeOf(StepNode("S2")));
    EXPECT_TRUE(FPage->RenameNode(FPage->NodeOf(StepNode("S2")), "Nut"));
    EXPECT_EQ(FPage->SettingsCaption()->text(), "Nut");
    // The other tree shows the new name too.
    EXPECT_EQ(FPage->NodeOf(ListStep("2000", "Nut"))->text(0), "Nut");
}

TEST_F(WorkListPageTest, EnteringATreeAndCtrlDelete)
{
    // Entering a tree without a focused node focuses its first node.
    QFocusEvent focusIn(QEvent::FocusIn);
    // The event is sent directly, so the test does not depend on a window that really has the
    // focus.
    QCoreApplication::sendEvent(FPage->StepTree(), &focusIn);
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), StepNode("S1"));
    EXPECT_TRUE(FPage->ToolBox()->parentWidget()->isEnabled());

    // Deletes the focused S1 just as the delete action would; Ctrl is required so that a lone
    // Delete key removes nothing.
    QTest::keyClick(FPage->StepTree(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(StepOrder(), QStringList({ "S2", "S3" }));
    QTest::keyClick(FPage->StepTree(), Qt::Key_Delete); // without Ctrl: nothing
    EXPECT_EQ(StepOrder(), QStringList({ "S2", "S3" }));

    // Each tree reacts to being entered, and CurrentNode() now comes from this one although the
    // other still has its nodes.
    QCoreApplication::sendEvent(FPage->WorkListTree(), &focusIn);
    EXPECT_EQ(FPage->RefOf(FPage->CurrentNode()), ListNode("1000"));
    EXPECT_FALSE(FPage->ToolBox()->parentWidget()->isEnabled()); // a list shows no step
    QTest::keyClick(FPage->WorkListTree(), Qt::Key_Delete, Qt::ControlModifier);
    // List 1000 had the focus and is gone as a whole; 1002 is left.
    EXPECT_EQ(Model().WorkListList().Count(), 1);
}
