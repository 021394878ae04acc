// The window-tree renderer: paints a window and its visible descendants in Windows' order
// (WM_NCPAINT, then WM_ERASEBKGND and WM_PAINT, a parent before its children and the bottom
// of the Z order first) and writes the picture as a PNG; and a text description of a window
// tree for people and for golden tests.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/user_control.h>

#include <cstdio>

using namespace plat;
using namespace plat::user;

namespace {

void PaintTree(HWND hwnd, bool top) {
    if (!top && !IsWindowVisible(hwnd)) return;
    if (top || (GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)))
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    std::vector<HWND> children;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) PaintTree(*it, false);
}

void Describe(HWND hwnd, int depth, std::string& out) {
    WCHAR cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (style & WS_CHILD) {
        // Children in their parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    }
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += ToUtf8(std::u16string_view(cls));
    if (style & WS_CHILD) line += " #" + std::to_string(GetDlgCtrlID(hwnd));
    line += " \"" + ToUtf8(std::u16string_view(text)) + "\"";
    char place[96];
    std::snprintf(place, sizeof(place), " (%ld,%ld %ldx%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    line += place;
    line += (style & WS_VISIBLE) ? " visible" : " hidden";
    line += IsWindowEnabled(hwnd) ? " enabled" : " disabled";
    if (std::u16string_view(cls) == u"Button") {
        const DWORD type = static_cast<DWORD>(style) & BS_TYPEMASK;
        const bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                               type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        if (checkable) {
            const LRESULT check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
            line += check == BST_CHECKED ? " checked" : check == BST_INDETERMINATE ? " indeterminate" : " unchecked";
        }
        if (type == BS_DEFPUSHBUTTON) line += " default";
    }
    if (GetFocus() == hwnd) line += " focused";
    out += line + "\n";
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) Describe(c, depth + 1, out);
}

}  // namespace

bool PlatPaintWindowToPng(HWND window, const std::string& hostPath) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    PaintTree(window, true);
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    HDC source = GetWindowDC(window);
    // A top-level window's surface is the size of its window rectangle and holds nothing
    // else: it is written as it is, without a copy.
    if (GetAncestor(window, GA_ROOT) == window) {
        const bool written = source != nullptr && PlatGdiWritePng(source, hostPath);
        if (source != nullptr) ReleaseDC(window, source);
        return written;
    }
    // A child window's part of its top-level surface, copied into a picture of its own size.
    HDC memory = CreateCompatibleDC(source);
    HBITMAP picture = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, picture);
    const bool copied = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, source);
    const bool written = copied && PlatGdiWritePng(picture, hostPath);
    DeleteObject(picture);
    return written;
}

std::string PlatDescribeWindowTree(HWND window) {
    std::string out;
    if (IsWindow(window)) Describe(window, 0, out);
    return out;
}
