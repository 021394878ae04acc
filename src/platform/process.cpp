// Process creation of the platform stand-in (see <platform/process.h>): a program file of the
// machine root runs as a host process started with posix_spawn; its handle waits with
// waitpid. Only native executables (ELF) and scripts ("#!") with their execute bit start.
#include "plat_internal.h"

#include <platform/process.h>
#include <platform/process_control.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace plat {

namespace {

// One started process, shared by its process and thread handles. The status is taken from
// waitpid once; later queries read the kept status.
struct ProcessState {
    std::mutex mutex;
    pid_t pid = -1;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;

    // True when the process has ended (reaped now or before).
    bool Poll(bool block) {
        std::lock_guard lock(mutex);
        if (ended) return true;
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got != pid) return false;
        ended = true;
        if (WIFEXITED(status)) exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status)) exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        else exitCode = 0;
        return true;
    }
};

struct ProcessObject : KernelObject {
    explicit ProcessObject(std::shared_ptr<ProcessState> s) : KernelObject(ObjectKind::Process), state(std::move(s)) {}
    ~ProcessObject() override {
        // A process nobody waits for any more is reaped when it has ended, so it does not
        // stay behind as a zombie of this process.
        if (state.use_count() == 1) state->Poll(false);
    }
    std::shared_ptr<ProcessState> state;
};

std::mutex g_startsMutex;
std::vector<PlatProcessStart> g_starts;

// The words of a command line: blanks separate words, double quotes group them (a quote
// itself is dropped; "\"" gives a quote).
std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> words;
    std::u16string word;
    bool inQuotes = false;
    bool any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'\\' && i + 1 < line.size() && line[i + 1] == u'"') {
            word += u'"';
            any = true;
            ++i;
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == u' ' || c == u'\t') && !inQuotes) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// Whether the host file is a program this stand-in runs: a regular file with an execute
// bit that starts with the ELF mark or "#!".
bool IsRunnable(const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return false;
    const int fd = OpenRegularHostFile(host, O_RDONLY);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return true;
    return got >= 2 && head[0] == '#' && head[1] == '!';
}

// The child's environment: the caller's block (8-bit or UTF-16, "name=value" entries ended
// by an empty one), or the host's own.
std::vector<std::string> EnvironmentOf(LPVOID block, DWORD flags) {
    std::vector<std::string> env;
    if (block == nullptr) {
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
        return env;
    }
    if (flags & CREATE_UNICODE_ENVIRONMENT) {
        for (auto p = static_cast<const char16_t*>(block); *p != 0;) {
            std::u16string_view entry(p);
            env.push_back(ToUtf8(entry));
            p += entry.size() + 1;
        }
    } else {
        for (auto p = static_cast<const char*>(block); *p != 0;) {
            std::string_view entry(p);
            env.push_back(ToUtf8(DecodeBytes(entry, CP_ACP)));
            p += entry.size() + 1;
        }
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool WaitOnProcessHandle(HANDLE handle, DWORD milliseconds, DWORD& result) {
    auto object = HandleAs<ProcessObject>(handle, ObjectKind::Process);
    if (object == nullptr) return false;
    ProcessState& state = *object->state;
    if (milliseconds == INFINITE) {
        result = state.Poll(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
        return true;
    }
    // A bounded wait polls; the wait is real time, as a process runs in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (state.Poll(false)) {
            result = WAIT_OBJECT_0;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result = WAIT_TIMEOUT;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace plat

using namespace plat;

std::vector<PlatProcessStart> PlatGetProcessStarts() {
    std::lock_guard lock(g_startsMutex);
    return g_starts;
}

void PlatClearProcessStarts() {
    std::lock_guard lock(g_startsMutex);
    g_starts.clear();
}

extern "C" {

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                           LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    if (lpStartupInfo == nullptr || lpProcessInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::u16string> words = SplitCommandLine(View(lpCommandLine));
    std::u16string program;
    if (lpApplicationName != nullptr && lpApplicationName[0] != 0) {
        program = lpApplicationName;
    } else if (!words.empty()) {
        program = words.front();
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    ResolvedPath resolved;
    DWORD error = 0;
    if (!ResolvePath(program, resolved, error)) {
        SetLastError(error);
        return FALSE;
    }
    if (!resolved.exists) {
        SetLastError(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (HostIsDirectory(resolved.host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!IsRunnable(resolved.host)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    ResolvedPath folder;
    if (lpCurrentDirectory != nullptr) {
        if (!ResolvePath(View(lpCurrentDirectory), folder, error) || !folder.exists ||
            !HostIsDirectory(folder.host)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
    }

    // argv: the program's host path, then the command line's words after the program's own.
    std::vector<std::string> args{resolved.host};
    for (size_t i = 1; i < words.size(); ++i) args.push_back(ToUtf8(words[i]));
    std::vector<std::string> env = EnvironmentOf(lpEnvironment, dwCreationFlags);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    WriteKeptRegistryChanges();  // the new process reads the registry as this one left it
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (lpCurrentDirectory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder.host.c_str());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, resolved.host.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(rc == ENOEXEC ? ERROR_BAD_EXE_FORMAT : ErrorFromErrno(rc));
        return FALSE;
    }

    auto state = std::make_shared<ProcessState>();
    state->pid = pid;
    lpProcessInformation->hProcess = AddHandle(std::make_shared<ProcessObject>(state));
    lpProcessInformation->hThread = AddHandle(std::make_shared<ProcessObject>(state));
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);

    PlatProcessStart start;
    start.program = resolved.full;
    start.commandLine = std::u16string(View(lpCommandLine));
    start.currentDirectory = lpCurrentDirectory != nullptr ? folder.full : std::u16string();
    start.startupFlags = lpStartupInfo->dwFlags;
    start.showWindow = lpStartupInfo->wShowWindow;
    start.creationFlags = dwCreationFlags;
    start.inheritHandles = bInheritHandles;
    {
        std::lock_guard lock(g_startsMutex);
        g_starts.push_back(std::move(start));
    }
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hProcess == CurrentProcessPseudoHandle()) {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto object = HandleAs<ProcessObject>(hProcess, ObjectKind::Process);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->state->Poll(false);
    std::lock_guard lock(object->state->mutex);
    *lpExitCode = object->state->exitCode;
    return TRUE;
}

}  // extern "C"
