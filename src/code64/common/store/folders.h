// The settings folders: the common folder shared by all users of a printer (the driver
// work folder), the per-user folder used on terminal servers, and the user's profile
// and LocalAppDataLow folders they are made of. Each writes the folder into a buffer of
// `size` characters and answers its length, 0 when no folder could be had.
#pragma once

#include "qsvl/context.h"

DWORD StoGetCommonFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx);
DWORD StoGetCommonFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
DWORD StoGetDriverWorkFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx);
DWORD StoGetDriverWorkFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
DWORD StoGetUserFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx);
DWORD StoGetUserFolderNoContext(WCHAR* buffer, DWORD size);

// The calling user's profile folder (answers the profile call's result) and the
// LocalAppDataLow known folder (1 or 0).
BOOL StoGetProfileDir(WCHAR* buffer, DWORD size);
BOOL StoGetLocalAppDataLow(WCHAR* buffer, DWORD size);
