// Element contents of the XML workpiece format with reading quirks: layer positions of
// cups, text styles, arcs by definition type.

#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

class XmlElementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

std::unique_ptr<TItemPlatte> ThroughXml(TItemPlatte &Board, QString *Text = nullptr)
{
    TItemVisitorXml w(-1);
    w.VisitItem(&Board);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    w.SaveToDevice(out);
    if (Text)
        *Text = QString::fromUtf8(out.data());
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    TXmlPanelLoader loader;
    return loader.LoadFromDevice(in, QStringLiteral("element.OvLdx"));
}

} // namespace

TEST_F(XmlElementTest, CupLayerPositionsGoToLayersOneAndTwo)
{
    TItemPlatte board;
    auto cup = std::make_unique<TItemSaugerKreis>();
    cup->Position().SetRef({ 1, 2, 0 });
    cup->SetLayerCount(3);
    cup->LayerPosition(1).SetRef({ 10, 20, 0 });
    cup->LayerPosition(2).SetRef({ 30, 40, 0 });
    board.AddElement(std::move(cup));
    QString text;
    auto back = ThroughXml(board, &text);
    EXPECT_EQ(text.count(QStringLiteral("<position>")), 3);
    auto *c = dynamic_cast<TItemSaugerKreis *>(back->Items(0));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->LayerCount(), 3);
    EXPECT_DOUBLE_EQ(double(c->LayerPosition(2).Ref().y), 40);
    EXPECT_DOUBLE_EQ(double(c->Position().Ref().x), 1);
}

TEST_F(XmlElementTest, TextStylesAreAddedNeverRemoved)
{
    TItemPlatte board;
    auto t = std::make_unique<TItemText>();
    TTextFont font = t->TextFont();
    font.Style = 1 | 2;
    t->SetTextFont(font);
    t->Text().SetValue(QStringLiteral("Abc"));
    board.AddElement(std::move(t));
    QString text;
    auto back = ThroughXml(board, &text);
    EXPECT_TRUE(text.contains(QStringLiteral("style=\"[bold,italic]\"")));
    auto *r = dynamic_cast<TItemText *>(back->Items(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TextFont().Style, 3);
    EXPECT_EQ(r->Text().Value(), QStringLiteral("Abc"));
}

TEST_F(XmlElementTest, ArcKeepsItsDefinition)
{
    TItemPlatte board;
    auto a = std::make_unique<TItemArc>();
    a->SetData1({ 10, 0, 0 }, { 0, 0, 0 }, false, 90);
    a->SetDefType(2);
    const double g0 = a->ArcDef2().Grad0().Value(), g1 = a->ArcDef2().Grad1().Value();
    const double r = a->ArcDef2().Radius().Value();
    board.AddElement(std::move(a));
    auto back = ThroughXml(board);
    auto *b = dynamic_cast<TItemArc *>(back->Items(0));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->DefType(), 2);
    EXPECT_NEAR(b->ArcDef2().Grad0().Value(), g0, 1e-9);
    EXPECT_NEAR(b->ArcDef2().Grad1().Value(), g1, 1e-9);
    EXPECT_NEAR(b->ArcDef2().Radius().Value(), r, 1e-9);
}
