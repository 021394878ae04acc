// Pictures of the settings. A picture id chooses its resource module by the module ranges;
// its picture-table row gives offsets and placement flags. Pictures of 8 bits per pixel or
// fewer are drawn transparently: the transparent colour (0x3300CC, or the bottom-left
// pixel's colour for 4-bit pictures) shows the background colour, or with flag 0x1 what the
// target already shows. The composition works on the pixels of a 32-bit copy of the target's
// rectangle and copies the result back in one step.
#include "modules/settings_pictures.h"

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
constexpr ModuleRange kModuleRanges[] = {
    {8213, 10000, kBitmapModule}, {6001, 6228, kStringModule}, {6239, 6400, kStringModule},
    {7955, 7972, kStringModule},  {7983, 7999, kStringModule}, {8101, 8169, kStringModule},
    {8184, 8212, kStringModule},  {6229, 6238, kBitmapModule}, {6401, 7954, kBitmapModule},
    {7973, 7982, kBitmapModule},  {8000, 8100, kBitmapModule}, {8170, 8183, kBitmapModule},
};

constexpr COLORREF kTransparent = 0x3300CC;
constexpr LONG kNeutral = 50;
constexpr DWORD kPlacedByRectangle = kPictureCentreX | kPictureCentreY;
constexpr DWORD kBmpFileBlock = 16384;

// A picture as top-down pixels.
struct Picture {
    LONG width = 0;
    LONG height = 0;
    int bits = 0;        // bits per pixel of the source; 0 for bitmaps without known depth
    bool file = false;   // from a bitmap file
    std::vector<COLORREF> pixels;
    COLORREF transparent = kTransparent;
    bool Transparent(LONG x, LONG y) const {
        return bits > 0 && bits <= 8 && pixels[static_cast<size_t>(y * width + x)] == transparent;
    }
};

COLORREF FromQuad(const BYTE* q) { return RGB(q[2], q[1], q[0]); }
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

// Decodes a device-independent bitmap (info header, colour table, bits) of 1, 4, 8, 24 or
// 32 bits per pixel without compression; false when it is not one or does not fit.
bool DecodeDib(const BYTE* data, size_t size, Picture* out) {
    if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h{};
    std::memcpy(&h, data, sizeof h);
    const int bits = h.biBitCount;
    if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const LONG width = h.biWidth;
    const LONG height = h.biHeight > 0 ? h.biHeight : h.biHeight < -0x7FFF ? 0 : -h.biHeight;
    if (width > 0x7FFF || height <= 0 || height > 0x7FFF) return false;
    size_t colours = 0;
    if (bits <= 8) colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << bits);
    if (colours > 256) return false;
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t tableAt = sizeof h;
    const size_t bitsAt = tableAt + colours * 4;
    if (bitsAt > size || stride * static_cast<size_t>(height) > size - bitsAt) return false;
    out->width = width;
    out->height = height;
    out->bits = bits;
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    const BYTE* table = data + tableAt;
    for (LONG row = 0; row < height; ++row) {
        const LONG source = h.biHeight > 0 ? height - 1 - row : row;
        const BYTE* line = data + bitsAt + stride * static_cast<size_t>(source);
        for (LONG x = 0; x < width; ++x) {
            COLORREF c = 0;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                c = index < colours ? FromQuad(table + index * 4) : 0;
            } else {
                c = FromQuad(line + static_cast<size_t>(x) * (bits / 8));
            }
            out->pixels[static_cast<size_t>(row * width + x)] = c;
        }
    }
    // A 4-bit picture is transparent where it has the colour of its bottom-left pixel.
    if (bits == 4) out->transparent = out->pixels[static_cast<size_t>((height - 1) * width)];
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

// The recoloured pixels of a natural-size picture (grey on a monochrome machine).
void Recolour(SettingsContext* ctx, Picture* picture) {
    const BOOL grey = CfgGetItemValue(ctx, Item::zdmMachineTypeColor) == 0 ? TRUE : FALSE;
    for (COLORREF& c : picture->pixels) c = UiAdjustPictureColour(ctx, c, grey);
}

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

}  // namespace

LONG UiGetPictureModuleKind(DWORD pictureId) {
    for (const ModuleRange& r : kModuleRanges)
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
            const LONGLONG image = ((static_cast<LONGLONG>(w) * bits + 31) / 32) * 4 * rows;
            if (w > 0 && rows > 0 && w <= 0x7FFF && rows <= 0x7FFF && info->biCompression == BI_RGB) {
                info->biSizeImage = static_cast<DWORD>(image);
                // The pixels, read in blocks, then the bitmap made from header and pixels.
                std::vector<BYTE> dib(header);
                dib.resize(header.size() + static_cast<size_t>(image));
                size_t at = header.size();
                bool complete = true;
                while (at < dib.size()) {
                    const DWORD want = static_cast<DWORD>(std::min<size_t>(kBmpFileBlock, dib.size() - at));
                    if (!ReadFile(file, dib.data() + at, want, &read, nullptr) || read != want) {
                        complete = false;
                        break;
                    }
                    at += read;
                }
                Picture picture;
                if (complete && DecodeDib(dib.data(), dib.size(), &picture)) {
                    const BITMAPINFO bi = TopDown32(picture.width, picture.height);
                    DWORD* pixels = nullptr;
                    result = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
                    if (result != nullptr) {
                        for (size_t i = 0; i < picture.pixels.size(); ++i) pixels[i] = ToPixel(picture.pixels[i]);
                        if (width != nullptr) *width = picture.width;
                        if (height != nullptr) *height = picture.height;
                    }
                }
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

void UiDrawPictureToWindow(SettingsContext* /*ctx*/, HWND /*window*/, DWORD /*iconId*/) {
    // Icons of the string module need DrawIcon, which the window system does not offer.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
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

void UiComposePicture(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* /*entry*/, HDC dc, const RECT* rect,
                      LONG x, LONG y, ULONG_PTR picture, DWORD flags, DWORD /*mode*/) {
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
        Recolour(ctx, &source);
        PixelArea work(source.width, source.height);
        if (!work.Ok()) return;
        for (LONG py = 0; py < source.height; ++py)
            for (LONG px = 0; px < source.width; ++px)
                work.Set(px, py, source.pixels[static_cast<size_t>(py * source.width + px)]);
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
    const bool masked = !source.file && !opaque && source.bits > 0 && source.bits <= 8;
    const COLORREF background = f.pictureBackground;
    if (source.file || opaque || (masked && (flags & kPictureKeepBackground) != 0))
        work.ReadFrom(target, area.left, area.top);
    else if (masked)
        work.Fill(background);
    else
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
    if (!DecodeDib(UiLoadPictureResource(ctx, pictureId, &size), size, &source)) return;
    UiFrameState& f = ctx->work->frame;
    f.batchStretch = 1;
    f.batchWidth = source.width;
    f.batchHeight = source.height;
    if ((flags & kPictureNaturalSize) != 0) Recolour(ctx, &source);
    PixelArea work(source.width, source.height);
    if (!work.Ok()) return;
    const LONG left = area.left + x, top = area.top + y;
    work.ReadFrom(target, left, top);
    for (LONG py = 0; py < source.height; ++py)
        for (LONG px = 0; px < source.width; ++px)
            if (!source.Transparent(px, py)) work.Set(px, py, source.pixels[static_cast<size_t>(py * source.width + px)]);
    work.WriteTo(target, left, top);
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

int UiPicturePalette(void* dc, LONG index, DWORD colour) {
    (void)dc;
    (void)index;
    (void)colour;
    return 0;
}
