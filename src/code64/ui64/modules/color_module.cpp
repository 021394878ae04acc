// Feature module 2: colour matching and the user quality sets. The binding table names, for
// each colour control of the user quality dialogs, the setting it edits for all objects and
// the settings of the same quantity for text, figures and pictures; the change actions
// 101-108 point the controls at one column. The profile list's own actions (add, modify,
// load and store an entry) are the settings library's hook of this row, to which this hook
// hands every code it does not handle.
#include "modules/color_module.h"

#include <array>

#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "model/public_fields.h"
#include "modules/module_hooks.h"
#include "modules/module_services.h"
#include "modules/paper_module.h"
#include "modules/settings_pictures.h"
#include "qsvl/model.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "store/color_profiles.h"
#include "store/host.h"
#include "store/presets.h"
#include "store/resource_text.h"
#include "entry/ui_context.h"
#include "table_ids.h"

namespace {

// {page, control, setting for all objects, for text, for figures, for pictures}; a row whose
// settings are all 0 is the colour-adjustment sample.
struct ObjectBinding {
    WORD pageId;
    WORD controlId;
    WORD items[4];
};
constexpr ObjectBinding kObjectBindings[] = {
    {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_DITHERING,
     {Item::zdmDitherType, Item::wdmDitherTypeText, Item::wdmDitherTypeLine, Item::wdmDitherTypeImage}},
    {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_ICMMODE,
     {Item::zdmColorMatchingMode, Item::wdmColorMatchingText, Item::wdmColorMatchingLine, Item::wdmColorMatchingImage}},
    {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE,
     {Item::zdmColorMode, Item::wdmColorModeText, Item::wdmColorModeLine, Item::wdmColorModeImage}},
    {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_ICM_CHOICE_INTENT,
     {Item::zdmICMIntent, Item::wdmICMIntentText, Item::wdmICMIntentLine, Item::wdmICMIntentImage}},
    {Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_OTHERS_CHOICE_COLORREVISION,
     {Item::zdmQualityFuncColorRevision, Item::wdmQualityFuncTextColorRevision, Item::wdmQualityFuncLineColorRevision,
      Item::wdmQualityFuncImageColorRevision}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS,
     {Item::zdmBrightness, Item::wdmBrightnessText, Item::wdmBrightnessLine, Item::wdmBrightnessImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS,
     {Item::zdmBrightness, Item::wdmBrightnessText, Item::wdmBrightnessLine, Item::wdmBrightnessImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST,
     {Item::zdmContrast, Item::wdmContrastText, Item::wdmContrastLine, Item::wdmContrastImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_CONTRAST,
     {Item::zdmContrast, Item::wdmContrastText, Item::wdmContrastLine, Item::wdmContrastImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_SATURATION,
     {Item::zdmSaturation, Item::wdmSaturationText, Item::wdmSaturationLine, Item::wdmSaturationImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_SATURATION,
     {Item::zdmSaturation, Item::wdmSaturationText, Item::wdmSaturationLine, Item::wdmSaturationImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER,
     {Item::zdmColorBalanceR, Item::wdmColorBalanceRText, Item::wdmColorBalanceRLine, Item::wdmColorBalanceRImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER,
     {Item::zdmColorBalanceR, Item::wdmColorBalanceRText, Item::wdmColorBalanceRLine, Item::wdmColorBalanceRImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG,
     {Item::zdmColorBalanceG, Item::wdmColorBalanceGText, Item::wdmColorBalanceGLine, Item::wdmColorBalanceGImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG,
     {Item::zdmColorBalanceG, Item::wdmColorBalanceGText, Item::wdmColorBalanceGLine, Item::wdmColorBalanceGImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB,
     {Item::zdmColorBalanceB, Item::wdmColorBalanceBText, Item::wdmColorBalanceBLine, Item::wdmColorBalanceBImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB,
     {Item::zdmColorBalanceB, Item::wdmColorBalanceBText, Item::wdmColorBalanceBLine, Item::wdmColorBalanceBImage}},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SAMPLE, {0, 0, 0, 0}},
    {Page::QXD_IDD_DIALOG_USER_ICMMODE, Control::QXD_IDC_USER_QUALITY_CHOICE_ICMMODE2,
     {Item::zdmColorMatchingMode, Item::wdmColorMatchingText, Item::wdmColorMatchingLine, Item::wdmColorMatchingImage}},
    {Page::QXD_IDD_DIALOG_USER_ICMMODE, Control::QXD_IDC_ICM_CHOICE_INTENT2,
     {Item::zdmICMIntent, Item::wdmICMIntentText, Item::wdmICMIntentLine, Item::wdmICMIntentImage}},
};
static_assert(std::size(kObjectBindings) == 20);

// The six adjustments the colour-adjustment sample shows, per object column.
constexpr WORD kSampleItems[4][6] = {
    {Item::zdmBrightness, Item::zdmContrast, Item::zdmSaturation, Item::zdmColorBalanceR, Item::zdmColorBalanceG,
     Item::zdmColorBalanceB},
    {Item::wdmBrightnessText, Item::wdmContrastText, Item::wdmSaturationText, Item::wdmColorBalanceRText,
     Item::wdmColorBalanceGText, Item::wdmColorBalanceBText},
    {Item::wdmBrightnessLine, Item::wdmContrastLine, Item::wdmSaturationLine, Item::wdmColorBalanceRLine,
     Item::wdmColorBalanceGLine, Item::wdmColorBalanceBLine},
    {Item::wdmBrightnessImage, Item::wdmContrastImage, Item::wdmSaturationImage, Item::wdmColorBalanceRImage,
     Item::wdmColorBalanceGImage, Item::wdmColorBalanceBImage},
};
// The sample's kind record: type word 1, two words, then the six settings (words 3-8).
constexpr WORD kSampleRecordType = 1;
constexpr size_t kSampleRecordWords = 9;
constexpr size_t kSampleFirstSetting = 3;
// The four copies of the sample record, one per object column, kept for the process.
std::array<std::array<WORD, kSampleRecordWords>, 4> g_sampleCopies{};
std::array<ControlList, 4> g_sampleLists{};

// The colour-matching settings selected by the adjusted object (all, text, figure, picture).
constexpr WORD kColorMatchingItems[4] = {Item::zdmColorMatchingMode, Item::wdmColorMatchingText,
                                         Item::wdmColorMatchingLine, Item::wdmColorMatchingImage};

// User profiles in the colour-matching combos: value 565 + i shows profile i.
constexpr WORD kFirstProfileValue = 565;
// Quality sets: zdmUserPrintMacro 32 + j selects set j; the list's rows carry item data d,
// whose pictures are d + 6137 (enabled) and d + 6152 (disabled).
constexpr LONG kFirstUserMacro = 32;
constexpr LONG kLastUserMacro = 39;
constexpr LONG kFirstQualityValue = 135;
constexpr DWORD kQualityPicture = 6137;
constexpr DWORD kQualityPictureDisabled = 6152;
// Flags of the file-reference page while it serves the colour-profile file dialog.
constexpr DWORD kFileReferProfileFlags = 0x4400;
constexpr DWORD kFileReferPlainFlags = 0x400;
// Change-flag bit 28: the next profile or save dialog starts cleared.
constexpr DWORD kChangeStartCleared = 0x10000000;
// Controls of the old-style file dialog.
constexpr int kFileNameEdit = 1152;
constexpr int kFolderList = 1121;
constexpr int kFileTypeCombo = 1136;
constexpr DWORD kPathChars = 1025;
constexpr int kAnsiPathBytes = 260;

LONG Stored(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

PageEntry* CurrentPage(SettingsContext* ctx) { return CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId)); }
void RefreshCurrentPage(SettingsContext* ctx) {
    PageEntry* page = CurrentPage(ctx);
    if (page != nullptr && page->window != nullptr) UiRefreshPage(ctx, page, 1);
}

ControlEntry* ControlOn(SettingsContext* ctx, WORD pageId, WORD controlId) {
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    return page != nullptr ? CfgFindControlByCtrlId(ctx, page, controlId) : nullptr;
}

// A choice without a value: its setting := -1, and the box selects no row.
void ClearChoice(SettingsContext* ctx, WORD pageId, WORD controlId) {
    ControlEntry* entry = ControlOn(ctx, pageId, controlId);
    if (entry == nullptr) return;
    if (entry->item != nullptr) CfgSetItemValue(ctx, entry->item->id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(-1)));
    if (entry->window != nullptr) SendMessageW(entry->window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void BindSample(ControlEntry* sample, UiColorObject object) {
    if (sample == nullptr || sample->list == nullptr || sample->list->values == nullptr ||
        sample->list->count < kSampleRecordWords || sample->list->values[0] != kSampleRecordType)
        return;
    auto& words = g_sampleCopies[object];
    for (size_t i = 0; i < kSampleRecordWords; ++i) words[i] = sample->list->values[i];
    for (size_t i = 0; i < 6; ++i) words[kSampleFirstSetting + i] = kSampleItems[object][i];
    g_sampleLists[object] = ControlList{static_cast<WORD>(kSampleRecordWords), words.data()};
    sample->list = &g_sampleLists[object];
}

// The intent choice by the ICM type: with per-object adjustment, type 0 edits the intent of
// all objects, types 1 and 2 the intent of the adjusted object.
void BindIntent(SettingsContext* ctx) {
    ClearChoice(ctx, Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_MODE);
    if (Stored(ctx, Item::zdmAdjustMode) == 0) return;
    const LONG type = Stored(ctx, Item::zdmICMType);
    const LONG object = Stored(ctx, Item::zdmAdjustObject);
    WORD item = 0;
    if (type == 0) item = Item::zdmICMIntent;
    else if ((type == 1 || type == 2) && object >= 0 && object <= 2)
        item = kObjectBindings[3].items[object + 1];
    if (item == 0) return;
    for (const ObjectBinding& b : kObjectBindings)
        if (b.controlId == Control::QXD_IDC_ICM_CHOICE_INTENT)
            UiRebindControlItem(ctx, ControlOn(ctx, b.pageId, b.controlId), item);
}

void RunObjectCode(SettingsContext* ctx, WORD bindCode) {
    UiRunChangeAction(ctx, bindCode);
    UiRunChangeAction(ctx, kUiFuncReset);
    UiRunChangeAction(ctx, kUiFuncIcm);
}

void DeleteProfile(SettingsContext* ctx) {
    const LONG current = StoGetCurrentCmmIndex(ctx);
    StoDeleteCmmEntry(ctx, current);
    // The profile chosen is gone from the list's end: the choice moves to the combo's first row.
    if (current >= StoReadCmmCount(ctx)) UiSelectColorProfileValue(ctx, -1);
    StoApplyColorAdjustMode(ctx);
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    RefreshCurrentPage(ctx);
}

void QualityChangeList(SettingsContext* ctx) {
    ControlEntry* list = ControlOn(ctx, Page::QXD_IDD_PRINTQUALITY, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    const LONG s = Stored(ctx, Item::zdmUserPrintMacro);
    if (s < kFirstUserMacro || s > kLastUserMacro) return;
    if (list != nullptr && list->window != nullptr &&
        SendMessageW(list->window, LB_GETCURSEL, 0, 0) != s - kFirstUserMacro)
        SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(s - kFirstUserMacro), 0);
    if (Stored(ctx, Item::zdmUseUserMacro) == 1) StoLoadQualityEntry(ctx, s - kFirstUserMacro);
    PageEntry* page = CfgFindPage(ctx, Page::QXD_IDD_PRINTQUALITY);
    if (page != nullptr && page->window != nullptr) UiRefreshPage(ctx, page, 1);
}

// The profile choice of the ICM-mode dialog: the model's values that apply, user profiles as
// far as the list holds them, named by the profiles' display names.
void FillProfileChoice(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    const LONG count = StoReadCmmCount(ctx);
    const LONG maximum = StoReadCmmMax(ctx);
    HWND combo = entry->window;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const DWORD v : UiListNodeValueIds(entry->node)) {
        const bool user = v >= kFirstProfileValue && v < kFirstProfileValue + static_cast<DWORD>(maximum);
        if (!user && MdlEvalNodeJudge(entry->node, static_cast<WORD>(v), ctx) != 0) continue;
        WCHAR text[kPathChars] = {};
        if (user) {
            const LONG i = static_cast<LONG>(v - kFirstProfileValue);
            if (i >= count) break;  // the profiles listed end here
            StoLoadCmmEntryAt(ctx, i);
            StoGetCmmEditText(ctx, kCmmEditName, text);
        } else {
            CfgLoadResourceText(ctx, v, text, kPathChars, TRUE);
        }
        const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(v));
    }
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    if (entry->item != nullptr) entry->item->stateWord = (entry->item->stateWord & ~0x3u) | 0x1u;
    UiShowControlValue(ctx, page, entry);
}

int ProfileDialogHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    if (entry == nullptr) {
        if ((CfgGetChangeFlags(ctx) & kChangeStartCleared) != 0) {
            StoSetCmmEditText(ctx, kCmmEditName, u"");
            StoSetCmmEditText(ctx, kCmmEditPath, u"");
            CfgClearChangeFlags(ctx, kChangeStartCleared);
        }
        return 0;
    }
    if (entry->controlId != Control::QXD_IDC_CMM_BUTTON_REFERENCE || message != WM_COMMAND ||
        LOWORD(wParam) != entry->controlId)
        return 0;
    PageEntry* refer = CfgFindPage(ctx, Page::QXD_FILEREFER);
    if (refer != nullptr) refer->flags = kFileReferProfileFlags;
    UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    if (refer != nullptr) refer->flags = kFileReferPlainFlags;
    return 1;
}

size_t Length(const WCHAR* s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}
// Appends text to the path; 0 when it does not fit.
bool Append(WCHAR* path, size_t capacity, const WCHAR* text) {
    size_t n = Length(path);
    const size_t add = Length(text);
    if (n + add + 1 > capacity) return false;
    for (size_t i = 0; i <= add; ++i) path[n + i] = text[i];
    return true;
}

// The full path of the name typed in the file dialog, built from its folder list when the
// name has no drive; 0 when it is longer than the buffer.
bool BuildProfilePath(HWND dialog, const WCHAR* name, WCHAR* path, size_t capacity) {
    path[0] = 0;
    if (name[0] != 0 && name[1] == u':') return Append(path, capacity, name);
    HWND folders = GetDlgItem(dialog, kFolderList);
    WCHAR row[kPathChars] = {};
    if (folders == nullptr || SendMessageW(folders, LB_GETTEXTLEN, 0, 0) >= static_cast<LRESULT>(kPathChars))
        return false;
    SendMessageW(folders, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
    if (!Append(path, capacity, row)) return false;
    if (name[0] != u'\\') {
        const LRESULT selected = SendMessageW(folders, LB_GETCURSEL, 0, 0);
        for (LRESULT i = 1; i <= selected; ++i) {
            if (SendMessageW(folders, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(kPathChars))
                return false;
            row[0] = 0;
            SendMessageW(folders, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            if (!Append(path, capacity, row) || !Append(path, capacity, u"\\")) return false;
        }
    }
    return Append(path, capacity, name);
}

SettingsContext* DialogContext(HWND dialog) {
    return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

UINT_PTR ProfileDialogOk(HWND dialog, SettingsContext* ctx, WPARAM wParam) {
    if (ctx != nullptr) UiClearPendingOnClose(ctx, WM_COMMAND, wParam, nullptr, 0);
    WCHAR name[kPathChars] = {};
    GetDlgItemTextW(dialog, kFileNameEdit, name, static_cast<int>(kPathChars));
    for (const WCHAR* p = name; *p != 0; ++p)
        if (*p == u'*' || *p == u'?') return 0;  // a pattern: the dialog applies it as its filter
    WCHAR path[kPathChars] = {};
    if (!BuildProfilePath(dialog, name, path, kPathChars) || !UiCheckColorProfileFile(path)) {
        if (ctx != nullptr) UiMessageBoxId(ctx, dialog, kUiMsgProfileHeaderWrong);
        return 1;  // the dialog stays open
    }
    if (ctx != nullptr && ctx->work != nullptr) ctx->work->frame.commitFlag = 1;
    return 0;
}

// The print-quality page's quality-set row: picture and the set's name.
int DrawQualityRow(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, const DRAWITEMSTRUCT* draw) {
    if (draw == nullptr) return 1;
    if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0 || draw->itemData == 0) {
        // The focus moving alone: its rectangle is drawn (again, which takes it away).
        if ((draw->itemAction & ODA_FOCUS) != 0) DrawFocusRect(draw->hDC, &draw->rcItem);
        return 1;
    }
    const DWORD d = static_cast<DWORD>(draw->itemData);
    const bool disabled = !IsWindowEnabled(entry->window);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const int back = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    FillRect(dc, &r, GetSysColorBrush(back));
    const LONG height = r.bottom - r.top;
    RECT square{r.left, r.top, r.left + height + 10, r.bottom};
    // The picture goes into the square through the row's DC (no window: the square, not the
    // list's client area, places it), its transparent pixels in the row's background.
    UiFrameState& frame = ctx->work->frame;
    HANDLE savedDc = frame.paintDC;
    const DWORD savedBackground = frame.pictureBackground;
    frame.paintDC = dc;
    frame.pictureBackground = GetSysColor(back);
    // The rows carry the sets' values 135 + j; set j's pictures are 6137 + j and 6152 + j.
    const DWORD set = d >= static_cast<DWORD>(kFirstQualityValue) ? d - static_cast<DWORD>(kFirstQualityValue) : d;
    // Drawn into the caller's DC (mode 1): the greyed row's own button face shows around the
    // picture, not the themed tab body a picture control of the page would stand on.
    constexpr DWORD kIntoCallerDC = 1;
    UiDrawSettingsPicture(ctx, page, entry, nullptr, &square,
                          set + (disabled ? kQualityPictureDisabled : kQualityPicture), 0, kIntoCallerDC);
    frame.paintDC = savedDc;
    frame.pictureBackground = savedBackground;
    WCHAR key[kPathChars] = {};
    WCHAR name[kUiControlTextChars] = {};
    CfgLoadResourceText(ctx, d, key, kPathChars, FALSE);
    {
        // The set's name is read on a pushed copy of the settings, which the scope restores.
        CfgDevmodeHistoryScope keep(ctx);
        StoLoadQualityName(ctx, key);
        UiGetControlText(ctx, Control::QXD_IDC_USER_QUALITY_EDIT_NAME, name);
    }
    // A set without a name shows its numbered picture alone.
    const COLORREF oldText = SetTextColor(dc, GetSysColor(fore));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    SIZE extent{};
    UiMeasureText(dc, name, &extent);
    RECT textRect{square.right, r.top, r.right, r.bottom};
    ExtTextOutW(dc, square.right, r.top + (height - extent.cy) / 2, ETO_CLIPPED, &textRect, name,
                static_cast<UINT>(Length(name)), nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
    return 1;
}

}  // namespace

void UiBindColorObject(SettingsContext* ctx, UiColorObject object) {
    if (ctx == nullptr) return;
    for (const ObjectBinding& b : kObjectBindings) {
        ControlEntry* entry = ControlOn(ctx, b.pageId, b.controlId);
        if (entry == nullptr) continue;
        if (b.items[0] == 0) BindSample(entry, object);
        else UiRebindControlItem(ctx, entry, b.items[object]);
    }
}

void UiSelectColorProfileValue(SettingsContext* ctx, LONG index) {
    if (ctx == nullptr) return;
    ControlEntry* choice = StoGetCmmChoiceControl(ctx);
    if (choice == nullptr || choice->item == nullptr) return;
    if (index >= 0 && index < StoReadCmmCount(ctx)) {
        CfgSetItemValue(ctx, choice->item->id, static_cast<ULONG_PTR>(kCmmCodeBase + index));
    } else if (choice->window != nullptr) {
        const LRESULT first = SendMessageW(choice->window, CB_GETITEMDATA, 0, 0);
        if (first != CB_ERR) UiSetControlValue(ctx, choice, static_cast<LONG>(first));
    }
}

BOOL UiCheckColorProfileFile(LPCWSTR path) {
    // The profile signatures this driver accepts, each at its offset from the file's start.
    struct Signature {
        LONG offset;
        char bytes[4];
    };
    static constexpr Signature kSignatures[] = {
        {4, {'V', 'C', 'M', 'S'}}, {12, {'p', 'r', 't', 'r'}}, {20, {'R', 'G', 'B', ' '}},
        {36, {'a', 'c', 's', 'p'}}, {48, {'M', 'E', 'L', 'V'}},
    };
    if (path == nullptr || path[0] == 0) return FALSE;
    // The path must fit an ANSI path of the platform's length.
    char ansi[kAnsiPathBytes] = {};
    if (WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, kAnsiPathBytes, nullptr, nullptr) == 0) return FALSE;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    BOOL ok = TRUE;
    for (const Signature& s : kSignatures) {
        for (LONG k = 0; k < 4 && ok; ++k) {
            BYTE b = 0;
            DWORD read = 0;
            if (SetFilePointer(file, s.offset + k, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
                !ReadFile(file, &b, 1, &read, nullptr) || read != 1 || b != static_cast<BYTE>(s.bytes[k]))
                ok = FALSE;
        }
        if (!ok) break;
    }
    CloseHandle(file);
    return ok;
}

UINT_PTR CALLBACK UiProfileFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        auto* ctx = ofn != nullptr ? reinterpret_cast<SettingsContext*>(ofn->lCustData) : nullptr;
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
        if (StoIsNt6OrLater())
            SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                              GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
        if (ctx != nullptr) UiResetForeignSubclass(ctx, dialog);
        return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: return 1;
    case WM_COMMAND: {
        SettingsContext* ctx = DialogContext(dialog);
        if (LOWORD(wParam) == IDOK) return ProfileDialogOk(dialog, ctx, wParam);
        if (LOWORD(wParam) == IDCANCEL) {
            if (ctx != nullptr) {
                UiClearPendingOnClose(ctx, WM_COMMAND, wParam, nullptr, 0);
                if (ctx->work != nullptr) ctx->work->frame.commitFlag = 0;
            }
            return 0;
        }
        if (LOWORD(wParam) == kFileTypeCombo && HIWORD(wParam) == CBN_SELCHANGE && ctx != nullptr) {
            PageEntry* page = CurrentPage(ctx);
            if (page != nullptr) {
                HWND kept = page->window;
                page->window = dialog;
                LPCWSTR filter = UiGetFileDialogFilter(page);
                page->window = kept;
                if (filter != nullptr) SetDlgItemTextW(dialog, kFileNameEdit, filter);
            }
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

int UiPrintQualityItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                           LPARAM lParam) {
    if (ctx == nullptr || page == nullptr || entry == nullptr || entry->window == nullptr) return 0;
    const WORD id = entry->controlId;
    if (id == Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE && message == WM_DRAWITEM)
        return DrawQualityRow(ctx, page, entry, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (message != WM_COMMAND || LOWORD(wParam) != id) return 0;
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    const LRESULT selected = list != nullptr && list->window != nullptr ? SendMessageW(list->window, LB_GETCURSEL, 0, 0)
                                                                       : LB_ERR;
    if (id == Control::QXD_IDC_PRINTQUALITY_CHOICE_USER) {
        const bool checked = SendMessageW(entry->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (checked == (UiGetControlValue(ctx, entry) != 0)) return 0;
        if (checked) {
            if (selected >= 0) StoLoadQualityEntry(ctx, static_cast<LONG>(selected));
        } else {
            // Back to the print mode of the radio group: the actions of its chosen mode run
            // again when that is one of the three modes with settings of their own (these radio
            // buttons of the print-mode list have no names of their own).
            static constexpr WORD kModeRadios[] = {2126, 2127, 2128};
            for (WORD radio : kModeRadios) {
                ControlEntry* r = CfgFindControlByCtrlId(ctx, page, radio);
                if (r != nullptr && r->window != nullptr && SendMessageW(r->window, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    UiRunNodeActionList(ctx, page, r->node, 0);
            }
        }
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
        return 1;
    }
    if (id == Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE) {
        if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
        if (selected >= 0 && selected < SendMessageW(entry->window, LB_GETCOUNT, 0, 0)) {
            StoLoadQualityEntry(ctx, static_cast<LONG>(selected));
            const LRESULT data = SendMessageW(entry->window, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
            UiOnValueChanged(ctx, page, entry, static_cast<LONG>(data), 1);
            UiRunNodeActionList(ctx, page, entry->node, 0);
            CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
        }
        return 1;
    }
    if (id == Control::QXD_IDC_PRINTQUALITY_BUTTON_USER) {
        if (selected < 0) return 1;
        StoLoadQualityEntry(ctx, static_cast<LONG>(selected));
        // The sheet's OK asks, in the save dialog, for the set the settings are saved as.
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        if (ctx->work->frame.commitFlag != 0) {
            UiRunChangeAction(ctx, 1);
            ControlEntry* slot = ControlOn(ctx, Page::QXD_IDD_DIALOG_SAVE_USER, Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE);
            const LONG j = (slot != nullptr ? UiGetControlValue(ctx, slot) : 0) - static_cast<LONG>(kQualityPicture);
            if (j >= 0 && j <= kLastUserMacro - kFirstUserMacro && list != nullptr) {
                UiSetControlValue(ctx, list, kFirstQualityValue + j);
                // A set saved for the first time gets its file here. The save writes the set's
                // file and, in the list beside it, the name typed for the set: the file alone
                // would leave the list showing the set's old name, and the name given lost.
                WCHAR key[32];
                StoFormatQualityKey(key, j);
                if (UiEnsureQualitySetFile(ctx, static_cast<DWORD>(j))) UiSaveQualitySet(ctx, key);
                // The list marks its chosen set by its selection: the saved set becomes it.
                if (list->window != nullptr) SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(j), 0);
            }
            if (list != nullptr) InvalidateRect(list->window, nullptr, TRUE);
        }
        return 1;
    }
    return 0;
}

LONG UiColorModuleValueHook(SettingsContext* ctx, WORD code, void* data) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    switch (code) {
    case kUiFuncReset: ClearChoice(ctx, Page::QXD_IDD_DIALOG_USER_PQC, Control::QXD_IDC_USER_QUALITY_CHOICE_MODE); return 1;
    case kUiFuncText: UiBindColorObject(ctx, kUiObjectText); return 1;
    case kUiFuncFig: UiBindColorObject(ctx, kUiObjectFigure); return 1;
    case kUiFuncPict: UiBindColorObject(ctx, kUiObjectPicture); return 1;
    case kUiFuncAll: UiBindColorObject(ctx, kUiObjectAll); return 1;
    case kUiFuncTextR: RunObjectCode(ctx, kUiFuncText); return 1;
    case kUiFuncFigR: RunObjectCode(ctx, kUiFuncFig); return 1;
    case kUiFuncPictR: RunObjectCode(ctx, kUiFuncPict); return 1;
    case kUiFuncAllR: RunObjectCode(ctx, kUiFuncAll); return 1;
    case kUiFuncObject: {
        const LONG object = Stored(ctx, Item::zdmAdjustObject);
        if (object >= 0 && object <= 2) UiRunChangeAction(ctx, static_cast<DWORD>(kUiFuncTextR + object));
        UiRunChangeAction(ctx, kUiFuncIcm);
        return 1;
    }
    case kUiFuncIcm: BindIntent(ctx); return 1;
    case kCmmActionAdd:
        // A full list takes no entry: the person is told; otherwise the library adds it.
        if (StoReadCmmCount(ctx) >= StoReadCmmMax(ctx)) {
            UiMessageBoxId(ctx, nullptr, kUiMsgProfileListFull);
            return 1;
        }
        return StoCmmActionHook(ctx, code, data);
    case kUiFuncCmmDelete: DeleteProfile(ctx); return 1;
    case kUiFuncCmmEditOk:
        CfgDispatchItemHook(ctx, kCmmActionModify);
        RefreshCurrentPage(ctx);
        return 1;
    case kUiFuncCmmAddOk: {
        CfgDispatchItemHook(ctx, kCmmActionAdd);
        UiSelectColorProfileValue(ctx, StoReadCmmCount(ctx) - 1);
        RefreshCurrentPage(ctx);
        return 1;
    }
    case kUiFuncTonerSaveDensity:
        ClearChoice(ctx, Page::QXD_IDD_DIALOG_DENSITY, Control::QXD_IDC_DENSITY_CHOICE_TYPE_DENSITY);
        return 1;
    case kUiFuncQualityChangeList: QualityChangeList(ctx); return 1;
    case kUiFuncQualityReadName: {
        const LONG j = CfgGetActiveUserMacro(ctx);
        if (j != -1) UiReadQualitySetName(ctx, static_cast<DWORD>(j));
        return 1;
    }
    case kUiFuncQualityWriteFile: {
        const LONG s = Stored(ctx, Item::zdmUserPrintMacro);
        if (Stored(ctx, Item::zdmUseUserMacro) == 1 && s >= kFirstUserMacro && s <= kLastUserMacro)
            StoSaveQualityEntry(ctx, s - kFirstUserMacro);
        return 1;
    }
    default: return StoCmmActionHook(ctx, code, data);  // the profile list's own actions
    }
}

LONG UiColorModuleItemHook(SettingsContext* ctx, void* message, void*) {
    auto* m = static_cast<UiItemMessage*>(message);
    if (m == nullptr) return 0;
    if (m->page == nullptr) {
        if (m->message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m->lParam);
            if (measure != nullptr && measure->CtlID == Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE) {
                measure->itemHeight *= 2;
                return 1;
            }
        }
        return 0;
    }
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    PageEntry* page = m->page;
    ControlEntry* entry = m->control;
    if (m->message == kUiHookRefused) {
        WORD focus = 0;
        if (page->pageId == Page::QXD_IDD_DIALOG_USER_PQC) focus = Control::QXD_IDC_USER_QUALITY_EDIT_NAME;
        if (page->pageId == Page::QXD_IDD_DIALOG_SAVE_USER) focus = Control::QXD_IDC_SAVE_USER_EDIT_NAME;
        if (focus == 0) return 0;
        ControlEntry* edit = CfgFindControlByCtrlId(ctx, page, focus);
        if (edit != nullptr && edit->window != nullptr) SetFocus(edit->window);
        return 1;
    }
    switch (page->pageId) {
    case Page::QXD_IDD_PRINTQUALITY:
        return UiPrintQualityItemHook(ctx, page, entry, m->message, m->wParam, m->lParam);
    case Page::QXD_IDD_DIALOG_USER_PQC:
        if (entry == nullptr && m->message == WM_INITDIALOG) {
            // The object binding is chosen again from the stored mode and object.
            const LONG mode = Stored(ctx, Item::zdmAdjustMode);
            const LONG object = Stored(ctx, Item::zdmAdjustObject);
            if (mode == 0) UiRunChangeAction(ctx, kUiFuncAllR);
            else if (mode == 1 && object >= 0 && object <= 2) UiRunChangeAction(ctx, static_cast<DWORD>(kUiFuncTextR + object));
        }
        return 0;
    case Page::QXD_IDD_DIALOG_USER_ICMMODE:
        if (entry == nullptr || entry->controlId != Control::QXD_IDC_USER_QUALITY_CHOICE_ICMMODE2) return 0;
        if (m->message == WM_INITDIALOG) {
            if (entry->item == nullptr || entry->window == nullptr) return 0;
            FillProfileChoice(ctx, page, entry);
            return 1;
        }
        if (m->message == WM_COMMAND && LOWORD(m->wParam) == entry->controlId) {
            UiDispatchControlCommand(ctx, page, entry, m->wParam, m->lParam);
            StoLoadCmmEntryAt(ctx, StoGetCurrentCmmIndex(ctx));
            return 1;
        }
        return 0;
    case Page::QXD_IDD_CMMADDPROFILE:
    case Page::QXD_IDD_CMMMODPROFILE:
        return ProfileDialogHook(ctx, page, entry, m->message, m->wParam, m->lParam);
    case Page::QXD_IDD_DIALOG_DENSITY:
        if (entry == nullptr && m->message == WM_INITDIALOG) UiRunChangeAction(ctx, kUiFuncTonerSaveDensity);
        return 0;
    default: return 0;
    }
}
