// Test fixtures on printers with models, for the model and settings suites.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "qsvl/context.h"
#include "store/host.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "machine_root.h"
#include "settings_fixture.h"
#include "test_contexts.h"
#include "test_paths.h"
#include "test_printers.h"

// A printer whose description file is a small model written by the test, and a full
// capabilities context on it.
class ModelContextTest : public PrinterContextsTest {
protected:
    // A full context on a printer whose model is the text (FileVersion 7.60 is put first).
    SettingsContext* ContextFor(const std::string& model) {
        const std::u16string n = U16(std::to_string(PrinterCount()));
        TestPrinter printer;
        printer.name = u"P" + n;
        printer.driverName = u"QSVL Test Driver " + printer.name;
        printer.dataFile = u"C:\\Models\\M" + n + u".PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, "*FileVersion: 7.60\n" + model));
        EXPECT_NE(h, nullptr);
        SettingsContext* ctx = Keep(CreateModelContext(h, kKindCapabilities));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
};

// A full context on a printer with the reference model the parameter names (its file
// under models/), for suites that run on both reference models.
class ReferenceContextTest : public PrinterContextsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PrinterContextsTest::SetUp();
        TestPrinter printer;
        printer.name = u"Reference";
        printer.driverName = u"QSVL Reference Driver";
        printer.dataFile = u"C:\\Models\\" + U16(GetParam());
        const std::string text = ReferenceModelText(GetParam());
        ASSERT_FALSE(text.empty()) << GetParam();
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, text));
        ASSERT_NE(h, nullptr);
        ctx = Keep(CreateModelContext(h, 0));
        ASSERT_NE(ctx, nullptr);
    }
    SettingsContext* ctx = nullptr;
};
// The test-name suffix of a reference model: its file name without the extension.
inline std::string ReferenceModelName(const ::testing::TestParamInfo<const char*>& info) {
    const std::string file = info.param;
    return file.substr(0, file.find('.'));
}

// A printer "Color A" with the colour reference model, a full context on it, and the folder
// C:\_qsvl for the settings files a test writes.
class ColourModelPrinterTest : public PrinterContextsTest {
protected:
    void SetUp() override {
        PrinterContextsTest::SetUp();
        TestPrinter p;
        p.name = u"Color A";
        p.driverName = u"QSVL C4525";
        p.dataFile = u"QSVLC4525.PPD";
        printer = KeepNewPrinter(InstallPrinterWithModel(p, ReferenceModelText("QSVLC4525.PPD")));
        ASSERT_NE(printer, nullptr);
        ctx = Keep(CreateModelContext(printer, 0));
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
    }
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};
