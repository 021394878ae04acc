// Lists of the outside plug-ins of one category, from the local machine's registry and the
// plug-in INI of the driver directory, and the queries the settings library makes of them.
#pragma once

#include <platform/windows.h>

struct SettingsContext;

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

// A counted list of 8-bit texts.
struct StoIdList {
    DWORD count;
    char** ids;
};

// The merged list of a category for a driver directory (no trailing backslash), or null when
// neither source names a plug-in.
PluginList* StoLoadPluginList(const char* category, const char* driverDirectory);
void StoFreePluginList(PluginList* list);
void StoFreeIdList(StoIdList* list);

// 1 when the printer's assigned plug-ins include the identification-UI plug-in.
BOOL StoIsIdentPluginAssigned(SettingsContext* ctx);
// 1 when the "IdentUI" list holds the identification-UI plug-in with an install path, copied
// into path (at most 510 bytes with the terminator) when given.
BOOL StoGetIdentPluginPath(SettingsContext* ctx, char* path);
// Asks every "UIControl" plug-in whether it takes over the copy guard or the watermark.
void StoQueryUiControlPlugins(SettingsContext* ctx);
