// The print query: may a held job's device mode be printed on this printer? Every job whose
// device mode merges into a context of the printer is accepted.
#include <platform/windows.h>
#include <platform/winddiui.h>

#include <cstddef>
#include <cstring>

#include "entry/device_caps.h"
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
// Paper sources fed by hand (DMBIN_MANUAL, DMBIN_ENVMANUAL).
constexpr SHORT kSourceManual = 4;
constexpr SHORT kSourceEnvelopeManual = 6;

// The form check: the job's form is looked up in the forms database, which makes the job's
// device mode name the form it found (position, size and name). Whether the form can be
// printed is no reason to refuse the job: the check passes and writes no error text.
// The matcher works on a whole public device mode; the job's record may be shorter, so it
// works on a copy and only the bytes the record has are written back.
int UiCheckJobForm(const DEVQUERYPRINT_INFO* query, BYTE* devmode, SettingsContext* ctx) {
    const size_t publicSize = LeRead16(devmode + offsetof(DEVMODEW, dmSize));
    const size_t held = publicSize < sizeof(DEVMODEW) ? publicSize : sizeof(DEVMODEW);
    DEVMODEW job{};
    std::memcpy(&job, devmode, held);
    UiForm form{};
    const LONG match = UiMatchForm(query->hPrinter, &job, &form);
    std::memcpy(devmode, &job, held);
    if (match == kFormMadeUp) {
        (void)UiFormPrintable(&form.info, nullptr, 0, ctx);
    } else if (match == kFormFound && ctx->devmode != nullptr) {
        // A form fed by hand is tested against the model's papers.
        const DWORD fields = LeRead32(ctx->devmode + offsetof(DEVMODEW, dmFields));
        const SHORT source = static_cast<SHORT>(LeRead16(ctx->devmode + offsetof(DEVMODEW, dmDefaultSource)));
        if ((fields & DM_DEFAULTSOURCE) != 0 && (source == kSourceManual || source == kSourceEnvelopeManual))
            (void)UiFormPrintable(&form.info, nullptr, 0, ctx);
    }
    return 1;
}

}  // namespace

BOOL UiDevQueryPrintWork(PDEVQUERYPRINT_INFO query) {
    if (query == nullptr) return FALSE;
    // Only the printer handle and the device mode are read: a record too short to hold them is
    // refused, a longer one is taken whatever fields follow.
    if (query->cbSize < offsetof(DEVQUERYPRINT_INFO, pDevMode) + sizeof query->pDevMode) return FALSE;
    if (query->pDevMode == nullptr) return TRUE;
    if (UiEnsureSetupCurrent(query->hPrinter) != TRUE) return TRUE;
    auto* devmode = reinterpret_cast<BYTE*>(query->pDevMode);
    // The device mode's own sizes bound what the merge may read; a record too short to be a
    // device mode is refused.
    const WORD publicSize = LeRead16(devmode + offsetof(DEVMODEW, dmSize));
    const WORD privateSize = LeRead16(devmode + offsetof(DEVMODEW, dmDriverExtra));
    if (publicSize < kSmallestDevmode) return FALSE;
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
