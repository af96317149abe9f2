#pragma once
// Interface look-up for the walks over a finished configuration tree. Configuration
// classes implement some twenty interfaces through virtual bases, and a dynamic_cast
// across them is a search of the class hierarchy that compares type names. Within one
// complete class the place of each interface in the object never changes, so it is
// found once per class and interface and then only added to the object's address.
//
// Only for objects that are fully constructed (not from constructors or destructors,
// where the dynamic type is a base whose layout differs from its complete form).

#include "Common/EkClasses.h"

#include <climits>
#include <cstddef>
#include <typeinfo>
#include <unordered_map>

template <class I, class T> I *CachedSupports(T *Obj)
{
    static_assert(std::is_polymorphic_v<T>);
    if (!Obj)
        return nullptr;
    constexpr std::ptrdiff_t cNoInterface = PTRDIFF_MIN;
    // One table per interface and thread: class -> place of I from the object's start.
    thread_local std::unordered_map<const std::type_info *, std::ptrdiff_t> offsets;
    auto *whole = static_cast<char *>(dynamic_cast<void *>(Obj));
    const std::type_info *type = &typeid(*Obj);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
        I *found = Supports<I>(Obj);
        const std::ptrdiff_t offset = found ? reinterpret_cast<char *>(found) - whole : cNoInterface;
        it = offsets.emplace(type, offset).first;
    }
    if (it->second == cNoInterface)
        return nullptr;
    return reinterpret_cast<I *>(whole + it->second);
}
