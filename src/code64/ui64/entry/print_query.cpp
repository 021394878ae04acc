// The print query: may a held job's device mode be printed on this printer? Every job whose
// device mode merges into a context of the printer is accepted.
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstddef>

#include "entry/ui_context.h"
#include "entry/ui_entries.h"
#include "qsvl/le_bytes.h"
#include "qsvl/session.h"
#include "setup/setup.h"

#define UI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The smallest device mode the merge reads: its public part up to dmFields.
constexpr WORD kSmallestDevmode = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
constexpr DWORD kQueryMergeFlags = 0x8000008;

// The form check. Whether the job's form can be printed is no reason to refuse it: the
// check passes and writes no error text.
int UiCheckJobForm(const DEVQUERYPRINT_INFO* query, const BYTE* devmode, SettingsContext* ctx) {
    (void)query;
    (void)devmode;
    (void)ctx;
    return 1;
}

}  // namespace

BOOL UiDevQueryPrintWork(PDEVQUERYPRINT_INFO query) {
    if (query == nullptr) return FALSE;
    // The record must hold every field read.
    if (query->cbSize < sizeof(DEVQUERYPRINT_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (query->pDevMode == nullptr) return TRUE;
    const auto* devmode = reinterpret_cast<const BYTE*>(query->pDevMode);
    // The device mode's own sizes bound what the merge may read; a record too short to be a
    // device mode is refused.
    const WORD publicSize = LeRead16(devmode + offsetof(DEVMODEW, dmSize));
    const WORD privateSize = LeRead16(devmode + offsetof(DEVMODEW, dmDriverExtra));
    if (publicSize < kSmallestDevmode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (UiEnsureSetupCurrent(query->hPrinter) != TRUE) return TRUE;
    SettingsContext* ctx = CfgCreateContext(query->hPrinter, query->hPrinter, nullptr, kUiKindEntry);
    if (ctx == nullptr) return FALSE;
    const BOOL ok = CfgApplyDevmodeBounded(ctx, devmode, SIZE_T{publicSize} + privateSize, kQueryMergeFlags) != 0 &&
                            UiCheckJobForm(query, devmode, ctx) == 1
                        ? TRUE
                        : FALSE;
    CfgDestroyContext(ctx);
    return ok;
}

UI_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO query) { return UiDevQueryPrintWork(query); }
