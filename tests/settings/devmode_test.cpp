// The device-mode buffer: creation from the model's defaults and from a stored device
// mode, and the three header checks.
#include <cstring>

#include <platform/spooler.h>

#include "session/devmode_create.h"
#include "settings/devmode_header.h"
#include "devmode_fixture.h"
#include "qsvl/model_record.h"
#include "settings/cfg_alloc.h"

namespace {

std::vector<BYTE> DevmodeBytes(const BYTE* buffer) { return std::vector<BYTE>(buffer, buffer + kDevmodeSize); }

TEST_F(DevmodeTest, OpenModeZeroWithoutStoredDevmodeHasFullDefaults) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    const BYTE* dm = ctx->devmode;
    EXPECT_EQ(LeRead16(dm + 64), 0x401);
    EXPECT_EQ(LeRead16(dm + 66), 0x400);
    EXPECT_EQ(LeRead16(dm + 68), 220);
    EXPECT_EQ(LeRead16(dm + 70), 1016);
    EXPECT_EQ(std::memcmp(dm + 220, "QSVL", 4), 0);
    EXPECT_EQ(LeRead32(dm + 224), 0u);
    EXPECT_EQ(Ansi(dm + 228, 16), "QXDRV.ini");
    EXPECT_EQ(Ansi(dm + 244, 16), "01.00");
    EXPECT_EQ(Ansi(dm + 260, 16), "01.00");
    EXPECT_EQ(std::memcmp(dm + 349, "priv", 4), 0);
    EXPECT_EQ(LeRead32(dm + 353), 1016u);
    EXPECT_EQ(LeRead32(dm + 357), 322u);
    EXPECT_EQ(LeRead16(dm + 361), 0);
    EXPECT_EQ(LeRead16(dm + 363), 1236);
    EXPECT_EQ(LeRead16(dm + 365), 6500);
    EXPECT_EQ(dm[368], 141);
    EXPECT_EQ(dm[811], 1);
    EXPECT_EQ(CfgCheckDevmodeHeader(dm), TRUE);
    // The public fields of a model that governs them, and the set field bits.
    const DWORD fields = LeRead32(dm + 72);
    for (DWORD bit : {DM_ORIENTATION, DM_PAPERSIZE, DM_COPIES, DM_DEFAULTSOURCE, DM_PRINTQUALITY, DM_DUPLEX, DM_TTOPTION})
        EXPECT_NE(fields & bit, 0u) << std::hex << bit;
    EXPECT_EQ(LeRead16(dm + 76), 1);  // portrait
    EXPECT_GT(LeRead16(dm + 86), 0);  // copies
    EXPECT_EQ(Text(ctx, Item::wdmDriverVersion), u"7.60");
    EXPECT_EQ(Text(ctx, Item::zdmHFFontName), u"Arial");
}

// A stored device mode that is the driver's own: the defaults of a first printer, with
// 7 copies to tell it from new defaults and section offsets that must never be used.
class StoredDevmodeTest : public DevmodeTest {
protected:
    std::vector<BYTE> OwnStored() {
        SettingsContext* first = OpenReference();
        EXPECT_NE(first, nullptr);
        std::vector<BYTE> bytes = DevmodeBytes(first->devmode);
        LeWrite16(bytes.data() + 86, 7);
        LeWrite16(bytes.data() + 363, 0x7FFF);
        LeWrite16(bytes.data() + 365, 0xFFFF);
        std::memset(bytes.data() + 1188, 0xEE, 30);  // bytes that hold no setting
        return bytes;
    }
    // A new buffer of the given open mode for a printer with the stored device mode.
    std::vector<BYTE> Build(const std::vector<BYTE>& stored, WORD openMode) {
        SettingsContext* ctx = OpenReference(stored);
        EXPECT_NE(ctx, nullptr);
        if (ctx == nullptr) return {};
        BYTE* current = ctx->devmode;
        BYTE* buffer = CfgCreateDevmode(ctx, openMode);
        EXPECT_NE(buffer, nullptr);
        if (buffer == nullptr) return {};
        EXPECT_EQ(ctx->devmode, current);  // the context's own buffer stays in place
        std::vector<BYTE> out(buffer, buffer + kDevmodeBufferSize);
        CfgFreeBuffer(buffer);
        return out;
    }
};

TEST_F(StoredDevmodeTest, OwnDevmodeIsTakenWithOffsetsFromConstants) {
    const std::vector<BYTE> stored = OwnStored();
    for (WORD mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        const std::vector<BYTE> dm = Build(stored, mode);
        EXPECT_EQ(LeRead16(dm.data() + 86), 7);
        EXPECT_EQ(LeRead16(dm.data() + 363), 1236);
        EXPECT_EQ(LeRead16(dm.data() + 365), 6500);
    }
}

TEST_F(StoredDevmodeTest, OlderPrivateVersionIsTakenUnchangedByModeZeroOnly) {
    std::vector<BYTE> stored = OwnStored();
    LeWrite32(stored.data() + 357, 321);
    const std::vector<BYTE> mode0 = Build(stored, 0);
    EXPECT_EQ(LeRead16(mode0.data() + 86), 7);
    EXPECT_EQ(LeRead32(mode0.data() + 357), 321u);
    EXPECT_EQ(LeRead16(mode0.data() + 363), 1236);
    EXPECT_EQ(LeRead16(mode0.data() + 365), 6500);
    // Open mode 3 wants the full check: the model's defaults instead.
    const std::vector<BYTE> mode3 = Build(stored, 3);
    EXPECT_NE(LeRead16(mode3.data() + 86), 7);
    EXPECT_EQ(LeRead32(mode3.data() + 357), 322u);
}

TEST_F(StoredDevmodeTest, ForeignDevmodesAreNeverTaken) {
    const std::vector<BYTE> own = OwnStored();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    {
        // Another driver's private size: 1024 bytes after the public part.
        std::vector<BYTE> b = own;
        b.resize(220 + 1024, 0);
        LeWrite16(b.data() + 70, 1024);
        cases.push_back({"dmDriverExtra 1024", b});
    }
    {
        std::vector<BYTE> b = own;
        b[368] = 140;
        cases.push_back({"other machine", b});
    }
    {
        std::vector<BYTE> b = own;
        std::memcpy(b.data() + 349, "PRIV", 4);
        cases.push_back({"other signature", b});
    }
    {
        std::vector<BYTE> b = own;
        LeWrite32(b.data() + 353, 1020);
        cases.push_back({"other private size", b});
    }
    {
        std::vector<BYTE> b = own;
        b[811] = 0;
        cases.push_back({"other driver type", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (WORD mode : {0, 3}) {
            const std::vector<BYTE> dm = Build(c.bytes, mode);
            EXPECT_NE(LeRead16(dm.data() + 86), 7);
            EXPECT_EQ(LeRead32(dm.data() + 357), 322u);
            EXPECT_EQ(dm[368], 141);
            EXPECT_EQ(dm[1188], 0);
            EXPECT_EQ(dm[1217], 0);
        }
    }
}

// Header checks against the compiled-in ModelRecord, one field changed at a time.
TEST(DevmodeHeaderCheck, FieldsEachCheckTests) {
    std::vector<BYTE> good(kDevmodeBufferSize, 0);
    CfgWriteDevmodeHeader(good.data(), nullptr);
    good[368] = 141;
    good[811] = 1;
    struct Row {
        const char* change;
        void (*apply)(BYTE*);
        BOOL full, anyVersion, ownModel;
    };
    const Row rows[] = {
        {"none", [](BYTE*) {}, TRUE, TRUE, TRUE},
        {"signature", [](BYTE* p) { p[349] = 'P'; }, FALSE, FALSE, FALSE},
        {"private size", [](BYTE* p) { LeWrite32(p + 353, 1024); }, FALSE, FALSE, TRUE},
        {"private version 321", [](BYTE* p) { LeWrite32(p + 357, 321); }, FALSE, TRUE, TRUE},
        {"machine id", [](BYTE* p) { p[368] = 142; }, FALSE, FALSE, FALSE},
        {"driver type 0", [](BYTE* p) { p[811] = 0; }, FALSE, FALSE, FALSE},
        {"driver type 2", [](BYTE* p) { p[811] = 2; }, FALSE, FALSE, FALSE},
        {"product signature", [](BYTE* p) { p[220] = 'X'; }, TRUE, TRUE, TRUE},
        {"section offsets", [](BYTE* p) { LeWrite16(p + 363, 1); }, TRUE, TRUE, TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        std::vector<BYTE> dm = good;
        r.apply(dm.data());
        EXPECT_EQ(CfgCheckDevmodeHeader(dm.data()), r.full);
        EXPECT_EQ(CfgCheckDevmodeHeaderAnyVersion(dm.data()), r.anyVersion);
        EXPECT_EQ(CfgIsOwnModelDevmode(dm.data()), r.ownModel);
    }
    EXPECT_EQ(CfgCheckDevmodeHeader(nullptr), FALSE);
    EXPECT_EQ(CfgCheckDevmodeHeaderAnyVersion(nullptr), FALSE);
    EXPECT_EQ(CfgIsOwnModelDevmode(nullptr), FALSE);
}

TEST(DevmodeHeaderCheck, AreaOffsetsAreTheOnlyBytesWritten) {
    std::vector<BYTE> dm(kDevmodeSize, 0xAB);
    CfgSetAreaOffsets(dm.data());
    EXPECT_EQ(LeRead16(dm.data() + 361), 0);
    EXPECT_EQ(LeRead16(dm.data() + 363), 1236);
    EXPECT_EQ(LeRead16(dm.data() + 365), 6500);
    EXPECT_EQ(dm[360], 0xAB);
    EXPECT_EQ(dm[367], 0xAB);
    CfgSetAreaOffsets(nullptr);  // ignored
}

// zdmPresetNo from the model's code: 119-134 are presets 0-15, 118 is none (255).
TEST_F(DevmodeTest, PresetNumberFromModelCode) {
    struct Row {
        const char* value;
        BYTE stored;
    };
    for (const Row& r : {Row{"IDB_CHANGE", 255}, Row{"IDS_PRESET_KEY1", 0}, Row{"IDS_PRESET_KEY16", 15}}) {
        SCOPED_TRACE(r.value);
        SettingsContext* ctx = OpenSmall(std::string("*OpenUI *QXD_IDC_PRESET_ICONLIST: PickOne\n") +
                                         "*DefaultQXD_IDC_PRESET_ICONLIST: " + r.value + "\n" +
                                         "*QXD_IDC_PRESET_ICONLIST IDB_CHANGE: \"0\"\n" +
                                         "*QXD_IDC_PRESET_ICONLIST IDS_PRESET_KEY1: \"1\"\n" +
                                         "*QXD_IDC_PRESET_ICONLIST IDS_PRESET_KEY16: \"16\"\n" +
                                         "*CloseUI: *QXD_IDC_PRESET_ICONLIST\n");
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->devmode, nullptr);
        CfgLoadModelDefaults(ctx);
        EXPECT_EQ(ctx->devmode[370], r.stored);
    }
}

TEST_F(DevmodeTest, WorkDefaultsTouchOnlySectionThree) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmDriverVersion), u"0.00");
    LeWrite16(ctx->devmode + 86, 9);
    CfgResetWorkDefaults(ctx);
    EXPECT_EQ(Text(ctx, Item::wdmDriverVersion), u"7.60");
    EXPECT_EQ(LeRead16(ctx->devmode + 86), 9);
    EXPECT_EQ(std::memcmp(before.data() + kDevmodeSize, ctx->devmode + kDevmodeSize, kSection2Size), 0);
}

TEST_F(DevmodeTest, TrayLockKeepsTheDefaultSource) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitTray, 1);
    LeWrite16(ctx->devmode + 88, 42);
    CfgLoadModelDefaults(ctx);
    EXPECT_EQ(LeRead16(ctx->devmode + 88), 42);
    CfgSetItemValue(ctx, Item::zdmLock000InfoBitTray, 0);
    CfgLoadModelDefaults(ctx);
    EXPECT_NE(LeRead16(ctx->devmode + 88), 42);
}

// The walk runs on the device mode it is given: machine id 35 has a rule that writes the
// ModelRecord's value; 620 has no rule and is left alone.
TEST_F(DevmodeTest, PerFieldWalkWorksOnTheGivenDevmode) {
    SettingsContext* ctx = OpenReference();
    ASSERT_NE(ctx, nullptr);
    std::vector<BYTE> other(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    other[368] = 0;
    ItemDescriptor* d620 = CfgFindItem(ctx, Item::zdmHidden3Func5);
    ASSERT_NE(d620, nullptr);
    BYTE* field620 = CfgGetItemAddressIn(other.data(), d620);
    ASSERT_NE(field620, nullptr);
    field620[0] = 0x5A;
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    CfgApplyPerFieldRules(other.data(), ctx, kPerFieldDefaults);
    EXPECT_EQ(other[368], 141);
    EXPECT_EQ(field620[0], 0x5A);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, kDevmodeBufferSize), 0);
}

// Fresh defaults are the model's values of each setting's own node. The reference models name
// the bypass orientation, the TrueType handling, the custom size, the sort kind and the trays
// and paper types of covers and slip sheets by their radio lists and boxes, whose names carry
// the setting: each starts at its block's default, not at 0, a value no box shows. The
// monochrome printer's sort-kind block names its one kind, the standard one, which an
// unchanged sheet commits too.
TEST_F(DevmodeTest, FreshDefaultsAreTheModelsValuesOfEachSettingsNode) {
    struct Case {
        const char* model;
        WORD id;
        LONG value;
    };
    const Case cases[] = {
        {"QSVLC4525.PPD", Item::zdmOrientationManualTray, 65},  // portrait
        {"QSVLM4020.PPD", Item::zdmOrientationManualTray, 65},
        {"QSVLC4525.PPD", Item::zdmTTFont, 2},  // substitute device fonts
        {"QSVLM4020.PPD", Item::zdmTTFont, 2},
        {"QSVLC4525.PPD", Item::zdmPaperFreeSizeWidth, 9921},  // 210 mm
        {"QSVLC4525.PPD", Item::zdmPaperFreeSizeLength, 14031},  // 297 mm
        {"QSVLM4020.PPD", Item::zdmPaperFreeSizeWidth, 9921},
        {"QSVLM4020.PPD", Item::zdmPaperFreeSizeLength, 14031},
        {"QSVLC4525.PPD", Item::zdmSortType, 1},  // standard sorting
        {"QSVLM4020.PPD", Item::zdmSortType, 1},  // its one kind, standard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " item " + std::to_string(c.id));
        SettingsContext* ctx = Open(ReferenceModel(c.model));
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(Value(ctx, c.id), c.value);
    }
    // Covers, back covers, reverse covers and slip sheets come from the first tray, on plain
    // paper, which their boxes show and a job names; so do chapters where a model offers them
    // (the reference models carry no chapter entries: their models with the entries put back).
    const WORD trays[] = {Item::zdmCoverInputTray, Item::zdmBackCoverInputTray, Item::zdmMPInputTray,
                          Item::zdmReverseCoverInputTray};
    const WORD media[] = {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                          Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType};
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        SettingsContext* ctx = Open(ReferenceModelWithChapters(model));
        ASSERT_NE(ctx, nullptr);
        for (WORD id : trays) EXPECT_EQ(Value(ctx, id), 1) << id;
        for (WORD id : media) {
            EXPECT_EQ(Value(ctx, id), 1) << id;
            EXPECT_EQ(CfgReadItemDecoded(ctx, CfgFindItem(ctx, id)), Resource::IDS_MEDIATYPE_NORMAL) << id;
        }
    }
}

// A small model's own defaults reach the settings its blocks name, whatever they are, and
// nothing else gives a setting without a block a value.
TEST_F(DevmodeTest, FreshDefaultsFollowASmallModelsBlocks) {
    SettingsContext* small = OpenSmall(
        "*OpenUI *QXD_RADIOLIST_27: PickOne\n"
        "*DefaultQXD_RADIOLIST_27: IDC_ORIENTATION_RADIO_LANDSCAPE\n"
        "*QXD_RADIOLIST_27 IDC_ORIENTATION_RADIO_PORTRAIT: \"PORTRAIT\"\n"
        "*QXD_RADIOLIST_27 IDC_ORIENTATION_RADIO_LANDSCAPE: \"LANDSCAPE\"\n"
        "*CloseUI: *QXD_RADIOLIST_27\n"
        "*OpenUI *QXD_RADIOLIST_7: PickOne\n"
        "*DefaultQXD_RADIOLIST_7: IDC_SORT_RADIO_SHIFT\n"
        "*QXD_RADIOLIST_7 IDC_SORT_RADIO_STANDARD: \"STANDARD\"\n"
        "*QXD_RADIOLIST_7 IDC_SORT_RADIO_SHIFT: \"SHIFT\"\n"
        "*CloseUI: *QXD_RADIOLIST_7\n"
        "*OpenUI *QXD_IDC_COVER_CHOICE_TRAY: PickOne\n"
        "*DefaultQXD_IDC_COVER_CHOICE_TRAY: IDS_SOURCE_MULTI\n"
        "*QXD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY1: \"TRAY1\"\n"
        "*QXD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_MULTI: \"BYPASS\"\n"
        "*CloseUI: *QXD_IDC_COVER_CHOICE_TRAY\n");
    ASSERT_NE(small, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "created" : "reset");
        EXPECT_EQ(Value(small, Item::zdmOrientationManualTray), 66);  // the landscape button
        EXPECT_EQ(Value(small, Item::zdmSortType), 4);                 // shift
        EXPECT_EQ(Value(small, Item::zdmCoverInputTray), 4);           // the bypass tray
        EXPECT_EQ(Value(small, Item::zdmMPInputTray), 0);              // no block
        EXPECT_EQ(Value(small, Item::zdmCoverMediaType), 0);
        CfgResetToDefaults(small);
    }
    // A person's choice stays through the completing steps; a value the block does not offer
    // goes back to the block's default.
    CfgSetItemValue(small, Item::zdmSortType, 1);
    CfgWriteItemRaw(small, CfgFindItem(small, Item::zdmCoverInputTray), 4242);
    CfgCompletePrivateDefaults(small);
    EXPECT_EQ(Value(small, Item::zdmSortType), 1);
    EXPECT_EQ(Value(small, Item::zdmCoverInputTray), 4);
}

TEST_F(DevmodeTest, NullContextGivesNoBuffer) {
    EXPECT_EQ(CfgCreateDevmode(nullptr, 0), nullptr);
    CfgResetToDefaults(nullptr);
    CfgApplyPerFieldRules(nullptr, nullptr, 1);
}

}  // namespace
