// Fuzz target for bitmap files loaded with LoadImageW (LR_LOADFROMFILE): the first byte picks
// the stretch and the monochrome flag, the rest is the file. A bitmap that loads must describe
// itself sensibly and free once; anything else must fail cleanly.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <platform/control.h>
#include <platform/windows.h>

namespace {

constexpr const char16_t* kFile = u"C:\\Windows\\fuzz.bmp";
constexpr int kSizes[] = {0, 0, 1, 3, 17, 64};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 262144) return 0;
    static const std::string host = PlatHostPath(kFile).value_or(std::string());
    if (host.empty()) return 0;
    {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const int cx = kSizes[data[0] % std::size(kSizes)];
    const int cy = kSizes[(data[0] / std::size(kSizes)) % std::size(kSizes)];
    const UINT flags = LR_LOADFROMFILE | ((data[0] & 0x80) != 0 ? LR_MONOCHROME | LR_CREATEDIBSECTION : 0);
    HANDLE bitmap = LoadImageW(nullptr, kFile, IMAGE_BITMAP, cx, cy, flags);
    if (bitmap == nullptr) {
        Check(GetLastError() != ERROR_SUCCESS);
        return 0;
    }
    BITMAP info{};
    Check(GetObjectW(bitmap, sizeof info, &info) == static_cast<int>(sizeof info));
    Check(info.bmWidth > 0 && info.bmHeight > 0 && info.bmWidth <= 0x8000 && info.bmHeight <= 0x8000);
    Check(cx == 0 || info.bmWidth == cx);
    Check(cy == 0 || info.bmHeight == cy);
    Check(info.bmBitsPixel == 32 && info.bmWidthBytes == info.bmWidth * 4);
    Check(DeleteObject(bitmap) != FALSE);
    Check(DeleteObject(bitmap) == FALSE);
    return 0;
}
