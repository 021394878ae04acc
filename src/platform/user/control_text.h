// Shared pieces of the edit, list box and combo box: their per-window records (kept by handle,
// freed at WM_NCDESTROY), notifications to the parent, and text measured in the control's font.
#pragma once

#include "user_internal.h"

#include <platform/gdi.h>
#include <platform/resources.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace plat::user {

// Per-window records of one control class. A procedure holds its record through a
// shared_ptr for the whole message, so a parent that destroys the control from a
// notification leaves the record alive until the procedure returns.
template <typename T>
class ControlRecords {
public:
    std::shared_ptr<T> Get(HWND hwnd) {
        Guard g(Lock());
        auto it = records_.find(hwnd);
        return it == records_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Make(HWND hwnd) {
        Guard g(Lock());
        auto& slot = records_[hwnd];
        slot = std::make_shared<T>();
        return slot;
    }
    void Drop(HWND hwnd) {
        Guard g(Lock());
        records_.erase(hwnd);
    }

private:
    std::map<HWND, std::shared_ptr<T>> records_;
};

// WM_COMMAND with the control's id and a notification code, to its parent.
void NotifyCommand(HWND control, WORD code);
// WM_COMMAND with a control id and code from `control`, to `to`.
void NotifyCommandTo(HWND to, HWND control, WORD code);
// The font a control draws with: its own, else the system font.
HFONT ControlFont(HFONT own);
// Widths and height of text in a font, as GDI measures them.
int TextWidth(HFONT font, std::u16string_view text);
int FontHeight(HFONT font);
int AverageCharWidth(HFONT font);
// The brush a control's parent gives for WM_CTLCOLOR* `message` (the colours set on `dc`),
// or the default one when the parent gives none.
HBRUSH ControlColors(HWND parent, HWND control, UINT message, HDC dc);
// Whether a window is of a class (case-insensitive class name).
bool IsClass(HWND hwnd, std::u16string_view name);
// Case-insensitive prefix test as the list controls search (plat::CompareNoCase sorts).
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
// The shift and control keys as a person holds them now.
bool ShiftDown();
bool ControlDown();

// Combo boxes and their lists (control_combo.cpp): the combo box a "ComboLBox" list reports
// to is told of a person's choices in the list.
enum class ComboListEvent { SelectionChanged, Chosen, Cancelled, DoubleClicked };
void ComboListReport(HWND combo, ComboListEvent event);
// The combo box tells its drop-down list that it opened (by a mouse press when `byMouse`, so
// that the release which follows does not choose) or closed.
void ComboListDropped(HWND list, bool dropped, bool byMouse);

}  // namespace plat::user
