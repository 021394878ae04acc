// The model node of a PJL variable's setting and the conversions through it: the option
// command around a value, the text of a value by value type, and decimal text to value
// through the numeric record's scale factors.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pjl_inner.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"

namespace {

constexpr DWORD kValueChoice = 1;
constexpr DWORD kValueBool = 4;
constexpr DWORD kValueNumber = 8;
constexpr DWORD kValueString = 0x10;
// Settings of this descriptor unit kind are lengths in output dots: their PJL text scales
// with the output resolution.
constexpr DWORD kUnitDots = 2;
constexpr uint32_t kDotsBase = 1200;

// Item kinds of the wide text fields.
constexpr DWORD kKindWideText = 0xB;
constexpr DWORD kKindWideText2 = 0xD;

WORD NodeItemId(const ModelNode* node) { return ImgU16(node, kNodeItemId); }

const BYTE* NumericRecord(const ModelNode* node) {
    if ((MdlNodeTypeWord(node) & kTypeKindMask) != kTypeNumeric) return nullptr;
    return MdlNodeValueData(node);
}

uint32_t ResolutionW(const SettingsContext* ctx) {
    return static_cast<uint32_t>(CfgGetItemValue(ctx, Item::zdmDstResolutionW));
}

bool IsDots(const SettingsContext* ctx, DWORD setting) {
    if (setting == 0 || setting > 0xFFFF) return false;
    const ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(setting));
    return d != nullptr && d->unitCode == kUnitDots;
}

// v x up / down in unsigned 32-bit arithmetic, truncating: up and down are the numeric
// record's m and d towards the text, d and m towards the value, for lengths in dots each
// with its resolution term (the output resolution against 1200). A factor or resolution of
// 0, or a divisor that wraps to 0, leaves the value unscaled rather than dividing by zero.
uint32_t Scale(const SettingsContext* ctx, DWORD setting, const BYTE* record, uint32_t v, bool toText) {
    const uint32_t m = static_cast<uint16_t>(ImgI16(record, kNumericCmdMultiplier));
    const uint32_t d = static_cast<uint16_t>(ImgI16(record, kNumericCmdDivisor));
    if (m == 0 || d == 0) return v;
    uint32_t up = toText ? m : d;
    uint32_t down = toText ? d : m;
    if (IsDots(ctx, setting)) {
        const uint32_t res = ResolutionW(ctx);
        if (res == 0) return v;
        up *= toText ? res : kDotsBase;
        down *= toText ? kDotsBase : res;
    }
    return down == 0 ? v : v * up / down;
}

// A text that may stand between double quotes in a line: no control byte, no quote.
bool IsQuotableText(const std::string& s) {
    for (char c : s)
        if (static_cast<BYTE>(c) < 0x20 || static_cast<BYTE>(c) == 0x7F || c == '"') return false;
    return true;
}

bool StringText(const SettingsContext* ctx, DWORD setting, std::string* text) {
    if (setting == 0 || setting > 0xFFFF) return false;
    const ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(setting));
    if (d == nullptr) return false;
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD size = ItemSize(d->typeWord);
    std::string value;
    if (kind == kKindWideText || kind == kKindWideText2) {
        std::vector<WCHAR> wide(size + 1, 0);
        if (CfgGetItemString(ctx, d, wide.data()) == nullptr) return false;
        std::vector<char> ansi(2 * (size + 1) + 1, 0);
        CfgWideToAnsi(ansi.data(), wide.data(), static_cast<int>(ansi.size() - 1));
        value = ansi.data();
    } else {
        const BYTE* at = CfgGetItemAddress(ctx, d);
        if (at == nullptr) return false;
        size_t n = 0;
        while (n < size && at[n] != 0) ++n;
        value.assign(reinterpret_cast<const char*>(at), n);
    }
    // An empty string gives no text, and one that could break the line is not sent.
    if (value.empty() || !IsQuotableText(value)) return false;
    *text = "\"" + value + "\"";
    return true;
}

}  // namespace

const ModelNode* ExcFindModelNode(const SettingsContext* ctx, DWORD setting, SHORT variant) {
    if (ctx == nullptr || ctx->modelImage == nullptr || setting == 0) return nullptr;
    const ModelNode* lastOfVariant = nullptr;
    const ModelNode* firstOfItem = nullptr;
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n)) {
        if (NodeItemId(n) != setting) continue;
        if (firstOfItem == nullptr) firstOfItem = n;
        if (MdlNodeVariant(n) != variant) continue;
        if (MdlNodeOptionCommand(n) != nullptr) return n;
        lastOfVariant = n;
    }
    return lastOfVariant != nullptr ? lastOfVariant : firstOfItem;
}

bool ExcNodeCommandParts(const ModelNode* node, std::string* prefix, std::string* suffix) {
    if (node == nullptr) return false;
    const BYTE* command = MdlNodeOptionCommand(node);
    if (command == nullptr) return false;
    const char* p = reinterpret_cast<const char*>(ImgPtr(command, 0));
    const char* s = reinterpret_cast<const char*>(ImgPtr(command, 8));
    *prefix = p != nullptr ? p : "";
    *suffix = s != nullptr ? s : "";
    return true;
}

bool ExcNodeCommand(const ModelNode* node, std::string* line, const std::string& text) {
    std::string prefix, suffix;
    if (!ExcNodeCommandParts(node, &prefix, &suffix)) return false;
    *line = prefix + text + suffix;
    return true;
}

bool ExcNodeNumberRange(const ModelNode* node, LONG* minimum, LONG* maximum, LONG* step) {
    const BYTE* r = node != nullptr ? NumericRecord(node) : nullptr;
    if (r == nullptr) return false;
    *minimum = ImgI32(r, kNumericMin);
    *maximum = ImgI32(r, kNumericMax);
    *step = ImgI16(r, kNumericStep);
    return true;
}

bool ExcNodeValueText(const SettingsContext* ctx, const ModelNode* node, DWORD type, DWORD setting, DWORD value,
                      std::string* text) {
    if (node == nullptr || text == nullptr) return false;
    switch (type) {
    case kValueChoice: {
        if ((MdlNodeTypeWord(node) & 0x00FF) != kTypePickOne) return false;
        for (const BYTE* e = MdlNodeValueData(node); e != nullptr; e = MdlValueNext(e))
            if (MdlValueCode(e) == (value & 0xFFFF)) {
                const char* name = MdlValueText(e);
                if (name == nullptr || name[0] == '\0') return false;
                *text = name;
                return true;
            }
        return false;
    }
    case kValueBool: {
        if ((MdlNodeTypeWord(node) & kTypeKindMask) != kTypeBoolean) return false;
        const BYTE* r = MdlNodeValueData(node);
        if (r == nullptr) return false;
        const char* name = reinterpret_cast<const char*>(ImgPtr(r, value != 0 ? kBooleanTrueText : kBooleanFalseText));
        if (name == nullptr || name[0] == '\0') return false;
        *text = name;
        return true;
    }
    case kValueNumber: {
        const BYTE* r = NumericRecord(node);
        if (r == nullptr) {
            *text = "0";
            return true;
        }
        uint32_t v = Scale(ctx, setting, r, value, true);
        if (value != 0 && v == 0) v = 1;
        *text = std::to_string(v);
        return true;
    }
    case kValueString:
        return StringText(ctx, setting, text);
    default:
        return false;
    }
}

bool ExcTextToNumber(const SettingsContext* ctx, const ModelNode* node, DWORD setting, const char* text, DWORD* value) {
    if (text == nullptr || text[0] == '\0') return false;
    uint32_t n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint32_t digit = static_cast<uint32_t>(*p - '0');
        if (n > (UINT32_MAX - digit) / 10) return false;  // no 32-bit number
        n = n * 10 + digit;
    }
    const BYTE* r = node != nullptr ? NumericRecord(node) : nullptr;
    uint32_t v = n;
    if (n != 0 && r != nullptr) {
        v = Scale(ctx, setting, r, n, false);
        if (v == 0) v = 1;
    }
    // The number is applied as written, also outside the model's range: the settings' own
    // rules fix it up and the change list reports the value that stays. A number the
    // setting's field cannot hold is refused rather than cut; the caller keeps the setting's
    // value for it.
    if (setting != 0 && setting <= 0xFFFF)
        if (const ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(setting)); d != nullptr && !CfgItemValueFits(d->typeWord, v))
            return false;
    *value = v;
    return true;
}
