// Set-up services the user-interface entries call: the set-up check that runs before an
// entry works on a printer and the repairs it makes, the set-up record, the user's set-up
// kind, and the printer set-up itself.
#pragma once

#include <platform/windows.h>

struct _PRINTER_INFO_2W;

// Flags of UiCheckSetupCurrent: 1 asks for the connection check.
constexpr DWORD kSetupCheckConnection = 0x1;

// 1 when the printer may be used (its set-up is current, or was just brought up to date),
// 0 otherwise. The printer information is read from the handle when none is given.
BOOL UiCheckSetupCurrent(HANDLE printer, DWORD flags, const _PRINTER_INFO_2W* info);
// UiCheckSetupCurrent with the connection check and the printer's own information.
BOOL UiEnsureSetupCurrent(HANDLE printer);

// Kinds UiGetUserSetupKind answers: the user's copy of the printer's settings INI is
// current, missing, behind a conversion, behind a renewed common copy, or has no record
// while the common copy has one.
enum UiUserSetupKind : DWORD {
    kUserSetupCurrent = 0,
    kUserSetupNoCopy = 1,
    kUserSetupCompareVersions = 2,
    kUserSetupCommonRenewed = 3,
    kUserSetupNoUserRecord = 4,
};
// The kind of set-up the user's copy needs into *kind; 1 (0 only when memory fails).
BOOL UiGetUserSetupKind(HANDLE printer, DWORD* kind, const _PRINTER_INFO_2W* info);
// The same with the printer information given, or read from the handle first.
BOOL UiGetUserSetupKindWithInfo(HANDLE printer, DWORD* kind, const _PRINTER_INFO_2W* info);
BOOL UiGetUserSetupKindByHandle(HANDLE printer, DWORD* kind);
BOOL UiGetUserSetupKindOfPrinter(HANDLE printer, DWORD* kind);

// Folder modes of UiRecordSetup: 1 the user's settings INI, 0 and 2 the common one (2 also
// writes the first-installation time).
constexpr DWORD kSetupRecordCommon = 0;
constexpr DWORD kSetupRecordUser = 1;
constexpr DWORD kSetupRecordFirstInstall = 2;
// Writes the set-up record (time, kind, driver version) on a terminal server; 1 when
// written or not needed, 0 when a buffer or the INI path is missing.
BOOL UiRecordSetup(HANDLE printer, DWORD kind, DWORD folderMode);

// Repairs of the set-up check. A connection whose client folder the server names: the
// client copy refreshed by its settings version (1 when current or repaired). A terminal
// server user: the common settings and lists copied into the user's folder (1, 0 when a
// path is missing), or the user's copy refreshed by its set-up kind (1 on success).
BOOL UiCheckClientFolderSetup(HANDLE printer, const _PRINTER_INFO_2W* info);
BOOL UiRefreshClientSetup(HANDLE printer, LPCWSTR iniPath, LPCWSTR section);
BOOL UiCopySettingsToUser(HANDLE printer);
BOOL UiRefreshUserSetup(HANDLE printer, DWORD kind);

// Set-up types of UiRunSetup: 0 installation (the driver default), 1 initialise or a
// device mode of an older version family, 2 a new connection, 5 an installation from the
// stored settings with installation data waiting, 6 a user's upgrade (type 1 with the
// upgrade mark), 7 a connection found never set up (type 2 with the batch mark).
constexpr DWORD kSetupTypeInstall = 0;
constexpr DWORD kSetupTypeInitialize = 1;
constexpr DWORD kSetupTypeConnection = 2;
constexpr DWORD kSetupTypeInstallStored = 5;
constexpr DWORD kSetupTypeUserUpgrade = 6;
constexpr DWORD kSetupTypeBatchConnection = 7;
// The set-up of one printer. With an output buffer and type 0 or 5 the set-up's device mode
// (CfgGetDevmodeSize bytes) is written there. 1 when the set-up ran through; 0 when its
// context could not be created, the settings folder could not be had, the default files
// could not be installed, one of its marks could not be written, or the type is unknown
// (ERROR_INVALID_PARAMETER). The caller records a set-up only on 1.
BOOL UiRunSetup(HANDLE printer, BYTE* devmodeOut, DWORD type);

// The UI frame's common-folder switch, on while set-up routines run: every context the user
// interface creates meanwhile carries kind bit 0x40000. Raised and lowered on the calling
// thread of a set-up path.
// The UI frame's set-up switch (see setup_switch.cpp).
extern LONG UiSetupRunning;
void UiSetSetupRunning(BOOL on);
BOOL UiIsSetupRunning();

// Raises the switch for the life of the scope.
class UiSetupRunningScope {
public:
    UiSetupRunningScope() { UiSetSetupRunning(TRUE); }
    ~UiSetupRunningScope() { UiSetSetupRunning(FALSE); }
    UiSetupRunningScope(const UiSetupRunningScope&) = delete;
    UiSetupRunningScope& operator=(const UiSetupRunningScope&) = delete;
};
