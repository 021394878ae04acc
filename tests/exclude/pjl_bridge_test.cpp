// The PJL variable bridge inside the constraint service: value texts through a model's
// nodes (scale factors, lengths in dots, strings in quotes), how recorded settings are
// written as lines (the "off" entries, write-only names, the key map), the stamp lines, and
// the value names the status interface lists. A small model gives the nodes the reference
// models leave out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model_context.h"
#include "pjl/pjl_bridge.h"
#include "pjl/pjl_handle.h"
#include "pjl/pjl_inner.h"
#include "pjl/pjl_text.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "settings/item_access.h"
#include "stand_in_script.h"
#include "store/job_control.h"
#include "store/stamps.h"
#include "test_paths.h"

namespace {

// Copies scaled by 1/2 on the way out; margins in dots (254/100 at the output
// resolution); a vertical scale whose factors are 0; the user code as a string; stamp
// rows: page range switch, start and end page, density, font name, font scale.
constexpr char kModel[] =
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"4 1 1 999 1 1 1 2\"\n"
    "*OptionCommand: { \"@PJL  SET COPIES = \" \" <0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n"
    "*NumericValue: \"4 0 0 1000 1 1 254 100\"\n"
    "*OptionCommand: { \"@PJL SET MARGINODD = \" \" <0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_EDIT_EDIT_MARGIN_FACE\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_SCALE_V: Numeric\n"
    "*NumericValue: \"3 100 25 400 1 5 0 0\"\n"
    "*CloseUI: *QXD_IDC_PRESET_EDIT_SCALE_V\n"
    "*OpenUI *QXD_IDC_USERCODE_INPUT_EDIT_USERCODE: String\n"
    "*StringValue: 8 ASCII\n"
    "*OptionCommand: { \"@PJL SET USERCODE=%\"\" \"%\"<0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_USERCODE_INPUT_EDIT_USERCODE\n"
    "*OpenUI *QXD_IDC_STAMP_IMAGE_CHOICE_PAGE: Boolean\n"
    "*QXD_IDC_STAMP_IMAGE_CHOICE_PAGE True: \"RANGE\"\n"
    "*QXD_IDC_STAMP_IMAGE_CHOICE_PAGE False: \"ALLPAGES\"\n"
    "*OptionCommand: { \"@PJL SET WMKPAGE=\" \"<0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_STAMP_IMAGE_CHOICE_PAGE\n"
    "*OpenUI *QXD_WmStartPage: Numeric\n"
    "*NumericValue: \"4 1 1 9999 1 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKSTART=\" \"<0D0A>\" }\n"
    "*CloseUI: *QXD_WmStartPage\n"
    "*OpenUI *QXD_WmEndPage: Numeric\n"
    "*NumericValue: \"4 1 1 9999 1 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKEND=\" \"<0D0A>\" }\n"
    "*CloseUI: *QXD_WmEndPage\n"
    "*OpenUI *QXD_IDC_STAMP_CHAR_SCROLLBAR_DENSITY: Numeric\n"
    "*NumericValue: \"3 50 0 100 1 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKDENSITY=\" \"<0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_STAMP_CHAR_SCROLLBAR_DENSITY\n"
    "*OpenUI *QXD_WmFontName: String\n"
    "*StringValue: 31 ASCII\n"
    "*OptionCommand: { \"@PJL SET WMKFONT=%\"\" \"%\"<0D0A>\" }\n"
    "*CloseUI: *QXD_WmFontName\n"
    "*OpenUI *QXD_IDC_STAMP_IMAGE_SCROLLBAR_SIZE: Numeric\n"
    "*NumericValue: \"3 100 10 400 1 1 1 1\"\n"
    "*OptionCommand: { \"@PJL SET WMKSCALE=\" \"<0D0A>\" }\n"
    "*CloseUI: *QXD_IDC_STAMP_IMAGE_SCROLLBAR_SIZE\n";

// The small model's printer ("P0", installed by the base fixture) and a handle on it.
class PjlBridgeTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ASSERT_NE(ContextFor(kModel), nullptr);
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        handle = ExcGetExclusive("P0");
        ASSERT_NE(handle, nullptr);
        ctx = handle->context;
    }
    void TearDown() override {
        ExcFreeExclusive(handle);
        ModelContextTest::TearDown();
    }
    std::string Text(DWORD setting, DWORD type, DWORD value) {
        std::string text;
        const ModelNode* node = ExcFindModelNode(ctx, setting, 0);
        EXPECT_NE(node, nullptr) << setting;
        if (!ExcNodeValueText(ctx, node, type, setting, value, &text)) return "<none>";
        return text;
    }
    LONG Number(DWORD setting, const char* text) {
        DWORD value = 0;
        if (!ExcTextToNumber(ctx, ExcFindModelNode(ctx, setting, 0), setting, text, &value)) return -1;
        return static_cast<LONG>(value);
    }
    void Mark(DWORD setting, DWORD value) {
        ASSERT_EQ(ExcRecordSetting(handle, setting, static_cast<LONG>(value)), 0);
        CfgSetItemValue(ctx, static_cast<WORD>(setting), value);
    }
    std::string Block() {
        PjlTextHolder out;
        EXPECT_EQ(ExcWriteSettingsBlock(out.get(), handle), 0);
        return out.data();
    }
    void SetText(WORD id, const char16_t* text) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        ASSERT_NE(d, nullptr);
        CfgSetItemString(ctx, d, text);
    }
    std::string UserCode() {
        int32_t need = -7;
        char buffer[32] = {};
        const int32_t r = ExcGetPrinterValue(handle, "USERCODE", sizeof buffer, buffer, &need);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(need, buffer[0] == '\0' ? 0 : static_cast<int32_t>(std::strlen(buffer) + 1));
        return buffer;
    }

    ExcHandle* handle = nullptr;
    SettingsContext* ctx = nullptr;
};

TEST_F(PjlBridgeTest, NumbersConvertThroughTheScaleFactorsWithoutDividingByZero) {
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 600);
    struct Case {
        DWORD setting;
        DWORD value;
        const char* text;
    };
    const Case toText[] = {
        {Item::dmCopies, 12, "6"},       // v x 1 / 2
        {Item::dmCopies, 1, "1"},        // 1 / 2 scales to 0: written as 1
        {Item::dmCopies, 0, "0"},
        {Item::zdmMarginOdd, 100, "127"},  // 100 x 254 x 600 / (100 x 1200)
        {Item::zdmScaleV, 150, "150"},   // factors 0: unscaled
    };
    for (const Case& c : toText) EXPECT_EQ(Text(c.setting, kPjlTypeNumber, c.value), c.text) << c.setting << " " << c.value;
    const Case toValue[] = {
        {Item::dmCopies, 12, "6"}, {Item::zdmMarginOdd, 100, "127"},
        {Item::zdmScaleV, 150, "150"},
    };
    for (const Case& c : toValue) EXPECT_EQ(Number(c.setting, c.text), static_cast<LONG>(c.value)) << c.text;
    // Not numbers, numbers the setting cannot hold, and numbers past 32 bits.
    for (const char* bad : {"", "-1", "12a", " 5", "0x10", "4294967296", "99999999999"})
        EXPECT_EQ(Number(Item::dmCopies, bad), -1) << bad;
    // Outside the model's range of copies the number is still taken: 0 as 0, others scaled.
    EXPECT_EQ(Number(Item::dmCopies, "0"), 0);
    EXPECT_EQ(Number(Item::dmCopies, "5000"), 10000);
    // A resolution of 0 leaves lengths in dots unscaled rather than dividing by it.
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 0);
    EXPECT_EQ(Text(Item::zdmMarginOdd, kPjlTypeNumber, 100), "100");
    EXPECT_EQ(Number(Item::zdmMarginOdd, "100"), 100);
}

TEST_F(PjlBridgeTest, NodeRowsUseTheModelsCommandAndTheServiceAppliesTheirValues) {
    const std::string base =
        "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
        "@PJL SET TRAY = TRAY1 \r\n@PJL SET COPIES = 6 \r\n";
    int32_t n = 0;
    ASSERT_GE(ExcSetCommandBase(handle, base.c_str(), &n), 0);
    ctx = handle->context;  // a base starts from a fresh context
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmCopies), 12u);
    const std::string block = Block();
    EXPECT_NE(block.find("@PJL  SET COPIES = 6 \r\n"), std::string::npos) << block;
    // The number list: minimum, maximum and step through the same factors (999 / 2 truncates).
    char list[64] = {};
    ASSERT_EQ(ExcGetCommandValue(handle, "COPIES", 0, sizeof list, list, &n), 0);
    EXPECT_EQ(std::string(list, static_cast<size_t>(n)), std::string("1\0" "499\0" "1\0\0", 9));
}

TEST_F(PjlBridgeTest, UserCodeIsReportedInDoubleQuotesForTheJobsThatNeedIt) {
    // The printer value is what a peer puts into its jobs: the code in double quotes. A code
    // that could not stand in a line (quote, line end, control byte) counts as none.
    struct Case {
        const char16_t* stored;
        const char* answer;
    };
    const Case cases[] = {
        {u"AB12", "\"AB12\""}, {u"", ""}, {u"A\"B", ""}, {u"A\r\nB", ""}, {u"A\x01", ""}, {u"A B", "\"A B\""},
    };
    for (const Case& c : cases) {
        SetText(Item::zdmUserCode, c.stored);
        EXPECT_EQ(UserCode(), c.answer);
    }
    SetText(Item::zdmUserCode, u"AB12");
    int32_t need = 0;
    char small[6];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(ExcGetPrinterValue(handle, "USERCODE", sizeof small, small, &need), 1);
    EXPECT_EQ(need, 7);
    EXPECT_EQ(small[0], '#');
}

TEST_F(PjlBridgeTest, HandleTakesTheJobControlUserCodeCutToEightCharacters) {
    ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxjc64")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kJcComponentFile, "stand-in"));
    struct Case {
        const char16_t* delivered;
        const char* stored;
    };
    const Case cases[] = {{u"U42", "U42"}, {u"ABCDEFGHIJ", "ABCDEFGH"}};
    for (const Case& c : cases) {
        ScriptStandInText(u"SOFTWARE\\QSVL Stand-ins\\QXJC64", u"Item1", c.delivered);
        ExcFreeExclusive(handle);
        handle = ExcGetExclusive("P0");
        ASSERT_NE(handle, nullptr);
        const ItemDescriptor* d = CfgFindItem(handle->context, Item::zdmUserCode);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(CfgGetItemAddress(handle->context, d)), c.stored);
        EXPECT_EQ(UserCode(), "\"" + std::string(c.stored) + "\"");
    }
}

TEST_F(PjlBridgeTest, RecordedSettingsAreWrittenThroughTheirEntries) {
    struct Case {
        const char* what;
        std::vector<std::pair<DWORD, DWORD>> marks;
        std::string block;
    };
    const Case cases[] = {
        {"sorting switched off by its dependent", {{Item::zdmSortType, 1}, {Item::zdmFuncSelectSort, 0}},
         "@PJL SET COLLATE = OFF \r\n"},
        {"sorting on", {{Item::zdmSortType, 1}, {Item::zdmFuncSelectSort, 1}}, "@PJL SET COLLATE = SORT \r\n"},
        {"the switch alone, through the key map", {{Item::zdmFuncSelectSort, 0}}, "@PJL SET COLLATE = OFF \r\n"},
        {"a write-only value", {{Item::zdmNUPType, 3}, {Item::zdmFuncSelectNup, 1}}, "@PJL SET NUP = 2IN1P1 \r\n"},
        {"a write-only bin", {{Item::zdmOutputTrayID, 0}}, "@PJL SET OUTBIN = OPTIONALOUTPUTBIN1 \r\n"},
        {"a value no entry carries", {{Item::dmDefaultSource, 99}}, ""},
    };
    for (const Case& c : cases) {
        std::fill(handle->marks.begin(), handle->marks.end(), BYTE{0});
        for (const auto& [s, v] : c.marks) Mark(s, v);
        const std::string block = Block();
        EXPECT_EQ(block, c.block) << c.what;
    }
    EXPECT_EQ(ExcRecordSetting(handle, 0, 1), -1);
    EXPECT_EQ(ExcRecordSetting(handle, 725, 1), -1);
    EXPECT_EQ(ExcRecordSetting(handle, 724, 1), 0);
}

TEST_F(PjlBridgeTest, AppliedNamesSetTheirDependents) {
    const PjlOption* nup = ExcFindPjlOption(handle, "NUP", kPjlClassJob);
    ASSERT_NE(nup, nullptr);
    CfgSetItemValue(ctx, Item::zdmNUPType, 33);
    ExcApplyPjlAssignment(handle, nup, "NUP", "4IN1P2", FALSE);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPType), 37u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPPOSTKind), 2u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmFuncSelectNup), 1u);
    ExcApplyPjlAssignment(handle, nup, "NUP", "OFF", FALSE);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmFuncSelectNup), 0u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPType), 37u);
    EXPECT_TRUE(handle->Marked(Item::zdmNUPType));
    EXPECT_EQ(handle->values[Item::zdmNUPType], 37);
    // 2IN1P1 names value 1 as applied, though value 3 is also written as 2IN1P1.
    ExcApplyPjlAssignment(handle, nup, "NUP", "2IN1P1", FALSE);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPType), 1u);
    ExcApplyPjlAssignment(handle, nup, "NUP", "NOSUCH", FALSE);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPType), 1u);
}

// A made-up table whose one row has no PJL name: its entries carry the variable names
// FRAME and BORDER, and FRAME = ON brings an extra line.
const PjlExtraLine kFrameWidth{nullptr, "FRAMEWIDTH", "THIN"};
const PjlOptionValue kFrameValues[] = {
    {0, 1, "ON", "FRAME", nullptr, nullptr, &kFrameWidth},
    {0, 0, "OFF", "FRAME", nullptr, nullptr, nullptr},
    {0, 2, "ON", "BORDER", nullptr, nullptr, nullptr},
};
const PjlValueList kFrameList{std::size(kFrameValues), kFrameValues};
const PjlOption kFrameRows[] = {{Item::zdmNUPLine, 0, kPjlKindChoice, kPjlClassJob | kPjlClassOwnCondition,
                                 kPjlTypeEnum, nullptr, nullptr, &kFrameList, nullptr}};
const PjlOptionTable kFrameTable{std::size(kFrameRows), kFrameRows};

TEST_F(PjlBridgeTest, ARowWithoutAPjlNameSpeaksThroughItsEntriesVariableNames) {
    handle->table = &kFrameTable;
    const PjlOption* row = &kFrameRows[0];
    // Found by its entries' variable names, never by their value names.
    EXPECT_EQ(ExcFindPjlOption(handle, "FRAME", kPjlClassJob), row);
    EXPECT_EQ(ExcFindPjlOption(handle, "BORDER", kPjlClassOwnCondition), row);
    EXPECT_EQ(ExcFindPjlOption(handle, "ON", kPjlClassJob), nullptr);

    // A value name counts only among the entries of the variable assigned.
    const struct {
        const char* variable;
        const char* value;
        DWORD stored;
    } applied[] = {{"BORDER", "ON", 2}, {"FRAME", "ON", 1}, {"BORDER", "OFF", 1}, {"FRAME", "OFF", 0}};
    for (const auto& a : applied) {
        ExcApplyPjlAssignment(handle, row, a.variable, a.value, FALSE);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmNUPLine), a.stored) << a.variable << " = " << a.value;
    }

    // Written under the matching entry's variable name, followed by the entry's extra lines.
    const struct {
        DWORD stored;
        std::string block;
    } written[] = {{1, "@PJL SET FRAME = ON \r\n@PJL SET FRAMEWIDTH = THIN \r\n"},
                   {2, "@PJL SET BORDER = ON \r\n"},
                   {0, "@PJL SET FRAME = OFF \r\n"}};
    for (const auto& w : written) {
        std::fill(handle->marks.begin(), handle->marks.end(), BYTE{0});
        Mark(Item::zdmNUPLine, w.stored);
        EXPECT_EQ(Block(), w.block) << w.stored;
    }

    // Value lists and printer options hold the entries of the variable asked for.
    const struct {
        const char* variable;
        std::string list;
    } lists[] = {{"FRAME", std::string("ON\0OFF\0\0", 8)}, {"BORDER", std::string("ON\0\0", 4)}};
    for (const auto& l : lists) {
        PjlTextHolder values, options;
        ASSERT_EQ(ExcListChoiceValues(handle, row, l.variable, FALSE, values.get()), 0);
        EXPECT_EQ(std::string(values.data(), static_cast<size_t>(values.length())), l.list) << l.variable;
        ASSERT_EQ(ExcListPrinterOptions(ctx, row, l.variable, options.get()), 0);
        EXPECT_EQ(std::string(options.data(), static_cast<size_t>(options.length())), l.list) << l.variable;
    }
    handle->table = nullptr;
}

TEST_F(PjlBridgeTest, StampLinesFollowTheKindAndThePageRange) {
    // A text stamp over all pages, a text stamp on a page range, an image stamp.
    struct Stamp {
        DWORD kind, page;
        const char16_t* font;
    };
    const Stamp stamps[] = {{1, 0, u"Serif"}, {1, 1, u"Bad\"Font"}, {2, 0, u"Serif"}};
    for (size_t i = 0; i < 3; ++i) {
        CfgSetItemValue(ctx, Item::zdmWmKind, stamps[i].kind);
        CfgSetItemValue(ctx, Item::wdmWmPage, stamps[i].page);
        CfgSetItemValue(ctx, Item::wdmWmStartPage, 2);
        CfgSetItemValue(ctx, Item::wdmWmEndPage, 5);
        CfgSetItemValue(ctx, Item::wdmWmDensity, 40);
        CfgSetItemValue(ctx, Item::wdmWmFontScale, 150);
        SetText(Item::wdmWmFontName, stamps[i].font);
        ASSERT_TRUE(StoSaveStamp(ctx, static_cast<LONG>(i)));
    }
    auto list = [&](int32_t kind) {
        int32_t need = 0;
        ExcGetWaterMarkList(handle, kind, 0, nullptr, &need);
        std::vector<char> b(static_cast<size_t>(need > 0 ? need : 0));
        EXPECT_EQ(ExcGetWaterMarkList(handle, kind, need, b.data(), &need), 0);
        return std::string(b.begin(), b.end());
    };
    const std::string order = "@PJL SET WMKORDER = PAPER \r\n";
    const std::string first = "@PJL SET WMKPAGE=ALLPAGES\r\n" + order + "@PJL SET WMKDENSITY=40\r\n" +
                              "@PJL SET WMKFONT=\"Serif\"\r\n";
    // The font name with a quote in it is left out rather than breaking its line.
    const std::string second = "@PJL SET WMKPAGE=RANGE\r\n@PJL SET WMKSTART=2\r\n@PJL SET WMKEND=5\r\n" + order +
                               "@PJL SET WMKDENSITY=40\r\n";
    EXPECT_EQ(list(0), first + '\0' + second + '\0' + '\0');
    const std::string image = "@PJL SET WMKPAGE=ALLPAGES\r\n" + order + "@PJL SET WMKSCALE=150\r\n";
    EXPECT_EQ(list(1), image + '\0' + '\0');
}

TEST_F(PjlBridgeTest, OptionValueNamesAnswerTheirSizeAndEndWithTheSecondNul) {
    DWORD need = 99;
    EXPECT_EQ(ExcListOptionValueNames(ctx, Item::dmCopies, 0, nullptr, &need), 0);  // no row with values
    EXPECT_EQ(need, 0u);
    EXPECT_EQ(ExcListOptionValueNames(ctx, Item::zdmOutputTrayID, 0, nullptr, &need), 1);
    // Without the finisher or the mailbox only the upper bin; the write-only name is never listed.
    ASSERT_EQ(need, 7u);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(ExcListOptionValueNames(ctx, Item::zdmOutputTrayID, need - 1, buffer, &need), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(ExcListOptionValueNames(ctx, Item::zdmOutputTrayID, need, buffer, &need), 0);
    EXPECT_EQ(std::string(buffer, 7), std::string("UPPER\0\0", 7));
    EXPECT_EQ(buffer[7], '#');
    CfgSetItemValue(ctx, Item::zdmOutputOptionTypeMailbox2, 1);
    EXPECT_EQ(ExcListOptionValueNames(ctx, Item::zdmOutputTrayID, 0, nullptr, &need), 1);
    EXPECT_EQ(need, 7u + 4 * 19);
}

}  // namespace
