// The page text of the chapter dialog. A text such as "1,4-6,9" is read in two passes: the
// ranges first (expanded into their pages, or kept as one value with its range text for the
// range kind), each removed from the text as it is read, then the single pages left. Both
// passes write one array of values that ends at its first 0; it never takes more than its
// slots less one, whatever wdmChapterMax says.
#include "modules/chapter_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "entry/ui_messages.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"

namespace {

using Text = std::u16string;
constexpr size_t kNone = Text::npos;

// The value of the leading digits of text[from, to); above the last page it stays above it
// rather than growing without bound.
LONG Decimal(const Text& text, size_t from, size_t to) {
    LONG value = 0;
    for (size_t k = from; k < to && k < text.size(); ++k) {
        const char16_t ch = text[k];
        if (ch < u'0' || ch > u'9') break;
        if (value <= kUiLastPage) value = value * 10 + (ch - u'0');
    }
    return value;
}

void WriteRange(UiRangeText& slot, LONG first, LONG last) {
    char narrow[kChapterRangeChars] = {};
    if (first == last)
        std::snprintf(narrow, sizeof narrow, "%d", static_cast<int>(first));
    else
        std::snprintf(narrow, sizeof narrow, "%d-%d", static_cast<int>(first), static_cast<int>(last));
    std::memset(slot, 0, sizeof slot);
    for (int k = 0; k < kChapterRangeChars - 1 && narrow[k] != 0; ++k) slot[k] = static_cast<WCHAR>(narrow[k]);
}

class Parse {
public:
    Parse(LONG* values, UiRangeText* ranges, LONG maxEntries)
        : values_(values), ranges_(ranges),
          cap_(std::clamp<LONG>(maxEntries, 0, kUiPageValueSlots - 1)) {}

    LONG count() const { return count_; }
    DWORD error() const { return error_; }

    // The range pass of kind `kind` over text (ranges are removed from it); false on an error.
    bool Ranges(Text& text, LONG kind) {
        size_t c = 0;
        for (;;) {
            const size_t dash = text.find(u'-', c);
            if (dash == kNone) return true;
            if (dash == c) return Fail(kUiMsgBadPageText);
            if (dash + 1 >= text.size() || text[dash + 1] == u',' || text[dash + 1] == u'-')
                return Fail(kUiMsgBadPageText);
            if (dash == 1 && text[0] == u',') return Fail(kUiMsgBadPageText);
            const size_t comma = text.rfind(u',', dash - 1);
            if (comma != kNone && comma + 1 > c) c = comma + 1;
            LONG first = Decimal(text, c, dash);

            const size_t nextComma = text.find(u',', dash + 1);
            const size_t nextDash = text.find(u'-', dash + 1);
            if (nextDash != kNone && (nextComma == kNone || nextDash < nextComma)) return Fail(kUiMsgBadPageText);
            LONG last = Decimal(text, dash + 1, nextComma == kNone ? text.size() : nextComma);
            if (last < first) std::swap(first, last);
            if (first < kUiFirstPage || last > kUiLastPage) return Fail(kUiMsgBadPageText);

            if (kind == kUiChapterKindRange) {
                if (count_ >= cap_) return Fail(kUiMsgTooManyPages);
                WriteRange(ranges_[count_], first, last);
                values_[count_++] = first;
            } else {
                for (LONG p = first; p <= last; ++p) {
                    if (Contains(p)) continue;
                    if (count_ >= cap_) return Fail(kUiMsgTooManyPages);
                    values_[count_++] = p;
                }
            }

            if (nextComma != kNone)
                text.erase(c, nextComma + 1 - c);
            else
                text.erase(c > 0 ? c - 1 : 0);
        }
    }

    // The single pages of what the range pass left; false on an error.
    bool Singles(const Text& text) {
        if (text.empty()) return true;
        size_t pos = 0;
        for (;;) {
            const size_t comma = text.find(u',', pos);
            const size_t end = comma == kNone ? text.size() : comma;
            if (comma == kNone && pos >= end) return true;  // a text ending in ',' adds nothing more
            const LONG v = Decimal(text, pos, end);
            if (v < kUiFirstPage || v > kUiLastPage) return Fail(kUiMsgBadPageText);
            if (!Contains(v)) {
                if (count_ >= kUiPageValueSlots - 1) return Fail(kUiMsgTooManyPages);
                WriteRange(ranges_[count_], v, v);
                values_[count_++] = v;
            }
            if (comma == kNone) return true;
            pos = comma + 1;
        }
    }

private:
    bool Contains(LONG v) const { return std::find(values_, values_ + count_, v) != values_ + count_; }
    bool Fail(DWORD message) {
        error_ = message;
        return false;
    }

    LONG* values_;
    UiRangeText* ranges_;
    LONG cap_;
    LONG count_ = 0;
    DWORD error_ = 0;
};

}  // namespace

LONG UiFindBadPageChar(LPCWSTR text) {
    if (text == nullptr) return -1;
    for (LONG i = 0; text[i] != 0; ++i) {
        const WCHAR ch = text[i];
        if ((ch < u'0' || ch > u'9') && ch != u',' && ch != u'-') return i;
    }
    return -1;
}

LONG UiParsePageValues(LPCWSTR text, LONG kind, LONG maxEntries, LONG* values, UiRangeText* ranges, DWORD* error) {
    if (error != nullptr) *error = 0;
    if (values == nullptr || ranges == nullptr) return -1;
    std::fill(values, values + kUiPageValueSlots, 0);
    std::memset(ranges, 0, sizeof(UiRangeText) * kUiPageValueSlots);
    Text rest = text != nullptr ? Text(text) : Text();
    Parse parse(values, ranges, maxEntries);
    if (!parse.Ranges(rest, kind) || !parse.Singles(rest)) {
        if (error != nullptr) *error = parse.error();
        return -1;
    }
    return parse.count();
}

LONG UiParsePageText(SettingsContext* ctx, PageEntry* page, LONG* values, LPCWSTR text, UiRangeText* ranges) {
    if (ctx == nullptr) return -1;
    const auto kind = static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterKind));
    const auto max = static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterMax));
    DWORD error = 0;
    const LONG n = UiParsePageValues(text, kind, max, values, ranges, &error);
    if (n < 0 && error != 0) UiMessageBoxId(ctx, page != nullptr ? page->window : nullptr, error);
    return n;
}

void UiSortPageValuesOfKind(LONG kind, LONG* values, LONG count, UiRangeText* ranges) {
    if (values == nullptr) return;
    const LONG n = std::clamp<LONG>(count, 0, kUiPageValueSlots - 1);
    if (n != 1) {
        for (LONG gap = n / 2; gap > 0; gap /= 2) {
            for (LONG i = gap; i < n; ++i) {
                for (LONG j = i - gap; j >= 0; j -= gap) {
                    if (values[j + gap] >= values[j]) break;
                    std::swap(values[j], values[j + gap]);
                    if (kind == kUiChapterKindRange && ranges != nullptr) {
                        UiRangeText held;
                        std::memcpy(held, ranges[j], sizeof held);
                        std::memcpy(ranges[j], ranges[j + gap], sizeof held);
                        std::memcpy(ranges[j + gap], held, sizeof held);
                    }
                }
            }
        }
    }
    std::fill(values + n, values + kUiPageValueSlots, 0);
}

void UiSortPageValues(SettingsContext* ctx, LONG* values, LONG count, UiRangeText* ranges) {
    if (ctx == nullptr) return;
    UiSortPageValuesOfKind(static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterKind)), values, count, ranges);
}
