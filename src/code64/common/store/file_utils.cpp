/*
 * Tests, compares, deletes and copies files, and brings files from the driver directory to the
 * system directory or to a full target path. Both copy entries first work out the source and
 * target paths, then judge by last-write time whether the target is current, and leave the
 * decision to SyncCopy. A target without a drive is passed on from StoCopyFromDriverDir to
 * StoSyncSystemFile. No state is kept between calls.
 */
#include "store/file_utils.h"

#include <platform/windows.h>

#include "store/paths.h"
#include "store/store_text.h"

namespace {

bool LastWriteTime(LPCWSTR name, FILETIME& time) {
    // Access 0 asks for the file's metadata only, not for its data.
    HANDLE file = CreateFileW(name, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = GetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok != FALSE;
}

// Mode 1 copies only a missing target; other modes refresh a target whose time differs
// (`current` tells whether the target counts as current).
BOOL SyncCopy(LPCWSTR source, LPCWSTR target, int mode, bool current) {
    if (!StoFileExists(source)) return FALSE;
    // An existing target satisfies mode 1 whatever its age, so the time comparison has no
    // influence here.
    if (mode == 1) {
        if (StoFileExists(target)) return TRUE;
        return StoCopyFile(source, target, FALSE);
    }
    // FALSE here means that nothing was copied, so in the refreshing modes it does not by itself
    // signal an error.
    if (current) return FALSE;
    // The copy overwrites whatever a failed deletion left; its own result is the answer.
    if (StoFileExists(target)) StoDeleteFile(target);
    return StoCopyFile(source, target, FALSE);
}

}  // namespace

// Existence is judged by opening the file for reading. A file that is locked against this, or a
// directory, counts as missing.
BOOL StoFileExists(LPCWSTR name) {
    if (name == nullptr || name[0] == 0) return FALSE;
    HANDLE file =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(file);
    return TRUE;
}

BOOL StoDeleteFile(LPCWSTR name) {
    if (name == nullptr || name[0] == 0) return FALSE;
    // DeleteFileW refuses read-only files, so the attributes have to be reset first.
    if (!SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL)) return FALSE;
    // A failed deletion is reported: the caller would otherwise count on a file being gone.
    if (DeleteFileW(name)) return TRUE;
    // The file can have vanished between the two calls; then the goal is reached all the same.
    return GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL StoCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
    if (source == nullptr || target == nullptr) return FALSE;
    if (!CopyFileW(source, target, failIfExists)) return FALSE;
    // CopyFileW carries the source's attributes along, so a read-only source would make the target
    // read-only. FALSE from these calls does not undo the copy.
    if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return FALSE;
    return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE);
}

BOOL StoCompareFileTimes(LPCWSTR first, LPCWSTR second, int mode) {
    FILETIME a{}, b{};
    if (first == nullptr || second == nullptr || !LastWriteTime(first, a) || !LastWriteTime(second, b)) return FALSE;
    if (mode == 0) return (a.dwHighDateTime == b.dwHighDateTime && a.dwLowDateTime == b.dwLowDateTime) ? TRUE : FALSE;
    if (mode == 1) {
        // The high halves decide unless they are equal: first (5, 9) and second (6, 1) give TRUE,
        // though 1 is below 9. Equal times count as not older.
        if (b.dwHighDateTime != a.dwHighDateTime) return b.dwHighDateTime > a.dwHighDateTime ? TRUE : FALSE;
        return b.dwLowDateTime >= a.dwLowDateTime ? TRUE : FALSE;
    }
    return FALSE;
}

int StoReadFileBytes(HANDLE file, void* buffer, DWORD n) {
    if (buffer == nullptr && n != 0) return -1;
    DWORD done = 0;
    // ReadFile succeeds with fewer bytes at the end of a file, so the count must be compared as
    // well.
    if (!ReadFile(file, buffer, n, &done, nullptr) || done != n) return -1;
    return static_cast<int>(n);
}

int StoWriteFileBytes(HANDLE file, const void* buffer, DWORD n) {
    if (buffer == nullptr && n != 0) return -1;
    DWORD done = 0;
    if (!WriteFile(file, buffer, n, &done, nullptr) || done != n) return -1;
    return static_cast<int>(n);
}

BOOL StoSyncSystemFile(LPCWSTR name, LPCWSTR sourceName, int mode, SettingsContext* ctx) {
    if (ctx == nullptr || name == nullptr) return FALSE;
    WCHAR source[MAX_PATH] = {};
    WCHAR target[MAX_PATH] = {};
    StoBuildDriverDirPath(source, MAX_PATH, sourceName ? sourceName : name, ctx->printer);
    StoBuildSystemDirPath(target, MAX_PATH, name);
    if (source[0] == 0 || target[0] == 0) return FALSE;
    // A file is not copied onto itself; TRUE is the answer in every mode.
    if (sto::EqualNoCase(source, target)) return TRUE;
    // Refreshed when the copy in the system directory is older than the driver's file.
    return SyncCopy(source, target, mode, StoCompareFileTimes(source, target, 1) != FALSE);
}

BOOL StoCopyFromDriverDir(LPCWSTR target, LPCWSTR sourceName, int mode, SettingsContext* ctx) {
    if (ctx == nullptr || target == nullptr || target[0] == 0) return FALSE;
    if (target[1] != u':') return StoSyncSystemFile(target, sourceName, mode, ctx);
    WCHAR source[MAX_PATH] = {};
    StoBuildDriverDirPath(source, MAX_PATH, sourceName ? sourceName : StoFindFileName(target), ctx->printer);
    if (source[0] == 0) return FALSE;
    if (sto::EqualNoCase(source, target)) return TRUE;
    // Refreshed unless both files carry the same last-write time.
    return SyncCopy(source, target, mode, StoCompareFileTimes(source, target, 0) != FALSE);
}
