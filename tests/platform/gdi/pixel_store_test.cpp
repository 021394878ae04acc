// Pixel stores of every size, the large ones mapped from the system: a bitmap starts zeroed,
// every byte of it can be written and read back, drawing reaches its last row and column, and
// a store that replaces another (a DIB section made and deleted again and again) leaves the
// new one whole.
#include <platform/gdi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Size {
    int width;
    int height;
};

// 32-bit pixels: below the size from which stores are mapped, just at it, above it but not a
// whole number of pages, more than one huge page with a tail, and a window's surface.
constexpr Size kSizes[] = {{100, 50}, {512, 512}, {601, 499}, {1030, 1031}, {1053, 592}};

TEST(PixelStoreTest, BitmapsOfEverySizeStartZeroedAndHoldEveryByte) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (int round = 0; round < 2; ++round)
        for (const Size& size : kSizes) {
            const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = size.width;
            info.bmiHeader.biHeight = -size.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(bitmap, nullptr) << what;
            ASSERT_NE(bits, nullptr) << what;
            auto* bytes = static_cast<std::uint8_t*>(bits);
            const size_t count = size_t(size.width) * size_t(size.height) * 4;
            size_t nonZero = 0;
            for (size_t i = 0; i < count; ++i) nonZero += bytes[i] != 0;
            EXPECT_EQ(nonZero, 0u) << what << ": a fresh bitmap is black";
            for (size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(i * 7 + round);
            size_t changed = 0;
            for (size_t i = 0; i < count; ++i) changed += bytes[i] != std::uint8_t(i * 7 + round);
            EXPECT_EQ(changed, 0u) << what;

            // Drawing reaches the far corner and the near one.
            HGDIOBJ old = SelectObject(dc, bitmap);
            RECT all{0, 0, size.width, size.height};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &all, red);
            EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << what;
            EXPECT_EQ(GetPixel(dc, size.width - 1, size.height - 1), RGB(255, 0, 0)) << what;
            EXPECT_EQ(bytes[count - 2], 0xFF) << what << ": red of the last pixel";
            SelectObject(dc, old);
            DeleteObject(red);
            DeleteObject(bitmap);
        }
    DeleteDC(dc);
}

}  // namespace
