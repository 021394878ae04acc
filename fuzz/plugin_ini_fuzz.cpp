// Fuzz target for the plug-in INI of a driver directory: the bytes are QSVLPLUG.ini, and the
// plug-in lists of two categories are built from it. Every record must name a plug-in of
// bounded texts, and an install path must be the driver directory, a backslash and a
// non-empty value of at most the text limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <platform/control.h>
#include <platform/windows.h>

#include "qsvl/session.h"
#include "store/plugin_lists.h"

namespace {

constexpr const char16_t* kDir = u"C:\\drv";
constexpr const char16_t* kFile = u"C:\\drv\\QSVLPLUG.ini";
constexpr char kDirAnsi[] = "C:\\drv";

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool Bounded(const char* text) { return text == nullptr || std::strlen(text) <= kStoPluginTextMax; }

void CheckList(PluginList* list) {
    if (list == nullptr) return;
    Check(list->records != nullptr);
    for (DWORD i = 0; i < list->count; ++i) {
        const PluginRecord* r = list->records[i];
        Check(r != nullptr && r->id != nullptr && r->id[0] != 0);
        Check(Bounded(r->id) && Bounded(r->name));
        if (r->installPath == nullptr) continue;
        const std::string path = r->installPath;
        Check(path.rfind(std::string(kDirAnsi) + "\\", 0) == 0);
        Check(path.size() > sizeof kDirAnsi && path.size() <= sizeof kDirAnsi + kStoPluginTextMax);
    }
    StoFreePluginList(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static const std::string host = [] {
        CreateDirectoryW(kDir, nullptr);
        return PlatHostPath(kFile).value_or(std::string());
    }();
    if (host.empty()) return 0;
    {
        std::ofstream out(host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CheckList(StoLoadPluginList("iQSVLFilter", kDirAnsi));
    CheckList(StoLoadPluginList(kStoCategoryIdentUi, kDirAnsi));
    return 0;
}
