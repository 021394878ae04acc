// The wide-to-8-bit conversion of names that leave the driver as 8-bit text (document
// names, plug-in directories, escape texts, font names).
#include "text_convert.h"

int GrUnicodeToAnsi(char* out, LPCWSTR in, int inputBytes, BYTE /*mode*/) {
    if (out == nullptr || in == nullptr || inputBytes <= 0) return 0;
    const int units = inputBytes / 2;
    int written = 0;
    for (int i = 0; i < units; ++i) {
        const WCHAR unit = in[i];
        // ASCII and U+0080 pass as their own byte value; every other unit goes through the
        // code page on its own, with room for a double-byte character. Two input bytes
        // never give more than two output bytes, so the output stays within inputBytes.
        if (unit <= 0x80) {
            out[written++] = static_cast<char>(unit);
            continue;
        }
        char bytes[2];
        ULONG got = 0;
        WCHAR one = unit;
        EngUnicodeToMultiByteN(bytes, sizeof bytes, &got, &one, 2);
        for (ULONG k = 0; k < got && k < 2; ++k) out[written++] = bytes[k];
    }
    return written;
}
