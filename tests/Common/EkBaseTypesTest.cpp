#include "Common/EkBaseTypes.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class IGeometryChangedProbe : public virtual IInterface
{
public:
    virtual void GeometryChanged(IInterface *Sender) = 0;
};

class TOwnerProbe : public TEkNamedPersistent, public virtual IGeometryChangedProbe
{
public:
    int Calls = 0;
    void GeometryChanged(IInterface *) override { ++Calls; }
};

// A changing persistent that tells its owner, as geometry objects do.
class TChangingProbe : public TEkChangingPersistent
{
public:
    using TEkChangingPersistent::TEkChangingPersistent;

protected:
    void DoChanged() override
    {
        if (auto *owner = Supports<IGeometryChangedProbe>(Owner()))
            owner->GeometryChanged(this);
    }
};

struct ChangeCase {
    const char *name;
    const char *ops; // B BeginUpdate, E EndUpdate, C Change
    const char *counts; // change hook calls after each op
};

class ChangingPersistent : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangingPersistent, HookRunsOnceAtTheOutermostEnd)
{
    const ChangeCase &c = GetParam();
    TOwnerProbe owner;
    TChangingProbe changing(&owner);
    const std::string ops = c.ops, counts = c.counts;
    ASSERT_EQ(ops.size(), counts.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        switch (ops[i]) {
        case 'B':
            changing.BeginUpdate();
            break;
        case 'E':
            changing.EndUpdate();
            break;
        case 'C':
            changing.Change();
            break;
        }
        EXPECT_EQ(owner.Calls, counts[i] - '0') << "after op " << i;
    }
    EXPECT_FALSE(changing.IsUpdating());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingPersistent,
    testing::Values(ChangeCase { "NestedChanges", "BBCCEE", "000001" },
        ChangeCase { "NoChange", "BBEE", "0000" }, ChangeCase { "OutsideAtOnce", "CC", "12" },
        ChangeCase { "InnerBracketOnly", "BBCEE", "00001" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NamedPersistent, NameIsTheClassName)
{
    TOwnerProbe probe;
    EXPECT_EQ(probe.GetInterfaceName(), QStringLiteral("TOwnerProbe"));
    TChangingProbe changing;
    EXPECT_EQ(changing.Owner(), nullptr);
    changing.Change(); // without an owner nobody is told
}

} // namespace
