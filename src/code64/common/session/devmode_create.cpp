// Building a context's device-mode buffer: from the printer's stored device mode when it
// is this driver's own, otherwise from the model's defaults. The stored device mode is
// outside input: it is taken only after its sizes and header are checked, and every copy
// is bounded by both sides' sizes.
#include <cstring>

#include <platform/spooler.h>

#include "session/devmode_create.h"

#include "model/node_queries.h"
#include "model/public_fields.h"
#include "session/devmode_merge.h"
#include "settings/devmode_header.h"
#include "model/validity.h"
#include "qsvl/model_record.h"
#include "session/per_field_rules.h"
#include "settings/cfg_alloc.h"
#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

// Builds the device-mode buffer of a context and fills it with defaults or with what the printer
// has stored. CfgCreateDevmode puts the new buffer into the context while it works, because the
// item functions reach the device mode through the context alone, and puts the old pointer back at
// the end. A usable stored device mode gets our offsets and fresh work values; otherwise the
// buffer is zeroed, reset to defaults and then offered the printer's copy. The reset goes through
// the function the context carries or through the core sequence, where model values come first and
// rules, derived fields and status flags build on them.
constexpr WORD kItemFirstWork = 723;
constexpr WORD kFirstPrivateField = Item::zdmMachineID;
constexpr WORD kLastPrivateField = Item::zdmFoldingProgramType;

bool IsFontTableItem(WORD id) { return id >= Item::zdmFontTableNum && id <= Item::zdmOptionFont; }

void SetLanguageIds(SettingsContext* ctx) {
    const DWORD language = CfgGetHelpLanguageId(ctx);
    CfgSetItemValue(ctx, Item::zdmLanguageID, language);
    CfgSetItemValue(ctx, Item::zdmDspLanguageID, language);
}

}  // namespace

BOOL CfgIsHeldByLock(const SettingsContext* ctx, WORD id) {
    switch (id) {
    case Item::dmDefaultSource: return CfgIsTrayLocked(ctx);
    case Item::zdmMediaType: return CfgIsMediaLocked(ctx);
    case Item::zdmNUPPOSTKind: return CfgIsNupKindLocked(ctx);
    case Item::zdmFuncSelectDuplex: return CfgIsDuplexLocked(ctx);
    case Item::zdmLockPrnMethod: return CfgIsPrintTypeLocked(ctx);
    case Item::zdmLockDstResolutionBoth: return CfgIsResolutionLocked(ctx);
    case Item::dmColor: return CfgIsColorLocked(ctx);
    default: return FALSE;
    }
}

void CfgSetDriverVersionText(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    // The context's own record wins over the template, so the text follows the model the context
    // was opened for.
    const ModelRecord* record = ctx->modelRecord ? ctx->modelRecord : CfgGetModelRecordTemplate();
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmDriverVersion)) CfgSetItemString(ctx, d, record->driverVersionText);
}

// The header goes in first, then the table is walked once in row order. Rows with id 0 are unused
// and skipped.
void CfgWriteModelValues(SettingsContext* ctx, const std::function<bool(WORD id)>& leave) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr) return;
    CfgWriteDevmodeHeader(ctx->devmode, ctx);
    ItemTable* table = ctx->itemTable;
    for (SHORT i = 0; i < table->count; ++i) {
        ItemDescriptor* d = &table->rows[i];
        const WORD id = d->id;
        if (id == 0) continue;
        // The preset row is handled before leave is asked, so a caller cannot keep it, and it is
        // stored as a slot number instead of the model's code.
        if (id == Item::zdmPresetNo) {
            // Model codes 119-134 are presets 0-15; 118 (no preset) wraps to 255.
            const LONG code = MdlGetNodeValue(id, ctx);
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(code - kPresetNumberBase)));
            continue;
        }
        if (leave(id)) continue;
        // Going through DWORD keeps a negative model value to 32 bits: -1 arrives as 0xFFFFFFFF
        // and is not sign-extended to 64 bits.
        CfgSetItemValueOrText(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(MdlGetNodeValue(id, ctx))));
    }
}

void CfgLoadModelDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr) return;
    const bool lockOn = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
    // The lock feature is asked once before the walk; with it off, the locks of the single
    // settings are not consulted and their rows get model values too.
    CfgWriteModelValues(ctx, [&](WORD id) { return IsFontTableItem(id) || (lockOn && CfgIsHeldByLock(ctx, id)); });
    // Must follow the model values, which would otherwise overwrite both language ids.
    SetLanguageIds(ctx);
    CfgSetDefaultFontsAndIds(ctx);
}

void CfgSetDefaultFontsAndIds(SettingsContext* ctx) {
    // Starts zeroed, so the items get an empty name if the lookup writes nothing.
    WCHAR face[32] = {};
    StoGetDefaultFontName(ctx, face);
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmHFFontName)) CfgSetItemString(ctx, d, face);
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmCopyProtectFontName)) CfgSetItemString(ctx, d, face);
    CfgSetAuthCharsets(ctx, 3);
    CfgLoadDriverId(ctx);
    CfgSetItemToAnsiCharset(ctx, Item::zdmCharSet);
}

void CfgResetWorkDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr) return;
    ItemTable* table = ctx->itemTable;
    // Starts at row index 722 for id 723, which relies on row n - 1 holding id n. The section test
    // below then drops rows from there on that do not belong to section 3.
    for (SHORT i = kItemFirstWork - 1; i < table->count; ++i) {
        const ItemDescriptor* d = &table->rows[i];
        if (d->id == 0 || ItemSection(d->typeWord) != 3) continue;
        CfgSetItemValueOrText(ctx, d->id, static_cast<ULONG_PTR>(static_cast<DWORD>(MdlGetNodeValue(d->id, ctx))));
    }
    CfgSetDriverVersionText(ctx);
}

// Validation comes first for each id, and a rule runs only where it answers kValidityNoKey. The
// scope makes the item functions work on the given device mode, which need not be the context's
// current one.
void CfgApplyPerFieldRules(BYTE* devmode, SettingsContext* ctx, LONG mode) {
    if (devmode == nullptr || ctx == nullptr) return;
    CfgDevmodeScope scope(ctx, devmode);
    for (WORD id = kFirstPrivateField; id <= kLastPrivateField; ++id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        // An id without an item is still validated, with value 0, but the test below keeps its
        // rule from running, since a callback needs the descriptor.
        const ULONG_PTR value = d ? CfgReadItemRaw(ctx, d) : 0;
        if (CfgValidateItemValue(id, static_cast<LONG>(value), ctx) != kValidityNoKey) continue;
        const PerFieldRule* rule = CfgFindPerFieldRule(id);
        if (rule == nullptr || rule->callback == nullptr || d == nullptr) continue;
        rule->callback(id, static_cast<DWORD>(value), d, rule->defaultValue, mode, ctx);
    }
}

void CfgRunPerFieldRules(BYTE* devmode, SettingsContext* ctx, LONG mode) { CfgApplyPerFieldRules(devmode, ctx, mode); }

void CfgCompletePrivateDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    // The rules may change private fields, so derived fields are refreshed after them and not
    // before.
    CfgRunPerFieldRules(ctx->devmode, ctx, kPerFieldDefaults);
    CfgRefreshDerivedFields(ctx->devmode, ctx, 1);
    CfgFillHeaderTexts(ctx);
}

namespace {

// The reset every context created from now on carries; none: the core's own.
CfgResetHook g_resetHook = nullptr;

}  // namespace

void CfgUseResetHook(CfgResetHook hook) { g_resetHook = hook; }

CfgResetHook CfgGetResetHook() { return g_resetHook; }

void CfgResetToDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    // The context's own pointer decides here, not g_resetHook, so setting another hook later does
    // not change the reset of a context that already carries one.
    if (ctx->work != nullptr && ctx->work->resetDefaults != nullptr) {
        ctx->work->resetDefaults(ctx);
        return;
    }
    CfgResetToCoreDefaults(ctx);
}

void CfgResetToCoreDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    CfgLoadModelDefaults(ctx);
    CfgSetDriverVersionText(ctx);
    CfgDefaultPublicFields(ctx->devmode, 1, ctx);
    CfgCompletePrivateDefaults(ctx);
    CfgSetEnvironmentFlags(ctx);
    // Written a second time so that the help language has the last word over the rules and
    // refreshes run since the model defaults.
    SetLanguageIds(ctx);
}

// The context's device mode must already have its header: sizes and driver version are compared
// with it, and a zeroed buffer would match nothing.
BOOL CfgTakePrinterDevmode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(ctx->printer, 2));
    if (info == nullptr) return FALSE;
    BOOL taken = FALSE;
    const DEVMODEW* stored = info->pDevMode;
    const auto* current = reinterpret_cast<const DEVMODEW*>(ctx->devmode);
    // Equal non-zero sizes on both sides bound the copy to this driver's 1236 bytes.
    if (stored != nullptr && stored->dmDriverExtra != 0 && stored->dmSize != 0 && stored->dmDriverVersion != 0 &&
        stored->dmDriverExtra == current->dmDriverExtra && stored->dmSize == current->dmSize &&
        stored->dmDriverVersion == current->dmDriverVersion && stored->dmSize == kPublicDevmodeSize &&
        stored->dmDriverExtra == kPrivateDevmodeSize &&
        CfgCheckDevmodeHeader(reinterpret_cast<const BYTE*>(stored))) {
        std::memcpy(ctx->devmode, stored, kDevmodeSize);
        // The copy brought the stored header's offsets along; they are replaced by ours before
        // anyone follows them.
        CfgSetAreaOffsets(ctx->devmode);
        taken = TRUE;
    }
    // The stored device mode is reached through this block, so it is freed only after the copy, on
    // the taken and the refused path alike.
    CfgFreeBuffer(info);
    return taken;
}

// The caller owns the returned buffer.
BYTE* CfgCreateDevmode(SettingsContext* ctx, WORD openMode) {
    if (ctx == nullptr) return nullptr;
    auto* buffer = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    if (buffer == nullptr) return nullptr;
    std::memset(buffer, 0, kDevmodeBufferSize);
    BYTE* saved = ctx->devmode;
    ctx->devmode = buffer;
    // The store copies a stored device mode of this driver's sizes; only one whose header
    // is our own (any private version) counts as taken.
    BOOL stored = StoLoadPrinterDefaultDevmode(ctx);
    if (stored && !CfgCheckDevmodeHeaderAnyVersion(buffer)) stored = FALSE;
    // A full check takes the defaults path even with a good stored device mode, so the stricter
    // comparison in CfgTakePrinterDevmode decides.
    if (stored && openMode != kOpenModeFullCheck) {
        CfgSetAreaOffsets(buffer);
        CfgResetWorkDefaults(ctx);
        if (openMode == kOpenModeRefresh) CfgRefreshDerivedFields(buffer, ctx, 1);
    } else {
        // Nothing of a refused or overruled stored device mode stays behind the defaults.
        std::memset(buffer, 0, kDevmodeSize);
        CfgResetToDefaults(ctx);
        // The result is not needed: when the printer's copy is refused, the defaults just written
        // stand.
        CfgTakePrinterDevmode(ctx);
    }
    ctx->devmode = saved;
    return buffer;
}

// Expects filled settings, because the UI mode and user code flags are derived from items read
// here. Most other flags come from the host or are simply cleared.
void CfgSetEnvironmentFlags(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    CfgSetCallSrc(ctx);
    if (StoIsNt5OrLater())
        CfgSetOsKindNt5(ctx);
    else
        CfgSetOsKindNt4(ctx);
    CfgWriteTse(ctx, StoDetectTerminalServer(ctx->printer) ? 1 : 0);
    CfgWriteAdmin(ctx, StoHasAdminRights(ctx) ? 1 : 0);
    CfgSetBatchInst(ctx);
    CfgClearPrintLog(ctx);
    CfgClearBiDirect(ctx);
    CfgClearNoPermission(ctx);
    CfgWritePresentUIMode(ctx, CfgGetItemValue(ctx, Item::zdmUIModeChange) != 0 ? 1 : 0);
    CfgWriteBidiSupport(ctx, StoIsPrinterBidiEnabled(ctx) ? 1 : 0);
    CfgWriteServerClientMode(ctx, StoIsRemotePrinter(ctx) ? 1 : 0);
    CfgWriteUserCodeFix(ctx, CfgGetItemValue(ctx, Item::zdmLogCodeUse) != 0 ? 1 : 0);
    CfgClearUserCodeGet(ctx);
    CfgClearJBInstalled(ctx);
    CfgClearPLInstalled(ctx);
    CfgClearPropertyType(ctx);
    CfgClearUserCodeDll(ctx);
}

void CfgLoadDriverId(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    LPCWSTR path = CfgGetModelDataPath(ctx);
    UINT id = 0;
    // Only a path with a drive letter is read; anything else keeps the id at 0.
    if (path != nullptr && path[0] != 0 && path[1] == u':')
        id = StoReadIniInt(CfgGetDriverName(ctx), u"DriverID", 0, path);
    // Written even when nothing was read, so an id from an earlier model does not linger.
    CfgSetItemValue(ctx, Item::zdmDriverID, id);
}
