// Creating, caching, releasing and destroying SettingsContexts (the calls the library's
// users make are in qsvl/session.h).
#pragma once

#include "qsvl/context.h"
#include "qsvl/session.h"

struct _PRINTER_INFO_2W;

// Empties both context caches without destroying what they hold (process attach).
void CfgResetContextCache();
const SettingsContext* CfgGetContextTemplate();

// CfgCreateContextEx that also tells (reused, when not null) whether the context was taken
// from a cache as it was parked rather than built: a builder with steps of its own runs them
// only on a context it built.
SettingsContext* CfgCreateContextNoteReuse(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                           LONG subKind, const _PRINTER_INFO_2W* info, BOOL* reused);
SettingsContext* CfgReuseCachedContext(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                       LONG subKind, const _PRINTER_INFO_2W* info);
SettingsContext* CfgFindCachedContext(int cache, HANDLE printer, WORD flags, LONG kind, LONG subKind,
                                      LPCWSTR printerName);
SettingsContext* CfgParkContext(int cache, SettingsContext* ctx, DWORD stamp);
int CfgTakeExpiredContexts(int cache, DWORD tick, BOOL force, SettingsContext** out, int capacity);
SettingsContext* CfgCacheOnRelease(SettingsContext* ctx, WORD mode);

// The process-wide common-folder switch of the set-up code (0 at load).
extern DWORD g_cfgCommonFolderSwitch;

// The default copy of the device mode and its own font lists.
BOOL CfgSaveDefaultDevmode(SettingsContext* ctx);
BOOL CfgFreeDefaultDevmodeLists(SettingsContext* ctx);
