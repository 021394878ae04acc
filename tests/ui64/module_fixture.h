// Fixture of the feature modules' tests: the colour copier (reference model, the product's own
// resource modules and dialog templates), a user-interface context on it with its tables
// adjusted, and the pages and dialogs of that context opened from their templates and run by
// the page and dialog procedure, driven by messages as a person would.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/page_proc.h"
#include "sheet/table_init.h"
#include "store/resource_text.h"
#include "table_ids.h"
#include "ui_printer_fixture.h"

class ModuleTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        PlatResetWindowSystem();
        PlatClearShownMessageBoxes();
        InstallWithText(kModulePrinter, Model(), ModelText());
        printer_ = Open(kModulePrinter);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->work, nullptr);
        UiInitTables(ctx_);
    }
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatResetWindowSystem();
        idle_.clear();
        if (ctx_ != nullptr) UiReleaseContextMode(ctx_, 0);
        if (printer_ != nullptr) ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }
    // The reference model the printer is installed on; a test class may choose another.
    virtual const char* Model() const { return "QSVLC4525.PPD"; }
    // The text of that model file.
    virtual std::string ModelText() const { return ReferenceModelText(Model()); }

    PageEntry* Page(WORD pageId) { return CfgFindPage(ctx_, static_cast<SHORT>(pageId)); }
    ControlEntry* ControlOf(WORD pageId, WORD controlId) {
        PageEntry* page = Page(pageId);
        return page != nullptr ? CfgFindControlByCtrlId(ctx_, page, controlId) : nullptr;
    }

    // A page or dialog of the context, modeless, made from its template in the string module.
    HWND OpenPage(WORD pageId, HWND owner = nullptr) {
        ctx_->currentPageId = static_cast<SHORT>(pageId);
        HWND window = CreateDialogParamW(CfgLoadStringModule(ctx_), MAKEINTRESOURCEW(pageId), owner, UiDialogProc,
                                         reinterpret_cast<LPARAM>(ctx_));
        if (window != nullptr) {
            PlatPumpMessages();  // the page lays itself out (message 32774) before a person sees it
        }
        return window;
    }
    // A modal dialog of the context; each idle pass of its loop runs the next step (the dialog
    // window is the step's argument). The dialog's result.
    INT_PTR RunDialog(WORD pageId, std::vector<std::function<void(HWND)>> steps, HWND owner = nullptr) {
        StartSteps(std::move(steps));
        ctx_->currentPageId = static_cast<SHORT>(pageId);
        const INT_PTR result = DialogBoxParamW(CfgLoadStringModule(ctx_), MAKEINTRESOURCEW(pageId), owner,
                                               UiDialogProc, reinterpret_cast<LPARAM>(ctx_));
        PlatSetModalIdleHook(nullptr, nullptr);
        return result;
    }
    // The steps the idle passes of the next modal loops take, one a pass (nested dialogs and
    // message boxes included).
    void StartSteps(std::vector<std::function<void(HWND)>> steps) {
        idle_ = std::move(steps);
        next_ = 0;
        PlatSetModalIdleHook(&ModuleTest::Idle, this);
    }

    // What a person sees of a control.
    static std::u16string Text(HWND window) {
        WCHAR text[1025] = {};
        GetWindowTextW(window, text, 1025);
        return text;
    }
    static bool Shown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
    static bool Enabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
    // The items of a list box or combo box, in order.
    static std::vector<std::u16string> Items(HWND listOrCombo) {
        WCHAR cls[32] = {};
        GetClassNameW(listOrCombo, cls, 32);
        const bool combo = std::u16string(cls) == u"ComboBox";
        const LRESULT n = SendMessageW(listOrCombo, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        std::vector<std::u16string> out;
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR text[1025] = {};
            SendMessageW(listOrCombo, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // A resource string of the context's string module.
    std::u16string String(UINT id) {
        WCHAR buffer[1025] = {};
        CfgLoadResourceText(ctx_, id, buffer, 1025, FALSE);
        return buffer;
    }
    // The texts of the message boxes shown so far.
    static std::vector<std::u16string> ShownTexts() {
        std::vector<std::u16string> out;
        for (const PlatShownMessageBox& box : PlatShownMessageBoxes()) out.push_back(box.text);
        return out;
    }

    // A setting's model value (decoded through its value map) and its change.
    LONG Value(WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx_, id)); }
    void SetValue(WORD id, LONG value) { CfgSetItemEncoded(ctx_, id, static_cast<ULONG_PTR>(value)); }

    static constexpr const char16_t* kModulePrinter = u"Module Copier";
    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;

private:
    static void Idle(HWND dialog, void* self) {
        auto* t = static_cast<ModuleTest*>(self);
        if (t->next_ < t->idle_.size()) {
            t->idle_[t->next_++](dialog);
            // More steps to come: keep the loop from taking the idle dialog for abandoned.
            if (t->next_ < t->idle_.size() && IsWindow(dialog)) PostMessageW(dialog, WM_NULL, 0, 0);
        }
    }
    std::vector<std::function<void(HWND)>> idle_;
    size_t next_ = 0;
};
