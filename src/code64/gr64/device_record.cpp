// The PrinterDevice record: its MemoryPool, its guard words, and the binding of its command
// stream to the record.
#include "device_record.h"
#include "stream_chunks.h"

// ---------------------------------------------------------------------------
// MemoryPool

namespace {

// Each block: the link to the next (older) block, then the caller's bytes.
struct PoolBlock {
    PoolBlock* next;
};
constexpr SIZE_T kBlockHeader = sizeof(PoolBlock);
// Records taken from the pool need no more than the link word's alignment.
static_assert(alignof(PrinterDevice) <= kBlockHeader);

}  // namespace

MemoryPool* GrPoolCreate() { return static_cast<MemoryPool*>(GlobalAlloc(0, sizeof(MemoryPool))); }

void GrPoolDestroy(MemoryPool* pool) {
    if (pool == nullptr) return;
    auto* block = static_cast<PoolBlock*>(pool->head);
    while (block != nullptr) {
        // The link lives inside the block, so it has to be read before the block is freed.
        PoolBlock* next = block->next;
        GlobalFree(block);
        block = next;
    }
    pool->head = nullptr;
    GlobalFree(pool);
}

void* GrPoolAlloc(MemoryPool* pool, SIZE_T n) {
    // Without this bound the sum below could wrap: with an 8-byte header, the largest SIZE_T would
    // ask for just 7 bytes.
    if (pool == nullptr || n > static_cast<SIZE_T>(-1) - kBlockHeader) return nullptr;
    // Flag 0 gives fixed memory, so the result is usable as a pointer directly, but its bytes are
    // not zeroed; callers must initialise them.
    auto* block = static_cast<PoolBlock*>(GlobalAlloc(0, kBlockHeader + n));
    if (block == nullptr) return nullptr;
    block->next = static_cast<PoolBlock*>(pool->head);
    pool->head = block;
    return reinterpret_cast<BYTE*>(block) + kBlockHeader;
}

void GrPoolFree(MemoryPool* pool, void* p) {
    if (pool == nullptr || p == nullptr) return;
    // link points at the word that leads to the current block, first the pool's head, then each
    // block's next, so unlinking the newest block needs no special case.
    PoolBlock** link = reinterpret_cast<PoolBlock**>(&pool->head);
    while (*link != nullptr) {
        PoolBlock* block = *link;
        // p is only compared, not read through, so a foreign pointer simply runs off the end of
        // the list. The search is linear from the newest block.
        if (reinterpret_cast<BYTE*>(block) + kBlockHeader == p) {
            *link = block->next;
            GlobalFree(block);
            return;
        }
        link = &block->next;
    }
}

// ---------------------------------------------------------------------------
// Validity

BOOL GrIsValidPdev(const PrinterDevice* pdev) {
    return (pdev != nullptr && pdev->magic == kPdevMagic && pdev->magicEnd == kPdevMagic) ? TRUE : FALSE;
}

PrinterDevice* GrPdevFromHandle(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<PrinterDevice*>(dhpdev);
    if (!GrIsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev;
}

PrinterDevice* GrPdevFromSurface(const SURFOBJ* surface) {
    // A null surface goes on as a null handle, so it fails with the same last error.
    return GrPdevFromHandle(surface != nullptr ? surface->dhpdev : nullptr);
}

// ---------------------------------------------------------------------------
// Command stream binding

namespace {

// These two adapt the pool functions to the untyped pool pointer the stream's callbacks carry.
void* StreamAlloc(void* pool, std::size_t n) { return GrPoolAlloc(static_cast<MemoryPool*>(pool), n); }
void StreamFree(void* pool, void* p) { GrPoolFree(static_cast<MemoryPool*>(pool), p); }

}  // namespace

void GrLinkStream(PrinterDevice* pdev) {
    StreamDeviceLink& link = pdev->stream.device;
    // The stream gets addresses within the record, so it sees later changes to these fields; a
    // record copied elsewhere must be linked again.
    link.flags = &pdev->flags;
    link.rawMode = &pdev->rawMode;
    link.pageCount = &pdev->pageCount;
    // The pool is copied by value, so it must be set in the record before this call.
    link.pool = pdev->pool;
    link.alloc = StreamAlloc;
    link.free = StreamFree;
}
