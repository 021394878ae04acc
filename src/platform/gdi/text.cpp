// Text: TextOutW and ExtTextOutW with the DC's alignment and background, measuring
// (GetTextExtentPoint32W, GetTextMetricsW), and font enumeration of the faces the screen lists.
// Text mixes its colour into the surface by glyph coverage; ROP2 does not apply to text.
#include <algorithm>
#include <cstring>

#include "fonts.h"
#include "gdi_internal.h"
#include "text_draw.h"

namespace plat::gdi {

namespace {

// The font selected into the DC, else the system font.
Object* DcFont(Dc& dc) {
    Object* o = Find(dc.state.font, OBJ_FONT);
    // The system font also stands in when the DC's handle no longer finds a font object.
    return o != nullptr ? o : Find(Stock(SYSTEM_FONT), OBJ_FONT);
}

}  // namespace

// Null when there is no font object or the font cannot be realised; callers must test for it.
Face* DcFace(Dc& dc) {
    Object* o = DcFont(dc);
    return o != nullptr ? Realise(o->font) : nullptr;
}

// Draws one level run in surface coordinates: the background first, then the glyphs, then the
// lines over both. x and top are the cell's top left corner, and no pixel outside allowed is
// touched. Null advances mean the font's own; underlined is the index of a single character to
// underline; with glyphs false only the background and the lines are drawn.
void DrawRun(Dc& dc, const Region& allowed, Face* face, std::u16string_view text, LONG x, LONG top,
             const std::vector<LONG>* advances, bool opaque, std::optional<size_t> underlined, bool glyphs) {
    Bitmap* target = Target(dc);
    if (target == nullptr || face == nullptr) return;
    TEXTMETRICW tm{};
    Metrics(face, tm);
    const GlyphRun run = Measure(face, text);
    // Given advances replace the measured ones for the width, the glyph positions and the
    // underline alike. They should hold one value per character, as the underline below indexes
    // them by character.
    const std::vector<LONG>& step = advances != nullptr ? *advances : run.advances;
    LONG width = 0;
    for (size_t i = 0; i < text.size() && i < step.size(); ++i) width += step[i];
    const DWORD ink = ToRgb(dc.state.textColor);
    if (opaque) {
        const DWORD bk = ToRgb(dc.state.bkColor);
        // Each rectangle is intersected with the cell before the loops, so no pixel needs its own
        // clip test.
        for (const RECT& a : allowed.rects)
            for (LONG y = std::max(a.top, top); y < std::min(a.bottom, top + tm.tmHeight); ++y)
                for (LONG px = std::max(a.left, x); px < std::min(a.right, x + width); ++px) target->Set(px, y, bk);
    }
    const LONG baseline = top + tm.tmAscent;
    if (glyphs)
        Render(face, text, x, baseline, advances, [&](LONG px, LONG py, BYTE coverage) {
            if (!allowed.Contains(px, py)) return;
            // Full coverage needs no mixing, which saves reading the surface for the inside of a
            // glyph.
            if (coverage == 255) {
                target->Set(px, py, ink);
                return;
            }
            const DWORD d = target->Get(px, py);
            DWORD out = 0;
            // Mixes each of the three colour bytes by coverage; adding 127 rounds the division to
            // the nearest value. White ink on black at coverage 128 gives (255 * 128 + 127) / 255
            // = 128. The top byte of the result stays 0.
            for (int shift = 0; shift < 24; shift += 8) {
                const DWORD a = (ink >> shift) & 0xFF, b = (d >> shift) & 0xFF;
                out |= ((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
            }
            target->Set(px, py, out);
        });
    LONG underlineOffset = 1, thickness = 1, strikeOffset = 0;
    Decorations(face, underlineOffset, thickness, strikeOffset);
    // Fills columns x0 up to but not including x1, thickness rows down from y0, in the text
    // colour.
    auto bar = [&](LONG x0, LONG x1, LONG y0) {
        for (LONG y = y0; y < y0 + thickness; ++y)
            for (LONG px = x0; px < x1; ++px)
                if (allowed.Contains(px, y)) target->Set(px, y, ink);
    };
    if (tm.tmUnderlined) bar(x, x + width, baseline + underlineOffset);
    if (tm.tmStruckOut) bar(x, x + width, baseline - strikeOffset);
    // Skips the advances before the character to find its left edge: with steps 7, 8 and 6 and
    // index 2, the bar starts at x + 15 and is 6 wide. An index past the text draws nothing.
    if (underlined && *underlined < text.size()) {
        LONG start = x;
        for (size_t i = 0; i < *underlined; ++i) start += step[i];
        bar(start, start + step[*underlined], baseline + underlineOffset);
    }
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// The precisions the enumeration gives a TrueType font (OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS).
constexpr BYTE kOutStrokePrecision = 3;
constexpr BYTE kClipStrokePrecision = 2;

// The view points into the caller's string and copies nothing. A negative count reads up to the
// terminating zero; otherwise exactly c characters are taken, zeros among them included.
std::u16string_view Text(LPCWSTR s, int c) {
    if (s == nullptr) return {};
    if (c < 0) return std::u16string_view(s);
    return std::u16string_view(s, size_t(c));
}

// Does the work of TextOutW and ExtTextOutW under one lock: fills or clips to the rectangle, turns
// the alignment into a top left corner, moves the current position, then draws the run level or
// turned.
BOOL Out(HDC hdc, int x, int y, UINT options, const RECT* lprect, std::u16string_view text, const INT* lpDx) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    Face* face = DcFace(*dc);
    if (face == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    TEXTMETRICW tm{};
    Metrics(face, tm);
    Region allowed = Drawable(*dc);
    // The rectangle matters only with one of these two options. An empty or reversed one gives an
    // empty region, so ETO_OPAQUE fills nothing and ETO_CLIPPED hides the text.
    if (lprect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const POINT a = ToSurface(*dc, lprect->left, lprect->top);
        const POINT b = ToSurface(*dc, lprect->right, lprect->bottom);
        const Region box = Region::Of(RECT{a.x, a.y, b.x, b.y});
        // The fill does not depend on the text, so an empty string with ETO_OPAQUE still paints
        // the rectangle.
        if (options & ETO_OPAQUE) {
            Bitmap* target = Target(*dc);
            const DWORD bk = ToRgb(dc->state.bkColor);
            for (const RECT& r : Combine(allowed, box, RGN_AND).rects)
                for (LONG py = r.top; py < r.bottom; ++py)
                    for (LONG px = r.left; px < r.right; ++px) target->Set(px, py, bk);
        }
        if (options & ETO_CLIPPED) allowed = Combine(allowed, box, RGN_AND);
    }
    std::vector<LONG> advances;
    // The caller's array must hold one advance for each character of the text.
    if (lpDx != nullptr)
        advances.assign(lpDx, lpDx + text.size());
    else
        advances = Measure(face, text).advances;
    LONG width = 0;
    for (LONG a : advances) width += a;
    const UINT align = dc->state.textAlign;
    POINT at{x, y};
    // The stored position replaces x and y altogether.
    if (align & TA_UPDATECP) at = dc->state.position;
    LONG left = at.x;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole mask is compared, and first; testing
    // TA_RIGHT before it would set centred text to the right. Centred at 100, a width of 41 starts
    // at 100 - 20 = 80.
    if ((align & TA_CENTER) == TA_CENTER)
        left = at.x - width / 2;
    else if (align & TA_RIGHT)
        left = at.x - width;
    LONG top = at.y;
    // TA_BASELINE likewise contains the bit of TA_BOTTOM and has to be tested first. With neither,
    // y is already the top of the cell.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = at.y - tm.tmAscent;
    else if (align & TA_BOTTOM)
        top = at.y - tm.tmHeight;
    // With TA_UPDATECP the position moves past the text (centred text leaves it in place).
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        dc->state.position.x = (align & TA_RIGHT) ? at.x - width : at.x + width;
    // Alignment is worked out in the DC's logical coordinates; only the finished corner is
    // converted to the surface.
    const POINT s = ToSurface(*dc, left, top);
    const Object* font = Find(dc->state.font, OBJ_FONT);
    // Escapement is in tenths of a degree, so whole turns (0, 3600, -3600) take the level path
    // below, while 900 or -900 is turned. The lookup is of the selected font itself, so text in
    // the fallback system font is level.
    if (font != nullptr && font->font.lfEscapement % 3600 != 0) {
        DrawTurnedRun(*dc, allowed, face, text, s.x, s.y, &advances, font->font.lfEscapement, ToSurface(*dc, at.x, at.y));
        return TRUE;
    }
    // The advances are handed on even when they were measured here, so the run is drawn with the
    // same widths it was aligned by.
    DrawRun(*dc, allowed, face, text, s.x, s.y, &advances, dc->state.bkMode == OPAQUE, std::nullopt, true);
    return TRUE;
}

// The realised font of a DC and its metrics; null when the handle is no DC.
Face* FaceOfDc(HDC hdc, TEXTMETRICW& tm) {
    // The caller must hold the lock for as long as it uses the face. tm is left untouched when the
    // answer is null.
    Dc* dc = FindDc(hdc);
    Face* face = dc != nullptr ? DcFace(*dc) : nullptr;
    if (face != nullptr) Metrics(face, tm);
    return face;
}

// Character sets without a case here get an empty script name.
std::u16string_view ScriptName(BYTE charset) {
    switch (charset) {
    case ANSI_CHARSET: return u"Western";
    case EASTEUROPE_CHARSET: return u"Central European";
    case RUSSIAN_CHARSET: return u"Cyrillic";
    case SHIFTJIS_CHARSET: return u"Japanese";
    case GB2312_CHARSET: return u"CHINESE_GB2312";
    case HANGEUL_CHARSET: return u"Hangul";
    case CHINESEBIG5_CHARSET: return u"CHINESE_BIG5";
    case SYMBOL_CHARSET: return u"Symbol";
    default: return u"";
    }
}

// Folds only A to Z; other letters must match exactly in SameFamily.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameFamily(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

template <size_t N>
void Put(WCHAR (&field)[N], std::u16string_view text) {
    // Clearing the whole field ends the text with a zero and wipes a longer name left by a copied
    // entry. At most N - 1 characters are kept: a name of 40 in a 32-character field is cut to 31.
    std::fill(std::begin(field), std::end(field), 0);
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// Calls the procedure for the listed families (or, for a named family, its styles) in the
// character set (DEFAULT_CHARSET: each set each font covers). A face the font mapping draws
// with an installed family is told by its own name, with the metrics and character sets of
// the face it is drawn with; the installed families it covers are not listed.
int Enumerate(std::u16string_view face, BYTE charset, FONTENUMPROCW proc, LPARAM lParam, bool eachCharset) {
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct Entry {
        ENUMLOGFONTEXW elf{};
        NEWTEXTMETRICEXW ntm{};
    };
    // Everything is gathered here under the lock, and the procedure is called only after the block
    // that holds it has ended.
    std::vector<Entry> entries;
    Entry base;
    {
        GdiLock lock(Mutex());
        const bool hidden = InstalledFontFamiliesHidden();
        static const std::vector<ListedFamily> kNone;
        // When the installed families are hidden the loop runs over an empty list, and only the
        // added families further down are told.
        for (const ListedFamily& listed : hidden ? kNone : ListedFamilies()) {
            if (!face.empty() && !SameFamily(listed.name, face)) continue;
            // A face listed for a family of another name takes the Windows style names.
            const bool standIn = listed.name != listed.family;
            std::vector<const FontFile*> styles = Styles(listed.family);
            // Without a name, one font of each family: its regular face.
            if (face.empty() && styles.size() > 1) styles.resize(1);
            for (const FontFile* file : styles) {
                const FontFile& f = *file;
                std::vector<BYTE> sets;
                // The default set gives one entry for each set the font covers, or just the font's
                // first when eachCharset is false. A specific set gives one entry if the font
                // covers it; otherwise sets stays empty and the font is passed over.
                if (charset == DEFAULT_CHARSET)
                    sets = eachCharset ? f.charsets : std::vector<BYTE>{f.charsets.front()};
                else if (std::find(f.charsets.begin(), f.charsets.end(), charset) != f.charsets.end())
                    sets = {charset};
                const bool bold = f.weight >= FW_BOLD;
                std::u16string style = f.style;
                if (standIn) style = bold && f.italic ? u"Bold Italic" : bold ? u"Bold" : f.italic ? u"Italic" : u"Regular";
                std::u16string full = listed.name;
                // The full name adds the style only when it tells something: "Sans" in bold
                // becomes "Sans Bold", while its regular face stays "Sans".
                if (style != u"Regular" && style != u"Book" && !style.empty()) full += u" " + style;
                for (BYTE set : sets) {
                    Entry e;
                    // The same LOGFONTW serves twice: first as the request that Realise gets, at
                    // height 16, then, overwritten below, as the description handed to the
                    // procedure.
                    LOGFONTW& lf = e.elf.elfLogFont;
                    lf.lfHeight = 16;
                    lf.lfWeight = f.weight;
                    lf.lfItalic = f.italic;
                    lf.lfCharSet = set;
                    lf.lfOutPrecision = OUT_TT_PRECIS;
                    Put(lf.lfFaceName, listed.name);
                    Face* realised = Realise(lf);
                    TEXTMETRICW tm{};
                    UINT em = 0, cellHeight = 0, averageWidth = 0;
                    // A face that cannot be realised is still listed, with its metrics left at
                    // zero.
                    if (realised != nullptr) {
                        Metrics(realised, tm);
                        NotionalMetrics(realised, em, cellHeight, averageWidth);
                    }
                    // Set after Metrics has filled tm, so that each entry reports the character
                    // set it stands for.
                    tm.tmCharSet = set;
                    lf.lfHeight = tm.tmHeight;
                    lf.lfWidth = tm.tmAveCharWidth;
                    // What the enumeration tells of a TrueType font's precision and quality.
                    lf.lfOutPrecision = kOutStrokePrecision;
                    lf.lfClipPrecision = kClipStrokePrecision;
                    lf.lfQuality = DRAFT_QUALITY;
                    // Only the family, in the upper four bits, comes from the metrics. The low
                    // bits mean something else in a TEXTMETRICW than in a LOGFONTW, so the pitch
                    // is taken from the font file: 0x27 for a proportional font becomes 0x22.
                    lf.lfPitchAndFamily =
                        BYTE((tm.tmPitchAndFamily & 0xF0) | (f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));
                    // NEWTEXTMETRICW begins with the fields of TEXTMETRICW, so one copy fills
                    // them; the flags and the design unit sizes lie beyond and are set separately.
                    std::memcpy(&e.ntm.ntmTm, &tm, sizeof tm);
                    // Bold starts at FW_BOLD (700), so an upright face of weight 600 is flagged as
                    // regular.
                    e.ntm.ntmTm.ntmFlags =
                        (f.italic ? NTM_ITALIC : 0) | (bold ? NTM_BOLD : 0) | (!f.italic && !bold ? NTM_REGULAR : 0);
                    // In the font's design units.
                    e.ntm.ntmTm.ntmSizeEM = em;
                    e.ntm.ntmTm.ntmCellHeight = cellHeight;
                    e.ntm.ntmTm.ntmAvgWidth = averageWidth;
                    Put(e.elf.elfFullName, full);
                    Put(e.elf.elfStyle, style);
                    Put(e.elf.elfScript, ScriptName(set));
                    entries.push_back(e);
                }
            }
        }
        // Families a test added are drawn with the default face: its metrics.
        if (!Catalogue().empty()) {
            // This entry is the pattern for the added families, which replace its name, pitch and
            // character set but keep its metrics. With an empty catalogue it stays all zero.
            LOGFONTW& lf = base.elf.elfLogFont;
            lf.lfHeight = 16;
            lf.lfCharSet = DEFAULT_CHARSET;
            Put(lf.lfFaceName, Catalogue().front().family);
            TEXTMETRICW tm{};
            if (Face* realised = Realise(lf)) Metrics(realised, tm);
            lf.lfHeight = tm.tmHeight;
            lf.lfWidth = tm.tmAveCharWidth;
            std::memcpy(&base.ntm.ntmTm, &tm, sizeof tm);
        }
    }
    // The procedure runs without the lock: it may draw or create fonts.
    int answer = 1;
    // The procedure gets pointers to the first members, so it can cast them back to ENUMLOGFONTEXW
    // and NEWTEXTMETRICEXW. Its last answer is returned, or 1 if it was never called; a 0 ends the
    // enumeration at once, added families included.
    for (const Entry& e : entries) {
        answer = proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm), TRUETYPE_FONTTYPE, lParam);
        if (answer == 0) return answer;
    }
    // Families a test added, with their own name and type.
    for (const PlatFontFamily& extra : ExtraFontFamilies()) {
        if (!face.empty() && !SameFamily(extra.face, face)) continue;
        Entry e = base;
        Put(e.elf.elfLogFont.lfFaceName, extra.face);
        e.elf.elfLogFont.lfPitchAndFamily = extra.pitchAndFamily;
        e.elf.elfLogFont.lfCharSet = extra.charSet;
        Put(e.elf.elfFullName, extra.face);
        answer = proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm), extra.fontType, lParam);
        if (answer == 0) break;
    }
    return answer;
}

}  // namespace

extern "C" {

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    // A null string is accepted with a count of 0, which draws nothing but still needs a DC with a
    // usable font.
    if (c < 0 || (lpString == nullptr && c > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Out(hdc, x, y, 0, nullptr, Text(lpString, c), nullptr);
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT* lpDx) {
    // A null string with no characters is allowed, as callers use it with ETO_OPAQUE just to fill
    // a rectangle.
    if (lpString == nullptr && c > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Out(hdc, x, y, options, lprect, Text(lpString, static_cast<int>(c)), lpDx);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    if (c < 0 || psizl == nullptr || (lpString == nullptr && c > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiLock lock(Mutex());
    TEXTMETRICW tm{};
    Face* face = FaceOfDc(hdc, tm);
    if (face == nullptr) return FALSE;
    psizl->cx = Measure(face, Text(lpString, c)).width;
    // The height is the font's cell height, whatever the characters are, so an empty string has it
    // too.
    psizl->cy = tm.tmHeight;
    return TRUE;
}

BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC) {
    if (lpABC == nullptr || wLast < wFirst || wLast > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiLock lock(Mutex());
    TEXTMETRICW tm{};
    Face* face = FaceOfDc(hdc, tm);
    if (face == nullptr) return FALSE;
    // The array needs wLast - wFirst + 1 elements: characters 65 to 90 fill 26. The counter is
    // wider than 16 bits so that the loop can end when wLast is 0xFFFF.
    for (UINT c = wFirst; c <= wLast; ++c) lpABC[c - wFirst] = CharWidths(face, static_cast<char16_t>(c));
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    if (lptm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiLock lock(Mutex());
    return FaceOfDc(hdc, *lptm) != nullptr;
}

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return 0;
    Object* font = DcFont(*dc);
    Face* face = font != nullptr ? Realise(font->font) : nullptr;
    if (face == nullptr) return 0;
    const std::u16string name = FaceName(font->font, face);
    // A null buffer asks for the size needed, terminator included, whereas the count returned
    // after copying leaves it out: a name of 5 characters gives 6 here and 5 below.
    if (lpName == nullptr) return static_cast<int>(name.size()) + 1;
    if (c <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Leaves room for the terminator: a buffer of 4 takes 3 characters, and the answer is 3.
    const size_t n = std::min(name.size(), size_t(c - 1));
    std::copy_n(name.begin(), n, lpName);
    lpName[n] = 0;
    return static_cast<int>(n);
}

int WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD dwFlags) {
    (void)dwFlags;
    {
        // The DC is only checked for existence. The lock ends with this block, before Enumerate
        // calls the procedure.
        GdiLock lock(Mutex());
        if (FindDc(hdc) == nullptr) return 0;
    }
    if (lpLogfont == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An empty face name lists one face of each family; a name lists that family's styles. Each
    // comes once per character set when DEFAULT_CHARSET is asked for.
    return Enumerate(std::u16string_view(lpLogfont->lfFaceName), lpLogfont->lfCharSet, lpProc, lParam, true);
}

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam) {
    {
        GdiLock lock(Mutex());
        if (FindDc(hdc) == nullptr) return 0;
    }
    // A null name lists all families. Passing false gives each font once, under its first
    // character set, where EnumFontFamiliesExW repeats it for every set.
    return Enumerate(lpLogfont != nullptr ? std::u16string_view(lpLogfont) : std::u16string_view(), DEFAULT_CHARSET,
                     lpProc, lParam, false);
}

}  // extern "C"
