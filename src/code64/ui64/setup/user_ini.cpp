// The user preference INI: the hand-over of waiting values, the values derived from the
// locale and the driver's language, and the user-code keys.
#include "setup/user_ini.h"

#include <string>

#include "entry/device_caps.h"
#include "entry/ui_messages.h"
#include "model/public_fields.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/status_bytes.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/install_presets.h"
#include "table_ids.h"

namespace {

// Settles one language, paper, unit and country set per printer, keeps it in the WorkRecord and
// copies it into the settings. UiLoadUserIniDefaults first tries the waiting values, otherwise
// derives them, then applies the driver's overrides and writes the result. UiApplyUserIniSettings
// can repeat that last write later, because the WorkRecord fields outlive the load. UiWriteUserIni
// goes the other way, from settings to file, and at once takes its own values back.
constexpr char16_t kUserIniName[] = u"QXUSER.ini";
// Read defaults that mark a key as missing.
constexpr DWORD kMissing = 0x7FFF;
constexpr WORD kNoLanguageRow = 0xFFFF;
constexpr WORD kLanguageJapanese = 0;
constexpr WORD kPaperLetter = 1;
constexpr WORD kPaperA4 = 9;
constexpr WORD kUnitMetric = 0;
constexpr WORD kUnitInch = 1;
constexpr LONG_PTR kDriverTypeA4 = 0;

// Countries of the Letter-paper and inch regions.
bool IsInchCountry(ULONG_PTR country) { return country == 1 || country == 2 || country == 5; }

// "QXUSER.ini" of the shared settings folder; false when the path cannot be had.
bool UserIniPath(SettingsContext* ctx, WCHAR (&path)[MAX_PATH]) {
    // The builder's result is not looked at; an empty path is the failure signal, so the buffer
    // must be emptied first.
    path[0] = 0;
    StoBuildCommonFolderPath(path, MAX_PATH, kUserIniName, ctx);
    return path[0] != 0;
}

// Decimal digits are plain ASCII, so widening them one character at a time gives correct UTF-16
// text.
void WriteNumber(LPCWSTR section, LPCWSTR key, ULONG_PTR value, LPCWSTR path) {
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    StoWriteIniString(section, key, text.c_str(), path);
}

// An id without a descriptor is passed over, so one missing setting does not stop the writes that
// follow.
void RawWrite(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgWriteItemRaw(ctx, d, value);
}

// Step 4 of the load: the settled values into the settings.
void WriteUserIniSettings(SettingsContext* ctx) {
    const WorkRecord* w = ctx->work;
    RawWrite(ctx, Item::zdmLanguageID, w->userIniLanguage);
    RawWrite(ctx, Item::zdmDspLanguageID, w->userIniLanguage);
    RawWrite(ctx, Item::zdmLocaleID, w->userIniCountry);
    RawWrite(ctx, Item::zdmDspUnit, w->userIniUnit);
    RawWrite(ctx, Item::dmPaperSize, w->userIniPaper);
    // The device mode does not name one paper and hold another.
    CfgSyncPublicFormName(ctx->devmode, ctx);
}

}  // namespace

// Every test comes before the first WorkRecord write, so FALSE leaves the earlier values standing.
// The country is not among the keys; the caller has to supply it.
BOOL UiTakeUserIniValues(LPCWSTR printerName, SettingsContext* ctx) {
    if (printerName == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR path[MAX_PATH];
    if (!UserIniPath(ctx, path) || !StoFileExists(path)) return FALSE;
    // A missing mark reads as 0x7FFF and, like 1, means nothing is waiting; only an explicit 0
    // goes on.
    if (StoReadIniInt(printerName, u"QsvlInstDone", kMissing, path) != 0) return FALSE;
    // Language 0 is a real value (Japanese), so absence needs a marker of its own instead of a
    // default of 0.
    const DWORD language = StoReadIniInt(printerName, u"DispLang", kMissing, path);
    if (language == kMissing) return FALSE;
    WorkRecord* w = ctx->work;
    w->userIniCodeUse = static_cast<BYTE>(StoReadIniInt(printerName, u"UserCode", 0, path));
    w->userIniCodeFixed = static_cast<BYTE>(StoReadIniInt(printerName, u"UserCodeFIX", 0, path));
    StoReadIniString(printerName, u"UserCodeString", u"", w->userIniCodeText, 9, path);
    w->userIniLanguage = static_cast<WORD>(language);
    w->userIniPaper = static_cast<WORD>(StoReadIniInt(printerName, u"DefPaper", 0, path));
    w->userIniUnit = static_cast<WORD>(StoReadIniInt(printerName, u"DefUnit", 0, path));
    // The user code stays in the file: the user-code loads of the set-up and the device sheet
    // read it from there after the hand-over.
    StoWriteIniString(printerName, u"QsvlInstDone", u"1", path);
    return TRUE;
}

BOOL UiComputeUserIniDefaults(LPCWSTR printerName, SettingsContext* ctx) {
    (void)printerName;
    if (ctx == nullptr || ctx->work == nullptr) return TRUE;
    WorkRecord* w = ctx->work;
    WORD language = UiGetUserLanguageIndex();
    // The user's language may have no row of its own (0xFFFF); the driver's language then stands
    // in.
    if (language == kNoLanguageRow) language = UiGetDriverFileLanguage(ctx);
    const WORD country = CfgReadLocaleCountry();
    w->userIniLanguage = language;
    w->userIniCountry = country;
    // Paper and unit follow the same country test: country 2 gives paper 1 and unit 1, country 44
    // gives paper 9 and unit 0.
    w->userIniPaper = IsInchCountry(country) ? kPaperLetter : kPaperA4;
    w->userIniUnit = IsInchCountry(country) ? kUnitInch : kUnitMetric;
    return TRUE;
}

BOOL UiLoadUserIniDefaults(LPCWSTR printerName, SettingsContext* ctx) {
    if (printerName == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR path[MAX_PATH];
    if (!UserIniPath(ctx, path)) return FALSE;
    WorkRecord* w = ctx->work;
    if (UiTakeUserIniValues(printerName, ctx)) {
        // Only values taken from the file touch the user-code settings; the derived branch leaves
        // them as they are.
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, w->userIniCodeUse);
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmLogCode)) CfgSetItemString(ctx, d, w->userIniCodeText);
        CfgWriteUserCodeFix(ctx, w->userIniCodeFixed);
        w->userIniCountry = CfgReadLocaleCountry();
    } else {
        UiComputeUserIniDefaults(printerName, ctx);
        // The derived values are recorded without touching "QsvlInstDone", so they are not
        // mistaken for waiting ones.
        WriteNumber(printerName, u"DispLang", w->userIniLanguage, path);
        WriteNumber(printerName, u"DefPaper", w->userIniPaper, path);
        WriteNumber(printerName, u"DefUnit", w->userIniUnit, path);
    }
    // The installed driver's language wins; a Japanese driver also means A4 and metric.
    const WORD driverLanguage = UiGetDriverFileLanguage(ctx);
    // For example, a settled language 3 with driver language 0 ends as language 0, paper 9, unit
    // 0. With settled 0 and driver 3 only the language changes. When both agree, paper and unit
    // stay as settled.
    if (driverLanguage != w->userIniLanguage) {
        w->userIniLanguage = driverLanguage;
        WriteNumber(printerName, u"DispLang", driverLanguage, path);
        if (driverLanguage == kLanguageJapanese) {
            w->userIniPaper = kPaperA4;
            w->userIniUnit = kUnitMetric;
            WriteNumber(printerName, u"DefPaper", kPaperA4, path);
            WriteNumber(printerName, u"DefUnit", kUnitMetric, path);
        }
    }
    // Runs after the language step so that its A4 has the last word over a Letter paper; the unit
    // is kept.
    if (ctx->modelRecord != nullptr && ctx->modelRecord->driverType == kDriverTypeA4) {
        w->userIniPaper = kPaperA4;
        WriteNumber(printerName, u"DefPaper", kPaperA4, path);
    }
    WriteUserIniSettings(ctx);
    return TRUE;
}

BOOL UiApplyUserIniSettings(SettingsContext* ctx) {
    // The WorkRecord starts zero-filled: a paper of 0 means that no load ran here.
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->userIniPaper == 0) return FALSE;
    WriteUserIniSettings(ctx);
    return TRUE;
}

// Goes by the locale setting, not the live locale that UiComputeUserIniDefaults reads, nor the
// current dmPaperSize.
WORD UiPrinterDefaultPaper(SettingsContext* ctx) {
    return IsInchCountry(CfgGetItemValue(ctx, Item::zdmLocaleID)) ? kPaperLetter : kPaperA4;
}

BOOL UiWriteUserIni(LPCWSTR printerName, SettingsContext* ctx) {
    if (printerName == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    WCHAR path[MAX_PATH];
    if (!UserIniPath(ctx, path)) return FALSE;
    WriteNumber(printerName, u"DispLang", CfgGetItemValue(ctx, Item::zdmLanguageID), path);
    WriteNumber(printerName, u"DefPaper", UiPrinterDefaultPaper(ctx), path);
    WriteNumber(printerName, u"DefUnit", CfgGetItemValue(ctx, Item::zdmDspUnit), path);
    UiWriteUserIniUserCode(printerName, kUserIniCodeFromSettings, ctx);
    // The mark goes last, once all values are in place, since 0 releases them to the next reader.
    StoWriteIniString(printerName, u"QsvlInstDone", u"0", path);
    // Refreshes the WorkRecord and turns the mark to 1; otherwise the next load would take these
    // values as waiting.
    UiTakeUserIniValues(printerName, ctx);
    return TRUE;
}

BOOL UiWriteUserIniUserCode(LPCWSTR printerName, DWORD mode, SettingsContext* ctx) {
    if (printerName == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
    if (mode != kUserIniCodeFromSettings && mode != kUserIniCodeCleared) return FALSE;
    WCHAR path[MAX_PATH];
    if (!UserIniPath(ctx, path)) return FALSE;
    // Both flags drop to 0 before anything can return, so a missing, unused or empty code leaves
    // the file with the code switched off. FALSE in mode 0 therefore still means the keys were
    // reset.
    StoWriteIniString(printerName, u"UserCode", u"0", path);
    StoWriteIniString(printerName, u"UserCodeFIX", u"0", path);
    // Clearing works through the two flags alone; "UserCodeString" is not touched in this mode.
    if (mode == kUserIniCodeCleared) return TRUE;
    StoWriteIniString(printerName, u"UserCodeString", u"", path);
    WCHAR code[10] = {};
    ItemDescriptor* d = CfgFindItem(ctx, Item::zdmLogCode);
    if (d == nullptr || CfgGetItemValue(ctx, Item::zdmLogCodeUse) == 0) return FALSE;
    CfgGetItemString(ctx, d, code);
    if (code[0] == 0) return FALSE;
    StoWriteIniString(printerName, u"UserCode", u"1", path);
    StoWriteIniString(printerName, u"UserCodeFIX", u"1", path);
    StoWriteUserCodeText(printerName, code, path);
    return TRUE;
}

