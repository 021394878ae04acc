// Shared pieces of the edit, list box and combo box: notifications, fonts and measuring.
#include "control_text.h"

#include "../plat_internal.h"

#include <algorithm>

namespace plat::user {
namespace {

// Measures in a memory DC with the font selected.
struct MeasureDc {
    // A failed CreateCompatibleDC leaves dc null, so users must test it before measuring.
    explicit MeasureDc(HFONT font) : dc(CreateCompatibleDC(nullptr)) {
        if (dc) old = SelectObject(dc, ControlFont(font));
    }
    // The font belongs to the caller, so it is taken out of the DC before the DC is deleted.
    ~MeasureDc() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
    }
    // A copy would delete the same DC twice.
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc;
    HGDIOBJ old = nullptr;
};

}  // namespace

void NotifyCommandTo(HWND to, HWND control, WORD code) {
    if (!to) return;
    SendMessageW(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code), reinterpret_cast<LPARAM>(control));
}

void NotifyCommand(HWND control, WORD code) { NotifyCommandTo(GetParent(control), control, code); }

// The fallback is a stock object, which needs no deletion.
HFONT ControlFont(HFONT own) { return own ? own : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Gives 0 for empty text, without creating a DC, and also when measuring fails.
int TextWidth(HFONT font, std::u16string_view text) {
    if (text.empty()) return 0;
    MeasureDc m(font);
    SIZE size{};
    if (!m.dc || !GetTextExtentPoint32W(m.dc, reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

int FontHeight(HFONT font) {
    MeasureDc m(font);
    TEXTMETRICW tm{};
    // A nonzero fallback keeps row heights usable when the font cannot be measured.
    if (!m.dc || !GetTextMetricsW(m.dc, &tm)) return 16;
    return tm.tmHeight;
}

int AverageCharWidth(HFONT font) {
    MeasureDc m(font);
    TEXTMETRICW tm{};
    if (!m.dc || !GetTextMetricsW(m.dc, &tm)) return 8;
    return tm.tmAveCharWidth;
}

HBRUSH ControlColors(HWND parent, HWND control, UINT message, HDC dc) {
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // A parent may answer with a value that is no brush, such as 1, so the object type is checked
    // as well as null.
    if (brush == nullptr || GetObjectType(brush) != OBJ_BRUSH) brush = DefaultControlColor(message, dc);
    return brush;
}

bool IsClass(HWND hwnd, std::u16string_view name) {
    // The buffer holds 31 characters and the terminator; a longer class name arrives cut off and
    // will not match in full.
    WCHAR cls[32] = {};
    if (!hwnd || !GetClassNameW(hwnd, cls, 32)) return false;
    return CompareNoCase(std::u16string_view(cls), name) == 0;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    // The length test comes first, so a text shorter than the prefix never matches.
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The high bit means the key is down; the low bit is only its toggle state.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace plat::user
