// The graphics driver's exports: process attach and detach, the user-mode query, driver
// enabling with the hook table, and the four hooks of the device record.
#include "driver_entry.h"

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "device_life.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "qsvl/process_attach.h"

namespace {

// The engine calls each hook through its own signature; the table keeps them untyped
// (by way of the generic function type, which the compiler accepts from any other).
template <typename F>
PFN Hook(F* f) {
    // The pointer is only stored here. A call through it has to use the hook's own signature,
    // which the index beside it in the table identifies, so a wrong pairing would compile without
    // complaint.
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// The thirty hooks, in the order the engine receives them, with the engine's index of each.
const DRVFN kHookTable[kGrHookCount] = {
    {INDEX_DrvEnablePDEV, Hook(DrvEnablePDEV)},
    {INDEX_DrvDisablePDEV, Hook(DrvDisablePDEV)},
    {INDEX_DrvCompletePDEV, Hook(DrvCompletePDEV)},
    {INDEX_DrvResetPDEV, Hook(DrvResetPDEV)},
    {INDEX_DrvEnableSurface, Hook(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Hook(DrvDisableSurface)},
    {INDEX_DrvStartPage, Hook(DrvStartPage)},
    {INDEX_DrvSendPage, Hook(DrvSendPage)},
    {INDEX_DrvStartDoc, Hook(DrvStartDoc)},
    {INDEX_DrvEndDoc, Hook(DrvEndDoc)},
    {INDEX_DrvStartBanding, Hook(DrvStartBanding)},
    {INDEX_DrvNextBand, Hook(DrvNextBand)},
    {INDEX_DrvBitBlt, Hook(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Hook(DrvStretchBlt)},
    {INDEX_DrvStrokePath, Hook(DrvStrokePath)},
    {INDEX_DrvFillPath, Hook(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Hook(DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, Hook(DrvRealizeBrush)},
    {INDEX_DrvEscape, Hook(DrvEscape)},
    {INDEX_DrvGetGlyphMode, Hook(DrvGetGlyphMode)},
    {INDEX_DrvDitherColor, Hook(DrvDitherColor)},
    {INDEX_DrvCopyBits, Hook(DrvCopyBits)},
    {INDEX_DrvQueryFont, Hook(DrvQueryFont)},
    {INDEX_DrvQueryFontData, Hook(DrvQueryFontData)},
    {INDEX_DrvQueryFontTree, Hook(DrvQueryFontTree)},
    {INDEX_DrvIcmCreateColorTransform, Hook(DrvIcmCreateColorTransform)},
    {INDEX_DrvIcmDeleteColorTransform, Hook(DrvIcmDeleteColorTransform)},
    {INDEX_DrvStretchBltROP, Hook(DrvStretchBltROP)},
    {INDEX_DrvQueryAdvanceWidths, Hook(DrvQueryAdvanceWidths)},
    {INDEX_DrvTextOut, Hook(DrvTextOut)},
};

// DrvQueryDriverInfo hands this out as a DWORD; non-zero means the driver runs in user mode.
constexpr DWORD kUserModeAnswer = 1;

}  // namespace

// The span refers to the static table itself, so it stays valid while the module is loaded, and
// its length is kGrHookCount.
std::span<const DRVFN> GrGetHookTable() { return kHookTable; }

HMODULE GrGetModuleHandle() { return CfgGetModuleHandle(); }

// Thread notifications fall through both tests, and the answer is TRUE for every reason, so a load
// is never refused here.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) CfgProcessAttach(module);
    else if (reason == DLL_PROCESS_DETACH) CfgProcessDetach();
    return TRUE;
}

extern "C" BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The size is reported before the buffer is checked, so a caller may probe with a null buffer:
    // it gets 4 and ERROR_INSUFFICIENT_BUFFER, then calls again with enough room.
    if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
    if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The caller's buffer need not be aligned.
    const DWORD answer = kUserModeAnswer;
    auto* out = static_cast<BYTE*>(pBuffer);
    // Writes the lowest byte first, so the answer 1 becomes 01 00 00 00.
    for (size_t i = 0; i < sizeof answer; ++i) out[i] = static_cast<BYTE>(answer >> (8 * i));
    return TRUE;
}

extern "C" BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    // The version is tested before the structure: 0x2FFFF is refused with ERROR_BAD_DRIVER_LEVEL
    // whatever the other arguments are, while 0x30000 passes.
    if (iEngineVersion < kGrLowestEngineVersion) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    // A smaller cj would let the writes below run past the caller's structure; nothing in it is
    // touched until both checks have passed.
    if (cj < sizeof(DRVENABLEDATA) || pded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pded->iDriverVersion = kGrDriverVersion;
    pded->c = kGrHookCount;
    // The engine's field is not const, hence the cast, but the table is and must not be written
    // through it. The engine gets a pointer rather than a copy, so the table has to stay in static
    // storage.
    pded->pdrvfn = const_cast<DRVFN*>(kHookTable);
    // The settings library's locks, when no process attach prepared them.
    CfgEnsureProcessAttached();
    return TRUE;
}

// Nothing to undo: DrvEnableDriver hands out static data only, and the settings library is shut
// down from DllMain at process detach.
extern "C" void APIENTRY DrvDisableDriver() {}

extern "C" DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR /*pwszLogAddress*/, ULONG cPat, HSURF* phsurfPatterns,
                                         ULONG cjCaps, GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pdi,
                                         HDEV /*hdev*/, LPWSTR /*pwszDeviceName*/, HANDLE hDriver) {
    // A C++ exception must not cross the C interface into the engine, so any failure by exception
    // becomes a null handle, which the engine takes as a failed enable.
    try {
        return reinterpret_cast<DHPDEV>(
            GrCreatePrinterDevice(pdm, cPat, phsurfPatterns, cjCaps, pGdiInfo, cjDevInfo, pdi, hDriver,
                                  GrGetModuleHandle()));
    } catch (...) {
        return nullptr;
    }
}

extern "C" void APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    PrinterDevice* pdev = GrPdevFromHandle(dhpdev);
    if (pdev == nullptr) return;
    // DrvEnableSurface passes this handle to EngAssociateSurface, so it has to be stored before a
    // surface is enabled.
    pdev->hdev = hdev;
}

extern "C" BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    auto* oldPdev = reinterpret_cast<PrinterDevice*>(dhpdevOld);
    auto* newPdev = reinterpret_cast<PrinterDevice*>(dhpdevNew);
    // Both records are checked before either is used, so one invalid handle fails the call and
    // leaves the other record unchanged.
    if (!GrIsValidPdev(oldPdev) || !GrIsValidPdev(newPdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return GrResetPrinterDevice(oldPdev, newPdev);
}

extern "C" void APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
    PrinterDevice* pdev = GrPdevFromHandle(dhpdev);
    if (pdev == nullptr) return;
    // The handle is dead after this. DrvDisableSurface reads the surface from the same record, so
    // it has to run first.
    GrDestroyPrinterDevice(pdev);
}
