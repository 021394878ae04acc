// Settings files seen from the user interface.
#include "setup/settings_files.h"

#include <platform/ini.h>

#include <string>
#include <vector>

#include "entry/ui_messages.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "setup/job_control.h"
#include "setup/stamp_lists.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/paths.h"
#include "store/settings_files.h"

namespace {

// Job-control items handed over after a full load: the user code is read from the
// component, the other job items (user code excepted) are pushed to it.
constexpr DWORD kJcMaskUserCode = 0x1;
constexpr DWORD kJcMaskJobItems = 0x389E;
// Characters of the list of a file's section names.
constexpr DWORD kSectionNamesChars = 32767;

// A full load reads every setting of the file: no class bit besides the caller's mark and
// the read bit.
bool IsFullLoad(DWORD flags) { return (flags & ~(SF_CALLER_MARK | SF_READ)) == 0; }

// Runs inside the load, after the repairs and before the merge: the job-control component
// is opened for the printer under its own name (the load may have put the driver's name in
// its place), the user code read from it and the job items pushed to it.
void HandOverJobItems(SettingsContext* ctx, void* data) {
    const auto* printerName = static_cast<const std::u16string*>(data);
    PrinterSectionScope scope(ctx, printerName->c_str());
    if (UiJcOpen(ctx) == 0) {
        UiJcPullItems(ctx, kJcMaskUserCode);
        UiJcPushItems(ctx, kJcMaskJobItems);
    }
    UiJcClose(ctx);
}

// True when the store rebuilt a quality file of a foreign format from the driver's copy:
// that happens only when the driver ships a quality file of the same name.
bool HasDriverQualityFile(LPCWSTR path, SettingsContext* ctx) {
    WCHAR shipped[MAX_PATH] = {};
    return StoGetDriverQualityFilePath(shipped, path, MAX_PATH, ctx) && StoFileExists(shipped);
}

}  // namespace

BOOL UiLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    LPCWSTR name = CfgGetPrinterName(ctx);
    const std::u16string printerName = name != nullptr ? name : u"";
    const bool full = IsFullLoad(flags);
    // A file saved under another display language is read by the store's reader as under its
    // own language. The reader's answer stands: 0 when the file was unreadable or refused, or
    // when a setting or an authentication or lock setting was not in it (the settings that
    // were are taken all the same).
    const BOOL read = StoLoadSettingsFileWithStep(printer, path, flags, ctx, full ? HandOverJobItems : nullptr,
                                                  const_cast<std::u16string*>(&printerName));
    const LONG code = CfgGetLastError(ctx);
    if (code == kSfErrorLocked) {
        UiMessageBoxInsert(ctx, nullptr, kUiMsgLockedSettingsDiffer, path);
        CfgSetLastError(ctx, code);
        return FALSE;
    }
    // A file of another machine or version gives nothing: 0, so that no caller takes it for
    // loaded, except a quality file rebuilt from the driver's own copy, which answers 1.
    if (code == kSfErrorHeader && !(read && (flags & SF_QUALITY) && HasDriverQualityFile(path, ctx))) return FALSE;
    return read;
}

std::u16string UiFileHeaderSection(LPCWSTR path) {
    if (path == nullptr || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return {};
    std::vector<WCHAR> names(kSectionNamesChars, 0);
    const DWORD n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), path);
    for (DWORD at = 0; at < n && names[at] != 0;) {
        const std::u16string section(names.data() + at);
        if (StoReadIniInt(section.c_str(), u"VstMachine", 0, path) != 0) return section;
        at += static_cast<DWORD>(section.size()) + 1;
    }
    return {};
}

BOOL UiCheckFileSettingMatches(SettingsContext* ctx, LPCWSTR file, LPCWSTR section, LPCWSTR key, DWORD setting) {
    if (ctx == nullptr) return FALSE;
    // Only the settings of the locked-settings table can be locked; none has an id this large.
    if (setting > 0xFFFF) return TRUE;
    return StoCheckLockedSettingKey(ctx, file, section, key, static_cast<WORD>(setting));
}

BOOL UiSaveDefaultSettingsFile(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    LPCWSTR language = UiGetLanguageSectionName(ctx);
    LPCWSTR modelIni = CfgGetModelDataPath(ctx);
    if (language == nullptr || modelIni == nullptr) return TRUE;
    WCHAR name[MAX_PATH] = {};
    if (StoReadIniString(language, u"DefaultVst", u"", name, MAX_PATH, modelIni) == 0 || name[0] == 0) return TRUE;
    std::u16string path = name;
    if (!StoIsAbsolutePath(name)) {
        LPCWSTR driverDir = CfgGetDriverDir(ctx);
        if (driverDir == nullptr || driverDir[0] == 0) return TRUE;
        path = std::u16string(driverDir) + name;
    }
    if (path.size() >= MAX_PATH) return TRUE;
    StoWriteVstHeader(ctx, path.c_str(), language, TRUE, nullptr, nullptr, 0);
    // The defaults flag keeps the user-code settings out of the file.
    StoTransferItemRange(path.c_str(), SF_WRITE | SF_DEFAULTS, ctx, language, Item::zdmServerLogCode,
                         Item::zdmLockDstResolutionBoth);
    StoTransferItemRange(path.c_str(), SF_WRITE | SF_DEFAULTS, ctx, language, Item::wdmPrintPostTray1Name,
                         Item::wdmMedia16NameCharSet);
    return TRUE;
}

BOOL UiExportSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if ((flags & ~(SF_CALLER_MARK | SF_WRITE)) != 0) return UiWriteExportTextFile(printer, path, flags, ctx);
    LPCWSTR driver = CfgGetDriverName(ctx);
    const std::u16string driverName = driver != nullptr ? driver : u"";
    PrinterSectionScope scope(ctx, driverName.c_str());
    return UiWriteExportTextFile(printer, path, flags, ctx);
}

BOOL UiWriteExportTextFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    WCHAR exportPath[MAX_PATH] = {};
    LPCWSTR target = path;
    if (StoBuildCommonFolderPath(exportPath, MAX_PATH, kExportFileName, ctx) != nullptr && exportPath[0] != 0)
        target = exportPath;
    return StoTransferFileItems(printer, target, flags | SF_WRITE | SF_VSDSECTION, ctx);
}
