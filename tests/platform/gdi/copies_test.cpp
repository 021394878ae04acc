// Plain copies between 32-bit pictures and pictures written as PNG files: a copy keeps to
// the destination's clip region and to the source's edges and leaves the destination's
// fourth byte alone; a picture written from its 32-bit rows as they lie is the same file as
// one written from a 24-bit copy of it, whatever its row order or fourth bytes.
#include <platform/gdi.h>
#include <platform/gdi_control.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A 32-bit DIB section in a memory DC whose bits the test reads and writes directly.
class Dib {
public:
    Dib(int width, int height, bool topDown = true) : width_(width), height_(height), topDown_(topDown) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Dib() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    HDC dc() const { return dc_; }
    // The four bytes of pixel (x, y) counted from the top: blue, green, red and the fourth.
    std::uint32_t& At(int x, int y) { return bits_[size_t(topDown_ ? y : height_ - 1 - y) * size_t(width_) + size_t(x)]; }

private:
    int width_;
    int height_;
    bool topDown_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

std::uint32_t Pattern(int x, int y) { return 0x01000000u * std::uint32_t(7 + x + y) | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 30) << 8 | std::uint32_t(x ^ y); }

TEST(GdiCopies, ACopyKeepsToTheClipAndTheSourceAndLeavesTheFourthByte) {
    constexpr int kSw = 6, kSh = 5, kDw = 12, kDh = 10;
    Dib source(kSw, kSh);
    for (int y = 0; y < kSh; ++y)
        for (int x = 0; x < kSw; ++x) source.At(x, y) = Pattern(x, y);
    struct Case {
        const char* what;
        int x, y, w, h, sx, sy;  // the BitBlt's destination block and source origin
    };
    const Case cases[] = {
        {"inside everything", 2, 2, 4, 3, 1, 1},
        {"the block reaches past the source's right and bottom", 1, 1, 9, 8, 2, 1},
        {"the block starts left of and above the source", 3, 2, 8, 7, -2, -3},
        {"the block reaches past the destination", 8, 7, 6, 5, 0, 0},
    };
    for (const Case& c : cases) {
        Dib target(kDw, kDh);
        for (int y = 0; y < kDh; ++y)
            for (int x = 0; x < kDw; ++x) target.At(x, y) = 0xA5000000u | 0x00C0C0C0u;
        // A clip of two rectangles with a gap between them.
        HRGN left = CreateRectRgn(0, 0, 5, kDh);
        HRGN right = CreateRectRgn(7, 2, kDw, 9);
        CombineRgn(left, left, right, RGN_OR);
        SelectClipRgn(target.dc(), left);
        DeleteObject(left);
        DeleteObject(right);
        ASSERT_TRUE(BitBlt(target.dc(), c.x, c.y, c.w, c.h, source.dc(), c.sx, c.sy, SRCCOPY)) << c.what;
        for (int y = 0; y < kDh; ++y)
            for (int x = 0; x < kDw; ++x) {
                const bool clipped = (x < 5) || (x >= 7 && y >= 2 && y < 9);
                const bool inBlock = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const int sx = c.sx + (x - c.x), sy = c.sy + (y - c.y);
                const bool inSource = sx >= 0 && sx < kSw && sy >= 0 && sy < kSh;
                std::uint32_t want = 0xA5C0C0C0u;
                if (clipped && inBlock && inSource) want = 0xA5000000u | (Pattern(sx, sy) & 0x00FFFFFFu);
                EXPECT_EQ(target.At(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GdiCopies, APictureWrittenFromItsRowsIsTheFileOfA24BitCopy) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qsvl-gdi-copies-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    constexpr int kW = 13, kH = 7;  // rows of 52 and of 40 bytes
    for (const bool topDown : {true, false}) {
        Dib picture(kW, kH, topDown);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) picture.At(x, y) = Pattern(x, y);  // fourth bytes not zero
        HBITMAP copy = CreateBitmap(kW, kH, 1, 24, nullptr);
        HDC copyDc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(copyDc, copy);
        ASSERT_TRUE(BitBlt(copyDc, 0, 0, kW, kH, picture.dc(), 0, 0, SRCCOPY));
        SelectObject(copyDc, old);
        DeleteDC(copyDc);
        const std::string direct = (dir / "direct.png").string();
        const std::string copied = (dir / "copied.png").string();
        ASSERT_TRUE(PlatGdiWritePng(picture.dc(), direct));
        ASSERT_TRUE(PlatGdiWritePng(copy, copied));
        DeleteObject(copy);
        const std::string a = Contents(direct);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, Contents(copied)) << (topDown ? "top-down rows" : "bottom-up rows");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
