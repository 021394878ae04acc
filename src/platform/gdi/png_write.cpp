// PNG files of bitmaps, written through libpng, so that writing a picture does not load the
// 2D library and its many dependencies. libpng itself is opened at the first picture: a
// command that writes none (a settings change) does not map it and zlib at every start.
//
// The file is 8-bit RGB, not interlaced, with a white background chunk. Rows go unfiltered
// through deflate at level 3: a window's picture is mostly runs of one colour, which this
// packs within some 15% of libpng's default (every filter tried on every row, level 6) in a
// third of the time.
#include <png.h>
#include <zlib.h>

#include <dlfcn.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "mask.h"
#include "../library_table.h"
#include "../plat_internal.h"

namespace plat::gdi {

namespace {

#define QSVL_PNG_TEXT(x) #x
#define QSVL_PNG_NAME(major, minor, sonum) "libpng" QSVL_PNG_TEXT(major) QSVL_PNG_TEXT(minor) ".so." QSVL_PNG_TEXT(sonum)
// The shared library of the libpng whose header this is built with.
constexpr const char* kPngLibrary = QSVL_PNG_NAME(PNG_LIBPNG_VER_MAJOR, PNG_LIBPNG_VER_MINOR, PNG_LIBPNG_VER_SONUM);
#undef QSVL_PNG_NAME
#undef QSVL_PNG_TEXT

#define QSVL_PNG_FUNCTIONS(X)                                                                               \
    X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct) X(png_set_longjmp_fn)  \
    X(png_init_io) X(png_set_filter) X(png_set_compression_level) X(png_set_compression_strategy)           \
    X(png_set_IHDR) X(png_set_bKGD) X(png_write_info) X(png_write_row) X(png_write_end)

struct Png {
#define QSVL_PNG_POINTER(name) decltype(&::name) name = nullptr;
    QSVL_PNG_FUNCTIONS(QSVL_PNG_POINTER)
#undef QSVL_PNG_POINTER
};

// libpng's functions, or null when it cannot be loaded or lacks one of them: no picture is
// written then.
const Png* Api() {
    static const Png* loaded = plat::OpenLibraryTable<Png>(kPngLibrary, [](void* library, Png* table) {
        bool all = true;
        QSVL_PNG_FUNCTIONS(QSVL_LIBRARY_FIND)
        return all;
    });
    return loaded;
}
#undef QSVL_PNG_FUNCTIONS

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

bool Encode(const Png& api, FILE* file, const RowSource& source) {
    png_structp png = api.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = api.png_create_info_struct(png);
    if (info == nullptr) {
        api.png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // png_jmpbuf, through the loaded library.
    if (setjmp(*api.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        api.png_destroy_write_struct(&png, &info);
        return false;
    }
    api.png_init_io(png, file);
    api.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    api.png_set_compression_level(png, 3);
    api.png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    const Bitmap& b = *source.bitmap;
    api.png_set_IHDR(png, info, png_uint_32(b.width), png_uint_32(b.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white{};
    white.gray = white.red = white.green = white.blue = 255;
    api.png_set_bKGD(png, info, &white);
    api.png_write_info(png, info);
    for (LONG y = 0; y < b.height; ++y) {
        FillRow(source, y);
        api.png_write_row(png, source.row);
    }
    api.png_write_end(png, info);
    api.png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.top == nullptr) return false;
    const Png* api = Api();
    if (api == nullptr) return false;
    std::vector<png_byte> row(size_t(bitmap.width) * 3);
    // Written as every file is (plat_internal.h): a picture replaces a file only when it is
    // whole, a link at the name is replaced and not followed, a replaced file keeps its owner
    // and mode, and a read-only one is refused.
    AtomicHostFile out;
    if (!out.Open(path)) return false;
    const int fd = ::dup(out.Fd());
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    const bool encoded = Encode(*api, file, RowSource{&bitmap, row.data()});
    const bool closed = std::fclose(file) == 0;
    return encoded && closed && out.Commit();  // the helper removes what it did not commit
}

}  // namespace plat::gdi
