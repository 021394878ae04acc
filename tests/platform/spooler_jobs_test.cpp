// Spooler jobs: ids (unique among the processes of a root) and queue positions per printer,
// the job file an output component records, GetJobW's two calls at levels 1 and 2 with
// everything packed behind the record, and the answers for a short buffer, a job the printer
// does not hold, a bad level and a bad handle.
#include "machine_root.h"

#include <platform/job_file.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SpoolerJobsTest : public MachineRootTest {
protected:
    void SetUp() override {
        DEVMODEW dm{};
        const char16_t name[] = u"Jobs Printer";
        std::memcpy(dm.dmDeviceName, name, sizeof name);
        dm.dmSpecVersion = DM_SPECVERSION;
        dm.dmSize = sizeof(DEVMODEW);
        dm.dmDriverExtra = 4;
        devmode_.resize(sizeof(DEVMODEW) + 4);
        std::memcpy(devmode_.data(), &dm, sizeof dm);
        std::memcpy(devmode_.data() + sizeof dm, "QSVL", 4);
        for (const char16_t* printer : {u"Jobs Printer", u"Other Printer"}) {
            PlatPrinterSpec spec;
            spec.name = printer;
            spec.driver.name = u"Jobs Driver";
            spec.driver.driverPath = u"jobs.dll";
            spec.devMode = devmode_;
            ASSERT_TRUE(PlatAddPrinter(spec));
        }
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Jobs Printer"), &printer_, nullptr));
    }
    void TearDown() override { ClosePrinter(printer_); }

    HANDLE printer_ = nullptr;
    std::vector<BYTE> devmode_;
};

// True when [p, p + bytes) lies inside the buffer, behind the fixed record.
bool Behind(const void* p, size_t bytes, const std::vector<BYTE>& buffer, size_t fixed) {
    const auto* b = static_cast<const BYTE*>(p);
    return b >= buffer.data() + fixed && b + bytes <= buffer.data() + buffer.size();
}

TEST_F(SpoolerJobsTest, IdsCountPerRootAndPositionsPerPrinter) {
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"first"), 1u);
    EXPECT_EQ(PlatAddJob(u"Other Printer", u"second"), 2u);
    EXPECT_EQ(PlatAddJob(u"JOBS PRINTER", u"third", u"alice"), 3u);
    EXPECT_EQ(PlatAddJob(u"No Printer", u"lost"), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(PlatListJobs(u"jobs printer"), (std::vector<DWORD>{1, 3}));

    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetJobW(printer_, 3, 1, buffer.data(), DWORD(buffer.size()), &needed));
    auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(info->Position, 2u);
    EXPECT_EQ(std::u16string(info->pUserName), u"alice");
    ASSERT_TRUE(PlatDeleteJob(1));
    ASSERT_TRUE(GetJobW(printer_, 3, 1, buffer.data(), DWORD(buffer.size()), &needed));
    EXPECT_EQ(info->Position, 1u);
    EXPECT_FALSE(PlatDeleteJob(1));

    PlatClearJobs();
    EXPECT_TRUE(PlatListJobs(u"Jobs Printer").empty());
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"again"), 1u);
}

// Ids are counted in the root, so another process printing on it never gets one of ours (an
// output component names a job's files by its id); a counter that cannot be read starts after
// this process's own jobs.
TEST_F(SpoolerJobsTest, IdsAreUniqueAmongTheProcessesOfARoot) {
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"parent"), 1u);
    const pid_t child = ::fork();
    if (child == 0) {
        const DWORD a = PlatAddJob(u"Jobs Printer", u"child");
        const DWORD b = PlatAddJob(u"Other Printer", u"child");
        ::_exit(a == 2 && b == 3 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's jobs are 2 and 3";
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"parent"), 4u);
    EXPECT_EQ(PlatListJobs(u"Jobs Printer"), (std::vector<DWORD>{1, 4})) << "the child's jobs are its own";

    std::ofstream(RootPath() + "/spool/next-job-id", std::ios::trunc) << "garbage";
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"after garbage"), 5u);
    EXPECT_EQ(PlatAddJob(u"Jobs Printer", u"next"), 6u);
}

// The file an output component writes a job to is kept on the job, for the program that
// printed it; a job the spooler does not hold, or no path, is refused.
TEST_F(SpoolerJobsTest, TheJobFileIsRecordedOnTheJob) {
    const DWORD id = PlatAddJob(u"Jobs Printer", u"doc");
    PlatJobInfo info;
    ASSERT_TRUE(PlatGetJob(id, info));
    EXPECT_EQ(info.jobFile, u"");
    EXPECT_TRUE(QsvlSetJobFileW(id, u"C:\\Spool\\first.spl"));
    EXPECT_TRUE(QsvlSetJobFileW(id, u"C:\\Spool\\second.spl"));
    ASSERT_TRUE(PlatGetJob(id, info));
    EXPECT_EQ(info.jobFile, u"C:\\Spool\\second.spl");
    SetLastError(0);
    EXPECT_FALSE(QsvlSetJobFileW(id + 1, u"C:\\Spool\\other.spl"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(QsvlSetJobFileW(id, nullptr));
    ASSERT_TRUE(PlatGetJob(id, info));
    EXPECT_EQ(info.jobFile, u"C:\\Spool\\second.spl");
}

TEST_F(SpoolerJobsTest, LevelTwoTakesTwoCallsAndPacksEverythingBehindTheRecord) {
    const DWORD id = PlatAddJob(u"Jobs Printer", u"Budget.xlsx");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(PlatSetJobPages(id, 4, 1));

    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(printer_, id, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(needed, sizeof(JOB_INFO_2W) + devmode_.size());

    // One byte short: refused, and the buffer is left as it was.
    std::vector<BYTE> shortBuffer(needed - 1, 0xCD);
    DWORD again = 0;
    EXPECT_FALSE(GetJobW(printer_, id, 2, shortBuffer.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, needed);
    EXPECT_TRUE(std::all_of(shortBuffer.begin(), shortBuffer.end(), [](BYTE b) { return b == 0xCD; }));

    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetJobW(printer_, id, 2, buffer.data(), needed, &again));
    const auto& info = *reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
    EXPECT_EQ(info.JobId, id);
    const std::pair<LPWSTR, std::u16string> strings[] = {
        {info.pPrinterName, u"Jobs Printer"}, {info.pMachineName, u"\\\\QSVL-PC"}, {info.pUserName, u"user"},
        {info.pDocument, u"Budget.xlsx"},     {info.pDatatype, u"RAW"},             {info.pPrintProcessor, u"winprint"},
        {info.pDriverName, u"Jobs Driver"},
    };
    for (const auto& [text, expected] : strings) {
        ASSERT_NE(text, nullptr) << U8(expected);
        EXPECT_EQ(std::u16string(text), expected);
        EXPECT_TRUE(Behind(text, (expected.size() + 1) * sizeof(WCHAR), buffer, sizeof(JOB_INFO_2W))) << U8(expected);
    }
    ASSERT_NE(info.pDevMode, nullptr);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(info.pDevMode) % 8, 0u);
    EXPECT_TRUE(Behind(info.pDevMode, devmode_.size(), buffer, sizeof(JOB_INFO_2W)));
    EXPECT_EQ(std::memcmp(info.pDevMode, devmode_.data(), devmode_.size()), 0);
    EXPECT_EQ(info.Status, DWORD(JOB_STATUS_SPOOLING));
    EXPECT_EQ(info.Position, 1u);
    EXPECT_EQ(info.TotalPages, 4u);
    EXPECT_EQ(info.PagesPrinted, 1u);
    EXPECT_GE(info.Submitted.wYear, 2000);
}

TEST_F(SpoolerJobsTest, JobsTheHandleCannotReachAndBadRequests) {
    const DWORD mine = PlatAddJob(u"Jobs Printer", u"mine");
    const DWORD theirs = PlatAddJob(u"Other Printer", u"theirs");
    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    struct Case {
        const char* what;
        HANDLE printer;
        DWORD job;
        DWORD level;
        DWORD error;
    };
    const Case cases[] = {
        {"no such job", printer_, 99, 2, ERROR_INVALID_PARAMETER},
        {"another printer's job", printer_, theirs, 2, ERROR_INVALID_PARAMETER},
        {"level 3", printer_, mine, 3, ERROR_INVALID_LEVEL},
        {"not a printer handle", reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x7777)), mine, 2, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(GetJobW(c.printer, c.job, c.level, buffer.data(), DWORD(buffer.size()), &needed));
        EXPECT_EQ(GetLastError(), c.error);
    }

    // The print server's handle reaches every printer's jobs.
    HANDLE server = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
    EXPECT_TRUE(GetJobW(server, theirs, 2, buffer.data(), DWORD(buffer.size()), &needed));
    EXPECT_EQ(std::u16string(reinterpret_cast<JOB_INFO_2W*>(buffer.data())->pDocument), u"theirs");
    ClosePrinter(server);

    // A malformed job device mode is refused; an empty one leaves the job without.
    EXPECT_FALSE(PlatSetJobDevMode(mine, std::vector<BYTE>(10, 0)));
    ASSERT_TRUE(PlatSetJobDevMode(mine, {}));
    ASSERT_TRUE(GetJobW(printer_, mine, 2, buffer.data(), DWORD(buffer.size()), &needed));
    EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(buffer.data())->pDevMode, nullptr);
}

}  // namespace
