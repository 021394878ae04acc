// The preset module (row 0 of the user interface's feature modules): the preset combos and
// name edits of the document pages, the preset page's list and buttons with the list's
// shortcut menu, the maintenance dialog (select, reorder, delete, add from settings files,
// rename and comment, query the device) and the name checks of the save-preset dialog.
//
// The list lives in the printer's section of the per-printer settings INI: "Count" and, for
// slot n, "PresetList<n>" (the settings file), + "Name" and + "Comment". A row of a preset
// list box holds the key of its slot as its text. Every change is written at once and the
// cached preset snapshots are discarded after it. Slot 0 is never moved, deleted or saved over.
#pragma once

#include <platform/prsht.h>
#include <platform/windows.h>

#include "qsvl/context.h"

// Private message of the maintenance dialog: wParam is a slot whose name repeats an earlier
// slot's name; the dialog shows the clash and selects that slot.
constexpr UINT kUiMsgPresetNameClash = 32772;
// Commands of the preset list's shortcut menu (menu resource 20001): change the preset, open
// the maintenance dialog.
constexpr WORD kUiPresetMenuId = 20001;
constexpr WORD kUiCmdPresetMenuChange = 20002;
constexpr WORD kUiCmdPresetMenuMaintenance = 20003;
// Which text of a preset entry UiReadPresetListText reads.
constexpr DWORD kUiPresetTextName = 1;
constexpr DWORD kUiPresetTextComment = 2;
// Characters of the INI values the module reads and of its scratch buffers.
constexpr DWORD kUiPresetTextChars = 1025;

// A value saved by the maintenance dialog's refresh button: an ItemTable row and its logical
// value. A list of them ends with {0, 0}.
struct UiSavedValue {
    LONG row;
    LONG value;
};

// Exchanges the values of two keys of the section (each read up to 1025 characters, empty
// when missing). 0 when a buffer could not be had or a write failed.
BOOL UiSwapIniValues(SettingsContext* ctx, LPCWSTR section, LPCWSTR keyA, LPCWSTR keyB);
// Exchanges the entries of two rows of a preset list box (file, name and comment) and
// discards the preset snapshots. 0 when a row's key cannot be read or a write failed.
BOOL UiSwapPresetEntries(SettingsContext* ctx, HWND list, DWORD rowA, DWORD rowB);
// The row's entry gets the name and the comment; the snapshots are discarded.
BOOL UiWritePresetText(SettingsContext* ctx, HWND list, DWORD row, LPCWSTR name, LPCWSTR comment);
// Empties the row's entry (file, name, comment) and lowers "Count" by one (never below 0);
// the entry's settings file stays on disk. The snapshots are discarded.
BOOL UiRemoveLastPresetEntry(SettingsContext* ctx, HWND list, DWORD row);
// UiReadPresetListText (the name or comment of a row) is declared in modules/module_services.h.

// The first slot j whose name repeats the name of a slot i < j; -1 when all names differ.
LONG UiFindDuplicatePresetName(SettingsContext* ctx, HWND window);
// 1 when wdmPresetName is empty: message 10031, focus on the maintenance name edit and the
// row selected again in the list.
int UiCheckPresetNameNotEmpty(SettingsContext* ctx, PageEntry* page, HWND list, DWORD row);
// The save-preset dialog's name starts as the copy prefix (string 564, "Copy of ")
// followed by the current name when a listed preset already bears that name, so that a
// person who saves at once makes a new preset beside it instead of being told the name is
// taken.
void UiInitSavePresetDialog(SettingsContext* ctx);
// Adds the files that the last file dialog returned (its answer and the process-wide offset
// of its first file name) as presets: one file, or a folder and several names.
void UiAddPresetFilesFromDialog(SettingsContext* ctx, PageEntry* page, HWND list);
// Adds one entry per file of a file dialog's answer (the folder, then the names each after a
// blank) in the answer's order; nameOffset is where the first name starts.
void UiAddPresetFiles(SettingsContext* ctx, PageEntry* page, HWND list, LPCWSTR buffer, DWORD nameOffset);
// Adds the settings file as a new entry named after its "wdmPresetName" (else after the file
// name without folder and extension) and selects it.
BOOL UiAddPresetFile(SettingsContext* ctx, PageEntry* page, LPCWSTR path);

// What the last successful file dialog returned (1025 characters of the context) and the
// offset of its first file name (process-wide, as the file dialogs leave it).
WCHAR* UiGetOpenFileBuffer(SettingsContext* ctx);
void UiSetOpenFileNameOffset(SettingsContext* ctx, DWORD offset);
DWORD UiGetOpenFileNameOffset(SettingsContext* ctx);

// The maintenance dialog's (page 1007) messages, as the module's item hook passes them on:
// the page-level name-clash message and WM_INITDIALOG, the move, delete, add and refresh
// buttons, the name and comment edits and the settings summary's box. 1 when handled.
LONG UiMaintenanceItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* control, UINT message, WPARAM wParam,
                           LPARAM lParam);

// Frees the values the refresh button saved (nothing when none).
void UiFreeSavedValueList(SettingsContext* ctx);
