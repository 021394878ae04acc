// The records and codes the print subsystem hands a printer interface (user-interface)
// driver: the print query, the property-sheet headers, document and printer events,
// device-mode conversion modes, driver upgrade records and the device-capability
// indexes. Layouts are those of 64-bit Windows, checked below.
#pragma once

#include <platform/spooler.h>
#include <platform/wintypes.h>

#include <cstddef>

// DevQueryPrintEx's query: is this job's device mode printable here?
typedef struct _DEVQUERYPRINT_INFO {
    // Two WORDs fill only four bytes, so four bytes of padding follow Level and hPrinter starts at
    // offset 8.
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    // Counts characters of pszErrorStr, not bytes: a buffer of 64 WCHARs is 64 here, though it
    // takes 128 bytes.
    DWORD cchErrorStr;
    // Filled in by the driver with the length its message needs, so a caller whose buffer was too
    // short can grow it and ask again.
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
// 2 + 2 + 4 of padding, three 8-byte pointers and two DWORDs make 40.
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40);
static_assert(offsetof(DEVQUERYPRINT_INFO, Level) == 2);
static_assert(offsetof(DEVQUERYPRINT_INFO, hPrinter) == 8);
static_assert(offsetof(DEVQUERYPRINT_INFO, pDevMode) == 16);
static_assert(offsetof(DEVQUERYPRINT_INFO, pszErrorStr) == 24);
static_assert(offsetof(DEVQUERYPRINT_INFO, cchErrorStr) == 32);
static_assert(offsetof(DEVQUERYPRINT_INFO, cchNeeded) == 36);

// The document property sheet's header (lParam of the PROPSHEETUI_INFO's INIT call).
typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    DEVMODEW* pdmIn;
    DEVMODEW* pdmOut;
    // Size in bytes of the buffer at pdmOut. A DEVMODEW may carry private driver data behind its
    // public part, so sizeof(DEVMODEW) alone can be too small.
    DWORD cbOut;
    DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, hPrinter) == 8);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pszPrinterName) == 16);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pdmIn) == 24);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pdmOut) == 32);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 40);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, fMode) == 44);

// The device property sheet's header.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);
static_assert(offsetof(DEVICEPROPERTYHEADER, hPrinter) == 8);
static_assert(offsetof(DEVICEPROPERTYHEADER, pszPrinterName) == 16);
// A bit of DEVICEPROPERTYHEADER::Flags, to be tested with a mask: the user may look at the
// settings but not change them.
#define DPS_NOPERMISSION 0x0001

// DrvDocumentEvent's event codes (the low 16 bits of iEsc) and answers.
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
// The same value as DOCUMENTEVENT_STARTDOC, so a switch can name only one of the two; ENDDOC and
// ENDDOCPRE share 8 in the same way.
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
// The two POST codes were numbered after the others: ENDDOCPOST is 12 and STARTDOCPOST 13, so the
// values do not give the order in which events happen.
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
// One past QUERYFILTER (14), so a range check on the event code must exclude this value.
#define DOCUMENTEVENT_LAST 15
// Lies above the low 16 bits and is combined with an event code: 0x10005 is STARTDOC with this
// flag, and masking with 0xFFFF gives 5 back.
#define DOCUMENTEVENT_SPOOLED 0x10000
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
// Nonzero like SUCCESS, so an answer must be compared with these values and not tested as true or
// false.
#define DOCUMENTEVENT_FAILURE (-1)

// DrvPrinterEvent's event codes, flags and the attributes-changed record.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_CONFIGURATION_CHANGE 8
#define PRINTER_EVENT_ADD_CONNECTION_NO_UI 9
#define PRINTER_EVENT_DELETE_CONNECTION_NO_UI 10
#define PRINTER_EVENT_CONFIGURATION_UPDATE 11
// A flag, not an event code: its value equals PRINTER_EVENT_ADD_CONNECTION, so the two must be
// kept in separate arguments.
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

typedef struct _PRINTER_EVENT_ATTRIBUTES_INFO {
    // Three DWORDs need no padding, hence 12 bytes.
    DWORD cbSize;
    DWORD dwOldAttributes;
    DWORD dwNewAttributes;
} PRINTER_EVENT_ATTRIBUTES_INFO, *PPRINTER_EVENT_ATTRIBUTES_INFO;
static_assert(sizeof(PRINTER_EVENT_ATTRIBUTES_INFO) == 12);

// DrvConvertDevMode's conversion modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DrvUpgradePrinter's records (level 1 and level 2).
typedef struct _DRIVER_UPGRADE_INFO_1 {
    // Both levels begin with the same two pointers at offsets 0 and 8; the fields from cVersion on
    // exist only at level 2, so the level must be checked before they are read.
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 16);
static_assert(offsetof(DRIVER_UPGRADE_INFO_1, pOldDriverDirectory) == 8);

typedef struct _DRIVER_UPGRADE_INFO_2 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
    // A DWORD between pointers: four bytes of padding follow it, which puts pName at 24 and not
    // 20.
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    // A list of names, each ended by a null and the whole by a second null, so a plain string copy
    // would take only the first; pszzPreviousNames has the same form.
    LPWSTR pDependentFiles;
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
    LPWSTR pszzPreviousNames;
} DRIVER_UPGRADE_INFO_2, *PDRIVER_UPGRADE_INFO_2;
static_assert(sizeof(DRIVER_UPGRADE_INFO_2) == 104);
static_assert(offsetof(DRIVER_UPGRADE_INFO_2, cVersion) == 16);
static_assert(offsetof(DRIVER_UPGRADE_INFO_2, pName) == 24);
static_assert(offsetof(DRIVER_UPGRADE_INFO_2, pszzPreviousNames) == 96);

// DrvDeviceCapabilities' capability indexes and the TrueType answer bits.
#ifndef DC_FIELDS
#define DC_FIELDS 1
// The guard tests DC_FIELDS alone: when another header has defined it first, this whole block is
// skipped, and that header must supply the other indexes too.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
#endif
// Separate bits, so an answer may hold several: 3 means both BITMAP and DOWNLOAD.
#define DCTT_BITMAP 0x0000001L
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L
#define DCTT_DOWNLOAD_OUTLINE 0x0000008L
// Plain values rather than bits: 3 is LPM, not PPM and CPS together.
#define PRINTRATEUNIT_PPM 1
#define PRINTRATEUNIT_CPS 2
#define PRINTRATEUNIT_LPM 3
#define PRINTRATEUNIT_IPM 4

// Exports of a printer interface driver, as the print subsystem calls them.
extern "C" {
typedef BOOL(WINAPI* PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO);
// The ULONG before each PVOID is the byte size of that buffer, input first and then output. The
// result is a signed int so that it can carry DOCUMENTEVENT_FAILURE.
typedef int(WINAPI* PFN_DrvDocumentEvent)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
// The output device mode comes before the input one, the reverse of pdmIn and pdmOut in
// DOCUMENTPROPERTYHEADER. Both have the same type, so the compiler does not notice a swap.
typedef LONG(WINAPI* PFN_DrvDocumentProperties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
typedef LONG(WINAPI* PFN_DrvAdvancedDocumentProperties)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*);
typedef BOOL(WINAPI* PFN_PrinterProperties)(HWND, HANDLE);
// The first argument is a void pointer so that this header needs no declaration of
// PROPSHEETUI_INFO; the driver's function casts it back.
typedef LONG_PTR(WINAPI* PFN_DrvPropertySheets)(void* /* PROPSHEETUI_INFO* */, LPARAM);
}
