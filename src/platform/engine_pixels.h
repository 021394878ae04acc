// Pixel access of the engine stand-in's bitmaps, shared by the surface services and the
// bit-block transfers: reading and writing one pixel of each format, and each format's
// default palette for converting between formats without a translation table.
#pragma once

#include <platform/windows.h>
#include <platform/winddi.h>

#include <cstddef>

namespace plateng {

inline ULONG BitsPerPixel(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// Row y of a bitmap (lDelta apart, negative for a bottom-up bitmap).
inline BYTE* Row(const SURFOBJ& so, LONG y) {
    return static_cast<BYTE*>(so.pvScan0) + static_cast<std::ptrdiff_t>(y) * so.lDelta;
}

inline ULONG GetPixel(ULONG format, const BYTE* row, LONG x) {
    switch (format) {
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case BMF_4BPP: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return row[2 * x] | (ULONG(row[2 * x + 1]) << 8);
    case BMF_24BPP: return row[3 * x] | (ULONG(row[3 * x + 1]) << 8) | (ULONG(row[3 * x + 2]) << 16);
    case BMF_32BPP:
        return row[4 * x] | (ULONG(row[4 * x + 1]) << 8) | (ULONG(row[4 * x + 2]) << 16) | (ULONG(row[4 * x + 3]) << 24);
    default: return 0;
    }
}

inline void SetPixel(ULONG format, BYTE* row, LONG x, ULONG value) {
    switch (format) {
    case BMF_1BPP: {
        const BYTE mask = static_cast<BYTE>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((value & 1u) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case BMF_4BPP:
        row[x >> 1] = static_cast<BYTE>((x & 1) ? ((row[x >> 1] & 0xF0u) | (value & 0x0Fu))
                                                : ((row[x >> 1] & 0x0Fu) | ((value & 0x0Fu) << 4)));
        break;
    case BMF_8BPP: row[x] = static_cast<BYTE>(value); break;
    case BMF_16BPP:
        row[2 * x] = static_cast<BYTE>(value);
        row[2 * x + 1] = static_cast<BYTE>(value >> 8);
        break;
    case BMF_24BPP:
        row[3 * x] = static_cast<BYTE>(value);
        row[3 * x + 1] = static_cast<BYTE>(value >> 8);
        row[3 * x + 2] = static_cast<BYTE>(value >> 16);
        break;
    case BMF_32BPP:
        for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<BYTE>(value >> (8 * i));
        break;
    default: break;
    }
}

// Without a translation object the engine reads each format through its default palette:
// 1 bit black (0) and white (1), 4 and 8 bit gray ramps, 16 bit 5-5-5, 24 and 32 bit the
// colour itself as 0x00RRGGBB (bytes B, G, R in memory).
inline ULONG ToRgb(ULONG format, ULONG index) {
    switch (format) {
    case BMF_1BPP: return index ? 0x00FFFFFFu : 0u;
    case BMF_4BPP: {
        const ULONG v = (index & 0x0Fu) * 17u;
        return (v << 16) | (v << 8) | v;
    }
    case BMF_8BPP: {
        const ULONG v = index & 0xFFu;
        return (v << 16) | (v << 8) | v;
    }
    case BMF_16BPP: {
        const ULONG r = (index >> 10) & 0x1Fu, g = (index >> 5) & 0x1Fu, b = index & 0x1Fu;
        return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    default: return index & 0x00FFFFFFu;
    }
}

inline ULONG Luminance(ULONG rgb) {
    const ULONG r = (rgb >> 16) & 0xFFu, g = (rgb >> 8) & 0xFFu, b = rgb & 0xFFu;
    return (r * 299u + g * 587u + b * 114u + 500u) / 1000u;
}

inline ULONG FromRgb(ULONG format, ULONG rgb) {
    switch (format) {
    case BMF_1BPP: return Luminance(rgb) >= 128u ? 1u : 0u;
    case BMF_4BPP: return Luminance(rgb) >> 4;
    case BMF_8BPP: return Luminance(rgb);
    case BMF_16BPP:
        return (((rgb >> 19) & 0x1Fu) << 10) | (((rgb >> 11) & 0x1Fu) << 5) | ((rgb >> 3) & 0x1Fu);
    default: return rgb & 0x00FFFFFFu;
    }
}

// Engine services the transfers share with the surface table (engine_surfaces.cpp).
// True when so is the SURFOBJ of a live surface the engine made (looked up under the
// table's lock, without reading through the pointer).
bool IsLiveSurface(SURFOBJ* so);
// Gives a surface a new iUniq after its bits changed.
void MarkChanged(SURFOBJ* so);
// The pattern bitmap and its translation of an engine pattern brush (engine_brushes.cpp);
// false for a solid or hatch brush or a brush the engine did not make.
bool BrushPattern(BRUSHOBJ* pbo, SURFOBJ** pattern, XLATEOBJ** xlate);
// Records a device's DrvCopyBits and DrvBitBlt, through which the engine's stretch reaches
// that device's surfaces (engine_surfaces.cpp); both null forget the device.
void SetDeviceDrawHooks(HDEV hdev, PFN copyBits, PFN bitBlt);

}  // namespace plateng
