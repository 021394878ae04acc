// Searches of the display-language table (compiled_tables.h), in table order.
#include "settings/language.h"

#include <platform/windows.h>

#include <iterator>

#include "settings/compiled_tables.h"
#include "settings/item_access.h"

namespace {

// Turns language numbers, two-letter codes and Windows language ids into one another by walking
// the language table row by row up to its kLanguageTableEnd marker. The help file's language takes
// the longest path: printer data gives a file name, FileCode cuts two characters out of it, and
// the code search turns them into a number or the table's own spelling. A lookup that finds no row
// falls back to number 1 or "us", while the Windows id and the yes/no tests answer 0. Nothing is
// cached, so settings and printer data are read again on each call.
constexpr DWORD kHelpFileNameBytes = 1025;

constexpr WORD kEuropeanLanguages[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
static_assert(std::size(kEuropeanLanguages) == 14);

WCHAR Lower(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

// The loop stops where the shorter string ends, so the last comparison is true only when both end
// together: "us" against "USA" stops at index 2 with 0 against 'A' and fails.
bool SameCode(LPCWSTR a, LPCWSTR b) {
    size_t i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return a[i] == b[i];
}

const LanguageRow* FindByCode(LPCWSTR code) {
    if (code == nullptr) return nullptr;
    for (const LanguageRow* row = CfgGetLanguageTable(); row->number != kLanguageTableEnd; ++row)
        if (row->code != nullptr && SameCode(row->code, code)) return row;
    return nullptr;
}

const LanguageRow* FindByNumber(WORD number) {
    // The marker is tested before the row is compared, so a number equal to kLanguageTableEnd is
    // never found.
    for (const LanguageRow* row = CfgGetLanguageTable(); row->number != kLanguageTableEnd; ++row)
        if (row->number == number) return row;
    return nullptr;
}

// The two characters before the last '.' of the file-name part, as a code; false when
// the name has no dot there or fewer than two characters before it.
bool FileCode(LPCWSTR name, WCHAR (&code)[3]) {
    if (name == nullptr) return false;
    size_t start = 0;
    size_t dot = 0;
    bool hasDot = false;
    for (size_t i = 0; name[i] != 0; ++i) {
        // A separator starts a new name part and forgets dots in folder names: "a.b\hde.chm" ends
        // with start 4 and dot 7, giving "de", while "a.b\hde" has no dot left.
        if (name[i] == u'\\' || name[i] == u'/') {
            start = i + 1;
            hasDot = false;
        } else if (name[i] == u'.') {
            dot = i;
            hasDot = true;
        }
    }
    // Keeps both characters inside the name part: "x.chm" has its dot at 1, below 0 + 2, and is
    // refused.
    if (!hasDot || dot < start + 2) return false;
    code[0] = name[dot - 2];
    code[1] = name[dot - 1];
    code[2] = 0;
    return true;
}

// The printer's help file name into a buffer of 1025 bytes; false when it cannot be read.
bool ReadHelpFileName(SettingsContext* ctx, WCHAR (&name)[kHelpFileNameBytes / 2 + 1]) {
    name[0] = 0;
    if (ctx == nullptr) return false;
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD status = GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"HelpFileName"), &type,
                                         reinterpret_cast<BYTE*>(name), kHelpFileNameBytes - 1, &needed);
    // Index 512 is the last of the 513 elements and lies beyond the 1024 bytes offered to the
    // call, so the buffer is terminated whatever was written.
    name[kHelpFileNameBytes / 2] = 0;
    if (status != ERROR_SUCCESS) return false;
    // The value may come without its terminator: never read past what was returned.
    const DWORD chars = needed / 2 < kHelpFileNameBytes / 2 ? needed / 2 : kHelpFileNameBytes / 2;
    name[chars] = 0;
    return true;
}

}  // namespace

LPCWSTR CfgLanguageNumberToCode(DWORD number) {
    const LanguageRow* row = FindByNumber(static_cast<WORD>(number & 0xFFFF));
    return row ? row->code : u"us";
}

LPCWSTR CfgGetLanguageCode(const SettingsContext* ctx) {
    return CfgLanguageNumberToCode(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmLanguageID)));
}

DWORD CfgLanguageCodeToNumber(LPCWSTR code) {
    const LanguageRow* row = FindByCode(code);
    return row ? row->number : kDefaultLanguageNumber;
}

LPCWSTR CfgCanonicalLanguageCode(LPCWSTR code) {
    const LanguageRow* row = FindByCode(code);
    return row ? row->code : u"us";
}

WORD CfgLanguageToLangId(DWORD number, WORD* sub) {
    if (sub) *sub = 0;
    // Only the low byte counts here, so 0x0102 finds row 2; CfgLanguageNumberToCode keeps 16 bits
    // and CfgIsLanguageNumber compares the whole number.
    const LanguageRow* row = FindByNumber(static_cast<WORD>(number & 0xFF));
    if (row == nullptr) return 0;
    if (sub && row->subLanguageId != 0) *sub = row->subLanguageId;
    return static_cast<WORD>(row->primaryLanguageId & 0xFF);
}

BOOL CfgIsLanguageNumber(DWORD number) {
    for (const LanguageRow* row = CfgGetLanguageTable(); row->number != kLanguageTableEnd; ++row)
        if (row->number == number) return TRUE;
    return FALSE;
}

DWORD CfgFileLanguageNumber(LPCWSTR fileName) {
    WCHAR code[3];
    return FileCode(fileName, code) ? CfgLanguageCodeToNumber(code) : kDefaultLanguageNumber;
}

LPCWSTR CfgFileLanguageCode(LPCWSTR fileName) {
    WCHAR code[3];
    return FileCode(fileName, code) ? CfgCanonicalLanguageCode(code) : u"us";
}

DWORD CfgGetHelpLanguageId(SettingsContext* ctx) {
    WCHAR name[kHelpFileNameBytes / 2 + 1];
    return ReadHelpFileName(ctx, name) ? CfgFileLanguageNumber(name) : kDefaultLanguageNumber;
}

LPCWSTR CfgGetHelpLanguageCode(SettingsContext* ctx) {
    WCHAR name[kHelpFileNameBytes / 2 + 1];
    return ReadHelpFileName(ctx, name) ? CfgFileLanguageCode(name) : u"us";
}

BOOL CfgIsEuropeanLanguage(const SettingsContext* ctx) {
    const ULONG_PTR number = CfgGetItemValue(ctx, Item::zdmLanguageID);
    for (WORD n : kEuropeanLanguages)
        if (n == number) return TRUE;
    return FALSE;
}
