// The capability query beside the export of qsvlexc.h (QSVLDrvGetCaps): the per-id query at
// a level the caller read once.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "api/api_items.h"

// QSVLDrvGetCaps at a level the caller read once, with the bytes the buffer holds (lists
// longer than that are refused, not written).
LONG ApiQueryCapsAt(DWORD session, DWORD id, BYTE* buffer, LONG level, size_t capacity);
// ApiGetCapsItem with the level of the running call.
LONG ApiGetCapsItemAt(DWORD session, DWORD id, BYTE* buffer, LONG level);
