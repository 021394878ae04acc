// The tooltip control: a list of tools (a rectangle of a window, or a whole window with
// TTF_IDISHWND), each with its text (given, from a string resource, or asked for through
// TTN_GETDISPINFOW). It learns of the mouse from relayed messages (TTM_RELAYEVENT, or its
// own subclass of the tool's window with TTF_SUBCLASS) and from the window system's mouse
// input: the tip shows after the initial delay while the mouse rests on a tool, hides after
// the auto-pop delay, when the mouse leaves the tool or a button is pressed. A shown tip is
// a visible popup whose window text is the tip's text, sized from the text (wrapped at the
// maximum width) and painted as a rectangle or a balloon. Tracking tools (TTF_TRACK) show
// and move only by TTM_TRACKACTIVATE and TTM_TRACKPOSITION.
#include "bars_common.h"

#include <platform/resources.h>

#include <algorithm>
#include <vector>

namespace plat::user {
namespace {

using namespace bars;

// Armed by MouseAt when the mouse enters a tool. Window timers repeat, so WM_TIMER kills this one
// before showing the tip.
constexpr UINT_PTR kShowTimer = 1;
// Armed by Show for tools without TTF_TRACK and killed in Hide, so it does not outlive the tip it
// was started for.
constexpr UINT_PTR kPopTimer = 2;
// TipSize adds these margins around the text and Paint insets by the same amounts plus one pixel
// of frame. Change both places together or the text no longer fits its window.
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;
constexpr int kCursorHeight = 20;  // a tip shows this far below the mouse

// A tool is identified by the pair hwnd and id. Its text has one source at a time: the callback, a
// resource of hinst, or the stored string; WriteTool resets all three together.
struct Tool {
    UINT flags = 0;
    // TTF_ bits as the caller gave them. TTF_IDISHWND changes the meaning of id, which then holds
    // a window handle, so go through ToolWindow rather than reading hwnd for mouse matters.
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::u16string text;
    bool callback = false;
    UINT resourceId = 0;  // text from a string resource of hinst
    LPARAM lParam = 0;
};

// The per-window state. The fields under and shown are indexes into tools, or -1 for none, so
// whatever removes a tool must also adjust them, as TTM_DELTOOLW does.
struct TooltipState {
    std::vector<Tool> tools;
    bool active = true;
    int initial = -1;  // -1: the default of each delay
    int autopop = -1;
    int reshow = -1;
    // Negative means no wrapping: the text is measured and drawn as a single line. Zero or more is
    // the width in pixels at which words wrap.
    int maxWidth = -1;
    std::u16string title;
    UINT_PTR icon = TTI_NONE;
    // The invalid value stands for the system's tooltip colour, which is looked up at each paint,
    // so a change of system colours is followed.
    COLORREF back = CLR_INVALID_COLOR;
    COLORREF fore = CLR_INVALID_COLOR;
    int under = -1;    // the tool the mouse rests on
    int shown = -1;    // the tool whose tip is shown
    bool suppressed = false;  // a button was pressed on the tool: no tip until the mouse leaves it
    // Set between the two forms of TTM_TRACKACTIVATE. TTM_TRACKPOSITION moves the window only
    // while this is set and a tip is shown.
    bool tracking = false;
    // Screen position from the latest TTM_TRACKPOSITION. It is kept even when nothing is tracked,
    // so a position sent before activation is where the tip first appears.
    POINT trackAt{};
    // RGB colours have a zero top byte, so this value cannot be mistaken for one of them.
    static constexpr COLORREF CLR_INVALID_COLOR = 0xFFFFFFFF;
};

// Handles of the existing tooltip windows, added at WM_NCCREATE and removed at WM_NCDESTROY. The
// list is returned by reference, so a caller must hold Lock() for as long as it uses it.
std::vector<HWND>& LiveTips() {
    static std::vector<HWND> tips;
    return tips;
}

// Declared early because SubclassTool needs its address, while its body comes after the relay
// code.
LRESULT CALLBACK RelayProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

// Milliseconds for one delay. A negative stored value falls back to a multiple of the double-click
// time: with 500 ms that gives 500 for initial, 5000 for auto-pop and 100 for reshow. An unknown
// code yields 0.
int DelayOf(const TooltipState& s, WPARAM which) {
    const int base = static_cast<int>(GetDoubleClickTime());
    switch (which) {
        case TTDT_INITIAL: return s.initial >= 0 ? s.initial : base;
        case TTDT_AUTOPOP: return s.autopop >= 0 ? s.autopop : base * 10;
        case TTDT_RESHOW: return s.reshow >= 0 ? s.reshow : base / 5;
        default: return 0;
    }
}

// The window whose mouse input counts for the tool. Notifications go to t.hwnd instead, which may
// be a different window when TTF_IDISHWND is set.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// Linear search on the identity pair. The first match wins, and -1 means the tool is unknown.
int FindTool(const TooltipState& s, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].hwnd == hwnd && s.tools[i].id == id) return static_cast<int>(i);
    return -1;
}

// The tool at a point of a window's client area (tracking tools never are).
int ToolAt(const TooltipState& s, HWND window, POINT pt) {
    // Tools are tried in the order they were added, so where rectangles overlap the earlier tool
    // wins.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (t.flags & TTF_TRACK) continue;
        // A whole-window tool matches on the handle alone. For rectangle tools PtInRect leaves out
        // the right and bottom edges, so a rectangle from 0 to 10 does not contain x = 10.
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == window) return static_cast<int>(i);
        } else if (t.hwnd == window && PtInRect(&t.rect, pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Overwrites a tool from a caller's record. Callers check the record with ValidInfo first, since
// the fields are read without further tests of its size, apart from lParam.
void WriteTool(Tool& t, const TTTOOLINFOW& ti) {
    t.flags = ti.uFlags;
    t.hwnd = ti.hwnd;
    t.id = ti.uId;
    t.rect = ti.rect;
    t.hinst = ti.hinst;
    // LPSTR_TEXTCALLBACKW is a marker and not an address, so it has to be recognised before the
    // pointer is read as a string.
    t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
    t.resourceId = 0;
    // The tool may be an existing one being rewritten. Without this its old string would remain
    // beside a new callback or resource id.
    t.text.clear();
    if (!t.callback && ti.lpszText) {
        // A small integer in place of a pointer is a string id, accepted only when a module is
        // given. The string is loaded later, by TextOf.
        if (ti.hinst && IS_INTRESOURCE(ti.lpszText)) t.resourceId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText));
        else t.text = reinterpret_cast<const char16_t*>(ti.lpszText);
    }
    // The shorter, older record ends before lParam, so for such a caller the tool keeps the value
    // it has.
    if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) t.lParam = ti.lParam;
}

// Fills a caller's record; the text goes into the caller's buffer (at most 80 characters).
void ReadTool(const Tool& t, TTTOOLINFOW& ti) {
    // cbSize is left as the caller set it, because it decides below whether the record has room
    // for lParam.
    ti.uFlags = t.flags;
    ti.hwnd = t.hwnd;
    ti.uId = t.id;
    ti.rect = t.rect;
    ti.hinst = t.hinst;
    // The text source is reported in the form it was given: the callback marker, the resource id,
    // or a copy of the string if the caller supplied a buffer.
    if (t.callback) ti.lpszText = LPSTR_TEXTCALLBACKW;
    else if (t.resourceId) ti.lpszText = MAKEINTRESOURCEW(t.resourceId);
    else if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKW) CopyTextOut(t.text, ti.lpszText, 80);
    if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) ti.lParam = t.lParam;
}

// Guards the messages that take a tool record: null or a size below the oldest layout is refused.
// Larger sizes pass, and the lParam field is checked separately where it is used.
bool ValidInfo(const TTTOOLINFOW* ti) { return ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE; }

// Adds or removes RelayProc on the tool's window, and does nothing for tools without TTF_SUBCLASS.
// The tip's handle is the subclass id, so several tips can watch one window, while adding twice
// for the same tip leaves a single entry.
void SubclassTool(HWND tip, const Tool& t, bool on) {
    if (!(t.flags & TTF_SUBCLASS)) return;
    HWND w = ToolWindow(t);
    // The tool's window can be destroyed before the tip is, so the handle is tested before use.
    if (!w || !IsWindow(w)) return;
    if (on) SetWindowSubclass(w, RelayProc, reinterpret_cast<UINT_PTR>(tip), reinterpret_cast<DWORD_PTR>(tip));
    else RemoveWindowSubclass(w, RelayProc, reinterpret_cast<UINT_PTR>(tip));
}

// Sends WM_NOTIFY to the tool's owner and returns its answer, or 0 if the owner is gone. A larger
// record can be passed through its leading NMHDR; with null a plain header is used. The owner's
// handler runs before this returns and may change or destroy the tip.
LRESULT ToolNotify(HWND tip, const Tool& t, UINT code, NMHDR* hdr) {
    NMHDR plain{};
    if (!hdr) hdr = &plain;
    hdr->hwndFrom = tip;
    hdr->idFrom = t.id;
    hdr->code = code;
    if (!t.hwnd || !IsWindow(t.hwnd)) return 0;
    return SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(hdr));
}

// The text a tool shows now: asked for, loaded, or its own; '&' prefixes removed unless
// TTS_NOPREFIX.
std::u16string TextOf(HWND tip, TooltipState& s, int index) {
    // The index must be valid on entry: Show checks it against the list, and the message handlers
    // get it from FindTool.
    Tool& t = s.tools[static_cast<size_t>(index)];
    std::u16string text;
    UINT resource = t.resourceId;
    HINSTANCE module = t.hinst;
    if (t.callback) {
        NMTTDISPINFOW di{};
        di.hinst = nullptr;
        di.lParam = t.lParam;
        di.uFlags = static_cast<int>(t.flags);
        ToolNotify(tip, t, TTN_GETDISPINFOW, &di.hdr);
        // Three forms of answer are tried in turn: a resource id with its module, a pointer to a
        // string, and otherwise the record's own szText buffer.
        if (di.lpszText && IS_INTRESOURCE(di.lpszText) && di.hinst) {
            resource = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText));
            module = di.hinst;
        } else if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(di.lpszText)) {
            text = reinterpret_cast<const char16_t*>(di.lpszText);
        } else {
            // The handler may have filled all 80 characters, so the last one is forced to be the
            // terminator.
            di.szText[79] = 0;
            text = reinterpret_cast<const char16_t*>(di.szText);
        }
        // TTF_DI_SETITEM: the answer is kept as the tool's text.
        if ((di.uFlags & TTF_DI_SETITEM) && resource == 0) {
            // The owner's handler has just run and may have deleted tools or the tip itself, so
            // the state is fetched again and the index checked again instead of using s or t.
            if (TooltipState* again = StateOf<TooltipState>(tip); again && index < static_cast<int>(again->tools.size())) {
                again->tools[static_cast<size_t>(index)].callback = false;
                again->tools[static_cast<size_t>(index)].text = text;
            }
        }
    } else if (!resource) {
        text = t.text;
    }
    if (resource) {
        // The buffer starts zeroed, so a string that cannot be loaded gives empty text, and Show
        // then shows nothing. At most 1023 characters are loaded.
        WCHAR buffer[1024] = {};
        LoadStringW(module, resource, buffer, 1024);
        text = reinterpret_cast<const char16_t*>(buffer);
    }
    if (!(StyleOf(tip) & TTS_NOPREFIX)) {
        std::u16string plain;
        // A doubled '&' becomes one and a single one is dropped: "&Save && E&xit" turns into "Save
        // & Exit". A lone '&' at the end disappears too.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'&') {
                if (i + 1 < text.size() && text[i + 1] == u'&') plain.push_back(u'&'), ++i;
                continue;
            }
            plain.push_back(text[i]);
        }
        text = plain;
    }
    return text;
}

// Measures the window size for a text in a memory DC with the tip's font, so it works before the
// tip is visible.
SIZE TipSize(HWND tip, const TooltipState& s, const std::u16string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOf(tip));
    // Without a maximum width the limit is set very large; DT_CALCRECT then shrinks the rectangle
    // to the width the text really needs.
    RECT r{0, 0, s.maxWidth >= 0 ? s.maxWidth : 0x7FFF, 0};
    const UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r, format);
    if (!s.title.empty()) {
        SIZE t{};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(s.title.c_str()), static_cast<int>(s.title.size()), &t);
        // The title stands on its own line above the text: the wider of the two sets the width and
        // the heights add up.
        r.right = std::max(r.right, t.cx);
        r.bottom += t.cy;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const bool balloon = (StyleOf(tip) & TTS_BALLOON) != 0;
    const int mx = kMarginX + (balloon ? 6 : 0);
    const int my = kMarginY + (balloon ? 4 : 0);
    // The final 2 is one pixel of frame on each side. A text of 100 by 16 gives 110 by 22 for a
    // plain tip, and 122 by 30 for a balloon with its larger margins.
    return SIZE{r.right - r.left + 2 * mx + 2, r.bottom - r.top + 2 * my + 2};
}

// Hides the shown tip and tells the owner with TTN_POP. With nothing shown it just stops the pop
// timer, so it can be called at any time.
void Hide(HWND tip, TooltipState& s) {
    KillTimer(tip, kPopTimer);
    if (s.shown < 0) return;
    // Copied, because the TTN_POP handler may delete the tool from the list while the notification
    // is still being sent.
    const Tool t = s.tools[static_cast<size_t>(s.shown)];
    // Cleared before the window is hidden and the owner told, so a handler that causes another
    // Hide finds nothing shown and TTN_POP is not sent twice.
    s.shown = -1;
    ShowWindow(tip, SW_HIDE);
    ToolNotify(tip, t, TTN_POP, nullptr);
}

// Shows the tip of a tool at a screen point (or where TTN_SHOW's handler put it).
void Show(HWND tip, int index, POINT at) {
    // Works from the window handle rather than a state reference, because the owner's handlers
    // called on the way can destroy the tip.
    TooltipState* s = StateOf<TooltipState>(tip);
    if (!s || index < 0 || index >= static_cast<int>(s->tools.size())) return;
    const std::u16string text = TextOf(tip, *s, index);
    s = StateOf<TooltipState>(tip);
    // TextOf may have called the owner, so both state and index are checked again. An empty text
    // means no tip at all.
    if (!s || index >= static_cast<int>(s->tools.size()) || text.empty()) return;
    const Tool t = s->tools[static_cast<size_t>(index)];
    // The text is stored as the window text, which is where Paint reads it from.
    SetWindowTextW(tip, reinterpret_cast<LPCWSTR>(text.c_str()));
    const SIZE size = TipSize(tip, *s, text);
    if (t.flags & TTF_CENTERTIP) {
        RECT area = t.rect;
        HWND w = ToolWindow(t);
        if (t.flags & TTF_IDISHWND) GetClientRect(w, &area);
        // Mapping to a null window gives screen coordinates, and the rectangle is passed as two
        // points. For a tool from 100 to 200 on screen and a tip 60 wide, x becomes (100 + 200 -
        // 60) / 2 = 120.
        MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&area), 2);
        at = {(area.left + area.right - size.cx) / 2, area.bottom};
    }
    // Placed before TTN_SHOW goes out. Nothing below moves the window again, so a position chosen
    // by the owner's handler stays.
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // Set before the notification, so an owner that sends TTM_GETCURRENTTOOLW from its TTN_SHOW
    // handler gets this tool.
    s->shown = index;
    // A non-zero answer to TTN_SHOW means the owner placed the tip itself.
    ToolNotify(tip, t, TTN_SHOW, nullptr);
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    InvalidateRect(tip, nullptr, TRUE);
    if (!(t.flags & TTF_TRACK)) {
        // Fetched again after TTN_SHOW, whose handler may have destroyed the tip. Tracking tips
        // get no timer and stay until they are deactivated.
        s = StateOf<TooltipState>(tip);
        if (s) SetTimer(tip, kPopTimer, static_cast<UINT>(DelayOf(*s, TTDT_AUTOPOP)), nullptr);
    }
}

POINT BelowCursor() {
    POINT p{};
    GetCursorPos(&p);
    return POINT{p.x, p.y + kCursorHeight};
}

// Without TTS_ALWAYSTIP a tip is allowed only if the tool's top-level window is the active one.
// MouseAt asks this when the mouse enters a tool, before starting the delay.
bool MayShow(HWND tip, const TooltipState& s, const Tool& t) {
    if (!s.active) return false;
    if (StyleOf(tip) & TTS_ALWAYSTIP) return true;
    HWND w = ToolWindow(t);
    return w && GetActiveWindow() == GetAncestor(w, GA_ROOT);
}

// The mouse is over `window` at `pt` (its client coordinates), or over no tool's window.
void MouseAt(HWND tip, TooltipState& s, HWND window, POINT pt) {
    const int index = window ? ToolAt(s, window, pt) : -1;
    // Movement within the same tool, or outside every tool, changes nothing, so the delay runs
    // from the moment of entry and is not restarted by each move.
    if (index == s.under) return;
    // Read before Hide clears s.shown. Moving straight from a tool with a visible tip to another
    // uses the shorter reshow delay.
    const bool wasShown = s.shown >= 0;
    s.under = index;
    s.suppressed = false;
    KillTimer(tip, kShowTimer);
    Hide(tip, s);
    if (index < 0 || !MayShow(tip, s, s.tools[static_cast<size_t>(index)])) return;
    SetTimer(tip, kShowTimer, static_cast<UINT>(DelayOf(s, wasShown ? TTDT_RESHOW : TTDT_INITIAL)), nullptr);
}

// Handles a relayed mouse message, whether the application sent TTM_RELAYEVENT itself or RelayProc
// did.
void Relay(HWND tip, const MSG& m) {
    TooltipState* s = StateOf<TooltipState>(tip);
    if (!s) return;
    switch (m.message) {
        case WM_MOUSEMOVE:
            MouseAt(tip, *s, m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            // A press hides the tip and keeps it away until the mouse leaves the tool.
            KillTimer(tip, kShowTimer);
            // Checked when the show timer fires. MouseAt clears it as soon as the mouse is over
            // another tool or none.
            s->suppressed = true;
            Hide(tip, *s);
            break;
        default: break;
    }
}

// The subclass procedure on tool windows; ref carries the tip's handle. Every message is passed on
// afterwards, so the tool's window behaves as before.
LRESULT CALLBACK RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) && msg != WM_MOUSEWHEEL) {
        MSG m{};
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = static_cast<DWORD>(GetTickCount());
        GetCursorPos(&m.pt);
        // Sent and not posted: m lives on this stack frame, and the tip has reacted before the
        // tool's window handles the message itself.
        SendMessageW(reinterpret_cast<HWND>(ref), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void Paint(HWND tip, TooltipState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(tip, &ps);
    if (!dc) return;
    RECT r{};
    GetClientRect(tip, &r);
    // Colours are resolved at paint time: the one set by message, or else the system's tooltip
    // colour.
    const COLORREF back = s.back != TooltipState::CLR_INVALID_COLOR ? s.back : GetSysColor(COLOR_INFOBK);
    const COLORREF fore = s.fore != TooltipState::CLR_INVALID_COLOR ? s.fore : GetSysColor(COLOR_INFOTEXT);
    HBRUSH brush = CreateSolidBrush(back);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const bool balloon = (StyleOf(tip) & TTS_BALLOON) != 0;
    if (balloon) {
        // The rounded shape leaves the corners uncovered, and WM_ERASEBKGND erases nothing, so the
        // whole area is filled first.
        FillSys(dc, r, COLOR_WINDOW);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, 12, 12);
    } else {
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    // The old objects go back into the DC first, because a pen or brush must not be deleted while
    // it is selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(tip));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    RECT text = r;
    // Matches the sizes added in TipSize: a plain tip is inset by 5 and 3 pixels a side, a balloon
    // by 11 and 7.
    InflateRect(&text, -(kMarginX + 1 + (balloon ? 6 : 0)), -(kMarginY + 1 + (balloon ? 4 : 0)));
    if (!s.title.empty()) {
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(s.title.c_str()), static_cast<int>(s.title.size()), &text,
                  DT_SINGLELINE | DT_NOPREFIX);
        text.top += TextSize(FontOf(tip), s.title).cy;
    }
    WCHAR buffer[1024] = {};
    const int n = GetWindowTextW(tip, buffer, 1024);
    // The wrapping flags must be those TipSize measured with, or the lines would break differently
    // from the size that was computed.
    DrawTextW(dc, buffer, n, &text, DT_NOPREFIX | DT_EXPANDTABS | (s.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, oldFont);
    EndPaint(tip, &ps);
}

}  // namespace

// The window system's mouse input: a tip whose tool the mouse is no longer over hides.
void bars::TooltipsSawMouse(POINT screen) {
    std::vector<HWND> tips;
    {
        Guard g(Lock());
        // A copy, so the lock is not held while MouseAt notifies owners, whose handlers may create
        // or destroy tips.
        tips = LiveTips();
    }
    for (HWND tip : tips) {
        // A tip can be destroyed after the list was copied, so each handle is tested again.
        TooltipState* s = IsWindow(tip) ? StateOf<TooltipState>(tip) : nullptr;
        if (!s || s->under < 0) continue;
        // Moves between the tools of one window come through the relayed messages; here
        // only leaving the tool's window counts.
        HWND w = ToolWindow(s->tools[static_cast<size_t>(s->under)]);
        POINT local = screen;
        ScreenToClient(w, &local);
        RECT area{};
        GetClientRect(w, &area);
        HWND under = WindowFromPoint(screen);  // the deepest window there
        // Child windows of the tool's window count as inside. Another window lying over it counts
        // as outside, even where the point is within the client area.
        const bool inside = under && (under == w || IsChild(w, under)) && PtInRect(&area, local);
        // A null window makes MouseAt take the mouse as being on no tool, which stops the pending
        // delay and hides the tip.
        if (!inside) MouseAt(tip, *s, nullptr, POINT{});
    }
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // A tip is a top-most popup tool window whatever its creator asked for.
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          static_cast<LONG_PTR>((static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) &
                                                 ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)) |
                                                WS_POPUP));
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        Guard g(Lock());
        LiveTips().push_back(hwnd);
    }
    if (msg == WM_NCDESTROY) {
        // The tools' windows are released while the tool list can still be read, ahead of the
        // Lifetime call. Otherwise RelayProc would keep sending to a destroyed handle.
        if (TooltipState* s = StateOf<TooltipState>(hwnd))
            for (const Tool& t : s->tools) SubclassTool(hwnd, t, false);
        Guard g(Lock());
        auto& tips = LiveTips();
        tips.erase(std::remove(tips.begin(), tips.end(), hwnd), tips.end());
    }
    if (Lifetime<TooltipState>(hwnd, msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (FontMessage(hwnd, msg, wParam, lParam, result)) return result;
    TooltipState* s = StateOf<TooltipState>(hwnd);
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Meaningful only for messages that carry a tool record. Each of those cases checks it with
    // ValidInfo before reading through it.
    auto* ti = reinterpret_cast<TTTOOLINFOW*>(lParam);
    switch (msg) {
        case TTM_ADDTOOLW: {
            if (!ValidInfo(ti)) return FALSE;
            Tool t;
            WriteTool(t, *ti);
            s->tools.push_back(t);
            SubclassTool(hwnd, t, true);
            return TRUE;
        }
        case TTM_DELTOOLW: {
            if (!ValidInfo(ti)) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0) return 0;
            // Has to come before the erase, because Hide looks up the tool by its index.
            if (s->shown == i) Hide(hwnd, *s);
            if (s->under == i) {
                s->under = -1;
                KillTimer(hwnd, kShowTimer);
            }
            const Tool gone = s->tools[static_cast<size_t>(i)];
            s->tools.erase(s->tools.begin() + i);
            // Later tools slide down one place, so indexes above the removed one follow: with tool
            // 1 deleted, a shown index of 3 becomes 2.
            for (int* index : {&s->shown, &s->under})
                if (*index > i) --*index;
            bool stillUsed = false;
            // Tools on the same window share one subclass entry for this tip, so it is removed
            // only when no remaining tool there needs it.
            for (const Tool& t : s->tools) stillUsed = stillUsed || ((t.flags & TTF_SUBCLASS) && ToolWindow(t) == ToolWindow(gone));
            if (!stillUsed) SubclassTool(hwnd, gone, false);
            return 0;
        }
        case TTM_NEWTOOLRECTW: {
            if (!ValidInfo(ti)) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i >= 0) s->tools[static_cast<size_t>(i)].rect = ti->rect;
            return 0;
        }
        case TTM_SETTOOLINFOW: {
            if (!ValidInfo(ti)) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0) return 0;
            // Removed before the record is overwritten, since the old flags and handles say which
            // window was subclassed.
            SubclassTool(hwnd, s->tools[static_cast<size_t>(i)], false);
            WriteTool(s->tools[static_cast<size_t>(i)], *ti);
            SubclassTool(hwnd, s->tools[static_cast<size_t>(i)], true);
            return 0;
        }
        case TTM_UPDATETIPTEXTW: {
            if (!ValidInfo(ti)) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0) return 0;
            Tool& t = s->tools[static_cast<size_t>(i)];
            // Only the text and its module are taken from the caller. Flags, rectangle and lParam
            // are filled from the tool, so WriteTool puts the same values back.
            TTTOOLINFOW copy = *ti;
            copy.uFlags = t.flags;
            copy.rect = t.rect;
            if (copy.cbSize >= TTTOOLINFOW_V2_SIZE) copy.lParam = t.lParam;
            const LPARAM keep = t.lParam;
            WriteTool(t, copy);
            t.lParam = keep;
            if (s->shown == i) {
                const std::u16string text = TextOf(hwnd, *s, i);
                SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(text.c_str()));
                const SIZE size = TipSize(hwnd, *s, text);
                // A visible tip is resized for the new text but stays where it is.
                SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case TTM_GETTEXTW: {
            if (!ValidInfo(ti) || !ti->lpszText) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0) {
                ti->lpszText[0] = 0;
                return 0;
            }
            const std::u16string text = TextOf(hwnd, *s, i);
            // wParam is the buffer size in characters, with 0 meaning 80. It is capped so that the
            // conversion to int cannot turn negative.
            CopyTextOut(text, ti->lpszText, wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)) : 80);
            return 0;
        }
        case TTM_GETTOOLINFOW: {
            if (!ValidInfo(ti)) return FALSE;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0) return FALSE;
            ReadTool(s->tools[static_cast<size_t>(i)], *ti);
            return TRUE;
        }
        case TTM_ENUMTOOLSW:
            // wParam is an index from 0 in the order tools were added, so a caller can count up
            // until FALSE comes back.
            if (!ValidInfo(ti) || wParam >= s->tools.size()) return FALSE;
            ReadTool(s->tools[wParam], *ti);
            return TRUE;
        case TTM_GETCURRENTTOOLW:
            if (s->shown < 0) return FALSE;
            // A null record is allowed and merely asks whether a tip is shown.
            if (ti) {
                if (!ValidInfo(ti)) return FALSE;
                ReadTool(s->tools[static_cast<size_t>(s->shown)], *ti);
            }
            return TRUE;
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
        case TTM_ACTIVATE:
            s->active = wParam != 0;
            if (!s->active) {
                KillTimer(hwnd, kShowTimer);
                Hide(hwnd, *s);
                // Forgetting the tool makes the next mouse move count as a fresh entry, so the
                // delay starts again once the control is reactivated.
                s->under = -1;
            }
            return 0;
        case TTM_SETDELAYTIME: {
            // The low word is signed: 0xFFFF arrives as -1 and restores the default, and the
            // longest delay that can be set is 32767 ms.
            const int v = static_cast<SHORT>(LOWORD(lParam));
            switch (wParam) {
                case TTDT_AUTOMATIC:
                    // One value sets all three in the ratio of the defaults: 400 gives 400, 4000
                    // and 80.
                    s->initial = v < 0 ? -1 : v;
                    s->autopop = v < 0 ? -1 : v * 10;
                    s->reshow = v < 0 ? -1 : v / 5;
                    break;
                case TTDT_INITIAL: s->initial = v < 0 ? -1 : v; break;
                case TTDT_AUTOPOP: s->autopop = v < 0 ? -1 : v; break;
                case TTDT_RESHOW: s->reshow = v < 0 ? -1 : v; break;
                default: break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME: return DelayOf(*s, wParam);
        case TTM_SETMAXTIPWIDTH: {
            const int previous = s->maxWidth;
            // A value of -1 returns the tip to a single unwrapped line.
            s->maxWidth = static_cast<int>(lParam);
            return previous;
        }
        case TTM_GETMAXTIPWIDTH: return s->maxWidth;
        case TTM_SETTIPBKCOLOR: s->back = static_cast<COLORREF>(wParam); return 0;
        case TTM_SETTIPTEXTCOLOR: s->fore = static_cast<COLORREF>(wParam); return 0;
        case TTM_GETTIPBKCOLOR: return s->back != TooltipState::CLR_INVALID_COLOR ? s->back : GetSysColor(COLOR_INFOBK);
        case TTM_GETTIPTEXTCOLOR: return s->fore != TooltipState::CLR_INVALID_COLOR ? s->fore : GetSysColor(COLOR_INFOTEXT);
        case TTM_SETTITLEW: {
            s->icon = wParam;
            s->title = lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string();
            return TRUE;
        }
        case TTM_RELAYEVENT:
            if (lParam) Relay(hwnd, *reinterpret_cast<const MSG*>(lParam));
            return 0;
        // The tool under the mouse is remembered, so the tip does not come back through mouse
        // movement until the mouse has left that tool.
        case TTM_POP:
            KillTimer(hwnd, kShowTimer);
            Hide(hwnd, *s);
            return 0;
        case TTM_POPUP: {
            // The tip of the tool under the mouse, at once.
            int index = s->under;
            if (index < 0) {
                POINT screen{};
                GetCursorPos(&screen);
                for (size_t i = 0; i < s->tools.size() && index < 0; ++i) {
                    HWND w = ToolWindow(s->tools[i]);
                    POINT local = screen;
                    ScreenToClient(w, &local);
                    index = ToolAt(*s, w, local);
                }
            }
            // Asked for explicitly, so neither the delay nor MayShow applies.
            if (index >= 0) Show(hwnd, index, BelowCursor());
            return 0;
        }
        case TTM_TRACKACTIVATE: {
            if (!ValidInfo(ti)) return 0;
            const int i = FindTool(*s, ti->hwnd, ti->uId);
            if (i < 0 || !(s->tools[static_cast<size_t>(i)].flags & TTF_TRACK)) return 0;
            if (wParam) {
                s->tracking = true;
                Show(hwnd, i, s->trackAt);
            } else {
                s->tracking = false;
                // Deactivating one tool leaves the tip alone if it belongs to another.
                if (s->shown == i) Hide(hwnd, *s);
            }
            return 0;
        }
        case TTM_TRACKPOSITION:
            // The coordinates are signed, since monitors left of or above the primary one have
            // negative positions.
            s->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (s->tracking && s->shown >= 0)
                SetWindowPos(hwnd, nullptr, s->trackAt.x, s->trackAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        case TTM_UPDATE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_TIMER:
            if (wParam == kShowTimer) {
                KillTimer(hwnd, kShowTimer);
                if (s->under >= 0 && !s->suppressed) Show(hwnd, s->under, BelowCursor());
                return 0;
            }
            if (wParam == kPopTimer) {
                Hide(hwnd, *s);
                return 0;
            }
            break;
        case WM_NCHITTEST:
            // Passes the hit on to the window beneath, so a tip lying over its own tool does not
            // take the mouse away from it.
            if (s->shown >= 0 && (s->tools[static_cast<size_t>(s->shown)].flags & TTF_TRANSPARENT)) return HTTRANSPARENT;
            break;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        // Paint covers the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
