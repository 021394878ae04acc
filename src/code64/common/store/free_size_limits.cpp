// Custom-size limit lookup over the configuration's limit tables: the model's table (picked
// by the model's position in the model record's model-name list) or the default one, the
// first row of the tray, orientation and running platform, or the next matching row for a
// listed source whose setting is on.
#include "store/free_size_limits.h"

#include "qsvl/model_record.h"
#include "qsvl/session.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "settings/units.h"
#include "store/host.h"

namespace {

constexpr WORD kDefaultTable = 0;
constexpr int kAlternateRowFeatureBit = 15;
constexpr WORD kPlatformWin9x = 1;
constexpr WORD kPlatformNt = 2;
constexpr WORD kPlatformBoth = 3;

// Position (1-based) of the driver name in the ModelRecord's model-variant list; 0 when absent.
LONG ModelPosition(SettingsContext* ctx) {
    const ModelRecord* r = ctx->modelRecord;
    if (r == nullptr || r->modelVariants == nullptr) return 0;
    LPCWSTR driver = CfgGetDriverName(ctx);
    if (driver == nullptr) return 0;
    const ModelVariantList* list = r->modelVariants;
    for (WORD i = 0; i < list->count && i < 32; ++i) {
        LPCWSTR name = list->entries[i].name;
        if (name == nullptr) continue;
        size_t k = 0;
        while (name[k] != 0 && name[k] == driver[k]) ++k;
        if (name[k] == 0 && driver[k] == 0) return i + 1;
    }
    return 0;
}

bool RowMatches(const FreeSizeLimitRow& row, WORD table, LONG tray, LONG orientation, WORD platform) {
    return row.table == table && row.tray == tray && row.orientation == orientation &&
           (row.platform == kPlatformBoth || row.platform == platform);
}

}  // namespace

BOOL StoTakesNextFreeSizeLimitRow(SettingsContext* ctx, LONG tray) {
    if (ctx == nullptr) return FALSE;
    // A locked small-paper tray counts as the source's setting while the tray lock is on.
    const bool lockedSmallTray =
        CfgIsTrayLocked(ctx) && CfgGetItemValue(ctx, Item::zdmLockInfoLockSmallPaperTray) != 0;
    for (const FreeSizeSourceRow& s : StoGetFreeSizeAlternateSources())
        if (s.sourceKey == tray && (CfgGetItemValue(ctx, s.itemId) != 0 || lockedSmallTray)) return TRUE;
    return FALSE;
}

const void* StoFindModelNameIndex(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    const LONG position = ModelPosition(ctx);
    if (position == 0) return nullptr;
    for (const FreeSizeModelTable& t : StoGetFreeSizeModelTables())
        if (t.modelMask & (1u << (position - 1))) return &t;
    return nullptr;
}

LONG StoGetFreeSizeLimits(SettingsContext* ctx, LONG tray, LONG orientation, LONG* minimum, LONG* maximum,
                          BOOL length) {
    if (ctx == nullptr) return 0;
    const auto* model = static_cast<const FreeSizeModelTable*>(StoFindModelNameIndex(ctx));
    const WORD table = model != nullptr ? model->table : kDefaultTable;
    const WORD platform = StoIsWin9x() ? kPlatformWin9x : kPlatformNt;
    const FreeSizeLimitRow* found = nullptr;
    bool skipFirst = CfgTestFeatureBit(kAlternateRowFeatureBit) && StoTakesNextFreeSizeLimitRow(ctx, tray);
    for (const FreeSizeLimitRow& r : StoGetFreeSizeLimitRows()) {
        if (!RowMatches(r, table, tray, orientation, platform)) continue;
        if (skipFirst) {
            skipFirst = false;
            continue;
        }
        found = &r;
        break;
    }
    if (found == nullptr) return 0;
    const int pair = (CfgIsMetricUnit(ctx) ? 0 : 2) + (length ? 0 : 1);
    // Limits in 1/1200 inch on whole display units: the minimum rounded down, the maximum up.
    const LONG low = CfgDisplayToMasterUnits(ctx, 0, found->limits[pair][0]);
    const LONG high = CfgDisplayToMasterUnits(ctx, 0, found->limits[pair][1]);
    if (minimum) *minimum = CfgDisplayToMasterUnits(ctx, 0, CfgMasterToDisplayUnits(ctx, 0, low));
    if (maximum) {
        LONG up = CfgMasterToDisplayUnits(ctx, 0, high);
        if (CfgDisplayToMasterUnits(ctx, 0, up) < high) ++up;
        *maximum = CfgDisplayToMasterUnits(ctx, 0, up);
    }
    return 1;
}
