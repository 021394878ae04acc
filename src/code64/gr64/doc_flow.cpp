// Document and page flow. (Being written.)
#include "doc_flow.h"

#include "gr_entry.h"
#include "printer_device.h"

// DrvStartBanding calls this itself for a spooled page whose start was not announced, and gives up
// on FALSE.
extern "C" BOOL APIENTRY DrvStartPage(SURFOBJ* pso) { return GrPdevFromSurface(pso) != nullptr; }
// DrvNextBand returns this result as its own after the last band, so FALSE here fails the band
// loop.
extern "C" BOOL APIENTRY DrvSendPage(SURFOBJ* pso) { return GrPdevFromSurface(pso) != nullptr; }
extern "C" BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR, DWORD) { return GrPdevFromSurface(pso) != nullptr; }
extern "C" BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG) { return GrPdevFromSurface(pso) != nullptr; }

BOOL GrRefreshJobSettings(SettingsContext*, const BYTE*, DWORD, HANDLE, DWORD) { return TRUE; }
BOOL GrBindFilter(PrinterDevice*) { return FALSE; }
GrFilterNameList* GrBuildFilterNames(const PluginList*, const char*) { return nullptr; }
void GrFreeFilterNames(GrFilterNameList*) {}
