// Shell folders of the platform stand-in: the current user's and the machine's special folders
// by CSIDL, as SHGetFolderPathW answers them.
#pragma once

#include <platform/wintypes.h>

#define CSIDL_PERSONAL 0x0005          // the user's documents folder
#define CSIDL_APPDATA 0x001A           // the user's roaming application data
#define CSIDL_LOCAL_APPDATA 0x001C     // the user's local application data
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_FLAG_CREATE 0x8000       // create the folder when it does not exist
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

extern "C" {

// The folder of a CSIDL into pszPath (MAX_PATH characters). S_OK when found; E_INVALIDARG for
// a CSIDL the platform does not know (pszPath emptied); E_FAIL when the folder does not exist
// and CSIDL_FLAG_CREATE was not given (pszPath emptied). hwnd and hToken are not used.
HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);

}  // extern "C"
