// Refusals standing in for functions of the other concerns of the sheets until they land.
#include "sheet/pending_custom.h"

namespace {
// Sets the calling thread's last error and returns 0, so a caller that gets 0 can tell a refusal
// from a genuine zero result only by asking GetLastError at once.
int Refuse() {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
}  // namespace

int UiRunItemHooks(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse(); }
// An int result does not convert to a pointer, so Refuse is called for its error code alone and
// the null is returned separately.
const ControlKind* UiFindControlKind(DWORD) {
    Refuse();
    return nullptr;
}
int UiDispatchControlCommand(SettingsContext*, PageEntry*, ControlEntry*, WPARAM, LPARAM) { return Refuse(); }
int UiDispatchControlMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse(); }
ControlEntry* UiControlFromPoint(PageEntry*, LONG, LONG) {
    Refuse();
    return nullptr;
}
int UiDrawValuePicture(SettingsContext*, PageEntry*, ControlEntry*, HDC, const RECT*) { return Refuse(); }
int UiShowTooltip(SettingsContext*, ControlEntry*, HWND, LONG, LONG) { return Refuse(); }
int UiPaintSlider(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse(); }
int UiPaintSliderReversed(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse(); }
int UiStepLinkedControls(SettingsContext*, PageEntry*, ControlEntry*) { return Refuse(); }
// The 0 from Refuse reads as FALSE, and value and store are ignored, so nothing is written to the
// settings.
BOOL UiOnValueChanged(SettingsContext*, PageEntry*, ControlEntry*, LONG, DWORD) { return Refuse(); }
int UiScrollMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return Refuse(); }
