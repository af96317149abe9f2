// Where machining-order walks meet: a state is the set of points taken and the point
// stood on, whatever the order they were taken in; a walk is dropped at a meeting only
// when the earlier walk has ended and the bound it gives passes the limit, and the bound
// it is dropped with serves walks that meet it in turn. The table keeps every state as
// it grows.

#include "Generator/OvNcWalkJoins.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

TNcWalkState Taken(std::initializer_list<int> Slots)
{
    TNcWalkState s;
    for (const int slot : Slots) {
        s.Toggle(slot);
        s.Slot = slot;
    }
    return s;
}

} // namespace

TEST(NcWalkJoinsTest, AStateIsTheSetTakenAndThePointStoodOn)
{
    TNcWalkJoins joins(3, 100);
    // Walk 1 took 1, 2, 3 and stands on 3; then it ends with a bound of 100, 40 of which
    // it had at that state.
    EXPECT_FALSE(joins.Meet(1, Taken({ 1, 2, 3 }), 40, 0));
    joins.End(1, 100);
    // Walk 2 took the same points in another order, standing on 3 too: it meets walk 1
    // and, with 50 so far, cannot come in under 105.
    EXPECT_TRUE(joins.Meet(2, Taken({ 2, 1, 3 }), 50, 105));
    // Standing on another point of the same set is another state, and another set with
    // the same last point as well: walk 3 reports them as new.
    EXPECT_FALSE(joins.Meet(3, Taken({ 1, 3, 2 }), 50, 0));
    EXPECT_FALSE(joins.Meet(3, Taken({ 1, 4, 3 }), 50, 0));
}

TEST(NcWalkJoinsTest, AWalkIsDroppedOnlyWhenTheEarlierOneHasEndedAndTheBoundPassesTheLimit)
{
    struct TCase {
        const char *Name;
        bool EarlierEnded;
        double Low; // this walk's so far
        double Limit;
        bool Dropped;
    };
    // The earlier walk had 40 at the state and ends at 100: it added 60 from there.
    const TCase cases[] = {
        { "earlier walk still on its way", false, 50, 105, false },
        { "bound 110 passes 105", true, 50, 105, true },
        { "bound 104 may still win", true, 44, 105, false },
        { "bound equal to the limit may tie", true, 45, 105, false },
    };
    for (const TCase &c : cases) {
        TNcWalkJoins joins(2, 1000);
        const TNcWalkState state = Taken({ 5, 9 });
        ASSERT_FALSE(joins.Meet(1, state, 40, 0)) << c.Name;
        if (c.EarlierEnded)
            joins.End(1, 100);
        EXPECT_EQ(joins.Meet(2, state, c.Low, c.Limit), c.Dropped) << c.Name;
    }
}

TEST(NcWalkJoinsTest, ADroppedWalksBoundServesTheWalksThatMeetItLater)
{
    TNcWalkJoins joins(3, 1000);
    const TNcWalkState early = Taken({ 1, 2 });
    const TNcWalkState later = Taken({ 1, 2, 3, 4 });
    EXPECT_FALSE(joins.Meet(1, early, 10, 0));
    joins.End(1, 100); // walk 1 added 90 after the early state
    // Walk 2 reports the later state first, then meets walk 1's early one with 20 so far:
    // bound 110 passes 105, and walk 2 ends with it (it had 20 at the early state and
    // would have had 20 + 10 at the later one).
    EXPECT_FALSE(joins.Meet(2, later, 30, 0));
    EXPECT_TRUE(joins.Meet(2, early, 20, 105));
    // Walk 3 meets walk 2's later state with 31: 31 + (110 - 30) = 111 passes 110.
    EXPECT_TRUE(joins.Meet(3, later, 31, 110));
}

TEST(NcWalkJoinsTest, EveryStateIsKeptAsTheTableGrows)
{
    constexpr int cWalks = 20000;
    TNcWalkJoins joins(cWalks + 1, cWalks + 2);
    for (int w = 1; w <= cWalks; ++w) {
        ASSERT_FALSE(joins.Meet(w, Taken({ w, w + 2, w + 1 }), 1, 0)) << w;
        joins.End(w, 2);
    }
    // Each state found again: its walk added 1 after it, so 5 + 1 passes 5.5.
    for (int w = 1; w <= cWalks; ++w)
        ASSERT_TRUE(joins.Meet(cWalks + 1, Taken({ w + 2, w, w + 1 }), 5, 5.5)) << w;
    EXPECT_GE(joins.Stride(), 16);
}
