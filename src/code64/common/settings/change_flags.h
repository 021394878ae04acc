// The context's change-flag word, raised by item writes and cleared by its readers.
#pragma once

#include "qsvl/context.h"

DWORD CfgRaiseChangeFlags(SettingsContext* ctx, DWORD bits);
DWORD CfgGetChangeFlags(const SettingsContext* ctx);
void CfgClearChangeFlags(SettingsContext* ctx, DWORD bits);

// The context's last-error value, where settings-file operations leave their reason.
void CfgSetLastError(SettingsContext* ctx, LONG code);
LONG CfgGetLastError(const SettingsContext* ctx);
