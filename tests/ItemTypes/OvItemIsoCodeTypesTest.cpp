// ISO code blocks, 2D laser data and probe items: store versions, stream and INI forms.

#include "ItemTypes/OvItemIsoCodeTypes.h"

#include "Common/EkInifilesExt.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

// Checks that ISO code blocks, 2D laser data and probe items pick the expected store version and
// survive being written and read back. One helper asks an item for its store version, the other
// passes it through a memory buffer in the stream form; the INI form goes through SaveToLines and
// the item registry. The fixture registers the item types before each test.
class IsoCodeTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterOvItemIsoCodeTypes(); }
};

int IsoCodeTypesStoreVersion(const TItemBase &Item)
{
    int v = 0;
    Item.GetStoreVersion(v);
    return v;
}

// Writes the item to a memory buffer, rewinds it and reads it again. The position check fails if
// the reader leaves bytes behind. It is an EXPECT, so the result is still returned and callers
// must test it for null.
std::unique_ptr<TItemBase> IsoCodeTypesRoundTrip(const TItemBase &Item)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteItemToStream(b, &Item);
    b.seek(0);
    auto back = ReadItemFromStream(b, nullptr);
    EXPECT_EQ(b.pos(), b.size());
    return back;
}

} // namespace

TEST_F(IsoCodeTest, StoreVersions)
{
    struct TCase {
        const char *Name;
        std::function<std::unique_ptr<TItemBase>()> Make;
        int Version;
    };
    const std::vector<TCase> cases = {
        { "new code block", [] { return std::make_unique<TItemDIN>(); }, 47 },
        { "tool type 1",
            [] {
                auto d = std::make_unique<TItemDIN>();
                d->Tooltype().SetValue(1);
                return d;
            },
            53 },
        { "blank tool id",
            [] {
                auto d = std::make_unique<TItemDIN>();
                // Two blanks must count as no tool id: the block stays at 47 like a new one, while
                // "T5" raises it to 56.
                d->ToolId().SetValue(QStringLiteral("  "));
                return d;
            },
            47 },
        { "tool id",
            [] {
                auto d = std::make_unique<TItemDIN>();
                d->ToolId().SetValue(QStringLiteral("T5"));
                return d;
            },
            56 },
        { "2D laser", [] { return std::make_unique<TItem2DLaser>(); }, 53 },
        { "probe", [] { return std::make_unique<TItemProbe>(); }, 58 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsoCodeTypesStoreVersion(*c.Make()), c.Version);
    }
}

TEST_F(IsoCodeTest, StreamAndIniRoundTrip)
{
    TItemDIN d;
    // The empty middle line must keep its place, and the umlauts show that both forms preserve
    // characters outside ASCII.
    d.SetLines({ QStringLiteral("G0 X10 Y20"), QString(), QStringLiteral("M30 ; Ende äö") });
    d.Tooltype().SetValue(4);
    d.ToolId().SetValue(QStringLiteral("ID_F1"));
    std::vector<std::unique_ptr<TItemBase>> backs;
    backs.push_back(IsoCodeTypesRoundTrip(d));
    backs.push_back(ItemRegistry().CreateFromStrings(d.SaveToLines()));
    // The stream copy and the INI copy pass through the same checks, so a field lost in one form
    // shows up here.
    for (const auto &back : backs) {
        auto *b = dynamic_cast<TItemDIN *>(back.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Lines(), d.Lines());
        EXPECT_EQ(b->Tooltype().Value(), 4);
        EXPECT_EQ(b->ToolId().Value(), QStringLiteral("ID_F1"));
        EXPECT_EQ(b->Info(), QStringLiteral("DIN"));
    }
    TItem2DLaser l;
    l.SetLines({ QStringLiteral("a"), QStringLiteral("b") });
    auto back = IsoCodeTypesRoundTrip(l);
    ASSERT_NE(dynamic_cast<TItem2DLaser *>(back.get()), nullptr);
    EXPECT_EQ(static_cast<TItem2DLaser *>(back.get())->Lines(), l.Lines());
}

TEST_F(IsoCodeTest, FewerLinesRemoveTheSurplusKeys)
{
    TMemIniFile ini { QString() };
    TItemDIN d;
    d.SetLines({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    d.SaveToIni(ini, QStringLiteral("S"));
    // Saving one line over a section that held three must also drop keys 2 and 3, otherwise old
    // code would remain beside a Count of 1.
    d.SetLines({ QStringLiteral("x") });
    d.SaveToIni(ini, QStringLiteral("S"));
    // The default of -1 keeps a missing Count from passing as a stored one.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Count"), -1), 1);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("2")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("3")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("ClassName"), QString()),
        QStringLiteral("TItemDIN"));
}

TEST_F(IsoCodeTest, ProbeStartsWithPriorityZero)
{
    TItemProbe p;
    EXPECT_EQ(p.Priority(), 0);
    EXPECT_EQ(p.ItemClassName(), QStringLiteral("Tastung"));
    EXPECT_EQ(TItemDIN::Class()->GetItemOrder(23), QStringLiteral("3.1.1"));
    EXPECT_TRUE(TItem2DLaser().GetInfoPriority().isEmpty());
}
