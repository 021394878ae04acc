// The lists kept in printer data beside the single items: the device-font and
// option-font lists and the font substitution table, the custom-media list, the locked
// default settings and the lock values; the user functions of the user information
// file; the maker's registry values (companions, the driver key, "Enabled") and the help
// file name. Every value read from printer data or the registry is taken only with the
// exact size (and a type) it is written with; registry keys are opened for reading only.
#pragma once

#include "store/plugin_lists.h"

#include "qsvl/context.h"

// Sizes of the stored rows.
constexpr DWORD kFontRowSize = 68;        // u32 font id, 32 wide characters
constexpr DWORD kFontTableRowSize = 128;  // TrueType face, device font: 32 wide characters each
constexpr DWORD kFontTableHalfSize = 64;
constexpr DWORD kCustomMediaRowSize = 268;  // u32 quot, u32 character set, 260 bytes of 8-bit name
constexpr DWORD kCustomMediaNameBytes = 260;

// Flags of the list saves.
constexpr DWORD kFontSaveFromModel = 0x1;    // the model's list instead of the context's
constexpr DWORD kFontSaveIfChanged = 0x2;    // only when it differs from the default copy
constexpr DWORD kFontSaveDefaultSet = 0x100;  // font table: the default set

// A printer-data value of exactly `size` bytes, of any type, into buffer; false when it is
// missing or of another size.
BOOL StoReadPrinterDataExact(HANDLE printer, LPCWSTR valueName, void* buffer, DWORD size);

// 1 folder found (written to buffer when given and it fits), 0 none, -1 out of memory.
int StoReadFolderValue(HANDLE printer, LPCWSTR valueName, WCHAR* buffer, DWORD size);
// 1 when the HKLM key opens for reading and the value is read into buffer (size in bytes).
BOOL StoReadMachineRegValue(LPCWSTR subKey, LPCWSTR valueName, BYTE* buffer, DWORD size);
// The same for a value of the driver's key HKLM "SOFTWARE\MELVO\QsvlDrv".
BOOL StoReadDriverRegValue(LPCWSTR valueName, BYTE* buffer, DWORD size);
// HKCU "SOFTWARE\MELVO\DRIVER\SETTINGS" "Enabled": 1 gives 2, 0 gives 1, else 0.
DWORD StoReadSettingsEnabledValue();

// Font lists. Loads answer 1 when the list is there (or the model has none to give).
BOOL StoLoadFontLists(HANDLE printer, SettingsContext* ctx);
BOOL StoLoadDeviceFonts(HANDLE printer, SettingsContext* ctx);
BOOL StoLoadOptionFonts(HANDLE printer, SettingsContext* ctx);
BOOL StoLoadFontTable(HANDLE printer, SettingsContext* ctx);
BOOL StoSaveDeviceFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
BOOL StoSaveOptionFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
BOOL StoSaveFontTable(HANDLE printer, SettingsContext* ctx, DWORD flags);
// Sets a count item and its list item (a font-list reference from CfgRegisterFontList, 0 for
// none) without marking them: the list is the printer's, not a change of settings. The list
// the item held before is released.
void StoSetFontListItems(SettingsContext* ctx, WORD countId, WORD listId, DWORD count, DWORD ref);
// Substitution rows as their two halves ("TTFontTable%d"/"DevFontTable%d", or the
// default set's names with kFontSaveDefaultSet). The write answers 1/0; the read 0 for
// success, else an error code (8 without a buffer); a row that cannot be read is left
// with empty halves.
BOOL StoWriteFontTableRows(HANDLE printer, const BYTE* rows, DWORD count, DWORD flags);
DWORD StoReadFontTableRows(HANDLE printer, BYTE* rows, DWORD count, DWORD flags);
// The table of `count` rows (the default set's names with kFontSaveDefaultSet) into
// zdmFontTableNum / zdmFontTable; 0, with the items left as they were, when a row cannot be read.
BOOL StoLoadFontTableRows(HANDLE printer, SettingsContext* ctx, DWORD count, DWORD flags);
// 128-byte rows into two arrays of 64-byte halves and back.
void StoSplitFontTableRows(const BYTE* rows, DWORD count, BYTE* firstHalves, BYTE* secondHalves);
void StoJoinFontTableRows(const BYTE* firstHalves, const BYTE* secondHalves, DWORD count, BYTE* rows);

// Custom media: the list of user media kept as "CustomMediaDataNum" and "CustomMediaData".
void StoResetCustomMedia(SettingsContext* ctx);
BOOL StoLoadCustomMedia(HANDLE printer, SettingsContext* ctx);
BOOL StoSaveCustomMedia(HANDLE printer, SettingsContext* ctx);

// The lock copy of the device mode ("LockDefaultData"); 0 without a lock copy.
BOOL StoLoadLockDefaultData(HANDLE printer, SettingsContext* ctx);
BOOL StoSaveLockDefaultData(HANDLE printer, SettingsContext* ctx);
// Lock values of the locked settings into the context; 1, or 0 when a value is missing.
BOOL StoLoadLockValues(HANDLE printer, SettingsContext* ctx);

// wdmSpecial1-16 from the user information file; wdmSpecial2 from "Enabled".
void StoLoadUserFunctions(SettingsContext* ctx);
void StoLoadSettingsEnabled(SettingsContext* ctx);

// The printer-data value "HelpFileName" into buffer (size in bytes), always terminated.
BOOL StoGetHelpFileName(WCHAR* buffer, DWORD size, SettingsContext* ctx);
// 1 when the companion program of the kind (2 job binder, 8 preview) is installed.
BOOL StoIsCompanionInstalled(DWORD kind, SettingsContext* ctx);

// The stored value of wdmCustomFunc0 to wdmCustomFunc31 (1461-1492), else 0.
ULONG_PTR StoIsOptionListItem(SettingsContext* ctx, WORD itemId);
