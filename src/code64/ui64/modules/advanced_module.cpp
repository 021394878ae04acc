// Advanced settings, authentication and job merge (feature module 9).
//
// Confirmation dialogs (job password 4005, authentication password 4020, network key 4021):
// the text typed into the confirmation box is taken when the dialog's OK is pressed and
// compared with what it confirms once the dialog has closed; the taken text is wiped right
// after the comparison. The job-password confirmation takes as many characters as the password
// itself (8), so that every password the print-type dialog accepts can be confirmed.
#include "modules/advanced_module.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <platform/prsht.h>

#include "controls/control_kinds.h"
#include "controls/edit_kinds.h"
#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "modules/module_hooks.h"
#include "modules/module_services.h"
#include "modules/settings_summary.h"
#include "modules/user_code_dialogs.h"
#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/feature_modules.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "settings/message_table.h"
#include "settings/page_table.h"
#include "settings/setting_rules.h"
#include "settings/units.h"
#include "setup/device_query.h"
#include "setup/driver_ini.h"
#include "setup/job_control.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "sheet/frame_accessors.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "sheet/value_texts.h"
#include "store/context_paths.h"
#include "store/ini_access.h"
#include "store/job_control.h"
#include "table_ids.h"

namespace {

constexpr LONG kRow = 9;
constexpr DWORD kJobPasswordChars = 8;
constexpr DWORD kPathChars = 260;
constexpr DWORD kTextChars = 1025;
constexpr WCHAR kBackspace = 8;
constexpr DWORD kUserCodeNotifyEmptyUser = 9;
constexpr DWORD kJcItemUserName = 0x800;
constexpr DWORD kJcItemPassword = 0x1000;
constexpr DWORD kJcItemsVersion = 1;
constexpr DWORD kAuthCharsetUser = 1;
constexpr DWORD kAuthCharsetPassword = 2;
constexpr DWORD kDiskSpaceUnset = 0xFFFFFFFF;
// Control kinds whose command the advanced page lets through only on a real change.
// Aux bit 1 of a ControlEntry: the next page refresh keeps the control's list as it is (a
// list whose value was just corrected is not rebuilt under the person's choice); the
// refresh clears it.
constexpr DWORD kAuxKeepList = 0x2;
constexpr WORD kKindCheckBox = 22;
constexpr WORD kKindRadio = 41;

// Paste limits (bytes of clipboard text looked at).
constexpr DWORD kOwnerPasteBytes = 16;
constexpr DWORD kFilePasteBytes = 65;
constexpr DWORD kNamePasteBytes = 17;
constexpr DWORD kUserIdPasteBytes = 8;
constexpr DWORD kAuthUserPasteBytes = 128;

constexpr WORD kNameBoxes[] = {Control::QXD_IDC_PRINTTYPE_EDIT_OWNER, Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT,
                               Control::QXD_IDC_PRINTTYPE_EDIT_NAME, Control::QXD_IDC_PRINTTYPE_EDIT_NAME_HOLD,
                               Control::QXD_IDC_PRINTTYPE_EDIT_NAME_SAVE,
                               Control::QXD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE};
constexpr WORD kPasswordBoxes[] = {Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD,
                                   Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED,
                                   Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE,
                                   Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE};
// Combo boxes of the preset and basic pages whose choice marks the sheet changed at once.
constexpr WORD kSheetChangingCombos[] = {Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY, Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE,
                                         Control::QXD_IDC_PRESET_CHOICE_PRINTSIZE, Control::QXD_IDC_BASIC_CHOICE_PRINTSIZE,
                                         Control::QXD_IDC_BASIC_CHOICE_SCALE_TYPE};

// Name boxes of a job type that decide the character set of the names.
struct JobNames {
    LONG jobType;
    WORD boxes[2];
};
constexpr JobNames kJobNames[] = {
    {kUiJobTypeStored, {Control::QXD_IDC_PRINTTYPE_EDIT_OWNER, Control::QXD_IDC_PRINTTYPE_EDIT_DOCUMENT}},
    {kUiJobTypeMerge, {Control::QXD_IDC_PRINTTYPE_EDIT_NAME, 0}},
    {kUiJobTypeHold, {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_HOLD, 0}},
    {kUiJobTypeSave, {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_SAVE, 0}},
    {kUiJobTypePrintAndSave, {Control::QXD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE, 0}},
};

// Confirmation dialogs: the box whose text is taken at OK and how many characters it holds.
struct Confirmation {
    WORD page;
    WORD control;
    DWORD chars;
};
constexpr Confirmation kConfirmations[] = {
    {Page::QXD_IDD_DIALOG_PASSWORD_INPUT, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD, kJobPasswordChars},
    {Page::QXD_IDD_DIALOG_ATPASSWORD_INPUT, Control::QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD, 192},
    {Page::QXD_IDD_DIALOG_NETWORK_KEY_INPUT, Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY, 32},
};

// The text taken from the confirmation box of the open confirmation dialog (one at a time).
struct TakenText {
    WCHAR text[193];
    bool taken;
};
TakenText g_confirmation{};

void WipeConfirmation() {
    volatile WCHAR* p = g_confirmation.text;
    for (size_t i = 0; i < std::size(g_confirmation.text); ++i) p[i] = 0;
    g_confirmation.taken = false;
}

enum class Confirmed { Same, Different, Cancelled };

// Shows the confirmation dialog over the owner and compares what was typed there.
Confirmed Confirm(SettingsContext* ctx, HWND owner, WORD page, const std::u16string& expected) {
    WipeConfirmation();
    const int answer = UiShowDialog(ctx, 0, page, owner);
    Confirmed result = Confirmed::Cancelled;
    if (answer == IDOK && g_confirmation.taken)
        result = expected == std::u16string(g_confirmation.text) ? Confirmed::Same : Confirmed::Different;
    WipeConfirmation();
    return result;
}

template <size_t N>
bool In(const WORD (&list)[N], WORD id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

bool IsEditChange(WPARAM wParam) { return HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_UPDATE; }
bool IsClick(const ControlEntry* entry, WPARAM wParam) {
    return LOWORD(wParam) == entry->controlId && HIWORD(wParam) == BN_CLICKED;
}

LONG Raw(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

std::u16string BoxText(HWND dialog, WORD control, DWORD chars) {
    std::u16string text(chars + 1, u'\0');
    const int n = GetDlgItemTextW(dialog, control, text.data(), static_cast<int>(chars + 1));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::u16string SettingText(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    if (d == nullptr) return {};
    WCHAR text[kTextChars] = {};
    CfgGetItemString(ctx, d, text);
    return text;
}

void ClearSetting(SettingsContext* ctx, WORD id) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgSetItemString(ctx, d, u"");
}

// Empties a box (and so, through its kind, its setting) and gives it the focus.
void ClearAndFocus(HWND dialog, WORD control) {
    SetDlgItemTextW(dialog, control, u"");
    if (HWND box = GetDlgItem(dialog, control)) SetFocus(box);
}

// At most `limit` bytes of the clipboard's 8-bit text; false when it holds no text.
bool ClipboardText(HWND owner, std::string& out) {
    out.clear();
    if (!OpenClipboard(owner)) return false;
    bool found = false;
    if (HANDLE mem = GetClipboardData(CF_TEXT)) {
        const SIZE_T bytes = GlobalSize(mem);
        if (const auto* text = static_cast<const char*>(GlobalLock(mem))) {
            SIZE_T n = 0;
            while (n < bytes && text[n] != 0) ++n;
            out.assign(text, n);
            found = true;
            GlobalUnlock(mem);
        }
    }
    CloseClipboard();
    return found;
}

// 1 when the paste into the box must be refused under its rule.
enum class PasteRule { NoQuote, Alphanumeric, NameText };
bool RefusePaste(HWND box, PasteRule rule, DWORD limit) {
    std::string text;
    if (!ClipboardText(box, text)) return false;
    switch (rule) {
        case PasteRule::NoQuote: return !UiPasteHasNoQuote(text.data(), text.size(), limit);
        case PasteRule::Alphanumeric: return !UiPasteIsAlphanumeric(text.data(), text.size(), limit);
        case PasteRule::NameText: return !UiPasteIsNameText(text.data(), text.size(), limit);
    }
    return false;
}

// Printable ASCII and backspace only (network keys).
bool RefuseKeyChar(WPARAM ch) { return (ch < 32 || ch > 126) && ch != kBackspace; }
// Characters of the mode; backspace edits the text and stays allowed.
bool RefuseNameChar(WPARAM ch, int mode) {
    return ch != kBackspace && !CfgIsValidNameChar(static_cast<WCHAR>(ch), mode);
}

// A confirmation dialog's OK takes the text of its box.
void TakeConfirmation(PageEntry* page) {
    for (const Confirmation& c : kConfirmations)
        if (page->pageId == c.page && page->window != nullptr) {
            WipeConfirmation();
            GetDlgItemTextW(page->window, c.control, g_confirmation.text, static_cast<int>(c.chars + 1));
            g_confirmation.taken = true;
        }
}

// --- Print-type dialog ---

// The characters the job password box of the print-type dialog takes (the model's length of
// the password), which its confirmation takes too; the most a job password holds when that
// box cannot be asked.
DWORD ConfirmedPasswordChars(SettingsContext* ctx) {
    const PageEntry* printType = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_PRINTTYPE));
    HWND box = printType != nullptr && printType->window != nullptr
                   ? GetDlgItem(printType->window, UiJobPasswordControl(Raw(ctx, Item::zdmPrnMethod)))
                   : nullptr;
    const auto limit = box != nullptr ? static_cast<DWORD>(SendMessageW(box, EM_GETLIMITTEXT, 0, 0)) : 0;
    return limit > 0 && limit < kJobPasswordChars ? limit : kJobPasswordChars;
}

void FocusAfterConflict(SettingsContext* ctx, PageEntry* page, WPARAM key) {
    const MessageRow* row = CfgFindMessageByKey(ctx, static_cast<WORD>(key));
    if (row == nullptr || page->window == nullptr) return;
    if (row->stringId >= kUiMsgUserIdFirst && row->stringId <= kUiMsgUserIdLast) {
        if (HWND box = GetDlgItem(page->window, Control::QXD_IDC_PRINTTYPE_EDIT_USERID)) SetFocus(box);
        return;
    }
    ClearAndFocus(page->window, UiJobPasswordControl(Raw(ctx, Item::zdmPrnMethod)));
}

int PrintTypeOk(SettingsContext* ctx, PageEntry* page) {
    HWND dialog = page->window;
    const LONG jobType = Raw(ctx, Item::zdmPrnMethod);
    if (CfgGetChangeFlags(ctx) & kUiFlagJobPasswordEdited) {
        ControlEntry* ok = CfgFindControlByCtrlId(ctx, page, IDOK);
        if (ok != nullptr && UiOnValueChanged(ctx, page, ok, 0, 0) != 0) return 1;
        const WORD box = UiJobPasswordControl(jobType);
        const std::u16string password = BoxText(dialog, box, kJobPasswordChars);
        if (!password.empty()) {
            // The confirmation box opens empty, never with an earlier confirmation.
            PageEntry* confirmPage = CfgFindPage(ctx, static_cast<SHORT>(Page::QXD_IDD_DIALOG_PASSWORD_INPUT));
            ControlEntry* confirmBox =
                confirmPage != nullptr
                    ? CfgFindControlByCtrlId(ctx, confirmPage, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD)
                    : nullptr;
            if (confirmBox != nullptr && confirmBox->item != nullptr) CfgSetItemString(ctx, confirmBox->item, u"");
            const Confirmed answer = Confirm(ctx, dialog, Page::QXD_IDD_DIALOG_PASSWORD_INPUT, password);
            if (answer != Confirmed::Same) {
                if (answer == Confirmed::Different) UiMessageBoxId(ctx, dialog, kUiMsgPasswordsDiffer);
                ClearAndFocus(dialog, box);
                return 1;
            }
        }
        CfgClearChangeFlags(ctx, kUiFlagJobPasswordEdited);
    }
    if (jobType == kUiJobTypeMerge) {
        if (const DWORD message = UiCheckJobMergeFile(ctx, dialog)) {
            UiMessageBoxId(ctx, dialog, message);
            if (HWND name = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME)) SetFocus(name);
            return 1;
        }
    }
    for (const JobNames& names : kJobNames) {
        if (names.jobType != jobType) continue;
        for (WORD box : names.boxes)
            if (box != 0 && !BoxText(dialog, box, 1).empty()) {
                CfgSetItemToAnsiCharset(ctx, Item::zdmCharSet);
                break;
            }
    }
    return 0;
}

int PrintTypeDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam) {
    if (entry == nullptr) {
        if (message != WM_COMMAND) return 0;
        if (LOWORD(wParam) == IDOK) return PrintTypeOk(ctx, page);
        if (LOWORD(wParam) == IDCANCEL) CfgClearChangeFlags(ctx, kUiFlagJobPasswordEdited);
        return 0;
    }
    const WORD id = entry->controlId;
    switch (message) {
        case WM_CHAR: return In(kNameBoxes, id) && wParam == u'"' ? 1 : 0;
        case WM_PASTE:
            if (In(kPasswordBoxes, id)) return 1;
            if (id == Control::QXD_IDC_PRINTTYPE_EDIT_USERID)
                return RefusePaste(entry->window, PasteRule::Alphanumeric, kUserIdPasteBytes) ? 1 : 0;
            if (id == Control::QXD_IDC_PRINTTYPE_EDIT_OWNER)
                return RefusePaste(entry->window, PasteRule::NoQuote, kOwnerPasteBytes) ? 1 : 0;
            if (id == Control::QXD_IDC_PRINTTYPE_EDIT_NAME)
                return RefusePaste(entry->window, PasteRule::NoQuote, kFilePasteBytes) ? 1 : 0;
            if (In(kNameBoxes, id)) return RefusePaste(entry->window, PasteRule::NoQuote, kNamePasteBytes) ? 1 : 0;
            return 0;
        case WM_COMMAND:
            if (!In(kPasswordBoxes, id) || LOWORD(wParam) != id || !IsEditChange(wParam)) return 0;
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            if (entry->item != nullptr && UiGetChangeMark(entry->item) != 0 && entry->window != nullptr &&
                IsWindowEnabled(entry->window))
                CfgRaiseChangeFlags(ctx, kUiFlagJobPasswordEdited);
            return 1;
        default: return 0;
    }
}

// --- Advanced page, authentication, network key ---

// The page's apply: PSN_APPLY in a sheet, OK where the page is a dialog of its own (the
// dialog is then its own current page). 1 refuses: the sheet or the dialog stays open.
int AdvancedApply(SettingsContext* ctx, PageEntry* page) {
    if ((CfgGetChangeFlags(ctx) & kUiFlagNetworkKeyTouched) == 0) return 0;
    HWND window = page->window;
    HWND sheet = GetParent(window);
    PageEntry* current = page;
    if (page->open == 0)
        current = sheet != nullptr ? UiFindPageByHwnd(ctx, PropSheet_GetCurrentPageHwnd(sheet)) : nullptr;
    if (current != nullptr) {
        if (const ModelNode* node = UiGetNodeByNameKey(ctx, static_cast<DWORD>(current->nameKey))) {
            ControlEntry probe{};
            probe.node = node;
            if (UiOnValueChanged(ctx, current, &probe, 0, 0) != 0) {
                UiRefreshPage(ctx, current, 0);
                SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
                return 1;
            }
        }
    }
    const std::u16string key = SettingText(ctx, Item::wdmAuthenticationNetworkKey);
    if (Raw(ctx, Item::zdmPrnFuncAuthenticationMode) != 0 && Raw(ctx, Item::zdmPrnFuncAuthenticationSecureMode) != 0 &&
        !key.empty()) {
        ClearSetting(ctx, Item::wdmChkAuthenticationNetworkKey);
        const Confirmed answer = Confirm(ctx, window, Page::QXD_IDD_DIALOG_NETWORK_KEY_INPUT, key);
        if (answer != Confirmed::Same) {
            if (answer == Confirmed::Different) UiMessageBoxId(ctx, window, kUiMsgNetworkKeysDiffer);
            ClearSetting(ctx, Item::wdmAuthenticationNetworkKey);
            SetDlgItemTextW(window, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY, u"");
            if (current == page)
                if (HWND box = GetDlgItem(window, Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY)) SetFocus(box);
            UiRefreshPage(ctx, page, 0);
            SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
            return 1;
        }
    }
    CfgClearChangeFlags(ctx, kUiFlagNetworkKeyTouched);
    return 0;
}

int AdvancedPage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    if (entry == nullptr) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK && page->open != 0) return AdvancedApply(ctx, page);
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && page->open != 0)
            CfgClearChangeFlags(ctx, kUiFlagNetworkKeyTouched);
        if (message != WM_NOTIFY || lParam == 0) return 0;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == PSN_RESET) CfgClearChangeFlags(ctx, kUiFlagNetworkKeyTouched);
        if (header->code == PSN_APPLY) return AdvancedApply(ctx, page);
        return 0;
    }
    if (entry->controlId == Control::QXD_IDC_ADVANCED_EDIT_NETWORK_KEY) {
        switch (message) {
            case WM_SETFOCUS: CfgRaiseChangeFlags(ctx, kUiFlagNetworkKeyTouched); return 0;
            case WM_CHAR: return RefuseKeyChar(wParam) ? 1 : 0;
            case WM_PASTE: return 1;
            case WM_COMMAND:
                if (LOWORD(wParam) != entry->controlId || !IsEditChange(wParam)) return 0;
                UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
                return 1;
            default: return 0;
        }
    }
    // Buttons: when the box and its setting disagree, on the box's own command or when the frame
    // asks the page's buttons to catch up with their boxes (its messages 2985 and 2986, sent to
    // every control of the page), the button runs its command as its click would and the module
    // answers; when they agree the module leaves the message to the frame.
    const bool frameCheck = message == kUiMsgAdvancedButtonsCheck || message == kUiMsgAdvancedButtonsRecheck;
    if ((frameCheck || (message == WM_COMMAND && LOWORD(wParam) == entry->controlId)) && entry->item != nullptr &&
        entry->window != nullptr && (entry->controlKind == kKindCheckBox || entry->controlKind == kKindRadio)) {
        const bool ticked = SendMessageW(entry->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        const LONG value = static_cast<LONG>(CfgReadItemDecoded(ctx, entry->item));
        const bool disagree = (ticked && value == 0) || (!ticked && value == 1);
        if (!disagree) return 0;
        if (!frameCheck) {
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            return 1;
        }
        UiDispatchControlCommand(ctx, page, entry, MAKEWPARAM(entry->controlId, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(entry->window));
        return 1;
    }
    return 0;
}

// The sign-in of each open document sheet: the one it opened with, and whether its
// authentication dialog handed another to the job-control component. Secrets are wiped
// before they are let go.
struct SheetSignIn {
    std::u16string user;
    std::u16string password;
    bool handedOver = false;
};
std::mutex g_signInLock;
std::map<const SettingsContext*, SheetSignIn> g_sheetSignIns;

void Wipe(std::u16string& text) {
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

void NoteSignInHandedOver(const SettingsContext* ctx) {
    std::lock_guard<std::mutex> hold(g_signInLock);
    g_sheetSignIns[ctx].handedOver = true;
}

// The sign-in of the settings to the component: a filled user name is pushed (its character
// set following the code page), an empty one announced and cleared; the password is pushed
// filled (its character set following too) or emptied.
void HandOverSignIn(SettingsContext* ctx) {
    UiJcOpen(ctx);
    if (!SettingText(ctx, Item::wdmAuthenticationUserName).empty()) {
        UiJcPushItems(ctx, kJcItemUserName);
        CfgSetAuthCharsets(ctx, kAuthCharsetUser);
    } else {
        UiJcNotify(ctx, kUserCodeNotifyEmptyUser);
        ClearSetting(ctx, Item::wdmAuthenticationUserName);
    }
    if (!SettingText(ctx, Item::wdmAuthenticationPassword).empty()) {
        UiJcPushItems(ctx, kJcItemPassword);
        CfgSetAuthCharsets(ctx, kAuthCharsetPassword);
    } else {
        ClearSetting(ctx, Item::wdmAuthenticationPassword);
        UiJcPushItems(ctx, kJcItemPassword);
    }
    UiJcClose(ctx);
}

int AuthenticationOk(SettingsContext* ctx, PageEntry* page) {
    HWND dialog = page->window;
    ControlEntry* ok = CfgFindControlByCtrlId(ctx, page, IDOK);
    if (ok != nullptr && UiOnValueChanged(ctx, page, ok, 0, 0) != 0) return 1;
    const std::u16string password = BoxText(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD, 192);
    if (Raw(ctx, Item::zdmPrnFuncAuthenticationMode) != 0 && !password.empty()) {
        ClearSetting(ctx, Item::wdmChkAuthenticationPassword);
        const Confirmed answer = Confirm(ctx, dialog, Page::QXD_IDD_DIALOG_ATPASSWORD_INPUT, password);
        if (answer != Confirmed::Same) {
            if (answer == Confirmed::Different) UiMessageBoxId(ctx, dialog, kUiMsgAuthPasswordsDiffer);
            ClearSetting(ctx, Item::wdmAuthenticationPassword);
            ClearAndFocus(dialog, Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD);
            return 1;
        }
    }
    HandOverSignIn(ctx);
    NoteSignInHandedOver(ctx);
    return 0;
}

int AuthenticationDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam) {
    if (entry == nullptr) return message == WM_COMMAND && LOWORD(wParam) == IDOK ? AuthenticationOk(ctx, page) : 0;
    if (entry->controlId == Control::QXD_IDC_AUTHENTICATION_EDIT_USER) {
        if (message == WM_CHAR) return RefuseNameChar(wParam, 1) ? 1 : 0;
        if (message == WM_PASTE) return RefusePaste(entry->window, PasteRule::NameText, kAuthUserPasteBytes) ? 1 : 0;
    }
    if (entry->controlId == Control::QXD_IDC_AUTHENTICATION_EDIT_PASSWORD) {
        if (message == WM_CHAR) return RefuseNameChar(wParam, 2) ? 1 : 0;
        if (message == WM_PASTE) return 1;
    }
    return 0;
}

// --- Disk limit, hidden functions, user code ---

void WriteDword(HANDLE printer, LPCWSTR name, DWORD value) {
    std::u16string valueName(name);
    SetPrinterDataW(printer, valueName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value);
}

void WriteOrDelete(HANDLE printer, LPCWSTR name, DWORD value) {
    std::u16string valueName(name);
    if (value != 0)
        WriteDword(printer, name, value);
    else
        DeletePrinterDataW(printer, valueName.data());
}

int DiskLimitDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam) {
    if (entry != nullptr) return entry->controlId == Control::QXD_IDC_DISKLIMIT_EDIT_DISKLIMIT && message == WM_PASTE ? 1 : 0;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
    const auto space = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmDiskSpace));
    if (space == kDiskSpaceUnset) {
        if (HWND box = GetDlgItem(page->window, Control::QXD_IDC_DISKLIMIT_EDIT_DISKLIMIT)) SetFocus(box);
        return 1;
    }
    WriteDword(ctx->printer, u"DiskLimit", space);
    return 0;
}

int HiddenFunctionsOk(SettingsContext* ctx, PageEntry* page) {
    WriteOrDelete(ctx->printer, u"XMFSave", static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmHidden2Func3)));
    WriteOrDelete(ctx->printer, u"RDFSave", static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmHidden2Func4)));
    if (CfgGetItemValue(ctx, Item::zdmHidden2Func5) != 0 &&
        UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_DISKLIMIT, page->window) != IDOK) {
        UiRefreshPage(ctx, page, 0);
        return 1;
    }
    return 0;
}

// --- Version dialogs ---

// A model may show a dummy driver version ("common"/"DummyVersion" of its data file) while a
// version dialog is open; the real one is kept aside and put back when the dialog closes.
int VersionDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam) {
    WCHAR* saved = ctx->work->frame.savedDriverVersion;
    constexpr DWORD kChars = std::size(UiFrameState{}.savedDriverVersion);
    ItemDescriptor* version = CfgFindItem(ctx, Item::wdmDriverVersion);
    if (entry != nullptr) {
        if (entry->controlId == Control::QXD_IDC_VERSION2_STATUS_LIST && message == WM_PAINT)
            UiPaintSummaryText(ctx, page, entry);
        return 0;
    }
    if (message == WM_INITDIALOG) {
        std::fill(saved, saved + kChars, WCHAR{0});
        WCHAR dummy[kChars] = {};
        StoReadIniString(u"common", u"DummyVersion", u"", dummy, kChars, CfgGetModelDataPath(ctx));
        if (dummy[0] != 0 && version != nullptr) {
            WCHAR current[kTextChars] = {};
            CfgGetItemString(ctx, version, current);
            std::u16string kept(current);
            kept.resize(std::min<size_t>(kept.size(), kChars - 1));
            kept.copy(saved, kept.size());
            CfgSetItemString(ctx, version, dummy);
        }
        return 0;
    }
    // OK puts the real version back; so does Cancel, so that no dummy version outlives the dialog.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && saved[0] != 0) {
        if (version != nullptr) CfgSetItemString(ctx, version, saved);
        std::fill(saved, saved + kChars, WCHAR{0});
    }
    return 0;
}

// --- Pages of other modules ---

int FinishingDefaults(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam) {
    UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
    if (!CfgIsDefaultLocked(ctx)) return 1;
    const struct {
        WORD setting;
        WORD control;
    } follow[] = {{Item::zdmFuncSelectStaple, Control::QXD_IDC_FINISH_CHOICE_STAPLE_TYPE},
                  {Item::zdmFuncSelectPunch, Control::QXD_IDC_FINISH_CHOICE_PUNCH_TYPE}};
    for (const auto& f : follow) {
        if (CfgGetItemValue(ctx, f.setting) == 0) continue;
        ControlEntry* type = CfgFindControlByCtrlId(ctx, page, f.control);
        if (type != nullptr && type->node != nullptr) UiRunNodeActionList(ctx, page, type->node, 0);
    }
    return 1;
}

// The tray statics the option group repaints, in the order they are painted.
constexpr WORD kInitTrayStatics[] = {Control::QXD_IDC_INIT_STATIC_TRAY1,     Control::QXD_IDC_INIT_STATIC_MULTITRAY,
                                     Control::QXD_IDC_INIT_STATIC_TRAY2,     Control::QXD_IDC_INIT_STATIC_TRAY3,
                                     Control::QXD_IDC_INIT_STATIC_TRAY4,     Control::QXD_IDC_INIT_STATIC_TRAY5,
                                     Control::QXD_IDC_INIT_STATIC_NTRAY5,    Control::QXD_IDC_INIT_STATIC_LCTTRAY,
                                     Control::QXD_IDC_INIT_STATIC_MANUALTRAY};
// The machine whose multi-tray line takes the manual tray's place on the initial-settings dialog.
constexpr LONG_PTR kMachineMultiTrayAsManual = 140;

// Puts the multi-tray static onto the manual-tray static's rectangle.
void MoveMultiTrayOntoManualTray(HWND dialog) {
    HWND multi = GetDlgItem(dialog, Control::QXD_IDC_INIT_STATIC_MULTITRAY);
    HWND manual = GetDlgItem(dialog, Control::QXD_IDC_INIT_STATIC_MANUALTRAY);
    if (multi == nullptr || manual == nullptr) return;
    RECT r{};
    GetWindowRect(manual, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(multi, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

int InitDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
               LPARAM lParam) {
    HWND dialog = page->window;
    if (entry == nullptr) {
        if (message == WM_INITDIALOG && dialog != nullptr && ctx->modelRecord != nullptr &&
            ctx->modelRecord->machineId == kMachineMultiTrayAsManual)
            MoveMultiTrayOntoManualTray(dialog);
        return 0;
    }
    const WORD id = entry->controlId;
    // The option group is drawn over the tray statics: they are painted again, whole, with it.
    if (id == Control::QXD_IDC_INIT_GROUP_OPTION) {
        if (message == WM_PAINT || message == WM_ERASEBKGND)
            for (WORD tray : kInitTrayStatics) {
                ControlEntry* line = CfgFindControlByCtrlId(ctx, page, tray);
                if (line == nullptr || line->window == nullptr) continue;
                InvalidateRect(line->window, nullptr, FALSE);
                UiPaintLinkedText(ctx, page, line, message);
            }
        return 0;
    }
    if (message == WM_COMMAND && IsClick(entry, wParam)) {
        if (id == Control::QXD_IDC_INIT_BUTTON_OPTION) {
            if (!UiQueryDeviceOptions(ctx, dialog)) {
                CfgSetItemValue(ctx, Item::zdmBiDirect, 1);
                UiMessageBoxId(ctx, dialog, kUiMsgDeviceQueryFailed);
            }
            return 1;
        }
        if (id == Control::QXD_IDC_OTHERS_BUTTON_VERSION) {
            UiQueryDeviceWithWait(ctx, dialog);
            StoReadJobControlItems(ctx, kJcItemsVersion);
            // With a model node the frame goes on with the button's actions (the version dialog).
            return entry->node != nullptr ? 0 : 1;
        }
        if (id == Control::QXD_IDC_INIT_BUTTON_USERCODE) {
            UiJcOpen(ctx);
            UiJcSetLanguage(ctx);
            UiJcClose(ctx);
            return 1;
        }
    }
    if (id == Control::QXD_IDC_INIT_CHOICE_PRINTAREA && message == WM_COMMAND && LOWORD(wParam) == id &&
        HIWORD(wParam) == CBN_SELCHANGE && entry->item != nullptr && entry->window != nullptr) {
        const LRESULT chosen = SendMessageW(entry->window, CB_GETCURSEL, 0, 0);
        if (chosen != CB_ERR &&
            static_cast<ULONG_PTR>(SendMessageW(entry->window, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0)) !=
                CfgReadItemDecoded(ctx, entry->item))
            UiMessageBoxId(ctx, dialog, kUiMsgPrintAreaChanges);
        return 0;  // the frame stores the choice
    }
    if (id == Control::QXD_IDC_INIT_CHOICE_A4FIT && message == WM_PAINT && entry->window != nullptr &&
        IsWindowVisible(entry->window)) {
        WCHAR text[kTextChars] = {};
        CfgLoadResourceText(ctx, CfgIsInchRegion(ctx) ? kUiStrFitLetter : kUiStrFitA4, text, kTextChars, TRUE);
        WCHAR shown[kTextChars] = {};
        GetWindowTextW(entry->window, shown, kTextChars);
        if (std::u16string(shown) != text) SetWindowTextW(entry->window, text);
        return 0;
    }
    // The total memory reads the device's memory setting, shared with the option dialog's
    // memory choice: the text of its value, put in before the static paints itself.
    if (id == Control::QXD_IDC_INIT_STATIC_TOTALRAM && message == WM_PAINT && entry->window != nullptr &&
        entry->item != nullptr) {
        WCHAR text[kTextChars] = {};
        const DWORD valueId = static_cast<DWORD>(UiGetControlValue(ctx, entry));
        if (valueId != 0) CfgLoadResourceText(ctx, valueId, text, kTextChars, FALSE);
        WCHAR shown[kTextChars] = {};
        GetWindowTextW(entry->window, shown, kTextChars);
        if (text[0] != 0 && std::u16string(shown) != text) SetWindowTextW(entry->window, text);
        return 0;
    }
    if (id == Control::QXD_IDC_PRINTTYPE_EDIT_USERID && message == WM_PASTE)
        return RefusePaste(entry->window, PasteRule::Alphanumeric, kUserIdPasteBytes) ? 1 : 0;
    (void)lParam;
    // Every other control: the tray statics paint their tray line; the rest answer 0.
    return UiPaintLinkedText(ctx, page, entry, message);
}

int PrintPostDialog(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam) {
    if (entry == nullptr) return 0;
    const WORD id = entry->controlId;
    constexpr WORD first = Control::QXD_IDC_PRINTPOST_EDIT_TRAYNAME1;
    constexpr WORD last = Control::QXD_IDC_PRINTPOST_EDIT_TRAYNAME9;
    if (id < first || id > last || (id - first) % 2 != 0) return 0;
    const LONG tray = (id - first) / 2 + 1;
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        CfgSetItemValue(ctx, Item::wdmPrintPostTrayNo, message == WM_SETFOCUS ? static_cast<ULONG_PTR>(tray) : 0);
        UiRefreshPage(ctx, page, 0);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == id && HIWORD(wParam) == EN_CHANGE) {
        UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
        UiRefreshOutputCombos(ctx);
        return 1;
    }
    return 0;
}

// 1 when every byte of the text's first `limit` bytes is a single-byte character that passes.
template <typename Pass>
BOOL EverySingleByte(const char* text, SIZE_T bytes, DWORD limit, Pass pass) {
    if (text == nullptr) return TRUE;
    const SIZE_T end = std::min<SIZE_T>(bytes, limit);
    for (SIZE_T i = 0; i < end && text[i] != 0; ++i) {
        const auto b = static_cast<BYTE>(text[i]);
        if (IsDBCSLeadByte(b) || !pass(b)) return FALSE;
    }
    return TRUE;
}

}  // namespace

WORD UiJobPasswordControl(LONG jobType) {
    switch (jobType) {
        case kUiJobTypeSecure: return Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD;
        case kUiJobTypeStored: return Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED;
        case kUiJobTypeSave: return Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE;
        default: return Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE;
    }
}

BOOL UiPasteHasNoQuote(const char* text, SIZE_T bytes, DWORD limit) {
    if (text == nullptr) return TRUE;
    const SIZE_T end = std::min<SIZE_T>(bytes, limit);
    for (SIZE_T i = 0; i < end && text[i] != 0; ++i) {
        const auto b = static_cast<BYTE>(text[i]);
        if (IsDBCSLeadByte(b)) {
            ++i;  // the pair's trail byte may be any byte
            continue;
        }
        if (b == '"') return FALSE;
    }
    return TRUE;
}

BOOL UiPasteIsAlphanumeric(const char* text, SIZE_T bytes, DWORD limit) {
    return EverySingleByte(text, bytes, limit, [](BYTE b) {
        return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    });
}

BOOL UiPasteIsNameText(const char* text, SIZE_T bytes, DWORD limit) {
    return EverySingleByte(text, bytes, limit, [](BYTE b) { return CfgIsValidNameChar(static_cast<WCHAR>(b), 1) != FALSE; });
}

BOOL UiExpandJobMergeFolder(LPCWSTR value, LPCWSTR windowsDirectory, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) return FALSE;
    out[0] = 0;
    if (value == nullptr) return FALSE;
    const std::u16string v(value);
    const std::u16string windows = windowsDirectory != nullptr ? windowsDirectory : u"";
    static constexpr std::u16string_view kOs = u"<OS>";
    static constexpr std::u16string_view kOsDrive = u"<OSDRIVE>";
    std::u16string folder;
    if (v.starts_with(kOs))
        folder = windows + v.substr(kOs.size());
    else if (v.starts_with(kOsDrive))
        folder = windows.substr(0, 2) + v.substr(kOsDrive.size());
    else
        folder = v;
    if (folder.size() + 1 > size) return FALSE;
    folder.copy(out, folder.size());
    out[folder.size()] = 0;
    return TRUE;
}

BOOL UiHasInvalidJobMergeChar(LPCWSTR name) {
    if (name == nullptr) return FALSE;
    static constexpr std::u16string_view kInvalid = u"\\/:;,*?\"<>|";
    for (const WCHAR* p = name; *p != 0; ++p)
        if (kInvalid.find(*p) != std::u16string_view::npos) return TRUE;
    return FALSE;
}

namespace {

// A job-merge key of the printer section, or its default when the key is missing or empty:
// the set-up copies every job-merge key of the model INI, empty where the model INI has none,
// and an empty folder or extension would name no usable file.
void ReadJobMergeKey(const std::u16string& section, LPCWSTR key, LPCWSTR fallback, WCHAR* value, LPCWSTR ini) {
    StoReadIniString(section.c_str(), key, fallback, value, kPathChars + 1, ini);
    if (value[0] == 0) lstrcpynW(value, fallback, static_cast<int>(kPathChars + 1));
}

}  // namespace

DWORD UiCheckJobMergeFile(SettingsContext* ctx, HWND dialog) {
    if (ctx == nullptr || ctx->work == nullptr || dialog == nullptr) return 0;
    LPCWSTR ini = CfgGetIniPath(ctx);
    const std::u16string section = CfgGetPrinterName(ctx);
    WCHAR value[kPathChars + 1] = {};
    ReadJobMergeKey(section, u"DrvDefJobMergePath", kUiJobMergeFolderDefault, value, ini);
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    WCHAR folder[MAX_PATH + 1] = {};
    // A folder too long for a path cannot hold the file: the name is checked, the file not.
    const BOOL haveFolder = UiExpandJobMergeFolder(value, windows, folder, MAX_PATH + 1);

    WCHAR name[kTextChars] = {};
    GetDlgItemTextW(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_NAME, name, kTextChars);
    if (name[0] == 0) return 0;
    if (UiHasInvalidJobMergeChar(name)) return kUiMsgJobMergeNameInvalid;
    WCHAR extension[kPathChars + 1] = {};
    ReadJobMergeKey(section, u"DrvDefJobMergeFileExt", kUiJobMergeExtensionDefault, extension, ini);
    if (!haveFolder) return 0;
    const std::u16string path = std::u16string(folder) + u"\\" + name + u"." + extension;
    return UiFileExists(path.c_str()) ? kUiMsgJobMergeFileExists : 0;
}

int UiAdvancedControlHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message,
                             WPARAM wParam, LPARAM lParam) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
    if (message == kUiHookRefused) {
        if (page->pageId == Page::QXD_IDD_DIALOG_PRINTTYPE) FocusAfterConflict(ctx, page, wParam);
        return 1;
    }
    if (entry == nullptr && message == WM_COMMAND && LOWORD(wParam) == IDOK) TakeConfirmation(page);
    switch (page->pageId) {
        case Page::QXD_IDD_DIALOG_PRINTTYPE: return PrintTypeDialog(ctx, page, entry, message, wParam, lParam);
        case Page::QXD_IDD_ADVANCED: return AdvancedPage(ctx, page, entry, message, wParam, lParam);
        case Page::QXD_IDD_DIALOG_AUTHENTICATION: return AuthenticationDialog(ctx, page, entry, message, wParam);
        case Page::QXD_IDD_DIALOG_ATPASSWORD_INPUT:
            if (entry != nullptr && entry->controlId == Control::QXD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD &&
                message == WM_CHAR)
                return RefuseNameChar(wParam, 2) ? 1 : 0;
            return 0;
        case Page::QXD_IDD_DIALOG_NETWORK_KEY_INPUT:
            if (entry != nullptr && entry->controlId == Control::QXD_IDC_NETWORK_KEY_INPUT_EDIT_KEY && message == WM_CHAR)
                return RefuseKeyChar(wParam) ? 1 : 0;
            return 0;
        case Page::QXD_IDD_DIALOG_PASSWORD_INPUT:
            // The confirmation takes as many characters as the password box it confirms, and
            // hides them as that box does: the limit and the mark set once the controls are
            // bound and before the dialog shows.
            if (entry == nullptr && message == kUiMsgFitPage && page->window != nullptr) {
                HWND box = GetDlgItem(page->window, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD);
                SendMessageW(box, EM_LIMITTEXT, ConfirmedPasswordChars(ctx), 0);
                SendMessageW(box, EM_SETPASSWORDCHAR, u'*', 0);
                InvalidateRect(box, nullptr, TRUE);
            }
            return 0;
        case Page::QXD_IDD_DIALOG_DISKLIMIT: return DiskLimitDialog(ctx, page, entry, message, wParam);
        case Page::QXD_IDD_DIALOG_HIDDEN_FUNC:
            return entry == nullptr && message == WM_COMMAND && LOWORD(wParam) == IDOK ? HiddenFunctionsOk(ctx, page) : 0;
        case Page::QXD_IDD_USER_CODE:
        case Page::QXD_IDD_DIALOG_USERCODE_INPUT:
        case Page::QXD_IDD_DIALOG_USERCODE_CONFIRMATION:
            return UiUserCodeDialogHandler(ctx, page, entry, message, wParam, lParam);
        case Page::QXD_IDD_PRESET:
        case Page::QXD_IDD_BASIC:
            if (entry == nullptr || message != WM_COMMAND || LOWORD(wParam) != entry->controlId ||
                HIWORD(wParam) != CBN_SELCHANGE || !In(kSheetChangingCombos, entry->controlId))
                return 0;
            UiDispatchControlCommand(ctx, page, entry, wParam, lParam);
            if (page->window != nullptr)
                SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
            UiRefreshPage(ctx, page, 0);
            return 1;
        case Page::QXD_IDD_DIALOG_USER_OTHERS:
            // The font substitution table is a page of the same sheet: the button turns to it.
            if (entry != nullptr && entry->controlId == Control::QXD_IDC_USER_OTHERS_BUTTON_TTFMOD &&
                message == WM_COMMAND && IsClick(entry, wParam) && page->window != nullptr) {
                SendMessageW(GetParent(page->window), PSM_SETCURSELID, 0, Page::QXD_IDD_DIALOG_USER_TTF);
                return 1;
            }
            return 0;
        case Page::QXD_IDD_FINISH:
            if (entry != nullptr && entry->controlId == Control::QXD_IDC_FINISH_BUTTON_DEFAULT && message == WM_COMMAND &&
                IsClick(entry, wParam))
                return FinishingDefaults(ctx, page, entry, wParam, lParam);
            return 0;
        case Page::QXD_IDD_DIALOG_VERSION:
        case Page::QXD_IDD_DIALOG_VERSION2: return VersionDialog(ctx, page, entry, message, wParam);
        case Page::QXD_IDD_DIALOG_INIT: return InitDialog(ctx, page, entry, message, wParam, lParam);
        case Page::QXD_IDD_DIALOG_PRINTPOST: return PrintPostDialog(ctx, page, entry, message, wParam, lParam);
        default: return 0;
    }
}

LONG UiAdvancedItemHook(SettingsContext* ctx, void* message, void* /*data*/) {
    if (message == nullptr) return 0;
    const UiItemMessage& m = *static_cast<const UiItemMessage*>(message);
    return UiAdvancedControlHandler(ctx, m.page, m.control, m.message, m.wParam, m.lParam);
}

LONG UiAdvancedActionHook(SettingsContext* ctx, WORD code, void* data) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    PageEntry* current = CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId));
    if (code == kUiActionQueryDevice) {
        UiQueryDeviceWithWait(ctx, current != nullptr ? current->window : nullptr);
        StoReadJobControlItems(ctx, kJcItemsVersion);
        return 1;
    }
    if (code == kUiActionJudgeLastCommand) {
        ControlEntry* entry =
            current != nullptr ? CfgFindControlByCtrlId(ctx, current, ctx->work->frame.lastCommandId) : nullptr;
        if (entry != nullptr && entry->node != nullptr) UiCheckNodeAfterChange(ctx, current, entry->node);
        return 1;
    }
    // 901: the settings library's separation-sheet cycle.
    return CfgGetLibraryFeatureModuleTable()[kRow].itemHook(ctx, code, data);
}

LONG UiAdvancedEventHook(SettingsContext* ctx, LONG event, void* param, void* data) {
    if (event == kUiEventHiddenControlClick) {
        if (ctx == nullptr || ctx->work == nullptr) return 0;
        if (CfgGetItemValue(ctx, Item::zdmCallSrc) != 1) return 1;
        const auto* e = static_cast<const CfgPageControlEvent*>(param);
        HWND owner = e != nullptr && e->page != nullptr ? e->page->window : nullptr;
        UiShowDialog(ctx, 0, Page::QXD_IDD_DIALOG_HIDDEN_FUNC, owner);
        if (ctx->work->frame.commitFlag != 0 && owner != nullptr) {
            HWND sheet = GetParent(owner);
            if (sheet != nullptr)
                SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(PropSheet_GetCurrentPageHwnd(sheet)), 0);
        }
        return 1;
    }
    if (event == kEventPageFlags) {
        // A list control's value was corrected: the list that sent the command is kept by the
        // next refresh. The settings library's answer to this event, which marks the page with
        // flag 0x2, is not asked.
        if (ctx == nullptr || ctx->work == nullptr) return 1;
        const auto* e = static_cast<const CfgPageEvent*>(param);
        PageEntry* page = e != nullptr ? e->page : nullptr;
        ControlEntry* list = page != nullptr ? CfgFindControlByCtrlId(ctx, page, ctx->work->frame.lastCommandId) : nullptr;
        if (list != nullptr) list->auxFlags |= kAuxKeepList;
        return 1;
    }
    if (event == kEventDeviceQuery) {
        // The printer is asked for its installed options, with the wait window over the page.
        auto* query = static_cast<CfgDeviceQueryEvent*>(param);
        if (query != nullptr) query->answer = static_cast<DWORD>(UiQueryDeviceOptions(ctx, query->window));
        return 1;
    }
    // The answer words, the model value of a control, the colour-matching restore and the
    // control flags are the settings library's.
    return CfgGetLibraryFeatureModuleTable()[kRow].eventHook(ctx, event, param, data);
}

void UiResumeSheetSignIn(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    StoReadJobControlItems(ctx, kJcItemUserName | kJcItemPassword);
    SheetSignIn opened;
    opened.user = SettingText(ctx, Item::wdmAuthenticationUserName);
    if (opened.user.empty()) return;
    opened.password = SettingText(ctx, Item::wdmAuthenticationPassword);
    CfgSetItemValue(ctx, Item::zdmPrnFuncAuthenticationMode, 1);
    std::lock_guard<std::mutex> hold(g_signInLock);
    SheetSignIn& kept = g_sheetSignIns[ctx];
    Wipe(kept.user);
    Wipe(kept.password);
    kept = std::move(opened);
}

void UiEndSheetSignIn(SettingsContext* ctx, BOOL accepted) {
    SheetSignIn sheet;
    {
        std::lock_guard<std::mutex> hold(g_signInLock);
        auto it = g_sheetSignIns.find(ctx);
        if (it == g_sheetSignIns.end()) return;
        sheet = std::move(it->second);
        Wipe(it->second.user);
        Wipe(it->second.password);
        g_sheetSignIns.erase(it);
    }
    if (!accepted && sheet.handedOver && ctx != nullptr) {
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmAuthenticationUserName)) CfgSetItemString(ctx, d, sheet.user.c_str());
        if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmAuthenticationPassword))
            CfgSetItemString(ctx, d, sheet.password.c_str());
        HandOverSignIn(ctx);
    }
    Wipe(sheet.user);
    Wipe(sheet.password);
}
