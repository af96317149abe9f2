#include "Geometry/EkDxfRecordPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace
{

// Blocks of 8 MiB on 2 MiB boundaries: whole huge pages where the system has them.
constexpr std::size_t PoolBlockSize = std::size_t(8) << 20;
constexpr std::size_t PoolBlockAlign = std::size_t(2) << 20;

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
        // A record larger than a block gets a block of its own size.
        const std::size_t size = Size + Align > PoolBlockSize
            ? (Size + Align + PoolBlockAlign - 1) & ~(PoolBlockAlign - 1)
            : PoolBlockSize;
        void *block = std::aligned_alloc(PoolBlockAlign, size);
        if (block == nullptr)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // Only advice: without huge pages the block works with small ones.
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
}
