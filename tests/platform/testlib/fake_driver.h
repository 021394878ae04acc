// A small graphics driver for the engine host's tests: a few hooks on a one-bit page surface,
// whole or in bands. The test loads the library itself (so it stays loaded across a job),
// configures it through FakeDriverConfigure and reads what the driver saw through
// FakeDriverGetReport.
#pragma once

#include <platform/winddi.h>

#include <string>
#include <vector>

struct FakeDriverConfig {
    LONG pageWidth = 16;
    LONG pageHeight = 40;
    LONG bandHeight = 0;          // 0: no banding, the surface is the whole page
    std::string failAt;           // the entry that answers FALSE or null, with failError set
    DWORD failError = 0x2001;
    bool bandsNeverEnd = false;   // DrvNextBand never reports the end of the page
    bool withPageHooks = true;    // DrvStartPage, DrvSendPage, DrvStartDoc, DrvEndDoc in the table
};

struct FakeDriverReport {
    std::vector<std::string> calls;  // entries as the driver saw them
    DWORD jobId = 0;                 // DrvStartDoc's
    std::u16string docName;
    std::u16string deviceName;       // DrvEnablePDEV's
    bool devmodeGiven = false;
    WORD devmodeSize = 0;
    ULONG patternCount = 0;
    HDEV hdev = nullptr;
    DHPDEV dhpdevSeenOnSurface = nullptr;  // SURFOBJ::dhpdev at DrvStartDoc
    DHPDEV pdev = nullptr;
    FLONG endDocFlags = 0xFFFFFFFF;
    std::vector<LONG> bandOrigins;         // y of each band started
    std::vector<int> setPixelsPerBand;     // pixels drawn on each band (or page) when it was sent
    int liveDevices = 0;                   // PDEVs enabled and not disabled
};

using FakeDriverConfigureFn = void (*)(const FakeDriverConfig*);
using FakeDriverGetReportFn = const FakeDriverReport* (*)();
