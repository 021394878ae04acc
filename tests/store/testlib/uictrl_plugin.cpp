// A user-interface control plug-in for the plug-in list tests. What it offers follows from
// the file name it was loaded under (GetModuleFileNameW of its own module): "cg" in the name
// offers the copy guard, "wm" the watermark; "noopen" makes its open call fail and
// "noiface" makes it hand out no interface table. One library serves every name the test
// maps to it in the module map.
#include <platform/windows.h>

#include <string>

namespace {

HMODULE g_module = nullptr;

std::u16string OwnName() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    std::u16string name(path);
    const auto slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name = name.substr(slash + 1);
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return name;
}

bool NameHas(const char16_t* part) { return OwnName().find(part) != std::u16string::npos; }

int g_handleStorage = 0;

BOOL Open(HANDLE, HANDLE* plugin) {
    if (plugin == nullptr || NameHas(u"noopen")) return FALSE;
    *plugin = &g_handleStorage;
    return TRUE;
}

void Close(HANDLE) {}

BOOL Query(HANDLE plugin, DWORD function, DWORD* value) {
    if (plugin != &g_handleStorage || value == nullptr) return FALSE;
    if (function == 1) *value = NameHas(u"cg") ? 1 : 0;
    else if (function == 2) *value = NameHas(u"wm") ? 1 : 0;
    else return FALSE;
    return TRUE;
}

struct Table {
    void* reserved[2];
    BOOL (*open)(HANDLE, HANDLE*);
    void (*close)(HANDLE);
    BOOL (*query)(HANDLE, DWORD, DWORD*);
};
Table g_table{{nullptr, nullptr}, Open, Close, Query};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

__attribute__((visibility("default"))) BOOL UICTRLGetInterface(DWORD version, Table** table) {
    if (table == nullptr || version != 256 || NameHas(u"noiface")) return FALSE;
    *table = &g_table;
    return TRUE;
}

__attribute__((visibility("default"))) void UICTRLDisposeInterface(Table*) {}

}  // extern "C"
