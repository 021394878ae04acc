// Capability handlers over the lists the printer's settings INI keeps: stamps, presets and
// quality sets. Loading stored stamps and quality sets changes the current settings, so
// those handlers push the device mode on its history first and pop it with restore.
#include "caps/caps_handlers.h"

#include <platform/ini.h>

#include <algorithm>

#include "api/api_checks.h"
#include "caps/caps_table.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/history.h"
#include "store/presets.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

// The session's own stamp and quality set, listed before the stored ones.
constexpr DWORD kSessionStampId = 256;
constexpr DWORD kSessionQualitySet = 160;
// A quality-set value v names stored set v - 32 (160: the session's set 128).
constexpr LONG kQualitySetValueBase = 32;
// Characters of a stamp name and bytes of a quality-set name taken into a slot.
constexpr size_t kStampNameChars = 32;
constexpr size_t kQualityNameBytes = 33;
// Characters of a preset name read from the INI.
constexpr DWORD kPresetNameChars = 260;

// Stamp kinds as outside programs name them: text stamps (1, 128) and picture stamps (2, 3).
bool IsTextStamp(LONG kind) { return kind == 1 || kind == 128; }
bool IsPictureStamp(LONG kind) { return kind == 2 || kind == 3; }

// A text setting's current text (wide).
std::vector<WCHAR> ItemText(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr) return {0};
    std::vector<WCHAR> text(ItemSize(d->typeWord) + 2, 0);
    CfgGetItemString(ctx, d, text.data());
    return text;
}

// Stamp ids and names: the session's stamp 256 (no name), then each stored stamp.
void ListStamps(SettingsContext* ctx, std::vector<DWORD>* ids, std::vector<std::string>* names, size_t width) {
    ids->push_back(kSessionStampId);
    names->emplace_back();
    const LONG count = StoReadStampCount(ctx);
    if (count <= 0) return;
    CfgDevmodeHistoryScope history(ctx);
    for (LONG i = 0; i < count; ++i) {
        StoLoadStamp(ctx, i);
        ids->push_back(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmWmID)) + 1);
        const LONG kind = static_cast<LONG>(ApiPublicStampKind(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmWmKind))));
        std::string name;
        if (IsTextStamp(kind) || IsPictureStamp(kind)) {
            std::vector<WCHAR> text = ItemText(ctx, IsTextStamp(kind) ? Item::wdmWmCharName : Item::wdmWmImageName);
            if (text.size() > kStampNameChars) text[kStampNameChars] = 0;
            name = CapsConvertNameCut(text.data(), width);
        }
        names->push_back(std::move(name));
    }
}

// Quality-set values: 160, then each stored set's user print macro when the control of the
// user print macro is there.
void ListQualitySets(SettingsContext* ctx, std::vector<DWORD>* values) {
    values->push_back(kSessionQualitySet);
    if (!ApiIsOptionAvailable(ctx, Item::zdmUserPrintMacro)) return;
    const LONG count = StoReadQualityCount(ctx);
    if (count <= 0) return;
    CfgDevmodeHistoryScope history(ctx);
    for (LONG i = 0; i < count; ++i) {
        StoLoadQualityEntry(ctx, i);
        values->push_back(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmUserPrintMacro)));
    }
}

}  // namespace

LONG CapsStampIds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    constexpr DWORD kWatermarkOffered = 31;
    if (ApiQueryCapsNested(ctx, kWatermarkOffered, nullptr) == 0) return 0;
    std::vector<DWORD> ids;
    std::vector<std::string> names;
    ListStamps(ctx, &ids, &names, 64);
    return CapsWriteValues(buffer, ids);
}

LONG CapsStampNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kWatermarkOffered = 31;
    if (ApiQueryCapsNested(ctx, kWatermarkOffered, nullptr) == 0) return 0;
    std::vector<DWORD> ids;
    std::vector<std::string> names;
    ListStamps(ctx, &ids, &names, ApiCapsElementSize(id));
    return CapsWriteNames(buffer, names, ApiCapsElementSize(id));
}

LONG CapsPresetIds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    const LONG count = StoReadPresetCount(ctx);
    if (count <= 0) return 0;
    std::vector<DWORD> ids;
    for (LONG k = 1; k <= count; ++k) ids.push_back(static_cast<DWORD>(k));
    return CapsWriteValues(buffer, ids);
}

LONG CapsPresetNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    constexpr DWORD kPresetIds = 85;
    const LONG count = ApiQueryCapsNested(ctx, kPresetIds, nullptr);
    if (count <= 0) return count;
    const size_t width = ApiCapsElementSize(id);
    std::vector<std::string> names;
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = StoGetPrinterSection(ctx);
    for (LONG k = 1; k <= count; ++k) {
        WCHAR key[64] = {};
        StoFormatPresetKey(key, k - 1, 1);
        WCHAR text[kPresetNameChars + 1] = {};
        GetPrivateProfileStringW(section, key, u"", text, kPresetNameChars, ini);
        // A name longer than the slot is cut to whole characters of width - 1 bytes.
        names.push_back(CapsConvertNameCut(text, width));
    }
    return CapsWriteNames(buffer, names, width);
}

LONG CapsQualitySetIds(SettingsContext* ctx, DWORD, BYTE* buffer) {
    std::vector<DWORD> values;
    ListQualitySets(ctx, &values);
    return CapsWriteValues(buffer, values);
}

LONG CapsQualitySetNames(SettingsContext* ctx, DWORD id, BYTE* buffer) {
    const size_t width = ApiCapsElementSize(id);
    std::vector<DWORD> values;
    ListQualitySets(ctx, &values);
    std::vector<std::string> names;
    {
        CfgDevmodeHistoryScope history(ctx);
        for (DWORD v : values) {
            StoLoadQualityEntry(ctx, static_cast<LONG>(v) - kQualitySetValueBase);
            std::vector<WCHAR> text = ItemText(ctx, Item::wdmUserSetName);
            names.push_back(CapsConvertNameCut(text.data(), std::min(width, kQualityNameBytes)));
        }
    }
    return CapsWriteNames(buffer, names, width);
}
