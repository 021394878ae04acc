// The stamp lists a person reads on both reference printers, installed with their model INIs:
// the built-in stamps of the Edit page, the choices of the text and image stamp dialogs, and
// a stamp of the person's own made, chosen, stored and read back.
#include <platform/user_control.h>

#include <string>
#include <vector>

#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "root_files.h"
#include "settings/history.h"
#include "setup/driver_ini.h"
#include "stamps_module_fixture.h"
#include "store/stamps.h"
#include "test_printers.h"

namespace {

class StampChoicesTest : public StampsModuleTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }
    void SetUp() override {
        StampsModuleTest::SetUp();
        // An installation puts the model INIs beside the model file and fills the printer's
        // lists from them.
        for (const char* ini : {"QXDRV2.ini", "QXINST.INI"})
            ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + U16(ini), ReferenceModelText(ini)));
        CreateDirectoryW(u"C:\\_qsvl", nullptr);
        ASSERT_TRUE(UiRepairListsFromModel(ctx_));
    }
    void OpenEdit() {
        page_ = OpenHosted(Page::QXD_IDD_EDIT);
        ASSERT_NE(page_, nullptr);
    }
    HWND List() { return GetDlgItem(page_, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE); }
    // The stamp list and Edit stamp are grey while the stamp box is clear: a person ticks it
    // before choosing or changing a stamp.
    void TickStamp() {
        EXPECT_FALSE(IsWindowEnabled(List()));
        PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_CHOICE_STAMP));
        ASSERT_TRUE(IsWindowEnabled(List()));
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_STAMP)));
    }
    LONG Raw(WORD id) { return static_cast<LONG>(CfgReadItemRaw(ctx_, CfgFindItem(ctx_, id))); }
    std::u16string TextOf(WORD id) {
        WCHAR buffer[1025] = {};
        CfgGetItemString(ctx_, CfgFindItem(ctx_, id), buffer);
        return buffer;
    }
    static void Retype(HWND edit, std::u16string_view text) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        PlatTypeText(text);
    }
    static int RowOf(HWND combo, const std::u16string& text) {
        const std::vector<std::u16string> items = Items(combo);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) return static_cast<int>(i);
        return -1;
    }
    static std::u16string Shown(HWND combo) {
        const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const std::vector<std::u16string> items = Items(combo);
        return row >= 0 && static_cast<size_t>(row) < items.size() ? items[static_cast<size_t>(row)] : u"<none>";
    }
    static void Choose(HWND dialog, WORD control, const std::u16string& text) {
        HWND combo = GetDlgItem(dialog, control);
        const int row = RowOf(combo, text);
        ASSERT_GE(row, 0) << U8(text);
        ASSERT_TRUE(PlatChooseListItem(combo, row));
    }

    HWND page_ = nullptr;
};

// The Edit page lists the five built-in stamps by name; choosing one loads its text.
TEST_P(StampChoicesTest, TheEditPageListsTheBuiltInStampsAndChoosingOneLoadsIt) {
    OpenEdit();
    TickStamp();
    EXPECT_EQ(Items(List()), (std::vector<std::u16string>{u"Confidential", u"Draft", u"Copy", u"Urgent", u"Final"}));
    ASSERT_TRUE(PlatChooseListItem(List(), 1));
    EXPECT_EQ(Raw(Item::zdmWmID), 1);
    EXPECT_EQ(TextOf(Item::wdmWmChar), u"DRAFT");
    // The built-in stamps cannot be deleted.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL)));
}

// The text and image stamp dialogs offer every choice by a text a person reads.
TEST_P(StampChoicesTest, TheStampDialogsOfferTheirChoicesInWords) {
    OpenEdit();
    std::vector<std::u16string> positions, styles, effects, colours, imagePositions;
    StartSteps({[&](HWND dialog) {
                    positions = Items(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_POSITION));
                    styles = Items(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE));
                    effects = Items(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_EFFECT));
                    colours = Items(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_COLOR));
                    PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
                }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP));
    StartSteps({[&](HWND dialog) {
        imagePositions = Items(GetDlgItem(dialog, Control::QXD_IDC_STAMP_IMAGE_CHOICE_POSITION));
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP));

    const std::vector<std::u16string> places{
        u"Centre",           u"Top left",           u"Top centre",          u"Top right",
        u"Bottom left",      u"Bottom centre",      u"Bottom right",        u"Centre, repeated",
        u"Top left, repeated", u"Top centre, repeated", u"Top right, repeated", u"Bottom left, repeated",
        u"Bottom centre, repeated", u"Bottom right, repeated"};
    EXPECT_EQ(positions, places);
    EXPECT_EQ(imagePositions, places);
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"Regular", u"Bold", u"Italic", u"Bold italic"}));
    EXPECT_EQ(effects, (std::vector<std::u16string>{u"None", u"Frame", u"Circle", u"Outline"}));
    // The monochrome printer prints black only and offers no other colour.
    if (std::string(GetParam()) == "QSVLM4020.PPD")
        EXPECT_EQ(colours, (std::vector<std::u16string>{u"Black"}));
    else
        EXPECT_EQ(colours, (std::vector<std::u16string>{u"Black", u"Red", u"Green", u"Blue", u"Cyan", u"Magenta",
                                                        u"Yellow"}));
    // A cancelled dialog adds nothing.
    EXPECT_EQ(Items(List()).size(), 5u);
    EXPECT_EQ(StoReadStampCount(ctx_), 5);
}

// A stamp of the person's own: made in the text stamp dialog with a place and a style, listed
// after the built-in ones, stored with its choices, and read back by the next page and by its
// dialog when it is changed.
TEST_P(StampChoicesTest, AStampOfOnesOwnIsListedStoredAndReadBack) {
    OpenEdit();
    StartSteps({[&](HWND dialog) {
                    Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME), u"Approved");
                    Retype(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR), u"APPROVED");
                    Choose(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_POSITION, u"Bottom right");
                    Choose(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE, u"Italic");
                },
                [&](HWND dialog) { PlatClickWindow(GetDlgItem(dialog, IDOK)); }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP));
    ASSERT_EQ(Items(List()).size(), 6u);
    EXPECT_EQ(Items(List())[5], u"Approved");
    EXPECT_EQ(SendMessageW(List(), CB_GETCURSEL, 0, 0), 5);
    EXPECT_EQ(StoReadStampCount(ctx_), 6);
    {
        CfgDevmodeHistoryScope keep(ctx_);
        ASSERT_TRUE(StoLoadStamp(ctx_, 5));
        EXPECT_EQ(TextOf(Item::wdmWmCharName), u"Approved");
        EXPECT_EQ(TextOf(Item::wdmWmChar), u"APPROVED");
        EXPECT_EQ(Raw(Item::wdmWmPosi), 6);       // bottom right
        EXPECT_EQ(Raw(Item::wdmWmFontStyle), 2);  // italic
    }
    DestroyWindow(page_);

    // The next page lists it; choosing the first stamp and then it again loads its choices,
    // and its dialog shows them.
    OpenEdit();
    TickStamp();
    ASSERT_EQ(Items(List()).size(), 6u);
    EXPECT_EQ(Items(List())[5], u"Approved");
    ASSERT_TRUE(PlatChooseListItem(List(), 0));
    ASSERT_TRUE(PlatChooseListItem(List(), 5));
    EXPECT_EQ(Raw(Item::zdmWmID), 5);
    EXPECT_EQ(TextOf(Item::wdmWmChar), u"APPROVED");
    std::u16string place, style;
    StartSteps({[&](HWND dialog) {
        place = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_POSITION));
        style = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE));
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_STAMP));
    EXPECT_EQ(place, u"Bottom right");
    EXPECT_EQ(style, u"Italic");
    // A stamp of one's own can be deleted.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL)));
}

// The text stamp dialog's Defaults button puts the model's defaults back, and a new stamp
// starts from them.
TEST_P(StampChoicesTest, DefaultsAndANewStampTakeTheModelsDefaults) {
    OpenEdit();
    TickStamp();
    ASSERT_TRUE(PlatChooseListItem(List(), 1));
    ASSERT_TRUE(PlatChooseListItem(List(), 0));  // Confidential: bold, red, 50 %, 72 points, 45 degrees
    // Both printers load the stamp red, as it is stored: the monochrome printer, black only,
    // offers no colour, so its list shows none chosen (and its job prints the stamp black).
    const bool colourPrinter = std::string(GetParam()) == "QSVLC4525.PPD";
    ASSERT_EQ(Raw(Item::wdmWmColor), 1);
    std::u16string before, after, colourBefore, colourAfter, angleAfter;
    StartSteps({[&](HWND dialog) {
        before = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE));
        colourBefore = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_COLOR));
        Choose(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE, u"Italic");
        PlatClickWindow(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT));
        after = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE));
        colourAfter = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_COLOR));
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_STAMP));
    EXPECT_EQ(before, u"Bold");
    EXPECT_EQ(colourBefore, colourPrinter ? u"Red" : u"<none>");
    EXPECT_EQ(after, u"Bold") << "the default style";
    EXPECT_EQ(colourAfter, u"Black") << "the default colour";

    std::u16string colour, density, size, angle;
    StartSteps({[&](HWND dialog) {
        colour = Shown(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_CHOICE_COLOR));
        density = Text(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_DENSITY));
        size = Text(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_SIZE));
        angle = Text(GetDlgItem(dialog, Control::QXD_IDC_STAMP_CHAR_EDIT_ANGLE));
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP));
    EXPECT_EQ(colour, u"Black");
    EXPECT_EQ(density, u"50");
    EXPECT_EQ(size, u"72");
    EXPECT_EQ(angle, u"45");
}

// Loading a stamp takes what its section holds into the settings and leaves every other
// setting as it was, on either printer: a colour the section does not name is not put back
// to the default.
TEST_P(StampChoicesTest, LoadingAStampTakesOnlyWhatItsSectionHolds) {
    WCHAR section[48];
    StoFormatStampSection(section, 7, ctx_);
    const std::u16string kind = CfgGetItemFieldName(ctx_, Item::zdmWmKind);
    const std::u16string text = CfgGetItemFieldName(ctx_, Item::wdmWmChar);
    const std::u16string ini = CfgGetIniPath(ctx_);
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"VstVersion", u"322", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section, kind.c_str(), u"1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section, text.c_str(), u"SEVEN", ini.c_str()));
    CfgDevmodeHistoryScope keep(ctx_);
    CfgWriteItemRaw(ctx_, CfgFindItem(ctx_, Item::wdmWmColor), 1);
    StoLoadStamp(ctx_, 7);
    EXPECT_EQ(TextOf(Item::wdmWmChar), u"SEVEN");
    EXPECT_EQ(Raw(Item::zdmWmID), 7);
    EXPECT_EQ(Raw(Item::wdmWmColor), 1) << "a setting the section does not hold stays";
}

INSTANTIATE_TEST_SUITE_P(BothPrinters, StampChoicesTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 9);
                         });

}  // namespace
