// Events, waits on handles that cannot be waited on, and critical sections.
#include "machine_root.h"

#include <atomic>
#include <thread>

namespace {

TEST(EventTest, AutoResetReleasesOneWaitManualResetStaysSignalled) {
    HANDLE autoReset = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(autoReset, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoReset, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(SetEvent(autoReset));
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
    // The wait before this one consumed the signal, which is the auto-reset rule; the manual event
    // below satisfies two waits and needs ResetEvent.
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    std::atomic<DWORD> result{0};
    std::thread waiter([&] { result = WaitForSingleObject(autoReset, INFINITE); });
    // Gives the waiter time to block first. The result does not depend on it: an auto-reset event
    // that is set early stays signalled until a wait takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(autoReset);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    CloseHandle(autoReset);
    CloseHandle(manual);
}

TEST(EventTest, NamedEventsAndForeignHandlesAreRefused) {
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"Global\\Evt"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x1234), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(nullptr));
}

TEST(CriticalSectionTest, RecursiveForTheOwnerExclusiveForOthers) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    EXPECT_EQ(PlatGetCriticalSectionSpinCount(&cs), 4000u);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The owner's third entry, so three leaves are needed before another thread can get in.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    // Starts as TRUE, so the FALSE expected below must come from the other thread's attempt.
    std::atomic<BOOL> otherGot{TRUE};
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(otherGot.load());
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&cs);
        // The section belongs to the thread that entered it, so it is left here, before that
        // thread ends.
        if (otherGot) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherGot.load());
    // Answers the previous count, 4000. The high bit of the new value is dropped: 0x80000010 is
    // stored as 0x10.
    EXPECT_EQ(SetCriticalSectionSpinCount(&cs, 0x80000010), 4000u);
    EXPECT_EQ(PlatGetCriticalSectionSpinCount(&cs), 0x10u);
    DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, GuardsACounterAcrossThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EXPECT_EQ(PlatGetCriticalSectionSpinCount(&cs), 0u);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                EnterCriticalSection(&cs);
                // Reading and writing in separate steps lets two threads lose an update if the
                // section fails to exclude them; 4 threads of 2000 rounds must give 8000.
                long seen = counter;
                counter = seen + 1;
                LeaveCriticalSection(&cs);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    DeleteCriticalSection(&cs);
}

TEST(InterlockedTest, AnswersLikeWindows) {
    // Increment and decrement answer the new value, the exchange calls the old one. The value runs
    // 5, 6, 5, 9, 11, stays 11 on the failed compare, and ends at 1.
    LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 2), 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 0), 11);  // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 11), 11);
    EXPECT_EQ(value, 1);
}

}  // namespace
