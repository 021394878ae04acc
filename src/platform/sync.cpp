// Events, waits and critical sections of the platform stand-in. Events live inside the
// process (a name is refused: nothing here would make it cross processes). A critical section
// is a recursive host mutex inside the caller's record, which also keeps the spin count.
#include "plat_internal.h"

#include <chrono>
#include <condition_variable>
#include <pthread.h>

namespace plat {
namespace {

// The mutex m guards signaled, and cv wakes the threads in WaitEvent. manualReset is set in
// CreateEventW before the handle exists and only read afterwards, so it needs no lock there.
struct EventObject : KernelObject {
    EventObject() : KernelObject(ObjectKind::Event) {}
    std::mutex m;
    std::condition_variable cv;
    bool manualReset = false;
    bool signaled = false;
};

// The predicate is tested before sleeping and after every wake-up, so an event that is already set
// returns at once and a spurious wake-up does not end the wait. A timeout of 0 only polls the
// state.
DWORD WaitEvent(EventObject& event, DWORD milliseconds) {
    std::unique_lock lock(event.m);
    auto ready = [&] { return event.signaled; };
    // INFINITE needs its own branch, since wait_for would take it as an ordinary number of
    // milliseconds.
    if (milliseconds == INFINITE) {
        event.cv.wait(lock, ready);
    } else if (!event.cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // Still under the lock, so one set of an auto-reset event releases exactly one waiter; others
    // find the flag cleared and sleep on.
    if (!event.manualReset) event.signaled = false;
    return WAIT_OBJECT_0;
}

// Serves SetEvent and ResetEvent. Setting an event twice before anyone waits leaves a single
// signal, as the state is a flag and not a count.
BOOL SignalEvent(HANDLE handle, bool signaled) {
    auto event = HandleAs<EventObject>(handle, ObjectKind::Event);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(event->m);
    event->signaled = signaled;
    if (signaled) {
        if (event->manualReset) {
            event->cv.notify_all();
        } else {
            // One waiter is enough, because it clears the flag. If nobody waits, the flag stays
            // set for the next WaitEvent.
            event->cv.notify_one();
        }
    }
    return TRUE;
}

constexpr DWORD kInitializedMark = 0x43534543;  // "CESC"

// The host mutex is built in the caller's raw storage, so a platform where it does not fit has to
// fail at compile time rather than overwrite the fields beside it.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::LockStorage));
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

pthread_mutex_t* LockOf(LPCRITICAL_SECTION cs) { return reinterpret_cast<pthread_mutex_t*>(cs->LockStorage); }

void Initialize(LPCRITICAL_SECTION cs, DWORD spinCount) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Windows lets the owning thread enter a section again; a default pthread mutex could deadlock
    // there.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(LockOf(cs), &attributes);
    pthread_mutexattr_destroy(&attributes);
    // A count of 0x80000FA0 is stored as 0xFA0, which is 4000.
    cs->SpinCount = spinCount & 0x00FFFFFF;  // the top bits are flags, not part of the count
    // This mark tells the other functions that LockStorage holds a live mutex, so it is set once
    // the mutex exists.
    cs->Initialized = kInitializedMark;
}

// A section entered without initialisation is initialised on the spot rather than failing.
void EnsureInitialized(LPCRITICAL_SECTION cs) {
    if (cs->Initialized != kInitializedMark) Initialize(cs, 0);
}

}  // namespace
}  // namespace plat

using namespace plat;

ULONG_PTR PlatGetCriticalSectionSpinCount(const CRITICAL_SECTION* criticalSection) {
    return criticalSection ? criticalSection->SpinCount : 0;
}

extern "C" {

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName) {
    // An empty name counts as no name and gives an ordinary unnamed event.
    if (lpName != nullptr && *lpName != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto event = std::make_shared<EventObject>();
    event->manualReset = bManualReset != FALSE;
    event->signaled = bInitialState != FALSE;
    SetLastError(ERROR_SUCCESS);
    return AddHandle(event);
}

BOOL WINAPI SetEvent(HANDLE hEvent) { return SignalEvent(hEvent, true); }

BOOL WINAPI ResetEvent(HANDLE hEvent) { return SignalEvent(hEvent, false); }

// A helper that returns true has put its answer in result. Only a handle neither of them takes is
// tried as an event, and any other kind fails as invalid.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    DWORD result = WAIT_FAILED;
    if (WaitOnMutexHandle(hHandle, dwMilliseconds, result)) return result;
    if (WaitOnProcessHandle(hHandle, dwMilliseconds, result)) return result;
    if (auto event = HandleAs<EventObject>(hHandle, ObjectKind::Event)) return WaitEvent(*event, dwMilliseconds);
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Initialize(lpCriticalSection, 0); }

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
    Initialize(lpCriticalSection, dwSpinCount);
    return TRUE;
}

// The count is stored and reported but does not affect locking: EnterCriticalSection goes straight
// to the host mutex.
DWORD WINAPI SetCriticalSectionSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
    EnsureInitialized(lpCriticalSection);
    const auto previous = static_cast<DWORD>(lpCriticalSection->SpinCount);
    lpCriticalSection->SpinCount = dwSpinCount & 0x00FFFFFF;
    return previous;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    EnsureInitialized(lpCriticalSection);
    pthread_mutex_lock(LockOf(lpCriticalSection));
}

// Because the mutex is recursive, this succeeds for the thread that already owns the section; each
// success needs its own LeaveCriticalSection.
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    EnsureInitialized(lpCriticalSection);
    return pthread_mutex_trylock(LockOf(lpCriticalSection)) == 0 ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection->Initialized == kInitializedMark) pthread_mutex_unlock(LockOf(lpCriticalSection));
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection->Initialized != kInitializedMark) return;
    pthread_mutex_destroy(LockOf(lpCriticalSection));
    // Clearing the mark makes a second delete or a late leave do nothing, while a later enter
    // builds a new mutex.
    lpCriticalSection->Initialized = 0;
}

}  // extern "C"
