// Paths of the settings store: the system and Windows directories, paths built in the
// settings folders and the driver directory, the path variables that stored folder
// names may carry, and the parts of a file name. Buffers are counted in wide
// characters; builders leave an empty text when the path cannot be built.
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"

DWORD StoGetSystemDir(WCHAR* buffer, DWORD size, SettingsContext* ctx);

WCHAR* StoBuildSystemDirPath(WCHAR* buffer, DWORD size, LPCWSTR name);
WCHAR* StoBuildWindowsDirPath(WCHAR* buffer, DWORD size, LPCWSTR name);
// Leaves the buffer as it was when the printer has no driver information.
WCHAR* StoBuildDriverDirPath(WCHAR* buffer, DWORD size, LPCWSTR name, HANDLE printer);
WCHAR* StoResolveSystemRelativePath(WCHAR* buffer, DWORD size, LPCWSTR path);
BOOL StoGetUserSettingsFilePath(WCHAR* buffer, LPCWSTR name, DWORD size, SettingsContext* ctx);
BOOL StoExpandSystemPathVars(WCHAR* path, DWORD size, SettingsContext* ctx);

// Name parts.
LPCWSTR StoFindFileName(LPCWSTR path);
LPCWSTR StoFindExtension(LPCWSTR path, int* length);
LPCWSTR StoFindBaseName(LPCWSTR path, int* length);
BOOL StoHasShortExtension(LPCWSTR name);
// The buffer holds MAX_PATH characters; 0 when the result would not fit.
BOOL StoReplaceExtension(WCHAR* buffer, LPCWSTR path, LPCWSTR extension);
BOOL StoSetVsqExtension(WCHAR* buffer, LPCWSTR path);
BOOL StoIsAbsolutePath(LPCWSTR path);

// The position after the next line feed of an 8-bit text (count: characters passed,
// the line feed included), or one past the terminator when no line feed follows.
const char* StoSkipLine(const char* text, DWORD* count);

// Names that come from outside (lists, INI files, callers) and become file names or
// INI keys: a plain file name has no path separator, no drive colon, no control
// character and is not "." or ".."; an INI name has no '[', ']', '=' or line break.
BOOL StoIsPlainFileName(LPCWSTR name);
BOOL StoIsSafeIniName(LPCWSTR name);
