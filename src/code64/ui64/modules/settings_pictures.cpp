// Pictures of the settings. A picture id chooses its resource module by the module ranges;
// its picture-table row gives offsets and placement flags. Pictures of 8 bits per pixel or
// fewer are drawn transparently: the transparent colour (0x3300CC, or the bottom-left
// pixel's colour for 4-bit pictures) shows the background colour, or with flag 0x1 what the
// target already shows. The composition works on the pixels of a 32-bit copy of the target's
// rectangle and copies the result back in one step.
#include "modules/settings_pictures.h"

#include <platform/commctrl_bars.h>
#include <platform/prsht.h>
#include <platform/uxtheme.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/settings.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// Inclusive id ranges of the two resource modules, searched in order.
struct ModuleRange {
    DWORD low;
    DWORD high;
    LONG module;  // 0 string module, 1 bitmap module
};
constexpr LONG kStringModule = 0;
constexpr LONG kBitmapModule = 1;
constexpr ModuleRange PictureModuleRanges[] = {
    {8213, 10000, kBitmapModule}, {6001, 6228, kStringModule}, {6239, 6400, kStringModule},
    {7955, 7972, kStringModule},  {7983, 7999, kStringModule}, {8101, 8169, kStringModule},
    {8184, 8212, kStringModule},  {6229, 6238, kBitmapModule}, {6401, 7954, kBitmapModule},
    {7973, 7982, kBitmapModule},  {8000, 8100, kBitmapModule}, {8170, 8183, kBitmapModule},
};

constexpr COLORREF kTransparent = 0x3300CC;
constexpr LONG kNeutral = 50;
constexpr DWORD kPlacedByRectangle = kPictureCentreX | kPictureCentreY;
constexpr DWORD kBmpFileBlock = 16384;

// A picture as top-down pixels. A resource picture of 8 bits per pixel or fewer keeps its
// device-independent form (header, colour table, bits) so that it can be drawn again with
// another colour table: recoloured, or as its mask.
struct Picture {
    LONG width = 0;
    LONG height = 0;
    int bits = 0;        // bits per pixel of the source; 0 for bitmaps without known depth
    bool file = false;   // from a bitmap file
    std::vector<COLORREF> pixels;
    std::vector<BYTE> clear;  // 1 where the pixel has the transparent colour (8 bits or fewer)
    COLORREF transparent = kTransparent;
    std::vector<BYTE> info;   // header and colour table of a resource picture
    const BYTE* dibBits = nullptr;
    bool Indexed() const { return bits > 0 && bits <= 8; }
    bool Transparent(LONG x, LONG y) const {
        return Indexed() && clear[static_cast<size_t>(y * width + x)] != 0;
    }
    size_t Colours() const { return (info.size() - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD); }
    RGBQUAD* Table() { return reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER)); }
};

COLORREF FromQuad(const BYTE* q) { return RGB(q[2], q[1], q[0]); }
COLORREF FromQuad(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
RGBQUAD ToQuad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
DWORD ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The header of a top-down 32-bit bitmap of that size.
BITMAPINFO TopDown32(LONG width, LONG height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// Draws device-independent bits with the given header and colour table into 32-bit pixels
// (top row first); false when the bits are malformed (nothing is drawn then).
bool DrawDibBits(const std::vector<BYTE>& info, const BYTE* bits, LONG width, LONG height,
                 std::vector<COLORREF>* out) {
    const BITMAPINFO bi = TopDown32(width, height);
    DWORD* pixels = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    bool ok = false;
    if (dc != nullptr && bitmap != nullptr) {
        HGDIOBJ kept = SelectObject(dc, bitmap);
        ok = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                               static_cast<UINT>(height), bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
                               DIB_RGB_COLORS) == height;
        if (ok) {
            out->resize(static_cast<size_t>(width) * height);
            for (size_t i = 0; i < out->size(); ++i) (*out)[i] = FromQuad(reinterpret_cast<const BYTE*>(&pixels[i]));
        }
        SelectObject(dc, kept);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    return ok;
}

// Draws the picture's bits again with its current colour table.
bool Redraw(Picture* picture) {
    return DrawDibBits(picture->info, picture->dibBits, picture->width, picture->height, &picture->pixels);
}

// Reads a device-independent bitmap (info header, colour table, bits) of 1, 4, 8, 24 or 32
// bits per pixel, uncompressed or run-length encoded (8 and 4 bits); false, with
// ERROR_INVALID_DATA, when it is not one, does not fit in its size or its codes are bad.
bool DecodeDib(const BYTE* data, size_t size, Picture* out) {
    auto refuse = [] {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    };
    if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return refuse();
    BITMAPINFOHEADER h{};
    std::memcpy(&h, data, sizeof h);
    const int bits = h.biBitCount;
    const bool rle = (h.biCompression == BI_RLE8 && bits == 8) || (h.biCompression == BI_RLE4 && bits == 4);
    if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        (h.biCompression != BI_RGB && !rle))
        return refuse();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return refuse();
    const LONG width = h.biWidth;
    const LONG height = h.biHeight > 0 ? h.biHeight : h.biHeight < -0x7FFF ? 0 : -h.biHeight;
    if (width > 0x7FFF || height <= 0 || height > 0x7FFF) return refuse();
    size_t colours = 0;
    if (bits <= 8) colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << bits);
    if (colours > (1u << (bits <= 8 ? bits : 0))) return refuse();
    const size_t bitsAt = sizeof h + colours * 4;
    if (bitsAt > size) return refuse();
    // Run-length codes take biSizeImage bytes; plain rows their stride each.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t bitsSize = rle ? h.biSizeImage : stride * static_cast<size_t>(height);
    if (bitsSize == 0 || bitsSize > size - bitsAt) return refuse();
    out->width = width;
    out->height = height;
    out->bits = bits;
    out->info.assign(data, data + bitsAt);
    out->dibBits = data + bitsAt;
    if (!Redraw(out)) return refuse();
    if (!out->Indexed()) return true;
    // A 4-bit picture is transparent where it has the colour of its bottom-left pixel.
    if (bits == 4) out->transparent = out->pixels[static_cast<size_t>((height - 1) * width)];
    // The mask: the bits drawn with a table that makes the transparent colour black and every
    // other colour white.
    std::vector<BYTE> maskInfo(out->info);
    auto* maskTable = reinterpret_cast<RGBQUAD*>(maskInfo.data() + sizeof h);
    for (size_t i = 0; i < colours; ++i)
        maskTable[i] = FromQuad(maskTable[i]) == out->transparent ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{255, 255, 255, 0};
    std::vector<COLORREF> mask;
    if (!DrawDibBits(maskInfo, out->dibBits, width, height, &mask)) return refuse();
    out->clear.resize(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) out->clear[i] = mask[i] == RGB(0, 0, 0) ? 1 : 0;
    return true;
}

// The pixels of a bitmap through a 32-bit copy.
bool DecodeBitmap(HBITMAP bitmap, Picture* out) {
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    BITMAPINFO bi = TopDown32(info.bmWidth, info.bmHeight);
    std::vector<BYTE> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != info.bmHeight) return false;
    out->width = info.bmWidth;
    out->height = info.bmHeight;
    out->bits = 0;
    out->pixels.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    for (size_t i = 0; i < out->pixels.size(); ++i) out->pixels[i] = FromQuad(&bits[i * 4]);
    return true;
}

// 32-bit pixels of a rectangle of a DC, read and written through a DIB section.
class PixelArea {
public:
    PixelArea(LONG width, LONG height) : width_(std::max<LONG>(width, 0)), height_(std::max<LONG>(height, 0)) {
        const BITMAPINFO bi = TopDown32(width_, height_);
        if (width_ > 0 && height_ > 0) {
            dc_ = CreateCompatibleDC(nullptr);
            bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
            if (bitmap_ != nullptr) kept_ = SelectObject(dc_, bitmap_);
        }
    }
    ~PixelArea() {
        if (dc_ != nullptr) {
            if (kept_ != nullptr) SelectObject(dc_, kept_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    PixelArea(const PixelArea&) = delete;
    PixelArea& operator=(const PixelArea&) = delete;
    bool Ok() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    void ReadFrom(HDC dc, LONG x, LONG y) { BitBlt(dc_, 0, 0, width_, height_, dc, x, y, SRCCOPY); }
    void WriteTo(HDC dc, LONG x, LONG y) { BitBlt(dc, x, y, width_, height_, dc_, 0, 0, SRCCOPY); }
    void Fill(COLORREF c) { std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, ToPixel(c)); }
    bool Inside(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    COLORREF Get(LONG x, LONG y) const {
        return FromQuad(reinterpret_cast<const BYTE*>(&bits_[static_cast<size_t>(y * width_ + x)]));
    }
    void Set(LONG x, LONG y, COLORREF c) { bits_[static_cast<size_t>(y * width_ + x)] = ToPixel(c); }

private:
    LONG width_;
    LONG height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
    DWORD* bits_ = nullptr;
};

HMODULE PictureModule(SettingsContext* ctx, DWORD pictureId) {
    const LONG kind = UiGetPictureModuleKind(pictureId);
    if (kind == kStringModule) return CfgLoadStringModule(ctx);
    if (kind == kBitmapModule) return UiLoadBitmapModule(ctx);
    return nullptr;
}

bool IsFilePath(ULONG_PTR picture) {
    const auto* text = reinterpret_cast<LPCWSTR>(picture);
    return text[0] != 0 && text[1] == u':';
}

// Loads a picture reference; the slot's bitmap is taken out of the slot and placed at the
// middle of the rectangle.
bool LoadPicture(SettingsContext* ctx, ULONG_PTR picture, Picture* out, LONG* x, LONG* y, DWORD* flags,
                 const RECT& rect) {
    if (picture == 0) {
        auto bitmap = static_cast<HBITMAP>(ctx->work->frame.pictureSlot);
        ctx->work->frame.pictureSlot = nullptr;
        const bool ok = DecodeBitmap(bitmap, out);
        if (bitmap != nullptr) DeleteObject(bitmap);
        *x = (rect.right - rect.left) / 2;
        *y = (rect.bottom - rect.top) / 2;
        *flags |= kPlacedByRectangle;
        return ok;
    }
    if (picture < 0x10000) {
        DWORD size = 0;
        const BYTE* dib = UiLoadPictureResource(ctx, static_cast<DWORD>(picture), &size);
        return DecodeDib(dib, size, out);
    }
    if (IsFilePath(picture)) {
        LONG w = 0, h = 0;
        HBITMAP bitmap = UiLoadBmpFile(reinterpret_cast<LPCWSTR>(picture), &w, &h);
        const bool ok = DecodeBitmap(bitmap, out);
        if (bitmap != nullptr) DeleteObject(bitmap);
        out->file = true;
        return ok;
    }
    HBITMAP bitmap = UiLoadNamedPicture(ctx, reinterpret_cast<LPCWSTR>(picture));
    const bool ok = DecodeBitmap(bitmap, out);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return ok;
}

// Recolours a resource picture of 8 bits or fewer through its colour table (grey on a
// monochrome machine) and sets the same colours into the shared palette; the pixel data
// stays as it is. Pictures of more bits per pixel are drawn as they are.
void Recolour(SettingsContext* ctx, HDC dc, Picture* picture) {
    if (!picture->Indexed()) return;
    const BOOL grey = CfgGetItemValue(ctx, Item::zdmMachineTypeColor) == 0 ? TRUE : FALSE;
    RGBQUAD* table = picture->Table();
    for (size_t i = 0; i < picture->Colours(); ++i) {
        const COLORREF c = UiAdjustPictureColour(ctx, FromQuad(table[i]), grey);
        table[i] = ToQuad(c);
        UiPicturePalette(dc, static_cast<LONG>(i), c);
    }
    Redraw(picture);
}

// The shared palette selected into a DC while a recoloured picture is copied into it; the
// DC's own palette is put back when it goes.
class SelectedPalette {
public:
    explicit SelectedPalette(HDC dc)
        : dc_(dc), previous_(reinterpret_cast<HPALETTE>(UiPicturePalette(dc, -1, 0))) {}
    ~SelectedPalette() {
        if (previous_ == nullptr) return;
        HPALETTE made = SelectPalette(dc_, previous_, FALSE);
        if (made != nullptr) DeleteObject(made);
    }
    SelectedPalette(const SelectedPalette&) = delete;
    SelectedPalette& operator=(const SelectedPalette&) = delete;

private:
    HDC dc_;
    HPALETTE previous_;
};

// The DC pictures are drawn into: the composition's (made from the target's rectangle by the
// first picture, the rectangle then at the origin) while one is open, else the target.
HDC CompositionTarget(SettingsContext* ctx, HDC dc, RECT* rect) {
    UiFrameState& f = ctx->work->frame;
    if (f.batchActive == 0) return dc;
    const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (f.batchDC == nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(width, 1), std::max<LONG>(height, 1));
        f.batchReplaced = SelectObject(memory, bitmap);
        f.batchDC = memory;
        f.batchBitmap = bitmap;
        BitBlt(memory, 0, 0, width, height, dc, rect->left, rect->top, SRCCOPY);
    }
    *rect = {0, 0, width, height};
    return static_cast<HDC>(f.batchDC);
}

// The themed tab body behind a transparent picture, painted into the work area (which
// stands for the rectangle of the control's client area): only when the visual-styles
// library offers its calls, the "Tab" theme opens for the page, themes are active, the
// common controls are 6.00 or later, the page is no modal dialog, the picture is drawn for
// the control itself (not into a caller's DC) and the background is the button face. The
// pane is the page's client area as the tab control's body around it, clipped to the
// control. False when any of these fails: the caller fills the plain background colour.
bool ThemedBackground(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD mode, COLORREF background,
                      const RECT& rect, PixelArea* work) {
    (void)ctx;
    using IsThemeActiveFn = BOOL (*)();
    using OpenThemeDataFn = HTHEME (*)(HWND, LPCWSTR);
    using CloseThemeDataFn = HRESULT (*)(HTHEME);
    using DrawThemeBackgroundFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    if (page == nullptr || page->window == nullptr || entry == nullptr || entry->window == nullptr) return false;
    HMODULE library = LoadLibraryW(u"uxtheme.dll");
    if (library == nullptr) return false;
    auto entryOf = [library](const char* name) { return reinterpret_cast<void (*)()>(GetProcAddress(library, name)); };
    auto open = reinterpret_cast<OpenThemeDataFn>(entryOf("OpenThemeData"));
    auto close = reinterpret_cast<CloseThemeDataFn>(entryOf("CloseThemeData"));
    auto draw = reinterpret_cast<DrawThemeBackgroundFn>(entryOf("DrawThemeBackground"));
    auto active = reinterpret_cast<IsThemeActiveFn>(entryOf("IsThemeActive"));
    bool drawn = false;
    if (open != nullptr && close != nullptr && draw != nullptr && active != nullptr) {
        if (HTHEME theme = open(page->window, u"Tab")) {
            if (active() && UiGetCommonControlsVersion() >= 600 && page->open == 0 && mode == 0 &&
                background == GetSysColor(COLOR_BTNFACE)) {
                RECT pane{};
                GetClientRect(page->window, &pane);
                HWND sheet = GetParent(page->window);
                HWND tab = sheet != nullptr ? PropSheet_GetTabControl(sheet) : nullptr;
                if (tab != nullptr) {
                    MapWindowPoints(page->window, tab, reinterpret_cast<POINT*>(&pane), 2);
                    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&pane));
                    MapWindowPoints(tab, entry->window, reinterpret_cast<POINT*>(&pane), 2);
                } else {
                    MapWindowPoints(page->window, entry->window, reinterpret_cast<POINT*>(&pane), 2);
                }
                RECT clip{};
                GetClientRect(entry->window, &clip);
                // The work area's origin is the rectangle's corner in the control.
                POINT kept{};
                work->Fill(background);
                SetViewportOrgEx(work->Dc(), -rect.left, -rect.top, &kept);
                drawn = draw(theme, work->Dc(), TABP_PANE, 0, &pane, &clip) >= 0;
                SetViewportOrgEx(work->Dc(), kept.x, kept.y, nullptr);
            }
            close(theme);
        }
    }
    FreeLibrary(library);
    return drawn;
}

}  // namespace

LONG UiGetPictureModuleKind(DWORD pictureId) {
    for (const ModuleRange& r : PictureModuleRanges)
        if (pictureId >= r.low && pictureId <= r.high) return r.module;
    return -1;
}

HBITMAP UiLoadPictureBitmap(SettingsContext* ctx, DWORD pictureId) {
    HMODULE module = PictureModule(ctx, pictureId);
    return module != nullptr ? LoadBitmapW(module, MAKEINTRESOURCEW(pictureId)) : nullptr;
}

HBITMAP UiLoadNamedPicture(SettingsContext* ctx, LPCWSTR name) {
    HMODULE module = UiLoadBitmapModule(ctx);
    return module != nullptr && name != nullptr ? LoadBitmapW(module, name) : nullptr;
}

const BYTE* UiLoadPictureResource(SettingsContext* ctx, DWORD pictureId, DWORD* size) {
    if (size != nullptr) *size = 0;
    HMODULE module = PictureModule(ctx, pictureId);
    if (module == nullptr) return nullptr;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(pictureId), RT_BITMAP);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    if (loaded == nullptr) return nullptr;
    if (size != nullptr) *size = SizeofResource(module, found);
    return static_cast<const BYTE*>(LockResource(loaded));
}

HBITMAP UiLoadBmpFile(LPCWSTR path, LONG* width, LONG* height) {
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!CfgOpenBmpFile(path, &file)) return nullptr;
    HBITMAP result = nullptr;
    DWORD read = 0;
    WORD bits = 0;
    std::vector<BYTE> header;
    if (SetFilePointer(file, 28, nullptr, FILE_BEGIN) == 28 && ReadFile(file, &bits, sizeof bits, &read, nullptr) &&
        read == sizeof bits && bits != 0 && bits <= 32) {
        header.resize(sizeof(BITMAPINFOHEADER) + (bits <= 8 ? 4u << bits : 0u));
        if (SetFilePointer(file, 14, nullptr, FILE_BEGIN) == 14 &&
            ReadFile(file, header.data(), static_cast<DWORD>(header.size()), &read, nullptr) && read == header.size()) {
            auto* info = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
            const LONG w = info->biWidth, h = info->biHeight;
            const LONGLONG rows = h < 0 ? -static_cast<LONGLONG>(h) : h;
            const LONGLONG plain = ((static_cast<LONGLONG>(w) * bits + 31) / 32) * 4 * rows;
            const bool rle = (info->biCompression == BI_RLE8 && bits == 8) || (info->biCompression == BI_RLE4 && bits == 4);
            // Run-length codes take the size the header gives, at most two bytes a pixel and
            // two more a row (the longest codes a picture of that size can need).
            const LONGLONG image = rle ? static_cast<LONGLONG>(info->biSizeImage) : plain;
            const bool sized = rle ? image > 0 && image <= 2 * (static_cast<LONGLONG>(w) + 1) * rows + 2 : true;
            // The pixels follow the colour table: a file shorter than they need is refused
            // before any memory is taken for them.
            LARGE_INTEGER fileSize{};
            const LONGLONG after = GetFileSizeEx(file, &fileSize) ? fileSize.QuadPart - 14 - static_cast<LONGLONG>(header.size()) : -1;
            if (w > 0 && rows > 0 && w <= 0x7FFF && rows <= 0x7FFF && sized && image <= after &&
                (info->biCompression == BI_RGB || rle)) {
                if (!rle) info->biSizeImage = static_cast<DWORD>(image);
                // The pixels, read in blocks into a movable block, then the bitmap made from
                // header and pixels on the display.
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(image));
                auto* pixels = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
                bool complete = pixels != nullptr;
                for (LONGLONG at = 0; complete && at < image;) {
                    const DWORD want = static_cast<DWORD>(std::min<LONGLONG>(kBmpFileBlock, image - at));
                    complete = ReadFile(file, pixels + at, want, &read, nullptr) && read == want;
                    at += want;
                }
                if (complete) {
                    if (HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
                        result = CreateDIBitmap(display, info, CBM_INIT, pixels,
                                                reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
                        DeleteDC(display);
                    }
                    if (result != nullptr) {
                        if (width != nullptr) *width = w;
                        if (height != nullptr) *height = static_cast<LONG>(rows);
                    } else {
                        SetLastError(ERROR_INVALID_DATA);
                    }
                }
                if (pixels != nullptr) GlobalUnlock(block);
                if (block != nullptr) GlobalFree(block);
            }
        }
    }
    CloseHandle(file);
    return result;
}

COLORREF UiAdjustPictureColour(SettingsContext* ctx, COLORREF color, BOOL grey) {
    if (ctx == nullptr || ctx->work == nullptr) return color;
    const LONG* p = ctx->work->frame.colorParams;
    if (std::all_of(p, p + 6, [](LONG v) { return v == kNeutral; })) return color;
    LONG r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    LONG y = (30 * r + 59 * g + 11 * b) / 100;
    if (p[0] != kNeutral || p[2] != kNeutral) {
        LONG cr = r - y, cb = b - y;
        const LONG k = (3 * p[0] - 150) / 2;
        y = y <= 128 ? (y * (128 + k)) / 128 : ((128 - k) * y + 255 * k) / 128;
        const LONG s = (3 * p[2] - 150) / 2;
        auto saturate = [s](LONG v) { return v <= 128 ? (v * (s + 128)) / 128 : ((128 - s) * v + 255 * s) / 128; };
        cr = saturate(cr);
        cb = saturate(cb);
        b = std::max<LONG>(y + cb, 0);
        g = std::max<LONG>(y - (30 * cr) / 59 - (11 * cb) / 59, 0);
        r = std::max<LONG>(y + cr, 0);
    }
    if (grey) {
        r = g = b = y;
    } else {
        r += p[3] - kNeutral;
        g += p[4] - kNeutral;
        b += p[5] - kNeutral;
    }
    if (p[1] != kNeutral) {
        const LONG q = p[1] + kNeutral;
        const LONG m = 2 * q + 56;
        auto contrast = [q, m](LONG v) { return m * v / 256 - q + 100; };
        r = contrast(r);
        g = contrast(g);
        b = contrast(b);
    }
    auto clamp = [](LONG v) { return static_cast<BYTE>(std::clamp<LONG>(v, 0, 255)); };
    return RGB(clamp(r), clamp(g), clamp(b));
}

void UiDrawResourceIcon(SettingsContext* ctx, HDC dc, LONG x, LONG y, DWORD iconId) {
    if (ctx == nullptr || dc == nullptr) return;
    HMODULE strings = CfgLoadStringModule(ctx);
    if (strings == nullptr) return;
    // A loaded icon is shared with the module: it is not destroyed.
    HICON icon = LoadIconW(strings, MAKEINTRESOURCEW(iconId));
    if (icon != nullptr) DrawIcon(dc, x, y, icon);
}

void UiDrawPictureToWindow(SettingsContext* ctx, HWND window, DWORD iconId) {
    if (ctx == nullptr || window == nullptr) return;
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    UiDrawResourceIcon(ctx, dc, 0, 0, iconId);
    ReleaseDC(window, dc);
}

DWORD UiGetCommonControlsVersion() {
    struct VersionInfo {
        DWORD size;
        DWORD major;
        DWORD minor;
        DWORD build;
        DWORD platform;
    };
    using GetVersionFn = HRESULT (*)(VersionInfo*);
    HMODULE library = LoadLibraryW(u"comctl32.dll");
    if (library == nullptr) return 0;
    DWORD version = 0;
    auto get = reinterpret_cast<GetVersionFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "DllGetVersion")));
    VersionInfo info{sizeof(VersionInfo), 0, 0, 0, 0};
    if (get != nullptr && get(&info) >= 0) version = info.major * 100 + info.minor;
    FreeLibrary(library);
    return version;
}

void UiBeginPictureBatch(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& f = ctx->work->frame;
    f.batchActive = 1;
    f.batchDC = nullptr;
    f.batchBitmap = nullptr;
    f.batchReplaced = nullptr;
    f.batchStretch = 0;
    f.batchWidth = 0;
    f.batchHeight = 0;
}

void UiFlushPictureBatch(SettingsContext* ctx, HWND window, const RECT* rect) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& f = ctx->work->frame;
    if ((window == nullptr && rect == nullptr) || f.batchActive == 0) return;
    f.batchActive = 0;
    auto memory = static_cast<HDC>(f.batchDC);
    if (memory != nullptr) {
        RECT target{};
        if (rect != nullptr)
            target = *rect;
        else
            GetClientRect(window, &target);
        if (HDC dc = UiGetControlDC(ctx, window)) {
            const LONG width = target.right - target.left, height = target.bottom - target.top;
            if (f.batchStretch != 0)
                StretchBlt(dc, target.left, target.top, width, height, memory, 0, 0, f.batchWidth, f.batchHeight,
                           SRCCOPY);
            else
                BitBlt(dc, target.left, target.top, width, height, memory, 0, 0, SRCCOPY);
            UiReleaseControlDC(ctx, window, dc);
        }
        SelectObject(memory, f.batchReplaced);
        DeleteObject(f.batchBitmap);
        DeleteDC(memory);
    }
    f.batchStretch = 0;
    f.batchDC = nullptr;
    f.batchBitmap = nullptr;
    f.batchReplaced = nullptr;
}

void UiComposePicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect, LONG x,
                      LONG y, ULONG_PTR picture, DWORD flags, DWORD mode) {
    if (ctx == nullptr || ctx->work == nullptr || dc == nullptr || rect == nullptr) return;
    UiFrameState& f = ctx->work->frame;
    RECT area = *rect;
    HDC target = CompositionTarget(ctx, dc, &area);
    Picture source;
    if (!LoadPicture(ctx, picture, &source, &x, &y, &flags, area)) return;

    if ((flags & kPictureNaturalSize) != 0) {
        if (source.file) {
            // A file picture covers the whole rectangle.
            PixelArea work(area.right - area.left, area.bottom - area.top);
            if (!work.Ok()) return;
            const LONG w = area.right - area.left, h = area.bottom - area.top;
            for (LONG py = 0; py < h; ++py)
                for (LONG px = 0; px < w; ++px)
                    work.Set(px, py, source.pixels[static_cast<size_t>((py * source.height / h) * source.width +
                                                                       px * source.width / w)]);
            work.WriteTo(target, area.left, area.top);
            return;
        }
        // The colour table recoloured (and the palette with it); the picture copied to the
        // target's origin at its own size, for the flush to stretch over the window. The bits
        // are drawn at the picture's own origin, not at (x, y): drawn into a caller's rectangle
        // the placement makes (x, y) half the picture's size, and bits drawn there would leave
        // the picture's top-left quarter where its bottom-right belongs.
        Recolour(ctx, target, &source);
        PixelArea work(source.width, source.height);
        if (!work.Ok()) return;
        for (LONG py = 0; py < source.height; ++py)
            for (LONG px = 0; px < source.width; ++px)
                work.Set(px, py, source.pixels[static_cast<size_t>(py * source.width + px)]);
        SelectedPalette palette(target);
        f.batchStretch = 1;
        f.batchWidth = source.width;
        f.batchHeight = source.height;
        work.WriteTo(target, 0, 0);
        return;
    }

    LONG width = area.right - area.left, height = area.bottom - area.top;
    if (f.batchActive != 0 && f.batchStretch != 0) {
        width = f.batchWidth;
        height = f.batchHeight;
    }
    // (x, y) names the picture's right edge or centre, bottom or centre, as the flags say.
    if ((flags & kPictureRight) != 0) x -= source.width;
    if ((flags & kPictureCentreX) != 0) x -= source.width / 2;
    if ((flags & kPictureBottom) != 0) y -= source.height;
    if ((flags & kPictureCentreY) != 0) y -= source.height / 2;

    PixelArea work(width, height);
    if (!work.Ok()) return;
    const bool opaque = (flags & kPictureOpaque) != 0;
    const bool masked = !source.file && !opaque && source.Indexed();
    const COLORREF background = f.pictureBackground;
    if (source.file || opaque || (masked && (flags & kPictureKeepBackground) != 0))
        work.ReadFrom(target, area.left, area.top);
    else if (masked && !ThemedBackground(ctx, page, entry, mode, background, *rect, &work))
        work.Fill(background);
    else if (!masked)
        work.Fill(0);
    for (LONG py = 0; py < source.height; ++py) {
        for (LONG px = 0; px < source.width; ++px) {
            const LONG wx = x + px, wy = y + py;
            if (!work.Inside(wx, wy)) continue;
            const COLORREF c = source.pixels[static_cast<size_t>(py * source.width + px)];
            if (opaque) {
                work.Set(wx, wy, c);
            } else if (masked && source.Transparent(px, py)) {
                continue;  // the background shows
            } else if (masked) {
                work.Set(wx, wy, c);
            } else {
                work.Set(wx, wy, work.Get(wx, wy) | c);  // combined with what the work area holds
            }
        }
    }
    work.WriteTo(target, area.left, area.top);
}

void UiComposePlainPicture(SettingsContext* ctx, HDC dc, const RECT* rect, LONG x, LONG y, DWORD pictureId,
                           DWORD flags) {
    if (ctx == nullptr || ctx->work == nullptr || dc == nullptr || rect == nullptr || flags == 0) return;
    RECT area = *rect;
    HDC target = CompositionTarget(ctx, dc, &area);
    Picture source;
    DWORD size = 0;
    const BYTE* dib = UiLoadPictureResource(ctx, pictureId, &size);  // sets the size first
    if (!DecodeDib(dib, size, &source)) return;
    UiFrameState& f = ctx->work->frame;
    f.batchStretch = 1;
    f.batchWidth = source.width;
    f.batchHeight = source.height;
    const bool recoloured = (flags & kPictureNaturalSize) != 0;
    if (recoloured) Recolour(ctx, target, &source);
    PixelArea work(source.width, source.height);
    if (!work.Ok()) return;
    const LONG left = area.left + x, top = area.top + y;
    work.ReadFrom(target, left, top);
    for (LONG py = 0; py < source.height; ++py)
        for (LONG px = 0; px < source.width; ++px)
            if (!source.Transparent(px, py)) work.Set(px, py, source.pixels[static_cast<size_t>(py * source.width + px)]);
    if (recoloured) {
        SelectedPalette palette(target);
        work.WriteTo(target, left, top);
    } else {
        work.WriteTo(target, left, top);
    }
}

void UiDrawSettingsPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, const RECT* rect,
                           DWORD pictureId, DWORD flags, DWORD mode) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& f = ctx->work->frame;
    const DWORD keptBackground = f.pictureBackground;
    RECT area{};
    if (window != nullptr) {
        GetClientRect(window, &area);
    } else if (rect != nullptr) {
        area = *rect;
        flags |= kPlacedByRectangle;
    } else {
        return;
    }
    LONG x = 0, y = 0;
    if (const UiPictureRow* row = UiFindPictureRow(static_cast<WORD>(pictureId))) {
        x = row->x;
        y = row->y;
        flags |= row->flags;
    }
    if ((flags & kPictureNaturalSize) != 0) {
        HBITMAP bitmap = UiLoadPictureBitmap(ctx, pictureId);
        BITMAP info{};
        if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) area = {0, 0, info.bmWidth, info.bmHeight};
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    if ((flags & kPictureRight) != 0) x += width;
    if ((flags & kPictureCentreX) != 0) x += width / 2;
    if ((flags & kPictureBottom) != 0) y += height;
    if ((flags & kPictureCentreY) != 0) y += height / 2;
    HDC dc = UiGetControlDC(ctx, window);
    if (dc == nullptr) return;
    if (f.altComposer != 0) {
        UiComposePlainPicture(ctx, dc, &area, x, y, pictureId, flags);
        f.altComposer = 0;
    } else {
        UiComposePicture(ctx, page, entry, dc, &area, x, y, pictureId, flags, mode);
    }
    UiReleaseControlDC(ctx, window, dc);
    f.pictureBackground = keptBackground;
}

namespace {

// The palette state of the process: -1 not yet tested, else whether the display needs one.
int g_paletteNeeded = -1;
struct SharedPalette {
    WORD version = 0x300;
    WORD count = 256;
    PALETTEENTRY entries[256]{};
};
SharedPalette g_sharedPalette;

}  // namespace

ULONG_PTR UiPicturePalette(HDC dc, LONG index, COLORREF colour) {
    if (g_paletteNeeded < 0) {
        g_paletteNeeded = 0;
        if (HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
            constexpr COLORREF kProbe = 0xFF3333;
            g_paletteNeeded = GetNearestColor(display, kProbe) != kProbe ? 1 : 0;
            DeleteDC(display);
        }
    }
    if (dc == nullptr) return static_cast<ULONG_PTR>(g_paletteNeeded);
    if (g_paletteNeeded == 0) return 0;
    if (index == -1) {
        HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&g_sharedPalette));
        if (made == nullptr) return 0;
        HPALETTE previous = SelectPalette(dc, made, FALSE);
        if (previous == nullptr) {
            DeleteObject(made);
            return 0;
        }
        RealizePalette(dc);
        return reinterpret_cast<ULONG_PTR>(previous);
    }
    if (index < 0 || index > 255) return 0;
    g_sharedPalette.entries[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return 1;
}

void UiForgetPicturePalette() {
    g_paletteNeeded = -1;
    g_sharedPalette = SharedPalette{};
}
