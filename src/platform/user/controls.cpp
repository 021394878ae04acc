// The standard controls' procedures as far as the dialog manager needs them: buttons with
// their check, push and focus state, clicks and notifications; statics with their image;
// and the fonts and dialog codes of the other standard classes. Their lists, edit text and
// ranges come with the controls themselves: until then those messages fail plainly.
#include "user_internal.h"

#include <platform/gdi.h>
#include <platform/kernel.h>

#include <cstring>

using namespace plat::user;

namespace {

LONG_PTR Slot(HWND hwnd, int offset) { return GetWindowLongPtrW(hwnd, offset); }
void SetSlot(HWND hwnd, int offset, LONG_PTR value) { SetWindowLongPtrW(hwnd, offset, value); }

// Byte offsets into the window's extra bytes, each slot a LONG_PTR, so the class needs room for
// both. For a button the first slot holds the check in its low two bits plus kPushed and kFocus;
// StaticProc keeps an image handle there instead.
constexpr int kState = 0;
constexpr int kFont = 8;
constexpr LONG_PTR kPushed = BST_PUSHED;
constexpr LONG_PTR kFocus = BST_FOCUS;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Sent, not posted: the parent's handler has run by the time this returns and may have destroyed
// the control, so later code must not rely on the window.
void NotifyParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Writes the low two bits and leaves push and focus alone. Buttons without a check ignore it, and
// a two-state button takes BST_INDETERMINATE as checked.
void SetCheck(HWND hwnd, LONG_PTR check) {
    const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    if (!IsCheckType(type)) return;
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
    const LONG_PTR state = Slot(hwnd, kState);
    SetSlot(hwnd, kState, (state & ~static_cast<LONG_PTR>(3)) | (check & 3));
    // A radio button is a tab stop while it is checked.
    if (IsRadioType(type)) {
        const DWORD style = StyleOf(hwnd);
        const DWORD next = check ? (style | WS_TABSTOP) : (style & ~static_cast<DWORD>(WS_TABSTOP));
        if (next != style) SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    }
}

// An auto radio button checked by a click unchecks the other auto radio buttons of its group.
void CheckInGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent) {
        // The group walk is circular and ends on coming back to hwnd.
        for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd; h = GetNextDlgGroupItem(parent, h, FALSE)) {
            // Style bits mean different things in different classes, so the window is also asked
            // for DLGC_RADIOBUTTON before it is treated as a radio button.
            if ((StyleOf(h) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
                SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    // Checked last, after the rest of the group is cleared, and also when there is no parent to
    // walk.
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// Shared by the mouse and Space. The auto types change their own check, through BM_SETCHECK so
// that a subclass sees it; the others leave the check to the parent. BN_CLICKED goes last, so its
// handler reads the new check.
void Click(HWND hwnd) {
    const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    const LONG_PTR check = Slot(hwnd, kState) & 3;
    switch (type) {
        case BS_AUTOCHECKBOX: SendMessageW(hwnd, BM_SETCHECK, check ? BST_UNCHECKED : BST_CHECKED, 0); break;
        // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, and 2 back to 0.
        case BS_AUTO3STATE: SendMessageW(hwnd, BM_SETCHECK, (check + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
        default: break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, bool pushed) {
    const LONG_PTR state = Slot(hwnd, kState);
    SetSlot(hwnd, kState, pushed ? (state | kPushed) : (state & ~kPushed));
}

// handled is separate from the result because 0 is a proper answer to both messages; the control
// procedures call this before their own switch or tests.
LRESULT FontMessages(HWND hwnd, UINT msg, WPARAM wParam, bool& handled) {
    handled = true;
    if (msg == WM_SETFONT) {
        SetSlot(hwnd, kFont, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    if (msg == WM_GETFONT) return Slot(hwnd, kFont);
    handled = false;
    return 0;
}

// WM_PAINT of a control: its painter between BeginPaint and EndPaint (paint.cpp).
LRESULT PaintControl(HWND hwnd, void (*painter)(HWND, HDC)) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        painter(hwnd, dc);
        EndPaint(hwnd, &ps);
    }
    return 0;
}

}  // namespace

namespace plat::user {

// A click is a press and a release: kPushed is set by the mouse or Space going down, and only a
// release that still finds it set calls Click. Losing the capture or the focus in between clears
// it and cancels the click.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT font = FontMessages(hwnd, msg, wParam, handled);
    if (handled) return font;
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & BS_TYPEMASK;
    switch (msg) {
        case WM_GETDLGCODE:
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (IsCheckType(type)) return DLGC_BUTTON;
            return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_NCHITTEST:
            // Lets the mouse reach the controls that a group box surrounds.
            if (type == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case BM_GETCHECK: return IsCheckType(type) ? (Slot(hwnd, kState) & 3) : 0;
        case BM_SETCHECK: SetCheck(hwnd, static_cast<LONG_PTR>(wParam)); return 0;
        case BM_GETSTATE: return Slot(hwnd, kState) & (3 | kPushed | kFocus);
        case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
        case BM_SETSTYLE: {
            // Only the low 16 bits, the button's own styles, are replaced; the window styles above
            // them stay.
            const DWORD next = (style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
            return 0;
        }
        case BM_CLICK: {
            // As a person's click: down and up inside the button.
            SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
            // Point (0, 0) lies inside any client area that is not empty, so this release passes
            // the PtInRect test.
            SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // These report the second press and do not take it as a push, so its release finds
            // kPushed clear and makes no click. Other buttons fall through, and two quick clicks
            // count as two.
            if (IsRadioType(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY)) {
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (type == BS_GROUPBOX) return 0;
            SetCapture(hwnd);
            SetFocus(hwnd);
            // Set last, so a WM_CAPTURECHANGED or WM_KILLFOCUS during the two calls above cannot
            // clear it.
            SetPushed(hwnd, true);
            return 0;
        case WM_LBUTTONUP: {
            // Read before ReleaseCapture, whose WM_CAPTURECHANGED clears the bit.
            const bool pushed = (Slot(hwnd, kState) & kPushed) != 0;
            SetPushed(hwnd, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            RECT r;
            GetClientRect(hwnd, &r);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pushed && PtInRect(&r, pt)) Click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED: SetPushed(hwnd, false); return 0;
        case WM_PAINT: return PaintControl(hwnd, PaintButton);
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) SetPushed(hwnd, true);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && (Slot(hwnd, kState) & kPushed)) {
                SetPushed(hwnd, false);
                Click(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            SetSlot(hwnd, kState, Slot(hwnd, kState) | kFocus);
            if (style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Dropping the push here keeps a Space or mouse button released after the focus has
            // gone from clicking.
            SetSlot(hwnd, kState, Slot(hwnd, kState) & ~(kFocus | kPushed));
            if (style & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT font = FontMessages(hwnd, msg, wParam, handled);
    if (handled) return font;
    const DWORD style = StyleOf(hwnd);
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_STATIC;
        // Without SS_NOTIFY the static is transparent to the mouse, so clicks go to what lies
        // beneath it.
        case WM_NCHITTEST: return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            if (style & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
            return 0;
        case STM_SETIMAGE:
        case STM_SETICON: {
            const LONG_PTR old = Slot(hwnd, kState);
            // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The old handle
            // goes back to the caller, and nothing is destroyed here.
            SetSlot(hwnd, kState, msg == STM_SETICON ? static_cast<LONG_PTR>(wParam) : lParam);
            return old;
        }
        case STM_GETIMAGE:
        case STM_GETICON: return Slot(hwnd, kState);
        case WM_PAINT: return PaintControl(hwnd, PaintStatic);
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// One procedure for more than one class; the class name is looked at only to choose the dialog
// code, and fonts work as in the other controls.
LRESULT CALLBACK PlainControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT font = FontMessages(hwnd, msg, wParam, handled);
    if (handled) return font;
    WCHAR cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    const std::u16string_view name(cls);
    if (msg == WM_GETDLGCODE) {
        if (name == u"Edit") return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (name == u"ScrollBar") return DLGC_WANTARROWS;
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    }
    // The control's own messages: not built yet, so they fail as a control answers failure.
    const bool edit = msg >= EM_GETSEL && msg <= EM_CHARFROMPOS;
    const bool list = msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT;
    const bool combo = msg >= CB_GETEDITSEL && msg <= CB_INITSTORAGE;
    const bool scroll = msg >= SBM_SETPOS && msg <= 0x00EA;
    if (edit || list || combo || scroll) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        // The ranges are tested without regard to the class, so the answer follows the message:
        // list and combo messages get their error value, edit and scroll messages get 0.
        return list ? LB_ERR : combo ? CB_ERR : 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
