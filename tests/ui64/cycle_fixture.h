// Fixture of the change-cycle, refresh and painted-text tests: a printer on a small model
// whose condition blocks the tests drive, its user-interface context, page windows with the
// controls of the page table, and a feature module that records the events and item hooks.
#pragma once

#include <gtest/gtest.h>

#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <vector>

#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "settings/hook_dispatch.h"
#include "sheet/change_cycle.h"
#include "settings/item_access.h"
#include "controls/control_kinds.h"
#include "modules/settings_pictures.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"
#include "ui_fixture.h"

namespace cycle_test {

// Duplex on film asks OK/Cancel (OK: plain media, Cancel: N-up on); staple without sort asks
// Yes/No (Yes: sort on, No: staple off); N-up on informs (OK only); more than five copies
// stops; sort turned off while N-up is on asks Retry/Cancel (Retry: N-up off, only while sort
// is off). Media's actions: thick media raises the preset-save flag and sets two copies, film
// opens the finishing dialog. The sort radio list's rotation is disabled for thick media,
// its shift hidden for film and locked while N-up is on; staple is hidden while sort is off
// and locked while N-up is on; duplex is disabled for film.
inline constexpr char kCycleModel[] = R"(*FileVersion: 7.60
*UIResDLLName: "QXUITUS.DLL"
*OpenUI *QXD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne
*DefaultQXD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL
*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: "PLAIN"
*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: "THICK"
*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: "TRANSPARENCY"
*CloseUI: *QXD_IDC_PRESET_CHOICE_MEDIATYPE
*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric
*NumericValue: "1 1 1 999 1 1 1 1"
*CloseUI: *QXD_IDC_PRESET_EDIT_COPIES
*OpenUI *QXD_IDC_EDIT_CHOICE_DUPLEX: Boolean
*DefaultQXD_IDC_EDIT_CHOICE_DUPLEX: False
*CloseUI: *QXD_IDC_EDIT_CHOICE_DUPLEX
*OpenUI *QXD_IDC_EDIT_CHOICE_NUP: Boolean
*DefaultQXD_IDC_EDIT_CHOICE_NUP: False
*CloseUI: *QXD_IDC_EDIT_CHOICE_NUP
*OpenUI *QXD_IDC_FINISH_CHOICE_STAPLE: Boolean
*DefaultQXD_IDC_FINISH_CHOICE_STAPLE: False
*CloseUI: *QXD_IDC_FINISH_CHOICE_STAPLE
*OpenUI *QXD_IDC_FINISH_CHOICE_SORT: Boolean
*DefaultQXD_IDC_FINISH_CHOICE_SORT: True
*CloseUI: *QXD_IDC_FINISH_CHOICE_SORT
*OpenUI *QXD_RADIOLIST_7: PickOne
*DefaultQXD_RADIOLIST_7: IDC_SORT_RADIO_STANDARD
*QXD_RADIOLIST_7 IDC_SORT_RADIO_STANDARD: "STANDARD"
*QXD_RADIOLIST_7 IDC_SORT_RADIO_ROTATION: "ROTATE"
*QXD_RADIOLIST_7 IDC_SORT_RADIO_SHIFT: "SHIFT"
*CloseUI: *QXD_RADIOLIST_7

*Judge Judge1=IsFilm: QXD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_TRANSPARENCY
*Judge Judge2=DuplexOn: QXD_IDC_EDIT_CHOICE_DUPLEX == 1
*Judge Judge3=DuplexOnFilm: DuplexOn && IsFilm
*Judge Judge4=StapleOn: QXD_IDC_FINISH_CHOICE_STAPLE
*Judge Judge5=StapleNoSort: StapleOn && (QXD_IDC_FINISH_CHOICE_SORT == 0)
*Judge Judge6=NupOn: QXD_IDC_EDIT_CHOICE_NUP == 1
*Judge Judge7=IsThick: QXD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK
*Judge Judge8=ManyCopies: QXD_IDC_PRESET_EDIT_COPIES > 5
*Judge Judge9=SortOff: QXD_IDC_FINISH_CHOICE_SORT == 0
*Judge Judge10=SortOffNup: SortOff && NupOn

*Item Item1=SortItems: {
  IDC_SORT_RADIO_ROTATION IsThick NULL NULL
  IDC_SORT_RADIO_SHIFT NULL IsFilm NupOn }

*Action Action1=PlainMedia: { QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL }
*Action Action2=NupOnNow: { QXD_IDC_EDIT_CHOICE_NUP 1 }
*Action Action3=SortOnNow: { QXD_IDC_FINISH_CHOICE_SORT 1 }
*Action Action4=StapleOffNow: { QXD_IDC_FINISH_CHOICE_STAPLE 0 }
*Action Action5=ShowFinish: { QXD_IDD_FINISH 0 }
*Action Action6=SaveFlag: { QXD_BuiltInFunc 2 }
*Action Action7=TwoCopies: { QXD_IDC_PRESET_EDIT_COPIES 2 }
*Action Action8=NupOffNow: { QXD_IDC_EDIT_CHOICE_NUP 0 }

*Transact Transact1=PlainNow: { NULL PlainMedia }
*Transact Transact2=NupNow: { NULL NupOnNow }
*Transact Transact3=SortNow: { NULL SortOnNow }
*Transact Transact4=StapleOff: { NULL StapleOffNow }
*Transact Transact5=ThickFix: { IsThick SaveFlag IsThick TwoCopies IsFilm ShowFinish }
*Transact Transact6=NupOffWhenUnsorted: { SortOffNup NupOffNow }

*AlertAction AlertAction1=DuplexAnswers: { IDOKBUTTON PlainNow NULL NULL IDCANCELBUTTON NupNow NULL NULL }
*AlertAction AlertAction2=StapleAnswers: { IDYESBUTTON SortNow NULL NULL IDNOBUTTON StapleOff NULL NULL }
*AlertAction AlertAction3=SortAnswers: { IDRETRYBUTTON NupOffWhenUnsorted NULL NULL }

*Alert Alert1=DuplexWarnings: { DuplexOnFilm QXD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce DuplexAnswers }
*Alert Alert2=StapleWarnings: { StapleNoSort QXD_StaplePunchOnMessage MB_ICONQUESTION MB_YESNO AlertProperty StapleAnswers }
*Alert Alert3=NupInfo: { NupOn QXD_NupOnMessage MB_ICONINFORMATION MB_OK AlertProperty NULL }
*Alert Alert4=CopiesStop: { ManyCopies QXD_CopiesIllegalMessage MB_ICONSTOP MB_OK AlertProperty NULL }
*Alert Alert5=SortWarnings: { SortOffNup QXD_NupOnMessage MB_ICONEXCLAMATION MB_RETRYCANCEL AlertAtOnce SortAnswers }

*Exclusive: {
  QXD_IDC_EDIT_CHOICE_DUPLEX IsFilm NULL NULL DuplexWarnings NULL NULL NULL
  QXD_IDC_FINISH_CHOICE_STAPLE NULL SortOff NULL StapleWarnings NULL NULL NupOn
  QXD_IDC_EDIT_CHOICE_NUP NULL NULL NULL NupInfo NULL NULL NULL
  QXD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesStop NULL NULL NULL
  QXD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL NULL NULL ThickFix NULL NULL
  QXD_IDC_FINISH_CHOICE_SORT NULL NULL NULL SortWarnings NULL NULL NULL
  QXD_RADIOLIST_7 NupOn NULL SortItems NULL NULL NULL NULL }
)";

// The record the UI item hooks receive (the frame's item-hook message).
struct ItemMessage {
    PageEntry* page;
    ControlEntry* control;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct SeenItemHook {
    PageEntry* page;
    ControlEntry* control;
    UINT message;
    WPARAM wParam;
};

class CycleTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        TestPrinter p;
        p.name = u"Cycle Printer";
        p.driverName = u"Cycle Driver";
        p.dataFile = u"C:\\Models\\CYCLE.PPD";
        printer = KeepNewPrinter(InstallPrinterWithModel(p, kCycleModel));
        ASSERT_NE(printer, nullptr);
        ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        savedHooks = ctx->work->hookList;
        module.data = this;
        module.eventHook = &CycleTest::OnEvent;
        module.controlHook = &CycleTest::OnItemHook;
        hooks.modules = &module;
        hooks.count = 1;
        ctx->work->hookList = &hooks;
        PlatClearShownMessageBoxes();
        ClearMarks();
    }
    void TearDown() override {
        for (SHORT i = 0; ctx && ctx->pageTable && i < ctx->pageTable->count; ++i) {
            PageEntry& page = ctx->pageTable->pages[i];
            if (page.window != nullptr) DestroyWindow(page.window);
            page.window = nullptr;
            for (SHORT k = 0; k < page.controlCount; ++k) page.controls[k].window = nullptr;
        }
        if (ctx != nullptr) ctx->work->hookList = savedHooks;
        UiPrinterTest::TearDown();
    }

    static LONG OnEvent(SettingsContext*, LONG event, void* param, void* data) {
        auto* self = static_cast<CycleTest*>(data);
        self->events.push_back(event);
        if (event == kUiEventNodeActions && param != nullptr) {
            const auto* record = static_cast<const CfgPageControlEvent*>(param);
            self->nodeEventPage = record->page;
            self->nodeEventControl = record->control;
        }
        return 0;
    }
    static LONG OnItemHook(SettingsContext*, void* message, void* data) {
        const auto* m = static_cast<const ItemMessage*>(message);
        static_cast<CycleTest*>(data)->itemHooks.push_back({m->page, m->control, m->message, m->wParam});
        return 0;
    }
    size_t EventCount(LONG event) const {
        size_t n = 0;
        for (LONG e : events) n += e == event;
        return n;
    }

    PageEntry* Page(WORD pageId) {
        PageEntry* page = nullptr;
        for (SHORT i = 0; i < ctx->pageTable->count; ++i)
            if (static_cast<WORD>(ctx->pageTable->pages[i].pageId) == pageId) page = &ctx->pageTable->pages[i];
        EXPECT_NE(page, nullptr) << pageId;
        if (page != nullptr && page->window == nullptr)
            page->window = CreateWindowExW(0, u"STATIC", u"page", WS_POPUP | WS_VISIBLE, 0, 0, 480, 360, nullptr,
                                           nullptr, nullptr, nullptr);
        return page;
    }
    // The control of the page bound as the page binding does it, with a window of its own.
    ControlEntry* Bind(PageEntry* page, WORD controlId, const char16_t* windowClass = u"BUTTON",
                       DWORD style = BS_AUTOCHECKBOX) {
        ControlEntry* entry = nullptr;
        for (SHORT k = 0; page && k < page->controlCount; ++k)
            if (page->controls[k].controlId == controlId) entry = &page->controls[k];
        EXPECT_NE(entry, nullptr) << controlId;
        if (entry == nullptr) return nullptr;
        entry->item = entry->descriptor ? CfgFindItem(ctx, entry->descriptor->id) : nullptr;
        entry->node = MdlFindNodeByKey(entry->nameKey, ctx);
        if (entry->window == nullptr) {
            const int y = 10 + 30 * static_cast<int>(entry - page->controls) % 320;
            entry->window = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 60, y, 140,
                                            24, page->window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                            nullptr, nullptr);
        }
        return entry;
    }

    // Control id of a radio button of a radio list, by its value name.
    static WORD Radio(const char* name) {
        const SymbolRow* row = CfgFindSymbolByName(name);
        EXPECT_NE(row, nullptr) << name;
        return row ? static_cast<WORD>(row->modelValue) : 0;
    }
    LONG Get(WORD id) const { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }
    void Set(WORD id, LONG value) { CfgSetItemEncoded(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value))); }
    void ClearMarks() {
        for (SHORT i = 0; i < ctx->itemTable->count; ++i) ctx->itemTable->rows[i].stateWord &= ~3u;
        ctx->work->dirty = 0;
    }
    // Whether another concern's function that a test needs is linked in yet.
    static bool Linked(const std::function<void()>& call) {
        SetLastError(0);
        call();
        return GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    HookList* savedHooks = nullptr;
    FeatureModule module{};
    HookList hooks{};
    std::vector<LONG> events;
    // The record of the last event before node actions: the page and its control of the node.
    PageEntry* nodeEventPage = nullptr;
    ControlEntry* nodeEventControl = nullptr;
    std::vector<SeenItemHook> itemHooks;
};

}  // namespace cycle_test
