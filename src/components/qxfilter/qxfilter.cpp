// Stand-in of a filter plug-in of the graphics driver. "IQSVLGetInterface" hands out the
// plug-in's entry table (a 60-byte record: a u32 version, then seven 8-byte entry points at
// offsets 4 to 52: open, close, startDoc, endDoc, startPage, endPage, write); every document
// opened through it becomes one job file, with the call order kept in a readable log beside it.
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\QXFILTER:
//   "JobFile"          REG_SZ    Windows path of the job file; default
//                                C:\QSVL\Filter\FILTER<n>.HOST<process id>.SPL, n counting the
//                                documents of the process from 1
//   "FailGetInterface" REG_DWORD non-zero: IQSVLGetInterface answers 0
//   "OmitWrite"        REG_DWORD non-zero: the table handed out has no write entry
//   "FailOpen"         REG_DWORD non-zero: open answers FALSE (the log still records the call)
//   "FailEndPage"      REG_DWORD non-zero: endPage answers FALSE
//   "FailWriteAfter"   REG_DWORD writes fail once the job would grow beyond this many bytes
//
// startDoc records the job file on the spooler's job (QsvlSetJobFileW), so that the program
// that printed the job finds it by the job's id. A default job file is named for the process
// that opened the document, so processes printing at once never share one; it stands for a
// job on its way down the chain and may carry the job's secrets, so it is its owner's only,
// and the next document opened removes the default files (and logs) of processes that have
// ended. A scripted "JobFile" is the script's and stays.
//
// The job bytes go to a temporary file of the platform's atomic write (beside the job file,
// created exclusively) while the document is open and replace the job file at its end. A write
// that fails leaves no job file (one missing those bytes is never put in place); it, or an end
// that fails, records the system's error on the spooler's job (QsvlSetJobError). A scripted
// "FailWriteAfter" refuses the write as a full disk does and the job goes on. The log
// "<job file>.log" has one line per call ("Open names=a|b", "StartDoc job=7", "StartPage",
// "Write 8", "EndPage", "EndDoc", "Close", "Dispose") and is rewritten (temp file, then rename)
// after every call but a successful write. "Dispose" goes to the log of the latest document,
// since the table is given back after its documents are closed.
#include <platform/windows.h>

#include <platform/job_file.h>

#include "../stand_in_files.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#define QXFILTER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace standin;

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXFILTER";
constexpr DWORD kInterfaceVersion = 256;
constexpr std::size_t kTableBytes = 60;
constexpr std::u16string_view kFilterFolder = u"C:\\QSVL\\Filter\\";

struct Script {
    std::u16string jobFile;
    DWORD failGetInterface = 0;
    DWORD omitWrite = 0;
    DWORD failOpen = 0;
    DWORD failEndPage = 0;
    DWORD failWriteAfter = 0;
    bool failWriteAfterSet = false;
};

struct Job {
    std::u16string path;
    DWORD jobId = 0;  // the spooler's job, once startDoc named it
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string log;
    std::uint64_t written = 0;
    Script script;
    bool finished = false;
    bool lost = false;  // a write to the file failed: the job misses bytes and is not put in place
};

std::mutex g_lock;
std::set<Job*> g_jobs;
std::set<void*> g_tables;
DWORD g_documents = 0;
// The log of the latest document, for the lines that come after it is closed.
std::u16string g_lastLogPath;
std::string g_lastLog;

Script ReadScript() {
    Script script;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return script;
    script.jobFile = ReadText(key, u"JobFile");
    ReadDword(key, u"FailGetInterface", &script.failGetInterface);
    ReadDword(key, u"OmitWrite", &script.omitWrite);
    ReadDword(key, u"FailOpen", &script.failOpen);
    ReadDword(key, u"FailEndPage", &script.failEndPage);
    script.failWriteAfterSet = ReadDword(key, u"FailWriteAfter", &script.failWriteAfter);
    RegCloseKey(key);
    return script;
}

// Adds a line to the job's log; the file is rewritten unless told otherwise. Called with
// g_lock held.
void Record(Job& job, const std::string& line, bool save = true) {
    job.log += line;
    job.log += '\n';
    g_lastLogPath = job.path;
    g_lastLog = job.log;
    if (save) SaveLog(job.path, job.log);
}

Job* FindJob(std::uint64_t handle) {
    Job* job = reinterpret_cast<Job*>(static_cast<std::uintptr_t>(handle));
    return g_jobs.count(job) != 0 ? job : nullptr;
}

// Records on the spooler's job why its file is not written (the first reason stays).
void RecordFileError(const Job& job, DWORD error) {
    if (job.jobId != 0) QsvlSetJobError(job.jobId, error != ERROR_SUCCESS ? error : ERROR_CANTWRITE);
}

void FinishJob(Job& job) {
    if (job.finished) return;
    job.finished = true;
    if (job.file != INVALID_HANDLE_VALUE && job.lost)
        CloseHandle(job.file);  // abandoned: the file misses the bytes of the failed write
    else if (job.file != INVALID_HANDLE_VALUE && !QsvlCommitAtomicFile(job.file))
        RecordFileError(job, GetLastError());
    job.file = INVALID_HANDLE_VALUE;
}

// The names the driver hands over: the rest of the chain, ending with the output library.
std::string JoinNames(char** names) {
    std::string text;
    if (names == nullptr) return "(none)";
    for (std::size_t i = 0; names[i] != nullptr && i < 64; ++i) {
        if (i > 0) text += '|';
        text += names[i];
    }
    return text;
}

// ---------------------------------------------------------------------------
// The entries of the table

BOOL Open(std::uint64_t* handle, char** names) {
    try {
        if (handle == nullptr) return FALSE;
        *handle = 0;
        auto job = std::make_unique<Job>();
        job->script = ReadScript();
        if (job->script.jobFile.empty()) RemoveFilesOfEndedProcesses(kFilterFolder, u"FILTER");
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_documents;
        job->path = job->script.jobFile;
        if (job->path.empty())
            job->path = std::u16string(kFilterFolder) + u"FILTER" + DecimalText(g_documents) + u".HOST" +
                        DecimalText(GetCurrentProcessId()) + u".SPL";
        CreateParentFolders(job->path);
        Record(*job, "Open names=" + JoinNames(names));
        if (job->script.failOpen != 0) {
            Record(*job, "refused");
            return FALSE;
        }
        job->file = QsvlCreateAtomicFileW(job->path.c_str());
        if (job->file == INVALID_HANDLE_VALUE) {
            Record(*job, "cannot create the job file");
            return FALSE;
        }
        // The job carries its secrets (the PIN of a held job, passwords): the owner's only.
        QsvlMakeAtomicFilePrivate(job->file);
        Job* raw = job.release();
        g_jobs.insert(raw);
        *handle = reinterpret_cast<std::uintptr_t>(raw);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// A call that only takes the handle: logged, FALSE for an unknown handle (and for a refusal
// the script asks for, where the entry may refuse).
BOOL Simple(std::uint64_t handle, const char* entry, bool finish, bool close, bool mayRefuse = false) {
    try {
        std::lock_guard<std::mutex> guard(g_lock);
        Job* job = FindJob(handle);
        if (job == nullptr) return FALSE;
        if (finish || close) FinishJob(*job);
        const bool refuse = mayRefuse && job->script.failEndPage != 0;
        Record(*job, refuse ? std::string(entry) + " refused" : std::string(entry));
        if (close) {
            g_jobs.erase(job);
            delete job;
        }
        return refuse ? FALSE : TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL Close(std::uint64_t handle) { return Simple(handle, "Close", false, true); }

BOOL StartDoc(std::uint64_t handle, HANDLE printer, DWORD jobId) {
    try {
        std::lock_guard<std::mutex> guard(g_lock);
        Job* job = FindJob(handle);
        if (job == nullptr) return FALSE;
        Record(*job, "StartDoc job=" + std::to_string(jobId) + (printer != nullptr ? "" : " printer=null"));
        job->jobId = jobId;
        QsvlSetJobFileW(jobId, job->path.c_str());
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL EndDoc(std::uint64_t handle) { return Simple(handle, "EndDoc", true, false); }
BOOL StartPage(std::uint64_t handle) { return Simple(handle, "StartPage", false, false); }

BOOL EndPage(std::uint64_t handle) { return Simple(handle, "EndPage", false, false, true); }

BOOL Write(std::uint64_t handle, const void* bytes, DWORD count, DWORD* written) {
    try {
        if (written != nullptr) *written = 0;
        std::lock_guard<std::mutex> guard(g_lock);
        Job* job = FindJob(handle);
        if (job == nullptr || written == nullptr || (bytes == nullptr && count != 0)) return FALSE;
        const bool full = job->script.failWriteAfterSet && job->written + count > job->script.failWriteAfter;
        if (job->finished || full || (count != 0 && !WriteAll(job->file, bytes, count))) {
            if (!job->finished) RecordFileError(*job, full ? ERROR_DISK_FULL : GetLastError());
            job->lost = job->lost || (!job->finished && !full);
            Record(*job, "Write " + std::to_string(count) + " failed");
            return FALSE;
        }
        job->written += count;
        *written = count;
        Record(*job, "Write " + std::to_string(count), false);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

template <typename Fn>
void PutEntry(BYTE* table, std::size_t offset, Fn fn) {
    void* p = reinterpret_cast<void*>(fn);
    std::memcpy(table + offset, &p, sizeof p);
}

}  // namespace

QXFILTER_EXPORT BOOL IQSVLGetInterface(DWORD version, void** table) {
    try {
        if (table == nullptr) return FALSE;
        *table = nullptr;
        const Script script = ReadScript();
        if (version != kInterfaceVersion || script.failGetInterface != 0) return FALSE;
        auto* bytes = new BYTE[kTableBytes]();
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(kInterfaceVersion >> (8 * i));
        PutEntry(bytes, 4, &Open);
        PutEntry(bytes, 12, &Close);
        PutEntry(bytes, 20, &StartDoc);
        PutEntry(bytes, 28, &EndDoc);
        PutEntry(bytes, 36, &StartPage);
        PutEntry(bytes, 44, &EndPage);
        if (script.omitWrite == 0) PutEntry(bytes, 52, &Write);
        std::lock_guard<std::mutex> guard(g_lock);
        g_tables.insert(bytes);
        *table = bytes;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Takes back a table handed out; FALSE for anything else.
QXFILTER_EXPORT BOOL IQSVLDisposeInterface(void* table) {
    try {
        std::lock_guard<std::mutex> guard(g_lock);
        if (table == nullptr || g_tables.erase(table) == 0) return FALSE;
        delete[] static_cast<BYTE*>(table);
        if (!g_lastLogPath.empty()) {
            g_lastLog += "Dispose\n";
            SaveLog(g_lastLogPath, g_lastLog);
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}
