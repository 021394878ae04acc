// The life of a PrinterDevice: the snapshot of settings it takes from its SettingsContext, and
// its creation, reset and destruction (the work of DrvEnablePDEV, DrvResetPDEV and
// DrvDisablePDEV).
#include "device_life.h"

#include <cstring>
#include <new>

#include "color_transforms.h"
#include "device_caps.h"
#include "device_directory.h"
#include "device_fonts.h"
#include "device_paper.h"
#include "device_record.h"
#include "device_settings.h"
#include "job_output.h"
#include "state_clip.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "text_convert.h"
#include "qsvl/context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvl/model_record.h"
#include "qsvl/model.h"

// ---------------------------------------------------------------------------
// Settings snapshot

namespace {

constexpr WORD kDefaultResolution = 600;
constexpr LONG kTenthMmPerInch = 254;

ULONG_PTR Setting(const PrinterDevice* pdev, WORD id) { return CfgGetItemValue(pdev->settings, id); }

constexpr char kFilterCategory[] = "iQSVLFilter";

// The filter plug-ins installed for the driver directory: the list is kept in the record,
// filter mode set when there is one, ForceRAW when any of them asks for it.
void SnapshotFilterPlugins(PrinterDevice* pdev) {
    pdev->filterMode = 0;
    pdev->forceRaw = 0;
    pdev->pluginList = nullptr;
    WCHAR directory[kGrDriverDirChars + 1] = {};
    if (!GrGetDriverDirectory(pdev, pdev->printer, directory, FALSE)) return;
    int chars = 0;
    while (chars < static_cast<int>(kGrDriverDirChars) && directory[chars] != 0) ++chars;
    // The list wants the directory without its trailing backslash.
    while (chars > 0 && directory[chars - 1] == u'\\') --chars;
    if (chars == 0) return;
    // The 8-bit text never has more bytes than the UTF-16 text it comes from.
    char ansi[2 * kGrDriverDirChars + 1] = {};
    const int bytes = GrUnicodeToAnsi(ansi, directory, chars * static_cast<int>(sizeof(WCHAR)), 0x80);
    if (bytes <= 0 || bytes > 2 * static_cast<int>(kGrDriverDirChars)) return;
    ansi[bytes] = '\0';
    PluginList* list = StoLoadPluginList(kFilterCategory, ansi);
    if (list == nullptr) return;
    pdev->pluginList = list;
    pdev->filterMode = 1;
    for (DWORD i = 0; i < list->count; ++i)
        if (list->records[i] != nullptr && list->records[i]->forceRaw != 0) {
            pdev->forceRaw = 1;
            break;
        }
}

// The plug-in list and the filter chain's names (both outside the pool).
void FreePluginLists(PrinterDevice* pdev) {
    StoFreePluginList(static_cast<PluginList*>(pdev->pluginList));
    pdev->pluginList = nullptr;
    StoFreeIdList(static_cast<GrFilterNameList*>(pdev->filterNames));
    pdev->filterNames = nullptr;
}

}  // namespace

void GrReadPaperGeometry(PrinterDevice* pdev) {
    pdev->paperSize = static_cast<DWORD>(Setting(pdev, Item::dmPaperSize));
    pdev->paperWidthDots = static_cast<DWORD>(Setting(pdev, Item::zdmSrcPaperWidthDot));
    pdev->paperLengthDots = static_cast<DWORD>(Setting(pdev, Item::zdmSrcPaperLengthDot));
    MdlSize extent{};
    if (GrGetPaperExtent(pdev->settings, &extent)) {
        pdev->paperExtent[0] = static_cast<DWORD>(extent.width);
        pdev->paperExtent[1] = static_cast<DWORD>(extent.length);
    } else {
        pdev->paperExtent[0] = pdev->paperExtent[1] = 0;
    }
    pdev->printWidthDots = static_cast<LONG>(Setting(pdev, Item::zdmSrcPaperPrnWidthDot));
    pdev->printLengthDots = static_cast<LONG>(Setting(pdev, Item::zdmSrcPaperPrnLengthDot));
    // The resolution is never 0 here: the snapshot replaced 0 by 600 before.
    const LONG resolution = pdev->resolution != 0 ? pdev->resolution : kDefaultResolution;
    auto tenthMm = [resolution](LONG dots) {
        return static_cast<LONG>(static_cast<LONGLONG>(dots) * kTenthMmPerInch / resolution);
    };
    pdev->printWidthTenthMm = tenthMm(pdev->printWidthDots);
    pdev->printLengthTenthMm = tenthMm(pdev->printLengthDots);
    pdev->offsetX = static_cast<LONG>(Setting(pdev, Item::zdmSrcXOffset));
    pdev->offsetY = static_cast<LONG>(Setting(pdev, Item::zdmSrcYOffset));
}

void GrSnapshotSettings(PrinterDevice* pdev) {
    pdev->flags = 0;
    pdev->pageCount = 0;
    pdev->resolution = static_cast<WORD>(Setting(pdev, Item::dmPrintQuality));
    if (pdev->resolution == 0) pdev->resolution = kDefaultResolution;
    pdev->orientation = static_cast<SHORT>(static_cast<SHORT>(Setting(pdev, Item::dmOrientation)) - 1);
    pdev->colorProcess = static_cast<SHORT>(Setting(pdev, Item::zdmColorProcess));
    pdev->banding = static_cast<SHORT>(Setting(pdev, Item::zdmImagePrint));
    pdev->languageId = static_cast<SHORT>(Setting(pdev, Item::zdmLanguageID));
    pdev->rawMode = static_cast<SHORT>(Setting(pdev, Item::zdmJobBinder) & 1);
    // Ready printer data from the application is never rendered into bands.
    if (pdev->rawMode) pdev->banding = 0;
    pdev->machineColor = static_cast<DWORD>(Setting(pdev, Item::zdmMachineTypeColor));
    pdev->emfSpool = static_cast<DWORD>(Setting(pdev, Item::zdmExtOutputEMFSpool));
    pdev->color = static_cast<DWORD>(Setting(pdev, Item::dmColor));
    pdev->copies = static_cast<SHORT>(Setting(pdev, Item::dmCopies));
    pdev->colorMatching = static_cast<BYTE>(Setting(pdev, Item::zdmColorMatching));
    pdev->icmType = static_cast<BYTE>(Setting(pdev, Item::zdmICMType));
    pdev->extPrintArea = static_cast<SHORT>(Setting(pdev, Item::zdmExtPrintArea));
    pdev->hiddenFunc4 = static_cast<DWORD>(Setting(pdev, Item::zdmHiddenFunc4));
    pdev->eudcOption =
        (Setting(pdev, Item::zdmHiddenFunc15) != 0 || (Setting(pdev, Item::zdmFrontFunc) & 0x80) != 0) ? 1u : 0u;
    pdev->noOutput = static_cast<DWORD>(Setting(pdev, Item::zdmHiddenFunc18));
    pdev->monoSurface = static_cast<SHORT>(Setting(pdev, Item::zdmHiddenFunc30));
    pdev->hookChoice = static_cast<SHORT>(Setting(pdev, Item::zdmHiddenFunc5));
    if (pdev->banding == 0 && pdev->colorProcess == 0 && Setting(pdev, Item::zdmHidden2Func9) != 0) pdev->colorProcess = 2;
    pdev->simplifyClip = static_cast<DWORD>(Setting(pdev, Item::zdmHidden2Func11));
    if (Setting(pdev, Item::zdmQualityFuncTextBitmapSupport) != 0)
        pdev->deviceFontMode = Setting(pdev, Item::zdmQualityFuncTextBitmap) != 0 ? 1u : 0u;
    else
        pdev->deviceFontMode = Setting(pdev, Item::zdmHiddenFunc26) != 0 ? 1u : 0u;
    pdev->printMethod = static_cast<DWORD>(Setting(pdev, Item::zdmPrnMethod));
    pdev->takeOver = Setting(pdev, Item::zdmPrnFuncTakeOver) != 0 ? 1u : 0u;

    GrReadPaperGeometry(pdev);

    pdev->method7 = pdev->printMethod == 7 ? 1u : 0u;
    const bool outputLarger = static_cast<DWORD>(Setting(pdev, Item::zdmDstPaperPrnLengthDot)) >
                                  static_cast<DWORD>(Setting(pdev, Item::zdmSrcPaperPrnLengthDot)) ||
                              static_cast<DWORD>(Setting(pdev, Item::zdmDstPaperPrnWidthDot)) >
                                  static_cast<DWORD>(Setting(pdev, Item::zdmSrcPaperPrnWidthDot));
    const bool nupPoster = Setting(pdev, Item::zdmFuncSelectNup) != 0 && Setting(pdev, Item::zdmNUPPOSTKind) == 9;
    const bool enlarged = Setting(pdev, Item::zdmScaleH) > 100 || Setting(pdev, Item::zdmScaleV) > 100;
    pdev->directImage =
        (outputLarger || nupPoster || enlarged || pdev->method7 != 0 || pdev->printMethod == 5) ? 0u : 1u;

    SnapshotFilterPlugins(pdev);

    pdev->outputLibraryName =
        pdev->settings->modelRecord != nullptr ? pdev->settings->modelRecord->outputLibraryName : nullptr;
    GrLinkStream(pdev);
}

// ---------------------------------------------------------------------------
// Creation and destruction

namespace {

// Frees what creation took after the pool, in the order creation undoes it.
void ReleaseRecord(PrinterDevice* pdev) {
    MemoryPool* pool = pdev->pool;
    if (pdev->devmodeCopy != nullptr) {
        GrPoolFree(pool, pdev->devmodeCopy);
        pdev->devmodeCopy = nullptr;
    }
    pdev->module = nullptr;
    // Lists taken by the snapshot live outside the pool.
    FreePluginLists(pdev);
    if (pdev->settings != nullptr) {
        CfgDestroyContext(pdev->settings);
        pdev->settings = nullptr;
    }
    // A stale pointer kept by the engine must not pass the guard once the memory is reused.
    pdev->magic = 0;
    pdev->magicEnd = 0;
    GrPoolDestroy(pool);
}

}  // namespace

PrinterDevice* GrCreatePrinterDevice(const DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                                     GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer,
                                     HMODULE module) {
    // 1. The pool and the record.
    MemoryPool* pool = GrPoolCreate();
    if (pool == nullptr) return nullptr;
    auto* pdev = static_cast<PrinterDevice*>(GrPoolAlloc(pool, sizeof(PrinterDevice)));
    if (pdev == nullptr) {
        GrPoolDestroy(pool);
        return nullptr;
    }
    std::memset(static_cast<void*>(pdev), 0, sizeof(PrinterDevice));
    pdev->pool = pool;
    pdev->magic = kPdevMagic;
    pdev->magicEnd = kPdevMagic;
    pdev->printer = printer;
    pdev->stream.printer = printer;

    // 2. The module handle.
    pdev->module = module;
    if (pdev->module == nullptr) {
        ReleaseRecord(pdev);
        return nullptr;
    }
    // 3. The settings and the engine's device mode applied to them.
    pdev->settings = GrCreateSettingsContext(printer);
    if (pdev->settings == nullptr ||
        CfgApplyDevmode(pdev->settings, reinterpret_cast<const BYTE*>(devmode), kApplyMerge | kApplyNoLockRestore) ==
            0) {
        ReleaseRecord(pdev);
        return nullptr;
    }
    // 4. A copy of the device mode as given.
    if (devmode != nullptr) {
        const SIZE_T n = static_cast<SIZE_T>(devmode->dmSize) + devmode->dmDriverExtra;
        pdev->devmodeCopy = static_cast<BYTE*>(GrPoolAlloc(pool, n));
        if (pdev->devmodeCopy == nullptr) {
            ReleaseRecord(pdev);
            return nullptr;
        }
        std::memcpy(pdev->devmodeCopy, devmode, n);
    }
    // 5. The snapshot and the capability records.
    GrSnapshotSettings(pdev);
    GrFillGdiInfo(pdev, gdiInfoSize, gdiInfo);
    const ULONG patternSize = GrHalftonePatternSize(pdev->resolution, pdev->resolution, FALSE);
    if (!GrFillDevInfo(pdev, devInfoSize, devInfo, patternSize)) {
        ReleaseRecord(pdev);
        return nullptr;
    }
    // 6. No device fonts, no pattern surfaces, a fresh clip cache.
    pdev->deviceFonts = nullptr;
    if (devInfo != nullptr && devInfoSize >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) devInfo->cFonts = 0;
    if (patterns != nullptr)
        for (ULONG i = 0; i < patternCount; ++i) patterns[i] = nullptr;
    pdev->clipCache = GrCreateClipCache(pdev);
    pdev->osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    GetVersionExW(&pdev->osVersion);
    return pdev;
}

void GrDestroyPrinterDevice(PrinterDevice* pdev) {
    // A document the engine never ended still owns its output: end it and free the module.
    // A colour transform the engine never deleted is released with the record.
    if (pdev->stream.outputModule != nullptr) GrCloseOutput(pdev);
    GrReleaseColorTransform(pdev);
    pdev->clipCache = GrFreeClipCache(pdev, pdev->clipCache);
    if (pdev->palette != nullptr) {
        EngDeletePalette(pdev->palette);
        pdev->palette = nullptr;
    }
    GrFreeDeviceFonts(pdev);
    // Chunks the stream still holds go back to the pool; nothing is sent.
    FreePluginLists(pdev);
    GrDiscardStream(&pdev->stream);
    if (pdev->docName != nullptr) {
        GrPoolFree(pdev->pool, pdev->docName);
        pdev->docName = nullptr;
    }
    ReleaseRecord(pdev);
}

BOOL GrResetPrinterDevice(PrinterDevice* oldPdev, PrinterDevice* newPdev) {
    if ((oldPdev->flags & kPdevDocOpen) == 0) return TRUE;
    newPdev->pageCount = oldPdev->pageCount;
    oldPdev->flags |= kPdevResetContinued;
    newPdev->flags |= kPdevResetContinued | kPdevDocOpen;
    newPdev->jobId = oldPdev->jobId;
    // What the old record buffered goes out first; the new stream starts empty on the old
    // output binding.
    if (!GrFlushStream(&oldPdev->stream)) return FALSE;
    GrDiscardStream(&newPdev->stream);
    GrBindStreamOutput(&newPdev->stream, oldPdev->stream.outputModule, oldPdev->stream.handle,
                       oldPdev->stream.write);
    newPdev->filterMode = oldPdev->filterMode;
    newPdev->filterInterface = oldPdev->filterInterface;
    newPdev->filterGetInterface = oldPdev->filterGetInterface;
    newPdev->filterDisposeInterface = oldPdev->filterDisposeInterface;
    // The binding moves: the old record no longer owns the output, so disabling it later
    // cannot close the document the new record continues.
    GrBindStreamOutput(&oldPdev->stream, nullptr, 0, nullptr);
    oldPdev->filterInterface = nullptr;
    oldPdev->filterGetInterface = nullptr;
    oldPdev->filterDisposeInterface = nullptr;
    // Without memory for the copy the document goes on without a name: the output has moved
    // already, and failing here would leave neither record able to write.
    if (oldPdev->docName != nullptr && oldPdev->docNameLength > 0) {
        const auto n = static_cast<SIZE_T>(oldPdev->docNameLength);
        auto* copy = static_cast<char*>(GrPoolAlloc(newPdev->pool, n));
        if (copy != nullptr) {
            std::memcpy(copy, oldPdev->docName, n);
            if (newPdev->docName != nullptr) GrPoolFree(newPdev->pool, newPdev->docName);
            newPdev->docName = copy;
            newPdev->docNameLength = oldPdev->docNameLength;
        }
    }
    // The colour transform moves with the document: the old record no longer owns it.
    newPdev->colorTransform = oldPdev->colorTransform;
    newPdev->colorProfile = oldPdev->colorProfile;
    oldPdev->colorTransform = nullptr;
    oldPdev->colorProfile = nullptr;
    // A banded record takes the job's user settings (user code, names, passwords) from the
    // old context.
    if (newPdev->banding != 0) GrCopyUserSettings(newPdev->settings, oldPdev->settings);
    GrClearGlyphCache(oldPdev);
    newPdev->glyphGeneration = oldPdev->glyphGeneration;
    // A take-over job keeps what the document started with, apart from the fields the new
    // device mode may change mid-document.
    newPdev->takeOver = oldPdev->takeOver;
    if (newPdev->takeOver != 0 && GrMergeResetDevmode(oldPdev->devmodeCopy, newPdev->devmodeCopy)) {
        newPdev->rawMode = oldPdev->rawMode;
        newPdev->printMethod = oldPdev->printMethod;
    }
    return TRUE;
}
