// The trackbar: range, position and sizes with their clamping and previous-value answers,
// tick marks, and the requests of keys, channel clicks (page steps repeated on the clock
// until the thumb reaches the mouse) and thumb drags, the position moved before the parent
// hears of it; the thumb painted where the position is; buddies placed at the ends.
#include "bars_fixture.h"

using namespace usertest;

namespace {

// Checks a trackbar from both sides: the values it answers to messages, and the scroll requests
// its parent receives when keys or the mouse move it. Tests make a bar inside the fixture's
// parent, act on it, then compare either the collected notes or a list of requests recorded with
// the position read at that very moment. The two constants are the milliseconds before a held
// click first repeats and between later repeats, and they drive the test's clock. Pixels and
// window rectangles cover the painted thumb and the buddies.
constexpr UINT kFirstRepeat = 250;
constexpr UINT kRepeat = 50;

class TrackbarTest : public BarsTest {
protected:
    HWND Track(DWORD style = 0, RECT r = {10, 10, 210, 40}) { return Make(TRACKBAR_CLASSW, style, r); }
    static LRESULT Get(HWND t, UINT msg, WPARAM w = 0) { return SendMessageW(t, msg, w, 0); }
    // Each request with the position the parent read back when it came.
    void WatchPositions() {
        for (UINT m : {WM_HSCROLL, WM_VSCROLL}) {
            Answers()[m] = [this, m](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
                seen_.push_back({LOWORD(wp), static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lp), TBM_GETPOS, 0, 0)),
                                 static_cast<SHORT>(HIWORD(wp)), m});
                return 0;
            };
        }
    }
    struct Seen {
        UINT code;
        int posRead;
        int posCarried;
        UINT message;
        // Compares all four fields, which lets whole vectors of requests be compared at once.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen_;
};

TEST_F(TrackbarTest, RangePositionAndSizesClampAndAnswerPreviousValues) {
    HWND t = Track();
    EXPECT_EQ(Get(t, TBM_GETRANGEMIN), 0);
    EXPECT_EQ(Get(t, TBM_GETRANGEMAX), 100);
    EXPECT_EQ(Get(t, TBM_GETLINESIZE), 1);
    EXPECT_EQ(Get(t, TBM_GETPAGESIZE), 20) << "a fifth of the range";
    SendMessageW(t, TBM_SETPOS, TRUE, 150);
    EXPECT_EQ(Get(t, TBM_GETPOS), 100);
    SendMessageW(t, TBM_SETPOS, TRUE, -5);
    EXPECT_EQ(Get(t, TBM_GETPOS), 0);
    SendMessageW(t, TBM_SETPOS, FALSE, 60);
    // The position 60 lies above the new maximum and drops to 40. Raising the minimum to 45 next
    // lifts it to 45, though the maximum had been 40.
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(-10, 40));
    EXPECT_EQ(Get(t, TBM_GETRANGEMIN), -10);
    EXPECT_EQ(Get(t, TBM_GETPOS), 40) << "the position follows the range";
    SendMessageW(t, TBM_SETRANGEMIN, TRUE, 45);
    EXPECT_EQ(Get(t, TBM_GETPOS), 45);
    SendMessageW(t, TBM_SETRANGEMAX, TRUE, 1000);
    SendMessageW(t, TBM_SETRANGEMIN, TRUE, 0);
    // No page size was set so far, so the previous value answered is the default for the present
    // range: 1000 / 5 = 200.
    EXPECT_EQ(SendMessageW(t, TBM_SETPAGESIZE, 0, 7), 200);
    EXPECT_EQ(Get(t, TBM_GETPAGESIZE), 7);
    EXPECT_EQ(SendMessageW(t, TBM_SETLINESIZE, 0, 3), 1);
    EXPECT_EQ(Get(t, TBM_GETLINESIZE), 3);
    SendMessageW(t, TBM_SETSEL, FALSE, MAKELPARAM(-20, 30));
    EXPECT_EQ(Get(t, TBM_GETSELSTART), 0) << "the selection lies in the range";
    EXPECT_EQ(Get(t, TBM_GETSELEND), 30);
    EXPECT_TRUE(notes_.empty()) << "setting never notifies";
    // TBM_SETPOSNOTIFY does, with the position.
    SendMessageW(t, TBM_SETPOSNOTIFY, 0, 5000);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].code, static_cast<UINT>(TB_THUMBPOSITION));
    EXPECT_EQ(notes_[0].pos, 1000);
}

TEST_F(TrackbarTest, TickMarksCountTheEndsAndFollowTheFrequencyWithAutoTicks) {
    HWND t = Track();
    EXPECT_EQ(Get(t, TBM_GETNUMTICS), 2) << "the first and the last";
    EXPECT_TRUE(SendMessageW(t, TBM_SETTIC, 0, 30));
    EXPECT_TRUE(SendMessageW(t, TBM_SETTIC, 0, 10));
    EXPECT_FALSE(SendMessageW(t, TBM_SETTIC, 0, 101));
    EXPECT_EQ(Get(t, TBM_GETNUMTICS), 4);
    // Inner ticks are indexed in the order they were set, not by position, and the two end ticks
    // have no index; so index 2 is already past the last. The refused 101 lies outside the range.
    EXPECT_EQ(Get(t, TBM_GETTIC, 0), 30);
    EXPECT_EQ(Get(t, TBM_GETTIC, 1), 10);
    EXPECT_EQ(Get(t, TBM_GETTIC, 2), -1);
    SendMessageW(t, TBM_CLEARTICS, TRUE, 0);
    EXPECT_EQ(Get(t, TBM_GETNUMTICS), 2);

    HWND autoTicks = Track(TBS_AUTOTICKS);
    EXPECT_EQ(Get(autoTicks, TBM_GETNUMTICS), 101) << "every position by default";
    // Positions 0, 10 and so on to 100 make 11 ticks, the first inner one at 10. A new range of 0
    // to 50 lays them out again without another message and leaves 6.
    SendMessageW(autoTicks, TBM_SETTICFREQ, 10, 0);
    EXPECT_EQ(Get(autoTicks, TBM_GETNUMTICS), 11);
    EXPECT_EQ(Get(autoTicks, TBM_GETTIC, 0), 10);
    SendMessageW(autoTicks, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
    EXPECT_EQ(Get(autoTicks, TBM_GETNUMTICS), 6);
    EXPECT_EQ(Get(Track(TBS_NOTICKS), TBM_GETNUMTICS), 0);
}

TEST_F(TrackbarTest, KeysMoveThePositionBeforeTellingTheParent) {
    HWND t = Track();
    SendMessageW(t, TBM_SETPOS, FALSE, 50);
    SetFocus(t);
    WatchPositions();
    PlatPressKey(VK_RIGHT);
    PlatPressKey(VK_PRIOR);
    PlatPressKey(VK_END);
    PlatPressKey(VK_UP);
    PlatPressKey(VK_HOME);
    // Starting at 50: right gives 51, page up takes off 20 for 31, end jumps to 100, up gives 99
    // and home 0. A key press also ends with TB_ENDTRACK at the position reached. The carried
    // position is 0 throughout, so a parent has to ask the bar for it.
    const std::vector<Seen> expected = {
        {TB_LINEDOWN, 51, 0, WM_HSCROLL}, {TB_ENDTRACK, 51, 0, WM_HSCROLL}, {TB_PAGEUP, 31, 0, WM_HSCROLL},
        {TB_ENDTRACK, 31, 0, WM_HSCROLL}, {TB_BOTTOM, 100, 0, WM_HSCROLL}, {TB_ENDTRACK, 100, 0, WM_HSCROLL},
        {TB_LINEUP, 99, 0, WM_HSCROLL},   {TB_ENDTRACK, 99, 0, WM_HSCROLL}, {TB_TOP, 0, 0, WM_HSCROLL},
        {TB_ENDTRACK, 0, 0, WM_HSCROLL}};
    EXPECT_EQ(seen_, expected);
    // With TBS_DOWNISLEFT, down moves towards the minimum; a vertical bar sends WM_VSCROLL.
    HWND v = Track(TBS_VERT | TBS_DOWNISLEFT, RECT{250, 10, 280, 210});
    SendMessageW(v, TBM_SETPOS, FALSE, 50);
    SetFocus(v);
    seen_.clear();
    PlatPressKey(VK_DOWN);
    ASSERT_FALSE(seen_.empty());
    // The code follows the direction of the value and not the key's name: down lowers 50 to 49 and
    // is sent as TB_LINEUP.
    EXPECT_EQ(seen_[0], (Seen{TB_LINEUP, 49, 0, WM_VSCROLL}));
}

TEST_F(TrackbarTest, AHeldChannelClickPagesTowardsTheMouseUntilTheThumbReachesIt) {
    HWND t = Track();
    WatchPositions();
    PlatMouseMove(t, POINT{185, 8});
    PlatMouseDown(t, POINT{185, 8}, VK_LBUTTON);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0], (Seen{TB_PAGEDOWN, 20, 0, WM_HSCROLL}));
    // The press itself pages once to 20. Repeats at 250, 300, 350 and 400 ms then reach 40, 60, 80
    // and 100; the clock runs on to 750 ms to show that no further page follows.
    PlatAdvanceTime(kFirstRepeat + 10 * kRepeat);
    PlatMouseUp(t, POINT{185, 8}, VK_LBUTTON);
    std::vector<int> positions;
    // Anything other than a page step becomes -1, so the single -1 at the end stands for
    // TB_ENDTRACK.
    for (const Seen& s : seen_) positions.push_back(s.code == TB_PAGEDOWN ? s.posRead : -1);
    EXPECT_EQ(positions, (std::vector<int>{20, 40, 60, 80, 100, -1})) << "stops once the thumb is under the mouse";
    EXPECT_EQ(seen_.back().code, static_cast<UINT>(TB_ENDTRACK));
}

TEST_F(TrackbarTest, DraggingTheThumbTracksThePositionAndEndsWithIt) {
    HWND t = Track();
    RECT thumb{};
    SendMessageW(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel{};
    SendMessageW(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_GE(thumb.top, 0);
    EXPECT_LT(thumb.top, channel.top) << "the thumb stands across the channel";
    EXPECT_GT(thumb.bottom, channel.bottom);
    // The drag starts from the centre of the thumb, since a press on the bare channel would page
    // instead.
    const POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    PlatMouseMove(t, grab);
    PlatMouseDown(t, grab, VK_LBUTTON);
    // 400 pixels is twice the width of the bar, so the drag runs past its end.
    PlatMouseMove(t, POINT{grab.x + 400, grab.y});
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 100) << "the trackbar moves itself, clamped";
    // A move straight down changes the mouse but not the position, so it must add no second
    // TB_THUMBTRACK.
    PlatMouseMove(t, POINT{grab.x + 400, grab.y + 3});
    PlatMouseUp(t, POINT{grab.x + 400, grab.y + 3}, VK_LBUTTON);
    std::vector<std::pair<UINT, int>> got;
    for (const Note& n : notes_) got.emplace_back(n.code, n.pos);
    EXPECT_EQ(got, (std::vector<std::pair<UINT, int>>{{TB_THUMBTRACK, 100}, {TB_THUMBPOSITION, 100}, {TB_ENDTRACK, 0}}))
        << "no track request when the position did not change";
}

TEST_F(TrackbarTest, TheThumbIsPaintedAtThePositionAndBuddiesSitAtTheEnds) {
    HWND t = Track();
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    // Moves the thumb and returns a point on its right edge, where the dark shadow is drawn. The
    // right side of a RECT is exclusive, hence the 1 taken off.
    auto rightEdgeOfThumbAt = [&](int pos) {
        SendMessageW(t, TBM_SETPOS, TRUE, pos);
        RECT thumb{};
        SendMessageW(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        return POINT{thumb.right - 1, thumb.top + 2};
    };
    const POINT atStart = rightEdgeOfThumbAt(0);
    EXPECT_EQ(At(t, atStart.x, atStart.y), dark);
    const POINT atEnd = rightEdgeOfThumbAt(100);
    EXPECT_GT(atEnd.x, 150);
    EXPECT_EQ(At(t, atEnd.x, atEnd.y), dark);
    // The old point is sampled again after the move, which proves that the first thumb was erased.
    EXPECT_NE(At(t, atStart.x, atStart.y), dark) << "nothing left where the thumb was";

    HWND left = Child(parent_, 300, WS_VISIBLE, RECT{0, 100, 30, 120});
    HWND right = Child(parent_, 301, WS_VISIBLE, RECT{0, 100, 30, 120});
    // TRUE names the left buddy and FALSE the right one. The answer is the previous buddy, so 0 on
    // first setting.
    EXPECT_EQ(SendMessageW(t, TBM_SETBUDDY, TRUE, reinterpret_cast<LPARAM>(left)), 0);
    EXPECT_EQ(SendMessageW(t, TBM_SETBUDDY, FALSE, reinterpret_cast<LPARAM>(right)), 0);
    EXPECT_EQ(SendMessageW(t, TBM_GETBUDDY, TRUE, 0), reinterpret_cast<LRESULT>(left));
    RECT me{}, l{}, r{};
    GetWindowRect(t, &me);
    GetWindowRect(left, &l);
    GetWindowRect(right, &r);
    // Both buddies were created away from the bar, so touching its edges shows that the bar moved
    // them. The rectangles are in screen coordinates and can be compared directly.
    EXPECT_EQ(l.right, me.left);
    EXPECT_EQ(r.left, me.right);
    EXPECT_EQ((l.top + l.bottom) / 2, (me.top + me.bottom) / 2);
}

}  // namespace
