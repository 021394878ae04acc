// The list operation (status_lists.h).
#include "status/status_lists.h"

#include <cstdio>
#include <cstring>

#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "settings/page_table.h"
#include "store/chapters.h"
#include "store/color_profiles.h"

namespace {

// The last page of a stored page-range text: the number after '-', the whole text
// without one, the entry's page when the text is empty.
LONG RangeLastPage(const WCHAR* text, LONG page) {
    if (text[0] == 0) return page;
    const WCHAR* p = text;
    for (const WCHAR* q = text; *q != 0; ++q) {
        if (*q == u'-') p = q + 1;
    }
    LONG value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
    return value;
}

LONG AddChapter(SettingsContext* ctx, ApiListArgs* args) {
    if (CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_CHAPTER)) == nullptr) return 0;
    char text[kChapterRangeChars + 8] = {};
    if (args->lastPage == 0 || args->lastPage == args->firstPage)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(args->firstPage));
    else
        std::snprintf(text, sizeof text, "%ld-%ld", static_cast<long>(args->firstPage), static_cast<long>(args->lastPage));
    WCHAR ranges[2][kChapterRangeChars] = {};
    for (size_t i = 0; i + 1 < static_cast<size_t>(kChapterRangeChars) && text[i] != 0; ++i) ranges[0][i] = static_cast<WCHAR>(text[i]);
    const LONG pages[2] = {args->firstPage, 0};
    args->result = StoInsertChapterPages(ctx, pages, ranges);
    return 1;
}

// The profile's name: the text of the setting bound to the profile dialog's name control or,
// where the control is bound to no text setting (the compiled-in tables have none for it), the
// dialog text the context carries for it, which the entry's load has just filled. Without
// that, no profile of the list would have a name to give.
LONG CmmText(SettingsContext* ctx, ApiListArgs* args) {
    StoLoadCmmEntry(ctx, args->index);
    if (StoGetCmmModeControl(ctx) == nullptr) return 0;
    WCHAR wide[kCmmTextChars] = {};
    if (!StoGetCmmEditText(ctx, kCmmEditName, wide)) return 0;
    if (args->text != nullptr && args->textSize > 0) {
        std::memset(args->text, 0, args->textSize);
        CfgWideToAnsi(args->text, wide, static_cast<int>(args->textSize - 1));
        args->text[args->textSize - 1] = 0;
    }
    return 1;
}

}  // namespace

LONG ApiListOperation(SettingsContext* ctx, LONG code, ApiListArgs* args) {
    if (ctx == nullptr || ctx->work == nullptr || args == nullptr) return 0;
    switch (code) {
    case kApiListCmmCount: args->count = StoReadCmmCount(ctx); return 1;
    case kApiListCmmText: return CmmText(ctx, args);
    case kApiListAddChapter: return AddChapter(ctx, args);
    case kApiListDeleteChapter:
        ctx->work->chapterSelection = args->index;
        args->result = StoDeleteChapterEntry(ctx);
        return 1;
    case kApiListClearChapters: args->result = StoClearChapterEntries(ctx); return 1;
    case kApiListReadChapter: {
        args->page = StoReadChapterInt(ctx, args->index, kChapterKeyPage, nullptr);
        args->kind = StoReadChapterInt(ctx, args->index, kChapterKeyKind, nullptr);
        args->tray = StoReadChapterInt(ctx, args->index, kChapterKeyTray, nullptr);
        args->print = StoReadChapterInt(ctx, args->index, kChapterKeyPrint, nullptr);
        args->last = args->page;
        if (args->kind == 3) {
            WCHAR range[kChapterRangeChars + 1] = {};
            StoReadChapterText(ctx, args->index, kChapterKeyRange, nullptr, range);
            args->last = RangeLastPage(range, args->page);
        }
        return 1;
    }
    case kApiListChaptersDiffer: args->result = StoChapterEntriesDiffer(ctx, args->listA, args->listB); return 1;
    default: return 0;
    }
}
