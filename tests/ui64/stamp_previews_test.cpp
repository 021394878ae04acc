// Stamp and copy-guard previews: the geometry of a stamp's cell as tables of cases, and the
// pixels the previews leave in an open picture composition.
#include <gtest/gtest.h>
#include <platform/gdi_control.h>

#include <string>
#include <vector>

#include "bmp_file.h"
#include "module_fixture.h"
#include "modules/stamp_previews.h"
#include "root_files.h"
#include "text_stamp_settings.h"

namespace {

TEST(SummaryStampGeometry, SineAndCosineTablesHoldRoundedHundredths) {
    struct Case {
        LONG degrees, sine, cosine;
    };
    for (const Case& c : {Case{0, 0, 100}, Case{30, 50, 87}, Case{45, 71, 71}, Case{90, 100, 0}, Case{180, 0, -100},
                          Case{270, -100, 0}, Case{359, -2, 100}, Case{360, 0, 100}, Case{-90, -100, 0},
                          Case{450, 100, 0}}) {
        EXPECT_EQ(UiStampSin(c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(UiStampCos(c.degrees), c.cosine) << c.degrees;
    }
}

TEST(SummaryStampGeometry, PointsTurnWithTheTablesAndDivideTowardZero) {
    struct Case {
        POINT p;
        LONG degrees;
        POINT turned;
    };
    for (const Case& c : {Case{{10, 0}, 0, {10, 0}}, Case{{10, 0}, 270, {0, -10}}, Case{{0, 7}, 270, {7, 0}},
                          Case{{10, 5}, 90, {-5, 10}}, Case{{3, 0}, 30, {2, 1}}, Case{{3, 0}, 210, {-2, -1}}}) {
        const POINT r = UiRotateStampPoint(c.p, c.degrees);
        EXPECT_EQ(r.x, c.turned.x) << c.p.x << "," << c.p.y << " by " << c.degrees;
        EXPECT_EQ(r.y, c.turned.y) << c.p.x << "," << c.p.y << " by " << c.degrees;
    }
}

TEST(SummaryStampGeometry, PositionCodesPlaceTheCellAndUnknownCodesGoTopLeft) {
    struct Case {
        DWORD code;
        POINT at;
    };
    // A cell of 10 by 6 in an area of 48 by 67.
    for (const Case& c : {Case{0, {19, 30}}, Case{2, {19, 0}}, Case{4, {38, 0}}, Case{8, {0, 61}}, Case{16, {19, 61}},
                          Case{32, {38, 61}}, Case{1, {0, 0}}, Case{64, {0, 0}}}) {
        const POINT p = UiPlaceStampCell(c.code, 10, 6, 48, 67);
        EXPECT_EQ(p.x, c.at.x) << c.code;
        EXPECT_EQ(p.y, c.at.y) << c.code;
    }
}

TEST(SummaryStampGeometry, AStampCellHasItsMarginsAndTurnsBackToTheOrigin) {
    // Angle 0, no frame: text width + 2 by text height + 10, text at (1, 5).
    UiStampCell cell = UiMeasureStampCell(30, 12, 0, FALSE);
    EXPECT_EQ(cell.width, 32);
    EXPECT_EQ(cell.height, 22);
    EXPECT_EQ(cell.origin.x, 1);
    EXPECT_EQ(cell.origin.y, 5);
    EXPECT_EQ(cell.corners[2].x, 32);
    EXPECT_EQ(cell.corners[2].y, 22);
    // Angle 90 turns by 270 degrees (sine -100, cosine 0): (x, y) becomes (y, -x), shifted back.
    cell = UiMeasureStampCell(30, 12, 90, FALSE);
    EXPECT_EQ(cell.width, 22);
    EXPECT_EQ(cell.height, 32);
    EXPECT_EQ(cell.corners[0].x, 0);
    EXPECT_EQ(cell.corners[0].y, 32);
    EXPECT_EQ(cell.corners[3].x, 0);
    EXPECT_EQ(cell.corners[3].y, 0);
    EXPECT_EQ(cell.origin.x, 5);
    EXPECT_EQ(cell.origin.y, 31);
    // A circle frame: a square with 12 pixels of room around the longer side, the text centred.
    cell = UiMeasureStampCell(30, 12, 0, TRUE);
    EXPECT_EQ(cell.width, 44);
    EXPECT_EQ(cell.height, 44);
    EXPECT_EQ(cell.corners[0].x, 6);
    EXPECT_EQ(cell.corners[0].y, 11);
    EXPECT_EQ(cell.origin.x, 7);
    EXPECT_EQ(cell.origin.y, 16);
    // The masking text's cell has no margins; its origin is the turned top-left corner.
    cell = UiMeasureMaskCell(30, 12, 0);
    EXPECT_EQ(cell.width, 30);
    EXPECT_EQ(cell.height, 12);
    EXPECT_EQ(cell.origin.x, 0);
    EXPECT_EQ(cell.origin.y, 0);
    cell = UiMeasureMaskCell(30, 12, 90);
    EXPECT_EQ(cell.width, 12);
    EXPECT_EQ(cell.height, 30);
    EXPECT_EQ(cell.origin.x, 0);
    EXPECT_EQ(cell.origin.y, 30);
}

TEST(SummaryStampGeometry, ColoursFollowTheCodeAndTheDensityOfEachScale) {
    struct Case {
        LONG code, density, scale;
        COLORREF colour;
    };
    for (const Case& c : {Case{0, 0, 100, RGB(255, 255, 255)}, Case{0, 100, 100, RGB(0, 0, 0)},
                          Case{9, 50, 100, RGB(128, 128, 128)}, Case{1, 100, 100, RGB(255, 0, 0)},
                          Case{2, 100, 100, RGB(0, 255, 0)}, Case{3, 100, 100, RGB(0, 0, 255)},
                          Case{4, 100, 100, RGB(0, 255, 255)}, Case{5, 100, 100, RGB(255, 0, 255)},
                          Case{6, 100, 100, RGB(255, 255, 0)}, Case{0, 5, 5, RGB(0, 0, 0)},
                          Case{0, 2, 5, RGB(153, 153, 153)}, Case{1, 0, 5, RGB(255, 255, 255)}})
        EXPECT_EQ(UiStampColour(c.code, c.density, c.scale), c.colour) << c.code << " " << c.density << "/" << c.scale;
}

TEST(SummaryStampGeometry, FontHeightsScaleToThePageAndKeepTheirMinimum) {
    struct Case {
        LONG points, inches, angle, height;
    };
    for (const Case& c : {Case{72, 1, 0, 50}, Case{72, 8, 0, 6}, Case{144, 8, 45, 12}, Case{1, 8, 30, 3},
                          Case{1, 8, 0, 2}, Case{20, 8, 0, 2}, Case{30, 8, 10, 3},
                          Case{72, 0, 0, 50}})   // a page under an inch counts as one inch
        EXPECT_EQ(UiStampFontHeight(c.points, c.inches, c.angle), c.height)
            << c.points << "pt " << c.inches << "in " << c.angle << "deg";
}

// A 2 x 2 bitmap file of red pixels.
std::string RedBmpFile() { return TwoByTwoBmpFile(40, 0, 0); }

// The previews draw into a composition of 100 x 100 pixels; the page picture is the whole of
// it, the page image 50 x 69 (portrait): w 48, h 67 at (25, 15).
class SummaryStampPreviewTest : public ModuleTest {
protected:
    static constexpr LONG kSize = 100;
    static constexpr LONG kW = 48, kH = 67, kLeft = 25, kTop = 15;

    void SetUp() override {
        ModuleTest::SetUp();
        composition_ = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, kSize, kSize);
        ReleaseDC(nullptr, screen);
        kept_ = SelectObject(composition_, bitmap_);
        Fill(RGB(255, 255, 255));
        ctx_->work->frame.batchActive = 1;
        ctx_->work->frame.batchDC = composition_;
        preview_ = ControlOf(Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_STATIC_PREVIEW);
        ASSERT_NE(preview_, nullptr);
        SetTextStampOnA4(ctx_, 72);
    }
    void TearDown() override {
        ctx_->work->frame.batchActive = 0;
        ctx_->work->frame.batchDC = nullptr;
        SelectObject(composition_, kept_);
        DeleteObject(bitmap_);
        DeleteDC(composition_);
        ModuleTest::TearDown();
    }
    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, kSize, kSize};
        FillRect(composition_, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(LONG x, LONG y) { return GetPixel(composition_, x, y); }
    int Stamp() {
        const RECT r{0, 0, kSize, kSize};
        return UiPaintStampZoomLens(ctx_, preview_, 50, 69, nullptr, &r);
    }
    DWORD Guard(WORD control) {
        ControlEntry* entry = ControlOf(Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, control);
        EXPECT_NE(entry, nullptr);
        const RECT r{0, 0, kSize, kSize};
        return entry != nullptr ? UiPaintCopyProtectZoomLens(ctx_, entry, 50, 69, nullptr, &r) : 0;
    }
    // The box of the pixels that differ from the background colour, and their number.
    struct Ink {
        RECT box{kSize, kSize, -1, -1};
        int count = 0;
    };
    Ink InkOf(COLORREF background) {
        Ink ink;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x)
                if (At(x, y) != background) {
                    ++ink.count;
                    ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                               std::max(ink.box.bottom, y + 1)};
                }
        return ink;
    }

    HDC composition_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
    ControlEntry* preview_ = nullptr;
};

TEST_F(SummaryStampPreviewTest, NothingIsDrawnWithoutAStampOrAComposition) {
    CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 0);
    EXPECT_EQ(Stamp(), 0);
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 1);
    ctx_->work->frame.batchActive = 0;
    EXPECT_EQ(Stamp(), 0);
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    ctx_->work->frame.batchActive = 1;
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmChar), u"");
    EXPECT_EQ(Stamp(), 0) << "an empty text draws nothing";
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    EXPECT_EQ(ctx_->work->frame.pictureSlot, nullptr);
}

TEST_F(SummaryStampPreviewTest, ATextStampLandsInsideThePageWhereItsPositionCodeSays) {
    struct Case {
        LONG code;
        bool top, bottom, left, middle;   // where the ink's box touches the page image
    };
    for (const Case& c : {Case{1, true, false, true, false}, Case{16, false, true, false, true},
                          Case{0, false, false, false, true}}) {
        Fill(RGB(255, 255, 255));
        CfgSetItemValue(ctx_, Item::wdmWmPosi, static_cast<ULONG_PTR>(c.code));
        EXPECT_EQ(Stamp(), 1) << c.code;
        const Ink ink = InkOf(RGB(255, 255, 255));
        ASSERT_GT(ink.count, 0) << c.code;
        EXPECT_GE(ink.box.left, kLeft) << c.code;
        EXPECT_GE(ink.box.top, kTop) << c.code;
        EXPECT_LE(ink.box.right, kLeft + kW) << c.code;
        EXPECT_LE(ink.box.bottom, kTop + kH) << c.code;
        // The text starts 1 and 5 pixels into its cell.
        if (c.left) EXPECT_LE(ink.box.left, kLeft + 4) << c.code;
        if (c.top) EXPECT_LE(ink.box.top, kTop + 10) << c.code;
        if (c.bottom) EXPECT_GE(ink.box.bottom, kTop + kH - 10) << c.code;
        if (c.middle) EXPECT_NEAR((ink.box.left + ink.box.right) / 2, kLeft + kW / 2, 4) << c.code;
        if (!c.top) EXPECT_GT(ink.box.top, kTop + 10) << c.code;
    }
}

TEST_F(SummaryStampPreviewTest, ATextStampAtAnAngleRunsAlongItsTurnedCell) {
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmChar), u"HHHHHH");
    CfgSetItemValue(ctx_, Item::wdmWmFontPoint, 100);
    struct Case {
        LONG angle;
        bool upright;
    };
    for (const Case& c : {Case{0, false}, Case{90, true}, Case{270, true}}) {
        Fill(RGB(255, 255, 255));
        CfgSetItemValue(ctx_, Item::wdmWmAngle, static_cast<ULONG_PTR>(c.angle));
        ASSERT_EQ(Stamp(), 1) << c.angle;
        const Ink ink = InkOf(RGB(255, 255, 255));
        ASSERT_GT(ink.count, 0) << c.angle;
        EXPECT_EQ(ink.box.bottom - ink.box.top > ink.box.right - ink.box.left, c.upright) << c.angle;
        EXPECT_GE(ink.box.left, kLeft) << c.angle;
        EXPECT_GE(ink.box.top, kTop) << c.angle;
        EXPECT_LE(ink.box.right, kLeft + kW) << c.angle;
        EXPECT_LE(ink.box.bottom, kTop + kH) << c.angle;
    }
}

TEST_F(SummaryStampPreviewTest, ABoxFrameRunsAlongTheCellAndRepeatedCellsCoverThePage) {
    CfgSetItemValue(ctx_, Item::wdmWmPosi, 1);
    CfgSetItemValue(ctx_, Item::wdmWmEffect, 1);
    ASSERT_EQ(Stamp(), 1);
    // The frame's top edge starts at the page's top-left corner.
    for (LONG x = kLeft; x < kLeft + 6; ++x) EXPECT_EQ(At(x, kTop), RGB(0, 0, 0)) << x;
    EXPECT_EQ(At(kLeft - 1, kTop), RGB(255, 255, 255));
    const Ink single = InkOf(RGB(255, 255, 255));

    Fill(RGB(255, 255, 255));
    CfgSetItemValue(ctx_, Item::wdmWmPosiTile, 1);
    ASSERT_EQ(Stamp(), 1);
    const Ink tiled = InkOf(RGB(255, 255, 255));
    EXPECT_GT(tiled.count, single.count);
    EXPECT_EQ(tiled.box.left, kLeft);
    EXPECT_EQ(tiled.box.top, kTop);
    EXPECT_GE(tiled.box.bottom, kTop + kH - 12) << "rows reach the page's foot";
    EXPECT_LE(tiled.box.right, kLeft + kW);
    EXPECT_LE(tiled.box.bottom, kTop + kH);
}

TEST_F(SummaryStampPreviewTest, AStampIsMultipliedIntoThePageUnlessItCoversIt) {
    const COLORREF page = RGB(200, 220, 255);
    CfgSetItemValue(ctx_, Item::wdmWmColor, 1);   // red
    for (const bool opaque : {false, true}) {
        Fill(page);
        CfgSetItemValue(ctx_, Item::wdmWmOpaque, opaque ? 1 : 0);
        ASSERT_EQ(Stamp(), 1);
        int full = 0, other = 0;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x) {
                const COLORREF c = At(x, y);
                if (c == page) continue;
                if (c == (opaque ? RGB(255, 0, 0) : RGB(200, 0, 0))) ++full;
                else ++other;
            }
        EXPECT_GT(full, 0) << opaque;
        // Edge pixels of the letters mix with what is under them; the page around stays.
        EXPECT_EQ(At(kLeft, kTop), page) << opaque;
        EXPECT_EQ(At(kLeft + kW - 1, kTop + kH - 1), page) << opaque;
        (void)other;
    }
}

// A printer without colour prints every stamp black, so its preview draws a stamp that holds a
// colour (kept for the colour printers sharing the stamp) black at the stamp's density; the
// colour printer draws the colour. The stamp's colour setting is left as it is.
TEST_F(SummaryStampPreviewTest, APrinterWithoutColourDrawsAColouredStampBlack) {
    struct Case {
        ULONG_PTR machineColour;
        LONG code;
        LONG density;
        COLORREF ink;
    };
    for (const Case& c : {Case{1, 2, 100, RGB(0, 255, 0)}, Case{0, 2, 100, RGB(0, 0, 0)},
                          Case{0, 5, 100, RGB(0, 0, 0)}, Case{0, 1, 50, RGB(128, 128, 128)},
                          Case{1, 1, 50, RGB(255, 128, 128)}}) {
        Fill(RGB(255, 255, 255));
        CfgSetItemValue(ctx_, Item::zdmMachineTypeColor, c.machineColour);
        CfgSetItemValue(ctx_, Item::wdmWmColor, static_cast<ULONG_PTR>(c.code));
        CfgSetItemValue(ctx_, Item::wdmWmDensity, static_cast<ULONG_PTR>(c.density));
        CfgSetItemValue(ctx_, Item::wdmWmOpaque, 1);
        ASSERT_EQ(Stamp(), 1);
        int ink = 0, coloured = 0;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x) {
                const COLORREF p = At(x, y);
                ink += p == c.ink ? 1 : 0;
                coloured += GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p) ? 1 : 0;
            }
        const std::string where = "colour machine " + std::to_string(c.machineColour) + ", code " +
                                  std::to_string(c.code) + ", density " + std::to_string(c.density);
        EXPECT_GT(ink, 0) << where;
        if (c.machineColour == 0) EXPECT_EQ(coloured, 0) << where << ": a colour drawn on a printer without colour";
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmWmColor), static_cast<ULONG_PTR>(c.code)) << where;
    }
}

// On a palette display, whose surfaces cannot show the stamp's colour exactly, the stamp is
// drawn in black on a second surface and brought back in its real colour: covering the page,
// or multiplied into it; the copy guard's printed page is filled in its real grey.
TEST_F(SummaryStampPreviewTest, OnAPaletteDisplayStampsAndTheGuardKeepTheirRealColour) {
    ASSERT_TRUE(PlatGdiSetDisplayBitsPerPixel(8));
    const COLORREF page = RGB(200, 220, 255);
    const COLORREF colour = RGB(255, 128, 128);   // red at density 50
    ASSERT_NE(GetNearestColor(composition_, colour), colour) << "the display shows the colour exactly";
    CfgSetItemValue(ctx_, Item::wdmWmColor, 1);
    CfgSetItemValue(ctx_, Item::wdmWmDensity, 50);
    CfgSetItemValue(ctx_, Item::wdmWmEffect, 1);   // a box frame: whole pixels of the colour
    CfgSetItemValue(ctx_, Item::wdmWmPosi, 1);
    for (const bool opaque : {false, true}) {
        Fill(page);
        CfgSetItemValue(ctx_, Item::wdmWmOpaque, opaque ? 1 : 0);
        ASSERT_EQ(Stamp(), 1) << opaque;
        // The frame's top edge runs from the page image's top-left corner; the page around stays.
        EXPECT_EQ(At(kLeft + 2, kTop), opaque ? colour : (page & colour)) << opaque;
        EXPECT_EQ(At(kLeft + kW - 1, kTop + kH - 1), page) << opaque;
        EXPECT_EQ(At(kLeft - 1, kTop), page) << opaque;
    }
    Fill(RGB(255, 255, 255));
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 1);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectColor, 0);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectDensity, 2);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmCopyProtectChar), u"COPY");
    EXPECT_EQ(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW),
              Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW);
    // The screen's pixels in the real grey, none left black from the drawing in black.
    const Ink ink = InkOf(RGB(255, 255, 255));
    EXPECT_GT(ink.count, 0);
    int grey = 0;
    for (LONG y = 0; y < kSize; ++y)
        for (LONG x = 0; x < kSize; ++x) grey += At(x, y) == RGB(153, 153, 153) ? 1 : 0;
    EXPECT_EQ(grey, ink.count);
    EXPECT_EQ(At(kLeft - 1, kTop), RGB(153, 153, 153));
    EXPECT_TRUE(PlatGdiSetDisplayBitsPerPixel(32));
}

// The text-stamp dialog's own preview shows the stamp as it prints: its letters in the chosen
// colour, taller for more points, another face drawing other letters, and the text turned by
// its angle.
TEST_F(SummaryStampPreviewTest, TheTextStampDialogsPreviewDrawsTheTextAsItPrints) {
    ControlEntry* dialogPreview = ControlOf(Page::QXD_IDD_DIALOG_STAMP_CHAR, Control::QXD_IDC_BASIC_STATIC_PREVIEW);
    ASSERT_NE(dialogPreview, nullptr);
    const auto draw = [&] {
        Fill(RGB(255, 255, 255));
        const RECT r{0, 0, kSize, kSize};
        return UiPaintStampZoomLens(ctx_, dialogPreview, 50, 69, nullptr, &r);
    };
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmChar), u"DRAFT");
    CfgSetItemValue(ctx_, Item::wdmWmColor, 3);   // blue
    // While stamps are off no stamp prints: neither the page's preview nor the dialog's shows one.
    CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 0);
    EXPECT_EQ(Stamp(), 0);
    EXPECT_EQ(draw(), 0) << "the dialog's preview shows no stamp while stamps are off";
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 1);
    ASSERT_EQ(draw(), 1) << "the dialog's preview draws the stamp";
    const Ink at72 = InkOf(RGB(255, 255, 255));
    ASSERT_GT(at72.count, 0);
    int blue = 0;
    for (LONG y = at72.box.top; y < at72.box.bottom; ++y)
        for (LONG x = at72.box.left; x < at72.box.right; ++x) blue += At(x, y) == RGB(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 0) << "letters in the stamp's colour";

    CfgSetItemValue(ctx_, Item::wdmWmFontPoint, 144);
    ASSERT_EQ(draw(), 1);
    const Ink at144 = InkOf(RGB(255, 255, 255));
    EXPECT_GT(at144.box.bottom - at144.box.top, at72.box.bottom - at72.box.top) << "twice the points, taller letters";

    std::vector<COLORREF> first;
    for (const char16_t* face : {u"DejaVu Sans Mono", u"DejaVu Serif"}) {
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmFontName), face);
        ASSERT_EQ(draw(), 1);
        std::vector<COLORREF> pixels;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x) pixels.push_back(At(x, y));
        if (first.empty()) first = pixels;
        else EXPECT_NE(pixels, first) << "another face draws other letters";
    }

    CfgSetItemValue(ctx_, Item::wdmWmAngle, 90);
    ASSERT_EQ(draw(), 1);
    const Ink upright = InkOf(RGB(255, 255, 255));
    EXPECT_GT(upright.box.bottom - upright.box.top, upright.box.right - upright.box.left) << "turned by its angle";
}

// The stamp is read from the settings its control's record names: a record whose colour
// entry names another setting draws in that setting's colour, one without a text draws nothing.
TEST_F(SummaryStampPreviewTest, TheStampIsReadFromTheSettingsItsRecordNames) {
    const auto count = [&](COLORREF colour) {
        int n = 0;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x) n += At(x, y) == colour ? 1 : 0;
        return n;
    };
    CfgSetItemValue(ctx_, Item::wdmWmColor, 1);
    ASSERT_EQ(Stamp(), 1);
    EXPECT_GT(count(RGB(255, 0, 0)), 0) << "the stamp's own colour: red";

    ASSERT_NE(preview_->list, nullptr);
    std::vector<WORD> words(preview_->list->values, preview_->list->values + preview_->list->count);
    ASSERT_GE(words.size(), 14u);
    words[5] = Item::dmCopies;  // the colour entry
    CfgSetItemValue(ctx_, Item::dmCopies, 3);
    const ControlList record{static_cast<WORD>(words.size()), words.data()};
    ControlEntry entry = *preview_;
    entry.list = &record;
    const RECT r{0, 0, kSize, kSize};
    Fill(RGB(255, 255, 255));
    ASSERT_EQ(UiPaintStampZoomLens(ctx_, &entry, 50, 69, nullptr, &r), 1);
    EXPECT_GT(count(RGB(0, 0, 255)), 0) << "the colour of the setting the record names: blue";
    EXPECT_EQ(count(RGB(255, 0, 0)), 0);

    words[1] = 0;  // no text setting
    Fill(RGB(255, 255, 255));
    EXPECT_EQ(UiPaintStampZoomLens(ctx_, &entry, 50, 69, nullptr, &r), 0);
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
}

TEST_F(SummaryStampPreviewTest, OutlineLettersLeaveTheirInsideUnpainted) {
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmChar), u"\u2588\u2588");   // full blocks
    CfgSetItemValue(ctx_, Item::wdmWmFontPoint, 300);
    ASSERT_EQ(Stamp(), 1);
    const Ink solid = InkOf(RGB(255, 255, 255));
    Fill(RGB(255, 255, 255));
    CfgSetItemValue(ctx_, Item::wdmWmEffect, 3);
    ASSERT_EQ(Stamp(), 1);
    const Ink outline = InkOf(RGB(255, 255, 255));
    ASSERT_GT(outline.count, 0);
    EXPECT_LT(outline.count, solid.count);
    EXPECT_EQ(At((outline.box.left + outline.box.right) / 2, (outline.box.top + outline.box.bottom) / 2),
              RGB(255, 255, 255));
}

TEST_F(SummaryStampPreviewTest, ARepeatedImageStampLeavesNoGapAndASingleOneSitsAtItsPosition) {
    const std::u16string path = u"C:\\Stamps\\red.bmp";
    ASSERT_TRUE(WriteRootFile(path, RedBmpFile()));
    CfgSetItemValue(ctx_, Item::zdmWmKind, 2);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmImage), path.c_str());
    // (2 x 4000 / 100) x (600 / 100) x 50 / 4960 = 80 x 6 x 50 / 4960 = 4 pixels a side.
    CfgSetItemValue(ctx_, Item::wdmWmFontScale, 4000);
    CfgSetItemValue(ctx_, Item::wdmWmOpaque, 1);
    CfgSetItemValue(ctx_, Item::wdmWmPosiTile, 1);
    ASSERT_EQ(Stamp(), 1);
    int red = 0;
    for (LONG y = kTop; y < kTop + kH; ++y)
        for (LONG x = kLeft; x < kLeft + kW; ++x) red += At(x, y) == RGB(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(red, kW * kH);
    EXPECT_EQ(At(kLeft - 1, kTop), RGB(255, 255, 255));

    Fill(RGB(255, 255, 255));
    CfgSetItemValue(ctx_, Item::wdmWmPosiTile, 0);
    CfgSetItemValue(ctx_, Item::wdmWmPosi, 32);
    ASSERT_EQ(Stamp(), 1);
    const Ink ink = InkOf(RGB(255, 255, 255));
    EXPECT_EQ(ink.count, 16);
    EXPECT_EQ(ink.box.left, kLeft + kW - 4);
    EXPECT_EQ(ink.box.top, kTop + kH - 4);
}

TEST_F(SummaryStampPreviewTest, AnImageStampOnAPageUnderAnInchOrWithoutItsFileDrawsNothing) {
    const std::u16string path = u"C:\\Stamps\\red.bmp";
    ASSERT_TRUE(WriteRootFile(path, RedBmpFile()));
    CfgSetItemValue(ctx_, Item::zdmWmKind, 2);
    CfgSetItemValue(ctx_, Item::wdmWmFontScale, 100);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmImage), u"C:\\Stamps\\none.bmp");
    EXPECT_EQ(Stamp(), 0);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmWmImage), path.c_str());
    CfgSetItemValue(ctx_, Item::zdmDstPaperWidthDot, 0);
    EXPECT_EQ(Stamp(), 0);
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    // A text stamp on such a page draws at the height of a one-inch page.
    CfgSetItemValue(ctx_, Item::zdmWmKind, 1);
    EXPECT_EQ(Stamp(), 1);
}

TEST_F(SummaryStampPreviewTest, TheCopyGuardFillsThePrintedPageAndMasksTheCopiedOne) {
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 1);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectColor, 0);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectDensity, 2);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectCopyGuard, 0);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmCopyProtectChar), u"COPY");
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFontPoint, 72);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectAngle, 0);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectRepeat, 0);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectPosi, 0);

    // Another control, or the copy guard off: nothing.
    EXPECT_EQ(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR), 0u);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 0);
    EXPECT_EQ(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW), 0u);
    EXPECT_EQ(InkOf(RGB(255, 255, 255)).count, 0);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 1);

    // The printed page: the page image filled with the density's grey, at (24, 15).
    EXPECT_EQ(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW),
              Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW);
    Ink ink = InkOf(RGB(255, 255, 255));
    EXPECT_EQ(ink.count, kW * kH);
    EXPECT_EQ(ink.box.left, kLeft - 1);
    EXPECT_EQ(ink.box.top, kTop);
    EXPECT_EQ(ink.box.right, kLeft - 1 + kW);
    EXPECT_EQ(ink.box.bottom, kTop + kH);
    EXPECT_EQ(At(kLeft - 1, kTop), RGB(153, 153, 153));

    // The copied page without the copy guard: no fill, only the masking text in the middle.
    Fill(RGB(255, 255, 255));
    EXPECT_EQ(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW),
              Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW);
    ink = InkOf(RGB(255, 255, 255));
    ASSERT_GT(ink.count, 0);
    EXPECT_LT(ink.count, kW * kH / 2);
    EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2, kTop + kH / 2, 4);
}

// The printed page is filled with the chosen colour over its whole image, whichever masking
// pattern is chosen: nothing of the page under it shows.
TEST_F(SummaryStampPreviewTest, ThePrintedPageIsFilledWithTheChosenColour) {
    constexpr COLORREF kPage = RGB(150, 190, 230);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 1);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectColor, 1);   // red
    CfgSetItemValue(ctx_, Item::zdmCopyProtectDensity, 5);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectCopyGuard, 0);
    struct Case {
        LONG mask, type;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{1, 3}}) {
        Fill(kPage);
        CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectMaskPattern, static_cast<ULONG_PTR>(c.mask));
        CfgSetItemValue(ctx_, Item::zdmCopyProtectTileMask, static_cast<ULONG_PTR>(c.type));
        ASSERT_NE(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW), 0u);
        int red = 0, other = 0;
        for (LONG y = kTop; y < kTop + kH; ++y)
            for (LONG x = kLeft - 1; x < kLeft - 1 + kW; ++x) (At(x, y) == RGB(255, 0, 0) ? red : other) += 1;
        const std::string what = "mask " + std::to_string(c.mask) + " type " + std::to_string(c.type);
        EXPECT_EQ(red, kW * kH) << what;
        EXPECT_EQ(other, 0) << what;
    }
}

TEST_F(SummaryStampPreviewTest, RepeatedMaskingTextFillsRowsDownThePage) {
    CfgSetItemValue(ctx_, Item::zdmFuncSelectCopyProtect, 1);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectColor, 0);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectDensity, 5);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectCopyGuard, 0);
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmCopyProtectChar), u"COPY");
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFontPoint, 72);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectLinePitch, 140);
    CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectRepeat, 1);
    for (const LONG reverse : {0, 1}) {
        Fill(RGB(255, 255, 255));
        CfgSetItemValue(ctx_, Item::zdmCopyProtectFuncSelectReverse, static_cast<ULONG_PTR>(reverse));
        ASSERT_NE(Guard(Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW), 0u);
        // Ink in the top and the bottom quarter of the page, none outside it.
        int topRows = 0, bottomRows = 0, outside = 0;
        for (LONG y = 0; y < kSize; ++y)
            for (LONG x = 0; x < kSize; ++x) {
                if (At(x, y) == RGB(255, 255, 255)) continue;
                const bool in = x >= kLeft - 1 && x < kLeft - 1 + kW && y >= kTop && y < kTop + kH;
                if (!in) ++outside;
                else if (y < kTop + kH / 4) ++topRows;
                else if (y >= kTop + 3 * kH / 4) ++bottomRows;
            }
        EXPECT_GT(topRows, 0) << reverse;
        EXPECT_GT(bottomRows, 0) << reverse;
        EXPECT_EQ(outside, 0) << reverse;
    }
}

}  // namespace
