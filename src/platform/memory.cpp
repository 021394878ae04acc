// Memory of the platform stand-in. Global, local and heap blocks are one kind of block: a
// 16-byte header (marker and size) in front of zero-filled bytes, so a block's size is known
// and a pointer that is not such a block is refused rather than freed. Moveable blocks are
// fixed; locking answers the block itself.
#include "plat_internal.h"

#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr std::uint64_t kLiveMarker = 0x51535646424C4B31ULL;  // live block
constexpr std::uint64_t kDeadMarker = 0x5153564644454144ULL;  // freed block

struct alignas(16) BlockHeader {
    std::uint64_t marker;
    std::uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* HeaderOf(const void* block) {
    if (block == nullptr) return nullptr;
    auto* header = reinterpret_cast<BlockHeader*>(const_cast<BYTE*>(static_cast<const BYTE*>(block)) -
                                                  sizeof(BlockHeader));
    return header->marker == kLiveMarker ? header : nullptr;
}

void* Allocate(SIZE_T bytes) {
    if (bytes > (SIZE_T(1) << 40)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
    if (header == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    header->marker = kLiveMarker;
    header->size = bytes;
    return header + 1;
}

bool Release(void* block) {
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr) return false;
    header->marker = kDeadMarker;
    std::free(header);
    return true;
}

void* Resize(void* block, SIZE_T bytes) {
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const SIZE_T old = header->size;
    auto* grown = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
    if (grown == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes > old) std::memset(reinterpret_cast<BYTE*>(grown + 1) + old, 0, bytes - old);
    grown->size = bytes;
    return grown + 1;
}

SIZE_T SizeOf(const void* block) {
    const BlockHeader* header = HeaderOf(block);
    if (header == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return header->size;
}

int g_processHeap;  // its address is the process heap's handle

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return Allocate(dwBytes); }

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    constexpr UINT kModifyFlagsOnly = 0x0080;  // GMEM_MODIFY
    if (uFlags & kModifyFlagsOnly) return HeaderOf(hMem) ? hMem : nullptr;
    return Resize(hMem, dwBytes);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr || Release(hMem)) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return SizeOf(hMem); }

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    if (HeaderOf(hMem) != nullptr) return hMem;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    SetLastError(HeaderOf(hMem) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
    return FALSE;  // a fixed block is never locked
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return Allocate(uBytes); }

HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return GlobalReAlloc(hMem, uBytes, uFlags); }

HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }

SIZE_T WINAPI LocalSize(HLOCAL hMem) { return SizeOf(hMem); }

HANDLE WINAPI GetProcessHeap() { return &g_processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) { return Allocate(dwBytes); }

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) { return Resize(lpMem, dwBytes); }

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem) {
    if (lpMem == nullptr || Release(lpMem)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem) {
    const BlockHeader* header = HeaderOf(lpMem);
    return header ? header->size : static_cast<SIZE_T>(-1);
}

}  // extern "C"
