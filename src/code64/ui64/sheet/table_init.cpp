// The user interface's adjustments of a context's ItemTable and PageTable, run once before
// its pages are bound. Each step works from one table below; the steps run in this order:
// behaviour flags of settings, flags of controls, the preset number's value map, shared
// bindings, the preset name's storage, the two kind records, shared storage.
#include "sheet/table_init.h"

#include <algorithm>
#include <array>

#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/control_twins.h"
#include "sheet/item_hooks.h"
#include "store/resource_text.h"
#include "table_ids.h"

namespace {

// Settings whose writes re-initialise the paper, finishing and tray lists (flags 0x1030000).
constexpr WORD kReinitSettings[] = {
    Item::dmOrientation, Item::dmPaperSize, Item::dmDefaultSource, Item::zdmOutPaperSize, Item::zdmMediaType,
    Item::zdmFuncSelectScale, Item::zdmFuncSelectNup, Item::zdmFuncSelectDuplex, Item::zdmFuncSelectFold,
    Item::zdmNUPPOSTKind, Item::zdmDuplexType, Item::zdmPrnMethod, Item::zdmFoldType, Item::zdmMemoryType,
    Item::zdmSourceOptionTypeDuplex, Item::zdmSourceOptionTypeLCT1, Item::zdmSourceOptionTypeBank,
    Item::zdmSourceOptionTypeManual, Item::zdmSourceOptionType1Step, Item::zdmOutputOptionTypeOutside,
    Item::zdmOutputOptionTypeMailbox1, Item::zdmOutputOptionTypeFin1000, Item::zdmOutputOptionTypeUpperBin,
    Item::zdmOutputOptionTypeMailbox2, Item::zdmOutputOptionTypeFin2000, Item::zdmOutputOptionTypeFinBF,
    Item::zdmOutputOptionTypeRemote, Item::zdmOutputOptionTypeTelLine4, Item::zdmOutputOptionTypeTelLine31,
    Item::zdmOutputOptionTypeTelLine32, Item::zdmOutputOptionTypeTelLine33, Item::zdmOutputOptionTypeHDD,
    Item::zdmTrayOrient0, Item::zdmTrayOrient1, Item::zdmTrayOrient2, Item::zdmTrayOrient3, Item::zdmTrayOrient4,
    Item::zdmTrayOrient5, Item::zdmTrayOrient6, Item::zdmTrayOrient7, Item::zdmTrayOrient8, Item::zdmTrayOrient9,
    Item::zdmTrayOrient10, Item::zdmTrayOrient11, Item::zdmTrayOrient12, Item::zdmTrayOrient13, Item::zdmTrayOrient14,
    Item::zdmTrayOrient15, Item::zdmTrayOrient16, Item::zdmTrayOrient17, Item::zdmTrayOrient18, Item::zdmTrayOrient19,
    Item::zdmTrayOrient20, Item::zdmTrayOrient21, Item::zdmTrayOrient22, Item::zdmTrayOrient23, Item::zdmTrayOrient24,
    Item::zdmTrayOrient25, Item::zdmTrayOrient26, Item::zdmTrayOrient27, Item::zdmTrayOrient28, Item::zdmTrayOrient29,
    Item::zdmTrayOrient30, Item::zdmTrayOrient31, Item::zdmTray1Paper, Item::zdmTray2Paper, Item::zdmTray3Paper,
    Item::zdmTray4Paper, Item::zdmTray5Paper, Item::zdmTray6Paper, Item::zdmTray7Paper, Item::zdmTray8Paper,
    Item::zdmTray9Paper, Item::zdmTray10Paper, Item::zdmTray11Paper, Item::zdmTray12Paper, Item::zdmTray13Paper,
    Item::zdmTray14Paper, Item::zdmTray15Paper, Item::zdmTray16Paper, Item::zdmTray17Paper, Item::zdmTray18Paper,
    Item::zdmTray19Paper, Item::zdmTray20Paper, Item::zdmTray21Paper, Item::zdmTray22Paper, Item::zdmTray23Paper,
    Item::zdmTray24Paper, Item::zdmTray25PaperDUP, Item::zdmTray26PaperLCT1, Item::zdmTray27PaperLCT2,
    Item::zdmTray28PaperManual, Item::zdmTray29PaperMulti, Item::zdmTray30PaperExt1, Item::zdmTray31PaperExt2,
    Item::zdmTray32PaperExt3, Item::zdmOutputOption3TypeFoldingUnit,
};
// The count is pinned so that an id added to or dropped from the long list above stops the build
// until the number here is changed on purpose. It counts entries only, so an id listed twice in
// place of another still passes.
static_assert(std::size(kReinitSettings) == 97);

// Lengths in master units that are shown in display units.
constexpr WORD kLengthSettings[] = {
    Item::zdmShiftMarginX, Item::zdmShiftMarginY,     Item::zdmMarginOdd,
    Item::zdmMarginEven,   Item::zdmCreepMarginInside, Item::zdmCreepMarginOutside,
};
// Storage options whose writes also re-initialise the print-type combos.
constexpr WORD kPrintTypeSettings[] = {Item::zdmOutputOptionTypeRemote, Item::zdmOutputOptionTypeHDD};

// Flags of controls by control id, on every page (page 0) or on one page; applied in order,
// so a replacing flag comes before the flags added to the same control.
constexpr UiControlFlagRow kControlFlags[] = {
    {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, 0, kUiReinitPaper, TRUE},
    {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, 0, kUiReinitPunch, TRUE},
    {Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE, 0, kUiReinitPrintType, TRUE},
    {Control::QXD_IDC_BASIC_CHOICE_PRINT_TYPE, 0, kUiReinitPrintType, TRUE},
    {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, 0, kUiReinitFold, TRUE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_CONTRAST, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_SATURATION, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_STAMP_CHAR_EDIT_DENSITY, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_STAMP_CHAR_EDIT_SIZE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_STAMP_CHAR_EDIT_ANGLE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_STAMP_IMAGE_EDIT_SIZE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_SCALE_EDIT_LENGTH, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_SCALE_EDIT_WIDTH, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_EDIT_EDIT_MARGIN, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_EDIT_EDIT_SHIFT_Y, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_HF_EDIT_SIZE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_DENSITY_EDIT_TEXT, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_DENSITY_EDIT_LINE, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_DENSITY_EDIT_PHOTO, 0, kUiCtlNoArrowStep, FALSE},
    {Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, 0, kUiCtlFileNameEdit, FALSE},
    {Control::QXD_IDC_OVERLAY_EDIT_FILE, 0, kUiCtlFileNameEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_NAME, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_OWNER, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_HOLD, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_SAVE, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_AUTHENTICATION_EDIT_USER, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD, 0, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_INPUT_HF_EDIT_STRING, Page::QXD_IDD_DIALOG_INPUT_HFSTRING, kUiCtlTextEdit, FALSE},
    {Control::QXD_IDC_BASIC_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_EDIT_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_FINISH_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_OTHERS_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_CVRMARK_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_MASTERPRINT_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE, 0, kUiCtlPresetSave, FALSE},
    {Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE, 0, kUiCtlCheckList, FALSE},
    {Control::QXD_IDC_OPTION_CHOICE_OPTION, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_BASIC_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_EDIT_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_FINISH_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_MASTERPRINT_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_MASTERPRINT2_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_CVRMARK_CHOICE_PRESETNAME, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, 0, kUiCtlKeepWhenStale, FALSE},
    {Control::QXD_IDC_TTF_CHOICE_DEVICEFONT, 0, kUiCtlKeepWhenStale, FALSE},
};

// Controls that take the name key (and so the setting and node) of another control.
constexpr UiSharedKeyRow kSharedKeys[] = {
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_MASTERPRINT, Control::QXD_IDC_MASTERPRINT_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_MASTERPRINT2, Control::QXD_IDC_MASTERPRINT2_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_CVRMARK, Control::QXD_IDC_CVRMARK_CHOICE_PRESETNAME, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_EDIT_PRESETNAME, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME},
    {Page::QXD_IDD_DIALOG_SAVE_PRESET, Control::QXD_IDC_SAVE_PRESET_EDIT_PRESETNAME, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME},
    {Page::QXD_IDD_DIALOG_SAVE_PRESET, Control::QXD_IDC_SAVE_PRESET_EDIT_HELP, Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_HELP},
    {Page::QXD_IDD_DIALOG_SAVE_USER, Control::QXD_IDC_SAVE_USER_EDIT_NAME, Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_EDIT_NAME},
    {Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_TTF_CHOICE_TTF, Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_USER_TTF_STATIC_LIST},
    {Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_CHOICE_TTF, Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_STATIC_LIST},
    {Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT, Page::QXD_IDD_DIALOG_USER_TTF, Control::QXD_IDC_USER_TTF_STATIC_DEVICE},
    {Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT, Page::QXD_IDD_TTF, Control::QXD_IDC_TTF_STATIC_DEVICE},
};

// Controls without context help whose key chord raises event 14, while zdmPropertyType is 0.
constexpr UiNamedControl kChordControls[] = {
    {Page::QXD_IDD_DIALOG_VERSION, Control::QXD_IDC_VERSION_STATIC_DRIVER_NAME},
    {Page::QXD_IDD_DIALOG_VERSION2, Control::QXD_IDC_VERSION2_BMP_BRAND},
};

// The preset-name settings of the maintenance page: kept with a preset (state class 1).
constexpr UiNamedControl kPresetNameSettings[] = {
    {Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME},
    {Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_EDIT_HELP},
};
// The name edits of the preset pages, which store into the preset name's place.
constexpr UiNamedControl kPresetNameEdits[] = {
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_EDIT_NAME},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_NAME},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_EDIT_NAME},
    {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT, Control::QXD_IDC_MASTERPRINT_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT2, Control::QXD_IDC_MASTERPRINT2_EDIT_NAME},
    {Page::QXD_IDD_CVRMARK, Control::QXD_IDC_CVRMARK_EDIT_NAME},
};

// Controls whose preset-number setting takes the preset number's value map.
constexpr UiNamedControl kPresetNumberControls[] = {
    {Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST},
};

// Settings of the inch custom-size controls that share the storage of the millimetre ones
// (the second takes the type word and offset of the first), on the custom-size dialog.
constexpr std::array<WORD, 2> kFreeSizeShares[] = {
    {Control::QXD_IDC_FREESIZE_EDIT_LENGTH_MM, Control::QXD_IDC_FREESIZE_EDIT_LENGTH_INCH},
    {Control::QXD_IDC_FREESIZE_SPIN_LENGTH_MM, Control::QXD_IDC_FREESIZE_SPIN_LENGTH_INCH},
    {Control::QXD_IDC_FREESIZE_EDIT_WIDTH_MM, Control::QXD_IDC_FREESIZE_EDIT_WIDTH_INCH},
    {Control::QXD_IDC_FREESIZE_SPIN_WIDTH_MM, Control::QXD_IDC_FREESIZE_SPIN_WIDTH_INCH},
};

// Work settings that share the storage of a device-mode setting: {source, sharer}.
constexpr std::array<WORD, 2> kStorageShares[] = {
    {Item::zdmNUPType, Item::wdmNUPType},
    {Item::zdmDuplexType, Item::wdmDuplexType},
    {Item::zdmPunchType, Item::wdmPunchType},
    {Item::zdmStapleType, Item::wdmStapleType},
    {Item::zdmFoldType, Item::wdmFoldType},
    {Item::zdmCopyProtectTileMask, Item::wdmCopyProtectTileMask},
    {Item::zdmPaperFreeSizeOrient, Item::wdmPaperFreeSizeOrient2},
    {Item::zdmPaperFreeSizeOrient, Item::wdmPaperFreeSizeOrient3},
    {Item::zdmPrintFreeSizeOrient, Item::wdmPrintFreeSizeOrient2},
    {Item::zdmPrintFreeSizeOrient, Item::wdmPrintFreeSizeOrient3},
    {Item::wdmFreeSizeOrient, Item::wdmFreeSizeOrient2},
    {Item::wdmFreeSizeOrient, Item::wdmFreeSizeOrient3},
};

// The colour-adjustment sample's record: type 1, two words, then six control ids (words 3-8);
// an empty entry stands for the colour setting of its position.
constexpr size_t kSampleWords = 9;
// Entry i of the six lies at word 3 + i, so the first is word 3 and the last word 8.
// BuildSampleRecord copies the words before it unchanged.
constexpr size_t kSampleFirstEntry = 3;
// The order is part of the record: an empty entry takes the default at its own position, so an
// empty word 5 (i = 2) becomes zdmSaturation. Reordering this list would put a setting in another
// one's word.
constexpr WORD kSampleDefaults[] = {Item::zdmBrightness,    Item::zdmContrast,       Item::zdmSaturation,
                                    Item::zdmColorBalanceR, Item::zdmColorBalanceG, Item::zdmColorBalanceB};
// 3 leading words and 6 defaults must fill the 9 words exactly, because the loop over the defaults
// writes g_sampleWords without a range check of its own.
static_assert(kSampleFirstEntry + std::size(kSampleDefaults) == kSampleWords);
// The preview's record: type 8, then name keys (word 2 is the watermark font name).
constexpr size_t kPreviewWords = 15;
// This word is not looked up by name key like its neighbours; BuildPreviewRecord writes a fixed
// setting id here whatever the table holds.
constexpr size_t kPreviewFontWord = 2;
// Controls that show the preview's settings besides the preview of every page.
constexpr UiNamedControl kPreviewUsers[] = {
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST},
    {Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST},
};

// The two process-wide records; every context writes the same content.
WORD g_sampleWords[kSampleWords];
// Zero until BuildPreviewRecord first succeeds. From then on the words after the type hold setting
// ids in place of the name keys they were copied from, and 0 where there is no setting.
WORD g_previewWords[kPreviewWords];
// The count starts at 0 and becomes kSampleWords only when the words have been filled, so a reader
// that goes by the count sees no entries before that.
ControlList g_sampleRecord{0, g_sampleWords};
// Handled like the sample record: count 0 until built, then kPreviewWords. Controls point at this
// one object, so its address also tells whether a control has been switched over already.
ControlList g_previewRecord{0, g_previewWords};

// Null when the page or the control is not in the context's table. The callers either test the
// result or hand it to UiFindControlItem, which answers null for null, so a table row naming
// something absent has no effect.
ControlEntry* FindControl(const SettingsContext* ctx, WORD pageId, WORD controlId) {
    const PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    return page ? CfgFindControlByCtrlId(ctx, page, controlId) : nullptr;
}

// Calls f for the controls page by page in table order, with references into the table, so what f
// writes stays there. A control id that stands on several pages is met once on each of them;
// FindControl, in contrast, looks on one named page.
template <typename F>
void ForEachControl(SettingsContext* ctx, F f) {
    PageTable* table = ctx->pageTable;
    if (table == nullptr) return;
    for (SHORT p = 0; p < table->count; ++p) {
        PageEntry& page = table->pages[p];
        // The test of page.controls keeps a page that has a count but no control array from being
        // read.
        for (SHORT i = 0; i < page.controlCount && page.controls; ++i) f(page, page.controls[i]);
    }
}

// Rebuilds the change words from nothing and then adds the flags of three lists. A setting in more
// than one list collects the flags of each, and an id the context's table lacks is passed over.
void SetItemFlags(SettingsContext* ctx) {
    ItemTable* table = ctx->itemTable;
    // The clearing has to come before the three loops, since they only add bits; flags left in a
    // row from before would otherwise survive beside the new ones.
    for (SHORT i = 0; i < table->count; ++i) table->rows[i].changeWord = 0;
    for (WORD id : kReinitSettings)
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) d->changeWord |= kUiItemFlagsPaper;
    // These rows get the length flag alone, because none of the six is in kReinitSettings; writing
    // a margin or shift therefore does not carry the paper flags.
    for (WORD id : kLengthSettings)
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) d->changeWord |= kUiItemLength;
    // Both settings are in kReinitSettings too, so the flag must be added and not assigned:
    // assigning it would lose the paper flags set two loops earlier.
    for (WORD id : kPrintTypeSettings)
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) d->changeWord |= kUiReinitPrintType;
}

// Goes through the flag table row by row and, for each row, through the controls of every page.
// The later steps build on its result: the twins copy a flag set here, and the chord and lock
// flags are added last.
void SetControlFlags(SettingsContext* ctx) {
    for (const UiControlFlagRow& row : kControlFlags) {
        ForEachControl(ctx, [&](PageEntry& page, ControlEntry& c) {
            // Page 0 in a row means any page; otherwise both the control id and the page must
            // match. The string edit of the header and footer dialog is the row that names a page.
            if (c.controlId != row.controlId || (row.pageId != 0 && page.pageId != static_cast<SHORT>(row.pageId))) return;
            // A replacing row drops whatever the control carried before. The staple type list is
            // first set to kUiReinitPaper alone and, by a later row, gains kUiCtlCheckList; with
            // the two rows swapped the check-list flag would be lost.
            c.optionFlags = row.replace ? row.flag : (c.optionFlags | row.flag);
        });
    }
    // A landscape list stands in for its upright twin and shows its values the same way: with
    // their pictures when the upright list draws them.
    for (const UiControlTwin& t : UiGetControlTwins()) {
        // The upright list's flags are read after the table loop has run, as that loop is what
        // gives the listed controls kUiCtlCheckList.
        const ControlEntry* upright = FindControl(ctx, t.pageId, t.upright);
        ControlEntry* turned = FindControl(ctx, t.pageId, t.turned);
        // The mask lets only the check-list bit across. The turned list keeps its own other flags,
        // and it gains nothing when the upright list lacks the bit.
        if (upright != nullptr && turned != nullptr) turned->optionFlags |= upright->optionFlags & kUiCtlCheckList;
    }
    // The property type is read once, at this moment. With any value but 0 the two controls keep
    // their flags as they are.
    if (CfgGetItemValue(ctx, Item::zdmPropertyType) == 0)
        for (const UiNamedControl& pair : kChordControls)
            if (ControlEntry* c = FindControl(ctx, pair.pageId, pair.controlId)) c->optionFlags |= kUiCtlHiddenChord;
    // With the administrator's locks the restriction dialog's controls that have a lock
    // message show the lock picture while they are disabled.
    if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock)) {
        // The context may have no such page, in which case nothing is marked. The flag goes into
        // auxFlags, apart from the optionFlags the rest of this function works on.
        if (PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_LIMITATION))
            for (SHORT i = 0; i < page->controlCount; ++i)
                if (page->controls[i].lockMessageId != 0) page->controls[i].auxFlags |= kUiAuxLocked;
    }
}

// Puts one shared map pointer into the preset number's setting and into the setting behind the
// maintenance page's icon list. Nothing is copied, so both go on reading the same compiled map.
void SetPresetNumberMap(SettingsContext* ctx) {
    const ValueMapEntry* map = UiGetPresetNoValueMap();
    // The map lives in the setting's side record; a setting without one is left alone, as there is
    // no place to store the pointer.
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmPresetNo); d && d->side) d->side->valueMap = map;
    for (const UiNamedControl& pair : kPresetNumberControls) {
        // The setting is found through the control's binding, not by a fixed id, so it may be a
        // different descriptor from zdmPresetNo and needs its own assignment.
        ItemDescriptor* d = UiFindControlItem(ctx, FindControl(ctx, pair.pageId, pair.controlId));
        if (d && d->side) d->side->valueMap = map;
    }
}

// Binds a control to the setting of its source control. No source in the table is itself a sharer,
// so the order of the rows does not matter; a new row that took its source from another sharer
// would make it matter.
void ShareKeys(SettingsContext* ctx) {
    for (const UiSharedKeyRow& row : kSharedKeys) {
        ControlEntry* c = FindControl(ctx, row.pageId, row.controlId);
        const ControlEntry* source = FindControl(ctx, row.sourcePageId, row.sourceControlId);
        if (c == nullptr || source == nullptr) continue;
        // The key and the descriptor are copied together because UiFindControlItem tries the
        // descriptor before the key: with the key alone, a control that has a descriptor of its
        // own would still lead to its old setting.
        c->nameKey = source->nameKey;
        c->descriptor = source->descriptor;
        // The item pointer is the first thing UiFindControlItem looks at. A source that has none
        // must not wipe the control's own pointer, hence the test.
        if (source->item) c->item = source->item;
    }
}

// Works on the settings behind the controls and not on the controls, so the change reaches
// whatever else is bound to the same setting. The rows of kPresetNameSettings are used by
// position: row 0 is the name, row 1 the comment.
void SharePresetName(SettingsContext* ctx) {
    // The state class is the two-bit field 0xC of the state word. It is cleared first and then set
    // to 1 (0x4), the other bits staying: 0x1E, class 3, becomes 0x12 and then 0x16.
    for (const UiNamedControl& pair : kPresetNameSettings)
        if (ItemDescriptor* d = UiFindControlItem(ctx, FindControl(ctx, pair.pageId, pair.controlId)))
            d->stateWord = (d->stateWord & ~0xCu) | 0x4u;
    // Only the name's offset is used later on, so a missing name is no reason to leave yet; the
    // comment is dealt with first.
    const ItemDescriptor* name = UiFindControlItem(ctx, FindControl(ctx, kPresetNameSettings[0].pageId,
                                                                    kPresetNameSettings[0].controlId));
    // The comment edit of the maintenance dialog (and the save dialog's, which takes its key)
    // keeps its text where the current preset's comment is kept: a preset is saved with that
    // comment, so a comment typed there is the one the list shows.
    const ItemDescriptor* comment = CfgFindItem(ctx, Item::wdmPresetComment);
    ItemDescriptor* edit = UiFindControlItem(ctx, FindControl(ctx, kPresetNameSettings[1].pageId,
                                                              kPresetNameSettings[1].controlId));
    // The edit may already be bound to the comment setting itself, and then there is nothing to
    // copy.
    if (comment != nullptr && edit != nullptr && edit != comment) {
        // Type word and offset go over as a pair, so that the edit reads and writes the place in
        // the same form as the comment setting does.
        edit->typeWord = comment->typeWord;
        edit->offset = comment->offset;
    }
    // This return stands after the comment's part on purpose of order: a table without the name
    // setting still gets the comment's storage shared.
    if (name == nullptr) return;
    // The edits take the offset only and keep their own type word, unlike the settings that go
    // through ShareStorage. Text typed on any of these pages lands in the one place of the preset
    // name.
    for (const UiNamedControl& pair : kPresetNameEdits)
        if (ItemDescriptor* d = UiFindControlItem(ctx, FindControl(ctx, pair.pageId, pair.controlId)))
            d->offset = name->offset;
}

// Turns the sample control's list from control ids into setting ids, in the shared record, and
// points the control at it. The list the control came with is only read, never written.
void BuildSampleRecord(SettingsContext* ctx) {
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_DIALOG_USER_BALANCE);
    ControlEntry* sample = page ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_USER_QUALITY_SAMPLE) : nullptr;
    // A list shorter than 9 words would be read past its end by the copy below. The finished
    // shared record passes this test, because its count is 9.
    if (sample == nullptr || sample->list == nullptr || sample->list->count < kSampleWords) return;
    // A control that already points at the shared record must not go through the conversion again:
    // its words are setting ids by then and would be looked up as control ids.
    if (sample->list != &g_sampleRecord) {
        std::copy_n(sample->list->values, kSampleWords, g_sampleWords);
        for (size_t i = 0; i < std::size(kSampleDefaults); ++i) {
            WORD& word = g_sampleWords[kSampleFirstEntry + i];
            // The empty test looks at the word as copied. A word that names a control without a
            // setting becomes 0 further down and stays 0; it does not fall back to the default.
            if (word == 0) {
                word = kSampleDefaults[i];
                continue;
            }
            // A filled word is a control id on the balance page. The control is looked up there,
            // its setting found through its binding, and the setting's id stored in the word.
            const ItemDescriptor* d = UiFindControlItem(ctx, CfgFindControlByCtrlId(ctx, page, word));
            word = d ? d->id : 0;
        }
        // The count is raised after the words are complete, so it does not announce entries that
        // are still unconverted.
        g_sampleRecord.count = static_cast<WORD>(kSampleWords);
    }
    sample->list = &g_sampleRecord;
}

// The basic page's preview supplies the words for all users of the record. When it is missing or
// its list is shorter than 15 words, the other previews and the icon lists keep the lists they
// have.
void BuildPreviewRecord(SettingsContext* ctx) {
    ControlEntry* preview = FindControl(ctx, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_STATIC_PREVIEW);
    if (preview == nullptr || preview->list == nullptr || preview->list->count < kPreviewWords) return;
    // As with the sample, a second conversion would take setting ids for name keys.
    if (preview->list != &g_previewRecord) {
        std::copy_n(preview->list->values, kPreviewWords, g_previewWords);
        // Starts at 1 because word 0 is the record's type and not a key.
        for (size_t i = 1; i < kPreviewWords; ++i) {
            WORD& word = g_previewWords[i];
            // Tested before the empty check, so the font name's setting is entered even when the
            // copied word is 0.
            if (i == kPreviewFontWord) {
                word = Item::wdmWmFontName;
                continue;
            }
            // An empty word stays 0 and keeps its position. There is no default by position as in
            // the sample record.
            if (word == 0) continue;
            // The words here are name keys, which are resolved in the context's setting table
            // directly; the sample's words are control ids and need the page.
            const ItemDescriptor* d = CfgFindItemByKey(ctx, word);
            word = d ? d->id : 0;
        }
        g_previewRecord.count = static_cast<WORD>(kPreviewWords);
    }
    // Matches by control id alone, so a preview on any page is switched over, whatever list it had
    // before. The basic page's own preview gets its new list here too.
    ForEachControl(ctx, [](PageEntry&, ControlEntry& c) {
        if (c.controlId == Control::QXD_IDC_BASIC_STATIC_PREVIEW) c.list = &g_previewRecord;
    });
    // The icon lists have control ids of their own, which the sweep above does not match, so they
    // are named one by one.
    for (const UiNamedControl& pair : kPreviewUsers)
        if (ControlEntry* c = FindControl(ctx, pair.pageId, pair.controlId)) c->list = &g_previewRecord;
}

// Makes the sharer read and write the source's place: a value written through one setting is then
// seen through the other. Its id, flags and side record stay its own. Either lookup may have
// failed, and then nothing changes.
void ShareStorage(ItemDescriptor* source, ItemDescriptor* sharer) {
    if (source == nullptr || sharer == nullptr) return;
    sharer->typeWord = source->typeWord;
    sharer->offset = source->offset;
}

// The first of each pair gives the storage and the second takes it. No sharer serves as a source
// further down, so the rows are independent; zdmPaperFreeSizeOrient, for one, simply gives its
// place to two work settings.
void ShareStorages(SettingsContext* ctx) {
    for (const auto& [source, sharer] : kFreeSizeShares)
        ShareStorage(UiFindControlItem(ctx, FindControl(ctx, Page::QXD_IDD_DIALOG_FREESIZE, source)),
                     UiFindControlItem(ctx, FindControl(ctx, Page::QXD_IDD_DIALOG_FREESIZE, sharer)));
    for (const auto& [source, sharer] : kStorageShares) ShareStorage(CfgFindItem(ctx, source), CfgFindItem(ctx, sharer));
}

}  // namespace

// Finds the setting a control stands for, trying the bound item, then the descriptor, then the
// name key. The last two are looked up in the context's table, so the steps that write through the
// result change the context's row.
ItemDescriptor* UiFindControlItem(const SettingsContext* ctx, const ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr) return nullptr;
    if (entry->item) return entry->item;
    // The descriptor serves only for its id. When the context has no setting with that id the
    // answer is null; the name key is not tried after it.
    if (entry->descriptor) return CfgFindItem(ctx, entry->descriptor->id);
    return entry->nameKey != 0 ? CfgFindItemByKey(ctx, entry->nameKey) : nullptr;
}

// Changes the context's tables in place, and does nothing at all unless both exist. SetItemFlags
// relies on this check, as it reads the item table without one of its own.
void UiInitTables(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->itemTable == nullptr || ctx->pageTable == nullptr) return;
    SetItemFlags(ctx);
    SetControlFlags(ctx);
    SetPresetNumberMap(ctx);
    ShareKeys(ctx);
    SharePresetName(ctx);
    BuildSampleRecord(ctx);
    BuildPreviewRecord(ctx);
    ShareStorages(ctx);
}

// The three spans look straight into constant tables that last as long as the module, so a caller
// may keep them and has nothing to free.
std::span<const WORD> UiGetReinitSettings() { return kReinitSettings; }
std::span<const UiControlFlagRow> UiGetControlFlagTable() { return kControlFlags; }
std::span<const UiSharedKeyRow> UiGetSharedKeyTable() { return kSharedKeys; }

// Searches the compiled rows and not a context's table, so it needs no context and gives the same
// pointer for each one.
const ValueMapEntry* UiGetPresetNoValueMap() {
    // The preset number's map is the one the settings tables give zdmPresetNo.
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].id == Item::zdmPresetNo) return g_itemRows[i].valueMap;
    // Without a row for the preset number the answer is null, and SetPresetNumberMap stores that
    // null as the map.
    return nullptr;
}

// The address is the same for every context and can be compared with a control's list pointer. The
// record has count 0 until a context with a long enough sample list has been through UiInitTables.
const ControlList* UiGetSampleKindRecord() { return &g_sampleRecord; }
const ControlList* UiGetPreviewKindRecord() { return &g_previewRecord; }
