// The process-wide interface state: the current and printer levels, the level limit
// tables, the template and supported-id bitmaps, and the status row lookup.
//
// Limit tables: row L holds {N, M} for level L (0..16): ids 1..N and 257..M exist at that
// level (no high ids when M == N). The status catalogue has rows only for 1..79 and
// 257..269, so the lookup is bounded by those as well.
#include "api/api_frame.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "api/api_items.h"
#include "caps/caps_table.h"

namespace {

constexpr ApiLimitRow kStatusLimits[kApiMaxLevel + 1] = {
    {0, 0},    {35, 35},   {35, 35},   {35, 35},   {36, 36},   {36, 36},   {45, 264},  {46, 264},  {47, 264},
    {47, 264}, {54, 269},  {56, 269},  {60, 269},  {67, 269},  {72, 269},  {78, 269},  {126, 269},
};
constexpr ApiLimitRow kCapsLimits[kApiMaxLevel + 1] = {
    {0, 0},    {55, 55},   {56, 56},   {56, 56},   {57, 57},   {57, 57},   {69, 275},  {70, 275},  {71, 275},
    {71, 275}, {83, 282},  {86, 282},  {92, 282},  {100, 282}, {117, 282}, {123, 282}, {127, 282},
};

// Id ranges of the template bitmaps: the ids this build serves at all.
struct IdRange {
    DWORD first, last;
};
constexpr IdRange kCapsTemplate[] = {{1, 57}, {60, 67}, {69, 127}, {257, 272}, {274, 282}};
constexpr IdRange kStatusTemplate[] = {{1, 36}, {38, 43}, {45, 79}, {257, 262}, {264, 269}};

struct TemplateBitmaps {
    BYTE caps[kApiBitmapBytes] = {};
    BYTE status[kApiBitmapBytes] = {};
    TemplateBitmaps() {
        for (const IdRange& r : kCapsTemplate)
            for (DWORD id = r.first; id <= r.last; ++id) ApiBitSet(caps, sizeof caps, id);
        for (const IdRange& r : kStatusTemplate)
            for (DWORD id = r.first; id <= r.last; ++id) ApiBitSet(status, sizeof status, id);
    }
};
const TemplateBitmaps g_templates;

std::atomic<LONG> g_level{kApiInitialLevel};
std::atomic<LONG> g_printerLevel{kApiInitialPrinterLevel};

// The supported bitmaps are rebuilt by every enable while other threads may read them:
// a lock keeps a reader from seeing half of a rebuild.
std::mutex g_bitmapLock;
BYTE g_capsSupported[kApiBitmapBytes] = {};
BYTE g_statusSupported[kApiBitmapBytes] = {};

// Initial-exec model, as for every thread-local variable of a library that LoadLibrary opens:
// the variable lives in each thread's static thread-local area, reserved when the library is
// loaded, and no block is allocated for it at a thread's first use.
[[gnu::tls_model("initial-exec")]] thread_local bool t_pinned = false;
[[gnu::tls_model("initial-exec")]] thread_local LONG t_pinnedLevel = 0;

ApiLimitRow RowAt(const ApiLimitRow (&table)[kApiMaxLevel + 1], LONG level) {
    if (level < 0) level = 0;
    if (level > kApiMaxLevel) level = kApiMaxLevel;
    return table[level];
}

}  // namespace

LONG ApiGetLevel() { return t_pinned ? t_pinnedLevel : g_level.load(); }
LONG ApiGetPrinterLevel() { return g_printerLevel.load(); }
void ApiSetLevel(LONG level) {
    g_level.store(level);
    // The thread that negotiates sees its own change at once.
    if (t_pinned) t_pinnedLevel = level;
}
void ApiSetPrinterLevel(LONG level) { g_printerLevel.store(level); }

ApiLevelScope::ApiLevelScope() : ApiLevelScope(ApiGetLevel()) {}
ApiLevelScope::ApiLevelScope(LONG level) : hadPin_(t_pinned), keptPin_(t_pinnedLevel) {
    t_pinned = true;
    t_pinnedLevel = level;
}
ApiLevelScope::~ApiLevelScope() {
    t_pinned = hadPin_;
    t_pinnedLevel = keptPin_;
}

ApiLimitRow ApiStatusLimitsAt(LONG level) { return RowAt(kStatusLimits, level); }
ApiLimitRow ApiCapsLimitsAt(LONG level) { return RowAt(kCapsLimits, level); }

LONG ApiGetStatusLimit(int index) {
    const ApiLimitRow row = ApiStatusLimitsAt(ApiGetLevel());
    return index == 0 ? row.n : index == 1 ? row.m : 0;
}

LONG ApiGetCapsLimit(int index) {
    const ApiLimitRow row = ApiCapsLimitsAt(ApiGetLevel());
    if (index == 2) return 1;  // the extra table's one row
    return index == 0 ? row.n : index == 1 ? row.m : 0;
}

bool ApiBitTest(const BYTE* bitmap, size_t bytes, DWORD id) {
    if (bitmap == nullptr || id == 0 || id > bytes * 8) return false;
    return (bitmap[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0;
}

void ApiBitSet(BYTE* bitmap, size_t bytes, DWORD id) {
    if (bitmap == nullptr || id == 0 || id > bytes * 8) return;
    bitmap[(id - 1) / 8] = static_cast<BYTE>(bitmap[(id - 1) / 8] | (0x80 >> ((id - 1) % 8)));
}

void ApiBitClear(BYTE* bitmap, size_t bytes, DWORD id) {
    if (bitmap == nullptr || id == 0 || id > bytes * 8) return;
    bitmap[(id - 1) / 8] = static_cast<BYTE>(bitmap[(id - 1) / 8] & ~(0x80 >> ((id - 1) % 8)));
}

const BYTE* ApiGetTemplateBitmap(int kind) { return kind == kApiKindCaps ? g_templates.caps : g_templates.status; }

const StatusItemEntry* ApiFindStatusItemAt(DWORD id, LONG level) {
    if (id == 0) return nullptr;
    const ApiLimitRow row = ApiStatusLimitsAt(level);
    if (id <= kStatusLowCount && static_cast<LONG>(id) <= row.n) return &g_statusItemsLow[id - 1];
    if (id >= kStatusHighFirst && id < kStatusHighFirst + kStatusHighCount && static_cast<LONG>(id) <= row.m)
        return &g_statusItemsHigh[id - kStatusHighFirst];
    return nullptr;
}

const StatusItemEntry* ApiFindStatusItem(DWORD id) { return ApiFindStatusItemAt(id, ApiGetLevel()); }

void ApiBuildSupportBitmaps(LONG level) {
    BYTE caps[kApiBitmapBytes] = {};
    BYTE status[kApiBitmapBytes] = {};
    {
        const ApiLimitRow limits = ApiCapsLimitsAt(level);
        for (DWORD id = 1; id <= 282; ++id) {
            const CapsEntry* row = ApiFindCapsItemWithin(id, limits.n, limits.m);
            if (row != nullptr && row->id == id && row->supported != 0 && ApiBitTest(g_templates.caps, kApiBitmapBytes, id))
                ApiBitSet(caps, sizeof caps, id);
        }
        for (DWORD id = 1; id <= 269; ++id) {
            const StatusItemEntry* row = ApiFindStatusItemAt(id, level);
            if (row != nullptr && row->supported != 0 && ApiBitTest(g_templates.status, kApiBitmapBytes, id))
                ApiBitSet(status, sizeof status, id);
        }
    }
    std::lock_guard<std::mutex> lock(g_bitmapLock);
    std::memcpy(g_capsSupported, caps, sizeof caps);
    std::memcpy(g_statusSupported, status, sizeof status);
}

BOOL ApiIsItemSupported(int kind, DWORD id) {
    if (kind == kApiKindCaps && id == kApiExtraCapsId) return TRUE;
    std::lock_guard<std::mutex> lock(g_bitmapLock);
    const BYTE* bitmap = kind == kApiKindStatus ? g_statusSupported : g_capsSupported;
    return ApiBitTest(bitmap, kApiBitmapBytes, id) ? TRUE : FALSE;
}

LONG ApiGetStatusSupportBitmapAt(BYTE* buffer, LONG level) {
    const DWORD size = ApiBitmapSizeAt(level);
    if (buffer == nullptr) return static_cast<LONG>(size);
    std::memset(buffer, 0, size);
    const ApiLimitRow row = ApiStatusLimitsAt(level);
    std::lock_guard<std::mutex> lock(g_bitmapLock);
    for (LONG id = 1; id <= row.n; ++id)
        if (ApiBitTest(g_statusSupported, kApiBitmapBytes, static_cast<DWORD>(id))) ApiBitSet(buffer, size, static_cast<DWORD>(id));
    for (LONG id = static_cast<LONG>(kStatusHighFirst); id <= row.m; ++id)
        if (ApiBitTest(g_statusSupported, kApiBitmapBytes, static_cast<DWORD>(id))) ApiBitSet(buffer, size, static_cast<DWORD>(id));
    return static_cast<LONG>(size);
}

LONG ApiGetStatusSupportBitmap(BYTE* buffer) { return ApiGetStatusSupportBitmapAt(buffer, ApiGetLevel()); }
