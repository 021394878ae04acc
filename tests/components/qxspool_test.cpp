// The output library stand-in, loaded through the module map as the graphics driver loads
// it: the job file holds exactly the bytes written, the log the order of the calls.
#include <platform/control.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <csignal>
#include <set>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine_root.h"
#include "stand_in_script.h"
#include "test_paths.h"

namespace {

using StartDocFn = std::uint64_t (*)(HANDLE, DWORD);
using WriteFn = BOOL (*)(std::uint64_t, const void*, DWORD, DWORD*);
using HandleFn = BOOL (*)(std::uint64_t);

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL";

class QxspoolTest : public MachineRootTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
        module_ = LoadLibraryW(u"qxspool.dll");
        ASSERT_NE(module_, nullptr) << PlatLastModuleError();
        startDocEx = Bind<StartDocFn>("DrvSplStartDocEx");
        startDoc = Bind<StartDocFn>("DrvSplStartDoc");
        write = Bind<WriteFn>("DrvSplWritePrinter");
        startPage = Bind<HandleFn>("DrvSplStartPage");
        endPage = Bind<HandleFn>("DrvSplEndPage");
        endDoc = Bind<HandleFn>("DrvSplEndDoc");
        close = Bind<HandleFn>("DrvSplClose");
        ASSERT_TRUE(startDocEx && startDoc && write && startPage && endPage && endDoc && close);
    }
    template <typename Fn>
    Fn Bind(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }

    static void Script(const char16_t* name, DWORD value) { ScriptStandInDword(kScriptKey, name, value); }
    static void ScriptText(const char16_t* name, std::u16string_view text) {
        ScriptStandInText(kScriptKey, name, text);
    }
    // The names in a folder of the root, hidden ones included.
    static std::set<std::string> FolderNames(std::u16string_view folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(HostPathOf(folder)))
            names.insert(entry.path().filename().string());
        return names;
    }

    BOOL Write(std::uint64_t h, std::string_view bytes) {
        DWORD written = 0xFFFF;
        const BOOL ok = write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
        if (ok) EXPECT_EQ(written, bytes.size());
        else EXPECT_EQ(written, 0u);
        return ok;
    }

    HANDLE printer_ = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x77));
    HMODULE module_ = nullptr;
    StartDocFn startDocEx = nullptr, startDoc = nullptr;
    WriteFn write = nullptr;
    HandleFn startPage = nullptr, endPage = nullptr, endDoc = nullptr, close = nullptr;
};

TEST_F(QxspoolTest, WritesTheJobAndLogsTheCallOrder) {
    ScriptText(u"JobFile", u"C:\\Jobs\\out\\first.spl");
    const DWORD job = AddStandInJob();
    const std::uint64_t h = startDocEx(printer_, job);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(startPage(h));
    EXPECT_TRUE(Write(h, std::string("\xF3\0\0\0\x02\0\0\0AB", 10)));
    EXPECT_TRUE(endPage(h));
    EXPECT_TRUE(Write(h, "tail"));
    // While the document is open the job is only in its temp file.
    EXPECT_FALSE(ReadRootFile(u"C:\\Jobs\\out\\first.spl").has_value());
    EXPECT_TRUE(endDoc(h));
    EXPECT_TRUE(close(h));

    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\out\\first.spl"), std::string("\xF3\0\0\0\x02\0\0\0ABtail", 14));
    EXPECT_EQ(FolderNames(u"C:\\Jobs\\out"), (std::set<std::string>{"first.spl", "first.spl.log"}))
        << "no temporary file is left";
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\out\\first.spl.log"),
              "StartDocEx job=" + std::to_string(job) +
                  "\nStartPage\nWritePrinter 10\nEndPage\nWritePrinter 4\nEndDoc\nClose\n");
    EXPECT_EQ(StandInJobFile(job), u"C:\\Jobs\\out\\first.spl") << "recorded on the spooler's job";
}

// Links another user planted where a job's or log's temporary file used to be are never
// written through: the job and its log go through the platform's atomic write.
TEST_F(QxspoolTest, PlantedLinksBesideTheJobAreNotFollowed) {
    ASSERT_TRUE(WriteRootFile(u"C:\\Jobs\\victim.txt", "precious"));
    ASSERT_TRUE(WriteRootFile(u"C:\\Jobs\\out\\placeholder", ""));
    const std::string victim = HostPathOf(u"C:\\Jobs\\victim.txt");
    const std::string folder = HostPathOf(u"C:\\Jobs\\out");
    for (const char* name : {"/job.spl.tmp", "/job.spl.log.tmp"})
        ASSERT_EQ(::symlink(victim.c_str(), (folder + name).c_str()), 0);
    ScriptText(u"JobFile", u"C:\\Jobs\\out\\job.spl");
    const std::uint64_t h = startDocEx(printer_, 3);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(Write(h, "job bytes"));
    EXPECT_TRUE(close(h));
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\victim.txt"), "precious");
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\out\\job.spl"), "job bytes");
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\out\\job.spl.log"), "StartDocEx job=3\nWritePrinter 9\nClose\n");
}

TEST_F(QxspoolTest, DefaultJobFileIsNamedByTheJobIdAndGoesWithItsLogOnceClosedUnlessThePrinterKeepsJobs) {
    // A job in the spool folder may carry a PIN or passwords: while it exists its file is the
    // owner's only, and once closed it is removed, with its log, unless the printer keeps
    // printed jobs.
    struct Case {
        const char16_t* printer;  // null: a handle that names no printer
        DWORD attributes;
        bool kept;
    } cases[] = {
        {u"Keeps", PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, true},
        {u"Plain", 0, false},
        {nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer != nullptr ? U8(c.printer) : "no printer");
        HANDLE printer = printer_;
        if (c.printer != nullptr) {
            PlatPrinterSpec spec;
            spec.name = c.printer;
            spec.driver.name = u"Drv";
            spec.attributes = c.attributes;
            ASSERT_TRUE(PlatAddPrinter(spec));
            ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(c.printer), &printer, nullptr));
        }
        const DWORD job = AddStandInJob();
        const std::u16string file = u"C:\\QSVL\\Spool\\JOB" + U16(std::to_string(job)) + u".SPL";
        const std::uint64_t h = startDoc(printer, job);
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(Write(h, "x"));
        EXPECT_TRUE(endDoc(h));
        EXPECT_EQ(StandInJobFile(job), file);
        EXPECT_EQ(ReadRootFile(file), "x");
        struct stat st {};
        ASSERT_EQ(::stat(HostPathOf(file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // The log holds the calls and byte counts only.
        EXPECT_EQ(ReadRootFile(file + u".log"), "StartDoc job=" + std::to_string(job) + "\nWritePrinter 1\nEndDoc\n");
        EXPECT_TRUE(close(h));
        EXPECT_EQ(std::filesystem::exists(HostPathOf(file)), c.kept);
        if (c.kept)
            EXPECT_EQ(ReadRootFile(file + u".log"),
                      "StartDoc job=" + std::to_string(job) + "\nWritePrinter 1\nEndDoc\nClose\n");
        else
            EXPECT_FALSE(std::filesystem::exists(HostPathOf(file + u".log"))) << "the log goes with its job";
        if (printer != printer_) ClosePrinter(printer);
    }
    EXPECT_EQ(FolderNames(u"C:\\QSVL\\Spool").size(), 2u) << "the kept job and its log, nothing else";
}

// A host that reads its job back asks that its process's jobs be kept: the printer's record
// is not touched (a host killed mid-job must not leave the printer keeping every later job),
// the job is named by the host's process and stays until the host gives up its last ask, and
// the next job started removes the copies (and logs) of hosts that have ended while those of
// live processes stay.
TEST_F(QxspoolTest, JobsKeptForTheHostNameItsProcessAndGoWhenTheAskIsGivenUpOrTheHostHasEnded) {
    using KeepFn = BOOL (*)(BOOL);
    auto keep = Bind<KeepFn>("QxSplKeepJobsForHost");
    ASSERT_NE(keep, nullptr);
    PlatPrinterSpec spec;
    spec.name = u"Plain";
    spec.driver.name = u"Drv";
    ASSERT_TRUE(PlatAddPrinter(spec));
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Plain"), &printer, nullptr));
    auto attributes = [printer] {
        DWORD needed = 0;
        GetPrinterW(printer, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        EXPECT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
        return reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->Attributes;
    };
    const DWORD before = attributes();

    // A process that has ended (its id taken from a child reaped at once), and a live one.
    const pid_t child = EndedProcessId();
    ASSERT_GT(child, 0);
    const std::u16string endedCopy = u"C:\\QSVL\\Spool\\JOB905.HOST" + U16(std::to_string(child)) + u".SPL";
    const std::u16string liveCopy = u"C:\\QSVL\\Spool\\JOB906.HOST" + U16(std::to_string(::getppid())) + u".SPL";
    const std::u16string keptJob = u"C:\\QSVL\\Spool\\JOB907.SPL";  // a job the printer kept
    for (const std::u16string& f : {endedCopy, liveCopy, keptJob}) {
        ASSERT_TRUE(WriteRootFile(f, "PIN"));
        ASSERT_TRUE(WriteRootFile(f + u".log", "StartDoc\n"));
    }

    EXPECT_FALSE(keep(FALSE)) << "nothing to give up";
    ASSERT_TRUE(keep(TRUE));
    ASSERT_TRUE(keep(TRUE));  // asks are counted: the copies stay until the last is given up
    std::vector<std::u16string> ours;
    for (int i = 0; i < 2; ++i) {
        const DWORD job = AddStandInJob();
        ours.push_back(u"C:\\QSVL\\Spool\\JOB" + U16(std::to_string(job)) + u".HOST" + U16(std::to_string(::getpid())) +
                       u".SPL");
        const std::uint64_t h = startDoc(printer, job);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(StandInJobFile(job), ours.back());
        EXPECT_TRUE(Write(h, "x"));
        EXPECT_TRUE(close(h));
        EXPECT_EQ(ReadRootFile(ours.back()), "x") << "kept for the host";
    }
    for (const std::u16string& f : {endedCopy, endedCopy + u".log"})
        EXPECT_FALSE(ReadRootFile(f).has_value()) << U8(f) << ": an ended host's copy is removed";
    for (const std::u16string& f : {liveCopy, liveCopy + u".log", keptJob, keptJob + u".log"})
        EXPECT_TRUE(ReadRootFile(f).has_value()) << U8(f) << ": a live process's copy and a kept job stay";
    EXPECT_EQ(attributes(), before) << "the printer is not changed";

    EXPECT_TRUE(keep(FALSE));
    for (const std::u16string& f : ours) EXPECT_TRUE(ReadRootFile(f + u".log").has_value()) << "an ask is still held";
    EXPECT_TRUE(keep(FALSE));
    for (const std::u16string& f : ours) {
        EXPECT_FALSE(ReadRootFile(f).has_value()) << U8(f) << ": goes with the last ask";
        EXPECT_FALSE(ReadRootFile(f + u".log").has_value()) << U8(f) << ": its log too";
    }
    EXPECT_TRUE(ReadRootFile(liveCopy).has_value()) << "another process's copy is not ours to remove";

    // Given up: the next job of the printer goes once closed, as the printer keeps none.
    const DWORD job = AddStandInJob();
    const std::uint64_t h = startDoc(printer, job);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(StandInJobFile(job), u"C:\\QSVL\\Spool\\JOB" + U16(std::to_string(job)) + u".SPL");
    EXPECT_TRUE(close(h));
    EXPECT_FALSE(ReadRootFile(StandInJobFile(job)).has_value());
    ClosePrinter(printer);
}

TEST_F(QxspoolTest, ScriptedWriteFailureStopsTheJobGrowing) {
    ScriptText(u"JobFile", u"C:\\Jobs\\fail.spl");
    Script(u"FailWriteAfter", 6);
    const std::uint64_t h = startDocEx(printer_, 1);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(Write(h, "ab"));
    EXPECT_TRUE(Write(h, "cd"));    // writes in a row share one log line
    EXPECT_FALSE(Write(h, "efg"));  // 7 bytes would pass the limit
    EXPECT_TRUE(Write(h, "ef"));    // exactly at the limit
    EXPECT_TRUE(endDoc(h));
    EXPECT_FALSE(Write(h, "g"));  // after the end of the document
    EXPECT_TRUE(close(h));
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\fail.spl"), "abcdef");
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\fail.spl.log"),
              "StartDocEx job=1\nWritePrinter 4\nWritePrinter 3 failed\nWritePrinter 2\nEndDoc\n"
              "WritePrinter 1 failed\nClose\n");
}

TEST_F(QxspoolTest, UnknownAndClosedHandlesAreRefused) {
    DWORD written = 5;
    EXPECT_FALSE(write(0, "a", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(startPage(0x1234));
    EXPECT_FALSE(endDoc(0));
    const std::uint64_t h = startDocEx(printer_, 3);
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(write(h, "a", 1, nullptr));
    EXPECT_FALSE(write(h, nullptr, 1, &written));
    EXPECT_TRUE(close(h));
    EXPECT_FALSE(close(h));
    EXPECT_FALSE(endPage(h));
}

TEST_F(QxspoolTest, ScriptedStartFailureGivesANullHandle) {
    ScriptText(u"JobFile", u"C:\\Jobs\\refused.spl");
    Script(u"FailStartDoc", 1);
    EXPECT_EQ(startDocEx(printer_, 9), 0u);
    EXPECT_FALSE(ReadRootFile(u"C:\\Jobs\\refused.spl").has_value());
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\refused.spl.log"), "StartDocEx job=9\nrefused\n");
}

TEST_F(QxspoolTest, TwoDocumentsAtOnceKeepTheirOwnFiles) {
    ScriptText(u"JobFile", u"C:\\Jobs\\a.spl");
    const std::uint64_t a = startDocEx(printer_, 1);
    ScriptText(u"JobFile", u"C:\\Jobs\\b.spl");
    const std::uint64_t b = startDocEx(printer_, 2);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(Write(a, "AAA"));
    EXPECT_TRUE(Write(b, "B"));
    EXPECT_TRUE(close(b));
    EXPECT_TRUE(close(a));
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\a.spl"), "AAA");
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\b.spl"), "B");
}

// The log is whole at every page boundary while a long document goes on, and a new document
// on the same job file starts a new log rather than adding to the last one.
TEST_F(QxspoolTest, TheLogIsWholeAtEveryPageAndStartsAfreshPerDocument) {
    ScriptText(u"JobFile", u"C:\\Jobs\\long.spl");
    for (int doc = 0; doc < 2; ++doc) {
        SCOPED_TRACE(doc);
        const std::uint64_t h = startDocEx(printer_, 20 + doc);
        ASSERT_NE(h, 0u);
        std::string expected = "StartDocEx job=" + std::to_string(20 + doc) + "\n";
        for (int page = 1; page <= 40; ++page) {
            ASSERT_TRUE(startPage(h));
            for (int piece = 0; piece < page % 3 + 1; ++piece) ASSERT_TRUE(Write(h, std::string(4096, 'x')));
            ASSERT_TRUE(endPage(h));
            expected += "StartPage\nWritePrinter " + std::to_string(4096 * (page % 3 + 1)) + "\nEndPage\n";
            if (page % 13 == 0) ASSERT_EQ(ReadRootFile(u"C:\\Jobs\\long.spl.log"), expected) << "page " << page;
        }
        ASSERT_TRUE(Write(h, "ab"));
        ASSERT_TRUE(Write(h, "c"));
        EXPECT_TRUE(endDoc(h));
        EXPECT_TRUE(close(h));
        expected += "WritePrinter 3\nEndDoc\nClose\n";
        EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\long.spl.log"), expected);
    }
    EXPECT_EQ(FolderNames(u"C:\\Jobs"), (std::set<std::string>{"long.spl", "long.spl.log"}));
}

// Pieces small and large, across the 1 MiB the library gathers before it writes: the file
// holds every byte in the order written.
TEST_F(QxspoolTest, GatheredPiecesReachTheFileInOrder) {
    ScriptText(u"JobFile", u"C:\\Jobs\\big.spl");
    const std::uint64_t h = startDocEx(printer_, 5);
    ASSERT_NE(h, 0u);
    std::string expected;
    auto piece = [&](std::size_t size, char seed) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i % 251);
        expected += bytes;
        return bytes;
    };
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(Write(h, piece(4096, static_cast<char>(i))));  // past the buffer
    ASSERT_TRUE(Write(h, piece(3 << 19, 'L')));  // larger than the buffer: straight through, after the rest
    ASSERT_TRUE(Write(h, piece(7, 's')));
    ASSERT_TRUE(Write(h, piece(1 << 20, 'E')));  // exactly the buffer
    ASSERT_TRUE(Write(h, piece(3, 't')));
    EXPECT_TRUE(endDoc(h));
    EXPECT_TRUE(close(h));
    const auto file = ReadRootFile(u"C:\\Jobs\\big.spl");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), expected.size());
    EXPECT_TRUE(*file == expected);
}

// A file that will not take the gathered bytes fails the call that wrote them: the write
// that fills the buffer, or the end of the document for the last bytes, which then leaves no
// job file rather than a cut one reported as printed. The process's file-size limit plays the
// full disk.
class QxspoolFullDiskTest : public QxspoolTest {
protected:
    void Limit(rlim_t bytes) {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        limited_ = true;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Room again: the limit the process had before.
    void Lift() { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0); }
    void TearDown() override {
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, oldHandler_);
        }
        QxspoolTest::TearDown();
    }
    rlimit saved_{};
    bool limited_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

// The system's reason is recorded on the spooler's job, for the program that printed it.
DWORD FileErrorOfJob(DWORD jobId) {
    PlatJobInfo info;
    return PlatGetJob(jobId, info) ? info.fileError : 0xFFFFFFFF;
}

TEST_F(QxspoolFullDiskTest, TheLastBytesThatCannotBeWrittenFailTheEndAndLeaveNoJob) {
    ScriptText(u"JobFile", u"C:\\Jobs\\full.spl");
    const DWORD job = AddStandInJob();
    const std::uint64_t h = startDocEx(printer_, job);
    ASSERT_NE(h, 0u);
    Limit(1 << 20);
    const std::string half(1 << 19, 'x');
    EXPECT_TRUE(Write(h, half));
    EXPECT_TRUE(Write(h, half));
    EXPECT_TRUE(Write(h, half));  // the first MiB goes to the file, which just takes it
    EXPECT_FALSE(endDoc(h));      // the last half does not fit
    EXPECT_TRUE(close(h));
    EXPECT_FALSE(ReadRootFile(u"C:\\Jobs\\full.spl").has_value());
    EXPECT_EQ(ReadRootFile(u"C:\\Jobs\\full.spl.log"), "StartDocEx job=" + std::to_string(job) +
                                                         "\nWritePrinter 1572864\nEndDoc failed: the job file was not written\nClose\n");
    EXPECT_EQ(FileErrorOfJob(job), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}

// Bytes lost to a full disk stay lost when room comes back: the job then leaves no file
// rather than one that misses them.
TEST_F(QxspoolFullDiskTest, AWriteThatFillsTheBufferOnAFullDiskFailsTheJob) {
    ScriptText(u"JobFile", u"C:\\Jobs\\full2.spl");
    const DWORD job = AddStandInJob();
    const std::uint64_t h = startDocEx(printer_, job);
    ASSERT_NE(h, 0u);
    Limit((1 << 20) - 1);
    const std::string half(1 << 19, 'x');
    EXPECT_TRUE(Write(h, half));
    EXPECT_TRUE(Write(h, half));
    EXPECT_FALSE(Write(h, "y"));  // the gathered MiB does not fit
    EXPECT_EQ(FileErrorOfJob(job), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    Lift();
    EXPECT_TRUE(Write(h, "z"));
    EXPECT_FALSE(endDoc(h));
    EXPECT_TRUE(close(h));
    EXPECT_FALSE(ReadRootFile(u"C:\\Jobs\\full2.spl").has_value());
}

}  // namespace
