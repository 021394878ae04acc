// The UI frame's window lookups, the font-substitution table, the remote-configuration
// switch, the job-control hand-overs and the compiled-in picture and cell tables.
#include <gtest/gtest.h>

#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <set>
#include <string>

#include "entry/ui_context.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "stand_in_script.h"
#include "store/job_control.h"
#include "table_ids.h"
#include "ui_fixture.h"

namespace {

// Runs the frame functions on a context built over a freshly installed printer. The helpers read
// and write the two font-table items raw, so a test sees the stored reference and row count
// themselves and can ask CfgResolveFontList whether a table still exists.
class UiFrameTest : public UiPrinterTest {
protected:
    // A failed creation is only recorded here and null is returned, so each test has to assert the
    // result before using it.
    SettingsContext* NewContext() {
        HANDLE printer = NewPrinter();
        SettingsContext* ctx = Keep(UiCreateContext(printer, printer, nullptr, 0, kUiKindEntry));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
    // A substitution table of one row (face name, substitute), as a CfgAlloc block.
    static BYTE* Table(std::u16string_view face, std::u16string_view substitute) {
        // The block comes from CfgAlloc because whoever receives it takes ownership:
        // UiSetFontSubstTable frees it even when it stores nothing.
        auto* block = static_cast<BYTE*>(CfgAlloc(kFontTableEntrySize));
        // The loops below copy no terminators, so this zero fill supplies them. "Arial" takes
        // bytes 0 to 9 and the zeros from byte 10 on end it.
        std::memset(block, 0, kFontTableEntrySize);
        for (size_t c = 0; c < face.size(); ++c) {
            // Each UTF-16 unit is stored low byte first: 'A' (0x0041) becomes 0x41, 0x00.
            block[2 * c] = static_cast<BYTE>(face[c] & 0xFF);
            block[2 * c + 1] = static_cast<BYTE>(face[c] >> 8);
        }
        for (size_t c = 0; c < substitute.size(); ++c) {
            // The substitute starts at byte 64, which leaves the face name 32 units including its
            // terminator. A longer face name would run into the substitute.
            block[64 + 2 * c] = static_cast<BYTE>(substitute[c] & 0xFF);
            block[64 + 2 * c + 1] = static_cast<BYTE>(substitute[c] >> 8);
        }
        return block;
    }
    // The item holds a number that CfgResolveFontList turns into the table, not a pointer; 0
    // stands for no table.
    static DWORD TableRef(SettingsContext* ctx) {
        return static_cast<DWORD>(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTable)));
    }
    static DWORD TableNum(SettingsContext* ctx) {
        return static_cast<DWORD>(CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTableNum)));
    }
    // Installs a starting table without UiSetFontSubstTable, so that function's set-aside step
    // does not run. It does not itself release a table the item already refers to, so use it on a
    // context that has none.
    static void PutTable(SettingsContext* ctx, BYTE* block) {
        CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTable), CfgRegisterFontList(block, kFontTableEntrySize));
        CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTableNum), 1);
    }
};

// The value only has to be distinct and comparable. No such window exists, so it must not reach a
// function that needs a real one.
HWND FakeWindow(ULONG_PTR n) { return reinterpret_cast<HWND>(n); }

TEST_F(UiFrameTest, PagesAndControlsAreFoundByTheirWindows) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->pageTable, nullptr);
    ASSERT_GE(ctx->pageTable->count, 3);
    PageEntry* pages = ctx->pageTable->pages;
    ASSERT_NE(pages[0].controls, pages[1].controls) << "each context owns its page copies";
    ASSERT_GT(pages[1].controlCount, 1);
    ASSERT_GT(pages[2].controlCount, 0);

    // Nothing is bound yet: no window finds anything, and a null window never does.
    EXPECT_EQ(UiFindPageByHwnd(ctx, FakeWindow(0x100)), nullptr);
    // A search that merely compared handles could return the first unbound entry for a null
    // window.
    EXPECT_EQ(UiFindPageByHwnd(ctx, nullptr), nullptr);
    EXPECT_EQ(UiFindControlByHwnd(ctx, nullptr, nullptr), nullptr);

    pages[1].window = FakeWindow(0x100);
    pages[2].window = FakeWindow(0x200);
    // Looked up in the reverse of page order, so a search that stops at the first bound page would
    // fail here.
    EXPECT_EQ(UiFindPageByHwnd(ctx, FakeWindow(0x200)), &pages[2]);
    EXPECT_EQ(UiFindPageByHwnd(ctx, FakeWindow(0x100)), &pages[1]);

    // The same window bound in two pages: the page search takes the given page, the
    // search over all pages the first in PageTable order.
    pages[1].controls[1].window = FakeWindow(0x300);
    pages[2].controls[0].window = FakeWindow(0x300);
    EXPECT_EQ(UiFindControlByHwnd(ctx, nullptr, FakeWindow(0x300)), &pages[1].controls[1]);
    EXPECT_EQ(UiFindControlByHwnd(ctx, &pages[2], FakeWindow(0x300)), &pages[2].controls[0]);
    // A given page limits the search: page 0 lacks the window, and there is no fall back to the
    // other pages.
    EXPECT_EQ(UiFindControlByHwnd(ctx, &pages[0], FakeWindow(0x300)), nullptr);
    // With a page given the context is not needed; with neither there is nothing to search, and
    // the answer is null.
    EXPECT_EQ(UiFindControlByHwnd(nullptr, &pages[2], FakeWindow(0x300)), &pages[2].controls[0]);
    EXPECT_EQ(UiFindControlByHwnd(nullptr, nullptr, FakeWindow(0x300)), nullptr);
    EXPECT_EQ(UiFindPageByHwnd(nullptr, FakeWindow(0x100)), nullptr);
}

TEST_F(UiFrameTest, TheFirstReplacementSetsTheOriginalTableAsideForACancel) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    PutTable(ctx, Table(u"Arial", u"Courier"));
    const DWORD original = TableRef(ctx);
    // The snapshot holds the original table's reference, so from here until the pop that table
    // must stay registered or a cancel would restore a dead number.
    CfgPushDevmodeHistory(ctx);  // the dialog launcher's snapshot

    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Gothic")));
    const DWORD first = TableRef(ctx);
    EXPECT_NE(first, original);
    EXPECT_EQ(ctx->work->historyFontList, original);
    EXPECT_NE(CfgResolveFontList(original), nullptr) << "the original is kept aside, not freed";
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Gothic");

    // The table replaced now is only an intermediate one that the snapshot does not refer to, so
    // it can be freed at once, while the saved original must not be overwritten.
    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Mincho")));
    EXPECT_EQ(ctx->work->historyFontList, original) << "the second call keeps the first saved table";
    // A released number resolves to null, so this also shows that the new table did not take over
    // the old number.
    EXPECT_EQ(CfgResolveFontList(first), nullptr) << "the first replacement is freed";
    EXPECT_EQ(TableNum(ctx), 1u);
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Mincho");

    // Cancel: the history restores the device mode with its original table.
    const DWORD second = TableRef(ctx);
    // TRUE cancels: the snapshot's items come back and the current replacement is freed. FALSE,
    // used further down, keeps the current items and frees the table set aside.
    CfgPopDevmodeHistory(ctx, TRUE);
    EXPECT_EQ(TableRef(ctx), original);
    EXPECT_EQ(CfgResolveFontList(second), nullptr);
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Courier");

    // A later dialog that is accepted frees the table it set aside.
    CfgPushDevmodeHistory(ctx);
    // The cancel made the original current again, so this first replacement of a new dialog has to
    // set it aside once more. Otherwise the accept below would not free it.
    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Gothic")));
    CfgPopDevmodeHistory(ctx, FALSE);
    EXPECT_EQ(CfgResolveFontList(original), nullptr);
    EXPECT_EQ(std::u16string(UiFindFontSubstitute(ctx, u"Arial")), u"Gothic");
}

TEST_F(UiFrameTest, AReplacementOfNoTableIsDroppedByACancel) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    PutTable(ctx, Table(u"x", u"y"));
    // The device mode starts without a table.
    CfgReleaseFontList(TableRef(ctx));
    // The released number must not stay in the item, and a count of 1 without a table would be
    // inconsistent, so both items are cleared.
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTable), 0);
    CfgWriteItemRaw(ctx, CfgFindItem(ctx, Item::zdmFontTableNum), 0);

    CfgPushDevmodeHistory(ctx);
    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Gothic")));
    // With no table at the start, the reference to go back to is 0. Replacing twice checks that
    // the cancel still frees the latest table and does not take the first replacement for the
    // original.
    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Mincho")));
    const DWORD replacement = TableRef(ctx);
    ASSERT_NE(replacement, 0u);
    CfgPopDevmodeHistory(ctx, TRUE);
    EXPECT_EQ(TableRef(ctx), 0u);
    EXPECT_EQ(CfgResolveFontList(replacement), nullptr) << "the replacement does not outlive the cancel";

    // An empty table is a whole table (the block given is freed); a call without a context
    // frees what it was given too (both leak-checked by the sanitizer).
    ASSERT_TRUE(UiSetFontSubstTable(ctx, 1, Table(u"Arial", u"Gothic")));
    // With a count of 0 no row may be read from the block, which at 8 bytes is shorter than one
    // row.
    EXPECT_TRUE(UiSetFontSubstTable(ctx, 0, static_cast<BYTE*>(CfgAlloc(8))));
    EXPECT_EQ(TableRef(ctx), 0u);
    EXPECT_EQ(TableNum(ctx), 0u);
    EXPECT_FALSE(UiSetFontSubstTable(nullptr, 1, Table(u"a", u"b")));
}

TEST_F(UiFrameTest, OnlyTheExtendedRemoteKindWithItsFeatureBitConnects) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    // The refusals below rest on this bit being off, so the test stops here if it is on.
    ASSERT_FALSE(CfgTestFeatureBit(0)) << "the plain connect's feature is off in this build";
    for (DWORD kind : {0u, 1u, 6u, 8u, 12u}) {
        // The marker tells a refusal from a failed attempt: both return false, but a connect that
        // was tried and failed would be expected to leave its own error code.
        SetLastError(12345);
        EXPECT_FALSE(UiConnectRemoteByKind(kind, 0, ctx)) << kind;
        EXPECT_EQ(GetLastError(), 12345u) << "kind " << kind << " reaches no connect";
    }
}

TEST_F(UiFrameTest, JobControlHandOversOpenMoveTheItemsAndClose) {
    constexpr char16_t kScriptKey[] = u"SOFTWARE\\QSVL Stand-ins\\QXJC64";
    ASSERT_TRUE(PlatRegisterModule(kJcComponentFile, BuiltLibrary("qxjc64")));
    ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + kJcComponentFile, "stand-in"));
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ScriptStandInText(kScriptKey, u"Item1", u"4711");
    // The mask picks the items: 0x1 moves item 1 here and 0x10 moves item 5 below, which fits bit
    // n-1 for item n. The scripted text of item 1 lands in the user code.
    EXPECT_EQ(UiJobControlReadAll(ctx, 0x1), 0u);
    // CfgGetItemString is given no buffer size, so the buffer itself must be large enough for the
    // text and its terminator.
    std::vector<WCHAR> code(32, 0);
    CfgGetItemString(ctx, CfgFindItem(ctx, Item::zdmUserCode), code.data());
    EXPECT_EQ(std::u16string(code.data()), u"4711");

    CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmDocumentName), u"Budget");
    EXPECT_EQ(UiJobControlWriteAll(ctx, 0x10), 0u);
    const std::string calls = ReadStandInLog(kScriptKey);
    EXPECT_NE(calls.find("GetItem 1 "), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetItem 5 "), std::string::npos) << calls;
    EXPECT_EQ(ReadStandInDword(kScriptKey, u"Outstanding"), 0u) << "every connection was closed";
    // The library handle is not kept in the context between hand-overs.
    EXPECT_EQ(ctx->work->jobControl.library, nullptr);
}

// The picture table: 1087 rows in the stated order, ended by a zero row, with the placement
// flags, offsets and hit areas of the telling rows.
TEST(UiFrameTables, PictureTableRowsAndTellingValues) {
    const UiPictureRow* rows = UiGetPictureTable();
    size_t n = 0;
    std::set<WORD> ids;
    while (rows[n].pictureId != 0) {
        // The set drops repeated ids, so its size equals the row count only when each id occurs
        // once.
        ids.insert(rows[n].pictureId);
        EXPECT_EQ(rows[n].overlayId, 0);
        EXPECT_EQ(rows[n].kind, 0);
        EXPECT_EQ(rows[n].argument, 0u);
        EXPECT_GT(rows[n].width, 0);
        EXPECT_GT(rows[n].height, 0);
        ++n;
    }
    EXPECT_EQ(n, 1087u);
    EXPECT_EQ(ids.size(), n) << "no id twice";
    // The string module's 481 rows come first, then the bitmap module's.
    EXPECT_EQ(rows[0].pictureId, 6001);
    // 481 rows fill indexes 0 to 480, so the second group starts at 481 and its 606 rows end at
    // 1086.
    EXPECT_EQ(rows[480].pictureId, 8212);
    // The ids start again lower after 8212, so the table as a whole is not sorted and a binary
    // search across it would miss rows.
    EXPECT_EQ(rows[481].pictureId, 6401);
    EXPECT_EQ(rows[1086].pictureId, 8917);

    struct Case {
        WORD id;
        DWORD flags;
        SHORT x, y, width, height;
    };
    const Case cases[] = {
        {6001, 0x50, 0, 0, 108, 91}, {6129, 0x50, 0, 0, 32, 32},  {6130, 0, 0, 0, 32, 32},
        {6977, 0x50, 0, 0, 32, 32},  {6203, 0x4, 0, 0, 32, 32},   {6205, 0x2, 0, 0, 147, 123},
        {6209, 0, 0, 0, 32, 32},     {6495, 0, 0, 0, 24, 11},     {7689, 0, 0, 0, 448, 224},
        {6608, 0, 69, 78, 32, 32},   {6806, 0, 97, 0, 32, 32},    {6802, 0, 0, 0, 32, 32},
        {6836, 0, 121, 67, 32, 32},  {6833, 0, 59, 96, 32, 32},
    };
    size_t centred = 0;
    // Each comparison adds 0 or 1, so only rows whose flags are exactly 0x50 are counted.
    for (size_t i = 0; i < n; ++i) centred += rows[i].flags == 0x50;
    EXPECT_EQ(centred, 146u);
    for (const Case& c : cases) {
        const UiPictureRow* row = UiFindPictureRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->flags, c.flags) << c.id;
        EXPECT_EQ(row->x, c.x) << c.id;
        EXPECT_EQ(row->y, c.y) << c.id;
        EXPECT_EQ(row->width, c.width) << c.id;
        EXPECT_EQ(row->height, c.height) << c.id;
    }
    // Id 0 must not return the closing zero row, and 8918 lies just above the last row's id.
    for (WORD missing : {0, 6007, 6412, 8918, 5000}) EXPECT_EQ(UiFindPictureRow(missing), nullptr) << missing;
}

TEST(UiFrameTables, PrinterPictureClickAreas) {
    // Walks to the row with value 0 and checks each row on the way; the strict comparisons rule
    // out empty rectangles, which no click could hit.
    auto count = [](const UiPictureHitRow* rows) {
        size_t n = 0;
        while (rows[n].value != 0) {
            EXPECT_EQ(rows[n].machineId, 141u);
            EXPECT_EQ(rows[n].shifts, nullptr);
            EXPECT_LT(rows[n].region.left, rows[n].region.right);
            EXPECT_LT(rows[n].region.top, rows[n].region.bottom);
            ++n;
        }
        return n;
    };
    const UiPictureHitRow* tray = UiGetPictureHitTableA(5);
    const UiPictureHitRow* output = UiGetPictureHitTableB(5);
    EXPECT_EQ(UiGetPictureHitTableA(0), tray) << "the index is ignored";
    EXPECT_EQ(count(tray), 4u);
    EXPECT_EQ(count(output), 6u);
    EXPECT_EQ(tray[0].value, 2);
    EXPECT_EQ(tray[0].optionSetting, 0);
    EXPECT_EQ(tray[2].value, 5);
    // This row names an option setting and also a condition setting with the value 2, whereas row
    // 0 has no option setting.
    EXPECT_EQ(tray[2].optionSetting, Item::zdmSourceOptionType1Step);
    EXPECT_EQ(tray[2].conditionSetting, Item::zdm1StepOptionNum);
    EXPECT_EQ(tray[2].conditionValue, 2);
    EXPECT_EQ(tray[3].region.left, 124);
    EXPECT_EQ(tray[3].region.bottom, 85);
    EXPECT_EQ(output[0].value, 339);
    EXPECT_EQ(output[5].optionSetting, Item::zdmOutputOptionType14);
    EXPECT_EQ(output[5].region.top, 14);
    // The four mailbox rows run downwards: rows 1, 2, 3 and 4 hold the values 32, 31, 30 and 29.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(output[i].optionSetting, Item::zdmOutputOptionTypeMailbox2);
        EXPECT_EQ(output[i].value, 33 - i);
    }
}

// Every cell row names a control of the compiled-in pages whose items are pictures, once.
TEST(UiFrameTables, CellSizesNameDrawnListsOfThePages) {
    std::set<SHORT> seen;
    const UiCellSizeRow* rows = UiGetControlMetricTable();
    for (; rows->controlId != 0; ++rows) {
        // The insertion reports false for an id already seen, which is how a second row for the
        // same control is caught.
        EXPECT_TRUE(seen.insert(rows->controlId).second) << rows->controlId;
        bool drawn = false;
        for (int p = 0; p < g_pageEntryCount && !drawn; ++p)
            for (SHORT c = 0; c < g_pageEntries[p].controlCount; ++c) {
                const ControlEntry& e = g_pageEntries[p].controls[c];
                // The row keeps the id as a signed SHORT, the page entry as a WORD. Without the
                // cast an id such as 40000 would be stored as -25536 and never compare equal.
                if (e.controlId == static_cast<WORD>(rows->controlId) && e.controlKind >= 47 && e.controlKind <= 50)
                    drawn = true;
            }
        EXPECT_TRUE(drawn) << rows->controlId;
        EXPECT_GT(rows->width, 0);
        EXPECT_GT(rows->height, 0);
    }
    // The loop above has moved its own pointer to the closing row, so the lookup fetches the start
    // of the table again.
    const UiCellSizeRow* first = UiGetControlMetricTable();
    auto find = [&](WORD id) -> const UiCellSizeRow* {
        for (const UiCellSizeRow* r = first; r->controlId != 0; ++r)
            if (r->controlId == static_cast<SHORT>(id)) return r;
        return nullptr;
    };
    for (WORD list : {Control::QXD_IDC_PRESET_ICONLIST, Control::QXD_IDC_MAINTENANCE_ICONLIST}) {
        const UiCellSizeRow* r = find(list);
        ASSERT_NE(r, nullptr) << list;
        EXPECT_EQ(r->width, 108);
        EXPECT_EQ(r->height, 107);
    }
}

}  // namespace
