// Shared internals of the platform stand-in: text helpers, the machine root and its facts,
// Windows path mapping, host file helpers and the table of kernel handles.
#pragma once

#include <platform/control.h>
#include <platform/windows.h>

#include <cstdint>
#include <ctime>
#include <sys/types.h>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---- Text (text_util.cpp) ---------------------------------------------------------------

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
inline std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Simple one-to-one case mapping for ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and
// full-width Latin letters; enough for names the system compares without case.
char16_t UpperChar(char16_t c);
char16_t LowerChar(char16_t c);
std::u16string Upper(std::u16string_view text);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

// Host file name for an arbitrary name: letters, digits, ' ', '.', '_', '-' stay, the rest
// becomes %XX of its UTF-8 bytes.
std::string EncodeFileName(std::u16string_view name);

// Escaped, quoted text for the text stores: \\ \" \n \r \t \0 and \uXXXX for anything that is
// not printable; the rest is UTF-8.
std::string QuoteText(std::u16string_view text);
// Parses a quoted text at text[pos] (which must be '"'); pos moves past the closing quote.
bool UnquoteText(std::string_view text, size_t& pos, std::u16string& out);
std::string HexBytes(std::span<const BYTE> bytes);
bool ParseHexBytes(std::string_view text, std::vector<BYTE>& out);

// Windows' two ways of answering a string into a caller's buffer (in characters):
// length without terminator when it fits, else the size needed with the terminator.
DWORD CopyOutLength(std::u16string_view text, LPWSTR buffer, DWORD size);

// ---- Code pages (codepages.cpp) --------------------------------------------------------

UINT ResolveCodePage(UINT codePage);  // CP_ACP and CP_THREAD_ACP to the ANSI code page
std::u16string DecodeBytes(std::string_view bytes, UINT codePage);
std::string EncodeText(std::u16string_view text, UINT codePage);
bool IsCodePageSupported(UINT codePage);

// ---- Machine root and facts (machine_root.cpp) ------------------------------------------

struct Facts {
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
    BYTE productType = VER_NT_WORKSTATION;
    WORD servicePackMajor = 0;
    WORD servicePackMinor = 0;
    std::u16string servicePackText;
    bool terminalServer = false;
    bool administrator = false;
    std::u16string userName = u"user";
    std::u16string computerName = u"QSVL-PC";
    UINT ansiCodePage = 1252;
    LCID userLocale = 0x0409;
    std::u16string country = u"1";
    bool printerDataReadOnly = false;
    std::u16string processImage = u"C:\\Windows\\System32\\spoolsv.exe";
};

Facts CurrentFacts();
std::string RootDir();  // host folder of the machine root, without a trailing slash
// A host folder inside the root for the stand-in's own files ("registry", "spool", "locks").
std::string RootSubdir(std::string_view name);

// Resets owned by other files, called by PlatResetState.
void ResetPathState();
void ResetEnvironment();
void ResetClock();
bool IsTickControlled();  // whether the tick count moves only when advanced
void ResetSpoolerState();
void ResetSpoolerJobs();  // spooler_jobs.cpp: forgets every job
void UpdateUserEnvironment();  // after the user or computer name changed

// ---- Paths (paths.cpp) ------------------------------------------------------------------

constexpr char16_t kWindowsDir[] = u"C:\\Windows";
constexpr char16_t kSystemDir[] = u"C:\\Windows\\System32";
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64";
constexpr char16_t kDriverVersionDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// What the file functions need to know about a host file: kind, read-only mark, size and the
// three Windows file times (files.cpp fills it).
struct HostFileInfo {
    bool directory = false;
    bool readOnly = false;  // no owner write permission: FILE_ATTRIBUTE_READONLY
    ULONGLONG size = 0;
    ULONGLONG creationTime = 0;
    ULONGLONG accessTime = 0;
    ULONGLONG writeTime = 0;
};

struct ResolvedPath {
    std::u16string full;    // absolute Windows path, the given case kept
    std::string host;       // host path, existing names in their stored case
    std::string hostParent; // host path of the folder holding the last name
    std::u16string leaf;    // last name as given (empty for a drive root)
    bool exists = false;        // the whole path exists on the host
    bool parentExists = false;  // the folder of the last name exists
    bool isDriveRoot = false;
    bool infoKnown = false;  // info holds the file's stat, read while resolving
    HostFileInfo info;
};

// Makes a Windows path absolute (current directory, drive-relative forms), collapses "." and
// "..", and checks names. Wildcards are allowed in the last name when asked.
bool NormalizePath(std::u16string_view path, std::u16string& full, DWORD& error, bool wildcards = false);
bool ResolvePath(std::u16string_view path, ResolvedPath& out, DWORD& error, bool wildcards = false);
std::u16string CurrentDirectory();

// ---- Spooler drivers (spooler_driver.cpp) ----------------------------------------------

// The configuration file (the user-interface driver) of the printer's driver, as the spooler
// names it; empty when the driver names none or the printer's driver cannot be read.
std::u16string PrinterConfigFile(HANDLE printer);

// ---- Host files (host_files.cpp) --------------------------------------------------------

DWORD ErrorFromErrno(int err);
// Largest files the platform reads whole, by kind: INI files (settings files, presets and
// the driver's INIs are INI files, and a settings file may carry many keys), the spooler's
// and registry's own records, the module map.
constexpr size_t kMaxIniFileBytes = 64u << 20;
constexpr size_t kMaxRecordFileBytes = 16u << 20;
constexpr size_t kMaxModuleMapBytes = 1u << 20;
// Reads a whole regular file. Refused (false, *err set) without blocking or reading without
// bound: a folder (EISDIR), a FIFO, device or socket, or a link to one (ENODEV), a file larger
// than `limit` or one that grows past it while it is read (EFBIG).
bool ReadHostFile(const std::string& path, std::string& out, int* err = nullptr, size_t limit = kMaxRecordFileBytes);
// What tells one state of a host file from another: device, inode, size, modification and
// change times. A change by any process, in place or by a rename, gives a new identity,
// except a change within the kernel's time step at the same size: a file is therefore
// `settled` only once it was last changed longer ago than any time step, and only a settled
// identity may stand for the file's bytes.
struct HostFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const HostFileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
// The identity of the regular file at the path (a link followed), and whether it has
// settled; false when there is no regular file there.
bool StatHostFile(const std::string& path, HostFileIdentity& identity, bool* settled);
// Why a regular file at the path may not be replaced, as an errno (0 when it may, or when
// no regular file is there): EACCES for a file with the read-only mark (no owner write
// permission; the mark binds every process, as the file functions enforce it) or one this
// process could not open for writing.
int ReplaceRefusal(const std::string& path);
// Opens a host file that must be a regular file (a link to one is followed): the open never
// blocks on a FIFO, and anything else is refused with errno EISDIR or ENODEV. O_CLOEXEC is
// added. Returns the descriptor or -1 with errno set.
int OpenRegularHostFile(const std::string& path, int flags);
// Whether the path is a regular file of this user, without the read-only mark, holding
// exactly these bytes (and, when given, this mode): a write of them would change nothing.
bool HostFileHolds(const std::string& path, std::string_view bytes, std::optional<unsigned> mode);
// HostFileHolds, and then the folder's left-over temporary files are cleared as a write
// would clear them: the caller leaves the file as it is.
bool LeaveUnchanged(const std::string& path, std::string_view bytes, std::optional<unsigned> mode);
// Writes the registry changes QsvlRegAppendLogW keeps in the process (registry.cpp): called
// before the process starts another and before its machine root changes or is reset.
void WriteKeptRegistryChanges();
// Drops what the current thread's printer-data read scope found (printer_data.cpp): called
// at every write, so that a read after it looks at the files again.
void ForgetScopedReads();
// 0 outside a read scope; inside one, a number that changes whenever the scope's reads are
// forgotten: what a read kept for the scope holds while the number stays the same.
unsigned long ScopedReadsGeneration();
// Every file the system writes is written by this helper: the bytes go to a new temporary
// file beside the target, named ".<name>.tmp<pid>-<6 letters>" and created exclusively
// (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600, so a file or link planted at the name is never
// opened), which is renamed over the target when complete and removed on any failure. A
// target that is a link is replaced by the new file, not followed. A file replaced keeps its
// owner and mode, and one the process may not write is refused (see Commit). Opening also
// removes the temporary files of killed writers from the folder (rule at RemoveStaleTemps).
class AtomicHostFile {
public:
    AtomicHostFile() = default;
    ~AtomicHostFile();  // removes an uncommitted temporary file
    AtomicHostFile(const AtomicHostFile&) = delete;
    AtomicHostFile& operator=(const AtomicHostFile&) = delete;

    bool Open(const std::string& target, DWORD* error = nullptr);
    bool Write(std::string_view bytes, DWORD* error = nullptr);
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Target() const { return target_; }
    // The mode the file gets; else it keeps the mode of the file it replaces, or 0644.
    void SetMode(unsigned mode) { mode_ = mode; }
    // Closes and renames into place; replace=false never replaces an existing target
    // (ERROR_FILE_EXISTS). The temporary file is gone afterwards either way.
    bool Commit(DWORD* error = nullptr, bool replace = true);
    void Abandon();
    int LastErrno() const { return errno_; }  // the host's reason for the last failure

private:
    int fd_ = -1;
    std::string temp_;
    std::string target_;
    std::optional<unsigned> mode_;
    int errno_ = 0;
};

// The error of a failed write of a store file: the host's reason (ERROR_DISK_FULL, ...), or
// ERROR_CANTWRITE when it gave none.
inline DWORD WriteError(DWORD error) { return error != ERROR_SUCCESS ? error : ERROR_CANTWRITE; }
// Whether a file name is one of the helper's temporary names.
bool IsAtomicTempName(std::string_view name);
// The whole content of a file, written atomically; a file that holds these bytes already is
// left as it is (no rename: its identity and times stay).
bool WriteHostFileAtomic(const std::string& path, std::string_view bytes, DWORD* error = nullptr);
bool MakeHostDirs(const std::string& path, unsigned mode = 0777);
bool HostExists(const std::string& path);
bool HostIsDirectory(const std::string& path);
ULONGLONG UnixToFileTime(std::int64_t seconds, long nanoseconds);
FILETIME ToFileTime(ULONGLONG value);
ULONGLONG FromFileTime(const FILETIME& ft);

// Holds an exclusive lock on <root>/locks/<name>.lock for the life of the object, so that
// read-modify-write cycles of the processes of one root do not interleave.
class RootFileLock {
public:
    explicit RootFileLock(std::string_view name);
    ~RootFileLock();
    RootFileLock(const RootFileLock&) = delete;
    RootFileLock& operator=(const RootFileLock&) = delete;

private:
    int fd_ = -1;
};

// ---- Kernel handles (handles.cpp) ------------------------------------------------------

enum class ObjectKind { File, Mapping, Find, Mutex, Event, Token, Key, Printer, Process };

struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    const ObjectKind kind;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle, ObjectKind kind);
// Removes the handle when it names an object of that kind.
bool RemoveHandle(HANDLE handle, ObjectKind kind);

template <typename T>
std::shared_ptr<T> HandleAs(HANDLE handle, ObjectKind kind) {
    return std::static_pointer_cast<T>(FindHandle(handle, kind));
}

inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

// Closes what CloseHandle may close (files, mappings, mutexes, events, tokens, processes).
bool CloseKernelHandle(HANDLE handle);

// The rights a valid, present DACL grants the current user (security.cpp), with the owner's
// implicit READ_CONTROL and WRITE_DAC when owner is true; 0 for a damaged ACL.
ACCESS_MASK GrantedByDacl(const ACL* dacl, bool owner, const GENERIC_MAPPING& mapping);

// Waits on a mutex handle (mutex.cpp); false when the handle is no mutex.
bool WaitOnMutexHandle(HANDLE handle, DWORD milliseconds, DWORD& result);
// Waits for a process to end (process.cpp); false when the handle is no process.
bool WaitOnProcessHandle(HANDLE handle, DWORD milliseconds, DWORD& result);

// ---- Modules (modules.cpp) --------------------------------------------------------------

// The shared-library handle of a module LoadLibraryW loaded and has not freed (a null module
// is the process's own program); null for any other handle.
void* LoadedModuleHandle(HMODULE module);

}  // namespace plat
