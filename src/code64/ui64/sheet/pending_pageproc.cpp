// Refusals of the functions pending_pageproc.h declares: each fails with
// ERROR_CALL_NOT_IMPLEMENTED and answers "not handled" until its owner's file replaces it.
#include "sheet/pending_pageproc.h"

namespace {
// Answers the page procedure's calls without reading an argument or touching a page.
// Value-returning functions run the helper on the left of a comma and yield the right-hand value,
// which is zero, FALSE or null, and -1 in one case. The void functions leave the last error as
// their only sign of refusal.
void Refuse() { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
}  // namespace

int UiRunItemHooks(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse(), 0; }
void UiInitTables(SettingsContext*) { Refuse(); }
void UiRefreshSourceTrayCombos(SettingsContext*) { Refuse(); }
void UiRefreshPaperSizeCombos(SettingsContext*) { Refuse(); }
void UiRefreshOutputCombos(SettingsContext*) { Refuse(); }
void UiRefreshPresetControls(SettingsContext*) { Refuse(); }
BOOL UiOnValueChanged(SettingsContext*, PageEntry*, ControlEntry*, LONG, DWORD) { return Refuse(), FALSE; }
void UiRefreshPage(SettingsContext*, PageEntry*, DWORD) { Refuse(); }
int UiShowConflictMessage(SettingsContext*, const AlertEntry*, HWND) { return Refuse(), 0; }
BOOL UiRunNodeActionList(SettingsContext*, PageEntry*, const ModelNode*, DWORD) { return Refuse(), FALSE; }
void UiRunChangeAction(SettingsContext*, DWORD) { Refuse(); }
int UiInitControl(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse(), 0; }
int UiRouteControlCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse(), 0; }
int UiRouteControlMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse(), 0; }
// Null is also the natural answer for a point with no control, so callers must test it before
// using the entry.
ControlEntry* UiControlFromPoint(PageEntry*, LONG, LONG) { return Refuse(), nullptr; }
int UiShowDialog(SettingsContext*, DWORD, DWORD, HWND) { return Refuse(), 0; }
void UiClearPendingOnClose(SettingsContext*, UINT, WPARAM, const NMHDR*, DWORD) { Refuse(); }
void UiShowContextHelp(HWND, HWND, UINT) { Refuse(); }
// The answer is -1 and not 0, so that it cannot be taken for an index of 0.
int UiSelectPresetAndNotify(SettingsContext*, HWND, LONG) { return Refuse(), -1; }
// Unlike the four-parameter overload in pending_lists.cpp, this one leaves the buffer untouched,
// so the text may be read only after a TRUE.
BOOL UiReadPresetListText(SettingsContext*, ControlEntry*, LONG, DWORD, WCHAR*) { return Refuse(), FALSE; }
DWORD UiFindValueBalloon(ControlEntry*, DWORD) { return Refuse(), 0; }
// FALSE does not tell an absent file from a refused check; the last error does.
BOOL UiFileExists(LPCWSTR) { return Refuse(), FALSE; }
BOOL UiMatchFileExtension(PageEntry*, LPCWSTR) { return Refuse(), FALSE; }
