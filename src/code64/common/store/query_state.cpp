// Least forms of the bidirectional query state: the flag tests and the section
// deletion work on the state INI in the common folder; the import of the kept state
// is to be completed with the saved-settings import.
#include "store/query_state.h"

#include <platform/windows.h>

#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/paths.h"

namespace {

bool StateIniPath(SettingsContext* ctx, WCHAR* path) {
    StoBuildCommonFolderPath(path, MAX_PATH, u"QXSTATE.ini", ctx);
    return path[0] != 0;
}

}  // namespace

BOOL StoIsBidiFlagInIni(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (printer == nullptr || !StateIniPath(ctx, path)) return FALSE;
    return StoReadIniInt(printer, u"BidiFlag", 0, path) != 0 ? TRUE : FALSE;
}

// To be completed with the import of the state INI (saved-settings import).
BOOL StoLoadPrinterStateIni(SettingsContext* /*ctx*/) { return FALSE; }

BOOL StoRewriteBidiFlag(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    BYTE value[4] = {};
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"BidiFlag"), &type, value, sizeof value, &needed) !=
        ERROR_SUCCESS)
        return FALSE;
    return SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"BidiFlag"), type, value, needed) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

void StoClearPrinterStateSection(SettingsContext* ctx) {
    WCHAR path[MAX_PATH];
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (printer != nullptr && StateIniPath(ctx, path)) StoWriteIniString(printer, nullptr, nullptr, path);
}
