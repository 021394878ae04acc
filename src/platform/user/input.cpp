// Input as a person gives it: the mouse (hit testing, cursor, activation, button messages to
// the window under the pointer or the capture) and the keyboard (key state, key messages to
// the focus, characters through TranslateMessage), each followed by running the queue the
// way an application's message loop does.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/user_control.h>

#include <array>

namespace plat::user {
namespace {

struct InputState {
    std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
};

InputState& Input() {
    static InputState state;
    return state;
}

constexpr UINT WM_NCLBUTTONUP_ = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK_ = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN_ = 0x00A4;
constexpr UINT WM_NCRBUTTONUP_ = 0x00A5;

// The deepest visible, enabled window at a screen point within `window` (itself included)
// whose hit test is not HTTRANSPARENT: children in Z order, top first; a child that answers
// HTTRANSPARENT (a group box, a static) lets the siblings below it try, as the point may lie
// on a control the group box surrounds. Null when every candidate is transparent.
HWND Deepest(HWND window, POINT screen, LRESULT& hit) {
    RECT client{};
    GetClientRect(window, &client);
    POINT local = screen;
    ScreenToClient(window, &local);
    if (PtInRect(&client, local)) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
            if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) continue;
            RECT r{};
            GetWindowRect(child, &r);
            if (!PtInRect(&r, screen)) continue;
            if (HWND found = Deepest(child, screen, hit)) return found;
        }
    }
    hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    return hit == HTTRANSPARENT ? nullptr : window;
}

// The window that receives the mouse at a screen point: the capture, else the deepest
// visible, enabled window of `window`'s top-level window under the point that does not answer
// HTTRANSPARENT (hidden and disabled windows take no mouse input, so a click on a disabled
// control reaches the window below it). Answers the hit-test code too.
HWND Target(HWND window, POINT screen, LRESULT& hit) {
    HWND capture = GetCapture();
    if (capture) {
        hit = HTCLIENT;
        return capture;
    }
    HWND root = RootOf(window);
    if (HWND found = Deepest(root, screen, hit)) return found;
    return root;
}

WPARAM MouseKeys() {
    WPARAM k = 0;
    const auto& keys = Input().keys;
    if (keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

void PostMouse(HWND target, LRESULT hit, UINT clientMsg, UINT ncMsg, POINT screen) {
    // A window's own scroll bar that holds the mouse hears it as non-client input.
    if (GetCapture() == target) {
        if (const LRESULT held = WindowScrollBarHeld(target)) {
            if (ncMsg) PostMessageW(target, ncMsg, static_cast<WPARAM>(held), MAKELPARAM(screen.x, screen.y));
            return;
        }
    }
    if (hit == HTCLIENT || GetCapture() == target) {
        POINT local = screen;
        ScreenToClient(target, &local);
        PostMessageW(target, clientMsg, MouseKeys(), MAKELPARAM(local.x, local.y));
    } else if (ncMsg) {
        PostMessageW(target, ncMsg, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    }
}

POINT ToScreen(HWND window, POINT at) {
    ClientToScreen(window, &at);
    return at;
}

// One button going down or up at a point of `window`; with `pump` the thread's queue is then
// run as an application's loop runs it.
void Button(HWND window, POINT at, UINT button, bool down, bool doubleClick, bool pump = true) {
    const POINT screen = ToScreen(window, at);
    SetCursorPos(screen.x, screen.y);
    LRESULT hit = HTNOWHERE;
    HWND target = Target(window, screen, hit);
    if (!target) return;
    const UINT downMsg = button == VK_LBUTTON ? WM_LBUTTONDOWN : button == VK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    const UINT msg = down ? (doubleClick ? downMsg + 2 : downMsg) : downMsg + 1;
    if (down) {
        // The top-level window is activated by the click unless the window says otherwise.
        HWND root = RootOf(target);
        const LRESULT ma = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, msg));
        if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && root != GetActiveWindow() && !(GetWindowLongPtrW(root, GWL_STYLE) & WS_CHILD))
            ActivateWindow(root, WA_CLICKACTIVE);
        if (!IsWindow(target)) return;
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, msg));
        Input().keys[button] |= 0x80;
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
            if (pump) PlatPumpMessages();
            return;
        }
    } else {
        Input().keys[button] &= static_cast<BYTE>(~0x80);
    }
    UINT nc = 0;
    if (button == VK_LBUTTON) nc = down ? (doubleClick ? WM_NCLBUTTONDBLCLK_ : WM_NCLBUTTONDOWN) : WM_NCLBUTTONUP_;
    if (button == VK_RBUTTON) nc = down ? WM_NCRBUTTONDOWN_ : WM_NCRBUTTONUP_;
    PostMouse(target, hit, msg, nc, screen);
    if (pump) PlatPumpMessages();
}

// A press and its release: the release is input the thread reads once it has taken the
// press's messages, so a press that runs a loop of its own (a repeating button, a drag)
// sees the release in that loop, where it comes on a real machine; the release's window is
// found when it is read (the capture the press took, else the window under the pointer).
void PressAndRelease(HWND window, POINT at, UINT button, bool doubleClick) {
    Button(window, at, button, true, doubleClick, false);
    QueueInput([window, at, button] {
        // A window closed by the press leaves the release to whatever is under the pointer.
        if (IsWindow(window))
            Button(window, at, button, false, false, false);
        else
            Input().keys[button] &= static_cast<BYTE>(~0x80);
    });
    PlatPumpMessages();
}

HWND KeyTarget() {
    HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
}

void Key(UINT vk, bool down, bool pump = true) {
    auto& keys = Input().keys;
    const bool alt = (keys[VK_MENU] & 0x80) != 0;
    const bool wasDown = (keys[vk & 0xFF] & 0x80) != 0;
    if (down) {
        keys[vk & 0xFF] |= 0x80;
        if (!wasDown) keys[vk & 0xFF] ^= 0x01;
    } else {
        keys[vk & 0xFF] &= static_cast<BYTE>(~0x80);
    }
    HWND target = KeyTarget();
    if (!target) return;
    // lParam: repeat count 1, previous state, transition state for key up.
    LPARAM lParam = 1;
    if (wasDown) lParam |= 0x40000000;
    if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
    const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageW(target, msg, vk, lParam);
    if (pump) PlatPumpMessages();
}

}  // namespace

SHORT KeyStateOf(int virtualKey) {
    Guard g(Lock());
    const BYTE s = Input().keys[static_cast<size_t>(virtualKey) & 0xFF];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

WCHAR CharOfKey(UINT vk) {
    const bool shift = (KeyStateOf(VK_SHIFT) & 0x8000) != 0;
    if (vk >= 'A' && vk <= 'Z') return static_cast<WCHAR>(shift ? vk : vk + ('a' - 'A'));
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<WCHAR>(u'0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE: return u' ';
        case VK_RETURN: return u'\r';
        case VK_BACK: return 0x08;
        case VK_TAB: return u'\t';
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

void ResetInput() {
    Guard g(Lock());
    Input() = InputState{};
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

void PlatMouseMove(HWND window, POINT at) {
    const POINT screen = ToScreen(window, at);
    SetCursorPos(screen.x, screen.y);
    LRESULT hit = HTNOWHERE;
    HWND target = Target(window, screen, hit);
    MouseTrackingSaw(target, hit, screen);
    if (!target) return;
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    PostMouse(target, hit, WM_MOUSEMOVE, WM_NCMOUSEMOVE, screen);
    PlatPumpMessages();
}

void PlatMouseDown(HWND window, POINT at, UINT button) { Button(window, at, button, true, false); }
void PlatMouseUp(HWND window, POINT at, UINT button) { Button(window, at, button, false, false); }

void PlatClick(HWND window, POINT at) {
    PlatMouseMove(window, at);
    PressAndRelease(window, at, VK_LBUTTON, false);
}

void PlatDoubleClick(HWND window, POINT at) {
    PlatClick(window, at);
    // The second press is a double click where the class asks for them.
    LRESULT hit = HTNOWHERE;
    HWND target = Target(window, ToScreen(window, at), hit);
    const bool dbl = target && (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS);
    PressAndRelease(window, at, VK_LBUTTON, dbl);
}

void PlatRightClick(HWND window, POINT at) {
    PlatMouseMove(window, at);
    PressAndRelease(window, at, VK_RBUTTON, false);
}

void PlatClickWindow(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    PlatClick(window, POINT{r.right / 2, r.bottom / 2});
}

void PlatKeyDown(UINT virtualKey) { Key(virtualKey, true); }
void PlatKeyUp(UINT virtualKey) { Key(virtualKey, false); }

void PlatPressKey(UINT virtualKey) {
    // The release is read after the press, as a click's is.
    Key(virtualKey, true, false);
    QueueInput([virtualKey] { Key(virtualKey, false, false); });
    PlatPumpMessages();
}

void PlatTypeText(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= u'a' && c <= u'z') {
            PlatPressKey(static_cast<UINT>(c - u'a' + 'A'));
        } else if (c >= u'A' && c <= u'Z') {
            Key(VK_SHIFT, true);
            PlatPressKey(static_cast<UINT>(c));
            Key(VK_SHIFT, false);
        } else if ((c >= u'0' && c <= u'9') || c == u' ') {
            PlatPressKey(static_cast<UINT>(c));
        } else {
            // A character no plain key gives arrives as the character alone.
            HWND target = KeyTarget();
            if (target) PostMessageW(target, WM_CHAR, c, 1);
            PlatPumpMessages();
        }
    }
}

void PlatHover(HWND window, POINT at, UINT milliseconds) {
    PlatMouseMove(window, at);
    PlatAdvanceTime(milliseconds);
}

extern "C" {

SHORT WINAPI GetKeyState(int nVirtKey) { return KeyStateOf(nVirtKey); }
SHORT WINAPI GetAsyncKeyState(int vKey) { return static_cast<SHORT>(KeyStateOf(vKey) & 0x8000); }
UINT WINAPI GetDoubleClickTime() { return 500; }

}  // extern "C"
