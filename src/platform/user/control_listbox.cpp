// The list box: items with text and data, sorted or in order, single, multiple and extended
// selection, owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM, WM_COMPAREITEM, WM_DELETEITEM),
// the top index and its scrolling, keyboard and mouse selection with the LBN_* notifications,
// and painting. The list a combo box drops down ("ComboLBox") is a list box that reports a
// person's choices to its combo box instead of notifying a parent.
#include "control_text.h"

#include "../plat_internal.h"

#include <platform/user_control.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::user {
namespace {

// One entry of the list. A list without strings keeps the caller's value in `data` and leaves
// `text` empty. `selected` counts only in multiple and extended selection lists; a
// single-selection list uses ListState::selected instead.
struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // owner-drawn variable lists
};

// The state of one list window. All positions are item indexes, so inserting or deleting an item
// must shift `selected`, `caret` and `anchor` to keep them on the same items. For `selected` and
// `anchor`, -1 means none; `caret` rests at 0 in an empty list.
struct ListState {
    std::vector<Item> items;
    int selected = -1;  // single-selection lists
    int caret = 0;      // the item with the focus rectangle
    int anchor = -1;    // where extended selection ranges start
    // The first item drawn. SetTop, deletions, height changes and WM_SIZE clamp it to 0..MaxTop.
    int top = 0;
    int itemHeight = 16;
    HFONT font = nullptr;
    bool focused = false;
    // Set by a press on an item and cleared by the release; mouse moves change the selection only
    // while it is set.
    bool tracking = false;
    HWND combo = nullptr;  // the combo box a drop-down list belongs to
    // Set through ComboListDropped. It stays false for a list that is part of its combo box and
    // does not drop down.
    bool dropped = false;
    bool ignoreRelease = false;  // the release of the press that opened the drop-down
    bool bar = false;            // made with WS_VSCROLL: the bar shows while items are out of view
};

ControlRecords<ListState>& Records() {
    static ControlRecords<ListState> records;
    return records;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool OwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool Variable(DWORD style) { return (style & LBS_OWNERDRAWVARIABLE) != 0; }
// A plain list always holds strings; an owner-drawn one does only with LBS_HASSTRINGS. This
// decides whether an item parameter is read as a text pointer or as a bare value, so every reader
// of such a parameter must ask it first.
bool HasStrings(DWORD style) { return !OwnerDrawn(style) || (style & LBS_HASSTRINGS); }
bool MultipleSel(DWORD style) { return (style & LBS_MULTIPLESEL) != 0; }
bool ExtendedSel(DWORD style) { return (style & LBS_EXTENDEDSEL) != 0; }
bool AnyMulti(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, INT_PTR i) { return i >= 0 && i < Count(s); }

// The window owner-draw and colour messages go to, and the control it names in them: a
// drop-down list speaks for its combo box.
HWND Owner(HWND hwnd, const ListState& s) { return s.combo ? GetParent(s.combo) : GetParent(hwnd); }
HWND Speaker(HWND hwnd, const ListState& s) { return s.combo ? s.combo : hwnd; }
UINT CtlType(const ListState& s) { return s.combo ? ODT_COMBOBOX : ODT_LISTBOX; }

// Gives at least 1, even when an owner measured an item as 0, so loops that add up row heights
// always advance and every item has a row that can be hit.
int HeightOf(HWND hwnd, const ListState& s, int i) {
    if (Variable(StyleOf(hwnd)) && Valid(s, i)) return std::max(1, s.items[static_cast<size_t>(i)].height);
    return std::max(1, s.itemHeight);
}

int ClientHeight(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

// How many items from `top` are wholly visible (at least one).
int FullyVisible(HWND hwnd, const ListState& s, int top) {
    const int h = ClientHeight(hwnd);
    int y = 0, n = 0;
    for (int i = top; i < Count(s); ++i) {
        // With a client height of 50 and items of 16, the bottoms fall at 16, 32, 48 and 64, so
        // three items count and the fourth, cut off, does not.
        y += HeightOf(hwnd, s, i);
        if (y > h) break;
        ++n;
    }
    // One is the floor even when the first item is taller than the window, so paging still moves
    // and EnsureVisible comes to an end.
    return std::max(1, n);
}

// The largest top index: the last items fill the list.
int MaxTop(HWND hwnd, const ListState& s) {
    const int h = ClientHeight(hwnd);
    int y = 0;
    int top = Count(s);
    // Walks back from the end while whole items still fit. Ten items of 16 in a height of 50 leave
    // room for three, so the result is 7.
    while (top > 0 && y + HeightOf(hwnd, s, top - 1) <= h) {
        y += HeightOf(hwnd, s, top - 1);
        --top;
    }
    // When not even the last item fits, the loop leaves `top` at the count; this brings it back to
    // the last item, or to 0 for an empty list.
    return std::min(top, std::max(0, Count(s) - 1));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// A list made with WS_VSCROLL shows its bar only while some items are out of view, as the
// system's list does (LBS_DISABLENOSCROLL keeps it, disabled): its range is the items, its
// page the items shown, its position the top item.
void SyncBar(HWND hwnd, const ListState& s) {
    if (!s.bar) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range is inclusive: ten items give 0..9. With a page of 3 the highest position the bar
    // can reach is 7, the same value MaxTop gives.
    si.nMax = std::max(0, Count(s) - 1);
    // An empty list has the range 0..0; a page of 1 covers it, so there is nothing to scroll.
    si.nPage = static_cast<UINT>(Count(s) == 0 ? 1 : FullyVisible(hwnd, s, s.top));
    si.nPos = s.top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Content, top item or item heights changed: the bar follows and the list repaints.
void Redraw(HWND hwnd, const ListState& s) {
    SyncBar(hwnd, s);
    Redraw(hwnd);
}

void SetTop(HWND hwnd, ListState& s, int top) {
    // Callers rely on this clamp and pass positions that may be out of range, such as the item
    // count for SB_BOTTOM or a negative index from the wheel.
    const int next = std::clamp(top, 0, MaxTop(hwnd, s));
    if (next != s.top) {
        s.top = next;
        Redraw(hwnd, s);
    }
}

// Scrolls no further than needed: an item above the view becomes the top one, an item below it
// becomes the last one wholly shown.
void EnsureVisible(HWND hwnd, ListState& s, int i) {
    if (!Valid(s, i)) return;
    if (i < s.top) {
        SetTop(hwnd, s, i);
        return;
    }
    // Moves down one item at a time because, with varying heights, the number that fits depends on
    // the top chosen. With three visible, top 0 and item 5 wanted, it stops at top 3, which shows
    // items 3 to 5.
    int top = s.top;
    while (top < i && i >= top + FullyVisible(hwnd, s, top)) ++top;
    SetTop(hwnd, s, top);
}

// The rectangle is in client coordinates measured from the top item, and is given for items out of
// view too. With top 3 and a height of 16, item 5 starts at 32 and item 1 at -32.
// PlatChooseListItem uses the negative values to know which way to scroll.
RECT ItemRect(HWND hwnd, const ListState& s, int i) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int y = 0;
    if (i >= s.top)
        for (int k = s.top; k < i; ++k) y += HeightOf(hwnd, s, k);
    else
        for (int k = i; k < s.top; ++k) y -= HeightOf(hwnd, s, k);
    return RECT{0, y, client.right, y + HeightOf(hwnd, s, i)};
}

// The one place that knows where the selection is stored: in the items for multiple and extended
// lists, in `selected` for single ones. Reading either field directly gives wrong answers for the
// other kind.
bool IsSelected(HWND hwnd, const ListState& s, int i) {
    if (!Valid(s, i)) return false;
    return AnyMulti(StyleOf(hwnd)) ? s.items[static_cast<size_t>(i)].selected : i == s.selected;
}

UINT StateOf(HWND hwnd, const ListState& s, int i) {
    UINT state = 0;
    if (IsSelected(hwnd, s, i)) state |= ODS_SELECTED;
    if (s.focused && i == s.caret) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

// Fills in the request from the current state, so a caller must change selection, caret or focus
// before calling. For a drop-down list the type, identifier and window are those of the combo box.
void SendDrawItem(HWND hwnd, const ListState& s, HDC dc, int i, UINT action) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = CtlType(s);
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(Speaker(hwnd, s)));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = action;
    dis.itemState = StateOf(hwnd, s, i);
    dis.hwndItem = Speaker(hwnd, s);
    dis.hDC = dc;
    dis.rcItem = ItemRect(hwnd, s, i);
    dis.itemData = Valid(s, i) ? s.items[static_cast<size_t>(i)].data : 0;
    // The owner draws with the list's font selected.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SendMessageW(Owner(hwnd, s), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    // The device context belongs to the caller, which goes on using it or releases it, so its
    // former font is put back.
    SelectObject(dc, oldFont);
}

// An item cut off by the lower edge counts as shown; only its top has to lie inside the client
// area.
bool ItemShown(HWND hwnd, const ListState& s, int i) {
    if (!Valid(s, i) || i < s.top || !IsWindowVisible(hwnd)) return false;
    return ItemRect(hwnd, s, i).top < ClientHeight(hwnd);
}

// An item's selection or focus changed: an owner-drawn list has its owner draw that item now
// (ODA_SELECT or ODA_FOCUS); a plain list repaints.
void ItemChanged(HWND hwnd, const ListState& s, int i, UINT action) {
    if (!OwnerDrawn(StyleOf(hwnd))) {
        Redraw(hwnd);
        return;
    }
    // An item out of view needs no drawing now; it gets its new state when a later paint reaches
    // it.
    if (!ItemShown(hwnd, s, i)) return;
    // This drawing happens outside WM_PAINT, so it takes its own device context and must release
    // it after the owner returns.
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    SendDrawItem(hwnd, s, dc, i, action);
    ReleaseDC(hwnd, dc);
}

// Changes one item in a multiple or extended selection list, without telling the owner of a new
// selection. An item already in the wanted state is left alone, which lets SelectRange walk the
// whole list and redraw just the items that change.
void SetSelected(HWND hwnd, ListState& s, int i, bool on) {
    if (!Valid(s, i)) return;
    Item& item = s.items[static_cast<size_t>(i)];
    if (item.selected == on) return;
    item.selected = on;
    ItemChanged(hwnd, s, i, ODA_SELECT);
}

// Single selection: the selected item becomes `i` (or none).
void SelectSingle(HWND hwnd, ListState& s, int i) {
    if (s.selected == i) return;
    const int old = s.selected;
    // The new value is stored before either item is redrawn, because StateOf reads it: the old
    // item must be drawn as unselected and the new one as selected. An index outside the list
    // clears the selection.
    s.selected = Valid(s, i) ? i : -1;
    if (old >= 0) ItemChanged(hwnd, s, old, ODA_SELECT);
    if (s.selected >= 0) ItemChanged(hwnd, s, s.selected, ODA_SELECT);
}

// Moves the caret without checking the index, so callers pass one already validated or clamped.
// Without the focus nothing is redrawn, as the focus rectangle is not showing.
void SetCaret(HWND hwnd, ListState& s, int i) {
    if (i == s.caret) return;
    const int old = s.caret;
    // Set before the redraws so that the old item is drawn without ODS_FOCUS and the new one with
    // it.
    s.caret = i;
    if (s.focused) {
        if (Valid(s, old)) ItemChanged(hwnd, s, old, ODA_FOCUS);
        if (Valid(s, i)) ItemChanged(hwnd, s, i, ODA_FOCUS);
    }
}

// A person changed the selection.
void UserSelectionChanged(HWND hwnd, const ListState& s) {
    // Reached from keyboard and mouse handling only. Selection changes made through LB_ messages
    // do not come here, so a program that sets the selection gets no notification of its own act.
    if (s.combo) ComboListReport(s.combo, ComboListEvent::SelectionChanged);
    else if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
}

// Records which items are selected. Input handlers take one before and one after their changes and
// compare them, so steps that cancel out, or a range that was already selected, cause no
// notification.
std::vector<bool> Snapshot(HWND hwnd, const ListState& s) {
    std::vector<bool> out(s.items.size());
    for (int i = 0; i < Count(s); ++i) out[static_cast<size_t>(i)] = IsSelected(hwnd, s, i);
    return out;
}

int MeasureItem(HWND hwnd, const ListState& s, int itemId, ULONG_PTR data) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = CtlType(s);
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(Speaker(hwnd, s)));
    mis.itemID = static_cast<UINT>(itemId);
    RECT client{};
    GetClientRect(hwnd, &client);
    mis.itemWidth = static_cast<UINT>(client.right);
    // The font's height is filled in beforehand, so an owner that leaves the field alone gets rows
    // one text line high.
    mis.itemHeight = static_cast<UINT>(FontHeight(s.font));
    mis.itemData = data;
    SendMessageW(Owner(hwnd, s), WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    return static_cast<int>(mis.itemHeight);
}

// Takes the data as an argument rather than reading it from the list, because deletion and reset
// have already removed the item by the time this is sent.
void DeleteItemMessage(HWND hwnd, const ListState& s, int i, ULONG_PTR data) {
    DELETEITEMSTRUCT dis{};
    dis.CtlType = CtlType(s);
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(Speaker(hwnd, s)));
    dis.itemID = static_cast<UINT>(i);
    dis.hwndItem = Speaker(hwnd, s);
    dis.itemData = data;
    SendMessageW(Owner(hwnd, s), WM_DELETEITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// Sort order of a new item against item `i`: below zero when the new one goes first.
int CompareNew(HWND hwnd, const ListState& s, const Item& item, int i) {
    const DWORD style = StyleOf(hwnd);
    // Lists with strings sort by text without regard to case and do not ask the owner; the others
    // can be ordered only by the owner, through WM_COMPAREITEM.
    if (HasStrings(style)) return CompareNoCase(item.text, s.items[static_cast<size_t>(i)].text);
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = CtlType(s);
    cis.CtlID = static_cast<UINT>(GetDlgCtrlID(Speaker(hwnd, s)));
    cis.hwndItem = Speaker(hwnd, s);
    // The new item has no index yet, so it is named by -1 and known to the owner by its data
    // alone.
    cis.itemID1 = static_cast<UINT>(-1);
    cis.itemData1 = item.data;
    cis.itemID2 = static_cast<UINT>(i);
    cis.itemData2 = s.items[static_cast<size_t>(i)].data;
    cis.dwLocaleId = 0x0409;
    return static_cast<int>(SendMessageW(Owner(hwnd, s), WM_COMPAREITEM, static_cast<WPARAM>(cis.CtlID), reinterpret_cast<LPARAM>(&cis)));
}

// Reads an add or insert parameter as text or as a value, by the list's style. Text is copied, so
// the caller's buffer need not outlive the message; a null pointer gives an item with empty text.
Item NewItem(HWND hwnd, LPARAM lParam) {
    Item item;
    if (HasStrings(StyleOf(hwnd))) {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        if (text) item.text = text;
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    return item;
}

// Puts the item at `at`, which must lie in 0..count; callers check this. It does not sort:
// AddString works out the place beforehand, while LB_INSERTSTRING uses the index it was given.
LRESULT Insert(HWND hwnd, ListState& s, int at, Item item) {
    // Measured before it joins the list, so the first redraw already has the right height. A list
    // with fixed heights has no per-item measurement.
    if (Variable(StyleOf(hwnd))) item.height = MeasureItem(hwnd, s, at, item.data);
    s.items.insert(s.items.begin() + at, std::move(item));
    // An insertion at or before a remembered index pushes that item down by one, so the index
    // follows it.
    if (s.selected >= at) ++s.selected;
    // The count is taken after the insertion. The first item put into an empty list leaves the
    // caret at 0, on that item; a second one inserted at 0 moves the caret to 1 with the item it
    // was on.
    if (Count(s) > 1 && s.caret >= at) ++s.caret;
    if (s.anchor >= at) ++s.anchor;
    Redraw(hwnd, s);
    return at;
}

LRESULT AddString(HWND hwnd, ListState& s, LPARAM lParam) {
    Item item = NewItem(hwnd, lParam);
    int at = Count(s);
    if (StyleOf(hwnd) & LBS_SORT) {
        // A linear search that passes over equal items, so those that compare equal stay in the
        // order they were added. Adding "b" to "a", "b", "c" stops at "c" and gives index 2.
        at = 0;
        while (at < Count(s) && CompareNew(hwnd, s, item, at) >= 0) ++at;
    }
    return Insert(hwnd, s, at, std::move(item));
}

// Removes one item, moves the remembered indexes, and sends WM_DELETEITEM only once the list is
// consistent again, as the owner may send messages back to it. Returns how many items remain.
LRESULT DeleteAt(HWND hwnd, ListState& s, INT_PTR index) {
    if (!Valid(s, index)) return LB_ERR;
    const int i = static_cast<int>(index);
    // A copy, because the item's data is still needed for the message after the erase.
    const Item removed = s.items[static_cast<size_t>(i)];
    s.items.erase(s.items.begin() + i);
    if (s.selected == i) s.selected = -1;
    else if (s.selected > i) --s.selected;
    // Deleting an item before the caret keeps the caret on its item. Deleting the caret's own item
    // passes it to the next one, or to the new last one: with three items and the caret at 2,
    // deleting item 2 leaves it at 1.
    if (s.caret > i || s.caret >= Count(s)) s.caret = std::max(0, s.caret - 1);
    if (s.anchor == i) s.anchor = -1;
    else if (s.anchor > i) --s.anchor;
    // Fewer items can lower the largest allowed top, which would otherwise leave empty space below
    // the last item.
    s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
    if (removed.data || OwnerDrawn(StyleOf(hwnd))) DeleteItemMessage(hwnd, s, i, removed.data);
    Redraw(hwnd, s);
    return Count(s);
}

void ResetContent(HWND hwnd, ListState& s) {
    std::vector<Item> old;
    // The list is emptied before any message goes out, so an owner that queries it while handling
    // WM_DELETEITEM finds it already empty.
    old.swap(s.items);
    s.selected = -1;
    s.caret = 0;
    s.anchor = -1;
    s.top = 0;
    const bool owner = OwnerDrawn(StyleOf(hwnd));
    for (size_t i = 0; i < old.size(); ++i)
        if (old[i].data || owner) DeleteItemMessage(hwnd, s, static_cast<int>(i), old[i].data);
    Redraw(hwnd, s);
}

// Finds from the item after `start` round to `start` itself, as LB_FINDSTRING does.
int Find(HWND hwnd, const ListState& s, INT_PTR start, LPARAM what, bool exact) {
    const int n = Count(s);
    if (n == 0) return LB_ERR;
    // A start of -1 or one outside the list begins at item 0. With five items and start 3 the
    // order is 4, 0, 1, 2, 3; with start 4 the modulo below wraps at once to 0.
    const int from = (start < 0 || start >= n) ? 0 : static_cast<int>(start) + 1;
    const bool strings = HasStrings(StyleOf(hwnd));
    const auto* text = reinterpret_cast<const char16_t*>(what);
    if (strings && !text) return LB_ERR;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const Item& item = s.items[static_cast<size_t>(i)];
        // Without strings the parameter is a value compared with each item's data, and `exact`
        // makes no difference.
        if (!strings) {
            if (item.data == static_cast<ULONG_PTR>(what)) return i;
            continue;
        }
        if (exact ? CompareNoCase(item.text, text) == 0 : StartsWithNoCase(item.text, text)) return i;
    }
    return LB_ERR;
}

// Maps a client point to an item, and tells through `outside` whether the point really lies on
// one. Both results matter: a point beside or beyond the items still yields a nearby index, so
// callers that act on a click must test `outside` as well.
int ItemAt(HWND hwnd, const ListState& s, POINT pt, bool& outside) {
    RECT client{};
    GetClientRect(hwnd, &client);
    outside = pt.x < 0 || pt.x >= client.right || pt.y < 0 || pt.y >= client.bottom;
    if (Count(s) == 0) {
        outside = true;
        return -1;
    }
    // Above the client area the nearest item is the top one.
    if (pt.y < 0) {
        outside = true;
        return s.top;
    }
    int y = 0;
    for (int i = s.top; i < Count(s); ++i) {
        const int h = HeightOf(hwnd, s, i);
        if (pt.y < y + h) return i;
        y += h;
    }
    // Below the last item the answer is that last item, marked as outside, even if the point is
    // within the client area.
    outside = true;
    return Count(s) - 1;
}

// Selects the items between the anchor and `i` and no others (extended selection).
void SelectRange(HWND hwnd, ListState& s, int a, int b, bool keepOthers) {
    // The ends may come in either order, as a range can run upwards from its anchor. With
    // `keepOthers`, items outside the range stay as they are, which is how Ctrl with Shift adds a
    // range.
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (int k = 0; k < Count(s); ++k) {
        const bool in = k >= lo && k <= hi;
        if (in) SetSelected(hwnd, s, k, true);
        else if (!keepOthers) SetSelected(hwnd, s, k, false);
    }
}

// A person moves to item `i` with the keyboard.
void KeyMoveTo(HWND hwnd, ListState& s, int i) {
    if (Count(s) == 0) return;
    // Lets KeyDown pass one step before the first or beyond the last item; the move then stops at
    // the end of the list.
    i = std::clamp(i, 0, Count(s) - 1);
    const DWORD style = StyleOf(hwnd);
    const auto before = Snapshot(hwnd, s);
    if (MultipleSel(style)) {
        // In a multiple-selection list moving changes only the caret; the space bar toggles the
        // item.
        SetCaret(hwnd, s, i);
    } else if (ExtendedSel(style)) {
        if (ShiftDown()) {
            // With no anchor yet, the range starts where the caret was, so this must come before
            // the caret moves. The anchor then stays put, and further Shift moves grow or shrink
            // the same range.
            if (s.anchor < 0) s.anchor = s.caret;
            SetCaret(hwnd, s, i);
            SelectRange(hwnd, s, s.anchor, i, false);
        } else if (ControlDown()) {
            SetCaret(hwnd, s, i);
        } else {
            s.anchor = i;
            SetCaret(hwnd, s, i);
            SelectRange(hwnd, s, i, i, false);
        }
    } else {
        SetCaret(hwnd, s, i);
        SelectSingle(hwnd, s, i);
    }
    EnsureVisible(hwnd, s, i);
    if (Snapshot(hwnd, s) != before) UserSelectionChanged(hwnd, s);
}

void KeyDown(HWND hwnd, ListState& s, WPARAM key) {
    const DWORD style = StyleOf(hwnd);
    int target = -1;
    // The owner may take over the key: -2 means it has dealt with it, an index of 0 or more names
    // the item to move to, and another negative answer leaves the key to the list.
    if ((style & LBS_WANTKEYBOARDINPUT) && !s.combo) {
        const LRESULT r = SendMessageW(Owner(hwnd, s), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(s.caret)),
                                       reinterpret_cast<LPARAM>(hwnd));
        if (r == -2) return;
        if (r >= 0) target = static_cast<int>(r);
    }
    const int n = Count(s);
    if (n == 0) return;
    const int page = FullyVisible(hwnd, s, s.top);
    int to = s.caret;
    switch (key) {
        case VK_UP:
        case VK_LEFT: to = s.caret - 1; break;
        case VK_DOWN:
        case VK_RIGHT: to = s.caret + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        // A page moves one item less than is visible, so one item stays in view for orientation:
        // five visible items move the caret by 4. The step is at least 1 when just one item fits.
        case VK_PRIOR: to = s.caret - std::max(1, page - 1); break;
        case VK_NEXT: to = s.caret + std::max(1, page - 1); break;
        case VK_SPACE:
            // Space toggles the caret's item without moving, in a multiple-selection list or with
            // Ctrl in an extended one. Elsewhere it does nothing.
            if (MultipleSel(style) || (ExtendedSel(style) && ControlDown())) {
                SetSelected(hwnd, s, s.caret, !IsSelected(hwnd, s, s.caret));
                s.anchor = s.caret;
                UserSelectionChanged(hwnd, s);
            }
            return;
        default:
            // A key with no meaning here counts only if the owner answered with an item.
            if (target < 0) return;
            break;
    }
    // The owner's answer takes the place of the key's usual destination.
    if (target >= 0) to = target;
    KeyMoveTo(hwnd, s, to);
}

void CharTyped(HWND hwnd, ListState& s, WCHAR c) {
    const DWORD style = StyleOf(hwnd);
    if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style) && !s.combo) {
        const LRESULT r = SendMessageW(Owner(hwnd, s), WM_CHARTOITEM, MAKEWPARAM(c, static_cast<WORD>(s.caret)), reinterpret_cast<LPARAM>(hwnd));
        // An index moves the caret and selection as a key would; a negative answer leaves the list
        // alone.
        if (r >= 0) KeyMoveTo(hwnd, s, static_cast<int>(r));
        return;
    }
    // Control characters such as Enter, Tab and Backspace also arrive as WM_CHAR and must not
    // start a search.
    if (!HasStrings(style) || c < 0x20) return;
    const char16_t prefix[2] = {static_cast<char16_t>(c), 0};
    // Each character is a search of its own, beginning after the caret, so pressing the same
    // letter again steps through the items that start with it and wraps at the end.
    const int i = Find(hwnd, s, s.caret, reinterpret_cast<LPARAM>(prefix), false);
    if (i >= 0) KeyMoveTo(hwnd, s, i);
}

// Handles both single and double presses: checks for a press outside, settles the focus, changes
// the selection by the list's kind, then starts tracking and reports. A double click passes
// through all of it again, so in a multiple-selection list the second press toggles the item back.
void MousePress(HWND hwnd, ListState& s, POINT pt, bool doubleClick) {
    bool outside = false;
    const int i = ItemAt(hwnd, s, pt, outside);
    if (s.combo && s.dropped && outside) {
        // A press outside the open list closes it.
        ComboListReport(s.combo, ComboListEvent::Cancelled);
        return;
    }
    if (!s.combo && GetFocus() != hwnd) SetFocus(hwnd);
    // The list of a combo box does not take the focus itself. It goes to the combo box, unless
    // that or one of its children, such as its edit field, already has it.
    if (s.combo && !s.dropped && GetFocus() != s.combo && !IsChild(s.combo, GetFocus())) SetFocus(s.combo);
    if (i < 0 || outside) return;  // the empty space below the last item
    const DWORD style = StyleOf(hwnd);
    const auto before = Snapshot(hwnd, s);
    if (MultipleSel(style)) {
        SetCaret(hwnd, s, i);
        s.anchor = i;
        SetSelected(hwnd, s, i, !IsSelected(hwnd, s, i));
    } else if (ExtendedSel(style)) {
        const bool shift = ShiftDown(), ctrl = ControlDown();
        // Shift needs an anchor to range from; without one the press is treated as a Ctrl or plain
        // press, which sets the anchor. With the anchor at 2, Shift on item 5 selects 2 to 5 and
        // leaves the anchor at 2 for the next Shift press.
        if (shift && s.anchor >= 0) {
            SelectRange(hwnd, s, s.anchor, i, ctrl);
        } else if (ctrl) {
            s.anchor = i;
            SetSelected(hwnd, s, i, !IsSelected(hwnd, s, i));
        } else {
            s.anchor = i;
            SelectRange(hwnd, s, i, i, false);
        }
        SetCaret(hwnd, s, i);
    } else {
        SetCaret(hwnd, s, i);
        SelectSingle(hwnd, s, i);
    }
    EnsureVisible(hwnd, s, i);
    s.tracking = true;
    // With the capture, moves and the release reach the list even when the pointer has left it.
    // The list of a combo box does not take it here.
    if (!s.combo) SetCapture(hwnd);
    // A click on a single-selection list reports even when the item was already selected;
    // the drop-down list of a combo box only reports changes.
    if (s.combo) {
        if (Snapshot(hwnd, s) != before) UserSelectionChanged(hwnd, s);
    } else {
        UserSelectionChanged(hwnd, s);
    }
    if (doubleClick) {
        if (s.combo) ComboListReport(s.combo, ComboListEvent::DoubleClicked);
        else if (style & LBS_NOTIFY) NotifyCommand(hwnd, LBN_DBLCLK);
    }
}

void MouseDrag(HWND hwnd, ListState& s, POINT pt) {
    const DWORD style = StyleOf(hwnd);
    // Dragging does not select in a multiple-selection list, where each press toggles a single
    // item.
    if (MultipleSel(style)) return;
    bool outside = false;
    const int i = ItemAt(hwnd, s, pt, outside);
    // Moves within the caret's item are ignored, so a drag does work only when it reaches another
    // item. Outside the list the last state stays.
    if (i < 0 || outside || i == s.caret) return;
    const auto before = Snapshot(hwnd, s);
    SetCaret(hwnd, s, i);
    if (ExtendedSel(style)) SelectRange(hwnd, s, s.anchor >= 0 ? s.anchor : i, i, false);
    else SelectSingle(hwnd, s, i);
    if (Snapshot(hwnd, s) != before) UserSelectionChanged(hwnd, s);
}

void MouseRelease(HWND hwnd, ListState& s, POINT pt) {
    const bool wasTracking = s.tracking;
    // Cleared before the capture is released, since the release sends WM_CAPTURECHANGED straight
    // back to this window.
    s.tracking = false;
    if (!s.combo) {
        if (GetCapture() == hwnd) ReleaseCapture();
        return;
    }
    if (!s.dropped) return;
    bool outside = false;
    const int i = ItemAt(hwnd, s, pt, outside);
    // The press that opened the drop-down landed on the combo box, not on this list, so `tracking`
    // is not set for it. The flag covers that one release: it is read and cleared here whether or
    // not the pointer is over an item.
    const bool opening = s.ignoreRelease;
    s.ignoreRelease = false;
    if (outside || i < 0) return;
    // Releasing over an item chooses it if the press began in the list or was the one that opened
    // it, so press, drag and release works as one gesture.
    if (wasTracking || opening) ComboListReport(s.combo, ComboListEvent::Chosen);
}

void Paint(HWND hwnd, ListState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    const DWORD style = StyleOf(hwnd);
    // The owner sets text colours and supplies the background brush through WM_CTLCOLORLISTBOX; a
    // drop-down list asks its combo box's parent.
    HBRUSH brush = ControlColors(Owner(hwnd, s), hwnd, WM_CTLCOLORLISTBOX, dc);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The whole background is filled here because WM_ERASEBKGND does not erase anything.
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // Comes after the owner has set its colours, so a disabled list is grey whatever the owner
    // chose.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Kept because a selected row changes the colour, and the rows after it must get the normal
    // one back.
    const COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    for (int i = s.top; i < Count(s); ++i) {
        const RECT r = ItemRect(hwnd, s, i);
        // Stops at the first item wholly below the window; one that is cut off by the edge is
        // still drawn.
        if (r.top >= client.bottom) break;
        // The owner paints the entire row, including highlight and focus, from the state it is
        // sent.
        if (OwnerDrawn(style)) {
            SendDrawItem(hwnd, s, dc, i, ODA_DRAWENTIRE);
            continue;
        }
        const bool selected = IsSelected(hwnd, s, i);
        if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        const std::u16string& text = s.items[static_cast<size_t>(i)].text;
        TextOutW(dc, r.left + 2, r.top, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
        if (s.focused && i == s.caret) DrawFocusRect(dc, &r);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Answers the LB_ messages. `handled` starts as true and only the path past the switch clears it,
// so an error result such as LB_ERR still counts as an answer and ListProc returns it.
LRESULT ListMessage(HWND hwnd, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const DWORD style = StyleOf(hwnd);
    // Passing through int restores the sign: a 32-bit -1 that arrives in a 64-bit parameter as
    // 0xFFFFFFFF becomes -1 again rather than a huge index.
    const INT_PTR index = static_cast<INT_PTR>(static_cast<int>(wParam));
    switch (msg) {
        case LB_ADDSTRING: return AddString(hwnd, s, lParam);
        case LB_INSERTSTRING: {
            // Both -1 and the item count append. The index is used as given even in a sorted list.
            if (index < -1 || index > Count(s)) return LB_ERR;
            return Insert(hwnd, s, index == -1 ? Count(s) : static_cast<int>(index), NewItem(hwnd, lParam));
        }
        case LB_DELETESTRING: return DeleteAt(hwnd, s, index);
        case LB_RESETCONTENT: ResetContent(hwnd, s); return 0;
        case LB_GETCOUNT: return Count(s);
        case LB_GETTEXT: {
            if (!Valid(s, index)) return LB_ERR;
            const Item& item = s.items[static_cast<size_t>(index)];
            if (!HasStrings(style)) {
                if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
                return sizeof(item.data);
            }
            if (lParam) {
                // Copies the terminating zero too, though the returned length leaves it out. The
                // message carries no buffer size, so the caller must provide room for
                // LB_GETTEXTLEN plus one characters.
                std::memcpy(reinterpret_cast<void*>(lParam), item.text.c_str(), (item.text.size() + 1) * sizeof(WCHAR));
            }
            return static_cast<LRESULT>(item.text.size());
        }
        case LB_GETTEXTLEN:
            if (!Valid(s, index)) return LB_ERR;
            return HasStrings(style) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size())
                                     : static_cast<LRESULT>(sizeof(ULONG_PTR));
        case LB_FINDSTRING: return Find(hwnd, s, index, lParam, false);
        case LB_FINDSTRINGEXACT: return Find(hwnd, s, index, lParam, true);
        case LB_SELECTSTRING: {
            if (AnyMulti(style)) return LB_ERR;
            const int i = Find(hwnd, s, index, lParam, false);
            if (i < 0) return LB_ERR;
            SetCaret(hwnd, s, i);
            SelectSingle(hwnd, s, i);
            EnsureVisible(hwnd, s, i);
            return i;
        }
        case LB_SETITEMDATA:
            // Index -1 sets the data of every item at once, and succeeds on an empty list too.
            if (index == -1) {
                for (auto& item : s.items) item.data = static_cast<ULONG_PTR>(lParam);
                return TRUE;
            }
            if (!Valid(s, index)) return LB_ERR;
            s.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        case LB_GETITEMDATA:
            if (!Valid(s, index)) return LB_ERR;
            return static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data);
        case LB_GETCURSEL:
            // For multiple and extended lists this is the item with the caret, which need not be
            // selected.
            if (AnyMulti(style)) return Count(s) ? s.caret : LB_ERR;
            return s.selected;
        case LB_SETCURSEL: {
            if (AnyMulti(style)) return LB_ERR;
            // An index of -1 is how a program clears the selection; the result is LB_ERR in that
            // case as well, so it does not show a failure by itself.
            if (!Valid(s, index)) {
                SelectSingle(hwnd, s, -1);
                return LB_ERR;
            }
            SetCaret(hwnd, s, static_cast<int>(index));
            SelectSingle(hwnd, s, static_cast<int>(index));
            EnsureVisible(hwnd, s, static_cast<int>(index));
            return index;
        }
        case LB_GETSEL:
            if (!Valid(s, index)) return LB_ERR;
            return IsSelected(hwnd, s, static_cast<int>(index)) ? 1 : 0;
        case LB_SETSEL: {
            if (!AnyMulti(style)) return LB_ERR;
            // Here the index comes in lParam and wParam says on or off, the reverse of what
            // `index` above assumes.
            const INT_PTR at = static_cast<INT_PTR>(static_cast<int>(lParam));
            if (at == -1) {
                for (int k = 0; k < Count(s); ++k) SetSelected(hwnd, s, k, wParam != 0);
                return 0;
            }
            if (!Valid(s, at)) return LB_ERR;
            SetSelected(hwnd, s, static_cast<int>(at), wParam != 0);
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!AnyMulti(style)) return LB_ERR;
            return std::count_if(s.items.begin(), s.items.end(), [](const Item& item) { return item.selected; });
        }
        case LB_GETSELITEMS: {
            if (!AnyMulti(style)) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // wParam is the room in the caller's array. Indexes are written in ascending order and
            // stop when it is full: with items 1, 4 and 6 selected and room for 2, the result is 1
            // and 4.
            for (int k = 0; k < Count(s) && n < static_cast<int>(wParam); ++k)
                if (s.items[static_cast<size_t>(k)].selected) {
                    if (out) out[n] = k;
                    ++n;
                }
            return n;
        }
        case LB_SELITEMRANGE: {
            if (!AnyMulti(style)) return LB_ERR;
            // Both ends are packed into 16 bits each, so this message reaches items up to 65535;
            // LB_SELITEMRANGEEX takes full integers.
            const int a = LOWORD(lParam), b = HIWORD(lParam);
            for (int k = std::min(a, b); k <= std::max(a, b) && k < Count(s); ++k) SetSelected(hwnd, s, k, wParam != 0);
            return 0;
        }
        case LB_SELITEMRANGEEX: {
            if (!AnyMulti(style)) return LB_ERR;
            const int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
            // first <= last selects the range; first > last deselects last..first.
            const bool on = a <= b;
            // With 2 and 5 items 2 to 5 are selected; with 5 and 2 the same items are deselected.
            // Ends beyond the list are cut to it.
            for (int k = std::max(0, std::min(a, b)); k <= std::max(a, b) && k < Count(s); ++k) SetSelected(hwnd, s, k, on);
            return 0;
        }
        case LB_GETTOPINDEX: return s.top;
        case LB_SETTOPINDEX:
            // Index 0 is accepted for an empty list, where it is already the top.
            if (!Valid(s, index) && !(index == 0 && Count(s) == 0)) return LB_ERR;
            SetTop(hwnd, s, static_cast<int>(index));
            return 0;
        case LB_GETITEMHEIGHT:
            if (Variable(style)) {
                if (!Valid(s, index)) return LB_ERR;
                return HeightOf(hwnd, s, static_cast<int>(index));
            }
            return s.itemHeight;
        case LB_SETITEMHEIGHT: {
            const int h = LOWORD(lParam);
            if (h <= 0 || h > 255) return LB_ERR;
            if (Variable(style)) {
                if (!Valid(s, index)) return LB_ERR;
                s.items[static_cast<size_t>(index)].height = h;
            } else {
                s.itemHeight = h;
            }
            // Smaller rows let more items fit and lower the largest top: ten items in a height of
            // 48 allow top 7 at 16 each, but only 4 at 8 each.
            s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
            Redraw(hwnd, s);
            return 0;
        }
        case LB_GETITEMRECT: {
            if (!Valid(s, index)) return LB_ERR;
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, static_cast<int>(index));
            return 1;
        }
        case LB_ITEMFROMPOINT: {
            bool outside = false;
            const int i = ItemAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
            // The low word is the nearest item and the high word is 1 when the point is not on an
            // item. An empty list gives item 0 with the high word set.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::max(i, 0)), outside ? 1 : 0));
        }
        case LB_GETCARETINDEX: return s.caret;
        case LB_SETCARETINDEX: {
            if (!Valid(s, index)) return LB_ERR;
            SetCaret(hwnd, s, static_cast<int>(index));
            // A single-selection list keeps caret and selection together, so moving one moves the
            // other.
            if (!AnyMulti(style)) SelectSingle(hwnd, s, static_cast<int>(index));
            if (LOWORD(lParam) == 0) EnsureVisible(hwnd, s, static_cast<int>(index));
            return 0;
        }
        case LB_GETANCHORINDEX: return s.anchor;
        case LB_SETANCHORINDEX:
            if (!Valid(s, index)) return LB_ERR;
            s.anchor = static_cast<int>(index);
            return 0;
        case LB_INITSTORAGE:
            s.items.reserve(s.items.size() + static_cast<size_t>(wParam));
            return static_cast<LRESULT>(s.items.capacity());
        default: break;
    }
    handled = false;
    return 0;
}

// The common procedure of both window classes. State is made at WM_NCCREATE and dropped at
// WM_NCDESTROY; messages outside that span go to the default procedure. In between, ListMessage is
// tried first and the window messages follow.
LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool comboList) {
    if (msg == WM_NCCREATE) {
        auto s = Records().Make(hwnd);
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The combo box passes its own window as the creation parameter. From then on `combo`
        // decides whom the list reports to and where focus goes.
        if (comboList && cs) s->combo = static_cast<HWND>(cs->lpCreateParams);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto s = Records().Get(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    bool handled = false;
    const LRESULT own = ListMessage(hwnd, *s, msg, wParam, lParam, handled);
    if (handled) return own;
    const DWORD style = StyleOf(hwnd);
    switch (msg) {
        case WM_CREATE:
            s->bar = (style & WS_VSCROLL) != 0;
            s->itemHeight = FontHeight(s->font);
            // All rows of a fixed owner-drawn list share one height, so the owner is asked once,
            // here. A variable list asks for each item in Insert.
            if (style & LBS_OWNERDRAWFIXED) {
                // A combo box's list is measured by the combo box itself.
                if (!s->combo) s->itemHeight = MeasureItem(hwnd, *s, 0, 0);
            }
            return 0;
        // The owner is told of each item while the list's window and state still exist, so it can
        // free what the data refers to. The state itself goes later, at WM_NCDESTROY.
        case WM_DESTROY: {
            const bool owner = OwnerDrawn(style);
            for (size_t i = 0; i < s->items.size(); ++i)
                if (s->items[i].data || owner) DeleteItemMessage(hwnd, *s, static_cast<int>(i), s->items[i].data);
            s->items.clear();
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_NCDESTROY:
            Records().Drop(hwnd);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            // An owner-drawn list keeps the height its owner measured or set.
            if (!OwnerDrawn(style)) s->itemHeight = FontHeight(s->font);
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        // Asks a dialog to hand over arrow keys and characters rather than use them to move
        // between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            s->focused = true;
            if (Valid(*s, s->caret)) ItemChanged(hwnd, *s, s->caret, ODA_FOCUS);
            if (!s->combo) NotifyCommand(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Changed before the redraw, so the caret's item is drawn without its focus rectangle.
            s->focused = false;
            if (Valid(*s, s->caret)) ItemChanged(hwnd, *s, s->caret, ODA_FOCUS);
            if (!s->combo) NotifyCommand(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_MOUSEACTIVATE:
            // A click in a combo box's list must not activate the list's window and so take
            // activation from the window the combo box is in.
            if (s->combo) return MA_NOACTIVATE;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            MousePress(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, msg == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            if (s->tracking && (wParam & MK_LBUTTON)) MouseDrag(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP: MouseRelease(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case WM_CAPTURECHANGED:
            // If another window takes the capture, the release may not arrive here, so the drag
            // ends now.
            if (!s->combo) s->tracking = false;
            return 0;
        case WM_KEYDOWN: KeyDown(hwnd, *s, wParam); return 0;
        case WM_CHAR: CharTyped(hwnd, *s, static_cast<WCHAR>(wParam)); return 0;
        case WM_VSCROLL: {
            const int page = FullyVisible(hwnd, *s, s->top);
            switch (LOWORD(wParam)) {
                case SB_LINEUP: SetTop(hwnd, *s, s->top - 1); break;
                case SB_LINEDOWN: SetTop(hwnd, *s, s->top + 1); break;
                case SB_PAGEUP: SetTop(hwnd, *s, s->top - page); break;
                case SB_PAGEDOWN: SetTop(hwnd, *s, s->top + page); break;
                case SB_TOP: SetTop(hwnd, *s, 0); break;
                case SB_BOTTOM: SetTop(hwnd, *s, Count(*s)); break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK: SetTop(hwnd, *s, HIWORD(wParam)); break;
                default: break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL: {
            const int delta = static_cast<short>(HIWORD(wParam));
            // One wheel notch is 120 and moves three items, with positive values scrolling up: a
            // delta of -240 raises the top by 6, within the clamp.
            SetTop(hwnd, *s, s->top - (delta / 120) * 3);
            return 0;
        }
        case WM_SIZE:
            // A taller window shows more items, so the old top may now lie beyond the largest one
            // allowed.
            s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
            SyncBar(hwnd, *s);
            return 0;
        case WM_ENABLE: Redraw(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    // LB_ messages that ListMessage does not answer go to the plain control procedure instead of
    // straight to the default one.
    if (msg >= LB_ADDSTRING && msg <= LB_GETLISTBOXINFO) return PlainControlProc(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

// Tells a list that its combo box has opened or closed it. Each change resets the tracking, so a
// press from before does not count as a choice; `byMouse` makes the release of the opening press
// count in MouseRelease.
void ComboListDropped(HWND list, bool dropped, bool byMouse) {
    auto s = Records().Get(list);
    if (!s) return;
    s->dropped = dropped;
    s->ignoreRelease = dropped && byMouse;
    s->tracking = false;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ListProc(hwnd, msg, wParam, lParam, false);
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ListProc(hwnd, msg, wParam, lParam, true);
}

}  // namespace plat::user

using namespace plat::user;

// Gives the list window of a combo box, or null when the window is of another class or does not
// answer the query.
HWND PlatComboList(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!IsClass(combo, u"ComboBox") || !SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return nullptr;
    return info.hwndList;
}

// Chooses an item as a person would, by clicking and scrolling, so the usual notifications follow.
// It accepts a list box or a combo box, which it opens first if needed. True means the item was in
// view and was clicked, not that the program accepted the choice.
bool PlatChooseListItem(HWND listOrCombo, int index) {
    HWND list = listOrCombo;
    if (IsClass(listOrCombo, u"ComboBox")) {
        list = PlatComboList(listOrCombo);
        if (!list) return false;
        // Checked before opening, so a wrong index does not leave the list hanging open.
        if (index < 0 || index >= static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0))) return false;
        // The two low style bits hold the combo box's kind. A simple one shows its list all the
        // time and needs no opening.
        const DWORD type = static_cast<DWORD>(GetWindowLongPtrW(listOrCombo, GWL_STYLE)) & 3;
        if (type != CBS_SIMPLE && !SendMessageW(listOrCombo, CB_GETDROPPEDSTATE, 0, 0)) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            SendMessageW(listOrCombo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
            PlatClick(listOrCombo, POINT{(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2});
            // The click may have failed to open the list, for example because the control is
            // disabled.
            if (!SendMessageW(listOrCombo, CB_GETDROPPEDSTATE, 0, 0)) return false;
        }
    } else if (!IsClass(listOrCombo, u"ListBox")) {
        return false;
    }
    // This covers plain list boxes, and repeats the test for a combo box whose items may have
    // changed while it was opening.
    if (index < 0 || index >= static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0))) return false;
    // Scroll as the scroll bar would until the item is wholly in view.
    RECT client{};
    GetClientRect(list, &client);
    RECT r{};
    // Moves one line per round and measures again. An item already at the top ends the loop even
    // if it is taller than the window, since scrolling on would push it out of view.
    for (int guard = 0; guard < 100000; ++guard) {
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        if (r.top < 0) {
            SendMessageW(list, WM_VSCROLL, SB_LINEUP, 0);
        } else if (r.bottom > client.bottom && r.top > 0) {
            SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
        } else {
            break;
        }
        RECT after{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&after));
        if (after.top == r.top) break;  // the list cannot scroll further
    }
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    if (r.top < 0 || r.top >= client.bottom) return false;
    // Aims at the middle of the part in view: a row from 40 to 56 in a client height of 50 is
    // clicked at 45.
    PlatClick(list, POINT{(r.left + r.right) / 2, (r.top + std::min(r.bottom, client.bottom)) / 2});
    return true;
}
