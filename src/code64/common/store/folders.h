// The common and per-user settings folders.
#pragma once

#include "cfg_context.h"

DWORD StoGetCommonFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx);
DWORD StoGetCommonFolderByPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
DWORD StoGetUserFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx);
DWORD StoGetUserFolderNoContext(WCHAR* buffer, DWORD size);
