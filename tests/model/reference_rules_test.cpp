// The constraints of the reference printer models, run in a live context of a printer that
// uses the model, and the model data INI that ships with them.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qsvl/context.h"
#include "store/host.h"
#include "model/node_queries.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "model/judge_eval.h"
#include "model/validity.h"
#include "machine_root.h"
#include "model_test_util.h"
#include "settings/page_table.h"
#include "store/settings_files.h"
#include "reference_model_fixture.h"
#include "test_printers.h"

namespace {

class ReferenceModelContextTest : public MachineRootTest {
protected:
    void TearDown() override {
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        CfgExpireContexts(TRUE);
        MdlFreeImageCache();
        if (printer) ClosePrinter(printer);
        StoTermLocks();
        MachineRootTest::TearDown();
    }

    // Installs a printer whose driver's data file is the model, and opens a full context.
    void Open(const ReferenceModel& m) {
        StoResetHostState();
        StoInitLocks();
        // Each test compiles its model afresh in its own root.
        MdlFreeImageCache();
        TestPrinter model;
        model.name = u"Reference";
        model.driverName = U16(m.driverName);
        model.dataFile = U16(m.file);
        printer = InstallPrinterWithModel(model, ModelText(m.file));
        ASSERT_NE(printer, nullptr);
        ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0x10000, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        // A zeroed device mode of our own when creation has not built one.
        if (ctx->devmode == nullptr) ctx->devmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
        ASSERT_NE(ctx->devmode, nullptr);
    }

    void Set(const char* setting, const char* valueName) {
        ASSERT_NE(CfgFindItem(ctx, ItemOf(setting)), nullptr) << setting;
        CfgSetItemEncoded(ctx, ItemOf(setting), ValueOf(valueName));
        ASSERT_EQ(CfgGetItemDecoded(ctx, ItemOf(setting)), ValueOf(valueName)) << setting << " " << valueName;
    }
    void SetNumber(const char* setting, ULONG_PTR value) { CfgSetItemValue(ctx, ItemOf(setting), value); }
    const ModelNode* NodeOf(const char* name) { return MdlFindNodeByKey(KeyOf(name), ctx); }
    // 1 when the setting itself is disabled.
    LONG Disabled(const char* setting) { return MdlEvalNodeJudge(NodeOf(setting), 0, ctx); }
    // 1 when one value of the setting is disabled.
    LONG ValueDisabled(const char* setting, const char* valueName) {
        return MdlEvalNodeJudge(NodeOf(setting), ValueOf(valueName), ctx);
    }

    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;
};

TEST_F(ReferenceModelContextTest, CopierFinishingFollowsPaperOrientationAndFinisher) {
    Open(kColourMfp);
    // The file version equals the driver's, so the compiled image was kept beside the file.
    EXPECT_TRUE(ReadRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QSVLC4525.BCS").has_value());
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_RADIOLIST_1", "IDC_PRESET_RADIO_PORTRAIT");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    SetNumber("QXD_OptionFin500", 0);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), 1) << "no finisher installed";
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_FINISHERSHIFT"), 1);

    SetNumber("QXD_OptionFin500", 1);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), 0);
    EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_FINISHERSHIFT"), 0);

    struct Case {
        const char* paper;
        const char* orientation;
        const char* media;
        LONG staple, punch;
    };
    const Case cases[] = {
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 0},
        {"IDS_PAPERSIZE_A3", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 0},
        {"IDS_PAPERSIZE_LETTER", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_RECYCLED", 0, 0},
        // The finisher punches along the long edge of a landscape page too.
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_LANDSCAPE", "IDS_MEDIATYPE_NORMAL", 0, 0},
        {"IDS_PAPERSIZE_B5", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 1},
        {"IDS_PAPERSIZE_LEGAL", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 0, 1},
        {"IDS_PAPERSIZE_COM10ENV", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_NORMAL", 1, 1},
        {"IDS_PAPERSIZE_DLENV", "IDC_PRESET_RADIO_LANDSCAPE", "IDS_MEDIATYPE_NORMAL", 1, 1},
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_TRANSPARENCY", 1, 1},
        {"IDS_PAPERSIZE_A4", "IDC_PRESET_RADIO_PORTRAIT", "IDS_MEDIATYPE_SEAL", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + c.orientation + " " + c.media);
        Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", c.paper);
        Set("QXD_RADIOLIST_1", c.orientation);
        Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", c.media);
        EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_STAPLE"), c.staple);
        EXPECT_EQ(Disabled("QXD_IDC_FINISH_CHOICE_PUNCH"), c.punch);
    }
}

TEST_F(ReferenceModelContextTest, CopierImageAreasFollowResolutionOrientationAndPrintArea) {
    Open(kColourMfp);
    struct Case {
        const char* paper;
        ULONG_PTR dpi;
        const char* orientation;
        const char* printArea;
        MdlRect area;
        MdlSize sheet;
    };
    const Case cases[] = {
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_STANDARD",
         {100, 100, 4861, 6916}, {4961, 7016}},
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_MAX",
         {50, 50, 4911, 6966}, {4961, 7016}},
        {"IDS_PAPERSIZE_A4", 1200, "IDC_PRESET_RADIO_PORTRAIT", "IDS_PRINTAREA_STANDARD",
         {200, 200, 9721, 13831}, {9921, 14031}},
        // A4 has a landscape record of its own.
        {"IDS_PAPERSIZE_A4", 600, "IDC_PRESET_RADIO_LANDSCAPE", "IDS_PRINTAREA_STANDARD",
         {100, 100, 6916, 4861}, {7016, 4961}},
        // A3 has portrait records only: landscape turns the portrait one.
        {"IDS_PAPERSIZE_A3", 600, "IDC_PRESET_RADIO_LANDSCAPE", "IDS_PRINTAREA_STANDARD",
         {100, 100, 9821, 6916}, {9921, 7016}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.dpi) + " " + c.orientation + " " + c.printArea);
        SetNumber("QXD_DstResolutionW", c.dpi);
        Set("QXD_RADIOLIST_1", c.orientation);
        Set("QXD_IDC_INIT_CHOICE_PRINTAREA", c.printArea);
        MdlRect area{};
        MdlSize sheet{};
        ASSERT_EQ(MdlGetPaperImageArea(ctx, &area, &sheet, ValueOf(c.paper)), 1);
        EXPECT_EQ(area.left, c.area.left);
        EXPECT_EQ(area.top, c.area.top);
        EXPECT_EQ(area.right, c.area.right);
        EXPECT_EQ(area.bottom, c.area.bottom);
        EXPECT_EQ(sheet.width, c.sheet.width);
        EXPECT_EQ(sheet.length, c.sheet.length);
    }
}

TEST_F(ReferenceModelContextTest, CopierDuplexPosterAndBypassRules) {
    Open(kColourMfp);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    Set("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2");
    // Two-sided printing needs the duplex unit.
    SetNumber("QXD_OptionDuplex", 0);
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1) << "no duplex without the duplex unit";
    SetNumber("QXD_OptionDuplex", 1);
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 0);
    for (const char* media : {"IDS_MEDIATYPE_TRANSPARENCY", "IDS_MEDIATYPE_SEAL", "IDS_MEDIATYPE_CARD2"}) {
        Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", media);
        EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1) << media;
    }
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_C5ENV");
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1) << "no duplex on envelopes";

    // Envelopes, custom sizes and thick media come from the bypass tray only.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    for (const char* value : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_MONARCH", "IDS_FREESIZE_INPUT"})
        EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", value), 1) << value;
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A3"), 0) << "tray 2 takes A3";
    Set("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI");
    for (const char* value : {"IDS_PAPERSIZE_COM10ENV", "IDS_PAPERSIZE_MONARCH", "IDS_FREESIZE_INPUT"})
        EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PAPERSIZE", value), 0) << value;
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK"), 0);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_DLENV");
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI"), 0);

    // Poster excludes duplex: the poster kind is disabled while duplex is on.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_POSTER"), 0);
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_POSTER"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_EDIT_CHOICE_NUP_KIND", "IDS_NUP_4IN1"), 0);
}

TEST_F(ReferenceModelContextTest, CopierWarnsAndRepairsDuplexOnTransparencies) {
    Open(kColourMfp);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    const ModelNode* duplex = NodeOf("QXD_IDC_EDIT_CHOICE_DUPLEX");
    ASSERT_NE(duplex, nullptr);
    EXPECT_EQ(MdlEvalNodeChoice(duplex, ctx), KeyOf("QXD_DuplexOnMessage"));
    EXPECT_EQ(MdlApplyNodeActions(duplex, ctx), 0) << "no page action";
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_EDIT_CHOICE_DUPLEX")), 0u) << "duplex switched off";
    EXPECT_EQ(MdlEvalNodeChoice(duplex, ctx), 0);
}

TEST_F(ReferenceModelContextTest, CopierStapleOnEnvelopesIsUndoneAndShowsTheFinishingPage) {
    Open(kColourMfp);
    SetNumber("QXD_OptionFin500", 1);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_STANDARD");
    SetNumber("QXD_IDC_FINISH_CHOICE_STAPLE", 1);
    const ModelNode* staple = NodeOf("QXD_IDC_FINISH_CHOICE_STAPLE");
    ASSERT_NE(staple, nullptr);
    EXPECT_EQ(MdlEvalNodeChoice(staple, ctx), KeyOf("QXD_StaplePunchOnMessage")) << "asks to use the finisher bin";
    EXPECT_EQ(MdlApplyNodeActions(staple, ctx), 0);
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_OUTPUT")), ValueOf("IDS_OUTPUT_FINISHERSHIFT"));
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE")), 1u);

    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_COM10ENV");
    const PageEntry* finishing = CfgFindPageByName(ctx, "QXD_IDD_FINISH");
    ASSERT_NE(finishing, nullptr);
    EXPECT_EQ(MdlApplyNodeActions(staple, ctx), finishing->pageId) << "the walk ends at the page action";
    EXPECT_EQ(CfgGetItemValue(ctx, ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE")), 0u);
}

TEST_F(ReferenceModelContextTest, RuleNodesAnswerForInstalledOptionsAndConversion) {
    Open(kColourMfp);
    const ModelNode* rules = MdlFindNodeByNameKey(KeyOf("QXD_ConditionOption"), ctx);
    ASSERT_NE(rules, nullptr);
    for (const char* option : {"QXD_OptionHDD", "QXD_OptionDuplex", "QXD_OptionMailBox2", "QXD_OptionBankTray"})
        SetNumber(option, 0);
    for (const char* value : {"IDS_OPTION_HDD", "IDS_OPTION_DUPLEX", "IDS_OPTION_MAILBOX", "IDS_OPTION_TRAY3"})
        EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf(value), ctx), 0) << value;
    SetNumber("QXD_OptionHDD", 1);
    SetNumber("QXD_OptionBankTray", 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_HDD"), ctx), 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_TRAY3"), ctx), 1);
    EXPECT_EQ(MdlEvalNodeJudge(rules, ValueOf("IDS_OPTION_DUPLEX"), ctx), 0);

    // The conversion of an older device mode puts media and output back to the model's defaults.
    Set("QXD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THICK");
    Set("QXD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_STANDARD");
    EXPECT_EQ(MdlApplyActionsByKey(KeyOf("QXD_ConvertDevmode"), 0, ctx), 0);
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_MEDIATYPE")), ValueOf("IDS_MEDIATYPE_NORMAL"));
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_OUTPUT")), ValueOf("IDS_OUTPUT_DEFAULT"));
}

// A listed settings file's [condition] groups against the installed options: "|" binds
// tighter than "&", a group holds when one of its alternatives does, every group must hold.
TEST_F(ReferenceModelContextTest, ListedFileConditionsFollowTheInstalledOptions) {
    Open(kColourMfp);
    SetNumber("QXD_OptionHDD", 1);
    SetNumber("QXD_OptionBankTray", 1);
    SetNumber("QXD_OptionDuplex", 0);
    SetNumber("QXD_OptionMailBox2", 0);
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    const LPCWSTR file = u"C:\\_qsvl\\conditions.vsr";
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> keys;
        BOOL holds;
    };
    const std::vector<Case> cases = {
        {"no conditions", {}, TRUE},
        {"an installed option", {{u"0_0", u"IDS_OPTION_HDD"}}, TRUE},
        {"an option not installed", {{u"0_0", u"IDS_OPTION_DUPLEX"}}, FALSE},
        {"| binds tighter than &", {{u"0_0", u"IDS_OPTION_DUPLEX|IDS_OPTION_HDD&IDS_OPTION_TRAY3"}}, TRUE},
        {"a true term before | decides its disjunction", {{u"0_0", u"IDS_OPTION_HDD|IDS_OPTION_DUPLEX&IDS_OPTION_TRAY3"}}, TRUE},
        {"the conjunction's last part fails", {{u"0_0", u"IDS_OPTION_HDD | IDS_OPTION_DUPLEX & IDS_OPTION_MAILBOX"}}, FALSE},
        {"& before |", {{u"0_0", u"IDS_OPTION_TRAY3&IDS_OPTION_MAILBOX|IDS_OPTION_HDD"}}, TRUE},
        {"negation among blanks and tabs", {{u"0_0", u"\t!IDS_OPTION_DUPLEX &  IDS_OPTION_HDD"}}, TRUE},
        {"an unknown name is false, negated or not", {{u"0_0", u"!NoSuchOption"}}, FALSE},
        {"a later alternative satisfies its group", {{u"0_0", u"IDS_OPTION_DUPLEX"}, {u"0_1", u"IDS_OPTION_HDD"}}, TRUE},
        {"the next group decides then",
         {{u"0_0", u"IDS_OPTION_DUPLEX"}, {u"0_1", u"IDS_OPTION_HDD"}, {u"1_0", u"IDS_OPTION_MAILBOX"}}, FALSE},
        {"a group without its first alternative is passed over", {{u"0_1", u"IDS_OPTION_DUPLEX"}}, TRUE},
        {"alternatives end at the first missing one", {{u"0_0", u"IDS_OPTION_DUPLEX"}, {u"0_2", u"IDS_OPTION_HDD"}}, FALSE},
    };
    for (const Case& c : cases) {
        DeleteFileW(file);
        for (const auto& [key, value] : c.keys)
            ASSERT_TRUE(WritePrivateProfileStringW(u"condition", (u"ConditionOption" + key).c_str(), value.c_str(), file));
        EXPECT_EQ(StoCheckFileConditions(file, ctx), c.holds) << c.what;
    }
}

// The custom width and length settings hold a custom size in the sense of the page: the
// graphics driver turns a landscape one, the long side becoming the width. The model's check
// of the two settings keeps such a size, upright or turned, while the custom-size dialog's
// boxes keep the range of the sheet as it is fed.
void ExpectCustomSizesKeptEitherWay(SettingsContext* ctx, const ModelNode* widthBox, LONG fedWidthMax,
                                    std::initializer_list<std::pair<LONG, LONG>> sizes) {
    ASSERT_NE(widthBox, nullptr);
    ASSERT_NE(MdlNodeValueData(widthBox), nullptr);
    EXPECT_EQ(ImgI32(MdlNodeValueData(widthBox), kNumericMax), fedWidthMax);
    for (const auto& [shortSide, longSide] : sizes) {
        for (const auto& [width, length] : {std::pair{shortSide, longSide}, std::pair{longSide, shortSide}}) {
            SCOPED_TRACE("width " + std::to_string(width) + " length " + std::to_string(length));
            CfgSetItemValue(ctx, Item::zdmPaperFreeSizeWidth, static_cast<ULONG_PTR>(width));
            CfgSetItemValue(ctx, Item::zdmPaperFreeSizeLength, static_cast<ULONG_PTR>(length));
            CfgValidateItemValue(Item::zdmPaperFreeSizeWidth, width, ctx);
            CfgValidateItemValue(Item::zdmPaperFreeSizeLength, length, ctx);
            EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmPaperFreeSizeWidth)), width);
            EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmPaperFreeSizeLength)), length);
        }
    }
}

TEST_F(ReferenceModelContextTest, CopierCustomSizeSettingsKeepATurnedSize) {
    Open(kColourMfp);
    // 8.5 x 14 in and 3.6 x 6 in (1/1200 in); the sheet is fed at most 12.01 in wide.
    ExpectCustomSizesKeptEitherWay(ctx, NodeOf("QXD_IDC_FREE_EDIT_WIDTH1"), 14412, {{10200, 16800}, {4320, 7200}});
}

TEST_F(ReferenceModelContextTest, PrinterCustomSizeSettingsKeepATurnedSize) {
    Open(kMonoPrinter);
    // 6 x 9 in and 3.5 x 6 in; the sheet is fed at most 216 mm wide.
    ExpectCustomSizesKeptEitherWay(ctx, NodeOf("QXD_IDC_FREE_EDIT_WIDTH1"), 10205, {{7200, 10800}, {4200, 7200}});
}

TEST_F(ReferenceModelContextTest, PrinterHasNoColourAndStoresJobsOnlyOnItsDisk) {
    Open(kMonoPrinter);
    // No colour machine; its colour choice holds greyscale only, so colour is refused.
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmMachineTypeColor), 0u);
    EXPECT_EQ(CfgGetItemDecoded(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_COLOR")), ValueOf("IDS_MONO"));
    EXPECT_EQ(CfgIsValueAllowed(Item::dmColor, 2, ctx), 0);
    EXPECT_EQ(MdlHasItemNode(ctx, ItemOf("QXD_IDC_PRESET_CHOICE_PAPERSIZE")), 1);
    // No finisher: the staple switch's node offers nothing and is disabled, so it is not offered.
    EXPECT_EQ(MdlHasItemNode(ctx, ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE")), 0);
    EXPECT_NE(MdlEvalNodeJudge(MdlFindNode(ItemOf("QXD_IDC_FINISH_CHOICE_STAPLE"), ctx), 0, ctx), 0);

    SetNumber("QXD_OptionHDD", 0);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_STORED"), 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_SECURITY"), 0);
    SetNumber("QXD_OptionHDD", 1);
    EXPECT_EQ(ValueDisabled("QXD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_STORED"), 0);

    // Toner save is off limits at 1200 dpi.
    Set("QXD_PrintQuality", "DMRESO_600DPI");
    EXPECT_EQ(Disabled("QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE"), 0);
    Set("QXD_PrintQuality", "DMRESO_1200DPI");
    EXPECT_EQ(Disabled("QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE"), 1);
}

TEST_F(ReferenceModelContextTest, PrinterBookletNeedsSingleUpPortraitStandardPaper) {
    Open(kMonoPrinter);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    Set("QXD_RADIOLIST_1", "IDC_PRESET_RADIO_PORTRAIT");
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 0);
    const char* binding = "QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE";
    EXPECT_EQ(Disabled(binding), 0);
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 0);
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 1);
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 1) << "no booklet of N-up pages";
    SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 0);
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_MONARCH");
    EXPECT_EQ(ValueDisabled(binding, "IDB_E_BOO_AL_P"), 1) << "no booklet of envelopes";
    EXPECT_EQ(Disabled("QXD_IDC_EDIT_CHOICE_DUPLEX"), 1);

    // One binding-edge list shows in both orientations: the portrait pictures in portrait, the
    // landscape ones in landscape; the page's second list stays hidden.
    Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
    auto hidden = [&](const char* value) { return MdlEvalNodeItem(NodeOf(binding), ValueOf(value), ctx); };
    for (const char* orientation : {"IDC_PRESET_RADIO_PORTRAIT", "IDC_PRESET_RADIO_LANDSCAPE"}) {
        SCOPED_TRACE(orientation);
        Set("QXD_RADIOLIST_1", orientation);
        const LONG landscape = std::string(orientation) == "IDC_PRESET_RADIO_LANDSCAPE" ? 1 : 0;
        EXPECT_EQ(MdlEvalNodeItem(NodeOf(binding), 0, ctx), 0);
        EXPECT_EQ(MdlEvalNodeItem(NodeOf("QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND"), 0, ctx), 1);
        for (const char* value : {"IDB_E_DUP_L_P", "IDB_E_DUP_T_P", "IDB_E_BOO_AL_P"}) EXPECT_EQ(hidden(value), landscape) << value;
        for (const char* value : {"IDB_E_DUP_L_L", "IDB_E_DUP_T_L"}) EXPECT_EQ(hidden(value), 1 - landscape) << value;
        EXPECT_EQ(ValueDisabled(binding, "IDB_E_DUP_L_P"), landscape) << "an edge of the other orientation is not offered";
    }
    SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 0);
    EXPECT_EQ(Disabled(binding), 1) << "no binding edge for one-sided printing";
}

// A booklet's edge is a booklet's in either orientation: the edge a booklet takes when the page
// turns (the top of a landscape page, code 17) counts as a booklet as the upright edges do. A
// booklet refuses several pages per sheet, and two-sided printing switched off gives the
// binding list back its plain edge.
struct BookletEdgeCase {
    const char* orientation;
    ULONG_PTR edge;
    bool booklet;
};

class BookletEdgeTest : public ReferenceModelContextTest {
protected:
    void Check(const ReferenceModel& model, std::initializer_list<BookletEdgeCase> cases) {
        Open(model);
        const char* binding = "QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE";
        constexpr ULONG_PTR kPlainLeft = 3;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.orientation) + " edge " + std::to_string(c.edge));
            Set("QXD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
            Set("QXD_RADIOLIST_1", c.orientation);
            SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 1);
            SetNumber(binding, c.edge);
            SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 1);
            const ModelNode* nup = NodeOf("QXD_IDC_EDIT_CHOICE_NUP");
            ASSERT_NE(nup, nullptr);
            EXPECT_EQ(MdlEvalNodeChoice(nup, ctx), c.booklet ? KeyOf("QXD_NupOnMessage") : 0) << "N-up asked about";
            SetNumber("QXD_IDC_EDIT_CHOICE_NUP", 0);

            SetNumber("QXD_IDC_EDIT_CHOICE_DUPLEX", 0);
            MdlApplyNodeActions(NodeOf(binding), ctx);
            EXPECT_EQ(CfgGetItemValue(ctx, ItemOf(binding)), c.booklet ? kPlainLeft : c.edge) << "one-sided binding edge";
        }
    }
};

TEST_F(BookletEdgeTest, PrinterBookletEdgesOfEitherOrientation) {
    Check(kMonoPrinter, {{"IDC_PRESET_RADIO_PORTRAIT", 18, true},
                         {"IDC_PRESET_RADIO_LANDSCAPE", 17, true},
                         {"IDC_PRESET_RADIO_PORTRAIT", 3, false},
                         {"IDC_PRESET_RADIO_LANDSCAPE", 1, false}});
}

TEST_F(BookletEdgeTest, CopierBookletEdgesOfEitherOrientation) {
    Check(kColourMfp, {{"IDC_PRESET_RADIO_PORTRAIT", 18, true},
                       {"IDC_PRESET_RADIO_PORTRAIT", 19, true},
                       {"IDC_PRESET_RADIO_LANDSCAPE", 17, true},
                       {"IDC_PRESET_RADIO_LANDSCAPE", 1, false}});
}

// The model data INI that ships with the models: each driver name has its model name and
// a one-byte driver id, and the default lists are complete (ten custom sizes, every stamp).
class ReferenceModelIniTest : public MachineRootTest {
protected:
    void SetUp() override {
        std::ifstream in(SourcePath("models/QXDRV2.ini"), std::ios::binary);
        ASSERT_TRUE(in.good());
        ASSERT_TRUE(WriteRootFile(kPath, std::string(std::istreambuf_iterator<char>(in), {})));
    }
    std::u16string Text(const std::u16string& section, const std::u16string& key) {
        WCHAR buffer[261] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, 261, kPath);
        return buffer;
    }
    int Int(const std::u16string& section, const std::u16string& key) {
        return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, kPath));
    }
    static constexpr const char16_t* kPath = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXDRV2.ini";
};

TEST_F(ReferenceModelIniTest, DriverNamesHaveModelNamesAndDriverIds) {
    for (const ReferenceModel& m : {kColourMfp, kMonoPrinter}) {
        const std::u16string driver = U16(m.driverName);
        EXPECT_EQ(Text(u"Models", driver), driver);
        const int id = Int(driver, u"DriverID");
        EXPECT_GT(id, 0);
        EXPECT_LT(id, 256) << "the driver id is a one-byte setting";
        EXPECT_GT(Int(driver, u"PPM"), 0);
        EXPECT_FALSE(Text(driver, u"ResDll").empty());
    }
}

TEST_F(ReferenceModelIniTest, DefaultListsAreComplete) {
    EXPECT_EQ(Int(u"us", u"VstVersion"), 322);
    EXPECT_EQ(Int(u"us", u"FreeSizeCount"), 10) << "the default custom sizes are taken only as ten slots";
    for (int slot = 0; slot < 20; ++slot) {
        // The English sizes, then the German ones.
        const std::u16string section = U16("FreeSize" + std::to_string(slot % 10) + (slot < 10 ? "us" : "gm"));
        SCOPED_TRACE(U8(section));
        EXPECT_FALSE(Text(section, u"wdmFreeSizeName").empty());
        const int width = Int(section, u"wdmFreeSizeWidth"), length = Int(section, u"wdmFreeSizeLength");
        // Within the custom sizes both models accept, in 1/1200 inch, as the lists show them:
        // the narrower model's widest size (10205) reads 8.50 in in its range, so no default
        // size reads wider than that (8.50 in is 10200).
        EXPECT_GE(width, 4250);
        EXPECT_LE(width, 10200);
        EXPECT_GE(length, 6992);
        EXPECT_LE(length, 16819);
        EXPECT_GE(Int(section, u"wdmFreeSizeTray"), 0);
        // Fed upright or turned, in the codes the custom-size dialog's feed buttons store.
        const int orientation = Int(section, u"wdmFreeSizeOrient");
        EXPECT_TRUE(CfgIsValueInItemDomain(Item::wdmFreeSizeOrient, static_cast<DWORD>(orientation))) << orientation;
    }
    // The stamp list's first five rows cannot be deleted: the model gives all five.
    const int stamps = Int(u"us", u"StampCount");
    EXPECT_GE(stamps, 5);
    for (int i = 0; i < stamps; ++i) {
        const std::u16string section = U16("Stamp" + std::to_string(i) + "us");
        EXPECT_EQ(Int(section, u"zdmWmKind"), 1) << "a text stamp";
        EXPECT_FALSE(Text(section, u"wdmWmChar").empty());
        EXPECT_FALSE(Text(section, u"wdmWmCharName").empty());
    }
}

}  // namespace
