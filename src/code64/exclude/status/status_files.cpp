// Settings files, presets and load share: 1 applies a saved-settings file to the session
// or reads its name and comment, 56 selects a preset of the printer's list or reads its
// name and comment, 61 the load-sharing mode.
#include <platform/windows.h>

#include <cstring>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "caps/devmode_export.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/setting_rules.h"
#include "status/status_common.h"
#include "status/status_handlers_b.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/settings_files.h"

namespace {

constexpr size_t kRecordSize = 824;
constexpr size_t kPathOff = 4;
constexpr size_t kPathChars = 260;
constexpr size_t kNameOff = 264;
constexpr size_t kNameChars = 37;
constexpr size_t kCommentOff = 301;
constexpr size_t kCommentChars = 513;
constexpr size_t kPresetOff = 816;

constexpr DWORD kCapsPresets = 85;
constexpr LONG kCurrentPresetLevel = 14;  // from this level number 0 names the current preset

// Print methods under which no settings file may be applied: stored print, file merge,
// form overlay.
bool MethodForbidsFile(LONG method) { return method == 3 || method == 5 || method == 7; }

// Job-information items that follow an applied file (written to the job-control component).
constexpr DWORD kFollowingJobItems[] = {kApiJobOwnerName, kApiJobPassword,       kApiJobUserId,
                                        kApiJobDocumentName, kApiJobStoredPassword, kApiJobAuthUserName};

// The caller's path as wide text: terminated inside its field, absolute (a drive and a
// backslash, or a server share) and naming an existing file, not a folder.
bool CallerFilePath(const BYTE* record, std::vector<WCHAR>* wide) {
    const size_t len = RecordTextLength(record, kPathOff, kPathChars);
    if (len == 0 || len == kPathChars) return false;
    wide->assign(kPathChars + 1, 0);
    const int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(record + kPathOff), static_cast<int>(len),
                                      reinterpret_cast<LPWSTR>(wide->data()), static_cast<int>(kPathChars));
    if (n <= 0) return false;
    (*wide)[static_cast<size_t>(n)] = 0;
    const WCHAR* p = wide->data();
    const bool drive = n >= 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) && p[1] == u':' &&
                       (p[2] == u'\\' || p[2] == u'/');
    const bool share = n >= 3 && p[0] == u'\\' && p[1] == u'\\';
    if (!drive && !share) return false;
    const DWORD attributes = GetFileAttributesW(p);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Stored comments write a line break as backslash and "n"; callers get CR LF (same length).
void CommentToCallerText(char* text) {
    for (char* p = text; p[0] != 0 && p[1] != 0; ++p)
        if (p[0] == '\\' && p[1] == 'n') {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
}

// Reads a key into an 8-bit field of n bytes (at most n - 1 characters).
void ReadKeyToField(LPCWSTR section, LPCWSTR key, LPCWSTR file, BYTE* record, size_t off, size_t n, bool comment) {
    std::vector<WCHAR> wide(n + 1, 0);
    StoReadIniString(section, key, u"", wide.data(), static_cast<DWORD>(n), file);
    std::vector<char> narrow(n + 1, 0);
    CfgWideToAnsi(narrow.data(), wide.data(), static_cast<int>(n));
    narrow[n - 1] = 0;
    if (comment) CommentToCallerText(narrow.data());
    PutRecordTextCut(record, off, n, narrow.data());
}

// Whether an import took nothing of the file although its header was not what refused it:
// the file could not be read, its locked settings differ, or its path is not one the store
// reads settings files from (a drive path). Such a file is refused as a rejected one is,
// rather than answered as applied; a file that merely lacks some keys is applied with what
// it holds.
bool TookNothing(LONG imported, const WCHAR* path) {
    return imported == kSfErrorUnreadable || imported == kSfErrorLocked || path[1] != u':';
}

LPCWSTR PrinterName(SettingsContext* ctx) { return ctx->work ? ctx->work->printerName : u""; }

// The current preset's index (0-based) as zdmPresetNo stores it, -1 for none.
LONG CurrentPresetIndex(SettingsContext* ctx) {
    const LONG stored = static_cast<signed char>(static_cast<BYTE>(CfgGetItemValue(ctx, Item::zdmPresetNo)));
    return stored >= 0 && stored < kPresetSlots ? stored : -1;
}

}  // namespace

// ---- 1 settings file ----

LONG ApiSetSettingsFile(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || ctx->work == nullptr || record == nullptr) return -1;
    if (MethodForbidsFile(StatusGetSigned(ctx, Item::zdmPrnMethod))) return -1;
    std::vector<WCHAR> path;
    if (!CallerFilePath(record, &path)) {
        ApiSetLastError(session, kApiErrBadFile);
        return -1;
    }
    if (CfgIsAnyLockSet(ctx) && !StoCheckLockedSettings(ctx, path.data(), PrinterName(ctx))) return -1;
    ctx->work->pageListsLoaded = 1;
    StoLoadSettingsFile(ctx->printer, path.data(), 0, ctx);
    const LONG imported = CfgGetLastError(ctx);
    if (StatusGetSigned(ctx, Item::zdmFuncSelectMargin) == 0) ApiResetMarginItems(ctx);
    ApiReadJobInfo(ctx, kApiJobUserCode);
    for (DWORD bit : kFollowingJobItems) ApiWriteJobInfo(ctx, bit);
    if (imported == kSfErrorHeader || TookNothing(imported, path.data())) {
        ApiSetLastError(session, kApiErrSettingsFile);
        return -1;
    }
    if (!StoSaveAllItems(ctx->printer, ctx)) {
        ApiSetLastError(session, kApiErrGeneral);
        return -1;
    }
    return 1;
}

LONG ApiGetSettingsFile(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || ctx->work == nullptr) return -1;
    if (record == nullptr) return kRecordSize;
    std::vector<WCHAR> path;
    if (!CallerFilePath(record, &path)) {
        ApiSetLastError(session, kApiErrBadFile);
        return -1;
    }
    // The import only tests the file; the session's settings come back as they were.
    CfgPushDevmodeHistory(ctx);
    StoLoadSettingsFile(ctx->printer, path.data(), SF_CALLER_MARK, ctx);
    const bool rejected = CfgGetLastError(ctx) == kSfErrorHeader;
    CfgPopDevmodeHistory(ctx, TRUE);
    if (rejected) {
        ApiSetLastError(session, kApiErrSettingsFile);
        return -1;
    }
    ReadKeyToField(PrinterName(ctx), u"wdmPresetName", path.data(), record, kNameOff, kNameChars, false);
    ReadKeyToField(PrinterName(ctx), u"wdmPresetComment", path.data(), record, kCommentOff, kCommentChars, true);
    return kRecordSize;
}

// ---- 56 preset ----

LONG ApiSetPreset(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    if (StatusRecordSetVersion(id, record, ApiGetLevel()) < 2) return -1;
    const DWORD number = RecordU32(record, kPresetOff);
    if (number == 0 || number > static_cast<DWORD>(std::max<LONG>(StoReadPresetCount(ctx), 0))) return -1;
    CfgSetItemValue(ctx, Item::zdmPresetNo, number - 1);
    WCHAR key[32];
    StoFormatPresetKey(key, static_cast<LONG>(number - 1), 0);
    // A preset whose file cannot be loaded is not selected.
    if (!StoLoadPresetByKey(ctx, key)) return -1;
    CfgSaveWorkItems(ctx);
    return 1;
}

LONG ApiVerifyPreset(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG stored = static_cast<signed char>(static_cast<BYTE>(CfgGetItemValue(ctx, Item::zdmPresetNo)));
    return static_cast<LONG>(RecordU32(record, kPresetOff)) - 1 == stored ? 1 : -1;
}

LONG ApiGetPreset(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || !StatusCapsGate(session, kCapsPresets)) return -1;
    if (record == nullptr) return kRecordSize;
    const LONG level = ApiGetLevel();
    if (StatusRecordGetVersion(session, id, version, level, nullptr) == 0) return -1;
    const DWORD number = RecordU32(record, kPresetOff);
    if (number == 0 && level < kCurrentPresetLevel) {
        ApiSetLastError(session, kApiErrNotAvailable);
        return -1;
    }
    LONG index = -1;
    if (number != 0) {
        if (number > static_cast<DWORD>(std::max<LONG>(StoReadPresetCount(ctx), 0))) {
            ApiSetLastError(session, kApiErrNotAvailable);
            return -1;
        }
        index = static_cast<LONG>(number - 1);
    } else {
        index = CurrentPresetIndex(ctx);
    }
    if (index < 0) {
        PutRecordTextCut(record, kNameOff, kNameChars, "");
        PutRecordTextCut(record, kCommentOff, kCommentChars, "");
        return kRecordSize;
    }
    WCHAR key[32];
    StoFormatPresetKey(key, index, 1);
    ReadKeyToField(StoGetPrinterSection(ctx), key, CfgGetIniPath(ctx), record, kNameOff, kNameChars, false);
    StoFormatPresetKey(key, index, 2);
    ReadKeyToField(StoGetPrinterSection(ctx), key, CfgGetIniPath(ctx), record, kCommentOff, kCommentChars, true);
    return kRecordSize;
}

// ---- 61 load share ----

LONG ApiSetLoadShare(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG group = RecordI32(record, 4);
    for (const ApiLoadShareModeRow& row : ApiLoadShareModeTable) {
        if (row.available == 0 || row.group != group) continue;
        StatusPutSigned(ctx, Item::zdmLoadShare, row.type);
        ApiComputePaperGeometry(ctx);
        return 1;
    }
    return -1;
}

LONG ApiVerifyLoadShare(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG group = RecordI32(record, 4);
    const LONG current = StatusGetSigned(ctx, Item::zdmLoadShare);
    for (const ApiLoadShareModeRow& row : ApiLoadShareModeTable)
        if (row.available != 0 && row.group == group && row.type != current) return -1;
    return 1;
}

LONG ApiGetLoadShare(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    const LONG current = StatusGetSigned(ctx, Item::zdmLoadShare);
    for (size_t i = kApiLoadShareModeRows; i-- > 0;)
        if (const ApiLoadShareModeRow& row = ApiLoadShareModeTable[i]; row.available != 0 && row.type == current) {
            PutRecordU32(record, 4, static_cast<DWORD>(row.group));
            break;
        }
    return 32;
}
