// Scroll bars (kind 82), the painted slider (kind 84), the trackbar (kind 85) and the spin bars
// (kinds 23 and 81). Each binds a numeric setting: its range comes from the range record of
// the control's model node, its value is the setting's logical value. Scroll bars and sliders
// commit through the change cycle; the trackbar and the spin bars write the setting directly
// and leave the refresh to the page.
#include "controls/scroll_kinds.h"

#include <platform/commctrl.h>
#include <platform/prsht.h>

#include <algorithm>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "model/judge_eval.h"
#include "model/node_queries.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/item_access.h"
#include "settings/units.h"
#include "controls/picture_kinds.h"
#include "modules/module_services.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "store/color_profiles.h"
#include "store/module_data.h"
#include "store/resource_text.h"

namespace {

// Ranges when the control's node has no range record.
constexpr LONG kScrollDefaultMin = 0;
constexpr LONG kScrollDefaultMax = 200;
// These limits hold in UiInitSpin until the node's range record, the length range or the
// size-limits event replaces them.
constexpr LONG kSpinDefaultMin = -100;
constexpr LONG kSpinDefaultMax = 100;
// Steps of a scroll bar without a track picture in its type-3 record.
constexpr LONG kDefaultLineStep = 1;
// Used by UiScrollMessage alone; a spin bar whose record names no picture takes a page step of 0
// instead of this one.
constexpr LONG kDefaultPageStep = 10;
constexpr DWORD kButtonStyle = 2;
constexpr DWORD kComposeNatural = 2;

// An entry with this option bit stores its setting in master units while its spin bar runs in
// display units, so the spin functions convert on the way in and on the way out.
constexpr DWORD kLengthFlag = 0x80000000u;
bool IsLength(const ControlEntry* entry) { return (entry->optionFlags & kLengthFlag) != 0; }

// Line and page steps, and the track picture, of a type-3 record; the steps count only
// when the record names a picture.
struct ScrollSteps {
    LONG line = kDefaultLineStep;
    LONG page = kDefaultPageStep;
    WORD picture = 0;
};
// The record's words 1, 2 and 3 are the line step, the page step and the picture id. With 2, 20
// and 500 there the result is 2, 20 and 500; with 2, 20 and 0 the defaults 1 and 10 stay, and the
// picture stays 0.
ScrollSteps StepsOf(const ControlEntry* entry) {
    ScrollSteps s;
    WORD count = 0;
    const WORD* r = UiKindRecordWords(entry, kUiRecordScrollSteps, &count);
    // The count test must come before r[3] is read, since a shorter record has no fourth word.
    if (r != nullptr && count >= 4 && r[3] != 0) {
        s.line = r[1];
        s.page = r[2];
        s.picture = r[3];
    }
    return s;
}

// Asks the window, not the model, for its range, so the callers work with whatever the init
// function finally set, including limits that came from an event.
void ScrollRange(HWND window, LONG* minimum, LONG* maximum) {
    INT lo = 0, hi = 0;
    SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    *minimum = lo;
    *maximum = hi;
}

// Takes a 64-bit value so that a position plus or minus a step cannot overflow before it is
// compared. For 0 to 200, 205 gives 200 and -3 gives 0; the final cast is lossless because the
// value then lies between two LONGs.
LONG Clamp(long long value, LONG minimum, LONG maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<LONG>(value);
}

// Works in one direction: it disables the window of a disabled entry but does not enable it again
// when the entry becomes available.
void DisableWhenDisabled(const ControlEntry* entry) {
    if (UiIsEntryDisabled(entry) && IsWindowEnabled(entry->window)) EnableWindow(entry->window, FALSE);
}

// The sheet of a page is its window's parent; it learns of a change by PSM_CHANGED.
void MarkSheetChanged(PageEntry* page) {
    if (page == nullptr || page->window == nullptr) return;
    // The property sheet answers this message by enabling its Apply button.
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

// Minus bar across a button (inset left and right), and the vertical bar that makes it a plus.
void MinusBar(HDC dc, const RECT& r, int left, int right, DWORD colour) {
    // The bar is two pixels thick around the middle row. In a 16 by 16 face with insets of 4 it
    // covers columns 4 to 11 and rows 7 and 8, because the right and bottom edges are exclusive.
    const int middle = (r.top + r.bottom) / 2;
    RECT bar{r.left + left, middle - 1, r.right - right, middle + 1};
    UiFillSolidRect(dc, &bar, colour);
}
// Draws just the upright stroke, so a plus sign needs a MinusBar call on the same rectangle as
// well.
void PlusBar(HDC dc, const RECT& r, DWORD colour) {
    const int middle = (r.left + r.right) / 2;
    RECT bar{middle - 1, r.top + 4, middle + 1, r.bottom - 4};
    UiFillSolidRect(dc, &bar, colour);
}

// Kind 84's pressed-arrow popup over the clicked arrow (WM_LBUTTONDOWN from the custom-control
// window procedure).
int PressArrow(SettingsContext* ctx, HWND* popup, ControlEntry* entry, LPARAM lParam) {
    // The result is 0 on every path; the caller learns whether a popup exists from *popup, which
    // is cleared first and filled after a successful creation. The window is not destroyed here,
    // so whoever receives the handle has to see to that.
    if (popup == nullptr) return 0;
    *popup = nullptr;
    RECT client{};
    GetClientRect(entry->window, &client);
    const int w = UiGetArrowWidth();
    const int x = GET_X_LPARAM(lParam);
    // With a client area 200 pixels wide and arrows of 17, x up to 17 is the left arrow, x from
    // 183 is the right one, and a click between them opens nothing.
    const bool left = x <= client.left + w;
    if (!left && x < client.right - w) return 0;
    RECT arrow = left ? RECT{client.left, client.top, client.left + w, client.bottom}
                      : RECT{client.right - w, client.top, client.right, client.bottom};
    // A popup window is placed in screen coordinates, so the arrow's corner has to be converted
    // from the slider's client area.
    POINT at{arrow.left, arrow.top};
    ClientToScreen(entry->window, &at);
    HWND owner = ctx != nullptr ? UiGetPageWindow(ctx, static_cast<DWORD>(ctx->currentPageId)) : nullptr;
    HINSTANCE instance = ctx != nullptr ? CfgLoadStringModule(ctx) : nullptr;
    HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, at.x, at.y, arrow.right - arrow.left,
                                  client.bottom - client.top, owner, nullptr, instance, nullptr);
    if (window == nullptr) return 0;
    *popup = window;
    // Shown without activation, so the page keeps the keyboard focus while the arrow is pressed.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // The left arrow lowers the value (minus) unless the slider runs reversed.
    const bool plus = left == (UiIsSliderReversed(ctx, entry) != FALSE);
    RECT face{};
    GetClientRect(window, &face);
    if (HDC dc = GetDC(window)) {
        UiDrawButtonFace(ctx, nullptr, entry, nullptr, dc, &face, kButtonStyle, TRUE, TRUE);
        const DWORD black = RGB(0, 0, 0);
        MinusBar(dc, face, 4, 4, black);
        if (plus) PlusBar(dc, face, black);
        ReleaseDC(window, dc);
    }
    // The face was drawn straight into the DC, outside WM_PAINT. Validating the window drops its
    // pending paint, which would otherwise let the static control draw its empty self over the
    // button.
    ValidateRect(window, nullptr);
    return 0;
}

}  // namespace

// ---- Shared by the kinds -----------------------------------------------------------------

const WORD* UiKindRecordWords(const ControlEntry* entry, WORD type, WORD* count) {
    // The count is written just when a record is found, so a caller has to preset its variable, as
    // StepsOf does with 0.
    const WORD* record = UiGetKindRecord(entry, type);
    if (record != nullptr && count != nullptr) *count = entry->list->count;
    return record;
}

// A missing context, entry or item reads as 0, which the caller cannot tell from a stored 0.
LONG UiEntryValue(SettingsContext* ctx, const ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr) return 0;
    return static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item));
}

// On failure both outputs stay untouched. The init functions rely on this: they preset their
// default limits and ignore the result.
bool UiEntryRange(const ControlEntry* entry, LONG* minimum, LONG* maximum) {
    if (entry == nullptr || entry->node == nullptr) return false;
    // The type has to be checked before the record is read, because the minimum and maximum
    // offsets fit a numeric node's data and not a value list.
    if ((MdlNodeTypeWord(entry->node) & kTypeKindMask) != kTypeNumeric) return false;
    const BYTE* record = MdlNodeValueData(entry->node);
    if (record == nullptr) return false;
    *minimum = ImgI32(record, kNumericMin);
    *maximum = ImgI32(record, kNumericMax);
    return true;
}

// Hidden values are listed too, with the Judge result as a flag beside the id, so the caller
// decides what to do with them. UiShowValueIcon, in contrast, skips them.
int UiListNodeValues(SettingsContext* ctx, const ControlEntry* entry, UiNodeValue* out, int capacity) {
    if (entry == nullptr || entry->node == nullptr) return 0;
    const WORD kind = MdlNodeTypeWord(entry->node) & kTypeKindMask;
    int n = 0;
    if (kind != kTypePickOne && kind != kTypePickMany) return 0;
    // The walk stops at the end of the list, at a value code of 0 or when the output is full. A
    // longer list is cut off at the capacity, and the returned count does not show that.
    for (const BYTE* e = MdlNodeValueData(entry->node); e != nullptr && n < capacity;
         e = CfgGetNextListValue(entry->node, e)) {
        const WORD id = MdlValueCode(e);
        if (id == 0) break;
        out[n++] = UiNodeValue{id, MdlEvalNodeJudge(entry->node, id, ctx) != 0,
                               MdlEvalNodeItem(entry->node, id, ctx) != 0};
    }
    return n;
}

// The direction is asked of the modules on each call and not kept, so painting, showing and
// scrolling each follow the current answer. The answer starts at 0, which means not reversed when
// no module sets it.
BOOL UiIsSliderReversed(SettingsContext* ctx, ControlEntry* entry) {
    if (ctx == nullptr) return FALSE;
    CfgControlAnswerEvent e{entry, 0};
    CfgDispatchEvent(ctx, kEventScrollbarQuery, &e);
    return e.answer != 0 ? TRUE : FALSE;
}

// One width serves the arrows, the thumb and the hit test in PressArrow; if one of them used
// another value, clicks would no longer match what is painted.
int UiGetArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

// ---- Scroll bars and the slider ------------------------------------------------------------

int UiInitScrollBar(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    LONG minimum = kScrollDefaultMin, maximum = kScrollDefaultMax;
    UiEntryRange(entry, &minimum, &maximum);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // The mask names the range alone, so the position is left as it is; the show functions set it
    // afterwards.
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    SendMessageW(entry->window, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    SendMessageW(entry->window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
    if (entry->controlKind == 84) {
        // The slider paints itself: without visual styles the bar underneath stays plain.
        if (HMODULE theme = LoadLibraryW(u"UxTheme.DLL")) {
            using SetThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
            auto setTheme = reinterpret_cast<SetThemeFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(theme, "SetWindowTheme")));
            // A single space matches no theme class, which takes the visual style off this window.
            // Where the function cannot be found, the bar is left as it was.
            if (setTheme != nullptr) setTheme(entry->window, u" ", u" ");
            FreeLibrary(theme);
        }
    }
    return 1;
}

int UiShowScrollPos(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    SendMessageW(entry->window, SBM_SETPOS, static_cast<WPARAM>(UiEntryValue(ctx, entry)), TRUE);
    DisableWhenDisabled(entry);
    return 1;
}

// On a reversed slider the bar holds the maximum minus the setting: with a range of 0 to 200, a
// setting of 50 puts the bar at 150. UiScrollMessage turns it back in the same way.
int UiShowSliderPos(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    LONG value = UiEntryValue(ctx, entry);
    const BOOL reversed = UiIsSliderReversed(ctx, entry);
    if (reversed) {
        LONG minimum = 0, maximum = 0;
        ScrollRange(entry->window, &minimum, &maximum);
        value = Clamp(static_cast<long long>(maximum) - value, minimum, maximum);
    }
    // The position must be set before the painting below, because UiPaintSliderBar reads it back
    // from the window.
    SendMessageW(entry->window, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
    DisableWhenDisabled(entry);
    if (reversed)
        UiPaintSliderReversed(ctx, page, entry);
    else
        UiPaintSlider(ctx, page, entry);
    return 1;
}

void UiPaintSlider(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    UiPaintSliderBar(ctx, page, entry, FALSE);
}
void UiPaintSliderReversed(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    UiPaintSliderBar(ctx, page, entry, TRUE);
}

// Paints the track picture first, then the arrows and the thumb over it. The reversed flag just
// swaps the signs on the arrows; the thumb needs no mirroring because the bar's position is
// mirrored already.
void UiPaintSliderBar(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, BOOL reversed) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr) return;
    HWND window = entry->window;
    const bool focused = GetFocus() == window;
    LONG minimum = 0, maximum = 0;
    ScrollRange(window, &minimum, &maximum);
    const long long range = static_cast<long long>(maximum) - minimum;
    // An empty range would make the thumb calculation divide by zero. Leaving here, before the DC
    // is fetched, also means there is nothing to release.
    if (range <= 0) return;
    const long long position = static_cast<long long>(SendMessageW(window, SBM_GETPOS, 0, 0)) - minimum;
    HDC dc = UiGetControlDC(ctx, window);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    const int w = UiGetArrowWidth();
    RECT left{client.left, client.top, client.left + w, client.bottom};
    RECT right{client.right - w, client.top, client.right, client.bottom};
    RECT track{client.left + w, client.top, client.right - w, client.bottom};
    // The distance the thumb's left edge can move: the track less the thumb's own width. For a
    // client width of 200 and arrows of 17 it is 149; with a range of 0 to 200, position 100 puts
    // the thumb at 17 + 74 = 91, and position 200 at 166, so that it ends at the right arrow.
    const long long travel = static_cast<long long>(client.right - w) - (client.left + w) - w;
    const int thumbLeft = client.left + w + static_cast<int>(travel * position / range);
    RECT thumb{thumbLeft, client.top, thumbLeft + w, client.bottom};

    const ScrollSteps steps = StepsOf(entry);
    if (steps.picture != 0 && UiPicturePalette(nullptr, -1, 0) == 0) {
        UiBeginPictureBatch(ctx);
        // The bitmap is loaded for its measurements and deleted at once; the composer is given the
        // picture's id, not this handle.
        if (HBITMAP bitmap = UiLoadPictureBitmap(ctx, steps.picture)) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            DeleteObject(bitmap);
            RECT natural{track.left, track.top, track.left + info.bmWidth, track.top + info.bmHeight};
            UiComposePicture(ctx, page, entry, dc, &natural, 0, 0, steps.picture, kComposeNatural, 0);
        }
        // Stands outside the bitmap test, so the batch opened above is closed even when the
        // picture could not be loaded.
        UiFlushPictureBatch(ctx, nullptr, &track);
    }

    const DWORD text = GetSysColor(COLOR_MENUTEXT);
    UiDrawButtonFace(ctx, page, entry, nullptr, dc, &left, kButtonStyle, FALSE, FALSE);
    MinusBar(dc, left, 3, 4, text);
    if (reversed) PlusBar(dc, left, text);
    UiDrawButtonFace(ctx, page, entry, nullptr, dc, &right, kButtonStyle, FALSE, FALSE);
    MinusBar(dc, right, 3, 4, text);
    if (!reversed) PlusBar(dc, right, text);
    UiDrawButtonFace(ctx, page, entry, nullptr, dc, &thumb, kButtonStyle, focused, focused);
    UiReleaseControlDC(ctx, window, dc);
}

int UiScrollMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr) return 0;
    switch (message) {
    case WM_HSCROLL: {
        // The page's scroll messages carry the sending bar's handle in lParam; a message from
        // another bar is answered with 0.
        if (reinterpret_cast<HWND>(lParam) != entry->window || UiIsEntryDisabled(entry)) return 0;
        const ScrollSteps steps = StepsOf(entry);
        // A scroll bar control does not move by itself. This is the position before the action,
        // and the new one has to be worked out from it.
        long long position = static_cast<LONG>(SendMessageW(entry->window, SBM_GETPOS, 0, 0));
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: position -= steps.line; break;
        case SB_LINERIGHT: position += steps.line; break;
        case SB_PAGELEFT: position -= steps.page; break;
        case SB_PAGERIGHT: position += steps.page; break;
        case SB_THUMBPOSITION:
        // The message carries the thumb position in 16 bits; the signed cast keeps negative
        // positions, so 0xFFF6 becomes -10 and not 65526.
        case SB_THUMBTRACK: position = static_cast<SHORT>(HIWORD(wParam)); break;
        // Home and End move by one unit, not to the ends.
        case SB_LEFT: position -= 1; break;
        case SB_RIGHT: position += 1; break;
        // Other codes, such as the end of scrolling, keep the position but still go through the
        // commit and the refresh below.
        default: break;
        }
        LONG minimum = 0, maximum = 0;
        ScrollRange(entry->window, &minimum, &maximum);
        LONG value = Clamp(position, minimum, maximum);
        // Undoes the mirroring of UiShowSliderPos after the clamp: with 0 to 200, a bar position
        // of 150 is committed as 50.
        if (UiIsSliderReversed(ctx, entry)) value = maximum - value;
        UiCommitControlValue(ctx, page, entry, value);
        UiRefreshPage(ctx, page, 0);
        return 1;
    }
    case WM_CTLCOLORSCROLLBAR:
        if (reinterpret_cast<HWND>(lParam) != entry->window || entry->controlKind != 84) return 0;
        if (StepsOf(entry).picture == 0 || page == nullptr || page->window == nullptr) return 0;
        SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
        return 1;
    case WM_LBUTTONDOWN:
        if (entry->controlKind != 84) return 0;
        // For this message the page argument does not hold a page: it carries the address of the
        // window handle that PressArrow fills. It must not be read as a PageEntry here.
        return PressArrow(ctx, reinterpret_cast<HWND*>(page), entry, lParam);
    default: return 0;
    }
}

// ---- Trackbar ---------------------------------------------------------------------------------

int UiInitTrackbar(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    LONG minimum = kScrollDefaultMin, maximum = kScrollDefaultMax;
    UiEntryRange(entry, &minimum, &maximum);
    // Both limits travel in one value, the minimum in the low word and the maximum in the high
    // word, so each has to fit 16 bits. The redraw is left to the position message that follows.
    SendMessageW(entry->window, TBM_SETRANGE, FALSE,
                 MAKELONG(static_cast<WORD>(minimum), static_cast<WORD>(maximum)));
    SendMessageW(entry->window, TBM_SETPOS, TRUE, UiEntryValue(ctx, entry));
    return 1;
}

int UiShowTrackbarPos(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    SendMessageW(entry->window, TBM_SETPOS, TRUE, UiEntryValue(ctx, entry));
    return 1;
}

int UiTrackbarMessage(SettingsContext* ctx, PageEntry*, ControlEntry* entry, UINT message, WPARAM, LPARAM lParam) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    if (message != WM_HSCROLL || reinterpret_cast<HWND>(lParam) != entry->window) return 0;
    // A trackbar has moved its thumb by the time it notifies its parent, so the new position can
    // be read directly, with no need to look at the notification code as UiScrollMessage must.
    const LONG position = static_cast<LONG>(SendMessageW(entry->window, TBM_GETPOS, 0, 0));
    CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(position));
    return 1;
}

// ---- Spin bars --------------------------------------------------------------------------------

int UiInitSpin(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    LONG minimum = kSpinDefaultMin, maximum = kSpinDefaultMax;
    UiEntryRange(entry, &minimum, &maximum);
    if (IsLength(entry)) CfgGetControlRange(ctx, entry, &minimum, &maximum);
    CfgSizeInputEvent limits{entry, 0, 0, 0};
    CfgDispatchEvent(ctx, kEventSizeLimits, &limits);
    // The two limits are taken together, and just when the answer is exactly 1; otherwise those
    // found so far stand.
    if (limits.limitsGiven == 1) {
        minimum = static_cast<LONG>(static_cast<LONG_PTR>(limits.value));
        maximum = static_cast<LONG>(static_cast<LONG_PTR>(limits.maximum));
    }
    // The range goes in before the value is shown, since the bar holds a position to its current
    // range.
    SendMessageW(entry->window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    UiShowControlValue(ctx, page, entry);
    return 0;
}

int UiShowSpinValue(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    LONG value = UiEntryValue(ctx, entry);
    if (IsLength(entry)) {
        LONG minimum = 0, maximum = 0;
        ScrollRange(entry->window, &minimum, &maximum);
        // Starting from the bar's own limits means that, if the call leaves them alone, the
        // comparison below finds no difference and no range is sent.
        LONG wantMin = minimum, wantMax = maximum;
        CfgGetControlRange(ctx, entry, &wantMin, &wantMax);
        if (wantMin != minimum || wantMax != maximum)
            SendMessageW(entry->window, SBM_SETRANGE, static_cast<WPARAM>(wantMin), wantMax);
        // Converted after the range update, so that the position and the limits it is held to are
        // both in display units.
        value = CfgMasterToDisplayUnits(ctx, 0, value);
    }
    SendMessageW(entry->window, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
    DisableWhenDisabled(entry);
    return 1;
}

int UiSpinMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                  LPARAM lParam) {
    if (ctx == nullptr || entry == nullptr || entry->item == nullptr || entry->window == nullptr) return 0;
    if (message != WM_VSCROLL || reinterpret_cast<HWND>(lParam) != entry->window || UiIsEntryDisabled(entry))
        return 0;
    const ScrollSteps steps = StepsOf(entry);
    // Without a picture in the record the page step is 0, so the page codes leave the position
    // where it is.
    const LONG pageStep = steps.picture != 0 ? steps.page : 0;
    long long position = static_cast<LONG>(SendMessageW(entry->window, SBM_GETPOS, 0, 0));
    switch (LOWORD(wParam)) {
    // Up raises the value, as on a spin control; in an ordinary vertical scroll bar, line up moves
    // towards the minimum.
    case SB_LINEUP: position += 1; break;
    case SB_LINEDOWN: position -= 1; break;
    case SB_PAGEUP: position += pageStep; break;
    case SB_PAGEDOWN: position -= pageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = static_cast<SHORT>(HIWORD(wParam)); break;
    default: break;
    }
    LONG minimum = 0, maximum = 0;
    ScrollRange(entry->window, &minimum, &maximum);
    // The clamp comes before the unit conversion because the bar's range is in display units for a
    // length.
    LONG value = Clamp(position, minimum, maximum);
    if (IsLength(entry)) {
        CfgSizeInputEvent moved{entry, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)), 0, 0};
        // The modules are told the display value, before it becomes master units. Nothing is read
        // back from the event, so they cannot change the value through it.
        CfgDispatchEvent(ctx, kEventSizeSpinMoved, &moved);
        value = CfgDisplayToMasterUnits(ctx, 0, value);
    }
    // Widening through the signed type keeps a negative value's sign, so -5 stays -5 when it is
    // read back as a LONG.
    CfgWriteItemEncoded(ctx, entry->item, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
    // The link is the id of a control on the same page that belongs to this spin bar. Its paint
    // message is posted after the write, so it is handled once this message is done and the
    // setting already holds the new value.
    if (page != nullptr && page->window != nullptr && entry->link != 0)
        if (HWND linked = GetDlgItem(page->window, entry->link)) PostMessageW(linked, WM_PAINT, 0, 0);
    // The write above went straight to the setting, so the sheet has to be told separately that
    // there is something to apply.
    MarkSheetChanged(page);
    return 1;
}
