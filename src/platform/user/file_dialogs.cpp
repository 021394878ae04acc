// The old-style common file dialogs: GetOpenFileNameW and GetSaveFileNameW without the
// explorer style. The dialog is the standard template (or the caller's, with the standard
// control ids), its own procedure lists folders and files of the machine root through the
// platform's file functions, and a caller's hook sees each message first. Headless, the
// person's steps are scripted (<platform/user_control.h>): a name typed into edt1 and OK
// pressed, Cancel, or a click on a control.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/commdlg.h>
#include <platform/resources.h>
#include <platform/user_control.h>

#include <algorithm>

using namespace plat;
using namespace plat::user;

namespace plat::user {

namespace {

// The state of one running dialog. It lives on the stack of Run, reaches the procedure through the
// WM_INITDIALOG parameter and is found afterwards by window handle. The folder has to start with a
// drive root such as C:\, because Refresh and Initialise cut the drive from its first characters.
struct FileDialog {
    OPENFILENAMEW* ofn = nullptr;
    bool save = false;
    HWND dialog = nullptr;
    std::u16string title;
    std::u16string folder;   // the current folder, a full path
    std::u16string pattern;  // the patterns listed, ';'-separated
    std::vector<std::pair<std::u16string, std::u16string>> filters;  // description, patterns
    size_t filter = 0;       // index into filters
    bool customFirst = false;  // filters[0] is the caller's custom filter
    std::u16string initialName;
    size_t record = 0;       // index of the dialog's entry in the shown records
    int emptyCancels = 0;
    bool hookStarted = false;  // the hook has had its WM_INITDIALOG
};

// Shared by the running dialogs and the scripting functions, and used under Lock(). The scripted
// flag stays set when the script runs out, which tells a finished script from one that was never
// given.
struct FileDialogTable {
    std::map<HWND, FileDialog*> open;
    bool scripted = false;  // steps were given: an empty script cancels the dialog
    std::deque<PlatFileDialogStep> script;
    std::vector<PlatShownFileDialog> shown;
};

FileDialogTable& Table() {
    static FileDialogTable t;
    return t;
}

// Kept for each thread, so CommDlgExtendedError reports on the calling thread's own last dialog.
// Run sets it to 0 first, so a plain cancel leaves 0 behind.
thread_local DWORD t_lastError = 0;

bool HasWildcard(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// Folds the letters a to z only; other letters, accented ones included, compare exactly.
char16_t Up(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Up(a[i]) != Up(b[i])) return false;
    return true;
}

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Up(x) < Up(y); });
}

// The files of a folder matching any of ';'-separated patterns, through the platform's own
// wildcard search; sorted, each once.
std::vector<std::u16string> MatchingFiles(const std::u16string& folder, std::u16string_view patterns) {
    std::vector<std::u16string> out;
    size_t start = 0;
    // Equality is allowed so that an empty rest is still taken as a last, skipped piece. In
    // "*.txt; *.doc" the second piece loses its leading blank, and start then passes the size and
    // ends the loop.
    while (start <= patterns.size()) {
        size_t end = patterns.find(u';', start);
        if (end == std::u16string_view::npos) end = patterns.size();
        std::u16string_view one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == u' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == u' ') one.remove_suffix(1);
        start = end + 1;
        if (one.empty()) continue;
        std::u16string query = folder;
        // A drive root already ends in a backslash, other folders do not. The folder must not be
        // empty, since back() is called on it.
        if (query.back() != u'\\') query += u'\\';
        query += one;
        WIN32_FIND_DATAW data{};
        HANDLE h = FindFirstFileW(query.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            // The search also returns folders that fit the pattern; those belong in the other
            // list.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::u16string name(View(data.cFileName));
            // A file may fit several patterns, as with "*.txt;*.*", and is kept the first time
            // only, whatever the case of its letters.
            if (std::none_of(out.begin(), out.end(), [&](const std::u16string& o) { return SameNoCase(o, name); }))
                out.push_back(std::move(name));
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    std::sort(out.begin(), out.end(), LessNoCase);
    return out;
}

// A full Windows path for a name typed relative to `folder`; false when it is no valid path
// of the machine (a network path, a name climbing above its drive, bad characters).
bool FullPath(std::u16string_view folder, std::u16string_view typed, std::u16string& out) {
    std::u16string joined;
    // From the folder C:\d, a name with a drive is taken as it stands, "\a" becomes C:\a and "a"
    // becomes C:\d\a.
    if (typed.size() >= 2 && typed[1] == u':') {
        joined = typed;
    } else if (!typed.empty() && typed[0] == u'\\') {
        // Two leading backslashes name a network path, which this machine does not have.
        if (typed.size() >= 2 && typed[1] == u'\\') return false;
        joined = std::u16string(folder.substr(0, 2)) + std::u16string(typed);
    } else {
        joined = std::u16string(folder);
        if (joined.empty() || joined.back() != u'\\') joined += u'\\';
        joined += typed;
    }
    DWORD error = 0;
    // The error code of the normalising step is dropped; callers learn only that the name is not
    // usable.
    return NormalizePath(joined, out, error, false);
}

std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) return path;
    // Keeps the backslash of a drive root: C:\a.txt gives C:\, while C:\d\a.txt gives C:\d.
    return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

DWORD Attributes(const std::u16string& path) { return GetFileAttributesW(path.c_str()); }

bool IsFolder(const std::u16string& path) {
    const DWORD a = Attributes(path);
    // The failure value has all its bits set and would pass the directory test, so it has to be
    // ruled out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Subfolders(const std::u16string& folder, std::vector<std::u16string>& folders) {
    std::u16string query = folder;
    if (query.back() != u'\\') query += u'\\';
    query += u'*';
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileW(query.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::u16string name(View(data.cFileName));
        // The search reports the folder itself and its parent as entries; they are not subfolders
        // to offer.
        if (name == u"." || name == u"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(std::move(name));
    } while (FindNextFileW(h, &data));
    FindClose(h);
    std::sort(folders.begin(), folders.end(), LessNoCase);
}

// Gives an empty text when the control is missing, as it may be in a caller's own template.
std::u16string DialogText(HWND dlg, int id) {
    HWND item = GetDlgItem(dlg, id);
    if (!item) return {};
    const int length = GetWindowTextLengthW(item);
    // One place more than the length, for the zero that GetWindowTextW writes; the text is then
    // cut to the characters really copied.
    std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    const int got = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// Registered messages get their numbers at run time, the same number for the same string, so they
// are compared with if and cannot be case labels.
UINT FileOkMessage() { return RegisterWindowMessageW(FILEOKSTRINGW); }
UINT SelChangeMessage() { return RegisterWindowMessageW(LBSELCHSTRINGW); }
UINT StepMessage() { return RegisterWindowMessageW(u"QsvlFileDialogStep"); }

// Null before WM_INITDIALOG has registered the dialog and again after WM_NCDESTROY. The pointer is
// used after the lock is released, which holds because the FileDialog outlives the modal call in
// Run.
FileDialog* StateOf(HWND dlg) {
    Guard g(Lock());
    const auto it = Table().open.find(dlg);
    return it == Table().open.end() ? nullptr : it->second;
}

// Answers 0, meaning not handled, when there is no hook or when the hook has not yet had its
// WM_INITDIALOG.
UINT_PTR CallHook(FileDialog& d, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!(d.ofn->Flags & OFN_ENABLEHOOK) || d.ofn->lpfnHook == nullptr || !d.hookStarted) return 0;
    return d.ofn->lpfnHook(d.dialog, msg, wParam, lParam);
}

// Lists the current folder: lst2 holds the drive root, the folders of the path (the last
// selected) and the subfolders; lst1 the files matching the pattern.
void Refresh(FileDialog& d) {
    HWND dlg = d.dialog;
    std::vector<std::u16string> folders;
    Subfolders(d.folder, folders);
    const std::vector<std::u16string> listed = MatchingFiles(d.folder, d.pattern);
    SendDlgItemMessageW(dlg, lst1, LB_RESETCONTENT, 0, 0);
    for (const auto& f : listed) SendDlgItemMessageW(dlg, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SendDlgItemMessageW(dlg, lst2, LB_RESETCONTENT, 0, 0);
    std::u16string root = d.folder.substr(0, 3);
    root[0] = static_cast<char16_t>(root[0] >= u'A' && root[0] <= u'Z' ? root[0] - u'A' + u'a' : root[0]);
    SendDlgItemMessageW(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
    int selected = 0;
    // Starts behind the three characters of the root. For C:\a\b the rows are c:\, a and b, and
    // selected ends at 2, the row of the current folder.
    size_t start = 3;
    while (start < d.folder.size()) {
        size_t end = d.folder.find(u'\\', start);
        if (end == std::u16string::npos) end = d.folder.size();
        const std::u16string part = d.folder.substr(start, end - start);
        SendDlgItemMessageW(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
        ++selected;
        start = end + 1;
    }
    for (const auto& f : folders) SendDlgItemMessageW(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SendDlgItemMessageW(dlg, lst2, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetDlgItemTextW(dlg, stc1, d.folder.c_str());
    Guard g(Lock());
    auto& shown = Table().shown;
    // The list of records can be emptied while a dialog is open, so the stored index is checked
    // before use.
    if (d.record < shown.size()) {
        shown[d.record].folder = d.folder;
        shown[d.record].files = listed;
        shown[d.record].folders = folders;
    }
}

// The results are TRUE and FALSE, so both stay apart from the -1 that the dialog functions give
// when no dialog could be made.
void Close(FileDialog& d, BOOL result) { EndDialog(d.dialog, result); }

// Writes the chosen path into the caller's record; false (the dialog closed with the error)
// when the buffer is too small.
bool FillResult(FileDialog& d, const std::u16string& full, WORD offset) {
    OPENFILENAMEW& o = *d.ofn;
    // The extra 1 is for the terminating zero: a path of 10 characters needs nMaxFile to be at
    // least 11.
    if (full.size() + 1 > o.nMaxFile) {
        // The characters needed go into the first two bytes of the buffer.
        const WORD needed = static_cast<WORD>(std::min<size_t>(full.size() + 1, 0xFFFF));
        if (o.nMaxFile >= 1) std::memcpy(o.lpstrFile, &needed, sizeof(needed));
        t_lastError = FNERR_BUFFERTOOSMALL;
        Close(d, FALSE);
        return false;
    }
    std::copy(full.begin(), full.end(), o.lpstrFile);
    o.lpstrFile[full.size()] = 0;
    o.nFileOffset = offset;
    const std::u16string_view leaf = std::u16string_view(full).substr(offset);
    // For C:\a\b.txt the offset is 5 and the dot is at 1 in the leaf, so the extension starts at
    // 7. Without a dot the index is that of the terminating zero, and a name ending in a dot gives
    // 0.
    const size_t dot = leaf.rfind(u'.');
    if (dot == std::u16string_view::npos)
        o.nFileExtension = static_cast<WORD>(full.size());
    else if (dot + 1 == leaf.size())
        o.nFileExtension = 0;
    else
        o.nFileExtension = static_cast<WORD>(offset + dot + 1);
    // Both flags are answers as well as input, so old values are cleared before the new ones are
    // worked out.
    o.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT | OFN_READONLY);
    // The comparison ignores case, so TXT agrees with a default of txt. A name without a dot
    // leaves the flag clear.
    if (o.lpstrDefExt && dot != std::u16string_view::npos && !SameNoCase(leaf.substr(dot + 1), View(o.lpstrDefExt)))
        o.Flags |= OFN_EXTENSIONDIFFERENT;
    if (IsDlgButtonChecked(d.dialog, chx1) == BST_CHECKED) o.Flags |= OFN_READONLY;
    if (o.lpstrFileTitle && o.nMaxFileTitle > 0) CopyTextOut(leaf, o.lpstrFileTitle, static_cast<int>(std::min<DWORD>(o.nMaxFileTitle, 0x7FFFFFFF)));
    // The caller counts its filters from 1 and uses 0 for the custom filter. With a custom filter
    // at the front the internal index already fits; without one, index 0 is reported as 1.
    o.nFilterIndex = d.customFirst ? static_cast<DWORD>(d.filter) : static_cast<DWORD>(d.filter + 1);
    return true;
}

int Ask(FileDialog& d, const std::u16string& text, UINT style) {
    return MessageBoxW(d.dialog, text.c_str(), d.title.c_str(), style);
}

// The Network button connects a network drive; the machine has no network to connect one
// from, and the person is told so in the user's display language.
void NoNetwork(FileDialog& d) {
    // Any display language other than German gets the English text.
    const bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    Ask(d,
        german ? u"Dieser Computer ist mit keinem Netzwerk verbunden, daher kann kein Netzlaufwerk verbunden "
                 u"werden. W\u00e4hlen Sie einen Ordner dieses Computers in der Ordnerliste."
               : u"This computer is connected to no network, so no network drive can be connected. Choose a "
                 u"folder of this computer in the list of folders.",
        MB_OK | MB_ICONINFORMATION);
}

// OK pressed with the name of edt1: a pattern is listed, a folder entered, a file checked
// against the flags and, when the hook does not refuse it, returned.
void OnOk(FileDialog& d) {
    OPENFILENAMEW& o = *d.ofn;
    std::u16string text = DialogText(d.dialog, edt1);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    while (!text.empty() && text.front() == u' ') text.erase(0, 1);
    // OK on an empty or blank name does nothing, and the dialog waits on.
    if (text.empty()) return;
    if (HasWildcard(text)) {
        // A pattern, possibly behind a folder: list it there.
        const size_t slash = text.rfind(u'\\');
        // With "sub\*.txt" the part up to the backslash is entered as a folder, and only "*.txt"
        // stays in the edit field and becomes the pattern.
        if (slash != std::u16string::npos) {
            std::u16string folder;
            if (!FullPath(d.folder, std::u16string_view(text).substr(0, slash + 1), folder) || !IsFolder(folder)) {
                Ask(d, text + u"\nPath not found.", MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            d.folder = folder;
            text.erase(0, slash + 1);
            SetDlgItemTextW(d.dialog, edt1, text.c_str());
        }
        d.pattern = text;
        Refresh(d);
        return;
    }
    // Several names separated by blanks, with OFN_ALLOWMULTISELECT: the folder, then the names.
    if ((o.Flags & OFN_ALLOWMULTISELECT) && text.find(u' ') != std::u16string::npos && text.find(u'\\') == std::u16string::npos) {
        std::vector<std::u16string> names;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(u' ', start);
            if (end == std::u16string::npos) end = text.size();
            if (end > start) names.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        // All the names are checked before anything is written, so one bad name leaves the
        // caller's record untouched.
        for (const auto& n : names) {
            std::u16string full;
            if (!FullPath(d.folder, n, full) || ((o.Flags & OFN_FILEMUSTEXIST) && Attributes(full) == INVALID_FILE_ATTRIBUTES)) {
                Ask(d, n + u"\nFile not found.\nPlease verify the correct file name was given.", MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        std::u16string result = d.folder;
        const WORD offset = static_cast<WORD>(result.size() + 1);
        for (const auto& n : names) result += u" " + n;
        if (!FillResult(d, result, offset)) return;
        // FillResult worked the extension out from the whole list of names, where a single
        // extension has no meaning.
        o.nFileExtension = 0;
        // A refusal leaves the dialog open although the record is already filled; the next OK
        // writes it afresh.
        if (CallHook(d, FileOkMessage(), 0, reinterpret_cast<LPARAM>(d.ofn)) != 0) return;
        Close(d, TRUE);
        return;
    }
    std::u16string full;
    if (!FullPath(d.folder, text, full)) {
        Ask(d, text + u"\nThe file name is not valid.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (full.size() > 3 && IsFolder(full)) {
        d.folder = full;
        // The folder name just used is replaced by the pattern, so that another OK lists files
        // instead of entering the same folder again.
        SetDlgItemTextW(d.dialog, edt1, d.pattern.c_str());
        Refresh(d);
        return;
    }
    size_t slash = full.rfind(u'\\');
    std::u16string leaf = full.substr(slash + 1);
    // Only a name without any dot gets the default extension: notes with txt becomes notes.txt,
    // while notes.old stays. The text is added at the end, so slash still marks the start of the
    // leaf.
    if (leaf.find(u'.') == std::u16string::npos && o.lpstrDefExt && o.lpstrDefExt[0]) {
        full += u'.';
        full += View(o.lpstrDefExt);
        leaf = full.substr(slash + 1);
    }
    const std::u16string folder = FolderOf(full);
    // OFN_FILEMUSTEXIST includes this check, so a missing folder is reported as such before the
    // file itself is looked for.
    if ((o.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder)) {
        Ask(d, full + u"\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const bool exists = Attributes(full) != INVALID_FILE_ATTRIBUTES;
    if ((o.Flags & OFN_FILEMUSTEXIST) && !exists) {
        Ask(d, full + u"\nFile not found.\nPlease verify the correct file name was given.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached for a missing file only without OFN_FILEMUSTEXIST, which has already returned above.
    // An answer other than Yes goes back to the dialog.
    if ((o.Flags & OFN_CREATEPROMPT) && !exists &&
        Ask(d, full + u"\nThis file does not exist.\nCreate the file?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Only the save dialog asks about replacing; opening an existing file is the normal case.
    if (d.save && (o.Flags & OFN_OVERWRITEPROMPT) && exists &&
        Ask(d, full + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (!FillResult(d, full, static_cast<WORD>(slash + 1))) return;
    // The hook may refuse the name with a non-zero answer; the dialog then stays.
    if (CallHook(d, FileOkMessage(), 0, reinterpret_cast<LPARAM>(d.ofn)) != 0) return;
    // Done only once the hook has accepted. Run puts the old folder back if the dialog does not
    // end with TRUE.
    if (!(o.Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryW(folder.c_str());
    Close(d, TRUE);
}

void Press(HWND dlg, int id) {
    HWND control = GetDlgItem(dlg, id);
    // A real button gets BM_CLICK, so that a check box also changes its state. For other controls,
    // or when the id is missing, the dialog is sent the WM_COMMAND that a click would have caused.
    if (control && (SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        SendMessageW(control, BM_CLICK, 0, 0);
    else
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// One scripted step of the person; with none left the dialog is cancelled.
void RunStep(FileDialog& d) {
    std::optional<PlatFileDialogStep> step;
    bool scripted = false;
    {
        Guard g(Lock());
        auto& script = Table().script;
        scripted = Table().scripted;
        if (!script.empty()) {
            // The step is taken out under the lock but carried out after its release, because
            // pressing a button may call the hook or open a message box.
            step = script.front();
            script.pop_front();
        }
    }
    HWND dlg = d.dialog;
    // Without steps given for it, a person at the keyboard (the modal idle hook) works the
    // dialog as any other: it waits for their input.
    if (!step && !scripted && HasModalIdleHook()) return;
    if (!step) {
        // A dialog whose Cancel was refused twice is closed, so that nothing hangs.
        if (++d.emptyCancels > 2) {
            Close(d, FALSE);
            return;
        }
        Press(dlg, IDCANCEL);
    } else if (step->kind == PlatFileDialogStep::Cancel) {
        Press(dlg, IDCANCEL);
    } else if (step->kind == PlatFileDialogStep::Click) {
        Press(dlg, step->controlId);
    } else if (step->kind == PlatFileDialogStep::Type) {
        SetFocus(GetDlgItem(dlg, edt1));
        SetDlgItemTextW(dlg, edt1, step->text.c_str());
    } else {
        // The remaining kind types the name and presses OK in the same step.
        SetFocus(GetDlgItem(dlg, edt1));
        SetDlgItemTextW(dlg, edt1, step->text.c_str());
        Press(dlg, IDOK);
    }
    // When the step has ended the dialog, the modal loop stops before it fetches this message, so
    // steps still in the script are left for the next dialog.
    if (IsWindow(dlg) && StateOf(dlg)) PostMessageW(dlg, StepMessage(), 0, 0);
}

// Fills the controls from the state before the caller's hook sees the dialog. The shown record has
// to be added before the closing Refresh, which writes the listed files and folders into it.
void Initialise(FileDialog& d) {
    HWND dlg = d.dialog;
    SetWindowTextW(dlg, d.title.c_str());
    SendDlgItemMessageW(dlg, cmb1, CB_RESETCONTENT, 0, 0);
    // The rows are added in the order of the filters, because the row number is later used
    // directly as the index into them.
    for (const auto& f : d.filters) SendDlgItemMessageW(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    SendDlgItemMessageW(dlg, cmb1, CB_SETCURSEL, d.filter, 0);
    SendDlgItemMessageW(dlg, cmb2, CB_RESETCONTENT, 0, 0);
    // Only the drive of the starting folder is offered, written with a small letter.
    std::u16string drive = d.folder.substr(0, 2);
    drive[0] = static_cast<char16_t>(drive[0] >= u'A' && drive[0] <= u'Z' ? drive[0] - u'A' + u'a' : drive[0]);
    SendDlgItemMessageW(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
    SendDlgItemMessageW(dlg, cmb2, CB_SETCURSEL, 0, 0);
    const DWORD flags = d.ofn->Flags;
    // A caller's template may leave out optional controls, hence the test. A hidden check box
    // still carries its state, so OFN_READONLY given by the caller comes back from FillResult even
    // with OFN_HIDEREADONLY.
    if (HWND h = GetDlgItem(dlg, chx1)) {
        if (flags & OFN_HIDEREADONLY) ShowWindow(h, SW_HIDE);
        CheckDlgButton(dlg, chx1, (flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (HWND h = GetDlgItem(dlg, pshHelp); h && !(flags & OFN_SHOWHELP)) ShowWindow(h, SW_HIDE);
    if (HWND h = GetDlgItem(dlg, psh14); h && (flags & OFN_NONETWORKBUTTON)) ShowWindow(h, SW_HIDE);
    // With no initial name the pattern itself stands in the edit field, and OK then simply lists
    // it again.
    SetDlgItemTextW(dlg, edt1, (d.initialName.empty() ? d.pattern : d.initialName).c_str());
    {
        PlatShownFileDialog shown;
        shown.dialog = dlg;
        shown.save = d.save;
        shown.title = d.title;
        for (const auto& f : d.filters) shown.filters.push_back(f.first);
        Guard g(Lock());
        Table().shown.push_back(std::move(shown));
        // Taken under the same lock as the push, so the index belongs to the entry just added.
        d.record = Table().shown.size() - 1;
    }
    Refresh(d);
}

// Messages that arrive before WM_INITDIALOG find no state and are left to the default handling.
// After that the internal messages are dealt with first, then the caller's hook, and last the
// dialog's own commands.
INT_PTR CALLBACK FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FileDialog*>(lParam);
        d->dialog = dlg;
        {
            Guard g(Lock());
            // Registered before Initialise, because filling the controls may send commands back to
            // this procedure, which looks the state up by window.
            Table().open[dlg] = d;
        }
        Initialise(*d);
        // Posted and not run at once, so that the first step comes when the modal loop is turning
        // and the hook has had its WM_INITDIALOG.
        PostMessageW(dlg, StepMessage(), 0, 0);
        // The hook's WM_INITDIALOG comes after the dialog's own, with the caller's record;
        // it sees no message before that.
        d->hookStarted = true;
        // The hook's answer becomes the answer to WM_INITDIALOG and so decides whether the default
        // focus is set.
        if ((d->ofn->Flags & OFN_ENABLEHOOK) && d->ofn->lpfnHook)
            return static_cast<INT_PTR>(d->ofn->lpfnHook(dlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(d->ofn)));
        return TRUE;
    }
    FileDialog* d = StateOf(dlg);
    if (d == nullptr) return FALSE;
    // Handled before the hook, which therefore does not see this message. From here on StateOf
    // gives null for the window.
    if (msg == WM_NCDESTROY) {
        Guard g(Lock());
        Table().open.erase(dlg);
        return FALSE;
    }
    // The step message is internal and is not shown to the hook either.
    if (msg == StepMessage()) {
        RunStep(*d);
        return TRUE;
    }
    // The hook sees each message first; a non-zero answer consumes it.
    if (const UINT_PTR r = CallHook(*d, msg, wParam, lParam)) return static_cast<INT_PTR>(r);
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
        case IDOK: OnOk(*d); return TRUE;
        case IDCANCEL: Close(*d, FALSE); return TRUE;
        case psh14:
            if (code == BN_CLICKED) NoNetwork(*d);
            return TRUE;
        case lst1:
            // A double click does all that a selection does and then acts like OK on the chosen
            // name.
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
                const LRESULT sel = SendDlgItemMessageW(dlg, lst1, LB_GETCURSEL, 0, 0);
                // No row is selected, so there is no name to copy.
                if (sel == LB_ERR) return TRUE;
                const LRESULT length = SendDlgItemMessageW(dlg, lst1, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
                if (length < 0) return TRUE;
                // LB_GETTEXT also writes the ending zero, so there is room for one more character,
                // which is cut off again afterwards.
                std::u16string name(static_cast<size_t>(length) + 1, u'\0');
                SendDlgItemMessageW(dlg, lst1, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name.data()));
                name.resize(static_cast<size_t>(length));
                SetDlgItemTextW(dlg, edt1, name.c_str());
                // The hook is told of the list and the row; its answer is not used, so it cannot
                // refuse a selection.
                CallHook(*d, SelChangeMessage(), lst1, MAKELPARAM(sel, CD_LBSELCHANGE));
                if (code == LBN_DBLCLK) OnOk(*d);
            }
            return TRUE;
        case lst2:
            if (code == LBN_DBLCLK) {
                // Row 0 is the drive root, rows up to the current one the path, then subfolders.
                const LRESULT sel = SendDlgItemMessageW(dlg, lst2, LB_GETCURSEL, 0, 0);
                if (sel == LB_ERR) return TRUE;
                std::u16string path;
                for (LRESULT row = 0; row <= sel; ++row) {
                    const LRESULT length = SendDlgItemMessageW(dlg, lst2, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
                    if (length < 0) return TRUE;
                    std::u16string part(static_cast<size_t>(length) + 1, u'\0');
                    SendDlgItemMessageW(dlg, lst2, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(part.data()));
                    part.resize(static_cast<size_t>(length));
                    if (row > 1 || (row == 1 && path.back() != u'\\')) path += u'\\';
                    path += part;
                }
                std::u16string full;
                if (FullPath(d->folder, path, full) && IsFolder(full)) {
                    d->folder = full;
                    Refresh(*d);
                }
            }
            return TRUE;
        case cmb1:
            if (code == CBN_SELCHANGE) {
                const LRESULT sel = SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0);
                // Without a selection the box answers with a negative value, which must not be
                // turned into an index.
                if (sel >= 0 && static_cast<size_t>(sel) < d->filters.size()) {
                    d->filter = static_cast<size_t>(sel);
                    d->pattern = d->filters[d->filter].second;
                    // A pattern in the edit field follows the new file type, but a file name
                    // already typed there is kept.
                    if (HasWildcard(DialogText(dlg, edt1))) SetDlgItemTextW(dlg, edt1, d->pattern.c_str());
                    Refresh(*d);
                }
            }
            return TRUE;
        default: return FALSE;
    }
}

// The standard old-style template, in dialog units, with the standard control ids. The file
// names and the file-type box are 120 units wide, so that a file type of some 30 characters
// fits beside the box's arrow.
std::vector<BYTE> StandardTemplate() {
    std::vector<BYTE> b;
    // Low byte first, so 0x1234 is stored as 34 12; put32 uses the same order for its two halves.
    const auto put16 = [&](WORD v) {
        b.push_back(static_cast<BYTE>(v & 0xFF));
        b.push_back(static_cast<BYTE>(v >> 8));
    };
    const auto put32 = [&](DWORD v) {
        put16(static_cast<WORD>(v & 0xFFFF));
        put16(static_cast<WORD>(v >> 16));
    };
    const auto text = [&](std::u16string_view s) {
        for (char16_t c : s) put16(c);
        put16(0);
    };
    struct Item {
        WORD cls;
        int id;
        DWORD style;
        short x, y, cx, cy;
        std::u16string_view text;
    };
    // List lst2 has no LBS_SORT, unlike lst1, because its rows must keep the order of the path
    // that Refresh puts in.
    const Item items[] = {
        {0x82, stc3, SS_LEFT, 6, 6, 76, 9, u"File &name:"},
        {0x81, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 120, 12, u""},
        {0x83, lst1, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 32, 120, 68, u""},
        {0x82, -1, SS_LEFT, 140, 6, 96, 9, u"&Folders:"},
        {0x82, stc1, SS_LEFT | SS_NOPREFIX, 140, 18, 96, 9, u""},
        {0x83, lst2, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 140, 32, 92, 68, u""},
        {0x82, stc2, SS_LEFT, 6, 104, 120, 9, u"List files of &type:"},
        {0x85, cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 114, 120, 36, u""},
        {0x82, stc4, SS_LEFT, 140, 104, 92, 9, u"Dri&ves:"},
        {0x85, cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 140, 114, 92, 68, u""},
        {0x80, IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 238, 6, 50, 14, u"OK"},
        {0x80, IDCANCEL, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 238, 24, 50, 14, u"Cancel"},
        {0x80, pshHelp, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 238, 46, 50, 14, u"&Help"},
        {0x80, chx1, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 238, 68, 50, 12, u"&Read only"},
        {0x80, psh14, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 238, 114, 50, 14, u"Net&work..."},
    };
    // DS_SETFONT promises a point size and a face after the title; without the two writes that
    // follow it, the parser would read the first item from the wrong place.
    put32(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    put32(0);
    // Taken from the array, so a new row in it is counted without further change.
    put16(static_cast<WORD>(std::size(items)));
    put16(0);
    put16(0);
    put16(294);
    put16(134);
    put16(0);  // no menu
    put16(0);  // the dialog class
    text(u"Open");
    put16(8);
    text(u"MS Shell Dlg");
    // Zero bytes fill up to a DWORD boundary before each item, matching AlignDword in the parser:
    // 70 bytes become 72.
    for (const Item& it : items) {
        while (b.size() % 4) b.push_back(0);
        put32(it.style | WS_CHILD | WS_VISIBLE);
        put32(0);
        put16(static_cast<WORD>(it.x));
        put16(static_cast<WORD>(it.y));
        put16(static_cast<WORD>(it.cx));
        put16(static_cast<WORD>(it.cy));
        put16(static_cast<WORD>(it.id));
        // Marks the class as an ordinal, such as 0x80 for Button, and not as a name.
        put16(0xFFFF);
        put16(it.cls);
        text(it.text);
        // No creation data follows the item.
        put16(0);
    }
    return b;
}

// Descriptions and patterns of a double-NUL-ended list of pairs.
void ReadFilters(LPCWSTR list, std::vector<std::pair<std::u16string, std::u16string>>& out) {
    if (list == nullptr) return;
    for (const char16_t* p = list; *p;) {
        std::u16string description(p);
        p += description.size() + 1;
        if (*p == 0) break;
        std::u16string patterns(p);
        p += patterns.size() + 1;
        out.emplace_back(std::move(description), std::move(patterns));
    }
}

// Checks the record, builds the state, runs the dialog modally and turns its result into the
// caller's answer. Each refused record gets its own error code before any window is made.
BOOL Run(LPOPENFILENAMEW ofn, bool save) {
    t_lastError = 0;
    if (ofn == nullptr) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Two sizes are accepted: the current structure and the shorter one of version 4.00, which
    // lacks the fields at its end.
    if (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    const DWORD flags = ofn->Flags;
    // The explorer style is not served here, and a result needs a buffer with room for at least
    // one character.
    if ((flags & OFN_EXPLORER) || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if ((flags & OFN_ENABLEHOOK) && ofn->lpfnHook == nullptr) {
        t_lastError = CDERR_NOHOOK;
        return FALSE;
    }
    // With OFN_ENABLETEMPLATEHANDLE the hInstance field holds the template itself and not a
    // module, so a null there means a missing template.
    if ((flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) && ofn->hInstance == nullptr) {
        t_lastError = (flags & OFN_ENABLETEMPLATEHANDLE) ? CDERR_NOTEMPLATE : CDERR_NOHINSTANCE;
        return FALSE;
    }
    // Looked up ahead of time, so that a missing resource gets its own code and not the general
    // CDERR_DIALOGFAILURE.
    if ((flags & OFN_ENABLETEMPLATE) && !(flags & OFN_ENABLETEMPLATEHANDLE) &&
        FindResourceW(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG) == nullptr) {
        t_lastError = CDERR_FINDRESFAILURE;
        return FALSE;
    }

    // On the stack is enough: the dialog functions below return only when the dialog is over, and
    // entries pointing here are removed before Run returns.
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.title = ofn->lpstrTitle ? std::u16string(View(ofn->lpstrTitle)) : std::u16string(save ? u"Save As" : u"Open");
    if (ofn->lpstrCustomFilter && ofn->lpstrCustomFilter[0] == 0 && ofn->lpstrCustomFilter[1] != 0) {
        // A custom filter with an empty description still lists its pattern.
        d.filters.emplace_back(u"", std::u16string(View(ofn->lpstrCustomFilter + 1)));
        d.customFirst = true;
    } else if (ofn->lpstrCustomFilter && ofn->lpstrCustomFilter[0] != 0) {
        std::vector<std::pair<std::u16string, std::u16string>> custom;
        ReadFilters(ofn->lpstrCustomFilter, custom);
        // Only the first pair of a custom filter is used, as the field holds a single filter.
        if (!custom.empty()) {
            d.filters.push_back(custom.front());
            d.customFirst = true;
        }
    }
    ReadFilters(ofn->lpstrFilter, d.filters);
    // With a custom filter in front, the caller's index is the position itself, 0 being the custom
    // one. Otherwise it counts from 1, and 0 is taken as the first. Values past the end go to the
    // last: 9 with three filters picks filters[2].
    if (d.customFirst)
        d.filter = std::min<size_t>(ofn->nFilterIndex, d.filters.size() - 1);
    else
        d.filter = ofn->nFilterIndex >= 1 ? std::min<size_t>(ofn->nFilterIndex - 1, d.filters.empty() ? 0 : d.filters.size() - 1) : 0;
    d.pattern = d.filters.empty() ? u"*.*" : d.filters[d.filter].second;

    // The initial folder: the folder of a path in lpstrFile, else lpstrInitialDir, else the
    // current folder.
    d.folder = CurrentDirectory();
    if (ofn->lpstrInitialDir && ofn->lpstrInitialDir[0]) {
        std::u16string full;
        // An initial folder that does not exist is passed over, and the current folder stays.
        if (FullPath(d.folder, View(ofn->lpstrInitialDir), full) && IsFolder(full)) d.folder = full;
    }
    // The initial name is read within the caller's buffer only.
    const LPCWSTR start = ofn->lpstrFile;
    // Gives the end of the buffer when there is no zero in it, so the text is then nMaxFile
    // characters long.
    const LPCWSTR end = std::find(start, start + ofn->nMaxFile, u'\0');
    std::u16string initial(start, end);
    const size_t slash = initial.rfind(u'\\');
    if (slash != std::u16string::npos) {
        std::u16string full;
        // A relative path in lpstrFile starts from the folder chosen so far, which may be
        // lpstrInitialDir. The folder part is cut off below even if it does not exist.
        if (FullPath(d.folder, std::u16string_view(initial).substr(0, slash + 1), full) && IsFolder(full)) d.folder = full;
        initial.erase(0, slash + 1);
    }
    if (HasWildcard(initial)) {
        // A pattern in the file name wins over the pattern of the chosen filter until another file
        // type is picked.
        d.pattern = initial;
    }
    d.initialName = initial;
    // Remembered before the dialog runs, since OnOk or a hook may change the current folder.
    const std::u16string startFolder = CurrentDirectory();

    INT_PTR result = -1;
    const LPARAM param = reinterpret_cast<LPARAM>(&d);
    if (flags & OFN_ENABLETEMPLATEHANDLE) {
        // The hInstance field is read as a pointer to the template in memory.
        result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(ofn->hInstance), ofn->hwndOwner,
                                         FileDialogProc, param);
    } else if (flags & OFN_ENABLETEMPLATE) {
        result = DialogBoxParamW(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, FileDialogProc, param);
    } else {
        // The bytes must outlive the call that parses them, so they are held in a named variable
        // and not passed as a temporary.
        const std::vector<BYTE> standard = StandardTemplate();
        result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(standard.data()), ofn->hwndOwner,
                                         FileDialogProc, param);
    }
    {
        // WM_NCDESTROY normally removes the entry. This sweep removes whatever still points to d,
        // which is about to go out of scope.
        Guard g(Lock());
        for (auto it = Table().open.begin(); it != Table().open.end();)
            it = it->second == &d ? Table().open.erase(it) : std::next(it);
    }
    if (result == -1) {
        // A more exact error that was already set is kept.
        if (t_lastError == 0) t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // The current folder is kept only after a successful choice without OFN_NOCHANGEDIR; a cancel
    // or an error goes back to the starting one.
    if ((flags & OFN_NOCHANGEDIR) || result != TRUE) SetCurrentDirectoryW(startFolder.c_str());
    return result == TRUE ? TRUE : FALSE;
}

}  // namespace

// The map of open dialogs is left alone, because a dialog that is still running needs its entry.
void ResetFileDialogs() {
    Guard g(Lock());
    Table().scripted = false;
    Table().script.clear();
    Table().shown.clear();
}

}  // namespace plat::user

void PlatScriptFileDialog(const std::vector<PlatFileDialogStep>& steps) {
    Guard g(Lock());
    // Set even for an empty list, which therefore means that the next dialog is cancelled. Steps
    // left over from an earlier script are replaced.
    Table().scripted = true;
    Table().script.assign(steps.begin(), steps.end());
}

std::vector<PlatShownFileDialog> PlatShownFileDialogs() {
    Guard g(Lock());
    // Returns a copy made under the lock, so the caller can go through it while dialogs add
    // further records.
    return Table().shown;
}

void PlatClearShownFileDialogs() {
    Guard g(Lock());
    Table().shown.clear();
}

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, true); }
DWORD WINAPI CommDlgExtendedError() { return t_lastError; }

// Returns 0 when the name was copied, -1 for a path with no usable file name, and a positive count
// when the buffer is missing or too small.
short WINAPI GetFileTitleW(LPCWSTR lpszFile, LPWSTR Buf, WORD cchSize) {
    if (lpszFile == nullptr || lpszFile[0] == 0) return -1;
    std::u16string_view path(lpszFile);
    // A colon and a slash end the folder part too, so both C:a.txt and d/a.txt give a.txt.
    const size_t cut = path.find_last_of(u"\\:/");
    const std::u16string_view leaf = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
    if (leaf.empty() || HasWildcard(leaf)) return -1;
    // The count includes the ending zero: a.txt with room for 4 gives 6. It is capped so that it
    // stays positive in a short.
    if (Buf == nullptr || cchSize < leaf.size() + 1) return static_cast<short>(std::min<size_t>(leaf.size() + 1, 0x7FFF));
    CopyTextOut(leaf, Buf, cchSize);
    return 0;
}

}  // extern "C"
