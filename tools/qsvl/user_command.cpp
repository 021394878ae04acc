// qsvl user [--ui-language NAME|- | --locale NAME|-]: the user's display language, as the
// system keeps it in the user's registry ("PreferredUILanguages" of HKEY_CURRENT_USER\Control
// Panel\Desktop), and the user's locale (the formats, country and measurement the user chose:
// "LocaleName", "Locale" and "iCountry" of HKEY_CURRENT_USER\Control Panel\International). The
// system draws its own texts in the display language, the frame of a property sheet among
// them; a printer set up under a locale takes its paper and unit (A4 and millimetres in
// Germany, Letter and inches in the United States). NAME is a language name such as "de-DE"
// or "en-US"; "-" removes the choice, so the display language follows the user's locale again,
// and the locale is the machine's again. Without an option both are shown.
#include <platform/windows.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "commands.h"
#include "text.h"

namespace {

constexpr char16_t kDesktopKey[] = u"Control Panel\\Desktop";
constexpr char16_t kPreferred[] = u"PreferredUILanguages";
constexpr char16_t kInternationalKey[] = u"Control Panel\\International";
constexpr const char16_t* kLocaleValues[] = {u"LocaleName", u"Locale", u"iCountry"};

// A language name: two or three letters, then optionally a dash and two letters.
bool IsLanguageName(const std::string& name) {
    const size_t dash = name.find('-');
    const std::string language = name.substr(0, dash);
    const std::string country = dash == std::string::npos ? std::string() : name.substr(dash + 1);
    auto letters = [](const std::string& s) {
        for (char c : s)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        return true;
    };
    if (language.size() < 2 || language.size() > 3 || !letters(language)) return false;
    return dash == std::string::npos || (country.size() == 2 && letters(country));
}

std::string LocaleText(LANGID language, LCTYPE type) {
    WCHAR text[32] = {};
    if (GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), type, text, 32) == 0) return "?";
    return ToUtf8(text);
}

// A language as "de-DE (0x0407)".
std::string Named(LANGID language) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%04x", language);
    return LocaleText(language, LOCALE_SISO639LANGNAME) + "-" + LocaleText(language, LOCALE_SISO3166CTRYNAME) + " (" +
           id + ")";
}

// The user's display language.
std::string Shown() { return Named(GetUserDefaultUILanguage()); }

// The user's locale with its country code.
std::string ShownLocale() {
    WCHAR country[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 7);
    return Named(LANGIDFROMLCID(GetUserDefaultLCID())) + ", country code " + ToUtf8(country);
}

bool SetText(HKEY key, const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

void RemoveLocale(HKEY key) {
    for (const char16_t* name : kLocaleValues) RegDeleteValueW(key, name);
}

// The locale record as it stands (a value missing is an empty text), to put back.
struct LocaleRecord {
    std::u16string values[std::size(kLocaleValues)];
    bool present[std::size(kLocaleValues)] = {};
};

LocaleRecord ReadLocale(HKEY key) {
    LocaleRecord record;
    for (size_t i = 0; i < std::size(kLocaleValues); ++i) {
        WCHAR text[86] = {};
        DWORD type = 0;
        DWORD bytes = sizeof text - sizeof(WCHAR);
        if (RegQueryValueExW(key, kLocaleValues[i], nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            record.present[i] = true;
            record.values[i] = text;
        }
    }
    return record;
}

void PutBack(HKEY key, const LocaleRecord& record) {
    RemoveLocale(key);
    for (size_t i = 0; i < std::size(kLocaleValues); ++i)
        if (record.present[i]) SetText(key, kLocaleValues[i], record.values[i]);
}

bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// qsvl user --locale NAME|-: records the user's locale as the system does (its name, its
// number and its country code) or removes the record.
int RunLocale(const std::string& name) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kInternationalKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "qsvl user: the user's registry cannot be opened\n");
        return 1;
    }
    if (name == "-") {
        RemoveLocale(key);
        RegCloseKey(key);
        std::printf("user locale: %s\n", ShownLocale().c_str());
        return 0;
    }
    if (!IsLanguageName(name) || name.find('-') == std::string::npos) {
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: --locale '%s': not a locale name such as de-DE\n", name.c_str());
        return 2;
    }
    const LocaleRecord before = ReadLocale(key);
    if (!SetText(key, u"LocaleName", FromUtf8(name))) {
        PutBack(key, before);
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: the locale cannot be recorded\n");
        return 1;
    }
    // A name the system does not know is refused, and the locale recorded before stays. A
    // known one is recorded with its number and its own country code.
    const LCID lcid = GetUserDefaultLCID();
    const std::string language = name.substr(0, name.find('-'));
    const std::string country = name.substr(name.find('-') + 1);
    if (!SameLetters(LocaleText(LANGIDFROMLCID(lcid), LOCALE_SISO639LANGNAME), language) ||
        !SameLetters(LocaleText(LANGIDFROMLCID(lcid), LOCALE_SISO3166CTRYNAME), country)) {
        PutBack(key, before);
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: --locale '%s': the system has no such locale\n", name.c_str());
        return 1;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%08x", static_cast<unsigned>(lcid));
    WCHAR code[8] = {};
    GetLocaleInfoW(lcid, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, code, 7);
    const bool recorded = SetText(key, u"Locale", FromUtf8(number)) && SetText(key, u"iCountry", code);
    if (!recorded) PutBack(key, before);
    RegCloseKey(key);
    if (!recorded) {
        std::fprintf(stderr, "qsvl user: the locale cannot be recorded\n");
        return 1;
    }
    std::printf("user locale: %s\n", ShownLocale().c_str());
    return 0;
}

}  // namespace

int RunUser(const Args& args) {
    if (args.empty()) {
        std::printf("user display language: %s\n", Shown().c_str());
        std::printf("user locale: %s\n", ShownLocale().c_str());
        return 0;
    }
    if (args.size() == 2 && args[0] == "--locale") return RunLocale(args[1]);
    if (args.size() != 2 || args[0] != "--ui-language") return kBadUsage;
    const std::string& name = args[1];
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "qsvl user: the user's registry cannot be opened\n");
        return 1;
    }
    if (name == "-") {
        const LONG status = RegDeleteValueW(key, kPreferred);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            std::fprintf(stderr, "qsvl user: the display language cannot be removed (error %ld)\n", static_cast<long>(status));
            return 1;
        }
        std::printf("user display language: %s\n", Shown().c_str());
        return 0;
    }
    if (!IsLanguageName(name)) {
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: --ui-language '%s': not a language name such as de-DE\n", name.c_str());
        return 2;
    }
    // A list of names, each ended by a zero, and the list by one more.
    std::u16string list = FromUtf8(name);
    list.push_back(0);
    list.push_back(0);
    const LONG status = RegSetValueExW(key, kPreferred, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                                       static_cast<DWORD>(list.size() * sizeof(char16_t)));
    if (status != ERROR_SUCCESS) {
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: the display language cannot be recorded (error %ld)\n", static_cast<long>(status));
        return 1;
    }
    // A name the system does not know would leave the locale's language in force: it is taken
    // back and refused.
    const std::string language = name.substr(0, name.find('-'));
    if (!SameLetters(LocaleText(GetUserDefaultUILanguage(), LOCALE_SISO639LANGNAME), language)) {
        RegDeleteValueW(key, kPreferred);
        RegCloseKey(key);
        std::fprintf(stderr, "qsvl user: --ui-language '%s': the system has no such display language\n", name.c_str());
        return 1;
    }
    RegCloseKey(key);
    std::printf("user display language: %s\n", Shown().c_str());
    return 0;
}
