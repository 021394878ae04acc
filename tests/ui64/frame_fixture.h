// Fixture of the frame's tests (tables, item hooks, control values): a printer on the colour
// copier's model, whose string module is the test module and whose binding margin is shown
// with the display unit, and a user-interface context on it with its tables adjusted.
#pragma once

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/table_init.h"
#include "table_ids.h"
#include "ui_fixture.h"

class FrameTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);  // the shared settings folder
    }

    // The colour copier's model with the test string module and a unit on the binding margin.
    static std::string FrameModel() {
        std::string text = ReferenceModelText("QSVLC4525.PPD");
        Replace(text, "\"QXRESUS.DLL\"", "\"QXUITUS.DLL\"");
        Replace(text, "*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: \"",
                "*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: 153 \"");
        return text;
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // A context on a new printer of the frame's model; its tables adjusted when asked.
    SettingsContext* NewContext(bool initTables = true) {
        TestPrinter printer;
        printer.name = u"Frame Printer " + U16(std::to_string(PrinterCount()));
        printer.driverName = u"QSVL Frame Driver";
        printer.dataFile = u"C:\\Models\\FRAME" + U16(std::to_string(PrinterCount())) + u".PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, FrameModel()));
        EXPECT_NE(h, nullptr);
        if (h == nullptr) return nullptr;
        SettingsContext* ctx = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        EXPECT_NE(ctx, nullptr);
        if (ctx && initTables) UiInitTables(ctx);
        return ctx;
    }

    static PageEntry* FramePage(SettingsContext* ctx, WORD pageId) {
        PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
        EXPECT_NE(page, nullptr) << pageId;
        return page;
    }
    static ControlEntry* FrameControl(SettingsContext* ctx, WORD pageId, WORD controlId) {
        PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
        ControlEntry* entry = page ? CfgFindControlByCtrlId(ctx, page, controlId) : nullptr;
        EXPECT_NE(entry, nullptr) << pageId << "/" << controlId;
        return entry;
    }
    static void WriteStored(SettingsContext* ctx, WORD id, LONG stored) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        ASSERT_NE(d, nullptr) << id;
        CfgWriteItemRaw(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(stored)));
    }
    static LONG ReadStored(SettingsContext* ctx, WORD id) {
        const ULONG_PTR v = CfgReadItemRaw(ctx, CfgFindItem(ctx, id));
        return static_cast<LONG>(static_cast<DWORD>(v));
    }
};
