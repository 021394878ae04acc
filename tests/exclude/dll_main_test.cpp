// Process attach and detach of the settings-services library.
#include <gtest/gtest.h>

#include "qsvl/context.h"
#include "dll_main.h"
#include "machine_root.h"
#include "qsvl/session.h"

namespace {

class DllMainTest : public MachineRootTest {};

TEST_F(DllMainTest, DetachDestroysParkedContextsBeforeTheLocksGo) {
    auto* self = reinterpret_cast<HINSTANCE>(0x1234);
    ASSERT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(ExcGetModuleHandle(), self);
    SettingsContext* ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0x100000, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    CfgReleaseContext(ctx, kReleaseToCache);  // parked in the general cache
    EXPECT_TRUE(DllMain(self, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
    // A new attach starts with empty caches: nothing parked survived the detach (and
    // the leak checker sees no context left behind).
    ASSERT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(CfgExpireContexts(TRUE), 0);
    EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
}

}  // namespace
