// Device capabilities: GDIINFO and DEVINFO from a record's snapshot, the bounds of the
// copies into the caller's records, the halftone pattern sizes, the default palette and
// fonts, and the code-page table.
#include <platform/control.h>
#include <platform/ddi_control.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_caps.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "gr_fixture.h"
#include "machine_root.h"

namespace {

// A zeroed record in its own pool, as PDEV creation makes it, with a 600 dpi A4 snapshot.
class CapsTest : public MachineRootTest {
protected:
    void SetUp() override {
        pool_ = GrPoolCreate();
        ASSERT_NE(pool_, nullptr);
        pdev_ = static_cast<PrinterDevice*>(GrPoolAlloc(pool_, sizeof(PrinterDevice)));
        ASSERT_NE(pdev_, nullptr);
        // The zeroing matters for the fields not set below: banding, forceRaw, hiddenFunc4 and the
        // palette handle all start at 0, and the tests rely on that.
        std::memset(static_cast<void*>(pdev_), 0, sizeof(PrinterDevice));
        pdev_->pool = pool_;
        // The mark is set at both ends of the record, in magic and magicEnd.
        pdev_->magic = pdev_->magicEnd = kPdevMagic;
        pdev_->resolution = 600;
        // A4 is 210 by 297 mm; at 600 dpi that is 210 x 600 / 25.4 = 4960.6 and 297 x 600 / 25.4 =
        // 7015.7 dots, rounded to 4961 and 7016.
        pdev_->paperWidthDots = 4961;
        pdev_->paperLengthDots = 7016;
        // The printable area is 200 dots smaller than the paper in both directions.
        pdev_->printWidthDots = 4761;
        pdev_->printLengthDots = 6816;
        // The same printable area in tenths of a millimetre, cut to whole numbers: 4761 x 254 /
        // 600 = 2015.5 gives 2015, and 6816 x 254 / 600 = 2885.4 gives 2885.
        pdev_->printWidthTenthMm = 2015;
        pdev_->printLengthTenthMm = 2885;
        pdev_->offsetX = 100;
        pdev_->offsetY = 120;
        pdev_->color = 2;
        pdev_->emfSpool = 1;
        pdev_->languageId = 1;
        // The count is taken before the first fill, so TearDown can tell whether a palette
        // outlived its test.
        paletteBaseline_ = PlatDdiLivePaletteCount();
    }
    void TearDown() override {
        // The record owns the palette of its last fill. It has to go before the count is compared,
        // and the pool goes last because the record itself lives in it.
        if (pdev_ && pdev_->palette) EngDeletePalette(pdev_->palette);
        EXPECT_EQ(PlatDdiLivePaletteCount(), paletteBaseline_);
        GrPoolDestroy(pool_);
        // The failure switch belongs to the platform and not to this record, so it is reset for
        // the tests that follow.
        PlatDdiFailPalettes(false);
    }
    GDIINFO Gdi() {
        GDIINFO g{};
        GrFillGdiInfo(pdev_, sizeof g, &g);
        return g;
    }
    DEVINFO Dev() {
        DEVINFO d{};
        const ULONG patternSize = GrHalftonePatternSize(pdev_->resolution, pdev_->resolution, FALSE);
        // Each call replaces the palette held in the record, so the hpalDefault of an earlier
        // DEVINFO is no longer valid after the next call.
        EXPECT_TRUE(GrFillDevInfo(pdev_, sizeof d, &d, patternSize));
        return d;
    }

    MemoryPool* pool_ = nullptr;
    PrinterDevice* pdev_ = nullptr;
    size_t paletteBaseline_ = 0;
};

}  // namespace

TEST_F(CapsTest, GdiInfoAt600Dpi) {
    const GDIINFO g = Gdi();
    EXPECT_EQ(g.ulVersion, 0x500u);
    EXPECT_EQ(g.ulTechnology, 2u);
    // A negative size in GDIINFO is in micrometres: 2015 tenths of a millimetre x 100 = 201500.
    EXPECT_EQ(static_cast<LONG>(g.ulHorzSize), -201500);
    EXPECT_EQ(static_cast<LONG>(g.ulVertSize), -288500);
    EXPECT_EQ(g.ulHorzRes, 4761u);
    EXPECT_EQ(g.ulVertRes, 6816u);
    EXPECT_EQ(g.szlPhysSize.cx, 4961);
    EXPECT_EQ(g.szlPhysSize.cy, 7016);
    EXPECT_EQ(g.ptlPhysOffset.x, 100);
    EXPECT_EQ(g.ptlPhysOffset.y, 120);
    EXPECT_EQ(g.ulLogPixelsX, 600u);
    EXPECT_EQ(g.ulAspectY, 600u);
    // The diagonal of the two aspects, 600 x 1.41421 = 848.5, cut to 848.
    EXPECT_EQ(g.ulAspectXY, 848u);
    EXPECT_EQ(g.flTextCaps, 0x581Fu);
    EXPECT_EQ(g.xStyleStep, 1);
    EXPECT_EQ(g.denStyleStep, 24);
    // This is an index and not a width in pixels; kDitherSizes turns 7 into 8 pixels.
    EXPECT_EQ(g.ulHTPatternSize, 7u);
    EXPECT_EQ(g.ulPrimaryOrder, 4u);
    EXPECT_EQ(g.flHTFlags, 2u);
    EXPECT_EQ(g.ciDevice.Red.x, 6380);
    EXPECT_EQ(g.ciDevice.Blue.y, 932);
    EXPECT_EQ(g.ciDevice.AlignmentWhite.y, 3290);
    EXPECT_EQ(g.ciDevice.BlueGamma, 12500);
    EXPECT_EQ(g.ciDevice.MagentaInCyanDye, 585);
    EXPECT_EQ(g.ciDevice.YellowInCyanDye, 120);
    EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 10000);
    EXPECT_EQ(g.ulDevicePelsDPI, 0u);
    EXPECT_EQ(g.pHTPatA, nullptr);
    // Filling GDIINFO also writes to the record: the surface takes the printable size, not the
    // paper size.
    EXPECT_EQ(pdev_->surfaceWidth, 4761);
    EXPECT_EQ(pdev_->surfaceHeight, 6816);

    pdev_->extPrintArea = 2;  // millimetres instead of micrometres
    const GDIINFO mm = Gdi();
    // A positive size is in millimetres, and the fraction is dropped: 2015 / 10 gives 201 and 2885
    // / 10 gives 288.
    EXPECT_EQ(mm.ulHorzSize, 201u);
    EXPECT_EQ(mm.ulVertSize, 288u);
}

TEST_F(CapsTest, ColorDepthByBandingAndColorProcess) {
    struct Case {
        const char* what;
        SHORT banding, colorProcess;
        DWORD color;
        SHORT monoSurface;
        ULONG bits, planes, colors, registers, htFormat;
    };
    // In the banded cases the colour value decides: 1 gives a single bit and 2 gives three planes
    // of 8 bits. In the unbanded ones the colour process decides: 1 gives a single bit, 2 one
    // plane of 24 bits and 0 three planes of 8 bits. A 1-bit surface changes just the halftone
    // format, from 6 to 0.
    const Case cases[] = {
        {"banded mono", 1, 1, 1, 0, 1, 1, 2, 2, 0},
        {"banded colour", 1, 0, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
        {"banded process 1 colour", 1, 1, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
        {"unbanded process 1 colour", 0, 1, 2, 0, 1, 1, 8, 20, 6},
        {"unbanded mono", 0, 1, 1, 0, 1, 1, 2, 2, 6},
        {"unbanded mono on a 1-bit surface", 0, 1, 1, 1, 1, 1, 2, 2, 0},
        {"unbanded process 2", 0, 2, 2, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, 6},
        {"unbanded other", 0, 0, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
    };
    for (const Case& c : cases) {
        // The record is shared by all the cases, so each one sets all four inputs and nothing
        // carries over.
        pdev_->banding = c.banding;
        pdev_->colorProcess = c.colorProcess;
        pdev_->color = c.color;
        pdev_->monoSurface = c.monoSurface;
        const GDIINFO g = Gdi();
        EXPECT_EQ(g.cBitsPixel, c.bits) << c.what;
        EXPECT_EQ(g.cPlanes, c.planes) << c.what;
        EXPECT_EQ(g.ulNumColors, c.colors) << c.what;
        EXPECT_EQ(g.ulNumPalReg, c.registers) << c.what;
        EXPECT_EQ(g.ulHTOutputFormat, c.htFormat) << c.what;
    }
}

TEST(GrHalftone, PatternSizeByTheSmallerResolution) {
    struct Case {
        ULONG x, y;
        BOOL smaller;
        ULONG expected;
    };
    // The smaller of x and y picks the step, so 1200 by 600 gives 7 like 600 by 600. The values
    // 399 and 179 sit just below the steps at 400 and 180. The smaller flag takes 2 off the
    // result: 7 becomes 5 at 600, and 15 becomes 13 at 2400.
    const Case cases[] = {
        {2400, 2400, FALSE, 15}, {1800, 2400, FALSE, 13}, {1200, 1200, FALSE, 11}, {900, 1200, FALSE, 9},
        {600, 600, FALSE, 7},    {400, 400, FALSE, 7},    {399, 600, FALSE, 5},    {180, 180, FALSE, 5},
        {179, 600, FALSE, 3},    {150, 150, FALSE, 3},    {1200, 600, FALSE, 7},   {600, 600, TRUE, 5},
        {2400, 2400, TRUE, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrHalftonePatternSize(c.x, c.y, c.smaller), c.expected) << c.x << "x" << c.y << " " << c.smaller;
    // The pattern size is the index into this table, so its 16 entries cover the largest result,
    // 15.
    ASSERT_EQ(kDitherSizes.size(), 16u);
    EXPECT_EQ(kDitherSizes[7], 8);
    EXPECT_EQ(kDitherSizes[15], 16);
}

TEST_F(CapsTest, GraphicsCapsByBandingSpoolingAndColourMatching) {
    struct Case {
        const char* what;
        SHORT banding;
        DWORD emfSpool;
        LONG forceRaw;
        DWORD color;
        BYTE colorMatching, icmType;
        FLONG caps;
    };
    // The base is 0x1F unbanded and 0x430 banded. 0x2000 is added when spooling is off or raw
    // output is forced, so 0x430 becomes 0x2430. 0x2000000 is added when colour matching is on
    // with type 1 and the page is in colour; a mono page or type 2 leaves it out.
    const Case cases[] = {
        {"unbanded, spooled", 0, 1, 0, 2, 0, 0, 0x1F},
        {"banded, spooled", 1, 1, 0, 2, 0, 0, 0x430},
        {"unbanded, no spooling", 0, 0, 0, 2, 0, 0, 0x201F},
        {"banded, no spooling", 1, 0, 0, 2, 0, 0, 0x2430},
        {"forced raw", 0, 1, 1, 2, 0, 0, 0x201F},
        {"colour matching by the device", 0, 1, 0, 2, 1, 1, 0x200001F},
        {"colour matching on a mono page", 0, 1, 0, 1, 1, 1, 0x1F},
        {"other colour matching", 0, 1, 0, 2, 1, 2, 0x1F},
    };
    for (const Case& c : cases) {
        pdev_->banding = c.banding;
        pdev_->emfSpool = c.emfSpool;
        pdev_->forceRaw = c.forceRaw;
        pdev_->color = c.color;
        pdev_->colorMatching = c.colorMatching;
        pdev_->icmType = c.icmType;
        const DEVINFO d = Dev();
        EXPECT_EQ(d.flGraphicsCaps, c.caps) << c.what;
        EXPECT_EQ(d.cFonts, 0u);
        EXPECT_EQ(d.iDitherFormat, static_cast<ULONG>(BMF_24BPP)) << c.what;
        // A 24-bit dither format goes with a dither size of 0, in contrast to the banded mono page
        // in the next test.
        EXPECT_EQ(d.cxDither, 0);
        PlatPaletteInfo info;
        // The palette has to be looked up inside the loop, because the next Dev call deletes it.
        ASSERT_TRUE(PlatDdiGetPalette(d.hpalDefault, info)) << c.what;
        EXPECT_EQ(info.mode, static_cast<ULONG>(PAL_BGR));
    }
}

// Banding and mono together select this path; the unbanded mono page in the test above keeps the
// 24-bit format.
TEST_F(CapsTest, BandedMonochromePageDithersWithATwoEntryPalette) {
    pdev_->banding = 1;
    pdev_->colorProcess = 1;
    pdev_->color = 1;
    const DEVINFO d = Dev();
    // The helper passes pattern size 7 for 600 dpi, and entry 7 of kDitherSizes is 8.
    EXPECT_EQ(d.cxDither, 8);
    EXPECT_EQ(d.cyDither, 8);
    EXPECT_EQ(d.iDitherFormat, static_cast<ULONG>(BMF_1BPP));
    EXPECT_EQ(d.flGraphicsCaps, 0x430u | GCAPS_FORCEDITHER);
    PlatPaletteInfo info;
    ASSERT_TRUE(PlatDdiGetPalette(d.hpalDefault, info));
    EXPECT_EQ(info.mode, static_cast<ULONG>(PAL_INDEXED));
    // The order matters for 1-bit data: index 0 is black and index 1 is white.
    EXPECT_EQ(info.colors, (std::vector<ULONG>{0x000000, 0xFFFFFF}));
    EXPECT_EQ(pdev_->palette, d.hpalDefault);

    pdev_->resolution = 1200;
    // At 1200 dpi the pattern size is 11, and the dither cell grows from 8 to 12 pixels.
    EXPECT_EQ(Dev().cxDither, 12);
}

TEST_F(CapsTest, APaletteIsReplacedNotAddedAndItsFailureIsReported) {
    Dev();
    const DEVINFO second = Dev();
    // Two fills leave one palette more than the baseline, so the second fill deleted the palette
    // of the first.
    EXPECT_EQ(PlatDdiLivePaletteCount(), paletteBaseline_ + 1);
    EXPECT_EQ(pdev_->palette, second.hpalDefault);

    PlatDdiFailPalettes(true);
    DEVINFO d{};
    EXPECT_FALSE(GrFillDevInfo(pdev_, sizeof d, &d, 7));
    // The old palette is gone by the time creating the new one fails. The field must then be null,
    // or TearDown would delete the same palette again.
    EXPECT_EQ(pdev_->palette, nullptr);
    EXPECT_EQ(PlatDdiLivePaletteCount(), paletteBaseline_);
}

TEST_F(CapsTest, DefaultFontsOnlyForUnbandedJapanesePagesWithHiddenFunction4) {
    pdev_->languageId = 0;
    pdev_->hiddenFunc4 = 1;
    DEVINFO d = Dev();
    // This refers into d, so it shows the first fill only until d is assigned again below.
    const LOGFONTW& f = d.lfDefaultFont;
    EXPECT_EQ(f.lfHeight, 87);  // (600 x 10 + 300) / 72
    // Half the height, cut to a whole number: 87 / 2 = 43.
    EXPECT_EQ(f.lfWidth, 43);
    EXPECT_EQ(f.lfWeight, 400);
    EXPECT_EQ(f.lfCharSet, 0);  // code page 1252
    EXPECT_EQ(f.lfOutPrecision, 1);
    EXPECT_EQ(f.lfClipPrecision, 2);
    EXPECT_EQ(f.lfPitchAndFamily, 0x11);
    EXPECT_EQ(std::u16string(f.lfFaceName), u"\u660E\u671D");
    EXPECT_EQ(d.lfAnsiVarFont.lfHeight, 87);
    EXPECT_EQ(d.lfAnsiVarFont.lfCharSet, 0);
    EXPECT_EQ(std::u16string(d.lfAnsiFixFont.lfFaceName), u"\u660E\u671D");

    // Code page 932 maps to charset 128. The default font follows the code page, while the fixed
    // font keeps charset 0. The setting stays in force for the cases below.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    d = Dev();
    EXPECT_EQ(d.lfDefaultFont.lfCharSet, 128);
    EXPECT_EQ(d.lfAnsiFixFont.lfCharSet, 0);

    struct Case {
        const char* what;
        SHORT banding, languageId;
        DWORD hiddenFunc4;
    };
    // Each case breaks exactly one of the three conditions and keeps the other two.
    const Case empty[] = {{"banded", 1, 0, 1}, {"other language", 0, 1, 1}, {"function off", 0, 0, 0}};
    for (const Case& c : empty) {
        pdev_->banding = c.banding;
        pdev_->languageId = c.languageId;
        pdev_->hiddenFunc4 = c.hiddenFunc4;
        d = Dev();
        LOGFONTW expected{};
        // Even without a default font the charset is filled in, still 128 from code page 932; all
        // other bytes of the three fonts are zero.
        expected.lfCharSet = 128;
        EXPECT_EQ(std::memcmp(&d.lfDefaultFont, &expected, sizeof expected), 0) << c.what;
        expected.lfCharSet = 0;
        EXPECT_EQ(std::memcmp(&d.lfAnsiVarFont, &expected, sizeof expected), 0) << c.what;
        EXPECT_EQ(std::memcmp(&d.lfAnsiFixFont, &expected, sizeof expected), 0) << c.what;
    }
}

TEST_F(CapsTest, CopiesStopAtTheSmallerOfBothRecords) {
    constexpr BYTE kSentinel = 0xCD;
    struct Case {
        ULONG size;
        size_t written;
    };
    // The caller's size may be smaller or larger than the driver's own record.
    for (const Case c : {Case{0, 0}, Case{40, 40}, Case{320, 320}, Case{1000, 320}}) {
        // The buffer is larger than the biggest size passed, 1000, so a copy that went by the
        // caller's size alone would still stay inside it and be caught by the sentinel.
        std::vector<BYTE> buffer(1024, kSentinel);
        GrFillGdiInfo(pdev_, c.size, reinterpret_cast<GDIINFO*>(buffer.data()));
        // Written up to the bound (the record's zero bytes there), untouched from it on.
        EXPECT_EQ(buffer[c.written], kSentinel) << "GDIINFO size " << c.size;
        // With nothing written there is no last byte to look at, and the index would fall before
        // the buffer.
        if (c.written > 0) {
            EXPECT_NE(buffer[c.written - 1], kSentinel) << "GDIINFO size " << c.size;
            // The version 0x500 is stored low byte first, so its 0x05 is the second byte.
            EXPECT_EQ(buffer[1], 0x05) << "ulVersion";
        }
    }
    for (const Case c : {Case{0, 0}, Case{4, 4}, Case{312, 312}, Case{1000, 312}}) {
        std::vector<BYTE> buffer(1024, kSentinel);
        EXPECT_TRUE(GrFillDevInfo(pdev_, c.size, reinterpret_cast<DEVINFO*>(buffer.data()), 7));
        EXPECT_EQ(buffer[c.written], kSentinel) << "DEVINFO size " << c.size;
        if (c.written > 0) {
            EXPECT_NE(buffer[c.written - 1], kSentinel) << "DEVINFO size " << c.size;
            // The low byte of the graphics capabilities, 0x1F for an unbanded page.
            EXPECT_EQ(buffer[0], 0x1F);
        }
    }
    GrFillGdiInfo(pdev_, 320, nullptr);  // no record: nothing written, nothing read
    EXPECT_TRUE(GrFillDevInfo(pdev_, 312, nullptr, 7));
}

TEST_F(GrDriverTest, EnablePdevBoundsBothCopies) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    constexpr BYTE kSentinel = 0xCD;
    std::vector<BYTE> gdi(2048, kSentinel), dev(2048, kSentinel);
    // Here the sizes pass through the driver's entry point, and both are larger than the records,
    // so the sentinel must survive right behind each structure.
    DHPDEV h = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 2048, reinterpret_cast<GDIINFO*>(gdi.data()), 2048,
                             reinterpret_cast<DEVINFO*>(dev.data()), nullptr, nullptr, printer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(gdi[sizeof(GDIINFO)], kSentinel);
    EXPECT_NE(gdi[0], kSentinel);
    EXPECT_EQ(dev[sizeof(DEVINFO)], kSentinel);
    EXPECT_EQ(reinterpret_cast<DEVINFO*>(dev.data())->cFonts, 0u);
    DrvDisablePDEV(h);

    // A DEVINFO too short to hold the font count is left short.
    std::vector<BYTE> shortDev(64, kSentinel);
    // The font count lies behind the three fonts, far past the 8 bytes offered, so setting it
    // regardless of the size would write outside the caller's record.
    h = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, 16, reinterpret_cast<GDIINFO*>(gdi.data()), 8,
                      reinterpret_cast<DEVINFO*>(shortDev.data()), nullptr, nullptr, printer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(shortDev[8], kSentinel);
    DrvDisablePDEV(h);
}

TEST(GrCodePages, TableMapsCharsetsAndCodePages) {
    ASSERT_EQ(kCharsetCodePages.size(), 14u);
    EXPECT_EQ(kCharsetCodePages.front().codePage, 1252);
    EXPECT_EQ(kCharsetCodePages.back().charset, 222);
    struct Case {
        UINT value;
        int mode;
        BYTE charset;
        WORD codePage;
    };
    // The same table is searched by either column: 1361 by code page finds charset 130, and 161 by
    // charset finds code page 1253.
    const Case found[] = {
        {1252, kMapByCodePage, 0, 1252},  {932, kMapByCodePage, 128, 932},   {1361, kMapByCodePage, 130, 1361},
        {874, kMapByCodePage, 222, 874},  {1251, kMapByCodePage, 204, 1251}, {161, kMapByCharset, 161, 1253},
        {0, kMapByCharset, 0, 1252},      {238, kMapByCharset, 238, 1250},
    };
    for (const Case& c : found) {
        CharsetCodePage out{};
        ASSERT_TRUE(GrMapCharsetCodePage(c.value, &out, c.mode)) << c.value;
        EXPECT_EQ(out.charset, c.charset) << c.value;
        EXPECT_EQ(out.codePage, c.codePage) << c.value;
    }
    // Not listed, or the wrong mode: outputs untouched.
    for (const Case& c : {Case{437, kMapByCodePage}, Case{128, kMapByCodePage}, Case{932, kMapByCharset},
                          Case{1252, 3}, Case{1252, 0}}) {
        // The two preset values appear in none of the expected results, so a failed lookup that
        // wrote anyway would be noticed. 128 and 932 are both listed, but each is looked up here
        // in the other's column.
        CharsetCodePage out{77, 7777};
        EXPECT_FALSE(GrMapCharsetCodePage(c.value, &out, c.mode)) << c.value << " mode " << c.mode;
        EXPECT_EQ(out.charset, 77);
        EXPECT_EQ(out.codePage, 7777);
    }
    // 1252 is listed, so the missing output record alone makes this call fail.
    EXPECT_FALSE(GrMapCharsetCodePage(1252, nullptr, kMapByCodePage));
}
