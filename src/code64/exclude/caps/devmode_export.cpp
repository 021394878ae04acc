// The device-mode export: QSVLDrvGetDevmode (model defaults, stored device mode, current
// settings) and QSVLDrvGetDevmodeEx (merging the caller's device mode), the build steps
// they share with the status dispatch, and the install-time presets.
//
// The device mode handed to the caller never carries the session's secrets (job and
// stored-print passwords, user code, authentication password and network key): their fields
// are cleared in the caller's copy, and a device mode merged back with such a field empty
// keeps the session's value. A caller that merges its own device mode gets back the secrets
// that device mode carried itself, so that it can print with the copy it received; those are
// the caller's own bytes, and neither export writes them to any file.
#include "caps/devmode_export.h"

#include <platform/ini.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "session/devmode_create.h"
#include "session/devmode_merge.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/code_tables.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "status/status_handlers_b.h"
#include "store/bidi_query.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/install_presets.h"
#include "store/item_store.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "table_ids.h"

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

// Merge options of CfgApplyDevmode: a caller's device mode, and the session's own copy
// (which keeps the job-notification settings as they are).
constexpr DWORD kMergeCallerDevmode = 0x2220000A;
constexpr DWORD kMergeOwnDevmode = 0x2260000A;
// The change flag cleared before an export.
constexpr DWORD kChangeFlagExport = 0x4000000;
// The print-notification query of the export (support and settings).
constexpr DWORD kNotificationQuery = 1;
// Bidirectional query mode of the export.
constexpr DWORD kBidiExportMode = 8;
// Quality sets: user print macros 32..39 name stored sets 0..7; 160 the session's own,
// exported as quality entry 128.
constexpr LONG kFirstStoredMacro = 32;
constexpr LONG kLastStoredMacro = 39;
constexpr LONG kSessionMacro = 160;
constexpr LONG kSessionQualityEntry = 128;
// The paper-change notification of ApiNotifyItemChange.
constexpr WORD kPaperChangeRules = 1;
// ModelRecord driver type whose paper comes from the WorkRecord's default paper word.
constexpr LONG_PTR kDriverTypeDefaultPaper = 1;
// Printer-data settings of kinds 3 and 1.
constexpr LONG kPrinterDataKinds = 1;

// Settings never handed to a caller in the clear.
constexpr WORD kSecretItems[] = {Item::zdmJOBPassword, Item::zdmStoredPassword, Item::zdmUserCode,
                                 Item::wdmAuthenticationPassword, Item::wdmAuthenticationNetworkKey};

LONG Value(SettingsContext* ctx, WORD setting) { return static_cast<LONG>(CfgGetItemValue(ctx, setting)); }
void Set(SettingsContext* ctx, WORD setting, LONG value) { CfgSetItemValue(ctx, setting, static_cast<ULONG_PTR>(value)); }

// Bytes of a setting inside the exported device mode: offset and length, false when the
// setting lies outside it.
bool ExportedField(SettingsContext* ctx, WORD setting, size_t* offset, size_t* length) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr) return false;
    const BYTE* at = CfgGetItemAddress(ctx, d);
    if (at == nullptr || at < ctx->devmode) return false;
    const size_t off = static_cast<size_t>(at - ctx->devmode);
    if (off >= kDevmodeSize) return false;
    *offset = off;
    *length = std::min<size_t>(ItemSize(d->typeWord), kDevmodeSize - off);
    return *length > 0;
}

// Copies the session's device mode for the caller, with the secret fields cleared.
void CopyForCaller(SettingsContext* ctx, BYTE* out) {
    std::memcpy(out, ctx->devmode, kDevmodeSize);
    for (WORD secret : kSecretItems) {
        size_t offset = 0, length = 0;
        if (ExportedField(ctx, secret, &offset, &length)) std::memset(out + offset, 0, length);
    }
}

// Whether a caller's device mode is laid out as ours (public and private part of our sizes),
// so that each setting's bytes lie where they lie in the session's device mode.
bool SameLayout(const BYTE* devmode) {
    WORD size = 0, extra = 0;
    std::memcpy(&size, devmode + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, devmode + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    return size == kPublicDevmodeSize && extra == kPrivateDevmodeSize;
}

// Puts back into the caller's copy each secret that the caller's own device mode carried and
// the session took from it (the session's field equals the caller's, and is not empty). A
// secret the session holds from elsewhere stays cleared.
void ReturnCallersSecrets(SettingsContext* ctx, const BYTE* caller, BYTE* out) {
    if (caller == nullptr || !SameLayout(caller)) return;
    for (WORD secret : kSecretItems) {
        size_t offset = 0, length = 0;
        if (!ExportedField(ctx, secret, &offset, &length)) continue;
        const BYTE* theirs = caller + offset;
        if (std::all_of(theirs, theirs + length, [](BYTE b) { return b == 0; })) continue;
        if (std::memcmp(theirs, ctx->devmode + offset, length) != 0) continue;
        std::memcpy(out + offset, theirs, length);
    }
}

// The secret fields of the session's device mode, to put back after a merge left them empty.
struct KeptSecrets {
    std::vector<std::vector<BYTE>> values;
};
KeptSecrets KeepSecrets(SettingsContext* ctx) {
    KeptSecrets kept;
    for (WORD secret : kSecretItems) {
        size_t offset = 0, length = 0;
        if (ExportedField(ctx, secret, &offset, &length))
            kept.values.emplace_back(ctx->devmode + offset, ctx->devmode + offset + length);
        else
            kept.values.emplace_back();
    }
    return kept;
}
void RestoreEmptySecrets(SettingsContext* ctx, const KeptSecrets& kept) {
    for (size_t i = 0; i < std::size(kSecretItems); ++i) {
        size_t offset = 0, length = 0;
        if (kept.values[i].empty() || !ExportedField(ctx, kSecretItems[i], &offset, &length)) continue;
        if (ctx->devmode[offset] != 0 || (length > 1 && ctx->devmode[offset + 1] != 0)) continue;
        std::memcpy(ctx->devmode + offset, kept.values[i].data(), std::min(length, kept.values[i].size()));
    }
}

// The queries the flags ask for, in modes 1 and 2 (options, notification, presets) and 4.
void RunFlagQueries(SettingsContext* ctx, LONG flags, LONG level, bool options) {
    if (options && (flags & kDevmodeQueryOptions)) {
        if (StoIsBidiFlagInIni(ctx)) StoLoadPrinterStateIni(ctx);
        StoQueryBidiOptions(ctx, nullptr, kBidiExportMode);
    }
    if ((flags & kDevmodeQueryNotification) && level >= 10) CfgQueryPrintNotification(ctx, kNotificationQuery);
    if ((flags & kDevmodeInstallPresets) && level >= 11) ApiApplyInstallPresets(ctx);
}

void ModeDefaults(SettingsContext* ctx, LONG flags, LONG level) {
    const bool locked = CfgIsDefaultLocked(ctx) != 0;
    if (locked) {
        CfgRefreshDefaultDevmode(ctx);
    } else {
        CfgResetToDefaults(ctx);
        ApiSetOsKind(ctx);
        ApiPrepareExportedDevmode(ctx, flags, level);
        StoFreeFontBuffers(ctx);
        StoRestoreDeviceQueryState(ctx);
    }
    RunFlagQueries(ctx, flags, level, true);
    if (locked) return;
    StoLoadPrinterDataSettings(ctx->printer, kPrinterDataKinds, ctx);
    ApiReadJobInfo(ctx, kApiJobAllItems);
    CfgApplyLocaleDefaults(ctx);
    if (ctx->modelRecord != nullptr && ctx->modelRecord->driverType == kDriverTypeDefaultPaper && ctx->work != nullptr)
        Set(ctx, Item::dmPaperSize, ctx->work->localeFlags[0]);
    ApiRevalidateFinishing(ctx, nullptr);
}

bool ModeStored(SettingsContext* ctx, LONG flags, LONG level) {
    StoFreeFontBuffers(ctx);
    BYTE* fresh = CfgCreateDevmode(ctx, 0);
    if (fresh == nullptr) return false;
    CfgFreeBuffer(ctx->devmode);
    ctx->devmode = fresh;
    StoRestoreDeviceQueryState(ctx);
    ApiPrepareExportedDevmode(ctx, flags, level);
    RunFlagQueries(ctx, flags, level, true);
    ApiApplyShiftDefaults(ctx);
    if (Value(ctx, Item::zdmFuncSelectMargin) == 0) ApiResetMarginItems(ctx);
    ApiReadJobInfo(ctx, kApiJobAllItems);
    CfgWriteTse(ctx, StoDetectTerminalServer(ctx->printer) ? 1 : 0);
    CfgWriteAdmin(ctx, StoIsAdminToken() ? 1 : 0);
    ApiRevalidateFinishing(ctx, nullptr);
    return true;
}

void ModeCurrent(SettingsContext* ctx, LONG flags, LONG level) {
    ApiPrepareExportedDevmode(ctx, flags, level);
    RunFlagQueries(ctx, flags, level, false);
    if (ApiGetResolutionKind(ctx) == 1) ApiApplyResolutionActions(ctx);
    ApiRevalidateFinishing(ctx, nullptr);
    if (Value(ctx, Item::zdmUseUserMacro) == 1 && Value(ctx, Item::zdmUserPrintMacro) == kSessionMacro)
        StoSaveQualityEntry(ctx, kSessionQualityEntry);
}

// The common frame of both exports after the mode ran: the caller's copy and the size.
LONG Finish(SettingsContext* ctx, BYTE* buffer) {
    if (buffer != nullptr) CopyForCaller(ctx, buffer);
    return static_cast<LONG>(kDevmodeSize);
}

// The frame both exports share: the session, its printer open for the call, the page
// lists read again at their next use; then the body with the context and the call's level.
template <typename Body>
LONG WithSessionPrinter(DWORD session, Body body) {
    if (session == 0) return -1;
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    const LONG level = ApiGetLevel();
    ApiPrinterScope printer(session, false);
    if (!printer) {
        ApiSetLastError(session, kApiErrGeneral);
        return -1;
    }
    if (ctx->work != nullptr) ctx->work->pageListsLoaded = 0;
    return body(ctx, level);
}

LONG GetDevmode(DWORD session, LONG flags, BYTE* buffer) {
    return WithSessionPrinter(session, [&](SettingsContext* ctx, LONG level) -> LONG {
        const LONG uiModeChange = Value(ctx, Item::zdmUIModeChange);
        if (flags & kDevmodeFromDefaults) {
            ApiSetLastError(session, kApiErrNone);
            ModeDefaults(ctx, flags, level);
        } else if (flags & kDevmodeFromStored) {
            ApiSetLastError(session, kApiErrNone);
            if (!ModeStored(ctx, flags, level)) {
                ApiSetLastError(session, kApiErrGeneral);
                return -1;
            }
        } else if (flags & kDevmodeCurrent) {
            ModeCurrent(ctx, flags, level);
        } else {
            ApiSetLastError(session, kApiErrBadMode);
            return -1;
        }
        Set(ctx, Item::zdmUIModeChange, uiModeChange);
        return Finish(ctx, buffer);
    });
}

LONG GetDevmodeEx(DWORD session, LONG flags, BYTE* buffer, const BYTE* callerDevmode) {
    if (flags & (kDevmodeFromDefaults | kDevmodeFromStored | kDevmodeCurrent)) return GetDevmode(session, flags, buffer);
    return WithSessionPrinter(session, [&](SettingsContext* ctx, LONG level) -> LONG {
        if (flags != kDevmodeMergeCaller) {
            ApiSetLastError(session, kApiErrBadMode);
            return -1;
        }
        if (callerDevmode == nullptr) {
            ApiSetLastError(session, kApiErrMissingInput);
            return -1;
        }
        const KeptSecrets secrets = KeepSecrets(ctx);
        ApiRevalidateFinishing(ctx, callerDevmode);
        RestoreEmptySecrets(ctx, secrets);
        const LONG uiModeChange = Value(ctx, Item::zdmUIModeChange);
        ApiPrepareExportedDevmode(ctx, flags, level);
        ApiApplyShiftDefaults(ctx);
        if (Value(ctx, Item::zdmFuncSelectMargin) == 0) ApiResetMarginItems(ctx);
        ApiReadJobInfo(ctx, kApiJobAllItems);
        ApiRevalidateFinishing(ctx, nullptr);
        Set(ctx, Item::zdmUIModeChange, uiModeChange);
        const LONG size = Finish(ctx, buffer);
        if (buffer != nullptr) ReturnCallersSecrets(ctx, callerDevmode, buffer);
        return size;
    });
}

// ---- Install-time presets ----

struct InstallPresets {
    std::unique_ptr<PresetRecord[]> records;
    LONG count = 0;
};

std::u16string ReadText(LPCWSTR section, LPCWSTR key, LPCWSTR file, DWORD chars) {
    std::vector<WCHAR> text(chars + 1, 0);
    GetPrivateProfileStringW(section, key, u"", text.data(), chars, file);
    return std::u16string(text.data());
}

void CopyText(WCHAR* out, size_t capacity, const std::u16string& text) {
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

std::u16string Extension(const WCHAR* path) {
    std::u16string p(path);
    const size_t slash = p.find_last_of(u"\\/");
    const size_t dot = p.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
    return p.substr(dot + 1);
}

std::u16string NamePart(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// The printer's default settings file: "DefaultVst" of its section of the settings INI, read
// only when that INI's path is absolute (a drive); empty when there is none.
std::u16string StoReadDefaultVstPath(SettingsContext* ctx) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = StoGetPrinterSection(ctx);
    if (ini == nullptr || section == nullptr || ini[0] == 0 || ini[1] != u':') return {};
    return ReadText(section, u"DefaultVst", ini, 260);
}

}  // namespace

void ApiExportDefaultDevmode(SettingsContext* ctx, LONG level, BYTE* buffer) {
    ModeDefaults(ctx, kDevmodeFromDefaults, level);
    Finish(ctx, buffer);
}

void ApiPrepareExportedDevmode(SettingsContext* ctx, LONG flags, LONG level) {
    Set(ctx, Item::zdmUIModeChange, 0);
    CfgClearPresentUIMode(ctx);
    CfgClearChangeFlags(ctx, kChangeFlagExport);
    if (!(flags & kDevmodeCurrent)) {
        if (flags & kDevmodeFromDefaults) {
            Set(ctx, Item::zdmUseUserMacro, 0);
            Set(ctx, Item::zdmUserPrintMacro, 0);
        } else if ((flags & kDevmodeFromStored) && level < 6) {
            ApiApplyMacroPlanes(ctx);
        }
    }
    ApiNotifyItemChange(ctx, kPaperChangeRules);
}

void ApiResetMarginItems(SettingsContext* ctx) {
    if (MdlGetItemNode(Item::zdmShiftDir, ctx) != nullptr)
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmShiftDir))
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::zdmShiftDir, ctx)));
    for (WORD s : {Item::zdmShiftMarginX, Item::zdmShiftMarginY, Item::zdmMarginOdd, Item::zdmMarginEven,
                   Item::zdmHFFuncSelectDate, Item::zdmHFFuncSelectPage, Item::zdmHFFuncSelectString,
                   Item::zdmFunc2SelectEdgeCorner, Item::zdmFuncSelectCrops, Item::zdmFuncSelectCropsFirst,
                   Item::zdmCreepMarginInside, Item::zdmCreepMarginOutside})
        Set(ctx, s, 0);
}

void ApiApplyMacroPlanes(SettingsContext* ctx) {
    const LONG macro = Value(ctx, Item::zdmUserPrintMacro);
    if (Value(ctx, Item::zdmUseUserMacro) != 1 || macro < kFirstStoredMacro || macro > kLastStoredMacro) return;
    constexpr WORD kPlanes[] = {Item::zdmPlaneUseCMYKCyan, Item::zdmPlaneUseCMYKMagenta, Item::zdmPlaneUseCMYKYellow,
                                Item::zdmPlaneUseCMYKBlack};
    LONG values[4] = {};
    CfgPushDevmodeHistory(ctx);
    StoLoadQualityEntry(ctx, macro - kFirstStoredMacro);
    for (size_t i = 0; i < 4; ++i) values[i] = Value(ctx, kPlanes[i]);
    CfgPopDevmodeHistory(ctx, TRUE);
    for (size_t i = 0; i < 4; ++i) Set(ctx, kPlanes[i], values[i]);
}

void ApiApplyResolutionActions(SettingsContext* ctx) {
    Set(ctx, Item::wdmCtrlWorkPrompt, 1);
    if (const ModelNode* node = ApiGetEffectiveNode(ctx, Item::zdmDstResolutionBoth)) MdlApplyNodeActions(node, ctx);
    Set(ctx, Item::wdmCtrlWorkPrompt, 0);
}

void ApiMergeDevmode(SettingsContext* ctx, const BYTE* devmode, SIZE_T devmodeBytes) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    std::vector<BYTE> own;
    const BYTE* source = devmode;
    if (source == nullptr) {
        own.assign(ctx->devmode, ctx->devmode + kDevmodeSize);
        source = own.data();
        devmodeBytes = kDevmodeSize;
    }
    // The caller's paper width and length, when it gives both.
    const auto* pub = reinterpret_cast<const DEVMODEW*>(source);
    const bool readable = devmodeBytes == 0 || devmodeBytes >= offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT);
    SHORT length = 0, width = 0;
    bool keepSize = false;
    if (readable) {
        DWORD fields = 0;
        std::memcpy(&fields, &pub->dmFields, sizeof fields);
        std::memcpy(&length, &pub->dmPaperLength, sizeof length);
        std::memcpy(&width, &pub->dmPaperWidth, sizeof width);
        keepSize = (fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH) && length != 0 && width != 0;
    }
    const DWORD options = devmode != nullptr ? kMergeCallerDevmode : kMergeOwnDevmode;
    if (devmodeBytes != 0)
        CfgApplyDevmodeBounded(ctx, source, devmodeBytes, options);
    else
        CfgApplyDevmode(ctx, source, options);
    if (keepSize) {
        auto* mine = reinterpret_cast<DEVMODEW*>(ctx->devmode);
        mine->dmPaperLength = length;
        mine->dmPaperWidth = width;
        mine->dmFields = (mine->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~static_cast<DWORD>(DM_PAPERSIZE);
    }
    // The media type's actions once more (its row of the control-reference table).
    if (CfgFindItemControlRef(Item::zdmMediaType) != nullptr)
        if (const ModelNode* node = ApiGetEffectiveNode(ctx, Item::zdmMediaType)) MdlApplyNodeActions(node, ctx);
}

void ApiRevalidateFinishing(SettingsContext* ctx, const BYTE* devmode, SIZE_T devmodeBytes) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    struct Kept {
        WORD switchSetting;
        WORD typeSetting;
        bool kept;
        LONG value;
    } kept[] = {{Item::zdmFuncSelectDuplex, Item::zdmDuplexType, false, 0},
                {Item::zdmFuncSelectStaple, Item::zdmStapleType, false, 0},
                {Item::zdmFuncSelectPunch, Item::zdmPunchType, false, 0},
                {Item::zdmFuncSelectFold, Item::zdmFoldType, false, 0}};
    auto hidden = [ctx](WORD s) {
        const ModelNode* node = ApiGetEffectiveNode(ctx, s);
        return node != nullptr && ApiIsNodeHidden(ctx, node);
    };
    for (Kept& k : kept)
        if (hidden(k.switchSetting)) {
            k.kept = true;
            k.value = Value(ctx, k.typeSetting);
        }
    const bool adjust = Value(ctx, Item::zdmAdjustMode) == 1;
    if (adjust) Set(ctx, Item::zdmAdjustMode, 0);
    ApiMergeDevmode(ctx, devmode, devmodeBytes);
    if (adjust) Set(ctx, Item::zdmAdjustMode, 1);
    for (const Kept& k : kept)
        if (k.kept && hidden(k.switchSetting)) Set(ctx, k.typeSetting, k.value);
    auto* pub = reinterpret_cast<DEVMODEW*>(ctx->devmode);
    pub->dmCollate = Value(ctx, Item::zdmFuncSelectSort) != 0 ? 1 : 0;
}

LONG ApiApplyInstallPresets(SettingsContext* ctx) {
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = StoGetPrinterSection(ctx);
    if (ini == nullptr || section == nullptr) return 0;
    const LONG count = StoReadPresetCount(ctx);
    if (count < 0) return 0;
    InstallPresets presets;
    presets.count = count;
    presets.records.reset(new (std::nothrow) PresetRecord[static_cast<size_t>(count) + 1]());
    if (!presets.records) return 0;
    for (LONG i = 0; i < count; ++i) {
        PresetRecord& r = presets.records[static_cast<size_t>(i)];
        WCHAR key[64] = {};
        StoFormatPresetKey(key, i, 0);
        CopyText(r.file, std::size(r.file), ReadText(section, key, ini, 260));
        StoSetVsdExtension(r.path, r.file, std::size(r.path), ctx);
        StoFormatPresetKey(key, i, 1);
        CopyText(r.name, std::size(r.name), ReadText(section, key, ini, 513));
        StoFormatPresetKey(key, i, 2);
        CopyText(r.comment, std::size(r.comment), ReadText(section, key, ini, 513));
        r.drop = 0;
    }
    const std::u16string defaults = StoReadDefaultVstPath(ctx);
    if (defaults.empty()) return 0;
    LPCWSTR language = CfgCacheLanguageCode(ctx);
    if (language == nullptr) return 0;
    constexpr UINT kNoEntries = 0xFFFF;
    const UINT n = GetPrivateProfileIntW(language, u"NumDeficonfiles", kNoEntries, defaults.c_str());
    if (n == kNoEntries) return 0;
    std::vector<std::u16string> entries;
    for (UINT k = 1; k <= n; ++k) {
        const std::string digits = std::to_string(k);
        const std::u16string key = u"Deficonfiles" + std::u16string(digits.begin(), digits.end());
        std::vector<WCHAR> file(261, 0);
        GetPrivateProfileStringW(language, key.c_str(), u"", file.data(), 260, defaults.c_str());
        if (file[0] == 0 || !StoResolveListFileName(file.data(), 261, ctx)) return 0;
        entries.emplace_back(file.data());
    }
    std::vector<bool> keep(static_cast<size_t>(count), true);
    for (LONG i = 0; i < count; ++i) {
        const PresetRecord& r = presets.records[static_cast<size_t>(i)];
        const std::u16string ext = Extension(r.file);
        if (ext == u"vsr") {
            // A listed copy whose default file is among the entries follows that file's rules.
            const std::u16string vsdName = NamePart(r.path);
            for (const std::u16string& e : entries)
                if (SameNoCase(NamePart(e), vsdName)) {
                    keep[i] = StoCheckFileConditions(e.c_str(), ctx) && StoCheckFileWatermarkOff(e.c_str(), ctx);
                    break;
                }
        } else if (!ext.empty()) {
            keep[i] = StoCheckDefaultPresetAllowed(r.file, ctx) != 0;
        }
    }
    // The list is written again with the kept entries; when a write fails part-way the
    // whole old list is written back, so a failure never leaves presets lost.
    auto rewrite = [&](bool all) {
        if (!CfgClearPresetList(ctx)) return false;
        for (LONG i = 0; i < count; ++i) {
            const PresetRecord& r = presets.records[static_cast<size_t>(i)];
            if ((all || keep[i]) && !CfgAppendPresetEntry(ctx, r.file, r.name, r.comment)) return false;
        }
        return true;
    };
    if (!rewrite(false)) {
        rewrite(true);
        return 0;
    }
    constexpr DWORD kImportOptions = kImportAsPresets | kImportModelOnly | kImportKeepList;
    return StoImportDefaultConfigFiles(defaults.c_str(), language, kImportOptions, ctx, count, presets.records.get()) ? 1
                                                                                                                  : 0;
}

extern "C" {

QSVLEXC_EXPORT int32_t QSVLDrvGetDevmode(uint32_t session, int32_t flags, void* buffer) {
    try {
        ApiLevelScope pin;
        return GetDevmode(session, flags, static_cast<BYTE*>(buffer));
    } catch (...) {
        return -1;
    }
}

QSVLEXC_EXPORT int32_t QSVLDrvGetDevmodeEx(uint32_t session, int32_t flags, void* buffer, const void* devmode) {
    try {
        ApiLevelScope pin;
        return GetDevmodeEx(session, flags, static_cast<BYTE*>(buffer), static_cast<const BYTE*>(devmode));
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
