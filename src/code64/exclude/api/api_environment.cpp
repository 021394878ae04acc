// The environment a session runs in: shift defaults, the OS kind, terminal-server and
// macro locks, the model INI's interface bits, installed fonts, and checks of files named
// by outside programs.
#include <platform/windows.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "api/api_checks.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "settings/status_bytes.h"
#include "store/host.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// The quality set that the user print macro names when colour and quality are left free.
constexpr ULONG_PTR kFreeQualityMacro = 160;
// Face names are compared within the 32 characters a logical font holds.
constexpr size_t kFaceChars = 32;

// The family search of ApiIsFontInstalled: TrueType families by exact face name; the
// vertical variants ("@Name") are not families a caller names.
struct FamilySearch {
    std::u16string face;
    BOOL found = FALSE;
};

// Returning 0 ends the enumeration and 1 asks for the next font, so a match stops the search at
// once.
int CALLBACK MatchFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM param) {
    (void)metrics;
    auto* search = reinterpret_cast<FamilySearch*>(param);
    if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == u'@') return 1;
    // Case counts here: "arial" does not find "Arial".
    if (search->face == font->lfFaceName) {
        search->found = TRUE;
        return 0;
    }
    return 1;
}

// Converts from the system code page, reading at most 4096 bytes. The buffer starts with one unit
// per byte, which suffices because no character gives more units than it has bytes, and is then
// cut to the number written. A failed conversion returns 0 and leaves an empty text, which the
// callers refuse.
std::u16string Wide(const char* text) {
    if (text == nullptr) return {};
    const int n = static_cast<int>(strnlen(text, 4096));
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) out.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text, n, out.data(), n)));
    return out;
}

// C:\a and C:/a pass, as does a text starting with two backslashes. C:a fails because it depends
// on the drive's current folder.
bool IsAbsolute(const std::u16string& p) {
    return (p.size() >= 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/')) || (p.size() >= 2 && p[0] == u'\\' && p[1] == u'\\');
}

bool EndsWithNoCase(const std::u16string& text, std::u16string_view tail) {
    // Keeps the unsigned subtraction below from wrapping when the text is shorter than the tail.
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char16_t a = text[text.size() - tail.size() + i], b = tail[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

void ApiApplyShiftDefaults(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    LONG minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Only the result is used, not the range: anything but 0 leaves both settings as they are.
    if (MdlGetShiftMarginRange(ctx, &minX, &maxX, &minY, &maxY) != 0) return;
    for (WORD id : {Item::zdmShiftDir, Item::zdmShiftMarginX}) {
        // A setting without a node keeps its value, since there is no model value to copy.
        if (MdlGetItemNode(id, ctx) == nullptr) continue;
        if (ItemDescriptor* d = CfgFindItem(ctx, id))
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(MdlGetNodeValue(id, ctx)));
    }
}

void ApiSetOsKind(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    CfgWriteOsKind(ctx, StoIsNt5OrLater() ? kOsKindNt5 : kOsKindNt4);
}

BOOL ApiIsTerminalServerLocked(SettingsContext* ctx) { return ctx != nullptr && CfgGetTse(ctx) != 0 ? TRUE : FALSE; }

BOOL ApiIsTerminalServerUserLocked(SettingsContext* ctx) {
    return ApiIsTerminalServerLocked(ctx) && CfgGetAdmin(ctx) == 0 ? TRUE : FALSE;
}

BOOL ApiIsUserMacroQuality(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    return CfgGetItemValue(ctx, Item::zdmUseUserMacro) != 0 && CfgGetItemValue(ctx, Item::zdmUserPrintMacro) == kFreeQualityMacro
               ? TRUE
               : FALSE;
}

DWORD ApiReadFunc1Bits(SettingsContext* ctx) {
    if (ctx == nullptr) return 0;
    WCHAR path[MAX_PATH] = {};
    if (!ApiBuildModelIniPath(ctx->printer, ctx, path) || path[0] == 0) return 0;
    // Each call queries the INI again; a missing key gives 0, which reads as no bit set.
    return GetPrivateProfileIntW(u"QSVLAPI", u"QSVLAPIFunc1", 0, path);
}

// One common bit is enough: mask 0x5 answers 1 when only 0x4 is set.
BOOL ApiHasFunc1Bits(SettingsContext* ctx, DWORD mask) { return (ApiReadFunc1Bits(ctx) & mask) != 0 ? TRUE : FALSE; }

BOOL ApiIsFontInstalled(const char* name) {
    FamilySearch search;
    search.face = Wide(name);
    if (search.face.empty()) return FALSE;
    if (search.face.size() > kFaceChars) search.face.resize(kFaceChars);
    const HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (dc == nullptr) return FALSE;
    LOGFONTW all{};
    // With this character set and the empty face name of the zeroed structure, the enumeration
    // covers all families in all character sets.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &all, MatchFamily, reinterpret_cast<LPARAM>(&search), 0);
    ReleaseDC(desktop, dc);
    return search.found;
}

BOOL ApiCheckFileType(LONG kind, const char* path) {
    const std::u16string wide = Wide(path);
    if (wide.empty() || !IsAbsolute(wide)) return FALSE;
    if (kind == kApiFileBitmap) {
        HANDLE file = INVALID_HANDLE_VALUE;
        const BOOL ok = CfgOpenBmpFile(wide.c_str(), &file);
        if (file != INVALID_HANDLE_VALUE && file != nullptr) CloseHandle(file);
        return ok ? TRUE : FALSE;
    }
    if (kind == kApiFileOverlay) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FALSE;
        return EndsWithNoCase(wide, u".vpo") ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL ApiProbeWritablePath(const char* path, char* fullPath, size_t fullPathSize) {
    const std::u16string wide = Wide(path);
    if (wide.empty() || wide.size() >= MAX_PATH) return FALSE;
    auto probe = [&wide]() -> bool {
        // This test must come first: CREATE_ALWAYS would empty an existing file and the delete
        // would then remove it.
        if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return true;  // exists: writable enough to name
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        // The handle must be closed before the delete, because it was opened without
        // FILE_SHARE_DELETE.
        CloseHandle(h);
        DeleteFileW(wide.c_str());
        return true;
    };
    bool ok = probe();
    if (!ok) {
        const DWORD error = GetLastError();
        const size_t slash = wide.rfind(u'\\');
        // With C:\a present, C:\a\b\x.vpo passes by making b for a moment; if a is missing too,
        // CreateDirectoryW fails and the answer is 0.
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && slash != std::u16string::npos && slash > 0) {
            // One missing folder is made for the probe and removed again.
            const std::u16string folder = wide.substr(0, slash);
            if (CreateDirectoryW(folder.c_str(), nullptr)) {
                ok = probe();
                RemoveDirectoryW(folder.c_str());
            }
        }
    }
    if (!ok) return FALSE;
    if (fullPath != nullptr && fullPathSize > 0) {
        WCHAR full[MAX_PATH + 1] = {};
        const DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
        // A result of MAX_PATH or more is the size needed, not a text written. The path as given
        // is used then, and it fits because longer ones were refused at the start.
        if (n == 0 || n >= MAX_PATH) std::memcpy(full, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
        // One character stays free for the terminator: a size of 100 gives 99, a size of 1000
        // gives MAX_PATH (260).
        const int cap = static_cast<int>(fullPathSize - 1 < MAX_PATH ? fullPathSize - 1 : MAX_PATH);
        // Clears all of fullPathSize, so the caller must pass the buffer's true size.
        std::memset(fullPath, 0, fullPathSize);
        CfgWideToAnsi(fullPath, full, cap);
        fullPath[fullPathSize - 1] = 0;
    }
    return TRUE;
}
