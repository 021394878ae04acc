// qsvl user [--ui-language NAME|-]: the user's display language, as the system keeps it in the
// user's registry ("PreferredUILanguages" of HKEY_CURRENT_USER\Control Panel\Desktop). The
// system draws its own texts in it, the frame of a property sheet among them. NAME is a
// language name such as "de-DE" or "en-US"; "-" removes the choice, so the language of the
// user's locale counts again. Without an option the current display language is shown.
#include <platform/windows.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "text.h"

namespace {

constexpr char16_t kDesktopKey[] = u"Control Panel\\Desktop";
constexpr char16_t kPreferred[] = u"PreferredUILanguages";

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

// The user's display language as "de-DE (0x0407)".
std::string Shown() {
    const LANGID language = GetUserDefaultUILanguage();
    char id[16];
    std::snprintf(id, sizeof id, "0x%04x", language);
    return LocaleText(language, LOCALE_SISO639LANGNAME) + "-" + LocaleText(language, LOCALE_SISO3166CTRYNAME) + " (" +
           id + ")";
}

bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

}  // namespace

int RunUser(const Args& args) {
    if (args.empty()) {
        std::printf("user display language: %s\n", Shown().c_str());
        return 0;
    }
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
