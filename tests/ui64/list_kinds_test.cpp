// List boxes, the check list, the preset icon list, check boxes and radio buttons, driven as a
// person uses them: items chosen with the mouse, Space pressed on the focused list, buttons
// clicked; read back as the selection, the boxes shown, the checks and the settings.
#include "controls/list_kinds.h"

#include <algorithm>
#include <cstring>

#include "lists_fixture.h"
#include "settings/change_flags.h"
#include "settings/history.h"

namespace {

class ListKindsTest : public ListsKindsTest {
protected:
    // The media-type choice of the first page as a list box.
    ControlEntry* MediaList() {
        OpenPage(Page::QXD_IDD_PRESET);
        ControlEntry* list = Bind(Control::QXD_IDC_PRESET_CHOICE_MEDIATYPE, u"LISTBOX", LBS_NOTIFY | WS_VSCROLL,
                                  RECT{10, 10, 200, 120});
        RouteTo({{list, nullptr, UiListCommand}});
        return list;
    }
    std::vector<LONG> ItemData(const ControlEntry* list) {
        std::vector<LONG> data;
        const int n = static_cast<int>(SendMessageW(list->window, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) data.push_back(static_cast<LONG>(SendMessageW(list->window, LB_GETITEMDATA, i, 0)));
        return data;
    }
    int Selection(const ControlEntry* list) { return static_cast<int>(SendMessageW(list->window, LB_GETCURSEL, 0, 0)); }
    std::u16string Resource(UINT id) {
        WCHAR text[300] = {};
        CfgLoadResourceText(ctx, id, text, 300, TRUE);
        return text;
    }
};

TEST_F(ListKindsTest, AListOffersTheShownValuesAndSelectsTheCurrentOneOrNone) {
    ControlEntry* list = MediaList();
    UiInitListBox(ctx, Page(), list);
    // The label value is hidden by its condition; the thick one is only disabled.
    EXPECT_EQ(ItemData(list), (std::vector<LONG>{Resource::IDS_MEDIATYPE_NORMAL, Resource::IDS_MEDIATYPE_RECYCLED,
                                                 Resource::IDS_MEDIATYPE_THICK}));
    WCHAR text[300] = {};
    SendMessageW(list->window, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_FALSE(Resource(Resource::IDS_MEDIATYPE_RECYCLED).empty());
    EXPECT_EQ(std::u16string(text), Resource(Resource::IDS_MEDIATYPE_RECYCLED));
    EXPECT_EQ(Selection(list), -1);  // no selection is made while filling

    struct Case {
        LONG value;
        int selection;
    };
    for (const Case c : {Case{Resource::IDS_MEDIATYPE_RECYCLED, 1}, Case{Resource::IDS_MEDIATYPE_SEAL, -1},
                         Case{Resource::IDS_MEDIATYPE_NORMAL, 0}, Case{12345, -1}}) {
        SCOPED_TRACE(c.value);
        SetValue(list, c.value);
        UiShowListSelection(ctx, Page(), list);
        EXPECT_EQ(Selection(list), c.selection);
    }
}

TEST_F(ListKindsTest, ADisabledChoiceWithARefuseRecordIsExplainedAndTheSelectionSnapsBack) {
    ControlEntry* list = MediaList();
    const WORD refuse[] = {4, 0, 1, 0, 0};
    const ControlList record{5, refuse};
    list->list = &record;
    list->infoMessageId = 60011;
    UiInitListBox(ctx, Page(), list);
    SetValue(list, Resource::IDS_MEDIATYPE_RECYCLED);
    UiShowListSelection(ctx, Page(), list);

    ASSERT_TRUE(PlatChooseListItem(list->window, 2));  // the disabled thick media
    const auto boxes = PlatShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Colour");
    EXPECT_EQ(boxes[0].caption, u"Information");
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(Selection(list), 1);
    EXPECT_EQ(Value(list), Resource::IDS_MEDIATYPE_RECYCLED);

    // Choosing the current value again does nothing at all.
    PlatClearShownMessageBoxes();
    EXPECT_EQ(UiListCommand(ctx, Page(), list, MAKEWPARAM(list->controlId, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list->window)),
              0);
    // Without an information message, or without the refuse word, the choice is not refused.
    for (int variant = 0; variant < 2; ++variant) {
        list->infoMessageId = variant == 0 ? 0 : 60011;
        const WORD noRefuse[] = {4, 0, 0, 0, 0};
        const ControlList plain{5, noRefuse};
        list->list = variant == 0 ? &record : &plain;
        SendMessageW(list->window, LB_SETCURSEL, 2, 0);
        UiListCommand(ctx, Page(), list, MAKEWPARAM(list->controlId, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list->window));
        EXPECT_EQ(Selection(list), 2) << variant;
    }
    EXPECT_TRUE(PlatShownMessageBoxes().empty());
}

TEST_F(ListKindsTest, ChoosingAnOfferedValueCommitsIt) {
    ControlEntry* list = MediaList();
    if (!CycleBuilt(list)) GTEST_SKIP() << "the change cycle is not built yet";
    UiInitListBox(ctx, Page(), list);
    SetValue(list, Resource::IDS_MEDIATYPE_NORMAL);
    UiShowListSelection(ctx, Page(), list);
    ASSERT_TRUE(PlatChooseListItem(list->window, 1));
    EXPECT_EQ(Value(list), Resource::IDS_MEDIATYPE_RECYCLED);
}

// The check list of the hidden functions: rows switch their own settings.
class CheckListTest : public ListKindsTest {
protected:
    ControlEntry* CheckList() {
        OpenPage(Page::QXD_IDD_DIALOG_HIDDEN_FUNC);
        ControlEntry* list = Bind(Control::QXD_IDC_HIDDEN_FUNC, u"LISTBOX",
                                  LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, RECT{10, 10, 200, 120});
        // The rows a module puts in: the second row's value is unavailable (its Item condition).
        list->node = MdlFindNodeByKey(NameKey::QXD_IDC_PRESET_CHOICE_MEDIATYPE, ctx);
        for (WORD value : {Resource::IDS_MEDIATYPE_RECYCLED, Resource::IDS_MEDIATYPE_THICK, Resource::IDS_MEDIATYPE_NORMAL}) {
            const LRESULT at = SendMessageW(list->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
            SendMessageW(list->window, LB_SETITEMDATA, static_cast<WPARAM>(at), value);
        }
        RouteTo({{list, UiCheckListMessage, UiListCommand}});
        // Space and the mouse button reach the list's kind through the control's procedure.
        checkList_ = list;
        saved_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CheckListTest::ListProc)));
        return list;
    }
    ULONG_PTR Bit(WORD id) { return CfgGetItemValue(ctx, id); }

private:
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR || message == WM_LBUTTONUP)
            UiCheckListMessage(self_->ctx, self_->Page(), self_->checkList_, message, wParam, lParam);
        return CallWindowProcW(self_->saved_, window, message, wParam, lParam);
    }
    void SetUp() override {
        ListKindsTest::SetUp();
        self_ = this;
    }
    static inline CheckListTest* self_ = nullptr;
    ControlEntry* checkList_ = nullptr;
    WNDPROC saved_ = nullptr;
};

TEST_F(CheckListTest, ClickAndSpaceToggleTheSelectedRowsSettingAlsoOnAnUnavailableRow) {
    ControlEntry* list = CheckList();
    ASSERT_EQ(Bit(Item::zdmHiddenFunc0), 0u);
    ASSERT_TRUE(PlatChooseListItem(list->window, 0));
    EXPECT_EQ(Bit(Item::zdmHiddenFunc0), 1u);
    ASSERT_EQ(sheetChanged.size(), 1u);
    EXPECT_EQ(sheetChanged[0], Page()->window);
    SetFocus(list->window);
    PlatPressKey(VK_SPACE);
    EXPECT_EQ(Bit(Item::zdmHiddenFunc0), 0u);
    PlatPressKey(u'A');
    EXPECT_EQ(Bit(Item::zdmHiddenFunc0), 0u);

    // The unavailable row is drawn dimmed but switches all the same while the list is enabled.
    ASSERT_TRUE(PlatChooseListItem(list->window, 1));
    EXPECT_EQ(Bit(Item::zdmHiddenFunc1), 1u);
    EXPECT_EQ(Bit(Item::zdmHiddenFunc0), 0u);
}

TEST_F(CheckListTest, NothingSwitchesWithoutASelectedRowOrWhileTheListIsDisabled) {
    ControlEntry* list = CheckList();
    SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetFocus(list->window);
    PlatPressKey(VK_SPACE);
    SendMessageW(list->window, LB_SETCURSEL, 2, 0);
    list->stateFlags = 0x4;
    PlatPressKey(VK_SPACE);
    for (WORD id : {Item::zdmHiddenFunc0, Item::zdmHiddenFunc1, Item::zdmHiddenFunc2}) EXPECT_EQ(Bit(id), 0u) << id;
    EXPECT_TRUE(sheetChanged.empty());
}

TEST_F(ListKindsTest, DrawingThePresetIconsLeavesEverySettingAsItWas) {
    OpenPage(Page::QXD_IDD_PRESET, 500, 400);
    ControlEntry* presets = Bind(Control::QXD_IDC_PRESET_ICONLIST, u"LISTBOX",
                                 LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, RECT{10, 10, 400, 300});
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    const std::u16string ini = CfgGetIniPath(ctx);
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    const std::u16string section = CfgGetPrinterName(ctx);
    WriteIniKey(ini, section, u"Count", u"2");
    WriteIniKey(ini, section, u"PresetList0", u"C:\\_qsvl\\first.vst");
    WriteIniKey(ini, section, u"PresetList0Name", u"First");
    WriteIniKey(ini, section, u"PresetList1", u"C:\\_qsvl\\second.vst");
    WriteIniKey(ini, section, u"PresetList1Name", u"Second");
    for (WORD row = 0; row < 2; ++row) {
        const std::u16string key = u"PresetList" + U16(std::to_string(row));
        const LRESULT at = SendMessageW(presets->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
        SendMessageW(presets->window, LB_SETITEMDATA, static_cast<WPARAM>(at), 119 + row);
    }
    SendMessageW(presets->window, LB_SETCURSEL, 1, 0);
    int draws = 0;
    route = [&](UINT m, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
        if (m != WM_DRAWITEM) return 0;
        ++draws;
        *handled = UiPresetListMessage(ctx, Page(), presets, m, w, l) != 0;
        return TRUE;
    };
    // Settings the person changed on the page before: their change marks must survive too.
    SetValue(presets, 120);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmPresetName), u"Mine");
    const std::vector<BYTE> before(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
    std::vector<DWORD> marks;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) marks.push_back(ctx->itemTable->rows[i].stateWord);
    const DWORD dirty = ctx->work->dirty;
    const DWORD flags = CfgGetChangeFlags(ctx);

    InvalidateRect(presets->window, nullptr, TRUE);
    UpdateWindow(presets->window);
    EXPECT_GE(draws, 2);

    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, before.size()), 0);
    std::vector<DWORD> after;
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) after.push_back(ctx->itemTable->rows[i].stateWord);
    EXPECT_EQ(after, marks);
    EXPECT_EQ(ctx->work->dirty, dirty);
    EXPECT_EQ(CfgGetChangeFlags(ctx), flags);
}

// An icon shows the preset's sheet as the linked preview's node draws it, above the preset's
// name: the page of the orientation, upright or turned. (The preset's file is absent, so the
// icon shows the settings as they are.)
TEST_F(ListKindsTest, APresetIconShowsTheLinkedPreviewsPictures) {
    OpenPage(Page::QXD_IDD_PRESET, 500, 400);
    ControlEntry* presets = Bind(Control::QXD_IDC_PRESET_ICONLIST, u"LISTBOX",
                                 LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, RECT{10, 10, 400, 300});
    SendMessageW(presets->window, LB_SETITEMHEIGHT, 0, 120);
    const LRESULT at = SendMessageW(presets->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"PresetList0"));
    SendMessageW(presets->window, LB_SETITEMDATA, static_cast<WPARAM>(at), 119);
    // The linked preview with its node, as the sheet's tables give every control of every page.
    ControlEntry* preview = CfgFindControlByCtrlId(ctx, nullptr, presets->link);
    ASSERT_NE(preview, nullptr);
    preview->node = MdlFindNodeByKey(preview->nameKey, ctx);
    ASSERT_NE(preview->node, nullptr);
    route = [&](UINT m, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
        if (m != WM_DRAWITEM) return 0;
        *handled = UiPresetListMessage(ctx, Page(), presets, m, w, l) != 0;
        return TRUE;
    };
    // The box of the page's dark edge inside the icon.
    const auto pageBox = [&](DWORD orientation) {
        CfgSetItemValue(ctx, Item::dmOrientation, orientation);
        InvalidateRect(presets->window, nullptr, TRUE);
        UpdateWindow(presets->window);
        RECT item{};
        SendMessageW(presets->window, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        HDC dc = GetDC(presets->window);
        RECT box{item.right, item.bottom, item.left - 1, item.top - 1};
        for (LONG y = item.top; y < item.bottom; ++y)
            for (LONG x = item.left; x < item.right; ++x)
                if (GetPixel(dc, x, y) == RGB(64, 64, 64)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        ReleaseDC(presets->window, dc);
        return box;
    };
    const RECT upright = pageBox(1);
    ASSERT_LT(upright.left, upright.right) << "no page drawn";
    EXPECT_GT(upright.bottom - upright.top, upright.right - upright.left);
    const RECT turned = pageBox(2);
    ASSERT_LT(turned.left, turned.right) << "no page drawn";
    EXPECT_GT(turned.right - turned.left, turned.bottom - turned.top);
}

class ButtonChoiceTest : public ListsKindsTest {
protected:
    // The orientation radio buttons of the first page (the group's setting holds the chosen id).
    void Radios(DWORD style) {
        PageEntry* page = OpenPage(Page::QXD_IDD_PRESET);
        // The group's two buttons, in page order (portrait first).
        std::vector<WORD> ids;
        for (SHORT i = 0; i < page->controlCount; ++i)
            if (page->controls[i].nameKey == NameKey::QXD_RADIOLIST_1) ids.push_back(page->controls[i].controlId);
        ASSERT_EQ(ids.size(), 2u);
        portrait = Bind(ids[0], u"BUTTON", style, RECT{10, 10, 120, 30});
        landscape = Bind(ids[1], u"BUTTON", style, RECT{10, 40, 120, 60});
        RouteTo({{portrait, nullptr, UiRadioCommand}, {landscape, nullptr, UiRadioCommand}});
    }
    UINT Checked(const ControlEntry* c) { return IsDlgButtonChecked(Page()->window, c->controlId); }
    ControlEntry* portrait = nullptr;
    ControlEntry* landscape = nullptr;
};

TEST_F(ButtonChoiceTest, RadioButtonsAndCheckBoxesShowTheirSetting) {
    Radios(BS_AUTORADIOBUTTON);
    ASSERT_NE(landscape, nullptr);
    SetValue(portrait, landscape->controlId);
    UiShowRadio(ctx, Page(), portrait);
    UiShowRadio(ctx, Page(), landscape);
    EXPECT_EQ(Checked(portrait), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(Checked(landscape), static_cast<UINT>(BST_CHECKED));
    SetValue(portrait, portrait->controlId);
    UiShowRadio(ctx, Page(), portrait);
    UiShowRadio(ctx, Page(), landscape);
    EXPECT_EQ(Checked(portrait), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Checked(landscape), static_cast<UINT>(BST_UNCHECKED));

    OpenPage(Page::QXD_IDD_EDIT);
    ControlEntry* box = Bind(Control::QXD_IDC_FINISH_CHOICE_MARGIN, u"BUTTON", BS_AUTOCHECKBOX, RECT{10, 10, 120, 30});
    for (LONG value : {1, 0}) {
        SetValue(box, value);
        UiShowCheckBox(ctx, Page(), box);
        EXPECT_EQ(IsDlgButtonChecked(Page()->window, box->controlId), static_cast<UINT>(value));
    }
    // A click that agrees with the setting commits nothing.
    EXPECT_EQ(UiCheckBoxCommand(ctx, Page(), box, MAKEWPARAM(box->controlId, BN_CLICKED), 0), 0);
}

TEST_F(ButtonChoiceTest, ARadioWhoseValueIsAlreadyItsIdRerunsTheCycleWhenClickedUnchecked) {
    Radios(BS_RADIOBUTTON);  // a click leaves the check to the page
    ASSERT_NE(landscape, nullptr);
    if (!CycleBuilt(portrait)) GTEST_SKIP() << "the change cycle is not built yet";
    SetValue(portrait, portrait->controlId);
    for (SHORT i = 0; i < ctx->itemTable->count; ++i) ctx->itemTable->rows[i].stateWord &= ~3u;
    ASSERT_EQ(Checked(portrait), static_cast<UINT>(BST_UNCHECKED));
    PlatClickWindow(portrait->window);
    EXPECT_EQ(Value(portrait), portrait->controlId);
    EXPECT_NE(portrait->item->stateWord & 3u, 0u);  // written again by the cycle

    // A checked radio whose id differs from the group value commits its id (these plain radios
    // keep the check state they are given; a click does not change it).
    CheckDlgButton(Page()->window, landscape->controlId, BST_CHECKED);
    PlatClickWindow(landscape->window);
    EXPECT_EQ(Value(portrait), landscape->controlId);
}

}  // namespace
