/*
 * Runs whole generation requests against a recording machine and checks what their owner gets
 * back: NC code, saved file, error list, marks on the items and callbacks. A TGenerationRec
 * carries the items, the save flag and the machine. Generate does the work and Notify reports it;
 * a test calls these itself or hands the record to a TNcGenerator, which runs it inline or on a
 * worker thread. Boards come from the side wall sample or are built in the test and evaluated
 * before generation. Requests hold raw item pointers, so a board has to outlive its request.
 */
#include "GeneratorTestMachine.h"

#include "Generator/OvNcErrors.h"
#include "Generator/OvNcGenerator.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ItemTypes/OvItemTypes.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFailedEvaluations.h"

#include "TFullDisk.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
// A machine with one vertical drill of diameter 8 and the panel's stop.
std::unique_ptr<TRecordingMachine> GenRequestMachine(const QString &TempDir)
{
    return GenTestDrillingMachine(TempDir);
}

// Runs Body with the side wall's board, alive for the whole call.
void WithSideWall(const std::function<void(TItemBase *)> &Body)
{
    TEvaluatedDocumentReader reader(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"));
    // The items belong to the reader, so a threaded request has to be waited for inside Body,
    // before the reader goes away.
    reader.ForEachItem([&](TItemBase &Item) { Body(&Item); });
}

// Each test gets its own temporary folder, which serves as the machine's folder and as a save
// target. The assertion in SetUp keeps the test body from running when the folder could not be
// created.
class NcGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QTemporaryDir FDir;
};
} // namespace

TEST_F(NcGeneratorTest, WithoutMachineTheOwnerHearsOfTheFailure)
{
    // The missing machine is not thrown at the caller. It becomes one entry in the error list, and
    // the owner's callback still fires exactly once, so an owner waiting for it is not left
    // hanging.
    TGenerationRec rec({}, false, nullptr);
    int generated = 0;
    rec.OnGenerated = [&](TGenerationRec *) { ++generated; };
    rec.Generate();
    rec.Notify();
    EXPECT_EQ(generated, 1);
    EXPECT_FALSE(rec.Succeeded());
    EXPECT_TRUE(rec.HasErrors());
    EXPECT_EQ(rec.ErrorList().size(), 1);
    EXPECT_TRUE(rec.NcCode().isEmpty());
    EXPECT_TRUE(rec.NcFileName().isEmpty());
}

TEST_F(NcGeneratorTest, ItemsWithoutBoardGiveNoProgram)
{
    // The save flag is set, yet an empty item list must leave no file behind, not even an empty
    // one.
    TGenerationRec rec({}, true, GenRequestMachine(FDir.path()));
    rec.Generate();
    EXPECT_FALSE(rec.Succeeded());
    EXPECT_TRUE(rec.NcFileName().isEmpty());
    EXPECT_GE(rec.ElapsedTime(), 0);
    EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(NcGeneratorTest, InlineRequestGeneratesSavesAndListsItemErrors)
{
    WithSideWall([&](TItemBase *Board) {
        TNcGenerator generator(false);
        // The request takes ownership of the machine, and StartGeneration below takes ownership of
        // the request. That is why the results are copied into locals within OnGenerated instead
        // of being read from the record afterwards.
        auto rec = std::make_unique<TGenerationRec>(std::vector<TItemBase *> { Board }, true,
            GenRequestMachine(FDir.path()));
        rec->SetFileName(QStringLiteral("/somewhere/Seitenwand.ldf"));
        rec->SetTargetPath(FDir.path()); // wins over the document's folder
        int generated = 0;
        int notified = 0;
        QStringList errors;
        QString ncName;
        QStringList code;
        rec->OnNotifyItem = [&](TItemBase *) { ++notified; };
        rec->OnGenerated = [&](TGenerationRec *Sender) {
            ++generated;
            errors = Sender->ErrorList();
            ncName = Sender->NcFileName();
            code = Sender->NcCode();
            EXPECT_TRUE(Sender->Succeeded());
        };
        generator.StartGeneration(std::move(rec));
        EXPECT_EQ(generated, 1); // inline: done before StartGeneration returns
        EXPECT_FALSE(generator.Generating());
        // The name is built from three sources: the folder from the target path, the base name
        // from the document, and the ending from the machine.
        EXPECT_EQ(ncName, QDir(FDir.path()).filePath(QStringLiteral("Seitenwand.SPF")));
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(code.first().left(4), QStringLiteral("Obj "));
        // The horizontal drillings and the through drilling find no tool: one line each.
        ASSERT_FALSE(errors.isEmpty());
        // One item notification for each error line, so the owner can point at an item for every
        // message it shows.
        EXPECT_EQ(notified, errors.size());
        for (const QString &line : errors)
            EXPECT_TRUE(line.contains(QStringLiteral(": "))) << line.toStdString();
        QFile file(ncName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // The file holds the code in Latin-1 with CRLF line ends. The equal counts below show that
        // the last line is terminated too.
        EXPECT_TRUE(saved.startsWith(code.first().toLatin1() + "\r\n"));
        EXPECT_EQ(saved.count("\r\n"), code.size());
    });
}

TEST_F(NcGeneratorTest, ThreadedRequestsRunOnTheWorkerAndCompleteInTheOwnerThread)
{
    WithSideWall([&](TItemBase *Board) {
        TNcGenerator generator(true);
        QThread *owner = QThread::currentThread();
        // Written without a lock: the entries are added in OnGenerated, which runs in the owner's
        // thread, the same one that reads them.
        std::vector<int> order;
        QThread *workerSeen = nullptr;
        for (int tag = 1; tag <= 2; ++tag) {
            auto machine = GenRequestMachine(FDir.path());
            // This hook runs in the middle of generation and so records which thread does the
            // work. OnGenerated, in contrast, has to arrive in the owner's thread.
            machine->OnToolOptimizeDo = [&workerSeen] { workerSeen = QThread::currentThread(); };
            auto rec = std::make_unique<TGenerationRec>(
                std::vector<TItemBase *> { Board }, false, std::move(machine));
            rec->SetTag(tag);
            rec->OnGenerated = [&, owner](TGenerationRec *Sender) {
                EXPECT_EQ(QThread::currentThread(), owner);
                EXPECT_TRUE(Sender->Succeeded());
                EXPECT_FALSE(Sender->NcCode().isEmpty());
                order.push_back(Sender->Tag());
            };
            // The second request is started while the first has not been completed. It has to
            // queue up behind it, which the order 1, 2 confirms.
            generator.StartGeneration(std::move(rec));
        }
        // Completion is delivered in the owner's thread, which has not processed events since the
        // requests were started, so they still count as running.
        EXPECT_TRUE(generator.Generating());
        // The wait processes events, without which the completions could not reach this thread.
        // After 10 seconds it gives up and the test fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !generator.Generating(); }, 10000));
        EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
        EXPECT_NE(workerSeen, nullptr);
        EXPECT_NE(workerSeen, owner);

        // NoThread runs inline even so.
        auto inlineRec = std::make_unique<TGenerationRec>(
            std::vector<TItemBase *> { Board }, false, GenRequestMachine(FDir.path()));
        // The generator is a threaded one, but this request must be complete when StartGeneration
        // returns: the checks follow without any wait.
        inlineRec->SetNoThread(true);
        bool done = false;
        inlineRec->OnGenerated = [&](TGenerationRec *) { done = true; };
        generator.StartGeneration(std::move(inlineRec));
        EXPECT_TRUE(done);
        EXPECT_FALSE(generator.Generating());
    });
}

TEST_F(NcGeneratorTest, TerminatedBeforeStartFiresNothingAndAFailingJobIsReported)
{
    WithSideWall([&](TItemBase *Board) {
        TNcGenerator generator(true);
        auto stopped = std::make_unique<TGenerationRec>(
            std::vector<TItemBase *> { Board }, false, GenRequestMachine(FDir.path()));
        int fired = 0;
        stopped->OnGenerated = [&](TGenerationRec *) { ++fired; };
        stopped->OnNotifyItem = [&](TItemBase *) { ++fired; };
        // Terminated before the generator sees it: the request must fire neither the item callback
        // nor OnGenerated, although its board would produce errors to notify.
        stopped->Terminate();
        generator.StartGeneration(std::move(stopped));

        auto machine = GenRequestMachine(FDir.path());
        // Thrown inside the worker, where no caller could catch it. The generator has to turn it
        // into the request's failure text and an error line.
        machine->OnToolOptimizeDo = [] { throw ENcException(QStringLiteral("Werkzeugtabelle defekt")); };
        auto failing = std::make_unique<TGenerationRec>(
            std::vector<TItemBase *> { Board }, false, std::move(machine));
        QString failure;
        failing->OnGenerated = [&](TGenerationRec *Sender) {
            failure = Sender->Failure();
            EXPECT_TRUE(Sender->HasErrors());
            EXPECT_TRUE(Sender->ErrorList().contains(QStringLiteral("Werkzeugtabelle defekt")));
        };
        generator.StartGeneration(std::move(failing));
        // Waiting for the second request also gives the stopped one time to fire by mistake, so
        // the zero checked next means something.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !generator.Generating(); }, 10000));
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(failure, QStringLiteral("Werkzeugtabelle defekt"));
    });
}

TEST_F(NcGeneratorTest, OnAFullDiskTheProgramKeepsItsOriginalAndTheErrorNamesIt)
{
    TFullDisk disk;
    // Without the small file system there is nothing to fill, so the test skips instead of
    // failing.
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QByteArray original = "; the program before\r\nM30\r\n";
    // The original goes in first and the rest of the space is filled afterwards, so the new
    // program finds no room.
    disk.Put("Seitenwand.SPF", original);
    disk.Fill();
    WithSideWall([&](TItemBase *Board) {
        TGenerationRec rec(std::vector<TItemBase *> { Board }, true, GenRequestMachine(FDir.path()));
        rec.SetFileName(QStringLiteral("/somewhere/Seitenwand.ldf"));
        rec.SetTargetPath(disk.FilePath(QString()));
        try {
            // Called directly, Generate lets the save error through as an exception. Reaching the
            // next line would mean that the loss went unnoticed.
            rec.Generate();
            ADD_FAILURE() << "the save on a full disk reported success";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(disk.FilePath("Seitenwand.SPF"))) << e.what();
        }
    });
    // The old program must survive byte for byte. The file list after it shows that no
    // half-written or temporary file is left in the folder either.
    EXPECT_EQ(disk.Get("Seitenwand.SPF"), original);
    EXPECT_EQ(disk.Files(), QStringList { "Seitenwand.SPF" });
}

// What generation tells names the item (its caption, and where it lies when the caption
// is only its kind's) and the value no tool of the machine met. The machine has a vertical
// drill of 8 mm (usable length 40) and a router of 12 mm; each row is one item on a board
// 600 x 400 x 19, generated alone.
TEST_F(NcGeneratorTest, MessagesNameTheItemAndTheValue)
{
    RegisterOvItemTypes();
    // Make puts one item on an otherwise empty board, and Told is the complete error list expected
    // for it, so an extra message fails the row as well.
    struct TCase {
        const char *Kind;
        std::function<void(TItemPlatte &)> Make;
        QString Told;
    };
    // The board owns the drilling. The returned pointer lets a row change one property, such as
    // its caption or side, before evaluation.
    const auto drilling = [](TItemPlatte &Board, const TVektor &Pos, double Diameter, double Depth) {
        auto *d = static_cast<TItemBohrung *>(Board.AddElement(std::make_unique<TItemBohrung>()));
        d->Pos().SetRef(Pos);
        d->Diameter().SetValue(Diameter);
        d->Depth().SetValue(Depth);
        return d;
    };
    // The start position and the line's first point are the same, which is what attaches the line
    // to the contour. The depth of 5 is reachable, so a row varies only the diameter or adds
    // elements.
    const auto contour = [](TItemPlatte &Board, double Diameter) {
        auto *k = static_cast<TItemKontur *>(Board.AddElement(std::make_unique<TItemKontur>()));
        k->Position().SetRef(TVektor { 100, 50, 5 });
        k->Diameter().SetValue(Diameter);
        auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef(TVektor { 100, 50, 5 });
        line->P1().SetRef(TVektor { 300, 50, 5 });
        return k;
    };
    const std::vector<TCase> cases {
        { "an inch drilling: the diameter asked for",
            [&](TItemPlatte &B) { drilling(B, { 120, 80, 0 }, 7.938, 10); },
            QStringLiteral("Bohrung bei X 120, Y 80: Durchmesser (kein Bohrer mit Durchmesser 7.938 mm)") },
        { "a named drilling: its caption is enough",
            [&](TItemPlatte &B) { drilling(B, { 120, 80, 0 }, 5, 10)->SetInfo(QStringLiteral("Dübel")); },
            QStringLiteral("Dübel: Durchmesser (kein Bohrer mit Durchmesser 5 mm)") },
        { "a drilling in the front edge: the side",
            [&](TItemPlatte &B) {
                // Diameter 8 matches the vertical drill, so the side is what remains to complain
                // about. Z 9.5 is the middle of the 19 mm edge.
                auto *d = drilling(B, { 200, 0, 9.5 }, 8, 20);
                d->SetSide(2);
            },
            QStringLiteral("Bohrung bei X 200, Y 0: Richtung (kein Werkzeug für Seite 2)") },
        { "a drilling deeper than the drill is long: the depth",
            [&](TItemPlatte &B) { drilling(B, { 300, 200, 0 }, 8, 45); },
            QStringLiteral("Bohrung bei X 300, Y 200: Nutzlänge (kein Bohrer lang genug für die Tiefe 45 mm)") },
        { "a contour for a router the machine lacks: the diameter",
            [&](TItemPlatte &B) { contour(B, 20); },
            QStringLiteral("Konturstartpunkt bei X 100, Y 50: Durchmesser (kein Fräser mit Durchmesser 20 mm)") },
        { "a line outside any contour",
            [&](TItemPlatte &B) {
                auto *line = static_cast<TItemLine *>(B.AddElement(std::make_unique<TItemLine>()));
                line->P0().SetRef(TVektor { 40, 360, 3 });
                line->P1().SetRef(TVektor { 560, 360, 3 });
            },
            QStringLiteral("Fräslinie bei X 40, Y 360: gehört zu keinem Konturanfang: nicht bearbeitet") },
        // A start takes nothing from elsewhere on the board: what it cannot cut is told.
        { "a contour start that no element meets",
            [&](TItemPlatte &B) {
                // Diameter 12 fits the router, so the message comes from the missing element and
                // not from a missing tool.
                auto *k = static_cast<TItemKontur *>(B.AddElement(std::make_unique<TItemKontur>()));
                k->Position().SetRef(TVektor { 100, 50, 5 });
                k->Diameter().SetValue(12);
            },
            QStringLiteral("Konturstartpunkt bei X 100, Y 50: kein Element an ihrem Startpunkt: nicht bearbeitet") },
        // A point that is no number (read from a file by an evaluated value) chains to
        // nothing: the contour is left out and named, generation goes on.
        { "a contour point that is no finite number",
            [&](TItemPlatte &B) {
                // The first line is sound, and the second continues from its end at X 300 to
                // infinity. One bad point further along is enough to drop the whole contour, which
                // is named by its finite start.
                auto *k = contour(B, 12);
                auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
                line->P0().SetRef(TVektor { 300, 50, 5 });
                line->P1().SetRef(TVektor { std::numeric_limits<double>::infinity(), 50, 5 });
            },
            QStringLiteral("Konturstartpunkt bei X 100, Y 50: Koordinate ist keine endliche Zahl: nicht bearbeitet") },
        { "a loose line with a point that is no number",
            [&](TItemPlatte &B) {
                auto *line = static_cast<TItemLine *>(B.AddElement(std::make_unique<TItemLine>()));
                line->P0().SetRef(TVektor { 40, 360, 3 });
                // Only the end is no number; the start stays finite and supplies the position in
                // the message.
                line->P1().SetRef(TVektor { std::numeric_limits<double>::quiet_NaN(), 360, 3 });
            },
            QStringLiteral("Fräslinie bei X 40, Y 360: Koordinate ist keine endliche Zahl: nicht bearbeitet") },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        c.Make(board);
        // Generation reads evaluated values, so this must come after Make has set them all.
        board.EvaluateAll(false);
        auto machine = GenRequestMachine(FDir.path());
        TToolRec router = GenTestDrill(2, 12);
        router.Identifier = QStringLiteral("F12");
        router.ToolClass = 1;
        // Replaces the machine's table with exactly these two tools. Against it a diameter of
        // 7.938 misses the 8 mm drill by 0.062, and a contour asking for 20 finds only the 12 mm
        // router.
        machine->Config().SetTools({ GenTestDrill(1, 8), router });
        TGenerationRec rec(std::vector<TItemBase *> { &board }, false, std::move(machine));
        // Both steps run directly in the test's thread, without a generator.
        rec.Generate();
        rec.Notify();
        EXPECT_EQ(rec.ErrorList(), QStringList { c.Told });
    }
}

// Lines and arcs outside every contour: a run joined end to end (a curve read from a
// drawing as many lines) is told once, by its first element, with the number of the
// others; one apart is told on its own (each was told by itself: three curves read as
// pieces gave hundreds of lines).
TEST_F(NcGeneratorTest, LooseElementsJoinedEndToEndAreToldOnce)
{
    TItemPlatte board;
    board.SetSize(600, 400, 19);
    // Lines go straight onto the board, not into a contour, so they are loose. Whether they form a
    // run depends on shared end points: the first of the zigzag ends at (80, 120), where the
    // second begins.
    const auto line = [&board](const TVektor &A, const TVektor &B) {
        auto *l = static_cast<TItemLine *>(board.AddElement(std::make_unique<TItemLine>()));
        l->P0().SetRef(A);
        l->P1().SetRef(B);
    };
    // A run of five from (40, 100) along a zigzag to (240, 100) ...
    for (int i = 0; i < 5; ++i)
        line({ 40.0 + 40 * i, 100.0 + (i % 2) * 20, 3 },
            { 80.0 + 40 * i, 100.0 + ((i + 1) % 2) * 20, 3 });
    // ... a line apart, and a run of two.
    line({ 300, 300, 3 }, { 400, 300, 3 });
    // These two meet at (100, 360) at a right angle: a shared point is enough, the direction does
    // not matter.
    line({ 40, 360, 3 }, { 100, 360, 3 });
    line({ 100, 360, 3 }, { 100, 390, 3 });
    board.EvaluateAll(false);
    auto machine = GenRequestMachine(FDir.path());
    machine->Config().SetTools({ GenTestDrill(1, 8) });
    TGenerationRec rec(std::vector<TItemBase *> { &board }, false, std::move(machine));
    rec.Generate();
    rec.Notify();
    // Three messages for eight lines. The count names the others only: five joined lines give the
    // first plus 4, two give the first plus 1, and the single line gets no such ending.
    EXPECT_EQ(rec.ErrorList(),
        (QStringList {
            QStringLiteral(
                "Fräslinie bei X 40, Y 100: gehört zu keinem Konturanfang: nicht bearbeitet, "
                "ebenso 4 daran anschließende Linien und Bögen"),
            QStringLiteral(
                "Fräslinie bei X 300, Y 300: gehört zu keinem Konturanfang: nicht bearbeitet"),
            QStringLiteral(
                "Fräslinie bei X 40, Y 360: gehört zu keinem Konturanfang: nicht bearbeitet, "
                "ebenso 1 daran anschließende Linien und Bögen") }));
}

// The board's variables stacked as a document stacks them while it lives.
class TBoardContext
{
public:
    // Makes names in the board's expressions resolvable: its variables become the scope "Local",
    // and the board's evaluation requests are passed on to this stack. Create it before
    // EvaluateAll, and declare it after the board so that it is destroyed first.
    explicit TBoardContext(TItemPlatte &Board)
        : FBoard(Board)
    {
        FContext.PushVariables(&Board.ParamVariables(), QStringLiteral("Local"));
        Board.SetOnEvaluate([this](IInterface *Sender, const QString &E, QVariant &R) { FContext.Evaluate(Sender, E, R); });
    }
    // The callback holds a pointer to this object, so it is taken off the board before the scope
    // is popped and the stack goes away.
    ~TBoardContext()
    {
        FBoard.SetOnEvaluate({});
        FContext.PopVariables();
    }
    // A copy would take the callback off the board when destroyed, while the original still needs
    // it.
    TBoardContext(const TBoardContext &) = delete;
    TBoardContext &operator=(const TBoardContext &) = delete;

private:
    TItemPlatte &FBoard;
    TSimpleVariables FContext;
};

// A size or a count that cannot be cut, reached through a variable (or read from a file),
// and a depth above the face are one rule for every item: the item is left out of the
// program (no object of it is machined), the message names the item, the size or count
// and the value, and the item is marked as a tool error marks it. A panel that cannot be machined gives no
// program and is told with its size, not as every item lying beyond it.
TEST_F(NcGeneratorTest, SizesAndDepthsThatCannotBeCutAreLeftOutToldAndMarked)
{
    RegisterOvItemTypes();
    // Make returns the item that must carry the mark afterwards. Error is the code expected in
    // ItemError: teSize for sizes and counts, teDepth for depths above the face.
    struct TCase {
        const char *Kind;
        std::function<TItemBase *(TItemPlatte &)> Make;
        QString Told; // the end of the message after the item's name
        int Error;
    };
    // Returns the item under its own type, taken from the unique_ptr, so a row can set its
    // properties without a cast. The board becomes the owner.
    const auto add = [](TItemPlatte &Board, auto Item) {
        using T = typename decltype(Item)::element_type;
        return static_cast<T *>(Board.AddElement(std::move(Item)));
    };
    // Diameter 8 matches the drill in the table, so a row fails only through the depth given here
    // or the property it replaces.
    const auto drilling = [&](TItemPlatte &B, double Depth) {
        auto *d = add(B, std::make_unique<TItemBohrung>());
        d->Pos().SetRef(TVektor { 120, 80, 0 });
        d->Diameter().SetValue(8);
        d->Depth().SetValue(Depth);
        return d;
    };
    // Z serves the start and the line alike, so the two still meet when a row moves the contour
    // above the face. Diameter 12 fits the router.
    const auto contour = [&](TItemPlatte &B, double Z) {
        auto *k = add(B, std::make_unique<TItemKontur>());
        k->Position().SetRef(TVektor { 100, 50, Z });
        k->Diameter().SetValue(12);
        auto *line = static_cast<TItemLine *>(k->AddElement(std::make_unique<TItemLine>()));
        line->P0().SetRef(TVektor { 100, 50, Z });
        line->P1().SetRef(TVektor { 300, 50, Z });
        return k;
    };
    // The width of 12 equals the router's diameter, which leaves Z or a replaced width as the only
    // reason for refusal.
    const auto groove = [&](TItemPlatte &B, double Z) {
        auto *n = add(B, std::make_unique<TItemNut>());
        n->P0().SetRef(TVektor { 100, 200, Z });
        n->P1().SetRef(TVektor { 400, 200, Z });
        n->Width().SetValue(12);
        return n;
    };
    const std::vector<TCase> cases {
        { "a rectangular pocket's width",
            [&](TItemPlatte &B) {
                auto *p = add(B, std::make_unique<TItemRT>());
                p->Position().SetRef(TVektor { 300, 200, 0 });
                // The message gives the expression and its value, "n = -200 mm", so the user can
                // find the variable at fault. A plain number appears without the equals sign, as
                // in the next row.
                p->Width().SetEditExpression(QStringLiteral("n"));
                p->Height().SetValue(100);
                p->Depth().SetValue(10);
                return p;
            },
            QStringLiteral("Breite n = -200 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a rectangular pocket's height of 0",
            [&](TItemPlatte &B) {
                auto *p = add(B, std::make_unique<TItemRT>());
                p->Position().SetRef(TVektor { 300, 200, 0 });
                // The height is deliberately not set; the message reports it as 0. So zero is
                // refused like a negative size.
                p->Width().SetValue(200);
                p->Depth().SetValue(10);
                return p;
            },
            QStringLiteral("Höhe 0 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a circular pocket's diameter",
            [&](TItemPlatte &B) {
                auto *p = add(B, std::make_unique<TItemKT>());
                p->Position().SetRef(TVektor { 300, 200, 0 });
                p->Diameter().SetEditExpression(QStringLiteral("n"));
                p->Depth().SetValue(10);
                return p;
            },
            QStringLiteral("Durchmesser n = -200 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a drilling's diameter",
            [&](TItemPlatte &B) {
                auto *d = drilling(B, 10);
                // The variable itself is a valid 8. Only the expression around it gives -8, so the
                // check has to look at the result and not at the variable.
                d->Diameter().SetEditExpression(QStringLiteral("-d"));
                return d;
            },
            QStringLiteral("Durchmesser -d = -8 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a drilling row's grid",
            [&](TItemPlatte &B) {
                auto *r = add(B, std::make_unique<TItemLRVert>());
                r->Pos().SetRef(TVektor { 120, 80, 0 });
                r->Diameter().SetValue(8);
                r->Depth().SetValue(10);
                r->Grid().SetEditExpression(QStringLiteral("n"));
                return r;
            },
            QStringLiteral("Rasterweite n = -200 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a groove's width",
            [&](TItemPlatte &B) {
                auto *n = groove(B, 5);
                n->Width().SetEditExpression(QStringLiteral("n"));
                return n;
            },
            QStringLiteral("Breite n = -200 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a contour's tool diameter",
            [&](TItemPlatte &B) {
                auto *k = contour(B, 5);
                k->Diameter().SetEditExpression(QStringLiteral("n"));
                return k;
            },
            QStringLiteral("Werkzeugdurchmesser n = -200 mm kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        // Counts follow the rule of the sizes: a row of -3 holes drills nothing, a pass
        // count below 0 is no count of passes, a loop that repeats nothing is told.
        { "a drilling row's count",
            [&](TItemPlatte &B) {
                auto *r = add(B, std::make_unique<TItemLRVert>());
                r->Pos().SetRef(TVektor { 120, 80, 0 });
                r->Diameter().SetValue(8);
                r->Depth().SetValue(10);
                r->Grid().SetValue(32);
                // Switches the row to its given number of holes, so that Count is what decides.
                // The grid of 32 is valid here, unlike the one in the row above.
                r->SetC_Count(true);
                r->Count().SetEditExpression(QStringLiteral("c"));
                return r;
            },
            QStringLiteral("Anzahl c = -3 kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a drilling row's count of 0",
            [&](TItemPlatte &B) {
                auto *r = add(B, std::make_unique<TItemLRVert>());
                r->Pos().SetRef(TVektor { 120, 80, 0 });
                r->Diameter().SetValue(8);
                r->Depth().SetValue(10);
                r->Grid().SetValue(32);
                r->SetC_Count(true);
                // A count of 0 is refused just as -3 is, and being a plain number it is told
                // without an expression.
                r->Count().SetValue(0);
                return r;
            },
            QStringLiteral("Anzahl 0 kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a contour's pass count",
            [&](TItemPlatte &B) {
                auto *k = contour(B, 5);
                // The contour's geometry and tool are sound; a bad number of passes alone is
                // enough to leave it out.
                k->DeltaCount().SetEditExpression(QStringLiteral("c"));
                return k;
            },
            QStringLiteral("Anzahl Schritte c = -3 kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a rectangular pocket's pass count",
            [&](TItemPlatte &B) {
                auto *p = add(B, std::make_unique<TItemRT>());
                p->Position().SetRef(TVektor { 300, 200, 0 });
                p->Width().SetValue(200);
                p->Height().SetValue(100);
                p->Depth().SetValue(10);
                p->DeltaCount().SetEditExpression(QStringLiteral("c"));
                return p;
            },
            QStringLiteral("Anzahl Schritte c = -3 kann nicht gefertigt werden: nicht bearbeitet"), teSize },
        { "a loop whose step repeats nothing",
            [&](TItemPlatte &B) {
                auto *l = add(B, std::make_unique<TItemLoop>());
                l->InitialValue().SetValue(1);
                l->FinalValue().SetValue(4);
                // s is 0, so counting up from 1 would never get to 4. Generation has to refuse the
                // loop instead of repeating without end.
                l->StepValue().SetEditExpression(QStringLiteral("s"));
                auto *d = static_cast<TItemBohrung *>(l->AddElement(std::make_unique<TItemBohrung>()));
                d->Pos().SetRef(TVektor { 120, 80, 0 });
                // The drilling inside depends on the loop's index and would be valid for any pass.
                // The message and the mark belong to the loop, not to this child.
                d->Pos().PosX().SetExpression(QStringLiteral("idx*100"));
                d->Diameter().SetValue(8);
                d->Depth().SetValue(10);
                return l;
            },
            QStringLiteral("Schrittwert s = 0 von 1 bis 4 ergibt keinen Durchlauf: nicht bearbeitet"), teSize },
        { "a drilling above the face", [&](TItemPlatte &B) { return drilling(B, -5); },
            QStringLiteral("Tiefe -5 mm liegt über der Fläche: nicht bearbeitet"), teDepth },
        { "a groove above the face", [&](TItemPlatte &B) { return groove(B, -5); },
            QStringLiteral("Tiefe -5 mm liegt über der Fläche: nicht bearbeitet"), teDepth },
        { "a contour above the face", [&](TItemPlatte &B) { return contour(B, -10); },
            QStringLiteral("Tiefe -10 mm liegt über der Fläche: nicht bearbeitet"), teDepth },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        // One set of variables serves the whole table: n for sizes, d for the valid diameter
        // behind -d, c for counts and s for the step.
        board.SetParams({ QStringLiteral("n=-200"), QStringLiteral("d=8"), QStringLiteral("c=-3"), QStringLiteral("s=0") });
        // Must exist before EvaluateAll, or the names in the expressions could not be looked up.
        // Its scope ends before the board's.
        const TBoardContext context(board);
        TItemBase *item = c.Make(board);
        board.EvaluateAll(false);
        auto machine = GenRequestMachine(FDir.path());
        TToolRec router = GenTestDrill(2, 12);
        router.Identifier = QStringLiteral("F12");
        router.ToolClass = 1;
        // Both diameters the helpers use, 8 and 12, are in the table, so a missing tool cannot
        // hide the message under test.
        machine->Config().SetTools({ GenTestDrill(1, 8), router });
        TGenerationRec rec(std::vector<TItemBase *> { &board }, false, std::move(machine));
        rec.Generate();
        rec.Notify();
        ASSERT_EQ(rec.ErrorList().size(), 1) << rec.ErrorList().join(u'\n').toStdString();
        // Only the end is compared, because the part before it names the item and differs from
        // kind to kind.
        EXPECT_TRUE(rec.ErrorList()[0].endsWith(QStringLiteral(": ") + c.Told)) << rec.ErrorList()[0].toStdString();
        // Leaving an item out does not make the request fail; the rest of the board still gets its
        // program.
        EXPECT_TRUE(rec.Succeeded());
        // The blank after the number matters: without it a search for item 1 would also find item
        // 12.
        EXPECT_FALSE(rec.NcCode().join(u'\n').contains(QStringLiteral("Obj %1 ").arg(item->Id())))
            << rec.NcCode().join(u'\n').toStdString();
        // The mark stays on the item itself, so it can still be read after the request has
        // finished.
        EXPECT_EQ(item->ItemError(), c.Error);
    }

    // A panel 19 thick through a variable that went negative.
    TItemPlatte board;
    board.SetSize(720, 560, 19);
    board.SetParams({ QStringLiteral("t=-19") });
    const TBoardContext context(board);
    // The panel starts with a valid thickness of 19, and t = -19 replaces it during evaluation.
    board.Panel()->Dim().Z().SetEditExpression(QStringLiteral("t"));
    // A drilling that is valid in itself. With a negative thickness it would lie beyond the panel,
    // and that is what must not be told in place of the real cause.
    drilling(board, 10);
    board.EvaluateAll(false);
    TGenerationRec rec(std::vector<TItemBase *> { &board }, false, GenRequestMachine(FDir.path()));
    rec.Generate();
    rec.Notify();
    EXPECT_FALSE(rec.Succeeded());
    EXPECT_TRUE(rec.NcCode().isEmpty());
    // Two lines in all, with the panel's own message first. That one names the thickness, its
    // expression and its value, and says that no program was made.
    ASSERT_EQ(rec.ErrorList().size(), 2) << rec.ErrorList().join(u'\n').toStdString();
    EXPECT_TRUE(rec.ErrorList()[0].endsWith(QStringLiteral(": Dicke t = -19 mm kann nicht gefertigt werden: kein NC-Programm erzeugt")))
        << rec.ErrorList()[0].toStdString();
    // Here the mark goes to the board, since the panel's size is at fault and not the drilling.
    EXPECT_EQ(board.ItemError(), teSize);
}

// A value that cannot be evaluated (a variable that refers to itself, a name defined
// nowhere) is not cut at the value it had before: the item is left out, told with the
// expression in German and marked; the variable is told with why, in German. A board
// whose panel cannot be evaluated gives no program. A tool that keeps the values of what
// it cannot evaluate by design (the macro functions it does not compile) says which
// failures leave their items out.
TEST_F(NcGeneratorTest, AValueThatCannotBeEvaluatedLeavesItsItemOutAndIsToldInGerman)
{
    RegisterOvItemTypes();
    TItemPlatte board;
    board.SetSize(600, 400, 19);
    // ZZ needs its own value to be evaluated and therefore never gets one.
    board.SetParams({ QStringLiteral("ZZ=ZZ+1") });
    const TBoardContext context(board);
    auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    d->SetInfo(QStringLiteral("Zapfen"));
    d->Pos().SetRef(TVektor { 50, 80, 0 });
    d->Diameter().SetValue(8);
    d->Depth().SetValue(10);
    // The counterpart without any expression: it must be machined and stay unmarked while its
    // neighbour is left out.
    auto *other = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
    other->Pos().SetRef(TVektor { 300, 80, 0 });
    other->Diameter().SetValue(8);
    other->Depth().SetValue(10);
    // The value from before the expression: 50.
    d->Pos().PosX().SetExpression(QStringLiteral("ZZ"));
    board.EvaluateAll(false);
    // The failed evaluation leaves the old 50 in place. That number looks usable, so generation
    // cannot detect the failure from the value and has to ask about the expression.
    EXPECT_DOUBLE_EQ(double(d->GetRefPoint(d->Pos()).x), 50);

    // Builds a new machine and request for every run, since a request owns its machine. Told
    // receives an expression and decides whether its failure leaves the item out.
    const auto generate = [&](const TFailureFilter &Told) {
        auto machine = GenRequestMachine(FDir.path());
        machine->Config().SetTools({ GenTestDrill(1, 8) });
        auto rec = std::make_unique<TGenerationRec>(std::vector<TItemBase *> { &board }, false, std::move(machine), Told);
        rec->Generate();
        rec->Notify();
        return rec;
    };
    {
        // With an empty filter the failure of ZZ counts.
        const auto rec = generate({});
        EXPECT_TRUE(rec->Succeeded()) << rec->Failure().toStdString();
        ASSERT_EQ(rec->ErrorList().size(), 1) << rec->ErrorList().join(u'\n').toStdString();
        EXPECT_EQ(rec->ErrorList()[0], QStringLiteral("Zapfen: Ausdruck \"ZZ\" nicht auswertbar: nicht bearbeitet"));
        const QString program = rec->NcCode().join(u'\n');
        EXPECT_FALSE(program.contains(QStringLiteral("Obj %1 ").arg(d->Id()))) << program.toStdString();
        // The program contains the sound drilling, so one failed value does not cost the whole
        // board.
        EXPECT_TRUE(program.contains(QStringLiteral("Obj %1 ").arg(other->Id()))) << program.toStdString();
        EXPECT_EQ(d->ItemError(), teEvaluation);
        EXPECT_EQ(other->ItemError(), 0);
        // Asked separately, the variables give the cause: the request's single line names the item
        // and its expression, while this one says why ZZ has no value.
        EXPECT_EQ(FailedVariables({ &board.ParamVariables() }),
            QStringList { QStringLiteral("Variable ZZ: bezieht sich auf sich selbst (ZZ = ZZ+1)") });
    }
    // A failure the tool does not tell keeps the stored value.
    d->ClearErrors();
    {
        // The filter returns false for ZZ, so its failure is passed over: no message appears, and
        // the drilling is in the program again. Its mark from the first run was cleared
        // beforehand.
        const auto rec = generate([](const QString &Expression, const QString &) { return Expression != QStringLiteral("ZZ"); });
        EXPECT_TRUE(rec->ErrorList().isEmpty()) << rec->ErrorList().join(u'\n').toStdString();
        EXPECT_TRUE(rec->NcCode().join(u'\n').contains(QStringLiteral("Obj %1 ").arg(d->Id())));
    }
    // The panel's length from a name defined nowhere: no program.
    d->Pos().PosX().SetValue(50);
    // With automatic creation on, an unknown name could come into being as a variable. Here Laenge
    // has to stay undefined so that its evaluation fails.
    board.ParamVariables().DisableAutoCreation();
    // The drilling has a plain X of 50 again, so the panel's length is the one expression left
    // that fails.
    board.Panel()->Dim().X().SetExpression(QStringLiteral("Laenge"));
    board.EvaluateAll(false);
    {
        const auto rec = generate({});
        // A failed panel value ends the request without code, where a failed item value only left
        // out its item.
        EXPECT_FALSE(rec->Succeeded());
        EXPECT_TRUE(rec->NcCode().isEmpty());
        ASSERT_GE(rec->ErrorList().size(), 1) << rec->ErrorList().join(u'\n').toStdString();
        EXPECT_TRUE(rec->ErrorList()[0].endsWith(QStringLiteral(": Ausdruck \"Laenge\" nicht auswertbar: kein NC-Programm erzeugt")))
            << rec->ErrorList()[0].toStdString();
        // The two texts differ on purpose: the error line names the expression, while Failure
        // gives the reason for the request as a whole.
        EXPECT_EQ(rec->Failure(),
            QStringLiteral("Die Platte hat einen Wert, der nicht ausgewertet werden kann: kein NC-Programm erzeugt"));
    }
    board.ParamVariables().EnableAutoCreation();
}
