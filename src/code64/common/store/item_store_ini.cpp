// Items kept in the per-printer settings INI: numbers as decimal text formatted by kind,
// texts as text, each key in the item's section (its override, else the printer's name).
// An INI path without a drive letter makes reads and writes successful no-ops.
#include <platform/windows.h>

#include <string>

#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/ini8_text.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/paths.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kNumberChars = 15;

bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }
bool IsTextKind(DWORD kind) { return kind == 7 || kind == 8 || kind == 10 || kind == 11; }

bool IsDrivePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

LPCWSTR SectionOf(SettingsContext* ctx, const ItemDescriptor* d) {
    return d->sectionOverride ? d->sectionOverride : CfgGetPrinterName(ctx);
}

DWORD ReadText(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, WCHAR* buffer, DWORD size, LPCWSTR path,
               const char* image, DWORD* resume) {
    if (image != nullptr) return StoReadIni8String(key, fallback, buffer, size, image, resume);
    return StoReadIniString(section, key, fallback, buffer, size, path);
}

// The decimal conversion of the platform: leading blanks, a sign and the digits up to the
// first character that is none; text without digits reads as 0. A number outside
// -2147483648..4294967295 is refused: it has no 32-bit value to take, and a clamped one
// would be another setting value.
bool ParseNumber(const WCHAR* text, DWORD& value) {
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n' || text[i] == u'\v' ||
           text[i] == u'\f')
        ++i;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
    unsigned long long magnitude = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - u'0');
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (negative && magnitude > 0x80000000ull) return false;
    value = static_cast<DWORD>(negative ? 0ull - magnitude : magnitude);
    return true;
}

// The number as the item's kind holds it; a number the item cannot hold is refused rather
// than wrapped. `negative` tells -1 from 4294967295.
bool Narrow(const ItemDescriptor* d, DWORD number, bool negative, ULONG_PTR& value) {
    const DWORD kind = ItemKind(d->typeWord);
    const long long wide = negative ? static_cast<long long>(static_cast<LONG>(number)) : static_cast<long long>(number);
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 5:
        if (!CfgItemValueFits(d->typeWord, wide)) return false;
        value = kind == 1 || kind == 2 ? static_cast<DWORD>(static_cast<LONG>(wide)) : static_cast<DWORD>(wide);
        return true;
    case 3:
    case 6: value = number; return true;
    default: break;
    }
    if (IsBitKind(kind)) {
        // A switch is on for any number but 0 (another writer may store -1 for on); it is
        // kept as 1.
        value = number != 0 ? 1 : 0;
        return true;
    }
    return false;
}

bool IsNegative(const WCHAR* text) {
    while (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n' || *text == u'\v' || *text == u'\f')
        ++text;
    return *text == u'-';
}

std::u16string Decimal(unsigned long long magnitude, bool negative) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

// "%d" for kinds 1 and 2 and bits, "%u" for 4 and 5, "%ld" for 3, "%lu" for 6.
std::u16string FormatNumber(const ItemDescriptor* d, ULONG_PTR raw) {
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD word = static_cast<DWORD>(raw);
    if (kind == 1 || kind == 2 || kind == 3 || IsBitKind(kind)) {
        const LONG number = static_cast<LONG>(word);
        const long long wide = number;
        return Decimal(static_cast<unsigned long long>(wide < 0 ? -wide : wide), wide < 0);
    }
    return Decimal(word, false);
}

BOOL ReadSentinelText(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR section, LPCWSTR path, const char* image,
                      DWORD* resume) {
    // The default is size + 9 asterisks: it tells an absent key from a present empty one.
    const DWORD size = ItemSize(d->typeWord);
    const std::u16string stars(size + 9, u'*');
    std::u16string buffer(size + 10, u'\0');
    const DWORD n = ReadText(section, d->valueName, stars.c_str(), buffer.data(), size + 10, path, image, resume);
    if (n == 0) return CfgSetItemString(ctx, d, u"") != nullptr ? TRUE : FALSE;
    if (stars == buffer.c_str()) return FALSE;
    if (buffer.size() > size) buffer[size] = 0;
    return CfgSetItemString(ctx, d, buffer.c_str()) != nullptr ? TRUE : FALSE;
}

}  // namespace

BOOL StoReadItemFromIni(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath, const char* sectionImage,
                        DWORD* resume) {
    if (ctx == nullptr || d == nullptr) return FALSE;
    if (!IsDrivePath(iniPath) || d->valueName == nullptr || d->valueName[0] == 0) return TRUE;
    LPCWSTR section = SectionOf(ctx, d);
    if (section == nullptr) return FALSE;
    const DWORD kind = ItemKind(d->typeWord);
    if (IsTextKind(kind)) {
        if (CfgIsSentinelTextItem(d->id)) return ReadSentinelText(ctx, d, section, iniPath, sectionImage, resume);
        const DWORD size = ItemSize(d->typeWord);
        if (size == 0) return FALSE;
        std::u16string buffer(size, u'\0');
        const DWORD n = ReadText(section, d->valueName, u"", buffer.data(), size, iniPath, sectionImage, resume);
        if (n == 0 || buffer[0] == 0) return FALSE;
        return CfgSetItemString(ctx, d, buffer.c_str()) != nullptr ? TRUE : FALSE;
    }
    // At most kNumberChars characters are read; a longer value is cut there.
    WCHAR text[kNumberChars + 1] = {};
    const DWORD n = ReadText(section, d->valueName, u"", text, kNumberChars + 1, iniPath, sectionImage, resume);
    if (n == 0 || text[0] == 0) return FALSE;
    DWORD number = 0;
    ULONG_PTR value = 0;
    if (!ParseNumber(text, number) || !Narrow(d, number, IsNegative(text), value)) return FALSE;
    if (CfgGetItemAddress(ctx, d) == nullptr) return FALSE;
    CfgWriteItemRaw(ctx, d, value);
    return TRUE;
}

BOOL StoReadItemFromSettingsFile(SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath, const char* sectionImage,
                                 DWORD* resume) {
    if (ctx == nullptr || d == nullptr) return FALSE;
    if (!IsTextKind(ItemKind(d->typeWord)) || !IsDrivePath(iniPath) || d->valueName == nullptr ||
        d->valueName[0] == 0 || ItemSize(d->typeWord) == 0)
        return StoReadItemFromIni(ctx, d, iniPath, sectionImage, resume);
    LPCWSTR section = SectionOf(ctx, d);
    if (section == nullptr) return FALSE;
    return ReadSentinelText(ctx, d, section, iniPath, sectionImage, resume);
}

BOOL StoWriteItemToIni(HANDLE /*printer*/, SettingsContext* ctx, ItemDescriptor* d, LPCWSTR iniPath,
                       char* sectionBuffer, DWORD* used, DWORD bufferSize) {
    if (ctx == nullptr || d == nullptr) return FALSE;
    if (!IsDrivePath(iniPath) || d->valueName == nullptr || d->valueName[0] == 0) return TRUE;
    if (!StoIsSafeIniName(d->valueName)) return FALSE;
    LPCWSTR section = SectionOf(ctx, d);
    if (section == nullptr) return FALSE;
    const DWORD kind = ItemKind(d->typeWord);
    std::u16string value;
    if (IsTextKind(kind)) {
        value.assign(ItemSize(d->typeWord) + 1, u'\0');
        if (CfgGetItemString(ctx, d, value.data()) == nullptr) return FALSE;
        value.resize(sto::Length(value.c_str()));
    } else {
        if (CfgGetItemAddress(ctx, d) == nullptr) return FALSE;
        value = FormatNumber(d, CfgReadItemRaw(ctx, d));
    }
    if (sectionBuffer != nullptr) return StoAppendIni8Key(used, d->valueName, value.c_str(), sectionBuffer, bufferSize);
    return StoWriteIniString(section, d->valueName, value.c_str(), iniPath);
}
