// The N-up order, binding edge, staple and punch position lists: on either orientation of the
// page and of the printed sheet, the Edit and Finish pages show the one list of each setting,
// whose rows are the values of that orientation, each drawing its picture beside its name; the
// landscape list that shares its place stays hidden.
#include <string>
#include <vector>

#include <platform/spooler.h>

#include "drawn_rows.h"
#include "paths_fixture.h"
#include "settings/derived_inputs.h"
#include "settings/name_tables.h"
#include "sheet/change_cycle.h"
#include "sheet/control_twins.h"
#include "sheet/page_refresh.h"

namespace {

constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 14;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kSheetEdge = RGB(64, 64, 64);

class ControlTwinsTest : public PathsTest {
protected:
    struct Turn {
        LONG orientation;  // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
        bool nup;          // two pages per sheet turn the printed sheet against the page
        bool pageTurned;
        bool sheetTurned;
    };

    void TurnTo(const Turn& t) {
        CfgSetItemValue(ctx_, Item::dmOrientation, static_cast<ULONG_PTR>(t.orientation));
        CfgSetItemValue(ctx_, Item::zdmFuncSelectNup, t.nup ? 1 : 0);
        ASSERT_EQ(MdlIsSheetLandscape(ctx_) == 1, t.sheetTurned) << "the sheet's orientation of the case";
    }

    static std::string Where(const Turn& t, WORD control) {
        return std::string(t.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait") +
               (t.nup ? ", 2 pages per sheet" : "") + ": control " + std::to_string(control);
    }

    // Every row of the list draws a sheet (white paper, a dark edge) in the picture square at
    // its left, over the row's own background.
    static void ExpectRowPictures(HWND page, HWND list, WORD control, const std::string& where) {
        RECT client{};
        GetClientRect(list, &client);
        const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GE(height, kPictureHeight) << where;
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        EXPECT_GT(count, 0) << where;
        for (int row = 0; row < count; ++row) {
            const std::vector<COLORREF> pixels = DrawListRow(page, list, control, row, 0, client.right, height);
            auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * client.right + x)]; };
            const COLORREF background = at(client.right - 1, height - 1);
            EXPECT_NE(background, RGB(0, 0, 0)) << where << " row " << row << ": the row is not drawn";
            EXPECT_EQ(at(0, 0), background) << where << " row " << row << ": the picture's transparent corner";
            int paper = 0, edge = 0;
            for (int y = 0; y < kPictureHeight; ++y)
                for (int x = 0; x < kPictureWidth; ++x) {
                    paper += at(x, y) == kPaper ? 1 : 0;
                    edge += at(x, y) == kSheetEdge ? 1 : 0;
                }
            EXPECT_GT(paper, 0) << where << " row " << row << ": no sheet in the picture";
            EXPECT_GT(edge, 10) << where << " row " << row << ": no sheet in the picture";
        }
    }

    // The name key of the list whose pictures the value is one of.
    static SHORT PictureListOf(WORD item, LONG value) {
        const SymbolRow* symbol = CfgFindSymbolByKey(item, static_cast<WORD>(value));
        return symbol != nullptr ? symbol->nameKey : 0;
    }

    // Opens the page on each turn and checks that the page shows the upright list of each pair
    // (neither where the model describes none) with the values of the orientation, and with
    // pictures when asked; the landscape list stays hidden.
    void ExpectOneOfEachPair(WORD pageId, bool describedBoth, bool pictures) {
        const Turn turns[] = {
            {DMORIENT_PORTRAIT, false, false, false},
            {DMORIENT_LANDSCAPE, false, true, true},
            {DMORIENT_PORTRAIT, true, false, true},
            {DMORIENT_LANDSCAPE, true, true, false},
        };
        PageEntry* entry = CfgFindPage(ctx_, static_cast<SHORT>(pageId));
        ASSERT_NE(entry, nullptr);
        for (const Turn& t : turns) {
            TurnTo(t);
            if (HasFatalFailure()) return;
            HWND page = OpenChildPage(pageId);
            ASSERT_NE(page, nullptr);
            int pairs = 0;
            for (const UiControlTwin& twin : UiGetControlTwins()) {
                if (twin.pageId != pageId) continue;
                ++pairs;
                HWND upright = GetDlgItem(page, twin.upright);
                HWND turned = GetDlgItem(page, twin.turned);
                ASSERT_NE(upright, nullptr);
                ASSERT_NE(turned, nullptr);
                const ControlEntry* uprightEntry = CfgFindControlByCtrlId(ctx_, entry, twin.upright);
                const ControlEntry* turnedEntry = CfgFindControlByCtrlId(ctx_, entry, twin.turned);
                ASSERT_NE(uprightEntry, nullptr);
                ASSERT_NE(turnedEntry, nullptr);
                const bool turnedFits = twin.turn == UiTwinTurn::Page ? t.pageTurned : t.sheetTurned;
                const bool described = describedBoth || twin.turn == UiTwinTurn::Page;
                EXPECT_EQ(Shown(upright), described) << Where(t, twin.upright);
                EXPECT_FALSE(Shown(turned)) << Where(t, twin.turned);
                if (!described) continue;
                ASSERT_NE(uprightEntry->item, nullptr);
                const SHORT wanted = static_cast<SHORT>(turnedFits ? turnedEntry->nameKey : uprightEntry->nameKey);
                const int count = static_cast<int>(SendMessageW(upright, LB_GETCOUNT, 0, 0));
                EXPECT_GT(count, 0) << Where(t, twin.upright);
                for (int row = 0; row < count; ++row) {
                    const LONG value = static_cast<LONG>(SendMessageW(upright, LB_GETITEMDATA, row, 0));
                    EXPECT_EQ(PictureListOf(uprightEntry->item->id, value), wanted)
                        << Where(t, twin.upright) << " row " << row << " value " << value;
                }
                if (pictures) ExpectRowPictures(page, upright, twin.upright, Where(t, twin.upright));
            }
            EXPECT_EQ(pairs, 2) << pageId;
            DestroyWindow(page);
        }
    }
};

// The copier describes all four pairs; the monochrome printer has no finisher, so its Finish
// page shows neither staple nor punch list.
TEST_F(ControlTwinsTest, EachListOfTheCopierShowsTheValuesOfTheOrientationWithTheirPictures) {
    UseModel(ReferenceModelText("QSVLC4525.PPD"));
    if (HasFatalFailure()) return;
    ExpectOneOfEachPair(Page::QXD_IDD_EDIT, true, true);
    ExpectOneOfEachPair(Page::QXD_IDD_FINISH, true, true);
}

TEST_F(ControlTwinsTest, EachListOfTheMonochromePrinterShowsTheValuesOfTheOrientationWithTheirPictures) {
    UseModel(ReferenceModelText("QSVLM4020.PPD"));
    if (HasFatalFailure()) return;
    ExpectOneOfEachPair(Page::QXD_IDD_EDIT, true, true);
    ExpectOneOfEachPair(Page::QXD_IDD_FINISH, false, true);
}

// The lock mark beside a locked list stays beside it in either orientation, and the hidden
// landscape list that shares its place has none. Two-sided printing is
// locked, as an administrator locks it; unlocked, its binding edges, still greyed by the
// copier's rules (two-sided printing is not offered without its unit), and the page orders,
// greyed because "Combine pages on one sheet" above them is off, show the mark of their
// information message.
TEST_F(ControlTwinsTest, TheLockMarkStaysBesideTheListShown) {
    UseModel(ReferenceModelText("QSVLC4525.PPD"));
    if (HasFatalFailure()) return;
    const Turn portrait{DMORIENT_PORTRAIT, false, false, false};
    const Turn landscape{DMORIENT_LANDSCAPE, false, true, true};
    TurnTo(portrait);
    CfgSetItemValue(ctx_, Item::zdmLock000InfoBitDuplex, 1);
    HWND window = OpenChildPage(Page::QXD_IDD_EDIT);
    ASSERT_NE(window, nullptr);
    PageEntry* page = Page(Page::QXD_IDD_EDIT);
    ControlEntry* upright = CfgFindControlByCtrlId(ctx_, page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE);
    ControlEntry* turned = CfgFindControlByCtrlId(ctx_, page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND);
    ControlEntry* duplex = CfgFindControlByCtrlId(ctx_, page, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(duplex, nullptr);
    ASSERT_NE(UiGetControlEnableState(ctx_, page, duplex), 0u) << "two-sided printing is not offered";
    EXPECT_NE(UiFindLockPicture(page, upright), nullptr);
    EXPECT_EQ(UiFindLockPicture(page, turned), nullptr);
    for (const Turn& t : {landscape, portrait}) {
        TurnTo(t);
        UiRefreshPage(ctx_, page, 1);
        EXPECT_NE(UiFindLockPicture(page, upright), nullptr) << Where(t, upright->controlId);
        EXPECT_EQ(UiFindLockPicture(page, turned), nullptr) << Where(t, turned->controlId);
    }
    // Unlocked, the controls stay greyed: those that carry their information message keep the
    // picture that shows it; the hidden twin has none.
    CfgSetItemValue(ctx_, Item::zdmLock000InfoBitDuplex, 0);
    UiRefreshPage(ctx_, page, 1);
    ASSERT_NE(UiGetControlEnableState(ctx_, page, upright), 0u) << "the binding edges stay greyed";
    for (WORD id : {Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, Control::QXD_IDC_EDIT_CHOICE_DUPLEX,
                    Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE_LAND}) {
        ControlEntry* c = CfgFindControlByCtrlId(ctx_, page, id);
        ASSERT_NE(c, nullptr);
        const bool shown = IsWindowVisible(c->window) != FALSE;
        ASSERT_FALSE(shown && IsWindowEnabled(c->window)) << id << " is greyed or hidden";
        EXPECT_EQ(UiFindLockPicture(page, c) != nullptr, shown && c->infoMessageId != 0) << id;
    }
    DestroyWindow(window);
}

}  // namespace
