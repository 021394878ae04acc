// The device sheet's user code: what the User code page shows when the sheet opens, and what
// its OK keeps and hands on to the jobs.
#include <gtest/gtest.h>

#include <platform/windows.h>

#include <string>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "setup/job_control.h"
#include "store/file_utils.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "ui_fixture.h"
#include "user_ini_fixture.h"

namespace {

class UserCodeTest : public UserIniPrinterTest {
protected:
    static std::u16string Text(SettingsContext* ctx, WORD id) {
        WCHAR buffer[40] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, id), buffer);
        return buffer;
    }
    static void Choose(SettingsContext* ctx, ULONG_PTR use, const char16_t* code, ULONG_PTR server = 0) {
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, use);
        CfgSetItemValue(ctx, Item::zdmServerLogCode, server);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmLogCode), code);
    }
};

TEST_F(UserCodeTest, AUserCodeIsOneToEightDigits) {
    struct Case {
        const char16_t* code;
        bool valid;
    };
    const Case cases[] = {{u"4711", true},   {u"0", true},          {u"12345678", true}, {u"", false},
                          {u"123456789", false}, {u"12a4", false}, {u" 4711", false},   {u"-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        EXPECT_EQ(UiIsUserCode(c.code), c.valid);
    }
}

// The page's choice is kept in the user preference INI, handed to the jobs' setting, and shown
// again by the next sheet; the code alone, without the tick, hands nothing on.
TEST_F(UserCodeTest, TheChoiceIsKeptAndTheNextSheetShowsIt) {
    struct Case {
        ULONG_PTR use;
        const char16_t* code;
        const char16_t* handedOn;  // zdmUserCode after the commit
        const char16_t* iniUse;
        const char16_t* iniCode;
        ULONG_PTR shownUse;
        const char16_t* shownCode;
    };
    const Case cases[] = {
        {1, u"4711", u"4711", u"1", u"4711", 1, u"4711"},
        {0, u"4711", u"", u"0", u"", 0, u""},
        {1, u"12a4", u"", u"0", u"", 0, u""},  // not a user code: never handed on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)) + " use " +
                     std::to_string(c.use));
        SettingsContext* ctx = Context();
        ASSERT_NE(ctx, nullptr);
        Choose(ctx, c.use, c.code);
        UiCommitUserCode(ctx);
        EXPECT_EQ(Text(ctx, Item::zdmUserCode), c.handedOn);
        EXPECT_EQ(Key(u"UserCode"), c.iniUse);
        EXPECT_EQ(Key(u"UserCodeString"), c.iniCode);

        SettingsContext* next = Context();
        ASSERT_NE(next, nullptr);
        Choose(next, 7, u"99");
        ASSERT_TRUE(UiLoadUserCodeForSheet(next));
        EXPECT_EQ(CfgGetItemValue(next, Item::zdmLogCodeUse), c.shownUse);
        EXPECT_EQ(Text(next, Item::zdmLogCode), c.shownCode);
    }
}

// Opening the sheet writes nothing: without the user preference INI the page starts empty and
// the file is not made.
TEST_F(UserCodeTest, OpeningTheSheetWritesNoFile) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    DeleteFileW(kUserIni);
    Choose(ctx, 0, u"");
    EXPECT_FALSE(UiLoadUserCodeForSheet(ctx));
    EXPECT_FALSE(StoFileExists(kUserIni));
    EXPECT_EQ(Text(ctx, Item::zdmLogCode), u"");
}

// The server's code is every user's: printer data keeps it beside its switches, and a sheet
// shows it from there, whatever the user's own INI says.
TEST_F(UserCodeTest, TheServersCodeIsKeptInPrinterData) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    Choose(ctx, 1, u"815", 1);
    UiCommitUserCode(ctx);
    for (WORD id : {Item::zdmServerLogCode, Item::zdmLogCodeUse})
        ASSERT_TRUE(StoWriteItemToPrinterData(printer_, ctx, CfgFindItem(ctx, id)));
    char stored[9] = {};
    ASSERT_TRUE(StoReadPrinterDataExact(printer_, u"UserCode", stored, sizeof stored));
    EXPECT_EQ(std::string(stored), "815");

    WritePrivateProfileStringW(name_, u"UserCode", u"1", kUserIni);
    WritePrivateProfileStringW(name_, u"UserCodeString", u"4711", kUserIni);
    SettingsContext* next = Context();
    ASSERT_NE(next, nullptr);
    Choose(next, 0, u"");
    ASSERT_TRUE(UiLoadUserCodeForSheet(next));
    EXPECT_EQ(CfgGetItemValue(next, Item::zdmLogCodeUse), 1u);
    EXPECT_EQ(Text(next, Item::zdmLogCode), u"815");
}

}  // namespace
