// Sections of the per-printer settings INI that are not the printer's own (the default
// section, stamps, custom-size slots). A settings-file transfer picks its section from
// the context's cached printer name, so these callers put the section's name there for
// the length of one call and the printer's name back afterwards.
#pragma once

#include <cstring>

#include "qsvl/context.h"
#include "qsvl/session.h"

class PrinterSectionScope {
public:
    PrinterSectionScope(SettingsContext* ctx, LPCWSTR section) : ctx_(ctx) {
        CfgGetPrinterName(ctx_);  // cache the real name first, so it comes back afterwards
        std::memcpy(kept_, ctx_->work->printerName, sizeof kept_);
        size_t i = 0;
        for (; section[i] != 0 && i + 1 < kChars; ++i) ctx_->work->printerName[i] = section[i];
        ctx_->work->printerName[i] = 0;
    }
    ~PrinterSectionScope() { std::memcpy(ctx_->work->printerName, kept_, sizeof kept_); }
    PrinterSectionScope(const PrinterSectionScope&) = delete;
    PrinterSectionScope& operator=(const PrinterSectionScope&) = delete;

private:
    static constexpr size_t kChars = sizeof(WorkRecord::printerName) / sizeof(WCHAR);
    SettingsContext* ctx_;
    WCHAR kept_[kChars];
};

// "<prefix><n><language code>" ("us" without a code) into out (at least 48 characters).
void StoFormatListSection(WCHAR* out, LPCWSTR prefix, LONG n, SettingsContext* ctx);
