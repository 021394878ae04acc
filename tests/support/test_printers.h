// Test support: installing a printer in the machine root's spooler, the one way every suite
// and fuzz target does it. Free of GoogleTest.
#pragma once

#include <platform/windows.h>

#include <string>
#include <string_view>
#include <vector>

struct TestPrinter {
    std::u16string name;
    std::u16string driverName = u"QSVL Test Driver";
    std::u16string dataFile = u"QSVLTEST.PPD";  // the model file; need not exist
    std::u16string server;
    DWORD attributes = 0;
    std::vector<BYTE> devMode;  // the printer's stored device mode; empty: none
    std::u16string helpFile;    // the driver's help file (its name tells the driver's language); empty: none
    // Installed options, each the printer-data value of its option setting set to 1 as the
    // device sheet stores it (u"Duplex" the duplex unit, u"Fin500" the finisher, u"HDD" the
    // hard disk); empty: none installed.
    std::vector<std::u16string> installedOptions;
};

// Adds the printer with the driver's library names (qsvlgr.dll, qsvlui.dll), stores its
// installed options and opens it; null when any step fails. The caller closes the handle.
HANDLE InstallTestPrinter(const TestPrinter& printer);

// The root's driver directory: a data file named without a folder is found there.
inline constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Writes the model text as the printer's data file (into the driver directory when the
// name has no folder), then installs and opens the printer; null when any step fails.
HANDLE InstallPrinterWithModel(const TestPrinter& printer, std::string_view modelText);

// Installs the resource modules this build made into the root's driver directory (a file
// under each DLL name, and its module-map entry), as a driver installation places them;
// false when any step fails. Every test root has them (ScopedMachineRoot); a test that
// needs a driver without its resource modules unregisters them.
bool InstallResourceModules();

// Writes the driver's files that come beside the model file (models/: the model INIs, the
// default settings file and the preset file it lists) into the driver directory, as the
// driver's installation puts them there; false when one cannot be read or written.
bool InstallDriverFiles();
