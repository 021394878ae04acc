// Small rules several parts of the settings library share: the character set of the
// system's ANSI code page, the driver id of the model INI, the characters allowed in
// user-typed names, the lock-information bits of the device mode, the tray-valued
// settings and the search of the setting-to-control table.
#pragma once

#include "qsvl/context.h"
#include "settings/code_tables.h"

// Driver charset code of a Windows charset (1-13), 0 when the table has no row for it.
BYTE CfgCharsetCode(UINT windowsCharset);
// Driver charset code of a code page's charset, 0 when either is unknown.
BYTE CfgCharsetCodeOfCodePage(UINT codePage);
// The code of the system's ANSI code page.
BYTE CfgGetAnsiCharsetCode();
void CfgSetItemToAnsiCharset(SettingsContext* ctx, WORD itemId);
// Flag 1: zdmAuthUserNameCharSet (613), flag 2: zdmAuthPasswordCharSet (614).
void CfgSetAuthCharsets(SettingsContext* ctx, DWORD flags);

// First row of the setting-to-control table for the ItemId's low 16 bits, or none.
const ItemControlRef* CfgFindItemControlRef(DWORD itemId);

// Mode 1: names that become INI keys or file names; mode 2: free text. "Wide" (product
// feature bit 2) admits the characters 127-255 and, in mode 1, ':'.
BOOL CfgIsValidNameChar(WCHAR ch, int mode);
BOOL CfgIsValidNameCharEx(WCHAR ch, int mode, BOOL wide);

// Lock-information bits (10418-10433) of the context's device mode.
BOOL CfgIsAnyLockSet(const SettingsContext* ctx);
BOOL CfgIsDefaultLocked(const SettingsContext* ctx);
BOOL CfgIsTrayLocked(const SettingsContext* ctx);
BOOL CfgIsMediaLocked(const SettingsContext* ctx);
BOOL CfgIsNupKindLocked(const SettingsContext* ctx);
BOOL CfgIsNupKindAllLocked(const SettingsContext* ctx);
BOOL CfgIsDuplexLocked(const SettingsContext* ctx);
BOOL CfgIsPrintTypeLocked(const SettingsContext* ctx);
BOOL CfgIsResolutionLocked(const SettingsContext* ctx);
BOOL CfgIsColorLocked(const SettingsContext* ctx);

// 1 for a setting whose values are tray codes (taking the per-model tray remapping).
constexpr int kTrayItemCount = 34;
BOOL CfgIsTrayItem(DWORD itemId);
