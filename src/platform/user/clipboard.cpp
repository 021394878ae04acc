// The process's clipboard: one owner window at a time may open it; data handles set while
// it is open belong to the clipboard until it is emptied.
#include "user_internal.h"

#include <platform/kernel.h>
#include <platform/nls.h>

#include <map>

namespace plat::user {
namespace {

// Keeps one process-wide table of format numbers and handles and answers the clipboard calls from
// it. Each entry point holds the module lock while it works, and closing, emptying, setting or
// getting data also needs the calling thread to have opened the clipboard. The usual order is
// open, empty, set, close; the data stays in the table after closing. A text format that was not
// set is made from the other one on the first request and then kept as an entry of its own.
struct Clipboard {
    bool open = false;
    DWORD openThread = 0;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
};

Clipboard& Board() {
    static Clipboard board;
    return board;
}

// Clears the map after freeing, so no dead handle stays reachable. The caller holds the lock.
void FreeAll(Clipboard& c) {
    for (auto& [format, handle] : c.data)
        if (handle) GlobalFree(handle);
    c.data.clear();
}

// The open belongs to a thread, not to a window: another thread of the same process is refused
// too.
bool OpenedByCaller(const Clipboard& c) { return c.open && c.openThread == CurrentThreadId(); }

// The text formats stand in for each other, as the system synthesises them: CF_TEXT asked
// while only CF_UNICODETEXT is set (or the reverse) is converted through the ANSI code page
// and kept with the clipboard's data.
HANDLE SynthesiseText(Clipboard& c, UINT format) {
    const UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
    auto it = c.data.find(other);
    if (it == c.data.end() || it->second == nullptr) return nullptr;
    const SIZE_T bytes = GlobalSize(it->second);
    const void* source = GlobalLock(it->second);
    if (source == nullptr) return nullptr;
    HGLOBAL made = nullptr;
    if (format == CF_TEXT) {
        const auto* wide = static_cast<LPCWSTR>(source);
        // The search for the terminator stops at the block's size, so text without one is not read
        // past its end. With 6 bytes holding three characters and no zero, units stops at 3, since
        // a fourth would need 8 bytes.
        int units = 0;
        while (static_cast<SIZE_T>(units + 1) * sizeof(WCHAR) <= bytes && wide[units] != 0) ++units;
        const int need = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
        // Converting with an explicit length writes no terminator; the extra byte, zeroed by
        // GMEM_ZEROINIT, supplies it.
        made = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(need) + 1);
        if (void* out = made ? GlobalLock(made) : nullptr) {
            WideCharToMultiByte(CP_ACP, 0, wide, units, static_cast<LPSTR>(out), need, nullptr, nullptr);
            GlobalUnlock(made);
        }
    } else {
        const auto* narrow = static_cast<const char*>(source);
        int length = 0;
        while (static_cast<SIZE_T>(length) < bytes && narrow[length] != 0) ++length;
        const int need = MultiByteToWideChar(CP_ACP, 0, narrow, length, nullptr, 0);
        made = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (static_cast<SIZE_T>(need) + 1) * sizeof(WCHAR));
        if (void* out = made ? GlobalLock(made) : nullptr) {
            MultiByteToWideChar(CP_ACP, 0, narrow, length, static_cast<LPWSTR>(out), need);
            GlobalUnlock(made);
        }
    }
    GlobalUnlock(it->second);
    // From here the table owns the new block, and FreeAll releases it with the rest.
    if (made != nullptr) c.data[format] = made;
    return made;
}

}  // namespace

void ResetClipboard() {
    Guard g(Lock());
    Clipboard& c = Board();
    // Assigning a fresh record would drop the handles without freeing their memory, so they go
    // first.
    FreeAll(c);
    c = Clipboard{};
}

}  // namespace plat::user

using namespace plat::user;

extern "C" {

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
    Guard g(Lock());
    Clipboard& c = Board();
    if (hWndNewOwner && !Find(hWndNewOwner)) return FALSE;
    // The thread that already has it open may open it again, which replaces openedBy.
    if (c.open && c.openThread != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.openThread = CurrentThreadId();
    c.openedBy = hWndNewOwner;
    return TRUE;
}

BOOL WINAPI CloseClipboard() {
    Guard g(Lock());
    Clipboard& c = Board();
    if (!OpenedByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // The data and the owner outlive the close.
    c.open = false;
    c.openThread = 0;
    c.openedBy = nullptr;
    return TRUE;
}

BOOL WINAPI EmptyClipboard() {
    Guard g(Lock());
    Clipboard& c = Board();
    if (!OpenedByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(c);
    // Ownership passes here, not at opening. If the clipboard was opened with a null window, there
    // is no owner afterwards.
    c.owner = c.openedBy;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
    Guard g(Lock());
    Clipboard& c = Board();
    if (!OpenedByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (hMem == nullptr || uFormat == 0) {  // delayed rendering is not offered
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = c.data.find(uFormat);
    // Replacing a format frees its old block, but setting the same handle again must not free what
    // is about to be stored.
    if (it != c.data.end() && it->second && it->second != hMem) GlobalFree(it->second);
    c.data[uFormat] = hMem;
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
    Guard g(Lock());
    Clipboard& c = Board();
    if (!OpenedByCaller(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto it = c.data.find(uFormat);
    if (it != c.data.end()) return it->second;
    return uFormat == CF_TEXT || uFormat == CF_UNICODETEXT ? SynthesiseText(c, uFormat) : nullptr;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    Guard g(Lock());
    const Clipboard& c = Board();
    if (c.data.count(format)) return TRUE;
    // The text formats are synthesised from each other.
    if (format == CF_TEXT) return c.data.count(CF_UNICODETEXT) ? TRUE : FALSE;
    if (format == CF_UNICODETEXT) return c.data.count(CF_TEXT) ? TRUE : FALSE;
    return FALSE;
}

HWND WINAPI GetClipboardOwner() {
    Guard g(Lock());
    return Board().owner;
}

}  // extern "C"
