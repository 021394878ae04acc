// Text: extents from the font's own advances, metrics, DrawTextW's layout and measuring
// (the rectangle DT_CALCRECT answers is where the ink lands), ellipses and prefixes, and
// the enumeration of the installed fonts.
#include <platform/gdi.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"

namespace {

// The height goes to CreateFontW unchanged, so its sign matters: negative asks for an em size,
// positive for a cell height. The caller owns the font, and has to select it out of its DC before
// deleting it.
HFONT Font(int height, LPCWSTR face = u"MS Shell Dlg", int weight = FW_NORMAL) {
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// The length is passed explicitly, so the view needs no terminator and may cover a single
// character. A failed measurement is reported as a test failure and yields 0 from the zeroed size.
int Width(HDC dc, std::u16string_view text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size));
    return size.cx;
}

// Gives each test a fresh canvas with an 11 pixel font selected. The background mode is
// transparent, so that drawn text leaves just its glyphs as ink; a test that wants cell
// backgrounds has to switch to OPAQUE itself.
class GdiText : public ::testing::Test {
protected:
    GdiText() : canvas_(200, 80) {
        font_ = Font(-11);
        old_ = SelectObject(canvas_.dc(), font_);
        SetBkMode(canvas_.dc(), TRANSPARENT);
    }
    ~GdiText() override {
        // The destructor body runs before canvas_ is destroyed, so the DC is still there to take
        // its old font back, and font_ is no longer selected when it is deleted.
        SelectObject(canvas_.dc(), old_);
        DeleteObject(font_);
    }
    HDC dc() const { return canvas_.dc(); }

    Canvas canvas_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(GdiText, ExtentsAddUpTheAdvancesAndMetricsHangTogether) {
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // Internal leading is the part of the cell above the em square, so taking it off the cell
    // height has to give back the 11 requested as -11.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11) << "a negative height is the em size";
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
    // The bit reads opposite to its name: set means variable pitch, clear means fixed pitch, as
    // the Courier New check below expects.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH) << "set for a proportional font";

    const int whole = Width(dc(), u"Staple");
    int sum = 0;
    // Each view covers the loop's own copy of one character. The sum equals the whole width just
    // when no kerning is applied between neighbours, which other tests rely on to locate a letter
    // from the width of the text before it.
    for (char16_t c : std::u16string_view(u"Staple")) sum += Width(dc(), std::u16string_view(&c, 1));
    EXPECT_EQ(whole, sum);
    EXPECT_GT(Width(dc(), u"WWWW"), Width(dc(), u"iiii")) << "a proportional font";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc(), u"", 0, &size));
    EXPECT_EQ(size.cx, 0);
    // Empty text has no width but still reports the line height.
    EXPECT_EQ(size.cy, tm.tmHeight);

    // Bigger fonts measure bigger; a positive height is the cell height.
    HFONT big = Font(24);
    HGDIOBJ previous = SelectObject(dc(), big);
    TEXTMETRICW bigTm{};
    GetTextMetricsW(dc(), &bigTm);
    // Here the cell height itself is compared, without subtracting the leading, with one pixel of
    // slack for rounding.
    EXPECT_NEAR(bigTm.tmHeight, 24, 1);
    EXPECT_GT(Width(dc(), u"Staple"), whole);
    SelectObject(dc(), previous);
    DeleteObject(big);

    // Monospaced faces are fixed pitch.
    HFONT mono = Font(-12, u"Courier New");
    previous = SelectObject(dc(), mono);
    EXPECT_EQ(Width(dc(), u"WWWW"), Width(dc(), u"iiii"));
    TEXTMETRICW monoTm{};
    GetTextMetricsW(dc(), &monoTm);
    EXPECT_EQ(monoTm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    SelectObject(dc(), previous);
    DeleteObject(mono);
}

// A character's A, B and C widths add up to its advance; the ink (B) is where TextOutW puts the
// character's pixels, and a space has no ink.
TEST_F(GdiText, CharacterWidthsSplitTheAdvanceAroundTheInk) {
    HFONT big = Font(-40, u"MS Shell Dlg");
    HGDIOBJ previous = SelectObject(dc(), big);
    for (const char16_t c : std::u16string_view(u"AWfjl. ")) {
        ABC abc{};
        ASSERT_TRUE(GetCharABCWidthsW(dc(), c, c, &abc)) << char(c);
        // abcB is unsigned while A and C may be negative where a glyph overhangs its cell. Without
        // the cast the sum would be done in unsigned arithmetic.
        EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, Width(dc(), std::u16string_view(&c, 1))) << char(c);
        if (c == u' ') {
            EXPECT_EQ(abc.abcB, 0u);
            // A space leaves no pixels, so the ink checks below could not hold for it.
            continue;
        }
        EXPECT_GT(abc.abcB, 0u) << char(c);
        // The ink drawn from a pen at x 20 lies within 20 + A .. 20 + A + B.
        canvas_.Fill(RGB(255, 255, 255));
        // Starting at x 20 leaves room on the left for a glyph with a negative A width.
        TextOutW(dc(), 20, 10, &c, 1);
        const RECT ink = canvas_.Inked();
        ASSERT_LT(ink.left, ink.right) << char(c);
        EXPECT_GE(ink.left, 20 + abc.abcA) << char(c);
        // The ink's right edge is exclusive. With A = 2 and B = 10, ink may cover 22 up to but not
        // including 32.
        EXPECT_LE(ink.right, 20 + abc.abcA + static_cast<LONG>(abc.abcB)) << char(c);
    }
    // A range answers one record a character, as the characters one by one.
    ABC range[3] = {};
    // Both ends of the range are included, so a to c fills three records and the array must hold
    // that many.
    ASSERT_TRUE(GetCharABCWidthsW(dc(), u'a', u'c', range));
    for (UINT i = 0; i < 3; ++i) {
        ABC one{};
        ASSERT_TRUE(GetCharABCWidthsW(dc(), u'a' + i, u'a' + i, &one));
        EXPECT_EQ(range[i].abcA, one.abcA);
        EXPECT_EQ(range[i].abcB, one.abcB);
        EXPECT_EQ(range[i].abcC, one.abcC);
    }
    EXPECT_FALSE(GetCharABCWidthsW(dc(), u'c', u'a', range)) << "last before first";
    EXPECT_FALSE(GetCharABCWidthsW(dc(), u'a', u'a', nullptr));
    EXPECT_FALSE(GetCharABCWidthsW(nullptr, u'a', u'a', range));
    SelectObject(dc(), previous);
    DeleteObject(big);
}

// Measures each text with DT_CALCRECT, then draws it into exactly the rectangle that came back and
// compares the ink with it. A fault in either the measuring or the drawing therefore shows as a
// mismatch.
TEST_F(GdiText, TextLandsWhereDrawTextMeasuredIt) {
    struct Case {
        UINT format;
        std::u16string text;
        // 0 stands for a text whose line count depends on where it wraps; it is then checked just
        // for being taller than one line and staying within the width.
        int lines;
    };
    const Case cases[] = {
        {DT_SINGLELINE, u"Paper Size", 1},
        {DT_LEFT, u"Two\r\nlines", 2},
        {DT_WORDBREAK, u"Output the job in booklet order with covers", 0},
    };
    TEXTMETRICW tm{};
    GetTextMetricsW(dc(), &tm);
    for (const Case& c : cases) {
        canvas_.Fill(kWhite);
        // The width of 100 is the limit for word breaking. The height starts at zero, so the
        // bottom edge has to come from the measurement.
        RECT measured{10, 10, 110, 10};
        const int height = DrawTextW(dc(), c.text.c_str(), -1, &measured, c.format | DT_CALCRECT);
        EXPECT_EQ(height, measured.bottom - measured.top) << int(c.format);
        if (c.lines > 0) {
            // The carriage return and line feed count as one break, so the second case has to be
            // two line heights tall, not three.
            EXPECT_EQ(height, c.lines * tm.tmHeight) << int(c.format);
        } else {
            EXPECT_GT(height, tm.tmHeight) << "the sentence wraps";
            EXPECT_LE(measured.right, 110) << "within the width given";
        }
        EXPECT_EQ(canvas_.Count(kWhite), 200 * 80) << "measuring draws nothing";

        // DrawTextW takes a rectangle it may write to, so it gets a copy and measured stays intact
        // for the comparisons.
        RECT drawn = measured;
        EXPECT_EQ(DrawTextW(dc(), c.text.c_str(), -1, &drawn, c.format), height);
        const RECT ink = canvas_.Inked();
        // One pixel of slack is allowed sideways, where glyphs may overhang their advances;
        // vertically there is none.
        EXPECT_GE(ink.left, measured.left - 1) << int(c.format);
        EXPECT_LE(ink.right, measured.right + 1) << int(c.format);
        EXPECT_GE(ink.top, measured.top) << int(c.format);
        EXPECT_LE(ink.bottom, measured.bottom) << int(c.format);
        // Guards against a rectangle far larger than the text: one 60 wide needs ink more than 45
        // wide.
        EXPECT_GT(ink.right - ink.left, (measured.right - measured.left) * 3 / 4) << int(c.format);
    }
}

TEST_F(GdiText, DrawTextAlignsInTheRectangle) {
    const int w = Width(dc(), u"Tray");
    TEXTMETRICW tm{};
    GetTextMetricsW(dc(), &tm);
    struct Case {
        UINT format;
        LONG inkLeftFrom, inkLeftTo;  // where the ink starts
        LONG inkTopFrom, inkTopTo;
        // The answer runs from the rectangle's top to the bottom of the text, so it exceeds one
        // line when the text is moved down. In the 60 high box, DT_BOTTOM gives 60, and DT_VCENTER
        // with a 13 pixel line gives 23 + 13 = 36.
        int answer;
    };
    const RECT box{20, 10, 180, 70};
    // The box spans x 20 to 180 and y 10 to 70, so its centre is 100, 40. For a text 20 wide, the
    // ink may start at 159 to 162 when right aligned and at 89 to 92 when centred; the spread
    // allows for side bearings and rounding.
    const Case cases[] = {
        {DT_SINGLELINE, 20, 22, 10, 10 + tm.tmAscent, tm.tmHeight},
        {DT_SINGLELINE | DT_RIGHT, 180 - w - 1, 180 - w + 2, 10, 10 + tm.tmAscent, tm.tmHeight},
        {DT_SINGLELINE | DT_CENTER, 100 - w / 2 - 1, 100 - w / 2 + 2, 10, 10 + tm.tmAscent, tm.tmHeight},
        {DT_SINGLELINE | DT_BOTTOM, 20, 22, 70 - tm.tmHeight, 70, 60},
        {DT_SINGLELINE | DT_VCENTER, 20, 22, 40 - tm.tmHeight / 2, 40 + tm.tmHeight / 2,
         (60 - tm.tmHeight) / 2 + tm.tmHeight},
    };
    for (const Case& c : cases) {
        canvas_.Fill(kWhite);
        RECT r = box;
        EXPECT_EQ(DrawTextW(dc(), u"Tray", -1, &r, c.format), c.answer) << c.format;
        const RECT ink = canvas_.Inked();
        EXPECT_GE(ink.left, c.inkLeftFrom) << c.format;
        EXPECT_LE(ink.left, c.inkLeftTo) << c.format;
        EXPECT_GE(ink.top, c.inkTopFrom) << c.format;
        // A loose bound: the ink may end up to one line height below the lowest top allowed for
        // it.
        EXPECT_LE(ink.bottom, c.inkTopTo + tm.tmHeight) << c.format;
    }
}

TEST_F(GdiText, EllipsesShortenWhatDoesNotFit) {
    const std::u16string text = u"Punch holes in the upper left corner";
    const int full = Width(dc(), text);
    // Half the full width guarantees that the text cannot fit.
    RECT r{0, 0, full / 2, 20};
    EXPECT_GT(DrawTextW(dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT), 0);
    EXPECT_LE(r.right, full / 2);
    // The lower bound makes sure that no more is cut than needed: the result must come within two
    // wide letters of the limit.
    EXPECT_GT(r.right, full / 2 - Width(dc(), u"WW"));

    // DT_MODIFYSTRING hands back the text drawn.
    std::vector<WCHAR> buffer(text.begin(), text.end());
    // DT_MODIFYSTRING can lengthen the string by up to four characters. The five zeros leave room
    // for those and for the terminator, which the length of -1 also depends on.
    buffer.resize(buffer.size() + 5, 0);
    RECT box{0, 0, full / 2, 20};
    DrawTextW(dc(), buffer.data(), -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    const std::u16string shown(buffer.data());
    // At least one character must remain before the dots; this also keeps size() - 3 below from
    // wrapping around.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    // What precedes the dots has to be an unchanged beginning of the original text.
    EXPECT_EQ(text.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3));
    EXPECT_LE(Width(dc(), shown), full / 2);

    // A path keeps its last part.
    const std::u16string path = u"C:\\Users\\Public\\Documents\\Forms\\booklet.ini";
    std::vector<WCHAR> pathBuffer(path.begin(), path.end());
    pathBuffer.resize(pathBuffer.size() + 5, 0);
    // Wide enough for the file name, the dots and a few leading characters, but not for the whole
    // path. How much of the beginning survives is left open; the check below looks just for the
    // dots followed by the last part.
    RECT narrow{0, 0, Width(dc(), u"C:\\Us...\\booklet.ini") + 1, 20};
    DrawTextW(dc(), pathBuffer.data(), -1, &narrow, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    const std::u16string shortened(pathBuffer.data());
    EXPECT_NE(shortened.find(u"...\\booklet.ini"), std::u16string::npos) << std::string(shortened.begin(), shortened.end());

    // Text that fits is left alone.
    RECT wide{0, 0, 190, 20};
    // The rectangle's top is 0, so its new bottom equals the height returned. The assertion holds
    // wide.bottom by reference and reads it after the call has updated it.
    EXPECT_EQ(DrawTextW(dc(), u"Fits", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT), wide.bottom);
    EXPECT_EQ(wide.right, Width(dc(), u"Fits"));
}

TEST_F(GdiText, DrawTextExKeepsItsMargins) {
    // After the size come the tab length, the left margin 7, the right margin 5 and the length
    // drawn, which the call fills in.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 7, 5, 0};
    // A writable array, because DrawTextExW takes a non-const string.
    WCHAR text[] = u"Cover";
    RECT r{10, 0, 190, 30};
    const int height = DrawTextExW(dc(), text, -1, &r, DT_SINGLELINE | DT_CALCRECT, &params);
    EXPECT_GT(height, 0);
    // Both margins count towards the measured width, in pixels: a word 28 wide gives 10 + 7 + 28 +
    // 5 = 50.
    EXPECT_EQ(r.right, 10 + 7 + Width(dc(), u"Cover") + 5);
    canvas_.Fill(kWhite);
    RECT box{10, 0, 190, 30};
    // Right alignment stops at the right margin, so the word ends at 190 - 5 = 185, give or take
    // one pixel.
    EXPECT_EQ(DrawTextExW(dc(), text, -1, &box, DT_SINGLELINE | DT_RIGHT, &params), height);
    EXPECT_EQ(params.uiLengthDrawn, 5u);
    const RECT ink = canvas_.Inked();
    EXPECT_LE(ink.right, 190 - 5 + 1);
    EXPECT_GE(ink.left, 190 - 5 - Width(dc(), u"Cover") - 1);
    // A cbSize that does not match the structure makes the call fail with 0.
    params.cbSize = 4;
    EXPECT_EQ(DrawTextExW(dc(), text, -1, &box, DT_SINGLELINE, &params), 0);
}

TEST_F(GdiText, PrefixesUnderlineTheMarkedLetter) {
    RECT a{0, 0, 0, 0};
    RECT b{0, 0, 0, 0};
    RECT c{0, 0, 0, 0};
    DrawTextW(dc(), u"&Staple", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawTextW(dc(), u"Staple", -1, &b, DT_SINGLELINE | DT_CALCRECT);
    // With DT_NOPREFIX the ampersand is an ordinary character and takes up its own width.
    DrawTextW(dc(), u"&Staple", -1, &c, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(a.right, b.right) << "the marker takes no room";
    EXPECT_EQ(c.right, Width(dc(), u"&Staple"));
    RECT d{0, 0, 0, 0};
    DrawTextW(dc(), u"A&&B", -1, &d, DT_SINGLELINE | DT_CALCRECT);
    // A doubled ampersand stands for one literal ampersand and marks nothing.
    EXPECT_EQ(d.right, Width(dc(), u"A&B"));

    // The underline sits under the marked letter, below the baseline.
    TEXTMETRICW tm{};
    GetTextMetricsW(dc(), &tm);
    // Since advances simply add up, the marked p occupies x from before to before + letter.
    const int before = Width(dc(), u"Sta");
    const int letter = Width(dc(), u"p");
    RECT r{0, 0, 200, 40};
    DrawTextW(dc(), u"Sta&ple", -1, &r, DT_SINGLELINE);
    bool underlined = false;
    // The text starts at y 0, so the baseline lies at tmAscent. The p has a descender, so some ink
    // below the baseline proves nothing; a row counts as the underline when it is inked across the
    // letter, leaving out its edge pixels. With before = 15 and letter = 6, that is x 16 to 19.
    for (int y = tm.tmAscent + 1; y < tm.tmHeight + 1; ++y) {
        bool row = true;
        for (int x = before + 1; x < before + letter - 1; ++x) row = row && canvas_.At(x, y) != kWhite;
        underlined = underlined || row;
    }
    EXPECT_TRUE(underlined);
    canvas_.Fill(kWhite);
    DrawTextW(dc(), u"Sta&ple", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    canvas_.Fill(kWhite);
    // DT_PREFIXONLY leaves the glyphs out but keeps the layout, so the line must still sit beneath
    // the p.
    DrawTextW(dc(), u"Sta&ple", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
    const RECT ink = canvas_.Inked();
    EXPECT_GE(ink.left, before);
    EXPECT_LE(ink.right, before + letter);
    EXPECT_GT(ink.top, tm.tmAscent) << "only the underline";
}

TEST_F(GdiText, TextOutFollowsAlignmentAndBackground) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc(), &tm);
    const int w = Width(dc(), u"Duplex");
    SetBkMode(dc(), OPAQUE);
    SetBkColor(dc(), kBlue);
    ASSERT_TRUE(TextOutW(dc(), 10, 20, u"Duplex", 6));
    EXPECT_EQ(canvas_.At(10, 20), kBlue) << "the cell's background";
    // The last pixel inside the cell. With a width of 35 and a height of 13, the cell covers x 10
    // to 44 and y 20 to 32, and the first pixel beyond it must stay white.
    EXPECT_EQ(canvas_.At(10 + w - 1, 20 + tm.tmHeight - 1), kBlue);
    EXPECT_EQ(canvas_.At(10 + w, 20), kWhite);
    EXPECT_EQ(canvas_.At(9, 20), kWhite);

    canvas_.Fill(kWhite);
    SetBkMode(dc(), TRANSPARENT);
    // The reference point is now the right end of the baseline, so the text extends left from 150,
    // and from 50 up by the ascent and down by the descent.
    SetTextAlign(dc(), TA_RIGHT | TA_BASELINE);
    ASSERT_TRUE(TextOutW(dc(), 150, 50, u"Duplex", 6));
    const RECT ink = canvas_.Inked();
    EXPECT_LE(ink.right, 151);
    EXPECT_GE(ink.left, 150 - w - 1);
    EXPECT_LE(ink.bottom, 50 + tm.tmDescent);
    EXPECT_GE(ink.top, 50 - tm.tmAscent);

    SetTextAlign(dc(), TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(dc(), 5, 5, nullptr);
    // Under TA_UPDATECP the coordinates passed are ignored: the text starts at the current
    // position, 5, 5, and moves it on by the advance.
    TextOutW(dc(), 0, 0, u"Duplex", 6);
    POINT at{};
    // MoveToEx hands back the position it replaces, which is how the moved position is read.
    MoveToEx(dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 5 + w);
    // Without this reset the ExtTextOutW call below would start at the current position instead of
    // 10, 10.
    SetTextAlign(dc(), TA_LEFT | TA_TOP);

    // ExtTextOutW's opaque rectangle and clipping.
    canvas_.Fill(kWhite);
    const RECT clip{0, 0, 30, 30};
    // ETO_OPAQUE fills the rectangle with the background colour, still blue from above, even
    // though the mode is TRANSPARENT. The word would run past x 30, so the ink ending there shows
    // that it was clipped.
    ExtTextOutW(dc(), 10, 10, ETO_OPAQUE | ETO_CLIPPED, &clip, u"Booklet", 7, nullptr);
    EXPECT_EQ(canvas_.At(0, 0), kBlue);
    EXPECT_EQ(canvas_.At(29, 29), kBlue);
    EXPECT_EQ(canvas_.Inked().right, 30);
}

TEST(GdiFonts, EnumerationListsTheInstalledFamilies) {
    // The desktop window's DC is the screen's.
    HDC desktop = GetDC(GetDesktopWindow());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(GetDeviceCaps(desktop, LOGPIXELSX), 96);
    ReleaseDC(GetDesktopWindow(), desktop);
    HDC screen = GetDC(nullptr);
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::u16string> families;
    // The lambda captures nothing, so that it converts to the plain callback type; the list
    // travels through the LPARAM. Returning 1 keeps the enumeration going.
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) -> int {
        EXPECT_EQ(type, DWORD(TRUETYPE_FONTTYPE));
        EXPECT_GT(tm->tmHeight, 0);
        reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(lf->lfFaceName);
        return 1;
    };
    // The result is the callback's last return value, here 1.
    EXPECT_EQ(EnumFontFamiliesExW(screen, &all, collect, reinterpret_cast<LPARAM>(&families), 0), 1);
    auto has = [&](std::u16string_view name) {
        return std::find(families.begin(), families.end(), name) != families.end();
    };
    EXPECT_TRUE(has(u"Arial"));
    EXPECT_TRUE(has(u"Courier New"));
    EXPECT_TRUE(has(u"MS Gothic"));

    // A named family, in the Japanese set only.
    LOGFONTW japanese{};
    japanese.lfCharSet = SHIFTJIS_CHARSET;
    std::u16string_view name = u"MS Gothic";
    std::copy(name.begin(), name.end(), japanese.lfFaceName);
    families.clear();
    EnumFontFamiliesExW(screen, &japanese, collect, reinterpret_cast<LPARAM>(&families), 0);
    // Comparing the whole list also makes sure the family is reported once, not once a style.
    EXPECT_EQ(families, std::vector<std::u16string>{u"MS Gothic"});
    std::copy(std::u16string_view(u"Tahoma\0\0\0", 9).begin(), std::u16string_view(u"Tahoma\0\0\0", 9).end(),
              japanese.lfFaceName);
    families.clear();
    // The callback is not called when nothing matches, and the result is still 1, so success alone
    // does not mean that a font was found.
    EXPECT_EQ(EnumFontFamiliesExW(screen, &japanese, collect, reinterpret_cast<LPARAM>(&families), 0), 1);
    EXPECT_TRUE(families.empty()) << "no Japanese in that family";

    // EnumFontFamiliesW with a family name lists that family's styles.
    families.clear();
    std::vector<LONG> weights;
    auto styles = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        reinterpret_cast<std::vector<LONG>*>(p)->push_back(lf->lfWeight);
        EXPECT_EQ(std::u16string_view(lf->lfFaceName), u"Courier New");
        return 1;
    };
    EnumFontFamiliesW(screen, u"Courier New", styles, reinterpret_cast<LPARAM>(&weights));
    EXPECT_NE(std::find(weights.begin(), weights.end(), FW_NORMAL), weights.end());
    EXPECT_NE(std::find(weights.begin(), weights.end(), FW_BOLD), weights.end());

    // A procedure that answers 0 stops the enumeration, and its answer is returned.
    int calls = 0;
    auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
        ++*reinterpret_cast<int*>(p);
        return 0;
    };
    EXPECT_EQ(EnumFontFamiliesExW(screen, &all, stop, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1);
    ReleaseDC(nullptr, screen);
}

}  // namespace
