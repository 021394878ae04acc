// The machine-wide installation INI ("QSVL.ini" in the system folder) and the
// batch-installation mark.
#pragma once

#include <platform/windows.h>

// Printer data "BatchInstallDone" (4 bytes) is present and not 0.
BOOL UiIsBatchInstallDone(HANDLE printer);
// "BatchInstallDone" of the INI's section := value.
BOOL UiWriteBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, DWORD value);
// The machine-wide installation INI into the buffer of MAX_PATH characters.
WCHAR* UiBuildSystemIniPath(WCHAR* buffer, DWORD size);
// 1 when that INI exists, the printer's section is not empty and holds installation data.
BOOL UiSystemIniSectionHasData(HANDLE printer);
