// Wide-string helpers of the platform stand-in (lstr* and CharUpper/CharLower). Null
// pointers are treated as Windows treats them: an empty string for lengths and comparisons.
#include "plat_internal.h"

using namespace plat;

namespace {

// compare may return any negative or positive number; this narrows it to the -1, 0 and 1 that
// CompareNoCase also gives.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// A pointer whose upper bits are zero carries a single character in its low word.
bool IsSingleCharacter(LPWSTR p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

}  // namespace

extern "C" {

int WINAPI lstrlenW(LPCWSTR lpString) {
    return lpString ? static_cast<int>(std::char_traits<char16_t>::length(lpString)) : 0;
}

// Copies up to and including the terminator with no limit, so the destination must have room for
// all of it. A null on either side returns null and writes nothing.
LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    LPWSTR out = lpString1;
    while ((*out++ = *lpString2++) != 0) {
    }
    return lpString1;
}

// iMaxLength counts the terminator: with 4, "printer" is copied as "pri" and a zero. A limit of
// zero or less writes nothing, not even a terminator.
LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i] != 0; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
    lstrcpyW(lpString1 + lstrlenW(lpString1), lpString2);
    return lpString1;
}

// Compares code unit values, so "Z" sorts before "a"; lstrcmpiW folds case first.
int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
    return Sign(View(lpString1).compare(View(lpString2)));
}

int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
    return CompareNoCase(View(lpString1), View(lpString2));
}

// For a single character the result is again a character in a pointer: 0x61 comes back as 0x41.
// Null also takes this branch and returns as null. A real string is changed in place and must be
// writable.
LPWSTR WINAPI CharUpperW(LPWSTR lpsz) {
    if (IsSingleCharacter(lpsz))
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(UpperChar(static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p) *p = UpperChar(*p);
    return lpsz;
}

LPWSTR WINAPI CharLowerW(LPWSTR lpsz) {
    if (IsSingleCharacter(lpsz))
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(LowerChar(static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p) *p = LowerChar(*p);
    return lpsz;
}

// Goes by the count alone, so it neither needs a terminator nor stops at a zero inside the buffer.
DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
    if (lpsz == nullptr) return 0;
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = UpperChar(lpsz[i]);
    return cchLength;
}

DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
    if (lpsz == nullptr) return 0;
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = LowerChar(lpsz[i]);
    return cchLength;
}

}  // extern "C"
