// Test support of the standard controls' tests: a visible top-level window (of the logging
// class) as every control's parent, the notifications it received, and pixels of a window.
#pragma once

#include <platform/gdi.h>

#include "user_fixture.h"

namespace usertest {

class ControlTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = TopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(parent_, nullptr);
        Log().clear();
    }

    HWND Make(const char16_t* cls, DWORD style, const char16_t* text = u"", RECT r = {10, 10, 160, 34}, int id = 100) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }

    // The WM_COMMAND notification codes the parent received from control `id`, in order.
    std::vector<WORD> Codes(int id = 100) const {
        std::vector<WORD> out;
        for (const Logged& l : Log())
            if (l.hwnd == parent_ && l.message == WM_COMMAND && LOWORD(l.wParam) == id) out.push_back(HIWORD(l.wParam));
        return out;
    }

    static std::u16string TextOf(HWND hwnd) {
        WCHAR buf[512] = {};
        GetWindowTextW(hwnd, buf, 512);
        return std::u16string(buf);
    }

    static COLORREF Pixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }

    HWND parent_ = nullptr;
};

}  // namespace usertest
