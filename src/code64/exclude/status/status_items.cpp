// The status item catalogue (status_items.def) and the record-version table
// (status_versions.def), expanded into the rows the dispatcher and the handlers look up.
#include "api/api_items.h"
#include "status/status_handlers.h"
#include "status/status_handlers_b.h"

#include "table_ids.h"

#include <algorithm>
#include <initializer_list>

#include <cstddef>

#define QSVL_STATUS_ROW(id, supported, version, main, set, verify, get, ...) \
    StatusItemEntry{id, supported, version, main, set, verify, get, {__VA_ARGS__}},

constexpr StatusItemEntry g_statusItemsLow[kStatusLowCount] = {
#define QSVL_STATUS_RANGE 1
#include "status/status_items.def"
#undef QSVL_STATUS_RANGE
};

#define QSVL_STATUS_ROW(id, supported, version, main, set, verify, get, ...) \
    StatusItemEntry{id, supported, version, main, set, verify, get, {__VA_ARGS__}},

constexpr StatusItemEntry g_statusItemsHigh[kStatusHighCount] = {
#define QSVL_STATUS_RANGE 2
#include "status/status_items.def"
#undef QSVL_STATUS_RANGE
};

namespace {

// Every row sits at its id's place, with no row missing: ids 1..79, then 257..269.
template <size_t N>
constexpr bool RowsInIdOrder(const StatusItemEntry (&rows)[N], DWORD first) {
    for (size_t i = 0; i < N; ++i) {
        if (rows[i].id != first + i) return false;
    }
    return true;
}
static_assert(RowsInIdOrder(g_statusItemsLow, 1), "ids 1..79 in order, one row each");
static_assert(RowsInIdOrder(g_statusItemsHigh, kStatusHighFirst), "ids 257..269 in order, one row each");

#define QSVL_STATUS_VERSIONS(id, ...) StatusVersions{id, RowCount({__VA_ARGS__}), {__VA_ARGS__}},

constexpr DWORD RowCount(std::initializer_list<StatusVersionRow> rows) { return static_cast<DWORD>(rows.size()); }

constexpr StatusVersions kVersionTable[] = {
#include "status/status_versions.def"
};

// The catalogue's version column names the newest row of each item's version table.
constexpr bool VersionsMatchCatalogue() {
    for (const StatusVersions& versions : kVersionTable) {
        const StatusItemEntry& row = versions.id < kStatusHighFirst ? g_statusItemsLow[versions.id - 1]
                                                                    : g_statusItemsHigh[versions.id - kStatusHighFirst];
        if (row.version != versions.count) return false;
    }
    return true;
}
static_assert(VersionsMatchCatalogue(), "catalogue version = number of record versions");

}  // namespace

const StatusItemEntry* StatusCatalogueRow(DWORD id) {
    if (id >= 1 && id <= kStatusLowCount) return &g_statusItemsLow[id - 1];
    if (id >= kStatusHighFirst && id < kStatusHighFirst + kStatusHighCount) return &g_statusItemsHigh[id - kStatusHighFirst];
    return nullptr;
}

const StatusVersions* StatusFindVersions(DWORD id) {
    for (const StatusVersions& row : kVersionTable) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

DWORD StatusSetVersion(DWORD id, DWORD recordVersion, DWORD level) {
    const StatusVersions* versions = StatusFindVersions(id);
    if (versions == nullptr) return 1;
    // A record newer than the item's is read as the item's newest version: newer layouts
    // only add fields behind the older ones, and no handler reads past the size of the
    // version it serves. A version word of 0 is read as version 1.
    const DWORD served = recordVersion == 0 ? 1 : std::min(recordVersion, versions->count);
    const StatusVersionRow& row = versions->rows[served - 1];
    if (row.size == 0 || level < row.minLevel) return 0;
    return served;
}

DWORD StatusGetVersion(DWORD id, DWORD requested, DWORD level, DWORD* size) {
    const StatusVersions* versions = StatusFindVersions(id);
    if (versions == nullptr) return 0;
    const DWORD served = requested == 0 ? versions->count : requested;
    if (served > versions->count) return 0;
    const StatusVersionRow& row = versions->rows[served - 1];
    if (row.size == 0 || level < row.minLevel) return 0;
    if (size != nullptr) *size = row.size;
    return served;
}
