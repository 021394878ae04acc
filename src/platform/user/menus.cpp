// Menus: records of items shared by the process, the item functions by command or position,
// menus from standard templates, window menu bars, and the shortcut-menu loop of
// TrackPopupMenu with the person's choices scripted. While the loop runs each open menu is a
// popup window of the menu class that paints its items; a window's menu bar is painted in
// its non-client area.
#include "bars_common.h"
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/resources.h>
#include <platform/user_control.h>

#include <algorithm>
#include <optional>

using namespace plat;
using namespace plat::user;

namespace plat::user {

namespace {

// One entry of a menu. A non-null `sub` is what makes it a submenu item; it is a handle looked up
// through MenuOf at each use, so it may name a menu that has since been destroyed. `type` and
// `state` hold the Windows flag bits unchanged.
struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    // Label and accelerator together, split at the first tab when painted: "Open\tCtrl+O".
    std::u16string text;
    ULONG_PTR data = 0;
    HBITMAP__* checked = nullptr;
    HBITMAP__* unchecked = nullptr;
    // Taken from an MF_BITMAP item's content pointer, from dwTypeData or from hbmpItem; the item
    // only stores the handle and does not delete it.
    HBITMAP__* bitmap = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// All the menu state of the process, read and changed under Lock(). Menus are held by shared_ptr
// so that DestroyTree can drop an entry from the map and still walk its items.
struct MenuTable {
    std::map<HMENU, std::shared_ptr<Menu>> menus;
    ULONG_PTR next = 0x40000;  // handles count up and are never reused
    // Choices still to be made; TrackPopupMenuEx takes them from the front, one for each round of
    // its loop.
    std::deque<UINT> script;
    // One record for each menu opened, submenus included, in the order of opening; it grows until
    // it is cleared or reset.
    std::vector<PlatShownMenu> shown;
    // Set while a TrackPopupMenuEx loop runs, so that a second call without TPM_RECURSE is
    // refused.
    bool tracking = false;
};

// Built on first use. The reference leads to shared state, so callers take the lock before they
// touch it.
MenuTable& Menus() {
    static MenuTable t;
    return t;
}

// The lock held.
Menu* MenuOf(HMENU h, bool setError = true) {
    auto& t = Menus().menus;
    const auto it = t.find(h);
    if (it == t.end()) {
        if (setError) SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    // The raw pointer is good only while the table keeps this entry, so use it under the same hold
    // of the lock and do not keep it across a message send.
    return it->second.get();
}

// Takes the lock itself. Handles step by 4 from 0x40000, so the first three menus are 0x40000,
// 0x40004 and 0x40008; zero is not handed out and can mean "no menu".
HMENU NewMenu(bool popup) {
    Guard g(Lock());
    auto& t = Menus();
    HMENU h = reinterpret_cast<HMENU>(t.next);
    t.next += 4;
    auto m = std::make_shared<Menu>();
    m->popup = popup;
    t.menus[h] = m;
    return h;
}

// Where Locate found an item. `menu` may be a submenu of the one searched, so edits must go
// through it and not through the menu the caller named. Any insertion, removal or destruction
// makes the place stale.
struct Place {
    Menu* menu = nullptr;
    HMENU handle = nullptr;
    size_t index = 0;
};

// An item by position, or by command id searched depth first through the submenus. The
// lock held.
std::optional<Place> Locate(HMENU h, UINT item, bool byPosition, int depth = 0) {
    // Only the outermost call sets the last error; a dead submenu handle met deeper in the tree is
    // passed over quietly.
    Menu* m = MenuOf(h, depth == 0);
    // The depth limit ends the search in a menu that contains itself.
    if (!m || depth > 32) return std::nullopt;
    if (byPosition) {
        // A position counts in `h` alone; submenus are searched only for command ids.
        if (item >= m->items.size()) return std::nullopt;
        return Place{m, h, item};
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.sub) {
            // A submenu's contents are tried before the item itself and before later siblings, so
            // with duplicate ids the first in that order wins. For a menu {File {10, 11}, 10}, id
            // 10 finds position 0 inside File.
            if (auto p = Locate(it.sub, item, false, depth + 1)) return p;
        }
        if (!it.sub && !(it.type & MFT_SEPARATOR) && it.id == item) return Place{m, h, i};
        // A submenu item can be found by its own id too, but only after nothing inside it matched.
        if (it.sub && it.id == item) return Place{m, h, i};
    }
    return std::nullopt;
}

// The item an AppendMenu-style call describes.
bool ItemFromFlags(UINT flags, UINT_PTR idOrMenu, LPCWSTR content, MenuItem& out) {
    // Starts from a blank item, so nothing is left of what the caller passed in. Needs the lock,
    // as it looks up submenu handles.
    out = MenuItem{};
    out.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
    out.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    if (flags & MF_POPUP) {
        out.sub = reinterpret_cast<HMENU>(idOrMenu);
        // An unknown submenu handle fails here, with the error set by MenuOf, before the caller
        // has changed any menu.
        if (!MenuOf(out.sub)) return false;
        // A submenu item takes the low 32 bits of its handle as id, so the submenu 0x40004 can be
        // located as command 0x40004.
        out.id = static_cast<UINT>(idOrMenu);
    } else {
        out.id = static_cast<UINT>(idOrMenu);
    }
    // The flags decide what `content` is, in this order: nothing for a separator, a bitmap handle,
    // an opaque owner-draw value, or else a string that is copied. A separator drops even a
    // submenu given with it.
    if (flags & MF_SEPARATOR) {
        out.id = 0;
        out.sub = nullptr;
    } else if (flags & MF_BITMAP) {
        out.bitmap = reinterpret_cast<HBITMAP__*>(const_cast<LPWSTR>(content));
    } else if (flags & MF_OWNERDRAW) {
        out.data = reinterpret_cast<ULONG_PTR>(content);
    } else if (content) {
        out.text = View(content);
    }
    return true;
}

// Removes a menu and all submenus below it; the caller holds the lock. A handle already gone is
// ignored, so a submenu shared by two items is destroyed once.
void DestroyTree(HMENU h, int depth = 0) {
    auto& t = Menus().menus;
    const auto it = t.find(h);
    if (it == t.end() || depth > 32) return;
    // This reference keeps the items alive for the loop below. Erasing the entry before descending
    // also means that a menu reaching itself finds nothing the second time.
    const std::shared_ptr<Menu> m = it->second;
    t.erase(it);
    for (const MenuItem& item : m->items)
        if (item.sub) DestroyTree(item.sub, depth + 1);
}

// Inserts before the item at a position (past the end, or -1, appends) or before the item
// with a command id in whichever submenu holds it (an unknown id appends to `m`, as
// Windows does). The lock held.
BOOL InsertItem(HMENU h, Menu& m, UINT where, bool byPosition, MenuItem&& item) {
    if (byPosition) {
        // The clamp turns any large position into an append: in a menu of 3 items, 1 puts the new
        // item at index 1, while 0xFFFFFFFF becomes 3, the end.
        m.items.insert(m.items.begin() + static_cast<long>(std::min<size_t>(where, m.items.size())), std::move(item));
        return TRUE;
    }
    auto place = Locate(h, where, false);
    if (!place) {
        m.items.push_back(std::move(item));
        return TRUE;
    }
    // The located item may sit in a submenu, so the insertion goes into `place->menu`, not into
    // `m`.
    place->menu->items.insert(place->menu->items.begin() + static_cast<long>(place->index), std::move(item));
    return TRUE;
}

// Folds type and state into the single flag word that GetMenuState and WM_MENUSELECT use. The two
// groups share no bits: a greyed, checked submenu item gives 0x01 | 0x08 | 0x10 = 0x19.
UINT LegacyFlags(const MenuItem& it) {
    UINT f = (it.type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY)) |
             (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT));
    if (it.sub) f |= MF_POPUP;
    return f;
}

bool ValidInfoSize(const MENUITEMINFOW* mi) {
    // The current record, or the one before hbmpItem was added.
    return mi && (mi->cbSize == sizeof(MENUITEMINFOW) || mi->cbSize == offsetof(MENUITEMINFOW, hbmpItem));
}

// Applies the fields of a MENUITEMINFOW named by its mask. The lock held.
bool ApplyInfo(MenuItem& it, const MENUITEMINFOW& mi) {
    const UINT mask = mi.fMask;
    if (mask & MIIM_SUBMENU) {
        // Checked before any field is written, so a bad submenu handle leaves the item as it was.
        // A null handle is accepted and turns the item back into a plain one.
        if (mi.hSubMenu && !MenuOf(mi.hSubMenu)) return false;
        it.sub = mi.hSubMenu;
    }
    // MIIM_TYPE sets type and content together, and the type says how dwTypeData is read: as a
    // bitmap handle, not at all for separators and owner-drawn items, or else as a string, where
    // null gives empty text.
    if (mask & MIIM_TYPE) {
        it.type = mi.fType;
        if (mi.fType & MFT_BITMAP)
            it.bitmap = reinterpret_cast<HBITMAP__*>(mi.dwTypeData);
        else if (!(mi.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            it.text = mi.dwTypeData ? std::u16string(View(mi.dwTypeData)) : std::u16string();
    }
    // MIIM_FTYPE changes the type but not whether the item is a bitmap: an item of type MFT_BITMAP
    // given fType MFT_RADIOCHECK ends up with both bits.
    if (mask & MIIM_FTYPE) it.type = (it.type & MFT_BITMAP) | (mi.fType & ~static_cast<UINT>(MFT_BITMAP));
    if (mask & MIIM_STRING) it.text = mi.dwTypeData ? std::u16string(View(mi.dwTypeData)) : std::u16string();
    // The state is replaced whole, not merged, so a caller who wants to keep a check mark must
    // pass it again.
    if (mask & MIIM_STATE) it.state = mi.fState;
    if (mask & MIIM_ID) it.id = mi.wID;
    if (mask & MIIM_CHECKMARKS) {
        it.checked = mi.hbmpChecked;
        it.unchecked = mi.hbmpUnchecked;
    }
    if (mask & MIIM_DATA) it.data = mi.dwItemData;
    // A record of the shorter size ends before hbmpItem, so the field is read only when cbSize
    // says that it is there.
    if ((mask & MIIM_BITMAP) && mi.cbSize == sizeof(MENUITEMINFOW)) it.bitmap = mi.hbmpItem;
    return true;
}

// ---- Templates --------------------------------------------------------------------------

struct TemplateReader {
    // The reader borrows the template bytes; they must stay valid until reading ends.
    const BYTE* p;
    size_t size;
    size_t pos = 0;
    bool Word(WORD& w) {
        // Every read passes through this check, so a position beyond the end, as a large header
        // offset can give, fails here instead of reading past the data.
        if (pos + 2 > size) return false;
        // Copied bytewise because a word in the template need not be aligned.
        std::memcpy(&w, p + pos, 2);
        pos += 2;
        return true;
    }
    bool Text(std::u16string& s) {
        s.clear();
        for (WORD c = 0;;) {
            // Text that runs to the end of the data without its closing zero is an error, not a
            // short string.
            if (!Word(c)) return false;
            if (c == 0) return true;
            s.push_back(static_cast<char16_t>(c));
        }
    }
};

// One level of a standard menu template, up to and including its MF_END item.
bool ReadLevel(TemplateReader& r, HMENU into, int depth) {
    // Bounds the recursion for templates that nest popups very deeply.
    if (depth > 16) return false;
    for (;;) {
        WORD option = 0;
        if (!r.Word(option)) return false;
        MenuItem it;
        std::u16string text;
        // The two item layouts differ: a popup is option, text and then its own level of items,
        // while a plain item is option, id, text. Reading an id for a popup would shift everything
        // after it.
        if (option & MF_POPUP) {
            if (!r.Text(text)) return false;
            HMENU sub = NewMenu(true);
            // The nested call reads up to the submenu's own MF_END item, which leaves the reader
            // at the next sibling. On failure `sub` is not yet attached to `into`, so it must be
            // destroyed here; submenus already attached to it go with it.
            if (!ReadLevel(r, sub, depth + 1)) {
                Guard g(Lock());
                DestroyTree(sub);
                return false;
            }
            it.sub = sub;
            it.id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(sub));
        } else {
            WORD id = 0;
            if (!r.Word(id) || !r.Text(text)) return false;
            it.id = id;
            // A nameless item of id 0 is a separator, as the resource compiler writes one.
            if ((option & MF_SEPARATOR) || (id == 0 && text.empty())) {
                it.type = MFT_SEPARATOR;
                it.id = 0;
            }
        }
        it.text = std::move(text);
        it.state = option & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        it.type |= option & (MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_OWNERDRAW);
        {
            // The lock is held only to append. The target is looked up again for each item, since
            // the lock was free in between and the menu may have been destroyed.
            Guard g(Lock());
            Menu* m = MenuOf(into);
            if (!m) return false;
            m->items.push_back(std::move(it));
        }
        // Tested after the item is stored, because MF_END marks the last item itself and not an
        // entry after it. A popup can carry it too, and then ends this level once its own items
        // are read.
        if (option & MF_END) return true;
    }
}

// Builds the whole menu or none of it: when a level cannot be read, the part already built is
// destroyed and the caller gets null.
HMENU MenuFromTemplate(const BYTE* data, size_t size) {
    TemplateReader r{data, size};
    WORD version = 0;
    WORD offset = 0;
    if (!r.Word(version) || !r.Word(offset)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (version != 0) {  // the extended form is not read
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The offset counts from the end of the two header words: 0 starts the items at byte 4, and 4
    // starts them at byte 8.
    r.pos += offset;
    HMENU menu = NewMenu(false);
    if (!ReadLevel(r, menu, 0)) {
        Guard g(Lock());
        DestroyTree(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

// ---- The shortcut-menu loop ----------------------------------------------------------------

PlatShownMenu Snapshot(HMENU h, HWND owner, POINT at) {
    PlatShownMenu shown;
    shown.menu = h;
    shown.owner = owner;
    shown.at = at;
    Guard g(Lock());
    // A menu destroyed by now still gives a record, with no items in it.
    if (Menu* m = MenuOf(h, false)) {
        for (const MenuItem& it : m->items) {
            PlatShownMenuItem s;
            s.text = it.text;
            // A submenu is reported by its `popup` flag with id 0, since its stored id may just be
            // part of a handle.
            s.id = it.sub ? 0 : it.id;
            s.type = it.type;
            s.state = it.state;
            s.popup = it.sub != nullptr;
            shown.items.push_back(std::move(s));
        }
    }
    return shown;
}

// Positions leading from `h` to the item with command id `id` (submenus first entered),
// empty when there is none.
bool PathTo(HMENU h, UINT id, std::vector<size_t>& path, int depth = 0) {
    Menu* m = MenuOf(h, false);
    if (!m || depth > 16) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        // The position is pushed before descending and popped on a miss, so a failed search leaves
        // `path` as it came in. With File at 0 holding ids 100 and 101, a search for 101 yields
        // {0, 1}.
        path.push_back(i);
        // Unlike Locate, a submenu item does not match by its own id here; only a command can be
        // chosen.
        if (it.sub) {
            if (PathTo(it.sub, id, path, depth + 1)) return true;
        } else if (!(it.type & MFT_SEPARATOR) && it.id == id) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

// TrackPopupMenuEx asks this of every item on the path, so a greyed submenu also blocks the
// commands inside it.
bool Choosable(const MenuItem& it) { return !(it.state & (MF_GRAYED | MF_DISABLED)) && !(it.type & MFT_SEPARATOR); }

// ---- Painting: the open menus' windows and menu bars ----------------------------------------
// A popup menu's rows: a separator is kSeparatorHeight high, a text row the font's height plus
// kRowPadding; text starts after the check-mark column and an accelerator (the text after a
// tab) ends before the submenu-arrow column.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 18;
// Counted only when some item has an accelerator.
constexpr int kAcceleratorGap = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kRowPadding = 6;
constexpr int kBarItemPadding = 8;  // each side of a menu bar item's text
// Extra bytes of a menu window: the menu at 0, the highlighted row + 1 at 8 (0 none).
constexpr int kMenuSlot = 0;
// Each slot holds a pointer-sized value, so the menu window class must reserve extra bytes for
// both.
constexpr int kHotSlot = 8;

// A stock font, which must not be deleted. Measuring and painting both use it, so that the widths
// agree with the text drawn.
HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Gives a copy, so that measuring and painting run without the lock and are not disturbed by edits
// to the menu. An unknown handle gives an empty list.
std::vector<MenuItem> ItemsOf(HMENU h) {
    Guard g(Lock());
    Menu* m = MenuOf(h, false);
    return m ? m->items : std::vector<MenuItem>{};
}

bool Separator(const MenuItem& it) { return (it.type & MFT_SEPARATOR) != 0; }

// Without a tab, find answers npos and the whole text is the label. The view points into the item,
// which must outlive it.
std::u16string_view LabelOf(const MenuItem& it) {
    const std::u16string_view t = it.text;
    return t.substr(0, t.find(u'\t'));
}
std::u16string_view AcceleratorOf(const MenuItem& it) {
    const std::u16string_view t = it.text;
    const size_t tab = t.find(u'\t');
    return tab == std::u16string_view::npos ? std::u16string_view{} : t.substr(tab + 1);
}

// The rows of a popup menu in its client area, and the size the window needs for them.
std::vector<RECT> PopupRows(const std::vector<MenuItem>& items, SIZE& client) {
    const HFONT font = MenuFont();
    // Empty text still has the font's height. With a menu height of 18 and a font height of 13,
    // the row is max(18, 13 + 6) = 19 pixels.
    const int rowHeight = std::max(GetSystemMetrics(SM_CYMENU), static_cast<int>(bars::TextSize(font, u"").cy) + kRowPadding);
    int label = 0, accelerator = 0;
    for (const MenuItem& it : items) {
        if (Separator(it)) continue;
        label = std::max(label, static_cast<int>(bars::TextSize(font, LabelOf(it)).cx));
        const std::u16string_view acc = AcceleratorOf(it);
        if (!acc.empty()) accelerator = std::max(accelerator, static_cast<int>(bars::TextSize(font, acc).cx));
    }
    // With a widest label of 80 and a widest accelerator of 40, this is 20 + 80 + (24 + 40) + 18 =
    // 182; without accelerators it is 20 + 80 + 18 = 118.
    const int width = kCheckColumn + label + (accelerator ? kAcceleratorGap + accelerator : 0) + kArrowColumn;
    std::vector<RECT> rows;
    int y = 0;
    for (const MenuItem& it : items) {
        const int h = Separator(it) ? kSeparatorHeight : rowHeight;
        // One rectangle for each item, separators included, so rows[i] belongs to items[i]. Rows
        // touch without gaps, as the bottom edge is exclusive.
        rows.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    client = SIZE{width, y};
    return rows;
}

void MenuLine(HDC dc, int x0, int x1, int y, int color) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x1, y);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A check mark (two strokes) or, for radio items, a bullet, centred in the box.
void CheckMark(HDC dc, const RECT& box, bool radio, int color) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    if (radio) {
        // A system colour brush belongs to the system, so only the pen is deleted below.
        HBRUSH brush = GetSysColorBrush(color);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The right and bottom edges are exclusive, so this box is 7 pixels each way with (cx, cy)
        // in the middle.
        Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        return;
    }
    HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, cx - 4, cy, nullptr);
    LineTo(dc, cx - 1, cy + 3);
    LineTo(dc, cx + 4, cy - 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Reads the items and computes the rows afresh at each paint, so an edited menu shows its new
// items the next time the window is painted; the window's size stays as it was on opening.
void PaintPopup(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    const auto menu = reinterpret_cast<HMENU>(GetWindowLongPtrW(hwnd, kMenuSlot));
    const auto hot = static_cast<size_t>(GetWindowLongPtrW(hwnd, kHotSlot));
    const std::vector<MenuItem> items = ItemsOf(menu);
    SIZE size{};
    const std::vector<RECT> rows = PopupRows(items, size);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    // RestoreDC undoes the font, the background mode and the text colour in one step.
    const int saved = SaveDC(dc);
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = items[i];
        RECT row = rows[i];
        // Stretched to the real client width, so that the highlight reaches the window's edge.
        row.right = client.right;
        if (Separator(it)) {
            const int y = (row.top + row.bottom) / 2;
            // A dark line directly above a light one gives the look of an etched groove.
            MenuLine(dc, row.left + 2, row.right - 2, y - 1, COLOR_BTNSHADOW);
            MenuLine(dc, row.left + 2, row.right - 2, y, COLOR_BTNHIGHLIGHT);
            continue;
        }
        const bool grayed = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
        const bool lit = hot == i + 1;
        if (lit) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Grey wins over the highlight, so a disabled row keeps its grey text even when lit.
        const int color = grayed ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(dc, GetSysColor(color));
        if (it.state & MF_CHECKED)
            CheckMark(dc, RECT{row.left, row.top, row.left + kCheckColumn, row.bottom}, (it.type & MFT_RADIOCHECK) != 0, color);
        const std::u16string_view label = LabelOf(it);
        // Label and accelerator share this rectangle, one aligned left and the other right; the
        // column widths in PopupRows keep them apart.
        RECT text{row.left + kCheckColumn, row.top, row.right - kArrowColumn, row.bottom};
        DrawTextW(dc, label.data(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        const std::u16string_view acc = AcceleratorOf(it);
        if (!acc.empty())
            DrawTextW(dc, acc.data(), static_cast<int>(acc.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        if (it.sub) bars::Arrow(dc, RECT{row.right - kArrowColumn, row.top, row.right, row.bottom}, 3, color);
    }
    RestoreDC(dc, saved);
    EndPaint(hwnd, &ps);
}

// Opens the window of a menu at a screen point (its owner the tracking window).
HWND OpenMenuWindow(HMENU menu, HWND owner, POINT at) {
    SIZE client{};
    // Called only for the size; the rows themselves are worked out again when painting.
    PopupRows(ItemsOf(menu), client);
    RECT r{0, 0, client.cx, client.cy};
    // Grows the client size by the border. The left and top edges can become negative, which is
    // why the width below is right minus left.
    AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, 0);
    HWND w = CreateWindowExW(WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_BORDER, at.x, at.y, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    if (!w) return nullptr;
    // Done while the window is still hidden, so that its first paint already finds the menu.
    // Showing it with SWP_NOACTIVATE leaves the active window as it was.
    SetWindowLongPtrW(w, kMenuSlot, reinterpret_cast<LONG_PTR>(menu));
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return w;
}

// Highlights row `index` of an open menu's window.
void HighlightRow(HWND w, size_t index) {
    // A menu whose window could not be created is still tracked, so null arrives here.
    if (!w) return;
    SetWindowLongPtrW(w, kHotSlot, static_cast<LONG_PTR>(index + 1));
    // The whole window is repainted, because the row lit before must lose its highlight too.
    InvalidateRect(w, nullptr, TRUE);
}

// Where a submenu of row `index` of an open menu opens: beside the row, right of the window.
POINT SubmenuPlace(HWND parent, size_t index) {
    RECT wr{};
    GetWindowRect(parent, &wr);
    SIZE size{};
    const std::vector<RECT> rows = PopupRows(ItemsOf(reinterpret_cast<HMENU>(GetWindowLongPtrW(parent, kMenuSlot))), size);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    // Rows are in client coordinates, so the client origin is added: an origin at y 101 and a row
    // top of 38 give 139. If the row no longer exists, the window's top is used.
    return POINT{wr.right, index < rows.size() ? origin.y + rows[index].top : wr.top};
}

}  // namespace

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: PaintPopup(hwnd); return 0;
        // Claims the background as erased, since PaintPopup fills the whole client area itself;
        // erasing first would only flicker.
        case WM_ERASEBKGND: return 1;
        // Keeps a click on the menu from taking activation away from the owner.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The room a window's non-client area needs for its bar: one menu row, or 0 for child windows and
// for windows without a living menu.
int MenuBarHeight(HWND hwnd) {
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) return 0;
    return GetMenu(hwnd) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
    const std::vector<MenuItem> items = ItemsOf(GetMenu(hwnd));
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    const int saved = SaveDC(dc);
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    int x = bar.left;
    for (const MenuItem& it : items) {
        if (Separator(it)) continue;
        const std::u16string_view label = LabelOf(it);
        // The padding counts on both sides, so a 30 pixel label takes 46. Only the label is
        // measured and drawn; text after a tab does not appear in a bar.
        const int width = static_cast<int>(bars::TextSize(MenuFont(), label).cx) + 2 * kBarItemPadding;
        const bool grayed = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
        SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        RECT text{x + kBarItemPadding, bar.top, x + width, bar.bottom};
        DrawTextW(dc, label.data(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        x += width;
        // Items starting beyond the right edge are not drawn; the bar does not wrap to a second
        // row.
        if (x >= bar.right) break;
    }
    RestoreDC(dc, saved);
}

namespace {

}  // namespace

// Handle numbering starts again at 0x40000, so a handle kept from before a reset may name a
// different menu afterwards.
void ResetMenus() {
    Guard g(Lock());
    Menus() = MenuTable{};
}

}  // namespace plat::user

// Replaces whatever choices were left. Each entry is a command id or kPlatMenuDismiss, and the
// list must be set before the menu is tracked, since an empty script dismisses it at once.
void PlatScriptMenuChoices(const std::vector<UINT>& choices) {
    Guard g(Lock());
    Menus().script.assign(choices.begin(), choices.end());
}

// Returns a copy, so the caller can read it while further menus are shown.
std::vector<PlatShownMenu> PlatShownMenus() {
    Guard g(Lock());
    return Menus().shown;
}

void PlatClearShownMenus() {
    Guard g(Lock());
    Menus().shown.clear();
}

extern "C" {

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

// Submenus are destroyed as well. Items elsewhere that still hold one of these handles are not
// updated; lookups through them simply find no menu.
BOOL WINAPI DestroyMenu(HMENU hMenu) {
    Guard g(Lock());
    if (!MenuOf(hMenu)) return FALSE;
    DestroyTree(hMenu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu) {
    Guard g(Lock());
    return MenuOf(hMenu, false) != nullptr;
}

BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    Guard g(Lock());
    Menu* m = MenuOf(hMenu);
    if (!m) return FALSE;
    MenuItem it;
    // The item is complete before the menu is touched, so a failure changes nothing.
    if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, it)) return FALSE;
    return InsertItem(hMenu, *m, uPosition, (uFlags & MF_BYPOSITION) != 0, std::move(it));
}

BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    // Position -1 together with MF_BYPOSITION is clamped by InsertItem to the end of the list.
    return InsertMenuW(hMenu, static_cast<UINT>(-1), (uFlags & ~static_cast<UINT>(MF_BYCOMMAND)) | MF_BYPOSITION,
                       uIDNewItem, lpNewItem);
}

BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    Guard g(Lock());
    auto place = Locate(hMnu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    if (!place) return FALSE;
    MenuItem it;
    // Built before the old item is altered, so a bad submenu handle leaves the item and its
    // submenu in place.
    if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, it)) return FALSE;
    MenuItem& old = place->menu->items[place->index];
    // A replaced submenu is destroyed with its items.
    if (old.sub && old.sub != it.sub) DestroyTree(old.sub);
    // The application's data value outlives the change, unless an owner-drawn item brings a new
    // one in its content.
    it.data = (uFlags & MF_OWNERDRAW) ? it.data : old.data;
    old = std::move(it);
    return TRUE;
}

BOOL WINAPI InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi) {
    if (!ValidInfoSize(lpmi)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard g(Lock());
    Menu* m = MenuOf(hmenu);
    if (!m) return FALSE;
    // Fields the mask leaves out keep these defaults: a plain, enabled, unchecked item with id 0
    // and empty text.
    MenuItem it;
    if (!ApplyInfo(it, *lpmi)) return FALSE;
    return InsertItem(hmenu, *m, item, fByPosition != FALSE, std::move(it));
}

BOOL WINAPI SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii) {
    if (!ValidInfoSize(lpmii)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard g(Lock());
    auto place = Locate(hmenu, item, fByPositon != FALSE);
    if (!place) {
        // Tells a missing item from a bad menu handle, whose own error stands. IsMenu takes the
        // lock again, so Lock() has to be re-entrant on one thread.
        if (IsMenu(hmenu)) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Changes go to a copy that replaces the item only when all of them were accepted.
    MenuItem copy = place->menu->items[place->index];
    if (!ApplyInfo(copy, *lpmii)) return FALSE;
    place->menu->items[place->index] = std::move(copy);
    return TRUE;
}

BOOL WINAPI GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
    if (!ValidInfoSize(lpmii)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Guard g(Lock());
    auto place = Locate(hmenu, item, fByPosition != FALSE);
    if (!place) {
        if (IsMenu(hmenu)) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const MenuItem& it = place->menu->items[place->index];
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE)) lpmii->fType = it.type;
    if (mask & MIIM_STATE) lpmii->fState = it.state;
    if (mask & MIIM_ID) lpmii->wID = it.id;
    if (mask & MIIM_SUBMENU) lpmii->hSubMenu = it.sub;
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = it.checked;
        lpmii->hbmpUnchecked = it.unchecked;
    }
    if (mask & MIIM_DATA) lpmii->dwItemData = it.data;
    if ((mask & MIIM_BITMAP) && lpmii->cbSize == sizeof(MENUITEMINFOW)) lpmii->hbmpItem = it.bitmap;
    // MIIM_STRING asks for the text of any item, while the older MIIM_TYPE gives it only for items
    // that are neither bitmap, separator nor owner-drawn.
    const bool textual = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(it.type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
    if ((mask & MIIM_TYPE) && (it.type & MFT_BITMAP)) lpmii->dwTypeData = reinterpret_cast<LPWSTR>(it.bitmap);
    if (textual) {
        // With no buffer (or a zero size) the length is answered; else the text is copied.
        if (lpmii->dwTypeData == nullptr || lpmii->cch == 0) {
            // The length leaves out the closing zero, so a caller sizing a buffer from it needs
            // one character more.
            lpmii->cch = static_cast<UINT>(it.text.size());
        } else {
            // Capped at the largest int, because a huge cch would otherwise turn negative in the
            // conversion.
            lpmii->cch = static_cast<UINT>(CopyTextOut(it.text, lpmii->dwTypeData, static_cast<int>(std::min<UINT>(lpmii->cch, 0x7FFFFFFF))));
        }
    }
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    Guard g(Lock());
    auto place = Locate(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    if (!place) return FALSE;
    // Saved first, as the erase destroys the item that holds the handle.
    const HMENU sub = place->menu->items[place->index].sub;
    place->menu->items.erase(place->menu->items.begin() + static_cast<long>(place->index));
    if (sub) DestroyTree(sub);
    return TRUE;
}

// Detaches a submenu without destroying it: its handle stays valid, and the caller may attach it
// elsewhere or must destroy it.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    Guard g(Lock());
    auto place = Locate(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    if (!place) return FALSE;
    place->menu->items.erase(place->menu->items.begin() + static_cast<long>(place->index));
    return TRUE;
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    Guard g(Lock());
    auto place = Locate(hMenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0);
    if (!place) return static_cast<DWORD>(-1);
    MenuItem& it = place->menu->items[place->index];
    const DWORD old = it.state & MF_CHECKED;
    // Only the check bit changes. An item in state 0x09 (checked, greyed) that is unchecked
    // becomes 0x01, and the call answers 8, the old check bit.
    it.state = (it.state & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
    return old;
}

BOOL WINAPI CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
    Guard g(Lock());
    const bool byPosition = (flags & MF_BYPOSITION) != 0;
    auto firstPlace = Locate(hmenu, first, byPosition);
    auto lastPlace = Locate(hmenu, last, byPosition);
    // By command id the two ends can turn up in different submenus; a range makes sense only
    // within a single menu.
    if (!firstPlace || !lastPlace || firstPlace->menu != lastPlace->menu) return FALSE;
    size_t lo = firstPlace->index;
    size_t hi = lastPlace->index;
    if (lo > hi) std::swap(lo, hi);
    Menu* m = firstPlace->menu;
    bool found = false;
    for (size_t i = lo; i <= hi; ++i) {
        MenuItem& it = m->items[i];
        if (it.type & MFT_SEPARATOR) continue;
        const bool hit = byPosition ? i == check : it.id == check;
        if (hit) {
            it.state |= MF_CHECKED;
            it.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            // Other items in the range lose the check mark but keep their radio type, so a bullet
            // is drawn again if one is checked later.
            it.state &= ~static_cast<UINT>(MF_CHECKED);
        }
    }
    // FALSE when `check` matched no item in the range; the marks there have been cleared all the
    // same.
    return found ? TRUE : FALSE;
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    Guard g(Lock());
    auto place = Locate(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
    if (!place) return -1;
    MenuItem& it = place->menu->items[place->index];
    const UINT old = it.state & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so enabling clears both bits: state 0x09 becomes 0x08, and the answer is
    // the old 0x01.
    it.state = (it.state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    Guard g(Lock());
    auto place = Locate(hMenu, uId, (uFlags & MF_BYPOSITION) != 0);
    if (!place) return static_cast<UINT>(-1);
    const MenuItem& it = place->menu->items[place->index];
    UINT f = LegacyFlags(it);
    if (it.sub) {
        // A submenu's item answers its item count in the high byte.
        const Menu* sub = MenuOf(it.sub, false);
        // A submenu with 5 items and no other flags gives 0x10 | (5 << 8) = 0x510; flags above the
        // low byte make way for the count.
        f = (f & 0xFF) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return f;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    Guard g(Lock());
    Menu* m = MenuOf(hMenu);
    // -1 marks a bad handle, so that it differs from the 0 of an empty menu.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    Guard g(Lock());
    Menu* m = MenuOf(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(nPos)];
    // A submenu item answers -1, as it stands for no command; GetSubMenu is the call that gives
    // its handle.
    return it.sub ? static_cast<UINT>(-1) : it.id;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    Guard g(Lock());
    Menu* m = MenuOf(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(nPos)].sub;
}

int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
    Guard g(Lock());
    auto place = Locate(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0);
    if (!place) {
        // Leaves the caller an empty string instead of old buffer contents when the item is not
        // found.
        if (lpString && cchMax > 0) lpString[0] = 0;
        return 0;
    }
    const std::u16string& text = place->menu->items[place->index].text;
    if (lpString == nullptr || cchMax <= 0) return static_cast<int>(text.size());
    return CopyTextOut(text, lpString, cchMax);
}

BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
    Guard g(Lock());
    Menu* m = MenuOf(hMenu);
    if (!m) return FALSE;
    std::optional<size_t> target;
    // -1 leaves `target` empty, and the loop below then clears the default from every item.
    if (uItem != static_cast<UINT>(-1)) {
        for (size_t i = 0; i < m->items.size(); ++i)
            if (fByPos ? i == uItem : (m->items[i].id == uItem && !(m->items[i].type & MFT_SEPARATOR))) target = i;
        // Returns before any state changes, so an unknown item leaves the present default alone.
        if (!target) return FALSE;
    }
    // Sets one item and clears the rest in the same pass, which keeps at most one default in the
    // menu. Submenus have defaults of their own and are not touched.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (target && i == *target)
            m->items[i].state |= MFS_DEFAULT;
        else
            m->items[i].state &= ~static_cast<UINT>(MFS_DEFAULT);
    }
    return TRUE;
}

UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags) {
    Guard g(Lock());
    HMENU h = hMenu;
    // Each round looks at one menu and may step into a submenu; the limit ends the walk if menus
    // contain each other.
    for (int depth = 0; depth < 16; ++depth) {
        Menu* m = MenuOf(h, depth == 0);
        if (!m) return static_cast<UINT>(-1);
        size_t i = 0;
        while (i < m->items.size() && !(m->items[i].state & MFS_DEFAULT)) ++i;
        if (i == m->items.size()) return static_cast<UINT>(-1);
        const MenuItem& it = m->items[i];
        // A disabled default counts as none unless the caller asks for it. This also applies to a
        // submenu item, before it is entered.
        if ((it.state & (MF_GRAYED | MF_DISABLED)) && !(gmdiFlags & GMDI_USEDISABLED)) return static_cast<UINT>(-1);
        if (it.sub && (gmdiFlags & GMDI_GOINTOPOPUPS)) {
            h = it.sub;
            continue;
        }
        return fByPos ? static_cast<UINT>(i) : it.id;
    }
    return static_cast<UINT>(-1);
}

HMENU WINAPI LoadMenuIndirectW(const MENUTEMPLATEW* lpMenuTemplate) {
    if (lpMenuTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A template in memory carries no size; it is read up to its own end.
    return MenuFromTemplate(static_cast<const BYTE*>(lpMenuTemplate), 0x100000);
}

HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    HRSRC found = FindResourceW(hInstance, lpMenuName, RT_MENU);
    if (found == nullptr) return nullptr;  // its error stands
    HGLOBAL loaded = LoadResource(hInstance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) return nullptr;
    // The resource's size bounds the reader. Texts are copied into the items, so the menu does not
    // depend on the resource afterwards.
    return MenuFromTemplate(static_cast<const BYTE*>(data), SizeofResource(hInstance, found));
}

BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
    {
        // The lock covers only this block, because the SetWindowPos below can send messages to the
        // window.
        Guard g(Lock());
        auto w = Find(hWnd);
        if (!w) return FALSE;
        // A child window uses the same `id` field for its control id, so a menu stored there would
        // overwrite it.
        if (w->style & WS_CHILD) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        // A null menu is accepted and removes the bar; the menu attached before is not destroyed.
        if (hMenu && !MenuOf(hMenu)) return FALSE;
        w->id = reinterpret_cast<LONG_PTR>(hMenu);
    }
    // The menu bar takes its room from the client area, or gives it back.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND hWnd) {
    Guard g(Lock());
    auto w = Find(hWnd);
    if (!w || (w->style & WS_CHILD)) return nullptr;
    HMENU h = reinterpret_cast<HMENU>(w->id);
    // A menu destroyed while still attached answers null instead of a dead handle, so the bar's
    // height becomes 0 as well.
    return MenuOf(h, false) ? h : nullptr;
}

BOOL WINAPI DrawMenuBar(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
    if (lptpm && lptpm->cbSize != sizeof(TPMPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Guard g(Lock());
        if (!MenuOf(hMenu)) return FALSE;
        if (Menus().tracking && !(uFlags & TPM_RECURSE)) {
            SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
            return FALSE;
        }
    }
    if (!Find(hwnd)) return FALSE;
    const bool notify = !(uFlags & TPM_NONOTIFY);
    const auto send = [&](UINT msg, WPARAM wParam, LPARAM lParam) {
        // The window is checked before each message, because the handler of an earlier one may
        // have destroyed it.
        if (notify && IsWindow(hwnd)) SendMessageW(hwnd, msg, wParam, lParam);
    };
    {
        Guard g(Lock());
        Menus().tracking = true;
    }
    // These messages go out with the lock released and before the menu is recorded or measured, so
    // items that the owner adds or greys in its WM_INITMENUPOPUP handler are seen in both.
    send(WM_ENTERMENULOOP, TRUE, 0);
    send(WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
    size_t topRecord = 0;
    {
        PlatShownMenu shown = Snapshot(hMenu, hwnd, POINT{x, y});
        Guard g(Lock());
        Menus().shown.push_back(std::move(shown));
        // Remembers the top menu's record, since submenus add theirs behind it and the outcome is
        // written only at the end.
        topRecord = Menus().shown.size() - 1;
    }
    std::vector<HMENU> opened{hMenu};  // the menus open, top first
    // Runs parallel to `opened`: windows[i] shows opened[i], or is null if it could not be
    // created. Both must grow together.
    std::vector<HWND> windows{OpenMenuWindow(hMenu, hwnd, POINT{x, y})};  // their windows
    UINT chosen = 0;
    for (;;) {
        // Stands when the script has run out, so the loop ends instead of waiting for input.
        UINT choice = kPlatMenuDismiss;
        {
            Guard g(Lock());
            auto& script = Menus().script;
            if (!script.empty()) {
                choice = script.front();
                script.pop_front();
            }
        }
        if (choice == kPlatMenuDismiss) break;
        // Walk to the item, opening each submenu on the way as the pointer would.
        std::vector<size_t> path;
        {
            Guard g(Lock());
            // An id not in the menu is skipped, and the next scripted choice is tried.
            if (!PathTo(hMenu, choice, path)) continue;
        }
        HMENU level = hMenu;
        bool refused = false;
        for (size_t depth = 0; depth < path.size(); ++depth) {
            // A copy, because the lock is released before messages are sent and a handler may
            // change the menu. Each level is looked up anew for the same reason.
            MenuItem item;
            {
                Guard g(Lock());
                Menu* m = MenuOf(level, false);
                if (!m || path[depth] >= m->items.size()) {
                    refused = true;
                    break;
                }
                item = m->items[path[depth]];
            }
            const bool last = depth + 1 == path.size();
            // The path was found earlier, so the last item is checked again: it must still be a
            // command with the chosen id.
            if (!Choosable(item) || (last && (item.sub || item.id != choice))) {
                refused = true;
                break;
            }
            const auto open = std::find(opened.begin(), opened.end(), level);
            HWND levelWindow = open != opened.end() ? windows[static_cast<size_t>(open - opened.begin())] : nullptr;
            HighlightRow(levelWindow, path[depth]);
            if (last) {
                // For a command the low word is its id; for a submenu, below, it is the item's
                // position.
                send(WM_MENUSELECT, MAKEWPARAM(item.id, LegacyFlags(item) | MF_HILITE), reinterpret_cast<LPARAM>(level));
                chosen = item.id;
                break;
            }
            send(WM_MENUSELECT, MAKEWPARAM(path[depth], LegacyFlags(item) | MF_HILITE), reinterpret_cast<LPARAM>(level));
            // A submenu opens once in a tracking session. A later choice that passes through it
            // again reuses its window and sends no second WM_INITMENUPOPUP.
            if (std::find(opened.begin(), opened.end(), item.sub) == opened.end()) {
                send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(item.sub), MAKELPARAM(path[depth], FALSE));
                opened.push_back(item.sub);
                windows.push_back(OpenMenuWindow(item.sub, hwnd, levelWindow ? SubmenuPlace(levelWindow, path[depth]) : POINT{x, y}));
                PlatShownMenu shown = Snapshot(item.sub, hwnd, POINT{x, y});
                Guard g(Lock());
                Menus().shown.push_back(std::move(shown));
            }
            level = item.sub;
        }
        // After a refusal the menus stay open and the next choice is read, as when a person clicks
        // a greyed item. Zero in `chosen` means nothing was chosen.
        if (!refused && chosen) break;
    }
    // Flags of 0xFFFF with a null menu are how Windows tells the owner that the menu has closed.
    send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // Closes the menus in reverse order, the last opened first and the top menu last.
    for (size_t i = opened.size(); i-- > 0;) {
        if (windows[i]) DestroyWindow(windows[i]);
        send(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(opened[i]), 0);
    }
    send(WM_EXITMENULOOP, TRUE, 0);
    {
        Guard g(Lock());
        Menus().tracking = false;
        // The index is checked because a handler may have cleared the records while the loop ran.
        if (topRecord < Menus().shown.size()) Menus().shown[topRecord].chosen = chosen;
    }
    // The id is the return value and no WM_COMMAND follows; 0 means the menu was dismissed.
    if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, not sent, so the command reaches the owner only after this call has returned and the
    // menu is closed.
    if (chosen && notify && IsWindow(hwnd)) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect) {
    (void)nReserved;
    (void)prcRect;
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL WINAPI EndMenu() {
    // Scripted menus close by themselves; dropping the choices left ends the next one.
    Guard g(Lock());
    // A loop still looking for a choice finds the script empty in its next round and dismisses the
    // menu.
    Menus().script.clear();
    return TRUE;
}

}  // extern "C"
