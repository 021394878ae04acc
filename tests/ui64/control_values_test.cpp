// Control values and display texts: the value map of display names, the display text of each
// kind of setting, texts of controls by id, refused writes, and the tray of a custom size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_kinds.h"
#include "frame_fixture.h"
#include "model/node_queries.h"
#include "qsvl/presets.h"
#include "sheet/control_values.h"
#include "sheet/frame_accessors.h"

namespace {

TEST(FrameValuesTable, DisplayNamesMapValuesToStrings) {
    EXPECT_EQ(UiGetDisplayNameTable().size(), 57u);
    const struct {
        DWORD value, string;
    } cases[] = {
        {2284, 261},   {2286, 263},   {2747, 1130},  {2745, 1132},  {2131, 60407}, {2132, 60405}, {2565, 60405},
        {2669, 92},    {2672, 92},    {2001, 13376}, {3228, 13652}, {2481, 491},
        {261, 261},    {2287, 2287},  {0, 0},        {3229, 3229},  // no row: the value is its own string
    };
    for (const auto& c : cases) EXPECT_EQ(UiMapDisplayName(c.value), c.string) << c.value;
}

class FrameValuesTest : public FrameTest {
protected:
    // A context on a new printer whose model is the text given (the string module as the
    // frame's model has it).
    SettingsContext* NewContextOn(std::string model) {
        if (model.find("\"QXRESUS.DLL\"") != std::string::npos) Replace(model, "\"QXRESUS.DLL\"", "\"QXUITUS.DLL\"");
        TestPrinter printer;
        printer.name = u"Values Printer " + U16(std::to_string(PrinterCount()));
        printer.driverName = u"QSVL Values Driver";
        printer.dataFile = u"C:\\Models\\VALUES" + U16(std::to_string(PrinterCount())) + u".PPD";
        HANDLE h = KeepNewPrinter(InstallPrinterWithModel(printer, model));
        EXPECT_NE(h, nullptr);
        if (h == nullptr) return nullptr;
        SettingsContext* ctx = Keep(UiCreateContext(h, h, nullptr, 0, kUiKindEntry));
        EXPECT_NE(ctx, nullptr);
        if (ctx != nullptr) UiInitTables(ctx);
        return ctx;
    }
    std::u16string Format(SettingsContext* ctx, WORD key, DWORD size = 256) {
        std::u16string buffer(size + 4, u'#');
        UiFormatItemValue(ctx, key, buffer.data(), size);
        EXPECT_EQ(buffer[size], u'#') << "nothing past the given size";
        return std::u16string(buffer.c_str());
    }
};

TEST_F(FrameValuesTest, ListValuesShowTheirMappedStrings) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ItemDescriptor* output = CfgFindItemByKey(ctx, NameKey::QXD_IDC_PRESET_CHOICE_OUTPUT);
    ASSERT_NE(output, nullptr);
    auto show = [&](DWORD value) {
        CfgWriteItemEncoded(ctx, output, value);
        EXPECT_EQ(CfgReadItemDecoded(ctx, output), value);
        return Format(ctx, NameKey::QXD_IDC_PRESET_CHOICE_OUTPUT);
    };
    EXPECT_EQ(show(2122), u"Standard");
    EXPECT_EQ(show(2481).rfind(u"Custom size 9", 0), 0u) << "2481 is shown by string 491";
    EXPECT_EQ(show(64999), u"64999 is not string-ID");
    // The text is cut to the buffer.
    CfgWriteItemEncoded(ctx, output, 2122);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRESET_CHOICE_OUTPUT, 4), u"Sta");
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRESET_CHOICE_OUTPUT, 1), u"");
}

// A saved custom size as the paper reads as the string of its value, the slot's own name of the
// size list, whatever the size is called in its dialog.
TEST_F(FrameValuesTest, ASavedCustomSizeReadsByItsValuesString) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ItemDescriptor* paper = CfgFindItemByKey(ctx, NameKey::QXD_IDC_PRESET_CHOICE_PAPERSIZE);
    ASSERT_NE(paper, nullptr);
    CfgWriteItemEncoded(ctx, paper, Resource::IDS_FREESIZE4);
    ASSERT_EQ(CfgReadItemDecoded(ctx, paper), Resource::IDS_FREESIZE4);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRESET_CHOICE_PAPERSIZE), u"Custom size 4");
}

TEST_F(FrameValuesTest, OnOffNumbersAndTexts) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    CfgSetItemValue(ctx, Item::zdmFuncSelectTonerSave, 1);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE), u"On");
    CfgSetItemValue(ctx, Item::zdmFuncSelectTonerSave, 0);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE), u"Off");

    CfgSetItemValue(ctx, Item::dmCopies, 12);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRESET_EDIT_COPIES), u"12");

    CfgSetItemString(ctx, CfgFindItem(ctx, Item::zdmUserID), u"ABC123");
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_PRINTTYPE_EDIT_USERID), u"ABC123");
}

TEST_F(FrameValuesTest, LengthsAreShownInTheDisplayUnit) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    WriteStored(ctx, Item::zdmShiftMarginX, 1200);  // one inch in master units
    CfgSetItemValue(ctx, Item::zdmDspUnit, 0);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_EDIT_MARGIN), u"25.4 mm");
    CfgSetItemValue(ctx, Item::zdmDspUnit, 1);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_EDIT_MARGIN), u"1.00 in");
    CfgSetItemValue(ctx, Item::zdmDspUnit, 0);
    CfgSetItemValue(ctx, Item::zdmLanguageID, 2);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_EDIT_MARGIN).rfind(u"25,4", 0), 0u);

    // Without the tables' length flag the number is shown as stored.
    SettingsContext* plain = NewContext(false);
    ASSERT_NE(plain, nullptr);
    WriteStored(plain, Item::zdmShiftMarginX, 1200);
    EXPECT_EQ(Format(plain, NameKey::QXD_IDC_EDIT_EDIT_MARGIN).rfind(u"1200", 0), 0u);
}

TEST_F(FrameValuesTest, StampKindAndStampNameTexts) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    const struct {
        LONG kind;
        const char16_t* text;
    } kinds[] = {{1, u"文字ｽﾀﾝﾌﾟ"}, {2, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ"}, {3, u"合成"}, {4, u"None"}, {0, u"None"}};
    for (const auto& k : kinds) {
        CfgSetItemValue(ctx, Item::zdmWmKind, static_cast<ULONG_PTR>(k.kind));
        EXPECT_EQ(Format(ctx, NameKey::QXD_StampKind), k.text) << k.kind;
    }

    UiSetControlText(ctx, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, u"SECRET");
    UiSetControlText(ctx, Control::QXD_IDC_STAMP_IMAGE_EDIT_NAME, u"logo.bmp");
    const struct {
        LONG kind;
        const char16_t* text;
    } names[] = {{1, u"SECRET"}, {2, u"logo.bmp"}, {3, u"logo.bmp"}, {5, u"None"}};
    for (const auto& n : names) {
        CfgSetItemValue(ctx, Item::zdmWmKind, static_cast<ULONG_PTR>(n.kind));
        EXPECT_EQ(Format(ctx, NameKey::QXD_WmID), n.text) << n.kind;
    }
}

TEST_F(FrameValuesTest, ControlTextsByControlId) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    WCHAR text[kUiControlTextChars];
    std::fill(std::begin(text), std::end(text), u'#');
    EXPECT_EQ(UiGetControlText(ctx, 9999, text), 0) << "no control has that id";
    EXPECT_EQ(text[0], u'#');

    // A text longer than the field is cut to it.
    const std::u16string longName(100, u'x');
    UiSetControlText(ctx, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, longName.c_str());
    ASSERT_EQ(UiGetControlText(ctx, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, text), 1);
    EXPECT_EQ(std::u16string(text), std::u16string(32, u'x'));

    // A control whose setting holds no text reads "wrong" and takes no text.
    CfgSetItemValue(ctx, Item::dmCopies, 7);
    ASSERT_EQ(UiGetControlText(ctx, Control::QXD_IDC_PRESET_EDIT_COPIES, text), 1);
    EXPECT_EQ(std::u16string(text), u"wrong");
    UiSetControlText(ctx, Control::QXD_IDC_PRESET_EDIT_COPIES, u"12");
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmCopies), 7u);
}

TEST_F(FrameValuesTest, ControlWritesThatDoNotFitAreRefused) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ControlEntry* copies = FrameControl(ctx, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_EDIT_COPIES);
    ControlEntry* icons = FrameControl(ctx, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST);
    ASSERT_NE(copies, nullptr);
    ASSERT_NE(icons, nullptr);
    ctx->work->dirty = 0;
    UiSetControlValue(ctx, copies, 250);
    EXPECT_EQ(UiGetControlValue(ctx, copies), 250);
    EXPECT_EQ(ctx->work->dirty, 1u) << "every write marks the values changed";
    UiSetControlValue(ctx, copies, 70000);  // beyond the 16-bit field: not wrapped to 4464
    EXPECT_EQ(UiGetControlValue(ctx, copies), 250);
    // The preset number is a signed byte: logical 118 stores -1, a value past 127 is refused.
    UiSetControlValue(ctx, icons, 118);
    EXPECT_EQ(ReadStored(ctx, Item::zdmPresetNo), -1);
    UiSetControlValue(ctx, icons, 300);
    EXPECT_EQ(ReadStored(ctx, Item::zdmPresetNo), -1);

    ControlEntry unbound{};
    EXPECT_EQ(UiGetControlValue(ctx, &unbound), 0);
    UiSetControlValue(ctx, &unbound, 5);
    EXPECT_EQ(UiGetControlValue(ctx, nullptr), 0);
}

TEST_F(FrameValuesTest, CustomSizeKeepsItsTray) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    FreeSizeRow* slot0 = StoGetFreeSizeRow(ctx, 0);
    ASSERT_NE(slot0, nullptr);
    slot0->tray = 3;
    CfgSetItemValue(ctx, Item::dmDefaultSource, 1);
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 384, 0), 3);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmDefaultSource), 1u) << "mode 0 only reads";
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 384, 2), 0);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmDefaultSource), 1u);
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 384, 1), 1);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmDefaultSource), 3u);

    // The current custom paper size takes its tray from the current settings.
    WriteStored(ctx, Item::zdmPaperFreeSizeTray, 4);
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 256, 0), 4);
    // Other paper codes have no custom-size tray.
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 9, 0), 0);
    EXPECT_EQ(UiGetCustomSizeTray(ctx, 394, 1), 0);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmDefaultSource), 3u);
}

// A radio list's value is its chosen button's control id: the cover and slip-sheet print
// choices read by the strings of those ids, which the string module names in words.
TEST_F(FrameValuesTest, RadioListChoicesReadByTheirButtonsStrings) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    const struct {
        WORD key;
        DWORD button;
        const char16_t* text;
    } cases[] = {
        {NameKey::QXD_RADIOLIST_9, 3706, u"Blank"},
        {NameKey::QXD_RADIOLIST_9, 3707, u"Print on the front"},
        {NameKey::QXD_RADIOLIST_9, 3708, u"Print on both sides"},
        {NameKey::QXD_RADIOLIST_10, 3719, u"Blank"},
        {NameKey::QXD_RADIOLIST_10, 3720, u"Printed"},
    };
    for (const auto& c : cases) {
        ItemDescriptor* d = CfgFindItemByKey(ctx, c.key);
        ASSERT_NE(d, nullptr) << c.key;
        CfgWriteItemEncoded(ctx, d, c.button);
        EXPECT_EQ(Format(ctx, c.key), c.text) << c.button;
    }
}

// A setting's text is read through the node of the key asked for: a key the model describes by
// no node of its own reads as a number, though its setting has a node under another key (the
// binding edge beside its pictures, described by the list of edges) or a check box carries it.
TEST_F(FrameValuesTest, AKeyWithoutANodeOfItsOwnReadsAsANumber) {
    std::string model = FrameModel();
    Replace(model, "*OpenUI *QXD_IDC_EDIT_STATIC_DUPLEX: PickOne\n*CloseUI: *QXD_IDC_EDIT_STATIC_DUPLEX\n", "");
    SettingsContext* ctx = NewContextOn(model);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(UiGetNodeByNameKey(ctx, NameKey::QXD_IDC_EDIT_STATIC_DUPLEX), nullptr);
    ASSERT_NE(MdlGetItemNode(Item::zdmDuplexType, ctx), nullptr) << "the setting keeps its node under the list's key";
    ASSERT_EQ(UiGetNodeByNameKey(ctx, NameKey::QXD_IDC_OTHERS_CHOICE_APPLICATIONSORT), nullptr);

    const auto edge = CfgReadItemDecoded(ctx, CfgFindItemByKey(ctx, NameKey::QXD_IDC_EDIT_STATIC_DUPLEX));
    ASSERT_NE(edge, 0u);
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_STATIC_DUPLEX), U16(std::to_string(edge)));
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE), u"Left edge") << "the list's own key";
    for (const ULONG_PTR on : {0u, 1u}) {
        CfgSetItemValue(ctx, Item::zdmExtOutputAplSort, on);
        EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_OTHERS_CHOICE_APPLICATIONSORT), on != 0 ? u"1" : u"0");
    }
}

// On both reference printers, the keys the settings summary shows read through nodes of their
// own: the switches as on or off, the stamp's text and font as text, and the labels beside the
// N-up, binding-edge and staple pictures by the value's name.
class ModelValueTextsTest : public FrameValuesTest, public ::testing::WithParamInterface<const char*> {
protected:
    SettingsContext* ReferenceContext() { return NewContextOn(ReferenceModelText(GetParam())); }
    bool Colour() const { return std::string(GetParam()) == "QSVLC4525.PPD"; }
};

TEST_P(ModelValueTextsTest, SwitchesTextsAndPictureLabelsReadByTheirOwnKeys) {
    SettingsContext* ctx = ReferenceContext();
    ASSERT_NE(ctx, nullptr);
    const struct {
        WORD key;
        WORD setting;
    } switches[] = {
        {NameKey::QXD_IDC_BASIC_CHOICE_SCALE, Item::zdmFuncSelectScale},
        {NameKey::QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM, Item::zdmColorMatching},
        {NameKey::QXD_IDC_STAMP_CHAR_CHOICE_TILING, Item::wdmWmPosiTile},
        {NameKey::QXD_IDC_STAMP_IMAGE_CHOICE_TILING, Item::wdmWmPosiTile},
        {NameKey::QXD_IDC_STAMP_CHAR_CHOICE_OPAQUE, Item::wdmWmOpaque},
        {NameKey::QXD_IDC_STAMP_IMAGE_CHOICE_OPAQUE, Item::wdmWmOpaque},
        {NameKey::QXD_IDC_OVERLAY_CHOICE_FRONT, Item::wdmWmOpaque},
        {NameKey::QXD_IDC_STAMP_CHAR_CHOICE_PAGE, Item::wdmWmPage},
        {NameKey::QXD_IDC_STAMP_IMAGE_CHOICE_PAGE, Item::wdmWmPage},
        {NameKey::QXD_IDC_OVERLAY_CHOICE_PAGE, Item::wdmWmPage},
    };
    for (const auto& s : switches) {
        EXPECT_NE(UiGetNodeByNameKey(ctx, s.key), nullptr) << s.key;
        CfgSetItemValue(ctx, s.setting, 1);
        EXPECT_EQ(Format(ctx, s.key), u"On") << s.key;
        CfgSetItemValue(ctx, s.setting, 0);
        EXPECT_EQ(Format(ctx, s.key), u"Off") << s.key;
    }

    UiSetControlText(ctx, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR, u"PRIVATE");
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_STAMP_CHAR_EDIT_CHAR), u"PRIVATE");
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmFontName), u"Courier New");
    EXPECT_EQ(Format(ctx, NameKey::QXD_WmFontName), u"Courier New");

    // A fresh printer's N-up order, binding edge and staple position.
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_STATIC_NUP), u"Left to right");
    EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_EDIT_STATIC_DUPLEX), u"Left edge");
    if (Colour()) EXPECT_EQ(Format(ctx, NameKey::QXD_IDC_FINISH_STATIC_STAPLE), u"Top left");
}

// Every key of the two summary lists whose setting a printer can show has a node of its own, so
// that no line reads a bare number. Left without one: the stamp's name, which its kind's name
// control gives; keys that name no setting; on the black-only printer the colour lines (left out
// of its summary) and the stapling (it has no finisher).
TEST_P(ModelValueTextsTest, EverySummaryKeyOfASettingHasANodeOfItsOwn) {
    SettingsContext* ctx = ReferenceContext();
    ASSERT_NE(ctx, nullptr);
    std::vector<WORD> without = {NameKey::QXD_IDC_EDIT_CHOICE_STAMP_TYPE};
    if (!Colour())
        without.insert(without.end(),
                       {NameKey::QXD_ColorMatchingText, NameKey::QXD_ColorMatchingLine, NameKey::QXD_ColorMatchingImage,
                        NameKey::QXD_ColorModeText, NameKey::QXD_ColorModeLine, NameKey::QXD_ColorModeImage,
                        NameKey::QXD_ICMIntentText, NameKey::QXD_ICMIntentLine, NameKey::QXD_ICMIntentImage,
                        NameKey::QXD_IDC_FINISH_CHOICE_STAPLE, NameKey::QXD_IDC_FINISH_STATIC_STAPLE});
    std::vector<WORD> missing;
    for (const auto& [page, control] : {std::pair{Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_STATUS},
                                        std::pair{Page::QXD_IDD_DIALOG_STATUS, Control::QXD_IDC_STATUS_LIST}}) {
        const ControlEntry* summary = FrameControl(ctx, page, control);
        ASSERT_NE(summary, nullptr);
        const WORD* record = UiGetKindRecord(summary, 4);
        ASSERT_NE(record, nullptr);
        for (WORD e = 0; e < record[5]; ++e)
            for (const WORD key : {record[7 + 3 * e], record[8 + 3 * e]}) {
                if (key == 0 || CfgFindItemByKey(ctx, key) == nullptr) continue;
                if (std::find(without.begin(), without.end(), key) != without.end()) continue;
                if (UiGetNodeByNameKey(ctx, key) == nullptr && std::find(missing.begin(), missing.end(), key) == missing.end())
                    missing.push_back(key);
            }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelValueTextsTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 9);
                         });

}  // namespace
