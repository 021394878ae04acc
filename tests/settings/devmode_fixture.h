// Test fixture: printers whose data file is a reference model or a small model of the
// test, optionally with a stored device mode, and full contexts on them.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"
#include "test_paths.h"
#include "test_printers.h"

class DevmodeTest : public PrinterContextsTest {
protected:
    static std::string ReferenceModel(const char* file) {
        std::string text = ReferenceModelText(file);
        EXPECT_FALSE(text.empty()) << file;
        return text;
    }

    // A printer with the model text (a whole model file) and the stored device mode, and a
    // context of the creation flags on it.
    SettingsContext* Open(const std::string& modelText, const std::vector<BYTE>& stored = {}, WORD flags = 0) {
        const std::string n = std::to_string(PrinterCount());
        TestPrinter printer;
        printer.name = u"Printer" + U16(n);
        printer.driverName = u"QSVL C4525";
        printer.dataFile = u"M" + U16(n) + u".PPD";
        printer.devMode = stored;
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, modelText));
        EXPECT_NE(h, nullptr);
        SettingsContext* ctx = Keep(CfgCreateContextEx(h, h, nullptr, flags, kKindGraphicsDevice, 0, nullptr));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
    SettingsContext* OpenReference(const std::vector<BYTE>& stored = {}, WORD flags = 0) {
        return Open(ReferenceModel("QSVLC4525.PPD"), stored, flags);
    }
    // Nodes once appended to the reference models, which now state them themselves; empty
    // so that tests still appending it see the files as they are.
    static constexpr const char* kDriverTypeNode = "";
    // A small model: the file version line first, then the text.
    SettingsContext* OpenSmall(const std::string& text) { return Open("*FileVersion: 7.60\n" + text); }

    static LONG Value(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
    static std::u16string Text(SettingsContext* ctx, WORD id) {
        WCHAR buffer[1100] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), buffer);
        return std::u16string(buffer);
    }
    static std::string Ansi(const BYTE* p, size_t n) {
        std::string s(reinterpret_cast<const char*>(p), n);
        return s.substr(0, s.find('\0'));
    }
};
