// Stand-in of the output library (QXSPOOL.DLL) that the graphics driver hands its job to.
// Every document becomes one job file; the call order is kept in a readable log beside it.
// The job file is recorded on the spooler's job (QsvlSetJobFileW), so that the program that
// printed the job finds it by the job's id, whatever other processes print meanwhile.
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\QXSPOOL:
//   "JobFile"        REG_SZ    Windows path of the job file; default C:\QSVL\Spool\JOB<job id>.SPL
//   "FailWriteAfter" REG_DWORD writes fail once the job would grow beyond this many bytes
//   "FailStartDoc"   REG_DWORD non-zero: the start-document entries answer a null handle
//
// A job in the spool folder (no "JobFile" scripted) may carry the PIN of a held job and the
// print passwords: once the job is closed, and so handed on, its file is removed unless the
// printer keeps printed jobs (PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS). The log goes with its job:
// it is removed whenever the job file is, and stays beside a job that stays. A scripted
// "JobFile" is the script's to read and stays, with its log. The spooler's job ids are unique
// among the processes printing on one machine root, so spool-folder names never meet.
//
// A host that reads its own job back (the host's print command) asks, for its process only,
// that the jobs of a printer that keeps none be kept for it (QxSplKeepJobsForHost): such a job
// is named JOB<job id>.HOST<process id>.SPL and is removed, with its log, when the host gives up
// its last ask. Nothing of the printer changes, so a host killed meanwhile leaves the printer
// as it was; the copy it may leave behind is removed by the next job started, which removes
// every such copy (and its log) whose process has ended.
//
// The job bytes go to a temporary file of the platform's atomic write (beside the job file,
// created exclusively) while the document is open and replace the job file at its end, so a job
// file is always a whole document, readable by its owner only. The driver hands its bytes over in small pieces; they are
// gathered in a buffer of 1 MiB and written to the file in large ones, as a spooler does, so a
// piece costs a copy rather than a system call. A write that fails, whenever it happens, fails
// the call that made it and leaves no job file; the system's error is recorded on the spooler's
// job (QsvlSetJobError), since the driver does not pass on what its output calls answer. A
// scripted "FailWriteAfter" fails as a full disk does. The log "<job file>.log" has one line per call
// ("StartDocEx job=7", "WritePrinter 8", "StartPage", "EndPage", "EndDoc", "Close"), except that
// successful writes in a row share one line with their total, so the log stays small however
// many pieces a page is written in. Its first line replaces any older log (temp file, then
// rename); every later call but a successful write appends its line (after the pending total
// of the writes before it), so the log is whole at every page boundary and at the end of the
// document, and a job costs the same for each of its pages however many there are.
#include <platform/windows.h>

#include <platform/job_file.h>

#include "../stand_in_files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#define QXSPOOL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace standin;

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL";
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

struct Job {
    ~Job() {
        if (logFile != INVALID_HANDLE_VALUE) CloseHandle(logFile);
    }
    std::u16string path;
    DWORD jobId = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE logFile = INVALID_HANDLE_VALUE;  // open for appending once the first line is in place
    bool logStarted = false;
    std::uint64_t pendingWrites = 0;  // total of the successful writes since the last line
    bool writesPending = false;
    std::string buffered;      // job bytes not yet in the file
    std::uint64_t written = 0;
    DWORD failAfter = 0;
    bool failAfterSet = false;
    bool finished = false;
    bool lost = false;  // a write to the file failed: the job misses bytes and is not put in place
    bool removeWhenClosed = false;  // a spool-folder job of a printer that keeps no printed jobs
};

std::mutex g_lock;
std::set<Job*> g_jobs;
// How many holders of this process asked that its jobs be kept for it, and the copies kept
// for them, which go when the last ask is given up. Both under g_lock.
int g_keptForHost = 0;
std::vector<std::u16string> g_hostCopies;

constexpr std::u16string_view kSpoolFolder = u"C:\\QSVL\\Spool\\";

// Adds a line to the log, after the line of the writes that came before it.
void Record(Job& job, const std::string& line) {
    std::string text;
    if (job.writesPending) text += "WritePrinter " + std::to_string(job.pendingWrites) + "\n";
    job.writesPending = false;
    job.pendingWrites = 0;
    text += line;
    text += '\n';
    if (job.path.empty()) return;
    const std::u16string logPath = job.path + u".log";
    if (!job.logStarted) {
        job.logStarted = true;
        SaveLog(job.path, text);
        job.logFile = CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (job.logFile != INVALID_HANDLE_VALUE && !SetFilePointerEx(job.logFile, LARGE_INTEGER{}, nullptr, FILE_END)) {
            CloseHandle(job.logFile);
            job.logFile = INVALID_HANDLE_VALUE;
        }
        return;
    }
    if (job.logFile != INVALID_HANDLE_VALUE) WriteAll(job.logFile, text.data(), static_cast<DWORD>(text.size()));
}

// Records on the spooler's job why its file is not written: the system's error, or "cannot
// write" when the call gave none.
void RecordFileError(const Job& job, DWORD error) {
    QsvlSetJobError(job.jobId, error != ERROR_SUCCESS ? error : ERROR_CANTWRITE);
}

// Writes the gathered job bytes to the file; false when the file did not take them all.
bool FlushJobBytes(Job& job) {
    if (job.buffered.empty()) return true;
    const bool ok = WriteAll(job.file, job.buffered.data(), static_cast<DWORD>(job.buffered.size()));
    job.buffered.clear();
    return ok;
}

// Takes a piece of the job: gathered, or written straight through when it is as large as the
// buffer. False when a write to the file failed.
bool TakeJobBytes(Job& job, const void* bytes, DWORD count) {
    if (job.buffered.size() + count > kWriteBuffer && !FlushJobBytes(job)) return false;
    if (count >= kWriteBuffer) return WriteAll(job.file, bytes, count);
    if (job.buffered.capacity() < kWriteBuffer) job.buffered.reserve(kWriteBuffer);
    job.buffered.append(static_cast<const char*>(bytes), count);
    return true;
}

// A successful write: added to the total that the log's next line will carry.
void RecordWrite(Job& job, DWORD count) {
    job.pendingWrites += count;
    job.writesPending = true;
}

// The live job behind a handle, or null. Called with g_lock held.
Job* FindJob(std::uint64_t handle) {
    Job* job = reinterpret_cast<Job*>(static_cast<std::uintptr_t>(handle));
    return g_jobs.count(job) != 0 ? job : nullptr;
}

// Puts the job file in place (the platform closes the handle); the first call wins. False
// when its last bytes could not be written or the file not put in place: the job then leaves
// no file (closing an uncommitted file abandons it).
bool FinishJob(Job& job) {
    if (job.finished) return true;
    job.finished = true;
    if (job.file == INVALID_HANDLE_VALUE) return true;
    const bool flushed = !job.lost && FlushJobBytes(job);
    const HANDLE file = job.file;
    job.file = INVALID_HANDLE_VALUE;
    if (!flushed) {
        if (!job.lost) RecordFileError(job, GetLastError());
        CloseHandle(file);
        return false;
    }
    if (QsvlCommitAtomicFile(file) != FALSE) return true;
    RecordFileError(job, GetLastError());
    return false;
}

// Whether the printer keeps its printed jobs; a job without a printer that can be asked keeps
// nothing.
bool KeepsPrintedJobs(HANDLE printer) {
    if (printer == nullptr) return false;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return false;
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return false;
    return (reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->Attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) != 0;
}

// Removes a job file and its log.
void RemoveJobFiles(const std::u16string& path) {
    DeleteFileW(path.c_str());
    DeleteFileW((path + u".log").c_str());
}

std::uint64_t StartJob(const char* entry, HANDLE printer, DWORD jobId) {
    auto job = std::make_unique<Job>();
    job->jobId = jobId;
    HKEY key = nullptr;
    DWORD failStart = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        job->path = ReadText(key, u"JobFile");
        job->failAfterSet = ReadDword(key, u"FailWriteAfter", &job->failAfter);
        ReadDword(key, u"FailStartDoc", &failStart);
        RegCloseKey(key);
    }
    if (job->path.empty()) {
        // Nothing of a job outlives the host it was kept for: the copies (and logs) of hosts
        // killed before they gave up their ask go.
        RemoveFilesOfEndedProcesses(kSpoolFolder, u"JOB");
        job->path = std::u16string(kSpoolFolder) + u"JOB" + DecimalText(jobId);
        const bool keptByPrinter = KeepsPrintedJobs(printer);
        std::lock_guard<std::mutex> guard(g_lock);
        if (keptByPrinter) {
            job->path += u".SPL";
        } else if (g_keptForHost > 0) {
            job->path += u".HOST" + DecimalText(GetCurrentProcessId()) + u".SPL";
            g_hostCopies.push_back(job->path);
        } else {
            job->path += u".SPL";
            job->removeWhenClosed = true;
        }
    }
    CreateParentFolders(job->path);

    Record(*job, std::string(entry) + " job=" + std::to_string(jobId) + (printer != nullptr ? "" : " printer=null"));
    if (failStart != 0) {
        Record(*job, "refused");
        return 0;
    }
    job->file = QsvlCreateAtomicFileW(job->path.c_str());
    if (job->file == INVALID_HANDLE_VALUE) {
        RecordFileError(*job, GetLastError());
        Record(*job, "cannot create the job file");
        return 0;
    }
    // The job carries its secrets (the PIN of a held job, passwords): the file is the
    // owner's only.
    QsvlMakeAtomicFilePrivate(job->file);
    QsvlSetJobFileW(jobId, job->path.c_str());
    std::lock_guard<std::mutex> guard(g_lock);
    Job* raw = job.release();
    g_jobs.insert(raw);
    return reinterpret_cast<std::uintptr_t>(raw);
}

// A call that only takes the handle: logged, FALSE for an unknown handle.
BOOL Simple(std::uint64_t handle, const char* entry, bool finish, bool close) {
    std::lock_guard<std::mutex> guard(g_lock);
    Job* job = FindJob(handle);
    if (job == nullptr) return FALSE;
    const bool wasFinished = job->finished;
    const bool ok = !(finish || close) || FinishJob(*job);
    const bool failed = !ok && !wasFinished;
    Record(*job, failed ? std::string(entry) + " failed: the job file was not written" : std::string(entry));
    if (close) {
        if (job->logFile != INVALID_HANDLE_VALUE) CloseHandle(job->logFile);
        job->logFile = INVALID_HANDLE_VALUE;
        if (job->removeWhenClosed) RemoveJobFiles(job->path);
        g_jobs.erase(job);
        delete job;
    }
    return failed ? FALSE : TRUE;
}

}  // namespace

// Asks (keep TRUE) that the spool-folder jobs this process starts on printers that keep no
// printed jobs be kept for it, or gives that up (FALSE); the asks of a process are counted,
// and giving up the last removes the copies kept for them, with their logs. Answers TRUE, or
// FALSE for a FALSE without an ask before it.
QXSPOOL_EXPORT BOOL QxSplKeepJobsForHost(BOOL keep) {
    try {
        std::vector<std::u16string> copies;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            if (keep) {
                ++g_keptForHost;
                return TRUE;
            }
            if (g_keptForHost == 0) return FALSE;
            if (--g_keptForHost == 0) copies.swap(g_hostCopies);
        }
        for (const std::u16string& path : copies) RemoveJobFiles(path);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

QXSPOOL_EXPORT std::uint64_t DrvSplStartDocEx(HANDLE printer, DWORD jobId) {
    try {
        return StartJob("StartDocEx", printer, jobId);
    } catch (...) {
        return 0;
    }
}

QXSPOOL_EXPORT std::uint64_t DrvSplStartDoc(HANDLE printer, DWORD jobId) {
    try {
        return StartJob("StartDoc", printer, jobId);
    } catch (...) {
        return 0;
    }
}

QXSPOOL_EXPORT BOOL DrvSplWritePrinter(std::uint64_t handle, const void* bytes, DWORD count, DWORD* written) {
    try {
        if (written != nullptr) *written = 0;
        std::lock_guard<std::mutex> guard(g_lock);
        Job* job = FindJob(handle);
        if (job == nullptr || written == nullptr || (bytes == nullptr && count != 0)) return FALSE;
        if (job->finished) {
            Record(*job, "WritePrinter " + std::to_string(count) + " failed");
            return FALSE;
        }
        if (job->failAfterSet && job->written + count > job->failAfter) {
            RecordFileError(*job, ERROR_DISK_FULL);
            Record(*job, "WritePrinter " + std::to_string(count) + " failed");
            return FALSE;
        }
        if (count != 0 && !TakeJobBytes(*job, bytes, count)) {
            RecordFileError(*job, GetLastError());
            job->lost = true;
            Record(*job, "WritePrinter " + std::to_string(count) + " failed");
            return FALSE;
        }
        job->written += count;
        *written = count;
        RecordWrite(*job, count);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

QXSPOOL_EXPORT BOOL DrvSplStartPage(std::uint64_t handle) {
    try {
        return Simple(handle, "StartPage", false, false);
    } catch (...) {
        return FALSE;
    }
}

QXSPOOL_EXPORT BOOL DrvSplEndPage(std::uint64_t handle) {
    try {
        return Simple(handle, "EndPage", false, false);
    } catch (...) {
        return FALSE;
    }
}

QXSPOOL_EXPORT BOOL DrvSplEndDoc(std::uint64_t handle) {
    try {
        return Simple(handle, "EndDoc", true, false);
    } catch (...) {
        return FALSE;
    }
}

// Ends the document too when EndDoc was not called, then forgets the handle.
QXSPOOL_EXPORT BOOL DrvSplClose(std::uint64_t handle) {
    try {
        return Simple(handle, "Close", false, true);
    } catch (...) {
        return FALSE;
    }
}
