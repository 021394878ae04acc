// Fixture of the end-to-end path tests: the colour copier's pages shown inside a host window
// as a sheet shows its current page, and the reference model given a few statements of a
// test's own (an action, the transaction that runs it, a message, a button's node) when a
// path needs a binding the reference model does not make.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <platform/prsht.h>

#include "module_fixture.h"
#include "sheet/property_sheets.h"
#include "test_paths.h"
#include "test_printers.h"

class PathsTest : public ModuleTest {
protected:
    void TearDown() override {
        if (host_ != nullptr) DestroyWindow(host_);
        host_ = nullptr;
        ModuleTest::TearDown();
    }

    // A page of a sheet, shown inside the host as the sheet shows its current page.
    HWND OpenChildPage(WORD pageId) {
        if (host_ == nullptr)
            host_ = CreateWindowExW(0, u"Static", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr,
                                    nullptr, nullptr);
        HWND page = OpenPage(pageId, host_);
        if (page != nullptr) ShowWindow(page, SW_SHOW);
        return page;
    }
    // The page in a property sheet of its own, made by the driver's page function as a sheet
    // makes its pages; the steps run in the sheet's loop (the sheet window is their argument)
    // and in the dialogs opened from it. The sheet's result.
    INT_PTR RunSheetOfPage(WORD pageId, std::vector<std::function<void(HWND)>> steps) {
        const PROPSHEETPAGEW page = UiMakeSheetPage(ctx_, CfgLoadStringModule(ctx_), static_cast<SHORT>(pageId));
        PROPSHEETHEADERW header{};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE;
        header.pszCaption = u"Sheet";
        header.nPages = 1;
        header.ppsp = &page;
        StartSteps(std::move(steps));
        const INT_PTR result = PropertySheetW(&header);
        PlatSetModalIdleHook(nullptr, nullptr);
        return result;
    }
    // A person's click on a control that can be seen and used.
    static void Click(HWND dialog, WORD id) {
        HWND control = GetDlgItem(dialog, id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(Shown(control)) << id;
        ASSERT_TRUE(IsWindowEnabled(control)) << id;
        PlatClickWindow(control);
        PlatPumpMessages();
    }
    // A text setting as the context holds it.
    std::u16string Setting(WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx_, id);
        if (d == nullptr) return u"<no item>";
        WCHAR text[1025] = {};
        CfgGetItemString(ctx_, d, text);
        return text;
    }

    // --- The reference model with statements of the test's own ---

    // The highest number a statement kind of the model text uses ("*Action Action13=" gives 13).
    static int LastNumber(const std::string& text, const std::string& prefix) {
        int last = 0;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
            last = std::max(last, std::atoi(text.c_str() + at + prefix.size()));
        return last;
    }
    static void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Adds the action `name` with its body ("TARGET VALUE ...") and the transaction `name`Now
    // that runs it unconditionally, before the condition blocks that use them.
    static void AddAction(std::string& text, const std::string& name, const std::string& body) {
        const std::string lines = "*Action Action" + std::to_string(LastNumber(text, "*Action Action") + 1) + "=" +
                                  name + ": { " + body + " }\n*Transact Transact" +
                                  std::to_string(LastNumber(text, "*Transact Transact") + 1) + "=" + name +
                                  "Now: { NULL " + name + " }\n";
        ReplaceOnce(text, kConditionBlocks, lines + kConditionBlocks);
    }
    // Adds the message `name`: one alert without condition, which only a request shows.
    static void AddNotice(std::string& text, const std::string& name, const std::string& message) {
        const std::string line = "*Alert Alert" + std::to_string(LastNumber(text, "*Alert Alert") + 1) + "=" + name +
                                 ": { NULL " + message + " MB_ICONINFORMATION MB_OK AlertProperty NULL }\n";
        ReplaceOnce(text, kConditionBlocks, line + kConditionBlocks);
    }
    // Adds a node (its whole OpenUI block) ahead of the actions, which take the defaults of the
    // nodes read before them.
    static void AddNode(std::string& text, const std::string& block) {
        const size_t at = text.find("*Action ");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, block + "\n");
    }
    // Adds the condition `name` := expression.
    static void AddJudge(std::string& text, const std::string& name, const std::string& expression) {
        const std::string line =
            "*Judge Judge" + std::to_string(LastNumber(text, "*Judge Judge") + 1) + "=" + name + ": " + expression + "\n";
        ReplaceOnce(text, kConditionBlocks, line + kConditionBlocks);
    }
    // Adds the message `name` shown at once while the condition `judge` holds.
    static void AddWarning(std::string& text, const std::string& name, const std::string& judge,
                           const std::string& message, const std::string& icon, const std::string& buttons) {
        const std::string line = "*Alert Alert" + std::to_string(LastNumber(text, "*Alert Alert") + 1) + "=" + name +
                                 ": { " + judge + " " + message + " " + icon + " " + buttons + " AlertAtOnce NULL }\n";
        ReplaceOnce(text, kConditionBlocks, line + kConditionBlocks);
    }
    // Adds a condition block of its own for the setting `name` (a row: NAME DISABLE HIDE ITEM
    // ALERT TRANSACT TRANSACT INFORMATION).
    static void AddExclusiveRow(std::string& text, const std::string& row) { text += "\n*Exclusive: {\n  " + row + " }\n"; }
    // A button's model node; `transact` (or NULL) runs when it is clicked.
    static void AddButtonNode(std::string& text, const std::string& name, const std::string& transact = "NULL") {
        text += "\n*OpenUI *" + name + ": Boolean\n*Default" + name + ": True\n*CloseUI: *" + name + "\n";
        AddExclusiveRow(text, name + " NULL NULL NULL NULL " + transact + " NULL NULL");
    }
    // Installs a printer on the model text, with the options named installed (u"Duplex" the
    // duplex unit), and opens the context on it in place of the fixture's.
    void UseModel(const std::string& text, std::vector<std::u16string> installedOptions = {}) {
        UiReleaseContextMode(ctx_, 0);
        ClosePrinter(printer_);
        TestPrinter printer;
        printer.name = kPathsPrinter;
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\PATHS.PPD";
        printer.installedOptions = std::move(installedOptions);
        HANDLE h = InstallPrinterWithModel(printer, text);
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
        printer_ = Open(kPathsPrinter);
        ASSERT_NE(printer_, nullptr);
        ctx_ = UiCreateContext(printer_, printer_, nullptr, 0, kUiKindEntry);
        ASSERT_NE(ctx_, nullptr);
        UiInitTables(ctx_);
    }

    static constexpr const char* kConditionBlocks = "*% Condition blocks of the settings:";
    static constexpr const char16_t* kPathsPrinter = u"Paths Copier";
    HWND host_ = nullptr;
};
