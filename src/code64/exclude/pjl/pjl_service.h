// The constraint service's inner steps that the tests and the command-line host reach
// besides the exports of qsvlexc.h.
#pragma once

#include <platform/wintypes.h>

#include "qsvlexc.h"

struct ExcHandle;

// (Re)builds the handle's settings context: the old one is released and the caches
// expired, a new one made for the printer, the installed options refreshed (asking the
// printer only with query) and the job-control user code taken. 0, or -1.
LONG ExcOpenHandleContext(ExcHandle* handle, BOOL query);

// Zeroes the marks and values, drops the change list and the base; with reopen the
// context is built again (without asking the printer). 0, or -1 when reopening failed.
LONG ExcResetHandle(ExcHandle* handle, BOOL reopen);
// 1 when the command base set every setting a base must set (paper size, orientation,
// output paper size and paper source).
BOOL ExcHasRequiredSettings(const ExcHandle* handle);
// Brings the settings to a consistent state and makes the change list of the recorded
// settings against the base under the update line (or null); the base follows unless the
// update named FORCEFEED. 1 when a change list is pending, 0 when nothing changed, -1
// without memory.
LONG ExcComputeChanges(ExcHandle* handle, const char* update);

// For the command-line host (not part of the outside interface): the handle's current
// device mode, public and private part (kDevmodeSize bytes), into buffer. The
// needed size goes to *needed; 1 when buffer is null or smaller, -1 without a handle or
// device mode, else 0.
