// The tab control: a list of items (text, image index, state, application value), the
// selected and the focused item, rows of tabs sized from the font's real extents, the display
// area below them, and the notifications of a person's clicks and keys (TCN_SELCHANGING,
// whose non-zero answer refuses the change, then TCN_SELCHANGE; NM_CLICK at release).
#include "bars_common.h"

#include <algorithm>
#include <vector>

namespace plat::user {
namespace {

using namespace bars;

#ifndef ODT_TAB
// The control type that Paint puts into DRAWITEMSTRUCT for owner-drawn tabs; this value serves
// where the headers define no ODT_TAB.
constexpr UINT kOdtTab = 101;
#else
constexpr UINT kOdtTab = ODT_TAB;
#endif

// Margins of the layout: tabs start this far in, the selected tab grows by kLift, and the
// display area lies kFrame inside the panel's frame.
constexpr int kFirstX = 2;
constexpr int kTopY = 2;
constexpr int kLift = 2;
constexpr int kFrame = 4;
constexpr int kDefaultPadX = 6;
constexpr int kDefaultPadY = 3;
// Also the width that TCM_SETMINTABWIDTH restores when it is given a negative value.
constexpr int kDefaultMinWidth = 42;

struct TabItem {
    std::u16string text;
    int image = -1;
    DWORD state = 0;
    LPARAM param = 0;
    RECT rect{};  // from the last layout
    // The row in filling order, not the line on the screen: Layout may show row 0 lowest when it
    // holds the selected tab.
    int row = 0;
};

// Per-window record. The selected and focused members are -1 or an index into items, so inserting
// and deleting must shift both. The rectangles, rows and itemHeight are results of Layout and go
// stale when text, font, padding, selection or window size changes.
struct TabState {
    std::vector<TabItem> items;
    int selected = -1;
    int focused = -1;
    int padX = kDefaultPadX;
    int padY = kDefaultPadY;
    int minWidth = kDefaultMinWidth;
    int fixedWidth = 0;   // TCM_SETITEMSIZE
    int fixedHeight = 0;  // TCM_SETITEMSIZE
    // At least 1 even without items, so the panel keeps its place below one row of tabs.
    int rows = 1;
    int itemHeight = 0;
    int pressed = -1;  // the item a button press landed on, for NM_CLICK at release
};

// Places every tab: rows from left to right, wrapping with TCS_MULTILINE; the row holding the
// selected tab is the one next to the display area.
void Layout(HWND hwnd, TabState& s) {
    const DWORD style = StyleOf(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    const HFONT font = FontOf(hwnd);
    const int textHeight = TextSize(font, u"").cy;
    // A fixed height replaces the padding altogether. Otherwise, a text height of 16 with the
    // default padding of 3 gives 16 + 6 + 1 = 23.
    s.itemHeight = s.fixedHeight > 0 ? s.fixedHeight : textHeight + 2 * s.padY + 1;
    int widest = 0;
    std::vector<int> widths;
    for (const TabItem& it : s.items) {
        // The minimum applies after the padding: a text 20 wide gives 20 + 12 = 32 and is raised
        // to 42, while one 50 wide gives 62.
        const int w = std::max(static_cast<int>(TextSize(font, it.text).cx) + 2 * s.padX, s.minWidth);
        widths.push_back(w);
        widest = std::max(widest, w);
    }
    if (style & TCS_FIXEDWIDTH) {
        // Runs after the minimum was applied, so a fixed width from TCM_SETITEMSIZE may be
        // narrower than minWidth. Without one, the tabs all take the widest tab's width.
        for (int& w : widths) w = s.fixedWidth > 0 ? s.fixedWidth : widest;
    }
    // Rows in the order they fill.
    std::vector<int> rowOf(s.items.size(), 0);
    int row = 0;
    int x = kFirstX;
    const int limit = client.right - kFirstX;
    for (size_t i = 0; i < s.items.size(); ++i) {
        // The test of x against kFirstX keeps a tab wider than the control on its row instead of
        // leaving an empty row before it. With a client width of 200 the limit is 198: tabs of 80
        // start at 2 and 82, and the third would end at 242, so it wraps.
        if ((style & TCS_MULTILINE) && x > kFirstX && x + widths[i] > limit) {
            ++row;
            x = kFirstX;
        }
        rowOf[i] = row;
        x += widths[i] + ((style & TCS_BUTTONS) ? 3 : 0);
    }
    s.rows = s.items.empty() ? 1 : row + 1;
    // The selected tab's row moves next to the display area (the last line from the top).
    const int selectedRow = s.selected >= 0 ? rowOf[static_cast<size_t>(s.selected)] : s.rows - 1;
    auto lineOf = [&](int r) {
        if (r == selectedRow) return s.rows - 1;
        return r > selectedRow ? r - 1 : r;
    };
    // A second pass is needed because the lines depend on the total of rows and on the selected
    // tab's row, known only once the first pass has ended. It must advance x by the same steps as
    // that pass, or tabs would overrun the limit they were wrapped for.
    x = kFirstX;
    int current = -1;
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (rowOf[i] != current) {
            current = rowOf[i];
            x = kFirstX;
        }
        const int top = kTopY + lineOf(rowOf[i]) * s.itemHeight;
        s.items[i].rect = {x, top, x + widths[i], top + s.itemHeight};
        s.items[i].row = rowOf[i];
        x += widths[i] + ((style & TCS_BUTTONS) ? 3 : 0);
    }
}

// The panel's top edge in client coordinates, valid after Layout: two rows of 23 give 2 + 46 = 48.
// Paint and TCM_ADJUSTRECT both use it, so the drawn frame and the reported display area agree.
int PanelTop(const TabState& s) { return kTopY + s.rows * s.itemHeight; }

// Works on the rectangles of the last Layout. The selected tab is tested with its rectangle grown
// by kLift, so a click on its raised edge counts as a click on it. Returns -1 when no tab is hit.
int HitItem(const TabState& s, POINT pt) {
    for (size_t i = 0; i < s.items.size(); ++i) {
        RECT r = s.items[i].rect;
        if (static_cast<int>(i) == s.selected) InflateRect(&r, kLift, kLift);
        if (PtInRect(&r, pt)) return static_cast<int>(i);
    }
    return -1;
}

// The index stays unsigned, so a -1 passed as WPARAM becomes a huge number and fails the test.
bool ValidIndex(const TabState& s, WPARAM index) { return index < s.items.size(); }

// Moves the selection as a person does: TCN_SELCHANGING first (non-zero refuses), then the
// change, then TCN_SELCHANGE.
bool SelectByUser(HWND hwnd, TabState& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.selected) return false;
    if (Notify(hwnd, TCN_SELCHANGING, nullptr) != 0) return false;
    if (!IsWindow(hwnd)) return false;
    // The parent may have destroyed the control or deleted items while it handled TCN_SELCHANGING,
    // so the record is fetched again and the index checked again. From here on s must not be used,
    // as it may refer to a freed record.
    TabState* again = StateOf<TabState>(hwnd);
    if (!again || index >= static_cast<int>(again->items.size())) return false;
    again->selected = index;
    again->focused = index;
    Layout(hwnd, *again);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Sent last, when record and layout already show the new tab, so a parent asking TCM_GETCURSEL
    // gets the new index. Nothing touches the record afterwards, since the parent may destroy the
    // window here too.
    Notify(hwnd, TCN_SELCHANGE, nullptr);
    return true;
}

// Fills only the fields that the caller's mask asks for. Text is skipped without a buffer or with
// a size of zero or less, and the state is cut down to the bits in dwStateMask.
void ReadItem(const TabItem& it, TCITEMW& out) {
    if (out.mask & TCIF_TEXT) {
        if (out.pszText && out.cchTextMax > 0) CopyTextOut(it.text, out.pszText, out.cchTextMax);
    }
    if (out.mask & TCIF_IMAGE) out.iImage = it.image;
    if (out.mask & TCIF_PARAM) out.lParam = it.param;
    if (out.mask & TCIF_STATE) out.dwState = it.state & out.dwStateMask;
}

// Fields outside the mask keep their values, which for a new item are the defaults of TabItem. The
// text is copied, so the caller's buffer need not outlive the call.
void WriteItem(TabItem& it, const TCITEMW& in) {
    if ((in.mask & TCIF_TEXT) && in.pszText) it.text = std::u16string(reinterpret_cast<const char16_t*>(in.pszText));
    if (in.mask & TCIF_IMAGE) it.image = in.iImage;
    if (in.mask & TCIF_PARAM) it.param = in.lParam;
    // Only the bits in dwStateMask change: state 3 with mask 1 and value 0 becomes 2.
    if (in.mask & TCIF_STATE) it.state = (it.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

void Paint(HWND hwnd, TabState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    // The whole client area is filled here because WM_ERASEBKGND leaves the background alone.
    FillSys(dc, client, COLOR_BTNFACE);
    // With visual styles the panel, and the selected tab that opens into it, are the tab body
    // (the colour of the property-sheet pages the panel holds); without them the button face.
    const HBRUSH body = ControlsThemed() ? TabBodyBrush() : GetSysColorBrush(COLOR_BTNFACE);
    // The panel's frame; the selected tab opens into it.
    const int top = PanelTop(s);
    const RECT panel{client.left, top, client.right, client.bottom};
    // The panel is drawn before the tabs so that the selected tab can cover part of its top edge.
    // Button style has no panel.
    if (!(style & TCS_BUTTONS)) {
        FillRect(dc, &panel, body);
        Edge(dc, panel, true);
    }
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    const bool ownerDraw = (style & TCS_OWNERDRAWFIXED) != 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const TabItem& it = s.items[i];
        const bool selected = static_cast<int>(i) == s.selected;
        RECT r = it.rect;
        if (style & TCS_BUTTONS) {
            Edge(dc, r, !(selected || (it.state & TCIS_BUTTONPRESSED)));
        } else {
            if (selected) {
                r.left -= kLift;
                r.right += kLift;
                r.top -= kLift;
                r.bottom += 1;  // over the panel's top edge
            }
            // The selected tab takes the panel's brush, so tab and panel look like one surface.
            FillRect(dc, &r, selected ? body : GetSysColorBrush(COLOR_BTNFACE));
            Line(dc, r.left, r.bottom - 1, r.left, r.top, COLOR_BTNHIGHLIGHT);
            Line(dc, r.left, r.top, r.right - 1, r.top, COLOR_BTNHIGHLIGHT);
            Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - (selected ? 1 : 0), COLOR_3DDKSHADOW);
        }
        if (ownerDraw) {
            // The parent draws the content on top of the background and edges drawn above. It gets
            // the grown rectangle for the selected tab and the item's application value in
            // itemData; the text and focus rectangle below are then skipped.
            DRAWITEMSTRUCT dis{};
            dis.CtlType = kOdtTab;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = selected ? ODS_SELECTED : 0;
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = static_cast<ULONG_PTR>(it.param);
            if (HWND parent = GetParent(hwnd))
                SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = r;
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(it.text.c_str()), static_cast<int>(it.text.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && GetFocus() == hwnd) {
            RECT focus = r;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }
    // The control's font must be out of the DC before EndPaint gives the DC back.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The parent hears of the key first and may destroy the control or change its items in answer, so
// the record is fetched only after that. The new tab is chosen through SelectByUser, so the parent
// can refuse it.
LRESULT KeyDown(HWND hwnd, WPARAM key) {
    NMTCKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(key);
    Notify(hwnd, TCN_KEYDOWN, &kd.hdr);
    TabState* st = StateOf<TabState>(hwnd);
    if (!st || st->items.empty()) return 0;
    const int count = static_cast<int>(st->items.size());
    const int from = st->focused >= 0 ? st->focused : st->selected;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int to = -1;
    switch (key) {
        // Arrows stop at the ends instead of going round. With nothing focused or selected, from
        // is -1 and both arrows lead to tab 0.
        case VK_LEFT: to = std::max(0, from - 1); break;
        case VK_RIGHT: to = std::min(count - 1, from + 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = count - 1; break;
        case VK_TAB:
            if (!control) return 0;
            // Ctrl+Tab and Ctrl+Shift+Tab go round.
            to = ((from < 0 ? 0 : from) + (shift ? count - 1 : 1)) % count;
            break;
        default: return 0;
    }
    SelectByUser(hwnd, *st, to);
    return 0;
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Lifetime<TabState>(hwnd, msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (FontMessage(hwnd, msg, wParam, lParam, result)) {
        // Tab sizes come from the font, so a font message must be followed by a new layout.
        if (TabState* s = StateOf<TabState>(hwnd)) Layout(hwnd, *s);
        return result;
    }
    TabState* s = StateOf<TabState>(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const int count = static_cast<int>(s->items.size());
    switch (msg) {
        case TCM_GETITEMCOUNT: return count;
        case TCM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
            if (!in) return -1;
            // The inner limit keeps a large WPARAM from turning negative in the cast; the outer
            // one makes any index past the end append. With 3 items, index 10 inserts at 3.
            const int at = std::min(static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)), count);
            TabItem it;
            WriteItem(it, *in);
            s->items.insert(s->items.begin() + at, std::move(it));
            // Keeps the same tabs selected and focused when one is inserted before them: with tab
            // 2 selected, an insertion at 0 makes it 3. A value of -1 is never shifted, as at is
            // not negative.
            if (s->selected >= at) ++s->selected;
            if (s->focused >= at) ++s->focused;
            // The first item inserted becomes the selected one.
            if (s->selected < 0 && s->items.size() == 1) s->selected = s->focused = 0;
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return at;
        }
        case TCM_GETITEMW: {
            auto* out = reinterpret_cast<TCITEMW*>(lParam);
            if (!out || !ValidIndex(*s, wParam)) return FALSE;
            ReadItem(s->items[wParam], *out);
            return TRUE;
        }
        case TCM_SETITEMW: {
            const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
            if (!in || !ValidIndex(*s, wParam)) return FALSE;
            WriteItem(s->items[wParam], *in);
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEITEM: {
            if (!ValidIndex(*s, wParam)) return FALSE;
            const int at = static_cast<int>(wParam);
            s->items.erase(s->items.begin() + at);
            // Deleting the selected tab leaves no selection; no neighbour is chosen and the parent
            // is not notified. With tab 3 selected, deleting tab 1 makes it 2.
            auto shift = [at](int& index) {
                if (index == at) index = -1;
                else if (index > at) --index;
            };
            shift(s->selected);
            shift(s->focused);
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            s->items.clear();
            s->selected = s->focused = -1;
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TCM_GETCURSEL: return s->selected;
        // A change made by the program sends no notifications, unlike SelectByUser. An invalid
        // index leaves the selection alone and returns -1, which is also the answer when nothing
        // was selected before.
        case TCM_SETCURSEL: {
            if (!ValidIndex(*s, wParam)) return -1;
            const int previous = s->selected;
            s->selected = s->focused = static_cast<int>(wParam);
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        case TCM_GETCURFOCUS: return s->focused;
        case TCM_SETCURFOCUS: {
            if (!ValidIndex(*s, wParam)) return 0;
            // Buttons keep focus and selection apart; tabs select the focused tab.
            if (StyleOf(hwnd) & TCS_BUTTONS) {
                s->focused = static_cast<int>(wParam);
                InvalidateRect(hwnd, nullptr, TRUE);
            } else if (static_cast<int>(wParam) != s->selected) {
                // The parent gets both notifications here and can refuse, which TCM_SETCURSEL does
                // not allow.
                SelectByUser(hwnd, *s, static_cast<int>(wParam));
            }
            return 0;
        }
        case TCM_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || !ValidIndex(*s, wParam)) return FALSE;
            *out = s->items[wParam].rect;
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int index = HitItem(*s, info->pt);
            info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return index;
        }
        case TCM_GETROWCOUNT: return s->rows;
        case TCM_SETITEMSIZE: {
            // The old size must be taken before Layout overwrites it. Without a fixed width, the
            // first tab's laid-out width stands in, or 0 when there are no items.
            const LRESULT old = MAKELRESULT(s->fixedWidth > 0 ? s->fixedWidth : (count ? s->items[0].rect.right - s->items[0].rect.left : 0),
                                            s->itemHeight);
            // Zero or a negative value returns that dimension to automatic sizing, because Layout
            // uses only values above 0.
            s->fixedWidth = static_cast<SHORT>(LOWORD(lParam));
            s->fixedHeight = static_cast<SHORT>(HIWORD(lParam));
            Layout(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case TCM_SETPADDING:
            s->padX = static_cast<SHORT>(LOWORD(lParam));
            s->padY = static_cast<SHORT>(HIWORD(lParam));
            Layout(hwnd, *s);
            return 0;
        case TCM_SETMINTABWIDTH: {
            const int previous = s->minWidth;
            const int cx = static_cast<int>(lParam);
            s->minWidth = cx < 0 ? kDefaultMinWidth : cx;
            Layout(hwnd, *s);
            return previous;
        }
        // With one row of 23 the panel starts at 25 and the top offset is 25 + 4 - 2 = 27. A
        // window rectangle of (0, 0, 200, 100) gives the display area (4, 27, 196, 96), and TRUE
        // turns that back into the first. The offset follows the current number of rows, so the
        // answer can change when tabs wrap.
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            // FALSE: the display area of a window rectangle; TRUE: the window rectangle of a
            // display area.
            const int top = PanelTop(*s) + kFrame - 2;
            if (wParam) {
                r->left -= kFrame;
                r->right += kFrame;
                r->top -= top;
                r->bottom += kFrame;
            } else {
                r->left += kFrame;
                r->right -= kFrame;
                r->top += top;
                r->bottom -= kFrame;
            }
            return 0;
        }
        case TCM_HIGHLIGHTITEM: {
            if (!ValidIndex(*s, wParam)) return FALSE;
            DWORD& state = s->items[wParam].state;
            state = LOWORD(lParam) ? (state | TCIS_HIGHLIGHTED) : (state & ~static_cast<DWORD>(TCIS_HIGHLIGHTED));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DESELECTALL:
            // Releases the pressed buttons; with wParam TRUE all but the selected one.
            for (size_t i = 0; i < s->items.size(); ++i)
                if (!wParam || static_cast<int>(i) != s->selected) s->items[i].state &= ~static_cast<DWORD>(TCIS_BUTTONPRESSED);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SIZE:
            // The client width decides where TCS_MULTILINE rows wrap.
            Layout(hwnd, *s);
            return 0;
        case WM_GETDLGCODE: {
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            // Claims Ctrl+Tab so that a dialog passes it on to KeyDown; plain Tab is left to the
            // dialog for moving the focus. The lParam is null when the query concerns no
            // particular message.
            if (m && m->message == WM_KEYDOWN && m->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_LBUTTONDOWN: {
            const DWORD style = StyleOf(hwnd);
            if (style & TCS_FOCUSONBUTTONDOWN) SetFocus(hwnd);
            const int index = HitItem(*s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Recorded before SelectByUser, because its notifications may free the record.
            s->pressed = index;
            if (index >= 0) SelectByUser(hwnd, *s, index);
            return 0;
        }
        case WM_LBUTTONUP: {
            const int index = HitItem(*s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // A click counts only if press and release hit the same tab. The pressed index is
            // cleared before NM_CLICK goes out, as the parent may destroy the control in answer.
            const bool clicked = s->pressed >= 0 && index == s->pressed;
            s->pressed = -1;
            if (clicked) Notify(hwnd, NM_CLICK, nullptr);
            return 0;
        }
        case WM_RBUTTONUP: Notify(hwnd, NM_RCLICK, nullptr); return 0;
        case WM_KEYDOWN: return KeyDown(hwnd, wParam);
        case WM_SETFOCUS:
        // The focus rectangle is drawn only while the control has the focus, so both changes need
        // a repaint.
        case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // Reports the background as erased; Paint fills it, which avoids a flicker between the
        // two.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
