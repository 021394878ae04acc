// Listed settings files (presets and quality sets named in the installation and
// per-printer INIs): whether a file is offered for this model and its options ([disable]
// and [condition] sections), how a listed name becomes a path, the derived names (the
// user's read-only copy .vsr, the driver's quality file .vsq, the restriction file .vsd)
// and the copy of a shipped file into a user file.
//
// A listed name is outside input: it resolves only to a file inside one of the driver's
// own folders, never through ".." or to an absolute path elsewhere.
#include <platform/windows.h>

#include <string>
#include <vector>

#include "model/judge_eval.h"
#include "qsvl/settings.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kValueChars = 261;
constexpr DWORD kCopyBufferChars = 30720;
// 30720 shifted left by 6 is 1966080 characters, which the doubling in StoConvertSettingsFile
// reaches after exactly six steps.
constexpr size_t kCopyBufferLimit = size_t{kCopyBufferChars} << 6;
constexpr int kConditionGroups = 10;
constexpr int kConditionAlternatives = 10;
constexpr size_t kMacroNameLimit = 260;

bool IsDrivePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

// Two bytes are reserved for each UTF-16 unit plus a terminator, and the string is then cut at the
// first NUL, so its size matches the converted text. Empty text skips the conversion and gives an
// empty string.
std::string Ansi(LPCWSTR text) {
    const size_t n = sto::Length(text);
    std::string bytes(n * 2 + 1, '\0');
    if (n > 0) CfgWideToAnsi(bytes.data(), text, static_cast<int>(bytes.size()));
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    return bytes;
}

// One term of a [condition] expression: its name, whether "!" came before it and the
// operator after it (0, '|' or '&').
struct Term {
    std::string name;
    bool negated = false;
    char op = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one term and moves `at` behind its operator. For "!A | B" the first call gives the name A,
// negated, with '|', and the second gives B with operator 0. An empty name tells the caller to
// stop, which happens at the end of the text and also where an operator stands without a name
// before it.
Term NextTerm(const std::string& text, size_t& at) {
    Term term;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at < text.size() && text[at] == '!') {
        term.negated = true;
        ++at;
    }
    while (at < text.size() && !IsBlank(text[at]) && text[at] != '|' && text[at] != '&') term.name += text[at++];
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at < text.size() && (text[at] == '|' || text[at] == '&')) term.op = text[at++];
    return term;
}

bool TermHolds(const Term& term, const ModelNode* node, SettingsContext* ctx) {
    const SymbolRow* symbol = CfgFindSymbolByName(term.name.c_str());
    // An unknown name makes the term false before the negation is looked at, so "!Name" is false
    // too when no symbol has that name.
    if (symbol == nullptr) return false;
    const bool holds = MdlEvalNodeJudge(node, symbol->modelValue, ctx) != 0;
    return term.negated ? !holds : holds;
}

// "|" binds tighter than "&": a conjunction of disjunctions, left to right, ending at the
// first false disjunction. `result` carries in the value the caller had.
LONG EvaluateExpression(const std::string& text, const ModelNode* node, SettingsContext* ctx, LONG result) {
    size_t at = 0;
    // Starts as true so that a carried-in result of 1 does not make the loop skip the first term.
    // Text without a term leaves the carried value as it was.
    bool evaluateNext = true;
    for (;;) {
        const Term term = NextTerm(text, at);
        if (term.name.empty()) break;
        // A true disjunction skips its remaining terms but still reads their operators. In "A|B&C"
        // with A true, B is skipped, its '&' turns evaluation on again, and C decides the result.
        // With A false, the result is 0 and B is evaluated.
        if (result == 1 && !evaluateNext) {
            evaluateNext = term.op == '&';
            continue;
        }
        evaluateNext = term.op == '&';
        result = TermHolds(term, node, ctx) ? 1 : 0;
        // Only a false term followed by '&' closes a false disjunction; before '|' the next term
        // can still make it true.
        if (result == 0 && term.op == '&') break;
    }
    return result;
}

// The name part of a path (after its last backslash) with its extension replaced.
bool DeriveName(WCHAR* out, DWORD capacity, LPCWSTR folder, LPCWSTR path, LPCWSTR extension) {
    if (out == nullptr || capacity == 0) return false;
    // The output is emptied before the inputs are checked, so a missing folder or path leaves an
    // empty string instead of the buffer's former content.
    out[0] = 0;
    if (folder == nullptr || folder[0] == 0 || path == nullptr || path[0] == 0) return false;
    std::u16string name(path);
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    // The folder is cut off first, so a dot in a folder name is never taken for the extension.
    // Only the last dot counts: "C:\in\a.b.vst" with the folder "D:\out" and "vsr" becomes
    // "D:\out\a.b.vsr". A name such as ".vst" has nothing left before the dot and is refused.
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.erase(dot);
    if (name.empty()) return false;
    std::u16string full(folder);
    if (full.back() != u'\\') full += u'\\';
    full += name + u"." + extension;
    return sto::Join(out, capacity, full.c_str());
}

// Keeps the trailing separator. A path without one gives an empty folder, which DeriveName
// refuses.
std::u16string FolderOf(LPCWSTR path) {
    std::u16string folder(path);
    const size_t slash = folder.find_last_of(u"\\/");
    if (slash == std::u16string::npos) return {};
    folder.erase(slash + 1);
    return folder;
}

std::u16string Directory(UINT (*get)(LPWSTR, UINT)) {
    WCHAR buffer[MAX_PATH] = {};
    const UINT n = get(buffer, MAX_PATH);
    // These Windows calls return the needed size when the buffer is too small, so a count of
    // MAX_PATH or more is a failure just like 0. Both give an empty string, which the callers test
    // for.
    return n > 0 && n < MAX_PATH ? std::u16string(buffer) : std::u16string();
}

// Directory takes a plain function pointer, while the Windows functions carry the API's own
// calling convention, which differs on 32-bit builds; these wrappers have the matching type.
UINT WindowsDirectory(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }
UINT SystemDirectory(LPWSTR buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }

std::u16string WithSlash(std::u16string folder) {
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    return folder;
}

std::u16string CommonFolder(SettingsContext* ctx) {
    WCHAR buffer[MAX_PATH] = {};
    return StoGetCommonFolder(buffer, MAX_PATH, ctx) > 0 ? std::u16string(buffer) : std::u16string();
}

// Empties the caller's buffer along with the failure, so a path that could not be expanded is not
// left there to be used.
bool Fail(WCHAR* path) {
    path[0] = 0;
    return false;
}

// Whether a path has a ".." segment.
bool ClimbsUp(const std::u16string& path) {
    size_t start = 0;
    // Runs one step past the last character so that the final segment is checked as well: "a\.."
    // is caught there. Only a segment of exactly two dots counts, so "a..b" passes.
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
            if (i - start == 2 && path[start] == u'.' && path[start + 1] == u'.') return true;
            start = i + 1;
        }
    return false;
}

bool InsideFolder(const std::u16string& path, std::u16string folder) {
    if (folder.empty()) return false;
    // The closing backslash keeps a sibling folder out: "C:\drv2\x" does not start with "C:\drv\".
    // The comparison is on text alone, so a path with ".." segments has to be refused beforehand,
    // as StoIsListedNameInsideDriverFolders does with ClimbsUp.
    folder = WithSlash(folder);
    return path.size() > folder.size() && sto::StartsWithNoCase(path.c_str(), folder.c_str());
}

}  // namespace

BOOL StoIsFileEnabledForModel(LPCWSTR path, SettingsContext* ctx) {
    if (ctx == nullptr || path == nullptr) return FALSE;
    LPCWSTR driver = CfgGetDriverName(ctx);
    if (driver == nullptr || driver[0] == 0) return TRUE;
    // The section has one key per driver name, and any number other than 0 turns the file off for
    // that driver. A missing key reads as 0, so a file without the section is offered.
    return StoReadIniInt(u"disable", driver, 0, path) == 0 ? TRUE : FALSE;
}

// Keys run from ConditionOption0_0 to ConditionOption9_9. The first digit is a group and the
// second an alternative: one true alternative satisfies a group, and every group that has keys
// must be satisfied. A model without the condition node accepts the file before the path is even
// looked at.
BOOL StoCheckFileConditions(LPCWSTR path, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    const ValueNameRow* row = CfgFindValueNameByName("QXD_ConditionOption");
    if (row == nullptr) return TRUE;
    const ModelNode* node = MdlFindNodeByNameKey(static_cast<WORD>(row->key), ctx);
    if (node == nullptr) return TRUE;
    if (path == nullptr) return FALSE;
    LONG result = 1;
    for (int group = 0; group < kConditionGroups && result == 1; ++group) {
        for (int alternative = 0; alternative < kConditionAlternatives; ++alternative) {
            const WCHAR key[] = {u'C', u'o', u'n', u'd', u'i', u't', u'i', u'o', u'n', u'O', u'p', u't', u'i', u'o', u'n',
                                 static_cast<WCHAR>(u'0' + group), u'_', static_cast<WCHAR>(u'0' + alternative), 0};
            WCHAR value[kValueChars] = {};
            // The first missing or empty alternative ends its group, so later ones in that group
            // are not read. A group without its alternative 0 leaves the result at 1 and the next
            // group is still checked. If alternative 0 was false and 1 is missing, the result
            // stays 0 and the outer loop stops.
            if (StoReadIniString(u"condition", key, u"", value, kValueChars, path) == 0 || value[0] == 0) break;
            result = EvaluateExpression(Ansi(value), node, ctx, result);
            if (result == 1) break;
        }
    }
    return result == 1 ? TRUE : FALSE;
}

BOOL StoCheckFileWatermarkOff(LPCWSTR path, SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    // With this setting at 0 every file passes, whatever its name. Otherwise a file passes only as
    // a .vsr or .vsd whose watermark key is 0 or missing; other extensions are refused.
    if (CfgGetItemValue(ctx, Item::zdmFunc2SelectTintBlockUI) == 0) return TRUE;
    if (path == nullptr) return FALSE;
    std::u16string name(path);
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos) return FALSE;
    const std::u16string extension = name.substr(dot + 1);
    LPCWSTR section;
    // The two kinds of file keep the key in different sections: a .vsr under the printer's name, a
    // .vsd under the language code.
    if (sto::EqualNoCase(extension.c_str(), u"vsr"))
        section = CfgGetPrinterName(ctx);
    else if (sto::EqualNoCase(extension.c_str(), u"vsd"))
        section = CfgGetLanguageCode(ctx);
    else
        return FALSE;
    if (section == nullptr) return FALSE;
    return StoReadIniInt(section, u"zdmFuncSelectWaterMark", 0, path) == 0 ? TRUE : FALSE;
}

BOOL StoAddSettingsFileEntry(LPCWSTR path, LPCWSTR name, LPCWSTR comment, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || path == nullptr) return FALSE;
    // A file refused by one of the checks is left out and still answered with TRUE, so TRUE does
    // not prove that an entry was added. Without the flag, none of the three checks runs.
    if ((flags & kAddEntryChecked) &&
        !(StoIsFileEnabledForModel(path, ctx) && StoCheckFileConditions(path, ctx) && StoCheckFileWatermarkOff(path, ctx)))
        return TRUE;
    // A failed append (the list could not be written) is reported, not answered as done.
    const LPCWSTR title = (name != nullptr && name[0] != 0) ? name : u"NoName";
    return CfgAppendPresetEntry(ctx, path, title, comment != nullptr ? comment : u"") != 0 ? TRUE : FALSE;
}

// Copies in two stages: the two offer sections go over as raw text, then the settings pass through
// the context, loaded from the source and saved to the target. The context's device mode is
// therefore in use during the call, and the history push and pop enclose that stage.
void StoConvertSettingsFile(LPCWSTR target, LPCWSTR source, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || target == nullptr || source == nullptr) return;
    std::vector<WCHAR> buffer(kCopyBufferChars, 0);
    for (LPCWSTR section : {u"condition", u"disable"}) {
        // A null key deletes the whole section, so a target does not keep old conditions when the
        // source has none.
        WritePrivateProfileStringW(section, nullptr, nullptr, target);
        // A section is copied whole: the buffer grows while the read fills it (a cut copy
        // would end in a cut key), up to a bound that keeps an outsized section from taking
        // the memory. A section beyond the bound is copied as far as it fits, its cut last
        // entry left out, rather than not at all: the target has lost its own section, and
        // without the source's conditions the copy would be offered everywhere.
        DWORD got = 0;
        for (;;) {
            std::fill(buffer.begin(), buffer.end(), 0);
            got = GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), source);
            // A cut read returns the buffer size less 2. With 30720 characters that is 30718, the
            // test 30718 + 2 < 30720 fails, and the buffer doubles to 61440. A section that
            // exactly fills the buffer looks the same and costs one more read.
            if (got + 2 < buffer.size() || buffer.size() >= kCopyBufferLimit) break;
            buffer.resize(buffer.size() * 2);
        }
        if (got > 0 && got + 2 >= buffer.size()) {
            size_t end = got;
            while (end > 0 && buffer[end - 1] != 0) --end;  // back to the end of the last whole entry
            // Clearing everything behind the last whole entry also supplies the double NUL that
            // ends the list for WritePrivateProfileSectionW.
            std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.end(), WCHAR{0});
            got = static_cast<DWORD>(end);
        }
        if (got > 0 && buffer[0] != 0) WritePrivateProfileSectionW(section, buffer.data(), target);
    }
    // No return may be put between this push and the pop at the end, or the history would keep an
    // extra entry.
    CfgPushDevmodeHistory(ctx);
    StoLoadSettingsFile(ctx->printer, source, flags | SF_LANGSECTION, ctx);
    StoSaveSettingsFile(ctx->printer, target, flags, ctx);
    WCHAR readOnly[kValueChars] = {};
    LPCWSTR language = CfgGetLanguageCode(ctx);
    // The mark changes sections on the way: the source holds it under the language code, the
    // target gets it under the printer's name. An empty or missing mark writes nothing.
    if (language != nullptr && StoReadIniString(language, u"Readonly", u"", readOnly, kValueChars, source) > 0 &&
        readOnly[0] != 0)
        StoWriteIniString(CfgGetPrinterName(ctx), u"Readonly", readOnly, target);
    CfgPopDevmodeHistory(ctx, TRUE);
}

BOOL StoHasVstVersion(LPCWSTR path, SettingsContext* ctx) {
    if (ctx == nullptr || path == nullptr) return FALSE;
    WCHAR value[kValueChars] = {};
    // Only the presence of a non-empty value under the current printer's name counts; the version
    // itself is not compared.
    return StoReadIniString(CfgGetPrinterName(ctx), u"VstVersion", u"", value, kValueChars, path) > 0 && value[0] != 0
               ? TRUE
               : FALSE;
}

// Expands in place. In mode 1 on NT 5 or later, "%windir%", ".\" and bare names go to the driver
// directory and "%sysdir%" to the common folder; otherwise they go to the Windows and system
// directories. "..\" starts from the system directory in both cases. A name with a drive letter is
// left alone.
BOOL StoExpandPathMacros(WCHAR* path, DWORD capacity, LONG mode, SettingsContext* ctx) {
    if (path == nullptr || capacity == 0 || ctx == nullptr) return FALSE;
    if (path[0] != 0 && path[1] == u':') return TRUE;
    // A copy is needed because `path` is both the input and the output, and Fail or the final join
    // overwrites it.
    const std::u16string name(path);
    const bool nt5 = mode == 1 && StoIsNt5OrLater();
    const std::u16string driverDir = CfgGetDriverDir(ctx) != nullptr ? std::u16string(CfgGetDriverDir(ctx)) : u"";
    const std::u16string systemDir = Directory(SystemDirectory);
    std::u16string result;
    auto macro = [&](LPCWSTR prefix) { return sto::StartsWithNoCase(name.c_str(), prefix); };
    const bool special = macro(u"%windir%") || macro(u"%sysdir%") || macro(u"..\\") || macro(u".\\");
    if (special && name.size() >= kMacroNameLimit) return Fail(path);
    if (macro(u"%windir%")) {
        std::u16string rest = name.substr(8);
        if (nt5) {
            if (driverDir.empty()) return Fail(path);
            result = driverDir + rest;
        } else {
            const std::u16string windows = Directory(WindowsDirectory);
            if (windows.empty()) return Fail(path);
            result = windows + u"\\" + rest;
        }
    } else if (macro(u"%sysdir%")) {
        const std::u16string folder = nt5 ? CommonFolder(ctx) : systemDir;
        if (folder.empty()) return Fail(path);
        result = folder + u"\\" + name.substr(8);
    } else if (macro(u"..\\")) {
        // With the system directory "C:\Windows\System32", "..\..\x.ini" has 2 levels and its rest
        // starts at 6. Cutting twice leaves "C:", so the result is "C:\x.ini". A third level finds
        // no backslash to cut at and fails.
        size_t levels = 0, at = 0;
        while (sto::StartsWithNoCase(name.c_str() + at, u"..\\")) {
            ++levels;
            at += 3;
        }
        std::u16string folder = systemDir;
        while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
        for (size_t i = 0; i < levels; ++i) {
            const size_t slash = folder.rfind(u'\\');
            if (slash == std::u16string::npos) return Fail(path);
            folder.erase(slash);
        }
        if (folder.empty()) return Fail(path);
        result = folder + u"\\" + name.substr(at);
    } else if (macro(u".\\")) {
        if (nt5) {
            if (driverDir.empty()) return Fail(path);
            result = driverDir + name.substr(2);
        } else {
            if (systemDir.empty()) return Fail(path);
            result = systemDir + u"\\" + name.substr(2);
        }
    } else if (nt5) {
        if (driverDir.empty()) return Fail(path);
        result = driverDir + name;
    } else {
        if (systemDir.empty()) return Fail(path);
        result = systemDir + u"\\" + name;
    }
    if (!sto::Join(path, capacity, result.c_str())) return Fail(path);
    return TRUE;
}

BOOL StoIsListedNameInsideDriverFolders(LPCWSTR listed, SettingsContext* ctx) {
    if (listed == nullptr || ctx == nullptr) return FALSE;
    const std::u16string name(listed);
    // No ".." anywhere, no name from the root, and an absolute name only inside the driver
    // directory or one of the settings folders.
    if (name.empty() || ClimbsUp(name)) return FALSE;
    if (name[0] == u'\\' || name[0] == u'/') return FALSE;
    // Being inside one of the three folders is enough. A folder that cannot be had arrives as an
    // empty string, which InsideFolder never matches, so it does not let a name through.
    if (IsDrivePath(name.c_str())) {
        WCHAR user[MAX_PATH] = {};
        const std::u16string userFolder = StoGetUserFolder(user, MAX_PATH, ctx) > 0 ? std::u16string(user) : u"";
        LPCWSTR driver = CfgGetDriverDir(ctx);
        if (!InsideFolder(name, CommonFolder(ctx)) && !InsideFolder(name, userFolder) &&
            !InsideFolder(name, driver != nullptr ? driver : u""))
            return FALSE;
    }
    return TRUE;
}

BOOL StoResolveListFileName(WCHAR* path, DWORD capacity, SettingsContext* ctx) {
    if (path == nullptr || capacity == 0 || ctx == nullptr) return FALSE;
    if (!StoExpandPathMacros(path, capacity, 1, ctx)) return FALSE;
    const std::u16string full(path);
    const size_t slash = full.find_last_of(u"\\/");
    const std::u16string name = slash == std::u16string::npos ? full : full.substr(slash + 1);
    // The first dot guards the base name and the last one measures the extension: "a.b.vst" passes
    // with 3 characters, while ".vst", "a" and "a.html" are refused. A refusal here leaves the
    // expanded path in the buffer.
    const size_t first = name.find(u'.');
    const size_t last = name.rfind(u'.');
    if (first == std::u16string::npos || first == 0) return FALSE;
    const size_t extension = name.size() - last - 1;
    return extension >= 1 && extension <= 3 ? TRUE : FALSE;
}

BOOL StoMakeListCopyPath(WCHAR* out, LPCWSTR path, DWORD capacity, LPCWSTR extension, SettingsContext* ctx) {
    if (out == nullptr || path == nullptr || extension == nullptr || ctx == nullptr || ctx->work == nullptr)
        return FALSE;
    WCHAR folder[MAX_PATH] = {};
    // The per-user folder is used on a terminal server unless the work record asks for the common
    // folder. StoGetUserSettingsFilePath makes the same choice, and the two must agree to name the
    // same .vsr file.
    const bool perUser = StoIsTerminalServer(ctx->printer) && !(ctx->work->kind & kKindCommonFolder);
    const DWORD n = perUser ? StoGetUserFolder(folder, MAX_PATH, ctx) : StoGetCommonFolder(folder, MAX_PATH, ctx);
    if (n == 0) return FALSE;
    return DeriveName(out, capacity, folder, path, extension) ? TRUE : FALSE;
}

BOOL StoMakeReadOnlyListPath(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx) {
    return StoMakeListCopyPath(out, path, capacity, u"vsr", ctx);
}

BOOL StoGetDriverQualityFilePath(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx) {
    if (out == nullptr || path == nullptr || ctx == nullptr) return FALSE;
    // Only the file name of `path` is used; its folder gives way to the driver directory.
    return DeriveName(out, capacity, CfgGetDriverDir(ctx), path, u"vsq") ? TRUE : FALSE;
}

BOOL StoSetVsdExtension(WCHAR* out, LPCWSTR path, DWORD capacity, SettingsContext* ctx) {
    if (out == nullptr || path == nullptr || ctx == nullptr) return FALSE;
    // The new name stays beside the original: "C:\q\a.vsq" gives "C:\q\a.vsd". A bare file name
    // has no folder and answers FALSE.
    const std::u16string folder = FolderOf(path);
    return DeriveName(out, capacity, folder.c_str(), path, u"vsd") ? TRUE : FALSE;
}
