// Colour, quality, settings-file, preset, load-share and driver-information status items
// through QSVLDrvSetStatus/QSVLDrvGetStatus, on both reference models.
#include <platform/control.h>

#include <fstream>
#include <string>

#include "api/api_checks.h"
#include "machine_root.h"
#include "qsvl/presets.h"
#include "root_files.h"
#include "status/status_handlers_b.h"
#include "status_items_fixture.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "settings/change_flags.h"
#include "store/settings_files.h"

namespace {

using ColourItemsTest = ModelStatusItemsTest;
QSVL_ON_BOTH_MODELS(ColourItemsTest);

TEST_P(ColourItemsTest, AllPlanesOffIsRefused) {
    Open();
    QsvlGroupRecord r{};
    r.version = 1;
    EXPECT_EQ(Set(QSVL_STATUS_PLANES, r), -1);
}

TEST_P(ColourItemsTest, GatedColourItemsAnswerMinusOneWithoutTheirCapability) {
    Open();
    struct Case {
        DWORD id;
        DWORD caps;
    };
    for (const Case c : {Case{QSVL_STATUS_ICM_INTENT, 278}, Case{QSVL_STATUS_COLOUR_MATCHING, 281}}) {
        if (QSVLDrvGetCaps(session, c.caps, nullptr) > 0) continue;  // offered: nothing to refuse
        QsvlColourAdjustRecord r{};
        EXPECT_EQ(Get(c.id, r), -1) << c.id;
    }
    if (QSVLDrvGetCaps(session, 274, nullptr) == 0) {
        QsvlGroupRecord r{};
        r.version = 1;
        r.switchWord = 0;  // even turning toner save off needs its place
        EXPECT_EQ(Set(QSVL_STATUS_TONER_SAVE, r), -1);
    }
}

TEST_P(ColourItemsTest, AdjustmentByObjectWritesTheObjectsVariant) {
    Open();
    Put(Item::zdmAdjustMode, 1);
    Put(Item::zdmAdjustObject, 0);  // text
    const LONG base = Value(Item::zdmColorMode);
    QsvlColourAdjustRecord back{};
    ASSERT_EQ(Get(QSVL_STATUS_COLOUR_MODE, back), 32);
    EXPECT_EQ(back.value, static_cast<int16_t>(base));
    Put(Item::wdmColorModeText, 2);
    ASSERT_EQ(Get(QSVL_STATUS_COLOUR_MODE, back), 32);
    EXPECT_EQ(back.text, 2);
    // A colour mode that only images take is refused for text.
    QsvlColourAdjustRecord r{};
    r.version = 1;
    r.value = 255;
    EXPECT_EQ(Set(QSVL_STATUS_COLOUR_MODE, r), -1);
}

// What an outside program is told of the colour adjustments: both printers offer brightness and
// contrast from -50 to 50; saturation and colour balance only the colour copier (the monochrome
// printer answers 0 for them, as it does for every gated capability it does not offer).
TEST_P(ColourItemsTest, AdjustmentRangesAreOfferedWhereThePrinterHasThem) {
    Open();
    const bool colour = std::string(GetParam()).find("C4525") != std::string::npos;
    struct Case {
        DWORD caps;
        LONG colourAnswer;
        LONG monoAnswer;
    };
    constexpr LONG kMinus50 = 0x10000 - 50;  // the low 16 bits of -50
    const Case cases[] = {
        {62, 1, 1},   {63, 1, 1},                // brightness, contrast
        {64, 1, 0},   {65, 1, 0},                // saturation, colour balance
        {258, 50, 50}, {259, kMinus50, kMinus50}, // brightness range
        {260, 50, 50}, {261, kMinus50, kMinus50}, // contrast range
        {262, 50, 0}, {263, kMinus50, 0},         // saturation range
        {264, 50, 0}, {265, kMinus50, 0},         // colour-balance range
    };
    for (const Case& c : cases)
        EXPECT_EQ(QSVLDrvGetCaps(session, c.caps, nullptr), colour ? c.colourAnswer : c.monoAnswer) << c.caps;
}

using FileItemsTest = ModelStatusItemsTest;
QSVL_ON_BOTH_MODELS(FileItemsTest);

// A settings file under the printer's name section with a name and a two-line comment.
std::u16string WriteSettingsFile(const char* name) {
    const std::u16string path = u"C:\\_qsvl\\" + U16(name);
    const std::string text = std::string("[P]\r\nVstVersion=760\r\nwdmPresetName=Office\r\n") +
                             "wdmPresetComment=first\\nsecond\r\n";
    EXPECT_TRUE(WriteRootFile(path, text));
    return path;
}

TEST_P(FileItemsTest, SettingsFileNeedsAnAbsolutePathOfAnExistingFile) {
    Open();
    struct Case {
        const char* path;
    };
    for (const Case c : {Case{"relative\\file.vst"}, Case{"C:\\_qsvl\\missing.vst"}, Case{"C:\\_qsvl"}, Case{""}}) {
        QsvlSettingsFileRecord r{};
        r.version = 1;
        std::strcpy(r.path, c.path);
        EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), -1) << c.path;
        EXPECT_EQ(LastError(), 10u) << c.path;
        EXPECT_EQ(Get(QSVL_STATUS_SETTINGS_FILE, r), -1) << c.path;
        EXPECT_EQ(LastError(), 10u) << c.path;
    }
    // A path that fills its field without a terminator is not read past the field.
    QsvlSettingsFileRecord r{};
    r.version = 1;
    std::memset(r.path, 'A', sizeof r.path);
    EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), -1);
    EXPECT_EQ(LastError(), 10u);
}

TEST_P(FileItemsTest, SettingsFileIsRefusedUnderAFileMergeWithoutANewCode) {
    Open();
    Put(Item::zdmPrnMethod, 5);
    WriteSettingsFile("merge.vst");
    QsvlSettingsFileRecord r{};
    r.version = 1;
    std::strcpy(r.path, "C:\\_qsvl\\merge.vst");
    {
        // The handler itself: the dispatcher presets 7 around it.
        ApiPrinterScope printer(session, true);
        MarkLastError();
        EXPECT_EQ(ApiSetSettingsFile(session, 1, reinterpret_cast<BYTE*>(&r), nullptr, 0), -1);
        EXPECT_EQ(LastError(), 4242u);
    }
}

TEST_P(FileItemsTest, ApplyingASettingsFileAsksNoAdministratorRights) {
    Open();
    Put(Item::dmCopies, 3);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), u"C:\\_qsvl\\rights.vst", 0, Ctx()));
    }
    Put(Item::dmCopies, 7);
    PlatSetAdministrator(false);
    QsvlSettingsFileRecord r{};
    r.version = 1;
    std::strcpy(r.path, "C:\\_qsvl\\rights.vst");
    EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), 0) << LastError();
    EXPECT_EQ(Value(Item::dmCopies), 3);
}

TEST_P(FileItemsTest, AnAppliedSettingsFileIsTakenAndARejectedOneLeavesTheSession) {
    Open();
    PlatSetAdministrator(true);
    const std::u16string path = u"C:\\_qsvl\\apply.vst";
    Put(Item::dmCopies, 3);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), path.c_str(), 0, Ctx()));
    }
    Put(Item::dmCopies, 7);
    QsvlSettingsFileRecord r{};
    r.version = 1;
    std::strcpy(r.path, "C:\\_qsvl\\apply.vst");
    ASSERT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), 0) << LastError();
    EXPECT_EQ(Value(Item::dmCopies), 3);
    // A file whose header the store rejects: refused, and the session keeps its settings.
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\bad.vst", "[P]\r\nVstVersion=1\r\ndmCopies=9\r\n"));
    Put(Item::dmCopies, 5);
    std::strcpy(r.path, "C:\\_qsvl\\bad.vst");
    EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), -1);
    EXPECT_EQ(LastError(), 1001u);
    EXPECT_EQ(Value(Item::dmCopies), 5);
}

TEST_P(FileItemsTest, AFileLackingSomeKeysIsAppliedWithWhatItHolds) {
    // A file of this machine and version that lacks one setting's key (an older file, or one
    // written by hand): the import takes every setting it holds, and the item applies them.
    Open();
    Put(Item::dmCopies, 3);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), u"C:\\_qsvl\\short.vst", 0, Ctx()));
    }
    std::string text = ReadRootFile(u"C:\\_qsvl\\short.vst").value_or("");
    const size_t key = text.find("\ndmOrientation=");
    ASSERT_NE(key, std::string::npos);
    text.erase(key + 1, text.find('\n', key + 1) - key);
    ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\short.vst", text));
    Put(Item::dmCopies, 7);
    QsvlSettingsFileRecord r{};
    r.version = 1;
    std::strcpy(r.path, "C:\\_qsvl\\short.vst");
    EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), 0) << LastError();
    EXPECT_EQ(Value(Item::dmCopies), 3);
}

TEST_P(FileItemsTest, AnImportThatTakesNothingIsRefusedWithItsCode) {
    // Files the import takes nothing of, without a rejected header to say so: a path in the
    // long form names an existing file, but the store reads settings files only from drive
    // paths; a file larger than the store reads. The item refuses them rather than answer
    // that the file was applied.
    Open();
    PlatSetAdministrator(true);
    Put(Item::dmCopies, 3);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), u"C:\\_qsvl\\long.vst", 0, Ctx()));
    }
    std::vector<const char*> paths = {"\\\\?\\C:\\_qsvl\\long.vst"};
    // The large file on one model only: what refuses it does not depend on the model.
    if (std::string(GetParam()).find("C4525") != std::string::npos) {
        std::string large = ReadRootFile(u"C:\\_qsvl\\long.vst").value_or("");
        ASSERT_FALSE(large.empty());
        large += "[padding]\r\n" + std::string(kIni8FileLimit, ';') + "\r\n";
        ASSERT_TRUE(WriteRootFile(u"C:\\_qsvl\\large.vst", large));
        paths.push_back("C:\\_qsvl\\large.vst");
    }
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        Put(Item::dmCopies, 7);
        QsvlSettingsFileRecord r{};
        r.version = 1;
        std::strcpy(r.path, path);
        MarkLastError();
        EXPECT_EQ(Set(QSVL_STATUS_SETTINGS_FILE, r), -1);
        EXPECT_EQ(LastError(), 1001u);
        EXPECT_EQ(Value(Item::dmCopies), 7);
    }
}

TEST_P(FileItemsTest, ReadingASettingsFileLeavesTheSessionAndAnswersCrLf) {
    Open();
    // A file the store writes from the session, with the copies the session then leaves.
    const std::u16string path = u"C:\\_qsvl\\read.vst";
    Put(Item::dmCopies, 3);
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), path.c_str(), 0, Ctx()));
    }
    ASSERT_TRUE(StoWriteIniString(u"P", u"wdmPresetName", u"Office", path.c_str()));
    ASSERT_TRUE(StoWriteIniString(u"P", u"wdmPresetComment", u"first\\nsecond", path.c_str()));
    Put(Item::dmCopies, 7);
    std::vector<BYTE> before(Ctx()->devmode, Ctx()->devmode + kDevmodeBufferSize);
    QsvlSettingsFileRecord r{};
    std::strcpy(r.path, "C:\\_qsvl\\read.vst");
    ASSERT_EQ(Get(QSVL_STATUS_SETTINGS_FILE, r), 824) << LastError() << " " << CfgGetLastError(Ctx());
    EXPECT_STREQ(r.name, "Office");
    EXPECT_STREQ(r.comment, "first\r\nsecond");
    EXPECT_EQ(std::memcmp(before.data(), Ctx()->devmode, kDevmodeSize), 0);
}

TEST_P(FileItemsTest, PresetNumbersAreCheckedAgainstTheList) {
    Open(13);
    QsvlSettingsFileRecord r{};
    r.version = 1;
    r.presetNumber = 1;
    EXPECT_EQ(Set(QSVL_STATUS_PRESET, r), -1);  // the first layout carries no preset
    r.version = 2;
    r.presetNumber = 0;
    EXPECT_EQ(Set(QSVL_STATUS_PRESET, r), -1);
    r.presetNumber = static_cast<DWORD>(StoReadPresetCount(Ctx())) + 1;
    EXPECT_EQ(Set(QSVL_STATUS_PRESET, r), -1);
    if (QSVLDrvGetCaps(session, 85, nullptr) > 0) {
        QsvlSettingsFileRecord g{};
        g.presetNumber = 0;  // the current preset: only from level 14
        EXPECT_EQ(Get(QSVL_STATUS_PRESET, g, 2), -1);
        EXPECT_EQ(LastError(), 7u);
    }
}

TEST_P(FileItemsTest, APresetIsSelectedAndItsNameAndCommentReadBack) {
    Open();
    const std::u16string path = u"C:\\_qsvl\\preset.vst";
    {
        ApiPrinterScope printer(session, true);
        ASSERT_TRUE(StoSaveSettingsFile(printer.handle(), path.c_str(), SF_PRESET, Ctx()));
    }
    ASSERT_NE(CfgAppendPresetEntry(Ctx(), path.c_str(), u"Draft", u"two\\nlines"), 0);
    QsvlSettingsFileRecord r{};
    r.version = 2;
    r.presetNumber = 1;
    ASSERT_EQ(Set(QSVL_STATUS_PRESET, r), 0) << LastError();
    EXPECT_EQ(static_cast<signed char>(Value(Item::zdmPresetNo)), 0);
    // A preset whose file is gone is not selected.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(Set(QSVL_STATUS_PRESET, r), -1);
    QsvlSettingsFileRecord back{};
    back.presetNumber = 0;  // the current preset
    ASSERT_EQ(Get(QSVL_STATUS_PRESET, back), 824) << LastError();
    EXPECT_STREQ(back.name, "Draft");
    EXPECT_STREQ(back.comment, "two\r\nlines");
    back = {};
    back.presetNumber = 2;  // beyond the list
    EXPECT_EQ(Get(QSVL_STATUS_PRESET, back), -1);
    EXPECT_EQ(LastError(), 7u);
}

TEST_P(FileItemsTest, LoadShareWithoutAnAvailableRowIsRefused) {
    Open();
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 77;  // no row carries this public value
    EXPECT_EQ(Set(QSVL_STATUS_LOAD_SHARE, r), -1);
}

// The load-share rows marked available for a test, and their marks put back at its end: the
// table is process-wide, and no model of this build binds a node to the load-share setting,
// so no session's refresh marks a row.
class AvailableLoadShareRows {
public:
    explicit AvailableLoadShareRows(const std::vector<size_t>& rows) {
        for (size_t i = 0; i < kApiLoadShareModeRows; ++i) {
            kept_[i] = Rows()[i].available;
            Rows()[i].available = 0;
        }
        for (size_t row : rows) Rows()[row].available = 1;
    }
    ~AvailableLoadShareRows() {
        for (size_t i = 0; i < kApiLoadShareModeRows; ++i) Rows()[i].available = kept_[i];
    }

private:
    static ApiLoadShareModeRow* Rows() { return ApiLoadShareModeTable; }
    LONG kept_[kApiLoadShareModeRows] = {};
};

TEST_P(FileItemsTest, LoadShareTakesTheFirstAvailableRowOfThePublicValue) {
    // Rows {public value, load-share value}: {0, 0}, {0, 16}, {1, 1}, {1, 17}, {2, 2}, {3, 18}.
    Open();
    struct Case {
        std::vector<size_t> available;
        DWORD publicValue;
        LONG answer;
        LONG loadShare;  // after the change
    };
    const Case cases[] = {
        {{0, 1}, 0, 1, 0},     // both rows of 0 available: the first
        {{1}, 0, 1, 16},       // its first row unavailable: the second
        {{2, 3}, 1, 1, 1},     {{3}, 1, 1, 17}, {{5}, 3, 1, 18},
        {{0, 2, 4}, 3, -1, 5}, // no available row of 3: refused, the setting unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "public value " << c.publicValue);
        const AvailableLoadShareRows rows(c.available);
        Put(Item::zdmLoadShare, 5);
        QsvlGroupRecord r{};
        r.version = 1;
        r.a = c.publicValue;
        {
            ApiPrinterScope printer(session, true);
            EXPECT_EQ(ApiSetLoadShare(session, QSVL_STATUS_LOAD_SHARE, reinterpret_cast<BYTE*>(&r), nullptr, 0), c.answer);
        }
        EXPECT_EQ(Value(Item::zdmLoadShare), c.loadShare);
    }
}

TEST_P(FileItemsTest, LoadShareIsVerifiedAndReadByTheAvailableRows) {
    Open();
    // VERIFY: every available row of the public value carries the current setting.
    struct VerifyCase {
        std::vector<size_t> available;
        DWORD publicValue;
        LONG loadShare;
        LONG answer;
    };
    const VerifyCase verifies[] = {
        {{3}, 1, 17, 1}, {{2, 3}, 1, 17, -1}, {{2}, 1, 17, -1}, {{}, 1, 17, 1}, {{1}, 0, 16, 1},
    };
    for (const VerifyCase& c : verifies) {
        SCOPED_TRACE(testing::Message() << "verify " << c.publicValue << " with " << c.loadShare);
        const AvailableLoadShareRows rows(c.available);
        Put(Item::zdmLoadShare, c.loadShare);
        QsvlGroupRecord r{};
        r.version = 1;
        r.a = c.publicValue;
        EXPECT_EQ(ApiVerifyLoadShare(session, QSVL_STATUS_LOAD_SHARE, reinterpret_cast<BYTE*>(&r), nullptr, 0), c.answer);
    }
    // GET: the public value of the available row of the current setting; the caller's word
    // stays where no available row carries it.
    struct GetCase {
        std::vector<size_t> available;
        LONG loadShare;
        DWORD publicValue;
    };
    constexpr DWORD kUntouched = 0xCDCDCDCD;
    const GetCase gets[] = {
        {{0, 1, 2, 3, 4, 5}, 17, 1}, {{1}, 16, 0}, {{5}, 18, 3}, {{0, 2}, 17, kUntouched}, {{}, 0, kUntouched},
    };
    for (const GetCase& c : gets) {
        SCOPED_TRACE(testing::Message() << "read with " << c.loadShare);
        const AvailableLoadShareRows rows(c.available);
        Put(Item::zdmLoadShare, c.loadShare);
        QsvlGroupRecord r{};
        r.a = kUntouched;
        ASSERT_EQ(Get(QSVL_STATUS_LOAD_SHARE, r), 32);
        EXPECT_EQ(r.a, c.publicValue);
    }
}

using DriverInfoTest = ModelStatusItemsTest;
QSVL_ON_BOTH_MODELS(DriverInfoTest);

TEST_P(DriverInfoTest, VersionsAndUnknownSubCodes) {
    Open();
    QsvlDriverInfoRecord r{};
    r.subCode = QSVL_DRVINFO_VERSIONS;
    ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, r), 300);
    EXPECT_STREQ(r.text, "6.639");
    EXPECT_NE(r.u.driverVersion[0], 0);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_DRIVER_INFO, nullptr, 0), 300);
    // A sub-code without a row changes nothing and succeeds.
    QsvlDriverInfoRecord set{};
    set.version = 1;
    set.subCode = 100;
    // The device mode and the stored settings of section 2 stay as they were (section 3 holds
    // work values that the re-evaluation after every change computes again).
    const std::vector<BYTE> before(Ctx()->devmode, Ctx()->devmode + kSection3Offset);
    EXPECT_EQ(Set(QSVL_STATUS_DRIVER_INFO, set), 0);
    EXPECT_EQ(std::vector<BYTE>(Ctx()->devmode, Ctx()->devmode + kSection3Offset), before);
    // Read-only sub-codes refuse a change with their own code.
    set.subCode = QSVL_DRVINFO_PUNCH_NAMES;
    EXPECT_EQ(Set(QSVL_STATUS_DRIVER_INFO, set), -1);
    EXPECT_EQ(LastError(), 12u);
    set.subCode = QSVL_DRVINFO_COPY_STAMP;
    EXPECT_EQ(Get(QSVL_STATUS_DRIVER_INFO, set), -1);
    EXPECT_EQ(LastError(), 13u);
}

TEST_P(DriverInfoTest, TrackingIdKeepsTwentyCharactersAsGiven) {
    Open();
    QsvlDriverInfoRecord r{};
    r.version = 1;
    r.subCode = QSVL_DRVINFO_TRACKING_ID;
    std::strcpy(r.text, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    ASSERT_EQ(Set(QSVL_STATUS_DRIVER_INFO, r), 0) << LastError();
    QsvlDriverInfoRecord back{};
    back.subCode = QSVL_DRVINFO_TRACKING_ID;
    ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, back), 300);
    EXPECT_STREQ(back.text, "ABCDEFGHIJKLMNOPQRST");
    for (const char* text : {"ab\r\ncd", "a\"b", "x\ty"}) {
        std::strcpy(r.text, text);
        EXPECT_EQ(Set(QSVL_STATUS_DRIVER_INFO, r), 0) << text;
        ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, back), 300);
        EXPECT_STREQ(back.text, text);
    }
}

// The user-code control of the initial-settings dialog, shown: a node with a condition
// block whose conditions never hold, in place of the reference models' node (which hides
// the button, the user code being set on the device sheet's page).
constexpr char kUserCodeModel[] = R"(
*OpenUI *QXD_IDC_INIT_BUTTON_USERCODE: Boolean
*DefaultQXD_IDC_INIT_BUTTON_USERCODE: True
*CloseUI: *QXD_IDC_INIT_BUTTON_USERCODE
*Exclusive: {
  QXD_IDC_INIT_BUTTON_USERCODE NULL NULL NULL NULL NULL NULL NULL }
)";

LONG SetUserCode(DWORD session, const char* code) {
    QsvlDriverInfoRecord r{};
    r.version = 1;
    r.subCode = QSVL_DRVINFO_USER_CODE;
    std::strcpy(r.text, code);
    return QSVLDrvSetStatus(session, QSVL_STATUS_DRIVER_INFO, &r, nullptr, 0);
}

TEST_P(DriverInfoTest, UserCodeIsCheckedAndNeedsTheControlAndTheRights) {
    Open(16, kUserCodeModel, true, true);
    PlatSetAdministrator(true);
    struct Case {
        const char* code;
        LONG answer;
        DWORD error;  // 7: the dispatcher's code, no code of the handler's own
    };
    const Case cases[] = {{"123456789", -1, 7}, {"12a4", -1, 11}, {"", -1, 7}, {"4711", 0, 0}};
    for (const Case& c : cases) {
        MarkLastError();
        EXPECT_EQ(SetUserCode(session, c.code), c.answer) << c.code;
        EXPECT_EQ(LastError(), c.answer == 0 ? 4242u : c.error) << c.code;
    }
    WCHAR code[16] = {};
    CfgGetItemString(Ctx(), CfgFindItem(Ctx(), Item::zdmUserCode), code);
    EXPECT_EQ(std::u16string(code), u"4711");
    PlatSetAdministrator(false);
    EXPECT_EQ(SetUserCode(session, "1234"), -1);
    EXPECT_EQ(LastError(), 14u);
}

TEST_P(DriverInfoTest, UserCodeIsRefusedWhereTheControlIsNotShown) {
    Open();
    EXPECT_EQ(SetUserCode(session, "1234"), -1);
    EXPECT_EQ(LastError(), 7u);
}

// A GET hands back the stored user code of 1 to 8 characters and whether its control is
// shown; a longer or empty code leaves the caller's text as it was.
TEST_P(DriverInfoTest, UserCodeIsReadBackWithItsControlState) {
    Open(16, kUserCodeModel, true, true);
    struct Case {
        const char16_t* stored;
        const char* text;
    };
    const Case cases[] = {{u"4711", "4711"}, {u"12345678", "12345678"}, {u"", "sentinel"}};
    for (const Case& c : cases) {
        CfgSetItemString(Ctx(), CfgFindItem(Ctx(), Item::zdmUserCode), c.stored);
        QsvlDriverInfoRecord back{};
        back.subCode = QSVL_DRVINFO_USER_CODE;
        std::strcpy(back.text, "sentinel");
        ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, back), 300);
        EXPECT_STREQ(back.text, c.text);
        EXPECT_EQ(back.u.v.value, 1u);  // the control is shown
    }
}

// Punch names: mode 0 answers the size at 28; mode 1 writes the names into the caller's
// buffer of that size, its address at 28 (low half, not 0) and 32 (high half).
TEST_P(DriverInfoTest, PunchNamesGoToTheCallersBufferOfTheSizeModeZeroGave) {
    Open();
    QsvlDriverInfoRecord r{};
    r.subCode = QSVL_DRVINFO_PUNCH_NAMES;
    r.u.v.value = 2;  // no such mode
    EXPECT_EQ(Get(QSVL_STATUS_DRIVER_INFO, r), -1);
    EXPECT_EQ(LastError(), 7u);
    r.u.v.value = 1;  // mode 1 without an address
    r.u.v.buffer = 0;
    EXPECT_EQ(Get(QSVL_STATUS_DRIVER_INFO, r), -1);
    EXPECT_EQ(LastError(), 7u);
    r.u.v.value = 0;
    ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, r), 300);
    const DWORD needed = r.u.v.buffer;
    if (needed == 0) return;  // the model's punch option lists no names
    std::vector<char> buffer(needed + 8, '#');
    const uint64_t address = reinterpret_cast<uintptr_t>(buffer.data());
    ASSERT_NE(static_cast<uint32_t>(address), 0u);
    r.u.v.value = 1;
    r.u.v.buffer = static_cast<uint32_t>(address);
    r.u.v.bufferHigh = static_cast<uint32_t>(address >> 32);
    ASSERT_EQ(Get(QSVL_STATUS_DRIVER_INFO, r), 300);
    EXPECT_EQ(buffer[needed - 1], 0);
    EXPECT_EQ(buffer[needed - 2], 0);  // the list ends with its double terminator inside
    EXPECT_EQ(buffer[needed], '#');
}

}  // namespace
