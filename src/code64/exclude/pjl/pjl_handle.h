// The constraint service's handle: the printer, its settings context, the settings the
// command base and the updates recorded, the command base and the pending change list.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/pjl_options.h"

#include <string>
#include <vector>

struct SettingsContext;

// Settings 1..724 are tracked; those up to 722 live in the device mode, 723 and 724 only
// in the handle.
constexpr DWORD kExcTrackedSettings = 724;
constexpr DWORD kExcLastStoredSetting = kPjlLastDevmodeSetting;

struct ExcHandle {
    SettingsContext* context = nullptr;
    const PjlOptionTable* table = nullptr;  // the variables the handle speaks; none: the compiled table
    HANDLE printer = nullptr;
    std::vector<BYTE> marks;    // [setting] 1 = recorded; index 0 unused
    std::vector<LONG> values;   // [setting] the recorded value
    bool hasBase = false;
    std::string base;           // the command base, without its NUL
    bool hasChange = false;
    std::string change;         // the pending change list, without its NUL

    bool Marked(DWORD setting) const { return setting >= 1 && setting <= kExcTrackedSettings && marks[setting] != 0; }
    LONG BaseLength() const { return hasBase ? static_cast<LONG>(base.size() + 1) : 0; }
    LONG ChangeLength() const { return hasChange ? static_cast<LONG>(change.size() + 1) : 0; }
};

// A copy of the context's device-mode buffer, put back when it goes out of scope.
class ExcDevmodeSnapshot {
public:
    explicit ExcDevmodeSnapshot(SettingsContext* ctx);
    ~ExcDevmodeSnapshot();
    ExcDevmodeSnapshot(const ExcDevmodeSnapshot&) = delete;
    ExcDevmodeSnapshot& operator=(const ExcDevmodeSnapshot&) = delete;
    bool ok() const { return ok_; }

private:
    SettingsContext* ctx_;
    std::vector<BYTE> bytes_;
    bool ok_ = false;
};

// A copy of what a trial changes (the handle's marks and values, and the device mode), put
// back when it goes out of scope.
class ExcTrialState {
public:
    explicit ExcTrialState(ExcHandle* handle);
    ~ExcTrialState();
    ExcTrialState(const ExcTrialState&) = delete;
    ExcTrialState& operator=(const ExcTrialState&) = delete;
    bool ok() const { return ok_ && devmode_.ok(); }

private:
    ExcHandle* handle_;
    ExcDevmodeSnapshot devmode_;
    std::vector<BYTE> marks_;
    std::vector<LONG> values_;
    bool ok_ = false;
};
