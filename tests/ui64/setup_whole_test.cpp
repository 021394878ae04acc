// The printer set-up with every set-up service in place: what an installation, a connection
// and a batch installation leave in the printer's data, its settings INI, the user
// preference INI, the model database and the machine-wide installation INI.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "root_files.h"
#include "setup/setup.h"
#include "setup/system_ini.h"
#include "test_paths.h"
#include "ui_fixture.h"
#include "ui_printer_fixture.h"

namespace {

class SetupWholeTest : public UiEntryPrinterTest {
protected:
    static std::u16string Text(const std::u16string& printer, const char16_t* value) {
        const std::vector<BYTE> data = PrinterValue(printer, value);
        if (data.empty()) return u"<none>";
        std::u16string text(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
        while (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }
    static std::u16string Key(const std::u16string& ini, const std::u16string& section, const char16_t* key) {
        WCHAR value[MAX_PATH] = {};
        GetPrivateProfileStringW(section.c_str(), key, u"<none>", value, MAX_PATH, ini.c_str());
        return value;
    }
};

// The model INIs, the default settings file and the preset file it lists in the driver
// directory, as an installation puts them there.
void InstallModelInis() { ASSERT_TRUE(InstallDriverFiles()); }

constexpr char16_t kSystemIni[] = u"C:\\Windows\\System32\\QSVL.ini";

// An installation of a local printer: the printer's data names the driver's files, the
// settings INI takes the model's language section and lists, the user preference INI
// gets the printer's defaults, and the caller gets the set-up's device mode.
TEST_F(SetupWholeTest, AnInstallationFillsThePrinterDataAndItsInis) {
    InstallJobControl();
    InstallModelInis();
    Install(u"Copier");
    std::vector<BYTE> out(kDevmodeSize);
    ASSERT_TRUE(RunSetup(u"Copier", out.data(), kSetupTypeInstall));
    EXPECT_EQ(Text(u"Copier", u"QSVLPrinterName"), u"Copier");
    EXPECT_EQ(Text(u"Copier", u"DriverName"), u"QSVL Reference Driver");
    EXPECT_EQ(Text(u"Copier", u"SPLUserModePrinterDriver"), u"QXSPOOL.DLL");
    EXPECT_EQ(Text(u"Copier", u"DriverIniFileName"), u"QXDRV.ini");
    EXPECT_EQ(Text(u"Copier", u"LogFileName"), u"qsvlgr.log");
    const std::u16string ini = SettingsIniPath(u"Copier");
    EXPECT_EQ(ini, u"C:\\_qsvl\\QXDRV.ini");
    EXPECT_EQ(Key(ini, u"us", u"VstVersion"), u"322");
    EXPECT_EQ(Key(ini, u"us", u"FreeSizeCount"), u"10");
    EXPECT_EQ(Key(ini, u"us", u"StampCount"), u"5");
    EXPECT_EQ(Key(ini, u"FreeSize1us", u"wdmFreeSizeName"), u"Postcard");
    EXPECT_EQ(Key(ini, u"Stamp1us", u"wdmWmChar"), u"DRAFT");
    // The job-merge folder and extension come with the model INI.
    EXPECT_EQ(Key(ini, u"Copier", u"DrvDefJobMergePath"), u"<OS>\\Temp\\Vmp");
    EXPECT_EQ(Key(ini, u"Copier", u"DrvDefJobMergeFileExt"), u"vmp");
    // No installation data: the driver's own default settings file is applied instead, which
    // marks the installation done and is recorded as the printer's default file; nothing is
    // recorded as installation data applied.
    EXPECT_EQ(Key(ini, u"Copier", u"PackInstallDone"), u"<none>");
    EXPECT_EQ(Key(ini, u"Copier", u"BatchInstallDone"), u"1");
    EXPECT_EQ(PrinterValue(u"Copier", u"BatchInstallDone"), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Key(ini, u"Copier", u"DefaultVst"), std::u16string(kDriverDirectory) + u"QXDEF.vsb");
    EXPECT_NE(Key(u"C:\\_qsvl\\QXUSER.ini", u"Copier", u"DispLang"), u"<none>");
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmSize, 220);
    EXPECT_EQ(dm->dmDriverExtra, 1016);
}

// A batch installation: the machine-wide INI names a default settings file and an identity;
// the set-up applies them, records the installation and consumes the one-shot keys.
TEST_F(SetupWholeTest, ABatchInstallationAppliesItsDefaultFileAndRecordsIt) {
    InstallJobControl();
    InstallModelInis();
    Install(u"Copier");
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + u"install.vst", "[us]\r\nwdmCustomFunc1=1\r\n"));
    ASSERT_TRUE(WriteRootFile(kSystemIni, "[Copier]\r\nDefaultVst=install.vst\r\nSetUserID=ab12\r\nKeep=1\r\n"));
    ASSERT_TRUE(RunSetup(u"Copier", nullptr, kSetupTypeInstall));
    const std::u16string ini = SettingsIniPath(u"Copier");
    EXPECT_EQ(Key(ini, u"Copier", u"PackInstallDone"), u"1");
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"DrvInstSet"), u"1");
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"DefaultVst"), u"<none>");
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"SetUserID"), u"<none>");
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"Keep"), u"1");
    HANDLE h = Open(u"Copier");
    EXPECT_TRUE(UiIsBatchInstallDone(h));
    ClosePrinter(h);
    // The next ordinary context hands the identity over once and resets the mark.
    h = Open(u"Copier");
    SettingsContext* ctx = UiCreateContext(h, h, nullptr, 0, kUiKindEntry);
    ASSERT_NE(ctx, nullptr);
    CfgReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(h);
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"DrvInstSet"), u"0");
}

// A batch installation whose default file is missing: the set-up consumes the key without a
// diagnostic line, so that the next set-up of the printer does not try the file again.
TEST_F(SetupWholeTest, ABatchDefaultFileThatFailsIsConsumedAndNotTriedAgain) {
    InstallJobControl();
    InstallModelInis();
    Install(u"Copier");
    ASSERT_TRUE(WriteRootFile(kSystemIni, "[Copier]\r\nDefaultVst=absent.vst\r\nSetUserID=ab12\r\n"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunSetup(u"Copier", nullptr, kSetupTypeInstall));
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.find("could not be applied"), std::string::npos) << first;
    EXPECT_EQ(Key(kSystemIni, u"Copier", u"DefaultVst"), u"<none>");
    HANDLE h = Open(u"Copier");
    EXPECT_TRUE(UiIsBatchInstallDone(h));
    ClosePrinter(h);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunSetup(u"Copier", nullptr, kSetupTypeInstall));
    const std::string second = testing::internal::GetCapturedStderr();
    EXPECT_EQ(second.find("could not be applied"), std::string::npos) << second;
}

// A connection: no printer-data names of the server's printer are written, the connection's
// settings INI records the driver version, and no device mode is handed back.
TEST_F(SetupWholeTest, AConnectionRecordsTheDriverVersionOnly) {
    InstallJobControl();
    InstallModelInis();
    Install(u"\\\\Server\\Copier", "QSVLC4525.PPD", u"\\\\Server");
    std::vector<BYTE> out(kDevmodeSize, 0x5A);
    ASSERT_TRUE(RunSetup(u"\\\\Server\\Copier", out.data(), kSetupTypeConnection));
    EXPECT_EQ(Text(u"\\\\Server\\Copier", u"QSVLPrinterName"), u"<none>");
    EXPECT_EQ(Text(u"\\\\Server\\Copier", u"LogFileName"), u"<none>");
    const std::u16string ini = SettingsIniPath(u"\\\\Server\\Copier");
    EXPECT_EQ(Key(ini, u"\\\\Server\\Copier", u"DrvInstVersion"), u"7.60");
    EXPECT_EQ(Key(ini, u"us", u"VstVersion"), u"322");
    EXPECT_EQ(out[0], 0x5A);
}

// A printer set up under a user's locale starts on the paper of the user's country, and its
// standard preset and device mode say so alike: the preset's file holds the paper, its form
// name, the unit and the country the device mode handed back holds, and the device mode names
// the form of its own paper.
TEST_F(SetupWholeTest, TheStandardPresetHoldsThePrinterAsSetUpUnderTheUsersLocale) {
    struct Case {
        const char16_t* country;
        SHORT paper;
        const char16_t* form;
        const char16_t* unit;
        const char16_t* locale;
    };
    const Case cases[] = {
        {u"1", 1, u"Letter", u"1", u"1"},
        {u"27", 1, u"Letter", u"1", u"2"},
        {u"49", 9, u"A4", u"0", u"0"},
    };
    InstallModelInis();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.country));
        PlatSetLocaleCountry(c.country);
        const std::u16string name = u"Copier " + U16(std::to_string(++n));
        Install(name);
        std::vector<BYTE> out(kDevmodeSize);
        ASSERT_TRUE(RunSetup(name, out.data(), kSetupTypeInstall));
        const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
        EXPECT_EQ(dm->dmPaperSize, c.paper);
        EXPECT_EQ(std::u16string(dm->dmFormName), c.form);

        const std::u16string ini = SettingsIniPath(name);
        const std::u16string standard = Key(ini, name, u"PresetList0");
        ASSERT_NE(standard, u"<none>");
        EXPECT_EQ(Key(standard, name, u"dmPaperSize"), U16(std::to_string(c.paper)));
        EXPECT_EQ(Key(standard, name, u"dmFormName"), c.form);
        EXPECT_EQ(Key(standard, name, u"dmPaperWidth"), U16(std::to_string(dm->dmPaperWidth)));
        EXPECT_EQ(Key(standard, name, u"zdmDspUnit"), c.unit);
        EXPECT_EQ(Key(standard, name, u"zdmLocaleID"), c.locale);
    }
    PlatSetLocaleCountry(u"1");
}

}  // namespace
