// Jobs of the platform stand-in's spooler: a queue per printer, kept in the process for the
// machine root it belongs to, and GetJobW's levels 1 and 2. A job takes a snapshot of its
// printer's fields when it is added, as the spooler's job record does. Job ids are counted in
// the machine root (<root>/spool/next-job-id, under the root's "jobs" lock), so that no two
// jobs of the processes printing on one root share an id: the output components name a job's
// files by it.
#include "spooler_store.h"

#include <platform/job_file.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <unistd.h>

namespace plat {
namespace {

struct JobRecord {
    DWORD id = 0;
    std::u16string printerName;
    std::u16string machineName;
    std::u16string userName;
    std::u16string document;
    std::u16string dataType;
    std::u16string printProcessor;
    std::u16string parameters;
    std::u16string driverName;
    std::vector<BYTE> devMode;
    DWORD status = JOB_STATUS_SPOOLING;
    DWORD priority = 1;
    DWORD totalPages = 0;
    DWORD pagesPrinted = 0;
    SYSTEMTIME submitted{};
    std::u16string jobFile;  // the file an output component writes the job to
    DWORD fileError = 0;     // why that file was not written, as the component said
};

struct RootJobs {
    std::vector<JobRecord> jobs;  // every printer's, in the order they were added
};

std::mutex g_jobsMutex;
std::map<std::string, RootJobs> g_jobs;  // by machine root folder

RootJobs& CurrentJobs() { return g_jobs[RootDir()]; }

std::string JobCounterPath() { return RootSubdir("spool") + "/next-job-id"; }

// The id of a new job of the root, taken from its counter, which moves on by one (after the
// largest id, to 1 again); a counter that is missing or unreadable starts after the largest id
// of this process's jobs. 0 with the last error when the counter cannot be written: the root
// is not writable.
DWORD TakeJobId(const RootJobs& root) {
    const std::string path = JobCounterPath();
    RootFileLock lock("jobs");
    DWORD id = 0;
    std::string text;
    if (ReadHostFile(path, text, nullptr, 64)) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (ec != std::errc() || end != text.data() + text.size()) id = 0;
    }
    if (id == 0) {
        for (const JobRecord& j : root.jobs) id = std::max(id, j.id);
        id = id == 0xFFFFFFFFu ? 1 : id + 1;
    }
    const DWORD next = id == 0xFFFFFFFFu ? 1 : id + 1;
    DWORD error = 0;
    if (!WriteHostFileAtomic(path, std::to_string(next), &error)) {
        SetLastError(error != 0 ? error : static_cast<DWORD>(ERROR_CANTWRITE));
        return 0;
    }
    return id;
}

JobRecord* FindJob(RootJobs& root, DWORD id) {
    auto it = std::find_if(root.jobs.begin(), root.jobs.end(), [id](const JobRecord& j) { return j.id == id; });
    return it == root.jobs.end() ? nullptr : &*it;
}

// The job's place in its printer's queue, from 1.
DWORD PositionOf(const RootJobs& root, const JobRecord& job) {
    DWORD position = 0;
    for (const JobRecord& j : root.jobs) {
        if (EqualNoCase(j.printerName, job.printerName)) ++position;
        if (j.id == job.id) break;
    }
    return position;
}

template <typename Info>
void FillCommon(Info& info, Packer& p, const JobRecord& job, DWORD position) {
    info.JobId = job.id;
    info.pPrinterName = p.String(job.printerName);
    info.pMachineName = p.String(job.machineName);
    info.pUserName = p.String(job.userName);
    info.pDocument = p.String(job.document);
    info.pDatatype = p.String(job.dataType);
    info.pStatus = nullptr;  // no status text: Status holds the state
    info.Status = job.status;
    info.Priority = job.priority;
    info.Position = position;
    info.TotalPages = job.totalPages;
    info.PagesPrinted = job.pagesPrinted;
    info.Submitted = job.submitted;
}

// Fills a level-1 or level-2 record at buffer (or only measures when it is null).
size_t Fill(DWORD level, BYTE* buffer, const JobRecord& job, DWORD position) {
    if (level == 1) {
        JOB_INFO_1W info{};
        Packer p(buffer, sizeof info);
        FillCommon(info, p, job, position);
        if (buffer) std::memcpy(buffer, &info, sizeof info);
        return p.Size();
    }
    JOB_INFO_2W info{};
    Packer p(buffer, sizeof info);
    FillCommon(info, p, job, position);
    info.pNotifyName = p.String(job.userName);
    info.pPrintProcessor = p.String(job.printProcessor);
    info.pParameters = p.String(job.parameters);
    info.pDriverName = p.String(job.driverName);
    info.pDevMode = static_cast<LPDEVMODEW>(p.Block(job.devMode));
    info.Size = 0;
    if (buffer) std::memcpy(buffer, &info, sizeof info);
    return p.Size();
}

}  // namespace

// Forgets the root's jobs when the platform's in-process state is reset.
void ResetSpoolerJobs() { PlatClearJobs(); }

}  // namespace plat

using namespace plat;

DWORD PlatAddJob(std::u16string_view printerName, std::u16string_view docName, std::u16string_view userName) {
    PrinterRecord printer;
    if (LoadPrinter(printerName, printer) != ERROR_SUCCESS) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return 0;
    }
    const Facts facts = CurrentFacts();
    JobRecord job;
    job.printerName = printer.name;
    job.machineName = u"\\\\" + facts.computerName;
    job.userName = userName.empty() ? facts.userName : std::u16string(userName);
    job.document = docName;
    job.dataType = printer.dataType;
    job.printProcessor = printer.printProcessor;
    job.parameters = printer.parameters;
    job.driverName = printer.driverName;
    job.devMode = printer.devMode;
    job.priority = printer.defaultPriority != 0 ? printer.defaultPriority : 1;
    GetSystemTime(&job.submitted);
    std::lock_guard lock(g_jobsMutex);
    job.id = TakeJobId(CurrentJobs());
    if (job.id == 0) return 0;
    const DWORD id = job.id;
    CurrentJobs().jobs.push_back(std::move(job));
    return id;
}

bool PlatGetJob(DWORD jobId, PlatJobInfo& out) {
    std::lock_guard lock(g_jobsMutex);
    const JobRecord* job = FindJob(CurrentJobs(), jobId);
    if (job == nullptr) return false;
    out.id = job->id;
    out.printerName = job->printerName;
    out.document = job->document;
    out.userName = job->userName;
    out.status = job->status;
    out.totalPages = job->totalPages;
    out.pagesPrinted = job->pagesPrinted;
    out.devMode = job->devMode;
    out.jobFile = job->jobFile;
    out.fileError = job->fileError;
    return true;
}

std::vector<DWORD> PlatListJobs(std::u16string_view printerName) {
    std::lock_guard lock(g_jobsMutex);
    std::vector<DWORD> ids;
    for (const JobRecord& j : CurrentJobs().jobs)
        if (EqualNoCase(j.printerName, printerName)) ids.push_back(j.id);
    return ids;
}

bool PlatSetJobStatus(DWORD jobId, DWORD status) {
    std::lock_guard lock(g_jobsMutex);
    JobRecord* job = FindJob(CurrentJobs(), jobId);
    if (job == nullptr) return false;
    job->status = status;
    return true;
}

bool PlatSetJobPages(DWORD jobId, DWORD totalPages, DWORD pagesPrinted) {
    std::lock_guard lock(g_jobsMutex);
    JobRecord* job = FindJob(CurrentJobs(), jobId);
    if (job == nullptr) return false;
    job->totalPages = totalPages;
    job->pagesPrinted = pagesPrinted;
    return true;
}

bool PlatSetJobDevMode(DWORD jobId, const std::vector<BYTE>& devMode) {
    std::vector<BYTE> stored;
    if (!devMode.empty() && !CheckDevMode(devMode.data(), devMode.size(), stored)) return false;
    std::lock_guard lock(g_jobsMutex);
    JobRecord* job = FindJob(CurrentJobs(), jobId);
    if (job == nullptr) return false;
    job->devMode = std::move(stored);
    return true;
}

bool PlatDeleteJob(DWORD jobId) {
    std::lock_guard lock(g_jobsMutex);
    RootJobs& root = CurrentJobs();
    return std::erase_if(root.jobs, [jobId](const JobRecord& j) { return j.id == jobId; }) > 0;
}

void PlatClearJobs() {
    std::lock_guard lock(g_jobsMutex);
    g_jobs.erase(RootDir());
    RootFileLock counterLock("jobs");
    ::unlink(JobCounterPath().c_str());
}

extern "C" BOOL WINAPI QsvlSetJobFileW(DWORD JobId, LPCWSTR lpFileName) {
    if (lpFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_jobsMutex);
    JobRecord* job = FindJob(CurrentJobs(), JobId);
    if (job == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    job->jobFile = lpFileName;
    return TRUE;
}

extern "C" BOOL WINAPI QsvlSetJobError(DWORD JobId, DWORD dwError) {
    std::lock_guard lock(g_jobsMutex);
    JobRecord* job = dwError != ERROR_SUCCESS ? FindJob(CurrentJobs(), JobId) : nullptr;
    if (job == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (job->fileError == ERROR_SUCCESS) job->fileError = dwError;
    return TRUE;
}

extern "C" BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                               LPDWORD pcbNeeded) {
    auto printer = HandleAs<PrinterObject>(hPrinter, ObjectKind::Printer);
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (Level != 1 && Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    JobRecord job;
    DWORD position = 0;
    {
        std::lock_guard lock(g_jobsMutex);
        RootJobs& root = CurrentJobs();
        const JobRecord* found = FindJob(root, JobId);
        // The print server's handle reaches every job; a printer's handle only its own.
        if (found == nullptr || (!printer->server && !EqualNoCase(found->printerName, printer->name))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        job = *found;
        position = PositionOf(root, job);
    }
    const size_t total = Fill(Level, nullptr, job, position);
    if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(total);
    if (pJob == nullptr || cbBuf < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Fill(Level, pJob, job, position);
    return TRUE;
}
