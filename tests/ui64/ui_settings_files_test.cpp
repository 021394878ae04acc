// Settings files seen from the user interface: the load around the settings library's
// reader (section choice, locked settings and their message, kept settings, the answer on a
// foreign header, the quality-file rebuild), the export text file and the driver's default
// settings file.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/user_control.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "stand_in_script.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "setup/settings_files.h"
#include "setup/stamp_lists.h"
#include "store/context_paths.h"
#include "store/job_control.h"
#include "store/settings_files.h"
#include "ui_files_fixture.h"

namespace {

constexpr char16_t kFile[] = u"C:\\files\\saved.vst";

class UiFilesTest : public UiFilesFixture {
protected:
    void WriteKey(const std::u16string& section, const std::u16string& key, const std::u16string& value,
                  const std::u16string& path = kFile) {
        WriteIniKey(section, key, value, path);
    }
    // Saves the context's settings in the driver's section of the file (a user's saved
    // settings file), then puts copies = `copies` there.
    void SaveDriverSection(ULONG_PTR copies, const std::u16string& path = kFile) {
        ASSERT_TRUE(StoSaveSettingsFile(printer, path.c_str(), 0, ctx));
        WriteKey(driverName, Key(Item::dmCopies), U16(std::to_string(copies)), path);
    }
    // A copy of the driver's section under the printer's name, with its own copies.
    void CopyToPrinterSection(ULONG_PTR copies) {
        std::vector<WCHAR> section(65536, 0);
        ASSERT_GT(GetPrivateProfileSectionW(driverName.c_str(), section.data(), 65536, kFile), 0u);
        ASSERT_TRUE(WritePrivateProfileSectionW(printerName.c_str(), section.data(), kFile));
        WriteKey(printerName, Key(Item::dmCopies), U16(std::to_string(copies)));
    }
};

TEST_F(UiFilesTest, FullLoadPrefersTheDriverSectionAndPutsThePrinterNameBack) {
    Set(Item::dmCopies, 1);
    SaveDriverSection(5);
    CopyToPrinterSection(7);
    Set(Item::dmCopies, 2);

    EXPECT_TRUE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::dmCopies), 5u) << "the driver's section wins over the printer's";
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName);

    // Without the driver section the printer's own section is read.
    ASSERT_TRUE(WritePrivateProfileStringW(driverName.c_str(), nullptr, nullptr, kFile));
    EXPECT_TRUE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(Value(Item::dmCopies), 7u);
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName);
}

// A file lacking a setting the load reads still gives the settings it holds, and the answer
// says that not all were there: a setting missing from the item walk, or an authentication
// mode missing for the authentication and lock step.
TEST_F(UiFilesTest, AFileLackingASettingLoadsTheRestAndAnswersZero) {
    // The authentication modes are read only by a caller that can write the printer's data.
    BYTE bidi[4] = {};
    ASSERT_EQ(SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY, bidi, sizeof bidi),
              static_cast<DWORD>(ERROR_SUCCESS));
    struct Row {
        const char* what;
        WORD removed;  // 0: nothing removed
        BOOL answer;
    };
    for (const Row& row : {Row{"a whole file", 0, TRUE}, Row{"an item missing", Item::dmScale, FALSE},
                           Row{"an authentication mode missing", Item::zdmPrnFuncAuthenticationMode, FALSE}}) {
        SCOPED_TRACE(row.what);
        Set(Item::dmCopies, 1);
        SaveDriverSection(4);
        if (row.removed != 0)
            ASSERT_TRUE(WritePrivateProfileStringW(driverName.c_str(), Key(row.removed).c_str(), nullptr, kFile));
        Set(Item::dmCopies, 2);
        EXPECT_EQ(UiLoadSettingsFile(printer, kFile, 0, ctx), row.answer);
        EXPECT_EQ(CfgGetLastError(ctx), 0);
        EXPECT_EQ(Value(Item::dmCopies), 4u) << "the settings the file holds are taken";
    }
}

TEST_F(UiFilesTest, FullLoadHandsTheJobItemsToTheComponentUnderThePrintersName) {
    ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxjc64")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kJcComponentFile, "stand-in"));
    const std::u16string stand = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
    SaveDriverSection(3);

    // A load of one class does not reach the component.
    UiLoadSettingsFile(printer, kFile, SF_STAMP, ctx);
    EXPECT_EQ(ReadStandInLog(stand), "");

    EXPECT_TRUE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    const std::string log = ReadStandInLog(stand);
    EXPECT_NE(log.find("Open " + U8(printerName) + " -> 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Open " + U8(driverName)), std::string::npos) << "not under the driver section's name";
    for (int code : {2, 3, 4, 5, 8, 9, 10, 11})
        EXPECT_NE(log.find("SetItem " + std::to_string(code) + " "), std::string::npos) << code << "\n" << log;
    EXPECT_EQ(log.find("SetItem 1 "), std::string::npos) << "the user code is read, not pushed";
    EXPECT_NE(log.find("Close"), std::string::npos);
    EXPECT_EQ(ReadStandInDword(stand, u"Outstanding"), 0u);
}

TEST_F(UiFilesTest, FullLoadEndsWithNoPresetAndKeepsTheSpecialSettings) {
    SaveDriverSection(3);
    Set(Item::zdmPresetNo, 2);
    for (WORD id = Item::wdmSpecial1; id <= Item::wdmSpecial16; ++id) Set(id, 1);
    // The file says otherwise for every special setting.
    for (WORD id = Item::wdmSpecial1; id <= Item::wdmSpecial16; ++id)
        if (!Key(id).empty()) WriteKey(driverName, Key(id), u"0");

    // On Windows NT 5 and later the media type leaves the public fields after a full load.
    ASSERT_EQ(Value(Item::zdmOSKind), 2u);
    constexpr ULONG_PTR kMediaTypeField = 0x02000000;
    Set(Item::dmFields, Value(Item::dmFields) | kMediaTypeField);
    if (!Key(Item::zdmOSKind).empty()) WriteKey(driverName, Key(Item::zdmOSKind), u"0");

    EXPECT_TRUE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(Value(Item::dmCopies), 3u);
    EXPECT_EQ(Value(Item::zdmOSKind), 2u) << "the running system's kind is kept";
    EXPECT_EQ(Value(Item::dmFields) & kMediaTypeField, 0u);
    EXPECT_EQ(static_cast<BYTE>(Value(Item::zdmPresetNo)), 255) << "no preset";
    for (WORD id = Item::wdmSpecial1; id <= Item::wdmSpecial16; ++id) EXPECT_EQ(Value(id), 1u) << id;
}

TEST_F(UiFilesTest, LockedSettingThatDiffersRefusesTheWholeFileWithTheMessage) {
    Set(Item::dmCopies, 1);
    Set(Item::dmDefaultSource, 7);
    SaveDriverSection(9);
    WriteKey(driverName, Key(Item::dmDefaultSource), u"15");
    Set(Item::zdmLock000InfoBitTray, 1);
    PlatScriptMessageBoxAnswers({IDOK});

    EXPECT_FALSE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 3);
    EXPECT_EQ(Value(Item::dmCopies), 1u) << "nothing is loaded";
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName) << "the name comes back on failure too";
    const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(kFile), std::u16string::npos) << "the file's path is the insert";
    EXPECT_EQ(shown[0].style & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(shown[0].caption, printerName);

    // Without the tray lock the same file loads.
    PlatClearShownMessageBoxes();
    Set(Item::zdmLock000InfoBitTray, 0);
    EXPECT_TRUE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(Item::dmCopies), 9u);
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

TEST_F(UiFilesTest, LockedSettingCheckByRow) {
    const std::u16string section = u"S";
    const std::u16string nup = Key(Item::zdmNUPPOSTKind);
    const std::u16string source = Key(Item::dmDefaultSource);
    struct Case {
        const char* what;
        WORD lockBit;
        WORD allBit;  // zdmLock000InfoBitNupKindAll or 0
        WORD setting;
        ULONG_PTR current;
        const char16_t* fileValue;  // null: key absent
        BOOL matches;
    };
    const Case cases[] = {
        {"lock off: any file value", 0, 0, Item::dmDefaultSource, 7, u"15", TRUE},
        {"lock off: key absent", 0, 0, Item::dmDefaultSource, 7, nullptr, TRUE},
        {"locked, equal", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u"7", TRUE},
        {"locked, different", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u"15", FALSE},
        {"locked, key absent", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, nullptr, FALSE},
        {"locked, empty value", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u"", FALSE},
        {"locked, not a number", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u"seven", FALSE},
        // A decimal long conversion: the digits up to the first other character count.
        {"locked, digits then text", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u"7x", TRUE},
        {"locked, blanks and a sign", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 7, u" +7", TRUE},
        {"locked, no digits reads 0", Item::zdmLock000InfoBitTray, 0, Item::dmDefaultSource, 0, u"x", TRUE},
        {"n-up kind locked, equal", Item::zdmLock000InfoBitNupKind, 0, Item::zdmNUPPOSTKind, 2, u"2", TRUE},
        {"n-up kind locked, other", Item::zdmLock000InfoBitNupKind, 0, Item::zdmNUPPOSTKind, 2, u"3", FALSE},
        {"all n-up kinds: 3 passes", Item::zdmLock000InfoBitNupKind, Item::zdmLock000InfoBitNupKindAll,
         Item::zdmNUPPOSTKind, 1, u"3", TRUE},
        {"all n-up kinds: 4 passes", Item::zdmLock000InfoBitNupKind, Item::zdmLock000InfoBitNupKindAll,
         Item::zdmNUPPOSTKind, 1, u"4", TRUE},
        {"all n-up kinds: 5 fails", Item::zdmLock000InfoBitNupKind, Item::zdmLock000InfoBitNupKindAll,
         Item::zdmNUPPOSTKind, 5, u"5", FALSE},
        {"all n-up kinds: 0 fails", Item::zdmLock000InfoBitNupKind, Item::zdmLock000InfoBitNupKindAll,
         Item::zdmNUPPOSTKind, 0, u"0", FALSE},
        {"a setting outside the table", Item::zdmLock000InfoBitTray, 0, Item::dmCopies, 1, u"4", TRUE},
    };
    const WORD lockBits[] = {Item::zdmLock000InfoBitTray, Item::zdmLock000InfoBitNupKind,
                             Item::zdmLock000InfoBitNupKindAll};
    for (const Case& c : cases) {
        for (WORD bit : lockBits) Set(bit, 0);
        if (c.lockBit != 0) Set(c.lockBit, 1);
        if (c.allBit != 0) Set(c.allBit, 1);
        Set(c.setting, c.current);
        const std::u16string key = Key(c.setting);
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, kFile));
        if (c.fileValue != nullptr) WriteKey(section, key, c.fileValue);
        EXPECT_EQ(UiCheckFileSettingMatches(ctx, kFile, section.c_str(), key.c_str(), c.setting), c.matches)
            << c.what;
    }
    // The key is the one given: a locked setting read under another key that is absent fails.
    Set(Item::zdmLock000InfoBitTray, 1);
    Set(Item::dmDefaultSource, 7);
    WriteKey(section, source, u"7");
    EXPECT_FALSE(UiCheckFileSettingMatches(ctx, kFile, section.c_str(), u"OtherKey", Item::dmDefaultSource));
    WriteKey(section, u"OtherKey", u"7");
    EXPECT_TRUE(UiCheckFileSettingMatches(ctx, kFile, section.c_str(), u"OtherKey", Item::dmDefaultSource));
    (void)nup;
}

TEST_F(UiFilesTest, ForeignHeaderAnswersFailureAndLoadsNothing) {
    Set(Item::dmCopies, 1);
    SaveDriverSection(6);
    WriteKey(driverName, u"VstMachine", u"9999");
    Set(Item::dmCopies, 2);
    EXPECT_FALSE(UiLoadSettingsFile(printer, kFile, 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 1);
    EXPECT_EQ(Value(Item::dmCopies), 2u);

    // A file that cannot be read (here a folder) answers 0 with its own code.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\files\\folder.vst", nullptr));
    EXPECT_FALSE(UiLoadSettingsFile(printer, u"C:\\files\\folder.vst", 0, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 2);
}

TEST_F(UiFilesTest, QualityFileOfAForeignFormatIsRebuiltFromTheDriversCopy) {
    const std::u16string own = u"C:\\files\\quality1.vsq";
    const std::u16string shipped = std::u16string(CfgGetDriverDir(ctx)) + u"quality1.vsq";

    // The driver's quality file: the quality settings in its language section.
    const WORD quality = Item::zdmDstResolutionBoth;
    Set(quality, 3);
    ASSERT_TRUE(StoSaveSettingsFile(printer, shipped.c_str(), SF_QUALITY | SF_LANGSAVE, ctx));
    // The printer's own copy in a format this driver does not read.
    ASSERT_TRUE(StoSaveSettingsFile(printer, own.c_str(), SF_QUALITY, ctx));
    WriteKey(printerName, u"VstVersion", u"199", own);
    Set(quality, 1);

    // The file is rebuilt and the load answers 1 with the header's code; nothing was taken
    // from the file this time, and the file is read once only.
    EXPECT_TRUE(UiLoadSettingsFile(printer, own.c_str(), SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 1);
    EXPECT_EQ(Value(quality), 1u);
    EXPECT_NE(IniText(printerName, u"VstVersion", own), u"199");
    // The next load reads the rebuilt file.
    EXPECT_TRUE(UiLoadSettingsFile(printer, own.c_str(), SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    EXPECT_EQ(Value(quality), 3u);

    // Without a driver copy the file is left as it is and the load fails.
    const std::u16string lone = u"C:\\files\\lonely.vsq";
    ASSERT_TRUE(StoSaveSettingsFile(printer, lone.c_str(), SF_QUALITY, ctx));
    WriteKey(printerName, u"VstVersion", u"199", lone);
    EXPECT_FALSE(UiLoadSettingsFile(printer, lone.c_str(), SF_QUALITY, ctx));
    EXPECT_EQ(CfgGetLastError(ctx), 1);
    EXPECT_EQ(IniText(printerName, u"VstVersion", lone), u"199");
}

TEST_F(UiFilesTest, ExportWritesTheResidentSettingsIntoTheSharedExportFile) {
    WCHAR exportPath[MAX_PATH] = {};
    ASSERT_NE(StoBuildCommonFolderPath(exportPath, MAX_PATH, kExportFileName, ctx), nullptr);
    ASSERT_NE(exportPath[0], 0);
    EXPECT_TRUE(UiExportSettingsFile(printer, kFile, 0, ctx));
    WCHAR sections[4096] = {};
    ASSERT_GT(GetPrivateProfileSectionNamesW(sections, 4096, exportPath), 0u);
    EXPECT_EQ(std::u16string(sections), kVsdSectionName);
    Set(Item::dmDefaultSource, 4);
    EXPECT_TRUE(UiWriteExportTextFile(printer, kFile, 0, ctx));
    EXPECT_EQ(IniText(kVsdSectionName, Key(Item::dmDefaultSource), exportPath), u"4");
    EXPECT_FALSE(ReadRootFile(kFile).has_value()) << "the given path is only the fallback";
    EXPECT_EQ(std::u16string(CfgGetPrinterName(ctx)), printerName);
}

TEST_F(UiFilesTest, DefaultSettingsFileIsWrittenWhenTheModelNamesOne) {
    const std::u16string defaults = std::u16string(CfgGetDriverDir(ctx)) + u"default.vsb";
    // No "DefaultVst": nothing is written.
    EXPECT_TRUE(UiSaveDefaultSettingsFile(ctx));
    EXPECT_FALSE(ReadRootFile(defaults).has_value());

    // Named but missing: created with the header and the printer items.
    WriteKey(language, u"DefaultVst", u"default.vsb", modelIni);
    EXPECT_TRUE(UiSaveDefaultSettingsFile(ctx));
    EXPECT_NE(IniText(language, u"VstVersion", defaults), u"\x1");

    // Present: header and printer items go into the language section; the user code does not.
    WriteKey(u"other", u"kept", u"yes", defaults);
    Set(Item::zdmLock000InfoBitTray, 1);
    EXPECT_TRUE(UiSaveDefaultSettingsFile(ctx));
    EXPECT_NE(IniText(language, u"VstVersion", defaults), u"\x1");
    EXPECT_EQ(IniText(language, Key(Item::zdmLock000InfoBitTray), defaults), u"1");
    EXPECT_EQ(IniText(language, Key(Item::zdmLogCode), defaults), u"\x1");
    EXPECT_EQ(IniText(u"other", u"kept", defaults), u"yes");
}

}  // namespace
