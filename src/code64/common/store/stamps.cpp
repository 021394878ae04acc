// Stamps.
#include "store/stamps.h"

#include "model/judge_eval.h"
#include "model/validity.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/code_tables.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include <initializer_list>

#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/list_sections.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/settings_files.h"

namespace {

// "StampCount" lives in the section named by the language code of the per-printer
// settings INI.
LPCWSTR StampCountSection(SettingsContext* ctx) {
    // The section follows the language code, so the count and the stamps are kept apart for each
    // language; a null or empty code falls back to "us".
    LPCWSTR code = CfgGetLanguageCode(ctx);
    return (code != nullptr && code[0] != 0) ? code : u"us";
}

}  // namespace

// Joins prefix, decimal number and language code: "Stamp", 3 and "us" give "Stamp3us". The buffer
// must hold 48 characters; a longer name is cut at 47 to leave room for the terminator.
void StoFormatListSection(WCHAR* out, LPCWSTR prefix, LONG n, SettingsContext* ctx) {
    if (out == nullptr) return;
    WCHAR digits[16];
    StoFormatDecimal(digits, n);
    size_t i = 0;
    for (LPCWSTR part : {prefix, static_cast<LPCWSTR>(digits), StampCountSection(ctx)})
        for (size_t k = 0; part != nullptr && part[k] != 0 && i + 1 < 48; ++k) out[i++] = part[k];
    out[i] = 0;
}

LONG StoReadStampCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    // A missing key reads as 0, an empty list.
    return static_cast<INT>(StoReadIniInt(StampCountSection(ctx), u"StampCount", 0, CfgGetIniPath(ctx)));
}

BOOL StoWriteStampCount(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR text[16];
    StoFormatDecimal(text, n);
    return StoWriteIniString(StampCountSection(ctx), u"StampCount", text, CfgGetIniPath(ctx));
}

void StoFormatStampSection(WCHAR* out, LONG n, SettingsContext* ctx) { StoFormatListSection(out, u"Stamp", n, ctx); }

BOOL StoLoadStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR section[48];
    StoFormatStampSection(section, n, ctx);
    // A stamp without a section (past the list, or never stored) loads nothing.
    WCHAR version[16] = {};
    StoReadIniString(section, u"VstVersion", u"", version, 16, CfgGetIniPath(ctx));
    BOOL loaded = FALSE;
    if (version[0] != 0) {
        // The load takes no section argument, so the scope names the stamp's section for the
        // length of this block.
        PrinterSectionScope scope(ctx, section);
        StoLoadSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx);
        // The last error decides, not the call's answer, because a rejected header reads nothing
        // and can still answer 1.
        loaded = CfgGetLastError(ctx) == kSfErrorNone ? TRUE : FALSE;
    }
    // Set after the load, and also when nothing was loaded, so the context ends up with the number
    // asked for.
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
    return loaded;
}

BOOL StoSaveStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr || n < 0) return FALSE;
    WCHAR section[48];
    StoFormatStampSection(section, n, ctx);
    BOOL stored = TRUE;
    // Held from reading the count until the section is written. With a count of 3, storing stamp 5
    // raises it to 6. A failed count write makes the answer FALSE but does not stop the store.
    StoAcquireSetupMutex(ctx);
    // A stamp stored at or past the end of the list extends the list to it.
    if (n != kStampNotCounted && n >= StoReadStampCount(ctx) && !StoWriteStampCount(ctx, n + 1)) stored = FALSE;
    // Must precede the store, so that the context already carries this number when its items are
    // written.
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
    {
        PrinterSectionScope scope(ctx, section);
        if (!StoSaveSettingsFile(ctx->printer, CfgGetIniPath(ctx), SF_STAMP, ctx)) stored = FALSE;
    }
    StoReleaseSetupMutex(ctx);
    StoCachePresetSlot(ctx, nullptr, 3);
    return stored;
}

// Does nothing while the watermark selection is 0 or the kind is outside its domain. The load's
// answer is dropped.
void StoReloadCurrentStamp(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return;
    if (CfgGetItemDecoded(ctx, Item::zdmFuncSelectWaterMark) == 0) return;
    const DWORD kind = static_cast<DWORD>(CfgGetItemDecoded(ctx, Item::zdmWmKind));
    if (!CfgIsValueInItemDomain(Item::zdmWmKind, kind)) return;
    StoLoadStamp(ctx, static_cast<LONG>(CfgGetItemDecoded(ctx, Item::zdmWmID)));
}
