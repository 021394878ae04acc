// Operations on names in the file system: attributes, copy, delete, move, folders, searches
// with wildcards and temporary file names, with the last-error codes Windows gives.
// The read-only attribute is the owner's write permission; it is enforced here because the
// stand-in may run with rights that ignore permissions.
#include "file_info.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// One match of a search, read in full while FindFirstFileW runs. The name keeps the spelling the
// host folder gives it, and the info is the stat of that moment, so later changes to the file do
// not show in an open search.
struct FindEntry {
    std::u16string name;
    HostFileInfo info;
};

// The state behind a search handle: a sorted list filled once by FindFirstFileW, which
// FindNextFileW only walks. Files created or deleted between two calls therefore neither shift the
// position nor cause an entry to be given twice.
struct FindObject : KernelObject {
    FindObject() : KernelObject(ObjectKind::Find) {}
    std::vector<FindEntry> entries;
    // Index of the entry the next FindNextFileW call hands out. FindFirstFileW sets it to 1
    // because it returns entry 0 itself; when it reaches entries.size() the search is at its end.
    size_t next = 0;
};

// Windows wildcard match without case: '*' any run, '?' one character; "*.*" is "*", and a
// pattern "name.*" also matches "name" without an extension.
bool MatchWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (pattern == u"*.*") pattern = u"*";
    // starP and starN remember the latest '*' and how far into the name it reaches so far. Going
    // back to the latest star alone is enough, since a later star can take up whatever an earlier
    // one would have to give.
    size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || UpperChar(pattern[p]) == UpperChar(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // On a mismatch the star swallows one more character and the rest of the pattern is
            // tried again behind it. With "a*b" and "axbxb", the first 'b' matches but leaves "xb"
            // over, so the star grows until it covers "xbx" and the last 'b' matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    if (p == pattern.size()) return true;
    // The rest of the pattern may be ".*" only when the name has no dot at all. "name.*" against
    // "name" stops at the dot with ".*" left and matches; "a.b.*" against "a.b" does not, because
    // that name already has a dot.
    return pattern.substr(p) == u".*" && name.find(u'.') == std::u16string_view::npos;
}

void FillFindData(const FindEntry& entry, WIN32_FIND_DATAW& data) {
    // Clearing the whole structure also supplies the terminator of cFileName, since the copy below
    // moves the characters without one. FindFirstFileW drops names of MAX_PATH or more characters,
    // so at least one zero stays behind the name.
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = AttributesOf(entry.info);
    data.ftCreationTime = ToFileTime(entry.info.creationTime);
    data.ftLastAccessTime = ToFileTime(entry.info.accessTime);
    data.ftLastWriteTime = ToFileTime(entry.info.writeTime);
    // The 64-bit size goes out in two halves: 5 GiB is 0x140000000, giving 1 in the high part and
    // 0x40000000 in the low part. Folders carry size 0.
    data.nFileSizeHigh = static_cast<DWORD>(entry.info.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(entry.info.size);
    std::memcpy(data.cFileName, entry.name.data(), entry.name.size() * sizeof(WCHAR));
}

// Copies source through the atomic-write helper; with failIfExists an existing target is
// never replaced, even when it appears meanwhile.
bool CopyHostFile(const std::string& source, const std::string& target, bool failIfExists) {
    const int in = OpenRegularHostFile(source, O_RDONLY);
    if (in < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    struct stat st {};
    ::fstat(in, &st);
    AtomicHostFile out;
    DWORD error = ERROR_SUCCESS;
    if (!out.Open(target, &error)) {
        SetLastError(error);
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read broken off by a signal has moved no data and is simply repeated. The later tests
        // tell a real error (n below 0, its code kept for the caller) from the end of the file (n
        // equal to 0), which is the one way out of the loop with ok still true.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = ErrorFromErrno(errno);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!(ok = out.Write(std::string_view(buffer, static_cast<size_t>(n)), &error))) break;
    }
    ::close(in);
    if (!ok) {
        SetLastError(error);
        return false;  // the helper removes its temporary file
    }
    // The copy keeps the source's read-only mark and last write time, as on Windows.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.Fd(), times);
    // Times and mode are set after the last write, because each write would move the modification
    // time again, and before the commit, so that the target name does not show a half-finished
    // copy. Taking away write permission does no harm to the descriptor that is already open.
    out.SetMode(st.st_mode & 07777);
    // The second argument tells whether an existing target may be replaced. CopyFileW has looked
    // at the target already, but that look is older than the whole copy, so the decision is passed
    // on to the moment the name is taken.
    if (!out.Commit(&error, !failIfExists)) {
        SetLastError(error);
        return false;
    }
    return true;
}

// Compares device and inode instead of the path text, so two spellings, a symbolic link and its
// target, or two hard links count as the same file. When either name cannot be read the answer is
// false.
bool SameHostFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A name given to a file function resolved; the last error set when it cannot be.
bool ResolveGiven(LPCWSTR name, ResolvedPath& path) {
    DWORD error = 0;
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!ResolvePath(View(name), path, error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

}  // namespace

// Splits the failure by how far the path got: with an existing folder only the file is missing,
// otherwise the path itself is. Callers return at once on false, as the last error is already set.
bool ResolveExisting(LPCWSTR name, ResolvedPath& path) {
    if (!ResolveGiven(name, path)) return false;
    if (!path.exists) {
        SetLastError(path.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

// The name itself may or may not exist; callers look at path.exists and apply their own rule for a
// name that is taken.
bool ResolveTarget(LPCWSTR name, ResolvedPath& path) {
    if (!ResolveGiven(name, path)) return false;
    if (!path.parentExists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

}  // namespace plat

using namespace plat;

extern "C" {

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    ResolvedPath path;
    HostFileInfo info;
    if (!ResolveExisting(lpFileName, path)) return INVALID_FILE_ATTRIBUTES;
    // The name was there when it was resolved, so a failed stat means it can no longer be read at
    // that place, and the caller gets the same answer as for a missing file.
    if (!StatResolved(path, info)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(info);
}

BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    ResolvedPath path;
    HostFileInfo info;
    if (!ResolveExisting(lpFileName, path)) return FALSE;
    struct stat st {};
    if (::stat(path.host.c_str(), &st) != 0 || !StatHostPath(path.host, info)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (info.directory) return TRUE;  // only files keep the read-only mark
    mode_t mode = st.st_mode & 07777;
    // Setting the mark removes write permission for everyone, 0644 becoming 0444. Clearing it
    // gives back the owner's bit alone, 0444 becoming 0644, which is the bit InfoFromStatx reads.
    // Other attributes in the argument have no effect and still report success.
    mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::chmod(path.host.c_str(), mode) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
    if (fInfoLevelId != GetFileExInfoStandard || lpFileInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ResolvedPath path;
    HostFileInfo info;
    if (!ResolveExisting(lpFileName, path)) return FALSE;
    if (!StatResolved(path, info)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    data->dwFileAttributes = AttributesOf(info);
    data->ftCreationTime = ToFileTime(info.creationTime);
    data->ftLastAccessTime = ToFileTime(info.accessTime);
    data->ftLastWriteTime = ToFileTime(info.writeTime);
    data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.size);
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    ResolvedPath source, target;
    HostFileInfo sourceInfo, targetInfo;
    if (!ResolveExisting(lpExistingFileName, source) || !ResolveTarget(lpNewFileName, target)) return FALSE;
    // A folder as source is refused here, before the target is looked at. The stat is a fresh one,
    // not the information kept from resolving the name.
    if (!StatHostPath(source.host, sourceInfo) || sourceInfo.directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (target.exists && StatHostPath(target.host, targetInfo)) {
        // The order of these tests decides which code the caller sees: with bFailIfExists an
        // existing target gives ERROR_FILE_EXISTS even when it is also read-only or a folder.
        if (bFailIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (targetInfo.directory || targetInfo.readOnly || ReplaceRefusal(target.host) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (SameHostFile(source.host, target.host)) {
            SetLastError(ERROR_SHARING_VIOLATION);  // a file cannot be copied onto itself
            return FALSE;
        }
    }
    ForgetScopedReads();
    return CopyHostFile(source.host, target.host, bFailIfExists != FALSE) ? TRUE : FALSE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    ResolvedPath path;
    HostFileInfo info;
    if (!ResolveExisting(lpFileName, path)) return FALSE;
    // On the host, removing a name depends on the permissions of its folder and not on those of
    // the file, so unlink alone would delete a read-only file. This test is what keeps such a file
    // in place.
    if (!StatHostPath(path.host, info) || info.directory || info.readOnly) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ForgetScopedReads();
    if (::unlink(path.host.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    if (lpNewFileName == nullptr || (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // moves at the next start are not offered
        return FALSE;
    }
    ResolvedPath source, target;
    if (!ResolveExisting(lpExistingFileName, source) || !ResolveTarget(lpNewFileName, target)) return FALSE;
    std::string destination = target.host;
    if (target.exists) {
        HostFileInfo targetInfo;
        // Tested before the replace flag, so that changing only the case of a name, as from
        // "Notes.txt" to "notes.txt", needs no MOVEFILE_REPLACE_EXISTING and is not mistaken for a
        // collision with another file.
        if (SameHostFile(source.host, target.host)) {
            // Renaming to another spelling of the same name takes the new spelling.
            destination = target.hostParent + "/" + ToUtf8(target.leaf);
        } else if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        } else if (!StatHostPath(target.host, targetInfo) || targetInfo.directory || targetInfo.readOnly ||
                   ReplaceRefusal(target.host) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    ForgetScopedReads();
    // rename replaces an existing file without asking, so the rules about replacing must have been
    // settled by the tests above.
    if (::rename(source.host.c_str(), destination.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// Passes no MOVEFILE_REPLACE_EXISTING, so a target that is another existing file ends in
// ERROR_ALREADY_EXISTS.
BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    ResolvedPath path;
    if (!ResolveTarget(lpPathName, path)) return FALSE;
    if (path.exists || path.isDriveRoot) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (::mkdir(path.host.c_str(), 0777) != 0) {
        // The folder can appear between the look at the name and mkdir. EEXIST then gives the same
        // code as the earlier test, so callers that accept "already there" need to know only one
        // value.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
    ResolvedPath path;
    if (!ResolveExisting(lpPathName, path)) return FALSE;
    if (path.isDriveRoot) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!HostIsDirectory(path.host)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (::rmdir(path.host.c_str()) != 0) {
        // POSIX lets rmdir report a folder with contents as either ENOTEMPTY or EEXIST, so both
        // lead to the one Windows code.
        SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (lpFileName == nullptr || lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view given = View(lpFileName);
    ResolvedPath path;
    DWORD error = 0;
    // The last component is usually a pattern and not a real name, so success here says nothing
    // about a match; what counts afterwards is parentExists, hostParent and leaf.
    if (!ResolvePath(given, path, error, true)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // A pattern that ends in a separator, or names a drive root, finds nothing.
    if (given.empty() || given.back() == u'\\' || given.back() == u'/' || path.isDriveRoot) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (!path.parentExists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    std::vector<std::string> names;
    // The names are collected first and the folder is closed before any of them is examined. A
    // folder that cannot be opened leaves the list empty and ends below as a search without
    // matches.
    if (DIR* dir = ::opendir(path.hostParent.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    // A full path such as C:\*.txt has no separator from index 3 on, so its folder is the drive
    // root, where "." and ".." are left out. C:\dir\*.txt has one at index 6 and lists them.
    const bool parentIsDriveRoot = path.full.find(u'\\', 3) == std::u16string::npos;
    for (const std::string& name : names) {
        if (parentIsDriveRoot && (name == "." || name == "..")) continue;
        FindEntry entry;
        entry.name = FromUtf8(name);
        if (entry.name.size() >= MAX_PATH || !MatchWildcard(path.leaf, entry.name)) continue;
        // An entry that cannot be read is left out and does not fail the search, for example a
        // file deleted since the listing or a link whose target is gone.
        if (!StatHostPath(path.hostParent + "/" + name, entry.info)) continue;
        find->entries.push_back(std::move(entry));
    }
    // The host lists a folder in no particular order, so the matches are sorted: "." and ".."
    // first, then by name without case. Names that differ only in case, which the host allows side
    // by side, are ordered by their exact characters to keep the result the same on every run.
    std::sort(find->entries.begin(), find->entries.end(), [](const FindEntry& a, const FindEntry& b) {
        const bool dotA = a.name == u"." || a.name == u"..";
        const bool dotB = b.name == u"." || b.name == u"..";
        if (dotA != dotB) return dotA;
        const int c = CompareNoCase(a.name, b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(find->entries[0], *lpFindFileData);
    find->next = 1;
    return AddHandle(find);
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    auto find = HandleAs<FindObject>(hFindFile, ObjectKind::Find);
    if (!find || lpFindFileData == nullptr) {
        // A bad handle is reported ahead of a null output pointer when both are wrong.
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData(find->entries[find->next++], *lpFindFileData);
    return TRUE;
}

// Search handles are closed here and looked up under the kind Find; a handle for which that fails
// gives ERROR_INVALID_HANDLE.
BOOL WINAPI FindClose(HANDLE hFindFile) {
    if (RemoveHandle(hFindFile, ObjectKind::Find)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
    if (lpPathName == nullptr || lpTempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ResolvedPath folder;
    DWORD error = 0;
    if (!ResolvePath(View(lpPathName), folder, error) || !folder.exists || !HostIsDirectory(folder.host)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::u16string base(View(lpPathName));
    // The returned name is built from the path as the caller wrote it, not from the resolved one,
    // so a relative folder gives a relative name. At most three characters of the prefix are used.
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
    base += View(lpPrefixString).substr(0, 3);
    auto nameFor = [&](UINT unique) {
        static const char16_t kHex[] = u"0123456789ABCDEF";
        std::u16string digits;
        // Writes the number in hexadecimal without leading zeros by putting each lower digit in
        // first and the higher ones before it: 0x1A gives "1A", so folder C:\tmp with prefix "abc"
        // gives C:\tmp\abc1A.TMP.
        for (UINT v = unique & 0xFFFF; v != 0 || digits.empty(); v >>= 4) digits.insert(digits.begin(), kHex[v & 15]);
        return base + digits + u".TMP";
    };
    UINT unique = uUnique & 0xFFFF;
    std::u16string name;
    // With a number from the caller the name is only put together: no file is created and nobody
    // checks whether the name is free. Only the low 16 bits count, so 0x10000 also starts the
    // search below.
    if (unique != 0) {
        name = nameFor(unique);
    } else {
        const UINT start = (GetTickCount() & 0xFFFF) | 1;
        for (UINT i = 0; i < 0xFFFF; ++i) {
            // Runs through 1 to 0xFFFF once each, from a start taken from the clock, and wraps
            // past zero: start 0xFFFF gives 0xFFFF and then 1. Zero must not come up, because it
            // is the return value for failure.
            unique = ((start + i - 1) % 0xFFFF) + 1;
            name = nameFor(unique);
            // CREATE_NEW makes the test for a free name and its reservation one step, so two
            // processes cannot get the same name. The empty file stays behind to hold it.
            HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                CloseHandle(h);
                break;
            }
            // Only a taken name is worth another number. Any other error, such as a folder without
            // write permission, would come back for each of them, so the search ends with that
            // error still set.
            if (GetLastError() != ERROR_FILE_EXISTS) return 0;
            if (i + 1 == 0xFFFF) {
                SetLastError(ERROR_FILE_EXISTS);
                return 0;
            }
        }
    }
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::memcpy(lpTempFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    return unique;
}

}  // extern "C"
