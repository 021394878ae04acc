// The margin dialog's header and footer font and own text on both reference printers, as a
// person uses them: the font box is grey exactly while the size box is (no part of the header
// or footer printed); choosing "Own text" as the text's form asks for the text in a dialog of
// its own (the model's action on that choice), which shows the text the setting holds, keeps
// what is typed on OK and nothing on Cancel (the form goes back to the one chosen before), and
// takes no more than the setting holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <platform/gdi_control.h>

#include "entry/ui_context.h"
#include "paths_fixture.h"

namespace {

class MarginHeaderTest : public PathsTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }

    HWND OpenMargins() {
        HWND dialog = OpenChildPage(Page::QXD_IDD_DIALOG_MARGIN);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Ticks or clears a check box as a person does: a click when it stands otherwise.
    static void Tick(HWND dialog, WORD id, bool on) {
        HWND box = GetDlgItem(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) Click(dialog, id);
        ASSERT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED, on) << id;
    }
};

TEST_P(MarginHeaderTest, TheFontBoxIsGreyExactlyWhileTheSizeBoxIs) {
    struct Case {
        bool date, page, text;
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, true, true},   {false, false, false}};
    HWND dialog = OpenMargins();
    ASSERT_NE(dialog, nullptr);
    HWND font = GetDlgItem(dialog, Control::QXD_IDC_HF_CHOICE_FONT);
    HWND size = GetDlgItem(dialog, Control::QXD_IDC_HF_EDIT_SIZE);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(size, nullptr);
    const std::u16string face = Setting(Item::zdmHFFontName);
    const std::u16string shown = Text(font);
    ASSERT_FALSE(shown.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "date " << c.date << ", page numbers " << c.page << ", text " << c.text);
        Tick(dialog, Control::QXD_IDC_HF_CHOICE_DATE, c.date);
        Tick(dialog, Control::QXD_IDC_HF_CHOICE_PAGE, c.page);
        Tick(dialog, Control::QXD_IDC_HF_CHOICE_STR, c.text);
        const bool printed = c.date || c.page || c.text;
        EXPECT_TRUE(Shown(font));
        EXPECT_EQ(Enabled(size), printed);
        EXPECT_EQ(Enabled(font), printed);
        // Grey or not, the box shows the face it showed, and the face set stays set.
        EXPECT_EQ(Text(font), shown);
        EXPECT_EQ(Setting(Item::zdmHFFontName), face);
    }
    DestroyWindow(dialog);
}

TEST_P(MarginHeaderTest, TheOwnTextIsAskedForInItsDialogAndKeptOnlyOnOk) {
    struct Step {
        const char* what;
        const char16_t* typed;  // null: nothing typed
        int answer;
        std::u16string shown;  // what the text box shows when the dialog opens
        std::u16string kept;   // the text setting once it is closed
    };
    const Step steps[] = {
        {"an empty text; Cancel keeps none", nullptr, IDCANCEL, u"", u""},
        {"chosen again, OK keeps what is typed", u"Draft \"A\" copy", IDOK, u"", u"Draft \"A\" copy"},
        {"Cancel keeps the text as it was", u"Other", IDCANCEL, u"Draft \"A\" copy", u"Draft \"A\" copy"},
        {"no more than the 32 characters the setting holds", u"0123456789abcdefghijklmnopqrstuvwxyz", IDOK,
         u"Draft \"A\" copy", u"0123456789abcdefghijklmnopqrstuv"},
    };
    HWND dialog = OpenMargins();
    ASSERT_NE(dialog, nullptr);
    Tick(dialog, Control::QXD_IDC_HF_CHOICE_STR, true);
    HWND form = GetDlgItem(dialog, Control::QXD_IDC_HF_CHOICE_STR_FORM);
    ASSERT_TRUE(Enabled(form));
    const LRESULT ownRow = SendMessageW(form, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(String(Resource::IDS_HF_STR_FORM_STRING).c_str()));
    ASSERT_GE(ownRow, 0) << "the form list offers the own text";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Another form asks for nothing.
        bool asked = false;
        StartSteps({[&](HWND other) {
            asked = true;
            EndDialog(other, IDCANCEL);
        }});
        ASSERT_TRUE(PlatChooseListItem(form, 0));
        PlatPumpMessages();
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_FALSE(asked);
        EXPECT_EQ(Value(Item::zdmHFStrForm), static_cast<LONG>(Resource::IDS_HF_STR_FORM_FILE));

        WORD opened = 0;
        std::u16string shown;
        StartSteps({[&](HWND textDialog) {
            PageEntry* entry = UiFindPageByHwnd(ctx_, textDialog);
            opened = entry != nullptr ? static_cast<WORD>(entry->pageId) : 0;
            HWND edit = GetDlgItem(textDialog, Control::QXD_IDC_INPUT_HF_EDIT_STRING);
            shown = Text(edit);
            if (s.typed != nullptr) {
                SetFocus(edit);
                SendMessageW(edit, EM_SETSEL, 0, -1);
                PlatTypeText(s.typed);
            }
            PlatClickWindow(GetDlgItem(textDialog, s.answer));
        }});
        ASSERT_TRUE(PlatChooseListItem(form, static_cast<int>(ownRow)));
        PlatPumpMessages();
        PlatSetModalIdleHook(nullptr, nullptr);
        EXPECT_EQ(opened, Page::QXD_IDD_DIALOG_INPUT_HFSTRING);
        EXPECT_EQ(shown, s.shown);
        EXPECT_EQ(Setting(Item::zdmHFString), s.kept);
        // A cancelled text dialog leaves "Own text" chosen.
        const auto formAfter = Resource::IDS_HF_STR_FORM_STRING;
        EXPECT_EQ(Value(Item::zdmHFStrForm), static_cast<LONG>(formAfter));
        EXPECT_EQ(Text(form), String(formAfter));
        EXPECT_TRUE(IsWindow(dialog));
    }
    DestroyWindow(dialog);
}

// The font box shows the face the setting names, the driver's default face (Arial) at first:
// the screen lists it as a Windows machine does. Ticking the header's parts keeps it, a face
// the person chooses is kept, and the Defaults button puts the default face back.
TEST_P(MarginHeaderTest, TheFontBoxShowsTheFaceTheSettingNames) {
    PlatSetExtraFontFamilies({});
    struct Step {
        const char* what;
        std::function<void(HWND dialog, HWND font)> act;
        std::u16string shown;  // the box's text afterwards
        std::u16string kept;   // the font setting afterwards
    };
    const Step steps[] = {
        {"the dialog opened", [](HWND, HWND) {}, u"Arial", u"Arial"},
        {"the date ticked", [](HWND dialog, HWND) { Tick(dialog, Control::QXD_IDC_HF_CHOICE_DATE, true); }, u"Arial",
         u"Arial"},
        {"a face chosen",
         [](HWND, HWND font) {
             const LRESULT row = SendMessageW(font, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(u"Times New Roman"));
             ASSERT_GE(row, 0);
             ASSERT_TRUE(PlatChooseListItem(font, static_cast<int>(row)));
         },
         u"Times New Roman", u"Times New Roman"},
        {"the Defaults button", [](HWND dialog, HWND) { Click(dialog, Control::QXD_IDC_MARGIN_BUTTON_DEFAULT); },
         u"Arial", u"Arial"},
    };
    ASSERT_EQ(Setting(Item::zdmHFFontName), u"Arial");
    HWND dialog = OpenMargins();
    ASSERT_NE(dialog, nullptr);
    HWND font = GetDlgItem(dialog, Control::QXD_IDC_HF_CHOICE_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SendMessageW(font, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"DejaVu Sans")),
              CB_ERR)
        << "the family Arial is drawn with is not listed";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(dialog, font);
        EXPECT_EQ(Text(font), s.shown);
        EXPECT_EQ(Setting(Item::zdmHFFontName), s.kept);
    }
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, MarginHeaderTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const auto& info) {
                             const std::string model = info.param;
                             return model.substr(0, model.find('.'));
                         });

}  // namespace
