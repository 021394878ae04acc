// TrackMouseEvent: WM_MOUSEHOVER after the mouse rests the hover time inside the hover
// rectangle (on the controlled clock), WM_MOUSELEAVE when it leaves the window, each once;
// queries and cancels; the system parameters behind HOVER_DEFAULT; common-control start-up.
#include "bars_fixture.h"

using namespace usertest;

namespace {

class MouseTrackingTest : public BarsTest {
protected:
    // Fills a complete record and passes on the result of TrackMouseEvent, so a test can check for
    // refusal too. Without a hover argument the system's hover time applies.
    static BOOL Track(HWND w, DWORD flags, DWORD hover = HOVER_DEFAULT) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = flags;
        tme.hwndTrack = w;
        tme.dwHoverTime = hover;
        return TrackMouseEvent(&tme);
    }
    // Narrows the log of w to the two tracking messages, so the WM_MOUSEMOVE traffic made by the
    // test itself does not disturb the comparisons.
    static std::vector<UINT> Tracked(HWND w) { return MessagesOf(w, {WM_MOUSEHOVER, WM_MOUSELEAVE}); }
};

TEST_F(MouseTrackingTest, HoverComesOnceAfterTheMouseRestsTheHoverTime) {
    UINT hoverTime = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0));
    EXPECT_EQ(hoverTime, 400u);
    HWND w = Child(parent_, 1, WS_VISIBLE, RECT{10, 10, 110, 110});
    PlatMouseMove(w, POINT{20, 30});
    ASSERT_TRUE(Track(w, TME_HOVER));
    // One millisecond short of the time: 399 of 400 must give nothing, and the single step that
    // follows completes it.
    PlatAdvanceTime(hoverTime - 1);
    EXPECT_TRUE(Tracked(w).empty());
    PlatAdvanceTime(1);
    ASSERT_EQ(Tracked(w), (std::vector<UINT>{WM_MOUSEHOVER}));
    for (const Logged& l : Log())
        if (l.message == WM_MOUSEHOVER) EXPECT_EQ(l.lParam, MAKELPARAM(20, 30)) << "where the mouse rests, in client coordinates";
    // Another 2000 ms with the mouse at rest would give five more hovers if the request renewed
    // itself.
    PlatAdvanceTime(5 * hoverTime);
    EXPECT_EQ(Tracked(w).size(), 1u) << "one answer per request";
    TRACKMOUSEEVENT q{};
    q.cbSize = sizeof q;
    q.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&q));
    // The delivered hover has used up the request, so a query no longer reports it.
    EXPECT_EQ(q.dwFlags & TME_HOVER, 0u);
}

TEST_F(MouseTrackingTest, MovingOutOfTheHoverRectangleStartsTheWaitAgain) {
    HWND w = Child(parent_, 1, WS_VISIBLE, RECT{10, 10, 110, 110});
    PlatMouseMove(w, POINT{50, 50});
    Track(w, TME_HOVER, 100);
    PlatAdvanceTime(60);
    PlatMouseMove(w, POINT{51, 51});  // inside the 4-pixel rectangle: the wait goes on
    // 60 + 40 = 100 ms since the request. The hover arrives only if the one-pixel move did not
    // restart the wait.
    PlatAdvanceTime(40);
    EXPECT_EQ(Tracked(w).size(), 1u);

    Log().clear();
    Track(w, TME_HOVER, 100);
    PlatAdvanceTime(60);
    PlatMouseMove(w, POINT{70, 50});  // out of it: a new wait from here
    // 120 ms have passed since the request but only 60 since the move, so nothing may come yet.
    // The next 40 complete the new wait.
    PlatAdvanceTime(60);
    EXPECT_TRUE(Tracked(w).empty());
    PlatAdvanceTime(40);
    EXPECT_EQ(Tracked(w), (std::vector<UINT>{WM_MOUSEHOVER}));
}

TEST_F(MouseTrackingTest, LeaveComesOnceWhenTheMouseLeavesOrAtOnceWhenItIsElsewhere) {
    HWND w = Child(parent_, 1, WS_VISIBLE, RECT{10, 10, 110, 110});
    HWND other = Child(parent_, 2, WS_VISIBLE, RECT{200, 10, 300, 110});
    PlatMouseMove(w, POINT{5, 5});
    ASSERT_TRUE(Track(w, TME_LEAVE | TME_HOVER));
    PlatMouseMove(w, POINT{90, 90});
    EXPECT_TRUE(Tracked(w).empty());
    PlatMouseMove(other, POINT{5, 5});
    EXPECT_EQ(Tracked(w), (std::vector<UINT>{WM_MOUSELEAVE}));
    // Longer than the default hover time, so a hover request still alive would show here. Entering
    // and leaving again below likewise needs a new request before it is answered.
    PlatAdvanceTime(1000);
    PlatMouseMove(w, POINT{5, 5});
    PlatMouseMove(other, POINT{5, 5});
    EXPECT_EQ(Tracked(w), (std::vector<UINT>{WM_MOUSELEAVE})) << "leaving ended the hover request too";

    Log().clear();
    // The mouse still rests over the other window. The answer is read after a pump, which delivers
    // messages waiting in the queue.
    ASSERT_TRUE(Track(w, TME_LEAVE));
    PlatPumpMessages();
    EXPECT_EQ(Tracked(w), (std::vector<UINT>{WM_MOUSELEAVE})) << "the mouse is not over it";
}

TEST_F(MouseTrackingTest, CancelAndQueryAndBadRecords) {
    HWND w = Child(parent_, 1, WS_VISIBLE, RECT{10, 10, 110, 110});
    PlatMouseMove(w, POINT{5, 5});
    Track(w, TME_HOVER | TME_LEAVE, 250);
    TRACKMOUSEEVENT q{};
    q.cbSize = sizeof q;
    q.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&q));
    EXPECT_EQ(q.dwFlags, static_cast<DWORD>(TME_HOVER | TME_LEAVE));
    EXPECT_EQ(q.hwndTrack, w);
    EXPECT_EQ(q.dwHoverTime, 250u);
    // TME_CANCEL removes just the kinds named with it. The leave request stays, as the query below
    // shows.
    ASSERT_TRUE(Track(w, TME_CANCEL | TME_HOVER));
    PlatAdvanceTime(1000);
    EXPECT_TRUE(Tracked(w).empty());
    // The earlier query overwrote dwFlags with its answer, so the record must be set to TME_QUERY
    // again before it is reused.
    q.dwFlags = TME_QUERY;
    TrackMouseEvent(&q);
    EXPECT_EQ(q.dwFlags, static_cast<DWORD>(TME_LEAVE));

    TRACKMOUSEEVENT bad{};
    // Too small for the structure, so the call must refuse the record even though its other fields
    // are valid.
    bad.cbSize = 8;
    bad.dwFlags = TME_HOVER;
    bad.hwndTrack = w;
    EXPECT_FALSE(TrackMouseEvent(&bad));
    EXPECT_FALSE(Track(reinterpret_cast<HWND>(0x7777), TME_HOVER));

    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    icc.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&icc));
}

}  // namespace
