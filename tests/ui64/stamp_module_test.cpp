// The stamp module on the edit page and its dialogs: the stamp list as a person sees it,
// choosing, switching on, deleting, making and changing stamps, the enable rules of the
// stamp buttons, the font combos of the three font dialogs and the compact margin dialog.
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "modules/stamp_module.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "sheet/page_refresh.h"
#include "stamps_module_fixture.h"
#include "store/stamps.h"

namespace {

struct Stamp {
    DWORD kind;
    std::u16string name;
};

class StampsStampTest : public StampsModuleTest {
protected:
    // Stores the stamps as stamps 0, 1, ... (stamp i with angle 10 * i) and makes them the list.
    void SaveStamps(const std::vector<Stamp>& stamps) {
        for (size_t i = 0; i < stamps.size(); ++i) {
            SetValue(Item::zdmWmKind, static_cast<LONG>(stamps[i].kind));
            SetText(stamps[i].kind == 1 ? Item::wdmWmCharName : Item::wdmWmImageName, stamps[i].name);
            // A text stamp prints its text: its dialog takes none without one.
            SetText(Item::wdmWmChar, stamps[i].kind == 1 ? stamps[i].name : u"");
            SetValue(Item::wdmWmAngle, static_cast<LONG>(10 * i));
            ASSERT_TRUE(StoSaveStamp(ctx_, static_cast<LONG>(i)));
        }
        ASSERT_TRUE(StoWriteStampCount(ctx_, static_cast<LONG>(stamps.size())));
    }
    // n text stamps named "Stamp 0" ...
    void SaveTextStamps(int n) {
        std::vector<Stamp> stamps;
        for (int i = 0; i < n; ++i) stamps.push_back({1, u"Stamp " + std::u16string(1, u'A' + i % 26)});
        SaveStamps(stamps);
    }
    void SetText(WORD id, const std::u16string& text) { CfgSetItemString(ctx_, CfgFindItem(ctx_, id), text.c_str()); }
    std::u16string TextOf(WORD id) {
        WCHAR buffer[1025] = {};
        CfgGetItemString(ctx_, CfgFindItem(ctx_, id), buffer);
        return buffer;
    }
    // The name stored with stamp n.
    std::u16string StoredName(LONG n) {
        CfgDevmodeHistoryScope keep(ctx_);
        if (!StoLoadStamp(ctx_, n)) return u"<none>";
        return TextOf(Value(Item::zdmWmKind) == 1 ? Item::wdmWmCharName : Item::wdmWmImageName);
    }
    void OpenEdit() {
        page_ = OpenHosted(Page::QXD_IDD_EDIT);
        ASSERT_NE(page_, nullptr);
    }
    // The stamp list and Edit stamp are grey while the stamp box is clear: a person ticks it
    // before choosing or changing a stamp.
    void TickStamp() {
        ASSERT_EQ(Value(Item::zdmFuncSelectWaterMark), 0);
        EXPECT_FALSE(Enabled(List()));
        EXPECT_FALSE(Enabled(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP)));
        PlatClickWindow(Item_(Control::QXD_IDC_EDIT_CHOICE_STAMP));
        ASSERT_EQ(Value(Item::zdmFuncSelectWaterMark), 1);
        EXPECT_TRUE(Enabled(List()));
        EXPECT_TRUE(Enabled(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP)));
    }
    HWND Item_(WORD id) { return GetDlgItem(page_, id); }
    HWND List() { return Item_(Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE); }
    LRESULT Selection() { return SendMessageW(List(), CB_GETCURSEL, 0, 0); }
    void Choose(int row) { ASSERT_TRUE(PlatChooseListItem(List(), row)); }
    // Types into an edit of a dialog in place of its text, as a person would.
    static void Retype(HWND edit, std::u16string_view text) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        PlatTypeText(text);
    }

    // A 1 x 1 bitmap file of 24-bit colour at a path of the machine root.
    static std::u16string WriteBitmapFile(const std::u16string& path) {
        const BYTE bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,   // file header
                              40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                              4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
                              0, 0, 255, 0};                                               // one red pixel
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes, sizeof bytes, &written, nullptr);
        CloseHandle(file);
        return path;
    }

    HWND page_ = nullptr;
};

TEST_F(StampsStampTest, ListShowsEachStampByTheNameOfItsKindAndLeavesTheSettingsAlone) {
    SaveStamps({{1, u"Confidential"}, {2, u"Logo"}, {3, u"Letterhead"}, {9, u"Broken"}});
    SetValue(Item::zdmWmID, 2);
    SetValue(Item::wdmWmAngle, 33);
    OpenEdit();
    EXPECT_EQ(Items(List()), (std::vector<std::u16string>{u"Confidential", u"Logo", u"Letterhead", u"read error"}));
    EXPECT_EQ(Selection(), 2);
    EXPECT_EQ(Value(Item::zdmWmID), 2);
    EXPECT_EQ(Value(Item::wdmWmAngle), 33) << "loading the stamps for their names leaves the settings";
}

TEST_F(StampsStampTest, ChoosingAStampLoadsItAndSwitchingStampsOnLoadsTheChosenOne) {
    SaveStamps({{1, u"Confidential"}, {2, u"Logo"}, {3, u"Letterhead"}});
    OpenEdit();
    TickStamp();
    Choose(1);
    EXPECT_EQ(Value(Item::zdmWmID), 1);
    EXPECT_EQ(Value(Item::zdmWmKind), 2);
    EXPECT_EQ(TextOf(Item::wdmWmImageName), u"Logo");
    EXPECT_EQ(Value(Item::wdmWmAngle), 10);

    // Switched off, the chosen stamp stays chosen (grey); changed meanwhile, switching stamps
    // on again loads the chosen stamp again.
    PlatClickWindow(Item_(Control::QXD_IDC_EDIT_CHOICE_STAMP));
    ASSERT_EQ(Value(Item::zdmFuncSelectWaterMark), 0);
    EXPECT_FALSE(Enabled(List()));
    EXPECT_EQ(Selection(), 1);
    SetValue(Item::wdmWmAngle, 77);
    PlatClickWindow(Item_(Control::QXD_IDC_EDIT_CHOICE_STAMP));
    EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), 1);
    EXPECT_EQ(Value(Item::wdmWmAngle), 10);
    EXPECT_EQ(Value(Item::zdmWmID), 1);
}

TEST_F(StampsStampTest, DeleteAsksAndRemovesTheStampThenTakesTheStampInItsPlace) {
    struct Case {
        const char* what;
        int row;
        int answer;
        std::vector<std::u16string> left;
        LRESULT selected;
    };
    const Case cases[] = {
        {"the last stamp, which is current: row 0 follows", 6, IDOK,
         {u"Stamp A", u"Stamp B", u"Stamp C", u"Stamp D", u"Stamp E", u"Stamp F"}, 0},
        {"a middle stamp: the next one takes its place", 5, IDOK,
         {u"Stamp A", u"Stamp B", u"Stamp C", u"Stamp D", u"Stamp E", u"Stamp G"}, 5},
        {"not confirmed", 5, IDCANCEL,
         {u"Stamp A", u"Stamp B", u"Stamp C", u"Stamp D", u"Stamp E", u"Stamp F", u"Stamp G"}, 5},
    };
    for (const Case& c : cases) {
        SaveTextStamps(7);
        SetValue(Item::zdmFuncSelectWaterMark, 1);
        OpenEdit();
        Choose(c.row);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({c.answer});
        PlatClickWindow(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL));
        EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{String(kUiMsgStampDelete)}) << c.what;
        EXPECT_EQ(Items(List()), c.left) << c.what;
        EXPECT_EQ(StoReadStampCount(ctx_), static_cast<LONG>(c.left.size())) << c.what;
        EXPECT_EQ(Selection(), c.selected) << c.what;
        EXPECT_EQ(Value(Item::zdmWmID), c.selected) << c.what;
        EXPECT_EQ(StoredName(static_cast<LONG>(c.selected)), c.left[static_cast<size_t>(c.selected)]) << c.what;
        EXPECT_EQ(Value(Item::zdmFuncSelectWaterMark), c.answer == IDOK ? 0 : 1) << c.what;
        DestroyWindow(page_);
    }
}

TEST_F(StampsStampTest, TheFirstFiveStampsCannotBeDeleted) {
    SaveTextStamps(7);
    OpenEdit();
    TickStamp();
    Choose(4);
    EXPECT_FALSE(Enabled(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL)));
    // A delete command that comes anyway is refused with its message.
    SendMessageW(page_, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL)));
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{String(kUiMsgStampFixed)});
    EXPECT_EQ(Items(List()).size(), 7u);
    EXPECT_EQ(StoReadStampCount(ctx_), 7);
    Choose(5);
    EXPECT_EQ(Selection(), 5);
    EXPECT_EQ(Value(Item::zdmWmID), 5);
    EXPECT_TRUE(Enabled(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL)));
}

TEST_F(StampsStampTest, NewStampButtonsAreDisabledWhenTheListIsFull) {
    for (const int count : {31, 32}) {
        SaveTextStamps(count);
        OpenEdit();
        for (WORD id : {Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP, Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP,
                        Control::QXD_IDC_EDIT_BUTTON_OVERLAY})
            EXPECT_EQ(Enabled(Item_(id)), count < kUiStampMax) << count << " stamps, button " << id;
        if (count == kUiStampMax) {
            // A new-stamp command that comes anyway opens no dialog and adds nothing.
            bool opened = false;
            StartSteps({[&](HWND dialog) {
                opened = true;
                PlatClickWindow(GetDlgItem(dialog, IDOK));
            }});
            SendMessageW(page_, WM_COMMAND, MAKEWPARAM(Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Item_(Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP)));
            EXPECT_FALSE(opened);
            EXPECT_EQ(Items(List()).size(), static_cast<size_t>(kUiStampMax));
            EXPECT_EQ(StoReadStampCount(ctx_), kUiStampMax);
        }
        DestroyWindow(page_);
    }
}

TEST_F(StampsStampTest, ANewStampStartsEmptyAndIsAddedAndStoredOnlyWhenAccepted) {
    for (const bool accept : {false, true}) {
        SaveTextStamps(6);
        SetText(Item::wdmWmCharName, u"Old name");
        SetValue(Item::zdmFuncSelectWaterMark, 0);  // each case starts with the box clear
        OpenEdit();
        TickStamp();
        Choose(2);
        std::u16string nameShown = u"<not opened>";
        LONG kindInDialog = 0;
        LONG validDefault = -1;
        StartSteps({[&](HWND dialog) {
                        nameShown = Text(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME));
                        kindInDialog = Value(Item::zdmWmKind);
                        validDefault = Value(Item::wdmWorkFuncValidDefaultStamp);
                        Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME), u"Draft");
                        Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR), u"DRAFT");
                    },
                    [&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, accept ? IDOK : IDCANCEL)); }});
        PlatClickWindow(Item_(Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP));
        EXPECT_EQ(nameShown, u"") << accept;
        EXPECT_EQ(kindInDialog, 1) << accept;
        EXPECT_EQ(validDefault, 0) << accept;
        if (accept) {
            ASSERT_EQ(Items(List()).size(), 7u);
            EXPECT_EQ(Items(List())[6], u"Draft");
            EXPECT_EQ(Selection(), 6);
            EXPECT_EQ(Value(Item::zdmWmID), 6);
            EXPECT_EQ(StoReadStampCount(ctx_), 7);
            EXPECT_EQ(StoredName(6), u"Draft");
        } else {
            EXPECT_EQ(Items(List()).size(), 6u);
            EXPECT_EQ(Selection(), 2);
            EXPECT_EQ(StoReadStampCount(ctx_), 6);
        }
        DestroyWindow(page_);
    }
}

// A text stamp whose text is left blank is taken as it is, for a new stamp and for one being
// changed alike: OK closes the dialog with no message of the sheet's own and stores the blank
// text (a stamp that prints nothing is what the person asked for).
TEST_F(StampsStampTest, TheTextStampDialogTakesAStampWithABlankText) {
    struct Case {
        WORD button;            // new text stamp, or modify the selected one
        const char16_t* typed;  // what the text box holds at OK
    };
    const Case cases[] = {
        {Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP, u""},
        {Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP, u"   "},
        {Control::QXD_IDC_EDIT_BUTTON_STAMP, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " '" + U8(c.typed) + "'");
        SaveTextStamps(6);
        SetValue(Item::zdmFuncSelectWaterMark, 0);  // each case starts with the box clear
        OpenEdit();
        TickStamp();
        Choose(5);
        PlatClearShownMessageBoxes();
        bool openAfterOk = false;
        std::vector<std::u16string> shown;
        StartSteps({[&](HWND dialog) {
                        Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME), u"Mine");
                        // The old text selected and deleted, then what the case types.
                        Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR), u"");
                        PlatPressKey(VK_DELETE);
                        PlatTypeText(c.typed);
                        PlatClickWindow(GetDlgItem(dialog, IDOK));
                        openAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
                        shown = ShownTexts();
                    },
                    // Reached only when the dialog stayed open.
                    [&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, IDCANCEL)); }});
        PlatClickWindow(Item_(c.button));
        EXPECT_FALSE(openAfterOk);
        EXPECT_TRUE(shown.empty());
        const LONG row = c.button == Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP ? 6 : 5;
        EXPECT_EQ(Selection(), row);
        EXPECT_EQ(StoredName(row), u"Mine");
        {
            CfgDevmodeHistoryScope keep(ctx_);
            ASSERT_TRUE(StoLoadStamp(ctx_, row));
            // The text box trims blanks as it loses the focus.
            EXPECT_EQ(TextOf(Item::wdmWmChar), u"");
        }
        DestroyWindow(page_);
    }
}

TEST_F(StampsStampTest, ChangingAStampOpensItsKindsDialogWithItsTitleAndRenamesTheRowWhenAccepted) {
    // The image dialog takes only a usable bitmap file.
    const std::u16string bitmap = WriteBitmapFile(u"C:\\stamp.bmp");
    struct Case {
        DWORD kind;
        UINT title;
        WORD nameControl;
        bool accept;
    };
    const Case cases[] = {
        {1, kUiTitleModifyTextStamp, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, true},
        {2, kUiTitleModifyImageStamp, Control::QXD_IDC_STAMP_IMAGE_EDIT_NAME, true},
        {3, kUiTitleModifyOverlay, Control::QXD_IDC_OVERLAY_EDIT_NAME, false},
    };
    for (const Case& c : cases) {
        SaveStamps({{1, u"A"}, {1, u"B"}, {1, u"C"}, {1, u"D"}, {1, u"E"}, {c.kind, u"Mine"}, {1, u"G"}});
        SetValue(Item::zdmFuncSelectWaterMark, 0);  // each case starts with the box clear
        OpenEdit();
        TickStamp();
        Choose(5);
        std::u16string title;
        std::u16string nameShown;
        LONG validDefault = -1;
        StartSteps({[&](HWND dialog) {
                        title = Text(dialog);
                        nameShown = Text(GetDlgItem(dialog, c.nameControl));
                        validDefault = Value(Item::wdmWorkFuncValidDefaultStamp);
                        Retype(GetDlgItem(dialog, c.nameControl), u"Renamed");
                        if (c.kind == 2) Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE), bitmap);
                    },
                    [&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, c.accept ? IDOK : IDCANCEL)); }});
        PlatClickWindow(Item_(Control::QXD_IDC_EDIT_BUTTON_STAMP));
        EXPECT_EQ(title, String(c.title)) << c.kind;
        EXPECT_EQ(nameShown, u"Mine") << c.kind;
        EXPECT_EQ(validDefault, 1) << c.kind;
        const std::u16string name = c.accept ? u"Renamed" : u"Mine";
        EXPECT_EQ(Items(List()), (std::vector<std::u16string>{u"A", u"B", u"C", u"D", u"E", name, u"G"})) << c.kind;
        EXPECT_EQ(Selection(), 5) << c.kind;
        EXPECT_EQ(StoredName(5), name) << c.kind;
        EXPECT_EQ(StoReadStampCount(ctx_), 7) << c.kind;
        DestroyWindow(page_);
    }
}

TEST_F(StampsStampTest, FontCombosOfferTheScreensTrueTypeFamiliesAndFallBackToTheDefaultFont) {
    struct Case {
        const char* what;
        bool installedListed;
        std::u16string setting;
        std::u16string selected;   // the row shown
        std::u16string kept;       // the font setting once the box is open
    };
    // A face the screen does not list gives way to the driver's default face (Arial), and on a
    // screen without that face to the first row; the setting takes the row shown.
    const Case cases[] = {
        {"a listed family stays", true, u"Times New Roman", u"Times New Roman", u"Times New Roman"},
        {"an unknown face falls back to the default font", true, u"No Such Face", u"Arial", u"Arial"},
        {"an installed family the screen does not list", true, u"DejaVu Sans", u"Arial", u"Arial"},
        {"without the default font, the first row", false, u"No Such Face", u"Book Face", u"Book Face"},
    };
    for (const Case& c : cases) {
        std::vector<PlatFontFamily> extra{{u"@MS Gothic", TRUETYPE_FONTTYPE}, {u"Terminal", RASTER_FONTTYPE}};
        if (!c.installedListed) extra = {{u"Book Face", TRUETYPE_FONTTYPE}, {u"Code Face", TRUETYPE_FONTTYPE}};
        PlatSetExtraFontFamilies(extra);
        PlatHideInstalledFontFamilies(!c.installedListed);
        SetText(Item::wdmWmFontName, c.setting);
        HWND dialog = OpenHosted(Page::QXD_IDD_DIALOG_STAMP_CHAR);
        ASSERT_NE(dialog, nullptr);
        HWND combo = GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONT);
        const auto rows = Items(combo);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(std::find(rows.begin(), rows.end(), u"MS Gothic") != rows.end(), c.installedListed) << c.what;
        EXPECT_EQ(std::find(rows.begin(), rows.end(), u"@MS Gothic"), rows.end()) << c.what;
        EXPECT_EQ(std::find(rows.begin(), rows.end(), u"Terminal"), rows.end()) << c.what;
        EXPECT_EQ(Text(combo), c.selected) << c.what;
        EXPECT_EQ(TextOf(Item::wdmWmFontName), c.kept) << c.what;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, i, 0), static_cast<LRESULT>(i)) << c.what;

        // Choosing a family stores its name.
        ASSERT_TRUE(PlatChooseListItem(combo, 1));
        EXPECT_EQ(TextOf(Item::wdmWmFontName), rows[1]) << c.what;
        DestroyWindow(dialog);
    }
}

TEST_F(StampsStampTest, DefaultButtonsPutTheDefaultFontBackInTheirCombo) {
    struct Case {
        WORD dialog;
        WORD combo;
        WORD button;
        WORD setting;
    };
    const Case cases[] = {
        {Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_HF_CHOICE_FONT, Control::QXD_IDC_MARGIN_BUTTON_DEFAULT,
         Item::zdmHFFontName},
        {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT,
         Control::QXD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT, Item::zdmCopyProtectFontName},
        {Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONT,
         Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT, Item::wdmWmFontName},
    };
    for (const Case& c : cases) {
        SetText(c.setting, u"Times New Roman");
        HWND dialog = OpenHosted(c.dialog);
        ASSERT_NE(dialog, nullptr);
        HWND combo = GetDlgItem(dialog, c.combo);
        ASSERT_EQ(Text(combo), u"Times New Roman") << c.dialog;
        PlatClickWindow(GetDlgItem(dialog, c.button));
        EXPECT_EQ(Text(combo), u"Arial") << c.dialog;
        EXPECT_EQ(TextOf(c.setting), u"Arial") << c.dialog;
        DestroyWindow(dialog);
    }
}

// A model whose stamp Defaults name fewer settings: the text stamp's leave the colour, the
// image stamp's the size.
class StampsNarrowDefaultsTest : public StampsStampTest {
protected:
    std::string ModelText() const override {
        std::string text = StampsStampTest::ModelText();
        for (const std::string cut : {"QXD_IDC_STAMP_CHAR_CHOICE_COLOR Default ", "QXD_IDC_STAMP_IMAGE_EDIT_SIZE Default "}) {
            const size_t at = text.find(cut);
            if (at != std::string::npos) text.erase(at, cut.size());
        }
        return text;
    }
};

// The stamp dialogs' Defaults, and the start of a new stamp, give what the model's actions of
// the Defaults button name, and nothing the model leaves out: the text stamp's style goes back
// while its colour stays, the image stamp's place goes back while its size stays.
TEST_F(StampsNarrowDefaultsTest, StampDefaultsGiveWhatTheModelsActionsName) {
    struct Case {
        const char* what;
        WORD dialog;
        WORD button;
        bool newStamp;  // bit 29 raised with the button before the dialog opens, as a new stamp does
        WORD reset;     // a setting the model's Defaults name: back to its default
        LONG resetTo;
        WORD kept;      // a setting they leave out: kept
    };
    const Case cases[] = {
        {"text Defaults", Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT, false,
         Item::wdmWmFontStyle, 1, Item::wdmWmColor},
        {"new text stamp", Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT, true,
         Item::wdmWmFontStyle, 1, Item::wdmWmColor},
        {"image Defaults", Page::QXD_IDD_DIALOG_STAMP_IMAGE, Control::QXD_IDC_STAMP_IMAGE_BUTTON_DEFAULT, false,
         Item::wdmWmPosi, 0, Item::wdmWmFontScale},
        {"new image stamp", Page::QXD_IDD_DIALOG_STAMP_IMAGE, Control::QXD_IDC_STAMP_IMAGE_BUTTON_DEFAULT, true,
         Item::wdmWmPosi, 0, Item::wdmWmFontScale},
    };
    // The stored numbers: the model names their values by their texts.
    auto raw = [&](WORD id) { return static_cast<LONG>(CfgReadItemRaw(ctx_, CfgFindItem(ctx_, id))); };
    auto setRaw = [&](WORD id, LONG v) { CfgWriteItemRaw(ctx_, CfgFindItem(ctx_, id), static_cast<ULONG_PTR>(v)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRaw(c.reset, c.reset == Item::wdmWmFontStyle ? 2 : 6);  // italic; bottom right
        setRaw(c.kept, c.kept == Item::wdmWmColor ? 1 : 200);       // red; 200 per cent
        setRaw(Item::wdmWmOpaque, 1);
        const LONG kept = raw(c.kept);
        if (c.newStamp) CfgRaiseChangeFlags(ctx_, kUiChangeRunControlActions | c.button);
        HWND dialog = OpenHosted(c.dialog);
        ASSERT_NE(dialog, nullptr);
        if (!c.newStamp) PlatClickWindow(GetDlgItem(dialog, c.button));
        EXPECT_EQ(raw(c.reset), c.resetTo);
        EXPECT_EQ(raw(Item::wdmWmOpaque), 0);
        EXPECT_EQ(raw(c.kept), kept);
        DestroyWindow(dialog);
    }
}

TEST_F(StampsStampTest, MarginDialogWithoutEdgeCropAndCreepOptionsIsShorterByWhatTheyTook) {
    // The template as it is, without the page procedure.
    HWND plain = CreateDialogParamW(CfgLoadStringModule(ctx_), MAKEINTRESOURCEW(Page::QXD_IDD_DIALOG_MARGIN), Host(),
                                    nullptr, 0);
    ASSERT_NE(plain, nullptr);
    auto clientRect = [](HWND dialog, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT plainWindow{};
    GetWindowRect(plain, &plainWindow);
    const LONG taken = clientRect(plain, IDOK).top - clientRect(plain, Control::QXD_IDC_MARGIN_STATIC_POINT).bottom;
    ASSERT_GT(taken, 0);

    HWND dialog = OpenHosted(Page::QXD_IDD_DIALOG_MARGIN);
    ASSERT_NE(dialog, nullptr);
    RECT window{};
    GetWindowRect(dialog, &window);
    EXPECT_EQ(window.bottom - window.top, plainWindow.bottom - plainWindow.top - taken);
    EXPECT_EQ(window.right - window.left, plainWindow.right - plainWindow.left);
    RECT hostRect{};
    GetWindowRect(Host(), &hostRect);
    EXPECT_EQ(window.left, hostRect.left);
    EXPECT_EQ(window.top, hostRect.top + clientRect(plain, IDOK).bottom - clientRect(plain, IDOK).top);

    const RECT marker = clientRect(dialog, Control::QXD_IDC_MARGIN_STATIC_POINT);
    for (int id : {IDOK, IDCANCEL, IDHELP, static_cast<int>(Control::QXD_IDC_MARGIN_BUTTON_DEFAULT)})
        EXPECT_EQ(clientRect(dialog, id).top, marker.top) << "button " << id;
    EXPECT_EQ(clientRect(dialog, Control::QXD_IDC_MARGIN_BUTTON_UNIT).top,
              clientRect(dialog, Control::QXD_IDC_HF_STATIC_STR_FORM).top);
    for (WORD id : {Control::QXD_IDC_MARGIN_GROUP_EDGECORNER, Control::QXD_IDC_MARGIN_GROUP_CREEP,
                    Control::QXD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE, Control::QXD_IDC_MARGIN_CHOICE_CROPS,
                    Control::QXD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE, Control::QXD_IDC_MARGIN_BMP_CREEP,
                    Control::QXD_IDC_MARGIN_CHOICE_EDGE_CORNER}) {
        const RECT r = clientRect(dialog, id);
        EXPECT_LE(r.right - r.left, 1) << "control " << id;
        EXPECT_LE(r.bottom - r.top, 1) << "control " << id;
    }
    // What is left of the dialog lies above the moved buttons: nothing is covered.
    const std::vector<int> buttons{IDOK, IDCANCEL, IDHELP, Control::QXD_IDC_MARGIN_BUTTON_DEFAULT};
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        const int id = GetDlgCtrlID(child);
        if (r.right - r.left <= 1 || std::find(buttons.begin(), buttons.end(), id) != buttons.end()) continue;
        if (id == Control::QXD_IDC_MARGIN_STATIC_POINT) continue;
        WCHAR cls[32] = {};
        GetClassNameW(child, cls, 32);
        // A drop-down combo box covers only its field until it is opened.
        const LONG bottom = std::u16string(cls) == u"ComboBox" ? r.top + 1 : r.bottom;
        EXPECT_LE(bottom, marker.top) << "control " << id;
    }
    DestroyWindow(plain);
}

// The labels and range texts of the length boxes come in both units on one place; the model
// shows the one of the display unit, on opening and on a refresh after the unit changed. With
// the binding margin off, both twins of the Edit page's labels stand grey beside their boxes.
TEST_F(StampsStampTest, LengthBoxLabelsAndRangesShowTheDisplayUnitsTwin) {
    struct Case {
        WORD page;
        WORD metric;
        WORD inch;
        const char16_t* metricText;
        const char16_t* inchText;
    };
    const Case cases[] = {
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_STATIC_MARGIN_POSITION,
         Control::QXD_IDC_EDIT_STATIC_MARGIN_POSITION_INCH, u"Shift left/right (mm):", u"Shift left/right (in):"},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_STATIC_SHIFT_Y, Control::QXD_IDC_EDIT_STATIC_SHIFT_Y_INCH,
         u"Shift up/down (mm):", u"Shift up/down (in):"},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_STATIC_MARGIN_FACE, Control::QXD_IDC_EDIT_STATIC_MARGIN_FACE_INCH,
         u"Front side (mm):", u"Front side (in):"},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_STATIC_MARGIN_BACK, Control::QXD_IDC_EDIT_STATIC_MARGIN_BACK_INCH,
         u"Back side (mm):", u"Back side (in):"},
        {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_SPACE,
         Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_SPACE_INCH, u"Spacing (mm):", u"Spacing (in):"},
        // The model's ranges of the four margin boxes: 0 to 2362 in 1/1200 inch.
        {Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE,
         Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_INCH, u"(0.0 to 50.0 mm)", u"(0.00 to 1.97 in)"},
        {Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_TB,
         Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_TB_INCH, u"(0.0 to 50.0 mm)", u"(0.00 to 1.97 in)"},
        {Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_MARGIN_STATIC_MARGIN_FACERANGE,
         Control::QXD_IDC_MARGIN_STATIC_MARGIN_FACERANGE_INCH, u"(0.0 to 50.0 mm)", u"(0.00 to 1.97 in)"},
        {Page::QXD_IDD_DIALOG_MARGIN, Control::QXD_IDC_MARGIN_STATIC_MARGIN_BACKRANGE,
         Control::QXD_IDC_MARGIN_STATIC_MARGIN_BACKRANGE_INCH, u"(0.0 to 50.0 mm)", u"(0.00 to 1.97 in)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inch);
        SetValue(Item::zdmDspUnit, 1);
        HWND page = OpenHosted(c.page);
        ASSERT_NE(page, nullptr);
        HWND metric = GetDlgItem(page, c.metric);
        HWND inch = GetDlgItem(page, c.inch);
        ASSERT_NE(inch, nullptr);
        EXPECT_EQ(Text(metric), c.metricText);
        EXPECT_EQ(Text(inch), c.inchText);
        EXPECT_TRUE(Shown(inch));
        EXPECT_FALSE(Shown(metric));
        const bool marginLabel = c.page == Page::QXD_IDD_EDIT;
        if (marginLabel) EXPECT_FALSE(IsWindowEnabled(inch));
        SetValue(Item::zdmDspUnit, 0);
        UiRefreshPage(ctx_, CfgFindPage(ctx_, c.page), 1);
        EXPECT_TRUE(Shown(metric));
        EXPECT_FALSE(Shown(inch));
        if (marginLabel) EXPECT_FALSE(IsWindowEnabled(metric));
        DestroyWindow(page);
    }
}

}  // namespace
