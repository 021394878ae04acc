// Lists of the outside plug-ins of one category, from the local machine's registry and the
// plug-in INI of the driver directory, and the queries the settings library makes of them.
#pragma once

#include <platform/windows.h>

#include "qsvl/session.h"

// Where the lists come from: HKLM\<kStoPluginRegistryRoot><category>\<id> and the INI file
// kStoPluginIniName in the driver directory.
constexpr char16_t kStoPluginRegistryRoot[] = u"Software\\MELVO\\QsvlPlugins\\";
constexpr char kStoPluginIniName[] = "QSVLPLUG.ini";
// Categories the settings library asks about.
constexpr char kStoCategoryUiControl[] = "UIControl";
constexpr char kStoCategoryIdentUi[] = "IdentUI";
// The identification user interface's plug-in id.
constexpr char kStoIdentPluginId[] = "com.qsvl.identui.v1";
static_assert(sizeof(kStoIdentPluginId) == 20, "the identification-UI plug-in id has 19 characters");
// Texts longer than this count as absent.
constexpr DWORD kStoPluginTextMax = 250;
// INI ids read at most (a larger "Count" is taken as this many).
constexpr DWORD kStoPluginIniMaxIds = 1000;

// The interface of a user-interface control plug-in: its library exports
// "UICTRLGetInterface" (StoUiCtrlGetInterface) and "UICTRLDisposeInterface"; the table it
// hands out is an array of entry points of which slots 2 to 4 are used.
constexpr DWORD kStoUiCtrlInterfaceVersion = 256;
constexpr DWORD kStoUiCtrlCopyGuard = 1;
constexpr DWORD kStoUiCtrlWaterMark = 2;
using StoUiCtrlOpen = BOOL (*)(HANDLE printer, HANDLE* plugin);
using StoUiCtrlClose = void (*)(HANDLE plugin);
using StoUiCtrlQuery = BOOL (*)(HANDLE plugin, DWORD function, DWORD* value);
struct StoUiCtrlTable {
    void* reserved[2];
    StoUiCtrlOpen open;
    StoUiCtrlClose close;
    StoUiCtrlQuery query;
};
using StoUiCtrlGetInterface = BOOL (*)(DWORD version, StoUiCtrlTable** table);
using StoUiCtrlDisposeInterface = void (*)(StoUiCtrlTable* table);

// 1 when the printer's assigned plug-ins include the identification-UI plug-in.
BOOL StoIsIdentPluginAssigned(SettingsContext* ctx);
// 1 when the "IdentUI" list holds the identification-UI plug-in with an install path, copied
// into path (at most 510 bytes with the terminator) when given.
BOOL StoGetIdentPluginPath(SettingsContext* ctx, char* path);
// Asks every "UIControl" plug-in whether it takes over the copy guard or the watermark.
void StoQueryUiControlPlugins(SettingsContext* ctx);
