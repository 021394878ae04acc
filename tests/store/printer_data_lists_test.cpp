// The lists kept in printer data (font lists, the font substitution table, custom media,
// the lock copy and lock values), the user functions, the maker's registry values, the
// help file name and the client folder value. Values of the wrong size are never taken.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/node_queries.h"
#include "qsvl/font_classes.h"
#include "session/devmode_create.h"
#include "settings/compiled_tables.h"
#include "settings/font_lists.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "store/folders.h"
#include "store/item_store.h"
#include "store/printer_data_lists.h"
#include "model_context.h"
#include "store_fixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// Tests write printer data directly with SetValue and look at it with ReadValue. That fixes the
// value names and byte layouts themselves, not just that a save and a load agree with each other.
class PrinterDataListsTest : public StoreContextTest {
protected:
    // A substitution row: TrueType face and device font, 32 wide characters each.
    static Bytes TableRow(const std::u16string& face, const std::u16string& device) {
        // The zero fill supplies the terminators, since the copies below take the characters
        // alone. A text may have at most 31 characters, or its 64-byte half ends without one.
        Bytes row(kFontTableRowSize, 0);
        std::memcpy(row.data(), face.c_str(), face.size() * 2);
        std::memcpy(row.data() + kFontTableHalfSize, device.c_str(), device.size() * 2);
        return row;
    }
    // Puts rows into the context's font table items.
    void SetTable(const std::vector<Bytes>& rows) {
        const SIZE_T bytes = rows.size() * kFontTableRowSize;
        // The block is handed to the font list registry, and from then on it is known by a DWORD
        // reference. The item stores that reference and not a pointer.
        auto* block = static_cast<BYTE*>(CfgAlloc(bytes));
        for (size_t i = 0; i < rows.size(); ++i) std::memcpy(block + i * kFontTableRowSize, rows[i].data(), kFontTableRowSize);
        const DWORD ref = CfgRegisterFontList(block, bytes);
        // The old list is released while the item still holds its reference. Once the new one is
        // written, nothing here could name the old list any more.
        CfgReleaseFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, Item(Item::zdmFontTable))));
        CfgWriteItemRaw(ctx, Item(Item::zdmFontTable), ref);
        // The row count is an item of its own and has to be set together with the list it
        // describes.
        CfgWriteItemRaw(ctx, Item(Item::zdmFontTableNum), rows.size());
    }
    void SetLockBit(WORD id) { CfgSetItemValue(ctx, id, 1); }
};

TEST_F(PrinterDataListsTest, SubstitutionRowsAreStoredAsNumberedHalvesAndReadToTheCount) {
    SetTable({TableRow(u"Arial", u"QSVL Sans"), TableRow(u"Times", u"QSVL Serif"), TableRow(u"Courier", u"QSVL Mono")});
    ASSERT_TRUE(StoSaveFontTable(printer, ctx, 0));
    // Counts are stored as two bytes with the lower first, so 3 becomes 3, 0. The save writes the
    // same count under both names.
    EXPECT_EQ(ReadValue(u"FontTableNum")->bytes, (Bytes{3, 0}));
    EXPECT_EQ(ReadValue(u"LastFontTableNum")->bytes, (Bytes{3, 0}));
    // The value names count from 1, so the row at index 0 is stored under the number 1.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        auto tt = ReadValue(u"TTFontTable" + std::u16string(n.begin(), n.end()));
        auto dev = ReadValue(u"DevFontTable" + std::u16string(n.begin(), n.end()));
        ASSERT_TRUE(tt && dev) << i;
        EXPECT_EQ(tt->bytes.size(), kFontTableHalfSize);
        EXPECT_EQ(tt->type, kRegBinary);
    }
    const Bytes times = TableRow(u"Times", u"QSVL Serif");
    // A row has 128 bytes, and the device font is the half that starts at byte 64. Value number 2
    // belongs to the second row, Times.
    EXPECT_EQ(ReadValue(u"DevFontTable2")->bytes, Bytes(times.begin() + 64, times.end()));

    // Loads back whole.
    EXPECT_EQ(StoFreeFontBuffers(ctx), TRUE);
    ASSERT_TRUE(StoLoadFontTable(printer, ctx));
    ASSERT_EQ(Value(Item::zdmFontTableNum), 3u);
    SIZE_T size = 0;
    auto* rows = static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, Item(Item::zdmFontTable))), &size));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(size, 3 * kFontTableRowSize);
    // The row at index 1 covers bytes 128 to 255 of the loaded block.
    EXPECT_EQ(Bytes(rows + 128, rows + 256), TableRow(u"Times", u"QSVL Serif"));

    // A shorter table writes its rows and counts; the rows behind the count stay unread.
    SetTable({TableRow(u"Arial", u"QSVL Sans")});
    ASSERT_TRUE(StoSaveFontTable(printer, ctx, 0));
    EXPECT_EQ(ReadValue(u"FontTableNum")->bytes, (Bytes{1, 0}));
    EXPECT_EQ(ReadValue(u"LastFontTableNum")->bytes, (Bytes{1, 0}));
    EXPECT_TRUE(ReadValue(u"TTFontTable1").has_value());
    // The third row of the earlier save is still stored. The count alone decides how far a load
    // reads, so a value that exists does not prove that its row belongs to the table.
    EXPECT_TRUE(ReadValue(u"DevFontTable3").has_value());
    StoFreeFontBuffers(ctx);
    ASSERT_TRUE(StoLoadFontTable(printer, ctx));
    EXPECT_EQ(Value(Item::zdmFontTableNum), 1u);

    // The default set has names of its own.
    ASSERT_TRUE(StoSaveFontTable(printer, ctx, kFontSaveDefaultSet));
    EXPECT_EQ(ReadValue(u"DefFontTableNum")->bytes, (Bytes{1, 0}));
    EXPECT_TRUE(ReadValue(u"TTFontDefTable1").has_value());
    EXPECT_TRUE(ReadValue(u"DevFontDefTable1").has_value());

    // An emptied table is saved as a whole table: a count of 0.
    StoSetFontListItems(ctx, Item::zdmFontTableNum, Item::zdmFontTable, 0, 0);
    EXPECT_TRUE(StoSaveFontTable(printer, ctx, 0));
    EXPECT_EQ(ReadValue(u"FontTableNum")->bytes, (Bytes{0, 0}));
    EXPECT_EQ(ReadValue(u"LastFontTableNum")->bytes, (Bytes{0, 0}));
    StoFreeFontBuffers(ctx);
    // An empty table is a successful load, so the return value must not be read as "there are
    // rows".
    EXPECT_TRUE(StoLoadFontTable(printer, ctx));
    EXPECT_EQ(Value(Item::zdmFontTableNum), 0u);
}

TEST_F(PrinterDataListsTest, FreeingTheFontListsReleasesAndClearsTheirItemsAsWrites) {
    SetTable({TableRow(u"Arial", u"QSVL Sans")});
    const DWORD ref = static_cast<DWORD>(CfgReadItemRaw(ctx, Item(Item::zdmFontTable)));
    ASSERT_NE(CfgResolveFontList(ref, nullptr), nullptr);
    // The two low state bits and the dirty flag are cleared, so any mark found afterwards was made
    // by the freeing itself.
    for (WORD id : kFontListItems) Item(id)->stateWord &= ~3u;
    ctx->work->dirty = 0;

    EXPECT_EQ(StoFreeFontBuffers(ctx), TRUE);
    // The reference no longer resolves: the list itself is released, and not merely forgotten by
    // its item.
    EXPECT_EQ(CfgResolveFontList(ref, nullptr), nullptr);
    for (WORD id : kFontListItems) {
        EXPECT_EQ(CfgReadItemRaw(ctx, Item(id)), 0u) << id;
        EXPECT_EQ(Item(id)->stateWord & 3u, 1u) << id << ": cleared through an item write, which marks it";
    }
    EXPECT_EQ(ctx->work->dirty, 1u);
}

TEST_F(PrinterDataListsTest, FontTableReadsAndCounts) {
    SetValue(u"FontTableNum", kRegBinary, {0, 0});
    EXPECT_TRUE(StoLoadFontTable(printer, ctx)) << "a stored count of 0 is an empty table";
    EXPECT_EQ(Value(Item::zdmFontTableNum), 0u);

    // The fill makes any zero found later one that the read has written.
    Bytes rows(2 * kFontTableRowSize, 0xEE);
    EXPECT_EQ(StoReadFontTableRows(printer, nullptr, 2, 0), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // 64 bytes of 'a' hold 32 wide characters and no terminator. The read keeps 31 of them and
    // turns the last one, bytes 62 and 63, into the end.
    SetValue(u"TTFontTable1", kRegBinary, Bytes(64, 'a'));
    SetValue(u"DevFontTable1", kRegBinary, Bytes(64, 'b'));
    SetValue(u"TTFontTable2", kRegBinary, Bytes(64, 'c'));  // its device half is missing
    // The first row stays readable after the failure in the second. The second is blanked in both
    // halves, even though its TrueType half was stored.
    EXPECT_EQ(StoReadFontTableRows(printer, rows.data(), 2, 0), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(rows[0], 'a');
    EXPECT_EQ(rows[62], 0) << "each half ends its text";
    EXPECT_EQ(rows[128], 0) << "a row that cannot be read starts empty";
    EXPECT_EQ(rows[128 + 64], 0);

    // A count whose rows do not all exist does not load.
    SetValue(u"FontTableNum", kRegBinary, {2, 0});
    EXPECT_FALSE(StoLoadFontTable(printer, ctx));
    EXPECT_EQ(Value(Item::zdmFontTableNum), 0u);
    // A count of the wrong width is not taken: the printer counts as never having had the
    // table, and this context's model has none to give, so the table stays empty.
    SetValue(u"TTFontTable2", kRegBinary, Bytes(64, 'c'));
    SetValue(u"DevFontTable2", kRegBinary, Bytes(64, 'd'));
    SetValue(u"FontTableNum", kRegBinary, {2, 0, 0, 0});
    EXPECT_TRUE(StoLoadFontTable(printer, ctx));
    EXPECT_EQ(Value(Item::zdmFontTableNum), 0u);
}

TEST_F(PrinterDataListsTest, AFontListWhoseBytesDoNotMatchItsCountIsNotTaken) {
    SetValue(u"DeviceFontNum", kRegBinary, {3, 0});
    // Three rows are announced and two are stored. The loader does not fall back to the two that
    // are there, because count and bytes have to match exactly.
    SetValue(u"DeviceFont", kRegBinary, Bytes(2 * kFontRowSize, 1));  // one row short
    EXPECT_FALSE(StoLoadDeviceFonts(printer, ctx));
    EXPECT_EQ(Value(Item::zdmDeviceFontNum), 0u);
    SetValue(u"DeviceFont", kRegBinary, Bytes(3 * kFontRowSize, 1));
    EXPECT_TRUE(StoLoadDeviceFonts(printer, ctx));
    EXPECT_EQ(Value(Item::zdmDeviceFontNum), 3u);
}

// Whoever wrote a value, only its size decides whether it is read: a count, row or lock
// value of the right size but another type is taken.
TEST_F(PrinterDataListsTest, AValueOfTheRightSizeIsTakenWhateverItsType) {
    constexpr DWORD kRegSz = 1;
    // The three types are a text, a number and no type at all, none of which is the binary type
    // that the saves use.
    for (DWORD type : {kRegSz, kRegDword, DWORD{0}}) {
        SCOPED_TRACE(type);
        SetValue(u"FontTableNum", type, {1, 0});
        Bytes face(64, 0), device(64, 0);
        // One marked byte per half is enough: the face starts at byte 0 of the row and the device
        // font at byte 64.
        face[0] = 'F';
        device[0] = 'D';
        SetValue(u"TTFontTable1", type, face);
        SetValue(u"DevFontTable1", type, device);
        // The list of the previous round is dropped, so each type has to prove its own load.
        StoFreeFontBuffers(ctx);
        ASSERT_TRUE(StoLoadFontTable(printer, ctx));
        ASSERT_EQ(Value(Item::zdmFontTableNum), 1u);
        SIZE_T size = 0;
        auto* rows = static_cast<const BYTE*>(
            CfgResolveFontList(static_cast<DWORD>(CfgReadItemRaw(ctx, Item(Item::zdmFontTable))), &size));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows[0], 'F');
        EXPECT_EQ(rows[64], 'D');

        // Lock values are four bytes wide, unlike the two-byte counts. The tray lock bit makes the
        // loader look for this one, and the source starts at 1 so that the 7 can only come from
        // it.
        SetValue(u"LockTrayData", type, {7, 0, 0, 0});
        Set(Item::zdmLock000InfoBitTray, 1);
        Set(Item::dmDefaultSource, 1);
        EXPECT_TRUE(StoLoadLockValues(printer, ctx));
        EXPECT_EQ(Value(Item::dmDefaultSource), 7u);

        BYTE count[2] = {};
        EXPECT_TRUE(StoReadPrinterDataExact(printer, u"FontTableNum", count, 2));
        EXPECT_EQ(count[0], 1);
    }
}

// The base fixture builds contexts on printers that have a model text. These tests use it where
// the lists come from the model or where the context needs device mode buffers.
class ModelListsTest : public ModelContextTest {
protected:
    // A full context (with a device mode of its own) on a printer with the model.
    SettingsContext* DeviceModeContextFor(const std::string& model) {
        TestPrinter printer;
        printer.name = u"Lock Printer";
        printer.driverName = u"QSVL Test Driver L";
        printer.dataFile = u"C:\\Models\\L.PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, "*FileVersion: 7.60\n" + model));
        // These expectations do not stop the helper, so it can return null, and the caller has to
        // assert on the result before using it.
        EXPECT_NE(h, nullptr);
        SettingsContext* ctx = Keep(CreateModelContext(h, 0));
        EXPECT_NE(ctx, nullptr);
        return ctx;
    }
};

TEST_F(ModelListsTest, APrinterWithoutListsGetsTheModelsListsWrittenAndLoaded) {
    // Nothing is saved between this call and the reads below: making the context is enough to
    // write the model's lists to the printer. The font that belongs to a cartridge goes into the
    // option list, and the other two go into the device list.
    SettingsContext* ctx = ContextFor(
        "*DeviceFonts: IDList { { \"QSVL Sans\" 1 } { \"QSVL Serif\" 4 } }\n"
        "*FontCartridge: IDList { { \"QSVL Barcode\" 101 } }\n");
    ASSERT_NE(ctx, nullptr);
    HANDLE printer = ctx->printer;
    BYTE count[2] = {};
    ASSERT_TRUE(StoReadPrinterDataExact(printer, u"DeviceFontNum", count, 2));
    EXPECT_EQ(count[0], 2);
    ASSERT_TRUE(StoReadPrinterDataExact(printer, u"OptionFontNum", count, 2));
    EXPECT_EQ(count[0], 1);
    // The size asked for is exactly two rows, so this read also fails if the stored list has any
    // other length.
    Bytes fonts(2 * kFontRowSize);
    ASSERT_TRUE(StoReadPrinterDataExact(printer, u"DeviceFont", fonts.data(), static_cast<DWORD>(fonts.size())));
    // The second record starts one row size into the block, and its number 4 and name come from
    // the second entry of the model's list.
    auto* second = reinterpret_cast<const MdlFontListRecord*>(fonts.data() + kFontRowSize);
    EXPECT_EQ(second->number, 4);
    EXPECT_EQ(std::u16string(second->name), u"QSVL Serif");
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmDeviceFontNum), 2u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmOptionFontNum), 1u);

    // A save that asks for changes only writes nothing while the list equals the default copy.
    ASSERT_EQ(ctx->work->openMode, 0);
    // The default copy was taken after the lists were loaded, with copies of them.
    if (ctx->work->defaultDevmode != nullptr) {
        // The count is deleted so that any write by the save would bring it back. With the
        // changed-only flag the save returns TRUE and it stays away, so TRUE does not mean that
        // something was written. With flags 0 the list is written without that comparison.
        ASSERT_EQ(DeletePrinterDataW(printer, const_cast<LPWSTR>(u"DeviceFontNum")), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(StoSaveDeviceFonts(printer, ctx, kFontSaveIfChanged));
        EXPECT_FALSE(StoReadPrinterDataExact(printer, u"DeviceFontNum", count, 2));
        EXPECT_TRUE(StoSaveDeviceFonts(printer, ctx, 0));
        EXPECT_TRUE(StoReadPrinterDataExact(printer, u"DeviceFontNum", count, 2));
    }
}

TEST_F(PrinterDataListsTest, CustomMediaRoundTripsAndReadsTheRowsThereAre) {
    const DWORD maxRows = static_cast<DWORD>(Value(Item::wdmCustomMediaMaxNum));
    // The test needs at least two rows, and a maximum of 0 would make the saved block empty.
    if (maxRows == 0) Set(Item::wdmCustomMediaMaxNum, 16);
    const DWORD rows = static_cast<DWORD>(Value(Item::wdmCustomMediaMaxNum));
    ASSERT_GT(rows, 1u);
    // The table gives, for each row, the ids of the items that hold its quota, its character set
    // and its name. The tests go through it instead of naming the items.
    const CustomMediaRow* table = CfgGetCustomMediaTable();
    Set(Item::wdmCustomMediaDataNum, 2);
    Set(table[0].quotaItemId, 3);
    Set(table[0].nameCharSetItemId, 128);
    CfgSetItemString(ctx, Item(table[0].nameItemId), u"Heavy card");
    Set(table[1].quotaItemId, 5);
    CfgSetItemString(ctx, Item(table[1].nameItemId), u"Gloss");
    ASSERT_TRUE(StoSaveCustomMedia(printer, ctx));
    auto data = ReadValue(u"CustomMediaData");
    ASSERT_TRUE(data.has_value());
    // The save writes all the rows the maximum allows, not just the two that are counted. The
    // count is a separate value, so neither tells the size of the other.
    EXPECT_EQ(data->bytes.size(), rows * kCustomMediaRowSize);
    // The name starts at byte 8 of its row and is stored in 8-bit characters, though the item was
    // set from a wide text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->bytes.data() + 8)), "Heavy card");
    EXPECT_EQ(ReadValue(u"CustomMediaDataNum")->bytes, (Bytes{2, 0}));

    // A reset puts the quota at 1, so the 3 and 5 found after the load must have come from printer
    // data.
    StoResetCustomMedia(ctx);
    EXPECT_EQ(Value(table[0].quotaItemId), 1u);
    ASSERT_TRUE(StoLoadCustomMedia(printer, ctx));
    EXPECT_EQ(Value(Item::wdmCustomMediaDataNum), 2u);
    EXPECT_EQ(Value(table[0].quotaItemId), 3u);
    EXPECT_EQ(Value(table[0].nameCharSetItemId), 128u);
    EXPECT_EQ(Value(table[1].quotaItemId), 5u);
    WCHAR name[300] = {};
    CfgGetItemString(ctx, Item(table[1].nameItemId), name);
    EXPECT_EQ(std::u16string(name), u"Gloss");

    // A name without terminator stays inside its field; a count above the rows is taken as
    // stored, and only the rows there are fill their entries.
    Bytes raw = data->bytes;
    // The fill leaves no zero in the name field, so a reader that searched for the end of the text
    // would run into the next row.
    std::memset(raw.data() + 8, 'n', kCustomMediaNameBytes);
    SetValue(u"CustomMediaData", kRegBinary, raw);
    // The bytes FF 7F give 32767. The loader stores this count as it is, so the item says nothing
    // about how many entries were filled.
    SetValue(u"CustomMediaDataNum", kRegBinary, {0xFF, 0x7F});
    ASSERT_TRUE(StoLoadCustomMedia(printer, ctx));
    EXPECT_EQ(Value(Item::wdmCustomMediaDataNum), 0x7FFFu);
    EXPECT_EQ(Value(table[1].quotaItemId), 5u);
    CfgGetItemString(ctx, Item(table[0].nameItemId), name);
    EXPECT_LT(std::u16string(name).size(), ItemSize(Item(table[0].nameItemId)->typeWord));

    // A shorter list fills the entries of the rows it has; a longer one is not read at all.
    Bytes one(kCustomMediaRowSize, 0);
    // The quota begins at byte 0 of the row with its lowest byte, so this row reads as quota 9.
    one[0] = 9;
    SetValue(u"CustomMediaData", kRegBinary, one);
    ASSERT_TRUE(StoLoadCustomMedia(printer, ctx));
    EXPECT_EQ(Value(table[0].quotaItemId), 9u);
    // The second quota was 5 before this load. All entries are reset first and then filled from
    // the rows present, so no old value survives a shorter list.
    EXPECT_EQ(Value(table[1].quotaItemId), 1u) << "no row of its own: reset";
    // One row more than the maximum is refused as a whole. The reset has already happened by then,
    // so a failed load does not leave the former media in place.
    SetValue(u"CustomMediaData", kRegBinary, Bytes((rows + 1) * kCustomMediaRowSize, 0));
    EXPECT_FALSE(StoLoadCustomMedia(printer, ctx));
    EXPECT_EQ(Value(table[0].quotaItemId), 1u) << "the entries are reset";

    // With a maximum above the table's 16 rows the save writes 16, and they load back.
    Set(Item::wdmCustomMediaMaxNum, 20);
    ASSERT_EQ(Value(Item::wdmCustomMediaMaxNum), 20u);
    Set(Item::wdmCustomMediaDataNum, 2);
    Set(table[1].quotaItemId, 6);
    ASSERT_TRUE(StoSaveCustomMedia(printer, ctx));
    // The save is limited by the 16 rows of the table and not by the maximum of 20. The load
    // therefore has to accept fewer rows than the maximum, or the driver could not read its own
    // data.
    EXPECT_EQ(ReadValue(u"CustomMediaData")->bytes.size(), 16 * kCustomMediaRowSize);
    StoResetCustomMedia(ctx);
    ASSERT_TRUE(StoLoadCustomMedia(printer, ctx));
    EXPECT_EQ(Value(Item::wdmCustomMediaDataNum), 2u);
    EXPECT_EQ(Value(table[1].quotaItemId), 6u);
}

TEST_F(ModelListsTest, LockCopyLoadsOnlyWhenItIsAWholeDeviceModeBuffer) {
    SettingsContext* ctx = DeviceModeContextFor("*DeviceFonts: IDList { { \"QSVL Sans\" 1 } }\n");
    ASSERT_NE(ctx, nullptr);
    // The context already has the lock copy's buffer. The test writes into it and never replaces
    // the pointer.
    ASSERT_NE(ctx->work->lockDevmode, nullptr);
    const DWORD size = CfgGetDevmodeBufferSize();
    BYTE* made = CfgCreateDevmode(ctx, 0);
    ASSERT_NE(made, nullptr);
    // The bytes are copied out at once, since the new device mode belongs to the test and is freed
    // on the next line.
    const Bytes expected(made, made + size);
    CfgFreeBuffer(made);
    std::memcpy(ctx->work->lockDevmode, expected.data(), size);
    ASSERT_TRUE(StoSaveLockDefaultData(ctx->printer, ctx));
    // Clearing the buffer makes sure that equal bytes after the load were read back and were not
    // there all along.
    std::memset(ctx->work->lockDevmode, 0, size);
    ASSERT_TRUE(StoLoadLockDefaultData(ctx->printer, ctx));
    EXPECT_EQ(Bytes(ctx->work->lockDevmode, ctx->work->lockDevmode + size), expected);

    // The two refused values lie on either side of the right size, one at half of it and one a
    // single byte too long. The second shows that a longer value is not cut to fit.
    const Bytes kept(ctx->work->lockDevmode, ctx->work->lockDevmode + size);
    const struct {
        const char* what;
        Bytes value;
    } refused[] = {{"a short value", Bytes(kept.begin(), kept.begin() + size / 2)},
                   {"a long value", [&] { Bytes b = kept; b.push_back(0); return b; }()}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // The print interface takes its name and data as non-const pointers, hence the casts.
        ASSERT_EQ(SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(u"LockDefaultData"), kRegBinary,
                                  const_cast<BYTE*>(r.value.data()), static_cast<DWORD>(r.value.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_FALSE(StoLoadLockDefaultData(ctx->printer, ctx));
        EXPECT_EQ(Bytes(ctx->work->lockDevmode, ctx->work->lockDevmode + size), kept) << "the lock copy is kept";
    }
}

TEST_F(PrinterDataListsTest, LockValuesAreAppliedInOrderAndStopAtAMissingValue) {
    // This helper fills the lower two bytes and leaves the upper two at 0, which is enough for
    // values below 65536.
    auto dword = [](DWORD v) { return Bytes{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), 0, 0}; };
    SetValue(u"LockTrayData", kRegBinary, dword(4));
    SetValue(u"LockPrnMethodData", kRegBinary, dword(2));
    SetValue(u"LockDuplexTypeData", kRegBinary, dword(1));
    // The lock bits choose which values are looked for, so a stored value without its bit would
    // have no effect.
    Set(Item::zdmLock000InfoBitTray, 1);
    Set(Item::zdmLock000InfoBitPrintType, 1);
    Set(Item::zdmLock000InfoBitDuplex, 1);
    // The resolution lock has no stored value here: its target is copied from another item of the
    // same context.
    Set(Item::zdmLockDstResolutionBoth, 3);
    Set(Item::zdmLock000InfoBitResolution, 1);
    ASSERT_TRUE(StoLoadLockValues(printer, ctx));
    EXPECT_EQ(Value(Item::dmDefaultSource), 4u);
    // One stored value can reach several items. The print method goes to the setting and to its
    // lock item, and the duplex lock also switches the duplex function on.
    EXPECT_EQ(Value(Item::zdmPrnMethod), 2u);
    EXPECT_EQ(Value(Item::zdmLockPrnMethod), 2u);
    EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), 1u);
    EXPECT_EQ(Value(Item::zdmDuplexType), 1u);
    EXPECT_EQ(Value(Item::zdmDstResolutionBoth), Value(Item::zdmLockDstResolutionBoth));

    // The N-up lock with its kind value missing: the function is on, then the walk stops
    // before the duplex step.
    Set(Item::zdmLock000InfoBitNupKind, 1);
    // Both items start at 0, so the results show where the walk stopped. The function is switched
    // on before its kind is looked up, so a FALSE return can leave part of the locks applied and
    // nothing is rolled back.
    Set(Item::zdmFuncSelectNup, 0);
    Set(Item::zdmDuplexType, 0);
    EXPECT_FALSE(StoLoadLockValues(printer, ctx));
    EXPECT_EQ(Value(Item::zdmFuncSelectNup), 1u);
    EXPECT_EQ(Value(Item::zdmDuplexType), 0u);

    // A value of another width counts as missing.
    Set(Item::zdmLock000InfoBitNupKind, 0);
    SetValue(u"LockTrayData", kRegBinary, {4, 0});
    Set(Item::dmDefaultSource, 1);
    EXPECT_FALSE(StoLoadLockValues(printer, ctx));
    EXPECT_EQ(Value(Item::dmDefaultSource), 1u);
}

TEST_F(PrinterDataListsTest, UserFunctionsComeFromTheSectionTheInformationFileNames) {
    // Product feature bit 7 is the one this build turns on: wdmSpecial8 is read.
    ASSERT_TRUE(CfgTestFeatureBit(7));
    ASSERT_FALSE(CfgTestFeatureBit(6));
    const std::u16string modelData = std::u16string(kDriverDirectory) + u"QXDRV2.ini";
    // The lookup takes two steps. This file names the information file under the printer's
    // section, and the information file then says which of its own sections holds the numbers. The
    // key has to keep exactly this spelling.
    ASSERT_TRUE(WriteRootFile(modelData, "[Office A]\r\nUserInfomationFile=C:\\info\\user.ini\r\n"));
    struct Case {
        std::string sectionName;
        std::string extra;
        ULONG_PTR special8;
    };
    WCHAR user[300] = {};
    // The call takes the room in characters through n and gives the length back in it.
    DWORD n = 300;
    ASSERT_TRUE(GetUserNameW(user, &n));
    const std::string userName(U8(user));
    // SectionName picks the section: "printer" leads to the printer's name, "Driver" to the
    // driver's name and "User" to the current user. Any other word here, or none, gives 0 even
    // though [Office A] has a number. Function7 is stored in the first case to show that it is
    // still not read.
    const Case cases[] = {
        {"printer", "[Office A]\r\nFunction8=42\r\nFunction7=9\r\n", 42},
        {"Driver", "[QSVL Test Driver]\r\nFunction8=17\r\n", 17},
        {"User", "[" + userName + "]\r\nFunction8=5\r\n", 5},
        {"Elsewhere", "[Office A]\r\nFunction8=42\r\n", 0},
        {"", "[Office A]\r\nFunction8=42\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectionName);
        // The result is not looked at, because from the second case on the folder is already
        // there.
        CreateDirectoryW(u"C:\\info", nullptr);
        ASSERT_TRUE(WriteRootFile(u"C:\\info\\user.ini",
                                  std::string("[Common]\r\nSectionName=") + c.sectionName + "\r\n" + c.extra));
        // The items start at 99, so a 0 afterwards shows that the function also writes when it
        // finds nothing. An old number must not outlive its section.
        Set(Item::wdmSpecial8, 99);
        Set(Item::wdmSpecial7, 99);
        StoLoadUserFunctions(ctx);
        EXPECT_EQ(Value(Item::wdmSpecial8), c.special8);
        EXPECT_EQ(Value(Item::wdmSpecial7), 0u) << "feature bit 6 is off: its number is 0";
    }
    // A relative file name stops the walk.
    ASSERT_TRUE(WriteRootFile(modelData, "[Office A]\r\nUserInfomationFile=user.ini\r\n"));
    // The 99 must go here as well: stopping early still leaves the item at 0.
    Set(Item::wdmSpecial8, 99);
    StoLoadUserFunctions(ctx);
    EXPECT_EQ(Value(Item::wdmSpecial8), 0u);
}

TEST_F(PrinterDataListsTest, RegistryValuesAreTakenOnlyWithTheirSize) {
    // The size comes from the bytes and the type is a separate argument, so a test can store a
    // value whose size does not suit its type.
    auto setValue = [](HKEY hive, const char16_t* key, const char16_t* name, Bytes bytes, DWORD type = REG_DWORD) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(hive, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegSetValueExW(k, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(k);
    };
    EXPECT_EQ(StoReadSettingsEnabledValue(), 0u) << "no key";
    const struct {
        Bytes bytes;
        DWORD answer;
    } enabled[] = {{{1, 0, 0, 0}, 2}, {{0, 0, 0, 0}, 1}, {{5, 0, 0, 0}, 0}, {{1, 0}, 0}};
    for (const auto& e : enabled) {
        setValue(HKEY_CURRENT_USER, u"SOFTWARE\\MELVO\\DRIVER\\SETTINGS", u"Enabled", e.bytes,
                 e.bytes.size() == 4 ? REG_DWORD : REG_BINARY);
        EXPECT_EQ(StoReadSettingsEnabledValue(), e.answer);
    }

    EXPECT_FALSE(StoIsCompanionInstalled(2, ctx));
    // A count above 0 is what makes this kind installed. For kind 8 below, a stored version of 0
    // does not count as installed.
    setValue(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\ToolMix\\JobBinder", u"INSTALL_COUNT", {3, 0, 0, 0});
    EXPECT_TRUE(StoIsCompanionInstalled(2, ctx));
    EXPECT_FALSE(StoIsCompanionInstalled(3, ctx)) << "unknown kinds are never installed";
    setValue(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\ToolMix\\Preview", u"VERSION", {0, 0, 0, 0});
    EXPECT_FALSE(StoIsCompanionInstalled(8, ctx));
    // The first four of these eight bytes would read as version 1. The answer stays FALSE because
    // the size is wrong, whatever the number.
    setValue(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\ToolMix\\Preview", u"VERSION", {1, 0, 0, 0, 0, 0, 0, 0},
             REG_BINARY);
    EXPECT_FALSE(StoIsCompanionInstalled(8, ctx)) << "a value of another size is not a version";

    BYTE buffer[8] = {};
    EXPECT_FALSE(StoReadDriverRegValue(u"Missing", buffer, sizeof buffer));
    setValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\QsvlDrv", u"Answer", {7, 0, 0, 0});
    EXPECT_TRUE(StoReadDriverRegValue(u"Answer", buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 7);
}

TEST_F(PrinterDataListsTest, HelpFileNameIsAlwaysTerminated) {
    WCHAR name[8];
    // The size is given in bytes, here 16 for 8 characters, and not in characters as for the
    // folder functions.
    EXPECT_FALSE(StoGetHelpFileName(name, sizeof name, ctx));
    Bytes text;
    // Each character becomes two bytes with a zero as the upper one. The 12 characters take 24
    // bytes, more than the 16 bytes of the small buffer.
    for (char c : std::string("HELPFILE.CHM")) text.insert(text.end(), {static_cast<BYTE>(c), 0});
    SetValue(u"HelpFileName", kRegBinary, text);  // no terminator, longer than the buffer
    EXPECT_FALSE(StoGetHelpFileName(name, sizeof name, ctx)) << "a name that does not fit is not cut";
    WCHAR big[64];
    // The stored name has no terminator, and this fill has none either. If the call did not write
    // one, the comparison below would read on behind the name.
    std::memset(big, 0xFF, sizeof big);
    ASSERT_TRUE(StoGetHelpFileName(big, sizeof big, ctx));
    EXPECT_EQ(std::u16string(big), u"HELPFILE.CHM");
    EXPECT_FALSE(StoGetHelpFileName(nullptr, 10, ctx));
}

TEST_F(PrinterDataListsTest, FolderValuesBecomeClientFoldersWhenTheyExist) {
    WCHAR windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::u16string win = windows;
    // The folders have to be there before the values are read. The results are ignored, because
    // some of them may already exist.
    CreateDirectoryW(win.c_str(), nullptr);
    CreateDirectoryW((win + u"\\Share").c_str(), nullptr);
    CreateDirectoryW(u"C:\\Data", nullptr);
    WCHAR user[MAX_PATH];
    ASSERT_GT(StoGetUserFolderNoContext(user, MAX_PATH), 0u);
    // Builds the stored form of a text: two bytes per character with the lower first, then a
    // two-byte terminator.
    auto text = [](const std::u16string& s) {
        Bytes b;
        for (char16_t c : s) b.insert(b.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
        b.insert(b.end(), {0, 0});
        return b;
    };
    // A folder that exists gets "_qsvl" added. The root variable is taken in either case here,
    // unlike in StoExpandSystemPathVars, and "%USERPROFILE%" gives the user folder itself whatever
    // follows it.
    const struct {
        std::u16string value;
        int answer;
        std::u16string folder;
    } cases[] = {
        {u"%SYSTEMROOT%\\Share", 1, win + u"\\Share\\_qsvl"},
        {u"%systemroot%\\Share", 1, win + u"\\Share\\_qsvl"},
        {u"%SYSTEMROOT%\\Share\\", 0, u""},  // the search for a folder takes no trailing separator
        {u"%SYSTEMROOT%\\Missing", 0, u""},
        {u"%USERPROFILE%\\anything", 1, user},
        {u"C:\\Data", 1, u"C:\\Data\\_qsvl"},
        {u"C:\\Nowhere", 0, u""},
        {u"C:\\" + std::u16string(220, u'x'), 0, u""},
        {u"", 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.value));
        SetValue(u"_QSVLDirectoryClient", kRegBinary, text(c.value));
        // The question mark shows that a failing call empties the buffer and does not just leave
        // it alone.
        WCHAR buffer[MAX_PATH] = {u'?'};
        EXPECT_EQ(StoReadFolderValue(printer, u"_QSVLDirectoryClient", buffer, MAX_PATH), c.answer);
        EXPECT_EQ(std::u16string(buffer), c.folder);
    }
    // A buffer too small for the folder gets nothing, though the folder is there.
    SetValue(u"_QSVLDirectoryClient", kRegBinary, text(u"C:\\Data"));
    // C:\Data\_qsvl needs 14 characters with its terminator and the buffer has 8. The answer 1
    // tells that the folder exists, not that it was delivered, so a caller has to look at the
    // buffer too.
    WCHAR small[8] = {u'?'};
    EXPECT_EQ(StoReadFolderValue(printer, u"_QSVLDirectoryClient", small, 8), 1);
    EXPECT_EQ(small[0], 0);
    // A value that does not exist is settled before the buffer matters, so null with size 0 is
    // accepted here.
    EXPECT_EQ(StoReadFolderValue(printer, u"NoSuchValue", nullptr, 0), 0);
}

}  // namespace
