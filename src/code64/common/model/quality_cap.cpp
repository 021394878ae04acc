// The print quality to force for paper too large in device dots: above 600 dpi a side
// of more than 30708 dots cannot be printed, and a resolution lock replaces the
// user's choice. Computing it refreshes the resolution settings and paper geometry.
#include "model/quality_cap.h"

#include <cstdint>

#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "model/public_fields.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"

namespace {

constexpr DWORD kPaperDimsFields = 0xC;      // DM_PAPERLENGTH | DM_PAPERWIDTH
constexpr DWORD kPosterKind = 9;
constexpr DWORD kPosterBase = 0x8000;

DWORD Raw32(const SettingsContext* ctx, WORD id) { return static_cast<DWORD>(CfgGetItemValue(ctx, id)); }
int64_t Signed16(const SettingsContext* ctx, WORD id) { return static_cast<SHORT>(CfgGetItemValue(ctx, id) & 0xFFFF); }
int64_t Signed32(const SettingsContext* ctx, WORD id) { return static_cast<LONG>(Raw32(ctx, id)); }

bool WithinLimit(int64_t side) { return side <= kMaxDotsAtHighResolution; }

}  // namespace

WORD MdlComputeResolutionCap(SettingsContext* ctx, BOOL destination, BOOL exact) {
    if (ctx == nullptr) return 0;
    const DWORD fields = Raw32(ctx, Item::dmFields);
    WORD result = 0;

    // Under a resolution lock the target setting takes the locked dpi. A lock code with
    // no resolution row leaves the target as it is and the lock out of force.
    bool locked = false;
    DWORD previous = 0;
    if (CfgIsFeatureEnabled(ctx, kFeatureSettingLock) && CfgIsResolutionLocked(ctx)) {
        const WORD target = destination ? Item::zdmDstResolutionW : Item::dmPrintQuality;
        const ResolutionRow* row = MdlFindResolutionRow(static_cast<WORD>(CfgGetItemValue(ctx, Item::zdmLockDstResolutionBoth)));
        if (row != nullptr) {
            locked = true;
            previous = Raw32(ctx, target);
            CfgSetItemValue(ctx, target, row->dpiX);
        }
    }

    if (ctx->devmode != nullptr) {
        if (destination)
            CfgSyncResolutionFromDst(ctx->devmode, ctx);
        else
            CfgSyncResolutionFromQuality(ctx->devmode, ctx);
        if (!destination && (fields & kPaperDimsFields) == kPaperDimsFields)
            CfgSetSourceGeometryFromDims(ctx->devmode, ctx);
        else
            CfgComputeSourceGeometry(Raw32(ctx, Item::dmPaperSize), Item::dmPaperSize, ctx, ctx->devmode);
        CfgComputeOutputGeometry(Raw32(ctx, Item::zdmOutPaperSize), Item::zdmOutPaperSize, ctx, ctx->devmode);
    }

    // Negative quality codes read as large unsigned numbers, so they count as above 600.
    if (Raw32(ctx, Item::dmPrintQuality) > kCappedResolution) {
        const DWORD loadShare = Raw32(ctx, Item::zdmLoadShare) & 0xFF;
        if (loadShare > 2 && !(MdlIsOutputSizeWithinLimit(ctx) && MdlIsScaledSourceWithinLimit(ctx)))
            result = kCappedResolution;
    }

    if (locked && result == kCappedResolution) {
        if (exact ? previous <= kCappedResolution : previous == kCappedResolution) result = 0;
    }
    return result;
}

WORD MdlGetForcedPrintQuality(SettingsContext* ctx, BOOL destination) {
    return MdlComputeResolutionCap(ctx, destination, FALSE);
}

WORD MdlGetForcedDstResolution(SettingsContext* ctx, BOOL destination) {
    return MdlComputeResolutionCap(ctx, destination, TRUE);
}

BOOL MdlIsOutputSizeWithinLimit(const SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    constexpr DWORD limit = static_cast<DWORD>(kMaxDotsAtHighResolution);
    return Raw32(ctx, Item::zdmDstPaperWidthDot) <= limit && Raw32(ctx, Item::zdmDstPaperLengthDot) <= limit ? TRUE : FALSE;
}

BOOL MdlIsScaledSourceWithinLimit(const SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    int64_t w = Signed32(ctx, Item::zdmSrcPaperWidthDot);
    int64_t l = Signed32(ctx, Item::zdmSrcPaperLengthDot);
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectScale) != 0) {
        const DWORD type = Raw32(ctx, Item::zdmScaleType);
        if (type != 2) {
            const int64_t h = Signed16(ctx, Item::zdmScaleH);
            const int64_t v = type == 1 ? h : Signed16(ctx, Item::zdmScaleV);
            w = w * h / 100;  // integer division truncates toward zero
            l = l * v / 100;
        }
    } else if (CfgGetItemValue(ctx, Item::zdmFuncSelectNup) != 0 && Raw32(ctx, Item::zdmNUPPOSTKind) == kPosterKind) {
        const DWORD nupType = Raw32(ctx, Item::zdmNUPType) & 0xFFFF;
        if (nupType > kPosterBase) {
            const int64_t m = nupType - kPosterBase;
            if (m == 1) {
                (w < l ? w : l) *= 2;
            } else {
                w *= m;
                l *= m;
            }
        }
    }
    return WithinLimit(w) && WithinLimit(l) ? TRUE : FALSE;
}
