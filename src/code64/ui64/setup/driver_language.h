// A printer's display language follows its installed driver: the driver's help file names the
// language ("QXRESGM.HLP"), and the printer keeps that name in its printer data
// "HelpFileName", from which the graphics driver's texts are loaded at each document start.
// When a printer is given its driver in another language, its own records follow, as the
// installation in that language writes them.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The display language the printer's "HelpFileName" names; false when the printer has none.
bool UiGetPrinterLanguage(HANDLE printer, DWORD* language);
// When the installed driver's help file names another language than the printer's
// "HelpFileName" (or the printer has none): "HelpFileName" := the driver's help file, the
// context's display languages := the driver's, the settings INI gains the model's lists of
// that language where it has none, and the user preference INI records the language.
// 1 when the printer changed language; 0 when it already had the driver's, or the driver
// has no help file.
BOOL UiFollowDriverLanguage(HANDLE printer, SettingsContext* ctx);
// The display languages of the device mode (any size the converter accepts) := the
// printer's; 1 when they changed. The context's own device mode is used as the work area.
BOOL UiApplyPrinterLanguage(HANDLE printer, SettingsContext* ctx, BYTE* devmode, DWORD size);
