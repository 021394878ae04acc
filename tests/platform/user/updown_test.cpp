// The up-down control: range (forwards or backwards) and position with previous-value answers,
// the buddy's text written and read back, alignment and the automatic buddy, the notification
// order of a step (UDN_DELTAPOS, refusable, then the scroll message), wrapping, accelerations
// over a held arrow on the controlled clock, arrow keys in the buddy, and the pressed arrow.
#include "bars_fixture.h"

using namespace usertest;

namespace {

// Milliseconds from pressing an arrow to its first repeated step; after that a step follows each
// kRepeat.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kRepeat = 100;

// Fixture for the up-down tests. Buddy makes the companion window and Spin the control with id
// 101, while notes_ from the base class collects both WM_NOTIFY and scroll messages in the order
// they arrive. The tests drive the control by messages, clicks, keys and the controlled clock,
// then compare its position, the buddy's text and the list that Steps builds.
class UpDownTest : public BarsTest {
protected:
    HWND Buddy(RECT r = {10, 10, 110, 30}) { return Child(parent_, 300, WS_VISIBLE, r); }
    // The default control is 16 wide and 20 high, so y below 10 hits the up arrow and the rest the
    // down arrow. The click points in the tests, y = 3 and y = 17, rely on this.
    HWND Spin(DWORD style, RECT r = {200, 10, 216, 30}) { return Make(UPDOWN_CLASSW, style, r, 101); }
    static std::u16string Text(HWND w) {
        WCHAR buffer[64] = {};
        GetWindowTextW(w, buffer, 64);
        return std::u16string(reinterpret_cast<const char16_t*>(buffer));
    }
    // Flattens the notes into pairs of code and position, so one comparison covers both order and
    // values. A WM_NOTIFY has no scroll position and gets -1 to keep it distinct from a scroll to
    // 0.
    std::vector<std::pair<UINT, int>> Steps() const {
        std::vector<std::pair<UINT, int>> out;
        for (const Note& n : notes_) out.emplace_back(n.code, n.message == WM_NOTIFY ? -1 : n.pos);
        return out;
    }
};

TEST_F(UpDownTest, RangeAndPositionAnswerAsDocumented) {
    HWND spin = Spin(0);
    // The low word is the upper end and the high word the lower end, so this default range runs
    // backwards.
    EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100)) << "from 100 down to 0 by default";
    EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 10);
    UDACCEL accels[4] = {};
    // There is room for four entries, and the answer is the number the control really has.
    ASSERT_EQ(SendMessageW(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(accels)), 3);
    EXPECT_EQ(accels[0].nInc, 1u);
    EXPECT_EQ(accels[1].nSec, 2u);
    EXPECT_EQ(accels[2].nInc, 20u);
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 8, 0), 0) << "only 10 and 16";
    // The answer is the previous base: 10 shows that the rejected 8 changed nothing.
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 16, 0), 10);

    // The upper end goes in the low word. Reading the range back in 32 bits shows that -20 keeps
    // its sign on the way through a 16-bit word.
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(50, -20));
    int lo = 0, hi = 0;
    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, -20);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(30, 0)), 0);
    // Setting answers the position before the call, 30, while 900 is cut down to the upper end 50,
    // as the next read shows.
    EXPECT_EQ(SendMessageW(spin, UDM_SETPOS32, 0, 900), 30);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 50) << "clamped into the range";
    SendMessageW(spin, UDM_SETRANGE32, 1000, 0);  // backwards: up goes towards 0
    // 50 also fits the new range and is therefore still the previous position. With the ends
    // swapped, -7 is clamped to 0, the smaller number, although that is the upper end.
    EXPECT_EQ(SendMessageW(spin, UDM_SETPOS32, 0, -7), 50);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 0);
    EXPECT_TRUE(notes_.empty()) << "setting never notifies";
}

TEST_F(UpDownTest, TheBuddyShowsThePositionAndIsReadBack) {
    HWND buddy = Buddy();
    HWND spin = Spin(UDS_SETBUDDYINT);
    // Wide enough that the positions in the table are not clamped, and narrow enough that 200000
    // further down is outside.
    SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000);
    EXPECT_EQ(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0), 0);
    // Attaching the buddy writes the current position into it at once, without a step.
    EXPECT_EQ(Text(buddy), u"0");
    struct Case {
        int pos;
        DWORD extraStyle;
        int base;
        const char16_t* text;
    };
    const Case cases[] = {{1234, 0, 10, u"1,234"},  {-5000, 0, 10, u"-5,000"}, {1234567 % 100000, 0, 10, u"34,567"},
                          {1234, UDS_NOTHOUSANDS, 10, u"1234"}, {255, 0, 16, u"0x00FF"}, {999, 0, 10, u"999"}};
    for (const Case& c : cases) {
        // Replaces the complete style, so the child, visible and buddy bits have to be repeated.
        // Style and base are set before the position, so that the position is written in the
        // format under test.
        SetWindowLongPtrW(spin, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | c.extraStyle));
        SendMessageW(spin, UDM_SETBASE, static_cast<WPARAM>(c.base), 0);
        SendMessageW(spin, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(Text(buddy), c.text) << c.pos;
    }
    SetWindowLongPtrW(spin, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT));
    SendMessageW(spin, UDM_SETBASE, 10, 0);
    // What a person typed into the buddy is the position.
    SetWindowTextW(buddy, u" 2,048 ");
    // Spaces and the thousands separator are accepted when reading. A high word of 0 in the answer
    // means the text was a valid position.
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0), MAKELRESULT(2048, 0));
    SetWindowTextW(buddy, u"12x");
    EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0) << "not a number";
    BOOL error = FALSE;
    // The 32-bit form has no room for an error in its answer and reports it through the pointer
    // instead.
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 2048) << "the last good position";
    EXPECT_TRUE(error);
    SetWindowTextW(buddy, u"200000");
    SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
    EXPECT_TRUE(error) << "outside the range";
}

TEST_F(UpDownTest, AlignmentNarrowsTheBuddyAndAutoBuddyTakesThePreviousSibling) {
    HWND buddy = Buddy(RECT{10, 10, 110, 30});
    // UDS_AUTOBUDDY takes the sibling created just before, so the buddy has to be made first.
    HWND spin = Spin(UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
    RECT b{}, s{};
    GetWindowRect(buddy, &b);
    GetWindowRect(spin, &s);
    // The buddy was 100 wide and the control is 16, which leaves 84; the pair together keeps the
    // space the buddy had.
    EXPECT_EQ(b.right - b.left, 84) << "the buddy gives up the control's width";
    EXPECT_EQ(s.left, b.right);
    EXPECT_EQ(s.top, b.top);
    EXPECT_EQ(s.bottom - s.top, b.bottom - b.top);

    HWND other = Buddy(RECT{10, 50, 110, 70});
    // This one has no UDS_AUTOBUDDY, so it is attached by message; alignment takes effect then as
    // well.
    HWND left = Spin(UDS_ALIGNLEFT, RECT{200, 50, 216, 70});
    SendMessageW(left, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0);
    GetWindowRect(other, &b);
    GetWindowRect(left, &s);
    EXPECT_EQ(s.right, b.left);
    EXPECT_EQ(b.right - b.left, 84);
}

TEST_F(UpDownTest, AClickAsksThenMovesThenEndsAndTheParentMayRefuse) {
    HWND buddy = Buddy();
    HWND spin = Spin(UDS_SETBUDDYINT);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    SendMessageW(spin, UDM_SETPOS32, 0, 5);
    NMUPDOWN asked{};
    notifyAnswers_[UDN_DELTAPOS] = [&](const NMHDR* h) -> LRESULT {
        // The record is copied because the pointer is good only during the notification, while the
        // checks run after the click.
        asked = *reinterpret_cast<const NMUPDOWN*>(h);
        return 0;
    };
    PlatClick(spin, POINT{8, 3});  // the upper half: up
    EXPECT_EQ(asked.iPos, 5);
    EXPECT_EQ(asked.iDelta, 1);
    EXPECT_EQ(asked.hdr.idFrom, 101u);
    // The parent is asked while the position is still 5, then hears of the new position 6, and
    // finally of the end of the scroll.
    EXPECT_EQ(Steps(), (std::vector<std::pair<UINT, int>>{{UDN_DELTAPOS, -1}, {SB_THUMBPOSITION, 6}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(notes_[1].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(notes_[1].from, spin);
    EXPECT_EQ(Text(buddy), u"6");

    notes_.clear();
    notifyAnswers_[UDN_DELTAPOS] = [](const NMHDR*) -> LRESULT { return 1; };
    PlatClick(spin, POINT{8, 17});  // down, refused
    // A refusal drops the position message, but the end of the scroll is still sent when the
    // button is released.
    EXPECT_EQ(Steps(), (std::vector<std::pair<UINT, int>>{{UDN_DELTAPOS, -1}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 6);
    notifyAnswers_.clear();

    // The buddy's edited text is where the step starts from.
    SetWindowTextW(buddy, u"10");
    notes_.clear();
    PlatClick(spin, POINT{8, 3});
    // The text "10" is taken as the start, and that is already the upper end. The step is asked
    // about but changes nothing, so no position message follows.
    EXPECT_EQ(Steps(), (std::vector<std::pair<UINT, int>>{{UDN_DELTAPOS, -1}, {SB_ENDSCROLL, 0}})) << "at the top";
    // With UDS_WRAP the top goes round to the bottom.
    SetWindowLongPtrW(spin, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_WRAP));
    notes_.clear();
    PlatClick(spin, POINT{8, 3});
    EXPECT_EQ(Steps(), (std::vector<std::pair<UINT, int>>{{UDN_DELTAPOS, -1}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
    // UDS_HORZ: the right half goes up, and the parent hears WM_HSCROLL.
    HWND horz = Spin(UDS_HORZ, RECT{250, 10, 290, 26});
    SendMessageW(horz, UDM_SETRANGE32, 0, 10);
    notes_.clear();
    // The control is 40 wide here, so x = 30 falls in its right half.
    PlatClick(horz, POINT{30, 8});
    ASSERT_EQ(notes_.size(), 3u);
    EXPECT_EQ(notes_[1].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(notes_[1].pos, 1);
}

TEST_F(UpDownTest, AHeldArrowRepeatsFasterAsTheAccelerationsSay) {
    HWND spin = Spin(0);
    SendMessageW(spin, UDM_SETRANGE32, 0, 1000);
    // Each entry pairs the seconds held with the increment used from then on: 1 at first, 10 after
    // one second.
    const UDACCEL accels[] = {{0, 1}, {1, 10}};
    EXPECT_TRUE(SendMessageW(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accels)));
    PlatMouseMove(spin, POINT{8, 3});
    PlatMouseDown(spin, POINT{8, 3}, VK_LBUTTON);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1);
    // Steps at 250, 350, ... 950 ms add 1; from one second on (1050 ... 1450 ms) 10 each.
    PlatAdvanceTime(kFirstRepeat + 12 * kRepeat);
    // Pressing gives 1 and the eight repeats up to 950 ms bring it to 9. The five repeats from
    // 1050 to 1450 ms add 50, which makes 59.
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 9 + 50);
    PlatMouseUp(spin, POINT{8, 3}, VK_LBUTTON);
    // Time enough for five more steps, so a repeat that survived the release would show in the
    // position.
    PlatAdvanceTime(5 * kRepeat);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 59) << "released";
    ASSERT_FALSE(Codes(WM_VSCROLL).empty());
    EXPECT_EQ(Codes(WM_VSCROLL).back(), static_cast<UINT>(SB_ENDSCROLL));
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStepWithUdsArrowKeys) {
    HWND buddy = Buddy();
    HWND spin = Spin(UDS_SETBUDDYINT | UDS_ARROWKEYS);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    SetFocus(buddy);
    PlatPressKey(VK_UP);
    PlatPressKey(VK_UP);
    PlatPressKey(VK_DOWN);
    // The position goes 0, 1, 2 and back to 1. Focus stays in the buddy, so its keys have to reach
    // the control from there.
    EXPECT_EQ(Text(buddy), u"1");
    EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL,
                                                    SB_THUMBPOSITION, SB_ENDSCROLL}));
    // Without the style the buddy's keys are its own.
    HWND plainBuddy = Buddy(RECT{10, 50, 110, 70});
    HWND plain = Spin(UDS_SETBUDDYINT, RECT{200, 50, 216, 70});
    SendMessageW(plain, UDM_SETBUDDY, reinterpret_cast<WPARAM>(plainBuddy), 0);
    SetFocus(plainBuddy);
    PlatPressKey(VK_UP);
    EXPECT_EQ(SendMessageW(plain, UDM_GETPOS32, 0, 0), 0);
}

TEST_F(UpDownTest, TheHeldArrowIsPaintedPressed) {
    HWND spin = Spin(0);
    SendMessageW(spin, UDM_SETRANGE32, 0, 10);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    InvalidateRect(spin, nullptr, TRUE);
    // The top left pixel belongs to the raised edge of the up arrow. At y = 10, half of the height
    // of 20, the edge of the down arrow begins.
    EXPECT_EQ(At(spin, 0, 0), light);
    PlatMouseMove(spin, POINT{8, 3});
    PlatMouseDown(spin, POINT{8, 3}, VK_LBUTTON);
    EXPECT_EQ(At(spin, 0, 0), dark) << "the up arrow sunken while held";
    EXPECT_EQ(At(spin, 0, 10), light) << "the down arrow stays raised";
    PlatMouseUp(spin, POINT{8, 3}, VK_LBUTTON);
    EXPECT_EQ(At(spin, 0, 0), light);
}

}  // namespace
