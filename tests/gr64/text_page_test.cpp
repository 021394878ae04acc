// A page of text printed through the loaded driver on both reference models: unbanded, the
// strings reach the job as font and text records; banded, the engine draws them into the band
// bitmaps, whose ink must lie where the text is and nowhere else. Also the colour each model's
// pages are rendered in.
#include <platform/engine_text_control.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "print_job_fixture.h"

namespace {

using print_job_test::kJobFile;
using print_job_test::PrintJobTest;

using PfnTextOut = BOOL(APIENTRY*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                   POINTL*, MIX);

struct TextLine {
    PlatFontSpec font;
    std::u16string text;
    POINTL at;  // the first glyph's position on the page
    const char* face;  // the face name its font record carries
};

const std::vector<TextLine>& PageLines() {
    static const std::vector<TextLine> lines = {
        {{"serif", 90}, u"Printed page", POINTL{300, 400}, "DejaVu Serif"},
        {{"sans", 50}, u"The quick brown fox jumps over the lazy dog.", POINTL{300, 700}, "DejaVu Sans"},
        {{"mono", 50}, u"mono 0123456789", POINTL{300, 1500}, "DejaVu Sans Mono"},
        {{"gothic", 60}, u"\u65E5\u672C\u8A9E\u306E\u884C", POINTL{300, 2300}, "IPAGothic"},
    };
    return lines;
}

// The pixel at (x, y) of a 1- or 24-bit band, as a number (bit or three bytes).
ULONG PixelAt(const SURFOBJ* so, const BYTE* bits, LONG x, LONG y) {
    const BYTE* row = bits + static_cast<std::ptrdiff_t>(y) * so->lDelta;
    if (so->iBitmapFormat == BMF_1BPP) return (row[x / 8] >> (7 - x % 8)) & 1;
    return row[3 * x] | (ULONG(row[3 * x + 1]) << 8) | (ULONG(row[3 * x + 2]) << 16);
}

// What the drawing found in the bands: ink inside each line's box, ink anywhere else.
struct Ink {
    std::vector<long> inside = std::vector<long>(PageLines().size(), 0);
    long outside = 0;
    std::vector<ULONG> formats;  // iBitmapFormat of each band
};

// Draws the page's lines through the driver's DrvTextOut (which, banding, has the engine draw
// them into the band) and, on a band, counts the pixels the text changed.
bool DrawLines(PlatPageCanvas& canvas, Ink& ink) {
    const auto textOut = canvas.HookAs<PfnTextOut>(INDEX_DrvTextOut);
    if (textOut == nullptr) return false;
    SURFOBJ* so = canvas.surface;
    std::vector<BYTE> before;
    const LONG rows = so->sizlBitmap.cy;
    const std::size_t stride = static_cast<std::size_t>(std::abs(so->lDelta));
    const BYTE* top = static_cast<const BYTE*>(so->pvScan0) + (so->lDelta < 0 ? (rows - 1) * so->lDelta : 0);
    if (canvas.banded) {
        ink.formats.push_back(so->iBitmapFormat);
        before.assign(top, top + stride * rows);
    }
    std::vector<RECTL> boxes;  // page coordinates, with a margin for overhanging glyphs
    BRUSHOBJ black{};
    black.iSolidColor = 0;
    for (const TextLine& line : PageLines()) {
        PlatFont font(line.font);
        if (!font.ok()) return false;
        PlatString str(font, {line.text, POINTL{line.at.x - canvas.origin.x, line.at.y - canvas.origin.y}});
        if (!textOut(so, str.object(), font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D))
            return false;
        const RECTL& bk = str.object()->rclBkGround;
        const LONG margin = line.font.emPixels / 4;
        boxes.push_back(RECTL{bk.left + canvas.origin.x - margin, bk.top + canvas.origin.y - margin,
                              bk.right + canvas.origin.x + margin, bk.bottom + canvas.origin.y + margin});
    }
    if (!canvas.banded) return true;
    const BYTE* now = static_cast<const BYTE*>(so->pvScan0);
    const BYTE* was = before.data() + (so->lDelta < 0 ? (rows - 1) * stride : 0);
    for (LONG y = 0; y < rows; ++y) {
        for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
            if (PixelAt(so, now, x, y) == PixelAt(so, was, x, y)) continue;
            const POINTL page{x + canvas.origin.x, y + canvas.origin.y};
            bool found = false;
            for (std::size_t k = 0; k < boxes.size() && !found; ++k) {
                const RECTL& b = boxes[k];
                if (page.x >= b.left && page.x < b.right && page.y >= b.top && page.y < b.bottom) {
                    ++ink.inside[k];
                    found = true;
                }
            }
            if (!found) ++ink.outside;
        }
    }
    return true;
}

TEST_F(PrintJobTest, ATextPagePrintsOnBothModelsPlainAndBanded) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        for (const bool banded : {false, true}) {
            SCOPED_TRACE(std::string(model) + (banded ? " banded" : " plain"));
            PlatPrintJob job;
            job.printerName = Printer(model);
            if (banded) job.devmode = DevmodeWith(job.printerName, Item::zdmImagePrint, 1);
            Ink ink;
            job.draw = [&ink](PlatPageCanvas& canvas) { return DrawLines(canvas, ink); };
            PlatPrintResult result;
            ASSERT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
            std::string text;
            const auto bytes = ReadRootFile(kJobFile);
            ASSERT_TRUE(bytes.has_value());
            BlockTypes(*bytes, &text);
            if (!banded) {
                // One font record and one run a line, each run carrying its line's codes.
                EXPECT_EQ(Count(text, " 0x50 font "), 4) << text;
                EXPECT_EQ(Count(text, " 0x52 text-run "), 4) << text;
                for (const TextLine& line : PageLines()) {
                    EXPECT_EQ(Count(text, std::string("face=\"") + line.face + "\""), 1) << line.face;
                    char codes[64];
                    std::snprintf(codes, sizeof codes, "codes=%zu ", line.text.size());
                    EXPECT_GE(Count(text, codes), 1) << line.face;
                    std::string first;
                    for (std::size_t k = 0; k < 3; ++k) {
                        char code[16];
                        std::snprintf(code, sizeof code, "%s0x%04X", k == 0 ? "text=" : ",", unsigned(line.text[k]));
                        first += code;
                    }
                    EXPECT_EQ(Count(text, first), 1) << line.face;
                }
                EXPECT_EQ(Count(text, " 0x20 image "), 0);
            } else {
                // No text records: the text travels in the band images, and only where it is.
                EXPECT_EQ(Count(text, " 0x50 font "), 0);
                EXPECT_EQ(Count(text, " 0x52 text-run "), 0);
                EXPECT_GT(Count(text, " 0x20 image "), 1);
                for (std::size_t k = 0; k < PageLines().size(); ++k)
                    EXPECT_GT(ink.inside[k], 20 * PageLines()[k].font.emPixels) << PageLines()[k].face;
                EXPECT_EQ(ink.outside, 0);
            }
            DeleteFileW(kJobFile);
        }
    }
}

// The copier renders its bands in 24-bit colour and sends them in colour, or in grey when
// greyscale is chosen; the monochrome printer renders and sends one bit a pixel.
TEST_F(PrintJobTest, EachModelRendersItsBandsInItsOwnColours) {
    struct Case {
        const char* name;
        const char* model;
        int color;       // dmColor given to the job, 0 for the printer's own
        ULONG format;    // of the band bitmaps
        ULONG bitsPixel;  // GDIINFO cBitsPixel * cPlanes
        const char* imageFormat;  // of the band images
    };
    const Case cases[] = {
        {"copier in colour", "QSVLC4525.PPD", 0, BMF_24BPP, 24, "format=0x24 "},
        {"copier in greyscale", "QSVLC4525.PPD", 1, BMF_24BPP, 24, "format=0x32 "},
        {"monochrome printer", "QSVLM4020.PPD", 0, BMF_1BPP, 1, "format=0x20 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatPrintJob job;
        job.printerName = Printer(c.model);
        job.devmode = c.color == 0 ? DevmodeWith(job.printerName, Item::zdmImagePrint, 1)
                                   : DevmodeWith(job.printerName, {{Item::zdmImagePrint, 1},
                                                                   {Item::dmColor, static_cast<ULONG_PTR>(c.color)}});
        ASSERT_FALSE(job.devmode.empty());
        std::vector<ULONG> formats;
        job.draw = [&formats](PlatPageCanvas& canvas) {
            formats.push_back(canvas.surface->iBitmapFormat);
            // A red bar across the top of the page.
            const ULONG red = canvas.surface->iBitmapFormat == BMF_1BPP ? 0 : 0x0000FF;
            return canvas.FillRect(RECTL{0, 0, canvas.surface->sizlBitmap.cx, 10}, red);
        };
        PlatPrintResult result;
        ASSERT_TRUE(PlatRunPrintJob(job, result)) << result.failedCall << " " << result.lastError;
        EXPECT_EQ(result.gdi.cBitsPixel * result.gdi.cPlanes, c.bitsPixel);
        ASSERT_FALSE(formats.empty());
        EXPECT_TRUE(std::all_of(formats.begin(), formats.end(), [&](ULONG f) { return f == c.format; }));
        std::string text;
        const auto bytes = ReadRootFile(kJobFile);
        ASSERT_TRUE(bytes.has_value());
        BlockTypes(*bytes, &text);
        const int images = Count(text, " 0x20 image ");
        EXPECT_EQ(images, static_cast<int>(formats.size()));
        EXPECT_EQ(Count(text, c.imageFormat), images) << text.substr(0, 4000);
        DeleteFileW(kJobFile);
    }
}

}  // namespace
