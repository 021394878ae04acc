// Settings scenarios: when the user exports the printer's settings into a settings file, a
// scenario folder "<shared settings folder>\qsvl\<local time stamp><base name>" receives a
// main file and one file per preset and quality set, in the form the installation reads as
// its default files, and a list file ("<exported>.lst") beside the exported file names them
// all. Deleting the exported file deletes its scenario.
//
// Scenario file names are "Q" + six base-36 digits of a time code + one character + "." +
// extension: the main file "Q<code>1.vsb", preset slot i "Q<code><i>.vsd", quality set i
// "Q<code + 1><i>.vsq", with i as one base-36 digit.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Characters of a time code's base-36 text.
constexpr DWORD kTimeCodeDigits = 6;
// Entries a scenario can hold per list: the index is one base-36 character.
constexpr DWORD kMaxScenarioEntries = 36;
// Bytes of the section buffer of an export (32767 wide characters).
constexpr DWORD kScenarioSectionBytes = 65534;

// Feature-module events sent during an export when any lock is set; the parameter points
// to a ScenarioEvent.
constexpr LONG kEventScenarioPresetsWritten = 63;
constexpr LONG kEventScenarioQualityWritten = 64;
struct ScenarioEvent {
    LPCWSTR mainPath;  // the main scenario file's path
};

// Creates the scenario folder for the exported file and puts the main scenario file's path
// into buffer (also when a folder could not be created, so that the caller can remove what
// was made). 1 when the folder exists; 0 without a shared settings folder, when no path of
// that length fits, or when a folder was not created.
BOOL UiMakeExportFileName(LPCWSTR exported, WCHAR* buffer, DWORD size, SettingsContext* ctx);
// Writes the scenario after the caller wrote the settings into the main file; 1 when every
// step succeeded (the first failing step ends the export, and no list file is written).
BOOL UiExportScenarioFile(LPCWSTR exported, LPCWSTR mainPath, SettingsContext* ctx);
// Removes the scenario of an exported file: its list file and, when the list names a main
// file in a scenario folder directly below "<shared settings folder>\qsvl", that folder's
// files and the folder. 1 (also when there is no list file).
BOOL UiDeleteScenarioFiles(LPCWSTR exported, SettingsContext* ctx);

// The time code of a local time: seconds since 1970 counting every month as 31 days,
// computed modulo 2^32.
DWORD UiComputeTimeCode(const SYSTEMTIME* time);
// The six least significant base-36 digits of the code, most significant first ("0"-"9",
// "A"-"Z"), into out (six characters, no terminator).
void UiFormatBase36Stamp(DWORD code, WCHAR* out);
// Six base-36 digits in place plus one (a carry from "Z" to "0"; "ZZZZZZ" becomes "000000")
// and minus one (the inverse).
void UiIncrementBase36Name(WCHAR* digits);
void UiDecrementBase36Name(WCHAR* digits);

// The steps of the export, each 1 or 0. The section buffer holds kScenarioSectionBytes.
BOOL UiWriteScenarioInstallData(LPCWSTR file, SettingsContext* ctx);
BOOL UiWriteScenarioMainFile(LPCWSTR mainPath, WCHAR* buffer, LPCWSTR exported, SettingsContext* ctx);
BOOL UiWriteScenarioPresetFiles(LPCWSTR mainPath, WCHAR* buffer, SettingsContext* ctx);
BOOL UiWriteScenarioQualityFiles(LPCWSTR mainPath, WCHAR* buffer, SettingsContext* ctx);
BOOL UiWriteScenarioListFile(LPCWSTR mainPath, LPCWSTR exported, SettingsContext* ctx);
