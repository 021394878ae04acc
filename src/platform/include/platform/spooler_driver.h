// The spooler's side of the user-interface driver: device capabilities and document
// properties asked through the printer's configuration file, the forms database, and the spooler's own security context
// around printer events. The driver-interface records and codes are in winddiui.h.
#pragma once

#include <platform/spooler.h>
#include <platform/winddi.h>
#include <platform/winddiui.h>

// ---- Access rights used by the driver ----------------------------------------------------
#define SERVER_ALL_ACCESS 0x000F0003
#define PRINTER_READ 0x00020008

// ---- Document properties ---------------------------------------------------------------
// Modes of DocumentPropertiesW; 0 asks for the size of the driver's device mode.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

// ---- Forms database ----------------------------------------------------------------------
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

// Sizes in thousandths of a millimetre.
typedef struct _FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;
    RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
static_assert(sizeof(FORM_INFO_1W) == 40);
static_assert(offsetof(FORM_INFO_1W, pName) == 8);
static_assert(offsetof(FORM_INFO_1W, Size) == 16);
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 24);

extern "C" {

// Asks the printer's user-interface driver (its configuration file, loaded through the
// module map) for a capability; -1 when the printer, its driver or the entry is missing.
int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW* pDevMode);

// The printer's document properties through its user-interface driver (the configuration
// file, loaded through the module map), as the spooler asks them: the driver's
// DrvDocumentPropertySheets without a sheet, or DrvDocumentProperties when it has only that.
// - fMode 0, or no output buffer: the size in bytes of the driver's whole device mode
//   (public and private part), which the output buffer of a later call must hold;
// - DM_IN_BUFFER: the input device mode is merged into the printer's current settings;
// - DM_OUT_BUFFER: the resulting device mode is written to the output buffer;
// - DM_IN_PROMPT: the driver's document sheet is shown through the common property-sheet
//   entry ("CommonPropertySheetUIW" of "compstui.dll", loaded through the module map);
//   IDOK when the person accepted it, IDCANCEL when not. A host without that module
//   refuses the prompt with ERROR_NOT_SUPPORTED.
// Without a sheet the answer is IDOK. A negative answer is a failure, with the last error
// set: a handle that is no printer (a null handle opens pDeviceName instead), a printer
// without a loadable driver or entry, or the driver's refusal.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                DEVMODEW* pDevModeInput, DWORD fMode);

// Level 1 only: the built-in forms in paper-size order, packed with their names behind the
// records; a short buffer answers ERROR_INSUFFICIENT_BUFFER with the size needed.
BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned);

// The spooler's own security context while a driver handles an event: the token of the
// client taken away, and given back (FALSE for a token this call did not hand out).
HANDLE WINAPI RevertToPrinterSelf(void);
BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);

}  // extern "C"
