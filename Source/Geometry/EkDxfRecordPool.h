#pragma once
// Memory for the records of one DXF drawing. A drawing of a million records is read
// into a few hundred megabytes; taking them from the heap record by record costs more
// in fresh pages (one fault per 4 KiB) than the parsing itself. The pool hands out
// pieces of blocks that grow up to 8 MiB, asks for transparent huge pages on the large
// ones, and frees the blocks together when it is destroyed; up to 256 MiB of full-size
// blocks are kept for the next pool, so that a drawing read after another one fills
// memory already in place. Records placed in it are only destructed, never freed one
// by one (see TDxfItemList). The pool also keeps strings its records share (layer
// names) for as long as the records.

#include <QString>
#include <cstddef>
#include <deque>
#include <vector>

// Memory for the large arrays of a drawing (the list of a million records is
// megabytes of pointers): from 2 MiB on it lies on huge pages where the system has
// them, one fault per 2 MiB instead of one per 4 KiB. Both are for TDxfArrayAllocator.
void *DxfAllocateArray(std::size_t Bytes);
void DxfFreeArray(void *Data, std::size_t Bytes) noexcept;

// A standard allocator on DxfAllocateArray (stateless, all equal).
template <class T> struct TDxfArrayAllocator {
    using value_type = T;
    TDxfArrayAllocator() = default;
    template <class U> TDxfArrayAllocator(const TDxfArrayAllocator<U> &) noexcept { }
    T *allocate(std::size_t N) { return static_cast<T *>(DxfAllocateArray(N * sizeof(T))); }
    void deallocate(T *Data, std::size_t N) noexcept { DxfFreeArray(Data, N * sizeof(T)); }
    template <class U> bool operator==(const TDxfArrayAllocator<U> &) const noexcept
    {
        return true;
    }
};

class TDxfRecordPool
{
public:
    TDxfRecordPool() = default;
    TDxfRecordPool(const TDxfRecordPool &) = delete;
    TDxfRecordPool &operator=(const TDxfRecordPool &) = delete;
    ~TDxfRecordPool();

    // Size bytes aligned to Align (a power of two up to 64).
    void *Allocate(std::size_t Size, std::size_t Align);
    // Frees every block; the records in them must be destructed already.
    void Release();
    std::size_t BlockCount() const { return FBlocks.size(); }
    // Keeps a string as long as the pool (until Release): records placed in the pool
    // refer to it instead of holding a copy each.
    const QString &KeepString(QString Value) { return FStrings.emplace_back(std::move(Value)); }

private:
    struct TBlock {
        std::byte *Data;
        std::size_t Size;
    };
    std::vector<TBlock> FBlocks;
    std::byte *FNext = nullptr;
    std::byte *FEnd = nullptr;
    std::size_t FBlockSize = 0;
    std::deque<QString> FStrings; // stable addresses
};
