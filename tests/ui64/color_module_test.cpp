// The colour-matching module: binding the user quality dialogs to all objects or to one
// object, the intent choice by the ICM type, the colour-profile list actions with their
// messages, and the check of a chosen profile file in its file dialog.
#include "drawn_rows.h"
#include "module_fixture.h"

#include <platform/commdlg.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "modules/color_module.h"
#include "modules/module_hooks.h"
#include "settings/change_flags.h"
#include "sheet/item_hooks.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "store/color_profiles.h"

namespace {

class ColourColorModuleTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        UiBindPageTable(ctx_, nullptr);
    }
    // The quality pages are child pages: they open inside a frame window.
    HWND OpenChildPage(WORD pageId) {
        if (frame_ == nullptr)
            frame_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr,
                                     nullptr, nullptr);
        return OpenPage(pageId, frame_);
    }
    HWND frame_ = nullptr;
    // The print-quality page's list with the eight quality sets as the list shows them (the
    // model of these tests lists none).
    static HWND FillQualityList(HWND page) {
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (int j = 0; j < 8; ++j) {
            const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"set"));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), 135 + j);
        }
        return list;
    }
    // A row of the quality list drawn in the given state; the colour of its background.
    static COLORREF DrawQualityRow(HWND page, HWND list, int row, UINT state) {
        return DrawListRowCorner(page, list, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, row, state, 300, 30);
    }
    LONG Stored(WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx_, id)); }
    void Store(WORD id, LONG v) { CfgSetItemValue(ctx_, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(v))); }
    WORD BoundItem(WORD page, WORD control) {
        ControlEntry* entry = ControlOf(page, control);
        return entry != nullptr && entry->item != nullptr ? entry->item->id : 0;
    }
    // Writes a file of the machine root.
    static void WriteFileBytes(const std::u16string& path, const std::string& bytes) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(f);
    }
    // 128 bytes with every signature the check reads in place.
    static std::string GoodProfile() {
        std::string b(128, '\0');
        b.replace(4, 4, "VCMS");
        b.replace(12, 4, "prtr");
        b.replace(20, 4, "RGB ");
        b.replace(36, 4, "acsp");
        b.replace(48, 4, "MELV");
        return b;
    }
    // A user profile list of `count` entries (the first CmmDefault are the built-in ones).
    void MakeProfiles(LONG count) {
        for (LONG i = 0; i < count; ++i) {
            const std::u16string name = u"Profile " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            StoSetCmmEditText(ctx_, kCmmEditName, name.c_str());
            StoSetCmmEditText(ctx_, kCmmEditPath, u"C:\\profiles\\p.icm");
            StoWriteCmmCount(ctx_, i + 1);
            ASSERT_TRUE(StoSaveCmmEntryAt(ctx_, i));
        }
        ASSERT_EQ(StoReadCmmCount(ctx_), count);
    }
};

TEST_F(ColourColorModuleTest, ProfileHeaderCheckReadsTheTwentySignatureBytes) {
    CreateDirectoryW(u"C:\\profiles", nullptr);
    struct Case {
        const char16_t* name;
        size_t changedByte;  // 0: none
        size_t length;
        BOOL expected;
    };
    const Case cases[] = {
        {u"good.icm", 0, 128, TRUE},      {u"exact.icm", 0, 52, TRUE},     {u"maker.icm", 5, 128, FALSE},
        {u"class.icm", 15, 128, FALSE},   {u"space.icm", 23, 128, FALSE},  {u"file.icm", 36, 128, FALSE},
        {u"brand.icm", 51, 128, FALSE},   {u"short.icm", 0, 51, FALSE},    {u"empty.icm", 0, 0, FALSE},
    };
    for (const Case& c : cases) {
        std::string bytes = GoodProfile();
        if (c.changedByte != 0) bytes[c.changedByte] = 'x';
        bytes.resize(c.length);
        const std::u16string path = std::u16string(u"C:\\profiles\\") + c.name;
        WriteFileBytes(path, bytes);
        EXPECT_EQ(UiCheckColorProfileFile(path.c_str()), c.expected) << std::string(path.begin(), path.end());
    }
    EXPECT_FALSE(UiCheckColorProfileFile(u"C:\\profiles\\missing.icm"));
    EXPECT_FALSE(UiCheckColorProfileFile(u""));
    EXPECT_FALSE(UiCheckColorProfileFile(nullptr));
    const std::u16string tooLong = u"C:\\profiles\\" + std::u16string(300, u'a') + u".icm";
    EXPECT_FALSE(UiCheckColorProfileFile(tooLong.c_str()));
}

// In the profile file dialog a name with a wildcard filters the list and keeps the dialog
// open; a file without the profile header is refused with a message; a profile is taken.
TEST_F(ColourColorModuleTest, ProfileFileDialogRefiltersRefusesAndTakesAProfile) {
    CreateDirectoryW(u"C:\\profiles", nullptr);
    WriteFileBytes(u"C:\\profiles\\good.icm", GoodProfile());
    WriteFileBytes(u"C:\\profiles\\bad.icm", std::string(128, 'z'));
    PlatScriptFileDialog({{PlatFileDialogStep::Choose, u"*.icm"},
                          {PlatFileDialogStep::Choose, u"bad.icm"},
                          {PlatFileDialogStep::Choose, u"good.icm"}});
    WCHAR file[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = u"All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = u"C:\\profiles";
    ofn.Flags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
    ofn.lpfnHook = UiProfileFileDialogHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(ctx_);
    ctx_->work->frame.commitFlag = 0;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_NE(std::u16string(file).find(u"good.icm"), std::u16string::npos);
    EXPECT_EQ(ctx_->work->frame.commitFlag, 1);
    const std::vector<std::u16string> texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u) << "only the file without the header is refused";
    EXPECT_EQ(texts[0], String(kUiMsgProfileHeaderWrong));
}

// The user quality dialog opens bound to the settings of the adjusted object; the colour
// sample shows that object's six adjustments.
TEST_F(ColourColorModuleTest, UserQualityDialogBindsToTheAdjustedObject) {
    struct Case {
        LONG mode, object;
        WORD dither, brightness, intent;
        WORD sample[6];
    };
    const Case cases[] = {
        {0, 2, Item::zdmDitherType, Item::zdmBrightness, Item::zdmICMIntent,
         {Item::zdmBrightness, Item::zdmContrast, Item::zdmSaturation, Item::zdmColorBalanceR, Item::zdmColorBalanceG,
          Item::zdmColorBalanceB}},
        {1, 0, Item::wdmDitherTypeText, Item::wdmBrightnessText, Item::wdmICMIntentText,
         {Item::wdmBrightnessText, Item::wdmContrastText, Item::wdmSaturationText, Item::wdmColorBalanceRText,
          Item::wdmColorBalanceGText, Item::wdmColorBalanceBText}},
        {1, 1, Item::wdmDitherTypeLine, Item::wdmBrightnessLine, Item::wdmICMIntentLine,
         {Item::wdmBrightnessLine, Item::wdmContrastLine, Item::wdmSaturationLine, Item::wdmColorBalanceRLine,
          Item::wdmColorBalanceGLine, Item::wdmColorBalanceBLine}},
        {1, 2, Item::wdmDitherTypeImage, Item::wdmBrightnessImage, Item::wdmICMIntentImage,
         {Item::wdmBrightnessImage, Item::wdmContrastImage, Item::wdmSaturationImage, Item::wdmColorBalanceRImage,
          Item::wdmColorBalanceGImage, Item::wdmColorBalanceBImage}},
    };
    for (const Case& c : cases) {
        Store(Item::zdmAdjustMode, c.mode);
        Store(Item::zdmAdjustObject, c.object);
        Store(Item::zdmICMType, 1);
        HWND dialog = OpenChildPage(Page::QXD_IDD_DIALOG_USER_PQC);
        ASSERT_NE(dialog, nullptr);
        const std::string at = "mode " + std::to_string(c.mode) + " object " + std::to_string(c.object);
        EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_DITHERING), c.dither) << at;
        EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS),
                  c.brightness) << at;
        EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS),
                  c.brightness) << at;
        if (c.mode == 1) EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_ICM_CHOICE_INTENT), c.intent) << at;
        ControlEntry* sample = ControlOf(Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SAMPLE);
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->list, nullptr);
        ASSERT_GE(sample->list->count, 9);
        EXPECT_EQ(sample->list->values[0], 1);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(sample->list->values[3 + i], c.sample[i]) << at << " word " << i;
        DestroyWindow(dialog);
    }
}

// With one adjustment per object the intent choice follows the ICM type: type 0 edits the
// intent of all objects, types 1 and 2 the adjusted object's. The quality-mode choice is cleared.
TEST_F(ColourColorModuleTest, IcmActionBindsTheIntentByType) {
    struct Case {
        LONG type, object;
        WORD intent;
    };
    const Case cases[] = {
        {0, 2, Item::zdmICMIntent},     {1, 0, Item::wdmICMIntentText}, {2, 1, Item::wdmICMIntentLine},
        {1, 2, Item::wdmICMIntentImage}, {0, 0, Item::zdmICMIntent},
    };
    Store(Item::zdmAdjustMode, 1);
    for (const Case& c : cases) {
        Store(Item::zdmICMType, c.type);
        Store(Item::zdmAdjustObject, c.object);
        UiRunChangeAction(ctx_, kUiFuncIcm);
        EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_ICM_CHOICE_INTENT), c.intent) << c.type;
        EXPECT_EQ(BoundItem(Page::QXD_IDD_DIALOG_USER_ICMMODE, Control::QXD_IDC_ICM_CHOICE_INTENT2), c.intent) << c.type;
        ControlEntry* mode = ControlOf(Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(mode->item, nullptr);
        EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx_, mode->item->id)) & 0xFF, 0xFF) << "cleared to -1";
    }
}

// Adding to a full profile list tells the person and adds nothing; the choice goes to the
// list's last profile.
TEST_F(ColourColorModuleTest, AddingToAFullProfileListShowsTheMessage) {
    MakeProfiles(StoReadCmmMax(ctx_));
    const LONG full = StoReadCmmCount(ctx_);
    ControlEntry* choice = StoGetCmmChoiceControl(ctx_);
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->item, nullptr);
    CfgSetItemValue(ctx_, choice->item->id, static_cast<ULONG_PTR>(kCmmCodeBase));
    StoSetCmmEditText(ctx_, kCmmEditName, u"One more");
    UiRunChangeAction(ctx_, kUiFuncCmmAddOk);
    EXPECT_EQ(StoReadCmmCount(ctx_), full);
    EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx_, choice->item->id)), kCmmCodeBase + full - 1);
    const std::vector<std::u16string> texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], String(kUiMsgProfileListFull));
}

// A profile added through the add dialog's OK becomes the chosen profile.
TEST_F(ColourColorModuleTest, AddedProfileBecomesTheChosenOne) {
    MakeProfiles(5);
    StoSetCmmEditText(ctx_, kCmmEditName, u"Added");
    StoSetCmmEditText(ctx_, kCmmEditPath, u"C:\\profiles\\added.icm");
    UiRunChangeAction(ctx_, kUiFuncCmmAddOk);
    ASSERT_EQ(StoReadCmmCount(ctx_), 6);
    ControlEntry* choice = StoGetCmmChoiceControl(ctx_);
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->item, nullptr);
    EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx_, choice->item->id)), kCmmCodeBase + 5);
    EXPECT_TRUE(ShownTexts().empty());
}

// Deleting the last profile while it is chosen moves the choice to the combo's first row; a
// choice that names no user profile deletes nothing.
TEST_F(ColourColorModuleTest, DeletingTheChosenLastProfileChoosesTheFirstRow) {
    MakeProfiles(6);
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_USER_ICMMODE);
    ASSERT_NE(dialog, nullptr);
    ControlEntry* choice = StoGetCmmChoiceControl(ctx_);
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->window, nullptr);
    ASSERT_NE(choice->item, nullptr);
    // Rows as the model lists them: a built-in choice first, then the profiles.
    SendMessageW(choice->window, CB_RESETCONTENT, 0, 0);
    const LONG firstValue = static_cast<LONG>(CfgGetItemDecoded(ctx_, choice->item->id));
    SendMessageW(choice->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Built in"));
    SendMessageW(choice->window, CB_SETITEMDATA, 0, firstValue);

    CfgSetItemValue(ctx_, choice->item->id, static_cast<ULONG_PTR>(kCmmCodeBase + 5));
    UiRunChangeAction(ctx_, kUiFuncCmmDelete);
    EXPECT_EQ(StoReadCmmCount(ctx_), 5);
    EXPECT_EQ(static_cast<LONG>(CfgGetItemDecoded(ctx_, choice->item->id)), firstValue);

    CfgSetItemValue(ctx_, choice->item->id, 0);  // no user profile chosen
    UiRunChangeAction(ctx_, kUiFuncCmmDelete);
    EXPECT_EQ(StoReadCmmCount(ctx_), 5) << "nothing is deleted for a choice outside the list";
    DestroyWindow(dialog);
}

// Opening the density dialog clears its density-type choice: no row of the list is selected.
TEST_F(ColourColorModuleTest, DensityDialogStartsWithoutADensityType) {
    HWND dialog = OpenPage(Page::QXD_IDD_DIALOG_DENSITY);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, Control::QXD_IDC_DENSITY_CHOICE_TYPE_DENSITY);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    DestroyWindow(dialog);
}

// The quality-set list follows zdmUserPrintMacro: set j = value - 32 is selected.
TEST_F(ColourColorModuleTest, QualityListFollowsTheUserMacro) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    ASSERT_NE(list, nullptr);
    FillQualityList(page);
    Store(Item::zdmUseUserMacro, 0);
    Store(Item::zdmUserPrintMacro, 34);
    UiRunChangeAction(ctx_, kUiFuncQualityChangeList);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    Store(Item::zdmUserPrintMacro, 50);  // no quality set: the selection stays
    UiRunChangeAction(ctx_, kUiFuncQualityChangeList);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    DestroyWindow(page);
}

// A refused change on the user quality or save dialog puts the focus back into its name field;
// the same request on another page is left to others.
TEST_F(ColourColorModuleTest, RefusedChangeFocusesTheNameField) {
    struct Case {
        WORD page, edit;
        bool child;
    };
    const Case cases[] = {
        {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_EDIT_NAME, true},
        {Page::QXD_IDD_DIALOG_SAVE_USER, Control::QXD_IDC_SAVE_USER_EDIT_NAME, false},
    };
    for (const Case& c : cases) {
        HWND dialog = c.child ? OpenChildPage(c.page) : OpenPage(c.page);
        ASSERT_NE(dialog, nullptr) << c.page;
        SetFocus(nullptr);
        EXPECT_EQ(UiRunItemHooks(ctx_, Page(c.page), nullptr, kUiHookRefused, 0, 0), 1) << c.page;
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.edit)) << c.page;
        DestroyWindow(dialog);
    }
    HWND other = OpenPage(Page::QXD_IDD_DIALOG_DENSITY);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(UiColorModuleItemHook(ctx_, nullptr, nullptr), 0);
    UiItemMessage refused{Page(Page::QXD_IDD_DIALOG_DENSITY), nullptr, kUiHookRefused, 0, 0};
    EXPECT_EQ(UiColorModuleItemHook(ctx_, &refused, nullptr), 0);
    DestroyWindow(other);
}

// A profile dialog asked to start cleared shows empty name and file fields, once.
TEST_F(ColourColorModuleTest, ProfileDialogStartsClearedWhenAsked) {
    for (const WORD pageId : {Page::QXD_IDD_CMMADDPROFILE, Page::QXD_IDD_CMMMODPROFILE}) {
        StoSetCmmEditText(ctx_, kCmmEditName, u"Kept name");
        StoSetCmmEditText(ctx_, kCmmEditPath, u"C:\\kept.icm");
        CfgRaiseChangeFlags(ctx_, 0x10000000);
        HWND dialog = OpenPage(pageId);
        ASSERT_NE(dialog, nullptr) << pageId;
        WCHAR name[kCmmTextChars] = {};
        WCHAR path[kCmmTextChars] = {};
        StoGetCmmEditText(ctx_, kCmmEditName, name);
        StoGetCmmEditText(ctx_, kCmmEditPath, path);
        EXPECT_EQ(std::u16string(name), u"") << pageId;
        EXPECT_EQ(std::u16string(path), u"") << pageId;
        EXPECT_EQ(CfgGetChangeFlags(ctx_) & 0x10000000u, 0u) << pageId;
        DestroyWindow(dialog);

        StoSetCmmEditText(ctx_, kCmmEditName, u"Kept name");  // without the request the texts stay
        HWND again = OpenPage(pageId);
        ASSERT_NE(again, nullptr);
        StoGetCmmEditText(ctx_, kCmmEditName, name);
        EXPECT_EQ(std::u16string(name), u"Kept name") << pageId;
        DestroyWindow(again);
    }
}

// Choosing a quality set in the print-quality page's list makes it the user set in use.
TEST_F(ColourColorModuleTest, ChoosingAQualitySetStoresItsValue) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = FillQualityList(page);
    // The rows were added after the list was made; the selection is set and announced as the
    // list does it.
    SendMessageW(list, LB_SETCURSEL, 3, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    PlatPumpMessages();
    EXPECT_EQ(Stored(Item::zdmUserPrintMacro), 35);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    DestroyWindow(page);
}

// A quality-set row is drawn in the colours of its state, and reading the set's name for it
// leaves the settings as they were.
TEST_F(ColourColorModuleTest, QualityRowsAreDrawnWithoutChangingTheSettings) {
    // "Use a quality set" on: the list is enabled (the sheet greys it while the box is off).
    Store(Item::zdmUseUserMacro, 1);
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = FillQualityList(page);
    ASSERT_TRUE(IsWindowEnabled(list));
    UiSetControlText(ctx_, Control::QXD_IDC_USER_QUALITY_EDIT_NAME, u"Current name");
    Store(Item::zdmBrightness, 7);
    const COLORREF selected = DrawQualityRow(page, list, 2, ODS_SELECTED);
    const COLORREF plain = DrawQualityRow(page, list, 4, 0);
    EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(plain, GetSysColor(COLOR_WINDOW));
    EnableWindow(list, FALSE);
    EXPECT_EQ(DrawQualityRow(page, list, 2, ODS_SELECTED), GetSysColor(COLOR_BTNFACE));
    WCHAR name[kUiControlTextChars] = {};
    UiGetControlText(ctx_, Control::QXD_IDC_USER_QUALITY_EDIT_NAME, name);
    EXPECT_EQ(std::u16string(name), u"Current name");
    EXPECT_EQ(Stored(Item::zdmBrightness), 7);
    DestroyWindow(page);
}

// A quality-set row shows the name stored for its set in the printer's list ("QualityList2Name"
// for the third set): a name saved for the set reads in its row, another name saved later
// reads instead, and a set without a name shows its numbered picture alone, nothing written
// beside it (neither the list key its value names nor a caption of the driver's).
TEST_F(ColourColorModuleTest, AQualityRowShowsTheNameStoredForItsSet) {
    Store(Item::zdmUseUserMacro, 1);
    HWND page = OpenChildPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = FillQualityList(page);
    constexpr int kWidth = 300;
    constexpr int kHeight = 30;
    auto drawnWithName = [&](const char16_t* name) {
        EXPECT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"QualityList2Name", name, CfgGetIniPath(ctx_)));
        return DrawListRow(page, list, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, 2, 0, kWidth, kHeight);
    };
    const std::vector<COLORREF> fine = drawnWithName(u"Fine text");
    const std::vector<COLORREF> other = drawnWithName(u"Other");
    const std::vector<COLORREF> unnamed = drawnWithName(nullptr);
    EXPECT_NE(fine, other) << "the row does not follow the stored name";
    // Right of the picture's square (the row's height + 10 wide) the unnamed row is its
    // background only; its picture is drawn.
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    int written = 0;
    int pictured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF pixel = unnamed[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
            if (pixel == background) continue;
            ++(x >= kHeight + 10 ? written : pictured);
        }
    EXPECT_EQ(written, 0) << "an unnamed set's row shows a text";
    EXPECT_GT(pictured, 0) << "an unnamed set's row shows no picture";
    EXPECT_NE(fine, unnamed);
    DestroyWindow(page);
}

// The colour-balance page's sample shows a picture of many colours, and follows the values as
// a person changes them: brighter with more brightness, greyer with less saturation, redder
// with more red; back at 0 it shows its picture as it was. A monochrome printer's is grey.
TEST_F(ColourColorModuleTest, TheColourSampleShowsAPictureThatFollowsTheAdjustments) {
    Store(Item::zdmAdjustMode, 0);
    HWND dialog = OpenChildPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    ASSERT_NE(dialog, nullptr);
    HWND sample = GetDlgItem(dialog, Control::QXD_IDC_USER_QUALITY_SAMPLE);
    ASSERT_NE(sample, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // The sample's pixels as painted: their summed red, green and blue, their spread of colour
    // (summed distance from grey) and how many different colours they hold.
    struct Seen {
        double red = 0, green = 0, blue = 0, colour = 0;
        size_t colours = 0;
    };
    auto look = [&]() {
        HDC dc = RepaintedDC(sample);
        RECT r{};
        GetClientRect(sample, &r);
        Seen seen;
        std::set<COLORREF> colours;
        for (LONG y = 0; y < r.bottom; ++y)
            for (LONG x = 0; x < r.right; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                colours.insert(c);
                const double rr = GetRValue(c), gg = GetGValue(c), bb = GetBValue(c);
                seen.red += rr;
                seen.green += gg;
                seen.blue += bb;
                const double grey = (rr + gg + bb) / 3;
                seen.colour += std::abs(rr - grey) + std::abs(gg - grey) + std::abs(bb - grey);
            }
        ReleaseDC(sample, dc);
        seen.colours = colours.size();
        return seen;
    };
    const Seen neutral = look();
    EXPECT_GE(neutral.colours, 8u) << "the sample shows a picture of many colours, not an empty box";

    struct Case {
        const char* what;
        WORD setting;
        LONG value;
        std::function<bool(const Seen&)> follows;
    };
    const Case cases[] = {
        {"more brightness", Item::zdmBrightness, 40,
         [&](const Seen& s) { return s.red + s.green + s.blue > neutral.red + neutral.green + neutral.blue; }},
        {"less brightness", Item::zdmBrightness, -40,
         [&](const Seen& s) { return s.red + s.green + s.blue < neutral.red + neutral.green + neutral.blue; }},
        {"less saturation", Item::zdmSaturation, -50, [&](const Seen& s) { return s.colour < neutral.colour; }},
        {"more contrast", Item::zdmContrast, 40, [&](const Seen& s) { return s.colour != neutral.colour; }},
        {"more red", Item::zdmColorBalanceR, 40, [&](const Seen& s) { return s.red > neutral.red; }},
        {"more green", Item::zdmColorBalanceG, 40, [&](const Seen& s) { return s.green > neutral.green; }},
        {"less blue", Item::zdmColorBalanceB, -40, [&](const Seen& s) { return s.blue < neutral.blue; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.setting, c.value);
        EXPECT_TRUE(c.follows(look()));
        Store(c.setting, 0);
        const Seen back = look();
        EXPECT_EQ(back.red, neutral.red);
        EXPECT_EQ(back.colour, neutral.colour);
    }
    // Adjusted by object, the sample follows the adjusted object's values, not those of all.
    DestroyWindow(dialog);
    Store(Item::zdmAdjustMode, 1);
    Store(Item::zdmAdjustObject, 0);
    HWND quality = OpenChildPage(Page::QXD_IDD_DIALOG_USER_PQC);
    ASSERT_NE(quality, nullptr);
    dialog = OpenChildPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    ASSERT_NE(dialog, nullptr);
    sample = GetDlgItem(dialog, Control::QXD_IDC_USER_QUALITY_SAMPLE);
    ShowWindow(dialog, SW_SHOW);
    Store(Item::zdmBrightness, 40);
    const Seen allObjects = look();
    EXPECT_EQ(allObjects.red, neutral.red) << "the all-objects brightness is not the text's";
    Store(Item::wdmBrightnessText, 40);
    EXPECT_GT(look().red, neutral.red) << "the text's brightness shows";
    Store(Item::wdmBrightnessText, 0);
    Store(Item::zdmBrightness, 0);
    DestroyWindow(quality);

    // A printer without colour shows the sample in greys, at 0 as after a change.
    Store(Item::zdmMachineTypeColor, 0);
    for (LONG brightness : {0, 40}) {
        SCOPED_TRACE(brightness);
        Store(Item::zdmBrightness, brightness);
        const Seen grey = look();
        EXPECT_GE(grey.colours, 4u) << "a picture, not an empty box";
        EXPECT_EQ(grey.colour, 0.0) << "no colour a monochrome printer cannot print";
    }
    DestroyWindow(dialog);
}

}  // namespace
