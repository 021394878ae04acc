// Expansion of a template: the model's command group walked against the current settings.
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <platform/winddi.h>

#include "color_maps.h"
#include "device_settings.h"
#include "job_escapes.h"
#include "job_pjl.h"
#include "job_templates.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "qsvl/model.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"

namespace {

constexpr int kMaxNesting = 64;      // nested groups deeper than this fail the expansion
constexpr int kPathBytes = 260;      // INI path, help file name, resource text
constexpr int kFontNameBytes = 32;   // a font name in the DEVFONTID and SUBFONTTABLE lines
constexpr int kMasterUnits = 1200;   // lengths are stored in 1200-dpi units

constexpr char kDateLine[] = "@PJL SET DATE = ";
constexpr char kDriverNameLine[] = "@PJL SET QSVLDRIVERNAME = ";
constexpr char kDevFontLine[] = "@PJL SET DEVFONTID = ";
constexpr char kSubFontLine[] = "@PJL SET SUBFONTTABLE = ";
constexpr char kLineEnd[] = " \r\n";

struct Expansion {
    SettingsContext* ctx;
    TemplateSink* sink;
};

void Append(TemplateSink* sink, const std::string& s) { GrAppendBytes(sink, s.data(), s.size()); }
void Append(TemplateSink* sink, const char* s) { GrAppendBytes(sink, s, std::strlen(s)); }

// A 64-bit result as the signed 32-bit number the line carries, saturated at the ends.
std::string Decimal(long long v) {
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    return text;
}

// A setting's number with the sign its kind gives it.
long long NumberOf(const ItemDescriptor* d, ULONG_PTR value) {
    const DWORD kind = ItemKind(d->typeWord);
    if (kind >= 1 && kind <= 3) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<uint32_t>(value);
}

bool IsWideKind(DWORD kind) { return kind == 8 || kind == 11 || kind == 13; }

const BYTE* Affixes(const ModelNode* node) { return MdlNodeOptionCommand(node); }

// The node's value entry with the value's low 16 bits as key.
const BYTE* FindValueEntry(const ModelNode* node, ULONG_PTR value) {
    const WORD key = static_cast<WORD>(value & 0xFFFF);
    for (const BYTE* e = MdlNodeValueData(node); e != nullptr; e = MdlValueNext(e))
        if (MdlValueCode(e) == key) return e;
    return nullptr;
}

// A wide text of at most `chars` characters (terminated or not).
std::u16string BoundedWide(const char16_t* text, std::size_t chars) {
    std::u16string out;
    if (text == nullptr) return out;
    for (std::size_t i = 0; i < chars; ++i) {
        char16_t c;
        std::memcpy(&c, reinterpret_cast<const BYTE*>(text) + 2 * i, 2);
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}

// --- formatters by node kind -------------------------------------------------------------

void FormatList(const Expansion& x, const ModelNode* node, ULONG_PTR value) {
    const BYTE* e = FindValueEntry(node, value);
    if (e != nullptr && MdlValueText(e) != nullptr) GrAppendValue(Affixes(node), MdlValueText(e), x.sink);
}

void FormatBoolean(const Expansion& x, const ModelNode* node, ULONG_PTR value) {
    const BYTE* rec = MdlNodeValueData(node);
    if (rec == nullptr) return;
    const char* text = reinterpret_cast<const char*>(
        ImgPtr(rec, static_cast<uint32_t>(value) != 0 ? kBooleanTrueText : kBooleanFalseText));
    if (text != nullptr) GrAppendValue(Affixes(node), text, x.sink);
}

void FormatNumber(const Expansion& x, const ModelNode* node, const ItemDescriptor* d, ULONG_PTR value) {
    const BYTE* rec = MdlNodeValueData(node);
    if (rec == nullptr) return;
    const long long multiplier = ImgU16(rec, kNumericCmdMultiplier);
    const long long divisor = ImgU16(rec, kNumericCmdDivisor);
    if (divisor == 0) return;
    // value x multiplier / divisor, the quotient truncated (14172 x 254 / 1200 is 2999). The
    // product is signed, so that a negative setting stays negative through the division.
    const long long v = NumberOf(d, value) * multiplier / divisor;
    GrAppendValue(Affixes(node), Decimal(v).c_str(), x.sink);
}

// -1 for a null value; otherwise 0.
int FormatString(const Expansion& x, const ModelNode* node, const ItemDescriptor* d, ULONG_PTR value) {
    if (value == 0) return -1;
    const DWORD size = ItemSize(d->typeWord);
    std::string text;
    if (IsWideKind(ItemKind(d->typeWord))) {
        const std::u16string wide = BoundedWide(reinterpret_cast<const char16_t*>(value), size / 2);
        text = GrWideToAnsi(wide.c_str(), static_cast<int>(2 * wide.size() + 2));
    } else {
        const char* p = reinterpret_cast<const char*>(value);
        text.assign(p, strnlen(p, size));
    }
    if (text.empty()) return 0;
    GrAppendOutsideValue(Affixes(node), text.c_str(), x.sink);
    return 0;
}

// --- special writers ---------------------------------------------------------------------

// The date line, then the time with the node's affixes; each part reads the engine's clock.
void WriteTime(const Expansion& x, const ModelNode* node) {
    ENG_TIME_FIELDS t{};
    EngQueryLocalTime(&t);
    char date[32];
    std::snprintf(date, sizeof date, "\"%04d/%02d/%02d\"", t.usYear, t.usMonth, t.usDay);
    Append(x.sink, kDateLine);
    Append(x.sink, date);
    Append(x.sink, kLineEnd);
    EngQueryLocalTime(&t);
    char time[32];
    std::snprintf(time, sizeof time, "\"%02d:%02d:%02d\"", t.usHour, t.usMinute, t.usSecond);
    GrAppendValue(Affixes(node), time, x.sink);
}

std::string QuotedName(LPCWSTR name) {
    if (name == nullptr || name[0] == 0) return std::string();
    std::size_t n = 0;
    while (name[n] != 0) ++n;
    const std::string text = GrMakePjlSafe(GrWideToAnsi(name, static_cast<int>(2 * n + 2)).c_str());
    return text.empty() ? text : "\"" + text + "\"";
}

void WriteNames(const Expansion& x, const ModelNode* node) {
    const std::string driver = QuotedName(CfgGetDriverName(x.ctx));
    if (!driver.empty()) {
        Append(x.sink, kDriverNameLine);
        Append(x.sink, driver);
        Append(x.sink, kLineEnd);
    }
    const std::string printer = QuotedName(CfgGetPrinterName(x.ctx));
    if (!printer.empty()) GrAppendValue(Affixes(node), printer.c_str(), x.sink);
}

void WriteScaledLength(const Expansion& x, const ModelNode* node, const ItemDescriptor* d, ULONG_PTR value, WORD id) {
    const BYTE* rec = MdlNodeValueData(node);
    if (rec == nullptr) return;
    const __int128 multiplier = ImgU16(rec, kNumericCmdMultiplier);
    const __int128 divisor = ImgU16(rec, kNumericCmdDivisor);
    if (divisor == 0) return;
    const __int128 resolution = static_cast<uint32_t>(CfgGetItemValue(x.ctx, Item::zdmDstResolutionW));
    __int128 v = static_cast<__int128>(NumberOf(d, value)) * multiplier * resolution / (divisor * kMasterUnits);
    if (id == Item::zdmShiftMarginX || id == Item::zdmShiftMarginY) {
        const auto dir = static_cast<LONG>(CfgGetItemValue(x.ctx, Item::zdmShiftDir));
        if ((id == Item::zdmShiftMarginX && (dir == 2 || dir == 4)) || (id == Item::zdmShiftMarginY && (dir == 3 || dir == 4))) v = -v;
    }
    const long long clamped = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<long long>(v);
    GrAppendValue(Affixes(node), Decimal(clamped).c_str(), x.sink);
}

void WritePath(const Expansion& x, const ModelNode* node, const std::string& text) {
    if (!text.empty()) GrAppendOutsideValue(Affixes(node), text.c_str(), x.sink);
}

// At most 260 characters of the printer's help file name, as 8-bit text.
std::string HelpFileName(SettingsContext* ctx) {
    WCHAR help[kPathBytes + 1] = {};
    if (!StoGetHelpFileName(help, sizeof help, ctx)) return std::string();
    return GrWideToAnsi(help, kPathBytes);
}

// The page-form word of a zdmHFPageForm value ("Page ", "P. ", " page" before or after the
// page number). A value without an entry or an entry without text writes nothing. A key with
// a row of the resource-text table writes the row's text, loaded again from the resource
// module under the row's string id; when the module gives none, the text the user-interface
// driver handed over for that row with escape 122 stands in for it, and with neither the word
// is empty. A key without a row writes the entry's own text from the model.
void WriteResourceText(const Expansion& x, const ModelNode* node, ULONG_PTR value) {
    const BYTE* e = FindValueEntry(node, value);
    if (e == nullptr || MdlValueText(e) == nullptr) return;
    const ResourceTextRow* row = GrFindResourceTextRow(MdlValueCode(e));
    if (row == nullptr) {
        GrAppendValue(Affixes(node), MdlValueText(e), x.sink);
        return;
    }
    WCHAR loaded[kResourceTextChars] = {};
    CfgLoadResourceText(x.ctx, row->stringId, loaded, kResourceTextChars, FALSE);
    const std::string text = loaded[0] != 0 ? GrWideToAnsi(loaded, kPathBytes) : GrResourceText(row->key);
    // Outside text: it is cleaned so that it stays inside the model's quoted value.
    GrAppendOutsideValue(Affixes(node), text.c_str(), x.sink);
}

// Runs the special writer of a setting; false when the number has no writer.
bool WriteSpecial(const Expansion& x, int special, const ModelNode* node, const ItemDescriptor* d, ULONG_PTR value) {
    switch (special) {
    case kSpecialTime: WriteTime(x, node); return true;
    case kSpecialMargin:
    case kSpecialShiftX:
    case kSpecialShiftY: WriteScaledLength(x, node, d, value, d->id); return true;
    case kSpecialDeviceName: WriteNames(x, node); return true;
    case kSpecialIniPath: WritePath(x, node, GrWideToAnsi(CfgGetIniPath(x.ctx), kPathBytes)); return true;
    case kSpecialHelpFile: WritePath(x, node, HelpFileName(x.ctx)); return true;
    case kSpecialHelpDll: {
        std::string name = HelpFileName(x.ctx);
        if (name.size() > 3) name.replace(name.size() - 3, 3, "DLL");
        WritePath(x, node, name);
        return true;
    }
    case kSpecialResourceText: WriteResourceText(x, node, value); return true;
    case kSpecialColorMap: GrWriteColorMapPath(x.ctx, d, value, node, x.sink); return true;
    default: return false;
    }
}

// --- the two font lines ------------------------------------------------------------------

// The rows of a font list setting that both the count and the block hold.
const BYTE* FontRows(SettingsContext* ctx, WORD countId, WORD listId, std::size_t rowSize, std::size_t* rows) {
    *rows = 0;
    const auto count = static_cast<LONG>(CfgGetItemValue(ctx, countId));
    if (count <= 0) return nullptr;
    SIZE_T size = 0;
    const void* block = CfgResolveFontList(static_cast<DWORD>(CfgGetItemValue(ctx, listId)), &size);
    if (block == nullptr) return nullptr;
    const std::size_t held = size / rowSize;
    *rows = static_cast<std::size_t>(count) < held ? static_cast<std::size_t>(count) : held;
    return static_cast<const BYTE*>(block);
}

std::string FontName(const BYTE* wide32) {
    const std::u16string name = BoundedWide(reinterpret_cast<const char16_t*>(wide32), 32);
    return GrMakePjlSafe(GrWideToAnsi(name.c_str(), kFontNameBytes).c_str(), true);
}

// A list line: the opening, the items (each ending with '/'), the last '/' made the closing
// quote. A list without items writes no line, so a line always carries its closing quote.
void AppendListLine(TemplateSink* sink, const char* opening, const std::string& items) {
    if (items.empty()) return;
    std::string line = opening;
    line += '"';
    line.append(items, 0, items.size() - 1);
    line += '"';
    line += kLineEnd;
    Append(sink, line);
}

void WriteDeviceFontLine(const Expansion& x) {
    std::size_t rows = 0;
    const BYTE* block = FontRows(x.ctx, Item::zdmDeviceFontNum, Item::zdmDeviceFont, kDeviceFontEntrySize, &rows);
    std::string items;
    for (std::size_t i = 0; i < rows; ++i) {
        const BYTE* row = block + i * kDeviceFontEntrySize;
        const WORD id = static_cast<WORD>(ImgU32(row, 0) & 0xFFFF);
        if (id == 0xFFFF) continue;
        items += std::to_string(id);
        items += '+';
        items += FontName(row + 4);
        items += '/';
    }
    AppendListLine(x.sink, kDevFontLine, items);
}

void WriteSubstitutionLine(const Expansion& x, const ModelNode* node, ULONG_PTR value) {
    const BYTE* e = FindValueEntry(node, value);
    if (e == nullptr || ImgI32(e, kFontTblCount) <= 0) return;
    std::size_t rows = 0;
    const BYTE* block = FontRows(x.ctx, Item::zdmFontTableNum, Item::zdmFontTable, kFontTableEntrySize, &rows);
    std::string items;
    for (std::size_t i = 0; i < rows; ++i) {
        const BYTE* row = block + i * kFontTableEntrySize;
        items += FontName(row);
        items += '+';
        items += FontName(row + 64);
        items += '/';
    }
    AppendListLine(x.sink, kSubFontLine, items);
}

// --- entries -----------------------------------------------------------------------------

int GrExpandItemValue(const Expansion& x, SHORT key, SHORT subKey) {
    const ItemDescriptor* d = CfgFindItemByKey(x.ctx, static_cast<WORD>(key));
    const ModelNode* node = GrFindNodeByTwoKeys(x.ctx, key, subKey);
    if (d == nullptr || node == nullptr) return -1;
    const ULONG_PTR value = CfgReadItemDecoded(x.ctx, d);
    try {
        const int special = GrSpecialValueOf(d->id);
        if (special != kSpecialNone && WriteSpecial(x, special, node, d, value)) return 0;
        const WORD type = MdlNodeTypeWord(node);
        if ((type & kTypeUnknown) != 0) return 0;
        switch (type & ~kTypeIdentity) {
        case kTypePickOne:
        case kTypePickPage:
        case kTypePickSlot: FormatList(x, node, value); return 0;
        case kTypeFontTbl:
            FormatList(x, node, value);
            WriteSubstitutionLine(x, node, value);
            return 0;
        case kTypeBoolean: FormatBoolean(x, node, value); return 0;
        case kTypeNumeric: FormatNumber(x, node, d, value); return 0;
        case kTypeString: return FormatString(x, node, d, value);
        default: return 0;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory inside a writer: the value writes nothing and the expansion goes on.
        return 0;
    }
}

int ExpandGroup(const Expansion& x, const BYTE* group, int depth);

int ExpandList(const Expansion& x, const BYTE* first, int depth) {
    int result = 0;
    for (const BYTE* e = first; e != nullptr; e = ImgPtr(e, kCeNext)) {
        switch (ImgU64(e, kCeKind)) {
        case kCommandKindGroup: result = GrExpandItemValue(x, ImgI16(e, kCeNameKey), ImgI16(e, kCeVariant)); break;
        case kCommandKindString: {
            const auto size = ImgU64(e, kCeTextSize);
            const char* text = reinterpret_cast<const char*>(ImgPtr(e, kCeText));
            if (text != nullptr && size > 1 && size <= INT_MAX) GrAppendBytes(x.sink, text, size - 1);
            result = 0;
            break;
        }
        case kCommandKindCondition: result = ExpandGroup(x, ImgPtr(e, kCeGroup), depth + 1); break;
        case kCommandKindFont:
            try {
                WriteDeviceFontLine(x);
            } catch (const std::bad_alloc&) {
            }
            result = 0;
            break;
        default: result = -1; break;
        }
        if (result == -1) break;
    }
    return result;
}

int ExpandGroup(const Expansion& x, const BYTE* group, int depth) {
    if (group == nullptr) return 0;
    if (depth > kMaxNesting) return -1;
    const auto* judge = reinterpret_cast<const JudgeProgram*>(ImgPtr(group, kCgJudge));
    const bool first = judge == nullptr || MdlRunJudge(judge, x.ctx) != 0;
    return ExpandList(x, ImgPtr(group, first ? kCgThen : kCgElse), depth);
}

}  // namespace

int GrSpecialValueOf(WORD itemId) {
    switch (itemId) {
    case Item::zdmTime: return kSpecialTime;
    case Item::zdmMarginOdd:
    case Item::zdmMarginEven: return kSpecialMargin;
    case Item::dmDeviceName: return kSpecialDeviceName;
    case Item::zdmIniFileName: return kSpecialIniPath;
    case Item::wdmLogFileName: return kSpecialHelpFile;
    case Item::wdmDriverFileName: return kSpecialHelpDll;
    case Item::zdmShiftMarginX: return kSpecialShiftX;
    case Item::zdmShiftMarginY: return kSpecialShiftY;
    case Item::zdmHFPageForm: return kSpecialResourceText;
    case Item::wdmColorProfilePath: return kSpecialColorMap;
    default: return kSpecialNone;
    }
}

std::string GrResourceText(WORD valueKey) {
    const ResourceTextRow* row = GrFindResourceTextRow(valueKey);
    if (row == nullptr) return std::string();
    // At most 260 characters: the row's last place is its terminator.
    const std::u16string wide = BoundedWide(row->text, kResourceTextChars - 1);
    return GrWideToAnsi(wide.c_str(), kPathBytes);
}

int GrExpandTemplate(SettingsContext* settings, WORD templateId, int size, char* buffer, int* length) {
    if (length != nullptr) *length = 0;
    if (settings == nullptr || length == nullptr || templateId < kTemplateJobHeader || templateId > kTemplatePageEnd)
        return -1;
    const bool counting = size <= 0 || buffer == nullptr;
    TemplateSink sink;
    sink.buffer = counting ? nullptr : buffer;
    sink.capacity = counting ? 0 : size;
    const Expansion x{settings, &sink};
    const BYTE* group = nullptr;
    if (settings->modelImage != nullptr)
        group = ImgPtr(settings->modelImage, kImgJobStart + 8 * static_cast<size_t>(templateId - kTemplateJobHeader));
    const int result = ExpandGroup(x, group, 0);
    // A failed expansion, a count past the int range or a text longer than the buffer (the
    // settings changed between the passes) is a failure: nothing half-written goes out.
    if (result < 0 || sink.overflow) return -1;
    *length = sink.position;
    if (!counting) buffer[sink.position] = 0;
    return sink.position > 0 ? 1 : result;
}
