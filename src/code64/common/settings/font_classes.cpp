// Class printer fonts of TrueType faces the substitution table does not name.
#include "qsvl/font_classes.h"

#include <platform/gdi.h>
#include <platform/user.h>

#include <algorithm>

#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

constexpr size_t kNameChars = 32;          // units of a font name in a list entry
constexpr size_t kDeviceNameOffset = 4;    // a device-font entry's name follows its id
constexpr char16_t kVerticalMark = u'@';

std::vector<std::u16string> DeviceFonts(SettingsContext* ctx) {
    std::vector<std::u16string> names;
    if (ctx == nullptr) return names;
    SIZE_T size = 0;
    const auto* list =
        static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmDeviceFont)), &size));
    const auto count = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmDeviceFontNum));
    for (LONG i = 0; list != nullptr && i < count && (static_cast<size_t>(i) + 1) * kDeviceFontEntrySize <= size; ++i)
        names.push_back(CfgFontNameAt(list + static_cast<size_t>(i) * kDeviceFontEntrySize + kDeviceNameOffset));
    return names;
}

std::vector<std::u16string_view> Words(std::u16string_view name) {
    std::vector<std::u16string_view> words;
    size_t at = 0;
    while (at < name.size()) {
        const size_t start = name.find_first_not_of(u' ', at);
        if (start == std::u16string_view::npos) break;
        const size_t end = std::min(name.find(u' ', start), name.size());
        words.push_back(name.substr(start, end - start));
        at = end;
    }
    return words;
}

bool HasWord(const std::vector<std::u16string_view>& words, std::u16string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
    auto* out = reinterpret_cast<std::vector<CfgTrueTypeFamily>*>(param);
    if (font == nullptr || out == nullptr) return 1;
    if ((fontType & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == kVerticalMark) return 1;
    std::u16string face(font->lfFaceName);
    if (face.size() > kNameChars) face.resize(kNameChars);
    const bool seen =
        std::any_of(out->begin(), out->end(), [&](const CfgTrueTypeFamily& f) { return f.face == face; });
    if (!seen) out->push_back({face, CfgFontClassOf(font->lfPitchAndFamily, font->lfCharSet)});
    return 1;
}

}  // namespace

std::u16string CfgFontNameAt(const BYTE* field) {
    std::u16string name;
    for (size_t i = 0; i < kNameChars; ++i) {
        const auto c = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
        if (c == 0) break;
        name += c;
    }
    return name;
}

CfgFontClass CfgFontClassOf(BYTE pitchAndFamily, BYTE charSet) {
    if (charSet == SYMBOL_CHARSET) return CfgFontClass::Symbol;
    if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return CfgFontClass::Mono;
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return CfgFontClass::Serif;
    return CfgFontClass::Sans;
}

std::u16string CfgFirstDeviceFont(SettingsContext* ctx) {
    const std::vector<std::u16string> fonts = DeviceFonts(ctx);
    return fonts.empty() ? std::u16string() : fonts.front();
}

std::u16string CfgClassPrinterFont(SettingsContext* ctx, CfgFontClass fontClass) {
    const std::vector<std::u16string> fonts = DeviceFonts(ctx);
    if (fonts.empty()) return {};
    std::u16string_view word;
    switch (fontClass) {
    case CfgFontClass::Serif: word = u"Serif"; break;
    case CfgFontClass::Mono: word = u"Mono"; break;
    case CfgFontClass::Symbol: word = u"Symbol"; break;
    case CfgFontClass::Sans: return fonts.front();
    }
    const std::u16string* best = nullptr;
    size_t bestWords = 0;
    for (const std::u16string& name : fonts) {
        const auto words = Words(name);
        if (!HasWord(words, word)) continue;
        if (fontClass == CfgFontClass::Serif && HasWord(words, u"Sans")) continue;
        if (best == nullptr || words.size() < bestWords) {
            best = &name;
            bestWords = words.size();
        }
    }
    return best != nullptr ? *best : fonts.front();
}

bool CfgFontTableRow(SettingsContext* ctx, std::u16string_view face, std::u16string* printerFont) {
    if (ctx == nullptr) return false;
    SIZE_T size = 0;
    const auto* table =
        static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmFontTable)), &size));
    const auto count = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmFontTableNum));
    const std::u16string_view wanted = face.substr(0, std::min(face.size(), kNameChars));
    for (LONG i = 0; table != nullptr && i < count && (static_cast<size_t>(i) + 1) * kFontTableEntrySize <= size; ++i) {
        const BYTE* row = table + static_cast<size_t>(i) * kFontTableEntrySize;
        if (CfgFontNameAt(row) != wanted) continue;
        if (printerFont != nullptr) *printerFont = CfgFontNameAt(row + kFontTableEntrySize / 2);
        return true;
    }
    return false;
}

std::vector<CfgTrueTypeFamily> CfgMachineTrueTypeFamilies() {
    std::vector<CfgTrueTypeFamily> families;
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (dc == nullptr) return families;
    EnumFontFamiliesW(dc, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&families));
    ReleaseDC(desktop, dc);
    return families;
}
