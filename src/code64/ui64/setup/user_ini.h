// The user preference INI ("QXUSER.ini" in the shared settings folder, one section per
// printer name): display language, default paper, measuring unit and the user-code keys.
// A writer leaves values with "QsvlInstDone" = 0; the next load takes them over into the
// settings and sets the mark to 1. Without waiting values the load derives them from the
// user's locale and the installed driver's language and records them in the file.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Modes of UiWriteUserIniUserCode: the current user-code settings, or the code cleared.
constexpr DWORD kUserIniCodeFromSettings = 0;
constexpr DWORD kUserIniCodeCleared = 2;

// The section's values (waiting or derived) into the settings 169-172 and dmPaperSize;
// 0 only when the file's path cannot be had.
BOOL UiLoadUserIniDefaults(LPCWSTR printerName, SettingsContext* ctx);
// The values the last UiLoadUserIniDefaults of this context settled on into the settings, as
// that load put them: 169-172, dmPaperSize with its form name, the trays' paper and the date
// form. 0 (nothing written) when no load ran in this context.
BOOL UiApplyUserIniSettings(SettingsContext* ctx);
// Waiting values into the WorkRecord, the mark set to 1; 1 when values were taken.
BOOL UiTakeUserIniValues(LPCWSTR printerName, SettingsContext* ctx);
// Language, paper, unit and country from the locale and the driver into the WorkRecord; 1.
BOOL UiComputeUserIniDefaults(LPCWSTR printerName, SettingsContext* ctx);
// The printer's default paper: Letter in the countries that measure in inches, else A4.
WORD UiPrinterDefaultPaper(SettingsContext* ctx);
// The current settings written as waiting values and taken back at once; 1 (0 when the
// file's path cannot be had).
BOOL UiWriteUserIni(LPCWSTR printerName, SettingsContext* ctx);
// "UserCode", "UserCodeFIX" (and in mode 0 "UserCodeString"); 1 when a code was written
// (mode 0) or cleared (mode 2).
BOOL UiWriteUserIniUserCode(LPCWSTR printerName, DWORD mode, SettingsContext* ctx);
