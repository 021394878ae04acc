// Feature module 3 of the user interface: the custom paper size dialog (ten named slots), the
// free-size input dialog (the size of the current custom paper or print size), the display
// unit dialog (carries the custom size over between millimetres and inches), and the change
// actions 200-205 that bind the input dialog to the paper or the print size, keep every
// custom size upright and write a slot back.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

#include <string>
#include <string_view>

// Change actions (values of wdmBuiltInFunc) this module answers.
constexpr WORD kUiFuncPaper = 200;          // BUILT_IN_FUNC_PAPER: the input dialog edits the paper size
constexpr WORD kUiFuncPrint = 201;          // BUILT_IN_FUNC_PRINT: ... the print size
constexpr WORD kUiFuncFreeLength = 202;     // BUILT_IN_FUNC_FREE_LENGTH: every custom size upright
constexpr WORD kUiFuncFreeSetPaper = 203;   // BUILT_IN_FUNC_FREE_SET_PAPER: the slot's tray for the paper
constexpr WORD kUiFuncFreeSetPrint = 204;   // BUILT_IN_FUNC_FREE_SET_PRINT: ... for the print size
constexpr WORD kUiFuncFreeRegist = 205;     // BUILT_IN_FUNC_FREE_REGIST: write the edited slot back

// The slot (0-9) the custom paper size dialog edits, kept per context.
LONG& UiCurrentFreeSizeRow(SettingsContext* ctx);

// Points a control at another setting: its descriptor becomes that setting's and the
// setting's change mark is set, so that the next refresh shows it. Nothing without the item.
void UiRebindControlItem(SettingsContext* ctx, ControlEntry* entry, WORD itemId);
// The same for every control with that id in any page of the context.
void UiRebindControlEverywhere(SettingsContext* ctx, WORD controlId, WORD itemId);

// Limits in 1/1200 inch of a length or width control of the custom paper size dialog (its
// slot's tray and orientation) or of the free-size input dialog (the paper's or the print
// size's); 1 when found, 0 (outputs untouched) for other pages and controls.
BOOL UiGetFreeSizeRange(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG* maximum, LONG* minimum);
// The same limits in display units, else the numeric range of the control's model node rounded inward;
// outputs untouched when neither applies.
void UiGetFreeSizeDisplayLimits(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, LONG* minimum,
                                LONG* maximum);
// 1 when the first usable length (flag 1) or width (flag 0) edit of the free-size input
// dialog has a numeric model value whose default is the value.
BOOL UiIsFreeSizeDefaultValue(SettingsContext* ctx, LONG value, DWORD lengthFlag);

// The item hooks of the two size dialogs (the module's item hook hands them their pages).
int UiFreeSizeItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam);
int UiFreeSizeInputItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                            LPARAM lParam);
// The unit dialog's OK: carries the custom paper size over to the new unit. Answers 0 (the
// dialog closes as usual).
int UiUnitDialogOk(SettingsContext* ctx);

// Controls of the custom paper size dialog that may share one place: a box of one unit and
// the same box of another (only the display unit's show), and a control the dialog never
// shows with any other.
bool UiFreeSizeControlsSharePlace(WORD pageId, WORD a, WORD b);

