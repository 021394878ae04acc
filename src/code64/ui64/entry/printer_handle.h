// The printer handle and the SettingsContext of one entry call, each closed or destroyed with
// its holder. The printer is opened with the first access of a list that succeeds.
#pragma once

#include <platform/windows.h>

#include <initializer_list>
#include <memory>

#include "qsvl/session.h"

class UiPrinterHandle {
public:
    UiPrinterHandle(LPWSTR name, std::initializer_list<DWORD> accesses) { Reopen(name, accesses); }
    ~UiPrinterHandle() { Close(); }
    UiPrinterHandle(const UiPrinterHandle&) = delete;
    UiPrinterHandle& operator=(const UiPrinterHandle&) = delete;
    void Reopen(LPWSTR name, std::initializer_list<DWORD> accesses) {
        Close();
        if (name == nullptr) return;
        for (const DWORD access : accesses) {
            PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
            if (OpenPrinterW(name, &handle_, &defaults)) return;
            handle_ = nullptr;
        }
    }
    void Close() {
        if (handle_ != nullptr) ClosePrinter(handle_);
        handle_ = nullptr;
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

struct UiContextDeleter {
    void operator()(SettingsContext* ctx) const { CfgDestroyContext(ctx); }
};
using UiContextPtr = std::unique_ptr<SettingsContext, UiContextDeleter>;
