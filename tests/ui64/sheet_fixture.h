// A printer of a reference model whose property sheets a test opens as the print subsystem
// opens them (through the common property-sheet entry), looks at one page of, or takes a
// person's steps in (the steps of `qsvl ui --script` after its open step).
#pragma once

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <functional>
#include <string>

#include "../../tools/qsvl/ui_script.h"
#include "entry/printer_events.h"
#include "sheet_show.h"
#include "ui_printer_fixture.h"

class SheetTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
    }
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatSetMessageBoxHook(nullptr, nullptr);
        UiEntryPrinterTest::TearDown();
    }

    // The printer of a model is named after the model's file.
    static std::u16string NameOf(const char* model) { return U16(model); }
    // Installs the printer as the print subsystem adds one: the printer, then its printer
    // event PRINTER_EVENT_INITIALIZE, which runs the driver's set-up for it (the preset list
    // of a new printer comes from that set-up).
    static void InstallModel(const char* model) {
        Install(NameOf(model), model);
        std::u16string name = NameOf(model);
        ASSERT_TRUE(UiPrinterEventWork(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    }

    // Opens the sheet, runs the check on one of its pages; false when the page is not part of
    // the sheet.
    bool CheckPage(const char* model, bool document, int pageId, std::function<void(HWND)> check) {
        sheet_show::PageVisit visit;
        visit.pageId = pageId;
        visit.check = std::move(check);
        ShowSheet(NameOf(model), document, sheet_show::PageVisitHook, &visit);
        EXPECT_TRUE(visit.done) << "the sheet was never idle";
        return visit.shown;
    }
    // Takes a person's steps in the sheet; answers what the steps showed. The steps must all
    // be taken.
    std::string RunSteps(const char* model, bool document, const std::string& script) {
        UiScriptRun run;
        std::string error;
        EXPECT_TRUE(ParseUiScript(script, run.steps, error)) << error;
        std::string printed;
        run.print = [&printed](const std::string& text) { printed += text; };
        run.printSettings = [] {};
        PlatSetMessageBoxHook(UiScriptMessageBoxHook, &run);
        ShowSheet(NameOf(model), document, UiScriptIdleHook, &run);
        PlatSetMessageBoxHook(nullptr, nullptr);
        UiScriptCheckAnswerTaken(run);
        EXPECT_EQ(run.error, "") << script;
        EXPECT_EQ(run.next, run.steps.size()) << script;
        return printed;
    }
    void ShowSheet(const std::u16string& name, bool document, PlatModalIdleHook hook, void* context) {
        HANDLE printer = Open(name);
        sheet_show::ShowSheet(printer, name, document, hook, context);
        ClosePrinter(printer);
    }
};
