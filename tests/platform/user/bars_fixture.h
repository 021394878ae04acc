// Test support of the bar and tab controls' tests: a visible parent window that records the
// notifications and scroll messages its controls send (with the codes read at the time) and
// lets a test answer WM_NOTIFY, and a look at the pixels the controls painted.
#pragma once

#include "user_fixture.h"

#include <platform/gdi.h>

namespace usertest {

struct Note {
    UINT message;  // WM_NOTIFY, WM_HSCROLL, WM_VSCROLL or WM_COMMAND
    UINT code;     // the notification code, or the scroll request
    int pos;       // the position a scroll message carries (HIWORD of wParam)
    HWND from;
};

class BarsTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent_ = TopLevel(WS_POPUP | WS_VISIBLE, u"parent", RECT{0, 0, 400, 300});
        ASSERT_NE(parent_, nullptr);
        Answers()[WM_NOTIFY] = [this](HWND, WPARAM, LPARAM lp) -> LRESULT {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
            notes_.push_back({WM_NOTIFY, hdr->code, 0, hdr->hwndFrom});
            const auto it = notifyAnswers_.find(hdr->code);
            return it == notifyAnswers_.end() ? 0 : it->second(hdr);
        };
        for (UINT m : {WM_HSCROLL, WM_VSCROLL}) {
            Answers()[m] = [this, m](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
                notes_.push_back({m, LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), reinterpret_cast<HWND>(lp)});
                return 0;
            };
        }
    }

    HWND Make(const char16_t* cls, DWORD style, RECT r, int id = 100, const char16_t* text = u"") {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }

    // The codes of the recorded notes of one message kind, in order.
    std::vector<UINT> Codes(UINT message) const {
        std::vector<UINT> out;
        for (const Note& n : notes_)
            if (n.message == message) out.push_back(n.code);
        return out;
    }

    // A pixel of a window's client area after everything pending was painted.
    static COLORREF At(HWND w, int x, int y) {
        UpdateWindow(GetAncestor(w, GA_ROOT));
        PlatPumpMessages();
        HDC dc = GetDC(w);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c;
    }

    HWND parent_ = nullptr;
    std::vector<Note> notes_;
    std::map<UINT, std::function<LRESULT(const NMHDR*)>> notifyAnswers_;
};

}  // namespace usertest
