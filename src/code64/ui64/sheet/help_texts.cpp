// The help texts of the dialogs' Help buttons (see help_texts.h).
#include "sheet/help_texts.h"

#include <initializer_list>

#include "entry/ui_messages.h"
#include "qsvl/settings.h"
#include "sheet/page_proc.h"
#include "table_ids.h"

namespace {

// The help buttons beside boxes and the text each one shows: what the box takes.
struct BoxHelp {
    WORD button;
    UINT text;
};
// The search takes the first row that matches, so a button needs one row only.
constexpr BoxHelp kBoxHelp[] = {
    {Control::QXD_IDC_AUTHENTICATION_STATIC_USER_HELP, 12015},
    {Control::QXD_IDC_AUTHENTICATION_STATIC_PASSWORD_HELP, 12016},
    {Control::QXD_IDC_PRINTTYPE_STATIC_USERID_HELP, 12017},
    {Control::QXD_IDC_PRINTTYPE_STATIC_FILE_HELP, 12018},
    {Control::QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP, 12019},
    {Control::QXD_IDC_PRINTTYPE_STATIC_DOCUMENT_HELP, 12020},
    {Control::QXD_IDC_PRINTTYPE_STATIC_OWNER_HELP, 12021},
    {Control::QXD_IDC_SAVE_USER_STATIC_POSITION_HELP, 12022},
    {Control::QXD_IDC_INPUT_HF_STATIC_HELP, 12023},
    {Control::QXD_IDC_ADVANCED_STATIC_NETWORK_KEY_HELP, 12024},
};

// One character and the terminator are enough to tell an empty string from a filled one.
constexpr int kProbeChars = 2;

bool HasText(SettingsContext* ctx, UINT id) {
    WCHAR probe[kProbeChars] = {};
    return id != 0 && CfgLoadResourceText(ctx, id, probe, kProbeChars, FALSE) > 0 && probe[0] != 0;
}

}  // namespace

UINT UiPageHelpText(SettingsContext* ctx, const PageEntry* page) {
    // String ids have 16 bits, so a help id of 70000 is refused here instead of being cut to 4464,
    // another string's id.
    if (ctx == nullptr || page == nullptr || page->helpId <= 0 || page->helpId > 0xFFFF) return 0;
    const UINT id = static_cast<UINT>(page->helpId);
    return HasText(ctx, id) ? id : 0;
}

// Unlike UiPageHelpText, answers from the table alone, without checking that the string module
// holds the text.
UINT UiBoxHelpText(WORD controlId) {
    for (const BoxHelp& help : kBoxHelp)
        if (help.button == controlId) return help.text;
    return 0;
}

BOOL UiShowHelpText(SettingsContext* ctx, HWND window, UINT text) {
    // Both lookups answer 0 for no help, so their result can be passed straight in; FALSE then
    // tells the caller that nothing was shown.
    if (ctx == nullptr || text == 0) return FALSE;
    UiMessageBoxStyle(ctx, window, text, MB_OK, MB_ICONINFORMATION);
    return TRUE;
}
