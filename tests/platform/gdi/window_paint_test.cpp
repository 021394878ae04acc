// Window DCs and the painting cycle: a window and its child draw into the top-level
// window's surface inside their client areas, invalidation grows the update region,
// UpdateWindow sends WM_PAINT, and BeginPaint erases, clips to the update region and
// validates it.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

struct Record {
    std::vector<UINT> messages;
    RECT painted{};
    BOOL erase = FALSE;
    bool eraseHandled = true;
};
Record* g_record = nullptr;

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_record != nullptr && (msg == WM_PAINT || msg == WM_ERASEBKGND)) g_record->messages.push_back(msg);
    if (msg == WM_ERASEBKGND) {
        if (!g_record->eraseHandled) return 0;
        RECT client{};
        GetClientRect(hwnd, &client);
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(reinterpret_cast<HDC>(wParam), &client, blue);
        DeleteObject(blue);
        return 1;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        g_record->painted = ps.rcPaint;
        g_record->erase = ps.fErase;
        HBRUSH red = CreateSolidBrush(kRed);
        RECT everything{-100, -100, 1000, 1000};
        FillRect(dc, &everything, red);  // the update region clips it
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class GdiWindows : public ::testing::Test {
protected:
    GdiWindows() {
        g_record = &record_;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PaintProc;
        wc.lpszClassName = u"GdiPaintTest";
        RegisterClassExW(&wc);
        top_ = CreateWindowExW(0, u"GdiPaintTest", u"top", WS_POPUP | WS_VISIBLE, 100, 50, 100, 80, nullptr, nullptr,
                               nullptr, nullptr);
        child_ = CreateWindowExW(0, u"GdiPaintTest", u"child", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top_, nullptr,
                                 nullptr, nullptr);
        // Shown windows start wholly invalid: their first paint is done before each test.
        UpdateWindow(top_);
        UpdateWindow(child_);
        // Then the surface is black again, so that a test sees only what it painted.
        HDC dc = GetDC(top_);
        RECT all{0, 0, 100, 80};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(top_, dc);
        record_ = Record{};
    }
    ~GdiWindows() override {
        PlatResetWindowSystem();
        g_record = nullptr;
    }
    COLORREF At(HWND w, int x, int y) {
        HDC dc = GetDC(w);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    }

    Record record_;
    HWND top_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(GdiWindows, UpdateWindowPaintsTheInvalidPartOnce) {
    ASSERT_NE(top_, nullptr);
    ASSERT_NE(child_, nullptr);
    const RECT part{50, 40, 70, 60};
    ASSERT_TRUE(InvalidateRect(top_, &part, TRUE));
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(top_, &pending, FALSE));
    EXPECT_EQ(pending.left, 50);
    EXPECT_EQ(pending.bottom, 60);
    ASSERT_TRUE(UpdateWindow(top_));
    // WM_PAINT comes first; BeginPaint sends WM_ERASEBKGND from inside it.
    EXPECT_EQ(record_.messages, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(record_.painted.left, 50);
    EXPECT_EQ(record_.painted.top, 40);
    EXPECT_EQ(record_.painted.right, 70);
    EXPECT_EQ(record_.painted.bottom, 60);
    EXPECT_FALSE(record_.erase) << "the window erased its background";
    EXPECT_FALSE(GetUpdateRect(top_, &pending, FALSE)) << "BeginPaint validated it";
    EXPECT_EQ(At(top_, 50, 40), kRed);
    EXPECT_EQ(At(top_, 69, 59), kRed);
    EXPECT_EQ(At(top_, 70, 59), RGB(0, 0, 0)) << "outside the update region nothing was drawn";

    record_.messages.clear();
    EXPECT_TRUE(UpdateWindow(top_));
    EXPECT_TRUE(record_.messages.empty()) << "nothing left to paint";

    // Without erasing asked for, no WM_ERASEBKGND; a window that does not erase leaves fErase set.
    InvalidateRect(top_, &part, FALSE);
    UpdateWindow(top_);
    EXPECT_EQ(record_.messages, (std::vector<UINT>{WM_PAINT}));
    record_.eraseHandled = false;
    record_.messages.clear();
    InvalidateRect(top_, &part, TRUE);
    UpdateWindow(top_);
    EXPECT_TRUE(record_.erase);
}

TEST_F(GdiWindows, TheQueueAnswersWmPaintAfterPostedMessagesUntilValidated) {
    ASSERT_NE(top_, nullptr);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);  // creation's own paints
    record_.messages.clear();
    const RECT part{60, 50, 70, 60};  // away from the child
    ASSERT_TRUE(InvalidateRect(top_, &part, FALSE));
    ASSERT_TRUE(PostMessageW(top_, WM_USER + 1, 0, 0));
    // The posted message comes first, then WM_PAINT for the invalid window.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, top_);
    // A window filter that names another window does not see it.
    EXPECT_FALSE(PeekMessageW(&msg, child_, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // WM_PAINT stays until the window procedure validates the region.
    DispatchMessageW(&msg);
    EXPECT_EQ(record_.messages, (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// A hidden window, or one whose parent is hidden, gets no WM_PAINT from the queue; its
// update region waits until it is shown.
TEST_F(GdiWindows, TheQueueLeavesWindowsThatAreNotShownUnpainted) {
    ASSERT_NE(top_, nullptr);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);  // creation's own paints
    HWND popup = CreateWindowExW(0, u"GdiPaintTest", u"popup", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(popup, nullptr);
    for (HWND hidden : {popup, child_}) {
        if (hidden == child_) ShowWindow(top_, SW_HIDE);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        record_.messages.clear();
        ASSERT_TRUE(InvalidateRect(hidden, nullptr, TRUE));
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << (hidden == popup ? "popup" : "child");
        RECT pending{};
        EXPECT_TRUE(GetUpdateRect(hidden, &pending, FALSE)) << "the region is kept";
        ShowWindow(hidden == popup ? popup : top_, SW_SHOWNA);
        bool painted = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            painted = painted || (msg.message == WM_PAINT && msg.hwnd == hidden);
            DispatchMessageW(&msg);
        }
        EXPECT_TRUE(painted) << "painted once shown";
        EXPECT_FALSE(GetUpdateRect(hidden, &pending, FALSE));
    }
    DestroyWindow(popup);
}

TEST_F(GdiWindows, ChildrenDrawInsideTheirClientAreaOfTheSharedSurface) {
    HDC childDc = GetDC(child_);
    ASSERT_NE(childDc, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    const RECT huge{-50, -50, 500, 500};
    FillRect(childDc, &huge, green);
    EXPECT_EQ(ReleaseDC(child_, childDc), 1);
    DeleteObject(green);
    EXPECT_EQ(At(top_, 10, 10), RGB(0, 255, 0)) << "the child's corner on the parent";
    EXPECT_EQ(At(top_, 39, 29), RGB(0, 255, 0));
    EXPECT_EQ(At(top_, 40, 30), RGB(0, 0, 0)) << "outside the child";
    EXPECT_EQ(At(top_, 9, 10), RGB(0, 0, 0));
    EXPECT_EQ(At(child_, 0, 0), RGB(0, 255, 0));

    // Invalidating the parent reaches the child beneath the area.
    record_.messages.clear();
    InvalidateRect(top_, nullptr, FALSE);
    RECT childPending{};
    EXPECT_TRUE(GetUpdateRect(child_, &childPending, FALSE));
    EXPECT_EQ(childPending.right, 30);

    HDC top = GetDC(top_);
    const std::string path = ::testing::TempDir() + "qsvl_gdi_window.png";
    EXPECT_TRUE(PlatGdiWritePng(top, path));
    ReleaseDC(top_, top);
}

TEST_F(GdiWindows, WindowCallsRefuseWhatIsNoWindow) {
    HWND gone = child_;
    DestroyWindow(gone);
    EXPECT_EQ(GetDC(gone), nullptr);
    EXPECT_FALSE(InvalidateRect(gone, nullptr, TRUE));
    EXPECT_FALSE(UpdateWindow(gone));
    PAINTSTRUCT ps{};
    EXPECT_EQ(BeginPaint(gone, &ps), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_NE(screen, nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
