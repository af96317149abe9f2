/*
 * Checks the conversions between client values and item types, without any bus. A table drives
 * ConvertToSignature through accepted and refused pairs of value and D-Bus signature, and uses
 * SameValue to judge the results. The other tests take the client-side helpers for counting,
 * reading and copying arrays, and then SameValue itself, whose strictness about types and doubles
 * the table relies on.
 */
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/OvOpcValues.h"

#include <gtest/gtest.h>

namespace {

// Wraps the list explicitly, because a QList of numbers does not turn into a QVariant by itself.
QVariant Ints(QList<int> v) { return QVariant::fromValue(v); }
QVariant Doubles(QList<double> v) { return QVariant::fromValue(v); }

TEST(OpcValues, WritesConvertToTheItemsType)
{
    // Out is compared for accepted rows alone, so refused rows leave it empty.
    struct TCase {
        const char *Name;
        QVariant In;
        const char *Signature;
        quint32 Error;
        QVariant Out;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range row uses 3e10, well
    // above the largest 32-bit integer, 2147483647.
    const TCase cases[] = {
        {"double to integer rounds half to even", 2.5, "i", OpcResult::Ok, 2},
        {"and the next half up", 3.5, "i", OpcResult::Ok, 4},
        {"integer to double", 7, "d", OpcResult::Ok, 7.0},
        {"non-zero integer is true", 5, "b", OpcResult::Ok, true},
        {"bool to integer", true, "i", OpcResult::Ok, 1},
        {"text stays text", QStringLiteral("x"), "s", OpcResult::Ok, QStringLiteral("x")},
        {"text to number is refused", QStringLiteral("1"), "i", OpcResult::BadType, {}},
        {"number to text is refused", 1, "s", OpcResult::BadType, {}},
        {"double to bool is refused", 1.0, "b", OpcResult::BadType, {}},
        {"out of range is refused", 3e10, "i", OpcResult::BadType, {}},
        {"array to scalar is refused", Ints({1}), "i", OpcResult::BadType, {}},
        {"scalar to array is an array of one", 4.5, "ad", OpcResult::Ok, Doubles({4.5})},
        {"element types convert", Ints({1, 2}), "ad", OpcResult::Ok, Doubles({1, 2})},
        {"double elements round", Doubles({0.5, 1.5}), "ai", OpcResult::Ok, Ints({0, 2})},
        {"text list", QStringList{QStringLiteral("a")}, "as", OpcResult::Ok,
         QStringList{QStringLiteral("a")}},
        {"texts into numbers are refused", QStringList{QStringLiteral("a")}, "ai",
         OpcResult::BadType, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QVariant out;
        EXPECT_EQ(OvOpc::ConvertToSignature(c.In, QString::fromLatin1(c.Signature), out), c.Error);
        if (c.Error == OpcResult::Ok) {
            EXPECT_EQ(out.metaType(), c.Out.metaType());
            EXPECT_TRUE(OvOpc::SameValue(out, c.Out));
        }
    }
}

TEST(OpcValues, ClientConversions)
{
    // A scalar counts as -1, which keeps it apart from an empty array with its count of 0.
    EXPECT_EQ(OvOpc::ElementCount(3), -1);
    EXPECT_EQ(OvOpc::ElementCount(Doubles({})), 0);
    EXPECT_EQ(OvOpc::ElementCount(Ints({1, 2, 3})), 3);
    EXPECT_EQ(OvOpc::AsDoubles(Ints({1, 2})), (QList<double>{1, 2}));
    EXPECT_EQ(OvOpc::AsDoubles(2.5), (QList<double>{2.5}));
    EXPECT_TRUE(OvOpc::AsIntegers(Doubles({})).isEmpty());
    // Both 1.5 and 2.5 become 2, the same rounding as in the table above.
    EXPECT_EQ(OvOpc::AsIntegers(Doubles({1.5, 2.5})), (QList<int>{2, 2}));
    try {
        OvOpc::AsDoubles(QStringList{QStringLiteral("x")});
        FAIL() << "no error";
    } catch (const EOpcError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Variant array has unsupported element type"));
    }
    // Copying never resizes the target: surplus source values are dropped, and target places
    // beyond a shorter source keep their old content, here the two nines.
    QList<double> target{0, 0, 0};
    OvOpc::CopyDoubles({1, 2, 3, 4}, target);
    EXPECT_EQ(target, (QList<double>{1, 2, 3}));
    QList<int> shortTarget{9, 9, 9};
    OvOpc::CopyIntegers({1}, shortTarget);
    EXPECT_EQ(shortTarget, (QList<int>{1, 9, 9}));
}

TEST(OpcValues, SameValueComparesArraysElementwiseAndDoublesExactly)
{
    EXPECT_TRUE(OvOpc::SameValue(Doubles({1, 2}), Doubles({1, 2})));
    EXPECT_FALSE(OvOpc::SameValue(Doubles({1, 2}), Doubles({1, 2.0000000001})));
    EXPECT_FALSE(OvOpc::SameValue(Ints({1}), Doubles({1})));
    EXPECT_FALSE(OvOpc::SameValue(1, 1.0));
}

} // namespace
