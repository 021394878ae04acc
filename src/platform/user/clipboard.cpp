// The process's clipboard: one owner window at a time may open it; data handles set while
// it is open belong to the clipboard until it is emptied.
#include "user_internal.h"

#include <platform/kernel.h>

#include <map>

namespace plat::user {
namespace {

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

void FreeAll(Clipboard& c) {
    for (auto& [format, handle] : c.data)
        if (handle) GlobalFree(handle);
    c.data.clear();
}

bool OpenedByCaller(const Clipboard& c) { return c.open && c.openThread == CurrentThreadId(); }

}  // namespace

void ResetClipboard() {
    Guard g(Lock());
    Clipboard& c = Board();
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
    return it == c.data.end() ? nullptr : it->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    Guard g(Lock());
    return Board().data.count(format) ? TRUE : FALSE;
}

HWND WINAPI GetClipboardOwner() {
    Guard g(Lock());
    return Board().owner;
}

}  // extern "C"
