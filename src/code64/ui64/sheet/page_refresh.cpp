// The page refresh and the lock pictures beside locked controls.
#include "sheet/page_refresh.h"

#include <initializer_list>

#include <platform/commctrl_bars.h>

#include "entry/ui_context.h"
#include "model/node_queries.h"
#include "qsvl/settings.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "sheet/change_cycle.h"
#include "controls/control_kinds.h"
#include "modules/advanced_module.h"
#include "modules/paper_module.h"
#include "modules/settings_pictures.h"
#include "modules/stamp_module.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/help_texts.h"
#include "sheet/item_hooks.h"
#include "sheet/tooltips.h"

namespace {

// zdmPresetNo holds a preset slot as 119 + slot; 118 means "no preset, settings of my own".
constexpr LONG kPresetSlotBase = 119;
constexpr LONG kPresetNone = 118;
constexpr LONG kPresetSlots = 16;
// Control kinds the refresh treats apart.
constexpr DWORD kKindSpinBar = 23;
constexpr DWORD kKindFirstList = 42;
constexpr DWORD kKindOwnerList = 47;
constexpr DWORD kKindLastList = 49;
constexpr DWORD kKindPresetIcons = 50;
constexpr DWORD kKindTabGroups = 104;
// Kind records the refresh reads: type 1 names six settings in words 3-8, type 8 fourteen
// in words 1-14, type 6 the tab groups {title, count, control ids...} after its count word.
constexpr DWORD kRecordColourSample = 1;
constexpr DWORD kRecordTabGroups = 6;
constexpr DWORD kRecordPreview = 8;
// Option flags of a control: the change flags that re-initialise it, no re-initialisation
// on a stale state, and a length edit shown even while hidden.
constexpr DWORD kReinitChangeFlags = 0x11f0000;
constexpr DWORD kNoStaleReinit = 0x4000000;
constexpr DWORD kShowWhileHidden = 0x80000000;
// Aux flags: bit 0 locked by its lock setting, bit 1 re-initialise on the next refresh.
constexpr DWORD kAuxLocked = 1;
constexpr DWORD kAuxReinit = 2;
// The option dialog's Cancel button, hidden while the set-up shows that dialog.
constexpr WORD kOptionCancelButton = IDCANCEL;
// Lock pictures.
constexpr int kLockPictureSize = 20;
constexpr int kLockPictureId = -1;

LONG Logical(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }

ItemTable* Items(SettingsContext* ctx) { return ctx ? ctx->itemTable : nullptr; }

void SetAllChangeMarks(SettingsContext* ctx, DWORD mark) {
    if (ItemTable* t = Items(ctx))
        for (SHORT i = 0; i < t->count; ++i) t->rows[i].stateWord = (t->rows[i].stateWord & ~3u) | mark;
}

const WORD* KindWords(const ControlEntry* entry, DWORD type, WORD minimum) {
    const WORD* words = UiGetKindRecord(entry, type);
    return words != nullptr && entry->list != nullptr && entry->list->count >= minimum ? words : nullptr;
}

bool AnyChanged(SettingsContext* ctx, std::initializer_list<WORD> ids) {
    for (WORD id : ids)
        if (UiSettingChanged(ctx, id)) return true;
    return false;
}

bool WordsChanged(SettingsContext* ctx, const WORD* words, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (words[i] != 0 && UiSettingChanged(ctx, words[i])) return true;
    return false;
}

// Settings whose change concerns a control beside its own setting.
bool RelatedSettingChanged(SettingsContext* ctx, PageEntry* page, ControlEntry* e) {
    if (const WORD* sample = KindWords(e, kRecordColourSample, 9))
        if (WordsChanged(ctx, sample, 3, 8)) return true;
    if (const WORD* preview = KindWords(e, kRecordPreview, 15)) {
        if (UiSettingChanged(ctx, Item::zdmFuncSelectWaterMark)) return true;
        if (Logical(ctx, Item::zdmFuncSelectWaterMark) != 0 && WordsChanged(ctx, preview, 1, 14)) return true;
    }
    if (Logical(ctx, Item::zdmFuncSelectCopyProtect) != 0) {
        for (WORD id = Item::zdmCopyProtectColor; id <= Item::zdmCopyProtectLinePitch; ++id)
            if (id != Item::zdmCopyProtectFuncSelect7 && UiSettingChanged(ctx, id)) return true;
    }
    switch (page->pageId) {
        case Page::QXD_IDD_DIALOG_FREESIZE:
        case Page::QXD_IDD_DIALOG_FREESIZE_INPUT:
            return AnyChanged(ctx, {Item::wdmFreeSizeTray, Item::wdmFreeSizeOrient, Item::zdmPaperFreeSizeTray,
                                    Item::zdmPaperFreeSizeOrient, Item::zdmPrintFreeSizeTray,
                                    Item::zdmPrintFreeSizeOrient, Item::wdmFreeSizeOrient2, Item::wdmFreeSizeOrient3,
                                    Item::wdmPaperFreeSizeOrient2, Item::wdmPaperFreeSizeOrient3,
                                    Item::wdmPrintFreeSizeOrient2, Item::wdmPrintFreeSizeOrient3});
        case Page::QXD_IDD_DIALOG_DENSITY:
            return AnyChanged(ctx, {Item::zdmTonerSaveDensityText, Item::zdmTonerSaveDensityLine,
                                    Item::zdmTonerSaveDensityImage});
        case Page::QXD_IDD_DIALOG_LIMITATION:
            return CfgIsFeatureEnabled(ctx, kFeatureSettingLock) &&
                   UiSettingChanged(ctx, Item::zdmLock000InfoBitNupKindAll);
        default: return false;
    }
}

bool HasUpdateRegion(HWND window) {
    RECT r{};
    return GetUpdateRect(window, &r, FALSE) != FALSE;
}

// A control listed in a tab group other than the selected tab's is hidden.
bool HiddenByTabGroup(PageEntry* page, ControlEntry* control) {
    for (SHORT i = 0; i < page->controlCount; ++i) {
        ControlEntry* tab = &page->controls[i];
        if (tab->controlKind != kKindTabGroups) continue;
        const WORD* words = UiGetKindRecord(tab, kRecordTabGroups);
        if (words == nullptr || tab->list == nullptr) continue;
        const LONG selected = tab->window ? static_cast<LONG>(SendMessageW(tab->window, TCM_GETCURSEL, 0, 0)) : 0;
        const WORD total = tab->list->count;
        WORD at = 2;
        for (WORD group = 0; group < words[1] && at + 2 <= total; ++group) {
            const WORD count = words[at + 1];
            for (WORD k = 0; k < count && at + 2 + k < total; ++k)
                if (words[at + 2 + k] == control->controlId && group != selected) return true;
            at = static_cast<WORD>(at + 2 + count);
        }
        return false;  // only the first tab control with groups counts
    }
    return false;
}

bool IsBoundPageChild(PageEntry* page, HWND child, ControlEntry** owner) {
    const auto data = GetWindowLongPtrW(child, GWLP_USERDATA);
    for (SHORT i = 0; i < page->controlCount; ++i) {
        if (reinterpret_cast<LONG_PTR>(&page->controls[i]) == data) {
            *owner = &page->controls[i];
            return true;
        }
    }
    return false;
}

// Preset tracking of the refresh: a change of any setting but a few while a preset slot is
// selected makes the settings the user's own (118) and clears the preset's name and comment.
void TrackPresetOnRefresh(SettingsContext* ctx, PageEntry* page) {
    if (page->pageId == Page::QXD_IDD_MAINTENANCE) return;
    const LONG slot = Logical(ctx, Item::zdmPresetNo) - kPresetSlotBase;
    if (slot < 0 || slot >= kPresetSlots || Logical(ctx, Item::zdmPresentUIMode) != 0) return;
    if (page->pageId == Page::QXD_IDD_DIALOG_OPTION) {
        HWND parent = page->window ? GetParent(page->window) : nullptr;
        if (parent == nullptr || UiFindPageByHwnd(ctx, parent) == nullptr) return;
    }
    if (UiSettingChanged(ctx, Item::zdmPresetNo)) return;
    if (page->pageId == Page::QXD_IDD_DIALOG_SAVE_PRESET) return;
    const ControlEntry* help = CfgFindControlByCtrlId(ctx, nullptr, Control::QXD_IDC_MAINTENANCE_EDIT_HELP);
    const WORD helpSetting = help && help->descriptor ? help->descriptor->id : 0;
    ItemTable* t = Items(ctx);
    bool changed = false;
    for (SHORT i = 0; t && i < t->count && !changed; ++i) {
        const ItemDescriptor& d = t->rows[i];
        if (UiGetChangeMark(&d) == 0) continue;
        if (d.id == helpSetting || d.id == Item::wdmPresetName || d.id == Item::zdmUIModeChange ||
            d.id == Item::zdmLogCode || d.id == Item::wdmChapterNum)
            continue;
        changed = true;
    }
    if (!changed) return;
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, kPresetNone);
    UiRefreshPresetControls(ctx);
    UiLoadPresetByIndex(ctx, -1);  // a slot outside 0-15 clears the name and the comment
}

// Whether any setting but dmCopies carries change mark 1.
bool ValuesChangedBesideCopies(SettingsContext* ctx) {
    ItemTable* t = Items(ctx);
    for (SHORT i = 0; t && i < t->count; ++i)
        if (t->rows[i].id != Item::dmCopies && UiGetChangeMark(&t->rows[i]) == 1) return true;
    return false;
}

// A template that is both a dialog and a property-sheet page carries the dialog's own OK,
// Cancel and Help. While the template is a page (a child window of the sheet) the sheet's
// buttons end it, so those three stay hidden inside the tab.
bool DialogButtonOfSheetPage(const PageEntry* page, const ControlEntry* e) {
    if (e->controlId != IDOK && e->controlId != IDCANCEL && e->controlId != IDHELP) return false;
    return page->window != nullptr && (GetWindowLongW(page->window, GWL_STYLE) & WS_CHILD) != 0;
}

bool OwnSettingChanged(ControlEntry* e) { return e->item != nullptr && UiGetChangeMark(e->item) == 1; }

bool WindowEnabled(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_DISABLED) == 0; }
bool WindowShown(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

// A lock picture: when the control's enabled state changed, a control that is now disabled
// and carries an information message (or the restriction dialog's aux bit 0), or a locked
// control (a lock setting or a rule of the model, UiIsControlLocked), gets one and any other
// loses it; when the state is unchanged, a locked control gets one when it has none, and a
// control that is enabled or carries neither mark loses it.
void UpdateLockPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* e, bool enabledChanged, DWORD disabled) {
    const bool locked = UiIsControlLocked(ctx, e) != FALSE;
    const bool marked = e->infoMessageId != 0 || (e->auxFlags & kAuxLocked) != 0;
    const bool has = UiFindLockPicture(page, e) != nullptr;
    if (enabledChanged) {
        if ((disabled != 0 && marked) || locked) {
            if (!has) UiPlaceLockPicture(ctx, page, e);
        } else if (has) {
            UiRemoveLockPicture(page, e);
        }
        return;
    }
    if (locked) {
        if (!has) UiPlaceLockPicture(ctx, page, e);
    } else if (has && (disabled == 0 || !marked)) {
        UiRemoveLockPicture(page, e);
    }
}

void RefreshControl(SettingsContext* ctx, PageEntry* page, ControlEntry* e, bool full, bool repaint) {
    WorkRecord* w = ctx->work;
    HWND h = e->window;
    if (h == nullptr && page->window != nullptr) h = e->window = GetDlgItem(page->window, e->controlId);
    if (h == nullptr) return;
    DWORD hidden = e->stateFlags & 3u;

    if ((full || repaint) && e->controlKind == kKindPresetIcons && hidden == 0) InvalidateRect(h, nullptr, FALSE);

    const DWORD flags = CfgGetChangeFlags(ctx) & e->optionFlags & kReinitChangeFlags;
    if (flags != 0) {
        UiInitControl(ctx, page, e);
        CfgClearChangeFlags(ctx, flags);
    } else if (UiEnableStateStale(ctx, page, e) || UiHideStateStale(ctx, page, e)) {
        if (e->controlKind >= kKindFirstList && e->controlKind <= kKindLastList && (e->optionFlags & kNoStaleReinit) == 0 &&
            (e->auxFlags & kAuxReinit) == 0)
            UiInitControl(ctx, page, e);
    } else if (!full && !OwnSettingChanged(e) && !RelatedSettingChanged(ctx, page, e) &&
               e->controlId != Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL && !HasUpdateRegion(h)) {
        return;
    }
    e->auxFlags &= ~kAuxReinit;

    if (e->node != nullptr) {
        hidden = UiGetControlHideState(ctx, e->node, e->controlId);
        if (hidden == 0 && HiddenByTabGroup(page, e)) hidden = 1;
    }
    if (CfgTestFeatureBit(kFeatureBitUiControlPlugins) && CfgIsFeatureEnabled(ctx, kFeatureUiControlPlugins)) {
        // The modules hide a control through its state word: the code found so far is written
        // there first, and what they leave there is the hidden code.
        e->stateFlags = (e->stateFlags & ~3u) | (hidden & 3u);
        CfgPageControlEvent event{page, e};
        CfgDispatchEvent(ctx, kEventControlFlags, &event);
        hidden = e->stateFlags & 3u;
    }
    if (w->frame.setupOptionDialogActive != 0 && page->pageId == Page::QXD_IDD_DIALOG_OPTION &&
        e->controlId == kOptionCancelButton)
        hidden = 1;
    if (DialogButtonOfSheetPage(page, e)) hidden = 1;
    const DWORD disabled = hidden != 0 ? 1 : UiGetControlEnableState(ctx, page, e);
    e->stateFlags = (e->stateFlags & ~0xFu) | (hidden & 3u) | ((disabled & 3u) << 2);

    const bool greyed = disabled != 0;
    const bool enabledChanged = WindowEnabled(h) == greyed;
    if (enabledChanged) {
        if (!greyed || e->controlId != Control::QXD_IDC_OPTION_CHOICE_OPTION) EnableWindow(h, !greyed);
        if (e->controlKind == kKindSpinBar) EnableScrollBar(h, SB_CTL, disabled != 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
        if (e->controlKind == kKindPresetIcons || e->controlKind == kKindOwnerList) InvalidateRect(h, nullptr, TRUE);
    }
    if ((e->infoMessageId != 0 || e->lockMessageId != 0) && hidden == 0) {
        // Without permission in the sheet's defaults mode the control never shows a lock.
        const LONG os = Logical(ctx, Item::zdmOSKind);
        if ((os == 1 || os == 2) && Logical(ctx, Item::zdmNoPermission) == 1 && Logical(ctx, Item::zdmCallSrc) == 1) {
            e->infoMessageId = 0;
            e->lockMessageId = 0;
            e->lockSetting = 0;
            UiRemoveLockPicture(page, e);
        } else {
            // A control shown again is judged as one whose enabled state changed: a hidden
            // control loses its mark (below), so a landscape twin shown in its place gets its own.
            UpdateLockPicture(ctx, page, e, enabledChanged || !WindowShown(h), disabled);
        }
    } else if (hidden != 0 && UiFindLockPicture(page, e) != nullptr) {
        // A hidden control shows no lock: its place may be its landscape twin's.
        UiRemoveLockPicture(page, e);
    }
    if (WindowShown(h) != (hidden == 0)) ShowWindow(h, hidden != 0 ? SW_HIDE : SW_SHOW);
    if (hidden == 0 || (e->optionFlags & kShowWhileHidden) != 0) {
        if (e->controlKind != kKindSpinBar || disabled != 1) UiShowControlValue(ctx, page, e);
    }
}

// The first enabled window from the remembered focus on, in sibling order.
void MoveFocus(HWND remembered) {
    if (remembered == nullptr) return;
    HWND h = remembered;
    int wraps = 0;
    while (h != nullptr) {
        if (WindowEnabled(h)) {
            if (h != remembered) SetFocus(h);
            return;
        }
        h = GetWindow(h, GW_HWNDNEXT);
        if (h == nullptr) {
            if (++wraps > 2) return;
            h = GetWindow(remembered, GW_HWNDFIRST);
        }
        if (h == remembered) return;
    }
}

}  // namespace

void UiRefreshPage(SettingsContext* ctx, PageEntry* page, DWORD full) {
    WorkRecord* w = ctx ? ctx->work : nullptr;
    if (page == nullptr || w == nullptr || w->frame.layoutPending != 0) return;
    HWND focus = GetFocus();
    if (w->frame.refreshBusy != 0) return;
    w->frame.refreshBusy = 1;

    TrackPresetOnRefresh(ctx, page);
    bool repaint = w->dirty != 0;
    w->dirty = 0;
    if (repaint && !ValuesChangedBesideCopies(ctx)) repaint = false;
    if (UiSettingChanged(ctx, Item::dmOrientation)) UiRefreshLayoutLists(ctx);
    if (full != 0) SetAllChangeMarks(ctx, 1);

    for (SHORT i = 0; page->controls != nullptr && i < page->controlCount; ++i)
        RefreshControl(ctx, page, &page->controls[i], full != 0, repaint);

    SetAllChangeMarks(ctx, 0);
    if (page->window != nullptr) {
        for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            ControlEntry* owner = nullptr;
            if (IsBoundPageChild(page, child, &owner) && owner->window != child) InvalidateRect(child, nullptr, TRUE);
        }
    }
    MoveFocus(focus);
    w->frame.refreshBusy = 0;
}

ControlEntry* UiTrackPresetChange(SettingsContext* ctx, PageEntry* page, LONG remembered) {
    const LONG current = Logical(ctx, Item::zdmPresetNo);
    if (current == remembered) return nullptr;
    const SHORT slot = static_cast<SHORT>(current - kPresetSlotBase);
    UiLoadPresetByIndex(ctx, slot);
    CfgSetItemEncoded(ctx, Item::zdmPresetNo, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(slot + kPresetSlotBase)));
    ControlEntry* list = page ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_PRESET_ICONLIST) : nullptr;
    HWND listWindow = list && list->window ? list->window
                      : page && page->window ? GetDlgItem(page->window, Control::QXD_IDC_PRESET_ICONLIST)
                                             : nullptr;
    if (listWindow != nullptr) SendMessageW(listWindow, LB_SETCURSEL, static_cast<WPARAM>(slot), 0);
    UiRefreshPage(ctx, page, 1);
    return list;
}

// ---------------------------------------------------------------------------
// Lock pictures.

HWND UiFindLockPicture(PageEntry* page, ControlEntry* entry) {
    if (page == nullptr || page->window == nullptr || entry == nullptr) return nullptr;
    for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(child, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(entry) &&
            GetDlgCtrlID(child) != entry->controlId)
            return child;
    }
    return nullptr;
}

HWND UiPlaceLockPicture(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    (void)ctx;
    if (page == nullptr || page->window == nullptr || entry == nullptr || entry->window == nullptr) return nullptr;
    if (HWND existing = UiFindLockPicture(page, entry)) return existing;
    RECT r{};
    GetWindowRect(entry->window, &r);
    MapWindowPoints(nullptr, page->window, reinterpret_cast<POINT*>(&r), 2);
    int x = r.left - kLockPictureSize;
    int y = r.bottom - r.top <= kLockPictureSize ? r.bottom - kLockPictureSize : r.top;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    HWND picture = CreateWindowExW(0, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | SS_BITMAP,
                                   x, y, kLockPictureSize, kLockPictureSize, page->window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLockPictureId)), nullptr, nullptr);
    if (picture == nullptr) return nullptr;
    SetWindowPos(picture, entry->window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrW(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(entry));
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiLockPictureProc)));
    if (previous != &UiLockPictureProc) g_uiLockStaticProc = previous;
    return picture;
}

void UiRemoveLockPicture(PageEntry* page, ControlEntry* entry) {
    while (HWND picture = UiFindLockPicture(page, entry)) DestroyWindow(picture);
}

WNDPROC UiGetLockPictureBaseProc() { return g_uiLockStaticProc; }
