// The change cycle of a control and the condition queries of the page refresh.
#include "sheet/change_cycle.h"

#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/history.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/message_table.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "sheet/page_refresh.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "modules/settings_pictures.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

#include <algorithm>
#include <vector>

namespace {

// Kind of the numeric edit: its alert is shown when the page processes kUiMsgDeferredConflict.
constexpr DWORD kNumericEditKind = 63;
// Print-method value and message strings of the stored-job alerts whose answer only picks
// the resolution, never takes the value back.
constexpr LONG kPrintMethodStoredAlt = 13360;
constexpr WORD kStoredJobMessage1 = 10011;
constexpr WORD kStoredJobMessage2 = 10012;
constexpr WORD kStoredJobMessageAlt = 12061;
// Change action 2 marks the settings as changed for the preset save.
constexpr DWORD kPresetSaveChangeFlag = 0x10000000;
// Results of a dialog opened by the actions: 2 asks for a full refresh.
constexpr int kDialogResultRefresh = 2;
constexpr size_t kMaxProgramRecords = 4096;
constexpr int kCaptionChars = 260;
constexpr int kMessageChars = 1025;

const BYTE* Ref(const void* rec, size_t off) { return rec ? ImgPtr(rec, off) : nullptr; }
const JudgeProgram* Program(const void* rec, size_t off) { return reinterpret_cast<const JudgeProgram*>(Ref(rec, off)); }

bool IsListNode(const ModelNode* node) {
    const WORD kind = MdlNodeTypeWord(node) & kTypeKindMask;
    return kind == kTypePickOne || kind == kTypePickMany;
}

WorkRecord* Work(SettingsContext* ctx) { return ctx ? ctx->work : nullptr; }

LONG LogicalValue(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }

// An action on the pseudo setting runs the change action of its value instead of a write.
// A built-in function that merges or reloads settings runs the nodes' actions again; a node
// that names the function running would start it again inside itself without end, so a
// function already running on this thread is passed over (every other one runs).
thread_local std::vector<WORD> g_runningBuiltIns;

bool RunBuiltInAction(SettingsContext* ctx, WORD setting, LONG value) {
    if (setting != Item::wdmBuiltInFunc) return false;
    const auto code = static_cast<WORD>(value);
    if (std::find(g_runningBuiltIns.begin(), g_runningBuiltIns.end(), code) != g_runningBuiltIns.end()) return true;
    g_runningBuiltIns.push_back(code);
    struct Done {
        ~Done() { g_runningBuiltIns.pop_back(); }
    } done;
    UiRunChangeAction(ctx, code);
    return true;
}

// Opens the dialog that a node's actions asked for; the node's actions stay blocked while
// the dialog is open. A dialog's OK or Cancel clears the guard (UiClearPendingOnClose), but a
// file dialog that takes its file ends without either reaching the dialog procedure: the
// guard is put back as it was before the dialog once the dialog has returned, however it
// ended, so that the same button opens its dialog again. True when the dialog was accepted.
bool ShowActionDialog(SettingsContext* ctx, PageEntry* page, const ModelNode* node, DWORD dialog) {
    WorkRecord* w = Work(ctx);
    LONG previousGuard = 0;
    const ModelNode* previousNode = nullptr;
    if (w != nullptr) {
        previousGuard = w->frame.actionDialogGuard;
        previousNode = w->frame.actionDialogNode;
        w->frame.actionDialogGuard = 1;
        w->frame.actionDialogNode = node;
    }
    struct RestoreGuard {
        WorkRecord* work;
        LONG guard;
        const ModelNode* node;
        ~RestoreGuard() {
            if (work == nullptr) return;
            work->frame.actionDialogGuard = guard;
            work->frame.actionDialogNode = node;
        }
    } restore{w, previousGuard, previousNode};
    // The page's sheet flags go along only when the dialog is a page of that sheet itself:
    // a dialog that belongs to no sheet of the page (the preset maintenance dialog opened
    // from a page of the change sheet) opens on its own, not as the sheet again.
    const PageEntry* target = CfgFindPage(ctx, static_cast<SHORT>(dialog));
    const DWORD sheetFlags = target != nullptr ? (page->flags & target->flags) : page->flags;
    const int result = UiShowDialog(ctx, sheetFlags, dialog, page->window);
    const bool accepted = w != nullptr && w->frame.commitFlag != 0;
    if (result == kDialogResultRefresh) UiRefreshPage(ctx, page, 1);
    return accepted;
}

// The answers that accept the change: OK of an OK/Cancel box, and an information box with OK
// only (it tells, it does not ask: whatever it answers, even 0 when its message could not be
// shown). Every other answer refuses the change; a model whose question should keep the
// person's choice asks it with OK and Cancel.
bool AnswerAccepts(const BYTE* alert, int answer) {
    const WORD buttons = ImgU16(alert, kAlButtons) & MB_TYPEMASK;
    const WORD icon = ImgU16(alert, kAlIcon) & MB_ICONMASK;
    if (buttons == MB_OKCANCEL) return answer == IDOK;
    if (buttons == MB_OK) return icon == MB_ICONINFORMATION;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Change marks.

DWORD UiGetChangeMark(const ItemDescriptor* item) { return item ? (item->stateWord & 3u) : 0; }

BOOL UiSettingChanged(SettingsContext* ctx, WORD itemId) {
    return UiGetChangeMark(CfgFindItem(ctx, itemId)) == 1 ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Alerts and actions.

const BYTE* UiFindHoldingAlert(const BYTE* alertList, SettingsContext* ctx) {
    for (const BYTE* a = alertList; a != nullptr; a = ImgPtr(a, kAlNext)) {
        const JudgeProgram* condition = Program(a, kAlJudge);
        if (condition == nullptr || MdlRunJudge(condition, ctx) != 0) return a;
    }
    return nullptr;
}

int UiShowMessageByKey(SettingsContext* ctx, WORD key, HWND window, UINT style) {
    WorkRecord* w = Work(ctx);
    if (w == nullptr) return 0;
    const MessageRow* row = CfgFindMessageByKey(ctx, key);
    if (row == nullptr) return 0;
    // The row's caption string id is the low half of the word after the message string id.
    const UINT captionId = LOWORD(row->zero);
    WCHAR caption[kCaptionChars + 1] = {};
    if (captionId != 0) {
        CfgLoadResourceText(ctx, captionId, caption, kCaptionChars, FALSE);
    } else {
        for (int i = 0; i < kCaptionChars && w->printerName[i] != 0; ++i) caption[i] = w->printerName[i];
    }
    w->textBuffer[0] = 0;
    CfgLoadResourceText(ctx, row->stringId, w->textBuffer, kMessageChars, FALSE);
    PostMessageW(window, WM_PAINT, 0, 0);
    return MessageBoxW(window, w->textBuffer, caption, style);
}

int UiShowConflictMessage(SettingsContext* ctx, const BYTE* alert, HWND window) {
    if (alert == nullptr) return 0;
    const UINT style = ImgU16(alert, kAlButtons) | ImgU16(alert, kAlIcon);
    return UiShowMessageByKey(ctx, ImgU16(alert, kAlMessage), window, style);
}

DWORD UiRunNodeActions(const BYTE* blockList, SettingsContext* ctx) {
    return static_cast<DWORD>(MdlRunActionBlocksWith(blockList, ctx, RunBuiltInAction));
}

namespace {
// The model's node actions reached through the settings library (the device-mode merge, the
// conversion rules, a setting's actions) run as the sheets run them.
LONG RunModelNodeActions(const BYTE* blockList, SettingsContext* ctx) {
    return static_cast<LONG>(UiRunNodeActions(blockList, ctx));
}
[[maybe_unused]] const bool kUiNodeActionsInUse = (MdlUseActionBlockRunner(RunModelNodeActions), true);
}  // namespace

DWORD UiApplyAlertResolution(const ModelNode* node, const BYTE* alert, int answer, SettingsContext* ctx) {
    (void)node;
    for (const BYTE* r = Ref(alert, kAlAlertActions); r != nullptr; r = ImgPtr(r, kAaNext)) {
        if (ImgI16(r, kAaButton) != answer) continue;
        const DWORD result = UiRunNodeActions(ImgPtr(r, kAaTransact), ctx);
        const SHORT pageId = ImgI16(r, kAaPageId);
        if (pageId != 0) {
            PageEntry* target = CfgFindPage(ctx, pageId);
            HWND item = target && target->window ? GetDlgItem(target->window, ImgU16(r, kAaControlId)) : nullptr;
            if (item != nullptr) SetFocus(item);
        }
        return result;
    }
    return 0;
}

void UiRunChangeAction(SettingsContext* ctx, DWORD code) {
    switch (code) {
        case kPaperChangeGeometry:
        case kPaperChangeSourceSlot:
        case kPaperChangeOutputSlot: CfgApplyPaperChange(ctx, static_cast<int>(code)); break;
        case 2: CfgRaiseChangeFlags(ctx, kPresetSaveChangeFlag); break;
        default: CfgDispatchItemHook(ctx, static_cast<WORD>(code)); break;
    }
}

namespace {

// The page's control bound to a node, or null.
ControlEntry* ControlOfNode(PageEntry* page, const ModelNode* node) {
    for (SHORT i = 0; page != nullptr && page->controls != nullptr && i < page->controlCount; ++i)
        if (page->controls[i].node == node) return &page->controls[i];
    return nullptr;
}

}  // namespace

// The node's actions and the change action; the dialog they ask for is shown. 1 when a dialog
// was shown.
BOOL UiRunNodeActionList(SettingsContext* ctx, PageEntry* page, const ModelNode* node, DWORD changeAction) {
    WorkRecord* w = Work(ctx);
    if (node == nullptr || w == nullptr) return FALSE;
    if (w->frame.actionDialogGuard != 0 && w->frame.actionDialogNode == node) return FALSE;
    CfgPageControlEvent event{page, ControlOfNode(page, node)};
    CfgDispatchEvent(ctx, kUiEventNodeActions, &event);
    const DWORD dialog = UiRunNodeActions(Ref(MdlNodeBlock(node), kBlkTransact), ctx);
    UiRunChangeAction(ctx, changeAction);
    if (dialog == 0 || page == nullptr) return FALSE;
    (void)ShowActionDialog(ctx, page, node, dialog);
    return TRUE;
}

int UiCheckNodeAfterChange(SettingsContext* ctx, PageEntry* page, const ModelNode* node) {
    if (node == nullptr) return 0;
    const BYTE* alert = UiFindHoldingAlert(Ref(MdlNodeBlock(node), kBlkAlerts), ctx);
    if (alert == nullptr) return 0;
    const int answer = UiShowConflictMessage(ctx, alert, page ? page->window : nullptr);
    const DWORD dialog = UiApplyAlertResolution(node, alert, answer, ctx);
    if (dialog != 0 && page != nullptr) ShowActionDialog(ctx, page, node, dialog);
    return answer;
}

namespace {

int ChangeCycle(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store);

}  // namespace

int UiOnValueChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store) {
    if (page == nullptr || entry == nullptr || Work(ctx) == nullptr) return 0;
    return ChangeCycle(ctx, page, entry, value, store);
}

// ---------------------------------------------------------------------------
// The change cycle.

namespace {

int ChangeCycle(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value, DWORD store) {
    WorkRecord* w = Work(ctx);
    if (page == nullptr || entry == nullptr || w == nullptr) return 0;
    UiShowTooltip(ctx, nullptr, page->window, 0, 0);
    LONG old = 0;
    if (store != 0) {
        old = UiGetControlValue(ctx, entry);
        UiSetControlValue(ctx, entry, value);
    }
    const ModelNode* node = entry->node;
    if (node == nullptr) return 0;
    const LONG presetNo = LogicalValue(ctx, Item::zdmPresetNo);

    // The alert test; during an Apply the conditions run on a copy of the settings that is
    // put back afterwards, so that nothing they derive leaks into the applied settings.
    const NodeConditionBlock* block = MdlNodeBlock(node);
    LONG alertCode = 0;
    if (w->frame.applyBusy != 0) {
        ItemTable* snapshot = CfgSnapshotItemTable(ctx);
        alertCode = MdlEvalNodeChoice(node, ctx);
        CfgRestoreItemTable(ctx, snapshot);
    } else {
        alertCode = MdlEvalNodeChoice(node, ctx);
    }
    if (alertCode <= 0) {
        UiRunNodeActionList(ctx, page, node, static_cast<DWORD>(static_cast<WORD>(entry->changeAction)));
        UiTrackPresetChange(ctx, page, presetNo);
        return 0;
    }

    const BYTE* alert = UiFindHoldingAlert(Ref(block, kBlkAlerts), ctx);
    if (alert == nullptr) return 0;
    int answer = 0;
    if (entry->controlKind == kNumericEditKind) {
        // Typing goes on undisturbed: the page shows the message when it processes the post.
        PostMessageW(page->window, kUiMsgDeferredConflict, entry->controlId, reinterpret_cast<LPARAM>(alert));
        answer = IDOK;
    } else {
        answer = UiShowConflictMessage(ctx, alert, page->window);
    }

    const MessageRow* row = CfgFindMessageByKey(ctx, ImgU16(alert, kAlMessage));
    const WORD messageString = row ? row->stringId : 0;
    const LONG method = LogicalValue(ctx, Item::zdmPrnMethod);
    if ((method == Resource::IDS_PRINTTYPE_STORED &&
         (messageString == kStoredJobMessage1 || messageString == kStoredJobMessage2)) ||
        (method == kPrintMethodStoredAlt && messageString == kStoredJobMessageAlt)) {
        UiApplyAlertResolution(node, alert, answer, ctx);
        return 0;
    }
    if (AnswerAccepts(alert, answer)) {
        UiApplyAlertResolution(node, alert, answer, ctx);
        UiTrackPresetChange(ctx, page, presetNo);
        return 0;
    }

    // Refused: the old value goes back first, then the answer's resolution runs on it.
    if (store != 0) UiSetControlValue(ctx, entry, old);
    UiApplyAlertResolution(node, alert, answer, ctx);
    CfgDispatchEvent(ctx, kUiEventChangeRefused, nullptr);
    UiTrackPresetChange(ctx, page, presetNo);
    UiRunItemHooks(ctx, page, entry, kUiHookRefused, ImgU16(alert, kAlMessage), 0);
    return 1;
}

}  // namespace

int UiCommitControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG value) {
    return UiOnValueChanged(ctx, page, entry, value, 1);
}

// ---------------------------------------------------------------------------
// Hidden, disabled and locked states.
//
// The model's condition block of a node holds a disable program and a hide program, for
// the setting and for each listed value; the model layer runs them (MdlEvalNodeJudge: the
// disable program, with the custom-media gate; MdlEvalNodeItem: the hide program). Its
// third program is the lock condition.

DWORD UiGetControlHideState(SettingsContext* ctx, const ModelNode* node, DWORD controlId) {
    if (node == nullptr) return 0;
    if (controlId == Control::QXD_IDC_OTHERS_CHOICE_EMFSPOOL) return 1;
    if (MdlEvalNodeItem(node, 0, ctx) != 0) return 1;
    if (IsListNode(node) && MdlEvalNodeItem(node, static_cast<WORD>(controlId), ctx) != 0) return 1;
    return 0;
}

DWORD UiGetControlEnableState(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (entry == nullptr) return 0;
    CfgControlStateEvent event{entry, page, 0};
    CfgDispatchEvent(ctx, kEventControlState, &event);
    // A module that answered may have written the control's state: its word is read after.
    const DWORD current = (entry->stateFlags >> 2) & 3u;
    const ModelNode* node = entry->node;
    if (event.answered != 0) return current;
    if (node == nullptr) return current;
    if (MdlEvalNodeJudge(node, 0, ctx) != 0) return 1;
    if (IsListNode(node) && MdlEvalNodeJudge(node, entry->controlId, ctx) != 0) return 1;
    return 0;
}

BOOL UiProgramReadsChangedSetting(SettingsContext* ctx, const JudgeProgram* program) {
    if (program == nullptr) return FALSE;
    for (size_t i = 0; i < kMaxProgramRecords; ++i) {
        const WORD op = ImgU16(program, kJudgeRecordSize * i);
        const WORD operand = ImgU16(program, kJudgeRecordSize * i + 2);
        if (op == kJudgeOpSetting && UiSettingChanged(ctx, operand)) return TRUE;
        if (op == kJudgeOpOperator && operand == kJudgeEnd) break;
    }
    return FALSE;
}

namespace {

// Whether the programs at `offset` of the block and of each per-value record read a setting
// that changed since the last refresh.
bool ConditionsReadChange(SettingsContext* ctx, const NodeConditionBlock* block, size_t blockOffset,
                          size_t valueOffset) {
    if (UiProgramReadsChangedSetting(ctx, Program(block, blockOffset))) return true;
    for (const BYTE* v = Ref(block, kBlkValues); v != nullptr; v = ImgPtr(v, kVcNext))
        if (UiProgramReadsChangedSetting(ctx, Program(v, valueOffset))) return true;
    return false;
}

}  // namespace

BOOL UiEnableStateStale(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    const ModelNode* node = entry ? entry->node : nullptr;
    const NodeConditionBlock* block = node ? MdlNodeBlock(node) : nullptr;
    if (block == nullptr) return FALSE;
    if (UiGetControlEnableState(ctx, page, entry) != ((entry->stateFlags >> 2) & 3u)) return TRUE;
    return ConditionsReadChange(ctx, block, kBlkDisable, kVcDisable) ? TRUE : FALSE;
}

BOOL UiHideStateStale(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    (void)page;
    const ModelNode* node = entry ? entry->node : nullptr;
    const NodeConditionBlock* block = node ? MdlNodeBlock(node) : nullptr;
    if (block == nullptr) return FALSE;
    if (UiGetControlHideState(ctx, node, entry->controlId) != (entry->stateFlags & 3u)) return TRUE;
    return ConditionsReadChange(ctx, block, kBlkHide, kVcHide) ? TRUE : FALSE;
}

BOOL UiIsControlLocked(SettingsContext* ctx, ControlEntry* entry) {
    if (entry == nullptr || !CfgIsFeatureEnabled(ctx, kFeatureSettingLock) || entry->lockMessageId == 0) return FALSE;
    const NodeConditionBlock* block = entry->node ? MdlNodeBlock(entry->node) : nullptr;
    if (block != nullptr) {
        const JudgeProgram* own = Program(MdlFindValueCondition(block, entry->controlId), kVcInfo);
        if (own != nullptr) return MdlRunJudge(own, ctx) != 0 ? TRUE : FALSE;
        const JudgeProgram* shared = Program(block, kBlkInfo);
        if (shared != nullptr) return MdlRunJudge(shared, ctx) != 0 ? TRUE : FALSE;
    }
    const WORD lockSetting = static_cast<WORD>(entry->lockSetting);
    return lockSetting != 0 && CfgGetItemValue(ctx, lockSetting) != 0 ? TRUE : FALSE;
}

DWORD UiGetNodeValueId(const ModelNode* node, const BYTE* value, const BYTE** out) {
    if (out != nullptr) *out = nullptr;
    if (node == nullptr || value == nullptr) return 0;
    const WORD kind = MdlNodeTypeWord(node) & kTypeKindMask;
    DWORD id = 0;
    if (kind == kTypePickOne || kind == kTypePickMany) id = MdlValueCode(value);
    else if (kind == kTypeString) id = ImgU16(value, kStringDefault);
    if (out != nullptr && id != 0) *out = MdlFindValueCondition(MdlNodeBlock(node), static_cast<WORD>(id));
    return id;
}
