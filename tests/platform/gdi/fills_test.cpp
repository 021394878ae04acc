// Rectangle fills with a solid brush through every raster operation, on bitmaps of each
// depth: the result must be, byte for byte, what mixing each pixel one at a time gives (the
// brush's colour and the pixel's, bit by bit, by the operation's table), and no byte outside
// the rectangle or beyond a pixel's colour (a 32-bit pixel's fourth byte) may change.
#include <platform/gdi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 7;  // an odd width: rows are padded
constexpr int kHeight = 4;

struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    size_t bytes = 0;

    explicit Dib(WORD depth) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = kWidth;
        info.header.biHeight = -kHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = depth;
        info.colours[1] = RGBQUAD{255, 255, 255, 0};
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        bytes = size_t((kWidth * depth + 31) / 32 * 4) * kHeight;
        old = SelectObject(dc, bitmap);
    }
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Seed() {
        for (size_t i = 0; i < bytes; ++i) bits[i] = BYTE(i * 37 + 0x5A);
    }
};

// The operation's result for pattern colour p and destination colour d, with no source.
COLORREF Mix(BYTE rop3, COLORREF p, COLORREF d) {
    COLORREF out = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const int index = (((p >> bit) & 1) << 2) | ((d >> bit) & 1);
        out |= COLORREF((rop3 >> index) & 1) << bit;
    }
    return out;
}

TEST(GdiFills, SolidFillsMixEveryPixelAsOneAtATimeWould) {
    const COLORREF brushColour = RGB(0x50, 0xA3, 0xC6);
    const RECT area{1, 1, 6, 3};
    for (WORD depth : {WORD(32), WORD(24), WORD(16), WORD(1)}) {
        Dib fast(depth), expected(depth);
        ASSERT_NE(fast.bits, nullptr);
        ASSERT_NE(expected.bits, nullptr);
        HBRUSH brush = CreateSolidBrush(brushColour);
        HGDIOBJ oldBrush = SelectObject(fast.dc, brush);
        for (int rop = 0; rop < 256; ++rop) {
            SCOPED_TRACE(testing::Message() << depth << " bits, raster operation 0x" << std::hex << rop);
            fast.Seed();
            expected.Seed();
            ASSERT_TRUE(PatBlt(fast.dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                               DWORD(rop) << 16));
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    SetPixel(expected.dc, x, y, Mix(BYTE(rop), brushColour, GetPixel(expected.dc, x, y)));
            ASSERT_EQ(std::memcmp(fast.bits, expected.bits, fast.bytes), 0);
        }
        SelectObject(fast.dc, oldBrush);
        DeleteObject(brush);
    }
}

// FillRect with a brush whose colour is the DC's own (the DC brush) and with a system colour
// index paint that colour, as a fill of a brush of that colour does.
TEST(GdiFills, DcBrushAndSystemColourFillsPaintTheirColour) {
    Dib a(24), b(24);
    const RECT r{0, 0, kWidth, kHeight};
    SetDCBrushColor(a.dc, RGB(10, 200, 30));
    ASSERT_TRUE(FillRect(a.dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH))));
    HBRUSH same = CreateSolidBrush(RGB(10, 200, 30));
    ASSERT_TRUE(FillRect(b.dc, &r, same));
    EXPECT_EQ(std::memcmp(a.bits, b.bits, a.bytes), 0);
    ASSERT_TRUE(FillRect(a.dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
    EXPECT_EQ(GetPixel(a.dc, 3, 2), GetSysColor(COLOR_WINDOW));
    DeleteObject(same);
}

}  // namespace
