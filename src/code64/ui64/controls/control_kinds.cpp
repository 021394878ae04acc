// The ControlKindTable: every kind code a ControlEntry can name, with the handlers that fill
// the control, show its setting's value, take its commands and other messages, change the
// value when a linked picture is clicked, and the window procedure that replaces the
// control's own. The table is searched from the top; an empty slot means nothing to do.
#include "controls/control_kinds.h"

#include <iterator>

namespace {

// kind, Activate, Init, Show, Command, Message, WindowProc
constexpr ControlKind kControlKinds[] = {
    {1, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},  // value text
    {2, UiActivateNextValue, nullptr, UiInvalidateControl, nullptr, nullptr, UiCustomControlProc},  // value picture
    {3, UiActivateNextValue, nullptr, UiShowValueIcon, nullptr, nullptr, UiCustomControlProc},      // value icon
    {4, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},  // group box with a value title
    {5, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {6, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {21, nullptr, UiInitCaptionButton, UiShowValueText, UiButtonCommand, UiButtonMessage, UiButtonProc},  // button
    {24, nullptr, UiInitTwoPartButton, UiShowValueText, UiButtonCommand, UiButtonMessage, UiButtonProc},  // two-part
    {22, UiToggleCheckBox, nullptr, UiShowCheckBox, UiCheckBoxCommand, nullptr, UiCustomControlProc},     // check box
    {41, UiSelectRadio, nullptr, UiShowRadio, UiRadioCommand, nullptr, UiCustomControlProc},              // radio
    {42, nullptr, UiInitListBox, UiShowListSelection, UiListCommand, nullptr, UiCustomControlProc},       // list box
    {43, nullptr, UiInitCombo, UiSelectComboValue, UiComboCommand, nullptr, UiCustomControlProc},         // combo box
    {44, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {45, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {46, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {47, nullptr, UiInitOwnerList, nullptr, UiListCommand, UiOwnerListMessage, UiCustomControlProc},  // drawn list
    {48, nullptr, UiInitCombo, UiShowDrawnCombo, UiComboCommand, UiDrawnComboMessage, UiCustomControlProc},  // drawn
    {49, nullptr, UiInitOwnerList, nullptr, UiListCommand, UiCheckListMessage, UiCustomControlProc},  // check list
    {50, nullptr, UiInitPresetList, nullptr, UiPresetListCommand, UiPresetListMessage, UiCustomControlProc},  // presets
    {61, nullptr, UiInitEdit, UiShowEditText, UiEditCommand, nullptr, UiCustomControlProc},  // text edit
    {62, nullptr, UiInitEdit, UiShowEditText, UiEditCommand, nullptr, UiCustomControlProc},  // password edit
    {63, nullptr, UiInitNumericEdit, UiShowNumericEdit, UiNumericEditCommand, UiNumericEditMessage,
     UiCustomControlProc},  // numeric edit
    {23, nullptr, UiInitSpin, UiShowSpinValue, nullptr, UiSpinMessage, UiCustomControlProc},  // spin bar
    {64, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {65, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {81, nullptr, UiInitSpin, UiShowSpinValue, nullptr, UiSpinMessage, UiCustomControlProc},  // spin bar
    {82, nullptr, UiInitScrollBar, UiShowScrollPos, nullptr, UiScrollMessage, UiCustomControlProc},  // scroll bar
    {83, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {84, nullptr, UiInitScrollBar, UiShowSliderPos, nullptr, UiScrollMessage, UiCustomControlProc},  // themed slider
    {85, nullptr, UiInitTrackbar, UiShowTrackbarPos, nullptr, UiTrackbarMessage, UiCustomControlProc},  // trackbar
    {101, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {102, nullptr, nullptr, UiShowValueText, nullptr, nullptr, UiCustomControlProc},
    {104, nullptr, UiInitTabGroups, nullptr, nullptr, UiTabMessage, UiCustomControlProc},        // tab groups
    {105, nullptr, UiInitSettingsTree, nullptr, nullptr, UiTreeMessage, UiCustomControlProc},  // settings tree
};
static_assert(std::size(kControlKinds) == 34);

}  // namespace

const ControlKind* UiGetControlKindTable(int* count) {
    if (count != nullptr) *count = static_cast<int>(std::size(kControlKinds));
    return kControlKinds;
}

const ControlKind* UiFindControlKind(DWORD kind) {
    for (const ControlKind& row : kControlKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

const WORD* UiGetKindRecord(const ControlEntry* entry, DWORD type) {
    if (entry == nullptr || entry->list == nullptr || entry->list->values == nullptr || entry->list->count == 0)
        return nullptr;
    return entry->list->values[0] == type ? entry->list->values : nullptr;
}
