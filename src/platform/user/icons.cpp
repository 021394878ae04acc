// Icons of resource modules: an icon group (RT_GROUP_ICON) names its images (RT_ICON), each a
// device-independent bitmap of twice the icon's height, the colour image over a 1-bit mask.
// LoadIconW and LoadImageW(IMAGE_ICON) read one image into the icon table; DrawIconEx draws
// it as Windows does, the mask ANDed with the target and the image XORed over it.
#include "user_internal.h"

#include <platform/resources.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "../gdi/gdi_internal.h"

namespace plat::user {
namespace {

constexpr int kDefaultIconSize = 32;  // SM_CXICON and SM_CYICON
#define RT_GROUP_ICON_ID 14

// Both arrays hold width * height entries and share the index y * width + x, which DrawIconEx
// relies on when it copies them in one loop.
struct Icon {
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> colour;  // 0x00RRGGBB, top row first
    std::vector<BYTE> mask;     // 1: the target shows through
    bool shared = false;
};

// An HICON is a key into this map, not a pointer, so a stale or foreign handle is found missing
// instead of being dereferenced. Access is guarded by Lock().
struct IconTable {
    std::map<ULONG_PTR, std::unique_ptr<Icon>> icons;
    std::map<std::pair<HINSTANCE, std::u16string>, HICON> shared;  // by module and name
    ULONG_PTR next = 0x48000;
};

IconTable& Icons() {
    // The table is never deleted, so it remains usable while static objects are destroyed at exit.
    static auto* table = new IconTable();
    return *table;
}

// Reads byte by byte in little-endian order, so the resource data need not be aligned.
WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD U32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

std::u16string KeyOf(LPCWSTR name) {
    // For an integer resource the pointer holds the number itself and must not be read as text.
    if (IS_INTRESOURCE(name)) return u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)));
    std::u16string key;
    for (size_t i = 0; name[i] != 0; ++i) {
        const char16_t c = name[i];
        // ASCII letters are folded to upper case, so "App" and "APP" share one cache entry.
        key += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return key;
}

// Reads one RT_ICON image: the header's height covers the image and the mask.
bool ReadIconImage(const BYTE* data, size_t size, Icon& icon) {
    if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
    // A copy is made because the header is edited below and the resource data is read-only here.
    std::vector<BYTE> info(data, data + size);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biHeight <= 0 || header->biHeight % 2 != 0 ||
        header->biCompression != BI_RGB)
        return false;
    // Halved before the size calls, so that they measure the colour image alone and the mask
    // begins right after it.
    header->biHeight /= 2;
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const size_t infoSize = gdi::DibInfoSize(bmi);
    const size_t imageSize = gdi::DibBitsSize(bmi);
    // infoSize is checked first; otherwise the unsigned subtraction could wrap round and let a
    // truncated image through.
    if (infoSize > size || imageSize == 0 || imageSize > size - infoSize) return false;
    gdi::DibImage image;
    if (!gdi::ReadDib(bmi, infoSize, data + infoSize, imageSize, image, nullptr)) return false;
    const LONG width = image.width, height = image.height;
    // Mask rows are one bit per pixel, padded to 32 bits: 32 pixels take 4 bytes and 48 take 8.
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t maskAt = infoSize + imageSize;
    // Dividing the remaining bytes by the stride avoids a product that could overflow.
    if ((size - maskAt) / maskStride < static_cast<size_t>(height)) return false;
    icon.width = width;
    icon.height = height;
    icon.colour.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    icon.mask.resize(icon.colour.size());
    for (LONG y = 0; y < height; ++y) {
        // With a height of 32, the top row y = 0 reads the last stored row, 31.
        const BYTE* maskRow = data + maskAt + maskStride * static_cast<size_t>(height - 1 - y);  // bottom-up
        for (LONG x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            icon.colour[i] = image.Rgb(x, y);
            // The highest bit is the leftmost pixel: x = 10 is in byte 1, shifted right by 5.
            icon.mask[i] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return true;
}

// The icon of the group name in the module, the image nearest the wanted width (0: the first).
std::unique_ptr<Icon> ReadModuleIcon(HINSTANCE module, LPCWSTR name, int wanted) {
    HRSRC group = FindResourceW(module, name, MAKEINTRESOURCEW(RT_GROUP_ICON_ID));
    if (group == nullptr) return nullptr;  // FindResourceW's error stands
    const auto* dir = static_cast<const BYTE*>(LoadResource(module, group));
    const DWORD dirSize = SizeofResource(module, group);
    // The group starts with a 6-byte header, whose second word must be 1 for icons and whose third
    // is the image count. Entries of 14 bytes follow, so three images need 6 + 42 = 48 bytes.
    if (dir == nullptr || dirSize < 6 || U16(dir + 2) != 1) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const WORD count = U16(dir + 4);
    if (count == 0 || dirSize < 6u + 14u * count) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    size_t best = 0;
    for (size_t i = 0; i < count && wanted > 0; ++i) {
        // The width is a single byte, in which 256 is written as 0.
        auto widthOf = [&](size_t k) { return dir[6 + 14 * k] == 0 ? 256 : int(dir[6 + 14 * k]); };
        // A strict comparison keeps the earlier image on a tie: for a wanted width of 40, 32
        // listed before 48 stays chosen.
        if (std::abs(widthOf(i) - wanted) < std::abs(widthOf(best) - wanted)) best = i;
    }
    // The last word of an entry is the resource id of its RT_ICON image.
    const WORD id = U16(dir + 6 + 14 * best + 12);
    (void)U32;
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
    if (image == nullptr) return nullptr;
    auto icon = std::make_unique<Icon>();
    if (!ReadIconImage(static_cast<const BYTE*>(LoadResource(module, image)), SizeofResource(module, image), *icon)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return icon;
}

// The caller must hold the lock. Numbers go up by 4 instead of being reused, so the handle of a
// destroyed icon does not come to mean a newer one.
HICON AddIcon(std::unique_ptr<Icon> icon) {
    IconTable& t = Icons();
    t.next += 4;
    t.icons.emplace(t.next, std::move(icon));
    return reinterpret_cast<HICON>(t.next);
}

}  // namespace

// A shared load returns the cached handle for the same module, name and wanted width, while other
// loads create a new icon for the caller to destroy. The lock is not held while the module's
// resources are read.
HICON LoadModuleIcon(HINSTANCE module, LPCWSTR name, int wanted, bool shared) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::pair<HINSTANCE, std::u16string> key{module, KeyOf(name) + u"/" + std::u16string(1, char16_t(wanted))};
    if (shared) {
        Guard g(Lock());
        const auto it = Icons().shared.find(key);
        if (it != Icons().shared.end()) return it->second;
    }
    std::unique_ptr<Icon> icon = ReadModuleIcon(module, name, wanted);
    if (icon == nullptr) return nullptr;
    icon->shared = shared;
    Guard g(Lock());
    HICON handle = AddIcon(std::move(icon));
    if (shared) Icons().shared[key] = handle;
    return handle;
}

}  // namespace plat::user

using namespace plat::user;

extern "C" {

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;
    (void)hbrFlickerFreeDraw;
    Icon icon;
    {
        Guard g(Lock());
        const auto it = Icons().icons.find(reinterpret_cast<ULONG_PTR>(hIcon));
        if (it == Icons().icons.end()) {
            SetLastError(ERROR_INVALID_CURSOR_HANDLE);
            return FALSE;
        }
        // The icon is copied under the lock, so another thread may destroy it while the drawing
        // goes on without the lock.
        icon = *it->second;
    }
    // DI_NORMAL is DI_MASK and DI_IMAGE together; with neither set there is nothing to draw, which
    // counts as success.
    if ((diFlags & DI_NORMAL) == 0) return TRUE;
    // A given size wins, then the default of 32 if asked for, then the icon's own. A 48-pixel icon
    // with width 0 and DI_DEFAULTSIZE is drawn 32 wide.
    const int width = cxWidth > 0 ? cxWidth : (diFlags & DI_DEFAULTSIZE) != 0 ? kDefaultIconSize : icon.width;
    const int height = cyWidth > 0 ? cyWidth : (diFlags & DI_DEFAULTSIZE) != 0 ? kDefaultIconSize : icon.height;
    // The mask (white where the target shows) and the image, as 32-bit bitmaps.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = icon.width;
    // The negative height makes the bitmap top-down, matching the icon's arrays. Rows of 32-bit
    // pixels have no padding, so one index serves both.
    bi.bmiHeader.biHeight = -icon.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* maskBits = nullptr;
    DWORD* imageBits = nullptr;
    HBITMAP mask = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&maskBits), nullptr, 0);
    HBITMAP image = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&imageBits), nullptr, 0);
    HDC source = CreateCompatibleDC(hdc);
    BOOL ok = mask != nullptr && image != nullptr && source != nullptr;
    if (ok) {
        for (size_t i = 0; i < icon.colour.size(); ++i) {
            // ANDing with black clears the target so that XOR then sets the image colour; ANDing
            // with white keeps it. Over a target of 0x123456, mask 0 and image 0xFF0000 give
            // 0xFF0000, while mask 1 and image 0 leave 0x123456.
            maskBits[i] = icon.mask[i] != 0 ? 0xFFFFFF : 0;
            imageBits[i] = icon.colour[i];
        }
        HGDIOBJ kept = SelectObject(source, mask);
        if ((diFlags & DI_MASK) != 0)
            ok = StretchBlt(hdc, xLeft, yTop, width, height, source, 0, 0, icon.width, icon.height, SRCAND) && ok;
        // Without the mask step the target has not been cleared, so the image is copied instead of
        // XORed.
        SelectObject(source, image);
        if ((diFlags & DI_IMAGE) != 0)
            ok = StretchBlt(hdc, xLeft, yTop, width, height, source, 0, 0, icon.width, icon.height,
                            (diFlags & DI_MASK) != 0 ? SRCINVERT : SRCCOPY) &&
                 ok;
        // The original bitmap goes back into the DC first, because GDI does not delete a bitmap
        // that is still selected.
        SelectObject(source, kept);
    }
    if (source != nullptr) DeleteDC(source);
    if (mask != nullptr) DeleteObject(mask);
    if (image != nullptr) DeleteObject(image);
    return ok;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    // Zero sizes with DI_DEFAULTSIZE draw at 32 by 32 whatever the icon's own size.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
    Guard g(Lock());
    IconTable& t = Icons();
    const auto it = t.icons.find(reinterpret_cast<ULONG_PTR>(hIcon));
    // System icons are shared handles with no table entry; they are never destroyed either.
    if (it == t.icons.end()) return hIcon != nullptr;
    // The cache of shared icons still holds this handle and would go on returning it after an
    // erase.
    if (!it->second->shared) t.icons.erase(it);  // shared icons stay for the module's life
    return TRUE;
}

}  // extern "C"
