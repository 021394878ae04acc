// PNG files of bitmaps, written through libpng (already loaded with FreeType), so that
// writing a picture does not load the 2D library and its many dependencies.
//
// The file is 8-bit RGB, not interlaced, with a white background chunk. Rows go unfiltered
// through deflate at level 3: a window's picture is mostly runs of one colour, which this
// packs within some 15% of libpng's default (every filter tried on every row, level 6) in a
// third of the time.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "mask.h"

namespace plat::gdi {

namespace {

// Writes height rows of width pixels (8-bit RGB, three bytes each) that rowAt fills one at a
// time. Kept free of C++ objects with destructors, as libpng reports errors by longjmp.
struct RowSource {
    const Bitmap* bitmap;
    png_bytep row;  // width * 3 bytes
};

void FillRow(const RowSource& source, LONG y) {
    const Bitmap& b = *source.bitmap;
    png_bytep out = source.row;
    if (b.bitsPixel == 32) {
        // 32-bit rows hold blue, green, red and an unused byte.
        const BYTE* in = b.top + static_cast<ptrdiff_t>(y) * b.step;
        for (LONG x = 0; x < b.width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    for (LONG x = 0; x < b.width; ++x, out += 3) {
        const DWORD rgb = b.Get(x, y);  // 0x00RRGGBB
        out[0] = png_byte(rgb >> 16);
        out[1] = png_byte(rgb >> 8);
        out[2] = png_byte(rgb);
    }
}

bool Encode(FILE* file, const RowSource& source) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    const Bitmap& b = *source.bitmap;
    png_set_IHDR(png, info, png_uint_32(b.width), png_uint_32(b.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white{};
    white.gray = white.red = white.green = white.blue = 255;
    png_set_bKGD(png, info, &white);
    png_write_info(png, info);
    for (LONG y = 0; y < b.height; ++y) {
        FillRow(source, y);
        png_write_row(png, source.row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.top == nullptr) return false;
    std::vector<png_byte> row(size_t(bitmap.width) * 3);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool encoded = Encode(file, RowSource{&bitmap, row.data()});
    const bool closed = std::fclose(file) == 0;
    if (encoded && closed) return true;
    std::remove(path.c_str());  // no half-written picture is left behind
    return false;
}

}  // namespace plat::gdi
