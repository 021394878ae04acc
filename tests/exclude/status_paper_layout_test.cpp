// Paper, layout and finishing status items through QSVLDrvSetStatus/QSVLDrvGetStatus, on
// both reference models.
#include <cstring>
#include <string>

#include <platform/spooler.h>

#include "model/node_queries.h"
#include "model/public_fields.h"
#include "model/validity.h"
#include "settings/name_tables.h"
#include "settings/custom_sizes.h"
#include "settings/item_access.h"
#include "settings/units.h"
#include "status/status_handlers_b.h"
#include "status_items_fixture.h"

namespace {

// Shift, binding-margin and creep settings that not every reference model defines, so
// that the layout items have something to accept (0.1 mm in the record, dots stored).
constexpr char kMarginModel[] = R"(
*OpenUI *QXD_IDC_FINISH_CHOICE_MARGIN: Boolean
*DefaultQXD_IDC_FINISH_CHOICE_MARGIN: False
*CloseUI: *QXD_IDC_FINISH_CHOICE_MARGIN
*OpenUI *QXD_IDC_MARGIN_CHOICE_POSITION: PickOne
*DefaultQXD_IDC_MARGIN_CHOICE_POSITION: IDS_MARGIN_LEFT
*QXD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_LEFT: "LEFT"
*QXD_IDC_MARGIN_CHOICE_POSITION IDS_MARGIN_TOP: "TOP"
*CloseUI: *QXD_IDC_MARGIN_CHOICE_POSITION
*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_EDIT_EDIT_MARGIN
*OpenUI *QXD_IDC_EDIT_EDIT_SHIFT_Y: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_EDIT_EDIT_SHIFT_Y
*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_EDIT_EDIT_MARGIN_FACE
*OpenUI *QXD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_EDIT_EDIT_MARGIN_BACK
*OpenUI *QXD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE
*OpenUI *QXD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE: Numeric
*NumericValue: "3 0 0 600 1 1 1 1"
*CloseUI: *QXD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE
)";

DWORD Dots(DWORD tenthMm) { return CfgUserUnitsToDots(kUnitTenthMm, tenthMm, kMasterUnitsPerInch); }

using PaperItemsTest = ModelStatusItemsTest;
QSVL_ON_BOTH_MODELS(PaperItemsTest);

// A custom paper comes in display units: metric units are the public 0.1 mm as they are,
// inch units (0.01 inch) are converted, and the length below the width is swapped in the
// caller's record.
TEST_P(PaperItemsTest, CustomPaperIsSwappedAndReachesThePublicFieldsInTenthMm) {
    Open();
    struct Case {
        LONG unit;  // zdmDspUnit: 0 metric, 1 inch
        DWORD width, length;
        DWORD publicWidth, publicLength;  // 0.1 mm after the swap
    };
    const Case cases[] = {
        {0, 3000, 2000, 2000, 3000},
        {1, 1100, 850, 2159, 2794},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Put(Item::zdmDspUnit, c.unit);
        QsvlPaperRecord r{};
        r.version = 1;
        r.size = 256;
        r.width = c.width;
        r.length = c.length;
        ASSERT_EQ(Set(QSVL_STATUS_PAPER, r), 0) << LastError();
        EXPECT_EQ(r.width, c.length);
        EXPECT_EQ(r.length, c.width);
        EXPECT_EQ(Value(Item::dmPaperSize), 256);
        EXPECT_EQ(Value(Item::dmPaperWidth), static_cast<LONG>(c.publicWidth));
        EXPECT_EQ(Value(Item::dmPaperLength), static_cast<LONG>(c.publicLength));
        const DWORD fields = static_cast<DWORD>(Value(Item::dmFields));
        EXPECT_EQ(fields & (DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE), DWORD{DM_PAPERWIDTH | DM_PAPERLENGTH});
        EXPECT_EQ(Value(Item::zdmPaperFreeSizeWidth), CfgDisplayToMasterUnits(Ctx(), 0, static_cast<LONG>(c.length)));
        QsvlPaperRecord back{};
        ASSERT_EQ(Get(QSVL_STATUS_PAPER, back), 32);
        EXPECT_EQ(back.size, 256u);
        EXPECT_EQ(back.width, c.length);
        EXPECT_EQ(back.length, c.width);
    }
}

TEST_P(PaperItemsTest, CustomPaperOutsideTheModelsLimitsIsRefusedAndChangesNothing) {
    Open();
    const LONG before = Value(Item::dmPaperSize);
    const DWORD sizes[][2] = {{0, 2000}, {2000, 0}, {10, 20}, {60000, 90000}};
    for (const auto& s : sizes) {
        QsvlPaperRecord r{};
        r.version = 1;
        r.size = 256;
        r.width = s[0];
        r.length = s[1];
        EXPECT_EQ(Set(QSVL_STATUS_PAPER, r), -1) << s[0] << "x" << s[1];
        EXPECT_EQ(Value(Item::dmPaperSize), before);
    }
}

TEST_P(PaperItemsTest, PaperGetServesTheVersionTheLevelAllowsAndWritesOnlyItsFields) {
    Open(11);
    QsvlPaperRecord r;
    std::memset(&r, 0xAA, sizeof r);
    EXPECT_EQ(Get(QSVL_STATUS_PAPER, r, 2), -1);
    EXPECT_EQ(LastError(), 6u);
    ASSERT_EQ(Get(QSVL_STATUS_PAPER, r, 1), 32);
    EXPECT_EQ(r.version, 1u);
    EXPECT_EQ(r.orientation, 0u);
    for (BYTE b : r.unused) EXPECT_EQ(b, 0xAA);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, nullptr, 1), 32);
}

TEST_P(PaperItemsTest, CustomOutputSizeNeedsTheSecondLayout) {
    Open();
    QsvlPaperRecord r{};
    r.version = 1;
    r.size = 448;
    r.width = 2000;
    r.length = 3000;
    EXPECT_EQ(Set(QSVL_STATUS_OUTPUT_PAPER, r), -1);
    // A custom output size already in place cannot be described by the first layout.
    Put(Item::zdmOutPaperSize, 448);
    QsvlPaperRecord back{};
    EXPECT_EQ(Get(QSVL_STATUS_OUTPUT_PAPER, back, 1), -1);
    EXPECT_EQ(LastError(), 6u);
    EXPECT_EQ(Get(QSVL_STATUS_OUTPUT_PAPER, back, 3), 32);
    EXPECT_EQ(back.size, 448u);
}

// The paper (7) and the output paper (8) carry a custom size's feed in one field, whether the
// size is the one typed for this job (256, 448) or a size saved in the custom-size dialog
// (384-393): a size saved turned is told by the same code as a typed size set turned, so
// that code given back for a typed size turns it, and the feed left upright reads upright.
TEST_P(PaperItemsTest, TypedAndSavedCustomSizesTellTheirFeedByOneCode) {
    Open();
    Put(Item::zdmDspUnit, 1);
    const SymbolRow* savedTurned = CfgFindSymbolByName("IDC_FREESIZE_RADIO_LANDSCAPE");
    const SymbolRow* savedUpright = CfgFindSymbolByName("IDC_FREESIZE_RADIO_PORTRAIT");
    const SymbolRow* typedTurned = CfgFindSymbolByName("IDC_FREE_RADIO_LANDSCAPE");
    const SymbolRow* typedUpright = CfgFindSymbolByName("IDC_FREE_RADIO_PORTRAIT");
    ASSERT_TRUE(savedTurned && savedUpright && typedTurned && typedUpright);
    struct Case {
        DWORD id;           // 7 paper, 8 output paper
        DWORD version;      // the first layout with the feed
        DWORD typedSize;    // 256 or 448
        WORD typedFeed;     // the setting the typed size's feed buttons set
        bool turned;
    };
    const Case cases[] = {
        {QSVL_STATUS_PAPER, 2, 256, Item::zdmPaperFreeSizeOrient, true},
        {QSVL_STATUS_PAPER, 2, 256, Item::zdmPaperFreeSizeOrient, false},
        {QSVL_STATUS_OUTPUT_PAPER, 3, 448, Item::zdmPrintFreeSizeOrient, true},
        {QSVL_STATUS_OUTPUT_PAPER, 3, 448, Item::zdmPrintFreeSizeOrient, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.turned ? " turned" : " upright"));
        // Slot 0 saved from the custom-size dialog with the feed button chosen.
        StoLoadAllFreeSizes(Ctx());
        CfgSetItemValue(Ctx(), Item::wdmFreeSizeWidth, 7800);
        CfgSetItemValue(Ctx(), Item::wdmFreeSizeLength, 13200);
        CfgSetItemEncoded(Ctx(), Item::wdmFreeSizeOrient, (c.turned ? savedTurned : savedUpright)->modelValue);
        StoStoreFreeSizeRow(Ctx(), 0);
        StoApplyFreeSizeRow(Ctx(), 0);
        if (c.id == QSVL_STATUS_PAPER) {
            QsvlPaperRecord saved{};
            saved.version = c.version;
            saved.size = 384;
            ASSERT_EQ(Set(c.id, saved), 0) << LastError();
        } else {
            // The output paper takes a saved size from the paper lists, which bring the slot
            // back into the custom-size dialog's settings.
            Put(Item::zdmOutPaperSize, 384);
            StoRestoreFreeSizeItems(Ctx(), 0);
        }
        QsvlPaperRecord back{};
        ASSERT_EQ(Get(c.id, back, c.version), 32);
        ASSERT_EQ(back.size, 384u);
        EXPECT_EQ(back.orientation, static_cast<DWORD>(c.turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT));
        const SymbolRow* button = c.turned ? typedTurned : typedUpright;
        if (c.id == QSVL_STATUS_PAPER) {
            // The same code set for a typed size sets its feed buttons the same way.
            QsvlPaperRecord typed{};
            typed.version = c.version;
            typed.size = c.typedSize;
            typed.width = 650;
            typed.length = 1100;
            typed.orientation = back.orientation;
            ASSERT_EQ(Set(c.id, typed), 0) << LastError();
            EXPECT_EQ(CfgGetItemDecoded(Ctx(), c.typedFeed), button->modelValue);
        } else {
            // The reference models type no output size: the size and its feed as the free-size
            // input dialog's buttons leave them.
            Put(Item::zdmOutPaperSize, static_cast<LONG>(c.typedSize));
            CfgSetItemEncoded(Ctx(), c.typedFeed, button->modelValue);
        }
        QsvlPaperRecord typedBack{};
        ASSERT_EQ(Get(c.id, typedBack, c.version), 32);
        EXPECT_EQ(typedBack.size, c.typedSize);
        EXPECT_EQ(typedBack.orientation, back.orientation);
    }
    // The retired code 0 is no feed of either kind.
    QsvlPaperRecord zero{};
    zero.version = 2;
    zero.size = 256;
    zero.width = 650;
    zero.length = 1100;
    EXPECT_EQ(Set(QSVL_STATUS_PAPER, zero), -1);
}

TEST_P(PaperItemsTest, TrayPaperAnswersOnlyForOfferedTraysAndClearsTheRectangles) {
    Open();
    QsvlTrayPaperRecord r{};
    r.tray = 9999;
    EXPECT_EQ(Get(QSVL_STATUS_TRAY_PAPER, r), -1);
    EXPECT_EQ(LastError(), 7u);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_TRAY_PAPER, nullptr, 0), 56);
    std::memset(&r, 0x55, sizeof r);
    r.tray = 1;  // the first tray slot's source, offered by both models
    ASSERT_EQ(Get(QSVL_STATUS_TRAY_PAPER, r), 56) << LastError();
    EXPECT_EQ(r.paper, static_cast<DWORD>(Value(Item::zdmTray1Paper)));
    EXPECT_EQ(r.media, static_cast<DWORD>(Value(Item::zdmTray1Media)));
    for (const auto& rect : r.rects)
        for (int32_t v : rect) EXPECT_EQ(v, 0);
}

// The quality settings are changed from outside through the interface's own quality set.
void ChooseInterfaceQualitySet(SettingsContext* ctx) {
    CfgSetItemValue(ctx, Item::zdmUseUserMacro, 1);
    CfgSetItemValue(ctx, Item::zdmUserPrintMacro, 160);
}

TEST_P(PaperItemsTest, ResolutionRoundTripsThroughItsCode) {
    Open();
    ChooseInterfaceQualitySet(Ctx());
    ASSERT_EQ(ApiGetResolutionKind(Ctx()), 0);  // both models list their resolutions
    QsvlGroupRecord r{};
    ASSERT_EQ(Get(QSVL_STATUS_RESOLUTION, r), 32);
    const DWORD code = r.a;
    EXPECT_NE(code, 0u);
    r.version = 1;
    r.a = 0x7FFF;  // no row of the resolution table
    EXPECT_EQ(Set(QSVL_STATUS_RESOLUTION, r), -1);
    EXPECT_EQ(LastError(), 100u);
    r.a = code;
    EXPECT_EQ(Set(QSVL_STATUS_RESOLUTION, r), 0) << LastError();
}

// A resolution an outside program sets stands when the model's rules are run over every
// setting again (as a printer command's refresh does): the sheet's resolution code follows
// it rather than putting the earlier resolution back. The code, chosen as the sheet does,
// still sets the printed resolution.
TEST_P(PaperItemsTest, ASetResolutionOutlastsTheModelsRulesAndTheCodeFollowsIt) {
    Open();
    ChooseInterfaceQualitySet(Ctx());
    const WORD code600 = MdlFindResolutionCode(600, 600);
    const WORD code1200 = MdlFindResolutionCode(1200, 1200);
    ASSERT_NE(code600, 0);
    ASSERT_NE(code1200, 0);
    ASSERT_EQ(Value(Item::zdmDstResolutionW), 600);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = code1200;
    ASSERT_EQ(Set(QSVL_STATUS_RESOLUTION, r), 0) << LastError();
    CfgEvaluateAllNodes(Ctx());
    EXPECT_EQ(Value(Item::zdmDstResolutionW), 1200);
    EXPECT_EQ(Value(Item::zdmDstResolutionH), 1200);
    EXPECT_EQ(Value(Item::dmPrintQuality), 1200);
    EXPECT_EQ(Value(Item::zdmDstResolutionBoth), code1200);
    QsvlGroupRecord back{};
    ASSERT_EQ(Get(QSVL_STATUS_RESOLUTION, back), 32);
    EXPECT_EQ(back.a, code1200);

    Put(Item::zdmDstResolutionBoth, code600);
    CfgApplyItemNodeActions(Ctx(), Item::zdmDstResolutionBoth);
    CfgEvaluateAllNodes(Ctx());
    EXPECT_EQ(Value(Item::zdmDstResolutionW), 600);
    EXPECT_EQ(Value(Item::dmPrintQuality), 600);
    EXPECT_EQ(Value(Item::zdmDstResolutionBoth), code600);
}

using LayoutItemsTest = ModelStatusItemsTest;
QSVL_ON_BOTH_MODELS(LayoutItemsTest);

TEST_P(LayoutItemsTest, BindingDuplexTurnsTheMarginsOnInDots) {
    Open(16, kMarginModel);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 3;  // long-edge binding on the left
    r.b = 50;
    r.c = 30;
    r.switchWord = 1;
    ASSERT_EQ(Set(QSVL_STATUS_DUPLEX, r), 0) << LastError();
    EXPECT_EQ(Value(Item::zdmFuncSelectMargin), 1);
    EXPECT_EQ(Value(Item::zdmMarginOdd), static_cast<LONG>(Dots(50)));
    EXPECT_EQ(Value(Item::zdmMarginEven), static_cast<LONG>(Dots(30)));
    QsvlGroupRecord back{};
    ASSERT_EQ(Get(QSVL_STATUS_DUPLEX, back), 32);
    EXPECT_EQ(back.b, 50u);
    EXPECT_EQ(back.c, 30u);
    EXPECT_EQ(back.switchWord, 1u);
}

// The copier prints on both sides only with its duplex unit: without it an outside program's
// request for two-sided printing is refused and the settings stay one-sided. The monochrome
// printer needs no unit.
TEST_P(LayoutItemsTest, TwoSidedNeedsTheCopiersDuplexUnit) {
    const bool copier = std::string(GetParam()) == "QSVLC4525.PPD";
    Open(16, "", false);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 3;  // long-edge binding on the left
    r.switchWord = 1;
    MarkLastError();
    if (copier) {
        EXPECT_EQ(Set(QSVL_STATUS_DUPLEX, r), -1);
        EXPECT_EQ(LastError(), static_cast<DWORD>(kApiErrNotAvailable));
        EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 0);
        EXPECT_EQ(Value(Item::dmDuplex), DMDUP_SIMPLEX);
    } else {
        EXPECT_EQ(Set(QSVL_STATUS_DUPLEX, r), 0) << LastError();
        EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 1);
    }
}

TEST_P(LayoutItemsTest, ShiftAlwaysTurnsTheMarginSwitchOnAndReadsBackInTenthMm) {
    Open(16, kMarginModel);
    for (DWORD word : {0u, 1u}) {
        Put(Item::zdmFuncSelectMargin, 0);
        QsvlGroupRecord r{};
        r.version = 1;
        r.a = static_cast<DWORD>(Value(Item::zdmShiftDir));
        r.b = 25;
        r.c = 40;
        r.switchWord = word;
        ASSERT_EQ(Set(QSVL_STATUS_SHIFT, r), 0) << word << " " << LastError();
        EXPECT_EQ(Value(Item::zdmFuncSelectMargin), 1);
        QsvlGroupRecord back{};
        ASSERT_EQ(Get(QSVL_STATUS_SHIFT, back), 32);
        EXPECT_EQ(back.b, 25u);
        EXPECT_EQ(back.c, 40u);
    }
}

TEST_P(LayoutItemsTest, MarginConversionsRoundTripOverTheRange) {
    for (DWORD tenthMm = 0; tenthMm <= 3000; ++tenthMm)
        ASSERT_EQ(CfgDotsToUserUnits(kUnitTenthMm, Dots(tenthMm), kMasterUnitsPerInch), tenthMm) << tenthMm;
}

TEST_P(LayoutItemsTest, SwitchWordZeroTurnsAFunctionOffWhateverTheOtherFields) {
    Open();
    struct Case {
        DWORD id;
        WORD switchItem;
    };
    const Case cases[] = {{QSVL_STATUS_NUP, Item::zdmFuncSelectNup},
                          {QSVL_STATUS_STAPLE, Item::zdmFuncSelectStaple},
                          {QSVL_STATUS_PUNCH, Item::zdmFuncSelectPunch},
                          {QSVL_STATUS_SORT, Item::zdmFuncSelectSort}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Put(c.switchItem, 1);
        QsvlGroupRecord r{};
        r.version = 1;
        r.a = 0xDEAD;  // no such type
        r.switchWord = 0;
        const LONG answer = Set(c.id, r);
        if (answer == -1 && LastError() == 7u && Value(c.switchItem) == 1) continue;  // the model hides the function
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Value(c.switchItem), 0);
    }
}

// The reference models offer no index sheets, so they hide their rotation: it is refused as a
// function the model hides.
TEST_P(LayoutItemsTest, IndexRotationIsHiddenWhileIndexSheetsAreNotOffered) {
    Open();
    Put(Item::zdmMediaType, 0);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 1;
    EXPECT_EQ(Set(QSVL_STATUS_INDEX_ROTATION, r), -1);
    EXPECT_EQ(LastError(), 7u);
    r.a = 3;
    EXPECT_EQ(Set(QSVL_STATUS_INDEX_ROTATION, r), -1);
}

TEST_P(LayoutItemsTest, FoldingTypeOffTurnsFoldingOffWithoutLookingFurther) {
    Open();
    Put(Item::zdmFunc2SelectFolding, 1);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 255;
    r.b = 0xBAD;
    r.c = 0xFF;
    BYTE* record = reinterpret_cast<BYTE*>(&r);
    {
        ApiPrinterScope printer(session, true);
        EXPECT_EQ(ApiSetFolding(session, QSVL_STATUS_FOLDING, record, nullptr, 0), 1);
    }
    EXPECT_EQ(Value(Item::zdmFunc2SelectFolding), 0);
    QsvlGroupRecord back{};
    ASSERT_EQ(Get(QSVL_STATUS_FOLDING, back), 32);
    EXPECT_EQ(back.a, 255u);
}

TEST_P(LayoutItemsTest, CreepMarginsAreStoredInDotsAndReadAsZeroWhileMarginsAreOff) {
    Open(16, kMarginModel);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 12;
    r.b = 7;
    ASSERT_EQ(Set(QSVL_STATUS_CREEP_MARGIN, r), 0) << LastError();
    EXPECT_EQ(Value(Item::zdmCreepMarginInside), static_cast<LONG>(Dots(12)));
    EXPECT_EQ(Value(Item::zdmFuncSelectMargin), 1);
    QsvlGroupRecord back{};
    ASSERT_EQ(Get(QSVL_STATUS_CREEP_MARGIN, back), 32);
    EXPECT_EQ(back.a, 12u);
    EXPECT_EQ(back.b, 7u);
    Put(Item::zdmFuncSelectMargin, 0);
    ASSERT_EQ(Get(QSVL_STATUS_CREEP_MARGIN, back), 32);
    EXPECT_EQ(back.a, 0u);
    EXPECT_EQ(back.b, 0u);
}

}  // namespace

namespace {

// N-up types carry their kind: the type's kind is written with it, tried with the switch
// on; a type the model refuses leaves the kind as it was.
TEST_P(LayoutItemsTest, NupTypeWritesItsKindAndARefusedTypeKeepsTheOldKind) {
    Open();
    if (CfgIsValueAllowed(Item::zdmNUPType, 33, Ctx()) != 1) GTEST_SKIP() << "the model offers no 4-up";
    Put(Item::zdmFuncSelectNup, 0);
    QsvlGroupRecord r{};
    r.version = 1;
    r.a = 33;  // 4-up, across
    r.switchWord = 1;
    ASSERT_EQ(Set(QSVL_STATUS_NUP, r), 0) << LastError();
    EXPECT_EQ(Value(Item::zdmNUPType), 33);
    EXPECT_EQ(Value(Item::zdmNUPPOSTKind), 2);
    EXPECT_EQ(Value(Item::zdmFuncSelectNup), 1);
    r.a = 129;  // a kind-11 type: not offered by the model, and only from level 15
    EXPECT_EQ(Set(QSVL_STATUS_NUP, r), -1);
    EXPECT_EQ(Value(Item::zdmNUPPOSTKind), 2);
    EXPECT_EQ(Value(Item::zdmNUPType), 33);
}

}  // namespace

namespace {

// The own header/footer text is taken as given, control bytes and quotes included: the job
// line that carries it is cleaned by the writer of the job header.
TEST_P(LayoutItemsTest, HeaderFooterTextIsTakenAsGiven) {
    Open();
    // A text-only header record in the font and places every case shares.
    auto textRecord = [] {
        QsvlHeaderFooterRecord r{};
        r.version = 1;
        r.parts = QSVL_HF_TEXT;
        std::strcpy(r.fontName, "Arial");
        r.fontSize = 10;
        r.textPosition = 1;
        r.textFormat = 2;
        return r;
    };
    const std::string texts[] = {"PLAIN", "AB\"C\tD", "A\r\n[X]\r\nK=1", std::string("DEL\x7F")};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        QsvlHeaderFooterRecord r = textRecord();
        std::strcpy(r.text, text.c_str());
        MarkLastError();
        ASSERT_EQ(Set(QSVL_STATUS_HEADER_FOOTER, r), 0);
        EXPECT_EQ(LastError(), 4242u);
        QsvlHeaderFooterRecord back{};
        ASSERT_EQ(Get(QSVL_STATUS_HEADER_FOOTER, back, 1), 104);
        EXPECT_EQ(std::string(back.text), text);
    }
    // An empty text, or one that fills the field without its end, is still refused.
    QsvlHeaderFooterRecord r = textRecord();
    EXPECT_EQ(Set(QSVL_STATUS_HEADER_FOOTER, r), -1);
    std::memset(r.text, 'X', sizeof r.text);
    EXPECT_EQ(Set(QSVL_STATUS_HEADER_FOOTER, r), -1);
}

// A GET never writes beyond the size of the version it serves, and refuses versions the
// level does not reach.
TEST_P(LayoutItemsTest, HeaderFooterGetKeepsToTheSizeOfItsVersion) {
    Open(9);
    std::vector<BYTE> record(sizeof(QsvlHeaderFooterRecord) + 8, 0xAA);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_HEADER_FOOTER, record.data(), 2), -1);
    EXPECT_EQ(LastError(), 6u);
    ASSERT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_HEADER_FOOTER, record.data(), 1), 104);
    for (size_t i = 104; i < record.size(); ++i) EXPECT_EQ(record[i], 0xAA) << i;
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_HEADER_FOOTER, nullptr, 1), 104);
    QsvlGroupRecord rotation{};
    EXPECT_EQ(Get(QSVL_STATUS_ROTATION, rotation, 2), -1);  // version 2 from level 12
    EXPECT_EQ(LastError(), 6u);
}

}  // namespace
