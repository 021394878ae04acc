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
