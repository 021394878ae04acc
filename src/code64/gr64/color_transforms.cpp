// Colour transforms the engine asks for when an application uses device colour management.
// The PrinterDevice holds one transform and the destination profile it was built on; the
// drawing never uses them (host matching reaches the page through the records' flags), so
// they are only created and released here. A create releases the pair an earlier create
// left behind first, so that no handle is lost.
#include "color_transforms.h"

#include <platform/icm.h>

#include "device_record.h"
#include "driver_hooks.h"

// Deletes the stored transform and closes the stored profile, each when there is one.
void GrReleaseColorTransform(PrinterDevice* pdev) {
    if (pdev->colorTransform != nullptr) DeleteColorTransform(pdev->colorTransform);
    if (pdev->colorProfile != nullptr) CloseColorProfile(pdev->colorProfile);
    pdev->colorTransform = nullptr;
    pdev->colorProfile = nullptr;
}

// The transform from the logical colour space to the destination profile, best quality,
// without a target profile; the source and target profiles are not used. Null when the
// profile cannot be opened or the transform not be built.
extern "C" HANDLE APIENTRY DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW pLogColorSpace, PVOID,
                                                      ULONG, PVOID pvDestProfile, ULONG cjDestProfile, PVOID,
                                                      ULONG, DWORD) {
    PrinterDevice* pdev = GrPdevFromHandle(dhpdev);
    if (pdev == nullptr) return nullptr;
    GrReleaseColorTransform(pdev);
    PROFILE profile{};
    profile.dwType = PROFILE_MEMBUFFER;
    profile.pProfileData = pvDestProfile;
    profile.cbDataSize = cjDestProfile;
    pdev->colorProfile = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (pdev->colorProfile != nullptr)
        pdev->colorTransform = CreateColorTransformW(pLogColorSpace, pdev->colorProfile, nullptr, BEST_MODE);
    return pdev->colorTransform;
}

// Releases the stored pair whatever handle the engine names.
extern "C" BOOL APIENTRY DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE) {
    PrinterDevice* pdev = GrPdevFromHandle(dhpdev);
    if (pdev == nullptr) return FALSE;
    GrReleaseColorTransform(pdev);
    return TRUE;
}
