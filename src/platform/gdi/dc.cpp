// Device contexts: memory DCs and their state (selected objects, colours, modes, position,
// viewport origin, clip), the saved-state stack, the attribute calls and GetDeviceCaps.
#include <map>
#include <vector>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

// Keeps the table of DCs that the drawing calls look up, and the calls that read or change a DC's
// state. An exported call takes the lock, finds its DC through FindDc and works on the Dc owned by
// the table; WithDc wraps these steps for the attribute calls. The plat::gdi functions do not
// lock, so their callers must already hold it. Target turns a DC into the bitmap it draws on, Base
// into the area of that bitmap it may reach, and Drawable cuts this by the clip. A bitmap's
// selectedInto mark has to agree with the DC that holds it.
constexpr LONG kScreenWidth = 1920;
constexpr LONG kScreenHeight = 1080;

// The map is allocated on first use and never freed, so it stays usable while static objects are
// destroyed at exit.
std::map<HDC, std::unique_ptr<Dc>>& Dcs() {
    static auto* dcs = new std::map<HDC, std::unique_ptr<Dc>>();
    return *dcs;
}

// A saved state may name objects deleted since; they fall back to the defaults.
template <typename H>
H Alive(H h, DWORD type, int fallback) {
    if (h != nullptr && Find(h, type) != nullptr) return h;
    return static_cast<H>(Stock(fallback));
}

}  // namespace

// One bitmap, made on first use and never freed, shared by every screen DC: what one draws, the
// others read.
Bitmap& ScreenSurface() {
    static Bitmap* screen = NewBitmap(kScreenWidth, kScreenHeight, 32).release();
    return *screen;
}

// The table keeps ownership, so the pointer is good only until RemoveDc erases the entry. A miss
// sets the last error here, which lets callers just return their failure value.
Dc* FindDc(HDC hdc) {
    auto& dcs = Dcs();
    const auto it = dcs.find(hdc);
    if (it == dcs.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// Overwrites the pen, brush, font and bitmap of the state it is given with the defaults; kind and
// window fields must be set by the caller beforehand. The default bitmap gets no selectedInto
// mark, because many DCs hold it at once.
HDC AddDc(std::unique_ptr<Dc> dc) {
    DcState& s = dc->state;
    s.pen = static_cast<HPEN>(Stock(BLACK_PEN));
    s.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    s.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    s.bitmap = DefaultBitmap();
    HDC h = static_cast<HDC>(NextHandle());
    Dcs().emplace(h, std::move(dc));
    return h;
}

void RemoveDc(HDC hdc) {
    auto& dcs = Dcs();
    const auto it = dcs.find(hdc);
    if (it == dcs.end()) return;
    // Releases the bitmap so that another DC can select it. This reads the DC's state and so must
    // come before the erase; a mark naming another DC is left alone.
    if (Bitmap* b = FindBitmap(it->second->state.bitmap); b != nullptr && b->selectedInto == hdc) b->selectedInto = nullptr;
    dcs.erase(it);
    ForgetEscapeHandler(hdc);
}

size_t LiveDcCount() { return Dcs().size(); }

size_t LiveWindowDcCount() {
    size_t count = 0;
    for (const auto& [handle, dc] : Dcs())
        if (dc->kind == DcKind::Window) ++count;
    return count;
}

void RemoveWindowDcs(HWND hwnd) {
    // The handles are collected first because RemoveDc erases from the map, which would invalidate
    // the iterator of a loop still walking it.
    std::vector<HDC> gone;
    for (const auto& [handle, dc] : Dcs())
        if (dc->kind == DcKind::Window && (dc->window == hwnd || dc->hwnd == hwnd)) gone.push_back(handle);
    for (HDC h : gone) RemoveDc(h);
}

// Looks at current selections, not at the saved stack. An object named only by a saved state
// counts as unselected, which is why RestoreDC has to check its handles again.
bool SelectedAnywhere(HGDIOBJ h) {
    for (const auto& [handle, dc] : Dcs()) {
        const DcState& s = dc->state;
        if (s.pen == h || s.brush == h || s.font == h || s.bitmap == h || dc->palette == h) return true;
    }
    return false;
}

// Can return null, for example for a memory DC whose bitmap is not found, so callers test the
// result before drawing.
Bitmap* Target(Dc& dc) {
    switch (dc.kind) {
    case DcKind::Memory: return FindBitmap(dc.state.bitmap);
    case DcKind::Screen: return &ScreenSurface();
    case DcKind::Window: return WindowSurface(dc.hwnd);
    }
    return nullptr;
}

Region Base(Dc& dc) {
    const Bitmap* target = Target(dc);
    if (target == nullptr) return Region{};
    Region surface = Region::Of(RECT{0, 0, target->width, target->height});
    // A window DC is also limited to its bounds within the surface, so it cannot draw over the
    // rest of it.
    if (dc.kind == DcKind::Window) surface = Combine(surface, Region::Of(dc.bounds), RGN_AND);
    return surface;
}

Region Drawable(Dc& dc) {
    Region base = Base(dc);
    // No clip means the whole base; a clip that is set but empty means nothing can be drawn. The
    // clip is combined as it stands, so it must be in surface coordinates.
    return dc.state.clip ? Combine(base, *dc.state.clip, RGN_AND) : base;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// Reads or changes one attribute of a DC's state under the lock; `failed` when no DC.
template <typename T, typename F>
T WithDc(HDC hdc, T failed, F f) {
    // Held until f returns, so the Dc reference stays valid for the whole callback.
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    return dc == nullptr ? failed : f(*dc);
}

template <typename T>
T Swap(T& field, T value) {
    T previous = field;
    field = value;
    return previous;
}

}  // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // Also reached with the lock already held, as when a DIB is drawn through a temporary memory
    // DC, so the lock must allow nesting on one thread.
    GdiLock lock(Mutex());
    // Null is accepted. A given DC is only checked for existence; nothing is copied from it.
    if (hdc != nullptr && FindDc(hdc) == nullptr) return nullptr;
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Memory;
    return AddDc(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    GdiLock lock(Mutex());
    if (FindDc(hdc) == nullptr) return FALSE;
    RemoveDc(hdc);
    return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
    return WithDc(hdc, 0, [](Dc& dc) {
        dc.saved.push_back(dc.state);
        // The new depth is the level RestoreDC accepts: the first save returns 1.
        return static_cast<int>(dc.saved.size());
    });
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    return WithDc(hdc, FALSE, [&](Dc& dc) -> BOOL {
        const int depth = static_cast<int>(dc.saved.size());
        // Negative levels count back from the newest: with three saves, -1 gives 3 + 1 - 1 = 3 and
        // -3 gives 1.
        const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
        if (nSavedDC == 0 || level < 1 || level > depth) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Copied out before the stack shrinks. The restored level goes too, with those above it:
        // restoring level 2 of 3 leaves one save.
        DcState restored = dc.saved[size_t(level - 1)];
        dc.saved.resize(size_t(level - 1));
        restored.pen = Alive(restored.pen, OBJ_PEN, BLACK_PEN);
        restored.brush = Alive(restored.brush, OBJ_BRUSH, WHITE_BRUSH);
        restored.font = Alive(restored.font, OBJ_FONT, SYSTEM_FONT);
        if (restored.bitmap != dc.state.bitmap) {
            Bitmap* wanted = FindBitmap(restored.bitmap);
            // A bitmap belongs to one DC at a time, so it comes back only if no DC has taken it
            // since the save. The default bitmap is exempt because it is shared.
            const bool free = wanted != nullptr && (wanted->selectedInto == nullptr || restored.bitmap == DefaultBitmap());
            if (free) {
                if (Bitmap* current = FindBitmap(dc.state.bitmap); current != nullptr && dc.state.bitmap != DefaultBitmap())
                    current->selectedInto = nullptr;
                if (restored.bitmap != DefaultBitmap()) wanted->selectedInto = hdc;
            } else {
                // When the bitmap is gone or taken, the DC keeps its current one and the rest of
                // the state is still restored.
                restored.bitmap = dc.state.bitmap;
            }
        }
        // The palette lies in the Dc outside its state, so saving and restoring leave it as it is.
        dc.state = restored;
        return TRUE;
    });
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](Dc& dc) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN: return dc.state.pen;
        case OBJ_BRUSH: return dc.state.brush;
        case OBJ_FONT: return dc.state.font;
        case OBJ_BITMAP: return dc.state.bitmap;
        case OBJ_PAL: return dc.palette != nullptr ? static_cast<HGDIOBJ>(dc.palette) : Stock(DEFAULT_PALETTE);
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
        }
    });
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    return WithDc(hdc, 0, [&](Dc&) -> int {
        switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return DT_RASDISPLAY;
        // 1920 * 254 / 960 = 508; the height gives 285, the fraction being cut off.
        case HORZSIZE: return kScreenWidth * 254 / 960;  // millimetres at 96 dots per inch
        case VERTSIZE: return kScreenHeight * 254 / 960;
        case HORZRES: return kScreenWidth;
        case VERTRES: return kScreenHeight;
        case BITSPIXEL: return PaletteDisplay() ? 8 : 32;
        case PLANES: return 1;
        case NUMBRUSHES:
        case NUMPENS: return -1;
        // A palette device counts the static colours of its default palette; true colour -1.
        case NUMCOLORS: return PaletteDisplay() ? static_cast<int>(DefaultPaletteEntries().size()) : -1;
        case NUMFONTS: return 0;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
                   (PaletteDisplay() ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case SIZEPALETTE: return PaletteDisplay() ? 256 : 0;
        case COLORRES: return PaletteDisplay() ? 18 : 24;
        default: return 0;
        }
    });
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return WithDc(hdc, FALSE, [&](Dc& dc) {
        const POINT previous = Swap(dc.state.viewportOrg, POINT{x, y});
        if (lppt != nullptr) *lppt = previous;
        return TRUE;
    });
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppt) {
    return WithDc(hdc, FALSE, [&](Dc& dc) {
        if (lppt != nullptr) *lppt = dc.state.viewportOrg;
        return TRUE;
    });
}

BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return WithDc(hdc, FALSE, [&](Dc& dc) {
        // Stored before the move, so the caller gets the old origin.
        if (lppt != nullptr) *lppt = dc.state.viewportOrg;
        dc.state.viewportOrg.x += x;
        dc.state.viewportOrg.y += y;
        return TRUE;
    });
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    // Dropping the top byte keeps stored colours within 24 bits, so no previous colour can be
    // mistaken for CLR_INVALID.
    return WithDc(hdc, COLORREF(CLR_INVALID), [&](Dc& dc) { return Swap(dc.state.textColor, color & 0xFFFFFF); });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return WithDc(hdc, COLORREF(CLR_INVALID), [](Dc& dc) { return dc.state.textColor; });
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, COLORREF(CLR_INVALID), [&](Dc& dc) { return Swap(dc.state.bkColor, color & 0xFFFFFF); });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return WithDc(hdc, COLORREF(CLR_INVALID), [](Dc& dc) { return dc.state.bkColor; });
}
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, COLORREF(CLR_INVALID), [&](Dc& dc) { return Swap(dc.state.dcBrushColor, color & 0xFFFFFF); });
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, COLORREF(CLR_INVALID), [&](Dc& dc) { return Swap(dc.state.dcPenColor, color & 0xFFFFFF); });
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    // Both valid modes are nonzero, so a return of 0 can only mean failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WithDc(hdc, 0, [&](Dc& dc) { return Swap(dc.state.bkMode, mode); });
}
int WINAPI GetBkMode(HDC hdc) {
    return WithDc(hdc, 0, [](Dc& dc) { return dc.state.bkMode; });
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    // Rop2AsRop3 subtracts 1 and uses the rest as a truth table, so it relies on the range 1 to 16
    // kept here.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WithDc(hdc, 0, [&](Dc& dc) { return Swap(dc.state.rop2, rop2); });
}
int WINAPI GetROP2(HDC hdc) {
    return WithDc(hdc, 0, [](Dc& dc) { return dc.state.rop2; });
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    // Stored without a range check, unlike the modes; a missing DC gives GDI_ERROR, not 0, since 0
    // is a valid alignment.
    return WithDc(hdc, UINT(GDI_ERROR), [&](Dc& dc) { return Swap(dc.state.textAlign, align); });
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return WithDc(hdc, UINT(GDI_ERROR), [](Dc& dc) { return dc.state.textAlign; });
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return WithDc(hdc, 0, [&](Dc& dc) { return Swap(dc.state.stretchMode, mode); });
}
int WINAPI GetStretchBltMode(HDC hdc) {
    return WithDc(hdc, 0, [](Dc& dc) { return dc.state.stretchMode; });
}

}  // extern "C"
