/*
 * Exercises an undo manager that works with snapshots, and with it the helpers for storing a
 * state, listing component factories and passing keys along a chain. BeginUndo saves the
 * document's state before a change, EndUndo completes the step, and Undo and Redo load a saved
 * state back into the same document. Steps may nest, and only the outermost pair counts. The
 * factory and key tests use small stub classes that live on the test's stack.
 */
#include "Common/EkUndoManager.h"

#include "Common/EkComponentFactory.h"
#include "Common/EkDataStorage.h"
#include "Common/EkKeyHandler.h"

#include <QDataStream>
#include <QIODevice>
#include <gtest/gtest.h>

namespace
{

// A document whose whole state is one text of varying length.
class TDoc : public IStreamPersist
{
public:
    QString State;
    void SaveToStream(QIODevice &Stream) override
    {
        QDataStream out(&Stream);
        out << State;
    }
    void LoadFromStream(QIODevice &Stream) override
    {
        QDataStream in(&Stream);
        in >> State;
    }
};

// One edit step: snapshot, then change.
void Step(TUndoManager &undo, TDoc &doc, const QString &newState)
{
    undo.BeginUndo(&doc);
    doc.State = newState;
    undo.EndUndo();
}

class UndoManager : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, so no steps carry over from one test to the next.
    void SetUp() override { Undo.SetEnabled(true); }
    TUndoManager Undo;
    TDoc Doc;
};

TEST_F(UndoManager, SixStepsWithDepthFiveKeepFiveUndos)
{
    Doc.State = QStringLiteral("s0");
    // The lengths differ so that the saved states take up different amounts of space in the undo
    // buffer.
    const QStringList states
        = { QStringLiteral("s1"), QStringLiteral("s22"), QStringLiteral("s333"),
              QStringLiteral("s4"), QStringLiteral("s55555"), QStringLiteral("s6") };
    for (const QString &s : states)
        Step(Undo, Doc, s);
    // The six steps save s0, s1, s22, s333, s4 and s55555 in turn; with depth five, s0 drops out.
    // The loop therefore goes back from states[4], s55555, to states[0], s1.
    for (int i = 5; i >= 1; --i) {
        ASSERT_TRUE(Undo.UndoAvailable());
        Undo.Undo(&Doc);
        EXPECT_EQ(Doc.State, states[i - 1]);
    }
    EXPECT_FALSE(Undo.UndoAvailable()); // the state before the first step is gone
    // Redo walks forward from s1: states[1] is s22 and states[5] is s6. No BeginUndo ever saved
    // s6, so it can come back only if the first Undo kept it.
    for (int i = 1; i <= 5; ++i) {
        Undo.Redo(&Doc);
        EXPECT_EQ(Doc.State, states[i]);
    }
    EXPECT_FALSE(Undo.RedoAvailable());
}

TEST_F(UndoManager, NewStepAfterUndoDropsRedo)
{
    Step(Undo, Doc, QStringLiteral("a"));
    Step(Undo, Doc, QStringLiteral("b"));
    Undo.Undo(&Doc);
    EXPECT_TRUE(Undo.RedoAvailable());
    // This step branches off from "a". The undone "b" no longer follows from it, so its redo must
    // go, and the next undo leads back to "a".
    Step(Undo, Doc, QStringLiteral("c"));
    EXPECT_FALSE(Undo.RedoAvailable());
    Undo.Undo(&Doc);
    EXPECT_EQ(Doc.State, QStringLiteral("a"));
}

TEST_F(UndoManager, UndoRedoUndoReturnsToTheSameStateWithoutNewPositions)
{
    Step(Undo, Doc, QStringLiteral("a"));
    Step(Undo, Doc, QStringLiteral("b"));
    Undo.Undo(&Doc);
    // Counted after the first Undo, which had to keep "b" for Redo; going over the same two states
    // again must add nothing.
    const int positions = Undo.MaxIndex();
    Undo.Redo(&Doc);
    EXPECT_EQ(Doc.State, QStringLiteral("b"));
    Undo.Undo(&Doc);
    EXPECT_EQ(Doc.State, QStringLiteral("a"));
    EXPECT_EQ(Undo.MaxIndex(), positions);
}

TEST_F(UndoManager, NestedStepsTakeOneSnapshot)
{
    Undo.BeginUndo(&Doc);
    // The size after the outer BeginUndo is the reference: the inner call must not save the state
    // a second time.
    const qint64 size = Undo.BufferSize();
    Undo.BeginUndo(&Doc);
    EXPECT_EQ(Undo.BufferSize(), size);
    Doc.State = QStringLiteral("x");
    Undo.EndUndo();
    // The outer step is still open here, so there is nothing to undo yet; the second EndUndo
    // completes exactly one step.
    EXPECT_FALSE(Undo.UndoAvailable());
    Undo.EndUndo();
    EXPECT_EQ(Undo.Index(), 1);
}

TEST_F(UndoManager, CancelLeavesUndoAsItWasAndIsOverwritten)
{
    Step(Undo, Doc, QStringLiteral("a"));
    Undo.BeginUndo(&Doc);
    Undo.CancelUndo();
    // Only the completed step "a" counts; the cancelled one must not move the index.
    EXPECT_EQ(Undo.Index(), 1);
    Step(Undo, Doc, QStringLiteral("b"));
    // The cancelled snapshot was written over: the buffer is that of two plain steps.
    TUndoManager plain;
    plain.SetEnabled(true);
    // Starts empty like Doc and takes the same two texts, so equal buffer sizes mean that the
    // cancelled snapshot left nothing behind.
    TDoc other;
    Step(plain, other, QStringLiteral("a"));
    Step(plain, other, QStringLiteral("b"));
    EXPECT_EQ(Undo.BufferSize(), plain.BufferSize());
    Undo.Undo(&Doc);
    EXPECT_EQ(Doc.State, QStringLiteral("a"));
}

TEST_F(UndoManager, DepthIsCappedAndSettingItClears)
{
    Step(Undo, Doc, QStringLiteral("a"));
    // Twelve is above the limit and is cut to 10; the step recorded before is lost with the change
    // of depth.
    Undo.SetMaxDepth(12);
    EXPECT_EQ(Undo.MaxDepth(), 10);
    EXPECT_FALSE(Undo.UndoAvailable());
}

TEST_F(UndoManager, DisabledTakesNoSnapshots)
{
    Undo.SetEnabled(false);
    Step(Undo, Doc, QStringLiteral("a"));
    EXPECT_EQ(Undo.BufferSize(), 0);
    EXPECT_FALSE(Undo.UndoAvailable());
}

TEST_F(UndoManager, MisuseInsideAStepRaisesItsText)
{
    Step(Undo, Doc, QStringLiteral("a"));
    // Left open on purpose, so that each call in the table meets the state in which it must be
    // refused. The completed step before it gives Undo something to go back to, so an empty
    // history cannot be the reason.
    Undo.BeginUndo(&Doc);
    const struct {
        std::function<void()> Call;
        const char *Text;
    } cases[] = {
        { [&] { Undo.Undo(&Doc); }, "Calling Undo not allowed between BeginUndo/EndUndo" },
        { [&] { Undo.Redo(&Doc); }, "Calling Redo not allowed between BeginUndo/EndUndo" },
        { [&] { Undo.Clear(); }, "Clearing Undo not allowed between BeginUndo/EndUndo" },
        { [&] { Undo.SetEnabled(false); },
            "Enable/Disable Undo not allowed between BeginUndo/EndUndo" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            c.Call();
            ADD_FAILURE() << "no assertion";
        } catch (const EAssertionFailed &error) {
            // Only the start is compared, so whatever the assertion adds after this text does not
            // matter.
            EXPECT_TRUE(error.Message().startsWith(QLatin1String(c.Text)));
        }
    }
    // The step is still open and Clear has just been refused; ForceClear must drop the history
    // even so.
    Undo.ForceClear();
    EXPECT_FALSE(Undo.UndoAvailable());
}

TEST(DataStorage, RestoresTheStoredStateRepeatedly)
{
    TDoc doc;
    doc.State = QStringLiteral("saved");
    const auto storage = NewDataStorage();
    storage->StoreData(&doc);
    // The second round shows that restoring does not use up the stored data.
    for (int i = 0; i < 2; ++i) {
        doc.State = QStringLiteral("changed");
        storage->RestoreData(&doc);
        EXPECT_EQ(doc.State, QStringLiteral("saved"));
    }
}

class TFactory : public TEkComponentFactory
{
public:
    TFactory(const QString &name, int category)
        : FName(name)
    {
        SetCategory(category);
    }
    QString GetFriendlyName() const override { return FName + QStringLiteral(" tool"); }
    QString GetName() const override { return FName; }
    QObject *CreateComponent(QObject *) override { return nullptr; }
    bool CanCreate(const QMetaObject &) const override { return false; }

private:
    QString FName;
};

TEST(ComponentFactories, FilledByCategoryThenRegistration)
{
    // Registered as a, b, c, d with categories 2, 1, 2, 0. Ordering by category gives d, b, then a
    // and c, which share category 2 and keep their order of registration.
    TFactory a(QStringLiteral("A"), 2), b(QStringLiteral("B"), 1), c(QStringLiteral("C"), 2),
        d(QStringLiteral("D"), 0);
    TEkComponentFactoryList list;
    for (TFactory *f : { &a, &b, &c, &d })
        list.RegisterFactory(f);
    std::vector<TFactoryEntry> entries;
    list.FillStrings(entries);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Factory, &d);
    EXPECT_EQ(entries[1].Factory, &b);
    EXPECT_EQ(entries[2].Factory, &a);
    EXPECT_EQ(entries[3].Factory, &c);
    EXPECT_EQ(entries[0].Name, QStringLiteral("D tool"));
    // Found by GetName, not by the friendly name, and without regard to case: "c" matches "C".
    EXPECT_EQ(list.FindFactory(QStringLiteral("c")), &c);
    list.UnregisterFactory(&c);
    EXPECT_EQ(list.FindFactory(QStringLiteral("C")), nullptr);
}

class THandler : public IKeyHandler
{
public:
    explicit THandler(bool enabled, bool clears)
        : FEnabled(enabled)
        , FClears(clears)
    {
    }
    bool Enabled() const override { return FEnabled; }
    void HandleKey(int &Key, Qt::KeyboardModifiers) override
    {
        // Recorded before the key may be cleared, so Seen holds what the chain passed in. Key is a
        // reference, so a 0 set here is what the next handler gets.
        Seen.push_back(Key);
        if (FClears)
            Key = 0;
    }
    std::vector<int> Seen;

private:
    bool FEnabled, FClears;
};

TEST(KeyHandlerChain, AsksEveryEnabledHandlerInOrder)
{
    TKeyHandler chain;
    THandler first(true, true), disabled(false, false), last(true, false);
    chain.AddKeyHandler(&first);
    chain.AddKeyHandler(&disabled);
    chain.AddKeyHandler(&last);
    int key = Qt::Key_F5;
    chain.HandleKey(key, Qt::NoModifier);
    EXPECT_EQ(first.Seen, std::vector<int> { Qt::Key_F5 });
    EXPECT_TRUE(disabled.Seen.empty());
    EXPECT_EQ(last.Seen, std::vector<int> { 0 }); // asked also after the key was cleared
    // The handlers are declared after the chain and so are destroyed before it; they are taken out
    // while they still exist.
    chain.RemoveKeyHandler(&first);
    chain.RemoveKeyHandler(&disabled);
    chain.RemoveKeyHandler(&last);
    EXPECT_EQ(chain.Count(), 0);
}

} // namespace
