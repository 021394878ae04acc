// A bitmap file of 2 x 2 pixels at 8 bits per pixel for the picture tests: colour table index
// 0 red, 1 green, the rest black; each row is four bytes of indexes (two pixels and padding).
#pragma once

#include <platform/windows.h>

#include <string>

inline std::string TwoByTwoBmpFile(DWORD headerSize, DWORD bottomRow, DWORD topRow) {
    std::string b;
    auto put = [&b](DWORD v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const DWORD table = 256 * 4, pixels = 2 * 4;
    b += "BM";
    put(14 + 40 + table + pixels, 4);
    put(0, 4);
    put(14 + 40 + table, 4);
    put(headerSize, 4);
    put(2, 4);
    put(2, 4);
    put(1, 2);
    put(8, 2);
    put(0, 4);
    put(pixels, 4);
    for (int i = 0; i < 4; ++i) put(0, 4);
    put(0x00FF0000, 4);  // index 0: red (blue, green, red, 0 in the file)
    put(0x0000FF00, 4);  // index 1: green
    for (int i = 2; i < 256; ++i) put(0, 4);
    put(bottomRow, 4);
    put(topRow, 4);
    return b;
}
