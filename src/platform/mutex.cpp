// Mutexes of the platform stand-in. A mutex belongs to one thread at a time and may be taken
// again by it (a recursion count). A named mutex also excludes the other processes of the
// machine root: it is a lock file <root>/locks/mutex-<name>.lock, private to the machine's
// user (mode 0600 in a 0700 folder) whatever security attributes the caller passes.
//   byte 0     write-locked (open-file-description lock) by the owning process
//   byte 1     read-locked by every process holding a handle, so the mutex "exists" while
//              any process has it open
//   byte 2     write-locked for a moment while a process reads and changes bytes 8-15
//   bytes 8-11 the owner's process id while owned, 0 after a proper release; written only
//              while other processes have the mutex open, since only they can see it
//   bytes 12-15 proper releases counted while other processes had the mutex open
//   byte 16    the security its creator gave: 0 none, 1 a descriptor without DACL, 2 a null
//              DACL, 3 a DACL, whose length (bytes 20-23) and bytes (from 24) follow
// A mutex created with a DACL is opened again (CreateMutexW asks for MUTEX_ALL_ACCESS,
// OpenMutexW for what its caller asks) only when the DACL grants the rights asked for to the
// current user, who is the mutex's owner in the stand-in (implicit READ_CONTROL and WRITE_DAC);
// a refusal answers ERROR_ACCESS_DENIED. The rights of an open handle are not checked again.
// The kernel drops the locks of a process that ends; the next owner then finds the owner mark
// still set and gets WAIT_ABANDONED. A process that opens the mutex while another owns it
// unmarked (taken while nobody else had it open) notes the release count: if the count has not
// moved when it takes the mutex, that owner ended without releasing. So a process that takes
// and releases a mutex nobody else holds open writes nothing into the file. A thread that ends while owning abandons the mutex the
// same way. "Global\" and "Local\" name one namespace. After fork() the child reopens the
// file, so parent and child exclude each other.
#include "plat_internal.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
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
constexpr off_t kGuardByte = 2;
constexpr off_t kMarkOffset = 8;
constexpr off_t kSecurityOffset = 16;
constexpr off_t kDaclLengthOffset = 20;
constexpr off_t kDaclOffset = 24;

// What the creator's security attributes said.
enum : BYTE { kNoDescriptor = 0, kNoDacl = 1, kNullDacl = 2, kDaclList = 3 };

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
    // Another process owned the mutex without a mark when this one opened it; the release
    // count then was releasesSeen.
    bool ownerUnmarked = false;
    std::uint32_t releasesSeen = 0;
    BYTE security = kNoDescriptor;
    std::vector<BYTE> dacl;  // with kDaclList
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

// The owner mark and the release count (bytes 8-15).
struct Mark {
    std::uint32_t owner = 0;
    std::uint32_t releases = 0;
    bool operator==(const Mark&) const = default;
};

Mark ReadMark(int fd) {
    Mark mark;
    std::uint32_t bytes[2] = {};
    if (::pread(fd, bytes, sizeof bytes, kMarkOffset) == static_cast<ssize_t>(sizeof bytes)) mark = {bytes[0], bytes[1]};
    return mark;
}

// Writes the mark when it differs from the file's (was).
void WriteMark(int fd, const Mark& was, const Mark& mark) {
    if (mark == was) return;
    const std::uint32_t bytes[2] = {mark.owner, mark.releases};
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, bytes, sizeof bytes, kMarkOffset);
}

// Holds the guard byte while the mark is read and changed, so that an opening process sees the
// owner and the count of one moment.
class MarkGuard {
public:
    explicit MarkGuard(int fd) : fd_(fd) { LockByte(fd_, F_WRLCK, kGuardByte, true); }
    ~MarkGuard() { LockByte(fd_, F_UNLCK, kGuardByte, false); }
    MarkGuard(const MarkGuard&) = delete;
    MarkGuard& operator=(const MarkGuard&) = delete;

private:
    int fd_;
};

// The security record the lock file holds, as WriteSecurity lays it out; empty when the file
// holds none (too short).
std::vector<BYTE> StoredSecurity(int fd, DWORD length) {
    std::vector<BYTE> record(kDaclOffset + length);
    const ssize_t n = ::pread(fd, record.data(), record.size(), 0);
    if (n != static_cast<ssize_t>(record.size())) record.clear();
    return record;
}

// The security the creator gave, kept in the lock file for the processes that open it later. A
// file that holds this record already (the same creator's mutex made again) is not written.
void WriteSecurity(MutexCore& core) {
    const BYTE state = core.security;
    const DWORD length = static_cast<DWORD>(core.dacl.size());
    const std::vector<BYTE> stored = StoredSecurity(core.fd, length);
    if (!stored.empty() && stored[kSecurityOffset] == state &&
        std::memcmp(&stored[kDaclLengthOffset], &length, sizeof length) == 0 &&
        (length == 0 || std::memcmp(&stored[kDaclOffset], core.dacl.data(), length) == 0))
        return;
    bool ok = ::pwrite(core.fd, &state, 1, kSecurityOffset) == 1 &&
              ::pwrite(core.fd, &length, sizeof length, kDaclLengthOffset) == static_cast<ssize_t>(sizeof length);
    if (ok && length != 0)
        ok = ::pwrite(core.fd, core.dacl.data(), length, kDaclOffset) == static_cast<ssize_t>(length);
    (void)ok;
}

// Reads what WriteSecurity kept; a damaged record keeps nothing.
void ReadSecurity(MutexCore& core) {
    BYTE state = kNoDescriptor;
    DWORD length = 0;
    core.security = kNoDescriptor;
    core.dacl.clear();
    if (::pread(core.fd, &state, 1, kSecurityOffset) != 1 || state > kDaclList) return;
    if (state != kDaclList) {
        core.security = state;
        return;
    }
    if (::pread(core.fd, &length, sizeof length, kDaclLengthOffset) != static_cast<ssize_t>(sizeof length) ||
        length < sizeof(ACL) || length > 0xFFFF)
        return;
    std::vector<BYTE> dacl(length);
    if (::pread(core.fd, dacl.data(), length, kDaclOffset) != static_cast<ssize_t>(length)) return;
    if (!IsValidAcl(reinterpret_cast<PACL>(dacl.data()))) return;
    core.security = kDaclList;
    core.dacl = std::move(dacl);
}

// The security attributes of a creation as the core keeps them; false for a damaged descriptor.
bool TakeSecurity(const SECURITY_ATTRIBUTES* attributes, BYTE& state, std::vector<BYTE>& dacl) {
    state = kNoDescriptor;
    dacl.clear();
    if (attributes == nullptr || attributes->lpSecurityDescriptor == nullptr) return true;
    if (!IsValidSecurityDescriptor(attributes->lpSecurityDescriptor)) return false;
    const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
    if (!(sd->Control & SE_DACL_PRESENT)) {
        state = kNoDacl;
    } else if (sd->Dacl == nullptr) {
        state = kNullDacl;
    } else {
        const auto* bytes = reinterpret_cast<const BYTE*>(sd->Dacl);
        dacl.assign(bytes, bytes + sd->Dacl->AclSize);
        state = kDaclList;
    }
    return true;
}

// Whether the current user may open the mutex for these rights.
bool MayOpen(const MutexCore& core, DWORD desired) {
    if (core.security != kDaclList) return true;  // no DACL, or a null one: every right
    GENERIC_MAPPING mapping = {STANDARD_RIGHTS_READ | MUTEX_MODIFY_STATE, STANDARD_RIGHTS_WRITE,
                               READ_CONTROL | SYNCHRONIZE, MUTEX_ALL_ACCESS};
    const bool maximum = (desired & MAXIMUM_ALLOWED) != 0;
    ACCESS_MASK wanted = desired & ~static_cast<ACCESS_MASK>(MAXIMUM_ALLOWED);
    MapGenericMask(&wanted, &mapping);
    const ACCESS_MASK granted = GrantedByDacl(reinterpret_cast<const ACL*>(core.dacl.data()), true, mapping);
    return (wanted & ~granted) == 0 && (wanted != 0 || (maximum && granted != 0));
}

// Opens the lock file and joins the processes holding the mutex open; answers whether some
// other process already had it open.
bool OpenLockFile(MutexCore& core, bool& existed) {
    core.fd = ::open(core.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (core.fd < 0) return false;
    struct stat st {};
    if (::fstat(core.fd, &st) != 0 || (st.st_mode & 07777) != 0600) ::fchmod(core.fd, 0600);
    core.pid = ::getpid();
    core.ownerUnmarked = false;
    const MarkGuard guard(core.fd);
    existed = HeldElsewhere(core.fd, kOpenByte);
    LockByte(core.fd, F_RDLCK, kOpenByte, false);
    const Mark mark = ReadMark(core.fd);
    if (!existed && LockByte(core.fd, F_WRLCK, kOwnerByte, false)) {
        // A new mutex: an owner mark left by an earlier generation of it does not count. A mark
        // already clear is left as it is, so the file is not written.
        WriteMark(core.fd, mark, {0, mark.releases});
        LockByte(core.fd, F_UNLCK, kOwnerByte, false);
    } else if (existed && mark.owner == 0 && HeldElsewhere(core.fd, kOwnerByte)) {
        // Owned by a process that saw nobody else: only the count tells its proper release.
        core.ownerUnmarked = true;
        core.releasesSeen = mark.releases;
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
            if (core->named && core->fd >= 0 && core->pid == ::getpid()) {
                // The owner mark stays, or is set, so that other processes see the abandonment.
                const MarkGuard guard(core->fd);
                const Mark mark = ReadMark(core->fd);
                if (mark.owner == 0) WriteMark(core->fd, mark, {static_cast<std::uint32_t>(::getpid()), mark.releases});
                LockByte(core->fd, F_UNLCK, kOwnerByte, false);
            }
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
        const MarkGuard guard(fd);
        const Mark mark = ReadMark(fd);
        if (mark.owner != 0 || (core->ownerUnmarked && mark.releases == core->releasesSeen)) abandoned = true;
        core->ownerUnmarked = false;
        // The mark is for the other processes: with none holding the mutex open it stays clear.
        const bool watched = HeldElsewhere(fd, kOpenByte);
        WriteMark(fd, mark, {watched ? static_cast<std::uint32_t>(::getpid()) : 0u, mark.releases});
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
        const MarkGuard guard(core->fd);
        const Mark mark = ReadMark(core->fd);
        // Processes that opened the mutex while it was owned without a mark learn of the proper
        // release by the count.
        const bool watched = HeldElsewhere(core->fd, kOpenByte);
        WriteMark(core->fd, mark, {0, watched ? mark.releases + 1 : mark.releases});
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

// Finds or opens the named mutex; create decides whether a missing one is made, with the
// security given (kept only when this call makes it).
std::shared_ptr<MutexCore> NamedCore(const std::u16string& name, bool create, bool& existed, DWORD& error,
                                     BYTE security = kNoDescriptor, const std::vector<BYTE>& dacl = {}) {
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
    if (existed) {
        ReadSecurity(*core);
    } else {
        core->security = security;
        core->dacl = dacl;
        WriteSecurity(*core);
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
    BYTE security = kNoDescriptor;
    std::vector<BYTE> dacl;
    if (!TakeSecurity(lpMutexAttributes, security, dacl)) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return nullptr;
    }
    auto core = NamedCore(name, true, existed, error, security, dacl);
    if (!core) {
        SetLastError(error);
        return nullptr;
    }
    // An existing mutex is opened for every right; its DACL may refuse that.
    if (existed && !MayOpen(*core, MUTEX_ALL_ACCESS)) {
        SetLastError(ERROR_ACCESS_DENIED);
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
    if (!MayOpen(*core, dwDesiredAccess)) {
        SetLastError(ERROR_ACCESS_DENIED);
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

bool PlatGetMutexSecurity(std::u16string_view name, PlatMutexSecurity& out) {
    out = PlatMutexSecurity{};
    std::u16string plain;
    DWORD error = ERROR_SUCCESS;
    if (!MutexName(name, plain, error)) return false;
    std::shared_ptr<MutexCore> core;
    {
        std::lock_guard lock(g_namedMutex);
        auto it = g_named.find(RootDir() + "|" + ToUtf8(plain));
        if (it != g_named.end()) core = it->second.lock();
    }
    if (!core) return false;
    std::lock_guard lock(core->m);
    out.descriptorGiven = core->security != kNoDescriptor;
    out.daclPresent = core->security == kNullDacl || core->security == kDaclList;
    out.daclNull = core->security == kNullDacl;
    out.dacl = core->dacl;
    return true;
}
