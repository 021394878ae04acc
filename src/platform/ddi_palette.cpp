// Palettes and code pages of the graphics engine stand-in. A palette is a small record
// kept in a process-wide table; its handle is the record's address.
#include <platform/ddi_control.h>
#include <platform/nls.h>
#include <platform/winddi.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Keeps palettes alive from EngCreatePalette until EngDeletePalette, with the table as sole owner
// of each record. Creation validates and fills the record first, and takes the lock only to
// publish it. The remaining palette functions reach the table through Table() under the same lock,
// which also guards the switch that makes creation fail.
struct PaletteRecord {
    ULONG mode = 0;
    std::vector<ULONG> colors;
    FLONG masks[3] = {};
};

struct PaletteTable {
    std::mutex lock;
    std::unordered_map<HPALETTE, std::unique_ptr<PaletteRecord>> live;
    bool fail = false;
};

PaletteTable& Table() {
    // Built on the first call; the language makes that initialisation safe between threads.
    static PaletteTable table;
    return table;
}

// Indexed palettes of the engine hold at most 256 entries.
constexpr ULONG kMaxIndexedColors = 256;

}  // namespace

extern "C" HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                              FLONG flGreen, FLONG flBlue) {
    auto record = std::make_unique<PaletteRecord>();
    record->mode = iMode;
    switch (iMode) {
    case PAL_INDEXED:
        // Accepts 1 to 256 colours, so 257 is refused before the caller's array is read.
        if (cColors == 0 || cColors > kMaxIndexedColors || pulColors == nullptr) return nullptr;
        record->colors.assign(pulColors, pulColors + cColors);
        break;
    case PAL_BITFIELDS:
        record->masks[0] = flRed;
        record->masks[1] = flGreen;
        record->masks[2] = flBlue;
        break;
    case PAL_RGB:
    case PAL_BGR:
        break;
    default:
        return nullptr;
    }
    PaletteTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Tested after the arguments; the unpublished record is freed on return.
    if (table.fail) return nullptr;
    // The address must be read before the move below empties record. It stays valid when the map
    // rehashes, since only the owning pointer moves.
    auto handle = reinterpret_cast<HPALETTE>(record.get());
    table.live.emplace(handle, std::move(record));
    return handle;
}

extern "C" BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
    PaletteTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // An unknown or already deleted handle erases nothing and gives FALSE.
    return table.live.erase(hpal) == 1 ? TRUE : FALSE;
}

extern "C" void APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
    if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
    if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

bool PlatDdiGetPalette(HPALETTE palette, PlatPaletteInfo& out) {
    PaletteTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.live.find(palette);
    if (it == table.live.end()) return false;
    out.mode = it->second->mode;
    // Copies the colours under the lock, so the caller's list outlives the palette.
    out.colors = it->second->colors;
    return true;
}

size_t PlatDdiLivePaletteCount() {
    PaletteTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.live.size();
}

void PlatDdiFailPalettes(bool fail) {
    PaletteTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.fail = fail;
}
