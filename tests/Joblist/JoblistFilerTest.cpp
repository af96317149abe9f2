// The job list with the sample machine and real documents: placing, moving and removing
// documents with their regeneration, and the ".ovj" file in both directions.

#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistDocumentReads.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvTableControlImpl.h"

#include "Common/OvCountLimits.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "JoblistTestEnv.h"

#include "TFullDisk.h"

#include <QLocale>
#include <charconv>
#include <functional>
#include <set>

namespace
{
class TCountingCodeHandler : public TEkNamedPersistent, public virtual IJobListCodeHandler
{
public:
    void GenerateCode(int TableID, int EdgeId, int PartId) override { Generated.push_back({ TableID, EdgeId, PartId }); }
    void ClearCode(int) override { }
    bool TransferCode(int, bool) override { return false; }
    bool PrepareCode(int) override { return false; }
    bool CouplesTableWith(int, int) override { return false; }
    bool IsCodeReady(int) override { return true; }
    QString GenerationError(int) override { return {}; }
    int GetOptimizationLevel() override { return 0; }
    void SetOptimizationLevel(int) override { }
    void Regenerate() override { ++Regenerations; }
    void SetConsolePositons(const std::vector<double> &) override { }
    void GenerateChanges(const std::vector<std::array<int, 3>> &Changes) override
    {
        ++Regenerations;
        Changed = Changes;
    }
    int Regenerations = 0;
    std::vector<std::array<int, 3>> Changed;
    std::vector<std::array<int, 3>> Generated;
};

class JoblistFileTest : public JoblistEnvTest
{
protected:
    void BeforeJoblistGoes() override { Joblist().SetCodeHandler(nullptr); }
    std::shared_ptr<IZelvDoc> Load(const QString &Name) { return Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", Name)); }
    QString Write(const QString &Name, const QByteArray &Data)
    {
        const QString file = Path(Name);
        WriteFile(file, Data);
        return file;
    }
    TCountingCodeHandler FHandler;
};

struct TCommaCase {
    QStringList Fields;
    QString Text;
};
} // namespace

TEST(JoblistCommaText, FieldsWithBlanksCommasQuotesAndControlsAreQuoted)
{
    const std::vector<TCommaCase> cases {
        { { "1", "2", "0" }, "1,2,0" },
        { { "a b", "c,d", "e\"f", "" }, "\"a b\",\"c,d\",\"e\"\"f\"," },
        { { "tab\there", "x" }, "\"tab\there\",x" },
        { { "/docs/My part, \"v2\".ldf" }, "\"/docs/My part, \"\"v2\"\".ldf\"" },
    };
    for (const TCommaCase &c : cases) {
        EXPECT_EQ(JoblistCommaText(c.Fields), c.Text);
        EXPECT_EQ(JoblistSplitCommaText(c.Text), c.Fields) << c.Text.toStdString();
    }
    // Reading also splits at unquoted blanks; a trailing comma gives an empty last field.
    EXPECT_EQ(JoblistSplitCommaText("1 2,3,"), (QStringList { "1", "2", "3", "" }));
    EXPECT_EQ(JoblistSplitCommaText("  \"a\"\"\" , b"), (QStringList { "a\"", "b" }));
}

TEST_F(JoblistFileTest, TheSampleMachineGivesFourEdgesOnTwoTables)
{
    ASSERT_EQ(Joblist().GetEdgeCount(), 4);
    EXPECT_EQ(Joblist().GetEdge(1)->TableIndex(), 1);
    EXPECT_EQ(Joblist().GetEdge(3)->TableIndex(), 2);
    EXPECT_EQ(Joblist().GetTableCount(), 1); // no table control
}

TEST_F(JoblistFileTest, ChangesInOneBracketRegenerateOnceAndOutsideByEdge)
{
    Joblist().SetCodeHandler(&FHandler);
    const auto a = Load("a.ldf");
    const auto b = Load("b.ldf");
    InJoblistUpdate(Joblist(), [&] {
        Joblist().SetDocument(1, a);
        Joblist().SetDocument(3, b);
        Joblist().SetDocument(2, a); // moves it
        Joblist().SetCounter(2, 4);
        Joblist().SetDocument(4, nullptr);
    });
    // One generation for the bracket, naming what changed: edges 1, 2 (table 1), 3 (table 2).
    EXPECT_EQ(FHandler.Regenerations, 1);
    EXPECT_TRUE(FHandler.Generated.empty());
    EXPECT_EQ(FHandler.Changed, (std::vector<std::array<int, 3>> { { 1, 1, 1 }, { 2, 3, 1 }, { 1, 2, 1 } }));
    EXPECT_EQ(Joblist().GetDocument(1), nullptr);
    EXPECT_EQ(Joblist().GetDocument(2), a);
    EXPECT_EQ(a->EdgeTag(), 2);

    // Removing a document on its own asks for that edge's table only.
    Joblist().SetDocument(3, nullptr);
    EXPECT_EQ(FHandler.Regenerations, 2);
    EXPECT_EQ(FHandler.Changed, (std::vector<std::array<int, 3>> { { 2, 3, 1 } }));
    EXPECT_EQ(Joblist().GetCounter(3), 0);
    // A machine change regenerates every table.
    Joblist().RegenerateAll();
    EXPECT_EQ(FHandler.Regenerations, 3);
    EXPECT_TRUE(FHandler.Generated.empty());
}

TEST_F(JoblistFileTest, MovingADocumentTakesItsCounterAlong)
{
    const auto a = Load("a.ldf");
    Joblist().SetDocument(1, a);
    Joblist().SetCounter(1, 7);
    Joblist().SetDocument(4, a);
    EXPECT_EQ(Joblist().GetDocument(1), nullptr);
    EXPECT_EQ(Joblist().GetCounter(1), 0);
    EXPECT_EQ(Joblist().GetCounter(4), 7);
}

TEST_F(JoblistFileTest, ADocumentThatDoesNotLoadIsNamedAndNeverMade)
{
    WriteFile(QDir(DocDir()).filePath("broken.ldf"), "no document at all");
    for (const QString &name : { QDir(DocDir()).filePath("broken.ldf"), QDir(DocDir()).filePath("missing.ldf") }) {
        try {
            Joblist().LoadDocument(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const EJoblistError &E) {
            EXPECT_TRUE(E.Message().contains(name)) << E.Message().toStdString();
        }
    }
}

TEST_F(JoblistFileTest, SaveAndLoadKeepOddNamesSizesAndFlagsUnderACommaLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto a = Load("My part, \"v2\".ldf");
    const auto b = Load("plain.ldf");
    a->ItemPlatte()->SetShortComment("left door, oak");
    a->ItemPlatte()->SetSize(812.5, 433.25, 19);
    Joblist().SetDocument(1, a);
    Joblist().SetCounter(1, 3);
    Joblist().SetMirrorY(1, true);
    Joblist().SetDocument(4, b);
    Joblist().SetCounter(4, 1);
    const QString file = Path("list.ovj");
    TJoblistFiler().SaveToFile(Joblist(), file);

    const QByteArray data = ReadFile(file);
    EXPECT_FALSE(data.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(data.contains("\",812.500,433.250,19.000,"));
    EXPECT_TRUE(data.contains("1,1,0,0,1,3\r\n"));
    // An emptied edge keeps its part slot; edge 2 of the sample mirrors X by default.
    EXPECT_TRUE(data.contains("\r\n2,1,0,1,0,0\r\n2,1,1\r\n")) << data.toStdString();
    EXPECT_TRUE(data.contains("\"left door, oak\"\r\n"));

    for (int i = 1; i <= 4; ++i)
        Joblist().SetDocument(i, nullptr);
    Joblist().SetMirrorY(1, false);
    TJoblistFiler().LoadFromFile(Joblist(), file);
    QLocale::setDefault(saved);

    const auto a2 = Joblist().GetDocument(1);
    ASSERT_TRUE(a2);
    EXPECT_TRUE(a2->AktFileName().endsWith("My part, \"v2\".ldf")) << a2->AktFileName().toStdString();
    EXPECT_DOUBLE_EQ(a2->ItemPanel()->DX(), 812.5);
    EXPECT_DOUBLE_EQ(a2->ItemPanel()->DY(), 433.25);
    EXPECT_EQ(a2->ItemPlatte()->ShortComment(), "left door, oak");
    EXPECT_EQ(Joblist().GetCounter(1), 3);
    EXPECT_TRUE(Joblist().GetMirrorY(1));
    EXPECT_FALSE(Joblist().GetMirrorX(1));
    EXPECT_EQ(Joblist().GetDocument(2), nullptr);
    ASSERT_TRUE(Joblist().GetDocument(4));
    EXPECT_EQ(Joblist().GetCounter(4), 1);
}

TEST_F(JoblistFileTest, ReadingAcceptsABomAndEveryLineEnd)
{
    const QString doc = SampleCopy("Seitenwand.ldf", "x.ldf");
    const QByteArray part = "1,1,1,\"" + doc.toUtf8() + "\",500,300,19,0,0,0,\"a b\"";
    const QString file = Write("bom.ovj", "\xEF\xBB\xBF" "1,1,0,x,,2\r" + part + "\n2,0,0,0,0,5\r\n");
    TJoblistFiler().LoadFromFile(Joblist(), file);
    ASSERT_TRUE(Joblist().GetDocument(1));
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(1)->ItemPanel()->DX(), 500.0);
    EXPECT_EQ(Joblist().GetDocument(1)->ItemPlatte()->ShortComment(), "a b");
    // Mirror flags are false only for the text 0.
    EXPECT_TRUE(Joblist().GetMirrorX(1));
    EXPECT_TRUE(Joblist().GetMirrorY(1));
    EXPECT_EQ(Joblist().GetCounter(1), 2);
    EXPECT_EQ(Joblist().GetCounter(2), 5);
}

TEST_F(JoblistFileTest, ABadLineStopsTheReadNamingItAndLeavesTheListAsItWas)
{
    const auto a = Load("a.ldf");
    Joblist().SetDocument(1, a);
    Joblist().SetCounter(1, 9);
    const QByteArray good = "1,1,0,0,0,1\r\n1,1,1,\"" + SampleCopy("Seitenwand.ldf", "b.ldf").toUtf8()
        + "\",1,1,1,0,0,0,\r\n";
    struct TBadCase {
        QByteArray Tail;
        int Line;
        const char *What;
    };
    const std::vector<TBadCase> cases {
        { "2,0,1,0,0,0\r\n", 3, "ungültiges Datenformat" },
        { "3,0,0,0,0,0\r\n", 3, "ungültiges Datenformat" },
        { "2,1,0,0,0,0\r\n2,1,2\r\n", 4, "ungültige Teilenummer" },
        { "2,0,0,0,0,0\r\n3,0,0,0,0,0\r\n4,0,0,0,0,0\r\n5,0,0,0,0,0\r\n", 6, "ungültige Kantennummer" },
        { "2,1,0,0,0,0\r\n2,1,1,\"/no/such/file.ldf\",1,1,1,0,0,0,\r\n", 4, "/no/such/file.ldf" },
    };
    for (const TBadCase &c : cases) {
        const QString file = Write("bad.ovj", good + c.Tail);
        try {
            TJoblistFiler().LoadFromFile(Joblist(), file);
            ADD_FAILURE() << c.What;
        } catch (const EJoblistError &E) {
            EXPECT_TRUE(E.Message().contains(QStringLiteral("Zeile %1").arg(c.Line))) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(c.What)) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(file)) << E.Message().toStdString();
        }
        EXPECT_EQ(Joblist().GetDocument(1), a) << c.What;
        EXPECT_EQ(Joblist().GetCounter(1), 9) << c.What;
    }
}

// Sizes and offsets in a file are held to the bounds of typed ones: a size above 0 up to
// the longest board, an offset within that length to either side, and a number where
// the field is not empty (empty: the document's own, as a size of 0 is, which lists
// written before gave a board without thickness). A refused value names file, line and
// field, and the job list keeps what it had.
TEST_F(JoblistFileTest, SizesAndOffsetsOutOfTheirBoundsAreRefusedWithFileLineAndField)
{
    const auto a = Load("a.ldf");
    Joblist().SetDocument(1, a);
    Joblist().SetCounter(1, 9);
    const QString doc = SampleCopy("Seitenwand.ldf", "b.ldf");
    const char *const names[6] = { "Größe X", "Größe Y", "Größe Z", "Versatz X", "Versatz Y", "Versatz Z" };
    const std::shared_ptr<IZelvDoc> ownDoc = Joblist().LoadDocument(doc);
    const TItemPanel *ownPanel = ownDoc->ItemPanel();
    ASSERT_NE(ownPanel, nullptr);
    const double own[3] = { ownPanel->DX(), ownPanel->DY(), ownPanel->DZ() };
    struct TValueCase {
        const char *Text;
        bool Size; // taken as a size
        bool Offset; // taken as an offset
        bool SizeIsOwn = false; // a size read as the document's own, as an empty field
    };
    // A size of 0 is what lists written before gave a board without thickness.
    const TValueCase cases[] = {
        { "-500", false, true },
        { "0", false, true, true },
        { "0.000", false, true, true },
        { "1000000000", false, false },
        { "abc", false, false },
        { "nan", false, false },
        { "20000", true, true },
        { "-20000", false, true },
    };
    for (const TValueCase &c : cases)
        for (int v = 0; v < 6; ++v) {
            SCOPED_TRACE(std::string(names[v]) + " " + c.Text);
            QStringList values { "800", "400", "19", "0", "0", "0" };
            values[v] = QString::fromLatin1(c.Text);
            const QString file = Write("values.ovj",
                QStringLiteral("1,1,0,0,0,2\r\n1,1,1,\"%1\",%2,\r\n").arg(doc, values.join(',')).toUtf8());
            const bool taken = v < 3 ? c.Size || c.SizeIsOwn : c.Offset;
            try {
                TJoblistFiler().LoadFromFile(Joblist(), file);
                EXPECT_TRUE(taken);
                const auto read = Joblist().GetDocument(1);
                ASSERT_NE(read, nullptr);
                const TItemPanel *panel = read->ItemPanel();
                const double got[6] = { panel->DX(), panel->DY(), panel->DZ(), panel->OX(), panel->OY(), panel->OZ() };
                EXPECT_DOUBLE_EQ(got[v], v < 3 && c.SizeIsOwn ? own[v] : QString::fromLatin1(c.Text).toDouble());
            } catch (const EJoblistError &E) {
                EXPECT_FALSE(taken) << E.Message().toStdString();
                EXPECT_TRUE(E.Message().contains(file) && E.Message().contains(QStringLiteral("Zeile 2"))
                    && E.Message().contains(QString::fromUtf8(names[v])))
                    << E.Message().toStdString();
                EXPECT_EQ(Joblist().GetDocument(1), a);
                EXPECT_EQ(Joblist().GetCounter(1), 9);
            }
            Joblist().SetDocument(1, a);
            Joblist().SetCounter(1, 9);
        }
}

// What this program writes it reads back: a value no part may have (a board without
// thickness) is written as the document's own, an empty field.
TEST_F(JoblistFileTest, AValueOutOfBoundsIsWrittenAsTheDocumentsOwn)
{
    const auto a = Load("a.ldf");
    a->ItemPlatte()->SetSize(800, 400, 0);
    Joblist().SetDocument(1, a);
    const QString file = Path("own.ovj");
    TJoblistFiler().SaveToFile(Joblist(), file);
    EXPECT_TRUE(ReadFile(file).contains(",800.000,400.000,,")) << ReadFile(file).toStdString();
    Joblist().SetDocument(1, nullptr);
    TJoblistFiler().LoadFromFile(Joblist(), file);
    ASSERT_NE(Joblist().GetDocument(1), nullptr);
    EXPECT_DOUBLE_EQ(Joblist().GetDocument(1)->ItemPanel()->DX(), 800.0);
}

// Lists written before wrote a board without thickness (a DXF without one, an MPR with
// DI="0") as 0.000: such a list opens, its part without thickness, as the empty field
// the program writes now.
TEST_F(JoblistFileTest, AListWrittenBeforeWithAThicknessOfZeroOpensItsPartWithoutThickness)
{
    const auto thin = Load("thin.ldf");
    thin->ItemPlatte()->SetSize(800, 400, 0);
    ASSERT_TRUE(thin->SaveToFile(thin->AktFileName()));
    const QString file = Write("before.ovj",
        QStringLiteral("1,1,0,0,0,2\r\n1,1,1,\"%1\",800.000,400.000,0.000,0.000,0.000,0.000,\r\n")
            .arg(thin->AktFileName())
            .toUtf8());
    Joblist().SetDocument(1, nullptr);
    EXPECT_NO_THROW(TJoblistFiler().LoadFromFile(Joblist(), file));
    const auto read = Joblist().GetDocument(1);
    ASSERT_NE(read, nullptr);
    EXPECT_DOUBLE_EQ(read->ItemPanel()->DX(), 800.0);
    EXPECT_DOUBLE_EQ(read->ItemPanel()->DZ(), 0.0);
    EXPECT_EQ(Joblist().GetCounter(1), 2);
    // Written again, the thickness is the empty field, and it reads back the same.
    TJoblistFiler().SaveToFile(Joblist(), file);
    EXPECT_TRUE(ReadFile(file).contains(",800.000,400.000,,")) << ReadFile(file).toStdString();
}

// Hostile lists of a million lines: a part count beyond what an edge holds is refused at
// its edge line before any document loads (the documents named here do not exist, and
// the lines after it are not read); edge lines beyond the machine's edges and lines after
// the last edge stop the read at the first of them. The bound itself is taken.
TEST_F(JoblistFileTest, AMillionLinesAreRefusedAtTheFirstLineBeyondTheBounds)
{
    const auto a = Load("a.ldf");
    Joblist().SetDocument(1, a);
    // Head, then Count lines Line (a million unless told), "%1" in it numbered from 1.
    const auto numbered = [](const QByteArray &Head, const QByteArray &Line, int Count = 1000000) {
        const qsizetype at = Line.indexOf("%1");
        const QByteArray before = Line.left(at), after = Line.mid(at + 2);
        QByteArray data = Head;
        data.reserve(Head.size() + qsizetype(Count) * (Line.size() + 5));
        char number[16];
        for (int i = 1; i <= Count; ++i) {
            data += before;
            data.append(number, std::to_chars(number, number + sizeof number, i).ptr - number);
            data += after;
        }
        return data;
    };
    struct THostileCase {
        const char *What;
        std::function<QByteArray()> Data;
        int Line;
        const char *Told;
    };
    const std::vector<THostileCase> cases {
        { "a million parts on one edge",
            [&] { return numbered("1,1000000,0,0,0,1\r\n", "1,1000000,%1,none.ldf,1,1,1,0,0,0,\r\n"); }, 1,
            "Anzahl 1000000 ist größer als 100" },
        { "one part above the bound",
            [&] { return numbered("1,101,0,0,0,1\r\n", "1,101,%1,none.ldf,1,1,1,0,0,0,\r\n", 101); }, 1,
            "Anzahl 101 ist größer als 100" },
        { "a million edges", [&] { return numbered({}, "%1,0,0,0,0,0\r\n"); }, 5, "ungültige Kantennummer" },
        { "a million lines after the last edge",
            [&] { return numbered(numbered({}, "%1,0,0,0,0,0\r\n", 4), "1,0,0,0,0,%1\r\n"); }, 5,
            "ungültiges Datenformat" },
    };
    for (const THostileCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = Write("hostile.ovj", c.Data());
        try {
            TJoblistFiler().LoadFromFile(Joblist(), file);
            ADD_FAILURE() << "taken";
        } catch (const EJoblistError &E) {
            EXPECT_TRUE(E.Message().contains(file) && E.Message().contains(QStringLiteral("Zeile %1:").arg(c.Line))
                && E.Message().contains(QString::fromUtf8(c.Told)))
                << E.Message().left(300).toStdString();
        }
        EXPECT_EQ(Joblist().GetDocument(1), a);
    }
    // The bound: as many parts as an edge holds are read.
    QByteArray full = "1," + QByteArray::number(cMaxEdgeParts) + ",0,0,0,1\r\n";
    for (int k = 1; k <= cMaxEdgeParts; ++k)
        full += "1," + QByteArray::number(cMaxEdgeParts) + "," + QByteArray::number(k) + "\r\n";
    TJoblistFiler().LoadFromFile(Joblist(), Write("full.ovj", full));
    EXPECT_EQ(Joblist().GetEdge(1)->PartCount(), cMaxEdgeParts);
}

namespace
{

// The document reader under a name of its own, counting the files it reads.
class TCountingLdfFilter : public TLdfFileFilter
{
public:
    void GetExtensions(QStringList &List) const override { List << QStringLiteral("zaehl"); }
    bool MatchesExt(const QString &Ext) const override { return Ext == QLatin1String("zaehl"); }
    std::unique_ptr<TItemBase> Import(QString &AFileName) override
    {
        ++Reads;
        return TLdfFileFilter::Import(AFileName);
    }
    int Reads = 0;
};

// Whether the message names the line (in either language the lists' messages use).
bool NamesLine(const QString &Message, int Line)
{
    return Message.contains(QStringLiteral("line %1:").arg(Line)) || Message.contains(QStringLiteral("Zeile %1:").arg(Line));
}

} // namespace

// A document that many parts name is read once per load, and every part gets a document
// of its own, as the file has it: a part's sizes, comment and turns stay its own.
TEST_F(JoblistFileTest, ADocumentManyPartsNameIsReadOnceAndEachPartHasItsOwn)
{
    auto counting = std::make_shared<TCountingLdfFilter>();
    FileFilterList().Add(counting);
    const QString doc = SampleCopy("Seitenwand.ldf", "Seitenwand.zaehl");
    const QByteArray name = doc.toUtf8();
    QByteArray list = "1,40,0,0,0,1\r\n";
    for (int k = 1; k <= 40; ++k)
        list += "1,40," + QByteArray::number(k) + ",\"" + name + "\",,,,,,,\"Teil " + QByteArray::number(k) + "\"\r\n";
    list += "2,2,0,0,0,1\r\n2,2,1,\"" + name + "\",500,300,19,0,0,0,\r\n2,2,2,\"" + name + "\",,,,,,,,P000000;3\r\n";
    TJoblistFiler().LoadFromFile(Joblist(), Write("many.ovj", list));
    EXPECT_EQ(counting->Reads, 1);

    const std::shared_ptr<IZelvDoc> fresh = Joblist().LoadDocument(doc);
    const std::shared_ptr<IEdge> edge = Joblist().GetEdge(1);
    ASSERT_EQ(edge->PartCount(), 40);
    // The last part holds the document read, the others copies of it: written out, each
    // is the same file (placed alike: the edge's first part is its document, set apart).
    const auto written = [&](int K) {
        const std::shared_ptr<IZelvDoc> part = edge->GetPart(K);
        part->ItemPlatte()->SetShortComment(QString());
        const QString file = Path(QStringLiteral("part%1.ldf").arg(K));
        EXPECT_TRUE(part->SaveToFile(file));
        return ReadFile(file);
    };
    std::set<const IZelvDoc *> seen;
    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE(k);
        const std::shared_ptr<IZelvDoc> part = edge->GetPart(k);
        ASSERT_TRUE(part);
        EXPECT_TRUE(seen.insert(part.get()).second);
        EXPECT_EQ(part->ItemPlatte()->ShortComment(), QStringLiteral("Teil %1").arg(k));
        EXPECT_EQ(ExpandedItemCount(*part->ItemPlatte()), ExpandedItemCount(*fresh->ItemPlatte()));
    }
    const QByteArray last = written(40);
    EXPECT_EQ(written(2), last);
    EXPECT_EQ(written(20), last);
    const std::shared_ptr<IZelvDoc> sized = Joblist().GetEdge(2)->GetPart(1);
    const std::shared_ptr<IZelvDoc> turned = Joblist().GetEdge(2)->GetPart(2);
    EXPECT_DOUBLE_EQ(sized->ItemPanel()->DX(), 500.0);
    ASSERT_NE(fresh->ItemPanel()->DX(), fresh->ItemPanel()->DY());
    EXPECT_DOUBLE_EQ(turned->ItemPanel()->DX(), fresh->ItemPanel()->DY());
    EXPECT_DOUBLE_EQ(edge->GetPart(1)->ItemPanel()->DX(), fresh->ItemPanel()->DX());
    EXPECT_EQ(counting->Reads, 2); // the fresh document above
    FileFilterList().Remove(counting.get());
}

// What all parts together expand to is bounded: a list of a few kilobytes naming one
// document of some thousand items four hundred times is refused at the part beyond the
// bound, naming file, line and document, before its copies are made, and the job list
// keeps what it had.
TEST_F(JoblistFileTest, AListWhosePartsTogetherExpandBeyondTheBoundIsRefused)
{
    const auto a = Load("a.ldf");
    Joblist().SetDocument(1, a);
    auto counting = std::make_shared<TCountingLdfFilter>();
    FileFilterList().Add(counting);
    const QString doc = Path("docs/Bohrbild.zaehl");
    {
        std::shared_ptr<TZelvDoc> made = TZelvDoc::CreateInterfaced();
        made->ItemPlatte()->SetSize(2000, 1000, 19);
        for (int i = 0; i < 5400; ++i)
            made->ItemPlatte()->AddElement(std::make_unique<TItemBohrung>());
        ASSERT_TRUE(made->SaveToFile(Path("docs/Bohrbild.ldf")));
        ASSERT_TRUE(QFile::rename(Path("docs/Bohrbild.ldf"), doc));
    }
    TJoblistDocumentReads reads(Joblist());
    const qint64 perPart = reads.Name(doc);
    ASSERT_GT(perPart * 4 * cMaxEdgeParts, cMaxJoblistItems);
    counting->Reads = 0;
    QByteArray list;
    for (int e = 1; e <= 4; ++e) {
        const QByteArray head = QByteArray::number(e) + "," + QByteArray::number(cMaxEdgeParts);
        list += head + ",0,0,0,1\r\n";
        for (int k = 1; k <= cMaxEdgeParts; ++k)
            list += head + "," + QByteArray::number(k) + ",\"" + doc.toUtf8() + "\",,,,,,,\r\n";
    }
    // The part beyond the bound, counted over the edges, and its line below its edge's.
    const int beyond = int(cMaxJoblistItems / perPart) + 1;
    const int line = beyond + (beyond - 1) / cMaxEdgeParts + 1;
    const QString file = Write("large.ovj", list);
    try {
        TJoblistFiler().LoadFromFile(Joblist(), file);
        ADD_FAILURE() << "taken";
    } catch (const EJoblistError &E) {
        EXPECT_TRUE(E.Message().contains(file)) << E.Message().toStdString();
        EXPECT_TRUE(NamesLine(E.Message(), line)) << line << " " << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains(doc)) << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains(DocumentItemsTooManyText(cMaxJoblistItems))) << E.Message().toStdString();
    }
    EXPECT_EQ(counting->Reads, 1);
    EXPECT_EQ(Joblist().GetDocument(1), a);
    FileFilterList().Remove(counting.get());
}

// A relative document name is the document's name in the documents folder, where it is
// looked for and read; a document that does not load says why.
TEST_F(JoblistFileTest, ARelativeDocumentNameIsLookedForWhereItIsRead)
{
    const QString documents = GlbCfgPathes()->FullLdfDir();
    QDir().mkpath(documents);
    ASSERT_TRUE(QFile::copy(OV_TESTDATA_DIR "/sample/documents/Seitenwand.ldf", QDir(documents).filePath("rel.ldf")));
    // A file of that name in the working folder is not the document.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("docs")));
    SampleCopy("Seitenwand.ldf", "here.ldf");
    WriteFile(QDir(documents).filePath("odd.xyz"), "no document");
    struct TNameCase {
        const char *Name;
        const char *Told; // empty: it loads
    };
    const TNameCase cases[] = {
        { "rel.ldf", "" },
        { "rel", "" },
        { "here.ldf", "nicht gefunden" },
        { "odd.xyz", "kein Leser nimmt Dateien der Art \"xyz\"" },
    };
    for (const TNameCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Joblist().SetDocument(1, nullptr);
        const QString file = Write("rel.ovj", QStringLiteral("1,1,0,0,0,1\r\n1,1,1,%1,,,,,,,\r\n").arg(c.Name).toUtf8());
        try {
            TJoblistFiler().LoadFromFile(Joblist(), file);
            EXPECT_STREQ(c.Told, "");
            ASSERT_NE(Joblist().GetDocument(1), nullptr);
            EXPECT_EQ(Joblist().GetDocument(1)->AktFileName(), QDir(documents).filePath("rel.ldf"));
        } catch (const EJoblistError &E) {
            EXPECT_TRUE(E.Message().contains(QString::fromUtf8(c.Told)) && *c.Told) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(QDir(documents).filePath(c.Name))) << E.Message().toStdString();
        }
    }
    QDir::setCurrent(before);
}

TEST_F(JoblistFileTest, APartLineWithoutDocumentEmptiesTheEdge)
{
    Joblist().SetDocument(1, Load("a.ldf"));
    Joblist().SetCounter(1, 4);
    TJoblistFiler().LoadFromFile(Joblist(), Write("empty.ovj", "1,1,0,0,0,4\r\n1,1,1\r\n"));
    EXPECT_EQ(Joblist().GetDocument(1), nullptr);
    EXPECT_EQ(Joblist().GetCounter(1), 0);
    // A missing file changes nothing.
    TJoblistFiler().LoadFromFile(Joblist(), Path("none.ovj"));
}

namespace
{
class JoblistControllerTest : public JoblistFileTest
{
protected:
    TTableControl FTables;
};
} // namespace

TEST_F(JoblistControllerTest, AnActiveTableRefusesDropsAndTheTrashRemoves)
{
    FTables.SetTableCount(2);
    TJoblistController controller(Joblist(), &FTables);
    controller.LoadPreview(SampleCopy("Seitenwand.ldf", "p.ldf"));
    const auto preview = controller.Preview();
    ASSERT_TRUE(preview);
    bool onTrash = false;

    // From the preview onto edge 3; the preview is a fresh copy afterwards.
    ASSERT_TRUE(controller.StartDrag(preview));
    EXPECT_FALSE(controller.DragOver(0, onTrash)); // a document on no edge: not on the trash
    EXPECT_TRUE(onTrash);
    EXPECT_TRUE(controller.DragOver(3, onTrash));
    EXPECT_EQ(controller.SelectedEdge(), 3);
    controller.DropOnEdge(3);
    controller.EndDrag();
    EXPECT_EQ(Joblist().GetDocument(3), preview);
    ASSERT_TRUE(controller.Preview());
    EXPECT_NE(controller.Preview(), preview);

    // Table 1 active: its edges refuse, nothing is highlighted.
    FTables.SetActive(1, true);
    ASSERT_TRUE(controller.StartDrag(preview));
    EXPECT_FALSE(controller.DragOver(1, onTrash));
    EXPECT_EQ(controller.SelectedEdge(), 0);
    controller.DropOnEdge(1);
    EXPECT_EQ(Joblist().GetDocument(1), nullptr);

    // Onto the trash: removed from its edge.
    EXPECT_TRUE(controller.DragOver(-1, onTrash));
    controller.DropOnEdge(0);
    EXPECT_EQ(Joblist().GetDocument(3), nullptr);

    // A document on an edge of an active table cannot be dragged at all.
    Joblist().SetDocument(1, controller.Preview());
    EXPECT_FALSE(controller.StartDrag(Joblist().GetDocument(1)));
}

// The jobs on the tables were placed for the old number of tables: when it changes, every
// active table goes inactive and the others lose their release; the same number again
// changes nothing.
TEST_F(JoblistControllerTest, ATableCountChangeSwitchesTablesOffAndWithdrawsReleases)
{
    FTables.SetTableCount(3);
    TJoblistController controller(Joblist(), &FTables);
    EXPECT_EQ(controller.TableCount(), 3);
    struct Table {
        bool Active, JobReady;
    };
    const Table before[] = { { true, false }, { false, true }, { true, true } };
    const auto set = [&] {
        for (int t = 1; t <= 3; ++t) {
            FTables.SetActive(t, before[t - 1].Active);
            FTables.StoreJobReady(t, before[t - 1].JobReady);
        }
    };
    set();
    FTables.SetTableCount(3);
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(FTables.GetActive(t), before[t - 1].Active) << "the same count, table " << t;
        EXPECT_EQ(FTables.GetJobReady(t), before[t - 1].JobReady) << "the same count, table " << t;
    }
    for (const int count : { 4, 2 }) {
        set();
        FTables.SetTableCount(count);
        EXPECT_EQ(controller.TableCount(), count);
        for (int t = 1; t <= std::min(count, 3); ++t) {
            EXPECT_FALSE(FTables.GetActive(t)) << count << " tables, table " << t;
            if (!before[t - 1].Active) {
                EXPECT_FALSE(FTables.GetJobReady(t)) << count << " tables, table " << t;
            }
        }
        FTables.SetTableCount(3);
    }
}

// Loading, saving and clearing leave the job list unchanged; a placed document changes it.
TEST_F(JoblistControllerTest, TheListCountsAsChangedOnlyAfterAnEdit)
{
    FTables.SetTableCount(2);
    TJoblistController controller(Joblist(), &FTables);
    const QString list = Path("list.ovj");
    struct Step {
        const char *What;
        std::function<void()> Do;
        bool Modified;
    };
    const Step steps[] = {
        { "a document placed", [&] { Joblist().SetDocument(1, Load("a.ldf")); }, true },
        { "saved", [&] { controller.SaveToFile(list); }, false },
        { "another document placed", [&] { Joblist().SetDocument(3, Load("b.ldf")); }, true },
        { "loaded", [&] { controller.LoadFromFile(list); }, false },
        { "removed", [&] { Joblist().SetDocument(1, nullptr); }, true },
        { "cleared", [&] { controller.ClearAll(); }, false },
    };
    for (const Step &s : steps) {
        s.Do();
        EXPECT_EQ(Joblist().GetModified(), s.Modified) << s.What;
    }
}

TEST_F(JoblistFileTest, OnAFullDiskTheListFileKeepsItsOriginalAndTheErrorNamesIt)
{
    TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const QByteArray original = "1,1,0,0,1,3\r\n";
    disk.Put("list.ovj", original);
    disk.Fill();
    Joblist().SetDocument(1, Load("plain.ldf"));
    try {
        TJoblistFiler().SaveToFile(Joblist(), disk.FilePath("list.ovj"));
        FAIL() << "the save on a full disk reported success";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(disk.FilePath("list.ovj"))) << e.what();
    }
    EXPECT_EQ(disk.Get("list.ovj"), original);
    EXPECT_EQ(disk.Files(), QStringList { "list.ovj" });
}
