// Printer events (DrvPrinterEvent) and the driver upgrade (DrvUpgradePrinter): the event
// table with the job-control calls and INI marks each event leaves, the events that need
// the set-up running it (or refusing when it fails), and the upgrade's level check and file
// names.
#include <gtest/gtest.h>

#include <platform/spooler_driver.h>
#include <platform/winddiui.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entry/convert_exports.h"
#include "entry/printer_events.h"
#include "entry/ui_context.h"
#include "setup/setup.h"
#include "stand_in_script.h"
#include "ui_printer_fixture.h"

namespace {

constexpr char16_t kCopier[] = u"Office Copier";
constexpr char16_t kJcKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";

class PrinterEventsTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        InstallJobControl();
        Install(kCopier);
        name_ = kCopier;
    }
    BOOL Event(int event) { return DrvPrinterEvent(name_.data(), event, 0, 0); }
    static std::string Calls() { return ReadStandInLog(kJcKey); }
    // The "Notify" lines of the job-control log, in order.
    static std::vector<int> Notifications() {
        std::vector<int> codes;
        const std::string log = Calls();
        for (size_t at = log.find("Notify "); at != std::string::npos; at = log.find("Notify ", at + 1))
            codes.push_back(std::stoi(log.substr(at + 7)));
        return codes;
    }
    static std::string IniValue(const std::u16string& key) {
        WCHAR value[64] = {};
        GetPrivateProfileStringW(kCopier, key.c_str(), u"<none>", value, 64, IniPath().c_str());
        std::string out;
        for (const WCHAR* p = value; *p; ++p) out += static_cast<char>(*p);
        return out;
    }
    static std::u16string IniPath() {
        HANDLE h = Open(kCopier);
        SettingsContext* ctx = CfgCreateContext(h, h, nullptr, kUiKindEntry);
        std::u16string path = ctx ? CfgGetIniPath(ctx) : u"";
        if (ctx) CfgDestroyContext(ctx);
        ClosePrinter(h);
        return path;
    }
    // 1 when the printer holds the printer-data value.
    static bool HasData(const char16_t* value) {
        HANDLE h = Open(kCopier);
        DWORD type = 0, needed = 0;
        BYTE data[64] = {};
        const DWORD status = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, data, sizeof data, &needed);
        ClosePrinter(h);
        return status == ERROR_SUCCESS;
    }
    std::u16string name_;
};

TEST_F(PrinterEventsTest, EventsWithoutWorkAnswerTrueAndTouchNothing) {
    for (int event : {PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_CACHE_DELETE, PRINTER_EVENT_ATTRIBUTES_CHANGED,
                      PRINTER_EVENT_ADD_CONNECTION_NO_UI, PRINTER_EVENT_DELETE_CONNECTION_NO_UI,
                      PRINTER_EVENT_CONFIGURATION_CHANGE, PRINTER_EVENT_CONFIGURATION_UPDATE, 99})
        EXPECT_TRUE(Event(event)) << event;
    EXPECT_EQ(Calls(), "");
}

TEST_F(PrinterEventsTest, DeletePrinterNotifiesTheJobControlComponent) {
    EXPECT_TRUE(Event(PRINTER_EVENT_DELETE));
    EXPECT_EQ(Notifications(), (std::vector<int>{256, 257, 258}));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("Open Office Copier -> 0"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Close"), std::string::npos) << calls;
    // An unknown printer: nothing to open, still TRUE.
    std::u16string missing = u"No Such Printer";
    EXPECT_TRUE(DrvPrinterEvent(missing.data(), PRINTER_EVENT_DELETE, 0, 0));
}

TEST_F(PrinterEventsTest, DeleteConnectionClearsTheUserCodeAndMarksTheSetupForRepeat) {
    const std::u16string ini = IniPath();
    ASSERT_FALSE(ini.empty());
    WritePrivateProfileStringW(kCopier, u"BatchInstallDone", u"1", ini.c_str());
    WritePrivateProfileStringW(kCopier, u"DrvInstVersion", u"1.0", ini.c_str());
    EXPECT_TRUE(Event(PRINTER_EVENT_DELETE_CONNECTION));
    EXPECT_EQ(Notifications(), (std::vector<int>{2, 3, 4, 5, 8, 9, 10}));
    EXPECT_NE(Calls().find("SetItem"), std::string::npos) << Calls();
    EXPECT_EQ(IniValue(u"BatchInstallDone"), "0");
    EXPECT_EQ(IniValue(u"DrvInstVersion"), "");
}

TEST_F(PrinterEventsTest, EventsThatNeedTheSetupRunItAndFailWithIt) {
    // Add connection: the connection's set-up (it marks the driver version, and writes no
    // printer names or driver file names).
    EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION));
    EXPECT_EQ(IniValue(u"DrvInstVersion"), "7.60");
    EXPECT_FALSE(HasData(u"SPLUserModePrinterDriver"));
    EXPECT_FALSE(UiIsSetupRunning());
    // Initialise: the installation-time set-up writes the driver file names.
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_TRUE(HasData(u"SPLUserModePrinterDriver"));
    EXPECT_FALSE(UiIsSetupRunning());
    // The client's token was given back each time: a token never handed out is refused.
    EXPECT_FALSE(ImpersonatePrinterClient(reinterpret_cast<HANDLE>(0x1234)));
}

TEST_F(PrinterEventsTest, ASetUpWithNowhereToWriteFailsTheEvent) {
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\_qsvl"));
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl", "not a folder"));
    EXPECT_FALSE(Event(PRINTER_EVENT_ADD_CONNECTION));
    EXPECT_FALSE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_FALSE(UiIsSetupRunning());
}

TEST_F(PrinterEventsTest, InitializeOfAPreparedPrinterRunsNoSetup) {
    SetPrinterDword(kCopier, u"BatchInstallDone", 1);
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_FALSE(HasData(u"SPLUserModePrinterDriver"));
    // The machine-wide installation INI prepares it: no set-up here either.
    SetPrinterDword(kCopier, u"BatchInstallDone", 0);
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::u16string qsvlIni = std::u16string(system) + u"\\QSVL.ini";
    ASSERT_TRUE(WriteRootFile(qsvlIni, "[Office Copier]\r\nSetUserID=clerk\r\n"));
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_FALSE(HasData(u"SPLUserModePrinterDriver"));
    // A section whose keys hold no installation data does not count: the set-up runs.
    ASSERT_TRUE(WriteRootFile(qsvlIni, "[Office Copier]\r\nSetUserID=\r\nOther=1\r\n"));
    EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    EXPECT_TRUE(HasData(u"SPLUserModePrinterDriver"));
}

// New driver files of another display language: the upgrade rewrites the driver's file
// names only; the printer keeps its language records (the help file's name the graphics
// driver loads its texts by, the settings INI's language lists, the user preference) until a
// person changes them.
TEST_F(PrinterEventsTest, AnUpgradeToADriverOfAnotherLanguageKeepsThePrintersLanguage) {
    auto installDriver = [](const char16_t* helpFile) {
        PlatDriverSpec d;
        d.name = u"QSVL Reference Driver";
        d.driverPath = u"qsvlgr.dll";
        d.configFile = u"qsvlui.dll";
        d.dataFile = u"C:\\Models\\QSVLC4525.PPD";
        d.helpFile = helpFile;
        return PlatAddPrinterDriver(d);
    };
    auto text = [](const std::vector<BYTE>& data) {
        std::u16string t(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
        return t.substr(0, t.find(u'\0'));
    };
    const std::u16string ini = IniPath();
    const std::u16string userIni = ini.substr(0, ini.find_last_of(u'\\') + 1) + u"QXUSER.ini";
    // The reference model INI beside the driver: its language sections hold the lists.
    {
        std::ifstream in(SourcePath("models/QXDRV2.ini"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        HANDLE f = CreateFileW((std::u16string(kDriverDirectory) + u"QXDRV2.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
        ASSERT_EQ(written, bytes.size());
    }
    ASSERT_TRUE(installDriver(u"QXRESUS.HLP"));
    ASSERT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
    ASSERT_EQ(text(PrinterValue(kCopier, u"HelpFileName")), u"QXRESUS.HLP");
    ASSERT_TRUE(WritePrivateProfileStringW(kCopier, u"DispLang", u"99", userIni.c_str()));

    ASSERT_TRUE(installDriver(u"QXRESGM.HLP"));
    DRIVER_UPGRADE_INFO_1 info{name_.data(), nullptr};
    ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(text(PrinterValue(kCopier, u"HelpFileName")), u"QXRESUS.HLP");
    EXPECT_EQ(GetPrivateProfileIntW(kCopier, u"DispLang", -1, userIni.c_str()), 99);
    WCHAR stamps[8] = {};
    GetPrivateProfileStringW(u"Stamp0gm", u"VstVersion", u"", stamps, 8, ini.c_str());
    EXPECT_EQ(stamps[0], 0) << "the other language's stamps were merged into the settings INI";
}

TEST_F(PrinterEventsTest, UpgradeTakesLevelOneOnlyAndRewritesTheDriverFileNames) {
    DRIVER_UPGRADE_INFO_1 info{name_.data(), nullptr};
    struct Case {
        DWORD level;
        LPBYTE info;
    };
    std::u16string missing = u"No Such Printer";
    DRIVER_UPGRADE_INFO_1 unknown{missing.data(), nullptr};
    const Case refused[] = {{2, reinterpret_cast<LPBYTE>(&info)}, {0, reinterpret_cast<LPBYTE>(&info)},
                            {1, nullptr}, {1, reinterpret_cast<LPBYTE>(&unknown)}};
    for (const Case& c : refused) {
        SetLastError(0);
        EXPECT_FALSE(DrvUpgradePrinter(c.level, c.info)) << c.level;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.level;
    }
    ASSERT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
    HANDLE h = Open(kCopier);
    auto read = [&](const char16_t* value) {
        std::vector<BYTE> data(256, 0);
        DWORD type = 0, needed = 0;
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, data.data(), 256, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS))
            << std::string(value, value + std::char_traits<char16_t>::length(value));
        data.resize(needed);
        return data;
    };
    // Written without a terminator, as the spooler's other programs read them by size.
    const std::vector<BYTE> spl = read(u"SPLUserModePrinterDriver");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(spl.data()), spl.size() / 2), u"QXSPOOL.DLL");
    const std::vector<BYTE> iniName = read(u"DriverIniFileName");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(iniName.data()), iniName.size() / 2), u"QXDRV.ini");
    const std::vector<BYTE> gr = read(u"DriverGRFileName");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(gr.data())), u"qsvlgr.dll");
    ClosePrinter(h);
}

}  // namespace
