/*
 * Keeps a list of factory pointers that can be searched by name, reached by index or copied out
 * sorted by category.
 */
#include "Common/EkComponentFactory.h"

#include "Common/EkCommon.h"

#include <algorithm>

void TEkComponentFactoryList::RegisterFactory(TEkComponentFactory *AFactory)
{
    EK_ASSERT(AFactory);
    FFactories.push_back(AFactory);
}

void TEkComponentFactoryList::UnregisterFactory(TEkComponentFactory *AFactory)
{
    EK_ASSERT(AFactory);
    // A factory that is not in the list is ignored; one registered twice loses its first entry.
    const auto it = std::find(FFactories.begin(), FFactories.end(), AFactory);
    if (it != FFactories.end())
        FFactories.erase(it);
}

TEkComponentFactory *TEkComponentFactoryList::FindFactory(const QString &AName) const
{
    for (TEkComponentFactory *factory : FFactories)
        if (factory->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return factory;
    return nullptr;
}

TEkComponentFactory *TEkComponentFactoryList::GetFactory(int Index) const
{
    EK_ASSERT(Index >= 0 && Index < Count());
    return FFactories[static_cast<size_t>(Index)];
}

void TEkComponentFactoryList::FillStrings(std::vector<TFactoryEntry> &Lst) const
{
    Lst.clear();
    for (TEkComponentFactory *factory : FFactories) {
        // Inserting before the first higher category keeps registration order among equals: A, B,
        // C with categories 2, 1, 2 become B, A, C.
        const auto before = std::find_if(Lst.begin(), Lst.end(), [factory](const TFactoryEntry &e) {
            return e.Factory->Category() > factory->Category();
        });
        Lst.insert(before, TFactoryEntry { factory->FriendlyName(), factory });
    }
}

TEkComponentFactoryList &ComponentFactories()
{
    static TEkComponentFactoryList list;
    return list;
}
