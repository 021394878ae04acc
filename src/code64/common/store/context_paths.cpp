// Names and paths a context keeps in its WorkRecord: printer and driver names, the
// language codes, the settings INI path, the driver directory and the files in it.
#include <platform/windows.h>

#include <cstring>
#include <string_view>

#include "store/context_paths.h"

#include "model/node_queries.h"
#include "qsvl/model_record.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/store_text.h"

namespace {

// Appends text to a field of `capacity` characters; false (field unchanged) when it does not fit.
bool Append(WCHAR* field, size_t capacity, const WCHAR* text) {
    // Lengths count characters without the terminator; the extra 1 reserves room for it. A field
    // of MAX_PATH (260) therefore takes a result of at most 259 characters.
    const size_t have = sto::Length(field);
    const size_t add = sto::Length(text);
    if (have + add + 1 > capacity) return false;
    std::memcpy(field + have, text, add * sizeof(WCHAR));
    field[have + add] = 0;
    return true;
}

// Falls back to the global record when the context is null or carries no record of its own, so
// callers can read the result without a null test.
const ModelRecord* RecordOf(const SettingsContext* ctx) {
    return (ctx && ctx->modelRecord) ? ctx->modelRecord : &g_modelRecord;
}

// Looks only for a colon in second place, so "C:\a.ini" counts and a UNC path is handled as a bare
// name. The test of path[0] comes first so that an empty text is not read past its terminator.
bool IsAbsolute(const WCHAR* path) { return path && path[0] != 0 && path[1] == u':'; }

// Position of the two characters before the extension's dot of the file-name part, or -1.
int LanguageLettersAt(const WCHAR* path) {
    // Example: "C:\d\abcus.dll" has 14 characters, its name starts at 5 and its last dot is at 10,
    // so the result is 8, the place of the "u".
    const size_t len = sto::Length(path);
    size_t nameStart = 0;
    for (size_t i = 0; i < len; ++i)
        if (path[i] == u'\\' || path[i] == u'/') nameStart = i + 1;
    size_t dot = len;
    // The search runs backwards and stops at the start of the name, so a dot in a folder name is
    // not taken for the extension's dot.
    for (size_t i = len; i > nameStart; --i)
        if (path[i - 1] == u'.') {
            dot = i - 1;
            break;
        }
    // -1 also covers a name with fewer than two characters before the dot: "a.dll" has no letters
    // to exchange.
    if (dot == len || dot < nameStart + 2) return -1;
    return static_cast<int>(dot - 2);
}

// The display-language table's spelling of a two-letter code, compared without case.
LPCWSTR FindLanguageCode(WCHAR a, WCHAR b) {
    // The row numbered 0xFFFF ends the table, and rows without a code are passed over. The
    // returned pointer belongs to the table, so callers copy the text and do not free it.
    for (const LanguageRow* row = CfgGetLanguageTable(); row->number != 0xFFFF; ++row)
        if (row->code && sto::Lower(row->code[0]) == sto::Lower(a) && sto::Lower(row->code[1]) == sto::Lower(b)) return row->code;
    return nullptr;
}

// The buffer must hold MAX_PATH characters. The directory keeps its trailing backslash, which lets
// callers append a file name directly.
bool DriverDirInto(HANDLE printer, WCHAR* buffer) {
    buffer[0] = 0;
    auto* info = static_cast<DRIVER_INFO_3W*>(StoGetDriverInfo(printer, 3));
    if (info != nullptr && info->pDriverPath != nullptr) {
        const WCHAR* path = info->pDriverPath;
        size_t cut = 0;
        // cut ends up one past the last backslash: "C:\W\x\drv.dll" gives 7 and leaves "C:\W\x\".
        for (size_t i = 0; path[i] != 0; ++i)
            if (path[i] == u'\\') cut = i + 1;
        // A driver path without a backslash, or with a directory of MAX_PATH characters or more,
        // leaves the buffer empty. The system directory is not tried then, because driver
        // information was available.
        if (cut > 0 && cut < MAX_PATH) {
            std::memcpy(buffer, path, cut * sizeof(WCHAR));
            buffer[cut] = 0;
        }
        CfgFreeBuffer(info);
        return buffer[0] != 0;
    }
    // Also reached when the information came without a driver path; that block is released here.
    CfgFreeBuffer(info);
    // Without driver information: the 64-bit driver directory under the system directory.
    const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    // GetSystemDirectoryW answers 0 on failure and the needed size when the buffer is too small,
    // so both cases end with an empty buffer.
    if (n == 0 || n >= MAX_PATH) {
        buffer[0] = 0;
        return false;
    }
    return Append(buffer, MAX_PATH, u"\\spool\\drivers\\x64\\3\\");
}

}  // namespace

// The caller owns the returned CfgAlloc block. The name is queried anew at each call, as there is
// no context here to keep it.
WCHAR* CfgGetPrinterNameCopy(HANDLE printer) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return nullptr;
    WCHAR* copy = nullptr;
    if (info->pPrinterName != nullptr) {
        const size_t len = sto::Length(info->pPrinterName);
        copy = static_cast<WCHAR*>(CfgAlloc((len + 1) * sizeof(WCHAR)));
        if (copy) std::memcpy(copy, info->pPrinterName, len * sizeof(WCHAR));
    }
    CfgFreeBuffer(info);
    return copy;
}

LPCWSTR CfgGetPrinterName(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WorkRecord* w = ctx->work;
    // The name is fetched once and then served from the WorkRecord. After a failed query the field
    // stays empty, so the next call asks again.
    if (w->printerName[0] == 0) {
        auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
        if (info != nullptr) {
            sto::CopyCut(w->printerName, 261, info->pPrinterName);
            // The same printer information is passed on here, so the block may only be freed
            // afterwards.
            StoCachePrinterInfo(info, ctx);
            CfgFreeBuffer(info);
        }
    }
    return w->printerName;
}

LPCWSTR CfgGetDriverName(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WorkRecord* w = ctx->work;
    if (w->driverName[0] == 0) {
        auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
        if (info != nullptr) {
            sto::CopyCut(w->driverName, 32, info->pDriverName);
            StoCachePrinterInfo(info, ctx);
            CfgFreeBuffer(info);
        }
    }
    // A fallback name copied here fills the cache too, so later calls return it without asking for
    // the printer information again.
    if (w->driverName[0] == 0) sto::CopyCut(w->driverName, 32, RecordOf(ctx)->fallbackDriverName);
    return w->driverName;
}

LPCWSTR CfgCacheLanguageCode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    // Writes the same field as CfgCacheHelpLanguageCode: whichever of the two ran last determines
    // what earlier returned pointers show.
    sto::CopyCut(ctx->work->languageCode, 32, CfgGetLanguageCode(ctx));
    return ctx->work->languageCode;
}

LPCWSTR CfgCacheHelpLanguageCode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    LPCWSTR code = u"us";
    // One character longer than the size passed to GetPrinterDataW, so the terminator set below
    // has room even after a full-length value.
    WCHAR help[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"HelpFileName"), &type, reinterpret_cast<BYTE*>(help),
                        MAX_PATH * sizeof(WCHAR), &needed) == ERROR_SUCCESS) {
        help[MAX_PATH] = 0;
        const int at = LanguageLettersAt(help);
        // Letters that the language table does not know leave the code at "us", as does a help
        // file name without a language part.
        if (at >= 0)
            if (LPCWSTR found = FindLanguageCode(help[at], help[at + 1])) code = found;
    }
    sto::CopyCut(ctx->work->languageCode, 32, code);
    return ctx->work->languageCode;
}

// The path is built again at each call. When no folder can be found, iniPath keeps what it held
// before.
LPCWSTR CfgGetIniPath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WorkRecord* w = ctx->work;
    LPCWSTR name = RecordOf(ctx)->settingsIniName;
    if (IsAbsolute(name)) {
        sto::CopyCut(w->iniPath, MAX_PATH, name);
        return w->iniPath;
    }
    WCHAR folder[MAX_PATH] = {};
    DWORD got = 0;
    // The per-user folder is considered only on a terminal server, and only if the context's kind
    // lacks kKindCommonFolder.
    const bool common = !StoIsTerminalServer(ctx->printer) || (w->kind & kKindCommonFolder);
    // StoGetUserFolder takes the folder out of w->iniPath when that already holds a drive path, so
    // iniPath must not be cleared before this call.
    if (!common) got = StoGetUserFolder(folder, MAX_PATH, ctx);
    if (common || got == 0) got = StoGetCommonFolder(folder, MAX_PATH, ctx);
    if (got > 0) {
        sto::CopyCut(w->iniPath, MAX_PATH, folder);
        // A path that does not fit is emptied as a whole, so that no caller opens a truncated
        // name.
        if (!Append(w->iniPath, MAX_PATH, u"\\") || !Append(w->iniPath, MAX_PATH, name)) w->iniPath[0] = 0;
    }
    return w->iniPath;
}

BOOL CfgGetIniPathFor(WCHAR* buffer, int mode, HANDLE printer) {
    if (buffer == nullptr) return FALSE;
    buffer[0] = 0;
    // Mode 1 selects the per-user folder and other values the common one. The buffer must hold
    // MAX_PATH characters.
    const DWORD got = mode == 1 ? StoGetUserFolderNoContext(buffer, MAX_PATH)
                                : StoGetCommonFolderByPrinter(buffer, MAX_PATH, printer);
    if (got == 0) return FALSE;
    if (!Append(buffer, MAX_PATH, u"\\") || !Append(buffer, MAX_PATH, g_modelRecord.settingsIniName)) {
        buffer[0] = 0;
        return FALSE;
    }
    return TRUE;
}

LPCWSTR CfgGetDriverDir(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    // driverDir is rebuilt here and is also the result buffer of CfgGetDriverFilePath and
    // CfgGetLocalizedFilePath. A pointer from one of them shows the new content after a call to
    // another.
    DriverDirInto(ctx->printer, ctx->work->driverDir);
    return ctx->work->driverDir;
}

BOOL CfgGetDriverDirFor(HANDLE printer, WCHAR* buffer) {
    if (buffer == nullptr) return FALSE;
    return DriverDirInto(printer, buffer) ? TRUE : FALSE;
}

LPCWSTR CfgGetModelDataPath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WorkRecord* w = ctx->work;
    LPCWSTR name = RecordOf(ctx)->modelDataIniName;
    if (IsAbsolute(name)) {
        sto::CopyCut(w->modelDataPath, MAX_PATH, name);
    } else {
        // The directory is copied to a field of its own, so the finished path survives later
        // changes to driverDir.
        sto::CopyCut(w->modelDataPath, MAX_PATH, CfgGetDriverDir(ctx));
        if (!Append(w->modelDataPath, MAX_PATH, name)) w->modelDataPath[0] = 0;
    }
    return w->modelDataPath;
}

LPCWSTR CfgGetDriverFilePath(SettingsContext* ctx, LPCWSTR fileName) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    // Cuts the field back to the bare directory before the name is added. fileName must therefore
    // not point into driverDir.
    CfgGetDriverDir(ctx);
    if (!Append(ctx->work->driverDir, MAX_PATH, fileName)) ctx->work->driverDir[0] = 0;
    return ctx->work->driverDir;
}

LPCWSTR CfgGetLocalizedFilePath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WCHAR* path = ctx->work->driverDir;
    CfgGetDriverDir(ctx);
    const size_t dirLength = sto::Length(path);
    LPCWSTR name = MdlGetResourceLibraryName(ctx->modelImage);
    if (name == nullptr || !Append(path, MAX_PATH, name)) return path;
    const int at = LanguageLettersAt(path);
    // Also rejects the -1 of a name without language letters. With the directory "C:\d\" (5
    // characters) and the name "abcus.dll", at is 8, and the code "jp" turns the name into
    // "abcjp.dll".
    if (at >= static_cast<int>(dirLength)) {
        LPCWSTR code = CfgGetLanguageCode(ctx);
        if (code && code[0] && code[1]) {
            // The letters are exchanged in place, so the path's length and terminator stay as they
            // are and no further room is needed.
            path[at] = code[0];
            path[at + 1] = code[1];
        }
    }
    return path;
}

BOOL CfgIsJapaneseResource(SettingsContext* ctx) {
    const WCHAR* path = CfgGetLocalizedFilePath(ctx);
    const size_t len = sto::Length(path);
    // "...jp.dll": the two letters right before a three-letter extension.
    if (len < 6 || path[len - 4] != u'.') return FALSE;
    // For a path ending in "abcjp.dll", the offsets 6 and 5 from the end hit "j" and "p", and
    // offset 4 the dot.
    return (sto::Lower(path[len - 6]) == u'j' && sto::Lower(path[len - 5]) == u'p') ? TRUE : FALSE;
}

LPCWSTR CfgReadModelName(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WorkRecord* w = ctx->work;
    WCHAR path[MAX_PATH];
    sto::CopyCut(path, MAX_PATH, CfgGetModelDataPath(ctx));
    StoReadIniString(u"Models", CfgGetDriverName(ctx), u"", w->modelName, 33, path);
    // An empty name is reported as nullptr, so callers get either a usable text or none.
    return w->modelName[0] ? w->modelName : nullptr;
}

WORD CfgReadLocaleCountry() {
    WCHAR country[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 7);
    // Only the first digit counts: "1", "20" and "52" give 1, 2 and 5, while "49" gives 0. If the
    // locale call fails, the zeroed buffer leads to 0 as well.
    if (country[0] == u'1' || country[0] == u'2' || country[0] == u'5') return static_cast<WORD>(country[0] - u'0');
    return 0;
}

DWORD CfgApplyLocaleDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const WORD group = CfgReadLocaleCountry();
    const WORD known = group != 0 ? 1 : 0;
    const WORD paper = group != 0 ? 1 : 9;
    // The three flags follow from the group alone: group 5 stores 9 nowhere but 1, 1, 5, and group
    // 0 stores 9, 0, 0.
    ctx->work->localeFlags[0] = paper;
    ctx->work->localeFlags[1] = known;
    ctx->work->localeFlags[2] = group;
    return CfgSetItemValue(ctx, Item::zdmLocaleID, group);
}
