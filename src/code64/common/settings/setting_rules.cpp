// Charset codes, driver id, name characters, lock bits, tray settings and the
// setting-to-control search.
#include "settings/setting_rules.h"

#include <platform/windows.h>

#include <iterator>

#include "qsvl/context.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"

namespace {

// Answers small questions about settings, either from fixed tables or by reading a setting from
// the context through CfgGetItemValue. A charset code is found in two steps, code page to Windows
// charset and then charset to driver code, and the result can be stored in a setting. The lock
// questions reduce a setting to TRUE or FALSE, while the name and tray checks work on their
// arguments. The tables are constant, so calls need no set order.
constexpr WORD kLockLast = Item::zdmLock001InfoBit7;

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
    // 1258 gives charset 163, which kCharsets does not list, so that code page ends as driver code
    // 0.
    static constexpr Row kRows[] = {
        {1252, 0},   {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178},
        {1257, 186}, {1258, 163}, {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
        {1361, 130},
    };
    for (const Row& row : kRows)
        if (row.codePage == codePage) return row.charset;
    // Zero cannot mean unknown here because it is ANSI_CHARSET, the valid answer for 1252.
    return -1;
}

// The list must fill kTrayItemCount exactly: a shorter one would leave zero entries, and
// CfgIsTrayItem would then accept id 0.
constexpr WORD kTrayItems[kTrayItemCount] = {
    Item::dmDefaultSource, Item::zdmMPInputTray, Item::zdmCoverInputTray, Item::zdmBackCoverInputTray,
    Item::zdmPaperFreeSizeTray, Item::zdmPrintFreeSizeTray, Item::zdmReverseCoverInputTray, Item::wdmFreeSizeTray,
    Item::wdmSrcFreeSizeTray, Item::wdmChapterUseTray1, Item::wdmChapterUseTray2, Item::wdmChapterUseTray3,
    Item::wdmChapterTray, Item::wdmChapterUseTray4, Item::wdmChapterUseTray5, Item::wdmChapterUseTray6,
    Item::wdmChapterUseTray7, Item::wdmChapterUseTray8, Item::wdmFreeSize1Tray, Item::wdmFreeSize2Tray,
    Item::wdmFreeSize3Tray, Item::wdmFreeSize4Tray, Item::wdmFreeSize5Tray, Item::wdmFreeSize6Tray,
    Item::wdmFreeSize7Tray, Item::wdmFreeSize8Tray, Item::wdmFreeSize9Tray, Item::wdmFreeSize10Tray,
    Item::zdmCoverDefTray, Item::zdmMPDefTray, Item::zdmChapterDefTray1, Item::zdmChapterDefTray2,
    Item::zdmChapterDefTray3, Item::zdmReverseCoverDefTray,
};

BOOL IsSet(const SettingsContext* ctx, WORD id) { return CfgGetItemValue(ctx, id) != 0 ? TRUE : FALSE; }

}  // namespace

BYTE CfgCharsetCode(UINT windowsCharset) {
    for (const CharsetRow& row : kCharsets)
        if (row.charset == windowsCharset) return row.code;
    return 0;
}

// Code page 932 gives charset 128 and so code 1; 65001 (UTF-8) has no row and gives 0.
BYTE CfgCharsetCodeOfCodePage(UINT codePage) {
    const int charset = CharsetOfCodePage(codePage);
    return charset < 0 ? 0 : CfgCharsetCode(static_cast<UINT>(charset));
}

BYTE CfgGetAnsiCharsetCode() { return CfgCharsetCodeOfCodePage(GetACP()); }

void CfgSetItemToAnsiCharset(SettingsContext* ctx, WORD itemId) { CfgSetItemValue(ctx, itemId, CfgGetAnsiCharsetCode()); }

// The flags are independent bits: 3 writes both settings, 0 writes neither.
void CfgSetAuthCharsets(SettingsContext* ctx, DWORD flags) {
    if (flags & 1) CfgSetItemToAnsiCharset(ctx, Item::zdmAuthUserNameCharSet);
    if (flags & 2) CfgSetItemToAnsiCharset(ctx, Item::zdmAuthPasswordCharSet);
}

// A row with itemId 0 ends the table, so id 0 is never found. The high half is dropped first:
// 0x10265 searches for 0x0265, which is 613.
const ItemControlRef* CfgFindItemControlRef(DWORD itemId) {
    const WORD id = static_cast<WORD>(itemId);
    for (const ItemControlRef* row = CfgGetItemControlTable(); row->itemId != 0; ++row)
        if (row->itemId == id) return row;
    return nullptr;
}

BOOL CfgIsValidNameChar(WCHAR ch, int mode) { return CfgIsValidNameCharEx(ch, mode, CfgTestFeatureBit(2)); }

// Backspace (8) passes in both modes although it lies below the text range. Mode 1 refuses the
// double quote even when wide; a mode other than 1 or 2 refuses every character.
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

// Walks the ids one by one, so the lock items must stay numbered without gaps, from the default
// bit to kLockLast. It also catches bits that have no question of their own below.
BOOL CfgIsAnyLockSet(const SettingsContext* ctx) {
    for (WORD id = Item::zdmLock000InfoBitDefault; id <= kLockLast; ++id)
        if (IsSet(ctx, id)) return TRUE;
    return FALSE;
}
BOOL CfgIsDefaultLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitDefault); }
BOOL CfgIsTrayLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitTray); }
BOOL CfgIsMediaLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitMedia); }
BOOL CfgIsNupKindLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitNupKind); }
BOOL CfgIsNupKindAllLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitNupKindAll); }
BOOL CfgIsDuplexLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitDuplex); }
BOOL CfgIsPrintTypeLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitPrintType); }
BOOL CfgIsResolutionLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock000InfoBitResolution); }
BOOL CfgIsColorLocked(const SettingsContext* ctx) { return IsSet(ctx, Item::zdmLock001InfoBitColor); }

// Compares the full 32 bits, unlike CfgFindItemControlRef, so an id with high bits set is no tray
// item.
BOOL CfgIsTrayItem(DWORD itemId) {
    for (WORD id : kTrayItems)
        if (id == itemId) return TRUE;
    return FALSE;
}
