// Gathering the all-capabilities record field by field (all_caps_fields.def), and the
// table of live records behind the 32-bit handles the caller holds.
#include "caps/all_caps_record.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "api/api_frame.h"
#include "caps/caps_query.h"
#include "qsvl/context.h"
#include "qsvl/model_record.h"

namespace {

using FieldKind = AllCapsFieldKind;
using FieldRow = AllCapsField;
constexpr FieldKind Answer = FieldKind::Answer;
constexpr FieldKind List = FieldKind::List;
constexpr FieldKind Halves16 = FieldKind::Halves16;
constexpr FieldKind Halves32 = FieldKind::Halves32;

constexpr FieldRow kFields[] = {
#define QSVL_ALLCAPS_FIELD(caps, kind, offset, offset2, element, status, level) \
    {caps, kind, offset, offset2, element, status, level},
#include "caps/all_caps_fields.def"
};
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 150, "every capability with a field of the record");

// Capabilities whose answer decides whether the following ones are asked.
constexpr DWORD kWatermarkOffered = 31;
constexpr DWORD kShiftRangeOffered = 34;
constexpr DWORD kCreepOffered = 112;
constexpr DWORD kEmulations = 45;
constexpr LONG_PTR kDriverTypeWithoutEmulation = 1;

struct Record {
    std::unique_ptr<BYTE[]> bytes;
    std::vector<std::unique_ptr<BYTE[]>> blocks;
};

std::mutex g_recordsLock;
std::map<DWORD, std::unique_ptr<Record>> g_records;
DWORD g_nextHandle = 1;

void PutI32(BYTE* record, size_t offset, LONG value) { std::memcpy(record + offset, &value, sizeof value); }
void PutPointer(BYTE* record, size_t offset, const void* p) {
    const uint64_t v = reinterpret_cast<uintptr_t>(p);
    std::memcpy(record + offset, &v, sizeof v);
}

// A zero-filled block attached to the record; none when memory ran out.
BYTE* NewBlock(Record* record, size_t bytes) {
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[bytes]());
    if (!block) return nullptr;
    record->blocks.push_back(std::move(block));
    return record->blocks.back().get();
}

bool DriverTypeWithoutEmulation(DWORD session) {
    const SettingsContext* ctx = ApiSessionContext(session);
    return ctx != nullptr && ctx->modelRecord != nullptr && ctx->modelRecord->driverType == kDriverTypeWithoutEmulation;
}

// Fills one list field; false when the record fails. mustHold: the list must have at
// least one element (the stamp lists while the watermark is offered).
bool FillList(DWORD session, LONG level, Record* record, const FieldRow& f, bool mustHold) {
    const LONG n = ApiQueryCapsAt(session, f.caps, nullptr, level, 0);
    if (n < 0) return f.caps == kEmulations && DriverTypeWithoutEmulation(session);
    if (n == 0) return !mustHold;
    const size_t bytes = static_cast<size_t>(n) * f.element;
    BYTE* block = NewBlock(record, bytes);
    if (block == nullptr) return false;
    // The block's size bounds the fill: a list grown since the count is refused.
    const LONG filled = ApiQueryCapsAt(session, f.caps, block, level, bytes);
    if (filled < 1) return false;
    PutI32(record->bytes.get(), f.offset, filled);
    PutPointer(record->bytes.get(), f.offset2, block);
    return true;
}

bool Gather(DWORD session, LONG level, Record* record) {
    BYTE* bytes = record->bytes.get();
    const LONG bitmapSize = ApiQueryCapsAt(session, 0, nullptr, level, 0);
    if (bitmapSize <= 0) return false;
    BYTE* bitmap = NewBlock(record, static_cast<size_t>(bitmapSize));
    if (bitmap == nullptr) return false;
    if (ApiQueryCapsAt(session, 0, bitmap, level, static_cast<size_t>(bitmapSize)) < 1) return false;
    PutPointer(bytes, 0, bitmap);

    LONG watermark = 0, shiftRange = 0, creep = 0;
    for (const FieldRow& f : kFields) {
        if (level < f.level) continue;
        if (!ApiBitTest(bitmap, static_cast<size_t>(bitmapSize), f.status)) continue;
        // Dependent fields stay 0 when the capability they follow answered 0.
        if ((f.caps == 32 || f.caps == 33) && watermark == 0) continue;
        if (f.caps >= 35 && f.caps <= 38 && shiftRange == 0) continue;
        if (f.caps >= 113 && f.caps <= 116 && creep == 0) continue;
        switch (f.kind) {
        case FieldKind::Answer: {
            const LONG answer = ApiQueryCapsAt(session, f.caps, nullptr, level, 0);
            PutI32(bytes, f.offset, answer);
            if (f.caps == kWatermarkOffered) watermark = answer;
            if (f.caps == kShiftRangeOffered) shiftRange = answer;
            if (f.caps == kCreepOffered) creep = answer;
            break;
        }
        case FieldKind::List:
            if (!FillList(session, level, record, f, f.caps == 32 || f.caps == 33)) return false;
            break;
        case FieldKind::Halves16:
        case FieldKind::Halves32: {
            BYTE pair[8] = {};
            ApiQueryCapsAt(session, f.caps, pair, level, f.element);
            std::memcpy(bytes + f.offset, pair, f.element);
            break;
        }
        }
    }
    return true;
}

}  // namespace

const AllCapsField* ApiAllCapsFields(size_t* count) {
    if (count != nullptr) *count = sizeof(kFields) / sizeof(kFields[0]);
    return kFields;
}

DWORD ApiBuildAllCapsRecord(DWORD session, LONG level) {
    std::unique_ptr<Record> record(new (std::nothrow) Record);
    if (!record) return 0;
    record->bytes.reset(new (std::nothrow) BYTE[kAllCapsRecordSize]());
    if (!record->bytes) return 0;
    // Memory that runs out while the record is gathered or kept fails the record like any
    // other gathering failure: 0, never an answer a caller could take for a handle.
    try {
        if (Gather(session, level, record.get())) {
            std::lock_guard<std::mutex> lock(g_recordsLock);
            DWORD handle = g_nextHandle;
            while (handle == 0 || g_records.count(handle) != 0) ++handle;
            g_records.emplace(handle, std::move(record));
            g_nextHandle = handle + 1;
            return handle;
        }
    } catch (const std::bad_alloc&) {
    }
    ApiSetLastError(session, kApiErrGeneral);
    return 0;
}

void ApiFreeAllCapsRecord(DWORD handle) {
    std::unique_ptr<Record> gone;
    {
        std::lock_guard<std::mutex> lock(g_recordsLock);
        auto it = g_records.find(handle);
        if (it == g_records.end()) return;
        gone = std::move(it->second);
        g_records.erase(it);
    }
}

const BYTE* ApiResolveAllCapsRecord(DWORD handle) {
    std::lock_guard<std::mutex> lock(g_recordsLock);
    auto it = g_records.find(handle);
    return it == g_records.end() ? nullptr : it->second->bytes.get();
}

size_t ApiLiveAllCapsRecords() {
    std::lock_guard<std::mutex> lock(g_recordsLock);
    return g_records.size();
}
