// The graphics engine's side of a print job, for the host program and tests (driver code
// never calls it): loads a graphics driver through the module map, makes its device and
// surface, and drives a document of pages (banded or whole) through the driver's hooks, the
// way the print subsystem does, cleaning up in reverse order whatever happens. Around the
// document it runs the document events of the printer's user-interface driver (its
// configuration file) on a device context whose escapes reach the graphics driver's DrvEscape.
#pragma once

#include <platform/ddi_control.h>
#include <platform/winddi.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What a drawing sees of one page, or of one band of it.
struct PlatPageCanvas {
    int page = 0;                // from 1
    int band = 0;                // from 0 within the page; 0 without banding
    SURFOBJ* surface = nullptr;  // the driver's surface (the band bitmap of a banding driver)
    bool banded = false;
    POINTL origin{};  // the page point at the surface's top-left corner
    RECTL area{};     // the part of the page the surface holds now, in page coordinates
    std::map<ULONG, PFN> hooks;  // the driver's hooks by INDEX_ number

    // The driver's hook of that index, or null.
    PFN Hook(ULONG index) const {
        const auto it = hooks.find(index);
        return it == hooks.end() ? nullptr : it->second;
    }
    template <typename F>
    F HookAs(ULONG index) const {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(Hook(index)));
    }
    // Fills a rectangle of page coordinates with a colour index of the surface's format, as far
    // as it lies on the surface now; false when the surface is not an engine bitmap.
    bool FillRect(const RECTL& pageRect, ULONG color) const {
        return PlatDdiFillRect(surface, pageRect, origin, color);
    }
};

// Whether a job runs the document events of the printer's user-interface driver.
enum class PlatDocumentEvents {
    kIfLoadable,  // when the printer names a configuration file that loads; else none are sent
    kRequired,    // a printer whose user-interface driver cannot be loaded fails the job
    kOff,         // the graphics driver alone
};

struct PlatPrintJob {
    std::u16string printerName;
    std::u16string driverModule = u"qsvlgr.dll";  // the name LoadLibraryW is given
    std::vector<BYTE> devmode;                     // a whole DEVMODEW with its driver part; empty: the printer's
    std::u16string docName = u"Document";
    int pages = 1;
    // Draws on each page, or each band of it; false stops the job. May be empty.
    std::function<bool(PlatPageCanvas&)> draw;
    // Bands one page may take before the driver is taken to be looping (0: the page's
    // height or width in pixels, whichever is larger, plus one).
    DWORD maxBandsPerPage = 0;
    // Whether the result lists every entry called; a long job run only for its output need
    // not keep a list that grows with its pages.
    bool keepCalls = true;
    PlatDocumentEvents documentEvents = PlatDocumentEvents::kIfLoadable;
};

struct PlatPrintResult {
    bool ok = false;
    DWORD jobId = 0;              // the spooler job of the document (0 before it was added)
    DWORD lastError = 0;          // GetLastError after the call that failed
    std::string failedCall;       // the call that failed, empty when ok
    // The drivers' entries in the order called, bands included (keepCalls): the graphics
    // driver's by name, the user-interface driver's events as "DrvDocumentEvent <event>"
    // and the escapes they sent as "DrvEscape <number>".
    std::vector<std::string> calls;
    bool documentEvents = false;  // the user-interface driver was loaded and got the events
    int pagesPrinted = 0;
    GDIINFO gdi{};     // as DrvEnablePDEV filled them
    DEVINFO devinfo{};
};

// Runs the job; true when every call succeeded. result is filled either way.
bool PlatRunPrintJob(const PlatPrintJob& job, PlatPrintResult& result);
