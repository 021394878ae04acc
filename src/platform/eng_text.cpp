// Text conversion services of the graphics engine: UTF-16 to and from the machine's ANSI
// code page, whole characters only, bounded by the caller's byte counts; and the engine's
// local time.
#include <platform/winddi.h>
#include <platform/windows.h>

// Converts text one character at a time in both directions, so that output stops at a character
// boundary when the caller's buffer fills or a conversion fails. Each converter reports the bytes
// it stored, and writes no terminator of its own. The time query is independent of them.
extern "C" void APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                                PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                                ULONG BytesInUnicodeString) {
    ULONG written = 0;
    if (MultiByteString != nullptr && UnicodeString != nullptr) {
        // Lengths are in bytes, so an odd last byte is ignored: 7 bytes give 3 units.
        const ULONG units = BytesInUnicodeString / 2;
        for (ULONG i = 0; i < units; ++i) {
            char bytes[8];
            const int n = WideCharToMultiByte(CP_ACP, 0, UnicodeString + i, 1, bytes, sizeof bytes, nullptr, nullptr);
            if (n <= 0) break;
            // Checked before storing, so a two-byte character is not split: with room for 3 bytes,
            // a second such character stops the loop at 2.
            if (written + static_cast<ULONG>(n) > MaxBytesInMultiByteString) break;
            for (int k = 0; k < n; ++k) MultiByteString[written++] = bytes[k];
        }
    }
    // Stored even when a buffer was null, in which case the count is 0.
    if (BytesInMultiByteString != nullptr) *BytesInMultiByteString = written;
}

extern "C" void APIENTRY EngMultiByteToUnicodeN(PWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                                PULONG BytesInUnicodeString, PCHAR MultiByteString,
                                                ULONG BytesInMultiByteString) {
    ULONG written = 0;
    if (UnicodeString != nullptr && MultiByteString != nullptr) {
        const UINT acp = GetACP();
        ULONG i = 0;
        while (i < BytesInMultiByteString) {
            int take = 1;
            // A lead byte takes its trail byte along; at the very end of the input it has none and
            // is converted alone.
            if (IsDBCSLeadByteEx(acp, static_cast<BYTE>(MultiByteString[i])) && i + 1 < BytesInMultiByteString) take = 2;
            WCHAR unit[2];
            const int n = MultiByteToWideChar(CP_ACP, 0, MultiByteString + i, take, unit, 2);
            if (n <= 0) break;
            // Each unit needs 2 bytes: with a limit of 5, two single-unit characters fill 4, and a
            // third would need 6 and ends the loop.
            if (written + static_cast<ULONG>(n) * 2 > MaxBytesInUnicodeString) break;
            // written counts bytes, so half of it is the index of the next free unit.
            for (int k = 0; k < n; ++k) UnicodeString[written / 2 + k] = unit[k];
            written += static_cast<ULONG>(n) * 2;
            i += static_cast<ULONG>(take);
        }
    }
    if (BytesInUnicodeString != nullptr) *BytesInUnicodeString = written;
}

extern "C" void APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
    if (ptf == nullptr) return;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    *ptf = ENG_TIME_FIELDS{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek};
}
