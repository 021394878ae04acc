// Window records: creation with its message order, destruction, handles, window longs,
// relations (parent, owner, children in Z order) and window text.
#include "user_internal.h"

#include "../plat_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace plat::user {
namespace {

// Keeps a record for each window from creation to destruction and answers the queries on handles,
// relations, window longs and text in between. One table maps handles to shared records and lists
// the top-level windows front to back, while child order sits in each parent's record. The table
// is used under the window system's lock, which is released before a message, hook or callback
// runs; the handle is then looked up again, because that code may have destroyed the window.
// Creation links the record first and then sends its messages; destruction sends its messages
// first and then unlinks the record.
struct WindowTable {
    std::map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevel;
    // Handles count up and are never given twice, so a stale handle never names a new window.
    ULONG_PTR nextHandle = 0x10010;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

// Constant-initialised, so a hook set by another file's static initialiser is never lost.
std::atomic<WindowGoneHook> g_windowGone{nullptr};

// The hook is loaded once, so the null test and the call see the same pointer even if
// SetWindowGoneHook swaps it in between. Callers have removed the record and released the lock by
// then.
void TellWindowGone(HWND hwnd) {
    if (WindowGoneHook hook = g_windowGone.load(); hook != nullptr) hook(hwnd);
}

// A window stands in one list, its parent's children or the top-level list, and w.parent decides
// which. So this must run before w.parent is changed, as SetParent does.
void Unlink(Window& w) {
    auto remove = [&](std::vector<HWND>& list) { list.erase(std::remove(list.begin(), list.end(), w.handle), list.end()); };
    if (w.parent) {
        if (auto p = Find(w.parent, false)) remove(p->children);
    } else {
        remove(Table().topLevel);
    }
}

// Takes a window's record out of the tables (the window system's lock held by the caller).
void DropRecord(Window& w) {
    Unlink(w);
    w.cls->liveWindows--;
    // Erasing comes last because the table may hold the last reference to the record; both callers
    // keep their own shared pointer across the call.
    Table().windows.erase(w.handle);
}

void NotifyParents(HWND hwnd, UINT event, LPARAM lParam) {
    // WM_PARENTNOTIFY goes up the parent chain until a window without WS_CHILD or one with
    // WS_EX_NOPARENTNOTIFY.
    HWND child = hwnd;
    for (;;) {
        HWND parent = nullptr;
        WORD id = 0;
        {
            Guard g(Lock());
            auto c = Find(child, false);
            // The tests apply to the link just reached. A middle window with WS_EX_NOPARENTNOTIFY
            // is therefore still told about its child, but the climb ends there and its own parent
            // hears nothing.
            if (!c || !(c->style & WS_CHILD) || (c->exStyle & WS_EX_NOPARENTNOTIFY) || !c->parent) return;
            parent = c->parent;
            // The id is that of the window the event is about, not of the link the climb has
            // reached.
            id = static_cast<WORD>(Find(hwnd, false) ? Find(hwnd, false)->id : 0);
        }
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), lParam);
        child = parent;
    }
}

// Lists a window before its children, depth first: A with children B and C, and D inside B, gives
// A, B, D, C. The caller holds the lock for the whole walk, since the loop runs over the live
// child lists.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out) {
    auto w = Find(hwnd, false);
    if (!w) return;
    out.push_back(hwnd);
    for (HWND c : w->children) CollectSubtree(c, out);
}

void SendDestroy(HWND hwnd) {
    // WM_DESTROY to the window, then to its children, parents before children.
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    // Read only after the window has handled WM_DESTROY, and copied so that the lock is free
    // during the sends and a changed child list does not disturb the loop.
    std::vector<HWND> children;
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) children = w->children;
    }
    for (HWND c : children) SendDestroy(c);
}

void SendNcDestroy(HWND hwnd) {
    // WM_NCDESTROY to the children first, then to the window; then its handle is gone.
    std::vector<HWND> children;
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) children = w->children;
    }
    for (HWND c : children) SendNcDestroy(c);
    // The thread is noted before WM_NCDESTROY, as the record may be gone once that message has
    // been handled.
    DWORD thread = 0;
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) thread = w->threadId;
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    ForgetWindowMessages(hwnd, thread);
    {
        Guard g(Lock());
        auto w = Find(hwnd, false);
        if (!w) return;
        // Windows this one owned are already gone; children were removed above.
        DropRecord(*w);
    }
    TellWindowGone(hwnd);
}

}  // namespace

// The shared pointer keeps the record alive even if the window leaves the table meanwhile, so
// holding one does not prove that the window still exists. Callers often hold the lock already, so
// it has to be one that its thread can take again.
std::shared_ptr<Window> Find(HWND hwnd, bool setError) {
    Guard g(Lock());
    auto& t = Table().windows;
    const auto it = t.find(hwnd);
    if (it == t.end()) {
        if (setError) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second;
}

// The plain pointer is good only while the caller holds the lock, which this function does not
// take itself.
Window* FindLocked(HWND hwnd, bool setError) {
    auto& t = Table().windows;
    const auto it = t.find(hwnd);
    if (it == t.end()) {
        if (setError) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

std::vector<HWND>& TopLevelWindows() { return Table().topLevel; }

POINT ClientOrigin(const Window& w) {
    POINT p = WindowOrigin(w);
    p.x += w.client.left;
    p.y += w.client.top;
    return p;
}

// A child's rectangle is relative to its parent's client area, so this and ClientOrigin call each
// other up the chain to a window without a parent. With a parent at (100, 50) whose client area
// starts at (4, 20), a child at (10, 5) gives (104, 70) + (10, 5) = (114, 75).
POINT WindowOrigin(const Window& w) {
    POINT p{w.rect.left, w.rect.top};
    if (w.parent) {
        if (auto parent = Find(w.parent, false)) {
            const POINT o = ClientOrigin(*parent);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return p;
}

// The procedure is read under the lock but called outside it, so it can send messages without
// holding up other threads. An unknown handle answers 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        Guard g(Lock());
        auto w = Find(hwnd, false);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Climbs parents only, not owners, so an owned popup is its own root. An unknown handle gives
// null.
HWND RootOf(HWND hwnd) {
    Guard g(Lock());
    auto w = Find(hwnd, false);
    while (w && w->parent) {
        auto p = Find(w->parent, false);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// Counts the window itself, unlike IsChild, and follows parent links whatever the style says.
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
    Guard g(Lock());
    for (auto w = Find(hwnd, false); w; w = w->parent ? Find(w->parent, false) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

WindowGoneHook SetWindowGoneHook(WindowGoneHook hook) { return g_windowGone.exchange(hook); }

// Works from a copy, because DestroyWindow edits the list; a window already destroyed along with
// its owner just fails the lookup. The handle counter is not set back, so old handles stay invalid
// afterwards.
void ResetWindows() {
    std::vector<HWND> top;
    {
        Guard g(Lock());
        top = Table().topLevel;
    }
    for (HWND h : top) DestroyWindow(h);
    // What is left (windows of other threads, which DestroyWindow refuses here) goes too.
    std::vector<HWND> left;
    {
        Guard g(Lock());
        for (const auto& [handle, w] : Table().windows) left.push_back(handle);
        Table().windows.clear();
        Table().topLevel.clear();
    }
    for (HWND h : left) TellWindowGone(h);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace {

bool IsOverlappedOrPopup(DWORD style) { return !(style & WS_CHILD); }

}  // namespace

extern "C" {

// The record is in the table before the first message, so handlers can already use the handle. Any
// of the messages may destroy the window, hence the repeated lookups and the IsWindow tests before
// a handle is returned.
HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    const auto cls = FindClass(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    // Treated as no parent: the window joins the top-level list, and one with WS_CHILD is refused
    // below.
    if (hWndParent == HWND_MESSAGE) hWndParent = nullptr;
    const bool child = (dwStyle & WS_CHILD) != 0;
    std::shared_ptr<Window> parent;
    if (hWndParent) {
        parent = Find(hWndParent);
        if (!parent) return nullptr;
    } else if (child) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // a child window needs a parent
        return nullptr;
    }
    // A modal-frame dialog style shows as the extended style; an owned popup's owner is the
    // root of the window given.
    if (X == CW_USEDEFAULT) X = Y = 0;
    // Must come before the negative tests, because CW_USEDEFAULT is itself a negative int. A
    // default width with height 300 gives 0 by 0 here; clamped first, it would become 0 by 300.
    if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
    if (nWidth < 0) nWidth = 0;
    if (nHeight < 0) nHeight = 0;

    HWND hwnd = nullptr;
    {
        Guard g(Lock());
        auto w = std::make_shared<Window>();
        WindowTable& t = Table();
        hwnd = reinterpret_cast<HWND>(t.nextHandle);
        t.nextHandle += 2;
        w->handle = hwnd;
        w->cls = cls;
        w->threadId = CurrentThreadId();
        w->proc = cls->proc;
        w->style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE);  // shown at the end of creation
        w->exStyle = dwExStyle;
        // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // mere nonzero test would also match a window with only a border.
        if (!child && (dwStyle & WS_CAPTION) == WS_CAPTION) w->exStyle |= WS_EX_WINDOWEDGE;
        w->instance = hInstance;
        // For a child window the menu argument carries its control id instead.
        w->id = child ? reinterpret_cast<LONG_PTR>(hMenu) : 0;
        if (child) {
            w->parent = hWndParent;
            parent->children.push_back(hwnd);  // a new child goes to the bottom of its siblings
        } else {
            w->owner = hWndParent ? RootOf(hWndParent) : nullptr;
            // The front of the list is the top of the Z order, so a new top-level window starts
            // above the others.
            t.topLevel.insert(t.topLevel.begin(), hwnd);
        }
        w->rect = {X, Y, X + nWidth, Y + nHeight};
        // Until WM_NCCALCSIZE is answered below, the client area is the whole window.
        w->client = {0, 0, nWidth, nHeight};
        // Zeroed, so a state pointer kept in the extra bytes reads as null until the control
        // stores one.
        w->extra.assign(static_cast<size_t>(cls->wndExtraBytes), 0);
        cls->liveWindows++;
        t.windows[hwnd] = w;
    }

    CREATESTRUCTW cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = X;
    cs.y = Y;
    // The handlers see the style as the caller gave it, WS_VISIBLE included, although the record
    // does not have that bit yet.
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    if (IsOverlappedOrPopup(dwStyle)) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        // Creation refused: the record goes away with WM_NCDESTROY only.
        SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
        ForgetWindowMessages(hwnd, CurrentThreadId());
        {
            Guard g(Lock());
            if (auto w = Find(hwnd, false)) DropRecord(*w);
        }
        TellWindowGone(hwnd);
        return nullptr;
    }
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) w->created = true;
    }
    // The procedure overwrites this rectangle with the client area in the same coordinates, and
    // the result is stored relative to the window's corner. For a 200 by 100 window at (100, 50),
    // an answer of (104, 70, 296, 146) is stored as (4, 20, 196, 96). The max calls turn an
    // inverted answer into an empty area.
    RECT calc{X, Y, X + nWidth, Y + nHeight};
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) {
            w->client = {calc.left - X, calc.top - Y, std::max(calc.left, calc.right) - X,
                         std::max(calc.top, calc.bottom) - Y};
        }
    }
    // A refusal here goes through the full destruction, WM_DESTROY included, unlike a refused
    // WM_NCCREATE.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;  // destroyed by its own creation messages
    RECT client{};
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    POINT origin{0, 0};
    {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) {
            origin = {w->rect.left + w->client.left, w->rect.top + w->client.top};
        }
    }
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (child) NotifyParents(hwnd, WM_CREATE, reinterpret_cast<LPARAM>(hwnd));
    if (!IsWindow(hwnd)) return nullptr;
    if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the creating thread may destroy a window. The destroying flag, set under the lock, makes a
// second call from one of the window's own handlers return TRUE without starting over.
BOOL WINAPI DestroyWindow(HWND hWnd) {
    {
        auto w = Find(hWnd);
        if (!w) return FALSE;
        Guard g(Lock());
        if (w->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying) return TRUE;
        w->destroying = true;
    }
    // Owned windows go first.
    std::vector<HWND> owned;
    {
        Guard g(Lock());
        // Collected first and destroyed afterwards, because each destruction edits the list being
        // walked.
        for (HWND h : Table().topLevel)
            if (auto o = Find(h, false); o && o->owner == hWnd) owned.push_back(h);
    }
    for (HWND h : owned) DestroyWindow(h);

    bool isChild = false;
    {
        Guard g(Lock());
        if (auto w = Find(hWnd, false)) isChild = (w->style & WS_CHILD) != 0;
    }
    if (isChild) NotifyParents(hWnd, WM_DESTROY, reinterpret_cast<LPARAM>(hWnd));
    if (IsWindowVisible(hWnd)) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    FocusLeaving(hWnd);
    {
        Guard g(Lock());
        std::vector<HWND> subtree;
        CollectSubtree(hWnd, subtree);
        // The whole subtree is marked before the first WM_DESTROY, so a handler that calls
        // DestroyWindow on one of its children gets TRUE and the child still receives its messages
        // from the passes below, once.
        for (HWND h : subtree)
            if (auto d = Find(h, false)) d->destroying = true;
    }
    // Two separate passes: the WM_DESTROY pass, parents first, ends before the first WM_NCDESTROY,
    // so a parent can still reach its children while handling WM_DESTROY.
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    Guard g(Lock());
    return FindLocked(hWnd, false) != nullptr;
}

// A window is not its own child, and the climb stops at a window without WS_CHILD, so owned popups
// do not count.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    Guard g(Lock());
    auto w = Find(hWnd, false);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == hWndParent) return TRUE;
        w = Find(w->parent, false);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
    // The parent of a child window, else the owner of a popup.
    Guard g(Lock());
    const Window* w = FindLocked(hWnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    // A plain overlapped window gets null here even when it has an owner.
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
    const auto w = Find(hWndChild);
    if (!w) return nullptr;
    std::shared_ptr<Window> parent;
    if (hWndNewParent) {
        parent = Find(hWndNewParent);
        if (!parent) return nullptr;
        // A window placed under itself or its own descendant would close the parent chain into a
        // ring, and the loops that climb it would not end.
        if (IsSelfOrDescendant(hWndChild, hWndNewParent)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    Guard g(Lock());
    HWND old = w->parent ? w->parent : GetDesktopWindow();
    // Taken while the old parent is still linked. Under a new parent the rectangle is shifted so
    // that the window keeps its place on the screen: at (300, 200) with the new client origin at
    // (104, 70), it becomes (196, 130).
    const POINT screen = WindowOrigin(*w);
    Unlink(*w);
    w->parent = hWndNewParent;
    if (parent) {
        // Goes to the top of its new siblings, whereas a newly created child goes to the bottom.
        parent->children.insert(parent->children.begin(), hWndChild);
        const POINT o = ClientOrigin(*parent);
        OffsetRect(&w->rect, screen.x - o.x - w->rect.left, screen.y - o.y - w->rect.top);
    } else {
        Table().topLevel.insert(Table().topLevel.begin(), hWndChild);
    }
    return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
    const auto w = Find(hwnd);
    if (!w) return nullptr;
    Guard g(Lock());
    switch (gaFlags) {
        case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
        case GA_ROOT: return RootOf(hwnd);
        case GA_ROOTOWNER: {
            HWND h = RootOf(hwnd);
            // Alternates between owner and root until a root has no owner: a button in a dialog
            // owned by a main window leads to the dialog, then to the main window.
            for (auto r = Find(h, false); r && r->owner; r = Find(r->owner, false)) h = RootOf(r->owner);
            return h;
        }
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    Guard g(Lock());
    const Window* w = FindLocked(hWnd);
    if (!w) return nullptr;
    // Stands in for the sibling list when the parent's record is gone, so the searches below still
    // have a valid list.
    std::vector<HWND> empty;
    const std::vector<HWND>* siblings = &Table().topLevel;
    if (w->parent) {
        const Window* p = FindLocked(w->parent, false);
        siblings = p ? &p->children : &empty;
    }
    const auto it = std::find(siblings->begin(), siblings->end(), hWnd);
    switch (uCmd) {
        case GW_HWNDFIRST: return siblings->empty() ? nullptr : siblings->front();
        case GW_HWNDLAST: return siblings->empty() ? nullptr : siblings->back();
        case GW_HWNDNEXT: return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV: return (it == siblings->end() || it == siblings->begin()) ? nullptr : *(it - 1);
        case GW_OWNER: return w->owner;
        case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
        case GW_ENABLEDPOPUP:
            // The topmost visible and enabled window owned directly by this one, or null when
            // there is none.
            for (HWND h : Table().topLevel)
                if (auto o = Find(h, false); o && o->owner == hWnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                    return h;
            return nullptr;
        default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND hWnd) {
    // The desktop handle has no record, so it has to be caught before GetWindow would look it up.
    if (hWnd == nullptr || hWnd == GetDesktopWindow()) {
        Guard g(Lock());
        return Table().topLevel.empty() ? nullptr : Table().topLevel.front();
    }
    return GetWindow(hWnd, GW_CHILD);
}

HWND WINAPI GetDesktopWindow() {
    // The desktop is a fixed handle below every window handle given out.
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10000));
}

// Searches direct children only, in Z order; a null class or title matches anything. Passing the
// last result as hWndChildAfter continues the search behind it, and a handle that is not in the
// list ends it with null.
HWND WINAPI FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
    Guard g(Lock());
    std::vector<HWND> list;
    if (hWndParent == nullptr || hWndParent == GetDesktopWindow()) {
        list = Table().topLevel;
    } else {
        auto p = Find(hWndParent);
        if (!p) return nullptr;
        list = p->children;
    }
    auto it = list.begin();
    if (hWndChildAfter) {
        it = std::find(list.begin(), list.end(), hWndChildAfter);
        if (it == list.end()) return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it) {
        auto w = Find(*it, false);
        if (!w) continue;
        if (lpszClass) {
            // A class may be given as an atom in place of a pointer, so this is tested before the
            // value is read as a string.
            const bool match = IS_INTRESOURCE(lpszClass)
                                   ? w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpszClass))
                                   : EqualNoCase(w->cls->name, View(lpszClass));
            if (!match) continue;
        }
        // Compared with the stored text, exactly and case-sensitively; no WM_GETTEXT is sent.
        if (lpszWindow && w->text != View(lpszWindow)) continue;
        return *it;
    }
    return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    // Every descendant, each child followed by its own children.
    std::vector<HWND> all;
    {
        Guard g(Lock());
        if (hWndParent == nullptr) {
            for (HWND h : Table().topLevel) CollectSubtree(h, all);
        } else {
            auto p = Find(hWndParent);
            if (!p) return FALSE;
            CollectSubtree(hWndParent, all);
            // CollectSubtree puts the parent itself first. The list cannot be empty, as the parent
            // was found under the same lock.
            all.erase(all.begin());
        }
    }
    // The callback runs on a snapshot without the lock and may destroy windows, so each handle is
    // tested again. Stopping early still returns TRUE.
    for (HWND h : all)
        if (IsWindow(h) && !lpEnumFunc(h, lParam)) break;
    return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    std::vector<HWND> top;
    {
        Guard g(Lock());
        top = Table().topLevel;
    }
    for (HWND h : top)
        if (IsWindow(h) && !lpEnumFunc(h, lParam)) break;
    return TRUE;
}

// Unlike EnumWindows, this returns FALSE when the callback stops it, and also when the thread has
// no top-level windows.
BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
    std::vector<HWND> top;
    {
        Guard g(Lock());
        for (HWND h : Table().topLevel)
            if (auto w = Find(h, false); w && w->threadId == dwThreadId) top.push_back(h);
    }
    for (HWND h : top)
        if (IsWindow(h) && !lpfn(h, lParam)) return FALSE;
    return !top.empty();
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    const auto w = Find(hWnd);
    if (!w) return 0;
    if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
    return w->threadId;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Guard g(Lock());
    const Window* w = FindLocked(hWnd);
    if (!w) return 0;
    switch (nIndex) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWLP_ID: return w->id;
        // The cast to LONG makes a style with the top bit set, such as WS_POPUP, come back
        // negative; callers cast it to DWORD before testing bits.
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        case GWLP_USERDATA: return w->userData;
        default: break;
    }
    LONG_PTR v = 0;
    // Any other index is a byte offset into the class's extra bytes; one that cannot be read gives
    // 0.
    return ReadExtra(w->extra, nIndex, v) ? v : 0;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    const auto w = Find(hWnd);
    if (!w) return 0;
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
        // The window hears of a style change before and after it is made.
        STYLESTRUCT ss{};
        {
            Guard g(Lock());
            ss.styleOld = nIndex == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(dwNewLong);
        // The handler may edit styleNew in the structure, and the edited value is what gets
        // stored.
        SendMessageW(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
        {
            Guard g(Lock());
            // The shared pointer keeps the record alive, but the window itself may have been
            // destroyed by the handler.
            if (!IsWindow(hWnd)) return 0;
            (nIndex == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
        }
        SendMessageW(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&ss));
        SetLastError(ERROR_SUCCESS);
        return static_cast<LONG>(ss.styleOld);
    }
    Guard g(Lock());
    LONG_PTR old = 0;
    switch (nIndex) {
        // Only the window's own thread may replace its procedure. The old one is returned so that
        // the new one can pass messages on through CallWindowProcW.
        case GWLP_WNDPROC:
            if (w->threadId != CurrentThreadId()) {
                SetLastError(ERROR_ACCESS_DENIED);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
            break;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
            break;
        case GWLP_HWNDPARENT:
            // For a top-level window this sets its owner.
            if (w->parent) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->owner);
            w->owner = reinterpret_cast<HWND>(dwNewLong);
            break;
        case GWLP_ID:
            old = w->id;
            w->id = dwNewLong;
            break;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = dwNewLong;
            break;
        default:
            // Returns before the error is cleared below, so a failed swap is not reported as an
            // old value of 0.
            if (!SwapExtra(w->extra, nIndex, dwNewLong, old)) return 0;
            break;
    }
    // An old value of 0 is told apart from a failure by a cleared error.
    SetLastError(ERROR_SUCCESS);
    return old;
}

// Negative indices share the pointer-sized version, cut to a LONG. Offsets into the extra bytes
// need their own read: with 4 extra bytes, a LONG at offset 0 fits but an 8-byte value does not.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    if (nIndex < 0) return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
    const auto w = Find(hWnd);
    if (!w) return 0;
    Guard g(Lock());
    LONG v = 0;
    return ReadExtra(w->extra, nIndex, v) ? v : 0;
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    if (nIndex < 0) return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
    const auto w = Find(hWnd);
    if (!w) return 0;
    Guard g(Lock());
    LONG old = 0;
    // Swaps a LONG only, so the neighbouring extra bytes keep their value.
    if (!SwapExtra(w->extra, nIndex, dwNewLong, old)) return 0;
    SetLastError(ERROR_SUCCESS);
    return old;
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (lpPrevWndFunc == nullptr) return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!Find(hWnd)) return FALSE;
    // The window procedure does the change, so a control can handle its text in its own way.
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    // Terminated up front, so the caller finds an empty string when the handle is unknown or the
    // procedure writes nothing.
    if (lpString && nMaxCount > 0) lpString[0] = 0;
    if (!Find(hWnd)) return 0;
    if (lpString == nullptr || nMaxCount <= 0) return 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    if (!Find(hWnd)) return 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

}  // extern "C"
