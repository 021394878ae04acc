// Presets and quality sets of the user interface: applying a preset or quality set by its
// slot or list key, writing the current settings into a slot's file with its name and
// comment, new user preset file names, read-only entries, the driver-supplied default file
// behind a slot, rewriting every list file after an upgrade, and the helpers the
// installation of default presets and quality sets calls.
//
// Both lists are keys of the printer's section of the per-printer settings INI: "Count",
// "PresetList<n>" (+ "Name", "Comment") and "QualityCount", "QualityList<n>" (+ "Name").
// A preset slot is 0-15 and its key is "PresetList<slot>"; a quality key is
// "QualityList<index>".
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Flags of the settings-file load and write used by the lists.
constexpr DWORD kPresetFileFlags = 0x4;          // the preset settings
constexpr DWORD kQualityFileFlags = 0x10;        // the print-quality settings
constexpr DWORD kPresetApplyFlags = 0x8004;      // applying a preset
constexpr DWORD kQualityDefaultFlags = 0x2010;   // a default quality file's language section

// Message shown when a preset's file cannot be applied.
constexpr UINT kPresetLoadFailedMessage = 10023;

// --- Presets ---

// A slot outside 0-15 empties the preset's name and comment and answers 0; else
// UiLoadPresetByKey with the slot's key.
BOOL UiLoadPresetByIndex(SettingsContext* ctx, int slot);
// Applies the slot's cached copy, else its file (slot 0's when its key is empty), with its
// name, comment and stamp. A file that fails to load shows message 10023 and slot 0's file
// is applied instead; the entry itself is kept. 1 when the slot's own settings were applied.
BOOL UiLoadPresetByKey(SettingsContext* ctx, LPCWSTR key);
// Applies the driver-supplied default file behind the slot ("<base>.vsd" in the shared
// settings folder, read from its language section); 1 when one was applied.
BOOL UiLoadDefaultPresetFile(SettingsContext* ctx, int slot);
// Writes the current settings into the slot's file and the current name and comment into
// the list; empties the slot cache. 0 when the slot has no file or a write failed.
BOOL UiSavePresetByIndex(SettingsContext* ctx, int slot);
BOOL UiSavePresetByKey(SettingsContext* ctx, LPCWSTR key);
// Writes the current settings into the slot's file only; empties the slot cache.
BOOL UiSavePresetFileByIndex(SettingsContext* ctx, int slot);
BOOL UiSavePresetFileByKey(SettingsContext* ctx, LPCWSTR key);
// Gives the slot a user file of its own before a save: an empty entry, or one naming a
// read-only list copy (a name ending in "r"), gets a new user preset file. 1 when the slot
// names a file afterwards.
BOOL UiEnsurePresetSlotFile(SettingsContext* ctx, int slot);
// The first free "user<nnnn>.vst" (0000-9999) of the settings folder into buffer. A name is
// taken when any printer's section of the file holds "VstMachine". 0, with an empty buffer,
// when every name is taken or the path does not fit.
BOOL UiMakeUserPresetFileName(SettingsContext* ctx, WCHAR* buffer, DWORD size);
// 1 unless the file's printer section holds "Readonly" = 1.
BOOL UiIsPresetFileWritable(SettingsContext* ctx, LPCWSTR path);
// 0 for a slot outside 0-15, else UiIsPresetFileWritable of the slot's file.
BOOL UiIsPresetSlotWritable(SettingsContext* ctx, int slot);
// The current preset name (37 bytes) and comment (513 bytes) in the device mode.
BYTE* UiGetPresetNameBuffer(SettingsContext* ctx);
BYTE* UiGetPresetCommentBuffer(SettingsContext* ctx);
// The lists' section: the printer's name.
LPCWSTR UiGetIniSectionName(SettingsContext* ctx);
// Rewrites every preset file in this driver's format (after an upgrade), keeping each
// file's "Readonly" mark; the current settings are restored afterwards.
BOOL UiRefreshPresetFiles(SettingsContext* ctx);

// --- Quality sets ---

// Writes the current settings into the set's file and wdmUserSetName as its name.
BOOL UiSaveQualitySet(SettingsContext* ctx, LPCWSTR key);
// Gives quality set index a file before it is first written: an entry that names no file gets a
// new user file ("user<nnnn>.vst"), and "QualityCount" grows to include it. 1 when the set
// names a file afterwards.
BOOL UiEnsureQualitySetFile(SettingsContext* ctx, DWORD index);
// Writes the current settings into the set's file only.
BOOL UiSaveQualitySetFileByIndex(SettingsContext* ctx, DWORD index);
BOOL UiSaveQualitySetFileByKey(SettingsContext* ctx, LPCWSTR key);
// wdmUserSetName := "qualityname" of the set's default file ("<base>.vsq" in the settings
// folder, language section); empty when it has none, also for an entry that names no file.
BOOL UiReadQualitySetName(SettingsContext* ctx, DWORD index);
BOOL UiReadQualitySetNameByKey(SettingsContext* ctx, LPCWSTR key);
// Rewrites every quality-set file in this driver's format; the current settings are
// restored afterwards.
BOOL UiRefreshQualitySetFiles(SettingsContext* ctx);

// --- Installation of default presets and quality sets ---

// The filter of the default-preset import: every candidate is accepted.
BOOL UiAcceptListEntry(LPCWSTR file, SettingsContext* ctx);
// "qualityname" of the section of a default quality file into buffer (empty when missing);
// 1 when it has one.
BOOL UiReadDefaultQualityName(LPCWSTR file, LPCWSTR section, WCHAR* buffer, DWORD size);
// Appends the file under its name, or "NoName" without one.
BOOL UiAddQualityEntry(LPCWSTR file, LPCWSTR name, SettingsContext* ctx);
// Writes entry "QualityCount" (file and name), then raises "QualityCount"; no upper bound.
// 0 when a write failed (the count then stays).
BOOL UiAppendQualityListEntry(SettingsContext* ctx, LPCWSTR file, LPCWSTR name);
// "QualityList<n>", with "Name" appended when asked, into buffer (at least 32 characters).
void UiFormatQualityListKey(WCHAR* buffer, DWORD n, BOOL withName);
// "QualityCount" := 0.
BOOL UiClearQualityList(SettingsContext* ctx);
// Gives each default preset and quality file listed by the model's default settings file
// its rule sections ("condition", "disable" and the language section) from the bundle the
// default settings file names. 1 when done (also when nothing is listed).
BOOL UiCopyDefaultFileSections(SettingsContext* ctx);
