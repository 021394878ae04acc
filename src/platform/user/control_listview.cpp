// The list-view control (SysListView32): rows of items with sub-item texts, item data and
// states, columns kept in a header child, selection and focus changed by the mouse, the
// keyboard or messages, each state change announced with LVN_ITEMCHANGING (a non-zero answer
// refuses it) and LVN_ITEMCHANGED. Report view is laid out in full; the list, icon and small
// icon views lay the rows out the same way, one under the other. Owner-drawn report views
// (LVS_OWNERDRAWFIXED) ask the parent to draw each row with WM_DRAWITEM.
#include "view_common.h"

#include <platform/nls.h>

#include <algorithm>
#include <vector>

namespace plat::user {
namespace {

using namespace views;

// A report column. Its place in ListState::columns is also its item index in the header child, so
// each insert or delete is made in both. Which text of a row it shows is decided by subItem, not
// by that place.
struct Column {
    int fmt = LVCFMT_LEFT;
    int width = 0;
    int subItem = 0;
    std::u16string text;
};

// One row with all its data. texts and callback are grown together by SetCellText and keep the
// same length. InsertItem sets sub-item 0 before storing a row, so the sorting code may read
// texts[0] and callback[0] without a length test, while other sub-items may be absent.
struct Row {
    std::vector<std::u16string> texts;  // by sub-item; sub-item 0 is the item's label
    std::vector<bool> callback;         // the text is asked of the parent (LPSTR_TEXTCALLBACKW)
    // LVIS_* bits, with the state image index in bits 12 to 15. In a check-box list index 1 is
    // unchecked (0x1000) and index 2 is checked (0x2000).
    UINT state = 0;
    LPARAM param = 0;
    int image = 0;
    int indent = 0;
};

// Everything one list window keeps between messages. Code that sends a message or notification to
// the parent has to fetch this state again afterwards, because the handler may destroy the window
// or change the rows.
struct ListState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Stays null until WM_CREATE, and also if the header could not be created, so its users test
    // it first.
    HWND header = nullptr;
    HFONT font = nullptr;
    DWORD exStyle = 0;
    int top = 0;            // the first row shown
    int mark = -1;          // the selection mark (anchor of range selections)
    int rowHeight = 0;      // 0 until measured for the current font
    bool focused = false;
    // Set by a left press and cleared by a release or a right press; a left release counts as a
    // click only while it is set.
    bool lbuttonDown = false;
    // For the three colours CLR_DEFAULT means the system colour, looked up at each use, so a
    // change of the system colours needs no update here.
    COLORREF bk = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    COLORREF textBk = CLR_DEFAULT;
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE. Only the small list affects measuring
    // and painting in this control.
    HANDLE imageLists[3] = {};
};

ListState* State(HWND hwnd) { return StateOf<ListState>(hwnd); }
bool IsReport(HWND hwnd) { return (Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
int Count(const ListState& s) { return static_cast<int>(s.rows.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }


// ---- Geometry -----------------------------------------------------------------------------

int HeaderHeight(HWND hwnd, const ListState& s) {
    // A hidden or absent header takes no room, so the rows then start at y = 0.
    if (!s.header || !IsReport(hwnd) || !IsWindowVisible(s.header)) return 0;
    RECT r{};
    GetWindowRect(s.header, &r);
    return r.bottom - r.top;
}

// Row height: an owner-drawn control asks its parent once per font (WM_MEASUREITEM);
// otherwise the font's line plus a pixel above and below.
int RowHeight(HWND hwnd) {
    ListState* s = State(hwnd);
    if (!s) return 1;
    if (s->rowHeight > 0) return s->rowHeight;
    // Check boxes and small images can make the row taller than its text. The result is cached, so
    // a change of font, image list or extended style must reset rowHeight to 0.
    int height = std::max(TextHeight(s->font) + 2, (s->exStyle & LVS_EX_CHECKBOXES) ? kCheckSize + 2 : 0);
    int cx = 0, cy = 0;
    if (const auto images = reinterpret_cast<HIMAGELIST>(s->imageLists[LVSIL_SMALL]))
        if (ImageList_GetIconSize(images, &cx, &cy)) height = std::max(height, cy);
    // Stored before the parent is asked: if its WM_MEASUREITEM handler sends a message that needs
    // the row height, the call gets this provisional value instead of asking the parent again
    // without end.
    s->rowHeight = height;
    if ((Style(hwnd) & LVS_OWNERDRAWFIXED) && IsReport(hwnd)) {
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_LISTVIEW;
        mi.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        mi.itemHeight = static_cast<UINT>(height);
        HWND parent = GetParent(hwnd);
        if (parent) SendMessageW(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        s = State(hwnd);
        if (!s) return 1;
        // A parent that leaves itemHeight alone keeps the default height. Zero is ignored, since
        // callers divide by the row height.
        if (mi.itemHeight > 0) s->rowHeight = static_cast<int>(mi.itemHeight);
    }
    return s->rowHeight;
}

// The width of a row: the sum of the column widths in report view, or the client width when there
// are no columns or the view is another one.
int TotalWidth(HWND hwnd, const ListState& s) {
    if (!IsReport(hwnd) || s.columns.empty()) {
        RECT c{};
        GetClientRect(hwnd, &c);
        return c.right;
    }
    int w = 0;
    for (const Column& c : s.columns) w += c.width;
    return w;
}

// The row's rectangle in client coordinates, for rows out of sight as well. With a 20-pixel
// header, 18-pixel rows and top = 3, row 5 starts at 20 + 2 * 18 = 56, and row 2 at 20 - 18 = 2,
// behind the header.
RECT RowRect(HWND hwnd, const ListState& s, int index) {
    const int h = RowHeight(hwnd);
    const int y = HeaderHeight(hwnd, s) + (index - s.top) * h;
    return RECT{0, y, TotalWidth(hwnd, s), y + h};
}

// Adds up the widths of the columns before this one. The column may equal the number of columns,
// which gives the right edge of the last one; anything larger would read past the vector.
int ColumnLeft(const ListState& s, int column) {
    int x = 0;
    for (int i = 0; i < column; ++i) x += s.columns[static_cast<size_t>(i)].width;
    return x;
}

// Counts only rows that fit whole: 205 free pixels with 20-pixel rows give 10. It can be 0 in a
// very low window, so callers that page or scroll to a row raise it to at least 1.
int CountPerPage(HWND hwnd, const ListState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const int avail = c.bottom - HeaderHeight(hwnd, s);
    return std::max(0, avail / RowHeight(hwnd));
}

// The width a row's image takes: the small image list's, and a gap.
int ImageWidth(const ListState& s) {
    int cx = 0, cy = 0;
    const auto list = reinterpret_cast<HIMAGELIST>(s.imageLists[LVSIL_SMALL]);
    return list && ImageList_GetIconSize(list, &cx, &cy) ? cx + 2 : 0;
}

// CheckRect starts the box 2 pixels in, so the 4 extra pixels leave a gap of 2 on each side.
int CheckWidth(const ListState& s) { return (s.exStyle & LVS_EX_CHECKBOXES) ? kCheckSize + 4 : 0; }

// The label rectangle of a row: after the check box and the image in column 0.
RECT LabelRect(HWND hwnd, const ListState& s, int index) {
    RECT r = RowRect(hwnd, s, index);
    // In report view the label ends with column 0; in the other views it runs to the right edge of
    // the row.
    if (IsReport(hwnd) && !s.columns.empty()) r.right = r.left + s.columns[0].width;
    r.left += CheckWidth(s) + ImageWidth(s);
    return r;
}

// The box is centred vertically in the row. Painting and hit testing both use this rectangle, so
// the box drawn and the area that answers a click stay together.
RECT CheckRect(HWND hwnd, const ListState& s, int index) {
    const RECT r = RowRect(hwnd, s, index);
    const int y = r.top + (r.bottom - r.top - kCheckSize) / 2;
    return RECT{r.left + 2, y, r.left + 2 + kCheckSize, y + kCheckSize};
}

// Asks the header, through HDM_LAYOUT, where it would sit in the client area, then moves it there.
// It must run again whenever the window's size, its style or the font changes.
void Layout(HWND hwnd) {
    ListState* s = State(hwnd);
    if (!s || !s->header) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    WINDOWPOS wp{};
    HDLAYOUT layout{&client, &wp};
    SendMessageW(s->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // Hiding the header is enough to give its space to the rows, because HeaderHeight answers 0
    // for a header that is not visible.
    const bool show = IsReport(hwnd) && !(Style(hwnd) & LVS_NOCOLUMNHEADER);
    SetWindowPos(s->header, nullptr, wp.x, wp.y, wp.cx, wp.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// ---- Texts ----------------------------------------------------------------------------------

// The text of a cell, asked of the parent with LVN_GETDISPINFOW when it is a callback text.
std::u16string CellText(HWND hwnd, int index, int sub) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return {};
    const Row& row = s->rows[static_cast<size_t>(index)];
    // A negative sub-item turns into a huge size_t, fails both range tests below and so yields an
    // empty text.
    const size_t at = static_cast<size_t>(sub);
    if (at < row.callback.size() && row.callback[at]) {
        // The buffer is zeroed, so a parent that does not answer gives an empty text. After the
        // notification `row` must not be used: the handler may insert or delete rows and so move
        // the vector's contents.
        std::vector<WCHAR> buffer(1024, 0);
        NMLVDISPINFOW di{};
        di.item.mask = LVIF_TEXT;
        di.item.iItem = index;
        di.item.iSubItem = sub;
        di.item.lParam = row.param;
        di.item.pszText = buffer.data();
        di.item.cchTextMax = static_cast<int>(buffer.size());
        Notify(hwnd, LVN_GETDISPINFOW, &di.hdr);
        // The text is read through pszText and not from the buffer, as the parent may point it at
        // a string of its own. A null pointer or another callback marker counts as no text.
        if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKW) return {};
        return std::u16string(di.item.pszText);
    }
    return at < row.texts.size() ? row.texts[at] : std::u16string();
}

// Stores a text or the callback marker, lengthening both vectors when the sub-item is new.
// LPSTR_TEXTCALLBACKW is a special pointer value, not a string, so it is compared and never read.
// A null text is stored as empty. The sub-item must not be negative; callers check that.
void SetCellText(Row& row, int sub, LPCWSTR text) {
    const size_t at = static_cast<size_t>(sub);
    if (row.texts.size() <= at) {
        row.texts.resize(at + 1);
        row.callback.resize(at + 1, false);
    }
    row.callback[at] = text == LPSTR_TEXTCALLBACKW;
    row.texts[at] = (text && text != LPSTR_TEXTCALLBACKW) ? std::u16string(text) : std::u16string();
}

// ---- State changes ------------------------------------------------------------------------

NMLISTVIEW ChangeRecord(const Row& row, int index, UINT oldState, UINT newState) {
    // Both states are given whole, not just the bits that changed, so a handler finds the change
    // by comparing uOldState with uNewState.
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.ptAction = POINT{0, 0};
    nm.lParam = row.param;
    return nm;
}

// Sets the bits of `mask` in a row's state to those of `value`, announcing the change first
// (refused by a non-zero answer) and after. Answers false when refused or gone.
bool ChangeState(HWND hwnd, int index, UINT value, UINT mask) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return false;
    const UINT oldState = s->rows[static_cast<size_t>(index)].state;
    // Bits outside the mask survive. A row both focused (1) and selected (2) has state 3; value 0
    // with mask 2 gives (3 & ~2) | 0 = 1, still focused.
    const UINT newState = (oldState & ~mask) | (value & mask);
    // A change that changes nothing succeeds without notifications, which lets callers loop over
    // all the rows without flooding the parent.
    if (newState == oldState) return true;
    NMLISTVIEW nm = ChangeRecord(s->rows[static_cast<size_t>(index)], index, oldState, newState);
    if (Notify(hwnd, LVN_ITEMCHANGING, &nm.hdr)) return false;
    // The parent has just run its handler, so both the window and the row are checked again before
    // anything is written.
    s = State(hwnd);
    if (!s || !Valid(*s, index)) return false;
    s->rows[static_cast<size_t>(index)].state = newState;
    nm = ChangeRecord(s->rows[static_cast<size_t>(index)], index, oldState, newState);
    Notify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
    Redraw(hwnd);
    return true;
}

// Applies a state to one row as LVM_SETITEMSTATE does: the focus moves off the row that had
// it, and a single-selection list drops the other selection first.
bool ApplyState(HWND hwnd, int index, UINT value, UINT mask) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return false;
    // The focus is taken off any other row first so that FocusedRow, which stops at the first
    // match, finds the right one. The answers to these removals are not looked at: a refusal there
    // does not stop the new row from taking the focus.
    if ((mask & LVIS_FOCUSED) && (value & LVIS_FOCUSED)) {
        for (int j = 0; j < Count(*s); ++j) {
            if (j != index && (s->rows[static_cast<size_t>(j)].state & LVIS_FOCUSED)) ChangeState(hwnd, j, 0, LVIS_FOCUSED);
            // ChangeState notifies the parent, which may destroy the list, so the state is fetched
            // again before the loop tests the row count.
            s = State(hwnd);
            if (!s) return false;
        }
    }
    if ((mask & LVIS_SELECTED) && (value & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) {
        for (int j = 0; j < Count(*s); ++j) {
            if (j != index && (s->rows[static_cast<size_t>(j)].state & LVIS_SELECTED)) ChangeState(hwnd, j, 0, LVIS_SELECTED);
            s = State(hwnd);
            if (!s) return false;
        }
    }
    // The function's answer is that of the target row alone.
    return ChangeState(hwnd, index, value, mask);
}

// A person's selection of one row: every other row loses selection (and the focus), then the
// row takes selection and focus together; it becomes the selection mark.
void SelectOnly(HWND hwnd, int index) {
    ListState* s = State(hwnd);
    if (!s) return;
    for (int j = 0; j < Count(*s); ++j) {
        if (j == index) continue;
        // Only the bits the row really has are cleared, in one call, so a row that was both
        // selected and focused announces one change instead of two.
        const UINT bits = s->rows[static_cast<size_t>(j)].state & (LVIS_SELECTED | LVIS_FOCUSED);
        if (bits) ChangeState(hwnd, j, 0, bits);
        s = State(hwnd);
        if (!s) return;
    }
    if (Valid(*s, index)) {
        ChangeState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The mark moves even if the parent refused the selection; it only needs the list to exist
        // still.
        s = State(hwnd);
        if (s) s->mark = index;
    }
}

// Selects the rows between two indexes, in either order, and moves the focus to `to`. The mark is
// left alone, so later ranges turn on the same anchor: from mark 2, a range to 5 selects 2 to 5,
// and a following range to 0 selects 0 to 2 and drops 3 to 5. With keepOthers the rows outside the
// range are not touched.
void SelectRange(HWND hwnd, int from, int to, bool keepOthers) {
    ListState* s = State(hwnd);
    if (!s) return;
    const int lo = std::min(from, to), hi = std::max(from, to);
    for (int j = 0; j < Count(*s); ++j) {
        const bool in = j >= lo && j <= hi;
        if (!in && !keepOthers) ChangeState(hwnd, j, 0, LVIS_SELECTED);
        else if (in) ChangeState(hwnd, j, LVIS_SELECTED, LVIS_SELECTED);
        s = State(hwnd);
        if (!s) return;
    }
    ApplyState(hwnd, to, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Returns -1 when no row has the focus, as in a new list.
int FocusedRow(const ListState& s) {
    for (int j = 0; j < Count(s); ++j)
        if (s.rows[static_cast<size_t>(j)].state & LVIS_FOCUSED) return j;
    return -1;
}

// Scrolls by the least amount that shows the row whole. With top = 0 and 10 rows a page, row 12
// gives top = 12 - 10 + 1 = 3, so rows 3 to 12 are shown.
void EnsureVisible(HWND hwnd, int index) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return;
    // With a page of 0 the row would be scrolled to just above the first one shown; hence at least
    // 1.
    const int page = std::max(1, CountPerPage(hwnd, *s));
    if (index < s->top) s->top = index;
    else if (index >= s->top + page) s->top = index - page + 1;
    Redraw(hwnd);
}

// Turns image 2 (checked) into 1 and any other value, including no image at all, into 2. It goes
// through ChangeState, so the parent can refuse a check like any other state change.
void ToggleCheck(HWND hwnd, int index) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return;
    const UINT image = (s->rows[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
    ChangeState(hwnd, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// ---- Items ---------------------------------------------------------------------------------

int InsertItem(HWND hwnd, const LVITEMW& in) {
    ListState* s = State(hwnd);
    if (!s || in.iItem < 0 || in.iSubItem != 0) return -1;
    // An index past the end appends: 1000 in a list of five rows becomes 5.
    int index = std::min(in.iItem, Count(*s));
    Row row;
    // Called even when no text was given, since it creates the entry for sub-item 0 that every
    // stored row must have.
    SetCellText(row, 0, (in.mask & LVIF_TEXT) ? in.pszText : nullptr);
    // A sorted list places the row by its text, ignoring case (callback texts stay unsorted).
    const DWORD sort = Style(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    if (sort && !row.callback[0]) {
        // The index asked for is dropped, and the row goes in front of the first one that should
        // follow it. In an ascending list of "a" and "c", "b" passes "a" and stops at "c", index
        // 1. Equal texts do not stop the search, so a new row lands after its equals.
        index = 0;
        for (const Row& other : s->rows) {
            // A callback row has no stored text to compare with, so the search ends in front of
            // it.
            if (other.callback[0]) break;
            const int order = lstrcmpiW(other.texts[0].c_str(), row.texts[0].c_str());
            if (sort == LVS_SORTASCENDING ? order > 0 : order < 0) break;
            ++index;
        }
    }
    if (in.mask & LVIF_PARAM) row.param = in.lParam;
    if (in.mask & LVIF_IMAGE) row.image = in.iImage;
    if (in.mask & LVIF_INDENT) row.indent = in.iIndent;
    // A check-box list starts its rows unchecked.
    if (s->exStyle & LVS_EX_CHECKBOXES) row.state = INDEXTOSTATEIMAGEMASK(1);
    // The requested state is kept aside and applied after the insertion, so that it follows the
    // same path as LVM_SETITEMSTATE, with its notifications, its possible refusal and the
    // single-selection rule.
    const UINT wanted = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
    const UINT wantedMask = (in.mask & LVIF_STATE) ? in.stateMask : 0;
    s->rows.insert(s->rows.begin() + index, std::move(row));
    // Keeps the mark on the same row: with mark 3, an insertion at 2 makes it 4.
    if (s->mark >= index) ++s->mark;
    NMLISTVIEW nm{};
    nm.iItem = index;
    // The data is read from the stored row, since `row` has been moved from.
    nm.lParam = s->rows[static_cast<size_t>(index)].param;
    Notify(hwnd, LVN_INSERTITEM, &nm.hdr);
    // The LVN_INSERTITEM handler may have destroyed the list or deleted rows, so the index is
    // tested again.
    if (wantedMask && State(hwnd) && Valid(*State(hwnd), index)) ApplyState(hwnd, index, wanted, wantedMask);
    Redraw(hwnd);
    return index;
}

bool DeleteItem(HWND hwnd, int index) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return false;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = s->rows[static_cast<size_t>(index)].param;
    // Sent while the row is still in the list, so a parent can look it up and release whatever its
    // item data refers to.
    Notify(hwnd, LVN_DELETEITEM, &nm.hdr);
    s = State(hwnd);
    // Without this second test, a handler that itself deletes rows could leave the index past the
    // end for the erase.
    if (!s || !Valid(*s, index)) return false;
    s->rows.erase(s->rows.begin() + index);
    // The mark is dropped with its row, or moves up by one when a row before it goes.
    if (s->mark == index) s->mark = -1;
    else if (s->mark > index) --s->mark;
    // Keeps the first shown row inside the list. With 5 rows and top = 4, deleting one gives
    // min(4, 3) = 3; when the list becomes empty, Count - 1 is -1 and the outer max gives 0.
    s->top = std::max(0, std::min(s->top, Count(*s) - 1));
    Redraw(hwnd);
    return true;
}

// Announces the whole deletion, then each row unless the parent declines, and only then empties
// the list. WM_DESTROY comes through here too, so a parent also hears of the rows left when the
// window goes.
bool DeleteAll(HWND hwnd) {
    ListState* s = State(hwnd);
    if (!s) return false;
    NMLISTVIEW nm{};
    // Index -1 stands for all rows in this notification.
    nm.iItem = -1;
    // A parent that answers TRUE asks for no LVN_DELETEITEM per row.
    const bool quiet = Notify(hwnd, LVN_DELETEALLITEMS, &nm.hdr) != 0;
    if (!quiet) {
        // Nothing is erased during the loop, so each row is announced under the index it still
        // has. The bounds are tested on each pass because a handler may change the list.
        for (int i = 0;; ++i) {
            s = State(hwnd);
            if (!s || !Valid(*s, i)) break;
            NMLISTVIEW each{};
            each.iItem = i;
            each.lParam = s->rows[static_cast<size_t>(i)].param;
            Notify(hwnd, LVN_DELETEITEM, &each.hdr);
        }
    }
    s = State(hwnd);
    if (!s) return false;
    s->rows.clear();
    s->top = 0;
    s->mark = -1;
    Redraw(hwnd);
    return true;
}

bool SetItem(HWND hwnd, const LVITEMW& in) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, in.iItem) || in.iSubItem < 0) return false;
    // A sub-item change that names neither text nor image is refused. When one of them is present,
    // the call goes on and the fields that belong to the whole row are ignored: LVIF_STATE alone
    // on sub-item 1 fails, while LVIF_TEXT | LVIF_STATE sets the text only.
    if (in.iSubItem > 0 && (in.mask & ~static_cast<UINT>(LVIF_TEXT | LVIF_IMAGE))) {
        // Only texts and images belong to sub-items.
        if (!(in.mask & (LVIF_TEXT | LVIF_IMAGE))) return false;
    }
    Row& row = s->rows[static_cast<size_t>(in.iItem)];
    if (in.mask & LVIF_TEXT) SetCellText(row, in.iSubItem, in.pszText);
    if (in.iSubItem == 0) {
        if (in.mask & LVIF_PARAM) row.param = in.lParam;
        if (in.mask & LVIF_IMAGE) row.image = in.iImage;
        if (in.mask & LVIF_INDENT) row.indent = in.iIndent;
        // Done last, since its notifications may change the rows and make `row` stale. If the
        // state is refused the answer is false, though the text, data, image and indent have
        // already been stored.
        if (in.mask & LVIF_STATE) return ApplyState(hwnd, in.iItem, in.state, in.stateMask);
    }
    Redraw(hwnd);
    return true;
}

bool GetItem(HWND hwnd, LVITEMW& out) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, out.iItem) || out.iSubItem < 0) return false;
    // The text comes first because a callback text is asked of the parent. The row reference is
    // taken only after that, once the index has been tested again.
    if (out.mask & LVIF_TEXT) {
        const std::u16string text = CellText(hwnd, out.iItem, out.iSubItem);
        if (out.pszText && out.cchTextMax > 0) CopyTextOut(text, out.pszText, out.cchTextMax);
        s = State(hwnd);
        if (!s || !Valid(*s, out.iItem)) return false;
    }
    const Row& row = s->rows[static_cast<size_t>(out.iItem)];
    if (out.mask & LVIF_PARAM) out.lParam = row.param;
    if (out.mask & LVIF_IMAGE) out.iImage = row.image;
    if (out.mask & LVIF_INDENT) out.iIndent = row.indent;
    // Only the bits in stateMask are reported; a zero mask gives a zero state.
    if (out.mask & LVIF_STATE) out.state = row.state & out.stateMask;
    return true;
}

int NextItem(HWND hwnd, int start, UINT flags) {
    ListState* s = State(hwnd);
    if (!s) return -1;
    // The LVNI_* state flags have the same values as the matching LVIS_* bits, so they are
    // compared with a row's state directly. All those asked for must be set, and when none is
    // asked for every row fits.
    const UINT need = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    auto fits = [&](int j) { return (s->rows[static_cast<size_t>(j)].state & need) == need; };
    // Rows are one under the other: above and to the left are earlier rows, below and to the
    // right later ones, the next row in that direction that has the states asked for.
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
        // A start past the end is cut to the row count, so the search begins at the last row.
        for (int j = std::min(start, Count(*s)) - 1; j >= 0; --j)
            if (fits(j)) return j;
        return -1;
    }
    // The start row itself is left out. A caller therefore begins with -1 and passes each answer
    // back to get the following one.
    for (int j = start < 0 ? 0 : start + 1; j < Count(*s); ++j)
        if (fits(j)) return j;
    return -1;
}

int FindItem(HWND hwnd, int start, const LVFINDINFOW& info) {
    ListState* s = State(hwnd);
    if (!s) return -1;
    const int n = Count(*s);
    const int first = start < 0 ? 0 : start + 1;
    // With wrapping the search visits n rows, the start row last: for 5 rows and start 3 the order
    // is 4, 0, 1, 2, 3. Without it only the rows after the start are visited, here row 4.
    const int span = (info.flags & LVFI_WRAP) ? n : n - first;
    for (int k = 0; k < span; ++k) {
        const int j = (first + k) % std::max(n, 1);
        // CellText below may let the parent delete rows, while n was counted at the beginning.
        if (!Valid(*s, j)) break;
        // A search by item data takes precedence over any text criteria in the same request.
        if (info.flags & LVFI_PARAM) {
            if (s->rows[static_cast<size_t>(j)].param == info.lParam) return j;
            continue;
        }
        if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING)) || !info.psz) continue;
        const std::u16string text = CellText(hwnd, j, 0);
        s = State(hwnd);
        if (!s) return -1;
        const std::u16string want(info.psz);
        // Only the letters A to Z are folded, so other letters have to match exactly.
        auto lower = [](std::u16string t) {
            for (auto& c : t)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            return t;
        };
        const std::u16string a = lower(text), b = lower(want);
        // Both flags match the beginning of the label and not its middle: "ab" finds "Abc" but not
        // "cab". Without either flag the whole label must be equal.
        const bool prefix = (info.flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) != 0;
        if (prefix ? a.compare(0, b.size(), b) == 0 : a == b) return j;
    }
    return -1;
}

// ---- Columns -----------------------------------------------------------------------------

void HeaderItemOf(const Column& c, HDITEMW& hd) {
    // The result borrows the column's text, so it has to be used before the column is changed or
    // moved. HDITEMW wants a writable pointer, hence the cast; the set and insert messages it is
    // used for only read the text.
    hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    hd.cxy = c.width;
    hd.pszText = const_cast<LPWSTR>(c.text.c_str());
    // The LVCFMT and HDF values for left, right and centre are the same, so the justification bits
    // can be copied over.
    hd.fmt = HDF_STRING | (c.fmt & LVCFMT_JUSTIFYMASK);
}

// The header holds its own copy of each column's width, caption and alignment, so this must follow
// any change to a Column or the captions no longer line up with the cells.
void SyncHeader(HWND hwnd, int column) {
    ListState* s = State(hwnd);
    if (!s || !s->header || column < 0 || column >= static_cast<int>(s->columns.size())) return;
    HDITEMW hd{};
    HeaderItemOf(s->columns[static_cast<size_t>(column)], hd);
    SendMessageW(s->header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
}

// Takes over only the fields named in the mask and leaves the rest as they were, which serves both
// a new column and a change to an existing one. A negative width becomes 0.
void CopyColumnIn(Column& c, const LVCOLUMNW& in) {
    if (in.mask & LVCF_FMT) c.fmt = in.fmt;
    if (in.mask & LVCF_WIDTH) c.width = std::max(0, in.cx);
    if ((in.mask & LVCF_TEXT) && in.pszText) c.text = in.pszText;
    if (in.mask & LVCF_SUBITEM) c.subItem = in.iSubItem;
}

int InsertColumn(HWND hwnd, int at, const LVCOLUMNW& in) {
    ListState* s = State(hwnd);
    if (!s || at < 0) return -1;
    const int index = std::min(at, static_cast<int>(s->columns.size()));
    Column c;
    // The default is set before the caller's fields are copied, so LVCF_SUBITEM can override it: a
    // column added at index 2 shows sub-item 2 unless told otherwise. Columns already there keep
    // their own sub-items.
    c.subItem = index;
    CopyColumnIn(c, in);
    s->columns.insert(s->columns.begin() + index, c);
    if (s->header) {
        HDITEMW hd{};
        HeaderItemOf(s->columns[static_cast<size_t>(index)], hd);
        SendMessageW(s->header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hd));
    }
    Redraw(hwnd);
    return index;
}

// Measures every cell of the column, asking the parent for callback texts, and takes the widest
// plus 12 pixels. The column index must be valid; the caller tests it. An empty list gives 0 for
// the cells, and only useHeader brings in the caption's width.
int AutoWidth(HWND hwnd, int column, bool useHeader) {
    ListState* s = State(hwnd);
    if (!s) return 0;
    int width = 0;
    const int sub = s->columns[static_cast<size_t>(column)].subItem;
    for (int i = 0; i < Count(*s); ++i) {
        const std::u16string text = CellText(hwnd, i, sub);
        s = State(hwnd);
        if (!s) return 0;
        width = std::max(width, TextWidth(s->font, text) + 12);
    }
    // Column 0 also holds the check box and the image, so their room is added to its text.
    if (column == 0) width += CheckWidth(*s) + ImageWidth(*s);
    if (useHeader) {
        width = std::max(width, TextWidth(s->font, s->columns[static_cast<size_t>(column)].text) + 12);
        // The last column then fills the rest of the client area.
        if (column + 1 == static_cast<int>(s->columns.size())) {
            RECT c{};
            GetClientRect(hwnd, &c);
            // For a client width of 400 and a last column starting at 250, the width is at least
            // 150.
            width = std::max(width, static_cast<int>(c.right) - ColumnLeft(*s, column));
        }
    }
    return width;
}

// ---- Hit testing ------------------------------------------------------------------------

int HitTest(HWND hwnd, LVHITTESTINFO& info, bool subItems) {
    ListState* s = State(hwnd);
    // The outputs are reset first, so a miss leaves iItem at -1 whatever the caller passed in.
    info.iItem = -1;
    info.iSubItem = 0;
    info.flags = 0;
    if (!s) return -1;
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT pt = info.pt;
    const int headerH = HeaderHeight(hwnd, *s);
    // A point on the header counts as above the rows. The directions can combine, for example
    // above and to the left, and any of them ends the test.
    if (pt.y < headerH) info.flags |= LVHT_ABOVE;
    if (pt.y >= client.bottom) info.flags |= LVHT_BELOW;
    if (pt.x < 0) info.flags |= LVHT_TOLEFT;
    if (pt.x >= client.right) info.flags |= LVHT_TORIGHT;
    if (info.flags) return -1;
    // With a 20-pixel header, 18-pixel rows and top = 3, y = 60 gives 3 + 40 / 18 = 5. The header
    // test above keeps the difference from being negative.
    const int row = s->top + (pt.y - headerH) / RowHeight(hwnd);
    s = State(hwnd);
    if (!s || !Valid(*s, row) || pt.x >= TotalWidth(hwnd, *s)) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    info.iItem = row;
    if (subItems && IsReport(hwnd)) {
        for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
            const int left = ColumnLeft(*s, c);
            // iSubItem receives the column's index, not the subItem number stored in the column.
            if (pt.x >= left && pt.x < left + s->columns[static_cast<size_t>(c)].width) info.iSubItem = c;
        }
    }
    // Only x is compared with the box, so the whole height of the row above and below it counts
    // too. Past column 0, a plain hit test finds nothing unless full-row selection is on; with
    // subItems set, any column counts as a hit, which is why the mouse handlers ask for it.
    const RECT check = CheckRect(hwnd, *s, row);
    if ((s->exStyle & LVS_EX_CHECKBOXES) && pt.x >= check.left && pt.x < check.right) info.flags = LVHT_ONITEMSTATEICON;
    else if (IsReport(hwnd) && !s->columns.empty() && pt.x >= s->columns[0].width && !(s->exStyle & LVS_EX_FULLROWSELECT) &&
             !subItems)
        info.flags = LVHT_NOWHERE, info.iItem = -1;
    else info.flags = LVHT_ONITEMLABEL;
    return info.iItem;
}

// The code comes in by value, because LVM_GETITEMRECT takes it from the same rectangle that
// receives the answer.
bool ItemRect(HWND hwnd, int index, int code, RECT& out) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return false;
    switch (code) {
        case LVIR_BOUNDS: out = RowRect(hwnd, *s, index); return true;
        case LVIR_ICON: {
            const RECT r = RowRect(hwnd, *s, index);
            const RECT label = LabelRect(hwnd, *s, index);
            // Everything in front of the label, which is the check box as well as the image.
            out = RECT{r.left, r.top, label.left, r.bottom};
            return true;
        }
        case LVIR_LABEL:
        case LVIR_SELECTBOUNDS: {
            out = LabelRect(hwnd, *s, index);
            if (code == LVIR_SELECTBOUNDS && (s->exStyle & LVS_EX_FULLROWSELECT)) out = RowRect(hwnd, *s, index);
            return true;
        }
        default: return false;
    }
}

// ---- Painting --------------------------------------------------------------------------------

COLORREF Colour(COLORREF set, int sys) { return set == CLR_DEFAULT ? GetSysColor(sys) : set; }

// Draws one row cell by cell: check box, image, highlight, then text. Fetching a callback text
// runs the parent's code, so the state is fetched again for each cell and before the focus
// rectangle.
void PaintRow(HWND hwnd, HDC dc, int index) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return;
    const Row& row = s->rows[static_cast<size_t>(index)];
    const RECT bounds = RowRect(hwnd, *s, index);
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    // Without the focus a selection is shown only if LVS_SHOWSELALWAYS is set, and then in the
    // button-face colour instead of the highlight colour.
    const bool showSel = selected && (s->focused || (Style(hwnd) & LVS_SHOWSELALWAYS));
    const COLORREF selBk = s->focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF selText = s->focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF text = Colour(s->text, COLOR_WINDOWTEXT);
    if (s->textBk != CLR_DEFAULT && s->textBk != CLR_NONE) Fill(dc, bounds, s->textBk);
    // At least one pass, so a report view without columns still draws its labels. The other views
    // use only the first column's settings, if there is one.
    const int columns = IsReport(hwnd) ? std::max(1, static_cast<int>(s->columns.size())) : 1;
    const bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
    for (int c = 0; c < columns; ++c) {
        s = State(hwnd);
        if (!s) return;
        RECT cell = bounds;
        if (IsReport(hwnd) && !s->columns.empty()) {
            cell.left = ColumnLeft(*s, c);
            cell.right = cell.left + s->columns[static_cast<size_t>(c)].width;
        }
        if (c == 0 && (s->exStyle & LVS_EX_CHECKBOXES)) {
            const RECT check = CheckRect(hwnd, *s, index);
            DrawCheckBox(dc, check.left, check.top, kCheckSize,
                         ((s->rows[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12) == 2);
        }
        if (c == 0) {
            if (const auto images = reinterpret_cast<HIMAGELIST>(s->imageLists[LVSIL_SMALL])) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(images, &cx, &cy);
                ImageList_Draw(images, s->rows[static_cast<size_t>(index)].image, dc, bounds.left + CheckWidth(*s),
                               bounds.top + (bounds.bottom - bounds.top - cy) / 2, ILD_TRANSPARENT);
            }
            // The highlight and text of column 0 begin after the check box and the image, which
            // keep their own background.
            cell.left = LabelRect(hwnd, *s, index).left;
        }
        const bool highlight = showSel && (c == 0 || fullRow);
        if (highlight) Fill(dc, cell, selBk);
        // This is where the column's subItem selects the text; two columns may show the same one.
        const int sub = s->columns.empty() ? 0 : s->columns[static_cast<size_t>(c)].subItem;
        const UINT align = s->columns.empty() ? DT_LEFT
                           : (s->columns[static_cast<size_t>(c)].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                           : (s->columns[static_cast<size_t>(c)].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                                                          : DT_LEFT;
        const std::u16string label = CellText(hwnd, index, sub);
        RECT inner{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
        DrawLabel(dc, label, inner, highlight ? selText : text, align);
    }
    s = State(hwnd);
    if (!s) return;
    if (s->focused && Valid(*s, index) && (s->rows[static_cast<size_t>(index)].state & LVIS_FOCUSED)) {
        RECT focus = fullRow ? bounds : LabelRect(hwnd, *s, index);
        DrawFocusRect(dc, &focus);
    }
}

// Hands the whole row to the parent, with the full row rectangle and the item data. Focus is
// reported only while the list itself has it, so an inactive list shows no focused row.
void PaintOwnerDrawn(HWND hwnd, HDC dc, int index) {
    ListState* s = State(hwnd);
    if (!s || !Valid(*s, index)) return;
    const Row& row = s->rows[static_cast<size_t>(index)];
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = static_cast<UINT>(index);
    di.itemAction = ODA_DRAWENTIRE;
    if (row.state & LVIS_SELECTED) di.itemState |= ODS_SELECTED;
    if (s->focused && (row.state & LVIS_FOCUSED)) di.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) di.itemState |= ODS_DISABLED;
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = RowRect(hwnd, *s, index);
    di.itemData = static_cast<ULONG_PTR>(row.param);
    HWND parent = GetParent(hwnd);
    if (parent) SendMessageW(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void Paint(HWND hwnd) {
    PaintScope paint(hwnd);
    HDC dc = paint.dc();
    ListState* s = State(hwnd);
    if (!s) return;
    const RECT client = paint.Prepare(s->font, s->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : Colour(s->bk, COLOR_WINDOW));
    const bool ownerDrawn = (Style(hwnd) & LVS_OWNERDRAWFIXED) && IsReport(hwnd);
    // One row more than fits whole, for the row cut off by the lower edge: with top = 3 and a page
    // of 10, rows 3 to 13 are drawn.
    const int last = s->top + CountPerPage(hwnd, *s) + 1;
    for (int i = s->top; i < last; ++i) {
        s = State(hwnd);
        if (!s || !Valid(*s, i)) break;
        if (ownerDrawn) PaintOwnerDrawn(hwnd, dc, i);
        else PaintRow(hwnd, dc, i);
    }
    s = State(hwnd);
    if (s && (s->exStyle & LVS_EX_GRIDLINES) && IsReport(hwnd)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int h = RowHeight(hwnd);
        // Lines run along the last pixel of each row and go on below the last item to the bottom.
        // With a 20-pixel header and 18-pixel rows they lie at y = 37, 55 and so on.
        for (int y = HeaderHeight(hwnd, *s) + h - 1; y < client.bottom; y += h) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, client.right, y);
        }
        // Starts at 1 and includes the column count because each line is drawn at a column's right
        // edge, the last one's too.
        for (int c = 1; c <= static_cast<int>(s->columns.size()); ++c) {
            const int x = ColumnLeft(*s, c) - 1;
            MoveToEx(dc, x, HeaderHeight(hwnd, *s), nullptr);
            LineTo(dc, x, client.bottom);
        }
        // The old pen goes back first, since GDI does not delete a pen that is still selected into
        // a device context.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

// ---- Input ------------------------------------------------------------------------------------

UINT KeyFlags() {
    UINT f = 0;
    // The high bit of GetKeyState tells that the key is down; the low bit is only the toggle
    // state.
    if (GetKeyState(VK_MENU) & 0x8000) f |= LVKF_ALT;
    if (CtrlDown()) f |= LVKF_CONTROL;
    if (ShiftDown()) f |= LVKF_SHIFT;
    return f;
}

// Sends a click notification for a hit already found. A click on nothing is sent as well, with
// iItem at -1 and state and data at zero, so the parent can tell the two apart.
void NotifyActivate(HWND hwnd, UINT code, POINT pt, const LVHITTESTINFO& hit) {
    ListState* s = State(hwnd);
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = pt;
    nm.uKeyFlags = KeyFlags();
    if (s && Valid(*s, hit.iItem)) {
        nm.uNewState = nm.uOldState = s->rows[static_cast<size_t>(hit.iItem)].state;
        nm.lParam = s->rows[static_cast<size_t>(hit.iItem)].param;
    }
    Notify(hwnd, code, &nm.hdr);
}

// A click selects as a person expects: alone; with Ctrl toggles the row; with Shift the
// range from the selection mark (in a multiple-selection list). A click on nothing drops the
// selection.
void ClickSelect(HWND hwnd, const LVHITTESTINFO& hit, WPARAM keys, bool right) {
    ListState* s = State(hwnd);
    if (!s) return;
    const bool multi = !(Style(hwnd) & LVS_SINGLESEL);
    if (hit.iItem < 0) {
        // Holding Ctrl keeps the selection when the click misses the rows.
        if (!(keys & MK_CONTROL)) {
            for (int j = 0; j < Count(*s); ++j) {
                ChangeState(hwnd, j, 0, LVIS_SELECTED);
                s = State(hwnd);
                if (!s) return;
            }
        }
        return;
    }
    // A left click on the check box changes only the check: selection, focus and mark stay as they
    // are.
    if (!right && hit.flags == LVHT_ONITEMSTATEICON && (s->exStyle & LVS_EX_CHECKBOXES)) {
        ToggleCheck(hwnd, hit.iItem);
        return;
    }
    const bool wasSelected = (s->rows[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED) != 0;
    // Shift is tested before Ctrl, so both together add the range to what is already selected.
    // Without a mark there is no anchor, and the click is handled by the cases below.
    if (multi && (keys & MK_SHIFT) && s->mark >= 0) {
        SelectRange(hwnd, s->mark, hit.iItem, (keys & MK_CONTROL) != 0);
    } else if (multi && (keys & MK_CONTROL) && !right) {
        // The row is toggled while the others keep their selection. It then takes the focus and
        // becomes the anchor for the next range.
        ChangeState(hwnd, hit.iItem, wasSelected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        ApplyState(hwnd, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
        if ((s = State(hwnd))) s->mark = hit.iItem;
    } else if (right && wasSelected) {
        // A right click on a row that is already selected leaves a multiple selection whole and
        // moves only the focus.
        ApplyState(hwnd, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(hwnd, hit.iItem);
    }
    EnsureVisible(hwnd, hit.iItem);
}

void KeyDown(HWND hwnd, WPARAM key) {
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(key);
    kd.flags = 0;
    // The parent hears of every key first, even in an empty list, and its answer does not stop the
    // handling. It may change the rows, so the focus and the page are worked out only afterwards.
    Notify(hwnd, LVN_KEYDOWN, &kd.hdr);
    ListState* s = State(hwnd);
    if (!s || s->rows.empty()) return;
    const int focus = FocusedRow(*s);
    const int page = std::max(1, CountPerPage(hwnd, *s));
    const int last = Count(*s) - 1;
    int target = -1;
    switch (key) {
        case VK_UP: target = focus < 0 ? 0 : std::max(0, focus - 1); break;
        case VK_DOWN: target = focus < 0 ? 0 : std::min(last, focus + 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        // Paging moves by one row less than a page, so one row stays in view for continuity: from
        // row 20 with 10 rows a page, Page Up goes to 11 and Page Down to 29. Without a focused
        // row the movement keys other than End go to row 0.
        case VK_PRIOR: target = focus < 0 ? 0 : std::max(0, focus - page + 1); break;
        case VK_NEXT: target = focus < 0 ? 0 : std::min(last, focus + page - 1); break;
        case VK_SPACE:
            if ((s->exStyle & LVS_EX_CHECKBOXES) && focus >= 0) {
                // Space toggles every selected row's check, or the focused row's.
                bool any = false;
                for (int j = 0; j <= last; ++j) {
                    // Each toggle notifies the parent, so both the list and the row are tested
                    // before the next one.
                    s = State(hwnd);
                    if (!s || !Valid(*s, j)) return;
                    if (s->rows[static_cast<size_t>(j)].state & LVIS_SELECTED) {
                        ToggleCheck(hwnd, j);
                        any = true;
                    }
                }
                if (!any) ToggleCheck(hwnd, focus);
            } else if (focus >= 0 && CtrlDown()) {
                // In a list without check boxes, Ctrl+Space toggles the focused row's selection;
                // Space alone does nothing there.
                const bool sel = (s->rows[static_cast<size_t>(focus)].state & LVIS_SELECTED) != 0;
                ApplyState(hwnd, focus, sel ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            }
            return;
        case 'A':
            if (CtrlDown() && !(Style(hwnd) & LVS_SINGLESEL)) {
                for (int j = 0; j <= last; ++j) {
                    ChangeState(hwnd, j, LVIS_SELECTED, LVIS_SELECTED);
                    if (!State(hwnd)) return;
                }
            }
            return;
        default: return;
    }
    if (target < 0) return;
    const bool multi = !(Style(hwnd) & LVS_SINGLESEL);
    // Shift extends from the mark and leaves it in place, so repeated keys grow or shrink one
    // range. Ctrl moves only the focus, which allows Ctrl+Space further on. In all other cases the
    // target row is selected alone and becomes the mark.
    if (multi && ShiftDown() && s->mark >= 0) {
        SelectRange(hwnd, s->mark, target, false);
    } else if (multi && CtrlDown()) {
        ApplyState(hwnd, target, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(hwnd, target);
    }
    EnsureVisible(hwnd, target);
}

void Create(HWND hwnd) {
    ListState* s = State(hwnd);
    const DWORD style = Style(hwnd);
    DWORD headerStyle = WS_CHILD | HDS_HORZ;
    // Captions have to be buttons for the header to report clicks, which become LVN_COLUMNCLICK;
    // LVS_NOSORTHEADER therefore also switches off that notification.
    if (!(style & LVS_NOSORTHEADER)) headerStyle |= HDS_BUTTONS;
    s->header = CreateWindowExW(0, WC_HEADERW, u"", headerStyle, 0, 0, 0, 0, hwnd, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE)), nullptr);
    // The header is created hidden and without a size; Layout places it and shows it if the view
    // calls for it.
    Layout(hwnd);
}

}  // namespace

// The window procedure. The state lives from WM_NCCREATE to WM_NCDESTROY, and messages outside
// that span get the default handling. `s` is fetched once at the top, so a case that runs parent
// code must fetch it again before using it.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) AttachState<ListState>(hwnd);
    ListState* s = State(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE: Create(hwnd); return 0;
        // The rows are announced as deleted here, while the state is still attached; WM_NCDESTROY,
        // which comes later, then releases it.
        case WM_DESTROY: DeleteAll(hwnd); return 0;
        case WM_NCDESTROY: DetachState<ListState>(hwnd); return 0;
        case WM_SIZE:
        case WM_STYLECHANGED:
            Layout(hwnd);
            Redraw(hwnd);
            break;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            // Forces a new measurement, which for an owner-drawn report also means asking the
            // parent again.
            s->rowHeight = 0;
            if (s->header) SendMessageW(s->header, WM_SETFONT, wParam, lParam);
            Layout(hwnd);
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        // Makes a dialog leave arrow keys and characters to the list instead of using them to move
        // between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT: Paint(hwnd); return 0;
        // Answering 1 tells the system that the background is dealt with, so it is not filled with
        // the class brush before Paint runs.
        case WM_ERASEBKGND: return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: FocusMessage(hwnd, msg, s->focused); return 0;
        case WM_NOTIFY: {
            // A click on a column caption is the list's column click.
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Only the list's own header is listened to. Its item index is the column index, as
            // the two are kept in step, and it is passed on as iSubItem.
            if (hdr && hdr->hwndFrom == s->header && hdr->code == HDN_ITEMCLICKW) {
                NMLISTVIEW nm{};
                nm.iItem = -1;
                nm.iSubItem = reinterpret_cast<const NMHEADERW*>(lParam)->iItem;
                Notify(hwnd, LVN_COLUMNCLICK, &nm.hdr);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            // Taking the focus and changing the selection can both run the parent's code, so `s`
            // is not used again until it has been fetched anew below.
            SetFocus(hwnd);
            LVHITTESTINFO hit{};
            hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Asks for sub-items, so a click in any column reaches the row even without full-row
            // selection.
            HitTest(hwnd, hit, true);
            ClickSelect(hwnd, hit, wParam, msg == WM_RBUTTONDOWN);
            if ((s = State(hwnd))) s->lbuttonDown = msg == WM_LBUTTONDOWN;
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const bool left = msg == WM_LBUTTONUP;
            // A left release without a press in the list is no click. The second release of a
            // double click ends here too, since WM_LBUTTONDBLCLK does not set the flag, so a
            // double click sends NM_CLICK just once.
            if (left && !s->lbuttonDown) return 0;
            s->lbuttonDown = false;
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            LVHITTESTINFO hit{};
            hit.pt = pt;
            HitTest(hwnd, hit, true);
            NotifyActivate(hwnd, left ? NM_CLICK : NM_RCLICK, pt, hit);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            LVHITTESTINFO hit{};
            hit.pt = pt;
            HitTest(hwnd, hit, true);
            NotifyActivate(hwnd, NM_DBLCLK, pt, hit);
            // A double click on a row activates it.
            if (hit.iItem >= 0 && State(hwnd)) NotifyActivate(hwnd, LVN_ITEMACTIVATE, pt, hit);
            return 0;
        }
        case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
            s->top = ScrolledTop(msg, wParam, s->top, CountPerPage(hwnd, *s), Count(*s));
            Redraw(hwnd);
            return 0;

        case LVM_GETITEMCOUNT: return Count(*s);
        // Only reserves memory for the expected number of rows; the item count does not change.
        case LVM_SETITEMCOUNT: s->rows.reserve(static_cast<size_t>(wParam)); return TRUE;
        case LVM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            return in ? InsertItem(hwnd, *in) : -1;
        }
        case LVM_SETITEMW: {
            const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            return in && SetItem(hwnd, *in) ? TRUE : FALSE;
        }
        case LVM_GETITEMW: {
            auto* out = reinterpret_cast<LVITEMW*>(lParam);
            return out && GetItem(hwnd, *out) ? TRUE : FALSE;
        }
        case LVM_SETITEMTEXTW: {
            const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            if (!in || !Valid(*s, static_cast<int>(wParam)) || in->iSubItem < 0) return FALSE;
            SetCellText(s->rows[wParam], in->iSubItem, in->pszText);
            Redraw(hwnd);
            return TRUE;
        }
        case LVM_GETITEMTEXTW: {
            auto* out = reinterpret_cast<LVITEMW*>(lParam);
            if (!out || !Valid(*s, static_cast<int>(wParam)) || !out->pszText || out->cchTextMax <= 0) return 0;
            return CopyTextOut(CellText(hwnd, static_cast<int>(wParam), out->iSubItem), out->pszText, out->cchTextMax);
        }
        case LVM_DELETEITEM: return DeleteItem(hwnd, static_cast<int>(wParam)) ? TRUE : FALSE;
        case LVM_DELETEALLITEMS: return DeleteAll(hwnd) ? TRUE : FALSE;
        case LVM_SETITEMSTATE: {
            const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            if (!in) return FALSE;
            const int index = static_cast<int>(wParam);
            if (index == -1) {
                // Every row; the last refusal does not stop the others.
                bool all = true;
                for (int j = 0;; ++j) {
                    ListState* now = State(hwnd);
                    if (!now || !Valid(*now, j)) break;
                    // ApplyState stands on the left of && so that it still runs after an earlier
                    // refusal. In a single-selection list, selecting every row this way leaves the
                    // last one selected if nothing is refused, as each row drops the one before.
                    all = ApplyState(hwnd, j, in->state, in->stateMask) && all;
                }
                return all ? TRUE : FALSE;
            }
            return ApplyState(hwnd, index, in->state, in->stateMask) ? TRUE : FALSE;
        }
        case LVM_GETITEMSTATE:
            return Valid(*s, static_cast<int>(wParam)) ? (s->rows[wParam].state & static_cast<UINT>(lParam)) : 0;
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
        case LVM_GETNEXTITEM: return NextItem(hwnd, static_cast<int>(wParam), LOWORD(lParam));
        case LVM_GETSELECTIONMARK: return s->mark;
        case LVM_SETSELECTIONMARK: {
            // The new mark is stored as given and the former one is returned; -1 means no mark.
            const int old = s->mark;
            s->mark = static_cast<int>(lParam);
            return old;
        }
        case LVM_FINDITEMW: {
            const auto* info = reinterpret_cast<const LVFINDINFOW*>(lParam);
            return info ? FindItem(hwnd, static_cast<int>(wParam), *info) : -1;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            // On input the rectangle's left field holds the LVIR_* code, which is read before the
            // answer overwrites it.
            return r && ItemRect(hwnd, static_cast<int>(wParam), r->left, *r) ? TRUE : FALSE;
        }
        case LVM_GETSUBITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            const int index = static_cast<int>(wParam);
            if (!r || !Valid(*s, index)) return FALSE;
            // The caller passes the column in top and the LVIR_* code in left, so both are read
            // before the rectangle is filled. Column 0 is accepted even when there are no columns.
            const int column = r->top;
            const int code = r->left;
            if (column < 0 || (column > 0 && column >= static_cast<int>(s->columns.size()))) return FALSE;
            // For column 0 every code but LVIR_LABEL gives the bounds of the whole row.
            if (column == 0) return ItemRect(hwnd, index, code == LVIR_LABEL ? LVIR_LABEL : LVIR_BOUNDS, *r) ? TRUE : FALSE;
            RECT row = RowRect(hwnd, *s, index);
            row.left = ColumnLeft(*s, column);
            row.right = row.left + s->columns[static_cast<size_t>(column)].width;
            *r = row;
            return TRUE;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            return info ? HitTest(hwnd, *info, msg == LVM_SUBITEMHITTEST) : -1;
        }
        case LVM_ENSUREVISIBLE:
            if (!Valid(*s, static_cast<int>(wParam))) return FALSE;
            EnsureVisible(hwnd, static_cast<int>(wParam));
            return TRUE;
        case LVM_GETTOPINDEX: return s->top;
        case LVM_GETCOUNTPERPAGE: return CountPerPage(hwnd, *s);
        case LVM_SCROLL: {
            // Report view scrolls by whole rows: dy pixels rounded to rows.
            const int rows = static_cast<int>(static_cast<INT_PTR>(lParam)) / std::max(1, RowHeight(hwnd));
            // The last row can be scrolled up to the top but not beyond it; an empty list stays at
            // 0.
            if ((s = State(hwnd))) s->top = std::clamp(s->top + rows, 0, std::max(0, Count(*s) - 1));
            Redraw(hwnd);
            return TRUE;
        }
        case LVM_REDRAWITEMS:
        case LVM_UPDATE: Redraw(hwnd); return TRUE;
        case LVM_SORTITEMS:
        case LVM_SORTITEMSEX: {
            auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!compare) return FALSE;
            // The callback gets item data (LVM_SORTITEMS) or indexes (LVM_SORTITEMSEX) of the
            // order before sorting.
            std::vector<int> order(s->rows.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
            // The sort moves indexes and reads item data from this copy, so the rows themselves
            // stay as they are until the parent's comparisons are finished.
            std::vector<Row> before = s->rows;
            const bool ex = msg == LVM_SORTITEMSEX;
            // A stable sort, so rows the callback calls equal keep their order, and sorting by one
            // column after another builds up a combined order.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const LPARAM la = ex ? a : before[static_cast<size_t>(a)].param;
                const LPARAM lb = ex ? b : before[static_cast<size_t>(b)].param;
                return compare(la, lb, static_cast<LPARAM>(wParam)) < 0;
            });
            s = State(hwnd);
            // If the callback destroyed the list or changed the number of rows, the computed order
            // no longer fits and nothing is written.
            if (!s || s->rows.size() != before.size()) return FALSE;
            int mark = -1;
            for (size_t i = 0; i < order.size(); ++i) {
                // order[i] is the old index of the row that goes to i: {2, 0, 1} puts old row 2
                // first. Rows are copied whole, so selection, focus and checks move with them, and
                // the mark is carried to its row's new index.
                s->rows[i] = before[static_cast<size_t>(order[i])];
                if (order[i] == s->mark && mark < 0) mark = static_cast<int>(i);
            }
            s->mark = mark;
            Redraw(hwnd);
            return TRUE;
        }

        case LVM_INSERTCOLUMNW: {
            const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
            return in ? InsertColumn(hwnd, static_cast<int>(wParam), *in) : -1;
        }
        case LVM_SETCOLUMNW: {
            const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
            const int c = static_cast<int>(wParam);
            if (!in || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
            CopyColumnIn(s->columns[static_cast<size_t>(c)], *in);
            // The header is updated from the stored column, so it receives the width after it has
            // been limited to 0 or more.
            SyncHeader(hwnd, c);
            Redraw(hwnd);
            return TRUE;
        }
        case LVM_GETCOLUMNW: {
            auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
            const int c = static_cast<int>(wParam);
            if (!out || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
            const Column& col = s->columns[static_cast<size_t>(c)];
            if (out->mask & LVCF_FMT) out->fmt = col.fmt;
            if (out->mask & LVCF_WIDTH) out->cx = col.width;
            if ((out->mask & LVCF_TEXT) && out->pszText && out->cchTextMax > 0)
                CopyTextOut(col.text, out->pszText, out->cchTextMax);
            if (out->mask & LVCF_SUBITEM) out->iSubItem = col.subItem;
            // Columns are laid out in index order, so a column's position is its index.
            if (out->mask & LVCF_ORDER) out->iOrder = c;
            return TRUE;
        }
        case LVM_DELETECOLUMN: {
            const int c = static_cast<int>(wParam);
            if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
            // The header item with the same index is deleted as well, to keep both in step. The
            // rows keep the texts of that sub-item, and the remaining columns keep their subItem
            // numbers.
            s->columns.erase(s->columns.begin() + c);
            if (s->header) SendMessageW(s->header, HDM_DELETEITEM, wParam, 0);
            Redraw(hwnd);
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: {
            const int c = static_cast<int>(wParam);
            if (!IsReport(hwnd)) {
                // The list view's other layouts have one column as wide as the client area.
                RECT r{};
                GetClientRect(hwnd, &r);
                return c == 0 ? r.right : 0;
            }
            if (c < 0 || c >= static_cast<int>(s->columns.size())) return 0;
            return s->columns[static_cast<size_t>(c)].width;
        }
        case LVM_SETCOLUMNWIDTH: {
            const int c = static_cast<int>(wParam);
            if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
            // The width is the low word read as signed, so the special values LVSCW_AUTOSIZE (-1)
            // and LVSCW_AUTOSIZE_USEHEADER (-2) come through: 0xFFFF becomes -1. Other negative
            // values end up as 0.
            const int cx = static_cast<SHORT>(LOWORD(lParam));
            const int width = cx == LVSCW_AUTOSIZE ? AutoWidth(hwnd, c, false)
                              : cx == LVSCW_AUTOSIZE_USEHEADER ? AutoWidth(hwnd, c, true)
                                                               : std::max(0, cx);
            // Automatic sizing may have asked the parent for texts, so the state is fetched again
            // before the width is stored.
            if (!(s = State(hwnd))) return FALSE;
            s->columns[static_cast<size_t>(c)].width = width;
            SyncHeader(hwnd, c);
            Redraw(hwnd);
            return TRUE;
        }
        case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);

        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // wParam masks the bits changed; zero means all of them.
            const DWORD old = s->exStyle;
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            // Bits outside the mask keep their value. To switch one style off, a caller passes it
            // in wParam and 0 in lParam.
            s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
            // When check boxes are switched on, rows without a state image become unchecked and
            // the others keep theirs. The bits are set directly, so the parent gets no
            // notifications for this.
            if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
                for (Row& r : s->rows)
                    if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
            }
            // Check boxes can make the rows taller, so the cached height is discarded.
            s->rowHeight = 0;
            Redraw(hwnd);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
        case LVM_SETIMAGELIST: {
            // wParam is unsigned, so this one comparison keeps the index within the array.
            if (wParam > LVSIL_STATE) return 0;
            const HANDLE old = s->imageLists[wParam];
            s->imageLists[wParam] = reinterpret_cast<HANDLE>(lParam);
            s->rowHeight = 0;
            Redraw(hwnd);
            // The former image list goes back to the caller; nothing here destroys it.
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST: return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s->imageLists[wParam]) : 0;
        case LVM_GETBKCOLOR: return s->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->bk;
        case LVM_SETBKCOLOR: s->bk = static_cast<COLORREF>(lParam); Redraw(hwnd); return TRUE;
        case LVM_GETTEXTCOLOR: return s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
        case LVM_SETTEXTCOLOR: s->text = static_cast<COLORREF>(lParam); Redraw(hwnd); return TRUE;
        case LVM_GETTEXTBKCOLOR: return s->textBk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->textBk;
        case LVM_SETTEXTBKCOLOR: s->textBk = static_cast<COLORREF>(lParam); Redraw(hwnd); return TRUE;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
