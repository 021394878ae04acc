// The custom-control window procedure: what the bound controls of a page do beyond their
// own window class (hand cursor and tooltips over clickable spots, the printer picture's
// hot spots, linked pictures, auto-repeat, painted sliders and value pictures, arrow-key
// stepping of numeric edits, typing filters of edits).
#include "controls/custom_control.h"

#include <platform/prsht.h>

#include <climits>
#include <vector>

#include "controls/edit_kinds.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/page_table.h"
#include "settings/units.h"
#include "controls/button_kinds.h"
#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "controls/scroll_kinds.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"
#include "table_ids.h"

namespace {

// Kind numbers that the procedure compares with an entry's controlKind to choose its special
// treatment. kRecordRepeatTargets is different: it is not a kind but the first value in a button's
// list, which UiIsRepeatingButton looks for.
constexpr DWORD kKindValueText = 1;
constexpr DWORD kKindValuePicture = 2;
constexpr DWORD kKindValueIcon = 3;
constexpr DWORD kKindGroupTitle = 4;
constexpr DWORD kKindButton = 21;
constexpr DWORD kKindOwnerList = 47;
constexpr DWORD kKindCheckList = 49;
constexpr DWORD kKindPresetList = 50;
constexpr DWORD kKindTextEdit = 61;
constexpr DWORD kKindNumericEdit = 63;
constexpr DWORD kKindSlider = 84;
constexpr DWORD kKindTab = 104;
constexpr WORD kRecordRepeatTargets = 5;

// Hands a message to the window procedure saved in the entry, so the control keeps its class
// behaviour. CallWindowProcW is used because a saved procedure must not be called as a plain
// function pointer. With nothing saved, the system default handles the message.
LRESULT PassOn(ControlEntry* entry, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (entry->savedWndProc == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return CallWindowProcW(entry->savedWndProc, window, message, wParam, lParam);
}

// Any non-zero code counts as hidden, and Disabled works the same way. OnHitTest reads the raw
// codes where only code 1 matters.
bool Hidden(const ControlEntry* e) { return UiHiddenCode(e) != 0; }
bool Disabled(const ControlEntry* e) { return UiDisabledCode(e) != 0; }

// Point inside a rectangle with all four bounds inclusive.
bool InsideInclusive(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }
// The right and bottom edges are left out, so rectangles that touch never both claim a point: with
// left 10 and right 20, x = 20 is outside here but inside for InsideInclusive.
bool InsideHalfOpen(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The point of a mouse message (client coordinates of the window) in screen coordinates.
POINT ScreenPointOf(HWND window, LPARAM lParam) {
    // The macros keep the sign. Client coordinates turn negative when the mouse is captured and
    // moves left of or above the window, and LOWORD would turn them into large positive numbers.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &p);
    return p;
}

// A point relative to the control's top-left corner, or to its top-right corner for the
// option picture drawn to the right of the printer picture.
POINT RelativePoint(WORD controlId, const RECT& windowRect, POINT screen) {
    // Points left of the right edge get a negative x: with the edge at 300, screen x 280 gives
    // -20. UiHitTestPictureMap tells this mirrored case from the normal one by that sign.
    if (controlId == kUiCtrlOptionPicture) return POINT{screen.x - windowRect.right, screen.y - windowRect.top};
    return POINT{screen.x - windowRect.left, screen.y - windowRect.top};
}

// A combo box that is missing from the page or disabled turns off the picture spots that would set
// it. Being hidden does not count against it here.
bool ComboUsable(SettingsContext* ctx, PageEntry* page, WORD controlId) {
    ControlEntry* combo = CfgFindControlByCtrlId(ctx, page, controlId);
    return combo != nullptr && !Disabled(combo);
}

// The control with that id in any page, else the first control of all pages whose symbolic
// number is the id and that is neither hidden nor disabled.
ControlEntry* FindLinkedControl(SettingsContext* ctx, WORD link) {
    // Searches in two full passes, so a matching control id on a later page wins over a matching
    // symbolic number on an earlier one. The id pass also returns hidden or disabled controls,
    // which is why OnHitTest checks the result's codes.
    if (ctx->pageTable == nullptr) return nullptr;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p)
        if (ControlEntry* c = CfgFindControlByCtrlId(ctx, &ctx->pageTable->pages[p], link)) return c;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        PageEntry& page = ctx->pageTable->pages[p];
        for (SHORT i = 0; i < page.controlCount; ++i) {
            ControlEntry* c = &page.controls[i];
            if (c->nameKey == link && !Hidden(c) && !Disabled(c)) return c;
        }
    }
    return nullptr;
}

// The target a click on a linked picture activates: the control with the linked id, else the
// next usable member of the radio group with that symbolic number after the current one.
ControlEntry* ClickTarget(SettingsContext* ctx, ControlEntry* entry) {
    // A picture without a link is its own target.
    if (entry->link == 0) return entry;
    if (ctx->pageTable == nullptr) return nullptr;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p)
        if (ControlEntry* c = CfgFindControlByCtrlId(ctx, &ctx->pageTable->pages[p], entry->link)) return c;
    // The first page that has members of the group decides the result. If none of them can be
    // chosen there, the answer is null and later pages are not searched.
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        PageEntry& page = ctx->pageTable->pages[p];
        std::vector<ControlEntry*> members;
        for (SHORT i = 0; i < page.controlCount; ++i)
            if (page.controls[i].nameKey == entry->link) members.push_back(&page.controls[i]);
        if (members.empty()) continue;
        // The group's setting hangs on the first member that has an item. Its decoded value is the
        // control id of the selected button, so it can be compared with the members' ids below.
        ControlEntry* bound = nullptr;
        for (ControlEntry* m : members)
            if (m->item != nullptr) {
                bound = m;
                break;
            }
        const LONG current = bound ? static_cast<LONG>(CfgReadItemDecoded(ctx, bound->item)) : 0;
        // Starts past the end to mean that no member is selected. The forward search then has
        // nothing to visit, and the wrap-around loop picks the first usable member.
        size_t at = members.size();
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i]->controlId == current) at = i;
        // Steps forward from the selected member, then wraps to the start. With usable members
        // 100, 101 and 102, a current value of 101 gives 102, and 102 gives 100. The current
        // member is left out of the second loop, so a group with no other usable member yields
        // null.
        for (size_t i = at + 1; i < members.size(); ++i)
            if (!Hidden(members[i]) && !Disabled(members[i])) return members[i];
        for (ControlEntry* m : members)
            if (!Hidden(m) && !Disabled(m) && m->controlId != current) return m;
        return nullptr;
    }
    return nullptr;
}

HCURSOR HandCursor(SettingsContext* ctx) { return static_cast<HCURSOR>(ctx->work->frame.handCursor); }
HCURSOR PressedCursor(SettingsContext* ctx) { return static_cast<HCURSOR>(ctx->work->frame.pressedHandCursor); }
// The null test matters: with no cursor set, GetCursor returns null, which would otherwise equal a
// hand handle that is itself null.
bool HandShowing(SettingsContext* ctx) {
    const HCURSOR c = GetCursor();
    return c != nullptr && (c == HandCursor(ctx) || c == PressedCursor(ctx));
}

// Whether a value of the node is offered: neither its Item nor its Judge condition holds.
bool ValueOffered(const ModelNode* node, WORD value, SettingsContext* ctx) {
    return MdlEvalNodeItem(node, value, ctx) == 0 && MdlEvalNodeJudge(node, value, ctx) == 0;
}

// The hot spot of one of the node's offered values' pictures holds the point.
bool OnValuePicture(SettingsContext* ctx, const ModelNode* node, POINT rel) {
    // Only nodes that pick from a list of values have value pictures to hit; other node types end
    // here.
    const WORD kind = MdlNodeTypeWord(node) & kTypeKindMask;
    if (kind != kTypePickOne && kind != kTypePickMany) return false;
    for (const BYTE* v = MdlNodeValueData(node); v != nullptr; v = MdlValueNext(v)) {
        const WORD code = MdlValueCode(v);
        // Value code 0 is skipped, and so is a value that is currently not offered, so its picture
        // area does not react to the pointer.
        if (code == 0 || !ValueOffered(node, code, ctx)) continue;
        const UiPictureRow* row = UiFindPictureRow(code);
        if (row == nullptr) continue;
        // Position and size are relative to the control's corner, with the far edges excluded: x
        // 10 and width 20 cover 10 to 29.
        if (rel.x >= row->x && rel.x < row->x + row->width && rel.y >= row->y && rel.y < row->y + row->height)
            return true;
    }
    return false;
}

// The slider's value as the scroll bar shows it (mirrored for a reversed slider).
LONG SliderValue(SettingsContext* ctx, ControlEntry* entry, HWND window) {
    // OnSpentSliderArrow compares this shown value, not the stored one, with the range, because
    // the pointer is over the arrows as they appear on the screen.
    LONG value = static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item));
    // The event's value starts at 0, so a slider for which no handler sets it counts as not
    // reversed.
    UiControlValueEvent ev{entry, 0};
    CfgDispatchEvent(ctx, kEventSliderReversed, &ev);
    if (ev.value != 0) {
        int low = 0, high = 0;
        GetScrollRange(window, SB_CTL, &low, &high);
        // On a bar from 0 to 100 a stored 30 is shown as 70. The subtraction is done in 64 bits so
        // that it cannot overflow, and the result is held within the bar's range before it is
        // narrowed to LONG.
        const long long mirrored = static_cast<long long>(high) - value;
        value = static_cast<LONG>(mirrored < low ? low : (mirrored > high ? high : mirrored));
    }
    return value;
}

// 1 when the screen point lies over a slider arrow whose end of the range is reached.
bool OnSpentSliderArrow(SettingsContext* ctx, ControlEntry* entry, HWND window, POINT screen) {
    // A slider without an item, a range record or limits has no spent arrow. Only the x coordinate
    // is tested, so the caller must already know that the point lies within the control.
    UiRangeRecord range{};
    if (entry->item == nullptr || !UiGetRangeRecord(entry->node, &range) || !range.hasLimits) return false;
    RECT r{};
    GetWindowRect(window, &r);
    // Width of one arrow button of a horizontal scroll bar. With the control's left edge at 100
    // and an arrow 17 wide, x up to 117 counts as the left arrow.
    const LONG arrow = GetSystemMetrics(SM_CXHSCROLL);
    const LONG value = SliderValue(ctx, entry, window);
    if (screen.x <= r.left + arrow && value <= range.minimum) return true;
    if (screen.x >= r.right - arrow && value >= range.maximum) return true;
    return false;
}

// Draws value pictures and sliders in place of the window class. BeginPaint and EndPaint must both
// run, because they validate the update region; otherwise Windows would keep sending WM_PAINT.
LRESULT OnPaint(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT self{};
    GetWindowRect(window, &self);
    // Windows above the control that do not enclose it are kept out of the paint.
    for (HWND w = GetWindow(window, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
        RECT r{};
        GetWindowRect(w, &r);
        // A window that encloses the whole control, such as a frame around it, is skipped;
        // excluding its rectangle would clip away the entire control.
        if (r.left <= self.left && r.top <= self.top && r.right >= self.right && r.bottom >= self.bottom) continue;
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        // The device context uses client coordinates, while GetWindowRect gives screen
        // coordinates.
        ScreenToClient(window, &a);
        ScreenToClient(window, &b);
        ExcludeClipRect(dc, a.x, a.y, b.x, b.y);
    }
    UiFrameState& frame = ctx->work->frame;
    if (entry->controlKind == kKindValuePicture) {
        // The picture's device context is passed through the shared frame state rather than as an
        // argument, so it must be set before the call.
        frame.paintDC = dc;
        UiDrawValuePicture(ctx, page, entry, nullptr, nullptr);
    } else {
        frame.paintDC = nullptr;
        UiControlValueEvent ev{entry, 0};
        CfgDispatchEvent(ctx, kEventSliderReversed, &ev);
        if (ev.value != 0) UiPaintSliderReversed(ctx, page, entry);
        else UiPaintSlider(ctx, page, entry);
    }
    // The handle is no longer valid after EndPaint, so it must not stay behind in the shared
    // state.
    frame.paintDC = nullptr;
    EndPaint(window, &ps);
    return 0;
}

// Answers WM_NCHITTEST and uses it as the hover event. It first gives way to other windows at the
// point, then decides whether the spot is clickable, switches the cursor, places the tooltip and
// finally returns the hit code. The message carries screen coordinates, so no conversion is
// needed. The early returns leave cursor and tooltip as they were.
LRESULT OnHitTest(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, UINT message,
                  WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A window of the page that is none of its controls takes the pointer at the point.
    for (HWND w = GetTopWindow(page->window); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (UiFindControlByHwnd(ctx, page, w) != nullptr) continue;
        RECT r{};
        GetWindowRect(w, &r);
        if (InsideHalfOpen(r, pt)) return PassOn(entry, window, message, wParam, lParam);
    }
    // Controls that come later in the page's array than this one take precedence where they
    // overlap it. Tab controls, hidden controls and controls without a window do not.
    bool after = false;
    for (SHORT i = 0; i < page->controlCount; ++i) {
        ControlEntry* c = &page->controls[i];
        if (c == entry) {
            after = true;
            continue;
        }
        if (!after || c->controlKind == kKindTab || Hidden(c) || c->window == nullptr) continue;
        RECT r{};
        GetWindowRect(c->window, &r);
        if (InsideInclusive(r, pt)) return PassOn(entry, window, message, wParam, lParam);
    }

    const DWORD kind = entry->controlKind;
    const WORD id = entry->controlId;
    RECT wr{};
    GetWindowRect(window, &wr);
    bool clickable = false;
    bool anchorSet = false;
    POINT anchor{};
    // The two list kinds are clickable over their whole area, while pictures and icons are
    // clickable only where a hot spot is found. The option list is excluded altogether.
    if (!Hidden(entry) && !Disabled(entry) && id != kUiCtrlOptionList &&
        (kind == kKindValuePicture || kind == kKindValueIcon || kind == kKindPresetList || kind == kKindOwnerList)) {
        if (kind == kKindOwnerList || kind == kKindPresetList) {
            clickable = true;
        } else {
            const POINT rel = RelativePoint(id, wr, pt);
            if (kind == kKindValuePicture && (id == kUiCtrlPrinterPicture || id == kUiCtrlOptionPicture)) {
                // Cleared on each hit test, because the text belongs to the spot under the
                // pointer; the text of the last spot would otherwise remain when the pointer moves
                // off it.
                entry->tooltipString = 0;
                RECT region{};
                const UiPictureHitRow* row = nullptr;
                // Tray spots are tried before output spots, so where both overlap the tooltip is
                // the tray's.
                if (ComboUsable(ctx, page, kUiCtrlTrayCombo))
                    row = UiHitTestPictureMap(ctx, &region, rel, UiGetPictureHitTableA(0));
                if (row == nullptr && ComboUsable(ctx, page, kUiCtrlOutputCombo))
                    row = UiHitTestPictureMap(ctx, &region, rel, UiGetPictureHitTableB(0));
                if (row != nullptr) {
                    entry->tooltipString = row->value;
                    // Puts the tooltip at the spot's right-hand edge. Regions beside the option
                    // picture are measured from the window's right edge and have left greater than
                    // right: with wr.right 300, left -10 and right -40, the spot spans 260 to 290
                    // and the anchor is 290.
                    anchor.x = id == kUiCtrlOptionPicture ? wr.right + region.left : wr.left + region.right;
                    anchor.y = wr.top + region.top;
                    anchorSet = true;
                    clickable = true;
                }
            } else if (entry->node != nullptr && MdlNodeValueData(entry->node) != nullptr && entry->link != 0 &&
                       id != kUiCtrlPreview && id != 0) {
                clickable = OnValuePicture(ctx, entry->node, rel);
            }
            // Code 1 on the linked control, hidden or disabled, takes the hand away. Other
            // non-zero codes leave the picture clickable here, although OnButtonUp still refuses a
            // target with any such code.
            if (clickable && kind == kKindValuePicture && entry->link != 0) {
                const ControlEntry* linked = FindLinkedControl(ctx, entry->link);
                if (linked != nullptr && (UiHiddenCode(linked) == 1 || UiDisabledCode(linked) == 1)) clickable = false;
            }
        }
    }
    UiFrameState& frame = ctx->work->frame;
    if (clickable) {
        // The old cursor is saved only on the change to the hand. Saving again while a hand is
        // showing would store the hand itself, and the original could not be restored.
        if (!HandShowing(ctx)) {
            frame.savedCursor = SetCursor(HandCursor(ctx));
        }
    } else if (frame.savedCursor != nullptr) {
        // A non-null savedCursor also tells OnButtonUp that the pointer is over a clickable spot,
        // so it must be cleared together with the restore.
        SetCursor(static_cast<HCURSOR>(frame.savedCursor));
        frame.savedCursor = nullptr;
    }

    if (!anchorSet) {
        // For a preset list with known cell sizes, a pointer above the bottom of the first row
        // centres the anchor on the column under it. With cells 40 wide and the pointer 95 from
        // the left, the column is 2 and the anchor lies 80 + 20 = 100 from the left. Everything
        // else gets an anchor just below the control.
        const UiCellSizeRow* cell = kind == kKindPresetList ? UiFindCellSize(id) : nullptr;
        if (cell != nullptr && cell->width > 0 && pt.y < wr.top + cell->height) {
            anchor.x = wr.left + ((pt.x - wr.left) / cell->width) * cell->width + cell->width / 2;
            anchor.y = pt.y;
        } else {
            anchor.x = wr.left;
            anchor.y = wr.bottom + 4;
        }
    }
    // The anchor stays in screen coordinates: the balloon is a popup placed on the screen.
    UiShowTooltip(ctx, entry, page->window, anchor.x, anchor.y);

    // HTCLIENT makes the control receive the mouse messages itself. A static control without
    // SS_NOTIFY would answer HTTRANSPARENT, and the clicks handled in OnButtonUp would go to the
    // window beneath.
    if (kind == kKindValueText || kind == kKindValuePicture || kind == kKindValueIcon || kind == kKindGroupTitle)
        return HTCLIENT;
    // HTERROR is no client-area hit, so a press on an arrow that can go no further does not arrive
    // as a button-down message.
    if (kind == kKindSlider && OnSpentSliderArrow(ctx, entry, window, pt)) return HTERROR;
    return PassOn(entry, window, message, wParam, lParam);
}

// Also serves double clicks and the space key on repeating buttons, so message is not always
// WM_LBUTTONDOWN.
LRESULT OnButtonDown(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, UINT message,
                     WPARAM wParam, LPARAM lParam) {
    if (entry->controlKind == kKindButton && UiIsRepeatingButton(entry)) {
        // The non-zero wParam, the message that started it, asks for repeating; OnButtonUp posts 0
        // instead. Because it is posted, the class procedure handles the press first, through the
        // call at the end.
        PostMessageW(window, kUiMsgAutoRepeat, message, 0);
    } else if (entry->controlKind == kKindSlider) {
        if (Hidden(entry) || Disabled(entry)) return 0;
        UiRangeRecord range{};
        if (entry->item != nullptr && UiGetRangeRecord(entry->node, &range) && range.hasLimits) {
            const POINT screen = ScreenPointOf(window, lParam);
            RECT r{};
            GetWindowRect(window, &r);
            if (InsideInclusive(r, screen)) {
                // A press on a spent arrow is dropped before the scroll bar sees it, so tracking
                // does not begin.
                if (OnSpentSliderArrow(ctx, entry, window, screen)) return 0;
                UiShowTooltip(ctx, nullptr, page->window, 0, 0);
                // The slider's press handler takes a place for the pressed-arrow popup in its
                // page argument; the popup lasts while the scroll bar tracks the mouse.
                HWND popup = nullptr;
                UiScrollMessage(ctx, reinterpret_cast<PageEntry*>(&popup), entry, WM_LBUTTONDOWN, wParam, lParam);
                const LRESULT result = PassOn(entry, window, message, wParam, lParam);
                if (popup != nullptr) DestroyWindow(popup);
                return result;
            }
        }
    }
    return PassOn(entry, window, message, wParam, lParam);
}

// Arrow keys on a numeric edit step its setting by one display unit within its range.
LRESULT OnNumericArrow(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, UINT message,
                       WPARAM wParam, LPARAM lParam) {
    // Without an item or limits there is nothing to step within, so the key keeps its normal
    // effect in the edit.
    UiRangeRecord range{};
    if (entry->item == nullptr || !UiGetRangeRecord(entry->node, &range) || !range.hasLimits)
        return PassOn(entry, window, message, wParam, lParam);
    const long long value = static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item));
    LONG minimum = range.minimum;
    LONG maximum = range.maximum;
    long long step = 1;
    // Lengths are stored in master units, so one display unit may be many of them. Their limits
    // come from the size rules of this control instead of the node's range.
    if (entry->optionFlags & kCtrlFlagLength) {
        step = CfgDisplayToMasterUnits(ctx, 0, 1);
        StoGetControlSizeLimits(ctx, entry, &minimum, &maximum);
    }
    // Stepped in 64 bits so that adding to a value near the LONG limit cannot wrap. A partial last
    // step stops at the limit: 95 with step 10 and maximum 100 gives 105, then 100. A value
    // already at the limit returns without an event, a write or a repaint.
    long long next = 0;
    if (wParam == VK_UP) {
        if (value == maximum) return 0;
        next = value + step;
        if (next > maximum) next = maximum;
    } else {
        if (value == minimum) return 0;
        next = value - step;
        if (next < minimum) next = minimum;
    }
    UiControlValueEvent ev{entry, static_cast<LONG>(next)};
    // Handlers learn the new value before it is stored. The write below uses next, so a change
    // they make to ev.value has no effect on it.
    CfgDispatchEvent(ctx, kEventNumericStepped, &ev);
    CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(static_cast<LONG>(next)));
    PostMessageW(window, WM_PAINT, 0, 0);
    PostMessageW(page->window, WM_PAINT, 0, 0);
    return 0;
}

// Bytes of a text in the ANSI code page.
size_t AnsiLength(LPCWSTR text) {
    size_t chars = 0;
    while (text[chars] != 0) ++chars;
    // Allows two bytes for each UTF-16 unit, as double-byte code pages need, plus room for the
    // terminator. The buffer starts zeroed and the conversion is told one byte less than its size,
    // so the counting loop finds an end.
    std::vector<char> bytes(2 * chars + 2, 0);
    CfgWideToAnsi(bytes.data(), text, static_cast<int>(bytes.size() - 1));
    size_t n = 0;
    while (bytes[n] != 0) ++n;
    return n;
}

// The edit's text with its selection removed, in the context's text buffer.
LPCWSTR TextWithoutSelection(SettingsContext* ctx, HWND window) {
    // The result lives in a buffer shared through the context, so it must be used before anything
    // else writes there.
    WCHAR* text = ctx->work->textBuffer;
    const int capacity = static_cast<int>(sizeof ctx->work->textBuffer / sizeof(WCHAR));
    GetWindowTextW(window, text, capacity);
    DWORD start = 0, end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    size_t length = 0;
    while (text[length] != 0) ++length;
    // An end beyond the text that was read, possible when the buffer cut it short, leaves the text
    // unchanged.
    if (start < end && end <= length) {
        // Runs through i == length so that the terminator moves too: in "abcdef" with 1 to 3
        // selected, the result is "adef".
        for (size_t i = end; i <= length; ++i) text[start + (i - end)] = text[i];
    }
    return text;
}

// Filters typing in two steps, first by the characters the node refuses, then by length. Returning
// 0 without PassOn drops the character. An edit without an item or range record is not filtered.
LRESULT OnTextEditChar(SettingsContext* ctx, ControlEntry* entry, HWND window, WPARAM wParam, LPARAM lParam) {
    UiRangeRecord range{};
    ItemDescriptor* d = entry->item;
    if (d == nullptr || !UiGetRangeRecord(entry->node, &range)) return PassOn(entry, window, WM_CHAR, wParam, lParam);
    const WCHAR c = static_cast<WCHAR>(wParam);
    if (UiTextCharRefused(entry->node, c)) return 0;
    // Backspace skips the length check; otherwise a full field could not be shortened with it.
    if (c != VK_BACK) {
        // The text without its selection and the typed character, measured as 8-bit text,
        // against the item's size less one.
        const DWORD size = ItemSize(d->typeWord);
        LPCWSTR text = TextWithoutSelection(ctx, window);
        const WCHAR one[2] = {c, 0};
        const size_t typed = AnsiLength(one);
        // The one byte held back is for the terminator. With size 32 and 30 bytes present, a
        // one-byte character makes 31 and is accepted; the next would make 32 and is dropped. A
        // character that converts to nothing counts as one byte.
        if (AnsiLength(text) + (typed > 0 ? typed : 1) > (size > 0 ? size - 1 : 0)) return 0;
    }
    return PassOn(entry, window, WM_CHAR, wParam, lParam);
}

// Drops a paste when nothing is selected and the text already fills the item's size less one. With
// a selection the paste goes on to the edit, since the selected text makes room.
LRESULT OnTextEditPaste(SettingsContext* ctx, ControlEntry* entry, HWND window, WPARAM wParam, LPARAM lParam) {
    UiRangeRecord range{};
    ItemDescriptor* d = entry->item;
    if (d != nullptr && UiGetRangeRecord(entry->node, &range)) {
        DWORD start = 0, end = 0;
        SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const DWORD size = ItemSize(d->typeWord);
        if (start == end) {
            WCHAR* text = ctx->work->textBuffer;
            GetWindowTextW(window, text, static_cast<int>(sizeof ctx->work->textBuffer / sizeof(WCHAR)));
            const size_t most = size > 0 ? size - 1 : 0;
            if (AnsiLength(text) >= most) return 0;
        }
    }
    return PassOn(entry, window, WM_PASTE, wParam, lParam);
}

// A left-button release: stops an auto-repeat and activates what a click on a picture chooses.
LRESULT OnButtonUp(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, UINT message,
                   WPARAM wParam, LPARAM lParam) {
    // Posted for each release that arrives here, including the space key going up, so a repeat can
    // be stopped by mouse or keyboard. For other controls the procedure ignores the message.
    PostMessageW(window, kUiMsgAutoRepeat, 0, 0);
    if (GetCursor() != nullptr && GetCursor() == PressedCursor(ctx)) SetCursor(HandCursor(ctx));
    const DWORD kind = entry->controlKind;
    if (kind == kKindCheckList) {
        // The list's own handler runs before the class procedure sees the release.
        UiDispatchControlMessage(ctx, page, entry, message, wParam, lParam);
        return PassOn(entry, window, message, wParam, lParam);
    }
    if (kind == kKindSlider && (Hidden(entry) || Disabled(entry))) return 0;
    // A space key release ends here: its lParam holds key data, not a point, so it must not reach
    // the coordinate code below.
    if (message != WM_LBUTTONUP) return PassOn(entry, window, message, wParam, lParam);
    // Controls other than pictures and icons go on only while a saved cursor shows that the hand
    // is over a clickable spot.
    if (!(kind == kKindValuePicture || kind == kKindValueIcon || ctx->work->frame.savedCursor != nullptr))
        return PassOn(entry, window, message, wParam, lParam);
    const POINT screen = ScreenPointOf(window, lParam);
    RECT wr{};
    GetWindowRect(window, &wr);
    // With the mouse captured, the button may be released outside the control; that chooses
    // nothing.
    if (!InsideInclusive(wr, screen)) return PassOn(entry, window, message, wParam, lParam);
    // A hidden or disabled picture chooses nothing.
    if (Hidden(entry) || Disabled(entry)) return PassOn(entry, window, message, wParam, lParam);

    const WORD id = entry->controlId;
    if (kind == kKindValuePicture && (id == kUiCtrlPrinterPicture || id == kUiCtrlOptionPicture)) {
        const POINT rel = RelativePoint(id, wr, screen);
        RECT region{};
        const UiPictureHitRow* row = nullptr;
        if (ComboUsable(ctx, page, kUiCtrlTrayCombo) &&
            (row = UiHitTestPictureMap(ctx, &region, rel, UiGetPictureHitTableA(0))) != nullptr) {
            // When the lock setting is on, only the tray equal to the decoded lock value may be
            // chosen. A click on another tray changes nothing and goes to the class procedure.
            if (CfgGetDefaultItemValue(ctx, Item::zdmLock000InfoBitTray) != 0) {
                ItemDescriptor* source = CfgFindItem(ctx, Item::dmDefaultSource);
                const ULONG_PTR locked =
                    CfgDecodeItemValue(ctx, source, CfgGetDefaultItemValue(ctx, Item::wdmLock001Info));
                if (locked != row->value) return PassOn(entry, window, message, wParam, lParam);
            }
            UiSelectComboByData(ctx, page, kUiCtrlTrayCombo, row->value);
            PostMessageW(page->window, WM_PAINT, 0, 0);
            // Tells the property sheet that the page has unsaved changes, which enables its Apply
            // button.
            SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
        }
        // Checked even after a tray was chosen, so a point covered by spots of both tables sets
        // both combo boxes.
        if (ComboUsable(ctx, page, kUiCtrlOutputCombo) &&
            (row = UiHitTestPictureMap(ctx, &region, rel, UiGetPictureHitTableB(0))) != nullptr) {
            UiSelectComboByData(ctx, page, kUiCtrlOutputCombo, row->value);
            PostMessageW(page->window, WM_PAINT, 0, 0);
            SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
        }
        // The click counts as handled even when it hit no spot, so the class procedure does not
        // see it.
        return 0;
    }
    ControlEntry* target = ClickTarget(ctx, entry);
    if (target == nullptr || Hidden(target) || Disabled(target)) return PassOn(entry, window, message, wParam, lParam);
    const ControlKind* row = UiFindControlKind(target->controlKind);
    // The target's kind supplies the action. A non-zero result means the click was used, and then
    // focus moves to the target and the page is repainted; otherwise the class procedure gets the
    // message.
    if (row != nullptr && row->activate != nullptr && row->activate(ctx, page, target, message, wParam, lParam) != 0) {
        if (target->window != nullptr) SetFocus(target->window);
        PostMessageW(page->window, WM_PAINT, 0, 0);
        return 0;
    }
    return PassOn(entry, window, message, wParam, lParam);
}

}  // namespace

// A repeating button is marked by its data, not by its kind: the first value of its list must be
// kRecordRepeatTargets. Missing or empty lists count as not repeating.
BOOL UiIsRepeatingButton(const ControlEntry* entry) {
    return entry != nullptr && entry->list != nullptr && entry->list->count > 0 && entry->list->values != nullptr &&
           entry->list->values[0] == kRecordRepeatTargets;
}

// Returns the first matching row, so the table's order decides between overlapping regions. The
// table ends at a row with value 0. The region is written only on a hit and includes the shifts,
// in the same coordinates as the point.
const UiPictureHitRow* UiHitTestPictureMap(SettingsContext* ctx, RECT* region, POINT point,
                                           const UiPictureHitRow* map) {
    if (map == nullptr) return nullptr;
    for (const UiPictureHitRow* row = map; row->value != 0; ++row) {
        // A row counts only while its option setting is 1 and its condition setting equals the
        // given value. Setting 0 means that there is no such requirement.
        if (row->optionSetting != 0 && CfgGetItemValue(ctx, row->optionSetting) != 1) continue;
        if (row->conditionSetting != 0 &&
            static_cast<LONG>(CfgGetItemValue(ctx, row->conditionSetting)) != row->conditionValue)
            continue;
        // Works on a copy, so the shifts do not alter the table. The shifts of all settings that
        // are 1 add up: a region from x 10 to 50 with one shift of 5 becomes 15 to 55, and x = 12
        // then misses it.
        RECT r = row->region;
        for (const UiPictureShiftRow* s = row->shifts; s != nullptr && s->setting != 0; ++s)
            if (CfgGetItemValue(ctx, s->setting) == 1) OffsetRect(&r, s->dx, s->dy);
        bool hit = false;
        // Negative x means a point left of the window's right edge, where regions have left
        // greater than right. A region with left -10 and right -40 holds x = -20, since -40 <= -20
        // < -10.
        if (point.x >= 0) hit = InsideHalfOpen(r, point);
        else hit = point.x >= r.right && point.x < r.left && point.y >= r.top && point.y < r.bottom;
        if (hit) {
            if (region != nullptr) *region = r;
            return row;
        }
    }
    return nullptr;
}

const UiCellSizeRow* UiFindCellSize(DWORD controlId) {
    // Only the low 16 bits of the table's id are compared with the argument; the table ends at id
    // 0.
    for (const UiCellSizeRow* row = UiGetControlMetricTable(); row != nullptr && row->controlId != 0; ++row)
        if (static_cast<WORD>(row->controlId) == controlId) return row;
    return nullptr;
}

// Selects the first entry whose item data equals the value. If none does, the selection stays as
// it is and no change is reported.
void UiSelectComboByData(SettingsContext* ctx, PageEntry* page, DWORD controlId, LONG value) {
    ControlEntry* combo = CfgFindControlByCtrlId(ctx, page, static_cast<WORD>(controlId));
    if (combo == nullptr || combo->window == nullptr) return;
    const LRESULT count = SendMessageW(combo->window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Item data is pointer-sized, so it is narrowed to LONG to compare equal with negative
        // values too.
        if (static_cast<LONG>(SendMessageW(combo->window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != value)
            continue;
        SendMessageW(combo->window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the change is dispatched here by
        // hand; without it the combo box would show the new entry but its handler would not run.
        UiDispatchControlCommand(ctx, page, combo, MAKEWPARAM(0, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(combo->window));
        return;
    }
}

namespace {

// A minus sign typed in front of a number (nothing before the caret, no sign yet) reaches a
// numeric edit that is no length: the number then reads negative and its range decides,
// rather than the sign vanishing and the number reading positive. Lengths are never negative.
bool SignFirst(const ControlEntry* entry, HWND window, WPARAM character) {
    if (character != u'-' || (entry->optionFlags & kCtrlFlagLength) != 0) return false;
    DWORD start = 0, end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != 0) return false;
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    // The search starts after the selection, because the typed character replaces the selected
    // text. With "-25" fully selected a new minus is accepted; with the caret in front of "-25"
    // and nothing selected it is refused.
    for (DWORD i = end; i < 64 && text[i] != 0; ++i)
        if (text[i] == u'-') return false;
    return true;
}

}  // namespace

// Accepts digits, Backspace, which arrives in WM_CHAR as a character, and the decimal separator of
// the current language. A minus is refused here and left to SignFirst.
BOOL UiIsNumericChar(SettingsContext* ctx, WCHAR character) {
    if (character >= '0' && character <= '9') return TRUE;
    if (character == VK_BACK) return TRUE;
    const WCHAR separator = CfgIsEuropeanLanguage(ctx) ? u',' : u'.';
    return character == separator ? TRUE : FALSE;
}

// Finds the entry in the window's user data and the context in the parent dialog's, then offers
// the message to the item hooks, then to the treatment for the control's kind. Cases that break
// out of the switch continue to the class procedure, while those that return decide themselves
// whether it sees the message.
LRESULT CALLBACK UiCustomControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* entry = reinterpret_cast<ControlEntry*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Without an entry no saved procedure is known and the message is dropped, so the user data
    // must be set before this procedure is installed.
    if (entry == nullptr) return 0;
    HWND parent = GetParent(window);
    auto* ctx = parent ? reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(parent, DWLP_USER)) : nullptr;
    PageEntry* page = ctx != nullptr ? UiFindPageByHwnd(ctx, parent) : nullptr;
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return PassOn(entry, window, message, wParam, lParam);
    // A hook that answers 1 consumes the message: neither the code below nor the class procedure
    // sees it.
    if (UiRunItemHooks(ctx, page, entry, message, wParam, lParam) == 1) return 0;

    const DWORD kind = entry->controlKind;
    UiFrameState& frame = ctx->work->frame;
    switch (message) {
    case WM_PAINT:
        if (kind == kKindValuePicture || kind == kKindSlider) return OnPaint(ctx, page, entry, window);
        break;
    case WM_ERASEBKGND:
        if (kind == kKindPresetList || kind == kKindOwnerList ||
            (kind == kKindValuePicture && (entry->controlId == kUiCtrlPreview || entry->controlId == 0))) {
            RECT rc{};
            GetClientRect(window, &rc);
            // Disabled controls get the button-face colour. Otherwise owner lists use the stock
            // white brush and the rest use the frame's white brush.
            HANDLE brush = Disabled(entry) ? frame.buttonFaceBrush
                           : kind == kKindOwnerList ? GetStockObject(WHITE_BRUSH)
                                                    : frame.whiteBrush;
            FillRect(reinterpret_cast<HDC>(wParam), &rc, static_cast<HBRUSH>(brush));
            return 1;
        }
        break;
    case WM_SETCURSOR:
        // Returning 1 stops further cursor handling. The class procedure would otherwise put back
        // the class cursor and undo the hand set during the hit test.
        if (HandShowing(ctx)) return 1;
        break;
    case WM_MOUSEMOVE:
        // Changes to the pressed hand when the pointer reaches a clickable spot with the left
        // button already down.
        if (GetCursor() != nullptr && GetCursor() == HandCursor(ctx) && (wParam & MK_LBUTTON))
            SetCursor(PressedCursor(ctx));
        break;
    case WM_NCHITTEST:
        return OnHitTest(ctx, page, entry, window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (GetCursor() != nullptr && GetCursor() == HandCursor(ctx)) SetCursor(PressedCursor(ctx));
        return OnButtonDown(ctx, page, entry, window, message, wParam, lParam);
    // The second press of a quick pair arrives as a double click in classes that ask for it.
    // Treating it as a press keeps fast clicking on repeating buttons and slider arrows working.
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(ctx, page, entry, window, message, wParam, lParam);
    case WM_KEYDOWN:
        // Holding the space bar repeats like holding the mouse button; its release is handled
        // under WM_KEYUP.
        if (wParam == VK_SPACE && kind == kKindButton && UiIsRepeatingButton(entry))
            return OnButtonDown(ctx, page, entry, window, message, wParam, lParam);
        if ((wParam == VK_UP || wParam == VK_DOWN) && kind == kKindNumericEdit &&
            !(entry->optionFlags & kCtrlFlagNoArrowStep))
            return OnNumericArrow(ctx, page, entry, window, message, wParam, lParam);
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && kind == kKindButton && UiIsRepeatingButton(entry))
            return OnButtonUp(ctx, page, entry, window, message, wParam, lParam);
        break;
    case WM_LBUTTONUP:
        return OnButtonUp(ctx, page, entry, window, message, wParam, lParam);
    case WM_RBUTTONDOWN:
        // A right press while the left button is held ends the left press by posting a release,
        // which also stops an auto-repeat.
        if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
        break;
    case kUiMsgAutoRepeat:
        // The stop message with wParam 0 starts nothing when it arrives here.
        if (kind == kKindButton && UiIsRepeatingButton(entry) && wParam != 0)
            return UiRunAutoRepeat(ctx, page, entry, window, wParam);
        return 0;
    case WM_KILLFOCUS:
        // The numeric handler runs while the edit still holds its text and before the class
        // procedure processes the loss of focus.
        if (kind == kKindNumericEdit) UiNumericEditMessage(ctx, page, entry, message, wParam, lParam);
        else if (kind == kKindSlider) InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_CHAR:
        if (kind == kKindCheckList) {
            UiDispatchControlMessage(ctx, page, entry, message, wParam, lParam);
        } else if (kind == kKindNumericEdit) {
            // Returning 0 drops the character before the edit inserts it. SignFirst is asked only
            // when the character is not a normal numeric one.
            if (!UiIsNumericChar(ctx, static_cast<WCHAR>(wParam)) && !SignFirst(entry, window, wParam)) return 0;
        } else if (kind == kKindTextEdit) {
            return OnTextEditChar(ctx, entry, window, wParam, lParam);
        }
        break;
    case WM_PASTE:
        if (kind == kKindTextEdit) return OnTextEditPaste(ctx, entry, window, wParam, lParam);
        break;
    default:
        break;
    }
    return PassOn(entry, window, message, wParam, lParam);
}
