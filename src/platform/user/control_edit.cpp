// The edit control: single-line and multiline text with a selection, a one-step undo, the
// clipboard, the text limit, password, number and case styles, caret positions from the
// font's real extents, the EN_* notifications and painting of text and selection.
#include "control_text.h"

#include <platform/kernel.h>
#include <platform/nls.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::user {
namespace {

// A stretch of EditState::text given by indices, so it goes stale as soon as the text, font, style
// or formatting rectangle changes. The methods here therefore take a fresh vector from Layout
// instead of storing one. The CR LF that ends a hard line lies outside `length`, while a space at
// which a line was wrapped is counted in it.
struct Line {
    int start = 0;   // first character
    int length = 0;  // characters shown (no line break)
};

// Everything kept for one edit window apart from its style bits, which the helpers below read from
// the window each time. `anchor` and `caret` are indices from 0 to the text length and may stand
// in either order, so code that needs a range goes through SelStart and SelEnd.
struct EditState {
    std::u16string text;
    int anchor = 0;  // the fixed end of the selection
    int caret = 0;   // the moving end, where the caret is
    UINT limit = 32767;
    bool modified = false;
    WCHAR passwordChar = u'*';
    HFONT font = nullptr;
    int leftMargin = 0;
    int rightMargin = 0;
    bool customRect = false;
    RECT rect{};  // the formatting rectangle when set by EM_SETRECT
    int scrollX = 0;      // pixels scrolled left (single-line)
    int firstLine = 0;    // first visible line (multiline)
    bool focused = false;
    bool created = false;
    // Set by a single left press and cleared on release or on loss of the capture. WM_MOUSEMOVE
    // extends the selection only while this is set.
    bool tracking = false;  // the left button is down in the control
    // One step of undo: the text and selection before the last change.
    bool canUndo = false;
    // Meaningful only while `canUndo` is set. EM_UNDO swaps it with the current text instead of
    // discarding it, so the same fields also hold the way back.
    std::u16string undoText;
    int undoAnchor = 0;
    int undoCaret = 0;
    // Set by a typed insertion. Caret moves, loss of focus, undo, WM_SETTEXT and edits that aren't
    // typing clear it, so the next typed character opens a new undo step.
    bool typingRun = false;  // typed characters continue one undo step
};

// One table serves all edit windows of the process, built on the first call. EditProc adds a
// window's record at WM_NCCREATE and drops it at WM_NCDESTROY.
ControlRecords<EditState>& Records() {
    static ControlRecords<EditState> records;
    return records;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
int Len(const EditState& s) { return static_cast<int>(s.text.size()); }
int SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
int SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }
// ES_PASSWORD has no effect on a multiline control. Display, measuring and the copy commands all
// ask this method, so they agree on when the text is masked.
bool IsPassword(HWND hwnd) { return !Multiline(hwnd) && (StyleOf(hwnd) & ES_PASSWORD); }

// The text as shown: password characters in place of the text.
std::u16string Shown(HWND hwnd, const EditState& s, int start, int count) {
    // One mask character stands for each UTF-16 unit, so indices into the shown string and into
    // the text match and carets can be measured on either.
    if (IsPassword(hwnd)) return std::u16string(static_cast<size_t>(count), static_cast<char16_t>(s.passwordChar));
    return s.text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

RECT FormatRect(HWND hwnd, const EditState& s) {
    // A rectangle set by EM_SETRECT replaces the client area altogether, and the margins are not
    // applied to it.
    if (s.customRect) return s.rect;
    RECT r{};
    GetClientRect(hwnd, &r);
    r.left += s.leftMargin;
    // Margins wider than the client area give a width of 0 rather than a negative one. Layout
    // doesn't wrap at width 0.
    r.right = std::max(r.left, r.right - s.rightMargin);
    return r;
}

// At least 1, because callers divide by it to turn a height into a number of rows.
int LineHeight(const EditState& s) { return std::max(1, FontHeight(s.font)); }

// Lines of the text: a multiline control breaks at CR LF and, without ES_AUTOHSCROLL, wraps
// words at the formatting rectangle's width.
std::vector<Line> Layout(HWND hwnd, const EditState& s) {
    std::vector<Line> lines;
    const int n = Len(s);
    if (!Multiline(hwnd)) {
        // There is a line even for empty text, here and in the multiline path below. Callers rely
        // on that when they index the result of LineOf without testing for an empty vector.
        lines.push_back({0, n});
        return lines;
    }
    const bool wrap = !(StyleOf(hwnd) & ES_AUTOHSCROLL);
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    int start = 0;
    for (;;) {
        int end = start;
        // Only the pair CR LF ends a hard line. A lone CR or LF stays inside the line as an
        // ordinary character.
        while (end < n && !(s.text[static_cast<size_t>(end)] == u'\r' && end + 1 < n && s.text[static_cast<size_t>(end) + 1] == u'\n'))
            ++end;
        // [start, end) is one hard line; wrap it.
        int at = start;
        while (wrap && width > 0 && at < end &&
               TextWidth(s.font, std::u16string_view(s.text).substr(static_cast<size_t>(at), static_cast<size_t>(end - at))) > width) {
            // The longest run from `at` that fits (at least one character), by halving.
            int lo = at + 1, hi = end;
            // `lo` is the longest length known to be usable and `hi` the longest still possible.
            // Rounding `mid` up makes `lo = mid` advance, otherwise two neighbouring values would
            // loop for ever. With at 0, end 8 and five characters fitting: mid 5 fits, 7 and 6 do
            // not, and the search stops at 5.
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (TextWidth(s.font, std::u16string_view(s.text).substr(static_cast<size_t>(at), static_cast<size_t>(mid - at))) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            const int fit = lo;
            // Breaks after the last space within the run that fits, or in mid-word when there is
            // none. For "ab cd" with room for four characters, fit is 4, the space at index 2
            // gives brk 3, and the lines are {0,3} and {3,2}. As brk is above `at`, each round
            // moves forward.
            int brk = fit;
            for (int k = fit; k > at; --k)
                if (s.text[static_cast<size_t>(k) - 1] == u' ') {
                    brk = k;
                    break;
                }
            lines.push_back({at, brk - at});
            at = brk;
        }
        lines.push_back({at, end - at});
        if (end >= n) break;
        // Steps over the CR LF. When the text ends with one, start equals n, and the next round
        // adds an empty last line where the caret can stand.
        start = end + 2;
    }
    return lines;
}

int LineOf(const std::vector<Line>& lines, int index) {
    for (size_t i = lines.size(); i-- > 0;)
        if (index >= lines[i].start) return static_cast<int>(i);
    return 0;
}

// Pixel offset of a line's text from the formatting rectangle's left (alignment).
int AlignOffset(HWND hwnd, const EditState& s, const Line& line, int width) {
    const DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
    if (align == 0) return 0;
    const int w = TextWidth(s.font, Shown(hwnd, s, line.start, line.length));
    // Text that fills or exceeds the width starts at the left edge whatever the alignment. A
    // negative offset would push its beginning out of reach, since scrollX is never below 0.
    if (w >= width) return 0;
    return align == ES_CENTER ? (width - w) / 2 : width - w;
}

// The x of the boundary before `index` within its line, from the formatting rectangle's
// left, before scrolling.
int XOf(HWND hwnd, const EditState& s, const Line& line, int index, int width) {
    // An index within the line break is pulled back to the end of the shown text, so every index
    // has a position on its line.
    const int within = std::clamp(index - line.start, 0, line.length);
    return AlignOffset(hwnd, s, line, width) + TextWidth(s.font, Shown(hwnd, s, line.start, within));
}

// The character boundary nearest a point in client coordinates.
int IndexFromPoint(HWND hwnd, const EditState& s, POINT pt, int* lineOut = nullptr) {
    const auto lines = Layout(hwnd, s);
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    int li = 0;
    if (Multiline(hwnd)) {
        // A point above the rectangle must give row -1. Integer division truncates towards zero,
        // so -3 / 16 would give 0 and dragging just above the text would not reach the line above.
        // With -1 each such move picks the line before firstLine, and MoveCaret then scrolls to
        // it.
        const int row = (pt.y - fr.top) < 0 ? -1 : (pt.y - fr.top) / LineHeight(s);
        li = std::clamp(s.firstLine + row, 0, static_cast<int>(lines.size()) - 1);
    }
    const Line& line = lines[static_cast<size_t>(li)];
    const int x = pt.x - fr.left + s.scrollX;
    int best = line.start;
    int bestDistance = 1 << 30;
    // Measures every boundary of the line, the one after its last character included. The strict
    // comparison below keeps the lower index when two boundaries are equally near.
    for (int i = line.start; i <= line.start + line.length; ++i) {
        const int d = std::abs(XOf(hwnd, s, line, i, width) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (lineOut) *lineOut = li;
    return best;
}

// Scrolls so that the caret is inside the formatting rectangle.
void ShowCaretPosition(HWND hwnd, EditState& s) {
    const auto lines = Layout(hwnd, s);
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    const int li = LineOf(lines, s.caret);
    if (Multiline(hwnd)) {
        const int visible = std::max(1, (fr.bottom - fr.top) / LineHeight(s));
        if (li < s.firstLine) s.firstLine = li;
        if (li >= s.firstLine + visible) s.firstLine = li - visible + 1;
        s.firstLine = std::clamp(s.firstLine, 0, std::max(0, static_cast<int>(lines.size()) - 1));
    }
    // Without ES_AUTOHSCROLL the text is wrapped or kept to the width when inserted, so there is
    // no horizontal scrolling. Setting 0 also clears an offset left from before.
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        s.scrollX = 0;
        return;
    }
    const int x = XOf(hwnd, s, lines[static_cast<size_t>(li)], s.caret, width);
    // x is measured before scrolling, so the visible span is scrollX to scrollX + width. With
    // width 100 and scrollX 0, a caret at 130 moves scrollX to 30; going back to 10 sets it to 10.
    if (x < s.scrollX) s.scrollX = x;
    if (x > s.scrollX + width) s.scrollX = x - width;
    s.scrollX = std::max(0, s.scrollX);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void SyncWindowText(HWND hwnd, const EditState& s) {
    // Gives the window's own stored text the same content. It calls DefWindowProcW directly
    // because a sent WM_SETTEXT would come back to EditProc, which resets the selection and the
    // undo state and calls Changed again.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
}

// The last step of every text change. Window text and scroll position are brought up to date
// before the parent is told, so a handler that reads the control sees the finished change. A
// handler may also change the control again, so callers shouldn't rely on earlier indices after
// this returns.
void Changed(HWND hwnd, EditState& s, bool sendChange) {
    SyncWindowText(hwnd, s);
    ShowCaretPosition(hwnd, s);
    Redraw(hwnd);
    // Until WM_CREATE has been handled the parent gets no notifications.
    if (!s.created) return;
    NotifyCommand(hwnd, EN_UPDATE);
    if (sendChange) NotifyCommand(hwnd, EN_CHANGE);
}

// Must run before the text is replaced. It overwrites the previous step, as there is only one.
void SaveUndo(EditState& s) {
    s.canUndo = true;
    s.undoText = s.text;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
}

// Replaces the selection with `insert` as the control's editing does: the text limit and,
// for a single-line control without ES_AUTOHSCROLL, the width cut what is inserted (with
// EN_MAXTEXT). Answers whether the text changed.
bool ReplaceSelection(HWND hwnd, EditState& s, std::u16string insert, bool recordUndo, bool typing) {
    const int start = SelStart(s);
    const int end = SelEnd(s);
    // The selection is about to go, so only the text outside it counts against the limit. With
    // limit 10, 8 characters kept and 5 inserted, the insertion is cut to 2. Text already over the
    // limit isn't shortened, but nothing can be added to it.
    const size_t kept = s.text.size() - static_cast<size_t>(end - start);
    bool cut = false;
    if (kept + insert.size() > s.limit) {
        insert.resize(s.limit > kept ? s.limit - kept : 0);
        cut = true;
    }
    if (!Multiline(hwnd) && !(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        const RECT fr = FormatRect(hwnd, s);
        const int width = fr.right - fr.left;
        // Measures the whole text as it would be with the first n inserted characters, in masked
        // form for a password. Characters are then dropped from the end of the insertion until it
        // fits, and the existing text stays as it is.
        auto widthWith = [&](size_t n) {
            std::u16string t = s.text.substr(0, static_cast<size_t>(start)) + insert.substr(0, n) + s.text.substr(static_cast<size_t>(end));
            return IsPassword(hwnd) ? TextWidth(s.font, std::u16string(t.size(), static_cast<char16_t>(s.passwordChar)))
                                    : TextWidth(s.font, t);
        };
        size_t n = insert.size();
        while (n > 0 && widthWith(n) > width) --n;
        if (n < insert.size()) {
            insert.resize(n);
            cut = true;
        }
    }
    if (Multiline(hwnd) && !(StyleOf(hwnd) & ES_AUTOVSCROLL) && !insert.empty()) {
        // Without ES_AUTOVSCROLL the lines may not outgrow the formatting rectangle.
        const RECT fr = FormatRect(hwnd, s);
        const int rows = std::max(1, static_cast<int>((fr.bottom - fr.top) / LineHeight(s)));
        // Lays out a trial state to count the lines. It must carry each field that Layout and
        // FormatRect read; if they come to depend on another one, it has to be copied here too, or
        // the count will differ from the real layout.
        auto linesWith = [&](size_t n) {
            EditState trial;
            trial.font = s.font;
            trial.leftMargin = s.leftMargin;
            trial.rightMargin = s.rightMargin;
            trial.customRect = s.customRect;
            trial.rect = s.rect;
            trial.text = s.text.substr(0, static_cast<size_t>(start)) + insert.substr(0, n) + s.text.substr(static_cast<size_t>(end));
            return static_cast<int>(Layout(hwnd, trial).size());
        };
        // Text that already has more lines than fit can still be edited, as long as the count
        // doesn't grow. With 3 rows and 5 existing lines, up to 5 are allowed.
        const int allowed = std::max(rows, static_cast<int>(Layout(hwnd, s).size()));
        size_t n = insert.size();
        while (n > 0 && linesWith(n) > allowed) --n;
        if (n < insert.size()) {
            insert.resize(n);
            cut = true;
        }
    }
    // A cut never splits a line break.
    if (cut && !insert.empty() && insert.back() == u'\r') insert.pop_back();
    if (cut && s.created) NotifyCommand(hwnd, EN_MAXTEXT);
    // With nothing to insert and nothing selected, the text, undo step and modified flag stay
    // untouched. If something is selected, it is deleted even when the limit cut the insertion to
    // nothing.
    if (insert.empty() && start == end) return false;
    // Only the first character of a typing run saves an undo step, so undo takes back the whole
    // run. Typing over a selection starts a new step, because that text has to be recoverable.
    const bool continues = typing && s.typingRun && start == end && start == s.caret;
    if (recordUndo && !continues) SaveUndo(s);
    // An edit that isn't recorded makes the saved text out of date, and undoing to it would also
    // throw away this edit.
    if (!recordUndo) s.canUndo = false;
    s.typingRun = typing;
    s.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    s.caret = s.anchor = start + static_cast<int>(insert.size());
    s.modified = true;
    Changed(hwnd, s, true);
    return true;
}

void Beep() { MessageBeep(MB_OK); }

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void CopySelection(HWND hwnd, const EditState& s) {
    // Returns before the clipboard is opened, so copying from a password control or without a
    // selection leaves the clipboard's contents alone.
    if (IsPassword(hwnd) || SelStart(s) == SelEnd(s)) return;
    const std::u16string part = s.text.substr(static_cast<size_t>(SelStart(s)), static_cast<size_t>(SelEnd(s) - SelStart(s)));
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (part.size() + 1) * sizeof(WCHAR));
    if (mem) {
        auto* p = static_cast<WCHAR*>(GlobalLock(mem));
        std::memcpy(p, part.c_str(), (part.size() + 1) * sizeof(WCHAR));
        GlobalUnlock(mem);
        // On success the clipboard owns the memory and it must not be freed here. On failure it is
        // still ours and would leak.
        if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
    }
    CloseClipboard();
}

std::u16string ClipboardText() {
    std::u16string out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
        const auto* p = static_cast<const WCHAR*>(GlobalLock(mem));
        if (p) {
            // The block's size bounds the search for the terminator, so data without a closing
            // zero isn't read past its end. The handle belongs to the clipboard, so the text is
            // copied out and the handle is not freed.
            const size_t cap = GlobalSize(mem) / sizeof(WCHAR);
            size_t n = 0;
            while (n < cap && p[n]) ++n;
            out.assign(reinterpret_cast<const char16_t*>(p), n);
        }
        GlobalUnlock(mem);
    }
    CloseClipboard();
    return out;
}

std::u16string CaseOf(HWND hwnd, std::u16string text) {
    const DWORD style = StyleOf(hwnd);
    if (text.empty()) return text;
    std::vector<WCHAR> buf(text.begin(), text.end());
    // CharUpperW and CharLowerW work in place on a zero-terminated string, hence the copy with an
    // added zero. The result is built with the original length, which leaves that zero out.
    buf.push_back(0);
    if (style & ES_UPPERCASE) CharUpperW(buf.data());
    else if (style & ES_LOWERCASE) CharLowerW(buf.data());
    return std::u16string(reinterpret_cast<const char16_t*>(buf.data()), text.size());
}

void Paste(HWND hwnd, EditState& s) {
    if (ReadOnly(hwnd)) return;
    std::u16string text = ClipboardText();
    if (!Multiline(hwnd)) {
        // A single-line control takes only the part before the first break: "ab\r\ncd" pastes
        // "ab". A clipboard text that begins with a break pastes nothing and leaves the selection
        // in place.
        const size_t brk = text.find_first_of(u"\r\n");
        if (brk != std::u16string::npos) text.resize(brk);
    }
    if (text.empty()) return;
    ReplaceSelection(hwnd, s, CaseOf(hwnd, std::move(text)), true, false);
}

// The index one character step from `index` (a CR LF pair is one step).
int Step(const EditState& s, int index, int dir) {
    const int n = Len(s);
    if (dir < 0) {
        if (index <= 0) return 0;
        // Keeps the caret out of the middle of a line break. In "a\r\nb", a step back from 3 gives
        // 1 and a step forward from 1 gives 3, so Backspace and Delete remove both characters
        // together.
        if (index >= 2 && s.text[static_cast<size_t>(index) - 2] == u'\r' && s.text[static_cast<size_t>(index) - 1] == u'\n') return index - 2;
        return index - 1;
    }
    if (index >= n) return n;
    if (index + 1 < n && s.text[static_cast<size_t>(index)] == u'\r' && s.text[static_cast<size_t>(index) + 1] == u'\n') return index + 2;
    return index + 1;
}

bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

// Both directions end at the start of a word: backwards skips blanks and then the word, forwards
// skips the rest of the word and then the blanks. In "ab cd", going left from 5 and going right
// from 0 both give 3. Line breaks count as blanks, so the step crosses lines.
int WordStep(const EditState& s, int index, int dir) {
    const int n = Len(s);
    auto at = [&](int i) { return s.text[static_cast<size_t>(i)]; };
    if (dir < 0) {
        while (index > 0 && !IsWordChar(at(index - 1))) --index;
        while (index > 0 && IsWordChar(at(index - 1))) --index;
    } else {
        while (index < n && IsWordChar(at(index))) ++index;
        while (index < n && !IsWordChar(at(index))) ++index;
    }
    return index;
}

// Common path for keyboard and mouse movement. With `extend` the anchor stays, so the selection
// grows or shrinks from it; without, the selection collapses to the new caret. Callers that select
// a range set the anchor first and then pass true.
void MoveCaret(HWND hwnd, EditState& s, int to, bool extend) {
    s.caret = std::clamp(to, 0, Len(s));
    if (!extend) s.anchor = s.caret;
    s.typingRun = false;
    ShowCaretPosition(hwnd, s);
    Redraw(hwnd);
}

// Deletes the selection, or one step beside the caret when there is none.
void DeleteAt(HWND hwnd, EditState& s, int dir) {
    if (ReadOnly(hwnd)) {
        Beep();
        return;
    }
    if (SelStart(s) == SelEnd(s)) {
        const int other = Step(s, s.caret, dir);
        if (other == s.caret) return;
        // Turns the neighbouring step into a selection, so that ReplaceSelection does the deletion
        // with its undo and notifications. The undo step records this selection, so undo brings
        // the character back selected. At either end of the text the method has already returned.
        s.anchor = other;
    }
    ReplaceSelection(hwnd, s, u"", true, false);
}

void KeyDown(HWND hwnd, EditState& s, WPARAM key) {
    const bool shift = ShiftDown();
    const bool ctrl = ControlDown();
    // `line` refers into this local vector, which stays valid while MoveCaret changes the state.
    // It describes the layout before the key takes effect.
    const auto lines = Layout(hwnd, s);
    const Line& line = lines[static_cast<size_t>(LineOf(lines, s.caret))];
    switch (key) {
        case VK_LEFT:
            // Without Shift, the arrow only collapses an existing selection to its left or right
            // edge and moves no further.
            if (!shift && SelStart(s) != SelEnd(s)) MoveCaret(hwnd, s, SelStart(s), false);
            else MoveCaret(hwnd, s, ctrl ? WordStep(s, s.caret, -1) : Step(s, s.caret, -1), shift);
            break;
        case VK_RIGHT:
            if (!shift && SelStart(s) != SelEnd(s)) MoveCaret(hwnd, s, SelEnd(s), false);
            else MoveCaret(hwnd, s, ctrl ? WordStep(s, s.caret, 1) : Step(s, s.caret, 1), shift);
            break;
        case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : line.start, shift); break;
        case VK_END: MoveCaret(hwnd, s, ctrl ? Len(s) : line.start + line.length, shift); break;
        case VK_UP:
        case VK_DOWN: {
            if (!Multiline(hwnd)) {
                MoveCaret(hwnd, s, key == VK_UP ? Step(s, s.caret, -1) : Step(s, s.caret, 1), shift);
                break;
            }
            const int li = LineOf(lines, s.caret) + (key == VK_UP ? -1 : 1);
            if (li < 0 || li >= static_cast<int>(lines.size())) break;
            const RECT fr = FormatRect(hwnd, s);
            // Up and Down keep the pixel position, not the character count, and pick the boundary
            // on the target line nearest to it. That matters with proportional fonts and aligned
            // lines. The x is taken afresh from the caret at each key press.
            const int x = XOf(hwnd, s, line, s.caret, fr.right - fr.left);
            const Line& to = lines[static_cast<size_t>(li)];
            int best = to.start;
            for (int i = to.start; i <= to.start + to.length; ++i)
                if (std::abs(XOf(hwnd, s, to, i, fr.right - fr.left) - x) < std::abs(XOf(hwnd, s, to, best, fr.right - fr.left) - x))
                    best = i;
            MoveCaret(hwnd, s, best, shift);
            break;
        }
        case VK_DELETE:
            if (shift) {
                if (!ReadOnly(hwnd)) CopySelection(hwnd, s);
                DeleteAt(hwnd, s, 1);
            } else {
                DeleteAt(hwnd, s, 1);
            }
            break;
        case VK_INSERT:
            if (ctrl) CopySelection(hwnd, s);
            else if (shift) Paste(hwnd, s);
            break;
        default: break;
    }
}

// Handles WM_CHAR, where Ctrl combinations and Backspace arrive as control characters. Delete and
// the arrow keys produce no character and are dealt with in KeyDown.
void Char(HWND hwnd, EditState& s, WCHAR c) {
    switch (c) {
        case 0x01:  // Ctrl+A
            s.anchor = 0;
            MoveCaret(hwnd, s, Len(s), true);
            return;
        case 0x03: CopySelection(hwnd, s); return;  // Ctrl+C
        case 0x16: Paste(hwnd, s); return;          // Ctrl+V
        case 0x18:                                  // Ctrl+X
            // Cut does nothing in a password control. CopySelection would copy nothing there, and
            // deleting afterwards would lose the text.
            if (ReadOnly(hwnd) || IsPassword(hwnd)) return;
            CopySelection(hwnd, s);
            if (SelStart(s) != SelEnd(s)) ReplaceSelection(hwnd, s, u"", true, false);
            return;
        case 0x1A: SendMessageW(hwnd, EM_UNDO, 0, 0); return;  // Ctrl+Z
        case 0x08: DeleteAt(hwnd, s, -1); return;
        default: break;
    }
    std::u16string insert;
    if (c == u'\r' || c == u'\n') {
        if (!Multiline(hwnd)) return;
        // Enter is stored as the CR LF pair that Layout breaks at, so a single key adds two
        // characters to the text and counts as two against the limit.
        insert = u"\r\n";
    } else if (c == u'\t') {
        if (!Multiline(hwnd)) return;
        insert = u"\t";
    } else if (c < 0x20 || c == 0x7F) {
        return;
    } else {
        insert.assign(1, static_cast<char16_t>(c));
    }
    if (ReadOnly(hwnd)) {
        Beep();
        return;
    }
    if ((StyleOf(hwnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
        Beep();
        return;
    }
    ReplaceSelection(hwnd, s, CaseOf(hwnd, std::move(insert)), true, true);
}

void Paint(HWND hwnd, EditState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const UINT colorMsg = (ReadOnly(hwnd) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = ControlColors(GetParent(hwnd), hwnd, colorMsg, dc);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (brush) FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Read after the colours have been set up, so it holds the colour normal text should have. The
    // loop restores it for each line, because drawing a selection changes the DC's text colour.
    const COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    const int lh = LineHeight(s);
    const auto lines = Layout(hwnd, s);
    // Saved with the control's font already selected. RestoreDC removes the clipping, and only
    // then is the original font put back, so the calls at the end must stay in this order.
    SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    const bool showSelection = (s.focused || (StyleOf(hwnd) & ES_NOHIDESEL)) && SelStart(s) != SelEnd(s);
    const int first = Multiline(hwnd) ? s.firstLine : 0;
    for (int li = first; li < static_cast<int>(lines.size()); ++li) {
        const int y = fr.top + (li - first) * lh;
        // A partly visible last line is still drawn and cut off by the clip region.
        if (y >= fr.bottom) break;
        const Line& line = lines[static_cast<size_t>(li)];
        const int x0 = fr.left - s.scrollX + AlignOffset(hwnd, s, line, width);
        const std::u16string shown = Shown(hwnd, s, line.start, line.length);
        SetTextColor(dc, textColor);
        TextOutW(dc, x0, y, reinterpret_cast<LPCWSTR>(shown.c_str()), static_cast<int>(shown.size()));
        if (!showSelection) continue;
        // The part of the selection on this line. For a selection from 3 to 9 and a line at 5 with
        // length 3, it runs from 5 to 8. Lines outside the selection, and empty ones, give a >= b
        // and are skipped.
        const int a = std::max(SelStart(s), line.start);
        const int b = std::min(SelEnd(s), line.start + line.length);
        if (a >= b) continue;
        // The line was drawn whole first, and the selected part is now painted over it. Its edges
        // come from XOf, which also serves hit testing and scrolling, so the highlight ends where
        // the caret positions are.
        RECT sel{fr.left - s.scrollX + XOf(hwnd, s, line, a, width), y, fr.left - s.scrollX + XOf(hwnd, s, line, b, width), y + lh};
        FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const std::u16string part = Shown(hwnd, s, a, b - a);
        TextOutW(dc, sel.left, y, reinterpret_cast<LPCWSTR>(part.c_str()), static_cast<int>(part.size()));
    }
    RestoreDC(dc, -1);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT GetLineCopy(HWND hwnd, EditState& s, WPARAM lineIndex, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out) return 0;
    WORD capacity = 0;
    // The caller passes the buffer's size in characters in its first WORD. It has to be read
    // before the copy overwrites it. No terminating zero is written, so the caller must use the
    // returned count.
    std::memcpy(&capacity, out, sizeof(WORD));
    const auto lines = Layout(hwnd, s);
    const size_t li = Multiline(hwnd) ? static_cast<size_t>(lineIndex) : 0;
    if (li >= lines.size()) return 0;
    const Line& line = lines[li];
    const int n = std::min<int>(line.length, capacity);
    std::memcpy(out, s.text.data() + line.start, static_cast<size_t>(n) * sizeof(WCHAR));
    return n;
}

// EM_LINELENGTH with -1: the unselected characters on the lines the selection touches.
int UnselectedOnSelectedLines(HWND hwnd, const EditState& s) {
    const auto lines = Layout(hwnd, s);
    const Line& a = lines[static_cast<size_t>(LineOf(lines, SelStart(s)))];
    const Line& b = lines[static_cast<size_t>(LineOf(lines, SelEnd(s)))];
    // With one line of 11 characters and 3 to 7 selected, this is 3 + 4 = 7. A selection ending
    // inside a line break lies beyond the shown text, and max keeps that from subtracting.
    return (SelStart(s) - a.start) + std::max(0, b.start + b.length - SelEnd(s));
}

// Answers the edit control's own messages. `handled` is set at the start and cleared only when the
// switch falls through, because a return value of 0 is a valid answer and can't tell EditProc
// whether to go on.
LRESULT EditMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const int n = Len(s);
    switch (msg) {
        case EM_GETSEL: {
            const DWORD a = static_cast<DWORD>(SelStart(s));
            const DWORD b = static_cast<DWORD>(SelEnd(s));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
            // The return value has 16 bits for each end, so larger positions answer -1. The
            // pointers receive the full values in either case.
            return (a > 0xFFFF || b > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(a, b));
        }
        case EM_SETSEL: {
            const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
            const int end = static_cast<int>(lParam);
            // -1 as start only removes the selection. Otherwise a negative value means the end of
            // the text, so 0 and -1 select everything with the caret at the end. A start greater
            // than the end is kept as given, which puts the caret at the front of the selection.
            if (start == -1) {
                s.anchor = s.caret;  // deselect, the caret stays
            } else {
                s.anchor = std::clamp(start < 0 ? n : start, 0, n);
                s.caret = std::clamp(end < 0 ? n : end, 0, n);
            }
            s.typingRun = false;
            ShowCaretPosition(hwnd, s);
            Redraw(hwnd);
            return 0;
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            // Goes straight to ReplaceSelection, so the text limit applies, but the read-only,
            // case and number tests made for typing are not run.
            ReplaceSelection(hwnd, s, text ? std::u16string(text) : std::u16string(), wParam != 0, false);
            return 0;
        }
        case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
        case EM_SETMODIFY: s.modified = wParam != 0; return 0;
        case EM_CANUNDO: return s.canUndo ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            s.canUndo = false;
            s.typingRun = false;
            return 0;
        case EM_UNDO:
        case WM_UNDO: {
            if (!s.canUndo) return Multiline(hwnd) ? FALSE : TRUE;
            // Text and selection change places with the saved ones and `canUndo` stays set, so a
            // second undo brings the change back.
            std::swap(s.text, s.undoText);
            const int a = s.anchor, c = s.caret;
            s.anchor = std::min(s.undoAnchor, Len(s));
            s.caret = std::min(s.undoCaret, Len(s));
            s.undoAnchor = a;
            s.undoCaret = c;
            s.typingRun = false;
            s.modified = true;
            Changed(hwnd, s, true);
            return TRUE;
        }
        case EM_LIMITTEXT: {
            UINT limit = static_cast<UINT>(wParam);
            // 0 asks for the largest limit. A new limit affects later insertions only, and text
            // already longer stays.
            if (limit == 0) limit = Multiline(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu;
            if (!Multiline(hwnd)) limit = std::min(limit, 0x7FFFFFFEu);
            s.limit = limit;
            return 0;
        }
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
        case EM_GETLINECOUNT: return Multiline(hwnd) ? static_cast<LRESULT>(Layout(hwnd, s).size()) : 1;
        case EM_LINEINDEX: {
            const auto lines = Layout(hwnd, s);
            const int li = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (li == -1) return lines[static_cast<size_t>(LineOf(lines, s.caret))].start;
            if (li < 0 || li >= static_cast<int>(lines.size())) return -1;
            return lines[static_cast<size_t>(li)].start;
        }
        case EM_LINELENGTH: {
            const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (index == -1) return UnselectedOnSelectedLines(hwnd, s);
            const auto lines = Layout(hwnd, s);
            if (index < 0 || index > n) return 0;
            return lines[static_cast<size_t>(LineOf(lines, index))].length;
        }
        case EM_LINEFROMCHAR: {
            const auto lines = Layout(hwnd, s);
            int index = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (index == -1) index = SelStart(s) != SelEnd(s) ? SelStart(s) : s.caret;
            return LineOf(lines, std::clamp(index, 0, n));
        }
        case EM_GETLINE: return GetLineCopy(hwnd, s, wParam, lParam);
        case EM_GETFIRSTVISIBLELINE: {
            if (Multiline(hwnd)) return s.firstLine;
            // For a single-line control the answer is the index of the first visible character,
            // found by hit testing the rectangle's left edge.
            return IndexFromPoint(hwnd, s, POINT{FormatRect(hwnd, s).left, 0});
        }
        case EM_SCROLLCARET:
            ShowCaretPosition(hwnd, s);
            Redraw(hwnd);
            return TRUE;
        case EM_LINESCROLL: {
            if (!Multiline(hwnd)) return FALSE;
            const int count = static_cast<int>(Layout(hwnd, s).size());
            // Scrolls the view without moving the caret. The last line may come to stand at the
            // top, and the next caret move scrolls back to the caret if it is out of view.
            s.firstLine = std::clamp(s.firstLine + static_cast<int>(lParam), 0, std::max(0, count - 1));
            if (StyleOf(hwnd) & ES_AUTOHSCROLL) s.scrollX = std::max(0, s.scrollX + static_cast<int>(static_cast<INT_PTR>(wParam)) * AverageCharWidth(s.font));
            Redraw(hwnd);
            return TRUE;
        }
        case EM_SETREADONLY: {
            const DWORD style = StyleOf(hwnd);
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY))));
            Redraw(hwnd);
            return TRUE;
        }
        case EM_SETPASSWORDCHAR: {
            if (Multiline(hwnd)) return 0;
            const DWORD style = StyleOf(hwnd);
            if (wParam) s.passwordChar = static_cast<WCHAR>(wParam);
            // The style bit decides whether the text is masked, and the character only says with
            // what. Passing 0 clears the bit and keeps the old character in the state.
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_PASSWORD) : (style & ~static_cast<DWORD>(ES_PASSWORD))));
            ShowCaretPosition(hwnd, s);
            Redraw(hwnd);
            return 0;
        }
        case EM_GETPASSWORDCHAR: return IsPassword(hwnd) ? s.passwordChar : 0;
        case EM_SETMARGINS: {
            const int half = AverageCharWidth(s.font) / 2;
            // Must be tested before the flags, as this value contains the bits of EC_LEFTMARGIN
            // and EC_RIGHTMARGIN. Each half of lParam may also carry it, to ask for the font-based
            // margin on one side only.
            if (wParam == EC_USEFONTINFO) {
                s.leftMargin = s.rightMargin = half;
            } else {
                if (wParam & EC_LEFTMARGIN) s.leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? half : LOWORD(lParam);
                if (wParam & EC_RIGHTMARGIN) s.rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? half : HIWORD(lParam);
            }
            ShowCaretPosition(hwnd, s);
            Redraw(hwnd);
            return 0;
        }
        case EM_GETMARGINS: return static_cast<LRESULT>(MAKELONG(s.leftMargin, s.rightMargin));
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
            return 0;
        case EM_SETRECT:
            if (!Multiline(hwnd)) return 0;
            if (lParam) {
                s.rect = *reinterpret_cast<const RECT*>(lParam);
                s.customRect = true;
            } else {
                s.customRect = false;
            }
            Redraw(hwnd);
            return 0;
        case EM_POSFROMCHAR: {
            const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
            // The position after the last character has no answer here, so index n gives -1 like
            // any other index out of range.
            if (index < 0 || index >= n) return -1;
            const auto lines = Layout(hwnd, s);
            const RECT fr = FormatRect(hwnd, s);
            const int li = LineOf(lines, index);
            const int x = fr.left - s.scrollX + XOf(hwnd, s, lines[static_cast<size_t>(li)], index, fr.right - fr.left);
            const int y = fr.top + (Multiline(hwnd) ? (li - s.firstLine) * LineHeight(s) : 0);
            // Coordinates can be negative when the character is scrolled out of view. The casts
            // keep the low 16 bits, so an x of -20 is stored as 65516 and the caller must read
            // each half as signed.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
        }
        case EM_CHARFROMPOS: {
            int line = 0;
            const int index = IndexFromPoint(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &line);
            return static_cast<LRESULT>(MAKELONG(index, line));
        }
        default: break;
    }
    handled = false;
    return 0;
}

// The combo box an edit is the field of, if it is one.
HWND ComboOf(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    return IsClass(parent, u"ComboBox") ? parent : nullptr;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // The record has to exist before the default procedure runs, because later messages look
        // it up. The initial text is taken here, and passed on to the window's stored text at
        // WM_CREATE.
        auto s = Records().Make(hwnd);
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s->text = reinterpret_cast<const char16_t*>(cs->lpszName);
        if (cs && (cs->style & ES_MULTILINE)) s->passwordChar = 0;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto s = Records().Get(hwnd);
    // Windows can send messages such as WM_GETMINMAXINFO before WM_NCCREATE, when there is no
    // record yet.
    if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        Records().Drop(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    bool handled = false;
    const LRESULT own = EditMessage(hwnd, *s, msg, wParam, lParam, handled);
    if (handled) return own;
    switch (msg) {
        case WM_CREATE:
            SyncWindowText(hwnd, *s);
            s->created = true;
            return 0;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            s->text = text ? text : u"";
            // The old indices may lie beyond the new text, so selection and scrolling are reset
            // before Changed lays it out. The undo step belongs to the replaced text and is
            // dropped with it.
            s->anchor = s->caret = 0;
            s->scrollX = 0;
            s->firstLine = 0;
            s->canUndo = false;
            s->typingRun = false;
            s->modified = false;
            // A multiline control does not send EN_CHANGE for text set this way.
            Changed(hwnd, *s, !Multiline(hwnd));
            return TRUE;
        }
        // The count is capped before the cast, as a larger value would turn into a negative int.
        case WM_GETTEXT: return CopyTextOut(s->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            ShowCaretPosition(hwnd, *s);
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            const auto* m = reinterpret_cast<const MSG*>(lParam);
            if (m && m->message == WM_KEYDOWN) {
                // In a dialog, Enter would otherwise press the default button. With ES_WANTRETURN
                // a multiline control claims it, and Char inserts a line break.
                if (Multiline(hwnd) && m->wParam == VK_RETURN && (StyleOf(hwnd) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
                HWND combo = ComboOf(hwnd);
                // While the combo box's list is open, Enter and Escape are claimed for it, so they
                // reach WM_KEYDOWN below and are handed on instead of closing the dialog.
                if (combo && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
                    code |= DLGC_WANTMESSAGE;
            }
            return code;
        }
        case WM_SETFOCUS:
            s->focused = true;
            Redraw(hwnd);
            NotifyCommand(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focused = false;
            s->typingRun = false;
            Redraw(hwnd);
            NotifyCommand(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE: Redraw(hwnd); return 0;
        case WM_SIZE:
            ShowCaretPosition(hwnd, *s);
            Redraw(hwnd);
            return 0;
        case WM_CHAR: Char(hwnd, *s, static_cast<WCHAR>(wParam)); return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // The field of a combo box hands the keys that open, close and move its list on.
            HWND combo = ComboOf(hwnd);
            const bool comboKey = wParam == VK_F4 || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
                                  wParam == VK_NEXT || wParam == VK_RETURN || wParam == VK_ESCAPE;
            // Comes before the WM_SYSKEYDOWN test so that Alt+Up and Alt+Down reach the combo box
            // too. Other keys, such as Left and Right, stay with the edit.
            if (combo && comboKey) return SendMessageW(combo, msg, wParam, lParam);
            if (msg == WM_SYSKEYDOWN) return DefWindowProcW(hwnd, msg, wParam, lParam);
            KeyDown(hwnd, *s, wParam);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_CLEAR:
            if (ReadOnly(hwnd) || SelStart(*s) == SelEnd(*s)) return 0;
            ReplaceSelection(hwnd, *s, u"", true, false);
            return 0;
        case WM_CUT:
            if (ReadOnly(hwnd) || IsPassword(hwnd) || SelStart(*s) == SelEnd(*s)) return 0;
            CopySelection(hwnd, *s);
            ReplaceSelection(hwnd, *s, u"", true, false);
            return 0;
        case WM_COPY: CopySelection(hwnd, *s); return 0;
        case WM_PASTE: Paste(hwnd, *s); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Taking the focus sends EN_SETFOCUS, and the parent may change the text or selection
            // in response. The index is therefore worked out afterwards, on the state that
            // results.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int index = IndexFromPoint(hwnd, *s, pt);
            if (msg == WM_LBUTTONDBLCLK) {
                // Grows from the clicked boundary in both directions to the ends of the word: in
                // "ab cd" a click at 4 selects 3 to 5. Between two blanks both loops stop at once
                // and the selection is empty. The return below keeps a double-click from starting
                // a drag.
                int a = index, b = index;
                while (a > 0 && IsWordChar(s->text[static_cast<size_t>(a) - 1])) --a;
                while (b < Len(*s) && IsWordChar(s->text[static_cast<size_t>(b)])) ++b;
                s->anchor = a;
                MoveCaret(hwnd, *s, b, true);
                return 0;
            }
            MoveCaret(hwnd, *s, index, (wParam & MK_SHIFT) != 0);
            s->tracking = true;
            // With the capture, moves outside the window still arrive here, so dragging past an
            // edge extends the selection and scrolls the text along.
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking && (wParam & MK_LBUTTON))
                MoveCaret(hwnd, *s, IndexFromPoint(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                s->tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        // Another window can take the capture without a button release arriving here. If the flag
        // stayed set, a later move with the button down would extend the selection.
        case WM_CAPTURECHANGED: s->tracking = false; return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole client area
        case WM_PAINT: Paint(hwnd, *s); return 0;
        default: break;
    }
    if (msg >= EM_GETSEL && msg <= EM_CHARFROMPOS) return PlainControlProc(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
