// Locale facts of the platform stand-in. The user's locale is the one recorded in the machine
// root's registry ("LocaleName" of HKEY_CURRENT_USER\Control Panel\International, a name such
// as "de-DE", with its country code "iCountry"), as the system keeps the user's choice of
// formats; without a record it is a fact a test sets (0x0409 by default, country code "1").
// The ANSI code page of the user locale is the machine's code page. Other locales answer from
// the small table below. The user's display language is the first of the user's preferred
// display languages in the registry ("PreferredUILanguages" of HKEY_CURRENT_USER\Control
// Panel\Desktop), else the language of the user's locale.
#include "plat_internal.h"

#include <cstring>

using namespace plat;

namespace {

// One row per locale the stand-in knows: id, English language name, three-letter name,
// ISO 639 and ISO 3166 names, English country name, country code, ANSI and OEM code pages,
// decimal and thousands separators, the short date's order (0 month-day-year, 1 day-month-year,
// 2 year-month-day) and separator.
struct LocaleRow {
    LCID lcid;
    const char16_t* language;
    const char16_t* abbreviation;
    const char16_t* iso639;
    const char16_t* iso3166;
    const char16_t* country;
    const char16_t* countryCode;
    UINT ansiCodePage;
    UINT oemCodePage;
    const char16_t* decimal;
    const char16_t* thousand;
    const char16_t* dateOrder;
    const char16_t* dateSeparator;
};

constexpr LocaleRow kLocales[] = {
    {0x0409, u"English", u"ENU", u"en", u"US", u"United States", u"1", 1252, 437, u".", u",", u"0", u"/"},
    {0x0809, u"English", u"ENG", u"en", u"GB", u"United Kingdom", u"44", 1252, 850, u".", u",", u"1", u"/"},
    {0x0411, u"Japanese", u"JPN", u"ja", u"JP", u"Japan", u"81", 932, 932, u".", u",", u"2", u"/"},
    {0x0407, u"German", u"DEU", u"de", u"DE", u"Germany", u"49", 1252, 850, u",", u".", u"1", u"."},
    {0x040C, u"French", u"FRA", u"fr", u"FR", u"France", u"33", 1252, 850, u",", u"\u00A0", u"1", u"/"},
    {0x0410, u"Italian", u"ITA", u"it", u"IT", u"Italy", u"39", 1252, 850, u",", u".", u"1", u"/"},
};

const LocaleRow* FindLocale(LCID lcid) {
    for (const LocaleRow& row : kLocales)
        if (row.lcid == lcid) return &row;
    return nullptr;
}

std::u16string Number(UINT value) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

// The locale of a language name such as "de-DE" (or "de", the first locale of that
// language); 0 when the table has none.
LCID LocaleOfName(std::u16string_view name) {
    const size_t dash = name.find(u'-');
    const std::u16string_view language = name.substr(0, dash);
    const std::u16string_view country = dash == std::u16string_view::npos ? std::u16string_view() : name.substr(dash + 1);
    auto same = [](std::u16string_view a, std::u16string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const char16_t x = (a[i] >= u'A' && a[i] <= u'Z') ? static_cast<char16_t>(a[i] + 32) : a[i];
            const char16_t y = (b[i] >= u'A' && b[i] <= u'Z') ? static_cast<char16_t>(b[i] + 32) : b[i];
            if (x != y) return false;
        }
        return true;
    };
    for (const LocaleRow& row : kLocales)
        if (same(row.iso639, language) && (country.empty() || same(row.iso3166, country))) return row.lcid;
    return 0;
}

// The first preferred display language of the user's registry, as a locale; 0 when none is
// recorded or the table does not know it.
LCID PreferredUiLocale() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    WCHAR names[261] = {};  // the list of names; only the first is used
    DWORD type = 0;
    DWORD bytes = sizeof names - sizeof(WCHAR);
    const LONG status = RegQueryValueExW(key, u"PreferredUILanguages", nullptr, &type, reinterpret_cast<BYTE*>(names), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_MULTI_SZ && type != REG_SZ)) return 0;
    names[bytes / sizeof(WCHAR) < 260 ? bytes / sizeof(WCHAR) : 260] = 0;
    return LocaleOfName(names);
}

// A text value of the user's "Control Panel\International" key; empty when there is none.
std::u16string InternationalValue(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    WCHAR text[86] = {};
    DWORD type = 0;
    DWORD bytes = sizeof text - sizeof(WCHAR);
    const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    text[bytes / sizeof(WCHAR) < 85 ? bytes / sizeof(WCHAR) : 85] = 0;
    return text;
}

// The user's locale recorded in the registry; 0 when none is recorded or the table does not
// know it.
LCID RecordedUserLocale() {
    const std::u16string name = InternationalValue(u"LocaleName");
    return name.empty() ? 0 : LocaleOfName(name);
}

}  // namespace

extern "C" {

LCID WINAPI GetUserDefaultLCID() {
    const LCID recorded = RecordedUserLocale();
    return recorded != 0 ? recorded : CurrentFacts().userLocale;
}

LCID WINAPI GetSystemDefaultLCID() { return CurrentFacts().userLocale; }

LANGID WINAPI GetUserDefaultLangID() { return LANGIDFROMLCID(GetUserDefaultLCID()); }

LANGID WINAPI GetSystemDefaultLangID() { return LANGIDFROMLCID(GetSystemDefaultLCID()); }

LANGID WINAPI GetUserDefaultUILanguage() {
    const LCID preferred = PreferredUiLocale();
    return LANGIDFROMLCID(preferred != 0 ? preferred : GetUserDefaultLCID());
}

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    const Facts facts = CurrentFacts();
    const LCID recorded = RecordedUserLocale();
    const LCID user = recorded != 0 ? recorded : facts.userLocale;
    const bool userDefault =
        Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT || Locale == 0 || Locale == user;
    const LCID lcid = userDefault ? user : Locale;
    const LocaleRow* row = FindLocale(lcid == LOCALE_INVARIANT ? 0x0409 : lcid);
    if (row == nullptr || cchData < 0 || (cchData > 0 && lpLCData == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool overrides = userDefault && !(LCType & LOCALE_NOUSEROVERRIDE);
    const bool asNumber = (LCType & LOCALE_RETURN_NUMBER) != 0;
    const DWORD type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);

    std::u16string text;
    bool numeric = false;
    DWORD number = 0;
    switch (type) {
        case LOCALE_ILANGUAGE: {
            static const char16_t kHex[] = u"0123456789abcdef";
            for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(lcid >> shift) & 15];
            numeric = true;
            number = LANGIDFROMLCID(lcid);
            break;
        }
        case LOCALE_SLANGUAGE:
        case LOCALE_SENGLANGUAGE: text = row->language; break;
        case LOCALE_SABBREVLANGNAME: text = row->abbreviation; break;
        case LOCALE_SISO639LANGNAME: text = row->iso639; break;
        case LOCALE_SISO3166CTRYNAME: text = row->iso3166; break;
        case LOCALE_SENGCOUNTRY: text = row->country; break;
        case LOCALE_SDECIMAL: text = row->decimal; break;
        case LOCALE_STHOUSAND: text = row->thousand; break;
        case LOCALE_SDATE: text = row->dateSeparator; break;
        case LOCALE_IDATE:
            text = row->dateOrder;
            numeric = true;
            number = static_cast<DWORD>(text[0] - u'0');
            break;
        case LOCALE_ICOUNTRY:
            // A recorded locale carries its own country code (the locale's, unless recorded).
            if (!overrides) text = row->countryCode;
            else if (recorded == 0) text = facts.country;
            else if ((text = InternationalValue(u"iCountry")).empty()) text = row->countryCode;
            numeric = true;
            for (char16_t c : text) number = (c >= u'0' && c <= u'9') ? number * 10 + (c - u'0') : number;
            break;
        case LOCALE_IDEFAULTANSICODEPAGE:
            number = userDefault ? facts.ansiCodePage : row->ansiCodePage;
            text = Number(number);
            numeric = true;
            break;
        case LOCALE_IDEFAULTCODEPAGE:
            number = userDefault ? (facts.ansiCodePage == 932 ? 932 : row->oemCodePage) : row->oemCodePage;
            text = Number(number);
            numeric = true;
            break;
        default: SetLastError(ERROR_INVALID_FLAGS); return 0;
    }
    if (asNumber) {
        if (!numeric) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        constexpr int kNumberSize = sizeof(DWORD) / sizeof(WCHAR);
        if (cchData == 0) return kNumberSize;
        if (cchData < kNumberSize) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpLCData, &number, sizeof number);
        return kNumberSize;
    }
    const int needed = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return needed;
    if (cchData < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), static_cast<size_t>(needed) * sizeof(WCHAR));
    return needed;
}

}  // extern "C"
