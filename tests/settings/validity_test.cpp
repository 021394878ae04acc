// Value validity: node checks against small models, the repairs, the public-field
// acceptors and their fallback ranges, and the paper-code tests.
#include <gtest/gtest.h>

#include <string>

#include "model_context.h"
#include "devmode_fixture.h"
#include "model/node_queries.h"
#include "model/validity.h"
#include "session/devmode_merge.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"

namespace {

// Leaves the flags as those of the context's latest merge (the context merged into itself).
bool SetApplyFlags(SettingsContext* ctx, DWORD flags) {
    // The flags are recorded together with kApplyMerge, and reading them back confirms it. Callers
    // store the settings they depend on after this call, so that their checks do not rest on what
    // the merge leaves behind.
    CfgApplyDevmode(ctx, nullptr, kApplyMerge | flags);
    return CfgGetApplyFlags(ctx) == (kApplyMerge | flags);
}

// These functions take no context and answer from fixed ranges. Several fields accept a low run of
// numbers plus some larger codes: papers run up to 118 but include 562, media types up to 3 but
// include 1040.
TEST(ValidityFallbacks, RangesOfThePublicFields) {
    // As a 16-bit field, source 0x10001 is cut to 1 and accepted, whereas dither -1 is compared at
    // full width and refused. The levels -4 to -1 have a check of their own, since
    // CfgIsFallbackQuality takes resolutions.
    struct Case {
        const char* what;
        LONG (*test)(LONG);
        LONG value;
        LONG answer;
    } cases[] = {
        {"source 1", CfgIsFallbackSource, 1, 1},
        {"source 15", CfgIsFallbackSource, 15, 1},
        {"source 16", CfgIsFallbackSource, 16, 0},
        {"source of the domain", CfgIsFallbackSource, 281, 1},
        {"source between domain runs", CfgIsFallbackSource, 275, 0},
        {"source beyond 16 bits", CfgIsFallbackSource, 0x10001, 1},  // the field is 16-bit
        {"one", CfgIsOneOrTwo, 1, 1},
        {"three", CfgIsOneOrTwo, 3, 0},
        {"paper 118", CfgIsFallbackPaper, 118, 1},
        {"paper 119", CfgIsFallbackPaper, 119, 0},
        {"paper of the domain", CfgIsFallbackPaper, 562, 1},
        {"paper 0", CfgIsFallbackPaper, 0, 0},
        {"quality 600", CfgIsFallbackQuality, 600, 1},
        {"quality 601", CfgIsFallbackQuality, 601, 0},
        {"quality draft is no resolution", CfgIsFallbackQuality, -1, 0},
        {"duplex 3", CfgIsFallbackDuplex, 3, 1},
        {"duplex 4", CfgIsFallbackDuplex, 4, 0},
        {"TrueType 4", CfgIsFallbackTTOption, 4, 1},
        {"TrueType 0", CfgIsFallbackTTOption, 0, 0},
        {"ICM method 4", CfgIsFallbackICMMethod, 4, 1},
        {"ICM method 5", CfgIsFallbackICMMethod, 5, 0},
        {"ICM intent 2", CfgIsFallbackICMIntent, 2, 1},
        {"ICM intent 3", CfgIsFallbackICMIntent, 3, 0},
        {"media 3", CfgIsFallbackMediaType, 3, 1},
        {"media 4", CfgIsFallbackMediaType, 4, 0},
        {"media of the domain", CfgIsFallbackMediaType, 1040, 1},
        {"media 1041", CfgIsFallbackMediaType, 1041, 0},
        {"dither 10", CfgIsFallbackDitherType, 10, 1},
        {"dither 5", CfgIsFallbackDitherType, 5, 0},
        {"dither -1 as a 32-bit field", CfgIsFallbackDitherType, -1, 0},
        {"quality level -4", CfgIsQualityLevel, -4, 1},
        {"quality level -1", CfgIsQualityLevel, -1, 1},
        {"quality level 0", CfgIsQualityLevel, 0, 0},
        {"quality level -5", CfgIsQualityLevel, -5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.test(c.value), c.answer) << c.what;
}

TEST(ValidityFallbacks, NupKindsAndPaperCodes) {
    // Types fall into families that start 32 apart, at 1, 33, 65, 97, 129 and 161, with a further
    // one at 32769. A family need not be a solid run: 33 and 38 have kind 2, but 35 between them
    // has none and yields 0.
    const std::pair<LONG, LONG> kinds[] = {{1, 1},   {3, 1},    {4, 0},      {33, 2},     {38, 2},     {35, 0},
                                           {65, 3},  {70, 3},   {97, 4},     {102, 4},    {161, 10},   {164, 10},
                                           {129, 11}, {130, 11}, {32769, 9}, {32771, 9}, {32772, 0}, {0, 0}};
    for (const auto& [type, kind] : kinds) EXPECT_EQ(CfgGetNupKindOfType(type), kind) << type;

    // Custom-size codes are the run 384 to 393 and the single codes 256 and 448; the second list
    // probes the numbers next to them. With a null context CfgIsDefinedCustomSize agrees with the
    // plain code test.
    for (LONG code : {384, 393, 256, 448}) {
        EXPECT_EQ(CfgIsCustomSizeCode(code), 1) << code;
        EXPECT_EQ(CfgIsDefinedCustomSize(code, nullptr), 1) << code;
    }
    for (LONG code : {0, 383, 394, 257, 447, 1024}) {
        EXPECT_EQ(CfgIsCustomSizeCode(code), 0) << code;
        EXPECT_EQ(CfgIsDefinedCustomSize(code, nullptr), 0) << code;
    }
    EXPECT_EQ(CfgIsSameAsSourceSize(1024), 1);
    EXPECT_EQ(CfgIsSameAsSourceSize(1025), 0);
    EXPECT_EQ(CfgGetPaperSlot(nullptr), -1);
    EXPECT_EQ(CfgAcceptFormName(0, nullptr), 1);
}

// A model with a list setting with a value map (zdmPresetNo), lists without one
// (dmPrintQuality), gated types (zdmDuplexType by zdmFuncSelectDuplex), the N-up pair
// and a Numeric scale. Copies (dmCopies) steer the conditions: above 1 some values are
// disabled or hidden, above 5 the duplex switch is disabled, above 50 the N-up switch
// is hidden.
const char kModel[] =
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_SCALE: Numeric\n"
    "*NumericValue: \"3 100 20 400 1 1 1 1\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_PrintQuality: PickOne\n"
    "*QXD_PrintQuality DMRESO_300DPI: \"300\"\n"
    "*QXD_PrintQuality DMRESO_600DPI: \"600\"\n"
    "*QXD_PrintQuality DMRESO_1200DPI: \"1200\"\n"
    "*DefaultQXD_PrintQuality: DMRESO_600DPI\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_ICONLIST: PickOne\n"
    "*QXD_IDC_PRESET_ICONLIST IDS_PRESET_KEY1: \"1\"\n"
    "*QXD_IDC_PRESET_ICONLIST IDS_PRESET_KEY2: \"2\"\n"
    "*QXD_IDC_PRESET_ICONLIST IDB_CHANGE: \"none\"\n"
    "*DefaultQXD_IDC_PRESET_ICONLIST: IDS_PRESET_KEY2\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultQXD_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE: PickOne\n"
    "*QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_L_P: \"L\"\n"
    "*QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_R_P: \"R\"\n"
    "*QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_T_P: \"T\"\n"
    "*DefaultQXD_IDC_EDIT_CHOICE_DUPLEX_TYPE: IDB_E_DUP_L_P\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_EDIT_CHOICE_NUP: Boolean\n"
    "*DefaultQXD_IDC_EDIT_CHOICE_NUP: False\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n"
    "*QXD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2A_P: \"2A\"\n"
    "*QXD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_2B_P: \"2B\"\n"
    "*QXD_IDC_EDIT_CHOICE_NUP_TYPE IDB_E_LAY_4A_P: \"4A\"\n"
    "*QXD_IDC_EDIT_CHOICE_NUP_TYPE IDS_EDIT_NUP_2HRL: \"2HRL\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE: PickOne\n"
    "*QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE IDS_GRAY_K: \"K\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: PickOne\n"
    "*QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE IDS_QUALITY_KEY1: \"1\"\n"
    "*CloseUI\n"
    "*Judge Judge1=Many: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*Judge Judge2=Lots: QXD_IDC_PRESET_EDIT_COPIES > 5\n"
    "*Judge Judge3=Huge: QXD_IDC_PRESET_EDIT_COPIES > 50\n"
    "*Item Item1=QualityItems: { DMRESO_1200DPI Many NULL NULL DMRESO_300DPI NULL Many NULL }\n"
    "*Item Item2=DuplexItems: { IDB_E_DUP_T_P Many NULL NULL }\n"
    "*Item Item3=NupItems: { IDB_E_LAY_2B_P Many NULL NULL }\n"
    "*Exclusive: {\n"
    "  QXD_PrintQuality NULL NULL QualityItems NULL NULL NULL NULL\n"
    "  QXD_IDC_EDIT_CHOICE_DUPLEX Lots NULL NULL NULL NULL NULL NULL\n"
    "  QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE NULL NULL DuplexItems NULL NULL NULL NULL\n"
    "  QXD_IDC_EDIT_CHOICE_NUP NULL Huge NULL NULL NULL NULL NULL\n"
    "  QXD_IDC_EDIT_CHOICE_NUP_TYPE NULL NULL NupItems NULL NULL NULL NULL }\n";

// Loads kModel into a context and starts with one copy, at which none of the model's conditions
// hold. Tests raise dmCopies past 1, 5 or 50 to switch conditions on, and the new count takes
// effect at the next check without reloading the model.
class ValidityTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor(kModel);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        // A setting without a node is answered with 3, so a slip in the model text is caught here
        // instead of surfacing as puzzling verdicts in the tests.
        for (WORD id : {Item::dmCopies, Item::dmPrintQuality, Item::zdmPresetNo, Item::zdmScaleH, Item::zdmDuplexType,
                        Item::zdmNUPType})
            ASSERT_NE(MdlGetItemNode(id, ctx), nullptr) << id;
        Store(Item::dmOrientation, 1);  // portrait
        Store(Item::dmCopies, 1);
        Store(Item::dmPrintQuality, 600);
        Store(Item::zdmScaleH, 100);
    }
    // The cast through DWORD stores -1 as 0xFFFFFFFF instead of sign-extending it to a 64-bit
    // ULONG_PTR.
    void Store(WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }
    LONG Read(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
    // Returns the detailed verdict: 0 for a value outside the list, 1 for usable, 4 for disabled,
    // 5 for hidden. For the N-up type this check can also rewrite stored settings.
    LONG Full(WORD id, LONG v) { return CfgCheckItemValue(CfgFindItem(ctx, id), id, v, ctx); }
    SettingsContext* ctx = nullptr;
};

// Two copies make the condition Many true. QualityItems names it in the disabling position for
// 1200 and in the hiding position for 300, hence 4 and 5. The allowed checks reduce these to 0 and
// 1.
TEST_F(ValidityTest, ListValuesByMembershipJudgeAndItem) {
    Store(Item::dmCopies, 2);  // 1200 disabled, 300 hidden
    struct Case {
        LONG value;
        LONG full, allowed, basic;
    } cases[] = {
        {600, 1, 1, 1},
        {1200, 4, 0, 0},
        {300, 5, 1, 1},  // hidden values count as allowed
        {400, 0, 0, 0},  // not in the list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Full(Item::dmPrintQuality, c.value), c.full) << c.value;
        EXPECT_EQ(CfgIsValueAllowed(Item::dmPrintQuality, c.value, ctx), c.allowed) << c.value;
        EXPECT_EQ(CfgIsValueAllowedBasic(Item::dmPrintQuality, c.value, ctx), c.basic) << c.value;
    }
    Store(Item::dmCopies, 1);
    EXPECT_EQ(Full(Item::dmPrintQuality, 1200), 1);
    EXPECT_EQ(Full(Item::dmPrintQuality, 300), 1);
}

// Preset numbers reach the list through a map, so a value can fail at two stages: 5 maps to an
// entry this model does not list, and 50 has no mapping. Both end as 0.
TEST_F(ValidityTest, UnmappedStoredValueIsRejectedEverywhereWithoutRepair) {
    Store(Item::zdmPresetNo, 1);
    EXPECT_EQ(Full(Item::zdmPresetNo, 1), 1) << "stored 1 is slot 2 of the list";
    EXPECT_EQ(Full(Item::zdmPresetNo, 5), 0) << "mapped, but not in the node's list";
    EXPECT_EQ(Full(Item::zdmPresetNo, 50), 0);
    EXPECT_EQ(CfgIsValueAllowed(Item::zdmPresetNo, 50, ctx), 0);
    EXPECT_EQ(CfgIsValueAllowedBasic(Item::zdmPresetNo, 50, ctx), 0);
    EXPECT_EQ(CfgValidateItemValueBasic(Item::zdmPresetNo, 50, ctx), 0);
    EXPECT_EQ(Read(Item::zdmPresetNo), 1) << "the basic check repairs nothing for a mapped list";
}

// The value checked and the value stored differ on purpose: 9 sits in the setting while another
// number is validated. The call answers 1 whether or not it resets, so the stored byte is the
// evidence: checking 134 leaves 9 in place, checking 135 turns it into 0.
TEST_F(ValidityTest, PresetRuleKeepsSlotsAndNoneAndResetsTheRest) {
    struct Case {
        LONG value;
        LONG after;  // stored byte, signed
    } cases[] = {{118, 9}, {119, 9}, {134, 9}, {0, 9}, {127, 9}, {-1, 9}, {200, 0}, {135, 0}, {117, 9}};
    for (const Case& c : cases) {
        Store(Item::zdmPresetNo, 9);
        EXPECT_EQ(CfgValidateItemValue(Item::zdmPresetNo, c.value, ctx), 1) << c.value;
        EXPECT_EQ(static_cast<signed char>(Read(Item::zdmPresetNo)), c.after) << c.value;
    }
}

// An answer of 1 does not mean the value was kept, since it is also given after a repair. 1200 is
// disabled at two copies and gives way to 600, the model's default, so the setting has to be read
// back.
TEST_F(ValidityTest, DisabledValueIsReplacedByTheNodeValueUnlessFlagsKeepIt) {
    Store(Item::dmCopies, 2);
    Store(Item::dmPrintQuality, 1200);
    EXPECT_EQ(CfgValidateItemValue(Item::dmPrintQuality, 1200, ctx), 1);
    EXPECT_EQ(Read(Item::dmPrintQuality), 600) << "the node's current value";
    Store(Item::dmPrintQuality, 300);
    EXPECT_EQ(CfgValidateItemValue(Item::dmPrintQuality, 300, ctx), 1);
    EXPECT_EQ(Read(Item::dmPrintQuality), 300) << "hidden is allowed";
    ASSERT_TRUE(SetApplyFlags(ctx, kApplyKeepDisabled));
    // Stored again after the merge, so that 1200 is certain to be disabled when it is checked and
    // its survival can be put down to the flag.
    Store(Item::dmCopies, 2);
    Store(Item::dmPrintQuality, 1200);
    EXPECT_EQ(CfgValidateItemValue(Item::dmPrintQuality, 1200, ctx), 1);
    EXPECT_EQ(Read(Item::dmPrintQuality), 1200);
    Store(Item::dmPrintQuality, 400);
    EXPECT_EQ(CfgValidateItemValue(Item::dmPrintQuality, 400, ctx), 1);
    EXPECT_EQ(Read(Item::dmPrintQuality), 600) << "only disabled values are kept";
}

// The model gives the scale a default of 100 and a range of 20 to 400. Without the flag both 10
// and 500 go to 100; with kApplyRepairToRange they go to the nearer end, 10 to 20 and 500 to 400.
TEST_F(ValidityTest, ScaleIsClampedToItsRangeOnlyUnderTheRepairFlag) {
    struct Case {
        LONG value, repaired;
    } cases[] = {{10, 20}, {500, 400}};
    for (const Case& c : cases) {
        Store(Item::zdmScaleH, c.value);
        EXPECT_EQ(CfgValidateItemValue(Item::zdmScaleH, c.value, ctx), 1);
        EXPECT_EQ(Read(Item::zdmScaleH), 100) << "without the flag the node's value";
    }
    EXPECT_EQ(CfgIsValueAllowed(Item::zdmScaleH, 20, ctx), 1);
    EXPECT_EQ(CfgIsValueAllowed(Item::zdmScaleH, 401, ctx), 0);
    ASSERT_TRUE(SetApplyFlags(ctx, kApplyRepairToRange));
    Store(Item::dmCopies, 1);
    for (const Case& c : cases) {
        Store(Item::zdmScaleH, c.value);
        EXPECT_EQ(CfgValidateItemValue(Item::zdmScaleH, c.value, ctx), 1);
        EXPECT_EQ(Read(Item::zdmScaleH), c.repaired) << c.value;
    }
    // Direct repair inside the range: the node's value.
    CfgRepairItemValue(ctx, CfgFindItem(ctx, Item::zdmScaleH), Item::zdmScaleH, 250);
    EXPECT_EQ(Read(Item::zdmScaleH), 100);
}

// A disabled duplex type is reported as 4 while zdmFuncSelectDuplex is on and itself enabled.
// Otherwise the type's own condition is ignored and the answer is 1.
TEST_F(ValidityTest, GatedTypeIsDisabledOnlyWhileItsSwitchIsOnAndAvailable) {
    Store(Item::dmCopies, 2);  // IDB_E_DUP_T_P (stored 1) is disabled
    Store(Item::zdmFuncSelectDuplex, 0);
    EXPECT_EQ(Full(Item::zdmDuplexType, 1), 1) << "switch off";
    Store(Item::zdmFuncSelectDuplex, 1);
    EXPECT_EQ(Full(Item::zdmDuplexType, 1), 4) << "switch on, enabled, visible";
    EXPECT_EQ(Full(Item::zdmDuplexType, 3), 1);
    // Six copies still satisfy Many, so the condition on the type holds as before. The answer
    // changes from 4 to 1 because Lots now disables the switch.
    Store(Item::dmCopies, 6);  // the switch itself is disabled
    EXPECT_EQ(Full(Item::zdmDuplexType, 1), 1);
    Store(Item::dmCopies, 1);
    EXPECT_EQ(Full(Item::zdmDuplexType, 1), 1) << "value enabled";
}

// Checking an N-up type is not read-only: when the checked type belongs to another kind than the
// one stored, the check rewrites zdmNUPPOSTKind and may rewrite zdmNUPType. The rows therefore
// store a state, check a value and read back both settings.
TEST_F(ValidityTest, NupRuleKeepsKindAndTypeInStep) {
    Store(Item::zdmFuncSelectNup, 1);
    // Checking 2, of kind 1, while kind 3 is stored sets the kind to 1 and the type to 1 in
    // portrait or 3 in landscape. A stored kind of 5 is left alone. In the fourth row the kinds
    // already agree, so the stored type 33 stays although it belongs to kind 2.
    struct Case {
        const char* what;
        LONG orientation, kind, type, check;
        LONG kindAfter, typeAfter;
    } cases[] = {
        {"4-up while kind 1", 1, 1, 1, 33, 2, 1},
        {"2-up while kind 3, portrait", 1, 3, 65, 2, 1, 1},
        {"2-up while kind 3, landscape", 2, 3, 65, 2, 1, 3},
        {"same kind, value enabled", 1, 1, 33, 1, 1, 33},
        {"kind outside the rule", 1, 5, 33, 2, 5, 33},
    };
    for (const Case& c : cases) {
        Store(Item::dmOrientation, c.orientation);
        Store(Item::zdmNUPPOSTKind, c.kind);
        Store(Item::zdmNUPType, c.type);
        EXPECT_EQ(Full(Item::zdmNUPType, c.check), 1) << c.what;
        EXPECT_EQ(Read(Item::zdmNUPPOSTKind), c.kindAfter) << c.what;
        EXPECT_EQ(Read(Item::zdmNUPType), c.typeAfter) << c.what;
    }
    // Same kind with a disabled value: the type follows the orientation.
    Store(Item::dmOrientation, 1);
    // Two copies disable type 2. Its kind matches the stored one, so the kind stays at 1, but the
    // stored type 33 is replaced by 1, the portrait choice.
    Store(Item::dmCopies, 2);
    Store(Item::zdmNUPPOSTKind, 1);
    Store(Item::zdmNUPType, 33);
    EXPECT_EQ(Full(Item::zdmNUPType, 2), 1);
    EXPECT_EQ(Read(Item::zdmNUPType), 1);
}

TEST_F(ValidityTest, NupRuleDoesNothingWhileTheSwitchIsOffOrHidden) {
    // At one copy the switch is visible but off; at 51 copies it is on, but Huge hides it. With
    // the rule active, this same check of 33 would move the kind from 1 to 2, so an unchanged 1
    // shows that the rule did not run.
    for (LONG copies : {1L, 51L}) {
        Store(Item::dmCopies, copies);
        Store(Item::zdmFuncSelectNup, copies == 1 ? 0 : 1);
        Store(Item::zdmNUPPOSTKind, 1);
        Store(Item::zdmNUPType, 1);
        EXPECT_EQ(Full(Item::zdmNUPType, 33), 1);
        EXPECT_EQ(Read(Item::zdmNUPPOSTKind), 1) << copies;
        EXPECT_EQ(Read(Item::zdmNUPType), 1) << copies;
    }
}

TEST_F(ValidityTest, OverridesAndAnswersWithoutModel) {
    // 160 and 255 are accepted as single exceptions; their neighbours 161 and 254 are refused.
    EXPECT_EQ(Full(Item::zdmUserPrintMacro, 160), 1) << "user print macro 160";
    EXPECT_EQ(Full(Item::zdmUserPrintMacro, 161), 0);
    EXPECT_EQ(Full(Item::zdmColorMode, 255), 1) << "colour mode 255";
    EXPECT_EQ(Full(Item::zdmColorMode, 254), 0);
    // No name key (zdmMachineID), no descriptor, no node (dmICMIntent).
    for (WORD id : {35, 9999}) {
        EXPECT_EQ(CfgValidateItemValue(id, 1, ctx), 2) << id;
        EXPECT_EQ(CfgValidateItemValueBasic(id, 1, ctx), 2) << id;
        EXPECT_EQ(CfgIsValueAllowed(id, 1, ctx), 2) << id;
        EXPECT_EQ(CfgIsValueAllowedBasic(id, 1, ctx), 2) << id;
    }
    // The verdict 3 is distinct from the 2 above: this setting is known, but the model holds no
    // node for it.
    EXPECT_EQ(CfgIsValueAllowed(Item::dmICMIntent, 1, ctx), 3);
}

// The acceptors turn the model's verdict into yes or no. For a setting without a node the fixed
// fallback ranges decide, so intent 2 passes and 3 fails. Paper size is the exception and is
// refused without a node.
TEST_F(ValidityTest, AcceptorsUseTheModelAndFallBackWithoutIt) {
    Store(Item::dmCopies, 2);
    EXPECT_EQ(CfgAcceptQuality(600, ctx), 1);
    EXPECT_EQ(CfgAcceptQuality(1200, ctx), 0) << "the model governs and disables it";
    EXPECT_EQ(CfgAcceptQuality(2400, ctx), 0) << "not in the model's list, though in the domain";
    EXPECT_EQ(CfgIsPaperSizeAllowed(9, ctx), 0) << "no paper node: rejected";
    EXPECT_EQ(CfgAcceptDitherType(10, ctx), 1);
    EXPECT_EQ(CfgAcceptICMIntent(3, ctx), 0);
    EXPECT_EQ(CfgAcceptICMIntent(2, ctx), 1);
    EXPECT_EQ(CfgAcceptDuplex(3, ctx), 1);
    EXPECT_EQ(CfgAcceptSource(16, ctx), 0);
    EXPECT_EQ(CfgAcceptSource(7, ctx), 1);
    EXPECT_EQ(CfgAcceptOrientation(2, ctx), 1);
    EXPECT_EQ(CfgAcceptColor(3, ctx), 0);
    EXPECT_EQ(CfgAcceptTTOption(4, ctx), 1);
    EXPECT_EQ(CfgAcceptMediaType(385, ctx), 1);
    EXPECT_EQ(CfgAcceptICMMethod(0, ctx), 0);
}

// From 384 to 393 the slot is the code minus 384, so 393 gives 9. 256 and 448 also count as custom
// sizes but have no slot, and answer -1 like the ordinary paper 9.
TEST_F(ValidityTest, PaperSlotsOfTheStoredSizes) {
    struct Case {
        LONG code, slot;
    } cases[] = {{384, 0}, {393, 9}, {256, -1}, {448, -1}, {9, -1}};
    for (const Case& c : cases) {
        Store(Item::dmPaperSize, c.code);
        Store(Item::zdmOutPaperSize, c.code);
        EXPECT_EQ(CfgGetPaperSlot(ctx), c.slot) << c.code;
        EXPECT_EQ(CfgGetOutPaperSlot(ctx), c.slot) << c.code;
    }
}

class ValidityUnknownTypeTest : public ModelContextTest {};

TEST_F(ValidityUnknownTypeTest, TypeUnknownNodeAnswersThreeFromAllChecks) {
    SettingsContext* ctx = ContextFor("*OpenUI *QXD_PrintQuality: TypeUnknown\n*CloseUI\n");
    ASSERT_NE(ctx, nullptr);
    // An absent node would also be answered with 3, so its presence is established first; the
    // verdicts below then come from the unknown type.
    ASSERT_NE(MdlGetItemNode(Item::dmPrintQuality, ctx), nullptr);
    EXPECT_EQ(CfgValidateItemValue(Item::dmPrintQuality, 600, ctx), 3);
    EXPECT_EQ(CfgValidateItemValueBasic(Item::dmPrintQuality, 600, ctx), 3);
    EXPECT_EQ(CfgIsValueAllowed(Item::dmPrintQuality, 600, ctx), 3);
    EXPECT_EQ(CfgIsValueAllowedBasic(Item::dmPrintQuality, 600, ctx), 3);
    EXPECT_EQ(CfgAcceptQuality(1200, ctx), 1) << "the fallback: the domain";
    EXPECT_EQ(CfgAcceptQuality(601, ctx), 0);
}

// The reference models: the copier's own lists govern; the mono printer declares its
// colour setting absent (the fallback decides) and its print area with the unknown-type
// flag beside a list kind (the list still governs).
class ValidityReferenceTest : public DevmodeTest {};

// This model lists values for the settings tested, so its lists decide and not the fallback
// ranges. 0x104B0 passes because its low 16 bits are 0x04B0, which is 1200.
TEST_F(ValidityReferenceTest, CopierListsGovernItsPublicFields) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    struct Case {
        const char* what;
        LONG (*accept)(LONG, SettingsContext*);
        LONG value, answer;
    } cases[] = {
        {"600 dpi", CfgAcceptQuality, 600, 1},
        {"1200 dpi", CfgAcceptQuality, 1200, 1},
        {"1200 dpi widened past 16 bits", CfgAcceptQuality, 0x104B0, 1},
        {"draft level is no list value", CfgAcceptQuality, -1, 0},
        {"2400 dpi is in the fallback domain, not in the model", CfgAcceptQuality, 2400, 0},
        {"portrait", CfgAcceptOrientation, 1, 1},
        {"landscape", CfgAcceptOrientation, 2, 1},
        {"orientation 3 is unmapped", CfgAcceptOrientation, 3, 0},
        {"A4", CfgIsPaperSizeAllowed, 9, 1},
        {"colour", CfgAcceptColor, 2, 1},
        {"colour 3", CfgAcceptColor, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.accept(c.value, ctx), c.answer) << c.what;
    // Orientations 2 and 3 were offered above, yet the stored 1 remains: an acceptor judges a
    // value and does not store it.
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmOrientation), 1u) << "acceptors change nothing";
}

TEST_F(ValidityReferenceTest, MonoPrinterFallsBackForItsAbsentColour) {
    // The monochrome printer with its colour choice declared absent (the reference model
    // itself hides the choice but keeps greyscale as its one value).
    std::string text = ReferenceModel("QSVLM4020.PPD") + kDriverTypeNode;
    // This must match the reference model's text character for character. If that wording changes,
    // the assertion below stops the test instead of letting it run on an unaltered model.
    const std::string hidden = "*OpenUI *QXD_IDC_PRESET_CHOICE_COLOR: PickOne|TypeUnknown\n"
                               "*DefaultQXD_IDC_PRESET_CHOICE_COLOR: IDS_MONO\n"
                               "*QXD_IDC_PRESET_CHOICE_COLOR IDS_MONO: \"GRAYSCALE\"\n";
    const std::size_t at = text.find(hidden);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, hidden.size(), "*OpenUI *QXD_IDC_PRESET_CHOICE_COLOR: TypeUnknown\n");
    SettingsContext* ctx = Open(text);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(CfgIsValueAllowed(Item::dmColor, 1, ctx), 3);
    // The verdict 3 hands the decision to the fallback, which does not take the monochrome device
    // into account: colour 2 passes along with 1, and 3 is refused.
    EXPECT_EQ(CfgAcceptColor(1, ctx), 1);
    EXPECT_EQ(CfgAcceptColor(2, ctx), 1);
    EXPECT_EQ(CfgAcceptColor(3, ctx), 0);
    // zdmExtPrintArea: PickOne with the flag, so its list (standard, stored 0) governs.
    EXPECT_EQ(CfgIsValueAllowed(Item::zdmExtPrintArea, 0, ctx), 1);
    EXPECT_EQ(CfgIsValueAllowed(Item::zdmExtPrintArea, 2, ctx), 0);
    EXPECT_EQ(CfgIsValueAllowedBasic(Item::zdmExtPrintArea, 1, ctx), 0);
}

}  // namespace
