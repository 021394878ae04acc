// The checks and helpers the status and capability items share: names and paths in 8-bit
// text (with double-byte characters), the small tables, installed fonts, file kinds, the
// writable-path probe and the model views on a session of a reference model.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api_session_fixture.h"
#include "root_files.h"
#include "qsvl/settings.h"
#include "settings/language.h"
#include "settings/status_bytes.h"
#include "store/color_profiles.h"
#include "store/ini_access.h"
#include "table_ids.h"

namespace {

TEST(ApiNames, PathAndNameCharacters) {
    struct Case {
        const char* text;
        BOOL path;       // ApiCheckPathChars with backslash
        BOOL fileName;   // ApiIsValidFileName
        BOOL validPath;  // ApiIsValidPath (drive prefix passed over)
    } cases[] = {
        {"report.vpo", TRUE, TRUE, TRUE},
        {"dir\\report.vpo", TRUE, FALSE, TRUE},
        {"C:\\dir\\report.vpo", FALSE, FALSE, TRUE},
        {"a/b", FALSE, FALSE, FALSE},
        {"a;b", FALSE, FALSE, FALSE},
        {"what?", FALSE, FALSE, FALSE},
        {"say \"hi\"", FALSE, FALSE, FALSE},
        {"", TRUE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApiCheckPathChars(c.text, TRUE), c.path);
        EXPECT_EQ(ApiIsValidFileName(c.text), c.fileName);
        EXPECT_EQ(ApiIsValidPath(c.text), c.validPath);
    }
    EXPECT_FALSE(ApiCheckPathChars(nullptr, TRUE));
    EXPECT_FALSE(ApiIsValidPath(nullptr));
}

TEST(ApiNames, DoubleByteTrailBytesAreNotSeparators) {
    ScopedMachineRoot root;
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    // 0x95 0x5C: a character whose trail byte is the backslash code; 0x83 0x7C: trail '|'.
    const char withBackslashTrail[] = {'a', static_cast<char>(0x95), 0x5C, 'b', 0};
    const char withBarTrail[] = {static_cast<char>(0x83), 0x7C, 0};
    EXPECT_TRUE(ApiIsValidFileName(withBackslashTrail));
    EXPECT_TRUE(ApiIsValidFileName(withBarTrail));
    EXPECT_FALSE(ApiContainsChar(withBackslashTrail, '\\'));
    EXPECT_STREQ(ApiFindFileNamePart(withBackslashTrail), withBackslashTrail);
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
    // In the single-byte code page the same bytes are a backslash.
    EXPECT_FALSE(ApiIsValidFileName(withBackslashTrail));
}

TEST(ApiNames, OverlayPathsAndExtensions) {
    struct Case {
        const char* text;
        BOOL overlay;
    } cases[] = {
        {"C:\\forms\\letter.vpo", TRUE}, {"C:\\forms\\letter.VPO", TRUE}, {"\\\\srv\\f\\x.Vpo", TRUE},
        {"letter.vpo", FALSE},  // no folder
        {"C:\\forms\\letter.vp", FALSE}, {"C:\\forms\\letter.vpox", FALSE}, {"C:\\forms.vpo\\letter", FALSE},
        {"C:\\for*ms\\letter.vpo", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(ApiIsOverlayFilePath(c.text), c.overlay) << c.text;
    size_t n = 99;
    EXPECT_STREQ(ApiFindExtensionPart("C:\\a.b\\file.txt", &n), "txt");
    EXPECT_EQ(n, 3u);
    EXPECT_STREQ(ApiFindExtensionPart("file.txt", &n), "file.txt");
    EXPECT_EQ(n, 0u);
    EXPECT_STREQ(ApiFindFileNamePart("C:\\a\\b.c"), "b.c");
    EXPECT_TRUE(ApiIsAlphanumeric("abcXYZ019"));
    EXPECT_TRUE(ApiIsAlphanumeric(""));
    EXPECT_FALSE(ApiIsAlphanumeric("ab-c"));
    for (LONG v : {1, 2, 3}) EXPECT_TRUE(ApiIsDuplexKind(v));
    for (LONG v : {0, 4, -1}) EXPECT_FALSE(ApiIsDuplexKind(v));
}

TEST(ApiNames, TextsThatMayEnterALineOrAName) {
    struct Case {
        const char* text;
        BOOL safe;
    } cases[] = {{"Quarterly report", TRUE}, {"", TRUE},          {"two\r\nlines", FALSE}, {"tab\there", FALSE},
                 {"quote\"d", FALSE},        {"bell\a", FALSE},   {"del\x7f", FALSE},      {"caf\xe9", TRUE}};
    for (const Case& c : cases) EXPECT_EQ(ApiIsSafeLineText(c.text), c.safe) << c.text;
}

TEST(ApiTables, RowsAsStatedAndTheirLookups) {
    EXPECT_EQ(ApiFindFunctionSwitch(12, nullptr), Item::zdmFuncSelectCover);
    const ApiFunctionSwitchRow* row = nullptr;
    EXPECT_EQ(ApiFindFunctionSwitch(79, &row), Item::zdmFunc2SelectFolding);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->flags, 0);
    ApiFindFunctionSwitch(13, &row);
    EXPECT_EQ(row->flags, 2);
    EXPECT_EQ(ApiFindFunctionSwitch(7, &row), 0);
    EXPECT_EQ(row, nullptr);
    // The colour row of the low byte of an id.
    ASSERT_NE(ApiFindColour(0x105), nullptr);
    EXPECT_EQ(ApiFindColour(0x105)->red, 255);
    EXPECT_EQ(ApiFindColour(0x105)->green, 0);
    EXPECT_EQ(ApiFindColour(7), nullptr);
    // The tables whole, as the interface states them.
    EXPECT_EQ(std::vector<LONG>(std::begin(ApiWatermarkKindTable), std::end(ApiWatermarkKindTable)),
              std::vector<LONG>({1, 2, 3, 128}));
    const LONG loadShare[][2] = {{0, 0}, {0, 16}, {1, 1}, {1, 17}, {2, 2}, {3, 18}};
    ASSERT_EQ(std::size(loadShare), kApiLoadShareModeRows);
    for (size_t i = 0; i < kApiLoadShareModeRows; ++i) {
        EXPECT_EQ(ApiLoadShareModeTable[i].group, loadShare[i][0]) << "load-share row " << i;
        EXPECT_EQ(ApiLoadShareModeTable[i].type, loadShare[i][1]) << "load-share row " << i;
    }
    const LONG traySlots[] = {1,   3,   2,   256, 261, 262, 263, 0, 0, 0,  0, 0, 0,   298, 295, 296,
                              287, 288, 289, 290, 0,   0,   0,   0, 0, 11, 0, 4, 4, 286, 0,   0};
    ASSERT_EQ(std::size(traySlots), kApiTraySlots);
    for (size_t i = 0; i < kApiTraySlots; ++i) EXPECT_EQ(ApiTraySlotTable[i], traySlots[i]) << "slot " << i;
    const ApiFunctionSwitchRow switches[] = {
        {11, Item::zdmFuncSelectScale, 0},     {12, Item::zdmFuncSelectCover, 3},      {13, Item::zdmFuncSelectMark, 2},
        {14, Item::zdmFuncSelectNup, 0},       {15, Item::zdmFuncSelectDuplex, 0},     {17, Item::zdmFuncSelectWaterMark, 0},
        {18, Item::zdmFuncSelectMargin, 0},    {19, Item::zdmFuncSelectSort, 0},       {20, Item::zdmFuncSelectStaple, 0},
        {21, Item::zdmFuncSelectPunch, 0},     {262, Item::zdmUseUserMacro, 0},        {264, Item::zdmFuncSelectTonerSave, 0},
        {51, Item::zdmFuncSelectFold, 0},      {55, Item::zdmFuncSelectCopyProtect, 0},
        {58, Item::zdmExtOutput2OrientationManualTray, 0},                             {79, Item::zdmFunc2SelectFolding, 0},
    };
    ASSERT_EQ(std::size(switches), kApiFunctionSwitchRows);
    for (size_t i = 0; i < kApiFunctionSwitchRows; ++i) {
        const ApiFunctionSwitchRow& r = ApiFunctionSwitchTable[i];
        EXPECT_EQ(r.statusId, switches[i].statusId) << "row " << i;
        EXPECT_EQ(r.switchSetting, switches[i].switchSetting) << "row " << i;
        EXPECT_EQ(r.flags, switches[i].flags) << "row " << i;
    }
    const BYTE colours[][4] = {{0, 0, 0, 0}, {1, 255, 0, 0}, {2, 0, 255, 0}, {3, 0, 0, 255}, {4, 0, 255, 255},
                               {5, 255, 0, 255}, {6, 255, 255, 0}};
    ASSERT_EQ(std::size(colours), kApiColourRows);
    for (size_t i = 0; i < kApiColourRows; ++i) {
        const ApiColourRow& c = ApiColourTable[i];
        EXPECT_EQ(std::vector<BYTE>({c.id, c.red, c.green, c.blue}),
                  std::vector<BYTE>(std::begin(colours[i]), std::end(colours[i])))
            << "colour " << i;
    }
    EXPECT_EQ(ApiLoadShareValueKey(17), 2673);
    EXPECT_EQ(ApiLoadShareValueKey(5), 0);
    size_t adjustRows = 0;
    for (const ApiAdjustObjectRow* r = ApiAdjustObjectTable; r->base != 0; ++r) ++adjustRows;
    EXPECT_EQ(adjustRows, kApiAdjustObjectRows);
    // The first row of a base counts; another column or no row gives the setting back.
    EXPECT_EQ(ApiMapAdjustObjectItem(Item::zdmBrightness, 0), Item::wdmBrightnessText);
    EXPECT_EQ(ApiMapAdjustObjectItem(Item::zdmBrightness, 2), Item::wdmBrightnessImage);
    EXPECT_EQ(ApiMapAdjustObjectItem(Item::zdmBrightness, 3), Item::zdmBrightness);
    EXPECT_EQ(ApiMapAdjustObjectItem(Item::dmCopies, 1), Item::dmCopies);
}

class ApiEnvironmentTest : public MachineRootTest {};

TEST_F(ApiEnvironmentTest, InstalledFontsAreTrueTypeFamiliesByExactName) {
    // The display context lists the fonts the machine has: the Windows faces (drawn with the
    // families the set-up installs) and the installed families none of them is drawn with.
    struct Case {
        const char* name;
        BOOL found;
    } cases[] = {{"Arial", TRUE},        {"Courier New", TRUE},  {"MS Gothic", TRUE},     {"Liberation Sans", TRUE},
                 {"arial", FALSE},       {"Ari", FALSE},         {"@Arial", FALSE},       {"No Such Face", FALSE},
                 {"", FALSE},            {"DejaVu Sans", FALSE}, {"MS Shell Dlg", FALSE}};
    for (const Case& c : cases) EXPECT_EQ(ApiIsFontInstalled(c.name), c.found) << c.name;
    EXPECT_FALSE(ApiIsFontInstalled(nullptr));
}

TEST_F(ApiEnvironmentTest, FileKindsAndTheWritableProbe) {
    CreateDirectoryW(u"C:\\forms", nullptr);
    ASSERT_TRUE(WriteRootFile(u"C:\\forms\\letter.VPO", "overlay"));
    ASSERT_TRUE(WriteRootFile(u"C:\\forms\\letter.txt", "text"));
    EXPECT_TRUE(ApiCheckFileType(kApiFileOverlay, "C:\\forms\\letter.VPO"));
    EXPECT_FALSE(ApiCheckFileType(kApiFileOverlay, "C:\\forms\\letter.txt"));
    EXPECT_FALSE(ApiCheckFileType(kApiFileOverlay, "C:\\forms\\missing.vpo"));
    EXPECT_FALSE(ApiCheckFileType(kApiFileOverlay, "forms\\letter.VPO"));  // not absolute
    EXPECT_FALSE(ApiCheckFileType(kApiFileBitmap, "C:\\forms\\letter.txt"));
    EXPECT_FALSE(ApiCheckFileType(1, "C:\\forms\\letter.VPO"));

    char full[MAX_PATH] = {};
    // One missing folder is made for the probe and taken away again.
    EXPECT_TRUE(ApiProbeWritablePath("C:\\forms\\new\\out.prn", full, sizeof full));
    EXPECT_NE(std::string(full).find("out.prn"), std::string::npos);
    EXPECT_EQ(GetFileAttributesW(u"C:\\forms\\new"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"C:\\forms\\new\\out.prn"), INVALID_FILE_ATTRIBUTES);
    // Two missing folders are not made; a short output buffer is never overrun.
    EXPECT_FALSE(ApiProbeWritablePath("C:\\none\\deeper\\out.prn", nullptr, 0));
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_TRUE(ApiProbeWritablePath("C:\\forms\\letter.txt", small, 4));
    EXPECT_EQ(small[3], 0);
    EXPECT_EQ(small[4], 'x');
}

class ApiModelViewTest : public ApiSessionTest {};

TEST_F(ApiModelViewTest, ValueListsAreBoundedByTheCallersCapacity) {
    const DWORD session = OpenSession("P");
    ApiPrinterScope printer(session, false);
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    const LONG count = ApiListValueIds(ctx, Item::zdmMediaType, nullptr, 0, 0);
    ASSERT_GT(count, 1);
    std::vector<WORD> ids(static_cast<size_t>(count) + 1, 0xBEEF);
    EXPECT_EQ(ApiListValueIds(ctx, Item::zdmMediaType, ids.data(), static_cast<size_t>(count), 0), count);
    EXPECT_EQ(ids.back(), 0xBEEF);
    std::vector<WORD> shortList(static_cast<size_t>(count) - 1 + 1, 0xBEEF);
    EXPECT_EQ(ApiListValueIds(ctx, Item::zdmMediaType, shortList.data(), static_cast<size_t>(count) - 1, 0), -1);
    EXPECT_EQ(shortList.back(), 0xBEEF);
    // Names at strides, each ended inside its stride.
    const size_t stride = 8;
    std::vector<char> names(stride * static_cast<size_t>(count) + 1, '#');
    EXPECT_EQ(ApiListValueNames(ctx, Item::zdmMediaType, names.data(), stride, static_cast<size_t>(count), 0), count);
    for (LONG i = 0; i < count; ++i) EXPECT_EQ(names[static_cast<size_t>(i) * stride + stride - 1], 0);
    EXPECT_EQ(names.back(), '#');
    // A setting without a list answers -1.
    EXPECT_EQ(ApiListValueIds(ctx, Item::dmCopies, nullptr, 0, 0), -1);
    // A value's public id leads back to its code.
    ids.assign(static_cast<size_t>(count), 0);
    ApiListValueIds(ctx, Item::zdmMediaType, ids.data(), ids.size(), 0);
    EXPECT_NE(ApiFindValueByPublicId(ctx, Item::zdmMediaType, ids[0]), 0);
    EXPECT_EQ(ApiFindValueByPublicId(ctx, Item::zdmMediaType, 0xFFFF), 0);
}

// The copy-protection dialog's four lists name their choices: an outside program lists each
// setting's stored codes in the model's order and finds each choice's name by its code.
TEST_F(ApiModelViewTest, TheCopyProtectionListsOfferTheirChoicesByTheirCodes) {
    const DWORD session = OpenSession("P");
    ApiPrinterScope printer(session, false);
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    const struct {
        WORD setting;
        std::vector<WORD> codes;
        WORD code, value;  // a code and the name it stands for
    } lists[] = {
        {Item::zdmCopyProtectColor, {0, 4, 5, 6}, 5, Resource::IDS_ILLEGALCOPY_COLOR_MAGENTA},
        {Item::zdmCopyProtectPosi, {0, 1, 2, 4, 8, 16, 32}, 32, Resource::IDS_STAMP_POS_BR},
        {Item::zdmCopyProtectFontStyle, {0, 1, 2, 3}, 3, Resource::IDS_STAMP_FONTSTYLE_BOLDITALIC},
        {Item::zdmCopyProtectTileMask, {1, 2, 3, 4}, 4, Resource::IDB_ILLEGALCOPY_MASK_CHECKS},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.setting);
        std::vector<WORD> codes(16, 0);
        const LONG count = ApiListValueIds(ctx, l.setting, codes.data(), codes.size(), 0);
        ASSERT_EQ(count, static_cast<LONG>(l.codes.size()));
        codes.resize(static_cast<size_t>(count));
        EXPECT_EQ(codes, l.codes);
        EXPECT_EQ(ApiFindValueByPublicId(ctx, l.setting, l.code), l.value);
    }
}

// A colour profile of the printer's list is named to outside programs by its stored name, on
// a model whose profile dialog binds its name control to no text setting.
TEST_F(ApiModelViewTest, AColourProfileIsNamedByItsStoredName) {
    const DWORD session = OpenSession("P");
    ApiPrinterScope printer(session, false);
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    LPCWSTR ini = CfgGetIniPath(ctx);
    ASSERT_TRUE(StoWriteIniString(CfgGetLanguageCode(ctx), u"CmmCount", u"1", ini));
    WCHAR section[64] = {};
    StoFormatCmmSection(ctx, section, 0);
    ASSERT_TRUE(StoWriteIniString(section, u"zdmColorMatchingMode", u"Studio", ini));
    ASSERT_EQ(ApiGetCmmCount(ctx), 1);
    char text[64] = {};
    EXPECT_TRUE(ApiLoadCmmEntry(ctx, 0, text, sizeof text));
    EXPECT_STREQ(text, "Studio");
}

TEST_F(ApiModelViewTest, AControlWithoutConditionsIsEnabledButNotShown) {
    // The user-code control of the initial-settings dialog: the reference model gives its
    // key no condition block, so nothing disables it, and nothing says it is shown.
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(ApiIsControlAvailable(ctx, 1010, 2570, 0), 0);
    EXPECT_NE(ApiIsControlAvailable(ctx, 1010, 2570, kApiCheckJudge), 0);
    EXPECT_EQ(ApiIsControlAvailable(ctx, 1010, 2570, kApiCheckItem), 0);
    EXPECT_EQ(ApiIsControlAvailable(ctx, 1010, 65000, 0), 0);  // no such control
}

TEST_F(ApiModelViewTest, EnvironmentOfTheSession) {
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    EXPECT_FALSE(ApiIsTerminalServerLocked(ctx));
    CfgWriteTse(ctx, 1);
    CfgWriteAdmin(ctx, 0);
    EXPECT_TRUE(ApiIsTerminalServerLocked(ctx));
    EXPECT_TRUE(ApiIsTerminalServerUserLocked(ctx));
    CfgWriteAdmin(ctx, 1);
    EXPECT_FALSE(ApiIsTerminalServerUserLocked(ctx));
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmOSKind), 2u);
    CfgSetItemValue(ctx, Item::zdmUseUserMacro, 1);
    CfgSetItemValue(ctx, Item::zdmUserPrintMacro, 160);
    EXPECT_TRUE(ApiIsUserMacroQuality(ctx));
    CfgSetItemValue(ctx, Item::zdmUserPrintMacro, 32);
    EXPECT_FALSE(ApiIsUserMacroQuality(ctx));
    // The model INI's interface bits.
    WriteModelIni(16, 0x205);
    ApiPrinterScope printer(session, false);
    EXPECT_EQ(ApiReadFunc1Bits(ctx), 0x205u);
    EXPECT_TRUE(ApiHasFunc1Bits(ctx, kApiFunc1Caps118));
    EXPECT_FALSE(ApiHasFunc1Bits(ctx, kApiFunc1Caps61Value255));
}

}  // namespace
