// Messages: sending (direct on the window's thread, handed over and waited for across
// threads), per-thread queues of posted messages, taking messages in Windows' order (sent,
// posted, WM_QUIT, timers), dispatching, and timers on the platform's tick count.
#include "user_internal.h"

#include "../plat_internal.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace plat::user {
namespace {

struct QueueTable {
    std::mutex mutex;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    UINT_PTR nextThreadTimerId = 0x7FF0;  // ids of timers without a window
};

QueueTable& Queues() {
    static QueueTable table;
    return table;
}

std::atomic<PaintSource> g_paintSource{nullptr};
// While set, queues give no WM_PAINT: windows stay invalid until painted on purpose.
std::atomic<bool> g_paintDeferred{false};

bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (m.hwnd != nullptr) return false;  // thread messages only
    } else if (hwnd != nullptr && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) {
        return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

POINT CursorNow() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = CursorNow();
    return m;
}

// One pass over the calling thread's queue: sent messages are run; a posted message, the
// quit message or a due timer matching the filter is answered. False when none is there.
bool TakeMessage(ThreadQueue& q, MSG& out, HWND hwnd, UINT lo, UINT hi, UINT remove) {
    while (RunOneIncomingSend(q)) {
    }
    std::unique_lock lock(q.mutex);
    for (;;) {
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!InFilter(*it, hwnd, lo, hi)) continue;
            out = *it;
            if (remove & PM_REMOVE) q.posted.erase(it);
            q.last = out;
            return true;
        }
        // Input comes after the posted messages: the next waiting input posts its messages,
        // which are looked at again.
        if (q.input.empty()) break;
        std::function<void()> deliver = std::move(q.input.front());
        q.input.pop_front();
        lock.unlock();
        deliver();
        lock.lock();
    }
    if (q.quit && (lo == 0 && hi == 0 ? true : (WM_QUIT >= lo && WM_QUIT <= hi))) {
        out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove & PM_REMOVE) q.quit = false;
        q.last = out;
        return true;
    }
    // A window to paint comes next; it stays until the window is validated.
    if (PaintSource source = g_paintSource.load();
        source != nullptr && !g_paintDeferred.load() && (lo == 0 && hi == 0 ? true : (WM_PAINT >= lo && WM_PAINT <= hi))) {
        lock.unlock();
        HWND dirty = source(q.threadId, hwnd);
        lock.lock();
        if (dirty != nullptr) {
            out = MakeMsg(dirty, WM_PAINT, 0, 0);
            q.last = out;
            return true;
        }
    }
    // A due timer gives one WM_TIMER however long it has been due.
    const ULONGLONG now = GetTickCount64();
    Timer* due = nullptr;
    for (Timer& t : q.timers) {
        if (t.due > now) continue;
        MSG probe{};
        probe.hwnd = t.hwnd;
        probe.message = WM_TIMER;
        if (!InFilter(probe, hwnd, lo, hi)) continue;
        if (due == nullptr || t.due < due->due) due = &t;
    }
    if (due != nullptr) {
        out = MakeMsg(due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
        if (remove & PM_REMOVE) due->due = now + due->elapse;
        q.last = out;
        return true;
    }
    return false;
}

// The earliest time a timer of the queue falls due, or 0 when it has none.
ULONGLONG NextTimerDue(ThreadQueue& q) {
    std::lock_guard lock(q.mutex);
    ULONGLONG next = 0;
    for (const Timer& t : q.timers)
        if (next == 0 || t.due < next) next = t.due;
    return next;
}

// Waits until something may have arrived: a post or send from another thread, or the next
// timer. Under the controlled clock, waiting for a timer advances the clock to it, as Sleep does.
void WaitForInput(ThreadQueue& q) {
    const ULONGLONG next = NextTimerDue(q);
    const ULONGLONG now = GetTickCount64();
    if (next != 0 && IsTickControlled()) {
        if (next > now) PlatAdvanceTickCount(next - now);
        return;
    }
    std::unique_lock lock(q.mutex);
    auto ready = [&] { return !q.posted.empty() || !q.sent.empty() || !q.input.empty() || q.quit; };
    if (next != 0) {
        q.wake.wait_for(lock, std::chrono::milliseconds(next > now ? next - now : 0), ready);
    } else {
        q.wake.wait(lock, ready);
    }
}

}  // namespace

DWORD CurrentThreadId() { return GetCurrentThreadId(); }

PaintSource SetPaintSource(PaintSource source) { return g_paintSource.exchange(source); }

}  // namespace plat::user

void PlatDeferPainting(bool deferred) { plat::user::g_paintDeferred.store(deferred); }

namespace plat::user {

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    QueueTable& t = Queues();
    std::lock_guard lock(t.mutex);
    auto& q = t.queues[threadId];
    if (!q) {
        q = std::make_shared<ThreadQueue>();
        q->threadId = threadId;
    }
    return q;
}

std::shared_ptr<ThreadQueue> CurrentQueue() { return QueueOf(CurrentThreadId()); }

void QueueInput(std::function<void()> deliver) {
    auto q = CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        q->input.push_back(std::move(deliver));
    }
    q->wake.notify_all();
}

void ForgetWindowMessages(HWND hwnd, DWORD threadId) {
    auto q = QueueOf(threadId);
    std::lock_guard lock(q->mutex);
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                    q->posted.end());
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                    q->timers.end());
}

bool RunOneIncomingSend(ThreadQueue& q) {
    std::shared_ptr<SentMessage> s;
    {
        std::lock_guard lock(q.mutex);
        if (q.sent.empty()) return false;
        s = q.sent.front();
        q.sent.pop_front();
    }
    q.inCrossThreadSend++;
    const LRESULT r = CallProc(s->hwnd, s->message, s->wParam, s->lParam);
    q.inCrossThreadSend--;
    {
        std::lock_guard lock(s->sender->mutex);
        s->result = r;
        s->done = true;
    }
    s->sender->wake.notify_all();
    return true;
}

void ResetQueues() {
    QueueTable& t = Queues();
    std::lock_guard lock(t.mutex);
    t.queues.clear();
    t.nextThreadTimerId = 0x7FF0;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

extern "C" {

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        std::vector<HWND> top;
        {
            Guard g(Lock());
            top = TopLevelWindows();
        }
        for (HWND h : top)
            if (IsWindow(h)) SendMessageW(h, Msg, wParam, lParam);
        return TRUE;
    }
    DWORD thread = 0;
    {
        const auto w = Find(hWnd);
        if (!w) return 0;
        thread = w->threadId;
    }
    if (thread == CurrentThreadId()) return CallProc(hWnd, Msg, wParam, lParam);
    // Another thread's window: hand the message over and run our own incoming sends while
    // waiting, so that two threads sending to each other do not stall.
    auto self = CurrentQueue();
    auto target = QueueOf(thread);
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hWnd;
    s->message = Msg;
    s->wParam = wParam;
    s->lParam = lParam;
    s->sender = self.get();
    {
        std::lock_guard lock(target->mutex);
        target->sent.push_back(s);
    }
    target->wake.notify_all();
    for (;;) {
        {
            std::unique_lock lock(self->mutex);
            self->wake.wait(lock, [&] { return s->done || !self->sent.empty(); });
            if (s->done) return s->result;
        }
        RunOneIncomingSend(*self);
    }
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr) return PostThreadMessageW(CurrentThreadId(), Msg, wParam, lParam);
    if (hWnd == HWND_BROADCAST) {
        std::vector<HWND> top;
        {
            Guard g(Lock());
            top = TopLevelWindows();
        }
        for (HWND h : top) PostMessageW(h, Msg, wParam, lParam);
        return TRUE;
    }
    DWORD thread = 0;
    {
        const auto w = Find(hWnd);
        if (!w) return FALSE;
        thread = w->threadId;
    }
    auto q = QueueOf(thread);
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MakeMsg(hWnd, Msg, wParam, lParam));
    }
    q->wake.notify_all();
    return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (idThread == 0) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    auto q = QueueOf(idThread);
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(MakeMsg(nullptr, Msg, wParam, lParam));
    }
    q->wake.notify_all();
    return TRUE;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (lpMsg == nullptr) return FALSE;
    auto q = CurrentQueue();
    return TakeMessage(*q, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd != nullptr && hWnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto q = CurrentQueue();
    while (!TakeMessage(*q, *lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) WaitForInput(*q);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI WaitMessage() {
    auto q = CurrentQueue();
    MSG m;
    if (!TakeMessage(*q, m, nullptr, 0, 0, PM_NOREMOVE)) WaitForInput(*q);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    if (lpMsg == nullptr) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // A timer with a callback calls it instead of the window procedure.
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (lpMsg->hwnd == nullptr) return 0;
    const auto w = Find(lpMsg->hwnd);
    if (!w) return 0;
    if (w->threadId != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    // A key that gives a character posts WM_CHAR after its WM_KEYDOWN.
    if (lpMsg == nullptr || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const WCHAR c = CharOfKey(static_cast<UINT>(lpMsg->wParam));
    if (c == 0) return FALSE;
    PostMessageW(lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, lpMsg->lParam);
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
    auto q = CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        q->quit = true;
        q->quitCode = nExitCode;
    }
    q->wake.notify_all();
}

LONG WINAPI GetMessageTime() {
    auto q = CurrentQueue();
    std::lock_guard lock(q->mutex);
    return static_cast<LONG>(q->last.time);
}

DWORD WINAPI GetMessagePos() {
    auto q = CurrentQueue();
    std::lock_guard lock(q->mutex);
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(q->last.pt.x), static_cast<WORD>(q->last.pt.y)));
}

BOOL WINAPI InSendMessage() { return CurrentQueue()->inCrossThreadSend > 0 ? TRUE : FALSE; }

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    DWORD thread = CurrentThreadId();
    if (hWnd) {
        const auto w = Find(hWnd);
        if (!w) return 0;
        thread = w->threadId;
        if (thread != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    uElapse = std::clamp<UINT>(uElapse, 10u, 0x7FFFFFFFu);
    auto q = QueueOf(thread);
    std::lock_guard lock(q->mutex);
    if (hWnd == nullptr) {
        // A timer without a window gets a new id unless it names one of the thread's timers.
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [&](const Timer& t) { return t.hwnd == nullptr && t.id == nIDEvent; });
        if (nIDEvent == 0 || it == q->timers.end()) {
            std::lock_guard tl(Queues().mutex);
            nIDEvent = Queues().nextThreadTimerId++;
        }
    }
    const ULONGLONG due = GetTickCount64() + uElapse;
    for (Timer& t : q->timers) {
        if (t.hwnd == hWnd && t.id == nIDEvent) {  // the same timer again: reset it
            t.elapse = uElapse;
            t.due = due;
            t.proc = lpTimerFunc;
            return nIDEvent ? nIDEvent : 1;
        }
    }
    q->timers.push_back(Timer{hWnd, nIDEvent, uElapse, due, lpTimerFunc});
    // The answer is nonzero: the timer's id (1 for a window's timer of id 0).
    return nIDEvent ? nIDEvent : 1;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    DWORD thread = CurrentThreadId();
    if (hWnd) {
        const auto w = Find(hWnd);
        if (!w) return FALSE;
        thread = w->threadId;
    }
    auto q = QueueOf(thread);
    std::lock_guard lock(q->mutex);
    const auto it = std::find_if(q->timers.begin(), q->timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}

}  // extern "C"
