// The document and page flow: the settings refresh at the start of a document and what goes
// out at each page start and end (the hooks DrvStartDoc, DrvStartPage, DrvSendPage and
// DrvEndDoc).
#pragma once

#include <platform/windows.h>

struct SettingsContext;

// The settings refresh at the start of a document; always TRUE.
BOOL GrRefreshJobSettings(SettingsContext* settings, const BYTE* devmode, DWORD flags, HANDLE printer, DWORD jobId);
