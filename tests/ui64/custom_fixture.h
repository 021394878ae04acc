// Fixture of the custom-control procedure's and the edit kinds' tests: a printer whose model
// has the numeric and text nodes the edits read, a context of it, and a page window built in
// code (an empty dialog holding the context, as the sheets' pages do) whose controls are
// bound to the page's rows and run the custom-control procedure. The page routes its
// controls' commands to the edit kinds, as the page procedure does.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/custom_control.h"
#include "controls/edit_kinds.h"
#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "model/node_queries.h"
#include "table_ids.h"
#include "ui_fixture.h"

class CustomPageTest : public UiPrinterTest {
protected:
    // Units of the margin edit: " mm" (string 153 of the product's strings).
    static constexpr WORD kMmUnitString = 153;

    void SetUp() override {
        UiPrinterTest::SetUp();
        PlatSetTickCount(100000);
        TestPrinter printer;
        printer.name = u"Custom Control Printer";
        printer.driverName = u"QSVL Custom Driver";
        printer.dataFile = u"C:\\Models\\CUSTOM.PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, kModel));
        ASSERT_NE(h, nullptr);
        ctx = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->pageTable, nullptr);
        hand = LoadCursorW(nullptr, IDC_HAND);
        pressed = LoadCursorW(nullptr, IDC_SIZEALL);
        arrow = LoadCursorW(nullptr, IDC_ARROW);
        ctx->work->frame.handCursor = hand;
        ctx->work->frame.pressedHandCursor = pressed;
        SetCursor(arrow);
    }
    void TearDown() override {
        if (dialog != nullptr && IsWindow(dialog)) DestroyWindow(dialog);
        UiPrinterTest::TearDown();
    }

    // The page window of the page with that id: an empty, visible dialog that keeps the
    // context and routes its controls' commands to their kinds.
    PageEntry* OpenPage(SHORT pageId) {
        for (SHORT i = 0; i < ctx->pageTable->count; ++i)
            if (ctx->pageTable->pages[i].pageId == pageId) page = &ctx->pageTable->pages[i];
        EXPECT_NE(page, nullptr) << pageId;
        if (page == nullptr) return nullptr;
        std::vector<WORD> t(64, 0);
        const DWORD style = WS_POPUP | WS_VISIBLE;
        std::memcpy(t.data(), &style, sizeof style);
        t[7] = 300;   // width and height in dialog units
        t[8] = 200;
        dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr,
                                            &CustomPageTest::PageProc, reinterpret_cast<LPARAM>(ctx));
        EXPECT_NE(dialog, nullptr);
        page->window = dialog;
        return page;
    }

    // The page's row with that control id, given a window of the class and bound: its
    // descriptor and model node, the custom-control procedure with the previous one saved.
    ControlEntry* Bind(WORD controlId, const char16_t* windowClass, DWORD style, RECT at, WORD itemId = 0) {
        ControlEntry* e = CfgFindControlByCtrlId(ctx, page, controlId);
        EXPECT_NE(e, nullptr) << controlId;
        if (e == nullptr) return nullptr;
        HWND w = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                 at.right - at.left, at.bottom - at.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        e->window = w;
        if (itemId == 0 && e->descriptor != nullptr) itemId = e->descriptor->id;
        e->item = itemId != 0 ? CfgFindItem(ctx, itemId) : nullptr;
        e->node = itemId != 0 ? MdlGetItemNode(itemId, ctx) : nullptr;
        e->savedWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiCustomControlProc)));
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(e));
        return e;
    }

    LONG Value(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
    void SetValue(WORD id, LONG value) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(value)); }
    static std::u16string Text(HWND w) {
        WCHAR buffer[1100] = {};
        GetWindowTextW(w, buffer, 1100);
        return buffer;
    }
    // Replaces the edit's whole text as a paste would (one change notification).
    static void Replace(HWND edit, const std::u16string& text) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        PlatPumpMessages();
    }
    // The focus moves to the page's other window (the edit loses it).
    void LeaveFocus() {
        if (other == nullptr)
            other = CreateWindowExW(0, u"BUTTON", u"other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 280, 280, 60, 20,
                                    dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(9)), nullptr, nullptr);
        SetFocus(other);
        PlatPumpMessages();
    }
    // The client point of a window in screen coordinates, as WM_NCHITTEST carries it.
    static LPARAM ScreenPoint(HWND w, POINT client) {
        ClientToScreen(w, &client);
        return MAKELPARAM(client.x, client.y);
    }

    SettingsContext* ctx = nullptr;
    PageEntry* page = nullptr;
    HWND dialog = nullptr;
    HWND other = nullptr;
    HCURSOR hand = nullptr, pressed = nullptr, arrow = nullptr;

private:
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            return TRUE;
        }
        auto* c = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER));
        if (message == WM_PAINT) {
            PaintTicks().push_back(GetTickCount64());
            return FALSE;
        }
        if (message != WM_COMMAND || c == nullptr || lParam == 0) return FALSE;
        PageEntry* p = UiFindPageByHwnd(c, window);
        ControlEntry* e = UiFindControlByHwnd(c, p, reinterpret_cast<HWND>(lParam));
        if (p == nullptr || e == nullptr) return FALSE;
        if (e->controlKind == 61 || e->controlKind == 62) UiEditCommand(c, p, e, wParam, lParam);
        else if (e->controlKind == 63) UiNumericEditCommand(c, p, e, wParam, lParam);
        return TRUE;
    }

public:
    // The ticks at which the page received WM_PAINT.
    static std::vector<ULONGLONG>& PaintTicks() {
        static std::vector<ULONGLONG> ticks;
        return ticks;
    }

private:
    static constexpr char kModel[] =
        "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n"
        "*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: 153 \"5 0 0 300 10 5 1 10\"\n*CloseUI\n"
        "*OpenUI *QXD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: \"3 100 25 400 1 1 1 1\"\n*CloseUI\n"
        "*OpenUI *QXD_IDC_PRINTTYPE_EDIT_USERID: String\n*StringValue: 8 ASCII|ShowCapital\n*CloseUI\n"
        "*OpenUI *QXD_IDC_PRINTTYPE_EDIT_PASSWORD: String\n*StringValue: 4 Numeric\n*CloseUI\n"
        "*OpenUI *QXD_IDC_PRINTTYPE_EDIT_DOCUMENT: String\n*StringValue: 31 MultiByte\n*CloseUI\n"
        "*OpenUI *QXD_IDC_PRINTTYPE_EDIT_NAME: String\n*StringValue: 64 MultiByte|Password\n*CloseUI\n"
        "*OpenUI *QXD_IDC_FREESIZE_EDIT_WIDTH_MM: Numeric\n*NumericValue: \"5 9921 4250 14412 1 12 254 1200\"\n"
        "*CloseUI\n"
        // Two value pictures of the binding edge, both offered only while two-sided printing is off.
        "*OpenUI *QXD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*DefaultQXD_IDC_EDIT_CHOICE_DUPLEX: False\n"
        "*QXD_IDC_EDIT_CHOICE_DUPLEX True: \"ON\"\n*QXD_IDC_EDIT_CHOICE_DUPLEX False: \"OFF\"\n*CloseUI\n"
        "*OpenUI *QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE: PickOne\n*DefaultQXD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDB_E_DUP_L_L\n"
        "*QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_L_L: \"LEFT\"\n"
        "*QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_R_L: \"RIGHT\"\n*CloseUI\n"
        "*Judge Judge1=DuplexOn: QXD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
        "*Item Item1=EdgeItems: {\n  IDB_E_DUP_L_L DuplexOn NULL NULL\n  IDB_E_DUP_R_L DuplexOn NULL NULL }\n"
        "*Exclusive: {\n  QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE NULL NULL EdgeItems NULL NULL NULL NULL }\n";
};
