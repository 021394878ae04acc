// The colours DefWindowProc gives controls that ask through WM_CTLCOLOR*: window colours for
// edits and list boxes, the face colour for the rest, from GDI's system colours.
#include "user_internal.h"

#include <platform/gdi.h>

// GDI lives in the same library; until its drawing is linked in these answer nothing, and a
// control then paints with its own defaults.
#pragma weak GetSysColor
#pragma weak GetSysColorBrush
#pragma weak SetTextColor
#pragma weak SetBkColor

namespace plat::user {

HBRUSH DefaultControlColor(UINT message, HDC dc) {
    const bool windowColours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (message == WM_CTLCOLORSCROLLBAR) {
        if (&GetSysColorBrush == nullptr) return nullptr;
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    if (&GetSysColor == nullptr || &GetSysColorBrush == nullptr || &SetTextColor == nullptr || &SetBkColor == nullptr)
        return nullptr;
    if (dc) {
        SetTextColor(dc, GetSysColor(windowColours ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(windowColours ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    return GetSysColorBrush(windowColours ? COLOR_WINDOW : COLOR_BTNFACE);
}

}  // namespace plat::user
