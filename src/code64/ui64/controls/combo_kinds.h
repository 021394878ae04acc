// Combo boxes of settings: the plain combo (kind 43) and the owner-drawn combo with value
// pictures and a balloon per highlighted value (kind 48). Their handlers are declared with
// the kind table (controls/control_kinds.h); this is what they share with their tests.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Event raised when a combo choice changed the setting; its record names the control's page.
constexpr LONG kEventComboChanged = 67;
// Caption of the message box that refuses a disabled choice.
inline constexpr WCHAR kRefusedChoiceCaption[] = u"Information";

// The combo's item whose data is the value (only its low 16 bits for 16-bit settings);
// CB_ERR when none.
int UiFindComboItem(const ControlEntry* entry, HWND combo, ULONG_PTR value);
