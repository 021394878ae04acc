// The printer's records of its display language, made to follow its installed driver.
#include "setup/driver_language.h"

#include <string_view>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/devmode_merge.h"
#include "settings/language.h"
#include "setup/install_defaults.h"
#include "setup/preset_lists.h"
#include "setup/printer_data.h"
#include "setup/setup.h"
#include "setup/user_ini.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/presets.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

constexpr DWORD kTextChars = 261;
// The standard preset's name and comment, as the driver's preset file gives them in each
// display language.
constexpr UINT kStandardPresetName = 13790;
constexpr UINT kStandardPresetComment = 13791;

void SetBoth(SettingsContext* ctx, DWORD language) {
    CfgSetItemValue(ctx, Item::zdmLanguageID, language);
    CfgSetItemValue(ctx, Item::zdmDspLanguageID, language);
    // The language section's name follows (it is kept in the work record once asked for).
    CfgCacheLanguageCode(ctx);
}

// The standard entry's name and comment in the context's display language.
struct StandardEntryTexts {
    WCHAR name[kTextChars] = {};
    WCHAR comment[kTextChars] = {};
    explicit StandardEntryTexts(SettingsContext* ctx) {
        CfgLoadResourceText(ctx, kStandardPresetName, name, kTextChars, FALSE);
        CfgLoadResourceText(ctx, kStandardPresetComment, comment, kTextChars, FALSE);
    }
};

// The preset list's standard entry (slot 0, built in) carries the name and comment the
// driver gave it in the old language; while a person has not renamed it, it takes those of
// the new one.
void RenameStandardEntry(SettingsContext* ctx, const StandardEntryTexts& old, const StandardEntryTexts& now) {
    if (StoReadPresetCount(ctx) < 1 || !StoIsBuiltInPreset(ctx, 0) || old.name[0] == 0 || now.name[0] == 0) return;
    LPCWSTR section = StoGetPrinterSection(ctx);
    LPCWSTR ini = CfgGetIniPath(ctx);
    WCHAR key[32];
    WCHAR text[kTextChars] = {};
    StoFormatPresetKey(key, 0, 1);
    StoReadIniString(section, key, u"", text, kTextChars, ini);
    if (std::u16string_view(text) != old.name) return;
    StoWriteIniString(section, key, now.name, ini);
    StoFormatPresetKey(key, 0, 2);
    StoReadIniString(section, key, u"", text, kTextChars, ini);
    if (std::u16string_view(text) == old.comment) StoWriteIniString(section, key, now.comment, ini);
}

}  // namespace

bool UiGetPrinterLanguage(HANDLE printer, DWORD* language) {
    WCHAR name[MAX_PATH] = {};
    if (printer == nullptr || language == nullptr || !UiGetHelpFileNameFor(name, MAX_PATH, printer) || name[0] == 0)
        return false;
    *language = CfgFileLanguageNumber(name);
    return true;
}

BOOL UiFollowDriverLanguage(HANDLE printer, SettingsContext* ctx) {
    if (printer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD driver = UiGetDriverFileLanguage(ctx);
    DWORD recorded = 0;
    if (UiGetPrinterLanguage(printer, &recorded) && recorded == driver) return FALSE;
    // The help file's name first: the graphics driver's texts are loaded by it.
    if (!UiWriteHelpFileName(ctx)) return FALSE;
    const StandardEntryTexts before(ctx);
    SetBoth(ctx, driver);
    // Texts are loaded from the string module of the new language from here on.
    CfgFreeResourceModules(ctx);
    RenameStandardEntry(ctx, before, StandardEntryTexts(ctx));
    // The lists of the new language section (custom sizes, stamps, colour profiles), as the
    // installation copies them; lists the section already has are kept.
    UiMergeInstallDefaultsIni(printer, 0, 0, ctx);
    UiWriteUserIniLanguage(UiGetPrinterSectionName(nullptr, ctx), static_cast<WORD>(driver), ctx);
    return TRUE;
}

BOOL UiApplyPrinterLanguage(HANDLE printer, SettingsContext* ctx, BYTE* devmode, DWORD size) {
    DWORD language = 0;
    // Only a whole device mode of this driver: the change is written back at its full size.
    if (ctx == nullptr || ctx->devmode == nullptr || devmode == nullptr || size < kDevmodeSize ||
        !UiGetPrinterLanguage(printer, &language))
        return FALSE;
    if (CfgCopyDevmodePartsBounded(devmode, size, ctx->devmode) <= 0) return FALSE;
    if (CfgGetItemValue(ctx, Item::zdmLanguageID) == language && CfgGetItemValue(ctx, Item::zdmDspLanguageID) == language)
        return FALSE;
    SetBoth(ctx, language);
    return CfgCopyDevmodePartsBounded(ctx->devmode, kDevmodeSize, devmode) > 0 ? TRUE : FALSE;
}
