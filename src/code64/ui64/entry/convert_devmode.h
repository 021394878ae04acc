// Device-mode conversion (DrvConvertDevMode): the spooler's driver default, conversion
// between the sizes of two driver versions and the old 188-byte public form; the copy of a
// device mode into other public and private sizes; and the user interface's own defaults
// and environment steps of a reset to defaults.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Answers of UiConvertSizeCheck.
constexpr LONG kConvertFailed = 0;
constexpr LONG kConvertDone = 1;
constexpr LONG kConvertContinue = 2;

// Checks the caller's sizes for the mode and does the size-only conversions: CDM_CONVERT
// and CDM_CONVERT351 copy here (1), CDM_DRIVER_DEFAULT and other modes continue (2);
// failures set ERROR_INVALID_PARAMETER or ERROR_INSUFFICIENT_BUFFER with the size needed.
LONG UiConvertSizeCheck(LPWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
// The worker of DrvConvertDevMode.
BOOL UiConvertDevModeWork(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
// Copies the source into the destination in the smaller sizes of template and source (the
// whole source without a template): 1 copied, 0 not copied, -1 no destination.
LONG UiConvertDevmodeSized(const BYTE* source, const BYTE* sizeTemplate, BYTE* destination);
// 1 when the printer of that name is a connection to a print server.
BOOL UiIsConnectionPrinterName(LPWSTR printerName);

// The defaults step: every setting from the model (locked ones too), then the language,
// default font, authentication charsets, driver id and character set.
void UiLoadDefaultValues(SettingsContext* ctx);
// The environment step: the 18 status bytes for a device mode made for the printer's
// defaults, the companions tested.
void UiSetEnvironmentFlags(SettingsContext* ctx);
// The reset to defaults as the user interface runs it: the settings core's reset with the
// two steps above in place of its own; the settings a set lock holds keep their values.
// Every context of this driver carries it, so CfgResetToDefaults runs it too.
void UiResetToDefaults(SettingsContext* ctx);
