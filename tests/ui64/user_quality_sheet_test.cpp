// The user-quality sheet as a person meets it on both reference printers: opened by "User
// settings..." of the Print quality page, its lists are filled, the colours printed follow the
// colour mode, the monochrome printer shows no colour rows and names its balance tab after what
// it keeps, the balance rows are labelled, and the rows a printer hides stand under those it
// shows, so that none leaves a gap.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/commctrl_bars.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <string>

#include "table_ids.h"
#include "sheet_fixture.h"
#include "sheet_show.h"
#include "shown_rows.h"

namespace {

constexpr char kCopier[] = "QSVLC4525.PPD";
constexpr char kMono[] = "QSVLM4020.PPD";
// The labels of the colour-balance rows (statics of the template beside the boxes).
constexpr WORD kBalanceLabels[] = {5101, 5102, 5103};
constexpr WORD kBalanceBoxes[] = {Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER,
                                  Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG,
                                  Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB};

std::u16string TextOf(HWND w) {
    WCHAR text[1025] = {};
    GetWindowTextW(w, text, 1025);
    return text;
}

RECT PlaceOn(HWND page, WORD id) {
    RECT r{};
    HWND control = GetDlgItem(page, id);
    if (control == nullptr) return r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Visible(HWND page, WORD id) {
    HWND control = GetDlgItem(page, id);
    return control != nullptr && IsWindowVisible(control);
}

// The document sheet turns to the Print quality page and clicks "User settings..."; the
// user-quality sheet it opens is handed to the check, then every sheet is cancelled.
struct UserSheetVisit {
    std::function<void(HWND)> check;
    bool clicked = false;
    bool checked = false;
};

void UserSheetHook(HWND window, void* context) {
    auto& v = *static_cast<UserSheetVisit*>(context);
    if (SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) return;
    if (SendMessageW(window, PSM_IDTOINDEX, 0, Page::QXD_IDD_DIALOG_USER_OTHERS) >= 0) {
        if (!v.checked) {
            v.checked = true;
            v.check(window);
        }
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (!v.clicked) {
        v.clicked = true;
        SendMessageW(window, PSM_SETCURSELID, 0, Page::QXD_IDD_PRINTQUALITY);
        PlatPumpMessages();
        HWND button = GetDlgItem(PropSheet_GetCurrentPageHwnd(window), Control::QXD_IDC_PRINTQUALITY_BUTTON_USER);
        if (button != nullptr) PlatClickWindow(button);
        PlatPumpMessages();
    }
    PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

HWND TurnTo(HWND sheet, int pageId) {
    SendMessageW(sheet, PSM_SETCURSELID, 0, pageId);
    PlatPumpMessages();
    return PropSheet_GetCurrentPageHwnd(sheet);
}

std::u16string TabText(HWND sheet, int pageId) {
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const LRESULT index = SendMessageW(sheet, PSM_IDTOINDEX, 0, pageId);
    WCHAR text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    if (tab == nullptr || index < 0 || !SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return u"(no tab)";
    return text;
}

class UserQualitySheetTest : public SheetTest {
protected:
    bool VisitUserSheet(const char* model, std::function<void(HWND)> check) {
        UserSheetVisit visit;
        visit.check = std::move(check);
        ShowSheet(NameOf(model), true, UserSheetHook, &visit);
        return visit.checked;
    }
};

TEST_F(UserQualitySheetTest, ListsAreFilledColourRowsFollowThePrinterAndNoHiddenRowStandsAboveAShownOne) {
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        const bool colour = model == kCopier;
        InstallModel(model);
        ASSERT_TRUE(VisitUserSheet(model, [&](HWND sheet) {
            // The print-quality tab: the name of a set not saved yet is empty, the object
            // binding chosen at opening leaves the mode list without a mode, and "Bolder lines"
            // and the image lists are hidden.
            HWND pqc = TurnTo(sheet, Page::QXD_IDD_DIALOG_USER_PQC);
            EXPECT_EQ(TextOf(GetDlgItem(pqc, Control::QXD_IDC_USER_QUALITY_EDIT_NAME)), u"");
            HWND mode = GetDlgItem(pqc, Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
            EXPECT_GT(SendMessageW(mode, CB_GETCOUNT, 0, 0), 0);
            EXPECT_EQ(SendMessageW(mode, CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_FALSE(Visible(pqc, Control::QXD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD));
            // Black text in black only and colour correction are colour choices: the
            // monochrome printer shows neither.
            EXPECT_EQ(Visible(pqc, Control::QXD_IDC_USER_QUALITY_CHOICE_CHARBLACK), colour);
            EXPECT_EQ(Visible(pqc, Control::QXD_IDC_USER_OTHERS_CHOICE_COLORREVISION), colour);
            // Every row a printer hides stands under the rows it shows, in each column.
            using namespace Control;
            ExpectNoHiddenRowAbove(pqc, {QXD_IDC_USER_QUALITY_STATIC_NAME, QXD_IDC_USER_QUALITY_EDIT_NAME,
                                         QXD_IDC_USER_QUALITY_STATIC_MODE, QXD_IDC_USER_QUALITY_CHOICE_MODE,
                                         QXD_IDC_USER_QUALITY_STATIC_MODE2, QXD_IDC_USER_QUALITY_CHOICE_ENHANCEBOLD,
                                         QXD_IDC_USER_QUALITY_CHOICE_AUTOCOR, QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING,
                                         QXD_IDC_USER_QUALITY_CHOICE_CHARBLACK, QXD_IDC_USER_OTHERS_CHOICE_COLORREVISION,
                                         QXD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD});
            ExpectNoHiddenRowAbove(pqc, {QXD_IDC_USER_QUALITY_STATIC_RESOLUTION, QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION,
                                         QXD_IDC_USER_QUALITY_STATIC_MEDIATYPE, QXD_IDC_USER_QUALITY_STATIC_DITHERING,
                                         QXD_IDC_USER_QUALITY_CHOICE_DITHERING, QXD_IDC_USER_QUALITY_STATIC_GLAYMODE,
                                         QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE, QXD_IDC_USER_QUALITY_STATIC_IMAGE,
                                         QXD_IDC_USER_QUALITY_CHOICE_IMAGE, QXD_IDC_USER_QUALITY_CHOICE_IMAGE600});
            ExpectNoHiddenRowAbove(pqc, {QXD_IDC_USER_QUALITY_STATIC_ICMMODE, QXD_IDC_USER_QUALITY_CHOICE_ICMMODE,
                                         QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM, QXD_IDC_ICM_STATIC_TYPE,
                                         QXD_IDC_ICM_CHOICE_TYPE, QXD_IDC_ICM_STATIC_INTENT, QXD_IDC_ICM_CHOICE_INTENT});
            EXPECT_FALSE(Visible(pqc, Control::QXD_IDC_USER_QUALITY_STATIC_IMAGE));

            // The balance tab, named by its page: labelled colour rows on the copier; none on
            // the monochrome printer.
            HWND balance = TurnTo(sheet, Page::QXD_IDD_DIALOG_USER_BALANCE);
            EXPECT_EQ(TabText(sheet, Page::QXD_IDD_DIALOG_USER_BALANCE), u"Colour balance");
            for (size_t i = 0; i < std::size(kBalanceLabels); ++i) {
                EXPECT_EQ(Visible(balance, kBalanceLabels[i]), colour) << kBalanceLabels[i];
                EXPECT_EQ(Visible(balance, kBalanceBoxes[i]), colour) << kBalanceBoxes[i];
                if (!colour) continue;
                const RECT label = PlaceOn(balance, kBalanceLabels[i]);
                const RECT box = PlaceOn(balance, kBalanceBoxes[i]);
                const LONG middle = (label.top + label.bottom) / 2;
                EXPECT_TRUE(middle > box.top && middle < box.bottom && label.right <= box.left)
                    << "label " << kBalanceLabels[i] << " does not stand beside its box";
            }
            EXPECT_EQ(TextOf(GetDlgItem(balance, kBalanceLabels[0])), u"Red:");
            ExpectNoHiddenRowAbove(balance, {QXD_IDC_USER_QUALITY_STATIC_BRIGHTNESS, QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS,
                                             QXD_IDC_USER_QUALITY_STATIC_CONTRAST, QXD_IDC_USER_QUALITY_EDIT_CONTRAST,
                                             QXD_IDC_USER_QUALITY_STATIC_SATURATION, QXD_IDC_USER_QUALITY_EDIT_SATURATION,
                                             QXD_IDC_USER_QUALITY_STATIC_COLORBALANCE, kBalanceBoxes[0], kBalanceLabels[0],
                                             kBalanceBoxes[1], kBalanceLabels[1], kBalanceBoxes[2], kBalanceLabels[2],
                                             QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN});

            // The Others tab: the colours the colour mode prints, black always; the toner-save
            // level and the output resolution listed.
            HWND others = TurnTo(sheet, Page::QXD_IDD_DIALOG_USER_OTHERS);
            const WORD planes[] = {Control::QXD_IDC_USER_OTHERS_CHOICE_C, Control::QXD_IDC_USER_OTHERS_CHOICE_Y,
                                   Control::QXD_IDC_USER_OTHERS_CHOICE_M};
            for (WORD id : planes) {
                EXPECT_EQ(Visible(others, id), colour) << id;
                if (colour) EXPECT_EQ(SendMessageW(GetDlgItem(others, id), BM_GETCHECK, 0, 0), BST_CHECKED) << id;
            }
            HWND k = GetDlgItem(others, Control::QXD_IDC_USER_OTHERS_CHOICE_K);
            EXPECT_TRUE(IsWindowVisible(k));
            EXPECT_EQ(SendMessageW(k, BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_FALSE(IsWindowEnabled(k)) << "black always prints: its box cannot be cleared";
            EXPECT_EQ(SendMessageW(GetDlgItem(others, Control::QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE), CB_GETCOUNT, 0, 0), 2);
            HWND output = GetDlgItem(others, Control::QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION);
            EXPECT_EQ(SendMessageW(output, CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(TextOf(output), u"600 x 600 dpi");
            // No on/off box stands over the way TrueType fonts print (three ways, and a box
            // ticked for "Print as images" said "Download"); the button that leads to the
            // dialog offering every way stands above it. Black, which every printer prints,
            // leads the colours printed; the monochrome printer leaves the group's lower part
            // empty, inside its frame.
            EXPECT_FALSE(Visible(others, Control::QXD_IDC_USER_OTHERS_CHOICE_TTF));
            EXPECT_TRUE(Visible(others, Control::QXD_IDC_USER_OTHERS_BUTTON_TTFMOD));
            ExpectNoHiddenRowAbove(others, {QXD_IDC_USER_OTHERS_GROUP_CMYK, QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE,
                                            QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE, QXD_IDC_USER_OTHERS_CHOICE_LINE168,
                                            QXD_IDC_USER_OTHERS_BUTTON_TTFMOD, QXD_IDC_USER_OTHERS_CHOICE_TTF});
            ExpectNoHiddenRowAbove(others, {QXD_IDC_USER_OTHERS_CHOICE_K, QXD_IDC_USER_OTHERS_CHOICE_C,
                                            QXD_IDC_USER_OTHERS_CHOICE_Y, QXD_IDC_USER_OTHERS_CHOICE_M});
            ExpectNoHiddenRowAbove(others, {QXD_IDC_USER_OTHERS_CHOICE_IMAGE,
                                            QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE,
                                            QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION,
                                            QXD_IDC_USER_OTHERS_CHOICE_APPLICATION});
        }));
    }
}

}  // namespace
