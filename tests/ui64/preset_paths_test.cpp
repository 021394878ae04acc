// The preset page as a person uses it on the colour copier: the change button and the list's
// menu open the sheet of the document pages, whose extra button saves the changed settings
// as a new preset that the preset page then shows as current; a cancelled sheet adds nothing.
#include <string>
#include <vector>

#include <platform/prsht.h>

#include "paths_fixture.h"
#include "modules/preset_module.h"
#include "qsvl/presets.h"
#include "setup/preset_lists.h"
#include "sheet/page_proc.h"
#include "store/presets.h"

namespace {

class PresetPathsTest : public PathsTest {
protected:
    void SetUp() override {
        PathsTest::SetUp();
        ReadPlaces();
    }
    void ReadPlaces() {
        ini_ = CfgGetIniPath(ctx_);
        section_ = CfgGetPrinterName(ctx_);
    }
    std::u16string Get(const std::u16string& key) {
        WCHAR text[1025] = {};
        GetPrivateProfileStringW(section_.c_str(), key.c_str(), u"", text, 1025, ini_.c_str());
        return text;
    }
    int Count() {
        const std::u16string c = Get(u"Count");
        return c.empty() ? 0 : std::stoi(U8(c));
    }
    // Slot 0: the default preset, a settings file of the current settings.
    void MakeDefaultPreset() {
        const std::u16string file = u"C:\\_qsvl\\default.vst";
        WritePrivateProfileStringW(section_.c_str(), u"PresetList0", file.c_str(), ini_.c_str());
        WritePrivateProfileStringW(section_.c_str(), u"PresetList0Name", u"Default", ini_.c_str());
        WritePrivateProfileStringW(section_.c_str(), u"Count", u"1", ini_.c_str());
        ASSERT_TRUE(UiSavePresetFileByKey(ctx_, u"PresetList0"));
        SetValue(Item::zdmPresetNo, kUiPresetValueBase);
    }
    static HWND SheetButton(HWND sheet, int id) { return GetDlgItem(sheet, id); }
    // The page id of the sheet's current page, through the context's page table.
    WORD CurrentPageId(HWND sheet) {
        PageEntry* page = UiFindPageByHwnd(ctx_, PropSheet_GetCurrentPageHwnd(sheet));
        return page != nullptr ? static_cast<WORD>(page->pageId) : 0;
    }

    std::u16string ini_;
    std::u16string section_;
};

// The change button opens the document pages at the layout page; the sheet's extra button
// saves the settings changed there as a new preset, which becomes the current preset.
TEST_F(PresetPathsTest, ChangeSheetSavesTheChangesAsANewPresetThatBecomesCurrent) {
    // The copier with its duplex unit: the change sheet's steps tick two-sided printing.
    UseModel(ReferenceModelText("QSVLC4525.PPD"), {u"Duplex"});
    if (HasFatalFailure()) return;
    ReadPlaces();
    // A set-up printer lists its default preset in slot 0.
    MakeDefaultPreset();
    const int before = Count();
    ASSERT_EQ(before, 1);
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND change = GetDlgItem(page, Control::QXD_IDC_PRESET_BUTTON_CHANGE);
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(Enabled(change));

    WORD startPage = 0;
    LONG duplexBefore = -1;
    std::u16string saveAsText;
    bool stillOpen = false;
    StartSteps({
        [&](HWND sheet) {
            startPage = CurrentPageId(sheet);
            HWND saveAs = SheetButton(sheet, kUiCmdSavePresetAs);
            ASSERT_NE(saveAs, nullptr);
            saveAsText = Text(saveAs);
            // Two-sided printing on the layout page, then the new preset.
            HWND duplex = GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
            ASSERT_NE(duplex, nullptr);
            duplexBefore = Value(Item::zdmFuncSelectDuplex);
            PlatClickWindow(duplex);
            PlatClickWindow(saveAs);
        },
        [&](HWND save) {
            HWND name = GetDlgItem(save, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME);
            ASSERT_NE(name, nullptr);
            SetWindowTextW(name, u"Two copies");
            PlatClickWindow(GetDlgItem(save, IDOK));
        },
        [&](HWND window) {
            // The save presses the sheet's OK: a sheet still open here was left behind.
            stillOpen = true;
            PropSheet_PressButton(window, PSBTN_CANCEL);
        },
    });
    PlatClickWindow(change);
    PlatPumpMessages();
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_FALSE(stillOpen) << "the change sheet stays open after the preset was saved";

    EXPECT_EQ(startPage, Page::QXD_IDD_EDIT) << "the sheet starts at the layout page";
    EXPECT_EQ(saveAsText, String(kUiStrSavePresetAsButton));
    ASSERT_EQ(Count(), before + 1) << "one preset more";
    const std::u16string key = u"PresetList" + U16(std::to_string(before));
    EXPECT_EQ(Get(key + u"Name"), u"Two copies");
    EXPECT_FALSE(Get(key).empty()) << "the new entry names its settings file";
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase + before) << "the new preset is current";
    ASSERT_NE(duplexBefore, -1);
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), duplexBefore == 0 ? 1 : 0) << "the sheet's change is kept";
    // The preset's file holds the change.
    CfgSetItemEncoded(ctx_, Item::zdmFuncSelectDuplex, static_cast<ULONG_PTR>(duplexBefore));
    ASSERT_TRUE(StoLoadPresetByIndex(ctx_, before));
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), duplexBefore == 0 ? 1 : 0);
    DestroyWindow(page);
}

// A change on a document page while a preset is current makes the settings no listed preset.
// Every open page's preset combo then still lists the presets and selects none of them.
TEST_F(PresetPathsTest, AChangeKeepsThePresetsListedAndSelectsNone) {
    UseModel(ReferenceModelText("QSVLC4525.PPD"), {u"Duplex"});
    if (HasFatalFailure()) return;
    ReadPlaces();
    MakeDefaultPreset();
    WritePrivateProfileStringW(section_.c_str(), u"PresetList1", u"C:\\_qsvl\\brochure.vst", ini_.c_str());
    WritePrivateProfileStringW(section_.c_str(), u"PresetList1Name", u"Brochure", ini_.c_str());
    WritePrivateProfileStringW(section_.c_str(), u"Count", u"2", ini_.c_str());
    ASSERT_TRUE(UiSavePresetFileByKey(ctx_, u"PresetList1"));
    SetValue(Item::zdmPresetNo, kUiPresetValueBase + 1);

    const struct {
        WORD page;
        WORD combo;
    } pages[] = {
        // The layout page last: the page a person works on is the sheet's current page.
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
        {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PRESETNAME},
        {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_PRESETNAME},
    };
    std::vector<HWND> windows, combos;
    HWND edit = nullptr;
    for (const auto& p : pages) {
        HWND window = OpenChildPage(p.page);
        ASSERT_NE(window, nullptr) << p.page;
        // As a sheet: the pages shown before stay open behind the current one.
        if (!windows.empty()) ShowWindow(windows.back(), SW_HIDE);
        windows.push_back(window);
        if (p.page == Page::QXD_IDD_EDIT) edit = window;
        combos.push_back(GetDlgItem(window, p.combo));
        ASSERT_NE(combos.back(), nullptr) << p.page;
        EXPECT_EQ(Items(combos.back()), (std::vector<std::u16string>{u"Default", u"Brochure"})) << p.page;
        EXPECT_EQ(Text(combos.back()), u"Brochure") << p.page;
    }
    ASSERT_NE(edit, nullptr);

    // Two-sided printing ticked on the layout page.
    Click(edit, Control::QXD_IDC_EDIT_CHOICE_DUPLEX);
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase - 1) << "the settings are no listed preset";
    for (size_t i = 0; i < combos.size(); ++i) {
        SCOPED_TRACE(pages[i].page);
        EXPECT_EQ(Items(combos[i]), (std::vector<std::u16string>{u"Default", u"Brochure"}));
        EXPECT_EQ(SendMessageW(combos[i], CB_GETCURSEL, 0, 0), CB_ERR);
    }
    HWND combo = combos.back();
    // A listed preset chosen: it is current again, and every combo selects it.
    ASSERT_TRUE(PlatChooseListItem(combo, 0));
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::zdmPresetNo), kUiPresetValueBase);
    for (size_t i = 0; i < combos.size(); ++i) {
        SCOPED_TRACE(pages[i].page);
        EXPECT_EQ(Items(combos[i]), (std::vector<std::u16string>{u"Default", u"Brochure"}));
        EXPECT_EQ(Text(combos[i]), u"Default");
    }
}

// The preset list's shortcut menu posts the buttons' commands: "change" opens the same sheet
// (cancelled here: nothing is added and the settings are as before), "maintenance" opens the
// maintenance dialog on the current preset.
TEST_F(PresetPathsTest, ListMenuChoicesRunTheChangeAndMaintenanceButtons) {
    // The maintenance button opens its dialog through its model node (the reference model
    // gives it none).
    std::string text = ReferenceModelText("QSVLC4525.PPD");
    AddAction(text, "ShowMaintenance", "QXD_IDD_MAINTENANCE 0");
    AddButtonNode(text, "QXD_IDC_PRESET_BUTTON_MAINTENANCE", "ShowMaintenanceNow");
    UseModel(text);
    if (HasFatalFailure()) return;
    ReadPlaces();
    MakeDefaultPreset();
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_ICONLIST);
    ASSERT_NE(list, nullptr);
    const LONG duplex = Value(Item::zdmFuncSelectDuplex);

    WORD sheetPage = 0;
    StartSteps({[&](HWND sheet) {
        sheetPage = CurrentPageId(sheet);
        PlatClickWindow(GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), Control::QXD_IDC_EDIT_CHOICE_DUPLEX));
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    }});
    PlatScriptMenuChoices({kUiCmdPresetMenuChange});
    PlatRightClick(list, POINT{10, 10});
    PlatPumpMessages();
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_EQ(sheetPage, Page::QXD_IDD_EDIT) << "the change sheet opened";
    EXPECT_EQ(Count(), 1) << "a cancelled sheet adds no preset";
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), duplex) << "and keeps the settings";

    std::u16string caption;
    StartSteps({[&](HWND dialog) {
        caption = Text(dialog);
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    PlatScriptMenuChoices({kUiCmdPresetMenuMaintenance});
    PlatRightClick(list, POINT{10, 10});
    PlatPumpMessages();
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_EQ(caption, u"Manage presets") << "the maintenance dialog opened";
    DestroyWindow(page);
}

}  // namespace
