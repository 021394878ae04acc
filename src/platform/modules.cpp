// Modules of the platform stand-in. A DLL file name maps to one of our shared libraries
// through the root's module map, <root>/modules.map, lines "NAME.dll=/abs/path/lib.so"
// (names without case; '#' or ';' starts a comment). LoadLibraryW of a bare name looks the
// name up in the map; a path must name a file that exists in the root (a placeholder will do)
// and its file name is looked up. A name without extension gets ".dll". On the first load
// the library's entry point is called with DLL_PROCESS_ATTACH (its exported
// "_DllMainCRTStartup", else "DllMain", when it has one) and on the last FreeLibrary with
// DLL_PROCESS_DETACH. GetProcAddress is dlsym. The system libraries the platform itself
// provides ("comctl32.dll", "uxtheme.dll") load as the platform's own library when the map
// does not name them.
#include "plat_internal.h"

#include <algorithm>
#include <dlfcn.h>
#include <map>

namespace plat {
namespace {

using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

struct LoadedModule {
    std::u16string windowsPath;
    std::u16string fileName;
    int references = 0;
};

std::mutex g_modulesMutex;
std::map<void*, LoadedModule> g_modules;  // by dlopen handle, which is the HMODULE
std::string g_lastLoadError;

std::string MapPath() { return RootDir() + "/modules.map"; }

// "x" becomes "x.dll"; a trailing dot means "no extension" and is dropped.
std::u16string WithExtension(std::u16string name) {
    if (!name.empty() && name.back() == u'.') {
        name.pop_back();
        return name;
    }
    if (name.find(u'.') == std::u16string::npos) name += u".dll";
    return name;
}

std::u16string FileNameOf(std::u16string_view path) {
    const size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

struct MapEntry {
    std::u16string name;
    std::string target;
};

std::vector<MapEntry> ReadMap() {
    std::vector<MapEntry> entries;
    std::string text;
    if (!ReadHostFile(MapPath(), text, nullptr, kMaxModuleMapBytes)) return entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = line.substr(first, equals - first);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        const size_t valueStart = line.find_first_not_of(" \t", equals + 1);
        const std::string target = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        if (!name.empty() && !target.empty()) entries.push_back({WithExtension(FromUtf8(name)), target});
    }
    return entries;
}

// False with the system's error as the last error.
bool WriteMap(const std::vector<MapEntry>& entries) {
    std::string text = "# DLL names and the shared libraries that stand in for them\n";
    for (const auto& e : entries) text += ToUtf8(e.name) + "=" + e.target + "\n";
    DWORD error = ERROR_SUCCESS;
    if (WriteHostFileAtomic(MapPath(), text, &error)) return true;
    SetLastError(WriteError(error));
    return false;
}

EntryPoint EntryOf(void* handle) {
    void* entry = ::dlsym(handle, "_DllMainCRTStartup");
    if (entry == nullptr) entry = ::dlsym(handle, "DllMain");
    return reinterpret_cast<EntryPoint>(entry);
}

HMODULE ProcessModule() {
    static void* self = ::dlopen(nullptr, RTLD_NOW);
    return static_cast<HMODULE>(self);
}

// The platform's own library when it serves the system library of that file name, else empty.
std::string PlatformLibraryFor(const std::u16string& fileName) {
    static const char16_t* const kServed[] = {u"comctl32.dll", u"uxtheme.dll"};
    bool served = false;
    for (const char16_t* name : kServed) served = served || EqualNoCase(fileName, name);
    if (!served) return {};
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&PlatRegisterModule), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

// A fuzz build keeps every library mapped once loaded (its last FreeLibrary runs the detach
// entry but leaves the code and the coverage counters the fuzzer reads in place).
#if defined(QSVL_KEEP_LIBRARIES_MAPPED)
constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL;
#endif

HMODULE Load(std::u16string_view name) {
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string windowsPath;
    const std::u16string fileName = WithExtension(FileNameOf(name));
    if (name.find_first_of(u"\\/:") != std::u16string_view::npos) {
        ResolvedPath path;
        DWORD error = 0;
        std::u16string given(name.substr(0, name.size() - FileNameOf(name).size()));
        given += fileName;
        if (!ResolvePath(given, path, error) || !path.exists || HostIsDirectory(path.host)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        windowsPath = path.full;
    } else {
        windowsPath = std::u16string(kSystemDir) + u"\\" + fileName;
    }
    std::string target;
    for (const MapEntry& entry : ReadMap())
        if (EqualNoCase(entry.name, fileName)) target = entry.target;
    if (target.empty()) target = PlatformLibraryFor(fileName);
    if (target.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = ::dlopen(target.c_str(), kLoadFlags);
    if (handle == nullptr) {
        const char* message = ::dlerror();
        std::lock_guard lock(g_modulesMutex);
        g_lastLoadError = message ? message : "cannot load " + target;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    bool first = false;
    {
        std::lock_guard lock(g_modulesMutex);
        LoadedModule& module = g_modules[handle];
        if (module.references++ == 0) {
            module.windowsPath = windowsPath;
            module.fileName = fileName;
            first = true;
        }
    }
    if (first) {
        if (EntryPoint entry = EntryOf(handle);
            entry != nullptr && !entry(static_cast<HINSTANCE>(handle), DLL_PROCESS_ATTACH, nullptr)) {
            entry(static_cast<HINSTANCE>(handle), DLL_PROCESS_DETACH, nullptr);
            {
                std::lock_guard lock(g_modulesMutex);
                g_modules.erase(handle);
            }
            ::dlclose(handle);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    return static_cast<HMODULE>(handle);
}

}  // namespace

void* LoadedModuleHandle(HMODULE module) {
    if (module == nullptr || module == ProcessModule()) return ProcessModule();
    std::lock_guard lock(g_modulesMutex);
    return g_modules.find(module) != g_modules.end() ? module : nullptr;
}

}  // namespace plat

using namespace plat;

bool PlatRegisterModule(std::u16string_view dllName, const std::string& sharedLibraryPath) {
    if (dllName.empty() || sharedLibraryPath.empty() || dllName.find_first_of(u"=\r\n") != std::u16string_view::npos ||
        sharedLibraryPath.find_first_of("\r\n") != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    RootFileLock lock("modules");
    std::vector<MapEntry> entries = ReadMap();
    const std::u16string name = WithExtension(std::u16string(dllName));
    // A name registered already keeps its line, so that registering the same modules again
    // leaves the map's bytes, and so the file, as they are.
    auto same = [&](const MapEntry& e) { return EqualNoCase(e.name, name); };
    const auto first = std::find_if(entries.begin(), entries.end(), same);
    if (first == entries.end()) {
        entries.push_back({name, sharedLibraryPath});
    } else {
        first->target = sharedLibraryPath;  // the name keeps the spelling it was entered with
        entries.erase(std::remove_if(first + 1, entries.end(), same), entries.end());
    }
    return WriteMap(entries);
}

bool PlatUnregisterModule(std::u16string_view dllName) {
    RootFileLock lock("modules");
    std::vector<MapEntry> entries = ReadMap();
    const std::u16string name = WithExtension(std::u16string(dllName));
    const size_t removed = std::erase_if(entries, [&](const MapEntry& e) { return EqualNoCase(e.name, name); });
    return removed > 0 && WriteMap(entries);
}

bool PlatClearModules() {
    RootFileLock lock("modules");
    return WriteMap({});
}

std::string PlatLastModuleError() {
    std::lock_guard lock(g_modulesMutex);
    return g_lastLoadError;
}

extern "C" {

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return Load(View(lpLibFileName)); }

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
    if (hFile != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Load(View(lpLibFileName));
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (hModule == nullptr) hModule = ProcessModule();
    {
        std::lock_guard lock(g_modulesMutex);
        if (hModule != ProcessModule() && g_modules.find(hModule) == g_modules.end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }
    // A name whose pointer has zero upper bits is an ordinal, which our libraries do not have.
    if (lpProcName == nullptr || (reinterpret_cast<ULONG_PTR>(lpProcName) >> 16) == 0) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = ::dlsym(hModule, lpProcName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    bool last = false;
    {
        std::lock_guard lock(g_modulesMutex);
        const auto it = g_modules.find(hLibModule);
        if (it == g_modules.end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        last = --it->second.references == 0;
        if (last) g_modules.erase(it);
    }
    if (last) {
        if (EntryPoint entry = EntryOf(hLibModule)) entry(hLibModule, DLL_PROCESS_DETACH, nullptr);
    }
    ::dlclose(hLibModule);
    return TRUE;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (lpModuleName == nullptr) return ProcessModule();
    const std::u16string fileName = WithExtension(FileNameOf(View(lpModuleName)));
    std::lock_guard lock(g_modulesMutex);
    for (const auto& [handle, module] : g_modules)
        if (EqualNoCase(module.fileName, fileName)) return static_cast<HMODULE>(handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    if (hModule == nullptr || hModule == ProcessModule()) {
        path = CurrentFacts().processImage;
    } else {
        std::lock_guard lock(g_modulesMutex);
        const auto it = g_modules.find(hModule);
        if (it == g_modules.end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = it->second.windowsPath;
    }
    if (lpFilename == nullptr || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A name that does not fit is cut to nSize-1 characters, terminated, and answers nSize.
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(path.size()), nSize - 1);
    std::copy_n(path.data(), n, lpFilename);
    lpFilename[n] = 0;
    if (path.size() >= nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    return n;
}

}  // extern "C"
