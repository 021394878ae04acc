// Test support: settings contexts for tests and fuzz targets. Free of GoogleTest; the
// caller releases what it gets with CfgReleaseContext.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// A tables-only context (open mode 4 unless flags say otherwise) with a zero-filled
// device-mode buffer of its own, so settings can be read and written without a model;
// null when it cannot be made.
SettingsContext* CreateTablesContext(HANDLE printer, LONG kind = 0, WORD flags = 4);

// A full context on the printer with its model compiled; given a zero-filled device-mode
// buffer when creation left it none (a capabilities context builds no device mode). Null
// when it cannot be made.
SettingsContext* CreateModelContext(HANDLE printer, LONG kind, WORD flags = 0);
