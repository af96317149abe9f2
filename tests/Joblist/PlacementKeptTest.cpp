// A placed part keeps what its placement gave it: a board sized and turned by a scan stays
// that size and orientation, and is machined so, when its template is saved with other
// sizes, directly (the document follower) and through a job-list file written before the
// template changed; the operator is told which parts took the changed template. Counts
// and sizes from the grid, the job-list file and the barcode are bounded.

#include "Generator/OvBaseMachineReg.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistDocumentFollower.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistTestEnv.h"
#include "JoblistTransferDouble.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Postprocessors/PpValmor.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QDateTime>
#include <QFile>

namespace
{
class PlacementKeptTest : public JoblistEnvTest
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
        FTables.SetTableCount(2);
        FTransfer = std::make_unique<TTransferDouble>(Path("nc"));
        TJoblistOwner::TOptions options;
        options.Threaded = false;
        options.MachineFactory = [] {
            TMachineDesc desc(QStringLiteral("Orvano Sample 2T"), 16, QStringLiteral("."), QStringLiteral("spf"));
            return TMachineRegister::CreateMachine(&desc);
        };
        FOwner = std::make_unique<TJoblistOwner>(Joblist(), FTables, FTransfer.get(), FPool, options);
        FOwner->SetMachine(Machine());
        FFollower = std::make_unique<TJoblistDocumentFollower>(Joblist(), &FTables);
        FFollower->OnMessage = [this](const QString &M) { Told << M; };
        FTemplate = SampleCopy("Seitenwand.ldf", "PART1.LDF");
        // Any free edge of table 1; a portrait board is turned by -90 degrees.
        WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=1\r\nDefRefX=0\r\nDefRefY=0\r\nRot=-1\r\n");
        FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
        FBarcode->SetDocumentsFolder(DocDir());
        FBarcode->SetSettingsFile(Path("Barcode.ini"));
        FBarcode->OnMessage = [this](const QString &M) { Told << M; };
        FBarcode->SetActive(true);
    }
    void BeforeJoblistGoes() override
    {
        FBarcode.reset();
        FFollower.reset();
        FOwner.reset();
    }

    // The template's length as the editor saves it.
    void SaveTemplateLength(int Length)
    {
        const std::shared_ptr<IZelvDoc> copy = Joblist().LoadDocument(FTemplate);
        auto *doc = dynamic_cast<TSimpleZelvDoc *>(copy.get());
        ASSERT_NE(doc, nullptr);
        doc->SetVarExpression(QStringLiteral("H"), QString::number(Length));
        doc->EvaluateAll(true);
        ASSERT_DOUBLE_EQ(double(copy->ItemPanel()->DX()), Length);
        ASSERT_TRUE(copy->SaveToFile(FTemplate));
        ASSERT_DOUBLE_EQ(double(Joblist().LoadDocument(FTemplate)->ItemPanel()->DX()), Length) << "saved";
    }

    // The text of the programs of table 1 as the code handler last generated them.
    QString Program()
    {
        QString text;
        for (const QString &file : FOwner->CodeHandler().Programs(1)) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    // The scan on a job list emptied first: what a fresh placement of the file as it is
    // now gives (the second path the kept placement is checked against).
    QString FreshScanProgram(const QString &Scan, int Edge)
    {
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        EXPECT_TRUE(FBarcode->HandleBarcode(Scan));
        EXPECT_EQ(FBarcode->LastEdge(), Edge);
        return Program();
    }

    TTableControl FTables;
    TTimerPool FPool;
    std::unique_ptr<TTransferDouble> FTransfer;
    std::unique_ptr<TJoblistOwner> FOwner;
    std::unique_ptr<TJoblistDocumentFollower> FFollower;
    std::unique_ptr<TBarcodeHandler> FBarcode;
    QString FTemplate;
    QStringList Told;
};

// What the scan made of the board: 400 x 900 turned by -90 degrees lies 900 x 400.
void ExpectScanned(const std::shared_ptr<IZelvDoc> &Doc, double Thickness)
{
    ASSERT_NE(Doc, nullptr);
    EXPECT_DOUBLE_EQ(Doc->ItemPanel()->DX(), 900);
    EXPECT_DOUBLE_EQ(Doc->ItemPanel()->DY(), 400);
    EXPECT_DOUBLE_EQ(Doc->ItemPanel()->DZ(), Thickness);
    EXPECT_EQ(Doc->ItemPlatte()->Orientation(), (TVektor { 2, -1, 3 })) << "turned by -90 degrees";
}
} // namespace

TEST_F(PlacementKeptTest, AScannedPartKeepsItsSizesAndTurnWhenItsTemplateIsSaved)
{
    const QString scan = QStringLiteral("PART1 /X400 /Y900");
    ASSERT_TRUE(FBarcode->HandleBarcode(scan));
    const int edge = FBarcode->LastEdge();
    ASSERT_GT(edge, 0) << Told.join('\n').toStdString();
    const std::shared_ptr<IZelvDoc> placed = Joblist().GetDocument(edge);
    const double thickness = placed->ItemPanel()->DZ();
    ExpectScanned(placed, thickness);
    const TPartPlacement placement = Joblist().GetEdge(edge)->Placement(1);
    EXPECT_EQ(placement.Turns, std::vector<int> { -3 });
    EXPECT_EQ(placement.Size[0], 400.0);
    EXPECT_EQ(placement.Size[1], 900.0);
    EXPECT_FALSE(placement.Size[2].has_value());
    Joblist().SetCounter(edge, 4);
    const QString before = Program();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before, FreshScanProgram(scan, edge));
    Joblist().SetCounter(edge, 4);
    // A job-list file written now, before the template changes.
    const QString list = Path("vorher.ovj");
    TJoblistFiler().SaveToFile(Joblist(), list);

    // The template saved 1200 long: the placed part takes the new file but stays the
    // scan's board, turned as the scan turned it, on its edge with its count.
    Told.clear();
    SaveTemplateLength(1200);
    FFollower->FileSaved(FTemplate);
    const std::shared_ptr<IZelvDoc> after = Joblist().GetDocument(edge);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, placed);
    ExpectScanned(after, thickness);
    EXPECT_EQ(Joblist().GetEdge(edge)->Placement(1), placement);
    EXPECT_EQ(Joblist().GetCounter(edge), 4);
    ASSERT_EQ(Told.size(), 1);
    EXPECT_TRUE(Told.first().contains("übernommen") && Told.first().contains("Tisch 1")
        && Told.first().contains("PART1.LDF"))
        << Told.first().toStdString();
    // Machined as a fresh scan of the saved template is machined.
    const QString reloaded = Program();
    EXPECT_EQ(reloaded, FreshScanProgram(scan, edge));

    // The job-list file written before the change brings back the same part: the
    // scan's sizes and turn stand although the template is newer than the file.
    for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
        Joblist().SetDocument(i, nullptr);
    const QStringList notes = TJoblistFiler().LoadFromFile(Joblist(), list);
    const std::shared_ptr<IZelvDoc> read = Joblist().GetDocument(edge);
    ExpectScanned(read, thickness);
    EXPECT_EQ(Joblist().GetCounter(edge), 4);
    EXPECT_EQ(Joblist().GetEdge(edge)->Placement(1).Turns, std::vector<int> { -3 });
    EXPECT_EQ(Program(), reloaded);
}

// What the scan left open (here the length) follows the saved template.
TEST_F(PlacementKeptTest, WhatThePlacementLeftOpenFollowsTheTemplate)
{
    ASSERT_TRUE(FBarcode->HandleBarcode(QStringLiteral("PART1 /Y300")));
    const int edge = FBarcode->LastEdge();
    ASSERT_GT(edge, 0) << Told.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(edge)->ItemPanel()->DX(), 720);
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(edge)->ItemPanel()->DY(), 300);
    SaveTemplateLength(1100);
    FFollower->FileSaved(FTemplate);
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(edge)->ItemPanel()->DX(), 1100) << Told.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(edge)->ItemPanel()->DY(), 300);
}

// Counts from a job-list file and from "Barcode.ini", sizes from a scan: negative ones,
// ones above the bound and ones that are no number are refused with a message and the
// job list keeps what it had; 0 (production without end) is a count, no size.
TEST_F(PlacementKeptTest, CountsAndSizesOutOfBoundsAreRefusedWithAMessage)
{
    struct TEntry {
        const char *Text;
        bool Count; // taken as a count
        bool Size; // taken as a board size
    };
    const TEntry entries[] = {
        { "-3", false, false },
        { "0", true, false },
        { "1000000000", false, false },
        { "abc", false, false },
        { "-500", false, false },
        { "2000", true, true },
    };
    const QString doc = FTemplate;
    for (const TEntry &e : entries) {
        SCOPED_TRACE(e.Text);
        // The job-list file: the edge line's count.
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        Joblist().SetDocument(2, Joblist().LoadDocument(doc));
        Joblist().SetCounter(2, 5);
        const QString list = Path("count.ovj");
        WriteFile(list, QStringLiteral("1,1,0,0,0,3\r\n1,1,1,\"%1\",,,,,,,\r\n2,0,0,0,0,%2\r\n")
                            .arg(doc, QString::fromLatin1(e.Text))
                            .toUtf8());
        try {
            TJoblistFiler().LoadFromFile(Joblist(), list);
            EXPECT_TRUE(e.Count);
            EXPECT_EQ(Joblist().GetCounter(2), QString::fromLatin1(e.Text).toInt());
        } catch (const EJoblistError &E) {
            EXPECT_FALSE(e.Count);
            EXPECT_TRUE(E.Message().contains(list) && E.Message().contains(QStringLiteral("Zeile 3"))
                && E.Message().contains("Stückzahl") && E.Message().contains("9999"))
                << E.Message().toStdString();
            // Nothing of the file was taken.
            EXPECT_EQ(Joblist().GetDocument(1), nullptr);
            EXPECT_NE(Joblist().GetDocument(2), nullptr);
            EXPECT_EQ(Joblist().GetCounter(2), 5);
        }

        // "Barcode.ini": the count given to a scanned part.
        FBarcode->SetActive(false);
        WriteFile(Path("Barcode.ini"), QStringLiteral("[Config]\r\nDefRefX=0\r\nDefRefY=0\r\nDefCount=%1\r\n")
                                           .arg(QString::fromLatin1(e.Text))
                                           .toUtf8());
        Told.clear();
        FBarcode->SetActive(true);
        // An INI integer that is no number keeps the default count 1.
        const bool taken = e.Count || QByteArray(e.Text) == "abc";
        EXPECT_EQ(FBarcode->Active(), taken);
        if (!taken) {
            ASSERT_EQ(Told.size(), 1);
            EXPECT_TRUE(Told.first().contains("DefCount") && Told.first().contains("Barcode.ini"))
                << Told.first().toStdString();
        }

        // A scan's size.
        WriteFile(Path("Barcode.ini"), "[Config]\r\nDefRefX=0\r\nDefRefY=0\r\n");
        FBarcode->SetActive(false);
        FBarcode->SetActive(true);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        Told.clear();
        ASSERT_TRUE(FBarcode->HandleBarcode(QStringLiteral("PART1 /X%1").arg(QString::fromLatin1(e.Text))));
        if (e.Size) {
            ASSERT_GT(FBarcode->LastEdge(), 0);
            EXPECT_DOUBLE_EQ(Joblist().GetDocument(FBarcode->LastEdge())->ItemPanel()->DX(), 2000.0);
        } else {
            // A rest that is no number is refused as well: the board's own length would
            // machine another board than the label's.
            EXPECT_EQ(FBarcode->LastEdge(), 0);
            ASSERT_EQ(Told.size(), 1);
            EXPECT_TRUE((Told.first().contains("Plattengröße") || Told.first().contains("keine Zahl"))
                && Told.first().contains("PART1"))
                << Told.first().toStdString();
        }
    }
}

// A size the label gives that is no number (a comma for the decimal point, letters)
// refuses the scan, naming the field and the text: nothing is placed, and the table
// number of the scan switches no table on. A size the label leaves out (or gives empty)
// is the board's own.
TEST_F(PlacementKeptTest, AScannedSizeThatIsNoNumberRefusesTheScan)
{
    struct TScanCase {
        const char *Scan;
        const char *Field; // empty: placed
        const char *Text;
    };
    const TScanCase cases[] = {
        { "PART1 /Xabc /Y400", "Größe X", "\"abc\" ist keine Zahl" },
        { "PART1 /X600,5 /Y400", "Größe X", "\"600,5\" ist keine Zahl" },
        { "PART1 /X600 /Yabc", "Größe Y", "\"abc\" ist keine Zahl" },
        { "PART1 /X600 /Y400 /Z1,9", "Größe Z", "\"1,9\" ist keine Zahl" },
        { "PART1 /2 /X600,5", "Größe X", "\"600,5\" ist keine Zahl" },
        { "PART1 /X600.5 /Y400", "", "" },
        { "PART1 /X /Y400", "", "" },
    };
    for (const TScanCase &c : cases) {
        SCOPED_TRACE(c.Scan);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        FTables.SetActive(2, false);
        Told.clear();
        ASSERT_TRUE(FBarcode->HandleBarcode(QString::fromUtf8(c.Scan)));
        if (!*c.Field) {
            ASSERT_GT(FBarcode->LastEdge(), 0) << Told.join('\n').toStdString();
            EXPECT_DOUBLE_EQ(Joblist().GetDocument(FBarcode->LastEdge())->ItemPanel()->DY(), 400.0);
            continue;
        }
        EXPECT_EQ(FBarcode->LastEdge(), 0);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            EXPECT_EQ(Joblist().GetDocument(i), nullptr) << i;
        ASSERT_EQ(Told.size(), 1);
        EXPECT_TRUE(Told.first().contains(QString::fromUtf8(c.Scan)) && Told.first().contains(QString::fromUtf8(c.Field))
            && Told.first().contains(QString::fromUtf8(c.Text)) && Told.first().contains("nichts wurde aufgelegt"))
            << Told.first().toStdString();
        EXPECT_FALSE(FTables.GetActive(2));
    }
    FTables.SetActive(2, false);
}

// A scan that places nothing changes nothing: its table stays off and the control is
// sent nothing, not the parts already on that table (which would run without end at a
// count of 0). A scan of a table number alone switches that table, and one that placed
// its part switches the part's table.
TEST_F(PlacementKeptTest, AScanThatPlacesNothingSwitchesNoTable)
{
    const std::shared_ptr<IZelvDoc> lying = Joblist().LoadDocument(FTemplate);
    struct TScanCase {
        const char *Scan;
        const char *Told;
    };
    const TScanCase cases[] = {
        { "PART1 /1 /Xabc", "\"abc\" ist keine Zahl" },
        { "Nichtda /1", "nicht gefunden" },
        { "PART1 /2 /X-600", "Größe X" },
        { "PART1 /1 /Z0", "Größe Z" },
        { "Nichtda /2 /Y400", "nicht gefunden" },
        { "../PART1 /1", "Ordner" },
    };
    for (const TScanCase &c : cases) {
        SCOPED_TRACE(c.Scan);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        // A part already on each table, count 0: switched on, it would run without end.
        Joblist().SetDocument(1, lying);
        Joblist().SetCounter(1, 0);
        FTables.SetActive(1, false);
        FTables.SetActive(2, false);
        FTransfer->Sent.clear();
        Told.clear();
        ASSERT_TRUE(FBarcode->HandleBarcode(QString::fromUtf8(c.Scan)));
        EXPECT_EQ(FBarcode->LastEdge(), 0);
        EXPECT_FALSE(FTables.GetActive(1));
        EXPECT_FALSE(FTables.GetActive(2));
        EXPECT_TRUE(FTransfer->Sent.empty());
        ASSERT_EQ(Told.size(), 1);
        EXPECT_TRUE(Told.first().contains(QString::fromUtf8(c.Told))) << Told.first().toStdString();
        for (int i = 2; i <= Joblist().GetEdgeCount(); ++i)
            EXPECT_EQ(Joblist().GetDocument(i), nullptr) << i;
    }
    // The same scans that place their part, and a table number alone, do switch.
    for (const char *scan : { "PART1 /2 /X600", "/2" }) {
        SCOPED_TRACE(scan);
        FTables.SetActive(2, false);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        ASSERT_TRUE(FBarcode->HandleBarcode(QString::fromUtf8(scan)));
        EXPECT_TRUE(FTables.GetActive(2));
    }
    FTables.SetActive(2, false);
}

// A job-list file written before its part's template was saved anew: the operator is told
// of a part whose stored sizes the template replaced (what its scan left open), not of
// one whose scan fixed every size the template changed.
TEST_F(PlacementKeptTest, TheNoteNamesOnlyPartsWhoseStoredSizesTheTemplateReplaced)
{
    const struct {
        const char *Scan;
        bool Told;
        double Length; // after the template is saved 1100 long
    } cases[] = {
        { "PART1 /X400 /Y900", false, 900 },
        { "PART1 /Y300", true, 1100 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Scan);
        FTemplate = SampleCopy("Seitenwand.ldf", "PART1.LDF");
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        ASSERT_TRUE(FBarcode->HandleBarcode(QString::fromLatin1(c.Scan)));
        const int edge = FBarcode->LastEdge();
        ASSERT_GT(edge, 0) << Told.join('\n').toStdString();
        const QString list = Path("vorher.ovj");
        TJoblistFiler().SaveToFile(Joblist(), list);
        // The template is saved later than the list was written.
        {
            QFile written(list);
            ASSERT_TRUE(written.open(QIODevice::ReadWrite));
            ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        SaveTemplateLength(1100);
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        const QStringList notes = TJoblistFiler().LoadFromFile(Joblist(), list);
        ASSERT_NE(Joblist().GetDocument(edge), nullptr);
        EXPECT_DOUBLE_EQ(Joblist().GetDocument(edge)->ItemPanel()->DX(), c.Length);
        EXPECT_EQ(notes.size(), c.Told ? 1 : 0) << notes.join('\n').toStdString();
        if (c.Told && !notes.isEmpty()) {
            EXPECT_TRUE(notes.first().contains("mit den eigenen Maßen geladen") && notes.first().contains("PART1.LDF"))
                << notes.first().toStdString();
        }
    }
}

// A finished job clears its table (AutoRemove); a part whose count was not reached is
// named to the operator, one that was is not.
TEST_F(PlacementKeptTest, AFinishedJobNamesThePartsItClearsBeforeTheirCount)
{
    ASSERT_TRUE(FBarcode->HandleBarcode(QStringLiteral("PART1 /X800")));
    const int first = FBarcode->LastEdge();
    ASSERT_TRUE(FBarcode->HandleBarcode(QStringLiteral("PART1 /X810")));
    const int second = FBarcode->LastEdge();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_EQ(Joblist().GetEdge(first)->TableIndex(), Joblist().GetEdge(second)->TableIndex());
    Joblist().SetCounter(first, 0);
    Joblist().SetCounter(second, 2);
    Told.clear();
    FBarcode->JobDone(&FTables, 1);
    EXPECT_EQ(Joblist().GetDocument(first), nullptr);
    EXPECT_EQ(Joblist().GetDocument(second), nullptr);
    ASSERT_EQ(Told.size(), 1);
    EXPECT_TRUE(Told.first().contains("Tisch 1 ist fertig")
        && Told.first().contains(QStringLiteral("\"%1\": noch 2 Stück").arg(Joblist().GetEdge(second)->Name()))
        && !Told.first().contains(QStringLiteral("\"%1\"").arg(Joblist().GetEdge(first)->Name())))
        << Told.first().toStdString();
}
