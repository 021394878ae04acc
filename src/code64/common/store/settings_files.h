// Saved-settings files: INI-style 8-bit text files holding settings under named
// sections (presets, quality sets, stamps, custom-size slots, the printer state file,
// the default-settings file, user exports). One transfer moves the items of one section
// between a file and a SettingsContext; loads and stores wrap it under the settings
// mutex; listed files (presets, quality sets) are checked, copied and resolved here.
//
// Last error of a transfer, load or store (CfgGetLastError): 0 done, 1 header rejected
// (nothing read, the call still answers 1), 2 file unreadable, 3 a locked setting
// differs from the file, other values the system error of a failed write.
#pragma once

#include "qsvl/context.h"

// Flags of a transfer, load or store.
constexpr DWORD SF_READ = 0x1;              // items from the file into the context
constexpr DWORD SF_WRITE = 0x2;             // items of the context into the file
constexpr DWORD SF_PRESET = 0x4;            // preset class (see the item walk)
constexpr DWORD SF_DEFAULTS = 0x8;          // default-settings file: language section, no header
constexpr DWORD SF_QUALITY = 0x10;          // quality class only
constexpr DWORD SF_STAMP = 0x20;            // stamp class only
constexpr DWORD SF_FREESIZE = 0x80;         // the custom size being edited (915-919)
constexpr DWORD SF_STATE = 0x100;           // printer state: savable bit fields (and custom media)
constexpr DWORD SF_FREESIZE2 = 0x200;       // the second custom size (920-924) under the keys of 915-919
constexpr DWORD SF_VSDSECTION = 0x800;      // section "QSVLVsdSection", preset class only
constexpr DWORD SF_WORKONLY = 0x1000;       // work items (section 3) only
constexpr DWORD SF_LANGSECTION = 0x2000;    // read from the language section; header untested on read
constexpr DWORD SF_CALLER_MARK = 0x8000;    // carried by some callers, otherwise ignored
constexpr DWORD SF_LANGSAVE = 0x10000;      // store only: the section is the language code
constexpr DWORD SF_DRIVERSECTION = 0x20000; // load: also the driver-name section; write: preset class only

// Last-error codes.
constexpr LONG kSfErrorNone = 0;
constexpr LONG kSfErrorHeader = 1;
constexpr LONG kSfErrorUnreadable = 2;
constexpr LONG kSfErrorLocked = 3;

// Modes of the header check.
constexpr LONG kVstFamily = 0;  // same version family (value / 100)
constexpr LONG kVstExact = 1;   // the very same version

// Section buffers start at this size; they grow up to kIni8SectionLimit bytes and refuse beyond.
constexpr DWORD kIni8SectionBuffer = 32768;
constexpr DWORD kIni8SectionLimit = 1u << 20;
// Files larger than this are not read as settings files.
constexpr DWORD kIni8FileLimit = 16u << 20;

// Well-known section names.
inline constexpr WCHAR kVsdSectionName[] = u"QSVLVsdSection";
inline constexpr WCHAR kExportSectionName[] = u"QSVLPrnSection";
inline constexpr WCHAR kExportFileName[] = u"QXEXPORT.txt";

// --- The transfer (store/settings_files.cpp) ---

// Passwords, network keys, user and log codes: never written into a settings file or the
// export text, which other users can read.
bool StoIsSecretItem(WORD id);

// Moves the items of one section between the file and the context as the flags say.
// 1 success, 0 failure; sets the last error.
BOOL StoTransferFileItems(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);

// The section a transfer of these flags uses, normalised, into out (capacity characters).
BOOL StoChooseTransferSection(SettingsContext* ctx, DWORD flags, WCHAR* out, DWORD capacity);

// Header keys "VstVersion" (all: also "VstMachine", "VstLanguage", "VstOSKind") into the
// section buffer when one is given, else through the profile functions.
BOOL StoWriteVstHeader(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, BOOL allKeys, char* buffer,
                       DWORD* used, DWORD capacity);
// The header step of a transfer (writes on write, tests on read); 1 accept, 0 reject.
// cursor: the section in the file image or null (profile functions); buffer/used/capacity:
// the section buffer or null.
BOOL StoCheckVstHeader(LPCWSTR path, LPCWSTR section, DWORD flags, SettingsContext* ctx, const char* cursor,
                       char* buffer, DWORD* used, DWORD capacity, LONG mode);
BOOL StoIsSameVersionFamily(WORD a, WORD b);

// The export text file QXEXPORT.txt in the common settings folder.
BOOL StoWriteAllSettingsText(SettingsContext* ctx);
BOOL StoTransferPrinterItems(LPCWSTR path, DWORD flags, SettingsContext* ctx);
BOOL StoTransferItemRange(LPCWSTR path, DWORD flags, SettingsContext* ctx, LPCWSTR section, WORD firstId,
                          WORD lastId);

// --- Loading and storing whole files (store/settings_file_load.cpp) ---

// 1 or 0; the last error tells why (see above).
BOOL StoLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
// The reader's run of a whole-file load (StoTransferFileItems with flags | SF_READ): a preset
// or quality file whose header is refused only for the display language it was saved under is
// read as under that language, and the context's display languages are its own again when
// this returns. Any other file whose language differs stays refused.
// The reader's answer and last error.
BOOL StoReadFileItemsUnderItsLanguage(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
// The reading of a whole file that the store's load and the user interface's import share:
// the items under the file's language, then (unless the file's locks refused it) its
// authentication and lock keys; a quality file of another version is rebuilt from the
// driver's own copy. The answer is the reading's (0 when the keys could not be taken), and the
// last error the reader's.
BOOL StoReadWholeFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);

// What a full load keeps of the printer's own settings over the file's: the OS kind its
// device mode was made under and wdmSpecial1 .. wdmSpecial16.
struct StoKeptOverLoad {
    ULONG_PTR osKind;
    ULONG_PTR special[16];
};
void StoKeepOverFullLoad(SettingsContext* ctx, StoKeptOverLoad* kept);
// DM_MEDIATYPE in dmFields after a full load: set for a kept OS kind of the 9x family (0, 3);
// for the others the rule of the caller.
enum class StoMediaFieldRule {
    kClearForNt,      // cleared for kinds 1 and 2, any other kind leaves it as loaded (the store's load)
    kClearUnless9x,   // cleared for every kind but 0 and 3 (the user interface's import)
};
// The repairs after a full load that the lock check did not refuse, shared by the store's load
// and the user interface's import: the kept settings back; the custom sizes the loaded paper
// codes select and the loaded stamp stored into their slots (a stamp beyond the list appended);
// for a device mode of OS kind 0 or 1 the colour matching back to the model's; the media-type
// field by the rule and the kept OS kind; the quality set of an active user macro stored into
// its list entry, in printerSection (the printer's own section; none: the cached one); no
// preset chosen. The caller applies the locale defaults and merges the device mode after.
void StoRepairAfterFullLoad(SettingsContext* ctx, const StoKeptOverLoad& kept, LPCWSTR printerSection,
                            StoMediaFieldRule rule);
BOOL StoSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
BOOL StoSaveSettingsFileLocked(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx);
// The authentication modes (10354, 10355) and lock settings (10386, 10418-10434).
BOOL StoTransferAuthAndLockItems(LPCWSTR path, DWORD flags, SettingsContext* ctx, WORD firstId, WORD lastId);
// 1 when every locked setting in the section matches the context.
BOOL StoCheckLockedSettings(SettingsContext* ctx, LPCWSTR path, LPCWSTR section);
BOOL StoCheckLockedSetting(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, size_t row);
// One setting of that check read under the given key: 1 when the setting is not in the check,
// its lock is off or the file's decimal value matches it.
BOOL StoCheckLockedSettingKey(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, LPCWSTR key, WORD id);
// The setting a row of that check tests, 0 past the last row.
WORD StoLockedSettingId(size_t row);
// Custom media (1025-1040) stored as plain media for the length of one store.
BOOL StoSetAsideCustomMedia(SettingsContext* ctx);
void StoRestoreKeptSettings(SettingsContext* ctx);

// --- Listed settings files (store/listed_settings_files.cpp) ---

BOOL StoIsFileEnabledForModel(LPCWSTR path, SettingsContext* ctx);
BOOL StoCheckFileConditions(LPCWSTR path, SettingsContext* ctx);
BOOL StoCheckFileWatermarkOff(LPCWSTR path, SettingsContext* ctx);
// Flag of StoAddSettingsFileEntry: run the three checks above before adding.
constexpr DWORD kAddEntryChecked = 0x40;
BOOL StoAddSettingsFileEntry(LPCWSTR path, LPCWSTR name, LPCWSTR comment, DWORD flags, SettingsContext* ctx);
// Copies a shipped file (its language section) into a user file (its printer-name section).
void StoConvertSettingsFile(LPCWSTR target, LPCWSTR source, DWORD flags, SettingsContext* ctx);
BOOL StoHasVstVersion(LPCWSTR path, SettingsContext* ctx);
BOOL StoExpandPathMacros(WCHAR* path, DWORD capacity, LONG mode, SettingsContext* ctx);
BOOL StoResolveListFileName(WCHAR* path, DWORD capacity, SettingsContext* ctx);
// Whether a listed name, as a list holds it, stays inside the driver's folders: no "..",
// and an absolute name only inside the driver directory or a settings folder. For names
// read from files every user writes, before a walk with more rights than theirs writes
// to the file named.
BOOL StoIsListedNameInsideDriverFolders(LPCWSTR listed, SettingsContext* ctx);
BOOL StoMakeReadOnlyListPath(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx);
// The file's name in the settings folder (per user on a terminal server) with `extension`.
BOOL StoMakeListCopyPath(WCHAR* out, LPCWSTR path, DWORD capacity, LPCWSTR extension, SettingsContext* ctx);
BOOL StoGetDriverQualityFilePath(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx);
BOOL StoSetVsdExtension(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx);
