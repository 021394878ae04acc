// Time: the controlled tick count and local time, Sleep on a controlled clock, and the
// conversions between FILETIME and SYSTEMTIME.
#include "machine_root.h"

#include <thread>

namespace {

// The tests drive the time functions on two clocks: the real one, where only loose bounds can be
// checked, and a controlled one that moves by exact amounts. The conversion tests need no clock
// and compare with fixed values in both directions. PlatUseRealClock and PlatResetState are the
// ways back to real time within a test.
class TimeTest : public MachineRootTest {};

TEST_F(TimeTest, RealClockMoves) {
    const ULONGLONG before = GetTickCount64();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    // The bound is lower than the 15 ms slept, which leaves room for a tick coarser than a
    // millisecond.
    EXPECT_GE(GetTickCount64() - before, 10u);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    EXPECT_GE(st.wYear, 2024);
}

TEST_F(TimeTest, ControlledTickStandsStillUntilAdvancedAndWraps) {
    PlatSetTickCount(0xFFFFFFF0ULL);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010: the 32-bit count drops the carry and reads 0x10, the
    // 64-bit count keeps it.
    PlatAdvanceTickCount(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount64(), 0x100000010ULL);
    Sleep(500);  // advances instead of waiting
    EXPECT_EQ(GetTickCount(), 0x10u + 500);
    PlatUseRealClock();
    EXPECT_NE(GetTickCount64(), 0x100000010ULL + 500);
}

TEST_F(TimeTest, ControlledLocalTimeAdvancesWithTheTick) {
    const SYSTEMTIME set{2023, 12, 0, 31, 23, 59, 59, 900};
    PlatSetLocalTime(set);
    // 900 + 200 ms is 1100 ms, so 100 ms remain and the carry runs through seconds, minutes,
    // hours, day and month into the new year.
    PlatAdvanceTickCount(200);
    SYSTEMTIME local{}, system{};
    GetLocalTime(&local);
    GetSystemTime(&system);
    EXPECT_EQ(local.wYear, 2024);
    EXPECT_EQ(local.wMonth, 1);
    EXPECT_EQ(local.wDay, 1);
    EXPECT_EQ(local.wHour, 0);
    EXPECT_EQ(local.wMilliseconds, 100);
    EXPECT_EQ(local.wDayOfWeek, 1);  // a Monday
    EXPECT_EQ(system.wSecond, local.wSecond);
    PlatResetState();
    GetLocalTime(&local);
    EXPECT_GE(local.wYear, 2024);
}

TEST_F(TimeTest, FileTimeConversions) {
    struct Case {
        SYSTEMTIME time;
        ULONGLONG fileTime;
    };
    // File times count 100 ns units from 1601, so the first case is zero and the 123 ms of the
    // last give the final 1230000. That case also falls on a leap day of a century year divisible
    // by 400.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 2, 2, 29, 12, 30, 45, 123}, 125963010451230000ULL},
    };
    for (const Case& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.fileTime);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        // A FILETIME holds no weekday, so this one has been worked out from the date.
        EXPECT_EQ(back.wDayOfWeek, c.time.wDayOfWeek);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
    }
}

TEST_F(TimeTest, InvalidTimesAreRefused) {
    const SYSTEMTIME bad[] = {
        {2023, 2, 0, 29, 0, 0, 0, 0},   // not a leap year
        {1900, 2, 0, 29, 0, 0, 0, 0},   // before 1601 and no leap day either
        {2024, 13, 0, 1, 0, 0, 0, 0},
        {2024, 1, 0, 1, 24, 0, 0, 0},
        {2024, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{};
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The low half comes first in FILETIME, so this sets the top bit of the 64-bit value, which is
    // out of range for the conversion.
    const FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
    // a is 2^32 + 5 and b is 6, so a is later although its low half is smaller; the high halves
    // must be compared first.
    const FILETIME a{5, 1}, b{6, 0};
    EXPECT_EQ(CompareFileTime(&a, &b), 1);
    EXPECT_EQ(CompareFileTime(&b, &a), -1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

}  // namespace
