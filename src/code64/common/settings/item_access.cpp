// Typed reads and writes of settings through their ItemDescriptors: lookups by id,
// name key and field name, the value maps between stored and model values, and
// the 8-bit / wide text conversions of string items.
#include "settings/item_access.h"

#include <platform/windows.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "qsvl/le_bytes.h"
#include "settings/change_flags.h"
#include "settings/derived_inputs.h"
#include "settings/name_tables.h"

namespace {

// Only these bits of a row's change word, 16 to 20 and 24, reach CfgRaiseChangeFlags when the item
// is written; a row with none of them set raises nothing.
constexpr DWORD kChangeFlagMask = 0x011F0000;

// Index of the first row that breaks the dense run of ids; ids above 10000 map onto
// the rows behind it. Worked out once per process from the first table searched.
std::once_flag g_gapOnce;
int g_gapIndex = 0;

int GapIndex(const ItemTable* table) {
    // The index found first serves every later table too, so tables must keep the same row order.
    // The ids 1 to 5 followed by 10001 give 5, the zero-based index of the row holding 10001; a
    // table without a break gives its row count.
    std::call_once(g_gapOnce, [table] {
        int g = table->count;
        for (int i = 1; i < table->count; ++i) {
            if (table->rows[i].id != table->rows[i - 1].id + 1) {
                g = i;
                break;
            }
        }
        g_gapIndex = g;
    });
    return g_gapIndex;
}

ItemDescriptor* SearchRows(const ItemTable* table, WORD id) {
    const int n = table->count;
    if (n <= 0) return nullptr;
    ItemDescriptor* rows = table->rows;
    if (rows[0].id == id) return &rows[0];
    if (rows[n - 1].id == id) return &rows[n - 1];
    int low = 0;
    int high = n - 1;
    // The halving needs ascending ids. The upper end is the last row or a middle row already
    // tested, so the loop may stop at low == high without looking at that row again.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (rows[mid].id == id) return &rows[mid];
        if (rows[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    // A full pass from the back still finds an id in a table that is not in ascending order. An id
    // that is nowhere in the table costs this whole pass before the answer is null.
    for (int i = n - 1; i >= 0; --i)
        if (rows[i].id == id) return &rows[i];
    return nullptr;
}

BYTE* AddressIn(BYTE* buffer, const ItemDescriptor* d) {
    if (buffer == nullptr || d == nullptr) return nullptr;
    const DWORD section = ItemSection(d->typeWord);
    if (section == 0) return nullptr;
    // The section bases come from our own layout, never from offsets stored in the
    // buffer: a buffer may have arrived from elsewhere.
    DWORD base = 0;
    // Any section other than 0, 2 and 3 is measured from the start of the buffer, against the size
    // of the device mode alone.
    DWORD limit = kDevmodeSize;
    if (section == 2) {
        base = kSection2Offset;
        limit = kSection2Size;
    } else if (section == 3) {
        base = kSection3Offset;
        limit = kSection3Size;
    }
    const DWORD kind = ItemKind(d->typeWord);
    DWORD size = ItemSize(d->typeWord);
    // A bit item without a size counts as one byte, so the range check below covers the byte that
    // is touched. ReadAt and WriteAt apply the same rule.
    if (kind >= 16 && kind <= 47 && size == 0) size = 1;
    // The offset is tested first because the unsigned subtraction would wrap for an offset beyond
    // the limit. With a limit of 100, an item of 4 bytes at offset 98 is refused, since only 2
    // bytes remain.
    if (d->offset > limit || size > limit - d->offset) return nullptr;
    return buffer + base + d->offset;
}

ULONG_PTR ReadAt(const BYTE* p, const ItemDescriptor* d) {
    // A null descriptor also arrives here as a null address, so this test has to come before the
    // descriptor is used. The resulting 0 looks the same as a stored 0.
    if (p == nullptr) return 0;
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD size = ItemSize(d->typeWord);
    switch (kind) {
    // The sign is extended to 32 bits and no further: a stored byte 0xFF reads as 0xFFFFFFFF, with
    // the upper half of a 64-bit result 0. Comparisons with a negative number must therefore be
    // made on 32 bits.
    case 1: return static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(p[0])));
    case 2: return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(LeRead16(p))));
    case 3:
    case 6: return LeRead32(p);
    case 4: return p[0];
    case 5: return LeRead16(p);
    default: break;
    }
    if (kind >= 16 && kind <= 47) {
        // Kinds 16 to 47 number the bits from the item's first byte: kind 27 is bit 11, which is
        // bit 3 of the second byte. With a size of 1 that bit lies outside the item and reads as
        // 0.
        const DWORD bit = kind - 16;
        if (bit / 8 >= (size ? size : 1)) return 0;
        return (p[bit / 8] >> (bit % 8)) & 1;
    }
    // Texts and blocks are not copied: the result points into the buffer and follows later writes
    // to it.
    return reinterpret_cast<ULONG_PTR>(p);
}

// The address must not be null; callers test it first. What the value means depends on the kind: a
// number for kinds 1 to 6, zero or non-zero for a bit, and the address of the source bytes for the
// rest.
void WriteAt(BYTE* p, const ItemDescriptor* d, ULONG_PTR value) {
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD size = ItemSize(d->typeWord);
    switch (kind) {
    case 1:
    case 4: p[0] = static_cast<BYTE>(value); return;
    case 2:
    case 5: LeWrite16(p, static_cast<WORD>(value)); return;
    case 3:
    case 6: LeWrite32(p, static_cast<DWORD>(value)); return;
    default: break;
    }
    if (kind >= 16 && kind <= 47) {
        const DWORD bit = kind - 16;
        if (bit / 8 >= (size ? size : 1)) return;
        // Other items may share the byte, so just the one bit is set or cleared.
        const BYTE mask = static_cast<BYTE>(1u << (bit % 8));
        if (value != 0)
            p[bit / 8] |= mask;
        else
            p[bit / 8] &= static_cast<BYTE>(~mask);
        return;
    }
    // For a text or block, 0 clears the whole field. Any other value is taken as an address with
    // at least the item's size in readable bytes, so a plain number must not get here for these
    // kinds.
    if (value == 0) {
        std::memset(p, 0, size);
    } else {
        const BYTE* src = reinterpret_cast<const BYTE*>(value);
        // The value may be an address that ReadAt returned for this very field, or one that
        // overlaps it; memmove copes with the overlap.
        if (src != p) std::memmove(p, src, size);
    }
}

// The value map that applies to the item now: the second sub-map of the four
// orientation-dependent items when the page or sheet is landscape.
const ValueMapEntry* ChooseSubMap(const SettingsContext* ctx, const ItemDescriptor* d) {
    if (d == nullptr || d->side == nullptr || d->side->valueMap == nullptr) return nullptr;
    const ValueMapEntry* map = d->side->valueMap;
    // The orientation is read raw, without a value map, so choosing a map does not lead back into
    // this function.
    bool second = false;
    if (d->id == Item::zdmNUPType || d->id == Item::zdmDuplexType)
        second = CfgGetItemValue(ctx, Item::dmOrientation) == 2;
    else if (d->id == Item::zdmPunchType || d->id == Item::zdmStapleType)
        second = MdlIsSheetLandscape(ctx) == 1;
    if (second) {
        while (map->model != 0) ++map;
        // An entry with model 0 ends a sub-map, and the second one starts right behind it. For the
        // models 1, 2, 0, 3, 4, 0 the landscape map starts at the 3. Maps of these four items need
        // both lists, each with its end entry.
        ++map;
    }
    return map;
}

bool IsTextKind(DWORD kind) { return kind >= 7 && kind <= 15 && kind != 9 && kind != 12; }
bool IsAnsiText(DWORD kind) { return kind == 7 || kind == 10; }
bool IsWideText(DWORD kind) { return kind == 8 || kind == 11; }

}  // namespace

ItemDescriptor* CfgFindItem(const SettingsContext* ctx, WORD id) {
    if (ctx == nullptr || ctx->itemTable == nullptr || ctx->itemTable->rows == nullptr) return nullptr;
    const ItemTable* table = ctx->itemTable;
    int value = id;
    // With a gap index of 500, id 10001 becomes position 501, which is rows[500], the first row
    // behind the dense run. Ids up to 10000 are their own one-based position.
    if (id > 10000) value = id - 10000 + GapIndex(table);
    if (value == 0) return nullptr;
    if (value <= table->count) {
        ItemDescriptor* row = &table->rows[value - 1];
        // The direct index answers only when the row carries the id asked for; the ids
        // between the dense run and 10001 would otherwise alias the rows behind the gap.
        if (row->id == id) return row;
    }
    return SearchRows(table, id);
}

ItemDescriptor* CfgFindItemByKey(const SettingsContext* ctx, WORD key) {
    if (ctx == nullptr || ctx->itemTable == nullptr) return nullptr;
    const ItemTable* table = ctx->itemTable;
    for (int i = 0; i < table->count; ++i)
        if (table->rows[i].nameKey == key) return &table->rows[i];
    // A key that no row carries may still be listed in the setting name table, which leads to the
    // item by its id. A setting id of 0 there means no item.
    const ValueNameRow* row = CfgFindSettingNameByKey(key);
    if (row == nullptr || row->settingId == 0) return nullptr;
    return CfgFindItem(ctx, static_cast<WORD>(row->settingId));
}

ItemDescriptor* CfgFindItemByFieldName(const SettingsContext* ctx, const char16_t* fieldName) {
    if (ctx == nullptr || ctx->itemTable == nullptr || fieldName == nullptr || fieldName[0] == 0) return nullptr;
    const ItemTable* table = ctx->itemTable;
    for (int i = 0; i < table->count; ++i) {
        const ItemDescriptor& d = table->rows[i];
        // The names must match exactly, including case, and the first matching row answers.
        if (d.side && d.side->fieldName && std::u16string_view(d.side->fieldName) == fieldName)
            return &table->rows[i];
    }
    return nullptr;
}

LPCWSTR CfgGetItemFieldName(const SettingsContext* ctx, WORD id) {
    const ItemDescriptor* d = CfgFindItem(ctx, id);
    return (d && d->side) ? d->side->fieldName : nullptr;
}

BYTE* CfgGetItemAddressIn(BYTE* buffer, const ItemDescriptor* d) { return AddressIn(buffer, d); }

BYTE* CfgGetItemAddress(const SettingsContext* ctx, const ItemDescriptor* d) {
    return ctx ? AddressIn(ctx->devmode, d) : nullptr;
}

BYTE* CfgGetDefaultItemAddress(const SettingsContext* ctx, const ItemDescriptor* d) {
    return (ctx && ctx->work) ? AddressIn(ctx->work->defaultDevmode, d) : nullptr;
}

BYTE* CfgGetLockItemAddress(const SettingsContext* ctx, const ItemDescriptor* d) {
    return (ctx && ctx->work) ? AddressIn(ctx->work->lockDevmode, d) : nullptr;
}

ULONG_PTR CfgReadItemRaw(const SettingsContext* ctx, const ItemDescriptor* d) {
    return ReadAt(CfgGetItemAddress(ctx, d), d);
}
ULONG_PTR CfgReadDefaultItemRaw(const SettingsContext* ctx, const ItemDescriptor* d) {
    return ReadAt(CfgGetDefaultItemAddress(ctx, d), d);
}
ULONG_PTR CfgReadLockItemRaw(const SettingsContext* ctx, const ItemDescriptor* d) {
    return ReadAt(CfgGetLockItemAddress(ctx, d), d);
}

static ItemDescriptor* FindOut(const SettingsContext* ctx, WORD id, ItemDescriptor** out) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    // The caller gets null here for an unknown id, while the value functions return 0; this is how
    // a missing item can be told from a stored 0.
    if (out) *out = d;
    return d;
}

ULONG_PTR CfgGetItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out) {
    return CfgReadItemRaw(ctx, FindOut(ctx, id, out));
}
ULONG_PTR CfgGetDefaultItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out) {
    return CfgReadDefaultItemRaw(ctx, FindOut(ctx, id, out));
}
ULONG_PTR CfgGetLockItemValue(const SettingsContext* ctx, WORD id, ItemDescriptor** out) {
    return CfgReadLockItemRaw(ctx, FindOut(ctx, id, out));
}

ULONG_PTR CfgDecodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored) {
    // The first entry with the stored value answers, but an entry with model 0xFFFF is passed
    // over. A value without an entry comes back unchanged, so CfgIsMappedValue is needed to know
    // whether the map had it.
    for (const ValueMapEntry* e = ChooseSubMap(ctx, d); e && e->model != 0; ++e)
        if (e->stored == static_cast<DWORD>(stored) && e->model != 0xFFFF) return e->model;
    return stored;
}

BOOL CfgIsMappedValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR stored) {
    for (const ValueMapEntry* e = ChooseSubMap(ctx, d); e && e->model != 0; ++e)
        if (e->stored == static_cast<DWORD>(stored) && e->model != 0xFFFF) return TRUE;
    return FALSE;
}

ULONG_PTR CfgEncodeItemValue(const SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR model) {
    // Just the low 16 bits of the model value are compared, and entries with model 0xFFFF can
    // match here, unlike in decoding. Model 0 ends the map, so it is never looked up and comes
    // back as 0.
    for (const ValueMapEntry* e = ChooseSubMap(ctx, d); e && e->model != 0; ++e)
        if (e->model == static_cast<WORD>(model)) return e->stored;
    return model;
}

ULONG_PTR CfgReadItemDecoded(const SettingsContext* ctx, const ItemDescriptor* d) {
    return CfgDecodeItemValue(ctx, d, CfgReadItemRaw(ctx, d));
}

ULONG_PTR CfgGetItemDecoded(const SettingsContext* ctx, WORD id, ItemDescriptor** out) {
    return CfgReadItemDecoded(ctx, FindOut(ctx, id, out));
}

DWORD CfgWriteItemRaw(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR value) {
    BYTE* p = CfgGetItemAddress(ctx, d);
    if (p == nullptr) return 0;
    WriteAt(p, d, value);
    // Bits 0 and 1 hold the change state and become 1, while the other state bits stay: 0x2A3
    // becomes 0x2A1. This happens even when the value written equals the old one.
    d->stateWord = (d->stateWord & ~3u) | 1u;
    if (ctx->work) ctx->work->dirty = 1;
    // While the scale type is 1, the vertical scale follows the horizontal one. The nested write
    // has a different id, so it goes no deeper than one level.
    if (d->id == Item::zdmScaleH && CfgGetItemValue(ctx, Item::zdmScaleType) == 1) CfgSetItemValue(ctx, Item::zdmScaleV, value);
    // The flags are raised last, when the buffer, the row state and the dirty word already reflect
    // the write.
    if (d->changeWord & kChangeFlagMask) return CfgRaiseChangeFlags(ctx, d->changeWord & kChangeFlagMask);
    return 0;
}

// Writing a default leaves the row's change state, the dirty word and the change flags alone.
void CfgWriteDefaultItemRaw(SettingsContext* ctx, const ItemDescriptor* d, ULONG_PTR value) {
    BYTE* p = CfgGetDefaultItemAddress(ctx, d);
    if (p) WriteAt(p, d, value);
}

DWORD CfgWriteItemEncoded(SettingsContext* ctx, ItemDescriptor* d, ULONG_PTR model) {
    return CfgWriteItemRaw(ctx, d, CfgEncodeItemValue(ctx, d, model));
}

DWORD CfgSetItemEncoded(SettingsContext* ctx, WORD id, ULONG_PTR model) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    return d ? CfgWriteItemEncoded(ctx, d, model) : 0;
}

DWORD CfgSetItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    return d ? CfgWriteItemRaw(ctx, d, value) : 0;
}

void CfgSetDefaultItemValue(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    const ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d) CfgWriteDefaultItemRaw(ctx, d, value);
}

DWORD CfgSetItemValueOrText(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return 0;
    // The kind has to be tested before writing, because WriteAt would take the resource number of
    // a text item as an address. The text passes through the context's shared text buffer and
    // overwrites what was there.
    if (IsTextKind(ItemKind(d->typeWord))) {
        if (ctx->work == nullptr) return 0;
        WCHAR* text = ctx->work->textBuffer;
        CfgLoadResourceText(ctx, static_cast<UINT>(value), text, 1025, TRUE);
        CfgSetItemString(ctx, d, text);
        return 0;
    }
    return CfgWriteItemEncoded(ctx, d, value);
}

// The buffer's size is not passed, so the caller must provide room: size / 2 + 1 characters for a
// wide field, size characters for an 8-bit one, and at least 6 for other kinds. A wide field of 64
// bytes can need 33 characters.
BYTE* CfgGetItemString(const SettingsContext* ctx, const ItemDescriptor* d, WCHAR* buffer) {
    if (ctx == nullptr || d == nullptr || buffer == nullptr) return nullptr;
    BYTE* p = CfgGetItemAddress(ctx, d);
    if (p == nullptr) return nullptr;
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD size = ItemSize(d->typeWord);
    if (IsAnsiText(kind)) {
        // The field need not hold a terminator: never read past its size.
        CfgAnsiFieldToWide(buffer, reinterpret_cast<const char*>(p), size, static_cast<int>(size));
    } else if (IsWideText(kind)) {
        // Bounded by the field whether or not it holds a terminator.
        const DWORD chars = size / 2;
        DWORD i = 0;
        for (; i < chars; ++i) {
            const WCHAR c = static_cast<WCHAR>(LeRead16(p + 2 * i));
            if (c == 0) break;
            buffer[i] = c;
        }
        buffer[i] = 0;
    } else {
        static const char16_t kWrong[] = u"wrong";
        // The copy includes the terminator, 6 characters in all. The item's address is still
        // returned, so a non-null result does not prove that the item is a text.
        std::memcpy(buffer, kWrong, sizeof kWrong);
    }
    return p;
}

BYTE* CfgSetItemString(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR text) {
    if (ctx == nullptr || d == nullptr || text == nullptr) return nullptr;
    BYTE* p = CfgGetItemAddress(ctx, d);
    if (p == nullptr) return nullptr;
    // Writing 0 clears the field and does the change tracking, so the flags are raised while the
    // field is still empty. The new text must not lie in this field, or it would be gone before it
    // is copied.
    CfgWriteItemRaw(ctx, d, 0);
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD size = ItemSize(d->typeWord);
    if (IsAnsiText(kind)) {
        // A text that fills an 8-bit field leaves no terminator, so readers must stop at the
        // field's size.
        CfgWideToAnsi(reinterpret_cast<char*>(p), text, static_cast<int>(size));
    } else if (IsWideText(kind)) {
        // A wide field holds size / 2 - 1 characters and its terminator; longer texts are cut.
        const DWORD chars = size / 2;
        DWORD i = 0;
        for (; i + 1 < chars && text[i] != 0; ++i) LeWrite16(p + 2 * i, static_cast<WORD>(text[i]));
        if (chars > 0) LeWrite16(p + 2 * i, 0);
    }
    return p;
}

// An item that is missing reads as 0 and so counts as metric.
BOOL CfgIsMetricUnit(const SettingsContext* ctx) { return CfgGetItemValue(ctx, Item::zdmDspUnit) == 0 ? TRUE : FALSE; }

BOOL CfgIsSentinelTextItem(WORD id) {
    return (id == Item::zdmCopyProtectChar || id == Item::wdmAuthenticationUserName) ? TRUE : FALSE;
}

WCHAR* CfgAnsiFieldToWide(WCHAR* buffer, const char* field, size_t bytes, int n) {
    if (buffer == nullptr || n < 1) return buffer;
    size_t len = 0;
    while (len < bytes && field[len] != 0) ++len;
    std::vector<WCHAR> wide(len + 1);
    int got = 0;
    // An explicit length of 0 is an error for this call, so an empty field skips it. With an
    // explicit length no terminator is written; it is added below after the cut.
    if (len > 0) got = MultiByteToWideChar(CP_ACP, 0, field, static_cast<int>(len), wide.data(), static_cast<int>(len));
    if (got < 0) got = 0;
    // One place is kept for the terminator: 8 converted characters with n = 5 leave 4 and the
    // terminator. A failed conversion gives an empty text.
    const int keep = got < n - 1 ? got : n - 1;
    std::memcpy(buffer, wide.data(), static_cast<size_t>(keep) * sizeof(WCHAR));
    buffer[keep] = 0;
    return buffer;
}

WCHAR* CfgAnsiToWide(WCHAR* buffer, const char* text, int n) {
    if (buffer == nullptr || text == nullptr) return buffer;
    const size_t len = std::strlen(text);
    // An n below 1 means that the buffer has room for the whole text and its terminator.
    if (n < 1) n = static_cast<int>(len) + 1;
    return CfgAnsiFieldToWide(buffer, text, len, n);
}

bool CfgItemValueFits(DWORD typeWord, long long value, long long* low, long long* high) {
    const DWORD kind = ItemKind(typeWord);
    long long lo = 0;
    long long hi = 0;
    // The ranges ReadAt and WriteAt keep without wrapping.
    switch (kind) {
    case 1: lo = -128, hi = 127; break;
    case 2: lo = -32768, hi = 32767; break;
    case 4: hi = 0xFF; break;
    case 5: hi = 0xFFFF; break;
    case 3:
    // The range covers both the signed and the unsigned reading of 32 bits: -1 and 4294967295 are
    // both accepted and stored as 0xFFFFFFFF.
    case 6: lo = -2147483648LL, hi = 0xFFFFFFFFLL; break;
    default:
        // Texts and blocks have no numeric range; the answer is false and the two outputs stay
        // untouched.
        if (kind < 16 || kind > 47) return false;
        hi = 1;
        break;
    }
    if (low) *low = lo;
    if (high) *high = hi;
    return value >= lo && value <= hi;
}

bool CfgItemTextFits(DWORD typeWord, LPCWSTR text, size_t* length, size_t* most) {
    const DWORD kind = ItemKind(typeWord);
    const DWORD size = ItemSize(typeWord);
    if (text == nullptr || (!IsAnsiText(kind) && !IsWideText(kind))) return false;
    size_t units = 0;
    while (text[units] != 0) ++units;
    size_t len = units;
    size_t room = size / 2;
    if (IsAnsiText(kind)) {
        room = size;
        // Without an output buffer the call returns the number of bytes needed, so a double-byte
        // character counts as 2. Lengths are thus in bytes for 8-bit items and in characters for
        // wide ones.
        len = units == 0 ? 0
                         : static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(units), nullptr, 0,
                                                                   nullptr, nullptr));
    }
    // A size of 32 holds 31 bytes of 8-bit text or 15 wide characters.
    const size_t holds = room == 0 ? 0 : room - 1;  // one place for the terminator
    if (length) *length = len;
    if (most) *most = holds;
    return len <= holds;
}

char* CfgWideToAnsi(char* buffer, LPCWSTR text, int n) {
    if (buffer == nullptr || text == nullptr) return buffer;
    size_t len = 0;
    while (text[len] != 0) ++len;
    if (n <= 0) n = static_cast<int>(len) + 1;
    // Clearing first ends a shorter text, leaves no old bytes behind it, and makes the result
    // empty when the conversion fails.
    std::memset(buffer, 0, static_cast<size_t>(n));
    if (len == 0) return buffer;
    const int need = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    if (need <= 0) return buffer;
    std::vector<char> bytes(static_cast<size_t>(need));
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), bytes.data(), need, nullptr, nullptr);
    size_t keep = static_cast<size_t>(need) < static_cast<size_t>(n) ? static_cast<size_t>(need) : static_cast<size_t>(n);
    // Never leave half of a double-byte character at the end of a full field.
    if (keep < static_cast<size_t>(need)) {
        // The scan starts at the front because a trail byte can have the value of a lead byte. For
        // two double-byte characters cut at 3 bytes, it accepts the first, meets a lead byte at
        // index 2 without its partner, and keeps 2.
        size_t i = 0;
        while (i < keep) {
            const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(bytes[i])) != 0;
            if (lead && i + 1 >= keep) break;
            i += lead ? 2 : 1;
        }
        keep = i;
    }
    std::memcpy(buffer, bytes.data(), keep);
    return buffer;
}
