// Re-evaluation after a change: the model actions of the item's main setting and of the
// settings that depend on it run again, the print method is saved, the device mode is
// finished and revalidated, and the change bitmap is filled.
//
// The table below lists, per status id, the settings whose actions run after its change;
// the print-method item (10) picks them by the method and the flag word of its record.
#include <cstring>
#include <memory>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api/api_items.h"
#include "api/status_dispatch.h"
#include "caps/devmode_export.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "store/chapters.h"
#include "store/item_store.h"
#include "table_ids.h"

#include <platform/windows.h>

namespace {

constexpr DWORD kPaperSizeCustom = 256;
constexpr LONG kFinishForExport = 3;

// Unused slots of the array are zero-initialised, and ApplyDependents skips a zero. The row for 79
// already fills all six, so a longer row needs a larger array.
struct DependentRow {
    DWORD id;
    WORD settings[6];
};
constexpr DependentRow kDependents[] = {
    {14, {Item::zdmNUPPOSTKind, Item::zdmNUPType}},
    {15, {Item::zdmDuplexType}},
    {19, {Item::zdmSortType}},
    {20, {Item::zdmStapleType}},
    {21, {Item::zdmPunchType}},
    {35, {Item::zdmPlaneUseCMYKMagenta, Item::zdmPlaneUseCMYKYellow, Item::zdmPlaneUseCMYKBlack}},
    {51, {Item::zdmFoldType}},
    {79, {Item::zdmFunc2SelectFoldingPunch, Item::zdmFunc2SelectFoldingCorner, Item::zdmFoldingType,
          Item::zdmFoldingLongFanType, Item::zdmFoldingCustomType, Item::zdmFoldingProgramType}},
};

// Print method (record word 1) and flag bits (word 2) of status 10 -> the settings whose
// actions run.
struct PrintMethodRow {
    DWORD method;
    // One matching bit is enough: with method 1, flags 0x80 alone meets the mask 0x82 and runs
    // zdmJOBPassword.
    DWORD flags;
    WORD setting;
};
// The scan does not stop at the first hit, so row order is run order: method 9 with flags 0x401
// runs zdmUserID, then zdmDocumentName.
constexpr PrintMethodRow kPrintMethodDependents[] = {
    {0, 0x1, Item::zdmUserID},
    {2, 0x1, Item::zdmUserID},
    {1, 0x1, Item::zdmUserID},
    {1, 0x2 | 0x80, Item::zdmJOBPassword},
    {3, 0x1, Item::zdmUserID},
    {3, 0x4 | 0x100, Item::zdmStoredPassword},
    {3, 0x8, Item::zdmOwnerName},
    {3, 0x10, Item::zdmDocumentName},
    {5, 0x20, Item::zdmMergeFileName},
    {7, 0x40, Item::wdmOvlPath},
    {8, 0x1, Item::zdmUserID},
    {8, 0x200, Item::zdmDocumentName},
    {9, 0x1, Item::zdmUserID},
    {9, 0x400, Item::zdmDocumentName},
    {9, 0x800, Item::zdmStoredPassword},
    {9, 0x4000, Item::zdmSharedPrnData},
    {10, 0x1, Item::zdmUserID},
    {10, 0x1000, Item::zdmDocumentName},
    {10, 0x2000, Item::zdmStoredPassword},
    {10, 0x4000, Item::zdmSharedPrnData},
};

// Runs the actions of every node of the setting, in the order of the image's node list.
void ApplySettingActions(SettingsContext* ctx, WORD setting) {
    if (setting == 0 || ctx->modelImage == nullptr) return;
    // A setting can own several nodes, so the walk goes on to the end of the list after a match.
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n))
        if (MdlNodeItemId(n) == setting) MdlApplyNodeActions(n, ctx);
}

// Ids 3, 10, 11 and 262 need a temporary value or a choice made at run time and return from the
// switch; other ids go to kDependents, and an id without a row there runs nothing.
void ApplyDependents(SettingsContext* ctx, DWORD id, const BYTE* record) {
    switch (id) {
    case 3: {
        // The object lives until the case returns, so the media type actions run while it is in
        // place.
        ApiTemporaryValue start(ctx, Item::wdmUIStart, 1);
        ApplySettingActions(ctx, Item::zdmMediaType);
        return;
    }
    case 10: {
        // Words 1 and 2 lie at byte offsets 4 and 8, so a record for status 10 must hold at least
        // 12 bytes; its length is not checked here.
        const DWORD method = LeRead32(record + 4);
        const DWORD flags = LeRead32(record + 8);
        for (const PrintMethodRow& r : kPrintMethodDependents)
            if (r.method == method && (flags & r.flags) != 0) ApplySettingActions(ctx, r.setting);
        return;
    }
    case 11: {
        ApplySettingActions(ctx, Item::zdmScaleType);
        // Read only after the type's own actions have run, since they may alter it. Type 3 runs
        // zdmScaleV and then zdmScaleH, type 1 only zdmScaleH, other types neither.
        const ULONG_PTR type = CfgGetItemValue(ctx, Item::zdmScaleType);
        if (type == 3) ApplySettingActions(ctx, Item::zdmScaleV);
        if (type == 1 || type == 3) ApplySettingActions(ctx, Item::zdmScaleH);
        return;
    }
    case 262: {
        ApiTemporaryValue prompt(ctx, Item::wdmCtrlWorkPrompt, 1);
        for (WORD s : {Item::zdmUseUserMacro, Item::zdmPrintMacro, Item::zdmBalanceMacro, Item::zdmUserPrintMacro})
            ApplySettingActions(ctx, s);
        return;
    }
    default:
        break;
    }
    for (const DependentRow& r : kDependents) {
        if (r.id != id) continue;
        for (WORD s : r.settings)
            if (s != 0) ApplySettingActions(ctx, s);
    }
}

// An item the context does not have is skipped silently.
void WriteRaw(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgWriteItemRaw(ctx, d, value);
}

}  // namespace

void ApiReevaluateAfterSet(DWORD session, const StatusItemEntry* row, DWORD id, const BYTE* record, BYTE* changeBitmap,
                           size_t bitmapBytes) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultDevmode == nullptr || row == nullptr) return;
    WorkRecord* w = ctx->work;
    const ULONG_PTR uiModeChange = CfgGetItemValue(ctx, Item::zdmUIModeChange);
    if (uiModeChange == 1) CfgSetItemValue(ctx, Item::zdmUIModeChange, 0);
    // The destructor puts the 1 back on every way out, including the early return when memory runs
    // out. A value other than 1 was not touched and is not rewritten.
    struct PutBack {
        SettingsContext* ctx;
        bool was;
        ~PutBack() {
            if (was) CfgSetItemValue(ctx, Item::zdmUIModeChange, 1);
        }
    } putBack{ctx, uiModeChange == 1};

    // The chapter list as the change left it, compared with the list after re-evaluation.
    const LONG num = static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterNum));
    // One entry more than the chapter number: 3 gives 4 entries, and zero or a negative number
    // gives 1.
    size_t count = static_cast<size_t>(num > 0 ? num : 0) + 1;
    // Limits the copy below to what the work record's array can hold.
    if (w->chapterEntries != nullptr && count > w->chapterCapacity) count = w->chapterCapacity;
    std::unique_ptr<ChapterEntry[]> chapters(new (std::nothrow) ChapterEntry[count]);
    // Leaves before any action has run, so the caller's change stands without re-evaluation and
    // the bitmap is not filled.
    if (chapters == nullptr) return;
    std::memset(chapters.get(), 0, count * sizeof(ChapterEntry));
    if (w->chapterEntries != nullptr) std::memcpy(chapters.get(), w->chapterEntries, count * sizeof(ChapterEntry));

    // The main setting goes first, so the dependent actions work on its updated state.
    ApplySettingActions(ctx, row->mainSetting);
    ApplyDependents(ctx, id, record);

    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmPrnMethod)) StoSaveItem(ctx->printer, ctx, d, CfgGetIniPath(ctx));

    // Taken before CfgFinishDevmode, because the finish may replace the custom dimensions; they
    // are written back below if the paper size is custom both before and after it.
    const bool custom = CfgGetItemValue(ctx, Item::dmPaperSize) == kPaperSizeCustom;
    const ULONG_PTR length = CfgGetItemValue(ctx, Item::dmPaperLength);
    const ULONG_PTR width = CfgGetItemValue(ctx, Item::dmPaperWidth);
    CfgFinishDevmode(ctx->devmode, ctx, kFinishForExport);
    // When the change itself asks for custom paper, the dimensions come from the record rather
    // than from the values kept above.
    if (id == 7 && LeRead32(record + 4) == kPaperSizeCustom) {
        ApiSetCustomPaper(ctx, record);
    } else if (CfgGetItemValue(ctx, Item::dmPaperSize) == kPaperSizeCustom && custom) {
        WriteRaw(ctx, Item::dmPaperLength, length);
        WriteRaw(ctx, Item::dmPaperWidth, width);
        const ULONG_PTR fields = CfgGetItemValue(ctx, Item::dmFields);
        // Marks length and width as the valid fields in place of the paper size number: 0x3
        // (orientation and paper size) becomes 0xD.
        WriteRaw(ctx, Item::dmFields, (fields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~static_cast<ULONG_PTR>(DM_PAPERSIZE));
    }
    // Comes after the dependent actions and the finish, so neither can overwrite this 1.
    if (ApiGetLevel() < 6 && id == 35) CfgSetItemValue(ctx, Item::zdmUseUserMacro, 1);
    ApiRevalidateFinishing(ctx, nullptr);
    CfgNotifySettingsChanged(ctx);
    // Has to be last, so that the comparison sees the finished device mode. The chapters passed
    // are the copy taken before the actions ran.
    if (changeBitmap != nullptr) ApiFillChangeBitmap(session, id, record, chapters.get(), count, changeBitmap, bitmapBytes);
}
