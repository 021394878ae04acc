// SettingsContextHolder: owns one created SettingsContext and releases it, with the
// release mode it was given, when it goes out of scope. A caller that keeps a context
// across calls (a property sheet from the spooler's first call to its last) or has
// several ways out of a scope holds the context in one of these instead of releasing
// it by hand on every path.
#pragma once

#include <utility>

#include "qsvl/context.h"
#include "qsvl/session.h"

class SettingsContextHolder {
public:
    SettingsContextHolder() = default;
    // Takes the context (none is allowed) and the mode CfgReleaseContext will get.
    SettingsContextHolder(SettingsContext* ctx, WORD releaseMode) noexcept : ctx_(ctx), mode_(releaseMode) {}
    ~SettingsContextHolder() { reset(); }

    SettingsContextHolder(SettingsContextHolder&& other) noexcept
        : ctx_(std::exchange(other.ctx_, nullptr)), mode_(other.mode_) {}
    SettingsContextHolder& operator=(SettingsContextHolder&& other) noexcept {
        if (this != &other) {
            reset();
            ctx_ = std::exchange(other.ctx_, nullptr);
            mode_ = other.mode_;
        }
        return *this;
    }
    SettingsContextHolder(const SettingsContextHolder&) = delete;
    SettingsContextHolder& operator=(const SettingsContextHolder&) = delete;

    SettingsContext* get() const noexcept { return ctx_; }
    SettingsContext* operator->() const noexcept { return ctx_; }
    explicit operator bool() const noexcept { return ctx_ != nullptr; }
    WORD releaseMode() const noexcept { return mode_; }

    // Gives the context up without releasing it; the caller owns it again.
    SettingsContext* release() noexcept { return std::exchange(ctx_, nullptr); }

    // Releases the held context (if any) with its mode and holds none.
    void reset() noexcept {
        if (SettingsContext* ctx = std::exchange(ctx_, nullptr)) CfgReleaseContext(ctx, mode_);
    }

private:
    SettingsContext* ctx_ = nullptr;
    WORD mode_ = 0;
};
