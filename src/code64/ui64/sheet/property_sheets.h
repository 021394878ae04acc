// The document sheet (printing preferences) and the device sheet (printer properties) as
// the common property-sheet entry runs them, the document-properties calls that work without
// a sheet, and the pages the sheets take from the PageTable. The sheet workers themselves
// (UiDocumentPropertySheetsWork, UiDevicePropertySheetsWork, UiDocumentPropertiesWork,
// UiAdvancedDocumentPropertiesWork, UiPrinterPropertiesWork) are declared with the exports in
// entry/ui_entries.h.
#pragma once

#include <platform/windows.h>
#include <platform/compstui.h>
#include <platform/winddiui.h>

#include "qsvl/context.h"

// Mode flags of the document calls.
constexpr DWORD kUiDmUpdate = 0x1;
constexpr DWORD kUiDmCopy = 0x2;
constexpr DWORD kUiDmPrompt = 0x4;
constexpr DWORD kUiDmModify = 0x8;
constexpr DWORD kUiDmAdvanced = 0x10;
constexpr DWORD kUiDmNoPermission = 0x20;
constexpr DWORD kUiDmUserDefault = 0x40;

// Page flags of the PageTable that pick a sheet's pages.
constexpr DWORD kUiDocumentPages = 0x1;
constexpr DWORD kUiDevicePages = 0x2;

// The device-sheet icon id handed to the sheet library.
constexpr ULONG_PTR kUiSheetIconId = 64082;

// The record of a sheet page of the PageTable: its template from the string module, the page
// procedure with the context, help; kUiSheetPageSize bytes (records of several pages lie back
// to back at that size).
constexpr WORD kUiSheetPageSize = 96;
PROPSHEETPAGEW UiMakeSheetPage(SettingsContext* ctx, HMODULE strings, SHORT pageId);

// One PROPSHEETPAGEW per PageEntry with the page flag whose model node is not disabled, in
// PageTable order, each handed to the sheet library's callback; CommitFlag is cleared first.
// The number of pages the library took; 0 without context, WorkRecord, callback or handle.
DWORD UiAddSheetPages(SettingsContext* ctx, DWORD pageFlag);

// "CommonPropertySheetUIW" of "compstui.dll", loaded for the call and freed after it. The
// entry's answer; -1 when the library or the entry is missing.
LONG UiCallCommonPropertySheet(HWND owner, PFNPROPSHEETUI function, LPARAM param, DWORD* result);

// The document header for the call; with DM_PROMPT the document sheet is shown and the
// answer is the result it reported (1 accepted, 0 cancelled) or -1 when the sheet library
// is missing; without DM_PROMPT the call without a sheet.
LONG UiRunDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                             DWORD mode);

// Document properties without a sheet: merge (DM_MODIFY) and output (DM_UPDATE, DM_COPY) of
// a context made for the call. The device-mode size when there is nothing to do, 1 when done,
// -1 on failure.
LONG UiDocumentPropertiesNoUi(DOCUMENTPROPERTYHEADER* header);
