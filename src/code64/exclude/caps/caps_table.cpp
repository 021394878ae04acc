// The capability table built from caps_items.def: the three arrays of CapsEntry rows that
// the dispatch reads, and a parallel array of each row's shape, element size, family
// setting and flags.
#include "caps/caps_table.h"

#include "caps/caps_handlers.h"

#include "table_ids.h"

#include <array>

namespace {

constexpr BYTE TS = kCapsTerminalServerLocked;
constexpr ApiCapsHandlerFn None = nullptr;
constexpr CapsShape Scalar = CapsShape::Scalar;
constexpr CapsShape List = CapsShape::List;
constexpr CapsShape Pair = CapsShape::Pair;

constexpr CapsEntry kAllRows[] = {
#define QSVL_CAPS_ROW(id, supported, gate, handler, shape, element, setting, flags) \
    {id, supported, 1, static_cast<WORD>(gate), handler},
#include "caps/caps_items.def"
};

constexpr CapsRowInfo kAllInfo[] = {
#define QSVL_CAPS_ROW(id, supported, gate, handler, shape, element, setting, flags) \
    {id, shape, element, static_cast<WORD>(setting), static_cast<BYTE>(flags)},
#include "caps/caps_items.def"
};

constexpr size_t kRowCount = sizeof(kAllRows) / sizeof(kAllRows[0]);
static_assert(kRowCount == kCapsLowCount + kCapsHighCount + kCapsExtraCount, "one row per capability id");

// Every row sits at its id's place: the low range first, then the high range, then the extra.
constexpr bool RowsInPlace() {
    for (size_t i = 0; i < kCapsLowCount; ++i)
        if (kAllRows[i].id != kCapsLowFirst + i) return false;
    for (size_t i = 0; i < kCapsHighCount; ++i)
        if (kAllRows[kCapsLowCount + i].id != kCapsHighFirst + i) return false;
    for (size_t i = 0; i < kRowCount; ++i) {
        if (kAllInfo[i].id != kAllRows[i].id) return false;
        // Unserved rows have no handler; list and pair rows name their element size.
        if (!kAllRows[i].supported && kAllRows[i].handler) return false;
        if ((kAllInfo[i].shape == CapsShape::Scalar) != (kAllInfo[i].element == 0)) return false;
    }
    return kAllRows[kRowCount - 1].id == kCapsMachineColorId;
}
static_assert(RowsInPlace(), "capability rows are in id order and consistent");

long RowIndex(DWORD id) {
    if (id >= kCapsLowFirst && id < kCapsLowFirst + kCapsLowCount) return static_cast<long>(id - kCapsLowFirst);
    if (id >= kCapsHighFirst && id < kCapsHighFirst + kCapsHighCount)
        return static_cast<long>(kCapsLowCount + (id - kCapsHighFirst));
    for (size_t i = kCapsLowCount + kCapsHighCount; i < kRowCount; ++i)
        if (kAllRows[i].id == id) return static_cast<long>(i);
    return -1;
}

}  // namespace

const CapsEntry* ApiFindCapsRow(DWORD id) {
    long i = RowIndex(id);
    return i < 0 ? nullptr : &kAllRows[i];
}

const CapsRowInfo* ApiFindCapsRowInfo(DWORD id) {
    long i = RowIndex(id);
    return i < 0 ? nullptr : &kAllInfo[i];
}

const CapsEntry* ApiFindCapsItemWithin(DWORD id, LONG n, LONG m) {
    if (id == 0) return nullptr;
    if (id >= kCapsLowFirst && id <= kCapsLowCount) return id <= static_cast<DWORD>(n) ? ApiFindCapsRow(id) : nullptr;
    if (id >= kCapsHighFirst && id < kCapsHighFirst + kCapsHighCount)
        return m >= static_cast<LONG>(kCapsHighFirst) && id <= static_cast<DWORD>(m) ? ApiFindCapsRow(id) : nullptr;
    // Any other id: the extra table (ids of the two ranges beyond the level are none).
    for (size_t i = kCapsLowCount + kCapsHighCount; i < kRowCount; ++i)
        if (kAllRows[i].id == id) return &kAllRows[i];
    return nullptr;
}

DWORD ApiCapsElementSize(DWORD id) {
    if (id == kCapsStatusBitmapId) return 1;
    const CapsRowInfo* info = ApiFindCapsRowInfo(id);
    return info ? info->element : 0;
}

CapsShape ApiCapsShape(DWORD id) {
    const CapsRowInfo* info = ApiFindCapsRowInfo(id);
    return info ? info->shape : CapsShape::Scalar;
}

size_t ApiCapsBufferBytes(DWORD id, LONG answer) {
    if (id == kCapsStatusBitmapId) return answer > 0 ? static_cast<size_t>(answer) : 0;
    const CapsRowInfo* info = ApiFindCapsRowInfo(id);
    if (!info) return 0;
    switch (info->shape) {
    case CapsShape::List: return answer > 0 ? static_cast<size_t>(answer) * info->element : 0;
    case CapsShape::Pair: return info->element;  // written whatever the answer's value
    case CapsShape::Scalar: break;
    }
    return 0;
}
