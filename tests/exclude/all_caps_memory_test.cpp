// The all-capabilities record when memory runs out. This binary replaces the global
// allocation functions, so that a test can make one chosen allocation of a call fail; it
// holds only the tests that need that, and the other test binaries keep the allocator's own
// checks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

#include "api_session_fixture.h"
#include "caps/all_caps_record.h"
#include "qsvlexc.h"

namespace {

// Allocations counted from the moment a test arms the counter; the one numbered failAt
// fails (-1: none fails).
thread_local long g_allocations = 0;
thread_local long g_failAt = -1;

void* Allocate(std::size_t n) {
    if (g_failAt >= 0 && g_allocations++ == g_failAt) throw std::bad_alloc();
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}

// The allocation numbered failAt (counted from here) fails while one lives.
class FailingAllocation {
public:
    explicit FailingAllocation(long failAt) {
        g_allocations = 0;
        g_failAt = failAt;
    }
    ~FailingAllocation() { g_failAt = -1; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    // Whether the call reached the failing allocation.
    static bool Reached() { return g_allocations > g_failAt; }
    // The allocations counted so far.
    static long Count() { return g_allocations; }
};

}  // namespace

#include "replaced_allocation.h"

void* QsvlTestAllocate(std::size_t n) { return Allocate(n); }

namespace {

using AllCapsMemoryTest = ApiSessionTest;

// Whichever of the record's own allocations fails, the record answers 0 (never the -1 a caller would take for a handle) and sets no
// record loose; once memory is back the record builds.
TEST_F(AllCapsMemoryTest, ARecordThatRunsOutOfMemoryAnswersZero) {
    const DWORD session = OpenSession("P");
    ASSERT_NE(session, 0u);
    long total = 0;
    {
        FailingAllocation counting(LONG_MAX);
        const int32_t handle = QSVLDrvGetCaps(session, QSVL_CAPS_BUILD_ALL, nullptr);
        total = FailingAllocation::Count();
        ASSERT_GT(handle, 0);
        QSVLDrvGetCaps(session, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
    }
    ASSERT_GT(total, 40);
    // The record's own allocations come first (the record, its bytes, the first blocks) and
    // last (keeping the record under its handle).
    std::vector<long> points;
    for (long k = 0; k < 20; ++k) points.push_back(k);
    for (long k = total - 5; k < total; ++k) points.push_back(k);
    long failed = 0;
    for (long failAt : points) {
        int32_t answer = 0;
        {
            FailingAllocation failing(failAt);
            answer = QSVLDrvGetCaps(session, QSVL_CAPS_BUILD_ALL, nullptr);
        }
        ASSERT_GE(answer, 0) << "allocation " << failAt << " of " << total;
        if (answer > 0)
            EXPECT_EQ(QSVLDrvGetCaps(session, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(static_cast<uintptr_t>(answer))), 1);
        else
            ++failed;
    }
    EXPECT_GT(failed, 2);  // the gathering allocates beyond the record itself
    const int32_t handle = QSVLDrvGetCaps(session, QSVL_CAPS_BUILD_ALL, nullptr);
    ASSERT_GT(handle, 0);
    EXPECT_NE(QSVLDrvGetAllCapsRecord(static_cast<uint32_t>(handle)), nullptr);
    EXPECT_EQ(QSVLDrvGetCaps(session, QSVL_CAPS_FREE_ALL, reinterpret_cast<void*>(static_cast<uintptr_t>(handle))), 1);
}

}  // namespace
