// Settings history and ItemTable snapshots.
#include <cstring>
#include <vector>

#include "settings/change_flags.h"
#include "settings/font_lists.h"
#include "settings/history.h"
#include "store_fixture.h"

namespace {

// Exercises the stack of saved device-mode buffers in the context and the separate snapshot of the
// item table's rows. The tests edit items through Write, so the change states and the dirty word
// move as for a normal setting, then pop or restore and compare. What travels with a pushed
// buffer, here a status word and a remembered font table, is checked along with the settings.
class HistoryTest : public StoreContextTest {
protected:
    std::vector<BYTE> Devmode() { return std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeBufferSize); }
    void Write(WORD id, ULONG_PTR v) { CfgSetItemValue(ctx, id, v); }
    DWORD ChangeState(WORD id) { return Item(id)->stateWord & 3u; }
};

TEST_F(HistoryTest, PopWithRestoreBringsBackBufferChangeWordAndClearsChangeStates) {
    Write(Item::dmCopies, 3);
    // The status word is set by hand: 0x11 is pushed, 0x22 replaces it below, and only a restore
    // can bring 0x11 back.
    ctx->work->historyStatus[3] = 0x11;
    const std::vector<BYTE> pushed = Devmode();
    CfgPushDevmodeHistory(ctx);

    Write(Item::dmCopies, 7);
    Write(Item::zdmWmID, 2);
    ctx->work->historyStatus[3] = 0x22;
    // Both must be set before the pop, or the zeros expected after it would prove nothing.
    ASSERT_EQ(ChangeState(Item::dmCopies), 1u);
    ASSERT_NE(ctx->work->dirty, 0u);

    CfgPopDevmodeHistory(ctx, TRUE);
    EXPECT_EQ(Devmode(), pushed);
    EXPECT_EQ(ctx->work->historyStatus[3], 0x11u);
    EXPECT_EQ(ctx->work->dirty, 0u);
    for (SHORT i = 0; i < ctx->itemTable->count; ++i)
        ASSERT_EQ(ctx->itemTable->rows[i].stateWord & 3u, 0u) << ctx->itemTable->rows[i].id;
}

TEST_F(HistoryTest, SlotTwoIsNeverClearedSoTheOldestComesBackAgain) {
    std::vector<std::vector<BYTE>> pushed;
    // The pushes leave 13, 12, 11 in slots 0 to 2. Each pop moves the rest forward while slot 2
    // keeps its content: 12, 11, 11, then 11, 11, 11.
    for (ULONG_PTR copies : {11, 12, 13}) {
        Write(Item::dmCopies, copies);
        ctx->work->historyStatus[3] = static_cast<DWORD>(copies);
        pushed.push_back(Devmode());
        CfgPushDevmodeHistory(ctx);
    }
    // C, B, A and then A again.
    const ULONG_PTR expected[] = {13, 12, 11, 11};
    for (ULONG_PTR copies : expected) {
        // Without the 99, the fourth pop could do nothing and still show 11.
        Write(Item::dmCopies, 99);
        CfgPopDevmodeHistory(ctx, TRUE);
        EXPECT_EQ(Value(Item::dmCopies), copies);
        EXPECT_EQ(ctx->work->historyStatus[3], static_cast<DWORD>(copies));
    }
}

TEST_F(HistoryTest, PopWithoutRestoreDropsSlotZeroAndLeavesTheSettings) {
    Write(Item::dmCopies, 21);
    CfgPushDevmodeHistory(ctx);
    Write(Item::dmCopies, 22);
    CfgPushDevmodeHistory(ctx);
    Write(Item::dmCopies, 23);
    // Slot 0 holds 22 here; dropping it moves 21 forward for the restoring pop.
    CfgPopDevmodeHistory(ctx, FALSE);
    EXPECT_EQ(Value(Item::dmCopies), 23u) << "a pop without restore leaves the current settings";
    CfgPopDevmodeHistory(ctx, TRUE);
    EXPECT_EQ(Value(Item::dmCopies), 21u) << "slot 0 holds the first pushed buffer after the drop";
}

TEST_F(HistoryTest, RememberedFontTableIsHandedBackOrFreed) {
    ItemDescriptor* table = Item(Item::zdmFontTable);
    auto block = [] {
        void* b = CfgAlloc(kFontTableEntrySize);
        return CfgRegisterFontList(b, kFontTableEntrySize);
    };
    // The device mode refers to table A when pushed; the caller then detaches A and puts B in.
    const DWORD a = block();
    CfgWriteItemRaw(ctx, table, a);
    CfgPushDevmodeHistory(ctx);
    // The pop needs this handle: a restore keeps A and frees the current table, a drop frees A.
    CfgRememberFontTable(ctx, a, 1);
    const DWORD b = block();
    CfgWriteItemRaw(ctx, table, b);

    CfgPopDevmodeHistory(ctx, TRUE);
    EXPECT_EQ(CfgReadItemRaw(ctx, table), a);
    EXPECT_NE(CfgResolveFontList(a), nullptr) << "the restored buffer takes its table back";
    EXPECT_EQ(CfgResolveFontList(b), nullptr) << "the replacing table is freed";
    EXPECT_EQ(ctx->work->historyFontList, 0u);

    // Without restore the remembered table is freed.
    CfgPushDevmodeHistory(ctx);
    const DWORD c = block();
    CfgRememberFontTable(ctx, a, 1);
    CfgWriteItemRaw(ctx, table, c);
    CfgPopDevmodeHistory(ctx, FALSE);
    EXPECT_EQ(CfgResolveFontList(a), nullptr);
    // C stays registered because the current settings still refer to it.
    EXPECT_NE(CfgResolveFontList(c), nullptr);
    EXPECT_EQ(ctx->work->historyFontList, 0u);
}

TEST_F(HistoryTest, SnapshotRestoresRowStateWords) {
    ItemTable* snapshot = CfgSnapshotItemTable(ctx);
    ASSERT_NE(snapshot, nullptr);
    ASSERT_EQ(snapshot->count, ctx->itemTable->count);
    ASSERT_NE(snapshot->rows, ctx->itemTable->rows);
    const DWORD before = Item(Item::dmCopies)->stateWord;
    const DWORD stampBefore = Item(Item::zdmWmID)->stateWord;
    Write(Item::dmCopies, 5);
    // Bit 8 lies outside the two change-state bits, so this shows that the whole word is restored.
    Item(Item::zdmWmID)->stateWord ^= 1u << 8;
    ASSERT_NE(Item(Item::dmCopies)->stateWord, before);

    CfgRestoreItemTable(ctx, snapshot);
    EXPECT_EQ(Item(Item::dmCopies)->stateWord, before);
    EXPECT_EQ(Item(Item::zdmWmID)->stateWord, stampBefore);
    CfgRestoreItemTable(ctx, nullptr);  // does nothing
}

}  // namespace
