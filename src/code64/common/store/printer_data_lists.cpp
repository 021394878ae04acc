// Printer-data lists, registry values and user functions. All printer-data values here
// are REG_BINARY; a value is taken only when it has the exact size it is written with,
// so a short, long or retyped value never fills a list or a setting with stray bytes.
#include "store/printer_data_lists.h"

#include "model/node_queries.h"
#include "qsvl/model_record.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/paths.h"

#include <platform/windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Passed to CfgDispatchItemHook as the last step of StoLoadLockValues, after the locked items have
// been set.
constexpr WORD kLockStateMirrorCode = 312;
// The longest section name taken, in characters. Section buffers need one more for the terminator,
// which is why StoLoadUserFunctions declares kUserNameChars + 1.
constexpr DWORD kUserNameChars = 256;
// Feature bits 0 to 15 pair with the keys Function1 to Function16 and with the items from
// wdmSpecial1 onward.
constexpr int kUserFunctionCount = 16;
// A font-list count is 16 bits wide; more rows than that cannot be named by it.
constexpr DWORD kMostFontRows = 0xFFFF;

// A value name with a decimal number, as "TTFontTable%d" makes it.
std::u16string Numbered(const char16_t* prefix, DWORD n) {
    // to_string yields ASCII digits only, so widening them one char at a time is exact: the prefix
    // TTFontTable with 3 gives TTFontTable3.
    const std::string digits = std::to_string(n);
    return std::u16string(prefix) + std::u16string(digits.begin(), digits.end());
}

// Read byte by byte, so p needs no alignment: the bytes 34 12 (hex) give 0x1234.
WORD ReadWordLe(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDwordLe(const BYTE* p) {
    // Each byte is widened to DWORD before its shift. As an int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
void WriteWordLe(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void WriteDwordLe(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// False both for a missing value and for one that is not exactly two bytes, so callers treat a
// malformed count like an absent one. On false, *count keeps what the caller put there.
bool ReadCount(HANDLE printer, LPCWSTR name, DWORD* count) {
    BYTE bytes[2] = {};
    if (!StoReadPrinterDataExact(printer, name, bytes, sizeof bytes)) return false;
    *count = ReadWordLe(bytes);
    return true;
}

// Only the low 16 bits are stored: 65536 would be written as 0. The font savers therefore compare
// their count with kMostFontRows before they write.
bool WriteCount(HANDLE printer, LPCWSTR name, DWORD count) {
    BYTE bytes[2];
    WriteWordLe(bytes, static_cast<WORD>(count));
    return StoSetPrinterDataBinary(printer, bytes, sizeof bytes, name) != FALSE;
}

// Ties the two settings items of a font list to the two printer-data values it is stored under, so
// that SaveFontRows and LoadFontRows can serve both lists with the same code.
struct FontListNames {
    WORD countId;
    WORD listId;
    LPCWSTR countValue;
    LPCWSTR listValue;
    bool cartridge;  // the model's list: font cartridges rather than device fonts
};

constexpr FontListNames kDeviceFonts = {Item::zdmDeviceFontNum, Item::zdmDeviceFont, u"DeviceFontNum", u"DeviceFont",
                                        false};
constexpr FontListNames kOptionFonts = {Item::zdmOptionFontNum, Item::zdmOptionFont, u"OptionFontNum", u"OptionFont",
                                        true};

// The list of the context (items) or the model, as rows and a count. A model list is a
// block the caller frees.
struct ListSource {
    // rows is a borrowed view, either into owned or into a block held by the font-list registry.
    // Only owned is freed here, so a ListSource must not be copied: two destructors would free one
    // block.
    const BYTE* rows = nullptr;
    DWORD count = 0;
    void* owned = nullptr;
    ~ListSource() {
        if (owned != nullptr) CfgFreeBuffer(owned);
    }
};

// The list item holds a reference number, not a pointer, and CfgResolveFontList turns it into a
// block and its size. If an item is missing, the count is 0 or the block is too small for count
// rows, out stays empty, so callers need to test only rows and count. owned stays null because the
// registry keeps the block.
void ItemsList(SettingsContext* ctx, WORD countId, WORD listId, DWORD rowSize, ListSource* out) {
    ItemDescriptor* countDesc = CfgFindItem(ctx, countId);
    ItemDescriptor* listDesc = CfgFindItem(ctx, listId);
    if (countDesc == nullptr || listDesc == nullptr) return;
    const DWORD count = static_cast<DWORD>(CfgReadItemRaw(ctx, countDesc));
    SIZE_T size = 0;
    void* block = CfgResolveFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, listDesc)), &size);
    if (block == nullptr || count == 0 || size < static_cast<SIZE_T>(count) * rowSize) return;
    out->rows = static_cast<const BYTE*>(block);
    out->count = count;
}

// The default copy's list equals the rows: the unless-rule of a save with kFontSaveIfChanged.
bool EqualsDefaultList(SettingsContext* ctx, WORD countId, WORD listId, const ListSource& list, DWORD rowSize) {
    // False means "treat as changed": without a default copy to compare with, or in another open
    // mode, the save goes ahead.
    if (ctx->work == nullptr || ctx->work->openMode != 0 || ctx->work->defaultDevmode == nullptr) return false;
    ItemDescriptor* countDesc = CfgFindItem(ctx, countId);
    ItemDescriptor* listDesc = CfgFindItem(ctx, listId);
    if (countDesc == nullptr || listDesc == nullptr) return false;
    // The counts are compared first, so the byte comparison below covers equally many rows on both
    // sides. Only those rows count; extra bytes at the end of the default block are ignored.
    if (static_cast<DWORD>(CfgReadDefaultItemRaw(ctx, countDesc)) != list.count) return false;
    SIZE_T size = 0;
    const void* block = CfgResolveFontList(static_cast<DWORD>(CfgReadDefaultItemRaw(ctx, listDesc)), &size);
    const SIZE_T bytes = static_cast<SIZE_T>(list.count) * rowSize;
    return block != nullptr && size >= bytes && std::memcmp(block, list.rows, bytes) == 0;
}

// Picks the rows from the model or from the items, then writes the count and the rows as two
// values. An empty list answers FALSE and writes nothing, while an unchanged list under
// kFontSaveIfChanged answers TRUE and also writes nothing. TRUE therefore does not prove that a
// value was written.
BOOL SaveFontRows(HANDLE printer, SettingsContext* ctx, DWORD flags, const FontListNames& names) {
    if (ctx == nullptr) return FALSE;
    ListSource list;
    if (flags & kFontSaveFromModel) {
        LONG count = 0;
        MdlFontListRecord* rows =
            names.cartridge ? MdlGetFontCartridgeList(ctx, &count) : MdlGetDeviceFontList(ctx, &count);
        // Owned before the count is looked at, so a block that comes back with a count of 0 is
        // freed too.
        list.owned = rows;
        if (rows != nullptr && count > 0) {
            list.rows = reinterpret_cast<const BYTE*>(rows);
            list.count = static_cast<DWORD>(count);
        }
    } else {
        ItemsList(ctx, names.countId, names.listId, kFontRowSize, &list);
    }
    if (list.rows == nullptr || list.count == 0 || list.count > kMostFontRows) return FALSE;
    if ((flags & kFontSaveIfChanged) && EqualsDefaultList(ctx, names.countId, names.listId, list, kFontRowSize))
        return TRUE;
    // The rows are not written when the count fails. LoadFontRows asks for exactly count *
    // kFontRowSize bytes, so a count that does not fit the stored rows makes the load fail instead
    // of returning misread rows.
    if (!WriteCount(printer, names.countValue, list.count)) return FALSE;
    return StoSetPrinterDataBinary(printer, list.rows, list.count * kFontRowSize, names.listValue);
}

// Reads the count, then the rows, and hands the block to the font-list registry, whose reference
// goes into the list item. FALSE means a count of 0, or rows that could not be read or registered;
// the items then stay at the empty list set on the next lines.
BOOL LoadFontRows(HANDLE printer, SettingsContext* ctx, const FontListNames& names, bool cartridge) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    // Emptied first, so each later return that loads nothing leaves count and reference at 0
    // together, not a stale pair from an earlier load.
    StoSetFontListItems(ctx, names.countId, names.listId, 0, 0);
    DWORD count = 0;
    bool counted = ReadCount(printer, names.countValue, &count);
    if (!counted) {
        // A printer that never had the list gets the model's.
        const BOOL saved = cartridge ? StoSaveOptionFonts(printer, ctx, kFontSaveFromModel)
                                     : StoSaveDeviceFonts(printer, ctx, kFontSaveFromModel);
        // Nothing could be stored, for instance because the model has no such list. That counts as
        // a complete load of an empty list, hence TRUE.
        if (!saved) return TRUE;
        // The count is read back from the printer, so a list just stored from the model goes
        // through the same size checks as one stored earlier.
        counted = ReadCount(printer, names.countValue, &count);
    }
    if (counted && count != 0) {
        const DWORD bytes = count * kFontRowSize;
        auto* block = static_cast<BYTE*>(CfgAlloc(bytes));
        if (block != nullptr && StoReadPrinterDataExact(printer, names.listValue, block, bytes)) {
            const DWORD ref = CfgRegisterFontList(block, bytes);
            if (ref != 0) {
                // From here the block belongs to its reference and must not be freed directly.
                // StoSetFontListItems releases it when another list takes its place.
                StoSetFontListItems(ctx, names.countId, names.listId, count, ref);
                return TRUE;
            }
        } else if (block != nullptr) {
            CfgFreeBuffer(block);
        }
    }
    return FALSE;
}

// One table row is spread over two values, one per half, and the default set has its own pair of
// prefixes. StoWriteFontTableRows and StoReadFontTableRows both take their names from here, so the
// two sides cannot drift apart.
LPCWSTR TableHalfName(bool defaultSet, bool second) {
    if (defaultSet) return second ? u"DevFontDefTable" : u"TTFontDefTable";
    return second ? u"DevFontTable" : u"TTFontTable";
}

}  // namespace

// Sets a count item and a list item (a font-list reference) without marking them: the
// list is the printer's, not a change of settings. The old list is released.
void StoSetFontListItems(SettingsContext* ctx, WORD countId, WORD listId, DWORD count, DWORD ref) {
    if (ItemDescriptor* d = CfgFindItem(ctx, listId)) {
        const DWORD old = static_cast<DWORD>(CfgReadItemRaw(ctx, d));
        // Setting the reference that is already there must not release it, or the item would go on
        // naming a released list.
        if (old != 0 && old != ref) CfgReleaseFontList(old);
        if (BYTE* p = CfgGetItemAddress(ctx, d)) WriteDwordLe(p, ref);
    }
    if (ItemDescriptor* d = CfgFindItem(ctx, countId)) CfgWriteItemRaw(ctx, d, count);
}

// A value larger than size makes GetPrinterDataW fail with ERROR_MORE_DATA; a smaller one succeeds
// and is caught by the comparison at the end. In that second case the buffer has already been
// written to, so a caller must not use its contents after FALSE.
BOOL StoReadPrinterDataExact(HANDLE printer, LPCWSTR valueName, void* buffer, DWORD size) {
    if (valueName == nullptr || buffer == nullptr || size == 0) return FALSE;
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, static_cast<BYTE*>(buffer), size, &needed) !=
        ERROR_SUCCESS)
        return FALSE;
    // Only the size matters: a value of another size would leave stray bytes in the
    // buffer or stand for another layout. Its type is not looked at.
    return needed == size ? TRUE : FALSE;
}

// ---- Registry ----------------------------------------------------------------------------

BOOL StoReadMachineRegValue(LPCWSTR subKey, LPCWSTR valueName, BYTE* buffer, DWORD size) {
    // Unlike StoReadPrinterDataExact, this accepts a value shorter than size and does not report
    // the length. The rest of the buffer keeps what the caller put there, so clear it beforehand
    // if the length matters.
    if (subKey == nullptr || valueName == nullptr || buffer == nullptr || size == 0) return FALSE;
    HKEY key = nullptr;
    // Opened for reading only, so a user without administrator rights reads the same.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0;
    DWORD n = size;
    const LONG status = RegQueryValueExW(key, valueName, nullptr, &type, buffer, &n);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL StoReadDriverRegValue(LPCWSTR valueName, BYTE* buffer, DWORD size) {
    return StoReadMachineRegValue(u"SOFTWARE\\MELVO\\QsvlDrv", valueName, buffer, size);
}

// Shifts the stored number up by one so that 0 is left to mean "no usable value": a stored 1 gives
// 2, a stored 0 gives 1, and a missing key, a wrong size or another number gives 0.
DWORD StoReadSettingsEnabledValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\DRIVER\\SETTINGS", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    BYTE data[4] = {};
    DWORD type = 0, size = sizeof data;
    const LONG status = RegQueryValueExW(key, u"Enabled", nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size != sizeof data) return 0;
    switch (ReadDwordLe(data)) {
    case 1: return 2;
    case 0: return 1;
    default: return 0;
    }
}

// A companion program is installed when its machine-wide key holds a non-zero 4-byte value.
BOOL StoIsCompanionInstalled(DWORD kind, SettingsContext* /*ctx*/) {
    // Kinds other than 2 and 8 have no key here and answer FALSE.
    LPCWSTR key = nullptr;
    LPCWSTR value = nullptr;
    if (kind == 2) {
        key = u"Software\\MELVO\\ToolMix\\JobBinder";
        value = u"INSTALL_COUNT";
    } else if (kind == 8) {
        key = u"Software\\MELVO\\ToolMix\\Preview";
        value = u"VERSION";
    } else {
        return FALSE;
    }
    // Twice the size wanted, so an 8-byte value is still read and then refused by the size == 4
    // test. A longer one already fails in the query with ERROR_MORE_DATA.
    BYTE data[8] = {};
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0, size = sizeof data;
    const LONG status = RegQueryValueExW(h, value, nullptr, &type, data, &size);
    RegCloseKey(h);
    return status == ERROR_SUCCESS && size == 4 && ReadDwordLe(data) != 0 ? TRUE : FALSE;
}

// ---- Font lists --------------------------------------------------------------------------

BOOL StoSaveDeviceFonts(HANDLE printer, SettingsContext* ctx, DWORD flags) {
    return SaveFontRows(printer, ctx, flags, kDeviceFonts);
}

BOOL StoSaveOptionFonts(HANDLE printer, SettingsContext* ctx, DWORD flags) {
    return SaveFontRows(printer, ctx, flags, kOptionFonts);
}

BOOL StoLoadDeviceFonts(HANDLE printer, SettingsContext* ctx) { return LoadFontRows(printer, ctx, kDeviceFonts, false); }

BOOL StoLoadOptionFonts(HANDLE printer, SettingsContext* ctx) { return LoadFontRows(printer, ctx, kOptionFonts, true); }

// Turns rows of two halves into two packed arrays: A1 B1 A2 B2 becomes A1 A2 and B1 B2. Each
// output must hold count halves and must not overlap the rows, since memcpy is used.
void StoSplitFontTableRows(const BYTE* rows, DWORD count, BYTE* firstHalves, BYTE* secondHalves) {
    for (DWORD i = 0; i < count; ++i) {
        std::memcpy(firstHalves + i * kFontTableHalfSize, rows + i * kFontTableRowSize, kFontTableHalfSize);
        std::memcpy(secondHalves + i * kFontTableHalfSize, rows + i * kFontTableRowSize + kFontTableHalfSize,
                    kFontTableHalfSize);
    }
}

// The inverse of StoSplitFontTableRows: A1 A2 and B1 B2 become A1 B1 A2 B2 again.
void StoJoinFontTableRows(const BYTE* firstHalves, const BYTE* secondHalves, DWORD count, BYTE* rows) {
    for (DWORD i = 0; i < count; ++i) {
        std::memcpy(rows + i * kFontTableRowSize, firstHalves + i * kFontTableHalfSize, kFontTableHalfSize);
        std::memcpy(rows + i * kFontTableRowSize + kFontTableHalfSize, secondHalves + i * kFontTableHalfSize,
                    kFontTableHalfSize);
    }
}

// Stores each row as two numbered values, counting from 1, and then the count. Of the flags only
// kFontSaveDefaultSet matters here. Values left over from a longer table are not deleted: after a
// table of five is replaced by one of three, numbers 4 and 5 remain, and the count is what keeps
// StoLoadFontTable from reading them.
BOOL StoWriteFontTableRows(HANDLE printer, const BYTE* rows, DWORD count, DWORD flags) {
    if (rows == nullptr || count > kMostFontRows) return FALSE;
    const bool defaultSet = (flags & kFontSaveDefaultSet) != 0;
    LPCWSTR countValue = defaultSet ? u"DefFontTableNum" : u"LastFontTableNum";
    if (count == 0) {
        if (!WriteCount(printer, countValue, 0)) return FALSE;
    } else {
        // One block serves both halves: the first halves fill its start, and the second halves
        // begin count * kFontTableHalfSize bytes in.
        auto* halves = static_cast<BYTE*>(CfgAlloc(static_cast<SIZE_T>(count) * kFontTableRowSize));
        if (halves == nullptr) return FALSE;
        BYTE* first = halves;
        BYTE* second = halves + static_cast<SIZE_T>(count) * kFontTableHalfSize;
        StoSplitFontTableRows(rows, count, first, second);
        // Every row and then the count are written; any write that fails makes the result 0.
        bool ok = true;
        // A failed write does not end the loop, so the remaining rows are still stored; ok only
        // remembers the failure for the result.
        for (DWORD i = 1; i <= count; ++i) {
            if (!StoSetPrinterDataBinary(printer, first + (i - 1) * kFontTableHalfSize, kFontTableHalfSize,
                                         Numbered(TableHalfName(defaultSet, false), i).c_str()))
                ok = false;
            if (!StoSetPrinterDataBinary(printer, second + (i - 1) * kFontTableHalfSize, kFontTableHalfSize,
                                         Numbered(TableHalfName(defaultSet, true), i).c_str()))
                ok = false;
        }
        CfgFreeBuffer(halves);
        if (!WriteCount(printer, countValue, count)) ok = false;
        if (!ok) return FALSE;
    }
    return TRUE;
}

// Returns 0 or a Windows error code, not a BOOL. An unreadable row is blanked and the loop goes
// on, so rows is filled even when the result is an error, and the caller decides whether a table
// with gaps is usable. StoLoadFontTableRows discards it.
DWORD StoReadFontTableRows(HANDLE printer, BYTE* rows, DWORD count, DWORD flags) {
    if (rows == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    if (count == 0) return 0;
    const bool defaultSet = (flags & kFontSaveDefaultSet) != 0;
    auto* halves = static_cast<BYTE*>(CfgAlloc(static_cast<SIZE_T>(count) * kFontTableRowSize));
    if (halves == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    BYTE* first = halves;
    BYTE* second = halves + static_cast<SIZE_T>(count) * kFontTableHalfSize;
    DWORD result = 0;
    for (DWORD i = 1; i <= count; ++i) {
        BYTE* a = first + (i - 1) * kFontTableHalfSize;
        BYTE* b = second + (i - 1) * kFontTableHalfSize;
        DWORD type = 0, needed = 0;
        // The temporary string from Numbered lives until the end of the full expression, so its
        // pointer stays valid for the whole call. The cast is needed because the API declares this
        // input name as a non-const pointer.
        DWORD s1 = GetPrinterDataW(printer, const_cast<LPWSTR>(Numbered(TableHalfName(defaultSet, false), i).c_str()),
                                   &type, a, kFontTableHalfSize, &needed);
        // A short value reads with success, so it is turned into an error here. A long one has
        // already failed with ERROR_MORE_DATA.
        if (s1 == ERROR_SUCCESS && needed != kFontTableHalfSize) s1 = ERROR_INVALID_DATA;
        DWORD s2 = GetPrinterDataW(printer, const_cast<LPWSTR>(Numbered(TableHalfName(defaultSet, true), i).c_str()),
                                   &type, b, kFontTableHalfSize, &needed);
        if (s2 == ERROR_SUCCESS && needed != kFontTableHalfSize) s2 = ERROR_INVALID_DATA;
        if (s1 != ERROR_SUCCESS || s2 != ERROR_SUCCESS) {
            // Only one code is kept: the second half's wins over the first's, and a later failing
            // row replaces the code of an earlier one.
            result = s2 != ERROR_SUCCESS ? s2 : s1;
            // Both halves go even if just one failed, so a row is either complete or blank and
            // never pairs a name with nothing.
            std::memset(a, 0, kFontTableHalfSize);
            std::memset(b, 0, kFontTableHalfSize);
        }
        // Each half holds 32 characters; the last one ends the text whatever was stored.
        a[kFontTableHalfSize - 2] = a[kFontTableHalfSize - 1] = 0;
        b[kFontTableHalfSize - 2] = b[kFontTableHalfSize - 1] = 0;
    }
    StoJoinFontTableRows(first, second, count, rows);
    CfgFreeBuffer(halves);
    return result;
}

// Stores the table of the items or of the model, as the default set or as the current one. A model
// without a table answers TRUE and writes nothing, so StoLoadFontTable has to read the count again
// instead of relying on the result.
BOOL StoSaveFontTable(HANDLE printer, SettingsContext* ctx, DWORD flags) {
    if (ctx == nullptr) return FALSE;
    ListSource list;
    if (flags & kFontSaveFromModel) {
        LONG count = 0;
        MdlFontSubstRecord* rows = MdlGetFontSubstList(ctx, &count);
        list.owned = rows;
        if (rows == nullptr || count <= 0) return TRUE;
        list.rows = reinterpret_cast<const BYTE*>(rows);
        list.count = static_cast<DWORD>(count);
    } else {
        // If the items give no usable list, the list stays empty and the code below stores a count
        // of 0.
        ItemsList(ctx, Item::zdmFontTableNum, Item::zdmFontTable, kFontTableRowSize, &list);
    }
    if (list.count > kMostFontRows) return FALSE;
    if (flags & kFontSaveDefaultSet) {
        if (!WriteCount(printer, u"DefFontTableNum", list.count)) return FALSE;
        return list.rows != nullptr ? StoWriteFontTableRows(printer, list.rows, list.count, kFontSaveDefaultSet)
                                    : TRUE;
    }
    // An empty list skips this comparison and is always written; otherwise clearing the table
    // would leave the old count in force.
    if ((flags & kFontSaveIfChanged) && list.rows != nullptr &&
        EqualsDefaultList(ctx, Item::zdmFontTableNum, Item::zdmFontTable, list, kFontTableRowSize))
        return TRUE;
    // The current set has two counts: FontTableNum, written here before the rows and read by
    // StoLoadFontTable, and LastFontTableNum, which StoWriteFontTableRows writes after them.
    if (!WriteCount(printer, u"FontTableNum", list.count)) return FALSE;
    // StoWriteFontTableRows refuses a null pointer even for 0 rows. This byte stands in for the
    // address and is not read, as the count is then 0.
    static const BYTE kNoRows[1] = {};
    return StoWriteFontTableRows(printer, list.rows != nullptr ? list.rows : kNoRows, list.count, 0);
}

BOOL StoLoadFontTable(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    StoSetFontListItems(ctx, Item::zdmFontTableNum, Item::zdmFontTable, 0, 0);
    DWORD count = 0;
    if (!ReadCount(printer, u"FontTableNum", &count)) {
        // A printer that never had the table gets the model's; a model without one leaves
        // the table empty, which is a whole table.
        if (!StoSaveFontTable(printer, ctx, kFontSaveFromModel)) return TRUE;
        if (!ReadCount(printer, u"FontTableNum", &count)) return TRUE;
    }
    // A stored 0 is a table emptied on purpose, so the model's table is not brought back, and the
    // items already hold the empty list.
    if (count == 0) return TRUE;
    return StoLoadFontTableRows(printer, ctx, count, 0);
}

// Loads the table whole or not at all: one unreadable row discards the block and leaves the items
// as they were. Only a full read replaces the list, and StoSetFontListItems then releases the old
// one.
BOOL StoLoadFontTableRows(HANDLE printer, SettingsContext* ctx, DWORD count, DWORD flags) {
    if (ctx == nullptr || count == 0 || count > kMostFontRows) return FALSE;
    const DWORD bytes = count * kFontTableRowSize;
    auto* block = static_cast<BYTE*>(CfgAlloc(bytes));
    if (block == nullptr) return FALSE;
    std::memset(block, 0, bytes);
    if (StoReadFontTableRows(printer, block, count, flags) != 0) {
        CfgFreeBuffer(block);
        return FALSE;
    }
    const DWORD ref = CfgRegisterFontList(block, bytes);
    if (ref == 0) return FALSE;
    StoSetFontListItems(ctx, Item::zdmFontTableNum, Item::zdmFontTable, count, ref);
    return TRUE;
}

// The three loads run as separate statements before their results are combined. Chained with &&, a
// failed device list would keep the option list and the table from being loaded.
BOOL StoLoadFontLists(HANDLE printer, SettingsContext* ctx) {
    const BOOL device = StoLoadDeviceFonts(printer, ctx);
    const BOOL option = StoLoadOptionFonts(printer, ctx);
    const BOOL table = StoLoadFontTable(printer, ctx);
    return device && option && table ? TRUE : FALSE;
}

// ---- Custom media ------------------------------------------------------------------------

void StoResetCustomMedia(SettingsContext* ctx) {
    // Puts every table entry in its default state: quota 1, blank name, character set 0, and as
    // many entries in use as the maximum allows. The table ends at the entry whose index is 0.
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    CfgSetItemEncoded(ctx, Item::wdmCustomMediaDataNum, CfgGetItemValue(ctx, Item::wdmCustomMediaMaxNum));
    for (const CustomMediaRow* row = CfgGetCustomMediaTable(); row != nullptr && row->index != 0; ++row) {
        CfgSetItemEncoded(ctx, row->quotaItemId, 1);
        if (ItemDescriptor* d = CfgFindItem(ctx, row->nameItemId)) {
            if (BYTE* p = CfgGetItemAddress(ctx, d)) std::memset(p, 0, ItemSize(d->typeWord));
        }
        CfgSetItemEncoded(ctx, row->nameCharSetItemId, 0);
    }
}

// The defaults are set before anything is read, so FALSE leaves a complete default list behind. A
// stored count of 0 is handled like a missing one.
BOOL StoLoadCustomMedia(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    StoResetCustomMedia(ctx);
    DWORD used = 0;
    if (!ReadCount(printer, u"CustomMediaDataNum", &used) || used == 0) return FALSE;
    const DWORD maxRows = static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmCustomMediaMaxNum));
    if (maxRows == 0) return FALSE;
    const DWORD bytes = maxRows * kCustomMediaRowSize;
    auto* rows = static_cast<BYTE*>(CfgAlloc(bytes));
    if (rows == nullptr) return FALSE;
    std::memset(rows, 0, bytes);
    // A list of fewer rows reads as well: a save writes at most the table's rows.
    DWORD type = 0, got = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaData"), &type, rows, bytes, &got) != ERROR_SUCCESS) {
        CfgFreeBuffer(rows);
        return FALSE;
    }
    // A trailing part of a row is dropped by the division: two and a half rows of data count as
    // two.
    const DWORD rowsRead = (got < bytes ? got : bytes) / kCustomMediaRowSize;
    // The count in use is taken as stored; the entries filled are at most the rows read and
    // the rows of the table.
    CfgSetItemEncoded(ctx, Item::wdmCustomMediaDataNum, used);
    // The smallest of three limits wins. With 5 entries in use but 3 rows stored, three entries
    // are filled; the others keep their defaults, while the count item still says 5.
    DWORD filled = used < rowsRead ? used : rowsRead;
    if (filled > static_cast<DWORD>(kCustomMediaRowCount)) filled = kCustomMediaRowCount;
    const CustomMediaRow* table = CfgGetCustomMediaTable();
    for (DWORD i = 0; i < filled && table[i].index != 0; ++i) {
        const BYTE* row = rows + i * kCustomMediaRowSize;
        // A stored row holds the quota in bytes 0 to 3, the character set in bytes 4 to 7 and the
        // name from byte 8. StoSaveCustomMedia writes the same layout, so the two must change
        // together.
        CfgSetItemEncoded(ctx, table[i].quotaItemId, ReadDwordLe(row));
        CfgSetItemEncoded(ctx, table[i].nameCharSetItemId, ReadDwordLe(row + 4));
        if (ItemDescriptor* d = CfgFindItem(ctx, table[i].nameItemId)) {
            if (BYTE* p = CfgGetItemAddress(ctx, d)) {
                const DWORD field = ItemSize(d->typeWord);
                // At most field - 1 bytes are copied, so the last byte of the cleared field
                // remains 0 and ends the name.
                const DWORD n = field - 1 < kCustomMediaNameBytes ? field - 1 : kCustomMediaNameBytes;
                // The stored name need not be terminated; the field always is.
                std::memset(p, 0, field);
                std::memcpy(p, row + 8, n);
            }
        }
    }
    CfgFreeBuffer(rows);
    return TRUE;
}

// Writes the whole table, including entries beyond the count in use. The row block is cleared
// first, so an item that is not found is stored as 0 or as an empty name.
BOOL StoSaveCustomMedia(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    DWORD maxRows = static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmCustomMediaMaxNum));
    // The maximum comes from a setting, so it is capped at the number of entries the table has
    // before it is used as an index limit.
    if (maxRows > static_cast<DWORD>(kCustomMediaRowCount)) maxRows = kCustomMediaRowCount;
    if (maxRows == 0) return FALSE;
    const DWORD bytes = maxRows * kCustomMediaRowSize;
    auto* rows = static_cast<BYTE*>(CfgAlloc(bytes));
    if (rows == nullptr) return FALSE;
    std::memset(rows, 0, bytes);
    const CustomMediaRow* table = CfgGetCustomMediaTable();
    for (DWORD i = 0; i < maxRows && table[i].index != 0; ++i) {
        BYTE* row = rows + i * kCustomMediaRowSize;
        if (ItemDescriptor* d = CfgFindItem(ctx, table[i].quotaItemId))
            WriteDwordLe(row, static_cast<DWORD>(CfgReadItemRaw(ctx, d)));
        if (ItemDescriptor* d = CfgFindItem(ctx, table[i].nameCharSetItemId))
            WriteDwordLe(row + 4, static_cast<DWORD>(CfgReadItemRaw(ctx, d)));
        if (ItemDescriptor* d = CfgFindItem(ctx, table[i].nameItemId)) {
            if (const BYTE* p = CfgGetItemAddress(ctx, d)) {
                const DWORD field = ItemSize(d->typeWord);
                // One byte less than the name's room in the row, so the cleared block always
                // leaves a terminator in the stored name. Copying also stops at the first 0, which
                // keeps leftover bytes behind a shorter name out of the printer data.
                const DWORD n = field < kCustomMediaNameBytes - 1 ? field : kCustomMediaNameBytes - 1;
                for (DWORD k = 0; k < n && p[k] != 0; ++k) row[8 + k] = p[k];
            }
        }
    }
    const DWORD used = static_cast<DWORD>(CfgGetItemValue(ctx, Item::wdmCustomMediaDataNum));
    // If the count cannot be written, && skips the rows, so the stored rows stay as they were.
    const bool ok = WriteCount(printer, u"CustomMediaDataNum", used) &&
                    StoSetPrinterDataBinary(printer, rows, bytes, u"CustomMediaData");
    CfgFreeBuffer(rows);
    return ok ? TRUE : FALSE;
}

// ---- Lock data ---------------------------------------------------------------------------

BOOL StoLoadLockDefaultData(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->lockDevmode == nullptr) return FALSE;
    // The size is the driver's own settings buffer size, the same one StoSaveLockDefaultData
    // writes, so data stored with another buffer size is refused.
    const DWORD size = CfgGetDevmodeBufferSize();
    auto* copy = static_cast<BYTE*>(CfgAlloc(size));
    if (copy == nullptr) return FALSE;
    // The lock copy is taken whole or not at all: a value of another size leaves it as it was.
    const bool ok = StoReadPrinterDataExact(printer, u"LockDefaultData", copy, size) != FALSE;
    if (ok) std::memcpy(ctx->work->lockDevmode, copy, size);
    CfgFreeBuffer(copy);
    return ok ? TRUE : FALSE;
}

BOOL StoSaveLockDefaultData(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->lockDevmode == nullptr) return FALSE;
    return StoSetPrinterDataBinary(printer, ctx->work->lockDevmode, CfgGetDevmodeBufferSize(), u"LockDefaultData");
}

// Reads a value only for settings that are locked, so an absent value matters only when its lock
// is on. The first one that cannot be read ends the function with FALSE: items set up to then keep
// their new values, and the hook at the end is not run.
BOOL StoLoadLockValues(HANDLE printer, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    BYTE v[4];
    auto read = [&](LPCWSTR name, DWORD* out) {
        if (!StoReadPrinterDataExact(printer, name, v, sizeof v)) return false;
        *out = ReadDwordLe(v);
        return true;
    };
    DWORD value = 0;
    if (CfgIsTrayLocked(ctx)) {
        if (!read(u"LockTrayData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::dmDefaultSource, value);
    }
    if (CfgIsMediaLocked(ctx)) {
        if (!read(u"LockMediaData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::zdmMediaType, value);
    }
    if (CfgIsPrintTypeLocked(ctx)) {
        if (!read(u"LockPrnMethodData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::zdmPrnMethod, value);
        // The locked print method goes into two items, the one in effect and the one that records
        // the lock, so both must be set from the same value.
        CfgSetItemValue(ctx, Item::zdmLockPrnMethod, value);
    }
    if (CfgIsColorLocked(ctx)) {
        if (!read(u"LockColorData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::dmColor, value);
    }
    if (CfgIsNupKindLocked(ctx)) {
        // Set before the two reads, so the N-up function stays selected even if one of them fails.
        // The duplex block below works the same way.
        CfgSetItemValue(ctx, Item::zdmFuncSelectNup, 1);
        if (!read(u"LockNUPPOSTKindData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::zdmNUPPOSTKind, value);
        if (!read(u"LockNUPTypeData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::zdmNUPType, value);
    }
    if (CfgIsDuplexLocked(ctx)) {
        CfgSetItemValue(ctx, Item::zdmFuncSelectDuplex, 1);
        if (!read(u"LockDuplexTypeData", &value)) return FALSE;
        CfgSetItemValue(ctx, Item::zdmDuplexType, value);
    }
    // The resolution needs no read from the printer: its locked value is already held in another
    // item and is copied across.
    if (CfgIsResolutionLocked(ctx))
        CfgSetItemValue(ctx, Item::zdmDstResolutionBoth, CfgGetItemValue(ctx, Item::zdmLockDstResolutionBoth));
    // Run last, so that the hook sees all the locked values in place.
    CfgDispatchItemHook(ctx, kLockStateMirrorCode);
    return TRUE;
}

// ---- User functions ----------------------------------------------------------------------

namespace {

// The section of the user information file that holds the numbers, or empty when the
// walk must stop (the file or its section cannot be named).
bool UserFunctionSource(SettingsContext* ctx, WCHAR* file, WCHAR* section) {
    // The model data file: the ModelRecord's second driver INI in the printer's driver directory.
    const ModelRecord* record = ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
    // The section name is found in steps: the model data file names the user information file
    // under the printer's name, and that file's Common section says whether to use the user's, the
    // driver's or the printer's name as the section.
    WCHAR modelData[MAX_PATH] = {};
    StoBuildDriverDirPath(modelData, MAX_PATH, record->modelDataIniName, ctx->printer);
    if (modelData[0] == 0) return false;
    LPCWSTR printerName = CfgGetPrinterName(ctx);
    if (printerName == nullptr) return false;
    // The key is looked up exactly as it is spelled here, so the spelling is part of the file
    // format and must stay.
    StoReadIniString(printerName, u"UserInfomationFile", u"", file, MAX_PATH, modelData);
    if (file[0] == 0) return false;
    // Expanded before the test for an absolute path, because a path that starts with a variable
    // becomes absolute only through the expansion.
    StoExpandSystemPathVars(file, MAX_PATH, ctx);
    if (!StoIsAbsolutePath(file)) return false;
    WCHAR which[16] = {};
    StoReadIniString(u"Common", u"SectionName", u"", which, 16, file);
    if (which[0] == 0) return false;
    // Folds only A to Z, so the comparison with the three keywords ignores case and does not
    // depend on the user's locale.
    const std::u16string lower = [&] {
        std::u16string s(which);
        for (auto& c : s)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return s;
    }();
    if (lower == u"user") {
        // GetUserNameW counts the terminator in the buffer size, hence the + 1. The caller's
        // section buffer must be at least this long.
        DWORD n = kUserNameChars + 1;
        if (!GetUserNameW(section, &n) || section[0] == 0) return false;
        return true;
    }
    // A word other than user, driver or printer leaves pick null and stops the lookup.
    LPCWSTR pick = lower == u"driver" ? CfgGetDriverName(ctx) : lower == u"printer" ? printerName : nullptr;
    if (pick == nullptr) return false;
    std::size_t k = 0;
    // Longer names are cut at kUserNameChars characters, which keeps room for the terminator set
    // after the loop.
    for (; pick[k] != 0 && k < kUserNameChars; ++k) section[k] = pick[k];
    section[k] = 0;
    return true;
}

}  // namespace

// Sets all sixteen items on each call: those whose feature bit is off, or whose file or section
// cannot be found, become 0, so no value from an earlier load survives.
void StoLoadUserFunctions(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    WCHAR file[MAX_PATH] = {};
    WCHAR section[kUserNameChars + 1] = {};
    bool looked = false;
    bool stopped = false;
    for (int k = 0; k < kUserFunctionCount; ++k) {
        LONG value = 0;
        if (!stopped && CfgTestFeatureBit(k)) {
            // The file and section are looked up once, and only when the first enabled function
            // needs them. A failed lookup sets stopped, so it is not tried again for the other
            // functions.
            if (!looked) {
                looked = true;
                stopped = !UserFunctionSource(ctx, file, section);
            }
            if (!stopped) {
                // Bits count from 0 and keys from 1: bit 0 reads Function1 into wdmSpecial1, and
                // bit 15 reads Function16 into the item 15 further on. The item numbers must
                // therefore stay consecutive.
                const std::u16string key = Numbered(u"Function", static_cast<DWORD>(k + 1));
                value = static_cast<LONG>(StoReadIniInt(section, key.c_str(), 0, file));
            }
        }
        CfgSetItemValue(ctx, static_cast<WORD>(Item::wdmSpecial1 + k), static_cast<ULONG_PTR>(value));
    }
}

void StoLoadSettingsEnabled(SettingsContext* ctx) {
    // Without feature bit 1 the item is left untouched, not set to 0.
    if (ctx == nullptr || ctx->devmode == nullptr || !CfgTestFeatureBit(1)) return;
    CfgSetItemValue(ctx, Item::wdmSpecial2, StoReadSettingsEnabledValue());
}

// ---- Small values ------------------------------------------------------------------------

BOOL StoGetHelpFileName(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    if (buffer == nullptr || size < sizeof(WCHAR) || ctx == nullptr) return FALSE;
    // size is in bytes, and an odd last byte is dropped: 7 bytes give room for 3 characters, the
    // last of which is kept for the terminator.
    const DWORD chars = size / sizeof(WCHAR);
    std::memset(buffer, 0, chars * sizeof(WCHAR));
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"HelpFileName"), &type, reinterpret_cast<BYTE*>(buffer),
                        chars * sizeof(WCHAR), &needed) != ERROR_SUCCESS) {
        // A failed read may have left part of a text in the buffer, so it is emptied again for
        // callers that ignore the result.
        buffer[0] = 0;
        return FALSE;
    }
    // A stored text need not carry its terminator; the last character always ends it.
    if (needed / sizeof(WCHAR) < chars) buffer[needed / sizeof(WCHAR)] = 0;
    buffer[chars - 1] = 0;
    return TRUE;
}

// The stored value of one of the 32 custom functions; any other ItemId answers 0.
ULONG_PTR StoIsOptionListItem(SettingsContext* ctx, WORD itemId) {
    // The range test relies on the 32 item numbers being consecutive. The raw value is returned,
    // so a custom function that holds 0 cannot be told from an ItemId outside the range.
    constexpr WORD kFirstCustomFunc = Item::wdmCustomFunc0;
    constexpr WORD kLastCustomFunc = Item::wdmCustomFunc31;
    if (ctx == nullptr || ctx->devmode == nullptr || itemId < kFirstCustomFunc || itemId > kLastCustomFunc) return 0;
    const ItemDescriptor* d = CfgFindItem(ctx, itemId);
    return d != nullptr ? CfgReadItemRaw(ctx, d) : 0;
}
