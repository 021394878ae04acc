// Plug-in lists: the registry's plug-ins of a category, then those of the driver
// directory's plug-in INI, as one list of records; and the three plug-in queries of the
// device-mode merge (identification UI assigned, its install path, UI control plug-ins).
#include "store/plugin_lists.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/item_store.h"

namespace {

constexpr DWORD kNameChars = 251;     // subkey name buffer, with the terminator
constexpr DWORD kIniValueChars = 252;  // INI value buffer, with the terminator
// Wide to 8-bit may double the bytes (double-byte code pages).
constexpr int kAnsiBytes = 2 * kIniValueChars;
constexpr DWORD kPathChars = 260;
constexpr DWORD kIdentPathBytes = 510;
constexpr DWORD kAssignedIdBytes = 260;  // data read of one "PluginID%d" value

std::u16string Wide(const char* text) {
    if (text == nullptr || text[0] == 0) return {};
    const std::size_t n = std::strlen(text) + 1;
    std::vector<WCHAR> buffer(n, 0);
    CfgAnsiToWide(buffer.data(), text, static_cast<int>(n));
    return std::u16string(buffer.data());
}

std::string Ansi(const WCHAR* text) {
    if (text == nullptr || text[0] == 0) return {};
    std::size_t len = 0;
    while (text[len] != 0) ++len;
    std::vector<char> buffer(2 * len + 2, 0);
    CfgWideToAnsi(buffer.data(), text, static_cast<int>(buffer.size() - 1));
    return std::string(buffer.data());
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// A malloc'd copy of an 8-bit text; null for an absent text or when memory runs out (the
// text then stays absent).
char* CopyText(const std::string* text) {
    if (text == nullptr) return nullptr;
    auto* copy = static_cast<char*>(std::malloc(text->size() + 1));
    if (copy != nullptr) std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}

// Texts over the limit count as absent.
bool Usable(const std::string& text) { return !text.empty() && text.size() <= kStoPluginTextMax; }

struct RecordValues {
    std::string id;
    bool hasName = false;
    std::string name;
    bool hasPath = false;
    std::string installPath;
    DWORD forceRaw = 0;
    DWORD perPrinter = 0;
};

PluginRecord* NewRecord(const RecordValues& v) {
    auto* r = static_cast<PluginRecord*>(std::calloc(1, sizeof(PluginRecord)));
    if (r == nullptr) return nullptr;
    r->id = CopyText(&v.id);
    r->name = CopyText(v.hasName ? &v.name : nullptr);
    r->installPath = CopyText(v.hasPath ? &v.installPath : nullptr);
    r->forceRaw = v.forceRaw;
    r->perPrinter = v.perPrinter;
    return r;
}

void FreeRecord(PluginRecord* r) {
    if (r == nullptr) return;
    std::free(r->id);
    std::free(r->name);
    std::free(r->installPath);
    std::free(r);
}

// A registered install path is loaded as it is written, so it must name its library fully:
// by drive ("D:\plugins\a.dll") or on a share ("\\server\plugins\a.dll"). A relative
// name ("a.dll", "D:a.dll", "\a.dll") would be found through the library search order,
// which takes in folders an ordinary user can write to; it counts as absent.
bool IsFullyQualifiedPath(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool letter = path.size() > 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (letter && path[1] == ':' && separator(path[2])) return true;
    return path.size() > 2 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

// ---- Registry -----------------------------------------------------------------------

class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    // Plug-in keys are opened with full access: where that is refused (a user without
    // administrator rights), the registry names no plug-ins and only the plug-in INI counts.
    bool Open(const std::u16string& path) {
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key_) == ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::u16string CategoryPath(const char* category) { return std::u16string(kStoPluginRegistryRoot) + Wide(category); }

std::vector<std::string> RegistryIds(const char* category) {
    std::vector<std::string> ids;
    RegKey key;
    if (!key.Open(CategoryPath(category))) return ids;
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return ids;
    for (DWORD i = 0; i < subkeys; ++i) {
        WCHAR name[kNameChars] = {};
        DWORD chars = kNameChars;
        if (RegEnumKeyExW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
        if (chars == 0 || chars > kStoPluginTextMax) continue;
        const std::string id = Ansi(name);
        if (Usable(id)) ids.push_back(id);
    }
    return ids;
}

// A text value, whatever type it was registered with: size asked first; a value of 252 bytes
// or more (as 8-bit text) or a failed read leaves it absent. The text ends at the buffer's end
// at the latest.
bool ReadRegText(HKEY key, const char16_t* valueName, std::string& out) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (size >= (kStoPluginTextMax + 2) * sizeof(WCHAR)) return false;
    std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, 0);
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
        ERROR_SUCCESS)
        return false;
    buffer.back() = 0;
    out = Ansi(buffer.data());
    return out.size() <= kStoPluginTextMax;
}

// A 32-bit value, whatever type it was registered with; 0 when missing or of another size.
DWORD ReadRegDword(HKEY key, const char16_t* valueName) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return 0;
    return value;
}

// The record of a registry plug-in, or false when its key cannot be opened.
bool RegistryRecord(const char* category, const std::string& id, RecordValues& v) {
    RegKey key;
    if (!key.Open(CategoryPath(category) + u"\\" + Wide(id.c_str()))) return false;
    v.id = id;
    v.hasName = ReadRegText(key.get(), u"Name", v.name);
    // The registry's path is taken as registered when it names its library fully.
    v.hasPath = ReadRegText(key.get(), u"InstallPath", v.installPath) && IsFullyQualifiedPath(v.installPath);
    if (!v.hasPath) v.installPath.clear();
    v.forceRaw = ReadRegDword(key.get(), u"ForceRAW");
    v.perPrinter = ReadRegDword(key.get(), u"PerPrinter");
    return true;
}

// ---- Plug-in INI --------------------------------------------------------------------

struct PluginIni {
    std::u16string path;

    std::string Text(const char16_t* section, const char16_t* key) const {
        WCHAR buffer[kIniValueChars] = {};
        const DWORD n = GetPrivateProfileStringW(section, key, u"", buffer, kIniValueChars, path.c_str());
        if (n == 0 || n > kStoPluginTextMax) return {};
        return Ansi(buffer);
    }
    DWORD Number(const char16_t* section, const char16_t* key) const {
        return GetPrivateProfileIntW(section, key, 0, path.c_str());
    }
};

std::vector<std::string> IniIds(const PluginIni& ini, const char* category, const std::vector<std::string>& known) {
    std::vector<std::string> ids;
    const std::u16string section = Wide(category);
    const LONG count = static_cast<LONG>(ini.Number(section.c_str(), u"Count"));
    const DWORD n = count <= 0 ? 0 : (static_cast<DWORD>(count) > kStoPluginIniMaxIds ? kStoPluginIniMaxIds
                                                                                       : static_cast<DWORD>(count));
    for (DWORD i = 0; i < n; ++i) {
        const std::u16string key = u"PluginID" + Wide(std::to_string(i).c_str());
        const std::string id = ini.Text(section.c_str(), key.c_str());
        if (!Usable(id)) continue;
        bool named = false;
        for (const std::string& r : known) named = named || EqualNoCase(r, id);
        if (!named) ids.push_back(id);
    }
    return ids;
}

RecordValues IniRecord(const PluginIni& ini, const std::string& id, const char* directory) {
    RecordValues v;
    v.id = id;
    const std::u16string section = Wide(id.c_str());
    v.name = ini.Text(section.c_str(), u"Name");
    v.hasName = !v.name.empty();
    // The INI lies in the driver directory and names its libraries relative to it.
    const std::string relative = ini.Text(section.c_str(), u"InstallPath");
    if (!relative.empty()) {
        v.installPath = std::string(directory) + "\\" + relative;
        v.hasPath = true;
    }
    v.forceRaw = ini.Number(section.c_str(), u"ForceRAW");
    v.perPrinter = ini.Number(section.c_str(), u"PerPrinter");
    return v;
}

// ---- Queries ------------------------------------------------------------------------

// The driver directory of the context as 8-bit text without its trailing backslash.
std::string DriverDirectory(SettingsContext* ctx) {
    LPCWSTR dir = CfgGetDriverDir(ctx);
    if (dir == nullptr) return {};
    char buffer[kPathChars + 1] = {};
    CfgWideToAnsi(buffer, dir, static_cast<int>(kPathChars));
    std::string text(buffer);
    if (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
}

struct ListOwner {
    PluginList* list;
    ~ListOwner() { StoFreePluginList(list); }
};

struct LibraryOwner {
    HMODULE module;
    ~LibraryOwner() {
        if (module != nullptr) FreeLibrary(module);
    }
};

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Asks one plug-in; a plug-in that fails anywhere offers nothing.
void AskUiControlPlugin(HANDLE printer, const char* installPath, DWORD& copyGuard, DWORD& waterMark) {
    const std::u16string wide = Wide(installPath);
    if (wide.empty() || wide.size() > kPathChars) return;
    LibraryOwner library{LoadLibraryW(wide.c_str())};
    if (library.module == nullptr) return;
    auto get = Export<StoUiCtrlGetInterface>(library.module, "UICTRLGetInterface");
    auto dispose = Export<StoUiCtrlDisposeInterface>(library.module, "UICTRLDisposeInterface");
    if (get == nullptr || dispose == nullptr) return;
    StoUiCtrlTable* table = nullptr;
    if (!get(kStoUiCtrlInterfaceVersion, &table) || table == nullptr) return;
    HANDLE plugin = nullptr;
    const bool opened = table->open != nullptr && table->open(printer, &plugin) != FALSE;
    if (opened && plugin != nullptr && table->query != nullptr) {
        DWORD value = 0;
        if (copyGuard != 1 && table->query(plugin, kStoUiCtrlCopyGuard, &value) && value != 0) copyGuard = 1;
        value = 0;
        if (waterMark != 1 && table->query(plugin, kStoUiCtrlWaterMark, &value) && value != 0) waterMark = 1;
    }
    if (opened && table->close != nullptr) table->close(plugin);
    dispose(table);
}

}  // namespace

PluginList* StoLoadPluginList(const char* category, const char* driverDirectory) {
    if (category == nullptr || category[0] == 0) return nullptr;
    const std::vector<std::string> registryIds = RegistryIds(category);
    std::vector<std::string> iniIds;
    PluginIni ini;
    if (driverDirectory != nullptr && driverDirectory[0] != 0) {
        ini.path = Wide(driverDirectory) + u"\\" + Wide(kStoPluginIniName);
        iniIds = IniIds(ini, category, registryIds);
    }
    if (registryIds.empty() && iniIds.empty()) return nullptr;

    auto* list = static_cast<PluginList*>(std::calloc(1, sizeof(PluginList)));
    const std::size_t capacity = registryIds.size() + iniIds.size();
    auto* records = static_cast<PluginRecord**>(std::calloc(capacity, sizeof(PluginRecord*)));
    if (list == nullptr || records == nullptr) {
        std::free(records);
        std::free(list);
        return nullptr;
    }
    list->records = records;
    auto append = [list](const RecordValues& v) {
        if (PluginRecord* r = NewRecord(v)) list->records[list->count++] = r;
    };
    for (const std::string& id : registryIds) {
        RecordValues v;
        if (RegistryRecord(category, id, v)) append(v);
    }
    for (const std::string& id : iniIds) append(IniRecord(ini, id, driverDirectory));
    return list;
}

void StoFreePluginList(PluginList* list) {
    if (list == nullptr) return;
    if (list->records != nullptr)
        for (DWORD i = 0; i < list->count; ++i) FreeRecord(list->records[i]);
    std::free(list->records);
    std::free(list);
}

void StoFreeIdList(StoIdList* list) {
    if (list == nullptr) return;
    if (list->ids != nullptr)
        for (DWORD i = 0; i < list->count; ++i) std::free(list->ids[i]);
    std::free(list->ids);
    std::free(list);
}

BOOL StoIsIdentPluginAssigned(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->printer == nullptr) return FALSE;
    BYTE countBytes[4] = {};
    if (!StoGetPrinterData(ctx->printer, countBytes, sizeof countBytes, u"PluginIDCount")) return FALSE;
    const DWORD count = static_cast<DWORD>(countBytes[0]) | (static_cast<DWORD>(countBytes[1]) << 8) |
                        (static_cast<DWORD>(countBytes[2]) << 16) | (static_cast<DWORD>(countBytes[3]) << 24);
    const std::u16string wanted = Wide(kStoIdentPluginId);
    for (DWORD n = 0; n < count; ++n) {
        // Twice the data that is read, so the text always ends inside the buffer.
        WCHAR buffer[kAssignedIdBytes] = {};
        const std::u16string name = u"PluginID" + Wide(std::to_string(n).c_str());
        if (!StoGetPrinterData(ctx->printer, reinterpret_cast<BYTE*>(buffer), kAssignedIdBytes, name.c_str()))
            return FALSE;
        if (wanted == buffer) return TRUE;
    }
    return FALSE;
}

BOOL StoGetIdentPluginPath(SettingsContext* ctx, char* path) {
    if (path != nullptr) path[0] = '\0';
    if (ctx == nullptr) return FALSE;
    const std::string directory = DriverDirectory(ctx);
    ListOwner owner{StoLoadPluginList(kStoCategoryIdentUi, directory.c_str())};
    if (owner.list == nullptr) return FALSE;
    for (DWORD i = 0; i < owner.list->count; ++i) {
        const PluginRecord* r = owner.list->records[i];
        if (r == nullptr || r->id == nullptr || !EqualNoCase(r->id, kStoIdentPluginId)) continue;
        if (r->installPath == nullptr) return FALSE;
        if (path != nullptr) {
            const std::size_t n = std::strlen(r->installPath);
            const std::size_t keep = n < kIdentPathBytes - 1 ? n : kIdentPathBytes - 1;
            std::memcpy(path, r->installPath, keep);
            path[keep] = '\0';
        }
        return TRUE;
    }
    return FALSE;
}

void StoQueryUiControlPlugins(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    DWORD copyGuard = 0, waterMark = 0;
    {
        const std::string directory = DriverDirectory(ctx);
        ListOwner owner{StoLoadPluginList(kStoCategoryUiControl, directory.c_str())};
        if (owner.list != nullptr)
            for (DWORD i = 0; i < owner.list->count; ++i) {
                const PluginRecord* r = owner.list->records[i];
                if (r != nullptr && r->installPath != nullptr)
                    AskUiControlPlugin(ctx->printer, r->installPath, copyGuard, waterMark);
            }
    }
    CfgSetItemValue(ctx, Item::zdmFunc2SelectUICtrlCopyGuard, copyGuard);
    if (copyGuard == 1) CfgSetItemValue(ctx, Item::zdmFuncSelectCopyProtect, 0);
    CfgSetItemValue(ctx, Item::zdmFunc2SelectUICtrlWaterMark, waterMark);
    if (waterMark == 1) CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 0);
}
