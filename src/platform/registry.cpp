// Registry of the platform stand-in. HKEY_LOCAL_MACHINE lives in
// <root>/registry/HKEY_LOCAL_MACHINE.txt and HKEY_CURRENT_USER in one file per user; each call
// reads the hive afresh (inside a PlatPrinterReadScope a thread's reads read it once, until a
// write), and each change is a locked read-modify-write with an atomic
// replacement, so processes on one root see each other's writes. An open key is a path; a
// key deleted under an open handle answers ERROR_KEY_DELETED.
// The one exception is the call logs of QsvlRegAppendLogW: their changes are kept in the
// process and written when a reader could miss them (see KeptChanges).
#include "keystore.h"

#include <platform/registry_values.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>

namespace plat {

namespace {

enum class Hive { LocalMachine, CurrentUser };

struct KeyObject : KernelObject {
    KeyObject() : KernelObject(ObjectKind::Key) {}
    Hive hive = Hive::LocalMachine;
    std::u16string path;
    REGSAM access = 0;
};

struct OpenKey {
    Hive hive;
    std::u16string path;
    REGSAM access;
};

std::string HiveName(Hive hive) {
    return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE"
                                      : "HKEY_CURRENT_USER-" + EncodeFileName(CurrentFacts().userName);
}

std::string HivePath(Hive hive) { return RootSubdir("registry") + "/" + HiveName(hive) + ".txt"; }

REGSAM MapAccess(REGSAM sam) {
    REGSAM mapped = sam & 0x00FFFFFF;
    if (sam & (GENERIC_READ | GENERIC_EXECUTE)) mapped |= KEY_READ;
    if (sam & GENERIC_WRITE) mapped |= KEY_WRITE;
    if (sam & (GENERIC_ALL | 0x02000000 /* MAXIMUM_ALLOWED */)) mapped |= KEY_ALL_ACCESS;
    return mapped;
}

bool Resolve(HKEY key, OpenKey& out) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
        out = {key == HKEY_LOCAL_MACHINE ? Hive::LocalMachine : Hive::CurrentUser, u"", KEY_ALL_ACCESS};
        return true;
    }
    auto object = HandleAs<KeyObject>(reinterpret_cast<HANDLE>(key), ObjectKind::Key);
    if (!object) return false;
    out = {object->hive, object->path, object->access};
    return true;
}

std::u16string Join(const std::u16string& base, std::u16string_view sub) {
    std::u16string path = base;
    for (const auto& name : SplitKeyPath(sub)) {
        if (!path.empty()) path += u'\\';
        path += name;
    }
    return path;
}

// Loads the hive of an open key and finds the key; answers the registry error otherwise.
LONG LoadKey(const OpenKey& key, KeyTree& tree, KeyNode*& node) {
    const DWORD loaded = LoadKeyTree(HivePath(key.hive), tree);
    if (loaded != ERROR_SUCCESS) return static_cast<LONG>(loaded);
    node = tree.Find(key.path);
    return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// LoadKey for readers: the hive's tree is shared while the hive's text stays the same, so that
// a run of reads parses the hive once.
LONG LoadSharedKey(const OpenKey& key, std::shared_ptr<const KeyTree>& tree, const KeyNode*& node) {
    // Inside a read scope a thread reads each hive once, until a write through the platform.
    const DWORD loaded = LoadScopedKeyTree(HivePath(key.hive), tree);
    if (loaded != ERROR_SUCCESS) return static_cast<LONG>(loaded);
    node = tree->Find(key.path);
    return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG SaveHive(Hive hive, const KeyTree& tree) {
    return static_cast<LONG>(SaveKeyTree(HivePath(hive), tree, "Registry hive " + HiveName(hive)));
}

FILETIME HiveTime(Hive hive) {
    struct stat st {};
    if (::stat(HivePath(hive).c_str(), &st) != 0) return FILETIME{0, 0};
    return ToFileTime(UnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
}

HKEY NewKeyHandle(Hive hive, std::u16string path, REGSAM access) {
    auto object = std::make_shared<KeyObject>();
    object->hive = hive;
    object->path = std::move(path);
    object->access = MapAccess(access);
    return reinterpret_cast<HKEY>(AddHandle(object));
}

// Copies a name into a caller's buffer counted in characters with the terminator.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD count) {
    if (buffer == nullptr || count == nullptr) return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *count) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *count = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The two-call size protocol of value data.
LONG CopyData(const KeyValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
    if (type) *type = value.type;
    const auto needed = static_cast<DWORD>(value.data.size());
    if (size == nullptr) return ERROR_SUCCESS;
    if (data == nullptr) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// ---- Changes kept in the process ----------------------------------------------------------
// A component that logs every call would otherwise replace its hive file once per call. What
// QsvlRegAppendLogW adds is kept here, per key, and written in one replacement of the hive:
// before a write of that hive by this process (so that the later write wins), before a read
// of this process could see a kept value (a query of its name, a value enumeration or key
// information of its key), before another process is started, when the machine root changes
// or is reset, and at exit. Readers of this process thus see every line; readers of other
// processes see them once this process starts them or ends.
// The lock is held while the changes are written, so that a reader of another thread waits
// for the file instead of missing lines; lock order: the hive's file lock, then this one.

struct KeptLog {
    std::u16string name;
    std::u16string lines;  // each ends with a line end
    size_t count = 0;      // line ends in lines
    DWORD mostLines = 0;
};

struct KeptKey {
    std::string hivePath;
    std::string hiveName;
    std::u16string path;
    std::vector<KeptLog> logs;
    std::vector<KeyValue> values;
};

struct KeptChanges {
    std::mutex lock;
    std::vector<KeptKey> keys;
    std::atomic<bool> any{false};
    bool hooked = false;  // the exit and fork handlers are installed
};

KeptChanges& Kept() {
    static auto* kept = new KeptChanges;  // outlives every static destructor: written at exit
    return *kept;
}

size_t LineEnds(std::u16string_view text) {
    size_t n = 0;
    for (char16_t c : text) n += c == u'\n';
    return n;
}

// Drops the oldest lines of text until at most mostLines remain; count is its line ends.
void KeepLatestLines(std::u16string& text, size_t& count, size_t mostLines) {
    if (count <= mostLines) return;
    size_t cut = 0;
    for (; count > mostLines; --count) cut = text.find(u'\n', cut) + 1;
    text.erase(0, cut);
}

// A log's lines after the value's text: a REG_SZ value's text up to its first terminator, or
// nothing for a value of another type.
void ApplyLog(KeyNode& node, const KeptLog& log) {
    std::u16string text;
    if (const KeyValue* value = node.Value(log.name); value != nullptr && value->type == REG_SZ) {
        text.resize(value->data.size() / sizeof(char16_t));
        if (!text.empty()) std::memcpy(text.data(), value->data.data(), text.size() * sizeof(char16_t));
        if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
    }
    text += log.lines;
    size_t count = LineEnds(text);
    KeepLatestLines(text, count, log.mostLines);
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    node.SetValue(log.name, REG_SZ, std::span<const BYTE>(bytes, (text.size() + 1) * sizeof(char16_t)));
}

// Writes the kept changes of the hive at hivePath, or of every hive when none is named.
LONG WriteKept(const std::string* hivePath) {
    KeptChanges& kept = Kept();
    if (!kept.any.load()) return ERROR_SUCCESS;
    std::vector<std::pair<std::string, std::string>> hives;  // path and name
    {
        std::lock_guard guard(kept.lock);
        for (const KeptKey& key : kept.keys) {
            if (hivePath != nullptr && key.hivePath != *hivePath) continue;
            if (std::find_if(hives.begin(), hives.end(), [&](const auto& h) { return h.first == key.hivePath; }) ==
                hives.end())
                hives.emplace_back(key.hivePath, key.hiveName);
        }
    }
    LONG result = ERROR_SUCCESS;
    for (const auto& [path, name] : hives) {
        RootFileLock fileLock("registry-" + name);
        std::lock_guard guard(kept.lock);
        std::vector<KeptKey> mine;
        for (auto it = kept.keys.begin(); it != kept.keys.end();) {
            if (it->hivePath == path) {
                mine.push_back(std::move(*it));
                it = kept.keys.erase(it);
            } else {
                ++it;
            }
        }
        if (mine.empty()) continue;
        KeyTree tree;
        LONG status = static_cast<LONG>(LoadKeyTree(path, tree));
        if (status == ERROR_SUCCESS) {
            for (const KeptKey& key : mine) {
                // A key another process deleted meanwhile is made again, as the log's first
                // line made it.
                bool created = false;
                KeyNode* node = tree.Create(key.path, created);
                if (node == nullptr) continue;
                // The log first: a new key lists it before the values set beside it.
                for (const KeptLog& log : key.logs) ApplyLog(*node, log);
                for (const KeyValue& value : key.values) node->SetValue(value.name, value.type, value.data);
            }
            status = static_cast<LONG>(SaveKeyTree(path, tree, "Registry hive " + name));
        }
        if (status != ERROR_SUCCESS && result == ERROR_SUCCESS) result = status;
        kept.any.store(!kept.keys.empty());
    }
    return result;
}

// Before a read of the key: writes the kept changes its answer could hold, those of the value
// named (any value of the key when name is null).
void SeeKept(const OpenKey& key, const std::u16string_view* name) {
    KeptChanges& kept = Kept();
    if (!kept.any.load()) return;
    const std::string hivePath = HivePath(key.hive);
    bool seen = false;
    {
        std::lock_guard guard(kept.lock);
        for (const KeptKey& k : kept.keys) {
            if (k.hivePath != hivePath || !EqualNoCase(k.path, key.path)) continue;
            if (name == nullptr) {
                seen = true;
            } else {
                for (const KeptLog& log : k.logs) seen = seen || EqualNoCase(log.name, *name);
                for (const KeyValue& value : k.values) seen = seen || EqualNoCase(value.name, *name);
            }
            if (seen) break;
        }
    }
    if (seen) WriteKept(&hivePath);
}

// Before a change of the hive by this process: the kept changes go first.
void WriteKeptOf(Hive hive) {
    if (!Kept().any.load()) return;
    const std::string hivePath = HivePath(hive);
    WriteKept(&hivePath);
}

void WriteKeptAtExit() { WriteKept(nullptr); }

// A forked child starts with nothing kept: the lines are its parent's to write.
void LockKeptForFork() { Kept().lock.lock(); }
void UnlockKeptAfterFork() { Kept().lock.unlock(); }
void ForgetKeptInChild() {
    KeptChanges& kept = Kept();
    kept.keys.clear();
    kept.any.store(false);
    kept.lock.unlock();
}

}  // namespace

void WriteKeptRegistryChanges() { WriteKept(nullptr); }

}  // namespace plat

using namespace plat;

extern "C" {

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenKey base;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    std::shared_ptr<const KeyTree> tree;
    const KeyNode* node = nullptr;
    if (const LONG status = LoadSharedKey(base, tree, node); status != ERROR_SUCCESS) return status;
    const std::u16string path = Join(base.path, View(lpSubKey));
    if (tree->Find(path) == nullptr) return ERROR_FILE_NOT_FOUND;
    *phkResult = NewKeyHandle(base.hive, path, samDesired);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                               REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition) {
    if (phkResult == nullptr || lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenKey base;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    RootFileLock lock("registry-" + HiveName(base.hive));
    KeyTree tree;
    KeyNode* node = nullptr;
    if (const LONG status = LoadKey(base, tree, node); status != ERROR_SUCCESS) return status;
    const std::u16string path = Join(base.path, View(lpSubKey));
    const bool existed = tree.Find(path) != nullptr;
    if (!existed && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    bool created = false;
    if (tree.Create(path, created) == nullptr) return ERROR_INVALID_PARAMETER;
    if (created) {
        if (const LONG status = SaveHive(base.hive, tree); status != ERROR_SUCCESS) return status;
    }
    if (lpdwDisposition) *lpdwDisposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = NewKeyHandle(base.hive, path, samDesired);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_USERS)
        return ERROR_SUCCESS;
    return RemoveHandle(reinterpret_cast<HANDLE>(hKey), ObjectKind::Key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const std::u16string_view name = View(lpValueName);
    SeeKept(key, &name);
    std::shared_ptr<const KeyTree> tree;
    const KeyNode* node = nullptr;
    if (const LONG status = LoadSharedKey(key, tree, node); status != ERROR_SUCCESS) return status;
    const KeyValue* value = node->Value(name);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (lpData == nullptr && cbData != 0) return ERROR_NOACCESS;
    WriteKeptOf(key.hive);
    RootFileLock lock("registry-" + HiveName(key.hive));
    KeyTree tree;
    KeyNode* node = nullptr;
    if (const LONG status = LoadKey(key, tree, node); status != ERROR_SUCCESS) return status;
    node->SetValue(View(lpValueName), dwType, std::span<const BYTE>(lpData, cbData));
    return SaveHive(key.hive, tree);
}

LSTATUS WINAPI QsvlRegSetValuesW(HKEY hKey, const QsvlRegValue* values, DWORD count) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (values == nullptr && count != 0) return ERROR_INVALID_PARAMETER;
    for (DWORD i = 0; i < count; ++i)
        if (values[i].data == nullptr && values[i].size != 0) return ERROR_NOACCESS;
    WriteKeptOf(key.hive);
    RootFileLock lock("registry-" + HiveName(key.hive));
    KeyTree tree;
    KeyNode* node = nullptr;
    if (const LONG status = LoadKey(key, tree, node); status != ERROR_SUCCESS) return status;
    for (DWORD i = 0; i < count; ++i)
        node->SetValue(View(values[i].name), values[i].type, std::span<const BYTE>(values[i].data, values[i].size));
    return SaveHive(key.hive, tree);
}

LSTATUS WINAPI QsvlRegAppendLogW(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR logName, LPCWSTR line, DWORD mostLines,
                                 const QsvlRegValue* values, DWORD count) {
    if (logName == nullptr || line == nullptr || mostLines == 0 || (values == nullptr && count != 0))
        return ERROR_INVALID_PARAMETER;
    for (DWORD i = 0; i < count; ++i) {
        if (values[i].name == nullptr) return ERROR_INVALID_PARAMETER;
        if (values[i].data == nullptr && values[i].size != 0) return ERROR_NOACCESS;
    }
    OpenKey base;
    if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
    if (!(base.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    for (const auto& name : SplitKeyPath(View(lpSubKey)))
        if (!IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
    const std::u16string path = Join(base.path, View(lpSubKey));
    const std::string hivePath = HivePath(base.hive);
    KeptChanges& kept = Kept();
    const auto find = [&]() -> KeptKey* {
        for (KeptKey& k : kept.keys)
            if (k.hivePath == hivePath && EqualNoCase(k.path, path)) return &k;
        return nullptr;
    };
    bool known = false;
    {
        std::lock_guard guard(kept.lock);
        known = find() != nullptr;
    }
    // The key is made now, when missing, so that it can be opened before the log is written.
    if (!known) {
        HKEY made = nullptr;
        if (const LSTATUS status = RegCreateKeyExW(hKey, lpSubKey ? lpSubKey : u"", 0, nullptr, 0, KEY_SET_VALUE,
                                                   nullptr, &made, nullptr);
            status != ERROR_SUCCESS)
            return status;
        RegCloseKey(made);
    }
    std::lock_guard guard(kept.lock);
    if (!kept.hooked) {
        kept.hooked = true;
        std::atexit(WriteKeptAtExit);
        pthread_atfork(LockKeptForFork, UnlockKeptAfterFork, ForgetKeptInChild);
    }
    KeptKey* key = find();
    if (key == nullptr) {
        key = &kept.keys.emplace_back();
        key->hivePath = hivePath;
        key->hiveName = HiveName(base.hive);
        key->path = path;
    }
    for (DWORD i = 0; i < count; ++i) {
        const std::u16string_view name = View(values[i].name);
        const auto it = std::find_if(key->values.begin(), key->values.end(),
                                     [&](const KeyValue& v) { return EqualNoCase(v.name, name); });
        KeyValue& value = it != key->values.end() ? *it : key->values.emplace_back();
        value.name = name;
        value.type = values[i].type;
        value.data.assign(values[i].data, values[i].data + values[i].size);
    }
    const std::u16string_view logView = View(logName);
    auto log = std::find_if(key->logs.begin(), key->logs.end(),
                            [&](const KeptLog& l) { return EqualNoCase(l.name, logView); });
    if (log == key->logs.end()) {
        log = key->logs.emplace(key->logs.end());
        log->name = logView;
    }
    log->mostLines = mostLines;
    log->lines += View(line);
    log->lines += u'\n';
    log->count += LineEnds(View(line)) + 1;
    // Lines beyond the bound would be dropped at the write anyway: the bound holds here too.
    KeepLatestLines(log->lines, log->count, mostLines);
    kept.any.store(true);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI QsvlRegWriteKeptW(void) { return WriteKept(nullptr); }

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    std::shared_ptr<const KeyTree> tree;
    const KeyNode* node = nullptr;
    if (const LONG status = LoadSharedKey(key, tree, node); status != ERROR_SUCCESS) return status;
    const auto children = node->SortedChildren();
    if (dwIndex >= children.size()) return ERROR_NO_MORE_ITEMS;
    if (const LONG status = CopyName(children[dwIndex]->name, lpName, lpcchName); status != ERROR_SUCCESS)
        return status;
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = HiveTime(key.hive);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    SeeKept(key, nullptr);
    std::shared_ptr<const KeyTree> tree;
    const KeyNode* node = nullptr;
    if (const LONG status = LoadSharedKey(key, tree, node); status != ERROR_SUCCESS) return status;
    if (dwIndex >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const KeyValue& value = node->values[dwIndex];
    const LONG nameStatus = CopyName(value.name, lpValueName, lpcchValueName);
    if (nameStatus != ERROR_SUCCESS) return nameStatus;
    return CopyData(value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    WriteKeptOf(key.hive);
    RootFileLock lock("registry-" + HiveName(key.hive));
    KeyTree tree;
    KeyNode* node = nullptr;
    if (const LONG status = LoadKey(key, tree, node); status != ERROR_SUCCESS) return status;
    if (!node->RemoveValue(View(lpValueName))) return ERROR_FILE_NOT_FOUND;
    return SaveHive(key.hive, tree);
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    const std::vector<std::u16string> names = SplitKeyPath(View(lpSubKey));
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    WriteKeptOf(key.hive);
    RootFileLock lock("registry-" + HiveName(key.hive));
    KeyTree tree;
    KeyNode* node = nullptr;
    if (const LONG status = LoadKey(key, tree, node); status != ERROR_SUCCESS) return status;
    const std::u16string path = Join(key.path, View(lpSubKey));
    KeyNode* target = tree.Find(path);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    if (!target->children.empty()) return ERROR_ACCESS_DENIED;  // sub-keys must go first
    const size_t slash = path.rfind(u'\\');
    KeyNode* parent = slash == std::u16string::npos ? &tree.root : tree.Find(path.substr(0, slash));
    parent->RemoveChild(names.back());
    return SaveHive(key.hive, tree);
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    OpenKey key;
    if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
    SeeKept(key, nullptr);
    std::shared_ptr<const KeyTree> tree;
    const KeyNode* node = nullptr;
    if (const LONG status = LoadSharedKey(key, tree, node); status != ERROR_SUCCESS) return status;
    DWORD maxSubKey = 0, maxValueName = 0, maxValue = 0;
    for (const auto& child : node->children) maxSubKey = std::max<DWORD>(maxSubKey, static_cast<DWORD>(child->name.size()));
    for (const KeyValue& v : node->values) {
        maxValueName = std::max<DWORD>(maxValueName, static_cast<DWORD>(v.name.size()));
        maxValue = std::max<DWORD>(maxValue, static_cast<DWORD>(v.data.size()));
    }
    if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node->children.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSubKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxValueName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxValue;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = HiveTime(key.hive);
    return ERROR_SUCCESS;
}

}  // extern "C"
