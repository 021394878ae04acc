// Stand-in of the bidirectional-communication component (qxbidi64.dll) that answers the
// option query with what a printer would report. Its one export,
// MelvoInitializeBidiApiV2W, fills a table of nine entry points (slots 0 and 6 unused):
//   1 open(printer name, out handle, out ok)       2 close(handle)
//   3 start(handle, out query, flags, out word)    4 begin category(handle, in/out query, category, 1)
//   5 model name(handle, 0, buffer, characters)    7 query(query, code, buffer, size, out size)
//   8 get item(query, category, code, buffer, size, out size)
// A failing call answers 0 and leaves its reason in the thread's last error.
//
// Scripted through HKLM\SOFTWARE\QSVL Stand-ins\QXBIDI64 (every value optional):
//   "InitStatus"        REG_DWORD  the initialisation entry fails with this (no table)
//   "InitAnswerZero"    REG_DWORD  non-zero: the entry fills the table but answers 0
//   "OpenStatus"        REG_DWORD  open fails with this
//   "OpenNotReady"      REG_DWORD  non-zero: open succeeds with the ok flag 0
//   "ModelName"         REG_SZ     the machine's model name; default the printer's driver name
//   "ModelStatus"       REG_DWORD  model name fails with this
//   "StartStatus"       REG_DWORD  start fails with this (102: started already)
//   "CategoryStatus"    REG_DWORD  begin category fails with this
//   "Query<code>"       REG_BINARY the answer of a query code; none: size 0
//   "QueryCount<code>"  REG_DWORD  the filling query returns this count (default: 32-bit
//                                  entries for arrays, zero-ended texts for code 82, 1 for text)
//   "QueryFail<code>"   REG_DWORD  non-zero: the filling query answers -1
//   "QuerySize<code>"   REG_DWORD  the size request names this size instead (the filling
//                                  query still hands over only the scripted bytes)
//   "Item<code>"        REG_BINARY the answer of get item (category 15); none: not delivered
//   "ItemSizeDenied<code>" REG_DWORD non-zero: the size request answers 0 with error 5
// Written back:
//   "Calls"        REG_SZ    one line per call: entry, printer, codes, flags and sizes
//   "Outstanding"  REG_DWORD open handles not yet closed
#include <platform/windows.h>

#include "../stand_in_files.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#define QXBIDI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace standin;

constexpr const char16_t* kScriptKey = u"SOFTWARE\\QSVL Stand-ins\\QXBIDI64";
constexpr DWORD kMostAnswerBytes = 1 << 20;
constexpr DWORD kTextQueryCode = 8;
constexpr DWORD kNamesQueryCode = 82;

struct Connection {
    std::u16string printer;
    bool started = false;
};

std::recursive_mutex g_lock;
std::set<Connection*> g_connections;

std::u16string Name(const char16_t* prefix, DWORD n) { return std::u16string(prefix) + DecimalText(n); }

bool ScriptDword(const std::u16string& name, DWORD* out) { return standin::ScriptDword(kScriptKey, name, out); }

DWORD ScriptDwordOr(const std::u16string& name, DWORD fallback) {
    return standin::ScriptDwordOr(kScriptKey, name, fallback);
}

bool ScriptBytes(const std::u16string& name, std::vector<BYTE>* out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool got = false;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY &&
        size <= kMostAnswerBytes) {
        out->assign(size, 0);
        got = size == 0 || RegQueryValueExW(key, name.c_str(), nullptr, &type, out->data(), &size) == ERROR_SUCCESS;
        out->resize(size);
    }
    RegCloseKey(key);
    return got;
}

std::u16string ScriptText(const std::u16string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::u16string text = ReadText(key, name.c_str());
    RegCloseKey(key);
    return text;
}

bool HasScriptValue(const std::u16string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kScriptKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    const bool found = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

void Log(const std::string& line) { AppendCall(kScriptKey, line, static_cast<DWORD>(g_connections.size())); }

Connection* Known(void* handle) {
    auto* c = static_cast<Connection*>(handle);
    return g_connections.count(c) ? c : nullptr;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The printer's driver name: the model a machine reports when none is scripted.
std::u16string DriverNameOf(const std::u16string& printer) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) return {};
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::u16string name;
    if (needed != 0) {
        std::vector<BYTE> block(needed);
        if (GetPrinterW(h, 2, block.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
            if (info->pDriverName != nullptr) name = info->pDriverName;
        }
    }
    ClosePrinter(h);
    return name;
}

// How many entries a query's answer holds.
DWORD DefaultCount(DWORD code, const std::vector<BYTE>& answer) {
    if (code == kTextQueryCode) return answer.empty() ? 0 : 1;
    if (code == kNamesQueryCode) {
        DWORD n = 0;
        for (BYTE b : answer)
            if (b == 0) ++n;
        return n;
    }
    return static_cast<DWORD>(answer.size() / 4);
}

// ---- Entries ------------------------------------------------------------------------------

BOOL Open(LPCWSTR printerName, void** handle, BOOL* ok) {
    std::lock_guard lock(g_lock);
    const std::u16string printer = printerName != nullptr ? printerName : u"";
    if (handle == nullptr || ok == nullptr || printer.empty()) return Fail(ERROR_INVALID_PARAMETER);
    if (DWORD status = 0; ScriptDword(u"OpenStatus", &status)) {
        Log("open " + Narrow(printer) + " fails " + std::to_string(status));
        return Fail(status);
    }
    auto* c = new Connection{printer, false};
    g_connections.insert(c);
    *handle = c;
    *ok = ScriptDwordOr(u"OpenNotReady", 0) != 0 ? FALSE : TRUE;
    Log("open " + Narrow(printer) + (*ok ? "" : " not-ready"));
    return TRUE;
}

void Close(void* handle) {
    std::lock_guard lock(g_lock);
    Connection* c = Known(handle);
    if (c == nullptr) return;
    g_connections.erase(c);
    Log("close " + Narrow(c->printer));
    delete c;
}

BOOL Start(void* handle, void** query, DWORD flags, DWORD* word) {
    std::lock_guard lock(g_lock);
    Connection* c = Known(handle);
    if (c == nullptr || query == nullptr) return Fail(ERROR_INVALID_HANDLE);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    if (DWORD status = 0; ScriptDword(u"StartStatus", &status)) {
        Log(std::string("start ") + hex + " fails " + std::to_string(status));
        // A query started already is still usable: the handle is handed out all the same.
        if (status == ERROR_SEM_IS_SET) *query = c;
        return Fail(status);
    }
    c->started = true;
    *query = c;
    if (word != nullptr) *word = 0;
    Log(std::string("start ") + hex);
    return TRUE;
}

BOOL BeginCategory(void* handle, void** query, WORD category, DWORD /*one*/) {
    std::lock_guard lock(g_lock);
    Connection* c = Known(handle);
    if (c == nullptr || query == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (DWORD status = 0; ScriptDword(u"CategoryStatus", &status)) {
        Log("category " + std::to_string(category) + " fails " + std::to_string(status));
        return Fail(status);
    }
    *query = c;
    Log("category " + std::to_string(category));
    return TRUE;
}

BOOL ModelName(void* handle, DWORD /*zero*/, WCHAR* buffer, DWORD characters) {
    std::lock_guard lock(g_lock);
    Connection* c = Known(handle);
    if (c == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (buffer == nullptr || characters == 0) return Fail(ERROR_INVALID_PARAMETER);
    if (DWORD status = 0; ScriptDword(u"ModelStatus", &status)) {
        Log("model fails " + std::to_string(status));
        return Fail(status);
    }
    const std::u16string name = HasScriptValue(u"ModelName") ? ScriptText(u"ModelName") : DriverNameOf(c->printer);
    if (name.size() + 1 > characters) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    Log("model " + Narrow(name));
    return TRUE;
}

LONG Query(void* query, DWORD code, void* buffer, DWORD size, DWORD* outSize) {
    std::lock_guard lock(g_lock);
    if (Known(query) == nullptr || outSize == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    std::vector<BYTE> answer;
    ScriptBytes(Name(u"Query", code), &answer);
    *outSize = static_cast<DWORD>(answer.size());
    if (buffer == nullptr) {
        *outSize = ScriptDwordOr(Name(u"QuerySize", code), *outSize);
        Log("query " + std::to_string(code) + " size " + std::to_string(*outSize));
        return 0;
    }
    if (ScriptDwordOr(Name(u"QueryFail", code), 0) != 0) {
        Log("query " + std::to_string(code) + " fails");
        SetLastError(ERROR_GEN_FAILURE);
        return -1;
    }
    if (size < answer.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
    const DWORD count = ScriptDwordOr(Name(u"QueryCount", code), DefaultCount(code, answer));
    Log("query " + std::to_string(code) + " into " + std::to_string(size) + " gives " + std::to_string(count));
    return static_cast<LONG>(count);
}

BOOL GetItem(void* query, WORD category, DWORD code, void* buffer, DWORD size, DWORD* outSize) {
    std::lock_guard lock(g_lock);
    if (Known(query) == nullptr || outSize == nullptr) return Fail(ERROR_INVALID_HANDLE);
    std::vector<BYTE> answer;
    const bool scripted = category == 15 && ScriptBytes(Name(u"Item", code), &answer);
    if (buffer == nullptr) {
        if (ScriptDwordOr(Name(u"ItemSizeDenied", code), 0) != 0) {
            *outSize = static_cast<DWORD>(answer.size());
            Log("item " + std::to_string(code) + " size denied");
            return Fail(ERROR_ACCESS_DENIED);
        }
        if (!scripted) {
            Log("item " + std::to_string(code) + " size none");
            return Fail(ERROR_NOT_SUPPORTED);
        }
        *outSize = static_cast<DWORD>(answer.size());
        Log("item " + std::to_string(code) + " size " + std::to_string(answer.size()));
        return TRUE;
    }
    if (!scripted) {
        Log("item " + std::to_string(code) + " none");
        return Fail(ERROR_NOT_SUPPORTED);
    }
    if (size < answer.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
    *outSize = static_cast<DWORD>(answer.size());
    Log("item " + std::to_string(code) + " into " + std::to_string(size));
    return TRUE;
}

}  // namespace

QXBIDI_EXPORT BOOL MelvoInitializeBidiApiV2W(void** table) {
    if (table == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (DWORD status = 0; ScriptDword(u"InitStatus", &status)) return Fail(status);
    table[0] = nullptr;
    table[1] = reinterpret_cast<void*>(&Open);
    table[2] = reinterpret_cast<void*>(&Close);
    table[3] = reinterpret_cast<void*>(&Start);
    table[4] = reinterpret_cast<void*>(&BeginCategory);
    table[5] = reinterpret_cast<void*>(&ModelName);
    table[6] = nullptr;
    table[7] = reinterpret_cast<void*>(&Query);
    table[8] = reinterpret_cast<void*>(&GetItem);
    if (DWORD zero = 0; ScriptDword(u"InitAnswerZero", &zero) && zero != 0) return FALSE;
    return TRUE;
}
