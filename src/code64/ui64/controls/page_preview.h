// Pictures the user interface composes itself from the current settings: the preview of the
// printed sheet, and the fixed pictures of controls that no setting's value names.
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

// The picture id of a picture control whose model has no node for it (0: none).
DWORD UiFindFixedPicture(DWORD controlId);

// A fixed picture that shows a page (the copy-protection dialog's printed sheet and its
// copy): the size of its page image and the rectangle to give the page drawers of the stamp
// and copy-guard modules (the picture-lens event) so that they draw on its page, for the
// picture centred in the area. FALSE for any other picture.
BOOL UiFixedPicturePage(DWORD picture, const RECT& area, RECT* lensArea, LONG* width, LONG* height);
