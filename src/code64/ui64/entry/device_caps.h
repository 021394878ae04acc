// Device capabilities (DrvDeviceCapabilities): every DC_ index, answered from compiled-in
// values, the template context, the printer's data and stored device mode, or a context of
// the printer with the caller's device mode merged in; and the forms-database matching the
// print query uses.
#pragma once

#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include "qsvl/context.h"

// GDI_ERROR of a capability answer.
constexpr DWORD kCapsError = 0xFFFFFFFF;

// Output element sizes in bytes of the list capabilities (a null buffer asks the count; a
// buffer receives count elements of this size and nothing beyond).
constexpr DWORD kCapsBinNameChars = 24;
constexpr DWORD kCapsPaperNameChars = 64;
constexpr DWORD kCapsMediaNameChars = 64;
constexpr DWORD kCapsPersonalityChars = 32;
// Bytes of one output element of the index, 0 for an index that writes no list.
DWORD UiCapabilityElementSize(DWORD index);

DWORD UiDeviceCapabilitiesWork(HANDLE printer, LPWSTR deviceName, DWORD index, void* output, DEVMODEW* devmode);
DWORD UiCapabilityFromContext(HANDLE printer, LPWSTR ignored, DWORD index, void* output, DEVMODEW* devmode);
DWORD UiCapabilityFromPrinterDevmode(HANDLE printer, LPWSTR ignored, DWORD index);
// The printer's stored device mode into a buffer of kDevmodeSize bytes; 1 when copied.
BOOL UiReadPrinterDevmode(HANDLE printer, BYTE* buffer);
BOOL UiIsColorDevice(BYTE colorLockBits, const BYTE* devmode);
BOOL UiTestBit(DWORD value, DWORD bit);
// "PPM" of the driver's section of the model INI.
DWORD UiReadPrintRate(HANDLE printer);

// The forms database (level 1) in a new block and its count; null on any failure.
FORM_INFO_1W* UiEnumForms(HANDLE printer, DWORD* count);
// Answers of UiMatchForm.
constexpr LONG kFormFound = 0;
constexpr LONG kFormMadeUp = 1;
constexpr LONG kFormNothing = 2;
// A form record with its own copy of the name.
struct UiForm {
    FORM_INFO_1W info;
    WCHAR name[CCHFORMNAME + 1];
};
LONG UiMatchForm(HANDLE printer, DEVMODEW* devmode, UiForm* form);
BOOL UiFormPrintable(const FORM_INFO_1W* form, void* ignored, DWORD flag, SettingsContext* ctx);
