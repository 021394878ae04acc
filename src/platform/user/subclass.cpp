// Subclassing by procedure and id: the window's procedure becomes a dispatcher that runs the
// chain, newest subclass first; DefSubclassProc hands a message to the next one and, below
// the chain, to the procedure the window had before.
#include "user_internal.h"

#include <algorithm>

namespace plat::user {
namespace {

// Where each message being handled stands in its window's chain, innermost call last.
struct Frame {
    HWND hwnd;
    std::vector<Subclass> chain;
    WNDPROC below;
    size_t next;  // the subclass DefSubclassProc calls next
};
thread_local std::vector<Frame> t_frames;

LRESULT RunFrom(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Frame& f = t_frames.back();
    if (f.next < f.chain.size()) {
        const Subclass s = f.chain[f.next++];
        return s.proc(hwnd, msg, wParam, lParam, s.id, s.refData);
    }
    f.next = f.chain.size() + 1;
    return f.below ? f.below(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK SubclassMasterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Frame f{hwnd, {}, nullptr, 0};
    {
        Guard g(Lock());
        auto w = Find(hwnd, false);
        if (!w) return 0;
        f.chain = w->subclasses;
        f.below = w->subclassedProc;
    }
    t_frames.push_back(std::move(f));
    const LRESULT r = RunFrom(hwnd, msg, wParam, lParam);
    t_frames.pop_back();
    // The chain is taken down after the window's last message.
    if (msg == WM_NCDESTROY) {
        Guard g(Lock());
        if (auto w = Find(hwnd, false)) w->subclasses.clear();
    }
    return r;
}

}  // namespace plat::user

using namespace plat::user;

extern "C" {

BOOL WINAPI SetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR dwRefData) {
    if (pfnSubclass == nullptr) return FALSE;
    const auto w = Find(hWnd);
    if (!w) return FALSE;
    Guard g(Lock());
    if (w->threadId != CurrentThreadId()) return FALSE;
    for (Subclass& s : w->subclasses) {
        if (s.proc == pfnSubclass && s.id == uIdSubclass) {
            s.refData = dwRefData;
            return TRUE;
        }
    }
    if (w->subclasses.empty() || w->proc != SubclassMasterProc) {
        // Installs the dispatcher over whatever procedure the window has now.
        if (w->proc != SubclassMasterProc) w->subclassedProc = w->proc;
        w->proc = SubclassMasterProc;
    }
    w->subclasses.insert(w->subclasses.begin(), Subclass{pfnSubclass, uIdSubclass, dwRefData});
    return TRUE;
}

BOOL WINAPI GetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass, DWORD_PTR* pdwRefData) {
    const auto w = Find(hWnd);
    if (!w) return FALSE;
    Guard g(Lock());
    for (const Subclass& s : w->subclasses) {
        if (s.proc == pfnSubclass && s.id == uIdSubclass) {
            if (pdwRefData) *pdwRefData = s.refData;
            return TRUE;
        }
    }
    if (pdwRefData) *pdwRefData = 0;
    return FALSE;
}

BOOL WINAPI RemoveWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass) {
    const auto w = Find(hWnd);
    if (!w) return FALSE;
    Guard g(Lock());
    const auto it = std::find_if(w->subclasses.begin(), w->subclasses.end(),
                                 [&](const Subclass& s) { return s.proc == pfnSubclass && s.id == uIdSubclass; });
    if (it == w->subclasses.end()) return FALSE;
    w->subclasses.erase(it);
    // With the last subclass gone the window gets its own procedure back, unless someone
    // replaced the dispatcher meanwhile.
    if (w->subclasses.empty() && w->proc == SubclassMasterProc) w->proc = w->subclassedProc;
    return TRUE;
}

LRESULT WINAPI DefSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (t_frames.empty() || t_frames.back().hwnd != hWnd) {
        // Called outside a subclass procedure of this window: the procedure below the chain.
        WNDPROC below = nullptr;
        {
            Guard g(Lock());
            if (auto w = Find(hWnd, false)) below = w->subclasses.empty() ? w->proc : w->subclassedProc;
        }
        return below && below != SubclassMasterProc ? below(hWnd, uMsg, wParam, lParam)
                                                    : DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
    // A message sent from inside the chain starts its own frame; this one goes on here.
    return RunFrom(hWnd, uMsg, wParam, lParam);
}

}  // extern "C"
