// A small user-interface driver for the spooler's document-properties tests: its
// DrvDocumentPropertySheets answers the device-mode size it is told, merges the orientation
// of an input device mode, writes a device mode of that size and notes every call. The test
// loads the library itself through the module map, configures it through FakeUiConfigure
// and reads what the driver saw through FakeUiGetReport.
#pragma once

#include <platform/windows.h>

#include <string>
#include <vector>

struct FakeUiConfig {
    DWORD devmodeSize = 0x300;   // public part and private part, in bytes
    bool refuse = false;         // every call without a sheet answers -1
    bool refuseOutput = false;   // a call with an output buffer answers -1
    bool refuseInit = false;     // a shown sheet refuses its INIT reason
};

struct FakeUiCall {
    bool withSheet = false;      // called by the common property-sheet entry
    DWORD reason = 0;            // the sheet reason, when withSheet
    DWORD mode = 0;              // the header's fMode
    bool input = false;          // the header carried an input device mode
    bool output = false;         // the header carried an output buffer
    std::u16string printerName;  // the header's printer name
};

struct FakeUiReport {
    std::vector<FakeUiCall> calls;
    SHORT orientation = DMORIENT_PORTRAIT;  // the driver's current setting
};

extern "C" {
void FakeUiConfigure(const FakeUiConfig* config);
const FakeUiReport* FakeUiGetReport();
}
