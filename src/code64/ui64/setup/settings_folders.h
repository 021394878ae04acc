// Settings folders of the user interface and their access rights: the shared settings
// folder (chosen from the connection's printer data, the driver's registry value or the
// system drive), its creation as a hidden folder open to every user, the removal of the old
// default folder, and the small file operations the set-up and the lists use.
// Lengths and sizes are counted in wide characters.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

struct _PRINTER_INFO_2W;

// Apply flags of UiSetEveryoneAccess, UiSetAdminOwner and UiApplySecurityToChildren.
constexpr DWORD kApplyFolderOnly = 0x1;      // the folder itself; its contents stay
constexpr DWORD kApplySubfolders = 0x2;      // subfolders get the descriptor too
constexpr DWORD kApplyDescend = 0x4;         // subfolders' contents are treated the same way

// Which part of a descriptor UiApplySecurityToChildren applies.
constexpr DWORD kApplyAccessList = DACL_SECURITY_INFORMATION;
constexpr DWORD kApplyOwner = OWNER_SECURITY_INFORMATION;

// Folders. Each answers the path's length, 0 when it cannot be made.
DWORD UiGetSharedSettingsDir(WCHAR* buffer, DWORD size, HANDLE printer);
DWORD UiGetSettingsRootDir(WCHAR* buffer, DWORD size, HANDLE printer, const _PRINTER_INFO_2W* info);
DWORD UiGetLegacySettingsDir(WCHAR* buffer, DWORD size);

// The shared settings folder created (or found), hidden, owned by Administrators and open
// to Everyone; 1 when the folder exists afterwards.
BOOL UiCreateSharedSettingsDir(HANDLE printer);
BOOL UiPrepareSharedSettingsDir(SettingsContext* ctx);
// Owner and access list of the shared folder and of each file directly in it.
BOOL UiResetSharedSettingsDirAccess(HANDLE printer);
BOOL UiOpenSettingsDirAccess(SettingsContext* ctx);
// Deletes the old default folder with its contents; 1 when the folder was removed.
BOOL UiRemoveLegacySettingsDir(HANDLE printer);
// Empties the folder (subfolders first emptied and removed); 1 when it could be listed.
BOOL UiDeleteTree(LPCWSTR folder);
// Deletes every file of the folder that holds `path`, then the folder when a file went.
BOOL UiDeleteFileFolder(LPCWSTR path);

// Descriptors: Everyone with all file rights, inherited by files and folders; the
// Administrators group as owner. Null when memory or the identifier is missing.
PSECURITY_DESCRIPTOR UiBuildEveryoneAccessDescriptor();
void UiFreeAccessDescriptor(PSECURITY_DESCRIPTOR descriptor);
PSECURITY_DESCRIPTOR UiBuildAdminOwnerDescriptor();
void UiFreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor);
// 1 when the descriptor was built; the change itself is not reported.
BOOL UiSetEveryoneAccess(LPCWSTR path, DWORD applyFlags);
BOOL UiSetAdminOwner(LPCWSTR path, DWORD applyFlags);
void UiApplySecurityToChildren(LPCWSTR folder, PSECURITY_DESCRIPTOR descriptor, DWORD applyFlags, DWORD part);

// File operations.
BOOL UiDeleteMatchingFiles(LPCWSTR pattern);
BOOL UiClearReadOnly(LPCWSTR file);
BOOL UiCreateFolder(LPCWSTR path);
// Copy modes of UiCopyFileIfChanged: 1 copies only a missing destination; any other mode
// replaces the destination when the last-write times differ.
constexpr DWORD kCopyWhenMissing = 1;
constexpr DWORD kCopyWhenTimeDiffers = 2;
BOOL UiCopyFileIfChanged(LPCWSTR destination, LPCWSTR source, DWORD mode);
// Writes the INI key and puts the file's last-write time back.
BOOL UiWriteIniKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// A name without a drive gets the printer-driver directory before it.
void UiMakeDriverDirPath(WCHAR* name, DWORD size, SettingsContext* ctx);
void UiExpandPathMacros(WCHAR* name, DWORD size, SettingsContext* ctx);
WCHAR* UiGetPrinterNameOfHandle(HANDLE printer, WCHAR* buffer, DWORD size);
