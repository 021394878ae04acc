// The combo box: a selection field (an edit control, id 1001, for CBS_SIMPLE and
// CBS_DROPDOWN; drawn by the combo box for CBS_DROPDOWNLIST) over a list box ("ComboLBox",
// id 1000) that is always shown under a simple combo box and drops down as a pop-up for the
// others. The CB_* messages that mirror the list box's are answered by the list; the combo
// box opens and closes the list as a person's clicks and keys do, and sends the CBN_*
// notifications to its parent.
#include "control_text.h"

#include <algorithm>
#include <vector>

namespace plat::user {
namespace {

// Runs a combo box as a window procedure over a list box and, for two of the three types, an edit
// control. ComboBoxProc makes a record for the window at WM_NCCREATE, creates the parts at
// WM_CREATE and drops the record at WM_NCDESTROY. In between, messages are offered to ComboMessage
// first, which passes many on to the list, and then to the procedure's own switch. The list
// reports back through ComboListReport. The list's selection is the one record of the current
// item, and the field is refreshed from it. Notifications run the parent's code, which may destroy
// the window, hence the IsWindow checks after them.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kBorder = 3;  // the field's frame and padding on each side

struct ComboState {
    // Null for CBS_DROPDOWNLIST, and the code tells the drawn field from the editable one by this.
    HWND edit = nullptr;
    // Null until WM_CREATE has run; control messages are not dispatched before then.
    HWND list = nullptr;
    DWORD type = CBS_DROPDOWN;
    bool dropped = false;
    // True while the focus is in any part of the combo box, the edit control included.
    bool focused = false;
    bool extendedUi = false;
    bool settingText = false;  // the combo box itself is writing the field
    int fieldItemHeight = 16;  // the selection field's item height (CB_GETITEMHEIGHT -1)
    int droppedHeight = 100;   // the drop-down list's height as created
    // A lower limit set by CB_SETDROPPEDWIDTH; zero leaves the window's own width.
    int droppedWidth = 0;
    // What cancelling restores; -1 means nothing was selected.
    int selectionAtOpen = -1;
    HFONT font = nullptr;
};

ControlRecords<ComboState>& Records() {
    static ControlRecords<ComboState> records;
    return records;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
// An item height of 16 gives a field 22 high.
int FieldHeight(const ComboState& s) { return s.fieldItemHeight + 2 * kBorder; }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT ClientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// Empty for a simple combo box. With a client width of 100, a button width of 17 and a field
// height of 22 it is {82, 1, 99, 21}.
RECT ButtonRect(HWND hwnd, const ComboState& s) {
    const RECT c = ClientOf(hwnd);
    if (s.type == CBS_SIMPLE) return RECT{0, 0, 0, 0};
    return RECT{c.right - ButtonWidth() - 1, 1, c.right - 1, FieldHeight(s) - 1};
}

// The selection field inside the frame (the edit control's place).
RECT ItemRectOf(HWND hwnd, const ComboState& s) {
    const RECT c = ClientOf(hwnd);
    const int right = s.type == CBS_SIMPLE ? c.right - kBorder : ButtonRect(hwnd, s).left - 1;
    // The maximum keeps the right edge from passing left of the left edge when the window is
    // narrower than its button and padding.
    return RECT{kBorder, kBorder, std::max<LONG>(kBorder, right), FieldHeight(s) - kBorder};
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// LB_ERR is -1, so no selection comes back as a negative index.
int CurSel(const ComboState& s) { return static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0)); }

std::u16string ItemText(const ComboState& s, int i) {
    const LRESULT n = SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return {};
    // LB_GETTEXT writes a terminator too, so the buffer has one extra unit, which the resize below
    // cuts off.
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// An owner-drawn list without LBS_HASSTRINGS holds item values and not characters, so its items
// must not be read as text.
bool ListHasStrings(const ComboState& s) {
    const DWORD ls = StyleOf(s.list);
    return !(ls & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (ls & LBS_HASSTRINGS);
}

// The field shows the selected item: the edit control's text is replaced (with its text
// selected, as when a person picks an item) without edit notifications.
void UpdateField(HWND hwnd, ComboState& s) {
    if (s.edit) {
        const int sel = CurSel(s);
        const std::u16string text = sel >= 0 && ListHasStrings(s) ? ItemText(s, sel) : std::u16string();
        // The edit control sends EN_UPDATE and EN_CHANGE while its text is being set. WM_COMMAND
        // checks this flag and so does not pass them to the parent as if a person had typed.
        s.settingText = true;
        SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(text.c_str()));
        SendMessageW(s.edit, EM_SETSEL, 0, -1);
        s.settingText = false;
    }
    Redraw(hwnd);
}

void PlaceChildren(HWND hwnd, ComboState& s) {
    const RECT c = ClientOf(hwnd);
    const RECT item = ItemRectOf(hwnd, s);
    if (s.edit)
        SetWindowPos(s.edit, nullptr, item.left, item.top, item.right - item.left, item.bottom - item.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // The pop-up list of the other types is not laid out here; Open places it on the screen each
    // time.
    if (s.type == CBS_SIMPLE && s.list)
        SetWindowPos(s.list, nullptr, 0, FieldHeight(s), c.right, std::max<LONG>(0, c.bottom - FieldHeight(s)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// A drop-down combo box's window is as tall as its field.
void FitField(HWND hwnd, ComboState& s) {
    if (s.type != CBS_SIMPLE) {
        RECT w{};
        GetWindowRect(hwnd, &w);
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, FieldHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needed besides WM_SIZE, because a simple combo box is not resized here and setting an
    // unchanged size need not send that message.
    PlaceChildren(hwnd, s);
}

// Asks the parent for a height, with item -1 for the selection field and 0 for the list's items.
// The font's height is filled in first, so a parent that leaves the structure alone gets that.
int MeasureField(HWND hwnd, const ComboState& s, int itemId) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemID = static_cast<UINT>(itemId);
    mis.itemWidth = static_cast<UINT>(ClientOf(hwnd).right);
    mis.itemHeight = static_cast<UINT>(FontHeight(s.font));
    SendMessageW(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    return static_cast<int>(mis.itemHeight);
}

int DroppedWidth(HWND hwnd, const ComboState& s) {
    RECT w{};
    GetWindowRect(hwnd, &w);
    return std::max<int>(s.droppedWidth, w.right - w.left);
}

RECT DroppedRect(HWND hwnd, const ComboState& s) {
    RECT w{};
    GetWindowRect(hwnd, &w);
    // Screen coordinates covering field and list together. A window at (10, 10), 100 wide, with a
    // field of 22 and a dropped height of 100 gives {10, 10, 110, 132}.
    return RECT{w.left, w.top, w.left + DroppedWidth(hwnd, s), w.top + FieldHeight(s) + s.droppedHeight};
}

void Open(HWND hwnd, ComboState& s, bool byMouse) {
    if (s.dropped || s.type == CBS_SIMPLE || !IsWindowEnabled(hwnd)) return;
    NotifyCommand(hwnd, CBN_DROPDOWN);
    // The parent may have destroyed the window or opened the list itself while it handled
    // CBN_DROPDOWN.
    if (!IsWindow(hwnd) || s.dropped) return;
    // Read after the notification, since a parent may fill the list in answer to it.
    s.selectionAtOpen = CurSel(s);
    RECT w{};
    GetWindowRect(hwnd, &w);
    // The list shrinks to its items when they need less than the dropped height.
    int itemsHeight = 0;
    const int count = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && itemsHeight < s.droppedHeight; ++i)
        itemsHeight += static_cast<int>(SendMessageW(s.list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    const int minimum = static_cast<int>(SendMessageW(s.list, LB_GETITEMHEIGHT, 0, 0));
    // With a dropped height of 100 and items 16 high, three items give 48 + 2 = 50. For ten items
    // the loop stops at the seventh with 112, which is cut to 100 and gives 102. The minimum keeps
    // the first item visible when the dropped height is smaller.
    const int height = std::max(minimum, std::min(s.droppedHeight, itemsHeight)) + 2;
    s.dropped = true;
    ComboListDropped(s.list, true, byMouse);
    SetWindowPos(s.list, HWND_TOPMOST, w.left, w.bottom, DroppedWidth(hwnd, s), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (s.selectionAtOpen >= 0) SendMessageW(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(s.selectionAtOpen), 0);
    // With the mouse captured, clicks outside the pop-up reach the list too, so it can act on
    // them.
    SetCapture(s.list);
    Redraw(hwnd);
}

// Chosen keeps the list's selection, Cancelled restores the one from before opening, and Quiet
// sends neither selection notification and leaves the edit text as it is.
enum class CloseHow { Chosen, Cancelled, Quiet };

void Close(HWND hwnd, ComboState& s, CloseHow how) {
    if (!s.dropped) return;
    // Cleared before anything is sent, so a nested Close, for example from a focus change in the
    // parent's handler, returns at once.
    s.dropped = false;
    ComboListDropped(s.list, false, false);
    if (how == CloseHow::Chosen) NotifyCommand(hwnd, CBN_SELENDOK);
    if (how == CloseHow::Cancelled) {
        NotifyCommand(hwnd, CBN_SELENDCANCEL);
        // What was moved through in the open list is undone.
        if (IsWindow(hwnd) && CurSel(s) != s.selectionAtOpen)
            SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.selectionAtOpen), 0);
    }
    if (!IsWindow(hwnd)) return;
    // The parent's handler may have moved the capture elsewhere, and that one must not be
    // released.
    if (GetCapture() == s.list) ReleaseCapture();
    SetWindowPos(s.list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    if (how != CloseHow::Quiet) UpdateField(hwnd, s);
    else Redraw(hwnd);
    NotifyCommand(hwnd, CBN_CLOSEUP);
}

void GotFocus(HWND hwnd, ComboState& s) {
    // Focus moving about within the combo box is reported to the parent once.
    if (s.focused) return;
    s.focused = true;
    Redraw(hwnd);
    NotifyCommand(hwnd, CBN_SETFOCUS);
}

void LostFocus(HWND hwnd, ComboState& s, HWND to) {
    // The focus going to the edit control, the list or the combo box itself does not count as
    // leaving.
    if (to && (to == hwnd || IsChild(hwnd, to) || to == s.list)) return;
    if (!s.focused) return;
    // The list is closed first, so the parent hears the cancel and the close-up before
    // CBN_KILLFOCUS.
    if (s.dropped) Close(hwnd, s, CloseHow::Cancelled);
    if (!IsWindow(hwnd)) return;
    s.focused = false;
    Redraw(hwnd);
    NotifyCommand(hwnd, CBN_KILLFOCUS);
}

void KeyDown(HWND hwnd, ComboState& s, UINT msg, WPARAM key) {
    const bool alt = msg == WM_SYSKEYDOWN;
    // F4, or Alt with Up or Down, toggles the list; closing it this way accepts the selection.
    if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (s.dropped) Close(hwnd, s, CloseHow::Chosen);
        else Open(hwnd, s, false);
        return;
    }
    if (alt) return;
    switch (key) {
        case VK_RETURN:
            if (s.dropped) Close(hwnd, s, CloseHow::Chosen);
            return;
        case VK_ESCAPE:
            if (s.dropped) Close(hwnd, s, CloseHow::Cancelled);
            return;
        case VK_DOWN:
            // With the extended interface, Down opens a closed list where it would otherwise move
            // the selection.
            if (!s.dropped && s.extendedUi && s.type != CBS_SIMPLE) {
                Open(hwnd, s, false);
                return;
            }
            break;
        case VK_UP:
        case VK_PRIOR:
        case VK_NEXT: break;
        case VK_HOME:
        case VK_END:
            if (s.edit && !s.dropped) return;  // the field's own caret keys
            break;
        default: return;
    }
    // The list moves its selection as a person's keys move it, and reports the change.
    SendMessageW(s.list, WM_KEYDOWN, key, 0);
}

void PaintArrow(HDC dc, const RECT& b, bool pressed) {
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &b, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME));
    // A pressed button draws its arrow one pixel right and down. For the rectangle {82, 1, 99, 21}
    // unpressed, the centre is (90, 11) and the points are (86, 9), (94, 9) and (90, 13).
    const int cx = (b.left + b.right) / 2 + (pressed ? 1 : 0);
    const int cy = (b.top + b.bottom) / 2 + (pressed ? 1 : 0);
    const POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
    // Without a pen the triangle is its fill alone, with no outline in another colour.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void Paint(HWND hwnd, ComboState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    const RECT c = ClientOf(hwnd);
    const RECT field{0, 0, c.right, FieldHeight(s)};
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // A disabled drop-down list asks for the static colours; a combo box with an edit control asks
    // for the edit colours either way.
    HBRUSH brush = ControlColors(GetParent(hwnd), hwnd, s.edit ? WM_CTLCOLOREDIT : (enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC), dc);
    if (brush) FillRect(dc, &field, brush);
    FrameRect(dc, &field, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (s.type != CBS_SIMPLE) PaintArrow(dc, ButtonRect(hwnd, s), s.dropped);
    if (!s.edit) {
        const RECT item = ItemRectOf(hwnd, s);
        const int sel = CurSel(s);
        const DWORD ls = StyleOf(s.list);
        if (ls & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            // With nothing selected this is 0xFFFFFFFF, and itemData below is zero, so the owner
            // can tell an empty field.
            dis.itemID = static_cast<UINT>(sel);
            dis.itemAction = ODA_DRAWENTIRE;
            // The field is highlighted while focused and closed; once the list is open, the
            // highlight belongs there.
            dis.itemState = ODS_COMBOBOXEDIT | (s.focused && !s.dropped ? (ODS_SELECTED | ODS_FOCUS) : 0) | (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = item;
            dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessageW(s.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
            // The owner draws with the control's font selected, as it does in its own painting.
            HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
            SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
            SelectObject(dc, oldFont);
        } else {
            HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
            SetBkMode(dc, TRANSPARENT);
            const bool highlight = s.focused && !s.dropped;
            if (highlight) {
                FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else if (!enabled) {
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            }
            if (sel >= 0) {
                const std::u16string text = ItemText(s, sel);
                TextOutW(dc, item.left + 1, item.top + 1, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
            }
            if (highlight) DrawFocusRect(dc, &item);
            SelectObject(dc, oldFont);
        }
    }
    EndPaint(hwnd, &ps);
}

void Create(HWND hwnd, ComboState& s, const CREATESTRUCTW& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    // The type is the low two style bits: 1 simple, 2 drop-down, 3 drop-down list. Zero is treated
    // as simple.
    s.type = style & 3;
    if (s.type == 0) s.type = CBS_SIMPLE;
    const bool ownerFixed = (style & CBS_OWNERDRAWFIXED) != 0;
    const bool ownerVariable = (style & CBS_OWNERDRAWVARIABLE) != 0;
    // A font 14 high gives an item height of 16. For owner-drawn styles the parent's answer
    // replaces it.
    s.fieldItemHeight = FontHeight(s.font) + 2;
    if (ownerFixed || ownerVariable) s.fieldItemHeight = MeasureField(hwnd, s, -1);
    // The height given at creation includes the list: 122 with a field of 22 leaves 100 for
    // dropping down. This has to be read before FitField shrinks the window.
    s.droppedHeight = std::max(0, cs.cy - FieldHeight(s));
    DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    if (ownerFixed) listStyle |= LBS_OWNERDRAWFIXED;
    if (ownerVariable) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
    // A simple list is a child within the combo box's area. The others are pop-ups, because a
    // child would be clipped to a window as tall as the field. Both receive the combo box's handle
    // as their creation parameter.
    if (s.type == CBS_SIMPLE) {
        s.list = CreateWindowExW(0, u"ComboLBox", nullptr, WS_CHILD | WS_VISIBLE | listStyle, 0, FieldHeight(s), cs.cx,
                                 std::max(0, cs.cy - FieldHeight(s)), hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                 cs.hInstance, hwnd);
    } else {
        s.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", nullptr, WS_POPUP | listStyle, 0, 0,
                                 cs.cx, s.droppedHeight, hwnd, nullptr, cs.hInstance, hwnd);
    }
    if (ownerFixed && s.list) SendMessageW(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(MeasureField(hwnd, s, 0), 0));
    if (s.type != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_NOHIDESEL;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        if (style & WS_DISABLED) editStyle |= WS_DISABLED;
        // The name may be a resource number in place of a pointer, which must not be read as text.
        const LPCWSTR text = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : u"";
        // The position and size are placeholders; FitField puts the control in its place.
        s.edit = CreateWindowExW(0, u"Edit", text, editStyle, 0, 0, 10, 10, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs.hInstance, nullptr);
    }
    FitField(hwnd, s);
}

// The CB_ messages the list answers, as its LB_ messages.
UINT ListMessageOf(UINT msg) {
    switch (msg) {
        case CB_ADDSTRING: return LB_ADDSTRING;
        case CB_INSERTSTRING: return LB_INSERTSTRING;
        case CB_GETCOUNT: return LB_GETCOUNT;
        case CB_GETCURSEL: return LB_GETCURSEL;
        case CB_GETLBTEXT: return LB_GETTEXT;
        case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
        case CB_FINDSTRING: return LB_FINDSTRING;
        case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
        case CB_GETITEMDATA: return LB_GETITEMDATA;
        case CB_SETITEMDATA: return LB_SETITEMDATA;
        case CB_GETTOPINDEX: return LB_GETTOPINDEX;
        case CB_SETTOPINDEX: return LB_SETTOPINDEX;
        case CB_INITSTORAGE: return LB_INITSTORAGE;
        default: return 0;
    }
}

LRESULT ComboMessage(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Assumed for each case; the end of the function takes it back for messages not recognised.
    handled = true;
    if (const UINT lb = ListMessageOf(msg)) return SendMessageW(s.list, lb, wParam, lParam);
    const int index = static_cast<int>(wParam);
    switch (msg) {
        case CB_DELETESTRING: {
            const int before = CurSel(s);
            const LRESULT r = SendMessageW(s.list, LB_DELETESTRING, wParam, lParam);
            // Deleting the selected item empties a drawn field, which must be repainted. An edit
            // control keeps its text.
            if (r != CB_ERR && before == index && !s.edit) Redraw(hwnd);
            return r;
        }
        case CB_RESETCONTENT:
            SendMessageW(s.list, LB_RESETCONTENT, 0, 0);
            UpdateField(hwnd, s);
            return CB_OKAY;
        case CB_SETCURSEL: {
            const LRESULT r = SendMessageW(s.list, LB_SETCURSEL, wParam, 0);
            // Done whatever the answer is, because LB_SETCURSEL with -1 clears the selection and
            // still returns LB_ERR.
            UpdateField(hwnd, s);
            return r;
        }
        case CB_SELECTSTRING: {
            const LRESULT found = SendMessageW(s.list, LB_FINDSTRING, wParam, lParam);
            // Without a match, the selection and the field stay as they were.
            if (found == LB_ERR) return CB_ERR;
            SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            UpdateField(hwnd, s);
            return found;
        }
        case CB_SETITEMHEIGHT: {
            const int h = LOWORD(lParam);
            // Index -1 means the selection field, and other indexes are the list's. The field
            // takes heights from 1 to 255, and the window is resized to fit.
            if (index != -1) return SendMessageW(s.list, LB_SETITEMHEIGHT, wParam, lParam);
            if (h <= 0 || h > 255) return CB_ERR;
            s.fieldItemHeight = h;
            FitField(hwnd, s);
            Redraw(hwnd);
            return CB_OKAY;
        }
        case CB_GETITEMHEIGHT:
            if (index == -1) return s.fieldItemHeight;
            return SendMessageW(s.list, LB_GETITEMHEIGHT, wParam, 0);
        case CB_LIMITTEXT:
            if (!s.edit) return CB_ERR;
            SendMessageW(s.edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            if (!s.edit) return CB_ERR;
            return SendMessageW(s.edit, EM_GETSEL, wParam, lParam);
        case CB_SETEDITSEL:
            if (!s.edit) return CB_ERR;
            // Both halves are widened as signed 16-bit values, so -1 keeps its meaning. Start 0
            // and end 0xFFFF become 0 and -1, which selects the whole text.
            SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<short>(LOWORD(lParam)))),
                         static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
            return TRUE;
        case CB_SHOWDROPDOWN:
            if (wParam) Open(hwnd, s, false);
            else Close(hwnd, s, CloseHow::Quiet);
            return TRUE;
        case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT:
            if (!lParam) return CB_ERR;
            *reinterpret_cast<RECT*>(lParam) = DroppedRect(hwnd, s);
            return TRUE;
        case CB_SETDROPPEDWIDTH:
            if (index < 0) return CB_ERR;
            s.droppedWidth = index;
            // Answers the width in effect and not the one asked for: 50 on a window 100 wide gives
            // 100.
            return DroppedWidth(hwnd, s);
        case CB_GETDROPPEDWIDTH: return DroppedWidth(hwnd, s);
        case CB_SETEXTENDEDUI:
            s.extendedUi = wParam != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI: return s.extendedUi ? TRUE : FALSE;
        case CB_GETCOMBOBOXINFO: {
            auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
            if (!info || info->cbSize != sizeof(COMBOBOXINFO)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            info->rcItem = ItemRectOf(hwnd, s);
            info->rcButton = ButtonRect(hwnd, s);
            info->stateButton = s.type == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE : (s.dropped ? STATE_SYSTEM_PRESSED : 0);
            info->hwndCombo = hwnd;
            // Without an edit control the combo box draws the field itself, so it names its own
            // window.
            info->hwndItem = s.edit ? s.edit : hwnd;
            info->hwndList = s.list;
            return TRUE;
        }
        default: break;
    }
    handled = false;
    return 0;
}

}  // namespace

void ComboListReport(HWND combo, ComboListEvent event) {
    // A report for a window without a record is ignored.
    auto s = Records().Get(combo);
    if (!s) return;
    switch (event) {
        case ComboListEvent::SelectionChanged:
            // Sent before the field is updated, so a parent that reads the edit text in its
            // handler still finds the old text and must ask the list for the new item.
            NotifyCommand(combo, CBN_SELCHANGE);
            if (IsWindow(combo)) UpdateField(combo, *s);
            break;
        case ComboListEvent::Chosen: Close(combo, *s, CloseHow::Chosen); break;
        case ComboListEvent::Cancelled: Close(combo, *s, CloseHow::Cancelled); break;
        case ComboListEvent::DoubleClicked:
            if (s->type == CBS_SIMPLE) NotifyCommand(combo, CBN_DBLCLK);
            break;
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // Made here so that the record is there when WM_CREATE and the messages around it arrive.
        Records().Make(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto s = Records().Get(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // ComboMessage sends to the list freely, so messages that come before it exists skip that
    // function.
    if (s->list || msg == WM_CREATE) {
        bool handled = false;
        const LRESULT own = s->list ? ComboMessage(hwnd, *s, msg, wParam, lParam, handled) : 0;
        if (handled) return own;
    }
    switch (msg) {
        case WM_CREATE:
            if (lParam) Create(hwnd, *s, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
            // An answer of -1 makes the window's creation fail, as a combo box cannot work without
            // its list.
            return s->list ? 0 : -1;
        case WM_DESTROY:
            // The pop-up list is not a child, so it is destroyed explicitly; a simple combo box's
            // list goes with its parent's children.
            if (s->list && s->type != CBS_SIMPLE && IsWindow(s->list)) {
                if (GetCapture() == s->list) ReleaseCapture();
                DestroyWindow(s->list);
            }
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_NCDESTROY:
            Records().Drop(hwnd);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_SETFONT: {
            s->font = reinterpret_cast<HFONT>(wParam);
            if (s->edit) SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
            if (s->list) SendMessageW(s->list, WM_SETFONT, wParam, lParam);
            // An owner-drawn field keeps the height its parent measured, whatever the font.
            if (!(StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
                s->fieldItemHeight = FontHeight(s->font) + 2;
                FitField(hwnd, *s);
            }
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        }
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        case WM_SETTEXT: {
            if (s->edit) {
                s->settingText = true;
                SetWindowTextW(s->edit, reinterpret_cast<LPCWSTR>(lParam));
                s->settingText = false;
                return TRUE;
            }
            // A drop-down list shows only its items: the text selects the item it names.
            const LRESULT found = lParam ? SendMessageW(s->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam) : LB_ERR;
            // Text that names no item leaves the selection alone.
            if (found == LB_ERR) return CB_ERR;
            SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            Redraw(hwnd);
            return TRUE;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            if (s->edit) return SendMessageW(s->edit, msg, wParam, lParam);
            const int sel = CurSel(*s);
            const std::u16string text = sel >= 0 && ListHasStrings(*s) ? ItemText(*s, sel) : std::u16string();
            if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
            // The count is limited before it is narrowed, as a larger WPARAM would turn negative
            // as an int.
            return CopyTextOut(text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
        }
        case WM_COMMAND: {
            // Notifications of the field.
            if (reinterpret_cast<HWND>(lParam) != s->edit || !s->edit) return 0;
            switch (HIWORD(wParam)) {
                case EN_SETFOCUS: GotFocus(hwnd, *s); break;
                // EN_KILLFOCUS does not say where the focus went, so it is asked for here.
                case EN_KILLFOCUS: LostFocus(hwnd, *s, GetFocus()); break;
                case EN_UPDATE:
                    if (!s->settingText) NotifyCommand(hwnd, CBN_EDITUPDATE);
                    break;
                case EN_CHANGE:
                    if (s->settingText) break;
                    NotifyCommand(hwnd, CBN_EDITCHANGE);
                    if (s->dropped && IsWindow(hwnd)) {
                        // The open list follows what is typed.
                        WCHAR text[256] = {};
                        GetWindowTextW(s->edit, text, 256);
                        // LB_FINDSTRING matches the start of an item, searching from the top:
                        // typing "ap" selects "apple". An open list thus has the matching item
                        // ready for Enter.
                        const LRESULT found = SendMessageW(s->list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
                        if (found != LB_ERR) SendMessageW(s->list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                    }
                    break;
                default: break;
            }
            return 0;
        }
        case WM_SETFOCUS:
            if (s->edit) {
                // The edit control's EN_SETFOCUS then leads to GotFocus. The WM_KILLFOCUS this
                // sends to the combo box is ignored, because the focus went to its child.
                SetFocus(s->edit);
                SendMessageW(s->edit, EM_SETSEL, 0, -1);
            } else {
                GotFocus(hwnd, *s);
            }
            return 0;
        case WM_KILLFOCUS: LostFocus(hwnd, *s, reinterpret_cast<HWND>(wParam)); return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            // While the list is open, Enter and Escape close it; without this answer a dialog
            // would take them for its default and cancel buttons.
            if (m && m->message == WM_KEYDOWN && s->dropped && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            KeyDown(hwnd, *s, msg, wParam);
            // Alt with Up or Down is used up here. Other Alt combinations, such as Alt+F4, still
            // need the system's handling.
            if (msg == WM_SYSKEYDOWN && !(wParam == VK_DOWN || wParam == VK_UP)) return DefWindowProcW(hwnd, msg, wParam, lParam);
            return 0;
        case WM_CHAR:
            // Characters typed on a drop-down list go to the list, which can search with them.
            // Control characters below a space are dropped.
            if (!s->edit && wParam >= 0x20) SendMessageW(s->list, WM_CHAR, wParam, lParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const RECT button = ButtonRect(hwnd, *s);
            const bool onButton = PtInRect(&button, pt) != FALSE;
            // If the edit control already has the focus, it keeps it, so its caret and selection
            // are not disturbed by a click on the button.
            if (GetFocus() != hwnd && !IsChild(hwnd, GetFocus())) SetFocus(hwnd);
            // A drop-down list opens from a click anywhere on it, a drop-down combo box just from
            // its button.
            if (s->type == CBS_DROPDOWNLIST || (s->type == CBS_DROPDOWN && onButton)) {
                if (s->dropped) Close(hwnd, *s, CloseHow::Cancelled);
                else Open(hwnd, *s, true);
            }
            return 0;
        }
        case WM_ENABLE:
            if (s->edit) EnableWindow(s->edit, static_cast<BOOL>(wParam));
            // An open list would otherwise remain usable, with the mouse captured, after the combo
            // box was disabled.
            if (!wParam && s->dropped) Close(hwnd, *s, CloseHow::Cancelled);
            Redraw(hwnd);
            return 0;
        case WM_SIZE: PlaceChildren(hwnd, *s); return 0;
        // Reports the background as erased, since Paint fills the field itself.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    // Messages in the combo box's own range that ComboMessage did not take end here, including
    // those sent before the list exists.
    if (msg >= CB_GETEDITSEL && msg <= CB_GETCOMBOBOXINFO) return PlainControlProc(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
