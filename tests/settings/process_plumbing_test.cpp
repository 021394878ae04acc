// The plumbing a driver library shares: process attach and detach over the settings
// library, and the holder that releases a context when its scope ends.
#include <gtest/gtest.h>

#include <utility>

#include "qsvl/context.h"
#include "qsvl/context_holder.h"
#include "store/host.h"
#include "machine_root.h"
#include "qsvl/process_attach.h"

namespace {

constexpr WORD kTablesOnly = 4;
constexpr LONG kParkable = kKindConstraintService;  // parked in the general cache on kReleaseToCache

class ProcessPlumbingTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoResetHostState();
        CfgProcessAttach(reinterpret_cast<HINSTANCE>(0x5678));
    }
    void TearDown() override {
        CfgProcessDetach();
        StoResetHostState();
        MachineRootTest::TearDown();
    }
    static SettingsContext* Create() {
        SettingsContext* ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, kTablesOnly, kParkable, 0, nullptr);
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
};

TEST_F(ProcessPlumbingTest, AttachKeepsTheModuleAndDetachDestroysParkedContexts) {
    EXPECT_EQ(CfgGetModuleHandle(), reinterpret_cast<HINSTANCE>(0x5678));
    CfgReleaseContext(Create(), kReleaseToCache);  // parked
    CfgProcessDetach();
    // After a new attach nothing parked is left (and the leak checker sees none lost).
    CfgProcessAttach(reinterpret_cast<HINSTANCE>(0x5678));
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
}

TEST_F(ProcessPlumbingTest, EnsureAfterAttachKeepsParkedContexts) {
    CfgReleaseContext(Create(), kReleaseToCache);
    CfgEnsureProcessAttached();  // must not prepare the caches again
    EXPECT_EQ(CfgExpireContexts(TRUE), 1);
}

TEST_F(ProcessPlumbingTest, EnsureAfterDetachPreparesTheLocksAgain) {
    CfgProcessDetach();
    CfgEnsureProcessAttached();
    CfgReleaseContext(Create(), kReleaseToCache);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1) << "the cache's locks work again";
}

TEST_F(ProcessPlumbingTest, HolderReleasesWithItsModeWhenItsScopeEnds) {
    struct Case {
        WORD mode;
        int parked;
    } cases[] = {{0, 1}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        {
            SettingsContextHolder held(Create(), c.mode);
            ASSERT_TRUE(held);
            EXPECT_EQ(held.releaseMode(), c.mode);
            EXPECT_NE(held->work, nullptr);
        }
        EXPECT_EQ(CfgExpireContexts(TRUE), c.parked);
    }
}

TEST_F(ProcessPlumbingTest, HolderMovesOwnershipAndReleasesOnce) {
    SettingsContext* ctx = Create();
    SettingsContextHolder a(ctx, kReleaseToCache);
    SettingsContextHolder b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), ctx);
    // Assigning over a holder releases what it held first.
    SettingsContextHolder c(Create(), kReleaseToCache);
    c = std::move(b);
    EXPECT_EQ(c.get(), ctx);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1) << "the overwritten context was released";
    c.reset();
    EXPECT_FALSE(c);
    EXPECT_EQ(CfgExpireContexts(TRUE), 1) << "the moved context was released once";
}

TEST_F(ProcessPlumbingTest, HolderGivesTheContextBackOnRelease) {
    SettingsContext* ctx = nullptr;
    {
        SettingsContextHolder held(Create(), kReleaseToCache);
        ctx = held.release();
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(CfgExpireContexts(TRUE), 0) << "a given-back context is not released";
    CfgReleaseContext(ctx, kReleaseDestroy);
    SettingsContextHolder none;
    none.reset();  // holding nothing releases nothing
    EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
