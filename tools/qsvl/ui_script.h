// Scripts of `qsvl ui NAME --script FILE`: the steps a person takes in a printer's property
// sheets, one per line, and the window-system side of each step. The host opens the sheets
// and prints the settings; the steps inside a sheet or a dialog of it run here, on the window
// the modal loop is idle in.
#pragma once

#include <platform/windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct UiScriptStep {
    enum Kind { Open, Page, Click, Choose, Type, Check, Press, Paint, Show, Settings };
    Kind kind = Open;
    int line = 0;
    std::string target;  // sheet kind, page, control (name or id), button, or file
    std::string value;   // choose: index or text; type: text; check: on or off
    bool quoted = false; // choose: the value is an item's text, not an index
};

// Reads a script: one step a line, blank lines and lines starting with '#' skipped, texts in
// double quotes (\" and \\ inside). False with "line N: reason" in error at the first line
// that is no step.
bool ParseUiScript(std::string_view text, std::vector<UiScriptStep>& steps, std::string& error);

// Whether the step acts on a window (every step but open and settings).
bool UiScriptStepNeedsWindow(const UiScriptStep& step);

// Runs one window step on the window a modal loop is idle in: a property sheet (the controls
// are those of its current page) or a dialog. What the step prints (show) is appended to
// output. False with the reason in error when the step cannot be done as a person would:
// no such control or page, a disabled or hidden control, an item that is not in the list, a
// check box that does not take the state.
bool RunUiWindowStep(HWND window, const UiScriptStep& step, std::string& output, std::string& error);

// The window whose controls a step uses: the current page of a property sheet, else the
// window itself.
HWND UiScriptControlParent(HWND window);

// A script's run through the sheets: the steps, the next one, and the first failure. The host
// takes the steps outside a sheet (open, settings) and shows the sheet with UiScriptIdleHook
// as the window system's modal idle hook; the hook takes one step each time the sheet or a
// dialog of it is idle, until a step fails (the windows are then cancelled), an open step
// comes (a failure: a sheet is open already) or the steps run out (the windows are cancelled).
struct UiScriptRun {
    std::vector<UiScriptStep> steps;
    size_t next = 0;
    std::string error;       // "line N: reason" of the first failure
    bool sheetShown = false; // the hook ran: a sheet or dialog was shown
    bool endedOpen = false;  // the steps ran out with a window open
    std::function<void(const std::string&)> print;  // what the steps show
    std::function<void()> printSettings;            // the settings step
};
void UiScriptIdleHook(HWND window, void* run);
