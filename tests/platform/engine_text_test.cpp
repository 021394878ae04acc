// The engine stand-in's fonts and strings over real font files: identity and metrics from the
// file, the notional-to-device transform, string layout and its batches, glyph bitmaps and
// outlines, and the engine's own drawing of a string into a bitmap.
#include <platform/ddi_control.h>
#include <platform/engine_text_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The offset counts bytes from the start of the structure, so the pointer is cast to BYTE before
// adding; added to an IFIMETRICS pointer it would be scaled by the structure's size. Reading stops
// at the terminating zero and the caller gets its own copy.
std::u16string Name(const IFIMETRICS* ifi, PTRDIFF offset) {
    const auto* p = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset);
    return std::u16string(p);
}

// Asks for a single glyph and returns its bitmap from the GLYPHDATA the font hands back, or null
// when the call does not report exactly one glyph. Nothing here frees the result, and the tests
// finish with one glyph before asking the same font for the next.
GLYPHBITS* Bits(FONTOBJ* pfo, HGLYPH hg) {
    GLYPHDATA* gd = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1) return nullptr;
    return gd->gdf.pgb;
}

// Counts the set pixels of a 1-bit glyph bitmap. Rows are padded to whole bytes and follow one
// another without further alignment: a width of 9 gives (9 + 7) / 8 = 2 bytes a row. Padding bits
// are counted too, so the result is exact as long as they are zero.
LONG InkCount(const GLYPHBITS* gb) {
    LONG n = 0;
    const LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG i = 0; i < rowBytes * gb->sizlBitmap.cy; ++i) n += __builtin_popcount(gb->aj[i]);
    return n;
}

TEST(EngineFonts, IdentityAndMetricsComeFromTheFontFile) {
    struct Case {
        const char* face;
        const char16_t* family;
        BYTE pitch;    // low bits of jWinPitchAndFamily
        BYTE charset;
    };
    const Case cases[] = {
        {"sans", u"DejaVu Sans", 2, 0},
        {"serif", u"DejaVu Serif", 2, 0},
        {"mono", u"DejaVu Sans Mono", 1, 0},
        {"gothic", u"IPAGothic", 2, 128},  // its post table does not claim fixed pitch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ASSERT_FALSE(PlatFontFile(c.face).empty()) << "font package missing (scripts/setup installs it)";
        PlatFont font({c.face, 50});
        ASSERT_TRUE(font.ok());
        const IFIMETRICS* ifi = FONTOBJ_pifi(font.object());
        ASSERT_NE(ifi, nullptr);
        EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), c.family);
        // A search from the end limited to position 0 is a starts-with test: the face name may be
        // longer than the family, but must begin with it.
        EXPECT_EQ(Name(ifi, ifi->dpwszFaceName).rfind(c.family, 0), 0u);
        // The mask keeps the two pitch bits, 1 for fixed and 2 for variable, and leaves the family
        // bits in the upper part of the byte out of the comparison.
        EXPECT_EQ(ifi->jWinPitchAndFamily & 3, c.pitch);
        EXPECT_EQ(ifi->jWinCharSet, c.charset);
        EXPECT_GT(ifi->fwdUnitsPerEm, 0);
        EXPECT_GT(ifi->fwdWinAscender, 0);
        EXPECT_GT(ifi->fwdAveCharWidth, 0);
        EXPECT_EQ(ifi->usWinWeight, 400);
        // The face name has to be the last thing in the block, ending exactly at cjThis. A name of
        // 11 characters takes (11 + 1) * 2 = 24 bytes from its offset, terminator included.
        EXPECT_EQ(ifi->cjThis, ifi->dpwszFaceName + (Name(ifi, ifi->dpwszFaceName).size() + 1) * 2);
    }
    // One file at one size and transform is one realisation; any difference is another.
    PlatFont a({"sans", 50}), b({"sans", 50}), c({"sans", 51}), d({"sans", 50, 900}), e({"serif", 50});
    // Two separate objects share the value, so it must come from the file, size and transform and
    // not from the object itself.
    EXPECT_EQ(a.object()->iUniq, b.object()->iUniq);
    EXPECT_NE(a.object()->iUniq, c.object()->iUniq);
    EXPECT_NE(a.object()->iUniq, d.object()->iUniq);
    EXPECT_NE(a.object()->iUniq, e.object()->iUniq);
    // A font that cannot be realised still constructs; the failure shows through ok(), here for a
    // missing file and for a size of zero.
    EXPECT_FALSE(PlatFont({"/nonexistent/font.ttf", 50}).ok());
    EXPECT_FALSE(PlatFont({"sans", 0}).ok());
    EXPECT_EQ(FONTOBJ_pifi(nullptr), nullptr);
}

TEST(EngineFonts, ANameOverrideChangesOnlyTheNamesAndTheIdentity) {
    PlatFont own({"sans", 50});
    PlatFontSpec spec{"sans", 50};
    spec.familyName = u"EUDC";
    spec.faceName = u"\u660E\u671D";
    PlatFont named(spec);
    ASSERT_TRUE(named.ok());
    const IFIMETRICS* a = FONTOBJ_pifi(own.object());
    const IFIMETRICS* b = FONTOBJ_pifi(named.object());
    EXPECT_EQ(Name(b, b->dpwszFamilyName), u"EUDC");
    EXPECT_EQ(Name(b, b->dpwszFaceName), u"\u660E\u671D");
    EXPECT_EQ(Name(b, b->dpwszStyleName), Name(a, a->dpwszStyleName));
    EXPECT_EQ(b->fwdUnitsPerEm, a->fwdUnitsPerEm);
    EXPECT_EQ(b->fsType, a->fsType);
    // The glyph index comes from the font file, which the override leaves alone.
    EXPECT_EQ(named.GlyphOf(u'A'), own.GlyphOf(u'A'));
    // Another name is another font to the driver, so its selection is not skipped.
    EXPECT_NE(named.object()->iUniq, own.object()->iUniq);
    // The family is still the overridden one, so the face name alone must be enough to change the
    // identity. The font built earlier keeps the value it got from the spec as it was then.
    spec.faceName = u"Other";
    EXPECT_NE(PlatFont(spec).object()->iUniq, named.object()->iUniq);
    // Only the face given: the family stays the file's.
    PlatFontSpec faceOnly{"sans", 50};
    faceOnly.faceName = u"Other";
    PlatFont f(faceOnly);
    EXPECT_EQ(Name(FONTOBJ_pifi(f.object()), FONTOBJ_pifi(f.object())->dpwszFamilyName), u"DejaVu Sans");
}

TEST(EngineFonts, TheTransformScalesNotionalUnitsAndTurnsWithTheEscapement) {
    PlatFont upright({"sans", 100});
    // The size is the em in pixels, so one notional unit is size / unitsPerEm pixels. For an em of
    // 2048 units that would be 100 / 2048, about 0.049.
    const float s = 100.0f / static_cast<float>(FONTOBJ_pifi(upright.object())->fwdUnitsPerEm);
    XFORML m{};
    // An upright font has nothing off the diagonal, so the transform is classed as a plain scale;
    // the turned one below has to be classed as general.
    EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(upright.object()), &m), static_cast<ULONG>(GX_SCALE));
    EXPECT_FLOAT_EQ(m.eM11, s);
    EXPECT_FLOAT_EQ(m.eM22, s);
    EXPECT_NEAR(m.eM12, 0.0f, 1e-6);

    // Turned 90 degrees counter-clockwise: the font's x axis points up the page.
    PlatFont turned({"sans", 100, 900});
    EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(turned.object()), &m), static_cast<ULONG>(GX_GENERAL));
    EXPECT_NEAR(m.eM11, 0.0f, 1e-6);
    // Device y grows downwards, so a step along the font's x axis, which maps to (eM11, eM12), has
    // to give (0, -s) to point up the page.
    EXPECT_FLOAT_EQ(m.eM12, -s);
    EXPECT_FLOAT_EQ(m.eM21, s);

    PlatFont mirrored({"sans", 100, 0, true});
    XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(mirrored.object()), &m);
    // Mirroring flips one axis, which makes the product of the two scales negative. The product is
    // tested so that it does not matter which axis is flipped.
    EXPECT_LT(m.eM11 * m.eM22, 0.0f);
}

TEST(EngineFonts, GlyphBitmapsSitAboveTheBaselineAndTurnWithTheFont) {
    PlatFont upright({"sans", 60});
    GLYPHBITS* i = Bits(upright.object(), upright.GlyphOf(u'I'));
    ASSERT_NE(i, nullptr);
    // ptlOrigin is the offset from the glyph's position to the bitmap's top left corner, with y
    // growing downwards. Below -30 means the top is more than half of the 60 pixel em above the
    // baseline.
    EXPECT_LT(i->ptlOrigin.y, -30);  // a capital rises most of the em above the baseline
    EXPECT_GT(i->sizlBitmap.cy, 3 * i->sizlBitmap.cx);
    // On average more than three set pixels a row, which a hairline or a nearly blank bitmap would
    // not reach.
    EXPECT_GT(InkCount(i), i->sizlBitmap.cy * 3);
    // A space has no ink.
    GLYPHBITS* space = Bits(upright.object(), upright.GlyphOf(u' '));
    ASSERT_NE(space, nullptr);
    // Both forms of an empty glyph pass: a bitmap with no area, or one with an area and no set
    // bits. The area is tested first, so a bitmap without area is not counted.
    EXPECT_EQ(space->sizlBitmap.cx * space->sizlBitmap.cy == 0 || InkCount(space) == 0, true);

    PlatFont turned({"sans", 60, 900});
    GLYPHBITS* t = Bits(turned.object(), turned.GlyphOf(u'I'));
    ASSERT_NE(t, nullptr);
    // The quarter turn swaps the proportions checked above: the tall stem is now a wide bar.
    EXPECT_GT(t->sizlBitmap.cx, 3 * t->sizlBitmap.cy);
    EXPECT_LT(t->ptlOrigin.x, -30);  // lying on its back, left of the position

    // The switch acts on a font that has already delivered glyphs, so an earlier success for the
    // same letter must not hide the failure.
    upright.FailGlyphs(true);
    EXPECT_EQ(Bits(upright.object(), upright.GlyphOf(u'I')), nullptr);
    HGLYPH hg = 1;
    PVOID out = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(upright.object(), FO_GLYPHBITS, 2, &hg, &out), 0u);
}

TEST(EngineFonts, OutlinesAreClosedPathsAroundTheGlyph) {
    PlatFont font({"serif", 64});
    HGLYPH hg = font.GlyphOf(u'O');
    GLYPHDATA* gd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.object(), FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
    PATHOBJ* ppo = gd->gdf.ppo;
    ASSERT_NE(ppo, nullptr);
    EXPECT_GT(ppo->cCurves, 4u);
    RECTFX bounds{};
    PATHOBJ_vGetBounds(ppo, &bounds);
    // An O sits on the baseline and rises about 0.7 em, in 28.4.
    EXPECT_GT(bounds.yBottom, -2 * 16);
    // With a 64 pixel em, 0.7 em is about 45 pixels; the limit of 40 pixels leaves room for the
    // design of the face. The factor 16 turns pixels into 28.4 units, so the limit is -640.
    EXPECT_LT(bounds.yTop, -40 * 16);
    EXPECT_GT(bounds.xRight - bounds.xLeft, 30 * 16);
    int subpaths = 0;
    bool closedAll = true;
    PATHDATA pd{};
    PATHOBJ_vEnumStart(ppo);
    BOOL more = TRUE;
    while (more) {
        // The return value says whether more records follow, not whether this one is valid. The
        // last record arrives together with FALSE, so its flags have to be examined before the
        // loop ends.
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.flags & PD_BEGINSUBPATH) ++subpaths;
        // A subpath can be spread over several records, and the close flag matters on the one that
        // ends it. Records without PD_ENDSUBPATH are therefore not held against the path.
        if ((pd.flags & PD_ENDSUBPATH) && !(pd.flags & PD_CLOSEFIGURE)) closedAll = false;
    }
    EXPECT_EQ(subpaths, 2);  // outer and inner contour
    EXPECT_TRUE(closedAll);
}

TEST(EngineStrings, LayoutFollowsTheAdvancesAndBatchesCoverEveryGlyph) {
    PlatFont sans({"sans", 40});
    PlatString s(sans, {u"Hello", POINTL{100, 200}});
    STROBJ* so = s.object();
    EXPECT_EQ(so->cGlyphs, 5u);
    // Masking with both flags and comparing with one checks two things: the string is horizontal,
    // and default placement is off. That is why the positions must be present in pgp below.
    EXPECT_EQ(so->flAccel & (SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT), static_cast<FLONG>(SO_HORIZONTAL));
    ASSERT_NE(so->pgp, nullptr);
    EXPECT_EQ(so->pgp[0].ptl.x, 100);
    for (int i = 1; i < 5; ++i) {
        EXPECT_GT(so->pgp[i].ptl.x, so->pgp[i - 1].ptl.x);
        EXPECT_EQ(so->pgp[i].ptl.y, 200);
    }
    // The background rectangle has to enclose the text cell around the baseline at y 200: it
    // starts no later than the first position, reaches more than 20 pixels above the baseline and
    // goes below it.
    EXPECT_LE(so->rclBkGround.left, 100);
    EXPECT_LT(so->rclBkGround.top, 200 - 20);
    EXPECT_GT(so->rclBkGround.bottom, 200);
    EXPECT_EQ(so->pwszOrg[1], u'e');

    // Fixed pitch: default placement with one advance.
    PlatFont mono({"mono", 40});
    // The last member limits a batch to two glyphs, so three characters have to arrive as a batch
    // of 2 and a batch of 1.
    PlatString m(mono, {u"abc", POINTL{0, 50}, false, false, 2});
    EXPECT_TRUE(m.object()->flAccel & SO_FLAG_DEFAULT_PLACEMENT);
    EXPECT_GT(m.object()->ulCharInc, 10u);
    // With default placement the positions follow from the start point and ulCharInc, so pgp stays
    // null and a reader has to go through the enumeration, as the loop below does.
    EXPECT_EQ(m.object()->pgp, nullptr);
    std::vector<ULONG> batches;
    std::vector<LONG> xs;
    STROBJ_vEnumStart(m.object());
    BOOL more = TRUE;
    while (more) {
        ULONG c = 0;
        GLYPHPOS* gp = nullptr;
        // FALSE means that this batch is the last one, not that it is empty, so its glyphs are
        // collected before the loop condition is tested.
        more = STROBJ_bEnum(m.object(), &c, &gp);
        batches.push_back(c);
        for (ULONG k = 0; k < c; ++k) xs.push_back(gp[k].ptl.x);
    }
    EXPECT_EQ(batches, (std::vector<ULONG>{2, 1}));
    const LONG inc = static_cast<LONG>(m.object()->ulCharInc);
    // The third glyph comes from the second batch and must stand at 2 * inc. Positions that
    // restarted with the batch would give 0 there.
    EXPECT_EQ(xs, (std::vector<LONG>{0, inc, 2 * inc}));

    // Vertical text steps down one em a glyph; turned text is neither horizontal nor vertical.
    PlatFont gothic({"gothic", 30});
    PlatString v(gothic, {u"\u65E5\u672C", POINTL{10, 10}, true});
    EXPECT_TRUE(v.object()->flAccel & SO_VERTICAL);
    EXPECT_EQ(v.object()->pgp[1].ptl.y - v.object()->pgp[0].ptl.y, 30);
    // The escapement is in tenths of a degree, so 450 is a 45 degree turn and fits neither axis.
    PlatFont turned({"sans", 30, 450});
    PlatString t(turned, {u"ab", POINTL{10, 100}});
    EXPECT_EQ(t.object()->flAccel & (SO_HORIZONTAL | SO_VERTICAL), 0u);
    EXPECT_LT(t.object()->pgp[1].ptl.y, 100);  // rising to the right

    // This STROBJ was not made by PlatString, so the enumeration has to refuse it. The count
    // starts at 7 to show that the call itself writes the zero.
    STROBJ foreign{};
    ULONG c = 7;
    GLYPHPOS* gp = nullptr;
    EXPECT_FALSE(STROBJ_bEnum(&foreign, &c, &gp));
    EXPECT_EQ(c, 0u);
}

TEST(EngineStrings, EngTextOutDrawsGlyphsInsideTheClipOnly) {
    // At 8 bits a pixel one byte is one pixel, so the test can compare bytes with colour values
    // directly. Top-down order puts row 0 at pvScan0.
    HBITMAP bitmap = EngCreateBitmap(SIZEL{200, 80}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(bitmap, nullptr);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    ASSERT_NE(so, nullptr);
    PlatFont font({"sans", 40});
    PlatString s(font, {u"MM", POINTL{10, 50}});
    BRUSHOBJ fore{};
    fore.iSolidColor = 7;
    const auto* bits = static_cast<const BYTE*>(so->pvScan0);
    // Counts the pixels of one value in columns x0 up to but not including x1, over the full
    // height. Rows are reached through lDelta, because a row in memory can be longer than the 200
    // visible pixels.
    auto count = [&](LONG x0, LONG x1, BYTE v) {
        int n = 0;
        for (LONG y = 0; y < 80; ++y)
            for (LONG x = x0; x < x1; ++x) n += bits[y * so->lDelta + x] == v;
        return n;
    };
    // Clipped to the left half of the string: the right half stays blank.
    PlatClip clip({RECTL{0, 0, 40, 80}}, DC_RECT);
    // The counter is shared state that earlier calls may have raised; without the reset the
    // expected value of 1 would depend on what ran before.
    PlatDdiResetTextOutCalls();
    ASSERT_TRUE(EngTextOut(so, s.object(), font.object(), clip.object(), nullptr, nullptr, &fore, nullptr, nullptr,
                           0x0D0D));
    EXPECT_GT(count(0, 40, 7), 100);
    EXPECT_EQ(count(40, 200, 7), 0);
    EXPECT_EQ(PlatDdiTextOutCalls(), 1);

    // Opaque rectangle first, glyphs over it, then an underline.
    BRUSHOBJ opaque{};
    opaque.iSolidColor = 3;
    RECTL box{100, 0, 200, 80};
    // The list of extra rectangles has no count; an empty rectangle ends it, so the second entry
    // must stay.
    RECTL extra[2] = {RECTL{0, 70, 90, 72}, RECTL{}};
    ASSERT_TRUE(EngTextOut(so, s.object(), font.object(), nullptr, extra, &box, &fore, &opaque, nullptr, 0x0D0D));
    // The exact count, 8000 pixels, also shows that no glyph pixel reaches column 100: one pixel
    // of value 7 there would lower it.
    EXPECT_EQ(count(100, 200, 3), 100 * 80);
    // Row 71 lies inside the extra rectangle's rows 70 to 71, and column 5 lies left of the
    // string's start at 10, so the foreground value here comes from the rectangle and not from a
    // glyph.
    EXPECT_EQ(bits[71 * so->lDelta + 5], 7);

    BRUSHOBJ pattern{};
    // This value marks a brush that is not a solid colour, and text drawing here has to refuse it.
    pattern.iSolidColor = 0xFFFFFFFF;
    EXPECT_FALSE(EngTextOut(so, s.object(), font.object(), nullptr, nullptr, nullptr, &pattern, nullptr, nullptr, 0));
    EXPECT_FALSE(EngTextOut(so, nullptr, font.object(), nullptr, nullptr, nullptr, &fore, nullptr, nullptr, 0));
    // The lock is given back before the bitmap is deleted; so is not used after this.
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

}  // namespace
