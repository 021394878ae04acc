// DrvTextOut through the engine stand-in's real fonts: the font record and the form each
// string takes (run, cells, outlines, bitmap glyphs with downloads), the font-selection and
// glyph caches across strings and pages, colours and rectangles, and the checks of what the
// engine hands over.
#include <platform/control.h>
#include <platform/engine_text_control.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "path_fixture.h"
#include "state_page.h"
#include "text_glyph_pack.h"

namespace {

struct TextRecord {
    std::uint8_t opcode;
    std::vector<std::uint8_t> bytes;
};

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The records of a page with the text records' lengths as well; an unknown opcode ends it.
std::vector<TextRecord> Walk(const std::vector<std::uint8_t>& page) {
    using path_test::Get32;
    std::vector<TextRecord> out;
    size_t i = 0;
    while (i + 4 <= page.size()) {
        const std::uint8_t* r = page.data() + i;
        const size_t left = page.size() - i;
        size_t n = 0;
        switch (r[0]) {
            case 0x10: case 0x11: case 0x12: case 0x13: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55:
            case 0x57:
                n = left >= 8 ? Get32(r + 4) : 0;
                break;
            case 0x50: case 0x56: n = left >= 16 ? Get16(r + 14) : 0; break;
            case 0x30: n = r[1]; break;
            case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: n = 4; break;
            case 0x33: case 0x36: n = 8; break;
            case 0x40: n = left >= 6 ? (6 + Get16(r + 4) + 3) & ~size_t{3} : 0; break;
            default: n = 0;
        }
        if (n == 0 || n > left) {
            out.push_back(TextRecord{0, {}});
            break;
        }
        out.push_back(TextRecord{r[0], std::vector<std::uint8_t>(r, r + n)});
        i += n;
    }
    return out;
}

int Count(const std::vector<TextRecord>& rs, std::uint8_t op) {
    int n = 0;
    for (const TextRecord& r : rs) n += r.opcode == op;
    return n;
}

const TextRecord* First(const std::vector<TextRecord>& rs, std::uint8_t op) {
    for (const TextRecord& r : rs)
        if (r.opcode == op) return &r;
    return nullptr;
}

// A font over a real file that presents the given family and face names.
PlatFontSpec NamedFont(const char* file, LONG em, std::u16string family, std::u16string face,
                       bool mirrored = false) {
    PlatFontSpec spec{file, em, 0, mirrored};
    spec.familyName = std::move(family);
    spec.faceName = std::move(face);
    return spec;
}

class TextOutTest : public PathFixture {
protected:
    BOOL Draw(PlatFont& font, PlatString& str, BRUSHOBJ* fore = nullptr, RECTL* opaque = nullptr,
              BRUSHOBJ* opaqueBrush = nullptr, RECTL* extra = nullptr) {
        BRUSHOBJ black{};
        return DrvTextOut(target_, str.object(), font.object(), nullptr, extra, opaque,
                          fore != nullptr ? fore : &black, opaqueBrush, nullptr, 0x0D0D);
    }
    std::vector<TextRecord> Take() { return Walk(TakeAll()); }
    void BitmapMode() { pdev_->deviceFontMode = 1; }
    // A cross-hatched pattern brush on the page's surface.
    PlatBrushSpec CrossHatchSpec() const {
        PlatBrushSpec spec;
        spec.target = target_;
        spec.hatch = HS_CROSS;
        return spec;
    }
};

TEST_F(TextOutTest, HorizontalTextIsOneRunAfterOneFontRecordPerPage) {
    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hello", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, s));
    auto rs = Take();
    ASSERT_EQ(Count(rs, 0), 0);
    const TextRecord* f = First(rs, 0x50);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(f->bytes.data() + 24), "DejaVu Sans");
    EXPECT_EQ(Get16(f->bytes.data() + 4) & 0x0008, 0x0008);  // kind 2: selected by name
    EXPECT_EQ(Get16(f->bytes.data() + 12), 40);              // em height
    EXPECT_EQ(Get16(f->bytes.data() + 8), 0);                // angle
    const TextRecord* run = First(rs, 0x52);
    ASSERT_NE(run, nullptr);
    const std::uint8_t* r = run->bytes.data();
    EXPECT_EQ(r[2], 0x80);  // an advance per code
    EXPECT_EQ(Get16(r + 32), 5);
    const GLYPHPOS* gp = s.object()->pgp;
    EXPECT_EQ(path_test::GetS32(r + 24), gp[0].ptl.x);
    EXPECT_LT(path_test::GetS32(r + 28), 300 - 25);  // the cell top: the baseline less the ascent
    for (int k = 0; k < 4; ++k) EXPECT_EQ(path_test::GetS16(r + 36 + 2 * k), gp[k + 1].ptl.x - gp[k].ptl.x) << k;
    EXPECT_EQ(path_test::GetS16(r + 36 + 8), 0);
    EXPECT_EQ(Get16(r + 36 + 10), u'H');
    EXPECT_EQ(Get16(r + 36 + 18), u'o');

    // The same font again on the page: no font record; on the next page: one.
    ASSERT_TRUE(Draw(font, s));
    rs = Take();
    EXPECT_EQ(Count(rs, 0x50), 0);
    EXPECT_EQ(Count(rs, 0x52), 1);
    GrResetPageStateCaches(pdev_);
    ASSERT_TRUE(Draw(font, s));
    EXPECT_EQ(Count(Take(), 0x50), 1);
}

TEST_F(TextOutTest, EachFormFollowsTheFontAndTransform) {
    struct Case {
        const char* name;
        PlatFontSpec font;
        std::uint8_t opcode;   // the glyph records expected
        int records;
        std::uint8_t form;     // [2] of those records
    };
    const Case cases[] = {
        {"fixed pitch: one run with one advance", {"mono", 30}, 0x52, 1, 0x00},
        {"turned: one cell a glyph", {"sans", 30, 450}, 0x51, 3, 0},
        {"mirrored: one outline a glyph", {"serif", 30, 0, true}, 0x51, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatFont font(c.font);
        PlatString s(font, {u"abc", POINTL{50, 400}});
        ASSERT_TRUE(Draw(font, s));
        const auto rs = Take();
        ASSERT_EQ(Count(rs, 0), 0);
        EXPECT_EQ(Count(rs, c.opcode), c.records);
        EXPECT_EQ(First(rs, c.opcode)->bytes[2], c.form);
        if (c.opcode == 0x51 && c.form == 1) {
            // An outline's cell is the glyph's bounds; its path data follows the header.
            const auto& b = First(rs, 0x51)->bytes;
            EXPECT_GT(b.size(), 36u + 28u);
            EXPECT_LT(path_test::GetS32(b.data() + 8), path_test::GetS32(b.data() + 16));
        }
        GrResetPageStateCaches(pdev_);
    }
    // A turned font's record carries its angle.
    PlatFont turned({"sans", 30, 900});
    PlatString s(turned, {u"x", POINTL{50, 400}});
    ASSERT_TRUE(Draw(turned, s));
    EXPECT_EQ(Get16(First(Take(), 0x50)->bytes.data() + 8), 90);
}

TEST_F(TextOutTest, BitmapTextDownloadsEachGlyphOncePerPage) {
    BitmapMode();
    PlatFont font({"sans", 40});
    PlatString aba(font, {u"ABA", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, aba));
    auto rs = Take();
    ASSERT_EQ(Count(rs, 0), 0);
    EXPECT_EQ(Count(rs, 0x56), 1);
    ASSERT_EQ(Count(rs, 0x54), 2);
    ASSERT_EQ(Count(rs, 0x55), 1);
    const auto& run = First(rs, 0x55)->bytes;
    EXPECT_EQ(Get16(run.data() + 32), 3);
    // The run starts at the first glyph's bitmap point; each entry steps from the previous one.
    const GLYPHPOS* gp = aba.object()->pgp;
    HGLYPH hg = gp[0].hg;
    GLYPHDATA* gd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.object(), FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    const GLYPHBITS* a = gd->gdf.pgb;
    EXPECT_EQ(path_test::GetS32(run.data() + 24), gp[0].ptl.x + a->ptlOrigin.x);
    EXPECT_EQ(path_test::GetS32(run.data() + 28), gp[0].ptl.y + a->ptlOrigin.y);
    EXPECT_EQ(path_test::GetS16(run.data() + 36), 0);
    EXPECT_EQ(Get16(run.data() + 36 + 4), u'A');
    EXPECT_EQ(Get16(run.data() + 36 + 16), u'A');

    // The download of A unpacks to A's rows.
    const auto& down = First(rs, 0x54)->bytes;
    EXPECT_EQ(Get16(down.data() + 24), u'A');
    EXPECT_EQ(path_test::Get32(down.data() + 12), static_cast<std::uint32_t>(a->sizlBitmap.cx));
    const size_t raw = static_cast<size_t>((a->sizlBitmap.cx + 7) / 8) * a->sizlBitmap.cy;
    const std::uint32_t length = path_test::Get32(down.data() + 8);
    std::vector<BYTE> rows;
    if (down[26] == 2) {
        ASSERT_TRUE(GrUnpackGlyphBits(down.data() + 28, length, raw, rows));
    } else {
        rows.assign(down.data() + 28, down.data() + 28 + length);
    }
    EXPECT_EQ(0, std::memcmp(rows.data(), a->aj, raw));

    // "AB" again on the page: no download, no font record.
    PlatString ab(font, {u"AB", POINTL{100, 400}});
    ASSERT_TRUE(Draw(font, ab));
    rs = Take();
    EXPECT_EQ(Count(rs, 0x54), 0);
    EXPECT_EQ(Count(rs, 0x56), 0);
    EXPECT_EQ(Count(rs, 0x55), 1);

    // The next page downloads again.
    GrClearGlyphCache(pdev_);
    GrResetPageStateCaches(pdev_);
    ASSERT_TRUE(Draw(font, ab));
    EXPECT_EQ(Count(Take(), 0x54), 2);
}

// A first glyph without a bitmap starts the run at the background's corner; the next glyph
// steps from there.
TEST_F(TextOutTest, ARunWhoseFirstGlyphHasNoBitmapStartsAtTheBackgroundCorner) {
    BitmapMode();
    PlatFont font({"sans", 40});
    PlatStringSpec spec;
    spec.text = std::u16string{char16_t(0xFFF0), static_cast<char16_t>(font.GlyphOf(u'A'))};
    spec.origin = POINTL{100, 300};
    spec.glyphIndices = true;
    PlatString s(font, spec);
    const GLYPHPOS* gp = s.object()->pgp;
    HGLYPH missing = gp[0].hg;
    GLYPHDATA* gd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.object(), FO_GLYPHBITS, 1, &missing, reinterpret_cast<PVOID*>(&gd)), 0u)
        << "the first glyph has no bitmap";
    HGLYPH hg = gp[1].hg;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.object(), FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    const POINTL p{gp[1].ptl.x + gd->gdf.pgb->ptlOrigin.x, gp[1].ptl.y + gd->gdf.pgb->ptlOrigin.y};

    ASSERT_TRUE(Draw(font, s));
    const auto rs = Take();
    ASSERT_EQ(Count(rs, 0x55), 1);
    const auto& run = First(rs, 0x55)->bytes;
    const RECTL& bg = s.object()->rclBkGround;
    EXPECT_EQ(path_test::GetS32(run.data() + 24), bg.left);
    EXPECT_EQ(path_test::GetS32(run.data() + 28), bg.top);
    EXPECT_EQ(path_test::GetS16(run.data() + 36), 0);
    EXPECT_EQ(path_test::GetS16(run.data() + 38), 0);
    EXPECT_EQ(path_test::GetS16(run.data() + 42), p.x - bg.left);
    EXPECT_EQ(path_test::GetS16(run.data() + 44), p.y - bg.top);
}

// A horizontal string is one run of all its codes even when the engine hands out fewer glyph
// positions than the string has: the glyphs after the last position advance by 0, and a
// string whose first batch holds no glyph starts at the background's corner. A string of no
// glyphs is an empty run.
TEST_F(TextOutTest, ARunCarriesEveryCodeOfTheStringWhateverPositionsTheEngineHandsOut) {
    PlatFont font({"sans", 40});
    auto runOf = [&](STROBJ* str) -> std::vector<std::uint8_t> {
        BRUSHOBJ black{};
        EXPECT_TRUE(DrvTextOut(target_, str, font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D));
        const auto rs = Take();
        EXPECT_EQ(Count(rs, 0x51), 0) << "no glyph cells";
        EXPECT_EQ(Count(rs, 0x52), 1);
        const TextRecord* run = First(rs, 0x52);
        return run != nullptr ? run->bytes : std::vector<std::uint8_t>{};
    };

    // Two positions, handed out one at a time, for three codes.
    PlatStringSpec spec{u"AB", POINTL{100, 300}};
    spec.batch = 1;
    PlatString shortOfOne(font, spec);
    const std::vector<GLYPHPOS> gp = shortOfOne.glyphs();
    const char16_t three[] = u"ABC";
    STROBJ* str = shortOfOne.object();
    ASSERT_NE(str->flAccel & SO_HORIZONTAL, 0u);
    str->cGlyphs = 3;
    str->pwszOrg = const_cast<LPWSTR>(three);
    std::vector<std::uint8_t> r = runOf(str);
    ASSERT_GE(r.size(), 36u + 12u);
    EXPECT_EQ(r[2], 0x80);
    EXPECT_EQ(Get16(r.data() + 32), 3);
    EXPECT_EQ(path_test::GetS32(r.data() + 24), gp[0].ptl.x);
    EXPECT_EQ(path_test::GetS16(r.data() + 36), gp[1].ptl.x - gp[0].ptl.x);
    EXPECT_EQ(path_test::GetS16(r.data() + 38), 0);
    EXPECT_EQ(path_test::GetS16(r.data() + 40), 0);
    EXPECT_EQ(Get16(r.data() + 46), u'C');

    // No position in the first batch (the engine hands out none at all).
    STROBJ none = *shortOfOne.object();
    none.cGlyphs = 2;
    none.pgp = nullptr;
    r = runOf(&none);
    ASSERT_GE(r.size(), 36u + 8u);
    EXPECT_EQ(Get16(r.data() + 32), 2);
    EXPECT_EQ(path_test::GetS32(r.data() + 24), none.rclBkGround.left);
    EXPECT_EQ(path_test::GetS32(r.data() + 28), none.rclBkGround.top);
    EXPECT_EQ(path_test::GetS16(r.data() + 36), 0);
    EXPECT_EQ(Get16(r.data() + 40), u'A');
    EXPECT_EQ(Get16(r.data() + 42), u'B');

    // A string of no glyphs.
    none.cGlyphs = 0;
    r = runOf(&none);
    ASSERT_GE(r.size(), 36u);
    EXPECT_EQ(Get16(r.data() + 32), 0);
    EXPECT_EQ(path_test::GetS32(r.data() + 24), none.rclBkGround.left);
}

TEST_F(TextOutTest, TurnedBitmapTextGoesGlyphByGlyphOutsideTheCache) {
    BitmapMode();
    PlatFont font({"sans", 40, 300});
    PlatString s(font, {u"AB", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, s));
    const auto rs = Take();
    EXPECT_EQ(Count(rs, 0x57), 2);
    EXPECT_EQ(Count(rs, 0x54), 0);
    for (void* head : pdev_->glyphCache) EXPECT_EQ(head, nullptr);
}

TEST_F(TextOutTest, GlyphBitmapsAreCheckedBeforeTheyAreRead) {
    BitmapMode();
    PlatFont font({"sans", 40});
    const HGLYPH a = font.GlyphOf(u'A');
    // An empty bitmap is placed without a download.
    font.OverrideGlyphBits(a, POINTL{0, 0}, SIZEL{0, 0}, {});
    PlatString s(font, {u"AB", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, s));
    auto rs = Take();
    EXPECT_EQ(Count(rs, 0x54), 1);
    EXPECT_EQ(Count(rs, 0x55), 1);
    // A negative size or a bitmap too large for a record fails the string.
    for (SIZEL size : {SIZEL{-1, 4}, SIZEL{0x7FFFFFFF, 0x7FFFFFFF}, SIZEL{0x7FFFFFFF, 8}}) {
        font.OverrideGlyphBits(a, POINTL{0, 0}, size, {});
        GrClearGlyphCache(pdev_);
        EXPECT_FALSE(Draw(font, s)) << size.cx;
        Take();
    }
    // A large bitmap that a record still holds (over 4 MiB of rows) is sent.
    font.OverrideGlyphBits(a, POINTL{0, 0}, SIZEL{8192, 4200}, std::vector<BYTE>(1024 * 4200, 0));
    GrClearGlyphCache(pdev_);
    EXPECT_TRUE(Draw(font, s));
    Take();
    // An origin that leaves the 32-bit range fails the same way.
    font.OverrideGlyphBits(a, POINTL{0x7FFFFFF0, 0}, SIZEL{32, 1}, std::vector<BYTE>(4, 0xFF));
    GrClearGlyphCache(pdev_);
    EXPECT_FALSE(Draw(font, s));
}

TEST_F(TextOutTest, RunStepsBeyondSixteenBitsFallBackToGlyphRecords) {
    BitmapMode();
    PlatFont font({"sans", 40});
    PlatStringSpec spec{u"AB", POINTL{0, 300}};
    spec.positions = {POINTL{10, 300}, POINTL{10 + 40000, 300}};
    PlatString s(font, spec);
    ASSERT_TRUE(Draw(font, s));
    const auto rs = Take();
    EXPECT_EQ(Count(rs, 0x54), 2);
    EXPECT_EQ(Count(rs, 0x55), 0);
    ASSERT_EQ(Count(rs, 0x53), 2);
    EXPECT_EQ(First(rs, 0x53)->bytes[2], 0x48);  // refers to its download
    // On the TrueType path the same string goes as cells.
    pdev_->deviceFontMode = 0;
    ASSERT_TRUE(Draw(font, s));
    EXPECT_EQ(Count(Take(), 0x51), 2);
}

TEST_F(TextOutTest, OpaqueRectangleForegroundAndExtraRectangles) {
    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hi", POINTL{100, 300}});
    // No foreground brush: black text, and the call succeeds.
    ASSERT_TRUE(DrvTextOut(target_, s.object(), font.object(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           0x0D0D));
    auto rs = Take();
    const TextRecord* color = First(rs, 0x30);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->bytes[4] | color->bytes[5] | color->bytes[6], 0);
    EXPECT_EQ(Count(rs, 0x52), 1);

    BRUSHOBJ red{};
    red.iSolidColor = 0x0000FF;
    BRUSHOBJ yellow{};
    yellow.iSolidColor = 0x00FFFF;
    RECTL opaque{90, 250, 300, 320};
    RECTL extra[3] = {RECTL{100, 305, 200, 308}, RECTL{100, 290, 200, 292}, RECTL{}};
    ASSERT_TRUE(Draw(font, s, &red, &opaque, &yellow, extra));
    rs = Take();
    ASSERT_EQ(Count(rs, 0x10), 3);
    // The opaque rectangle comes before the text; the only pattern selected is the text's solid one.
    size_t rect = 0, run = 0, brush = 0;
    for (size_t i = 0; i < rs.size(); ++i) {
        if (rs[i].opcode == 0x10 && rect == 0) rect = i + 1;
        if (rs[i].opcode == 0x52) run = i + 1;
        if (rs[i].opcode == 0x40 && brush == 0) brush = i + 1;
    }
    ASSERT_NE(rect, 0u);
    EXPECT_LT(rect, run);
    if (brush != 0) EXPECT_EQ(rs[brush - 1].bytes[1] & 0x80, 0);  // solid
    const auto& first = rs[rect - 1].bytes;
    EXPECT_EQ(path_test::GetS32(first.data() + 8), 90);
    EXPECT_EQ(path_test::GetS32(first.data() + 20), 320);
    // The underline and strike-out follow the run.
    EXPECT_EQ(rs.back().opcode, 0x10);
    EXPECT_EQ(path_test::GetS32(rs.back().bytes.data() + 12), 290);
}

// The opaque rectangle is painted in its brush's colour and selects no pattern of its own: the
// pattern in force before it is the last drawing's, and the text's brush comes after it.
TEST_F(TextOutTest, TheOpaqueRectangleSelectsNoPattern) {
    PlatBrushSpec hatchSpec;
    hatchSpec.target = target_;
    hatchSpec.hatch = HS_DIAGCROSS;
    PlatBrush hatch(hatchSpec);
    RECTL fill{0, 0, 64, 64};
    POINTL origin{0, 0};
    ASSERT_TRUE(DrvBitBlt(target_, nullptr, nullptr, nullptr, nullptr, &fill, nullptr, nullptr, hatch.object(),
                          &origin, 0xF0F0));
    auto rs = Take();
    const TextRecord* pattern = First(rs, 0x40);
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->bytes[1] & 0x80, 0);  // the hatch is a pattern brush

    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hi", POINTL{100, 300}});
    BRUSHOBJ yellow{};
    yellow.iSolidColor = 0x00FFFF;
    RECTL opaque{90, 250, 300, 320};
    ASSERT_TRUE(Draw(font, s, nullptr, &opaque, &yellow));
    rs = Take();
    ASSERT_EQ(Count(rs, 0), 0);
    std::size_t brush = 0, color = 0, rect = 0;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        if (rs[i].opcode == 0x40 && brush == 0) brush = i + 1;
        if (rs[i].opcode == 0x30 && rect == 0) color = i + 1;
        if (rs[i].opcode == 0x10 && rect == 0) rect = i + 1;
    }
    ASSERT_NE(rect, 0u);
    ASSERT_NE(brush, 0u) << "the text's brush is selected";
    EXPECT_GT(brush, rect) << "no pattern is selected for the opaque rectangle";
    EXPECT_EQ(rs[brush - 1].bytes[1] & 0x80, 0);  // the text's solid black
    ASSERT_NE(color, 0u);
    // The rectangle's colour, in the order the colour record keeps.
    EXPECT_EQ(std::vector<std::uint8_t>(rs[color - 1].bytes.begin() + 4, rs[color - 1].bytes.begin() + 7),
              (std::vector<std::uint8_t>{0x00, 0xFF, 0xFF}));
}

// A pattern foreground brush that the engine cannot realise fails the string: nothing of the
// text is sent, where white on white would report a string that never prints as drawn.
TEST_F(TextOutTest, AForegroundPatternBrushWithoutRealisationFailsTheString) {
    PlatBrush hatch(CrossHatchSpec());
    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hi", POINTL{100, 300}});
    PlatDdiFailBrushMemory(true);
    const BOOL drawn = Draw(font, s, hatch.object());
    PlatDdiFailBrushMemory(false);
    EXPECT_FALSE(drawn);
    const auto rs = Take();
    EXPECT_EQ(Count(rs, 0x52) + Count(rs, 0x51) + Count(rs, 0x50), 0);
    // Realised, the same brush draws the text in its pattern.
    ASSERT_TRUE(Draw(font, s, hatch.object()));
    const auto drawnRs = Take();
    const TextRecord* pattern = First(drawnRs, 0x40);
    ASSERT_NE(pattern, nullptr);
    EXPECT_NE(pattern->bytes[1] & 0x80, 0);
    EXPECT_EQ(Count(drawnRs, 0x52), 1);
}

// A pattern brush for the opaque rectangle that the engine cannot realise paints the rectangle
// in white on white; the string still prints.
TEST_F(TextOutTest, AnOpaquePatternBrushWithoutRealisationPaintsWhite) {
    PlatBrush hatch(CrossHatchSpec());
    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hi", POINTL{100, 300}});
    BRUSHOBJ red{};
    red.iSolidColor = 0x0000FF;
    RECTL opaque{90, 250, 300, 320};
    PlatDdiFailBrushMemory(true);
    ASSERT_TRUE(Draw(font, s, &red, &opaque, hatch.object()));
    PlatDdiFailBrushMemory(false);
    const auto rs = Take();
    ASSERT_EQ(Count(rs, 0), 0);
    std::size_t color = 0, rect = 0;
    for (std::size_t i = 0; i < rs.size() && rect == 0; ++i) {
        if (rs[i].opcode == 0x30) color = i + 1;
        if (rs[i].opcode == 0x10) rect = i + 1;
    }
    ASSERT_NE(rect, 0u);
    ASSERT_NE(color, 0u);
    const auto& c = rs[color - 1].bytes;
    ASSERT_GE(c.size(), 10u);
    EXPECT_EQ(c[2] & 0x08, 0x08);
    EXPECT_EQ(std::vector<std::uint8_t>(c.begin() + 4, c.begin() + 10), std::vector<std::uint8_t>(6, 0xFF))
        << "both colours of the rectangle are white";
    EXPECT_EQ(Count(rs, 0x52), 1);
}

// An outline whose cell would leave the 32-bit range fails the string; nothing is cut.
TEST_F(TextOutTest, OutlinesBeyondThirtyTwoBitsFailTheString) {
    // A font named EUDC with the EUDC option goes as outlines.
    pdev_->eudcOption = 1;
    PlatFont eudc(NamedFont("serif", 30, u"EUDC", u""));
    PlatStringSpec spec{u"AB", POINTL{0, 300}};
    spec.positions = {POINTL{100, 300}, POINTL{0x7FFFFFF0, 300}};
    PlatString s(eudc, spec);
    EXPECT_FALSE(Draw(eudc, s));
    const auto rs = Take();
    EXPECT_EQ(Count(rs, 0), 0);
    EXPECT_EQ(Count(rs, 0x51), 1);  // the first glyph went before the second was refused
}

TEST_F(TextOutTest, PrivateUseCharactersWithTheEudcOptionGoAsOutlinesUnderASuffixedName) {
    pdev_->eudcOption = 1;
    PlatFont font({"sans", 40});
    PlatString s(font, {u"A\uE000", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, s));
    auto rs = Take();
    const TextRecord* f = First(rs, 0x50);
    ASSERT_NE(f, nullptr);
    char expected[64];
    std::snprintf(expected, sizeof expected, "DejaVu Sans_%x", static_cast<unsigned>(font.object()->iUniq));
    EXPECT_STREQ(reinterpret_cast<const char*>(f->bytes.data() + 24), expected);
    EXPECT_EQ(Get16(f->bytes.data() + 4) & 0x0200, 0x0200);
    EXPECT_EQ(Count(rs, 0x51), 2);
    // The suffixed font is selected again for the next string.
    ASSERT_TRUE(Draw(font, s));
    EXPECT_EQ(Count(Take(), 0x50), 1);
}

TEST_F(TextOutTest, ArgumentsAndFailuresAreReported) {
    PlatFont font({"sans", 40});
    PlatString s(font, {u"A", POINTL{100, 300}});
    SetLastError(0);
    EXPECT_FALSE(DrvTextOut(target_, nullptr, font.object(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    FONTOBJ unknown{};
    EXPECT_FALSE(DrvTextOut(target_, s.object(), &unknown, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    // A glyph whose outline cannot be had ends the string with failure.
    PlatFont mirrored({"serif", 30, 0, true});
    PlatString m(mirrored, {u"A", POINTL{100, 300}});
    mirrored.FailGlyphs(true);
    EXPECT_FALSE(Draw(mirrored, m));
    // No output wanted: success without records.
    Take();
    pdev_->noOutput = 1;
    EXPECT_TRUE(Draw(font, s));
    EXPECT_TRUE(Take().empty());
    pdev_->noOutput = 0;
    EXPECT_EQ(DrvGetGlyphMode(reinterpret_cast<DHPDEV>(pdev_), font.object()), static_cast<ULONG>(FO_GLYPHBITS));
}

BOOL DiscardOutput(std::uint64_t, const void*, DWORD count, DWORD* written) {
    *written = count;
    return TRUE;
}

TEST_F(TextOutTest, StringsLongerThanARunCountGoGlyphByGlyph) {
    // Megabytes of records: the stream flushes on the way, so only its tail is read back.
    GrBindStreamOutput(&pdev_->stream, nullptr, 1, DiscardOutput);
    PlatFont font({"mono", 4});
    PlatString s(font, {std::u16string(70000, u'i'), POINTL{0, 100}});
    for (bool bitmap : {false, true}) {
        SCOPED_TRACE(bitmap);
        pdev_->deviceFontMode = bitmap ? 1 : 0;
        GrResetPageStateCaches(pdev_);
        ASSERT_TRUE(Draw(font, s));
        EXPECT_EQ(pdev_->flags & kPdevWriteFailed, 0u);
        const auto rs = Take();
        EXPECT_EQ(Count(rs, 0x52) + Count(rs, 0x55), 0);
        EXPECT_GT(Count(rs, bitmap ? 0x53 : 0x51), 100);
    }
    GrBindStreamOutput(&pdev_->stream, nullptr, 0, nullptr);
}

// A stream allocator that adds no chunk to the built-in one.
int g_chunksLeft = 0;
void* OneChunk(void*, std::size_t n) {
    if (g_chunksLeft <= 0) return nullptr;
    --g_chunksLeft;
    return std::malloc(n);
}

TEST_F(TextOutTest, ARecordThatCannotBeAppendedFailsTheCall) {
    // A run of 8000 codes needs more than the built-in chunk that holds the state records.
    PlatFont font({"mono", 20});
    PlatString s(font, {std::u16string(8000, u'x'), POINTL{0, 100}});
    for (bool bitmap : {false, true}) {
        SCOPED_TRACE(bitmap);
        pdev_->deviceFontMode = bitmap ? 1 : 0;
        GrResetPageStateCaches(pdev_);
        GrClearGlyphCache(pdev_);
        Take();
        auto* saved = pdev_->stream.device.alloc;
        g_chunksLeft = 0;
        pdev_->stream.device.alloc = &OneChunk;
        EXPECT_FALSE(Draw(font, s));
        pdev_->stream.device.alloc = saved;
        const auto rs = Take();
        EXPECT_EQ(Count(rs, 0x52) + Count(rs, 0x55), 0);
    }
}

}  // namespace

namespace {

// How the TrueType path sends "abc": by name (a run, or one cell record of form 0 a glyph
// when the font is turned) or as outlines (one record 0x51 of form 1 a glyph).
enum class Sent { ByName, Outlines };

Sent FormOf(const std::vector<TextRecord>& rs) {
    EXPECT_EQ(Count(rs, 0), 0);
    if (Count(rs, 0x52) == 1 && Count(rs, 0x51) == 0) return Sent::ByName;
    EXPECT_EQ(Count(rs, 0x51), 3);
    const TextRecord* r = First(rs, 0x51);
    return r != nullptr && r->bytes[2] == 1 ? Sent::Outlines : Sent::ByName;
}

// The face name a font record carries.
std::string FaceOf(const std::vector<TextRecord>& rs) {
    const TextRecord* f = First(rs, 0x50);
    return f == nullptr ? std::string("(no font record)") : std::string(reinterpret_cast<const char*>(f->bytes.data() + 24));
}

TEST_F(TextOutTest, FontNamesDecideBetweenRunAndOutlines) {
    struct Case {
        const char* name;
        std::u16string family;
        std::u16string face;
        DWORD major;       // the system's major version
        bool eudcOption;
        bool special;      // a special output mode (print method 5)
        bool mirrored;     // a transform that alone asks for outlines
        UINT codePage;
        Sent sent;
    };
    const std::u16string dfg = u"\uFF24\uFF26\uFF27Font";  // full-width D, F, G
    const std::u16string gaiji = u"My\u5916\u5B57";
    const Case cases[] = {
        {"plain name", u"Plain", u"Plain", 10, false, false, false, 1252, Sent::ByName},
        {"mirrored: outlines", u"Plain", u"Plain", 10, false, false, true, 1252, Sent::Outlines},
        {"EUDC without the option overrides the transform", u"EUDC", u"Plain", 10, false, false, true, 1252, Sent::ByName},
        {"EUDC face without the option overrides it too", u"Plain", u"EUDC", 10, false, false, true, 1252, Sent::ByName},
        {"EUDC with the option", u"EUDC", u"Plain", 10, true, false, false, 1252, Sent::Outlines},
        {"EUDC family without the option, then a temporary face in special output", u"EUDC", u"x.tmp", 10, false,
         true, true, 1252, Sent::Outlines},
        {"digit family, then an EUDC face without the option", u"12345", u"EUDC", 10, false, false, true, 1252,
         Sent::ByName},
        {"full-width DFG prefix in code page 932", dfg, u"Plain", 10, false, false, false, 932, Sent::Outlines},
        {"full-width DFG prefix in code page 1252 is other bytes", dfg, u"Plain", 10, false, false, false, 1252, Sent::ByName},
        {"full-width DFG prefix on the face", u"Plain", dfg, 10, false, false, false, 932, Sent::Outlines},
        {"gaiji in the name with the option", gaiji, u"Plain", 10, true, false, false, 1252, Sent::Outlines},
        {"gaiji in the face with the option", u"Plain", gaiji, 10, true, false, false, 1252, Sent::Outlines},
        {"gaiji without the option", gaiji, u"Plain", 10, false, false, false, 1252, Sent::ByName},
        {"lower-case temporary name, version 6", u"font.tmp", u"Plain", 6, false, false, false, 1252, Sent::Outlines},
        {"upper-case temporary name, version 10", u"FONT.TMP", u"Plain", 10, false, false, false, 1252, Sent::Outlines},
        {"mixed-case temporary name is not one", u"font.Tmp", u"Plain", 10, false, false, false, 1252, Sent::ByName},
        {"three underscores, version 6", u"a___b", u"Plain", 6, false, false, false, 1252, Sent::Outlines},
        {"two underscores", u"a__b", u"Plain", 6, false, false, false, 1252, Sent::ByName},
        {"digits only, version 6", u"12345", u"Plain", 6, false, false, false, 1252, Sent::Outlines},
        {"digits and a letter", u"12345a", u"Plain", 6, false, false, false, 1252, Sent::ByName},
        {"digits only, version 5", u"12345", u"Plain", 5, false, false, false, 1252, Sent::ByName},
        {"three underscores, version 5", u"a___b", u"Plain", 5, false, false, false, 1252, Sent::ByName},
        {"temporary name, version 5", u"font.tmp", u"Plain", 5, false, false, false, 1252, Sent::ByName},
        {"temporary name, version 5, special output", u"font.tmp", u"Plain", 5, false, true, false, 1252,
         Sent::Outlines},
        {"temporary face, version 6", u"Plain", u"face.TMP", 6, false, false, false, 1252, Sent::ByName},
        {"temporary face, special output", u"Plain", u"face.TMP", 6, false, true, false, 1252, Sent::Outlines},
        {"temporary face, version 5, special output", u"Plain", u"face.tmp", 5, false, true, false, 1252,
         Sent::Outlines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlatSetAnsiCodePage(c.codePage));
        pdev_->osVersion.dwMajorVersion = c.major;
        pdev_->eudcOption = c.eudcOption ? 1 : 0;
        pdev_->printMethod = c.special ? 5 : 0;
        PlatFont font(NamedFont("sans", 30, c.family, c.face, c.mirrored));
        ASSERT_TRUE(font.ok());
        PlatString s(font, {u"abc", POINTL{50, 400}});
        ASSERT_TRUE(Draw(font, s));
        const auto rs = Take();
        EXPECT_EQ(FormOf(rs), c.sent);
        GrResetPageStateCaches(pdev_);
    }
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
}

TEST_F(TextOutTest, AFontNamedEudcWithTheOptionIsSelectedUnderASuffixedNameEveryTime) {
    pdev_->eudcOption = 1;
    PlatFont font(NamedFont("sans", 30, u"EUDC", u"EUDC"));
    PlatString s(font, {u"abc", POINTL{50, 400}});
    char expected[32];
    std::snprintf(expected, sizeof expected, "EUDC_%x", static_cast<unsigned>(font.object()->iUniq));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Draw(font, s));
        const auto rs = Take();
        EXPECT_EQ(FaceOf(rs), expected);
        EXPECT_EQ(FormOf(rs), Sent::Outlines);
    }
}

TEST_F(TextOutTest, ResidentJapaneseFacesGoByNameInBitmapMode) {
    struct Case {
        const char* name;
        std::u16string family;
        std::u16string face;
        UINT codePage;
        bool byName;
    };
    const std::u16string mincho = u"\u660E\u671D";
    const std::u16string gothic = u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78";  // half-width katakana
    const Case cases[] = {
        {"mincho", mincho, u"Other", 932, true},
        {"gothic", gothic, u"Other", 932, true},
        {"vertical mincho", u"@" + mincho, u"Other", 932, true},
        {"vertical gothic", u"@" + gothic, u"Other", 932, true},
        {"resident face under another family", u"Other", gothic, 932, true},
        {"a longer name", mincho + u"X", u"Other", 932, false},
        {"a name that only starts like one", u"@@" + mincho, u"Other", 932, false},
        {"the same name in code page 1252", mincho, u"Other", 1252, false},
        {"an ordinary face", u"Other", u"Other", 932, false},
    };
    BitmapMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PlatSetAnsiCodePage(c.codePage));
        PlatFont font(NamedFont("gothic", 32, c.family, c.face));
        ASSERT_TRUE(font.ok());
        PlatString s(font, {u"\u65E5\u672C\u8A9E", POINTL{60, 500}});
        ASSERT_TRUE(Draw(font, s));
        const auto rs = Take();
        ASSERT_EQ(Count(rs, 0), 0);
        if (c.byName) {
            EXPECT_EQ(Count(rs, 0x50), 1);
            EXPECT_EQ(Count(rs, 0x56), 0);
            EXPECT_EQ(Count(rs, 0x52), 1);
            EXPECT_EQ(Count(rs, 0x54), 0);
        } else {
            EXPECT_EQ(Count(rs, 0x50), 0);
            EXPECT_EQ(Count(rs, 0x56), 1);
            EXPECT_EQ(Count(rs, 0x54), 3);
            EXPECT_EQ(Count(rs, 0x55), 1);
        }
        GrClearGlyphCache(pdev_);
        GrResetPageStateCaches(pdev_);
    }
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
}

TEST_F(TextOutTest, AFontNamedEudcInBitmapModeGoesGlyphByGlyphOutsideTheCache) {
    BitmapMode();
    PlatFont font(NamedFont("sans", 30, u"EUDC", u""));
    PlatString s(font, {u"AB", POINTL{100, 300}});
    ASSERT_TRUE(Draw(font, s));
    const auto rs = Take();
    EXPECT_EQ(Count(rs, 0x57), 2);
    EXPECT_EQ(Count(rs, 0x53), 0);
    EXPECT_EQ(Count(rs, 0x54), 0);
    for (void* head : pdev_->glyphCache) EXPECT_EQ(head, nullptr);
}

}  // namespace
