// Control interface of the window system, for tests and the command-line host: message-box
// answers and what the boxes showed, input as a person gives it (each helper sends the
// messages the real input would), the clock that drives timers, and a look at the window
// tree. These are C++ functions; Windows code never calls them.
#pragma once

#include <platform/prsht.h>
#include <platform/user.h>

#include <string>
#include <vector>

// ---- Visual styles ------------------------------------------------------------------
// Themes are active by default (platform/uxtheme.h); false turns them off for the process
// until they are turned on again.
void PlatSetThemesActive(bool active);
// The common controls' version DllGetVersion answers (6.00 by default; a minor below 100):
// below 6.00 the controls and property sheets draw without visual styles, as for a program that
// does not ask for the themed controls. PlatResetWindowSystem restores themes on and 6.00.
void PlatSetCommonControlsVersion(DWORD major, DWORD minor);

// ---- Message boxes -------------------------------------------------------------------
// Answers (IDOK, IDYES, ...) given to the next message boxes, in order; a box with no answer
// left answers its default button. Each box shown is recorded.
struct PlatShownMessageBox {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT style = 0;
    int answer = 0;
};
void PlatScriptMessageBoxAnswers(const std::vector<int>& answers);
std::vector<PlatShownMessageBox> PlatShownMessageBoxes();
void PlatClearShownMessageBoxes();
// A host that stands in for the person at the screen (the command-line host of the sheets):
// called for each box shown, outside the window system's lock, with what a person sees; it
// answers the button pressed (one of buttons), or 0 for the default button. A hook takes the
// place of the scripted answers while it is set; the box is recorded as any other.
struct PlatMessageBoxRequest {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT style = 0;
    std::vector<int> buttons;  // IDOK, IDCANCEL, ... left to right
    int defaultButton = 0;
};
using PlatMessageBoxHook = int (*)(const PlatMessageBoxRequest& box, void* context);
void PlatSetMessageBoxHook(PlatMessageBoxHook hook, void* context);

// ---- Modal loops ----------------------------------------------------------------------
// Called once on each pass of a modal dialog's message loop when its queue is empty, with
// the dialog; a test ends the dialog or gives input from there. Without one, an idle modal
// loop with nothing to wait for ends the dialog with IDCANCEL so that a test never hangs.
using PlatModalIdleHook = void (*)(HWND dialog, void* context);
void PlatSetModalIdleHook(PlatModalIdleHook hook, void* context);
// The MessageBeep calls made since the last reset, their types in order.
std::vector<UINT> PlatBeeps();

// ---- Input -----------------------------------------------------------------------------
// Each helper delivers what the input would: hit testing (WM_NCHITTEST), WM_SETCURSOR,
// WM_MOUSEACTIVATE, the button messages to the window under the point (or the capture), key
// messages to the focus, and then runs the calling thread's queue until it is empty.
// Points are in the client coordinates of the window given.
void PlatMouseMove(HWND window, POINT at);
void PlatClick(HWND window, POINT at);
void PlatDoubleClick(HWND window, POINT at);
void PlatRightClick(HWND window, POINT at);
void PlatMouseDown(HWND window, POINT at, UINT button);  // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
void PlatMouseUp(HWND window, POINT at, UINT button);
// A click at the centre of the window's client area.
void PlatClickWindow(HWND window);
void PlatKeyDown(UINT virtualKey);
void PlatKeyUp(UINT virtualKey);
// Key down and up, with WM_CHAR between them where the key gives a character.
void PlatPressKey(UINT virtualKey);
// Each character as WM_CHAR to the focus (with key down and up where a key gives it).
void PlatTypeText(std::u16string_view text);
// Moves the mouse into the window and keeps it there for the given time: the clock advances
// and the due timers fire while the mouse rests.
void PlatHover(HWND window, POINT at, UINT milliseconds);
// List boxes and combo boxes as a person uses them: brings the item into view (scrolling
// the list as its scroll bar would) and clicks it; a drop-down combo box is opened with a
// click on its arrow first. False when the index is not an item or the item cannot be
// reached. PlatComboList answers the list box a combo box shows its items in (its
// drop-down list, or the list under a simple combo box's field).
bool PlatChooseListItem(HWND listOrCombo, int index);
HWND PlatComboList(HWND combo);

// Runs the calling thread's queue (sent messages, posted messages, due timers) until it is
// empty; answers the number of messages dispatched.
int PlatPumpMessages();
// Advances the platform's tick count by the given time in steps, firing timers that fall due
// at each step, and pumps the queue.
void PlatAdvanceTime(UINT milliseconds);
// While deferred, the queues give no WM_PAINT: windows made invalid stay so, unpainted, until
// something paints them on purpose (UpdateWindow, RedrawWindow, PlatPaintWindowToPng). For a
// host that shows nobody the windows between its pictures.
void PlatDeferPainting(bool deferred);

// ---- Menus and file dialogs ------------------------------------------------------------
// Choices for the next shortcut menus (TrackPopupMenu), in order: a command id to choose
// (an item of the menu or of one of its submenus), or kPlatMenuDismiss. A choice the menu
// refuses (no such item, grayed or disabled) is dropped and the next one taken; with none
// left the menu is dismissed.
inline constexpr UINT kPlatMenuDismiss = 0;
void PlatScriptMenuChoices(const std::vector<UINT>& choices);
// What each menu held when it was shown (after WM_INITMENUPOPUP), a submenu that opened on
// the way to a choice being a menu of its own.
struct PlatShownMenuItem {
    std::u16string text;
    UINT id = 0;      // the command id (0 for separators and submenus)
    UINT type = 0;    // MFT_*
    UINT state = 0;   // MFS_*
    bool popup = false;
};
struct PlatShownMenu {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    POINT at{};
    std::vector<PlatShownMenuItem> items;
    UINT chosen = 0;  // the id taken, 0 when dismissed (set on the top menu)
};
std::vector<PlatShownMenu> PlatShownMenus();
void PlatClearShownMenus();

// Steps of the person in the next old-style file dialogs, in order: type a name or path
// into the file-name field and press OK (kind Choose), press Cancel, click a control of
// the dialog by id, or only type into the file-name field (kind Type). After each step that
// leaves the dialog open the next one is taken; with none left the dialog is cancelled.
// Until steps are given (after a reset), a dialog opened under a modal idle hook waits for
// the hook's input as any modal dialog does; without a hook it is cancelled.
struct PlatFileDialogStep {
    enum Kind { Choose, Cancel, Click, Type } kind = Choose;
    std::u16string text;
    int controlId = 0;
};
void PlatScriptFileDialog(const std::vector<PlatFileDialogStep>& steps);
// What each file dialog showed when it opened: title, folder, the filters and the names of
// the files and folders it listed.
struct PlatShownFileDialog {
    HWND dialog = nullptr;
    bool save = false;
    std::u16string title;
    std::u16string folder;
    std::vector<std::u16string> filters;  // descriptions, in order
    std::vector<std::u16string> files;    // files matching the current filter, sorted
    std::vector<std::u16string> folders;  // subfolders of the folder, sorted
};
std::vector<PlatShownFileDialog> PlatShownFileDialogs();
void PlatClearShownFileDialogs();

// ---- Windows help ------------------------------------------------------------------------
// Each WinHelpW request in order: the window, the help file, the command, and for
// HELP_WM_HELP and HELP_CONTEXTMENU the {control id, help id} pairs of the data (up to the
// pair whose control id is 0), for other commands the data word itself as the only value.
struct PlatHelpRequest {
    HWND window = nullptr;
    std::u16string file;
    UINT command = 0;
    std::vector<DWORD> data;
};
std::vector<PlatHelpRequest> PlatHelpRequests();
void PlatClearHelpRequests();

// ---- Window tree -----------------------------------------------------------------------
// Every live window of the process, top-level windows first in Z order and each followed by
// its children.
std::vector<HWND> PlatAllWindows();
// Forgets every window, class of a module, timer and queued message and every scripted
// answer: a fresh window system for the next test. Live windows are destroyed first.
void PlatResetWindowSystem();

// ---- Property sheets and pictures of windows ---------------------------------------------
// The file of the shared library that holds the window system and the common property-sheet
// entry, for a module map line "compstui.dll=<path>" (empty when it cannot be found).
std::string PlatWindowSystemLibraryPath();
// The record a live property-sheet page was made from (its first dwSize bytes, the rest
// zero); false for a handle that is not a live page.
bool PlatGetPropertySheetPageRecord(HPROPSHEETPAGE page, PROPSHEETPAGEW* out);
// Paints a window and its visible descendants (WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, parents
// before children) and writes the window's picture as a PNG at a host path (a top-level
// window's with the visible popups it owns laid over it, as they stood before the repaint);
// false when the window is not live or the file cannot be written.
bool PlatPaintWindowToPng(HWND window, const std::string& hostPath);
// Paints the window as PlatPaintWindowToPng does and answers its picture as a new bitmap of
// the window's size (the caller deletes it); null when the window is not live.
HBITMAP PlatPaintWindowPicture(HWND window);
// The window and its descendants, one line each, indented two spaces a level: class, "#id"
// for children, the text in quotes, "(x,y wxh)" (children in their parent's client
// coordinates), visible/hidden, enabled/disabled, checked/unchecked/indeterminate for check
// boxes and radio buttons, "default" for the default push button, "focused".
std::string PlatDescribeWindowTree(HWND window);
