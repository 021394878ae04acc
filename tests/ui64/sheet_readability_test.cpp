// What a person reads on the sheets: both property sheets of both reference printers opened
// through the common property-sheet entry as the print subsystem opens them, every page
// visited, every button of a page clicked so that each dialog it opens is shown, looked at
// and cancelled. On each page and dialog every visible control is checked:
//   - a button or a label has a text, and a button's text is more than "...";
//   - a list or a combo box holds choices, and each choice it keeps as a string has a text
//     (a file dialog's file-type box shows each type whole);
//   - the control lies inside its page, and overlaps no sibling (a group box or a tab
//     control holds the controls inside it: they may lie within it, not across its edge);
//   - the text fits its control, measured with the control's font on the control's DC;
//   - a picture control draws something (more than one colour), and so does the picture
//     square of every row a list of pictures shows;
//   - a sheet page carries no dialog's own OK, Cancel or Help, and the buttons of a sheet's
//     own frame (the ones the driver renames or adds too) have texts that fit;
//   - no two check boxes or radio buttons of one page or dialog have the same text;
//   - where some radio buttons of a column have a picture beside them, all of them have one;
//   - labels that stand side by side on one line (a name and its value, two names over
//     their boxes) start at the same height, so that their texts share one line.
// Each finding names the printer, the page (and the button that opened a dialog), the
// control and what is wrong.
#include <gtest/gtest.h>

#include <platform/commdlg.h>

#include <platform/commctrl.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entry/convert_exports.h"
#include "modules/settings_pictures.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvl/tables.h"
#include "root_files.h"
#include "sheet/item_hooks.h"
#include "table_ids.h"
#include "sheet_show.h"
#include "ui_printer_fixture.h"

namespace {

constexpr WORD kEmptyCaption = 0xFFFF;
// The first page's Landscape button (a radio button of the orientation setting).
// Room a check box or radio button keeps left of its text for the box, and the edge a push
// button keeps around its text, in pixels.
constexpr int kCheckRoom = 16;
constexpr int kButtonEdge = 4;
// The edges of a drop-down list's field around its text and arrow, in pixels.
constexpr int kComboEdges = 6;
// The raised edges (and the focused frame) of a push button's face, in pixels.
constexpr int kButtonFaceEdge = 3;
// A group box's heading starts this far in from the box's left edge and keeps as much right.
constexpr int kHeadingRoom = 16;
// Two labels whose rectangles are at most this far apart side by side read as one line.
constexpr int kSameLineGap = 16;
// A picture at most this far left or right of a choice, on its line, stands beside it.
constexpr int kPictureReach = 64;
// A label names the field at most this far right of it on its line, or this far below it on
// (nearly) its left edge; its text ends at least kLabelRoom pixels before a field on its line.
constexpr int kLabelReachRight = 24;
constexpr int kLabelReachBelow = 8;
constexpr int kLabelAlign = 6;
constexpr int kLabelRoom = 6;
// A page's Defaults button lies at most this far from the page's right and bottom edges.
constexpr int kDefaultsReach = 24;


std::string ClassOf(HWND w) {
    WCHAR buffer[64] = {};
    GetClassNameW(w, buffer, 64);
    return U8(buffer);
}

std::u16string TextOf(HWND w) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, u'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(w, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

// The text as it is drawn: "&&" is one ampersand, a single "&" marks the next character.
std::u16string Drawn(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The name of a control id in the page table ("QXD_IDC_..."), else its number.
std::string ControlName(int id) {
    for (int p = 0; p < g_pageEntryCount; ++p)
        for (int c = 0; c < g_pageEntries[p].controlCount; ++c) {
            const ControlEntry& e = g_pageEntries[p].controls[c];
            if (e.controlId != id) continue;
            for (int v = 0; v < g_valueNameRowCount; ++v)
                if (g_valueNameRows[v].key == e.nameKey && g_valueNameRows[v].name != nullptr)
                    return std::to_string(id) + " " + g_valueNameRows[v].name;
        }
    return std::to_string(id);
}

std::string PageName(int id) {
    for (int p = 0; p < g_pageEntryCount; ++p)
        if (g_pageEntries[p].pageId == id && g_pageEntries[p].name != nullptr) return g_pageEntries[p].name;
    return "page " + std::to_string(id);
}

WORD CaptionIdOf(int controlId) {
    for (const UiButtonCaptionRow& row : UiGetButtonCaptionTable())
        if (row.controlId == controlId) return static_cast<WORD>(row.captionId);
    return 0;
}

RECT RectIn(HWND w, HWND parent) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::string Box(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top << ")";
    return out.str();
}

// What a control is to a person.
enum class Role { Button, Check, Group, Label, Picture, List, Combo, Tab, Other };

Role RoleOf(HWND w) {
    const std::string cls = ClassOf(w);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    if (cls == "Button") {
        switch (style & BS_TYPEMASK) {
        case BS_GROUPBOX: return Role::Group;
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return Role::Check;
        default: return Role::Button;
        }
    }
    if (cls == "Static") {
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_OWNERDRAW || type == SS_ICON || type == SS_BITMAP) return Role::Picture;
        return Role::Label;
    }
    if (cls == "ListBox") return Role::List;
    if (cls == "ComboBox") return Role::Combo;
    if (cls == "SysTabControl32") return Role::Tab;
    return Role::Other;
}

bool IsContainer(Role role) { return role == Role::Group || role == Role::Tab; }

// A text that reads as a label and draws its text from its top edge: a static text, or a
// read-only edit without a border (a page may use one as a name text).
bool IsTextLabel(HWND w, Role role) {
    if (role == Role::Label) return true;
    if (ClassOf(w) != "Edit") return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    return (style & ES_READONLY) != 0 && (style & WS_BORDER) == 0;
}

// The number of distinct colours in the control's rectangle of its top-level surface, less a
// border of `inset` pixels on every side.
int Colours(HWND w, int enough, int inset = 0) {
    RECT r{};
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    std::set<COLORREF> seen;
    for (int y = inset; y < r.bottom - inset && static_cast<int>(seen.size()) < enough; ++y)
        for (int x = inset; x < r.right - inset && static_cast<int>(seen.size()) < enough; ++x)
            seen.insert(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return static_cast<int>(seen.size());
}

// Whether the text fits the room, measured with the control's font on its DC: on one line,
// or, where the control wraps its text, in as many lines as its height holds (words broken
// at spaces as DrawText's word break does).
bool Fits(HWND w, const std::u16string& text, int room, int height, bool wraps, std::string* why) {
    HDC dc = GetDC(w);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    auto width = [&](const std::u16string& s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    bool fits = true;
    const int whole = width(text);
    if (whole > room) {
        int lines = 1;
        std::u16string line;
        size_t at = 0;
        while (fits && at <= text.size()) {
            size_t end = text.find(u' ', at);
            if (end == std::u16string::npos) end = text.size();
            const std::u16string word = text.substr(at, end - at);
            if (width(word) > room) fits = false;
            const std::u16string longer = line.empty() ? word : line + u" " + word;
            if (width(longer) <= room) {
                line = longer;
            } else {
                ++lines;
                line = word;
            }
            at = end + 1;
        }
        if (!wraps || lines * metrics.tmHeight > height) fits = false;
        if (!fits)
            *why = "text \"" + U8(text) + "\" does not fit: " + std::to_string(whole) + " pixels wide in " +
                   std::to_string(room) + " x " + std::to_string(height);
    } else if (metrics.tmHeight > height + 2) {
        fits = false;
        *why = "text \"" + U8(text) + "\" is " + std::to_string(metrics.tmHeight) + " pixels high in " +
               std::to_string(height);
    }
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(w, dc);
    return fits;
}

// The width of the text as the control draws it, with its font on its DC.
int TextWidth(HWND w, const std::u16string& text) {
    HDC dc = GetDC(w);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(w, dc);
    return static_cast<int>(size.cx);
}

// The access key a text gives its control (the character after a single "&"), in upper case;
// 0 for none.
char16_t AccessKey(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        const char16_t c = text[i + 1];
        if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
        if (c == u'\u00e4') return u'\u00c4';
        if (c == u'\u00f6') return u'\u00d6';
        if (c == u'\u00fc') return u'\u00dc';
        return c;
    }
    return 0;
}

// A push button's caption as a word: drawn, without the "..." of a button that opens a dialog.
std::u16string ButtonWord(const std::u16string& text) {
    std::u16string word = Drawn(text);
    if (word.size() > 3 && word.compare(word.size() - 3, 3, u"...") == 0) word.resize(word.size() - 3);
    return word;
}

// The opaque pixels of a value's picture, loaded as the sheets load it: the module its id
// belongs to (0 the string module, 1 the bitmap module), then LoadImageW. Pixels of the
// transparent colour are left out; none when the id names no picture.
// The colours of a picture's pixels that are not transparent, with their counts, and its
// width: taken from the module that holds it (a string module's picture from the module of
// the language given).
std::map<COLORREF, int> PictureColours(DWORD pictureId, LPCWSTR stringModule, LONG* width) {
    static const COLORREF kTransparent = RGB(204, 0, 51);
    std::map<COLORREF, int> colours;
    *width = 0;
    const LONG kind = UiGetPictureModuleKind(pictureId);
    if (kind < 0) return colours;
    HMODULE module = LoadLibraryW(kind == 0 ? stringModule : u"QXRCSXX.DLL");
    if (module == nullptr) return colours;
    auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(pictureId), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap != nullptr) {
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        *width = info.bmWidth;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                if (c != kTransparent) ++colours[c];
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    FreeLibrary(module);
    return colours;
}

// Calls fn(dc, index, rect) for each row of the list shown whole, from the top row down, with
// the list's device context.
template <typename Fn>
void ForEachWholeRow(HWND list, Fn fn) {
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    HDC dc = GetDC(list);
    for (int i = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); i >= 0 && i < count; ++i) {
        RECT row{};
        if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row)) == LB_ERR) break;
        if (row.bottom > client.bottom) break;
        fn(dc, i, row);
    }
    ReleaseDC(list, dc);
}

// The rows the list shows whose value is a picture (the row's item data) that do not show
// it: the part of the row at its left as wide as the picture (at least the square as wide as
// the row is high) holds fewer than two thirds of the picture's pixels of the colours other
// than the row's background. A row picture of a string module carries its words in the
// sheet's language: the row shows it when it shows the picture of either language's module.
// By index.
std::vector<int> RowsWithoutPicture(HWND list) {
    std::vector<int> rows;
    ForEachWholeRow(list, [&](HDC dc, int i, const RECT& row) {
        const LRESULT value = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (value <= 0 || value > 0xFFFF) return;
        bool known = false, shown = false;
        for (LPCWSTR module : {u"QXRESUS.DLL", u"QXRESGM.DLL"}) {
            LONG width = 0;
            std::map<COLORREF, int> expected = PictureColours(static_cast<DWORD>(value), module, &width);
            if (expected.empty()) continue;
            known = true;
            expected.erase(GetPixel(dc, row.right - 2, row.bottom - 2));
            int wanted = 0, found = 0;
            for (const auto& [colour, n] : expected) wanted += n;
            std::map<COLORREF, int> part;
            const LONG right = std::min<LONG>(row.right, row.left + std::max<LONG>(width, row.bottom - row.top));
            for (int y = row.top; y < row.bottom; ++y)
                for (int x = row.left; x < right; ++x) ++part[GetPixel(dc, x, y)];
            for (const auto& [colour, n] : expected) found += std::min(n, part[colour]);
            if (wanted == 0 || 3 * found >= 2 * wanted) shown = true;
        }
        if (known && !shown) rows.push_back(i);
    });
    return rows;
}

// The rows of an owner-drawn list that carry no text and show nothing: a picture row whose
// picture is missing. By index.
std::vector<int> BlankRows(HWND list) {
    std::vector<int> rows;
    ForEachWholeRow(list, [&](HDC dc, int i, const RECT& row) {
        if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) > 0) return;
        const COLORREF background = GetPixel(dc, row.right - 2, (row.top + row.bottom) / 2);
        int ink = 0;
        for (int y = row.top + 1; y < row.bottom - 1; ++y)
            for (int x = row.left + 1; x < row.right - 2; ++x)
                ink += GetPixel(dc, x, y) != background ? 1 : 0;
        if (ink == 0) rows.push_back(i);
    });
    return rows;
}

// Checks one page or dialog: its visible children as a person sees them.
void Inspect(HWND parent, const std::string& where, bool sheetPage, std::vector<std::string>& findings,
             std::set<std::u16string>& texts) {
    // Paint the whole window so that each control's pixels can be read.
    const std::string picture = HostPathOf(u"C:\\_qsvl\\readability.png");
    PlatPaintWindowToPng(parent, picture);
    RECT client{};
    GetClientRect(parent, &client);
    struct Seen {
        HWND w;
        int id;
        Role role;
        RECT r;
    };
    std::vector<Seen> seen;
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) seen.push_back({c, GetDlgCtrlID(c), RoleOf(c), RectIn(c, parent)});
    auto report = [&](const Seen& s, const std::string& what) {
        findings.push_back(where + " / " + ControlName(s.id) + " / " + what);
    };
    for (const Seen& s : seen) {
        const std::u16string text = Drawn(TextOf(s.w));
        texts.insert(text);
        const int width = s.r.right - s.r.left;
        const int height = s.r.bottom - s.r.top;
        if (!Inside(s.r, client)) report(s, "lies outside its page " + Box(s.r) + " in " + Box(client));
        if (sheetPage && s.role == Role::Button && (s.id == IDOK || s.id == IDCANCEL || s.id == IDHELP))
            report(s, "a dialog's own button on a sheet page");
        std::string why;
        switch (s.role) {
        case Role::Button: {
            if (CaptionIdOf(s.id) == kEmptyCaption) {
                // The face's edges alone give a few colours, and the focus rectangle one more:
                // only what lies inside the edges tells whether a picture is drawn there.
                if (Colours(s.w, 4, kButtonFaceEdge) < 4) report(s, "a button without caption that shows no picture");
                break;
            }
            if (text.empty() || text == u"...") {
                report(s, "button text is \"" + U8(text) + "\"");
                break;
            }
            if (!Fits(s.w, text, width - 2 * kButtonEdge, height - 2, true, &why)) report(s, why);
            break;
        }
        case Role::Check:
            if (text.empty()) report(s, "check box or radio button without text");
            else if (!Fits(s.w, text, width - kCheckRoom, height, false, &why)) report(s, why);
            break;
        case Role::Group:
            if (text.empty()) report(s, "group box without heading");
            else if (!Fits(s.w, text, width - kHeadingRoom, height, false, &why)) report(s, why);
            break;
        case Role::Label: {
            const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s.w, GWL_STYLE)) & SS_TYPEMASK;
            const bool wraps = style != SS_LEFTNOWORDWRAP && style != SS_SIMPLE;
            // A value text the driver paints itself has no window text but draws its line.
            if (text.empty()) {
                if (Colours(s.w, 2) < 2) report(s, "label without text");
            } else if (!Fits(s.w, text, width, height, wraps, &why)) {
                report(s, why);
            }
            break;
        }
        case Role::Picture:
            if (Colours(s.w, 2) < 2) report(s, "picture draws nothing " + Box(s.r));
            break;
        case Role::List:
        case Role::Combo: {
            const bool list = s.role == Role::List;
            const LRESULT count = SendMessageW(s.w, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
            // A file dialog's file list (beside its file-name field) lists the folder's
            // matching files: in a folder without any it is rightly empty.
            const bool fileList = list && GetDlgCtrlID(s.w) == lst1 && GetDlgItem(GetParent(s.w), edt1) != nullptr;
            if (count <= 0 && !fileList) {
                report(s, "holds no choices");
                break;
            }
            const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s.w, GWL_STYLE));
            const bool ownerDrawn = list ? (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0
                                         : (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
            const bool strings = !ownerDrawn || (style & (list ? LBS_HASSTRINGS : CBS_HASSTRINGS)) != 0;
            if (!strings) break;
            const std::vector<std::u16string> items = sheet_show::ItemTexts(s.w, list);
            // A drawn list's row may be its picture alone, words and all.
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].empty() && !(list && ownerDrawn)) report(s, "choice " + std::to_string(i) + " has no text");
            if (list && ownerDrawn)
                for (int row : BlankRows(s.w)) report(s, "row " + std::to_string(row) + " shows nothing");
            // A file dialog's file-type box shows each type whole beside its arrow (the
            // arrow's width and the field's edges kept clear).
            const bool typeBox = !list && GetDlgCtrlID(s.w) == cmb1 && GetDlgItem(GetParent(s.w), edt1) != nullptr;
            if (typeBox)
                for (const std::u16string& item : items)
                    if (!Fits(s.w, item, width - GetSystemMetrics(SM_CXVSCROLL) - kComboEdges, height, false, &why))
                        report(s, why);
            if (list && ownerDrawn)
                for (int row : RowsWithoutPicture(s.w)) report(s, "row " + std::to_string(row) + " shows no picture");
            break;
        }
        default:
            break;
        }
    }
    // Two choices of one page or dialog with one text: a person cannot tell them apart.
    std::map<std::u16string, int> choices;
    for (const Seen& s : seen) {
        if (s.role != Role::Check) continue;
        const std::u16string text = Drawn(TextOf(s.w));
        if (text.empty()) continue;
        const auto [first, added] = choices.emplace(text, s.id);
        if (!added) report(s, "has the text \"" + U8(text) + "\" of the choice " + ControlName(first->second));
    }
    // Two push buttons of one page or dialog with one caption: a person cannot tell what
    // either does (a picture button without a caption is told by its picture).
    std::map<std::u16string, int> buttons;
    for (const Seen& s : seen) {
        if (s.role != Role::Button) continue;
        const std::u16string text = Drawn(TextOf(s.w));
        if (text.empty()) continue;
        const auto [first, added] = buttons.emplace(text, s.id);
        if (!added) report(s, "has the caption \"" + U8(text) + "\" of the button " + ControlName(first->second));
    }
    // Choices shown with pictures: radio buttons one under another (on one left edge), some
    // with a picture beside them on their line, have one each; a choice of the column without
    // one looks unfinished. A picture may stand between two rows and serve both.
    std::map<LONG, std::vector<const Seen*>> radioColumns;
    for (const Seen& s : seen) {
        const DWORD type = static_cast<DWORD>(GetWindowLongPtrW(s.w, GWL_STYLE)) & BS_TYPEMASK;
        if (s.role == Role::Check && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
            radioColumns[s.r.left].push_back(&s);
    }
    // The smallest group box around a rectangle (a picture beside a choice stands in its box).
    auto boxOf = [&](const RECT& r) -> const Seen* {
        const Seen* box = nullptr;
        for (const Seen& g : seen)
            if (g.role == Role::Group && Inside(r, g.r) &&
                (box == nullptr || (g.r.right - g.r.left) * (g.r.bottom - g.r.top) <
                                       (box->r.right - box->r.left) * (box->r.bottom - box->r.top)))
                box = &g;
        return box;
    };
    auto pictureBeside = [&](const Seen& choice) {
        const Seen* box = boxOf(choice.r);
        for (const Seen& p : seen) {
            if (p.role == Role::Picture && boxOf(p.r) != box) continue;
            // A lock mark (a picture without an id of its own) is no picture of a choice.
            if (p.role != Role::Picture || p.id == -1 || p.id == 0xFFFF) continue;
            if (p.r.top >= choice.r.bottom || choice.r.top >= p.r.bottom) continue;
            const LONG gap = std::max(p.r.left - choice.r.right, choice.r.left - p.r.right);
            if (gap <= kPictureReach) return true;
        }
        return false;
    };
    for (const auto& [left, column] : radioColumns) {
        if (column.size() < 2) continue;
        std::vector<const Seen*> without;
        for (const Seen* choice : column)
            if (!pictureBeside(*choice)) without.push_back(choice);
        if (without.size() == column.size()) continue;
        for (const Seen* choice : without)
            report(*choice, "stands without the picture the other choices of its column have beside them");
    }
    // Labels side by side on one line: both draw their text from their top edge, so tops a
    // few pixels apart put one text visibly above the other.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            if (!IsTextLabel(a.w, a.role) || !IsTextLabel(b.w, b.role)) continue;
            if (TextOf(a.w).empty() || TextOf(b.w).empty()) continue;
            const bool sameLine = a.r.top < b.r.bottom && b.r.top < a.r.bottom;
            const int gap = std::max(a.r.left, b.r.left) - std::min(a.r.right, b.r.right);
            const int apart = std::abs(a.r.top - b.r.top);
            if (sameLine && gap >= 0 && gap <= kSameLineGap && apart > 0)
                report(a, "stands " + std::to_string(apart) + " pixels off the line of its neighbour " +
                              ControlName(b.id) + " " + Box(a.r) + " and " + Box(b.r));
        }
    // A push button named as a choice of the same page or dialog ("Standard" both a print mode
    // and the Defaults button): a person cannot tell the command from the choice. A button that
    // opens the dialog of a function beside the function's box ("Cover sheets..." beside
    // "Cover sheets") says so with its "...".
    std::set<std::u16string> choiceTexts;
    for (const Seen& s : seen) {
        if (s.role == Role::Check) choiceTexts.insert(Drawn(TextOf(s.w)));
        if (s.role == Role::List || s.role == Role::Combo) {
            const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(s.w, GWL_STYLE));
            const bool list = s.role == Role::List;
            const bool ownerDrawn = list ? (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0
                                         : (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
            if (ownerDrawn && (style & (list ? LBS_HASSTRINGS : CBS_HASSTRINGS)) == 0) continue;
            for (const std::u16string& item : sheet_show::ItemTexts(s.w, list)) choiceTexts.insert(item);
        }
    }
    for (const Seen& s : seen) {
        if (s.role != Role::Button) continue;
        const std::u16string word = Drawn(TextOf(s.w));
        if (!word.empty() && choiceTexts.count(word) != 0)
            report(s, "a button named \"" + U8(word) + "\" as a choice of the same page");
    }
    // One access key per letter: two controls whose texts underline the same letter cannot both
    // be reached with it.
    std::map<char16_t, int> keys;
    for (const Seen& s : seen) {
        const char16_t key = AccessKey(TextOf(s.w));
        if (key == 0) continue;
        const auto [first, added] = keys.emplace(key, s.id);
        if (!added)
            report(s, "has the access key " + U8(std::u16string(1, key)) + " of " + ControlName(first->second));
    }
    // A label reads as its field does: greyed with a greyed field, black with a usable one; and
    // its text keeps some room before a field on its line.
    auto isField = [](const Seen& f) {
        return f.role == Role::List || f.role == Role::Combo || f.role == Role::Check ||
               (ClassOf(f.w) == "Edit" && !IsTextLabel(f.w, Role::Other)) || ClassOf(f.w) == "ScrollBar";
    };
    for (const Seen& label : seen) {
        if (!IsTextLabel(label.w, label.role) || TextOf(label.w).empty()) continue;
        const Seen* field = nullptr;
        bool right = false;
        for (const Seen& f : seen) {
            if (&f == &label || !isField(f)) continue;
            const bool sameLine = label.r.top < f.r.bottom && f.r.top < label.r.bottom;
            const int gapRight = f.r.left - label.r.right;
            const int gapBelow = f.r.top - label.r.bottom;
            if (sameLine && gapRight >= 0 && gapRight <= kLabelReachRight) {
                field = &f;
                right = true;
                break;
            }
            if (!sameLine && gapBelow >= 0 && gapBelow <= kLabelReachBelow && std::abs(f.r.left - label.r.left) <= kLabelAlign)
                field = &f;
        }
        if (field == nullptr) continue;
        const bool labelOn = IsWindowEnabled(label.w) != FALSE;
        const bool fieldOn = IsWindowEnabled(field->w) != FALSE;
        if (labelOn != fieldOn)
            report(label, std::string(labelOn ? "stays black beside its greyed field " : "is greyed beside its usable field ") +
                              ControlName(field->id));
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(label.w, GWL_STYLE)) & SS_TYPEMASK;
        const bool fromLeft = label.role != Role::Label || style == SS_LEFT || style == SS_LEFTNOWORDWRAP || style == SS_SIMPLE;
        if (right && fromLeft) {
            const int room = field->r.left - (label.r.left + TextWidth(label.w, Drawn(TextOf(label.w))));
            if (room < kLabelRoom)
                report(label, "its text ends " + std::to_string(room) + " pixels before its field " + ControlName(field->id));
        }
    }
    // A group box's heading names what its controls have in common: a control inside it with
    // the heading's own words (a group "Pattern" holding a box "Pattern", a group "Text"
    // holding "Text:") tells a person nothing the heading did not.
    for (const Seen& g : seen) {
        if (g.role != Role::Group) continue;
        const std::u16string heading = Drawn(TextOf(g.w));
        if (heading.empty()) continue;
        for (const Seen& c : seen) {
            if (&c == &g || !Inside(c.r, g.r)) continue;
            std::u16string text = Drawn(TextOf(c.w));
            while (!text.empty() && (text.back() == u':' || text.back() == u' ')) text.pop_back();
            if (text == heading) report(c, "repeats the heading \"" + U8(heading) + "\" of its group " + ControlName(g.id));
        }
    }
    // A sheet page keeps its Defaults button at its bottom right, as every page of the sheets
    // does (a dialog keeps it bottom left, beside its OK and Cancel).
    if (sheetPage)
        for (const Seen& s : seen)
            if (s.role == Role::Button && ControlName(s.id).find("_BUTTON_DEFAULT") != std::string::npos &&
                (client.right - s.r.right > kDefaultsReach || client.bottom - s.r.bottom > kDefaultsReach))
                report(s, "the Defaults button stands away from the page's bottom right " + Box(s.r) + " in " + Box(client));
    // Overlaps: each pair of siblings once; a container may hold the other whole.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            RECT both{};
            if (!IntersectRect(&both, &seen[i].r, &seen[j].r)) continue;
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            if (IsContainer(a.role) && Inside(b.r, a.r)) continue;
            if (IsContainer(b.role) && Inside(a.r, b.r)) continue;
            report(a, "overlaps " + ControlName(b.id) + " " + Box(a.r) + " and " + Box(b.r));
        }
}

// The buttons of a property sheet's own frame (OK, Cancel, and those the driver renames or
// adds there, such as the preset sheet's save button): each shown one has a text that fits.
void InspectFrameButtons(HWND sheet, const std::string& where, std::vector<std::string>& findings) {
    for (HWND c = GetWindow(sheet, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c) || RoleOf(c) != Role::Button) continue;
        const std::u16string text = Drawn(TextOf(c));
        RECT r = RectIn(c, sheet);
        std::string why;
        if (text.empty() || text == u"...")
            why = "button text is \"" + U8(text) + "\"";
        else
            Fits(c, text, r.right - r.left - 2 * kButtonEdge, r.bottom - r.top - 2, true, &why);
        if (!why.empty()) findings.push_back(where + " / frame button " + std::to_string(GetDlgCtrlID(c)) + " / " + why);
    }
}

// A dialog's buttons follow its controls: whatever rows the model hides, no empty room stands
// above OK taller than the buttons thrice (the templates place their buttons so).
void InspectRoomAboveButtons(HWND dialog, const std::string& where, std::vector<std::string>& findings) {
    HWND ok = GetDlgItem(dialog, IDOK);
    if (ok == nullptr || !IsWindowVisible(ok)) return;
    const RECT button = RectIn(ok, dialog);
    int lowest = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        const RECT r = RectIn(c, dialog);
        if (r.bottom <= button.top) lowest = std::max<int>(lowest, r.bottom);
    }
    const int room = button.top - lowest;
    if (lowest > 0 && room > 3 * (button.bottom - button.top))
        findings.push_back(where + " / " + std::to_string(room) + " pixels of empty room above the buttons");
}

// The boxes that switch on a function whose button opens its dialog.
const int kBoxesOpeningDialogs[] = {Control::QXD_IDC_FINISH_CHOICE_MARGIN, Control::QXD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT,
                                    Control::QXD_IDC_BASIC_CHOICE_COVER, Control::QXD_IDC_BASIC_CHOICE_MARKPAPER};

// A function's own dialog opens only while its box is ticked (Margins... and Copy
// protection...): the person ticks it, so that the walk reaches that dialog too.
void TickBoxesOpeningDialogs(HWND page) {
    for (const int box : kBoxesOpeningDialogs) {
        HWND b = page != nullptr ? GetDlgItem(page, box) : nullptr;
        if (b != nullptr && IsWindowVisible(b) && IsWindowEnabled(b) && SendMessageW(b, BM_GETCHECK, 0, 0) != BST_CHECKED) {
            PlatClickWindow(b);
            PlatPumpMessages();
        }
    }
}

bool IsSheet(HWND w) { return SendMessageW(w, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; }

// A push button of a sheet's page named as one of the sheet's tabs (a tab "Bearbeiten" and a
// button "Bearbeiten..."): a person takes the one for the other. The Preset page's "Initial
// settings..." is no such button: it opens the Initial settings tab's own page as a dialog.
void InspectTabWords(HWND sheet, HWND page, const std::string& where, std::vector<std::string>& findings) {
    std::set<std::u16string> names;
    for (const std::u16string& tab : sheet_show::TabTexts(sheet)) names.insert(Drawn(tab));
    for (HWND c = GetWindow(page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (RoleOf(c) != Role::Button || !IsWindowVisible(c) || GetDlgCtrlID(c) == Control::QXD_IDC_PRESET_BUTTON_INIT) continue;
        const std::u16string word = ButtonWord(TextOf(c));
        if (!word.empty() && names.count(word) != 0)
            findings.push_back(where + " / " + ControlName(GetDlgCtrlID(c)) + " / a button named \"" + U8(word) +
                               "\" as a tab of its sheet");
    }
}

// The push buttons of a dialog that open a dialog of their own: those whose text ends in
// "...", as a button that asks for more does; its Defaults, OK, Cancel and Help are not.
std::vector<HWND> ButtonsOpeningDialogs(HWND dialog) {
    std::vector<HWND> buttons;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        if (RoleOf(c) != Role::Button || !IsWindowVisible(c) || !IsWindowEnabled(c) || id == IDOK || id == IDCANCEL ||
            id == IDHELP)
            continue;
        const std::u16string text = TextOf(c);
        if (text.size() > 3 && text.compare(text.size() - 3, 3, u"...") == 0) buttons.push_back(c);
    }
    return buttons;
}

// The walk through one sheet, driven from the modal loops' idle hook: each page is shown
// and inspected, then its buttons are clicked one by one; a dialog (or a nested sheet's
// current page) the click opens is inspected and cancelled.
struct Walk {
    std::string printer;
    bool landscape = false;  // the document sheet turned to landscape before the pages are read
    HWND sheet = nullptr;
    int pages = -1;
    int page = 0;
    bool inspected = false;
    std::string pageName;
    std::vector<HWND> buttons;
    size_t next = 0;
    std::string clicked;
    bool done = false;
    std::set<HWND> dialogs;
    std::map<HWND, int> closing;
    int dialogsSeen = 0;
    bool copyProtectionSeen = false;  // the copy-protection dialog was looked at
    bool marginsSeen = false;         // so was the margin dialog
    // A dialog a page's button opened whose own buttons are being clicked one by one: each
    // dialog such a button opens is inspected as the first one was, then cancelled.
    HWND outer = nullptr;
    std::string outerWhere;
    std::vector<HWND> outerButtons;
    size_t outerNext = 0;
    std::string outerClicked;
    int outerClickedId = 0;
    std::set<int> nestedOpened;  // the buttons of an opened dialog that opened one
    std::vector<std::string> findings;
    std::set<std::u16string> texts;  // every visible control's text on the pages and dialogs
    std::vector<std::u16string> frame;  // the sheet's own texts: its title, OK and Cancel
    std::set<int> mainPages;            // the page ids of the walked sheet
};

void WalkStep(HWND window, Walk& w);

// The modal loop cancels a window whose queue is empty after the hook: each step the walk
// takes on the sheet leaves a message so that the loop comes back for the next one.
void WalkHook(HWND window, void* context) {
    auto& w = *static_cast<Walk*>(context);
    WalkStep(window, w);
    if (window == w.sheet && !w.done && IsWindow(window)) PostMessageW(window, WM_NULL, 0, 0);
}

void WalkStep(HWND window, Walk& w) {
    if (w.done) return;
    if (w.sheet == nullptr) {
        w.sheet = window;
        for (HWND own : {window, GetDlgItem(window, IDOK), GetDlgItem(window, IDCANCEL)}) {
            WCHAR text[100] = {};
            if (own != nullptr) GetWindowTextW(own, text, 100);
            w.frame.push_back(text);
        }
        InspectFrameButtons(window, w.printer, w.findings);
        HWND tabs = PropSheet_GetTabControl(window);
        w.pages = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
        for (int i = 0; i < w.pages; ++i) w.mainPages.insert(static_cast<int>(PropSheet_IndexToId(window, i)));
        if (w.landscape) {
            // A person turns the page on the first page; every page then shows its landscape lists.
            if (!sheet_show::TurnToLandscape(window))
                w.findings.push_back(w.printer + ": no Landscape button on the first page");
        }
    }
    if (window != w.sheet) {
        // A dialog or a sheet a button opened: looked at once; a dialog a page's button opened
        // then has its own buttons that open dialogs clicked, one a step; then it is cancelled.
        const bool nested = w.outer != nullptr && window != w.outer;
        if (w.dialogs.insert(window).second) {
            ++w.dialogsSeen;
            w.copyProtectionSeen |= GetDlgItem(window, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR) != nullptr;
            w.marginsSeen |= GetDlgItem(window, Control::QXD_IDC_MARGIN_EDIT_MARGIN_TB) != nullptr;
            const std::string where =
                nested ? w.outerWhere + " > " + w.outerClicked : w.printer + " " + w.pageName + " > " + w.clicked;
            if (nested) w.nestedOpened.insert(w.outerClickedId);
            if (IsSheet(window)) {
                HWND current = PropSheet_GetCurrentPageHwnd(window);
                const int id = static_cast<int>(PropSheet_IndexToId(window, PropSheet_HwndToIndex(window, current)));
                Inspect(current, where + " > sheet " + PageName(id), true, w.findings, w.texts);
                InspectTabWords(window, current, where + " > sheet " + PageName(id), w.findings);
                InspectFrameButtons(window, where + " > sheet", w.findings);
                // A sheet of pages of its own (the user quality's tabs) is read page by page; one
                // that shows the walked sheet's pages again is read on the page it opened on.
                HWND tabs = PropSheet_GetTabControl(window);
                const int count = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
                for (int i = 0; i < count && w.mainPages.count(id) == 0; ++i) {
                    const int other = static_cast<int>(PropSheet_IndexToId(window, i));
                    if (other == id) continue;
                    PropSheet_SetCurSel(window, nullptr, i);
                    PlatPumpMessages();
                    HWND page = PropSheet_GetCurrentPageHwnd(window);
                    Inspect(page, where + " > sheet " + PageName(other), true, w.findings, w.texts);
                    InspectTabWords(window, page, where + " > sheet " + PageName(other), w.findings);
                }
            } else {
                const std::string dialog = where + " > dialog \"" + U8(TextOf(window)) + "\"";
                Inspect(window, dialog, false, w.findings, w.texts);
                InspectRoomAboveButtons(window, dialog, w.findings);
                if (!nested && w.closing.count(window) == 0) {
                    w.outer = window;
                    w.outerWhere = dialog;
                    w.outerButtons = ButtonsOpeningDialogs(window);
                    w.outerNext = 0;
                }
            }
        }
        if (window == w.outer) {
            while (w.outerNext < w.outerButtons.size()) {
                HWND b = w.outerButtons[w.outerNext++];
                if (!IsWindow(b) || !IsWindowVisible(b) || !IsWindowEnabled(b)) continue;
                w.outerClickedId = GetDlgCtrlID(b);
                w.outerClicked = ControlName(w.outerClickedId);
                PlatClickWindow(b);
                // The dialog's loop comes back for the next button.
                if (IsWindow(window)) PostMessageW(window, WM_NULL, 0, 0);
                return;
            }
            w.outer = nullptr;
        }
        const int tries = ++w.closing[window];
        if (IsSheet(window))
            PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        else if (tries <= 2)
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        else
            EndDialog(window, IDCANCEL);
        return;
    }
    if (!w.inspected) {
        if (w.page >= w.pages) {
            w.done = true;
            PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
        PropSheet_SetCurSel(window, nullptr, w.page);
        PlatPumpMessages();
        HWND current = PropSheet_GetCurrentPageHwnd(window);
        w.pageName = PageName(static_cast<int>(PropSheet_IndexToId(window, w.page)));
        Inspect(current, w.printer + " " + w.pageName, true, w.findings, w.texts);
        InspectTabWords(window, current, w.printer + " " + w.pageName, w.findings);
        TickBoxesOpeningDialogs(current);
        w.buttons.clear();
        w.next = 0;
        for (HWND c = GetWindow(current, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(c);
            if (RoleOf(c) == Role::Button && IsWindowVisible(c) && IsWindowEnabled(c) && id != IDOK && id != IDCANCEL &&
                id != IDHELP)
                w.buttons.push_back(c);
        }
        w.inspected = true;
        return;
    }
    // A dialog cancelled before may have taken a box back (the preset maintenance dialog's
    // Cancel does): the person ticks it again before the next button.
    TickBoxesOpeningDialogs(PropSheet_GetCurrentPageHwnd(window));
    while (w.next < w.buttons.size()) {
        HWND b = w.buttons[w.next++];
        if (!IsWindow(b) || !IsWindowVisible(b) || !IsWindowEnabled(b)) continue;
        w.clicked = ControlName(GetDlgCtrlID(b));
        PlatClickWindow(b);
        return;
    }
    ++w.page;
    w.inspected = false;
}

// The User code page's change asks for a confirmation from its input dialog's OK, which the
// walk does not press: a person's way there (the change button, a code typed, OK), the
// confirmation looked at as the walk looks at a dialog, then No and Cancel.
struct ConfirmationVisit {
    std::string printer;
    bool clicked = false;
    bool typed = false;
    bool seen = false;
    std::u16string shownCode;
    std::vector<std::string> findings;
    std::set<std::u16string> texts;
};

// The sheet turned to a page, and that page's control with the id (or none).
HWND ShowPageControl(HWND sheet, int pageId, int controlId) {
    SendMessageW(sheet, PSM_SETCURSELID, 0, pageId);
    PlatPumpMessages();
    return GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), controlId);
}

void ConfirmationHook(HWND window, void* context) {
    auto& v = *static_cast<ConfirmationVisit*>(context);
    if (IsSheet(window)) {
        if (!v.clicked) {
            v.clicked = true;
            HWND button = ShowPageControl(window, Page::QXD_IDD_USER_CODE, Control::QXD_IDC_USERCODE_BUTTON_CHANGE);
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button)) PlatClickWindow(button);
        }
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (HWND code = GetDlgItem(window, Control::QXD_IDC_USERCODE_CONFIRMATION_USERCODE)) {
        v.seen = true;
        v.shownCode = TextOf(code);
        Inspect(window, v.printer + " > confirmation \"" + U8(TextOf(window)) + "\"", false, v.findings, v.texts);
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        return;
    }
    HWND box = GetDlgItem(window, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE);
    if (box != nullptr && !v.typed) {
        v.typed = true;
        SetFocus(box);
        PlatTypeText(u"87654321");
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The free-size input dialog opens from a paper list, not from a button, so the walk does not
// meet it: a person's way there (the Preset page's paper list, "Custom paper size"), the
// dialog looked at as the walk looks at a dialog, with what its boxes and range texts say,
// then Cancel.
struct CustomSizeVisit {
    std::string printer;
    bool chosen = false;
    bool seen = false;
    std::map<int, std::u16string> shown;  // the visible size controls' texts by control id
    std::vector<std::string> findings;
    std::set<std::u16string> texts;
};

void CustomSizeHook(HWND window, void* context) {
    auto& v = *static_cast<CustomSizeVisit*>(context);
    if (IsSheet(window)) {
        if (!v.chosen) {
            v.chosen = true;
            HWND list = ShowPageControl(window, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE);
            const int count = list != nullptr ? static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)) : 0;
            for (int i = 0; i < count; ++i)
                if (SendMessageW(list, CB_GETITEMDATA, i, 0) == Resource::IDS_FREESIZE_INPUT) PlatChooseListItem(list, i);
        }
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (GetDlgItem(window, Control::QXD_IDC_FREE_EDIT_LENGTH1) != nullptr && !v.seen) {
        v.seen = true;
        const std::string where = v.printer + " > custom paper size \"" + U8(TextOf(window)) + "\"";
        Inspect(window, where, false, v.findings, v.texts);
        InspectRoomAboveButtons(window, where, v.findings);
        for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c)) v.shown[GetDlgCtrlID(c)] = TextOf(c);
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class SheetReadabilityTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
        // The driver's files beside the model file, as an installation of the driver puts them
        // there: the model INIs hold the built-in stamps and the default custom sizes, the
        // default settings file lists the standard preset.
        ASSERT_TRUE(InstallDriverFiles());
    }
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        UiEntryPrinterTest::TearDown();
    }

    // The device mode becomes the printer's own (its PRINTER_INFO_2 device mode).
    static void StorePrinterDevmode(HANDLE h, std::vector<BYTE>& devmode) {
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
        ASSERT_TRUE(SetPrinterW(h, 2, info.data(), 0));
    }

    // Installs the printer as an installation of the driver in a display language does: the
    // driver comes with its help file of that language ("QXRESGM.HLP" for German), the
    // driver's default device mode becomes the printer's, and the printer's set-up runs
    // (the spooler's PRINTER_EVENT_INITIALIZE). Nothing names the language but the help file.
    void InstallInLanguage(const std::u16string& name, const char* model, const char16_t* helpFile) {
        const std::u16string help = std::u16string(kDriverDirectory) + helpFile;
        ASSERT_TRUE(WriteRootFile(help, "driver help\n"));
        TestPrinter printer;
        printer.name = name;
        printer.driverName = ReferenceDriverName(model);
        printer.dataFile = u"C:\\Models\\" + U16(model);
        printer.helpFile = help;
        HANDLE h = InstallPrinterWithModel(printer, ReferenceModelText(model));
        ASSERT_NE(h, nullptr);
        std::u16string n = name;
        LONG size = 0;
        DrvConvertDevMode(n.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
        ASSERT_GE(size, static_cast<LONG>(sizeof(DEVMODEW)));
        std::vector<BYTE> devmode(static_cast<size_t>(size));
        ASSERT_TRUE(DrvConvertDevMode(n.data(), nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()), &size,
                                      CDM_DRIVER_DEFAULT));
        StorePrinterDevmode(h, devmode);
        ClosePrinter(h);
        ASSERT_TRUE(DrvPrinterEvent(n.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    }

    // The printer's sizes shown in millimetres (unit 0) or inches (1), as its stored settings
    // say it to every sheet opened on it.
    void StoreDisplayUnit(const std::u16string& name, LONG unit) {
        HANDLE h = Open(name);
        SettingsContext* ctx = CfgCreateContextEx(h, h, nullptr, 0, 0, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        CfgSetItemValue(ctx, Item::zdmDspUnit, static_cast<ULONG_PTR>(unit));
        CfgFinishDevmode(ctx->devmode, ctx, 2);
        std::vector<BYTE> devmode(ctx->devmode, ctx->devmode + kDevmodeSize);
        StorePrinterDevmode(h, devmode);
        EXPECT_TRUE(StoSaveAllItems(h, ctx));
        CfgReleaseContext(ctx, kReleaseDestroy);
        ClosePrinter(h);
    }

    // Opens the sheet on the printer, walks it and answers the walk.
    Walk WalkSheet(const std::u16string& name, bool document, bool landscape = false) {
        Walk walk;
        walk.printer = U8(name) + (document ? landscape ? " document (landscape)" : " document" : " device");
        walk.landscape = landscape;
        ShowSheet(name, document, WalkHook, &walk);
        return walk;
    }
    // Opens the sheet, runs the check on one of its pages; false when the page was not shown.
    bool CheckPage(const std::u16string& name, bool document, int pageId, std::function<void(HWND)> check) {
        sheet_show::PageVisit visit;
        visit.pageId = pageId;
        visit.check = std::move(check);
        ShowSheet(name, document, sheet_show::PageVisitHook, &visit);
        return visit.shown;
    }
    void ShowSheet(const std::u16string& name, bool document, PlatModalIdleHook hook, void* context) {
        HANDLE printer = Open(name);
        sheet_show::ShowSheet(printer, name, document, hook, context);
        ClosePrinter(printer);
    }
};

// Every page of both sheets, and every dialog its buttons open, on both reference printers,
// for a person whose display language is English and for one whose display language is
// German: the German module shows its own texts in the same layout, and they must fit too.
// One walk: a sheet of a printer in a display language, upright or turned.
struct WalkRow {
    const char* name;          // the test's name
    const char16_t* helpFile;  // names the display language
    const char16_t* printer;
    const char* model;
    bool document;
    bool landscape;
    const char16_t* userLanguage = nullptr;  // the user's display language; none: the locale's (English)
    bool mailbox = false;  // the copier's mailbox installed: the initial settings offer the tray names
};

const WalkRow kWalkRows[] = {
    {"ColourDocument", u"QXRESUS.HLP", u"Colour copier", "QSVLC4525.PPD", true, false, nullptr, true},
    {"ColourDevice", u"QXRESUS.HLP", u"Colour copier", "QSVLC4525.PPD", false, false},
    {"MonoDocument", u"QXRESUS.HLP", u"Mono printer", "QSVLM4020.PPD", true, false},
    {"MonoDevice", u"QXRESUS.HLP", u"Mono printer", "QSVLM4020.PPD", false, false},
    // Turned, the pages show their landscape lists in place of the upright ones.
    {"ColourDocumentTurned", u"QXRESUS.HLP", u"Colour copier", "QSVLC4525.PPD", true, true},
    {"MonoDocumentTurned", u"QXRESUS.HLP", u"Mono printer", "QSVLM4020.PPD", true, true},
    {"GermanColourDocument", u"QXRESGM.HLP", u"Farbkopierer", "QSVLC4525.PPD", true, false, u"de-DE", true},
    {"GermanColourDevice", u"QXRESGM.HLP", u"Farbkopierer", "QSVLC4525.PPD", false, false, u"de-DE"},
    {"GermanMonoDocument", u"QXRESGM.HLP", u"Schwarzwei\u00dfdrucker", "QSVLM4020.PPD", true, false, u"de-DE"},
    {"GermanMonoDevice", u"QXRESGM.HLP", u"Schwarzwei\u00dfdrucker", "QSVLM4020.PPD", false, false, u"de-DE"},
    {"GermanColourDocumentTurned", u"QXRESGM.HLP", u"Farbkopierer", "QSVLC4525.PPD", true, true, u"de-DE"},
};

class SheetReadabilityWalkTest : public SheetReadabilityTest, public ::testing::WithParamInterface<WalkRow> {};

TEST_P(SheetReadabilityWalkTest, EveryPageAndDialogReadsWell) {
    const WalkRow& row = GetParam();
    if (row.userLanguage != nullptr) {
        // The person's own display language, as the system keeps it: the sheet's frame speaks it.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        std::u16string list = row.userLanguage;
        list += std::u16string(2, u'\0');
        ASSERT_EQ(RegSetValueExW(key, u"PreferredUILanguages", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                                 static_cast<DWORD>(list.size() * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    InstallInLanguage(row.printer, row.model, row.helpFile);
    if (row.mailbox) SetPrinterDword(row.printer, u"MailBox2", 1);
    const Walk walk = WalkSheet(row.printer, row.document, row.landscape);
    SCOPED_TRACE(walk.printer);
    EXPECT_TRUE(walk.done) << "the walk did not reach the sheet's last page";
    EXPECT_GT(walk.pages, 1);
    // The document sheet's Edit page opens the copy-protection and margin dialogs once their
    // boxes are ticked; the walk looks at both.
    EXPECT_EQ(walk.copyProtectionSeen, row.document);
    EXPECT_EQ(walk.marginsSeen, row.document);
    for (const std::string& finding : walk.findings) ADD_FAILURE() << finding;
    // The texts are the display language's own.
    const bool german = std::u16string(row.helpFile) == u"QXRESGM.HLP";
    EXPECT_EQ(walk.texts.count(u"Papierformat:"), german ? 1u : 0u);
    EXPECT_EQ(walk.texts.count(u"Paper size:"), german ? 0u : 1u);
    // A length's unit is called one thing: "in" in English (as the paper names say it), "Zoll"
    // in German; the kind of paper is "Paper type" / "Papiertyp", never "Media".
    for (const std::u16string& text : walk.texts) {
        const std::string shown = U8(text);
        // "Inches" names the unit where a person chooses it; a length says "in".
        for (size_t at = shown.find("nch"); at != std::string::npos; at = shown.find("nch", at + 1))
            EXPECT_TRUE(at == 0 || (shown[at - 1] != 'i' && shown[at - 1] != 'I') || shown.compare(at + 3, 2, "es") == 0)
                << "\"" << shown << "\" says inch";
        for (const char* word : {"Media", "media", "Medientyp", "Favorit"})
            EXPECT_EQ(shown.find(word), std::string::npos) << "\"" << shown << "\" says " << word;
    }
    // So is the sheet's frame, in the person's language.
    const std::u16string name = row.printer;
    const std::vector<std::u16string> frame =
        german ? std::vector<std::u16string>{u"Eigenschaften von " + name, u"OK", u"Abbrechen"}
               : std::vector<std::u16string>{name + u" Properties", u"OK", u"Cancel"};
    EXPECT_EQ(walk.frame, frame);
    std::printf("%s: %d pages, %d dialogs, %zu findings\n", walk.printer.c_str(), walk.pages, walk.dialogsSeen,
                walk.findings.size());
    // The initial settings (the preset page's button) and the margin dialog open their further
    // settings' dialogs, and the walk looks at each: the custom paper sizes on both printers, the
    // sorting on the copier only, the tray names only while its mailbox is installed.
    std::set<int> nested;
    if (row.document) {
        nested = {Control::QXD_IDC_INIT_BUTTON_ACTION,   Control::QXD_IDC_INIT_BUTTON_AUTHENTICATION,
                  Control::QXD_IDC_INIT_BUTTON_ROTATION, Control::QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION,
                  Control::QXD_IDC_OTHERS_BUTTON_VERSION, Control::QXD_IDC_INIT_BUTTON_EXTENSIONS,
                  Control::QXD_IDC_INIT_BUTTON_FREESIZE};
        if (std::string(row.model) == "QSVLC4525.PPD") nested.insert(Control::QXD_IDC_INIT_BUTTON_SORT);
        if (row.mailbox) nested.insert(Control::QXD_IDC_INIT_BUTTON_PRINTPOST);
        // The margin dialog's Unit button opens the display-unit dialog.
        nested.insert(Control::QXD_IDC_MARGIN_BUTTON_UNIT);
        // The preset maintenance's Add from file and the Browse buttons of the image stamp and
        // the form overlay open their file dialogs.
        nested.insert(Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD);
        nested.insert(Control::QXD_IDC_STAMP_IMAGE_BUTTON_REFERENCE);
        nested.insert(Control::QXD_IDC_OVERLAY_BUTTON_REFERENCE);
    }
    EXPECT_EQ(walk.nestedOpened, nested);
}

INSTANTIATE_TEST_SUITE_P(BothSheetsOfBothPrinters, SheetReadabilityWalkTest, ::testing::ValuesIn(kWalkRows),
                         [](const ::testing::TestParamInfo<WalkRow>& info) { return std::string(info.param.name); });

// The confirmation the change of the user code asks for reads well on both reference printers
// in both display languages, and shows the code typed.
TEST_F(SheetReadabilityTest, TheUserCodeConfirmationReadsWell) {
    for (const WalkRow& row : kWalkRows) {
        if (row.document) continue;
        SCOPED_TRACE(row.name);
        InstallInLanguage(row.printer, row.model, row.helpFile);
        ConfirmationVisit visit;
        visit.printer = U8(row.printer);
        ShowSheet(row.printer, false, ConfirmationHook, &visit);
        EXPECT_TRUE(visit.seen) << "no confirmation was shown";
        EXPECT_EQ(visit.shownCode, u"87654321");
        for (const std::string& finding : visit.findings) ADD_FAILURE() << finding;
    }
}

// The custom paper size dialog reads well on both reference printers in both display languages,
// in inches and in millimetres (the printer's display unit): one length and one width box, each under the range the box keeps a typed size in, and
// the bypass tray, the only one that takes a custom size.
TEST_F(SheetReadabilityTest, TheCustomPaperSizeDialogReadsWell) {
    struct Case {
        const WalkRow* row;
        LONG unit;  // the printer's display unit: 0 millimetres, 1 inches
        const char16_t* length;
        const char16_t* width;
        const char16_t* tray;
    };
    const Case cases[] = {
        {&kWalkRows[0], 1, u"Length (5.83 to 17.99 in)", u"Width (3.55 to 12.01 in)", u"Bypass tray"},
        {&kWalkRows[2], 0, u"Length (127 to 356 mm)", u"Width (76.1 to 216 mm)", u"Bypass tray"},
        {&kWalkRows[6], 0, u"L\u00e4nge (148 bis 457 mm)", u"Breite (90 bis 305 mm)", u"Stapelanlage"},
        {&kWalkRows[8], 1, u"L\u00e4nge (5,00 bis 14,01 Zoll)", u"Breite (3,00 bis 8,50 Zoll)", u"Stapelanlage"},
    };
    for (const Case& c : cases) {
        const WalkRow& row = *c.row;
        SCOPED_TRACE(row.name);
        InstallInLanguage(row.printer, row.model, row.helpFile);
        StoreDisplayUnit(row.printer, c.unit);
        CustomSizeVisit visit;
        visit.printer = U8(row.printer);
        ShowSheet(row.printer, true, CustomSizeHook, &visit);
        ASSERT_TRUE(visit.seen) << "choosing the custom size opened no dialog";
        for (const std::string& finding : visit.findings) ADD_FAILURE() << finding;
        // One range text over each box: the one of the printer and the display unit (each
        // place holds one for every printer and unit, the others hidden).
        const auto shownRange = [&](std::initializer_list<WORD> place) {
            std::u16string text;
            int shown = 0;
            for (const WORD id : place)
                if (visit.shown.count(id) != 0) {
                    text = visit.shown[id];
                    ++shown;
                }
            EXPECT_EQ(shown, 1);
            return U8(text);
        };
        EXPECT_EQ(shownRange({Control::QXD_IDC_FREE_STATIC_LENGTHRANGE, 4611, 4613, 4615}), U8(c.length));
        EXPECT_EQ(shownRange({Control::QXD_IDC_FREE_STATIC_WIDTHRANGE, 4612, 4614, 4616}), U8(c.width));
        EXPECT_EQ(U8(visit.shown[Control::QXD_IDC_FREE_CHOICE_SOURCETRAY]), U8(c.tray));
        for (const WORD box : {Control::QXD_IDC_FREE_EDIT_LENGTH1, Control::QXD_IDC_FREE_EDIT_WIDTH1})
            EXPECT_EQ(visit.shown.count(box), 1u) << box;
        for (const WORD box : {Control::QXD_IDC_FREE_EDIT_LENGTH2, Control::QXD_IDC_FREE_EDIT_LENGTH3,
                               Control::QXD_IDC_FREE_EDIT_WIDTH2, Control::QXD_IDC_FREE_EDIT_WIDTH3})
            EXPECT_EQ(visit.shown.count(box), 0u) << box;
    }
}

// The Basic page shows the Preset page's settings in lists of its own: on both reference
// printers each holds the choices its Preset page twin holds, each with a text.
TEST_F(SheetReadabilityTest, TheBasicPagesListsHoldThePresetPagesChoices) {
    struct Twin {
        WORD basic;
        WORD preset;
    };
    const Twin twins[] = {
        {Control::QXD_IDC_BASIC_CHOICE_PRINT_TYPE, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE},
        {Control::QXD_IDC_BASIC_CHOICE_COLOR, Control::QXD_IDC_PRESET_CHOICE_COLOR},
        {Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE, Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE},
        {Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE, Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE},
        {Control::QXD_IDC_BASIC_CHOICE_MEDIATYPE, Control::QXD_IDC_PRESET_CHOICE_MEDIATYPE},
        {Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY, Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY},
        {Control::QXD_IDC_BASIC_CHOICE_OUTPUT, Control::QXD_IDC_PRESET_CHOICE_OUTPUT},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        const std::u16string name = U16(model);
        Install(name, model);
        std::map<WORD, std::vector<std::u16string>> preset;
        ASSERT_TRUE(CheckPage(name, true, Page::QXD_IDD_PRESET, [&](HWND page) {
            for (const Twin& t : twins) preset[t.preset] = sheet_show::ItemTexts(GetDlgItem(page, t.preset), false);
        }));
        ASSERT_TRUE(CheckPage(name, true, Page::QXD_IDD_BASIC, [&](HWND page) {
            for (const Twin& t : twins) {
                HWND combo = GetDlgItem(page, t.basic);
                ASSERT_NE(combo, nullptr) << ControlName(t.basic);
                const std::vector<std::u16string> items = sheet_show::ItemTexts(combo, false);
                EXPECT_FALSE(items.empty()) << ControlName(t.basic);
                EXPECT_EQ(items, preset[t.preset]) << ControlName(t.basic);
                for (const std::u16string& item : items) EXPECT_FALSE(item.empty()) << ControlName(t.basic);
                EXPECT_GE(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << ControlName(t.basic) << " shows no choice";
            }
            for (WORD edit : {Control::QXD_IDC_BASIC_EDIT_COPIES, Control::QXD_IDC_BASIC_EDIT_SCALE})
                EXPECT_FALSE(TextOf(GetDlgItem(page, edit)).empty()) << ControlName(edit);
        }));
    }
}

// The lists of positions and page orders (staple and punch positions, binding edges, pages
// per sheet) and the option list: every row shows its value and no two rows look alike. A
// picture list's rows carry no text: each row is its value's picture (with the value's words
// in it where the picture comes from a language's module). The option list, a check list,
// draws each row's name from its value. The monochrome printer has no finisher: its model
// offers no staple or punch positions.
TEST_F(SheetReadabilityTest, PositionAndLayoutListsNameEveryRow) {
    struct Case {
        bool document;
        int page;
        WORD list;
        bool finisher;
    };
    const Case cases[] = {
        {true, Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, true},
        {true, Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, true},
        {true, Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, false},
        {true, Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE, false},
        {false, Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_OPTION, false},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        const std::u16string name = U16(model);
        Install(name, model);
        const bool finisher = std::string(model) == "QSVLC4525.PPD";
        for (const Case& c : cases) {
            if (c.finisher && !finisher) continue;
            SCOPED_TRACE(std::string(model) + " " + ControlName(c.list));
            ASSERT_TRUE(CheckPage(name, c.document, c.page, [&](HWND page) {
                HWND list = GetDlgItem(page, c.list);
                ASSERT_NE(list, nullptr);
                const std::vector<std::u16string> items = sheet_show::ItemTexts(list, true);
                if (items.empty() && !IsWindowVisible(list)) return;  // the model offers none: hidden
                ASSERT_FALSE(items.empty());
                for (const std::u16string& item : items) {
                    EXPECT_TRUE(item.empty()) << "row text \"" << U8(item) << "\"";
                    EXPECT_EQ(item.find(u"is not string-ID"), std::u16string::npos) << U8(item);
                }
                PlatPaintWindowToPng(page, HostPathOf(u"C:\\_qsvl\\list.png"));
                HDC dc = GetDC(list);
                std::set<std::vector<COLORREF>> looks;
                int shown = 0;
                RECT client{};
                GetClientRect(list, &client);
                for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                    RECT row{};
                    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
                    if (row.top < 0 || row.bottom > client.bottom) continue;  // only the rows shown whole
                    ++shown;
                    const int from = row.left;
                    const COLORREF background = GetPixel(dc, row.right - 2, (row.top + row.bottom) / 2);
                    int ink = 0;
                    std::vector<COLORREF> look;
                    for (int y = row.top; y < row.bottom; ++y)
                        for (int x = from + 1; x < row.right - 1; ++x) {
                            const COLORREF pixel = GetPixel(dc, x, y);
                            ink += pixel != background ? 1 : 0;
                            look.push_back(pixel == background ? CLR_INVALID : pixel);  // the drawing in its colours
                        }
                    looks.insert(look);
                    EXPECT_GT(ink, 0) << "row " << i << " shows nothing";
                }
                ReleaseDC(list, dc);
                EXPECT_GT(shown, 0);
                EXPECT_EQ(looks.size(), static_cast<size_t>(shown)) << "rows with one look";
            }));
        }
    }
}

}  // namespace

namespace {

// The Edit page's shift and binding-margin boxes show bare numbers; their labels name the unit,
// the printer's display unit, in the display language, and follow a change of it.
TEST_F(SheetReadabilityTest, TheEditPagesLengthLabelsNameTheirUnit) {
    struct Case {
        const WalkRow* row;
        const char16_t* inch;  // the ending in inches; in millimetres it is " (mm):"
    };
    const Case cases[] = {{&kWalkRows[0], u" (in):"}, {&kWalkRows[2], u" (in):"}, {&kWalkRows[6], u" (Zoll):"}};
    // Each label in millimetres and its twin in inches: the page shows the one of the unit.
    const std::pair<WORD, WORD> labels[] = {
        {Control::QXD_IDC_EDIT_STATIC_MARGIN_POSITION, Control::QXD_IDC_EDIT_STATIC_MARGIN_POSITION_INCH},
        {Control::QXD_IDC_EDIT_STATIC_SHIFT_Y, Control::QXD_IDC_EDIT_STATIC_SHIFT_Y_INCH},
        {Control::QXD_IDC_EDIT_STATIC_MARGIN_FACE, Control::QXD_IDC_EDIT_STATIC_MARGIN_FACE_INCH},
        {Control::QXD_IDC_EDIT_STATIC_MARGIN_BACK, Control::QXD_IDC_EDIT_STATIC_MARGIN_BACK_INCH}};
    for (const Case& c : cases) {
        const WalkRow& row = *c.row;
        InstallInLanguage(row.printer, row.model, row.helpFile);
        for (LONG unit : {1, 0}) {
            SCOPED_TRACE(std::string(row.name) + (unit != 0 ? " inch" : " mm"));
            StoreDisplayUnit(row.printer, unit);
            const std::u16string ending = unit != 0 ? c.inch : u" (mm):";
            ASSERT_TRUE(CheckPage(row.printer, true, Page::QXD_IDD_EDIT, [&](HWND page) {
                for (const auto& [metric, inch] : labels) {
                    const WORD id = unit != 0 ? inch : metric;
                    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, id))) << ControlName(id);
                    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, unit != 0 ? metric : inch))) << ControlName(id);
                    const std::u16string text = TextOf(GetDlgItem(page, id));
                    EXPECT_TRUE(text.size() > ending.size() &&
                                text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
                        << ControlName(id) << " says \"" << U8(text) << "\"";
                    EXPECT_EQ(text.find(u'('), text.rfind(u'(')) << "one unit only: " << U8(text);
                }
            }));
        }
    }
}

// The initial settings list the trays one under the other, each line read as the tray's name,
// the paper, the orientation mark and "/" with the media: every shown line's mark follows its
// paper's words closely, the media's words follow the mark, and a bare column parts the mark
// from the words on each side (the paper's closing ")" and the "/").
TEST_F(SheetReadabilityTest, TheTrayMarksOfTheInitialSettingsFollowTheirPaper) {
    const WORD lines[] = {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1,
                          Control::QXD_IDC_INIT_STATIC_TRAY2, Control::QXD_IDC_INIT_STATIC_TRAY3};
    for (const WalkRow* row : {&kWalkRows[0], &kWalkRows[2], &kWalkRows[6]}) {
        SCOPED_TRACE(row->name);
        InstallInLanguage(row->printer, row->model, row->helpFile);
        ASSERT_TRUE(CheckPage(row->printer, true, Page::QXD_IDD_DIALOG_INIT, [&](HWND page) {
            PlatPaintWindowToPng(page, HostPathOf(u"C:\\_qsvl\\trays.png"));
            int shown = 0;
            for (WORD id : lines) {
                HWND line = GetDlgItem(page, id);
                if (line == nullptr || !IsWindowVisible(line)) continue;
                ++shown;
                RECT r{};
                GetClientRect(line, &r);
                HDC dc = GetDC(line);
                const COLORREF face = GetPixel(dc, r.right - 1, 0);
                // Per column: 2 when it holds the mark's colour, 1 when it holds any other ink
                // (the words, their soft edges, the mark's frame), 0 when it is bare.
                std::vector<int> ink(static_cast<size_t>(r.right), 0);
                for (int x = 0; x < r.right; ++x)
                    for (int y = 0; y < r.bottom; ++y) {
                        const COLORREF c = GetPixel(dc, x, y);
                        const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
                        const int spread = high - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
                        const int off = std::max({std::abs(GetRValue(c) - GetRValue(face)),
                                                  std::abs(GetGValue(c) - GetGValue(face)),
                                                  std::abs(GetBValue(c) - GetBValue(face))});
                        if (spread > 48) ink[static_cast<size_t>(x)] = 2;
                        else if (off > 24 && ink[static_cast<size_t>(x)] == 0) ink[static_cast<size_t>(x)] = 1;
                    }
                ReleaseDC(line, dc);
                int first = -1, last = -1;
                for (int x = 0; x < r.right; ++x) {
                    if (ink[static_cast<size_t>(x)] == 2) {
                        if (first < 0) first = x;
                        last = x;
                    }
                }
                ASSERT_GE(first, 0) << ControlName(id) << " shows no mark";
                // The mark is a framed page whose coloured lines keep two columns from the frame:
                // the frame stands at first - 2 and last + 2.
                const int markLeft = first - 2, markRight = last + 2;
                int wordsBefore = -1, wordsAfter = -1;
                for (int x = 0; x < markLeft; ++x)
                    if (ink[static_cast<size_t>(x)] != 0) wordsBefore = x;
                for (int x = markRight + 1; x < r.right && wordsAfter < 0; ++x)
                    if (ink[static_cast<size_t>(x)] != 0) wordsAfter = x;
                EXPECT_GE(wordsBefore, 0) << ControlName(id) << ": no paper before the mark";
                EXPECT_LE(markLeft - wordsBefore, 6) << ControlName(id) << ": the mark stands apart from its paper";
                EXPECT_GE(markLeft - wordsBefore, 2) << ControlName(id) << ": the mark touches its paper's words";
                EXPECT_GE(wordsAfter, 0) << ControlName(id) << ": no media after the mark";
                EXPECT_GE(wordsAfter - markRight, 2) << ControlName(id) << ": the mark touches the media's words";
            }
            EXPECT_GE(shown, 2);
        }));
    }
}

}  // namespace
