// Scans and the tables on the sample machine (zero points 1 and 2 on table 1, 3 and 4 on
// table 2; any free zero point suits, table 1 is searched first): a scan that names a
// table searches that table first and switches it on only when its part lies there; a
// part that finds no free zero point is told with the reason of each table, and the
// picture is signalled before the message; a table in production (switched on, or still
// running after it was switched off) takes no part. A refused scan changes nothing.

#include "Joblist/OvBarcode.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistTestEnv.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace
{
class BarcodeTablesTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FTables.SetTableCount(2);
        FTemplate = SampleCopy("Seitenwand.ldf", "PART1.LDF");
        WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=1\r\nDefRefX=0\r\nDefRefY=0\r\n");
        FBarcode = std::make_unique<TBarcodeHandler>(Joblist(), &FTables);
        FBarcode->SetDocumentsFolder(DocDir());
        FBarcode->SetSettingsFile(Path("Barcode.ini"));
        FBarcode->OnMessage = [this](const QString &M) { Events << QStringLiteral("told: ") + M; };
        FBarcode->OnNoSuitableEdge = [this] { Events << QStringLiteral("picture"); };
        FBarcode->OnScan = [this] { Events << QStringLiteral("scan"); };
        FBarcode->SetActive(true);
    }
    void BeforeJoblistGoes() override { FBarcode.reset(); }

    TTableControl FTables;
    std::unique_ptr<TBarcodeHandler> FBarcode;
    QString FTemplate;
    QStringList Events;
};

struct TBarcodeTableCase {
    const char *Scan;
    std::vector<int> Occupied; // zero points holding a part before the scan
    std::vector<int> On; // tables switched on before
    std::vector<int> Running; // tables still running on the machine, switched off
    int Edge; // where the part lies (0: nowhere)
    std::array<bool, 2> OnAfter;
    const char *Told; // the operator's message (empty: none)
};
} // namespace

TEST_F(BarcodeTablesTest, AScanLandsOnItsTableAndSwitchesOnlyTheTableItsPartLiesOn)
{
    const TBarcodeTableCase cases[] = {
        // No table named: the first free zero point of table 1, then of table 2.
        { "PART1", {}, {}, {}, 1, { false, false }, "" },
        { "PART1", { 1, 2 }, {}, {}, 3, { false, false }, "" },
        // Named: that table first, switched on with its part.
        { "PART1 /1", {}, {}, {}, 1, { true, false }, "" },
        { "PART1 /2", {}, {}, {}, 3, { false, true }, "" },
        { "PART1 /2", { 3 }, {}, {}, 4, { false, true }, "" },
        // The named table has no free zero point: the part goes to the other table, which
        // the scan does not switch, and neither is the named one.
        { "PART1 /2", { 3, 4 }, {}, {}, 1, { false, false },
            "Barcode PART1 /2: PART1.LDF liegt auf Tisch 1, Nullpunkt 1, nicht auf Tisch 2 (auf "
            "Tisch 2 sind alle "
            "Nullpunkte belegt); Tisch 2 wurde nicht eingeschaltet" },
        { "PART1 /1", { 1, 2 }, {}, {}, 3, { false, false },
            "Barcode PART1 /1: PART1.LDF liegt auf Tisch 2, Nullpunkt 3, nicht auf Tisch 1 (auf "
            "Tisch 1 sind alle "
            "Nullpunkte belegt); Tisch 1 wurde nicht eingeschaltet" },
        // The named table is on already: it takes no part and stays on; the other stays off.
        { "PART1 /2", {}, { 2 }, {}, 1, { false, true },
            "Barcode PART1 /2: PART1.LDF liegt auf Tisch 1, Nullpunkt 1, nicht auf Tisch 2 (Tisch "
            "2 ist "
            "eingeschaltet)" },
        { "PART1", {}, { 1 }, {}, 3, { true, false }, "" },
        // Switched off but still in its run: its parts are the run's.
        { "PART1 /2", {}, {}, { 2 }, 1, { false, false },
            "Barcode PART1 /2: PART1.LDF liegt auf Tisch 1, Nullpunkt 1, nicht auf Tisch 2 (Tisch "
            "2 läuft noch); "
            "Tisch 2 wurde nicht eingeschaltet" },
        { "PART1", { 3, 4 }, {}, { 1 }, 0, { false, false },
            "Barcode PART1: kein freier Nullpunkt für PART1.LDF (Tisch 1 läuft noch; auf Tisch 2 "
            "sind alle "
            "Nullpunkte belegt); nichts wurde aufgelegt" },
        // No free zero point anywhere: nothing placed, nothing switched, each table's reason.
        { "PART1 /2", { 1, 2, 3, 4 }, {}, {}, 0, { false, false },
            "Barcode PART1 /2: kein freier Nullpunkt für PART1.LDF (auf Tisch 2 sind alle "
            "Nullpunkte belegt; auf "
            "Tisch 1 sind alle Nullpunkte belegt); nichts wurde aufgelegt" },
        { "PART1 /1", { 3, 4 }, { 1 }, {}, 0, { true, false },
            "Barcode PART1 /1: kein freier Nullpunkt für PART1.LDF (Tisch 1 ist eingeschaltet; auf "
            "Tisch 2 sind "
            "alle Nullpunkte belegt); nichts wurde aufgelegt" },
        { "PART1", { 1, 2 }, { 2 }, {}, 0, { false, true },
            "Barcode PART1: kein freier Nullpunkt für PART1.LDF (auf Tisch 1 sind alle Nullpunkte "
            "belegt; Tisch 2 "
            "ist eingeschaltet); nichts wurde aufgelegt" },
        // A zero point named by the scan.
        { "PART1 /2 /E9%", {}, {}, {}, 0, { false, false },
            "Barcode PART1 /2 /E9%: kein freier Nullpunkt für PART1.LDF (die Maschine hat keinen "
            "Nullpunkt E9); "
            "nichts wurde aufgelegt" },
        // A table number alone switches that table, whatever lies on it.
        { "/2", {}, {}, {}, 0, { false, true }, "" },
        { "/1", { 1 }, {}, {}, 0, { true, false }, "" },
    };
    for (const TBarcodeTableCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, occupied %2, on %3, running %4")
                         .arg(QString::fromUtf8(c.Scan))
                         .arg(c.Occupied.size())
                         .arg(c.On.size())
                         .arg(c.Running.size())
                         .toStdString());
        for (int t = 1; t <= 2; ++t) {
            FTables.SetActive(t, false);
            FTables.SetRunningMode(t, trmFinished);
        }
        for (int i = 1; i <= Joblist().GetEdgeCount(); ++i)
            Joblist().SetDocument(i, nullptr);
        std::vector<std::shared_ptr<IZelvDoc>> before(5);
        for (const int e : c.Occupied) {
            before[size_t(e)] = Joblist().LoadDocument(FTemplate);
            Joblist().SetDocument(e, before[size_t(e)]);
        }
        for (const int t : c.On)
            FTables.SetActive(t, true);
        for (const int t : c.Running)
            FTables.SetRunningMode(t, trmRunning);
        Events.clear();

        ASSERT_TRUE(FBarcode->HandleBarcode(QString::fromUtf8(c.Scan)));
        EXPECT_EQ(FBarcode->LastEdge(), c.Edge);
        for (int e = 1; e <= 4; ++e) {
            const std::shared_ptr<IZelvDoc> doc = Joblist().GetDocument(e);
            if (e == c.Edge)
                EXPECT_TRUE(doc && doc != before[size_t(e)]) << "zero point " << e;
            else
                EXPECT_EQ(doc, before[size_t(e)]) << "zero point " << e;
        }
        EXPECT_EQ(FTables.GetActive(1), c.OnAfter[0]);
        EXPECT_EQ(FTables.GetActive(2), c.OnAfter[1]);
        // The picture of the last scan goes with the new one; a part that found no zero
        // point shows it, before the box says which part and which tables.
        QStringList expected { QStringLiteral("scan") };
        if (QString::fromUtf8(c.Told).contains(QStringLiteral("kein freier Nullpunkt")))
            expected << QStringLiteral("picture");
        if (*c.Told)
            expected << QStringLiteral("told: ") + QString::fromUtf8(c.Told);
        EXPECT_EQ(Events, expected);
    }
}
