// Drawing one row of an owner-drawn list box or combo box of a page, as the control asks its
// page with WM_DRAWITEM, into a bitmap of the row's size; a window's client painted over in
// black, so that what paints it next shows.
#pragma once

#include <platform/user_control.h>
#include <platform/windows.h>

#include <vector>

// Every pixel of the drawn row of a list box (ODT_LISTBOX) or combo box (ODT_COMBOBOX), top row
// first; the bitmap is black before the control draws.
inline std::vector<COLORREF> DrawOwnerRow(HWND page, HWND list, UINT type, WORD controlId, int row, UINT state,
                                          int width, int height) {
    HDC screen = GetDC(list);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = type;
    draw.CtlID = controlId;
    draw.itemID = static_cast<UINT>(row);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = list;
    draw.hDC = dc;
    draw.rcItem = all;
    draw.itemData = static_cast<ULONG_PTR>(
        SendMessageW(list, type == ODT_COMBOBOX ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    SendMessageW(page, WM_DRAWITEM, controlId, reinterpret_cast<LPARAM>(&draw));
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(list, screen);
    return pixels;
}

inline std::vector<COLORREF> DrawListRow(HWND page, HWND list, WORD controlId, int row, UINT state, int width,
                                         int height) {
    return DrawOwnerRow(page, list, ODT_LISTBOX, controlId, row, state, width, height);
}

// The colour of the drawn row's bottom-right pixel: its background where the row's text is
// short and vertically centred.
inline COLORREF DrawListRowCorner(HWND page, HWND list, WORD controlId, int row, UINT state, int width, int height) {
    const std::vector<COLORREF> pixels = DrawListRow(page, list, controlId, row, state, width, height);
    return pixels[static_cast<size_t>((height - 2) * width + (width - 2))];
}

// Fills the window's client black; its update region is left as it was.
inline void BlackenClient(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
}

// The window painted again as it shows after a change (its page's own paints done first), and
// a DC on it to read what it shows; the caller releases the DC.
inline HDC RepaintedDC(HWND window) {
    PlatPumpMessages();
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    PlatPumpMessages();
    return GetDC(window);
}
