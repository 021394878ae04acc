// The user preference INI: values derived from the locale and the driver's language, the
// one-time hand-over of waiting values, and the user-code keys.
#include "setup/user_ini.h"

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <string>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/status_bytes.h"
#include "store/install_presets.h"
#include "ui_fixture.h"
#include "user_ini_fixture.h"

namespace {

class UserIniTest : public UserIniPrinterTest {
protected:
    void WriteSection(const std::string& lines) const {
        const std::u16string name(name_);
        ASSERT_TRUE(WriteRootFile(kUserIni, "[" + std::string(name.begin(), name.end()) + "]\r\n" + lines));
    }
    struct UserIniSettings {
        ULONG_PTR language, displayLanguage, locale, unit, paper;
    };
    static UserIniSettings Settings(SettingsContext* ctx) {
        auto raw = [ctx](WORD id) { return CfgReadItemRaw(ctx, CfgFindItem(ctx, id)); };
        return {raw(Item::zdmLanguageID), raw(Item::zdmDspLanguageID), raw(Item::zdmLocaleID), raw(Item::zdmDspUnit),
                raw(Item::dmPaperSize)};
    }
    static std::u16string Code(SettingsContext* ctx) {
        WCHAR buffer[20] = {};
        CfgGetItemString(ctx, CfgFindItem(ctx, Item::zdmLogCode), buffer);
        return buffer;
    }
};

// The country code's first digit picks Letter and inches (1, 2, 5) or A4 and metric.
TEST_F(UserIniTest, LocaleCountryChoosesPaperUnitAndCountry) {
    struct Case {
        const char16_t* country;
        ULONG_PTR paper, unit, locale;
    };
    const Case cases[] = {
        {u"1", 1, 1, 1}, {u"27", 1, 1, 2}, {u"55", 1, 1, 5}, {u"49", 9, 0, 0}, {u"81", 9, 0, 0}, {u"", 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country, c.country + std::char_traits<char16_t>::length(c.country)));
        PlatSetLocaleCountry(c.country);
        DeleteFileW(kUserIni);
        SettingsContext* ctx = Context();
        ASSERT_NE(ctx, nullptr);
        const WORD language = UiGetDriverFileLanguage(ctx);
        ASSERT_TRUE(UiLoadUserIniDefaults(name_, ctx));
        const UserIniSettings s = Settings(ctx);
        EXPECT_EQ(s.paper, c.paper);
        EXPECT_EQ(s.unit, c.unit);
        EXPECT_EQ(s.locale, c.locale);
        EXPECT_EQ(s.language, language);
        EXPECT_EQ(s.displayLanguage, language);
        // The derived values are recorded in the file, which the load created.
        EXPECT_EQ(Key(u"DefPaper"), c.paper == 1 ? u"1" : u"9");
        EXPECT_EQ(Key(u"DefUnit"), c.unit == 1 ? u"1" : u"0");
        const std::string number = std::to_string(language);
        EXPECT_EQ(Key(u"DispLang"), std::u16string(number.begin(), number.end()));
        EXPECT_EQ(Key(u"QsvlInstDone"), u"<missing>");
    }
}

// The load sets the language, the country, the unit and the paper and nothing else: the trays
// keep the paper the settings say they hold and the header's date keeps its form, under a
// Letter locale and an A4 one alike.
TEST_F(UserIniTest, TheLoadLeavesTheTraysAndTheDateFormAlone) {
    constexpr ULONG_PTR kA4 = 9, kA5 = 11, kDayMonthSlash = 3;
    for (const char16_t* country : {u"1", u"49"}) {
        SCOPED_TRACE(std::string(country, country + std::char_traits<char16_t>::length(country)));
        PlatSetLocaleCountry(country);
        DeleteFileW(kUserIni);
        SettingsContext* ctx = Context();
        ASSERT_NE(ctx, nullptr);
        CfgSetItemValue(ctx, Item::zdmTray1Paper, kA4);
        CfgSetItemValue(ctx, Item::zdmTray2Paper, kA5);
        CfgSetItemValue(ctx, Item::zdmHFDateForm, kDayMonthSlash);
        ASSERT_TRUE(UiLoadUserIniDefaults(name_, ctx));
        EXPECT_EQ(Settings(ctx).paper, country[0] == u'1' ? 1u : 9u);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTray1Paper), kA4);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmTray2Paper), kA5);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmHFDateForm), kDayMonthSlash);
    }
    PlatSetLocaleCountry(u"1");
}

TEST_F(UserIniTest, WaitingValuesAreTakenOnceWithTheUserCode) {
    PlatSetLocaleCountry(u"1");
    WriteSection(
        "QsvlInstDone=0\r\nDispLang=1\r\nDefPaper=9\r\nDefUnit=0\r\nUserCode=1\r\nUserCodeFIX=1\r\n"
        "UserCodeString=5678\r\n");
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(UiGetDriverFileLanguage(ctx), 1);
    ASSERT_TRUE(UiLoadUserIniDefaults(name_, ctx));
    UserIniSettings s = Settings(ctx);
    EXPECT_EQ(s.paper, 9u);
    EXPECT_EQ(s.unit, 0u);
    EXPECT_EQ(s.locale, 1u);  // the country always comes from the locale
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmLogCodeUse), 1u);
    EXPECT_EQ(Code(ctx), u"5678");
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserCodeFIX), 1u);
    EXPECT_EQ(Key(u"QsvlInstDone"), u"1");
    // The taken code stays in the file, where the later user-code loads read it.
    EXPECT_EQ(Key(u"UserCodeString"), u"5678");

    // The next load derives the values again.
    SettingsContext* next = Context();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(UiTakeUserIniValues(name_, next));
    ASSERT_TRUE(UiLoadUserIniDefaults(name_, next));
    s = Settings(next);
    EXPECT_EQ(s.paper, 1u);
    EXPECT_EQ(s.unit, 1u);
    EXPECT_EQ(Key(u"DefPaper"), u"1");
}

TEST_F(UserIniTest, OnlyAWaitingSectionWithALanguageIsTaken) {
    struct Case {
        const char* lines;
        BOOL taken;
    };
    const Case cases[] = {
        {"QsvlInstDone=0\r\nDefPaper=9\r\n", FALSE},
        {"QsvlInstDone=1\r\nDispLang=1\r\n", FALSE},
        {"DispLang=1\r\n", FALSE},
        {"QsvlInstDone=0\r\nDispLang=32767\r\n", FALSE},
        {"QsvlInstDone=0\r\nDispLang=1\r\n", TRUE},
    };
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteSection(c.lines);
        const std::string before = ReadRootFile(kUserIni).value_or("");
        EXPECT_EQ(UiTakeUserIniValues(name_, ctx), c.taken);
        if (!c.taken) EXPECT_EQ(ReadRootFile(kUserIni).value_or(""), before);
    }
    DeleteFileW(kUserIni);
    EXPECT_FALSE(UiTakeUserIniValues(name_, ctx));
    EXPECT_EQ(GetFileAttributesW(kUserIni), INVALID_FILE_ATTRIBUTES);
}

// A Japanese driver (its file named with "jp") makes the language Japanese, the paper A4 and
// the unit metric, whatever the file or the locale says.
TEST_F(UserIniTest, JapaneseDriverForcesItsLanguageA4AndMetric) {
    PlatSetLocaleCountry(u"1");
    ASSERT_TRUE(WriteRootFile(u"C:\\Models\\UIJP.PPD",
                              "*FileVersion: 7.60\n*UIResDLLName: \"QXUITUS.DLL\"\n*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: "
                              "Numeric\n*NumericValue: \"1 1 1 999\"\n*CloseUI\n"));
    PlatPrinterSpec spec;
    spec.name = u"UI Printer JP";
    spec.driver.name = u"QSVL Test Driver JP";
    spec.driver.driverPath = u"QXDRVJP.DLL";
    spec.driver.dataFile = u"C:\\Models\\UIJP.PPD";
    spec.driver.configFile = u"qsvlui.dll";
    ASSERT_TRUE(PlatAddPrinter(spec));
    HANDLE jp = nullptr;
    ASSERT_TRUE(OpenPrinterW(spec.name.data(), &jp, nullptr));
    Keep(jp);
    SettingsContext* ctx = Context(jp);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(UiGetDriverFileLanguage(ctx), 0);
    ASSERT_TRUE(WriteRootFile(kUserIni, "[UI Printer JP]\r\nQsvlInstDone=0\r\nDispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\n"));
    ASSERT_TRUE(UiLoadUserIniDefaults(u"UI Printer JP", ctx));
    const UserIniSettings s = Settings(ctx);
    EXPECT_EQ(s.language, 0u);
    EXPECT_EQ(s.displayLanguage, 0u);
    EXPECT_EQ(s.paper, 9u);
    EXPECT_EQ(s.unit, 0u);
    WCHAR buffer[20] = {};
    GetPrivateProfileStringW(u"UI Printer JP", u"DispLang", u"", buffer, 20, kUserIni);
    EXPECT_EQ(std::u16string(buffer), u"0");
    GetPrivateProfileStringW(u"UI Printer JP", u"DefPaper", u"", buffer, 20, kUserIni);
    EXPECT_EQ(std::u16string(buffer), u"9");
    GetPrivateProfileStringW(u"UI Printer JP", u"DefUnit", u"", buffer, 20, kUserIni);
    EXPECT_EQ(std::u16string(buffer), u"0");
}

TEST_F(UserIniTest, DriverTypeZeroMeansA4) {
    PlatSetLocaleCountry(u"1");
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    ModelRecord* own = ctx->modelRecord;
    ASSERT_NE(own, nullptr);
    ModelRecord a4 = *own;
    a4.driverType = 0;
    ctx->modelRecord = &a4;
    const BOOL loaded = UiLoadUserIniDefaults(name_, ctx);
    ctx->modelRecord = own;
    ASSERT_TRUE(loaded);
    const UserIniSettings s = Settings(ctx);
    EXPECT_EQ(s.paper, 9u);
    EXPECT_EQ(s.unit, 1u);
    EXPECT_EQ(s.locale, 1u);
    EXPECT_EQ(Key(u"DefPaper"), u"9");
}

TEST_F(UserIniTest, UserCodeKeysByMode) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    struct Case {
        DWORD mode;
        ULONG_PTR use;
        const char16_t* code;
        BOOL answer;
        const char16_t* userCode;
        const char16_t* fixed;
        const char16_t* text;
    };
    const Case cases[] = {
        {kUserIniCodeFromSettings, 1, u"24680", TRUE, u"1", u"1", u"24680"},
        {kUserIniCodeFromSettings, 0, u"24680", FALSE, u"0", u"0", u""},
        {kUserIniCodeFromSettings, 1, u"", FALSE, u"0", u"0", u""},
        // Mode 2 clears the marks and leaves the text key as it was.
        {kUserIniCodeCleared, 1, u"24680", TRUE, u"0", u"0", u"old"},
        // Other modes write nothing.
        {1, 1, u"24680", FALSE, u"7", u"7", u"old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteSection("UserCode=7\r\nUserCodeFIX=7\r\nUserCodeString=old\r\n");
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, c.use);
        CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmLogCode), c.code);
        EXPECT_EQ(UiWriteUserIniUserCode(name_, c.mode, ctx), c.answer);
        EXPECT_EQ(Key(u"UserCode"), c.userCode);
        EXPECT_EQ(Key(u"UserCodeFIX"), c.fixed);
        EXPECT_EQ(Key(u"UserCodeString"), c.text);
    }
}

// After a rename the section of the new name is written from the settings and taken back at
// once: the mark ends at 1, the code is in the WorkRecord and stays in the file, so that the
// user-code load of the next context reads it.
TEST_F(UserIniTest, WritingTheSectionHandsTheSettingsOverAtOnce) {
    SettingsContext* ctx = Context();
    ASSERT_NE(ctx, nullptr);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmLanguageID), 1);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmLocaleID), 2);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmDspUnit), 1);
    CfgSetItemValue(ctx, Item::zdmLogCodeUse, 1);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmLogCode), u"1122");
    ASSERT_TRUE(UiWriteUserIni(name_, ctx));
    EXPECT_EQ(Key(u"DispLang"), u"1");
    EXPECT_EQ(Key(u"DefPaper"), u"1");
    EXPECT_EQ(Key(u"DefUnit"), u"1");
    EXPECT_EQ(Key(u"UserCode"), u"1");
    EXPECT_EQ(Key(u"QsvlInstDone"), u"1");
    EXPECT_EQ(Key(u"UserCodeString"), u"1122");
    EXPECT_EQ(std::u16string(ctx->work->userIniCodeText), u"1122");
    EXPECT_EQ(ctx->work->userIniCodeUse, 1);
    EXPECT_EQ(ctx->work->userIniPaper, 1);
    {
        SettingsContext* next = Context();
        ASSERT_NE(next, nullptr);
        CfgSetItemValue(next, Item::zdmLogCodeUse, 0);
        CfgSetItemString(next, CfgFindItem(next, Item::zdmLogCode), u"");
        ASSERT_TRUE(StoLoadUserCode(next));
        EXPECT_EQ(CfgGetItemValue(next, Item::zdmLogCodeUse), 1u);
        EXPECT_EQ(Code(next), u"1122") << "the next load reads the code back";
    }

    // A country outside the inch regions writes A4.
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmLocaleID), 0);
    ASSERT_TRUE(UiWriteUserIni(name_, ctx));
    EXPECT_EQ(Key(u"DefPaper"), u"9");
}

}  // namespace
