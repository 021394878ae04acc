// Advanced settings, authentication and job merge (feature module 9): the print-type dialog's
// input rules and its password confirmation and job-merge file check, the network key and
// authentication dialogs, the disk-limit and hidden-functions dialogs, the user-code dialogs
// (modules/user_code_dialogs.h), small behaviours of the preset, basic, finishing,
// initial-settings and print-post pages, action codes 250 and 324, and the hidden key chord
// (event 14). The hooks are declared in modules/module_hooks.h; the separation-sheet code and
// the other events are the settings library's hooks of this row.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Change-flag bits of the module.
constexpr DWORD kUiFlagNetworkKeyTouched = 0x400000;
constexpr DWORD kUiFlagJobPasswordEdited = 0x8000000;

// The frame's messages to the advanced page: its buttons catch up with their boxes.
constexpr UINT kUiMsgAdvancedButtonsCheck = 2985;
constexpr UINT kUiMsgAdvancedButtonsRecheck = 2986;

// Action codes and the hidden key chord.
constexpr WORD kUiActionQueryDevice = 250;
constexpr WORD kUiActionJudgeLastCommand = 324;

// Messages of the module.
constexpr UINT kUiMsgPasswordsDiffer = 10034;
constexpr UINT kUiMsgJobMergeFileExists = 10050;
constexpr UINT kUiMsgJobMergeNameInvalid = 10051;
constexpr UINT kUiMsgPrintAreaChanges = 10056;
constexpr UINT kUiMsgAuthPasswordsDiffer = 12013;
constexpr UINT kUiMsgNetworkKeysDiffer = 12014;
constexpr UINT kUiMsgDeviceQueryFailed = 7002;
constexpr UINT kUiStrFitA4 = 10100;
constexpr UINT kUiStrFitLetter = 10101;
// Conflict messages after which the print-type dialog focuses the user-ID box.
constexpr WORD kUiMsgUserIdFirst = 10003;
constexpr WORD kUiMsgUserIdLast = 10004;

// Job types of zdmPrnMethod (as stored).
constexpr LONG kUiJobTypeSecure = 1;
constexpr LONG kUiJobTypeStored = 3;
constexpr LONG kUiJobTypeMerge = 5;
constexpr LONG kUiJobTypeHold = 8;
constexpr LONG kUiJobTypeSave = 9;
constexpr LONG kUiJobTypePrintAndSave = 10;

// The item hook hands every call here: 1 handled (a WM_CHAR or WM_PASTE refused), 0 the frame goes on.
int UiAdvancedControlHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message,
                             WPARAM wParam, LPARAM lParam);

// The job-merge folder of a "DrvDefJobMergePath" value: "<OS>" (case-sensitive) stands for the
// Windows directory, "<OSDRIVE>" for its first two characters; any other value is the folder.
// FALSE, with out emptied, when the result does not fit out (size characters).
BOOL UiExpandJobMergeFolder(LPCWSTR value, LPCWSTR windowsDirectory, WCHAR* out, DWORD size);
// 1 when the name holds a character a job-merge file name cannot hold (\ / : ; , * ? " < > |).
BOOL UiHasInvalidJobMergeChar(LPCWSTR name);
// The job-merge folder and file extension where the printer section's "DrvDefJobMergePath"
// and "DrvDefJobMergeFileExt" are missing or empty.
constexpr const char16_t* kUiJobMergeFolderDefault = u"<OS>\\Temp\\Vmp";
constexpr const char16_t* kUiJobMergeExtensionDefault = u"vmp";
// Checks the job-merge file name in box 2243 of the print-type dialog: 0 when it is empty or
// usable, else the message to show (10051 a character it cannot hold, 10050 the file exists).
DWORD UiCheckJobMergeFile(SettingsContext* ctx, HWND dialog);

// Paste rules over the first `limit` bytes of 8-bit clipboard text (the text ends at its NUL
// or at `bytes`): no double quote (DBCS pairs skipped); ASCII letters and digits only (a DBCS
// lead byte refuses); name characters only (mode 1; a DBCS lead byte refuses). 1 = allowed.
BOOL UiPasteHasNoQuote(const char* text, SIZE_T bytes, DWORD limit);
BOOL UiPasteIsAlphanumeric(const char* text, SIZE_T bytes, DWORD limit);
BOOL UiPasteIsNameText(const char* text, SIZE_T bytes, DWORD limit);

// The sign-in the job-control component keeps for the user, handed over by an earlier sheet,
// shows again in a document sheet that opens (where the component is used): authentication on, with the user name and the
// password (in memory only; the password box shows stars). An OK then hands the same sign-in
// over again and clearing the authentication box drops it; without this a sheet opened for
// any other change would drop it on its OK.
void UiResumeSheetSignIn(SettingsContext* ctx);
// The sign-in a sheet's authentication dialog handed the component on its OK lasts only as
// long as the sheet: when the sheet is cancelled, the component gets back the sign-in the sheet
// opened with (none: the user name and the password are empty again). Nothing when no
// authentication dialog of the context's sheet was accepted. Every end of a document sheet
// calls it, with accepted 1 or 0.
void UiEndSheetSignIn(SettingsContext* ctx, BOOL accepted);

// The password box (control id) of a job type: 2245 for 1, 2533 for 3, 3060 for 9, 3108 otherwise.
WORD UiJobPasswordControl(LONG jobType);

