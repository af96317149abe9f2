// The document module handler and its announcements, the document module that installs
// the document factory, documents freed with their last reference, and the placement
// of a workpiece at a table zero point.

#include "ZelvDoc/OvZelvDocTypes.h"

#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <gtest/gtest.h>

namespace
{

// Records every factory it is told about.
class TFactoryListener : public virtual IZelvDocFactoryListener, public virtual IEdgeFactoryListener
{
public:
    void ZelvDocFactoryChanged(IZelvDocFactory *AFactory) override { Docs.push_back(AFactory); }
    void EdgeFactoryChanged(IEdgeFactory *AFactory) override { Edges.push_back(AFactory); }
    // Null is recorded like any other value, so the lists keep the whole history and back() is the
    // latest announcement.
    std::vector<IZelvDocFactory *> Docs;
    std::vector<IEdgeFactory *> Edges;
};

// Lacks IZelvDocFactoryListener, which lets the test show that a change of the document factory
// passes such a client by.
class TEdgeOnlyListener : public virtual IEdgeFactoryListener
{
public:
    void EdgeFactoryChanged(IEdgeFactory *AFactory) override { Edges.push_back(AFactory); }
    std::vector<IEdgeFactory *> Edges;
};

// Serves by its address alone: the test compares pointers and never asks it for an edge.
class TFakeEdgeFactory : public virtual IEdgeFactory
{
public:
    std::shared_ptr<IEdge> GetEdge(int) override { return nullptr; }
    int EdgeCount() const override { return 0; }
    void AddClient(IInterface *) override { }
    void RemoveClient(IInterface *) override { }
};

class TDeletionWatcher : public virtual INotifyDeletion
{
public:
    void Deleted(IInterface *Sender) override
    {
        ++Count;
        // Signing off happens inside the notification, so it works only while the sender still
        // answers for INotifierList; otherwise the step is skipped.
        if (auto *n = Supports<INotifierList>(Sender))
            n->DeregisterNotify(this);
    }
    int Count = 0;
};

} // namespace

TEST(ZelvDocModuleHandler, ClientsHearTheFactoriesWhenTheyComeAndGo)
{
    TZelvDocModuleHandler handler;
    TZelvDocFactory docs;
    TFakeEdgeFactory edges;
    // Both factories are set before a client joins, so the lists checked below can only come from
    // registering.
    handler.SetZelvDocFactory(&docs);
    handler.SetEdgeFactory(&edges);

    TFactoryListener both;
    TEdgeOnlyListener edgeOnly;
    handler.AddClient(&both);
    handler.AddClient(&edgeOnly);
    // Registering tells the one client both factories at once.
    EXPECT_EQ(both.Docs, std::vector<IZelvDocFactory *> { &docs });
    EXPECT_EQ(both.Edges, std::vector<IEdgeFactory *> { &edges });
    EXPECT_EQ(edgeOnly.Edges, std::vector<IEdgeFactory *> { &edges });

    // The same factory again announces nothing; a new document factory reaches only the
    // document-factory listeners.
    handler.SetZelvDocFactory(&docs);
    TZelvDocFactory other;
    handler.SetZelvDocFactory(&other);
    // Comparing the whole list also catches a repeated announcement: telling the same factory
    // twice would give docs, docs, other.
    EXPECT_EQ(both.Docs, (std::vector<IZelvDocFactory *> { &docs, &other }));
    EXPECT_EQ(both.Edges.size(), 1u);
    EXPECT_EQ(edgeOnly.Edges.size(), 1u);

    // Leaving: null for both, the document factory first.
    handler.RemoveClient(&edgeOnly);
    EXPECT_EQ(edgeOnly.Edges, (std::vector<IEdgeFactory *> { &edges, nullptr }));
    handler.RemoveClient(&both);
    EXPECT_EQ(both.Docs.back(), nullptr);
    EXPECT_EQ(both.Edges.back(), nullptr);
}

TEST(ZelvDocModuleHandler, DocumentModuleInstallsTheFactoryAndDocumentsLiveByTheirReferences)
{
    RegisterOvItemTypes();
    InstallSimpleVariablesFactory();
    TFactoryListener listener;
    // The listener joins before the module exists and so hears its factories arrive. The checks
    // use back(), so anything heard on joining does not matter.
    ZelvDocModule().AddClient(&listener);
    {
        // The block bounds the module's life; the checks after it rely on its destruction
        // withdrawing both factories.
        TdmZelvDoc module;
        ASSERT_NE(ZelvDocModule().ZelvDocFactory(), nullptr);
        EXPECT_EQ(listener.Docs.back(), module.ZelvDocFactory());
        ASSERT_NE(ZelvDocModule().EdgeFactory(), nullptr);
        EXPECT_EQ(listener.Edges.back(), module.EdgeFactory());

        // Declared before the documents and therefore destroyed after them, so the raw pointer
        // registered below outlives the document, even when an ASSERT leaves the test early.
        TDeletionWatcher watcher;
        std::shared_ptr<ISimpleZelvDoc> doc = CreateSimpleZelvDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_NE(doc->ItemPlatte(), nullptr);
        EXPECT_NE(doc->ItemPanel(), nullptr);
        Supports<INotifierList>(doc.get())->RegisterNotify(&watcher);
        std::shared_ptr<ISimpleZelvDoc> second = doc;
        // Two owners share the document, so this takes the count from 2 to 1 and nothing may be
        // reported yet.
        doc.reset();
        EXPECT_EQ(watcher.Count, 0);
        second.reset(); // the last reference frees the document
        EXPECT_EQ(watcher.Count, 1);
        // Destroyed at the end of the block, before the module, because locals go in reverse
        // order.
        const std::shared_ptr<IEditableZelvDoc> editable = CreateEditableZelvDoc();
        ASSERT_NE(editable, nullptr);
        EXPECT_NE(editable->ItemPlatte(), nullptr);
        EXPECT_EQ(editable->Editor(), nullptr);
    }
    EXPECT_EQ(ZelvDocModule().ZelvDocFactory(), nullptr);
    EXPECT_EQ(listener.Docs.back(), nullptr);
    EXPECT_EQ(ZelvDocModule().EdgeFactory(), nullptr);
    // The handler outlives this test while the listener is a local, so it must be taken off the
    // list before returning.
    ZelvDocModule().RemoveClient(&listener);
}

TEST(AlignPlacement, EachCodeCorrectsItsAxisAndZStays)
{
    struct TCase {
        const char *Name;
        int CodeX, CodeY;
        // Worked out per axis: code 1 takes off (10 + 300) / 2 = 155 in X and (20 + 400) / 2 = 210
        // in Y, giving (-55, -10); code 2 takes off the full 310 and 420, giving (-210, -220).
        TVektor Expected;
    };
    // Position (100, 200, 7); offsets OX 10, OY 20; size DX 300, DY 400.
    const TCase cases[] = {
        { "code 0 adds the offset", 0, 0, { 110, 220, 7 } },
        { "code 1 goes back half of offset plus size", 1, 1, { 100 - 155, 200 - 210, 7 } },
        { "code 2 goes back offset plus size", 2, 2, { 100 - 310, 200 - 420, 7 } },
        { "code 3 leaves the axis", 3, 0, { 100, 220, 7 } },
        { "code -1 leaves the axis", 0, -1, { 110, 200, 7 } },
    };
    for (const TCase &c : cases) {
        // Puts the row's name into a failure message, since all rows share the same check lines.
        SCOPED_TRACE(c.Name);
        const TVektor r = AlignPlacement({ 100, 200, 7 }, c.CodeX, c.CodeY, 10, 20, 300, 400);
        EXPECT_DOUBLE_EQ(double(r.x), double(c.Expected.x));
        EXPECT_DOUBLE_EQ(double(r.y), double(c.Expected.y));
        EXPECT_DOUBLE_EQ(double(r.z), 7.0);
    }
}
