// The engine host tests' fake graphics driver (see fake_driver.h): a one-bit page surface,
// whole or in bands of a fixed height, that counts the pixels drawn on each page or band when
// it is sent and notes every entry with the arguments the tests check.
#include "fake_driver.h"

#include <platform/windows.h>

#include <iterator>

namespace {

// The entries share one configuration and one report: an entry first logs its name, and those that
// can be refused then ask Fails whether this is the call to refuse. DrvEnablePDEV creates the
// single device that the later entries reach through g_device, so it must succeed first, and
// DrvCompletePDEV must store the engine's handle before DrvEnableSurface ties the bitmap to it.
// Drawing then lands in that bitmap, and DrvSendPage or DrvNextBand counts its set pixels at the
// moment of sending.
FakeDriverConfig g_config;
FakeDriverReport g_report;

struct Device {
    HDEV hdev = nullptr;
    HSURF surface = nullptr;
    LONG bandTop = 0;
};
Device* g_device = nullptr;

void Note(const char* entry) { g_report.calls.emplace_back(entry); }

// Sets the last error only when the configured name matches. Entries call it after Note, so a
// refused call still shows up in the log.
bool Fails(const char* entry) {
    if (g_config.failAt != entry) return false;
    SetLastError(g_config.failError);
    return true;
}

// The leftmost pixel is the high bit of its byte: x = 10 reads row[1] shifted right by 5. Stopping
// at cx keeps the padding bits at the end of a row out of the count.
int SetPixels(const SURFOBJ* so) {
    int count = 0;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
        const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
        for (LONG x = 0; x < so->sizlBitmap.cx; ++x) count += (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return count;
}

}  // namespace

extern "C" {

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF*, ULONG cjCaps, ULONG* pdevcaps,
                              ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE) {
    Note("DrvEnablePDEV");
    g_report.devmodeGiven = pdm != nullptr;
    g_report.devmodeSize = pdm ? pdm->dmSize : 0;
    g_report.patternCount = cPat;
    g_report.hdev = hdev;
    g_report.deviceName = pwszDeviceName ? pwszDeviceName : u"";
    // The report fields above are filled even when the call is refused. The size checks must come
    // before the casts below, which write into both buffers.
    if (Fails("DrvEnablePDEV") || cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO)) return nullptr;
    auto* gdi = reinterpret_cast<GDIINFO*>(pdevcaps);
    gdi->ulVersion = GDIINFO_VERSION_500;
    gdi->ulTechnology = DT_RASPRINTER;
    gdi->ulHorzRes = static_cast<ULONG>(g_config.pageWidth);
    gdi->ulVertRes = static_cast<ULONG>(g_config.pageHeight);
    // One bit on one plane has to agree with the BMF_1BPP bitmap that DrvEnableSurface creates,
    // since SetPixels reads the surface as one bit per pixel.
    gdi->cBitsPixel = 1;
    gdi->cPlanes = 1;
    pdi->iDitherFormat = BMF_1BPP;
    g_device = new Device;
    // The handle given to the engine is the device's own address; DrvDisablePDEV casts it back to
    // delete it.
    g_report.pdev = reinterpret_cast<DHPDEV>(g_device);
    ++g_report.liveDevices;
    return g_report.pdev;
}

void APIENTRY DrvCompletePDEV(DHPDEV, HDEV hdev) {
    Note("DrvCompletePDEV");
    g_device->hdev = hdev;
}

void APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
    Note("DrvDisablePDEV");
    delete reinterpret_cast<Device*>(dhpdev);
    g_device = nullptr;
    --g_report.liveDevices;
}

HSURF APIENTRY DrvEnableSurface(DHPDEV) {
    Note("DrvEnableSurface");
    if (Fails("DrvEnableSurface")) return nullptr;
    // A banded surface is one band high and is reused down the page: with a page of 40 and bands
    // of 16 the bitmap has 16 rows.
    const LONG height = g_config.bandHeight > 0 ? g_config.bandHeight : g_config.pageHeight;
    HBITMAP bitmap = EngCreateBitmap(SIZEL{g_config.pageWidth, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (bitmap == nullptr) return nullptr;
    auto surface = reinterpret_cast<HSURF>(bitmap);
    EngAssociateSurface(surface, g_device->hdev, HOOK_BITBLT);
    if (g_config.bandHeight > 0) EngMarkBandingSurface(surface);
    g_device->surface = surface;
    return surface;
}

void APIENTRY DrvDisableSurface(DHPDEV) {
    Note("DrvDisableSurface");
    EngDeleteSurface(g_device->surface);
    g_device->surface = nullptr;
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    Note("DrvStartDoc");
    g_report.jobId = dwJobId;
    g_report.docName = pwszDocName ? pwszDocName : u"";
    g_report.dhpdevSeenOnSurface = pso->dhpdev;
    return !Fails("DrvStartDoc");
}

BOOL APIENTRY DrvEndDoc(SURFOBJ*, FLONG fl) {
    Note("DrvEndDoc");
    g_report.endDocFlags = fl;
    return !Fails("DrvEndDoc");
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    Note("DrvStartPage");
    if (Fails("DrvStartPage")) return FALSE;
    // Starts from a blank surface, so that the count in DrvSendPage holds this page's drawing and
    // not the previous page's.
    EngEraseSurface(pso, nullptr, 0);
    return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    Note("DrvSendPage");
    if (Fails("DrvSendPage")) return FALSE;
    g_report.setPixelsPerBand.push_back(SetPixels(pso));
    return TRUE;
}

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    Note("DrvStartBanding");
    if (Fails("DrvStartBanding")) return FALSE;
    g_device->bandTop = 0;
    EngEraseSurface(pso, nullptr, 0);
    *pptl = POINTL{0, 0};
    // An origin is noted when a band is offered for drawing, its pixel count when that band is
    // sent.
    g_report.bandOrigins.push_back(0);
    return TRUE;
}

// Sends the band just drawn and moves to the next; after the last band the page is sent and
// the origin is (-1,-1).
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    Note("DrvNextBand");
    if (Fails("DrvNextBand")) return FALSE;
    // The count must be taken before the erase below, which clears the band for the next one.
    g_report.setPixelsPerBand.push_back(SetPixels(pso));
    EngEraseSurface(pso, nullptr, 0);
    // With bandsNeverEnd the top stays where it is, so the same band is offered again on each
    // call.
    if (!g_config.bandsNeverEnd) g_device->bandTop += g_config.bandHeight;
    // With a page of 40 and bands of 16 the tops go 0, 16, 32; the next value, 48, ends the page.
    // The last band still has all 16 rows, and SetPixels counts them all.
    if (g_device->bandTop >= g_config.pageHeight) {
        *pptl = POINTL{-1, -1};
        return TRUE;
    }
    *pptl = POINTL{0, g_device->bandTop};
    g_report.bandOrigins.push_back(g_device->bandTop);
    return TRUE;
}

BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    Note("DrvEnableDriver");
    if (Fails("DrvEnableDriver") || iEngineVersion < DDI_DRIVER_VERSION_NT5 || cj < sizeof(DRVENABLEDATA)) return FALSE;
    auto fn = [](auto f) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f)); };
    // Static because the engine is handed a pointer to it that outlives this call.
    static DRVFN table[] = {
        {INDEX_DrvEnablePDEV, fn(DrvEnablePDEV)},       {INDEX_DrvCompletePDEV, fn(DrvCompletePDEV)},
        {INDEX_DrvDisablePDEV, fn(DrvDisablePDEV)},     {INDEX_DrvEnableSurface, fn(DrvEnableSurface)},
        {INDEX_DrvDisableSurface, fn(DrvDisableSurface)}, {INDEX_DrvStartBanding, fn(DrvStartBanding)},
        {INDEX_DrvNextBand, fn(DrvNextBand)},           {INDEX_DrvStartDoc, fn(DrvStartDoc)},
        {INDEX_DrvEndDoc, fn(DrvEndDoc)},               {INDEX_DrvStartPage, fn(DrvStartPage)},
        {INDEX_DrvSendPage, fn(DrvSendPage)},
    };
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
    // The first seven entries are the device, surface and banding ones, so an entry added among
    // them changes the 7 as well.
    pded->c = g_config.withPageHooks ? ULONG(std::size(table)) : 7;  // the page and document hooks come last
    pded->pdrvfn = table;
    return TRUE;
}

void APIENTRY DrvDisableDriver() { Note("DrvDisableDriver"); }

// Clears the whole report, liveDevices included, but leaves g_device alone, so it belongs before a
// job and not inside one. A pointer from FakeDriverGetReport stays valid, as the same object is
// assigned to.
void FakeDriverConfigure(const FakeDriverConfig* config) {
    g_config = *config;
    g_report = FakeDriverReport{};
}

const FakeDriverReport* FakeDriverGetReport() { return &g_report; }

}  // extern "C"
