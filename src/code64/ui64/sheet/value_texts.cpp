// Painted tray texts: a tray static shows "name: paper, media" and the tray's orientation
// picture on one line.
#include "sheet/value_texts.h"

#include <string>

#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "controls/control_kinds.h"
#include "modules/settings_pictures.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

namespace {

constexpr UiTrayTextRow kTrayTexts[] = {
#define TRAY_TEXT(control, tray) {control, tray},
#include "sheet/tray_texts.def"
#undef TRAY_TEXT
    {0, 0},
};

// The tray whose line has neither orientation picture nor media.
constexpr LONG kTrayWithoutMedia = 29;
// Text after the tray name, the one between the paper and the media, and the two
// orientation pictures.
constexpr UINT kTrayNameSuffix = 854;
constexpr char16_t kMediaSeparator[] = u", ";
constexpr DWORD kPictureFeedShort = 6193;
constexpr DWORD kPictureFeedLong = 6194;
constexpr DWORD kPictureFlags = 1;
constexpr int kTextChars = 261;

std::u16string ResourceText(SettingsContext* ctx, ULONG_PTR id) {
    WCHAR buffer[kTextChars] = {};
    if (id != 0) CfgLoadResourceText(ctx, static_cast<UINT>(id), buffer, kTextChars, FALSE);
    return buffer;
}

// Resource string of a tray's stored value decoded through the value map of an option-dialog
// control's setting; where that setting has no entry for the value, the tray setting's own
// map names the string.
std::u16string DecodedText(SettingsContext* ctx, const ControlEntry* control, WORD setting) {
    ItemDescriptor* own = nullptr;
    const ULONG_PTR stored = CfgGetItemValue(ctx, setting, &own);
    ItemDescriptor* d = control && control->descriptor ? CfgFindItem(ctx, control->descriptor->id) : nullptr;
    if (d != nullptr && CfgIsMappedValue(ctx, d, stored)) return ResourceText(ctx, CfgDecodeItemValue(ctx, d, stored));
    return ResourceText(ctx, own ? CfgDecodeItemValue(ctx, own, stored) : stored);
}

SIZE Extent(HDC dc, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Draws text at the rectangle's left, vertically centred, clipped to the rectangle.
void DrawClipped(HDC dc, const RECT& r, const std::u16string& text) {
    const SIZE size = Extent(dc, text);
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    ExtTextOutW(dc, r.left, y, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

// Room left on each side of the orientation picture, so that it stands apart from the words
// before it.
LONG PictureGap(LONG textHeight) { return textHeight / 4 > 2 ? textHeight / 4 : 2; }

// The width of the words of a full tray line of the initial settings, as PaintTray writes
// them: the static's own name, then (for a tray that holds paper) the name suffix, the paper
// and, but for the tray without media, ", " and the media.
LONG InitLineWordsWidth(SettingsContext* ctx, HDC dc, HWND window, LONG tray, const ControlEntry* paperControl,
                        const ControlEntry* mediaControl) {
    WCHAR text[kTextChars] = {};
    GetWindowTextW(window, text, kTextChars);
    std::u16string words = text;
    if (CfgGetItemValue(ctx, static_cast<WORD>(Item::zdmTray1Paper + tray)) == 0) return Extent(dc, words).cx;
    words += ResourceText(ctx, kTrayNameSuffix);
    words += DecodedText(ctx, paperControl, static_cast<WORD>(Item::zdmTray1Paper + tray));
    if (tray != kTrayWithoutMedia) {
        const std::u16string media = DecodedText(ctx, mediaControl, static_cast<WORD>(Item::zdmTray1Media + tray));
        if (!media.empty()) words += kMediaSeparator + media;
    }
    return Extent(dc, words).cx;
}

// The initial settings list the trays one line under the other: their orientation pictures
// stand in one column, after the words of the widest line shown, so that each picture reads
// as a mark of its row and not as a word of it. The column, measured from the line's left
// edge; 0 elsewhere, and where no other tray line of the page stands on the same left edge.
LONG InitPictureColumn(SettingsContext* ctx, PageEntry* page, HDC dc, HWND window, const ControlEntry* paperControl,
                       const ControlEntry* mediaControl) {
    if (page->pageId != Page::QXD_IDD_DIALOG_INIT || page->window == nullptr) return 0;
    RECT own{};
    GetWindowRect(window, &own);
    LONG widest = 0;
    for (const UiTrayTextRow* row = kTrayTexts; row->controlId != 0; ++row) {
        HWND line = GetDlgItem(page->window, row->controlId);
        if (line == nullptr || line == window || !IsWindowVisible(line)) continue;
        RECT r{};
        GetWindowRect(line, &r);
        if (r.left != own.left) continue;
        const LONG width = InitLineWordsWidth(ctx, dc, line, row->trayIndex, paperControl, mediaControl);
        if (width > widest) widest = width;
    }
    return widest;
}

void PaintTray(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, ControlEntry* nameSource, HWND window,
               LONG tray, DWORD mode) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    WorkRecord* w = ctx->work;
    HANDLE sharedBefore = w->frame.paintDC;
    w->frame.paintDC = dc;

    // The line stands on what the parent gives its statics (a themed page's tab body, a plain
    // dialog's button face), as a themed static does; the parent's answer also sets the text
    // background, so the words carry no strip of another colour either.
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HWND parent = GetParent(window);
    auto background = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                                      reinterpret_cast<WPARAM>(dc),
                                                                      reinterpret_cast<LPARAM>(window)))
                             : nullptr;
    if (background == nullptr) {
        background = GetSysColorBrush(COLOR_BTNFACE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    }
    const bool enabled = (GetWindowLongW(window, GWL_STYLE) & WS_DISABLED) == 0;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    HFONT font = page->window ? reinterpret_cast<HFONT>(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT r{};
    GetClientRect(window, &r);
    FillRect(dc, &r, background);
    const LONG lineLeft = r.left;

    // Tray name: the static's own text on the initial-settings dialog, else the string of its value.
    std::u16string name;
    if (page->pageId == Page::QXD_IDD_DIALOG_INIT) {
        WCHAR text[kTextChars] = {};
        GetWindowTextW(window, text, kTextChars);
        name = text;
    } else {
        name = ResourceText(ctx, static_cast<ULONG_PTR>(static_cast<DWORD>(UiGetControlValue(ctx, nameSource))));
    }
    // A tray that holds no paper (the printer has no such tray) shows its name alone, not
    // an unknown paper.
    if (mode != kUiTrayTextName && CfgGetItemValue(ctx, static_cast<WORD>(Item::zdmTray1Paper + tray)) == 0)
        mode = kUiTrayTextName;
    if (mode != kUiTrayTextName) name += ResourceText(ctx, kTrayNameSuffix);
    DrawClipped(dc, r, name);
    const SIZE nameSize = Extent(dc, name);

    PageEntry* option = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_OPTION));
    const ControlEntry* paperControl = CfgFindControlByCtrlId(ctx, option, Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE);
    if (mode != kUiTrayTextName && paperControl != nullptr) {
        r.left += nameSize.cx;
        const ControlEntry* mediaControl = CfgFindControlByCtrlId(ctx, option, Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA);
        // The line reads as words, "Tray 1: A4 (210 x 297 mm), Plain paper", and the
        // orientation picture stands at its end where it interrupts none of them. A tray
        // without a named media ends after its paper.
        std::u16string media;
        if (mode == kUiTrayTextFull && tray != kTrayWithoutMedia)
            media = DecodedText(ctx, mediaControl, static_cast<WORD>(Item::zdmTray1Media + tray));
        if (!media.empty()) media.insert(0, kMediaSeparator);
        const int textHeight = nameSize.cy;
        const LONG gap = PictureGap(textHeight);
        const bool picture = tray != kTrayWithoutMedia;
        LONG reserved = Extent(dc, media).cx + (picture ? gap + textHeight + gap : 0);
        // The paper name takes what it needs; a name too long for the room left ends with an
        // ellipsis, so that the media and the picture keep theirs.
        const std::u16string paper = DecodedText(ctx, paperControl, static_cast<WORD>(Item::zdmTray1Paper + tray));
        const LONG paperWidth = Extent(dc, paper).cx;
        if (paperWidth < (r.right - r.left) - reserved) reserved = (r.right - r.left) - paperWidth;
        RECT paperRect = r;
        paperRect.right = r.right - reserved;
        if (paperRect.right < paperRect.left) paperRect.right = paperRect.left;
        std::u16string drawn = paper;
        DrawTextW(dc, drawn.data(), static_cast<int>(drawn.size()), &paperRect,
                  DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        r.left = paperRect.right;
        if (!media.empty()) {
            DrawClipped(dc, r, media);
            r.left += Extent(dc, media).cx;
        }
        if (picture) {
            const bool landscape = CfgGetItemValue(ctx, static_cast<WORD>(Item::zdmTrayOrient0 + tray)) != 0;
            const bool longFeed = CfgGetItemValue(ctx, Item::zdmMachineTypeFeed) == 1;
            const DWORD id = landscape == longFeed ? kPictureFeedLong : kPictureFeedShort;
            // In the column of the page's tray lines where there is one and the line has room
            // for it there; else right after this line's words.
            const LONG column = lineLeft + InitPictureColumn(ctx, page, dc, window, paperControl, mediaControl);
            if (column > r.left && column + gap + textHeight <= r.right) r.left = column;
            RECT pictureRect{r.left + gap, r.top, r.left + gap + textHeight, r.bottom};
            if (pictureRect.right <= r.right) UiComposePicture(ctx, page, entry, dc, &pictureRect, 0, 0, id, kPictureFlags, 0);
        }
    }

    if (oldFont != nullptr) SelectObject(dc, oldFont);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    w->frame.paintDC = sharedBefore;
    EndPaint(window, &ps);
}

HWND ControlWindow(PageEntry* page, ControlEntry* entry) {
    if (entry->window != nullptr) return entry->window;
    return page->window ? GetDlgItem(page->window, entry->controlId) : nullptr;
}

}  // namespace

const UiTrayTextRow* UiGetTrayTextTable() { return kTrayTexts; }

const UiTrayTextRow* UiFindTrayTextRow(DWORD controlId) {
    for (const UiTrayTextRow* row = kTrayTexts; row->controlId != 0; ++row)
        if (row->controlId == controlId) return row;
    return nullptr;
}

int UiPaintTrayText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex, DWORD mode) {
    return UiPaintTrayTextNamedBy(ctx, page, entry, entry, code, trayIndex, mode);
}

int UiPaintTrayTextNamedBy(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, ControlEntry* nameSource,
                           DWORD code, LONG trayIndex, DWORD mode) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr || entry == nullptr) return 0;
    if (nameSource == nullptr) nameSource = entry;
    HWND window = ControlWindow(page, entry);
    if (window == nullptr) return 0;
    if (code == WM_ERASEBKGND) {
        PostMessageW(window, WM_PAINT, 0, 0);
        return 1;
    }
    if (code != WM_PAINT) return 0;
    PaintTray(ctx, page, entry, nameSource, window, trayIndex, mode);
    return 1;
}

int UiPaintValueText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex) {
    return UiPaintTrayText(ctx, page, entry, code, trayIndex, kUiTrayTextFull);
}

int UiPaintValueTextAlt(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex) {
    return UiPaintTrayText(ctx, page, entry, code, trayIndex, kUiTrayTextNoMedia);
}

int UiPaintValueTextPlain(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex) {
    return UiPaintTrayText(ctx, page, entry, code, trayIndex, kUiTrayTextName);
}

int UiPaintLinkedText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code) {
    if (page == nullptr) return 0;
    if (entry == nullptr) {
        if (code != WM_ERASEBKGND) return 0;
        for (const UiTrayTextRow* row = kTrayTexts; row->controlId != 0; ++row) {
            ControlEntry* candidate = CfgFindControlByCtrlId(ctx, page, row->controlId);
            if (candidate == nullptr || (candidate->stateFlags & 3u) != 0 || ControlWindow(page, candidate) == nullptr)
                continue;
            return UiPaintValueText(ctx, page, candidate, WM_PAINT, row->trayIndex);
        }
        return 0;
    }
    const UiTrayTextRow* row = UiFindTrayTextRow(entry->controlId);
    if (row == nullptr || (entry->stateFlags & 3u) != 0) return 0;
    return UiPaintValueText(ctx, page, entry, code, row->trayIndex);
}
