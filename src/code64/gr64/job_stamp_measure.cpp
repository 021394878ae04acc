// The widths of a text stamp's characters, from the same font machinery that lays out the
// page's own text: the stamp's face and style are selected into a device context compatible
// with the screen at a reference height, and each character's advance is the growth of the
// text's extent as the character is added (so kerning pairs and proportional widths count).
// The printer scales the font to the stamp's size, so the advances scale with it.
#include "job_stamp.h"

#include <platform/windows.h>

#include <string>

namespace {

// The character height the stamp is measured at, in pixels: large enough that rounding of a
// single advance stays below half a per cent of the height.
constexpr int kReferenceHeight = 200;
constexpr size_t kFaceChars = 31;

// The device context and font of one measurement, released whatever happens.
struct MeasureDc {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ before = nullptr;
    ~MeasureDc() {
        if (dc != nullptr && before != nullptr) SelectObject(dc, before);
        if (font != nullptr) DeleteObject(font);
        if (dc != nullptr) DeleteDC(dc);
    }
};

}  // namespace

bool GrMeasureStamp(GrStamp* stamp) {
    if (stamp == nullptr) return false;
    stamp->advances.clear();
    if (stamp->text.empty()) return false;
    MeasureDc m;
    m.dc = CreateCompatibleDC(nullptr);
    if (m.dc == nullptr) return false;
    const std::u16string face = stamp->face.substr(0, kFaceChars);
    // A negative height asks for the character height, as the stamp's size names it.
    m.font = CreateFontW(-kReferenceHeight, 0, 0, 0, stamp->bold ? FW_BOLD : FW_NORMAL, stamp->italic ? TRUE : FALSE,
                         FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, 0, DEFAULT_QUALITY, 0,
                         face.empty() ? nullptr : reinterpret_cast<LPCWSTR>(face.c_str()));
    if (m.font == nullptr) return false;
    m.before = SelectObject(m.dc, m.font);
    if (m.before == nullptr) return false;
    const LPCWSTR text = reinterpret_cast<LPCWSTR>(stamp->text.c_str());
    std::vector<double> advances;
    advances.reserve(stamp->text.size());
    LONG previous = 0;
    for (size_t n = 1; n <= stamp->text.size(); ++n) {
        SIZE extent{};
        if (!GetTextExtentPoint32W(m.dc, text, static_cast<int>(n), &extent)) return false;
        advances.push_back(static_cast<double>(extent.cx - previous) / kReferenceHeight);
        previous = extent.cx;
    }
    // A font that gives the text no width at all measured nothing.
    if (previous <= 0) return false;
    stamp->advances = std::move(advances);
    return true;
}
