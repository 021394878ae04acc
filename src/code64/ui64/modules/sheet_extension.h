// The device-sheet extension: a plug-in library in the printer-driver folder that adds one
// page of its own to the printer-properties sheet. The sheet loads it after its own pages and
// releases it when the sheet ends; an extension that is missing or refuses leaves the sheet
// as it is.
//
// The library exports two entries. SHEXGetInterface(version, out table) answers 0 and an
// interface table for the version asked (kSheetExtensionVersion); SHEXDisposeInterface(table)
// takes the table back. Every entry of the table answers 0 for success.
#pragma once

#include <platform/prsht.h>
#include <platform/windows.h>

#include "qsvl/context.h"

constexpr char16_t kSheetExtensionFile[] = u"QXSHEX64.DLL";
constexpr char kSheetExtensionGetInterface[] = "SHEXGetInterface";
constexpr char kSheetExtensionDisposeInterface[] = "SHEXDisposeInterface";
constexpr DWORD kSheetExtensionVersion = 256;

// The interface table of version 256, in slot order.
struct SheetExtensionInterface {
    DWORD size;     // bytes of the table as the extension fills it
    DWORD version;  // the version the table serves
    // Opens the extension for the printer: its handle for the calls below.
    DWORD (*open)(HANDLE printer, void** handle);
    // Fills the record of the extension's page (template, instance, page procedure).
    DWORD (*page)(void* handle, PROPSHEETPAGEW* page);
    // Gives the handle back.
    DWORD (*close)(void* handle);
};
using SheetExtensionGetInterfaceFn = DWORD (*)(DWORD version, void** table);
using SheetExtensionDisposeInterfaceFn = DWORD (*)(void* table);

// Loads the extension of the device sheet's printer and hands its page to the sheet library
// (the sheet's callback with CPSFUNC_ADD_HPROPSHEETPAGE). 1 when the page was added and the
// extension is held by the sheet until UiUnloadSheetExtension; 0 with nothing held when the
// library, an entry, the interface, the open or the page fails, or the sheet refuses the
// page.
BOOL UiLoadSheetExtension(SettingsContext* ctx);
// Closes and releases the extension the sheet holds; 1 when one was held.
BOOL UiUnloadSheetExtension(SettingsContext* ctx);
