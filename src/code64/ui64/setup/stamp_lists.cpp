// Stamp list and custom-size list operations of the user interface.
#include "setup/stamp_lists.h"

#include <cstring>
#include <string>

#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/custom_sizes.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "setup/settings_files.h"
#include "store/context_paths.h"
#include "store/free_sizes.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

constexpr DWORD kSectionChars = 48;
constexpr int kCaptionChars = 260;
constexpr LONG kFreeSizeCountWanted = 10;
// Mode of StoCachePresetSlot that frees every cached preset slot.
constexpr LONG kPresetCacheFree = 3;

bool Usable(SettingsContext* ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->devmode != nullptr; }

LONG ReadInt(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
    if (section == nullptr || file == nullptr) return 0;
    return static_cast<INT>(StoReadIniInt(section, key, 0, file));
}

// The section of entry n of a list ("Stamp<n><language>", "FreeSize<n><language>"); empty
// without a context (the loads then refuse).
std::u16string EntrySection(SettingsContext* ctx, void (*format)(WCHAR*, LONG, SettingsContext*), DWORD n) {
    if (ctx == nullptr || ctx->work == nullptr) return {};
    WCHAR section[kSectionChars];
    format(section, static_cast<LONG>(n), ctx);
    return section;
}

// Loads one section of a file's list: the load reads the section named by the context's
// printer name, so the section's name stands in for it during the load.
BOOL LoadListSection(SettingsContext* ctx, LPCWSTR file, LPCWSTR section, DWORD flags) {
    if (!Usable(ctx) || file == nullptr || section == nullptr || section[0] == 0) return FALSE;
    // An entry the file does not hold loads nothing (and the reader is not asked, which
    // would take a missing section of a list file as an empty entry).
    WCHAR probe[4] = {};
    if (GetPrivateProfileSectionW(section, probe, 4, file) == 0) return FALSE;
    PrinterSectionScope scope(ctx, section);
    return UiLoadSettingsFile(ctx->printer, file, flags, ctx);
}

// The INI key of a custom-size setting: its field name, else the name it is known by.
LPCWSTR FreeSizeKey(SettingsContext* ctx, WORD id, LPCWSTR fallback) {
    LPCWSTR field = CfgGetItemFieldName(ctx, id);
    return field != nullptr && field[0] != 0 ? field : fallback;
}

// A wide text into a 64-byte 8-bit name: at most 63 bytes and a terminator.
void PutName(char (&field)[64], const WCHAR* text) {
    std::memset(field, 0, sizeof field);
    CfgWideToAnsi(field, text, static_cast<int>(sizeof field));
    field[sizeof field - 1] = 0;
}

}  // namespace

LPCWSTR UiGetLanguageSectionName(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    LPCWSTR code = CfgGetLanguageCode(ctx);
    return code != nullptr && code[0] != 0 ? code : u"us";
}

BOOL UiDeleteStampEntry(SettingsContext* ctx, DWORD n) {
    if (!Usable(ctx)) return FALSE;
    const LONG count = StoReadStampCount(ctx);
    if (count < 1 || n >= static_cast<DWORD>(count)) return FALSE;
    {
        CfgDevmodeHistoryScope history(ctx);
        // Each later stamp moves up one place. Every target lies below the count, so the
        // count stays as it was until the list is complete: a reader in between sees the
        // whole list, never an empty one.
        for (LONG c = static_cast<LONG>(n) + 1; c < count; ++c) {
            StoLoadStamp(ctx, c);
            StoSaveStamp(ctx, c - 1);
        }
    }
    // The former last stamp's section stays in the file, beyond the count.
    const BOOL written = StoWriteStampCount(ctx, count - 1);
    StoCachePresetSlot(ctx, nullptr, kPresetCacheFree);
    return written;
}

BOOL UiRefreshStampList(SettingsContext* ctx) {
    if (!Usable(ctx)) return FALSE;
    const LONG count = StoReadStampCount(ctx);
    CfgDevmodeHistoryScope history(ctx);
    BOOL result = TRUE;
    for (LONG i = 0; i < count; ++i) {
        // A stamp that does not load keeps its section: storing would put another stamp's
        // settings in its place.
        if (!StoLoadStamp(ctx, i)) continue;
        if (!StoSaveStamp(ctx, i)) result = FALSE;
    }
    return result;
}

DWORD UiReadModelStampCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const LONG count = ReadInt(UiGetLanguageSectionName(ctx), u"StampCount", CfgGetModelDataPath(ctx));
    return count > 0 ? static_cast<DWORD>(count) : 0;
}

BOOL UiLoadModelStamp(SettingsContext* ctx, DWORD n) {
    return UiLoadModelStampSection(ctx, EntrySection(ctx, StoFormatStampSection, n).c_str());
}

BOOL UiLoadModelStampSection(SettingsContext* ctx, LPCWSTR section) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    return LoadListSection(ctx, CfgGetModelDataPath(ctx), section, SF_STAMP);
}

DWORD UiReadFileStampCount(LPCWSTR file, LPCWSTR section, SettingsContext* ctx) {
    (void)ctx;
    const LONG count = ReadInt(section, u"StampCount", file);
    return count > 0 ? static_cast<DWORD>(count) : 0;
}

BOOL UiLoadFileStamp(LPCWSTR file, DWORD n, SettingsContext* ctx) {
    return UiLoadFileStampSection(file, EntrySection(ctx, StoFormatStampSection, n).c_str(), ctx);
}

BOOL UiLoadFileStampSection(LPCWSTR file, LPCWSTR section, SettingsContext* ctx) {
    return LoadListSection(ctx, file, section, SF_STAMP);
}

BOOL UiLoadFreeSizeList(SettingsContext* ctx) {
    if (!Usable(ctx)) return FALSE;
    // The stored rows are read first, so that a later lazy read does not replace the defaults.
    StoLoadAllFreeSizes(ctx);
    LPCWSTR language = UiGetLanguageSectionName(ctx);
    LPCWSTR modelIni = CfgGetModelDataPath(ctx);
    const LPCWSTR keys[4] = {
        FreeSizeKey(ctx, Item::wdmFreeSizeWidth, u"wdmFreeSizeWidth"),
        FreeSizeKey(ctx, Item::wdmFreeSizeLength, u"wdmFreeSizeLength"),
        FreeSizeKey(ctx, Item::wdmFreeSizeTray, u"wdmFreeSizeTray"),
        FreeSizeKey(ctx, Item::wdmFreeSizeOrient, u"wdmFreeSizeOrient"),
    };
    const INT defaults[4] = {kUiFreeSizeDefaultWidth, kUiFreeSizeDefaultLength, kUiFreeSizeDefaultTray,
                             kUiFreeSizeDefaultOrientation};
    BOOL result = TRUE;
    for (DWORD i = 0; i < kUiFreeSizeSlots; ++i) {
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, static_cast<LONG>(i));
        if (row == nullptr) {
            result = FALSE;
            continue;
        }
        WCHAR caption[kCaptionChars] = {};
        CfgLoadResourceText(ctx, kUiFreeSizeFirstCaption + i, caption, kCaptionChars, FALSE);
        PutName(row->caption, caption);
        WCHAR section[kSectionChars];
        StoFormatFreeSizeSection(section, static_cast<LONG>(i), ctx);
        // The defaults name each slot by its caption ("Custom size 4"); the model gives its
        // size, tray and orientation.
        PutName(row->name, caption);
        CfgLoadResourceText(ctx, kUiFreeSizeFirstCaption + i, caption, kCaptionChars, TRUE);
        PutName(row->caption2, caption);

        INT values[4];
        for (int k = 0; k < 4; ++k)
            values[k] = modelIni != nullptr && language != nullptr
                            ? static_cast<INT>(StoReadIniInt(section, keys[k], defaults[k], modelIni))
                            : defaults[k];
        row->width = values[0];
        row->length = values[1];
        row->tray = static_cast<SHORT>(values[2]);
        row->orientation = static_cast<SHORT>(values[3]);
    }
    return result;
}

BOOL UiStoreAllFreeSizes(SettingsContext* ctx) {
    if (!Usable(ctx)) return FALSE;
    StoLoadAllFreeSizes(ctx);
    CfgDevmodeHistoryScope history(ctx);
    BOOL result = TRUE;
    for (DWORD i = 0; i < kUiFreeSizeSlots; ++i) {
        StoRestoreFreeSizeItems(ctx, static_cast<LONG>(i));
        if (!StoSaveFreeSizeSlot(ctx, static_cast<LONG>(i))) result = FALSE;
    }
    return result;
}

BOOL UiRefreshFreeSizeList(SettingsContext* ctx) {
    if (!Usable(ctx)) return FALSE;
    CfgDevmodeHistoryScope history(ctx);
    BOOL result = TRUE;
    for (DWORD i = 0; i < kUiFreeSizeSlots; ++i) {
        // A slot that does not load keeps its section (the load left cleared values).
        if (!StoLoadFreeSizeSlot(ctx, static_cast<LONG>(i))) continue;
        if (!StoSaveFreeSizeSlot(ctx, static_cast<LONG>(i))) result = FALSE;
    }
    return result;
}

DWORD UiReadModelFreeSizeCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const LONG count = ReadInt(UiGetLanguageSectionName(ctx), u"FreeSizeCount", CfgGetModelDataPath(ctx));
    return count == kFreeSizeCountWanted ? static_cast<DWORD>(kFreeSizeCountWanted) : 0;
}

BOOL UiWriteFreeSizeCount(SettingsContext* ctx, DWORD n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    LPCWSTR path = CfgGetIniPath(ctx);
    if (path == nullptr) return FALSE;
    WCHAR text[16];
    StoFormatDecimal(text, static_cast<LONG>(n));
    return StoWriteIniString(UiGetLanguageSectionName(ctx), u"FreeSizeCount", text, path);
}

BOOL UiLoadModelFreeSize(SettingsContext* ctx, DWORD i) {
    return UiLoadModelFreeSizeSection(ctx, EntrySection(ctx, StoFormatFreeSizeSection, i).c_str());
}

BOOL UiLoadModelFreeSizeSection(SettingsContext* ctx, LPCWSTR section) {
    if (!Usable(ctx)) return FALSE;
    // What the section does not hold stays empty.
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmFreeSizeName)) CfgSetItemString(ctx, d, u"");
    CfgSetItemValue(ctx, Item::wdmFreeSizeWidth, 0);
    CfgSetItemValue(ctx, Item::wdmFreeSizeLength, 0);
    return LoadListSection(ctx, CfgGetModelDataPath(ctx), section, SF_FREESIZE);
}
