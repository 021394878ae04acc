// File handles of the platform stand-in: CreateFileW with the five dispositions and their
// last-error codes, reading, writing, the file pointer, sizes, times, and read-only file
// mappings, and the atomic whole-file writes every writer of the system uses. Share modes are
// accepted and not enforced; asynchronous I/O is not offered.
#include "file_info.h"

#include <platform/atomic_file.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// The object behind a file handle, in two forms. A file from CreateFileW owns its descriptor; one
// from QsvlCreateAtomicFileW borrows the descriptor of its helper. The destructor must tell them
// apart, or the same descriptor would be closed twice.
struct FileObject : KernelObject {
    FileObject() : KernelObject(ObjectKind::File) {}
    ~FileObject() override {
        if (atomic) return;  // its descriptor and temporary file are the helper's to remove
        if (fd >= 0) ::close(fd);
        if (deleteOnClose) ::unlink(hostPath.c_str());
    }
    // -1 means no descriptor. For an atomic file this is only a copy of the helper's number, so
    // that WriteFile and the other functions work on both forms without a special case.
    int fd = -1;
    std::unique_ptr<AtomicHostFile> atomic;  // a file of QsvlCreateAtomicFileW until committed
    std::string hostPath;
    bool canRead = false;
    bool canWrite = false;
    bool directory = false;
    // Set only once a regular file has been opened successfully. An object thrown away after a
    // failed open, or one for a folder, therefore does not unlink the name.
    bool deleteOnClose = false;
};

// Holds its own duplicate of the file's descriptor, so a mapping stays usable after the file
// handle it was made from has been closed.
struct MappingObject : KernelObject {
    MappingObject() : KernelObject(ObjectKind::Mapping) {}
    ~MappingObject() override {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    // The number of bytes views may cover, fixed when the mapping is made; it can be smaller than
    // the file.
    ULONGLONG size = 0;
};

// Views by base address, so UnmapViewOfFile knows their length.
std::mutex g_viewsMutex;
std::map<const void*, size_t> g_views;

// View offsets must be multiples of this, as on Windows. It also satisfies mmap, which wants
// multiples of the page size, for pages of up to 64 KiB.
constexpr ULONGLONG kAllocationGranularity = 65536;

// Sets the last error itself, so callers just return on null. The shared pointer they hold keeps
// the object and its descriptor alive until their call is done, even if another thread closes the
// handle meanwhile.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
    auto file = HandleAs<FileObject>(handle, ObjectKind::File);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

timespec TimespecOf(const FILETIME* ft) {
    // UTIME_OMIT tells futimens to leave that time alone, so a null pointer and the two special
    // values need no handling in the caller.
    timespec ts{0, UTIME_OMIT};
    if (ft == nullptr) return ts;
    const ULONGLONG value = FromFileTime(*ft);
    if (value == 0 || value == ~0ULL) return ts;  // 0 and all-ones leave the time as it is
    // File times count steps of 100 ns from the year 1601; the constant is the distance from there
    // to 1970 in the same steps.
    const auto since1970 = static_cast<std::int64_t>(value) - 116444736000000000LL;
    ts.tv_sec = since1970 / 10000000;
    ts.tv_nsec = static_cast<long>((since1970 % 10000000) * 100);
    // Division rounds toward zero, so times before 1970 leave a negative remainder, which futimens
    // does not accept. One step before 1970 gives 0 seconds and -100 ns, and is turned into -1
    // second and 999999900 ns.
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000L;
        ts.tv_sec -= 1;
    }
    return ts;
}

void InfoFromStatx(const struct statx& sx, HostFileInfo& info) {
    info.directory = S_ISDIR(sx.stx_mode);
    // Only the owner's write bit decides: mode 0464 counts as read-only although the group may
    // write. Folders are not marked read-only, whatever their mode.
    info.readOnly = !info.directory && (sx.stx_mode & S_IWUSR) == 0;
    info.size = info.directory ? 0 : sx.stx_size;
    info.accessTime = UnixToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    info.writeTime = UnixToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // Not every file system records when a file was created. The mask says whether the value was
    // filled in; otherwise the last write time stands in for it, so that callers do not see a zero
    // date.
    info.creationTime = (sx.stx_mask & STATX_BTIME) ? UnixToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                                     : info.writeTime;
}

}  // namespace

// Follows symbolic links, so the information is that of the file a link points to, and a link
// without a target fails. err is written only on failure.
bool StatHostPath(const std::string& path, HostFileInfo& info, int* err) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        if (err) *err = errno;
        return false;
    }
    InfoFromStatx(sx, info);
    return true;
}

// The known information is as old as the resolution. Functions such as CopyFileW and DeleteFileW
// call StatHostPath instead, to decide on the present state.
bool StatResolved(const ResolvedPath& path, HostFileInfo& info) {
    if (path.infoKnown) {
        info = path.info;
        return true;
    }
    return StatHostPath(path.host, info);
}

// Asks about the open descriptor and not a name, so the answer holds even after the file was
// renamed or deleted. On failure errno is left for the caller to translate.
bool StatHostFd(int fd, HostFileInfo& info) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    InfoFromStatx(sx, info);
    return true;
}

DWORD AttributesOf(const HostFileInfo& info) {
    if (info.directory) return FILE_ATTRIBUTE_DIRECTORY;
    return info.readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

namespace {

// One try of CreateFileW. raced is set when the file was created or removed by someone else
// between the look at the name and the open, which a new try then sees.
HANDLE CreateFileOnce(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwCreationDisposition,
                      DWORD dwFlagsAndAttributes, bool& raced) {
    // Cleared first, so that each early return below counts as a final answer and ends the loop in
    // CreateFileW.
    raced = false;
    if (lpFileName == nullptr || dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    ResolvedPath path;
    DWORD error = 0;
    if (!ResolvePath(View(lpFileName), path, error)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // With neither kind of access, for instance a request for 0, the file is still opened and can
    // be asked for its size and times, but ReadFile and WriteFile refuse the handle.
    const bool wantRead = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
    const bool wantWrite =
        (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    // A file opened to be written, created or emptied may change: the thread's read scope
    // looks at the files again after it.
    if (wantWrite || dwCreationDisposition != OPEN_EXISTING) ForgetScopedReads();
    if (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HostFileInfo info;
    // A name that was found but can no longer be read counts as missing. The rest of the function
    // then goes by this one value, which keeps its choice of flags consistent.
    const bool exists = path.exists && StatResolved(path, info);
    if (!exists && !path.parentExists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    auto file = std::make_shared<FileObject>();
    file->hostPath = path.host;
    if (exists && dwCreationDisposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (exists && info.directory) {
        // A folder opens only for its attributes and times, with backup semantics.
        const bool opens = (dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) && !wantWrite &&
                           (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == OPEN_ALWAYS);
        // The descriptor serves for queries on the folder. canRead and canWrite stay false, so
        // reading, writing and mapping are refused.
        if (!opens || (file->fd = ::open(path.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        file->directory = true;
        SetLastError(dwCreationDisposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return AddHandle(file);
    }
    if (!exists && (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool truncates = exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING);
    // Tested here because a process with extra rights could open the file in spite of its mode.
    // CREATE_ALWAYS without write access is refused too, since it would empty the file.
    if (exists && info.readOnly && (wantWrite || truncates)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    // Reached by CREATE_ALWAYS with no write access. O_TRUNC together with O_RDONLY has no defined
    // effect, so the file is emptied by name before it is opened.
    if (truncates && !wantWrite && ::truncate(path.host.c_str(), 0) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    // O_EXCL makes the open fail if someone else created the file since the look at the name.
    // Without it the call would silently open a foreign file and report it as new.
    if (!exists) flags |= O_CREAT | O_EXCL;
    if (truncates && wantWrite) flags |= O_TRUNC;
    // An existing name must be a regular file (a FIFO, device or socket, or a link to one,
    // is refused, and its open never blocks); a new one is created as one.
    file->fd = exists ? OpenRegularHostFile(path.host, flags) : ::open(path.host.c_str(), flags, 0666);
    if (file->fd < 0) {
        const int e = errno;
        // The two ways to lose the race: the file was there and is gone (ENOENT), or was missing
        // and has appeared (EEXIST). Only dispositions that accept both states try again; for
        // CREATE_NEW an existing file is the proper answer, as a missing one is for OPEN_EXISTING.
        raced = (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) &&
                (exists ? e == ENOENT : e == EEXIST);
        SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(e));
        return INVALID_HANDLE_VALUE;
    }
    // Permissions are checked when a file is opened, so this handle can still fill the new file
    // although later opens for writing are refused.
    if (!exists && (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY)) ::fchmod(file->fd, 0444);
    file->canRead = wantRead;
    file->canWrite = wantWrite;
    file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    const bool reportsExisting =
        exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
    HANDLE handle = AddHandle(file);
    // Set after AddHandle so that nothing done there can overwrite it. Callers of CREATE_ALWAYS
    // and OPEN_ALWAYS read the last error even on success, to learn whether the file was there
    // before.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace

}  // namespace plat

using namespace plat;

extern "C" {

// CREATE_ALWAYS and OPEN_ALWAYS open whatever is at the name when they open it: a file made or
// removed by another process in the moment between the look and the open is looked at again,
// so that processes creating one file at once all succeed.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    (void)dwShareMode;
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    // Limits the repetitions, so that a file which others keep creating and deleting cannot hold
    // the caller here forever. After the last try its error code is what the caller sees.
    constexpr int kTries = 16;
    bool raced = false;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kTries; ++i) {
        handle = CreateFileOnce(lpFileName, dwDesiredAccess, dwCreationDisposition, dwFlagsAndAttributes, raced);
        if (!raced) break;
    }
    return handle;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->canRead || file->directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // A single read may return less than asked for, so it is repeated until the buffer is full or
    // the file ends. Reading 64 bytes from a file of 10 gives TRUE with a count of 10, and at the
    // end of the file TRUE with 0.
    while (done < nNumberOfBytesToRead) {
        const ssize_t n = ::read(file->fd, static_cast<BYTE*>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            // The bytes that arrived before the error are already in the buffer and the file
            // pointer has moved past them, so the count is reported along with the failure.
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Atomic files pass this test and are written through their helper's descriptor, which is how
    // QsvlWriteFileAtomicW gets its data into them.
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Called before the first byte is written, so that even a write that fails halfway does not
    // leave the thread relying on what it read earlier.
    ForgetScopedReads();
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        const ssize_t n =
            ::write(file->fd, static_cast<const BYTE*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    off_t base = 0;
    if (dwMoveMethod == FILE_CURRENT) {
        base = ::lseek(file->fd, 0, SEEK_CUR);
    } else if (dwMoveMethod == FILE_END) {
        base = ::lseek(file->fd, 0, SEEK_END);
    } else if (dwMoveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    // The target is worked out here rather than by lseek so that a position before the start gets
    // its own code: from position 10, a move of -20 gives -10 and ERROR_NEGATIVE_SEEK. A target
    // behind the end is accepted and does not change the file's size.
    const LONGLONG target = static_cast<LONGLONG>(base) + liDistanceToMove.QuadPart;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    if (::lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    LARGE_INTEGER distance;
    // With a high part the low 32 bits are taken unsigned, otherwise the distance is extended with
    // its sign. The low value -10 with high part 0 means 4294967286 forward; without a high part
    // it means 10 bytes back.
    if (lpDistanceToMoveHigh) {
        distance.LowPart = static_cast<DWORD>(lDistanceToMove);
        distance.HighPart = *lpDistanceToMoveHigh;
    } else {
        distance.QuadPart = lDistanceToMove;
    }
    LARGE_INTEGER result;
    if (!SetFilePointerEx(hFile, distance, &result, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) {
        *lpDistanceToMoveHigh = result.HighPart;
    } else if (result.HighPart != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the position does not fit the low half alone
        return INVALID_SET_FILE_POINTER;
    }
    // A valid position can have the low half 0xFFFFFFFF, which equals INVALID_SET_FILE_POINTER.
    // Callers tell the two apart by the last error, so success must clear it.
    SetLastError(ERROR_SUCCESS);
    return result.LowPart;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    HostFileInfo info;
    if (lpFileSize == nullptr || !StatHostFd(file->fd, info)) {
        // The null test comes first in the condition above, so errno is read only when the stat
        // really ran and failed.
        SetLastError(lpFileSize ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpFileSize->QuadPart = static_cast<LONGLONG>(info.size);
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.HighPart);
    // As in SetFilePointer, a low half of 0xFFFFFFFF looks like failure unless the last error says
    // otherwise.
    SetLastError(ERROR_SUCCESS);
    return size.LowPart;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ForgetScopedReads();
    // The new length is the current file pointer, so callers move it first. A position behind the
    // end lengthens the file with zeros; the pointer itself stays where it is.
    const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(file->fd, position) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    // Asks for write access, as Windows does, although fsync would also accept a descriptor opened
    // for reading.
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::fsync(file->fd) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    HostFileInfo info;
    if (!StatHostFd(file->fd, info)) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    if (lpCreationTime) *lpCreationTime = ToFileTime(info.creationTime);
    if (lpLastAccessTime) *lpLastAccessTime = ToFileTime(info.accessTime);
    if (lpLastWriteTime) *lpLastWriteTime = ToFileTime(info.writeTime);
    return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    // The host keeps no settable creation time; that one is accepted and left as it is.
    const timespec times[2] = {TimespecOf(lpLastAccessTime), TimespecOf(lpLastWriteTime)};
    if (::futimens(file->fd, times) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                                 DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName) {
    // The low byte holds the page protection; the section flags above it are ignored. Failures
    // return null here, unlike CreateFileW, which returns INVALID_HANDLE_VALUE.
    if (lpName != nullptr || (flProtect & 0xFF) == PAGE_READWRITE) {
        SetLastError(ERROR_NOT_SUPPORTED);  // shared and writable mappings are not offered
        return nullptr;
    }
    const DWORD protection = flProtect & 0xFF;
    if (protection != PAGE_READONLY && protection != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto file = FileOf(hFile);
    if (!file) return nullptr;
    if (!file->canRead || file->directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HostFileInfo info;
    if (!StatHostFd(file->fd, info)) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    // A maximum of 0 stands for the whole file. For a file of 10000 bytes, 0 maps 10000 and 4096
    // maps the first 4096, while 20000 is refused below.
    const ULONGLONG wanted = (static_cast<ULONGLONG>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if (wanted == 0 && info.size == 0) {
        SetLastError(ERROR_FILE_INVALID);  // an empty file cannot be mapped
        return nullptr;
    }
    if (wanted > info.size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a read-only mapping cannot grow the file
        return nullptr;
    }
    auto mapping = std::make_shared<MappingObject>();
    // The duplicate must be made while the file object is held; from then on the mapping no longer
    // depends on the file handle.
    mapping->fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (mapping->fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    mapping->size = wanted ? wanted : info.size;
    SetLastError(ERROR_SUCCESS);
    return AddHandle(mapping);
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
    auto mapping = HandleAs<MappingObject>(hFileMappingObject, ObjectKind::Mapping);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Views of a read-only mapping are read-only or private copies, never written through.
    if (dwDesiredAccess & FILE_MAP_WRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0;
    const ULONGLONG offset = (static_cast<ULONGLONG>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // The offset is tested first because the subtraction is unsigned and would wrap to a huge
    // number for an offset behind the end. With a size of 100000 and an offset of 65536, up to
    // 34464 bytes may be asked for.
    if (offset >= mapping->size || dwNumberOfBytesToMap > mapping->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<size_t>(mapping->size - offset);
    // MAP_PRIVATE keeps writes to a FILE_MAP_COPY view in the process's own pages, so they do not
    // reach the file. The view stays valid after the mapping handle is closed, since mmap needs
    // the descriptor only for the call.
    void* view = ::mmap(nullptr, length, copy ? (PROT_READ | PROT_WRITE) : PROT_READ, MAP_PRIVATE, mapping->fd,
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    std::lock_guard lock(g_viewsMutex);
    g_views[view] = length;
    return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    size_t length = 0;
    {
        std::lock_guard lock(g_viewsMutex);
        // Only the exact address MapViewOfFile returned is found; a pointer into the middle of a
        // view is refused.
        const auto it = g_views.find(lpBaseAddress);
        if (it == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        // The entry goes before the memory is released. The other way round, another thread could
        // be given the same address by mmap and record it, and this erase would then remove the
        // new view's entry.
        g_views.erase(it);
    }
    ::munmap(const_cast<void*>(lpBaseAddress), length);
    return TRUE;
}

// Opens a file whose contents go to the helper's temporary file and take the target name only with
// QsvlCommitAtomicFile. Closing the handle without a commit drops the data and leaves an existing
// target as it was. A target that may not be replaced is refused now, before the caller has
// written anything.
HANDLE WINAPI QsvlCreateAtomicFileW(LPCWSTR lpFileName) {
    ResolvedPath path;
    if (!ResolveTarget(lpFileName, path)) return INVALID_HANDLE_VALUE;
    HostFileInfo info;
    if (path.exists && StatHostPath(path.host, info) &&
        (info.directory || info.readOnly || ReplaceRefusal(path.host) != 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>();
    file->atomic = std::make_unique<AtomicHostFile>();
    DWORD error = ERROR_SUCCESS;
    if (!file->atomic->Open(path.host, &error)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    file->fd = file->atomic->Fd();
    file->hostPath = path.host;
    // canRead stays false, so the handle serves for writing only; ReadFile and CreateFileMappingW
    // refuse it.
    file->canWrite = true;
    HANDLE handle = AddHandle(file);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Has to be called before the commit, which takes the handle away. Handles from CreateFileW have
// no helper and are refused.
BOOL WINAPI QsvlMakeAtomicFilePrivate(HANDLE hFile) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    if (!file->atomic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    file->atomic->SetMode(0600);
    return TRUE;
}

BOOL WINAPI QsvlMakeFilePrivateW(LPCWSTR lpFileName) {
    ResolvedPath path;
    if (!ResolveExisting(lpFileName, path)) return FALSE;
    HostFileInfo info;
    if (!StatHostPath(path.host, info)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (info.directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A link is not followed: the file it names may be someone else's.
    const int fd = ::open(path.host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    // A read-only file gets 0400 and not 0600, which takes access from group and others without
    // losing the read-only mark.
    const BOOL made = ::fchmod(fd, info.readOnly ? 0400 : 0600) == 0 ? TRUE : FALSE;
    if (!made) SetLastError(ErrorFromErrno(errno));
    ::close(fd);
    return made;
}

BOOL WINAPI QsvlCommitAtomicFile(HANDLE hFile) {
    auto file = FileOf(hFile);
    if (!file) return FALSE;
    if (!file->atomic) {  // a handle of CreateFileW stays open
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    const bool committed = file->atomic->Commit(&error);
    // The helper is done with this descriptor. Its number may soon belong to another file, so a
    // thread that still holds the object must not find it here.
    file->fd = -1;
    // The handle is used up whether or not the commit worked, so callers must not close it
    // afterwards. The commit's error code is set after the removal, which might otherwise replace
    // it.
    RemoveHandle(hFile, ObjectKind::File);
    SetLastError(error);
    return committed ? TRUE : FALSE;
}

BOOL WINAPI QsvlWriteFileAtomicW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes) {
    if (lpBuffer == nullptr && nNumberOfBytes != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A file that holds these bytes already is left as it is (its identity and times too).
    if (ResolvedPath path; ResolveTarget(lpFileName, path) && path.exists) {
        HostFileInfo info;
        if (StatHostPath(path.host, info) && !info.directory && !info.readOnly &&
            LeaveUnchanged(path.host, std::string_view(static_cast<const char*>(lpBuffer), nNumberOfBytes),
                           std::nullopt)) {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
    }
    HANDLE file = QsvlCreateAtomicFileW(lpFileName);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    if (!WriteFile(file, lpBuffer, nNumberOfBytes, &written, nullptr)) {
        // Closing the handle discards the temporary file, but may change the last error, so the
        // reason for the failed write is saved and put back.
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return FALSE;
    }
    // The commit also removes the handle, on success and on failure, which is why no CloseHandle
    // follows.
    return QsvlCommitAtomicFile(file);
}

}  // extern "C"
