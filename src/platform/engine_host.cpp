// The engine's side of a print job (see platform/engine_host.h). One run plays the print
// subsystem for one document: the driver library and its hook table, the printer and a spool
// job, the driver's device and surface, then the document's pages. The printer's
// user-interface driver (the configuration file of its driver, loaded as the spooler loads it)
// gets the document events it acts on, in the print subsystem's order: DOCUMENTEVENT_STARTDOC
// before DrvStartDoc, DOCUMENTEVENT_STARTDOCPOST after it, DOCUMENTEVENT_STARTPAGE before each
// DrvStartPage. Its device context hands every ExtEscape to the graphics driver's DrvEscape on
// the job's surface, which is how the texts of the user interface's resource modules reach a
// graphics driver that loads none of them. The first call that fails ends the run; whatever was
// set up by then is taken down in the same order as after a whole document, and a started
// document is ended as aborted.
#include <platform/control.h>
#include <platform/engine_host.h>
#include <platform/gdi.h>
#include <platform/gdi_control.h>
#include <platform/windows.h>
#include <platform/winddiui.h>

#include "plat_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace {

using PfnEnableDriver = BOOL(APIENTRY*)(ULONG, ULONG, DRVENABLEDATA*);
using PfnDisableDriver = void(APIENTRY*)();
using PfnEnablePDEV = DHPDEV(APIENTRY*)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV,
                                        LPWSTR, HANDLE);
using PfnCompletePDEV = void(APIENTRY*)(DHPDEV, HDEV);
using PfnDisablePDEV = void(APIENTRY*)(DHPDEV);
using PfnEnableSurface = HSURF(APIENTRY*)(DHPDEV);
using PfnDisableSurface = void(APIENTRY*)(DHPDEV);
using PfnStartDoc = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PfnEndDoc = BOOL(APIENTRY*)(SURFOBJ*, FLONG);
using PfnPage = BOOL(APIENTRY*)(SURFOBJ*);
using PfnBand = BOOL(APIENTRY*)(SURFOBJ*, POINTL*);
using PfnEscape = ULONG(APIENTRY*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
using PfnDocumentEvent = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

constexpr DWORD kErrorInvalidData = 13;  // ERROR_INVALID_DATA: the driver's answers make no sense
constexpr ULONG kMaxHookEntries = 4096;  // more table rows than any driver has
constexpr DWORD kMaxBandsCap = 1u << 20;

// A device handle of the engine's own for each run; drivers only compare and hand it back.
HDEV NextDeviceHandle() {
    static std::atomic<ULONG_PTR> next{0x4D450000};
    return reinterpret_cast<HDEV>(next.fetch_add(0x100));
}

// The name a document event has in the list of calls.
const char* EventName(int event) {
    switch (event) {
    case DOCUMENTEVENT_STARTDOC: return "DrvDocumentEvent STARTDOC";
    case DOCUMENTEVENT_STARTDOCPOST: return "DrvDocumentEvent STARTDOCPOST";
    case DOCUMENTEVENT_STARTPAGE: return "DrvDocumentEvent STARTPAGE";
    default: return "DrvDocumentEvent";
    }
}

// A device mode the driver may read: the fixed part up to its size fields, and no more bytes
// claimed than given.
bool IsWholeDevmode(const std::vector<BYTE>& bytes) {
    if (bytes.size() < offsetof(DEVMODEW, dmFields)) return false;
    DEVMODEW head{};
    std::memcpy(&head, bytes.data(), offsetof(DEVMODEW, dmFields));
    return head.dmSize >= offsetof(DEVMODEW, dmFields) && size_t(head.dmSize) + head.dmDriverExtra <= bytes.size();
}

class JobRun {
public:
    JobRun(const PlatPrintJob& job, PlatPrintResult& result) : job_(job), r_(result) {}

    bool Run() {
        const bool ok = Start() && Pages() && EndDocument();
        Cleanup();
        if (r_.jobId != 0) {
            PlatSetJobPages(r_.jobId, static_cast<DWORD>(r_.pagesPrinted), static_cast<DWORD>(r_.pagesPrinted));
            PlatSetJobStatus(r_.jobId, ok ? JOB_STATUS_PRINTED : JOB_STATUS_ERROR);
        }
        r_.ok = ok;
        return ok;
    }

private:
    // Records the first failure with the error the failing call left.
    bool Fail(const char* call) {
        if (r_.failedCall.empty()) {
            r_.failedCall = call;
            r_.lastError = GetLastError();
        }
        return false;
    }
    bool Fail(const char* call, DWORD error) {
        SetLastError(error);
        return Fail(call);
    }

    void Called(const char* name) {
        if (job_.keepCalls) r_.calls.emplace_back(name);
        SetLastError(ERROR_SUCCESS);  // a driver that fails without saying why leaves 0
    }

    // Loads the printer's user-interface driver and makes the device context its events get.
    // A printer whose driver names no configuration file, or one that does not load, gets no
    // events unless the job requires them.
    bool OpenDocumentEvents() {
        if (job_.documentEvents == PlatDocumentEvents::kOff) return true;
        const bool required = job_.documentEvents == PlatDocumentEvents::kRequired;
        const std::u16string config = plat::PrinterConfigFile(printer_);
        if (config.empty())
            return required ? Fail("DrvDocumentEvent", ERROR_UNKNOWN_PRINTER_DRIVER) : true;
        ui_ = LoadLibraryW(config.c_str());
        if (ui_ == nullptr) return required ? Fail("LoadLibraryW (user-interface driver)") : true;
        documentEvent_ = reinterpret_cast<PfnDocumentEvent>(
            reinterpret_cast<void (*)()>(GetProcAddress(ui_, "DrvDocumentEvent")));
        if (documentEvent_ == nullptr) {
            // A user-interface driver without document events: the print subsystem sends none.
            FreeLibrary(ui_);
            ui_ = nullptr;
            return required ? Fail("DrvDocumentEvent", ERROR_PROC_NOT_FOUND) : true;
        }
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ == nullptr) return Fail("CreateDC");
        const bool handled = PlatGdiSetEscapeHandler(dc_, [this](int number, const BYTE* in, int inSize, BYTE* out,
                                                                  int outSize) {
            const auto escape = Hook<PfnEscape>(INDEX_DrvEscape);
            // A driver without escapes answers none of them, as the engine does for it.
            if (escape == nullptr || so_ == nullptr || inSize < 0 || outSize < 0) return 0;
            if (job_.keepCalls) r_.calls.push_back("DrvEscape " + std::to_string(number));
            return static_cast<int>(escape(so_, static_cast<ULONG>(number), static_cast<ULONG>(inSize),
                                           const_cast<BYTE*>(in), static_cast<ULONG>(outSize), out));
        });
        if (!handled) return Fail("CreateDC", ERROR_INVALID_HANDLE);
        r_.documentEvents = true;
        return true;
    }

    // One document event; only DOCUMENTEVENT_FAILURE stops the job (an event the driver does
    // not handle answers DOCUMENTEVENT_UNSUPPORTED).
    bool DocumentEvent(int event) {
        if (documentEvent_ == nullptr) return true;
        Called(EventName(event));
        if (documentEvent_(printer_, dc_, event, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE)
            return Fail(EventName(event));
        return true;
    }

    template <typename F>
    F Hook(ULONG index) const {
        const auto it = hooks_.find(index);
        // The detour through void(*)() marks the cast between function types as intended.
        return it == hooks_.end() ? nullptr : reinterpret_cast<F>(reinterpret_cast<void (*)()>(it->second));
    }

    bool Start() {
        if (!job_.devmode.empty() && !IsWholeDevmode(job_.devmode)) return Fail("devmode", ERROR_INVALID_PARAMETER);
        module_ = LoadLibraryW(job_.driverModule.c_str());
        if (module_ == nullptr) return Fail("LoadLibraryW");
        auto enableDriver = reinterpret_cast<PfnEnableDriver>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "DrvEnableDriver")));
        if (enableDriver == nullptr) return Fail("GetProcAddress");
        disableDriver_ = reinterpret_cast<PfnDisableDriver>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "DrvDisableDriver")));

        DRVENABLEDATA ded{};
        Called("DrvEnableDriver");
        if (!enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof ded, &ded)) return Fail("DrvEnableDriver");
        driverEnabled_ = true;
        if (ded.c > 0 && ded.pdrvfn == nullptr) return Fail("DrvEnableDriver", kErrorInvalidData);
        for (ULONG i = 0; i < std::min(ded.c, kMaxHookEntries); ++i)
            if (ded.pdrvfn[i].pfn != nullptr) hooks_[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;
        const std::pair<ULONG, const char*> required[] = {
            {INDEX_DrvEnablePDEV, "DrvEnablePDEV"},       {INDEX_DrvCompletePDEV, "DrvCompletePDEV"},
            {INDEX_DrvDisablePDEV, "DrvDisablePDEV"},     {INDEX_DrvEnableSurface, "DrvEnableSurface"},
            {INDEX_DrvDisableSurface, "DrvDisableSurface"},
        };
        for (const auto& [index, name] : required)
            if (!hooks_.count(index)) return Fail(name, ERROR_PROC_NOT_FOUND);

        std::u16string printerName = job_.printerName;
        if (!OpenPrinterW(printerName.data(), &printer_, nullptr)) return Fail("OpenPrinterW");
        r_.jobId = PlatAddJob(job_.printerName, job_.docName);
        if (r_.jobId == 0) return Fail("AddJob");
        if (!job_.devmode.empty()) PlatSetJobDevMode(r_.jobId, job_.devmode);

        std::vector<BYTE> devmode = job_.devmode;  // the driver may not write into the caller's copy
        HSURF patterns[HS_DDI_MAX] = {};
        hdev_ = NextDeviceHandle();
        Called("DrvEnablePDEV");
        pdev_ = Hook<PfnEnablePDEV>(INDEX_DrvEnablePDEV)(
            devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, HS_DDI_MAX, patterns,
            sizeof r_.gdi, reinterpret_cast<ULONG*>(&r_.gdi), sizeof r_.devinfo, &r_.devinfo, hdev_,
            printerName.data(), printer_);
        if (pdev_ == nullptr) return Fail("DrvEnablePDEV");
        PlatDdiRegisterDevice(hdev_, pdev_);
        PlatDdiRegisterDeviceHooks(hdev_, ded.pdrvfn, std::min(ded.c, kMaxHookEntries));
        Called("DrvCompletePDEV");
        Hook<PfnCompletePDEV>(INDEX_DrvCompletePDEV)(pdev_, hdev_);

        Called("DrvEnableSurface");
        surface_ = Hook<PfnEnableSurface>(INDEX_DrvEnableSurface)(pdev_);
        if (surface_ == nullptr) return Fail("DrvEnableSurface");
        so_ = EngLockSurface(surface_);
        if (so_ == nullptr) return Fail("EngLockSurface");

        if (!OpenDocumentEvents()) return false;
        PlatSetJobStatus(r_.jobId, JOB_STATUS_PRINTING);
        if (!DocumentEvent(DOCUMENTEVENT_STARTDOC)) return false;
        if (auto startDoc = Hook<PfnStartDoc>(INDEX_DrvStartDoc)) {
            std::u16string docName = job_.docName;
            Called("DrvStartDoc");
            if (!startDoc(so_, docName.data(), r_.jobId)) return Fail("DrvStartDoc");
        }
        docStarted_ = true;
        return DocumentEvent(DOCUMENTEVENT_STARTDOCPOST);
    }

    bool Draw(PlatPageCanvas& canvas) {
        if (!job_.draw) return true;
        SetLastError(ERROR_SUCCESS);
        try {
            if (job_.draw(canvas)) return true;
        } catch (const std::exception&) {
            return Fail("draw", ERROR_INVALID_FUNCTION);
        }
        return Fail("draw");
    }

    PlatPageCanvas Canvas(int page) const {
        PlatPageCanvas canvas;
        canvas.page = page;
        canvas.surface = so_;
        canvas.hooks = hooks_;
        canvas.area = RECTL{0, 0, so_->sizlBitmap.cx, so_->sizlBitmap.cy};
        return canvas;
    }

    DWORD BandLimit() const {
        if (job_.maxBandsPerPage != 0) return job_.maxBandsPerPage;
        const ULONG extent = std::max({r_.gdi.ulVertRes, r_.gdi.ulHorzRes, ULONG(std::max(so_->sizlBitmap.cy, 0)),
                                       ULONG(std::max(so_->sizlBitmap.cx, 0))});
        return std::min<DWORD>(extent, kMaxBandsCap) + 1;
    }

    bool Bands(PlatPageCanvas& canvas) {
        auto startBanding = Hook<PfnBand>(INDEX_DrvStartBanding);
        auto nextBand = Hook<PfnBand>(INDEX_DrvNextBand);
        if (startBanding == nullptr) return Fail("DrvStartBanding", ERROR_PROC_NOT_FOUND);
        if (nextBand == nullptr) return Fail("DrvNextBand", ERROR_PROC_NOT_FOUND);
        POINTL origin{0, 0};
        Called("DrvStartBanding");
        if (!startBanding(so_, &origin)) return Fail("DrvStartBanding");
        const DWORD limit = BandLimit();
        DWORD bands = 0;
        while (!(origin.x == -1 && origin.y == -1)) {
            if (bands >= limit) return Fail("DrvNextBand", kErrorInvalidData);
            canvas.band = static_cast<int>(bands);
            canvas.origin = origin;
            // The band bitmap's size from the band's origin, kept within LONG.
            const auto edge = [](LONG start, LONG extent) {
                return static_cast<LONG>(std::min<std::int64_t>(std::int64_t(start) + extent, INT32_MAX));
            };
            canvas.area = RECTL{origin.x, origin.y, edge(origin.x, so_->sizlBitmap.cx), edge(origin.y, so_->sizlBitmap.cy)};
            if (!Draw(canvas)) return false;
            ++bands;
            Called("DrvNextBand");
            if (!nextBand(so_, &origin)) return Fail("DrvNextBand");
        }
        return true;
    }

    bool Pages() {
        for (int page = 1; page <= job_.pages; ++page) {
            if (!DocumentEvent(DOCUMENTEVENT_STARTPAGE)) return false;
            if (auto startPage = Hook<PfnPage>(INDEX_DrvStartPage)) {
                Called("DrvStartPage");
                if (!startPage(so_)) return Fail("DrvStartPage");
            }
            PlatPageCanvas canvas = Canvas(page);
            PlatSurfaceInfo info;
            canvas.banded = PlatDdiGetSurface(surface_, info) && info.banding;
            if (canvas.banded) {
                // The driver sends the page itself after its last band.
                if (!Bands(canvas)) return false;
            } else {
                if (!Draw(canvas)) return false;
                if (auto sendPage = Hook<PfnPage>(INDEX_DrvSendPage)) {
                    Called("DrvSendPage");
                    if (!sendPage(so_)) return Fail("DrvSendPage");
                }
            }
            ++r_.pagesPrinted;
        }
        return true;
    }

    bool EndDocument() {
        docStarted_ = false;
        if (auto endDoc = Hook<PfnEndDoc>(INDEX_DrvEndDoc)) {
            Called("DrvEndDoc");
            if (!endDoc(so_, 0)) return Fail("DrvEndDoc");
        }
        return true;
    }

    void Cleanup() {
        if (docStarted_) {
            docStarted_ = false;
            if (auto endDoc = Hook<PfnEndDoc>(INDEX_DrvEndDoc)) {
                Called("DrvEndDoc");
                endDoc(so_, ED_ABORTDOC);
            }
        }
        if (dc_ != nullptr) DeleteDC(dc_);
        dc_ = nullptr;
        documentEvent_ = nullptr;
        if (ui_ != nullptr) FreeLibrary(ui_);
        ui_ = nullptr;
        if (so_ != nullptr) EngUnlockSurface(so_);
        so_ = nullptr;
        if (surface_ != nullptr) {
            Called("DrvDisableSurface");
            Hook<PfnDisableSurface>(INDEX_DrvDisableSurface)(pdev_);
            surface_ = nullptr;
        }
        if (pdev_ != nullptr) {
            Called("DrvDisablePDEV");
            Hook<PfnDisablePDEV>(INDEX_DrvDisablePDEV)(pdev_);
            PlatDdiUnregisterDevice(hdev_);
            PlatDdiRegisterDeviceHooks(hdev_, nullptr, 0);
            pdev_ = nullptr;
        }
        if (driverEnabled_ && disableDriver_ != nullptr) {
            Called("DrvDisableDriver");
            disableDriver_();
        }
        driverEnabled_ = false;
        if (module_ != nullptr) FreeLibrary(module_);
        module_ = nullptr;
        if (printer_ != nullptr) ClosePrinter(printer_);
        printer_ = nullptr;
    }

    const PlatPrintJob& job_;
    PlatPrintResult& r_;
    HMODULE module_ = nullptr;
    PfnDisableDriver disableDriver_ = nullptr;
    bool driverEnabled_ = false;
    std::map<ULONG, PFN> hooks_;
    HANDLE printer_ = nullptr;
    HDEV hdev_ = nullptr;
    DHPDEV pdev_ = nullptr;
    HSURF surface_ = nullptr;
    SURFOBJ* so_ = nullptr;
    bool docStarted_ = false;
    HMODULE ui_ = nullptr;
    PfnDocumentEvent documentEvent_ = nullptr;
    HDC dc_ = nullptr;
};

}  // namespace

bool PlatRunPrintJob(const PlatPrintJob& job, PlatPrintResult& result) {
    result = PlatPrintResult{};
    JobRun run(job, result);
    return run.Run();
}
