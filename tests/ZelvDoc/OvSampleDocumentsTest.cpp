// The sample documents of testdata/sample: every one reads back, the compressed form
// gives the same items as the plain one, and a document opened with the sample
// configuration holds what the samples' README describes, evaluated: the variable-driven
// panel and drilling row, the macro function's result, the loop's passes and the
// external group read from its file beside the document.

#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QBuffer>
#include <map>

namespace
{

const QString cSampleDir = QStringLiteral(OV_TESTDATA_DIR "/sample");
const QStringList cSampleNames { QStringLiteral("Seitenwand.ldf"),
    QStringLiteral("Tischplatte.ldf"), QStringLiteral("Beschlag.ldf"),
    QStringLiteral("Regal.ldf"), QStringLiteral("Aufspannung.ldf") };

QString PlainSample(const QString &Name)
{
    return cSampleDir + QStringLiteral("/documents/") + Name;
}

QString CompressedSample(const QString &Name)
{
    return cSampleDir + QStringLiteral("/documents/compressed/") + Name;
}

// The root item of a file, read as a document is (external groups beside it).
std::unique_ptr<TItemBase> ReadRoot(const QString &FileName)
{
    TDocumentFileScope scope(FileName);
    TStreamer s;
    s.OpenFile(FileName);
    std::unique_ptr<TItemBase> root = s.ReadItem(nullptr);
    EXPECT_EQ(s.ReadItem(nullptr), nullptr) << "more than one root in " << FileName.toStdString();
    return root;
}

// What the writer makes of an item in memory.
QByteArray MemoryImage(const TItemBase &Item)
{
    TStreamer s;
    s.CreateMemory();
    s.WriteItem(&Item);
    return static_cast<QBuffer &>(s.Stream()).data();
}

// The class names of every item below Item, counted.
void CountKinds(TItemBase *Item, std::map<QString, int> &Kinds)
{
    if (auto *list = dynamic_cast<TItemBaseList *>(Item))
        for (int i = 0; i < list->Count(); ++i) {
            ++Kinds[list->Items(i)->ItemClass()->ClassName];
            CountKinds(list->Items(i), Kinds);
        }
}

template <class T> T *FirstOf(TItemBaseList *List)
{
    for (int i = 0; i < List->Count(); ++i)
        if (auto *t = dynamic_cast<T *>(List->Items(i)))
            return t;
    return nullptr;
}

// The drillings the geometry visitor emits: item, side and point.
class TDrillRecorder : public TItemVisitor
{
public:
    struct TBore {
        TItemBase *Item;
        int Side;
        TVektor P;
        bool Through;
    };
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &P, const TVektor &, int, Extended,
        Extended, bool Through) override
    {
        Bores.push_back({ Item, Side, P, Through });
    }
    std::vector<TBore> Bores;
};

class SampleDocumentsTest : public ZelvDocEnvTest
{
protected:
    // The private installation with the sample configuration's macro functions.
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        WriteFile(Path("A/Conf/globals.Func.pas"),
            ReadFile(cSampleDir + QStringLiteral("/config/Orvano.Func.pas")));
    }

    void Open(TSimpleZelvDoc &Doc, const QString &FileName)
    {
        QString name = FileName;
        ASSERT_TRUE(Doc.LoadFromFile(name)) << FileName.toStdString();
        ASSERT_NE(Doc.ItemPlatte(), nullptr);
    }
};

} // namespace

TEST_F(SampleDocumentsTest, PlainAndCompressedFormsHoldTheSameItems)
{
    for (const QString &name : cSampleNames) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray plain = ReadFile(PlainSample(name));
        const QByteArray packed = ReadFile(CompressedSample(name));
        ASSERT_GE(plain.size(), 4);
        ASSERT_GE(packed.size(), 4);
        EXPECT_EQ(plain.left(4), QByteArray("\x02\x10\x00\x00", 4));
        EXPECT_EQ(packed.left(2), QByteArray("\xC0\x40", 2));
        const auto a = ReadRoot(PlainSample(name));
        const auto b = ReadRoot(CompressedSample(name));
        ASSERT_NE(dynamic_cast<TItemPlatte *>(a.get()), nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(MemoryImage(*a), MemoryImage(*b));
    }
}

TEST_F(SampleDocumentsTest, EveryKindOfItemIsThere)
{
    using TKinds = std::map<QString, int>;
    const struct {
        const char *Name;
        TKinds Kinds;
    } cases[] = {
        { "Seitenwand.ldf", { { "TItemBohrung", 5 }, { "TItemLochreihe", 2 } } },
        { "Tischplatte.ldf",
            { { "TItemKontur", 3 }, { "TItemLine", 4 }, { "TItemArc", 4 }, { "TItemPolyline", 1 },
                { "TItemCornice", 1 }, { "TItemNut", 1 }, { "TItemRT", 1 }, { "TItemKT", 1 },
                { "TItemText", 1 } } },
        { "Beschlag.ldf", { { "TItemBohrung", 2 } } },
        // Two drillings in the group, two in the loop, two read from Beschlag.ldf, the
        // front-edge dowel (mirrored into the back edge).
        { "Regal.ldf",
            { { "TItemGruppe", 1 }, { "TItemLoop", 1 }, { "TItemExternalGroup", 1 },
                { "TItemDIN", 1 }, { "TItemBohrung", 7 } } },
        // Every clamping kind (type ids 24, 25, 28, 29, 30) and a 3D plane (32) without
        // machining in it.
        { "Aufspannung.ldf",
            { { "TItemSaugerTraeger", 1 }, { "TItemSaugerKreis", 1 }, { "TItemSaugerRechteck", 1 },
                { "TItemTraverse", 1 }, { "TItemSaugerKontur", 1 }, { "TItem3dPlane", 1 } } },
    };
    for (const auto &c : cases) {
        for (const QString &file : { PlainSample(QString::fromLatin1(c.Name)),
                 CompressedSample(QString::fromLatin1(c.Name)) }) {
            SCOPED_TRACE(file.toStdString());
            TSimpleZelvDoc doc;
            Open(doc, file);
            TKinds kinds;
            CountKinds(doc.ItemPlatte(), kinds);
            EXPECT_EQ(kinds, c.Kinds);
            EXPECT_NE(doc.ItemPanel(), nullptr);
            EXPECT_FALSE(doc.ItemPlatte()->ShortComment().isEmpty());
        }
    }
}

TEST_F(SampleDocumentsTest, SidePanelDrillingsFollowItsVariables)
{
    TSimpleZelvDoc doc;
    Open(doc, PlainSample(QStringLiteral("Seitenwand.ldf")));
    TItemPanel *panel = doc.ItemPanel();
    EXPECT_EQ(panel->Dim().X().Expression(), QStringLiteral("H"));
    EXPECT_DOUBLE_EQ(panel->DX(), 720);
    EXPECT_DOUBLE_EQ(panel->DY(), 560);
    EXPECT_DOUBLE_EQ(panel->DZ(), 19);
    auto *row = FirstOf<TItemLochreihe>(doc.ItemPlatte());
    ASSERT_NE(row, nullptr);
    // Trunc((720 - 192) / 32) + 1 bores.
    EXPECT_EQ(row->Count().Value(), 17);

    TDrillRecorder v;
    v.VisitItem(doc.ItemPlatte());
    // Two mirrored dowel pairs on the top, two rows of 17, a mirrored pair in each of
    // two edges, one through hole.
    ASSERT_EQ(v.Bores.size(), 4u + 34u + 4u + 1u);
    int edges = 0, through = 0;
    for (const auto &b : v.Bores) {
        edges += b.Side == 1 || b.Side == 3;
        through += b.Through;
    }
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(through, 1);

    // A changed height changes the row.
    doc.SetVarExpression(QStringLiteral("H"), QStringLiteral("2000"));
    EXPECT_EQ(row->Count().Value(), 57);
}

TEST_F(SampleDocumentsTest, ShelfEvaluatesMacroFunctionLoopAndExternalGroup)
{
    for (const QString &file : { PlainSample(QStringLiteral("Regal.ldf")),
             CompressedSample(QStringLiteral("Regal.ldf")) }) {
        SCOPED_TRACE(file.toStdString());
        TSimpleZelvDoc doc;
        Open(doc, file);
        // (938 - 2 * 19) / 3, computed by the configuration's Fachbreite.
        EXPECT_EQ(
            doc.VarExpression(QStringLiteral("Fach")), QStringLiteral("Fachbreite(B, Faecher, S)"));
        EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("Fach")).toDouble(), 300);

        TItemPlatte *board = doc.ItemPlatte();
        auto *ext = FirstOf<TItemExternalGroup>(board);
        ASSERT_NE(ext, nullptr);
        // Stored relative, read from beside the document: the compressed document reads
        // the compressed group file.
        EXPECT_EQ(ext->FileName(), QStringLiteral("Beschlag.ldf"));
        EXPECT_EQ(QFileInfo(ext->FullFileName()).canonicalFilePath(),
            QFileInfo(QFileInfo(file).dir().filePath(QStringLiteral("Beschlag.ldf")))
                .canonicalFilePath());
        EXPECT_EQ(ext->Count(), 2);
        EXPECT_GE(ext->ParamVariables().IndexOf(QStringLiteral("Abstand")), 0);
        EXPECT_DOUBLE_EQ(ext->Position().PosX().Value(), 150);

        auto *group = FirstOf<TItemGruppe>(board);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->ItemClass(), TItemGruppe::Class());
        ASSERT_EQ(group->Count(), 2);
        EXPECT_DOUBLE_EQ(static_cast<TItemBohrung *>(group->Items(1))->Pos().PosY().Value(), 64);

        auto *iso = FirstOf<TItemDIN>(board);
        ASSERT_NE(iso, nullptr);
        EXPECT_EQ(iso->Lines().size(), 4);

        // Two passes of the loop, each placing a pair of dowels at its divider; the
        // hinge plate's second screw is 32 (its own variable) from the first.
        TDrillRecorder v;
        v.VisitItem(board);
        std::vector<double> loopX, plateX;
        for (const auto &b : v.Bores) {
            if (b.Item->ParentItem() && dynamic_cast<TItemLoop *>(b.Item->ParentItem()))
                loopX.push_back(double(b.P.x));
            if (b.Item->ParentItem() == ext)
                plateX.push_back(double(b.P.x));
        }
        ASSERT_EQ(loopX.size(), 4u);
        EXPECT_DOUBLE_EQ(loopX[0], 309.5);
        EXPECT_DOUBLE_EQ(loopX[1], 309.5);
        EXPECT_DOUBLE_EQ(loopX[2], 628.5);
        EXPECT_DOUBLE_EQ(loopX[3], 628.5);
        ASSERT_EQ(plateX.size(), 2u);
        EXPECT_DOUBLE_EQ(plateX[1] - plateX[0], 32);

        // A wider shelf: the macro function gives wider compartments, and the plate
        // moves with the first one's middle.
        doc.SetVarExpression(QStringLiteral("B"), QStringLiteral("1238"));
        EXPECT_DOUBLE_EQ(doc.VarValue(QStringLiteral("Fach")).toDouble(), 400);
        EXPECT_DOUBLE_EQ(ext->Position().PosX().Value(), 200);
    }
}

TEST_F(SampleDocumentsTest, TableTopHoldsClosedOutlineAndText)
{
    TSimpleZelvDoc doc;
    Open(doc, PlainSample(QStringLiteral("Tischplatte.ldf")));
    TItemPlatte *board = doc.ItemPlatte();
    auto *outline = FirstOf<TItemKontur>(board);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Count(), 8);
    EXPECT_DOUBLE_EQ(outline->Diameter().Value(), 20);
    auto *text = FirstOf<TItemText>(board);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text().Value(), QStringLiteral("Orvano"));
    EXPECT_EQ(text->TextFont().Name, QStringLiteral("DejaVu Sans"));

    // The outline's elements chain end to start, and the last ends where the first
    // starts.
    for (int i = 0; i < outline->Count(); ++i) {
        auto *e = dynamic_cast<TItemKonturElement *>(outline->Items(i));
        auto *n = dynamic_cast<TItemKonturElement *>(outline->Items((i + 1) % outline->Count()));
        ASSERT_TRUE(e && n);
        EXPECT_TRUE(e->PEnd().Matches(0, n->PStart(), 0.001)) << i;
    }
}

TEST_F(SampleDocumentsTest, ExternalGroupIsReadFromTheFileBesideTheDocument)
{
    // The shelf copied into a folder of its own, beside a group file of three drillings:
    // the group shows that file, not the copy stored in the document.
    QDir().mkpath(Path("shelf"));
    WriteFile(Path("shelf/Regal.ldf"), ReadFile(PlainSample(QStringLiteral("Regal.ldf"))));
    TItemPlatte other;
    other.SetSize(80, 60, 19);
    for (int i = 0; i < 3; ++i)
        other.AddElement(std::make_unique<TItemBohrung>());
    TStreamer s;
    s.SetSaveCompressed(false);
    s.CreateFile(Path("shelf/Beschlag.ldf"));
    s.WriteItem(&other);
    s.CloseFile();

    TSimpleZelvDoc doc;
    Open(doc, Path("shelf/Regal.ldf"));
    auto *ext = FirstOf<TItemExternalGroup>(doc.ItemPlatte());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->FullFileName(), Path("shelf/Beschlag.ldf"));
    EXPECT_EQ(ext->Count(), 3);
}
