// Resources of loaded modules (see platform/resources.h).
//
// The bundle a resource module exports as "QsvlResourceBundle" (written by
// resources/compile_resources.py), all numbers little-endian:
//   header   8 bytes "QSVLRES1", u32 total size in bytes, u32 entry count
//   entries  20 bytes each: u32 type, u32 name, u16 language, u16 zero, u32 data offset,
//            u32 data size. A type or name below 0x80000000 is an integer id (at most
//            0xFFFF); with the top bit set, the rest is the offset of a name: u16 length, then
//            that many UTF-16 characters in upper case.
//   data     each resource's bytes, at an offset that is a multiple of 4.
// Every offset and size is checked against the total before it is used, so a damaged
// bundle finds nothing rather than reading outside it.
#include <platform/resources.h>
#include <platform/windows.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "plat_internal.h"

using namespace plat;

namespace {

constexpr char kBundleSymbol[] = "QsvlResourceBundle";
constexpr char kMagic[8] = {'Q', 'S', 'V', 'L', 'R', 'E', 'S', '1'};
constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = 20;
constexpr DWORD kNameFlag = 0x80000000u;

DWORD U32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// A module's bundle after its header and index were checked.
struct Bundle {
    const BYTE* bytes = nullptr;
    DWORD total = 0;
    DWORD count = 0;
    const BYTE* Entry(DWORD i) const { return bytes + kHeaderBytes + size_t(i) * kEntryBytes; }
};

// The bundle of a module; false with the last error set when there is none usable.
bool BundleOf(HMODULE module, Bundle& out) {
    void* handle = LoadedModuleHandle(module);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    const BYTE* bytes = static_cast<const BYTE*>(::dlsym(handle, kBundleSymbol));
    if (bytes == nullptr || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    out.bytes = bytes;
    out.total = U32(bytes + 8);
    out.count = U32(bytes + 12);
    if (out.total < kHeaderBytes || out.count > (out.total - kHeaderBytes) / kEntryBytes) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    return true;
}

// A type or name as the bundle compares it: an id, or a name in upper case.
struct Key {
    bool isId = true;
    WORD id = 0;
    std::u16string name;
};

// "#123" names id 123, as in Windows; other names compare without case.
bool KeyOf(LPCWSTR value, Key& key) {
    if (value == nullptr) return false;
    if (IS_INTRESOURCE(value)) {
        key.isId = true;
        key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value));
        return true;
    }
    const std::u16string_view text(value);
    if (text.size() > 1 && text[0] == u'#') {
        DWORD n = 0;
        for (char16_t c : text.substr(1)) {
            if (c < u'0' || c > u'9' || n > 0xFFFF) return false;
            n = n * 10 + (c - u'0');
        }
        if (n > 0xFFFF) return false;
        key.isId = true;
        key.id = static_cast<WORD>(n);
        return true;
    }
    if (text.empty()) return false;
    key.isId = false;
    key.name = Upper(text);
    return true;
}

bool Matches(const Bundle& b, DWORD stored, const Key& key) {
    if ((stored & kNameFlag) == 0) return key.isId && stored == key.id;
    if (key.isId) return false;
    const DWORD at = stored & ~kNameFlag;
    if (at > b.total || b.total - at < 2) return false;
    const DWORD length = U16(b.bytes + at);
    if (length != key.name.size() || (b.total - at - 2) / 2 < length) return false;
    for (DWORD i = 0; i < length; ++i)
        if (U16(b.bytes + at + 2 + 2 * i) != key.name[i]) return false;
    return true;
}

bool DataInside(const Bundle& b, const BYTE* entry) {
    const DWORD offset = U32(entry + 12);
    const DWORD size = U32(entry + 16);
    return offset <= b.total && size <= b.total - offset;
}

// The entry of type and name; any language when `language` is 0 (language-neutral entries
// first), else exactly that language.
HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    Key typeKey;
    Key nameKey;
    if (!KeyOf(type, typeKey)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!KeyOf(name, nameKey)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Bundle b;
    if (!BundleOf(module, b)) return nullptr;
    bool typeSeen = false;
    bool nameSeen = false;
    const BYTE* chosen = nullptr;
    for (DWORD i = 0; i < b.count; ++i) {
        const BYTE* e = b.Entry(i);
        if (!Matches(b, U32(e), typeKey)) continue;
        typeSeen = true;
        if (!Matches(b, U32(e + 4), nameKey) || !DataInside(b, e)) continue;
        nameSeen = true;
        const WORD entryLanguage = U16(e + 8);
        if (language != 0) {
            if (entryLanguage == language) {
                chosen = e;
                break;
            }
        } else if (chosen == nullptr || (entryLanguage == 0 && U16(chosen + 8) != 0)) {
            chosen = e;
        }
    }
    if (chosen == nullptr) {
        SetLastError(!typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                     : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                                 : ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<BYTE*>(chosen));
}

// The entry a record handle points at, when it is one of the module's entries.
const BYTE* EntryOf(HMODULE module, HRSRC info, Bundle& b) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!BundleOf(module, b)) return nullptr;
    const BYTE* e = reinterpret_cast<const BYTE*>(info);
    const BYTE* first = b.Entry(0);
    if (e < first || e >= first + size_t(b.count) * kEntryBytes || (e - first) % kEntryBytes != 0 || !DataInside(b, e)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return e;
}

// ---- Bitmaps ------------------------------------------------------------------------

// A device-independent bitmap (info header, colour table, rows) as 0x00RRGGBB pixels, top
// row first; false with ERROR_INVALID_DATA for anything that is not a plain bitmap.
bool DecodeDib(const BYTE* p, size_t size, LONG& width, LONG& height, std::vector<DWORD>& pixels) {
    // Header, colour table, then the bits (uncompressed or run-length encoded).
    if (size < sizeof(BITMAPINFOHEADER)) return false;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(p);  // read through copies: any alignment
    BITMAPINFOHEADER header{};
    std::memcpy(&header, p, sizeof header);
    const size_t infoSize = plat::gdi::DibInfoSize(info);
    if (infoSize > size) return false;
    const size_t available = size - infoSize;
    const bool rle = header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4;
    // Run-length codes take what the header says when it says so, else the rest of the data.
    size_t bitsSize = rle && header.biSizeImage != 0 ? header.biSizeImage : available;
    if (bitsSize > available) return false;
    plat::gdi::DibImage image;
    if (!plat::gdi::ReadDib(info, infoSize, p + infoSize, bitsSize, image, nullptr)) return false;
    width = image.width;
    height = image.height;
    pixels.resize(size_t(width) * size_t(height));
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = image.Rgb(x, y);
    return true;
}

HBITMAP MakeBitmap(LONG width, LONG height, const std::vector<DWORD>& pixels, int cx, int cy, UINT flags) {
    const LONG outWidth = cx > 0 ? cx : width;
    const LONG outHeight = cy > 0 ? cy : height;
    std::vector<DWORD> out(size_t(outWidth) * size_t(outHeight));
    for (LONG y = 0; y < outHeight; ++y) {
        const LONG sy = static_cast<LONG>(std::int64_t(y) * height / outHeight);  // nearest pixel
        for (LONG x = 0; x < outWidth; ++x) {
            const LONG sx = static_cast<LONG>(std::int64_t(x) * width / outWidth);
            DWORD pixel = pixels[size_t(sy) * size_t(width) + size_t(sx)];
            if (flags & LR_MONOCHROME) {
                const DWORD luma = (((pixel >> 16) & 0xFF) * 299 + ((pixel >> 8) & 0xFF) * 587 + (pixel & 0xFF) * 114) / 1000;
                pixel = luma >= 128 ? 0xFFFFFF : 0;
            }
            out[size_t(y) * size_t(outWidth) + size_t(x)] = pixel;
        }
    }
    return plat::gdi::NewBitmapFromPixels(outWidth, outHeight, out, (flags & LR_CREATEDIBSECTION) != 0);
}

// The bytes of a bitmap file (file header, then a device-independent bitmap).
bool ReadBitmapFile(LPCWSTR path, std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size >= 14 && size <= 64u * 1024 * 1024;
    if (ok) {
        bytes.resize(size);
        DWORD read = 0;
        ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    if (!ok) SetLastError(ERROR_INVALID_DATA);
    return ok && bytes[0] == 'B' && bytes[1] == 'M';
}

}  // namespace

extern "C" {

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) { return Find(hModule, lpType, lpName, 0); }

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    return Find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    Bundle b;
    const BYTE* e = EntryOf(hModule, hResInfo, b);
    if (e == nullptr) return nullptr;
    return const_cast<BYTE*>(b.bytes + U32(e + 12));
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    Bundle b;
    const BYTE* e = EntryOf(hModule, hResInfo, b);
    return e != nullptr ? U32(e + 16) : 0;
}

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    // Strings are kept in blocks of 16: block (id / 16) + 1 holds the string at id % 16.
    if (uID > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    HRSRC info = FindResourceW(hInstance, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING);
    if (info == nullptr) return 0;
    const BYTE* data = static_cast<const BYTE*>(LoadResource(hInstance, info));
    const DWORD size = SizeofResource(hInstance, info);
    if (data == nullptr) return 0;
    size_t at = 0;
    for (UINT i = 0; i < (uID & 15); ++i) {
        if (size - at < 2) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        at += 2 + size_t(U16(data + at)) * 2;
        if (at > size) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
    }
    if (size - at < 2 || (size - at - 2) / 2 < U16(data + at)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const int length = U16(data + at);
    const auto* text = reinterpret_cast<const WCHAR*>(data + at + 2);
    if (cchBufferMax == 0) {
        // The caller receives a read-only pointer to the string itself (no terminator).
        std::memcpy(lpBuffer, &text, sizeof text);
        return length;
    }
    if (length == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    const int copied = std::min(length, cchBufferMax - 1);
    std::memcpy(lpBuffer, text, size_t(copied) * sizeof(WCHAR));
    lpBuffer[copied] = 0;
    return copied;
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if (type == IMAGE_ICON && (fuLoad & LR_LOADFROMFILE) == 0 && cx >= 0 && cy >= 0) {
        const int wanted = cx > 0 ? cx : (fuLoad & LR_DEFAULTSIZE) != 0 ? 32 : 0;
        return plat::user::LoadModuleIcon(hInst, name, wanted, (fuLoad & LR_SHARED) != 0);
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (type != IMAGE_BITMAP || cx < 0 || cy < 0 || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG width = 0;
    LONG height = 0;
    std::vector<DWORD> pixels;
    if (fuLoad & LR_LOADFROMFILE) {
        std::vector<BYTE> bytes;
        if (IS_INTRESOURCE(name) || !ReadBitmapFile(name, bytes)) {
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        if (!DecodeDib(bytes.data() + 14, bytes.size() - 14, width, height, pixels)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    } else {
        HRSRC info = FindResourceW(hInst, name, RT_BITMAP);
        if (info == nullptr) return nullptr;
        const auto* data = static_cast<const BYTE*>(LoadResource(hInst, info));
        if (data == nullptr) return nullptr;
        if (!DecodeDib(data, SizeofResource(hInst, info), width, height, pixels)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    }
    return MakeBitmap(width, height, pixels, cx, cy, fuLoad);
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

}  // extern "C"
