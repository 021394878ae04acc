// The dialog launcher and the dialog procedure's helpers for closing messages and context help.
#include "sheet/dialog_launcher.h"

#include <platform/commdlg.h>
#include <platform/prsht.h>
#include <platform/windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "model/public_fields.h"
#include "qsvl/settings.h"
#include "settings/history.h"
#include "settings/hook_dispatch.h"
#include "settings/page_table.h"
#include "setup/scenario_files.h"
#include "setup/settings_files.h"
#include "setup/settings_folders.h"
#include "modules/module_services.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "sheet/property_sheets.h"
#include "store/host.h"
#include "store/module_data.h"
#include "store/resource_text.h"
#include "store/settings_files.h"
#include "table_ids.h"

namespace {

// Opens a secondary dialog by page id and keeps or undoes the setting changes made in it.
// UiShowDialog saves the device mode, shows the page as a file dialog, a nested sheet or a modal
// dialog, and then reads commitFlag in the shared frame state to settle the saved copy. A file
// dialog also leaves a fileCommand there, which RunFileCommand carries out before that decision.
// The context's currentPageId names the open dialog meanwhile and goes back to the opener's id
// afterwards. The closing and help helpers work from single window messages.
static_assert(kUiSheetPageSize <= sizeof(PROPSHEETPAGEW));
constexpr WORD kSheetHeaderSize = 96;
// PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of page records instead of an array of
// page handles.
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
constexpr UINT kUserSheetCaption = 5001;
// The title of the document pages' sheet a button opens (the preset page's Change...): "%s"
// stands for the printer's name, as the platform titles a printer's document properties.
constexpr DWORD kHelpKindPage = 4;       // controls whose context menu addresses the page
constexpr DWORD kHiddenStateBits = 0x3;  // state bits 0-1: hidden
constexpr DWORD kSaveScenarioFlags = 0x10000;
constexpr DWORD kSaveChosenFile = 0;
constexpr DWORD kExportPathChars = 260;

// The settings-file dialog's block: the dialog record and its four buffers of 1025 characters.
constexpr DWORD kFileChars = 1025;
struct FileDialogBlock {
    // Its text pointers lead into the buffers below, so the block must stay in place until the
    // dialog and its command are done.
    OPENFILENAMEW dialog;
    WCHAR file[kFileChars];
    WCHAR folder[kFileChars];
    WCHAR title[kFileChars];
    WCHAR filter[kFileChars];
};
// The 64-bit OPENFILENAMEW takes 152 bytes and the buffers 4 * 1025 * 2 = 8200, together 8352.
static_assert(sizeof(FileDialogBlock) == 8352);

// Reads work unchecked: callers must have made sure that ctx and ctx->work are set.
UiFrameState& Frame(SettingsContext* ctx) { return ctx->work->frame; }

// The chosen file of a settings-file dialog after its hook left a file command.
void RunFileCommand(SettingsContext* ctx, const FileDialogBlock& block, DWORD pageId, HWND owner) {
    LPCWSTR chosen = block.file;
    switch (Frame(ctx).fileCommand) {
        case kUiFileCommandExport: {
            WCHAR scenario[kExportPathChars] = {};
            // The name call can fail and still leave a path in the buffer, so the failure branch
            // looks at the first character before it cleans up.
            if (UiMakeExportFileName(chosen, scenario, kExportPathChars, ctx)) {
                if (!StoSaveSettingsFile(ctx->printer, scenario, kSaveScenarioFlags, ctx) ||
                    !UiExportScenarioFile(chosen, scenario, ctx))
                    UiDeleteFileFolder(scenario);
            } else if (scenario[0] != 0) {
                UiDeleteFileFolder(scenario);
            }
            // UiShowDialog put the requested id into currentPageId, so this looks up the dialog's
            // own page, not the page that opened it.
            PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId));
            // The chosen file is written however the scenario part above ended.
            const BOOL saved = StoSaveSettingsFile(ctx->printer, chosen, kSaveChosenFile, ctx);
            UiRefreshPage(ctx, page, 0);
            // Only an answer of exactly 1 counts as saved; a failure is shown to the person just
            // for the QXD_FILESAVE page.
            if (saved == 1) {
                UiExportSettingsFile(ctx->printer, chosen, 0, ctx);
                UiRefreshPage(ctx, page, 0);
            } else if (pageId == Page::QXD_FILESAVE) {
                UiShowSystemError(ctx, static_cast<DWORD>(ctx->work->lastError), owner);
            }
            break;
        }
        case kUiFileCommandLoad:
            UiLoadSettingsFile(ctx->printer, chosen, 0, ctx);
            UiRefreshOutputCombos(ctx);
            UiRefreshSourceTrayCombos(ctx);
            // Also pulls a preset icon list back to its first entry when its value lies past the
            // presets that exist: with 5 presets the values 119 to 123 stand, and 124 becomes 119.
            UiRefreshPresetControls(ctx);
            UiRefreshPaperSizeCombos(ctx);
            UiRefreshLayoutLists(ctx);
            // The file brings the chapter list sizes of the printer it was written for (or
            // none): the cover module's sizes are this printer's, read again from its
            // settings INI, and the loaded entries are checked against them.
            StoLoadListCounts(ctx);
            // Comes last, so that the modules are notified after the list sizes have been read
            // again.
            CfgNotifySettingsChanged(ctx);
            break;
        case kUiFileCommandDelete:
            // The scenario files go only once the settings file itself is deleted; if that fails,
            // they stay with it.
            if (DeleteFileW(chosen)) UiDeleteScenarioFiles(chosen, ctx);
            break;
        default: break;
    }
}

// A settings-file dialog; its answer, or -1 when its block cannot be had.
int ShowFileDialog(SettingsContext* ctx, PageEntry* page, HMODULE strings, HWND owner) {
    auto* block = static_cast<FileDialogBlock*>(CfgAlloc(sizeof(FileDialogBlock)));
    if (block == nullptr) return -1;
    OPENFILENAMEW& d = block->dialog;
    d.lStructSize = sizeof(OPENFILENAMEW);
    d.hwndOwner = owner;
    d.hInstance = strings;
    d.lpstrFilter = block->filter;
    d.nFilterIndex = 1;
    d.lpstrFile = block->file;
    // Counted in characters, not bytes.
    d.nMaxFile = kFileChars;
    d.lpstrInitialDir = block->folder;
    d.lpstrTitle = block->title;
    // The default extension is the filter pattern without its "*.".
    LPCWSTR pattern = UiGetFileDialogFilter(page);
    // Skipping two characters needs two to be there: "*.abc" gives "abc", while a null, empty or
    // one-character pattern gives no default extension.
    d.lpstrDefExt = pattern != nullptr && pattern[0] != 0 && pattern[1] != 0 ? pattern + 2 : nullptr;
    d.lpTemplateName = MAKEINTRESOURCEW(page->pageId);
    d.lpfnHook = UiFileDialogHookProc;
    d.lCustData = reinterpret_cast<LPARAM>(ctx);
    // The common dialog ignores the hook and the template unless OFN_ENABLEHOOK and
    // OFN_ENABLETEMPLATE are set, and no flag is set yet when UiPrepareFileDialog receives the
    // record.
    d.Flags = 0;
    UiPrepareFileDialog(ctx, page, &d);
    // Cleared just before the dialog runs, so that a command left by an earlier one is not carried
    // out again.
    Frame(ctx).fileCommand = 0;
    const int result = UiRunFileDialog(ctx, page, &d, block->file);
    // Must run before the block is freed, because the command reads the chosen path from it.
    if (result != 0) RunFileCommand(ctx, *block, static_cast<DWORD>(page->pageId), owner);
    CfgFreeBuffer(block);
    return result;
}

// A property sheet of the pages with the collected flag, started at the requested page.
int ShowNestedSheet(SettingsContext* ctx, DWORD sheetPageFlags, PageEntry* requested, HMODULE strings, HWND owner) {
    // A requested user sub-dialog page overrides the caller's flags: the sheet then takes pages
    // with bit 0x20 only.
    const DWORD collect = (requested->flags & kUiUserSubDialogPage) != 0 ? kUiUserSubDialogPage : sheetPageFlags;
    // The sheet walks the page records by their size: they lie back to back, 96 bytes each.
    std::vector<BYTE> pages;
    UINT count = 0;
    UINT start = 0;
    for (SHORT i = 0; i < ctx->pageTable->count; ++i) {
        PageEntry& entry = ctx->pageTable->pages[i];
        // One shared bit is enough to be collected.
        if ((entry.flags & collect) == 0) continue;
        if ((entry.flags & kUiUserSubDialogPage) != 0 && entry.nameKey != 0 &&
            CfgIsKeyNodeDisabled(ctx, entry.nameKey) != 0)
            continue;
        // Drops the handle of an earlier showing, whose window is gone.
        entry.window = nullptr;
        // The index counts collected pages, not table rows: if rows 3, 7 and 9 are taken and row 9
        // is requested, start is 2. A requested page that is left out leaves start at 0, the first
        // page.
        if (entry.pageId == requested->pageId) start = count;
        PROPSHEETPAGEW page = UiMakeSheetPage(ctx, strings, entry.pageId);
        const auto* bytes = reinterpret_cast<const BYTE*>(&page);
        // Copies only the first kUiSheetPageSize bytes of the record; the assertion at the top
        // keeps this from reading past its end.
        pages.insert(pages.end(), bytes, bytes + kUiSheetPageSize);
        ++count;
    }
    WCHAR caption[MAX_PATH] = {};
    PROPSHEETHEADERW header{};
    header.dwSize = kSheetHeaderSize;
    header.dwFlags = kSheetFlags | (StoIsNt6OrLater() ? PSH_NOCONTEXTHELP : 0);
    header.hwndParent = owner;
    header.hInstance = strings;
    if (collect == kUiUserSubDialogPage) {
        // The caption starts zeroed, so a string that cannot be loaded gives an empty title.
        LoadStringW(strings, kUserSheetCaption, caption, MAX_PATH);
        header.pszCaption = caption;
    } else {
        header.pszCaption = CfgGetPrinterName(ctx);
    }
    header.nPages = count;
    header.nStartPage = start;
    // Taken only after the last insert, since a growing vector moves its storage; the vector then
    // outlives the modal call.
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(pages.data());
    return static_cast<int>(PropertySheetW(&header));
}

// DialogBoxParamW returns only when the dialog has ended, so page->open is 1 exactly while it
// runs. The context reaches UiDialogProc as the WM_INITDIALOG lParam, and a dialog that cannot be
// created answers -1.
int ShowModalDialog(SettingsContext* ctx, PageEntry* page, HMODULE strings, HWND owner) {
    ctx->currentPageId = page->pageId;
    page->open = 1;
    const INT_PTR result = DialogBoxParamW(strings, MAKEINTRESOURCEW(page->pageId), owner, UiDialogProc,
                                           reinterpret_cast<LPARAM>(ctx));
    page->open = 0;
    // Clears the pending id only if it names this page; one for another dialog is kept.
    if (Frame(ctx).pendingDialogId == static_cast<WORD>(page->pageId)) Frame(ctx).pendingDialogId = 0;
    return static_cast<int>(result);
}

}  // namespace

// Dialogs can open further dialogs: each call keeps its opener's id in a local and pushes its own
// history entry, so nested calls unwind in order.
int UiShowDialog(SettingsContext* ctx, DWORD sheetPageFlags, DWORD pageId, HWND owner) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->pageTable == nullptr) return -1;
    HMODULE strings = CfgLoadStringModule(ctx);
    if (strings == nullptr) return -1;
    const LONG_PTR previousId = ctx->currentPageId;
    ctx->currentPageId = static_cast<LONG_PTR>(pageId);
    // Pushed after the checks that return -1, so those have nothing to pop; every path below pops
    // exactly once.
    CfgPushDevmodeHistory(ctx);
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(pageId));
    if (page == nullptr) {
        CfgPopDevmodeHistory(ctx, TRUE);
        ctx->currentPageId = previousId;
        return 0;
    }

    int result = 0;
    // Tested first, so a file dialog page stays one even when the caller passes nested sheet
    // flags.
    if (UiIsFileDialogPage(page) != 0)
        result = ShowFileDialog(ctx, page, strings, owner);
    else if ((sheetPageFlags & kUiNestedSheetPages) != 0 || (page->flags & kUiUserSubDialogPage) != 0)
        result = ShowNestedSheet(ctx, sheetPageFlags, page, strings, owner);
    else
        result = ShowModalDialog(ctx, page, strings, owner);

    PageEntry* previous = CfgFindPage(ctx, static_cast<SHORT>(previousId));
    ctx->currentPageId = previousId;
    // This flag, not the dialog's result, decides whether the changes stay; the result is only
    // passed on to the caller.
    if (Frame(ctx).commitFlag != 0) {
        CfgPopDevmodeHistory(ctx, FALSE);
        CfgPageEvent accepted{previous};
        if (previous != nullptr) CfgDispatchEvent(ctx, kEventColorMatchingRestored, &accepted);
        if (owner != nullptr && previous != nullptr && UiMarksSheetChanged(pageId)) {
            if (previous->window != nullptr)
                SendMessageW(GetParent(previous->window), PSM_CHANGED, reinterpret_cast<WPARAM>(previous->window), 0);
            UiRefreshPage(ctx, previous, 1);
        }
    } else {
        CfgPopDevmodeHistory(ctx, TRUE);
        CfgPageEvent cancelled{previous};
        // Sent even when no opening page was found, unlike the accepted event, so a handler can
        // meet a null page here.
        CfgDispatchEvent(ctx, kEventRestoreColorMatching, &cancelled);
    }
    return result;
}

void UiClearPendingOnClose(SettingsContext* ctx, UINT message, WPARAM wParam, NMHDR* header, DWORD force) {
    // The header is read only for WM_NOTIFY, as lParam means something else in other messages.
    if (message == WM_NOTIFY && header != nullptr &&
        (header->code == static_cast<UINT>(PSN_APPLY) || header->code == static_cast<UINT>(PSN_RESET)))
        force = 1;
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
            case IDOK:
            case IDCANCEL:
            case IDYES:
            case IDNO:
            case IDCLOSE: force = 1; break;
            default: break;
        }
    }
    if (force == 0 || ctx == nullptr || ctx->work == nullptr) return;
    Frame(ctx).actionDialogGuard = 0;
    Frame(ctx).actionDialogNode = nullptr;
}

void UiShowContextHelp(HWND pageWindow, HWND controlWindow, UINT message) {
    if (pageWindow == nullptr || controlWindow == nullptr) return;
    // The page window must hold its context in DWLP_USER; until it does, no help is shown.
    auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
    if (ctx == nullptr) return;
    PageEntry* page = UiFindPageByHwnd(ctx, pageWindow);
    if (page == nullptr) return;
    ControlEntry* control = UiFindControlByHwnd(ctx, page, controlWindow);
    if (control == nullptr || (control->stateFlags & kHiddenStateBits) != 0) return;
    // WinHelpW takes pairs of control id and help id, ended by a pair of zeros.
    DWORD data[4] = {control->controlId, control->helpId, 0, 0};
    LPCWSTR file = UiGetHelpFilePath(ctx);
    const auto words = reinterpret_cast<ULONG_PTR>(data);
    if (message == WM_HELP)
        WinHelpW(controlWindow, file, HELP_WM_HELP, words);
    else if (message == WM_CONTEXTMENU)
        WinHelpW(control->controlKind == kHelpKindPage ? pageWindow : controlWindow, file, HELP_CONTEXTMENU, words);
}

// On FALSE, UiShowDialog neither marks nor refreshes the opening page, though an accepted dialog
// still sends its event.
BOOL UiMarksSheetChanged(DWORD pageId) {
    return pageId == Page::QXD_IDD_DIALOG_STATUS || pageId == Page::QXD_IDD_DIALOG_VERSION ? FALSE : TRUE;
}
