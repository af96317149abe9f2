#include "GeneratorTestMachine.h"

#include "Generator/OvNcErrors.h"
#include "Generator/OvNcGenerator.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvDocumentReader.h"

#include "TFullDisk.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace
{
// A machine with one vertical drill of diameter 8 and the panel's stop.
std::unique_ptr<TRecordingMachine> GenRequestMachine(const QString &TempDir)
{
    auto m = std::make_unique<TRecordingMachine>();
    m->Setup(QStringLiteral("M"), QStringLiteral("spf"), QString(), QStringLiteral("."),
        TNcFolders { QString(), QString(), TempDir });
    GenTestSetAxes(m->Config(), { -100, -100, -100 }, { 3000, 1500, 300 });
    m->Config().SetEdgeCount(1);
    TEdgeRec edge;
    edge.EdgeId = 1;
    edge.Enabled = true;
    m->Config().SetEdge(1, edge);
    m->Config().SetTools({ GenTestDrill(1, 8) });
    return m;
}

// Runs Body with the side wall's board, alive for the whole call.
void WithSideWall(const std::function<void(TItemBase *)> &Body)
{
    TEvaluatedDocumentReader reader(QStringLiteral(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf"));
    reader.ForEachItem([&](TItemBase &Item) { Body(&Item); });
}

class NcGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QTemporaryDir FDir;
};
} // namespace

TEST_F(NcGeneratorTest, WithoutMachineTheOwnerHearsOfTheFailure)
{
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
        EXPECT_EQ(ncName, QDir(FDir.path()).filePath(QStringLiteral("Seitenwand.SPF")));
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(code.first().left(4), QStringLiteral("Obj "));
        // The horizontal drillings and the through drilling find no tool: one line each.
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(notified, errors.size());
        for (const QString &line : errors)
            EXPECT_TRUE(line.contains(QStringLiteral(": "))) << line.toStdString();
        QFile file(ncName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        EXPECT_TRUE(saved.startsWith(code.first().toLatin1() + "\r\n"));
        EXPECT_EQ(saved.count("\r\n"), code.size());
    });
}

TEST_F(NcGeneratorTest, ThreadedRequestsRunOnTheWorkerAndCompleteInTheOwnerThread)
{
    WithSideWall([&](TItemBase *Board) {
        TNcGenerator generator(true);
        QThread *owner = QThread::currentThread();
        std::vector<int> order;
        QThread *workerSeen = nullptr;
        for (int tag = 1; tag <= 2; ++tag) {
            auto machine = GenRequestMachine(FDir.path());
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
            generator.StartGeneration(std::move(rec));
        }
        EXPECT_TRUE(generator.Generating());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !generator.Generating(); }, 10000));
        EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
        EXPECT_NE(workerSeen, nullptr);
        EXPECT_NE(workerSeen, owner);

        // NoThread runs inline even so.
        auto inlineRec = std::make_unique<TGenerationRec>(
            std::vector<TItemBase *> { Board }, false, GenRequestMachine(FDir.path()));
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
        stopped->Terminate();
        generator.StartGeneration(std::move(stopped));

        auto machine = GenRequestMachine(FDir.path());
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return !generator.Generating(); }, 10000));
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(failure, QStringLiteral("Werkzeugtabelle defekt"));
    });
}

TEST_F(NcGeneratorTest, OnAFullDiskTheProgramKeepsItsOriginalAndTheErrorNamesIt)
{
    TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QByteArray original = "; the program before\r\nM30\r\n";
    disk.Put("Seitenwand.SPF", original);
    disk.Fill();
    WithSideWall([&](TItemBase *Board) {
        TGenerationRec rec(std::vector<TItemBase *> { Board }, true, GenRequestMachine(FDir.path()));
        rec.SetFileName(QStringLiteral("/somewhere/Seitenwand.ldf"));
        rec.SetTargetPath(disk.FilePath(QString()));
        try {
            rec.Generate();
            ADD_FAILURE() << "the save on a full disk reported success";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(disk.FilePath("Seitenwand.SPF"))) << e.what();
        }
    });
    EXPECT_EQ(disk.Get("Seitenwand.SPF"), original);
    EXPECT_EQ(disk.Files(), QStringList { "Seitenwand.SPF" });
}
