// Messages: sends that re-enter, posts in order, WM_QUIT after the posted messages, filters,
// sends across threads, and timers on the controlled clock.
#include "user_fixture.h"

#include <atomic>
#include <thread>

#include "user_internal.h"

using namespace usertest;

namespace {

using MessagesTest = UserTest;

TEST_F(MessagesTest, SendsReenterTheProcedureAndReturnEachAnswer) {
    HWND w = TopLevel(WS_POPUP);
    std::vector<int> depth;
    int level = 0;
    Answers()[WM_USER] = [&](HWND h, WPARAM n, LPARAM) -> LRESULT {
        ++level;
        depth.push_back(level);
        // Each level sends the next one before it answers.
        const LRESULT inner = n > 0 ? SendMessageW(h, WM_USER, n - 1, 0) : 0;
        --level;
        return inner + static_cast<LRESULT>(n) * 10;
    };
    EXPECT_EQ(SendMessageW(w, WM_USER, 3, 0), 60);
    EXPECT_EQ(depth, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(InSendMessage()) << "a send within one thread is a plain call";
}

TEST_F(MessagesTest, PostedMessagesComeInOrderAndQuitComesAfterThem) {
    HWND w = TopLevel(WS_POPUP);
    HWND other = TopLevel(WS_POPUP);
    ASSERT_TRUE(PostMessageW(w, WM_USER + 1, 1, 0));
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageW(other, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 3, 0));
    ASSERT_TRUE(PostMessageW(w, WM_USER + 4, 4, 0));

    MSG m{};
    // Peeking without removing leaves the message first; a filter picks by window and range.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&m, other, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));

    std::vector<std::pair<HWND, UINT>> got;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        got.emplace_back(m.hwnd, m.message);
        DispatchMessageW(&m);
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {w, WM_USER + 1}, {other, WM_USER + 2}, {nullptr, WM_USER + 3}, {w, WM_USER + 4}};
    EXPECT_EQ(got, expected);
    // Dispatching reached the window procedures of the window messages only.
    EXPECT_EQ(MessagesOf(nullptr, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}),
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 4}));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "the quit message is taken once";
}

TEST_F(MessagesTest, ADestroyedWindowsPostedMessagesAndTimersAreDropped) {
    HWND w = TopLevel(WS_POPUP);
    PostMessageW(w, WM_USER, 0, 0);
    SetTimer(w, 1, 50, nullptr);
    DestroyWindow(w);
    PlatAdvanceTickCount(100);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, SendsToAnotherThreadsWindowRunOnThatThread) {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<DWORD> ownerThread{0};
    DWORD handledOn = 0;
    BOOL inSend = FALSE;
    Answers()[WM_USER] = [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        handledOn = GetCurrentThreadId();
        inSend = InSendMessage();
        return static_cast<LRESULT>(w * 2);
    };
    std::thread owner([&] {
        ownerThread = GetCurrentThreadId();
        window = TopLevel(WS_POPUP);
        MSG m;
        while (!stop) {
            // The owner waits in its loop; the send is taken while it waits.
            if (GetMessageW(&m, nullptr, 0, 0) <= 0) break;
            DispatchMessageW(&m);
        }
        DestroyWindow(window);
    });
    while (!window) std::this_thread::yield();
    EXPECT_EQ(SendMessageW(window, WM_USER, 21, 0), 42);
    EXPECT_EQ(handledOn, ownerThread.load());
    EXPECT_TRUE(inSend);
    EXPECT_FALSE(DestroyWindow(window)) << "only the owning thread destroys a window";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    stop = true;
    PostMessageW(window, WM_NULL, 0, 0);
    owner.join();
    EXPECT_FALSE(IsWindow(window));
}

int g_callbacks = 0;
void CALLBACK CountingTimer(HWND, UINT msg, UINT_PTR, DWORD) {
    if (msg == WM_TIMER) ++g_callbacks;
}

TEST_F(MessagesTest, TimersFireOnTheControlledClockWithoutPilingUp) {
    HWND w = TopLevel(WS_POPUP);
    ASSERT_NE(SetTimer(w, 5, 100, nullptr), 0u);
    auto timers = [&] { return MessagesOf(w, {WM_TIMER}).size(); };

    PlatAdvanceTickCount(99);
    PlatPumpMessages();
    EXPECT_EQ(timers(), 0u);
    PlatAdvanceTickCount(1);
    PlatPumpMessages();
    EXPECT_EQ(timers(), 1u);
    EXPECT_EQ(Log().back().wParam, 5u);

    // A long wait without taking messages gives one WM_TIMER, not one per period.
    PlatAdvanceTickCount(1000);
    PlatPumpMessages();
    EXPECT_EQ(timers(), 2u);
    // Time passing with the loop running gives one per period.
    PlatAdvanceTime(1000);
    EXPECT_EQ(timers(), 12u);

    // Setting the same timer again restarts it with the new period.
    SetTimer(w, 5, 300, nullptr);
    PlatAdvanceTime(299);
    EXPECT_EQ(timers(), 12u);
    PlatAdvanceTime(1);
    EXPECT_EQ(timers(), 13u);

    EXPECT_TRUE(KillTimer(w, 5));
    EXPECT_FALSE(KillTimer(w, 5));
    PlatAdvanceTime(1000);
    EXPECT_EQ(timers(), 13u);

    // A timer with a callback calls it instead of the window procedure; without a window
    // it gets an id of its own.
    g_callbacks = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 40, CountingTimer);
    EXPECT_NE(id, 0u);
    PlatAdvanceTime(200);
    EXPECT_EQ(g_callbacks, 5);
    EXPECT_EQ(timers(), 13u);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(MessagesTest, GetMessageWaitsForTheNextTimerByAdvancingTheControlledClock) {
    HWND w = TopLevel(WS_POPUP);
    SetTimer(w, 1, 250, nullptr);
    const ULONGLONG start = GetTickCount64();
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount64() - start, 250u);
    EXPECT_EQ(m.time, GetTickCount());
}

HWND g_dirty = nullptr;
HWND DirtyWindow(DWORD, HWND) { return g_dirty; }

TEST_F(MessagesTest, PaintComesAfterPostedMessagesAndBeforeTimersUntilValidated) {
    HWND w = TopLevel(WS_POPUP);
    const plat::user::PaintSource windowDcs = plat::user::SetPaintSource(DirtyWindow);
    g_dirty = w;
    SetTimer(w, 1, 10, nullptr);
    PlatAdvanceTickCount(10);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    std::vector<UINT> order;
    for (int i = 0; i < 3 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(m.message);
        if (m.message == WM_PAINT && i == 2) g_dirty = nullptr;  // the window is painted now
    }
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) order.push_back(m.message);
    plat::user::SetPaintSource(windowDcs);  // later tests paint through the window DCs again
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_PAINT, WM_TIMER}));
}

// With painting deferred the queue gives no WM_PAINT, whatever is invalid; the paint comes
// again in its place once painting is no longer deferred.
TEST_F(MessagesTest, DeferredPaintingGivesNoPaintMessage) {
    HWND w = TopLevel(WS_POPUP);
    const plat::user::PaintSource windowDcs = plat::user::SetPaintSource(DirtyWindow);
    g_dirty = w;
    auto taken = [] {
        std::vector<UINT> order;
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            order.push_back(m.message);
            if (m.message == WM_PAINT) g_dirty = nullptr;
        }
        return order;
    };
    PlatDeferPainting(true);
    PostMessageW(w, WM_USER, 0, 0);
    const std::vector<UINT> deferred = taken();
    PlatDeferPainting(false);
    const std::vector<UINT> again = taken();
    plat::user::SetPaintSource(windowDcs);
    EXPECT_EQ(deferred, (std::vector<UINT>{WM_USER}));
    EXPECT_EQ(again, (std::vector<UINT>{WM_PAINT}));
}

// A press whose handler waits in a loop of its own for the release (a repeating button, a
// drag): the release of a click or a key press is input the loop reads, after what the press
// posted, so the click returns with the loop ended and the button up.
TEST_F(MessagesTest, APressThatWaitsForItsReleaseSeesItInItsOwnLoop) {
    HWND w = TopLevel(WS_POPUP | WS_VISIBLE);
    std::vector<UINT> seen;
    auto waitFor = [&](UINT release) {
        PostMessageW(w, WM_USER, 0, 0);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            seen.push_back(m.message);
            if (m.message == release) break;
            DispatchMessageW(&m);
        }
    };
    Answers()[WM_LBUTTONDOWN] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000) << "the button is down while the press is handled";
        waitFor(WM_LBUTTONUP);
        return 0;
    };
    Answers()[WM_KEYDOWN] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        waitFor(WM_KEYUP);
        return 0;
    };
    PlatClick(w, POINT{5, 5});
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_LBUTTONUP}));
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
    seen.clear();
    SetFocus(w);
    PlatPressKey(VK_SPACE);
    // The key's character was translated before the press was handled.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CHAR, WM_USER, WM_KEYUP}));
    // A handler that returns at once: the release comes after it, to the same window.
    Answers().erase(WM_LBUTTONDOWN);
    std::vector<UINT> order;
    Answers()[WM_LBUTTONDOWN] = [&](HWND, WPARAM, LPARAM) -> LRESULT { order.push_back(WM_LBUTTONDOWN); return 0; };
    Answers()[WM_LBUTTONUP] = [&](HWND, WPARAM, LPARAM) -> LRESULT { order.push_back(WM_LBUTTONUP); return 0; };
    PlatClick(w, POINT{5, 5});
    EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(MessagesTest, FocusMovesWithKillFocusThenSetFocus) {
    HWND top = TopLevel(WS_POPUP | WS_VISIBLE);
    HWND a = Child(top, 1);
    HWND b = Child(top, 2);
    SetFocus(a);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(MessagesOf(nullptr, {WM_KILLFOCUS, WM_SETFOCUS}), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    const Logged kill = Log()[0].message == WM_KILLFOCUS ? Log()[0] : Log()[1];
    EXPECT_EQ(kill.hwnd, a);
    EXPECT_EQ(reinterpret_cast<HWND>(kill.wParam), b);
    EXPECT_EQ(GetFocus(), b);

    // A destroyed window's focus goes to its parent.
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), top);

    Log().clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MessagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
}

}  // namespace
