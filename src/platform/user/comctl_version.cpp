// The version entry of the common controls.
#include <platform/commctrl.h>

extern "C" HRESULT WINAPI DllGetVersion(DLLVERSIONINFO* pdvi) {
    if (pdvi == nullptr || pdvi->cbSize != sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
    pdvi->dwMajorVersion = 6;
    pdvi->dwMinorVersion = 0;
    pdvi->dwBuildNumber = 0;
    pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}
