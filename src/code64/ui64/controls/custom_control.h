// The window procedure that every bound control but the owner-drawn buttons runs
// (UiCustomControlProc, declared with the kinds in control_kinds.h): hand cursor and
// tooltips over clickable pictures, the printer picture's hot spots, linked pictures,
// auto-repeat of stepping buttons, the painted slider and value pictures, arrow-key stepping
// of numeric edits and the character filters of edits; and the small helpers it shares.
#pragma once

#include <platform/windows.h>

#include "controls/control_kinds.h"
#include "entry/ui_context.h"
#include "qsvl/context.h"
#include "table_ids.h"

// Private message of a repeating push button: wParam the message that started the repeat
// (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK or WM_KEYDOWN), 0 to stop it.
constexpr UINT kUiMsgAutoRepeat = WM_APP + 2;
// Timer of the auto-repeat loop, its period and the ticks it waits before the first repeat.
constexpr UINT_PTR kUiAutoRepeatTimer = 2;
constexpr UINT kUiAutoRepeatPeriod = 100;
constexpr LONG kUiAutoRepeatDelayTicks = 3;

// Controls this procedure treats by their id.
constexpr WORD kUiCtrlTrayCombo = Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY2;
constexpr WORD kUiCtrlOutputCombo = Control::QXD_IDC_BASIC_CHOICE_OUTPUT;
constexpr WORD kUiCtrlPrinterPicture = Control::QXD_IDC_BASIC_BMP_PRINTER;
// The option picture drawn right of the printer picture: its hot spots count from its right edge.
constexpr WORD kUiCtrlOptionPicture = Control::QXD_IDC_BASIC_BMP_EXTENSIONS;
constexpr WORD kUiCtrlPreview = Control::QXD_IDC_BASIC_STATIC_PREVIEW;
// An owner-drawn list without the hand cursor.
constexpr WORD kUiCtrlOptionList = Control::QXD_IDC_OPTION_CHOICE_OPTION;

// Feature-module events of the edits and sliders, with their record.
constexpr LONG kEventNumericShownValue = 38;   // UiControlValueEvent: answer = value shown (display units)
constexpr LONG kEventNumericTyped = 39;        // UiControlValueEvent: a typed value about to be stored
constexpr LONG kEventNumericLeaveValue = 40;   // UiControlValueEvent: as 38, at focus loss
constexpr LONG kEventNumericStored = 41;       // UiControlValueEvent: a value stored at focus loss
constexpr LONG kEventInchTextEqual = 51;       // UiControlValueEvent: answer non-zero = typed equals shown
constexpr LONG kEventNumericStepped = 55;      // UiControlValueEvent: the value an arrow key set
constexpr LONG kEventSliderReversed = 58;      // UiControlValueEvent: answer non-zero = slider runs reversed
struct UiControlValueEvent {
    ControlEntry* control;
    LONG value;                                // the value, or the answer (0 until a module answers)
};

// Control-entry flags the edits and this procedure read.
constexpr DWORD kCtrlFlagLength = 0x80000000u;      // a length in 1/1200 inch shown in display units
constexpr DWORD kCtrlFlagNoArrowStep = 0x200000;    // no arrow-key stepping
constexpr DWORD kCtrlFlagCapText260 = 0x400000;     // text limit capped at 260 characters
constexpr DWORD kCtrlFlagKeepBlanks = 0x800000;     // leading and trailing blanks are kept

// Display state of a control entry: hidden code (bits 0-1) and disabled code (bits 2-3).
inline DWORD UiHiddenCode(const ControlEntry* e) { return e->stateFlags & 3; }
inline DWORD UiDisabledCode(const ControlEntry* e) { return (e->stateFlags >> 2) & 3; }

// The first row of a click-area map that applies (its option setting 0 or 1, its condition
// met) and whose region, moved by its shifts, holds the point; the moved region into
// *region. A negative x is measured from the picture's right edge. Null when none does.
const UiPictureHitRow* UiHitTestPictureMap(SettingsContext* ctx, RECT* region, POINT point,
                                           const UiPictureHitRow* map);
// The cell-size row of a control id, or none.
const UiCellSizeRow* UiFindCellSize(DWORD controlId);
// Selects the first item of the page's combo box whose item data equals the value and runs
// the control's command with CBN_SELCHANGE; nothing when no item matches.
void UiSelectComboByData(SettingsContext* ctx, PageEntry* page, DWORD controlId, LONG value);
// 1 for the digits, backspace and the display language's decimal separator.
BOOL UiIsNumericChar(SettingsContext* ctx, WCHAR character);

// The auto-repeat loop of a repeating push button (controls/auto_repeat.cpp): steps at once,
// then after the delay every period while the pointer stays on the button, until a stop
// message arrives. Waits on the thread's queue between messages.
LRESULT UiRunAutoRepeat(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND window, WPARAM started);
// 1 when the entry is a push button whose kind record lists targets to step.
BOOL UiIsRepeatingButton(const ControlEntry* entry);
