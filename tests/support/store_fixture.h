// A printer with a tables-only settings context (open mode 4) that has a device-mode
// buffer of its own, and helpers to look at the printer's data and settings INI.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"

// Sets up one printer, "Office A", with one tables-only context on it, and lets a test look at
// both from outside. Printer data is read and written through the spooler calls, INI keys through
// the profile calls at the path the context gives, and items through the context itself. The
// helpers lean on the printer and ctx that SetUp fills, so a subclass that overrides SetUp has to
// call this one first.
struct PrinterValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

class StoreContextTest : public SettingsTest {
protected:
    static constexpr WORD kTablesOnly = 4;

    void SetUp() override {
        SettingsTest::SetUp();
        PlatSetTickCount(100000);
        printer = AddPrinter(u"Office A");
        // The result is not checked, so a folder that is already there does no harm.
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        ctx = NewContext(0);
    }
    void TearDown() override {
        // Undone before the base class releases the contexts and closes the printers, so the
        // clean-up runs with printer data writable again.
        PlatSetPrinterDataReadOnly(false);
        SettingsTest::TearDown();
    }
    // A tables-only context of the given kind with its own device-mode buffer.
    SettingsContext* NewContext(LONG kind, HANDLE on = nullptr) { return TablesContext(on ? on : printer, kind); }

    std::optional<PrinterValue> ReadValue(const std::u16string& name, HANDLE on = nullptr) {
        DWORD type = 0, needed = 0;
        BYTE probe[1];
        HANDLE h = on ? on : printer;
        // Asks with size 0 first to learn the length: a stored DWORD answers ERROR_MORE_DATA with
        // needed = 4, and an empty value may answer ERROR_SUCCESS. Other answers, such as a
        // missing name, give none.
        DWORD status = GetPrinterDataW(h, const_cast<LPWSTR>(name.c_str()), &type, probe, 0, &needed);
        if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS) return std::nullopt;
        PrinterValue v;
        v.bytes.resize(needed);
        status = GetPrinterDataW(h, const_cast<LPWSTR>(name.c_str()), &type, v.bytes.data(), needed, &needed);
        if (status != ERROR_SUCCESS) return std::nullopt;
        v.type = type;
        return v;
    }
    void SetValue(const std::u16string& name, DWORD type, std::vector<BYTE> bytes) {
        // A failed ASSERT leaves only this helper; the test runs on unless it checks
        // HasFatalFailure.
        ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name.c_str()), type, bytes.data(),
                                  static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    std::u16string IniPath() { return CfgGetIniPath(ctx); }
    // A key of the printer's section of the settings INI, or none.
    std::optional<std::u16string> IniKey(const std::u16string& key, const std::u16string& section = u"Office A") {
        WCHAR buffer[600] = {};
        const std::u16string path = IniPath();
        // The default u"\x1" tells a missing key from one that is present but empty. Values over
        // 599 characters come back cut.
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"\x1", buffer, 600, path.c_str());
        if (std::u16string(buffer) == u"\x1") return std::nullopt;
        return std::u16string(buffer);
    }
    void SetIniKey(const std::u16string& key, const std::u16string& value,
                   const std::u16string& section = u"Office A") {
        const std::u16string path = IniPath();
        // An empty value is stored as an empty key; only a null pointer would delete it.
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()));
    }
    ItemDescriptor* Item(WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        EXPECT_NE(d, nullptr) << id;
        return d;
    }
    ULONG_PTR Value(WORD id) { return CfgGetItemValue(ctx, id); }
    void Set(WORD id, ULONG_PTR value) { CfgSetItemValue(ctx, id, value); }

    // Both are released by the base fixture's TearDown, so a test must not close or release them
    // itself.
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};
