// A black text stamp "SECRET", upright in the middle of an A4 page at 600 dots per inch, at
// full density: the stamp the preview tests draw.
#pragma once

#include "qsvl/settings.h"
#include "table_ids.h"

inline void SetTextStampOnA4(SettingsContext* ctx, DWORD points) {
    // 8 whole inches on the page's short side.
    CfgSetItemValue(ctx, Item::zdmDstPaperWidthDot, 4960);
    CfgSetItemValue(ctx, Item::zdmDstPaperLengthDot, 7016);
    CfgSetItemValue(ctx, Item::zdmDstResolutionW, 600);
    CfgSetItemValue(ctx, Item::zdmFuncSelectWaterMark, 1);
    CfgSetItemValue(ctx, Item::zdmWmKind, 1);
    CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmChar), u"SECRET");
    CfgSetItemValue(ctx, Item::wdmWmFontPoint, points);
    CfgSetItemValue(ctx, Item::wdmWmAngle, 0);
    CfgSetItemValue(ctx, Item::wdmWmEffect, 0);
    CfgSetItemValue(ctx, Item::wdmWmColor, 0);
    CfgSetItemValue(ctx, Item::wdmWmDensity, 100);
    CfgSetItemValue(ctx, Item::wdmWmPosi, 0);
    CfgSetItemValue(ctx, Item::wdmWmPosiTile, 0);
    CfgSetItemValue(ctx, Item::wdmWmOpaque, 0);
}
