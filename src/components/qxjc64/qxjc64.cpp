// Stand-in of the job-control component (QXJC64.DLL) that hands the graphics driver the job's
// credentials. JCGetInterface gives out two tables of entries: version 517 reads items over a
// connection opened for a printer, version 642 transforms byte strings (the password
// exchange). JCDisposeInterface takes a table back.
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\QXJC64 (every value optional):
//   "Item<code>"                REG_SZ    the item's UTF-16 text (any selector); none: status 13
//   "Status<code>"              REG_DWORD get item answers this status instead
//   "Needed<code>"              REG_DWORD the size query reports this many bytes instead
//   "Unterminated<code>"        REG_DWORD non-zero: the text fills the buffer without terminator
//   "Caps<code>"                REG_DWORD item capabilities; default 1 with a text (set or
//                                         scripted), else 0
//   "OpenStatus"                REG_DWORD open answers this status (no connection)
//   "InterfaceStatus<version>"  REG_DWORD JCGetInterface answers this status (no table)
//   "TransformOpenStatus<mode>" REG_DWORD transform open answers this status
//   "TransformStatus<mode>"     REG_DWORD the filling transform call answers this status
//   "TransformLength<mode>"     REG_DWORD the filling transform call reports this length
//   "SetParameterStatus"        REG_DWORD set parameter answers this status
//   "SetStatus<code>"           REG_DWORD set item answers this status (nothing kept)
//   "Number<code>"              REG_DWORD the 32-bit value of an item read with its source
//   "SourceStatus<code>"        REG_DWORD get item with source answers this status
//   "ModeStatus"                REG_DWORD connection mode answers this status
//   "NotifyStatus<code>"        REG_DWORD notify answers this status for the event code
// Configured there too:
//   "TransformKey"              REG_SZ    the component's key of the password transforms (its
//                                         UTF-8 bytes); missing or empty: the built-in default
// Written back:
//   "Calls"        REG_SZ    one line per call: entry, codes and sizes (never a text)
//   "Outstanding"  REG_DWORD tables, connections and transform contexts not yet given back
//
// Items the driver sets (slot 3) answer later reads before any script: texts for get item,
// numbers for get item with source. As the real component keeps them for the user's session,
// they are kept across processes of the same machine root and user: in the file
// "<local application data>\QSVL\JobControl\items.dat" of the user's profile, readable and
// writable by the user only (the platform's private file, as it keeps every secret), replaced
// whole under a named mutex. Texts are never written in the clear: each is masked with a
// keystream of the file's random salt, so a look at the file or a search of the disk finds
// no PIN; the file's mode is what keeps others out. They never reach the registry or the
// log, as some of them are credentials. A notify whose event code is an item's code clears
// that item (the driver tells of the items a removed connection or printer no longer holds);
// a text set empty stays an empty text.
// Slot 6 sets and clears bits of a connection's mode; slot 5 takes the display language.
//
// The transforms are one-way and keyed, so that nothing the driver writes gives the password
// back: mode 4 writes the HMAC-SHA-256 of the input bytes under the component's key as 64
// upper-case hexadecimal digits; mode 2 does the same over the credentials set before and the
// input (the UTF-8 user name, a line feed, the UTF-8 network key, a line feed, then the
// input bytes) and fails with 87 without them; mode 1 hands on such a digest (exactly 64
// upper-case hexadecimal digits) as it is and refuses anything else with 87, so that it never
// hands back a text it was given in the clear. An empty input gives an empty answer in modes
// 4 and 2. Statuses: 0 success, 13 no such item,
// 0x20000001 the size is in needed, 6 an unknown handle, 87 a bad argument, 122 a short buffer.
#include <platform/shlobj.h>
#include <platform/windows.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "../stand_in_files.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#define QXJC64_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace standin;

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
constexpr DWORD kOk = 0;
constexpr DWORD kNoItem = 13;
constexpr DWORD kMoreData = 0x20000001;
constexpr DWORD kBadHandle = 6;
constexpr DWORD kBadArgument = 87;
constexpr DWORD kShortBuffer = 122;
constexpr DWORD kUnknownVersion = 1;
constexpr DWORD kNotKept = 29;  // the kept items could not be written (ERROR_WRITE_FAULT)
constexpr std::size_t kLongestText = 4096;  // characters of a scripted or handed-over text

std::recursive_mutex g_lock;
std::set<const void*> g_tables;
std::set<const void*> g_connections;
std::set<const void*> g_contexts;

// ---- Script and log -------------------------------------------------------------------

std::u16string Name(const char16_t* prefix, DWORD n) { return std::u16string(prefix) + DecimalText(n); }

bool ScriptDword(const std::u16string& name, DWORD* out) { return standin::ScriptDword(kScriptKey, name, out); }

DWORD ScriptDwordOr(const std::u16string& name, DWORD fallback) {
    return standin::ScriptDwordOr(kScriptKey, name, fallback);
}

// A scripted text of any length up to kLongestText; false when there is none.
bool ScriptText(const std::u16string& name, std::u16string* out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD size = 0;
    bool got = false;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size <= (kLongestText + 1) * sizeof(WCHAR)) {
        std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
            ERROR_SUCCESS) {
            *out = std::u16string(text.data());
            got = true;
        }
    }
    RegCloseKey(key);
    return got;
}

// Adds a line to "Calls" and records what is outstanding.
void Log(const std::string& line) {
    AppendCall(kScriptKey, line, static_cast<DWORD>(g_tables.size() + g_connections.size() + g_contexts.size()));
}

std::string Number(DWORD n) { return std::to_string(n); }

// ---- Objects --------------------------------------------------------------------------

// A table as handed out: the entries first, as the caller reads them by position.
struct Table {
    void* entries[9] = {};
    DWORD version = 0;
};

struct Connection {
    std::u16string printer;
    DWORD mode = 0;
};

// ---- Items kept for the user ----------------------------------------------------------

// Values set through slot 3, by item code.
struct KeptItems {
    std::map<DWORD, std::u16string> texts;
    std::map<DWORD, DWORD> numbers;
};

constexpr char kItemsHeader[] = "QXJC64 items 1";
constexpr std::size_t kSaltBytes = 16;
constexpr DWORD kMostItemsFileBytes = 1u << 20;
constexpr DWORD kItemsLockWait = 10000;

std::u16string ItemsPath() {
    WCHAR folder[MAX_PATH + 1] = {};
    // A user without a profile folder yet gets one, as at a first logon.
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder) != S_OK ||
        folder[0] == 0)
        return {};
    return std::u16string(folder) + u"\\QSVL\\JobControl\\items.dat";
}

// One process at a time reads and replaces the file.
class ItemsLock {
public:
    ItemsLock() : mutex_(CreateMutexW(nullptr, FALSE, u"QSVL_QXJC64_Items")) {
        held_ = mutex_ != nullptr && WaitForSingleObject(mutex_, kItemsLockWait) != WAIT_TIMEOUT;
    }
    ~ItemsLock() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_ != nullptr) CloseHandle(mutex_);
    }
    ItemsLock(const ItemsLock&) = delete;
    ItemsLock& operator=(const ItemsLock&) = delete;

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// The keystream that masks the text of one item: splitmix64 over the salt and the item code.
class Keystream {
public:
    Keystream(const std::vector<BYTE>& salt, DWORD code) : state_(0x9E3779B97F4A7C15ull ^ code) {
        for (BYTE b : salt) state_ = (state_ ^ b) * 0x100000001B3ull;
    }
    BYTE Next() {
        if (left_ == 0) {
            std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word_ = z ^ (z >> 31);
            left_ = 8;
        }
        --left_;
        const BYTE b = static_cast<BYTE>(word_);
        word_ >>= 8;
        return b;
    }

private:
    std::uint64_t state_;
    std::uint64_t word_ = 0;
    int left_ = 0;
};

std::string Hex(const std::vector<BYTE>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (BYTE b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

bool FromHex(const std::string& text, std::vector<BYTE>* out) {
    if (text.size() % 2 != 0) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out->clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]);
        const int lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<BYTE>(hi << 4 | lo));
    }
    return true;
}

bool ParseCode(const std::string& text, DWORD* out) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 0xFFFFFFFFull) return false;
    *out = static_cast<DWORD>(n);
    return true;
}

// The file's text; empty when there is none or it cannot be read whole.
std::string ReadItemsFile(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    const DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size <= kMostItemsFileBytes) {
        text.resize(size);
        DWORD read = 0;
        if (size != 0 && (!ReadFile(file, text.data(), size, &read, nullptr) || read != size)) text.clear();
    }
    CloseHandle(file);
    return text;
}

// The items the file holds. A file that is not one of ours, or a line that does not read,
// holds nothing: the component then answers as if the item was never set.
KeptItems LoadItems() {
    KeptItems items;
    const std::u16string path = ItemsPath();
    if (path.empty()) return items;
    const std::string text = ReadItemsFile(path);
    std::vector<BYTE> salt;
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kItemsHeader) return {};
            first = false;
            continue;
        }
        const std::size_t space1 = line.find(' ');
        const std::size_t space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
        if (space2 == std::string::npos) continue;
        const std::string kind = line.substr(0, space1);
        const std::string key = line.substr(space1 + 1, space2 - space1 - 1);
        const std::string value = line.substr(space2 + 1);
        if (kind == "salt" && key == "-") {
            if (!FromHex(value, &salt) || salt.size() != kSaltBytes) return {};
            continue;
        }
        DWORD code = 0;
        if (!ParseCode(key, &code)) continue;
        if (kind == "number") {
            DWORD number = 0;
            if (ParseCode(value, &number)) items.numbers[code] = number;
        } else if (kind == "text" && salt.size() == kSaltBytes) {
            std::vector<BYTE> bytes;
            if (!FromHex(value, &bytes) || bytes.size() % 2 != 0 || bytes.size() > kLongestText * 2) continue;
            Keystream key(salt, code);
            std::u16string t;
            for (std::size_t i = 0; i < bytes.size(); i += 2) {
                const BYTE lo = bytes[i] ^ key.Next();
                const BYTE hi = bytes[i + 1] ^ key.Next();
                t += static_cast<char16_t>(lo | hi << 8);
            }
            items.texts[code] = t;
        }
    }
    return items;
}

// A fresh salt for each save: the same text never shows the same bytes twice.
std::vector<BYTE> NewSalt() {
    std::vector<BYTE> salt(kSaltBytes);
    std::random_device random;
    for (BYTE& b : salt) b = static_cast<BYTE>(random());
    return salt;
}

// Replaces the file with the items, owner only and whole; false when it cannot.
bool SaveItems(const KeptItems& items) {
    const std::u16string path = ItemsPath();
    if (path.empty()) return false;
    const std::vector<BYTE> salt = NewSalt();
    std::string text = std::string(kItemsHeader) + "\n";
    text += "salt - " + Hex(salt) + "\n";
    for (const auto& [code, t] : items.texts) {
        Keystream key(salt, code);
        std::vector<BYTE> bytes;
        for (char16_t c : t) {
            bytes.push_back(static_cast<BYTE>(c & 0xFF) ^ key.Next());
            bytes.push_back(static_cast<BYTE>(c >> 8) ^ key.Next());
        }
        text += "text " + std::to_string(code) + " " + Hex(bytes) + "\n";
    }
    for (const auto& [code, n] : items.numbers) text += "number " + std::to_string(code) + " " + std::to_string(n) + "\n";
    CreateParentFolders(path);
    HANDLE file = QsvlCreateAtomicFileW(path.c_str());
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!QsvlMakeAtomicFilePrivate(file) || !WriteAll(file, text.data(), static_cast<DWORD>(text.size()))) {
        CloseHandle(file);  // abandons the new file: the old one stays
        return false;
    }
    return QsvlCommitAtomicFile(file) != FALSE;
}

// The text the driver set for the item, if any.
bool KeptText(DWORD code, std::u16string* out) {
    const ItemsLock lock;
    const KeptItems items = LoadItems();
    const auto found = items.texts.find(code);
    if (found == items.texts.end()) return false;
    *out = found->second;
    return true;
}

bool KeptNumber(DWORD code, DWORD* out) {
    const ItemsLock lock;
    const KeptItems items = LoadItems();
    const auto found = items.numbers.find(code);
    if (found == items.numbers.end()) return false;
    *out = found->second;
    return true;
}

// Changes the kept items under the lock: false when the change cannot be kept. The change
// answers whether it changed anything; the file is replaced only then, as the driver sets the
// same items again on every apply of a sheet.
template <typename Change>
bool ChangeItems(Change change) {
    const ItemsLock lock;
    KeptItems items = LoadItems();
    if (!change(items)) return true;  // nothing to change
    return SaveItems(items);
}

struct Context {
    ~Context() {
        if (!credentials.empty()) OPENSSL_cleanse(credentials.data(), credentials.size());
    }
    DWORD mode = 0;
    bool keyed = false;
    std::string credentials;  // mode 2: what goes before the input into the digest
};

// The live object of that kind behind a handle, or null.
template <typename T>
T* Live(const std::set<const void*>& live, HANDLE handle) {
    return live.count(handle) != 0 ? static_cast<T*>(handle) : nullptr;
}

// ---- JobControlInterface --------------------------------------------------------------

DWORD Open(LPCWSTR printerName, HANDLE* connection) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (connection == nullptr || printerName == nullptr) return kBadArgument;
    *connection = nullptr;
    std::u16string name;
    for (std::size_t i = 0; i < kLongestText && printerName[i] != 0; ++i) name += printerName[i];
    const DWORD status = ScriptDwordOr(u"OpenStatus", kOk);
    if (status == kOk) {
        auto* c = new Connection{name};
        g_connections.insert(c);
        *connection = c;
    }
    Log("Open " + std::string(name.begin(), name.end()) + " -> " + Number(status));
    return status;
}

DWORD Close(HANDLE connection) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Connection* c = Live<Connection>(g_connections, connection);
    if (c == nullptr) return kBadHandle;
    g_connections.erase(c);
    delete c;
    Log("Close");
    return kOk;
}

DWORD GetItem(HANDLE connection, DWORD code, DWORD selector, void* buffer, DWORD size, DWORD* needed) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("GetItem " + Number(code) + " " + Number(selector) + " " + Number(size));
    if (needed == nullptr) return kBadArgument;
    *needed = 0;
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    std::u16string text;
    const bool has = KeptText(code, &text) || ScriptText(Name(u"Item", code), &text);
    DWORD scripted = kOk;
    if (ScriptDword(Name(u"Status", code), &scripted) && scripted != kOk) {
        if (scripted != kNoItem && has) *needed = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
        return scripted;
    }
    if (!has) return kNoItem;
    const DWORD whole = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
    const bool unterminated = ScriptDwordOr(Name(u"Unterminated", code), 0) != 0;
    if (buffer == nullptr || size == 0) {
        *needed = ScriptDwordOr(Name(u"Needed", code), whole);
        return kMoreData;
    }
    if (unterminated) {
        // Every character of the buffer is text: no terminator anywhere in it.
        const WCHAR fill = text.empty() ? u'x' : text.back();
        auto* out = static_cast<BYTE*>(buffer);
        for (DWORD i = 0; i + 1 < size; i += 2) {
            const WCHAR c = i / 2 < text.size() ? text[i / 2] : fill;
            std::memcpy(out + i, &c, sizeof c);
        }
        *needed = size;
        return kOk;
    }
    *needed = whole;
    if (size < whole) return kMoreData;
    std::memcpy(buffer, text.c_str(), whole);
    return kOk;
}

DWORD ItemCaps(HANDLE connection, DWORD code, DWORD* flags) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("Caps " + Number(code));
    if (flags == nullptr) return kBadArgument;
    *flags = 0;
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    // An item holds a text when the driver set one or the script gives one.
    std::u16string text;
    const bool has = KeptText(code, &text) || ScriptText(Name(u"Item", code), &text);
    *flags = ScriptDwordOr(Name(u"Caps", code), has ? 1 : 0);
    return kOk;
}

DWORD SetItem(HANDLE connection, DWORD code, DWORD type, const void* buffer, DWORD size) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("SetItem " + Number(code) + " " + Number(type) + " " + Number(size));
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    DWORD scripted = kOk;
    if (ScriptDword(Name(u"SetStatus", code), &scripted) && scripted != kOk) return scripted;
    if (buffer == nullptr || size == 0) return kBadArgument;
    if (type == 4) {
        if (size != sizeof(DWORD)) return kBadArgument;
        DWORD value = 0;
        std::memcpy(&value, buffer, sizeof value);
        return ChangeItems([&](KeptItems& items) {
                   const auto [at, added] = items.numbers.try_emplace(code, value);
                   if (!added && at->second == value) return false;
                   at->second = value;
                   return true;
               })
                   ? kOk
                   : kNotKept;
    }
    if (type != 1) return kBadArgument;
    // A text ends at its terminator or at the end of the buffer.
    std::u16string text;
    const auto* bytes = static_cast<const BYTE*>(buffer);
    for (DWORD i = 0; i + 1 < size && text.size() < kLongestText; i += 2) {
        WCHAR c = 0;
        std::memcpy(&c, bytes + i, sizeof c);
        if (c == 0) break;
        text += c;
    }
    return ChangeItems([&](KeptItems& items) {
               const auto [at, added] = items.texts.try_emplace(code, text);
               if (!added && at->second == text) return false;
               at->second = text;
               return true;
           })
               ? kOk
               : kNotKept;
}

// Slot 4: the driver tells the component about an event of the printer (a connection or
// the printer removed); logged, answered by "NotifyStatus<code>" (default success).
DWORD Notify(HANDLE connection, DWORD event) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("Notify " + Number(event));
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    const DWORD status = ScriptDwordOr(Name(u"NotifyStatus", event), kOk);
    if (status != kOk) return status;
    // The event of an item's code: the item is no longer the user's.
    const bool cleared = ChangeItems([&](KeptItems& items) {
        return items.texts.erase(event) + items.numbers.erase(event) != 0;
    });
    return cleared ? kOk : kNotKept;
}

// Slot 5: the display language as a record {u32 size 8; u16 language index; u16
// sub-language}; logged as "Language <code> <size> <index> <sub>".
DWORD SetLanguage(HANDLE connection, DWORD code, const void* record) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (record == nullptr) {
        Log("Language " + Number(code) + " none");
        return kBadArgument;
    }
    BYTE bytes[8];
    std::memcpy(bytes, record, sizeof bytes);
    const DWORD size = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    const DWORD index = bytes[4] | (bytes[5] << 8);
    const DWORD sub = bytes[6] | (bytes[7] << 8);
    Log("Language " + Number(code) + " " + Number(size) + " " + Number(index) + " " + Number(sub));
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    return size == sizeof bytes ? kOk : kBadArgument;
}

DWORD ConnectionMode(HANDLE connection, DWORD set, DWORD clear) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("Mode " + Number(set) + " " + Number(clear));
    Connection* c = Live<Connection>(g_connections, connection);
    if (c == nullptr) return kBadHandle;
    const DWORD status = ScriptDwordOr(u"ModeStatus", kOk);
    if (status == kOk) c->mode = (c->mode | set) & ~clear;
    return status;
}

DWORD GetItemWithSource(HANDLE connection, DWORD code, DWORD source, DWORD type, void* buffer, DWORD size,
                        DWORD* needed) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("GetItemSource " + Number(code) + " " + Number(source) + " " + Number(type) + " " + Number(size));
    if (needed == nullptr) return kBadArgument;
    *needed = 0;
    if (Live<Connection>(g_connections, connection) == nullptr) return kBadHandle;
    DWORD scripted = kOk;
    if (ScriptDword(Name(u"SourceStatus", code), &scripted) && scripted != kOk) return scripted;
    if (type != 4) return GetItem(connection, code, type, buffer, size, needed);
    DWORD value = 0;
    if (!KeptNumber(code, &value) && !ScriptDword(Name(u"Number", code), &value)) return kNoItem;
    *needed = sizeof value;
    if (buffer == nullptr || size < sizeof value) return kMoreData;
    std::memcpy(buffer, &value, sizeof value);
    return kOk;
}

// Entries the driver does not call.
DWORD NotOffered() { return kBadArgument; }

// ---- JobControlTransformInterface -----------------------------------------------------

DWORD TransformOpen(DWORD mode, HANDLE* context) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (context == nullptr) return kBadArgument;
    *context = nullptr;
    DWORD status = mode == 1 || mode == 2 || mode == 4 ? kOk : kBadArgument;
    if (status == kOk) status = ScriptDwordOr(Name(u"TransformOpenStatus", mode), kOk);
    if (status == kOk) {
        auto* c = new Context;
        c->mode = mode;
        g_contexts.insert(c);
        *context = c;
    }
    Log("TransformOpen " + Number(mode) + " -> " + Number(status));
    return status;
}

DWORD TransformClose(HANDLE context) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Context* c = Live<Context>(g_contexts, context);
    if (c == nullptr) return kBadHandle;
    g_contexts.erase(c);
    Log("TransformClose " + Number(c->mode));
    delete c;
    return kOk;
}

// A handed-over text as UTF-8, added to *out; false for a missing, overlong or badly formed text.
bool AppendUtf8(const WCHAR* text, std::string* out) {
    if (text == nullptr) return false;
    std::size_t length = 0;
    while (length < kLongestText && text[length] != 0) ++length;
    if (length == kLongestText) return false;
    if (length == 0) return true;
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return false;
    const std::size_t at = out->size();
    out->resize(at + static_cast<std::size_t>(size));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), out->data() + at, size,
                               nullptr, nullptr) == size;
}

DWORD SetParameter(HANDLE context, DWORD code, const void* data, DWORD size) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Log("SetParameter " + Number(code) + " " + Number(size));
    Context* c = Live<Context>(g_contexts, context);
    if (c == nullptr) return kBadHandle;
    struct Credentials {
        const WCHAR* userName;
        const WCHAR* networkKey;
    };
    if (code != 256 || data == nullptr || size != sizeof(Credentials)) return kBadArgument;
    Credentials credentials{};
    std::memcpy(&credentials, data, sizeof credentials);
    std::string prefix;
    const bool whole = AppendUtf8(credentials.userName, &prefix) && (prefix += '\n', true) &&
                       AppendUtf8(credentials.networkKey, &prefix) && (prefix += '\n', true);
    if (!whole) {
        OPENSSL_cleanse(prefix.data(), prefix.size());
        return kBadArgument;
    }
    const DWORD status = ScriptDwordOr(u"SetParameterStatus", kOk);
    if (status == kOk) {
        if (!c->credentials.empty()) OPENSSL_cleanse(c->credentials.data(), c->credentials.size());
        c->credentials.swap(prefix);
        c->keyed = true;
    }
    OPENSSL_cleanse(prefix.data(), prefix.size());
    return status;
}

// The built-in key of the transforms, used while "TransformKey" sets none.
constexpr char16_t kDefaultTransformKey[] = u"QXJC64 job control transform key 1";
constexpr std::size_t kDigestDigits = 64;  // an HMAC-SHA-256 in hexadecimal

// The component's key as UTF-8 bytes: the setting, else the built-in one.
std::string TransformKey() {
    std::u16string text;
    if (!ScriptText(u"TransformKey", &text) || text.empty()) text = kDefaultTransformKey;
    std::string key;
    if (!AppendUtf8(text.c_str(), &key)) {
        key.clear();
        AppendUtf8(kDefaultTransformKey, &key);
    }
    return key;
}

bool IsDigestText(const BYTE* input, DWORD length) {
    if (length != kDigestDigits) return false;
    for (DWORD i = 0; i < length; ++i)
        if (!((input[i] >= '0' && input[i] <= '9') || (input[i] >= 'A' && input[i] <= 'F'))) return false;
    return true;
}

// The transform's answer; false when its input is refused or the digest cannot be made.
bool Transformed(const Context& c, const BYTE* input, DWORD length, std::vector<BYTE>* out) {
    out->clear();
    if (c.mode == 1) {
        if (!IsDigestText(input, length)) return false;
        out->assign(input, input + length);
        return true;
    }
    // No password, no digest: an empty input gives an empty answer.
    if (length == 0) return true;
    std::string message = c.mode == 2 ? c.credentials : std::string();
    if (length != 0) message.append(reinterpret_cast<const char*>(input), length);
    std::string key = TransformKey();
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestLength = 0;
    const bool made = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
                           &digestLength) != nullptr;
    OPENSSL_cleanse(message.data(), message.size());
    OPENSSL_cleanse(key.data(), key.size());
    if (!made || digestLength * 2 != kDigestDigits) return false;
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < digestLength; ++i) {
        out->push_back(static_cast<BYTE>(kHex[digest[i] >> 4]));
        out->push_back(static_cast<BYTE>(kHex[digest[i] & 0xF]));
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return true;
}

DWORD Transform(HANDLE context, const BYTE* input, DWORD inputLength, BYTE* output, DWORD capacity,
                DWORD* outputLength) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Context* c = Live<Context>(g_contexts, context);
    Log("Transform " + Number(c != nullptr ? c->mode : 0) + " " + Number(inputLength) + " " + Number(capacity));
    if (outputLength == nullptr) return kBadArgument;
    *outputLength = 0;
    if (c == nullptr) return kBadHandle;
    if ((input == nullptr && inputLength != 0) || (c->mode == 2 && !c->keyed)) return kBadArgument;
    std::vector<BYTE> out;
    if (!Transformed(*c, input, inputLength, &out)) return kBadArgument;
    *outputLength = static_cast<DWORD>(out.size());
    if (output == nullptr || capacity == 0) return kOk;
    if (capacity < out.size()) return kShortBuffer;
    if (!out.empty()) std::memcpy(output, out.data(), out.size());
    *outputLength = ScriptDwordOr(Name(u"TransformLength", c->mode), static_cast<DWORD>(out.size()));
    return ScriptDwordOr(Name(u"TransformStatus", c->mode), kOk);
}

template <typename Fn>
void* AsEntry(Fn fn) {
    return reinterpret_cast<void*>(fn);
}

}  // namespace

QXJC64_EXPORT DWORD JCGetInterface(DWORD version, void** table) {
    try {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (table == nullptr) return kBadArgument;
        *table = nullptr;
        DWORD status = version == 517 || version == 642 ? kOk : kUnknownVersion;
        if (status == kOk) status = ScriptDwordOr(Name(u"InterfaceStatus", version), kOk);
        if (status == kOk) {
            auto* t = new Table;
            t->version = version;
            for (void*& e : t->entries) e = AsEntry(&NotOffered);
            if (version == 517) {
                t->entries[0] = AsEntry(&Open);
                t->entries[1] = AsEntry(&Close);
                t->entries[2] = AsEntry(&GetItem);
                t->entries[3] = AsEntry(&SetItem);
                t->entries[4] = AsEntry(&Notify);
                t->entries[5] = AsEntry(&SetLanguage);
                t->entries[6] = AsEntry(&ConnectionMode);
                t->entries[7] = AsEntry(&GetItemWithSource);
                t->entries[8] = AsEntry(&ItemCaps);
            } else {
                t->entries[0] = AsEntry(&TransformOpen);
                t->entries[1] = AsEntry(&TransformClose);
                t->entries[2] = AsEntry(&SetParameter);
                t->entries[3] = AsEntry(&Transform);
            }
            g_tables.insert(t);
            *table = t;
        }
        Log("JCGetInterface " + Number(version) + " -> " + Number(status));
        return status;
    } catch (...) {
        return kBadArgument;
    }
}

QXJC64_EXPORT DWORD JCDisposeInterface(void* table) {
    try {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        Table* t = Live<Table>(g_tables, table);
        if (t == nullptr) return kBadHandle;
        g_tables.erase(t);
        Log("JCDisposeInterface " + Number(t->version));
        delete t;
        return kOk;
    } catch (...) {
        return kBadArgument;
    }
}
