// Dialogs from templates: the dialog window and its controls in dialog units of the dialog
// font, WM_SETFONT and WM_INITDIALOG with its focus answer, modeless dialogs, and the modal
// loop of DialogBoxParamW that ends at EndDialog.
#include "dialog_template.h"
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/gdi.h>
#include <platform/resources.h>
#include <platform/user_control.h>

// The dialog font and its metrics come from GDI in the same library.
#pragma weak CreateFontIndirectW
#pragma weak DeleteObject
#pragma weak GetDC
#pragma weak ReleaseDC
#pragma weak SelectObject
#pragma weak GetTextMetricsW
#pragma weak GetTextExtentPoint32W

namespace plat::user {
namespace {

// The hook and its context travel together, so a copy taken under the lock is a matching pair.
struct ModalHook {
    PlatModalIdleHook hook = nullptr;
    void* context = nullptr;
};

// Callers hold Lock() while they use the reference, for reading as well as for replacing the hook.
ModalHook& Hook() {
    static ModalHook h;
    return h;
}

// Turns dialog units into pixels: base is the font's width with divisor 4, or its height with
// divisor 8. MulDiv rounds to the nearest, so 14 units down with a height of 13 give 22.75, hence
// 23 pixels.
int Scale(int value, int base, int divisor) { return MulDiv(value, base, divisor); }

HFONT MakeDialogFont(const DialogTemplateData& t) {
    // The GDI functions are weak symbols, so their address is null when GDI is not linked in. A
    // null font sends the caller to DialogFontUnits for its measures.
    if (!(t.style & DS_SETFONT) || &CreateFontIndirectW == nullptr) return nullptr;
    LOGFONTW lf{};
    // A point size of 0x7FFF asks for the system's message font; it is the shell font here.
    const int points = t.pointSize == 0x7FFF ? 8 : t.pointSize;
    // A negative height asks for character height without internal leading. Eight points at 96 dpi
    // are 8 * 96 / 72 = 10.67, so -11.
    lf.lfHeight = -MulDiv(points, 96, 72);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic ? 1 : 0;
    lf.lfCharSet = t.charset;
    // One place is kept for the terminating zero, which the zeroed LOGFONTW already supplies.
    const std::u16string face = t.face.substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Dialog base units of a font: its average character width (over the 52 Latin letters,
// rounded) and its cell height, as the dialog manager measures them.
bool MeasureFont(HFONT font, int& cx, int& cy) {
    if (font == nullptr || &GetDC == nullptr || &ReleaseDC == nullptr || &SelectObject == nullptr ||
        &GetTextMetricsW == nullptr || &GetTextExtentPoint32W == nullptr)
        return false;
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return false;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    SIZE size{};
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const bool ok = GetTextMetricsW(dc, &tm) && GetTextExtentPoint32W(dc, kLetters, 52, &size);
    // The old font goes back before the DC is released, so that the dialog font is not left
    // selected in a DC when it is deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (!ok || tm.tmHeight <= 0 || size.cx <= 0) return false;
    // Rounds the average over 52 letters in integers: a width of 300 gives 300 / 26 = 11, then 12
    // / 2 = 6, for a true average of 5.77.
    cx = (size.cx / 26 + 1) / 2;
    cy = tm.tmHeight;
    return true;
}

// Finds a dialog resource and parses it within the size the resource reports. A resource that is
// found but cannot be parsed sets ERROR_INVALID_DATA.
std::optional<DialogTemplateData> LoadTemplate(HINSTANCE instance, LPCWSTR name) {
    HRSRC res = FindResourceW(instance, name, RT_DIALOG);
    if (res == nullptr) return std::nullopt;
    HGLOBAL data = LoadResource(instance, res);
    const DWORD size = SizeofResource(instance, res);
    if (data == nullptr || size == 0) return std::nullopt;
    auto t = ParseDialogTemplate(static_cast<const BYTE*>(LockResource(data)), size);
    if (!t) SetLastError(ERROR_INVALID_DATA);
    return t;
}

// Builds the dialog in a fixed order: styles, font and base units, hidden window, dialog state,
// controls, WM_INITDIALOG, and last the showing. Null means that creation failed or that the
// dialog was destroyed on the way.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplateData& t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal) {
    // The owner of a top-level dialog is the root of the window given.
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
    // A DS_CONTROL dialog sits inside another one: it loses its caption, and WS_EX_CONTROLPARENT
    // lets tab navigation reach its controls.
    if (style & DS_CONTROL) {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    // A modal dialog disables its owner, so it must be a top-level window and not a child of it.
    if (modal) style &= ~static_cast<DWORD>(WS_CHILD);
    HWND owner = parent;
    if (!(style & WS_CHILD) && parent) owner = RootOf(parent);

    HFONT font = MakeDialogFont(t);
    int baseX = 0;
    int baseY = 0;
    if (!MeasureFont(font, baseX, baseY)) DialogFontUnits(t.face, t.pointSize, t.weight, t.italic, baseX, baseY);

    // The template gives the size of the client area. AdjustWindowRectEx grows the rectangle by
    // the frame, after which left and top are usually negative.
    RECT r{0, 0, Scale(t.cx, baseX, 4), Scale(t.cy, baseY, 8)};
    AdjustWindowRectEx(&r, style, !t.menu.empty(), exStyle);
    int x = Scale(t.x, baseX, 4);
    int y = Scale(t.y, baseY, 8);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner) GetWindowRect(owner, &area);
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    } else if (!(style & WS_CHILD) && !(style & DS_ABSALIGN) && owner) {
        // Placed from the owner's client area.
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        // Adding the negative r.left and r.top moves the frame outwards, so that the client area,
        // not the frame, lands on the template's position.
        x += o.x + r.left;
        y += o.y + r.top;
    }

    // Keeps the class name alive, since cls may point into it until CreateWindowExW returns.
    std::u16string clsName;
    LPCWSTR cls = WC_DIALOG;
    if (t.cls.isOrdinal) {
        cls = MAKEINTRESOURCEW(t.cls.ordinal);
    } else if (!t.cls.text.empty()) {
        clsName = t.cls.text;
        cls = clsName.c_str();
    }
    const std::u16string title = t.title.isOrdinal ? std::u16string() : t.title.text;
    // Created without WS_VISIBLE, so that the dialog is not seen before its controls exist and
    // WM_INITDIALOG has run.
    HWND hDlg = CreateWindowExW(exStyle, cls, title.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE), x, y, width, height,
                                parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
    if (hDlg == nullptr) {
        // No dialog state owns the font yet, so it is deleted here. Once ownsFont is set below, it
        // belongs to the state.
        if (font && &DeleteObject != nullptr) DeleteObject(font);
        return nullptr;
    }
    {
        Guard g(Lock());
        auto w = Find(hDlg, false);
        if (!w) return nullptr;
        // The DWLP_ slots lie in the window's extra bytes, and a class named by the template may
        // have reserved fewer than they need.
        if (w->extra.size() < static_cast<size_t>(DLGWINDOWEXTRA)) w->extra.resize(DLGWINDOWEXTRA, 0);
        w->dialog = std::make_unique<DialogState>();
        w->dialog->modal = modal;
        w->dialog->font = font;
        w->dialog->ownsFont = font != nullptr;
        w->dialog->baseX = baseX;
        w->dialog->baseY = baseY;
    }
    // Set only after creation, so the dialog procedure does not get the messages sent while the
    // window was being created.
    SetWindowLongPtrW(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) SendMessageW(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItem& item : t.items) {
        std::u16string itemClass = item.cls.isOrdinal ? PredefinedClassName(item.cls.ordinal) : item.cls.text;
        // Both edges are scaled, not the width, so that neighbours meet. At base 6, x 5 and cx 5
        // give the edges 8 and 15, and a control starting at 10 units also begins at 15; a width
        // scaled alone would be 8 and overlap it.
        RECT ir{Scale(item.x, baseX, 4), Scale(item.y, baseY, 8), Scale(item.x + item.cx, baseX, 4),
                Scale(item.y + item.cy, baseY, 8)};
        const BYTE* data = item.creationData.empty() ? nullptr : item.creationData.data();
        // The raw title keeps an ordinal as 0xFFFF and its number, which is how a control is told
        // of a resource instead of a text. The control id travels in the menu argument, as for any
        // child window.
        HWND ctl = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), item.title.raw.c_str(),
                                   item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, hDlg,
                                   reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                                   const_cast<BYTE*>(data));
        if (ctl == nullptr) {
            // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise a single
            // failure takes the whole dialog down.
            if (t.style & DS_NOFAILCREATE) continue;
            DestroyWindow(hDlg);
            return nullptr;
        }
        if (font) SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    // WM_INITDIALOG names the control that would take the focus; TRUE asks for the default
    // focus: the first tab stop as the dialog stands after WM_INITDIALOG, which may have hidden
    // or disabled the control it was told of.
    HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    const LRESULT setFocus = SendMessageW(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The dialog procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(hDlg)) return nullptr;
    if (setFocus) {
        HWND target = GetNextDlgTabItem(hDlg, nullptr, FALSE);
        if (target) {
            DialogFocus(target);
            Guard g(Lock());
            if (auto w = Find(hDlg, false); w && w->dialog) w->dialog->savedFocus = target;
        }
    }
    // Only a template with WS_VISIBLE is shown here. A modal dialog is shown by RunModal whatever
    // its style says.
    if ((t.style & WS_VISIBLE) && IsWindow(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
    return IsWindow(hDlg) ? hDlg : nullptr;
}

// A window that is gone, or has no dialog state, counts as ended, and result then keeps the value
// the caller had. Otherwise result is refreshed on each call, ended or not.
bool Ended(HWND hDlg, INT_PTR& result) {
    Guard g(Lock());
    auto w = Find(hDlg, false);
    if (!w || !w->dialog) return true;
    result = w->dialog->result;
    return w->dialog->ended;
}

}  // namespace

// True when the thread has neither a message nor a timer, so that a wait could last for ever.
// PM_NOREMOVE leaves a message that is found in the queue for the loop.
bool NothingToWaitFor() {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) return false;
    auto q = CurrentQueue();
    std::lock_guard lock(q->mutex);
    return q->timers.empty();
}

// The hook is copied under the lock and called after its release, so that code run by the hook
// does not find the lock held.
void RunModalIdleHook(HWND window) {
    ModalHook h;
    {
        Guard g(Lock());
        h = Hook();
    }
    if (h.hook) h.hook(window, h.context);
}

bool HasModalIdleHook() {
    Guard g(Lock());
    return Hook().hook != nullptr;
}

namespace {

// Runs the dialog until EndDialog marks it, its window vanishes or WM_QUIT arrives. EndDialog only
// marks and hides; the window is destroyed here, after the loop.
INT_PTR RunModal(HWND hDlg, HWND owner) {
    bool disabledOwner = false;
    // Only an owner that was enabled is disabled and later enabled again, so one that was already
    // disabled stays as it was.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    INT_PTR result = 0;
    // EndDialog may already have been called in WM_INITDIALOG; the dialog is then never shown and
    // the loop does not start.
    if (!Ended(hDlg, result)) ShowWindow(hDlg, SW_SHOWNORMAL);
    const bool idleMessages = !(GetWindowLongPtrW(hDlg, GWL_STYLE) & DS_NOIDLEMSG);
    while (!Ended(hDlg, result)) {
        MSG msg;
        // Waiting messages are drained first, one for each pass, and the idle steps below run only
        // when the queue is empty.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message ends the loop and is left for the outer loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Gives the dialog its keyboard handling, such as Tab, Enter and Escape; only messages
            // it does not take are dispatched the usual way.
            if (!IsDialogMessageW(hDlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        // Idle: the owner hears of it, then the test's hook may act.
        if (idleMessages && owner) SendMessageW(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, reinterpret_cast<LPARAM>(hDlg));
        // The idle message and the hook both run foreign code that may end the dialog, so the mark
        // is read again after each.
        if (Ended(hDlg, result)) break;
        ModalHook h;
        {
            Guard g(Lock());
            h = Hook();
        }
        if (h.hook) h.hook(hDlg, h.context);
        if (Ended(hDlg, result)) break;
        // Asked after the hook has run, because the hook may have posted the input that keeps the
        // dialog going.
        if (NothingToWaitFor()) {
            // No input can come: the person closes the box.
            EndDialog(hDlg, IDCANCEL);
            break;
        }
        WaitMessage();
    }
    // Reads the result once more for the paths that left by break: after the EndDialog above it
    // becomes IDCANCEL.
    Ended(hDlg, result);
    // Needed when WM_QUIT ended the loop, as EndDialog has then not enabled the owner. It comes
    // before DestroyWindow so that the activation can return to the owner.
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(hDlg)) DestroyWindow(hDlg);
    return result;
}

}  // namespace

bool IsDialog(const Window& w) { return w.dialog != nullptr; }

HWND CreateDialogFromData(HINSTANCE instance, const DialogTemplateData& t, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateFromTemplate(instance, t, parent, proc, param, false);
}

void DialogFontUnits(std::u16string_view face, int pointSize, int weight, bool italic, int& cx, int& cy) {
    // Without GDI's fonts: the units of the 8-point shell font at 96 dpi, scaled by size; the
    // system font when no font is named.
    (void)weight;
    (void)italic;
    // With no face the units are 8 by 16; a face with no usable size, or with the message-font
    // size 0x7FFF, gets 6 by 13.
    if (face.empty() || pointSize <= 0 || pointSize == 0x7FFF) {
        cx = face.empty() ? 8 : 6;
        cy = face.empty() ? 16 : 13;
        return;
    }
    // A 10-point font gets 6 * 10 / 8 = 7.5, so 8 across, and 13 * 10 / 8 = 16.25, so 16 down. The
    // minimum of 1 keeps a tiny size from collapsing the layout to nothing.
    cx = std::max(1, MulDiv(6, pointSize, 8));
    cy = std::max(1, MulDiv(13, pointSize, 8));
}

// A null hook switches the idle hook off, and HasModalIdleHook then answers false.
void SetModalIdleHook(PlatModalIdleHook hook, void* context) {
    Guard g(Lock());
    Hook() = ModalHook{hook, context};
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

void PlatSetModalIdleHook(PlatModalIdleHook hook, void* context) { SetModalIdleHook(hook, context); }

extern "C" {

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    // A template in memory carries no size; it is read up to its own end.
    auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(lpTemplate), lpTemplate ? 0x100000 : 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    auto t = LoadTemplate(hInstance, lpTemplateName);
    if (!t) return nullptr;
    return CreateFromTemplate(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, false);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(hDialogTemplate), hDialogTemplate ? 0x100000 : 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The top-level window is taken even when a control was given, since that is the window the
    // modal loop has to disable.
    HWND owner = hWndParent ? RootOf(hWndParent) : nullptr;
    HWND hDlg = CreateFromTemplate(hInstance, *t, owner, lpDialogFunc, dwInitParam, true);
    // Null also comes back when the procedure destroyed the dialog in WM_INITDIALOG, so the caller
    // gets -1 for that too.
    if (hDlg == nullptr) return -1;
    return RunModal(hDlg, owner);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    auto t = LoadTemplate(hInstance, lpTemplateName);
    if (!t) return -1;
    HWND owner = hWndParent ? RootOf(hWndParent) : nullptr;
    HWND hDlg = CreateFromTemplate(hInstance, *t, owner, lpDialogFunc, dwInitParam, true);
    if (hDlg == nullptr) return -1;
    return RunModal(hDlg, owner);
}

// Marks the dialog as ended and stores the result; it does not destroy the window. RunModal sees
// the mark and finishes, while a modeless dialog stays until its program destroys it.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    HWND owner = nullptr;
    bool modal = false;
    {
        const auto w = Find(hDlg);
        if (!w) return FALSE;
        Guard g(Lock());
        if (!w->dialog) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->dialog->ended = true;
        w->dialog->result = nResult;
        modal = w->dialog->modal;
        owner = w->owner;
    }
    // The owner is enabled before the dialog goes, so that it takes the activation back.
    if (modal && owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (modal) ShowWindow(hDlg, SW_HIDE);
    PostMessageW(hDlg, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    const auto w = Find(hDlg);
    if (!w || lpRect == nullptr) return FALSE;
    Guard g(Lock());
    if (!w->dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Uses the base units stored at creation, so the result agrees with the layout of the dialog's
    // own controls: the rectangle 0, 0, 4, 8 becomes exactly one base unit each way.
    const int bx = w->dialog->baseX;
    const int by = w->dialog->baseY;
    lpRect->left = MulDiv(lpRect->left, bx, 4);
    lpRect->right = MulDiv(lpRect->right, bx, 4);
    lpRect->top = MulDiv(lpRect->top, by, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, by, 8);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits() {
    int cx = 0;
    int cy = 0;
    // An empty face selects the system font's units, 8 and 16, so the answer is 0x00100008 with
    // the height in the high word.
    DialogFontUnits(u"", 0, 0, false, cx, cy);
    return MAKELONG(cx, cy);
}

}  // extern "C"
