// The per-printer settings INI filled from the model INI: the printer keys of the
// preset-key table, the custom-size and stamp lists, the printer information, the default
// custom sizes with the model INI's installation mark, the repair of incomplete lists, the
// refresh of the user lists after an upgrade and the one-shot flag test.
#include "setup/driver_ini.h"

#include <iterator>
#include <string_view>

#include "entry/ui_context.h"
#include "table_ids.h"
#include "qsvl/presets.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "setup/install_defaults.h"
#include "setup/preset_lists.h"
#include "setup/stamp_lists.h"
#include "setup/user_ini.h"
#include "setup/printer_data.h"
#include "setup/settings_folders.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/free_sizes.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/list_sections.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "store/store_model.h"
#include "store/store_text.h"

namespace {

// Values read from the INI files here are at most this many characters.
constexpr DWORD kValueChars = 260;
// List entries copied or checked per list: stamp numbers stay below the store's
// uncounted stamp number, so a malformed count cannot run a loop for ever.
constexpr LONG kMaxListEntries = kStampNotCounted;

// The preset-key table: the keys of the printer section that UiCopyDriverIniKeys fills, in
// table order. Kind 0 comes from the model INI's language section (a row with osSuffix
// reads its key with "2k" appended on NT 5 or later, "nt" before), kind 1 is the caller's
// value, kind 2 the preset-refresh flag.
enum PresetKeyKind { kFromModel = 0, kFromCaller = 1, kRefreshFlag = 2 };
struct PresetKeyRow {
    const char16_t* key;
    PresetKeyKind kind;
    bool osSuffix;
};
constexpr PresetKeyRow kPresetKeyTable[] = {
    {u"MergeKey", kFromModel, false},
    {u"MergeSubKey", kFromModel, false},
    {u"MergeFilePath", kFromModel, false},
    {u"MergeFileName", kFromModel, false},
    {u"DrvDefJobMergeFileName", kFromModel, false},
    {u"DrvDefJobMergeFileExt", kFromModel, false},
    {u"DrvDefJobMergePath", kFromModel, true},
    {u"APIJobMergeFileName", kFromModel, false},
    {u"APIJobMergePath", kFromModel, false},
    {u"APIUseFlag", kFromModel, false},
    {u"DriverJobMergeFileName", kFromModel, false},
    {u"DriverJobMergePath", kFromModel, false},
    {u"SAVEPrnMethod", kFromModel, false},
    {u"SAVEACT_FILEMERGEPRINT", kFromModel, false},
    {u"APIAPLName", kFromModel, false},
    {u"APIAPLInfo", kFromModel, false},
    {u"DefaultVst", kFromCaller, false},
    {u"PresetRefresh", kRefreshFlag, false},
    {u"DrvDefPreviewPath", kFromModel, true},
};
static_assert(std::size(kPresetKeyTable) == 19);

// Keys of the language section that UiCopyModelLists copies as they are.
constexpr const char16_t* kListKeys[] = {u"VstVersion", u"bIsBIDISupportForQSVLModel", u"bIsBIDISupportForQSVLFont",
                                         u"bIsBIDISupportForQSVL"};
static_assert(std::size(kListKeys) == 4);

// The settings of one custom-size slot and of one stamp, in the order their keys are
// copied and checked.
constexpr WORD kFreeSizeItems[] = {Item::wdmFreeSizeName, Item::wdmFreeSizeWidth, Item::wdmFreeSizeLength,
                                   Item::wdmFreeSizeTray, Item::wdmFreeSizeOrient};
static_assert(std::size(kFreeSizeItems) == 5);
constexpr WORD kStampItems[] = {
    Item::zdmWmKind,      Item::wdmWmOpaque,     Item::wdmWmUnit,      Item::wdmWmDensity,    Item::wdmWmEffect,
    Item::wdmWmPosi,      Item::wdmWmPosiTile,   Item::wdmWmPage,      Item::wdmWmStartPage,  Item::wdmWmEndPage,
    Item::wdmWmAngle,     Item::zdmWmID,         Item::wdmWmFontName,  Item::wdmWmFontPoint,  Item::wdmWmColor,
    Item::wdmWmColorR,    Item::wdmWmColorG,     Item::wdmWmColorB,    Item::wdmWmFontStyle,  Item::wdmWmFontScale,
    Item::wdmWmChar,      Item::wdmWmImage,      Item::wdmWmCharName,  Item::wdmWmImageName,  Item::wdmWmFont,
    Item::wdmWMPrinterStamp2PlanePrint,          Item::wdmWMFuncSelectOrder};
static_assert(std::size(kStampItems) == 27);

// Stamp kinds whose text (1) or picture (2) keys must hold values.
constexpr LONG kStampKindText = 1;
constexpr LONG kStampKindImage = 2;

// Custom-size slots a complete model list has.
constexpr LONG kFreeSizeSlots = 10;

bool Empty(LPCWSTR text) { return text == nullptr || text[0] == 0; }

LONG ClampCount(UINT value) {
    const auto n = static_cast<LONG>(value);
    if (n < 0) return 0;
    return n > kMaxListEntries ? kMaxListEntries : n;
}

// The key's value of the section ("" when missing).
void ReadValue(LPCWSTR section, LPCWSTR key, WCHAR* out, LPCWSTR file) {
    out[0] = 0;
    StoReadIniString(section, key, u"", out, kValueChars, file);
}

bool HasValue(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
    WCHAR value[kValueChars];
    ReadValue(section, key, value, file);
    return value[0] != 0;
}

// A key whose value names a file or a folder: its brackets are part of the name.
bool NamesAFile(LPCWSTR key) {
    const std::u16string_view k(key);
    for (std::u16string_view end : {u"Path", u"FileName", u"FileExt"})
        if (k.size() >= end.size() && k.substr(k.size() - end.size()) == end) return true;
    return false;
}

// Copies a key's value; a value that names no file has its brackets made commas, so that
// no value copied into the INI reads as a section line.
BOOL CopyValue(LPCWSTR section, LPCWSTR key, LPCWSTR target, LPCWSTR source, bool namesAFile = false) {
    WCHAR value[kValueChars];
    ReadValue(section, key, value, source);
    if (!namesAFile) UiSanitizeIniValue(value);
    return StoWriteIniString(section, key, value, target);
}

void WriteDecimal(LPCWSTR section, LPCWSTR key, LONG n, LPCWSTR file) {
    WCHAR text[16];
    StoFormatDecimal(text, n);
    StoWriteIniString(section, key, text, file);
}

// The model source key of a kind-0 row.
void SourceKey(const PresetKeyRow& row, WCHAR* out, size_t capacity) {
    sto::Join(out, capacity, row.key, row.osSuffix ? (StoIsNt5OrLater() ? u"2k" : u"nt") : nullptr);
}

// Copies one list (custom sizes or stamps) of the model INI into the per-printer settings
// INI: the count as decimal text, then for each entry its "VstVersion" (when the model has
// one) and every item's key with the model's value, empty values too.
void CopyList(LPCWSTR lang, LPCWSTR countKey, LPCWSTR prefix, const WORD* items, size_t itemCount, LPCWSTR target,
              LPCWSTR source, SettingsContext* ctx) {
    const LONG n = ClampCount(StoReadIniInt(lang, countKey, 0, source));
    WriteDecimal(lang, countKey, n, target);
    for (LONG i = 0; i < n; ++i) {
        WCHAR section[48];
        StoFormatListSection(section, prefix, i, ctx);
        WCHAR version[kValueChars];
        ReadValue(section, u"VstVersion", version, source);
        if (version[0] != 0) StoWriteIniString(section, u"VstVersion", version, target);
        for (size_t k = 0; k < itemCount; ++k) {
            LPCWSTR key = CfgGetItemFieldName(ctx, items[k]);
            if (!Empty(key)) CopyValue(section, key, target, source, items[k] == Item::wdmWmImage);
        }
    }
}

// The record of feature-module event 15 for a list copy between two INI files.
void SendListCopyEvent(SettingsContext* ctx, LPCWSTR source, LPCWSTR target, DWORD keptLists) {
    CfgListCopyEvent record{source, target, keptLists};
    CfgDispatchEvent(ctx, kEventListCopy, &record);
}

// The paths and names UiCopyDriverIniKeys and UiRepairListsFromModel need.
struct IniNames {
    WCHAR ini[MAX_PATH] = {};
    WCHAR model[MAX_PATH] = {};
    WCHAR printer[261] = {};
    WCHAR lang[32] = {};
};

bool GatherNames(SettingsContext* ctx, IniNames& names, bool needLanguage) {
    if (ctx == nullptr || ctx->work == nullptr) return false;
    sto::CopyCut(names.ini, MAX_PATH, CfgGetIniPath(ctx));
    sto::CopyCut(names.model, MAX_PATH, CfgGetModelDataPath(ctx));
    sto::CopyCut(names.printer, 261, CfgGetPrinterName(ctx));
    sto::CopyCut(names.lang, 32, StoGetLangSection(ctx));
    if (Empty(names.ini) || Empty(names.printer)) return false;
    return !needLanguage || !Empty(names.lang);
}

// Custom-size slot i of the per-printer settings INI lacks a width, length, tray or
// orientation (an empty name is allowed).
bool FreeSizeSlotIncomplete(SettingsContext* ctx, LONG slot, LPCWSTR ini) {
    WCHAR section[48];
    StoFormatFreeSizeSection(section, slot, ctx);
    for (size_t k = 1; k < std::size(kFreeSizeItems); ++k) {
        LPCWSTR key = CfgGetItemFieldName(ctx, kFreeSizeItems[k]);
        if (!Empty(key) && !HasValue(section, key, ini)) return true;
    }
    return false;
}

// Stamp n lacks a value its kind needs: the text keys may be empty unless the kind is
// text, the picture keys unless it is a picture; every other key must have a value.
bool StampIncomplete(SettingsContext* ctx, LONG n, LPCWSTR ini) {
    WCHAR section[48];
    StoFormatStampSection(section, n, ctx);
    LPCWSTR kindKey = CfgGetItemFieldName(ctx, Item::zdmWmKind);
    WCHAR kindText[kValueChars];
    ReadValue(section, kindKey, kindText, ini);
    if (kindText[0] == 0) return true;
    const LONG kind = static_cast<LONG>(StoReadIniInt(section, kindKey, 0, ini));
    for (WORD id : kStampItems) {
        if (id == Item::zdmWmKind) continue;
        if ((id == Item::wdmWmChar || id == Item::wdmWmCharName) && kind != kStampKindText) continue;
        if ((id == Item::wdmWmImage || id == Item::wdmWmImageName) && kind != kStampKindImage) continue;
        LPCWSTR key = CfgGetItemFieldName(ctx, id);
        if (!Empty(key) && !HasValue(section, key, ini)) return true;
    }
    return false;
}

void RepairFreeSizes(SettingsContext* ctx, const IniNames& names) {
    const LONG modelCount = StoReadIniInt(names.lang, u"FreeSizeCount", 0, names.model) == kFreeSizeSlots
                                ? kFreeSizeSlots
                                : 0;
    bool incomplete = false;
    for (LONG slot = 0; slot < kFreeSizeSlots && !incomplete; ++slot)
        incomplete = FreeSizeSlotIncomplete(ctx, slot, names.ini);
    if (!incomplete) return;
    CfgPushDevmodeHistory(ctx);
    WriteDecimal(names.lang, u"FreeSizeCount", modelCount, names.ini);
    for (LONG slot = 0; slot < modelCount; ++slot) {
        UiLoadModelFreeSize(ctx, static_cast<DWORD>(slot));
        StoSaveFreeSizeSlot(ctx, slot);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
}

void RepairStamps(SettingsContext* ctx, const IniNames& names) {
    const LONG stored = StoReadStampCount(ctx);
    const LONG model = ClampCount(StoReadIniInt(names.lang, u"StampCount", 0, names.model));
    const LONG have = stored > kMaxListEntries ? kMaxListEntries : stored;
    bool incomplete = have <= 0;
    for (LONG n = 0; n < have && !incomplete; ++n) incomplete = StampIncomplete(ctx, n, names.ini);
    if (!incomplete) return;
    CfgPushDevmodeHistory(ctx);
    const LONG count = have < model ? model : have;
    StoWriteStampCount(ctx, model);
    for (LONG n = 0; n < count; ++n) {
        UiLoadModelStamp(ctx, static_cast<DWORD>(n < model ? n : 0));
        StoLoadStamp(ctx, n);  // what the printer's own stamp holds wins
        StoSaveStamp(ctx, n);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
}

}  // namespace

BOOL UiCopyDriverIniKeys(SettingsContext* ctx, DWORD mode, LPCWSTR value) {
    IniNames names;
    if (mode == kDriverIniKeysDefaultVst) {
        if (!GatherNames(ctx, names, false) || Empty(value)) return FALSE;
        for (const PresetKeyRow& row : kPresetKeyTable)
            if (row.kind == kFromCaller) StoWriteIniString(names.printer, row.key, value, names.ini);
        return TRUE;
    }
    if (!GatherNames(ctx, names, true)) return FALSE;
    for (const PresetKeyRow& row : kPresetKeyTable) {
        if (row.kind == kFromModel) {
            WCHAR key[64];
            SourceKey(row, key, std::size(key));
            WCHAR modelValue[kValueChars];
            ReadValue(names.lang, key, modelValue, names.model);
            if (!NamesAFile(row.key)) UiSanitizeIniValue(modelValue);
            // A refresh writes a key only when the model has no value for it: the printer's
            // own value of a key the model sets is kept.
            if (mode != kDriverIniKeysRefresh || modelValue[0] == 0)
                StoWriteIniString(names.printer, row.key, modelValue, names.ini);
        } else if (row.kind == kRefreshFlag) {
            bool on = true;
            if (mode != kDriverIniKeysRefresh) {
                // A value of fewer bytes reads with the bytes it has, the rest 0.
                BYTE stored[4] = {};
                on = StoGetPrinterData(ctx->printer, stored, sizeof stored, u"PresetRefresh") &&
                     (stored[0] | stored[1] | stored[2] | stored[3]) != 0;
            }
            StoWriteIniString(names.printer, row.key, on ? u"1" : u"0", names.ini);
        }
    }
    StoSaveAllItems(ctx->printer, ctx);
    return TRUE;
}

BOOL UiRefreshDriverIniKeys(SettingsContext* ctx) { return UiCopyDriverIniKeys(ctx, kDriverIniKeysRefresh, nullptr); }

BOOL UiWriteUserJobMergePaths(HANDLE printer) {
    WCHAR folder[MAX_PATH] = {};
    WCHAR ini[MAX_PATH] = {};
    WCHAR name[261] = {};
    if (StoGetUserFolderNoContext(folder, MAX_PATH) == 0 || !UiGetDriverIniPath(ini, 0, 1, printer)) return FALSE;
    UiGetPrinterName(printer, name, 261);
    if (name[0] == 0) return FALSE;
    WCHAR merge[MAX_PATH];
    WCHAR preview[MAX_PATH];
    if (!sto::Join(merge, MAX_PATH, folder, u"\\VMP") || !sto::Join(preview, MAX_PATH, folder, u"\\PREVIEW")) return FALSE;
    const BOOL a = StoWriteIniString(name, u"DrvDefJobMergePath", merge, ini);
    const BOOL b = StoWriteIniString(name, u"DrvDefPreviewPath", preview, ini);
    return a && b ? TRUE : FALSE;
}

BOOL UiCopyModelLists(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx) {
    if (Empty(iniPath) || Empty(modelIniPath) || ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR lang[32];
    sto::CopyCut(lang, 32, StoGetLangSection(ctx));
    if (Empty(CfgGetPrinterName(ctx)) || lang[0] == 0) return FALSE;

    // Lists of the driver's own settings-file version family stay as they are.
    bool copy = !StoFileExists(iniPath);
    if (!copy) {
        WCHAR version[kValueChars];
        ReadValue(lang, u"VstVersion", version, iniPath);
        copy = version[0] == 0 ||
               !StoIsSameVersionFamily(static_cast<WORD>(StoReadIniInt(lang, u"VstVersion", 0, iniPath)),
                                       static_cast<WORD>(ctx->modelRecord->settingsFileVersion));
    }
    if (!copy) {
        SendListCopyEvent(ctx, modelIniPath, iniPath, 1);
        return TRUE;
    }
    CopyList(lang, u"FreeSizeCount", u"FreeSize", kFreeSizeItems, std::size(kFreeSizeItems), iniPath, modelIniPath, ctx);
    CopyList(lang, u"StampCount", u"Stamp", kStampItems, std::size(kStampItems), iniPath, modelIniPath, ctx);
    SendListCopyEvent(ctx, modelIniPath, iniPath, 0);
    for (LPCWSTR key : kListKeys) CopyValue(lang, key, iniPath, modelIniPath);
    return TRUE;
}

BOOL UiCopyVstVersion(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx) {
    if (Empty(iniPath) || Empty(modelIniPath) || ctx == nullptr || ctx->work == nullptr) return FALSE;
    LPCWSTR lang = StoGetLangSection(ctx);
    if (Empty(lang)) return FALSE;
    return CopyValue(lang, u"VstVersion", iniPath, modelIniPath);
}

BOOL UiCopyPrinterInformation(LPCWSTR section, LPCWSTR iniPath, LPCWSTR modelIniPath) {
    if (Empty(section) || Empty(iniPath) || Empty(modelIniPath)) return FALSE;
    return CopyValue(section, u"MELVOINFO", iniPath, modelIniPath);
}

BOOL UiApplyDefaultFreeSizes(LPCWSTR iniPath, LPCWSTR modelIniPath, SettingsContext* ctx) {
    if (Empty(iniPath) || Empty(modelIniPath) || ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR lang[32];
    sto::CopyCut(lang, 32, StoGetLangSection(ctx));
    if (lang[0] == 0) return FALSE;
    WCHAR defaultFile[MAX_PATH] = {};
    StoReadIniString(lang, u"DefaultVst", u"", defaultFile, MAX_PATH, modelIniPath);
    if (defaultFile[0] == 0) return FALSE;
    UiMakeDriverDirPath(defaultFile, MAX_PATH, ctx);

    const LONG n = ClampCount(StoReadIniInt(lang, u"FreeSizeCount", 0, modelIniPath));
    for (LONG slot = 0; slot < n; ++slot) {
        WCHAR section[48];
        StoFormatFreeSizeSection(section, slot, ctx);
        for (WORD id : kFreeSizeItems) {
            LPCWSTR key = CfgGetItemFieldName(ctx, id);
            if (Empty(key)) continue;
            WCHAR value[kValueChars];
            ReadValue(section, key, value, defaultFile);
            UiSanitizeIniValue(value);
            if (value[0] != 0) StoWriteIniString(section, key, value, iniPath);
        }
    }
    // The installation mark keeps the driver file's own time.
    UiWriteIniKeepTime(u"BatchInstallDone", u"BatchInstallDone", u"1", modelIniPath);
    return TRUE;
}

BOOL UiRepairListsFromModel(SettingsContext* ctx) {
    IniNames names;
    if (!GatherNames(ctx, names, true) || Empty(names.model)) return FALSE;
    RepairFreeSizes(ctx, names);
    RepairStamps(ctx, names);
    return TRUE;
}

BOOL UiReloadUserLists(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (!StoIsRemotePrinter(ctx)) StoLoadPrinterDataSettings(printer, 1, ctx);
    UiRefreshDriverIniKeys(ctx);
    UiRefreshPresetFiles(ctx);
    UiRefreshQualitySetFiles(ctx);
    UiRefreshStampList(ctx);
    UiRefreshFreeSizeList(ctx);
    return TRUE;
}

BOOL UiIsIniFlagSet(LPCWSTR file, LPCWSTR section, LPCWSTR key) {
    constexpr INT kMissing = 0x7FFF;
    if (Empty(section)) return FALSE;
    const UINT value = StoReadIniInt(section, key, kMissing, file);
    return value != static_cast<UINT>(kMissing) && value != 0 ? TRUE : FALSE;
}
