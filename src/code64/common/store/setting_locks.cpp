// Setting locks. The preset and quality-set files are saved-settings files in the shared
// settings folder: every user can write them and the list that names them, while the walk
// may run with the spooler's rights. So a listed name must resolve inside the driver's
// folders before any file is touched. A value kept under "<field>Lock" is the file's own
// and goes back into it as it was kept.
#include "store/setting_locks.h"

#include <cstdio>
#include <cstring>

#include "model/node_queries.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/settings_files.h"

namespace {

constexpr DWORD kText = 261;
constexpr LONG kMostListedFiles = 256;

// Work settings that mirror the lockable settings' stored values.
struct MirrorRow {
    WORD mirror;
    WORD source;
};
constexpr MirrorRow kMirrors[] = {
    {Item::wdmLock001Info, Item::dmDefaultSource}, {Item::wdmLock002Info, Item::zdmMediaType},
    {Item::wdmLock003Info, Item::zdmNUPPOSTKind},  {Item::wdmLock006Info, Item::zdmPrnMethod},
    {Item::wdmLock007Info, Item::zdmLockDstResolutionBoth}, {Item::wdmLock008Info, Item::dmColor},
};

// Lock bits and the settings each forces into the preset files, in processing order.
struct LockGroup {
    WORD lockBit;
    WORD items[3];
};
constexpr LockGroup kPresetLocks[] = {
    {Item::zdmLock000InfoBitTray, {Item::dmDefaultSource}},
    {Item::zdmLock000InfoBitMedia, {Item::zdmMediaType}},
    {Item::zdmLock000InfoBitNupKind, {Item::zdmFuncSelectNup, Item::zdmNUPPOSTKind, Item::zdmNUPType}},
    {Item::zdmLock000InfoBitDuplex, {Item::zdmFuncSelectDuplex, Item::zdmDuplexType}},
    {Item::zdmLock000InfoBitPrintType, {Item::zdmPrnMethod}},
    {Item::zdmLock001InfoBitColor, {Item::dmColor}},
};

bool IsNumberKind(DWORD kind) { return (kind >= 1 && kind <= 6) || (kind >= 16 && kind <= 47); }

// A stored value as the settings files write it: signed kinds as signed decimals.
void FormatStored(const ItemDescriptor* d, ULONG_PTR raw, WCHAR* out) {
    const DWORD kind = ItemKind(d->typeWord);
    char text[24];
    switch (kind) {
    case 1: std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<signed char>(raw))); break;
    case 2: std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(raw))); break;
    case 3: std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<LONG>(raw))); break;
    case 4: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(raw & 0xFF)); break;
    case 5: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(raw & 0xFFFF)); break;
    default: std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(raw & 0xFFFFFFFFu)); break;
    }
    size_t i = 0;
    for (; text[i] != 0; ++i) out[i] = static_cast<WCHAR>(text[i]);
    out[i] = 0;
}

// The lists in the printer's section of the settings INI: "Count" files named by
// "PresetList<n>", "QualityCount" files named by "QualityList<n>".
LONG ListCount(SettingsContext* ctx, bool quality) {
    const LONG n = quality ? StoReadQualityCount(ctx) : StoReadPresetCount(ctx);
    // The count is outside input: a walk never goes past kMostListedFiles files.
    return n < 0 ? 0 : (n > kMostListedFiles ? kMostListedFiles : n);
}

// One listed file of the printer's section: the resolved path, or false when the key is
// empty or names a file outside the driver's folders.
bool ListedFile(SettingsContext* ctx, LONG i, bool quality, WCHAR* path) {
    WCHAR key[40];
    if (quality)
        StoFormatQualityKey(key, i);
    else
        StoFormatPresetKey(key, i, 0);
    path[0] = 0;
    StoReadIniString(StoGetPrinterSection(ctx), key, u"", path, kText, CfgGetIniPath(ctx));
    if (path[0] == 0 || !StoIsListedNameInsideDriverFolders(path, ctx)) return false;
    return StoResolveListFileName(path, kText, ctx) != FALSE;
}

// The value and lock entries of one setting in one file. A missing or empty entry is absent.
struct FileEntries {
    SettingsContext* ctx;
    LPCWSTR file;
    LPCWSTR field;
    WCHAR lockKey[80];
    WCHAR value[kText];
    WCHAR kept[kText];

    FileEntries(SettingsContext* c, LPCWSTR f, LPCWSTR fieldName) : ctx(c), file(f), field(fieldName) {
        size_t n = 0;
        for (; field[n] != 0 && n < 70; ++n) lockKey[n] = field[n];
        for (const char16_t* s = u"Lock"; *s != 0; ++s) lockKey[n++] = *s;
        lockKey[n] = 0;
        StoReadIniString(CfgGetPrinterName(ctx), field, u"", value, kText, file);
        StoReadIniString(CfgGetPrinterName(ctx), lockKey, u"", kept, kText, file);
    }
    bool HasValue() const { return value[0] != 0; }
    bool HasLock() const { return kept[0] != 0; }
    void WriteValue(LPCWSTR text) { StoWriteIniString(CfgGetPrinterName(ctx), field, text, file); }
    void WriteLock(LPCWSTR text) { StoWriteIniString(CfgGetPrinterName(ctx), lockKey, text, file); }
    void DeleteLock() { StoWriteIniString(CfgGetPrinterName(ctx), lockKey, nullptr, file); }
};

bool Same(const WCHAR* a, const WCHAR* b) { return std::char_traits<char16_t>::compare(a, b, kText) == 0; }

// The generic walk of one setting in one file.
void SyncFile(SettingsContext* ctx, const ItemDescriptor* d, LPCWSTR field, bool locked, LPCWSTR file) {
    WCHAR current[24];
    FormatStored(d, CfgReadItemRaw(ctx, d), current);
    FileEntries f(ctx, file, field);
    if (locked) {
        if (!f.HasValue()) return;  // a file that does not set X is never changed
        if (!f.HasLock()) f.WriteLock(f.value);
        if (!Same(f.value, current)) f.WriteValue(current);
    } else if (f.HasLock()) {
        if (!Same(f.kept, current)) f.WriteValue(f.kept);
        f.DeleteLock();
    }
}

bool LockBitSet(SettingsContext* ctx, WORD bit) { return CfgGetItemValue(ctx, bit) != 0; }

// Walks the listed files of one setting with the settings mutex held.
template <typename Each>
void WalkFiles(SettingsContext* ctx, LONG count, bool quality, Each each) {
    StoAcquireSetupMutex(ctx);
    WCHAR path[kText];
    for (LONG i = 0; i < count; ++i)
        if (ListedFile(ctx, i, quality, path)) each(path);
    StoReleaseSetupMutex(ctx);
}

// The resolution code's walk over one file (zdmDstResolutionBoth with its dots); false, with
// the file untouched, when the file has no value entry of the code.
bool SyncResolutionFile(SettingsContext* ctx, const ItemDescriptor* both, bool locked, LPCWSTR file) {
    const ItemDescriptor* dx = CfgFindItem(ctx, Item::zdmDstResolutionW);
    const ItemDescriptor* dy = CfgFindItem(ctx, Item::zdmDstResolutionH);
    LPCWSTR fx = dx != nullptr ? CfgGetItemFieldName(ctx, dx->id) : nullptr;
    LPCWSTR fy = dy != nullptr ? CfgGetItemFieldName(ctx, dy->id) : nullptr;
    if (fx == nullptr || fy == nullptr) return true;
    const ULONG_PTR code = CfgReadItemRaw(ctx, both);
    WCHAR current[24];
    FormatStored(both, code, current);
    const ResolutionRow* row = MdlFindResolutionRow(static_cast<WORD>(code));
    WCHAR rowX[24] = {}, rowY[24] = {};
    if (row != nullptr) {
        FormatStored(dx, row->dpiX, rowX);
        FormatStored(dy, row->dpiY, rowY);
    }
    FileEntries f(ctx, file, CfgGetItemFieldName(ctx, both->id));
    FileEntries x(ctx, file, fx);
    FileEntries y(ctx, file, fy);
    if (!f.HasValue()) return false;
    if (locked) {
        const bool first = !f.HasLock();
        if (first) f.WriteLock(f.value);
        if (Same(f.value, current)) return true;
        f.WriteValue(current);
        if (row == nullptr) return true;
        if (first) {
            // The dots follow the code; each keeps its own value aside first.
            if (x.HasValue()) {
                x.WriteLock(x.value);
                x.WriteValue(rowX);
            }
            if (y.HasValue()) {
                y.WriteLock(y.value);
                y.WriteValue(rowY);
            }
        } else {
            x.WriteValue(rowX);
            y.WriteValue(rowY);
        }
    } else if (f.HasLock()) {
        if (!Same(f.kept, current)) {
            f.WriteValue(f.kept);
            if (x.HasLock()) {
                x.WriteValue(x.kept);
                x.DeleteLock();
            }
            if (y.HasLock()) {
                y.WriteValue(y.kept);
                y.DeleteLock();
            }
        }
        f.DeleteLock();
    }
    return true;
}

}  // namespace

void StoMirrorLockStates(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    for (const MirrorRow& r : kMirrors) {
        ItemDescriptor* mirror = CfgFindItem(ctx, r.mirror);
        const ItemDescriptor* source = CfgFindItem(ctx, r.source);
        if (mirror != nullptr && source != nullptr) CfgWriteItemRaw(ctx, mirror, CfgReadItemRaw(ctx, source));
    }
}

LONG StoRestoreLockedValue(SettingsContext* ctx, WORD lockId) {
    if (ctx == nullptr) return 0;
    for (const LockItemPair* p = CfgGetLockItemMap(); p != nullptr && p->lockId != 0; ++p) {
        if (p->lockId != lockId) continue;
        ItemDescriptor* d = CfgFindItem(ctx, p->itemId);
        if (d == nullptr || ctx->work == nullptr || ctx->work->lockDevmode == nullptr) return 0;
        if (IsNumberKind(ItemKind(d->typeWord))) {
            CfgWriteItemRaw(ctx, d, CfgReadLockItemRaw(ctx, d));
        } else {
            // Texts and blocks: the lock copy's bytes, field for field.
            const BYTE* from = CfgGetLockItemAddress(ctx, d);
            BYTE* to = CfgGetItemAddress(ctx, d);
            if (from == nullptr || to == nullptr) return 0;
            std::memmove(to, from, ItemSize(d->typeWord));
            d->stateWord = (d->stateWord & ~3u) | 1u;
            ctx->work->dirty = 1;
        }
        return 1;
    }
    return 0;
}

LONG StoLockItemHook(SettingsContext* ctx, WORD code, void*) {
    if (ctx == nullptr) return 0;
    if (code == kCodeLockRefresh) {
        StoMirrorLockStates(ctx);
        return 1;
    }
    if (code >= kFirstLockId && code <= kLastLockId && LockBitSet(ctx, Item::zdmLock000InfoBitDefault))
        return StoRestoreLockedValue(ctx, code);
    return 0;
}

LONG StoLockEventHook(SettingsContext* ctx, LONG event, void*, void*) {
    if (event == kEventRefreshLocks) {
        StoWriteLockSections(ctx);
        return 1;
    }
    if (event == kEventRefreshLocks2) {
        StoWriteResolutionLocks(ctx);
        return 1;
    }
    return 0;
}

LONG StoSyncLockEntries(SettingsContext* ctx, WORD itemId, BOOL locked, LONG fileCount, BOOL quality) {
    if (ctx == nullptr) return 1;
    const ItemDescriptor* d = CfgFindItem(ctx, itemId);
    LPCWSTR field = CfgGetItemFieldName(ctx, itemId);
    if (d == nullptr || field == nullptr) return 1;
    WalkFiles(ctx, fileCount, quality != FALSE, [&](LPCWSTR file) { SyncFile(ctx, d, field, locked != FALSE, file); });
    return 1;
}

LONG StoSyncResolutionLockEntries(SettingsContext* ctx, WORD itemId, BOOL locked, LONG fileCount) {
    if (ctx == nullptr) return 1;
    if (itemId != Item::zdmDstResolutionBoth) return StoSyncLockEntries(ctx, itemId, locked, fileCount, TRUE);
    const ItemDescriptor* both = CfgFindItem(ctx, itemId);
    LPCWSTR field = CfgGetItemFieldName(ctx, itemId);
    if (both == nullptr || field == nullptr) return 1;
    // The files are taken in order; the first without the code ends the walk (the caller
    // then walks the dots of every file), those before it keep what the walk wrote. A listed
    // name that does not resolve names no file with the code.
    LONG answer = 1;
    StoAcquireSetupMutex(ctx);
    WCHAR path[kText];
    for (LONG i = 0; i < fileCount; ++i) {
        if (!ListedFile(ctx, i, true, path) || !SyncResolutionFile(ctx, both, locked != FALSE, path)) {
            answer = 0;
            break;
        }
    }
    StoReleaseSetupMutex(ctx);
    return answer;
}

LONG StoWriteLockSections(SettingsContext* ctx) {
    if (ctx == nullptr) return 1;
    const LONG n = ListCount(ctx, false);
    for (const LockGroup& g : kPresetLocks) {
        const BOOL locked = LockBitSet(ctx, g.lockBit) ? TRUE : FALSE;
        for (WORD id : g.items)
            if (id != 0) StoSyncLockEntries(ctx, id, locked, n, FALSE);
    }
    return 1;
}

LONG StoWriteResolutionLocks(SettingsContext* ctx) {
    if (ctx == nullptr) return 1;
    const LONG n = ListCount(ctx, true);
    const BOOL locked = LockBitSet(ctx, Item::zdmLock000InfoBitResolution) ? TRUE : FALSE;
    if (StoSyncResolutionLockEntries(ctx, Item::zdmDstResolutionBoth, locked, n) == 1) return 1;
    StoSyncResolutionLockEntries(ctx, Item::zdmDstResolutionW, locked, n);
    return StoSyncResolutionLockEntries(ctx, Item::zdmDstResolutionH, locked, n);
}
