// Feature modules 1 (stamp save), 6 (control state) and 9 (separation sheets and the
// miscellaneous events of the core and the user interface).
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/context.h"
#include "qsvl/model_image.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/bidi_query.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

// The order is fixed: index k here is also bit k of savedColorMatchingFlags and the index into
// savedColorMatching, so a reordered entry would put a saved value back into the wrong item.
constexpr WORD kColorMatchingItems[4] = {Item::zdmColorMatchingMode, Item::wdmColorMatchingText,
                                         Item::wdmColorMatchingLine, Item::wdmColorMatchingImage};

constexpr WORD kControlStateControl = Control::QXD_IDC_TTF_CHOICE_DEVICEFONT;
constexpr SHORT kControlStatePage = Page::QXD_IDD_DIALOG_USER_TTF;
constexpr SHORT kControlFlagsPage = Page::QXD_IDD_EDIT;
constexpr WORD kCopyGuardControls[] = {Control::QXD_IDC_EDIT_BMP_ILLEGALCOPY_PROTECT,
                                       Control::QXD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT,
                                       Control::QXD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT};
constexpr WORD kWaterMarkControls[] = {
    Control::QXD_IDC_EDIT_CHOICE_STAMP,        Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE,
    Control::QXD_IDC_EDIT_BUTTON_STAMP,        Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP,
    Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP,   Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL,
    Control::QXD_IDC_EDIT_BUTTON_OVERLAY,
};

constexpr DWORD kPageKeepsColorMatching = 0x20;
constexpr DWORD kPageFlagCorrected = 0x2;

template <size_t N>
bool Contains(const WORD (&ids)[N], WORD id) {
    for (WORD v : ids)
        if (v == id) return true;
    return false;
}

// Bits 0-1 of a control's state word are its hidden code: 1 hides it.
void HideControl(ControlEntry* c) { c->stateFlags = (c->stateFlags & ~DWORD{0x3}) | 0x1; }

// For events whose param is a bare DWORD. With a null param nothing is written, and the sender
// sees only the hook's return value.
void SetAnswer(void* param, DWORD value) {
    if (param != nullptr) *static_cast<DWORD*>(param) = value;
}

void TakeIncomingResolution(SettingsContext* ctx, CfgResolutionEvent* e) {
    if (e == nullptr || e->descriptor == nullptr) return;
    const WORD id = e->descriptor->id;
    // A model without a node for the item has no value to give: the caller's stays.
    if (MdlFindNode(id, ctx) == nullptr) return;
    // The step through LONG_PTR extends the sign, so a signed -1 stays -1 at pointer width instead
    // of turning into 0xFFFFFFFF on a 64-bit build.
    ULONG_PTR value = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(MdlGetNodeValue(id, ctx)));
    // The value of a one-choice list goes through the setting's value map (a many-choice
    // list has no single value for the map to turn).
    const bool mapped = e->descriptor->side != nullptr && e->descriptor->side->valueMap != nullptr;
    if (mapped && (MdlGetNodeType(id, ctx) & kTypeKindMask) == kTypePickOne)
        value = CfgEncodeItemValue(ctx, e->descriptor, value);
    e->value = value;
}

// Acts on the controls of one page only. The two settings are tested separately, each against its
// own list, and a setting of 0 leaves the control's state as it was: nothing here shows a hidden
// control again.
void MarkPageControls(SettingsContext* ctx, CfgPageControlEvent* e) {
    if (e == nullptr || e->page == nullptr || e->control == nullptr || e->page->pageId != kControlFlagsPage) return;
    const WORD id = e->control->controlId;
    if (CfgGetItemValue(ctx, Item::zdmFunc2SelectUICtrlCopyGuard) != 0 && Contains(kCopyGuardControls, id)) HideControl(e->control);
    if (CfgGetItemValue(ctx, Item::zdmFunc2SelectUICtrlWaterMark) != 0 && Contains(kWaterMarkControls, id)) HideControl(e->control);
}

}  // namespace

// Module 1.
LONG CfgStampValueHook(SettingsContext* ctx, WORD itemCode, void*) {
    if (itemCode != kCodeStampSave) return 0;
    // A stamp is saved only while the watermark setting is on and the id lies below the stored
    // count: with 3 stamps, id 2 is saved and id 3 is not. The item code is answered with 1 either
    // way.
    if (CfgGetItemDecoded(ctx, Item::zdmFuncSelectWaterMark) != 0) {
        const auto id = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmID));
        if (id < StoReadStampCount(ctx)) StoSaveStamp(ctx, id);
    }
    return 1;
}

// Module 6.
LONG CfgTtfEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    if (event != kEventControlState || param == nullptr) return 0;
    auto* e = static_cast<CfgControlStateEvent*>(param);
    if (e->control == nullptr || e->control->controlId != kControlStateControl) return 0;
    const bool fromPage = e->page != nullptr && e->page->pageId == kControlStatePage;
    if (CfgGetItemValue(ctx, Item::zdmCallSrc) == 0 || fromPage) {
        // Replaces the two-bit field in bits 2-3 with 1 and keeps the hidden code in bits 0-1: 0x9
        // becomes 0x5.
        e->control->stateFlags = (e->control->stateFlags & ~DWORD{0xC}) | 0x4;
        // Set only when the state was written. The return value is 1 for this control in both
        // cases, so only this field tells the sender the difference.
        e->answered = 1;
    }
    return 1;
}

// Module 9.
void CfgSetSeparationCycle(SettingsContext* ctx) {
    const auto copies = static_cast<SHORT>(CfgGetItemValue(ctx, Item::dmCopies));
    // A count of 0, or one that is negative as a SHORT, leaves the cycle unchanged. Once the cycle
    // equals the copies, say 5 and 5, the test copies < cycle in CfgEvalJudgeHookItem is false and
    // gives 0.
    if (copies > 0) CfgSetItemValue(ctx, Item::zdmSeparationSheetCycle, static_cast<ULONG_PTR>(copies));
}

// Puts the saved values back, announces the change, saves the active quality entry and then sends
// kEventColorMatchingRestored. CfgMiscEventHook answers that last event by clearing the saved
// flags, so it must come after the loop that reads them.
void CfgRestoreColorMatchingItems(SettingsContext* ctx, PageEntry* page) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return;
    if ((page->flags & kPageKeepsColorMatching) == 0) return;
    WorkRecord* w = ctx->work;
    // Items whose bit is clear keep their present value: flags 0x5 restore the mode (bit 0) and
    // the line item (bit 2) only.
    for (int k = 0; k < 4; ++k)
        if (w->savedColorMatchingFlags & (1u << k))
            CfgSetItemValue(ctx, kColorMatchingItems[k], w->savedColorMatching[k]);
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    // -1 means no macro is active and no entry is saved. The save follows the loop so that it runs
    // with the restored values in place.
    const LONG macro = CfgGetActiveUserMacro(ctx);
    if (macro != -1) StoSaveQualityEntry(ctx, macro);
    // The event lives on the stack, so a hook may use it only during the dispatch.
    CfgPageEvent restored{page};
    CfgDispatchEvent(ctx, kEventColorMatchingRestored, &restored);
}

// Clearing the flags is enough to drop the saved values, since the restore reads a value only when
// its bit is set.
void CfgClearSavedColorMatching(SettingsContext* ctx, PageEntry* page) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return;
    if (page->flags & kPageKeepsColorMatching) ctx->work->savedColorMatchingFlags = 0;
}

LONG CfgSeparationItemHook(SettingsContext* ctx, WORD itemCode, void*) {
    if (itemCode != kCodeSeparationCycle) return 0;
    CfgSetSeparationCycle(ctx);
    return 1;
}

// The event decides what param points to: a bare DWORD for the SetAnswer cases, an event structure
// for the others. An event handled here returns 1 even when a null param left nothing to do.
LONG CfgMiscEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    switch (event) {
    case kEventBidiQueryFromUi:
    case kEventBidiQueryStart:
        // The graphics driver asks the printer nothing: both events pass unanswered.
        if (CfgIsGraphicsDriverContext(ctx)) return 0;
        if (event == kEventBidiQueryStart) {
            SetAnswer(param, 1);
        } else if (auto* query = static_cast<CfgDeviceQueryEvent*>(param); query != nullptr) {
            query->answer = static_cast<DWORD>(StoQueryBidiOptionsFromUi(ctx, query->window));
        }
        return 1;
    case kEventFitPaper:
        SetAnswer(param, 1);
        return 1;
    case kEventResolutionList:
        // The answer 0 is written out and the event still returns 1, which differs from an event
        // this module does not take.
        SetAnswer(param, 0);
        return 1;
    case kEventIncomingResolution:
        TakeIncomingResolution(ctx, static_cast<CfgResolutionEvent*>(param));
        return 1;
    case kEventRestoreColorMatching:
        if (param != nullptr) CfgRestoreColorMatchingItems(ctx, static_cast<CfgPageEvent*>(param)->page);
        return 1;
    case kEventColorMatchingRestored:
        if (param != nullptr) CfgClearSavedColorMatching(ctx, static_cast<CfgPageEvent*>(param)->page);
        return 1;
    case kEventControlFlags:
        MarkPageControls(ctx, static_cast<CfgPageControlEvent*>(param));
        return 1;
    // Adds one bit to the page's flags and keeps the rest, including the bit that the
    // colour-matching restore tests.
    case kEventPageFlags:
        if (param != nullptr && static_cast<CfgPageEvent*>(param)->page != nullptr)
            static_cast<CfgPageEvent*>(param)->page->flags |= kPageFlagCorrected;
        return 1;
    default:
        return 0;
    }
}
