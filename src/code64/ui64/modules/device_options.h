// Feature module 5: the device-options dialog (QXD_IDD_DIALOG_OPTION). An owner-drawn list of
// installable options switched on and off by a click or the space bar through the option
// dependency table, a list view of the paper trays with their paper, orientation and media,
// and the editors of the tray selected in that list. All state lives in settings.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// A setting and the logical value it takes.
struct OptionSettingValue {
    WORD itemId;  // 0 ends a list
    LONG value;
};

// A member of an option group: marker (non-zero; 0 ends the list) and the option key.
struct OptionGroupMember {
    WORD marker;
    WORD key;
};

// One row of the option dependency table. An option is installed when `setting` has `value`
// and (`setting2` is 0 or has `value2`), read as logical values.
struct OptionRule {
    WORD key;  // value id of the option in the option list and string id of its name; 0 ends the table
    WORD setting;
    LONG value;
    WORD setting2;
    LONG value2;
    const OptionSettingValue* greyCondition;  // the option is grey while this setting has this value
    const OptionGroupMember* group;           // at least one of these must be installed with this one
    const OptionSettingValue* onList;         // written when the option is switched on
    const OptionSettingValue* offList;        // written when the option is switched off
    DWORD rebuildTrayList;
    DWORD repaintOptionList;
};

// Bits answered by UiApplyOptionGroups.
constexpr DWORD kOptionRebuildTrays = 0x1;
constexpr DWORD kOptionRepaintOptions = 0x2;

// Row 5's UI item hook: the option dialog's handler for page 1011, else 0.
LONG UiOptionItemHook(SettingsContext* ctx, void* message, void* data);

// The dialog's controls; 1 when the message was consumed.
int UiOptionDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                              LPARAM lParam);
// The table's row of that option key, or none. Every model gets the same table.
const OptionRule* UiFindOptionRule(DWORD key, DWORD modelId);
// The table, ended by a row with key 0; the model id is not used.
const OptionRule* UiGetOptionRuleTable(DWORD modelId);
// 1 when the rule's installed condition holds.
BOOL UiIsOptionInstalled(SettingsContext* ctx, const OptionRule* rule);
// Installs the first member of every installed grouped option whose group has none installed
// (skipping the switched rule); the rebuild and repaint bits of the rules so installed.
DWORD UiApplyOptionGroups(SettingsContext* ctx, const OptionRule* switched);
