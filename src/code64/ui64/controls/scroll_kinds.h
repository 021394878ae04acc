// The tab, settings-tree, scroll-bar, slider, trackbar and spin-bar kinds (their handlers are
// declared in control_kinds.h), and what these kinds and the list and button kinds share:
// the kind record of an entry, the bound setting's value, its range and the values of its node.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Kind record types.
constexpr WORD kUiRecordScrollSteps = 3;   // line step, page step, track picture id
constexpr WORD kUiRecordChoiceList = 4;    // reserved, refuse word, reserved, disabled-value picture
constexpr WORD kUiRecordRepeat = 5;        // row count, rows {control id, reserved, step}
constexpr WORD kUiRecordTabGroups = 6;     // group count, groups {title string, count, control ids}
constexpr WORD kUiRecordTwoPart = 9;       // first caption, second caption, reserved, line flag

// The entry's kind record of that type: its words (type word first) and their count, or none.
const WORD* UiKindRecordWords(const ControlEntry* entry, WORD type, WORD* count);
// Disabled-state bits (2-3) of the entry's display state.
inline bool UiIsEntryDisabled(const ControlEntry* entry) { return (entry->stateFlags & 0xCu) != 0; }
// Logical value of the entry's bound setting (decoded through its descriptor); 0 without one.
LONG UiEntryValue(SettingsContext* ctx, const ControlEntry* entry);
// Minimum and maximum of the range record of the entry's node; false (outputs untouched)
// without a node of the number kind.
bool UiEntryRange(const ControlEntry* entry, LONG* minimum, LONG* maximum);
// The values of the entry's node in order, each with its hidden and disabled state (its Judge
// and Item conditions); a value id of 0 ends the list.
struct UiNodeValue {
    WORD id;
    bool hidden;
    bool disabled;
};
int UiListNodeValues(SettingsContext* ctx, const ControlEntry* entry, UiNodeValue* out, int capacity);
constexpr int kUiMaxNodeValues = 256;

// Feature-module event 58: a non-zero answer reverses the slider (position = maximum - value).
BOOL UiIsSliderReversed(SettingsContext* ctx, ControlEntry* entry);
// GetSystemMetrics(SM_CXHSCROLL): the width of a slider's arrow buttons.
int UiGetArrowWidth();
// Paints kind 84 into its client area: arrows (minus and plus, swapped when reversed), the
// track picture of its type-3 record and the thumb.
void UiPaintSliderBar(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, BOOL reversed);
void UiPaintSlider(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
void UiPaintSliderReversed(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// Hides the controls of every group of the tab control's type-6 record but the one of the
// index, then shows that group's controls.
void UiShowTabGroup(PageEntry* page, ControlEntry* entry, int index);

// WM_LBUTTONDOWN on kind 84 comes from the custom-control window procedure, which passes the
// address of an HWND in place of the page: UiScrollMessage(ctx, reinterpret_cast<PageEntry*>(
// &popup), entry, WM_LBUTTONDOWN, wParam, lParam). The HWND receives the pressed-arrow popup
// (null when the click is between the arrows); the caller destroys it when the mouse is up.
