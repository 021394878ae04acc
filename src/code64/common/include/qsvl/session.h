// Contexts and what they keep, for the library's users: creating, releasing and
// expiring contexts, the names and paths of a context, the process's locks, the printer
// facts and printer data the drivers read, the outside plug-in lists, and applying and
// versioning device modes.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"

struct _PRINTER_INFO_2W;

// A new context for a printer (flags: kCreate*, kind: kKind*), or a parked one reused;
// none when the printer or its model cannot be had.
SettingsContext* CfgCreateContextEx(HANDLE printer, HANDLE printer2, void* reserved, WORD flags, LONG kind,
                                    LONG subKind, const _PRINTER_INFO_2W* info);
// CfgCreateContextEx with the default flags.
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
// Gives a context back: parked in a cache or destroyed, by mode.
LONG CfgReleaseContext(SettingsContext* ctx, WORD mode);
// Destroys a context and everything it holds.
LONG CfgDestroyContext(SettingsContext* ctx);
// Destroys parked contexts whose time is up (all of them when forced); the number destroyed.
int CfgExpireContexts(BOOL force);

// The printer's name, kept in the WorkRecord.
LPCWSTR CfgGetPrinterName(SettingsContext* ctx);
// The driver's name, kept in the WorkRecord.
LPCWSTR CfgGetDriverName(SettingsContext* ctx);
// The path of the printer's settings INI.
LPCWSTR CfgGetIniPath(SettingsContext* ctx);
// The driver folder of the context's printer.
LPCWSTR CfgGetDriverDir(SettingsContext* ctx);
// The driver folder of a printer into buffer (MAX_PATH characters); 1 when found.
BOOL CfgGetDriverDirFor(HANDLE printer, WCHAR* buffer);

// Creates the process's locks (process attach); empties the context caches.
void StoInitLocks();
// Deletes the process's locks (process detach).
void StoTermLocks();
// The printer's PRINTER_INFO record of a level, allocated with CfgAlloc, or none.
void* StoGetPrinterInfo(HANDLE printer, DWORD level);
// An integer of an INI file, or the default.
UINT StoReadIniInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// The path of a file of the common folder into buffer; the buffer, or none.
WCHAR* StoBuildCommonFolderPath(WCHAR* buffer, DWORD size, LPCWSTR name, SettingsContext* ctx);
// Reads the settings of a section from the printer data into the context.
BOOL StoReadPrinterDataSettings(HANDLE printer, SettingsContext* ctx, LONG section, LONG mode);
// Writes the settings of a section to the printer data.
BOOL StoSaveItems(HANDLE printer, SettingsContext* ctx, LONG section, DWORD flags);
// Writes every section's settings to the printer data.
BOOL StoSaveAllItems(HANDLE printer, SettingsContext* ctx);
// Reads the printer-state INI into the context; 1 when read.
BOOL StoLoadPrinterStateIni(SettingsContext* ctx);
// 1 when the printer-state INI marks the bidirectional query as done.
BOOL StoIsBidiFlagInIni(SettingsContext* ctx);
// The printer's help file name (printer data "HelpFileName") into buffer, size in bytes; FALSE
// with an empty text when the printer has none.
BOOL StoGetHelpFileName(WCHAR* buffer, DWORD size, SettingsContext* ctx);

// One plug-in: id, name and install path (8-bit texts, each may be absent), ForceRAW and
// PerPrinter.
struct PluginRecord {
    char* id;
    char* name;
    char* installPath;
    DWORD forceRaw;
    DWORD perPrinter;
};

// The records of a category in list order; count is always the number of records.
struct PluginList {
    DWORD count;
    PluginRecord** records;
};

// A counted list of 8-bit texts (each separately allocated with malloc, the array too).
struct StoIdList {
    DWORD count;
    char** ids;
};
// The merged list of a category for a driver directory (no trailing backslash): the
// registry's plug-ins in enumeration order, then the INI's that the registry does not name
// (ids compared without case); null when neither source names a plug-in.
PluginList* StoLoadPluginList(const char* category, const char* driverDirectory);
// Frees a list of StoLoadPluginList.
void StoFreePluginList(PluginList* list);
// Frees an id list and its texts.
void StoFreeIdList(StoIdList* list);

// Flags of CfgApplyDevmode.
constexpr DWORD kApplyMerge = 0x8;
constexpr DWORD kApplyStartDoc = 0x20000;
constexpr DWORD kApplyNoLockRestore = 0x10000;
// Merges an incoming device mode into the context's (by flags); 1 when taken.
LONG CfgApplyDevmode(SettingsContext* ctx, const BYTE* incoming, DWORD flags);
// As CfgApplyDevmode, with the number of bytes the caller's buffer really holds.
LONG CfgApplyDevmodeBounded(SettingsContext* ctx, const BYTE* incoming, SIZE_T incomingBytes, DWORD flags);
// The dmSpecVersion of a device mode.
DWORD CfgGetDevmodeSpecVersion(const BYTE* devmode);
// The private version (major * 100 + minor) of a device mode.
DWORD CfgGetPrivateVersionOf(const BYTE* devmode);
// Runs the model's conversion rule once for each version after fromVersion up to toVersion.
LONG CfgConvertDevmodeSteps(DWORD fromVersion, DWORD toVersion, SettingsContext* ctx);
// Refreshes the derived fields of a device mode and keeps its public fields in step.
void CfgFinishDevmode(BYTE* devmode, SettingsContext* ctx, LONG mode);
