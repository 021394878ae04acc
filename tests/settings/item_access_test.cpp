// Typed reads and writes of settings through their descriptors.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <cstring>
#include <string>

#include "settings/cfg_alloc.h"
#include "settings/change_flags.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "machine_root.h"
#include "settings_fixture.h"

namespace {

// A tables-only context with a device-mode buffer of its own, so that items can be
// read and written without a printer model.
class ItemAccessTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ctx = TablesContext();
        ASSERT_NE(ctx, nullptr);
    }
    ItemDescriptor* Item(WORD id) {
        ItemDescriptor* d = CfgFindItem(ctx, id);
        EXPECT_NE(d, nullptr) << "item " << id;
        return d;
    }
    BYTE* At(WORD id) { return CfgGetItemAddress(ctx, Item(id)); }
    SettingsContext* ctx = nullptr;
};

TEST_F(ItemAccessTest, FindItemAnswersOnlyRowsCarryingTheId) {
    const ItemTable* table = ctx->itemTable;
    // The table's own numbers, on purpose: ids 1-1555 and 10001-10434 in rows 0-1988.
    ASSERT_EQ(table->count, 1989);
    EXPECT_EQ(CfgFindItem(ctx, 1), &table->rows[0]);  // by number on purpose
    EXPECT_EQ(CfgFindItem(ctx, 1555), &table->rows[1554]);  // by number on purpose
    EXPECT_EQ(CfgFindItem(ctx, 10001), &table->rows[1555]);  // by number on purpose
    EXPECT_EQ(CfgFindItem(ctx, 10434), &table->rows[1988]);  // by number on purpose
    // Ids between the dense run and 10001 have no row, although a direct index would
    // land on the rows of 10001-10434.
    for (WORD id : {0, 1556, 1600, 1989, 9999, 10000, 10435, 65535}) EXPECT_EQ(CfgFindItem(ctx, id), nullptr) << id;
}

TEST_F(ItemAccessTest, BitKindsAddressTheirBitInTheLittleEndianWord) {
    // zdmFuncSelectCopyProtect: bit 24 of the 32-bit word at offset 436, that is bit 0 of byte 3.
    ItemDescriptor* copyProtect = Item(Item::zdmFuncSelectCopyProtect);
    ASSERT_EQ(ItemKind(copyProtect->typeWord), 40u);
    CfgWriteItemRaw(ctx, copyProtect, 1);
    EXPECT_EQ(ctx->devmode[436 + 3], 0x01);
    EXPECT_EQ(CfgReadItemRaw(ctx, copyProtect), 1u);
    // zdmFuncSelectPunch: bit 7 of the first byte.
    ItemDescriptor* punch = Item(Item::zdmFuncSelectPunch);
    ASSERT_EQ(ItemKind(punch->typeWord), 23u);
    CfgWriteItemRaw(ctx, punch, 5);  // any non-zero value sets the bit
    EXPECT_EQ(ctx->devmode[436], 0x80);
    CfgWriteItemRaw(ctx, punch, 0);
    EXPECT_EQ(ctx->devmode[436], 0x00);
    EXPECT_EQ(ctx->devmode[436 + 3], 0x01) << "clearing one bit leaves the others";
}

TEST_F(ItemAccessTest, NumbersAreSignOrZeroExtendedByKind) {
    struct Case {
        WORD id;
        int bytes;
        ULONG_PTR expected;
    };
    // zdmPresetNo (signed 8), zdmShiftMarginX (signed 16), zdmUIModeChange (unsigned 8),
    // zdmOutputTrayID (unsigned 16).
    const Case cases[] = {{37, 1, 0xFFFFFFFF}, {96, 2, 0xFFFFFFFE}, {36, 1, 255}, {53, 2, 65535}};
    for (const Case& c : cases) {
        BYTE* p = At(c.id);
        ASSERT_NE(p, nullptr);
        p[0] = c.id == 96 ? 0xFE : 0xFF;
        if (c.bytes == 2) p[1] = 0xFF;
        EXPECT_EQ(CfgGetItemValue(ctx, c.id), c.expected) << "item " << c.id;
    }
    // Writes keep only the field's width.
    CfgSetItemValue(ctx, Item::zdmOutputTrayID, 0x12345);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmOutputTrayID), 0x2345u);
    EXPECT_EQ(At(Item::zdmOutputTrayID)[2], 0) << "the byte behind a 16-bit field is untouched";
}

TEST_F(ItemAccessTest, WritesMarkTheRowAndTheContext) {
    ItemDescriptor* copies = Item(Item::dmCopies);
    ctx->work->dirty = 0;
    EXPECT_EQ(CfgWriteItemRaw(ctx, copies, 3), 0u);
    EXPECT_EQ(copies->stateWord & 3, 1u);
    EXPECT_EQ(ctx->work->dirty, 1u);
    // A change word raises its bits in the context's change-flag word and reports it.
    copies->changeWord = 0x10000 | 0x80000000u;
    EXPECT_EQ(CfgWriteItemRaw(ctx, copies, 4), 0x10000u);
    EXPECT_EQ(CfgGetChangeFlags(ctx), 0x10000u) << "only bits of 0x011F0000 are raised";
    // The default copy's writer marks nothing.
    ItemDescriptor* scale = Item(Item::dmScale);
    ctx->work->dirty = 0;
    CfgSetDefaultItemValue(ctx, Item::dmScale, 75);
    EXPECT_EQ(CfgReadDefaultItemRaw(ctx, scale), 75u);
    EXPECT_EQ(CfgReadItemRaw(ctx, scale), 0u);
    EXPECT_EQ(scale->stateWord & 3, 0u);
    EXPECT_EQ(ctx->work->dirty, 0u);
}

TEST_F(ItemAccessTest, LastErrorBelongsToTheContext) {
    EXPECT_EQ(CfgGetLastError(ctx), 0);
    CfgSetLastError(ctx, 7);
    EXPECT_EQ(CfgGetLastError(ctx), 7);
    CfgSetLastError(nullptr, 9);
    EXPECT_EQ(CfgGetLastError(nullptr), 0);
    EXPECT_EQ(CfgGetLastError(ctx), 7);
}

TEST_F(ItemAccessTest, HorizontalScaleFollowsIntoVerticalOnlyForUniformScaling) {
    CfgSetItemValue(ctx, Item::zdmScaleType, 1);
    CfgSetItemValue(ctx, Item::zdmScaleH, 150);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmScaleV), 150u);
    EXPECT_EQ(Item(Item::zdmScaleV)->stateWord & 3, 1u);
    CfgSetItemValue(ctx, Item::zdmScaleType, 0);
    Item(Item::zdmScaleV)->stateWord = 0;
    CfgSetItemValue(ctx, Item::zdmScaleH, 80);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmScaleV), 150u);
    EXPECT_EQ(Item(Item::zdmScaleV)->stateWord & 3, 0u);
}

TEST_F(ItemAccessTest, ValueMapsTranslateBetweenStoredAndModelValues) {
    ItemDescriptor* orientation = Item(Item::dmOrientation);
    EXPECT_EQ(CfgDecodeItemValue(ctx, orientation, 1), 2026u);
    EXPECT_EQ(CfgDecodeItemValue(ctx, orientation, 2), 2027u);
    EXPECT_EQ(CfgEncodeItemValue(ctx, orientation, 2027), 2u);
    ItemDescriptor* source = Item(Item::dmDefaultSource);
    struct Pair {
        ULONG_PTR stored, model;
    };
    for (Pair p : {Pair{1, 2}, Pair{3, 3}, Pair{2, 5}, Pair{4, 8}, Pair{7, 1}}) {
        EXPECT_EQ(CfgDecodeItemValue(ctx, source, p.stored), p.model);
        EXPECT_EQ(CfgEncodeItemValue(ctx, source, p.model), p.stored);
        EXPECT_TRUE(CfgIsMappedValue(ctx, source, p.stored));
    }
    // Stored values without a model value decode to themselves and are not mapped.
    for (ULONG_PTR stored : {5u, 6u, 256u, 290u, 9999u}) {
        EXPECT_EQ(CfgDecodeItemValue(ctx, source, stored), stored);
        EXPECT_FALSE(CfgIsMappedValue(ctx, source, stored));
    }
    EXPECT_EQ(CfgEncodeItemValue(ctx, source, 4242), 4242u) << "an unknown model value encodes to itself";
    // Encoding compares model values as 16-bit numbers.
    EXPECT_EQ(CfgEncodeItemValue(ctx, orientation, 0x10000 + 2027), 2u);
    // Items without a map pass values through.
    EXPECT_EQ(CfgDecodeItemValue(ctx, Item(Item::dmCopies), 7), 7u);
}

TEST_F(ItemAccessTest, OrientationChoosesTheSubMapOfNupType) {
    ItemDescriptor* nup = Item(Item::zdmNUPType);
    ASSERT_NE(nup->side->valueMap, nullptr);
    const ValueMapEntry* first = nup->side->valueMap;
    const ValueMapEntry* second = first;
    while (second->model != 0) ++second;
    ++second;
    ASSERT_NE(second->model, 0) << "zdmNUPType has a second sub-map";
    CfgSetItemValue(ctx, Item::dmOrientation, 1);
    EXPECT_EQ(CfgDecodeItemValue(ctx, nup, first->stored), first->model);
    CfgSetItemValue(ctx, Item::dmOrientation, 2);
    EXPECT_EQ(CfgDecodeItemValue(ctx, nup, second->stored), second->model);
    EXPECT_EQ(CfgEncodeItemValue(ctx, nup, second->model), second->stored);
}

TEST_F(ItemAccessTest, AnsiTextFieldsAreBoundedByTheirSize) {
    ItemDescriptor* ini = Item(Item::zdmIniFileName);  // zdmIniFileName, 16 bytes
    ASSERT_EQ(ItemSize(ini->typeWord), 16u);
    CfgSetItemString(ctx, ini, u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(std::memcmp(At(Item::zdmIniFileName), "ABCDEFGHIJKLMNOP", 16), 0) << "16 bytes, no terminator";
    EXPECT_EQ(ini->stateWord & 3, 1u);
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    CfgGetItemString(ctx, ini, buffer);
    EXPECT_EQ(std::u16string(buffer), u"ABCDEFGHIJKLMNO") << "at most 15 characters arrive";
    // A shorter text clears the rest of the field.
    CfgSetItemString(ctx, ini, u"QX\u20ac.ini");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(At(Item::zdmIniFileName))), "QX\x80.ini");
    CfgGetItemString(ctx, ini, buffer);
    EXPECT_EQ(std::u16string(buffer), u"QX\u20ac.ini");
}

TEST_F(ItemAccessTest, WideTextFieldsStayInsideTheField) {
    ItemDescriptor* form = Item(Item::dmFormName);  // dmFormName, 32 wide characters
    ASSERT_EQ(ItemKind(form->typeWord), 11u);
    std::u16string longName(40, u'x');
    CfgSetItemString(ctx, form, longName.c_str());
    WCHAR buffer[40];
    CfgGetItemString(ctx, form, buffer);
    EXPECT_EQ(std::u16string(buffer), std::u16string(31, u'x'));
    // A field filled to the end by a foreign device mode still reads bounded.
    for (int i = 0; i < 32; ++i) At(Item::dmFormName)[2 * i] = 'y', At(Item::dmFormName)[2 * i + 1] = 0;
    At(Item::dmFormName)[64] = 'z';  // dmLogPixels behind the field
    CfgGetItemString(ctx, form, buffer);
    EXPECT_EQ(std::u16string(buffer), std::u16string(32, u'y'));
    // Non-text items read as "wrong".
    CfgGetItemString(ctx, Item(Item::dmCopies), buffer);
    EXPECT_EQ(std::u16string(buffer), u"wrong");
}

TEST_F(ItemAccessTest, TablesOnlyContextsReadZeroAndIgnoreWrites) {
    CfgFreeBuffer(ctx->devmode);
    ctx->devmode = nullptr;
    EXPECT_EQ(CfgSetItemValue(ctx, Item::dmCopies, 9), 0u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmCopies), 0u);
    EXPECT_EQ(CfgGetItemAddress(ctx, Item(Item::dmCopies)), nullptr);
    EXPECT_EQ(CfgSetItemValue(ctx, 1556, 1), 0u) << "an id without a row writes nothing";
}

TEST_F(ItemAccessTest, LookupsByKeyAndFieldName) {
    ItemDescriptor* binder = CfgFindItemByKey(ctx, NameKey::QXD_zdmJobBinder);
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(binder->id, Item::zdmJobBinder);
    EXPECT_EQ(CfgFindItemByFieldName(ctx, u"dmCopies"), Item(Item::dmCopies));
    EXPECT_EQ(CfgFindItemByFieldName(ctx, u"dmcopies"), nullptr) << "field names compare exactly";
    EXPECT_EQ(std::u16string(CfgGetItemFieldName(ctx, 37)), u"zdmPresetNo");  // by number on purpose
    EXPECT_TRUE(CfgIsSentinelTextItem(Item::zdmCopyProtectChar));
    EXPECT_TRUE(CfgIsSentinelTextItem(Item::wdmAuthenticationUserName));
    EXPECT_FALSE(CfgIsSentinelTextItem(Item::zdmCopyProtectPosi));
}

TEST_F(MachineRootTest, AnsiAndWideFollowTheFieldRules) {
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    CfgAnsiToWide(wide, "abcdefghij", 5);
    EXPECT_EQ(std::u16string(wide), u"abcd");
    CfgAnsiToWide(wide, "ab", 0);
    EXPECT_EQ(std::u16string(wide), u"ab");
    char ansi[6];
    std::memset(ansi, '#', sizeof ansi);
    CfgWideToAnsi(ansi, u"abc", 6);
    EXPECT_EQ(std::memcmp(ansi, "abc\0\0\0", 6), 0) << "the field is zero-filled first";
    CfgWideToAnsi(ansi, u"abcdefgh", 6);
    EXPECT_EQ(std::memcmp(ansi, "abcdef", 6), 0) << "a text that needs the whole field gets no terminator";
}

// A number fits its item kind exactly when the stored field gives it back unchanged.
TEST(ItemValueFits, EachKindKeepsItsOwnRange) {
    auto type = [](DWORD kind, DWORD size) { return (kind << 24) | size; };
    const struct {
        DWORD kind, size;
        long long value;
        bool fits;
        long long low, high;
    } cases[] = {
        {1, 1, -128, true, -128, 127},          {1, 1, 127, true, -128, 127},
        {1, 1, 200, false, -128, 127},          {1, 1, -129, false, -128, 127},
        {2, 2, -32768, true, -32768, 32767},    {2, 2, 32768, false, -32768, 32767},
        {4, 1, 255, true, 0, 255},              {4, 1, 256, false, 0, 255},
        {4, 1, -1, false, 0, 255},              {5, 2, 65535, true, 0, 65535},
        {5, 2, 65541, false, 0, 65535},         {5, 2, -1, false, 0, 65535},
        {3, 4, -2147483648LL, true, -2147483648LL, 4294967295LL},
        {3, 4, 4294967295LL, true, -2147483648LL, 4294967295LL},
        {6, 4, 4294967296LL, false, -2147483648LL, 4294967295LL},
        {6, 4, -2147483649LL, false, -2147483648LL, 4294967295LL},
        {16, 1, 1, true, 0, 1},                 {16, 1, 2, false, 0, 1},
        {47, 4, 0, true, 0, 1},                 {47, 4, -1, false, 0, 1},
    };
    for (const auto& c : cases) {
        long long low = 99, high = 99;
        EXPECT_EQ(CfgItemValueFits(type(c.kind, c.size), c.value, &low, &high), c.fits)
            << "kind " << c.kind << " value " << c.value;
        EXPECT_EQ(low, c.low) << "kind " << c.kind;
        EXPECT_EQ(high, c.high) << "kind " << c.kind;
    }
    for (DWORD kind : {0u, 7u, 8u, 12u, 48u})
        EXPECT_FALSE(CfgItemValueFits(type(kind, 4), 0)) << "kind " << kind << " holds no number";
}

// A text fits when it and its terminator fit the field: 8-bit fields counted in code-page
// bytes, wide fields in UTF-16 units.
TEST_F(MachineRootTest, ItemTextFitsCountsTheFieldsOwnUnits) {
    auto type = [](DWORD kind, DWORD size) { return (kind << 24) | size; };
    size_t length = 0, most = 0;
    EXPECT_TRUE(CfgItemTextFits(type(7, 4), u"abc", &length, &most));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(most, 3u);
    EXPECT_FALSE(CfgItemTextFits(type(10, 4), u"abcd", &length, &most));
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(CfgItemTextFits(type(8, 8), u"abc", &length, &most));
    EXPECT_EQ(most, 3u) << "a wide field of 8 bytes holds 3 characters and the terminator";
    EXPECT_FALSE(CfgItemTextFits(type(11, 8), u"abcd", &length, &most));
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(CfgItemTextFits(type(8, 8), u"", &length, &most));
    EXPECT_FALSE(CfgItemTextFits(type(5, 2), u"", &length, &most)) << "a number item holds no text";
    // In a double-byte code page a character may take two bytes of an 8-bit field.
    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    EXPECT_FALSE(CfgItemTextFits(type(7, 4), u"\u3042\u3044", &length, &most));
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(CfgItemTextFits(type(8, 6), u"\u3042\u3044", &length, &most));
    ASSERT_TRUE(PlatSetAnsiCodePage(1252));
}

}  // namespace
