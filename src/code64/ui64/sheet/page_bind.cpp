// The one-time binding of a context's pages: every control of every page gets its setting's
// descriptor, its model node and its second id, and the frame gets the resources the control
// kinds share. The first WM_INITDIALOG of any page does it for all pages.
#include <platform/gdi.h>

#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "sheet/page_proc.h"
#include "controls/control_kinds.h"
#include "modules/module_services.h"
#include "sheet/change_cycle.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"
#include "store/chapters.h"
#include "store/ini_access.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/resource_text.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

constexpr WORD kSpinBarKind = 23;  // a scroll-value control that takes its partner's node

BOOL IsBound(PageEntry* page) {
    if (page == nullptr) return FALSE;
    for (int i = 0; i < page->controlCount; ++i)
        if (page->controls[i].node != nullptr) return TRUE;
    return FALSE;
}

void BindControls(SettingsContext* ctx) {
    PageTable* table = ctx->pageTable;
    for (SHORT p = 0; p < table->count; ++p) {
        PageEntry* page = &table->pages[p];
        for (int i = 0; i < page->controlCount; ++i) {
            ControlEntry* entry = &page->controls[i];
            entry->item = CfgFindItemByKey(ctx, entry->nameKey);
            entry->node = ctx->modelImage != nullptr ? MdlFindNodeByKey(entry->nameKey, ctx) : nullptr;
            if (entry->secondId == 0) entry->secondId = entry->controlId;
        }
        // Spin bars take the node of their linked control on the same page (after that
        // control's own node is known).
        for (int i = 0; i < page->controlCount; ++i) {
            ControlEntry* entry = &page->controls[i];
            if (entry->controlKind != kSpinBarKind || entry->link == 0) continue;
            if (ControlEntry* linked = CfgFindControlByCtrlId(ctx, page, entry->link)) entry->node = linked->node;
        }
    }
}

void MakeFrameResources(SettingsContext* ctx) {
    UiFrameState& frame = ctx->work->frame;
    HMODULE strings = CfgLoadStringModule(ctx);
    frame.handCursor = LoadCursorW(strings, MAKEINTRESOURCEW(kUiHandCursorId));
    frame.pressedHandCursor = LoadCursorW(strings, MAKEINTRESOURCEW(kUiPressedHandCursorId));
    frame.savedCursor = nullptr;
    frame.buttonFaceColor = GetSysColor(COLOR_BTNFACE);
    if (frame.buttonFaceBrush == nullptr) frame.buttonFaceBrush = CreateSolidBrush(frame.buttonFaceColor);
    frame.whiteBrush = GetStockObject(WHITE_BRUSH);
    // Transparent pixels of a value picture show the page's button face unless a drawer
    // (a list row, the preview) names another background for its picture.
    frame.pictureBackground = frame.buttonFaceColor;
}

// The current preset's name and comment, as the settings INI lists them.
void ReadPresetText(SettingsContext* ctx) {
    const LONG slot =
        static_cast<LONG>(CfgReadItemDecoded(ctx, CfgFindItem(ctx, Item::zdmPresetNo))) - kUiPresetValueBase;
    if (slot < 0 || slot >= kPresetSlots) return;
    LPCWSTR section = UiGetIniSectionName(ctx);
    LPCWSTR ini = CfgGetIniPath(ctx);
    if (section == nullptr || ini == nullptr) return;
    WCHAR key[40];
    WCHAR* text = ctx->work->textBuffer;
    StoFormatPresetKey(key, slot, 1);
    StoReadIniString(section, key, u"", text, 1025, ini);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), text);
    StoFormatPresetKey(key, slot, 2);
    StoReadIniString(section, key, u"", text, 1025, ini);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetComment), text);
}

// A watermark of a stamp in the list is loaded and stored again, so that its section is
// complete, when its kind is 1, 2 or 3 (the kinds a stamp can be); of any other kind the
// watermark is turned off. An id past the list is left as it is.
void CheckWatermark(SettingsContext* ctx) {
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectWaterMark) == 0) return;
    const LONG id = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmWmID));
    if (id >= StoReadStampCount(ctx)) return;
    const ULONG_PTR kind = CfgGetItemValue(ctx, Item::zdmWmKind);
    if (kind >= 1 && kind <= 3) {
        StoLoadStamp(ctx, id);
        StoSaveStamp(ctx, id);
    } else {
        CfgSetItemEncoded(ctx, Item::zdmFuncSelectWaterMark, 0);
        CfgSetItemEncoded(ctx, Item::zdmWmID, 0);
    }
}

}  // namespace

void UiBindPageTable(SettingsContext* ctx, PageEntry* page) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->pageTable == nullptr || ctx->pageTable->count <= 0) return;
    if (ItemDescriptor* start = CfgFindItem(ctx, Item::wdmUIStart); start != nullptr && CfgReadItemDecoded(ctx, start) == 0) {
        CfgWriteItemEncoded(ctx, start, 1);
        start->stateWord &= ~0x3u;
    }
    // The modules' stored data: the chapter list's sizes and entries (once per context).
    if (ctx->work->chapterEntries == nullptr) {
        CfgLoadModuleData(ctx);
        if (ctx->work->chapterEntries == nullptr) StoLoadChapters(ctx, nullptr);
    }
    if (ctx->work->frame.bound || IsBound(page != nullptr ? page : &ctx->pageTable->pages[0])) return;

    UiInitTables(ctx);
    BindControls(ctx);
    CfgClearChangeFlags(ctx, 0xFFFFFFFFu);
    StoLoadAllFreeSizes(ctx);
    MakeFrameResources(ctx);
    ReadPresetText(ctx);
    CheckWatermark(ctx);
    if (CfgGetItemValue(ctx, Item::zdmUseUserMacro) == 1)
        StoLoadQualityEntry(ctx, static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmUserPrintMacro)) - 32);
    ctx->work->dirty = 0;
    UiClearChangeMarks(ctx);
    CfgPushDevmodeHistory(ctx);
    ctx->work->frame.bound = 1;
}
