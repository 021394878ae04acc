// Version tests, terminal-server detection, the administrator test, the settings mutex
// and the cache locks.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "qsvl/context.h"
#include "store/host.h"
#include "machine_root.h"
#include "test_paths.h"

namespace {

// Tests how the store reads its host: Windows version, terminal server, administrator rights and
// printer connection, and how it guards settings with a named mutex. Each test sets a simulated
// system state, calls the store and compares the answer. Some answers are kept for the whole
// process, so the fixture resets them before and after each test, and a test that changes the
// version midway resets them again where it needs a new answer. The mutex tests fork children,
// because the owning thread can always take its own mutex again and so cannot show exclusion.
class HostTest : public MachineRootTest {
protected:
    void SetUp() override {
        MachineRootTest::SetUp();
        StoResetHostState();
        StoInitLocks();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the locks and kept answers go before the machine root beneath
        // them.
        StoTermLocks();
        StoResetHostState();
        MachineRootTest::TearDown();
    }
};

// A printer's information names a connection by the server name it carries, an empty one
// included; a kind once set stays.
TEST_F(HostTest, ThePrinterInformationNamesAConnectionByItsServerName) {
    struct Case {
        const char* name;
        LPWSTR server;
        DWORD kind;
    };
    WCHAR empty[] = u"";
    WCHAR server[] = u"\\\\Server";
    // Null and empty differ: no server name gives kind 2, while an empty string is still a name
    // and gives kind 1.
    const Case cases[] = {{"no server", nullptr, 2}, {"empty server name", empty, 1}, {"a server", server, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new zeroed record for each case, since a kind left by the case before would block the
        // first store.
        auto work = std::make_unique<WorkRecord>();
        SettingsContext ctx{};
        ctx.work = work.get();
        PRINTER_INFO_2W info{};
        info.pServerName = c.server;
        StoCachePrinterInfo(&info, &ctx);
        EXPECT_EQ(work->connectionKind, c.kind);
        // The second call offers the opposite information: the null case now gets a server, which
        // alone would give 1, and the others get null, which would give 2. The first kind must
        // survive both.
        info.pServerName = c.server == nullptr ? server : nullptr;
        StoCachePrinterInfo(&info, &ctx);
        EXPECT_EQ(work->connectionKind, c.kind);
    }
}

TEST_F(HostTest, VersionTestsFollowTheSystem) {
    struct Case {
        DWORD major, minor;
        BYTE product;
        BOOL nt5, serverOrNt6, nt6;
    };
    // The product type matters only in the 5.2 rows: the server passes the server-or-NT 6 test and
    // the workstation does not, while both count as NT 5 and neither as NT 6.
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
    // There is deliberately no reset after this change. The NT 5 answer therefore stays TRUE
    // although the system now reports 4.0, while the NT 6 test sees the new version.
    PlatSetOsVersion(4, 0, 1381);
    EXPECT_TRUE(StoIsNt5OrLater());
    EXPECT_FALSE(StoIsNt6OrLater());
}

TEST_F(HostTest, TerminalServerWithoutAPrinterAsksTheSystemOnce) {
    PlatSetTerminalServer(true);
    EXPECT_TRUE(StoIsTerminalServer(nullptr));
    PlatSetTerminalServer(false);
    EXPECT_TRUE(StoIsTerminalServer(nullptr)) << "kept for the process";
    // StoDetectTerminalServer asks afresh and sees FALSE, while StoIsTerminalServer still returns
    // its first answer.
    EXPECT_FALSE(StoDetectTerminalServer(nullptr));
    // On NT 5.1 the system answers even when a printer is given.
    PlatSetOsVersion(5, 1, 2600);
    PlatSetTerminalServer(true);
    // The handle value 1 is no opened printer; it only has to be non-null, as the answer comes
    // from the system.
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
    // The system says yes while the library is absent, so the FALSE below can only come from the
    // printer path.
    PlatSetTerminalServer(true);  // the system's answer, which the library overrides
    EXPECT_FALSE(StoDetectTerminalServer(printer)) << "no query library in the driver directory";

    // The library in the driver directory, answering what the stand-in's registry value says.
    ASSERT_TRUE(PlatRegisterModule(u"QXTSE.dll", BuiltLibrary("qxtse")));
    // Registering the module makes the name loadable, but detection looks in the driver directory,
    // so a file of that name has to exist there too.
    WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QXTSE.dll", "stand-in");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXTSE", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Only the answer 1 means a terminal server; 2 is non-zero and still gives FALSE. No reset is
    // needed between rounds because detection keeps nothing.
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

TEST_F(HostTest, AContextThatSkipsTheRightsTestCountsAsAnAdministrator) {
    struct Case {
        const char* what;
        bool context;
        WORD flags;
        bool administrator;
        BOOL expected;
    };
    const Case cases[] = {
        {"no context, not an administrator", false, 0, false, FALSE},
        {"no context, administrator", false, 0, true, TRUE},
        {"rights tested, not an administrator", true, 4, false, FALSE},
        {"rights tested, administrator", true, 4, true, TRUE},
        {"rights test skipped, not an administrator", true, 4 | kCreateSkipAdminTest, false, TRUE},
        {"rights test skipped, administrator", true, 4 | kCreateSkipAdminTest, true, TRUE},
        {"no mutex, rights tested", true, 4 | kCreateNoMutex, false, FALSE},
    };
    for (const Case& c : cases) {
        PlatSetAdministrator(c.administrator);
        SettingsContext* ctx =
            c.context ? CfgCreateContextEx(nullptr, nullptr, nullptr, c.flags, 0, 0, nullptr) : nullptr;
        if (c.context) {
            ASSERT_NE(ctx, nullptr) << c.what;
            // The flag is stored inverted: skipping the test leaves testAdminRights at 0, and
            // StoHasAdminRights then answers TRUE whatever the token says.
            EXPECT_EQ(ctx->work->testAdminRights, (c.flags & kCreateSkipAdminTest) ? 0u : 1u) << c.what;
        }
        EXPECT_EQ(StoHasAdminRights(ctx), c.expected) << c.what;
        if (ctx != nullptr) CfgReleaseContext(ctx, kReleaseDestroy);
    }
}

// The administrator check impersonates the thread; nothing of it may outlive the check.
bool ThreadImpersonates() {
    HANDLE token = nullptr;
    // A thread has a token of its own only while it impersonates, so a successful open is the
    // proof. The handle is closed at once so that the probe leaves nothing behind.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
        CloseHandle(token);
        return true;
    }
    // Any other error would mean the probe itself failed, and returning false would then hide an
    // impersonation.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
    return false;
}

TEST_F(HostTest, TheAdministratorCheckLeavesNoImpersonationBehind) {
    // Both outcomes are tried, since a denied check has to revert the thread just as a granted one
    // does.
    for (bool administrator : {false, true}) {
        PlatSetAdministrator(administrator);
        EXPECT_EQ(StoIsAdminToken(), administrator ? TRUE : FALSE);
        EXPECT_FALSE(ThreadImpersonates()) << administrator;
    }
}

// A check record holding what the administrator test holds when it is left half-way.
StoAdminCheck FilledCheck(bool impersonate, bool withToken) {
    StoAdminCheck check{};
    // The field records whether this call succeeded, and StoFreeAdminCheck reverts the thread only
    // when it is set.
    if (impersonate) check.impersonated = ImpersonateSelf(SecurityImpersonation);
    // The thread token is tried first and exists only under impersonation; otherwise the process
    // token is used. A caller that already impersonates therefore gets its thread token even with
    // impersonate false.
    if (withToken && !OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &check.token))
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &check.token);
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                             &check.admins);
    check.descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    check.acl = static_cast<PACL>(LocalAlloc(LPTR, 64));
    return check;
}

TEST_F(HostTest, FreeingTheAdministratorCheckReleasesEveryPieceOnce) {
    struct Case {
        const char* what;
        bool impersonate;
        bool withToken;
    };
    const Case cases[] = {
        {"impersonating, thread token", true, true},
        {"not impersonating, process token", false, true},
        {"left before the token was opened", true, false},
    };
    for (const Case& c : cases) {
        StoAdminCheck check = FilledCheck(c.impersonate, c.withToken);
        ASSERT_NE(check.admins, nullptr) << c.what;
        ASSERT_EQ(check.token != nullptr, c.withToken) << c.what;
        // Freeing clears the field, so the value is saved to test later whether the handle was
        // really closed.
        const HANDLE token = check.token;
        StoFreeAdminCheck(&check);
        EXPECT_EQ(check.acl, nullptr) << c.what;
        EXPECT_EQ(check.descriptor, nullptr) << c.what;
        EXPECT_EQ(check.admins, nullptr) << c.what;
        EXPECT_EQ(check.token, nullptr) << c.what;
        EXPECT_FALSE(check.impersonated) << c.what;
        EXPECT_FALSE(ThreadImpersonates()) << c.what;
        // Closing a handle a second time fails, so FALSE here shows that the free routine closed
        // it and did not merely clear the field.
        if (token != nullptr) EXPECT_FALSE(CloseHandle(token)) << c.what << ": the token is closed";
        StoFreeAdminCheck(&check);  // a cleared record: nothing is freed twice
    }
    StoFreeAdminCheck(nullptr);
}

TEST_F(HostTest, FreeingTheCheckRevertsOnlyAnImpersonationItMade) {
    // The caller impersonates already; the check's record says it did not impersonate.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    StoAdminCheck check = FilledCheck(false, true);
    StoFreeAdminCheck(&check);
    EXPECT_TRUE(ThreadImpersonates()) << "the caller's impersonation stays";
    // Ends the impersonation this test began, which would otherwise carry over to later tests on
    // the same thread.
    RevertToSelf();
}

// The security the settings mutex was created with.
PlatMutexSecurity SetupMutexSecurity() {
    PlatMutexSecurity security;
    EXPECT_TRUE(PlatGetMutexSecurity(u"Global\\QsvlMutexTse", security));
    return security;
}

TEST_F(HostTest, TheSettingsMutexLetsEveryoneWaitAndReleaseAndNothingMore) {
    // The mutex must exist before its security can be read, because SetupMutexSecurity looks it up
    // by name.
    HANDLE mutex = StoCreateSetupMutex();
    ASSERT_NE(mutex, nullptr);
    const PlatMutexSecurity security = SetupMutexSecurity();
    EXPECT_TRUE(security.descriptorGiven);
    ASSERT_TRUE(security.daclPresent);
    ASSERT_FALSE(security.daclNull) << "a null DACL lets anyone change the mutex's security";
    ASSERT_FALSE(security.dacl.empty());
    // The ACL functions take a non-const pointer, so they work on a copy that has to outlive acl
    // and entry.
    std::vector<BYTE> dacl = security.dacl;
    auto* acl = reinterpret_cast<PACL>(dacl.data());
    ASSERT_TRUE(IsValidAcl(acl));
    ASSERT_EQ(acl->AceCount, 1u);
    void* entry = nullptr;
    ASSERT_TRUE(GetAce(acl, 0, &entry));
    ACE_HEADER header;
    std::memcpy(&header, entry, sizeof header);
    EXPECT_EQ(header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(header.AceFlags, 0u) << "nothing inherited";
    DWORD mask = 0;
    // An allowed entry is a 4-byte header, a 4-byte access mask and then the SID, so the mask is
    // read at offset 4 and the SID compared from offset 8.
    std::memcpy(&mask, static_cast<BYTE*>(entry) + 4, sizeof mask);
    EXPECT_EQ(mask, static_cast<DWORD>(SYNCHRONIZE | MUTEX_MODIFY_STATE));
    // S-1-1-0, Everyone.
    const BYTE world[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // The SID has 12 bytes: revision, count, a 6-byte authority and one 4-byte sub-authority. With
    // the 8 bytes before it the entry is 20 long.
    ASSERT_EQ(header.AceSize, 8u + sizeof world);
    EXPECT_EQ(std::memcmp(static_cast<BYTE*>(entry) + 8, world, sizeof world), 0);
    CloseHandle(mutex);
}

TEST_F(HostTest, AnotherProcessOpensTheSettingsMutexForWaitingOnly) {
    StoAcquireSetupMutex(nullptr);
    // The child has its own copy of the test state, so a failed expectation there would never
    // reach the parent. It reports through its exit code instead, and _exit keeps it from running
    // the test program's own shutdown.
    const pid_t child = fork();
    if (child == 0) {
        // Asking for every right (what a plain creation of an existing mutex asks for) is refused.
        HANDLE all = CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
        // Each exit code names the step that failed: 1 full access was not refused, 2 ownership
        // could be changed, 3 the driver's creation failed, 4 the wait did not time out.
        if (all != nullptr || GetLastError() != ERROR_ACCESS_DENIED) _exit(1);
        if (OpenMutexW(WRITE_OWNER, FALSE, u"Global\\QsvlMutexTse") != nullptr) _exit(2);
        // The driver's own creation reaches it, and the parent holds it.
        HANDLE m = StoCreateSetupMutex();
        if (m == nullptr) _exit(3);
        // A timeout proves two things: the handle carries the right to wait, as the wait would
        // otherwise fail, and the parent still holds the mutex.
        _exit(WaitForSingleObject(m, 50) == WAIT_TIMEOUT ? 0 : 4);
    }
    int status = 0;
    // The parent waits before it releases; releasing earlier could let the child's wait succeed
    // and return 4.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    StoReleaseSetupMutex(nullptr);
}

TEST_F(HostTest, SettingsMutexExcludesOtherProcessesAndNests) {
    StoAcquireSetupMutex(nullptr);
    StoAcquireSetupMutex(nullptr);  // the owner may take it again
    // Two acquisitions less one release leave the count at 1, so the first child must time out.
    // The release after it brings the count to 0 and the second child must succeed.
    StoReleaseSetupMutex(nullptr);
    // Still held once: another process cannot take it.
    const pid_t child = fork();
    if (child == 0) {
        HANDLE m = StoCreateSetupMutex();
        const DWORD r = WaitForSingleObject(m, 50);
        _exit(r == WAIT_TIMEOUT ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    StoReleaseSetupMutex(nullptr);
    const pid_t second = fork();
    if (second == 0) {
        HANDLE m = StoCreateSetupMutex();
        // A long limit suits a wait that should succeed at once, as it costs time only on failure;
        // the first child waits out its whole 50 ms.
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
        // A plain creation asks for full access, so if the driver's restricted mutex already
        // existed this would return null and the wait would fail. WAIT_OBJECT_0 therefore means it
        // was neither created nor held.
        HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\QsvlMutexTse");
        const DWORD r = WaitForSingleObject(m, 1000);
        _exit(r == WAIT_OBJECT_0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the mutex was never taken";
    // The acquire above took nothing, so this release has to do nothing as well.
    StoReleaseSetupMutex(ctx);
    CfgReleaseContext(ctx, kReleaseDestroy);
}
}  // namespace
