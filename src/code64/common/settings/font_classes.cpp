// Device font 0 and the substitution table's rows, as the font pages show TrueType faces.
#include "qsvl/font_classes.h"

#include <algorithm>
#include <vector>

#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

constexpr size_t kNameChars = 32;          // units of a font name in a list entry
constexpr size_t kDeviceNameOffset = 4;    // a device-font entry's name follows its id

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

std::u16string CfgFirstDeviceFont(SettingsContext* ctx) {
    const std::vector<std::u16string> fonts = DeviceFonts(ctx);
    return fonts.empty() ? std::u16string() : fonts.front();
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
