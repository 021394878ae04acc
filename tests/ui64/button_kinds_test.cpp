// Owner-drawn buttons, value texts and the repeating buttons' step: the texts a person reads on
// the buttons and statics, and the settings the colour-balance buttons step.
#include "controls/button_kinds.h"

#include "lists_fixture.h"

namespace {

// Each row gives a format, a value and the exact text expected. Conversions after the first
// integer one, and ones that are not integer conversions, stay in the text as written.
TEST(ListsValueTextFormat, OnlyTheFirstIntegerConversionTakesTheValue) {
    struct Case {
        const char16_t* format;
        LONG value;
        const char16_t* text;
    };
    for (const Case c : {
             // Sign, zero padding, left alignment and width are honoured: "%+04d%%" with 35 pads
             // to four characters including the sign, "+035", and "%%" becomes one percent sign.
             // The width 999 gives a text far shorter than 999 characters, and a lone percent sign
             // at the end is kept.
             Case{u"%d mm", 35, u"35 mm"},
             Case{u"%+04d%%", 35, u"+035%"},
             Case{u"%-5d|", -7, u"-7   |"},
             Case{u"%05d", -7, u"-0007"},
             Case{u"%ld / %i", 12, u"12 / %i"},
             Case{u"%s is %d", 3, u"%s is 3"},
             Case{u"%x %X %u", 255, u"ff %X %u"},
             Case{u"%c%d", 65, u"%c65"},
             Case{u"%999d", 1, u"                                                               1"},
             Case{u"100%", 1, u"100%"},
             Case{u"no number", 9, u"no number"},
         }) {
        // Copying each char16_t into a char is enough for the trace because the formats are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)));
        EXPECT_EQ(UiFormatValueText(c.format, c.value), c.text);
    }
}

class ButtonKindsTest : public ListsKindsTest {};

TEST_F(ButtonKindsTest, AValueTextFillsItsFormatSafelyAndTheLastShownValueDecides) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    // A range record's unit string is the format: "Balance %+04d%% %s %d".
    ControlEntry* text = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, u"STATIC", 0, RECT{10, 10, 300, 30});
    SetValue(text, 35);
    EXPECT_EQ(UiShowValueText(ctx, Page(), text), 1);
    EXPECT_EQ(Text(text->window), u"Balance +035% %s %d");

    // A list's values each name a format; the last one shown (not hidden) sets the text.
    text->node = MdlFindNodeByKey(NameKey::QXD_IDC_PRESET_CHOICE_MEDIATYPE, ctx);
    WCHAR thick[300] = {};
    CfgLoadResourceText(ctx, Resource::IDS_MEDIATYPE_THICK, thick, 300, TRUE);
    // If the resource failed to load, the comparison below could pass on two empty texts.
    ASSERT_NE(thick[0], 0);
    UiShowValueText(ctx, Page(), text);
    EXPECT_EQ(Text(text->window), std::u16string(thick));

    // Without a node the text stays as the dialog made it.
    SetWindowTextW(text->window, u"as made");
    text->node = nullptr;
    UiShowValueText(ctx, Page(), text);
    EXPECT_EQ(Text(text->window), u"as made");
}

TEST_F(ButtonKindsTest, ATwoPartButtonJoinsItsCaptionsAndMeasuresItsClientArea) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    ControlEntry* button = Bind(Control::QXD_IDC_USER_BALANCE_BUTTON_DEFAULT, u"BUTTON", BS_OWNERDRAW,
                                RECT{10, 10, 170, 50});
    const WORD parts[] = {9, 60011, 60012, 0, 1};
    const ControlList record{5, parts};
    // The button holds only a pointer, so the record and its parts must outlive the calls below.
    button->list = &record;
    EXPECT_EQ(UiInitTwoPartButton(ctx, Page(), button), 1);
    EXPECT_EQ(Text(button->window), u"Colour Layout");

    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_BUTTON;
    measure.CtlID = button->controlId;
    EXPECT_EQ(UiButtonMessage(ctx, Page(), button, WM_MEASUREITEM, button->controlId,
                              reinterpret_cast<LPARAM>(&measure)),
              1);
    // The size comes from the bound rectangle: 170 - 10 = 160 wide and 50 - 10 = 40 high.
    EXPECT_EQ(measure.itemWidth, 160u);
    EXPECT_EQ(measure.itemHeight, 40u);
    // A measure request that carries another control's id is left unanswered, so the result is 0.
    measure.CtlID = button->controlId + 1;
    EXPECT_EQ(UiButtonMessage(ctx, Page(), button, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 0);
}

TEST_F(ButtonKindsTest, TheColourBalanceButtonsStepEverySliderToItsOwnLimit) {
    OpenPage(Page::QXD_IDD_DIALOG_USER_BALANCE);
    // The step call is given only the page and the button, so the three edits have to be bound to
    // the page first.
    ControlEntry* red = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER, u"EDIT", 0, RECT{10, 10, 60, 30});
    ControlEntry* green = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG, u"EDIT", 0, RECT{10, 40, 60, 60});
    ControlEntry* blue = Bind(Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, u"EDIT", 0, RECT{10, 70, 60, 90});
    ControlEntry* down = Bind(Control::QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN, u"BUTTON", BS_OWNERDRAW, RECT{70, 10, 100, 30});
    ControlEntry* up = Bind(Control::QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP, u"BUTTON", BS_OWNERDRAW, RECT{70, 40, 100, 60});
    // Minimums 10, 20 and 30; maximums 90, 80 and 70.
    SetValue(red, 11);
    SetValue(green, 20);
    SetValue(blue, 35);
    // Red goes 11, 10, 10 and green stays at its minimum 20, while blue still moves 35, 34, 33:
    // one slider at its limit does not hold back the others.
    for (int step = 0; step < 2; ++step) EXPECT_EQ(UiStepLinkedControls(ctx, Page(), down), 1);
    EXPECT_EQ(Value(red), 10);
    EXPECT_EQ(Value(green), 20);
    EXPECT_EQ(Value(blue), 33);

    // Blue is not set again, so the three steps up take it from 33 to 36, while red stops at 90.
    SetValue(red, 89);
    SetValue(green, 80);
    for (int step = 0; step < 3; ++step) UiStepLinkedControls(ctx, Page(), up);
    EXPECT_EQ(Value(red), 90);
    EXPECT_EQ(Value(green), 80);
    EXPECT_EQ(Value(blue), 36);

    // A target without a range record is left alone.
    blue->node = nullptr;
    UiStepLinkedControls(ctx, Page(), down);
    // A step down would have made this 35.
    EXPECT_EQ(Value(blue), 36);
}

}  // namespace
