// The chapter list: loading and storing its numbered keys, and the list operations of the
// chapter dialog and the outside-program interfaces (insert, delete, clear, compare).
#include "store/chapters.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "settings/cfg_alloc.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "store/context_paths.h"
#include "store/ini_access.h"

namespace {

// Keeps the chapter list of a settings context in one growable array and moves it to and from
// numbered INI keys, one key per field of an entry. An entry whose page is 0 marks the end of the
// list, and wdmChapterNum holds the count beside it, so operations that change the list set both.
// Loading and saving go through the key readers and writers, which take the printer name as
// section and the context's INI path when no file is given. Inserting and deleting work on the
// live array while reading from a backup copy, which is put back unless the operation commits. An
// insert also has to pass the tray check before its count is stored.
LONG ItemNumber(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

// The array with room for at least `needed` entries; grown (keeping its entries) when
// wdmChapterMax or wdmChapterNum rose since it was allocated.
ChapterEntry* EnsureEntries(SettingsContext* ctx, LONG needed) {
    // Growth allocates a new array and frees the old one, so an entry pointer taken before a call
    // that grows is dead afterwards. When the allocation fails, the old array and its capacity
    // stay as they were.
    WorkRecord* w = ctx->work;
    if (needed < 1) needed = 1;
    // The capacity is kept in a WORD, so a larger request would be cut when stored.
    if (needed > 0xFFFF) return nullptr;
    if (w->chapterEntries != nullptr && w->chapterCapacity >= needed) return w->chapterEntries;
    auto* grown = static_cast<ChapterEntry*>(CfgAlloc(static_cast<SIZE_T>(needed) * sizeof(ChapterEntry)));
    if (grown == nullptr) return nullptr;
    if (w->chapterEntries != nullptr) {
        std::memcpy(grown, w->chapterEntries, w->chapterCapacity * sizeof(ChapterEntry));
        CfgFreeBuffer(w->chapterEntries);
    }
    w->chapterEntries = grown;
    w->chapterCapacity = static_cast<WORD>(needed);
    return grown;
}

// One slot more than the larger of the two counts, so a full list still has room for its end mark:
// with wdmChapterMax 10 and wdmChapterNum 3 the answer is 11.
LONG Capacity(SettingsContext* ctx) {
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    const LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    return (max > num ? max : num) + 1;
}

LPCWSTR FileOrIni(SettingsContext* ctx, LPCWSTR file) { return file != nullptr ? file : CfgGetIniPath(ctx); }

}  // namespace

// Keys count from 1 while entries count from 0: entry 0 with kChapterKeyPage gives
// "wdmChapterPage1". A kind not tested for gets the wdmChapterPrint stem. The longest stem has 19
// characters, so with ten digits and the terminator the text needs 30 of the 32 places that the
// callers here provide.
void StoFormatChapterKey(WCHAR* out, LONG i, int keyKind) {
    const char* stem = keyKind == kChapterKeyPage    ? "wdmChapterPage"
                       : keyKind == kChapterKeyTray  ? "wdmChapterTray"
                       : keyKind == kChapterKeyKind  ? "wdmChapterKind"
                       : keyKind == kChapterKeyRange ? "wdmChapterPageRange"
                                                     : "wdmChapterPrint";
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld", stem, static_cast<long>(i) + 1);
    for (int k = 0; k < 32; ++k) {
        out[k] = static_cast<WCHAR>(static_cast<unsigned char>(text[k]));
        if (text[k] == 0) break;
    }
}

// The bound is wdmChapterNum, not the capacity, so entries behind the count are out of reach here.
// The result points into the array itself and is valid until the array grows or is freed.
ChapterEntry* StoGetChapterEntry(SettingsContext* ctx, LONG i) {
    if (ctx == nullptr || ctx->work == nullptr || i < 0 || i >= ItemNumber(ctx, Item::wdmChapterNum)) return nullptr;
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    return entries != nullptr ? &entries[i] : nullptr;
}

// Answers wdmChapterNum even when the array cannot be allocated, so the count alone does not prove
// that entries were read. A count of 0 or less returns at once and leaves the array untouched.
LONG StoLoadChapters(SettingsContext* ctx, LPCWSTR file) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    if (num <= 0) return num;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    if (entries == nullptr) return num;
    LPCWSTR path = FileOrIni(ctx, file);
    for (LONG i = 0; i < max; ++i) {
        ChapterEntry& e = entries[i];
        // Each slot up to wdmChapterMax is reset first, so slots from the count on become end
        // marks instead of keeping entries of an earlier load.
        e = ChapterEntry{};
        if (i >= num) continue;
        e.page = static_cast<SHORT>(StoReadChapterInt(ctx, i, kChapterKeyPage, path));
        e.kind = static_cast<BYTE>(StoReadChapterInt(ctx, i, kChapterKeyKind, path));
        e.tray = static_cast<SHORT>(StoReadChapterInt(ctx, i, kChapterKeyTray, path));
        e.print = static_cast<BYTE>(StoReadChapterInt(ctx, i, kChapterKeyPrint, path));
        // The entry's range field has no place reserved for a terminator; the text is read into a
        // buffer one character longer and then copied without that last place.
        WCHAR range[kChapterRangeChars + 1] = {};
        StoReadChapterText(ctx, i, kChapterKeyRange, path, range);
        std::memcpy(e.range, range, sizeof e.range);
    }
    return num;
}

// The entry getter ends the loop by answering null at wdmChapterNum, so an empty list writes
// nothing and answers TRUE.
BOOL StoSaveChapters(SettingsContext* ctx, LPCWSTR file) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    LPCWSTR path = FileOrIni(ctx, file);
    // Every reachable entry is written, up to the end mark; a failed write makes the
    // answer FALSE without stopping the others.
    BOOL result = TRUE;
    for (LONG i = 0; i < max; ++i) {
        ChapterEntry* e = StoGetChapterEntry(ctx, i);
        if (e == nullptr) break;
        // The extra zeroed character terminates a range text that fills its whole field, which the
        // writer needs because it takes a terminated string.
        WCHAR range[kChapterRangeChars + 1] = {};
        std::memcpy(range, e->range, sizeof e->range);
        if (!StoWriteChapterInt(ctx, i, kChapterKeyPage, e->page, path)) result = FALSE;
        if (!StoWriteChapterInt(ctx, i, kChapterKeyKind, e->kind, path)) result = FALSE;
        if (!StoWriteChapterInt(ctx, i, kChapterKeyTray, e->tray, path)) result = FALSE;
        if (!StoWriteChapterInt(ctx, i, kChapterKeyPrint, e->print, path)) result = FALSE;
        if (!StoWriteChapterText(ctx, i, kChapterKeyRange, range, path)) result = FALSE;
        // The end mark's own keys have been written by now, so a later load meets page 0 there.
        // The count is then corrected to the real length: with wdmChapterNum 5 and page 0 at index
        // 3, four entries are written and the count becomes 3.
        if (e->page == 0) {
            CfgSetItemValue(ctx, Item::wdmChapterNum, static_cast<ULONG_PTR>(i));
            break;
        }
    }
    return result;
}

void StoFreeChapterEntries(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    CfgFreeBuffer(ctx->work->chapterEntries);
    // Pointer and capacity are reset together, so the next EnsureEntries allocates afresh instead
    // of using the freed block.
    ctx->work->chapterEntries = nullptr;
    ctx->work->chapterCapacity = 0;
}

LONG StoReadChapterInt(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR file) {
    if (ctx == nullptr) return 0;
    WCHAR key[32];
    StoFormatChapterKey(key, i, keyKind);
    // The default is 0, so a missing page key reads as the end mark.
    return static_cast<INT>(StoReadIniInt(CfgGetPrinterName(ctx), key, 0, FileOrIni(ctx, file)));
}

// `out` must hold kChapterRangeChars + 1 characters. It is made an empty string before the context
// is checked, so the caller has a terminated text even when the answer is 0.
LONG StoReadChapterText(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR file, WCHAR* out) {
    if (out == nullptr) return 0;
    out[0] = 0;
    if (ctx == nullptr) return 0;
    WCHAR key[32];
    StoFormatChapterKey(key, i, keyKind);
    return static_cast<LONG>(
        StoReadIniString(CfgGetPrinterName(ctx), key, u"", out, kChapterRangeChars + 1, FileOrIni(ctx, file)));
}

BOOL StoWriteChapterInt(SettingsContext* ctx, LONG i, int keyKind, LONG value, LPCWSTR file) {
    if (ctx == nullptr) return FALSE;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WCHAR wide[16] = {};
    // Copying stops at 15 characters and the buffer starts zeroed, so the wide text is terminated;
    // the longest value, -2147483648, takes 11.
    for (int k = 0; k < 15 && text[k] != 0; ++k) wide[k] = static_cast<WCHAR>(text[k]);
    return StoWriteChapterText(ctx, i, keyKind, wide, file);
}

BOOL StoWriteChapterText(SettingsContext* ctx, LONG i, int keyKind, LPCWSTR text, LPCWSTR file) {
    if (ctx == nullptr || text == nullptr) return FALSE;
    WCHAR key[32];
    StoFormatChapterKey(key, i, keyKind);
    return StoWriteIniString(CfgGetPrinterName(ctx), key, text, FileOrIni(ctx, file));
}

// The stored value is first decoded with the descriptor of wdmChapterTray, then mapped from tray
// key to tray. Without a descriptor the stored value itself is mapped. The key is cut to 16 bits
// on the way.
DWORD StoMapChapterTray(SettingsContext* ctx, LONG storedTray) {
    const ItemDescriptor* d = CfgFindItem(ctx, Item::wdmChapterTray);
    const ULONG_PTR model = d != nullptr ? CfgDecodeItemValue(ctx, d, static_cast<ULONG_PTR>(storedTray)) : storedTray;
    return CfgMapTrayKeyToTray(static_cast<WORD>(model));
}

namespace {

// A kept copy of the array that puts itself back unless the operation commits.
class ChapterBackup {
public:
    ChapterBackup(ChapterEntry* entries, LONG count) : entries_(entries), count_(count) {
        copy_ = static_cast<ChapterEntry*>(CfgAlloc(static_cast<SIZE_T>(count) * sizeof(ChapterEntry)));
        if (copy_ != nullptr) std::memcpy(copy_, entries, static_cast<size_t>(count) * sizeof(ChapterEntry));
    }
    ~ChapterBackup() {
        if (copy_ != nullptr && !committed_)
            std::memcpy(entries_, copy_, static_cast<size_t>(count_) * sizeof(ChapterEntry));
        CfgFreeBuffer(copy_);
    }
    // Two objects sharing one copy would both free it.
    ChapterBackup(const ChapterBackup&) = delete;
    ChapterBackup& operator=(const ChapterBackup&) = delete;
    bool ok() const { return copy_ != nullptr; }
    const ChapterEntry* copy() const { return copy_; }
    void Commit() { committed_ = true; }

private:
    ChapterEntry* entries_;
    ChapterEntry* copy_ = nullptr;
    LONG count_;
    bool committed_ = false;
};

// A span of pages; a range text is "first-last" or one number, digits only.
struct Span {
    LONG first;
    LONG last;
};

// The number after "-" in a range text (the whole text without one); -1 when that part is
// not a plain decimal number.
LONG RangeEnd(const WCHAR* text) {
    // `start` ends up behind the last "-", and the part before it is not examined. "5-12" gives
    // 12, "7" gives 7, while "5-" and an empty text give -1 because nothing follows.
    size_t start = 0;
    size_t n = 0;
    while (n < kChapterRangeChars && text[n] != 0) {
        if (text[n] == u'-') start = n + 1;
        ++n;
    }
    if (start >= n) return -1;
    LONG value = 0;
    for (size_t k = start; k < n; ++k) {
        // The size test comes before the multiplication, so the value stays at 999999 or below and
        // cannot overflow.
        if (text[k] < u'0' || text[k] > u'9' || value > 99999) return -1;
        value = value * 10 + (text[k] - u'0');
    }
    return value;
}

bool Within(LONG page, const Span& s) { return page >= s.first && page <= s.last; }

// Whether a new entry's span collides with an entry already in the list.
bool Collides(const Span& fresh, bool freshIsRange, const ChapterEntry& old) {
    if (old.kind == 3) {
        const LONG end = RangeEnd(old.range);
        // A range text without a usable end makes the old entry count as its start page alone.
        const Span own{old.page, end >= old.page ? end : old.page};
        // The last test catches a new span that encloses the old one: for 3-10 against 5-7 neither
        // end of the new span lies inside the old.
        return Within(fresh.first, own) || Within(fresh.last, own) ||
               (fresh.first <= own.first && fresh.last >= own.last);
    }
    // A single new page on the page of an old entry that is no range is not a collision, because
    // the insert replaces that entry.
    return freshIsRange && Within(old.page, fresh);
}

constexpr WORD kUseTrayItems[8] = {Item::wdmChapterUseTray1, Item::wdmChapterUseTray2, Item::wdmChapterUseTray3,
                                   Item::wdmChapterUseTray4, Item::wdmChapterUseTray5, Item::wdmChapterUseTray6,
                                   Item::wdmChapterUseTray7, Item::wdmChapterUseTray8};

// Step 3 of an insert, entry by entry in the list's order: a chapter start on a tray not met
// before counts a distinct tray, refused past wdmChapterTrayMax; an entry printed in mode 2 is
// refused when an entry in mode 1 uses its tray. The trays' settings are written only when the
// list passes.
ChapterRefusal CheckTrays(SettingsContext* ctx, const ChapterEntry* entries, LONG count) {
    DWORD trays[8] = {};
    SHORT stored[8] = {};
    LONG distinct = 0;
    const LONG trayMax = ItemNumber(ctx, Item::wdmChapterTrayMax);
    for (LONG i = 0; i < count; ++i) {
        const ChapterEntry& e = entries[i];
        if (e.kind == 0) {
            // Trays are compared after mapping, so two stored values that lead to the same tray
            // count once. The stored form is kept beside it because that is what the settings
            // receive.
            const DWORD tray = StoMapChapterTray(ctx, e.tray);
            bool seen = false;
            for (LONG k = 0; k < distinct && k < 8; ++k) seen = seen || trays[k] == tray;
            if (!seen) {
                // A ninth distinct tray is counted but has no setting of its own to name it.
                if (distinct < 8) {
                    trays[distinct] = tray;
                    stored[distinct] = e.tray;
                }
                ++distinct;
                // With wdmChapterTrayMax 2, the third distinct tray is the one refused.
                if (distinct > trayMax) return ChapterRefusal::TooManyTrays;
            }
        }
        if (e.print == 2) {
            // The whole list is searched, not just the entries before this one, so the order of
            // the two modes does not matter. Stored tray values are compared here, not mapped
            // ones.
            for (LONG k = 0; k < count; ++k)
                if (entries[k].print == 1 && entries[k].tray == e.tray) return ChapterRefusal::PrintConflict;
        }
    }
    // Reached when no entry was refused, so a refusal leaves these settings as they were while the
    // caller's backup restores the list.
    CfgSetItemValue(ctx, Item::wdmChapterTrayNum, static_cast<ULONG_PTR>(distinct));
    for (LONG k = 0; k < distinct && k < 8; ++k)
        CfgSetItemValue(ctx, kUseTrayItems[k], static_cast<ULONG_PTR>(static_cast<LONG_PTR>(stored[k])));
    return ChapterRefusal::None;
}

// The old entries of the list: those before the end mark and below wdmChapterNum.
LONG OldCount(SettingsContext* ctx, const ChapterEntry* copy, LONG capacity) {
    LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    if (num > capacity) num = capacity;
    LONG n = 0;
    while (n < num && copy[n].page != 0) ++n;
    return n;
}

}  // namespace

// Merges a zero-terminated page list into the old entries. Nothing is sorted here, so both lists
// must already ascend for the result to ascend. `ranges` may be null; otherwise it runs parallel
// to `pages`. Answers 0 on success and 1 on refusal, with the reason in `why` when given.
LONG StoInsertChapterPages(SettingsContext* ctx, const LONG* pages, const WCHAR (*ranges)[kChapterRangeChars],
                           ChapterRefusal* why) {
    ChapterRefusal unused = ChapterRefusal::None;
    ChapterRefusal& reason = why != nullptr ? *why : unused;
    // Set in advance, so each early return below reports NoMemory, also those for a null argument
    // or a negative maximum.
    reason = ChapterRefusal::NoMemory;
    if (ctx == nullptr || ctx->work == nullptr || pages == nullptr) return 1;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    if (max < 0) return 1;
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    if (entries == nullptr) return 1;
    const LONG capacity = ctx->work->chapterCapacity;
    // Covers the full capacity, not just the used entries, because the tail of the array is
    // cleared later too. Each refusal after this point restores the list through the destructor.
    ChapterBackup backup(entries, capacity);
    if (!backup.ok()) return 1;
    const auto refuse = [&reason](ChapterRefusal r) {
        reason = r;
        return 1;
    };
    const ChapterEntry* old = backup.copy();
    const LONG oldCount = OldCount(ctx, old, capacity);

    // One set of kind, tray and print settings applies to all pages of this call.
    const LONG kind = ItemNumber(ctx, Item::wdmChapterKind) & 0xFF;
    const auto tray = static_cast<SHORT>(ItemNumber(ctx, Item::wdmChapterTray));
    const auto print = static_cast<BYTE>(ItemNumber(ctx, Item::wdmChapterPrint));
    const bool cover = ItemNumber(ctx, Item::zdmFuncSelectCover) != 0 && ItemNumber(ctx, Item::zdmCoverType) != 1;

    // `j` is the next slot to write, `a` the next old entry and `b` the next new page. Old pages
    // 1, 5, 9 with new pages 5, 7 give 1, 5 (new), 7, 9 and end with j = 4.
    LONG j = 0, a = 0, b = 0;
    for (;;) {
        const bool oldLeft = a < oldCount;
        const bool newLeft = pages[b] != 0;
        if (!oldLeft && !newLeft) break;
        // A page the list just took again is dropped, also when that filled the list.
        if (newLeft && j > 0 && entries[j - 1].page == pages[b]) {
            ++b;
            continue;
        }
        // Tested before each write, so the list stops at wdmChapterMax entries and the slot behind
        // it stays free for the end mark.
        if (j >= max) return refuse(ChapterRefusal::TooMany);
        if (!newLeft) {
            entries[j++] = old[a++];
            continue;
        }
        const LONG p = pages[b];
        // The entry stores its page in a SHORT, so 32767 is the highest page that fits.
        if (p <= 0 || p > 0x7FFF) return refuse(ChapterRefusal::BadPage);
        Span span{p, p};
        const bool isRange = kind == 3 && ranges != nullptr;
        if (isRange) {
            span.last = RangeEnd(ranges[b]);
            // An unreadable range text gives -1 and fails here as well; an end equal to the start
            // page is accepted.
            if (span.last < p) return refuse(ChapterRefusal::BadPage);
        }
        // Every old entry is compared, including those already merged, since an earlier range can
        // reach over the new page. Callers that pass no ranges skip this test.
        if (ranges != nullptr)
            for (LONG k = 0; k < oldCount; ++k)
                if (old[k].page != 0 && Collides(span, isRange, old[k])) return refuse(ChapterRefusal::Overlap);
        if (kind == 3 && cover && p == 1) return refuse(ChapterRefusal::CoverStart);
        // Equality counts as new first, which is what lets the new entry take the place of an old
        // one on the same page.
        if (!oldLeft || old[a].page >= p) {
            ChapterEntry e{};
            e.page = static_cast<SHORT>(p);
            e.kind = static_cast<BYTE>(kind);
            // Other kinds keep tray and print at 0, so they cannot set off the print conflict in
            // the tray check.
            if (kind == 0 || kind == 3) {
                e.tray = tray;
                e.print = print;
            }
            if (isRange) std::memcpy(e.range, ranges[b], sizeof e.range);
            if (oldLeft && old[a].page == p) ++a;  // replaced
            entries[j++] = e;
            ++b;
        } else {
            entries[j++] = old[a++];
        }
    }
    // Clears what a longer earlier list left behind and so sets the end mark.
    for (LONG k = j; k < capacity; ++k) entries[k] = ChapterEntry{};
    // The check runs on the merged array already in place, so a refusal here depends on the
    // uncommitted backup to undo the merge.
    const ChapterRefusal trays = CheckTrays(ctx, entries, j);
    if (trays != ChapterRefusal::None) return refuse(trays);
    backup.Commit();
    reason = ChapterRefusal::None;
    CfgSetItemValue(ctx, Item::wdmChapterNum, static_cast<ULONG_PTR>(j));
    return 0;
}

LONG StoDeleteChapterEntry(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 1;
    // Works for the chapter dialog's selection, so it is refused when the chapter page or its list
    // control is not found.
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_CHAPTER);
    if (page == nullptr || CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER) == nullptr)
        return 1;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    const LONG num = ItemNumber(ctx, Item::wdmChapterNum);
    const LONG s = ctx->work->chapterSelection;
    // A selection outside the list removes nothing: refused rather than emptying a slot.
    if (max <= 0 || s < 0 || s >= num || s >= max) return 1;
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    if (entries == nullptr) return 1;
    ChapterBackup backup(entries, ctx->work->chapterCapacity);
    if (!backup.ok()) return 1;
    const ChapterEntry* copy = backup.copy();
    LONG from = 0;
    for (LONG out = 0; out < max - 1; ++out) {
        // Skips the selected entry once, and the later ones move up. With maximum 5, selection 1
        // and entries A B C D and an end mark, the slots become A C D and two end marks.
        if (from == s) ++from;
        entries[out] = copy[from++];
    }
    entries[max - 1] = ChapterEntry{};
    // The last slot was just cleared, so a page 0 is found and the count is set. The count from
    // before the deletion goes into savedChapterCount.
    for (LONG out = 0; out < max; ++out) {
        if (entries[out].page == 0) {
            ctx->work->savedChapterCount = num;
            CfgSetItemValue(ctx, Item::wdmChapterNum, static_cast<ULONG_PTR>(out));
            break;
        }
    }
    backup.Commit();
    return 0;
}

LONG StoClearChapterEntries(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    ChapterEntry* entries = EnsureEntries(ctx, Capacity(ctx));
    if (entries != nullptr)
        for (LONG i = 0; i < max && i < ctx->work->chapterCapacity; ++i) entries[i] = ChapterEntry{};
    // The old count must be saved before the next line sets it to 0. Both happen even when no
    // array could be had, and the answer is 0 in each case.
    ctx->work->savedChapterCount = ItemNumber(ctx, Item::wdmChapterNum);
    CfgSetItemValue(ctx, Item::wdmChapterNum, 0);
    return 0;
}

// A null argument counts as different. Both arrays must hold at least the smaller of wdmChapterNum
// and wdmChapterMax entries; what lies behind that is not compared.
LONG StoChapterEntriesDiffer(SettingsContext* ctx, const ChapterEntry* a, const ChapterEntry* b) {
    if (ctx == nullptr || a == nullptr || b == nullptr) return 1;
    LONG n = ItemNumber(ctx, Item::wdmChapterNum);
    const LONG max = ItemNumber(ctx, Item::wdmChapterMax);
    if (n > max) n = max;  // no list holds more entries than the dialog allows
    for (LONG i = 0; i < n; ++i)
        if (a[i].page != b[i].page || a[i].tray != b[i].tray || a[i].kind != b[i].kind || a[i].print != b[i].print)
            return 1;
    return 0;
}
