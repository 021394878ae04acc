// Presets and quality sets.
//
// The lists live as keys of the printer's section of the per-printer settings INI:
// "Count" and "PresetList%d" (+ "Name", "Comment") for presets, "QualityCount" and
// "QualityList%d" (+ "Name") for quality sets. Every list change runs under the settings
// mutex and writes the final count once, after the entries, so a crash or a concurrent
// reader sees either the old list or the new one, never a count of 0 in between.
#include "store/presets.h"

#include <cstring>

#include "model/public_fields.h"
#include "settings/cfg_alloc.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/settings_files.h"
#include "store/stamps.h"

#include <platform/windows.h>

namespace {

constexpr DWORD kPresetMark = 3u << 2;
constexpr DWORD kQualityMark = 3u << 4;
constexpr DWORD kStampMark = 3u << 6;
constexpr DWORD kNameChars = 513;

size_t Length(LPCWSTR s) {
    size_t n = 0;
    while (s != nullptr && s[n] != 0) ++n;
    return n;
}

void Append(WCHAR* out, size_t capacity, LPCWSTR tail) {
    size_t i = Length(out);
    for (size_t k = 0; tail != nullptr && tail[k] != 0 && i + 1 < capacity; ++k) out[i++] = tail[k];
    out[i] = 0;
}

bool SameText(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr) return false;
    size_t i = 0;
    for (; a[i] != 0 && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

LPCWSTR IniPath(SettingsContext* ctx) { return CfgGetIniPath(ctx); }

LONG ReadInt(SettingsContext* ctx, LPCWSTR key) {
    return static_cast<INT>(StoReadIniInt(StoGetPrinterSection(ctx), key, 0, IniPath(ctx)));
}

BOOL WriteInt(SettingsContext* ctx, LPCWSTR key, LONG value) {
    WCHAR text[16];
    StoFormatDecimal(text, value);
    return StoWriteIniString(StoGetPrinterSection(ctx), key, text, IniPath(ctx));
}

DWORD ReadKey(SettingsContext* ctx, LPCWSTR key, WCHAR* out, DWORD capacity) {
    out[0] = 0;
    return StoReadIniString(StoGetPrinterSection(ctx), key, u"", out, capacity, IniPath(ctx));
}

// The file path a list key names; false (last error "unreadable") when the key is empty.
// The cache holds, per slot, a 4-byte length followed by the stored bytes of every item
// carrying the preset or the stamp mark, in ItemTable order. The length is the one the
// marks gave when the slot was packed: a stamp transfer that later marks more items
// (1022-1032) changes the walk, so a slot packed under the other marks is never unpacked
// into the new walk and a pack never writes past the buffer it allocated.
bool Marked(const ItemDescriptor& d) { return (d.stateWord & (kPresetMark | kStampMark)) != 0; }

template <typename Visit>
void WalkMarked(SettingsContext* ctx, Visit visit) {
    if (ctx->itemTable == nullptr || ctx->itemTable->rows == nullptr || ctx->devmode == nullptr) return;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) {
        ItemDescriptor& d = ctx->itemTable->rows[i];
        if (!Marked(d)) continue;
        const DWORD size = ItemSize(d.typeWord);
        BYTE* at = size != 0 ? CfgGetItemAddress(ctx, &d) : nullptr;
        if (at == nullptr) continue;
        visit(d, at, size);
    }
}

DWORD PackedSize(SettingsContext* ctx) {
    DWORD total = 0;
    WalkMarked(ctx, [&](const ItemDescriptor&, BYTE*, DWORD size) { total += size; });
    return total;
}

LONG SlotOfKey(LPCWSTR key) {
    if (key == nullptr) return -1;
    WCHAR name[32];
    for (LONG n = 0; n < kPresetSlots; ++n) {
        StoFormatPresetKey(name, n, 0);
        if (SameText(name, key)) return n;
    }
    return -1;
}

DWORD ReadWordLe(const BYTE* at, DWORD size) {
    DWORD v = 0;
    for (DWORD k = 0; k < size && k < 4; ++k) v |= static_cast<DWORD>(at[k]) << (8 * k);
    return v;
}

void WriteWordLe(BYTE* at, DWORD size, DWORD v) {
    for (DWORD k = 0; k < size && k < 4; ++k) at[k] = static_cast<BYTE>(v >> (8 * k));
}

LONG Pack(SettingsContext* ctx, LONG slot) {
    BYTE*& buffer = ctx->work->presetCache[slot];
    const DWORD size = PackedSize(ctx);
    DWORD held = 0;
    if (buffer != nullptr) std::memcpy(&held, buffer, sizeof held);
    if (buffer != nullptr && held != size) {
        CfgFreeBuffer(buffer);
        buffer = nullptr;
    }
    if (buffer == nullptr) {
        buffer = static_cast<BYTE*>(CfgAlloc(sizeof(DWORD) + size));
        if (buffer == nullptr) return 0;
        std::memcpy(buffer, &size, sizeof size);
    }
    DWORD at = sizeof(DWORD);
    WalkMarked(ctx, [&](const ItemDescriptor&, BYTE* item, DWORD n) {
        std::memcpy(buffer + at, item, n);
        at += n;
    });
    return 0;
}

LONG Unpack(SettingsContext* ctx, LONG slot) {
    const BYTE* buffer = ctx->work->presetCache[slot];
    if (buffer == nullptr) return 0;
    DWORD held = 0;
    std::memcpy(&held, buffer, sizeof held);
    if (held != PackedSize(ctx)) return 0;
    DWORD at = sizeof(DWORD);
    WalkMarked(ctx, [&](const ItemDescriptor& d, BYTE* item, DWORD n) {
        const DWORD kind = ItemKind(d.typeWord);
        if (kind >= 16 && kind <= 47 && n <= 4) {
            // A bit field shares its word with other settings: only its own bit comes back.
            const DWORD bit = 1u << (kind - 16);
            const DWORD packed = ReadWordLe(buffer + at, n);
            const DWORD word = ReadWordLe(item, n);
            WriteWordLe(item, n, (packed & bit) ? (word | bit) : (word & ~bit));
        } else {
            std::memcpy(item, buffer + at, n);
        }
        at += n;
    });
    return 1;
}

// Reads key + "Name" of the printer's section into wdmUserSetName.
void LoadNameInto(SettingsContext* ctx, LPCWSTR listKey, WORD item) {
    WCHAR key[48] = {};
    Append(key, 48, listKey);
    Append(key, 48, u"Name");
    WCHAR name[kListPathChars];
    ReadKey(ctx, key, name, kListPathChars);
    if (ItemDescriptor* d = CfgFindItem(ctx, item)) CfgSetItemString(ctx, d, name);
}

}  // namespace

void StoFormatDecimal(WCHAR* out, LONG n) {
    if (out == nullptr) return;
    unsigned long v = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    WCHAR digits[12];
    int d = 0;
    do {
        digits[d++] = static_cast<WCHAR>(u'0' + v % 10);
        v /= 10;
    } while (v != 0 && d < 11);
    int i = 0;
    if (n < 0) out[i++] = u'-';
    while (d > 0) out[i++] = digits[--d];
    out[i] = 0;
}

BOOL StoLoadListedFile(SettingsContext* ctx, LPCWSTR path, DWORD flags) {
    if (ctx == nullptr || ctx->work == nullptr || path == nullptr) return FALSE;
    // The load itself reports a path that names no file (empty, or without a drive letter:
    // nothing is read, last error 0). Otherwise the file was read unless the last error says
    // it was not; keys the file leaves out do not make it unread.
    StoLoadSettingsFile(ctx->printer, path, flags, ctx);
    if (path[0] == 0 || path[1] != u':') return FALSE;
    return CfgGetLastError(ctx) == kSfErrorNone ? TRUE : FALSE;
}

void StoGetDefaultFontName(SettingsContext* ctx, WCHAR* out) {
    if (out == nullptr) return;
    const char16_t* face = (ctx != nullptr && CfgIsJapaneseResource(ctx)) ? u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"
                                                                          : u"Arial";
    int i = 0;
    for (; face[i] != 0 && i < 31; ++i) out[i] = face[i];
    out[i] = 0;
}

LPCWSTR StoGetPrinterSection(SettingsContext* ctx) { return CfgGetPrinterName(ctx); }

void StoFormatPresetKey(WCHAR* out, LONG n, LONG part) {
    if (out == nullptr) return;
    out[0] = 0;
    WCHAR digits[16];
    StoFormatDecimal(digits, n);
    Append(out, 32, u"PresetList");
    Append(out, 32, digits);
    if (part == 1) Append(out, 32, u"Name");
    if (part == 2) Append(out, 32, u"Comment");
}

void StoFormatQualityKey(WCHAR* out, LONG n) {
    if (out == nullptr) return;
    out[0] = 0;
    WCHAR digits[16];
    StoFormatDecimal(digits, n);
    Append(out, 32, u"QualityList");
    Append(out, 32, digits);
}

LONG StoReadPresetCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    return ReadInt(ctx, u"Count");
}

LONG StoReadQualityCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    return ReadInt(ctx, u"QualityCount");
}

LONG CfgAppendPresetEntry(SettingsContext* ctx, LPCWSTR file, LPCWSTR name, LPCWSTR comment) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    LPCWSTR values[3] = {file, name, comment};
    // A line break would end the key's line and start a line of its own in the INI: an entry
    // holding one is refused before anything is written (last error ERROR_INVALID_PARAMETER).
    for (LPCWSTR value : values)
        for (LPCWSTR c = value; c != nullptr && *c != 0; ++c)
            if (*c == u'\r' || *c == u'\n') {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
    BOOL written = TRUE;
    {
        SetupMutexScope lock(ctx);
        const LONG n = StoReadPresetCount(ctx);
        WCHAR keys[3][32];
        LONG part = 0;
        for (; part < 3 && written; ++part) {
            StoFormatPresetKey(keys[part], n, part);
            if (!StoWriteIniString(StoGetPrinterSection(ctx), keys[part], values[part] != nullptr ? values[part] : u"",
                                   IniPath(ctx)))
                written = FALSE;
        }
        // The count names the new entry only once the entry is whole; a failed entry takes
        // back the keys it wrote, so that the list is as it was.
        if (written && !WriteInt(ctx, u"Count", n + 1)) written = FALSE;
        if (!written) {
            const DWORD error = GetLastError();
            while (part-- > 0) StoWriteIniString(StoGetPrinterSection(ctx), keys[part], nullptr, IniPath(ctx));
            SetLastError(error);
        }
    }
    StoCachePresetSlot(ctx, nullptr, 3);
    return written ? 1 : 0;
}

LONG CfgClearPresetList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    BOOL written;
    {
        SetupMutexScope lock(ctx);
        written = WriteInt(ctx, u"Count", 0);
    }
    StoCachePresetSlot(ctx, nullptr, 3);
    return written ? 1 : 0;
}

BOOL StoIsBuiltInPreset(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (n == 0) return TRUE;
    WCHAR key[32];
    StoFormatPresetKey(key, n, 0);
    WCHAR path[kListPathChars];
    if (ReadKey(ctx, key, path, kListPathChars) == 0) return FALSE;
    if (StoReadIniInt(StoGetPrinterSection(ctx), u"Readonly", 0, path) == 1) return TRUE;
    WCHAR listCopy[kListPathChars] = {};
    return StoMakeReadOnlyListPath(listCopy, path, kListPathChars, ctx) && lstrcmpiW(listCopy, path) == 0 ? TRUE
                                                                                                        : FALSE;
}

BOOL StoRemovePresetEntry(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    BOOL written = TRUE;
    {
        SetupMutexScope lock(ctx);
        const LONG count = StoReadPresetCount(ctx);
        if (n < 0 || n >= count) return FALSE;
        if (StoIsBuiltInPreset(ctx, n)) {
            CfgSetLastError(ctx, ERROR_ACCESS_DENIED);
            return FALSE;
        }
        WCHAR value[kNameChars];
        for (LONG i = n; i + 1 < count && written; ++i) {
            for (LONG part = 0; part < 3; ++part) {
                WCHAR from[32], to[32];
                StoFormatPresetKey(from, i + 1, part);
                StoFormatPresetKey(to, i, part);
                ReadKey(ctx, from, value, kNameChars);
                if (!StoWriteIniString(StoGetPrinterSection(ctx), to, value, IniPath(ctx))) written = FALSE;
            }
        }
        if (written && !WriteInt(ctx, u"Count", count - 1)) written = FALSE;
    }
    StoCachePresetSlot(ctx, nullptr, 3);
    return written;
}

LONG StoCachePresetSlot(SettingsContext* ctx, LPCWSTR listKey, LONG mode) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    BYTE** cache = ctx->work->presetCache;
    switch (mode) {
    case 0:
        for (LONG n = 0; n < kPresetSlots; ++n) cache[n] = nullptr;
        return 0;
    case 3:
        for (LONG n = 0; n < kPresetSlots; ++n) {
            CfgFreeBuffer(cache[n]);
            cache[n] = nullptr;
        }
        return 0;
    case 1:
    case 2: {
        const LONG slot = SlotOfKey(listKey);
        if (slot < 0) return 0;
        return mode == 1 ? Unpack(ctx, slot) : Pack(ctx, slot);
    }
    default:
        return 0;
    }
}

void StoRepairPresetStamp(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    const LONG stamp = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmID));
    const bool watermark = CfgGetItemDecoded(ctx, Item::zdmFuncSelectWaterMark) != 0;
    if (watermark && stamp >= 0 && stamp < StoReadStampCount(ctx)) {
        // The stamp's kind is no preset setting: it is the kind of the stamp the settings held
        // before. Kind 0 means they held none, so the preset's stamp is loaded as for a listed
        // kind; left alone, the stamp would be on with no kind and no text, and the sheet would
        // name it "None" while the job prints it.
        const ULONG_PTR kind = CfgGetItemDecoded(ctx, Item::zdmWmKind);
        if (kind <= 3) {
            StoLoadStamp(ctx, stamp);
            CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(stamp));
        }
    } else {
        CfgSetItemEncoded(ctx, Item::zdmFuncSelectWaterMark, 0);
        CfgSetItemEncoded(ctx, Item::zdmWmID, 0);
    }
}

BOOL StoLoadPresetByKey(SettingsContext* ctx, LPCWSTR listKey) {
    if (ctx == nullptr || ctx->work == nullptr || listKey == nullptr) return FALSE;
    WCHAR path[kListPathChars];
    ReadKey(ctx, listKey, path, kListPathChars);
    CfgSetLastError(ctx, 0);
    if (path[0] == 0) ReadKey(ctx, u"PresetList0", path, kListPathChars);
    const BOOL loaded = StoLoadListedFile(ctx, path, SF_PRESET | SF_CALLER_MARK);

    StoRepairPresetStamp(ctx);
    StoCachePresetSlot(ctx, listKey, 2);
    CfgNotifySettingsChanged(ctx);
    return loaded;
}

BOOL StoLoadPresetByIndex(SettingsContext* ctx, LONG n) {
    if (n < 0 || n >= kPresetSlots) return FALSE;
    WCHAR key[32];
    StoFormatPresetKey(key, n, 0);
    return StoLoadPresetByKey(ctx, key);
}

BOOL StoLoadQualityName(SettingsContext* ctx, LPCWSTR listKey) {
    if (ctx == nullptr || ctx->work == nullptr || listKey == nullptr) return FALSE;
    LoadNameInto(ctx, listKey, Item::wdmUserSetName);
    return TRUE;
}

BOOL StoLoadQualityFile(SettingsContext* ctx, LPCWSTR listKey) {
    if (ctx == nullptr || ctx->work == nullptr || listKey == nullptr) return FALSE;
    // An empty key names no file: the load reports it, and the set's name is read all the same.
    WCHAR path[kListPathChars];
    ReadKey(ctx, listKey, path, kListPathChars);
    // A file of another version is rebuilt from the driver's copy by the load itself.
    BOOL loaded = StoLoadListedFile(ctx, path, SF_QUALITY);
    if (!loaded && CfgGetLastError(ctx) == kSfErrorHeader) loaded = StoLoadListedFile(ctx, path, SF_QUALITY);
    StoLoadQualityName(ctx, listKey);
    return loaded;
}

BOOL StoLoadQualityEntry(SettingsContext* ctx, LONG n) {
    WCHAR key[32];
    StoFormatQualityKey(key, n);
    return StoLoadQualityFile(ctx, key);
}

BOOL StoSaveQualityFile(SettingsContext* ctx, LPCWSTR listKey) {
    if (ctx == nullptr || ctx->work == nullptr || listKey == nullptr) return FALSE;
    // An empty key names no file: the save reports it (the path has no drive letter).
    WCHAR path[kListPathChars];
    ReadKey(ctx, listKey, path, kListPathChars);
    return StoSaveSettingsFile(ctx->printer, path, SF_QUALITY, ctx);
}

BOOL StoSaveQualityEntry(SettingsContext* ctx, LONG n) {
    WCHAR key[32];
    StoFormatQualityKey(key, n);
    return StoSaveQualityFile(ctx, key);
}

BOOL StoLoadSharedQualityFile(SettingsContext* ctx, LPCWSTR listKey) {
    if (ctx == nullptr || ctx->work == nullptr || listKey == nullptr) return FALSE;
    WCHAR path[kListPathChars];
    ReadKey(ctx, listKey, path, kListPathChars);
    // The shared copy: the list file's name in the settings folder, as a quality file. A key
    // that names no file has no copy: its path stays empty, the load reports that as it does
    // for the set itself, and the name is read all the same.
    WCHAR shared[kListPathChars] = {};
    StoMakeListCopyPath(shared, path, kListPathChars, u"vsq", ctx);
    const BOOL loaded = StoLoadListedFile(ctx, shared, SF_QUALITY | SF_LANGSECTION);
    StoLoadQualityName(ctx, listKey);
    return loaded;
}

BOOL StoLoadSharedQualityEntry(SettingsContext* ctx, LONG n) {
    WCHAR key[32];
    StoFormatQualityKey(key, n);
    return StoLoadSharedQualityFile(ctx, key);
}
