// Shared internals of the window system: the records of classes and windows, the per-thread
// message queues, and the lock that guards the process's tables.
//
// Locking: one recursive lock guards every table and record below. Window procedures are
// always called with the lock released, so a procedure may call back into the system.
#pragma once

#include <platform/commctrl.h>
#include <platform/user.h>

#include <platform/kernel.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::user {

std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;

// ---- Classes (classes.cpp) -------------------------------------------------------------
struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtraBytes = 0;
    int wndExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;  // an ordinal, or points into menuNameText
    std::u16string menuNameText;
    std::vector<BYTE> extra;
    bool system = false;  // registered by the window system itself, for every module
    int liveWindows = 0;
};

// The class a window of module `instance` gets for `name` (a name or an atom): the module's
// own class first, then application-global classes, then the system classes.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);
void RegisterSystemClasses();  // idempotent; the lock held
void ResetClasses();

// ---- Windows (windows.cpp) ----------------------------------------------------------
struct Subclass {
    SUBCLASSPROC proc = nullptr;
    UINT_PTR id = 0;
    DWORD_PTR refData = 0;
};

struct DialogState;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD threadId = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    LONG_PTR id = 0;  // control id of a child; the menu of a top-level window
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    std::vector<HWND> children;  // Z order, top first
    RECT rect{};    // in the parent's client coordinates (screen coordinates for top-level)
    RECT client{};  // client area in window coordinates (relative to rect's top-left)
    std::vector<BYTE> extra;
    std::vector<Subclass> subclasses;  // newest first
    WNDPROC subclassedProc = nullptr;  // the procedure below the subclass chain
    bool destroying = false;
    bool created = false;  // WM_NCCREATE answered
    std::unique_ptr<DialogState> dialog;
    std::shared_ptr<void> scrollBars;  // the window's own SB_HORZ/SB_VERT state (control_scrollbar.cpp)
    DWORD dialogTexture = 0;  // ETDT_ENABLE and ETDT_USETABTEXTURE as EnableThemeDialogTexture left them
};

// The live window of a handle, or null (ERROR_INVALID_WINDOW_HANDLE set when `setError`).
std::shared_ptr<Window> Find(HWND hwnd, bool setError = true);
// Find for a caller that holds the lock: the record stays valid while the lock is held. The
// queries asked thousands of times per page (GetWindow, GetWindowLongPtrW, ...) use it to take
// the lock once and share no record.
Window* FindLocked(HWND hwnd, bool setError = true);
std::vector<HWND>& TopLevelWindows();  // Z order, top first; the lock held
// A window's screen origin of its client area and of its window rectangle.
POINT ClientOrigin(const Window& w);
POINT WindowOrigin(const Window& w);
// Calls the window's current procedure (the lock released).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The root of a window's parent chain, and whether `ancestor` is on it (or is it).
HWND RootOf(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
// The frame a window of these styles draws around its client area (geometry.cpp).
void FrameInsets(DWORD style, DWORD exStyle, RECT& insets);
void ResetWindows();

// ---- Subclass chain (subclass.cpp) ----------------------------------------------------
LRESULT CALLBACK SubclassMasterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Queues and timers (messages.cpp) --------------------------------------------------
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    struct ThreadQueue* sender = nullptr;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    ULONGLONG due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::mutex mutex;  // guards the fields below; never held while a procedure runs
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    // Input a person has given that the thread has not read yet (a button or key released
    // while the press is still being handled): each turns into its messages when the thread
    // next finds no posted message, as the system's input queue does.
    std::deque<std::function<void()>> input;
    bool quit = false;
    int quitCode = 0;
    MSG last{};  // the message most recently taken (GetMessageTime, GetMessagePos)
    int inCrossThreadSend = 0;
    // Input state of the thread (guarded by the window-system lock).
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
};

DWORD CurrentThreadId();
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);  // created on first use
std::shared_ptr<ThreadQueue> CurrentQueue();
// Queues input for the calling thread, delivered when it next reads its queue and finds no
// posted message (input.cpp's releases).
void QueueInput(std::function<void()> deliver);
// Where WM_PAINT comes from: GDI's update regions name a window of the thread (matching the
// filter, as GetMessageW's window filter) that needs painting, or null. The queue answers
// WM_PAINT after the posted messages and before timers, and leaves it until the window is
// validated. Without a source no WM_PAINT is made.
using PaintSource = HWND (*)(DWORD threadId, HWND filter);
// Answers the source it replaces.
PaintSource SetPaintSource(PaintSource source);
// Forgets the queued messages and timers of a window being destroyed.
void ForgetWindowMessages(HWND hwnd, DWORD threadId);
// GDI keeps records by window handle (a top-level window's surface, each window's update
// region, the DCs given out for a window); it is told of each window whose record is gone
// (after its WM_NCDESTROY, or when its creation was refused, or at a reset), with no lock of
// the window system held, and forgets them. Answers the hook it replaces.
using WindowGoneHook = void (*)(HWND hwnd);
WindowGoneHook SetWindowGoneHook(WindowGoneHook hook);
// Takes one sent message waiting for this thread and runs it; false when none waits.
bool RunOneIncomingSend(ThreadQueue& q);
void ResetQueues();

// ---- Focus and activation (focus.cpp) ---------------------------------------------------
// Moves focus and activation away from a window that is being destroyed or hidden.
void FocusLeaving(HWND hwnd);
void ActivateWindow(HWND hwnd, int how);  // WA_ACTIVE or WA_CLICKACTIVE
void ResetCursors();

// ---- Icons (icons.cpp) -------------------------------------------------------------------
// The icon of a module's icon group, its image nearest the wanted width (0: the first);
// shared: one handle per module, name and width, never destroyed. Null with the resource
// error when the module has no such icon or its data is malformed.
HICON LoadModuleIcon(HINSTANCE module, LPCWSTR name, int wanted, bool shared);

// ---- Dialogs (dialogs.cpp) -------------------------------------------------------------
struct DialogState {
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 0;  // dialog base units of the dialog font (average width, height)
    int baseY = 0;
    HWND savedFocus = nullptr;
    UINT defaultId = 0;
    bool propertySheet = false;  // keys go through PSM_ISDIALOGMESSAGE (Ctrl+Tab turns pages)
};
bool IsDialog(const Window& w);
// The dialog manager gives a control the focus (first focus, Tab, WM_NEXTDLGCTL, mnemonics):
// an edit control reached this way has all its text selected, so typing replaces it.
void DialogFocus(HWND control);
// Dialog base units of a font (face and point size of a template; an empty face is the system font).
void SetModalIdleHook(void (*hook)(HWND, void*), void* context);
void DialogFontUnits(std::u16string_view face, int pointSize, int weight, bool italic, int& cx, int& cy);
// For modal loops other than the dialog manager's (property sheets): calls the test's idle
// hook with the window, and tells whether the thread has nothing queued and no timer.
void RunModalIdleHook(HWND window);
bool NothingToWaitFor();
// Whether a person is at the keyboard: an idle hook gives the modal loops their input.
bool HasModalIdleHook();

// ---- Message boxes, input (message_box.cpp, input.cpp) -------------------------------
void ResetMessageBoxes();
void ResetInput();
// Mouse tracking (mouse_tracking.cpp): told of each mouse move and button input with the
// window under the mouse, its hit-test code and the screen point; forgets all on reset.
void MouseTrackingSaw(HWND target, LRESULT hit, POINT screen);
void ResetMouseTracking();
SHORT KeyStateOf(int virtualKey);
// The character a key gives without shift (0 for keys that give none).
WCHAR CharOfKey(UINT virtualKey);

// ---- Standard controls (controls.cpp) ------------------------------------------------
// The standard controls keep their state in their window's extra bytes: a state word at 0
// (a button's check, push and focus state; a static's image) and the font at 8.
constexpr int kControlExtra = 16;
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PlainControlProc(HWND, UINT, WPARAM, LPARAM);
// The other standard and common controls, a file each (control_*.cpp).
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
// The list a combo box drops down (class "ComboLBox"): a list box that reports to its combo
// box (control_listbox.cpp); the process's clipboard (clipboard.cpp).
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
void ResetClipboard();
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);  // the list view's column captions
// The window of an open menu (class "#32768", menus.cpp); a window's menu bar: its height (0
// for a child or a window without a menu) and its painting into the window's DC.
LRESULT CALLBACK MenuWindowProc(HWND, UINT, WPARAM, LPARAM);
int MenuBarHeight(HWND hwnd);
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar);

// A value in a window's or class's extra bytes at a byte offset, read or replaced (the old
// value answered) when it fits; false with ERROR_INVALID_INDEX set when it does not.
template <typename T>
bool ReadExtra(const std::vector<BYTE>& extra, int index, T& out) {
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    std::memcpy(&out, extra.data() + index, sizeof(T));
    return true;
}
template <typename T>
bool SwapExtra(std::vector<BYTE>& extra, int index, T value, T& old) {
    if (!ReadExtra(extra, index, old)) return false;
    std::memcpy(extra.data() + index, &value, sizeof(T));
    return true;
}

// Text answered into a caller's buffer of `size` characters: at most size - 1 characters and
// a terminator; answers the characters copied.
// The brush DefWindowProc answers to WM_CTLCOLOR* (colours set on the DC), from GDI (colors.cpp).
HBRUSH DefaultControlColor(UINT message, HDC dc);

int CopyTextOut(std::u16string_view text, LPWSTR buffer, int size);

// ---- Painting (paint.cpp) -------------------------------------------------------------------
// The dialog background from WM_CTLCOLORDLG's brush; buttons and statics from their state
// (WM_DRAWITEM to the parent for owner-drawn ones); a top-level window's frame and caption.
BOOL EraseDialogBackground(HWND dialog, HDC dc);
void PaintButton(HWND hwnd, HDC dc);
void PaintStatic(HWND hwnd, HDC dc);
void PaintNonClient(HWND hwnd);

// ---- Visual styles (themes.cpp, comctl_version.cpp) ----------------------------------------
// Whether the common controls are the themed ones: version 6.00 or later (6.00 unless a test
// chose another).
bool CommonControlsThemed();
void ResetCommonControlsVersion();
// Whether the common controls draw with visual styles: themes are on and the common controls
// are 6.00 or later.
bool ControlsThemed();
// The colour DrawThemeBackground paints the tab body (TABP_PANE) in, and a brush of it that
// lives as long as the process.
COLORREF TabBodyColour();
HBRUSH TabBodyBrush();
// A dialog's answer to WM_CTLCOLORDLG, WM_CTLCOLORSTATIC and WM_CTLCOLORBTN while its texture
// is the tab body and themes are on: the tab body brush, with the button text and the tab body
// set on `dc` as text and background colours. Null for any other dialog, message or time.
HBRUSH DialogTextureColor(HWND dialog, UINT message, HDC dc);
void ResetVisualStyles();

// ---- A window's own scroll bars in its non-client area (window_scrollbars.cpp) --------------
// Painted into the window's DC at its window coordinates; the mouse on them reaches
// DefWindowProcW as WM_NCLBUTTONDOWN with HTVSCROLL/HTHSCROLL, which starts a hold through
// WM_SYSCOMMAND SC_VSCROLL/SC_HSCROLL. While a bar holds the mouse (it has the capture) the
// mouse arrives as WM_NCMOUSEMOVE/WM_NCLBUTTONUP with the held bar's hit code.
void PaintWindowScrollBars(HWND hwnd, HDC windowDc);
bool WindowScrollBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
// HTVSCROLL or HTHSCROLL while one of the window's bars holds the mouse, else 0.
LRESULT WindowScrollBarHeld(HWND hwnd);
void ResetWindowScrollBars();
// ---- Menus and file dialogs (menus.cpp, file_dialogs.cpp) ------------------------------
void ResetMenus();
void ResetFileDialogs();
void ResetHelpRequests();

}  // namespace plat::user
