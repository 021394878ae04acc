// The settings-file dialogs: the old-style common file dialogs of the file-dialog pages (add
// presets, new/read/delete a settings file, a bitmap or colour profile, an overlay to save or to
// refer to, save the settings). The page's kind bit decides the platform call, filter, title,
// remembered folder, initial name and where the chosen path goes; the hook checks the typed
// name, completes extensions after asking, tries settings files out before the dialog closes
// and leaves the user's command (new, read, delete) for the dialog launcher.
//
// UiIsFileDialogPage, UiGetFileDialogFilter, UiMatchFileExtension, UiFileExists,
// UiPrepareFileDialog, UiRunFileDialog and UiFileDialogHookProc are declared in
// modules/module_services.h, which the pages include.
#pragma once

#include <platform/commdlg.h>
#include <platform/windows.h>

#include "modules/module_services.h"
#include "qsvl/context.h"

// Kind bits of the page flags, in the order the kinds are tested.
constexpr DWORD kUiFileKindPresetOpen = 0x100;    // add presets from files (several names)
constexpr DWORD kUiFileKindOpenSave = 0x200;      // new, read or delete a settings file
constexpr DWORD kUiFileKindProfile = 0x4000;      // colour-profile variant of the bitmap page
constexpr DWORD kUiFileKindBitmap = 0x400;        // a bitmap for an image stamp
constexpr DWORD kUiFileKindOverlaySave = 0x800;   // an overlay file to save
constexpr DWORD kUiFileKindOverlayRefer = 0x1000; // an overlay file to refer to
constexpr DWORD kUiFileKindSave = 0x2000;         // save the settings into a file

// Messages of the hook (string ids). The missing file to read and the unusable name share their
// texts with the preset messages of the same ids (a settings file that cannot be read; a name
// that cannot be used).
constexpr UINT kUiMsgFileTooManyPresets = 10049;    // several names would not fit the preset list
constexpr UINT kUiMsgFileNotUsable = 10043;         // no bitmap file; overlay to refer to missing
constexpr UINT kUiMsgFileBadName = 10024;           // malformed or too long name
constexpr UINT kUiMsgFileOverlayExtension = 10060;  // overlay extension replaced? (asks)
constexpr UINT kUiMsgFileSettingsExtension = 10025; // settings-file extension replaced? (asks)
constexpr UINT kUiMsgFileOverwrite = 10026;         // replace the existing file? (asks)
constexpr UINT kUiMsgFileReadMissing = 10023;       // the file to read does not exist
constexpr UINT kUiMsgFileDeleteMissing = 10027;     // the file to delete does not exist
constexpr UINT kUiMsgFileReadOnly = 374;            // the settings file is marked read-only
constexpr UINT kUiMsgFileInUse = 375;               // the file is a listed preset or quality set
constexpr UINT kUiMsgFileConfirmDelete = 10028;     // delete the file? (asks)

// Characters of the dialog's buffers (file name, folder, title, filter) and of the shared text.
constexpr DWORD kUiFileDialogChars = 1025;
// Characters of a remembered folder read back.
constexpr DWORD kUiDialogFolderChars = 260;

// The page's kind bit, by the test order above; 0 for no file-dialog page.
DWORD UiGetFileDialogKind(const PageEntry* page);
// Negation of UiIsFileDialogPage.
int UiIsNotFileDialogPage(PageEntry* page);
// The key of the kind's remembered folder in the printer's section of the per-printer settings
// INI, or none for a kind whose folder is not remembered.
LPCWSTR UiGetDialogFolderKey(PageEntry* page);
// The remembered folder into buffer (kUiDialogFolderChars characters); its length, 0 when none.
DWORD UiReadDialogFolder(SettingsContext* ctx, PageEntry* page, WCHAR* buffer);
// Remembers the folder of a chosen path under the kind's key.
void UiSaveDialogFolder(SettingsContext* ctx, PageEntry* page, LPCWSTR path);
// 1 when the file is one of the files of the printer's preset or quality-set lists, under any
// form of its path: each listed file is marked ("USED" = "1" in section "QSVL"), the tested
// file's mark is read, and every mark is set back to "0".
BOOL UiIsSettingsFileInUse(SettingsContext* ctx, LPCWSTR path);

// Name rules of the hook, on plain texts.
// 1 when the name's last part has an extension: scanning back from its end, a "." comes
// before a "\" or the first character.
BOOL UiNameHasExtension(LPCWSTR name);
// Cuts a path to its folder at its last "\"; a "\" at position 2 keeps the drive root ("C:\");
// a path without "\" after position 0 stays whole.
void UiCutPathToFolder(WCHAR* path);
// 1 when a name may be given to the new, read and delete commands: not empty, and when it
// holds a "." or "\", the last of them is a "." that is neither the first character nor
// right after a "\".
BOOL UiIsCommandFileName(LPCWSTR name);
