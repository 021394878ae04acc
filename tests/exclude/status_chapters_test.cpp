// Chapters (status 67) and the list operation beneath them. The reference models keep
// no chapter switch of their own (the device-mode repair after a change turns it off),
// so the handlers are called directly on a session, with its printer open as the
// dispatcher opens it; one test goes through the exports to see a refusal change nothing.
#include <gtest/gtest.h>

#include "api/api_checks.h"
#include "qsvl/context.h"
#include "settings/page_table.h"
#include "status/status_handlers.h"
#include "status/status_lists.h"
#include "status_test_support.h"
#include "store/chapters.h"
#include "store/module_data.h"

namespace {

using CR = QSVLChapterRecord;

class ChapterTest : public StatusItemsTest {
protected:
    // A session whose printer keeps up to ten chapters on three trays (the list sizes
    // are keys of the printer's settings INI).
    DWORD OpenChapterSession(int level = 16) {
        const DWORD session = OpenSession("P", "QSVLC4525.PPD", level);
        LPCWSTR ini = Ctx(session)->work->iniPath;
        EXPECT_TRUE(WritePrivateProfileStringW(u"P", u"wdmChapterMax", u"10", ini));
        EXPECT_TRUE(WritePrivateProfileStringW(u"P", u"wdmChapterTrayMax", u"3", ini));
        return session;
    }
    LONG Chapter(DWORD session, DWORD version, DWORD chapterSwitch, DWORD operation, DWORD page = 0, DWORD kind = 1,
                 DWORD chapter = 0, DWORD lastPage = 0) {
        GuardedRecord record(version == 1 ? QSVL_CHAPTER_RECORD_SIZE_V1 : QSVL_CHAPTER_RECORD_SIZE_V2);
        record.Clear();
        record.Put32(offsetof(CR, chapterSwitch), chapterSwitch);
        record.Put32(offsetof(CR, operation), operation);
        record.Put32(offsetof(CR, chapter), chapter);
        record.Put32(offsetof(CR, page), page);
        record.Put32(offsetof(CR, kind), kind);
        if (version >= 2) record.Put32(offsetof(CR, lastPage), lastPage);
        record.Put32(0, version);
        ApiPrinterScope printer(session, true);
        // SET, the save of the work settings that follows a chapter change, then VERIFY,
        // as the dispatcher runs them.
        if (StatusSetChapters(session, 67, record.data(), nullptr, 0) != 1) return -1;
        EXPECT_TRUE(record.UntouchedFrom(record.size()));
        CfgSaveWorkItems(Ctx(session));
        return StatusVerifyChapters(session, 67, record.data(), nullptr, 0) == 1 ? 0 : -1;
    }
    LONG Read(DWORD session, GuardedRecord& record, DWORD version = 0) {
        ApiPrinterScope printer(session, true);
        return StatusGetChapters(session, 67, record.data(), version);
    }
};

TEST_F(ChapterTest, AddReadAndDeleteChapters) {
    const DWORD session = OpenChapterSession();
    // Switching on without any chapter leaves the switch off.
    EXPECT_EQ(Chapter(session, 2, 1, 0), 0);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectChapter), 0u);

    ASSERT_EQ(Chapter(session, 2, 1, 1, 5), 0);
    ASSERT_EQ(Chapter(session, 2, 1, 1, 12), 0);
    EXPECT_EQ(Value(session, Item::wdmChapterNum), 2u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectChapter), 1u);
    EXPECT_EQ(Text(session, Item::wdmChapterPage), "12");

    // Chapter number 0 reads only the switch and the count.
    GuardedRecord record(QSVL_CHAPTER_RECORD_SIZE_V2);
    record.Put32(offsetof(CR, chapter), 0);
    EXPECT_EQ(Read(session, record), 40);
    EXPECT_EQ(record.Get32(offsetof(CR, chapterSwitch)), 1u);
    EXPECT_EQ(record.Get32(offsetof(CR, count)), 2u);
    for (size_t offset : {offsetof(CR, page), offsetof(CR, kind), offsetof(CR, tray), offsetof(CR, lastPage)})
        EXPECT_EQ(record.Get32(offset), 0xCDCDCDCDu) << offset;
    record.Put32(offsetof(CR, chapter), 2);
    EXPECT_EQ(Read(session, record), 40);
    EXPECT_EQ(record.Get32(offsetof(CR, page)), 12u);
    EXPECT_EQ(record.Get32(offsetof(CR, kind)), 1u);
    EXPECT_EQ(record.Get32(offsetof(CR, lastPage)), 12u);
    // A chapter beyond the count: last error 7.
    record.Put32(offsetof(CR, chapter), 3);
    ApiSetLastError(session, 0);
    EXPECT_EQ(Read(session, record), -1);
    EXPECT_EQ(ApiGetLastError(session), 7);

    // Deleting one keeps the switch; deleting the last one turns it off.
    EXPECT_EQ(Chapter(session, 2, 1, 2, 0, 1, 3), -1);
    EXPECT_EQ(Chapter(session, 2, 1, 2, 0, 1, 1), 0);
    EXPECT_EQ(Value(session, Item::wdmChapterNum), 1u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectChapter), 1u);
    EXPECT_EQ(Chapter(session, 2, 1, 2, 0, 1, 1), 0);
    EXPECT_EQ(Value(session, Item::wdmChapterNum), 0u);
    EXPECT_EQ(Value(session, Item::zdmFuncSelectChapter), 0u);
}

TEST_F(ChapterTest, RefusedChangesLeaveTheListAsItWas) {
    const DWORD session = OpenChapterSession(14);
    ASSERT_EQ(Chapter(session, 1, 1, 1, 7), 0);
    struct Case {
        const char* what;
        DWORD version, chapterSwitch, operation, page, kind, chapter, lastPage;
    };
    const Case cases[] = {
        {"page 0", 1, 1, 1, 0, 1, 0, 0},
        {"page 30001", 1, 1, 1, 30001, 1, 0, 0},
        {"kind 2", 1, 1, 1, 9, 2, 0, 0},
        {"a page range below level 15", 1, 1, 1, 9, 3, 0, 0},
        {"switch 2", 1, 2, 0, 0, 1, 0, 0},
        {"operation 4", 1, 1, 4, 9, 1, 0, 0},
        {"deleting chapter 0", 1, 1, 2, 0, 1, 0, 0},
        {"a version 2 record below level 15", 2, 1, 1, 9, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Chapter(session, c.version, c.chapterSwitch, c.operation, c.page, c.kind, c.chapter, c.lastPage), -1);
        EXPECT_EQ(Value(session, Item::wdmChapterNum), 1u);
        EXPECT_EQ(Value(session, Item::zdmFuncSelectChapter), 1u);
    }
}

TEST_F(ChapterTest, ThroughTheExportsARefusalChangesNothing) {
    const DWORD session = OpenChapterSession();
    ASSERT_EQ(Chapter(session, 2, 1, 1, 3), 0);
    GuardedRecord record(QSVL_CHAPTER_RECORD_SIZE_V2);
    record.Clear();
    record.Put32(offsetof(CR, chapterSwitch), 1);
    record.Put32(offsetof(CR, operation), 1);
    record.Put32(offsetof(CR, page), 30001);
    record.Put32(offsetof(CR, kind), 1);
    EXPECT_EQ(Set(session, 67, record, 2), -1);
    EXPECT_EQ(Value(session, Item::wdmChapterNum), 1u);
    ASSERT_NE(Ctx(session)->work->chapterEntries, nullptr);
    EXPECT_EQ(Ctx(session)->work->chapterEntries[0].page, 3);
    EXPECT_EQ(QSVLDrvGetStatus(session, 67, nullptr, 1), 36);
}

TEST_F(ChapterTest, ListOperationReportsWhatItCouldNotDo) {
    const DWORD session = OpenChapterSession();
    SettingsContext* ctx = Ctx(session);
    Put(session, Item::wdmChapterMax, 10);
    ApiListArgs args;
    EXPECT_EQ(ApiListOperation(ctx, 7, &args), 0);
    EXPECT_EQ(ApiListOperation(nullptr, kApiListCmmCount, &args), 0);
    // Without the profile dialog's name edit a profile's name is not had: 0, the caller's
    // text untouched.
    PageEntry* profileDialog = CfgFindPage(ctx, Page::QXD_IDD_CMMADDPROFILE);
    ASSERT_NE(profileDialog, nullptr);
    const SHORT controls = profileDialog->controlCount;
    profileDialog->controlCount = 0;
    char text[8] = "before";
    args.text = text;
    args.textSize = sizeof text;
    EXPECT_EQ(ApiListOperation(ctx, kApiListCmmText, &args), 0);
    EXPECT_STREQ(text, "before");
    profileDialog->controlCount = controls;
    args.text = nullptr;
    args.textSize = 0;
    // Two lists that differ in one page differ; a list equals itself.
    ChapterEntry a[3] = {{4, 0, 1, 0, {}}, {9, 0, 1, 0, {}}, {}};
    ChapterEntry b[3] = {{4, 0, 1, 0, {}}, {10, 0, 1, 0, {}}, {}};
    Put(session, Item::wdmChapterNum, 2);
    args.listA = a;
    args.listB = b;
    ASSERT_EQ(ApiListOperation(ctx, kApiListChaptersDiffer, &args), 1);
    EXPECT_EQ(args.result, 1);
    args.listB = a;
    ASSERT_EQ(ApiListOperation(ctx, kApiListChaptersDiffer, &args), 1);
    EXPECT_EQ(args.result, 0);
}

}  // namespace
