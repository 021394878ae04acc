// Operating-system facts of the platform stand-in: version records, version tests, user and
// computer names. Everything answers from the machine's facts (platform/control.h); the
// suite mask carries VER_SUITE_TERMINAL exactly when the terminal-server fact is set.
#include "plat_internal.h"

#include <cstring>

using namespace plat;

namespace {

// Reports and tests the system version and hands out the user and computer names, working from a
// copy of the facts taken per call. A caller packs conditions with VerSetConditionMask and passes
// them to VerifyVersionInfoW, which unpacks them through ConditionFor and judges them with
// Compare. GetVersionExW and the suite test share one suite mask, so they agree for the same
// facts. Both name functions go through CopyName and differ only in error code and reported
// length.
WORD SuiteMask(const Facts& facts) {
    WORD mask = facts.productType == VER_NT_WORKSTATION ? VER_SUITE_SINGLEUSERTS : 0;
    if (facts.terminalServer) mask |= VER_SUITE_TERMINAL;
    return mask;
}

// The condition for one type bit, three bits per type in bit order of the type mask.
BYTE ConditionFor(DWORDLONG conditions, DWORD typeBit) {
    // typeBit must be a single bit, as its position picks the field: VER_SUITENAME (0x40) gives
    // index 6, so bits 18 to 20 are read.
    unsigned index = 0;
    while (index < 8 && (typeBit >> index) != 1) ++index;
    return static_cast<BYTE>((conditions >> (index * 3)) & 7);
}

// A condition outside the five comparisons, such as the 0 of a type never given one, fails the
// test.
bool Compare(ULONGLONG actual, ULONGLONG wanted, BYTE condition) {
    switch (condition) {
        case VER_EQUAL: return actual == wanted;
        case VER_GREATER: return actual > wanted;
        case VER_GREATER_EQUAL: return actual >= wanted;
        case VER_LESS: return actual < wanted;
        case VER_LESS_EQUAL: return actual <= wanted;
        default: return false;
    }
}

// On a short or null buffer *size receives the length needed with the terminator, whatever
// countTerminator says; the flag changes only the length reported on success. For "QSVL-PC" needed
// is 8, and success reports 8 or 7.
BOOL CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD size, DWORD shortError, bool countTerminator) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto needed = static_cast<DWORD>(name.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        SetLastError(shortError);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed * sizeof(WCHAR));
    *size = countTerminator ? needed : needed - 1;
    return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
    // The caller must set the size field beforehand; it also decides below whether the extended
    // fields may be written.
    if (lpVersionInformation == nullptr || (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                                            lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const Facts facts = CurrentFacts();
    lpVersionInformation->dwMajorVersion = facts.major;
    lpVersionInformation->dwMinorVersion = facts.minor;
    lpVersionInformation->dwBuildNumber = facts.build;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // Clearing first and copying at most 127 of the 128 characters keeps the text terminated.
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
    std::memcpy(lpVersionInformation->szCSDVersion, facts.servicePackText.data(),
                std::min<size_t>(facts.servicePackText.size(), 127) * sizeof(WCHAR));
    if (lpVersionInformation->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(lpVersionInformation);
        ex->wServicePackMajor = facts.servicePackMajor;
        ex->wServicePackMinor = facts.servicePackMinor;
        ex->wSuiteMask = SuiteMask(facts);
        ex->wProductType = facts.productType;
        ex->wReserved = 0;
    }
    return TRUE;
}

ULONGLONG WINAPI VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask, BYTE Condition) {
    for (unsigned index = 0; index < 8; ++index) {
        if (!(TypeMask & (1u << index))) continue;
        // Clearing the field lets a later call replace a condition; otherwise VER_EQUAL (1)
        // followed by VER_LESS (4) would combine to 5, VER_LESS_EQUAL.
        ConditionMask &= ~(7ULL << (index * 3));
        ConditionMask |= static_cast<ULONGLONG>(Condition & 7) << (index * 3);
    }
    return ConditionMask;
}

BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW lpVersionInformation, DWORD dwTypeMask,
                               DWORDLONG dwlConditionMask) {
    if (lpVersionInformation == nullptr || dwTypeMask == 0 || dwlConditionMask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Facts facts = CurrentFacts();
    const OSVERSIONINFOEXW& want = *lpVersionInformation;
    bool match = true;

    // Major, minor and service-pack numbers compare as one version, under the condition of
    // the most significant part asked for.
    const DWORD versionParts = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR;
    if (dwTypeMask & versionParts) {
        const DWORD order[] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR};
        const ULONGLONG actualParts[] = {facts.major, facts.minor, facts.servicePackMajor, facts.servicePackMinor};
        const ULONGLONG wantedParts[] = {want.dwMajorVersion, want.dwMinorVersion, want.wServicePackMajor,
                                         want.wServicePackMinor};
        BYTE condition = 0;
        int cmp = 0;
        for (int i = 0; i < 4; ++i) {
            if (!(dwTypeMask & order[i])) continue;
            if (condition == 0) condition = ConditionFor(dwlConditionMask, order[i]);
            // The first difference decides and later parts cannot overturn it: actual 10.0 against
            // wanted 6.1 gives 1, although minor 0 is below 1.
            if (cmp == 0 && actualParts[i] != wantedParts[i]) cmp = actualParts[i] < wantedParts[i] ? -1 : 1;
        }
        // Compare takes unsigned values, so -1, 0 and 1 become 0, 1 and 2 and are judged against
        // 1, which means equal.
        match = Compare(static_cast<ULONGLONG>(cmp + 1), 1, condition);
    }
    if (match && (dwTypeMask & VER_BUILDNUMBER))
        match = Compare(facts.build, want.dwBuildNumber, ConditionFor(dwlConditionMask, VER_BUILDNUMBER));
    if (match && (dwTypeMask & VER_PLATFORMID))
        match = Compare(VER_PLATFORM_WIN32_NT, want.dwPlatformId, ConditionFor(dwlConditionMask, VER_PLATFORMID));
    if (match && (dwTypeMask & VER_PRODUCT_TYPE))
        match = Compare(facts.productType, want.wProductType, ConditionFor(dwlConditionMask, VER_PRODUCT_TYPE));
    if (match && (dwTypeMask & VER_SUITENAME)) {
        const WORD suites = SuiteMask(facts);
        const BYTE condition = ConditionFor(dwlConditionMask, VER_SUITENAME);
        // Under VER_OR one shared suite is enough; any other condition needs every wanted suite.
        // An empty wanted mask therefore fails under VER_OR and passes otherwise.
        match = condition == VER_OR ? (suites & want.wSuiteMask) != 0
                                    : (suites & want.wSuiteMask) == want.wSuiteMask;
    }
    // This code tells a mismatch from the invalid-parameter refusal above, as both return FALSE.
    if (!match) SetLastError(ERROR_OLD_WIN_VERSION);
    return match ? TRUE : FALSE;
}

BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
    return CopyName(CurrentFacts().userName, lpBuffer, pcbBuffer, ERROR_INSUFFICIENT_BUFFER, true);
}

BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
    // The temporary facts live until CopyName returns, so passing the name by reference is valid.
    return CopyName(CurrentFacts().computerName, lpBuffer, nSize, ERROR_BUFFER_OVERFLOW, false);
}

}  // extern "C"
