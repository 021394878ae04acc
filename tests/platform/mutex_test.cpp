// Mutexes: recursion by the owner, exclusion of other threads and processes, timeouts,
// abandonment by a thread or a process that ends while owning, existence across processes,
// and the private lock file.
#include "machine_root.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Drives mutexes from several threads and from forked child processes that work on the same root.
// Children report by exit code, where 0 means success and other numbers tell which step failed,
// and pipes put the steps of two processes in order where that matters. Several tests look at the
// mutex's lock file as well, taking its mode bits, or its modification time as evidence of a
// write. A mutex lasts only while some handle to it is open, so the places where handles are
// closed, or a process ends, are part of what is tested.
constexpr const char16_t* kName = u"Global\\QsvlMutexTest";

// Answers false for any failure of stat, not only for a missing file.
bool HostExistsForTest(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

class MutexTest : public MachineRootTest {
protected:
    // Runs body in a child process and answers its exit code; body must not use gtest.
    template <typename Body>
    static int InChild(Body body) {
        const pid_t child = fork();
        // _exit skips destructors, exit handlers and the flushing of buffers copied from the
        // parent, so test output is not printed twice. Handles that body left open end with the
        // process, which the abandonment tests rely on.
        if (child == 0) _exit(body());
        int status = 0;
        // A child killed by a signal has no exit code; -1 cannot be mistaken for one, as exit
        // codes run from 0 to 255.
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

// A one-way signal between processes.
struct Pipe {
    // Has to be built before fork, so that both processes hold the same two ends.
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    // One byte fits into the pipe's buffer, so the sender goes on without waiting for the
    // receiver.
    void Send() { [[maybe_unused]] auto n = write(fds[1], "x", 1); }
    // Blocks until a byte is there and takes it. A byte sent earlier waits in the pipe, so it does
    // not matter which side arrives first.
    bool Receive() {
        char c;
        return read(fds[0], &c, 1) == 1;
    }
    // fds[0] is the reading end and fds[1] the writing end.
    int fds[2];
};

TEST_F(MutexTest, OwnerMayTakeItAgainAndMustReleaseAsOften) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    // Zero timeout: the owner's second wait must succeed at once and raises the count to two, so
    // the single release below leaves one.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    std::atomic<DWORD> other{0};
    // Has to be another thread, since a wait by this one would succeed again as recursion.
    std::thread([&] { other = WaitForSingleObject(m, 20); }).join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(WAIT_TIMEOUT)) << "still owned once";
    EXPECT_TRUE(ReleaseMutex(m));
    // The count is already zero after two releases for two waits, so the third is refused and
    // changes nothing.
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(m);
}

TEST_F(MutexTest, WaitingThreadGetsItWhenReleased) {
    // TRUE makes this thread the owner from the start, so the waiter has to block.
    HANDLE m = CreateMutexW(nullptr, TRUE, kName);
    ASSERT_NE(m, nullptr);
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        got = WaitForSingleObject(m, INFINITE) == WAIT_OBJECT_0;
        // Ownership belongs to the thread that waited, so the waiter itself has to release before
        // it ends; otherwise the mutex would be abandoned.
        ReleaseMutex(m);
    });
    // Gives the waiter time to reach its wait. If it starts late, the check below still holds,
    // because the mutex is owned here throughout.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(got.load());
    EXPECT_TRUE(ReleaseMutex(m));
    waiter.join();
    EXPECT_TRUE(got.load());
    CloseHandle(m);
}

TEST_F(MutexTest, ThreadEndingWhileOwningAbandonsIt) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    // The thread takes the mutex and ends without a release; join makes sure it has ended before
    // the next wait.
    std::thread([&] { WaitForSingleObject(m, INFINITE); }).join();
    // WAIT_ABANDONED also grants ownership, so a release must follow. The state is reported once,
    // and the wait after that is an ordinary one.
    EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    ReleaseMutex(m);

    // The same for a mutex without a name. Here the wait gets no time at all, so the abandonment
    // must be visible as soon as join returns.
    HANDLE local = CreateMutexW(nullptr, FALSE, nullptr);
    std::thread([&] { WaitForSingleObject(local, INFINITE); }).join();
    EXPECT_EQ(WaitForSingleObject(local, 0), WAIT_ABANDONED);
    ReleaseMutex(local);
    CloseHandle(local);
    CloseHandle(m);
}

TEST_F(MutexTest, NamesAndExistence) {
    HANDLE unknown = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\NeverMade");
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE first = CreateMutexW(nullptr, FALSE, kName);
    // The last error is set on success too; it is how a caller tells a new mutex from an existing
    // one, since both calls return a handle.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, FALSE, u"Local\\QsvlMutexTest");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "Global\\ and Local\\ share names";
    HANDLE third = CreateMutexW(nullptr, FALSE, u"QsvlMutexTest");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE otherCase = CreateMutexW(nullptr, FALSE, u"Global\\QSVLMUTEXTEST");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "object names keep their case";
    HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, kName);
    EXPECT_NE(opened, nullptr);

    // Each handle names the same mutex: what one takes, the others hold too.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
    // The two waits went through first and opened, the two releases go through second and third:
    // the count belongs to the mutex and not to the handle.
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_TRUE(ReleaseMutex(third));
    // The name in other letters made a separate mutex that this thread never took, so there is
    // nothing to release.
    EXPECT_FALSE(ReleaseMutex(otherCase));

    for (HANDLE h : {first, second, third, otherCase, opened}) CloseHandle(h);
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr) << "gone once every handle is closed";
    // One backslash ends the Global prefix; a further one inside the name is refused as a path
    // that does not exist.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Global\\Bad\\Name"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(MutexTest, LockFileIsPrivateToTheUserWhateverTheAttributesSay) {
    // Attributes with a null descriptor: the caller asks for no particular security.
    SECURITY_ATTRIBUTES open{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    HANDLE m = CreateMutexW(&open, FALSE, kName);
    ASSERT_NE(m, nullptr);
    struct stat file {}, folder {};
    // The file name leaves out the Global prefix: "Global\QsvlMutexTest" becomes
    // "mutex-QsvlMutexTest.lock".
    ASSERT_EQ(stat((RootPath() + "/locks/mutex-QsvlMutexTest.lock").c_str(), &file), 0);
    ASSERT_EQ(stat((RootPath() + "/locks").c_str(), &folder), 0);
    // The mask drops the file type bits. 0600 lets only the owner read and write, and 0700 lets
    // only the owner enter the folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    CloseHandle(m);
}

TEST_F(MutexTest, ProcessesOnOneRootExcludeEachOther) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    Pipe childBlocked, parentReleased;
    const pid_t child = fork();
    if (child == 0) {
        HANDLE h = CreateMutexW(nullptr, FALSE, kName);
        // Each failing step has its own exit code. The last error must say that the mutex exists,
        // since the parent holds it open.
        if (h == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) _exit(1);
        // The child is a copy of the owning process, made by the owning thread, yet it must not
        // inherit the ownership: a wait taken for recursion would succeed here instead of timing
        // out.
        if (WaitForSingleObject(h, 50) != WAIT_TIMEOUT) _exit(2);
        childBlocked.Send();
        if (!parentReleased.Receive()) _exit(3);
        if (WaitForSingleObject(h, 5000) != WAIT_OBJECT_0) _exit(4);
        if (!ReleaseMutex(h)) _exit(5);
        _exit(0);
    }
    ASSERT_TRUE(childBlocked.Receive());
    // Released before the signal is sent, so the child's wait of up to 5000 ms finds the mutex
    // free and the length is only a reserve.
    ASSERT_TRUE(ReleaseMutex(m));
    parentReleased.Send();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "released properly: not abandoned";
    ReleaseMutex(m);
    CloseHandle(m);
}

TEST_F(MutexTest, ProcessEndingWhileOwningAbandonsIt) {
    // This handle keeps the mutex in being when the child ends, so that there is something left to
    // be abandoned.
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    const int code = InChild([] {
        HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
        if (h == nullptr) return 1;
        if (WaitForSingleObject(h, 1000) != WAIT_OBJECT_0) return 2;
        return 0;  // ends without releasing
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(WaitForSingleObject(m, 2000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    ReleaseMutex(m);
    CloseHandle(m);
}

TEST_F(MutexTest, MutexExistsForOtherProcessesOnlyWhileSomeoneHoldsIt) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(InChild([] { return OpenMutexW(SYNCHRONIZE, FALSE, kName) != nullptr ? 0 : 1; }), 0);
    CloseHandle(m);
    // Forked after the close, so the copied process holds no handle either. Code 1 means the mutex
    // was still there, 2 that the error was a different one.
    EXPECT_EQ(InChild([] {
                  if (OpenMutexW(SYNCHRONIZE, FALSE, kName) != nullptr) return 1;
                  return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 2;
              }),
              0);
}

TEST_F(MutexTest, MutexMadeAgainAfterItsLastHolderIsFresh) {
    // The child owns the mutex when it exits, but unlike in the abandonment test no other process
    // has it open.
    const int code = InChild([] { return CreateMutexW(nullptr, TRUE, kName) != nullptr ? 0 : 1; });
    ASSERT_EQ(code, 0);
    // The child held the only handle and owned the mutex; with it gone the mutex is gone too.
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // A mark left behind by the dead owner would show up here as WAIT_ABANDONED.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "a new mutex starts unowned and not abandoned";
    ReleaseMutex(m);
    CloseHandle(m);
}

TEST_F(MutexTest, WaitTimesOutWhileAnotherProcessOwnsIt) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    Pipe owned, done;
    const pid_t child = fork();
    if (child == 0) {
        HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
        if (h == nullptr || WaitForSingleObject(h, 1000) != WAIT_OBJECT_0) _exit(1);
        owned.Send();
        // Keeps the child alive and owning until the parent has finished its timed wait.
        done.Receive();
        ReleaseMutex(h);
        _exit(0);
    }
    ASSERT_TRUE(owned.Receive());
    // A steady clock is not moved by changes to the system time. Only the lower bound is checked,
    // as a busy machine may take longer.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(m, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    done.Send();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0);
    ReleaseMutex(m);
    CloseHandle(m);
}

// An absolute security descriptor with a DACL of allowed entries for Everyone (none: an empty
// DACL), or a null DACL, or none at all.
struct Security {
    // On Windows these mean different things: a null DACL grants everyone everything, while a list
    // without entries grants nobody anything.
    enum Form { kNoDacl, kNullDacl, kAcl };
    explicit Security(Form form, std::vector<DWORD> everyoneMasks = {}) {
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        // One subauthority under the world authority gives the SID of Everyone. It is allocated
        // here and freed by the destructor.
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        if (form == kAcl) {
            // The ACL is given the whole storage as its size, 32 * 4 = 128 bytes, however few
            // entries follow.
            InitializeAcl(Acl(), sizeof aclStorage, ACL_REVISION);
            for (DWORD mask : everyoneMasks) AddAccessAllowedAce(Acl(), ACL_REVISION, mask, everyone);
        }
        // The descriptor is absolute: it stores a pointer to aclStorage and not a copy of the
        // list.
        if (form != kNoDacl) SetSecurityDescriptorDacl(&sd, TRUE, form == kAcl ? Acl() : nullptr, FALSE);
        attributes = {sizeof(SECURITY_ATTRIBUTES), &sd, FALSE};
    }
    ~Security() { FreeSid(everyone); }
    // attributes points to sd, and sd to aclStorage and everyone's list in this same object; a
    // copy would still point into the original.
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;
    PACL Acl() { return reinterpret_cast<PACL>(aclStorage); }
    // Gives the whole list with its unused tail, 128 bytes for kAcl. In the other forms the
    // storage is still zero, so the size is 0 and the result empty.
    std::vector<BYTE> AclBytes() {
        const auto* b = reinterpret_cast<const BYTE*>(aclStorage);
        return {b, b + Acl()->AclSize};
    }

    // DWORD elements give the alignment an ACL needs. After the 8-byte header there is room for
    // six entries of 20 bytes each for Everyone: 8 + 6 * 20 = 128.
    DWORD aclStorage[32] = {};
    SECURITY_DESCRIPTOR sd{};
    PSID everyone = nullptr;
    SECURITY_ATTRIBUTES attributes{};
};

TEST_F(MutexTest, KeepsTheSecurityItsCreatorGave) {
    struct Case {
        const char* what;
        int form;  // -2 no attributes, -1 attributes without a descriptor, else Security::Form
        // The expected answers: whether a descriptor was given, whether it had a DACL, whether
        // that was null, and whether there are list bytes to compare.
        bool given, present, null, list;
    };
    const Case cases[] = {
        {"no attributes", -2, false, false, false, false},
        {"attributes without a descriptor", -1, false, false, false, false},
        {"a descriptor without a DACL", Security::kNoDacl, true, false, false, false},
        {"a null DACL", Security::kNullDacl, true, true, true, false},
        {"a DACL", Security::kAcl, true, true, false, true},
    };
    for (const Case& c : cases) {
        // Built in every case, also where it is not used; the negative forms are replaced by
        // kNoDacl so that no value outside the enum is cast.
        Security security(c.form >= 0 ? static_cast<Security::Form>(c.form) : Security::kNoDacl,
                          {SYNCHRONIZE | MUTEX_MODIFY_STATE});
        SECURITY_ATTRIBUTES bare{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
        LPSECURITY_ATTRIBUTES attributes = c.form == -2 ? nullptr : c.form == -1 ? &bare : &security.attributes;
        HANDLE m = CreateMutexW(attributes, FALSE, kName);
        ASSERT_NE(m, nullptr) << c.what;
        PlatMutexSecurity kept;
        ASSERT_TRUE(PlatGetMutexSecurity(kName, kept)) << c.what;
        EXPECT_EQ(kept.descriptorGiven, c.given) << c.what;
        EXPECT_EQ(kept.daclPresent, c.present) << c.what;
        EXPECT_EQ(kept.daclNull, c.null) << c.what;
        // Compared byte for byte, so header, entries and unused tail must all have been kept.
        EXPECT_EQ(kept.dacl, c.list ? security.AclBytes() : std::vector<BYTE>{}) << c.what;
        // Another process reads the same from the mutex's file.
        const int child = InChild([&] {
            HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
            PlatMutexSecurity seen;
            if (h == nullptr || !PlatGetMutexSecurity(kName, seen)) return 1;
            return seen.descriptorGiven == kept.descriptorGiven && seen.daclNull == kept.daclNull &&
                           seen.dacl == kept.dacl
                       ? 0
                       : 2;
        });
        EXPECT_EQ(child, 0) << c.what;
        // Closing the last handle ends this mutex; otherwise the next case would open it and find
        // the security of this one.
        CloseHandle(m);
    }
    PlatMutexSecurity none;
    EXPECT_FALSE(PlatGetMutexSecurity(kName, none)) << "no handle open";
}

TEST_F(MutexTest, AnExistingMutexKeepsItsFirstSecurity) {
    // The open security has to come first: creating a mutex that exists asks for every right, and
    // a null DACL grants that, whereas the narrow list would refuse the second call.
    Security open(Security::kNullDacl);
    HANDLE first = CreateMutexW(&open.attributes, FALSE, kName);
    ASSERT_NE(first, nullptr);
    Security narrow(Security::kAcl, {SYNCHRONIZE});
    HANDLE second = CreateMutexW(&narrow.attributes, FALSE, kName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    PlatMutexSecurity kept;
    // The second creation succeeded, but its attributes were ignored: the null DACL is still in
    // force.
    ASSERT_TRUE(PlatGetMutexSecurity(kName, kept));
    EXPECT_TRUE(kept.daclNull);
    CloseHandle(second);
    CloseHandle(first);
}

// A mutex opened and closed without being taken leaves its lock file as it was when the file
// holds its record already: made again the same way, nothing is written. Made with other
// security, or after an owner that ended without releasing, the file is brought up to date.
TEST_F(MutexTest, MadeAgainTheSameWayItsLockFileIsNotWritten) {
    const std::string path = RootPath() + "/locks/mutex-QsvlMutexTest.lock";
    auto modified = [&] {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        // Seconds and nanoseconds joined into one number of nanoseconds. Present times are near
        // 1.7e18, well inside the 64-bit limit of about 9.2e18.
        return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    };
    auto age = [&] {
        const timespec old{1000000000, 0};
        const timespec times[2] = {old, old};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    Security list(Security::kAcl, {SYNCHRONIZE | MUTEX_MODIFY_STATE});
    Security null(Security::kNullDacl);
    struct Case {
        const char* what;
        LPSECURITY_ATTRIBUTES attributes;
        bool written;
    };
    // The order matters: whether a case writes depends on the security that the case before it
    // left in the file.
    const Case cases[] = {
        {"first made, with no attributes", nullptr, true},
        {"made again with no attributes", nullptr, false},
        {"made with a DACL", &list.attributes, true},
        {"made again with the same DACL", &list.attributes, false},
        {"made with a null DACL", &null.attributes, true},
        {"made again with a null DACL", &null.attributes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comma ages the file first and then reads the time back. Before the first case there
        // is no file, and 0 differs from any time it can get.
        const long long before = HostExistsForTest(path) ? (age(), modified()) : 0;
        HANDLE m = CreateMutexW(c.attributes, FALSE, kName);
        ASSERT_NE(m, nullptr);
        CloseHandle(m);
        // Read after the handle is closed, so a write made while closing would count too.
        EXPECT_EQ(modified() != before, c.written);
    }
    // An owner that ends without releasing while another process holds the mutex open leaves
    // its mark; once every handle is gone, the next generation clears it.
    HANDLE other = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_EQ(InChild([] {
                  HANDLE h = CreateMutexW(nullptr, FALSE, kName);
                  return h != nullptr && WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ? 0 : 1;
              }),
              0);
    // Closed without a wait, so no one has taken notice of the abandonment and the mark is still
    // in the file.
    CloseHandle(other);
    age();
    const long long before = modified();
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_NE(modified(), before) << "the old owner's mark is cleared";
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "a new mutex starts unowned and not abandoned";
    ReleaseMutex(m);
    CloseHandle(m);
}

TEST_F(MutexTest, ItsDaclDecidesWhoOpensItAgain) {
    struct Open {
        const char* what;
        DWORD access;  // 0: CreateMutexW of the existing mutex, which asks for every right
        bool allowed;
    };
    // The list grants SYNCHRONIZE and MUTEX_MODIFY_STATE. READ_CONTROL is not in it but goes to an
    // object's owner on Windows in any case. The refused requests each ask for at least one right
    // beyond these.
    const Open waitAndRelease[] = {
        {"synchronize", SYNCHRONIZE, true},
        {"synchronize and modify state", SYNCHRONIZE | MUTEX_MODIFY_STATE, true},
        {"the owner's read control", READ_CONTROL, true},
        {"every right", MUTEX_ALL_ACCESS, false},
        {"generic all", GENERIC_ALL, false},
        {"write owner", WRITE_OWNER, false},
        {"delete", DELETE, false},
        {"a plain creation", 0, false},
    };
    Security security(Security::kAcl, {SYNCHRONIZE | MUTEX_MODIFY_STATE});
    HANDLE m = CreateMutexW(&security.attributes, FALSE, kName);
    ASSERT_NE(m, nullptr);
    for (const Open& o : waitAndRelease) {
        // Tried from the creating process and from a forked one, as the answer must not depend on
        // who asks.
        for (bool inChild : {false, true}) {
            auto attempt = [&] {
                HANDLE h = o.access == 0 ? CreateMutexW(nullptr, FALSE, kName) : OpenMutexW(o.access, FALSE, kName);
                const bool got = h != nullptr;
                // A refusal counts as right only with ERROR_ACCESS_DENIED. The error is read
                // before CloseHandle, which could change it.
                const bool refusedRightly = got || GetLastError() == ERROR_ACCESS_DENIED;
                if (h != nullptr) CloseHandle(h);
                // 0 stands for the expected outcome, so the same lambda serves as a direct call
                // and as a child's exit code.
                return (got == o.allowed && refusedRightly) ? 0 : 1;
            };
            const int result = inChild ? InChild(attempt) : attempt();
            EXPECT_EQ(result, 0) << o.what << (inChild ? " (another process)" : "");
        }
    }
    CloseHandle(m);

    // An empty DACL lets nobody but the owner in.
    Security closed(Security::kAcl);
    // The earlier handle is closed by now, so this creates a new mutex under the closed list and
    // does not open the old one.
    m = CreateMutexW(&closed.attributes, FALSE, kName);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(m);
}

TEST_F(MutexTest, ADamagedDescriptorMakesNoMutex) {
    Security security(Security::kNullDacl);
    // A valid descriptor carries SECURITY_DESCRIPTOR_REVISION; zero makes it invalid while the
    // rest stays intact.
    security.sd.Revision = 0;
    EXPECT_EQ(CreateMutexW(&security.attributes, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
    // The refused creation must leave nothing behind that could be opened by name.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr);
}

// A process that takes and releases a mutex that no other process holds open writes nothing
// into its lock file, however often; one that another process watches marks it, so that the
// watcher can tell an owner that ended without releasing.
TEST_F(MutexTest, TakenAndReleasedUnwatchedItsLockFileIsNotWritten) {
    const std::string path = RootPath() + "/locks/mutex-QsvlMutexTest.lock";
    // Makes the lock file with its record in advance, since the first creation has to write it.
    HANDLE first = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(first, nullptr);
    CloseHandle(first);
    // Aged, so that any write gives the file a new time.
    const timespec old{1000000000, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    auto modifiedAt = [&] {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return std::pair<long long, long long>(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    };
    const auto aged = modifiedAt();
    for (int round = 0; round < 3; ++round) {
        // Each round uses the mutex from a child and then from this process, one after the other,
        // so neither sees a second holder.
        EXPECT_EQ(InChild([] {
                      HANDLE h = CreateMutexW(nullptr, FALSE, kName);
                      if (h == nullptr || WaitForSingleObject(h, 1000) != WAIT_OBJECT_0) return 1;
                      // Takes it a second time and releases it twice, so that recursion is shown
                      // to leave the file alone as well.
                      if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0 || !ReleaseMutex(h) || !ReleaseMutex(h)) return 2;
                      CloseHandle(h);
                      return 0;
                  }),
                  0);
        HANDLE m = CreateMutexW(nullptr, TRUE, kName);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(ReleaseMutex(m));
        CloseHandle(m);
        EXPECT_EQ(modifiedAt(), aged) << "round " << round;
    }
    // Watched by this process, the child's ownership is written down.
    HANDLE watcher = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(InChild([] {
                  HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
                  return h != nullptr && WaitForSingleObject(h, 1000) == WAIT_OBJECT_0 && ReleaseMutex(h) ? 0 : 1;
              }),
              0);
    // The proper release does not undo the write: the time stays changed even though the mutex is
    // free again.
    EXPECT_NE(modifiedAt(), aged);
    EXPECT_EQ(WaitForSingleObject(watcher, 0), WAIT_OBJECT_0) << "released properly: not abandoned";
    ReleaseMutex(watcher);
    CloseHandle(watcher);
}

// A process that opens the mutex while another owns it, the owner having seen nobody else,
// still tells a proper release from an owner that ended while owning.
TEST_F(MutexTest, OpenedWhileAnotherProcessOwnsItAloneItSeesHowTheOwnerEnded) {
    struct Case {
        const char* what;
        bool releases;
        DWORD expected;
    };
    const Case cases[] = {
        {"the owner releases, then ends", true, WAIT_OBJECT_0},
        {"the owner ends while owning", false, WAIT_ABANDONED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New pipes for each case, so no byte from the case before can let a step through early.
        Pipe owned, opened;
        const pid_t child = fork();
        if (child == 0) {
            HANDLE h = CreateMutexW(nullptr, TRUE, kName);
            // ERROR_SUCCESS shows that the child made the mutex itself and owned it before anyone
            // else had it open.
            if (h == nullptr || GetLastError() != ERROR_SUCCESS) _exit(1);
            owned.Send();
            // The owner must live until the parent has its handle; if it ended earlier, the mutex
            // would vanish with its only holder.
            if (!opened.Receive()) _exit(2);
            if (c.releases && !ReleaseMutex(h)) _exit(3);
            _exit(0);
        }
        ASSERT_TRUE(owned.Receive());
        HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, kName);
        ASSERT_NE(m, nullptr);
        // The ownership was taken while nobody watched, but whoever opens the mutex later must
        // still find it owned.
        EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        opened.Send();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), 0);
        // Both cases run the same steps up to here; only the owner's release decides between an
        // ordinary wait and an abandoned one.
        EXPECT_EQ(WaitForSingleObject(m, 2000), c.expected);
        EXPECT_TRUE(ReleaseMutex(m));
        EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "abandoned only once";
        ReleaseMutex(m);
        CloseHandle(m);
    }
}

}  // namespace
