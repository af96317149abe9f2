/*
 * Checks the lifetime of the one instance a singleton template keeps per type: made on the first
 * request, handed out again afterwards, destroyed on release and made anew by a later request. The
 * counters of TCounted are static, so they outlast the instance and can be read after its release.
 */
#include "Common/EkSingleton.h"

#include <gtest/gtest.h>

namespace
{

struct TCounted {
    static inline int Alive = 0;
    static inline bool SawItselfWhileDying = false;
    TCounted() { ++Alive; }
    ~TCounted();
};

TCounted::~TCounted()
{
    --Alive;
    // Asked from inside the destructor: the instance must already be deregistered at this point,
    // so the test expects false.
    SawItselfWhileDying = TSingleton<TCounted>::HasInstance();
}

// A singleton with its own creation hook shares the one instance per type.
struct THooked {
    int Made = 0;
};

class THookedSingleton : public TAbstractSingleton<THooked, THookedSingleton>
{
public:
    static std::unique_ptr<THooked> CreateInstance()
    {
        auto made = std::make_unique<THooked>();
        made->Made = 42;
        return made;
    }
};

TEST(Singleton, CreatedOnFirstRequestAndReleasedOnce)
{
    EXPECT_FALSE(TSingleton<TCounted>::HasInstance());
    TSingleton<TCounted>::ReleaseInstance(); // harmless without an instance
    TCounted *first = TSingleton<TCounted>::Instance();
    TSingleton<TCounted>::InstanceRequired();
    EXPECT_EQ(TSingleton<TCounted>::Instance(), first);
    EXPECT_EQ(TCounted::Alive, 1);

    TSingleton<TCounted>::ReleaseInstance();
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_FALSE(TCounted::SawItselfWhileDying);
    EXPECT_FALSE(TSingleton<TCounted>::HasInstance());
    TSingleton<TCounted>::InstanceRequired(); // a new one after a release
    EXPECT_EQ(TCounted::Alive, 1);
    TSingleton<TCounted>::ReleaseInstance();
}

TEST(Singleton, CreationHookOfADescendant)
{
    // The hooked accessor goes first, so that the shared object is the one made with 42.
    EXPECT_EQ(THookedSingleton::Instance()->Made, 42);
    EXPECT_EQ(TSingleton<THooked>::Instance(), THookedSingleton::Instance());
    THookedSingleton::ReleaseInstance();
    EXPECT_FALSE(TSingleton<THooked>::HasInstance());
}

} // namespace
