// Install presets, the user code and the print-notification query.
#include "store/install_presets.h"

#include <cstring>

#include "model/judge_eval.h"
#include "settings/cfg_alloc.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/settings_files.h"

#include <platform/atomic_file.h>
#include <platform/windows.h>

namespace {

constexpr DWORD kPathChars = 260;
constexpr DWORD kTextChars = 513;
// Default for reading NumDeficonfiles: a missing key comes back as this value, and the import then
// treats it like a count of 0.
constexpr DWORD kNoList = 0xFFFF;
inline constexpr WCHAR kUserIni[] = u"QXUSER.ini";
inline constexpr WCHAR kUserCodeSection[] = u"MELVO UserCode";
inline constexpr WCHAR kNotifyLibrary[] = u"XMPNInf.dll";

// Zero-filled wide buffers of CfgAlloc, freed with the scope.
class WideBuffer {
public:
    // The allocation can fail, so callers test the buffer before they use get().
    explicit WideBuffer(DWORD chars) : p_(static_cast<WCHAR*>(CfgAlloc(chars * sizeof(WCHAR)))), n_(chars) {}
    ~WideBuffer() { CfgFreeBuffer(p_); }
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    WCHAR* get() const { return p_; }
    DWORD size() const { return n_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    WCHAR* p_;
    DWORD n_;
};

// Answers a pointer into path itself: the text after the last separator, the whole path when there
// is none, an empty text when it ends in one, and null for null.
LPCWSTR NamePart(LPCWSTR path) {
    LPCWSTR name = path;
    for (LPCWSTR p = path; p != nullptr && *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return name;
}

WCHAR Upper(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c; }

// The backslash is required: "C:\a" passes, while "C:a" and "C:/a" do not.
bool AbsoluteWithDrive(LPCWSTR path) {
    return path != nullptr && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
           path[1] == u':' && path[2] == u'\\';
}

// True for a directory as well.
bool FileExists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void SetText(SettingsContext* ctx, WORD id, LPCWSTR text) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, text);
}

}  // namespace

// Compares only the first 8 characters of the names without their folders, ignoring ASCII case:
// "PRESET01A.ini" matches "preset01B.ini". Shorter names must end together. The first match wins,
// and without one *index stays as it was.
BOOL UiFindPresetFileIndex(LPCWSTR file, LONG recordCount, const PresetRecord* records, LONG* index) {
    if (file == nullptr || records == nullptr) return FALSE;
    LPCWSTR name = NamePart(file);
    for (LONG r = 0; r < recordCount; ++r) {
        LPCWSTR other = NamePart(records[r].file);
        int i = 0;
        for (; i < 8 && name[i] != 0 && Upper(name[i]) == Upper(other[i]); ++i) {
        }
        if (i == 8 || Upper(name[i]) == Upper(other[i])) {
            if (index != nullptr) *index = r;
            return TRUE;
        }
    }
    return FALSE;
}

// Both buffers must hold kPathChars characters. The answer tells only whether a comment was found;
// the name is filled in either way.
BOOL UiReadPresetNameComment(LPCWSTR file, LPCWSTR section, WCHAR* name, WCHAR* comment) {
    if (file == nullptr || section == nullptr || name == nullptr || comment == nullptr) return FALSE;
    StoReadIniString(section, u"setname", u"", name, kPathChars, file);
    return StoReadIniString(section, u"setcomment", u"", comment, kPathChars, file) != 0 ? TRUE : FALSE;
}

BOOL UiWriteIniInt(LPCWSTR ini, LPCWSTR section, LONG value, LPCWSTR key) {
    // The longest LONG, -2147483648, takes 11 characters and a terminator.
    WCHAR text[16];
    StoFormatDecimal(text, value);
    StoWriteIniString(section, key, text, ini);
    return TRUE;
}

// Walks the numbered file entries of an INI section. For each, it resolves the settings file and
// the path of its list copy, then lets the flags decide whether the pair is added to the preset
// list, converted, put in place or has its list copy deleted. An entry that is empty or cannot be
// resolved is skipped without failing the import.
BOOL StoImportDefaultConfigFiles(LPCWSTR ini, LPCWSTR section, DWORD flags, SettingsContext* ctx, LONG recordCount,
                                 const PresetRecord* records) {
    if (ini == nullptr || section == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const bool asPresets = (flags & kImportAsPresets) != 0;
    const bool install = (flags & kImportInstallation) != 0;
    const bool modelOnly = (flags & kImportModelOnly) != 0;
    // Clearing has to come before the count is read below, so that presets starts from the list as
    // it then stands. An installation limited to the model adds to the existing list.
    if (asPresets && !(flags & kImportKeepList) && !(install && modelOnly)) CfgClearPresetList(ctx);

    LONG presets = StoReadPresetCount(ctx);
    const DWORD n = StoReadIniInt(section, u"NumDeficonfiles", static_cast<INT>(kNoList), ini);
    if (n == kNoList || n == 0) return TRUE;

    WideBuffer file(kPathChars), listCopy(kPathChars), name(kTextChars), comment(kTextChars);
    if (!file || !listCopy || !name || !comment) return FALSE;
    if (!AbsoluteWithDrive(CfgGetIniPath(ctx))) return FALSE;

    BOOL answer = TRUE;
    // However large the count in the file is, the walk ends at entry 65534.
    for (DWORD i = 1; i <= n && i <= 0xFFFE; ++i) {
        WCHAR key[32] = u"Deficonfiles";
        // The prefix is 12 characters long, so the number lands right behind it: entry 3 reads
        // "Deficonfiles3".
        StoFormatDecimal(key + 12, static_cast<LONG>(i));
        file.get()[0] = 0;
        StoReadIniString(section, key, u"", file.get(), kPathChars, ini);
        if (file.get()[0] == 0 || !StoResolveListFileName(file.get(), kPathChars, ctx)) continue;
        // The buffers are shared by all entries; emptying them keeps one entry's path from being
        // taken for the next one's.
        listCopy.get()[0] = 0;
        if (!StoMakeReadOnlyListPath(listCopy.get(), file.get(), kPathChars, ctx)) continue;

        if (asPresets) {
            // The name and comment come from the settings file itself, under the same section
            // name, not from the INI file that lists it.
            UiReadPresetNameComment(file.get(), section, name.get(), comment.get());
            bool add = false;
            if (modelOnly) {
                const bool fits = StoIsFileEnabledForModel(file.get(), ctx) && StoCheckFileConditions(file.get(), ctx) &&
                                  StoCheckFileWatermarkOff(file.get(), ctx);
                if (fits && install) {
                    add = true;
                } else if (fits && !UiFindPresetFileIndex(listCopy.get(), recordCount, records, nullptr) && i != 1 &&
                           (flags & kImportKeepList)) {
                    add = true;
                }
            } else {
                add = StoIsFileEnabledForModel(file.get(), ctx) != 0;
            }
            if (add) {
                if (presets + 1 > kMaxPresets) break;  // the list is full: the import ends here
                // Only an entry that was really added counts towards kMaxPresets.
                if (StoAddSettingsFileEntry(listCopy.get(), name.get(), comment.get(), 0, ctx)) ++presets;
                if (modelOnly && !install && !StoCheckVstHeader(listCopy.get(), CfgGetPrinterName(ctx), SF_READ, ctx,
                                                                nullptr, nullptr, nullptr, 0, kVstExact))
                    StoConvertSettingsFile(listCopy.get(), file.get(), SF_PRESET, ctx);
            }
            // Independent of add: an entry that the checks above turned down is converted as well.
            if (flags & kImportConvert) StoConvertSettingsFile(listCopy.get(), file.get(), SF_PRESET, ctx);
        }
        if (flags & kImportPutInPlace) {
            BOOL r = StoCopyFromDriverDir(file.get(), nullptr, 2, ctx);
            // Only an installation gets a second try at the copy.
            if (install && !r) r = StoCopyFromDriverDir(file.get(), nullptr, 2, ctx);
            if (!FileExists(listCopy.get())) {
                // An installation first fetches the list copy from the driver directory under the
                // file's own name; conversion follows only if the result has no version.
                if (install) StoCopyFromDriverDir(listCopy.get(), NamePart(file.get()), 1, ctx);
                if (!StoHasVstVersion(listCopy.get(), ctx)) StoConvertSettingsFile(listCopy.get(), file.get(), SF_PRESET, ctx);
                // From here the entry counts as placed, even if copying the settings file itself
                // failed above.
                r = TRUE;
            } else if (!(flags & kImportKeepListCopy)) {
                StoConvertSettingsFile(listCopy.get(), file.get(), SF_PRESET, ctx);
            }
            answer = r;
        }
        // Comes last because the steps above still use the list copy.
        if (flags & kImportDeleteListCopy) DeleteFileW(listCopy.get());
    }
    // An INI section without a file list has already returned and gets no mark.
    if (install && answer) UiWriteIniInt(ini, section, 1, u"DrvInstPresetDone");
    return answer;
}

BOOL StoWriteUserCodeText(LPCWSTR section, LPCWSTR code, LPCWSTR path) {
    // A null code must not reach the profile call, which would delete the key instead of storing
    // an empty text.
    if (section == nullptr || code == nullptr || path == nullptr) return FALSE;
    return StoWriteIniString(section, u"UserCodeString", code, path);
}

// Tries the preset out: the device mode is saved, the file is loaded over it, the model's rule for
// the preset control is evaluated, and the saved bytes are put back. ctx->devmode must span
// kDevmodeBufferSize bytes. When the load sets bit 0 of the last error, the rule is not evaluated
// and the answer is TRUE.
BOOL StoCheckDefaultPresetAllowed(LPCWSTR file, SettingsContext* ctx) {
    if (file == nullptr || ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    BYTE* kept = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    if (kept == nullptr) return FALSE;
    std::memcpy(kept, ctx->devmode, kDevmodeBufferSize);
    StoLoadSettingsFile(ctx->printer, file, SF_PRESET | SF_CALLER_MARK, ctx);
    BOOL allowed = TRUE;
    if ((CfgGetLastError(ctx) & 1) == 0) {
        // The lookup goes from item to control reference, page, control and model node. A missing
        // link leaves node null, which allows the preset.
        const ItemControlRef* ref = CfgFindItemControlRef(Item::zdmPresetNo);
        const PageEntry* page = ref != nullptr ? CfgFindPage(ctx, static_cast<SHORT>(ref->pageId)) : nullptr;
        const ControlEntry* control = page != nullptr ? CfgFindControlByCtrlId(ctx, page, ref->controlId) : nullptr;
        const ModelNode* node = control != nullptr ? MdlFindNodeByKey(control->nameKey, ctx) : nullptr;
        // Only a positive result refuses: 0 allows the preset, 1 does not.
        allowed = (node == nullptr || MdlEvalNodeChoice(node, ctx) <= 0) ? TRUE : FALSE;
    }
    // Must follow the evaluation, which works on the context with the preset loaded, and must run
    // on every path after the load.
    std::memcpy(ctx->devmode, kept, kDevmodeBufferSize);
    CfgFreeBuffer(kept);
    return allowed;
}

// Brings the printer's user code from the common INI file into the settings items. A printer
// without an entry takes over the most recent code with its use set to 0, and a missing file is
// started with empty entries. Every FALSE is answered before an item changes.
BOOL StoLoadUserCode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WideBuffer path(kPathChars), code(kPathChars), text(kPathChars);
    if (!path || !code || !text) return FALSE;
    if (StoBuildCommonFolderPath(path.get(), kPathChars, kUserIni, ctx) == nullptr) return FALSE;
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (printer == nullptr) return FALSE;

    LONG use = 0;
    if (FileExists(path.get())) {
        // Read as text first, because an integer read with default 0 could not tell a missing key
        // from a stored "0".
        StoReadIniString(printer, u"UserCode", u"", text.get(), kPathChars, path.get());
        const bool hasUse = text.get()[0] != 0;
        if (hasUse) {
            use = static_cast<INT>(StoReadIniInt(printer, u"UserCode", 0, path.get()));
            StoReadIniString(printer, u"UserCodeString", u"", code.get(), kPathChars, path.get());
        } else {
            // The most recent code becomes the printer's own, so that the next load, which
            // finds "UserCode", reads it from "UserCodeString".
            StoReadIniString(kUserCodeSection, u"MRUUserCode", u"", code.get(), kPathChars, path.get());
            StoWriteIniString(printer, u"UserCode", u"0", path.get());
            StoWriteUserCodeText(printer, code.get(), path.get());
        }
    } else {
        // Nothing is read into code on this path, so it is still zero-filled and the items below
        // receive an empty text.
        StoWriteIniString(printer, u"UserCode", u"0", path.get());
        StoWriteIniString(printer, u"UserCodeString", u"", path.get());
        StoWriteIniString(kUserCodeSection, u"MRUUserCode", u"", path.get());
    }
    const LONG fix = static_cast<INT>(StoReadIniInt(printer, u"UserCodeFIX", 0, path.get()));

    // Going through DWORD keeps the upper half of a 64-bit value zero: -1 is stored as 0xFFFFFFFF.
    CfgSetItemValue(ctx, Item::zdmLogCodeUse, static_cast<ULONG_PTR>(static_cast<DWORD>(use)));
    SetText(ctx, Item::zdmLogCode, code.get());
    SetText(ctx, Item::zdmDllLogCode, code.get());
    CfgWriteUserCodeFix(ctx, static_cast<ULONG_PTR>(static_cast<DWORD>(fix)));
    return TRUE;
}

// The device-mode application loads the user code only where the common module is built
// in; no library of this system has it, so the call loads nothing there and answers 1.
BOOL StoLoadUserCodeIfEnabled(SettingsContext* ctx) { return CfgIsCommonModuleOn() ? StoLoadUserCode(ctx) : TRUE; }

// Asks a library in the system directory which job notifications the printer supports and which
// are switched on. If the library, one of its two functions or the capability query fails, both
// support items become 0 and the switched-on items keep their values.
void CfgQueryPrintNotification(SettingsContext* ctx, DWORD flags) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    auto clearSupport = [ctx] {
        CfgSetItemValue(ctx, Item::zdmSupportFunc2SelectJobComplete, 0);
        CfgSetItemValue(ctx, Item::zdmSupportFunc2SelectJobErr, 0);
    };
    WideBuffer path(kPathChars);
    if (!path) return clearSupport();
    const UINT n = GetSystemDirectoryW(path.get(), kPathChars);
    // Room is needed for the backslash, 11 name characters and the terminator. The test also
    // catches a directory too long for the buffer, where n is the size required and the buffer
    // holds no path.
    if (n == 0 || n + 2 + 12 > kPathChars) return clearSupport();
    path.get()[n] = u'\\';
    // sizeof counts bytes and includes the terminator, so the copy also ends the path.
    std::memcpy(path.get() + n + 1, kNotifyLibrary, sizeof kNotifyLibrary);
    HMODULE library = LoadLibraryW(path.get());
    if (library == nullptr) return clearSupport();
    using Capability = DWORD (*)(const char* printer, DWORD* bits);
    using Value = DWORD (*)(DWORD* bits);
    auto capability = reinterpret_cast<Capability>(reinterpret_cast<void (*)()>(GetProcAddress(library, "XMGetPrintNotificationCapability")));
    auto value = reinterpret_cast<Value>(reinterpret_cast<void (*)()>(GetProcAddress(library, "XMGetPrintNotificationValue")));
    if (capability == nullptr || value == nullptr) {
        FreeLibrary(library);
        return clearSupport();
    }
    char printer[260] = {};
    // The limit of 259 leaves the last zero byte in place; without a printer name the library is
    // given an empty text.
    if (LPCWSTR name = CfgGetPrinterName(ctx)) CfgWideToAnsi(printer, name, 259);
    DWORD bits = 0;
    // Zero means success here. Bit 0 stands for job complete and bit 1 for job error, so bits of 2
    // gives 0 and 1.
    if (capability(printer, &bits) != 0) {
        clearSupport();
    } else {
        CfgSetItemValue(ctx, Item::zdmSupportFunc2SelectJobComplete, bits & 1);
        CfgSetItemValue(ctx, Item::zdmSupportFunc2SelectJobErr, (bits >> 1) & 1);
        DWORD on = 0;
        // Bit 0 of flags leaves the current choices alone and refreshes only the support items.
        if (!(flags & 1) && value(&on) == 0) {
            CfgSetItemValue(ctx, Item::zdmFunc2SelectJobComplete, on & 1);
            CfgSetItemValue(ctx, Item::zdmFunc2SelectJobErr, (on >> 1) & 1);
        }
    }
    // The two function pointers are invalid from here on, so both calls have to come earlier.
    FreeLibrary(library);
}
