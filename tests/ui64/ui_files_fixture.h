// Fixture of the settings-file and list tests of the user interface: a printer with a context
// of the user interface, its names and INI paths, and helpers for settings and INI keys.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>

#include <string>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "settings/item_access.h"
#include "setup/stamp_lists.h"
#include "store/context_paths.h"
#include "ui_fixture.h"

class UiFilesFixture : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        CreateDirectoryW(u"C:\\files", nullptr);
        printer = NewPrinter();
        ctx = Keep(UiCreateContext(printer, printer, nullptr, kCreateSkipAdminTest, kUiKindEntry));
        ASSERT_NE(ctx, nullptr);
        printerName = CfgGetPrinterName(ctx);
        driverName = CfgGetDriverName(ctx);
        language = UiGetLanguageSectionName(ctx);
        modelIni = CfgGetModelDataPath(ctx);
        settingsIni = CfgGetIniPath(ctx);
        PlatClearShownMessageBoxes();
    }

    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }
    void Set(WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }
    std::u16string Key(WORD id) { return CfgGetItemFieldName(ctx, id); }
    // The key's text, or "\x1" when absent.
    std::u16string IniText(const std::u16string& section, const std::u16string& key, const std::u16string& path) {
        WCHAR buffer[600] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"\x1", buffer, 600, path.c_str());
        return buffer;
    }
    void WriteIniKey(const std::u16string& section, const std::u16string& key, const std::u16string& value,
                     const std::u16string& path) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()));
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
    std::u16string printerName;
    std::u16string driverName;
    std::u16string language;
    std::u16string modelIni;
    std::u16string settingsIni;
};
