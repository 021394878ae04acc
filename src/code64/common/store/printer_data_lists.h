// The lists kept in printer data beside the single items (font lists, custom media,
// locked defaults, user functions), the maker's registry values and the client folder
// value. To be completed with the printer-data lists: only the least forms the item
// store and the folders need are here.
#pragma once

#include "store/plugin_lists.h"

#include "qsvl/context.h"

// 1 folder found (written to buffer when given and it fits), 0 none, -1 out of memory.
int StoReadFolderValue(HANDLE printer, LPCWSTR valueName, WCHAR* buffer, DWORD size);
// 1 when HKLM "SOFTWARE\MELVO\QsvlDrv" opens and the value is read into buffer (size in bytes).
BOOL StoReadDriverRegValue(LPCWSTR valueName, BYTE* buffer, DWORD size);

BOOL StoLoadFontLists(HANDLE printer, SettingsContext* ctx);
BOOL StoLoadCustomMedia(HANDLE printer, SettingsContext* ctx);
BOOL StoSaveCustomMedia(HANDLE printer, SettingsContext* ctx);
BOOL StoLoadLockDefaultData(HANDLE printer, SettingsContext* ctx);
void StoLoadUserFunctions(SettingsContext* ctx);
void StoLoadSettingsEnabled(SettingsContext* ctx);

// Lock values of a server printer into the context; 1, or 0 when a value is missing.
BOOL StoLoadLockValues(HANDLE printer, SettingsContext* ctx);
// 1 when the companion program of the kind (2 job binder, 8 preview) is installed.
BOOL StoIsCompanionInstalled(DWORD kind, SettingsContext* ctx);

// The stored value of wdmCustomFunc0 to wdmCustomFunc31 (1461-1492), else 0.
ULONG_PTR StoIsOptionListItem(SettingsContext* ctx, WORD itemId);
