// The document and page hooks: DrvStartDoc refreshes the job's settings and binds the output,
// DrvStartPage sends the job header, job name, device mode and page header, DrvSendPage ends
// the page and sends its commands and page end, DrvEndDoc closes the output.
#include "job_flow.h"

#include <array>
#include <vector>
#include <cstring>

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "device_paper.h"
#include "device_record.h"
#include "device_settings.h"
#include "driver_hooks.h"
#include "job_blocks.h"
#include "job_credentials.h"
#include "job_output.h"
#include "job_templates.h"
#include "state_clip.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "stream_records.h"
#include "qsvl/settings.h"
#include "qsvl/model.h"

namespace {

// Apply flags of the document start: merge, at the start of a document.
constexpr DWORD kStartDocApplyFlags = kApplyStartDoc | kApplyMerge;

// Job texts that the refresh from stored settings must not replace: each is kept when its
// current text is shorter than the limit (bytes, terminator excluded), and written back,
// in this order, when it is not empty.
struct KeptText {
    WORD id;
    DWORD limit;
};
constexpr std::array<KeptText, 7> kKeptTexts{{
    {202, 9},   // zdmUserID
    {203, 9},   // zdmUserCode
    {204, 17},  // zdmOwnerName
    {206, 17},  // zdmDocumentName
    {207, 9},   // zdmJOBPassword
    {208, 9},   // zdmStoredPassword
    {231, 65},  // zdmTelNo
}};

struct KeptValue {
    ItemDescriptor* item = nullptr;
    std::vector<BYTE> bytes;  // the whole field, zero-padded; empty when not kept
};

// The text field as it stands, when it is terminated within the limit.
KeptValue KeepText(SettingsContext* settings, const KeptText& kept) {
    KeptValue value;
    value.item = CfgFindItem(settings, kept.id);
    if (value.item == nullptr) return value;
    const BYTE* field = CfgGetItemAddress(settings, value.item);
    const DWORD size = ItemSize(value.item->typeWord);
    if (field == nullptr || size == 0) return value;
    DWORD length = 0;
    while (length < size && field[length] != 0) ++length;
    if (length >= kept.limit || length == size) return value;
    value.bytes.assign(size, 0);
    std::memcpy(value.bytes.data(), field, length);
    return value;
}

bool RawFirstPage(const PrinterDevice* pdev) { return pdev->rawMode != 0 && pdev->pageCount == 1; }

}  // namespace

// ---------------------------------------------------------------------------
// Settings refresh

BOOL GrRefreshJobSettings(SettingsContext* settings, const BYTE* devmode, DWORD flags, HANDLE printer, DWORD jobId) {
    if (settings == nullptr) return TRUE;
    std::array<KeptValue, kKeptTexts.size()> kept;
    for (std::size_t i = 0; i < kKeptTexts.size(); ++i) kept[i] = KeepText(settings, kKeptTexts[i]);
    const ULONG_PTR telLine = CfgGetItemValue(settings, Item::zdmTelLine);

    if (settings->work != nullptr) settings->work->applyFlags = kApplyStartDoc;
    StoReadPrinterDataSettings(printer, settings, -1, 0);
    StoReadPrinterDataSettings(printer, settings, 3, 2);
    if (StoIsBidiFlagInIni(settings)) StoLoadPrinterStateIni(settings);

    CfgApplyDevmode(settings, devmode, flags);
    GrApplyPaperRewrites(settings);
    StoRefreshBiDirect(settings);

    for (KeptValue& value : kept)
        if (value.item != nullptr && !value.bytes.empty() && value.bytes[0] != 0)
            CfgWriteItemRaw(settings, value.item, reinterpret_cast<ULONG_PTR>(value.bytes.data()));
    CfgSetItemValue(settings, Item::zdmTelLine, telLine);

    GrRefreshJobCredentials(settings, printer, jobId);
    CfgSetItemValue(settings, Item::zdmFunc2SelectPreviewFlag, 1);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks

extern "C" BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    if (dwJobId != 0) pdev->jobId = dwJobId;
    SettingsContext* settings = pdev->settings;

    GrRefreshJobSettings(settings, pdev->devmodeCopy, kStartDocApplyFlags, pdev->printer, pdev->jobId);
    pdev->apiUse = static_cast<DWORD>(CfgGetItemValue(settings, Item::zdmAPIUseFlag));
    pdev->devmodeBlock = static_cast<DWORD>(MdlEvalJudgeHook(settings, Item::wdmJudgeHookCore00));
    if (pdev->apiUse != 0 || pdev->devmodeBlock != 0) pdev->directImage = 0;

    // The printer's stored print method rules: when the job's settings hold another, the
    // context's own device mode is applied again, which reads the stored one back.
    LPCWSTR iniPath = CfgGetIniPath(settings);
    LPCWSTR printerName = CfgGetPrinterName(settings);
    if (iniPath != nullptr && printerName != nullptr &&
        CfgGetItemValue(settings, Item::zdmPrnMethod) != StoReadIniInt(printerName, u"PrnMethod", 0, iniPath) &&
        CfgApplyDevmode(settings, nullptr, kStartDocApplyFlags) == 0)
        return FALSE;

    if ((pdev->flags & kPdevResetContinued) == 0) {
        // A document the engine never ended gives its output back first.
        if (pdev->stream.outputModule != nullptr) GrCloseOutput(pdev);
        if (!GrLoadOutput(pdev)) return FALSE;
        if (!GrOpenOutput(pdev, dwJobId)) return FALSE;
    }

    pdev->flags |= kPdevDocOpen;
    if ((pdev->flags & kPdevResetContinued) == 0) {
        pdev->pageCount = 0;
        pdev->flags &= ~kPdevPageOpen;
        GrStoreDocumentName(pdev, nullptr);
    }

    std::u16string spooled;
    if (pdev->emfSpool != 0 && GrQueryJobDocumentName(pdev->printer, pdev->jobId, &spooled) && !spooled.empty())
        GrStoreDocumentName(pdev, spooled.c_str());
    else if (pwszDocName != nullptr)
        GrStoreDocumentName(pdev, pwszDocName);
    return TRUE;
}

extern "C" BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    pdev->pageStartedInBand = 1;
    GrOutputStartPage(pdev);
    if (pdev->flags & kPdevWriteFailed) return FALSE;
    if (pdev->flags & kPdevPageOpen) return TRUE;
    pdev->flags |= kPdevPageOpen;
    pdev->pageCount += 1;

    CommandStream* stream = &pdev->stream;
    if (pdev->pageCount == 1 || (pdev->flags & kPdevResetContinued) != 0) {
        pdev->flags &= ~kPdevResetContinued;
        GrDiscardStream(stream);
        if (!GrSendJobHeader(stream, pdev->settings)) return FALSE;
        if (pdev->pageCount == 1 && pdev->docNameLength > 0 && !GrSendJobNameBlock(pdev)) return FALSE;
        if (pdev->devmodeBlock != 0 && !GrSendDevmodeBlock(pdev)) return FALSE;
    }
    const bool raw = RawFirstPage(pdev);
    if (!raw && !GrSendPageHeader(stream, pdev->settings)) return FALSE;

    GrResetClipCache(pdev->clipCache);
    GrResetPageStateCaches(pdev);

    if (!raw && GrEncodeBeginPage(stream, static_cast<DWORD>(pdev->printWidthDots),
                                  static_cast<DWORD>(pdev->printLengthDots), pdev->resolution,
                                  pdev->resolution) == nullptr)
        return FALSE;
    return TRUE;
}

extern "C" BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    GrClearGlyphCache(pdev);
    if (!GrOutputEndPage(pdev)) return FALSE;

    CommandStream* stream = &pdev->stream;
    const bool wasOpen = (pdev->flags & kPdevPageOpen) != 0;
    auto finish = [pdev, wasOpen](BOOL result) {
        if (!wasOpen) pdev->pageCount += 1;
        pdev->flags &= ~kPdevPageOpen;
        return result;
    };
    // After a failed write the job is already broken: nothing more is sent.
    if (pdev->flags & kPdevWriteFailed) {
        GrDiscardStream(stream);
        return finish(FALSE);
    }
    const bool raw = RawFirstPage(pdev);
    if (!raw && GrEncodeEndPage(stream) == nullptr) return FALSE;
    if (!GrFlushStream(stream)) return FALSE;
    if (!raw && !GrSendPageEnd(stream, pdev->settings)) return FALSE;
    return finish(TRUE);
}

extern "C" BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG /*fl*/) {
    PrinterDevice* pdev = GrPdevFromSurface(pso);
    if (pdev == nullptr) return FALSE;
    GrCloseOutput(pdev);
    GrStoreDocumentName(pdev, nullptr);
    pdev->flags &= ~(kPdevDocOpen | kPdevResetContinued);
    return TRUE;
}
