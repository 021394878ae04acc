// Charset codes, driver id, name characters, lock bits, tray settings and the
// setting-to-control search.
#include "settings/setting_rules.h"

#include <platform/windows.h>

#include <iterator>

#include "qsvl/context.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"

namespace {

constexpr WORD kItemAuthUserNameCharSet = 613;
constexpr WORD kItemAuthPasswordCharSet = 614;

constexpr WORD kLockDefault = 10418;
constexpr WORD kLockTray = 10419;
constexpr WORD kLockMedia = 10420;
constexpr WORD kLockNupKind = 10421;
constexpr WORD kLockNupKindAll = 10422;
constexpr WORD kLockDuplex = 10423;
constexpr WORD kLockPrintType = 10424;
constexpr WORD kLockResolution = 10425;
constexpr WORD kLockColor = 10426;
constexpr WORD kLockLast = 10433;

// {Windows charset, driver charset code}; Johab and Hangul share a code.
struct CharsetRow {
    UINT charset;
    BYTE code;
};
constexpr CharsetRow kCharsets[] = {
    {128, 1},   // SHIFTJIS_CHARSET
    {0, 2},     // ANSI_CHARSET
    {238, 3},   // EASTEUROPE_CHARSET
    {161, 4},   // GREEK_CHARSET
    {204, 5},   // RUSSIAN_CHARSET
    {162, 6},   // TURKISH_CHARSET
    {186, 7},   // BALTIC_CHARSET
    {134, 8},   // GB2312_CHARSET
    {136, 9},   // CHINESEBIG5_CHARSET
    {177, 10},  // HEBREW_CHARSET
    {178, 11},  // ARABIC_CHARSET
    {222, 12},  // THAI_CHARSET
    {130, 13},  // JOHAB_CHARSET
    {129, 13},  // HANGUL_CHARSET
};
static_assert(std::size(kCharsets) == 14);

// The charset of an ANSI or OEM code page, as the system's code-page-to-charset
// translation gives it; -1 for a code page it does not know.
int CharsetOfCodePage(UINT codePage) {
    struct Row {
        UINT codePage;
        int charset;
    };
    static constexpr Row kRows[] = {
        {1252, 0},   {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178},
        {1257, 186}, {1258, 163}, {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
        {1361, 130},
    };
    for (const Row& row : kRows)
        if (row.codePage == codePage) return row.charset;
    return -1;
}

constexpr WORD kTrayItems[kTrayItemCount] = {
    13,   123,  125,  127,  342,  346,  408,  918,  923,  997,  998,  999,   1003,  1005,  1006,  1007,  1008,
    1009, 1120, 1124, 1128, 1132, 1136, 1140, 1144, 1148, 1152, 1156, 10276, 10277, 10278, 10279, 10280, 10288,
};

BOOL IsSet(const SettingsContext* ctx, WORD id) { return CfgGetItemValue(ctx, id) != 0 ? TRUE : FALSE; }

}  // namespace

BYTE CfgCharsetCode(UINT windowsCharset) {
    for (const CharsetRow& row : kCharsets)
        if (row.charset == windowsCharset) return row.code;
    return 0;
}

BYTE CfgCharsetCodeOfCodePage(UINT codePage) {
    const int charset = CharsetOfCodePage(codePage);
    return charset < 0 ? 0 : CfgCharsetCode(static_cast<UINT>(charset));
}

BYTE CfgGetAnsiCharsetCode() { return CfgCharsetCodeOfCodePage(GetACP()); }

void CfgSetItemToAnsiCharset(SettingsContext* ctx, WORD itemId) { CfgSetItemValue(ctx, itemId, CfgGetAnsiCharsetCode()); }

void CfgSetAuthCharsets(SettingsContext* ctx, DWORD flags) {
    if (flags & 1) CfgSetItemToAnsiCharset(ctx, kItemAuthUserNameCharSet);
    if (flags & 2) CfgSetItemToAnsiCharset(ctx, kItemAuthPasswordCharSet);
}

const ItemControlRef* CfgFindItemControlRef(DWORD itemId) {
    const WORD id = static_cast<WORD>(itemId);
    for (const ItemControlRef* row = CfgGetItemControlTable(); row->itemId != 0; ++row)
        if (row->itemId == id) return row;
    return nullptr;
}

BOOL CfgIsValidNameChar(WCHAR ch, int mode) { return CfgIsValidNameCharEx(ch, mode, CfgTestFeatureBit(2)); }

BOOL CfgIsValidNameCharEx(WCHAR ch, int mode, BOOL wideBit) {
    const bool wide = wideBit != FALSE;
    const bool text = wide ? (ch >= 32 && ch <= 255) : (ch >= 32 && ch <= 126);
    if (mode == 1) {
        if (ch == u'"') return FALSE;
        if (!wide && ch == u':') return FALSE;
        return (text || ch == 8) ? TRUE : FALSE;
    }
    if (mode == 2) return (text || ch == 8) ? TRUE : FALSE;
    return FALSE;
}

BOOL CfgIsAnyLockSet(const SettingsContext* ctx) {
    for (WORD id = kLockDefault; id <= kLockLast; ++id)
        if (IsSet(ctx, id)) return TRUE;
    return FALSE;
}
BOOL CfgIsDefaultLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockDefault); }
BOOL CfgIsTrayLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockTray); }
BOOL CfgIsMediaLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockMedia); }
BOOL CfgIsNupKindLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockNupKind); }
BOOL CfgIsNupKindAllLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockNupKindAll); }
BOOL CfgIsDuplexLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockDuplex); }
BOOL CfgIsPrintTypeLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockPrintType); }
BOOL CfgIsResolutionLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockResolution); }
BOOL CfgIsColorLocked(const SettingsContext* ctx) { return IsSet(ctx, kLockColor); }

BOOL CfgIsTrayItem(DWORD itemId) {
    for (WORD id : kTrayItems)
        if (id == itemId) return TRUE;
    return FALSE;
}
