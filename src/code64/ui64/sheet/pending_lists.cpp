// Refusing definitions of the functions pending_lists.h declares: each sets
// ERROR_CALL_NOT_IMPLEMENTED and answers nothing done.
#include "sheet/pending_lists.h"

#include "controls/control_kinds.h"

namespace {
// Gives callers of the list, button and picture functions an empty answer: zero, FALSE, a null
// handle or nothing. The helper returns void, so functions with a result join it to their value by
// the comma operator, which runs the helper first and then yields the right-hand side. No drawing
// is done and no device context or bitmap is made.
void Refuse() { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }
}  // namespace

int UiOnValueChanged(SettingsContext*, PageEntry*, ControlEntry*, LONG, DWORD) { return Refuse(), 0; }
int UiCommitControlValue(SettingsContext*, PageEntry*, ControlEntry*, LONG) { return Refuse(), 0; }
int UiCheckNodeAfterChange(SettingsContext*, PageEntry*, const ModelNode*) { return Refuse(), 0; }
BOOL UiRunNodeActionList(SettingsContext*, PageEntry*, const ModelNode*, DWORD) { return Refuse(), FALSE; }
void UiRefreshPage(SettingsContext*, PageEntry*, DWORD) { Refuse(); }
DWORD UiLoadButtonCaptionId(SettingsContext*, ControlEntry*) { return Refuse(), 0; }
void UiClearButtonCaptionId(SettingsContext*) { Refuse(); }
int UiShowControlValue(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse(), 0; }
// A null device context is answered, so nothing is acquired that would have to be released.
HDC UiGetControlDC(SettingsContext*, HWND) { return Refuse(), nullptr; }
void UiReleaseControlDC(SettingsContext*, HWND, HDC) { Refuse(); }
// The rectangle is not written, so the caller's coordinates stay as they were.
int UiDrawButtonFace(SettingsContext*, PageEntry*, ControlEntry*, HWND, HDC, RECT*, DWORD, BOOL, BOOL) {
    return Refuse(), 0;
}
void UiFillSolidRect(HDC, const RECT*, COLORREF) { Refuse(); }
void UiDrawValuePicture(SettingsContext*, PageEntry*, ControlEntry*, HDC, const RECT*) { Refuse(); }
void UiBeginPictureBatch(SettingsContext*) { Refuse(); }
void UiFlushPictureBatch(SettingsContext*, HWND, RECT*) { Refuse(); }
void UiComposePicture(SettingsContext*, PageEntry*, ControlEntry*, HDC, const RECT*, LONG, LONG, DWORD, DWORD, DWORD) {
    Refuse();
}
void UiDrawSettingsPicture(SettingsContext*, PageEntry*, ControlEntry*, HWND, const RECT*, DWORD, DWORD, DWORD) { Refuse(); }
HBITMAP UiLoadPictureBitmap(SettingsContext*, DWORD) { return Refuse(), nullptr; }
int UiPicturePalette(void*, LONG, DWORD) { return Refuse(), 0; }
// The text comes back through the buffer, as there is no return value to test.
void UiReadPresetListText(HWND, DWORD, DWORD, WCHAR* buffer) {
    // An empty string is stored so that the caller never reads uninitialised text. The buffer
    // needs room for at least one WCHAR; null is skipped.
    if (buffer != nullptr) buffer[0] = 0;
    Refuse();
}
LRESULT CALLBACK UiCustomControlProc(HWND, UINT, WPARAM, LPARAM) { return Refuse(), 0; }
