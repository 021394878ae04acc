// Custom-size slots: the slot table, the slot sections and the lazy load of the rows.
#include <cstring>
#include <string>
#include <vector>

#include "resource_context.h"
#include "qsvl/capabilities.h"

#include "presets_fixture.h"
#include "settings/change_flags.h"
#include "settings/custom_sizes.h"
#include "settings/language.h"
#include "model/paper_geometry.h"
#include "settings/units.h"
#include "store/free_sizes.h"
#include "store/resource_text.h"

namespace {

TEST(FreeSizeSlots, TableMapsSlotsAndPaperCodes) {
    struct Case {
        LONG slot, rows, paper;
    };
    const Case cases[] = {{0, 12, 384}, {9, 12, 393}, {10, 12, 256}, {11, 12, 448},
                          {12, 12, 0},  {10, 10, 0},  {-1, 12, 0}};
    for (const Case& c : cases) EXPECT_EQ(StoFreeSizeSlotToPaper(c.slot, c.rows), c.paper) << c.slot;
    EXPECT_EQ(StoFreeSizePaperToSlot(448), 11);
    EXPECT_EQ(StoFreeSizePaperToSlot(256), 10);
    EXPECT_EQ(StoFreeSizePaperToSlot(387), 3);
}

class FreeSizeTest : public PresetStoreTest {
protected:
    std::u16string Section(LONG n) {
        WCHAR out[48];
        StoFormatFreeSizeSection(out, n, ctx);
        return out;
    }
    void SetName(WORD id, const std::u16string& text) { CfgSetItemString(ctx, Item(id), text.c_str()); }
    // A slot section written by hand, keys = the field names of 915-919.
    void WriteSlot(LONG n, const std::u16string& name, LONG width, LONG length) {
        const std::u16string s = Section(n);
        SetIniKey(u"VstVersion", u"322", s);
        SetIniKey(CfgGetItemFieldName(ctx, Item::wdmFreeSizeName), name, s);
        SetIniKey(CfgGetItemFieldName(ctx, Item::wdmFreeSizeWidth), std::u16string(u"") + ToText(width), s);
        SetIniKey(CfgGetItemFieldName(ctx, Item::wdmFreeSizeLength), ToText(length), s);
    }
    std::u16string Name(WORD id) {
        WCHAR text[64] = {};
        CfgGetItemString(ctx, Item(id), text);
        return text;
    }
    static std::u16string ToText(LONG v) {
        std::string t = std::to_string(v);
        return std::u16string(t.begin(), t.end());
    }
};

TEST_F(FreeSizeTest, SectionNamesCarryTheLanguageCode) {
    LPCWSTR code = CfgGetLanguageCode(ctx);
    const std::u16string suffix = (code != nullptr && code[0] != 0) ? code : u"us";
    EXPECT_EQ(Section(3), u"FreeSize3" + suffix);
}

TEST_F(FreeSizeTest, CustomPaperIsSelectedOnlyAsTheCurrentPaperSizeInInches) {
    struct Case {
        ULONG_PTR paper, unit;
        BOOL selected;
    };
    // 448 is the custom print size and 384 a user slot: neither is the custom paper.
    const Case cases[] = {{256, 1, TRUE}, {256, 2, TRUE}, {256, 0, FALSE}, {448, 1, FALSE}, {384, 1, FALSE}, {9, 1, FALSE}};
    for (const Case& c : cases) {
        Set(Item::dmPaperSize, c.paper);
        Set(Item::zdmDspUnit, c.unit);
        EXPECT_EQ(StoIsCustomPaperSelected(ctx), c.selected) << c.paper << " unit " << c.unit;
    }
}

TEST_F(FreeSizeTest, FillCurrentSizeRowIgnoresOtherCodes) {
    FreeSizeRow* row = StoGetFreeSizeRow(ctx, 10);
    ASSERT_NE(row, nullptr);
    row->width = 77;
    StoFillCurrentSizeRow(ctx, 1024, 10);
    EXPECT_EQ(row->width, 77);
}

TEST_F(FreeSizeTest, SavedSlotLandsInItsSectionAndItsOwnSettings) {
    SetName(Item::wdmFreeSizeName, u"Postcard");
    Set(Item::wdmFreeSizeWidth, 4800);
    Set(Item::wdmFreeSizeLength, 7000);
    ASSERT_TRUE(StoSaveFreeSizeSlot(ctx, 3));
    EXPECT_EQ(IniKey(CfgGetItemFieldName(ctx, Item::wdmFreeSizeName), Section(3)), u"Postcard");
    EXPECT_EQ(Value(Item::wdmFreeSize4Width), Value(Item::wdmFreeSizeWidth));
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::wdmFreeSize4Length)), CfgReadItemRaw(ctx, Item(Item::wdmFreeSizeLength)));
}

// A plain load stores the custom sizes its paper codes select into their slots: the print
// size's (915-919) into the output paper's slot, the second one (920-924) into the paper's.
TEST_F(FreeSizeTest, APlainLoadStoresTheFilesCustomSizesIntoTheirSlots) {
    const LPCWSTR file = u"C:\\_qsvl\\sizes.vst";
    SetName(Item::wdmFreeSizeName, u"Flyer");
    Set(Item::wdmFreeSizeWidth, 4800);
    Set(Item::wdmFreeSizeLength, 7000);
    SetName(Item::wdmSrcFreeSizeName, u"Banner");
    Set(Item::wdmSrcFreeSizeWidth, 5100);
    Set(Item::wdmSrcFreeSizeLength, 9000);
    Set(Item::zdmOutPaperSize, 386);  // slot 2
    Set(Item::dmPaperSize, 389);      // slot 5
    ASSERT_TRUE(StoSaveSettingsFile(printer, file, SF_WRITE, ctx));
    // The store completed the context from the (empty) slots: the file is given its sizes.
    const std::u16string driver = CfgGetDriverName(ctx);
    for (const auto& [key, value] : std::vector<std::pair<WORD, std::u16string>>{
             {Item::wdmFreeSizeName, u"Flyer"}, {Item::wdmFreeSizeWidth, u"4800"}, {Item::wdmFreeSizeLength, u"7000"},
             {Item::wdmSrcFreeSizeName, u"Banner"}, {Item::wdmSrcFreeSizeWidth, u"5100"},
             {Item::wdmSrcFreeSizeLength, u"9000"}})
        ASSERT_TRUE(WritePrivateProfileStringW(driver.c_str(), CfgGetItemFieldName(ctx, key), value.c_str(), file));
    SetName(Item::wdmFreeSizeName, u"");
    SetName(Item::wdmSrcFreeSizeName, u"");
    ASSERT_TRUE(StoLoadSettingsFile(printer, file, SF_READ, ctx));
    const LPCWSTR nameKey = CfgGetItemFieldName(ctx, Item::wdmFreeSizeName);
    const LPCWSTR widthKey = CfgGetItemFieldName(ctx, Item::wdmFreeSizeWidth);
    EXPECT_EQ(IniKey(nameKey, Section(2)), u"Flyer");
    EXPECT_EQ(IniKey(widthKey, Section(2)), u"4800");
    EXPECT_EQ(IniKey(nameKey, Section(5)), u"Banner");
    EXPECT_EQ(IniKey(widthKey, Section(5)), u"5100");
    EXPECT_EQ(Value(Item::wdmFreeSize6Width), 5100u) << "the slot's own settings follow its section";
}

TEST_F(FreeSizeTest, LazyLoadReadsEverySlotOnceAndLeavesTheEditedSize) {
    WriteSlot(0, u"Card", 4800, 7200);
    WriteSlot(7, u"Banner", 9600, 20000);
    // A context built after the slots were written: building one may already run the load.
    ctx = NewContext(0);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(CfgGetChangeFlags(ctx) & 0x4000000u, 0u);
    SetName(Item::wdmFreeSizeName, u"Editing");
    Set(Item::wdmFreeSizeWidth, 5000);
    const ULONG_PTR width = Value(Item::wdmFreeSizeWidth);

    StoLoadAllFreeSizes(ctx);
    ASSERT_NE(CfgGetChangeFlags(ctx) & 0x4000000u, 0u);
    EXPECT_STREQ(StoGetFreeSizeRow(ctx, 0)->name, "Card");
    EXPECT_STREQ(StoGetFreeSizeRow(ctx, 7)->name, "Banner");
    EXPECT_STREQ(StoGetFreeSizeRow(ctx, 4)->name, "") << "a missing section loads cleared values";
    EXPECT_EQ(StoGetFreeSizeRow(ctx, 4)->width, 0);
    EXPECT_EQ(Value(Item::wdmFreeSizeWidth), width) << "the size being edited is as before";
    EXPECT_EQ(CfgReadItemRaw(ctx, Item(Item::wdmFreeSize8Width)),
              static_cast<ULONG_PTR>(static_cast<DWORD>(StoGetFreeSizeRow(ctx, 7)->width)));

    // A second call reads no file.
    WriteSlot(0, u"Changed", 1, 1);
    StoLoadAllFreeSizes(ctx);
    EXPECT_STREQ(StoGetFreeSizeRow(ctx, 0)->name, "Card");
}

// A paper change to a custom-size slot's code loads that slot into the size being edited:
// kind 3 for the paper size, kind 4 for the print size; other codes and kinds load nothing.
TEST_F(FreeSizeTest, PaperChangesToASlotCodeLoadThatSlot) {
    WriteSlot(2, u"Card", 4800, 7200);
    WriteSlot(7, u"Banner", 9600, 20000);
    struct Case {
        const char* what;
        LONG kind;
        WORD item;
        ULONG_PTR code;
        const char16_t* name;
    };
    const Case cases[] = {
        {"paper size on slot 2", 3, Item::dmPaperSize, 386, u"Card"},
        {"print size on slot 7", 4, Item::zdmOutPaperSize, 391, u"Banner"},
        {"paper size A4", 3, Item::dmPaperSize, 9, u"Editing"},
        {"the user's own custom size", 3, Item::dmPaperSize, 256, u"Editing"},
        {"print size with kind 3", 3, Item::zdmOutPaperSize, 391, u"Editing"},
        {"kind 1 on a slot code", 1, Item::dmPaperSize, 386, u"Editing"},
    };
    for (const Case& c : cases) {
        Set(Item::dmPaperSize, 9);
        Set(Item::zdmOutPaperSize, 1024);
        SetName(Item::wdmFreeSizeName, u"Editing");
        Set(c.item, c.code);
        CfgApplyPaperChange(ctx, c.kind);
        EXPECT_EQ(Name(Item::wdmFreeSizeName), c.name) << c.what;
    }
}

// The caption of a current-size row is the resource text of the paper or print size in a
// 64-byte field of wide characters: at most 31 characters and their terminator, also where
// the text is longer (the German paper-size caption has 33).
class CurrentSizeCaptionTest : public ResourceContextTest {};

TEST_F(CurrentSizeCaptionTest, CaptionsAreCutTo31CharactersAndKeepTheirTerminator) {
    constexpr DWORD kGerman = 4;
    struct Case {
        DWORD language;
        LONG code, row;
        const char16_t* caption;
    } cases[] = {
        {1, 256, 10, u"Custom paper size "},
        {1, 448, 11, u"Custom print size "},
        {kGerman, 256, 10, u"Benutzerdefiniertes Papierforma"},
        {kGerman, 448, 11, u"Benutzerdefiniertes Druckformat"},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, Item::zdmLanguageID, c.language);
        CfgFreeResourceModules(ctx);
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, c.row);
        ASSERT_NE(row, nullptr);
        std::memset(row->caption, 'x', sizeof row->caption);
        StoFillCurrentSizeRow(ctx, c.code, c.row);
        std::u16string caption;
        for (size_t i = 0; i + 1 < sizeof row->caption; i += 2) {
            const char16_t ch = static_cast<char16_t>(static_cast<unsigned char>(row->caption[i]) |
                                                      static_cast<unsigned char>(row->caption[i + 1]) << 8);
            if (ch == 0) break;
            caption += ch;
        }
        EXPECT_EQ(caption, c.caption) << "language " << c.language << " code " << c.code;
        EXPECT_EQ(row->caption[62], 0) << "the terminator of a 31-character caption";
        EXPECT_EQ(row->caption[63], 0);
    }
}

// The paper list of the capabilities names a user custom size by its slot's caption (the
// slot's resource text) and gives the slot's own size; the slots are loaded for the list.
class SlotCapabilityTest : public ResourceContextTest {
protected:
    std::string ModelLines() const override {
        return "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
               "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
               "*QXD_IDC_PRESET_CHOICE_PAPERSIZE: IDList { { IDS_PAPERSIZE_A4 \"A4\" } { IDS_FREESIZE4 \"USER4\" } }\n"
               "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
               "*CloseUI\n";
    }
};

TEST_F(SlotCapabilityTest, PaperListsNameUserSizesByTheirSlotCaptionAndSize) {
    CfgSetItemValue(ctx, Item::zdmDspUnit, 0);
    // Slot 3 (paper code 387): 100 x 150 mm, written as the store writes a slot section.
    WCHAR section[48];
    StoFormatFreeSizeSection(section, 3, ctx);
    const std::u16string ini = CfgGetIniPath(ctx);
    CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    auto put = [&](const char16_t* key, const char16_t* value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, ini.c_str()));
    };
    put(u"VstVersion", u"322");
    put(CfgGetItemFieldName(ctx, Item::wdmFreeSizeName), u"Postcard");
    put(CfgGetItemFieldName(ctx, Item::wdmFreeSizeWidth), u"4724");
    put(CfgGetItemFieldName(ctx, Item::wdmFreeSizeLength), u"7086");
    ASSERT_EQ(CfgGetChangeFlags(ctx) & 0x4000000u, 0u) << "the slots are not loaded yet";

    std::vector<WORD> ids(2, 0);
    ASSERT_EQ(CfgListItemValueIds(ctx, ids.data(), Item::dmPaperSize), 2);
    EXPECT_EQ(ids, (std::vector<WORD>{9, 387}));
    for (LONG stride : {64, 8}) {
        std::vector<WCHAR> names(static_cast<size_t>(2 * stride), u'#');
        ASSERT_EQ(CfgListItemValueNames(ctx, names.data(), stride, Item::dmPaperSize), 2);
        const std::u16string slot(names.data() + stride);
        EXPECT_EQ(slot, std::u16string(u"Custom size 4").substr(0, static_cast<size_t>(stride - 1)))
            << "stride " << stride;
    }
    EXPECT_STREQ(StoGetFreeSizeRow(ctx, 3)->name, "Postcard") << "the list loaded the slots";
    CfgPaperDimension pairs[2] = {};
    ASSERT_EQ(CfgListPaperDimensions(ctx, pairs), 2);
    EXPECT_EQ(pairs[0].width, 2100);
    EXPECT_EQ(pairs[1].width, 1000);
    EXPECT_EQ(pairs[1].length, 1500);
}

}  // namespace
