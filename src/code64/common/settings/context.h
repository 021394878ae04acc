// Creating, caching, releasing and destroying SettingsContexts, and the names and
// paths each context keeps.
#pragma once

#include "cfg_context.h"

struct _PRINTER_INFO_2W;

// Memory and tick helpers of the whole settings library.
void* CfgAlloc(SIZE_T n);
void CfgFreeBuffer(void* block);
DWORD CfgGetTickCount();

SettingsContext* CfgCreateContextEx(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                    LONG subKind, const _PRINTER_INFO_2W* info);
SettingsContext* CfgCreateContext(HANDLE printer, HANDLE printer2, void* reserved, LONG kind);
// How CfgReleaseContext ends a context (its mode).
enum ContextRelease : WORD {
    // Park it in the general cache for a later request to reuse; a context of a job
    // binder job, or one the full cache pushes out, is destroyed with its font lists.
    kReleaseToCache = 0,
    // Destroy it now but leave the device mode's font lists registered: whoever took
    // the device mode owns them from now on (any mode other than 0, 4 and 5 does the same).
    kReleaseKeepFontLists = 1,
    // Park it in the capabilities cache, as kReleaseToCache does in the general one.
    kReleaseToCapabilitiesCache = 4,
    // Destroy it now with its font lists.
    kReleaseDestroy = 5,
};
LONG CfgReleaseContext(SettingsContext* ctx, WORD mode);
LONG CfgDestroyContext(SettingsContext* ctx);
int CfgExpireContexts(BOOL force);
void CfgResetContextCache();
const SettingsContext* CfgGetContextTemplate();
// 1 for a context the graphics driver built (kind 0x10000, kept as 0x20000000): it refers to
// the compiled-in PageTable, has no resource modules and takes the graphics driver's branches
// of a few routines.
BOOL CfgIsGraphicsDriverContext(const SettingsContext* ctx);

SettingsContext* CfgReuseCachedContext(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                       LONG subKind, const _PRINTER_INFO_2W* info);
SettingsContext* CfgFindCachedContext(int cache, HANDLE printer, WORD flags, LONG kind, LONG subKind,
                                      LPCWSTR printerName);
SettingsContext* CfgParkContext(int cache, SettingsContext* ctx, DWORD stamp);
int CfgTakeExpiredContexts(int cache, DWORD tick, BOOL force, SettingsContext** out, int capacity);
SettingsContext* CfgCacheOnRelease(SettingsContext* ctx, WORD mode);

// The process-wide common-folder switch of the set-up code (0 at load).
extern DWORD g_cfgCommonFolderSwitch;

// Accessors of the device-mode buffer.
BYTE* CfgGetDevmode(const SettingsContext* ctx);
BYTE* CfgGetPrivateDevmode(const SettingsContext* ctx);
BYTE* CfgGetSection2(const SettingsContext* ctx);
BYTE* CfgGetSection3(const SettingsContext* ctx);

// The default copy of the device mode and its own font lists.
BOOL CfgSaveDefaultDevmode(SettingsContext* ctx);
BOOL CfgFreeDefaultDevmodeLists(SettingsContext* ctx);

// Cached names and paths; each points into the WorkRecord.
LPCWSTR CfgGetPrinterName(SettingsContext* ctx);
LPCWSTR CfgGetDriverName(SettingsContext* ctx);
LPCWSTR CfgCacheLanguageCode(SettingsContext* ctx);
LPCWSTR CfgCacheHelpLanguageCode(SettingsContext* ctx);
LPCWSTR CfgGetIniPath(SettingsContext* ctx);
BOOL CfgGetIniPathFor(WCHAR* buffer, int mode, HANDLE printer);
LPCWSTR CfgGetModelDataPath(SettingsContext* ctx);
LPCWSTR CfgGetDriverDir(SettingsContext* ctx);
BOOL CfgGetDriverDirFor(HANDLE printer, WCHAR* buffer);
LPCWSTR CfgGetLocalizedFilePath(SettingsContext* ctx);
LPCWSTR CfgGetDriverFilePath(SettingsContext* ctx, LPCWSTR fileName);
BOOL CfgIsJapaneseResource(SettingsContext* ctx);
LPCWSTR CfgReadModelName(SettingsContext* ctx);
DWORD CfgApplyLocaleDefaults(SettingsContext* ctx);
WCHAR* CfgGetPrinterNameCopy(HANDLE printer);

// Language codes of the display-language table.
LPCWSTR CfgLanguageNumberToCode(DWORD number);
LPCWSTR CfgGetLanguageCode(const SettingsContext* ctx);
