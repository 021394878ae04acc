// The change of the user code through the input and confirmation dialogs. The input box is
// bound to the job's user code (zdmUserCode): the dialog launcher keeps the device mode as it
// was before the dialog, so a cancelled dialog leaves the code as it was. The page's own code
// (zdmLogCode, with its tick zdmLogCodeUse) takes the accepted code only after both dialogs
// said yes; the sheet's OK then stores it on the page's one path (user preference INI, printer
// data, job-control component).
#include "modules/user_code_dialogs.h"

#include <string>

#include <platform/prsht.h>

#include "entry/ui_messages.h"
#include "qsvl/settings.h"
#include "settings/page_table.h"
#include "setup/job_control.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "table_ids.h"

namespace {

// The code typed into the input dialog, as its setting holds it.
std::u16string TypedCode(SettingsContext* ctx) {
    WCHAR text[kUiControlTextChars] = {};
    if (!UiGetControlText(ctx, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE, text)) return {};
    return text;
}

// The input box gets the focus again with its text selected, for the person to type anew.
void RetypeCode(HWND dialog) {
    HWND box = dialog != nullptr ? GetDlgItem(dialog, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE) : nullptr;
    if (box == nullptr) return;
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
}

// The input dialog: it opens empty; its OK asks for the confirmation, whose No keeps the input
// open for the person to type anew.
int InputDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam) {
    if (entry != nullptr) return 0;
    if (message == WM_INITDIALOG) {
        // Before the controls are bound: the box shows the empty code. The launcher has kept
        // the code in use, which Cancel brings back.
        UiSetControlText(ctx, Control::QXD_IDC_USERCODE_INPUT_EDIT_USERCODE, u"");
        return 0;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
    if (UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_USERCODE_CONFIRMATION, page->window) == IDNO) {
        RetypeCode(page->window);
        return 1;
    }
    return 0;
}

// The confirmation dialog shows the code typed (the page shows the code in use the same way).
int ConfirmationDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message) {
    if (entry != nullptr || message != kUiMsgFitPage || page->window == nullptr) return 0;
    SetDlgItemTextW(page->window, Control::QXD_IDC_USERCODE_CONFIRMATION_USERCODE, TypedCode(ctx).c_str());
    return 0;
}

}  // namespace

int UiChangeUserCode(SettingsContext* ctx, PageEntry* page) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    const int answer = UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_USERCODE_INPUT, page->window);
    if (answer != IDOK) return answer;
    // The box takes digits only, up to the code's length: the code confirmed is the page's,
    // an empty one too (the page's OK then asks for a code while its box is ticked).
    const std::u16string code = TypedCode(ctx);
    if (!code.empty() && !UiIsUserCode(code)) return IDCANCEL;
    UiSetControlText(ctx, Control::QXD_IDC_USERCODE_EDIT_USERCODE, code.c_str());
    if (ControlEntry* use = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_USERCODE_CHOICE_USERCODE))
        UiSetControlValue(ctx, use, 1);
    else
        CfgSetItemValue(ctx, Item::zdmLogCodeUse, 1);
    if (page->window != nullptr)
        SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
    UiRefreshPage(ctx, page, 1);
    return IDOK;
}

int UiUserCodeDialogHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                            LPARAM /*lParam*/) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    switch (page->pageId) {
        case Page::QXD_IDD_USER_CODE:
            if (entry == nullptr || entry->controlId != Control::QXD_IDC_USERCODE_BUTTON_CHANGE ||
                message != WM_COMMAND || LOWORD(wParam) != entry->controlId || HIWORD(wParam) != BN_CLICKED)
                return 0;
            UiChangeUserCode(ctx, page);
            return 1;
        case Page::QXD_IDD_DIALOG_USERCODE_INPUT: return InputDialog(ctx, page, entry, message, wParam);
        case Page::QXD_IDD_DIALOG_USERCODE_CONFIRMATION: return ConfirmationDialog(ctx, page, entry, message);
        default: return 0;
    }
}
