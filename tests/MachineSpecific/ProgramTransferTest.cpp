// Program transfer against a fake program-file object: CALL or EXTCALL by size, the main
// program's lines, the asynchronous answer of TransferPrograms, failures that remove
// what was copied, and clears that cancel a running transfer.

#include "MachineSpecific/OvTransferTypes.h"
#include "MachineSpecific/Sinumerik/OvSinumerikTransferImpl.h"

#include "Platform/Opc/OvDBusErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Copies finish after Steps polls (20 % a poll by default); a file named in FailOn
// reports -1 after its first poll; every call is logged.
class TFakeDhServer : public virtual IDhServer
{
public:
    bool ExistFile(const QString &F, bool N) override
    {
        Log << QStringLiteral("exist %1 %2").arg(QFileInfo(F).fileName()).arg(N);
        return (N ? Nck : Dh).contains(QFileInfo(F).fileName());
    }
    int DeleteFile(const QString &F, bool N) override
    {
        Log << QStringLiteral("delete %1 %2").arg(QFileInfo(F).fileName()).arg(N);
        (N ? Nck : Dh).removeAll(QFileInfo(F).fileName());
        return Start(F, N, true);
    }
    int CopyFile(const QString &F, bool N) override
    {
        Log << QStringLiteral("copy %1 %2").arg(QFileInfo(F).fileName()).arg(N);
        if (RefuseCopyOf == QFileInfo(F).fileName())
            return 0;
        return Start(F, N, false);
    }
    void ReleaseHandle(int H) override
    {
        Log << QStringLiteral("release %1").arg(H);
        Jobs.erase(H);
    }
    int Progress(int H) override
    {
        auto it = Jobs.find(H);
        if (it == Jobs.end())
            return -1;
        TJob &j = it->second;
        if (j.Progress >= 100 || j.Progress < 0)
            return j.Progress;
        if (!j.Delete && FailOn == QFileInfo(j.File).fileName())
            return j.Progress = -1;
        j.Progress += Step;
        if (j.Progress >= 100) {
            j.Progress = 100;
            if (!j.Delete) {
                (j.InNck ? Nck : Dh) << QFileInfo(j.File).fileName();
                Contents[QFileInfo(j.File).fileName()] = ReadAll(j.File);
            }
        }
        return j.Progress;
    }
    QString MakeProperNcFileName(const QString &F) override
    {
        return QStringLiteral("/_N_%1").arg(QFileInfo(F).fileName().toUpper().replace('.', '_'));
    }
    bool Cancel(int H) override
    {
        Log << QStringLiteral("cancel %1").arg(H);
        return Jobs.count(H) != 0;
    }
    static QByteArray ReadAll(const QString &F)
    {
        QFile f(F);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    struct TJob {
        QString File;
        bool InNck;
        bool Delete;
        int Progress = 0;
    };
    int Start(const QString &F, bool N, bool Delete)
    {
        Jobs[NextHandle] = TJob{F, N, Delete};
        return NextHandle++;
    }
    std::map<int, TJob> Jobs;
    int NextHandle = 100;
    int Step = 20;
    QString FailOn;
    QString RefuseCopyOf;
    QStringList Nck, Dh;
    std::map<QString, QByteArray> Contents;
    QStringList Log;
};

class ProgramTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Server = std::make_shared<TFakeDhServer>();
    }
    std::unique_ptr<TSinumerikTransferHandler> Handler(int Threshold)
    {
        auto h = std::make_unique<TSinumerikTransferHandler>(FDir.path(), Threshold);
        h->MainProgName = [](int T) { return QStringLiteral("OVPrg%1.mpf").arg(TableLetter(T)); };
        h->OnProgress = [this](int P) {
            if (Progress.isEmpty() || Progress.back() != P)
                Progress << P;
        };
        h->OnError = [this](int, const QString &E) { Errors << E; };
        h->SetDhServer(Server);
        return h;
    }
    QString Sub(const QString &Name, int Size)
    {
        const QString file = QDir(FDir.path()).filePath(Name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(Size, 'N'));
        return file;
    }
    // Asks like the job control: every 100 ms until true or the time is up.
    bool Transfer(TSinumerikTransferHandler &H, int Table, const QStringList &List, int Ms = 5000)
    {
        return QTest::qWaitFor([&] { return H.TransferPrograms(Table, List); }, Ms);
    }

    QTemporaryDir FDir;
    std::shared_ptr<TFakeDhServer> Server;
    QList<int> Progress;
    QStringList Errors;
};
} // namespace

TEST(TransferNames, ExtCallThresholdAndDefaultNames)
{
    struct Case {
        qint64 Size;
        int Threshold;
        bool Ext;
    };
    const Case cases[] = {{1, 0, true}, {1000000, -1, false}, {4096, 4096, false}, {4097, 4096, true}, {0, 1, false}};
    for (const Case &c : cases)
        EXPECT_EQ(TSinumerikTransferHandler::UseExtCall(c.Size, c.Threshold), c.Ext) << c.Size << " " << c.Threshold;
    TTransferModule module;
    EXPECT_EQ(module.MainProgName(1), "OVPrgA");
    EXPECT_EQ(module.SubProgName(1, 2, 1), "OVSubA2_1");
    EXPECT_EQ(module.SubProgName(2, 0, 0), "OVSubB");
    // Without a handler: an empty list is sent at once, anything else is not.
    EXPECT_TRUE(module.TransferPrograms(1, {}));
    EXPECT_FALSE(module.TransferPrograms(1, {"x"}));
    EXPECT_EQ(MakeAbsoluteAgainst("/base", "NC"), "/base/NC");
    EXPECT_EQ(MakeAbsoluteAgainst("/base", "/abs/NC"), "/abs/NC");
    EXPECT_EQ(MakeAbsoluteAgainst("/base", "C:\\NC\\x"), "C:\\NC\\x");
}

TEST_F(ProgramTransferTest, SubProgramsByThresholdThenTheMainProgramWithM30)
{
    auto h = Handler(4096);
    const QStringList list{Sub("OVSubA1_1.spf", 4096), Sub("OVSubA1_2.spf", 4097)};
    EXPECT_FALSE(h->TransferPrograms(1, list)); // never answers at once: the copy runs
    EXPECT_TRUE(h->Busy(1));
    ASSERT_TRUE(Transfer(*h, 1, list));
    EXPECT_EQ(Server->Nck, (QStringList{"OVSubA1_1.spf", "OVPrgA.mpf"}));
    EXPECT_EQ(Server->Dh, (QStringList{"OVSubA1_2.spf"}));
    EXPECT_EQ(Server->Contents["OVPrgA.mpf"],
              "CALL \"/_N_OVSUBA1_1_SPF\"\r\nEXTCALL \"/_N_OVSUBA1_2_SPF\"\r\nM30\r\n");
    EXPECT_EQ(Progress, (QList<int>{0, 20, 40, 60, 80, 100, 0, 20, 40, 60, 80, 100, 0, 20, 40, 60, 80, 100, 0}));
    // Every handle was released; the answer is given once, a new request sends again.
    EXPECT_TRUE(Server->Jobs.empty());
    EXPECT_FALSE(h->TransferPrograms(1, list));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ProgramTransferTest, AFailedCopyRemovesWhatWasCopiedAndWritesNoMainProgram)
{
    struct Case {
        const char *FailOn;
        const char *Refuse;
    };
    const Case cases[] = {{"OVSubA3.spf", ""}, {"", "OVSubA3.spf"}, {"OVPrgA.mpf", ""}};
    for (const Case &c : cases) {
        Server = std::make_shared<TFakeDhServer>();
        Server->FailOn = c.FailOn;
        Server->RefuseCopyOf = c.Refuse;
        Errors.clear();
        auto h = Handler(0); // every sub program into the data management
        const QStringList list{Sub("OVSubA1.spf", 10), Sub("OVSubA2.spf", 10), Sub("OVSubA3.spf", 10)};
        EXPECT_FALSE(h->TransferPrograms(1, list));
        ASSERT_TRUE(QTest::qWaitFor([&] { return h->Idle(); }, 5000));
        EXPECT_EQ(Errors.size(), 1) << c.FailOn << c.Refuse;
        EXPECT_TRUE(Server->Dh.isEmpty()) << Server->Dh.join(' ').toStdString();
        EXPECT_FALSE(Server->Nck.contains("OVPrgA.mpf"));
        EXPECT_TRUE(Server->Log.filter("delete OVSubA1.spf 0").size() >= 1) << Server->Log.join('\n').toStdString();
    }
}

TEST_F(ProgramTransferTest, AClearCancelsTheRunningTransferAndDeletesOnlyAfterM30)
{
    Server->Step = 5;
    auto h = Handler(-1);
    const QStringList list{Sub("OVSubB.spf", 10), Sub("OVSubB_1.spf", 10)};
    EXPECT_FALSE(h->TransferPrograms(2, list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Nck.contains("OVSubB.spf"); }, 5000));
    h->ClearPrograms(2, {list[1]});
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->Idle(); }, 10000));
    EXPECT_TRUE(Server->Log.filter("cancel ").size() >= 1);
    EXPECT_EQ(Server->Contents["OVPrgB.mpf"], "M30\r\n");
    // The copied sub program went with the clear, although the clear's list did not name it.
    EXPECT_EQ(Server->Nck, (QStringList{"OVPrgB.mpf"}));
    const int m30 = int(Server->Log.indexOf("copy OVPrgB.mpf 1"));
    const int del = int(Server->Log.indexOf(QRegularExpression("delete OVSubB.spf .*")));
    EXPECT_LT(m30, del);
    EXPECT_FALSE(h->TransferPrograms(2, list)); // the cancelled transfer did not arrive

    // A clear whose M30 program cannot be copied deletes nothing.
    auto h2 = Handler(-1);
    Server->Nck << "OVSubC.spf";
    Server->RefuseCopyOf = "OVPrgC.mpf";
    h2->ClearPrograms(3, {QDir(FDir.path()).filePath("OVSubC.spf")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return h2->Idle(); }, 5000));
    EXPECT_TRUE(Server->Nck.contains("OVSubC.spf"));
}

TEST_F(ProgramTransferTest, WithoutTheServerObjectNothingIsSentAndRunningJobsEnd)
{
    auto h = Handler(-1);
    const QStringList list{Sub("OVSubA.spf", 10)};
    h->SetDhServer(nullptr);
    EXPECT_FALSE(h->TransferPrograms(1, list));
    EXPECT_TRUE(h->Idle());
    h->SetDhServer(Server);
    EXPECT_FALSE(h->TransferPrograms(1, list));
    h->SetDhServer(nullptr); // the link went down while copying
    EXPECT_TRUE(h->Idle());
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_EQ(Progress.back(), 0);
}

// A clear asked for while no control is linked (at the program's start, or with the link
// down) waits for the control and then takes the table's programs off: the machine would
// otherwise go on reporting the table ready with programs no job of this list owns. A
// clear that the link cut off midway starts afresh with the next control; a transfer cut
// off is not resumed (the job control asks for it again).
TEST_F(ProgramTransferTest, AClearWithoutTheControlIsDoneWhenTheControlComes)
{
    auto h = Handler(-1);
    h->SetDhServer(nullptr);
    Server->Nck << "OVSubA.spf";
    Server->Contents["OVPrgA.mpf"] = "CALL \"OVSUBA\"\r\nM30\r\n";
    h->ClearPrograms(1, {QDir(FDir.path()).filePath("OVSubA.spf")});
    EXPECT_FALSE(h->Idle());
    QTest::qWait(100);
    EXPECT_TRUE(Server->Log.isEmpty()) << Server->Log.join('\n').toStdString();
    h->SetDhServer(Server);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->Idle(); }, 5000));
    EXPECT_EQ(Server->Contents["OVPrgA.mpf"], "M30\r\n");
    EXPECT_FALSE(Server->Nck.contains("OVSubA.spf"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

    // Cut off while its M30 program is being copied, then a transfer of another table
    // queued behind it: the clear is done with the next control, the transfer is not.
    Server->Step = 5;
    Server->Nck << "OVSubB.spf";
    h->ClearPrograms(2, {QDir(FDir.path()).filePath("OVSubB.spf")});
    EXPECT_FALSE(h->TransferPrograms(3, {Sub("OVSubC.spf", 10)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Log.filter("copy OVPrgB.mpf").isEmpty(); }, 5000));
    h->SetDhServer(nullptr);
    EXPECT_EQ(Errors.size(), 1); // the transfer of table 3 was told
    Server->Step = 20;
    Server->Log.clear();
    h->SetDhServer(Server);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h->Idle(); }, 5000));
    EXPECT_EQ(Server->Contents["OVPrgB.mpf"], "M30\r\n");
    EXPECT_FALSE(Server->Nck.contains("OVSubB.spf"));
    EXPECT_TRUE(Server->Log.filter("OVPrgC").isEmpty()) << Server->Log.join('\n').toStdString();
}
