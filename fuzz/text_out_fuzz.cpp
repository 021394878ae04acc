// Fuzz target for DrvTextOut: strings of any glyph count, positions, font size, turn, mirror,
// batches and code kind, in any of the four faces, with glyph bitmaps that may be replaced by
// empty, huge or misplaced ones, through the engine stand-in's fonts, on the TrueType path and
// in text-bitmap mode. Layout of an input:
//   [0] face, [1..2] em size, [3..4] escapement in tenths of a degree, [5] flags (1 mirrored,
//   2 vertical, 4 glyph indices, 8 bitmap mode, 16 EUDC option, 32 given positions, 64 bold,
//   128 opaque rectangle), [6] batch size, [7..10] step of given positions (s32), [11] number
//   of replaced glyph bitmaps (0-3), each then {s32 x, s32 y, s32 cx, s32 cy}; the rest is the
//   text as UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <platform/control.h>
#include <platform/engine_text_control.h>
#include <platform/windows.h>

#include "device_record.h"
#include "driver_hooks.h"
#include "state_page.h"
#include "stream_chunks.h"

namespace {

constexpr char kModel[] = "*FileVersion: 7.60\n";
constexpr const char* kFaces[] = {"sans", "serif", "mono", "gothic"};

BOOL Discard(std::uint64_t, const void*, DWORD count, DWORD* written) {
    *written = count;
    return TRUE;
}

PrinterDevice* Setup() {
    static PrinterDevice* pdev = []() -> PrinterDevice* {
        DllMain(reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(0x5A5A0000)), DLL_PROCESS_ATTACH, nullptr);
        const auto path = PlatHostPath(u"C:\\Models\\TEXTFUZZ.PPD");
        if (!path) return nullptr;
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
        std::ofstream(*path, std::ios::binary) << kModel;
        PlatPrinterSpec spec;
        spec.name = u"Text Fuzz Printer";
        spec.driver.name = u"QSVL Fuzz Driver";
        spec.driver.driverPath = u"qsvlgr.dll";
        spec.driver.dataFile = u"C:\\Models\\TEXTFUZZ.PPD";
        spec.driver.configFile = u"qsvlui.dll";
        PlatAddPrinter(spec);
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(spec.name.c_str()), &h, nullptr)) return nullptr;
        GDIINFO gdi{};
        DEVINFO dev{};
        DHPDEV d = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, nullptr, nullptr, h);
        auto* p = reinterpret_cast<PrinterDevice*>(d);
        if (p != nullptr) GrBindStreamOutput(&p->stream, nullptr, 1, Discard);
        return p;
    }();
    return pdev;
}

std::int32_t S32(const std::uint8_t* p) {
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12 || size > 8192) return 0;
    PrinterDevice* pdev = Setup();
    if (pdev == nullptr) return 0;
    const std::uint8_t flags = data[5];
    PlatFontSpec fs;
    fs.face = kFaces[data[0] % 4];
    fs.emPixels = 1 + (data[1] | data[2] << 8) % 3000;
    fs.escapement = (data[3] | data[4] << 8) % 3600;
    fs.mirrored = (flags & 1) != 0;
    fs.simulations = (flags & 64) != 0 ? FO_SIM_BOLD : 0;
    PlatFont font(fs);
    if (!font.ok()) return 0;

    std::size_t at = 12;
    const int replaced = data[11] % 4;
    struct Replace {
        POINTL origin;
        SIZEL size;
    };
    std::vector<Replace> replaces;
    for (int k = 0; k < replaced && at + 16 <= size; ++k, at += 16)
        replaces.push_back(Replace{POINTL{S32(data + at), S32(data + at + 4)}, SIZEL{S32(data + at + 8), S32(data + at + 12)}});

    PlatStringSpec ss;
    for (; at + 1 < size; at += 2) ss.text.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
    ss.origin = POINTL{200, 400};
    ss.vertical = (flags & 2) != 0;
    ss.glyphIndices = (flags & 4) != 0;
    ss.batch = data[6] % 8;
    if ((flags & 32) != 0) {
        const std::int64_t step = S32(data + 7);
        for (std::size_t i = 0; i < ss.text.size(); ++i) {
            const std::int64_t x = 200 + step * static_cast<std::int64_t>(i);
            ss.positions.push_back(POINTL{static_cast<LONG>(x), 400 + static_cast<LONG>(i % 3)});
        }
    }
    // Replaced bitmaps go to the string's first glyphs; their rows are all there when the
    // driver may read them (a driver refuses anything larger before reading).
    for (std::size_t k = 0; k < replaces.size() && k < ss.text.size(); ++k) {
        const HGLYPH hg = ss.glyphIndices ? ss.text[k] : font.GlyphOf(ss.text[k]);
        const Replace& r = replaces[k];
        std::vector<BYTE> rows;
        if (r.size.cx > 0 && r.size.cy > 0) {
            const unsigned long long raw = ((static_cast<unsigned long long>(r.size.cx) + 7) / 8) * r.size.cy;
            if (raw <= (1u << 22)) rows.assign(raw, 0);
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>((i * 37) & (i % 5 ? 0xFF : 0));
        }
        font.OverrideGlyphBits(hg, r.origin, r.size, rows);
    }
    PlatString str(font, ss);

    pdev->deviceFontMode = (flags & 8) != 0 ? 1 : 0;
    pdev->eudcOption = (flags & 16) != 0 ? 1 : 0;
    pdev->flags &= ~kPdevWriteFailed;
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    surface.sizlBitmap = SIZEL{5000, 7000};
    BRUSHOBJ fore{};
    fore.iSolidColor = 0x102030;
    BRUSHOBJ opaque{};
    opaque.iSolidColor = 0xFFFFFF;
    RECTL box = str.object()->rclBkGround;
    RECTL extra[2] = {RECTL{box.left, box.bottom - 2, box.right, box.bottom}, RECTL{}};
    DrvTextOut(&surface, str.object(), font.object(), nullptr, extra, (flags & 128) != 0 ? &box : nullptr, &fore,
               (flags & 128) != 0 ? &opaque : nullptr, nullptr, 0x0D0D);
    // Every input starts a fresh page: no stream growth, no cache carried over.
    GrDiscardStream(&pdev->stream);
    GrClearGlyphCache(pdev);
    GrResetPageStateCaches(pdev);
    return 0;
}
