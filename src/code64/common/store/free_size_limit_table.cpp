// The custom-size limit tables, compiled from the configuration's free_size_limits.def,
// whose path the build gives as QSVL_FREE_SIZE_LIMITS_DEF. Each list ends in a sentinel
// row that the accessors leave out, so an empty configuration compiles too.
#include "store/free_size_limits.h"

#include "table_ids.h"

#ifndef QSVL_FREE_SIZE_LIMITS_DEF
#error "QSVL_FREE_SIZE_LIMITS_DEF names the configuration's custom-size limit tables"
#endif

namespace {

// The definitions file is included three times, once for each table. In each pass one macro
// produces rows and the other two expand to nothing. The row macros supply their own trailing
// comma, so an entry in the definitions needs none.
#define MODEL_TABLE(mask, table)
#define ALTERNATE_SOURCE(source, item)
// The four pairs must keep this order, because StoGetFreeSizeLimits computes the index: 0 for
// metric or 2 for inch, plus 0 for length or 1 for width. Inch width is thus 2 + 1 = 3.
#define LIMIT_ROW(table, platform, tray, orientation, mmLengthMin, mmLengthMax, mmWidthMin, mmWidthMax, inLengthMin, \
                  inLengthMax, inWidthMin, inWidthMax)                                                               \
    {table, platform, tray, orientation,                                                                             \
     {{mmLengthMin, mmLengthMax}, {mmWidthMin, mmWidthMax}, {inLengthMin, inLengthMax}, {inWidthMin, inWidthMax}}},
constexpr FreeSizeLimitRow kLimitRows[] = {
#include QSVL_FREE_SIZE_LIMITS_DEF
    {0, 0, 0, 0, {}}};
#undef LIMIT_ROW
#undef MODEL_TABLE
// ALTERNATE_SOURCE is still the empty macro from the first pass, so only MODEL_TABLE changes its
// output here.
#define LIMIT_ROW(...)
#define MODEL_TABLE(mask, table) {mask, table},
constexpr FreeSizeModelTable kModelTables[] = {
#include QSVL_FREE_SIZE_LIMITS_DEF
    {0, 0}};
#undef MODEL_TABLE
#undef ALTERNATE_SOURCE
#define MODEL_TABLE(mask, table)
#define ALTERNATE_SOURCE(source, item) {source, Item::item},
constexpr FreeSizeSourceRow kAlternateSources[] = {
#include QSVL_FREE_SIZE_LIMITS_DEF
    {0, 0}};
#undef LIMIT_ROW
#undef MODEL_TABLE
#undef ALTERNATE_SOURCE

template <typename T, size_t N>
constexpr std::span<const T> WithoutSentinel(const T (&rows)[N]) {
    // N includes the sentinel: two configured rows give N = 3 and a span of 2, none give N = 1 and
    // an empty span.
    return std::span<const T>(rows, N - 1);
}

}  // namespace

std::span<const FreeSizeLimitRow> StoGetFreeSizeLimitRows() { return WithoutSentinel(kLimitRows); }
std::span<const FreeSizeModelTable> StoGetFreeSizeModelTables() { return WithoutSentinel(kModelTables); }
std::span<const FreeSizeSourceRow> StoGetFreeSizeAlternateSources() { return WithoutSentinel(kAlternateSources); }
