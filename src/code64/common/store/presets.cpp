// Presets and quality sets. To be completed with the preset slot store and the
// quality-list files.
#include "store/presets.h"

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

// To be completed with the preset slot store and the quality-list files: nothing is
// cached and nothing is stored yet.
LONG StoCachePresetSlot(SettingsContext* /*ctx*/, LPCWSTR /*listKey*/, LONG /*mode*/) { return 0; }
BOOL StoSaveQualityEntry(SettingsContext* /*ctx*/, LONG /*n*/) { return FALSE; }

