// The structure pane over a document: board, group G (D1, D2), drilling D3, external
// group E, loop L. The item model is watched by QAbstractItemModelTester throughout.

#include "Editor/OvStructureModel.h"
#include "Editor/REditorStructure.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "OvLanguageTestKit.h"
#include "ZelvDocTestEnv.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// Each handler is empty, so nothing the pane shows can have reached it through this editor. A test
// has to call FlushUpdates or RebuildStructure itself wherever the tree needs a push.
class TStructureTestEditor : public TEkInterfacedObject, public virtual IZelvDocEditor
{
public:
    void DocDisplayChanged(IInterface *) override { }
    void DocEdItemChanged(IInterface *) override { }
    void DocLayersChanged(IInterface *) override { }
    void DocNcInvalid(IInterface *) override { }
    void DocPanelChanged(IInterface *) override { }
    void DocStructureChanged(IInterface *) override { }
};

// Fixture that fills one document and shows it in a pane. The items are added in a fixed order,
// and the tests rely on the rows that follow from it: under the board G is row 0, D3 row 1, E row
// 2 and L row 3; inside G, D1 is row 0 and D2 row 1.
class EditorStructureTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so the failure has to be
        // asked for here before anything is built on the environment.
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(800, 600, 19);
        // The items are added before an editor is attached, so they leave no undo steps and
        // UndoSteps counts just what a test did.
        G = Add<TItemGruppe>("G");
        D1 = Add<TItemBohrung>("D1", G);
        D2 = Add<TItemBohrung>("D2", G);
        D3 = Add<TItemBohrung>("D3");
        E = Add<TItemExternalGroup>("E");
        L = Add<TItemLoop>("L");
        // Undo steps are recorded while the document has an editor.
        FDoc->SetEditor(&FEditor);
        FPane = std::make_unique<TFrEditorStructure>();
        // The tester is attached before the pane gets its document, so filling the model is
        // checked as well. In Fatal mode a breach of the model's contract ends the run instead of
        // failing one expectation.
        FTester = std::make_unique<QAbstractItemModelTester>(
            FPane->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        FPane->resize(300, 400);
        FPane->SetZelvDoc(FDoc);
        FPane->SetActive(true);
        FPane->Model()->FlushUpdates();
    }
    void TearDown() override
    {
        // Order matters: the tester goes before the model it watches, and the pane before the
        // document it shows. FEditor is a plain member of the fixture, so the document must let go
        // of it first. FDoc is null when SetUp returned early.
        FTester.reset();
        FPane.reset();
        if (FDoc)
            FDoc->SetEditor(nullptr);
        FDoc.reset();
        ZelvDocEnvTest::TearDown();
    }
    // The document takes ownership and the returned pointer only observes. Without a List the item
    // goes onto the board. The cast relies on AddItem handing back the very item it was given.
    template <class T> T *Add(const char *Caption, TItemBaseList *List = nullptr)
    {
        auto item = std::make_unique<T>();
        item->SetCaption(QString::fromLatin1(Caption));
        return static_cast<T *>(FDoc->AddItem(std::move(item), List ? List : FDoc->ItemPlatte()));
    }
    TEditorStructureModel &Model() const { return *FPane->Model(); }
    // Looking an item up makes the model nodes on the path to it, so this call can raise
    // NodeCount. Take a fresh index after each change to the tree instead of keeping an old one.
    QModelIndex Index(TItemBase *Item) const { return Model().IndexOf(Item); }
    QStringList Captions(TItemBaseList *List) const
    {
        QStringList result;
        for (int i = 0; i < List->Count(); ++i)
            result << List->Items(i)->GetCaption();
        return result;
    }
    // Counts the steps by undoing them, so the document is back at its start afterwards and the
    // item pointers of the fixture may be stale. Call it last, or read the items through the tree
    // again. The limit of 10 ends the loop should UndoAvailable stay true; a result of 10
    // therefore means ten or more.
    int UndoSteps()
    {
        int steps = 0;
        while (FDoc->UndoAvailable() && steps < 10) {
            FDoc->Undo();
            ++steps;
        }
        return steps;
    }

    std::shared_ptr<TZelvDoc> FDoc;
    TStructureTestEditor FEditor;
    std::unique_ptr<TFrEditorStructure> FPane;
    std::unique_ptr<QAbstractItemModelTester> FTester;
    // Observers into the document, valid only until the item is deleted or an undo replaces it
    // with a new object.
    TItemGruppe *G = nullptr;
    TItemBohrung *D1 = nullptr, *D2 = nullptr, *D3 = nullptr;
    TItemExternalGroup *E = nullptr;
    TItemLoop *L = nullptr;
};

TEST_F(EditorStructureTest, BoardIsTheRootWithGroupsAsBranches)
{
    TEditorStructureModel &model = Model();
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(model.ItemOf(root), FDoc->ItemPlatte());
    // Only direct children count: G, D3, E and L. D1 and D2 appear under G.
    EXPECT_EQ(model.rowCount(root), 4);
    EXPECT_EQ(model.rowCount(Index(G)), 2);
    EXPECT_EQ(model.rowCount(Index(D3)), 0);
    EXPECT_EQ(model.data(Index(D2)).toString(), "D2");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "#");
    // The root row has no check box and cannot be dragged; items have both.
    EXPECT_FALSE(model.data(root, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.flags(root) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(root) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.data(Index(D3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.flags(Index(D3)) & Qt::ItemIsDragEnabled);
    // The board's row starts open; the nodes of closed branches are not made yet.
    EXPECT_TRUE(FPane->Tree()->isExpanded(root));
}

TEST_F(EditorStructureTest, NodesAreMadeOnDemandAndFoundByItem)
{
    // A model of its own is needed here, because the pane's model already made nodes when the
    // board's row was opened.
    TEditorStructureModel model;
    model.SetDocument(FDoc.get());
    EXPECT_EQ(model.NodeCount(), 0);
    EXPECT_EQ(model.ItemOf(model.index(0, 0)), FDoc->ItemPlatte());
    EXPECT_EQ(model.NodeCount(), 1);
    // Looking up D2 makes the path to it, nothing else.
    const QModelIndex d2 = model.IndexOf(D2);
    EXPECT_EQ(model.ItemOf(d2), D2);
    EXPECT_EQ(d2.row(), 1);
    EXPECT_EQ(model.ItemOf(d2.parent()), G);
    // The three nodes are the board, G and D2; the sibling D1 gets none although D2 is row 1
    // behind it.
    EXPECT_EQ(model.NodeCount(), 3);
    EXPECT_FALSE(model.IndexOf(nullptr).isValid());

    // The pane's focus follows the document's active item.
    FDoc->SetAktItem(D2);
    EXPECT_EQ(Model().ItemOf(FPane->Tree()->currentIndex()), D2);
    FDoc->SetAktItem(nullptr);
    // With no active item the focus falls back to the board's row instead of becoming invalid.
    EXPECT_EQ(Model().ItemOf(FPane->Tree()->currentIndex()), FDoc->ItemPlatte());
}

TEST_F(EditorStructureTest, CheckBoxIsOneUndoStepPerClickAndClosesTheBranch)
{
    FPane->Tree()->expand(Index(G));
    ASSERT_TRUE(FPane->Tree()->isExpanded(Index(G)));
    ASSERT_TRUE(Model().setData(Index(G), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(G->Enabled());
    EXPECT_TRUE(FDoc->IsModified());
    EXPECT_FALSE(FPane->Tree()->isExpanded(Index(G)));
    // A disabled group refuses to open, so expanding it again has no effect.
    FPane->Tree()->expand(Index(G));
    EXPECT_FALSE(FPane->Tree()->isExpanded(Index(G)));
    // The same state again is no click.
    EXPECT_FALSE(Model().setData(Index(G), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(Model().setData(Index(D3), Qt::Unchecked, Qt::CheckStateRole));
    // One step for G and one for D3; the repeated click on G was refused and adds none.
    EXPECT_EQ(UndoSteps(), 2);
    // Undo made the items anew: read them through the rebuilt tree.
    FPane->RebuildStructure();
    const QModelIndex root = Model().index(0, 0);
    for (int row = 0; row < Model().rowCount(root); ++row)
        EXPECT_EQ(Model().data(Model().index(row, 0, root), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(EditorStructureTest, InPlaceEditsLeaveAStepOnlyForAChange)
{
    // The rows run in order on the same drilling, each starting from what the one before left
    // behind, so they cannot be reordered or removed singly. For example, "same priority" is no
    // change only because " 7 " was entered just before.
    struct TCase {
        const char *Name;
        int Column;
        QString Text;
        bool Changes;
        QString Caption;
        int Priority; // -1: the drilling's own default
    };
    const int initial = D3->GetPriority();
    const TCase cases[] = {
        { "same caption", 0, "D3", false, "D3", -1 },
        { "caption differs in case only", 0, "d3", true, "d3", -1 },
        { "not a number", 1, "zehn", false, "d3", -1 },
        { "priority", 1, " 7 ", true, "d3", 7 },
        { "same priority", 1, "7", false, "d3", 7 },
        // Priorities are not negative: -3 is taken as 0.
        { "negative priority", 1, "-3", true, "d3", 0 },
        { "negative again", 1, "-5", false, "d3", 0 },
    };
    int steps = 0;
    for (const TCase &c : cases) {
        // -1 can stand for the default because a stored priority is never negative here. The
        // default is read from D3 at the start, so the table doesn't depend on its value.
        const int priority = c.Priority < 0 ? initial : c.Priority;
        EXPECT_EQ(Model().setData(Index(D3).siblingAtColumn(c.Column), c.Text, Qt::EditRole),
            c.Changes)
            << c.Name;
        steps += c.Changes ? 1 : 0;
        EXPECT_EQ(D3->GetCaption(), c.Caption) << c.Name;
        EXPECT_EQ(D3->GetPriority(), priority) << c.Name;
        EXPECT_EQ(Model().data(Index(D3).siblingAtColumn(1)).toString(), QString::number(priority))
            << c.Name;
    }
    // Three rows change something: the caption "d3", the priority 7 and the priority 0. "-5" is
    // taken as 0 as well, which D3 already has, so it leaves no step.
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(EditorStructureTest, DropRulesRefuseWhatCannotHoldTheItem)
{
    using P = TEditorStructureModel;
    // CanDrop only answers and moves nothing, so these rows are independent of each other. Onto
    // asks whether the target can hold the item; above and below ask the same of the target's
    // parent. That is why G beside D1 is refused: G would land inside itself.
    struct TRule {
        const char *Name;
        TItemBase *Dragged;
        TItemBase *Target;
        P::TDropPlace Place;
        bool Allowed;
    };
    const TRule rules[] = {
        { "onto a drilling", D1, D3, P::dpOnto, false },
        { "above a drilling", D1, D3, P::dpAbove, true },
        { "onto an external group", D3, E, P::dpOnto, false },
        { "below an external group", D3, E, P::dpBelow, true },
        { "onto a group", D3, G, P::dpOnto, true },
        { "onto a loop", G, L, P::dpOnto, true },
        { "a group onto its own child", G, D1, P::dpOnto, false },
        { "a group beside its own child", G, D1, P::dpBelow, false },
        { "onto itself", G, G, P::dpOnto, false },
        { "beside the board", D3, FDoc->ItemPlatte(), P::dpAbove, false },
        { "the board", FDoc->ItemPlatte(), G, P::dpOnto, false },
    };
    for (const TRule &r : rules)
        EXPECT_EQ(Model().CanDrop(r.Dragged, Index(r.Target), r.Place), r.Allowed) << r.Name;
    // The board is never part of a drag.
    std::unique_ptr<QMimeData> data(Model().mimeData({ Model().index(0, 0) }));
    EXPECT_FALSE(Model().canDropMimeData(data.get(), Qt::MoveAction, -1, 0, Index(G)));
}

TEST_F(EditorStructureTest, DropsMoveCopyOrLinkThroughTheMimeData)
{
    // Row counts among the children of Parent: -1 appends, any other value inserts before the
    // child now at that row.
    const auto drop = [&](TItemBase *Item, Qt::DropAction Action, int Row, TItemBase *Parent) {
        std::unique_ptr<QMimeData> data(Model().mimeData({ Index(Item) }));
        EXPECT_TRUE(data->hasFormat(TEditorStructureModel::MimeType));
        return Model().dropMimeData(data.get(), Action, Row, 0, Index(Parent));
    };
    // Alt: the link effect is offered and changes nothing.
    {
        std::unique_ptr<QMimeData> data(Model().mimeData({ Index(D3) }));
        EXPECT_TRUE(Model().canDropMimeData(data.get(), Qt::LinkAction, -1, 0, Index(G)));
    }
    EXPECT_FALSE(drop(D3, Qt::LinkAction, -1, G));
    EXPECT_FALSE(FDoc->UndoAvailable());
    // Move onto G: appended as its last child.
    ASSERT_TRUE(drop(D3, Qt::MoveAction, -1, G));
    EXPECT_EQ(Captions(G), QStringList({ "D1", "D2", "D3" }));
    EXPECT_EQ(Captions(FDoc->ItemPlatte()), QStringList({ "G", "E", "L" }));
    // Move within G: row 0 is "above D1".
    ASSERT_TRUE(drop(D3, Qt::MoveAction, 0, G));
    EXPECT_EQ(Captions(G), QStringList({ "D3", "D1", "D2" }));
    // Ctrl: a new item with the same data, inserted above L; the original stays.
    D1->SetPriority(5);
    // The board holds G, E, L at this point, so row 2 is the place of L, which moves to row 3. The
    // priority 5 serves as a mark that shows the copy took over the data.
    ASSERT_TRUE(drop(D1, Qt::CopyAction, 2, FDoc->ItemPlatte()));
    EXPECT_EQ(Captions(FDoc->ItemPlatte()), QStringList({ "G", "E", "D1", "L" }));
    TItemBase *copy = FDoc->ItemPlatte()->Items(2);
    EXPECT_NE(copy, D1);
    EXPECT_EQ(copy->GetPriority(), 5);
    EXPECT_EQ(Captions(G), QStringList({ "D3", "D1", "D2" }));
    // A refused drop does nothing; a drag from another model is refused.
    EXPECT_FALSE(drop(G, Qt::MoveAction, -1, D2));
    TEditorStructureModel other;
    std::unique_ptr<QMimeData> foreign(other.mimeData({}));
    EXPECT_FALSE(Model().canDropMimeData(foreign.get(), Qt::MoveAction, -1, 0, Index(G)));
    EXPECT_EQ(UndoSteps(), 3); // the three drops; the priority was set outside the tree
}

TEST_F(EditorStructureTest, ErrorRowsAreMarked)
{
    // The error is set on the item directly, so the pending update is flushed before the row is
    // read.
    D3->SetItemError(3);
    Model().FlushUpdates();
    const QModelIndex index = Index(D3);
    EXPECT_TRUE(Model().data(index, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(Model().data(index, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    const QString error = Model().data(index, TEditorStructureModel::ErrorTextRole).toString();
    EXPECT_TRUE(error.startsWith(u'<') && error.endsWith(u'>')) << error.toStdString();
    EXPECT_EQ(error, QStringLiteral("<%1>").arg(D3->ItemErrorStr()));
    // A row without an error returns no font at all, which leaves the view its own default.
    EXPECT_FALSE(Model().data(Index(D2), Qt::FontRole).isValid());
    EXPECT_TRUE(Model().data(Index(D2), TEditorStructureModel::ErrorTextRole).toString().isEmpty());
}

TEST_F(EditorStructureTest, TreeSelectionGoesToTheDocument)
{
    FPane->show();
    QApplication::processEvents();
    QItemSelectionModel *selection = FPane->Tree()->selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    selection->select(Index(D3), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(FDoc->AktItem(), D3);
    selection->select(Index(E), rows);
    selection->select(Index(D1), rows);
    EXPECT_EQ(FDoc->SelectList().Count(), 3);
    // The casts give the braced list one element type; pointers to different item classes would
    // not deduce to a common one.
    for (TItemBase *item : { static_cast<TItemBase *>(D3), static_cast<TItemBase *>(E),
             static_cast<TItemBase *>(D1) })
        EXPECT_TRUE(item->Selected()) << item->GetCaption().toStdString();
    EXPECT_FALSE(L->Selected());
    // Selecting the board counts as selecting nothing: the document's list is emptied and its
    // active item becomes null.
    selection->select(Model().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(FDoc->SelectList().Count(), 0);
    EXPECT_EQ(FDoc->AktItem(), nullptr);
    // The document's selection shows in the tree.
    FDoc->SelectItem(L);
    Model().FlushUpdates();
    EXPECT_TRUE(selection->isSelected(Index(L)));
}

TEST_F(EditorStructureTest, DeletedItemsLeaveTheTree)
{
    FPane->Tree()->expand(Index(G));
    FDoc->DeleteItem(D1);
    // The row is gone straight after DeleteItem, without a flush or rebuild.
    EXPECT_EQ(Model().rowCount(Index(G)), 1);
    EXPECT_EQ(Model().data(Model().index(0, 0, Index(G))).toString(), "D2");
    FDoc->DeleteItem(G);
    FPane->RebuildStructure();
    // D2 went with its group, which leaves D3, E and L. From here on G, D1 and D2 must not be
    // used.
    EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 3);
    // Undo brings the items back as new objects; the tree is rebuilt from them.
    FDoc->Undo();
    FPane->RebuildStructure();
    EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 4);
    FPane->SetZelvDoc(nullptr);
    EXPECT_FALSE(FPane->Tree()->isEnabled());
    EXPECT_EQ(Model().rowCount(), 0);
}


#ifdef OV_LANGUAGE_DIR
// An item without a caption of its own shows its kind in the language in force, and
// follows a switch; a caption of its own is the user's and stays as it is.
TEST_F(EditorStructureTest, ItemsWithoutCaptionShowTheirKindInTheLanguage)
{
    TLanguageTestSession session;
    D3->SetCaption(QString());
    Model().FlushUpdates();
    EXPECT_EQ(Model().data(Index(D3)).toString().toStdString(), "Bohrung");
    EXPECT_EQ(Model().data(Index(D2)).toString().toStdString(), "D2");
    QSignalSpy changed(&Model(), &QAbstractItemModel::dataChanged);
    session.English();
    FPane->LanguageChanged();
    // Reading data would give the new text in any case; the signal is what makes an attached view
    // repaint.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(Model().data(Index(D3)).toString().toStdString(), "Drilling");
    EXPECT_EQ(Model().data(Index(D2)).toString().toStdString(), "D2");
    EXPECT_EQ(Model().data(Index(FDoc->ItemPlatte())).toString().toStdString(), "Workpiece");
    session.German();
    FPane->LanguageChanged();
    EXPECT_EQ(Model().data(Index(D3)).toString().toStdString(), "Bohrung");
}
#endif

} // namespace
