// Test fixture of the graphics driver: the driver attached to the process, printers whose
// data file is a reference model (or a model of the test), and PDEVs made on them through
// the driver's own hooks.
#pragma once

#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/ddi_control.h>
#include <platform/winddi.h>
#include <platform/windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "store/host.h"
#include "session/image_cache.h"
#include "settings/item_access.h"
#include "machine_root.h"
#include "test_paths.h"

class GrDriverTest : public MachineRootTest {
protected:
    void SetUp() override {
        StoResetHostState();
        MdlFreeImageCache();
        ASSERT_TRUE(DllMain(ModuleHandle(), DLL_PROCESS_ATTACH, nullptr));
    }
    void TearDown() override {
        for (DHPDEV p : pdevs_)
            if (GrIsValidPdev(reinterpret_cast<PrinterDevice*>(p))) DrvDisablePDEV(p);
        for (HANDLE h : handles_) ClosePrinter(h);
        DllMain(ModuleHandle(), DLL_PROCESS_DETACH, nullptr);
        PlatDdiFailPalettes(false);
    }

    // Any non-null handle stands for the driver's module in these tests.
    static HINSTANCE ModuleHandle() { return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(0x5A5A0000)); }

    static std::string ReferenceModel(const char* file) {
        std::ifstream in(SourcePath("models/") + file, std::ios::binary);
        EXPECT_TRUE(in.good()) << file;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A printer whose data file holds the model text; its handle.
    HANDLE AddPrinter(const std::string& modelText) {
        const std::string n = std::to_string(handles_.size());
        const std::u16string file = u"G" + U16(n) + u".PPD";
        EXPECT_TRUE(WriteRootFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + file, modelText));
        PlatPrinterSpec entry;
        entry.name = u"GrPrinter" + U16(n);
        entry.driver.name = u"QSVL C4525";
        entry.driver.driverPath = u"qsvlgr.dll";
        entry.driver.dataFile = file;
        entry.driver.configFile = u"qsvlui.dll";
        EXPECT_TRUE(PlatAddPrinter(entry));
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(entry.name.c_str()), &h, nullptr));
        handles_.push_back(h);
        return h;
    }
    HANDLE AddReferencePrinter(const char* model) { return AddPrinter(ReferenceModel(model)); }
    // Marks an option installed on the printer as the device sheet stores it (u"Duplex" the
    // duplex unit); false when the printer data cannot be written.
    static bool InstallOption(HANDLE printer, const std::u16string& option) {
        DWORD installed = 1;
        return SetPrinterDataW(printer, const_cast<LPWSTR>(option.c_str()), REG_DWORD,
                               reinterpret_cast<BYTE*>(&installed), sizeof installed) == ERROR_SUCCESS;
    }

    // A public device mode naming only the given fields.
    static DEVMODEW PublicDevmode(DWORD fields, SHORT orientation, SHORT paperSize, SHORT quality, SHORT color) {
        DEVMODEW dm;
        std::memset(&dm, 0, sizeof dm);
        const char16_t name[] = u"GrPrinter";
        std::memcpy(dm.dmDeviceName, name, sizeof name);
        dm.dmSpecVersion = 0x401;
        dm.dmSize = sizeof(DEVMODEW);
        dm.dmFields = fields;
        dm.dmOrientation = orientation;
        dm.dmPaperSize = paperSize;
        dm.dmPrintQuality = quality;
        dm.dmColor = color;
        return dm;
    }

    struct Pdev {
        PrinterDevice* record = nullptr;
        GDIINFO gdi{};
        DEVINFO dev{};
    };
    // A PDEV made through DrvEnablePDEV and completed; the record is null on failure.
    Pdev Enable(HANDLE printer, const DEVMODEW* devmode = nullptr) {
        Pdev p;
        DHPDEV h = DrvEnablePDEV(const_cast<DEVMODEW*>(devmode), nullptr, 0, nullptr, sizeof p.gdi, &p.gdi,
                                 sizeof p.dev, &p.dev, nullptr, nullptr, printer);
        if (h != nullptr) {
            pdevs_.push_back(h);
            DrvCompletePDEV(h, reinterpret_cast<HDEV>(static_cast<LONG_PTR>(0x1234)));
        }
        p.record = reinterpret_cast<PrinterDevice*>(h);
        return p;
    }
    void Disable(PrinterDevice* p) {
        DrvDisablePDEV(reinterpret_cast<DHPDEV>(p));
        std::erase(pdevs_, reinterpret_cast<DHPDEV>(p));
    }

private:
    std::vector<HANDLE> handles_;
    std::vector<DHPDEV> pdevs_;
};
