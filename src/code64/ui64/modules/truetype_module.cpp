// The TrueType font substitution module: the TrueType list with each family's substitute, the
// device-font list, the selection between them and the table rebuilt from the list.
#include "modules/truetype_module.h"

#include <platform/commctrl.h>
#include <platform/prsht.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "modules/module_hooks.h"
#include "qsvl/font_classes.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "table_ids.h"

namespace {

constexpr DWORD kDisabledMask = 0xC;   // state bits 2-3 of a ControlEntry: the disabled code
// By this, an entry is 128 bytes in two halves of 64, or 32 units each. One unit must stay zero as
// the terminator, so a stored name has at most 31.
constexpr size_t kFontNameChars = kFontTableEntrySize / 2 / sizeof(WCHAR);  // 32 units a name
// GDI puts this mark before the face names of fonts for vertical writing; both lists leave such
// names out.
constexpr WCHAR kVerticalFontMark = u'@';

bool IsTtfPage(const PageEntry* page) {
    return page != nullptr && (page->pageId == static_cast<SHORT>(Page::QXD_IDD_TTF) ||
                               page->pageId == static_cast<SHORT>(Page::QXD_IDD_DIALOG_USER_TTF));
}

// Null also when the page lacks this control, so callers can try ids that belong to only one of
// the two pages and test the result.
HWND PageItem(const PageEntry* page, WORD controlId) {
    return page != nullptr && page->window != nullptr ? GetDlgItem(page->window, controlId) : nullptr;
}

// Rows have fixed columns, laid out by UiEnumTrueTypeFace: the face comes first, padded with
// blanks, and the substitute runs from kUiTtfSubstituteAt to the end. A row shorter than a column
// gives what it has, or an empty string. Changing the padding or the separator there means
// changing these offsets too.
std::u16string FacePart(const std::u16string& row) { return row.substr(0, std::min<size_t>(row.size(), kUiTtfFaceCut)); }
std::u16string SubstitutePart(const std::u16string& row) {
    return row.size() > kUiTtfSubstituteAt ? row.substr(kUiTtfSubstituteAt) : std::u16string();
}

// The family of a row: the face part without the blanks that pad it.
std::u16string TrimmedFace(const std::u16string& row) {
    std::u16string face = FacePart(row);
    // For a face of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    face.erase(face.find_last_not_of(u' ') + 1);
    return face;
}

// The selected-face edits of both pages show the face part of the row, with its padding.
void ShowSelectedFace(const PageEntry* page, const std::u16string& row) {
    const std::u16string face = FacePart(row);
    for (WORD id : {Control::QXD_IDC_TTF_SELECT_TTF, Control::QXD_IDC_USER_TTF_SELECT_TTF})
        if (HWND edit = PageItem(page, id)) SetWindowTextW(edit, face.c_str());
}

// Writes the name low byte first and cuts it to 31 units. It writes no terminator, so the field
// must already be zeroed, as the table block is before it is filled.
void PutName(BYTE* field, std::u16string_view name) {
    const size_t n = std::min(name.size(), kFontNameChars - 1);
    for (size_t i = 0; i < n; ++i) {
        field[2 * i] = static_cast<BYTE>(name[i] & 0xFF);
        field[2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
    }
}

// The device-font list selects the substitute of the TrueType list's selected row (scrolled
// to it when the list is disabled); a substitute the list lacks leaves its selection alone.
void SelectSubstitute(const PageEntry* page) {
    HWND list = PageItem(page, Control::QXD_IDC_TTF_CHOICE_TTF);
    HWND devices = PageItem(page, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT);
    if (list == nullptr || devices == nullptr) return;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row < 0) return;
    const std::u16string substitute = SubstitutePart(UiListRowText(list, row));
    const LRESULT count = SendMessageW(devices, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The match is by text, not by index: InitDeviceFontList skips some names, so a list
        // position need not be the index of the device font.
        if (UiListRowText(devices, i) != substitute) continue;
        // LB_SETCURSEL sent by the program raises no LBN_SELCHANGE, so this does not run
        // DeviceFontSelected and rewrite the row just read.
        SendMessageW(devices, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        if (!IsWindowEnabled(devices)) SendMessageW(devices, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
        break;
    }
}

// PSM_CHANGED goes to the property sheet, the parent of the page window, and enables its Apply
// button.
void NotifySheetChanged(const PageEntry* page) {
    if (page != nullptr && page->window != nullptr)
        SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

// Fills the list from the screen's fonts and the current substitution table, so running it again
// after a table change shows the new substitutes. Drawing is off while rows are added, to avoid a
// repaint for each one.
int InitTrueTypeList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    HWND list = entry->window;
    if (list == nullptr) return 1;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    UiEnumScreenTrueTypeFaces(ctx, list);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // With no fonts found this selects nothing, and UiListRowText then returns an empty string,
    // which clears the selected-face edits.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ShowSelectedFace(page, UiListRowText(list, 0));
    // The device-font list starts at its top, with no row selected.
    if (HWND devices = PageItem(page, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT)) {
        SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
        SendMessageW(devices, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    // Turning WM_SETREDRAW back on does not paint what was added meanwhile, so the list is
    // invalidated as well.
    InvalidateRect(list, nullptr, FALSE);
    return 1;
}

int InitDeviceFontList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    HWND list = entry->window;
    if (list == nullptr) return 1;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const int count = UiGetDeviceFontCount(ctx);
    for (int i = 0; i < count; ++i) {
        LPCWSTR name = UiGetDeviceFontName(ctx, i);
        if (name == nullptr || name[0] == kVerticalFontMark) continue;
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
    return 1;
}

// Owner drawing of both lists: the face part at the left; on the TrueType list also a
// divider in the middle, the substitute right of it and a line along the bottom.
int DrawRow(SettingsContext* ctx, ControlEntry* entry, const DRAWITEMSTRUCT* item, bool withSubstitute) {
    if (item == nullptr || item->hDC == nullptr) return 1;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        int fill = COLOR_WINDOW;
        int text = COLOR_MENUTEXT;
        // The disabled state is tested before the selection, so a selected row of a disabled list
        // is drawn grey and not highlighted.
        if ((entry->stateFlags & kDisabledMask) != 0) {
            fill = COLOR_BTNFACE;
            text = COLOR_GRAYTEXT;
        } else if (item->itemState & ODS_SELECTED) {
            fill = COLOR_HIGHLIGHT;
            text = COLOR_HIGHLIGHTTEXT;
        }
        FillRect(dc, &r, GetSysColorBrush(fill));
        SetTextColor(dc, GetSysColor(text));
        SetBkColor(dc, GetSysColor(fill));
        WCHAR* buffer = ctx->work->textBuffer;
        buffer[0] = 0;
        // The item id is -1 when the list is empty but still has to show the focus; the buffer
        // then stays empty and a blank row is drawn.
        if (static_cast<int>(item->itemID) >= 0) {
            const std::u16string row = UiListRowText(item->hwndItem, static_cast<LRESULT>(item->itemID));
            std::copy_n(row.c_str(), row.size() + 1, buffer);
        }
        const std::u16string row = buffer;
        const std::u16string face = FacePart(row);
        // For a row from 0 to 200 the middle is 100: the face is clipped at 99, the divider takes
        // pixel column 99 and the substitute starts at 100, so neither text rectangle covers the
        // divider.
        const LONG middle = (r.left + r.right) / 2;
        SIZE extent{};
        GetTextExtentPoint32W(dc, face.c_str(), static_cast<int>(face.size()), &extent);
        // Centres the text vertically: a row 16 pixels high with text 13 high starts it (16 - 13)
        // / 2 = 1 pixel below the top.
        const LONG y = r.top + (r.bottom - r.top - extent.cy) / 2;
        RECT faceRect = r;
        if (withSubstitute) faceRect.right = middle - 1;
        ExtTextOutW(dc, r.left, y, ETO_CLIPPED | ETO_OPAQUE, &faceRect, face.c_str(), static_cast<UINT>(face.size()),
                    nullptr);
        if (withSubstitute) {
            MoveToEx(dc, middle - 1, r.top, nullptr);
            LineTo(dc, middle - 1, r.bottom);
            const std::u16string substitute = SubstitutePart(row);
            RECT substituteRect = r;
            substituteRect.left = middle;
            ExtTextOutW(dc, middle, y, ETO_CLIPPED | ETO_OPAQUE, &substituteRect, substitute.c_str(),
                        static_cast<UINT>(substitute.size()), nullptr);
            // Drawn after both texts, because their opaque rectangles reach down to the row's
            // bottom and would paint over this line.
            MoveToEx(dc, r.left, r.bottom - 1, nullptr);
            LineTo(dc, r.right, r.bottom - 1);
        }
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    }
    // DrawFocusRect works by XOR, so a call for a focus change alone draws the rectangle or, the
    // second time, removes it. After a repaint of the row it has to be drawn again if the row has
    // the focus.
    if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &r);
    return 1;
}

// A family was chosen: its face goes to the edits and its substitute is selected in the
// device-font list.
int TrueTypeSelected(PageEntry* page, HWND list) {
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row < 0) return 1;
    ShowSelectedFace(page, UiListRowText(list, row));
    SelectSubstitute(page);
    return 1;
}

// A device font was chosen: it becomes the substitute of the selected family.
int DeviceFontSelected(SettingsContext* ctx, PageEntry* page, HWND devices) {
    HWND list = PageItem(page, Control::QXD_IDC_TTF_CHOICE_TTF);
    if (list == nullptr) return 1;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const LRESULT device = SendMessageW(devices, LB_GETCURSEL, 0, 0);
    // Both lists need a selection; until a family is chosen there is no row to give the substitute
    // to.
    if (row < 0 || device < 0) return 1;
    std::u16string text = UiListRowText(list, row);
    // Pads a short row, so that the device font's name starts exactly at kUiTtfSubstituteAt, where
    // SubstitutePart reads it.
    if (text.size() < kUiTtfSubstituteAt) text.resize(kUiTtfSubstituteAt, u' ');
    text = text.substr(0, kUiTtfSubstituteAt) + UiListRowText(devices, device);
    // A list box has no message to change a row's text, so the new row is inserted before the old
    // one, which moves to row + 1 and is deleted there. LB_INSERTSTRING does not sort, so the
    // family keeps its place. Deleting the selected row drops the selection, hence the
    // LB_SETCURSEL.
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row + 1), 0);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // The table is built from the rows' texts, so this must come after the row has been replaced.
    UiRebuildFontSubstTable(ctx, list);
    NotifySheetChanged(page);
    return 1;
}

int DefaultsPressed(SettingsContext* ctx, PageEntry* page) {
    // The table is reset before the list is initialised again, because filling the list looks up
    // each family's substitute in the table.
    UiSetFontSubstTable(ctx, 0, nullptr);
    if (ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_TTF_CHOICE_TTF))
        UiInitControl(ctx, page, list);
    NotifySheetChanged(page);
    UiRefreshPage(ctx, page, 1);
    return 1;
}

}  // namespace

LONG UiTrueTypeItemHook(SettingsContext* ctx, void* message, void*) {
    auto* m = static_cast<UiItemMessage*>(message);
    if (m == nullptr || !IsTtfPage(m->page)) return 0;
    return UiTrueTypeItemHandler(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
}

// Returns 0 for a message it does not take and 1 once one of the functions above has dealt with
// it. A WM_COMMAND whose control id differs from the entry's is left alone.
int UiTrueTypeItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr) return 0;
    const WORD id = entry->controlId;
    if (message == WM_COMMAND && LOWORD(wParam) != id) return 0;
    const bool selChange = message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE;
    if (id == Control::QXD_IDC_TTF_CHOICE_TTF) {
        if (message == WM_INITDIALOG) return InitTrueTypeList(ctx, page, entry);
        if (message == WM_DRAWITEM) return DrawRow(ctx, entry, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), true);
        if (selChange) return TrueTypeSelected(page, entry->window);
    } else if (id == Control::QXD_IDC_TTF_CHOICE_DEVICEFONT) {
        if (message == WM_INITDIALOG) return InitDeviceFontList(ctx, page, entry);
        if (message == WM_DRAWITEM) return DrawRow(ctx, entry, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), false);
        if (selChange) return DeviceFontSelected(ctx, page, entry->window);
    } else if (id == Control::QXD_IDC_TTF_BUTTON_DEFAULT && message == WM_COMMAND) {
        return DefaultsPressed(ctx, page);
    }
    return 0;
}

// Returning 1 keeps the enumeration going, also for fonts that are skipped. The id of the target
// control decides what is added: a full row for the TrueType list, or the bare face for a combo
// box.
int CALLBACK UiEnumTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
    auto* p = reinterpret_cast<UiFontEnumParam*>(param);
    if (font == nullptr || p == nullptr || p->control == nullptr) return 1;
    if ((fontType & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == kVerticalFontMark) return 1;
    const std::u16string_view face(font->lfFaceName,
                                   std::char_traits<char16_t>::length(font->lfFaceName) > kUiTtfFaceChars
                                       ? kUiTtfFaceChars
                                       : std::char_traits<char16_t>::length(font->lfFaceName));
    if (GetDlgCtrlID(p->control) == Control::QXD_IDC_TTF_CHOICE_TTF) {
        std::u16string row(face);
        // Padding every face to the same length puts the substitutes in one column: "Arial"
        // becomes the name, blanks up to kUiTtfFaceChars, " > " and the device font.
        row.resize(kUiTtfFaceChars, u' ');
        row += u" > ";
        // The table's row for the face; a face it does not name prints with device font 0, as
        // the job leaves it to the printer.
        row += UiFindFontSubstitute(p->ctx, std::u16string(face).c_str());
        SendMessageW(p->control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    } else {
        const std::u16string faceText(face);
        const LRESULT row = SendMessageW(p->control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(faceText.c_str()));
        if (row >= 0) SendMessageW(p->control, CB_SETITEMDATA, static_cast<WPARAM>(row), row);
    }
    return 1;
}

void UiEnumScreenTrueTypeFaces(SettingsContext* ctx, HWND control) {
    if (ctx == nullptr || ctx->work == nullptr || control == nullptr) return;
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (dc == nullptr) return;
    UiFontEnumParam param{ctx, control, ctx->work->textBuffer};
    // With a null family name GDI reports one font of each family. The callbacks run before the
    // call returns, so the parameter block can live on the stack.
    EnumFontFamiliesW(dc, nullptr, UiEnumTrueTypeFace, reinterpret_cast<LPARAM>(&param));
    ReleaseDC(desktop, dc);
}

LONG UiRebuildFontSubstTable(SettingsContext* ctx, HWND list) {
    const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (rows < 0) return -1;
    // A listed row is kept where its printer font is not device font 0: the others print with
    // device font 0 without a row.
    const std::u16string firstDeviceFont = UiGetDeviceFontName(ctx, 0);
    // The table is the printer's: its rows for families this machine does not have (and so
    // the list does not show) are kept as they are, ahead of the list's deviating rows.
    std::vector<std::u16string> listed;
    for (LRESULT i = 0; i < rows; ++i) listed.push_back(TrimmedFace(UiListRowText(list, i)));
    SIZE_T size = 0;
    const auto* current =
        static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmFontTable)), &size));
    const auto held = current != nullptr ? static_cast<size_t>(CfgGetItemDecoded(ctx, Item::zdmFontTableNum)) : 0;
    std::vector<const BYTE*> kept;
    // Both the stored count and the block's size limit the walk: with a count of 5 but only 300
    // bytes, entries 0 and 1 are read, as a third would need 384.
    for (size_t i = 0; i < held && (i + 1) * kFontTableEntrySize <= size; ++i) {
        const BYTE* entry = current + i * kFontTableEntrySize;
        // These are pointers into the current table, not copies, so they are copied into the new
        // block before UiSetFontSubstTable is called.
        if (std::find(listed.begin(), listed.end(), CfgFontNameAt(entry)) == listed.end()) kept.push_back(entry);
    }
    // This count sizes the block, so its test must stay the same as the one in the loop that
    // writes the rows. With 2 kept entries and 3 deviating rows it is 5, or 640 bytes.
    DWORD count = static_cast<DWORD>(kept.size());
    for (LRESULT i = 0; i < rows; ++i)
        if (SubstitutePart(UiListRowText(list, i)) != firstDeviceFont) ++count;
    // An empty table still gets a block: a null table would bring the default table back.
    const size_t bytes = static_cast<size_t>(std::max<DWORD>(count, 1)) * kFontTableEntrySize;
    auto* table = static_cast<BYTE*>(CfgAlloc(static_cast<SIZE_T>(bytes)));
    if (table == nullptr) return UiSetFontSubstTable(ctx, count, nullptr);
    // PutName relies on these zeros for the end of each name.
    std::memset(table, 0, bytes);
    BYTE* out = table;
    for (const BYTE* entry : kept) {
        std::memcpy(out, entry, kFontTableEntrySize);
        // Each name ends inside its half, whatever the stored row held.
        out[kFontTableEntrySize / 2 - 2] = out[kFontTableEntrySize / 2 - 1] = 0;
        out[kFontTableEntrySize - 2] = out[kFontTableEntrySize - 1] = 0;
        out += kFontTableEntrySize;
    }
    for (LRESULT i = 0; i < rows; ++i) {
        const std::u16string row = UiListRowText(list, i);
        const std::u16string substitute = SubstitutePart(row);
        if (substitute == firstDeviceFont) continue;
        // The first half of an entry holds the family without its padding, the second half the
        // device font.
        PutName(out, TrimmedFace(row));
        PutName(out + kFontTableEntrySize / 2, substitute);
        out += kFontTableEntrySize;
    }
    return UiSetFontSubstTable(ctx, count, table);
}

// Reads a row of a list box or a combo box, chosen by the window class. A negative row, a failed
// length query or a text of kUiControlTextChars units or more gives an empty string, which callers
// cannot tell from an empty row.
std::u16string UiListRowText(HWND listOrCombo, LRESULT row) {
    WCHAR cls[16] = {};
    GetClassNameW(listOrCombo, cls, 16);
    const bool combo = std::u16string_view(cls) == u"ComboBox";
    const LRESULT length =
        SendMessageW(listOrCombo, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (row < 0 || length < 0 || length >= static_cast<LRESULT>(kUiControlTextChars)) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(listOrCombo, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(text.data()));
    // The reported length may be larger than the real text, and one unit was added for the
    // terminator, so the string is cut at its first null.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}
