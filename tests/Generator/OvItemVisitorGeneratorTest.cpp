// The item visitor of generation on the sample documents: every drilling the geometry
// visitor emits becomes one NC object of its kind, boards become work pieces, and
// grooves, code blocks and suction cups become their NC objects.

#include "Generator/OvItemVisitorGenerator.h"
#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcLoadBase.h"
#include "Generator/OvNcKonturData.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvDocumentReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
QString GeneratorSample(const QString &Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/sample/documents/") + Name;
}

// Counts what the geometry visitor emits: drillings by kind.
class TGenDrillCounter : public TItemVisitor
{
public:
    void OutDrilling(TItemBohrung *, int Side, const TVektor &, const TVektor &, int, Extended,
        Extended, bool Through) override
    {
        if (Side >= 1 && Side <= 4)
            ++Horizontal;
        else if (Through)
            ++ThroughCount;
        else
            ++Vertical;
    }
    int Vertical = 0;
    int ThroughCount = 0;
    int Horizontal = 0;
};

std::map<QString, int> GenCountObjects(TxNcGen &Gen)
{
    std::map<QString, int> kinds;
    for (TRefNode *node : Gen.WorkPiece().List())
        ++kinds[node->ClassName()];
    return kinds;
}

// Reads the document and runs Before on its root item, then the generator's visit.
void GenTranslate(const QString &Name, TxNcGen &Gen, const std::function<void(TItemBase &)> &Before = {})
{
    TEvaluatedDocumentReader reader(GeneratorSample(Name));
    reader.ForEachItem([&](TItemBase &Item) {
        if (Before)
            Before(Item);
        TItemGenerator generator(&Gen);
        generator.VisitItem(&Item);
        EXPECT_TRUE(generator.Transformation().IsEmpty());
    });
}
} // namespace

TEST(ItemGenerator, DrillingsOfTheSideWallBecomeNcObjectsOfTheirKind)
{
    TGenDrillCounter counter;
    {
        TEvaluatedDocumentReader reader(GeneratorSample(QStringLiteral("Seitenwand.ldf")));
        reader.ForEachItem([&](TItemBase &Item) { counter.VisitItem(&Item); });
    }
    ASSERT_GT(counter.Horizontal, 0);
    ASSERT_GT(counter.Vertical, 0);

    TxNcGen gen;
    GenTranslate(QStringLiteral("Seitenwand.ldf"), gen);
    ASSERT_EQ(gen.WorkPiece().WPDataCount(), 1);
    const TWorkPieceData *board = gen.WorkPiece().GetWPData(0);
    EXPECT_EQ(board->Dim, (TVektor { 720, 560, 19 }));
    std::map<QString, int> kinds = GenCountObjects(gen);
    EXPECT_EQ(kinds[QStringLiteral("TNC_VB")], counter.Vertical);
    EXPECT_EQ(kinds[QStringLiteral("TNC_DB")], counter.ThroughCount);
    EXPECT_EQ(kinds[QStringLiteral("TNC_HB")], counter.Horizontal);

    for (TRefNode *node : gen.WorkPiece().List()) {
        auto *obj = static_cast<TNC_Obj *>(node);
        EXPECT_EQ(obj->WPDataId(), 0);
        EXPECT_FALSE(obj->Redundant);
        EXPECT_NE(obj->ElementId, 0);
        if (auto *hb = dynamic_cast<TNC_HB *>(obj)) {
            // The mirrored copies lie in the far end, on the side their mirror gives.
            EXPECT_EQ(hb->Side(), hb->P0().x == 0 ? 1 : 3) << static_cast<double>(hb->P0().x);
            EXPECT_TRUE(hb->P0().x == 0 || hb->P0().x == 720);
            EXPECT_EQ(hb->BTiefe, 30);
            EXPECT_EQ(hb->Diameter, 8);
            // Pointing into the panel: 0 degrees from the end at X = 0, 180 from the other.
            EXPECT_NEAR(std::cos(static_cast<double>(hb->Phi)), hb->Side() == 1 ? 1.0 : -1.0, 1e-9);
        }
    }
}

TEST(ItemGenerator, DisabledItemsAndTheirChildrenProduceNothing)
{
    TxNcGen all;
    GenTranslate(QStringLiteral("Seitenwand.ldf"), all);
    int disabledRows = 0;
    TxNcGen less;
    GenTranslate(QStringLiteral("Seitenwand.ldf"), less, [&](TItemBase &Root) {
        auto *board = dynamic_cast<TItemBaseList *>(&Root);
        ASSERT_NE(board, nullptr);
        for (int i = 0; i < board->Count(); ++i)
            if (dynamic_cast<TItemLochreihe *>(board->Items(i))) {
                board->Items(i)->SetEnabled(false);
                ++disabledRows;
            }
    });
    ASSERT_GT(disabledRows, 0);
    EXPECT_LT(less.WorkPiece().CountObj(), all.WorkPiece().CountObj());
    EXPECT_GT(less.WorkPiece().CountObj(), 0);
}

TEST(ItemGenerator, GrooveCodeBlockAndCups)
{
    TxNcGen table;
    GenTranslate(QStringLiteral("Tischplatte.ldf"), table);
    std::map<QString, int> kinds = GenCountObjects(table);
    EXPECT_EQ(kinds[QStringLiteral("TNC_NT")], 1);
    for (TRefNode *node : table.WorkPiece().List())
        if (auto *nt = dynamic_cast<TNC_NT *>(node)) {
            EXPECT_GT(nt->Laenge, 0);
            EXPECT_GT(nt->Breite, 0);
            EXPECT_EQ(nt->Side(), 0);
        }

    TxNcGen shelf;
    GenTranslate(QStringLiteral("Regal.ldf"), shelf);
    int blocks = 0;
    for (TRefNode *node : shelf.WorkPiece().List())
        if (auto *txt = dynamic_cast<TNC_Txt *>(node)) {
            ++blocks;
            EXPECT_GT(txt->Count(), 0);
        }
    EXPECT_EQ(blocks, 1);

    TxNcGen clamp;
    GenTranslate(QStringLiteral("Aufspannung.ldf"), clamp);
    EXPECT_EQ(GenCountObjects(clamp)[QStringLiteral("TNC_Sauger")], 3);
}

// A groove on a face other than the top is not cut (grooves are cut from the top only),
// and generation says which one and why instead of leaving it out silently.
TEST(ItemGenerator, AGrooveOnASideFaceIsNamedNotCut)
{
    for (const int side : { 0, 1, 2, 5 }) {
        SCOPED_TRACE(side);
        TxNcGen gen;
        QStringList messages;
        TEvaluatedDocumentReader reader(GeneratorSample(QStringLiteral("Tischplatte.ldf")));
        reader.ForEachItem([&](TItemBase &Root) {
            auto *board = dynamic_cast<TItemBaseList *>(&Root);
            ASSERT_NE(board, nullptr);
            for (int i = 0; i < board->Count(); ++i)
                if (auto *groove = dynamic_cast<TItemNut *>(board->Items(i)))
                    groove->SetSide(side);
            TItemGenerator generator(&gen);
            generator.VisitItem(&Root);
            messages << generator.Messages();
        });
        const int grooves = GenCountObjects(gen)[QStringLiteral("TNC_NT")];
        const QStringList told = messages.filter(QStringLiteral(": Nut auf Seite %1: ").arg(side));
        EXPECT_EQ(grooves, side == 0 ? 1 : 0);
        EXPECT_EQ(told.size(), side == 0 ? 0 : 1) << messages.join(QLatin1Char('\n')).toStdString();
    }
}

// A text is machined as its contour, in the text's name: the NC object carries the
// text's ids and priority (errors find the text, not its cached contour) and the text's
// tool id. The letters themselves need the GUI's fonts: the golden program "Kontur-Text"
// of test_ovgen shows them.
TEST(ItemGenerator, ATextIsMachinedAsItsContourInTheTextsName)
{
    RegisterOvItemContourTextTypes();
    for (const char *toolId : { "", "Gravur" }) {
        SCOPED_TRACE(toolId);
        TItemText text;
        text.SetId(4711);
        text.SetPriority(7);
        text.ToolId().SetValue(QString::fromLatin1(toolId));
        text.Position().SetRef(TVektor { 100, 50, 2 });
        TxNcGen gen;
        TItemGenerator generator(&gen);
        generator.VisitItem(&text);
        int contours = 0;
        for (TRefNode *node : gen.WorkPiece().List())
            if (auto *kn = dynamic_cast<TNC_KN *>(node)) {
                ++contours;
                EXPECT_EQ(kn->ElementId, 4711);
                EXPECT_EQ(kn->Prior, 7);
                EXPECT_EQ(kn->ToolId, QString::fromLatin1(toolId));
                EXPECT_EQ(kn->ZOverride, 1);
            }
        EXPECT_EQ(contours, 1);
    }
}
