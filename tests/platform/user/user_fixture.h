// Test support of the window-system tests: a fresh window system and machine root per test,
// a class whose procedure writes every message it receives to a log and lets a test answer
// chosen messages, and a builder of in-memory dialog templates.
#pragma once

#include <platform/commctrl.h>
#include <platform/control.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog_template_builder.h"
#include "machine_root.h"

namespace usertest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the logging procedure saw, in order, across every window of the class.
inline std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

// Answers a test gives to messages instead of DefWindowProcW, by message.
using Answer = std::function<LRESULT(HWND, WPARAM, LPARAM)>;
inline std::map<UINT, Answer>& Answers() {
    static std::map<UINT, Answer> answers;
    return answers;
}

inline LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, msg, wParam, lParam});
    const auto it = Answers().find(msg);
    if (it != Answers().end()) return it->second(hwnd, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline constexpr const char16_t* kLogClass = u"QsvlLogWindow";

// The messages of the log sent to one window (or to all when null), in order, keeping only
// those in `keep` when it is not empty.
inline std::vector<UINT> MessagesOf(HWND hwnd, const std::vector<UINT>& keep = {}) {
    std::vector<UINT> out;
    for (const Logged& l : Log()) {
        if (hwnd && l.hwnd != hwnd) continue;
        if (!keep.empty() && std::find(keep.begin(), keep.end(), l.message) == keep.end()) continue;
        out.push_back(l.message);
    }
    return out;
}

class UserTest : public MachineRootTest {
protected:
    void SetUp() override {
        PlatResetWindowSystem();
        Log().clear();
        Answers().clear();
        PlatSetTickCount(1000000);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = LoggingProc;
        wc.cbWndExtra = 32;
        wc.lpszClassName = kLogClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    void TearDown() override {
        PlatResetWindowSystem();
        Answers().clear();
    }

    static HWND TopLevel(DWORD style = WS_OVERLAPPEDWINDOW, const char16_t* text = u"top", RECT r = {100, 100, 500, 400}) {
        return CreateWindowExW(0, kLogClass, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                               nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, int id, DWORD style = WS_VISIBLE, RECT r = {10, 10, 110, 40},
                      const char16_t* cls = kLogClass, const char16_t* text = u"") {
        return CreateWindowExW(0, cls, text, WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

using ::TemplateBuilder;  // tests/support/dialog_template_builder.h

}  // namespace usertest
