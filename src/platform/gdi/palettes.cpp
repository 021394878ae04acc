// Logical palettes, the display's depth and the nearest-colour calls. Surfaces always hold
// 32-bit pixels; a palette display differs in what it reports (GetDeviceCaps) and in the
// colours GetNearestColor answers, which come from the DC's selected palette.
#include <platform/gdi_control.h>

#include <atomic>
#include <limits>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {

// Read and written without the GDI lock, which is why it is atomic: PaletteDisplay and
// PlatGdiSetDisplayBitsPerPixel take no lock of their own. The setter lets only 8 and 32 through.
std::atomic<int> g_displayBits{32};

PALETTEENTRY Entry(BYTE r, BYTE g, BYTE b) { return PALETTEENTRY{r, g, b, 0}; }

// The squared distance in RGB space. Leaving out the square root keeps the order of distances, and
// the largest value, 3 * 255 * 255 = 195075, fits an int and a DWORD. peFlags plays no part.
DWORD Distance(const PALETTEENTRY& e, COLORREF c) {
    const int dr = int(e.peRed) - int(GetRValue(c));
    const int dg = int(e.peGreen) - int(GetGValue(c));
    const int db = int(e.peBlue) - int(GetBValue(c));
    return DWORD(dr * dr + dg * dg + db * db);
}

// The index of the entry nearest to the colour (the first of equals); entries must not be empty.
UINT Nearest(const std::vector<PALETTEENTRY>& entries, COLORREF c) {
    UINT best = 0;
    DWORD bestDistance = std::numeric_limits<DWORD>::max();
    for (UINT i = 0; i < entries.size(); ++i) {
        const DWORD d = Distance(entries[i], c);
        // The strict comparison is what keeps the first of equals. In the default palette RGB(64,
        // 0, 0) lies 64 * 64 = 4096 from both entry 0 (black) and entry 1 (128, 0, 0), so the
        // answer is 0.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// Built once, at the first call, and never changed, so a caller may keep the reference without
// holding the lock.
const std::vector<PALETTEENTRY>& DefaultPaletteEntries() {
    // The sixteen colours of the basic display, with four more between the first ten and
    // the last ten, as the system reserves them on every palette device.
    static const std::vector<PALETTEENTRY> entries = {
        Entry(0, 0, 0),       Entry(128, 0, 0),     Entry(0, 128, 0),     Entry(128, 128, 0),
        Entry(0, 0, 128),     Entry(128, 0, 128),   Entry(0, 128, 128),   Entry(192, 192, 192),
        Entry(192, 220, 192), Entry(166, 202, 240), Entry(255, 251, 240), Entry(160, 160, 164),
        Entry(128, 128, 128), Entry(255, 0, 0),     Entry(0, 255, 0),     Entry(255, 255, 0),
        Entry(0, 0, 255),     Entry(255, 0, 255),   Entry(0, 255, 255),   Entry(255, 255, 255),
    };
    return entries;
}

bool PaletteDisplay() { return g_displayBits.load() == 8; }

}  // namespace plat::gdi

using namespace plat::gdi;

// A refused depth leaves the current one in place. An accepted one also affects DCs that already
// exist, as the calls here ask for the depth each time and do not store it in the DC.
bool PlatGdiSetDisplayBitsPerPixel(int bitsPerPixel) {
    if (bitsPerPixel != 8 && bitsPerPixel != 32) return false;
    g_displayBits.store(bitsPerPixel);
    return true;
}

extern "C" {

HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const void* pdm) {
    (void)pszPort;
    (void)pdm;
    // Compares ASCII letters without regard to case, and both strings must end together: "display"
    // matches, "DISP" and "DISPLAY1" do not.
    auto isDisplay = [](LPCWSTR name) {
        if (name == nullptr) return false;
        static const char16_t kDisplay[] = u"DISPLAY";
        size_t i = 0;
        for (; name[i] != 0 && kDisplay[i] != 0; ++i) {
            char16_t c = name[i];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            if (c != kDisplay[i]) return false;
        }
        return name[i] == 0 && kDisplay[i] == 0;
    };
    // The device name counts only when the driver is null; a driver of another name fails even
    // beside the device "DISPLAY".
    if (!isDisplay(pwszDriver) && !(pwszDriver == nullptr && isDisplay(pwszDevice))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(Mutex());
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Screen;
    return AddDc(std::move(dc));
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
    if (plpal == nullptr || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(Mutex());
    auto o = std::make_unique<Object>();
    o->type = OBJ_PAL;
    // The entries are copied, so the caller may free its LOGPALETTE afterwards. The structure must
    // really be followed by palNumEntries entries, as the count is taken on trust.
    o->palette.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(Add(std::move(o)));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
    (void)bForceBkgd;
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    // Both handles are checked before anything changes, so a failed call leaves the DC's palette
    // as it was.
    if (dc == nullptr || Find(hPal, OBJ_PAL) == nullptr) return nullptr;
    // A null palette in the DC stands for the stock default. The caller is given the stock handle
    // instead, so that selecting it again restores the former state.
    HPALETTE previous = dc->palette != nullptr ? dc->palette : static_cast<HPALETTE>(Stock(DEFAULT_PALETTE));
    dc->palette = hPal == Stock(DEFAULT_PALETTE) ? nullptr : hPal;
    dc->realized = false;
    return previous;
}

UINT WINAPI RealizePalette(HDC hdc) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return GDI_ERROR;
    dc->realized = true;
    // The DC is marked realized at either depth, but entries are counted only on a palette
    // display. There the answer is the selected palette's full size, and 0 for the default one.
    if (!PaletteDisplay()) return 0;
    const Object* palette = dc->palette != nullptr ? Find(dc->palette, OBJ_PAL) : nullptr;
    return palette != nullptr ? static_cast<UINT>(palette->palette.size()) : 0;
}

UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* pPalEntries) {
    GdiLock lock(Mutex());
    Object* o = Find(hpal, OBJ_PAL);
    // The iStart test must come before the subtraction below, which would wrap for a start past
    // the end. Stock palettes are refused, as they are shared.
    if (o == nullptr || pPalEntries == nullptr || o->stock || iStart >= o->palette.size()) {
        if (o != nullptr) SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A range that runs over the end is cut: with 20 entries, a start of 18 and a count of 5 set 2
    // entries. The palette never grows here.
    const UINT count = std::min<UINT>(cEntries, static_cast<UINT>(o->palette.size()) - iStart);
    for (UINT i = 0; i < count; ++i) o->palette[iStart + i] = pPalEntries[i];
    return count;
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
    GdiLock lock(Mutex());
    const Object* o = Find(hpal, OBJ_PAL);
    if (o == nullptr) return 0;
    // A null buffer asks for the palette's size, whatever iStart and cEntries are, so this comes
    // before the range test.
    if (pPalEntries == nullptr) return static_cast<UINT>(o->palette.size());
    if (iStart >= o->palette.size()) return 0;
    const UINT count = std::min<UINT>(cEntries, static_cast<UINT>(o->palette.size()) - iStart);
    for (UINT i = 0; i < count; ++i) pPalEntries[i] = o->palette[iStart + i];
    return count;
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
    GdiLock lock(Mutex());
    const Object* o = Find(h, OBJ_PAL);
    if (o == nullptr || o->palette.empty()) return CLR_INVALID;
    return Nearest(o->palette, color & 0x00FFFFFF);
}

COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    // Drops the top byte, where a COLORREF can carry a palette flag, so that the 32-bit answer
    // below is a plain RGB value.
    const COLORREF rgb = color & 0x00FFFFFF;
    if (!PaletteDisplay()) return rgb;
    const Object* palette = dc->palette != nullptr ? Find(dc->palette, OBJ_PAL) : nullptr;
    // Nearest needs at least one entry, hence the fallback to the default list when the DC has no
    // palette or its palette is empty. With that list RGB(200, 200, 200) gives RGB(192, 192, 192),
    // at a distance of 3 * 64 = 192. The reference stays good because the lock is held to the end.
    const std::vector<PALETTEENTRY>& entries =
        palette != nullptr && !palette->palette.empty() ? palette->palette : DefaultPaletteEntries();
    const PALETTEENTRY& e = entries[Nearest(entries, rgb)];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

}  // extern "C"
