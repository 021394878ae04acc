// Process attach and detach shared by the driver libraries' DllMains.
#include "qsvl/process_attach.h"

#include <mutex>

#include "qsvl/context.h"
#include "store/host.h"
#include "session/image_cache.h"

namespace {

HINSTANCE g_module = nullptr;

// The locks and context caches are prepared once per attach: preparing them again would
// re-create locks and forget parked contexts that other threads of the process may be using.
std::mutex g_preparation;
bool g_prepared = false;

}  // namespace

void CfgProcessAttach(HINSTANCE module) {
    g_module = module;
    std::lock_guard<std::mutex> guard(g_preparation);
    StoInitLocks();
    g_prepared = true;
}

void CfgProcessDetach() {
    MdlFreeImageCache();
    CfgExpireContexts(TRUE);
    std::lock_guard<std::mutex> guard(g_preparation);
    StoTermLocks();
    g_prepared = false;
}

void CfgEnsureProcessAttached() {
    std::lock_guard<std::mutex> guard(g_preparation);
    if (g_prepared) return;
    StoInitLocks();
    g_prepared = true;
}

HINSTANCE CfgGetModuleHandle() { return g_module; }
