// Shows a printer's document or device property sheet as the print subsystem does, with a
// hook that runs while the sheet waits for a person.
#pragma once

#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/prsht.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <string>
#include <vector>

#include "entry/ui_entries.h"

namespace sheet_show {

constexpr DWORD kModePrompt = 4;  // DM_PROMPT
constexpr DWORD kModeCopy = 2;    // DM_COPY

inline LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(DrvDocumentPropertySheets(info, param));
}
inline LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM param) {
    return static_cast<LONG>(DrvDevicePropertySheets(info, param));
}

// Runs the sheet of the open printer until the hook closes it; the document sheet gets a
// device mode to hand back, as an application's print dialog asks for.
inline void ShowSheet(HANDLE printer, const std::u16string& name, bool document, PlatModalIdleHook hook,
                      void* context) {
    std::u16string printerName = name;
    DOCUMENTPROPERTYHEADER doc{};
    DEVICEPROPERTYHEADER dev{};
    std::vector<BYTE> devmode;
    LPARAM header = 0;
    if (document) {
        doc.cbSize = sizeof doc;
        doc.hPrinter = printer;
        doc.pszPrinterName = printerName.data();
        const LONG size = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&doc));
        devmode.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
        doc.pdmOut = reinterpret_cast<DEVMODEW*>(devmode.data());
        doc.cbOut = static_cast<DWORD>(devmode.size());
        doc.fMode = kModePrompt | kModeCopy;
        header = reinterpret_cast<LPARAM>(&doc);
    } else {
        dev.cbSize = sizeof dev;
        dev.hPrinter = printer;
        dev.pszPrinterName = printerName.data();
        header = reinterpret_cast<LPARAM>(&dev);
    }
    PlatSetModalIdleHook(hook, context);
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, document ? DocumentSheets : DeviceSheets, header, &result);
    PlatSetModalIdleHook(nullptr, nullptr);
    PlatPumpMessages();
}

}  // namespace sheet_show
