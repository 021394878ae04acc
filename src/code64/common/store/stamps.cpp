// Stamps. To be completed with storing a stamp's items.
#include "store/stamps.h"

#include "settings/item_access.h"
#include "settings/language.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/presets.h"

// To be completed with the stamps.
void StoReloadCurrentStamp(SettingsContext* /*ctx*/) {}

// "StampCount" lives in the section named by the language code of the per-printer
// settings INI.
static LPCWSTR StampCountSection(SettingsContext* ctx) {
    LPCWSTR code = CfgGetLanguageCode(ctx);
    return (code != nullptr && code[0] != 0) ? code : u"us";
}

LONG StoReadStampCount(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    return static_cast<INT>(StoReadIniInt(StampCountSection(ctx), u"StampCount", 0, CfgGetIniPath(ctx)));
}

BOOL StoWriteStampCount(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR text[16];
    unsigned long v = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    WCHAR digits[12];
    int d = 0;
    do {
        digits[d++] = static_cast<WCHAR>(u'0' + v % 10);
        v /= 10;
    } while (v != 0 && d < 11);
    int i = 0;
    if (n < 0) text[i++] = u'-';
    while (d > 0) text[i++] = digits[--d];
    text[i] = 0;
    return StoWriteIniString(StampCountSection(ctx), u"StampCount", text, CfgGetIniPath(ctx));
}

// To be completed with storing the stamp items into "Stamp%d%s" (settings-file transfer).
BOOL StoSaveStamp(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (n != kStampNotCounted && n >= StoReadStampCount(ctx) && !StoWriteStampCount(ctx, n + 1)) return FALSE;
    CfgSetItemEncoded(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
    StoCachePresetSlot(ctx, nullptr, 3);
    return TRUE;
}
