// The hook of the settings-file dialogs: it checks the name typed into the dialog before the
// dialog may close, completes a missing extension and replaces a wrong one after asking, asks
// before overwriting and deleting, tries a settings file out (and gives the settings back) and
// leaves the user's command for the dialog launcher. Answer 1 keeps the dialog open; 0 lets the
// dialog go on (close on OK, list files for a pattern).
#include <platform/commdlg.h>
#include <platform/windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "modules/file_dialogs.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "settings/history.h"
#include "settings/page_table.h"
#include "setup/preset_lists.h"
#include "setup/settings_files.h"
#include "sheet/dialog_launcher.h"
#include "store/host.h"
#include "store/resource_text.h"
#include "store/settings_files.h"
#include "table_ids.h"

namespace {

// Trial loads read the preset class: several files from the printer's section, one file also
// from the driver's section (a saved settings file).
constexpr DWORD kTrialLoadFlags = SF_PRESET;
constexpr DWORD kSingleLoadFlags = SF_PRESET | SF_DRIVERSECTION;
static_assert(kTrialLoadFlags == 0x4 && kSingleLoadFlags == 0x20004);
// A full path of this many characters or more is refused.
constexpr size_t kTooLongPath = 259;

constexpr UINT_PTR kStay = 1;
constexpr UINT_PTR kGoOn = 0;

struct Hook {
    SettingsContext* ctx;
    PageEntry* page;
    HWND window;
    DWORD kind;
};

bool HasWildcard(std::u16string_view name) { return name.find_first_of(u"*?") != std::u16string_view::npos; }

std::u16string_view Pattern(const Hook& h) {
    LPCWSTR pattern = UiGetFileDialogFilter(h.page);
    return pattern != nullptr ? std::u16string_view(pattern) : std::u16string_view();
}
// The page's extension: the pattern without its "*" (".vst").
std::u16string Extension(const Hook& h) {
    const std::u16string_view pattern = Pattern(h);
    return pattern.empty() ? std::u16string() : std::u16string(pattern.substr(1));
}

// The name of the file-name field, read into the shared text buffer.
std::u16string ReadName(const Hook& h) {
    WCHAR* text = h.ctx->work->textBuffer;
    text[0] = 0;
    GetDlgItemTextW(h.window, edt1, text, static_cast<int>(kUiFileDialogChars));
    return text;
}

void WriteName(const Hook& h, const std::u16string& name) { SetDlgItemTextW(h.window, edt1, name.c_str()); }

std::u16string FolderListItem(HWND list, LRESULT row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length < 0 || length >= static_cast<LRESULT>(kUiFileDialogChars)) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The folder list's drive root (its first row), and the current folder: the root, then each
// row up to the selected one followed by a "\".
std::u16string DriveRoot(const Hook& h) { return FolderListItem(GetDlgItem(h.window, lst2), 0); }
std::u16string CurrentFolder(const Hook& h) {
    HWND list = GetDlgItem(h.window, lst2);
    std::u16string folder = FolderListItem(list, 0);
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    for (LRESULT row = 1; row <= selected; ++row) folder += FolderListItem(list, row) + u'\\';
    return folder;
}

bool IsRooted(std::u16string_view name) {
    return (!name.empty() && name[0] == u'\\') || (name.size() >= 2 && name[1] == u':');
}

void AppendExtensionIfNone(const Hook& h, std::u16string& name) {
    if (!UiNameHasExtension(name.c_str())) name += Extension(h);
}

// A name made absolute: a name beginning with "\" or with a drive stands; any other goes behind
// the current folder and gets the page's extension when its last part has none.
std::u16string Absolute(const Hook& h, const std::u16string& name) {
    if (IsRooted(name)) return name;
    std::u16string full = CurrentFolder(h) + name;
    AppendExtensionIfNone(h, full);
    return full;
}

bool MatchesExtension(const Hook& h, const std::u16string& name) {
    std::u16string last = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    return UiMatchFileExtension(h.page, last.c_str()) != 0;
}

// Replaces the extension of the name in the field: cut after its last "." (one is added when it
// has none) and completed with the pattern's letters. The new name.
std::u16string ReplaceExtension(const Hook& h) {
    std::u16string name = ReadName(h);
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        name += u'.';
    else
        name.resize(dot + 1);
    const std::u16string_view pattern = Pattern(h);
    if (pattern.size() > 2) name += pattern.substr(2);
    WriteName(h, name);
    return name;
}

void Warn(const Hook& h, UINT id) { UiMessageBoxId(h.ctx, h.window, id); }
// A question with OK and Cancel: true when the user went on.
bool Ask(const Hook& h, UINT id) { return UiMessageBoxOkCancel(h.ctx, h.window, id) == IDOK; }

void Accept(const Hook& h) { h.ctx->work->frame.commitFlag = 1; }

// Loads the file to try it and gives the settings back; with writeBack (one name on the
// add-presets page) a file made for another printer name is written back under this printer's
// name: several names are only tried. True when it loaded.
bool TryLoad(const Hook& h, const std::u16string& path, DWORD flags, bool writeBack) {
    SettingsContext* ctx = h.ctx;
    {
        CfgDevmodeHistoryScope restore(ctx);
        ctx->work->lastError = 0;
        UiLoadSettingsFile(ctx->printer, path.c_str(), flags, ctx);
        if (writeBack && h.kind == kUiFileKindPresetOpen && ctx->work->lastError == 0 &&
            std::u16string_view(CfgGetPrinterName(ctx)) != std::u16string_view(CfgGetDriverName(ctx)))
            StoSaveSettingsFile(ctx->printer, path.c_str(), flags, ctx);
    }
    return ctx->work->lastError == 0;
}

std::vector<std::u16string> SplitNames(std::u16string_view text) {
    std::vector<std::u16string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u' ', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// OK with several names on the add-presets page: they must fit beside the stored presets, and
// each must load.
UINT_PTR OkSeveralNames(const Hook& h, const std::u16string& text) {
    std::vector<std::u16string> names = SplitNames(text);
    const LONG further = static_cast<LONG>(names.size()) - 1;
    if (StoReadPresetCount(h.ctx) + further >= kPresetSlots) {
        Warn(h, kUiMsgFileTooManyPresets);
        return kStay;
    }
    for (const std::u16string& name : names)
        if (HasWildcard(name)) return kGoOn;
    // Each name gets the page's extension when it has none; the field keeps every name.
    std::u16string completed;
    for (std::u16string& name : names) {
        AppendExtensionIfNone(h, name);
        completed += (completed.empty() ? u"" : u" ") + name;
    }
    if (completed != text) WriteName(h, completed);
    for (const std::u16string& name : names)
        if (!TryLoad(h, Absolute(h, name), kTrialLoadFlags, false)) return kStay;
    Accept(h);
    return kGoOn;
}

UINT_PTR RunCommand(const Hook& h, DWORD command);

UINT_PTR OkBitmap(const Hook& h, const std::u16string& name) {
    HANDLE file = INVALID_HANDLE_VALUE;
    const BOOL usable = CfgOpenBmpFile(Absolute(h, name).c_str(), &file);
    if (file != INVALID_HANDLE_VALUE && file != nullptr) CloseHandle(file);
    if (!usable) {
        Warn(h, kUiMsgFileNotUsable);
        return kStay;
    }
    Accept(h);
    return kGoOn;
}

UINT_PTR OkOverlaySave(const Hook& h, std::u16string name) {
    if (name.empty()) {
        Warn(h, kUiMsgFileBadName);
        return kStay;
    }
    if (!MatchesExtension(h, name)) {
        if (!Ask(h, kUiMsgFileOverlayExtension)) return kStay;
        name = ReplaceExtension(h);
    }
    if (UiFileExists(Absolute(h, name).c_str()) && !Ask(h, kUiMsgFileOverwrite)) return kStay;
    Accept(h);
    return kGoOn;
}

UINT_PTR OkOverlayRefer(const Hook& h, const std::u16string& name) {
    if (!UiFileExists(Absolute(h, name).c_str())) {
        Warn(h, kUiMsgFileNotUsable);
        return kStay;
    }
    if (!MatchesExtension(h, name)) {
        Warn(h, kUiMsgFileBadName);
        return kStay;
    }
    Accept(h);
    return kGoOn;
}

// The path a name to save names: a drive path stands, a "\" path goes on the current drive,
// any other name into the current folder; the page's extension when the last part has none.
std::u16string SavePath(const Hook& h, const std::u16string& name) {
    std::u16string full;
    if (name.size() >= 2 && name[1] == u':') {
        full = name;
    } else if (!name.empty() && name[0] == u'\\') {
        std::u16string root = DriveRoot(h);
        if (!root.empty() && root.back() == u'\\') root.pop_back();
        full = root + name;
    } else {
        full = CurrentFolder(h) + name;
    }
    AppendExtensionIfNone(h, full);
    return full;
}

UINT_PTR OkSave(const Hook& h, std::u16string name) {
    const std::u16string full = SavePath(h, name);
    if (full.size() >= kTooLongPath) {
        Warn(h, kUiMsgFileBadName);
        return kStay;
    }
    if (UiFileExists(full.c_str())) {
        if (!Ask(h, kUiMsgFileOverwrite)) return kStay;
    } else if (!MatchesExtension(h, name)) {
        if (!Ask(h, kUiMsgFileSettingsExtension)) return kStay;
        ReplaceExtension(h);
    }
    h.ctx->work->frame.fileCommand = kUiFileCommandExport;
    // A save the user confirmed is an accepted dialog.
    Accept(h);
    return kGoOn;
}

UINT_PTR OnOk(const Hook& h) {
    std::u16string name = ReadName(h);
    if (h.kind == kUiFileKindPresetOpen && name.find(u' ') != std::u16string::npos) return OkSeveralNames(h, name);
    if (HasWildcard(name)) return kGoOn;
    // A name without an extension gets the page's, in the name field too; an empty overlay
    // name stays empty, so that the overlay save refuses it.
    if (!UiNameHasExtension(name.c_str()) && !(name.empty() && h.kind == kUiFileKindOverlaySave)) {
        name += Extension(h);
        WriteName(h, name);
    }
    DWORD& command = h.ctx->work->frame.fileCommand;
    switch (h.kind) {
        case kUiFileKindBitmap: return OkBitmap(h, name);
        case kUiFileKindOverlaySave: return OkOverlaySave(h, name);
        case kUiFileKindOverlayRefer: return OkOverlayRefer(h, name);
        case kUiFileKindSave: return OkSave(h, name);
        case kUiFileKindOpenSave:
            if (command == 0) {
                RunCommand(h, kUiFileCommandExport);
                return kStay;
            }
            break;
        case kUiFileKindPresetOpen: break;
        default: return kGoOn;
    }
    if (command != kUiFileCommandExport && !TryLoad(h, Absolute(h, name), kSingleLoadFlags, true)) {
        // The command failed its trial: a later OK must not carry it out on another file.
        command = 0;
        return kStay;
    }
    Accept(h);
    return kGoOn;
}

// Tells the dialog to take OK: a pattern is listed, a checked command closes it.
void SendOk(const Hook& h) { SendMessageW(h.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// The new (5001), read (5002) and delete (5003) buttons. A pattern in the name field lists what
// it matches; a name no file can have is refused by new with a word, while read and delete do
// nothing with it.
UINT_PTR RunCommand(const Hook& h, DWORD command) {
    const std::u16string name = ReadName(h);
    if (HasWildcard(name)) {
        SendOk(h);
        return kGoOn;
    }
    if (!UiIsCommandFileName(name.c_str())) {
        if (command == kUiFileCommandExport) Warn(h, kUiMsgFileBadName);
        return kStay;
    }
    const auto fullPath = [&](const std::u16string& typed) {
        std::u16string full = IsRooted(typed) ? typed : CurrentFolder(h) + typed;
        AppendExtensionIfNone(h, full);
        return full;
    };
    std::u16string full = fullPath(name);
    if (full.size() >= kTooLongPath) {
        Warn(h, kUiMsgFileBadName);
        return kStay;
    }
    const bool exists = UiFileExists(full.c_str()) != 0;
    if (!exists && command != kUiFileCommandExport) {
        Warn(h, command == kUiFileCommandLoad ? kUiMsgFileReadMissing : kUiMsgFileDeleteMissing);
        return kStay;
    }
    if (!MatchesExtension(h, full)) {
        if (!Ask(h, kUiMsgFileSettingsExtension)) return kStay;
        full = fullPath(ReplaceExtension(h));
    }
    if (exists && h.page->pageId != static_cast<SHORT>(Page::QXD_RPOSAVE)) {
        if (!UiIsPresetFileWritable(h.ctx, full.c_str())) {
            Warn(h, kUiMsgFileReadOnly);
            return kStay;
        }
        if (command == kUiFileCommandExport && !Ask(h, kUiMsgFileOverwrite)) return kStay;
        if (command == kUiFileCommandDelete && UiIsSettingsFileInUse(h.ctx, full.c_str())) {
            Warn(h, kUiMsgFileInUse);
            return kStay;
        }
    }
    if (command == kUiFileCommandDelete) {
        if (!Ask(h, kUiMsgFileConfirmDelete)) return kStay;
        if (h.page->pageId == static_cast<SHORT>(Page::QXD_RPOSAVE)) {
            DeleteFileW(full.c_str());
            WriteName(h, std::u16string(Pattern(h)));
            SendOk(h);
            return kStay;
        }
    }
    h.ctx->work->frame.fileCommand = command;
    LONG& accepted = h.ctx->work->frame.commitFlag;
    accepted = 0;
    SendOk(h);
    // Refused on OK: the command is not left behind for a later OK on another name.
    if (accepted == 0) h.ctx->work->frame.fileCommand = 0;
    return kStay;
}

}  // namespace

UINT_PTR UiFileDialogHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        auto* ctx = record != nullptr ? reinterpret_cast<SettingsContext*>(record->lCustData) : nullptr;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
        if (StoIsNt6OrLater())
            SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
        if (ctx != nullptr) UiResetForeignSubclass(ctx, window);
        return 1;
    }
    if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
    if (message != WM_COMMAND) return 0;
    auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER));
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    PageEntry* page = CfgFindPage(ctx, static_cast<SHORT>(ctx->currentPageId));
    const DWORD kind = UiGetFileDialogKind(page);
    if (kind == 0 || kind == kUiFileKindProfile) return 0;
    const Hook h{ctx, page, window, kind};
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
        case IDCANCEL:
            UiClearPendingOnClose(ctx, 0, 0, nullptr, 1);
            ctx->work->frame.commitFlag = 0;
            return kGoOn;
        case IDOK: return OnOk(h);
        case cmb1:
            if (code == CBN_SELCHANGE) {
                WriteName(h, std::u16string(Pattern(h)));
                SendOk(h);
            }
            return kGoOn;
        case Control::QXD_IDC_BUTTON_NEW:
        case Control::QXD_IDC_BUTTON_READ:
        case Control::QXD_IDC_BUTTON_DEL:
            if (code != BN_CLICKED) return kGoOn;
            return RunCommand(h, id);
        default: return kGoOn;
    }
}
