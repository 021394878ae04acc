// Font names of the font lists and the substitution table's rows, as the font pages show
// TrueType faces.
#include "qsvl/font_classes.h"

#include <algorithm>

#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

constexpr size_t kNameChars = 32;  // units of a font name in a list entry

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
