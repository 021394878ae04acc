// The string resource module, resource texts and their decorations, value formatting.
#include "store/resource_text.h"

#include <platform/windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/units.h"
#include "store/context_paths.h"
#include "store/free_size_limits.h"

namespace {

// The text decoration table, written as the runs it is made of: {first string id, count,
// kind, first ItemId (0: none)}; run member n pairs the n-th string id with the n-th item.
struct DecorationRun {
    DWORD firstStringId;
    DWORD count;
    DWORD kind;
    DWORD firstItem;
};

// Item ids inside a run must be consecutive, as must the string ids: 31 is member 2 of the first
// run and so gets the item two after wdmPrintPostTray1Name. No string id falls into two runs, so
// the order of the runs does not affect the lookup.
constexpr DecorationRun kDecorationRuns[] = {
    {29, 9, kDecorateItemText, Item::wdmPrintPostTray1Name},
    {813, 9, kDecorateItemText, Item::wdmPrintPostTray1Name},
    {50017, 9, kDecorateItemText, Item::wdmPrintPostTray1Name},
    {109, 10, kDecoratePaperSize, 0},
    {752, 2, kDecoratePaperSize, 0},
    {13379, 1, kDecoratePaperSize, 0},
    {13383, 1, kDecoratePaperSize, 0},
    {153, 2, kDecorateUnit, 0},
    {565, 16, kDecorateByModules, 0},
    {13273, 4, kDecorateSizeRange, 0},
    {13708, 16, kDecorateCustomMedia, Item::wdmCustomMedia1Name},
};

// Counted at compile time because the sum is the array size in BuildRows.
constexpr int RowCount() {
    int n = 0;
    for (const DecorationRun& run : kDecorationRuns) n += static_cast<int>(run.count);
    return n;
}
constexpr int kDecorationRows = RowCount();
// Three runs of 9, then 10 + 2 + 1 + 1 + 2 + 16 + 4 + 16, make 79. A run that is added or resized
// stops the build here until the number is changed with it.
static_assert(kDecorationRows == 79);

// Spreads the runs into one row per string id, with one extra element for the end row. A run
// without an item keeps 0 in each of its rows; adding n there would turn 0 into item ids 1, 2 and
// so on.
constexpr std::array<TextDecorationRow, kDecorationRows + 1> BuildRows() {
    std::array<TextDecorationRow, kDecorationRows + 1> rows{};
    int at = 0;
    for (const DecorationRun& run : kDecorationRuns)
        for (DWORD n = 0; n < run.count; ++n)
            rows[at++] = {run.firstStringId + n, run.firstItem == 0 ? 0 : run.firstItem + n, run.kind};
    // The lookup in CfgDecorateResourceText has no row count and stops only at this zero string
    // id.
    rows[at] = {0, 0, 0};
    return rows;
}
constexpr std::array<TextDecorationRow, kDecorationRows + 1> kDecorationTable = BuildRows();

// String ids whose paper size is not a slot's: {string id, width item, length item}.
struct SizeTextItems {
    UINT stringId;
    WORD width;
    WORD length;
};
// Must cover the kDecoratePaperSize ids outside the slot range. An id that is in the decoration
// table but not here would show a size of 0 by 0.
constexpr SizeTextItems kSizeTexts[] = {
    {752, Item::zdmPaperFreeSizeWidth, Item::zdmPaperFreeSizeLength},
    {13379, Item::zdmPaperFreeSizeWidth, Item::zdmPaperFreeSizeLength},
    {753, Item::zdmPrintFreeSizeWidth, Item::zdmPrintFreeSizeLength},
    {13383, Item::zdmPrintFreeSizeWidth, Item::zdmPrintFreeSizeLength},
};
// The slot range has to match the run {109, 10} above: the distance from 109 is the row index, so
// 109 is row 0 and 118 is row 9.
constexpr UINT kFirstSlotText = 109;
constexpr UINT kLastSlotText = 118;
constexpr int kUnitTextChars = 15;
constexpr int kSlotNameChars = 64;
// CfgGetItemString is handed no capacity, so a buffer of this size has to hold the longest item
// text.
constexpr int kItemTextChars = 1100;

// String ids of the size-range formats: 13273 and 13274 show length limits, 13275 and
// 13276 width limits.
constexpr UINT kFirstLengthRangeText = 13273;
constexpr UINT kLastLengthRangeText = 13274;

size_t Length(const WCHAR* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Appends as much of `tail` as fits in capacity - 1 characters.
void Append(WCHAR* buffer, int capacity, std::u16string_view tail) {
    if (capacity <= 0) return;
    // The buffer must already hold a terminated text, since its end is found by scanning.
    size_t at = Length(buffer);
    for (char16_t c : tail) {
        // Keeps one place for the terminator: with capacity 8 and 5 characters present, 2 more are
        // added and the rest of the tail is dropped.
        if (at + 1 >= static_cast<size_t>(capacity)) break;
        buffer[at++] = c;
    }
    buffer[at] = 0;
}

// The text must not point into the buffer, which is emptied before the copy starts. Callers that
// rebuild a text from its old content copy it out first.
void Assign(WCHAR* buffer, int capacity, std::u16string_view text) {
    if (capacity <= 0) return;
    buffer[0] = 0;
    Append(buffer, capacity, text);
}

std::u16string Ascii(const char* text) {
    std::u16string out;
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a 16-bit
    // value such as 0xFFE9.
    for (; *text != 0; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return out;
}

// The unit text of the display unit, undecorated, at most 15 characters.
std::u16string UnitText(SettingsContext* ctx) {
    WCHAR unit[kUnitTextChars + 1] = {};
    // Decoration has to stay off: both unit ids are themselves kDecorateUnit rows, whose handling
    // calls UnitText, so a decorated load would recurse without end.
    CfgLoadResourceText(ctx, CfgIsMetricUnit(ctx) ? kUnitTextMetric : kUnitTextInch, unit, kUnitTextChars + 1, FALSE);
    return unit;
}

// The maximum is tested first, so if the limits ever cross, a value above the maximum ends at the
// maximum and any other at the minimum or its own value.
LONG Clamp(LONG value, LONG minimum, LONG maximum) {
    if (value > maximum) return maximum;
    if (value < minimum) return minimum;
    return value;
}

// "(W x L" in display units with every digit of the unit: tenths of a millimetre as
// "210.0 x 297.0", hundredths of an inch as "8.50 x 11.00".
std::string DisplaySizes(LONG width, LONG length, bool metric) {
    // A negative number would put a minus sign in both the quotient and the remainder: -15 would
    // print as "-1.-5".
    width = std::max<LONG>(width, 0);
    length = std::max<LONG>(length, 0);
    char text[64] = {};
    if (metric)
        std::snprintf(text, sizeof text, "(%ld.%01ld x %ld.%01ld", static_cast<long>(width / 10),
                      static_cast<long>(width % 10), static_cast<long>(length / 10), static_cast<long>(length % 10));
    else
        std::snprintf(text, sizeof text, "(%ld.%02ld x %ld.%02ld", static_cast<long>(width / 100),
                      static_cast<long>(width % 100), static_cast<long>(length / 100), static_cast<long>(length % 100));
    // The parenthesis stays open; DecoratePaperSize adds the unit and closes it.
    return text;
}

// Kind 2: "(W x L unit)" after the text; a slot's text is first replaced by its name.
void DecoratePaperSize(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
    LONG width = 0;
    LONG length = 0;
    if (id >= kFirstSlotText && id <= kLastSlotText) {
        const FreeSizeRow* row = StoGetFreeSizeRow(ctx, static_cast<LONG>(id - kFirstSlotText));
        // Without a row the loaded text stays as it is, with no size after it.
        if (row == nullptr) return;
        width = row->width;
        length = row->length;
        LONG minimum = 0;
        LONG maximum = 0;
        // The last argument picks the limits: FALSE for width, TRUE for length. When the call
        // answers false, the stored value is shown unclamped. Only the shown numbers are clamped;
        // the row itself is not changed.
        if (StoGetFreeSizeLimits(ctx, row->tray, row->orientation, &minimum, &maximum, FALSE))
            width = Clamp(width, minimum, maximum);
        if (StoGetFreeSizeLimits(ctx, row->tray, row->orientation, &minimum, &maximum, TRUE))
            length = Clamp(length, minimum, maximum);
        WCHAR name[kSlotNameChars + 1] = {};
        CfgAnsiFieldToWide(name, row->name, kSlotNameChars, kSlotNameChars + 1);
        Assign(buffer, capacity, name);
    } else {
        for (const SizeTextItems& s : kSizeTexts) {
            if (s.stringId != id) continue;
            width = static_cast<LONG>(CfgGetItemDecoded(ctx, s.width));
            length = static_cast<LONG>(CfgGetItemDecoded(ctx, s.length));
        }
    }
    const std::string size = DisplaySizes(CfgMasterToDisplayUnits(ctx, 0, width), CfgMasterToDisplayUnits(ctx, 0, length),
                                          CfgIsMetricUnit(ctx) != FALSE);
    // The size follows the text directly; the string module's texts end in their own blank.
    Append(buffer, capacity, Ascii(size.c_str()));
    Append(buffer, capacity, UnitText(ctx));
    Append(buffer, capacity, u")");
    // Runs last, on the finished text. The scan goes backwards and stops at the size's "(", so
    // "Form 1.2(210.0 x 297.0mm)" becomes "Form 1.2(210,0 x 297,0mm)" and the dot in the name
    // survives.
    if (CfgIsEuropeanLanguage(ctx)) CfgUseDecimalComma(buffer);
}

// Fills the first two "%s" of a format with the two texts ("%%" gives "%").
std::u16string FillFormat(std::u16string_view format, std::u16string_view first, std::u16string_view second) {
    // The inserted texts are not scanned again, so a "%" inside them has no effect. With "90" and
    // "297", "%s-%s" gives "90-297". A third "%s", another "%" sequence or a "%" at the very end
    // is copied unchanged.
    std::u16string out;
    int filled = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (format[i + 1] == u's' && filled < 2) {
                out += filled++ == 0 ? first : second;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// Kind 5: the format receives the minimum and maximum of the custom-size limits of the
// tray and orientation the current page edits.
void DecorateSizeRange(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
    // A copy, because Assign empties the buffer that holds the format before writing the result.
    const std::u16string format(buffer);
    const bool metric = CfgIsMetricUnit(ctx) != FALSE;
    WORD trayItem = 0;
    WORD orientItem = 0;
    // The page decides which settings hold the tray and orientation. On the input page the type
    // setting chooses further between the paper and print pairs. On any other page trayItem stays
    // 0 and both ends of the range are shown as zero.
    if (ctx->currentPageId == Page::QXD_IDD_DIALOG_FREESIZE) {
        trayItem = Item::wdmFreeSizeTray;
        orientItem = Item::wdmFreeSizeOrient;
    } else if (ctx->currentPageId == Page::QXD_IDD_DIALOG_FREESIZE_INPUT) {
        const bool paper = CfgGetItemValue(ctx, Item::wdmInputFreeSizeType) == 1;
        trayItem = paper ? Item::zdmPaperFreeSizeTray : Item::zdmPrintFreeSizeTray;
        orientItem = paper ? Item::zdmPaperFreeSizeOrient : Item::zdmPrintFreeSizeOrient;
    }
    const std::u16string zero = metric ? u"0" : u"0.00";
    if (trayItem == 0) {
        Assign(buffer, capacity, FillFormat(format, zero, zero));
        return;
    }
    LONG minimum = 0;
    LONG maximum = 0;
    // Id 13274 asks for length limits, 13275 for width limits.
    const BOOL lengthLimits = id >= kFirstLengthRangeText && id <= kLastLengthRangeText;
    StoGetFreeSizeLimits(ctx, static_cast<LONG>(CfgGetItemValue(ctx, trayItem)),
                         static_cast<LONG>(CfgGetItemValue(ctx, orientItem)), &minimum, &maximum, lengthLimits);
    auto show = [&](LONG master) { return CfgFormatRangeEnd(CfgMasterToDisplayUnits(ctx, 0, master), metric, ctx); };
    Assign(buffer, capacity, FillFormat(format, show(minimum), show(maximum)));
}

}  // namespace

std::u16string CfgFormatRangeEnd(LONG displayValue, BOOL metric, const SettingsContext* ctx) {
    // CfgFormatFixedPoint takes no capacity and relies on the buffer having kFixedPointChars
    // places.
    WCHAR text[kFixedPointChars] = {};
    CfgFormatFixedPoint(text, metric ? 10 : 100, displayValue, ctx);
    std::u16string s(text);
    // Drops two characters by count, not by looking for the point, so it works after the decimal
    // comma too: 2970 gives "297.0" or "297,0" and then "297", while 2975 keeps its "297.5".
    if (metric && s.size() >= 2 && s.back() == u'0') s.resize(s.size() - 2);
    return s;
}

const TextDecorationRow* CfgGetTextDecorationTable() { return kDecorationTable.data(); }
int CfgGetTextDecorationRowCount() { return kDecorationRows; }

HMODULE CfgLoadStringModule(SettingsContext* ctx) {
    if (ctx == nullptr || CfgIsGraphicsDriverContext(ctx)) return nullptr;
    // The handle is kept in the context, so the library is loaded once and CfgFreeResourceModules
    // balances it with one FreeLibrary.
    if (ctx->stringModule != nullptr) return ctx->stringModule;
    LPCWSTR path = CfgGetLocalizedFilePath(ctx);
    if (path == nullptr || path[0] == 0) return nullptr;
    // The path lives in the context's shared path buffer: load from a copy.
    const std::u16string copy(path);
    ctx->stringModule = LoadLibraryW(copy.c_str());
    return ctx->stringModule;
}

// Clearing the handles makes a second call harmless and lets CfgLoadStringModule load again later.
// A handle copied from the context must not be used after this.
void CfgFreeResourceModules(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    if (ctx->stringModule) FreeLibrary(ctx->stringModule);
    if (ctx->bitmapModule) FreeLibrary(ctx->bitmapModule);
    ctx->stringModule = nullptr;
    ctx->bitmapModule = nullptr;
}

int CfgLoadResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, BOOL decorate) {
    // The capacity test also matters to LoadStringW, which for a size of 0 writes a pointer to the
    // resource into the buffer instead of copying text.
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = 0;
    HMODULE module = CfgLoadStringModule(ctx);
    if (module == nullptr) return 0;
    LoadStringW(module, id, buffer, capacity);
    if (decorate) CfgDecorateResourceText(ctx, id, buffer, capacity);
    // Measured afresh, since decoration may have lengthened, shortened or replaced what
    // LoadStringW delivered.
    return static_cast<int>(Length(buffer));
}

void CfgDecorateResourceText(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
    if (ctx == nullptr || buffer == nullptr || capacity <= 0) return;
    const TextDecorationRow* row = kDecorationTable.data();
    while (row->stringId != 0 && row->stringId != id) ++row;
    // Covers ids without a row and also id 0, which meets the end row at once.
    if (row->stringId == 0) return;
    switch (row->kind) {
    case kDecorateCustomMedia:
        // Custom media names follow only with every custom-media switch on, which this
        // build never turns on.
        if (!CfgIsFeatureEnabled(ctx, kFeatureCustomMedia) || !CfgTestFeatureBit(kFeatureBitCustomMedia) ||
            !CfgTestModelFeature(ctx, 1))
            return;
        CfgDecorateCustomMediaName(ctx, static_cast<WORD>(row->itemId), buffer, capacity);
        return;
    case kDecorateItemText: {
        // Starts empty, so when the setting is not found only the ":" is added.
        WCHAR text[kItemTextChars] = {};
        if (ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(row->itemId))) CfgGetItemString(ctx, d, text);
        text[kItemTextChars - 1] = 0;
        Append(buffer, capacity, u":");
        Append(buffer, capacity, text);
        return;
    }
    case kDecoratePaperSize: DecoratePaperSize(ctx, id, buffer, capacity); return;
    // The loaded text is dropped in favour of the unit in use: id 153 shows the text of 154 when
    // the display is in inches.
    case kDecorateUnit: Assign(buffer, capacity, UnitText(ctx)); return;
    case kDecorateByModules: {
        // The modules answer into a record of the event's own size; the caller gets what fits.
        WCHAR answer[kDecorateTextChars];
        size_t n = 0;
        // Copies up to the smaller of the two sizes, leaving room for the terminator. The answer
        // starts as the loaded text, so it comes back unchanged if no module writes to it.
        for (; n + 1 < kDecorateTextChars && n + 1 < static_cast<size_t>(capacity) && buffer[n] != 0; ++n)
            answer[n] = buffer[n];
        answer[n] = 0;
        CfgDecorateTextEvent event{id, answer};
        CfgDispatchEvent(ctx, kEventDecorateText, &event);
        // Modules write straight into the record, so its last place is terminated again before
        // Assign scans it.
        answer[kDecorateTextChars - 1] = 0;
        Assign(buffer, capacity, answer);
        return;
    }
    case kDecorateSizeRange: DecorateSizeRange(ctx, id, buffer, capacity); return;
    default: return;
    }
}

void CfgDecorateCustomMediaName(SettingsContext* ctx, WORD itemId, WCHAR* buffer, int capacity) {
    if (ctx == nullptr || buffer == nullptr || capacity <= 0) return;
    ItemDescriptor* d = CfgFindItem(ctx, itemId);
    if (d == nullptr) return;
    // Read at full size and cut afterwards, because the buffer is larger than the name that is
    // kept.
    WCHAR text[kItemTextChars] = {};
    CfgGetItemString(ctx, d, text);
    text[kCustomMediaNameChars - 1] = 0;
    if (text[0] != 0) Assign(buffer, capacity, text);
}

WCHAR* CfgFormatFixedPoint(WCHAR* buffer, LONG scale, LONG value, const SettingsContext* ctx) {
    if (buffer == nullptr) return buffer;
    // A negative remainder cast to unsigned would print as a huge number after the point.
    if (value < 0) value = 0;
    int decimals = 0;
    // Only the number of divisions counts, so a scale that is no power of ten is rounded up to
    // one: 25 goes to 2 and then 0, giving two decimals and a division by 100.
    for (LONG s = scale; s > 1; s /= 10) ++decimals;
    char text[kFixedPointChars];
    switch (decimals) {
    case 1: std::snprintf(text, sizeof text, "%ld.%01u", long(value / 10), unsigned(value % 10)); break;
    // The zero padding keeps the place value: 805 becomes "8.05", not "8.5".
    case 2: std::snprintf(text, sizeof text, "%ld.%02u", long(value / 100), unsigned(value % 100)); break;
    case 3: std::snprintf(text, sizeof text, "%ld.%03u", long(value / 1000), unsigned(value % 1000)); break;
    case 4: std::snprintf(text, sizeof text, "%ld.%04u", long(value / 10000), unsigned(value % 10000)); break;
    default: std::snprintf(text, sizeof text, "%ld", long(value)); break;
    }
    size_t i = 0;
    for (; text[i] != 0; ++i) buffer[i] = static_cast<WCHAR>(text[i]);
    buffer[i] = 0;
    // A null context keeps the decimal point.
    if (ctx != nullptr && CfgIsEuropeanLanguage(ctx)) CfgUseDecimalComma(buffer);
    return buffer;
}

WCHAR* CfgUseDecimalComma(WCHAR* text) {
    if (text == nullptr) return text;
    // Counts from the length down to 1 and reads i - 1, as an unsigned index could never drop
    // below 0 to end the loop.
    for (size_t i = Length(text); i > 0; --i) {
        WCHAR& c = text[i - 1];
        if (c == u'(') break;
        if (c == u'.') c = u',';
    }
    return text;
}

BOOL CfgOpenBmpFile(LPCWSTR path, HANDLE* file) {
    if (file == nullptr) return FALSE;
    *file = INVALID_HANDLE_VALUE;
    if (path == nullptr) return FALSE;
    // The path goes through 8-bit text of at most 260 bytes, as the file is opened by it.
    char narrow[MAX_PATH + 1] = {};
    CfgWideToAnsi(narrow, path, MAX_PATH);
    narrow[MAX_PATH] = 0;
    WCHAR wide[MAX_PATH + 1] = {};
    // The length -1 converts up to and including the terminator, so success gives at least 1 and 0
    // means failure.
    const int chars = MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, MAX_PATH + 1);
    if (chars <= 0) return FALSE;
    // Other readers may share the file, but opening it for writing fails while this handle is
    // open.
    HANDLE h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BYTE size[4] = {};
    DWORD read = 0;
    // The 14-byte bitmap file header comes first, then the info header, whose first field is its
    // own size in little-endian order: bytes 28 00 00 00 make 40. The 12-byte core header and the
    // longer V4 and V5 headers are refused. The read leaves the file position at 18, so a caller
    // that wants the headers from their start must seek back.
    const bool ok = SetFilePointer(h, 14, nullptr, FILE_BEGIN) == 14 && ReadFile(h, size, 4, &read, nullptr) && read == 4 &&
                    (DWORD(size[0]) | DWORD(size[1]) << 8 | DWORD(size[2]) << 16 | DWORD(size[3]) << 24) == 40;
    if (!ok) {
        CloseHandle(h);
        return FALSE;
    }
    *file = h;
    // The caller now owns the handle and has to close it; the failure paths leave nothing open.
    return TRUE;
}
