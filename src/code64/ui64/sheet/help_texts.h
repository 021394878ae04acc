// The help a dialog's Help buttons show. This platform has no help program to open the
// driver's help file at a topic, so the dialog's Help button shows the help text kept under
// the dialog's help id in the string module, and a help button beside a box shows that box's
// help text; each as an information message over the dialog. A dialog without a help text has
// nothing to show, and the refresh hides its Help button.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// The string id of the page's help text, or 0 when the page has no help id or the string
// module holds no text under it.
UINT UiPageHelpText(SettingsContext* ctx, const PageEntry* page);
// The string id of the help text that a help button beside a box shows, or 0 when the
// control is no such button.
UINT UiBoxHelpText(WORD controlId);
// Shows the help text as an information message over the window; false when there is none.
BOOL UiShowHelpText(SettingsContext* ctx, HWND window, UINT text);
