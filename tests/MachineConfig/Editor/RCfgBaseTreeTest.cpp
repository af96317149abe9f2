// The tree's structural edits on the sample machine: the add, insert and add-child
// menus with the kinds a unit offers, Cancel of a new object's edit removing it again,
// deleting after the question, renaming in place, check boxes switching units, and
// drag and drop of tools between places and of units within the machine.

#include "EditorWindowFixture.h"

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgDragData.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include <QApplication>
#include <QDropEvent>
#include <QTimer>
#include <QLineEdit>

namespace
{
QStringList MenuTexts(QMenu *Menu)
{
    QStringList texts;
    for (QAction *action : Menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (aus)"));
    return texts;
}

QAction *MenuAction(QMenu *Menu, const QString &Text)
{
    for (QAction *action : Menu->actions())
        if (action->text() == Text)
            return action;
    return nullptr;
}

// A drop at the middle (or the top or bottom edge) of Obj's node, as the system sends it.
bool DropAt(TFrCfgBaseTree *Tree, QMimeData *Data, IInterface *Obj, int Where = 0)
{
    QTreeWidget *view = Tree->TreeView();
    Tree->SetFocusedIntf(Obj);
    QTreeWidgetItem *target = view->currentItem();
    if (!target)
        return false;
    view->scrollToItem(target);
    const QRect rect = view->visualItemRect(target);
    const QPoint pos = Where < 0 ? QPoint(rect.center().x(), rect.top()) : Where > 0 ? QPoint(rect.center().x(), rect.bottom())
                                                                                     : rect.center();
    // The enter makes the view the target of the following move and drop.
    QDragEnterEvent enter(pos, Qt::MoveAction | Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction | Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::MoveAction | Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

class TTreeEditFixture : public TEditorWindowFixture
{
protected:
    void SetUp() override
    {
        RegisterConfigEditFrames();
        TEditorWindowFixture::SetUp();
        Machine = Global->Machine();
        Tree = Window->MachineTree();
        Tree->TreeView()->expandAll();
        ForEachInTree(dynamic_cast<IInterface *>(Machine), [this](IInterface *Obj) {
            if (auto *u = dynamic_cast<TDrillingUnit *>(Obj))
                Unit = u;
        });
        ASSERT_NE(Unit, nullptr);
        Answer = QMessageBox::No;
    }
    void TearDown() override
    {
        TEditorWindowFixture::TearDown();
        UnregisterConfigEditFrames();
    }
    IInterface *UnitIntf() const { return dynamic_cast<IInterface *>(Unit); }

    TAbstractMachine *Machine = nullptr;
    TFrCfgBaseTree *Tree = nullptr;
    TDrillingUnit *Unit = nullptr;
};
} // namespace

TEST_F(TTreeEditFixture, AddMenusOfferTheKindsOfTheTargetAndAFile)
{
    Tree->SetConfigMode(true);
    Tree->SetFocusedIntf(UnitIntf());
    Tree->UpdateActions();
    Tree->FillAddMenus();
    // Below the unit: places and units; a unit's place kind only where places go.
    EXPECT_EQ(MenuTexts(Tree->AddChildMenu()),
              QStringList({ "Vertikale Bohrspindel", "Horizontale Bohrspindel", "Sägespindel", "-", "aus Datei..." }));
    EXPECT_TRUE(Tree->AddChildMenu()->menuAction()->isVisible());
    EXPECT_EQ(Tree->AddChildMenu()->menuAction()->text(), "Komponente anfügen...");
    // Beside the unit: the machine's unit kinds in factory order.
    const QStringList add = MenuTexts(Tree->AddMenu());
    std::vector<TSubItemType> kinds = Machine->SubItemTypes(-1);
    ASSERT_FALSE(kinds.empty());
    ASSERT_EQ(add.size(), int(kinds.size()) + 2);
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(add[int(i)], kinds[i].Name);
    EXPECT_EQ(Tree->AddMenu()->menuAction()->text(), "Aggregat anfügen");
    EXPECT_EQ(Tree->InsertMenu()->menuAction()->text(), "Aggregat einfügen");
    EXPECT_EQ(Tree->DeleteAction()->text(), "Bohraggregat löschen");

    // Outside the set-up mode none of it is offered.
    Tree->SetConfigMode(false);
    Tree->SetFocusedIntf(UnitIntf());
    Tree->UpdateActions();
    for (QAction *action : { Tree->AddChildMenu()->menuAction(), Tree->AddMenu()->menuAction(),
                             Tree->InsertMenu()->menuAction(), Tree->DeleteAction(), Tree->RenameAction() })
        EXPECT_FALSE(action->isVisible()) << action->text().toStdString();
}

TEST_F(TTreeEditFixture, NewObjectsAreEditedAndGoAgainWhenTheEditIsCancelled)
{
    Tree->SetConfigMode(true);
    const int places = Unit->PlaceCount();
    const int count = Unit->SubItemCount();
    bool confirm = false;
    QList<IInterface *> edited;
    Tree->EditNewItem = [&](IInterface *Obj) {
        edited << Obj;
        return confirm;
    };
    Tree->SetFocusedIntf(UnitIntf());
    Tree->FillAddMenus();
    MenuAction(Tree->AddChildMenu(), "Vertikale Bohrspindel")->trigger();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(Unit->SubItemCount(), count); // cancelled: gone again
    EXPECT_TRUE(SameObject(Tree->FocusedIntf(), UnitIntf()));

    confirm = true;
    Tree->FillAddMenus();
    MenuAction(Tree->AddChildMenu(), "Vertikale Bohrspindel")->trigger();
    EXPECT_EQ(Unit->PlaceCount(), places + 1);
    EXPECT_TRUE(SameObject(Tree->FocusedIntf(), edited.last()));
    EXPECT_TRUE(SameObject(Unit->GetSubItem(places), edited.last()));

    // Without automatic editing the new unit is only focused.
    Tree->SetAutoEditNewItems(false);
    Tree->SetFocusedIntf(UnitIntf());
    Tree->FillAddMenus();
    MenuAction(Tree->AddChildMenu(), "Sägespindel")->trigger();
    EXPECT_EQ(edited.size(), 2);
    EXPECT_EQ(Unit->SubItemCount(), count + 2);
    EXPECT_NE(dynamic_cast<TDrillingUnitSawSpindle *>(dynamic_cast<QObject *>(Tree->FocusedIntf())), nullptr);
}

TEST_F(TTreeEditFixture, InsertPutsTheNewUnitBeforeTheFocusedOneAndAddAtTheEnd)
{
    Tree->SetConfigMode(true);
    Tree->SetAutoEditNewItems(false);
    ASSERT_GE(Machine->SubItemCount(), 2);
    IInterface *second = Machine->GetSubItem(1);
    const int count = Machine->SubItemCount();
    Tree->SetFocusedIntf(second);
    Tree->FillAddMenus();
    QAction *kind = Tree->InsertMenu()->actions().first();
    kind->trigger();
    ASSERT_EQ(Machine->SubItemCount(), count + 1);
    EXPECT_TRUE(SameObject(Machine->GetSubItem(1), Tree->FocusedIntf()));
    EXPECT_TRUE(SameObject(Machine->GetSubItem(2), second));

    Tree->SetFocusedIntf(second);
    Tree->FillAddMenus();
    Tree->AddMenu()->actions().first()->trigger();
    ASSERT_EQ(Machine->SubItemCount(), count + 2);
    EXPECT_TRUE(SameObject(Machine->GetSubItem(count + 1), Tree->FocusedIntf()));
}

TEST_F(TTreeEditFixture, DeleteAsksWithTheCaptionAndNoKeepsTheObject)
{
    Tree->SetConfigMode(true);
    const int count = Unit->SubItemCount();
    ASSERT_GE(count, 2);
    IInterface *victim = Unit->GetSubItem(0);
    IInterface *next = Unit->GetSubItem(1);
    QStringList asked;
    bool yes = false;
    Tree->AskConfirm = [&](const QString &Text) {
        asked << Text;
        return yes;
    };
    Tree->SetFocusedIntf(victim);
    const QString caption = Tree->TreeView()->currentItem()->text(0);
    Tree->UpdateActions();
    ASSERT_TRUE(Tree->DeleteAction()->isVisible());
    Tree->DeleteAction()->trigger();
    EXPECT_EQ(asked, QStringList({ "\"" + caption + "\" wirklich löschen?" }));
    EXPECT_EQ(Unit->SubItemCount(), count);
    yes = true;
    Tree->DeleteAction()->trigger();
    EXPECT_EQ(Unit->SubItemCount(), count - 1);
    EXPECT_TRUE(SameObject(Unit->GetSubItem(0), next));

    // The machine's own node cannot be deleted.
    Tree->SetFocusedIntf(dynamic_cast<IInterface *>(Machine));
    Tree->UpdateActions();
    EXPECT_FALSE(Tree->DeleteAction()->isVisible());
    EXPECT_FALSE(Tree->CanDeleteNode(dynamic_cast<IInterface *>(Machine)));
}

TEST_F(TTreeEditFixture, RenameInPlaceSetsTheCaption)
{
    Window->show();
    Tree->SetConfigMode(true);
    Tree->SetFocusedIntf(UnitIntf());
    Tree->UpdateActions();
    ASSERT_TRUE(Tree->RenameAction()->isVisible());
    EXPECT_EQ(Tree->RenameAction()->text(), "Bohraggregat umbenennen");
    Tree->RenameAction()->trigger();
    auto *editor = Tree->TreeView()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), Unit->GetEditCaption());
    editor->setText(QStringLiteral("Bohrkopf links"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the edit queued
    EXPECT_EQ(Unit->GetEditCaption(), "Bohrkopf links");
    EXPECT_EQ(Tree->TreeView()->currentItem()->text(0), "Bohrkopf links");
}

// Every node that can be renamed names its kind in the menu as the user knows it: a
// magazine's place read "TMagazinePlace umbenennen".
TEST_F(TTreeEditFixture, TheRenameCommandNamesTheKindOfEveryNode)
{
    Window->show();
    Tree->SetConfigMode(true);
    int checked = 0;
    int places = 0;
    ForEachInTree(dynamic_cast<IInterface *>(Machine), [&](IInterface *Obj) {
        if (!Supports<IEditCaption>(Obj))
            return;
        Tree->SetFocusedIntf(Obj);
        Tree->UpdateActions();
        if (!Tree->RenameAction()->isVisible())
            return;
        ++checked;
        const QString text = Tree->RenameAction()->text();
        EXPECT_FALSE(text.startsWith(u'T') && text.at(1).isUpper()) << text.toStdString();
        if (dynamic_cast<TMagazinePlace *>(Obj)) {
            ++places;
            EXPECT_EQ(text.toStdString(), "Magazinplatz umbenennen");
        }
    });
    EXPECT_GT(checked, 20);
    EXPECT_EQ(places, 12); // the sample's magazine
}

TEST_F(TTreeEditFixture, CheckBoxesSwitchUnitsInSetupMode)
{
    Tree->SetConfigMode(true);
    Tree->SetFocusedIntf(UnitIntf());
    QTreeWidgetItem *item = Tree->TreeView()->currentItem();
    ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    item->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Unit->GetEnabled());
    // Switched elsewhere, the box follows.
    Unit->SetEnabled(true);
    QCoreApplication::processEvents();
    Tree->SetFocusedIntf(UnitIntf());
    EXPECT_EQ(Tree->TreeView()->currentItem()->checkState(0), Qt::Checked);
}

TEST_F(TTreeEditFixture, DraggingAToolMovesItFromPlaceToPlace)
{
    std::vector<IInterface *> places;
    ForEachInTree(dynamic_cast<IInterface *>(Machine), [&places](IInterface *Obj) {
        auto *host = Supports<ICfgToolHost>(Obj);
        if (host && host->GetAbstractTool() && Supports<IDrillTool>(dynamic_cast<IInterface *>(host->GetAbstractTool())))
            places.push_back(Obj);
    });
    ASSERT_GE(places.size(), 2u);
    auto *a = Supports<ICfgToolHost>(places[0]);
    auto *b = Supports<ICfgToolHost>(places[1]);
    IAbstractTool *tool = a->GetAbstractTool();
    b->SetAbstractTool(nullptr);
    Window->show();
    Tree->TreeView()->expandAll();

    // Dropped on its own place the tool stays there.
    std::unique_ptr<QMimeData> same(Tree->CreateDragData(places[0]));
    ASSERT_NE(same, nullptr);
    EXPECT_FALSE(DropAt(Tree, same.get(), places[0]));
    EXPECT_EQ(a->GetAbstractTool(), tool);

    std::unique_ptr<QMimeData> data(Tree->CreateDragData(places[0]));
    EXPECT_TRUE(DropAt(Tree, data.get(), places[1]));
    EXPECT_EQ(a->GetAbstractTool(), nullptr);
    EXPECT_EQ(b->GetAbstractTool(), tool);
    EXPECT_TRUE(SameObject(Tree->FocusedIntf(), places[1]));

    // A tool is not dropped on a node that is no place.
    std::unique_ptr<QMimeData> again(Tree->CreateDragData(places[1]));
    EXPECT_FALSE(DropAt(Tree, again.get(), UnitIntf()));
    EXPECT_EQ(b->GetAbstractTool(), tool);
}

TEST_F(TTreeEditFixture, DraggingAUnitInSetupModeReordersTheMachine)
{
    Tree->SetConfigMode(true);
    Window->show();
    ASSERT_GE(Machine->SubItemCount(), 3);
    IInterface *first = Machine->GetSubItem(0);
    IInterface *third = Machine->GetSubItem(2);
    // Outside the set-up mode a unit starts no drag.
    Tree->SetConfigMode(false);
    EXPECT_EQ(std::unique_ptr<QMimeData>(Tree->CreateDragData(third)), nullptr);
    Tree->SetConfigMode(true);
    Tree->TreeView()->expandAll();
    std::unique_ptr<QMimeData> data(Tree->CreateDragData(third));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(DropAt(Tree, data.get(), first, -1)); // above the first unit
    EXPECT_TRUE(SameObject(Machine->GetSubItem(0), third));
    EXPECT_TRUE(SameObject(Machine->GetSubItem(1), first));
}

// In set-up mode a spindle of a unit is dragged like a unit: dropped above the first
// spindle it moves there, keeping its tool.
TEST_F(TTreeEditFixture, DraggingAPlaceInSetupModeReordersItsCollection)
{
    TAbstractPlaces *places = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Machine), [&places](IInterface *Obj) {
        auto *unit = dynamic_cast<TCustomMultiAggregate *>(Obj);
        if (!places && unit && unit->PlaceCount() >= 3)
            places = unit->Spindles();
    });
    ASSERT_NE(places, nullptr);
    TAbstractPlace *first = places->Items(0);
    TAbstractPlace *third = places->Items(2);
    IAbstractTool *tool = third->GetAbstractTool();
    Tree->SetConfigMode(true);
    Window->show();
    Tree->TreeView()->expandAll();
    std::unique_ptr<QMimeData> data(Tree->CreateDragData(third));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(DropAt(Tree, data.get(), first, -1)); // above the first place
    EXPECT_EQ(places->Items(0), third);
    EXPECT_EQ(places->Items(1), first);
    EXPECT_EQ(third->GetAbstractTool(), tool);
    // A place is no unit: the machine does not take it.
    std::unique_ptr<QMimeData> again(Tree->CreateDragData(third));
    EXPECT_FALSE(DropAt(Tree, again.get(), Machine->GetSubItem(0), -1));
}

// A double click on a node opens an edit dialog: a place with a tool edits the tool,
// another object with an edit frame edits itself, in and outside the set-up mode.
TEST_F(TTreeEditFixture, DoubleClickOpensTheEditDialog)
{
    // A cancelled dialog brings back the unit's places as new objects: looked up each time.
    const auto fittedPlace = [this] {
        IInterface *place = nullptr;
        ForEachInTree(UnitIntf(), [&place](IInterface *Obj) {
            auto *host = Supports<ICfgToolHost>(Obj);
            if (!place && host && host->GetAbstractTool())
                place = Obj;
        });
        return place;
    };
    ASSERT_NE(fittedPlace(), nullptr);
    const auto doubleClick = [this](IInterface *Obj) {
        QTreeWidget *view = Tree->TreeView();
        view->expandAll();
        Tree->SetFocusedIntf(Obj);
        QTreeWidgetItem *item = view->currentItem();
        EXPECT_NE(item, nullptr);
        if (!item)
            return QString();
        QString opened;
        QTimer::singleShot(0, view, [&opened] {
            if (auto *dialog = qobject_cast<TFormCfgCustomEdit *>(QApplication::activeModalWidget())) {
                opened = dialog->EditFrame() ? QString::fromLatin1(dialog->EditFrame()->metaObject()->className())
                                             : QStringLiteral("?");
                dialog->reject();
            }
        });
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        // The node is not focused yet: the first click focuses it.
        Tree->SetFocusedIntf(Tree->RootIntf());
        // A user's double click: press and release, then the second press as a double click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        return opened;
    };
    Window->show();
    IInterface *tool = dynamic_cast<IInterface *>(Supports<ICfgToolHost>(fittedPlace())->GetAbstractTool());
    const QString toolFrame = QString::fromLatin1(EditFrameClassList().FindEditFrameClass(tool)->className());
    const QString unitFrame = QString::fromLatin1(EditFrameClassList().FindEditFrameClass(UnitIntf())->className());
    for (const bool setup : { false, true }) {
        Tree->SetConfigMode(setup);
        if (!setup)
            EXPECT_EQ(doubleClick(fittedPlace()), toolFrame);
        else
            EXPECT_FALSE(doubleClick(fittedPlace()).isEmpty());
        EXPECT_EQ(doubleClick(UnitIntf()), unitFrame) << "set-up mode " << setup;
    }
}
