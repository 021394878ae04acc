// Applying an incoming device mode to a context (the merge steps in order), the apply
// flags of the latest merge, and the refresh of the lock copy from the stored defaults.
#include "session/devmode_merge.h"
#include "settings/devmode_header.h"


#include <platform/windows.h>

#include <cstring>
#include <memory>

#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "model/public_fields.h"
#include "model/validity.h"
#include "qsvl/le_bytes.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/derived_inputs.h"
#include "settings/history.h"
#include "store/default_section.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "settings/status_bytes.h"
#include "store/host.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"

namespace {

// Merges an incoming device mode into a context and refreshes the lock copy from stored defaults.
// CfgApplyDevmodeBounded prepares a work copy, decides whose private part wins, copies that part
// over the current one and puts back the bytes that describe the receiving process. Only then does
// it merge and reconcile the public fields, apply model, plug-in and lock effects, and finish the
// geometry. Many helpers see only the context's device mode, so the upgrade and the default
// refresh borrow that buffer and restore it from a saved copy. The order matters, since later
// steps read settings that earlier ones wrote.
constexpr DWORD kOffFrontFunc = 852;
constexpr DWORD kOffSupportFunc2 = 1020;
constexpr DWORD kOffLockPrnMethod = 1178;
constexpr DWORD kOrientationOffset = 76;

// The status bytes a merge keeps from the receiving process.
constexpr DWORD kKeptStatusBytes[] = {kStatusCallSrc,  kStatusOsKind,           kStatusBatchInst,
                                      kStatusPrintLog, kStatusBiDirect,         kStatusNoPermission,
                                      kStatusServerClientMode, kStatusPropertyType, kStatusTse,
                                      kStatusAdmin,    kStatusBidiFunc};

LONG Get(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
// The value passes through DWORD, so a negative LONG is stored as its 32-bit pattern without sign
// extension.
void Set(SettingsContext* ctx, WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }

// Pairs CfgFreeBuffer with CfgAlloc, so early returns release their buffers without further code.
struct FreeBuffer {
    void operator()(BYTE* p) const { CfgFreeBuffer(p); }
};
using Buffer = std::unique_ptr<BYTE, FreeBuffer>;
Buffer Allocate(DWORD n) { return Buffer(static_cast<BYTE*>(CfgAlloc(n))); }

// Which private part goes on: the work copy's as it is, the work copy's after conversion, or the
// current device mode's.
enum class PrivatePart { Taken, Upgraded, Kept };

// A full header match settles it at once; otherwise the model must be ours before versions are
// compared. Against a required 310, a stored 305 is upgraded (same major, 5 below 10), 402 is
// taken (higher major) and 299 is dropped in favour of the current part (lower major).
PrivatePart DecidePrivatePart(const BYTE* work) {
    if (CfgCheckDevmodeHeader(work)) return PrivatePart::Taken;
    if (!CfgIsOwnModelDevmode(work)) return PrivatePart::Kept;
    switch (CfgCheckDevmodeVersion(work)) {
    case kVersionConvert: return PrivatePart::Upgraded;
    case kVersionCurrent: return PrivatePart::Taken;
    default: return PrivatePart::Kept;
    }
}

// Converts the work copy's private part through the model's rules, which act on the
// context's settings: the context's device mode is swapped with the work copy meanwhile.
bool UpgradeWorkCopy(SettingsContext* ctx, BYTE* work) {
    // Allocated before anything is touched, so a failure leaves both device modes unchanged.
    Buffer saved = Allocate(kDevmodeSize);
    if (!saved) return false;
    std::memcpy(saved.get(), ctx->devmode, kDevmodeSize);
    std::memcpy(ctx->devmode, work, kDevmodeSize);
    // The work copy still holds the old version number, which gives the starting step, while the
    // rules and the new version number go to the context's buffer.
    CfgUpgradeDevmode(work, ctx);
    // The converted result must be fetched before the next line puts the context's own device mode
    // back over it.
    std::memcpy(work, ctx->devmode, kDevmodeSize);
    std::memcpy(ctx->devmode, saved.get(), kDevmodeSize);
    return true;
}

// What SaveKept takes from the current device mode before the private part is overwritten. The
// status bytes and frontFunc go back on every merge, the other two only under their conditions.
struct KeptBytes {
    BYTE status[std::size(kKeptStatusBytes)];
    DWORD frontFunc;
    BYTE lockPrnMethod;
    DWORD supportFunc2;
};

KeptBytes SaveKept(const BYTE* dm) {
    KeptBytes k{};
    for (size_t i = 0; i < std::size(kKeptStatusBytes); ++i) k.status[i] = dm[kKeptStatusBytes[i]];
    k.frontFunc = LeRead32(dm + kOffFrontFunc);
    k.lockPrnMethod = dm[kOffLockPrnMethod];
    k.supportFunc2 = LeRead32(dm + kOffSupportFunc2);
    return k;
}

void ApplyIdentPlugin(SettingsContext* ctx, DWORD flags) {
    // Needs the build's feature bit, the enabled feature and the caller's flag; lacking one of
    // them, no setting and no work flag changes.
    if (!CfgTestFeatureBit(kFeatureBitIdentPlugin) || !CfgIsFeatureEnabled(ctx, kFeatureIdentPlugin) || !(flags & kApplyGroupIdentPlugin)) return;
    const bool assigned = StoIsIdentPluginAssigned(ctx) != FALSE;
    // Both questions are asked even if the first says no, because both answers are recorded for
    // later readers. The path itself is not wanted here, hence the null buffer.
    const bool located = StoGetIdentPluginPath(ctx, nullptr) != FALSE;
    ctx->work->identPluginAssigned = assigned ? 1 : 0;
    ctx->work->identPluginLocated = located ? 1 : 0;
    if (assigned && located) {
        Set(ctx, Item::zdmFunc2SelectTintBlockUI, 1);
        Set(ctx, Item::zdmFuncSelectCopyProtect, 1);
        Set(ctx, Item::zdmFuncSelectWaterMark, 0);
        Set(ctx, Item::zdmFuncSelectTonerSave, 0);
        const LONG kind = Get(ctx, Item::zdmNUPPOSTKind);
        // These two n-up kinds are not kept together with the plug-in: n-up is switched off and
        // the kind goes back to 1.
        if (kind == 10 || kind == 11) {
            Set(ctx, Item::zdmFuncSelectNup, 0);
            Set(ctx, Item::zdmNUPPOSTKind, 1);
            // Orientation 1 is portrait and gives type 1; another value gives type 3.
            Set(ctx, Item::zdmNUPType, LeRead16(ctx->devmode + kOrientationOffset) == 1 ? 1 : 3);
        }
    } else {
        // Only the tint block switch is taken back; copy protection, watermark, toner saving and
        // n-up stay as they are.
        Set(ctx, Item::zdmFunc2SelectTintBlockUI, 0);
    }
}

}  // namespace

LONG CfgApplyDevmode(SettingsContext* ctx, const BYTE* incoming, DWORD flags) {
    return CfgApplyDevmodeBounded(ctx, incoming, kUnknownDevmodeBytes, flags);
}

// Returns 0 only when memory runs out. Flags that ask for no merge, or a context without its
// buffers, give 1 with nothing done. The flags and the prompt setting are already stored when an
// allocation fails.
LONG CfgApplyDevmodeBounded(SettingsContext* ctx, const BYTE* incoming, SIZE_T incomingBytes, DWORD flags) {
    if (!(flags & (kApplyMerge | kApplyMergeApi))) return 1;
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return 1;
    BYTE* current = ctx->devmode;

    ctx->work->applyFlags = flags;
    if (!(flags & kApplySettingsFile)) Set(ctx, Item::wdmCtrlWorkPrompt, (flags & kApplyPrompt) ? 1 : 0);

    Buffer work = Allocate(kDevmodeSize);
    if (!work) return 0;
    // Starting from the current device mode means that whatever the incoming one does not supply
    // keeps its present value.
    std::memcpy(work.get(), current, kDevmodeSize);
    if (incoming != nullptr) {
        // Without a private part of our size the work copy keeps the current one.
        CfgCopyIncomingDevmodeBounded(incoming, incomingBytes, work.get());
        // The result of the copy is not tested: its failing returns come before private bytes are
        // written, so the work copy then still has the current private part, though public fields
        // may already have been taken over.
        switch (DecidePrivatePart(work.get())) {
        case PrivatePart::Taken: break;
        case PrivatePart::Upgraded:
            if (!UpgradeWorkCopy(ctx, work.get())) return 0;
            break;
        case PrivatePart::Kept:
            std::memcpy(work.get() + kPublicDevmodeSize, current + kPublicDevmodeSize, kPrivateDevmodeSize);
            break;
        }
        CfgSetAreaOffsets(work.get());  // whichever private part won, the offsets are ours
    }

    // The private part: the winner's, with what describes the receiving process kept.
    const KeptBytes kept = SaveKept(current);
    const bool lockOn = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
    std::memcpy(current + kPublicDevmodeSize, work.get() + kPublicDevmodeSize, kPrivateDevmodeSize);
    for (size_t i = 0; i < std::size(kKeptStatusBytes); ++i) current[kKeptStatusBytes[i]] = kept.status[i];
    LeWrite32(current + kOffFrontFunc, kept.frontFunc);
    // Runs after the copy, so the preview flag tested is that of the winning private part. The
    // print method goes back only if the lock is on and the caller did not ask to leave it out.
    if (lockOn && CfgIsPrintTypeLocked(ctx) && Get(ctx, Item::zdmFunc2SelectPreviewFlag) == 0 && !(flags & kApplyNoLockRestore))
        current[kOffLockPrnMethod] = kept.lockPrnMethod;
    // Unlike the front function word, this one is not put back whole; only job-complete and
    // job-error support are set from the saved value.
    if (flags & kApplyKeepJobNotify) {
        CfgDevmodeSetJobCompleteSupport(current, kept.supportFunc2);
        CfgDevmodeSetJobErrSupport(current, kept.supportFunc2);
    }

    // Comes from the model, reduced to 0 or 1, whatever the incoming device mode said. The next
    // setting is only switched on here; a model value of 0 leaves it alone.
    Set(ctx, Item::zdmQualityFuncTextBitmapSupport, MdlGetNodeValue(Item::zdmQualityFuncTextBitmapSupport, ctx) != 0 ? 1 : 0);
    if (MdlGetNodeValue(Item::wdmCustomFunc1, ctx) != 0) Set(ctx, Item::zdmHidden2Func7, 1);

    if ((flags & kApplyStartDoc) && Get(ctx, Item::wdmImageFormJob) != 0) {
        Set(ctx, Item::zdmFuncSelectScale, 0);
        Set(ctx, Item::zdmOutPaperSize, static_cast<LONG>(kOutPaperSameAsSource));
        Set(ctx, Item::zdmExtOutput2A4Fit, 0);
    }
    ApplyIdentPlugin(ctx, flags);
    if (lockOn && !StoIsWin9x() && StoIsRemotePrinter(ctx) && (flags & kApplyGroupLocks)) {
        // The lock values are loaded before the two events, so that their handlers work with the
        // fresh ones.
        StoLoadLockValues(ctx->printer, ctx);
        CfgDispatchEvent(ctx, kEventRefreshLocks2, nullptr);
        CfgDispatchEvent(ctx, kEventRefreshLocks, nullptr);
    }

    // Without an incoming device mode the work copy is the current one's own: a custom size
    // it holds turned for a landscape page is not turned again.
    ctx->work->mergingOwnDevmode = incoming == nullptr ? 1 : 0;
    CfgMergePublicFields(current, work.get(), ctx);
    // Cleared at once, since the mark is meant for this one merge call.
    ctx->work->mergingOwnDevmode = 0;
    // The companion bytes are not among the kept ones, so after the copy they may describe the
    // sender's machine; both are asked anew.
    CfgWriteJBInstalled(ctx, StoIsCompanionInstalled(2, ctx) ? 1 : 0);
    CfgWritePLInstalled(ctx, StoIsCompanionInstalled(8, ctx) ? 1 : 0);
    if (!(flags & kApplySettingsFile) && (flags & kApplyGroupLocks))
        StoReadPrinterDataSettings(ctx->printer, ctx, 1, 0);
    if (CfgTestFeatureBit(kFeatureBitUiControlPlugins) && CfgIsFeatureEnabled(ctx, kFeatureUiControlPlugins) && (flags & kApplyGroupUiPlugins))
        StoQueryUiControlPlugins(ctx);
    CfgReconcilePublicFields(current, work.get(), ctx);

    // Handlers get a copy, so a change they make there does not alter the flags tested below.
    DWORD eventFlags = flags;
    CfgDispatchEvent(ctx, kEventDevmodeApplied, &eventFlags);
    Set(ctx, Item::zdmExtOutputEMFSpool, 1);
    Set(ctx, Item::wdmUIStart, 0);
    if (flags & kApplyGroupEvaluate) CfgEvaluateAllNodes(ctx);

    // The finish decision uses the flags read back from the context, not the parameter.
    const DWORD stored = CfgGetApplyFlags(ctx);
    if (stored & (kApplyFinish | kApplyPrompt)) {
        CfgFinishDevmode(current, ctx, 2);
    } else {
        // The WORD cast keeps large paper numbers positive: 0xFFFF becomes 65535 and not -1.
        const LONG paper = static_cast<WORD>(CfgGetItemValue(ctx, Item::dmPaperSize));
        if (CfgIsDefinedCustomSize(paper, ctx)) {
            // The free sizes are loaded first, because the row and the items of the slot are
            // filled from them; the geometry is computed last, from the restored size.
            StoLoadAllFreeSizes(ctx);
            const LONG slot = StoFreeSizePaperToSlot(paper);
            StoFillCurrentSizeRow(ctx, paper, slot);
            StoRestoreFreeSizeItems2(ctx, slot);
        }
        CfgComputeOutputGeometry(static_cast<DWORD>(Get(ctx, Item::zdmOutPaperSize)), Item::zdmOutPaperSize, ctx, current);
    }
    return 1;
}

void CfgValidateItemRange(SettingsContext* ctx, WORD first, WORD last) {
    if (ctx == nullptr) return;
    // The counter is wider than WORD on purpose: with last at 0xFFFF a WORD would wrap to 0 and
    // the loop would not end.
    for (DWORD id = first; id <= last; ++id) {
        ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(id));
        if (d == nullptr) continue;
        CfgValidateItemValue(static_cast<WORD>(id), static_cast<LONG>(CfgReadItemRaw(ctx, d)), ctx);
    }
}

namespace {

// The printer's "LockDefaultData" into the lock copy, only when the value holds a whole
// buffer: a printer that never stored one leaves the lock copy as it is.
bool ReadLockDefaultData(SettingsContext* ctx) {
    Buffer data = Allocate(kDevmodeBufferSize);
    if (!data) return false;
    DWORD type = 0, needed = 0;
    // Read into a buffer of its own, so a failed read or a value of another size does not disturb
    // the lock copy. A larger value fails the call, a smaller one fails the size test.
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"LockDefaultData"), &type, data.get(), kDevmodeBufferSize,
                        &needed) != ERROR_SUCCESS ||
        needed != kDevmodeBufferSize)
        return false;
    std::memcpy(ctx->work->lockDevmode, data.get(), kDevmodeBufferSize);
    return true;
}

}  // namespace

// The default section is tried first, the printer's value only if that gives nothing. The
// context's device mode serves as working space, so it must be a whole kDevmodeBufferSize long.
// The result is 1 even when neither source had defaults; 0 means a missing buffer or no memory.
LONG CfgRefreshDefaultDevmode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr || ctx->work->lockDevmode == nullptr)
        return 0;
    Buffer saved = Allocate(kDevmodeBufferSize);
    if (!saved) return 0;
    std::memcpy(saved.get(), ctx->devmode, kDevmodeBufferSize);

    bool have = CfgReadDefaultSection(ctx) != 0;
    if (!have && ReadLockDefaultData(ctx)) {
        // Validation works on the context's settings, so the data has to be moved there before the
        // three ranges are checked.
        std::memcpy(ctx->devmode, ctx->work->lockDevmode, kDevmodeBufferSize);
        CfgValidateItemRange(ctx, Item::zdmMachineID, Item::zdmFoldingProgramType);
        CfgValidateItemRange(ctx, Item::zdmServerLogCode, Item::zdmLockDstResolutionBoth);
        CfgValidateItemRange(ctx, Item::wdmPrintPostTray1Name, Item::wdmMedia16NameCharSet);
        have = true;
    }
    if (have) {
        // Taken from the context and not from the data read, so the lock copy and both stores
        // receive the validated values, whichever source supplied them.
        std::memcpy(ctx->work->lockDevmode, ctx->devmode, kDevmodeBufferSize);
        StoSetPrinterDataBinary(ctx->printer, ctx->work->lockDevmode, kDevmodeBufferSize, u"LockDefaultData");
        CfgWriteDefaultSection(ctx);
    }
    // Reached with and without defaults, so the caller gets its own settings back in both cases.
    std::memcpy(ctx->devmode, saved.get(), kDevmodeBufferSize);
    return 1;
}
