// Change flags, charset codes, driver id, name characters, lock bits, tray settings, the
// setting-to-control search and the language tables.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"
#include "session/devmode_create.h"
#include "settings/setting_rules.h"

namespace {

// Gives the rule tests a context from TablesContext. The printer handle stays null by default, and
// the tests that need a model file path or printer data pass a real one.
class RulesTest : public SettingsTest {
protected:
    SettingsContext* Context(HANDLE printer = nullptr) { return TablesContext(printer); }
};

TEST_F(RulesTest, RaiseChangeFlags) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    struct Case {
        const char* what;
        DWORD start, bits, result;
    };
    // The high half is combined by OR, while a non-zero low half replaces the old one: 0x00200005
    // with 0x00010003 gives 0x0021 above and 3 below. A zero low half leaves the old one alone, as
    // in the first row. Passing 0 is a case of its own that wipes the whole word, where a plain OR
    // would change nothing.
    const Case cases[] = {
        {"bit 16 alone keeps the low half", 0x00000005, 0x00010000, 0x00010005},
        {"bit 16 with 3 replaces the low half", 0x00200005, 0x00010003, 0x00210003},
        {"0 clears everything", 0x04110005, 0, 0},
        {"high bits accumulate", 0x00010000, 0x04000000, 0x04010000},
    };
    for (const Case& c : cases) {
        // Slot 3 is the live flags word that CfgGetChangeFlags reads; slots 0 to 2 are the
        // snapshots used in the next test.
        ctx->work->historyStatus[3] = c.start;
        EXPECT_EQ(CfgRaiseChangeFlags(ctx, c.bits), c.result) << c.what;
        EXPECT_EQ(CfgGetChangeFlags(ctx), c.result) << c.what;
    }
}

TEST_F(RulesTest, ClearChangeFlagsReachesSnapshotsOnlyForTheTopBits) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    // All slots start with one ordinary bit (0x00010000) and one top bit (0x10000000). Clearing
    // the first changes the live word alone. Clearing the second also takes it out of the three
    // snapshots, which keep 0x00010000.
    for (DWORD& w : ctx->work->historyStatus) w = 0x10010000;
    CfgClearChangeFlags(ctx, 0x00010000);
    EXPECT_EQ(CfgGetChangeFlags(ctx), 0x10000000u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->work->historyStatus[i], 0x10010000u) << "snapshot " << i;
    CfgClearChangeFlags(ctx, 0x10000000);
    EXPECT_EQ(CfgGetChangeFlags(ctx), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->work->historyStatus[i], 0x00010000u) << "snapshot " << i;
}

TEST_F(RulesTest, CharsetCodes) {
    struct Case {
        UINT codePage;
        BYTE code;
    };
    // Code 0 means no entry, whether the page has an unlisted charset or is no ANSI page at all.
    // 1361 and 949 share 13, so a code cannot be turned back into a single code page.
    const Case cases[] = {
        {1252, 2}, {932, 1}, {1250, 3}, {1253, 4}, {1251, 5}, {1254, 6}, {1257, 7}, {936, 8},
        {950, 9},  {1255, 10}, {1256, 11}, {874, 12}, {1361, 13}, {949, 13},
        {1258, 0},  // Vietnamese: a charset the table does not list
        {437, 0},   // not an ANSI code page
    };
    for (const Case& c : cases) EXPECT_EQ(CfgCharsetCodeOfCodePage(c.codePage), c.code) << c.codePage;
    EXPECT_EQ(CfgCharsetCode(129), 13) << "Hangul shares Johab's code";
    EXPECT_EQ(CfgCharsetCode(255), 0);

    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
    EXPECT_EQ(CfgGetAnsiCharsetCode(), 2);
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    EXPECT_EQ(CfgGetAnsiCharsetCode(), 1);
}

TEST_F(RulesTest, AuthCharsetsByFlag) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    // Chosen here so that the expected charset code is 1, as in the table above; the result must
    // not depend on the page that another test or the host has set.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    struct Case {
        DWORD flags;
        ULONG_PTR user, password;
    };
    // Bit 0 selects the user name and bit 1 the password. With flags 2 the user name keeps its 9
    // and the password becomes 1.
    const Case cases[] = {{0, 9, 9}, {1, 1, 9}, {2, 9, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        // Both items return to 9 on every row, a code that page 932 does not give, so an item that
        // was skipped is recognisable.
        CfgSetItemValue(ctx, Item::zdmAuthUserNameCharSet, 9);
        CfgSetItemValue(ctx, Item::zdmAuthPasswordCharSet, 9);
        CfgSetAuthCharsets(ctx, c.flags);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmAuthUserNameCharSet), c.user) << c.flags;
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmAuthPasswordCharSet), c.password) << c.flags;
    }
    CfgSetItemToAnsiCharset(ctx, Item::zdmCharSet);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmCharSet), 1u);
}

TEST_F(RulesTest, DriverIdFromTheModelIni) {
    HANDLE printer = AddPrinter(u"Office");
    SettingsContext* ctx = Context(printer);
    ASSERT_NE(ctx, nullptr);
    const std::u16string path = CfgGetModelDataPath(ctx);
    // The size is asserted first because the next line reads the second character, which must be
    // the colon of a drive path for the file to be placed under the test root.
    ASSERT_GE(path.size(), 2u);
    ASSERT_EQ(path[1], u':');
    // 9 is neither the default nor a value in the file, so reading 0 afterwards shows that the
    // load stores the default instead of leaving the item alone.
    CfgSetItemValue(ctx, Item::zdmDriverID, 9);
    CfgLoadDriverId(ctx);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmDriverID), 0u) << "no file: the default 0";
    // Another section comes first and has its own DriverID. Reading 42 and not 5 shows that the
    // section is chosen by name, and the second load shows that the earlier miss was not
    // remembered.
    ASSERT_TRUE(WriteRootFile(path, "[Other Driver]\r\nDriverID=5\r\n[QSVL Test Driver]\r\nDriverID=42\r\n"));
    CfgLoadDriverId(ctx);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmDriverID), 42u);
}

TEST(ItemControlRefTest, FindsTheFirstRowOfTheLowHalf) {
    struct Case {
        DWORD item;
        WORD page, control;
    };
    // The last row passes 65549; its low 16 bits are 13, so it must find the same page and control
    // as the first row.
    const Case cases[] = {
        {13, 1002, 2007},  {54, 1002, 2064},  {53, 1002, 2066},  {8, 1002, 2017},
        {46, 1002, 2053},  {209, 1002, 2041}, {65, 1042, 2071},  {64, 1042, 2073},
        {128, 1038, 2633}, {129, 1038, 2635}, {37, 1001, 2001},  {0x10000 + 13, 1002, 2007},
    };
    for (const Case& c : cases) {
        const ItemControlRef* row = CfgFindItemControlRef(c.item);
        ASSERT_NE(row, nullptr) << c.item;
        EXPECT_EQ(row->pageId, c.page) << c.item;
        EXPECT_EQ(row->controlId, c.control) << c.item;
    }
    EXPECT_EQ(CfgFindItemControlRef(14), nullptr);
    EXPECT_EQ(CfgFindItemControlRef(0), nullptr) << "the end row is never a match";
}

TEST(NameCharTest, ModesAndTheWideBit) {
    struct Case {
        WCHAR ch;
        int mode;
        BOOL narrow, wide;
    };
    // Each character is tried with the wide bit off and on. 0x00E9 passes with the bit alone,
    // while 0x0100 fails either way. The colon depends on the mode too: mode 1 needs the wide bit
    // for it and mode 2 does not. Modes 0 and 3 refuse even a plain letter.
    const Case cases[] = {
        {u':', 1, FALSE, TRUE},   {u'"', 1, FALSE, FALSE}, {u'"', 2, TRUE, TRUE},    {8, 1, TRUE, TRUE},
        {8, 2, TRUE, TRUE},       {0x00E9, 2, FALSE, TRUE}, {0x00E9, 1, FALSE, TRUE}, {u'A', 1, TRUE, TRUE},
        {u' ', 2, TRUE, TRUE},    {31, 2, FALSE, FALSE},   {127, 2, FALSE, TRUE},    {0x0100, 2, FALSE, FALSE},
        {u'\r', 1, FALSE, FALSE}, {u'A', 0, FALSE, FALSE}, {u'A', 3, FALSE, FALSE},  {u':', 2, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CfgIsValidNameCharEx(c.ch, c.mode, FALSE), c.narrow) << int(c.ch) << " mode " << c.mode;
        EXPECT_EQ(CfgIsValidNameCharEx(c.ch, c.mode, TRUE), c.wide) << int(c.ch) << " mode " << c.mode;
    }
    // A colon in mode 1 gives different results with and without the wide bit, so this one call
    // reveals which setting the short form uses.
    EXPECT_FALSE(CfgIsValidNameChar(u':', 1)) << "the wide bit is off in this build";
}

TEST_F(RulesTest, LockBits) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    using Test = BOOL (*)(const SettingsContext*);
    const std::pair<WORD, Test> tests[] = {
        {10418, CfgIsDefaultLocked},    {10419, CfgIsTrayLocked},      {10420, CfgIsMediaLocked},
        {10421, CfgIsNupKindLocked},    {10422, CfgIsNupKindAllLocked}, {10423, CfgIsDuplexLocked},
        {10424, CfgIsPrintTypeLocked},  {10425, CfgIsResolutionLocked}, {10426, CfgIsColorLocked},
    };
    EXPECT_FALSE(CfgIsAnyLockSet(ctx));
    // For each bit set, all nine tests run, so a test that reads a neighbour's bit fails as surely
    // as one that misses its own. The bit is cleared at the end of the round to keep the next one
    // separate.
    for (const auto& [id, test] : tests) {
        CfgSetItemValue(ctx, id, 1);
        for (const auto& [other, otherTest] : tests)
            EXPECT_EQ(otherTest(ctx), other == id ? TRUE : FALSE) << "bit " << id << ", test " << other;
        EXPECT_TRUE(CfgIsAnyLockSet(ctx));
        CfgSetItemValue(ctx, id, 0);
    }
    // These seven ids have no test function in the table above but still count for
    // CfgIsAnyLockSet, which therefore answers for 10418 to 10433.
    for (WORD id = 10427; id <= 10433; ++id) {
        CfgSetItemValue(ctx, id, 1);
        EXPECT_TRUE(CfgIsAnyLockSet(ctx)) << id;
        CfgSetItemValue(ctx, id, 0);
    }
    CfgSetItemValue(ctx, Item::zdmLockInfoLockSmallPaperTray, 1);
    CfgSetItemValue(ctx, Item::zdmLockDstResolutionBoth, 1);
    EXPECT_FALSE(CfgIsAnyLockSet(ctx)) << "neighbours are no lock bits";
}

TEST(TrayItemTest, ExactlyTheTrayValuedSettings) {
    int count = 0;
    // The counter is a DWORD because a 16-bit one would wrap from 0xFFFF to 0 and the loop would
    // not end. Together with the samples below, the total catches an id added or dropped by
    // mistake.
    for (DWORD id = 0; id <= 0xFFFF; ++id) count += CfgIsTrayItem(id) ? 1 : 0;
    EXPECT_EQ(count, kTrayItemCount);
    for (DWORD id : {13u, 123u, 342u, 918u, 999u, 1005u, 1009u, 1120u, 1156u, 10276u, 10280u, 10288u})
        EXPECT_TRUE(CfgIsTrayItem(id)) << id;
    // 0x1000D has 13 in its low half, and 13 is a tray setting. The whole number is compared here,
    // unlike in CfgFindItemControlRef, which ignores the high half.
    for (DWORD id : {14u, 1004u, 1121u, 10281u, 0x1000Du}) EXPECT_FALSE(CfgIsTrayItem(id)) << id;
}

TEST(LanguageTest, NumbersCodesAndIds) {
    EXPECT_EQ(CfgLanguageCodeToNumber(u"GM"), 4u);
    // An unknown or null code gives 1, the number for "us". 0 cannot serve as a failure value
    // because it is the valid number of "jp".
    EXPECT_EQ(CfgLanguageCodeToNumber(u"xx"), 1u);
    EXPECT_EQ(CfgLanguageCodeToNumber(nullptr), 1u);
    EXPECT_EQ(CfgLanguageCodeToNumber(u"jp"), 0u);
    EXPECT_EQ(CfgLanguageCodeToNumber(u"g"), 1u) << "a code matches whole";
    EXPECT_EQ(std::u16string(CfgLanguageNumberToCode(99)), u"us");
    EXPECT_EQ(std::u16string(CfgLanguageNumberToCode(6)), u"fr");
    EXPECT_EQ(std::u16string(CfgLanguageNumberToCode(0x10006)), u"fr") << "the low 16 bits";
    EXPECT_EQ(std::u16string(CfgCanonicalLanguageCode(u"FR")), u"fr");
    // This compares addresses, not text: the caller gets the table's string and does not depend on
    // the lifetime of the one it passed in.
    EXPECT_EQ(CfgCanonicalLanguageCode(u"FR"), CfgLanguageNumberToCode(6)) << "the table's own string";
    EXPECT_EQ(std::u16string(CfgCanonicalLanguageCode(nullptr)), u"us");

    // 77 is a marker that shows the sub-language is written each time, with 0 where a language has
    // none or the number is unknown.
    WORD sub = 77;
    EXPECT_EQ(CfgLanguageToLangId(16, &sub), 0x04);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(CfgLanguageToLangId(1, &sub), 0x09);
    EXPECT_EQ(sub, 0) << "English has no sub-language";
    // 0x110 is cut to its low byte 0x10, which is 16 again. CfgLanguageNumberToCode keeps 16 bits
    // instead, so the two functions treat large numbers differently.
    EXPECT_EQ(CfgLanguageToLangId(0x110, &sub), 0x04) << "the low byte of the number";
    EXPECT_EQ(CfgLanguageToLangId(99, &sub), 0);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(CfgLanguageToLangId(17, nullptr), 0x04);

    EXPECT_TRUE(CfgIsLanguageNumber(0));
    EXPECT_TRUE(CfgIsLanguageNumber(15));
    EXPECT_FALSE(CfgIsLanguageNumber(19));
    EXPECT_FALSE(CfgIsLanguageNumber(0xFFFF)) << "the end row is no language";
}

TEST(LanguageTest, FileNames) {
    struct Case {
        const char16_t* name;
        DWORD number;
        const char16_t* code;
    };
    // The code is the two characters ahead of the last dot in the file name: "QXHLPfr.chm" gives
    // "fr", while "QXHLPit.old.chm" gives "ld" and falls back to 1. A dot in a folder name does
    // not count, and a name with fewer than two characters before the dot does not borrow any from
    // the folder.
    const Case cases[] = {
        {u"C:\\Help\\QXHLPfr.chm", 6, u"fr"},
        {u"QXHLPGM.CHM", 4, u"gm"},
        {u"fr.chm", 6, u"fr"},
        {u"QXHLP", 1, u"us"},
        {u"r.chm", 1, u"us"},
        {u".chm", 1, u"us"},
        {u"C:\\dir.fr\\help", 1, u"us"},
        {u"C:\\xx\\fr\\.chm", 1, u"us"},
        {u"QXHLPit.old.chm", 1, u"us"},
        {u"QXHLPzz.chm", 1, u"us"},
        {nullptr, 1, u"us"},
    };
    for (const Case& c : cases) {
        const std::string label = c.name ? U8(c.name) : "null";
        EXPECT_EQ(CfgFileLanguageNumber(c.name), c.number) << label;
        EXPECT_EQ(std::u16string(CfgFileLanguageCode(c.name)), c.code) << label;
    }
}

TEST_F(RulesTest, HelpFileLanguageAndDecimalComma) {
    HANDLE printer = AddPrinter(u"Office");
    SettingsContext* ctx = Context(printer);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(CfgGetHelpLanguageId(ctx), 1u) << "no printer data: the default";
    EXPECT_EQ(std::u16string(CfgGetHelpLanguageCode(ctx)), u"us");
    const std::u16string help = u"C:\\Windows\\Help\\QXHLPfr.chm";
    // The size is in bytes and includes the terminator: 27 characters become 28 * 2 = 56.
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(help.c_str())),
                              static_cast<DWORD>((help.size() + 1) * sizeof(char16_t))),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(CfgGetHelpLanguageId(ctx), 6u);
    EXPECT_EQ(std::u16string(CfgGetHelpLanguageCode(ctx)), u"fr");
    // A name longer than the buffer is cut, never overrun.
    const std::u16string longName(2000, u'a');
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"HelpFileName"), REG_SZ,
                    reinterpret_cast<LPBYTE>(const_cast<char16_t*>(longName.c_str())),
                    static_cast<DWORD>((longName.size() + 1) * sizeof(char16_t)));
    // After the cut the name has no dot and no language code, so the result is the default 1 and
    // the earlier 6 is gone.
    EXPECT_EQ(CfgGetHelpLanguageId(ctx), 1u);

    struct Case {
        BYTE language;
        BOOL european;
    };
    // The samples mark the edges: 2 and 15 count as European, while 1 and 16 just outside them do
    // not, and neither does 0.
    for (const Case& c : {Case{1, FALSE}, Case{2, TRUE}, Case{6, TRUE}, Case{15, TRUE}, Case{16, FALSE}, Case{0, FALSE}}) {
        CfgSetItemValue(ctx, Item::zdmLanguageID, c.language);
        EXPECT_EQ(CfgIsEuropeanLanguage(ctx), c.european) << int(c.language);
    }
    // The language code comes from the setting: the stored help file name would give "us" at this
    // point, yet 4 yields "gm".
    CfgSetItemValue(ctx, Item::zdmLanguageID, 4);
    EXPECT_EQ(std::u16string(CfgGetLanguageCode(ctx)), u"gm");
}

}  // namespace
