// The user interface's adjustments of a context's tables before binding: behaviour flags of
// settings and controls, the preset number's value map, shared bindings and storage, and the
// two process-wide kind records.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "controls/edit_kinds.h"
#include "frame_fixture.h"
#include "sheet/frame_accessors.h"
#include "settings/change_flags.h"
#include "sheet/control_values.h"

namespace {

TEST(FrameTables, CompiledInTablesHaveTheirRows) {
    EXPECT_EQ(UiGetReinitSettings().size(), 97u);
    const std::vector<WORD> ids(UiGetReinitSettings().begin(), UiGetReinitSettings().end());
    // A set drops duplicates, so equal sizes mean that no id is repeated.
    EXPECT_EQ(std::set<WORD>(ids.begin(), ids.end()).size(), ids.size()) << "no setting twice";
    EXPECT_EQ(UiGetControlFlagTable().size(), 65u);
    EXPECT_EQ(UiGetSharedKeyTable().size(), 14u);

    // The preset number's map: -1 and the sixteen slots, then its end.
    const ValueMapEntry* map = UiGetPresetNoValueMap();
    ASSERT_NE(map, nullptr);
    // The map carries no length, so the count relies on the closing row with model 0. That works
    // because model is the control's side, 118 to 134 in the preset test below; the stored side
    // has a real 0 for the first slot.
    int rows = 0;
    while (map[rows].model != 0) ++rows;
    EXPECT_EQ(rows, 17);
}

class FrameTablesTest : public FrameTest {
protected:
    // The words of a control's kind record, which must have the given length.
    static std::vector<WORD> RecordWords(const ControlEntry* entry, WORD count) {
        // ADD_FAILURE does not stop the test, so a vector of the expected length is returned even
        // then and callers can index it without running past its end.
        if (entry == nullptr || entry->list == nullptr || entry->list->count != count) {
            ADD_FAILURE() << "no record of " << count << " words";
            return std::vector<WORD>(count, 0);
        }
        // A copy, so the words remain at hand after UiInitTables has pointed the control at
        // another record.
        return std::vector<WORD>(entry->list->values, entry->list->values + count);
    }
};

// A text box takes as many characters as its node allows: the model never allows more than the
// setting's field holds, so that what is typed is what is kept.
TEST_F(FrameTablesTest, TheModelsTextBoxesFitTheirFields) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    int checked = 0;
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        const PageEntry& page = ctx->pageTable->pages[p];
        for (SHORT i = 0; i < page.controlCount; ++i) {
            const ControlEntry& c = page.controls[i];
            // A control not yet bound is looked up by its name key, and its node likewise, so that
            // unbound text boxes are checked too.
            const ItemDescriptor* item = c.item != nullptr ? c.item : CfgFindItemByKey(ctx, c.nameKey);
            const ModelNode* node = c.node != nullptr ? c.node : UiGetNodeByNameKey(ctx, c.nameKey);
            UiRangeRecord range{};
            if (item == nullptr || !UiGetRangeRecord(node, &range)) continue;
            const DWORD kind = ItemKind(item->typeWord);
            if (kind != 7 && kind != 8 && kind != 10 && kind != 11) continue;   // text settings only
            const DWORD size = ItemSize(item->typeWord);
            // Kinds 8 and 11 use two bytes per character, the other two kinds one, and one place
            // is kept for the terminator. A field of 64 bytes thus allows 31 characters in the
            // first case and 63 in the second.
            const DWORD most = kind == 8 || kind == 11 ? size / 2 - 1 : size - 1;
            EXPECT_LE(range.maxChars, most) << "page " << page.pageId << " control " << c.controlId;
            ++checked;
        }
    }
    // Guards against an empty pass: if the lookups found nothing, the loop would skip every
    // control and report no error.
    EXPECT_GT(checked, 10);
}

TEST_F(FrameTablesTest, WritesRaiseTheFlagsOfTheListsTheyReinitialise) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    struct Lists {
        const char* name;
        ControlEntry* entry;
    };
    // The order matters twice: the lambda returns names in this order, and the last checks pick
    // entries 0 and 3 by index.
    const Lists lists[] = {
        {"staple type", FrameControl(ctx, Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE)},
        {"punch type", FrameControl(ctx, Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE)},
        {"Z-fold type", FrameControl(ctx, Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE)},
        {"preset print type", FrameControl(ctx, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE)},
        {"basic print type", FrameControl(ctx, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRINT_TYPE)},
    };
    auto reinitialised = [&](WORD item, LONG stored) {
        // Flags add up over writes, so they are cleared first; otherwise a list raised by the
        // previous write would be named again.
        CfgClearChangeFlags(ctx, 0xFFFFFFFF);
        WriteStored(ctx, item, stored);
        // Masked because optionFlags also carries bits that have nothing to do with
        // reinitialising, such as the check-list flag. A list is named when it shares at least one
        // remaining bit with the setting written.
        const DWORD raised = CfgGetChangeFlags(ctx) & kUiReinitMask;
        std::vector<std::string> names;
        for (const Lists& l : lists)
            if (l.entry && (l.entry->optionFlags & raised) != 0) names.emplace_back(l.name);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(reinitialised(Item::dmPaperSize, 9), (Names{"staple type", "punch type", "Z-fold type"}));
    // This setting raises the paper flag and the print type flag together, so both sets of lists
    // answer, whereas the paper size reaches just the three finishing lists.
    EXPECT_EQ(reinitialised(Item::zdmOutputOptionTypeHDD, 1),
              (Names{"staple type", "punch type", "Z-fold type", "preset print type", "basic print type"}));
    EXPECT_EQ(reinitialised(Item::zdmTray32PaperExt3, 1), (Names{"staple type", "punch type", "Z-fold type"}));
    // The copies setting has no behaviour flags, as the next test shows, so writing it
    // reinitialises nothing.
    EXPECT_EQ(reinitialised(Item::dmCopies, 3), Names{});

    // The replacing flag comes first, the check-list flag is added to it.
    EXPECT_EQ(lists[0].entry->optionFlags, kUiReinitPaper | kUiCtlCheckList);
    // The whole word is compared: in the reverse order the replacing flag would have wiped out the
    // check-list flag of entry 0, and this entry must have gained no extra bit.
    EXPECT_EQ(lists[3].entry->optionFlags, kUiReinitPrintType);
}

TEST_F(FrameTablesTest, BehaviourFlagsAreSetAfreshAndMarkLengths) {
    // NewContext(false) leaves the call of UiInitTables to the test, which can then change the
    // tables beforehand.
    SettingsContext* ctx = NewContext(false);
    ASSERT_NE(ctx, nullptr);
    ItemDescriptor* copies = CfgFindItem(ctx, Item::dmCopies);
    copies->changeWord = kUiReinitFold;  // left over: cleared by the initialisation
    UiInitTables(ctx);
    EXPECT_EQ(copies->changeWord, 0u);
    // Whole words are compared here and below, so a flag too many fails as surely as one missing.
    EXPECT_EQ(CfgFindItem(ctx, Item::zdmMarginOdd)->changeWord, kUiItemLength);
    EXPECT_EQ(CfgFindItem(ctx, Item::zdmCreepMarginOutside)->changeWord, kUiItemLength);
    EXPECT_EQ(CfgFindItem(ctx, Item::zdmOutputOptionTypeRemote)->changeWord, kUiItemFlagsPaper | kUiReinitPrintType);
    EXPECT_EQ(CfgFindItem(ctx, Item::zdmTrayOrient0)->changeWord, kUiItemFlagsPaper);
}

TEST_F(FrameTablesTest, ControlFlagsFollowTheirPages) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    struct Case {
        WORD page, control;
        DWORD flag;
    };
    const Case cases[] = {
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_MARGIN, kUiCtlNoArrowStep},
        {Page::QXD_IDD_DIALOG_INPUT_HFSTRING, Control::QXD_IDC_INPUT_HF_EDIT_STRING, kUiCtlTextEdit},
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BUTTON_PRESETSAVE, kUiCtlPresetSave},
        {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE, kUiCtlCheckList},
        {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME, kUiCtlKeepWhenStale},
        {Page::QXD_IDD_DIALOG_VERSION, Control::QXD_IDC_VERSION_STATIC_DRIVER_NAME, kUiCtlHiddenChord},
        {Page::QXD_IDD_DIALOG_VERSION2, Control::QXD_IDC_VERSION2_BMP_BRAND, kUiCtlHiddenChord},
    };
    for (const Case& c : cases) {
        const ControlEntry* entry = FrameControl(ctx, c.page, c.control);
        ASSERT_NE(entry, nullptr);
        // Other flags may be set beside the expected one, so the word is masked first. Comparing
        // with the flag rather than with zero demands all its bits if it has several.
        EXPECT_EQ(entry->optionFlags & c.flag, c.flag) << c.control;
    }
    // An added flag keeps the length bit of the compiled-in row.
    EXPECT_NE(FrameControl(ctx, Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_MARGIN)->optionFlags & 0x80000000u, 0u);

    // With the property type set, the two hidden-chord controls keep their help.
    SettingsContext* typed = NewContext(false);
    ASSERT_NE(typed, nullptr);
    // The property type must be stored before UiInitTables, because the hidden-chord flag is
    // decided there. Setting it afterwards would leave the flag from the first case.
    CfgSetItemValue(typed, Item::zdmPropertyType, 1);
    UiInitTables(typed);
    EXPECT_EQ(FrameControl(typed, Page::QXD_IDD_DIALOG_VERSION, Control::QXD_IDC_VERSION_STATIC_DRIVER_NAME)->optionFlags &
                  kUiCtlHiddenChord,
              0u);
}

TEST_F(FrameTablesTest, PresetNumberReadsThroughItsValueMap) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ControlEntry* icons = FrameControl(ctx, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST);
    ControlEntry* maintenance = FrameControl(ctx, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST);
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(maintenance, nullptr);
    // In these rows the control's value is the stored value plus 119: no preset, stored as -1,
    // reads as 118, and slot 15 as 134.
    const struct {
        LONG stored, logical;
    } cases[] = {{-1, 118}, {0, 119}, {3, 122}, {15, 134}};
    for (const auto& c : cases) {
        // The stored side is written directly, past the map, so the value read below shows the map
        // at work. The 118 written afterwards checks the opposite direction.
        WriteStored(ctx, Item::zdmPresetNo, c.stored);
        EXPECT_EQ(UiGetControlValue(ctx, icons), c.logical) << c.stored;
    }
    UiSetControlValue(ctx, icons, 118);
    EXPECT_EQ(ReadStored(ctx, Item::zdmPresetNo), -1);

    // The maintenance icon list's own setting takes the same map.
    ItemDescriptor* own = UiFindControlItem(ctx, maintenance);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->side, nullptr);
    // The pointers are compared, so both settings must use the very same table and not an equal
    // copy.
    EXPECT_EQ(own->side->valueMap, UiGetPresetNoValueMap());
    UiSetControlValue(ctx, maintenance, 125);
    // The raw read skips the map: 125 - 119 = 6. This control has a setting of its own, so the
    // value must be right here independently of the preset number checked above.
    EXPECT_EQ(static_cast<LONG>(CfgReadItemRaw(ctx, own)), 6);
    EXPECT_EQ(UiGetControlValue(ctx, maintenance), 125);
}

TEST_F(FrameTablesTest, PresetCombosOfAllPagesShareOneSetting) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    ControlEntry* basic = FrameControl(ctx, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME);
    ASSERT_NE(basic, nullptr);
    for (const UiSharedKeyRow& row : UiGetSharedKeyTable()) {
        // The table also holds rows for other sources, which do not share the preset combo's
        // setting.
        if (row.sourceControlId != Control::QXD_IDC_BASIC_CHOICE_PRESETNAME) continue;
        ControlEntry* combo = FrameControl(ctx, row.pageId, row.controlId);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->nameKey, basic->nameKey) << row.controlId;
        // Each direction uses its own value, 124 towards the basic page and 120 back. A value left
        // over from the previous step or row can therefore not pass for a shared one.
        UiSetControlValue(ctx, combo, 124);
        EXPECT_EQ(UiGetControlValue(ctx, basic), 124) << row.controlId;
        UiSetControlValue(ctx, basic, 120);
        EXPECT_EQ(UiGetControlValue(ctx, combo), 120) << row.controlId;
    }
    // The TrueType lists take the keys of the static lists of their own page.
    EXPECT_EQ(FrameControl(ctx, Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_CHOICE_TTF)->nameKey,
              FrameControl(ctx, Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_STATIC_LIST)->nameKey);
    EXPECT_EQ(FrameControl(ctx, Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT)->nameKey,
              FrameControl(ctx, Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_USER_TTF_STATIC_DEVICE)->nameKey);
}

TEST_F(FrameTablesTest, PresetNameIsKeptWithPresetsAndSharedByTheNameEdits) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    const ItemDescriptor* name =
        UiFindControlItem(ctx, FrameControl(ctx, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME));
    const ItemDescriptor* help =
        UiFindControlItem(ctx, FrameControl(ctx, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_HELP));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(help, nullptr);
    // The mask 0xC covers the bits 4 and 8; the result 4 means that the first is set and the
    // second clear.
    EXPECT_EQ(name->stateWord & 0xCu, 0x4u);
    EXPECT_EQ(help->stateWord & 0xCu, 0x4u);

    // The text is written through one name edit and read through another, so it can arrive only if
    // both lead to the same setting.
    UiSetControlText(ctx, Control::QXD_IDC_MASTERPRINT_EDIT_NAME, u"Brochure");
    WCHAR text[kUiControlTextChars] = {};
    ASSERT_EQ(UiGetControlText(ctx, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME, text), 1);
    EXPECT_EQ(std::u16string(text), u"Brochure");
}

TEST_F(FrameTablesTest, SampleRecordTurnsControlsIntoSettings) {
    SettingsContext* ctx = NewContext(false);
    ASSERT_NE(ctx, nullptr);
    ControlEntry* sample = FrameControl(ctx, Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SAMPLE);
    ASSERT_NE(sample, nullptr);
    // The compiled-in record with two entries emptied: those take the colour setting of their place.
    std::vector<WORD> words = RecordWords(sample, 9);
    // Fetched before the initialisation, because afterwards the same place holds a setting's id
    // and the control it came from can no longer be read there.
    const WORD contrastControl = words[4];
    words[3] = 0;
    words[8] = 0;
    // The record points into the local vector, so both must live until UiInitTables has replaced
    // the control's list with the process-wide record.
    const ControlList record{9, words.data()};
    sample->list = &record;
    UiInitTables(ctx);

    // An assertion that stops the test: if the list had not been replaced, the words read next
    // would still be control ids.
    ASSERT_EQ(sample->list, UiGetSampleKindRecord());
    const WORD* w = sample->list->values;
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[3], Item::zdmBrightness);
    const ItemDescriptor* contrast =
        UiFindControlItem(ctx, FrameControl(ctx, Page::QXD_IDD_DIALOG_USER_BALANCE, contrastControl));
    ASSERT_NE(contrast, nullptr);
    // Word 4 was left filled, so it goes by way of its control to that control's setting, unlike
    // the emptied words 3 and 8, which take a fixed setting.
    EXPECT_EQ(w[4], contrast->id);
    EXPECT_EQ(w[8], Item::zdmColorBalanceB);

    // A second initialisation of the same tables keeps the translated record.
    UiInitTables(ctx);
    // The words are setting ids by now. Treating them as control ids a second time would look up
    // the wrong things and spoil the record.
    EXPECT_EQ(sample->list->values[4], contrast->id);
}

TEST_F(FrameTablesTest, PreviewRecordTurnsKeysIntoSettingsForEveryPreview) {
    SettingsContext* ctx = NewContext(false);
    ASSERT_NE(ctx, nullptr);
    ControlEntry* preview = FrameControl(ctx, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_STATIC_PREVIEW);
    ASSERT_NE(preview, nullptr);
    // Taken before UiInitTables, which replaces the list; the keys are needed below to work out
    // the expected settings.
    const std::vector<WORD> keys = RecordWords(preview, 15);
    UiInitTables(ctx);

    const ControlList* record = UiGetPreviewKindRecord();
    // Three controls on different pages must point at one and the same record, not at equal ones.
    EXPECT_EQ(preview->list, record);
    EXPECT_EQ(FrameControl(ctx, Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST)->list, record);
    EXPECT_EQ(FrameControl(ctx, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST)->list, record);
    EXPECT_EQ(record->values[0], 8);
    EXPECT_EQ(record->values[2], Item::wdmWmFontName);
    for (size_t i = 1; i < 15; ++i) {
        // Word 2 does not follow its key but is set to the font name, which was checked above.
        // Word 0 is the type, so the loop starts at 1.
        if (i == 2) continue;
        // An empty key, or a key without a setting, must give 0.
        const ItemDescriptor* d = keys[i] ? CfgFindItemByKey(ctx, keys[i]) : nullptr;
        EXPECT_EQ(record->values[i], d ? d->id : 0) << "word " << i;
    }
    // The compiled-in record names the stamp's settings in the order the stamp drawer reads
    // them, and the stamp's kind last.
    const WORD stamp[] = {Item::wdmWmChar,     Item::wdmWmFontName, Item::wdmWmFontStyle, Item::wdmWmEffect,
                          Item::wdmWmColor,    Item::wdmWmDensity,  Item::wdmWmAngle,     Item::wdmWmFontPoint,
                          Item::wdmWmImage,    Item::wdmWmFontScale, Item::wdmWmPosi,     Item::wdmWmPosiTile,
                          Item::wdmWmOpaque,   Item::zdmWmKind};
    // The table starts at word 1, behind the type, hence i + 1: entry 0 is word 1 and entry 13 is
    // word 14. Where the loop above checks the translation of the keys, this one pins down the
    // result.
    for (size_t i = 0; i < std::size(stamp); ++i) EXPECT_EQ(record->values[i + 1], stamp[i]) << "word " << i + 1;
}

TEST_F(FrameTablesTest, SharedStorageMakesTwoSettingsOne) {
    SettingsContext* ctx = NewContext();
    ASSERT_NE(ctx, nullptr);
    const struct {
        WORD source, sharer;
    } pairs[] = {
        {Item::zdmNUPType, Item::wdmNUPType},
        {Item::zdmCopyProtectTileMask, Item::wdmCopyProtectTileMask},
        {Item::zdmPaperFreeSizeOrient, Item::wdmPaperFreeSizeOrient3},
        {Item::wdmFreeSizeOrient, Item::wdmFreeSizeOrient2},
    };
    for (const auto& p : pairs) {
        const ItemDescriptor* s = CfgFindItem(ctx, p.source);
        const ItemDescriptor* t = CfgFindItem(ctx, p.sharer);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(t, nullptr);
        // The same offset and the same type word mean the same bytes read in the same way, so
        // neither setting can change without the other.
        EXPECT_EQ(t->offset, s->offset) << p.sharer;
        EXPECT_EQ(t->typeWord, s->typeWord) << p.sharer;
    }
    // The duplex pair is checked by its effect instead: written through one id, read through the
    // other.
    WriteStored(ctx, Item::zdmDuplexType, 2);
    EXPECT_EQ(ReadStored(ctx, Item::wdmDuplexType), 2);

    // The inch edits of the custom-size dialog store where the millimetre edits do.
    ControlEntry* inch = FrameControl(ctx, Page::QXD_IDD_DIALOG_FREESIZE, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_INCH);
    ControlEntry* mm = FrameControl(ctx, Page::QXD_IDD_DIALOG_FREESIZE, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM);
    ASSERT_NE(UiFindControlItem(ctx, inch), nullptr);
    ASSERT_NE(UiFindControlItem(ctx, mm), nullptr);
    // Two separate controls are compared through their settings, so the ids may differ as long as
    // place and type agree.
    EXPECT_EQ(UiFindControlItem(ctx, inch)->offset, UiFindControlItem(ctx, mm)->offset);
    EXPECT_EQ(UiFindControlItem(ctx, inch)->typeWord, UiFindControlItem(ctx, mm)->typeWord);
}

}  // namespace
