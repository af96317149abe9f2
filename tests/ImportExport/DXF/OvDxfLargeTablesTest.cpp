// Drawings with tens of thousands of layers and blocks, in the form a hostile or
// generated file takes: every entity on a layer of its own, every INSERT naming a block
// of its own. Each name is found by its index, so reading takes time in proportion to
// the file, and the drawing either comes in with every entity where its layer or block
// puts it, or is refused as a whole by the object bound, naming the file.

#include "DxfImportFixtures.h"
#include "OvDxfText.h"

#include "Geometry/EkDxfUtils.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QByteArray>

#include <algorithm>
#include <functional>

namespace
{

class DxfLargeTablesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

QString Save(const QTemporaryDir &Dir, const QByteArray &Text)
{
    const QString path = Dir.filePath(QStringLiteral("large.dxf"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Text);
    return path;
}

// Blocks "Teil<i>", each of Circles drilling circles at (i, 10), and an INSERT of each
// block from First on, naming it in capitals.
QByteArray BlocksDrawing(int Blocks, int Circles, int First)
{
    QByteArray s;
    DxfSection(s, "BLOCKS", [&] {
        for (int i = 0; i < Blocks; ++i)
            DxfBlock(s, "Teil" + QByteArray::number(i), [&] {
                for (int k = 0; k < Circles; ++k)
                    DxfCircle(s, "0", 5, i, -5);
            });
    });
    DxfSection(s, "ENTITIES", [&] {
        for (int i = First; i < Blocks; ++i)
            DxfInsert(s, "TEIL" + QByteArray::number(i));
    });
    DxfGroup(s, 0, "EOF");
    return s;
}

// The drawing imported with "Standard": the X positions of its drillings, in order.
std::vector<int> ImportedDrillingXs(const QByteArray &Text)
{
    QTemporaryDir dir;
    std::unique_ptr<TItemBase> item = TDxfFileFilter1::ImportWith(Save(dir, Text), DxfDialect(0));
    std::vector<int> found;
    std::function<void(TItemGruppe &)> walk = [&](TItemGruppe &G) {
        for (int i = 0; i < G.Count(); ++i) {
            if (auto *d = dynamic_cast<TItemBohrung *>(G.Items(i)))
                found.push_back(int(std::lround(double(d->Pos().Ref().x))));
            else if (auto *g = dynamic_cast<TItemGruppe *>(G.Items(i)))
                walk(*g);
        }
    };
    if (auto *board = dynamic_cast<TItemPlatte *>(item.get()))
        walk(*board);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

// 40,000 layers, every other one of the drilling colour; a circle on each, its colour
// taken from its layer (BYLAYER) and its layer named in other letter case than in the
// table: the 20,000 circles on the drilling layers become drillings, the others nothing.
TEST_F(DxfLargeTablesTest, FortyThousandLayersEachFoundForItsEntity)
{
    constexpr int cLayers = 40000;
    QByteArray s;
    DxfLayerTables(
        s, cLayers, [](int I) { return "Bohren_" + QByteArray::number(I); }, [](int I) { return I % 2 == 0 ? 5 : 3; });
    DxfSection(s, "ENTITIES", [&] {
        for (int i = 0; i < cLayers; ++i)
            DxfCircle(s, "BOHREN_" + QByteArray::number(i), 256, i, -5);
    });
    DxfGroup(s, 0, "EOF");
    const std::vector<int> drillings = ImportedDrillingXs(s);
    ASSERT_EQ(drillings.size(), size_t(cLayers / 2));
    for (size_t i = 0; i < drillings.size(); ++i)
        ASSERT_EQ(drillings[i], int(2 * i));
}

// 60,000 blocks, each holding one drilling circle at its own place; the drawing inserts
// the last thousand by names in other letter case: each insert places its own block's
// circle.
TEST_F(DxfLargeTablesTest, SixtyThousandBlocksEachFoundForItsInsert)
{
    constexpr int cBlocks = 60000;
    constexpr int cInserted = 1000;
    const std::vector<int> drillings = ImportedDrillingXs(BlocksDrawing(cBlocks, 1, cBlocks - cInserted));
    ASSERT_EQ(drillings.size(), size_t(cInserted));
    for (int i = 0; i < cInserted; ++i)
        ASSERT_EQ(drillings[size_t(i)], cBlocks - cInserted + i);
}

// 60,000 blocks of two circles, each inserted once: 180,000 objects, more than the
// bound. The drawing is refused as a whole before anything is made, naming the file.
TEST_F(DxfLargeTablesTest, SixtyThousandBlocksPastTheObjectBoundAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = Save(dir, BlocksDrawing(60000, 2, 0));
    try {
        TDxfFileFilter1::ImportWith(path, DxfDialect(0));
        FAIL() << "not refused";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("mehr als 131072 Objekte"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(path))) << e.Message().toStdString();
    }
}
