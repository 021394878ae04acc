// Device capabilities: GDIINFO and DEVINFO built in the driver's own zeroed records from the
// PrinterDevice's snapshot, then copied to the caller no further than both records reach.
#include "device_caps.h"

#include <algorithm>
#include <cstring>

#include "device_record.h"

// Character set and ANSI code page pairs, searched in this order.
const std::array<CharsetCodePage, 14> kCharsetCodePages = {{
    {0, 1252},
    {128, 932},
    {129, 949},
    {130, 1361},
    {134, 936},
    {136, 950},
    {177, 1255},
    {178, 1256},
    {161, 1253},
    {162, 1254},
    {186, 1257},
    {238, 1250},
    {204, 1251},
    {222, 874},
}};

// Each size covers two neighbouring indexes. GrHalftonePatternSize returns odd ones, so index 7
// means an 8 by 8 cell and index 15 a 16 by 16 one.
const std::array<USHORT, 16> kDitherSizes = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};

namespace {

constexpr ULONG kFullColor = 0xFFFFFF;
constexpr FLONG kCapsBanded = 0x430;
constexpr FLONG kCapsUnbanded = 0x1F;
constexpr ULONG kTextCaps = 0x581F;
constexpr ULONG kPrimaryOrder = 4;
constexpr BYTE kShiftJisCharset = 128;
// The default face of the Japanese device fonts.
constexpr char16_t kDefaultFace[] = u"\u660E\u671D";

bool IsBanded(const PrinterDevice* pdev) { return pdev->banding != 0; }

// Width, planes, colours and palette registers of the surface the engine draws on.
void FillColorDepth(const PrinterDevice* pdev, GDIINFO& g) {
    auto set = [&g](ULONG bits, ULONG planes, ULONG colors, ULONG registers) {
        g.cBitsPixel = bits;
        g.cPlanes = planes;
        g.ulNumColors = colors;
        g.ulNumPalReg = registers;
    };
    // Banding is tested first, so colorProcess matters only for an unbanded surface.
    if (IsBanded(pdev)) {
        if (GrIsMonochromePage(pdev))
            set(1, 1, 2, 2);
        else
            set(8, 3, kFullColor, kFullColor);
    } else if (pdev->colorProcess == 1) {
        if (pdev->color == 2)
            set(1, 1, 8, 20);
        else
            set(1, 1, 2, 2);
    } else if (pdev->colorProcess == 2) {
        set(24, 1, kFullColor, kFullColor);
    } else {
        set(8, 3, kFullColor, kFullColor);
    }
}

void FillColorInfo(COLORINFO& c) {
    // Chromaticities are in ten-thousandths, so the white point 3127, 3290 is x 0.3127, y 0.3290;
    // the gamma 12500 is 1.25 on the same scale.
    c.Red = {6380, 3350, 0};
    c.Green = {2345, 6075, 0};
    c.Blue = {1410, 932, 0};
    c.Cyan = {2000, 2450, 0};
    c.Magenta = {5210, 2100, 0};
    c.Yellow = {4750, 5100, 0};
    c.AlignmentWhite = {3127, 3290, 0};
    c.RedGamma = c.GreenGamma = c.BlueGamma = 12500;
    c.MagentaInCyanDye = 585;
    c.YellowInCyanDye = 120;
    c.CyanInMagentaDye = 0;
    c.YellowInMagentaDye = 0;
    c.CyanInYellowDye = 0;
    c.MagentaInYellowDye = 10000;
}

void FillDefaultFont(const PrinterDevice* pdev, LOGFONTW& f) {
    const LONG r = pdev->resolution;
    // This is 10.5 points in device dots, with the half point added as r / 2 to stay in integers:
    // at 600 dpi (6000 + 300) / 72 gives 87, and the width becomes 43.
    f.lfHeight = (r * 10 + r / 2) / 72;
    f.lfWidth = f.lfHeight / 2;
    f.lfWeight = 400;
    f.lfCharSet = kShiftJisCharset;
    f.lfOutPrecision = 1;
    f.lfClipPrecision = 2;
    f.lfQuality = 0;
    f.lfPitchAndFamily = 0x11;
    std::memcpy(f.lfFaceName, kDefaultFace, sizeof kDefaultFace);
}

}  // namespace

ULONG GrHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL smaller) {
    // The coarser axis decides. A resolution of 600 gives index 7, 300 gives 5 and 150 gives 3.
    const ULONG r = std::min(xResolution, yResolution);
    ULONG index;
    if (r >= 2400)
        index = 15;
    else if (r >= 1800)
        index = 13;
    else if (r >= 1200)
        index = 11;
    else if (r >= 900)
        index = 9;
    else if (r >= 400)
        index = 7;
    else if (r < 180)
        index = 3;
    else
        index = 5;
    // The lowest index above is 3, so taking off two cannot wrap the unsigned value.
    return smaller ? index - 2 : index;
}

// Linear search in which the first matching row wins. On FALSE the caller's record is left
// untouched, so it must not be read unless it was initialised.
BOOL GrMapCharsetCodePage(UINT value, CharsetCodePage* out, int mode) {
    if (out == nullptr || (mode != kMapByCharset && mode != kMapByCodePage)) return FALSE;
    for (const CharsetCodePage& row : kCharsetCodePages) {
        if ((mode == kMapByCharset ? row.charset : row.codePage) == value) {
            *out = row;
            return TRUE;
        }
    }
    return FALSE;
}

UINT GrGetAnsiCodePage() {
    USHORT ansi = 0;
    EngGetCurrentCodePage(nullptr, &ansi);
    return ansi;
}

// Besides filling the record, this sets the surface size in the PrinterDevice, even when gdiInfo
// is null. The settings snapshot must have run before, since the values come from its fields.
void GrFillGdiInfo(PrinterDevice* pdev, ULONG size, GDIINFO* gdiInfo) {
    GDIINFO g{};
    g.ulVersion = GDIINFO_VERSION_500;
    g.ulTechnology = DT_RASPRINTER;
    // With print area 2 the size is in whole millimetres and the remainder is dropped: 2099 tenths
    // become 209. Otherwise the same width is passed as -209900 micrometres, which loses nothing.
    if (pdev->extPrintArea == 2) {
        g.ulHorzSize = static_cast<ULONG>(pdev->printWidthTenthMm / 10);
        g.ulVertSize = static_cast<ULONG>(pdev->printLengthTenthMm / 10);
    } else {
        // Negative sizes tell the engine they are in micrometres.
        g.ulHorzSize = static_cast<ULONG>(-(static_cast<LONGLONG>(pdev->printWidthTenthMm) * 100));
        g.ulVertSize = static_cast<ULONG>(-(static_cast<LONGLONG>(pdev->printLengthTenthMm) * 100));
    }
    g.ulHorzRes = static_cast<ULONG>(pdev->printWidthDots);
    g.ulVertRes = static_cast<ULONG>(pdev->printLengthDots);
    pdev->surfaceWidth = pdev->printWidthDots;
    pdev->surfaceHeight = pdev->printLengthDots;
    g.szlPhysSize = {static_cast<LONG>(pdev->paperWidthDots), static_cast<LONG>(pdev->paperLengthDots)};
    g.ptlPhysOffset = {pdev->offsetX, pdev->offsetY};
    FillColorDepth(pdev, g);
    g.flRaster = 0;
    const ULONG r = pdev->resolution;
    g.ulLogPixelsX = g.ulLogPixelsY = r;
    g.ulAspectX = g.ulAspectY = r;
    // The diagonal is the resolution times the square root of 2 in integer arithmetic: 600 gives
    // 848.
    g.ulAspectXY = r * 1414 / 1000;
    g.flTextCaps = kTextCaps;
    g.xStyleStep = 1;
    g.yStyleStep = 1;
    g.denStyleStep = static_cast<LONG>(r / 25);
    FillColorInfo(g.ciDevice);
    g.ulDevicePelsDPI = 0;
    g.ulPrimaryOrder = kPrimaryOrder;
    g.ulHTPatternSize = GrHalftonePatternSize(r, r, FALSE);
    // A monochrome page gets one-bit halftone output only when it is banded or monoSurface is set;
    // an unbanded one without it is halftoned at 24 bits.
    const bool oneBit = GrIsMonochromePage(pdev) && (IsBanded(pdev) || pdev->monoSurface != 0);
    g.ulHTOutputFormat = oneBit ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    // The smaller of the two sizes limits the copy: a shorter caller record gets only the leading
    // fields, and the tail of a longer one stays as it was.
    if (gdiInfo != nullptr) std::memcpy(gdiInfo, &g, std::min<SIZE_T>(size, sizeof g));
}

// On FALSE the caller's record has not been written and pdev->palette is null, so destroying the
// PrinterDevice afterwards finds no palette to delete.
BOOL GrFillDevInfo(PrinterDevice* pdev, ULONG size, DEVINFO* devInfo, ULONG patternSize) {
    DEVINFO d{};
    // 1. Graphics capabilities.
    d.flGraphicsCaps = IsBanded(pdev) ? kCapsBanded : kCapsUnbanded;
    // Journalling is refused when EMF spooling is off or a filter plug-in asked for raw data.
    // forceRaw is set by the settings snapshot, which therefore has to come first.
    if (pdev->emfSpool == 0 || pdev->forceRaw != 0)
        d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    else
        d.flGraphicsCaps &= ~static_cast<FLONG>(GCAPS_DONTJOURNAL);
    if (pdev->color == 2 && pdev->colorMatching == 1 && pdev->icmType == 1) d.flGraphicsCaps |= GCAPS_ICM;
    // 2. Default fonts.
    if (!IsBanded(pdev) && pdev->languageId == 0 && pdev->hiddenFunc4 != 0) FillDefaultFont(pdev, d.lfDefaultFont);
    // The copies are taken before the character set is chosen, so all three fonts share face and
    // size while only the default font follows the engine's code page.
    d.lfAnsiVarFont = d.lfDefaultFont;
    d.lfAnsiFixFont = d.lfDefaultFont;
    CharsetCodePage pair{};
    // Code page 932 gives character set 128; a code page without a row falls back to 0.
    d.lfDefaultFont.lfCharSet = GrMapCharsetCodePage(GrGetAnsiCodePage(), &pair, kMapByCodePage) ? pair.charset : 0;
    d.lfAnsiVarFont.lfCharSet = 0;
    d.lfAnsiFixFont.lfCharSet = 0;
    // 3. No device fonts are offered.
    d.cFonts = 0;
    // 4. The default palette, made anew.
    if (pdev->palette != nullptr) {
        // The field is cleared together with the deletion, so a failure further down cannot leave
        // a deleted handle to be deleted again.
        EngDeletePalette(pdev->palette);
        pdev->palette = nullptr;
    }
    HPALETTE palette = nullptr;
    if (IsBanded(pdev) && GrIsMonochromePage(pdev)) {
        // The index is clamped to the last entry because patternSize comes from the caller.
        const USHORT cell = kDitherSizes[std::min<ULONG>(patternSize, kDitherSizes.size() - 1)];
        d.cxDither = d.cyDither = cell;
        d.iDitherFormat = BMF_1BPP;
        auto* entries = static_cast<ULONG*>(GrPoolAlloc(pdev->pool, 2 * sizeof(ULONG)));
        if (entries == nullptr) return FALSE;
        entries[0] = 0x000000;
        entries[1] = 0xFFFFFF;
        palette = EngCreatePalette(PAL_INDEXED, 2, entries, 0, 0, 0);
        // The entries are needed only during the call above. Freeing them before the null check
        // returns them to the pool on failure too.
        GrPoolFree(pdev->pool, entries);
        d.flGraphicsCaps |= GCAPS_FORCEDITHER;
    } else {
        d.cxDither = d.cyDither = 0;
        d.iDitherFormat = BMF_24BPP;
        // Every other surface uses direct colour, so the palette has no entries and no dither cell
        // is given.
        palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    }
    if (palette == nullptr) return FALSE;
    d.hpalDefault = palette;
    // The PrinterDevice keeps the handle it hands to the engine, and GrDestroyPrinterDevice
    // deletes it from there.
    pdev->palette = palette;
    if (devInfo != nullptr) std::memcpy(devInfo, &d, std::min<SIZE_T>(size, sizeof d));
    return TRUE;
}
