#include "Geometry/EkDxfRecordPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace
{

// Blocks grow from 64 KiB (a small drawing takes no more) to 8 MiB; from 2 MiB on
// they lie on 2 MiB boundaries and are whole huge pages where the system has them.
constexpr std::size_t PoolFirstBlock = std::size_t(64) << 10;
constexpr std::size_t PoolLastBlock = std::size_t(8) << 20;
constexpr std::size_t PoolHugePage = std::size_t(2) << 20;
// What the blocks of finished pools may keep for the next drawing.
constexpr std::size_t PoolKeptBytes = std::size_t(256) << 20;

// The full-size blocks of pools that are done, kept for the next pool. Fresh memory
// costs the system a fault and the zeroing of every page, which is a large part of
// reading a big drawing, and drawings are often read one after another (imports, the
// parts of a nesting). The kept blocks stay in memory: handed back lazily, a busy
// system takes their pages at once (they count as clean cache) and the next drawing
// pays for fresh pages again.
class TKeptBlocks
{
public:
    TKeptBlocks() = default;
    TKeptBlocks(const TKeptBlocks &) = delete;
    TKeptBlocks &operator=(const TKeptBlocks &) = delete;

    // A kept block of PoolLastBlock bytes, or null.
    void *Take()
    {
        const std::lock_guard lock(FMutex);
        if (FBlocks.empty())
            return nullptr;
        void *block = FBlocks.back();
        FBlocks.pop_back();
        return block;
    }
    // Keeps a block of PoolLastBlock bytes; false when enough are kept already.
    bool Keep(void *Block)
    {
        const std::lock_guard lock(FMutex);
        if ((FBlocks.size() + 1) * PoolLastBlock > PoolKeptBytes)
            return false;
        FBlocks.push_back(Block);
        return true;
    }

private:
    std::mutex FMutex;
    std::vector<void *> FBlocks;
};

// Never destroyed: a pool may be released while static objects are torn down.
TKeptBlocks &KeptBlocks()
{
    static TKeptBlocks *const kept = new TKeptBlocks();
    return *kept;
}

} // namespace

void *DxfAllocateArray(std::size_t Bytes)
{
    static_assert(alignof(std::max_align_t) <= PoolHugePage);
    if (Bytes < PoolHugePage)
        return ::operator new(Bytes);
    const std::size_t size = (Bytes + PoolHugePage - 1) / PoolHugePage * PoolHugePage;
    void *data = std::aligned_alloc(PoolHugePage, size);
    if (data == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(data, size, MADV_HUGEPAGE);
#endif
    return data;
}

void DxfFreeArray(void *Data, std::size_t Bytes) noexcept
{
    if (Bytes < PoolHugePage)
        ::operator delete(Data);
    else
        std::free(Data);
}

TDxfRecordPool::~TDxfRecordPool()
{
    Release();
}

void *TDxfRecordPool::Allocate(std::size_t Size, std::size_t Align)
{
    const auto next = reinterpret_cast<std::uintptr_t>(FNext);
    const std::uintptr_t aligned = (next + (Align - 1)) & ~std::uintptr_t(Align - 1);
    if (FNext == nullptr || aligned + Size > reinterpret_cast<std::uintptr_t>(FEnd)) {
        std::size_t size = FBlocks.empty() ? PoolFirstBlock
                                           : std::min(FBlockSize * 2, PoolLastBlock);
        // A record larger than a block gets a block of its own size.
        while (size < Size + Align)
            size *= 2;
        FBlocks.reserve(FBlocks.size() + 1);
        // A kept block serves any pool that needs a block no larger.
        void *block = size <= PoolLastBlock ? KeptBlocks().Take() : nullptr;
        if (block != nullptr) {
            size = PoolLastBlock;
        } else {
            const std::size_t align = size >= PoolHugePage ? PoolHugePage : 64;
            block = std::aligned_alloc(align, size);
            if (block == nullptr)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            // Only advice: without huge pages the block works with small ones.
            if (size >= PoolHugePage)
                madvise(block, size, MADV_HUGEPAGE);
#endif
        }
        FBlockSize = size;
        FBlocks.push_back({ static_cast<std::byte *>(block), size });
        FNext = static_cast<std::byte *>(block);
        FEnd = FNext + size;
        return Allocate(Size, Align);
    }
    FNext = reinterpret_cast<std::byte *>(aligned + Size);
    return reinterpret_cast<void *>(aligned);
}

void TDxfRecordPool::Release()
{
    for (const TBlock &block : FBlocks)
        if (block.Size != PoolLastBlock || !KeptBlocks().Keep(block.Data))
            std::free(block.Data);
    FBlocks.clear();
    FStrings.clear();
    FNext = nullptr;
    FEnd = nullptr;
    FBlockSize = 0;
}
