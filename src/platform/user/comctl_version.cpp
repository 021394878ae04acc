// The version entry of the common controls: 6.00 (the controls with visual styles) unless a
// test chooses an older one, as a program without the controls' manifest gets on Windows.
#include <platform/commctrl.h>
#include <platform/user_control.h>

#include "user_internal.h"

#include <atomic>

namespace {

constexpr DWORD kThemedVersion = 600;
std::atomic<DWORD> g_version{kThemedVersion};

}  // namespace

bool plat::user::CommonControlsThemed() { return g_version.load() >= kThemedVersion; }

void PlatSetCommonControlsVersion(DWORD major, DWORD minor) { g_version.store(major * 100 + minor % 100); }

void plat::user::ResetCommonControlsVersion() { g_version.store(kThemedVersion); }

extern "C" HRESULT WINAPI DllGetVersion(DLLVERSIONINFO* pdvi) {
    if (pdvi == nullptr || pdvi->cbSize != sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
    const DWORD version = g_version.load();
    pdvi->dwMajorVersion = version / 100;
    pdvi->dwMinorVersion = version % 100;
    pdvi->dwBuildNumber = 0;
    pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}
