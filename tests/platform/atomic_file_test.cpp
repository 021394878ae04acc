// The atomic whole-file write every writer of the system uses: content replaced only when
// complete, a link at the target replaced and never followed, nothing left behind on failure
// or abandon, and the temporary files of killed writers removed by the next write into their
// folder, while a live writer's file is left alone. A file replaced keeps its owner and mode,
// and a file the writer may not write (the read-only mark, another's file) is never replaced.
#include "machine_root.h"

#include <platform/atomic_file.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kTarget = u"C:\\Out\\result.bin";

class AtomicFileTest : public MachineRootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Out", nullptr));
        folder_ = HostPathOf(u"C:\\Out");
    }
    // The names in the folder, hidden ones included.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }
    static std::string ReadHost(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string folder_;
};

TEST_F(AtomicFileTest, WholeWritesReplaceTheTargetAndKeepItsMode) {
    ASSERT_TRUE(QsvlWriteFileAtomicW(kTarget, "first", 5));
    const std::string host = folder_ + "/result.bin";
    EXPECT_EQ(ReadHost(host), "first");
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::chmod(host.c_str(), 0600), 0);
    ASSERT_TRUE(QsvlWriteFileAtomicW(kTarget, "second", 6));
    EXPECT_EQ(ReadHost(host), "second");
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a replaced file keeps its mode";
    EXPECT_TRUE(QsvlWriteFileAtomicW(kTarget, nullptr, 0));
    EXPECT_EQ(ReadHost(host), "");
    EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
}

TEST_F(AtomicFileTest, LinkAtTheTargetIsReplacedNotFollowed) {
    const std::string victim = RootPath() + "/victim";
    std::ofstream(victim) << "precious";
    ASSERT_EQ(::symlink(victim.c_str(), (folder_ + "/result.bin").c_str()), 0);
    ASSERT_TRUE(QsvlWriteFileAtomicW(kTarget, "new", 3));
    EXPECT_EQ(ReadHost(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(folder_ + "/result.bin"));
    EXPECT_EQ(ReadHost(folder_ + "/result.bin"), "new");
}

TEST_F(AtomicFileTest, StreamedFileAppearsOnlyWhenCommitted) {
    ASSERT_TRUE(QsvlWriteFileAtomicW(kTarget, "old", 3));
    HANDLE file = QsvlCreateAtomicFileW(kTarget);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "part one,", 9, &written, nullptr));
    ASSERT_TRUE(WriteFile(file, " part two", 9, &written, nullptr));
    EXPECT_EQ(ReadRootFile(kTarget), "old") << "the target is untouched while the file is written";
    EXPECT_EQ(Names().size(), 2u) << "the target and one temporary file";
    ASSERT_TRUE(QsvlCommitAtomicFile(file));
    EXPECT_EQ(ReadRootFile(kTarget), "part one, part two");
    EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
    EXPECT_FALSE(CloseHandle(file)) << "commit closes the handle";

    // Closing without commit abandons the new content.
    file = QsvlCreateAtomicFileW(kTarget);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(file, "lost", 4, &written, nullptr));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadRootFile(kTarget), "part one, part two");
    EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
}

TEST_F(AtomicFileTest, FailuresLeaveNothingBehind) {
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Out\\folder", nullptr));
    ASSERT_TRUE(QsvlWriteFileAtomicW(u"C:\\Out\\locked.txt", "x", 1));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Out\\locked.txt", FILE_ATTRIBUTE_READONLY));
    const Case cases[] = {
        {u"C:\\Missing\\file.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\Out\\folder", ERROR_ACCESS_DENIED},
        {u"C:\\Out\\locked.txt", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(QsvlWriteFileAtomicW(c.path, "y", 1)) << U8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << U8(c.path);
    }
    EXPECT_EQ(ReadRootFile(u"C:\\Out\\locked.txt"), "x");

    // The target turns into a folder with content before the commit: the rename fails and the
    // temporary file goes.
    HANDLE file = QsvlCreateAtomicFileW(kTarget);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    fs::create_directories(folder_ + "/result.bin/inside");
    EXPECT_FALSE(QsvlCommitAtomicFile(file));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Names(), (std::set<std::string>{"folder", "locked.txt", "result.bin"}));
}

// The host's form, for files outside the root (the host's output files).
TEST_F(AtomicFileTest, HostFormWritesAndNamesThePathItCannotWrite) {
    const std::string target = RootPath() + "/host-out.bin";
    const std::string victim = RootPath() + "/victim";
    std::ofstream(victim) << "precious";
    ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
    std::string reason;
    ASSERT_TRUE(PlatWriteFileAtomic(target, std::string("a\0b", 3), &reason)) << reason;
    EXPECT_EQ(ReadHost(target), std::string("a\0b", 3));
    EXPECT_EQ(ReadHost(victim), "precious");
    const std::string missing = RootPath() + "/no/such/folder/out.bin";
    EXPECT_FALSE(PlatWriteFileAtomic(missing, "x", &reason));
    EXPECT_EQ(reason, "cannot write " + missing + ": No such file or directory");
    EXPECT_FALSE(PlatWriteFileAtomic(RootPath(), "x", &reason)) << "a folder is not replaced";
    EXPECT_NE(reason.find(RootPath()), std::string::npos);
}

std::string ModeAndOwner(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    char text[64];
    std::snprintf(text, sizeof text, "%o %u:%u", static_cast<unsigned>(st.st_mode & 07777),
                  static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid));
    return text;
}

// The read-only mark binds every writer, even one whose rights pass over permissions, as the
// file functions refuse to open such a file for writing: no replacement goes through, not
// even one of the bytes the file holds already.
TEST_F(AtomicFileTest, ReadOnlyFileIsNeverReplaced) {
    const std::string host = folder_ + "/result.bin";
    const std::string ini = folder_ + "/settings.ini";
    struct Case {
        const char* what;
        std::function<bool()> write;
    };
    std::string reason;
    const Case cases[] = {
        {"host form", [&] { return PlatWriteFileAtomic(host, "other", &reason); }},
        {"host form, the same bytes", [&] { return PlatWriteFileAtomic(host, "[S]\r\nkey=kept\r\n", &reason); }},
        {"host form, private", [&] { return PlatWritePrivateFileAtomic(host, "other", &reason); }},
        {"whole write", [] { return QsvlWriteFileAtomicW(kTarget, "other", 5) != FALSE; }},
        {"streamed write", [] { return QsvlCreateAtomicFileW(kTarget) != INVALID_HANDLE_VALUE; }},
        {"copy onto it",
         [] { return CopyFileW(u"C:\\Out\\settings.ini", kTarget, FALSE) != FALSE; }},
        {"profile write", [] { return WritePrivateProfileStringW(u"S", u"key", u"new", u"C:\\Out\\result.bin") != FALSE; }},
    };
    for (const Case& c : cases) {
        std::ofstream(host, std::ios::binary | std::ios::trunc) << "[S]\r\nkey=kept\r\n";
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[S]\r\nkey=copy\r\n";
        ASSERT_EQ(::chmod(host.c_str(), 0444), 0);
        reason.clear();
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.write()) << c.what;
        if (std::string(c.what).rfind("host form", 0) == 0)
            EXPECT_EQ(reason, "cannot write " + host + ": the file is read-only") << c.what;
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.what;
        EXPECT_EQ(ReadHost(host), "[S]\r\nkey=kept\r\n") << c.what;
        EXPECT_EQ(ModeAndOwner(host).substr(0, 4), "444 ") << c.what;
        EXPECT_EQ(Names(), (std::set<std::string>{"result.bin", "settings.ini"})) << c.what;
        ASSERT_EQ(::chmod(host.c_str(), 0644), 0);
    }
}

// A file replaced keeps its owner, group and mode, whoever writes it; giving a file to
// another owner needs the rights of the system's administrator.
TEST_F(AtomicFileTest, ReplacedFileKeepsItsOwnerAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can make a file of another owner";
    const std::string host = folder_ + "/result.bin";
    struct Case {
        const char* what;
        std::function<bool()> write;
        const char* content;
    };
    const Case cases[] = {
        {"host form", [&] { return PlatWriteFileAtomic(host, "new"); }, "new"},
        {"whole write", [] { return QsvlWriteFileAtomicW(kTarget, "new", 3) != FALSE; }, "new"},
        {"profile write", [] { return WritePrivateProfileStringW(u"S", u"key", u"new", kTarget) != FALSE; },
         "[S]\r\nkey=new\r\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(host, std::ios::binary | std::ios::trunc) << "[S]\r\nkey=old\r\n";
        ASSERT_EQ(::chown(host.c_str(), 4321, 4322), 0);
        ASSERT_EQ(::chmod(host.c_str(), 0640), 0);
        EXPECT_TRUE(c.write()) << c.what;
        EXPECT_EQ(ReadHost(host), c.content) << c.what;
        EXPECT_EQ(ModeAndOwner(host), "640 4321:4322") << c.what;
        EXPECT_EQ(Names(), std::set<std::string>{"result.bin"}) << c.what;
    }
}

// An ordinary user (run in a child process that drops the administrator's rights) replaces
// no file they could not open for writing, even in a folder of theirs; a file they may write
// but do not own is written in place, so that it keeps its owner; and one that must become
// private cannot be, as it is not theirs.
TEST_F(AtomicFileTest, OrdinaryUserReplacesOnlyWhatTheyMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the administrator's rights to make files of several owners";
    char made[] = "/tmp/qsvl-owners-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const std::string folder = made;
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string theirs = folder + "/theirs.ini";   // the administrator's, others may read it
    const std::string shared = folder + "/shared.ini";   // another user's, everyone may write it
    std::ofstream(theirs) << "root's";
    std::ofstream(shared) << "shared";
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    ASSERT_EQ(::chown(shared.c_str(), 4321, 4321), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat(shared.c_str(), &before), 0);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::string faults;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) faults += "cannot become an ordinary user; ";
        std::string reason;
        if (PlatWriteFileAtomic(theirs, "mine", &reason)) faults += "the administrator's file was replaced; ";
        if (reason != "cannot write " + theirs + ": Permission denied") faults += "reason: " + reason + "; ";
        if (!PlatWriteFileAtomic(shared, "written", &reason)) faults += "the shared file was refused: " + reason + "; ";
        if (PlatWritePrivateFileAtomic(shared, "private", &reason)) faults += "another's file was made private; ";
        ssize_t ignored = ::write(report[1], faults.data(), faults.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(report[1]);
    std::string faults;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) faults.append(buffer, static_cast<size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(faults, "");
    EXPECT_EQ(ReadHost(theirs), "root's");
    EXPECT_EQ(ModeAndOwner(theirs), "644 0:0");
    EXPECT_EQ(ReadHost(shared), "written");
    EXPECT_EQ(ModeAndOwner(shared), "666 4321:4321");
    struct stat after {};
    ASSERT_EQ(::stat(shared.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"shared.ini", "theirs.ini"})) << "no temporary file is left";
    fs::remove_all(folder);
}

// A process that has ended, for temporary names of a killed writer.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Creates a file, its last change the given number of seconds ago.
void Plant(const std::string& path, int ageSeconds) {
    std::ofstream(path) << "half";
    timespec when{};
    ::clock_gettime(CLOCK_REALTIME, &when);
    when.tv_sec -= ageSeconds;
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(AtomicFileTest, TemporaryFilesOfKilledWritersAreRemovedByTheNextWrite) {
    const std::string dead = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        int age;
        bool removed;
    };
    const Case cases[] = {
        {".result.bin.tmp" + dead + "-Ab3dE9", 3600, true},      // killed writer, written long ago
        {".other.txt.tmp" + dead + "-zzzzzz", 3600, true},       // any target of the folder
        {".result.bin.tmp" + dead + "-Fresh1", 0, false},        // written just now: maybe a live writer
        {".result.bin.tmp" + live + "-Alive1", 3600, false},     // its writer still runs
        {".result.bin.tmp" + self + "-Mine01", 3600, false},     // this process's own
        {".result.bin.tmpXYZ123", 3600, true},                   // an earlier version's name, long unchanged
        {".result.bin.tmpXYZ124", 0, false},                     // the same, written just now
        {".result.bin.tmpXYZ12", 3600, false},                   // not a temporary name of ours
        {".result.bin.tmpXY-123", 3600, false},                  // nor this
        {"result.bin.tmpABC123", 3600, false},                   // nor a visible name
        {"result.bin.tmp" + dead + "-NoDot1", 3600, false},      // a visible name is never ours
        {".result.bin.tmp" + dead + "-Short", 3600, false},      // five letters
    };
    for (const Case& c : cases) Plant(folder_ + "/" + c.name, c.age);
    const std::string linkName = ".result.bin.tmp" + dead + "-Link01";
    ASSERT_EQ(::symlink((RootPath() + "/elsewhere").c_str(), (folder_ + "/" + linkName).c_str()), 0);

    ASSERT_TRUE(QsvlWriteFileAtomicW(kTarget, "done", 4));
    const std::set<std::string> names = Names();
    for (const Case& c : cases) EXPECT_EQ(names.count(c.name) == 0, c.removed) << c.name;
    EXPECT_EQ(names.count(linkName), 1u) << "only regular files are removed";
    EXPECT_EQ(names.count("result.bin"), 1u);
}

// The case the stand-in met: a settings change killed while it wrote the printer's data file.
TEST_F(AtomicFileTest, PrinterFolderIsCleanedWhenItsDataIsNextWritten) {
    PlatPrinterSpec spec;
    spec.name = u"P";
    spec.driver.name = u"D";
    spec.driver.driverPath = u"qsvlgr.dll";
    ASSERT_TRUE(PlatAddPrinter(spec));
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &printer, nullptr));
    DWORD value = 1;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"V"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    const std::string printerFolder = RootPath() + "/spool/printers/P";
    ASSERT_TRUE(fs::is_regular_file(printerFolder + "/data.txt"));
    const std::string stale = printerFolder + "/.data.txt.tmp" + std::to_string(EndedProcess()) + "-k1LLed";
    Plant(stale, 7200);
    value = 2;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"V"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(fs::exists(stale));
    ClosePrinter(printer);
}

}  // namespace
