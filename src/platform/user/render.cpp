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
#include <vector>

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

// A visible popup of a top-level window: its picture and its place on the screen.
struct OwnedPicture {
    HBITMAP bitmap = nullptr;
    RECT place{};
};

bool OwnedBy(HWND popup, HWND window) {
    for (HWND o = GetWindow(popup, GW_OWNER); o != nullptr; o = GetWindow(o, GW_OWNER))
        if (o == window) return true;
    return false;
}

// The visible popups owned by the window, bottom of the Z order first, each painted where it
// is invalid (never forced: a popup its owner painted itself keeps that picture) and copied.
std::vector<OwnedPicture> TakeOwnedPopups(HWND window) {
    std::vector<HWND> top;
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) top.push_back(h);
    std::vector<OwnedPicture> out;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        HWND popup = *it;
        if (popup == window || !IsWindowVisible(popup) || !OwnedBy(popup, window)) continue;
        UpdateWindow(popup);
        RECT place{};
        GetWindowRect(popup, &place);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        if (width <= 0 || height <= 0) continue;
        HDC source = GetWindowDC(popup);
        if (source == nullptr) continue;
        HDC memory = CreateCompatibleDC(source);
        HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const bool copied = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(popup, source);
        if (copied) out.push_back({bitmap, place});
        else DeleteObject(bitmap);
    }
    return out;
}

void ReleasePictures(std::vector<OwnedPicture>& pictures) {
    for (const OwnedPicture& p : pictures) DeleteObject(p.bitmap);
    pictures.clear();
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

namespace {

// Paints the window and, for a top-level window, takes its popups first. False when the
// window is not live or has no area.
bool PaintForPicture(HWND window, std::vector<OwnedPicture>& popups, RECT& place) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // What a person sees over a top-level window: its visible popups (tips, balloons, open
    // lists) are taken as they stand before the window is repainted, since repainting the
    // window is no event of its own: a tip the window closes on a repaint is still in the
    // picture, as it is on the screen.
    if (GetAncestor(window, GA_ROOT) == window) popups = TakeOwnedPopups(window);
    PaintTree(window, true);
    GetWindowRect(window, &place);
    if (place.right <= place.left || place.bottom <= place.top) {
        ReleasePictures(popups);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The window's pixels (its part of its top-level surface) with the popups laid over them,
// bottom first, as a new bitmap.
HBITMAP Compose(HWND window, std::vector<OwnedPicture>& popups, const RECT& place) {
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HDC source = GetWindowDC(window);
    if (source == nullptr) {
        ReleasePictures(popups);
        return nullptr;
    }
    HDC memory = CreateCompatibleDC(source);
    HBITMAP picture = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, picture);
    bool copied = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    for (const OwnedPicture& p : popups) {
        HDC from = CreateCompatibleDC(memory);
        HGDIOBJ kept = SelectObject(from, p.bitmap);
        copied = BitBlt(memory, p.place.left - place.left, p.place.top - place.top, p.place.right - p.place.left,
                        p.place.bottom - p.place.top, from, 0, 0, SRCCOPY) != FALSE && copied;
        SelectObject(from, kept);
        DeleteDC(from);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, source);
    ReleasePictures(popups);
    if (!copied) {
        DeleteObject(picture);
        return nullptr;
    }
    return picture;
}

}  // namespace

bool PlatPaintWindowToPng(HWND window, const std::string& hostPath) {
    std::vector<OwnedPicture> popups;
    RECT place{};
    if (!PaintForPicture(window, popups, place)) return false;
    // A top-level window's surface is the size of its window rectangle: without popups it is
    // written as it is, without a copy.
    if (GetAncestor(window, GA_ROOT) == window && popups.empty()) {
        HDC source = GetWindowDC(window);
        const bool written = source != nullptr && PlatGdiWritePng(source, hostPath);
        if (source != nullptr) ReleaseDC(window, source);
        return written;
    }
    HBITMAP picture = Compose(window, popups, place);
    const bool written = picture != nullptr && PlatGdiWritePng(picture, hostPath);
    if (picture != nullptr) DeleteObject(picture);
    return written;
}

HBITMAP PlatPaintWindowPicture(HWND window) {
    std::vector<OwnedPicture> popups;
    RECT place{};
    if (!PaintForPicture(window, popups, place)) return nullptr;
    return Compose(window, popups, place);
}

std::string PlatDescribeWindowTree(HWND window) {
    std::string out;
    if (IsWindow(window)) Describe(window, 0, out);
    return out;
}
