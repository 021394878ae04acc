#include "settings/font_lists.h"

#include <map>
#include <mutex>

#include "settings/cfg_alloc.h"

namespace {

struct FontListEntry {
    void* block;
    SIZE_T size;
};

std::mutex g_fontListLock;
std::map<DWORD, FontListEntry>& Table() {
    static std::map<DWORD, FontListEntry> table;
    return table;
}
// References start at a value tied to this table's address so that numbers handed
// out by another process rarely coincide with ours; they are checked all the same.
DWORD g_nextRef = 0;

}  // namespace

DWORD CfgRegisterFontList(void* block, SIZE_T size) {
    if (block == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_fontListLock);
    auto& table = Table();
    if (g_nextRef == 0) g_nextRef = 0x10000u | ((reinterpret_cast<ULONG_PTR>(&table) >> 4) & 0x7FFF0000u);
    DWORD ref;
    do {
        ref = ++g_nextRef;
    } while (ref == 0 || table.count(ref) != 0);
    table[ref] = FontListEntry{block, size};
    return ref;
}

void* CfgResolveFontList(DWORD ref, SIZE_T* size) {
    std::lock_guard<std::mutex> lock(g_fontListLock);
    auto& table = Table();
    auto it = table.find(ref);
    if (it == table.end()) return nullptr;
    if (size) *size = it->second.size;
    return it->second.block;
}

void CfgReleaseFontList(DWORD ref) {
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_fontListLock);
        auto& table = Table();
        auto it = table.find(ref);
        if (it == table.end()) return;
        block = it->second.block;
        table.erase(it);
    }
    CfgFreeBuffer(block);
}
