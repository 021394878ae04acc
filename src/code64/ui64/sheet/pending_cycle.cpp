// Refusing stand-ins of the functions of pending_cycle.h until their owners' code is merged.
#include "sheet/pending_cycle.h"

// The 0 has the same form as a real control value; only the last error marks it as a refusal.
LONG UiGetControlValue(SettingsContext*, ControlEntry*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
void UiSetControlValue(SettingsContext*, ControlEntry*, LONG) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
int UiRunItemHooks(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
// TrackPresetOnRefresh calls this after it has stored 118 in zdmPresetNo, so the preset controls
// are to be refreshed from the new number.
void UiRefreshPresetControls(SettingsContext*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
void UiRefreshLayoutLists(SettingsContext*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
void UiShowTooltip(SettingsContext*, ControlEntry*, HWND, int, int) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
int UiShowDialog(SettingsContext*, DWORD, DWORD, HWND) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
// On null, KindWords in the page refresh answers null too, so RelatedSettingChanged skips the
// colour sample and preview checks, and HiddenByTabGroup passes over the tab control.
const WORD* UiGetKindRecord(const ControlEntry*, DWORD) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}
// RefreshControl ignores this result: after a call made for change flags it clears those flags
// whatever is returned.
int UiInitControl(SettingsContext*, PageEntry*, ControlEntry*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
int UiShowControlValue(SettingsContext*, PageEntry*, ControlEntry*) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
HDC UiGetControlDC(SettingsContext*, HWND) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}
void UiReleaseControlDC(SettingsContext*, HWND, HDC) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
LRESULT CALLBACK UiLockPictureProc(HWND, UINT, WPARAM, LPARAM) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
int UiComposePicture(SettingsContext*, PageEntry*, ControlEntry*, HDC, const RECT*, LONG, LONG, DWORD, DWORD, DWORD) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
