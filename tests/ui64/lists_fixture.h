// Fixture of the list, button, scroll, tab and tree kinds' tests: a printer on a small model
// written for them, its context, and a page built in code as the dialog template would make
// it: a sheet window (which counts the PSM_CHANGED it receives) holding the page window, whose
// procedure hands the controls' notifications to the kind handlers the way the page
// procedure does, and the page's controls created as windows of their classes.
#pragma once

#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/page_table.h"
#include "store/color_profiles.h"
#include "controls/picture_kinds.h"
#include "modules/module_services.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "table_ids.h"
#include "ui_fixture.h"

// The model of these tests: a numeric brightness and colour balance with their own ranges,
// a length, media types of which one is never offered (hidden) and one is offered but
// unavailable (disabled), the orientation radio group, a value text whose unit string is a
// format, and the sheet preview's pages of the two orientations.
inline constexpr const char* kListsModel =
    "*FileVersion: 7.60\n"
    "*UIResDLLName: \"QXUITUS.DLL\"\n"
    "*OpenUI *QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric\n"
    "*NumericValue: \"3 50 0 100 1 10 1 1\"\n"
    "*CloseUI: *QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS\n"
    "*OpenUI *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER: Numeric\n"
    "*NumericValue: \"3 50 10 90 1 1 1 1\"\n"
    "*CloseUI: *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER\n"
    "*OpenUI *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG: Numeric\n"
    "*NumericValue: \"3 50 20 80 1 1 1 1\"\n"
    "*CloseUI: *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG\n"
    "*OpenUI *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB: Numeric\n"
    "*NumericValue: 30010 \"3 50 30 70 1 1 1 1\"\n"
    "*CloseUI: *QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB\n"
    "*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN: Numeric\n"
    "*NumericValue: \"4 0 0 2400 1 1 1 1\"\n"
    "*CloseUI: *QXD_IDC_EDIT_EDIT_MARGIN\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"PLAIN\"\n"
    "*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_RECYCLED: \"RECYCLED\"\n"
    "*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_THICK: \"THICK\"\n"
    "*QXD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_SEAL: \"LABEL\"\n"
    "*CloseUI: *QXD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*OpenUI *QXD_RADIOLIST_1: PickOne\n"
    "*DefaultQXD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"PORTRAIT\"\n"
    "*QXD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: \"LANDSCAPE\"\n"
    "*CloseUI: *QXD_RADIOLIST_1\n"
    "*Judge Judge1=Always: QXD_IDC_PRESET_CHOICE_MEDIATYPE != 0\n"
    "*Item Item1=MediaItems: {\n"
    "  IDS_MEDIATYPE_SEAL Always NULL NULL\n"
    "  IDS_MEDIATYPE_THICK NULL Always NULL }\n"
    "*Exclusive: {\n"
    "  QXD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaItems NULL NULL NULL NULL }\n"
    "*OpenUI *QXD_IDC_BASIC_STATIC_PREVIEW: PickMany\n"
    "*QXD_IDC_BASIC_STATIC_PREVIEW: IDList { IDB_I_PAGE_P IDB_I_PAGE_L }\n"
    "*CloseUI: *QXD_IDC_BASIC_STATIC_PREVIEW\n"
    "*Judge Judge2=Landscape: QXD_RADIOLIST_1 == IDC_PRESET_RADIO_LANDSCAPE\n"
    "*Judge Judge3=Upright: !Landscape\n"
    "*Item Item2=PreviewPages: {\n"
    "  IDB_I_PAGE_P Landscape Landscape NULL\n"
    "  IDB_I_PAGE_L Upright Upright NULL }\n"
    "*Exclusive: {\n"
    "  QXD_IDC_BASIC_STATIC_PREVIEW NULL NULL PreviewPages NULL NULL NULL NULL }\n";

class ListsKindsTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        TestPrinter printer;
        printer.name = u"Lists Printer";
        printer.driverName = u"QSVL Lists Driver";
        printer.dataFile = u"C:\\Models\\LISTS.PPD";
        printer_ = KeepNewPrinter(InstallPrinterWithModel(printer, kListsModel));
        ASSERT_NE(printer_, nullptr);
        ctx = Keep(UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        current_ = this;
        RegisterClasses();
        PlatClearShownMessageBoxes();
    }
    void TearDown() override {
        if (sheet_ != nullptr) DestroyWindow(sheet_);
        current_ = nullptr;
        PlatResetWindowSystem();
        UiPrinterTest::TearDown();
    }

    // The page of that id shown in a page window of the given size inside a sheet window.
    PageEntry* OpenPage(SHORT pageId, int width = 400, int height = 300) {
        PageEntry* page = CfgFindPage(ctx, pageId);
        EXPECT_NE(page, nullptr);
        if (page == nullptr) return nullptr;
        if (sheet_ != nullptr) DestroyWindow(sheet_);
        bound_.clear();
        sheet_ = CreateWindowExW(0, kSheetClass, u"Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width + 40,
                                 height + 60, nullptr, nullptr, nullptr, nullptr);
        page->window = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                       height, sheet_, nullptr, nullptr, nullptr);
        page_ = page;
        ctx->currentPageId = pageId;
        return page;
    }

    // The control of the page bound as the page procedure binds it: its window of the class
    // and style, its setting's descriptor and the model node of its own key (or of the key
    // of the control whose node it takes).
    ControlEntry* Bind(WORD controlId, LPCWSTR className, DWORD style, RECT at, WORD nodeFrom = 0) {
        ControlEntry* entry = CfgFindControlByCtrlId(ctx, page_, controlId);
        EXPECT_NE(entry, nullptr) << controlId;
        if (entry == nullptr) return nullptr;
        entry->window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                        at.right - at.left, at.bottom - at.top, page_->window,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), nullptr, nullptr);
        EXPECT_NE(entry->window, nullptr);
        entry->item = entry->descriptor != nullptr ? CfgFindItem(ctx, entry->descriptor->id)
                                                   : CfgFindItemByKey(ctx, entry->nameKey);
        WORD key = entry->nameKey;
        if (nodeFrom != 0)
            if (const ControlEntry* from = CfgFindControlByCtrlId(ctx, page_, nodeFrom)) key = from->nameKey;
        entry->node = MdlFindNodeByKey(key, ctx);
        entry->stateFlags = 0;
        bound_.push_back(entry);
        return entry;
    }

    LONG Value(const ControlEntry* entry) { return static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item)); }
    void SetValue(ControlEntry* entry, LONG value) {
        CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
    }
    int ScrollPos(const ControlEntry* entry) {
        return static_cast<int>(SendMessageW(entry->window, SBM_GETPOS, 0, 0));
    }
    std::pair<int, int> ScrollRange(const ControlEntry* entry) {
        INT lo = 0, hi = 0;
        SendMessageW(entry->window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        return {lo, hi};
    }
    std::u16string Text(HWND window) {
        WCHAR text[512] = {};
        GetWindowTextW(window, text, 512);
        return text;
    }
    // Feature-module event 58 answers "reversed" for these controls (module 0's empty row takes
    // the answer, as a colour module does for its density bars).
    void ReverseSliders(std::vector<WORD> ids) {
        reversed_ = std::move(ids);
        ctx->work->hookList->modules[0].eventHook = &ListsKindsTest::ReversingHook;
    }
    // Whether the change cycle is built yet (until then its entry refuses every call): commits
    // are checked once it is. Without a page the cycle does nothing.
    bool CycleBuilt(ControlEntry* entry) {
        SetLastError(0);
        UiCommitControlValue(ctx, nullptr, entry, Value(entry));
        return GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    }
    // Routes the page's messages to the kinds' handlers as the page procedure does: WM_COMMAND
    // of a control to its Command slot, every other message to each Message slot in turn until
    // one answers non-zero.
    struct Routed {
        ControlEntry* entry;
        UiMessageFn message;
        UiCommandFn command;
    };
    void RouteTo(std::vector<Routed> routes) {
        route = [this, routes](UINT m, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
            for (const Routed& r : routes) {
                if (m == WM_COMMAND) {
                    if (r.command != nullptr && LOWORD(w) == r.entry->controlId) *handled = r.command(ctx, page_, r.entry, w, l) != 0;
                } else if (r.message != nullptr) {
                    *handled = r.message(ctx, page_, r.entry, m, w, l) != 0;
                }
                if (*handled) return m == WM_DRAWITEM || m == WM_MEASUREITEM ? TRUE : 0;
            }
            return 0;
        };
    }
    PageEntry* Page() { return page_; }
    // The PSM_CHANGED messages the sheet received, each with the page window it named.
    std::vector<HWND> sheetChanged;
    // Messages of the page's controls go to these handlers, as the page procedure routes them.
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool*)> route;

    SettingsContext* ctx = nullptr;

private:
    static constexpr const char16_t* kSheetClass = u"ListsTestSheet";
    static constexpr const char16_t* kPageClass = u"ListsTestPage";

    static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == PSM_CHANGED && current_ != nullptr) {
            current_->sheetChanged.push_back(reinterpret_cast<HWND>(wParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (current_ != nullptr && current_->route) {
            bool handled = false;
            const LRESULT result = current_->route(message, wParam, lParam, &handled);
            if (handled) return result;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static LONG ReversingHook(SettingsContext*, LONG event, void* param, void*) {
        if (event != kEventScrollbarQuery || current_ == nullptr) return 0;
        auto* e = static_cast<CfgControlAnswerEvent*>(param);
        for (WORD id : current_->reversed_)
            if (e->control != nullptr && e->control->controlId == id) e->answer = 1;
        return 1;
    }
    void RegisterClasses() {
        WNDCLASSW sheet{};
        sheet.lpfnWndProc = SheetProc;
        sheet.lpszClassName = kSheetClass;
        RegisterClassW(&sheet);
        WNDCLASSW page{};
        page.lpfnWndProc = PageProc;
        page.lpszClassName = kPageClass;
        page.cbWndExtra = DLGWINDOWEXTRA;
        RegisterClassW(&page);
    }

    static inline ListsKindsTest* current_ = nullptr;
    HANDLE printer_ = nullptr;
    HWND sheet_ = nullptr;
    PageEntry* page_ = nullptr;
    std::vector<ControlEntry*> bound_;
    std::vector<WORD> reversed_;
};
