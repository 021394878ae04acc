// DrawTextW and DrawTextExW: lines (broken at line breaks, or at spaces with DT_WORDBREAK),
// the '&' mnemonic prefix, tab expansion, ellipses, alignment in the rectangle, and
// DT_CALCRECT, which measures without drawing.
#include <algorithm>

#include "gdi_internal.h"
#include "text_draw.h"

using namespace plat::gdi;

namespace {

// One line as it will be measured and drawn, with its '&' markers already taken out. The prefix
// counts in this text, not in the caller's, so code that cuts the text must shift or clear it.
struct Line {
    std::u16string text;
    std::optional<size_t> prefix;  // index of the character a '&' marked
};

// Removes the '&' markers: "&&" is one '&', "&x" marks x; the last marked character wins.
Line StripPrefix(std::u16string_view text, bool keep) {
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        // With keep set every character is copied, '&' included, and no mark is made. A lone '&'
        // at the very end has nothing to mark and is dropped.
        if (!keep && text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                line.text.push_back(u'&');
                ++i;
            } else if (i + 1 < text.size()) {
                // The marked character is pushed next, so the current length is its index: "a&b"
                // becomes "ab" with prefix 1.
                line.prefix = line.text.size();
            }
            continue;
        }
        line.text.push_back(text[i]);
    }
    return line;
}

// The font and tab settings shared by wrapping, shortening, measuring and drawing, so that all of
// them get the same width for the same text.
struct Layout {
    Face* face = nullptr;
    TEXTMETRICW tm{};
    UINT format = 0;
    LONG tabWidth = 0;

    std::vector<LONG> Advances(const std::u16string& text) const {
        std::vector<LONG> advances = Measure(face, text).advances;
        if (format & DT_EXPANDTABS) {
            LONG x = 0;
            for (size_t i = 0; i < text.size(); ++i) {
                // A tab reaches to the next multiple of tabWidth from the line's start: with
                // tabWidth 40 and x at 50 it advances 30, to 80; at exactly 80 it advances a full
                // 40. The tabWidth test also keeps the remainder from dividing by zero.
                if (text[i] == u'\t' && tabWidth > 0) advances[i] = tabWidth - x % tabWidth;
                x += advances[i];
            }
        }
        return advances;
    }
    LONG Width(const std::u16string& text) const {
        LONG w = 0;
        for (LONG a : Advances(text)) w += a;
        return w;
    }
};

// Splits a line at spaces so that each piece fits the width; a word wider than the width
// stays whole on a line of its own. Spaces at a break are dropped.
std::vector<Line> Wrap(const Layout& layout, const Line& line, LONG width) {
    std::vector<Line> out;
    const std::u16string& t = line.text;
    size_t start = 0;
    while (true) {
        size_t end = start;  // end of the longest fitting piece that ends at a word's end
        size_t pos = start;
        bool any = false;
        while (pos < t.size()) {
            size_t wordEnd = pos;
            while (wordEnd < t.size() && t[wordEnd] != u' ') ++wordEnd;
            // Measured from the piece's start rather than word by word, as a tab's width depends
            // on what precedes it. The first word is taken unmeasured, so each pass moves forward
            // and the loop ends.
            if (any && layout.Width(t.substr(start, wordEnd - start)) > width) break;
            end = wordEnd;
            any = true;
            pos = wordEnd;
            while (pos < t.size() && t[pos] == u' ') ++pos;
        }
        // Reached only for an empty line, which still yields one empty piece and so keeps its
        // height.
        if (!any) end = t.size();
        Line piece;
        piece.text = t.substr(start, end - start);
        // The mark goes to the piece that holds it, counted from that piece's start: index 6
        // becomes 0 in a piece starting at 6.
        if (line.prefix && *line.prefix >= start && *line.prefix < end) piece.prefix = *line.prefix - start;
        out.push_back(piece);
        if (pos >= t.size()) break;
        start = pos;
    }
    return out;
}

// Shortens a line that is wider than the width, with "..." at its end, or, for a path, in
// the middle so that the last element stays.
void Ellipsis(const Layout& layout, Line& line, LONG width, UINT format) {
    if (layout.Width(line.text) <= width) return;
    const std::u16string dots = u"...";
    if (format & DT_PATH_ELLIPSIS) {
        const size_t slash = line.text.find_last_of(u"\\/");
        if (slash != std::u16string::npos) {
            const std::u16string tail = line.text.substr(slash);
            // Drops characters just before the last separator until the result fits:
            // "C:\dir\file.txt" is first tried as "C:\di...\file.txt". At keep 0 the
            // "...\file.txt" form is taken even if too wide. A separator at index 0 skips this
            // loop and falls through to the end ellipsis.
            for (size_t keep = slash; keep-- > 0;) {
                const std::u16string candidate = line.text.substr(0, keep) + dots + tail;
                if (layout.Width(candidate) <= width || keep == 0) {
                    line.text = candidate;
                    line.prefix.reset();
                    return;
                }
            }
        }
    }
    // Shortens one character at a time; if nothing fits, the dots alone remain, however narrow the
    // width.
    size_t keep = line.text.size();
    while (keep > 0 && layout.Width(line.text.substr(0, keep) + dots) > width) --keep;
    line.text = line.text.substr(0, keep) + dots;
    // The kept head has not moved, so a mark inside it still holds; one in the cut part would
    // point at the dots.
    if (line.prefix && *line.prefix >= keep) line.prefix.reset();
}

// The shared body of both entry points. Returns the text height, or 0 when the DC or its face is
// not found.
int Draw(HDC hdc, std::u16string_view text, LPRECT lprc, UINT format, LONG leftMargin, LONG rightMargin,
         int tabLength, std::u16string* modified) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return 0;
    Layout layout;
    layout.face = DcFace(*dc);
    if (layout.face == nullptr) return 0;
    Metrics(layout.face, layout.tm);
    layout.format = format;
    // A positive tabLength wins, then bits 8 to 15 of the format with DT_TABSTOP, then 8; a zero
    // in those bits also ends as 8 below. Four characters of average width 7 give stops 28 apart.
    const int tabChars = tabLength > 0 ? tabLength : (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    layout.tabWidth = layout.tm.tmAveCharWidth * (tabChars > 0 ? tabChars : 8);
    const LONG lineHeight = layout.tm.tmHeight + ((format & DT_EXTERNALLEADING) ? layout.tm.tmExternalLeading : 0);
    const RECT box{lprc->left + leftMargin, lprc->top, lprc->right - rightMargin, lprc->bottom};
    const LONG width = box.right - box.left;
    const bool single = (format & DT_SINGLELINE) != 0;

    // Lines of the text: one for DT_SINGLELINE (line breaks dropped), else one per break.
    std::vector<std::u16string> raw;
    if (single) {
        std::u16string one;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n') one.push_back(c);
        raw.push_back(one);
    } else {
        std::u16string current;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                raw.push_back(current);
                current.clear();
                // "\r\n" is one break, so its second half is skipped.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            } else {
                current.push_back(text[i]);
            }
        }
        // Pushed even when empty: "a\n" makes two lines and empty text makes one, so there is at
        // least one line from here on.
        raw.push_back(current);
    }
    std::vector<Line> lines;
    for (const std::u16string& r : raw) {
        // Markers go before wrapping and measuring, so they take up no width.
        Line line = StripPrefix(r, (format & DT_NOPREFIX) != 0);
        if ((format & DT_WORDBREAK) && !single) {
            for (Line& piece : Wrap(layout, line, width)) lines.push_back(piece);
        } else {
            lines.push_back(line);
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (Line& line : lines) Ellipsis(layout, line, width, format);
    // With several lines nothing is handed back, and the callers then leave their buffer alone.
    if (modified != nullptr && (format & DT_MODIFYSTRING) && lines.size() == 1) *modified = lines.front().text;

    LONG widest = 0;
    for (const Line& line : lines) widest = std::max(widest, layout.Width(line.text));
    const LONG height = lineHeight * static_cast<LONG>(lines.size());
    LONG top = box.top;
    // Vertical placement applies to single lines only. A box 30 high with a line of 16 starts 7
    // down when centred and 14 down at the bottom; a line taller than the box starts above it when
    // centred.
    if (single && (format & DT_VCENTER))
        top = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = box.bottom - lineHeight;

    // Left and top stay as given. The margins taken off for the box are added back, so the result
    // can serve as the drawing rectangle. Wrapping has already used the incoming width.
    if (format & DT_CALCRECT) {
        lprc->right = lprc->left + leftMargin + widest + rightMargin;
        lprc->bottom = lprc->top + height;
        return height;
    }

    Region allowed = Drawable(*dc);
    // Clips to the caller's whole rectangle, margins included, converted to surface coordinates
    // like the text positions below.
    if (!(format & DT_NOCLIP)) {
        const POINT a = ToSurface(*dc, lprc->left, lprc->top);
        const POINT b = ToSurface(*dc, lprc->right, lprc->bottom);
        allowed = Combine(allowed, Region::Of(RECT{a.x, a.y, b.x, b.y}), RGN_AND);
    }
    LONG y = top;
    for (const Line& line : lines) {
        // The same advances place the line and are passed to DrawRun, so alignment and drawing
        // agree on tabs.
        const std::vector<LONG> advances = layout.Advances(line.text);
        LONG w = 0;
        for (LONG a : advances) w += a;
        LONG x = box.left;
        // Centring wins if both flags are set. A line wider than the box gets a negative offset
        // and overhangs on both sides.
        if (format & DT_CENTER)
            x = box.left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = box.right - w;
        const POINT s = ToSurface(*dc, x, y);
        const bool showPrefix = !(format & DT_HIDEPREFIX);
        DrawRun(*dc, allowed, layout.face, line.text, s.x, s.y, &advances, dc->state.bkMode == OPAQUE,
                showPrefix ? line.prefix : std::nullopt, !(format & DT_PREFIXONLY));
        y += lineHeight;
    }
    // For a centred or bottom line the answer runs from the rectangle's top to the text's lower
    // edge: 7 + 16 = 23 in the centred example above.
    return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? (top - box.top) + height : height;
}

}  // namespace

extern "C" {

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    // Null text is accepted only with a count of 0, which reads as empty text; a negative count
    // means the text is zero-terminated.
    if (lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view text = cchText < 0 ? std::u16string_view(lpchText)
                                           : std::u16string_view(lpchText, size_t(cchText));
    std::u16string modified;
    const int answer = Draw(hdc, text, lprc, format, 0, 0, 0, &modified);
    // DT_MODIFYSTRING writes the shortened text back; the caller's buffer has room for
    // four more characters, as the documented contract asks of it.
    if ((format & DT_MODIFYSTRING) && !modified.empty() && modified != text) {
        auto* buffer = const_cast<LPWSTR>(lpchText);
        std::copy(modified.begin(), modified.end(), buffer);
        buffer[modified.size()] = 0;
    }
    return answer;
}

int WINAPI DrawTextExW(HDC hdc, LPWSTR lpchText, int cchText, LPRECT lprc, UINT format, LPDRAWTEXTPARAMS lpdtp) {
    // The size is checked before the other fields of the structure are read; a null structure is
    // allowed and means no margins and default tabs.
    if (lprc == nullptr || (lpchText == nullptr && cchText != 0) ||
        (lpdtp != nullptr && lpdtp->cbSize != sizeof(DRAWTEXTPARAMS))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view text = cchText < 0 ? std::u16string_view(lpchText)
                                           : std::u16string_view(lpchText, size_t(cchText));
    LONG leftMargin = 0, rightMargin = 0;
    int tabLength = 0;
    if (lpdtp != nullptr) {
        leftMargin = lpdtp->iLeftMargin;
        rightMargin = lpdtp->iRightMargin;
        tabLength = lpdtp->iTabLength;
    }
    std::u16string modified;
    const int answer = Draw(hdc, text, lprc, format, leftMargin, rightMargin, tabLength, &modified);
    // Left untouched when Draw returns 0.
    if (lpdtp != nullptr && answer != 0) lpdtp->uiLengthDrawn = static_cast<UINT>(text.size());
    if ((format & DT_MODIFYSTRING) && !modified.empty() && modified != text) {
        std::copy(modified.begin(), modified.end(), lpchText);
        lpchText[modified.size()] = 0;
    }
    return answer;
}

}  // extern "C"
