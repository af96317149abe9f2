/*
 * Checks an owning, doubly linked list of nodes: placing, removing, splitting, reversing,
 * visiting, copying and streaming. Two small node classes are registered by name before the tests
 * run, so that a stream can name a node's class and loading can create it again. The tests keep
 * raw pointers to nodes the list owns and compare them with the order found by walking it. After
 * structural changes a helper checks links, parents, tail and size together.
 */
#include "Geometry/EkRefLists.h"

#include "Common/EkStreamBinary.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

// Nodes that record their reversals and carry one byte of data.
class TTestNodeA : public TRefNode
{
public:
    int Reversed = 0;
    quint8 Value = 0;
    std::unique_ptr<TRefNode> NewInstance() const override
    {
        return std::make_unique<TTestNodeA>();
    }
    void Reverse() override { ++Reversed; }
    void Load(QIODevice &S) override
    {
        // The base part is read first, mirroring Store. Both must keep the same order, or the
        // bytes after this node would be misread.
        TRefNode::Load(S);
        S.getChar(reinterpret_cast<char *>(&Value));
    }
    void Store(QIODevice &S) const override
    {
        TRefNode::Store(S);
        S.putChar(static_cast<char>(Value));
    }
    void Assign(const TRefNode &Source) override
    {
        // A source of another class is ignored and Value is left as it was. A TTestNodeB passes
        // the cast because it derives from this class.
        if (auto *a = dynamic_cast<const TTestNodeA *>(&Source))
            Value = a->Value;
    }
};

// Differs from its base only in the class it creates. Without its own NewInstance it would produce
// a TTestNodeA, and the class would be lost.
class TTestNodeB : public TTestNodeA
{
public:
    std::unique_ptr<TRefNode> NewInstance() const override
    {
        return std::make_unique<TTestNodeB>();
    }
};

struct RegisterTestNodes {
    RegisterTestNodes()
    {
        TRefClassRegistry::Instance().Register<TTestNodeA>(QStringLiteral("TTestNodeA"));
        TRefClassRegistry::Instance().Register<TTestNodeB>(QStringLiteral("TTestNodeB"));
    }
};
// A namespace-scope object whose constructor does the registering, so both names are known before
// the tests below use them.
const RegisterTestNodes registerTestNodes;

// Ownership passes to the list. The returned pointer is for comparing and inspecting, and is valid
// only while the node lives.
TTestNodeA *AppendA(TRefList &L, quint8 Value = 0)
{
    auto n = std::make_unique<TTestNodeA>();
    n->Value = Value;
    TTestNodeA *p = n.get();
    L.Append(std::move(n));
    return p;
}

// Walks the links both ways and checks them against Size and the parents.
void ExpectConsistent(const TRefList &L)
{
    int count = 0;
    TRefNode *prev = nullptr;
    for (TRefNode *n = L.Head(); n; n = n->Next()) {
        EXPECT_EQ(n->Prev(), prev);
        EXPECT_EQ(n->Parent(), &L);
        prev = n;
        ++count;
    }
    // After the loop prev is the last node reached, or null for an empty list, so the same check
    // covers both.
    EXPECT_EQ(L.Tail(), prev);
    EXPECT_EQ(L.Size(), count);
}

std::vector<TRefNode *> Nodes(const TRefList &L)
{
    std::vector<TRefNode *> r;
    for (TRefNode *n : L)
        r.push_back(n);
    return r;
}

QByteArray StoreList(const TRefList &L)
{
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes is declared first and outlives it.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    L.Store(b);
    return bytes;
}

} // namespace

TEST(RefList, PlacingAtNullGoesToTheHeadAndNullsAreIgnored)
{
    TRefList L;
    auto *a = AppendA(L);
    auto b = std::make_unique<TTestNodeA>();
    auto *pb = b.get();
    // From [a], placing b after null gives [b, a], and placing c before null then gives [c, b, a].
    L.PlaceAfter(std::move(b), nullptr);
    auto c = std::make_unique<TTestNodeA>();
    auto *pc = c.get();
    L.PlaceBefore(std::move(c), nullptr);
    EXPECT_EQ(Nodes(L), (std::vector<TRefNode *> { pc, pb, a }));
    L.Append(nullptr);
    L.Insert(nullptr);
    EXPECT_EQ(L.Remove(nullptr), nullptr);
    auto d = std::make_unique<TTestNodeA>();
    auto *pd = d.get();
    L.PlaceAfter(std::move(d), a); // after the tail: appended
    EXPECT_EQ(L.Tail(), pd);
    ExpectConsistent(L);
    EXPECT_EQ(TRefNode::NextOf(nullptr), nullptr);
    EXPECT_EQ(TRefNode::PrevOf(nullptr), nullptr);
    // A node handed to a null list comes back to the caller.
    EXPECT_NE(TRefNode::AppendTo(std::make_unique<TTestNodeA>(), nullptr), nullptr);
    EXPECT_NE(TRefNode::PlaceAfterNode(std::make_unique<TTestNodeA>(), nullptr), nullptr);
}

TEST(RefList, ReverseCallsEveryNodeOnceAndInvertsTheOrder)
{
    TRefList empty;
    empty.Reverse();
    EXPECT_EQ(empty.Size(), 0);

    TRefList one;
    auto *only = AppendA(one);
    one.Reverse();
    EXPECT_EQ(only->Reversed, 1);

    TRefList L;
    auto *a = AppendA(L);
    auto *b = AppendA(L);
    auto *c = AppendA(L);
    L.Reverse();
    EXPECT_EQ(Nodes(L), (std::vector<TRefNode *> { c, b, a }));
    // Sum and product together prove one call per node: with counts that cannot be negative, a sum
    // of 3 and a product of 1 leave only 1, 1, 1. The sum alone would also accept 2, 1, 0.
    EXPECT_EQ(a->Reversed + b->Reversed + c->Reversed, 3);
    EXPECT_EQ(a->Reversed * b->Reversed * c->Reversed, 1);
    ExpectConsistent(L);
}

TEST(RefList, DestroyingALinkedNodeUnlinksIt)
{
    TRefList L;
    AppendA(L);
    auto *b = AppendA(L);
    AppendA(L);
    {
        // RemoveIt hands ownership to the caller, so the node is freed at the end of this block,
        // and the list must already have let go of it.
        std::unique_ptr<TRefNode> owned = b->RemoveIt();
        EXPECT_EQ(owned.get(), b);
    }
    EXPECT_EQ(L.Size(), 2);
    ExpectConsistent(L);
    L.Delete(L.Head());
    EXPECT_EQ(L.Size(), 1);
    ExpectConsistent(L);
}

TEST(RefList, SplitMovesTheRestIntoANewList)
{
    TRefList L;
    auto *a = AppendA(L);
    auto *b = AppendA(L);
    auto *c = AppendA(L);
    auto tail = L.Split(b);
    EXPECT_EQ(Nodes(L), (std::vector<TRefNode *> { a }));
    EXPECT_EQ(Nodes(*tail), (std::vector<TRefNode *> { b, c }));
    ExpectConsistent(L);
    ExpectConsistent(*tail);
    // Splitting at the head moves everything: the source stays usable but empty. Splitting at null
    // below moves nothing and still returns a list rather than null.
    auto all = tail->Split(tail->Head());
    EXPECT_EQ(tail->Size(), 0);
    EXPECT_EQ(all->Size(), 2);
    auto none = L.Split(nullptr);
    EXPECT_EQ(none->Size(), 0);
}

TEST(RefList, ForwardVisitMayDeleteTheVisitedNode)
{
    struct TDeleter : IVisitor {
        int Visits = 0;
        void Visit(IInterface *Target) override
        {
            ++Visits;
            auto *n = dynamic_cast<TRefNode *>(Target);
            // Frees the node being visited, so the walk cannot read its link to the next node
            // after Visit returns. All five visits happen only if the successor was fetched
            // beforehand.
            n->Parent()->Delete(n);
        }
    } deleter;
    TRefList L;
    for (int i = 0; i < 5; ++i)
        AppendA(L);
    L.VisitNodes(&deleter, false);
    EXPECT_EQ(deleter.Visits, 5);
    EXPECT_EQ(L.Size(), 0);
}

TEST(RefList, DeleteUntilStopsBeforeTheEndNode)
{
    TRefList L;
    auto *a = AppendA(L);
    AppendA(L);
    AppendA(L);
    auto *d = AppendA(L);
    // Both ends survive: only the two nodes between a and d go. With null as the end, everything
    // after a is deleted, d included, so d must not be used after that.
    a->DeleteUntil(d);
    EXPECT_EQ(Nodes(L), (std::vector<TRefNode *> { a, d }));
    a->DeleteUntil(nullptr);
    EXPECT_EQ(Nodes(L), (std::vector<TRefNode *> { a }));
}

TEST(RefList, AssignMakesADeepCopyWithTheSameClasses)
{
    TRefList L;
    AppendA(L, 7);
    // A derived class in the source shows that the copy is made by the node's real class, not by
    // one fixed type.
    L.Append(std::make_unique<TTestNodeB>());
    TRefList copy;
    copy.Assign(L);
    ASSERT_EQ(copy.Size(), 2);
    EXPECT_NE(copy.Head(), L.Head());
    EXPECT_EQ(dynamic_cast<TTestNodeA *>(copy.Head())->Value, 7);
    EXPECT_EQ(copy.Tail()->ClassName(), QStringLiteral("TTestNodeB"));
}

TEST(RefListStream, EmptyListIsFourZeroBytes)
{
    TRefList L;
    EXPECT_EQ(StoreList(L), QByteArray(4, '\0'));
}

TEST(RefListStream, MixedClassesReadBackInOrder)
{
    TRefList L;
    AppendA(L, 1);
    auto b = std::make_unique<TTestNodeB>();
    b->Value = 2;
    L.Append(std::move(b));
    AppendA(L, 3);
    const QByteArray bytes = StoreList(L);
    // Count, then per node: length byte, name, one data byte.
    EXPECT_EQ(bytes.size(), 4 + 3 * (1 + 10 + 1));
    // Skips the count and reads the first tag: the length byte 0x0A, which is 10, and the ten
    // letters.
    EXPECT_EQ(bytes.mid(4, 11), QByteArray("\x0ATTestNodeA"));

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    TRefList R;
    R.Load(in);
    ASSERT_EQ(R.Size(), 3);
    QStringList names;
    QList<int> values;
    for (TRefNode *n : R) {
        names << n->ClassName();
        values << dynamic_cast<TTestNodeA *>(n)->Value;
    }
    EXPECT_EQ(names, (QStringList { "TTestNodeA", "TTestNodeB", "TTestNodeA" }));
    EXPECT_EQ(values, (QList<int> { 1, 2, 3 }));
    // Nothing may be left over, which shows that loading consumed exactly what storing wrote.
    EXPECT_TRUE(in.atEnd());
}

TEST(RefListStream, BadStreamsRaise)
{
    struct TCase {
        const char *Name;
        QByteArray Bytes;
        const char *Message;
    };
    // Sizes are given explicitly because the literals contain zero bytes. The count is stored low
    // byte first, so 01 00 00 00 is one node. The second case announces two nodes but ends after
    // the first: 4 + 1 + 10 + 1 = 16 bytes. The last announces a ten-letter name and supplies
    // five.
    const std::vector<TCase> cases = {
        { "unknown class", QByteArray("\x01\0\0\0\x05TNope", 10), "Class TNope not found" },
        { "count beyond the data", QByteArray("\x02\0\0\0\x0ATTestNodeA\x01", 16),
            "Stream-Lesefehler" },
        { "negative count", QByteArray("\xFF\xFF\xFF\xFF", 4), "Stream-Lesefehler" },
        { "short count", QByteArray("\x01\0", 2), "Stream-Lesefehler" },
        { "short tag", QByteArray("\x01\0\0\0\x0ATTest", 10), "Stream-Lesefehler" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QBuffer in;
        in.setData(c.Bytes);
        in.open(QIODevice::ReadOnly);
        TRefList R;
        try {
            R.Load(in);
            // Reached only if Load accepts the bad data. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const EStreamError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
    }
}
