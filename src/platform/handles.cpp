// Kernel handles of the platform stand-in. Every object a caller holds by handle (file, file
// mapping, find, mutex, event, token, registry key, printer) sits in one table under a
// process-unique value that is never reused; each closing function accepts only its kinds.
// The last error lives per thread.
#include "plat_internal.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

#include <pthread.h>

namespace {
thread_local DWORD tls_threadId = 0;
}  // namespace

namespace plat {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
    ULONG_PTR next = 0x1000;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor
    return *table;
}

thread_local DWORD t_lastError = 0;

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const ULONG_PTR value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle, ObjectKind kind) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == table.objects.end() || it->second->kind != kind) return nullptr;
    return it->second;
}

bool RemoveHandle(HANDLE handle, ObjectKind kind) {
    std::shared_ptr<KernelObject> doomed;  // destroyed after the table's lock is left
    HandleTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        const auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
        if (it == table.objects.end() || it->second->kind != kind) return false;
        doomed = std::move(it->second);
        table.objects.erase(it);
    }
    return true;
}

bool CloseKernelHandle(HANDLE handle) {
    for (ObjectKind kind : {ObjectKind::File, ObjectKind::Mapping, ObjectKind::Mutex, ObjectKind::Event,
                            ObjectKind::Token, ObjectKind::Process})
        if (RemoveHandle(handle, kind)) return true;
    return false;
}

}  // namespace plat

using namespace plat;

extern "C" {

DWORD WINAPI GetLastError() { return t_lastError; }

void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (hObject == CurrentProcessPseudoHandle() || hObject == CurrentThreadPseudoHandle()) return TRUE;
    if (CloseKernelHandle(hObject)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HANDLE WINAPI GetCurrentProcess() { return CurrentProcessPseudoHandle(); }

HANDLE WINAPI GetCurrentThread() { return CurrentThreadPseudoHandle(); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

DWORD WINAPI GetCurrentThreadId() {
    // The window system asks for it on every message: the id is kept per thread, and a
    // forked child (whose one thread has a new id) asks the kernel again.
    static const bool forkHandled = [] {
        pthread_atfork(nullptr, nullptr, [] { tls_threadId = 0; });
        return true;
    }();
    (void)forkHandled;
    if (tls_threadId == 0) tls_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
    return tls_threadId;
}

}  // extern "C"
