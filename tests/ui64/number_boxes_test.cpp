// Number boxes of the colour copier's first page as a person types into them: a number inside
// the model's range is kept as typed; one outside it (a sign included) is held at the range's
// nearest end without a message, and the box shows the number kept.
#include <string>
#include <vector>

#include "paths_fixture.h"

namespace {

class NumberBoxesTest : public PathsTest {
protected:
    // Types the text into the box as a person does (into the box, everything selected, the
    // text typed) and moves on to the page.
    static void TypeInto(HWND page, HWND box, const std::u16string& text) {
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        PlatTypeText(text);
        PlatPumpMessages();
        SetFocus(page);
        PlatPumpMessages();
    }
};

TEST_F(NumberBoxesTest, TypedNumbersAreKeptInsideTheRangeAndHeldAtItsEndsOutside) {
    struct Case {
        WORD box;
        WORD setting;
        LONG before;
        const char16_t* typed;
        LONG kept;             // the setting afterwards
        const char16_t* shown; // the box afterwards
    };
    // Copies run from 1 to 999 with four characters; the scale from 25 to 400 with three.
    const Case cases[] = {
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"-2", 1, u"1"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"\b", 1, u"1"},  // emptied: no number reads 0
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"0", 1, u"1"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"1", 1, u"1"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"999", 999, u"999"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"1000", 999, u"999"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"99999", 999, u"999"},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"abc", 3, u"3"},  // letters never reach it
        {Control::QXD_IDC_PRESET_EDIT_SCALE, Item::zdmScaleH, 100, u"24", 25, u"25"},
        {Control::QXD_IDC_PRESET_EDIT_SCALE, Item::zdmScaleH, 100, u"401", 400, u"400"},
    };
    for (const Case& c : cases) {
        SetValue(c.setting, c.before);
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        HWND box = GetDlgItem(page, c.box);
        ASSERT_NE(box, nullptr);
        PlatClearShownMessageBoxes();
        TypeInto(page, box, c.typed);
        const std::string what = U8(c.typed);
        EXPECT_EQ(Value(c.setting), c.kept) << what;
        EXPECT_EQ(Text(box), c.shown) << what;
        EXPECT_TRUE(ShownTexts().empty()) << what;
        DestroyWindow(page);
    }
}

// A minus typed after the first digit is no sign and never reaches the box.
TEST_F(NumberBoxesTest, AMinusCountsOnlyInFront) {
    SetValue(Item::dmCopies, 7);
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND box = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_COPIES);
    ASSERT_NE(box, nullptr);
    PlatClearShownMessageBoxes();
    TypeInto(page, box, u"1-2");
    EXPECT_EQ(Value(Item::dmCopies), 12);
    EXPECT_EQ(Text(box), u"12");
    EXPECT_TRUE(ShownTexts().empty());
    DestroyWindow(page);
}

// A zoom typed into a scale box is printed: the models' rule turns the scale switch on for a
// zoom other than 100 percent (and leaves it as it is for 100), a width typed while the pages
// are fitted to the paper makes the scale a plain zoom (the height keeps the fitted zoom; the
// job's plain zoom is the width), a height typed apart from the width (the height box is shown
// for that kind only) a zoom of both apart. The paper follow-up of the change cycle then keeps
// the typed zoom.
TEST_F(NumberBoxesTest, ATypedZoomTurnsScalingOnAndStays) {
    struct Case {
        WORD box;
        LONG switchBefore, typeBefore;
        const char16_t* typed;
        LONG switchAfter, typeAfter, width, height;
    };
    const Case cases[] = {
        {Control::QXD_IDC_PRESET_EDIT_SCALE, 0, 1, u"250", 1, 1, 250, 250},
        {Control::QXD_IDC_PRESET_EDIT_SCALE, 0, 2, u"250", 1, 1, 250, 100},
        {Control::QXD_IDC_PRESET_EDIT_SCALE, 1, 1, u"100", 1, 1, 100, 100},
        {Control::QXD_IDC_PRESET_EDIT_SCALE_V, 0, 3, u"150", 1, 3, 100, 150},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmFuncSelectScale, c.switchBefore);
        CfgSetItemValue(ctx_, Item::zdmScaleType, static_cast<ULONG_PTR>(c.typeBefore));  // stored: 1 zoom, 2 fit, 3 apart
        SetValue(Item::zdmScaleH, c.switchBefore != 0 ? 180 : 100);
        SetValue(Item::zdmScaleV, c.switchBefore != 0 ? 180 : 100);
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        HWND box = GetDlgItem(page, c.box);
        ASSERT_NE(box, nullptr);
        TypeInto(page, box, c.typed);
        const std::string what = U8(c.typed) + " into " + std::to_string(c.box);
        EXPECT_EQ(Value(Item::zdmFuncSelectScale), c.switchAfter) << what;
        EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmScaleType)), c.typeAfter) << what;
        EXPECT_EQ(Value(Item::zdmScaleH), c.width) << what;
        EXPECT_EQ(Value(Item::zdmScaleV), c.height) << what;
        EXPECT_EQ(Text(box), c.typed) << what;
        DestroyWindow(page);
    }
}

}  // namespace
