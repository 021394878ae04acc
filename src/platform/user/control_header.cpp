// The header control (SysHeader32): a row of column captions with widths, formats and item
// data; clicks on a caption (with HDS_BUTTONS) notify the parent with HDN_ITEMCLICKW. The
// list view keeps one as its child in report view.
#include "view_common.h"

#include <vector>

namespace plat::user {
namespace {

using namespace views;

// The defaults matter on insertion: whatever the caller's mask leaves out keeps them, so an item
// inserted with text alone is zero pixels wide and left-aligned.
struct HeaderItem {
    std::u16string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
};

// One instance per window, attached on WM_NCCREATE and detached on WM_NCDESTROY. The position of
// an item in the vector is both its index in messages and its place from left to right.
struct HeaderState {
    std::vector<HeaderItem> items;
    HFONT font = nullptr;
    int pressed = -1;  // the caption pushed by the mouse, until the button is released
};

HeaderState* State(HWND hwnd) { return StateOf<HeaderState>(hwnd); }

int Height(const HeaderState& s) { return TextHeight(s.font) + 6; }

// No positions are stored; the left edge is the sum of the widths before the item. With widths 50,
// 80 and 30, item 2 spans x 130 to 160. The index must already be checked, as nothing here guards
// the vector access.
RECT ItemRect(HWND hwnd, const HeaderState& s, int index) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int x = 0;
    for (int i = 0; i < index; ++i) x += s.items[static_cast<size_t>(i)].width;
    return RECT{x, 0, x + s.items[static_cast<size_t>(index)].width, client.bottom};
}

// Returns the index of the caption under the point, or -1 with HHT_NOWHERE, which includes the
// space right of the last caption. The right edge is exclusive, so neighbours never both match and
// a zero-width item can't be hit.
int HitTest(HWND hwnd, const HeaderState& s, POINT pt, UINT* flags) {
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const RECT r = ItemRect(hwnd, s, i);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= 0 && pt.y < client.bottom) {
            // The last three pixels of a caption count as its divider: for one spanning 50 to 130,
            // x 127 to 129 gives HHT_ONDIVIDER and 126 gives HHT_ONHEADER.
            if (flags) *flags = (pt.x >= r.right - 3) ? HHT_ONDIVIDER : HHT_ONHEADER;
            return i;
        }
    }
    if (flags) *flags = HHT_NOWHERE;
    return -1;
}

// Shared by insertion and update. Fields outside the mask stay as they were, a negative width
// becomes 0, and a null text pointer keeps the old text even when HDI_TEXT is set.
void CopyIn(HeaderItem& item, const HDITEMW& in) {
    if (in.mask & HDI_WIDTH) item.width = in.cxy < 0 ? 0 : in.cxy;
    if ((in.mask & HDI_TEXT) && in.pszText) item.text = in.pszText;
    if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) item.param = in.lParam;
}

LRESULT SetItem(HWND hwnd, int index, const HDITEMW& in) {
    HeaderState* s = State(hwnd);
    if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return FALSE;
    NMHEADERW nm{};
    nm.iItem = index;
    nm.pitem = const_cast<HDITEMW*>(&in);
    // A nonzero answer from the parent vetoes the change before anything is stored.
    if (Notify(hwnd, HDN_ITEMCHANGINGW, &nm.hdr)) return FALSE;
    // The parent's handler may have deleted items or destroyed the header, so the state is fetched
    // and the index checked again before the write.
    s = State(hwnd);
    if (!s || index >= static_cast<int>(s->items.size())) return FALSE;
    CopyIn(s->items[static_cast<size_t>(index)], in);
    Notify(hwnd, HDN_ITEMCHANGEDW, &nm.hdr);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

void Paint(HWND hwnd, HeaderState& s) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    paint.Prepare(s.font, GetSysColor(COLOR_BTNFACE));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, shadow);
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        const HeaderItem& item = s.items[static_cast<size_t>(i)];
        RECT r = ItemRect(hwnd, s, i);
        // The pressed fill goes first so that the divider, bottom line and label are drawn over
        // it.
        if (i == s.pressed) Fill(dc, r, GetSysColor(COLOR_BTNSHADOW));
        MoveToEx(dc, r.right - 1, r.top, nullptr);
        LineTo(dc, r.right - 1, r.bottom);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - 1);
        RECT text{r.left + 4, r.top, r.right - 4, r.bottom};
        const int justify = item.fmt & HDF_JUSTIFYMASK;
        DrawLabel(dc, item.text, text, GetSysColor(COLOR_BTNTEXT),
                  justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT);
    }
    // A pen can't be deleted properly while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(shadow);
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message still goes on to DefWindowProcW below, whose result lets window creation
    // continue. Messages that arrive while no state is attached get default handling only.
    if (msg == WM_NCCREATE) AttachState<HeaderState>(hwnd);
    HeaderState* s = State(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_NCDESTROY: DetachState<HeaderState>(hwnd); return 0;
        case WM_SETFONT:
            // The handle is only borrowed; the header never deletes it. The font also decides the
            // height answered by HDM_LAYOUT.
            s->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        case HDM_GETITEMCOUNT: return static_cast<LRESULT>(s->items.size());
        case HDM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const HDITEMW*>(lParam);
            if (!in) return -1;
            HeaderItem item;
            CopyIn(item, *in);
            // An index past the end appends: with 3 items, 10 becomes 3. A negative one passes
            // through the min and is refused before it reaches the insert.
            const int index = std::min(static_cast<int>(wParam), static_cast<int>(s->items.size()));
            if (static_cast<int>(wParam) < 0) return -1;
            s->items.insert(s->items.begin() + index, item);
            InvalidateRect(hwnd, nullptr, TRUE);
            return index;
        }
        case HDM_DELETEITEM: {
            const int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size())) return FALSE;
            s->items.erase(s->items.begin() + index);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case HDM_GETITEMW: {
            auto* out = reinterpret_cast<HDITEMW*>(lParam);
            const int index = static_cast<int>(wParam);
            if (!out || index < 0 || index >= static_cast<int>(s->items.size())) return FALSE;
            const HeaderItem& item = s->items[static_cast<size_t>(index)];
            if (out->mask & HDI_WIDTH) out->cxy = item.width;
            if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0)
                CopyTextOut(item.text, out->pszText, out->cchTextMax);
            if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
            if (out->mask & HDI_LPARAM) out->lParam = item.param;
            // Items have no separate display order, so the order is the index itself.
            if (out->mask & HDI_ORDER) out->iOrder = index;
            return TRUE;
        }
        case HDM_SETITEMW: {
            const auto* in = reinterpret_cast<const HDITEMW*>(lParam);
            return in ? SetItem(hwnd, static_cast<int>(wParam), *in) : FALSE;
        }
        case HDM_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            const int index = static_cast<int>(wParam);
            if (!out || index < 0 || index >= static_cast<int>(s->items.size())) return FALSE;
            *out = ItemRect(hwnd, *s, index);
            return TRUE;
        }
        case HDM_LAYOUT: {
            // The header takes its height off the top of the rectangle and answers where it goes.
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            const bool hidden = (Style(hwnd) & HDS_HIDDEN) != 0;
            const int height = hidden ? 0 : Height(*s);
            WINDOWPOS& wp = *layout->pwpos;
            wp = WINDOWPOS{};
            wp.hwnd = hwnd;
            // The position must be read before prc->top moves down. For a rectangle with top 0 and
            // a height of 20, the header gets y 0 and cy 20, and the top becomes 20. A hidden
            // header takes 0 and leaves the rectangle unchanged. The window isn't moved here; the
            // caller applies the WINDOWPOS.
            wp.x = layout->prc->left;
            wp.y = layout->prc->top;
            wp.cx = layout->prc->right - layout->prc->left;
            wp.cy = height;
            wp.flags = SWP_NOZORDER | SWP_NOACTIVATE;
            layout->prc->top += height;
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = HitTest(hwnd, *s, info->pt, &info->flags);
            return info->iItem;
        }
        case WM_LBUTTONDOWN: {
            if (!(Style(hwnd) & HDS_BUTTONS)) return 0;
            s->pressed = HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
            if (s->pressed >= 0) {
                // Capture brings the button release here even when the mouse has left the window.
                SetCapture(hwnd);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            // Saved first because ReleaseCapture sends WM_CAPTURECHANGED, which resets the field
            // to -1.
            const int pressed = s->pressed;
            s->pressed = -1;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (pressed < 0) return 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            // A click counts only if the button comes up over the caption it went down on;
            // dragging off cancels it. The state isn't touched after the notification, since the
            // parent's handler may alter or destroy the header.
            if (HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr) == pressed) {
                NMHEADERW nm{};
                nm.iItem = pressed;
                nm.iButton = 0;
                Notify(hwnd, HDN_ITEMCLICKW, &nm.hdr);
            }
            return 0;
        }
        case WM_CAPTURECHANGED: s->pressed = -1; return 0;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        // Nonzero reports the erase as done, which leaves the background to WM_PAINT.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
