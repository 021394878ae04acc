// The capability query beside the exports of qsvlexc.h (QSVLDrvGetCaps, QSVLDrvGetCapsEx):
// the per-id query at a level the caller read once, and the sized query.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "api/api_items.h"

// QSVLDrvGetCaps at a level the caller read once, with the bytes the buffer holds (lists
// longer than that are refused, not written).
LONG ApiQueryCapsAt(DWORD session, DWORD id, BYTE* buffer, LONG level, size_t capacity);
// ApiGetCapsItem with the level of the running call.
LONG ApiGetCapsItemAt(DWORD session, DWORD id, BYTE* buffer, LONG level);
// QSVLDrvGetCaps with the buffer's size: the bytes the answer takes into *needed; a buffer
// shorter than that is not written and the answer is -1.
LONG ApiGetCapsSized(DWORD session, DWORD id, BYTE* buffer, size_t size, size_t* needed);
