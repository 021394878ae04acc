// Creating and destroying SettingsContexts.
//
// Creation copies the compiled-in template, deep-copies the ItemTable, the PageTable and the
// ModelRecord, builds the WorkRecord and, for full contexts (open modes 0-3), gets the
// ModelImage, the evaluation stack, the device mode and the stored settings. Open modes
// 4-255 stop after the tables.
#include <cstring>
#include <initializer_list>

#include <platform/windows.h>

#include "model/judge_stack.h"
#include "qsvl/context.h"
#include "qsvl/model_record.h"
#include "session/context.h"
#include "store/context_paths.h"
#include "store/free_sizes.h"
#include "session/devmode_create.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "session/image_cache.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/item_access.h"
#include "settings/message_table.h"
#include "settings/page_table.h"
#include "store/resource_text.h"
#include "store/host.h"
#include "store/item_store.h"
#include "store/job_control.h"
#include "store/store_model.h"

DWORD g_cfgCommonFolderSwitch = 0;

namespace {

// The all-zero WorkRecord that every context starts from.
const WorkRecord kWorkRecordTemplate{};

// Copies the default copy's three font lists into blocks of its own, so that the copy
// never shares a list with the current device mode.
struct FontListItems {
    WORD count;
    WORD list;
    SIZE_T entrySize;
};
constexpr FontListItems kFontLists[3] = {
    {Item::zdmDeviceFontNum, Item::zdmDeviceFont, kDeviceFontEntrySize},
    {Item::zdmOptionFontNum, Item::zdmOptionFont, kDeviceFontEntrySize},
    {Item::zdmFontTableNum, Item::zdmFontTable, kFontTableEntrySize},
};

void DuplicateFontList(SettingsContext* ctx, const FontListItems& items) {
    const LONG count = static_cast<LONG>(CfgGetItemValue(ctx, items.count));
    SIZE_T size = 0;
    const void* current = CfgResolveFontList(static_cast<DWORD>(CfgGetItemValue(ctx, items.list)), &size);
    DWORD ref = 0;
    LONG keptCount = 0;
    if (count > 0 && current != nullptr) {
        const SIZE_T bytes = static_cast<SIZE_T>(count) * items.entrySize;
        // A count larger than the list it describes is not trusted.
        if (bytes <= size) {
            void* block = CfgAlloc(bytes);
            if (block != nullptr) {
                std::memcpy(block, current, bytes);
                ref = CfgRegisterFontList(block, bytes);
                keptCount = ref ? count : 0;
            }
        }
    }
    CfgSetDefaultItemValue(ctx, items.count, static_cast<ULONG_PTR>(static_cast<DWORD>(keptCount)));
    CfgSetDefaultItemValue(ctx, items.list, ref);
}

// Destroys a context; font lists of the device mode are freed only when asked.
void Destroy(SettingsContext* ctx, bool freeFontLists) {
    if (ctx == nullptr) return;
    WorkRecord* w = ctx->work;
    if (w != nullptr) {
        StoReleaseJobControl(ctx);
        CfgFreeDefaultDevmodeLists(ctx);
        CfgFreeBuffer(w->defaultDevmode);
        w->defaultDevmode = nullptr;
        if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock) && w->lockDevmode != nullptr) {
            CfgFreeBuffer(w->lockDevmode);
            w->lockDevmode = nullptr;
        }
    }
    if (freeFontLists) StoFreeFontBuffers(ctx);
    // The graphics driver's context never loads resource modules and only refers to the
    // compiled-in PageTable: neither is freed.
    const bool graphics = CfgIsGraphicsDriverContext(ctx);
    if (!graphics) CfgFreeResourceModules(ctx);
    MdlFreeJudgeStack(ctx);
    CfgFreeItemTable(ctx->itemTable);
    ctx->itemTable = nullptr;
    if (!graphics && ctx->pageTable != CfgGetTemplatePageTable()) CfgFreePageTable(ctx->pageTable);
    ctx->pageTable = nullptr;
    CfgFreeBuffer(ctx->modelRecord);
    ctx->modelRecord = nullptr;
    CfgFreeBuffer(ctx->devmode);
    ctx->devmode = nullptr;
    if (w != nullptr) {
        for (BYTE*& h : w->history) {
            CfgFreeBuffer(h);
            h = nullptr;
        }
        CfgReleaseFontList(w->historyFontList);
        w->historyFontList = 0;
        CfgFreeHookList(ctx);
        CfgFreeBuffer(w->lockDevmode);  // a lock copy left when the lock feature was off
        CfgFreeBuffer(w);
        ctx->work = nullptr;
    }
    CfgFreeBuffer(ctx);
}

bool BuildWorkRecord(SettingsContext* ctx, WORD flags, LONG kind, const PRINTER_INFO_2W* info) {
    auto* w = static_cast<WorkRecord*>(CfgAlloc(sizeof(WorkRecord)));
    if (w == nullptr) return false;
    std::memcpy(static_cast<void*>(w), &kWorkRecordTemplate, sizeof(WorkRecord));
    ctx->work = w;
    StoRegisterFreeSizeSections();
    StoCachePrinterInfo(info, ctx);
    for (BYTE*& h : w->history) {
        h = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        if (h == nullptr) return false;
    }
    w->useSettingsMutex = (flags & kCreateNoMutex) ? 0 : 1;
    w->testAdminRights = (flags & kCreateSkipAdminTest) ? 0 : 1;
    w->creationFlags = flags;
    w->openMode = flags & kCreateOpenModeMask;
    w->kind = kind;
    // The reset its device mode is built with when no stored one is taken.
    w->resetDefaults = CfgGetResetHook();
    if (w->openMode == 0 || w->openMode == 1 || w->openMode == 3) CfgGetDriverName(ctx);
    const ModelVariant* variant = StoFindModelVariant(ctx, w->driverName);
    w->modelVariantWord = variant ? variant->featureWord : 0;
    CfgCacheHelpLanguageCode(ctx);
    w->defaultDevmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    if (w->defaultDevmode == nullptr) return false;
    if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock)) {
        w->lockDevmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        if (w->lockDevmode == nullptr) return false;
    }
    return CfgCreateHookList(ctx) != 0;
}

}  // namespace

namespace {

// The tables every context shares with the template: the name tables, the messages and the
// compiled-in ModelRecord. A context's own ItemTable and PageTable are copies made from the
// compiled-in rows, so creating one needs no template ItemTable (some 140 KB built at its
// first use).
const SettingsContext& SharedTables() {
    static const ValueNameTable kValueNames{static_cast<SHORT>(g_valueNameRowCount), g_valueNameRows};
    static const SymbolTable kSymbols{static_cast<SHORT>(g_symbolRowCount), g_symbolRows};
    static const SymbolTable kResourceNames{static_cast<SHORT>(g_resourceNameRowCount), g_resourceNameRows};
    static const SettingsContext kShared = {
        nullptr,
        nullptr,
        0,
        nullptr,
        nullptr,
        &kValueNames,
        &kSymbols,
        &kResourceNames,
        CfgGetMessageTableTemplate(),
        const_cast<ModelRecord*>(&g_modelRecord),
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return kShared;
}

}  // namespace

const SettingsContext* CfgGetContextTemplate() {
    static const SettingsContext kTemplate = [] {
        SettingsContext t = SharedTables();
        t.itemTable = CfgGetTemplateItemTable();
        t.pageTable = CfgGetTemplatePageTable();
        return t;
    }();
    return &kTemplate;
}

SettingsContext* CfgCreateContextEx(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                    LONG subKind, const PRINTER_INFO_2W* callerInfo) {
    return CfgCreateContextNoteReuse(printer, printer2, reserved, flags, kind, subKind, callerInfo, nullptr);
}

SettingsContext* CfgCreateContextNoteReuse(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                           LONG subKind, const PRINTER_INFO_2W* callerInfo, BOOL* reused) {
    if (reused != nullptr) *reused = FALSE;
    // 1. The set-up code's common-folder switch.
    if (g_cfgCommonFolderSwitch == 1) kind |= kKindCommonFolder;
    // 2. Printer information: the caller's, else fetched now (freed at the end).
    PRINTER_INFO_2W* fetched = nullptr;
    const PRINTER_INFO_2W* info = callerInfo;
    if (info == nullptr) info = fetched = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    // 3. The graphics driver's kind is kept under its own number.
    if (kind == kKindGraphicsDevice) kind = kKindGraphicsDeviceStored;
    // 4. A parked context that fits the request is handed back as it was released.
    if (SettingsContext* parked = CfgReuseCachedContext(printer, printer2, reserved, flags, kind, subKind, info)) {
        CfgFreeBuffer(fetched);
        if (reused != nullptr) *reused = TRUE;
        return parked;
    }
    // 5. The template's shared tables and the caller's handles.
    auto* ctx = static_cast<SettingsContext*>(CfgAlloc(sizeof(SettingsContext)));
    if (ctx == nullptr) {
        CfgFreeBuffer(fetched);
        return nullptr;
    }
    *ctx = SharedTables();
    ctx->printer = printer;
    ctx->printer2 = printer2;
    ctx->itemTable = nullptr;
    ctx->pageTable = nullptr;
    ctx->modelRecord = nullptr;
    // 6-8. Own copies of the ItemTable, the PageTable and the ModelRecord. A context
    // missing one of them would break its callers (or write per-control state into the
    // compiled-in rows), so a failed copy fails creation. The graphics driver shows no
    // pages: its context refers to the compiled-in PageTable.
    ctx->itemTable = CfgCopyItemTable();
    ctx->pageTable = kind == kKindGraphicsDeviceStored ? CfgGetTemplatePageTable() : CfgCopyPageTable();
    ctx->modelRecord = static_cast<ModelRecord*>(CfgAlloc(sizeof(ModelRecord)));
    if (ctx->modelRecord) std::memcpy(static_cast<void*>(ctx->modelRecord), &g_modelRecord, sizeof(ModelRecord));
    // 9. The WorkRecord, its buffers and the HookList.
    if (ctx->itemTable == nullptr || ctx->pageTable == nullptr || ctx->modelRecord == nullptr ||
        !BuildWorkRecord(ctx, flags, kind, info)) {
        Destroy(ctx, true);
        CfgFreeBuffer(fetched);
        return nullptr;
    }
    const WORD openMode = flags & kCreateOpenModeMask;
    if (openMode <= 3) {
        // 10. The ModelImage and the evaluation stack.
        ctx->modelImage = MdlLoadImage(ctx);
        if (ctx->modelImage == nullptr || MdlAllocJudgeStack(ctx) != 0) {
            Destroy(ctx, true);
            CfgFreeBuffer(fetched);
            return nullptr;
        }
        // 11. The device mode, the stored settings and the default copy.
        ctx->devmode = CfgCreateDevmode(ctx, openMode);
        if (openMode == 0 || (flags & kCreateLoadStored)) StoRestoreDeviceQueryState(ctx);
        CfgSaveDefaultDevmode(ctx);
    }
    // 12.
    CfgFreeBuffer(fetched);
    return ctx;
}

SettingsContext* CfgCreateContext(HANDLE printer, HANDLE printer2, void* reserved, LONG kind) {
    return CfgCreateContextEx(printer, printer2, reserved, 0, kind, 0, nullptr);
}

LONG CfgReleaseContext(SettingsContext* ctx, WORD mode) {
    if (ctx == nullptr) return 0;
    if (mode == kReleaseDestroy) {
        Destroy(ctx, true);
        return 1;
    }
    if (mode == kReleaseToCapabilitiesCache || mode == kReleaseToCache) {
        SettingsContext* back = CfgCacheOnRelease(ctx, mode);
        if (back != nullptr) Destroy(back, true);
        return 1;
    }
    // The device mode's font lists stay with whoever took the device mode.
    Destroy(ctx, false);
    return 1;
}

LONG CfgDestroyContext(SettingsContext* ctx) { return CfgReleaseContext(ctx, kReleaseToCache); }

void CfgDestroyContextNow(SettingsContext* ctx) { Destroy(ctx, true); }

BOOL CfgSaveDefaultDevmode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultDevmode == nullptr) return FALSE;
    if (ctx->devmode != nullptr) std::memcpy(ctx->work->defaultDevmode, ctx->devmode, kDevmodeBufferSize);
    for (const FontListItems& items : kFontLists) DuplicateFontList(ctx, items);
    return TRUE;
}

BOOL CfgFreeDefaultDevmodeLists(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultDevmode == nullptr) return FALSE;
    for (WORD id : kFontListItems) {
        const DWORD ref = static_cast<DWORD>(CfgGetDefaultItemValue(ctx, id));
        if (ref != 0) CfgReleaseFontList(ref);
        CfgSetDefaultItemValue(ctx, id, 0);
    }
    return TRUE;
}
