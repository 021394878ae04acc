// The page refresh: after a change (or on request) every control of a page shows its
// value, hidden and disabled state from the model's conditions, its lock picture, and the
// focus moves to an enabled control. The refresh is not re-entrant: a call during a
// refresh is dropped.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Refreshes the page; full non-zero treats every setting as changed.
void UiRefreshPage(SettingsContext* ctx, PageEntry* page, DWORD full);
// Preset tracking after a change: when zdmPresetNo moved away from `remembered`, loads the
// preset slot it names, selects it in the page's preset list and refreshes the page fully.
// Answers the preset list's ControlEntry when it was found on the page, else null.
ControlEntry* UiTrackPresetChange(SettingsContext* ctx, PageEntry* page, LONG remembered);

// Lock pictures: a 20 x 20 bitmap static left of the control, user data the ControlEntry.
HWND UiFindLockPicture(PageEntry* page, ControlEntry* entry);
HWND UiPlaceLockPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
void UiRemoveLockPicture(PageEntry* page, ControlEntry* entry);
// The static's own window procedure that UiLockPictureProc replaced (one for the process):
// the lock picture's procedure passes what it does not handle on to it.
WNDPROC UiGetLockPictureBaseProc();
