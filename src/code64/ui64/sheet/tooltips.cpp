// Balloon tooltips: a control asks for its balloon when the pointer rests on it; the balloon
// is made hidden at once and shown by the page's one-second timer only while the pointer is
// still on the control. Any command, notification, move elsewhere or change closes it.
#include "sheet/tooltips.h"

#include <platform/gdi.h>

#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "controls/control_kinds.h"
#include "modules/module_services.h"
#include "sheet/change_cycle.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

constexpr UINT kBalloonDelay = 1000;             // ms the pointer must rest
constexpr COLORREF kBalloonColor = RGB(255, 255, 216);
constexpr UINT kBalloonTextFormat = DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;
constexpr int kTextChars = 1025;
// Kinds whose balloon depends on the item: the owner-drawn combos, the drop-down list combo
// (only its dropped list counts as "on the control") and the preset icon list.
constexpr DWORD kComboKind = 43;
constexpr DWORD kListComboKind = 45;
constexpr DWORD kDrawnComboKind = 48;
constexpr DWORD kPresetIconListKind = 50;
constexpr DWORD kPresetComment = 2;  // which text of a preset entry: its comment

BOOL IsItemCombo(const ControlEntry* entry) {
    return entry->controlKind == kComboKind || entry->controlKind == kDrawnComboKind;
}

// Lines of a text split at one break character (the break itself is dropped).
std::vector<std::u16string> SplitLines(std::u16string_view text, char16_t brk) {
    std::vector<std::u16string> lines(1);
    for (const char16_t c : text) {
        if (c == brk)
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

// The balloon's size for its text in the page's font, measured in a memory DC.
SIZE MeasureLines(HWND page, const std::vector<std::u16string>& lines) {
    SIZE total{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return total;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (const std::u16string& line : lines) {
        SIZE size{0, 0};
        if (!line.empty()) GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        if (size.cx > total.cx) total.cx = size.cx;
    }
    total.cy = metrics.tmHeight * static_cast<LONG>(lines.size());
    if (old != nullptr) SelectObject(dc, old);
    DeleteDC(dc);
    return total;
}

// The screen less the taskbar, which bounds the side of the screen it lies on.
RECT WorkArea() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND taskbar = FindWindowW(u"Shell_TrayWnd", nullptr);
    RECT bar{};
    if (taskbar == nullptr || !GetWindowRect(taskbar, &bar)) return area;
    const LONG midX = (area.left + area.right) / 2;
    const LONG midY = (area.top + area.bottom) / 2;
    if (bar.left > midX) area.right = bar.left;
    else if (bar.right < midX) area.left = bar.right;
    else if (bar.bottom < midY) area.top = bar.bottom;
    else if (bar.top > midY) area.bottom = bar.top;
    return area;
}

void CloseBalloon(SettingsContext* ctx, HWND page) {
    UiFrameState& frame = ctx->work->frame;
    HWND owner = frame.balloonWindow != nullptr ? GetWindow(frame.balloonWindow, GW_OWNER) : nullptr;
    if (owner == nullptr) owner = page;
    if (owner != nullptr) KillTimer(owner, kUiBalloonTimerId);
    if (frame.balloonWindow != nullptr) {
        const BOOL wasShown = frame.balloonTimer == 0;
        DestroyWindow(frame.balloonWindow);
        if (wasShown && owner != nullptr) PostMessageW(owner, WM_PAINT, 0, 0);
    }
    frame.balloonWindow = nullptr;
    frame.balloonControlId = 0;
    frame.balloonIndex = 0;
    frame.balloonTimer = 0;
    frame.balloonControlWindow = nullptr;
}

// The balloon text of a combo's item: the value's balloon string, else the item's text; false
// when the item's text is longer than the shared text buffer holds.
bool ComboText(SettingsContext* ctx, ControlEntry* entry, LONG index, std::u16string& line) {
    WCHAR* text = ctx->work->textBuffer;
    text[0] = 0;
    const LRESULT data = SendMessageW(entry->window, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    const DWORD balloon = data != CB_ERR ? UiFindValueBalloon(entry, static_cast<DWORD>(data)) : 0;
    if (balloon != 0) {
        CfgLoadResourceText(ctx, balloon, text, kTextChars, FALSE);
    } else {
        const LRESULT length = SendMessageW(entry->window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length >= kTextChars) return false;
        if (length != CB_ERR)
            SendMessageW(entry->window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    line = text;
    // One line: breaks in the text become spaces.
    for (char16_t& c : line)
        if (c == u'\r' || c == u'\n') c = u' ';
    return true;
}

// The preset under (x, y) of the preset icon list, its comment and the item's centre; false
// when the point is on no item.
bool PresetText(SettingsContext* ctx, ControlEntry* entry, int& x, int& y, std::u16string& text) {
    const UiCellSizeRow* cell = nullptr;
    for (const UiCellSizeRow* row = UiGetControlMetricTable(); row != nullptr && row->controlId != 0; ++row)
        if (static_cast<WORD>(row->controlId) == entry->controlId) {
            cell = row;
            break;
        }
    if (cell == nullptr || cell->width <= 0 || cell->height <= 0) return false;
    RECT list{};
    GetWindowRect(entry->window, &list);
    if (x < list.left || y < list.top || y >= list.top + cell->height) return false;
    const LONG top = static_cast<LONG>(SendMessageW(entry->window, LB_GETTOPINDEX, 0, 0));
    const LONG count = static_cast<LONG>(SendMessageW(entry->window, LB_GETCOUNT, 0, 0));
    const LONG column = (x - list.left) / cell->width;
    const LONG item = column + top;
    if (item < 0 || item >= count) return false;
    x = list.left + column * cell->width + cell->width / 2;
    y = list.top + cell->height / 2;

    WCHAR* buffer = ctx->work->textBuffer;
    buffer[0] = 0;
    CfgPushDevmodeHistory(ctx);
    UiReadPresetListText(entry->window, static_cast<DWORD>(item), kPresetComment, buffer);
    CfgPopDevmodeHistory(ctx, TRUE);
    // A comment keeps its line breaks as the two characters backslash and n.
    text.clear();
    for (const WCHAR* p = buffer; *p != 0; ++p) {
        if (p[0] == u'\\' && p[1] == u'n') {
            text += u"\r\n";
            ++p;
        } else {
            text.push_back(*p);
        }
    }
    return true;
}

void PaintInto(HWND balloon, HDC dc) {
    RECT r{};
    GetClientRect(balloon, &r);
    HBRUSH brush = CreateSolidBrush(kBalloonColor);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(balloon, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    InflateRect(&r, -2, -2);
    WCHAR text[kTextChars] = {};
    const int length = GetWindowTextW(balloon, text, kTextChars);
    DrawTextW(dc, text, length, &r, kBalloonTextFormat);
    if (old != nullptr) SelectObject(dc, old);
}

// Makes the hidden balloon of the lines at the screen point (x, y), kept on the work area, as
// the balloon of the control and item; false when no window could be made.
bool MakeBalloon(SettingsContext* ctx, const ControlEntry* entry, HWND pageWindow, int x, int y,
                 const std::u16string& text, const std::vector<std::u16string>& lines, LONG at) {
    UiFrameState& frame = ctx->work->frame;
    const SIZE size = MeasureLines(pageWindow, lines);
    const RECT area = WorkArea();
    if (x + size.cx + 16 > area.right) {
        x = area.right - size.cx - 16;
        if (x < area.left + 16) x = area.left + 16;
    }
    if (y + size.cy + 12 > area.bottom) {
        y = area.bottom - size.cy - 12;
        if (y < area.top + 12) y = area.top + 12;
    }
    HWND balloon = CreateWindowExW(0, u"STATIC", text.c_str(), WS_POPUP | WS_BORDER, x, y, size.cx + 8, size.cy + 6,
                                   pageWindow, nullptr, nullptr, nullptr);
    if (balloon == nullptr) return false;
    SendMessageW(balloon, WM_SETFONT, static_cast<WPARAM>(SendMessageW(pageWindow, WM_GETFONT, 0, 0)), FALSE);
    frame.balloonWindow = balloon;
    frame.balloonControlId = entry->controlId;
    frame.balloonIndex = at;
    frame.balloonControlWindow = entry->window;
    return true;
}

}  // namespace

void UiShowTooltipAt(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y, int index) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& frame = ctx->work->frame;
    LONG at = 0;
    if (entry != nullptr) {
        at = (entry->controlId == Control::QXD_IDC_BASIC_BMP_PRINTER ||
              entry->controlId == Control::QXD_IDC_BASIC_BMP_EXTENSIONS)
                 ? y
                 : x;
        if (IsItemCombo(entry))
            at = index >= 0 ? index
                            : (entry->window != nullptr ? static_cast<LONG>(SendMessageW(entry->window, CB_GETCURSEL, 0, 0))
                                                        : -1);
        if (frame.balloonWindow != nullptr && frame.balloonControlId == entry->controlId && frame.balloonIndex == at)
            return;
    } else if (frame.balloonWindow != nullptr && frame.balloonTimer != 0) {
        return;  // a balloon still waiting for its timer stays
    }
    CloseBalloon(ctx, pageWindow);
    if (entry == nullptr || entry->window == nullptr || pageWindow == nullptr) return;

    std::u16string text;
    std::vector<std::u16string> lines;
    if (IsItemCombo(entry)) {
        if (at < 0 || !ComboText(ctx, entry, at, text)) return;
        lines.push_back(text);
    } else if (entry->controlKind == kPresetIconListKind) {
        if (!PresetText(ctx, entry, x, y, text)) return;
        lines = SplitLines(text, u'\r');
    } else {
        if (entry->tooltipString == 0) return;
        WCHAR* buffer = ctx->work->textBuffer;
        buffer[0] = 0;
        CfgLoadResourceText(ctx, entry->tooltipString, buffer, kTextChars, FALSE);
        text = buffer;
        lines = SplitLines(text, u'\n');
    }

    if (MakeBalloon(ctx, entry, pageWindow, x, y, text, lines, at))
        frame.balloonTimer = SetTimer(pageWindow, kUiBalloonTimerId, kBalloonDelay, nullptr);
}

void UiShowTooltip(SettingsContext* ctx, ControlEntry* entry, HWND pageWindow, int x, int y) {
    UiShowTooltipAt(ctx, entry, pageWindow, x, y, -1);
}

void UiBalloonTimer(SettingsContext* ctx, HWND pageWindow) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& frame = ctx->work->frame;
    if (frame.balloonTimer == 0) return;
    KillTimer(pageWindow, kUiBalloonTimerId);
    frame.balloonTimer = 0;
    HWND control = frame.balloonControlWindow;
    if (frame.balloonWindow == nullptr || control == nullptr || !IsWindow(control)) return;

    RECT r{};
    GetWindowRect(control, &r);
    if (const ControlEntry* entry = UiFindControlByHwnd(ctx, nullptr, control)) {
        if (IsItemCombo(entry) || entry->controlKind == kListComboKind)
            SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!PtInRect(&r, cursor)) return;
    HWND focus = GetFocus();
    HWND focusParent = focus != nullptr ? GetParent(focus) : nullptr;
    HWND parent = GetParent(control);
    if (focusParent == nullptr || (focusParent != parent && focusParent != GetParent(parent))) return;
    ShowWindow(frame.balloonWindow, SW_SHOWNOACTIVATE);
    UiPaintBalloon(ctx);
}

void UiPaintBalloon(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    HWND balloon = ctx->work->frame.balloonWindow;
    if (balloon == nullptr) return;
    HDC dc = GetDC(balloon);
    if (dc == nullptr) return;
    PaintInto(balloon, dc);
    ReleaseDC(balloon, dc);
    ValidateRect(balloon, nullptr);
}
