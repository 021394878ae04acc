// The spooler's side of the user-interface driver: device capabilities asked through the
// printer's configuration file, the forms database, and the spooler's own security context
// around printer events. The driver-interface records and codes are in winddiui.h.
#pragma once

#include <platform/spooler.h>
#include <platform/winddi.h>

// ---- Access rights used by the driver ----------------------------------------------------
#define SERVER_ALL_ACCESS 0x000F0003
#define PRINTER_READ 0x00020008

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

// Level 1 only: the built-in forms in paper-size order, packed with their names behind the
// records; a short buffer answers ERROR_INSUFFICIENT_BUFFER with the size needed.
BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned);

// The spooler's own security context while a driver handles an event: the token of the
// client taken away, and given back (FALSE for a token this call did not hand out).
HANDLE WINAPI RevertToPrinterSelf(void);
BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);

}  // extern "C"
