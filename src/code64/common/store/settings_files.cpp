// Saved-settings files, presets and quality sets. To be completed with the settings
// files: only the default font name of new settings is here.
#include "store/settings_files.h"

#include "settings/item_access.h"
#include "settings/language.h"
#include "store/context_paths.h"
#include "store/ini_access.h"

void StoGetDefaultFontName(SettingsContext* ctx, WCHAR* out) {
    if (out == nullptr) return;
    const char16_t* face = (ctx != nullptr && CfgIsJapaneseResource(ctx)) ? u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"
                                                                          : u"Arial";
    int i = 0;
    for (; face[i] != 0 && i < 31; ++i) out[i] = face[i];
    out[i] = 0;
}

// To be completed with the stamps.
void StoReloadCurrentStamp(SettingsContext* /*ctx*/) {}

LPCWSTR StoGetPrinterSection(SettingsContext* ctx) { return CfgGetPrinterName(ctx); }

void StoFormatQualityKey(WCHAR* out, LONG n) {
    if (out == nullptr) return;
    static const char16_t kPrefix[] = u"QualityList";
    size_t i = 0;
    for (; kPrefix[i] != 0; ++i) out[i] = kPrefix[i];
    char16_t digits[12];
    size_t d = 0;
    unsigned long v = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        digits[d++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0 && d < 11);
    if (n < 0) out[i++] = u'-';
    while (d > 0) out[i++] = digits[--d];
    out[i] = 0;
}

// To be completed with the quality sets and the settings-file loader.
BOOL StoLoadQualityEntry(SettingsContext* /*ctx*/, LONG /*n*/) { return FALSE; }
BOOL StoLoadQualityName(SettingsContext* /*ctx*/, LPCWSTR /*key*/) { return FALSE; }
BOOL StoLoadSettingsFile(HANDLE /*printer*/, LPCWSTR /*path*/, DWORD /*flags*/, SettingsContext* /*ctx*/) {
    return FALSE;
}

// To be completed with the preset slot store and the quality-list files: nothing is
// cached and nothing is stored yet.
LONG StoCachePresetSlot(SettingsContext* /*ctx*/, LPCWSTR /*listKey*/, LONG /*mode*/) { return 0; }
BOOL StoSaveQualityEntry(SettingsContext* /*ctx*/, LONG /*n*/) { return FALSE; }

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
