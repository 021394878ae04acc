// The tab control's control groups and the settings tree, read as a person sees them: the
// tabs' titles, which controls are visible after a tab is clicked, and the tree's lines.
#include "controls/scroll_kinds.h"

#include "lists_fixture.h"

namespace {

// The three control pointers stay null until Tabs() has run, so a test calls it before asking
// Shown() about them. Results are read back from the windows themselves, not from the tables.
class TabTreeKindsTest : public ListsKindsTest {
protected:
    // The colour-balance dialog with its brightness and contrast controls and a tab control.
    ControlEntry* Tabs() {
        OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE, 400, 300);
        brightness = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS, u"EDIT", 0, RECT{10, 40, 90, 60});
        brightnessBar = Bind(Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS, u"SCROLLBAR", 0, RECT{100, 40, 300, 60});
        red = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER, u"EDIT", 0, RECT{10, 70, 90, 90});
        // The tab control takes the page entry of an edit's id. Its strip ends at y = 30 and the
        // other controls start at 40, so a click on a tab cannot land on one of them.
        ControlEntry* tabs = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, WC_TABCONTROLW, 0,
                                  RECT{0, 0, 400, 30});
        tabs->controlKind = 104;
        RouteTo({{tabs, UiTabMessage, nullptr}});
        return tabs;
    }
    int TabCount(const ControlEntry* tabs) {
        return static_cast<int>(SendMessageW(tabs->window, TCM_GETITEMCOUNT, 0, 0));
    }
    std::u16string TabTitle(const ControlEntry* tabs, int index) {
        // Zeroed, so a request that fills in nothing reads as an empty title. The 64 includes the
        // terminator.
        WCHAR text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tabs->window, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    void ClickTab(const ControlEntry* tabs, int index) {
        // The rectangle comes in the tab control's own client coordinates, as the click needs: a
        // tab from 10 to 70 is clicked at x = 40.
        RECT r{};
        SendMessageW(tabs->window, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        PlatClick(tabs->window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // IsWindowVisible also requires every parent to be visible, so on a hidden dialog this is
    // false for all its controls.
    static bool Shown(const ControlEntry* c) { return IsWindowVisible(c->window) != FALSE; }

    ControlEntry* brightness = nullptr;
    ControlEntry* brightnessBar = nullptr;
    ControlEntry* red = nullptr;
};

// Two groups: "Colour" with the brightness edit and bar, "Layout" with the red balance edit.
const WORD kGroups[] = {6, 2, 60011, 2, Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS,
                        Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS, 60012, 1,
                        Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER};
// The words are the record type 6, the number of groups, then for each group its title's id, its
// number of controls and their ids. The first group ends after word 5 and the second fills words 6
// to 8. The record points at kGroups and does not copy it.
const ControlList kGroupRecord{static_cast<WORD>(std::size(kGroups)), kGroups};

TEST_F(TabTreeKindsTest, TabsShowTheirGroupAndHideTheOthers) {
    ControlEntry* tabs = Tabs();
    tabs->list = &kGroupRecord;
    UiInitTabGroups(ctx, Page(), tabs);
    ASSERT_EQ(TabCount(tabs), 2);
    EXPECT_EQ(TabTitle(tabs, 0), u"Colour");
    EXPECT_EQ(TabTitle(tabs, 1), u"Layout");
    // No tab has been clicked yet: the initialisation itself must show the first group and hide
    // the second.
    EXPECT_TRUE(Shown(brightness));
    EXPECT_TRUE(Shown(brightnessBar));
    EXPECT_FALSE(Shown(red));

    ClickTab(tabs, 1);
    EXPECT_FALSE(Shown(brightness));
    EXPECT_FALSE(Shown(brightnessBar));
    EXPECT_TRUE(Shown(red));
    // Going back proves that a group hidden by an earlier click is shown again.
    ClickTab(tabs, 0);
    EXPECT_TRUE(Shown(brightness));
    EXPECT_FALSE(Shown(red));
}

TEST_F(TabTreeKindsTest, ATabControlWithoutGroupsShowsNoTabsAndLeavesThePageAsItIs) {
    ControlEntry* tabs = Tabs();
    // One control is hidden beforehand, so the checks catch an initialisation that shows
    // everything as well as one that hides everything.
    ShowWindow(red->window, SW_HIDE);
    UiInitTabGroups(ctx, Page(), tabs);
    EXPECT_EQ(TabCount(tabs), 0);
    EXPECT_TRUE(Shown(brightness));
    EXPECT_TRUE(Shown(brightnessBar));
    EXPECT_FALSE(Shown(red));

    // A record of another type is no group record either; a group record cut short keeps
    // the groups it holds whole.
    const WORD steps[] = {3, 1, 10, 0};
    const ControlList stepRecord{4, steps};
    tabs->list = &stepRecord;
    UiInitTabGroups(ctx, Page(), tabs);
    EXPECT_EQ(TabCount(tabs), 0);
    // Six words end exactly after the first group, while word 1 still announces two. The length
    // must therefore win over the announced number, or words past the end would be read.
    const ControlList cut{6, kGroups};
    tabs->list = &cut;
    UiInitTabGroups(ctx, Page(), tabs);
    EXPECT_EQ(TabCount(tabs), 1);
}

class SettingsTreeTest : public ListsKindsTest {
protected:
    std::u16string ItemText(HWND tree, HTREEITEM item) {
        WCHAR text[300] = {};
        TVITEMW t{};
        t.mask = TVIF_TEXT;
        t.hItem = item;
        t.pszText = text;
        t.cchTextMax = 300;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
        return text;
    }
    HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
        // The relation goes in wParam and the starting item in lParam. A null result means there
        // is no further item, which ends the loops below.
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    // The lines under the page of that name.
    std::vector<std::u16string> Lines(HWND tree, const std::u16string& pageName) {
        std::vector<std::u16string> lines;
        // Pages are the root items and their lines the children. The search does not stop at the
        // first match, so a page present twice returns the lines of both; an unknown name returns
        // none.
        for (HTREEITEM p = Next(tree, nullptr, TVGN_ROOT); p != nullptr; p = Next(tree, p, TVGN_NEXT)) {
            if (ItemText(tree, p) != pageName) continue;
            for (HTREEITEM c = Next(tree, p, TVGN_CHILD); c != nullptr; c = Next(tree, c, TVGN_NEXT))
                lines.push_back(ItemText(tree, c));
        }
        return lines;
    }
};

TEST_F(SettingsTreeTest, EveryPageWithItsControlsAndValuesTextsAsTextsAndNoneForNamelessKeys) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    // Every control bound to its setting, as the pages are bound.
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        PageEntry& page = ctx->pageTable->pages[p];
        for (SHORT c = 0; c < page.controlCount; ++c) {
            ControlEntry& e = page.controls[c];
            // A descriptor's id takes precedence over the name key. The loop has to run before the
            // changes below, since it would overwrite the text setting bound by hand.
            e.item = e.descriptor != nullptr ? CfgFindItem(ctx, e.descriptor->id) : CfgFindItemByKey(ctx, e.nameKey);
        }
    }
    ControlEntry* tree = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, WC_TREEVIEWW, 0, RECT{0, 0, 300, 300});
    ControlEntry* red = CfgFindControlByCtrlId(ctx, Page(), Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER);
    SetValue(red, 37);
    // A control whose key has no name, and a control bound to a text setting.
    ControlEntry* nameless = CfgFindControlByCtrlId(ctx, Page(), Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG);
    // The key changes after the loop has used it for binding, so the control keeps its setting and
    // its value 50 still appears behind "none".
    nameless->nameKey = 0x7FFF;
    ControlEntry* text = CfgFindControlByCtrlId(ctx, Page(), Control::QXD_IDC_USER_QUALITY_EDIT_CONTRAST);
    text->item = CfgFindItem(ctx, Item::wdmPresetName);
    ASSERT_NE(CfgSetItemString(ctx, text->item, u"Office draft"), nullptr);

    UiInitSettingsTree(ctx, Page(), tree);
    int pages = 0;
    for (HTREEITEM p = Next(tree->window, nullptr, TVGN_ROOT); p != nullptr; p = Next(tree->window, p, TVGN_NEXT))
        ++pages;
    EXPECT_EQ(pages, ctx->pageTable->count);

    const std::vector<std::u16string> lines = Lines(tree->window, u"QXD_IDD_DIALOG_USER_BALANCE");
    // One line per control of the page, the entry that holds the tree itself included.
    ASSERT_EQ(lines.size(), static_cast<size_t>(Page()->controlCount));
    // Whole lines are compared, with the full-width colon between name and value; their order is
    // not checked.
    auto has = [&](const std::u16string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(u"QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER\uFF1A37"));
    EXPECT_TRUE(has(u"none\uFF1A50"));
    EXPECT_TRUE(has(u"QXD_IDC_USER_QUALITY_EDIT_CONTRAST\uFF1AOffice draft"));

    // A second initialisation replaces the tree.
    UiInitSettingsTree(ctx, Page(), tree);
    // Had the second call appended, Lines() would find the page twice and return double the
    // number.
    EXPECT_EQ(Lines(tree->window, u"QXD_IDD_DIALOG_USER_BALANCE").size(), lines.size());
}

}  // namespace
