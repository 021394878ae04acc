// Mutexes of the platform stand-in. A mutex belongs to one thread at a time and may be taken
// again by it (a recursion count). A named mutex also excludes the other processes of the
// machine root: it is a lock file <root>/locks/mutex-<name>.lock, private to the machine's
// user (mode 0600 in a 0700 folder) whatever security attributes the caller passes.
//   byte 0     write-locked (open-file-description lock) by the owning process
//   byte 1     read-locked by every process holding a handle, so the mutex "exists" while
//              any process has it open
//   bytes 8-15 the owner's process id while owned, 0 after a proper release
// The kernel drops the locks of a process that ends; the next owner then finds the owner mark
// still set and gets WAIT_ABANDONED. A thread that ends while owning abandons the mutex the
// same way. "Global\" and "Local\" name one namespace. After fork() the child reopens the
// file, so parent and child exclude each other.
#include "plat_internal.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr off_t kOwnerByte = 0;
constexpr off_t kOpenByte = 1;
constexpr off_t kMarkOffset = 8;

struct MutexCore {
    ~MutexCore() {
        if (fd >= 0) ::close(fd);
    }
    std::mutex m;
    std::condition_variable cv;
    bool owned = false;
    std::thread::id owner;
    DWORD recursion = 0;
    bool abandoned = false;  // the previous owner thread ended without releasing
    bool named = false;
    std::string lockPath;
    int fd = -1;
    pid_t pid = 0;  // process that opened fd
};

struct MutexObject : KernelObject {
    MutexObject() : KernelObject(ObjectKind::Mutex) {}
    std::shared_ptr<MutexCore> core;
};

bool LockByte(int fd, short type, off_t at, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool HeldElsewhere(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

std::uint64_t ReadMark(int fd) {
    std::uint64_t mark = 0;
    if (::pread(fd, &mark, sizeof mark, kMarkOffset) != static_cast<ssize_t>(sizeof mark)) mark = 0;
    return mark;
}

void WriteMark(int fd, std::uint64_t mark) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, &mark, sizeof mark, kMarkOffset);
}

// Opens the lock file and joins the processes holding the mutex open; answers whether some
// other process already had it open.
bool OpenLockFile(MutexCore& core, bool& existed) {
    core.fd = ::open(core.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (core.fd < 0) return false;
    ::fchmod(core.fd, 0600);
    core.pid = ::getpid();
    existed = HeldElsewhere(core.fd, kOpenByte);
    LockByte(core.fd, F_RDLCK, kOpenByte, false);
    if (!existed && LockByte(core.fd, F_WRLCK, kOwnerByte, false)) {
        // A new mutex: an owner mark left by an earlier generation of it does not count.
        WriteMark(core.fd, 0);
        LockByte(core.fd, F_UNLCK, kOwnerByte, false);
    }
    return true;
}

// In a child after fork(): a file description of its own, and nothing owned.
void AfterForkLocked(MutexCore& core) {
    if (!core.named || core.pid == ::getpid()) return;
    if (core.fd >= 0) ::close(core.fd);
    core.fd = -1;
    core.owned = false;
    core.recursion = 0;
    core.abandoned = false;
    bool existed = false;
    OpenLockFile(core, existed);
}

// Mutexes the current thread owns; whatever is still owned when the thread ends is abandoned.
struct OwnedMutexes {
    std::vector<std::shared_ptr<MutexCore>> cores;
    ~OwnedMutexes() {
        const auto self = std::this_thread::get_id();
        for (auto& core : cores) {
            std::lock_guard lock(core->m);
            if (!core->owned || core->owner != self) continue;
            core->owned = false;
            core->recursion = 0;
            core->abandoned = true;
            if (core->named && core->fd >= 0 && core->pid == ::getpid())
                LockByte(core->fd, F_UNLCK, kOwnerByte, false);  // the owner mark stays
            core->cv.notify_one();
        }
    }
};
thread_local OwnedMutexes t_owned;

bool AcquireFile(int fd, DWORD milliseconds, Clock::time_point deadline) {
    if (milliseconds == INFINITE) return LockByte(fd, F_WRLCK, kOwnerByte, true);
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (LockByte(fd, F_WRLCK, kOwnerByte, false)) return true;
        if (errno != EAGAIN && errno != EACCES) return false;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

DWORD Acquire(const std::shared_ptr<MutexCore>& core, DWORD milliseconds) {
    const auto deadline =
        milliseconds == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(core->m);
    AfterForkLocked(*core);
    if (core->owned && core->owner == self) {
        ++core->recursion;
        return WAIT_OBJECT_0;
    }
    while (core->owned) {
        if (milliseconds == INFINITE) {
            core->cv.wait(lock);
        } else if (core->cv.wait_until(lock, deadline) == std::cv_status::timeout && core->owned) {
            return WAIT_TIMEOUT;
        }
    }
    core->owned = true;  // claimed in this process; another process may still hold the file
    core->owner = self;
    core->recursion = 0;
    bool abandoned = core->abandoned;
    core->abandoned = false;
    if (core->named) {
        const int fd = core->fd;
        lock.unlock();
        const bool got = fd >= 0 && AcquireFile(fd, milliseconds, deadline);
        lock.lock();
        if (!got) {
            core->owned = false;
            core->cv.notify_one();
            return WAIT_TIMEOUT;
        }
        if (ReadMark(fd) != 0) abandoned = true;
        WriteMark(fd, static_cast<std::uint64_t>(::getpid()));
    }
    core->recursion = 1;
    t_owned.cores.push_back(core);
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool Release(const std::shared_ptr<MutexCore>& core) {
    std::lock_guard lock(core->m);
    AfterForkLocked(*core);
    if (!core->owned || core->owner != std::this_thread::get_id()) return false;
    if (--core->recursion > 0) return true;
    if (core->named) {
        WriteMark(core->fd, 0);
        LockByte(core->fd, F_UNLCK, kOwnerByte, false);
    }
    core->owned = false;
    core->cv.notify_one();
    auto& owned = t_owned.cores;
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (*it == core) {
            owned.erase(it);
            break;
        }
    }
    return true;
}

std::mutex g_namedMutex;
std::map<std::string, std::weak_ptr<MutexCore>> g_named;

// The name without its namespace prefix; false for names the stand-in cannot hold.
bool MutexName(std::u16string_view name, std::u16string& out, DWORD& error) {
    for (std::u16string_view prefix : {u"Global\\", u"Local\\"}) {
        if (name.size() >= prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    if (name.find(u'\\') != std::u16string_view::npos) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    out = std::u16string(name);
    return true;
}

HANDLE NewHandle(std::shared_ptr<MutexCore> core) {
    auto object = std::make_shared<MutexObject>();
    object->core = std::move(core);
    return AddHandle(object);
}

// Finds or opens the named mutex; create decides whether a missing one is made.
std::shared_ptr<MutexCore> NamedCore(const std::u16string& name, bool create, bool& existed, DWORD& error) {
    const std::string key = RootDir() + "|" + ToUtf8(name);
    std::lock_guard lock(g_namedMutex);
    if (auto core = g_named[key].lock()) {
        existed = true;
        return core;
    }
    auto core = std::make_shared<MutexCore>();
    core->named = true;
    core->lockPath = RootSubdir("locks") + "/mutex-" + EncodeFileName(name) + ".lock";
    if (!create && !HostExists(core->lockPath)) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    if (!OpenLockFile(*core, existed)) {
        error = ErrorFromErrno(errno);
        return nullptr;
    }
    if (!create && !existed) {
        error = ERROR_FILE_NOT_FOUND;  // nobody holds it open: it does not exist
        return nullptr;
    }
    g_named[key] = core;
    return core;
}

}  // namespace

bool WaitOnMutexHandle(HANDLE handle, DWORD milliseconds, DWORD& result) {
    auto object = HandleAs<MutexObject>(handle, ObjectKind::Mutex);
    if (!object) return false;
    result = Acquire(object->core, milliseconds);
    return true;
}

}  // namespace plat

using namespace plat;

extern "C" {

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName) {
    if (lpName == nullptr || *lpName == 0) {
        auto core = std::make_shared<MutexCore>();
        HANDLE handle = NewHandle(core);
        if (bInitialOwner) Acquire(core, 0);
        SetLastError(ERROR_SUCCESS);
        return handle;
    }
    std::u16string name;
    DWORD error = ERROR_SUCCESS;
    bool existed = false;
    if (!MutexName(View(lpName), name, error)) {
        SetLastError(error);
        return nullptr;
    }
    auto core = NamedCore(name, true, existed, error);
    if (!core) {
        SetLastError(error);
        return nullptr;
    }
    HANDLE handle = NewHandle(core);
    if (bInitialOwner && !existed) Acquire(core, 0);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName) {
    std::u16string name;
    DWORD error = ERROR_SUCCESS;
    bool existed = false;
    if (lpName == nullptr || *lpName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!MutexName(View(lpName), name, error)) {
        SetLastError(error);
        return nullptr;
    }
    auto core = NamedCore(name, false, existed, error);
    if (!core) {
        SetLastError(error);
        return nullptr;
    }
    return NewHandle(core);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    auto object = HandleAs<MutexObject>(hMutex, ObjectKind::Mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!Release(object->core)) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
