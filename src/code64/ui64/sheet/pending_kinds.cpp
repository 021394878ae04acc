// Refusing stand-ins of the services the control kinds call that are built elsewhere in
// the user interface: each reports ERROR_CALL_NOT_IMPLEMENTED and answers nothing, so that
// a caller sees a failure and never a success that did no work.
#include "sheet/pending_kinds.h"

#include "controls/control_kinds.h"

namespace {

// Answers calls to control services and kind handlers with a typed zero and a thread error code.
// Every function here goes through the one template, which sets the code and then builds the zero
// of the caller's return type, so the only things passed back are that zero and the calling
// thread's last error. No state is kept between calls and no context, page or entry is read, so
// the functions can be called in any order and with null arguments. A caller must read
// GetLastError at once, before another API call overwrites it.
template <typename T>
T Refuse() {
    // The code is set as the last call before the return, so no later API call in here can replace
    // it.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    // Empty braces value-initialise T: 0 for int, LONG, DWORD and LRESULT, and FALSE for BOOL,
    // which is an int.
    return T{};
}

}  // namespace

int UiRunItemHooks(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
// A control value may itself be 0, so the number alone does not show a refusal; only the last
// error does.
LONG UiGetControlValue(SettingsContext*, ControlEntry*) { return Refuse<LONG>(); }
DWORD UiFindValuePicture(ControlEntry*, DWORD) { return Refuse<DWORD>(); }

// The one function here with an out parameter, and so the one that does more than refuse.
DWORD UiGetNodeValueId(const ModelNode*, const BYTE*, const BYTE** list) {
    // The caller's pointer is cleared so that it never keeps an old or uninitialised address after
    // a refusal. A null list is accepted and skipped.
    if (list != nullptr) *list = nullptr;
    return Refuse<DWORD>();
}
BOOL UiOnValueChanged(SettingsContext*, PageEntry*, ControlEntry*, LONG, DWORD) { return Refuse<BOOL>(); }
BOOL UiCommitControlValue(SettingsContext*, PageEntry*, ControlEntry*, LONG) { return Refuse<BOOL>(); }
// FALSE here means that the question was refused, not that the control was found to be unlocked.
BOOL UiIsControlLocked(SettingsContext*, ControlEntry*) { return Refuse<BOOL>(); }

// With no return value, the refusal shows only in the last error; the int from the template is
// dropped.
void UiShowTooltipAt(SettingsContext*, ControlEntry*, HWND, int, int, int) { Refuse<int>(); }

// Kind handlers of the other kinds.
int UiShowValueText(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
// Handlers come in three shapes: context, page and entry; the same with wParam and lParam; and the
// same with the message before those two. A handler defined elsewhere must keep its parameter list
// exactly, because in C++ another list makes a separate overload and not a replacement.
int UiInitCaptionButton(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiInitTwoPartButton(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiButtonCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiButtonMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
// A window procedure answers 0 to each message here and hands nothing on to DefWindowProcW. Under
// the Win32 rules, 0 for WM_NCCREATE ends the creation of a window.
LRESULT CALLBACK UiButtonProc(HWND, UINT, WPARAM, LPARAM) { return Refuse<LRESULT>(); }
int UiToggleCheckBox(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiShowCheckBox(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiCheckBoxCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiSelectRadio(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiShowRadio(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiRadioCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitListBox(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowListSelection(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiListCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitOwnerList(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiOwnerListMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiCheckListMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitPresetList(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiPresetListCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiPresetListMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitEdit(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowEditText(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiEditCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitNumericEdit(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowNumericEdit(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiNumericEditCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse<int>(); }
int UiNumericEditMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitSpin(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowSpinValue(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiSpinMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitScrollBar(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowScrollPos(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowSliderPos(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiScrollMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitTrackbar(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiShowTrackbarPos(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiTrackbarMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitTabGroups(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiTabMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
int UiInitSettingsTree(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse<int>(); }
int UiTreeMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse<int>(); }
// Same rule as for UiButtonProc: 0 for each message, with no default handling behind it.
LRESULT CALLBACK UiCustomControlProc(HWND, UINT, WPARAM, LPARAM) { return Refuse<LRESULT>(); }
