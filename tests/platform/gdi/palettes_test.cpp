// Palettes and the display's depth: what a true-colour and a palette display report, the
// nearest colours each answers, and logical palettes selected, realised and changed.
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/kernel.h>

#include <gtest/gtest.h>

namespace {

// A test that makes the display a palette device gives it back as true colour.
class GdiPalettes : public ::testing::Test {
protected:
    // The depth is a setting of the whole display that outlives a test. Resetting it here works
    // even when a failed ASSERT leaves a test body early.
    void TearDown() override { PlatGdiSetDisplayBitsPerPixel(32); }
};

// Builds a LOGPALETTE inside the caller's vector and returns a pointer into it, so the result is
// valid only until the vector is changed or destroyed.
LOGPALETTE* Palette(std::vector<BYTE>& storage, std::initializer_list<COLORREF> colours) {
    // LOGPALETTE already contains one entry, so this reserves room for one more than is used:
    // three colours need 16 bytes and get 20. The extra entry stays zero.
    storage.assign(sizeof(LOGPALETTE) + colours.size() * sizeof(PALETTEENTRY), 0);
    auto* p = reinterpret_cast<LOGPALETTE*>(storage.data());
    p->palVersion = 0x300;
    p->palNumEntries = static_cast<WORD>(colours.size());
    int i = 0;
    for (COLORREF c : colours) p->palPalEntry[i++] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    return p;
}

TEST_F(GdiPalettes, TheDisplayReportsItsDepth) {
    struct Case {
        int bits;
        int bitsPixel, planes, numColors, sizePalette;
        bool paletteCaps;
    } cases[] = {
        {32, 32, 1, -1, 0, false},
        {8, 8, 1, 20, 256, true},
    };
    // Each depth is checked on a DC made by name and on the screen's DC, which must agree. They
    // are given back differently: ReleaseDC for the one from GetDC, DeleteDC for the created one.
    for (const Case& c : cases) {
        ASSERT_TRUE(PlatGdiSetDisplayBitsPerPixel(c.bits));
        HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        HDC screen = GetDC(nullptr);
        ASSERT_NE(display, nullptr);
        for (HDC dc : {display, screen}) {
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitsPixel) << c.bits;
            EXPECT_EQ(GetDeviceCaps(dc, PLANES), c.planes) << c.bits;
            // NUMCOLORS is -1 when the display has more than 8 bits per pixel; in palette mode it
            // counts the 20 static colours, not the 256 palette slots.
            EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numColors) << c.bits;
            EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizePalette) << c.bits;
            EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0, c.paletteCaps) << c.bits;
            EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, 0) << c.bits;
        }
        ReleaseDC(nullptr, screen);
        EXPECT_TRUE(DeleteDC(display));
    }
    // Depths of 16 and 0 are refused by the return value.
    EXPECT_FALSE(PlatGdiSetDisplayBitsPerPixel(16));
    EXPECT_FALSE(PlatGdiSetDisplayBitsPerPixel(0));
}

// The name is accepted in either letter case, and as the driver or the device argument. Another
// driver, or no name at all, gives null.
TEST_F(GdiPalettes, OnlyTheDisplayMakesADc) {
    for (const char16_t* name : {u"DISPLAY", u"display"}) {
        HDC dc = CreateDCW(name, nullptr, nullptr, nullptr);
        EXPECT_NE(dc, nullptr);
        DeleteDC(dc);
    }
    HDC byDevice = CreateDCW(nullptr, u"DISPLAY", nullptr, nullptr);
    EXPECT_NE(byDevice, nullptr);
    DeleteDC(byDevice);
    SetLastError(0);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Printer", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateDCW(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(GdiPalettes, NearestColours) {
    std::vector<BYTE> storage;
    // A COLORREF keeps red in its low byte, so the 0xFF3333 used in the cases is this first entry,
    // a blue, and not a red.
    HPALETTE own = CreatePalette(Palette(storage, {RGB(0x33, 0x33, 0xFF), RGB(10, 20, 30)}));
    ASSERT_NE(own, nullptr);
    struct Case {
        int bits;
        bool ownPalette;
        COLORREF in, out;
    } cases[] = {
        {32, false, 0xFF3333, 0xFF3333},                 // true colour: the colour itself
        {32, false, RGB(1, 2, 3), RGB(1, 2, 3)},
        {32, true, RGB(1, 2, 3), RGB(1, 2, 3)},          // whatever palette is selected
        {8, false, 0xFF3333, RGB(0, 0, 255)},           // the nearest static colour
        {8, false, RGB(250, 250, 250), RGB(255, 255, 255)},
        {8, false, RGB(0, 0, 0), RGB(0, 0, 0)},
        {8, false, RGB(190, 190, 190), RGB(192, 192, 192)},
        {8, true, 0xFF3333, 0xFF3333},                  // an entry of the selected palette
        {8, true, RGB(0, 0, 0), RGB(10, 20, 30)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlatGdiSetDisplayBitsPerPixel(c.bits));
        HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        // Null means that nothing was selected. Otherwise the previous palette must go back in
        // before the DC is deleted, so that the final DeleteObject finds this one unselected.
        HPALETTE previous = c.ownPalette ? SelectPalette(dc, own, FALSE) : nullptr;
        // With the own palette selected at 8 bits, black gives RGB(10, 20, 30): only that
        // palette's entries are considered, not the static colours, which include black.
        EXPECT_EQ(GetNearestColor(dc, c.in), c.out) << c.bits << " " << std::hex << c.in;
        if (previous != nullptr) SelectPalette(dc, previous, FALSE);
        DeleteDC(dc);
    }
    EXPECT_EQ(GetNearestColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(GetNearestPaletteIndex(own, RGB(12, 20, 30)), 1u);
    // Entry 0 is (51, 51, 255) and the colour asked for is (48, 48, 240), off by 3, 3 and 15;
    // entry 1 is far away in blue.
    EXPECT_EQ(GetNearestPaletteIndex(own, RGB(0x30, 0x30, 0xF0)), 0u);
    EXPECT_TRUE(DeleteObject(own));
}

TEST_F(GdiPalettes, SelectedRealisedAndChanged) {
    std::vector<BYTE> storage;
    HPALETTE palette = CreatePalette(Palette(storage, {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetObjectType(palette), DWORD(OBJ_PAL));
    WORD count = 0;
    // The record of a palette is just a WORD holding its number of entries.
    EXPECT_EQ(GetObjectW(palette, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 3);

    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette);
    EXPECT_EQ(RealizePalette(dc), 0u) << "a true-colour display maps nothing";
    ASSERT_TRUE(PlatGdiSetDisplayBitsPerPixel(8));
    // The answer is the number of entries mapped. The DC was made at 32 bits, yet it follows the
    // new depth at once and maps all three.
    EXPECT_EQ(RealizePalette(dc), 3u);
    EXPECT_FALSE(DeleteObject(palette)) << "still selected";

    const PALETTEENTRY changed[] = {{9, 8, 7, 0}, {6, 5, 4, 0}, {3, 2, 1, 0}};
    // Three entries are offered from index 1, but only slots 1 and 2 exist, so the third is
    // dropped. Starting at 3, past the end, changes nothing and answers 0.
    EXPECT_EQ(SetPaletteEntries(palette, 1, 3, changed), 2u) << "only the entries the palette has";
    EXPECT_EQ(SetPaletteEntries(palette, 3, 1, changed), 0u);
    PALETTEENTRY read[3]{};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 3, read), 3u);
    EXPECT_EQ(read[0].peRed, 1);
    EXPECT_EQ(read[1].peRed, 9);
    EXPECT_EQ(read[2].peBlue, 4);
    // With no buffer the answer is the palette's total number of entries.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    // The palette now holds (1, 1, 1), (9, 8, 7) and (6, 5, 4). The DC uses the changed entries
    // without selecting or realising it again: (5, 5, 5) is off the last by 1, 0 and 1.
    EXPECT_EQ(GetNearestColor(dc, RGB(5, 5, 5)), RGB(6, 5, 4));
    EXPECT_EQ(GetNearestColor(dc, RGB(8, 8, 8)), RGB(9, 8, 7));

    // Taking the palette out of the DC is what lets the deletion refused above succeed now.
    EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), palette);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), nullptr) << "deleted";
    DeleteDC(dc);

    // The entry count is valid, so only the version differs from what Palette writes, 0x300, and
    // it alone causes the refusal.
    LOGPALETTE wrong{};
    wrong.palVersion = 0x200;
    wrong.palNumEntries = 1;
    EXPECT_EQ(CreatePalette(&wrong), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

}  // namespace
