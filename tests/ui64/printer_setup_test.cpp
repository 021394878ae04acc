// The printer set-up: the steps each set-up type runs or skips, the marks it writes, the
// device mode it hands back, the removal of the old default folder, and its refusals. The
// services of the other set-up concerns are not part of these tests: each test sets up the
// files, keys and printer data it needs directly.
#include <gtest/gtest.h>

#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/status_bytes.h"
#include "setup/settings_folders.h"
#include "setup/setup.h"
#include "table_ids.h"
#include "ui_fixture.h"
#include "ui_printer_fixture.h"

namespace {

constexpr BYTE kSetupGuard = 0x5A;

class SetupRunTest : public UiEntryPrinterTest {
protected:
    static std::u16string Name(int n) { return u"Setup Copier " + std::u16string(1, static_cast<char16_t>(u'0' + n)); }

    static void SetBinary(const std::u16string& printer, const char16_t* value, std::vector<BYTE> bytes) {
        HANDLE h = Open(printer);
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(value), REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    // A key of the printer's section of its settings INI.
    static std::u16string IniKey(const std::u16string& printer, const char16_t* key) {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(printer.c_str(), key, u"", value, MAX_PATH, SettingsIniPath(printer).c_str());
        return value;
    }
    // A stored device mode of the printer's model with one setting changed.
    static std::vector<BYTE> StoredDevmode(const std::u16string& printer, WORD id, ULONG_PTR value) {
        HANDLE h = Open(printer);
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        std::vector<BYTE> dm;
        if (ctx != nullptr && ctx->devmode != nullptr) {
            CfgSetItemValue(ctx, id, value);
            dm.assign(ctx->devmode, ctx->devmode + kDevmodeSize);
        }
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
        return dm;
    }
};

// What each type runs, skips and writes, with the other set-up concerns' services absent.
TEST_F(SetupRunTest, EachTypeRunsItsStepsAndWritesItsMarks) {
    struct Case {
        DWORD type;
        bool connectionMark;   // "DrvInstVersion" in the settings INI
        bool printerDataSteps; // driver file names and cleared device-query flags
        bool devmodeOut;       // the output buffer receives the device mode
    };
    const Case cases[] = {
        {kSetupTypeInstall, false, true, true},        {kSetupTypeInitialize, false, true, false},
        {kSetupTypeConnection, true, false, false},    {kSetupTypeInstallStored, false, true, true},
        {kSetupTypeUserUpgrade, false, true, false},   {kSetupTypeBatchConnection, true, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::u16string printer = Name(n++);
        Install(printer);
        SetBinary(printer, u"BidiFlag", {1, 0, 0, 0});
        SetBinary(printer, u"BidiFunc", {7});
        std::vector<BYTE> out(kDevmodeSize + 16, kSetupGuard);
        ASSERT_TRUE(RunSetup(printer, out.data(), c.type)) << c.type;
        EXPECT_FALSE(UiIsSetupRunning()) << c.type;
        EXPECT_EQ(IniKey(printer, u"DrvInstVersion") == u"7.60", c.connectionMark) << c.type;
        EXPECT_EQ(!PrinterValue(printer, u"SPLUserModePrinterDriver").empty(), c.printerDataSteps) << c.type;
        if (c.printerDataSteps) {
            EXPECT_EQ(PrinterValue(printer, u"BidiFlag"), (std::vector<BYTE>{0, 0, 0, 0})) << c.type;
            EXPECT_EQ(PrinterValue(printer, u"BidiExFlag"), (std::vector<BYTE>{0, 0, 0, 0})) << c.type;
            EXPECT_EQ(PrinterValue(printer, u"BidiFunc"), (std::vector<BYTE>{0})) << c.type;
        } else {
            EXPECT_EQ(PrinterValue(printer, u"BidiFlag"), (std::vector<BYTE>{1, 0, 0, 0})) << c.type;
            EXPECT_EQ(PrinterValue(printer, u"BidiFunc"), (std::vector<BYTE>{7})) << c.type;
        }
        const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
        if (c.devmodeOut) {
            EXPECT_EQ(dm->dmSize, 220) << c.type;
            EXPECT_EQ(dm->dmDriverExtra, 1016) << c.type;
        } else {
            EXPECT_EQ(out[0], kSetupGuard) << c.type;
            EXPECT_EQ(out[kDevmodeSize - 1], kSetupGuard) << c.type;
        }
        // Never more than the device mode's own size.
        for (size_t i = kDevmodeSize; i < out.size(); ++i) ASSERT_EQ(out[i], kSetupGuard) << c.type;
    }
}

TEST_F(SetupRunTest, TheStoredDeviceModeComesBackFromTheStoredSettingsType) {
    Install(Name(0));
    std::vector<BYTE> stored = StoredDevmode(Name(0), Item::dmCopies, 7);
    ASSERT_EQ(stored.size(), kDevmodeSize);
    Install(Name(1), "QSVLC4525.PPD", u"", stored);
    std::vector<BYTE> out(kDevmodeSize, 0);
    ASSERT_TRUE(RunSetup(Name(1), out.data(), kSetupTypeInstallStored));
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 7);
    // Without an output buffer nothing is handed back and the set-up still runs.
    EXPECT_TRUE(RunSetup(Name(1), nullptr, kSetupTypeInstallStored));
}

// The set-up runs as the spooler's own account and skips the rights test: its device mode
// says administrator whoever the caller is, while an ordinary context asks the token.
TEST_F(SetupRunTest, TheSetUpContextCountsAsAnAdministrator) {
    PlatSetAdministrator(false);
    int n = 0;
    for (DWORD type : {kSetupTypeInstall, kSetupTypeInstallStored}) {
        const std::u16string printer = Name(n++);
        Install(printer);
        std::vector<BYTE> out(kDevmodeSize, kSetupGuard);
        ASSERT_TRUE(RunSetup(printer, out.data(), type)) << type;
        EXPECT_EQ(out[kStatusAdmin], 1) << type;
    }
    HANDLE h = Open(Name(0));
    SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    EXPECT_EQ(ctx->devmode[kStatusAdmin], 0) << "an ordinary context of a user who is no administrator";
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
}

TEST_F(SetupRunTest, UnknownTypesAndMissingPrintersAreRefusedBeforeAnyStep) {
    for (DWORD type : {3u, 4u, 8u, 0xFFFFFFFFu}) {
        const std::u16string printer = Name(static_cast<int>(type % 10));
        Install(printer);
        std::vector<BYTE> out(kDevmodeSize, kSetupGuard);
        SetLastError(0);
        EXPECT_FALSE(RunSetup(printer, out.data(), type)) << type;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << type;
        EXPECT_TRUE(PrinterValue(printer, u"SPLUserModePrinterDriver").empty()) << type;
        EXPECT_EQ(out[0], kSetupGuard) << type;
    }
    EXPECT_FALSE(UiRunSetup(nullptr, nullptr, kSetupTypeInstall));
}

TEST_F(SetupRunTest, ASetUpWithoutItsSettingsFolderAnswersZero) {
    UiDeleteTree(u"C:\\_qsvl");
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\_qsvl"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    Install(Name(0));
    for (DWORD type : {kSetupTypeInstall, kSetupTypeInitialize, kSetupTypeConnection})
        EXPECT_FALSE(RunSetup(Name(0), nullptr, type)) << type;
    EXPECT_FALSE(UiIsSetupRunning());
}

// The old default folder goes only for an installation or a connection, and only when a
// configured folder takes its place and the model or the settings ask for it.
TEST_F(SetupRunTest, TheOldDefaultFolderGoesOnlyWhenAConfiguredOneReplacesIt) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Configured", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Client", nullptr));
    Install(Name(0));
    const std::vector<BYTE> hidden = StoredDevmode(Name(0), Item::zdmHidden2Func7, 1);
    ASSERT_EQ(hidden.size(), kDevmodeSize);
    struct Case {
        const char* what;
        DWORD type;
        bool registryFolder;
        bool clientFolder;
        bool hiddenFunction;
        bool removed;
    };
    const Case cases[] = {
        {"installation with the registry folder", kSetupTypeInstall, true, false, true, true},
        {"stored installation with the registry folder", kSetupTypeInstallStored, true, false, true, true},
        {"installation without a configured folder", kSetupTypeInstall, false, false, true, false},
        {"installation without the function", kSetupTypeInstall, true, false, false, false},
        {"initialisation never removes it", kSetupTypeInitialize, true, false, true, false},
        {"user upgrade never removes it", kSetupTypeUserUpgrade, true, false, true, false},
        {"connection with its client folder", kSetupTypeConnection, false, true, true, true},
        {"connection with the registry folder only", kSetupTypeConnection, true, false, true, false},
    };
    int n = 1;
    for (const Case& c : cases) {
        const std::u16string printer = Name(n++);
        Install(printer, "QSVLC4525.PPD", c.clientFolder ? u"\\\\PrintServer" : u"",
                c.hiddenFunction ? hidden : std::vector<BYTE>{});
        SetDriverFolderRegValue(c.registryFolder ? u"C:\\Configured\\_qsvl" : u"");
        if (c.clientFolder) {
            HANDLE h = Open(printer);
            const std::u16string client = u"C:\\Client";
            SetPrinterDataW(h, const_cast<LPWSTR>(u"_QSVLDirectoryClient"), REG_SZ,
                            reinterpret_cast<BYTE*>(const_cast<char16_t*>(client.c_str())),
                            static_cast<DWORD>(client.size() * sizeof(WCHAR)));
            ClosePrinter(h);
        }
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\old.ini", "[old]\r\n"));
        EXPECT_TRUE(RunSetup(printer, nullptr, c.type)) << c.what;
        EXPECT_EQ(GetFileAttributesW(u"C:\\_qsvl\\old.ini") == INVALID_FILE_ATTRIBUTES, c.removed) << c.what;
    }
}

}  // namespace
