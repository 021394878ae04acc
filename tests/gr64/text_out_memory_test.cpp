// DrvTextOut when memory runs out. This binary replaces the global allocation functions, so
// that a test can make every allocation of one call fail; it holds only the tests that need
// that, and the other test binaries keep the allocator's own checks.
#include <platform/engine_text_control.h>

#include <cstdlib>
#include <new>

#include "path_fixture.h"

namespace {

thread_local bool g_failAllocations = false;

void* Allocate(std::size_t n) {
    if (g_failAllocations) throw std::bad_alloc();
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}

// Allocations fail while one lives; an exception that leaves the call ends it too, so that the
// test's own reporting can allocate.
class FailingAllocations {
public:
    FailingAllocations() { g_failAllocations = true; }
    ~FailingAllocations() { g_failAllocations = false; }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace

#include "replaced_allocation.h"

void* QsvlTestAllocate(std::size_t n) { return Allocate(n); }

namespace {

class TextOutMemoryTest : public PathFixture {};

// A string whose glyph positions and advances cannot be allocated fails with
// ERROR_NOT_ENOUGH_MEMORY; no exception leaves the hook, and the next string prints.
TEST_F(TextOutMemoryTest, AStringWithoutMemoryFailsWithTheMemoryError) {
    PlatFont font({"sans", 40});
    PlatString s(font, {u"Hello", POINTL{100, 300}});
    BRUSHOBJ black{};
    ASSERT_TRUE(DrvTextOut(target_, s.object(), font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr,
                           0x0D0D));
    SetLastError(0);
    BOOL result = TRUE;
    {
        FailingAllocations failing;
        result = DrvTextOut(target_, s.object(), font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr,
                            0x0D0D);
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(DrvTextOut(target_, s.object(), font.object(), nullptr, nullptr, nullptr, &black, nullptr, nullptr,
                           0x0D0D));
}

}  // namespace
