// Set-up services the user-interface entries call: the set-up check that runs before an
// entry works on a printer, the set-up record, the user's set-up kind, and the printer
// set-up itself.
//
// The printer set-up (UiRunSetup) and the services it stands on (default files, the
// install-defaults merge, the user lists) are not built yet: a call that needs one of them
// answers 0 with ERROR_CALL_NOT_IMPLEMENTED and logs the missing step; it never answers
// success for work it did not do. A local printer on a machine that is not a terminal
// server needs none of them: the check answers 1.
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

// Folder modes of UiRecordSetup: 1 the user's settings INI, 0 and 2 the common one (2 also
// writes the first-installation time).
constexpr DWORD kSetupRecordCommon = 0;
constexpr DWORD kSetupRecordUser = 1;
constexpr DWORD kSetupRecordFirstInstall = 2;
// Writes the set-up record (time, kind, driver version) on a terminal server; 1 when
// written or not needed, 0 when a buffer or the INI path is missing.
BOOL UiRecordSetup(HANDLE printer, DWORD kind, DWORD folderMode);

// The set-up of one printer (installation, connection, conversion, upgrade; type 0-7);
// with an output buffer and type 0, 3 or 4 the set-up's device mode is written there.
// Not built yet: answers 0 with ERROR_CALL_NOT_IMPLEMENTED.
BOOL UiRunSetup(HANDLE printer, BYTE* devmodeOut, DWORD type);

// The UI frame's common-folder switch, on while set-up routines run: every context the user
// interface creates meanwhile carries kind bit 0x40000. Raised and lowered on the calling
// thread of a set-up path.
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
