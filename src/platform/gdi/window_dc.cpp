// Device contexts of the screen and of windows, and the painting cycle.
//
// Every top-level window has a surface of its window rectangle's size; the window and its
// children draw into it, each through a DC whose origin is its client area's place on the
// surface and whose bounds are that client area cut by the client areas of its ancestors.
// Each window keeps an update region (client coordinates) that InvalidateRect grows and
// BeginPaint empties; UpdateWindow sends WM_PAINT while it is not empty.
#include <platform/gdi_control.h>
#include <platform/user.h>
#include <platform/user_control.h>

#include <map>
#include <vector>

#include "gdi_internal.h"
#include "../user/user_internal.h"

namespace plat::gdi {

namespace {

struct Update {
    Region region;  // client coordinates
    bool erase = false;
};

struct Windows {
    std::map<HWND, std::unique_ptr<Bitmap>> surfaces;  // by top-level window
    std::map<HWND, Update> updates;
};

Windows& State() {
    static auto* state = new Windows();
    return *state;
}

RECT ClientOnScreen(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Where a window's DC lands on its top-level window's surface: the origin of its client
// area (or, for the whole window, of its window rectangle) and the visible part.
struct Placement {
    HWND root = nullptr;
    POINT origin{};
    RECT bounds{};
};

// Asks the window system only; called without the GDI lock held.
bool Place(HWND hwnd, bool wholeWindow, Placement& out) {
    if (!IsWindow(hwnd)) return false;
    out.root = GetAncestor(hwnd, GA_ROOT);
    if (out.root == nullptr) out.root = hwnd;
    RECT rootRect{};
    GetWindowRect(out.root, &rootRect);
    RECT area{};
    if (wholeWindow)
        GetWindowRect(hwnd, &area);
    else
        area = ClientOnScreen(hwnd);
    out.origin = POINT{area.left - rootRect.left, area.top - rootRect.top};
    // Each ancestor up to the top-level window shows its children only inside its client area.
    RECT visible = area;
    for (HWND current = hwnd; current != out.root;) {
        HWND parent = GetAncestor(current, GA_PARENT);
        if (parent == nullptr) break;
        visible = Intersect(visible, ClientOnScreen(parent));
        current = parent;
    }
    out.bounds = RECT{visible.left - rootRect.left, visible.top - rootRect.top, visible.right - rootRect.left,
                      visible.bottom - rootRect.top};
    return true;
}

HDC WindowDc(HWND hwnd, bool wholeWindow) {
    Placement place;
    if (!Place(hwnd, wholeWindow, place)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    RECT rootRect{};
    GetWindowRect(place.root, &rootRect);
    GdiLock lock(Mutex());
    // The surface follows the top-level window's size, keeping what was drawn.
    auto& surface = State().surfaces[place.root];
    const LONG w = std::max<LONG>(1, rootRect.right - rootRect.left);
    const LONG h = std::max<LONG>(1, rootRect.bottom - rootRect.top);
    if (surface == nullptr || surface->width != w || surface->height != h) {
        auto fresh = NewBitmap(w, h, 32);
        if (surface != nullptr)
            for (LONG y = 0; y < std::min(h, surface->height); ++y)
                for (LONG x = 0; x < std::min(w, surface->width); ++x) fresh->Set(x, y, surface->Get(x, y));
        surface = std::move(fresh);
    }
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Window;
    dc->hwnd = place.root;
    dc->window = hwnd;
    dc->origin = place.origin;
    dc->bounds = place.bounds;
    return AddDc(std::move(dc));
}

// The windows an invalidation reaches: the window and, unless it clips its children, the
// children under the area.
void Invalidate(HWND hwnd, const Region& area, bool erase, bool children) {
    {
        GdiLock lock(Mutex());
        Update& u = State().updates[hwnd];
        u.region = Combine(u.region, area, RGN_OR);
        u.erase = u.erase || erase;
    }
    if (!children || (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN) != 0) return;
    const RECT parentClient = ClientOnScreen(hwnd);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const RECT childClient = ClientOnScreen(child);
        Region inChild = area;
        inChild.Offset(parentClient.left - childClient.left, parentClient.top - childClient.top);
        inChild = Combine(inChild, Region::Of(RECT{0, 0, childClient.right - childClient.left,
                                                    childClient.bottom - childClient.top}),
                          RGN_AND);
        if (!inChild.Empty()) Invalidate(child, inChild, erase, true);
    }
}

Region ClientArea(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return Region::Of(client);
}

}  // namespace

Bitmap* WindowSurface(HWND hwnd) {
    auto& surfaces = State().surfaces;
    const auto it = surfaces.find(hwnd);
    return it == surfaces.end() ? nullptr : it->second.get();
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HDC WINAPI GetDC(HWND hWnd) {
    // The desktop window's DC is the screen's.
    if (hWnd == nullptr || hWnd == GetDesktopWindow()) {
        GdiLock lock(Mutex());
        auto dc = std::make_unique<Dc>();
        dc->kind = DcKind::Screen;
        return AddDc(std::move(dc));
    }
    return WindowDc(hWnd, false);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    if (hWnd == nullptr || hWnd == GetDesktopWindow()) return GetDC(nullptr);
    return WindowDc(hWnd, true);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    (void)hWnd;
    GdiLock lock(Mutex());
    Dc* dc = FindDc(hDC);
    if (dc == nullptr || dc->kind == DcKind::Memory) return 0;
    RemoveDc(hDC);
    return 1;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    if (hWnd == nullptr) {
        for (HWND w : PlatAllWindows())
            if (GetParent(w) == nullptr) Invalidate(w, ClientArea(w), bErase != FALSE, true);
        return TRUE;
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const Region client = ClientArea(hWnd);
    const Region area = lpRect != nullptr ? Combine(Region::Of(*lpRect), client, RGN_AND) : client;
    Invalidate(hWnd, area, bErase != FALSE, true);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    GdiLock lock(Mutex());
    Update& u = State().updates[hWnd];
    u.region = lpRect != nullptr ? Combine(u.region, Region::Of(*lpRect), RGN_DIFF) : Region{};
    if (u.region.Empty()) u.erase = false;
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT box{};
    bool erase = false;
    {
        GdiLock lock(Mutex());
        Update& u = State().updates[hWnd];
        box = u.region.Box();
        erase = bErase && u.erase && !u.region.Empty();
        if (erase) u.erase = false;
    }
    if (erase) {
        HDC dc = GetDC(hWnd);
        SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hWnd, dc);
    }
    if (lpRect != nullptr) *lpRect = box;
    return box.right > box.left && box.bottom > box.top;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (lpPaint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HDC dc = GetDC(hWnd);
    if (dc == nullptr) return nullptr;
    Update update;
    {
        GdiLock lock(Mutex());
        update = State().updates[hWnd];
        State().updates.erase(hWnd);  // BeginPaint validates the whole update region
        Dc* d = FindDc(dc);
        Region clip = update.region;
        clip.Offset(d->origin.x, d->origin.y);
        d->state.clip = Combine(clip, Base(*d), RGN_AND);
    }
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    lpPaint->rcPaint = update.region.Box();
    // The background is erased first when the invalidation asked for it; fErase tells the
    // painter that it still has to be done (the window did not erase it).
    if (update.erase)
        lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (lpPaint == nullptr) return FALSE;
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool pending = false;
    {
        GdiLock lock(Mutex());
        const auto it = State().updates.find(hWnd);
        pending = it != State().updates.end() && !it->second.region.Empty();
    }
    // WM_PAINT goes straight to the window procedure, past the queue.
    if (pending) SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    if (hWnd == nullptr || !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Region area = ClientArea(hWnd);
    if (hrgnUpdate != nullptr) {
        GdiLock lock(Mutex());
        Object* o = Find(hrgnUpdate, OBJ_REGION);
        if (o == nullptr) return FALSE;
        area = Combine(area, o->region, RGN_AND);
    } else if (lprcUpdate != nullptr) {
        area = Combine(area, Region::Of(*lprcUpdate), RGN_AND);
    }
    const bool children = (flags & RDW_ALLCHILDREN) != 0 ||
                          ((flags & RDW_NOCHILDREN) == 0 && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CLIPCHILDREN) == 0);
    if (flags & RDW_INVALIDATE) Invalidate(hWnd, area, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_VALIDATE) {
        GdiLock lock(Mutex());
        Update& u = State().updates[hWnd];
        u.region = Combine(u.region, area, RGN_DIFF);
        if ((flags & RDW_NOERASE) || u.region.Empty()) u.erase = false;
    }
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(hWnd);
        if (children)
            for (HWND child = GetWindow(hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
                RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}

}  // extern "C"

namespace {

// The window system's queue asks here which window of a thread needs painting (within its
// GetMessage filter). The windows with a non-empty update region are taken under GDI's
// lock; the window system is asked about them after it is released.
HWND WindowToPaintFor(DWORD threadId, HWND filter) {
    std::vector<HWND> dirty;
    {
        GdiLock lock(Mutex());
        for (const auto& [hwnd, update] : State().updates)
            if (!update.region.Empty()) dirty.push_back(hwnd);
    }
    for (HWND hwnd : dirty) {
        if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != threadId) continue;
        // A window that is not shown is not painted; its update region waits until it is.
        if (!IsWindowVisible(hwnd)) continue;
        if (filter == nullptr || filter == hwnd || IsChild(filter, hwnd)) return hwnd;
    }
    return nullptr;
}

const bool g_paintSourceSet = (plat::user::SetPaintSource(&WindowToPaintFor), true);

// A window that is gone takes its surface, its update region and the DCs given for it (or
// drawing into its surface) with it; a DC handle kept past that is no DC any more.
void ForgetWindow(HWND hwnd) {
    GdiLock lock(Mutex());
    State().surfaces.erase(hwnd);
    State().updates.erase(hwnd);
    RemoveWindowDcs(hwnd);
}

const bool g_windowGoneSet = (plat::user::SetWindowGoneHook(&ForgetWindow), true);

}  // namespace

HWND PlatGdiWindowToPaint() {
    GdiLock lock(Mutex());
    auto& updates = State().updates;
    for (auto it = updates.begin(); it != updates.end();) {
        if (!IsWindow(it->first)) {
            it = updates.erase(it);
            continue;
        }
        if (!it->second.region.Empty()) return it->first;
        ++it;
    }
    return nullptr;
}

PlatGdiWindowRecords PlatGdiWindowRecordCounts() {
    GdiLock lock(Mutex());
    PlatGdiWindowRecords counts;
    counts.surfaces = State().surfaces.size();
    counts.updateRegions = State().updates.size();
    counts.windowDcs = LiveWindowDcCount();
    return counts;
}
