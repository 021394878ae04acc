// The PerFieldRuleTable and its callbacks: the table's rows, and each family in check
// and reset mode on a context with a device-mode buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model_context.h"
#include "session/devmode_create.h"
#include "devmode_fixture.h"
#include "settings/item_access.h"
#include "qsvl/model_record.h"
#include "session/per_field_rules.h"

namespace {

// Checks the rules that keep private device-mode fields within their accepted values. A table row
// pairs an item id with a callback and a default; the callback gets the field's value, its
// descriptor and a mode, and answers 1 when it leaves the field alone or 0 when it writes it. The
// tests first pin the table and its lookup, then run single callbacks on a context's device-mode
// buffer, and last let CfgApplyPerFieldRules walk a whole buffer twice to show that the first walk
// settles it.
bool IsRowId(DWORD id) { return (id >= 35 && id <= 615) || id == 647 || (id >= 679 && id <= 696); }

TEST(PerFieldRuleTable, HasSixHundredAscendingRowsAndTheRulesOfTheNamedFields) {
    const PerFieldRule* rows = CfgGetPerFieldRuleTable();
    int callbacks = 0;
    for (int i = 0; i < kPerFieldRuleCount; ++i) {
        // The three ranges hold 581 + 1 + 18 = 600 ids. As the rows also ascend strictly, no id
        // can repeat, so 600 rows must cover each of these ids exactly once.
        EXPECT_TRUE(IsRowId(rows[i].itemId)) << rows[i].itemId;
        if (i > 0) EXPECT_GT(rows[i].itemId, rows[i - 1].itemId);
        if (rows[i].callback) ++callbacks;
        // The lookup must answer the row in the table itself, so addresses are compared and not
        // contents.
        EXPECT_EQ(CfgFindPerFieldRule(static_cast<WORD>(rows[i].itemId)), &rows[i]);
    }
    EXPECT_EQ(callbacks, 163);
    EXPECT_EQ(rows[0].itemId, 35u);
    EXPECT_EQ(rows[kPerFieldRuleCount - 1].itemId, 696u);
    // The ids right beside the ranges: 34 and 616 around the first, 646 and 648 around the single
    // id 647, 678 and 697 around the last. 0 and 10001 lie far outside.
    for (WORD id : {0, 34, 616, 646, 648, 678, 697, 10001}) EXPECT_EQ(CfgFindPerFieldRule(id), nullptr) << id;

    struct Row {
        WORD id;
        PerFieldCallback callback;
        LONG def;
    } expected[] = {
        {35, CfgRuleMachineId, 0},       {37, CfgRulePresetNo, 0},          {38, CfgRuleResolution, 600},
        {46, CfgRuleOutPaperSize, 1024}, {53, CfgRuleKeepAny, 0},           {61, CfgRuleFlagDefault, 1},
        {89, CfgRuleInRange, 100},       {98, CfgRuleMargin, 0},            {118, CfgRuleNoChange, 0},
        {127, CfgRuleInputTray, 7},      {137, CfgRuleInDomain, 257},       {147, CfgRuleFlagDefault, 8},
        {169, CfgRuleLanguage, 0},       {170, CfgRuleDisplayLanguage, 0},  {173, CfgRuleInDomainModelDefault, 0},
        {201, CfgRuleInDomain, 255},     {217, CfgRuleFlagDefault, 64},     {233, CfgRuleFlagDefault, 16},
        {402, CfgRuleInRange, 5},        {411, CfgRuleInRange, 1},          {527, CfgRuleWriteDefault, 100},
        {611, CfgRuleWriteDefault, 1027}, {693, CfgRuleWriteDefault, 5},    {696, CfgRuleWriteDefault, 0},
        {40, nullptr, 0},                {96, nullptr, 0},                  {521, nullptr, 0},
        {647, nullptr, 0},               {691, nullptr, 0},
    };
    for (const Row& r : expected) {
        // A row without a callback is still found; only an id outside the table gives null.
        // Callers therefore have to test both the row and its callback, as Run does.
        const PerFieldRule* row = CfgFindPerFieldRule(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(row->callback, r.callback) << r.id;
        EXPECT_EQ(row->defaultValue, r.def) << r.id;
    }
}

TEST(PerFieldRuleTable, MachineIdTestIsTheCompiledInRecord) {
    EXPECT_TRUE(CfgIsModelMachineId(141));
    EXPECT_FALSE(CfgIsModelMachineId(140));
    // The low 32 bits of this value are 141, so a comparison cut down to a DWORD would wrongly
    // accept it.
    EXPECT_FALSE(CfgIsModelMachineId(141 + (ULONG_PTR{1} << 32))) << "compared in 64 bits";
}

// Runs one callback at a time. Store plants a value, Run hands the field's content to the row's
// callback, and Read shows what the field holds afterwards.
class PerFieldRulesTest : public ModelContextTest {
protected:
    void SetUp() override {
        ModelContextTest::SetUp();
        ctx = ContextFor("");
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
    }
    void Store(WORD id, LONG value) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        ASSERT_NE(d, nullptr) << id;
        // The raw write is what lets a test plant values that a rule must reject. The cast through
        // DWORD keeps a negative number in 32 bits: -50 is passed as 0xFFFFFFCE, without sign bits
        // in the upper half of a 64-bit ULONG_PTR.
        CfgWriteItemRaw(ctx, d, static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
    }
    // The descriptor is not tested here, so the id must be one the context knows. The cast to LONG
    // brings negative values back: 0xFFFFFFCE reads as -50.
    LONG Read(WORD id) { return static_cast<LONG>(CfgReadItemRaw(ctx, CfgFindItem(ctx, id))); }
    // Stores the value, runs the row's callback on what the field holds, answers the callback.
    LONG Run(WORD id, LONG value, LONG mode) {
        Store(id, value);
        const PerFieldRule* row = CfgFindPerFieldRule(id);
        EXPECT_TRUE(row && row->callback) << id;
        // A fatal gtest assertion needs a void function, so Run reports the missing callback and
        // answers -1, which matches neither 0 nor 1.
        if (!row || !row->callback) return -1;
        ItemDescriptor* d = CfgFindItem(ctx, id);
        // The value is read back instead of passed on, so the callback sees it as the field's own
        // width and sign deliver it.
        return row->callback(id, static_cast<DWORD>(CfgReadItemRaw(ctx, d)), d, row->defaultValue, mode, ctx);
    }
    SettingsContext* ctx = nullptr;
};

// One callback run: value is stored in field id first, and after is what the field must hold once
// the callback has answered.
struct RuleCase {
    const char* what;
    WORD id;
    LONG value;
    LONG mode;
    LONG answer;  // 1 kept, 0 written
    LONG after;
};

TEST_F(PerFieldRulesTest, CheckAndResetModesFollowEachFamily) {
    // The margin rule derives its limit from this resolution: 50 / 25.4 * 600 = 1181.1 dots, so
    // 1181 is kept and 1182 is written to 0.
    Store(Item::zdmDstResolutionW, 600);
    // The answer tells whether the rule wrote, not whether the value changed: machine id 141 in
    // reset mode answers 0 and stays 141. The value written need not be the row's default either:
    // rows 35 and 169 have default 0, yet 141 and 1 are written.
    const RuleCase cases[] = {
        {"gamma below its range", 399, 0, kPerFieldCheck, 0, 5},
        {"gamma at its top", 399, 9, kPerFieldCheck, 1, 9},
        {"gamma above its range", 399, 10, kPerFieldCheck, 0, 5},
        {"gamma in reset mode", 400, 9, kPerFieldReset, 0, 5},
        {"brightness at its signed bottom", 138, -50, kPerFieldCheck, 1, -50},
        {"brightness below", 138, -51, kPerFieldCheck, 0, 0},
        {"separation cycle above", 411, 100, kPerFieldCheck, 0, 1},
        {"skip count is reset in check mode", 445, 7, kPerFieldCheck, 0, 2},
        {"machine id other than the record", 35, 7, kPerFieldCheck, 0, 141},
        {"machine id of the record", 35, 141, kPerFieldCheck, 1, 141},
        {"machine id in reset mode", 35, 141, kPerFieldReset, 0, 141},
        {"QSVL version in reset mode", 233, 3, kPerFieldReset, 0, 16},
        {"cosmetic line has no domain", 199, 1, kPerFieldCheck, 0, 0},
        {"remote print has no domain", 228, 1, kPerFieldCheck, 0, 0},
        {"telephone line in its domain", 232, 4, kPerFieldCheck, 1, 4},
        {"telephone line outside", 232, 5, kPerFieldCheck, 0, 1},
        {"telephone line in reset mode", 232, 4, kPerFieldReset, 0, 1},
        {"margin of 50 mm at 600 dpi", 98, 1181, kPerFieldCheck, 1, 1181},
        {"margin beyond 50 mm", 98, 1182, kPerFieldCheck, 0, 0},
        {"margin in reset mode", 99, 10, kPerFieldReset, 0, 0},
        {"preset slot", 37, 127, kPerFieldCheck, 1, 127},
        {"no preset (the stored byte 0xFF)", 37, -1, kPerFieldCheck, 1, -1},
        {"preset out of range", 37, 200, kPerFieldCheck, 0, 0},
        {"output size same as source", 46, 1024, kPerFieldCheck, 1, 1024},
        {"output size of the fallback range", 46, 118, kPerFieldCheck, 1, 118},
        {"output size outside", 46, 119, kPerFieldCheck, 0, 1024},
        {"output tray id kept in check mode", 53, 77, kPerFieldCheck, 1, 77},
        {"output tray id in reset mode", 53, 77, kPerFieldReset, 0, 0},
        {"input tray of the fallback range", 123, 15, kPerFieldCheck, 1, 15},
        {"input tray of the source domain", 125, 256, kPerFieldCheck, 1, 256},
        {"input tray outside", 127, 16, kPerFieldCheck, 0, 7},
        {"language number of the table", 169, 1, kPerFieldCheck, 1, 1},
        {"language number unknown", 169, 250, kPerFieldCheck, 0, 1},
        {"display language unknown", 170, 250, kPerFieldCheck, 0, 1},
        {"locale id never changes", 172, 5, kPerFieldReset, 1, 5},
        {"watermark id never changes", 118, 9, kPerFieldReset, 1, 9},
    };
    // The cases share one context. Run stores a case's own field first, so an earlier case can
    // matter only through other fields that a rule reads.
    for (const RuleCase& c : cases) {
        EXPECT_EQ(Run(c.id, c.value, c.mode), c.answer) << c.what;
        EXPECT_EQ(Read(c.id), c.after) << c.what;
    }
}

TEST_F(PerFieldRulesTest, FlagRowsSetOrClearTheirBit) {
    // zdmPlaneUseCMYKBlack (147) shares its byte with the other planes.
    Store(Item::zdmPlaneUseCMYKCyan, 0);
    // Both flags start clear, so a rule that set a neighbour's bit would show up in the cyan flag.
    Store(Item::zdmPlaneUseCMYKBlack, 0);
    // Row 147 has the nonzero default 8, so its cleared flag counts as wrong and is turned on. The
    // next line asks only for a nonzero value, not for a particular number.
    EXPECT_EQ(Run(Item::zdmPlaneUseCMYKBlack, 0, kPerFieldCheck), 0);
    EXPECT_NE(Read(Item::zdmPlaneUseCMYKBlack), 0);
    EXPECT_EQ(Read(Item::zdmPlaneUseCMYKCyan), 0) << "only the row's own bit";
    // The opposite direction: a flag that is on gets cleared, and the answer is again 0 for a
    // write.
    EXPECT_EQ(Run(Item::zdmFuncSelectScale, 1, kPerFieldCheck), 0);
    EXPECT_EQ(Read(Item::zdmFuncSelectScale), 0);
}

// A rejected resolution takes dmPrintQuality if that is accepted itself, so 601 becomes 1200. If
// the print quality is 601 too, the record's default of 600 is written.
TEST_F(PerFieldRulesTest, ResolutionTakesAnAcceptedPrintQualityOrTheRecordDefault) {
    Store(Item::dmPrintQuality, 1200);
    EXPECT_EQ(Run(Item::zdmDstResolutionW, 601, kPerFieldCheck), 0);
    EXPECT_EQ(Read(Item::zdmDstResolutionW), 1200);
    EXPECT_EQ(Run(Item::zdmDstResolutionH, 1200, kPerFieldCheck), 1);
    Store(Item::dmPrintQuality, 601);
    EXPECT_EQ(Run(Item::zdmDstResolutionH, 601, kPerFieldCheck), 0);
    EXPECT_EQ(Read(Item::zdmDstResolutionH), 600);
    // Reset mode replaces even 600, the record's own default, because the accepted print quality
    // of 300 comes first.
    Store(Item::dmPrintQuality, 300);
    EXPECT_EQ(Run(Item::zdmDstResolutionW, 600, kPerFieldReset), 0);
    EXPECT_EQ(Read(Item::zdmDstResolutionW), 300);
}

// At 0 dpi the 50 mm limit comes to 0 dots: a margin of 1 is already beyond it and is written to
// 0, while 0 itself is kept.
TEST_F(PerFieldRulesTest, MarginWithAZeroResolutionAllowsNoMargin) {
    Store(Item::zdmDstResolutionW, 0);
    EXPECT_EQ(Run(Item::zdmMarginOdd, 1, kPerFieldCheck), 0);
    EXPECT_EQ(Read(Item::zdmMarginOdd), 0);
    EXPECT_EQ(Run(Item::zdmMarginOdd, 0, kPerFieldCheck), 1);
}

TEST_F(PerFieldRulesTest, CallbackNeverWritesThroughAnotherSettingsDescriptor) {
    Store(Item::zdmSkipCount, 7);
    Store(Item::zdmPrintSpeed, 9);
    ItemDescriptor* other = CfgFindItem(ctx, Item::zdmPrintSpeed);
    const PerFieldRule* row = CfgFindPerFieldRule(Item::zdmSkipCount);
    // The id says skip count but the descriptor belongs to the print speed. Reset mode would
    // normally write, so the answer 1 and both unchanged fields show that the callback refuses a
    // descriptor that does not match its id.
    EXPECT_EQ(row->callback(445, 7, other, row->defaultValue, kPerFieldReset, ctx), 1);
    EXPECT_EQ(Read(Item::zdmSkipCount), 7);
    EXPECT_EQ(Read(Item::zdmPrintSpeed), 9);
    // With no descriptor there is no field to write, so the callback answers 1 as for a kept
    // value.
    EXPECT_EQ(row->callback(445, 7, nullptr, row->defaultValue, kPerFieldReset, ctx), 1);
}

TEST_F(PerFieldRulesTest, EveryCallbackWritesOnlyItsOwnField) {
    // Reset mode on each row with a callback leaves every other private field as it was.
    const PerFieldRule* rows = CfgGetPerFieldRuleTable();
    for (int i = 0; i < kPerFieldRuleCount; ++i) {
        const PerFieldRule& r = rows[i];
        ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(r.itemId));
        if (r.callback == nullptr || d == nullptr) continue;
        // The copy is taken anew for each row because the resets stay in the buffer; otherwise the
        // writes of earlier rows would count against later ones.
        std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
        // The value passed is a fixed pattern and not the field's content, so the result cannot
        // depend on a fitting current value.
        r.callback(static_cast<WORD>(r.itemId), 0x5A5A5A5A, d, r.defaultValue, kPerFieldReset, ctx);
        // Restore the row's own field and compare the rest.
        const DWORD size = ItemSize(d->typeWord);
        BYTE* p = CfgGetItemAddress(ctx, d);
        ASSERT_NE(p, nullptr);
        // Subtracting the addresses is valid only because the item lies inside the device-mode
        // buffer; the result is the field's byte offset there.
        const size_t at = static_cast<size_t>(p - ctx->devmode);
        // A size of 0 is taken as one byte, so that at least the byte at the item's address is set
        // aside.
        const size_t span = size ? size : 1;
        // Takes the field's new bytes over into the old copy, so any remaining difference is a
        // write outside the field. The test against before.size() keeps a field at the end of the
        // buffer from being copied past it.
        for (size_t k = 0; k < span && at + k < before.size(); ++k) before[at + k] = ctx->devmode[at + k];
        EXPECT_TRUE(std::equal(before.begin(), before.end(), ctx->devmode)) << r.itemId;
    }
}

// The walk on the colour copier's device mode: the fields the model cannot address.
class PerFieldWalkTest : public DevmodeTest {};

TEST_F(PerFieldWalkTest, CheckModeRepairsAForeignPrivatePartOnceAndForAll) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    // A fresh device mode passes the check unchanged.
    const std::vector<BYTE> fresh(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    // A first walk over the untouched buffer shows that the defaults of a new device mode and the
    // rules agree; a difference here would mean that opening and checking disagree about some
    // field.
    CfgApplyPerFieldRules(ctx->devmode, ctx, kPerFieldCheck);
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), ctx->devmode)) << "a fresh device mode is valid";

    // Garbage over every walked field: check mode leaves each one accepted by its rule,
    // so a second walk changes nothing.
    for (const BYTE fill : {BYTE{0xA5}, BYTE{0xFF}, BYTE{0x00}}) {
        const PerFieldRule* rows = CfgGetPerFieldRuleTable();
        for (int i = 0; i < kPerFieldRuleCount; ++i) {
            ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(rows[i].itemId));
            // Garbage goes only into fields that have a callback and a zero nameKey. A row without
            // a callback has nothing that could repair its field.
            if (d == nullptr || d->nameKey != 0 || rows[i].callback == nullptr) continue;
            const DWORD kind = ItemKind(d->typeWord);
            if (kind >= 7 && kind <= 15) continue;  // texts
            // Multiplying by 0x01010101 repeats the byte, so 0xA5 gives 0xA5A5A5A5. For 0xFF all
            // bits of the ULONG_PTR are set, which reads as -1 in a signed field of any width.
            CfgWriteItemRaw(ctx, d, fill == 0xFF ? ~ULONG_PTR{0} : ULONG_PTR{fill} * 0x01010101u);
        }
        CfgApplyPerFieldRules(ctx->devmode, ctx, kPerFieldCheck);
        // The state after the first walk is the reference. Rules that write even in check mode
        // pass as well, provided they write the same value again.
        const std::vector<BYTE> once(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
        CfgApplyPerFieldRules(ctx->devmode, ctx, kPerFieldCheck);
        EXPECT_TRUE(std::equal(once.begin(), once.end(), ctx->devmode)) << int(fill);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmMachineID), 141u) << int(fill);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmGroupMediaType), 1u) << int(fill);  // zdmGroupMediaType, reset in check mode
        EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmFoldingType), 5u) << int(fill);
        // Only the accepted range of 1 to 9 is asked here; the gamma cases of the single-callback
        // test pin the value 5 that replaces a rejected one.
        const LONG gamma = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmGammaC));
        EXPECT_TRUE(gamma >= 1 && gamma <= 9) << int(fill);
    }
}

}  // namespace
