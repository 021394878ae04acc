// Test fixture: printers whose data file is a reference model or a small model of the
// test, optionally with a stored device mode, and full contexts on them.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"

class DevmodeTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        StoInitLocks();
        MdlFreeImageCache();
    }
    void TearDown() override {
        for (SettingsContext* c : contexts_) CfgReleaseContext(c, kReleaseDestroy);
        CfgExpireContexts(TRUE);
        for (HANDLE h : handles_) ClosePrinter(h);
        MdlFreeImageCache();
        StoTermLocks();
    }

    static std::string ReferenceModel(const char* file) {
        std::ifstream in(std::string(QSVL_SOURCE_DIR) + "/models/" + file, std::ios::binary);
        EXPECT_TRUE(in.good()) << file;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A printer with the model text (a whole model file) and the stored device mode, and a
    // context of the creation flags on it.
    SettingsContext* Open(const std::string& modelText, const std::vector<BYTE>& stored = {}, WORD flags = 0) {
        const std::string n = std::to_string(handles_.size());
        const std::u16string file = u"M" + U16(n) + u".PPD";
        EXPECT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + file, modelText));
        PlatPrinterSpec spec;
        spec.name = u"Printer" + U16(n);
        spec.driver.name = u"QSVL C4525";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = file;
        spec.driver.configFile = u"qsvlui.dll";
        spec.devMode = stored;
        EXPECT_TRUE(PlatAddPrinter(spec));
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(spec.name.c_str()), &h, nullptr));
        handles_.push_back(h);
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, flags, kKindGraphicsDevice, 0, nullptr);
        EXPECT_NE(ctx, nullptr);
        if (ctx) contexts_.push_back(ctx);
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

private:
    std::vector<HANDLE> handles_;
    std::vector<SettingsContext*> contexts_;
};
