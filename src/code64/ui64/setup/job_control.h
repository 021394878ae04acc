// The job-control component seen from the user interface: thin commands over the store's
// bridge (StoJobControlEvent), the entries called on the component's interface directly, the
// printer-data copies of the job items, their clearing before a device mode leaves the driver,
// the user code handed over at set-up and the start-of-document step.
#pragma once

#include <platform/windows.h>

#include <string>

#include "qsvl/context.h"

// Item masks of the user interface (rows of the store's JcItemMap).
constexpr DWORD kUiJcUserCode = 0x1;
constexpr DWORD kUiJcAuthUserName = 0x800;
constexpr DWORD kUiJcAuthPassword = 0x1000;
constexpr DWORD kUiJcNetworkKey = 0x2000;
constexpr DWORD kUiJcDriverRows = 0x700;      // product word, driver version, language
constexpr DWORD kUiJcAllJobItems = 0x389F;    // user code, owner, passwords, identity, document, authentication
constexpr DWORD kUiJcHandOverItems = 0x389E;  // the same without the user code
constexpr DWORD kUiJcDocumentApply = 0x189E;  // pushed by an apply of the document sheet
constexpr DWORD kUiJcDocumentClose = 0x9E;

// Commands; each answers the bridge's result (0 or an error code).
DWORD UiJcInit(SettingsContext* ctx);
DWORD UiJcOpen(SettingsContext* ctx);
DWORD UiJcClose(SettingsContext* ctx);
DWORD UiJcPullItems(SettingsContext* ctx, DWORD mask);
DWORD UiJcPushItems(SettingsContext* ctx, DWORD mask);
DWORD UiJcResetItems(SettingsContext* ctx, DWORD mask);
DWORD UiJcPushItemsOnce(SettingsContext* ctx, DWORD mask);

// Entries of the open component; 0 when nothing is open (bracket and typed query also when
// the granted interface version is 516 or lower).
DWORD UiJcNotify(SettingsContext* ctx, DWORD code);
DWORD UiJcSetLanguage(SettingsContext* ctx);
DWORD UiJcBracket(SettingsContext* ctx, DWORD set, DWORD clear);
DWORD UiJcQueryWord(SettingsContext* ctx, DWORD code, DWORD* out);

// Printer-data copies of the job items (rows 1-11 of the mask, under their field names) and
// the clearing of their settings (zdmTelLine becomes the number 0, the others empty texts).
void UiLoadJcItems(SettingsContext* ctx, DWORD mask);
void UiSaveJcItems(SettingsContext* ctx, DWORD mask);
// Removes the printer-data copies of the secret rows of the mask once they were handed over.
void UiDeleteJcSecretCopies(SettingsContext* ctx, DWORD mask);
void UiJcClearItems(SettingsContext* ctx, DWORD mask);

// 1 when the component loads and opens for the printer.
BOOL UiJcProbe(SettingsContext* ctx);
// The user code at set-up: without a component the stored user code is handed over; the
// driver's rows are pushed in every case.
void UiJcSetupUserCode(SettingsContext* ctx);
// The user-code provider's answer into the environment bytes. The provider's build switch is
// off in this system, so no provider is asked and the bytes stay the context's own.
void UiApplyUserCodeProvider(SettingsContext* ctx);
void UiJcHandOverUserCode(SettingsContext* ctx);
// The user code from printer data ("ServerUse", "UserCodeUse", "UserCode") or the user's own.
BOOL UiLoadUserCodeForSetup(SettingsContext* ctx);
// The device sheet's User code page. The load gives the page the code in use: the one kept
// in printer data when the code is the server's ("ServerUse"), else the user's own from the
// user preference INI; it writes nothing, so that a cancelled sheet leaves every file as it
// was. The commit, at the sheet's OK, keeps the page's choice where the loads read it back
// (the user preference INI; printer data for the server's code, whose switches the device
// settings store themselves) and hands the code to the job-control component, from which
// every job takes it: the code while "Use a user code" is ticked, else none. A code that is
// not one to eight decimal digits is never handed on.
BOOL UiLoadUserCodeForSheet(SettingsContext* ctx);
void UiCommitUserCode(SettingsContext* ctx);
// True for a user code: one to eight decimal digits.
bool UiIsUserCode(const std::u16string& code);
// The component's status word has bit 0x100.
BOOL UiJcHasStatusFlag(SettingsContext* ctx);
// DOCUMENTEVENT_STARTDOC: the component's own start-of-document exchange, without a context.
void UiJcOnStartDoc(HANDLE printer);
