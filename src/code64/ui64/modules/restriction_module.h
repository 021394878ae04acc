// Restrictions (feature module 8): the restriction dialog and its status dialog, the action
// codes by which the model restores locked stamps, locked settings and the printer's
// defaults, the locked copies of the stamps, and the removal of the lock keys from the
// preset and quality-set files of an exported scenario. The hooks themselves are declared in
// modules/module_hooks.h; what the settings library already does for this row (mirroring the
// lock values, restoring one locked setting, forcing the locks into the preset and
// quality-set files) is handed to the library's hooks.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Action codes of the module.
constexpr WORD kUiActionRestoreStampFirst = 318;  // 318-322: restore stamp 0-4 from its locked copy
constexpr WORD kUiActionRestoreStampLast = 322;
constexpr WORD kUiActionReloadDefaults = 323;
constexpr WORD kUiActionRememberPrintMethod = 326;
// Device-mode application flags of the defaults reload (no incoming device mode).
constexpr DWORD kUiReloadDefaultsApplyFlags = 0x408000C;

// Message of the restriction dialog's OK.
constexpr UINT kUiMsgConfirmRestrictions = 12034;

// Suffix of the twin sections and keys the locks keep.
inline constexpr const char16_t* kUiLockSuffix = u"Lock";

// The name of preset (quality false) or quality-set (quality true) file `index` of the
// scenario whose main file is `mainPath` ("...Q<6 base-36 digits><1 character>.<ext>"): the
// character before the dot becomes the index's base-36 digit, the extension vsd or vsq, and
// for quality sets the six digits are advanced by one. FALSE, with out emptied, when the
// path is too short for that form, the index has no single digit (36 and more) or out
// (size characters) is too small.
BOOL UiFormatScenarioEntryName(LPCWSTR mainPath, LONG index, BOOL quality, WCHAR* out, DWORD size);

// The texts of the restriction dialog: the edits of the source, print type, media type,
// colour and N-up kind(s), and the current preset's name and comment into their work settings.
void UiFillLimitationTexts(SettingsContext* ctx, HWND dialog);
// The N-up text (control 3150): every allowed kind of the edit page's N-up-kind node, one a
// line, while all kinds are locked; else the text of the single locked kind.
void UiFillLimitationNupText(SettingsContext* ctx, HWND dialog);

// Event 61 and 62: locked copies of every stamp saved (the settings left as they were) or
// removed; event 63 and 64: the lock keys of the locked settings removed from the exported
// preset or quality-set files.
void UiSaveLockedStamps(SettingsContext* ctx);
void UiDeleteLockedStamps(SettingsContext* ctx);
void UiRemoveExportedLockKeys(SettingsContext* ctx, LPCWSTR mainPath, BOOL quality);
// Codes 318-322: stamp n's settings from its locked copy, zdmWmID := n.
void UiRestoreLockedStamp(SettingsContext* ctx, LONG n);
// Code 323: the printer's stored defaults taken into the context again.
void UiReloadPrinterDefaults(SettingsContext* ctx);
