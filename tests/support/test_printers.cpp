// Test support: installing printers (see test_printers.h).
#include "test_printers.h"

#include <platform/control.h>

#include "root_files.h"
#include "test_paths.h"


// Puts printers and their driver's files into the current machine root. A printer is added to the
// spooler first, then opened, and its installed options are written through that handle as DWORD
// 1. InstallPrinterWithModel writes the model file before it takes the same path, so the file is
// in place when the printer appears. The driver's companion files and resource modules are
// installed by separate calls.
HANDLE InstallTestPrinter(const TestPrinter& printer) {
    PlatPrinterSpec spec;
    spec.name = printer.name;
    spec.serverName = printer.server;
    spec.attributes = printer.attributes;
    spec.driver.name = printer.driverName;
    spec.driver.driverPath = u"qsvlgr.dll";
    spec.driver.dataFile = printer.dataFile;
    spec.driver.configFile = u"qsvlui.dll";
    spec.driver.helpFile = printer.helpFile;
    spec.devMode = printer.devMode;
    if (!PlatAddPrinter(spec)) return nullptr;
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.name.c_str()), &h, nullptr)) return nullptr;
    for (const std::u16string& option : printer.installedOptions) {
        DWORD installed = 1;
        if (SetPrinterDataW(h, const_cast<LPWSTR>(option.c_str()), REG_DWORD, reinterpret_cast<BYTE*>(&installed),
                            sizeof installed) != ERROR_SUCCESS) {
            // The caller gets null and could not close the handle, so it is closed here; the
            // printer itself stays added.
            ClosePrinter(h);
            return nullptr;
        }
    }
    return h;
}

HANDLE InstallPrinterWithModel(const TestPrinter& printer, std::string_view modelText) {
    // "QSVLTEST.PPD" has no backslash and goes into the driver directory; "C:\Models\FUZZ.PPD" is
    // used as it stands.
    const bool inDriverDirectory = printer.dataFile.find(u'\\') == std::u16string::npos;
    const std::u16string path = inDriverDirectory ? kDriverDirectory + printer.dataFile : printer.dataFile;
    if (!WriteRootFile(path, modelText)) return nullptr;
    return InstallTestPrinter(printer);
}

bool InstallDriverFiles() {
    for (const char* file : {"QXDRV2.ini", "QXINST.INI", "QXDEF.vsb", "QXSTD.vsd"}) {
        const std::string text = ReferenceModelText(file);
        // Empty text counts as failure, because that is how ReferenceModelText reports an
        // unreadable file.
        if (text.empty() || !WriteRootFile(kDriverDirectory + U16(file), text)) return false;
    }
    return true;
}

bool InstallResourceModules() {
    bool ok = true;
    for (const auto& [dll, library] : BuiltResourceModules()) {
        const std::u16string name = U16(dll);
        // ok stands last so that one failure does not keep the later modules from being installed.
        ok = WriteRootFile(kDriverDirectory + name, "resource module; loaded through the machine root's module map\n") &&
             PlatRegisterModule(name, library) && ok;
    }
    return ok;
}
