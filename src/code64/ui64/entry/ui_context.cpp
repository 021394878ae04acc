// The user interface's SettingsContexts and the helpers the UI frame shares.
#include "entry/ui_context.h"

#include <platform/windows.h>

#include <cstring>

#include "entry/ui_messages.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/context.h"
#include "settings/font_lists.h"
#include "model/node_queries.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "setup/job_control.h"
#include "setup/printer_data.h"
#include "store/job_control.h"
#include "setup/setup.h"
#include "setup/system_ini.h"
#include "table_ids.h"

namespace {

// Characters of a text (none counts 0).
size_t Length(const WCHAR* text) { return text != nullptr ? static_cast<size_t>(lstrlenW(text)) : 0; }

// Copies text into a buffer of capacity characters; false (buffer emptied) when it does not
// fit with its terminator.
bool CopyFits(WCHAR* buffer, size_t capacity, const WCHAR* text) {
    if (buffer == nullptr || capacity == 0) return false;
    // A null text has length 0, so it gives an empty string and true. With a capacity of 4, "abc"
    // fits (3 + 1) and "abcd" does not.
    const size_t n = Length(text);
    if (n + 1 > capacity) {
        buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, text, n * sizeof(WCHAR));
    buffer[n] = 0;
    return true;
}

// Appends text; false (buffer emptied) when the whole does not fit with its terminator.
bool AppendFits(WCHAR* buffer, size_t capacity, const WCHAR* text) {
    // The end is found by measuring the buffer, so it must already hold a terminated string. On
    // failure the earlier part is dropped too, which keeps a caller from using half a path.
    const size_t at = Length(buffer);
    const size_t n = Length(text);
    if (at + n + 1 > capacity) {
        buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer + at, text, n * sizeof(WCHAR));
    buffer[at + n] = 0;
    return true;
}

// The printer's PRINTER_INFO_2, freed with the holder.
struct PrinterInfo2 {
    explicit PrinterInfo2(HANDLE printer) : info(static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2))) {}
    ~PrinterInfo2() { CfgFreeBuffer(info); }
    // Copying is ruled out because two holders would free the same block. The pointer may be null
    // when the information cannot be read, so users test it first.
    PrinterInfo2(const PrinterInfo2&) = delete;
    PrinterInfo2& operator=(const PrinterInfo2&) = delete;
    PRINTER_INFO_2W* info;
};

}  // namespace

// Runs the shared constructor, then finishes a newly built context according to its open mode. The
// result may be null or lack its WorkRecord, and is then returned without the later steps.
SettingsContext* UiBuildContext(HANDLE printer, HANDLE printer2, void* spare, WORD flags, LONG kind, LONG subKind,
                                const PRINTER_INFO_2W* info) {
    // While set-up routines run every context keeps its INI files in the common folder.
    if (UiIsSetupRunning()) kind |= kKindCommonFolder;
    BOOL reused = FALSE;
    SettingsContext* ctx = CfgCreateContextNoteReuse(printer, printer2, spare, flags, kind, subKind, info, &reused);
    // A parked context is handed back as it was released: its language code, hand-over and
    // default copy were made when it was built, and its device mode is the last caller's.
    if (ctx == nullptr || reused || ctx->work == nullptr) return ctx;
    const WORD openMode = flags & kCreateOpenModeMask;
    // The language code: from the driver file name in open mode 1 (the shared constructor
    // took the help file's, which is what the other modes use).
    if (openMode == 1) UiCacheLanguageCode(ctx);
    // Only open mode 0 with a device mode goes through the hand-over. The default copy is then
    // renewed whether or not anything was handed over; the other modes keep the constructor's
    // copy.
    if (openMode == 0 && ctx->devmode != nullptr) {
        UiHandOverInstallItems(ctx);
        // The default copy follows what the hand-over may have read; the font lists the
        // constructor's copy holds are given back before they are copied again.
        CfgFreeDefaultDevmodeLists(ctx);
        CfgSaveDefaultDevmode(ctx);
    }
    return ctx;
}

SettingsContext* UiCreateContext(HANDLE printer, HANDLE printer2, void* spare, WORD flags, LONG kind) {
    return UiBuildContext(printer, printer2, spare, flags, kind, 0, nullptr);
}

SettingsContext* UiCreateContextSub(HANDLE printer, HANDLE printer2, void* spare, LONG kind, LONG subKind) {
    return UiBuildContext(printer, printer2, spare, 0, kind, subKind, nullptr);
}

SettingsContext* UiCreateContextWithInfo(HANDLE printer, HANDLE printer2, void* spare, LONG kind,
                                         const PRINTER_INFO_2W* info) {
    return UiBuildContext(printer, printer2, spare, 0, kind, 0, info);
}

LONG UiReleaseContextMode(SettingsContext* ctx, WORD mode) { return CfgReleaseContext(ctx, mode); }

LPCWSTR UiGetPrinterSectionName(WCHAR* ignored, SettingsContext* ctx) {
    (void)ignored;
    return CfgGetPrinterName(ctx);
}

LPCWSTR UiGetBatchInstallDoneKey() { return u"BatchInstallDone"; }

BOOL UiGetWindowsDir(WCHAR* buffer, UINT capacity) {
    GetSystemWindowsDirectoryW(buffer, capacity);
    return TRUE;
}

WCHAR* UiJoinUserSettingsPath(WCHAR* buffer, DWORD capacity, LPCWSTR name) {
    if (buffer == nullptr || name == nullptr || capacity == 0) return buffer;
    WCHAR folder[MAX_PATH + 1] = {};
    if (StoGetUserFolderNoContext(folder, MAX_PATH) == 0) {
        buffer[0] = 0;
        return buffer;
    }
    // The chain stops at the first piece that does not fit. Going on would append to the emptied
    // buffer and leave a bare "\" or file name that looks like a valid relative path.
    if (CopyFits(buffer, capacity, folder) && AppendFits(buffer, capacity, u"\\")) AppendFits(buffer, capacity, name);
    return buffer;
}

WCHAR* UiCopyPrinterName(HANDLE ignored, WCHAR* buffer, DWORD capacity, const PRINTER_INFO_2W* info) {
    (void)ignored;
    if (buffer == nullptr) return nullptr;
    // When there is no name, or it is too long, the buffer keeps what it held before. A caller
    // that must notice this sets the first character to 0 beforehand.
    if (info != nullptr && info->pPrinterName != nullptr && Length(info->pPrinterName) < capacity)
        CopyFits(buffer, capacity, info->pPrinterName);
    return buffer;
}

WCHAR* UiGetPrinterName(HANDLE printer, WCHAR* buffer, DWORD capacity) {
    if (buffer == nullptr) return nullptr;
    // The name points into the block this holder owns, so the holder has to live until the copy in
    // the return statement is done.
    PrinterInfo2 p(printer);
    return UiCopyPrinterName(printer, buffer, capacity, p.info);
}

WCHAR* UiGetDriverNameFor(HANDLE printer, WCHAR* buffer) {
    if (buffer == nullptr) return nullptr;
    PrinterInfo2 p(printer);
    // A missing, empty or overlong driver name leads to the model's fallback text. A failed copy
    // has emptied the buffer by then, so nothing of the long name remains.
    if (p.info != nullptr && p.info->pDriverName != nullptr && p.info->pDriverName[0] != 0 &&
        CopyFits(buffer, MAX_PATH, p.info->pDriverName))
        return buffer;
    CopyFits(buffer, MAX_PATH, g_modelRecord.fallbackDriverName);
    return buffer;
}

BOOL UiGetDriverIniPath(WCHAR* buffer, DWORD ignored, DWORD mode, HANDLE printer) {
    (void)ignored;
    if (buffer == nullptr) return FALSE;
    buffer[0] = 0;
    // Any mode other than 1 selects the common folder, and only that branch uses the printer
    // handle.
    const DWORD n = mode == 1 ? StoGetUserFolderNoContext(buffer, MAX_PATH)
                              : StoGetCommonFolderByPrinter(buffer, MAX_PATH, printer);
    if (n == 0 || buffer[0] == 0) {
        buffer[0] = 0;
        return FALSE;
    }
    if (!AppendFits(buffer, MAX_PATH, u"\\") || !AppendFits(buffer, MAX_PATH, g_modelRecord.settingsIniName))
        return FALSE;
    return TRUE;
}

WCHAR* UiGetModelIniPath(HANDLE printer, WCHAR* buffer) {
    if (buffer == nullptr) return nullptr;
    LPCWSTR name = g_modelRecord.modelDataIniName;
    // A colon as second character marks a path with a drive, such as "C:\a.ini", which is taken as
    // it stands without asking for the driver folder. Other names are joined to that folder; a
    // null or empty one gives the folder alone.
    if (name != nullptr && name[0] != 0 && name[1] == u':') {
        CopyFits(buffer, MAX_PATH, name);
        return buffer;
    }
    return UiMakeDriverFilePath(printer, buffer, name);
}

WCHAR* UiMakeDriverFilePath(HANDLE printer, WCHAR* buffer, LPCWSTR fileName) {
    if (buffer == nullptr) return nullptr;
    buffer[0] = 0;
    // The folder call gets no capacity, so the buffer must have MAX_PATH characters. The file name
    // is appended without a separator, so the folder text has to end with one.
    if (!CfgGetDriverDirFor(printer, buffer)) {
        buffer[0] = 0;
        return buffer;
    }
    if (fileName != nullptr) AppendFits(buffer, MAX_PATH, fileName);
    return buffer;
}

namespace {

// The driver folder + a file name, in the WorkRecord's scratch path buffer.
LPCWSTR DriverFileInWork(SettingsContext* ctx, LPCWSTR fileName) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    // The loader INI, help file and bitmap module paths all use this one buffer. Each call
    // overwrites the previous result, so a caller that needs two of them copies the first.
    WCHAR* out = ctx->work->driverFilePath;
    CopyFits(out, MAX_PATH, CfgGetDriverDir(ctx));
    // With no folder the result stays empty rather than becoming a bare file name, which would be
    // searched for elsewhere.
    if (out[0] != 0 && fileName != nullptr) AppendFits(out, MAX_PATH, fileName);
    return out;
}

}  // namespace

LPCWSTR UiGetLoaderIniPath(SettingsContext* ctx) { return DriverFileInWork(ctx, g_modelRecord.installerIniName); }

LPCWSTR UiGetHelpFilePath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    WCHAR help[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD needed = 0;
    // The size is given in bytes and leaves the array's last element free. Registry-backed printer
    // data need not end with a terminator, so one is written there before the text is used.
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"HelpFileName"), &type, reinterpret_cast<BYTE*>(help),
                        MAX_PATH * sizeof(WCHAR), &needed) == ERROR_SUCCESS) {
        help[MAX_PATH] = 0;
        return DriverFileInWork(ctx, help);
    }
    // The localized resource file with "hlp" for its last three characters.
    WCHAR* out = ctx->work->driverFilePath;
    CopyFits(out, MAX_PATH, CfgGetLocalizedFilePath(ctx));
    const size_t n = Length(out);
    // Exactly three characters are copied, without the literal's terminator, because the path's
    // own terminator stays in place: "x.dll" becomes "x.hlp".
    if (n >= 3) std::memcpy(out + n - 3, u"hlp", 3 * sizeof(WCHAR));
    return out;
}

LPCWSTR UiGetBitmapModulePath(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->modelImage == nullptr) return nullptr;
    LPCWSTR name = MdlGetResourceLibraryName(ctx->modelImage);
    if (name == nullptr || name[0] == 0) return nullptr;
    // Casting const away is sound here because the pointer leads to the WorkRecord's writable
    // scratch buffer, not to the model's library name.
    WCHAR* out = const_cast<WCHAR*>(DriverFileInWork(ctx, name));
    const size_t n = Length(out);
    // "...QXRESUS.DLL" becomes "...QXRCSXX.DLL": the letters at length-8, -6 and -5.
    if (n < 8 || n - 8 < Length(CfgGetDriverDir(ctx))) return out;
    out[n - 8] = u'C';
    out[n - 6] = u'X';
    out[n - 5] = u'X';
    return out;
}

LPCWSTR UiCacheLanguageCode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    // The mode is read from the WorkRecord, so that must be filled in before this call. Modes
    // other than 1 use the help file's code.
    if ((ctx->work->openMode & kCreateOpenModeMask) != 1) return CfgCacheHelpLanguageCode(ctx);
    // The copy takes up to 31 characters and a terminator; a missing or longer code leaves an
    // empty string.
    CopyFits(ctx->work->languageCode, 32, UiGetDriverFileLanguageCode(ctx));
    return ctx->work->languageCode;
}

// Answers which of the requested texts are filled in: bit 1 the user name, bit 2 the password, bit
// 4 the network key. Request 7 with a name and a key but no password gives 5, provided secure mode
// is on. With authentication mode 0 the answer is 0 whatever is stored.
WORD UiGetAuthFilledMask(SettingsContext* ctx, WORD request) {
    if (ctx == nullptr || CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationMode) == 0) return 0;
    WORD answer = 0;
    // Each text is read into a buffer of the setting's own bound (terminator included).
    auto filled = [ctx](WORD id, size_t chars) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) return false;
        // The larger of the descriptor's size plus terminator and the given minimum is used: a
        // size of 200 against 129 allocates 201 characters. An unknown item or a failed allocation
        // counts as not filled.
        const size_t need = ItemSize(d->typeWord) + 1 > chars ? ItemSize(d->typeWord) + 1 : chars;
        auto* text = static_cast<WCHAR*>(CfgAlloc(need * sizeof(WCHAR)));
        if (text == nullptr) return false;
        CfgGetItemString(ctx, d, text);
        const bool any = text[0] != 0;
        CfgFreeBuffer(text);
        return any;
    };
    if ((request & 1) && filled(Item::wdmAuthenticationUserName, 129)) answer |= 1;
    if ((request & 2) && filled(Item::wdmAuthenticationPassword, 193)) answer |= 2;
    // The key counts only while secure mode is on, so a key left over from an earlier setting is
    // not reported.
    if ((request & 4) && CfgGetItemDecoded(ctx, Item::zdmPrnFuncAuthenticationSecureMode) != 0 &&
        filled(Item::wdmAuthenticationNetworkKey, 33))
        answer |= 4;
    return answer;
}

ULONG_PTR UiIsLockInfoOn(SettingsContext* ctx) { return CfgGetItemDecoded(ctx, Item::zdmLockInfoLockInfo); }

BOOL UiGetAdminChange(HANDLE printer, DWORD* value) {
    if (value == nullptr) return FALSE;
    DWORD type = 0;
    DWORD needed = 0;
    DWORD read = 0;
    // Data of a size other than four bytes is refused. The result is FALSE both for a stored 0 and
    // for a failed read; the output is written only after a good read, so a caller can tell them
    // apart by presetting it.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"AdminChange"), &type, reinterpret_cast<BYTE*>(&read),
                        sizeof read, &needed) != ERROR_SUCCESS || needed != sizeof read)
        return FALSE;
    *value = read;
    return read != 0 ? TRUE : FALSE;
}

BOOL UiIsUserSizeInMm(SettingsContext* ctx) {
    // 256 is the Windows paper code DMPAPER_USER, a size entered by the user.
    constexpr ULONG_PTR kUserPaperSize = 256;
    return CfgIsMetricUnit(ctx) && CfgGetItemDecoded(ctx, Item::dmPaperSize) == kUserPaperSize ? TRUE : FALSE;
}

BOOL UiIsSlotEnabled(int index) {
    // Indexes count from 1, so index 1 reads element 0, the one slot that is on. Values outside 1
    // to 8, such as 0 or 9, give FALSE without touching the table.
    static constexpr BYTE kSlots[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    return index >= 1 && index <= 8 ? kSlots[index - 1] : FALSE;
}

BOOL UiGetPreviewSwitch() { return FALSE; }

void UiFree(void* block) {
    // The block must come from the global heap, since GlobalFree is what releases it.
    if (block != nullptr) GlobalFree(block);
}

BOOL UiIsBidiEnabled(SettingsContext* ctx) { return StoTestPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

BOOL UiHasServerName(const PRINTER_INFO_2W* info) { return info != nullptr && info->pServerName != nullptr; }

BOOL UiIsConnectionPrinter(HANDLE printer) {
    // If the printer's information cannot be read there is no server name to find, so the printer
    // counts as local here and in UiIsLocalPrinter.
    PrinterInfo2 p(printer);
    return UiHasServerName(p.info);
}

BOOL UiIsLocalPrinter(HANDLE printer) { return UiIsConnectionPrinter(printer) ? FALSE : TRUE; }

namespace {

bool Win2000ServicePack(WORD* major) {
    OSVERSIONINFOEXW v{};
    // The size must be that of the extended structure, otherwise the service-pack numbers are not
    // filled in.
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return false;
    // Version 5.0 is Windows 2000; 5.1 and later fail here, so both service-pack tests are FALSE
    // on them. The output is written only when true is returned.
    if (v.dwMajorVersion != 5 || v.dwMinorVersion != 0) return false;
    *major = v.wServicePackMajor;
    return true;
}

}  // namespace

BOOL UiIsWin2000PreSp4() {
    WORD sp = 0;
    return Win2000ServicePack(&sp) && sp < 4 ? TRUE : FALSE;
}

BOOL UiIsWin2000Sp4() {
    WORD sp = 0;
    return Win2000ServicePack(&sp) && sp == 4 ? TRUE : FALSE;
}

void UiResetForeignSubclass(SettingsContext* ctx, HWND window) {
    // The windows are touched only while one of these two top-level classes exists; otherwise the
    // dialog keeps its subclassed controls.
    if (FindWindowW(u"CorelDRAW 8.0", nullptr) == nullptr && FindWindowW(u"CorelDRAW 9.0", nullptr) == nullptr) {
        UiNoCompatFix(ctx, 0);
        return;
    }
    // Each child gets its class's registered procedure back, undoing any subclassing.
    for (HWND child = GetTopWindow(window); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[49] = {};
        if (GetClassNameW(child, name, 48) == 0) continue;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // A null instance finds the classes the system defines, such as buttons and list boxes.
        // Children of other classes are skipped and keep their current procedure. The loop walks
        // siblings, so windows nested deeper are not visited.
        if (!GetClassInfoExW(nullptr, name, &wc)) continue;
        SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wc.lpfnWndProc));
    }
}

void UiNoCompatFix(SettingsContext* ctx, LONG_PTR value) {
    (void)ctx;
    (void)value;
}

namespace {

// Entry n of a font list: the name (up to 32 UTF-16 units) starts at byte 4 of a 68-byte entry.
constexpr size_t kFontNameOffset = 4;
constexpr size_t kFontNameChars = 32;
// A substitution row holds two names of 32 characters: the face to replace at byte 0 and its
// substitute at byte 64.
constexpr size_t kSubstFaceChars = 32;

// The name at `offset` of entry n of the list the item refers to, into the WorkRecord's text
// buffer; the empty string when the list is missing or too short.
LPCWSTR FontListName(SettingsContext* ctx, WORD listItem, size_t index, size_t entrySize, size_t offset) {
    if (ctx == nullptr || ctx->work == nullptr) return u"";
    SIZE_T size = 0;
    const auto* list = static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgGetItemDecoded(ctx, listItem)), &size));
    WCHAR* out = ctx->work->textBuffer;
    out[0] = 0;
    // The whole entry must lie inside the list: index 2 with 68-byte entries needs 204 bytes. This
    // holds even if the stored count claims more entries.
    if (list == nullptr || (index + 1) * entrySize > size) return out;
    const BYTE* name = list + index * entrySize + offset;
    size_t n = 0;
    for (; n < kFontNameChars; ++n) {
        // Characters are put together from single bytes, low byte first, so the list needs no
        // alignment.
        const WCHAR c = static_cast<WCHAR>(name[2 * n] | (name[2 * n + 1] << 8));
        if (c == 0) break;
        out[n] = c;
    }
    // A name that fills all 32 characters has no terminator in the list, so the buffer must have
    // room for a 33rd. The next lookup overwrites this text.
    out[n] = 0;
    return out;
}

}  // namespace

int UiGetDeviceFontCount(SettingsContext* ctx) {
    return static_cast<int>(CfgGetItemDecoded(ctx, Item::zdmDeviceFontNum) + CfgGetItemDecoded(ctx, Item::zdmOptionFontNum));
}

LPCWSTR UiGetDeviceFontName(SettingsContext* ctx, int index) {
    if (ctx == nullptr || index < 0) return u"";
    const auto devices = static_cast<int>(CfgGetItemDecoded(ctx, Item::zdmDeviceFontNum));
    const auto options = static_cast<int>(CfgGetItemDecoded(ctx, Item::zdmOptionFontNum));
    // One index runs over both lists, built-in fonts first. With 10 device and 3 option fonts,
    // index 11 is option entry 1 and index 13 gives the empty string.
    if (index < devices)
        return FontListName(ctx, Item::zdmDeviceFont, static_cast<size_t>(index), kDeviceFontEntrySize, kFontNameOffset);
    if (index - devices < options)
        return FontListName(ctx, Item::zdmOptionFont, static_cast<size_t>(index - devices), kDeviceFontEntrySize,
                            kFontNameOffset);
    return u"";
}

LPCWSTR UiFindFontSubstitute(SettingsContext* ctx, LPCWSTR faceName) {
    if (ctx == nullptr || faceName == nullptr) return UiGetDeviceFontName(ctx, 0);
    SIZE_T size = 0;
    const auto* table =
        static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmFontTable)), &size));
    const auto count = static_cast<size_t>(CfgGetItemDecoded(ctx, Item::zdmFontTableNum));
    if (table != nullptr) {
        // The stored count and the block's real size both limit the search, so a count that is too
        // large cannot lead past the end.
        for (size_t i = 0; i < count && (i + 1) * kFontTableEntrySize <= size; ++i) {
            const BYTE* face = table + i * kFontTableEntrySize;
            size_t n = 0;
            bool same = true;
            for (; n < kSubstFaceChars; ++n) {
                const WCHAR c = static_cast<WCHAR>(face[2 * n] | (face[2 * n + 1] << 8));
                // Comparing before testing for the end stops at the shorter text's terminator, so
                // the face name is not read beyond it. The match is exact, including case.
                if (c != faceName[n]) {
                    same = false;
                    break;
                }
                if (c == 0) break;
            }
            // Leaving the loop early means both names ended together. A row of 32 characters
            // without terminator matches only if the face name ends there too; a 33-character name
            // does not.
            if (same && (n < kSubstFaceChars || faceName[n] == 0))
                return FontListName(ctx, Item::zdmFontTable, i, kFontTableEntrySize, kSubstFaceChars * 2);
        }
    }
    // A face without a row gets the first device font, as does a null face name.
    return UiGetDeviceFontName(ctx, 0);
}

namespace {

// The byte of a device-mode field, read through the template descriptor of its ItemId.
const BYTE* FieldAddress(const BYTE* devmode, WORD id) {
    if (devmode == nullptr) return nullptr;
    const ItemTable* t = CfgGetTemplateItemTable();
    // Where a field lies comes from the template table, not from fixed offsets. A missing table or
    // an unknown ItemId gives null, which the readers below turn into 0, the same answer as a
    // stored 0.
    for (SHORT i = 0; t != nullptr && i < t->count; ++i)
        if (t->rows[i].id == id) return CfgGetItemAddressIn(const_cast<BYTE*>(devmode), &t->rows[i]);
    return nullptr;
}

}  // namespace

BYTE UiGetMachineTypeBits(const BYTE* devmode) {
    const BYTE* at = FieldAddress(devmode, Item::zdmMachineTypeColor);
    return at != nullptr ? *at : 0;
}

BYTE UiGetNupPostKind(const BYTE* devmode) {
    const BYTE* at = FieldAddress(devmode, Item::zdmNUPPOSTKind);
    return at != nullptr ? *at : 0;
}

SHORT UiGetColorField(const BYTE* devmode) {
    const BYTE* at = FieldAddress(devmode, Item::dmColor);
    // The two bytes are joined low byte first: 02 00 gives 2, the Windows value DMCOLOR_COLOR.
    return at != nullptr ? static_cast<SHORT>(at[0] | (at[1] << 8)) : 0;
}

const UiNupRow* UiGetNupTable(int* count) {
    // N-up kinds and the pages each puts on one sheet.
    static constexpr UiNupRow kRows[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};
    if (count != nullptr) *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
    return kRows;
}
