// The dialog manager: DefDlgProcW (the dialog procedure's answers, DWLP_MSGRESULT, the
// default button, focus kept across activation, WM_CLOSE as Cancel), keyboard navigation in
// IsDialogMessageW (Tab, arrows, Enter, Escape, mnemonics), and the dialog-item helpers.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/gdi.h>
#include <platform/nls.h>

#include <algorithm>
#include <string>

#pragma weak DeleteObject

using namespace plat;
using namespace plat::user;

// Moves the focus the way keyboard navigation does: a control that reports DLGC_HASSETSEL also
// gets its whole text selected, so typing replaces it. IsWindow is asked after SetFocus because
// the focus messages run other code, which may destroy the control.
void plat::user::DialogFocus(HWND control) {
    SetFocus(control);
    if (IsWindow(control) && (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageW(control, EM_SETSEL, 0, -1);
}

namespace {

// Messages whose answer is the dialog procedure's return value itself, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    switch (msg) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORMSGBOX:
        case WM_INITDIALOG:
        case 0x0037:  // WM_QUERYDRAGICON
        case WM_VKEYTOITEM: return true;
        default: return false;
    }
}

// The pointer refers into the window's own record, so callers hold the lock for as long as they
// use it. It is null when the window is gone or has no dialog state.
DialogState* StateOf(HWND hDlg) {
    auto w = Find(hDlg, false);
    return w && w->dialog ? w->dialog.get() : nullptr;
}

// Looks at the control's own style bits. A window that no longer exists yields style 0, which
// lacks WS_VISIBLE and so is skipped as well.
bool IsNavigable(HWND h) {
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Takes a snapshot of the direct children in sibling order, which is also the tab order. Callers
// send messages while they walk the list, and a copy stays walkable if a handler adds, moves or
// destroys a control.
std::vector<HWND> Controls(HWND hDlg) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

// The buttons themselves hold the answer: the first child that reports DLGC_DEFPUSHBUTTON is the
// current default.
HWND DefaultButton(HWND hDlg) {
    for (HWND h : Controls(hDlg))
        if (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return h;
    return nullptr;
}

// Returns the focus to the control recorded by SaveFocus. That handle may be stale by now, so it
// must still be a window inside this dialog; otherwise the first tab stop takes the focus. The
// handle is copied under the lock and used after it is released.
void RestoreFocus(HWND hDlg) {
    HWND target = nullptr;
    {
        Guard g(Lock());
        if (DialogState* d = StateOf(hDlg)) target = d->savedFocus;
    }
    if (!target || !IsWindow(target) || !IsChild(hDlg, target)) target = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    if (target) SetFocus(target);
}

// Records the focus when it lies inside the dialog. If it is elsewhere, or nowhere, the earlier
// record stays for RestoreFocus.
void SaveFocus(HWND hDlg) {
    HWND focus = GetFocus();
    if (focus && IsChild(hDlg, focus)) {
        Guard g(Lock());
        if (DialogState* d = StateOf(hDlg)) d->savedFocus = focus;
    }
}

// Sends the dialog the click notification directly, without involving the button. `button` may be
// null: Enter and Escape still deliver IDOK or IDCANCEL to a dialog that has no such control.
void PressButton(HWND hDlg, int id, HWND button) {
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Handles what the dialog procedure did not, as called from DefDlgProcW. Cases without dialog
// behaviour of their own end in DefWindowProcW.
LRESULT DefaultDialogHandling(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: return 0;
        case WM_ERASEBKGND: return EraseDialogBackground(hDlg, reinterpret_cast<HDC>(wParam));
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // A dialog textured with the tab body (a property sheet's page) gives it to its
            // background and to the statics and buttons on it; any other the system colours.
            if (HBRUSH texture = DialogTextureColor(hDlg, msg, reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(texture);
            return DefWindowProcW(hDlg, msg, wParam, lParam);
        case WM_CLOSE: {
            // Closing a dialog is its Cancel button (when that is not disabled).
            HWND cancel = GetDlgItem(hDlg, IDCANCEL);
            // The command is posted, so it runs after WM_CLOSE has returned. The dialog is not
            // destroyed here; that is up to whoever handles IDCANCEL. A dialog without a Cancel
            // button still gets the command, with a null handle.
            if (!cancel || IsWindowEnabled(cancel))
                PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
                SaveFocus(hDlg);
            else
                RestoreFocus(hDlg);
            return 0;
        case WM_SETFOCUS: RestoreFocus(hDlg); return 0;
        case WM_SHOWWINDOW:
            // wParam is zero when the window is being hidden, so the focus is recorded before it
            // moves away.
            if (!wParam) SaveFocus(hDlg);
            return DefWindowProcW(hDlg, msg, wParam, lParam);
        case WM_SETFONT: {
            Guard g(Lock());
            // The font made from the template stays the dialog's own (deleted with it) when it is
            // set again; another font replaces and deletes it.
            if (DialogState* d = StateOf(hDlg); d && d->font != reinterpret_cast<HFONT>(wParam)) {
                // DeleteObject is a weak symbol, so its address is null when nothing in the
                // program supplies it. The test must come before the call.
                if (d->ownsFont && d->font && &DeleteObject != nullptr) DeleteObject(d->font);
                d->font = reinterpret_cast<HFONT>(wParam);
                // A font set from outside belongs to its sender, so the dialog will not delete it
                // later.
                d->ownsFont = false;
            }
            return 0;
        }
        case WM_GETFONT: {
            Guard g(Lock());
            DialogState* d = StateOf(hDlg);
            return d ? reinterpret_cast<LRESULT>(d->font) : 0;
        }
        case DM_GETDEFID: {
            UINT id = 0;
            {
                Guard g(Lock());
                if (DialogState* d = StateOf(hDlg)) id = d->defaultId;
            }
            // An id stored by DM_SETDEFID wins. Without one, the button that currently reports
            // itself as default is looked up, outside the lock because that sends messages.
            if (id == 0) {
                HWND def = DefaultButton(hDlg);
                if (def) id = static_cast<UINT>(GetDlgCtrlID(def));
            }
            // The id goes in the low word and the marker DC_HASDEFID in the high word, which lets
            // the caller tell a real answer from 0.
            return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: {
            const UINT id = static_cast<UINT>(wParam);
            // The old default push button becomes a plain one, the new one the default.
            HWND old = DefaultButton(hDlg);
            HWND next = id ? GetDlgItem(hDlg, static_cast<int>(id)) : nullptr;
            // The old default is demoted before the new one is promoted, so two buttons do not
            // show as default together. If both are the same button, it is left alone.
            if (old && old != next) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            // A control that is not a plain push button keeps its style, though its id is still
            // stored as the default below.
            if (next && (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            Guard g(Lock());
            if (DialogState* d = StateOf(hDlg)) d->defaultId = id;
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            HWND target = nullptr;
            // The low word of lParam selects the meaning of wParam: a control handle when nonzero,
            // otherwise a direction, where nonzero means backwards.
            if (LOWORD(lParam))
                target = reinterpret_cast<HWND>(wParam);
            else
                target = GetNextDlgTabItem(hDlg, GetFocus(), wParam ? TRUE : FALSE);
            if (target && IsWindow(target)) DialogFocus(target);
            return 0;
        }
        case WM_NCDESTROY: {
            HFONT owned = nullptr;
            {
                Guard g(Lock());
                // The font is detached under the lock and deleted after it. Clearing the fields
                // leaves nothing behind that could be deleted a second time.
                if (DialogState* d = StateOf(hDlg); d && d->ownsFont) {
                    owned = d->font;
                    d->font = nullptr;
                    d->ownsFont = false;
                }
            }
            if (owned && &DeleteObject != nullptr) DeleteObject(owned);
            return DefWindowProcW(hDlg, msg, wParam, lParam);
        }
        default: return DefWindowProcW(hDlg, msg, wParam, lParam);
    }
}

// Finds the next control for Tab (`group` false) or for the arrow keys (`group` true), wrapping at
// the ends. The group case first narrows the list to the group around `from`, and the same
// circular search then serves both.
HWND StepTab(HWND hDlg, HWND from, bool previous, bool group) {
    std::vector<HWND> all = Controls(hDlg);
    if (all.empty()) return nullptr;
    if (group) {
        // The group: from the nearest control at or before `from` with WS_GROUP to the last
        // control before the next WS_GROUP.
        auto it = std::find(all.begin(), all.end(), from);
        if (it == all.end()) return nullptr;
        // A control that itself carries WS_GROUP starts its own group. With the style on controls
        // 0 and 3 of six and `from` at 4, start moves back to 3 and end runs on to 6, giving
        // controls 3 to 5.
        size_t start = static_cast<size_t>(it - all.begin());
        while (start > 0 && !(GetWindowLongPtrW(all[start], GWL_STYLE) & WS_GROUP)) --start;
        size_t end = start + 1;
        while (end < all.size() && !(GetWindowLongPtrW(all[end], GWL_STYLE) & WS_GROUP)) ++end;
        std::vector<HWND> members(all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(end));
        all.swap(members);
    }
    const size_t n = all.size();
    // n stands for "not in the list", so the search can begin at either end when there is no
    // starting control.
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (all[i] == from) at = i;
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        // With four controls and `at` 1, forward visits 2, 3, 0, 1 and backward visits 0, 3, 2, 1.
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. Without a
        // start, forward begins at 0 and backward at 3. The last step lands on `from` itself, so a
        // lone tab stop finds itself.
        if (at == n)
            i = previous ? n - step : step - 1;
        else
            i = previous ? (at + n - step) % n : (at + step) % n;
        HWND h = all[i];
        if (!IsNavigable(h)) continue;
        // Arrow keys ignore WS_TABSTOP, so they can reach the radio buttons of a group in which
        // one button alone is a tab stop.
        if (!group && !(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP)) continue;
        return h;
    }
    return from && IsWindow(from) ? from : nullptr;
}

// ---- Mnemonics ---------------------------------------------------------------------------

// The character after the single '&' of a control's text ("&&" is a plain '&'), or 0.
WCHAR MnemonicOf(std::u16string_view text) {
    // Writing the bound as i + 1 < size handles empty text and a trailing '&' without reading past
    // the end. In "Save && &Exit" the doubled sign is skipped as a pair and the result is 'E'.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1];
    }
    return 0;
}

// Folds ASCII letters alone: 'd' becomes 'D', while an accented letter is unchanged and has to
// match exactly.
WCHAR FoldCase(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// A control of the dialog whose text marks `c`, searched from the control after the focus
// on and wrapping; hidden and disabled controls and SS_NOPREFIX statics are skipped.
HWND FindMnemonic(HWND hDlg, WCHAR c) {
    const std::vector<HWND> all = Controls(hDlg);
    if (all.empty()) return nullptr;
    HWND focus = GetFocus();
    // The search starts one past the focused control, or past the control that contains the focus,
    // as when an edit sits inside a combo box. The focused control is therefore tried last, and
    // pressing a shared letter repeatedly cycles through its controls. If the focus is on the last
    // of five, start is 5 and 5 % 5 wraps to 0.
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == focus || (focus && IsChild(all[i], focus))) start = i + 1;
    for (size_t step = 0; step < all.size(); ++step) {
        HWND h = all[(start + step) % all.size()];
        if (!IsNavigable(h)) continue;
        const LRESULT code = SendMessageW(h, WM_GETDLGCODE, 0, 0);
        const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
        const bool isStatic = (code & DLGC_STATIC) != 0;
        if (isStatic && (style & SS_NOPREFIX)) {
            // SS_NOPREFIX is a static's style; a group box shares the bit with another meaning.
            WCHAR cls[16] = {};
            GetClassNameW(h, cls, 16);
            if (lstrcmpiW(cls, u"Static") == 0) continue;
        }
        WCHAR text[256] = {};
        GetWindowTextW(h, text, 256);
        const WCHAR mark = MnemonicOf(text);
        if (mark != 0 && FoldCase(mark) == FoldCase(c)) return h;
    }
    return nullptr;
}

// Alt+letter, or a plain letter where the focus does not take characters: the control
// marked with the letter acts. A push button is pressed, a check box or radio button is
// focused and clicked, a static (or group box) hands the focus to the next tab stop, any
// other control takes the focus (an edit with its text selected).
bool DialogMnemonic(HWND hDlg, const MSG& m) {
    const WCHAR c = static_cast<WCHAR>(m.wParam);
    // Tab, Enter, Escape and space also arrive as characters; rejecting them here leaves them to
    // IsDialogMessageW.
    if (c <= u' ') return false;
    if (m.message == WM_CHAR) {
        // A plain letter may be typing, so the control receiving it is asked first and is given
        // the message itself to judge by. Alt+letter skips this question.
        const LRESULT code = m.hwnd ? SendMessageW(m.hwnd, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)) : 0;
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    }
    HWND target = FindMnemonic(hDlg, c);
    if (!target) return m.message == WM_SYSCHAR;  // an unmatched Alt+letter is dropped
    LRESULT code = SendMessageW(target, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(hDlg, target, FALSE);
        // GetNextDlgTabItem falls back to its starting control when it finds no tab stop. The
        // label then has nothing to hand the focus to, and the key is simply consumed.
        if (!next || next == target) return true;
        target = next;
        code = SendMessageW(target, WM_GETDLGCODE, 0, 0);
    }
    // Push buttons report DLGC_BUTTON as well, so they must be tested before the general button
    // case. Pressing one this way leaves the focus where it was.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        PressButton(hDlg, GetDlgCtrlID(target), target);
    } else if (code & DLGC_BUTTON) {
        SetFocus(target);
        SendMessageW(target, BM_CLICK, 0, 0);
    } else {
        DialogFocus(target);
    }
    return true;
}

}  // namespace

extern "C" {

// Gives the dialog procedure the first chance, then falls back to DefaultDialogHandling. The
// procedure's address is read under the lock, but the call is made after the lock is released,
// since the procedure may do anything, including destroying the dialog.
LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    DLGPROC proc = nullptr;
    {
        Guard g(Lock());
        auto w = Find(hDlg, false);
        if (!w) return 0;
        // The dialog slots lie in the window's extra bytes below DWLP_USER. A window with fewer
        // bytes has no procedure slot to read and goes straight to the default handling.
        if (w->extra.size() >= static_cast<size_t>(DWLP_USER)) proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC));
    }
    if (proc) {
        // The result slot is cleared before each call, so a stale answer is never returned.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (AnswersDirectly(Msg)) {
            // For WM_INITDIALOG even FALSE is a real answer: it says the procedure has set the
            // focus itself. For the other direct messages zero means unhandled, so the default,
            // such as a control's colour, still applies.
            if (handled || Msg == WM_INITDIALOG) return handled;
        } else if (handled) {
            // The result slot disappears with the window, so it is read only if the procedure has
            // not destroyed the dialog.
            return IsWindow(hDlg) ? GetWindowLongPtrW(hDlg, DWLP_MSGRESULT) : 0;
        }
        if (!IsWindow(hDlg)) return 0;
    }
    return DefaultDialogHandling(hDlg, Msg, wParam, lParam);
}

// TRUE means the message has been fully dealt with, including translation and dispatch, so the
// caller's message loop must not dispatch it again. FALSE means it does not belong to this dialog.
BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    if (lpMsg == nullptr || !IsWindow(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    const UINT msg = lpMsg->message;
    if ((msg == WM_SYSCHAR || msg == WM_CHAR) && DialogMnemonic(hDlg, *lpMsg)) return TRUE;
    if (msg == WM_KEYDOWN || msg == WM_CHAR) {
        const LRESULT code = lpMsg->hwnd ? SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)) : 0;
        const WPARAM key = lpMsg->wParam;
        // A control that wants all keys, or this particular message, bypasses navigation, and the
        // key is dispatched to it as usual below.
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
            if (msg == WM_CHAR && (key == u'\t' || key == u'\r' || key == 0x1B)) return TRUE;  // the key already acted
            if (msg == WM_KEYDOWN) {
                switch (key) {
                    case VK_TAB:
                        // Breaking out of the switch leads to the normal dispatch at the end, so
                        // the control receives the key itself.
                        if (code & DLGC_WANTTAB) break;
                        // Moving by message rather than by a direct call lets the dialog procedure
                        // override the step.
                        SendMessageW(hDlg, WM_NEXTDLGCTL, (KeyStateOf(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
                        return TRUE;
                    case VK_LEFT:
                    case VK_UP:
                    case VK_RIGHT:
                    case VK_DOWN: {
                        if (code & DLGC_WANTARROWS) break;
                        HWND focus = GetFocus();
                        if (!focus || !IsChild(hDlg, focus)) break;
                        HWND next = GetNextDlgGroupItem(hDlg, focus, key == VK_LEFT || key == VK_UP);
                        // In a group of one the search returns the focused control itself. Nothing
                        // moves then, but the arrow key is still consumed.
                        if (next && next != focus) {
                            SetFocus(next);
                            // Moving onto an automatic radio button checks it, as a click does.
                            const LONG_PTR style = GetWindowLongPtrW(next, GWL_STYLE);
                            if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                                (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                                SendMessageW(next, BM_CLICK, 0, 0);
                        }
                        return TRUE;
                    }
                    case VK_RETURN: {
                        HWND focus = GetFocus();
                        // Enter on a focused, enabled push button presses that button, even when
                        // another one is the default.
                        if (focus && IsChild(hDlg, focus) &&
                            (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
                            IsWindowEnabled(focus)) {
                            PressButton(hDlg, GetDlgCtrlID(focus), focus);
                            return TRUE;
                        }
                        const LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
                        // The high word shows whether the dialog named a default at all; if not,
                        // Enter means IDOK.
                        const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                        HWND button = GetDlgItem(hDlg, id);
                        // A disabled default button swallows Enter, while a missing one still
                        // sends its id with a null handle. Escape below follows the same rule for
                        // IDCANCEL.
                        if (!button || IsWindowEnabled(button)) PressButton(hDlg, id, button);
                        return TRUE;
                    }
                    case VK_ESCAPE: {
                        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
                        if (!cancel || IsWindowEnabled(cancel)) PressButton(hDlg, IDCANCEL, cancel);
                        return TRUE;
                    }
                    default: break;
                }
            }
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!Find(hDlg)) return nullptr;
    // A control outside the dialog counts as no start, so the search begins at the first control,
    // or at the last when going backwards.
    if (hCtl && !IsChild(hDlg, hCtl)) hCtl = nullptr;
    return StepTab(hDlg, hCtl, bPrevious != FALSE, false);
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!Find(hDlg)) return nullptr;
    // Groups are runs of siblings, so the start must be a direct child of the dialog. Otherwise
    // the answer is the first tab stop, or the last when going backwards.
    if (hCtl == nullptr || GetParent(hCtl) != hDlg) return GetNextDlgTabItem(hDlg, nullptr, bPrevious);
    return StepTab(hDlg, hCtl, bPrevious != FALSE, true);
}

// Searches direct children in sibling order, so when ids are duplicated the first one wins.
// Controls nested deeper are not found.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    if (!Find(hDlg)) return nullptr;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == nIDDlgItem) return h;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    Guard g(Lock());
    const Window* w = FindLocked(hWnd);
    if (!w) return 0;
    // A top-level window has no control id, so the answer is 0, the same as for a window that does
    // not exist.
    return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // A missing item gives 0, which cannot be told apart from a control that answered 0.
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    // The buffer is emptied before the lookup, so a missing item leaves the caller with an empty
    // string rather than old contents.
    if (lpString && cchMax > 0) lpString[0] = 0;
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? static_cast<UINT>(GetWindowTextW(item, lpString, cchMax)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    // The same bits read differently by sign: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
    // when not. The text is pure ASCII, so widening it character by character is enough.
    const std::string text = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
    const std::u16string wide(text.begin(), text.end());
    return SetDlgItemTextW(hDlg, nIDDlgItem, wide.c_str());
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    // Set to FALSE up front so that each early return below reports failure. Without this flag a
    // caller cannot tell a failed parse from a real 0.
    if (lpTranslated) *lpTranslated = FALSE;
    WCHAR buffer[64] = {};
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // Text of 63 or more characters is refused here, so a number cut short by the buffer is not
    // parsed.
    if (!item || GetWindowTextLengthW(item) >= 63) return 0;
    GetWindowTextW(item, buffer, 64);
    // Leading blanks, a sign when signed, decimal digits, trailing blanks; nothing else.
    const std::u16string_view s(buffer);
    size_t i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    bool negative = false;
    // In unsigned mode a sign is not skipped, so "-5" stops before its first digit and fails.
    if (bSigned && i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    const size_t digits = i;
    unsigned long long value = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + static_cast<unsigned>(s[i] - u'0');
        // Checking after each digit keeps the next product small: at most 4294967295 * 10 + 9,
        // which fits easily in 64 bits.
        if (value > 0xFFFFFFFFull) return 0;
        ++i;
    }
    // No digit was consumed, as with empty text or a lone sign.
    if (i == digits) return 0;
    while (i < s.size() && s[i] == u' ') ++i;
    if (i != s.size()) return 0;
    if (bSigned) {
        // The negative range reaches one further than the positive: "-2147483648" is accepted and
        // "2147483648" is refused.
        if ((!negative && value > 0x7FFFFFFFull) || (negative && value > 0x80000000ull)) return 0;
        if (lpTranslated) *lpTranslated = TRUE;
        // The sign is applied in 64 bits, where 2147483648 can be negated without overflow. A
        // negative result comes back as its bit pattern, so "-5" returns 0xFFFFFFFB.
        const long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        return static_cast<UINT>(static_cast<int>(v));
    }
    if (lpTranslated) *lpTranslated = TRUE;
    return static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, uCheck, 0);
    // TRUE reports that the control was found, whatever it made of the message.
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    // A missing button gives 0, which reads as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    // Each button of the id range is told whether it is the checked one.
    if (!Find(hDlg)) return FALSE;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(h);
        // Both ends of the range are included, and the ids need not follow sibling order. If
        // nIDCheckButton lies outside the range, all buttons in it are cleared.
        if (id >= nIDFirstButton && id <= nIDLastButton)
            SendMessageW(h, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

}  // extern "C"
