// The preview of the printed sheet, which the user interface composes itself from the current
// settings.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// How the printed sheet looks with the current settings: its paper's proportions, its
// orientation, and the pages N-up puts on it (in their order) or the sheets a poster takes.
struct UiSheetLayout {
    bool landscape = false;
    LONG shortSide = 0;  // the paper's sides, in millimetres or in device dots (0 when unknown)
    LONG longSide = 0;
    LONG pages = 1;      // pages per sheet; 1 without N-up
    LONG posterSheets = 0;  // sheets a poster is printed on; 0 without a poster
    bool rightToLeft = false;
    bool columnsFirst = false;
};
UiSheetLayout UiReadSheetLayout(SettingsContext* ctx);
// Whether a setting the sheet preview is drawn from (orientation, paper, its size in dots,
// N-up and its layout) carries a change mark: the preview then shows another sheet.
BOOL UiSheetPreviewSettingChanged(SettingsContext* ctx);

// Paints the preview of the printed sheet into the control's window, or into the rectangle
// of the DC when both are given: white background, the sheet centred with the N-up cells or
// the poster's sheets, the paper's name under it. The stamp and copy-guard modules draw
// over the sheet through the picture-lens event. False when nothing could be drawn.
BOOL UiDrawSheetPreview(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect);
