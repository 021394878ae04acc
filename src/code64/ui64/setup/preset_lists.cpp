// Presets and quality sets of the user interface.
//
// The lists are keys of the printer's section of the per-printer settings INI; the files
// they name are settings files read through the user interface's settings-file load and
// written by the settings store. A slot's settings are cached per context after an apply
// (store/presets.cpp), so applying the same slot again needs no file until any preset is
// written.
#include "setup/preset_lists.h"

#include <string>
#include <vector>

#include "entry/ui_messages.h"
#include "model/public_fields.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/language.h"
#include "setup/printer_data.h"
#include "setup/settings_files.h"
#include "setup/settings_folders.h"
#include "store/context_paths.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kTextChars = 1025;         // a name or comment read from the list
constexpr DWORD kFolderPathChars = 1025;   // a path built in a settings folder
constexpr DWORD kBaseNameChars = 20;       // a slot file's base name with its terminator
constexpr DWORD kReadOnlyChars = 16;       // a "Readonly" value kept across a refresh
constexpr DWORD kSectionChars = 30720;     // a rule section copied at installation
constexpr int kUserPresetNames = 10000;    // user0000.vst .. user9999.vst
constexpr DWORD kMaxListEntries = 0xFFFE;  // list loops stop here whatever a count says

LPCWSTR Section(SettingsContext* ctx) { return StoGetPrinterSection(ctx); }

bool Usable(const SettingsContext* ctx) { return ctx != nullptr && ctx->work != nullptr; }

std::u16string ReadKey(SettingsContext* ctx, const std::u16string& key, DWORD capacity) {
    std::vector<WCHAR> value(capacity, 0);
    StoReadIniString(Section(ctx), key.c_str(), u"", value.data(), capacity, CfgGetIniPath(ctx));
    return value.data();
}

bool WriteKey(SettingsContext* ctx, const std::u16string& key, LPCWSTR value) {
    return StoWriteIniString(Section(ctx), key.c_str(), value, CfgGetIniPath(ctx)) != FALSE;
}

std::u16string PresetKey(LONG slot) {
    WCHAR key[32];
    StoFormatPresetKey(key, slot, 0);
    return key;
}

std::u16string QualityKey(DWORD index) {
    WCHAR key[32];
    StoFormatQualityKey(key, static_cast<LONG>(index));
    return key;
}

bool IsSlot(int slot) { return slot >= 0 && slot < kPresetSlots; }

// A count read from the list: a negative or absurd value gives a bounded loop.
DWORD Bounded(LONG count) {
    if (count <= 0) return 0;
    return static_cast<DWORD>(count) > kMaxListEntries ? kMaxListEntries : static_cast<DWORD>(count);
}

void SetText(SettingsContext* ctx, WORD id, LPCWSTR text) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, text);
}

std::u16string GetText(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return {};
    std::vector<WCHAR> text((d->typeWord & 0xFFFF) + 1, 0);
    CfgGetItemString(ctx, d, text.data());
    return text.data();
}

// The slot's name and comment from the list into the current settings.
void LoadNameAndComment(SettingsContext* ctx, const std::u16string& key) {
    SetText(ctx, Item::wdmPresetName, ReadKey(ctx, key + u"Name", kTextChars).c_str());
    SetText(ctx, Item::wdmPresetComment, ReadKey(ctx, key + u"Comment", kTextChars).c_str());
}

// The settings folder: the per-user folder on a terminal server unless the context is bound
// to the shared folder, else the shared one.
DWORD SettingsFolder(WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    const bool perUser = StoIsTerminalServer(ctx->printer) && !(ctx->work->kind & kKindCommonFolder);
    return perUser ? StoGetUserFolder(buffer, size, ctx) : StoGetCommonFolder(buffer, size, ctx);
}

// The name part of a path up to its last ".".
std::u16string BaseName(const std::u16string& path) {
    std::u16string name = path;
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    return name;
}

// A user preset file name is taken when any section of the file (any printer's) carries the
// settings-file header: two printers sharing the folder never share one file.
bool IsTakenPresetFile(LPCWSTR path) { return !UiFileHeaderSection(path).empty(); }

// The quality set's default file: its list file's name as "vsq" in the settings folder.
std::u16string QualityDefaultPath(SettingsContext* ctx, const std::u16string& listed) {
    WCHAR path[kListPathChars] = {};
    if (listed.empty() || !StoMakeListCopyPath(path, listed.c_str(), kListPathChars, u"vsq", ctx)) return {};
    return path;
}

// Copies each rule section "<prefix><base name of the file>" of the bundle into the section
// "<prefix>" of the file.
void CopyRuleSections(LPCWSTR bundle, LPCWSTR file, const std::vector<LPCWSTR>& prefixes, std::vector<WCHAR>& buffer) {
    const std::u16string base = BaseName(file);
    for (LPCWSTR prefix : prefixes) {
        const std::u16string from = prefix + base;
        if (from.size() >= 260) continue;  // no section of the INI can carry that name
        WCHAR normalised[261];
        StoNormalizeIniSection(normalised, from.c_str());
        std::fill(buffer.begin(), buffer.end(), 0);
        if (GetPrivateProfileSectionW(normalised, buffer.data(), static_cast<DWORD>(buffer.size()), bundle) == 0 ||
            buffer[0] == 0)
            continue;
        WritePrivateProfileSectionW(prefix, buffer.data(), file);
    }
}

// One list of the default settings file ("Deficonfiles" or "Defqualityfiles"): entry 0 names
// the bundle, "Num<list>" the count, entries 1..count the files.
void CopyListRuleSections(SettingsContext* ctx, LPCWSTR defaults, LPCWSTR language, const std::u16string& list,
                          const std::vector<LPCWSTR>& prefixes, std::vector<WCHAR>& buffer) {
    WCHAR bundle[kListPathChars] = {};
    if (StoReadIniString(language, (list + u"0").c_str(), u"", bundle, kListPathChars, defaults) == 0 || bundle[0] == 0)
        return;
    UiMakeDriverDirPath(bundle, kListPathChars, ctx);
    const DWORD count = Bounded(static_cast<INT>(StoReadIniInt(language, (u"Num" + list).c_str(), 0, defaults)));
    for (DWORD i = 1; i <= count; ++i) {
        WCHAR digits[16];
        StoFormatDecimal(digits, static_cast<LONG>(i));
        WCHAR file[kListPathChars] = {};
        if (StoReadIniString(language, (list + digits).c_str(), u"", file, kListPathChars, defaults) == 0) continue;
        if (!StoResolveListFileName(file, kListPathChars, ctx)) continue;
        CopyRuleSections(bundle, file, prefixes, buffer);
    }
}

}  // namespace

// --- Presets ---

BOOL UiLoadPresetByIndex(SettingsContext* ctx, int slot) {
    if (!Usable(ctx)) return FALSE;
    if (!IsSlot(slot)) {
        SetText(ctx, Item::wdmPresetName, u"");
        SetText(ctx, Item::wdmPresetComment, u"");
        return FALSE;
    }
    return UiLoadPresetByKey(ctx, PresetKey(slot).c_str());
}

BOOL UiLoadPresetByKey(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    if (StoCachePresetSlot(ctx, key, 1)) return TRUE;

    const std::u16string fallback = PresetKey(0);
    std::u16string path = ReadKey(ctx, key, kListPathChars);
    bool own = true;
    if (path.empty()) {
        path = ReadKey(ctx, fallback, kListPathChars);
        own = false;
    }
    if (path.empty()) return FALSE;

    CfgSetLastError(ctx, 0);
    UiLoadSettingsFile(ctx->printer, path.c_str(), kPresetApplyFlags, ctx);
    bool failed = false;
    if (CfgGetLastError(ctx) != 0) {
        // The entry stays as it is: a file that is briefly out of reach, or one of another
        // version, must not cost the user the preset. Slot 0's file stands in this time.
        failed = true;
        own = false;
        CfgSetLastError(ctx, 0);
        const std::u16string first = ReadKey(ctx, fallback, kListPathChars);
        if (!first.empty()) UiLoadSettingsFile(ctx->printer, first.c_str(), kPresetFileFlags, ctx);
    }

    LoadNameAndComment(ctx, key);
    StoRepairPresetStamp(ctx);
    // A slot whose file failed is not cached: the next apply tries its file again.
    if (!failed) StoCachePresetSlot(ctx, key, 2);
    if (failed) UiMessageBoxId(ctx, nullptr, kPresetLoadFailedMessage);
    CfgNotifySettingsChanged(ctx);
    return own ? TRUE : FALSE;
}

BOOL UiLoadDefaultPresetFile(SettingsContext* ctx, int slot) {
    if (!Usable(ctx) || !IsSlot(slot)) return FALSE;
    const std::u16string key = PresetKey(slot);
    const std::u16string path = ReadKey(ctx, key, kListPathChars);
    CfgSetLastError(ctx, 0);
    if (path.empty()) return FALSE;

    // A base name too long for the default's name has no default file.
    const std::u16string base = BaseName(path);
    if (base.empty() || base.size() >= kBaseNameChars) return FALSE;
    WCHAR defaults[kFolderPathChars] = {};
    if (StoBuildCommonFolderPath(defaults, kFolderPathChars, (base + u".vsd").c_str(), ctx) == nullptr ||
        defaults[0] == 0 || GetFileAttributesW(defaults) == INVALID_FILE_ATTRIBUTES)
        return FALSE;

    if (StoCachePresetSlot(ctx, key.c_str(), 1)) return TRUE;
    {
        // The default file keeps its settings in its language section.
        const std::u16string language = CfgGetLanguageCode(ctx);
        PrinterSectionScope scope(ctx, language.c_str());
        UiLoadSettingsFile(ctx->printer, defaults, kPresetApplyFlags, ctx);
    }
    LoadNameAndComment(ctx, key);
    StoRepairPresetStamp(ctx);
    StoCachePresetSlot(ctx, key.c_str(), 2);
    CfgNotifySettingsChanged(ctx);
    return TRUE;
}

BOOL UiSavePresetByIndex(SettingsContext* ctx, int slot) {
    if (!IsSlot(slot)) return FALSE;
    return UiSavePresetByKey(ctx, PresetKey(slot).c_str());
}

BOOL UiSavePresetByKey(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    const std::u16string path = ReadKey(ctx, key, kListPathChars);
    if (path.empty()) return FALSE;
    // Brackets mark the section lines of the INI files: the name and comment are stored (in
    // the file and in the list, and so shown from then on) with each bracket as a comma.
    SetText(ctx, Item::wdmPresetName, UiSanitizedIniText(GetText(ctx, Item::wdmPresetName)).c_str());
    SetText(ctx, Item::wdmPresetComment, UiSanitizedIniText(GetText(ctx, Item::wdmPresetComment)).c_str());
    BOOL saved = StoSaveSettingsFile(ctx->printer, path.c_str(), kPresetFileFlags, ctx);
    if (saved) {
        const std::u16string k = key;
        if (!WriteKey(ctx, k + u"Name", GetText(ctx, Item::wdmPresetName).c_str())) saved = FALSE;
        if (!WriteKey(ctx, k + u"Comment", GetText(ctx, Item::wdmPresetComment).c_str())) saved = FALSE;
    }
    StoCachePresetSlot(ctx, nullptr, 3);
    return saved;
}

BOOL UiSavePresetFileByIndex(SettingsContext* ctx, int slot) {
    if (!IsSlot(slot)) return FALSE;
    return UiSavePresetFileByKey(ctx, PresetKey(slot).c_str());
}

BOOL UiSavePresetFileByKey(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    const std::u16string path = ReadKey(ctx, key, kListPathChars);
    const BOOL saved = !path.empty() && StoSaveSettingsFile(ctx->printer, path.c_str(), kPresetFileFlags, ctx);
    StoCachePresetSlot(ctx, nullptr, 3);
    return saved;
}

BOOL UiEnsurePresetSlotFile(SettingsContext* ctx, int slot) {
    if (!Usable(ctx) || !IsSlot(slot)) return FALSE;
    const std::u16string key = PresetKey(slot);
    const std::u16string path = ReadKey(ctx, key, kListPathChars);
    // A read-only list copy ("vsr") stays as shipped: the slot gets a user file instead.
    const bool listCopy = path.size() >= 3 && (path.back() == u'r' || path.back() == u'R');
    if (!path.empty() && !listCopy) return TRUE;
    WCHAR name[kFolderPathChars] = {};
    if (!UiMakeUserPresetFileName(ctx, name, kFolderPathChars)) return FALSE;
    return WriteKey(ctx, key, name) ? TRUE : FALSE;
}

BOOL UiMakeUserPresetFileName(SettingsContext* ctx, WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return FALSE;
    buffer[0] = 0;
    if (!Usable(ctx)) return FALSE;
    WCHAR folder[kFolderPathChars] = {};
    if (SettingsFolder(folder, kFolderPathChars, ctx) == 0) return FALSE;
    for (int i = 0; i < kUserPresetNames; ++i) {
        const WCHAR name[] = {u'\\', u'u', u's', u'e', u'r', static_cast<WCHAR>(u'0' + i / 1000),
                              static_cast<WCHAR>(u'0' + i / 100 % 10), static_cast<WCHAR>(u'0' + i / 10 % 10),
                              static_cast<WCHAR>(u'0' + i % 10), u'.', u'v', u's', u't', 0};
        if (!sto::Join(buffer, size, folder, name)) return FALSE;
        if (!IsTakenPresetFile(buffer)) return TRUE;
    }
    // Every name is taken: no name rather than another preset's file.
    buffer[0] = 0;
    return FALSE;
}

BOOL UiIsPresetFileWritable(SettingsContext* ctx, LPCWSTR path) {
    if (!Usable(ctx) || path == nullptr) return FALSE;
    return static_cast<INT>(StoReadIniInt(Section(ctx), u"Readonly", 0, path)) == 1 ? FALSE : TRUE;
}

BOOL UiIsPresetSlotWritable(SettingsContext* ctx, int slot) {
    if (!Usable(ctx) || !IsSlot(slot)) return FALSE;
    return UiIsPresetFileWritable(ctx, ReadKey(ctx, PresetKey(slot), kListPathChars).c_str());
}

BYTE* UiGetPresetNameBuffer(SettingsContext* ctx) {
    return ctx != nullptr ? CfgGetItemAddress(ctx, CfgFindItem(ctx, Item::wdmPresetName)) : nullptr;
}

BYTE* UiGetPresetCommentBuffer(SettingsContext* ctx) {
    return ctx != nullptr ? CfgGetItemAddress(ctx, CfgFindItem(ctx, Item::wdmPresetComment)) : nullptr;
}

LPCWSTR UiGetIniSectionName(SettingsContext* ctx) { return Usable(ctx) ? Section(ctx) : nullptr; }

BOOL UiRefreshPresetFiles(SettingsContext* ctx) {
    if (!Usable(ctx) || ctx->devmode == nullptr) return FALSE;
    CfgPushDevmodeHistory(ctx);
    BOOL all = TRUE;
    const DWORD count = Bounded(StoReadPresetCount(ctx));
    for (DWORD i = 0; i < count && i < static_cast<DWORD>(kPresetSlots); ++i) {
        const int slot = static_cast<int>(i);
        const std::u16string path = ReadKey(ctx, PresetKey(slot), kListPathChars);
        WCHAR readOnly[kReadOnlyChars] = {};
        if (!path.empty()) StoReadIniString(Section(ctx), u"Readonly", u"", readOnly, kReadOnlyChars, path.c_str());
        UiLoadDefaultPresetFile(ctx, slot);
        UiLoadPresetByIndex(ctx, slot);
        if (!UiSavePresetByIndex(ctx, slot)) all = FALSE;
        if (readOnly[0] != 0 && !StoWriteIniString(Section(ctx), u"Readonly", readOnly, path.c_str())) all = FALSE;
    }
    CfgPopDevmodeHistory(ctx, TRUE);
    return all;
}

// --- Quality sets ---

BOOL UiSaveQualitySet(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    SetText(ctx, Item::wdmUserSetName, UiSanitizedIniText(GetText(ctx, Item::wdmUserSetName)).c_str());
    if (!StoSaveQualityFile(ctx, key)) return FALSE;
    return WriteKey(ctx, std::u16string(key) + u"Name", GetText(ctx, Item::wdmUserSetName).c_str()) ? TRUE : FALSE;
}

BOOL UiEnsureQualitySetFile(SettingsContext* ctx, DWORD index) {
    if (!Usable(ctx) || index > kMaxListEntries) return FALSE;
    const std::u16string key = QualityKey(index);
    if (!ReadKey(ctx, key, kListPathChars).empty()) return TRUE;
    // A set the user saves for the first time gets a user file of its own; the count grows to
    // take it in (entries below it that name no file load nothing).
    WCHAR path[kFolderPathChars] = {};
    if (!UiMakeUserPresetFileName(ctx, path, kFolderPathChars)) return FALSE;
    if (!WriteKey(ctx, key, path)) return FALSE;
    if (StoReadQualityCount(ctx) < static_cast<LONG>(index) + 1) {
        WCHAR text[16];
        StoFormatDecimal(text, static_cast<LONG>(index) + 1);
        if (!WriteKey(ctx, u"QualityCount", text)) return FALSE;
    }
    return TRUE;
}

BOOL UiSaveQualitySetFileByIndex(SettingsContext* ctx, DWORD index) {
    return UiSaveQualitySetFileByKey(ctx, QualityKey(index).c_str());
}

BOOL UiSaveQualitySetFileByKey(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    return StoSaveQualityFile(ctx, key);
}

BOOL UiReadQualitySetName(SettingsContext* ctx, DWORD index) {
    return UiReadQualitySetNameByKey(ctx, QualityKey(index).c_str());
}

BOOL UiReadQualitySetNameByKey(SettingsContext* ctx, LPCWSTR key) {
    if (!Usable(ctx) || key == nullptr) return FALSE;
    // An entry that names no file has no default file either: its name reads as empty.
    const std::u16string defaults = QualityDefaultPath(ctx, ReadKey(ctx, key, kListPathChars));
    WCHAR name[kListPathChars] = {};
    if (!defaults.empty()) UiReadDefaultQualityName(defaults.c_str(), CfgGetLanguageCode(ctx), name, kListPathChars);
    SetText(ctx, Item::wdmUserSetName, name);
    return TRUE;
}

BOOL UiRefreshQualitySetFiles(SettingsContext* ctx) {
    if (!Usable(ctx) || ctx->devmode == nullptr) return FALSE;
    CfgPushDevmodeHistory(ctx);
    BOOL all = TRUE;
    const DWORD count = Bounded(StoReadQualityCount(ctx));
    for (DWORD i = 0; i < count; ++i) {
        const std::u16string key = QualityKey(i);
        const std::u16string path = ReadKey(ctx, key, kListPathChars);
        if (path.empty()) continue;  // an entry that names no file has nothing to rewrite
        const std::u16string defaults = QualityDefaultPath(ctx, path);
        if (!defaults.empty()) UiLoadSettingsFile(ctx->printer, defaults.c_str(), kQualityDefaultFlags, ctx);
        StoLoadQualityName(ctx, key.c_str());
        UiLoadSettingsFile(ctx->printer, path.c_str(), kQualityFileFlags, ctx);
        StoLoadQualityName(ctx, key.c_str());
        if (!UiSaveQualitySet(ctx, key.c_str())) all = FALSE;
    }
    CfgPopDevmodeHistory(ctx, TRUE);
    return all;
}

// --- Installation of default presets and quality sets ---

BOOL UiAcceptListEntry(LPCWSTR /*file*/, SettingsContext* /*ctx*/) { return TRUE; }

BOOL UiReadDefaultQualityName(LPCWSTR file, LPCWSTR section, WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return FALSE;
    buffer[0] = 0;
    if (file == nullptr || section == nullptr) return FALSE;
    return StoReadIniString(section, u"qualityname", u"", buffer, size, file) > 0 ? TRUE : FALSE;
}

BOOL UiAddQualityEntry(LPCWSTR file, LPCWSTR name, SettingsContext* ctx) {
    return UiAppendQualityListEntry(ctx, file, name != nullptr && name[0] != 0 ? name : u"NoName");
}

BOOL UiAppendQualityListEntry(SettingsContext* ctx, LPCWSTR file, LPCWSTR name) {
    if (!Usable(ctx) || file == nullptr) return FALSE;
    const LONG read = StoReadQualityCount(ctx);
    const LONG count = read < 0 ? 0 : read;
    WCHAR key[48];
    UiFormatQualityListKey(key, static_cast<DWORD>(count), FALSE);
    if (!WriteKey(ctx, key, file)) return FALSE;
    UiFormatQualityListKey(key, static_cast<DWORD>(count), TRUE);
    if (!WriteKey(ctx, key, UiSanitizedIniText(name).c_str())) return FALSE;
    // The count names the entry only once it is whole.
    WCHAR text[16];
    StoFormatDecimal(text, count + 1);
    return WriteKey(ctx, u"QualityCount", text) ? TRUE : FALSE;
}

void UiFormatQualityListKey(WCHAR* buffer, DWORD n, BOOL withName) {
    if (buffer == nullptr) return;
    StoFormatQualityKey(buffer, static_cast<LONG>(n));
    if (withName) sto::Join(buffer, 32, buffer, u"Name");
}

BOOL UiClearQualityList(SettingsContext* ctx) {
    return Usable(ctx) && WriteKey(ctx, u"QualityCount", u"0") ? TRUE : FALSE;
}

BOOL UiCopyDefaultFileSections(SettingsContext* ctx) {
    if (!Usable(ctx)) return FALSE;
    LPCWSTR model = CfgGetModelDataPath(ctx);
    const std::u16string language = CfgGetLanguageCode(ctx);
    if (model == nullptr) return FALSE;
    WCHAR defaults[kListPathChars] = {};
    if (StoReadIniString(language.c_str(), u"DefaultVst", u"", defaults, kListPathChars, model) == 0 ||
        defaults[0] == 0)
        return TRUE;
    UiMakeDriverDirPath(defaults, kListPathChars, ctx);
    std::vector<WCHAR> buffer(kSectionChars, 0);
    CopyListRuleSections(ctx, defaults, language.c_str(), u"Deficonfiles", {u"condition", u"disable", language.c_str()},
                         buffer);
    CopyListRuleSections(ctx, defaults, language.c_str(), u"Defqualityfiles", {language.c_str()}, buffer);
    return TRUE;
}
