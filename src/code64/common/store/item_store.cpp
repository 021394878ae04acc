// The walks of the item store: the load of one section or of all, the save of one
// section, the packed lock values and the packed action word, the load at context
// creation and the small printer-data helpers of the lists.
#include "store/item_store.h"

#include <platform/windows.h>

#include <cstring>
#include <initializer_list>

#include "qsvl/session.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/devmode_header.h"
#include "settings/font_lists.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/printer_data_lists.h"
#include "store/query_state.h"

namespace {

constexpr WORD kFirstLoadedItem = Item::zdmMachineID;  // the public DEVMODEW fields are never loaded
constexpr WORD kFirstHeaderItem = Item::zdmIniFileName;
constexpr WORD kLastHeaderItem = Item::zdmBidiFunc;
constexpr WORD kFirstActionItem = Item::zdmActionSecurity;
constexpr WORD kLastActionItem = Item::zdmAction15;
constexpr WORD kFirstSpecial = Item::wdmSpecial1;
constexpr WORD kLastSpecial = Item::wdmSpecial16;
constexpr WORD kFirstSpecialFunc = Item::wdmSpecial1Func0;
constexpr WORD kLastSpecialFunc = Item::wdmSpecial2Func7;
constexpr WORD kFirstLockInfo = Item::wdmLock000Info;
constexpr WORD kLastLockInfo = Item::wdmLock015Info;
constexpr WORD kLockStateMirrorCode = 312;
constexpr WORD kFirstCustomFunc = Item::wdmCustomFunc0;
constexpr WORD kLastCustomFunc = Item::wdmCustomFunc31;
constexpr WORD kFirstCustomMedia = Item::wdmCustomMediaDataNum;
constexpr WORD kLastCustomMedia = Item::wdmMedia16NameCharSet;
constexpr WORD kFirstFontListItem = Item::zdmFontTableNum;
constexpr WORD kLastFontListItem = Item::zdmOptionFont;
constexpr WORD kFirstPackedLock = Item::zdmLockInfoLockInfo;
constexpr WORD kLastPackedLock = Item::zdmLock001InfoBit7;
constexpr DWORD kKindU8 = 4;
constexpr DWORD kKindU16 = 5;
constexpr DWORD kKindU32 = 6;
constexpr LONG kKindsWithoutIni = kKindCapabilities | kKindDocumentProperties | kKindGraphicsDevice;

// The three packed lock values: a value name, the run of items it stands for and the
// kind it is stored as.
struct PackedLock {
    LPCWSTR valueName;
    WORD first;
    WORD last;
    DWORD kind;
};
constexpr PackedLock kPackedLocks[] = {
    {u"zdmLockInfo", 10386, 10417, kKindU32},
    {u"zdmLock000InfoBit", 10418, 10425, kKindU8},
    {u"zdmLock001InfoBit", 10426, 10433, kKindU8},
};

bool In(WORD id, WORD first, WORD last) { return id >= first && id <= last; }
bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }

const PackedLock* PackedLockStartingAt(WORD id) {
    for (const PackedLock& p : kPackedLocks)
        if (p.first == id) return &p;
    return nullptr;
}

bool CustomMediaOn(const SettingsContext* ctx) {
    return CfgIsFeatureEnabled(ctx, kFeatureCustomMedia) && CfgTestFeatureBit(kFeatureBitCustomMedia) && CfgTestModelFeature(ctx, 1);
}

// A descriptor lent another value name, kind (and storage kind) for one call; its own
// fields come back when the loan ends.
class Loan {
public:
    Loan(ItemDescriptor* d, LPCWSTR valueName, DWORD kind, DWORD storageKind)
        : d_(d), valueName_(d->valueName), typeWord_(d->typeWord), storageKind_(d->storageKind) {
        d->valueName = valueName;
        d->typeWord = (d->typeWord & ~(0x3Fu << 24)) | (kind << 24);
        d->storageKind = storageKind;
    }
    ~Loan() {
        d_->valueName = valueName_;
        d_->typeWord = typeWord_;
        d_->storageKind = storageKind_;
    }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

private:
    ItemDescriptor* d_;
    LPCWSTR valueName_;
    DWORD typeWord_;
    DWORD storageKind_;
};

// In mode 2 the modules may drop an item; an item kept becomes an INI item under its
// field name for the rest of the context's life.
bool TakeChapterItem(SettingsContext* ctx, ItemDescriptor* d, LONG event, LONG mode) {
    StoItemEvent record{mode, d, 0};
    CfgDispatchEvent(ctx, event, &record);
    if (record.answer == 1) return false;
    d->valueName = (d->side != nullptr) ? d->side->fieldName : nullptr;
    d->storageKind = 2;
    return true;
}

// The action word: the sixteen action bits as one unsigned 16-bit key "zdmAction". A
// missing key is built once from the older one-key-per-bit form.
void LoadActionWord(HANDLE printer, SettingsContext* ctx, LPCWSTR iniPath) {
    ItemDescriptor* action = CfgFindItem(ctx, kFirstActionItem);
    if (action == nullptr) return;
    BOOL found;
    {
        Loan loan(action, u"zdmAction", kKindU16, action->storageKind);
        found = StoReadItemFromIni(ctx, action, iniPath, nullptr, nullptr);
    }
    if (found) return;
    for (WORD id = kFirstActionItem; id <= kLastActionItem; ++id)
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) StoReadItemFromIni(ctx, d, iniPath, nullptr, nullptr);
    Loan loan(action, u"zdmAction", kKindU16, action->storageKind);
    StoSaveItem(printer, ctx, action, iniPath);
}

BOOL SaveActionWord(HANDLE printer, SettingsContext* ctx, LPCWSTR iniPath) {
    ItemDescriptor* action = CfgFindItem(ctx, kFirstActionItem);
    if (action == nullptr) return TRUE;
    Loan loan(action, u"zdmAction", kKindU16, action->storageKind);
    return StoSaveItem(printer, ctx, action, iniPath);
}

// True when the item equals its value in the context's default copy.
bool EqualsDefault(const SettingsContext* ctx, const ItemDescriptor* d) {
    const BYTE* now = CfgGetItemAddress(ctx, d);
    const BYTE* old = CfgGetDefaultItemAddress(ctx, d);
    if (now == nullptr || old == nullptr) return false;
    if (IsBitKind(ItemKind(d->typeWord))) return CfgReadItemRaw(ctx, d) == CfgReadDefaultItemRaw(ctx, d);
    return std::memcmp(now, old, ItemSize(d->typeWord)) == 0;
}

bool IsSavableBitField(WORD id) {
    return id > Item::zdmInstOptionFont && id <= Item::zdmLockDstResolutionBoth && id != Item::zdmPrnFuncAuthenticationMode &&
           id != Item::zdmPrnFuncAuthenticationSecureMode;
}

}  // namespace

BOOL StoIsSavableBitField(const ItemDescriptor* d) { return d != nullptr && IsSavableBitField(d->id); }

BOOL StoIsSavableWorkId(const SettingsContext* ctx, const ItemDescriptor* d) {
    return d != nullptr && In(d->id, kFirstCustomMedia, kLastCustomMedia) && CustomMediaOn(ctx);
}

BOOL StoLoadItemsWorker(HANDLE printer, SettingsContext* ctx, LONG section, LONG mode, RemoteConfigState* remote) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->itemTable == nullptr || ctx->devmode == nullptr) return TRUE;
    SetupMutexScope hold(ctx);
    LPCWSTR iniPath = CfgGetIniPath(ctx);
    const WorkRecord* w = ctx->work;
    const bool iniAllowed = w->openMode != 1 && (w->kind & kKindsWithoutIni) == 0;
    const bool lockOn = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
    const bool customMedia = CustomMediaOn(ctx);
    bool actionNoted = false;
    bool userFunctionsWanted = false;
    int special = 0;
    ItemTable* table = ctx->itemTable;
    for (int i = 0; i < table->count; ++i) {
        ItemDescriptor* d = &table->rows[i];
        const WORD id = d->id;
        if (id < kFirstLoadedItem || In(id, kFirstHeaderItem, kLastHeaderItem)) continue;
        if ((mode & kStoreModeChapters) && !TakeChapterItem(ctx, d, kEventLoadItem, mode)) continue;
        const DWORD itemSection = ItemSection(d->typeWord);
        if (section != -1 && static_cast<LONG>(itemSection) != section) continue;
        if (In(id, kFirstSpecial, kLastSpecial)) {
            if (itemSection == 3 && CfgTestFeatureBit(special)) userFunctionsWanted = true;
            ++special;
            continue;
        }
        if (lockOn && In(id, kFirstLockInfo, kLastLockInfo)) {
            if (id == kFirstLockInfo) CfgDispatchItemHook(ctx, kLockStateMirrorCode);
            continue;
        }
        if (In(id, kFirstSpecialFunc, kLastSpecialFunc)) {
            CfgWriteItemRaw(ctx, d, CfgTestFeatureBit(id - kFirstSpecialFunc) ? 1 : 0);
            continue;
        }
        if (itemSection == 1 || itemSection == 3) {
            if (d->storageKind != 2 || !iniAllowed) continue;
            if (In(id, kFirstActionItem, kLastActionItem)) {
                if (id == kFirstActionItem) actionNoted = true;
                continue;
            }
            StoReadItemFromIni(ctx, d, iniPath, nullptr, nullptr);
            continue;
        }
        if (d->storageKind == 1) {
            // The packed lock items carry no value name of their own: the first of each run
            // (kept in printer data) stands for its packed value.
            if (lockOn && In(id, kFirstPackedLock, kLastPackedLock)) {
                if (const PackedLock* p = PackedLockStartingAt(id))
                    StoLoadPackedLockValue(printer, ctx, d, p->kind, p->valueName, p->first, p->last);
                continue;
            }
            if (customMedia && In(id, kFirstCustomMedia, kLastCustomMedia)) {
                if (id == kFirstCustomMedia) StoLoadCustomMedia(printer, ctx);
                continue;
            }
            StoReadItemFromPrinterData(printer, ctx, d, mode, remote);
        } else if (d->storageKind == 2 && iniAllowed) {
            StoReadItemFromIni(ctx, d, iniPath, nullptr, nullptr);
        }
    }
    if (actionNoted) LoadActionWord(printer, ctx, iniPath);
    StoWalkEvent done{section, mode};
    CfgDispatchEvent(ctx, kEventItemsLoaded, &done);
    if (lockOn && CfgGetItemValue(ctx, Item::zdmLock000InfoBitDefault) != 0) StoLoadLockDefaultData(printer, ctx);
    if (userFunctionsWanted) {
        StoLoadUserFunctions(ctx);
        StoLoadSettingsEnabled(ctx);
    }
    return TRUE;
}

BOOL StoSaveItems(HANDLE printer, SettingsContext* ctx, LONG section, DWORD flags) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->itemTable == nullptr || ctx->devmode == nullptr) return FALSE;
    const LONG mode = static_cast<LONG>(flags & ~kSaveNoDefaultCompare);
    // A write that fails costs only its own item: the walk goes on, so every other setting
    // of the section is saved, and the modules still hear of the save. The answer tells
    // the caller that at least one value was not stored.
    bool failed = false;
    {
        SetupMutexScope hold(ctx);
        LPCWSTR iniPath = CfgGetIniPath(ctx);
        const WorkRecord* w = ctx->work;
        const bool lockOn = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
        const bool customMedia = CustomMediaOn(ctx);
        const bool remotePrinter = StoIsRemotePrinter(ctx) != FALSE;
        const bool compare = w->openMode == 0 && section == 2 && w->defaultDevmode != nullptr &&
                             (flags & kSaveNoDefaultCompare) == 0;
        bool actionNoted = false;
        ItemTable* table = ctx->itemTable;
        for (int i = 0; i < table->count; ++i) {
            ItemDescriptor* d = &table->rows[i];
            const WORD id = d->id;
            if ((flags & kSaveCustomFunctions) && !In(id, kFirstCustomFunc, kLastCustomFunc)) continue;
            if (flags & kSaveOptionItems) {
                const bool media = customMedia && In(id, kFirstCustomMedia, kLastCustomMedia);
                if (!IsSavableBitField(id) && !media) continue;
                if (media && d->storageKind != 2) continue;
            }
            if ((mode & kStoreModeChapters) && !TakeChapterItem(ctx, d, kEventSaveItem, mode)) continue;
            if (static_cast<LONG>(ItemSection(d->typeWord)) != section) continue;
            if (In(id, kFirstFontListItem, kLastFontListItem)) continue;
            if (lockOn && In(id, kFirstPackedLock, kLastPackedLock)) {
                if (const PackedLock* p = PackedLockStartingAt(id))
                    if (!StoSavePackedLockValue(printer, ctx, d, p->kind, p->valueName)) failed = true;
                continue;
            }
            if ((id == Item::zdmLogCodeUse || id == Item::zdmLogCode) && remotePrinter && CfgGetItemValue(ctx, Item::zdmServerLogCode) == 0) continue;
            if (compare && EqualsDefault(ctx, d)) continue;
            if (In(id, kFirstActionItem, kLastActionItem)) {
                if (id == kFirstActionItem) actionNoted = true;
                continue;
            }
            if (!StoSaveItem(printer, ctx, d, iniPath)) failed = true;
        }
        if (actionNoted && !SaveActionWord(printer, ctx, iniPath)) failed = true;
        if ((flags & kSaveOptionItems) && customMedia && !StoSaveCustomMedia(printer, ctx)) failed = true;
        StoWalkEvent done{section, mode};
        CfgDispatchEvent(ctx, kEventItemsSaved, &done);
    }
    if (section == 3 && mode == 0 && !StoSaveItems(printer, ctx, 3, kStoreModeChapters)) failed = true;
    return failed ? FALSE : TRUE;
}

BOOL StoSaveAllItems(HANDLE printer, SettingsContext* ctx) {
    // Both sections are saved whatever the first one answers.
    const BOOL work = StoSaveItems(printer, ctx, 3, 0);
    const BOOL document = StoSaveItems(printer, ctx, 1, 0);
    return work && document ? TRUE : FALSE;
}

BOOL StoSaveItem(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath) {
    if (ctx == nullptr || d == nullptr) return FALSE;
    if (ItemSection(d->typeWord) == 2 && d->storageKind == 1) return StoWriteItemToPrinterData(printer, ctx, d);
    if (d->storageKind == 2)
        return StoWriteItemToIni(printer, ctx, d, iniPath != nullptr ? iniPath : CfgGetIniPath(ctx));
    return TRUE;
}

BOOL StoSavePackedLockValue(HANDLE printer, SettingsContext* ctx, ItemDescriptor* first, DWORD packedKind,
                            LPCWSTR valueName) {
    if (first == nullptr) return FALSE;
    // Stored in printer data, as the first item of a run is.
    Loan loan(first, valueName, packedKind, 1);
    return StoSaveItem(printer, ctx, first, nullptr);
}

BOOL StoLoadPackedLockValue(HANDLE printer, SettingsContext* ctx, ItemDescriptor* first, DWORD packedKind,
                            LPCWSTR valueName, WORD firstId, WORD lastId) {
    if (first == nullptr) return FALSE;
    BOOL found;
    {
        Loan loan(first, valueName, packedKind, 1);
        found = StoReadItemFromPrinterData(printer, ctx, first, 0, nullptr);
    }
    if (found) return TRUE;
    // No packed value yet: the single items are read (they have no value names, so this
    // keeps them as they are) and the packed value is made from them.
    for (WORD id = firstId; id <= lastId && id >= firstId; ++id)
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) StoReadItemFromPrinterData(printer, ctx, d, 0, nullptr);
    Loan loan(first, valueName, packedKind, 1);
    StoSaveItem(printer, ctx, first, nullptr);
    return TRUE;
}

BOOL StoReadPrinterDataSettings(HANDLE printer, SettingsContext* ctx, LONG section, LONG mode) {
    return StoLoadItemsWorker(printer, ctx, section, mode, nullptr);
}

BOOL StoLoadPrinterDataSettings(HANDLE printer, LONG which, SettingsContext* ctx) {
    switch (which) {
    case -1:
        StoLoadItemsWorker(printer, ctx, -1, 0, nullptr);
        StoLoadFontLists(printer, ctx);
        break;
    case 1:
        StoLoadItemsWorker(printer, ctx, 3, 0, nullptr);
        StoLoadItemsWorker(printer, ctx, 1, 0, nullptr);
        break;
    case 2:
        StoLoadItemsWorker(printer, ctx, 2, 0, nullptr);
        StoLoadFontLists(printer, ctx);
        break;
    default: break;
    }
    return TRUE;
}

BOOL StoRestoreDeviceQueryState(SettingsContext* ctx) {
    if (ctx == nullptr) return TRUE;
    StoLoadPrinterDataSettings(ctx->printer, -1, ctx);
    if (CfgGetItemValue(ctx, Item::zdmServerClientMode) == 1 || !StoIsBidiFlagInIni(ctx)) return TRUE;
    StoLoadPrinterStateIni(ctx);
    // The graphics driver only reads the kept state: moving it into printer data and clearing
    // it is the user interface's work.
    if (CfgIsGraphicsDriverContext(ctx)) return TRUE;
    if (StoRewriteBidiFlag(ctx)) {
        // Printer data is authoritative once it can be written: the kept state moves there.
        if (StoSaveItems(ctx->printer, ctx, 2, kSaveNoDefaultCompare | kSaveOptionItems))
            StoClearPrinterStateSection(ctx);
    }
    return TRUE;
}

BOOL StoFreeFontBuffers(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return TRUE;
    for (WORD id : kFontListItems) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) continue;
        const DWORD ref = static_cast<DWORD>(CfgReadItemRaw(ctx, d));
        if (ref != 0) CfgReleaseFontList(ref);
        CfgWriteItemRaw(ctx, d, 0);
    }
    return TRUE;
}

// Takes the printer's stored device mode when its version is known and both parts have this
// driver's sizes; the answer is the header check of the copy.
BOOL StoLoadPrinterDefaultDevmode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
    if (info == nullptr) return FALSE;
    BOOL taken = FALSE;
    const DEVMODEW* dm = info->pDevMode;
    if (dm != nullptr && CfgGetDevmodeSpecVersion(reinterpret_cast<const BYTE*>(dm)) != 0 &&
        dm->dmSize == kPublicDevmodeSize && dm->dmDriverExtra == kPrivateDevmodeSize) {
        std::memcpy(ctx->devmode, dm, kDevmodeSize);
        taken = CfgCheckDevmodeHeaderAnyVersion(ctx->devmode);
    }
    CfgFreeBuffer(info);
    return taken;
}
