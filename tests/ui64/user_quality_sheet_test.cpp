// The user-quality sheet as a person meets it on both reference printers: opened by "User
// settings..." of the Print quality page, its lists are filled, the colours printed follow the
// colour mode, the monochrome printer shows no colour rows and names its balance tab after what
// it keeps, the balance rows are labelled, and the rows a model hides leave no gap.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/commctrl_bars.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table_ids.h"
#include "sheet_fixture.h"
#include "sheet_show.h"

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

// What the test reads of one printer's user-quality sheet.
struct Seen {
    int cyanOffset = 0;   // the first box of the colours printed below the group's top
    int tonerGap = 0;     // the toner-save box below the group's bottom
    int groupMargin = 0;  // the group's bottom below its last box
};

class UserQualitySheetTest : public SheetTest {
protected:
    bool VisitUserSheet(const char* model, std::function<void(HWND)> check) {
        UserSheetVisit visit;
        visit.check = std::move(check);
        ShowSheet(NameOf(model), true, UserSheetHook, &visit);
        return visit.checked;
    }
};

TEST_F(UserQualitySheetTest, ListsAreFilledColourRowsFollowThePrinterAndHiddenRowsLeaveNoGap) {
    std::map<std::string, Seen> seen;
    for (const char* model : {kCopier, kMono}) {
        SCOPED_TRACE(model);
        const bool colour = model == kCopier;
        InstallModel(model);
        Seen& s = seen[model];
        ASSERT_TRUE(VisitUserSheet(model, [&](HWND sheet) {
            // The print-quality tab: the name of a set not saved yet is empty, the object
            // binding chosen at opening leaves the mode list without a mode, and the check
            // boxes stand at one pitch although "Bolder lines" is hidden; the dithering follows
            // the paper type with the hidden image lists between them gone.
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
            // The first three boxes shown stand at one pitch.
            std::vector<LONG> tops;
            for (WORD box : {Control::QXD_IDC_USER_QUALITY_CHOICE_CHARBLACK, Control::QXD_IDC_USER_QUALITY_CHOICE_ENHANCEBOLD,
                             Control::QXD_IDC_USER_QUALITY_CHOICE_AUTOCOR, Control::QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING})
                if (Visible(pqc, box) && tops.size() < 3) tops.push_back(PlaceOn(pqc, box).top);
            ASSERT_EQ(tops.size(), 3u);
            EXPECT_NEAR(tops[2] - tops[1], tops[1] - tops[0], 1) << "a gap where a box is hidden";  // units round to pixels
            EXPECT_FALSE(Visible(pqc, Control::QXD_IDC_USER_QUALITY_STATIC_IMAGE));
            const RECT paper = PlaceOn(pqc, Control::QXD_IDC_USER_QUALITY_STATIC_MEDIATYPE);
            const RECT dither = PlaceOn(pqc, Control::QXD_IDC_USER_QUALITY_STATIC_DITHERING);
            EXPECT_LE(dither.top - paper.bottom, paper.bottom - paper.top + 1) << "a gap above the dithering";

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
            // ticked for "Print as images" said "Download"); the button under it leads to the
            // dialog that offers every way, and takes the box's row.
            EXPECT_FALSE(Visible(others, Control::QXD_IDC_USER_OTHERS_CHOICE_TTF));
            EXPECT_TRUE(Visible(others, Control::QXD_IDC_USER_OTHERS_BUTTON_TTFMOD));
            EXPECT_EQ(PlaceOn(others, Control::QXD_IDC_USER_OTHERS_BUTTON_TTFMOD).top,
                      PlaceOn(others, Control::QXD_IDC_USER_OTHERS_CHOICE_TTF).top);
            const RECT group = PlaceOn(others, Control::QXD_IDC_USER_OTHERS_GROUP_CMYK);
            const RECT first = PlaceOn(others, colour ? Control::QXD_IDC_USER_OTHERS_CHOICE_C
                                                      : Control::QXD_IDC_USER_OTHERS_CHOICE_K);
            s.cyanOffset = first.top - group.top;
            s.groupMargin = group.bottom - PlaceOn(others, Control::QXD_IDC_USER_OTHERS_CHOICE_K).bottom;
            s.tonerGap = PlaceOn(others, Control::QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE).top - group.bottom;
        }));
    }
    // The monochrome printer's black box takes the place of the copier's first colour, and the
    // group and the rows under it close up round it.
    EXPECT_EQ(seen[kMono].cyanOffset, seen[kCopier].cyanOffset);
    EXPECT_EQ(seen[kMono].groupMargin, seen[kCopier].groupMargin);
    EXPECT_EQ(seen[kMono].tonerGap, seen[kCopier].tonerGap);
}

}  // namespace
