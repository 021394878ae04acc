// The page and dialog procedure: the one-time binding at the first WM_INITDIALOG, a page's
// life from creation to the fit message, the fit's scaling of the children, the change marks,
// and the user-preset buttons the page procedure adds to a sheet.
#include "page_proc_fixture.h"

#include "settings/history.h"

namespace {

// OpenPage returns once WM_INITDIALOG has been handled, so the checks read what the first init
// left behind, with no message pumped in between. The binding reaches beyond the opened page: the
// loop and the preset page's entries below belong to pages that have no window yet.
TEST_F(PageProcTest, TheFirstInitBindsEveryPageOnce) {
    HWND unit = OpenPage(Page::QXD_IDD_DIALOG_UNIT, PageTemplate({IDOK, IDCANCEL}));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Frame().firstPageId, Page::QXD_IDD_DIALOG_UNIT);
    EXPECT_EQ(Page(Page::QXD_IDD_DIALOG_UNIT)->window, unit);
    EXPECT_EQ(Frame().bound, 1);

    // Every control of every page has its second id; controls of named settings have their
    // descriptors, and the model's one node is found on the page that shows it.
    for (SHORT p = 0; p < ctx_->pageTable->count; ++p) {
        const PageEntry& page = ctx_->pageTable->pages[p];
        for (int i = 0; i < page.controlCount; ++i)
            ASSERT_NE(page.controls[i].secondId, 0) << page.pageId << "/" << page.controls[i].controlId;
    }
    ControlEntry* presetList = ControlOf(Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST);
    ASSERT_NE(presetList, nullptr);
    EXPECT_EQ(presetList->item, CfgFindItem(ctx_, Item::zdmPresetNo));
    ControlEntry* copies = ControlOf(Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_EDIT_COPIES);
    ASSERT_NE(copies, nullptr);
    EXPECT_NE(copies->node, nullptr);
    EXPECT_EQ(presetList->node, nullptr) << "the test model has no node for the preset list";
    EXPECT_FALSE(UiAnySettingChanged(ctx_)) << "binding leaves no change marks";

    // A second page's init binds nothing again: what the first binding left stays, and the
    // first page stays the one that commits.
    ControlEntry* maintenance = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    ASSERT_NE(maintenance, nullptr);
    // These two values are planted as markers. A second binding would write a proper second id and
    // descriptor over them, so finding 4242 and null after the next page's init shows that the
    // table was left alone. The new page still records its own window.
    maintenance->secondId = 4242;
    maintenance->item = nullptr;
    HWND other = OpenPage(Page::QXD_IDD_DIALOG_SORT, PageTemplate({IDOK}));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(maintenance->secondId, 4242);
    EXPECT_EQ(maintenance->item, nullptr);
    EXPECT_EQ(Frame().firstPageId, Page::QXD_IDD_DIALOG_UNIT);
    EXPECT_EQ(Page(Page::QXD_IDD_DIALOG_SORT)->window, other);
}

TEST_F(PageProcTest, BindingReadsTheCurrentPresetsNameAndComment) {
    // Slot 2 is current; the list in the settings INI names it.
    LPCWSTR section = CfgGetPrinterName(ctx_);
    LPCWSTR ini = CfgGetIniPath(ctx_);
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList2Name", u"Brochure", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList2Comment", u"Two-sided, stapled", ini));
    // The slot is the value's distance from kUiPresetValueBase, so base + 2 reads the keys that
    // begin with PresetList2. Both the INI entries and the current preset must be in place before
    // UiBindPageTable, which copies the name and comment into their items.
    CfgSetItemEncoded(ctx_, Item::zdmPresetNo, kUiPresetValueBase + 2);
    UiBindPageTable(ctx_, nullptr);
    WCHAR text[600] = {};
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), text);
    EXPECT_EQ(std::u16string(text), u"Brochure");
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetComment), text);
    EXPECT_EQ(std::u16string(text), u"Two-sided, stapled");
    // Selecting the preset and filling in its texts are writes to settings, yet the binding must
    // end with nothing marked as changed; otherwise a freshly opened page would look edited.
    EXPECT_EQ(ctx_->work->dirty, 0u);
    EXPECT_FALSE(UiAnySettingChanged(ctx_));
    EXPECT_EQ(CfgReadItemDecoded(ctx_, CfgFindItem(ctx_, Item::wdmUIStart)), 1u);
}

TEST_F(PageProcTest, APageWaitsDisabledForTheFitMessage) {
    PageProcTemplate t = PageTemplate({IDOK});
    t.Control(PageProcTemplate::kStatic, 999, SS_LEFT, 4, 30, 60, 10, u"Frame text");
    HWND page = OpenPage(Page::QXD_IDD_DIALOG_UNIT, t);
    ASSERT_NE(page, nullptr);
    // Hidden by hand so that the last check means something: 999 has no entry in the page's table,
    // and after the pump it can be visible again only because the fit showed it.
    ShowWindow(GetDlgItem(page, 999), SW_HIDE);
    // Creation leaves the fit as a posted message, so up to PlatPumpMessages the page is in its
    // waiting state: disabled, with layoutPending at 1. Pumping earlier would lose the state these
    // checks are about.
    EXPECT_FALSE(IsWindowEnabled(page));
    EXPECT_EQ(Frame().layoutPending, 1);
    // The dialog had no title: it carries the printer's name.
    WCHAR title[300] = {};
    GetWindowTextW(page, title, 300);
    EXPECT_EQ(std::u16string(title), std::u16string(CfgGetPrinterName(ctx_)));
    // Each control of the page knows its window.
    EXPECT_EQ(ControlOf(Page::QXD_IDD_DIALOG_UNIT, IDOK)->window, GetDlgItem(page, IDOK));
    EXPECT_EQ(ControlOf(Page::QXD_IDD_DIALOG_UNIT, IDCANCEL)->window, nullptr) << "not in this template";

    PlatPumpMessages();
    EXPECT_TRUE(IsWindowEnabled(page));
    EXPECT_EQ(Frame().layoutPending, 0);
    EXPECT_TRUE(Shown(GetDlgItem(page, 999))) << "children that are no controls are shown by the fit";
}

TEST_F(PageProcTest, FitScalesTheChildrenToTheClientArea) {
    struct Case {
        SIZE client;
        std::vector<RECT> children;
        std::vector<RECT> expected;
    };
    // The expected numbers follow from scaling each coordinate by (client size - 3) / (furthest
    // child edge), per axis. In the second case the available area is 100 by 50 and the children
    // reach 140 by 90, so left 10 becomes 10 * 100 / 140 = 7, top 10 becomes 10 * 50 / 90 = 6
    // after rounding, and bottom 60 becomes 33. In the third case 203 - 3 equals the reach of 200,
    // and 103 - 3 equals 100, so the factor is 1.
    const Case cases[] = {
        // Twice as large in both directions.
        {{303, 203}, {{0, 0, 100, 50}, {50, 50, 150, 100}}, {{0, 0, 200, 100}, {100, 100, 300, 200}}},
        // Shrunk, each coordinate by MulDiv (rounded), x and y separately.
        {{103, 53}, {{10, 10, 140, 90}, {0, 45, 70, 60}}, {{7, 6, 100, 50}, {0, 25, 50, 33}}},
        // The children already reach the available size: nothing moves.
        {{203, 103}, {{5, 5, 200, 100}, {20, 20, 40, 40}}, {{5, 5, 200, 100}, {20, 20, 40, 40}}},
    };
    for (const Case& c : cases) {
        PageProcTemplate t(WS_POPUP, 10, 10);
        for (size_t i = 0; i < c.children.size(); ++i)
            t.Control(PageProcTemplate::kStatic, static_cast<WORD>(900 + i), SS_LEFT, 0, 0, 1, 1);
        HWND page = OpenPage(Page::QXD_IDD_DIALOG_UNIT, t);
        ASSERT_NE(page, nullptr);
        // Lets the fit posted at creation run now, on the 1 by 1 placeholder children. The sizes
        // set below are then scaled once, by the direct call to UiFitPage.
        PlatPumpMessages();
        // The cases give client sizes while SetWindowPos takes the outer size, so the frame of the
        // page's actual styles is added first. Left and top can become negative, hence the
        // subtractions. The asserts then confirm the exact client size, since one pixel off would
        // change the expected rectangles.
        RECT frame{0, 0, c.client.cx, c.client.cy};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(page, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(page, GWL_EXSTYLE)));
        SetWindowPos(page, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(page, &client);
        ASSERT_EQ(client.right, c.client.cx);
        ASSERT_EQ(client.bottom, c.client.cy);
        for (size_t i = 0; i < c.children.size(); ++i) {
            const RECT& r = c.children[i];
            // The rectangles are in pixels, but a template's coordinates are dialog units that
            // depend on the font. Placing the children after creation gives the fit exact input.
            MoveWindow(GetDlgItem(page, static_cast<int>(900 + i)), r.left, r.top, r.right - r.left, r.bottom - r.top,
                       FALSE);
        }
        UiFitPage(ctx_, page);
        for (size_t i = 0; i < c.children.size(); ++i) {
            const RECT got = ChildRect(GetDlgItem(page, static_cast<int>(900 + i)));
            const RECT& want = c.expected[i];
            EXPECT_EQ(got.left, want.left) << c.client.cx << " child " << i;
            EXPECT_EQ(got.top, want.top) << c.client.cx << " child " << i;
            EXPECT_EQ(got.right, want.right) << c.client.cx << " child " << i;
            EXPECT_EQ(got.bottom, want.bottom) << c.client.cx << " child " << i;
        }
        DestroyWindow(page);
    }
}

TEST_F(PageProcTest, TheFitShowsTheChildrenThatAreNoControlsAndEnablesThePage) {
    PageProcTemplate t = PageTemplate({IDOK, IDCANCEL});
    t.Control(PageProcTemplate::kStatic, 999, SS_LEFT, 4, 30, 60, 10, u"Frame text");
    HWND page = OpenPage(Page::QXD_IDD_DIALOG_UNIT, t);
    ASSERT_NE(page, nullptr);
    for (int id : {IDOK, IDCANCEL, 999}) ShowWindow(GetDlgItem(page, id), SW_HIDE);
    // Raises a change mark on purpose, and the assert confirms it, so that the check after the fit
    // shows a mark being cleared and not one that was missing from the start.
    CfgSetItemEncoded(ctx_, Item::zdmPresetNo, kUiPresetValueBase + 1);
    ASSERT_TRUE(UiAnySettingChanged(ctx_));
    // Called directly while the posted fit is still in the queue. The page is therefore still
    // disabled from its creation, and being enabled afterwards is the work of this call.
    UiFitPage(ctx_, page);
    EXPECT_TRUE(Shown(GetDlgItem(page, 999)));
    // OK and Cancel are controls of the page: whether they show is the refresh's decision,
    // which the fit runs last.
    EXPECT_FALSE(UiAnySettingChanged(ctx_)) << "the fit clears the change marks";
    EXPECT_TRUE(IsWindowEnabled(page));
}

TEST_F(PageProcTest, OwnerDrawnItemsTakeTheCellSizeOfTheirControl) {
    HWND page = OpenPage(Page::QXD_IDD_DIALOG_UNIT, PageTemplate({IDOK}));
    ASSERT_NE(page, nullptr);
    const UiCellSizeRow* row = UiGetControlMetricTable();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->controlId, 0);
    MEASUREITEMSTRUCT known{};
    known.CtlType = ODT_LISTBOX;
    known.CtlID = static_cast<UINT>(row->controlId);
    // The 1s are what the caller offers before the message. A table size of zero or less leaves
    // them as they are, which is why the expected values below fall back to 1 for each direction
    // separately.
    known.itemWidth = 1;
    known.itemHeight = 1;
    SendMessageW(page, WM_MEASUREITEM, known.CtlID, reinterpret_cast<LPARAM>(&known));
    EXPECT_EQ(known.itemWidth, row->width > 0 ? static_cast<UINT>(row->width) : 1u);
    EXPECT_EQ(known.itemHeight, row->height > 0 ? static_cast<UINT>(row->height) : 1u);
    MEASUREITEMSTRUCT other = known;
    other.CtlID = 1;  // no owner-drawn control
    // The copy still holds the sizes of the known control, so 7 and 9 are set afresh: an answer
    // for an id outside the table must leave the caller's own numbers untouched.
    other.itemWidth = 7;
    other.itemHeight = 9;
    SendMessageW(page, WM_MEASUREITEM, other.CtlID, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(other.itemWidth, 7u);
    EXPECT_EQ(other.itemHeight, 9u);
}

TEST_F(PageProcTest, ChangeMarksFollowWritesUntilCleared) {
    // Starts from a known state, so that the mark seen after the write can come only from that
    // write.
    UiClearChangeMarks(ctx_);
    EXPECT_FALSE(UiAnySettingChanged(ctx_));
    ItemDescriptor* copies = CfgFindItem(ctx_, Item::dmCopies);
    ASSERT_NE(copies, nullptr);
    CfgWriteItemEncoded(ctx_, copies, 3);
    EXPECT_TRUE(UiAnySettingChanged(ctx_));
    // Only bits 0-1 are the mark: the state class in bits 2-3 stays.
    copies->stateWord |= 0x8;
    UiClearChangeMarks(ctx_);
    EXPECT_FALSE(UiAnySettingChanged(ctx_));
    // 0xC selects bits 2 and 3, and the result must be exactly 0x8. The check therefore covers
    // both: bit 3 has survived the clearing, and bit 2 is not set.
    EXPECT_EQ(copies->stateWord & 0xC, 0x8u);
    EXPECT_EQ(CfgReadItemDecoded(ctx_, copies), 3u) << "clearing the marks keeps the values";
}

// The user-preset buttons: a document page in a sheet, run through UiPageProc.
class PageProcSheetTest : public PageProcTest {
protected:
    // Collects what one run of the sheet shows. The fields for OK and Cancel before the change are
    // filled by Watch during WM_INITDIALOG, the rest of the button data by the first idle step
    // while the sheet is up. The windows are gone when RunSheet returns, so the handles in it
    // serve only for null checks.
    struct SheetLook {
        HWND okWindow = nullptr;
        int okId = 0;
        std::u16string okText;
        RECT okBefore{};
        RECT okAfter{};
        RECT cancelRect{};
        HWND added = nullptr;
        RECT addedRect{};
        std::u16string addedText;
        DWORD addedStyle = 0;
        bool childrenHidden = true;
    };
    // A dialog procedure is a plain function and the page's lParam already carries the context, so
    // Watch finds its record through this static. It points to a local of RunSheet and must be
    // null again before that returns; while it is null, Watch merely forwards.
    static SheetLook* look_;
    static INT_PTR CALLBACK Watch(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG && look_ != nullptr) {
            HWND sheet = GetParent(page);
            // This must be read before UiPageProc handles the message, because the procedure may
            // give OK another id and a new width. After that GetDlgItem with IDOK would no longer
            // find the button, so later steps use the handle kept here.
            look_->okWindow = GetDlgItem(sheet, IDOK);
            if (look_->okWindow != nullptr) look_->okBefore = ChildRect(look_->okWindow);
            if (HWND cancel = GetDlgItem(sheet, IDCANCEL)) look_->cancelRect = ChildRect(cancel);
        }
        const INT_PTR r = UiPageProc(page, message, wParam, lParam);
        // Looks at the children right after the init and before the posted fit can show them.
        // Shown tests each child's own style bit, so the result does not depend on whether the
        // page itself is visible yet.
        if (message == WM_INITDIALOG && look_ != nullptr)
            for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
                if (Shown(c)) look_->childrenHidden = false;
        return r;
    }
    SheetLook RunSheet(DWORD bits) {
        UiBindPageTable(ctx_, nullptr);  // the binding clears the change flags: it comes first
        CfgRaiseChangeFlags(ctx_, bits);
        SheetLook look;
        look_ = &look;
        PageProcTemplate t = PageTemplate({Control::QXD_IDC_PRESET_ICONLIST}, WS_CHILD | WS_CAPTION);
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.dwFlags = PSP_DLGINDIRECT;
        p.pResource = t.Get();
        p.pfnDlgProc = Watch;
        // For a property page, WM_INITDIALOG passes a pointer to the PROPSHEETPAGE, and the
        // context travels in its lParam member. This differs from OpenPage, where the context is
        // the message's lParam itself.
        p.lParam = reinterpret_cast<LPARAM>(ctx_);
        ctx_->currentPageId = Page::QXD_IDD_PRESET;
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.pszCaption = u"Printer";
        h.nPages = 1;
        h.phpage = &handle;
        StartSteps({[&](HWND sheet) {
                      HWND ok = look.okWindow;
                      if (ok != nullptr) {
                          look.okId = GetDlgCtrlID(ok);
                          WCHAR text[100] = {};
                          GetWindowTextW(ok, text, 100);
                          look.okText = text;
                          look.okAfter = ChildRect(ok);
                      }
                      HWND added = GetDlgItem(sheet, kUiCmdSavePresetAs);
                      // With only the add request, OK itself takes the id kUiCmdSavePresetAs, and
                      // the lookup returns that same window. Comparing with ok keeps it from being
                      // counted as an added button.
                      if (added != nullptr && added != ok) {
                          look.added = added;
                          look.addedRect = ChildRect(added);
                          WCHAR text[100] = {};
                          GetWindowTextW(added, text, 100);
                          look.addedText = text;
                          look.addedStyle = static_cast<DWORD>(GetWindowLongPtrW(added, GWL_STYLE));
                      }
                  },
                  [](HWND sheet) { PropSheet_PressButton(sheet, PSBTN_CANCEL); }});
        // Blocks until the second idle step presses Cancel. The first step has read the buttons by
        // then. The template t and the record look must live through this call, as the page
        // resource and the steps refer to them.
        PropertySheetW(&h);
        PlatSetModalIdleHook(nullptr, nullptr);
        look_ = nullptr;
        return look;
    }
};
PageProcSheetTest::SheetLook* PageProcSheetTest::look_ = nullptr;

TEST_F(PageProcSheetTest, PresetBitsTurnTheSheetsOkIntoPresetButtons) {
    struct Case {
        DWORD bits;
        int okId;
        UINT okText;
        bool added;
    };
    // A single request changes OK alone: to "save as" for the add bit, to "save" for the relabel
    // bit. With both bits OK becomes "save", and "save as" gets a button of its own.
    const Case cases[] = {
        {kUiChangeAddPresetButton, kUiCmdSavePresetAs, kUiStrSavePresetAsButton, false},
        {kUiChangeRelabelOk, kUiCmdSavePreset, kUiStrSavePresetButton, false},
        {kUiChangeAddPresetButton | kUiChangeRelabelOk, kUiCmdSavePreset, kUiStrSavePresetButton, true},
    };
    for (const Case& c : cases) {
        // The previous round leaves the mode flag raised. Without this the last check of the loop
        // would pass on that leftover, even if the sheet had not set the flag.
        CfgClearChangeFlags(ctx_, kUiChangeUserPresetMode);
        const SheetLook look = RunSheet(c.bits);
        ASSERT_NE(look.okWindow, nullptr) << std::hex << c.bits;
        EXPECT_EQ(look.okId, c.okId) << std::hex << c.bits;
        EXPECT_EQ(look.okText, Text(c.okText)) << std::hex << c.bits;
        // OK is 4/3 as wide, with its right edge kept.
        const LONG width = look.okBefore.right - look.okBefore.left;
        EXPECT_EQ(look.okAfter.right, look.okBefore.right);
        // The multiplication comes before the integer division: a width of 75 gives 300 / 3 = 100,
        // and with the right edge fixed the left edge moves 25 to the left.
        EXPECT_EQ(look.okAfter.right - look.okAfter.left, width * 4 / 3);
        EXPECT_EQ(look.added != nullptr, c.added) << std::hex << c.bits;
        if (look.added != nullptr) {
            EXPECT_EQ(look.addedText, Text(kUiStrSavePresetAsButton));
            EXPECT_EQ(look.addedRect.right - look.addedRect.left, look.okAfter.right - look.okAfter.left);
            // It stands left of the widened OK, as far from it as OK stands from Cancel: the
            // two buttons do not overlap.
            EXPECT_EQ(look.okAfter.left - look.addedRect.right, look.cancelRect.left - look.okBefore.right);
            EXPECT_EQ(look.addedRect.top, look.okAfter.top);
            EXPECT_EQ(look.addedStyle & BS_DEFPUSHBUTTON, 0u) << "the added button is not the default one";
        }
        EXPECT_TRUE(look.childrenHidden) << "the page's children wait for the fit";
        const DWORD flags = CfgGetChangeFlags(ctx_);
        EXPECT_EQ(flags & (kUiChangeAddPresetButton | kUiChangeRelabelOk), 0u) << "the requests are one-shot";
        EXPECT_NE(flags & kUiChangeUserPresetMode, 0u);
    }
}

TEST_F(PageProcSheetTest, WithoutPresetBitsTheSheetKeepsItsOk) {
    const SheetLook look = RunSheet(0);
    ASSERT_NE(look.okWindow, nullptr);
    EXPECT_EQ(look.okId, IDOK);
    // Widening keeps the right edge in place, so the left edge is where a changed width would
    // show.
    EXPECT_EQ(look.okAfter.left, look.okBefore.left);
    EXPECT_EQ(look.added, nullptr);
    EXPECT_EQ(CfgGetChangeFlags(ctx_) & kUiChangeUserPresetMode, 0u);
}

}  // namespace
