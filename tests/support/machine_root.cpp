// Test support: a fresh machine root per test (see machine_root.h).
#include "machine_root.h"

#include <platform/windows.h>

#include "test_printers.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qsvl-root-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

ScopedMachineRoot::ScopedMachineRoot() : path_(TempFolder()) {
    if (path_.empty() || !PlatSetMachineRoot(path_)) {
        ADD_FAILURE() << "cannot make a temporary machine root";
        return;
    }
    PlatResetState();
    if (!InstallResourceModules()) ADD_FAILURE() << "cannot install the resource modules";
}

ScopedMachineRoot::~ScopedMachineRoot() {
    PlatResetState();
    PlatSetMachineRoot("");  // nothing may keep writing into the removed folder
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}
