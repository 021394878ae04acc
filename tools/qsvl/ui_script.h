// Scripts of `qsvl ui NAME --script FILE`: the steps a person takes in a printer's property
// sheets, one per line, and the window-system side of each step. The host opens the sheets,
// prints the settings and prints jobs; the steps inside a sheet or a dialog of it run here, on
// the window the modal loop is idle in, and the message boxes shown meanwhile are printed and
// answered here.
#pragma once

#include <platform/user_control.h>
#include <platform/windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct UiScriptStep {
    enum Kind { Open, Page, Click, Choose, Type, Check, Press, Paint, Show, Settings, Answer, Print, Controls, Close, File, Hover };
    Kind kind = Open;
    int line = 0;
    std::string target;  // sheet kind, page, control (name or id), button, or file
    std::string value;   // choose: index or text; type: text; check: on or off; file: the name
    bool quoted = false; // choose: the value is an item's text, not an index
    int button = 0;      // answer: the message-box button (IDOK, IDCANCEL, ...)
    int pages = 1;       // print: the pages of the job
};

// Reads a script: one step a line, blank lines and lines starting with '#' skipped, texts in
// double quotes (\" and \\ inside). False with "line N: reason" in error at the first line
// that is no step.
bool ParseUiScript(std::string_view text, std::vector<UiScriptStep>& steps, std::string& error);

// Whether the step acts on a window (every step but open, settings, answer and print).
bool UiScriptStepNeedsWindow(const UiScriptStep& step);

// Runs one window step on the window a modal loop is idle in: a property sheet (the controls
// are those of its current page) or a dialog. What the step prints is appended to output:
// show describes one control; controls names the page or dialog shown (its page-table name
// and the window's caption) and each of its controls: id, class, the setting the page table
// binds it to (- for none), whether it is visible and enabled, and its state. False with the
// reason in error when the step cannot be done as a person would: no such control or page, a
// disabled or hidden control, an item that is not in the list, a check box that does not take
// the state.
bool RunUiWindowStep(HWND window, const UiScriptStep& step, std::string& output, std::string& error);

// The window whose controls a step uses: the current page of a property sheet, else the
// window itself.
HWND UiScriptControlParent(HWND window);

// A script's run through the sheets: the steps, the next one, and the first failure. The host
// takes the steps outside a sheet (open, settings) and shows the sheet with UiScriptIdleHook
// as the window system's modal idle hook; the hook takes one step each time the sheet or a
// dialog of it is idle, until a step fails (the windows are then cancelled), an open step
// comes (a failure: a sheet is open already) or the steps run out (the windows are cancelled).
//
// An answer step names the button of the next message box; UiScriptMessageBoxHook, the window
// system's message-box hook during the run, prints each box and presses that button (else the
// box's default). An answer the next box does not offer, or one that no box takes before the
// next answer or the end of the script, is a failure of its line. A print step runs outside a
// sheet only.
struct UiScriptRun {
    std::vector<UiScriptStep> steps;
    size_t next = 0;
    std::string error;       // "line N: reason" of the first failure
    bool sheetShown = false; // the hook ran: a sheet or dialog was shown
    bool endedOpen = false;  // the steps ran out with a window open
    int closePresses = 0;    // Cancels the close step has pressed so far
    int answer = 0;          // the button for the next message box, 0: its default
    int answerLine = 0;      // the line of that answer step
    std::function<void(const std::string&)> print;  // what the steps show
    std::function<void()> printSettings;            // the settings step
    // The print step: true when the job was printed, else false with the reason.
    std::function<bool(const UiScriptStep&, std::string& why)> printJob;
};
void UiScriptIdleHook(HWND window, void* run);
int UiScriptMessageBoxHook(const PlatMessageBoxRequest& box, void* run);
// Takes an answer step: false with the failure in run.error when an earlier answer is still
// waiting for its box.
bool UiScriptTakeAnswer(UiScriptRun& run, const UiScriptStep& step);
// At the end of a run: an answer no box took is a failure of its line.
void UiScriptCheckAnswerTaken(UiScriptRun& run);

// The line printed for a message box a person saw and the button pressed:
// "message: CAPTION: TEXT [BUTTONS] -> BUTTON", the text's line breaks shown as \n.
std::string DescribeMessageBox(const PlatMessageBoxRequest& box, int pressed);
// The name of a message-box button (IDOK: "OK", ...).
std::string MessageBoxButtonName(int button);
