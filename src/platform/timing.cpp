// Time of the platform stand-in. The tick count and the local time follow the host clock
// until a test controls them; a controlled tick count moves only when advanced (Sleep
// advances it too, without waiting), and a controlled local time moves with it.
#include "plat_internal.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

namespace {

// Answers the Win32 time calls from one lock-guarded ClockState, whose two flags choose,
// separately for ticks and for local time, between a stored value and the host's POSIX clocks. The
// Plat* setters fill that state, Advance moves it, and the readers look at it under g_clockMutex
// before they turn to the host. Time of day passes through LocalNow, which yields local time
// together with its bias, so that UTC is local time minus bias. Calendar dates and FILETIME values
// (100 ns units since 1601) convert through a day count plus a remainder within the day.
constexpr ULONGLONG kTicksPerMillisecond = 10000;
constexpr ULONGLONG kTicksPerDay = 864000000000ULL;
// 1970-01-01 as a FILETIME value: 134774 days times kTicksPerDay.
constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;

struct ClockState {
    bool tickControlled = false;
    ULONGLONG tick = 0;
    bool timeControlled = false;
    ULONGLONG localTime = 0;  // FILETIME value of the controlled local time
};

// Not recursive: code holding it must not call Advance, LocalNow or another function that locks
// it.
std::mutex g_clockMutex;
ClockState g_clock;

// The monotonic clock does not jump when the host's wall clock is set. 2 s and 345678901 ns give
// 2345.
ULONGLONG RealTick() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

ULONGLONG RealSystemTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return UnixToFileTime(ts.tv_sec, ts.tv_nsec);
}

// Offset of the host's local time from UTC at a FILETIME value, in FILETIME units.
LONGLONG HostBias(ULONGLONG fileTime) {
    // Both operands are made signed first, so a time before 1970 gives negative seconds instead of
    // a huge unsigned number.
    const auto seconds = static_cast<time_t>((static_cast<LONGLONG>(fileTime) - static_cast<LONGLONG>(kUnixEpoch)) /
                                             10000000LL);
    tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return 0;
    // tm_gmtoff counts seconds east of UTC, daylight saving included; one hour ahead gives
    // 36000000000.
    return static_cast<LONGLONG>(local.tm_gmtoff) * 10000000LL;
}

// Days since 1601-01-01 of a civil date, and back (proleptic Gregorian calendar).
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last and lets one formula serve each
    // month; January and February belong to the year before. 1970-01-01 becomes year 1969: era 4,
    // yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 + 134774 = 134774.
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468 + 134774;  // 1970 is day 134774
}

void CivilFromDays(LONGLONG days, LONGLONG& y, unsigned& m, unsigned& d) {
    const LONGLONG z = days - 134774 + 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far in the 400-year era, so that a plain division by 365
    // finds the year. Day 134774 has doe 135080: (135080 - 92 + 3 - 0) / 365 = 369, which leaves
    // doy 306, mp 10 and so 1 January 1970.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<LONGLONG>(yoe) + era * 400 + (m <= 2);
}

// The month must be 1 to 12, since it indexes the table. February has 29 days in 2000 but 28 in
// 1900.
unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

void Advance(ULONGLONG milliseconds) {
    std::lock_guard lock(g_clockMutex);
    // The first advance freezes the count at the host's present value, so it goes on from there
    // and does not drop to 0.
    if (!g_clock.tickControlled) {
        g_clock.tick = RealTick();
        g_clock.tickControlled = true;
    }
    g_clock.tick += milliseconds;
    if (g_clock.timeControlled) g_clock.localTime += milliseconds * kTicksPerMillisecond;
}

// Local time and its bias from UTC, from the controlled clock or the host.
ULONGLONG LocalNow(LONGLONG& bias) {
    {
        std::lock_guard lock(g_clockMutex);
        if (g_clock.timeControlled) {
            // A controlled local time has no offset, so local time and UTC read the same.
            bias = 0;
            return g_clock.localTime;
        }
    }
    const ULONGLONG now = RealSystemTime();
    bias = HostBias(now);
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(now) + bias);
}

}  // namespace

void ResetClock() {
    std::lock_guard lock(g_clockMutex);
    // Clears both flags and both values together, so ticks and local time follow the host again.
    g_clock = ClockState{};
}

bool IsTickControlled() {
    std::lock_guard lock(g_clockMutex);
    return g_clock.tickControlled;
}

}  // namespace plat

using namespace plat;

void PlatSetTickCount(ULONGLONG milliseconds) {
    std::lock_guard lock(g_clockMutex);
    g_clock.tickControlled = true;
    g_clock.tick = milliseconds;
}

void PlatAdvanceTickCount(ULONGLONG milliseconds) { Advance(milliseconds); }

void PlatSetLocalTime(const SYSTEMTIME& localTime) {
    FILETIME ft;
    // A date that does not convert leaves the clock as it was. The conversion ignores wDayOfWeek.
    if (!SystemTimeToFileTime(&localTime, &ft)) return;
    std::lock_guard lock(g_clockMutex);
    g_clock.timeControlled = true;
    g_clock.localTime = FromFileTime(ft);
}

void PlatUseRealClock() { ResetClock(); }

extern "C" {

ULONGLONG WINAPI GetTickCount64() {
    {
        std::lock_guard lock(g_clockMutex);
        if (g_clock.tickControlled) return g_clock.tick;
    }
    return RealTick();
}

// Keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days.
DWORD WINAPI GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void WINAPI Sleep(DWORD dwMilliseconds) {
    bool controlled;
    {
        std::lock_guard lock(g_clockMutex);
        // Only the flag is read under the lock; Advance takes the same mutex and would deadlock if
        // it were still held.
        controlled = g_clock.tickControlled;
    }
    if (controlled) {
        Advance(dwMilliseconds);
        std::this_thread::yield();
    } else if (dwMilliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
    }
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    LONGLONG bias = 0;
    const ULONGLONG local = LocalNow(bias);
    *lpSystemTimeAsFileTime = ToFileTime(static_cast<ULONGLONG>(static_cast<LONGLONG>(local) - bias));
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    FileTimeToSystemTime(&ft, lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    LONGLONG bias = 0;
    const FILETIME ft = ToFileTime(LocalNow(bias));
    FileTimeToSystemTime(&ft, lpSystemTime);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    // Values with the top bit set, negative when read as signed, are refused.
    if (lpFileTime == nullptr || lpSystemTime == nullptr || (lpFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG value = FromFileTime(*lpFileTime);
    const auto days = static_cast<LONGLONG>(value / kTicksPerDay);
    ULONGLONG rest = value % kTicksPerDay;
    LONGLONG year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    lpSystemTime->wYear = static_cast<WORD>(year);
    lpSystemTime->wMonth = static_cast<WORD>(month);
    lpSystemTime->wDay = static_cast<WORD>(day);
    // The result counts from Sunday as 0. Day 134774 gives 134775 % 7 = 4, a Thursday.
    lpSystemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    lpSystemTime->wHour = static_cast<WORD>(rest / (3600ULL * 10000000));
    rest %= 3600ULL * 10000000;
    lpSystemTime->wMinute = static_cast<WORD>(rest / (60ULL * 10000000));
    rest %= 60ULL * 10000000;
    lpSystemTime->wSecond = static_cast<WORD>(rest / 10000000);
    // Anything below a millisecond is dropped, so converting back may give a slightly smaller
    // value.
    lpSystemTime->wMilliseconds = static_cast<WORD>((rest % 10000000) / kTicksPerMillisecond);
    return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
    if (lpSystemTime == nullptr || lpFileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& st = *lpSystemTime;
    // The month is tested before DaysInMonth uses it as an index. The year limits keep the day
    // count from going negative and the result below the top bit that FileTimeToSystemTime
    // refuses.
    const bool valid = st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
                       st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 &&
                       st.wSecond < 60 && st.wMilliseconds < 1000;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto days = static_cast<ULONGLONG>(DaysFromCivil(st.wYear, st.wMonth, st.wDay));
    const ULONGLONG value = days * kTicksPerDay +
                            ((st.wHour * 3600ULL + st.wMinute * 60ULL + st.wSecond) * 1000ULL + st.wMilliseconds) *
                                kTicksPerMillisecond;
    *lpFileTime = ToFileTime(value);
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    if (lpFileTime == nullptr || lpLocalFileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG bias = 0;
    // Called for the bias alone. It is the offset in force now, not at the converted time, so a
    // summer stamp converted in winter gets the winter offset.
    LocalNow(bias);
    *lpLocalFileTime = ToFileTime(static_cast<ULONGLONG>(static_cast<LONGLONG>(FromFileTime(*lpFileTime)) + bias));
    return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    if (lpFileTime == nullptr || lpLocalFileTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG bias = 0;
    // Undoes FileTimeToLocalFileTime as long as the bias is the same at both calls.
    LocalNow(bias);
    *lpFileTime = ToFileTime(static_cast<ULONGLONG>(static_cast<LONGLONG>(FromFileTime(*lpLocalFileTime)) - bias));
    return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
    const ULONGLONG a = FromFileTime(*lpFileTime1);
    const ULONGLONG b = FromFileTime(*lpFileTime2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // extern "C"
