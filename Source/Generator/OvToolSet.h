#pragma once
// A set of tool (or head) numbers. Unlike a byte set it holds any number, so a
// configuration with more than 255 tools keeps every index.

#include <QString>
#include <initializer_list>
#include <vector>

class TToolSet
{
public:
    TToolSet() = default;
    TToolSet(std::initializer_list<int> Items);

    void Include(int Item);
    void Exclude(int Item);
    bool Contains(int Item) const;
    bool Empty() const { return FItems.empty(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // The union with Other.
    void Add(const TToolSet &Other);
    TToolSet operator+(const TToolSet &Other) const;
    bool operator==(const TToolSet &Other) const { return FItems == Other.FItems; }
    bool operator!=(const TToolSet &Other) const { return !(*this == Other); }
    // Ascending.
    const std::vector<int> &Items() const { return FItems; }
    std::vector<int>::const_iterator begin() const { return FItems.begin(); }
    std::vector<int>::const_iterator end() const { return FItems.end(); }

private:
    std::vector<int> FItems;
};
