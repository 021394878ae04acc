// Install presets, the user code and the print-notification query.
//
// Default presets: a section of the model INI or an installation INI lists settings files
// ("NumDeficonfiles", "Deficonfiles%u"); at installation and at a refresh they are copied
// into place and entered into the printer's preset list (at most sixteen). The user code
// comes from QXUSER.ini in the common settings folder. The print-notification library
// ("XMPNInf.dll" in the system directory) tells whether the printer can notify at job end.
#pragma once

#include "qsvl/context.h"

// Flags of StoImportDefaultConfigFiles.
constexpr DWORD kImportAsPresets = 0x1;
constexpr DWORD kImportPutInPlace = 0x2;
constexpr DWORD kImportConvert = 0x10;
constexpr DWORD kImportDeleteListCopy = 0x20;
constexpr DWORD kImportModelOnly = 0x40;
constexpr DWORD kImportKeepList = 0x80;
constexpr DWORD kImportInstallation = 0x100;
constexpr DWORD kImportKeepListCopy = 0x1000;

constexpr LONG kMaxPresets = 16;

// One preset the caller already lists: the resolved path, the listed file name, the name,
// the comment and a drop mark.
struct PresetRecord {
    WCHAR path[260];
    WCHAR file[260];
    WCHAR name[513];
    WCHAR comment[513];
    DWORD drop;
};

// 1 done (also: nothing listed), 0 without memory or without an absolute settings INI path.
BOOL StoImportDefaultConfigFiles(LPCWSTR ini, LPCWSTR section, DWORD flags, SettingsContext* ctx, LONG recordCount,
                                 const PresetRecord* records);
// 1 when a record's file-name part matches the name's in its first 8 characters without
// regard to case (the first such record's index goes to index, when given); 0 when none
// does or the name or the records are missing.
BOOL UiFindPresetFileIndex(LPCWSTR file, LONG recordCount, const PresetRecord* records, LONG* index);
// "setname" and "setcomment" (260 characters each, empty default) of [section] in file;
// 1 when the comment read gave text, 0 when it did not or an argument is missing.
BOOL UiReadPresetNameComment(LPCWSTR file, LPCWSTR section, WCHAR* name, WCHAR* comment);
// value as decimal text under key in [section] of ini, through the flushing INI writer; 1.
BOOL UiWriteIniInt(LPCWSTR ini, LPCWSTR section, LONG value, LPCWSTR key);
// 1 when the file's preset settings leave the preset control's choice allowed; the
// context's device mode is as before afterwards. 0 not allowed or without memory.
BOOL StoCheckDefaultPresetAllowed(LPCWSTR file, SettingsContext* ctx);

// The user code of QXUSER.ini into zdmLogCodeUse, zdmLogCode, zdmDllLogCode and
// zdmUserCodeFIX; creates the file when missing. 1, or 0 without memory.
BOOL StoLoadUserCode(SettingsContext* ctx);
// Writes a user code as "UserCodeString" of [section] in the user-code INI at path, which
// every user of the machine shares (one code per printer). 0 when the write fails.
BOOL StoWriteUserCodeText(LPCWSTR section, LPCWSTR code, LPCWSTR path);
// StoLoadUserCode where the common module is built in; else 1, loading nothing.
BOOL StoLoadUserCodeIfEnabled(SettingsContext* ctx);

// Support (562, 563) and, unless bit 0 of flags asks for the capability only, the
// notification settings (530, 531) from the print-notification library.
void CfgQueryPrintNotification(SettingsContext* ctx, DWORD flags);
