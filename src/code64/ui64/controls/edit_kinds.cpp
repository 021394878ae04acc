// Text, password and numeric edits: limits, showing and storing their settings.
#include "controls/edit_kinds.h"

#include <climits>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/custom_control.h"
#include "model/node_queries.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/units.h"
#include "controls/button_kinds.h"
#include "controls/picture_kinds.h"
#include "controls/scroll_kinds.h"
#include "sheet/change_cycle.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "sheet/tooltips.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// WindowText stops at this many characters unless told otherwise, and StoredText adds the same
// amount to its buffer on top of the field's size.
constexpr int kTextChars = 1025;
// An edit whose list starts with this value is left as it is by UiShowEditText: its setting is
// never copied into the box there.
constexpr WORD kKindRecordSummary = 4;
constexpr size_t kUnitChars = 16;
// Both limits are compared with the digits before the separator, as UiParseDecimal returns them
// for scale 0. For inches, 1789569 times 1200 is 2147482800, just under the signed 32-bit maximum
// of 2147483647, so the length still fits when counted in 1/1200 inch.
constexpr LONG kMetricIntegerMost = 45455070;   // 0.1 mm: the longest length a field can take
constexpr LONG kInchIntegerMost = 1789569;      // 0.01 inch

using Text = std::u16string;

// Item kinds whose value is a string; 8 and 11 of these hold wide characters (WideKind), 7 and 10
// hold 8-bit text. The text handlers leave items of other kinds alone.
bool TextKind(DWORD typeWord) {
    const DWORD k = ItemKind(typeWord);
    return k == 7 || k == 8 || k == 10 || k == 11;
}
bool WideKind(DWORD typeWord) {
    const DWORD k = ItemKind(typeWord);
    return k == 8 || k == 11;
}
bool NumericKind(DWORD typeWord) {
    const DWORD k = ItemKind(typeWord);
    return k >= 1 && k <= 6;
}

// Longer window text is cut at the given count; the extra zeroed element keeps the buffer
// terminated even when the window returns nothing.
Text WindowText(HWND window, int most = kTextChars) {
    std::vector<WCHAR> buffer(static_cast<size_t>(most) + 1, 0);
    GetWindowTextW(window, buffer.data(), most + 1);
    return Text(buffer.data());
}

bool Multiline(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

// Works from left to right and never looks again at text it has inserted. The pattern must not be
// empty: the search position would then stop advancing and the loop would not end.
Text Replace(const Text& text, const Text& from, const Text& to) {
    Text out;
    size_t at = 0;
    for (;;) {
        const size_t hit = text.find(from, at);
        if (hit == Text::npos) break;
        out.append(text, at, hit - at);
        out.append(to);
        at = hit + from.size();
    }
    out.append(text, at, Text::npos);
    return out;
}
// A setting keeps a line break as the two characters backslash and n, while a multi-line edit
// needs carriage return and line feed. Both forms are two characters long, so converting does not
// change the length that FitToField measures.
Text StoredToShown(const Text& text) { return Replace(text, u"\\n", u"\r\n"); }
Text ShownToStored(const Text& text) { return Replace(text, u"\r\n", u"\\n"); }

// ItemSize counts bytes but the buffer counts characters, so there is one character for every byte
// of the field, whichever kind it is, with room to spare.
Text StoredText(SettingsContext* ctx, const ItemDescriptor* d) {
    std::vector<WCHAR> buffer(static_cast<size_t>(ItemSize(d->typeWord)) + kTextChars + 1, 0);
    CfgGetItemString(ctx, d, buffer.data());
    return Text(buffer.data());
}

// The text as the field keeps it: at most size - 1 bytes of the ANSI code page for an 8-bit
// field (never half a double-byte character), at most size / 2 - 1 characters for a wide one.
Text FitToField(const Text& text, const ItemDescriptor* d) {
    // With a size of 32 bytes, a wide field keeps 15 characters and an 8-bit field 31 bytes, the
    // rest being the terminator. The test on size / 2 stops the unsigned subtraction from wrapping
    // for a size of 0 or 1.
    const DWORD size = ItemSize(d->typeWord);
    if (WideKind(d->typeWord)) {
        const size_t most = size / 2 > 0 ? size / 2 - 1 : 0;
        return text.size() > most ? text.substr(0, most) : text;
    }
    if (size == 0) return Text();
    std::vector<char> bytes(size, 0);
    // Converting to the code page and back gives the text as an 8-bit field will return it.
    // UiEditCommand compares this result with the stored text, so both sides have been through the
    // same loss.
    CfgWideToAnsi(bytes.data(), text.c_str(), static_cast<int>(size - 1));
    std::vector<WCHAR> back(size + 1, 0);
    CfgAnsiToWide(back.data(), bytes.data(), static_cast<int>(size + 1));
    return Text(back.data());
}

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

Text UnitText(SettingsContext* ctx, const UiRangeRecord& range) {
    if (range.unitStringId == 0) return Text();
    WCHAR buffer[kUnitChars + 1] = {};
    CfgLoadResourceText(ctx, range.unitStringId, buffer, static_cast<int>(kUnitChars + 1), TRUE);
    return Text(buffer);
}

// Metric lengths are shown with one decimal and the others with two, so a display value of 125
// reads as 12.5 or as 1.25.
LONG DisplayScale(SettingsContext* ctx) { return CfgIsMetricUnit(ctx) ? 10 : 100; }

// A number with its decimals; negative numbers keep their sign.
Text FormatNumber(SettingsContext* ctx, LONG scale, LONG value) {
    WCHAR buffer[kFixedPointChars] = {};
    const bool negative = value < 0;
    // INT_MIN has no positive counterpart in 32 bits and negating it would overflow, so INT_MAX
    // supplies its digits.
    const LONG magnitude = negative ? (value == INT_MIN ? INT_MAX : -value) : value;
    CfgFormatFixedPoint(buffer, scale, magnitude, ctx);
    return (negative ? Text(u"-") : Text()) + Text(buffer);
}

// The setting's value as a length edit shows it (display units, its decimals and unit).
Text LengthShown(SettingsContext* ctx, LONG master, const UiRangeRecord* range) {
    // UiNumericEditMessage compares the box with this text to tell whether the user changed the
    // length, so it has to be built the same way as the text UiShowNumericEdit writes.
    Text text = FormatNumber(ctx, DisplayScale(ctx), CfgMasterToDisplayUnits(ctx, 0, master));
    if (range != nullptr) text += UnitText(ctx, *range);
    return text;
}

// The field's own limits for a number (so a value never wraps when stored).
void FieldLimits(const ItemDescriptor* d, long long* low, long long* high) {
    *low = LLONG_MIN;
    *high = LLONG_MAX;
    // Only the limits are wanted here, so the value tested is a plain 0 and the answer is ignored.
    // Starting from the widest 64-bit range means that a limit left unset restricts nothing.
    CfgItemValueFits(d->typeWord, 0, low, high);
}

bool HiddenControl(const ControlEntry* entry) { return UiHiddenCode(entry) != 0; }

LONG Setting(SettingsContext* ctx, const ItemDescriptor* d) { return static_cast<LONG>(CfgReadItemDecoded(ctx, d)); }

bool CustomSizePage(const PageEntry* page) {
    return page != nullptr && (page->pageId == kUiPageFreeSize || page->pageId == kUiPageFreeSizeInput);
}

}  // namespace

BOOL UiGetRangeRecord(const ModelNode* node, UiRangeRecord* out) {
    if (node == nullptr || out == nullptr) return FALSE;
    const BYTE* data = MdlNodeValueData(node);
    if (data == nullptr) return FALSE;
    // The flag bits are removed before the kind is compared, so a flagged node is still recognised
    // as numeric or string.
    const WORD kind = MdlNodeTypeWord(node) & ~kTypeFlagMask & kTypeKindMask;
    if (kind == kTypeNumeric) {
        out->unitStringId = ImgU16(data, kNumericUnit);
        out->maxChars = ImgU16(data, kNumericMaxChars);
        out->scale = ImgU16(data, kNumericDivisor);
        out->pageSize = ImgU16(data, kNumericStep);
        out->minimum = ImgI32(data, kNumericMin);
        out->maximum = ImgI32(data, kNumericMax);
        out->hasLimits = TRUE;
        return TRUE;
    }
    if (kind == kTypeString) {
        out->unitStringId = 0;
        out->maxChars = ImgU16(data, kStringMaxLength);
        out->scale = ImgU16(data, kStringKind);
        out->pageSize = ImgU16(data, kStringFlags);
        out->minimum = 0;
        out->maximum = 0;
        // The zero minimum and maximum of a text node are no limits. Callers test hasLimits before
        // they clamp, otherwise every value would be pulled to 0.
        out->hasLimits = FALSE;
        return TRUE;
    }
    return FALSE;
}

// Letters here are A to Z and a to z only, so accented letters are refused too. If both flags are
// set the digits rule wins: 'a' passes the first test and fails the second. A node without a range
// record refuses nothing.
bool UiTextCharRefused(const ModelNode* node, WCHAR c) {
    UiRangeRecord range{};
    if (c == VK_BACK || !UiGetRangeRecord(node, &range)) return false;
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if ((range.scale & kRangeTextLettersDigits) && !digit && !letter) return true;
    return (range.scale & kRangeTextDigits) != 0 && !digit;
}

// With scale 100, "12.5" is read as 12, becomes 125 with its one decimal and is padded to 1250.
// Reading stops at the first character that does not fit, so a unit text after the number does no
// harm.
LONG UiParseDecimal(LPCWSTR text, LONG scale, SettingsContext* ctx) {
    if (text == nullptr) return 0;
    const WCHAR separator = CfgIsEuropeanLanguage(ctx) ? u',' : u'.';
    int decimals = 0;
    // Scales 0 and 1 give no decimals, 10 gives one and 100 two. Callers pass 0 to read only the
    // whole part.
    for (LONG s = scale; s > 1; s /= 10) ++decimals;
    size_t i = 0;
    bool negative = false;
    while (text[i] != 0 && !(text[i] >= u'0' && text[i] <= u'9')) {
        if (text[i] == u'-') negative = true;
        ++i;
    }
    if (text[i] == 0) return 0;
    // Accumulated in 64 bits; anything past the signed 32-bit range counts as no number.
    long long value = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // The test runs after each digit, so the 64-bit value can never itself overflow however
        // long the text is. As the magnitude is what is tested, -2147483648 also counts as no
        // number.
        if (value > INT_MAX) return 0;
    }
    int taken = 0;
    // Only the display language's own separator is accepted. Where that is a comma, "1.5" with
    // scale 10 stops at the point and gives 10, not 15.
    if (text[i] == separator) {
        for (++i; taken < decimals && text[i] >= u'0' && text[i] <= u'9'; ++i, ++taken) {
            value = value * 10 + (text[i] - u'0');
            if (value > INT_MAX) return 0;
        }
    }
    for (; taken < decimals; ++taken) {
        value *= 10;
        if (value > INT_MAX) return 0;
    }
    return static_cast<LONG>(negative ? -value : value);
}

int UiInitEdit(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    (void)ctx;
    ItemDescriptor* d = entry->item;
    if (d == nullptr || entry->window == nullptr) return 0;
    const DWORD size = ItemSize(d->typeWord);
    // The most characters the field could take: bytes less the terminator for 8-bit text, half as
    // many for wide text. It is the limit only when the node has no range record.
    const DWORD fieldMost = WideKind(d->typeWord) ? (size / 2 > 0 ? size / 2 - 1 : 0) : (size > 0 ? size - 1 : 0);
    UiRangeRecord range{};
    DWORD limit = fieldMost;
    const bool hasRange = UiGetRangeRecord(entry->node, &range) != FALSE;
    if (hasRange) {
        // The model's maximum replaces the field's limit even when it is larger; FitToField still
        // cuts the text to the field when UiEditCommand stores it.
        limit = range.maxChars;
        if (limit > 260 && (entry->optionFlags & kCtrlFlagCapText260)) limit = 260;
    }
    SendMessageW(entry->window, EM_LIMITTEXT, limit, 0);
    // The model's password mark hides the text.
    if (hasRange && range.pageSize == kRangePasswordMark && SendMessageW(entry->window, EM_GETPASSWORDCHAR, 0, 0) != u'*') {
        SendMessageW(entry->window, EM_SETPASSWORDCHAR, u'*', 0);
        InvalidateRect(entry->window, nullptr, TRUE);
    }
    return 0;
}

// Copies the setting into the box. An entry without a text item uses the box's own text as the
// source, so nothing is replaced unless the line break conversion alters it.
int UiShowEditText(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (entry->window == nullptr) return 0;
    if (entry->list != nullptr && entry->list->count > 0 && entry->list->values != nullptr &&
        entry->list->values[0] == kKindRecordSummary)
        return 0;
    const Text current = WindowText(entry->window);
    Text next = entry->item != nullptr && TextKind(entry->item->typeWord) ? StoredText(ctx, entry->item) : current;
    if (Multiline(entry->window)) next = StoredToShown(next);
    // The text is set only when it differs, because setting it moves the caret back to the start,
    // which would disturb someone typing in the box.
    if (next != current) SetWindowTextW(entry->window, next.c_str());
    return 0;
}

// Each change is stored while the user types, and leaving the box only removes blanks around the
// text. Trimming during typing would swallow the space between two words before the second one is
// begun.
int UiEditCommand(SettingsContext* ctx, PageEntry*, ControlEntry* entry, WPARAM wParam, LPARAM) {
    ItemDescriptor* d = entry->item;
    if (d == nullptr || !TextKind(d->typeWord) || entry->window == nullptr) return 0;
    const WORD code = HIWORD(wParam);
    const bool multi = Multiline(entry->window);
    if (code == EN_KILLFOCUS) {
        Text text = WindowText(entry->window, static_cast<int>(ItemSize(d->typeWord)));
        if (multi) text = ShownToStored(text);
        if (entry->optionFlags & kCtrlFlagKeepBlanks) return 0;
        // For two blanks, "ab" and one blank, first stops at 2 and last at 4, which leaves "ab". A
        // text of blanks alone ends with first equal to last and is stored as empty.
        size_t first = 0, last = text.size();
        while (first < last && IsBlank(text[first])) ++first;
        while (last > first && IsBlank(text[last - 1])) --last;
        if (last - first != text.size()) {
            const Text trimmed = FitToField(text.substr(first, last - first), d);
            // The setting is written before the box, so a change notification raised by the new
            // window text finds both equal and does not store again.
            CfgSetItemString(ctx, d, trimmed.c_str());
            SetWindowTextW(entry->window, (multi ? StoredToShown(trimmed) : trimmed).c_str());
        }
        return 0;
    }
    if (code == EN_CHANGE || code == EN_UPDATE) {
        Text text = WindowText(entry->window);
        if (multi) text = ShownToStored(text);
        const Text fitted = FitToField(text, d);
        // Compared in the form the field keeps, so characters typed beyond its size cause no
        // further write.
        if (fitted != StoredText(ctx, d)) CfgSetItemString(ctx, d, fitted.c_str());
        return 1;
    }
    return 0;
}

int UiInitNumericEdit(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (entry->item == nullptr || entry->window == nullptr) return 0;
    UiRangeRecord range{};
    // Six characters are allowed when the node has no range record. Otherwise the unit text gets
    // room on top of the model's maximum, so a maximum of 5 with a two-character unit allows 7.
    WPARAM limit = 6;
    if (UiGetRangeRecord(entry->node, &range)) limit = range.maxChars + UnitText(ctx, range).size();
    SendMessageW(entry->window, EM_LIMITTEXT, limit, 0);
    return 0;
}

// Reads the box and the setting as numbers in the same stored unit and rewrites the box only if
// they disagree or the text has to be renewed. A length goes through display units, any other
// number through the scale of its range record.
int UiShowNumericEdit(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    ItemDescriptor* d = entry->item;
    if (d == nullptr || entry->window == nullptr) return 0;
    UiRangeRecord range{};
    const bool hasRange = UiGetRangeRecord(entry->node, &range) != FALSE;
    const bool length = (entry->optionFlags & kCtrlFlagLength) != 0;
    const Text text = WindowText(entry->window, 64);
    bool empty = text.empty();

    // 1. What the text says.
    LONG typed = 0;
    if (length) typed = CfgDisplayToMasterUnits(ctx, 0, UiParseDecimal(text.c_str(), DisplayScale(ctx), ctx));
    else typed = UiParseDecimal(text.c_str(), hasRange ? range.scale : 0, ctx);
    // While the display unit's own state is 1 the text in the box counts as empty, so an unfocused
    // box is written again even if its number happens to match.
    ItemDescriptor* unit = CfgFindItem(ctx, Item::zdmDspUnit);
    if (unit != nullptr && (unit->stateWord & 3) == 1) empty = true;

    // 2. What the setting says (or what a feature module shows instead).
    UiControlValueEvent shown{entry, 0};
    CfgDispatchEvent(ctx, kEventNumericShownValue, &shown);
    LONG current = Setting(ctx, d);
    // An answer of 0 means that no module supplied a value, so the setting itself is shown. For a
    // length the answer is in display units and is converted first.
    if (shown.value != 0) current = length ? CfgDisplayToMasterUnits(ctx, 0, shown.value) : shown.value;

    // 3. In inch mode a module may count the text as the shown value.
    bool declaredEqual = false;
    if (length && !CfgIsMetricUnit(ctx)) {
        UiControlValueEvent equal{entry, 0};
        CfgDispatchEvent(ctx, kEventInchTextEqual, &equal);
        // The module's answer is not enough alone: the typed hundredths must also equal the
        // hundredths shown. One hundredth of an inch is 12 units of 1/1200 inch, so several stored
        // lengths share one text and comparing stored units would report a difference.
        if (equal.value != 0 &&
            UiParseDecimal(text.c_str(), 100, ctx) == CfgMasterToDisplayUnits(ctx, 0, current))
            declaredEqual = true;
    }

    // 4. The text stays while it already says the value.
    const bool focused = GetFocus() == entry->window;
    // A focused box keeps its text whenever the values match, even if it is empty and the setting
    // is 0, so clearing it does not make a 0 appear under the caret. Without the focus, an empty
    // text or an item state of 1 forces a rewrite.
    if ((!empty || focused) && ((d->stateWord & 3) != 1 || focused) && (typed == current || declaredEqual)) return 0;

    Text next;
    if (length) {
        LONG value = current;
        if (hasRange && range.hasLimits) {
            // The setting itself is pulled into the model's range only when the text counts as
            // empty; otherwise an out-of-range length stays stored and is shown as it is. A hidden
            // control shows the pulled length but does not write it.
            if (empty) {
                LONG pulled = value;
                if (value > range.maximum) pulled = range.maximum;
                else if (value < range.minimum) pulled = range.minimum;
                if (pulled != value && !HiddenControl(entry)) CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(pulled));
                value = pulled;
            }
        }
        LONG display = CfgMasterToDisplayUnits(ctx, 0, value);
        if (hasRange && range.hasLimits) {
            LONG low = INT_MIN, high = INT_MAX;
            CfgGetControlRange(ctx, entry, &low, &high);
            // Conversion can carry a length that is within the model's range just past the end of
            // the range offered in display units, so the display value is moved back to that end.
            // A length outside the model's range is not disguised this way.
            if (value >= range.minimum && display < low) display = low;
            if (value <= range.maximum && display > high) display = high;
        }
        next = FormatNumber(ctx, DisplayScale(ctx), display);
    } else {
        next = FormatNumber(ctx, hasRange ? range.scale : 0, current);
    }
    if (hasRange) next += UnitText(ctx, range);
    // The box is read again and left alone if it already has this exact text, which avoids a
    // needless change notification.
    if (next != WindowText(entry->window, 64)) SetWindowTextW(entry->window, next.c_str());
    return 0;
}

// EN_CHANGE stores the number as it is typed, without applying the model's minimum and maximum,
// since a half-typed number may be below the minimum. UiNumericEditMessage applies the range when
// the focus leaves. A hidden control stores nothing.
int UiNumericEditCommand(SettingsContext* ctx, PageEntry*, ControlEntry* entry, WPARAM wParam, LPARAM) {
    if (HiddenControl(entry) || entry->window == nullptr) return 0;
    ItemDescriptor* d = entry->item;
    const WORD code = HIWORD(wParam);
    UiRangeRecord range{};
    const bool hasRange = UiGetRangeRecord(entry->node, &range) != FALSE;
    if (code == EN_CHANGE) {
        if (d == nullptr) return 0;
        if (!NumericKind(d->typeWord)) return 1;
        const Text text = WindowText(entry->window, 64);
        const bool length = (entry->optionFlags & kCtrlFlagLength) != 0;
        LONG typed = 0;
        LONG announced = 0;
        if (length) {
            const LONG display = UiParseDecimal(text.c_str(), DisplayScale(ctx), ctx);
            typed = CfgDisplayToMasterUnits(ctx, 0, display);
            const DWORD kind = ItemKind(d->typeWord);
            const LONG integerMost = CfgIsMetricUnit(ctx) ? kMetricIntegerMost : kInchIntegerMost;
            // A negative length, one past the 16-bit limit of kinds 2 and 5, or one with too large
            // a whole part is refused by posting a backspace to the box. It is posted, not sent,
            // so the deletion happens after this notification has been handled.
            if (display < 0 || (kind == 2 && typed > 32767) || (kind == 5 && typed > 65535) ||
                UiParseDecimal(text.c_str(), 0, ctx) > integerMost) {
                // The last typed character is taken back.
                PostMessageW(entry->window, WM_CHAR, VK_BACK, 0);
                return 0;
            }
            // If the typed length shows the same as the stored one, the stored length stays.
            // Writing the converted text would replace an exact length with its rounded form just
            // because the box was filled.
            if (display == CfgMasterToDisplayUnits(ctx, 0, Setting(ctx, d))) return 0;
            announced = display;
        } else {
            typed = UiParseDecimal(text.c_str(), hasRange ? range.scale : 0, ctx);
            // A number its field cannot hold is not stored (it would wrap); the focus loss
            // holds it within the field and the box shows the number taken.
            if (!CfgItemValueFits(d->typeWord, typed)) return 1;
            announced = typed;
        }
        if (typed != Setting(ctx, d)) {
            // Modules are told before the write, so they can still read the old setting. The event
            // carries display units for a length and the stored number otherwise.
            UiControlValueEvent ev{entry, announced};
            CfgDispatchEvent(ctx, kEventNumericTyped, &ev);
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(typed));
        }
        return 1;
    }
    if (code == EN_UPDATE && hasRange) {
        const Text text = WindowText(entry->window, 64);
        const Text unit = UnitText(ctx, range);
        // The room for the unit text is granted only while the text still ends with it. Once the
        // user deletes the unit, the limit falls back to the model's maximum, so extra digits
        // cannot take its place.
        WPARAM limit = range.maxChars;
        if (!unit.empty() && text.size() >= unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0)
            limit += unit.size();
        SendMessageW(entry->window, EM_LIMITTEXT, limit, 0);
        return 0;
    }
    return 0;
}

// Settles the number when the focus leaves: read the text, hold it in range, store it, run the
// change cycle, then show the result. The order matters, because the change cycle may alter the
// setting and the box must show what remains after it.
int UiNumericEditMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM, LPARAM) {
    if (message != WM_KILLFOCUS) return 0;
    ItemDescriptor* d = entry->item;
    if (d == nullptr || entry->window == nullptr) return 0;
    const bool length = (entry->optionFlags & kCtrlFlagLength) != 0;
    UiRangeRecord range{};
    if (UiGetRangeRecord(entry->node, &range)) {
        const Text text = WindowText(entry->window, 64);
        LONG value = 0;
        if (length) {
            // A text that is still what the stored length shows keeps that length exactly;
            // converting the rounded text back could shift it by a few units. Only the first 32
            // characters of the expected text are compared.
            if (text == LengthShown(ctx, Setting(ctx, d), &range).substr(0, 32)) value = Setting(ctx, d);
            else value = CfgDisplayToMasterUnits(ctx, 0, UiParseDecimal(text.c_str(), DisplayScale(ctx), ctx));
        } else {
            value = UiParseDecimal(text.c_str(), range.scale, ctx);
        }
        // A number or a length is held within the model's range and within what its field can
        // store: the device mode's checks would otherwise print another value than the box
        // shows (1000 copies typed print one copy, a margin of 9 inches none at all), and a
        // value beyond the field would wrap.
        long long low = 0, high = 0;
        FieldLimits(d, &low, &high);
        if (!length && range.hasLimits) {
            if (range.minimum > low) low = range.minimum;
            if (range.maximum < high) high = range.maximum;
        }
        // If the model's range and the field's range do not overlap there is no valid target, and
        // the number is left as typed.
        if (low <= high) {
            if (value < low) value = static_cast<LONG>(low);
            if (value > high) value = static_cast<LONG>(high);
        }
        if (length && range.hasLimits && !CustomSizePage(page)) {
            // A length is held at the end of the range the box offers in display units, so that
            // the length kept is the one the box then shows (the custom-size dialogs hold
            // theirs after the change cycle, by their tray's range).
            LONG lowShown = INT_MIN, highShown = INT_MAX;
            CfgGetControlRange(ctx, entry, &lowShown, &highShown);
            const LONG shown = CfgMasterToDisplayUnits(ctx, 0, value);
            if (shown < lowShown) value = CfgDisplayToMasterUnits(ctx, 0, lowShown);
            else if (shown > highShown) value = CfgDisplayToMasterUnits(ctx, 0, highShown);
        }
        UiControlValueEvent leave{entry, 0};
        CfgDispatchEvent(ctx, kEventNumericLeaveValue, &leave);
        // A module that answers non-zero owns the shown value, so the typed one is compared with
        // its answer and not with the setting. It is then told of the new value, in stored units,
        // before the setting is written.
        const bool supplied = leave.value != 0;
        const LONG current = supplied ? (length ? CfgDisplayToMasterUnits(ctx, 0, leave.value) : leave.value)
                                      : Setting(ctx, d);
        if (value != current) {
            if (supplied) {
                UiControlValueEvent stored{entry, value};
                CfgDispatchEvent(ctx, kEventNumericStored, &stored);
            }
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(value));
        }
    }
    // Runs even if the number did not change or the node has no range record, so every focus loss
    // goes through the change cycle.
    UiOnValueChanged(ctx, page, entry, 0, 0);
    if (length && CustomSizePage(page)) {
        // A custom paper length is held within the range of its tray and orientation.
        LONG low = INT_MIN, high = INT_MAX;
        CfgGetControlRange(ctx, entry, &low, &high);
        // The setting is read again because the change cycle above may have altered it. Unlike the
        // earlier store, a correction here is always announced to the modules.
        const LONG display = CfgMasterToDisplayUnits(ctx, 0, Setting(ctx, d));
        LONG pulled = display;
        if (display < low) pulled = low;
        else if (display > high) pulled = high;
        if (pulled != display) {
            const LONG master = CfgDisplayToMasterUnits(ctx, 0, pulled);
            UiControlValueEvent stored{entry, master};
            CfgDispatchEvent(ctx, kEventNumericStored, &stored);
            CfgWriteItemEncoded(ctx, d, static_cast<ULONG_PTR>(master));
        }
    }
    // State 1 makes UiShowNumericEdit pass its early return when the box no longer has the focus,
    // even if the text already gives the right value. That is how a number typed without its unit
    // gets the unit back. The other state bits are kept.
    d->stateWord = (d->stateWord & ~3u) | 1u;
    // The box shows at once the number taken (pulled into range, or held within its field),
    // not the one typed, so that no typed number stands for another one.
    UiShowNumericEdit(ctx, page, entry);
    InvalidateRect(entry->window, nullptr, FALSE);
    return 1;
}
