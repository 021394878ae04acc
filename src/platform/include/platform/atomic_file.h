// Stand-in services of the platform (a header of their own, outside windows.h) for writing
// a whole file atomically: every file the system writes goes through them. The bytes go to a
// new temporary file beside the target, created exclusively (never an existing file, never
// through a link planted at its name), which replaces the target only when it is complete; a
// failure, or a handle closed without commit, removes it, and a crash leaves the old file or
// the new one, never half of one. A target that is a link is replaced, not followed.
#pragma once

#include <platform/wintypes.h>

extern "C" {

// A write handle (WriteFile, SetFilePointerEx, FlushFileBuffers) on a new temporary file
// beside lpFileName, or INVALID_HANDLE_VALUE with the last error: ERROR_PATH_NOT_FOUND for a
// missing folder, ERROR_ACCESS_DENIED for a folder or a read-only target. CloseHandle
// without QsvlCommitAtomicFile abandons the file.
HANDLE WINAPI QsvlCreateAtomicFileW(LPCWSTR lpFileName);

// Marks a file of QsvlCreateAtomicFileW as one that holds secrets: it is put in place
// readable and writable by its owner only. FALSE for another handle.
BOOL WINAPI QsvlMakeAtomicFilePrivate(HANDLE hFile);

// Makes an existing file one that holds secrets, as QsvlMakeAtomicFilePrivate makes a new
// one: readable and writable by its owner only (its read-only mark kept), which the files
// written over it keep. FALSE with the last error for a missing file or a folder
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED).
BOOL WINAPI QsvlMakeFilePrivateW(LPCWSTR lpFileName);

// Renames the temporary file over the target and closes the handle, whether it succeeds or
// not; on failure the temporary file is removed and the target stays as it was.
BOOL WINAPI QsvlCommitAtomicFile(HANDLE hFile);

// Writes nNumberOfBytes bytes as the whole new content of lpFileName, atomically. A file
// that holds exactly these bytes already is left as it is, its times included; a writer whose
// file's time means something (it must be newer than another file) uses the handle functions
// above, which always put a new file in place.
BOOL WINAPI QsvlWriteFileAtomicW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes);

}  // extern "C"
