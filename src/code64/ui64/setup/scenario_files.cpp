// Settings scenarios written beside an exported settings file, and their removal.
//
// Every scenario file is an INI file written through the profile functions, by key or by
// whole sections copied from the per-printer settings INI and the listed preset and
// quality-set files. The list file is written last, so a failed export leaves none; its
// removal only ever empties a scenario folder directly below "<shared folder>\qsvl".
#include "setup/scenario_files.h"

#include <string>
#include <vector>

#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/language.h"
#include "settings/setting_rules.h"
#include "setup/settings_folders.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/free_sizes.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/store_text.h"

namespace {

// Section that receives the install data in each file of a scenario, and in the list file also the
// paths a later removal reads.
constexpr WCHAR kInstallSection[] = u"ScenarioInstallData";
// GetPrivateProfileSectionW counts characters, so the byte size is halved; a buffer handed to the
// section copies must hold this many.
constexpr DWORD kSectionChars = kScenarioSectionBytes / sizeof(WCHAR);
constexpr DWORD kTextChars = 1025;
constexpr LONG kPathLimit = 260;         // a scenario path with its terminator
constexpr LONG kScenarioNameRoom = 34;   // "\qsvl\", the stamp, "\Q", the digits, "1.vsb" and the end
constexpr DWORD kFreeSizeSlots = 10;
constexpr DWORD kPairsChars = 1u << 17;  // the printer items run to some 20000 characters
// Digit values 0 to 35 in order. The time stamp and the one-character entry index in a file name
// both use this table, so its order fixes the file names.
constexpr WCHAR kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The normaliser takes no size for its target, so a name over 260 characters is refused here and
// comes back empty. CopySection treats an empty name as a failed copy.
std::u16string Normalised(const std::u16string& section) {
    WCHAR out[261] = {};
    if (section.size() > 260) return {};
    StoNormalizeIniSection(out, section.c_str());
    return out;
}

std::u16string Decimal(LONG n) {
    WCHAR text[16];
    StoFormatDecimal(text, n);
    return text;
}

// Takes digits from the low end and puts each in front, then pads with zeros: 7 at width 2 gives
// "07". The loop body runs before its test, so 0 still yields a digit. A number wider than the
// width is kept whole.
void AppendNumber(std::u16string& out, unsigned value, int width) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<WCHAR>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    out += digits;
}

// Reads a key of the printer's section in the settings INI. A missing key gives an empty text,
// which the callers refuse for a file path but accept for a name or comment.
std::u16string ReadList(SettingsContext* ctx, const std::u16string& key, DWORD capacity) {
    std::vector<WCHAR> value(capacity, 0);
    StoReadIniString(CfgGetPrinterName(ctx), key.c_str(), u"", value.data(), capacity, CfgGetIniPath(ctx));
    return value.data();
}

bool Write(const std::u16string& file, const std::u16string& section, const std::u16string& key,
           const std::u16string& value) {
    return StoWriteIniString(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

// A list's count; a negative value counts as none.
DWORD ListCount(LONG count) { return count <= 0 ? 0 : static_cast<DWORD>(count); }

// Copies a whole section. A section that is missing, empty or too large for the buffer is
// not copied (false); so is one the write refuses.
bool CopySection(const std::u16string& from, const std::u16string& fromSection, const std::u16string& to,
                 const std::u16string& toSection, WCHAR* buffer) {
    const std::u16string source = Normalised(fromSection);
    const std::u16string target = Normalised(toSection);
    if (source.empty() || target.empty()) return false;
    // The first two characters are cleared so that text of an earlier copy in the shared buffer
    // cannot pass for this section.
    buffer[0] = buffer[1] = 0;
    const DWORD n = GetPrivateProfileSectionW(source.c_str(), buffer, kSectionChars, from.c_str());
    // The profile function returns the size less 2 when it had to cut the section. A cut section
    // would lose its last keys, so it counts as a failure, as does one that just fills the buffer.
    if (n == 0 || buffer[0] == 0 || n >= kSectionChars - 2) return false;
    // This write replaces the whole target section. Keys the target needs besides the copied ones
    // must be written afterwards.
    return WritePrivateProfileSectionW(target.c_str(), buffer, to.c_str()) != FALSE;
}

// A section copied only when the source has it; false only for a failed write.
bool CopyOptionalSection(const std::u16string& from, const std::u16string& section, const std::u16string& to,
                         WCHAR* buffer) {
    buffer[0] = buffer[1] = 0;
    const DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer, kSectionChars, from.c_str());
    if (n == 0 || buffer[0] == 0) return true;
    if (n >= kSectionChars - 2) return false;
    return WritePrivateProfileSectionW(section.c_str(), buffer, to.c_str()) != FALSE;
}

// The parts of a main scenario path "<folder>\Q<six digits>1.vsb".
struct MainName {
    std::u16string folder;
    std::u16string digits;
    // Stays false until both parts are cut out; the writers return FALSE on it before they use
    // folder or digits.
    bool ok = false;
};

// Splits at the last backslash and checks the leading "Q" and the length, not the ending.
// "C:\x\Q0KUBCI1.vsb" gives folder "C:\x" and digits "0KUBCI". Every writer of scenario files goes
// through this, so they agree on the names.
MainName SplitMain(LPCWSTR mainPath) {
    MainName parts;
    if (mainPath == nullptr) return parts;
    const std::u16string path(mainPath);
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) return parts;
    const std::u16string name = path.substr(slash + 1);
    // The name needs the "Q", the digits and at least one more character, so the substr below
    // always finds all its digits.
    if (name.size() < 2 + kTimeCodeDigits || name[0] != u'Q') return parts;
    parts.folder = path.substr(0, slash);
    parts.digits = name.substr(1, kTimeCodeDigits);
    parts.ok = true;
    return parts;
}

// Index 0 gives "0" and index 10 gives "A". The index must lie inside the digit table, so callers
// first refuse counts above kMaxScenarioEntries. The entry with index 1 differs from the main file
// by its extension alone.
std::u16string EntryName(const std::u16string& digits, DWORD index, LPCWSTR extension) {
    return u"Q" + digits + kDigits[index] + u"." + extension;
}

// The list file: the exported path with "lst" in place of its extension (appended when the
// file name has none).
std::u16string ListPath(LPCWSTR exported) {
    std::u16string path(exported);
    const size_t slash = path.find_last_of(u"\\/");
    const size_t dot = path.rfind(u'.');
    // Only a dot after the last separator starts an extension: "C:\a.b\set" becomes
    // "C:\a.b\set.lst" and not "C:\a.lst".
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
        path.erase(dot);
    return path + u".lst";
}

std::u16string SharedFolder(SettingsContext* ctx) {
    WCHAR folder[MAX_PATH] = {};
    return StoGetDriverWorkFolder(folder, MAX_PATH, ctx) > 0 ? std::u16string(folder) : std::u16string();
}

// A file directly inside a folder directly below "<shared folder>\qsvl": the only kind of
// folder a scenario removal may empty.
bool IsScenarioFile(SettingsContext* ctx, const std::u16string& path) {
    const std::u16string shared = SharedFolder(ctx);
    if (shared.empty()) return false;
    // The root ends in a backslash, so a sibling folder whose name merely begins with "qsvl" does
    // not match.
    const std::u16string root = shared + (shared.back() == u'\\' ? u"" : u"\\") + u"qsvl\\";
    if (path.size() <= root.size() || !sto::StartsWithNoCase(path.c_str(), root.c_str())) return false;
    const std::u16string rest = path.substr(root.size());
    if (rest.find(u'/') != std::u16string::npos) return false;
    // Exactly one backslash may follow the root: none means a file in "qsvl" itself, two mean a
    // deeper folder.
    const size_t slash = rest.find(u'\\');
    if (slash == std::u16string::npos || slash == 0 || rest.find(u'\\', slash + 1) != std::u16string::npos)
        return false;
    // "." and ".." would lead back to "qsvl" or the shared folder itself, whose files belong to
    // others. A path without a file name after the folder is refused too.
    const std::u16string folder = rest.substr(0, slash);
    return folder != u"." && folder != u".." && slash + 1 < rest.size();
}

// Pairs "key=value" of a section as GetPrivateProfileSectionW hands them over.
std::vector<std::u16string> SectionPairs(const std::u16string& file, const std::u16string& section) {
    std::vector<WCHAR> text(kPairsChars, 0);
    const DWORD n = GetPrivateProfileSectionW(section.c_str(), text.data(), kPairsChars, file.c_str());
    std::vector<std::u16string> pairs;
    // The text is a run of zero-terminated pairs closed by an empty one. Each step moves past a
    // pair and its terminator; a missing section gives an empty vector.
    for (DWORD at = 0; at < n && text[at] != 0;) {
        pairs.emplace_back(text.data() + at);
        at += static_cast<DWORD>(pairs.back().size()) + 1;
    }
    return pairs;
}

// Without "=" the find returns npos, and the whole text counts as the key.
std::u16string KeyOf(const std::u16string& pair) { return pair.substr(0, pair.find(u'=')); }

// The settings 10004-10434 and 1452-1542 by field name into the language section, as the
// printer-items writer puts them into its own section (in one write of the file); they
// are then moved over, the section's other keys staying.
bool WritePrinterItems(const std::u16string& file, const std::u16string& language, SettingsContext* ctx) {
    if (!StoTransferPrinterItems(file.c_str(), SF_WRITE, ctx)) return false;
    // Both sections are read before either is changed: the items from the writer's own section,
    // the existing pairs from the language section.
    const std::vector<std::u16string> items = SectionPairs(file, kExportSectionName);
    std::vector<std::u16string> pairs = SectionPairs(file, Normalised(language));
    // A null key removes the whole section, so the items remain only in the language section.
    WritePrivateProfileStringW(Normalised(kExportSectionName).c_str(), nullptr, nullptr, file.c_str());
    if (items.empty()) return false;
    // Keys compare without case, as INI keys do. An item takes the place of a pair with its key,
    // others go to the end: "A=1", "B=2" with the items "b=3", "C=4" become "A=1", "b=3", "C=4".
    for (const std::u16string& item : items) {
        const std::u16string key = KeyOf(item);
        bool replaced = false;
        for (std::u16string& pair : pairs)
            if (sto::EqualNoCase(KeyOf(pair).c_str(), key.c_str())) {
                pair = item;
                replaced = true;
            }
        if (!replaced) pairs.push_back(item);
    }
    std::u16string joined;
    // The section write expects each pair with its own terminator and one more at the end. The
    // text holds embedded zeros, so it has to be built with its length and not as a plain string.
    for (const std::u16string& pair : pairs) joined += pair + u'\0';
    joined += u'\0';
    return WritePrivateProfileSectionW(Normalised(language).c_str(), joined.c_str(), file.c_str()) != FALSE;
}

// Does nothing unless a lock is set. The record is a local that ends with this call and holds the
// caller's path pointer.
void SendEvent(SettingsContext* ctx, LONG event, LPCWSTR mainPath) {
    if (!CfgIsAnyLockSet(ctx)) return;
    ScenarioEvent record{mainPath};
    CfgDispatchEvent(ctx, event, &record);
}

}  // namespace

// Counts seconds in a calendar where each month has 31 days and each year 372, so the code is no
// Unix time. It still rises with the clock until it wraps. 1971-02-03 04:05:06 gives 1*372+31+2 =
// 405 days and 35006706 in all. A null time gives 0.
DWORD UiComputeTimeCode(const SYSTEMTIME* time) {
    if (time == nullptr) return 0;
    // Unsigned arithmetic: the code passes 2^31 in 2036 and wraps modulo 2^32.
    DWORD t = static_cast<DWORD>(time->wYear) - 1970u;
    t = t * 372u + (static_cast<DWORD>(time->wMonth) - 1u) * 31u + (static_cast<DWORD>(time->wDay) - 1u);
    t = t * 24u + time->wHour;
    t = t * 60u + time->wMinute;
    t = t * 60u + time->wSecond;
    return t;
}

// Fills the digits from the last to the first, with leading zeros: 35006706 becomes "0KUBCI".
// Higher digits that do not fit are dropped. No terminator is written, so the caller supplies a
// zeroed buffer with one more character.
void UiFormatBase36Stamp(DWORD code, WCHAR* out) {
    if (out == nullptr) return;
    for (DWORD i = kTimeCodeDigits; i > 0; --i) {
        out[i - 1] = kDigits[code % 36];
        code /= 36;
    }
}

// Adds one in base 36 in place: "00009Z" becomes "0000A0", and all "Z" wraps to all "0". The
// digits must be upper case. Quality-set files take their stem from this next value, preset files
// from the stamp itself.
void UiIncrementBase36Name(WCHAR* digits) {
    if (digits == nullptr) return;
    for (DWORD i = kTimeCodeDigits; i > 0; --i) {
        WCHAR& d = digits[i - 1];
        if (d == u'Z') {
            d = u'0';  // carry on to the next digit
            continue;
        }
        // "9" and "A" are not neighbours in the character set, so this step is made by hand.
        d = d == u'9' ? u'A' : static_cast<WCHAR>(d + 1);
        return;
    }
}

// The reverse of UiIncrementBase36Name: "0000A0" becomes "00009Z", and all "0" wraps to all "Z".
void UiDecrementBase36Name(WCHAR* digits) {
    if (digits == nullptr) return;
    for (DWORD i = kTimeCodeDigits; i > 0; --i) {
        WCHAR& d = digits[i - 1];
        if (d == u'0') {
            d = u'Z';  // borrow from the next digit
            continue;
        }
        d = d == u'A' ? u'9' : static_cast<WCHAR>(d - 1);
        return;
    }
}

// Builds "<shared folder>\qsvl\<stamp><base name>\Q<digits>1.vsb" and creates the folders on the
// way. The result is the main path that UiExportScenarioFile expects.
BOOL UiMakeExportFileName(LPCWSTR exported, WCHAR* buffer, DWORD size, SettingsContext* ctx) {
    if (buffer == nullptr || size == 0) return FALSE;
    buffer[0] = 0;
    if (exported == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;

    std::u16string base(exported);
    const size_t slash = base.find_last_of(u"\\/");
    if (slash != std::u16string::npos) base.erase(0, slash + 1);
    // The folder part is already gone, so this dot belongs to the file name; only the last
    // extension goes, "set.a.b" leaves "set.a".
    const size_t dot = base.rfind(u'.');
    if (dot != std::u16string::npos) base.erase(dot);

    std::u16string folder = SharedFolder(ctx);
    if (folder.empty()) return FALSE;
    // The base name gets the room the rest of the path leaves; with none left no scenario
    // path fits at all.
    const LONG room = kPathLimit - (static_cast<LONG>(folder.size()) + kScenarioNameRoom);
    // A shared folder of 40 characters leaves 260 - (40 + 34) = 186 for the base name, and the
    // full path then fills the limit exactly. A room of 0 still works, with the stamp alone as
    // folder name.
    if (room < 0) return FALSE;
    if (base.size() > static_cast<size_t>(room)) base.resize(static_cast<size_t>(room));

    // Each folder lies inside the one before, so the order matters; after a failure the later ones
    // are not tried.
    BOOL made = UiPrepareSharedSettingsDir(ctx);
    folder += u"\\qsvl";
    if (made) made = UiCreateFolder(folder.c_str());

    SYSTEMTIME now{};
    // One reading of the clock serves both the folder stamp and the file digits, so they name the
    // same second. Two exports of the same base name within that second get the same path.
    GetLocalTime(&now);
    std::u16string stamp;
    AppendNumber(stamp, now.wYear, 4);
    for (WORD part : {now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}) AppendNumber(stamp, part, 2);
    WCHAR digits[kTimeCodeDigits + 1] = {};
    UiFormatBase36Stamp(UiComputeTimeCode(&now), digits);

    folder += u"\\" + stamp + base;
    if (made) made = UiCreateFolder(folder.c_str());
    const std::u16string main = folder + u"\\Q" + digits + u"1.vsb";
    // The path is handed out even when a folder could not be made, so the caller must go by the
    // result and not by a filled buffer.
    if (!sto::Join(buffer, size, main.c_str())) return FALSE;
    return made;
}

// Runs the steps in a fixed order and stops at the first failure; files written until then stay.
// The folder of mainPath must exist, because the profile functions create none. Each step reads
// the list counts anew, so the printer's lists must not change in between, or the names in the
// main and list files would not match the files written.
BOOL UiExportScenarioFile(LPCWSTR exported, LPCWSTR mainPath, SettingsContext* ctx) {
    if (exported == nullptr || mainPath == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    std::vector<WCHAR> buffer;
    try {
        // One section buffer serves all steps; failing to get it ends the export before any file
        // is touched.
        buffer.assign(kSectionChars, 0);
    } catch (...) {
        return FALSE;
    }
    // The exported settings file itself gets the install data too, ahead of the scenario files.
    if (!UiWriteScenarioInstallData(exported, ctx)) return FALSE;
    if (!UiWriteScenarioMainFile(mainPath, buffer.data(), exported, ctx)) return FALSE;
    if (!UiWriteScenarioPresetFiles(mainPath, buffer.data(), ctx)) return FALSE;
    SendEvent(ctx, kEventScenarioPresetsWritten, mainPath);
    if (!UiWriteScenarioQualityFiles(mainPath, buffer.data(), ctx)) return FALSE;
    SendEvent(ctx, kEventScenarioQualityWritten, mainPath);
    return UiWriteScenarioListFile(mainPath, exported, ctx);
}

// Returns TRUE in every case, also without a list file. Without a context, or when the recorded
// path is no scenario path, the list file goes and the folder stays.
BOOL UiDeleteScenarioFiles(LPCWSTR exported, SettingsContext* ctx) {
    if (exported == nullptr) return TRUE;
    const std::u16string list = ListPath(exported);
    if (!StoFileExists(list.c_str())) return TRUE;
    WCHAR main[kPathLimit + 1] = {};
    // The list file is the only place read for the scenario's folder, so it must be read before it
    // is deleted below.
    StoReadIniString(kInstallSection, u"DefaultVst", u"", main, kPathLimit + 1, list.c_str());
    // The list file is user data like any other file: only a scenario folder is emptied.
    if (main[0] != 0 && ctx != nullptr && IsScenarioFile(ctx, main)) UiDeleteFileFolder(main);
    StoDeleteFile(list.c_str());
    return TRUE;
}

// Stamps one file with the driver's identity. The writes stop at the first that fails; a missing
// version or driver name is written as empty text, while a missing model record fails the call.
BOOL UiWriteScenarioInstallData(LPCWSTR file, SettingsContext* ctx) {
    if (file == nullptr || ctx == nullptr || ctx->modelRecord == nullptr) return FALSE;
    LPCWSTR version = ctx->modelRecord->driverVersionText;
    LPCWSTR driver = CfgGetDriverName(ctx);
    const bool written = Write(file, kInstallSection, u"DriverType", u"QSVL") &&
                         Write(file, kInstallSection, u"VstFileOSVersion", u"1") &&
                         Write(file, kInstallSection, u"DriverVersion", version != nullptr ? version : u"") &&
                         Write(file, kInstallSection, u"DrvInst", driver != nullptr ? driver : u"");
    return written ? TRUE : FALSE;
}

BOOL UiWriteScenarioMainFile(LPCWSTR mainPath, WCHAR* buffer, LPCWSTR exported, SettingsContext* ctx) {
    const MainName name = SplitMain(mainPath);
    if (!name.ok || buffer == nullptr || exported == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    // The list counts come from the printer's settings, and a damaged negative value is taken as
    // an empty list.
    const DWORD presets = ListCount(StoReadPresetCount(ctx));
    const DWORD qualities = ListCount(StoReadQualityCount(ctx));
    // An entry's index is one character of its file name.
    if (presets > kMaxScenarioEntries || qualities > kMaxScenarioEntries) return FALSE;
    const std::u16string file(mainPath);
    const std::u16string language = CfgGetLanguageCode(ctx);

    // The quality sets use the next stamp as their stem. UiWriteScenarioQualityFiles and
    // UiWriteScenarioListFile derive it the same way and must stay in step.
    WCHAR next[kTimeCodeDigits + 1] = {};
    name.digits.copy(next, kTimeCodeDigits);
    UiIncrementBase36Name(next);
    // These are the keys ReadDefaultEntries reads from a default settings file. Keys count from 1
    // and file indexes from 0: with digits "0KUBCI", "Deficonfiles1" is "%sysdir%Q0KUBCI0.vsd" and
    // "Defqualityfiles1" is "%sysdir%Q0KUBCJ0.vsq". The placeholder stands in for the folder; full
    // paths are only in the list file.
    bool ok = Write(file, language, u"NumDeficonfiles", Decimal(static_cast<LONG>(presets)));
    for (DWORD i = 1; ok && i <= presets; ++i)
        ok = Write(file, language, u"Deficonfiles" + Decimal(static_cast<LONG>(i)),
                   u"%sysdir%" + EntryName(name.digits, i - 1, u"vsd"));
    ok = ok && Write(file, language, u"NumDefqualityfiles", Decimal(static_cast<LONG>(qualities)));
    for (DWORD i = 1; ok && i <= qualities; ++i)
        ok = Write(file, language, u"Defqualityfiles" + Decimal(static_cast<LONG>(i)),
                   u"%sysdir%" + EntryName(next, i - 1, u"vsq"));
    if (!ok) return FALSE;

    if (!StoWriteVstHeader(ctx, mainPath, language.c_str(), TRUE, nullptr, nullptr, 0)) return FALSE;
    // This rewrites the language section but merges with what is there, so the counts and file
    // names written above are kept.
    if (!WritePrinterItems(file, language, ctx)) return FALSE;

    const std::u16string ini = CfgGetIniPath(ctx);
    if (!Write(file, language, u"FreeSizeCount", Decimal(kFreeSizeSlots))) return FALSE;
    // All slots must be present: CopySection fails on a missing or empty section, and that ends
    // the export. The section keeps its name in the new file.
    for (DWORD slot = 0; slot < kFreeSizeSlots; ++slot) {
        WCHAR section[48];
        StoFormatFreeSizeSection(section, static_cast<LONG>(slot), ctx);
        if (!CopySection(ini, section, file, section, buffer)) return FALSE;
    }
    const LONG stamps = StoReadStampCount(ctx);
    // A negative count is written as 0, and the loop below then does not run.
    if (!Write(file, language, u"StampCount", Decimal(stamps < 0 ? 0 : stamps))) return FALSE;
    for (LONG stamp = 0; stamp < stamps; ++stamp) {
        WCHAR section[48];
        StoFormatStampSection(section, stamp, ctx);
        if (!CopySection(ini, section, file, section, buffer)) return FALSE;
    }
    // Besides the install data, the main file records which exported file it belongs to.
    return UiWriteScenarioInstallData(mainPath, ctx) && Write(file, kInstallSection, u"DefaultVstName", exported)
               ? TRUE
               : FALSE;
}

BOOL UiWriteScenarioPresetFiles(LPCWSTR mainPath, WCHAR* buffer, SettingsContext* ctx) {
    const MainName name = SplitMain(mainPath);
    if (!name.ok || buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD presets = ListCount(StoReadPresetCount(ctx));
    if (presets > kMaxScenarioEntries) return FALSE;
    const std::u16string language = CfgGetLanguageCode(ctx);
    const std::u16string printer = CfgGetPrinterName(ctx);
    for (DWORD i = 0; i < presets; ++i) {
        // The target name has to equal the one the main file and the list file give for the same
        // index.
        const std::u16string target = name.folder + u"\\" + EntryName(name.digits, i, u"vsd");
        WCHAR key[32];
        StoFormatPresetKey(key, static_cast<LONG>(i), 0);
        const std::u16string source = ReadList(ctx, key, kListPathChars);
        // A preset file keeps its settings under the printer's name; the copy holds them under the
        // language code, the section the main file uses as well. A list entry without a path or
        // without that section fails the whole export.
        if (source.empty() || !CopySection(source, printer, target, language, buffer)) return FALSE;
        // Part 0 of a preset key is the file, 1 the name and 2 the comment, as
        // UiRefreshDefaultPresets reads them.
        StoFormatPresetKey(key, static_cast<LONG>(i), 1);
        const std::u16string setName = ReadList(ctx, key, kTextChars);
        StoFormatPresetKey(key, static_cast<LONG>(i), 2);
        const std::u16string setComment = ReadList(ctx, key, kTextChars);
        // The name and comment come from the printer's list and go in after the section copy,
        // which would otherwise wipe them; they override what the preset file said.
        if (!Write(target, language, u"setname", setName) || !Write(target, language, u"setcomment", setComment))
            return FALSE;
        // Many presets may lack these sections, which is no error; only a section too large or a
        // failed write stops the export.
        if (!CopyOptionalSection(source, u"condition", target, buffer) ||
            !CopyOptionalSection(source, u"disable", target, buffer))
            return FALSE;
        if (!UiWriteScenarioInstallData(target.c_str(), ctx)) return FALSE;
    }
    return TRUE;
}

BOOL UiWriteScenarioQualityFiles(LPCWSTR mainPath, WCHAR* buffer, SettingsContext* ctx) {
    const MainName name = SplitMain(mainPath);
    if (!name.ok || buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD qualities = ListCount(StoReadQualityCount(ctx));
    if (qualities > kMaxScenarioEntries) return FALSE;
    // Same stem as in the main file: the stamp plus one, so "0KUBCI" gives quality files beginning
    // with "Q0KUBCJ".
    WCHAR next[kTimeCodeDigits + 1] = {};
    name.digits.copy(next, kTimeCodeDigits);
    UiIncrementBase36Name(next);
    const std::u16string language = CfgGetLanguageCode(ctx);
    const std::u16string printer = CfgGetPrinterName(ctx);
    for (DWORD i = 0; i < qualities; ++i) {
        const std::u16string target = name.folder + u"\\" + EntryName(next, i, u"vsq");
        WCHAR key[32];
        StoFormatQualityKey(key, static_cast<LONG>(i));
        const std::u16string source = ReadList(ctx, key, kListPathChars);
        if (source.empty() || !CopySection(source, printer, target, language, buffer)) return FALSE;
        // A quality set's name is kept under its file key with "Name" added; there is no comment
        // to carry, unlike for presets.
        const std::u16string setName = ReadList(ctx, std::u16string(key) + u"Name", kTextChars);
        if (!Write(target, language, u"qualityname", setName)) return FALSE;
        if (!UiWriteScenarioInstallData(target.c_str(), ctx)) return FALSE;
    }
    return TRUE;
}

// Records the full path of every scenario file beside the exported file. "DefaultVst" is the entry
// UiDeleteScenarioFiles later follows to find the folder.
BOOL UiWriteScenarioListFile(LPCWSTR mainPath, LPCWSTR exported, SettingsContext* ctx) {
    const MainName name = SplitMain(mainPath);
    if (!name.ok || exported == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD presets = ListCount(StoReadPresetCount(ctx));
    const DWORD qualities = ListCount(StoReadQualityCount(ctx));
    if (presets > kMaxScenarioEntries || qualities > kMaxScenarioEntries) return FALSE;
    const std::u16string list = ListPath(exported);
    // A list path must leave room for its terminator within the limit, so 259 characters is the
    // longest accepted.
    if (list.size() >= static_cast<size_t>(kPathLimit)) return FALSE;
    // Entries of an earlier export of the same file go first: the list names this scenario only.
    WritePrivateProfileStringW(kInstallSection, nullptr, nullptr, list.c_str());
    WCHAR next[kTimeCodeDigits + 1] = {};
    name.digits.copy(next, kTimeCodeDigits);
    UiIncrementBase36Name(next);
    bool ok = Write(list, kInstallSection, u"MELVOQSVLDriverFileList", u"1") &&
              Write(list, kInstallSection, u"DefaultVst", mainPath);
    // One number runs through both loops: two presets and one quality set give "OtherFiles1" and
    // "OtherFiles2" for the presets and "OtherFiles3" for the quality set.
    LONG n = 1;
    for (DWORD i = 0; ok && i < presets; ++i)
        ok = Write(list, kInstallSection, u"OtherFiles" + Decimal(n++),
                   name.folder + u"\\" + EntryName(name.digits, i, u"vsd"));
    for (DWORD i = 0; ok && i < qualities; ++i)
        ok = Write(list, kInstallSection, u"OtherFiles" + Decimal(n++),
                   name.folder + u"\\" + EntryName(next, i, u"vsq"));
    // The install data goes in last, since clearing the section above would have removed it.
    return ok && UiWriteScenarioInstallData(list.c_str(), ctx) ? TRUE : FALSE;
}
