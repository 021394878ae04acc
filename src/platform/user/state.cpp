// The window system's lock, running the calling thread's queue for tests, the controlled
// passing of time with timers, the list of live windows and the reset between tests.
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/prsht.h>
#include <platform/user_control.h>

namespace plat::user {

std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace {

void CollectTree(HWND hwnd, std::vector<HWND>& out) {
    out.push_back(hwnd);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) CollectTree(c, out);
}

// The root dialog of a message's window, whose keyboard navigation an application's loop
// gives it through IsDialogMessageW; null for other windows.
HWND DialogRoot(HWND hwnd, bool* propertySheet = nullptr) {
    if (!hwnd) return nullptr;
    HWND root = RootOf(hwnd);
    Guard g(Lock());
    auto w = Find(root, false);
    if (propertySheet) *propertySheet = w && w->dialog && w->dialog->propertySheet;
    return w && w->dialog ? root : nullptr;
}

}  // namespace

int PlatPumpMessages() {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the application's loop
            break;
        }
        ++count;
        bool sheet = false;
        HWND dialog = DialogRoot(msg.hwnd, &sheet);
        if (sheet && SendMessageW(dialog, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) continue;
        if (!sheet && dialog && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return count;
}

void PlatAdvanceTime(UINT milliseconds) {
    const ULONGLONG target = GetTickCount64() + milliseconds;
    PlatPumpMessages();
    for (;;) {
        ULONGLONG next = 0;
        {
            auto q = CurrentQueue();
            std::lock_guard lock(q->mutex);
            for (const Timer& t : q->timers)
                if (next == 0 || t.due < next) next = t.due;
        }
        const ULONGLONG now = GetTickCount64();
        if (next != 0 && next <= target) {
            if (next > now) PlatAdvanceTickCount(next - now);
            PlatPumpMessages();
            continue;
        }
        if (target > now) PlatAdvanceTickCount(target - now);
        PlatPumpMessages();
        return;
    }
}

std::vector<HWND> PlatAllWindows() {
    std::vector<HWND> top;
    {
        Guard g(Lock());
        top = TopLevelWindows();
    }
    std::vector<HWND> out;
    for (HWND h : top) CollectTree(h, out);
    return out;
}

void PlatResetWindowSystem() {
    ResetWindows();
    ResetClasses();
    ResetQueues();
    ResetMessageBoxes();
    ResetInput();
    ResetMouseTracking();
    ResetWindowScrollBars();
    ResetCursors();
    ResetClipboard();
    ResetMenus();
    ResetFileDialogs();
    ResetHelpRequests();
    ResetVisualStyles();
    SetModalIdleHook(nullptr, nullptr);
}
