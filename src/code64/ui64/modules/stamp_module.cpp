// The stamp, overlay and margin module: the stamp list and its dialogs, the font combos, the
// compact margin dialog and the enable rules of the stamp buttons.
#include "modules/stamp_module.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "entry/ui_messages.h"
#include "model/node_queries.h"
#include "modules/module_hooks.h"
#include "modules/stamp_previews.h"
#include "modules/truetype_module.h"
#include "qsvl/capabilities.h"
#include "qsvl/model_image.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/units.h"
#include "store/resource_text.h"
#include "settings/history.h"
#include "settings/page_table.h"
#include "settings/setting_rules.h"
#include "setup/stamp_lists.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "store/context_paths.h"
#include "store/presets.h"
#include "store/stamps.h"
#include "table_ids.h"

namespace {

constexpr LONG kModuleRow = 1;
constexpr DWORD kHiddenMask = 0x3;    // state bits 0-1: the hidden code
constexpr DWORD kDisabledMask = 0xC;  // state bits 2-3: the disabled code
constexpr DWORD kDisabledCode = 0x4;
// Change flags share their low 16 bits as one slot for an id: a control id with
// kUiChangeRunControlActions, a title's text id with kUiChangeDialogTitle. There is room for one
// id, so one request at a time can wait for the next dialog.
constexpr DWORD kLowBits = 0xFFFF;
constexpr DWORD kDialogMode = 4;      // UiShowDialog's sheet page flags of a modal dialog
// Longest font name taken over, in characters; buffers add one for the terminating zero.
constexpr size_t kFontNameChars = 32;

// Controls the margin dialog hides on products without its edge, crop and creep options.
constexpr WORD kMarginOptionControls[] = {
    Control::QXD_IDC_MARGIN_GROUP_EDGECORNER,
    Control::QXD_IDC_MARGIN_BMP_EDGECORNER,
    Control::QXD_IDC_MARGIN_CHOICE_EDGECORNER,
    Control::QXD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER,
    Control::QXD_IDC_MARGIN_GROUP_CREEP,
    Control::QXD_IDC_MARGIN_STATIC_CREEP_INSIDE_PAGE,
    Control::QXD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE,
    Control::QXD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE,
    Control::QXD_IDC_MARGIN_STATIC_RANGE_CREEP_INSIDE_PAGE,
    Control::QXD_IDC_MARGIN_STATIC_CREEP_OUTSIDE_PAGE,
    Control::QXD_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE,
    Control::QXD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE,
    Control::QXD_IDC_MARGIN_STATIC_RANGE_CREEP_OUTSIDE_PAGE,
    Control::QXD_IDC_MARGIN_CHOICE_CROPS,
    Control::QXD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE,
    Control::QXD_IDC_MARGIN_BMP_CREEP,
    Control::QXD_IDC_MARGIN_CHOICE_EDGE_CORNER,
};

// What a new-stamp or modify button opens: the stamp kind, its name control and dialog, the
// default button whose node actions clear a new stamp, the title of the modify dialog.
struct StampDialog {
    DWORD kind;
    WORD nameControl;
    WORD dialog;
    WORD defaultButton;
    // Travels to the dialog in the low 16 bits of the change flags, so the id has to fit in
    // 0xFFFF.
    UINT modifyTitle;
};
// Searched by kind when a button opens a dialog, and by dialog when the page starts. A new stamp
// kind needs its row here; without one its name reads as kUiStampReadError and the modify button
// opens nothing for it.
constexpr StampDialog kStampDialogs[] = {
    {kUiStampKindText, Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, Page::QXD_IDD_DIALOG_STAMP_CHAR,
     Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT, kUiTitleModifyTextStamp},
    {kUiStampKindImage, Control::QXD_IDC_STAMP_IMAGE_EDIT_NAME, Page::QXD_IDD_DIALOG_STAMP_IMAGE,
     Control::QXD_IDC_STAMP_IMAGE_BUTTON_DEFAULT, kUiTitleModifyImageStamp},
    {kUiStampKindOverlay, Control::QXD_IDC_OVERLAY_EDIT_NAME, Page::QXD_IDD_DIALOG_OVERLAY,
     Control::QXD_IDC_OVERLAY_BUTTON_DEFAULT, kUiTitleModifyOverlay},
};

// Null for a kind without a row, which StampEdited takes as a sign that no stamp is loaded yet.
// The pointer goes into the constant table, so it stays valid and nobody frees it.
const StampDialog* DialogOfKind(DWORD kind) {
    for (const StampDialog& d : kStampDialogs)
        if (d.kind == kind) return &d;
    return nullptr;
}

// The texts the stamp dialogs start empty with when a new stamp is made.
constexpr WORD kStampTextControls[] = {
    Control::QXD_IDC_STAMP_CHAR_EDIT_NAME, Control::QXD_IDC_STAMP_IMAGE_EDIT_NAME, Control::QXD_IDC_OVERLAY_EDIT_NAME,
    Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, Control::QXD_IDC_OVERLAY_EDIT_FILE,
};

// The edit page and the three stamp dialogs share UiStampItemHook; the margin and copy-protect
// dialogs have hooks of their own.
bool IsStampPage(const PageEntry* page) {
    return UiIsPage(page, Page::QXD_IDD_EDIT) || UiIsPage(page, Page::QXD_IDD_DIALOG_STAMP_CHAR) ||
           UiIsPage(page, Page::QXD_IDD_DIALOG_STAMP_IMAGE) || UiIsPage(page, Page::QXD_IDD_DIALOG_OVERLAY);
}

// A WM_COMMAND is the control's own when its low word is the control's id.
bool OwnCommand(const ControlEntry* entry, UINT message, WPARAM wParam) {
    // The high word of wParam carries the notification code and is not looked at here; each
    // handler tests it where it matters. Page-level messages have no entry and so never count as a
    // control's own command.
    return message == WM_COMMAND && entry != nullptr && LOWORD(wParam) == entry->controlId;
}

// Raises a change-flag bit with an id in the low 16 bits (replacing the low bits there were).
void RaiseWithId(SettingsContext* ctx, DWORD bit, DWORD id) {
    // The old id goes first so that its bits cannot mix with the new one: 0x0012 left standing
    // under 0x0021 would read as 0x0033. The mask in the next call keeps an oversized id from
    // raising flag bits by accident.
    CfgClearChangeFlags(ctx, kLowBits);
    CfgRaiseChangeFlags(ctx, bit | (id & kLowBits));
}

// Lets the enable rule find the list without having the edit page at hand. The result can be null,
// and its window may be missing or already destroyed, so the caller has to test both.
ControlEntry* StampList(SettingsContext* ctx) {
    PageEntry* edit = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_EDIT));
    return edit != nullptr ? CfgFindControlByCtrlId(ctx, edit, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE) : nullptr;
}

// A missing window counts as an empty list, so loops over the rows simply do not run.
LRESULT Rows(HWND combo) { return combo != nullptr ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0; }
// CB_ERR is -1, so callers test for a selection with row >= 0.
LRESULT Selection(HWND combo) { return combo != nullptr ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR; }

// Makes the item data of each row its own index again. Inserting or deleting shifts the rows but
// not their data: after row 3 of 6 is deleted, the new row 3 still carries 4. Run it after each
// such change.
void ResetItemData(HWND combo) {
    const LRESULT n = Rows(combo);
    for (LRESULT i = 0; i < n; ++i) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), i);
}

// Compares the whole text and respects case, unlike the combo box's own CB_FINDSTRINGEXACT, which
// ignores case. With duplicates the first row wins; CB_ERR when no row matches.
LRESULT FindRow(HWND combo, const std::u16string& text) {
    const LRESULT n = Rows(combo);
    for (LRESULT i = 0; i < n; ++i)
        if (UiListRowText(combo, i) == text) return i;
    return CB_ERR;
}

// The name of the current stamp, read through its dialog's name control.
std::u16string StampName(SettingsContext* ctx, DWORD kind) {
    // The name belongs to the stamp now in the settings, so the stamp has to be loaded and `kind`
    // has to be its kind; another kind would read another dialog's name control.
    const StampDialog* d = DialogOfKind(kind);
    if (d == nullptr) return kUiStampReadError;
    // The text buffer is shared by the whole sheet and overwritten by the next reader. It is
    // emptied first, so a read that writes nothing gives an empty name, and the return makes a
    // copy that outlives the next use.
    WCHAR* text = ctx->work->textBuffer;
    text[0] = 0;
    UiGetControlText(ctx, d->nameControl, text);
    return text;
}

DWORD CurrentKind(SettingsContext* ctx) { return static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmWmKind)); }

// Reads a string setting through the shared text buffer and returns a copy. An unknown setting
// gives an empty string, not the text left from an earlier read.
std::u16string TextSetting(SettingsContext* ctx, DWORD setting) {
    WCHAR* text = ctx->work->textBuffer;
    text[0] = 0;
    if (ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(setting))) CfgGetItemString(ctx, d, text);
    return text;
}

// An unknown setting id is skipped silently, so callers cannot tell from this call whether the
// name was stored.
void SetTextSetting(SettingsContext* ctx, DWORD setting, const std::u16string& name) {
    if (ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(setting))) CfgSetItemString(ctx, d, name.c_str());
}

// The buffer starts as zeros and has one character more than the longest name; if no name is
// written the result is empty, and SelectFace then falls back to row 0.
std::u16string DefaultFontName(SettingsContext* ctx) {
    WCHAR name[kFontNameChars + 1] = {};
    StoGetDefaultFontName(ctx, name);
    return name;
}

// Selects the row in the combo and as the control's value.
void SelectRow(SettingsContext* ctx, ControlEntry* combo, LRESULT row) {
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so no command handler would store the
    // row; the control's value has to be set here alongside the visible selection.
    UiSetControlValue(ctx, combo, static_cast<LONG>(row));
    SendMessageW(combo->window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Selects the first row reading `name` (row 0 when none does) and makes the font setting the
// selected row's text.
void SelectFace(SettingsContext* ctx, ControlEntry* combo, DWORD setting, const std::u16string& name) {
    // The setting takes the text of the row really selected, not `name`: if `name` is missing from
    // the list, row 0's face is stored, so setting and combo agree. An empty list fails the range
    // test below and leaves the setting as it was.
    LRESULT row = FindRow(combo->window, name);
    if (row < 0) row = 0;
    SelectRow(ctx, combo, row);
    if (row < Rows(combo->window)) SetTextSetting(ctx, setting, UiListRowText(combo->window, row));
}

// ---- The stamp list of the edit page. ----

int FillStampList(SettingsContext* ctx, ControlEntry* list) {
    HWND combo = list->window;
    // Filled once per page instance: a list that has rows keeps them.
    if (combo == nullptr || Rows(combo) > 0) return 1;
    // Bounds the count that comes from the store: a negative one gives no rows, one above
    // kUiStampMax is cut to it.
    const LONG count = std::clamp<LONG>(StoReadStampCount(ctx), 0, kUiStampMax);
    // The loop reads each name by loading that stamp into the current settings, overwriting the
    // one in use. The push here and the pop after the loop bracket these loads; keep every load
    // between the two.
    CfgPushDevmodeHistory(ctx);
    for (LONG i = 0; i < count; ++i) {
        StoLoadStamp(ctx, i);
        UiSetControlValue(ctx, list, i);
        // The kind is read after the load because it decides which name control holds this stamp's
        // name.
        const std::u16string name = StampName(ctx, CurrentKind(ctx));
        const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // Each row's item data is its own index, the same rule ResetItemData restores later.
        // CB_ADDSTRING answers a negative value when the row could not be added; such a row gets
        // no data.
        if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), row);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
    // The list's value is read only after the pop, since the loop had set it to each row in turn.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(UiGetControlValue(ctx, list)), 0);
    return 1;
}

// Choosing a row loads that stamp into the settings and makes the row the list's value before the
// normal command handling runs, so that handling already sees the new stamp. Other notifications,
// such as the list dropping down, return 0 untouched.
int StampChosen(SettingsContext* ctx, PageEntry* page, ControlEntry* list, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    const LRESULT row = Selection(list->window);
    if (row >= 0) {
        StoLoadStamp(ctx, static_cast<LONG>(row));
        UiSetControlValue(ctx, list, static_cast<LONG>(row));
    }
    UiDispatchControlCommand(ctx, page, list, wParam, lParam);
    return 1;
}

// Acts only when the box and its setting differ. With the box ticked and the setting still 0, the
// selected row's stamp is loaded first and the command dispatched after; clearing the box only
// dispatches.
int StampSwitched(SettingsContext* ctx, PageEntry* page, ControlEntry* box, WPARAM wParam, LPARAM lParam) {
    const bool checked = SendMessageW(box->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool on = UiGetControlValue(ctx, box) != 0;
    // Box and setting already agree, so there is no switch to carry out and no stamp is reloaded
    // over the current settings.
    if (checked == on) return 0;
    if (checked) {
        ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
        const LRESULT row = list != nullptr ? Selection(list->window) : CB_ERR;
        // Without a selected row nothing is loaded, yet the command below still goes through and
        // the box can be switched on. StampEdited covers the resulting case of a stamp of no kind.
        if (row >= 0) {
            StoLoadStamp(ctx, static_cast<LONG>(row));
            UiSetControlValue(ctx, list, static_cast<LONG>(row));
        }
    }
    UiDispatchControlCommand(ctx, page, box, wParam, lParam);
    return 1;
}

// Asks first, then removes the row from the combo and the entry from the store under the same
// index, and loads a remaining stamp. Each path returns 1, refusals included, so the command
// counts as handled.
int StampDeleted(SettingsContext* ctx, PageEntry* page) {
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    if (list == nullptr || list->window == nullptr) return 1;
    HWND combo = list->window;
    const LRESULT row = Selection(combo);
    // The first kUiStampFixedRows rows cannot be deleted. The enable rule in StampButtonState uses
    // the same limit to grey the button; this test holds for a command that arrives all the same.
    if (row < kUiStampFixedRows) {
        UiMessageBoxId(ctx, page->window, kUiMsgStampFixed);
        return 1;
    }
    ControlEntry* overlay = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_BUTTON_OVERLAY);
    // Compares the whole two-bit hidden code with 1, so codes 2 and 3 do not count as hidden here.
    // The answer only picks the wording of the question.
    const bool overlayHidden = overlay != nullptr && (overlay->stateFlags & kHiddenMask) == 1;
    const UINT question = overlayHidden ? kUiMsgStampDeleteNoOverlay : kUiMsgStampDelete;
    if (UiMessageBoxOkCancel(ctx, page->window, question) != IDOK) return 1;

    SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(row), 0);
    // Row number and stamp slot are the same number, so the combo row and the store entry have to
    // go together; removing just one would leave every later name pointing at its neighbour's
    // stamp.
    UiDeleteStampEntry(ctx, static_cast<DWORD>(row));
    ResetItemData(combo);
    // The list's value may now lie past the end: with 6 rows and value 5, deleting row 5 leaves
    // rows 0 to 4, so the value falls back to 0. The stamp of the resulting row is loaded so that
    // settings and list match.
    LONG s = UiGetControlValue(ctx, list);
    if (s < 0 || s >= Rows(combo)) s = 0;
    StoLoadStamp(ctx, s);
    UiSetControlValue(ctx, list, s);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(s), 0);
    InvalidateRect(combo, nullptr, TRUE);
    // After a deletion the stamp box's value is set to 0, so the stamp loaded above is not applied
    // until the user ticks the box again.
    if (ControlEntry* box = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_CHOICE_STAMP))
        UiSetControlValue(ctx, box, 0);
    return 1;
}

// Redraws the modify and new-stamp buttons after an edit; controls that this page lacks, or whose
// window does not exist, are passed over.
void RepaintStampButtons(SettingsContext* ctx, PageEntry* page) {
    for (WORD id : {Control::QXD_IDC_EDIT_BUTTON_STAMP, Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP,
                    Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP, Control::QXD_IDC_EDIT_BUTTON_OVERLAY})
        if (ControlEntry* e = CfgFindControlByCtrlId(ctx, page, id); e != nullptr && e->window != nullptr)
            InvalidateRect(e->window, nullptr, TRUE);
}

// The new-stamp and modify buttons: the stamp's dialog, and when it was accepted the row
// added or renamed, selected and the stamp stored in its slot.
int StampEdited(SettingsContext* ctx, PageEntry* page, WORD button) {
    ControlEntry* list = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    if (list == nullptr || list->window == nullptr) return 1;
    HWND combo = list->window;
    UiFrameState& frame = ctx->work->frame;
    // The default-stamp marker below is written only where the setting-lock feature is on: 1 when
    // a stamp is modified, 0 when a new text stamp is made.
    const bool locks = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
    // Stays CB_ERR until a row is known; the store step at the end needs row >= 0, so a path that
    // finds no row saves nothing.
    LRESULT row = CB_ERR;

    if (button == Control::QXD_IDC_EDIT_BUTTON_STAMP) {
        row = Selection(combo);
        if (Rows(combo) > 0 && row >= 0) {
            if (locks) CfgSetItemValue(ctx, Item::wdmWorkFuncValidDefaultStamp, 1);
            // The button is grey while the stamp box is clear, and ticking the box loads the
            // chosen row's stamp; a stamp of no kind (a setting from elsewhere with the box on
            // and no stamp loaded) is loaded here, so that its own dialog opens on it.
            if (DialogOfKind(CurrentKind(ctx)) == nullptr) {
                StoLoadStamp(ctx, static_cast<LONG>(row));
                UiSetControlValue(ctx, list, static_cast<LONG>(row));
            }
            // The kind is read again because the load above may have changed it.
            if (const StampDialog* d = DialogOfKind(CurrentKind(ctx))) {
                // The title request must be raised before the dialog opens: StampPageStarts picks
                // it up at the dialog's WM_INITDIALOG and clears it.
                RaiseWithId(ctx, kUiChangeDialogTitle, d->modifyTitle);
                UiShowDialog(ctx, kDialogMode, d->dialog, page->window);
                if (frame.commitFlag != 0) {
                    const std::u16string name = StampName(ctx, d->kind);
                    // A combo row cannot be renamed in place. The new name goes in at `row`, which
                    // pushes the old one to row + 1, where the next call deletes it: for row 2 the
                    // old name moves to 3 and goes. Inserting before deleting keeps the position,
                    // and so the slot.
                    SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(name.c_str()));
                    SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(row + 1), 0);
                }
            } else {
                // No dialog was opened, so an acceptance left over from an earlier one must not
                // lead to a save below.
                frame.commitFlag = 0;
            }
        }
    } else {
        const DWORD kind = button == Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP    ? kUiStampKindText
                           : button == Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP ? kUiStampKindImage
                                                                               : kUiStampKindOverlay;
        // Never null here, as each of the three kinds chosen above has a row in kStampDialogs.
        const StampDialog* d = DialogOfKind(kind);
        // A full list takes no new stamp (its buttons are disabled; a command sent anyway).
        if (Rows(combo) >= kUiStampMax) return 1;
        if (kind == kUiStampKindText && locks) CfgSetItemValue(ctx, Item::wdmWorkFuncValidDefaultStamp, 0);
        // Asks StampPageStarts to run the dialog's default-button actions and empty the texts, so
        // the new stamp does not start with the values of the one currently loaded.
        RaiseWithId(ctx, kUiChangeRunControlActions, d->defaultButton);
        UiShowDialog(ctx, kDialogMode, d->dialog, page->window);
        if (frame.commitFlag != 0) {
            // The kind is set before the name is read and before the save below, so that the
            // stored stamp carries the kind of the button pressed.
            CfgSetItemValue(ctx, Item::zdmWmKind, kind);
            const std::u16string name = StampName(ctx, kind);
            // The row the combo answers becomes the stamp's slot in the save below; a negative
            // answer means no row was added, and then nothing is saved.
            row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            if (row >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        }
    }

    // Shared end of both paths, reached with an accepted dialog and a valid row. The selection is
    // set again because replacing a row removes the selected one, and the item data is renewed
    // because inserted rows start without their index.
    if (Rows(combo) > 0 && row >= 0 && frame.commitFlag != 0) {
        UiSetControlValue(ctx, list, static_cast<LONG>(row));
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        StoSaveStamp(ctx, static_cast<LONG>(row));
        ResetItemData(combo);
    }
    RepaintStampButtons(ctx, page);
    return 1;
}

// Page-level WM_INITDIALOG of the stamp pages: the requests the buttons left for this dialog.
void StampPageStarts(SettingsContext* ctx, PageEntry* page) {
    // A copy taken before any clearing: the id in its low bits is still needed after the request's
    // flag has been cleared.
    const DWORD flags = CfgGetChangeFlags(ctx);
    if (flags & kUiChangeRunControlActions) {
        // Cleared at once, so that the request serves this dialog and is not repeated by the next
        // stamp page that starts.
        CfgClearChangeFlags(ctx, kUiChangeRunControlActions);
        ControlEntry* control = CfgFindControlByCtrlId(ctx, page, static_cast<WORD>(flags & kLowBits));
        if (control != nullptr && control->node != nullptr)
            if (const NodeConditionBlock* block = MdlNodeBlock(control->node))
                UiRunNodeActions(ImgPtr(block, kBlkTransact), ctx);
        for (WORD id : kStampTextControls) UiSetControlText(ctx, id, u"");
        // A new stamp starts with the face of the dialog's own font. GetObjectW answers the number
        // of bytes it filled, and the name is taken only from a complete record; otherwise the
        // font setting stays as it is.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(page->window, WM_GETFONT, 0, 0));
        LOGFONTW logical{};
        if (font != nullptr && GetObjectW(font, sizeof logical, &logical) == sizeof logical)
            SetTextSetting(ctx, Item::wdmWmFontName, logical.lfFaceName);
    }
    if (flags & kUiChangeDialogTitle) {
        CfgClearChangeFlags(ctx, kUiChangeDialogTitle);
        WCHAR* title = ctx->work->textBuffer;
        title[0] = 0;
        CfgLoadResourceText(ctx, flags & kLowBits, title, static_cast<int>(kUiControlTextChars), FALSE);
        // If no title text could be loaded, the dialog keeps the caption of its template.
        if (title[0] != 0) SetWindowTextW(page->window, title);
    }
    // The dialog opened decides the kind. The edit page is not in the table, so starting it leaves
    // the kind of the loaded stamp alone.
    for (const StampDialog& d : kStampDialogs)
        if (UiIsPage(page, d.dialog)) CfgSetItemValue(ctx, Item::zdmWmKind, d.kind);
}

// ---- Event 3: the enable rules of the stamp buttons. ----

LONG StampButtonState(CfgControlStateEvent* e, SettingsContext* ctx) {
    if (e == nullptr || e->control == nullptr) return 0;
    const WORD id = e->control->controlId;
    const bool del = id == Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL;
    const bool add = id == Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP || id == Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP ||
                     id == Control::QXD_IDC_EDIT_BUTTON_OVERLAY;
    // Other controls are left undecided with their state bits untouched; 0 tells that this rule
    // had nothing to do with them.
    if (!del && !add) return 0;
    ControlEntry* list = StampList(ctx);
    HWND combo = list != nullptr ? list->window : nullptr;
    // Without a living list window the rule does not disable anything. Delete is greyed on the
    // fixed rows, the new-stamp buttons once the list holds kUiStampMax rows.
    const bool disable = combo != nullptr && IsWindow(combo) &&
                         (del ? Selection(combo) < kUiStampFixedRows : Rows(combo) >= kUiStampMax);
    if (disable) {
        // Only the disabled code is replaced and the hidden code stays: 0xD becomes 0x5. Marking
        // the event as answered settles the state here.
        e->control->stateFlags = (e->control->stateFlags & ~kDisabledMask) | kDisabledCode;
        e->answered = 1;
    } else {
        // Undecided: the code this rule set goes; the model's conditions decide, and a button
        // without a model node (which keeps its code) is enabled again.
        e->control->stateFlags &= ~kDisabledMask;
    }
    return 1;
}


constexpr UINT kLengthRangeMetricText = 13850;  // "(%s to %s mm)"
constexpr UINT kLengthRangeInchText = 13851;    // "(%s to %s in)"
constexpr int kRangeTextChars = 128;
constexpr int kRangeNumberChars = 32;

// The divisor has to match the unit the value is converted to: 10 for metric and 100 for inches.
// Both choices ask CfgIsMetricUnit, as does the choice of the range text.
std::u16string DisplayLength(SettingsContext* ctx, LONG master) {
    WCHAR number[kRangeNumberChars] = {};
    CfgFormatFixedPoint(number, CfgIsMetricUnit(ctx) ? 10 : 100, CfgMasterToDisplayUnits(ctx, 0, master), ctx);
    return number;
}
}  // namespace

std::u16string UiLengthRangeText(SettingsContext* ctx, LONG low, LONG high) {
    WCHAR format[kRangeTextChars] = {};
    CfgLoadResourceText(ctx, CfgIsMetricUnit(ctx) ? kLengthRangeMetricText : kLengthRangeInchText, format,
                        kRangeTextChars, FALSE);
    std::u16string text = format;
    // Each pass replaces the first "%s" still standing, so low must come before high: "(%s to %s
    // mm)" with 5 and 30 becomes "(5 to %s mm)", then "(5 to 30 mm)". A text with fewer than two
    // marks, an empty one included, gives an empty result instead of half a range.
    for (const std::u16string& end : {DisplayLength(ctx, low), DisplayLength(ctx, high)}) {
        const size_t at = text.find(u"%s");
        if (at == std::u16string::npos) return {};
        text.replace(at, 2, end);
    }
    return text;
}

// ---- Hooks of the module's row. ----

LONG UiStampModuleItemHook(SettingsContext* ctx, void* message, void*) {
    // Sorts a message by page and hands it to that page's hook. A null control means a message for
    // the page itself. Commands of other controls are dropped before the margin and copy-protect
    // hooks, which do not check the id themselves; UiStampItemHook does its own check.
    auto* m = static_cast<UiItemMessage*>(message);
    if (ctx == nullptr || ctx->work == nullptr || m == nullptr || m->page == nullptr) return 0;
    if (IsStampPage(m->page)) return UiStampItemHook(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    if (UiIsPage(m->page, Page::QXD_IDD_DIALOG_MARGIN)) {
        if (m->control == nullptr) {
            // Done once, at the dialog's start, and only on products without the margin options;
            // the answer stays 0, so the page's normal start goes on.
            if (m->message == WM_INITDIALOG && !CfgTestFeatureBit(kUiFeatureBitMarginOptions))
                UiCompactMarginDialog(m->page->window);
            return 0;
        }
        if (m->message == WM_COMMAND && !OwnCommand(m->control, m->message, m->wParam)) return 0;
        return UiMarginItemHook(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    }
    if (UiIsPage(m->page, Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT)) {
        if (m->control == nullptr) return 0;
        if (m->message == WM_COMMAND && !OwnCommand(m->control, m->message, m->wParam)) return 0;
        return UiCopyProtectItemHook(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    }
    return 0;
}

LONG UiStampModuleEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    if (ctx == nullptr || param == nullptr) return 0;
    // The event number decides the type behind `param`, so each cast is valid only under its own
    // test.
    if (event == kEventControlState) {
        return StampButtonState(static_cast<CfgControlStateEvent*>(param), ctx);
    }
    if (event == kEventPictureLens) {
        auto* lens = static_cast<UiPictureLensEvent*>(param);
        // Both painters are called for every lens event, whichever control it concerns.
        UiPaintStampZoomLens(ctx, lens->control, lens->marginA, lens->marginB, lens->dc, lens->rect);
        UiPaintCopyProtectZoomLens(ctx, lens->control, lens->marginA, lens->marginB, lens->dc, lens->rect);
        return 1;
    }
    return 0;
}

int UiStampItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    // Page-level messages have no control; the start of the page collects the requests that
    // StampEdited left in the change flags, and 0 lets the normal handling continue.
    if (entry == nullptr) {
        if (message == WM_INITDIALOG) StampPageStarts(ctx, page);
        return 0;
    }
    if (message == WM_COMMAND && !OwnCommand(entry, message, wParam)) return 0;
    const bool command = message == WM_COMMAND;
    switch (entry->controlId) {
        case Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE:
            if (message == WM_INITDIALOG) return FillStampList(ctx, entry);
            return command ? StampChosen(ctx, page, entry, wParam, lParam) : 0;
        case Control::QXD_IDC_EDIT_CHOICE_STAMP:
            return command ? StampSwitched(ctx, page, entry, wParam, lParam) : 0;
        case Control::QXD_IDC_EDIT_BUTTON_DEFAULT:
            if (!command) return 0;
            // The command runs first because it can change the stamp id in the settings; the stamp
            // is then loaded by the id found there afterwards.
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            StoLoadStamp(ctx, static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmWmID)));
            return 1;
        case Control::QXD_IDC_EDIT_BUTTON_STAMP_DEL: return command ? StampDeleted(ctx, page) : 0;
        case Control::QXD_IDC_EDIT_BUTTON_STAMP:
        case Control::QXD_IDC_EDIT_BUTTON_CHARSTAMP:
        case Control::QXD_IDC_EDIT_BUTTON_IMAGESTAMP:
        case Control::QXD_IDC_EDIT_BUTTON_OVERLAY: return command ? StampEdited(ctx, page, entry->controlId) : 0;
        case Control::QXD_IDC_STAMP_CHAR_CHOICE_FONT:
            if (message == WM_INITDIALOG) return UiFillFontCombo(ctx, page, entry, Item::wdmWmFontName);
            return command ? UiStoreFontSelection(ctx, page, entry, Item::wdmWmFontName) : 0;
        case Control::QXD_IDC_STAMP_CHAR_BUTTON_DEFAULT:
            if (!command) return 0;
            // The default actions run before the font combo is reset, so that the combo shows the
            // face that belongs to the settings they leave.
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            return UiResetFontCombo(ctx, page, entry, Item::wdmWmFontName, Control::QXD_IDC_STAMP_CHAR_CHOICE_FONT);
        default: return 0;
    }
}

int UiMarginItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    if (ctx == nullptr || page == nullptr || entry == nullptr) return 0;
    switch (entry->controlId) {
        case Control::QXD_IDC_MARGIN_EDIT_FACE_MM:
        case Control::QXD_IDC_MARGIN_EDIT_BACK_MM:
        case Control::QXD_IDC_MARGIN_EDIT_MARGIN:
        case Control::QXD_IDC_MARGIN_EDIT_MARGIN_TB:
            // Reacts both while typing and on leaving the field. The value is stored by the
            // dispatch first, then the page is refreshed so that dependent controls show it.
            if (message != WM_COMMAND || (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE)) return 0;
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            UiRefreshPage(ctx, page, 1);
            return 1;
        case Control::QXD_IDC_MARGIN_BUTTON_DEFAULT:
            if (message != WM_COMMAND) return 0;
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            return UiResetFontCombo(ctx, page, entry, Item::zdmHFFontName, Control::QXD_IDC_HF_CHOICE_FONT);
        case Control::QXD_IDC_HF_CHOICE_FONT:
            if (message == WM_INITDIALOG) return UiFillFontCombo(ctx, page, entry, Item::zdmHFFontName);
            return message == WM_COMMAND ? UiStoreFontSelection(ctx, page, entry, Item::zdmHFFontName) : 0;
        default: return 0;
    }
}

int UiCopyProtectItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    if (ctx == nullptr || page == nullptr || entry == nullptr) return 0;
    if (entry->controlId == Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT) {
        if (message == WM_INITDIALOG) return UiFillFontCombo(ctx, page, entry, Item::zdmCopyProtectFontName);
        return message == WM_COMMAND ? UiStoreFontSelection(ctx, page, entry, Item::zdmCopyProtectFontName) : 0;
    }
    if (entry->controlId == Control::QXD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT && message == WM_COMMAND) {
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        return UiResetFontCombo(ctx, page, entry, Item::zdmCopyProtectFontName,
                                Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT);
    }
    return 0;
}

// Shrinks the margin dialog for products without the edge, crop and creep options: the option
// controls are collapsed, the button row moves up to the marker control, and the dialog loses the
// height between them. It measures the template's layout, so it should run once per dialog.
// Without the marker or the OK button nothing is moved.
void UiCompactMarginDialog(HWND dialog) {
    HWND marker = GetDlgItem(dialog, Control::QXD_IDC_MARGIN_STATIC_POINT);
    HWND ok = GetDlgItem(dialog, IDOK);
    if (dialog == nullptr || marker == nullptr || ok == nullptr) return;
    RECT r{};
    GetWindowRect(marker, &r);
    // Kept in screen coordinates, as okTop below is, because the two are subtracted; `r` itself is
    // turned into client coordinates for moving child windows.
    const LONG markerBottom = r.bottom;
    UiScreenToClientRect(dialog, &r);
    for (WORD id : kMarginOptionControls)
        if (HWND control = GetDlgItem(dialog, id)) MoveWindow(control, r.left, r.top, 1, 1, TRUE);

    RECT okRect{};
    // Measured before the loop moves the buttons; afterwards the old position of the row would be
    // lost.
    GetWindowRect(ok, &okRect);
    const LONG okTop = okRect.top;
    for (int id : {IDOK, IDCANCEL, IDHELP, static_cast<int>(Control::QXD_IDC_MARGIN_BUTTON_DEFAULT)}) {
        HWND button = GetDlgItem(dialog, id);
        if (button == nullptr) continue;
        RECT b{};
        GetWindowRect(button, &b);
        UiScreenToClientRect(dialog, &b);
        // Each button keeps its column and size and changes only its top, so the row stays in
        // order. Buttons the dialog lacks are skipped.
        MoveWindow(button, b.left, r.top, b.right - b.left, b.bottom - b.top, TRUE);
    }
    HWND unit = GetDlgItem(dialog, Control::QXD_IDC_MARGIN_BUTTON_UNIT);
    HWND form = GetDlgItem(dialog, Control::QXD_IDC_HF_STATIC_STR_FORM);
    if (unit != nullptr && form != nullptr) {
        RECT u{};
        RECT f{};
        GetWindowRect(unit, &u);
        GetWindowRect(form, &f);
        UiScreenToClientRect(dialog, &u);
        UiScreenToClientRect(dialog, &f);
        // The unit button takes the top of the form-string control and keeps its own column and
        // size.
        MoveWindow(unit, u.left, f.top, u.right - u.left, u.bottom - u.top, TRUE);
    }

    RECT self{};
    GetWindowRect(dialog, &self);
    // Under its owner, one button height below the owner's top; alone it keeps its place.
    RECT anchor = self;
    LONG drop = 0;
    // For a dialog GetParent answers its owner. With an owner at top 100 and an OK button 23 high,
    // the dialog's top goes to 123; its left edge lines up with the owner's.
    if (HWND parent = GetParent(dialog)) {
        GetWindowRect(parent, &anchor);
        drop = okRect.bottom - okRect.top;
    }
    // The height shrinks by the gap between marker and button row: with the marker's bottom at 300
    // and OK's top at 420, a dialog 500 high becomes 380.
    MoveWindow(dialog, anchor.left, anchor.top + drop, self.right - self.left,
               self.bottom - self.top - (okTop - markerBottom), TRUE);
}

// Refills the combo from the installed screen fonts and selects the face named in the setting. A
// face found in the list leaves the setting as it is; a missing one is replaced in the setting
// too, through SelectFace.
int UiFillFontCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* combo, DWORD fontSetting) {
    if (ctx == nullptr || ctx->work == nullptr || combo == nullptr || combo->window == nullptr) return 0;
    HWND window = combo->window;
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    UiEnumScreenTrueTypeFaces(ctx, window);
    const std::u16string current = TextSetting(ctx, fontSetting);
    // The rows were added by the enumeration, so their item data is set to their indexes only now.
    ResetItemData(window);
    // A face the screen does not list gives way to the driver's default face.
    const LRESULT row = FindRow(window, current);
    if (row >= 0)
        SelectRow(ctx, combo, row);
    else
        SelectFace(ctx, combo, fontSetting, DefaultFontName(ctx));
    UiShowControlValue(ctx, page, combo);
    return 1;
}

// Stores the choice twice, as the control's row and as the face name. The name is what lasts,
// since row numbers depend on the fonts found when the combo was filled. Without a selection both
// stay unchanged.
int UiStoreFontSelection(SettingsContext* ctx, PageEntry*, ControlEntry* combo, DWORD fontSetting) {
    if (ctx == nullptr || ctx->work == nullptr || combo == nullptr || combo->window == nullptr) return 0;
    const LRESULT row = Selection(combo->window);
    if (row < 0) return 1;
    UiSetControlValue(ctx, combo, static_cast<LONG>(row));
    SetTextSetting(ctx, fontSetting, UiListRowText(combo->window, row));
    return 1;
}

// Brings the font combo and its setting back to the default face after a default button. When the
// setting lock is on and the defaults are locked, the margin and copy-protect dialogs keep the
// face now in their setting instead, cut to 32 characters. Call it after the button's command was
// dispatched, as that may change the setting it reads.
int UiResetFontCombo(SettingsContext* ctx, PageEntry* page, ControlEntry*, DWORD fontSetting, DWORD comboId) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    ControlEntry* combo = CfgFindControlByCtrlId(ctx, page, static_cast<WORD>(comboId));
    if (combo == nullptr || combo->window == nullptr) return 1;
    std::u16string wanted;
    const bool locked = CfgIsFeatureEnabled(ctx, kFeatureSettingLock) && CfgIsDefaultLocked(ctx);
    if (locked && UiIsPage(page, Page::QXD_IDD_DIALOG_MARGIN))
        wanted = TextSetting(ctx, Item::zdmHFFontName).substr(0, kFontNameChars);
    else if (locked && UiIsPage(page, Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT))
        wanted = TextSetting(ctx, Item::zdmCopyProtectFontName).substr(0, kFontNameChars);
    else
        wanted = DefaultFontName(ctx);
    SelectFace(ctx, combo, fontSetting, wanted);
    return 1;
}

// Converts both corners in place from screen to client coordinates of `window`, as MoveWindow
// needs them for a child. The answer is 1 in each case, and a null rectangle is simply ignored.
int UiScreenToClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return 1;
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(window, &topLeft);
    ScreenToClient(window, &bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return 1;
}
