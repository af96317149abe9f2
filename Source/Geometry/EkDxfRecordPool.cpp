#include "Geometry/EkDxfRecordPool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace
{

// Blocks grow from 64 KiB (a small drawing takes no more) to 8 MiB; from 2 MiB on
// they lie on 2 MiB boundaries and are whole huge pages where the system has them.
constexpr std::size_t PoolFirstBlock = std::size_t(64) << 10;
constexpr std::size_t PoolLastBlock = std::size_t(8) << 20;
constexpr std::size_t PoolHugePage = std::size_t(2) << 20;

} // namespace

TDxfRecordPool::~TDxfRecordPool() = default;

void TDxfRecordPool::TFree::operator()(void *P) const
{
    std::free(P);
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
        FBlockSize = size;
        const std::size_t align = size >= PoolHugePage ? PoolHugePage : 64;
        void *block = std::aligned_alloc(align, size);
        if (block == nullptr)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only advice: without huge pages the block works with small ones.
        if (size >= PoolHugePage)
            madvise(block, size, MADV_HUGEPAGE);
#endif
        FBlocks.emplace_back(static_cast<std::byte *>(block));
        FNext = static_cast<std::byte *>(block);
        FEnd = FNext + size;
        return Allocate(Size, Align);
    }
    FNext = reinterpret_cast<std::byte *>(aligned + Size);
    return reinterpret_cast<void *>(aligned);
}

void TDxfRecordPool::Release()
{
    FBlocks.clear();
    FNext = nullptr;
    FEnd = nullptr;
    FBlockSize = 0;
}
