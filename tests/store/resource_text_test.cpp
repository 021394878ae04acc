// Resource texts: the string module chosen by the display language, loading and decorating
// texts, value formatting with the decimal comma, and the bitmap-file test. The contexts
// stand on a small model that names the resource library QXRESUS.DLL; every test root has
// the built resource modules installed in its driver directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resource_context.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/context_paths.h"
#include "store/resource_text.h"
#include "test_paths.h"

namespace {

constexpr DWORD kGerman = 4;   // display-language number of "gm", a European language
constexpr DWORD kFrench = 6;   // "fr": no module of that language is built
constexpr ULONG_PTR kMetric = 0;
constexpr ULONG_PTR kInch = 1;

class ResourceTextTest : public ResourceContextTest {
protected:
    std::string ModelLines() const override {
        return "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: \"1 1 1 999\"\n*CloseUI\n";
    }
    void SetUp() override {
        ResourceContextTest::SetUp();
        Units(kInch);
    }
    void Units(ULONG_PTR unit) { CfgSetItemValue(ctx, Item::zdmDspUnit, unit); }
    // The display language; the module is chosen again at the next text.
    void Language(DWORD number) {
        CfgSetItemValue(ctx, Item::zdmLanguageID, number);
        CfgFreeResourceModules(ctx);
    }
    std::u16string Text(UINT id, BOOL decorate = FALSE, int capacity = 512) {
        std::u16string buffer(static_cast<size_t>(capacity), u'#');
        const int n = CfgLoadResourceText(ctx, id, buffer.data(), capacity, decorate);
        const std::u16string text(buffer.c_str());
        EXPECT_EQ(n, static_cast<int>(text.size())) << id;
        return text;
    }
    void SetText(WORD id, const char16_t* text) { ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, id), text), nullptr); }
    void SetSlot(LONG n, const char* name, LONG width, LONG length) {
        FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
        ASSERT_NE(row, nullptr);
        std::memset(row->name, 0, sizeof row->name);
        std::strncpy(row->name, name, sizeof row->name - 1);
        row->width = width;
        row->length = length;
    }
};

TEST_F(ResourceTextTest, TheDisplayLanguagePicksTheStringModule) {
    struct Case {
        DWORD language;
        const char16_t* file;  // the end of the localized path
        const char16_t* source;
        const char16_t* staples;
        const char16_t* emulation;  // a printer language's name, which no module translates
    };
    const Case cases[] = {
        {1, u"\\QXRESus.DLL", u"Bypass tray", u"2 staples, centre (saddle)", u"GL/2"},
        {kGerman, u"\\QXRESgm.DLL", u"Stapelanlage", u"2 Heftklammern, Mitte (R\u00fcckenheftung)", u"GL/2"},  // untranslated: English
        {kFrench, u"\\QXRESfr.DLL", u"", u"", u""},  // no such module
    };
    for (const Case& c : cases) {
        Language(c.language);
        const std::u16string path(CfgGetLocalizedFilePath(ctx));
        const std::u16string file(c.file);
        ASSERT_GE(path.size(), file.size());
        EXPECT_EQ(path.substr(path.size() - file.size()), file) << c.language;
        EXPECT_EQ(Text(Resource::IDS_SOURCE_MULTI), c.source) << c.language;
        EXPECT_EQ(Text(Resource::IDS_STAPLE_2M), c.staples) << c.language;
        EXPECT_EQ(Text(Resource::IDS_EMULATION_GL2), c.emulation) << c.language;
        EXPECT_EQ(ctx->stringModule != nullptr, c.source[0] != 0) << c.language;
    }
}

TEST_F(ResourceTextTest, WithoutTheModuleEveryTextIsEmptyAndTheNextCallTriesAgain) {
    ASSERT_TRUE(PlatUnregisterModule(u"QXRESUS.DLL"));
    EXPECT_EQ(Text(Resource::IDS_PAPERSIZE_A4), u"");
    EXPECT_EQ(Text(kUnitTextInch, TRUE), u"") << "decorations included";
    EXPECT_EQ(Text(31, TRUE), u"");
    EXPECT_EQ(CfgLoadStringModule(ctx), nullptr);
    EXPECT_EQ(ctx->stringModule, nullptr);

    ASSERT_TRUE(InstallResourceModules());
    EXPECT_EQ(Text(Resource::IDS_PAPERSIZE_A4), u"A4 (210 x 297 mm)");
    HMODULE module = ctx->stringModule;
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(CfgLoadStringModule(ctx), module) << "kept, not loaded again";
    CfgFreeResourceModules(ctx);
    EXPECT_EQ(ctx->stringModule, nullptr);
    EXPECT_EQ(ctx->bitmapModule, nullptr);
}

TEST_F(ResourceTextTest, TheGraphicsDriverLoadsNoModule) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P0"), &printer, nullptr));
    Keep(printer);
    SettingsContext* gr = Keep(CreateModelContext(printer, kKindGraphicsDevice));
    ASSERT_NE(gr, nullptr);
    WCHAR text[64] = {u'x'};
    EXPECT_EQ(CfgLoadResourceText(gr, Resource::IDS_PAPERSIZE_A4, text, 64, TRUE), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(gr->stringModule, nullptr);
}

TEST_F(ResourceTextTest, TextsAreCutToTheCapacity) {
    EXPECT_EQ(Text(Resource::IDS_PAPERSIZE_A4, FALSE, 3), u"A4");
    EXPECT_EQ(Text(Resource::IDS_PAPERSIZE_A4, FALSE, 1), u"");
    WCHAR untouched = u'x';
    EXPECT_EQ(CfgLoadResourceText(ctx, Resource::IDS_PAPERSIZE_A4, &untouched, 0, FALSE), 0);
    EXPECT_EQ(untouched, u'x');
    SetText(Item::wdmPrintPostTray3Name, u"Accounting");
    EXPECT_EQ(Text(31, TRUE, 16), u"Mailbox bin 3:A") << "a decoration is cut as well";
}

TEST_F(ResourceTextTest, DecorationTableHas79RowsInRuns) {
    ASSERT_EQ(CfgGetTextDecorationRowCount(), 79);
    const TextDecorationRow* rows = CfgGetTextDecorationTable();
    EXPECT_EQ(rows[79].stringId, 0u);
    struct Case {
        DWORD stringId;
        DWORD itemId;
        DWORD kind;
    };
    const Case cases[] = {
        {29, Item::wdmPrintPostTray1Name, kDecorateItemText},
        {821, Item::wdmPrintPostTray9Name, kDecorateItemText},
        {50025, Item::wdmPrintPostTray9Name, kDecorateItemText},
        {118, 0, kDecoratePaperSize},
        {13383, 0, kDecoratePaperSize},
        {154, 0, kDecorateUnit},
        {580, 0, kDecorateByModules},
        {13276, 0, kDecorateSizeRange},
        {13723, Item::wdmCustomMedia16Name, kDecorateCustomMedia},
    };
    for (const Case& c : cases) {
        const TextDecorationRow* row = rows;
        while (row->stringId != 0 && row->stringId != c.stringId) ++row;
        ASSERT_EQ(row->stringId, c.stringId);
        EXPECT_EQ(row->itemId, c.itemId) << c.stringId;
        EXPECT_EQ(row->kind, c.kind) << c.stringId;
    }
}

TEST_F(ResourceTextTest, DecorationsByKind) {
    SetText(Item::wdmPrintPostTray3Name, u"Accounting");
    SetText(Item::wdmPrintPostTray9Name, u"");
    SetText(Item::wdmCustomMedia1Name, u"Glossy");
    // 10200 x 13200 master units are 8.50 x 11.00 inches, 215.9 x 279.4 mm.
    SetSlot(3, "Poster", 10200, 13200);
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeWidth, 10200);
    CfgSetItemValue(ctx, Item::zdmPaperFreeSizeLength, 13200);
    CfgSetItemValue(ctx, Item::zdmPrintFreeSizeWidth, 1200);
    CfgSetItemValue(ctx, Item::zdmPrintFreeSizeLength, 2400);
    ctx->currentPageId = 0;
    struct Case {
        UINT id;
        ULONG_PTR unit;
        DWORD language;
        const char16_t* text;
    };
    const Case cases[] = {
        // Kind 1: ":" and the tray's name, for each run of ids.
        {31, kInch, 1, u"Mailbox bin 3:Accounting"},
        {815, kInch, 1, u"Mailbox bin 3:Accounting"},
        {50019, kInch, 1, u"Bin 3:Accounting"},
        {37, kInch, 1, u"Mailbox bin 9:"},
        // Kind 2: a slot's name replaces the text; the size in display units follows it
        // directly (the module's own texts end in a blank), with every digit of the unit.
        {112, kInch, 1, u"Poster(8.50 x 11.00 in)"},
        {112, kMetric, 1, u"Poster(215.9 x 279.4 mm)"},
        {752, kInch, 1, u"Custom paper size (8.50 x 11.00 in)"},
        {13379, kInch, 1, u"Paper size (8.50 x 11.00 in)"},
        {753, kMetric, 1, u"Custom print size (25.4 x 50.8 mm)"},
        // European languages take the decimal comma.
        {753, kMetric, kGerman, u"Benutzerdefiniertes Druckformat (25,4 x 50,8 mm)"},
        {112, kInch, kGerman, u"Poster(8,50 x 11,00 Zoll)"},
        // Kind 3: the unit text of the display unit, whichever of the two is asked.
        {153, kInch, 1, u" in"},
        {154, kMetric, 1, u" mm"},
        // Kind 6 with its switches off: as loaded.
        {13708, kInch, 1, u"Custom paper type 1"},
        // Kind 5 outside the two custom-size pages: zeros in the display unit.
        {13275, kInch, 1, u"Width (0.00 - 0.00)"},
        {13274, kMetric, 1, u"Length (0 to 0)"},
        // No row: as loaded.
        {Resource::IDS_PAPERSIZE_A4, kInch, 1, u"A4 (210 x 297 mm)"},
    };
    for (const Case& c : cases) {
        Language(c.language);
        Units(c.unit);
        EXPECT_EQ(Text(c.id, TRUE), c.text) << c.id << " unit " << c.unit << " language " << c.language;
    }
    // Kind 4: the modules rewrite the text. The colour-profile list answers 565-580 with its
    // entries' names; this context has no settings INI, so entry 0's name is empty.
    Language(1);
    EXPECT_EQ(Text(565, TRUE), u"");
    EXPECT_EQ(Text(565, FALSE), u"Shift left and down");
    // Without the flag nothing is decorated.
    EXPECT_EQ(Text(31, FALSE), u"Mailbox bin 3");
    EXPECT_EQ(Text(112, FALSE), u"Custom size 4");
}

// Kind 6, once its switches are on: a custom media name replaces the loaded text, cut to
// 256 characters and to the buffer; an empty name leaves the text as loaded.
TEST_F(ResourceTextTest, ACustomMediaNameReplacesTheText) {
    const std::u16string longName(300, u'm');
    struct Case {
        WORD item;
        UINT stringId;
        std::u16string name;
        int capacity;
        std::u16string text;
    };
    const Case cases[] = {
        {Item::wdmCustomMedia1Name, 13708, u"Glossy", 512, u"Glossy"},
        {Item::wdmCustomMedia16Name, 13723, u"Card stock", 512, u"Card stock"},
        {Item::wdmCustomMedia1Name, 13708, u"", 512, u"Custom paper type 1"},
        {Item::wdmCustomMedia1Name, 13708, longName, 512, longName.substr(0, 256)},
        {Item::wdmCustomMedia1Name, 13708, u"Glossy", 4, u"Glo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stringId << " capacity " << c.capacity);
        SetText(c.item, c.name.c_str());
        std::u16string buffer(static_cast<size_t>(c.capacity), u'#');
        CfgLoadResourceText(ctx, c.stringId, buffer.data(), c.capacity, FALSE);
        CfgDecorateCustomMediaName(ctx, c.item, buffer.data(), c.capacity);
        EXPECT_EQ(std::u16string(buffer.c_str()), c.text);
    }
}

// A feature module's answer to event 16: the id it saw, and a text of its own for id 566.
UINT g_decoratedId = 0;
LONG RewriteShiftText(SettingsContext*, LONG event, void* param, void*) {
    if (event != kEventDecorateText) return 0;
    auto* e = static_cast<CfgDecorateTextEvent*>(param);
    g_decoratedId = e->stringId;
    if (e->stringId == 566) std::memcpy(e->text, u"Shifted by a module", sizeof u"Shifted by a module");
    return 1;
}

TEST_F(ResourceTextTest, KindFourLetsTheFeatureModulesRewriteTheText) {
    FeatureModule& module = ctx->work->hookList->modules[0];
    const FeatureEventHook original = module.eventHook;
    module.eventHook = RewriteShiftText;
    g_decoratedId = 0;
    EXPECT_EQ(Text(566, TRUE, 64), u"Shifted by a module");
    EXPECT_EQ(g_decoratedId, 566u);
    EXPECT_EQ(Text(565, TRUE, 64), u"Shift left and down") << "a module may leave it as loaded";
    EXPECT_EQ(g_decoratedId, 565u);
    g_decoratedId = 0;
    EXPECT_EQ(Text(566, FALSE, 64), u"Shift right and up");
    EXPECT_EQ(g_decoratedId, 0u) << "no decoration, no event";
    module.eventHook = original;
}

TEST_F(ResourceTextTest, FixedPointFormatting) {
    struct Case {
        LONG scale;
        LONG value;
        const char16_t* text;
    };
    const Case cases[] = {
        {10000, 123456, u"12.3456"}, {10, 2975, u"297.5"}, {1, 42, u"42"},     {100, 5, u"0.05"},
        {1000, 1234567, u"1234.567"}, {100000, 42, u"42"}, {0, 7, u"7"},       {50, 1234, u"12.34"},
        {10, 0, u"0.0"},              {100, -150, u"0.00"}, {10, 2147483647, u"214748364.7"},
    };
    for (const Case& c : cases) {
        WCHAR text[kFixedPointChars] = {};
        EXPECT_EQ(std::u16string(CfgFormatFixedPoint(text, c.scale, c.value, ctx)), c.text) << c.scale << " " << c.value;
    }
    Language(kGerman);
    WCHAR text[kFixedPointChars] = {};
    EXPECT_EQ(std::u16string(CfgFormatFixedPoint(text, 10, 2975, ctx)), u"297,5");
    EXPECT_EQ(std::u16string(CfgFormatFixedPoint(text, 10, 2975, nullptr)), u"297.5") << "no context: no language";
}

TEST_F(ResourceTextTest, DecimalCommaStopsAtTheLastOpeningParenthesis) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"210.0 x 297.0 (1.5)", u"210.0 x 297.0 (1,5)"},
        {u"210.0 x 297.0", u"210,0 x 297,0"},
        {u"A4 (210.0 x 297.0 mm)", u"A4 (210,0 x 297,0 mm)"},
        {u"(1.5", u"(1,5"},
        {u"1.5(", u"1.5("},
        {u"", u""},
        {u"...", u",,,"},
    };
    for (const Case& c : cases) {
        std::u16string text(c.in);
        EXPECT_EQ(std::u16string(CfgUseDecimalComma(text.data())), c.out) << U8(c.in);
    }
}

// A file of `bytes` bytes whose 32-bit value at byte 14 is `headerSize`.
std::string BitmapHead(DWORD headerSize, size_t bytes = 54) {
    std::string data(bytes, '\0');
    data[0] = 'B';
    data[1] = 'M';
    for (int i = 0; i < 4 && 14 + i < static_cast<int>(bytes); ++i) data[14 + i] = static_cast<char>((headerSize >> (8 * i)) & 0xFF);
    return data;
}

TEST_F(ResourceTextTest, BitmapFileTestReadsTheInfoHeaderSize) {
    struct Case {
        const char16_t* path;
        std::string bytes;  // none: the file is not written
        BOOL answer;
    };
    const Case cases[] = {
        {u"C:\\pictures\\plain.bmp", BitmapHead(40), TRUE},
        {u"C:\\pictures\\v5.bmp", BitmapHead(124), FALSE},
        {u"C:\\pictures\\core.bmp", BitmapHead(12), FALSE},
        {u"C:\\pictures\\short.bmp", BitmapHead(40, 16), FALSE},
        {u"C:\\pictures\\missing.bmp", "", FALSE},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) ASSERT_TRUE(WriteRootFile(c.path, c.bytes));
        HANDLE file = nullptr;
        EXPECT_EQ(CfgOpenBmpFile(c.path, &file), c.answer) << U8(c.path);
        if (c.answer) {
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 18u) << "open after the size field";
            EXPECT_TRUE(CloseHandle(file));
        } else {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE) << U8(c.path);
        }
    }
}

}  // namespace
