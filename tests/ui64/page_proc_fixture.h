// Fixture of the page procedure's tests: a printer's user-interface context and pages made as
// dialogs from templates built here (the page's controls by their ids), run by the page and
// dialog procedure and driven by messages.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template_builder.h"
#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/page_proc.h"
#include "sheet/tooltips.h"
#include "store/resource_text.h"
#include "table_ids.h"
#include "ui_fixture.h"

// A page's template: the dialog builder with the dialog font always set.
class PageProcTemplate : public TemplateBuilder {
public:
    PageProcTemplate(DWORD style, short cx, short cy) : TemplateBuilder(style | DS_SETFONT, cx, cy, u"") {}
    PageProcTemplate& Control(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx, short cy,
                              const char16_t* text = u"") {
        TemplateBuilder::Control(classOrdinal, id, style, x, y, cx, cy, text);
        return *this;
    }
};

class PageProcTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        CreateDirectoryW(u"C:\\_qsvl", nullptr);  // the shared settings folder of the lists
        printer_ = NewPrinter();
        ctx_ = Keep(UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry));
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->work, nullptr);
        PlatClearShownMessageBoxes();
        // Timers run on a tick count that stands still until a test advances it.
        PlatSetTickCount(1000000);
    }
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatResetWindowSystem();
        idle_.clear();
        PlatUseRealClock();
        UiPrinterTest::TearDown();
    }

    PageEntry* Page(WORD pageId) { return CfgFindPage(ctx_, static_cast<SHORT>(pageId)); }
    ControlEntry* ControlOf(WORD pageId, WORD controlId) { return CfgFindControlByCtrlId(ctx_, Page(pageId), controlId); }
    UiFrameState& Frame() { return ctx_->work->frame; }

    // A template with each listed control of the page as a push button, in a row; and the
    // dialog's own OK and Cancel when asked.
    static PageProcTemplate PageTemplate(const std::vector<WORD>& controls, DWORD style = DS_MODALFRAME | WS_POPUP) {
        PageProcTemplate t(style, 240, 140);
        short x = 4;
        for (WORD id : controls) {
            t.Control(PageProcTemplate::kButton, id, BS_PUSHBUTTON | WS_TABSTOP, x, 4, 20, 12, u"B");
            x = static_cast<short>(x + 22);
        }
        return t;
    }
    // A modeless page of the context made from the template.
    HWND OpenPage(WORD pageId, const PageProcTemplate& t, HWND owner = nullptr) {
        ctx_->currentPageId = pageId;
        return CreateDialogIndirectParamW(nullptr, t.Get(), owner, UiDialogProc, reinterpret_cast<LPARAM>(ctx_));
    }
    // A modal dialog of the page; each idle pass of its loop runs the next step.
    INT_PTR RunDialog(WORD pageId, const PageProcTemplate& t, std::vector<std::function<void(HWND)>> steps) {
        StartSteps(std::move(steps));
        ctx_->currentPageId = pageId;
        const INT_PTR result =
            DialogBoxIndirectParamW(nullptr, t.Get(), nullptr, UiDialogProc, reinterpret_cast<LPARAM>(ctx_));
        PlatSetModalIdleHook(nullptr, nullptr);
        return result;
    }
    // The steps the idle passes of the next modal loops take, one a pass.
    void StartSteps(std::vector<std::function<void(HWND)>> steps) {
        idle_ = std::move(steps);
        next_ = 0;
        PlatSetModalIdleHook(&PageProcTest::Idle, this);
    }
    std::u16string Text(UINT id) {
        WCHAR buffer[1025] = {};
        CfgLoadResourceText(ctx_, id, buffer, 1025, FALSE);
        return buffer;
    }
    std::vector<std::u16string> ShownTexts() {
        std::vector<std::u16string> out;
        for (const PlatShownMessageBox& box : PlatShownMessageBoxes()) out.push_back(box.text);
        return out;
    }
    // The window's own visible style (its parent may be hidden).
    static bool Shown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
    static RECT ChildRect(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;

private:
    static void Idle(HWND dialog, void* self) {
        auto* t = static_cast<PageProcTest*>(self);
        if (t->next_ < t->idle_.size()) {
            t->idle_[t->next_++](dialog);
            // More steps to come: keep the loop from taking the idle dialog for abandoned.
            if (t->next_ < t->idle_.size() && IsWindow(dialog)) PostMessageW(dialog, WM_NULL, 0, 0);
        }
    }
    std::vector<std::function<void(HWND)>> idle_;
    size_t next_ = 0;
};
