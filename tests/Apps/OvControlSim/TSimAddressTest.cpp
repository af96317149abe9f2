/*
 * Checks the text form of variable addresses and the store that answers them. An address is parsed
 * into a name, unit, column, element range and format, and the store uses these parts to pick
 * elements and to render or accept text. The fixture defines three small variables first, because
 * a poke to an unknown name is refused with EDdeRefused. Steps within a test share that store, so
 * later requests see what earlier pokes left.
 */
#include "TSimAddress.h"
#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

#include <gtest/gtest.h>

namespace {

TEST(SimAddress, GrammarTakesEveryArgumentKind)
{
    const auto a = ParseSimAddress(QStringLiteral("/Channel/GeometricAxis/actToolBasePos[u1, 1, #3](\"!d%.3lf;\")"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name, QStringLiteral("/Channel/GeometricAxis/actToolBasePos"));
    EXPECT_EQ(a->Unit, 1);
    EXPECT_EQ(a->First, 1);
    EXPECT_EQ(a->Count, 3);
    EXPECT_EQ(a->Format, TSimFormat::Float3);
    const auto bit = ParseSimAddress(QStringLiteral("/PLC/DataBlock/Bit[c60,0.3]"));
    ASSERT_TRUE(bit);
    EXPECT_EQ(bit->Column, 60);
    EXPECT_EQ(bit->Byte, 0);
    EXPECT_EQ(bit->Bit, 3);
    const auto range = ParseSimAddress(QStringLiteral("block[u1,1,3]"));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->First, 1);
    EXPECT_EQ(range->Last, 3);
    // A bare name needs no brackets. Its key holds the name in lower case with the other two parts
    // empty, which is what makes lookups ignore case.
    EXPECT_EQ(ParseSimAddress(QStringLiteral("NrOfAlarm"))->Key(), QStringLiteral("nrofalarm||"));
}

TEST(SimAddress, MalformedAddressesAreRefusedWithAPosition)
{
    // x[0.8] fails because bits run from 0 to 7, and x[1,2,3] because three plain numbers are one
    // more than a first and a last element.
    const char *const bad[] = {"", "[u1]", "x[", "x[u]", "x[u1,,2]", "x[1,2,3]", "x[u1,u2]",
                               "x[0.8]", "x[99999999]", "x(\"%s\")", "x[1]junk", "x]"};
    for (const char *text : bad) {
        QString error;
        EXPECT_FALSE(ParseSimAddress(QString::fromLatin1(text), &error)) << text;
        EXPECT_TRUE(error.contains(QLatin1String("position"))) << text;
    }
}

class SimStore : public ::testing::Test
{
protected:
    SimStore()
    {
        Store.Define(QStringLiteral("/Channel/GeometricAxis/actToolBasePos[u1]"),
                     TSimVariableStore::TType::Float, 5, 0.0);
        Store.Define(QStringLiteral("/Channel/ProgramInfo/block[u1]"),
                     TSimVariableStore::TType::Text, 3, QString());
        Store.Define(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61]"),
                     TSimVariableStore::TType::Integer, 4, 0);
    }
    TSimVariableStore Store;
};

TEST_F(SimStore, RequestsRenderByFormatAndPokesTakeListsOrOneElement)
{
    Store.Poke(QStringLiteral("/Channel/GeometricAxis/actToolBasePos[u1,1,#3]"),
               QStringLiteral(":1.5:0:-2"));
    EXPECT_EQ(Store.Request(QStringLiteral("/Channel/GeometricAxis/actToolBasePos[u1,1,#3](\"!d%.3lf;\")")),
              QStringLiteral("1.500;0.000;-2.000;"));
    EXPECT_EQ(Store.Request(QStringLiteral("/CHANNEL/GEOMETRICAXIS/ACTTOOLBASEPOS[u1,1]")),
              QStringLiteral("1.5"));
    Store.Poke(QStringLiteral("/Channel/ProgramInfo/block[u1,2]"), QStringLiteral("N10 G0 X1"));
    // Text elements are joined by CR LF with none at the end: blocks 1 and 3 are empty, so only
    // the two separators surround block 2.
    EXPECT_EQ(Store.Request(QStringLiteral("/Channel/ProgramInfo/block[u1,1,3]")),
              QStringLiteral("\r\nN10 G0 X1\r\n"));
    Store.Poke(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61,0,#2]"), QStringLiteral(":10:255"));
    // Two hex digits per byte without a separator: 10 gives 0a, 255 gives ff, and the two bytes
    // not poked stay 00.
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61,0,#4](\"!l%02lx\")")),
              QStringLiteral("0aff0000"));
    // Setting bit 3 of byte 2 makes that byte 8, so bit and byte addresses reach the same element.
    Store.Poke(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61,2.3]"), QStringLiteral("1"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61,2.3]")), QStringLiteral("1"));
    EXPECT_EQ(Store.Request(QStringLiteral("/PLC/DataBlock/Byte-Fast[c61,2]")), QStringLiteral("8"));
    Store.Create(QStringLiteral("TransferState"), QStringLiteral("0"));
    EXPECT_EQ(Store.Request(QStringLiteral("transferstate(\"!l%d;\")")), QStringLiteral("0;"));
}

TEST_F(SimStore, BadElementNameOrTextIsNotProcessed)
{
    const struct {
        const char *Address, *Data;
    } bad[] = {
        {"/Channel/GeometricAxis/actToolBasePos[u1,6]", "1"},     // beyond the axes
        {"/Channel/GeometricAxis/actToolBasePos[u1,0]", "1"},     // NC counts from 1
        {"/Channel/GeometricAxis/actToolBasePos[u2,1]", "1"},     // another channel
        {"/Channel/GeometricAxis/actToolBasePos[u1,1]", "abc"},   // no number
        {"/Channel/GeometricAxis/actToolBasePos[u1,4]", ":1:2:3"}, // runs past the end
        {"/Nope", "1"},
        {"x[", "1"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.Address);
        EXPECT_THROW(Store.Poke(QString::fromLatin1(c.Address), QString::fromLatin1(c.Data)),
                     EDdeRefused);
    }
    EXPECT_THROW(Store.Request(QStringLiteral("/Nope")), EDdeRefused);
    // The refused "abc" went to this element, which must still hold its initial value.
    EXPECT_EQ(Store.Request(QStringLiteral("/Channel/GeometricAxis/actToolBasePos[u1,1]")),
              QStringLiteral("0"));
}

} // namespace
