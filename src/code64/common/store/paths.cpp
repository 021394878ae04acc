/*
 * Builds and takes apart file paths for the store. The builders fetch a base folder from Windows,
 * the printer's driver or the store's own folders, and append a name that StoIsPlainFileName has
 * accepted, so the result stays directly in that folder. The splitting functions return pointers
 * into the caller's string and allocate nothing. Two functions expand system-relative forms, and
 * the last ones check names and step through text lines.
 */
#include "store/paths.h"

#include <platform/windows.h>

#include <string_view>

#include "settings/cfg_alloc.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/store_text.h"

using sto::Join;
using sto::Length;

namespace {

// The directory from GetSystemDirectoryW or GetWindowsDirectoryW into a MAX_PATH buffer;
// 0 when it cannot be had.
template <typename Getter>
size_t FetchDir(WCHAR* buffer, Getter get) {
    const UINT n = get(buffer, MAX_PATH);
    // When the buffer is too small, these calls return the size they need, so MAX_PATH or more
    // means there is no usable path in it.
    if (n == 0 || n >= MAX_PATH) {
        buffer[0] = 0;
        return 0;
    }
    return n;
}

// folder + "\" + name, when the folder is non-empty and shorter than size and the whole
// path fits.
WCHAR* BuildIn(WCHAR* buffer, DWORD size, const WCHAR* folder, size_t folderLength, LPCWSTR name) {
    if (buffer == nullptr || size == 0) return buffer;
    // Emptied first, so a refused name, a missing folder or a path that is too long does not leave
    // older content behind.
    buffer[0] = 0;
    if (folderLength == 0 || folderLength >= size || !StoIsPlainFileName(name)) return buffer;
    Join(buffer, size, folder, u"\\", name);
    return buffer;
}

}  // namespace

DWORD StoGetSystemDir(WCHAR* buffer, DWORD size, SettingsContext* /*ctx*/) {
    if (buffer == nullptr || size == 0) return 0;
    const UINT n = GetSystemDirectoryW(buffer, size);
    if (n == 0 || n >= size) {
        buffer[0] = 0;
        return 0;
    }
    return n;
}

WCHAR* StoBuildCommonFolderPath(WCHAR* buffer, DWORD size, LPCWSTR name, SettingsContext* ctx) {
    WCHAR folder[MAX_PATH];
    const DWORD n = StoGetCommonFolder(folder, MAX_PATH, ctx);
    return BuildIn(buffer, size, folder, n, name);
}

WCHAR* StoBuildSystemDirPath(WCHAR* buffer, DWORD size, LPCWSTR name) {
    WCHAR folder[MAX_PATH];
    const size_t n = FetchDir(folder, GetSystemDirectoryW);
    return BuildIn(buffer, size, folder, n, name);
}

WCHAR* StoBuildWindowsDirPath(WCHAR* buffer, DWORD size, LPCWSTR name) {
    WCHAR folder[MAX_PATH];
    const size_t n = FetchDir(folder, GetWindowsDirectoryW);
    return BuildIn(buffer, size, folder, n, name);
}

WCHAR* StoBuildDriverDirPath(WCHAR* buffer, DWORD size, LPCWSTR name, HANDLE printer) {
    if (buffer == nullptr || size == 0 || !StoIsPlainFileName(name)) return buffer;
    auto* info = static_cast<DRIVER_INFO_3W*>(StoGetDriverInfo(printer, 3));
    if (info == nullptr) return buffer;
    const WCHAR* path = info->pDriverPath;
    // Ends as the length of the directory with its backslash: "C:\drv\x.dll" gives 7. With the
    // name "a.ini" the buffer must then hold 7 + 5 + 1 = 13 characters.
    size_t cut = 0;
    for (size_t i = 0; path != nullptr && path[i] != 0; ++i)
        if (path[i] == u'\\') cut = i + 1;
    const size_t nameLength = Length(name);
    if (cut > 0 && cut + nameLength + 1 <= size) {
        for (size_t i = 0; i < cut; ++i) buffer[i] = path[i];
        for (size_t i = 0; i < nameLength; ++i) buffer[cut + i] = name[i];
        buffer[cut + nameLength] = 0;
    } else {
        buffer[0] = 0;
    }
    // The driver path is read out of this block, so it is freed only after the copy, on both
    // branches.
    CfgFreeBuffer(info);
    return buffer;
}

WCHAR* StoResolveSystemRelativePath(WCHAR* buffer, DWORD size, LPCWSTR path) {
    if (buffer == nullptr || size == 0) return buffer;
    buffer[0] = 0;
    if (path == nullptr) return buffer;
    size_t ups = 0;
    const WCHAR* rest = path;
    while (rest[0] == u'.' && rest[1] == u'.' && rest[2] == u'\\') {
        ++ups;
        rest += 3;
    }
    // Only paths that start with "..\" are handled; others leave the buffer empty.
    if (ups == 0) return buffer;
    WCHAR system[MAX_PATH];
    size_t cut = FetchDir(system, GetSystemDirectoryW);
    // Each round removes one folder. "C:\Windows\System32" is 19 long; the scan stops at 11,
    // behind the last backslash, and dropping that leaves 10, "C:\Windows". So "..\a.ini" becomes
    // "C:\Windows\a.ini".
    for (size_t k = 0; k < ups; ++k) {
        while (cut > 0 && system[cut - 1] != u'\\') --cut;
        if (cut == 0) return buffer;  // fewer backslashes than "..\" parts
        --cut;                        // drop the backslash itself
    }
    system[cut] = 0;
    Join(buffer, size, system, u"\\", rest);
    return buffer;
}

BOOL StoGetUserSettingsFilePath(WCHAR* buffer, LPCWSTR name, DWORD size, SettingsContext* ctx) {
    if (buffer == nullptr || size == 0 || name == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    buffer[0] = 0;
    WCHAR folder[MAX_PATH];
    DWORD n;
    if (!StoIsTerminalServer(ctx->printer) || (ctx->work->kind & kKindCommonFolder) != 0)
        n = StoGetCommonFolder(folder, MAX_PATH, ctx);
    else
        n = StoGetUserFolder(folder, MAX_PATH, ctx);
    if (n == 0) return FALSE;
    WCHAR file[MAX_PATH];
    // The folder part is dropped before the extension changes, so "C:\in\x.vst" yields "x.vsr". A
    // path ending in a backslash has no name and fails here.
    if (!StoReplaceExtension(file, StoFindFileName(name), u"vsr") || !StoIsPlainFileName(file)) return FALSE;
    return Join(buffer, size, folder, u"\\", file) ? TRUE : FALSE;
}

BOOL StoExpandSystemPathVars(WCHAR* path, DWORD size, SettingsContext* /*ctx*/) {
    if (path == nullptr || size == 0) return FALSE;
    if (path[0] != 0 && path[1] == u':') return TRUE;
    const size_t length = Length(path);
    static const WCHAR kDrive[] = u"%SYSTEMDRIVE%";
    static const WCHAR kRoot[] = u"%SYSTEMROOT%";
    if (length < MAX_PATH && sto::StartsWithNoCase(path, kDrive)) {
        WCHAR rest[MAX_PATH];
        // The rest is saved before the path is emptied, because the result goes back into the same
        // buffer.
        Join(rest, MAX_PATH, path + Length(kDrive));
        WCHAR system[MAX_PATH];
        const size_t n = FetchDir(system, GetSystemDirectoryW);
        path[0] = 0;
        // Three characters are the drive root, such as "C:\", and the fourth in the size test is
        // the terminator.
        if (n >= 3 && n < size && size >= Length(rest) + 4) {
            system[3] = 0;
            Join(path, size, system, rest);
        }
        return path[0] != 0 ? TRUE : FALSE;
    }
    // "%SYSTEMROOT%" is taken as written, in capitals; "%SYSTEMDRIVE%" in any case.
    if (length < MAX_PATH && std::u16string_view(path).starts_with(kRoot)) {
        WCHAR rest[MAX_PATH];
        Join(rest, MAX_PATH, path + Length(kRoot));
        // The rest keeps its leading backslash; the builder adds one of its own.
        WCHAR windows[MAX_PATH];
        const size_t n = FetchDir(windows, GetWindowsDirectoryW);
        path[0] = 0;
        if (n > 0 && n < size) Join(path, size, windows, u"\\", rest);
        return path[0] != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

// Only backslashes separate here; a forward slash stays part of the name. A path that ends in a
// backslash gives an empty string, not null.
LPCWSTR StoFindFileName(LPCWSTR path) {
    if (path == nullptr) return nullptr;
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p)
        if (*p == u'\\') name = p + 1;
    return name;
}

LPCWSTR StoFindExtension(LPCWSTR path, int* length) {
    if (length) *length = 0;
    LPCWSTR name = StoFindFileName(path);
    if (name == nullptr) return nullptr;
    LPCWSTR dot = nullptr;
    for (LPCWSTR p = name; *p != 0; ++p)
        if (*p == u'.') dot = p;
    // Without a dot the whole name comes back with length 0, so callers must go by the length and
    // not by the pointer.
    if (dot == nullptr) return name;
    if (length) *length = static_cast<int>(Length(dot + 1));
    return dot + 1;
}

// The base ends at the first dot, while StoFindExtension starts at the last: "a.b.vst" has a base
// of length 1 and an extension of length 3. When the path has no file name, the path itself comes
// back with length 0.
LPCWSTR StoFindBaseName(LPCWSTR path, int* length) {
    if (length) *length = 0;
    LPCWSTR name = StoFindFileName(path);
    if (name == nullptr) return nullptr;
    if (*name == 0) return path;
    int n = 0;
    while (name[n] != 0 && name[n] != u'.') ++n;
    if (length) *length = n;
    return name;
}

BOOL StoHasShortExtension(LPCWSTR name) {
    int base = 0;
    int ext = 0;
    if (StoFindBaseName(name, &base) == nullptr || base == 0) return FALSE;
    StoFindExtension(name, &ext);
    return (ext >= 1 && ext <= 3) ? TRUE : FALSE;
}

BOOL StoReplaceExtension(WCHAR* buffer, LPCWSTR path, LPCWSTR extension) {
    if (buffer == nullptr || path == nullptr || extension == nullptr || path[0] == 0) return FALSE;
    LPCWSTR name = StoFindFileName(path);
    LPCWSTR dot = nullptr;
    for (LPCWSTR p = name; *p != 0; ++p)
        if (*p == u'.') dot = p;
    // A name without a dot gets the extension added behind a new dot.
    const size_t keep = dot ? static_cast<size_t>(dot - path) : Length(path);
    const size_t extLength = Length(extension);
    // There is no size parameter: the buffer must hold MAX_PATH characters, and the sum counts the
    // dot and the terminator. The buffer may be `path` itself, since all lengths are taken before
    // the first write and kept characters stay at their index.
    if (keep + 1 + extLength + 1 > MAX_PATH) return FALSE;
    for (size_t i = 0; i < keep; ++i) buffer[i] = path[i];
    buffer[keep] = u'.';
    for (size_t i = 0; i < extLength; ++i) buffer[keep + 1 + i] = extension[i];
    buffer[keep + 1 + extLength] = 0;
    return TRUE;
}

BOOL StoSetVsqExtension(WCHAR* buffer, LPCWSTR path) { return StoReplaceExtension(buffer, path, u"vsq"); }

BOOL StoIsAbsolutePath(LPCWSTR path) {
    if (path == nullptr || path[0] == 0) return FALSE;
    // The backslash is required, because "C:x" is relative to the current folder of that drive.
    if (path[1] == u':' && path[2] == u'\\') return TRUE;
    return (path[0] == u'\\' && path[1] == u'\\') ? TRUE : FALSE;
}

const char* StoSkipLine(const char* text, DWORD* count) {
    DWORD n = 0;
    if (text == nullptr) {
        if (count) *count = 0;
        return nullptr;
    }
    while (text[n] != 0 && text[n] != '\n') ++n;
    // For "ab\ncd" the count is 3 and the result points at "c". A last line without a line feed
    // also counts its terminator, so the caller must track where the text ends.
    ++n;  // the line feed, or the terminator
    if (count) *count = n;
    return text + n;
}

BOOL StoIsPlainFileName(LPCWSTR name) {
    if (name == nullptr || name[0] == 0) return FALSE;
    // Only the whole names "." and ".." are refused; a name like "..a" is an ordinary file name.
    if ((name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0)) return FALSE;
    for (LPCWSTR p = name; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/' || *p == u':' || *p < 0x20) return FALSE;
    return TRUE;
}

BOOL StoIsSafeIniName(LPCWSTR name) {
    if (name == nullptr) return FALSE;
    for (LPCWSTR p = name; *p != 0; ++p)
        if (*p == u'[' || *p == u']' || *p == u'=' || *p == u'\r' || *p == u'\n' || *p == 0) return FALSE;
    return TRUE;
}
