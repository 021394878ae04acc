// File operations of the settings store: existence, deletion, copying with attribute
// reset, last-write-time comparison, byte I/O that checks its counts, and copying a
// file out of the printer-driver directory when it is missing or outdated.
#pragma once

#include "qsvl/context.h"

BOOL StoFileExists(LPCWSTR name);
// 1 when the file is gone afterwards (attributes reset and deleted, or never there).
BOOL StoDeleteFile(LPCWSTR name);
BOOL StoCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
// Mode 0: 1 when both last-write times are equal; mode 1: 1 when the second file is not
// older than the first; 0 for other modes and files that cannot be opened.
BOOL StoCompareFileTimes(LPCWSTR first, LPCWSTR second, int mode);
// n when exactly n bytes were transferred, -1 otherwise.
int StoReadFileBytes(HANDLE file, void* buffer, DWORD n);
int StoWriteFileBytes(HANDLE file, const void* buffer, DWORD n);

// A bare name (no drive): the system directory's copy of a driver-directory file.
BOOL StoSyncSystemFile(LPCWSTR name, LPCWSTR sourceName, int mode, SettingsContext* ctx);
BOOL StoCopyFromDriverDir(LPCWSTR target, LPCWSTR sourceName, int mode, SettingsContext* ctx);
