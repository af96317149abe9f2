/*
 * Checks which unit an id selects, when observers are told and how millimetre values are formatted
 * in the chosen unit. The first two tests use units of their own; the last one changes the shared
 * unit and sets it back.
 */
#include "Common/EkLengUnit.h"

#include "Common/EkGlobalUtilities.h"

#include <gtest/gtest.h>

namespace
{

class CountingObserver : public TCustomObserver
{
public:
    explicit CountingObserver(ISubject *Subject) { SetSubject(Subject); }
    int Updates = 0;

protected:
    void DoUpdate() override { ++Updates; }
};

} // namespace

TEST(EkLengUnit, IdOutsideTheTableSelectsMillimetresAndNotifiesOnlyChanges)
{
    const auto unit = std::make_shared<TLengUnit>();
    CountingObserver observer(unit.get());
    const int attached = observer.Updates; // attaching hands over the state once

    struct Step {
        int set;
        int id;
        int notified; // notifications so far
    };
    // Both 5 and -1 end up as id 0. The -1 straight after 5 tells nobody, because the resulting id
    // is compared, not the requested one.
    const Step steps[] = { { 0, 0, 0 }, { 1, 1, 1 }, { 1, 1, 1 }, { 5, 0, 2 }, { -1, 0, 2 },
        { 1, 1, 3 }, { -1, 0, 4 } };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.set);
        unit->SetId(s.set);
        EXPECT_EQ(unit->Id(), s.id);
        EXPECT_EQ(observer.Updates - attached, s.notified);
    }
    observer.SetSubject(nullptr);
}

TEST(EkLengUnit, FormatsInTheShownUnit)
{
    if (LocalDecimalSeparator() != u'.')
        GTEST_SKIP() << "the expected texts use the point as decimal separator";
    struct Case {
        int id;
        Extended value;
        const char *unit, *text, *shortText, *longText;
    };
    // Values are in millimetres: 12345 / 25.4 gives 486.0236 inches. Inches get four decimals,
    // millimetres three, and the short form drops trailing zeros.
    const Case cases[] = {
        { 1, 25.4L, "in", "1.0000", "1", "1.0000" },
        { 0, 25.4L, "mm", "25.400", "25.4", "25.400" },
        { 0, 0.0L, "mm", "0.000", "0", "0.000" },
        { 0, -1.23456L, "mm", "-1.235", "-1.235", "-1.235" },
        { 1, 12345.0L, "in", "486.0236", "486.0236", "486.0236" },
        { 0, 0.0004L, "mm", "0.000", "0", "0.000" },
    };
    TLengUnit unit;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        unit.SetId(c.id);
        EXPECT_EQ(unit.Text(), c.unit);
        EXPECT_EQ(unit.FormatAsUnit(c.value), c.text);
        EXPECT_EQ(unit.FormatAsUnitShort(c.value), c.shortText);
        EXPECT_EQ(unit.FormatAsUnitLong(c.value), c.longText);
    }
}

TEST(EkLengUnit, BaseUnitStaysMillimetres)
{
    LengUnit().SetId(1);
    EXPECT_EQ(BaseLengUnit().Text(), "mm");
    EXPECT_EQ(LengUnit().Text(), "in");
    EXPECT_DOUBLE_EQ(LengUnit().Factor(), 25.4);
    // The unit is shared by the whole process; left on inches, it would change later tests.
    LengUnit().SetId(0);
}
