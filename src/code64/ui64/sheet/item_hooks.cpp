// The feature modules' UI item hooks and their dispatch, the frame's own item handler, the
// value-picture and button-caption tables, and the re-initialisation of named controls.
#include "sheet/item_hooks.h"

#include <algorithm>
#include <array>

#include "entry/ui_messages.h"
#include "qsvl/presets.h"
#include "model/public_fields.h"
#include "modules/module_hooks.h"
#include "session/feature_modules.h"
#include "store/color_profiles.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "sheet/control_values.h"
#include "controls/control_kinds.h"
#include "sheet/change_cycle.h"
#include "table_ids.h"

namespace {

// Events of row 0: when the context goes away the frame's brushes go with it; the rest are the
// preset module's.
LONG FrameAndPresetEventHook(SettingsContext* ctx, LONG event, void* param, void* data) {
    if (event == kEventContextDestroyed) UiFreeFrameBrushes(ctx);
    return UiPresetEventHook(ctx, event, param, data);
}

// The user interface's FeatureModuleTable, module 0-9: presets; stamps, overlay and margin;
// colour matching; custom paper size and unit; covers, slip sheets and chapters; device
// options; TrueType substitution; settings summary; restrictions and locks; advanced settings.
// A module with no part in a hook holds the empty hook there. One row per line, a comment line between rows: each module's row changes alone.
const FeatureModule kUiModules[kFeatureModuleCount] = {
    // 0 presets
    {0, nullptr, CfgNullValueHook, UiPresetItemHook, FrameAndPresetEventHook},
    // 1 stamps, overlay and margin
    {0, nullptr, CfgStampValueHook, UiStampModuleItemHook, UiStampModuleEventHook},
    // 2 colour matching
    {0, nullptr, UiColorModuleValueHook, UiColorModuleItemHook, StoCmmEventHook},
    // 3 custom paper size and unit
    {0, nullptr, UiPaperModuleValueHook, UiPaperModuleItemHook, StoSizeInputEventHook},
    // 4 covers, slip sheets and chapters
    {8, nullptr, UiCoverChangeAction, UiCoverItemHook, UiCoverEventHook},
    // 5 device options
    {0, nullptr, CfgNullValueHook, UiOptionItemHook, CfgNullEventHook},
    // 6 TrueType substitution
    {0, nullptr, CfgNullValueHook, UiTrueTypeItemHook, CfgTtfEventHook},
    // 7 settings summary
    {0, nullptr, CfgNullValueHook, UiSummaryItemHook, CfgNullEventHook},
    // 8 restrictions and locks
    {0, nullptr, UiLimitationActionHook, UiLimitationItemHook, UiLimitationEventHook},
    // 9 advanced settings
    {0, nullptr, UiAdvancedActionHook, UiAdvancedItemHook, UiAdvancedEventHook},
};

// Every context this driver creates copies the UI's table (the settings core's own table stays
// the graphics driver's).
const bool kUiModulesInUse = (CfgUseFeatureModuleTable(kUiModules), true);

// Value pictures of the copy-protect colour combo: {control, value, picture, disabled picture, balloon}.
constexpr UiValuePictureRow kValuePictures[] = {
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR, 13137, 7447, 7451, 0},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR, 13138, 7446, 7450, 0},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR, 13139, 7445, 7449, 0},
    {Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR, 13140, 7448, 7452, 0},
};

// Caption strings of buttons: the maintenance and preset-save buttons of the preset-name
// pages have none (an empty caption); the others name their string.
constexpr UiButtonCaptionRow kButtonCaptions[] = {
    {2037, kUiEmptyCaption}, {2038, kUiEmptyCaption}, {2079, kUiEmptyCaption}, {2080, kUiEmptyCaption},
    {2096, kUiEmptyCaption}, {2097, kUiEmptyCaption}, {2114, kUiEmptyCaption}, {2115, kUiEmptyCaption},
    {2714, kUiEmptyCaption}, {2715, kUiEmptyCaption}, {2003, 13187},           {2002, kUiEmptyCaption},
    {2140, 13191},           {2143, 13189},           {2144, 13190},           {2502, 13192},
    {2503, 13193},           {2792, 13194},           {2802, 13195},           {2803, 13196},
    {2922, kUiEmptyCaption}, {2923, kUiEmptyCaption}, {3114, kUiEmptyCaption}, {3115, kUiEmptyCaption},
};

// Texts the frame's handler sets at a page's WM_INITDIALOG.
constexpr UINT kOverlayStampCaption = 563;     // the stamp choice's caption while the overlay button shows
constexpr UINT kPagesPerSheetCaption = 13500;  // the n-up choice's caption under product feature 6
constexpr int kFeaturePagesPerSheet = 6;
constexpr UINT kFeedTextChosen = 13725;        // the two feed-type radio texts swap with zdmMachineTypeFeed
constexpr UINT kFeedTextOther = 13724;
constexpr WORD kFeedRadioFirst = 2173;         // radio buttons of the option dialog's feed list
constexpr WORD kFeedRadioSecond = 2175;
constexpr int kPageTextChars = 1025;

// The named lists of controls re-initialised after a change elsewhere.
constexpr UiNamedControl kSourceTrayCombos[] = {
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY},
    {0, 0},
};
constexpr UiNamedControl kPaperSizeCombos[] = {
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE},
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE},
    {0, 0},
};
constexpr UiNamedControl kOutputCombos[] = {
    {Page::QXD_IDD_PRESET, 2011},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_OUTPUT},
    {0, 0},
};
constexpr UiNamedControl kLayoutLists[] = {
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_NUP_TYPE},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_DUPLEX_TYPE},
    {0, 0},
};
constexpr UiNamedControl kPresetControls[] = {
    {Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_ICONLIST},
    {Page::QXD_IDD_PRESET, Control::QXD_IDC_PRESET_ICONLIST},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_CHOICE_PRESETNAME},
    {Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_EDIT_NAME},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_CHOICE_PRESETNAME},
    {Page::QXD_IDD_EDIT, Control::QXD_IDC_EDIT_EDIT_NAME},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_CHOICE_PRESETNAME},
    {Page::QXD_IDD_FINISH, Control::QXD_IDC_FINISH_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT, Control::QXD_IDC_MASTERPRINT_CHOICE_PRESETNAME},
    {Page::QXD_IDD_MASTERPRINT, Control::QXD_IDC_MASTERPRINT_EDIT_NAME},
    {Page::QXD_IDD_MASTERPRINT2, Control::QXD_IDC_MASTERPRINT2_CHOICE_PRESETNAME},
    {Page::QXD_IDD_MASTERPRINT2, Control::QXD_IDC_MASTERPRINT2_EDIT_NAME},
    {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_CHOICE_PRESETNAME},
    {Page::QXD_IDD_OTHERS, Control::QXD_IDC_OTHERS_EDIT_NAME},
    {Page::QXD_IDD_CVRMARK, Control::QXD_IDC_CVRMARK_CHOICE_PRESETNAME},
    {Page::QXD_IDD_CVRMARK, Control::QXD_IDC_CVRMARK_EDIT_NAME},
    {0, 0},
};
// The preset icon lists show slot n as logical value 119 + n.
constexpr LONG kFirstPresetValue = 119;

void SetPageText(SettingsContext* ctx, HWND page, int controlId, UINT stringId) {
    HWND item = GetDlgItem(page, controlId);
    if (item == nullptr) return;
    WCHAR text[kPageTextChars] = {};
    UiLoadDecoratedString(ctx, stringId, text, kPageTextChars);
    SetWindowTextW(item, text);
}

bool IsDisabled(const ControlEntry* entry) {
    if (entry->window) return IsWindowEnabled(entry->window) == FALSE;
    return (entry->stateFlags & 0xC) != 0;
}

const UiValuePictureRow* FindValueRow(const ControlEntry* entry, DWORD valueId) {
    if (entry == nullptr || valueId == 0) return nullptr;
    for (const UiValuePictureRow& row : kValuePictures)
        if (row.controlId == entry->controlId && row.valueId == valueId) return &row;
    return nullptr;
}

bool IsPresetIconList(WORD controlId) {
    return controlId == Control::QXD_IDC_MAINTENANCE_ICONLIST || controlId == Control::QXD_IDC_PRESET_ICONLIST;
}

}  // namespace

std::span<const FeatureModule> UiGetFeatureModuleRows() {
    (void)kUiModulesInUse;
    return kUiModules;
}

int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam) {
    if (int answer = UiBuiltInItemHandler(ctx, page, entry, message)) return answer;
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->hookList == nullptr) return 0;
    HookList* list = ctx->work->hookList;
    UiItemMessage record{page, entry, message, wParam, lParam};
    for (LONG i = 0; i < list->count && list->modules; ++i) {
        FeatureControlHook hook = list->modules[i].controlHook;
        if (hook == nullptr) continue;
        if (LONG answer = hook(ctx, &record, list->modules[i].data)) return static_cast<int>(answer);
    }
    return 0;
}

int UiDispatchItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return UiRunItemHooks(ctx, page, entry, message, wParam, lParam);
}

int UiBuiltInItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message) {
    if (ctx == nullptr || page == nullptr || entry != nullptr || message != WM_INITDIALOG) return 0;
    HWND window = page->window;
    if (window == nullptr) return 0;
    if (page->pageId == Page::QXD_IDD_EDIT) {
        const ControlEntry* overlay = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_BUTTON_OVERLAY);
        if (overlay && UiGetControlHideState(ctx, overlay->node, Control::QXD_IDC_EDIT_BUTTON_OVERLAY) == 0)
            SetPageText(ctx, window, Control::QXD_IDC_EDIT_CHOICE_STAMP, kOverlayStampCaption);
        if (CfgTestFeatureBit(kFeaturePagesPerSheet))
            SetPageText(ctx, window, Control::QXD_IDC_EDIT_CHOICE_NUP, kPagesPerSheetCaption);
    } else if (page->pageId == Page::QXD_IDD_DIALOG_OPTION) {
        const bool feed = CfgGetItemValue(ctx, Item::zdmMachineTypeFeed) != 0;
        SetPageText(ctx, window, kFeedRadioFirst, feed ? kFeedTextOther : kFeedTextChosen);
        SetPageText(ctx, window, kFeedRadioSecond, feed ? kFeedTextChosen : kFeedTextOther);
    }
    return 0;
}

std::span<const UiValuePictureRow> UiGetValuePictureTable() { return kValuePictures; }

DWORD UiFindValuePicture(ControlEntry* entry, DWORD valueId) {
    const UiValuePictureRow* row = FindValueRow(entry, valueId);
    if (row == nullptr) return 0;
    if (row->disabledPictureId != 0 && IsDisabled(entry)) return row->disabledPictureId;
    return row->pictureId;
}

DWORD UiFindValueBalloon(ControlEntry* entry, DWORD valueId) {
    const UiValuePictureRow* row = FindValueRow(entry, valueId);
    return row ? row->balloonId : 0;
}

std::span<const UiButtonCaptionRow> UiGetButtonCaptionTable() { return kButtonCaptions; }

DWORD UiLoadButtonCaptionId(SettingsContext* ctx, ControlEntry* entry) {
    UiClearButtonCaptionId(ctx);
    if (entry == nullptr) return 0;
    for (const UiButtonCaptionRow& row : kButtonCaptions) {
        if (row.controlId != entry->controlId) continue;
        if (ctx && ctx->work) ctx->work->frame.buttonCaptionId = row.captionId;
        return row.captionId;
    }
    return 0;
}

void UiClearButtonCaptionId(SettingsContext* ctx) {
    if (ctx && ctx->work) ctx->work->frame.buttonCaptionId = 0;
}

void UiReinitNamedControls(SettingsContext* ctx, const UiNamedControl* list) {
    if (ctx == nullptr || list == nullptr) return;
    for (; list->pageId != 0; ++list) {
        PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(list->pageId));
        if (page == nullptr || page->window == nullptr) continue;
        if (ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, list->controlId)) UiInitControl(ctx, page, entry);
    }
}

void UiRefreshSourceTrayCombos(SettingsContext* ctx) { UiReinitNamedControls(ctx, kSourceTrayCombos); }
void UiRefreshPaperSizeCombos(SettingsContext* ctx) { UiReinitNamedControls(ctx, kPaperSizeCombos); }
void UiRefreshOutputCombos(SettingsContext* ctx) { UiReinitNamedControls(ctx, kOutputCombos); }
void UiRefreshLayoutLists(SettingsContext* ctx) { UiReinitNamedControls(ctx, kLayoutLists); }

void UiRefreshPresetControls(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    const LONG count = StoReadPresetCount(ctx);
    for (const UiNamedControl* c = kPresetControls; c->pageId != 0; ++c) {
        PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(c->pageId));
        if (page == nullptr || page->window == nullptr) continue;
        ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, c->controlId);
        if (entry == nullptr) continue;
        if (IsPresetIconList(c->controlId) && UiGetControlValue(ctx, entry) - kFirstPresetValue >= count)
            UiSetControlValue(ctx, entry, kFirstPresetValue);
        UiInitControl(ctx, page, entry);
    }
}

void UiRefreshStampTypeCombo(SettingsContext* ctx) {
    if (ctx == nullptr || CfgGetActiveWatermarkId(ctx) == -1) return;
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_EDIT);
    if (page == nullptr || page->window == nullptr) return;
    ControlEntry* entry = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    if (entry == nullptr) return;
    HWND combo = entry->window ? entry->window : GetDlgItem(page->window, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    UiInitControl(ctx, page, entry);
}
