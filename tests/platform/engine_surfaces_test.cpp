// Engine surfaces: bitmap geometry of every format, erasing and copying with clipping and
// conversion, device surfaces and their association, and handles that are not surfaces.
#include <platform/ddi_control.h>
#include <platform/windows.h>
#include <platform/winddi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Every test leaves the engine's surface table as it found it.
class EngineSurfacesTest : public ::testing::Test {
protected:
    // The count covers surfaces from outside the test too, so TearDown compares with this reading
    // instead of with zero.
    void SetUp() override { before_ = PlatDdiLiveSurfaceCount(); }
    // Runs even when an ASSERT has ended the test early. Unlocking comes before deleting, because
    // a surface deleted while locked keeps its object until the last unlock.
    void TearDown() override {
        for (SURFOBJ* so : locked_) EngUnlockSurface(so);
        for (HSURF s : made_) EngDeleteSurface(s);
        // Turns the failure switch off for the tests that follow, since the test that sets it
        // leaves it on.
        PlatDdiFailSurfaces(false);
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), before_);
    }

    // A bitmap made, locked and remembered for deletion; its SURFOBJ.
    SURFOBJ* Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl = 0, LONG width = 0, void* bits = nullptr) {
        // The helper takes the flags before the row step, the engine the other way round. A width
        // of 0 lets the engine work out the row step itself.
        HBITMAP b = EngCreateBitmap(SIZEL{cx, cy}, width, format, fl, bits);
        if (b == nullptr) return nullptr;
        auto s = reinterpret_cast<HSURF>(b);
        // Remembered before the lock, so the bitmap is deleted even if locking fails.
        made_.push_back(s);
        SURFOBJ* so = EngLockSurface(s);
        locked_.push_back(so);
        return so;
    }

    // lDelta is signed: in a bottom-up bitmap pvScan0 points at the last row in memory and each
    // further row lies at a lower address. Going through it keeps the tests independent of the row
    // order.
    static BYTE* Row(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }
    // The leftmost pixel is the highest bit of its byte: x = 9 is in byte 1, shifted down by 6.
    static int Bit(SURFOBJ* so, LONG x, LONG y) { return (Row(so, y)[x / 8] >> (7 - x % 8)) & 1; }
    // Puts the bytes together low one first, so 33 22 11 in memory reads as 0x00112233, the same
    // form as the colour passed to an erase.
    static ULONG Rgb(SURFOBJ* so, LONG x, LONG y) {
        const BYTE* p = Row(so, y) + 3 * x;
        return p[0] | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16);
    }

    // Handles that TearDown deletes; a test that makes a surface without Bitmap() adds it here
    // itself.
    std::vector<HSURF> made_;
    // One entry for each lock TearDown has to release.
    std::vector<SURFOBJ*> locked_;
    size_t before_ = 0;
};

TEST_F(EngineSurfacesTest, RowSizesOfEveryFormatRoundUpToFourBytes) {
    struct Case {
        ULONG format;
        LONG cx;
        LONG rowBytes;
    };
    // Row bytes are the bits of a row rounded up to a multiple of 32: 33 pixels of one bit need
    // two 4-byte units, so 8; five pixels of 24 bits are 15 bytes, so 16.
    const Case cases[] = {
        {BMF_1BPP, 1, 4},   {BMF_1BPP, 32, 4},  {BMF_1BPP, 33, 8},  {BMF_4BPP, 8, 4},   {BMF_4BPP, 9, 8},
        {BMF_8BPP, 4, 4},   {BMF_8BPP, 5, 8},   {BMF_16BPP, 3, 8},  {BMF_24BPP, 1, 4},  {BMF_24BPP, 5, 16},
        {BMF_24BPP, 4, 12}, {BMF_32BPP, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.cx);
        SURFOBJ* so = Bitmap(c.cx, 3, c.format);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iType, STYPE_BITMAP);
        EXPECT_EQ(so->iBitmapFormat, c.format);
        EXPECT_EQ(so->sizlBitmap.cx, c.cx);
        EXPECT_EQ(so->lDelta, -c.rowBytes);  // bottom-up by default
        EXPECT_EQ(so->cjBits, ULONG(3 * c.rowBytes));
        EXPECT_EQ(so->pvScan0, static_cast<BYTE*>(so->pvBits) + 2 * c.rowBytes);  // row 0 is last in memory
        EXPECT_NE(so->iUniq, 0u);
        const auto* bits = static_cast<const BYTE*>(so->pvBits);
        // A new bitmap starts zeroed, padding included; other tests rely on this when they expect
        // 0 in pixels they never wrote.
        EXPECT_EQ(std::count(bits, bits + so->cjBits, 0), static_cast<long>(so->cjBits));
    }
}

TEST_F(EngineSurfacesTest, TopDownWidthAndCallerMemory) {
    SURFOBJ* top = Bitmap(10, 4, BMF_8BPP, BMF_TOPDOWN);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pvScan0, top->pvBits);
    // Ten one-byte pixels round up to 12.
    EXPECT_EQ(top->lDelta, 12);
    EXPECT_EQ(top->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);

    SURFOBJ* wide = Bitmap(10, 4, BMF_8BPP, BMF_TOPDOWN, 20);
    ASSERT_NE(wide, nullptr);
    // A row step given by the caller is in bytes and is kept although 12 would do, so four rows
    // take 80 bytes.
    EXPECT_EQ(wide->lDelta, 20);
    EXPECT_EQ(wide->cjBits, 80u);

    // The caller's memory is the bitmap: an erase shows in it, rows bottom-up.
    std::vector<BYTE> memory(2 * 8, 0xEE);
    SURFOBJ* user = Bitmap(8, 2, BMF_8BPP, BMF_USERMEM, 0, memory.data());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->pvBits, memory.data());
    EXPECT_EQ(memory[0], 0xEE);  // caller memory is not zeroed
    // With two 8-byte rows stored bottom-up, row 0 is bytes 8 to 15 and byte 7 is the end of row
    // 1.
    RECTL row0{0, 0, 8, 1};
    ASSERT_TRUE(EngEraseSurface(user, &row0, 0x42));
    EXPECT_EQ(memory[8], 0x42);
    EXPECT_EQ(memory[15], 0x42);
    EXPECT_EQ(memory[7], 0xEE);
}

TEST_F(EngineSurfacesTest, BitmapsThatCannotBeMadeAreRefused) {
    struct Case {
        const char* what;
        SIZEL size;
        LONG width;
        ULONG format;
    };
    // Each case breaks one condition. A step of 9 cannot hold ten one-byte pixels, and a row of
    // 0x7FFFFFFF pixels at four bytes each is 8589934588 bytes, too many for a LONG even with a
    // single row.
    const Case cases[] = {
        {"no format", {4, 4}, 0, 0},
        {"run-length format", {4, 4}, 0, 7},
        {"zero width", {0, 4}, 0, BMF_8BPP},
        {"negative height", {4, -1}, 0, BMF_8BPP},
        {"row step shorter than a row", {10, 4}, 9, BMF_8BPP},
        {"negative row step", {10, 4}, -12, BMF_8BPP},
        {"more bytes than a LONG step reaches", {0x7FFFFFFF, 0x7FFFFFFF}, 0, BMF_32BPP},
        {"a row too long", {0x7FFFFFFF, 1}, 0, BMF_32BPP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngCreateBitmap(c.size, c.width, c.format, 0, nullptr), nullptr);
    }
    // Device surfaces have their size and format checked as well, although they carry no bits.
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{0, 10}, BMF_1BPP), nullptr);
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, 99), nullptr);

    // The arguments below are valid, so the nulls come from the switch alone. TearDown turns it
    // off again.
    PlatDdiFailSurfaces(true);
    EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr), nullptr);
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{4, 4}, BMF_8BPP), nullptr);
}

TEST_F(EngineSurfacesTest, EraseFillsOnlyTheRectangleClippedToTheBitmap) {
    // One bit: a span across a byte boundary leaves the neighbouring bits alone.
    SURFOBJ* mono = Bitmap(16, 3, BMF_1BPP, BMF_TOPDOWN);
    ASSERT_NE(mono, nullptr);
    // Right and bottom are exclusive, so this sets columns 3 to 12. Byte 0 keeps its upper three
    // bits clear, 0001 1111 = 0x1F; byte 1 gets its upper five, 1111 1000 = 0xF8.
    RECTL span{3, 1, 13, 2};
    ASSERT_TRUE(EngEraseSurface(mono, &span, 1));
    EXPECT_EQ(Row(mono, 1)[0], 0x1F);
    EXPECT_EQ(Row(mono, 1)[1], 0xF8);
    EXPECT_EQ(Row(mono, 0)[0], 0);
    EXPECT_EQ(Row(mono, 2)[1], 0);
    // Clearing a single bit inside a set byte.
    ASSERT_TRUE(EngEraseSurface(mono, nullptr, 1));
    // Column 9 is the second-highest bit of byte 1: 0xFF without 0x40 is 0xBF.
    RECTL one{9, 2, 10, 3};
    ASSERT_TRUE(EngEraseSurface(mono, &one, 0));
    EXPECT_EQ(Row(mono, 2)[1], 0xBF);
    EXPECT_EQ(Row(mono, 1)[1], 0xFF);

    // 24 bit: the colour's bytes in memory order B, G, R; row padding untouched.
    SURFOBJ* rgb = Bitmap(5, 3, BMF_24BPP);
    ASSERT_NE(rgb, nullptr);
    RECTL beyond{-100, -100, 1000, 2};  // clipped to rows 0-1, every column
    // iUniq changes when the picture does, which lets a driver notice that a cached copy is stale.
    const ULONG before = rgb->iUniq;
    ASSERT_TRUE(EngEraseSurface(rgb, &beyond, 0x00112233));
    EXPECT_NE(rgb->iUniq, before);
    EXPECT_EQ(Row(rgb, 0)[0], 0x33);
    EXPECT_EQ(Row(rgb, 0)[1], 0x22);
    EXPECT_EQ(Row(rgb, 0)[2], 0x11);
    EXPECT_EQ(Rgb(rgb, 4, 1), 0x00112233u);
    EXPECT_EQ(Row(rgb, 0)[15], 0);  // the padding byte of a 15-byte row
    EXPECT_EQ(Rgb(rgb, 0, 2), 0u);
    // Row 0 of a bottom-up bitmap is the last row in memory.
    EXPECT_EQ(static_cast<BYTE*>(rgb->pvBits)[2 * 16], 0x33);
    // Byte 0 belongs to row 2, which lies below the rectangle.
    EXPECT_EQ(static_cast<BYTE*>(rgb->pvBits)[0], 0);

    // Rectangles outside or turned inside out fill nothing and are not errors.
    const std::vector<BYTE> snapshot(static_cast<BYTE*>(rgb->pvBits), static_cast<BYTE*>(rgb->pvBits) + rgb->cjBits);
    // In turn: starts at the right edge, x = 5; starts below the last row, y = 3; has left beyond
    // right; ends at 0, which is exclusive and so touches no pixel.
    for (RECTL r : {RECTL{5, 0, 9, 3}, RECTL{0, 3, 5, 9}, RECTL{3, 0, 1, 3}, RECTL{-9, -9, 0, 0}}) {
        EXPECT_TRUE(EngEraseSurface(rgb, &r, 0x00FFFFFF));
    }
    EXPECT_EQ(std::memcmp(snapshot.data(), rgb->pvBits, rgb->cjBits), 0);

    // Four bit: nibbles, high one first.
    SURFOBJ* four = Bitmap(5, 1, BMF_4BPP, BMF_TOPDOWN);
    ASSERT_NE(four, nullptr);
    // Columns 1 to 3: pixel 1 is the low nibble of byte 0, pixels 2 and 3 fill byte 1, and pixel
    // 4, the high nibble of byte 2, stays clear.
    RECTL mid{1, 0, 4, 1};
    ASSERT_TRUE(EngEraseSurface(four, &mid, 0xA));
    EXPECT_EQ(Row(four, 0)[0], 0x0A);
    EXPECT_EQ(Row(four, 0)[1], 0xAA);
    EXPECT_EQ(Row(four, 0)[2], 0x00);

    // Sixteen and thirty-two bit: the index's low bytes first.
    SURFOBJ* wide = Bitmap(2, 1, BMF_32BPP);
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(EngEraseSurface(wide, nullptr, 0x01020304));
    // Pixel 1 starts at byte 4, so its lowest byte is there and its highest at byte 7.
    EXPECT_EQ(Row(wide, 0)[4], 0x04);
    EXPECT_EQ(Row(wide, 0)[7], 0x01);
}

TEST_F(EngineSurfacesTest, CopyBitsClipsToBothBitmaps) {
    SURFOBJ* src = Bitmap(4, 4, BMF_8BPP, BMF_TOPDOWN);
    SURFOBJ* dst = Bitmap(6, 3, BMF_8BPP);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    // The high digit is the row and the low digit the column plus one, so a copied value tells
    // where it came from and is never the 0 of an untouched pixel.
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x) Row(src, y)[x] = static_cast<BYTE>(0x10 * y + x + 1);

    // The destination rectangle runs past both bitmaps: only the overlap is copied.
    RECTL to{3, 1, 30, 30};
    POINTL from{1, 2};
    ASSERT_TRUE(EngCopyBits(dst, src, nullptr, nullptr, &to, &from));
    // Destination (3, 1) takes source (1, 2), which is 0x22. Two columns on, (5, 1) takes (3, 2),
    // the last column of both bitmaps.
    EXPECT_EQ(Row(dst, 1)[3], 0x22);
    EXPECT_EQ(Row(dst, 1)[5], 0x24);
    EXPECT_EQ(Row(dst, 2)[4], 0x33);
    EXPECT_EQ(Row(dst, 0)[3], 0);
    EXPECT_EQ(Row(dst, 1)[2], 0);

    // A source point left of and above the source: the rectangle shrinks to what exists.
    RECTL whole{0, 0, 6, 3};
    POINTL outside{-3, -2};
    ASSERT_TRUE(EngCopyBits(dst, src, nullptr, nullptr, &whole, &outside));
    EXPECT_EQ(Row(dst, 2)[3], 0x01);  // source (0,0) lands at (3,2)
    EXPECT_EQ(Row(dst, 2)[2], 0);  // left of it untouched

    // A rectangle clip narrows the copy; a complex clip is refused.
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    // Leaves one pixel of the 6 by 3 rectangle. Without the clip, (1, 0) would receive 0x02.
    clip.rclBounds = RECTL{0, 0, 1, 1};
    EngEraseSurface(dst, nullptr, 0);
    POINTL origin{0, 0};
    ASSERT_TRUE(EngCopyBits(dst, src, &clip, nullptr, &whole, &origin));
    EXPECT_EQ(Row(dst, 0)[0], 0x01);
    EXPECT_EQ(Row(dst, 0)[1], 0);
    clip.iDComplexity = DC_COMPLEX;
    EXPECT_FALSE(EngCopyBits(dst, src, &clip, nullptr, &whole, &origin));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // A copy needs both its rectangle and its source point, unlike an erase, where a null
    // rectangle means the whole surface.
    EXPECT_FALSE(EngCopyBits(dst, src, nullptr, nullptr, nullptr, &origin));
    EXPECT_FALSE(EngCopyBits(dst, src, nullptr, nullptr, &whole, nullptr));
}

TEST_F(EngineSurfacesTest, CopyBitsConvertsBetweenFormats) {
    // One bit to 24: 0 is black, 1 is white.
    SURFOBJ* mono = Bitmap(10, 2, BMF_1BPP);
    SURFOBJ* rgb = Bitmap(10, 2, BMF_24BPP, BMF_TOPDOWN);
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(rgb, nullptr);
    // The set pixels are in row 1 of a bottom-up source and the target is top-down, so a copy that
    // ignored the sign of lDelta would put them in row 0.
    RECTL bits{8, 1, 10, 2};
    EngEraseSurface(mono, &bits, 1);
    RECTL all{0, 0, 10, 2};
    POINTL zero{0, 0};
    ASSERT_TRUE(EngCopyBits(rgb, mono, nullptr, nullptr, &all, &zero));
    EXPECT_EQ(Rgb(rgb, 8, 1), 0x00FFFFFFu);
    EXPECT_EQ(Rgb(rgb, 9, 1), 0x00FFFFFFu);
    EXPECT_EQ(Rgb(rgb, 7, 1), 0u);
    EXPECT_EQ(Rgb(rgb, 9, 0), 0u);

    // 24 to one bit: light colours are white, dark ones black.
    struct Case {
        ULONG color;
        int bit;
    };
    // Green weighs more than red or blue: a plain average would give 85 for each pure colour,
    // below the 0x80 that turns white, yet pure green must become 1. The two grays sit on either
    // side of the threshold.
    const Case cases[] = {{0x00FFFFFF, 1}, {0x00000000, 0}, {0x00808080, 1}, {0x007F7F7F, 0},
                          {0x0000FF00, 1}, {0x000000FF, 0}, {0x00FF0000, 0}};
    for (LONG i = 0; i < 7; ++i) {
        // One pixel wide, so colour i lands in column i of row 0.
        RECTL px{i, 0, i + 1, 1};
        EngEraseSurface(rgb, &px, cases[i].color);
    }
    ASSERT_TRUE(EngCopyBits(mono, rgb, nullptr, nullptr, &all, &zero));
    for (LONG i = 0; i < 7; ++i) EXPECT_EQ(Bit(mono, i, 0), cases[i].bit) << std::hex << cases[i].color;

    // 8 bit to 24: gray levels.
    SURFOBJ* gray = Bitmap(3, 1, BMF_8BPP);
    ASSERT_NE(gray, nullptr);
    Row(gray, 0)[0] = 0x00;
    Row(gray, 0)[1] = 0x80;
    Row(gray, 0)[2] = 0xFF;
    RECTL three{0, 0, 3, 1};
    ASSERT_TRUE(EngCopyBits(rgb, gray, nullptr, nullptr, &three, &zero));
    EXPECT_EQ(Rgb(rgb, 0, 0), 0u);
    EXPECT_EQ(Rgb(rgb, 1, 0), 0x00808080u);
    EXPECT_EQ(Rgb(rgb, 2, 0), 0x00FFFFFFu);

    // A translation table maps source indexes to destination values.
    ULONG table[2] = {0x000000FF, 0x00FF0000};
    XLATEOBJ xlate{};
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = 2;
    xlate.pulXlate = table;
    // The source still holds the black and white pattern from the colour cases above: pixel 0 is
    // 1, pixel 1 is 0.
    ASSERT_TRUE(EngCopyBits(rgb, mono, nullptr, &xlate, &all, &zero));
    EXPECT_EQ(Rgb(rgb, 0, 0), 0x00FF0000u);  // white was bit 1
    EXPECT_EQ(Rgb(rgb, 1, 0), 0x000000FFu);  // black was bit 0
}

TEST_F(EngineSurfacesTest, OneBitCopiesKeepTheNeighbouringBits) {
    SURFOBJ* src = Bitmap(24, 1, BMF_1BPP, BMF_TOPDOWN);
    SURFOBJ* dst = Bitmap(32, 1, BMF_1BPP, BMF_TOPDOWN);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    // The source bits are 1100 0011, 0101 1010 and 1111 1111. The first case copies 12 of them, so
    // only the 0101 of the second byte arrives, as 0x50. The second case moves 0101 1010 to column
    // 3: 000 01011 is 0x0B, and the remaining 010 starts the next byte as 0x40.
    Row(src, 0)[0] = 0xC3;
    Row(src, 0)[1] = 0x5A;
    Row(src, 0)[2] = 0xFF;
    struct Case {
        const char* what;
        RECTL to;
        POINTL from;
        BYTE expected[4];
    };
    const Case cases[] = {
        {"byte-aligned, a part byte at the end", {8, 0, 20, 1}, {0, 0}, {0x00, 0xC3, 0x50, 0x00}},
        {"shifted by three bits", {3, 0, 11, 1}, {8, 0}, {0x0B, 0x40, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, so a bit copied outside the rectangle shows up as
        // nonzero.
        ASSERT_TRUE(EngEraseSurface(dst, nullptr, 0));
        RECTL to = c.to;
        POINTL from = c.from;
        ASSERT_TRUE(EngCopyBits(dst, src, nullptr, nullptr, &to, &from));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Row(dst, 0)[i], c.expected[i]) << "byte " << i;
    }
}

TEST_F(EngineSurfacesTest, OverlappingCopyWithinOneBitmapReadsTheOldPicture) {
    SURFOBJ* mono = Bitmap(12, 2, BMF_1BPP, BMF_TOPDOWN);
    ASSERT_NE(mono, nullptr);
    Row(mono, 0)[0] = 0xA5;  // 1010 0101
    Row(mono, 1)[0] = 0xF0;
    // Moves both rows one pixel to the right over themselves. Reading pixels already written would
    // smear the first one along the row and give 0xFF where 0xD2 is expected.
    RECTL to{1, 0, 12, 2};
    POINTL from{0, 0};
    ASSERT_TRUE(EngCopyBits(mono, mono, nullptr, nullptr, &to, &from));
    EXPECT_EQ(Row(mono, 0)[0], 0xD2);  // 1 then 1010 010
    // The last bit of the old 0xA5 crosses into the next byte.
    EXPECT_EQ(Row(mono, 0)[1] & 0x80, 0x80);
    EXPECT_EQ(Row(mono, 1)[0], 0xF8);

    SURFOBJ* bytes = Bitmap(6, 3, BMF_8BPP);
    ASSERT_NE(bytes, nullptr);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 6; ++x) Row(bytes, y)[x] = static_cast<BYTE>(10 * y + x);
    // Rows 0 and 1 move down by one. Copying the top row first without care for the overlap would
    // put row 0 into row 2 as well, giving 5 there instead of 15.
    RECTL down{0, 1, 6, 3};
    ASSERT_TRUE(EngCopyBits(bytes, bytes, nullptr, nullptr, &down, &from));
    EXPECT_EQ(Row(bytes, 1)[5], 5);
    EXPECT_EQ(Row(bytes, 2)[5], 15);
}

TEST_F(EngineSurfacesTest, DeviceSurfacesAssociationAndBanding) {
    // An arbitrary value that is never dereferenced here; the test just expects it back in the
    // SURFOBJ.
    auto dhsurf = reinterpret_cast<DHSURF>(static_cast<LONG_PTR>(0xD5));
    HSURF device = EngCreateDeviceSurface(dhsurf, SIZEL{100, 200}, BMF_24BPP);
    ASSERT_NE(device, nullptr);
    made_.push_back(device);
    SURFOBJ* so = EngLockSurface(device);
    ASSERT_NE(so, nullptr);
    locked_.push_back(so);
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    EXPECT_EQ(so->dhsurf, dhsurf);
    EXPECT_EQ(so->hsurf, device);
    EXPECT_EQ(so->pvBits, nullptr);
    EXPECT_EQ(so->pvScan0, nullptr);
    EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_24BPP));
    // With no bits in memory the engine has nothing to draw on, so it refuses and sets the last
    // error.
    EXPECT_FALSE(EngEraseSurface(so, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    // A registered device leads the surface to the driver's PDEV; another does not.
    auto hdev = reinterpret_cast<HDEV>(static_cast<LONG_PTR>(0x4D00));
    auto pdev = reinterpret_cast<DHPDEV>(static_cast<LONG_PTR>(0x9900));
    PlatDdiRegisterDevice(hdev, pdev);
    // so was locked earlier, and the association shows in that same object; it need not be locked
    // again.
    ASSERT_TRUE(EngAssociateSurface(device, hdev, HOOK_BITBLT | HOOK_TEXTOUT));
    EXPECT_EQ(so->hdev, hdev);
    EXPECT_EQ(so->dhpdev, pdev);
    PlatSurfaceInfo info;
    ASSERT_TRUE(PlatDdiGetSurface(device, info));
    EXPECT_EQ(info.hooks, FLONG(HOOK_BITBLT | HOOK_TEXTOUT));
    EXPECT_EQ(info.hdev, hdev);
    EXPECT_TRUE(info.associated);
    EXPECT_FALSE(info.banding);
    EXPECT_EQ(info.locks, 1);
    EXPECT_EQ(info.object, so);
    // Associating with a device that is no longer registered still succeeds, but clears dhpdev
    // instead of keeping the old pointer. A null device is refused.
    PlatDdiUnregisterDevice(hdev);
    ASSERT_TRUE(EngAssociateSurface(device, hdev, 0));
    EXPECT_EQ(so->dhpdev, nullptr);
    EXPECT_FALSE(EngAssociateSurface(device, nullptr, 0));

    HBITMAP band = EngCreateBitmap(SIZEL{100, 16}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(band, nullptr);
    made_.push_back(reinterpret_cast<HSURF>(band));
    // Marking and querying work on the handle and need no lock, hence the lock count of 0 below.
    ASSERT_TRUE(EngMarkBandingSurface(reinterpret_cast<HSURF>(band)));
    ASSERT_TRUE(PlatDdiGetSurface(reinterpret_cast<HSURF>(band), info));
    EXPECT_TRUE(info.banding);
    EXPECT_EQ(info.locks, 0);
}

TEST_F(EngineSurfacesTest, LocksKeepOneObjectAndDeleteWaitsForTheLastUnlock) {
    // Made without Bitmap(), because the test unlocks and deletes the surface itself and TearDown
    // must not do so again.
    HBITMAP b = EngCreateBitmap(SIZEL{8, 8}, 0, BMF_8BPP, 0, nullptr);
    ASSERT_NE(b, nullptr);
    auto s = reinterpret_cast<HSURF>(b);
    const size_t live = PlatDdiLiveSurfaceCount();
    SURFOBJ* first = EngLockSurface(s);
    SURFOBJ* second = EngLockSurface(s);
    ASSERT_NE(first, nullptr);
    // Locking twice returns the same object and counts two locks; the unlock below leaves one.
    EXPECT_EQ(first, second);
    EngUnlockSurface(second);

    // Deleted while locked: no longer live, but its object stays readable until unlocked.
    ASSERT_TRUE(EngDeleteSurface(s));
    EXPECT_EQ(PlatDdiLiveSurfaceCount(), live - 1);
    EXPECT_EQ(first->sizlBitmap.cx, 8);
    // Once deleted, the handle cannot be locked again, and drawing through the object still held
    // fails too.
    EXPECT_EQ(EngLockSurface(s), nullptr);
    EXPECT_FALSE(EngEraseSurface(first, nullptr, 0));
    EngUnlockSurface(first);
    EngUnlockSurface(first);  // one unlock too many is ignored
    EXPECT_FALSE(EngDeleteSurface(s));
}

TEST_F(EngineSurfacesTest, HandlesAndObjectsThatAreNotSurfacesFailCleanly) {
    auto bogus = reinterpret_cast<HSURF>(static_cast<LONG_PTR>(0x12345));
    EXPECT_EQ(EngLockSurface(bogus), nullptr);
    EXPECT_EQ(EngLockSurface(nullptr), nullptr);
    EXPECT_FALSE(EngDeleteSurface(bogus));
    EXPECT_FALSE(EngMarkBandingSurface(bogus));
    // The device is not null, so it is the surface handle that causes the refusal.
    EXPECT_FALSE(EngAssociateSurface(bogus, reinterpret_cast<HDEV>(1), 0));
    PlatSurfaceInfo info;
    EXPECT_FALSE(PlatDdiGetSurface(bogus, info));

    // A SURFOBJ the engine did not make is never written through.
    std::vector<BYTE> memory(64, 0x77);
    // Describes a plausible 8 by 8 bitmap over real memory, so a refusal cannot be put down to
    // missing bits or a bad format.
    SURFOBJ fake{};
    fake.sizlBitmap = SIZEL{8, 8};
    fake.pvBits = fake.pvScan0 = memory.data();
    fake.lDelta = 8;
    fake.iBitmapFormat = BMF_8BPP;
    EXPECT_FALSE(EngEraseSurface(&fake, nullptr, 0));
    EXPECT_FALSE(EngEraseSurface(nullptr, nullptr, 0));
    // A valid partner for the copies, so the fake is the cause of each failure, first as
    // destination and then as source.
    SURFOBJ* real = Bitmap(8, 8, BMF_8BPP);
    ASSERT_NE(real, nullptr);
    RECTL r{0, 0, 8, 8};
    POINTL p{0, 0};
    EXPECT_FALSE(EngCopyBits(&fake, real, nullptr, nullptr, &r, &p));
    EXPECT_FALSE(EngCopyBits(real, &fake, nullptr, nullptr, &r, &p));
    EXPECT_EQ(memory[0], 0x77);
    // Unlocking an unknown object or null does nothing.
    EngUnlockSurface(&fake);
    EngUnlockSurface(nullptr);
}

TEST_F(EngineSurfacesTest, FillRectTakesPageCoordinatesOnABand) {
    SURFOBJ* band = Bitmap(10, 4, BMF_8BPP, BMF_TOPDOWN);
    ASSERT_NE(band, nullptr);
    // The band holds page rows 100-103; the rectangle covers rows 98-101, columns 2-4.
    RECTL page{2, 98, 5, 102};
    // The origin is subtracted from the page rectangle and the result clipped to the band: rows 98
    // to 102 become -2 to 2, which leaves band rows 0 and 1.
    ASSERT_TRUE(PlatDdiFillRect(band, page, POINTL{0, 100}, 9));
    EXPECT_EQ(Row(band, 0)[2], 9);
    EXPECT_EQ(Row(band, 1)[4], 9);
    EXPECT_EQ(Row(band, 2)[2], 0);
    EXPECT_EQ(Row(band, 0)[5], 0);
    // Entirely on another band: nothing to do.
    RECTL elsewhere{0, 0, 10, 50};
    // Shifted by the origin, the rectangle ends at row -50. Nothing is drawn, yet the call reports
    // success, so a caller can offer the same rectangle to each band.
    EXPECT_TRUE(PlatDdiFillRect(band, elsewhere, POINTL{0, 100}, 1));
    EXPECT_EQ(Row(band, 3)[0], 0);
}

}  // namespace
