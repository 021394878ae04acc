// Loading and saving settings through printer data and the settings INI: the widths and
// types of printer data, the INI text forms, the packed lock values and action word,
// the chapter items of mode 2, the default-copy comparison, remote reads through the
// remote-configuration component, and failures.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/status_bytes.h"
#include "store/item_store.h"
#include "store/query_state.h"
#include "store_fixture.h"
#include "session/context.h"
#include "test_paths.h"

namespace {

using Bytes = std::vector<BYTE>;

// Drives the item store from both ends: a test sets items in a settings context, saves them and
// inspects printer data or the INI, or it plants stored values, loads them and inspects the
// context. Most cases go through the section walks, while the single-item calls pin down results
// for odd input. Descriptors are shared state within a context: tests lend them key names and take
// them back, and some saves change them for good. A hook in module slot 4 can veto items and
// record finished walks, which the failure tests use to see how far a save went.
class ItemStoreTest : public StoreContextTest {};

TEST_F(ItemStoreTest, PrinterDataValuesHaveTheWidthAndTypeOfTheirKind) {
    Set(Item::zdmPrinterMemory, 0x12345678);
    Set(Item::zdmMemoryType, 0x1AB);  // an 8-bit item keeps its low byte
    Set(Item::zdmTray1Paper, 0xBEEF);
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    Set(Item::zdmLogging, 7);
    CfgSetItemString(ctx, Item(Item::wdmPrintPostTray1Name), u"Bin A");
    // The flag matters here: a plain save of section 2 leaves out values equal to the default
    // copy, so a missing value could not be told from a skipped one.
    ASSERT_TRUE(StoSaveItems(printer, ctx, 2, kSaveNoDefaultCompare));

    struct Case {
        const char16_t* name;
        DWORD type;
        Bytes bytes;
    };
    // The text field is written at its full 17 bytes: five 8-bit characters of "Bin A", then
    // twelve zeros.
    Bytes tray(17, 0);
    std::memcpy(tray.data(), "Bin A", 5);
    // Numbers are stored low byte first, so 0x12345678 becomes 78 56 34 12 and 0xBEEF becomes EF
    // BE. The duplex switch takes four bytes although it is a single bit in the context, and
    // Logging alone in this table has the DWORD type instead of binary.
    const Case cases[] = {
        {u"RAM", kRegBinary, {0x78, 0x56, 0x34, 0x12}},
        {u"RAMType", kRegBinary, {0xAB}},
        {u"Tray1Paper", kRegBinary, {0xEF, 0xBE}},
        {u"Duplex", kRegBinary, {1, 0, 0, 0}},
        {u"Logging", kRegDword, {7, 0, 0, 0}},
        {u"Tray1", kRegBinary, tray},
    };
    for (const Case& c : cases) {
        auto v = ReadValue(c.name);
        ASSERT_TRUE(v.has_value()) << U8(c.name);
        EXPECT_EQ(v->type, c.type) << U8(c.name);
        EXPECT_EQ(v->bytes, c.bytes) << U8(c.name);
    }
    // The section-1 "UserCode" value is not kept by the store.
    EXPECT_FALSE(ReadValue(u"UserCode").has_value());
}

TEST_F(ItemStoreTest, PrinterDataLoadsBackAndBitWordsAreSetWhenNonZero) {
    // Low byte first, 00 01 00 00 is 256. The 2 stored for Duplex must arrive as 1, since any
    // non-zero word switches the bit on.
    SetValue(u"RAM", kRegBinary, {0x00, 0x01, 0x00, 0x00});
    SetValue(u"Duplex", kRegBinary, {2, 0, 0, 0});
    SetValue(u"Logging", kRegDword, {1, 0, 0, 0});
    Bytes tray(17, 'x');  // no terminator inside the field
    SetValue(u"Tray1", kRegBinary, tray);
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 2, 0, nullptr));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 256u);
    EXPECT_EQ(Value(Item::zdmSourceOptionTypeDuplex), 1u);
    EXPECT_EQ(Value(Item::zdmLogging), 1u);
    // The whole field is copied as read, a text without its terminator as well; readers take
    // at most the field's size.
    ItemDescriptor* trayName = Item(Item::wdmPrintPostTray1Name);
    // The field must be exactly as wide as the 17 planted bytes; otherwise the byte comparison
    // below would read the wrong extent.
    ASSERT_EQ(ItemSize(trayName->typeWord), tray.size());
    const BYTE* field = CfgGetItemAddress(ctx, trayName);
    EXPECT_EQ(Bytes(field, field + tray.size()), tray);
    WCHAR text[64] = {};
    CfgGetItemString(ctx, trayName, text);
    EXPECT_LE(std::u16string(text).size(), tray.size());
}

TEST_F(ItemStoreTest, PrinterDataOfTheWrongSizeLeavesTheItemAndAnyTypeIsTakenAsItsBytes) {
    Set(Item::zdmPrinterMemory, 5);
    Set(Item::zdmMemoryType, 6);
    // Eight bytes do not fit the four-byte item, so the read fails and the 5 set above stays, with
    // no truncated value taken.
    SetValue(u"RAM", kRegBinary, {1, 2, 3, 4, 5, 6, 7, 8});  // longer than the item
    // The registry type is not checked: one byte of REG_SZ data fits the 8-bit item and is taken
    // as the character code of '7', not as the number 7.
    SetValue(u"RAMType", REG_SZ, {'7'});
    EXPECT_FALSE(StoReadItemFromPrinterData(printer, ctx, Item(Item::zdmPrinterMemory), 0, nullptr));
    EXPECT_TRUE(StoReadItemFromPrinterData(printer, ctx, Item(Item::zdmMemoryType), 0, nullptr));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 5u);
    EXPECT_EQ(Value(Item::zdmMemoryType), static_cast<ULONG_PTR>('7'));
    // A shorter value fills the first bytes; the rest of the field becomes zero.
    SetValue(u"RAM", kRegBinary, {9});
    EXPECT_TRUE(StoReadItemFromPrinterData(printer, ctx, Item(Item::zdmPrinterMemory), 0, nullptr));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 9u);
}

TEST_F(ItemStoreTest, PackedLockValuesAreCreatedFromTheBitsAndLoadedBack) {
    // An item's distance from the first of its run is its bit number: the fourth lock item gives
    // 0x08, the second of the 000 run gives 0x02 and the first of the 001 run gives 0x01.
    Set(Item::zdmLockInfoLockInfo + 3, 1);
    Set(Item::zdmLock000InfoBitDefault + 1, 1);
    Set(Item::zdmLock001InfoBitColor, 1);
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 2, 0, nullptr));
    auto info = ReadValue(u"zdmLockInfo");
    ASSERT_TRUE(info.has_value()) << "the first load creates the packed value";
    EXPECT_EQ(info->type, kRegBinary);
    EXPECT_EQ(info->bytes, (Bytes{0x08, 0, 0, 0}));
    EXPECT_EQ(ReadValue(u"zdmLock000InfoBit")->bytes, Bytes{0x02});
    EXPECT_EQ(ReadValue(u"zdmLock001InfoBit")->bytes, Bytes{0x01});

    // Low byte first this is 0x80000005, so bits 0, 2 and 31 are set. Bit 3, which was on before,
    // must be cleared by the load. In the second value 0x80 moves the only set bit from 0 to 7.
    SetValue(u"zdmLockInfo", kRegBinary, {0x05, 0x00, 0x00, 0x80});
    SetValue(u"zdmLock001InfoBit", kRegBinary, {0x80});
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 2, 0, nullptr));
    EXPECT_EQ(Value(Item::zdmLockInfoLockInfo), 1u);
    EXPECT_EQ(Value(Item::zdmLockInfoLockInfo + 2), 1u);
    EXPECT_EQ(Value(Item::zdmLockInfoLockInfo + 3), 0u);
    EXPECT_EQ(Value(Item::zdmLockInfoLockInfo + 31), 1u);
    EXPECT_EQ(Value(Item::zdmLock001InfoBitColor), 0u);
    EXPECT_EQ(Value(Item::zdmLock001InfoBitColor + 7), 1u);
    // The descriptor lent for the packed value has its own fields back.
    EXPECT_EQ(Item(Item::zdmLockInfoLockInfo)->valueName, nullptr);
    // The run's items are of kind 16, a single bit. Reading the packed word needs a wider kind and
    // a value name for a moment, and both have to be put back or later loads would treat this bit
    // as the whole word.
    EXPECT_EQ(ItemKind(Item(Item::zdmLockInfoLockInfo)->typeWord), 16u);
    // The first item of each run is kept in printer data; the others are not kept one by one.
    for (WORD id : {Item::zdmLockInfoLockInfo, Item::zdmLock000InfoBitDefault, Item::zdmLock001InfoBitColor})
        EXPECT_EQ(Item(id)->storageKind, 1u) << id;
    EXPECT_EQ(Item(Item::zdmLock000InfoBitTray)->storageKind, 0u);

    // Adding bit 1 to the loaded 0x80000005 gives 0x80000007, which shows that a save packs the
    // current bits anew and keeps those that came from the load.
    Set(Item::zdmLockInfoLockInfo + 1, 1);
    ASSERT_TRUE(StoSaveItems(printer, ctx, 2, kSaveNoDefaultCompare));
    EXPECT_EQ(ReadValue(u"zdmLockInfo")->bytes, (Bytes{0x07, 0, 0, 0x80}));
}

TEST_F(ItemStoreTest, OlderActionKeysBuildTheActionWordOnce) {
    // Only the older proof key exists at first. Proof is bit 1 of the action word, so the load
    // writes "2" under the packed key.
    SetIniKey(u"ACT_PROOFPRINT", u"1");
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, -1, 0, nullptr));
    EXPECT_EQ(Value(Item::zdmActionProof), 1u);
    EXPECT_EQ(Value(Item::zdmActionSecurity), 0u);
    EXPECT_EQ(IniKey(u"zdmAction"), u"2");
    EXPECT_EQ(IniKey(u"ACT_PROOFPRINT"), u"1") << "the older keys stay as they were";
    // Once the packed key exists it alone counts.
    SetIniKey(u"ACT_SECUREPRINT", u"1");
    SetIniKey(u"zdmAction", u"4");
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 1, 0, nullptr));
    EXPECT_EQ(Value(Item::zdmActionProof), 0u);
    EXPECT_EQ(Value(Item::zdmActionSecurity), 0u);
    EXPECT_EQ(Value(Item::zdmActionStored), 1u);
    // The packed word is read through this descriptor, so its own name and bit kind must be back
    // afterwards.
    EXPECT_EQ(Item(Item::zdmActionSecurity)->valueName, std::u16string_view(u"ACT_SECUREPRINT"));
    EXPECT_EQ(ItemKind(Item(Item::zdmActionSecurity)->typeWord), 16u);
}

TEST_F(ItemStoreTest, SavingSectionOneWritesTheActionWordAndNumbersByKind) {
    // Security is bit 0 and stored is bit 2, so the action word is 1 + 4 = 5. The three single
    // keys must stay absent, as the packed word stands for them.
    Set(Item::zdmActionSecurity, 1);
    Set(Item::zdmActionStored, 1);
    Set(Item::zdmPrnMethod, 200);
    // The top bit is set on purpose: 32-bit numbers are written as unsigned decimal, so 0xFFFFFFF0
    // appears as 4294967280 and not as -16.
    Set(Item::zdmFrontFunc, 0xFFFFFFF0u);
    ASSERT_TRUE(StoSaveItems(printer, ctx, 1, 0));
    EXPECT_EQ(IniKey(u"zdmAction"), u"5");
    EXPECT_EQ(IniKey(u"PrnMethod"), u"200");
    EXPECT_EQ(IniKey(u"FrontFunc"), u"4294967280");
    EXPECT_EQ(IniKey(u"APIUseFlag"), u"0");
    for (const char16_t* key : {u"ACT_SECUREPRINT", u"ACT_PROOFPRINT", u"ACT_LOCALSTORAGEPRINT"})
        EXPECT_FALSE(IniKey(key).has_value()) << U8(key);
}

// A value is read to 15 characters and converted as the platform converts decimal text: the
// digits up to the first other character, 0 without any. A number that the item's kind, or
// 32 bits, cannot hold leaves the item as it was: wrapped, it would be another setting value.
TEST_F(ItemStoreTest, IniNumbersAreTakenByKindAndANumberThatDoesNotFitIsRefused) {
    struct Case {
        WORD id;
        const char16_t* text;
        BOOL result;
        DWORD value;
    };
    // The cases sit on the edges of each width. "-1" wraps to 0xFFFFFFFF for the 32-bit item but
    // is refused for the 8-bit one. -32768 reads back sign-extended as 0xFFFF8000. Of the sixteen
    // characters "0000000000000042" only fifteen are read, which drops the final 2 and leaves 4,
    // while the fifteen-character form gives 42. Text without digits counts as 0 and succeeds, but
    // an empty value is a failure.
    const Case cases[] = {
        {Item::zdmFrontFunc, u"4294967295", TRUE, 0xFFFFFFFFu}, {Item::zdmFrontFunc, u"-1", TRUE, 0xFFFFFFFFu},
        {Item::zdmFrontFunc, u"4294967296", FALSE, 77},         {Item::zdmFrontFunc, u"99999999999999", FALSE, 77},
        {Item::zdmPrnMethod, u"300", FALSE, 77},                {Item::zdmPrnMethod, u"12abc", TRUE, 12},
        {Item::zdmAPIUseFlag, u"", FALSE, 77},
        {Item::zdmPrnMethod, u"255", TRUE, 255},                {Item::zdmPrnMethod, u"-1", FALSE, 77},
        {Item::zdmPrnMethod, u" +5\t", TRUE, 5},                {Item::zdmPrnMethod, u"abc", TRUE, 0},
        {Item::zdmPrnMethod, u"-", TRUE, 0},                    {Item::zdmPrnMethod, u"5 5", TRUE, 5},
        {Item::dmScale, u"0x7fffffff", TRUE, 0},                {Item::dmScale, u"32767", TRUE, 32767},
        {Item::dmScale, u"-32768", TRUE, 0xFFFF8000u},          {Item::dmScale, u"32768", FALSE, 77},
        {Item::dmScale, u"-32769", FALSE, 77},                  {Item::dmScale, u"0000000000000042", TRUE, 4},
        {Item::dmScale, u"000000000000042", TRUE, 42},
    };
    // The scale (signed 16 bits) has no key of its own; it is lent one, as a settings file does.
    Item(Item::dmScale)->valueName = u"Scale";
    for (const Case& c : cases) {
        // No accepted case yields 77, so finding it afterwards means the item was left untouched.
        Set(c.id, 77);
        ItemDescriptor* d = Item(c.id);
        SetIniKey(d->valueName, c.text);
        EXPECT_EQ(StoReadItemFromIni(ctx, d, IniPath().c_str(), nullptr, nullptr), c.result) << U8(c.text);
        EXPECT_EQ(Value(c.id), c.value) << U8(c.text);
    }
    Item(Item::dmScale)->valueName = nullptr;
}

// A switch read from an INI is on for any number but 0, whatever its width, and is kept as 1.
TEST_F(ItemStoreTest, IniSwitchesAreOnForAnyNumberButZero) {
    const struct {
        const char16_t* text;
        ULONG_PTR value;
    } cases[] = {{u"1", 1}, {u"2", 1}, {u"257", 1}, {u"-1", 1}, {u"4294967295", 1}, {u"0", 0}, {u"abc", 0}};
    ItemDescriptor* d = Item(Item::zdmFuncSelectDuplex);
    d->valueName = u"DuplexSwitch";  // lent a key, as a settings file does
    for (const auto& c : cases) {
        // The item starts at the opposite of the expected value, so a read that did nothing would
        // fail the check.
        Set(Item::zdmFuncSelectDuplex, c.value == 0 ? 1 : 0);
        SetIniKey(d->valueName, c.text);
        EXPECT_TRUE(StoReadItemFromIni(ctx, d, IniPath().c_str(), nullptr, nullptr)) << U8(c.text);
        EXPECT_EQ(Value(Item::zdmFuncSelectDuplex), c.value) << U8(c.text);
        // The raw read shows what is really stored: 257 or -1 must have been reduced to 1 on the
        // way in, not merely reported as 1 by the normal getter.
        EXPECT_EQ(CfgReadItemRaw(ctx, d), c.value) << U8(c.text);
    }
    d->valueName = nullptr;
}

TEST_F(ItemStoreTest, EmptyTextKeysLeaveItemsExceptSentinelItems) {
    CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\Overlays");
    SetIniKey(u"OverlayDataPath", u"");
    // For an ordinary text item an empty value counts the same as no value: the call reports FALSE
    // and the earlier path stays.
    EXPECT_FALSE(StoReadItemFromIni(ctx, Item(Item::wdmOvlPath), IniPath().c_str(), nullptr, nullptr));
    WCHAR text[600] = {};
    CfgGetItemString(ctx, Item(Item::wdmOvlPath), text);
    EXPECT_EQ(std::u16string(text), u"C:\\Overlays");

    // The copy-protect text has no key of its own; a settings file lends it one.
    ItemDescriptor* d = Item(Item::zdmCopyProtectChar);
    d->valueName = u"CopyProtect";
    CfgSetItemString(ctx, d, u"SECRET");
    // This item tells the two cases apart: without the key the call fails and keeps "SECRET",
    // whereas a key that is present but empty succeeds and clears the text.
    EXPECT_FALSE(StoReadItemFromIni(ctx, d, IniPath().c_str(), nullptr, nullptr)) << "absent key";
    CfgGetItemString(ctx, d, text);
    EXPECT_EQ(std::u16string(text), u"SECRET");
    SetIniKey(u"CopyProtect", u"");
    EXPECT_TRUE(StoReadItemFromIni(ctx, d, IniPath().c_str(), nullptr, nullptr)) << "present and empty";
    CfgGetItemString(ctx, d, text);
    EXPECT_EQ(std::u16string(text), u"");
    d->valueName = nullptr;
}

TEST_F(ItemStoreTest, PathsWithoutADriveNeitherReadNorWrite) {
    const char16_t* unc = u"\\\\server\\share\\QSVL.ini";
    Set(Item::zdmPrnMethod, 3);
    // Both calls answer TRUE although they do nothing, so a path without a drive is not an error
    // to the caller. The item keeping its 3 and the key missing from the ordinary INI show that
    // nothing was read or redirected.
    EXPECT_TRUE(StoWriteItemToIni(printer, ctx, Item(Item::zdmPrnMethod), unc));
    EXPECT_TRUE(StoReadItemFromIni(ctx, Item(Item::zdmPrnMethod), unc, nullptr, nullptr));
    EXPECT_EQ(Value(Item::zdmPrnMethod), 3u);
    EXPECT_FALSE(IniKey(u"PrnMethod").has_value());
}

TEST_F(ItemStoreTest, ContextsThatReadNoIniKeysLeaveThemAlone) {
    SetIniKey(u"PrnMethod", u"7");
    SetIniKey(u"APIUseFlag", u"3");
    SetIniKey(u"FrontFunc", u"9");
    SetIniKey(u"OverlayDataPath", u"C:\\x");
    SetIniKey(u"zdmAction", u"3");
    SettingsContext* capabilities = NewContext(kKindCapabilities);
    SettingsContext* openMode1 = NewContext(0);
    // The open mode has to be set before the load, since the load decides by it whether the INI
    // keys are read.
    openMode1->work->openMode = 1;
    for (SettingsContext* c : {capabilities, openMode1}) {
        ASSERT_TRUE(StoLoadItemsWorker(printer, c, -1, 0, nullptr));
        for (WORD id : {Item::zdmPrnMethod, Item::zdmAPIUseFlag, Item::zdmFrontFunc, Item::zdmActionSecurity})
            EXPECT_EQ(CfgGetItemValue(c, id), 0u) << id;
        WCHAR text[600] = {};
        CfgGetItemString(c, CfgFindItem(c, Item::wdmOvlPath), text);
        EXPECT_EQ(text[0], 0);
    }
    // The same keys are then read through an ordinary context. Without this the zeros above could
    // as well come from keys that cannot be read.
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, -1, 0, nullptr));
    EXPECT_EQ(Value(Item::zdmPrnMethod), 7u);
    EXPECT_EQ(Value(Item::zdmFrontFunc), 9u);
}

TEST_F(ItemStoreTest, LoadingSectionThreeSetsTheSpecialFunctionsFromTheFeatureBits) {
    // Only the first of the sixteen items starts switched on. The load has to overwrite the whole
    // run, so that item n ends up equal to feature bit n whatever it held before.
    for (WORD id = Item::wdmSpecial1Func0; id <= Item::wdmSpecial1Func0 + 15; ++id) Set(id, id == Item::wdmSpecial1Func0 ? 1 : 0);
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 3, 0, nullptr));
    for (WORD id = Item::wdmSpecial1Func0; id <= Item::wdmSpecial1Func0 + 15; ++id)
        EXPECT_EQ(Value(id), CfgTestFeatureBit(id - Item::wdmSpecial1Func0) ? 1u : 0u) << id;
}

// The page-list module's answer: every item but the chapter items is dropped.
LONG KeepOnlyChapterItems(SettingsContext*, LONG event, void* param, void*) {
    // Events other than an item's save or load carry a different parameter, so the type must not
    // be assumed before this check.
    if (event != kEventSaveItem && event != kEventLoadItem) return 0;
    auto* record = static_cast<StoItemEvent*>(param);
    const WORD id = record->descriptor->id;
    // The veto travels in the record's answer field; the return value is 0 either way. Ids 996 and
    // 1009 themselves are kept.
    if (id < 996 || id > 1009) record->answer = 1;
    return 0;
}

TEST_F(ItemStoreTest, ChapterItemsFollowAPlainSectionThreeSaveUnderTheirFieldNames) {
    ctx->work->hookList->modules[4].eventHook = KeepOnlyChapterItems;
    Set(Item::wdmChapterNum, 3);
    CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\ovl");
    // One call makes two passes. The plain pass stores the overlay path under its own key, then a
    // chapter pass asks the hook about the items and stores those it keeps, using their field
    // names as keys.
    ASSERT_TRUE(StoSaveItems(printer, ctx, 3, 0));
    EXPECT_EQ(IniKey(u"OverlayDataPath"), u"C:\\ovl");
    EXPECT_EQ(IniKey(u"wdmChapterNum"), u"3");
    EXPECT_TRUE(IniKey(u"wdmChapterPage").has_value());
    // The change of the chapter descriptors lasts; vetoed items keep theirs.
    EXPECT_EQ(Item(Item::wdmChapterNum)->storageKind, 2u);
    EXPECT_EQ(Item(Item::wdmChapterNum)->valueName, std::u16string_view(u"wdmChapterNum"));
    EXPECT_EQ(Item(Item::wdmOvlPath)->valueName, std::u16string_view(u"OverlayDataPath"));

    // Nothing is set in this second context, so the 3 it ends with can only come from the INI. The
    // hook is needed here as well, because loads ask it about items too.
    SettingsContext* other = NewContext(0);
    other->work->hookList->modules[4].eventHook = KeepOnlyChapterItems;
    ASSERT_TRUE(StoLoadItemsWorker(printer, other, 3, kStoreModeChapters, nullptr));
    EXPECT_EQ(CfgGetItemValue(other, Item::wdmChapterNum), 3u);
}

TEST_F(ItemStoreTest, PlainSavesOfSectionTwoSkipValuesEqualToTheDefaultCopy) {
    ctx->work->openMode = 0;
    // The default copy needs a buffer of full size to be saved into, which the context may not
    // have yet.
    if (ctx->work->defaultDevmode == nullptr)
        ctx->work->defaultDevmode = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    // The order matters: memory and duplex are set before the default copy is taken and therefore
    // equal it, while the tray paper changes afterwards. The plain save must write only the
    // difference.
    Set(Item::zdmPrinterMemory, 64);
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    ASSERT_TRUE(CfgSaveDefaultDevmode(ctx));
    Set(Item::zdmTray1Paper, 9);
    ASSERT_TRUE(StoSaveItems(printer, ctx, 2, 0));
    EXPECT_FALSE(ReadValue(u"RAM").has_value());
    EXPECT_FALSE(ReadValue(u"Duplex").has_value());
    EXPECT_TRUE(ReadValue(u"Tray1Paper").has_value());

    // The first flag lifts the comparison, so the two equal values are now written. The second
    // narrows the save to option items, which leaves out the tray name and the user code values.
    ASSERT_TRUE(StoSaveItems(printer, ctx, 2, kSaveNoDefaultCompare | kSaveOptionItems));
    EXPECT_TRUE(ReadValue(u"RAM").has_value());
    EXPECT_TRUE(ReadValue(u"Duplex").has_value());
    EXPECT_FALSE(ReadValue(u"Tray1").has_value()) << "only option items";
    EXPECT_FALSE(ReadValue(u"ServerUse").has_value()) << "10001-10011 are not option items";
}

TEST_F(ItemStoreTest, AFailedSaveIsReportedAndKeepsTheStoredValues) {
    Set(Item::zdmPrinterMemory, 1);
    ASSERT_TRUE(StoSaveItems(printer, ctx, 2, kSaveNoDefaultCompare));
    // The switch makes printer data refuse writes until it is turned off again. It is turned off
    // before the checks, so that a failed expectation does not leave it on.
    PlatSetPrinterDataReadOnly(true);
    Set(Item::zdmPrinterMemory, 2);
    EXPECT_FALSE(StoSaveItems(printer, ctx, 2, kSaveNoDefaultCompare));
    PlatSetPrinterDataReadOnly(false);
    EXPECT_EQ(ReadValue(u"RAM")->bytes, (Bytes{1, 0, 0, 0}));

    // An INI that cannot be written (its folder is gone) fails the save the same way.
    Set(Item::zdmPrnMethod, 4);
    // This save must succeed first: it creates the INI that is deleted next, and the folder can be
    // removed only once it is empty.
    ASSERT_TRUE(StoSaveItems(printer, ctx, 1, 0));
    ASSERT_TRUE(DeleteFileW(IniPath().c_str()));
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\_qsvl"));
    EXPECT_FALSE(StoSaveItems(printer, ctx, 1, 0));
    EXPECT_FALSE(StoSaveAllItems(printer, ctx));
}

// The page-list module's answer, and every event 23 {section, mode} it hears.
std::vector<std::pair<LONG, LONG>> g_savedWalks;
// Notes the section and mode of each finished walk, then leaves the veto to the plain chapter
// hook, so the saves behave as they do with that hook alone. The list is global because the hook
// is a bare function, so a test has to clear it before the save it wants to observe.
LONG KeepChapterItemsAndNoteSaves(SettingsContext* ctx, LONG event, void* param, void* data) {
    if (event == kEventItemsSaved) {
        const auto* walk = static_cast<StoWalkEvent*>(param);
        g_savedWalks.emplace_back(walk->section, walk->mode);
    }
    return KeepOnlyChapterItems(ctx, event, param, data);
}

// Prepares a context whose section 3 save can fail in the middle. The hook is installed before the
// first save, since that save converts the chapter descriptors only for items the hook keeps. The
// walks noted by this preparation are dropped at the end, so a test starts with an empty list.
class FailedSaveTest : public ItemStoreTest {
protected:
    void SetUp() override {
        ItemStoreTest::SetUp();
        g_savedWalks.clear();
        ctx->work->hookList->modules[4].eventHook = KeepChapterItemsAndNoteSaves;
        // A first plain save of section 3 turns the chapter items into INI items, so that
        // later plain saves of section 3 walk them after the overlay path.
        ASSERT_TRUE(StoSaveItems(printer, ctx, 3, 0));
        g_savedWalks.clear();
    }
    // An overlay path with a line break: the INI cannot hold it, so its write fails.
    void BreakOverlayPath() { CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\ovl\nnext"); }
};

TEST_F(FailedSaveTest, AFailedItemDoesNotStopTheRestOfItsSection) {
    // A good path is stored first, so that the failed write later has an earlier value to
    // preserve.
    CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\old");
    ASSERT_TRUE(StoSaveItems(printer, ctx, 3, 0));
    g_savedWalks.clear();
    BreakOverlayPath();
    // Both chapter items are walked after the overlay path; if the walk stopped at the failure,
    // their keys would keep the old values.
    Set(Item::wdmChapterNum, 5);
    Set(Item::wdmChapterUseTray8, 1);
    EXPECT_FALSE(StoSaveItems(printer, ctx, 3, 0)) << "the failure is reported";
    EXPECT_EQ(IniKey(u"OverlayDataPath"), u"C:\\old") << "the failed value keeps its stored text";
    EXPECT_EQ(IniKey(u"wdmChapterNum"), u"5") << "items after the failed one are saved";
    EXPECT_EQ(IniKey(u"wdmChapterUseTray8"), u"1");
    // Mode 0 is the plain pass. The chapter pass follows it even though the plain pass has already
    // failed.
    const std::vector<std::pair<LONG, LONG>> walks = {{3, 0}, {3, kStoreModeChapters}};
    EXPECT_EQ(g_savedWalks, walks) << "the save and the chapter pass are both announced";
}

TEST_F(FailedSaveTest, SavingAllSectionsGoesOnAfterAFailedSection) {
    // Section 3 is saved before section 1, so breaking the overlay path makes the failure come
    // early and leaves all of section 1 to show that the save goes on.
    BreakOverlayPath();
    Set(Item::wdmChapterNum, 2);
    Set(Item::zdmPrnMethod, 6);
    Set(Item::zdmFrontFunc, 77);
    Set(Item::zdmActionProof, 1);
    EXPECT_FALSE(StoSaveAllItems(printer, ctx));
    EXPECT_EQ(IniKey(u"wdmChapterNum"), u"2");
    EXPECT_EQ(IniKey(u"PrnMethod"), u"6") << "section 1 is saved after section 3 failed";
    EXPECT_EQ(IniKey(u"FrontFunc"), u"77");
    EXPECT_EQ(IniKey(u"zdmAction"), u"2");
    // Section 2 does not appear in the list: saving all sections covers the INI sections 3 and 1
    // and announces no printer data walk.
    const std::vector<std::pair<LONG, LONG>> walks = {{3, 0}, {3, kStoreModeChapters}, {1, 0}};
    EXPECT_EQ(g_savedWalks, walks);

    // Mended, the same save succeeds.
    CfgSetItemString(ctx, Item(Item::wdmOvlPath), u"C:\\ovl");
    EXPECT_TRUE(StoSaveAllItems(printer, ctx));
    EXPECT_EQ(IniKey(u"OverlayDataPath"), u"C:\\ovl");
}

TEST_F(FailedSaveTest, UnwritablePrinterDataFailsTheSaveButStillAnnouncesIt) {
    struct Case {
        const char* what;
        DWORD flags;
    };
    const Case cases[] = {
        {"plain", kSaveNoDefaultCompare},
        {"option items", kSaveNoDefaultCompare | kSaveOptionItems},
    };
    for (const Case& c : cases) {
        g_savedWalks.clear();
        PlatSetPrinterDataReadOnly(true);
        EXPECT_FALSE(StoSaveItems(printer, ctx, 2, c.flags)) << c.what;
        PlatSetPrinterDataReadOnly(false);
        // The mode in the event is the flags without the comparison flag, so the plain case is
        // announced as mode 0 and the other as the option items flag alone. The event arrives
        // although the writes failed.
        const std::vector<std::pair<LONG, LONG>> walks = {{2, static_cast<LONG>(c.flags & ~kSaveNoDefaultCompare)}};
        EXPECT_EQ(g_savedWalks, walks) << c.what;
        // With writing allowed again the same call succeeds, which pins the failure on the refused
        // writes and not on the flags.
        EXPECT_TRUE(StoSaveItems(printer, ctx, 2, c.flags)) << c.what;
    }
}

TEST_F(ItemStoreTest, ValueNamesThatWouldBreakTheIniAreRefused) {
    ItemDescriptor* d = Item(Item::zdmPrnMethod);
    // The descriptor's own name is kept aside and put back after the loop, as the descriptor
    // belongs to the context and not to this test.
    LPCWSTR own = d->valueName;
    for (const char16_t* name : {u"a=b", u"[x]", u"line\nbreak"}) {
        d->valueName = name;
        EXPECT_FALSE(StoWriteItemToIni(printer, ctx, d, IniPath().c_str())) << U8(name);
    }
    d->valueName = own;
    auto text = ReadRootFile(IniPath());
    // A missing file is fine too: if no write got through, nothing has created the INI.
    EXPECT_TRUE(!text.has_value() || text->find("a=b") == std::string::npos);
}

TEST_F(ItemStoreTest, LongIniTextsAreCutToTheirField) {
    SetIniKey(u"OverlayDataPath", std::u16string(600, u'p'));
    ASSERT_TRUE(StoReadItemFromIni(ctx, Item(Item::wdmOvlPath), IniPath().c_str(), nullptr, nullptr));
    WCHAR text[600] = {};
    CfgGetItemString(ctx, Item(Item::wdmOvlPath), text);
    EXPECT_EQ(std::u16string(text), std::u16string(520, u'p')) << "521 bytes hold 520 characters";
}

TEST_F(ItemStoreTest, UserCodeFlagsOfAServerPrinterAreKeptOnlyWhenTheServerUsesThem) {
    HANDLE remotePrinter = AddPrinter(u"\\\\srv\\Remote", u"\\\\srv");
    SettingsContext* c = NewContext(0, remotePrinter);
    ASSERT_TRUE(StoIsRemotePrinter(c));
    // With the server's flag at 0 the user code switch must stay out of printer data even though
    // it is on. "ServerUse" is written regardless, which proves that the save itself took place.
    // Once the flag is 1, the same save stores "UserCodeUse" as well.
    CfgSetItemValue(c, Item::zdmServerLogCode, 0);
    CfgSetItemValue(c, Item::zdmLogCodeUse, 1);
    ASSERT_TRUE(StoSaveItems(remotePrinter, c, 2, kSaveNoDefaultCompare));
    EXPECT_TRUE(ReadValue(u"ServerUse", remotePrinter).has_value());
    EXPECT_FALSE(ReadValue(u"UserCodeUse", remotePrinter).has_value());
    CfgSetItemValue(c, Item::zdmServerLogCode, 1);
    ASSERT_TRUE(StoSaveItems(remotePrinter, c, 2, kSaveNoDefaultCompare));
    EXPECT_TRUE(ReadValue(u"UserCodeUse", remotePrinter).has_value());
}

TEST_F(ItemStoreTest, SettingsFileImagesAndBuffersCarryTheSameKeyLines) {
    // An image starts at the first key line of its section, with no header before it, and ends for
    // the reader at the next header. FrontFunc=5 lies beyond "[Next]", so it must not be found and
    // the item keeps its 3.
    const char image[] = "APIUseFlag=9\r\nPrnMethod=12\r\n[Next]\r\nFrontFunc=5\r\n";
    DWORD resume = 0;
    EXPECT_TRUE(StoReadItemFromIni(ctx, Item(Item::zdmPrnMethod), IniPath().c_str(), image, &resume));
    EXPECT_EQ(Value(Item::zdmPrnMethod), 12u);
    Set(Item::zdmFrontFunc, 3);
    EXPECT_FALSE(StoReadItemFromIni(ctx, Item(Item::zdmFrontFunc), IniPath().c_str(), image, &resume))
        << "the key lies in the next section";
    EXPECT_EQ(Value(Item::zdmFrontFunc), 3u);

    // The first line takes 14 bytes and the second 13, which makes 27 of 32. A third line for
    // APIUseFlag needs at least 14 more, so it is refused whole and the buffer keeps its two
    // complete lines.
    char buffer[32] = {};
    // Carries the fill level from call to call; each successful write appends at this offset.
    DWORD used = 0;
    EXPECT_TRUE(StoWriteItemToIni(printer, ctx, Item(Item::zdmPrnMethod), IniPath().c_str(), buffer, &used, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "PrnMethod=12\r\n");
    EXPECT_TRUE(StoWriteItemToIni(printer, ctx, Item(Item::zdmFrontFunc), IniPath().c_str(), buffer, &used, sizeof buffer));
    EXPECT_FALSE(StoWriteItemToIni(printer, ctx, Item(Item::zdmAPIUseFlag), IniPath().c_str(), buffer, &used, sizeof buffer))
        << "a full buffer takes no more";
    EXPECT_EQ(std::string(buffer), "PrnMethod=12\r\nFrontFunc=3\r\n");
    EXPECT_FALSE(IniKey(u"PrnMethod").has_value()) << "nothing went to the INI file";
}

// Loads the remote-configuration component as a library and fills in the state a remote read
// needs: the server printer's name and the two entry points. Server values are planted in the
// registry below a key with that same name, so the name here and the path in ServerValue must stay
// in step. The entry points are valid only while the module is loaded.
class RemoteReadTest : public ItemStoreTest {
protected:
    void SetUp() override {
        ItemStoreTest::SetUp();
        // The name must be registered before it is loaded, because the load looks it up to find
        // the built library.
        ASSERT_TRUE(PlatRegisterModule(u"XMConfig.dll", BuiltLibrary("xmconfig")));
        module = LoadLibraryW(u"XMConfig.dll");
        ASSERT_NE(module, nullptr) << PlatLastModuleError();
        std::memset(&remote, 0, sizeof remote);
        // The size of the literal includes its terminator, so the name arrives complete.
        std::memcpy(remote.serverPrinterName, u"Server Printer", sizeof u"Server Printer");
        remote.getPrinterDataSize = reinterpret_cast<XMGetPrinterDataSizeProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "XMGetPrinterDataSize")));
        remote.getPrinterData = reinterpret_cast<XMGetPrinterDataProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "XMGetPrinterData")));
        ASSERT_NE(remote.getPrinterDataSize, nullptr);
        ASSERT_NE(remote.getPrinterData, nullptr);
    }
    void TearDown() override {
        // SetUp can stop before the module is loaded, and TearDown still runs, hence the check.
        if (module) FreeLibrary(module);
        ItemStoreTest::TearDown();
    }
    void ServerValue(const char16_t* name, DWORD type, Bytes bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\XMCONFIG\\Server Printer", 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    // Plants an error code that the component reports from its calls. It sits one level above the
    // printer's key, so it is not tied to one printer.
    void ScriptFailure(DWORD code) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\XMCONFIG", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"FailWith", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&code), sizeof code);
        RegCloseKey(key);
    }
    HMODULE module = nullptr;
    RemoteConfigState remote;
};

TEST_F(RemoteReadTest, ServerValuesOfTheRightWidthAreTakenAndKeptLocally) {
    // 00 02 00 00 is 512, low byte first. RAMType is an 8-bit item, so its two bytes are refused,
    // the 5 stays and no local copy is made.
    ServerValue(u"RAM", REG_BINARY, {0, 2, 0, 0});
    ServerValue(u"Logging", REG_BINARY, {1, 0, 0, 0});
    ServerValue(u"RAMType", REG_BINARY, {1, 2});  // one byte too many
    SetValue(u"Duplex", kRegBinary, {1, 0, 0, 0});  // local only: not read in a remote load
    Set(Item::zdmMemoryType, 5);
    ASSERT_TRUE(StoLoadItemsWorker(printer, ctx, 2, kStoreModeRemote, &remote));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 512u);
    EXPECT_EQ(Value(Item::zdmLogging), 1u);
    EXPECT_EQ(Value(Item::zdmMemoryType), 5u);
    EXPECT_EQ(Value(Item::zdmSourceOptionTypeDuplex), 0u);
    EXPECT_EQ(std::string(remote.keyName), "PrinterDriverData");
    auto ram = ReadValue(u"RAM");
    ASSERT_TRUE(ram.has_value());
    EXPECT_EQ(ram->type, kRegBinary);
    EXPECT_EQ(ram->bytes, (Bytes{0, 2, 0, 0}));
    // The server delivered this value as binary; the local copy takes the type that the item's
    // kind has in printer data.
    EXPECT_EQ(ReadValue(u"Logging")->type, kRegDword);
    EXPECT_FALSE(ReadValue(u"RAMType").has_value());
}

TEST_F(RemoteReadTest, AFailingComponentWritesNothing) {
    ServerValue(u"RAM", REG_BINARY, {0, 2, 0, 0});
    ScriptFailure(5);
    // The 7 differs from the server's 512, so it shows that the failed call touched neither the
    // item nor the local copy.
    Set(Item::zdmPrinterMemory, 7);
    EXPECT_FALSE(StoReadItemFromPrinterData(printer, ctx, Item(Item::zdmPrinterMemory), kStoreModeRemote, &remote));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 7u);
    EXPECT_FALSE(ReadValue(u"RAM").has_value());
    // A remote read without a remote state fails as well; it does not fall back to local printer
    // data.
    EXPECT_FALSE(StoReadItemFromPrinterData(printer, ctx, Item(Item::zdmPrinterMemory), kStoreModeRemote, nullptr));
}

TEST_F(ItemStoreTest, RestoreLoadsStoredSettingsAndMovesKeptQueryStateIntoPrinterData) {
    SetValue(u"RAM", kRegBinary, {0, 1, 0, 0});
    ASSERT_TRUE(StoRestoreDeviceQueryState(ctx));
    EXPECT_EQ(Value(Item::zdmPrinterMemory), 256u);

    // A caller that cannot write printer data keeps its query result in the state INI.
    SetValue(u"BidiFlag", kRegBinary, {1, 0, 0, 0});
    Set(Item::zdmSourceOptionTypeDuplex, 1);
    CfgWriteBidiFunc(ctx, 0x45);
    PlatSetPrinterDataReadOnly(true);
    // The refused rewrite is how a caller learns that it has no write access; the query result is
    // then saved to the state INI instead.
    EXPECT_FALSE(StoRewriteBidiFlag(ctx));
    ASSERT_TRUE(StoSaveDeviceQueryResult(ctx));
    PlatSetPrinterDataReadOnly(false);
    WCHAR text[16] = {};
    // The section is named after the printer. "gone" is the default text, so a missing key can be
    // told from a stored value.
    GetPrivateProfileStringW(u"Office A", u"zdmSourceOptionTypeDuplex", u"gone", text, 16, u"C:\\_qsvl\\QXSTATE.ini");
    EXPECT_EQ(std::u16string(text), u"1") << "the kept state holds the options";
    EXPECT_FALSE(ReadValue(u"Duplex").has_value()) << "printer data was not written";

    // The next context with write access takes the kept options, writes them into printer
    // data and removes the printer's section of the state INI.
    SettingsContext* writer = NewContext(0);
    // The new context starts with the option off, and printer data has no "Duplex" value yet, so
    // the 1 found after the restore must come from the kept state.
    ASSERT_EQ(CfgGetItemValue(writer, Item::zdmSourceOptionTypeDuplex), 0u);
    ASSERT_TRUE(StoRestoreDeviceQueryState(writer));
    EXPECT_EQ(CfgGetItemValue(writer, Item::zdmSourceOptionTypeDuplex), 1u);
    EXPECT_EQ(CfgGetBidiFunc(writer), 0x45);
    auto duplex = ReadValue(u"Duplex");
    ASSERT_TRUE(duplex.has_value());
    EXPECT_EQ(duplex->bytes, (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(ReadValue(u"MultiTray").has_value()) << "every option item is written";
    EXPECT_FALSE(ReadValue(u"Tray1").has_value()) << "and nothing else";
    WCHAR flag[8] = {};
    GetPrivateProfileStringW(u"Office A", u"BidiFlag", u"gone", flag, 8, u"C:\\_qsvl\\QXSTATE.ini");
    EXPECT_EQ(std::u16string(flag), u"gone");
}

}  // namespace
