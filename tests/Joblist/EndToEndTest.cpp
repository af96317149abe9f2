// The road of one job with the sample machine: a scan arrives on a serial pseudo-terminal,
// the document is loaded, resized and placed on a free edge of table 2, the table is
// switched active; the code handler generates the table's program with the real
// generator and the machine builder's post-processor; job control sends it to a transfer
// double, releases the job when the table is ready, counts down when the run finishes
// and switches the table off, which empties its edges.

#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "Joblist/OvConsoleOptimization.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJobControlling.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistPty.h"
#include "JoblistTestEnv.h"
#include "JoblistTransferDouble.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Postprocessors/PpValmor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace
{
// The machine's side of table control: commands come back as the PLC's reports.
class TLoopbackServer : public TEkNamedPersistent, public virtual ITableControlServer
{
public:
    void SetCoupled(int Table, int Value) override
    {
        if (Link)
            Link->SetCoupled(Table, Value);
    }
    void SetEdgeUp(int Table, int Index, bool Value, int) override
    {
        if (Link)
            Link->SetEdgeUp(Table, Index, Value);
    }
    void SetJobReady(int Table, bool Value) override
    {
        JobReadyLog << QStringLiteral("%1=%2").arg(Table).arg(Value);
        if (Link)
            Link->SetJobReady(Table, Value);
    }
    void SetServerLink(ITableControlServerLink *L) override
    {
        Link = L;
        if (!Link)
            return;
        Link->SetTableCount(2);
        for (int t = 1; t <= 2; ++t)
            Link->SetEdgeCount(t, 2);
    }
    ITableControlServerLink *Link = nullptr;
    QStringList JobReadyLog;
};

class JoblistEndToEndTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallToolLoaderFactory();
        RegisterPostprocessors();
        QDir().mkpath(Path("nc"));
    }
    void BeforeJoblistGoes() override
    {
        FSerial.reset();
        FBarcode.reset();
        FOwner.reset();
        FTables.SetTableControlServer(nullptr);
    }

    std::unique_ptr<TMachine> SampleMachine()
    {
        TMachineDesc desc(QStringLiteral("Orvano Sample 2T"), 16, QStringLiteral("."), QStringLiteral("spf"));
        return TMachineRegister::CreateMachine(&desc);
    }

    TTableControl FTables;
    TLoopbackServer FServer;
    TTimerPool FPool;
    std::unique_ptr<TTransferDouble> FTransfer;
    std::unique_ptr<TJoblistOwner> FOwner;
    std::unique_ptr<TBarcodeHandler> FBarcode;
    std::unique_ptr<TBarcodeSerial> FSerial;
};

} // namespace

TEST_F(JoblistEndToEndTest, AScanOnTheSerialLineEndsInAReleasedJobAndAnEmptiedTable)
{
    TPtyPair pty(Path("."));
    if (!pty.Ready)
        GTEST_SKIP() << "socat gives no pseudo-terminals here";
    SampleCopy("Seitenwand.ldf", "PART1.LDF");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=2\r\nDefRefY=0\r\n");

    FTables.SetTableControlServer(&FServer);
    FTransfer = std::make_unique<TTransferDouble>(Path("nc"));
    TJoblistOwner::TOptions options;
    options.Threaded = true;
    options.MachineFactory = [this] { return SampleMachine(); };
    FOwner = std::make_unique<TJoblistOwner>(Joblist(), FTables, FTransfer.get(), FPool, options);
    QStringList messages;
    FOwner->OnMessage = [&](const QString &M) { messages << M; };
    FOwner->SetMachine(Machine());
    EXPECT_EQ(FOwner->ConsoleOptimizer().ConsoleCount(), 8);

    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    FBarcode->SetSettingsFile(Path("Barcode.ini"));
    FBarcode->OnMessage = [&](const QString &M) { messages << M; };
    FBarcode->SetActive(true);
    FSerial = std::make_unique<TBarcodeSerial>([this](const QString &Line) { FBarcode->HandleBarcode(Line); });
    FSerial->SetPortName(pty.A);
    ASSERT_TRUE(FSerial->SetEnabled(true));

    QFile scanner(pty.B);
    ASSERT_TRUE(scanner.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    scanner.write("PART1 /2 /X800 /Y600 /LH\r\n");

    // Loaded, resized and placed on the left edge of table 2 (edge 3), table 2 active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetActive(2); }, 10000)) << messages.join('\n').toStdString();
    const auto doc = Joblist().GetDocument(3);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->AktFileName().endsWith("PART1.LDF"));
    EXPECT_DOUBLE_EQ(doc->ItemPanel()->DX(), 800);
    EXPECT_DOUBLE_EQ(doc->ItemPanel()->DY(), 600);
    EXPECT_EQ(Joblist().GetCounter(3), 1);
    EXPECT_EQ(Joblist().GetDocument(4), nullptr);
    EXPECT_FALSE(FTables.GetActive(1));
    EXPECT_TRUE(FTables.GetEdgeUp(2, 1)); // the stop of the occupied edge is up

    // Generated with the real generator, then sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTransfer->Sent.empty(); }, 30000)) << messages.join('\n').toStdString();
    const QString program = QDir(Path("nc")).filePath("OVSubB.spf");
    EXPECT_EQ(FTransfer->Sent.front().first, 2);
    EXPECT_EQ(FTransfer->Sent.front().second, QStringList { program });
    QFile nc(program);
    ASSERT_TRUE(nc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(nc.readAll().contains("\r\n"));
    EXPECT_TRUE(FOwner->JobControl().Sent(2));
    EXPECT_FALSE(FTables.GetJobReady(2)); // the table is not ready yet

    // Ready: the job is released; a finished run counts 1 down to 0 and ends the job.
    FServer.Link->SetRunningMode(2, trmReady);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FTables.GetJobReady(2); }, 5000));
    FServer.Link->SetJobReady(2, false);
    FServer.Link->SetRunningMode(2, trmRunning);
    FServer.Link->SetRunningMode(2, trmFinished);
    EXPECT_EQ(Joblist().GetCounter(3), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FTables.GetActive(2); }, 5000));
    // Done: the table's programs are cleared on the control and, with AutoRemove, its
    // edges emptied; the stops are down.
    EXPECT_EQ(Joblist().GetDocument(3), nullptr);
    ASSERT_FALSE(FTransfer->Cleared.empty());
    EXPECT_EQ(FTransfer->Cleared.back().first, 2);
    EXPECT_FALSE(FTables.GetEdgeUp(2, 1));
    // The sample's consoles stand at fixed points of their tables (travel 0): the default
    // cups of the panel beyond them are reported, nothing else is.
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith("Saugnapf ")) << m.toStdString();
}

TEST_F(JoblistEndToEndTest, AFailedGenerationIsNeverSent)
{
    FTables.SetTableControlServer(&FServer);
    FTransfer = std::make_unique<TTransferDouble>(Path("nc"));
    TJoblistOwner::TOptions options;
    options.Threaded = false;
    options.MachineFactory = [] { return std::unique_ptr<TMachine>(); }; // no post-processor
    FOwner = std::make_unique<TJoblistOwner>(Joblist(), FTables, FTransfer.get(), FPool, options);
    QStringList messages;
    FOwner->OnMessage = [&](const QString &M) { messages << M; };
    FOwner->SetMachine(Machine());
    Joblist().SetDocument(1, Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "a.ldf")));
    EXPECT_FALSE(FOwner->CodeHandler().IsCodeReady(1));
    EXPECT_TRUE(FOwner->CodeHandler().Programs(1).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(Path("nc")).filePath("OVSubA.spf")));
    FServer.Link->SetRunningMode(1, trmReady);
    FTables.SetActive(1, true);
    QTest::qWait(450);
    EXPECT_TRUE(FTransfer->Sent.empty());
    EXPECT_FALSE(FTables.GetJobReady(1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("OVSubA.spf: ")) << messages.first().toStdString();
}

TEST_F(JoblistEndToEndTest, ARequestTheGeneratorNeverCompletesIsReportedAndNotLeftPending)
{
    FTransfer = std::make_unique<TTransferDouble>(Path("nc"));
    auto handler = std::make_unique<TJoblistCodeHandler>(FTransfer.get(), true, [this] { return SampleMachine(); });
    QStringList failures;
    handler->OnGenerationFailed = [&](int T, const QString &M) { failures << QStringLiteral("%1 %2").arg(T).arg(M); };
    handler->SetJoblist(&Joblist());
    Joblist().SetDocument(1, Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "a.ldf")));
    EXPECT_EQ(handler->Pending(1), 1);
    handler->StopGeneration();
    EXPECT_EQ(handler->Pending(1), 0);
    EXPECT_FALSE(handler->IsCodeReady(1));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(handler->GenerationError(1).isEmpty());
    handler->SetJoblist(nullptr);
}

// A scanned or typed name is a name inside the documents folder: a folder part, ".."
// or a Windows drive are refused with a message naming it, and nothing
// is placed. The file selection's place action hands over a full file name as it is: a
// name that would read as options in a scan (" /2") places the file and activates nothing.
TEST_F(JoblistEndToEndTest, ScannedNamesStayInTheDocumentsFolderAndTheFileSelectionPlacesAsItIs)
{
    SampleCopy("Seitenwand.ldf", "PART1.LDF");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=1\r\n");
    FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
    FBarcode->SetDocumentsFolder(DocDir());
    FBarcode->SetSettingsFile(Path("Barcode.ini"));
    QStringList messages;
    FBarcode->OnMessage = [&](const QString &M) { messages << M; };
    FBarcode->SetActive(true);
    ASSERT_TRUE(FBarcode->Active());
    const QString outside = QDir(DocDir()).filePath("PART1.LDF");
    for (const QString &name : { QString("../docs/PART1"), QString("docs/PART1.LDF"), QString(".."),
             QString("C:\\docs\\PART1"), QString("..\\PART1") }) {
        messages.clear();
        EXPECT_TRUE(FBarcode->HandleBarcode(name));
        EXPECT_EQ(FBarcode->LastEdge(), 0) << name.toStdString();
        ASSERT_EQ(messages.size(), 1) << name.toStdString();
        EXPECT_TRUE(messages.first().contains(name)) << messages.first().toStdString();
        for (int e = 1; e <= Joblist().GetEdgeCount(); ++e)
            EXPECT_EQ(Joblist().GetDocument(e), nullptr) << name.toStdString();
    }
    // A scanned name finds its document whatever the letter case of either: the
    // documents come from file systems that ignore it.
    for (const QString &name : { QString("part1"), QString("Part1.ldf"), QString("PART1") }) {
        messages.clear();
        EXPECT_TRUE(FBarcode->HandleBarcode(name));
        EXPECT_GT(FBarcode->LastEdge(), 0) << name.toStdString() << messages.join('\n').toStdString();
        if (FBarcode->LastEdge() > 0 && name != "PART1")
            Joblist().SetDocument(FBarcode->LastEdge(), nullptr);
    }

    FTables.SetTableCount(2);
    ASSERT_TRUE(QDir(DocDir()).mkpath("Lot "));
    const QString odd = QDir(DocDir()).filePath("Lot /2.ldf"); // as a scan: table 2
    ASSERT_TRUE(QFile::copy(outside, odd));
    Joblist().SetDocument(FBarcode->LastEdge(), nullptr);
    messages.clear();
    EXPECT_TRUE(FBarcode->PlaceFile(odd)) << messages.join('\n').toStdString();
    ASSERT_GT(FBarcode->LastEdge(), 0);
    EXPECT_EQ(Joblist().GetDocument(FBarcode->LastEdge())->AktFileName(), odd);
    EXPECT_FALSE(FTables.GetActive(2));
}
