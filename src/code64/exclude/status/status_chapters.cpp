// Chapters (status 67): the chapter switch and one list operation per SET (add one
// chapter or page range, delete one, delete all); a GET reads the switch, the count and
// one chapter.
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "model/public_fields.h"
#include "model/validity.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_lists.h"
#include "status/status_records.h"
#include "store/module_data.h"

namespace {

using CR = QSVLChapterRecord;

constexpr DWORD kStatusChapters = 67;
constexpr DWORD kOpSwitchOnly = 0;
constexpr DWORD kOpAdd = 1;
constexpr DWORD kOpDeleteOne = 2;
constexpr DWORD kOpDeleteAll = 3;
constexpr DWORD kKindWithTray = 0;
constexpr DWORD kKindNoTray = 1;
constexpr DWORD kKindRange = 3;
constexpr DWORD kLastPage = 30000;
constexpr LONG kRangeLevel = 15;
constexpr DWORD kPrintSideDuplex = 2;

// The chapter list as the feature modules keep it, read again from their stored data.
DWORD ReloadChapters(SettingsContext* ctx) {
    // Clearing the flag comes first so that the load reads the lists again instead of keeping the
    // ones already held. The count is read after the load for the same reason. Both callers test
    // ctx->work before calling, since it is dereferenced here without a check.
    ctx->work->pageListsLoaded = 0;
    CfgLoadModuleData(ctx);
    return StatusGet(ctx, Item::wdmChapterNum);
}

// Lets a refusal that carries a reason be a single return statement. A handler that returns a
// plain -1 stores no last error itself.
LONG Refuse(DWORD session, LONG code) {
    ApiSetLastError(session, code);
    return -1;
}

}  // namespace

// Works in three stages: check the record, write the chapter settings, then run one list operation
// on the context. The checks write settings too, because some of them judge a value against what
// the context holds at that moment, so the order of tests and writes matters.
LONG StatusSetChapters(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || ctx->work == nullptr || record == nullptr) return -1;
    const LONG level = ApiGetLevel();
    const DWORD version = StatusSetVersion(kStatusChapters, RecordU32(record, 0), static_cast<DWORD>(level));
    if (version == 0) return -1;
    const DWORD chapterSwitch = RecordU32(record, offsetof(CR, chapterSwitch));
    if (chapterSwitch > 1) return -1;
    // The count must come from the reloaded list, because the switch rule, the range test for a
    // deletion and the switch-off after the last deletion all depend on it.
    const DWORD count = ReloadChapters(ctx);
    const DWORD operation = RecordU32(record, offsetof(CR, operation));
    if (operation == kOpSwitchOnly) {
        // The switch cannot go on over an empty list: a request of 1 with count 0 stores 0 and
        // still succeeds, while 1 with count 3 stores 1.
        StatusPut(ctx, Item::zdmFuncSelectChapter, (chapterSwitch == 1 && count == 0) ? 0 : chapterSwitch);
        return 1;
    }
    // The acceptance tests below take the context, so they judge tray and print side with the
    // chapter switch on. The caller's own switch value replaces this one once the checks have
    // passed.
    StatusPut(ctx, Item::zdmFuncSelectChapter, 1);
    if (operation != kOpAdd && operation != kOpDeleteOne && operation != kOpDeleteAll) return -1;
    const DWORD chapter = RecordU32(record, offsetof(CR, chapter));
    // Chapters are numbered from 1. With count 3, chapters 1 to 3 pass and 0 and 4 are refused;
    // with an empty list no number passes.
    if (operation == kOpDeleteOne && (chapter < 1 || chapter > count)) return -1;

    const DWORD page = RecordU32(record, offsetof(CR, page));
    const DWORD kind = RecordU32(record, offsetof(CR, kind));
    const DWORD tray = RecordU32(record, offsetof(CR, tray));
    const DWORD printSide = RecordU32(record, offsetof(CR, printSide));
    // Stays 0 unless a range arrives in a version 2 record, and that 0 is then what the list
    // operation receives as the last page.
    DWORD lastPage = 0;
    if (operation == kOpAdd) {
        if (page < 1 || page > kLastPage) return -1;
        // Ranges need API level 15 or higher. Kind 2 is refused at every level.
        if (kind != kKindWithTray && kind != kKindNoTray && !(kind == kKindRange && level >= kRangeLevel)) return -1;
        if (kind == kKindWithTray) {
            if (!StatusIsAcceptedValue(ctx, Item::wdmChapterTray, tray) || printSide > kPrintSideDuplex) return -1;
            if (printSide == kPrintSideDuplex && StatusGet(ctx, Item::zdmFuncSelectDuplex) == 0)
                return Refuse(session, kApiErrConflict);
            // The tray must be stored before the print side is tested, because the validity check
            // reads the context and would otherwise judge the print side against the previous
            // tray.
            StatusPut(ctx, Item::wdmChapterTray, tray);
            ItemDescriptor* d = CfgFindItem(ctx, Item::wdmChapterPrint);
            if (d != nullptr && CfgCheckItemValue(d, Item::wdmChapterPrint, static_cast<LONG>(printSide), ctx) == kValidityDisabled)
                return Refuse(session, kApiErrConflict);
        } else if (kind == kKindRange) {
            if (!StatusIsAcceptedValue(ctx, Item::wdmChapterTray, tray)) return -1;
            if (version >= 2) {
                lastPage = RecordU32(record, offsetof(CR, lastPage));
                // A range of one page is valid: page 5 with last page 5 passes, while page 5 with
                // last page 4 is refused.
                if (lastPage < 1 || lastPage > kLastPage || lastPage < page) return -1;
            }
        }
    }
    StatusPut(ctx, Item::zdmFuncSelectChapter, chapterSwitch);

    ApiListArgs args;
    if (operation == kOpAdd) {
        // The args structure is given just the page numbers. Kind, tray and print side reach the
        // list operation through the context's settings, so these writes must come before the
        // call.
        StatusPut(ctx, Item::wdmChapterKind, kind);
        // The page is kept as decimal text, so page 12 is stored as "12". The verify handler
        // builds the same text to compare.
        StatusPutText(ctx, Item::wdmChapterPage, std::to_string(page));
        if (kind == kKindWithTray) {
            StatusPut(ctx, Item::wdmChapterTray, tray);
            StatusPut(ctx, Item::wdmChapterPrint, printSide);
        } else if (kind == kKindRange) {
            StatusPut(ctx, Item::wdmChapterTray, tray);
        }
        args.firstPage = static_cast<LONG>(page);
        args.lastPage = static_cast<LONG>(lastPage);
        if (!ApiListOperation(ctx, kApiListAddChapter, &args) || args.result != 0) return Refuse(session, kApiErrConflict);
    } else if (operation == kOpDeleteOne) {
        // The list operation counts from 0, so chapter 3 becomes index 2. The earlier range test
        // keeps chapter 0 from wrapping here.
        args.index = static_cast<LONG>(chapter - 1);
        if (!ApiListOperation(ctx, kApiListDeleteChapter, &args) || args.result != 0) return Refuse(session, kApiErrGeneral);
        // The count was taken before the deletion, so 1 means that the list is now empty and the
        // switch has to go off with it.
        if (count == 1) StatusPut(ctx, Item::zdmFuncSelectChapter, 0);
    } else {
        if (!ApiListOperation(ctx, kApiListClearChapters, &args) || args.result != 0) return Refuse(session, kApiErrGeneral);
        StatusPut(ctx, Item::zdmFuncSelectChapter, 0);
    }
    return 1;
}

// Compares the record with the settings as they stand, without reloading the list. For an added
// chapter it looks at the settings the add wrote, not at the entries of the list.
LONG StatusVerifyChapters(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD count = StatusGet(ctx, Item::wdmChapterNum);
    const DWORD chapterSwitch = StatusGet(ctx, Item::zdmFuncSelectChapter);
    switch (RecordU32(record, offsetof(CR, operation))) {
        case kOpSwitchOnly:
            // Mirrors the rule of the set handler: with no chapters the expected switch is 0,
            // whatever the record asked for.
            return chapterSwitch == (count != 0 ? RecordU32(record, offsetof(CR, chapterSwitch)) : 0) ? 1 : -1;
        case kOpAdd: {
            if (count == 0 || chapterSwitch != RecordU32(record, offsetof(CR, chapterSwitch))) return -1;
            const DWORD kind = RecordU32(record, offsetof(CR, kind));
            if (kind != StatusGet(ctx, Item::wdmChapterKind)) return -1;
            if (std::to_string(RecordU32(record, offsetof(CR, page))) != StatusGetText(ctx, Item::wdmChapterPage))
                return -1;
            if (kind == kKindWithTray)
                return RecordU32(record, offsetof(CR, tray)) == StatusGet(ctx, Item::wdmChapterTray) &&
                               RecordU32(record, offsetof(CR, printSide)) == StatusGet(ctx, Item::wdmChapterPrint)
                           ? 1
                           : -1;
            if (kind == kKindRange)
                return RecordU32(record, offsetof(CR, tray)) == StatusGet(ctx, Item::wdmChapterTray) ? 1 : -1;
            return 1;
        }
        case kOpDeleteOne:
            // Which chapter went is not checked; the test is that an empty list has its switch
            // off.
            return (count != 0 || chapterSwitch == 0) ? 1 : -1;
        case kOpDeleteAll:
            return (count == 0 && chapterSwitch == 0) ? 1 : -1;
        default:
            return 1;
    }
}

// The chapter field of the record is input: 0 asks for the switch and count alone, 1 and up also
// for that entry. A null record asks for the size of the version served.
LONG StatusGetChapters(DWORD session, DWORD, BYTE* record, DWORD requested) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || ctx->work == nullptr) return -1;
    DWORD size = 0;
    const DWORD version = StatusGetVersion(kStatusChapters, requested, static_cast<DWORD>(ApiGetLevel()), &size);
    if (version == 0) return Refuse(session, kApiErrVersion);
    if (record == nullptr) return static_cast<LONG>(size);
    const DWORD count = ReloadChapters(ctx);
    const DWORD chapter = RecordU32(record, offsetof(CR, chapter));
    if (chapter > count) return Refuse(session, kApiErrNotAvailable);
    // Both calls run before the fields are filled, so the record shows the settings as they are
    // afterwards.
    CfgNotifySettingsChanged(ctx);
    CfgSaveWorkItems(ctx);
    PutRecordU32(record, offsetof(CR, chapterSwitch), StatusGet(ctx, Item::zdmFuncSelectChapter));
    PutRecordU32(record, offsetof(CR, count), count);
    if (chapter != 0) {
        ApiListArgs args;
        args.index = static_cast<LONG>(chapter - 1);
        ApiListOperation(ctx, kApiListReadChapter, &args);
        PutRecordU32(record, offsetof(CR, page), static_cast<DWORD>(args.page));
        PutRecordU32(record, offsetof(CR, kind), static_cast<DWORD>(args.kind));
        PutRecordU32(record, offsetof(CR, tray), static_cast<DWORD>(args.tray));
        PutRecordU32(record, offsetof(CR, printSide), static_cast<DWORD>(args.print));
        // Version 1 records do not carry this field; the set handler likewise reads it from
        // version 2 on.
        if (version >= 2) PutRecordU32(record, offsetof(CR, lastPage), static_cast<DWORD>(args.last));
    }
    return static_cast<LONG>(size);
}
