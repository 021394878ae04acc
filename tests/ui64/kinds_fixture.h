// Fixture of the control-kind tests: a printer whose small model gives a single-choice
// setting with hidden and disabled values and a many-choice setting of picture values, a
// UI context of it, a page dialog (its DWLP_USER the context) and control entries bound to
// windows made on it, and hooks of the feature modules that record what they are offered.
#pragma once

#include <gtest/gtest.h>

#include <platform/user_control.h>
#include <platform/windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../platform/gdi/canvas.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"
#include "table_ids.h"
#include "ui_fixture.h"

namespace kinds_test {

// The print size offers "same", A4 and A3. A4 is hidden from 2 copies on (Judge slot), "same"
// from 6; A3 is disabled (Item slot) from 3 copies on. The print quality is a many-choice
// setting whose values are pictures of pages (6002 and 6003 of one magnifier list, 6001 of
// the other); 6002 is hidden from 2 copies on.
inline constexpr char kModel[] =
    "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"1 1 1 999\"\n*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PRINTSIZE_SAME: \"same\"\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QXD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PRINTSIZE_SAME\n"
    "*CloseUI\n"
    "*OpenUI *QXD_PrintQuality: PickMany\n"
    "*QXD_PrintQuality IDB_D_PORT: \"portrait\"\n"
    "*QXD_PrintQuality IDB_E_LAND: \"landscape\"\n"
    "*QXD_PrintQuality IDB_D_LAND: \"landscape too\"\n"
    "*CloseUI\n"
    "*Judge Judge1: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*Judge Judge2: QXD_IDC_PRESET_EDIT_COPIES > 2\n"
    "*Judge Judge3: QXD_IDC_PRESET_EDIT_COPIES > 5\n"
    "*Item Item1: { IDS_PRINTSIZE_SAME Judge3 NULL NULL IDS_PAPERSIZE_A4 Judge1 NULL NULL "
    "IDS_PAPERSIZE_A3 NULL Judge2 NULL }\n"
    "*Exclusive: { QXD_IDC_PRESET_CHOICE_PRINTSIZE NULL NULL Item1 NULL NULL NULL NULL }\n"
    "*Item Item2: { IDB_D_PORT Judge1 NULL NULL }\n"
    "*Exclusive: { QXD_PrintQuality NULL NULL Item2 NULL NULL NULL NULL }\n";

inline constexpr SHORT kPageId = 1001;

// A 12-pixel font drawn without smoothing, so that text pixels have the text colour.
inline HFONT PlainFont() {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lstrcpyW(lf.lfFaceName, u"MS Shell Dlg");
    return CreateFontIndirectW(&lf);
}

// Until the item hooks and the change cycle are joined to this build, their stand-ins refuse
// every call; the parts of a test that need them run only once they answer.
inline bool Refused() { return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }
inline bool ItemHooksBuilt() {
    SetLastError(0);
    UiRunItemHooks(nullptr, nullptr, nullptr, WM_NULL, 0, 0);
    return !Refused();
}
inline bool ValueWalkBuilt() {
    SetLastError(0);
    UiGetNodeValueId(nullptr, nullptr, nullptr);
    return !Refused();
}
inline bool ControlValuesBuilt() {
    ControlEntry none{};
    SetLastError(0);
    UiGetControlValue(nullptr, &none);
    return !Refused();
}

// What the hooks of module 0 were offered.
struct HookLog {
    int itemHookCalls = 0;
    LONG itemHookAnswer = 0;
    struct Event {
        LONG code;
        void* first;  // the record's first field (a control or page entry), read during the event
        std::array<LONG, 6> colors;
        DWORD background;
        LONG altComposer;
        HANDLE paintDC;
        DWORD value;                 // event 56: the value
        UiPictureLensEvent lens;     // event 7
        RECT area;                   // events 7 and 29: the rectangle
    };
    std::vector<Event> events;
    // Event 56: the answer given for a value, none when 0.
    DWORD tintValue = 0;
    DWORD tintAnswer = 0;
};

class KindsTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        PlatResetWindowSystem();
        Log() = HookLog{};
        TestPrinter printer;
        printer.name = u"Kinds Printer";
        printer.driverName = u"QSVL Kinds Driver";
        printer.dataFile = u"C:\\Models\\KINDS.PPD";
        HANDLE handle = KeepNewPrinter(InstallPrinterWithModel(printer, kModel));
        ASSERT_NE(handle, nullptr);
        ctx = Keep(UiCreateContext(handle, handle, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->work, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        CfgSetItemValue(ctx, Item::dmCopies, 1);

        alignas(4) static const WORD kTemplate[] = {LOWORD(WS_POPUP | DS_CONTROL), HIWORD(WS_POPUP | DS_CONTROL),
                                                    0, 0, 0, 0, 0, 0, 200, 120, 0, 0, 0};
        pageWindow = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(kTemplate), nullptr,
                                                PageProc, 0);
        ASSERT_NE(pageWindow, nullptr);
        SetWindowLongPtrW(pageWindow, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
        SetWindowPos(pageWindow, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        page.pageId = kPageId;
        page.window = pageWindow;
        ctx->currentPageId = kPageId;
        PlatPumpMessages();
        PagePaints() = 0;
    }
    void TearDown() override {
        PlatResetWindowSystem();
        UiPrinterTest::TearDown();
    }

    static HookLog& Log() {
        static HookLog log;
        return log;
    }
    static int& PagePaints() {
        static int paints = 0;
        return paints;
    }
    static INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_PAINT) ++PagePaints();
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
    static LONG RecordItemHook(SettingsContext*, void*, void*) {
        ++Log().itemHookCalls;
        return Log().itemHookAnswer;
    }
    static LONG RecordEvent(SettingsContext* c, LONG code, void* param, void*) {
        HookLog::Event e{};
        e.code = code;
        e.first = param != nullptr ? *static_cast<void**>(param) : nullptr;
        e.background = c->work->frame.pictureBackground;
        e.altComposer = c->work->frame.altComposer;
        std::copy(std::begin(c->work->frame.colorParams), std::end(c->work->frame.colorParams), e.colors.begin());
        e.paintDC = c->work->frame.paintDC;
        LONG answer = 0;
        if (code == kEventValuePictureTint) {
            auto* tint = static_cast<UiPictureTintEvent*>(param);
            e.value = tint->value;
            if (Log().tintValue != 0 && tint->value == Log().tintValue) {
                tint->answer = Log().tintAnswer;
                answer = 1;
            }
        } else if (code == kEventPictureLens) {
            e.lens = *static_cast<UiPictureLensEvent*>(param);
            e.area = *e.lens.rect;
        } else if (code == kEventPictureArea) {
            e.area = *static_cast<UiPictureAreaEvent*>(param)->rect;
        }
        Log().events.push_back(e);
        return answer;
    }
    // Module 0's UI item hook and event hook record what they see.
    void RecordHooks() {
        ASSERT_NE(ctx->work->hookList, nullptr);
        ASSERT_GT(ctx->work->hookList->count, 0);
        ctx->work->hookList->modules[0].controlHook = RecordItemHook;
        ctx->work->hookList->modules[0].eventHook = RecordEvent;
    }
    std::vector<LONG> EventCodes() const {
        std::vector<LONG> codes;
        for (const HookLog::Event& e : Log().events) codes.push_back(e.code);
        return codes;
    }
    bool HasEvent(LONG code) const {
        const std::vector<LONG> codes = EventCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // A control window on the page.
    HWND MakeControl(const char16_t* cls, WORD id, DWORD style, RECT r, const char16_t* text = u"") {
        HWND w = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, pageWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // An entry of the given kind and id, bound to the window, on the test page.
    ControlEntry Entry(DWORD kind, WORD id, HWND window) const {
        ControlEntry e{};
        e.controlKind = kind;
        e.controlId = id;
        e.secondId = id;
        e.window = window;
        return e;
    }
    // Bound to the print size (single choice, 16-bit) or the print quality (many choices).
    void BindPrintSize(ControlEntry& e) const {
        e.item = CfgFindItem(ctx, Item::zdmOutPaperSize);
        e.node = MdlFindNodeByKey(NameKey::QXD_IDC_PRESET_CHOICE_PRINTSIZE, ctx);
        ASSERT_NE(e.item, nullptr);
        ASSERT_NE(e.node, nullptr);
    }
    void BindPrintQuality(ControlEntry& e) const {
        e.item = CfgFindItem(ctx, Item::dmPrintQuality);
        e.node = MdlFindNodeByKey(NameKey::QXD_PrintQuality, ctx);
        ASSERT_NE(e.item, nullptr);
        ASSERT_NE(e.node, nullptr);
    }
    LONG Value(const ControlEntry& e) const { return static_cast<LONG>(CfgReadItemDecoded(ctx, e.item)); }
    void SetValue(const ControlEntry& e, DWORD value) const { CfgWriteItemEncoded(ctx, e.item, value); }
    std::u16string Text(UINT id) const {
        WCHAR buffer[1025] = {};
        CfgLoadResourceText(ctx, id, buffer, 1025, TRUE);
        return buffer;
    }

    SettingsContext* ctx = nullptr;
    HWND pageWindow = nullptr;
    PageEntry page{};
};

}  // namespace kinds_test
