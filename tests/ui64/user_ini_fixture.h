// A printer of its own and the user preference INI ("QXUSER.ini" of the shared settings
// folder) beside it: for the tests of the INI's values and of the user code.
#pragma once

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>

#include "entry/ui_context.h"
#include "ui_fixture.h"

class UserIniPrinterTest : public UiPrinterTest {
protected:
    static constexpr char16_t kUserIni[] = u"C:\\_qsvl\\QXUSER.ini";

    void SetUp() override {
        UiPrinterTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\_qsvl", nullptr));
        printer_ = NewPrinter();
        ASSERT_NE(printer_, nullptr);
        UiGetPrinterName(printer_, name_, MAX_PATH);
    }
    // An entry context of the printer (or of another one).
    SettingsContext* Context(HANDLE printer = nullptr) {
        HANDLE p = printer != nullptr ? printer : printer_;
        return Keep(UiCreateContext(p, p, nullptr, 1, kUiKindEntry));
    }
    // A key of the printer's section of the INI, "<missing>" when it is not there.
    std::u16string Key(const char16_t* key) const {
        WCHAR buffer[100] = {};
        GetPrivateProfileStringW(name_, key, u"<missing>", buffer, 100, kUserIni);
        return buffer;
    }

    HANDLE printer_ = nullptr;
    WCHAR name_[MAX_PATH] = {};
};
