// Host file helpers of the platform stand-in: errno to Windows error codes, whole-file reads,
// atomic replacement (a new temporary file beside the target, then rename) with the clean-up
// of temporary files killed writers left, folder creation, file times and the root's lock
// files.
#include "plat_internal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
// FILETIME of 1970-01-01 00:00:00 UTC.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;
}  // namespace

DWORD ErrorFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ENODEV:
        case ENXIO: return ERROR_BAD_FILE_TYPE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EBUSY:
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        default: return ERROR_GEN_FAILURE;
    }
}

namespace {

// ---- Files read, kept while unchanged -----------------------------------------------------
//
// A file read whole is kept with its identity (device, inode, size, modification and change
// times) and served again while a stat of its path gives the same identity, so that a file
// read many times in one command is opened once. A change by any process, in place or by a
// rename, gives a new identity. Times are taken with the kernel's coarse clock, so a file
// changed in place twice within one tick at the same size would keep its identity: a file
// changed less than kSettledNs before it was read is therefore not kept, and is read again
// the next time.
HostFileIdentity IdentityOf(const struct stat& st) {
    return HostFileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

constexpr long long kSettledNs = 100'000'000;  // 0.1 s, well above any file system's time step
constexpr size_t kKeptFileBytes = 1u << 20;    // larger files are read each time
constexpr size_t kKeptFiles = 256;

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

// Whether a file last changed at these times has settled by now.
bool Settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long newest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    return Nanoseconds(now) - newest >= kSettledNs;
}

struct KeptFile {
    HostFileIdentity identity;
    std::string bytes;
};

struct FileKeeper {
    std::mutex lock;
    std::unordered_map<std::string, KeptFile> files;
};

FileKeeper& Keeper() {
    static auto* keeper = new FileKeeper;  // outlives every static destructor
    return *keeper;
}

bool FindKept(const std::string& path, size_t limit, std::string& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FileKeeper& k = Keeper();
    std::lock_guard guard(k.lock);
    const auto it = k.files.find(path);
    if (it == k.files.end()) return false;
    if (!(it->second.identity == IdentityOf(st))) {
        k.files.erase(it);
        return false;
    }
    if (it->second.bytes.size() > limit) return false;
    out = it->second.bytes;
    return true;
}

void Keep(const std::string& path, const struct stat& st, const std::string& bytes) {
    FileKeeper& k = Keeper();
    std::lock_guard guard(k.lock);
    if (bytes.size() > kKeptFileBytes || static_cast<off_t>(bytes.size()) != st.st_size || !Settled(st)) {
        k.files.erase(path);
        return;
    }
    if (k.files.size() >= kKeptFiles && k.files.find(path) == k.files.end()) k.files.clear();
    k.files.insert_or_assign(path, KeptFile{IdentityOf(st), bytes});
}

void ForgetKept(const std::string& path) {
    FileKeeper& k = Keeper();
    std::lock_guard guard(k.lock);
    k.files.erase(path);
}

}  // namespace

bool StatHostFile(const std::string& path, HostFileIdentity& identity, bool* settled) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = IdentityOf(st);
    if (settled) *settled = Settled(st);
    return true;
}

bool ReadHostFile(const std::string& path, std::string& out, int* err, size_t limit) {
    out.clear();
    if (FindKept(path, limit, out)) {
        if (err) *err = 0;
        return true;
    }
    // O_NONBLOCK: a FIFO without a writer must not hang the open before its type is seen.
    const int fd = OpenRegularHostFile(path, O_RDONLY);
    if (fd < 0) {
        if (err) *err = errno;
        return false;
    }
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno
                          : static_cast<unsigned long long>(st.st_size) > limit ? EFBIG
                                                                                 : 0;
    if (statError != 0) {
        ::close(fd);
        if (err) *err = statError;
        return false;
    }
    // Read at most one byte past the limit, so that a file that grows while it is read is
    // refused rather than read without end. Room for one byte more than the file holds lets
    // the read that meets its end do so without growing the buffer.
    out.resize(std::min<size_t>(static_cast<size_t>(st.st_size), limit) + 1);
    size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (out.size() > limit) break;
            out.resize(out.size() + std::min<size_t>(65536, limit + 1 - out.size()));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            out.clear();
            if (err) *err = e;
            return false;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(have);
    if (have > limit) {
        out.clear();
        if (err) *err = EFBIG;
        return false;
    }
    Keep(path, st, out);
    if (err) *err = 0;
    return true;
}

bool HostFileHolds(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & S_IWUSR) == 0 || static_cast<unsigned long long>(st.st_size) != bytes.size())
        return false;
    if (mode && (st.st_mode & 07777) != *mode) return false;
    std::string have;
    return ReadHostFile(path, have, nullptr, bytes.size()) && have == bytes;
}

int ReplaceRefusal(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if ((st.st_mode & S_IWUSR) == 0) return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) return EACCES;
    return 0;
}

int OpenRegularHostFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // A regular file never blocks; the flag is dropped so later reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// ---- Atomic writes ------------------------------------------------------------------------

namespace {

// When the platform library was loaded: temporary files last changed before it belong to an
// earlier process. Kept to the nanosecond: a writer killed within the same second as this
// process started must not pass for a live one.
const timespec g_loadTime = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A temporary file whose writer is gone is removed once it is this old, even when the
// process that finds it started before it was written.
constexpr std::time_t kStaleAge = 10 * 60;

// Longest part of the target's name a temporary name repeats, in bytes, so that the
// temporary name stays within the host's 255-byte limit.
constexpr size_t kTempBaseBytes = 200;

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The writer's process id of a temporary name of ours (".<name>.tmp<pid>-<6 letters or
// digits>"), or 0 for any other name.
pid_t TempNameOwner(std::string_view name) {
    if (name.size() < 14 || name[0] != '.') return 0;
    const std::string_view suffix = name.substr(name.size() - 7);
    if (suffix[0] != '-') return 0;
    for (const char c : suffix.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    const size_t tmp = name.rfind(".tmp", name.size() - 7);
    if (tmp == std::string_view::npos || tmp == 0) return 0;
    const std::string_view digits = name.substr(tmp + 4, name.size() - 7 - tmp - 4);
    if (digits.empty() || digits.size() > 9) return 0;
    long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

// Whether a name is the temporary name earlier versions of the writer used
// (".<name>.tmp" and six letters or digits, without the writer's process id).
bool IsLegacyTempName(std::string_view name) {
    if (name.size() < 12 || name[0] != '.') return false;
    if (name.substr(name.size() - 10, 4) != ".tmp") return false;
    for (const char c : name.substr(name.size() - 6))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The rule for removing temporary files left in a folder (by a killed writer): a regular file
// of this user with our temporary name, whose writer process no longer exists, and which was
// last changed before this process loaded the platform or more than kStaleAge ago; a file of
// the earlier versions' name only when it is more than kStaleAge old. A live
// writer's file is never touched: its process exists, or (a writer this process cannot see,
// in another process namespace sharing the root) it keeps changing the file as it writes.
void RemoveStaleTemps(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const pid_t self = ::getpid();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TempNameOwner(entry->d_name);
        // An earlier version's name carries no process id: only its age can tell that its
        // writer is gone.
        const bool legacy = owner <= 0 && IsLegacyTempName(entry->d_name);
        if (!legacy) {
            if (owner <= 0 || owner == self) continue;
            if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const bool old = st.st_mtime + kStaleAge < now;
        if (old || (!legacy && Before(st.st_mtim, g_loadTime))) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string RandomLetters(size_t count) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No random bytes: time and a counter still make the name unlikely to be taken.
        static std::atomic<unsigned> counter{0};
        const auto seed = static_cast<unsigned long long>(std::time(nullptr)) * 2654435761u + counter++;
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> ((i * 5) % 64));
    }
    std::string out;
    for (size_t i = 0; i < count; ++i) out += kLetters[bytes[i % sizeof bytes] % (sizeof kLetters - 1)];
    return out;
}

}  // namespace

// A write of bytes the file holds already is left out; the folder's left-over temporary files
// are cleared all the same, as the write would have done.
bool LeaveUnchanged(const std::string& path, std::string_view bytes, std::optional<unsigned> mode) {
    if (!HostFileHolds(path, bytes, mode)) return false;
    RemoveStaleTemps(Folder(path));
    return true;
}

bool IsAtomicTempName(std::string_view name) { return TempNameOwner(name) > 0; }

AtomicHostFile::~AtomicHostFile() { Abandon(); }

bool AtomicHostFile::Open(const std::string& target, DWORD* error) {
    Abandon();
    const std::string folder = Folder(target);
    std::string base = BaseName(target);
    if (base.size() > kTempBaseBytes) {
        size_t cut = kTempBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 letters
        base.resize(cut);
    }
    RemoveStaleTemps(folder);
    const std::string prefix = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = prefix + RandomLetters(6);
        // A new file only: an existing name, a link planted at the name included, is never opened.
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(temp);
            target_ = target;
            if (error) *error = ERROR_SUCCESS;
            return true;
        }
        if (errno == EEXIST || errno == ELOOP) continue;
        errno_ = errno;
        if (error) *error = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
        return false;
    }
    errno_ = EEXIST;
    if (error) *error = ERROR_FILE_EXISTS;
    return false;
}

bool AtomicHostFile::Write(std::string_view bytes, DWORD* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            errno_ = errno;
            if (error) *error = fd_ < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// Writes the bytes of the temporary file `source` over the target itself, for a file whose
// owner a new file cannot take. Only the file seen as `old` is written (a file put in its
// place meanwhile is left alone), and it keeps its owner, group and mode. 0 or the errno.
int WriteInPlace(int source, const std::string& target, const struct stat& old) {
    const int out = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (out < 0) return errno;
    struct stat now {};
    int failure = 0;
    if (::fstat(out, &now) != 0) {
        failure = errno;
    } else if (!S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        failure = EBUSY;
    }
    char buffer[65536];
    off_t at = 0;
    while (failure == 0) {
        const ssize_t n = ::pread(source, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; failure == 0 && done < n;) {
            const ssize_t w = ::pwrite(out, buffer + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) failure = errno;
            else done += w;
        }
        at += n;
    }
    if (failure == 0 && ::ftruncate(out, at) != 0) failure = errno;
    if (failure == 0 && ::fsync(out) != 0) failure = errno;
    if (::close(out) != 0 && failure == 0) failure = errno;
    return failure;
}

}  // namespace

bool AtomicHostFile::Commit(DWORD* error, bool replace) {
    if (fd_ < 0) {
        errno_ = EBADF;
        if (error) *error = ERROR_INVALID_HANDLE;
        return false;
    }
    // A file that is replaced must be one this process may write (ReplaceRefusal): the rename
    // alone would pass over its permission. The new file takes the mode it is given, else the
    // replaced file's mode (a link is replaced, never followed), else 0644; and the replaced
    // file's owner and group. A process that cannot give a file to its owner writes the new
    // bytes into the file itself, which keeps them; a file given a mode of its own (a private
    // one) is then refused, as that mode could not be set.
    struct stat old {};
    const bool replacing = replace && ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int failure = replacing ? ReplaceRefusal(target_) : 0;
    const mode_t mode = mode_ ? static_cast<mode_t>(*mode_) : replacing ? (old.st_mode & 07777) : 0644;
    bool inPlace = false;
    if (failure == 0 && replacing) {
        struct stat mine {};
        if (::fstat(fd_, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            if (mode_ && *mode_ != (old.st_mode & 07777))
                failure = EPERM;
            else
                inPlace = true;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (failure == 0 && inPlace) {
        ForgetKept(target_);
        ForgetScopedReads();
        failure = WriteInPlace(fd, target_, old);
        ::close(fd);
    } else {
        if (failure == 0) ::fchmod(fd, mode);  // after the owner: a change of owner drops set-id bits
        if (::close(fd) != 0 && failure == 0) failure = errno;
        if (failure == 0) {
            ForgetKept(target_);
            ForgetScopedReads();
            const int renamed = replace ? ::rename(temp_.c_str(), target_.c_str())
                                        : ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
            if (renamed != 0) failure = errno;
        }
    }
    if (failure != 0 || inPlace) ::unlink(temp_.c_str());
    if (failure != 0) {
        errno_ = failure;
        if (error) *error = failure == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(failure);
    } else if (error) {
        *error = ERROR_SUCCESS;
    }
    temp_.clear();
    target_.clear();
    mode_.reset();
    return failure == 0;
}

void AtomicHostFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    target_.clear();
    mode_.reset();
}

bool WriteHostFileAtomic(const std::string& path, std::string_view bytes, DWORD* error) {
    if (LeaveUnchanged(path, bytes, std::nullopt)) {
        if (error) *error = ERROR_SUCCESS;
        return true;
    }
    AtomicHostFile file;
    return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

bool MakeHostDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (HostIsDirectory(path)) return true;  // most calls: nothing to make
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return HostIsDirectory(path);
}

bool HostExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool HostIsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ULONGLONG UnixToFileTime(std::int64_t seconds, long nanoseconds) {
    const std::int64_t value = seconds * 10000000LL + nanoseconds / 100;
    return static_cast<ULONGLONG>(value + static_cast<std::int64_t>(kUnixEpochAsFileTime));
}

FILETIME ToFileTime(ULONGLONG value) {
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

ULONGLONG FromFileTime(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

RootFileLock::RootFileLock(std::string_view name) {
    const std::string folder = RootSubdir("locks");
    const std::string path = folder + "/" + std::string(name) + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

RootFileLock::~RootFileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace plat

namespace {

// Why a write of the path failed, for a message: a file refused for its read-only mark is
// called read-only.
std::string WriteFailure(const std::string& path, int err) {
    struct stat st {};
    if (err == EACCES && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return "cannot write " + path + ": the file is read-only";
    return "cannot write " + path + ": " + std::strerror(err);
}

}  // namespace

bool PlatWriteFileAtomic(const std::string& hostPath, std::string_view bytes, std::string* reason) {
    if (plat::LeaveUnchanged(hostPath, bytes, std::nullopt)) return true;
    plat::AtomicHostFile file;
    if (file.Open(hostPath) && file.Write(bytes) && file.Commit()) return true;
    if (reason) *reason = WriteFailure(hostPath, file.LastErrno());
    return false;
}

bool PlatWritePrivateFileAtomic(const std::string& hostPath, std::string_view bytes, std::string* reason) {
    if (plat::LeaveUnchanged(hostPath, bytes, 0600u)) return true;
    plat::AtomicHostFile file;
    if (file.Open(hostPath) && file.Write(bytes)) {
        file.SetMode(0600);
        if (file.Commit()) return true;
    }
    if (reason) *reason = WriteFailure(hostPath, file.LastErrno());
    return false;
}
