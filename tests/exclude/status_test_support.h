// Helpers of the status item tests: records in guarded buffers, calls through the
// exports as an outside program makes them, and a look at the session's settings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/api_frame.h"
#include "api_session_fixture.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "table_ids.h"

// A caller's record of `size` bytes with guard bytes on both sides; the guards and
// every byte the test did not set start as 0xCD.
class GuardedRecord {
public:
    static constexpr size_t kGuard = 32;
    static constexpr BYTE kFill = 0xCD;
    explicit GuardedRecord(size_t size) : size_(size), bytes_(size + 2 * kGuard, kFill) {}
    BYTE* data() { return bytes_.data() + kGuard; }
    size_t size() const { return size_; }
    void Clear() { std::memset(data(), 0, size_); }
    void Put32(size_t offset, DWORD value) { std::memcpy(data() + offset, &value, sizeof value); }
    DWORD Get32(size_t offset) const {
        DWORD value = 0;
        std::memcpy(&value, bytes_.data() + kGuard + offset, sizeof value);
        return value;
    }
    void PutText(size_t offset, const std::string& text) { std::memcpy(data() + offset, text.c_str(), text.size() + 1); }
    std::string Text(size_t offset) const { return std::string(reinterpret_cast<const char*>(bytes_.data() + kGuard + offset)); }
    // True when no byte outside [0, written) of the record and no guard byte changed
    // from the fill.
    bool UntouchedFrom(size_t written) const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes_[i] != kFill) return false;
        for (size_t i = kGuard + written; i < bytes_.size(); ++i)
            if (bytes_[i] != kFill) return false;
        return true;
    }
    // True when the text occurs anywhere in the record.
    bool Contains(const std::string& text) const {
        const std::string all(bytes_.begin(), bytes_.end());
        return all.find(text) != std::string::npos;
    }

private:
    size_t size_;
    std::vector<BYTE> bytes_;
};

class StatusItemsTest : public ApiSessionTest {
protected:
    LONG Set(DWORD session, DWORD id, GuardedRecord& record, DWORD version = 1, LONG mode = 0) {
        record.Put32(0, version);
        return QSVLDrvSetStatus(session, id, record.data(), nullptr, mode);
    }
    LONG Get(DWORD session, DWORD id, GuardedRecord& record, DWORD version = 0) {
        return QSVLDrvGetStatus(session, id, record.data(), version);
    }
    static SettingsContext* Ctx(DWORD session) { return ApiSessionContext(session); }
    static DWORD Value(DWORD session, WORD item) { return static_cast<DWORD>(CfgGetItemValue(Ctx(session), item)); }
    static void Put(DWORD session, WORD item, DWORD value) { CfgSetItemValue(Ctx(session), item, value); }
    static std::string Text(DWORD session, WORD item) {
        ItemDescriptor* d = nullptr;
        CfgGetItemValue(Ctx(session), item, &d);
        if (d == nullptr) return {};
        const BYTE* p = CfgGetItemAddress(Ctx(session), d);
        return p ? std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), ItemSize(d->typeWord)))
                 : std::string();
    }
};
