// Painted tray texts: a tray static shows its name, the paper in the tray, the tray's
// orientation picture and "/" with the media on one line.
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
constexpr char16_t kMediaSeparator[] = u"/";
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

void PaintTray(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, ControlEntry* nameSource, HWND window,
               LONG tray, DWORD mode) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr) return;
    WorkRecord* w = ctx->work;
    HANDLE sharedBefore = w->frame.paintDC;
    w->frame.paintDC = dc;

    // The line stands on the button face, its words drawn over that colour.
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
    const bool enabled = (GetWindowLongW(window, GWL_STYLE) & WS_DISABLED) == 0;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    HFONT font = page->window ? reinterpret_cast<HFONT>(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT r{};
    GetClientRect(window, &r);
    FillRect(dc, &r, background);

    // Tray name: the static's own text on the initial-settings dialog, else the string of its value.
    std::u16string name;
    if (page->pageId == Page::QXD_IDD_DIALOG_INIT) {
        WCHAR text[kTextChars] = {};
        GetWindowTextW(window, text, kTextChars);
        name = text;
    } else {
        name = ResourceText(ctx, static_cast<ULONG_PTR>(static_cast<DWORD>(UiGetControlValue(ctx, nameSource))));
    }
    if (mode != kUiTrayTextName) name += ResourceText(ctx, kTrayNameSuffix);
    DrawClipped(dc, r, name);
    const SIZE nameSize = Extent(dc, name);

    if (mode != kUiTrayTextName) {
        r.left += nameSize.cx;
        PageEntry* option = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_OPTION));
        const ControlEntry* paperControl = CfgFindControlByCtrlId(ctx, option, Control::QXD_IDC_OPTION_CHOICE_PAPERSIZE);
        const ControlEntry* mediaControl = CfgFindControlByCtrlId(ctx, option, Control::QXD_IDC_OPTION_CHOICE_PAPERMEDIA);
        const bool picture = tray != kTrayWithoutMedia;
        const int textHeight = nameSize.cy;
        // The media part of a full line: "/" and the media's name after the picture.
        std::u16string media;
        if (mode == kUiTrayTextFull && picture)
            media = kMediaSeparator + DecodedText(ctx, mediaControl, static_cast<WORD>(Item::zdmTray1Media + tray));
        if (paperControl != nullptr) {
            // Room kept after the paper: the picture, one text height wide, and the media part.
            LONG reserved = picture ? textHeight + Extent(dc, media).cx : 0;
            // The paper name takes what it needs; a name too long for the room left ends with an
            // ellipsis, so that the picture and the media keep theirs.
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
        }
        if (picture) {
            const bool landscape = CfgGetItemValue(ctx, static_cast<WORD>(Item::zdmTrayOrient0 + tray)) != 0;
            const bool longFeed = CfgGetItemValue(ctx, Item::zdmMachineTypeFeed) == 1;
            const DWORD id = landscape == longFeed ? kPictureFeedLong : kPictureFeedShort;
            RECT pictureRect{r.left, r.top, r.left + textHeight, r.bottom};
            if (pictureRect.right > r.right) pictureRect.right = r.right;
            UiComposePicture(ctx, page, entry, dc, &pictureRect, 0, 0, id, kPictureFlags, 0);
            r.left = pictureRect.right;
            if (!media.empty()) DrawClipped(dc, r, media);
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
