// Number boxes of the colour copier's first page as a person types into them: a number inside
// the model's range is kept as typed; one outside it (a sign included) is refused with the
// setting's range message and the box goes back to the number it had before.
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "settings/message_table.h"

namespace {

class NumberBoxesTest : public PathsTest {
protected:
    static constexpr WORD kCopiesMessageKey = 275;  // QXD_CopiesIllegalMessage
    static constexpr WORD kScaleMessageKey = 271;   // QXD_ScaleIllegalMessage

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
    std::u16string MessageText(WORD key) {
        const MessageRow* row = CfgFindMessageByKey(ctx_, key);
        return row != nullptr ? String(row->stringId) : std::u16string();
    }
};

TEST_F(NumberBoxesTest, TypedNumbersAreKeptInsideTheRangeAndRefusedWithTheRangeMessageOutside) {
    struct Case {
        WORD box;
        WORD setting;
        LONG before;
        const char16_t* typed;
        LONG kept;             // the setting afterwards
        const char16_t* shown; // the box afterwards
        bool message;          // the range message was shown
    };
    // Copies run from 1 to 999 with four characters; the scale from 25 to 400 with three.
    const Case cases[] = {
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"-2", 3, u"3", true},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"", 3, u"3", false},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"0", 3, u"3", true},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"1", 1, u"1", false},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"999", 999, u"999", false},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"1000", 3, u"3", true},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"99999", 3, u"3", true},
        {Control::QXD_IDC_PRESET_EDIT_COPIES, Item::dmCopies, 3, u"abc", 3, u"3", false},
        {Control::QXD_IDC_PRESET_EDIT_SCALE, Item::zdmScaleH, 100, u"24", 100, u"100", true},
        {Control::QXD_IDC_PRESET_EDIT_SCALE, Item::zdmScaleH, 100, u"401", 100, u"100", true},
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
        const std::vector<std::u16string> shown = ShownTexts();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u) << what;
            EXPECT_EQ(shown[0], MessageText(c.setting == Item::dmCopies ? kCopiesMessageKey : kScaleMessageKey))
                << what;
        } else {
            EXPECT_TRUE(shown.empty()) << what;
        }
        DestroyWindow(page);
    }
}

// A box emptied and left keeps its setting and shows its number again; a minus typed after the first digit is no sign and never reaches the box.
TEST_F(NumberBoxesTest, AnEmptiedBoxGetsItsNumberBackAndAMinusCountsOnlyInFront) {
    SetValue(Item::dmCopies, 7);
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    HWND box = GetDlgItem(page, Control::QXD_IDC_PRESET_EDIT_COPIES);
    ASSERT_NE(box, nullptr);
    PlatClearShownMessageBoxes();
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    PlatTypeText(u"\b");
    PlatPumpMessages();
    EXPECT_EQ(Text(box), u"") << "an emptied box stays empty while the person types";
    SetFocus(page);
    PlatPumpMessages();
    EXPECT_EQ(Value(Item::dmCopies), 7);
    PlatPumpMessages();
    EXPECT_EQ(Text(box), u"7");

    PlatClearShownMessageBoxes();
    TypeInto(page, box, u"1-2");
    EXPECT_EQ(Value(Item::dmCopies), 12);
    EXPECT_EQ(Text(box), u"12");
    EXPECT_TRUE(ShownTexts().empty());
    DestroyWindow(page);
}

}  // namespace
