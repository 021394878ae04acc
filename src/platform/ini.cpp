// INI profile functions of the platform stand-in, with Windows' answers: a null section
// lists the sections and a null key the keys of a section (each name terminated, the list
// ended by a second terminator); a value that does not fit is cut to nSize-1 characters and a
// list to nSize-2; a missing file or key gives the default. Every call outside a read scope
// sees the file as it is on disk: a parsed file is kept only while it is unchanged (see ParsedFile). Files are 8-bit in the ANSI code page unless they start with a UTF-16LE (or UTF-8)
// byte-order mark, and keep their encoding and line ends when written. Inside a
// PlatPrinterReadScope a thread's reads see each file as they first found it, until a write
// through the platform (see ScopedInis).
#include "ini_document.h"

#include <platform/control.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

enum class IniEncoding { Ansi, Utf16, Utf8 };

struct IniFile {
    ResolvedPath path;
    std::shared_ptr<const IniDocument> doc;
    IniEncoding encoding = IniEncoding::Ansi;
    bool exists = false;
};

IniEncoding EncodingOf(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE)
        return IniEncoding::Utf16;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return IniEncoding::Utf8;
    return IniEncoding::Ansi;
}

std::shared_ptr<const IniDocument> ParseBytes(const std::string& bytes, IniEncoding encoding) {
    std::u16string text;
    switch (encoding) {
        case IniEncoding::Utf16:
            text.resize((bytes.size() - 2) / 2);
            std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
            break;
        case IniEncoding::Utf8: text = FromUtf8(std::string_view(bytes).substr(3)); break;
        case IniEncoding::Ansi: {
            // Plain ASCII reads the same in the single-byte and UTF-8 code pages: widened as it is.
            const UINT cp = ResolveCodePage(CP_ACP);
            unsigned char high = 0;
            for (const char c : bytes) high |= static_cast<unsigned char>(c);
            if (high < 0x80 && (cp == 1252 || cp == CP_UTF8 || !IsCodePageSupported(cp))) {
                text.resize(bytes.size());
                for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
            } else {
                text = DecodeBytes(bytes, CP_ACP);
            }
            break;
        }
    }
    return std::make_shared<const IniDocument>(IniDocument::Parse(std::move(text)));
}

// ---- Files parsed, kept while unchanged ---------------------------------------------------
//
// A program reads one INI file key by key, often hundreds of times in a row. The document
// parsed from a file is kept with the file's identity and served again, with no read, while
// the file has that identity and had settled when it was read (see HostFileIdentity). A
// file read before it settled is read again each time and its document reused while the
// bytes are the same, until a read finds it settled.
struct ParsedFile {
    HostFileIdentity identity;
    bool settled = false;
    std::string bytes;  // kept only until the file has settled
    IniEncoding encoding = IniEncoding::Ansi;
    std::shared_ptr<const IniDocument> doc;
    size_t size = 0;  // of the file
};

// At most this many files, and files of at most this many bytes together, are kept.
constexpr size_t kParsedFiles = 16;
constexpr size_t kParsedBytes = 128u << 20;

struct ParsedFiles {
    std::mutex lock;
    std::unordered_map<std::string, ParsedFile> files;
    size_t bytes = 0;
};

ParsedFiles& Parsed() {
    static auto* parsed = new ParsedFiles;  // outlives every static destructor
    return *parsed;
}

// The file name as OpenIni looks for it: a bare file name lives in the Windows directory; no
// name at all means win.ini.
std::u16string IniName(LPCWSTR fileName) {
    std::u16string name(fileName ? View(fileName) : u"win.ini");
    if (name.find_first_of(u"\\/:") == std::u16string::npos) name = std::u16string(kWindowsDir) + u"\\" + name;
    return name;
}

bool OpenIniOnDisk(const std::u16string& name, IniFile& file, DWORD& error) {
    if (!ResolvePath(name, file.path, error)) return false;
    const std::string& host = file.path.host;
    ParsedFiles& parsed = Parsed();
    HostFileIdentity before;
    bool settled = false;
    const bool stated = StatHostFile(host, before, &settled);
    if (stated) {
        std::lock_guard guard(parsed.lock);
        const auto it = parsed.files.find(host);
        if (it != parsed.files.end() && it->second.settled && it->second.identity == before) {
            file.exists = true;
            file.encoding = it->second.encoding;
            file.doc = it->second.doc;
            return true;
        }
    }
    std::string bytes;
    int err = 0;
    if (!ReadHostFile(host, bytes, &err, kMaxIniFileBytes)) {
        if (err != ENOENT && err != ENOTDIR) {
            error = ErrorFromErrno(err);
            return false;
        }
        file.doc = std::make_shared<const IniDocument>();
        return true;  // a missing file reads as empty
    }
    file.exists = true;
    // The bytes stand for the identity seen before the read only when it is the same after.
    HostFileIdentity after;
    const bool stable = stated && StatHostFile(host, after, nullptr) && after == before;
    std::lock_guard guard(parsed.lock);
    auto it = parsed.files.find(host);
    if (it != parsed.files.end() && !it->second.settled && it->second.bytes == bytes) {
        file.encoding = it->second.encoding;
        file.doc = it->second.doc;
    } else {
        file.encoding = EncodingOf(bytes);
        file.doc = ParseBytes(bytes, file.encoding);
        if (it != parsed.files.end()) {
            parsed.bytes -= it->second.size;
            parsed.files.erase(it);
        }
        if (!stable) return true;
        if (parsed.files.size() >= kParsedFiles || parsed.bytes + bytes.size() > kParsedBytes) {
            parsed.files.clear();
            parsed.bytes = 0;
        }
        const size_t size = bytes.size();
        parsed.bytes += size;
        it = parsed.files.emplace(host, ParsedFile{before, false, std::move(bytes), file.encoding, file.doc, size}).first;
    }
    if (stable) {
        it->second.identity = before;
        if (settled) {
            it->second.settled = true;
            it->second.bytes = std::string();
        }
    }
    return true;
}

// Inside a read scope (PlatPrinterReadScope) a thread's reads open each file once: one
// operation reading many keys sees one state of the file, and does not stat it at every key.
// A write through the platform starts a new generation of the scope and the next read looks
// again. A write opens the file on disk under the lock.
struct ScopedInis {
    unsigned long generation = 0;
    std::unordered_map<std::u16string, IniFile> files;  // by name as given, absolute
};
thread_local ScopedInis t_scopedInis;

enum class IniUse { Read, Write };

bool OpenIni(LPCWSTR fileName, IniFile& file, DWORD& error, IniUse use = IniUse::Read) {
    const std::u16string name = IniName(fileName);
    const unsigned long generation = use == IniUse::Read ? ScopedReadsGeneration() : 0;
    if (generation == 0) return OpenIniOnDisk(name, file, error);
    ScopedInis& scoped = t_scopedInis;
    if (scoped.generation != generation) {
        scoped.files.clear();
        scoped.generation = generation;
    }
    if (const auto it = scoped.files.find(name); it != scoped.files.end()) {
        file = it->second;
        return true;
    }
    if (!OpenIniOnDisk(name, file, error)) return false;
    // A name relative to the current folder could name another file later in the scope.
    if (name.size() >= 3 && name[1] == u':' && name[2] == u'\\') scoped.files.insert_or_assign(name, file);
    return true;
}

std::mutex g_writeFailuresLock;
PlatIniWriteFailures g_writeFailures;

// A write of the file that failed, kept for PlatGetIniWriteFailures; the error stays the
// thread's last error.
void NoteWriteFailure(LPCWSTR fileName, DWORD error) {
    std::lock_guard guard(g_writeFailuresLock);
    ++g_writeFailures.count;
    g_writeFailures.lastFile = IniName(fileName);
    g_writeFailures.lastError = error;
}

bool SaveIni(const IniFile& file, const IniDocument& doc) {
    const std::u16string text = doc.Serialize();
    std::string bytes;
    switch (file.encoding) {
        case IniEncoding::Utf16:
            bytes = "\xFF\xFE";
            bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
            break;
        case IniEncoding::Utf8: bytes = "\xEF\xBB\xBF" + ToUtf8(text); break;
        case IniEncoding::Ansi: bytes = EncodeText(text, CP_ACP); break;
    }
    if (!file.path.parentExists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    DWORD error = ERROR_SUCCESS;
    if (!WriteHostFileAtomic(file.path.host, bytes, &error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

std::u16string_view StripQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

DWORD CopyValue(std::u16string_view value, LPWSTR buffer, DWORD size) {
    if (size == 0) return 0;
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(value.size()), size - 1);
    if (n > 0) std::memcpy(buffer, value.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

// Names each followed by a terminator and the list by another; a list that does not fit is
// cut to size-2 characters and still ends with two terminators.
DWORD CopyList(const std::vector<std::u16string>& names, LPWSTR buffer, DWORD size) {
    std::u16string all;
    for (const auto& name : names) {
        all += name;
        all += u'\0';
    }
    if (size == 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size() * sizeof(WCHAR));
        buffer[all.size()] = 0;
        if (all.empty()) buffer[1] = 0;
        return static_cast<DWORD>(all.size());
    }
    std::memcpy(buffer, all.data(), (size - 2) * sizeof(WCHAR));
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

bool HasLineBreak(std::u16string_view text) { return text.find_first_of(u"\r\n") != std::u16string_view::npos; }

}  // namespace
}  // namespace plat

using namespace plat;

PlatIniWriteFailures PlatGetIniWriteFailures() {
    std::lock_guard guard(g_writeFailuresLock);
    return g_writeFailures;
}

extern "C" {

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    if (lpReturnedString == nullptr || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (!OpenIni(lpFileName, file, error)) {
        SetLastError(error);
        lpReturnedString[0] = 0;
        return 0;
    }
    SetLastError(file.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    if (lpAppName == nullptr) return CopyList(file.doc->SectionNames(), lpReturnedString, nSize);
    if (lpKeyName == nullptr) return CopyList(file.doc->KeyNames(View(lpAppName)), lpReturnedString, nSize);
    if (const auto value = file.doc->Find(View(lpAppName), View(lpKeyName)))
        return CopyValue(StripQuotes(*value), lpReturnedString, nSize);
    // The default loses its trailing blanks.
    std::u16string_view fallback = View(lpDefault);
    while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyValue(fallback, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (lpAppName == nullptr || lpKeyName == nullptr || !OpenIni(lpFileName, file, error))
        return static_cast<UINT>(nDefault);
    const auto found = file.doc->Find(View(lpAppName), View(lpKeyName));
    if (!found) return static_cast<UINT>(nDefault);
    const std::u16string_view value = StripQuotes(*found);
    if (value.empty()) return static_cast<UINT>(nDefault);
    // The leading decimal digits, after an optional sign; anything else reads as 0.
    size_t i = 0;
    bool negative = false;
    if (value[0] == u'-' || value[0] == u'+') {
        negative = value[0] == u'-';
        i = 1;
    }
    UINT number = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) number = number * 10 + (value[i] - u'0');
    return negative ? 0u - number : number;
}

DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                       LPCWSTR lpFileName) {
    if (lpReturnedString == nullptr || lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (!OpenIni(lpFileName, file, error)) {
        SetLastError(error);
        return CopyList({}, lpReturnedString, nSize);
    }
    return CopyList(file.doc->SectionEntries(View(lpAppName)), lpReturnedString, nSize);
}

DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
    if (lpszReturnBuffer == nullptr) return 0;
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (!OpenIni(lpFileName, file, error)) return CopyList({}, lpszReturnBuffer, nSize);
    return CopyList(file.doc->SectionNames(), lpszReturnBuffer, nSize);
}

BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
    if (lpAppName == nullptr && lpKeyName == nullptr && lpString == nullptr) return TRUE;  // flush: nothing cached
    if (lpAppName == nullptr || HasLineBreak(View(lpAppName)) || HasLineBreak(View(lpKeyName)) ||
        HasLineBreak(View(lpString))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        // A write that would leave the file as it is needs no lock: the file read is one
        // whole state of it (every writer replaces it at once), and in that state the
        // value is there already. Inside a read scope that state is the one the scope
        // first found: a writer that changed the file since then wrote after this one.
        IniFile seen;
        DWORD error = ERROR_SUCCESS;
        if (OpenIni(lpFileName, seen, error) && (seen.exists || lpKeyName == nullptr || lpString == nullptr) &&
            !seen.doc->WouldChange(View(lpAppName), lpKeyName, lpString))
            return TRUE;
    }
    RootFileLock lock("profile");
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (!OpenIni(lpFileName, file, error, IniUse::Write)) {
        NoteWriteFailure(lpFileName, error);
        SetLastError(error);
        return FALSE;
    }
    IniDocument doc = *file.doc;
    bool changed;
    if (lpKeyName == nullptr) {
        changed = doc.DeleteSection(View(lpAppName));
    } else if (lpString == nullptr) {
        changed = doc.DeleteKey(View(lpAppName), View(lpKeyName));
    } else {
        changed = doc.Set(View(lpAppName), View(lpKeyName), View(lpString));
    }
    if (!changed && (file.exists || lpKeyName == nullptr || lpString == nullptr)) return TRUE;
    if (SaveIni(file, doc)) return TRUE;
    NoteWriteFailure(lpFileName, GetLastError());
    return FALSE;
}

BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
    if (lpAppName == nullptr || HasLineBreak(View(lpAppName))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::u16string> entries;
    for (LPCWSTR p = lpString; p != nullptr && *p != 0; p += std::char_traits<char16_t>::length(p) + 1) {
        if (HasLineBreak(p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        entries.emplace_back(p);
    }
    RootFileLock lock("profile");
    IniFile file;
    DWORD error = ERROR_SUCCESS;
    if (!OpenIni(lpFileName, file, error, IniUse::Write)) {
        NoteWriteFailure(lpFileName, error);
        SetLastError(error);
        return FALSE;
    }
    IniDocument doc = *file.doc;
    const bool changed = lpString == nullptr ? doc.DeleteSection(View(lpAppName))
                                             : doc.ReplaceSection(View(lpAppName), entries);
    if (!changed) return TRUE;
    if (SaveIni(file, doc)) return TRUE;
    NoteWriteFailure(lpFileName, GetLastError());
    return FALSE;
}

}  // extern "C"
