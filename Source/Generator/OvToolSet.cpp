/*
 * Keeps numbers in a sorted vector without duplicates. Binary search, the linear union and the
 * comparison by plain vector equality depend on that order, so each insertion must preserve it.
 */
#include "Generator/OvToolSet.h"

#include <algorithm>

TToolSet::TToolSet(std::initializer_list<int> Items)
{
    for (int item : Items)
        Include(item);
}

void TToolSet::Include(int Item)
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), Item);
    // lower_bound gives the first element not below Item, which is also the place where inserting
    // keeps the order.
    if (it == FItems.end() || *it != Item)
        FItems.insert(it, Item);
}

void TToolSet::Exclude(int Item)
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), Item);
    if (it != FItems.end() && *it == Item)
        FItems.erase(it);
}

bool TToolSet::Contains(int Item) const
{
    return std::binary_search(FItems.begin(), FItems.end(), Item);
}

void TToolSet::Add(const TToolSet &Other)
{
    // Merging 2, 5 with 3, 5 gives 2, 3, 5.
    std::vector<int> merged;
    merged.reserve(FItems.size() + Other.FItems.size());
    std::set_union(FItems.begin(), FItems.end(), Other.FItems.begin(), Other.FItems.end(),
        std::back_inserter(merged));
    FItems = std::move(merged);
}

TToolSet TToolSet::operator+(const TToolSet &Other) const
{
    TToolSet result = *this;
    result.Add(Other);
    return result;
}
