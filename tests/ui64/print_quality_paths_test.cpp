// The print-quality page of both reference printers as a person uses it: the user button opens
// the user-quality sheet, whose resolution is the resolution the document is printed at; the
// page shows a chosen print mode and balance, offers the two-colour mode only on the colour
// copier and its toner-save level list holds levels; the lists of the user-quality sheet hold
// their choices or are hidden.
#include <algorithm>
#include <string>
#include <vector>

#include <platform/commctrl_bars.h>
#include <platform/prsht.h>

#include "model/judge_eval.h"
#include "paths_fixture.h"
#include "sheet_show.h"

namespace {

class PrintQualityPathsTest : public PathsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PathsTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(ReferenceModelText(GetParam()));
    }
    static HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    // The index of the row that reads text, -1 without one.
    static int RowOf(HWND combo, const std::u16string& text) {
        const std::vector<std::u16string> rows = Items(combo);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == text) return static_cast<int>(i);
        return -1;
    }
    // Clicks the user button and, in the sheet it opens, chooses the resolution row that reads
    // `resolution` and presses `button`. The pages of that sheet, by caption.
    std::vector<std::u16string> ChooseResolution(HWND page, const std::u16string& resolution, int button) {
        std::vector<std::u16string> tabs;
        StartSteps({[&](HWND sheet) {
            tabs = sheet_show::TabTexts(sheet);
            HWND combo = GetDlgItem(CurrentPage(sheet), Control::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION);
            ASSERT_NE(combo, nullptr);
            const int row = RowOf(combo, resolution);
            ASSERT_GE(row, 0) << U8(resolution);
            ASSERT_TRUE(PlatChooseListItem(combo, row));
            PlatPumpMessages();
            PlatClickWindow(GetDlgItem(sheet, button));
        }});
        Click(page, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
        PlatSetModalIdleHook(nullptr, nullptr);
        return tabs;
    }
};

TEST_P(PrintQualityPathsTest, TheUserButtonOpensTheUserQualitySheetWhoseResolutionIsPrinted) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Value(Item::dmPrintQuality), 600);

    // Cancel keeps the resolution.
    ChooseResolution(page, u"1200 x 1200 dpi", IDCANCEL);
    EXPECT_EQ(Value(Item::dmPrintQuality), 600);

    const std::vector<std::u16string> tabs = ChooseResolution(page, u"1200 x 1200 dpi", IDOK);
    EXPECT_GE(tabs.size(), 2u) << "the user-quality sheet with its pages";
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::dmPrintQuality), 1200u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmDstResolutionW), 1200u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmDstResolutionBoth), 4u);  // 1200 x 1200

    ChooseResolution(page, u"600 x 600 dpi", IDOK);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::dmPrintQuality), 600u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmDstResolutionW), 600u);
    DestroyWindow(page);
}

// What the page shows on a new printer: a print mode and a balance chosen, the two-colour mode
// only on the colour copier, toner save and no ink save, the toner-save level list with its level (greyed while toner
// saving is off) and no level-type list without level types, and each quality set's row with
// its text.
TEST_P(PrintQualityPathsTest, ThePageShowsAModeABalanceAndItsListsFilled) {
    const bool colour = std::string(GetParam()) == "QSVLC4525.PPD";
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    auto checked = [&](WORD id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    EXPECT_TRUE(checked(2122)) << "the standard mode";
    EXPECT_TRUE(checked(2132)) << "quality first";
    EXPECT_EQ(Shown(GetDlgItem(page, 2129)), colour) << "two colours";
    EXPECT_EQ(Shown(GetDlgItem(page, 3430)), colour) << "the two-colour picture goes with its mode";
    EXPECT_TRUE(Shown(GetDlgItem(page, 2128))) << "speed";
    // A toner printer saves toner: its one saving switch says so, and the ink-save switch,
    // which no setting stands behind, is not offered.
    EXPECT_TRUE(Shown(GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE)));
    EXPECT_EQ(Text(GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE)), u"Toner save");
    EXPECT_FALSE(Shown(GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_INKSAVE_MODE))) << "ink save";

    // The right column, from toner save down, stands without a gap where a hidden control
    // would be: each shown control starts within one and a half check-box heights of the end
    // of the one above it.
    {
        HWND first = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
        ASSERT_NE(first, nullptr);
        auto rectOf = [&](HWND w) {
            RECT r{};
            GetWindowRect(w, &r);
            MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        const RECT top = rectOf(first);
        const LONG line = top.bottom - top.top;
        std::vector<RECT> column;
        for (HWND w = GetWindow(page, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
            if (Shown(w) && rectOf(w).left == top.left) column.push_back(rectOf(w));
        std::sort(column.begin(), column.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
        ASSERT_GE(column.size(), 4u);
        for (size_t i = 1; i < column.size(); ++i)
            EXPECT_LE(column[i].top - column[i - 1].bottom, line * 3 / 2)
                << "a gap above the control at " << column[i].top;
    }

    HWND levels = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE);
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(Shown(levels));
    EXPECT_FALSE(Enabled(levels)) << "toner saving is off";
    EXPECT_EQ(Items(levels).size(), 2u);
    EXPECT_FALSE(Text(levels).empty());
    EXPECT_FALSE(Shown(GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_DENSITY)));
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE);
    EXPECT_TRUE(Enabled(levels)) << "toner saving is on";

    // The quality sets are chosen while "Use a quality set" is on: off, their list stands grey;
    // the user-quality sheet's button stays, as the job's own quality is set there.
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Enabled(list)) << "\"Use a quality set\" is off";
    EXPECT_TRUE(Enabled(GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER)));
    Click(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER);
    EXPECT_TRUE(Enabled(list)) << "\"Use a quality set\" is on";
    // The grey comes from the model's condition on the list control (its id as the value), not
    // from one on the setting: the setting stays offered either way.
    const ModelNode* node = MdlFindNodeByKey(NameKey::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, ctx_);
    ASSERT_NE(node, nullptr);
    for (ULONG_PTR on : {0u, 1u}) {
        CfgSetItemValue(ctx_, Item::zdmUseUserMacro, on);
        EXPECT_EQ(MdlEvalNodeJudge(node, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, ctx_) != 0, on == 0) << on;
        EXPECT_EQ(MdlEvalNodeJudge(node, 0, ctx_), 0) << on;
    }

    // The quality sets' rows draw the names stored for them: a row of the list, drawn as the
    // page draws it, has pixels of the text colour beside its picture square when its set has
    // a name, and none when it has not (a new printer's sets: the numbered picture alone).
    ASSERT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"QualityList1Name", u"Drawings", CfgGetIniPath(ctx_)));
    auto inkedBesidePicture = [&](int index) {
        RECT row{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
        HDC screen = GetDC(list);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, row.right - row.left, row.bottom - row.top);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE;
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hwndItem = list;
        draw.hDC = dc;
        draw.rcItem = RECT{0, 0, row.right - row.left, row.bottom - row.top};
        draw.itemData = static_cast<ULONG_PTR>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
        SendMessageW(page, WM_DRAWITEM, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, reinterpret_cast<LPARAM>(&draw));
        const COLORREF ink = GetSysColor(COLOR_MENUTEXT);
        int inked = 0;
        for (int y = 0; y < draw.rcItem.bottom; ++y)
            for (int x = draw.rcItem.bottom + 10; x < draw.rcItem.right; ++x)
                if (GetPixel(dc, x, y) == ink) ++inked;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(list, screen);
        return inked;
    };
    EXPECT_GT(inkedBesidePicture(1), 10) << "the named set's row shows no name";
    EXPECT_EQ(inkedBesidePicture(0), 0) << "the unnamed set's row shows a text";
    DestroyWindow(page);
}

// The lists of the user-quality sheet on a new printer: each list a printer offers holds its
// choices, and a row chosen through the sheet is the setting's value, kept when the sheet is
// accepted; a list a printer offers nothing in is hidden. The monochrome printer has no grey
// mode and no colour matching; neither printer has an image mode (its values would switch
// banded rendering on). The grey mode list of the colour copier is hidden while it prints in
// colour.
TEST_P(PrintQualityPathsTest, TheUserQualitySheetsListsHoldTheirChoicesOrAreHidden) {
    const bool colour = std::string(GetParam()) == "QSVLC4525.PPD";
    struct Case {
        WORD control;
        WORD item;  // 0: the setting is the sheet's own and is not kept
        bool shownOnColour, shownOnMono;
        std::vector<std::u16string> rows;
        std::u16string choose;
        DWORD stored;
    };
    const std::vector<Case> cases = {
        {Control::QXD_IDC_USER_QUALITY_CHOICE_DITHERING, Item::zdmDitherType, true, true,
         {u"Auto (documents)", u"Auto (photos)", u"Auto (graphics)", u"Auto (CAD)", u"Photo", u"Text", u"Line art",
          u"Photo (fine)", u"Line art (fine)"},
         u"Photo (fine)", 4},
        {Control::QXD_IDC_USER_QUALITY_CHOICE_ICMMODE, Item::zdmColorMatchingMode, true, false,
         {u"No colour matching", u"Auto (documents)", u"Auto (photos)", u"Auto (graphics)", u"Auto (CAD)",
          u"Match for text", u"Match for images"},
         u"Auto (photos)", 11},
        {Control::QXD_IDC_ICM_CHOICE_TYPE, Item::zdmICMType, true, false,
         {u"Colour matching by the system", u"Colour matching by the printer driver"},
         u"Colour matching by the printer driver", 1},
        {Control::QXD_IDC_ICM_CHOICE_INTENT, Item::zdmICMIntent, true, false,
         {u"Perceptual (images)", u"Saturation (graphics)", u"Relative colorimetric", u"Absolute colorimetric (proof)"},
         u"Absolute colorimetric (proof)", 3},
        // The modes the model names.
        {Control::QXD_IDC_USER_QUALITY_CHOICE_MODE, 0, true, true,
         {u"Standard, quality priority", u"Standard, speed priority", u"Photo, quality priority",
          u"Photo, speed priority", u"Graphics, quality priority", u"Graphics, speed priority",
          u"CAD, quality priority", u"CAD, speed priority"},
         u"Photo, quality priority", 497},
        {Control::QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE, Item::zdmColorMode, false, false, {}, u"", 0},
        {Control::QXD_IDC_USER_QUALITY_CHOICE_IMAGE, Item::zdmImagePrint, false, false, {}, u"", 0},
        {Control::QXD_IDC_USER_QUALITY_CHOICE_IMAGE600, Item::zdmImagePrint, false, false, {}, u"", 0},
    };
    // A new printer stores a valid value of each list, and no image mode: unbanded pages.
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmDitherType), 10u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmICMIntent), 2u);
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmImagePrint), 0u);

    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    bool opened = false;
    StartSteps({[&](HWND sheet) {
        HWND quality = CurrentPage(sheet);
        ASSERT_NE(quality, nullptr);
        opened = true;
        // Labels go with their lists on the monochrome printer.
        if (!colour)
            for (WORD label : {3581, 3582, 3585, 3587, 3584})
                EXPECT_FALSE(Shown(GetDlgItem(quality, label))) << label;
        EXPECT_FALSE(Shown(GetDlgItem(quality, 3596))) << "the image mode's label";
        if (colour) {
            // The kind of colour matching and its intent belong to matching by profile: they
            // stand grey until "Colour matching by the application" is ticked.
            HWND type = GetDlgItem(quality, Control::QXD_IDC_ICM_CHOICE_TYPE);
            HWND intent = GetDlgItem(quality, Control::QXD_IDC_ICM_CHOICE_INTENT);
            EXPECT_FALSE(Enabled(type));
            EXPECT_FALSE(Enabled(intent));
            PlatClickWindow(GetDlgItem(quality, Control::QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM));
            PlatPumpMessages();
            EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmColorMatching), 1u);
            EXPECT_TRUE(Enabled(type));
            EXPECT_TRUE(Enabled(intent));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.control);
            HWND combo = GetDlgItem(quality, c.control);
            ASSERT_NE(combo, nullptr);
            const bool shown = colour ? c.shownOnColour : c.shownOnMono;
            EXPECT_EQ(Shown(combo), shown);
            if (!shown) continue;
            EXPECT_EQ(Items(combo), c.rows);
            const int row = RowOf(combo, c.choose);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(PlatChooseListItem(combo, row));
            PlatPumpMessages();
            if (c.item != 0)
                EXPECT_EQ(CfgGetItemValue(ctx_, c.item), c.stored);
            else
                EXPECT_EQ(CfgGetItemValue(ctx_, 1554), c.stored);  // by number on purpose: the mode has no field name
        }
        PlatClickWindow(GetDlgItem(sheet, IDOK));
    }});
    Click(page, Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
    PlatSetModalIdleHook(nullptr, nullptr);
    ASSERT_TRUE(opened);
    for (const Case& c : cases) {
        if (c.item == 0 || !(colour ? c.shownOnColour : c.shownOnMono)) continue;
        EXPECT_EQ(CfgGetItemValue(ctx_, c.item), c.stored) << c.control << " kept when the sheet is accepted";
    }
    EXPECT_EQ(CfgGetItemValue(ctx_, Item::zdmImagePrint), 0u);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, PrintQualityPathsTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 9);
                         });

}  // namespace
