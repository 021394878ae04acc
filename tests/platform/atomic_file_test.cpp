// The atomic whole-file write every writer of the system uses: content replaced only when
// complete, a link at the target replaced and never followed, nothing left behind on failure
// or abandon, and the temporary files of killed writers removed by the next write into their
// folder, while a live writer's file is left alone.
#include "machine_root.h"

#include <platform/atomic_file.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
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
