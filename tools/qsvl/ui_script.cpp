// The steps of a `qsvl ui --script` file and what each does in the window system: a click,
// a choice in a list, typing into a field, a check box set, a sheet button pressed, a
// picture painted, a control described as a person sees it, a message box answered.
#include "ui_script.h"

#include <platform/commctrl.h>
#include <platform/prsht.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qsvl/tables.h"
#include "text.h"

namespace {

// ---- Reading ---------------------------------------------------------------------------

struct Word {
    std::string text;
    // Keeps "12" apart from 12 after the quotes are gone: choose reads the first as an item's text
    // and the second as its index. A quoted first word is neither a step name nor the start of a
    // comment.
    bool quoted = false;
};

// Cuts a line into bare and quoted words. A bare word ends at a blank or at a quote, so a"b c"
// gives the two words a and b c, and nothing need separate a closing quote from the word after it.
// A quoted word may be empty, a bare one has at least one character. On failure words holds what
// came before the open quote.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            Word w{"", true};
            size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                // A backslash is dropped only before a quote or another backslash, so "C:\temp"
                // keeps its own. A text that ends in a backslash needs it doubled: in "C:\dir\"
                // the last quote counts as part of the text and the closing one is then missed.
                if (line[j] == '\\' && j + 1 < line.size() && (line[j + 1] == '"' || line[j + 1] == '\\')) ++j;
                w.text += line[j];
            }
            if (j >= line.size()) {
                why = "a text without its closing quote";
                return false;
            }
            words.push_back(w);
            i = j + 1;
        } else {
            // The character at i is neither blank nor quote here, so j moves on by at least one
            // and the outer loop cannot stall.
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '"') ++j;
            words.push_back({std::string(line.substr(i, j - i)), false});
            i = j;
        }
    }
    return true;
}

// Digits only, so a sign or a blank makes it a name and not a number. The limit of nine digits
// keeps the largest value, 999999999, inside an int, which is what lets the callers use atoi
// without a range check.
bool IsNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// How long a hover step rests the pointer on its control: past the delay of every tip.
constexpr UINT kHoverRest = 2000;

// A close step that has pressed Cancel this often without closing the sheet fails.
constexpr int kMaxClosePresses = 16;

struct StepForm {
    const char* name;
    UiScriptStep::Kind kind;
    // -1 stands for a count that varies; ParseLine then tests the words itself, as it does for
    // print.
    int words;  // arguments after the name
    const char* synopsis;
};

constexpr StepForm kForms[] = {
    {"open", UiScriptStep::Open, 1, "open document|device"},
    {"page", UiScriptStep::Page, 1, "page ID|NAME"},
    {"click", UiScriptStep::Click, 1, "click NAME|ID"},
    {"choose", UiScriptStep::Choose, 2, "choose NAME|ID INDEX|\"TEXT\""},
    {"type", UiScriptStep::Type, 2, "type NAME|ID \"TEXT\""},
    {"check", UiScriptStep::Check, 2, "check NAME|ID on|off"},
    {"press", UiScriptStep::Press, 1, "press OK|Cancel|Apply|Close"},
    {"paint", UiScriptStep::Paint, 1, "paint FILE"},
    {"show", UiScriptStep::Show, 1, "show NAME|ID"},
    {"settings", UiScriptStep::Settings, 0, "settings"},
    {"answer", UiScriptStep::Answer, 1, "answer OK|Cancel|Yes|No|Retry|Ignore"},
    {"print", UiScriptStep::Print, -1, "print FILE [--pages N]"},
    {"controls", UiScriptStep::Controls, 0, "controls"},
    {"close", UiScriptStep::Close, 0, "close"},
    {"file", UiScriptStep::File, 1, "file \"NAME\""},
    {"hover", UiScriptStep::Hover, 1, "hover NAME|ID"},
};

// The buttons an answer step can name.
struct ButtonName {
    const char* name;
    int id;
};
// No id here is 0, because ParseLine takes a step.button of 0 as "no name matched" and
// UiScriptRun::answer uses 0 for "no answer waiting".
constexpr ButtonName kAnswerButtons[] = {{"OK", IDOK},         {"Cancel", IDCANCEL}, {"Yes", IDYES},
                                         {"No", IDNO},         {"Retry", IDRETRY},   {"Ignore", IDIGNORE}};

// Turns the words of one line into a step: the name picks the form, the form checks the number of
// arguments, and the switch checks their values. It needs at least one word, which ParseUiScript
// ensures by skipping blank lines. It leaves step.line to the caller.
bool ParseLine(const std::vector<Word>& words, UiScriptStep& step, std::string& why) {
    const StepForm* form = nullptr;
    for (const StepForm& f : kForms)
        if (!words[0].quoted && words[0].text == f.name) form = &f;
    if (form == nullptr) {
        why = "unknown step '" + words[0].text + "'";
        return false;
    }
    const int given = static_cast<int>(words.size()) - 1;
    // For print, "print out.prn" gives 1 argument and "print out.prn --pages 3" gives 3; a count
    // of 2, or a quoted "--pages", does not fit.
    const bool fits = form->words >= 0 ? given == form->words
                                       : (given == 1 || (given == 3 && !words[2].quoted && words[2].text == "--pages"));
    if (!fits) {
        why = std::string("expected ") + form->synopsis;
        return false;
    }
    step.kind = form->kind;
    if (form->kind == UiScriptStep::Print) {
        step.target = words[1].text;
        if (given == 3) {
            const std::string& pages = words[3].text;
            // IsNumber comes first so that atoi sees nothing but a short run of digits. "0" and
            // "1001" are both refused, and without --pages the step keeps its default number of
            // pages.
            if (!IsNumber(pages) || std::atoi(pages.c_str()) < 1 || std::atoi(pages.c_str()) > 1000) {
                why = "print takes from 1 to 1000 pages, not '" + pages + "'";
                return false;
            }
            step.pages = std::atoi(pages.c_str());
        }
        if (step.target.empty()) {
            why = std::string("expected ") + form->synopsis;
            return false;
        }
        return true;
    }
    if (form->words >= 1) step.target = words[1].text;
    if (form->words >= 2) {
        step.value = words[2].text;
        // This is the flag of the second argument. A step whose first argument must be quoted has
        // to look at words[1] itself, as file does below.
        step.quoted = words[2].quoted;
    }
    switch (step.kind) {
        case UiScriptStep::Open:
            if (step.target != "document" && step.target != "device") {
                why = "open takes document or device, not '" + step.target + "'";
                return false;
            }
            break;
        case UiScriptStep::Choose:
            if (!step.quoted && !IsNumber(step.value)) {
                why = "choose takes an item's index or its text in quotes, not '" + step.value + "'";
                return false;
            }
            break;
        case UiScriptStep::Type:
            if (!step.quoted) {
                why = "type takes its text in quotes";
                return false;
            }
            break;
        case UiScriptStep::File:
            if (!words[1].quoted || words[1].text.empty()) {
                why = "file takes a file name in quotes";
                return false;
            }
            // Type takes the text it types from step.value, so the name is put there for
            // ChooseFile, which replaces target with the id of the field.
            step.value = step.target;
            break;
        case UiScriptStep::Check:
            if (step.value != "on" && step.value != "off") {
                why = "check takes on or off, not '" + step.value + "'";
                return false;
            }
            break;
        case UiScriptStep::Press:
            if (step.target != "OK" && step.target != "Cancel" && step.target != "Apply" && step.target != "Close") {
                why = "press takes OK, Cancel, Apply or Close, not '" + step.target + "'";
                return false;
            }
            break;
        case UiScriptStep::Answer:
            for (const ButtonName& b : kAnswerButtons)
                if (step.target == b.name) step.button = b.id;
            if (step.button == 0) {
                why = "answer takes OK, Cancel, Yes, No, Retry or Ignore, not '" + step.target + "'";
                return false;
            }
            break;
        default: break;
    }
    // Stands after the switch so that a step with a check of its own gives the more exact reason
    // first. What is left for it are empty names such as click "" or paint "".
    if (step.target.empty() && form->words >= 1) {
        why = std::string("expected ") + form->synopsis;
        return false;
    }
    return true;
}

// ---- Windows ---------------------------------------------------------------------------

std::string TextOf(HWND w) {
    // Room for 1024 characters and the terminator; a longer text is cut there. The buffer starts
    // zeroed, so a window without text gives an empty string.
    WCHAR buffer[1025] = {};
    GetWindowTextW(w, buffer, 1025);
    return ToUtf8(buffer);
}

std::string ClassOf(HWND w) {
    WCHAR buffer[64] = {};
    GetClassNameW(w, buffer, 64);
    return ToUtf8(buffer);
}

// The text as a person sees it: a password box shows a star for each character, never the
// characters (a PIN typed into it is not the host's to print).
std::string ShownTextOf(HWND w) {
    // The class is tested before the style because the low style bits mean something else in each
    // window class: the bit of ES_PASSWORD is BS_LEFTTEXT on a button.
    if (ClassOf(w) != "Edit" || (GetWindowLongPtrW(w, GWL_STYLE) & ES_PASSWORD) == 0) return TextOf(w);
    // The length is raised to at least 0 before the cast, since a negative one would become a huge
    // size_t.
    return std::string(static_cast<size_t>(std::max(0, GetWindowTextLengthW(w))), '*');
}

// A property sheet answers this message with the handle of its current page, while a plain dialog
// leaves it unhandled and gives 0. Press, Page, ChooseFile and CloseIdle all choose between sheet
// and dialog by this test.
bool IsSheet(HWND window) { return SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; }

// Whether window a lies to the right of window b (screen coordinates).
bool UiScriptRightOf(HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left > rb.left;
}

// The control ids a QXD_IDC_ name stands for in the page table (a radio list's name stands
// for several).
std::vector<int> IdsOfName(const std::string& name) {
    // Works in two hops: each value-name row with this name gives a key, and each control with
    // that key, on whatever page, gives an id. The result may therefore hold ids of other pages
    // and the same id more than once; FindControl sorts that out against the real window.
    std::vector<int> ids;
    for (int v = 0; v < g_valueNameRowCount; ++v) {
        // The null test must come first, as a std::string cannot be compared with a null pointer.
        if (g_valueNameRows[v].name == nullptr || name != g_valueNameRows[v].name) continue;
        for (int p = 0; p < g_pageEntryCount; ++p)
            for (int c = 0; c < g_pageEntries[p].controlCount; ++c)
                if (g_pageEntries[p].controls[c].nameKey == g_valueNameRows[v].key)
                    ids.push_back(g_pageEntries[p].controls[c].controlId);
    }
    return ids;
}

// Finds a control by number or by name without asking whether it is visible or enabled;
// UsableControl adds that. A number goes straight to the window, so it also reaches controls that
// the page table does not list. Null comes with the reason in why.
HWND FindControl(HWND parent, const std::string& target, std::string& why) {
    if (IsNumber(target)) {
        HWND w = GetDlgItem(parent, std::atoi(target.c_str()));
        if (w == nullptr) why = "no control " + target + " on this page";
        return w;
    }
    const std::vector<int> ids = IdsOfName(target);
    if (ids.empty()) {
        why = "no control is named '" + target + "'";
        return nullptr;
    }
    HWND found = nullptr;
    for (int id : ids) {
        HWND w = GetDlgItem(parent, id);
        // Ids of other pages give no window here, and an id listed twice gives the same window
        // again; neither makes the name ambiguous. With ids 1001, 1001 and 1005 on a page that has
        // only 1001, the first is kept, the second equals it and the third is null, so 1001 is
        // found.
        if (w == nullptr || w == found) continue;
        if (found != nullptr) {
            why = "'" + target + "' names several controls of this page: give an id";
            return nullptr;
        }
        found = w;
    }
    if (found == nullptr) why = "'" + target + "' is not on this page";
    return found;
}

// A control a person can use: visible and enabled.
HWND UsableControl(HWND parent, const std::string& target, std::string& why) {
    HWND w = FindControl(parent, target, why);
    if (w == nullptr) return nullptr;
    // IsWindowVisible also looks at the parents, so a control marked visible on a page that is
    // itself hidden counts as hidden.
    if (!IsWindowVisible(w)) {
        why = "'" + target + "' is hidden";
        return nullptr;
    }
    if (!IsWindowEnabled(w)) {
        why = "'" + target + "' is disabled";
        return nullptr;
    }
    return w;
}

bool IsCombo(HWND w) { return ClassOf(w) == "ComboBox"; }
bool IsList(HWND w) { return ClassOf(w) == "ListBox"; }
bool IsListView(HWND w) { return ClassOf(w) == "SysListView32"; }

bool IsCheckable(HWND w) {
    if (ClassOf(w) != "Button") return false;
    // The type is one number in the low bits and not a set of flags, so it is masked out and
    // compared whole. Push buttons and group boxes share the class "Button" and are ruled out by
    // this comparison.
    const LONG_PTR type = GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
           type == BS_3STATE || type == BS_AUTO3STATE;
}

std::string ItemText(HWND w, LRESULT index) {
    const bool combo = IsCombo(w);
    // The length leaves out the terminator, hence the extra character in the buffer below. For an
    // index that does not exist the control answers -1, which ends in an empty text.
    const LRESULT length = SendMessageW(w, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(w, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return ToUtf8(text.c_str());
}

// A row of a list view is chosen as a person chooses it: scrolled into view and clicked.
bool ChooseRow(HWND w, const UiScriptStep& step, std::string& why) {
    LRESULT index = -1;
    if (step.quoted) {
        const std::u16string text = FromUtf8(step.value);
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = text.c_str();
        // A start of -1 searches from the first row. LVFI_STRING without LVFI_PARTIAL asks for the
        // whole text, so a row that merely begins with it does not match.
        index = SendMessageW(w, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
        if (index < 0) {
            why = "'" + step.target + "' has no row \"" + step.value + "\"";
            return false;
        }
    } else {
        index = std::atoi(step.value.c_str());
    }
    const LRESULT count = SendMessageW(w, LVM_GETITEMCOUNT, 0, 0);
    // Rows count from 0: in a list of 3 rows, "choose NAME 3" fails with "has 3 rows, no row 3".
    if (index < 0 || index >= count) {
        why = "'" + step.target + "' has " + std::to_string(count) + " rows, no row " + step.value;
        return false;
    }
    // The scrolling must come before the rectangle is asked for: the rectangle is in client
    // coordinates and moves with the scroll position, so one taken earlier could send the click to
    // another row.
    SendMessageW(w, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    RECT r{};
    // LVM_GETITEMRECT reads from r.left which part of the row is wanted and then writes the
    // rectangle over it, so this value has to be set right before the call.
    r.left = LVIR_LABEL;
    if (!SendMessageW(w, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
        why = "row " + std::to_string(index) + " of '" + step.target + "' cannot be chosen";
        return false;
    }
    // The middle of the label: a rectangle from 20 to 120 across and 40 to 56 down is clicked at
    // (70, 48).
    PlatClick(w, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    PlatPumpMessages();
    // The click may have closed the page or dialog. That counts as success, since there is no list
    // left to ask for its state.
    if (!IsWindow(w)) return true;
    if ((SendMessageW(w, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) == 0) {
        why = "row " + std::to_string(index) + " of '" + step.target + "' stays unchosen";
        return false;
    }
    return true;
}

// List views are handed to ChooseRow. Combo boxes and list boxes share the rest, with combo
// picking the message of the right family each time, because the CB_ and LB_ numbers differ and
// one class does not understand the other's.
bool Choose(HWND parent, const UiScriptStep& step, std::string& why) {
    HWND w = UsableControl(parent, step.target, why);
    if (w == nullptr) return false;
    if (IsListView(w)) return ChooseRow(w, step, why);
    if (!IsCombo(w) && !IsList(w)) {
        why = "'" + step.target + "' is no list";
        return false;
    }
    const bool combo = IsCombo(w);
    LRESULT index = -1;
    if (step.quoted) {
        const std::u16string text = FromUtf8(step.value);
        // Searches from the first item for the whole text; upper and lower case count as equal,
        // and the first of several equal items is taken.
        index = SendMessageW(w, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text.c_str()));
        if (index < 0) {
            why = "'" + step.target + "' has no item \"" + step.value + "\"";
            return false;
        }
    } else {
        index = std::atoi(step.value.c_str());
    }
    const LRESULT count = SendMessageW(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    // The upper bound is enough: a failed search has already returned, and a number that passed
    // IsNumber has no sign.
    if (index >= count) {
        why = "'" + step.target + "' has " + std::to_string(count) + " items, no item " + step.value;
        return false;
    }
    if (!PlatChooseListItem(w, static_cast<int>(index))) {
        why = "item " + std::to_string(index) + " of '" + step.target + "' cannot be chosen";
        return false;
    }
    return true;
}

// Replaces the text of a field and then leaves it, as a person tabbing onwards would. The result
// is not read back, so a page that corrects or rejects the text does not make the step fail; a
// later show step can tell.
bool Type(HWND parent, const UiScriptStep& step, std::string& why) {
    HWND w = UsableControl(parent, step.target, why);
    if (w == nullptr) return false;
    if (ClassOf(w) != "Edit") {
        why = "'" + step.target + "' is no text field";
        return false;
    }
    // Into the field, everything in it selected, the text typed, and on to the next field.
    SetFocus(w);
    // From 0 to -1 selects the whole text, so what is typed replaces the old text instead of being
    // added to it.
    SendMessageW(w, EM_SETSEL, 0, -1);
    PlatTypeText(FromUtf8(step.value));
    // Moving the focus makes the field send its kill-focus notice, on which a page may check or
    // store the value. In a dialog with a single tab stop the next item is the field itself, and
    // the focus then goes to the parent.
    HWND next = GetNextDlgTabItem(parent, w, FALSE);
    SetFocus(next != nullptr && next != w ? next : parent);
    PlatPumpMessages();
    return true;
}

// Brings a check box or radio button to the wanted state with at most one click, then confirms it.
// An indeterminate box counts as off in both tests.
bool Check(HWND parent, const UiScriptStep& step, std::string& why) {
    HWND w = UsableControl(parent, step.target, why);
    if (w == nullptr) return false;
    if (!IsCheckable(w)) {
        why = "'" + step.target + "' is no check box or radio button";
        return false;
    }
    const bool on = step.value == "on";
    // A control already in the wanted state is not clicked, so the page gets no notice and a box
    // is not toggled the wrong way. Turning a chosen radio button off normally ends in "stays on",
    // since a click on it does not clear it.
    if ((SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) PlatClickWindow(w);
    if (!IsWindow(w)) return true;  // the click closed the page
    if ((SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) {
        why = "'" + step.target + "' stays " + (on ? "off" : "on");
        return false;
    }
    return true;
}

// The sheet's own button of an id (OK, Cancel, Apply, Help and the buttons its pages put
// beside them, such as the preset commands 11111 and 22222), as a person can use it.
HWND SheetButton(HWND sheet, int id, const std::string& name, std::string& why) {
    // The name serves only the messages; the id decides. The class is checked because a page's own
    // controls are not the only children a sheet has, and only a real button can be pressed.
    HWND w = GetDlgItem(sheet, id);
    if (w == nullptr || ClassOf(w) != "Button") {
        why = "the sheet has no " + name + " button";
        return nullptr;
    }
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) {
        why = "the sheet's " + name + " button is " + (IsWindowVisible(w) ? "disabled" : "hidden");
        return nullptr;
    }
    return w;
}

// The ids a page may give the sheet's OK in its place: the preset commands "save preset"
// and "save as new preset".
constexpr int kRelabelledOk[] = {22222, 11111};

// Clicks a button of the window and reports whether it could be clicked, not whether the window
// then closed: a page may refuse OK and stay open. Sheets and dialogs differ in their buttons: a
// sheet has no Close, a dialog no Apply.
bool Press(HWND window, const UiScriptStep& step, std::string& why) {
    if (IsSheet(window)) {
        if (step.target == "Close") {
            why = "a property sheet has no Close button";
            return false;
        }
        // The button is clicked where the person sees it: the sheet's OK may have been given
        // another command and text by the page (the preset change sheet's "Save preset").
        const int id = step.target == "OK" ? IDOK : step.target == "Cancel" ? IDCANCEL : ID_APPLY_NOW;
        HWND button = GetDlgItem(window, id);
        // Only a missing OK is looked for under other ids. If 22222 starts at x = 300 and 11111 at
        // x = 400, the loop takes 22222 first and then replaces it with 11111, whichever way round
        // the ids are listed.
        if (button == nullptr && id == IDOK)
            for (int other : kRelabelledOk) {
                HWND w = GetDlgItem(window, other);
                // The relabelled OK is the one at the right of the two preset buttons.
                if (w != nullptr && (button == nullptr || UiScriptRightOf(w, button))) button = w;
            }
        if (button == nullptr) {
            why = "the sheet has no " + step.target + " button";
            return false;
        }
        // The button is fetched again by its own id so that a relabelled OK passes the same tests
        // for visible and enabled as an ordinary one.
        button = SheetButton(window, GetDlgCtrlID(button), step.target, why);
        if (button == nullptr) return false;
        PlatClickWindow(button);
        PlatPumpMessages();
        return true;
    }
    if (step.target == "Apply") {
        why = "a dialog has no Apply button";
        return false;
    }
    // Apply has already returned and ParseLine admits four names, so what remains after OK and
    // Close is Cancel.
    const int id = step.target == "OK" ? IDOK : step.target == "Close" ? IDCLOSE : IDCANCEL;
    HWND button = GetDlgItem(window, id);
    if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) {
        why = "the dialog has no usable " + step.target + " button";
        return false;
    }
    PlatClickWindow(button);
    return true;
}

// The file dialogs' file-name field and the id of their file-type list.
constexpr int kFileNameField = 1152;  // edt1

// A name typed into the open file dialog's file-name field, then OK: the dialog takes it
// (and closes) or answers in a message box and stays.
bool ChooseFile(HWND window, const UiScriptStep& step, std::string& why) {
    // A file dialog is known by an edit field with this id in a window that is not a sheet.
    HWND field = GetDlgItem(window, kFileNameField);
    if (IsSheet(window) || field == nullptr || ClassOf(field) != "Edit") {
        why = "no file dialog is open";
        return false;
    }
    // Both halves are built as ordinary steps, so the field and the button go through the same
    // checks as if the script had named them. The value was set by ParseLine; the target becomes
    // "1152", which FindControl takes as a number.
    UiScriptStep type = step;
    type.kind = UiScriptStep::Type;
    type.target = std::to_string(kFileNameField);
    type.quoted = true;
    if (!Type(window, type, why)) return false;
    UiScriptStep ok = step;
    ok.kind = UiScriptStep::Press;
    ok.target = "OK";
    return Press(window, ok, why);
}

// Switches the sheet to a page given by id or by its name in the page table. It needs the sheet
// itself, because a dialog opened from a page has no pages to switch.
bool Page(HWND window, const UiScriptStep& step, std::string& why) {
    if (!IsSheet(window)) {
        why = "a dialog is open: 'page' needs the sheet";
        return false;
    }
    LPARAM id = 0;
    if (IsNumber(step.target)) {
        id = std::atoi(step.target.c_str());
    } else {
        for (int p = 0; p < g_pageEntryCount; ++p)
            if (step.target == g_pageEntries[p].name) id = static_cast<WORD>(g_pageEntries[p].pageId);
        // 0 marks a name that no table entry matched. It is tested only for names; a number goes
        // on to the sheet's own check.
        if (id == 0) {
            why = "no page is named '" + step.target + "'";
            return false;
        }
    }
    // Answers -1 for an id the sheet does not hold. The outcome of PSM_SETCURSELID below is not
    // read, so an unknown page has to be caught here.
    if (SendMessageW(window, PSM_IDTOINDEX, 0, id) < 0) {
        why = "the sheet has no page " + step.target;
        return false;
    }
    SendMessageW(window, PSM_SETCURSELID, 0, id);
    PlatPumpMessages();
    return true;
}

// One line on a control in whatever state it is, as in: 1010 (1010): ComboBox, visible, enabled, 3
// items, selected 1 "A4". Item indexes count from 0, so this is the second of three.
std::string Describe(HWND w, const std::string& target) {
    std::string out = target + " (" + std::to_string(GetDlgCtrlID(w)) + "): " + ClassOf(w);
    const bool list = IsCombo(w) || IsList(w);
    // A list's content is told by its count and selected item further down, so its window text is
    // left out here.
    if (!list) out += " \"" + ShownTextOf(w) + "\"";
    out += IsWindowVisible(w) ? ", visible" : ", hidden";
    out += IsWindowEnabled(w) ? ", enabled" : ", disabled";
    if (IsCheckable(w)) {
        const LRESULT state = SendMessageW(w, BM_GETCHECK, 0, 0);
        out += state == BST_CHECKED ? ", checked" : state == BST_INDETERMINATE ? ", indeterminate" : ", unchecked";
    }
    if (list) {
        const bool combo = IsCombo(w);
        const LRESULT count = SendMessageW(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        const LRESULT sel = SendMessageW(w, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        out += ", " + std::to_string(count) + " items";
        if (sel >= 0)
            out += ", selected " + std::to_string(sel) + " \"" + ItemText(w, sel) + "\"";
        else
            out += ", nothing selected";
    }
    return out + "\n";
}

// The page-table entry a window shows: the page or dialog whose controls hold most of the
// window's child ids (the smaller table of two that hold as many).
const PageEntry* PageOfWindow(const std::vector<int>& ids) {
    // Stays null when no table holds any of the ids; ListControls then prints "-" for the page and
    // for each setting.
    const PageEntry* best = nullptr;
    int bestHits = 0;
    for (int p = 0; p < g_pageEntryCount; ++p) {
        const PageEntry& page = g_pageEntries[p];
        int hits = 0;
        for (int id : ids)
            for (int c = 0; c < page.controlCount; ++c)
                if (page.controls[c].controlId == id) {
                    ++hits;
                    // Leaves the loop over the table so that each child window counts at most
                    // once, even if a page lists its id twice.
                    break;
                }
        // Of a table of 40 controls and one of 15 that both match 10 ids, the one of 15 wins; if
        // the sizes are equal too, the earlier stays. The test hits > 0 also guards the pointer:
        // an equal count above 0 means that best has been set.
        if (hits > bestHits || (hits == bestHits && hits > 0 && page.controlCount < best->controlCount)) {
            best = &page;
            bestHits = hits;
        }
    }
    return best;
}

// The setting a control of a page is bound to: the item of its name key, or the setting the
// key's value-name row carries; 0 for none.
int SettingOfControl(const ControlEntry& control) {
    // Item rows are searched first and win over value-name rows. A key of 0 means no name and must
    // not match an item row that has none either.
    for (int i = 0; i < g_itemRowCount; ++i)
        if (control.nameKey != 0 && g_itemRows[i].nameKey == control.nameKey) return g_itemRows[i].id;
    for (int v = 0; v < g_valueNameRowCount; ++v)
        if (g_valueNameRows[v].key == control.nameKey && g_valueNameRows[v].settingId > 0)
            return g_valueNameRows[v].settingId;
    return 0;
}

std::string SettingName(int id) {
    for (int i = 0; i < g_itemRowCount; ++i)
        if (g_itemRows[i].id == id) {
            // An item without a field name is shown by its number, as is an id that no row has: 57
            // becomes "item57".
            if (g_itemRows[i].fieldName != nullptr && g_itemRows[i].fieldName[0] != 0)
                return ToUtf8(g_itemRows[i].fieldName);
            return "item" + std::to_string(id);
        }
    return "item" + std::to_string(id);
}

// Goes over the children twice: first to collect the ids, from which PageOfWindow finds the page,
// then to print a line for each with the setting that page binds it to. The title comes from
// window, the controls from parent; for a plain dialog the two are the same.
std::string ListControls(HWND window, HWND parent) {
    std::vector<HWND> children;
    std::vector<int> ids;
    for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(w);
        // Labels and frames that share the id -1, seen as 0xFFFF when kept in 16 bits, cannot be
        // told apart or addressed by a step.
        if (id <= 0 || id == 0xFFFF) continue;
        children.push_back(w);
        ids.push_back(id);
    }
    const PageEntry* page = PageOfWindow(ids);
    std::string out = std::string("page ") + (page != nullptr ? page->name : "-") + " in \"" + TextOf(window) + "\"\n";
    for (HWND w : children) {
        const int id = GetDlgCtrlID(w);
        std::string setting = "-";
        if (page != nullptr)
            for (int c = 0; c < page->controlCount; ++c)
                if (page->controls[c].controlId == id) {
                    const int item = SettingOfControl(page->controls[c]);
                    if (item != 0) setting = SettingName(item);
                    // The first table entry with this id decides, also when it is bound to no
                    // setting and "-" stays.
                    break;
                }
        std::string line = "control " + std::to_string(id) + " " + ClassOf(w);
        if (IsCheckable(w)) {
            const LONG_PTR type = GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK;
            line += type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ? "/radio" : "/check";
        }
        line += " " + setting + (IsWindowVisible(w) ? " visible" : " hidden") + (IsWindowEnabled(w) ? " enabled" : " disabled");
        if (IsCheckable(w)) line += SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? " on" : " off";
        if (IsCombo(w) || IsList(w)) {
            const bool combo = IsCombo(w);
            line += " items=" + std::to_string(SendMessageW(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
            // With nothing selected the control answers -1 and the line says selected=-1.
            line += " selected=" + std::to_string(SendMessageW(w, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
        }
        std::string text = ShownTextOf(w);
        // Line breaks and quotes become blanks so that each control stays on one line and its text
        // ends at the last quote.
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '"') c = ' ';
        out += line + " \"" + text + "\"\n";
    }
    return out;
}

}  // namespace

// Reads the whole script before any step runs, so a mistake in the last line is found before a
// sheet opens. The first bad line ends it, with error starting at "line N: "; steps then holds the
// lines before it and should not be run.
bool ParseUiScript(std::string_view text, std::vector<UiScriptStep>& steps, std::string& error) {
    steps.clear();
    int number = 0;
    size_t at = 0;
    // With <= a last line without a line break is read too. In "open device\nclose", 17 characters
    // long, the second line starts at 12 and ends at 17; at becomes 18 and the loop stops. A text
    // that ends in a line break gives one more empty line, which is skipped.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        std::vector<Word> words;
        std::string why;
        if (!SplitWords(line, words, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // A # starts a comment only as the first character of the line's first word; further on it
        // is part of an ordinary argument. Taking text[0] is sound because a bare word is not
        // empty.
        if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) continue;
        UiScriptStep step;
        // Counts from 1 and includes blank and comment lines, so it matches what an editor shows.
        step.line = number;
        if (!ParseLine(words, step, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

// The kinds left out are the ones RunScript handles itself while no sheet is open. A new kind
// counts as needing a window until it is added here.
bool UiScriptStepNeedsWindow(const UiScriptStep& step) {
    return step.kind != UiScriptStep::Open && step.kind != UiScriptStep::Settings && step.kind != UiScriptStep::Answer &&
           step.kind != UiScriptStep::Print && step.kind != UiScriptStep::Close;
}

std::string MessageBoxButtonName(int button) {
    switch (button) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "Abort";
        case IDRETRY: return "Retry";
        case IDIGNORE: return "Ignore";
        case IDYES: return "Yes";
        case IDNO: return "No";
        case IDTRYAGAIN: return "Try Again";
        case IDCONTINUE: return "Continue";
        default: return "button " + std::to_string(button);
    }
}

namespace {

// A line break becomes the two characters \n and a carriage return is dropped, so "\r\n" gives a
// single \n. Going byte by byte is sound in UTF-8, where neither byte occurs inside a longer
// sequence.
std::string OneLine(const std::u16string& text) {
    std::string out;
    for (char c : ToUtf8(text.c_str())) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string ButtonList(const std::vector<int>& buttons) {
    std::string out;
    for (int b : buttons) out += (out.empty() ? "" : " ") + MessageBoxButtonName(b);
    return out;
}

}  // namespace

// Gives a line such as: message: Printer: Save the changes? [Yes No Cancel] -> No
std::string DescribeMessageBox(const PlatMessageBoxRequest& box, int pressed) {
    return "message: " + OneLine(box.caption) + ": " + OneLine(box.text) + " [" + ButtonList(box.buttons) + "] -> " +
           MessageBoxButtonName(pressed) + "\n";
}

// Stores the answer for the next message box. Only one can wait at a time, so a second answer
// before a box has appeared means that the expected box did not come. The callers reach this only
// while run.error is empty, so no earlier error is overwritten.
bool UiScriptTakeAnswer(UiScriptRun& run, const UiScriptStep& step) {
    if (run.answer != 0) {
        // The error carries the line of the waiting answer, which is the one that went wrong, and
        // names the new line only as the point where it showed.
        run.error = "line " + std::to_string(run.answerLine) + ": no message box took the answer " +
                    MessageBoxButtonName(run.answer) + " before line " + std::to_string(step.line);
        return false;
    }
    run.answer = step.button;
    run.answerLine = step.line;
    return true;
}

// Called once the script has run: an answer still waiting means that its box did not appear. An
// earlier error is kept, as it may well be the cause.
void UiScriptCheckAnswerTaken(UiScriptRun& run) {
    if (run.answer != 0 && run.error.empty())
        run.error = "line " + std::to_string(run.answerLine) + ": no message box took the answer " +
                    MessageBoxButtonName(run.answer);
}

// Stands in for the person at a message box: what it returns is the button pressed. Without a
// waiting answer that is the default button. The answer must be stored before the step that raises
// the box, because the box asks for it while that step is still running.
int UiScriptMessageBoxHook(const PlatMessageBoxRequest& box, void* context) {
    auto& run = *static_cast<UiScriptRun*>(context);
    int pressed = box.defaultButton;
    if (run.answer != 0) {
        const bool offered = std::find(box.buttons.begin(), box.buttons.end(), run.answer) != box.buttons.end();
        if (offered) {
            pressed = run.answer;
        } else if (run.error.empty()) {
            // The script fails at its answer; the box is left as one who gives up leaves it:
            // Cancel where it has one, else its default.
            run.error = "line " + std::to_string(run.answerLine) + ": the message box \"" + OneLine(box.caption) +
                        "\" has no " + MessageBoxButtonName(run.answer) + " button (it has " + ButtonList(box.buttons) + ")";
            if (std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end()) pressed = IDCANCEL;
        }
        // The answer is used up even if the box did not offer it. Otherwise it would be tried on
        // the next box too, and the check at the end would report it as not taken.
        run.answer = 0;
        run.answerLine = 0;
    }
    if (run.print) run.print(DescribeMessageBox(box, pressed));
    return pressed;
}

// The tips shown over a page: the visible pop-up texts that the page or its window owns (a
// pop-up made for a child window belongs to the child's top-level window), one line each
// ("tip: TEXT").
std::string ShownTips(HWND page) {
    // The callback is a plain function pointer and cannot capture, so the page, its top-level
    // window and the text gathered travel through the LPARAM. EnumWindows returns only when it is
    // done, so a local object is enough.
    struct Seek {
        HWND page;
        HWND root;
        std::string out;
    } seek{page, GetAncestor(page, GA_ROOT), {}};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto& s = *reinterpret_cast<Seek*>(l);
            const HWND owner = GetWindow(w, GW_OWNER);
            const std::string cls = ClassOf(w);
            if (IsWindowVisible(w) && (GetWindowLongPtrW(w, GWL_STYLE) & WS_POPUP) != 0 &&
                (owner == s.page || owner == s.root) && (cls == "Static" || cls == "tooltips_class32")) {
                WCHAR text[1025] = {};
                GetWindowTextW(w, text, 1025);
                s.out += "tip: " + OneLine(text) + "\n";
            }
            // Going on after a match gathers every tip that is shown, not just the first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seek));
    return seek.out;
}

// Where a step looks for its controls: they are children of the current page and not of the sheet,
// while a plain dialog holds its own. It is asked anew for each step because the page may have
// changed since the last one.
HWND UiScriptControlParent(HWND window) {
    const LRESULT page = SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0);
    return page != 0 ? reinterpret_cast<HWND>(page) : window;
}

// Runs one step on an open window. Text to print is appended to output. The text in error counts
// only when the answer is false: a click that falls back on a button of the sheet leaves
// FindControl's reason behind although it succeeds.
bool RunUiWindowStep(HWND window, const UiScriptStep& step, std::string& output, std::string& error) {
    if (!IsWindow(window)) {
        error = "no window is open";
        return false;
    }
    HWND parent = UiScriptControlParent(window);
    switch (step.kind) {
        case UiScriptStep::Page: return Page(window, step, error);
        case UiScriptStep::Click: {
            // The control is first looked up without asking whether it can be used. A hidden
            // control of the page thus fails as hidden, and only a number the page lacks goes on
            // to the sheet: "click 11111" reaches the sheet's preset button when the page has no
            // such id.
            HWND w = FindControl(parent, step.target, error);
            // A number the page does not hold may be a button of the sheet itself.
            if (w == nullptr && parent != window && IsNumber(step.target) && GetDlgItem(window, std::atoi(step.target.c_str())))
                w = SheetButton(window, std::atoi(step.target.c_str()), step.target, error);
            else if (w != nullptr)
                w = UsableControl(parent, step.target, error);
            if (w == nullptr) return false;
            PlatClickWindow(w);
            return true;
        }
        case UiScriptStep::Choose: return Choose(parent, step, error);
        case UiScriptStep::Type: return Type(parent, step, error);
        case UiScriptStep::Check: return Check(parent, step, error);
        case UiScriptStep::Press: return Press(window, step, error);
        case UiScriptStep::Paint:
            if (!PlatPaintWindowToPng(window, step.target)) {
                error = "the window could not be painted to " + step.target;
                return false;
            }
            output += "painted " + step.target + "\n";
            return true;
        case UiScriptStep::Show: {
            // FindControl and not UsableControl, so that a script can show that a control is
            // hidden or disabled.
            HWND w = FindControl(parent, step.target, error);
            if (w == nullptr) return false;
            output += Describe(w, step.target);
            return true;
        }
        case UiScriptStep::Controls: output += ListControls(window, parent); return true;
        case UiScriptStep::Hover: {
            // The pointer comes to rest on the control's centre and stays there as long as a
            // person waits for its tip.
            HWND w = FindControl(parent, step.target, error);
            if (w == nullptr) return false;
            // Only visibility is asked for: a disabled control may be hovered over as well.
            if (!IsWindowVisible(w)) {
                error = "'" + step.target + "' is hidden";
                return false;
            }
            RECT r{};
            // A client rectangle starts at 0, 0, so half of right and bottom is the centre: (100,
            // 12) in a control of 200 by 24.
            GetClientRect(w, &r);
            PlatHover(w, POINT{r.right / 2, r.bottom / 2}, kHoverRest);
            output += ShownTips(parent);
            return true;
        }
        case UiScriptStep::File: return ChooseFile(window, step, error);
        default:
            error = "this step does not act on a window";
            return false;
    }
}

namespace {

// Closes the window the loop is idle in as a person would who gives up: Cancel.
void CloseIdle(HWND window) {
    // A sheet is told by a posted message, which it handles after the hook has returned. A plain
    // dialog does not know that message and is ended directly, with the result Cancel would give.
    if (IsSheet(window))
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    else
        EndDialog(window, IDCANCEL);
}

}  // namespace

// Runs one step each time a window is idle and then returns to its modal loop. The position
// run.next is shared with the loop in RunScript, which takes over once the sheet has closed, so a
// script passes from one sheet to the next without a gap. An error is stored in run.error and the
// window closed; RunScript prints it.
void UiScriptIdleHook(HWND window, void* context) {
    auto& run = *static_cast<UiScriptRun*>(context);
    // Tells RunScript that a window did appear; if it stays false, the open step fails with "no
    // sheet was shown".
    run.sheetShown = true;
    // Once the script has failed or run out, each window that becomes idle is closed in turn,
    // first a dialog and then the sheet below it, with no further step taken.
    if (!run.error.empty() || run.endedOpen) {
        CloseIdle(window);
        return;
    }
    if (run.next >= run.steps.size()) {
        if (run.print) run.print("the script ended with the sheet open: cancelled\n");
        // Set so that the message above is printed once and not again for the sheet under an open
        // dialog. RunScript clears it before each sheet.
        run.endedOpen = true;
        CloseIdle(window);
        return;
    }
    // The position moves on before the step runs, because a click may open a modal dialog whose
    // own loop calls this hook before the click returns. That inner call has to find the following
    // step, not this one again.
    const UiScriptStep& step = run.steps[run.next++];
    if (step.kind == UiScriptStep::Open) {
        run.error = "line " + std::to_string(step.line) + ": a sheet is open already";
        CloseIdle(window);
        return;
    }
    if (step.kind == UiScriptStep::Close) {
        // Cancel on the window shown; the step stays the next one until no sheet is open, so
        // that every dialog and then the sheet is cancelled in turn.
        --run.next;
        // With a dialog over the sheet, the first press cancels the dialog and the second the
        // sheet; RunScript then meets the same step with nothing open, passes it and sets the
        // count back to 0. The count covers all windows of one close step: 16 presses are allowed
        // and the 17th call fails.
        if (++run.closePresses > kMaxClosePresses) {
            run.error = "line " + std::to_string(step.line) + ": Cancel leaves a window open";
            CloseIdle(window);
            return;
        }
        // A dialog that keeps every change at once has Close in place of Cancel.
        UiScriptStep cancel = step;
        cancel.kind = UiScriptStep::Press;
        HWND closeButton = IsSheet(window) ? nullptr : GetDlgItem(window, IDCLOSE);
        // For a sheet closeButton is null, so the target is Cancel. A dialog with neither button
        // gets Cancel too, and Press then supplies the reason for the failure.
        cancel.target = GetDlgItem(window, IDCANCEL) == nullptr && closeButton != nullptr ? "Close" : "Cancel";
        std::string output;
        std::string why;
        if (!RunUiWindowStep(window, cancel, output, why)) {
            run.error = "line " + std::to_string(step.line) + ": " + why;
            if (IsWindow(window)) CloseIdle(window);
        } else if (IsWindow(window)) {
            // The window is still there, so the loop is kept going: the next idle call comes back
            // to this step and presses again.
            PostMessageW(window, WM_NULL, 0, 0);
        }
        return;
    }
    // The modal loop closes a window whose queue is empty after the hook: a message keeps it
    // going to the next step.
    if (step.kind == UiScriptStep::Settings) {
        // Prints what was last accepted or stored, not the changes still pending in the open
        // sheet.
        if (run.printSettings) run.printSettings();
        PostMessageW(window, WM_NULL, 0, 0);
        return;
    }
    if (step.kind == UiScriptStep::Answer) {
        if (UiScriptTakeAnswer(run, step))
            PostMessageW(window, WM_NULL, 0, 0);
        else
            CloseIdle(window);
        return;
    }
    if (step.kind == UiScriptStep::Print) {
        // An application prints once its print dialog has closed.
        run.error = "line " + std::to_string(step.line) + ": a sheet is open: print after it is closed";
        CloseIdle(window);
        return;
    }
    std::string output;
    std::string why;
    const bool done = RunUiWindowStep(window, step, output, why);
    // Printed before the result is looked at, so that the output of a step appears ahead of any
    // error.
    if (run.print && !output.empty()) run.print(output);
    if (!done) {
        run.error = "line " + std::to_string(step.line) + ": " + why;
        // The step may have destroyed its window before it failed. Windows still open beneath it
        // are closed by the test at the top when they become idle.
        if (IsWindow(window)) CloseIdle(window);
    } else if (IsWindow(window)) {
        PostMessageW(window, WM_NULL, 0, 0);
    }
}
