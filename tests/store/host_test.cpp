// Version tests, terminal-server detection, the administrator test, the settings mutex
// and the cache locks.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include "qsvl/context.h"
#include "store/host.h"
#include "machine_root.h"
#include "test_paths.h"

namespace {

class HostTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoResetHostState();
        StoInitLocks();
    }
    void TearDown() override {
        StoTermLocks();
        StoResetHostState();
        MachineRootTest::TearDown();
    }
};

TEST_F(HostTest, VersionTestsFollowTheSystem) {
    struct Case {
        DWORD major, minor;
        BYTE product;
        BOOL nt5, serverOrNt6, nt6;
    };
    const Case cases[] = {
        {10, 0, VER_NT_WORKSTATION, TRUE, TRUE, TRUE}, {6, 1, VER_NT_WORKSTATION, TRUE, TRUE, TRUE},
        {5, 2, VER_NT_SERVER, TRUE, TRUE, FALSE},      {5, 2, VER_NT_WORKSTATION, TRUE, FALSE, FALSE},
        {5, 1, VER_NT_WORKSTATION, TRUE, FALSE, FALSE}, {4, 0, VER_NT_WORKSTATION, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        PlatSetOsVersion(c.major, c.minor, 1000, c.product);
        StoResetHostState();
        EXPECT_EQ(StoIsNt5OrLater(), c.nt5) << c.major << "." << c.minor;
        EXPECT_EQ(StoIsServerOrNt6(), c.serverOrNt6) << c.major << "." << c.minor;
        EXPECT_EQ(StoIsNt6OrLater(), c.nt6) << c.major << "." << c.minor;
        EXPECT_FALSE(StoIsWin9x());
    }
    // The NT 5 answer is kept for the process; the others ask every time.
    PlatSetOsVersion(10, 0, 19045);
    StoResetHostState();
    EXPECT_TRUE(StoIsNt5OrLater());
    PlatSetOsVersion(4, 0, 1381);
    EXPECT_TRUE(StoIsNt5OrLater());
    EXPECT_FALSE(StoIsNt6OrLater());
}

TEST_F(HostTest, TerminalServerWithoutAPrinterAsksTheSystemOnce) {
    PlatSetTerminalServer(true);
    EXPECT_TRUE(StoIsTerminalServer(nullptr));
    PlatSetTerminalServer(false);
    EXPECT_TRUE(StoIsTerminalServer(nullptr)) << "kept for the process";
    EXPECT_FALSE(StoDetectTerminalServer(nullptr));
    // On NT 5.1 the system answers even when a printer is given.
    PlatSetOsVersion(5, 1, 2600);
    PlatSetTerminalServer(true);
    EXPECT_TRUE(StoDetectTerminalServer(reinterpret_cast<HANDLE>(1)));
}

TEST_F(HostTest, TerminalServerOnNt6WithAPrinterAsksTheQueryLibrary) {
    PlatPrinterSpec spec;
    spec.name = u"P";
    spec.driver.name = u"D";
    spec.driver.driverPath = u"qsvlgr.dll";
    ASSERT_TRUE(PlatAddPrinter(spec));
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &printer, nullptr));
    PlatSetTerminalServer(true);  // the system's answer, which the library overrides
    EXPECT_FALSE(StoDetectTerminalServer(printer)) << "no query library in the driver directory";

    // The library in the driver directory, answering what the stand-in's registry value says.
    ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
    WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXTSE.dll", "stand-in");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXTSE", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (DWORD answer : {1u, 0u, 2u}) {
        RegSetValueExW(key, u"IsTSE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&answer), sizeof answer);
        EXPECT_EQ(StoDetectTerminalServer(printer), answer == 1 ? TRUE : FALSE) << answer;
    }
    RegCloseKey(key);
    ClosePrinter(printer);
}

TEST_F(HostTest, AdministratorTestChecksTheToken) {
    PlatSetAdministrator(false);
    EXPECT_FALSE(StoIsAdminToken());
    EXPECT_FALSE(StoHasAdminRights(nullptr));
    PlatSetAdministrator(true);
    EXPECT_TRUE(StoIsAdminToken());
    EXPECT_TRUE(StoHasAdminRights(nullptr));
}

TEST_F(HostTest, SkippingTheRightsTestGrantsNoRights) {
    PlatSetAdministrator(false);
    SettingsContext* ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4 | kCreateSkipAdminTest, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->work->testAdminRights, 0u);
    EXPECT_FALSE(StoHasAdminRights(ctx));
    PlatSetAdministrator(true);
    EXPECT_TRUE(StoHasAdminRights(ctx));
    CfgReleaseContext(ctx, kReleaseDestroy);
}

TEST_F(HostTest, SettingsMutexExcludesOtherProcessesAndNests) {
    StoAcquireSetupMutex(nullptr);
    StoAcquireSetupMutex(nullptr);  // the owner may take it again
    StoReleaseSetupMutex(nullptr);
    // Still held once: another process cannot take it.
    const pid_t child = fork();
    if (child == 0) {
        HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
        const DWORD r = WaitForSingleObject(m, 50);
        _exit(r == WAIT_TIMEOUT ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    StoReleaseSetupMutex(nullptr);
    const pid_t second = fork();
    if (second == 0) {
        HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
        const DWORD r = WaitForSingleObject(m, 1000);
        _exit(r == WAIT_OBJECT_0 ? 0 : 1);
    }
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(HostTest, ContextWithoutTheMutexNeitherWaitsNorReleases) {
    SettingsContext* ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4 | kCreateNoMutex, 0, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    StoAcquireSetupMutex(ctx);
    const pid_t child = fork();
    if (child == 0) {
        HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
        const DWORD r = WaitForSingleObject(m, 1000);
        _exit(r == WAIT_OBJECT_0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the mutex was never taken";
    StoReleaseSetupMutex(ctx);
    CfgReleaseContext(ctx, kReleaseDestroy);
}
}  // namespace
