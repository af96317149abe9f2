// Deeply nested XML workpieces: groups are read, evaluated and written by recursion, so
// a document that nests them past the bound (or nests elements past the XML reader's
// bound) is refused with an error naming the file instead of ending on the stack.

#include "ImportExport/XML/OvXmlImport.h"
#include "ImportExport/XML/OvXmlNode.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

// A workpiece of Depth groups, each inside the one before, the innermost holding a drilling.
QByteArray NestedGroups(int Depth)
{
    QByteArray inner = "<drilling/>";
    QByteArray text;
    text.reserve(Depth * 40 + 200);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile xmlns=\"ldf\"><workpiece><elements>";
    for (int i = 0; i < Depth; ++i)
        text += "<group><elements>";
    text += inner;
    for (int i = 0; i < Depth; ++i)
        text += "</elements></group>";
    return text + "</elements></workpiece></ldffile>\n";
}

std::unique_ptr<TItemPlatte> Read(const QByteArray &Text)
{
    QBuffer b;
    b.setData(Text);
    b.open(QIODevice::ReadOnly);
    TXmlPanelLoader loader;
    return loader.LoadFromDevice(b, QStringLiteral("deep.OvLdx"));
}

int GroupDepth(const TItemBase *Item)
{
    const auto *list = dynamic_cast<const TItemGruppe *>(Item);
    if (!list || list->Count() == 0)
        return 0;
    return 1 + GroupDepth(list->Items(0));
}

struct TTooDeep {
    const char *Name;
    int Groups;
    const char *Reason;
};

const TTooDeep cTooDeep[] = {
    // 30000 groups are 60000 nested elements: the XML reader refuses them first.
    { "30000 groups", 30000, "Elemente tiefer als 1000 Ebenen verschachtelt" },
    { "101 groups", 101, "Gruppen tiefer als 100 Ebenen verschachtelt" },
};

class XmlDepthTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

TEST_F(XmlDepthTest, GroupsNestedPastTheBoundAreRefusedNamingTheFile)
{
    for (const TTooDeep &c : cTooDeep) {
        SCOPED_TRACE(c.Name);
        try {
            Read(NestedGroups(c.Groups));
            ADD_FAILURE() << "no error raised";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("deep.OvLdx"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Reason))) << e.Message().toStdString();
        }
    }
}

TEST_F(XmlDepthTest, GroupsWithinTheBoundAreRead)
{
    const std::unique_ptr<TItemPlatte> board = Read(NestedGroups(100));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->Count(), 1);
    EXPECT_EQ(GroupDepth(board->Items(0)), 100);
}

} // namespace
