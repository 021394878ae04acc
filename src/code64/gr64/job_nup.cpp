// Pages per sheet: the layout the N-up type names (pages, grid and order), the cell of each
// page on its sheet, the placement record after each page's begin and the page border.
#include "job_nup.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "qsvl/settings.h"
#include "device_record.h"
#include "path_records.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_clip.h"
#include "state_lines.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "table_ids.h"
#include "text_font_select.h"

namespace {

// The N-up types of the models' lists and what they lay out. Types from 32769 make posters
// (one page over several sheets), which the printer cuts itself.
struct NupType {
    LONG type;
    LONG pages;
    GrNupOrder order;
};
constexpr NupType kNupTypes[] = {
    {1, 2, GrNupOrder::kAcross},    {2, 2, GrNupOrder::kBackward},  {3, 2, GrNupOrder::kAcross},
    {33, 4, GrNupOrder::kAcross},   {37, 4, GrNupOrder::kBackward}, {34, 4, GrNupOrder::kDown},
    {38, 4, GrNupOrder::kDownFromRight},
    {65, 9, GrNupOrder::kAcross},   {69, 9, GrNupOrder::kBackward}, {66, 9, GrNupOrder::kDown},
    {70, 9, GrNupOrder::kDownFromRight},
    {97, 16, GrNupOrder::kAcross},  {101, 16, GrNupOrder::kBackward}, {98, 16, GrNupOrder::kDown},
    {102, 16, GrNupOrder::kDownFromRight},
};

constexpr LONG kPosterKind = 9;  // zdmNUPPOSTKind of a poster
constexpr DWORD kBlack = 0;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr SHORT kColorPurposeStroke = 1;
// The border's width: a hundred and fiftieth of an inch, at least one dot.
constexpr LONG kBorderPerInch = 150;

LONG Setting(SettingsContext* settings, WORD id) { return static_cast<LONG>(CfgGetItemValue(settings, id)); }

}  // namespace

bool GrNupLayoutOfType(LONG type, LONG width, LONG length, GrNupLayout* layout) {
    if (layout == nullptr) return false;
    const NupType* found = nullptr;
    for (const NupType& t : kNupTypes)
        if (t.type == type) found = &t;
    if (found == nullptr) return false;
    GrNupLayout l;
    l.pages = found->pages;
    l.order = found->order;
    switch (found->pages) {
        case 2:
            // Two pages halve the sheet across its longer side.
            l.columns = width > length ? 2 : 1;
            l.rows = width > length ? 1 : 2;
            break;
        case 4: l.columns = l.rows = 2; break;
        case 9: l.columns = l.rows = 3; break;
        default: l.columns = l.rows = 4; break;
    }
    *layout = l;
    return true;
}

bool GrReadNup(SettingsContext* settings, LONG width, LONG length, GrNupLayout* layout) {
    if (settings == nullptr || layout == nullptr) return false;
    if (Setting(settings, Item::zdmFuncSelectNup) == 0 || Setting(settings, Item::zdmNUPPOSTKind) == kPosterKind)
        return false;
    if (!GrNupLayoutOfType(Setting(settings, Item::zdmNUPType), width, length, layout)) return false;
    layout->borders = Setting(settings, Item::zdmNUPLine) != 0;
    return true;
}

RECTL GrNupCell(const GrNupLayout& layout, LONG index, LONG width, LONG length) {
    const LONG cols = std::max<LONG>(layout.columns, 1), rows = std::max<LONG>(layout.rows, 1);
    const LONG pages = std::clamp<LONG>(layout.pages, 1, cols * rows);
    const LONG i = ((index % pages) + pages) % pages;
    LONG col = 0, row = 0;
    switch (layout.order) {
        case GrNupOrder::kAcross: col = i % cols; row = i / cols; break;
        case GrNupOrder::kBackward:
            if (cols == 1) {
                row = rows - 1 - i;
            } else {
                col = cols - 1 - i % cols;
                row = i / cols;
            }
            break;
        case GrNupOrder::kDown: row = i % rows; col = i / rows; break;
        case GrNupOrder::kDownFromRight: row = i % rows; col = cols - 1 - i / rows; break;
    }
    // Edges at whole fractions of the area, so that neighbouring cells share them.
    const auto edge = [](LONG size, LONG k, LONG n) {
        return static_cast<LONG>(static_cast<long long>(size) * k / n);
    };
    return {edge(width, col, cols), edge(length, row, rows), edge(width, col + 1, cols), edge(length, row + 1, rows)};
}

BOOL GrSendNupPlace(PrinterDevice* pdev) {
    if (!GrIsValidPdev(pdev)) return TRUE;
    GrNupLayout layout;
    if (!GrReadNup(pdev->settings, pdev->printWidthDots, pdev->printLengthDots, &layout)) return TRUE;
    const LONG index = (std::max<LONG>(pdev->pageCount, 1) - 1) % layout.pages;
    const RECTL cell = GrNupCell(layout, index, pdev->printWidthDots, pdev->printLengthDots);
    return GrEncodePagePlace(&pdev->stream, static_cast<BYTE>(index), static_cast<BYTE>(layout.pages),
                             static_cast<BYTE>(layout.columns), static_cast<BYTE>(layout.rows), cell) != nullptr
               ? TRUE
               : FALSE;
}

BOOL GrSendNupBorder(PrinterDevice* pdev, SURFOBJ* pso) {
    if (!GrIsValidPdev(pdev)) return TRUE;
    GrNupLayout layout;
    const LONG width = pdev->printWidthDots, length = pdev->printLengthDots;
    if (width <= 0 || length <= 0) return TRUE;
    if (!GrReadNup(pdev->settings, width, length, &layout) || !layout.borders) return TRUE;

    // A solid black line round the page's printable area, inside it by half its width, over
    // whatever clip the page's own drawing left.
    const LONG line = std::max<LONG>(1, static_cast<LONG>(pdev->resolution) / kBorderPerInch);
    if (GrSelectClip(pdev, nullptr) == -1) return FALSE;
    BRUSHOBJ brush{};
    brush.iSolidColor = kBlack;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, &brush, nullptr);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return FALSE;
    LineAttr attr{};
    attr.styleUnit = 1;
    attr.width = static_cast<WORD>(std::min<LONG>(line, 0xFFFF));
    attr.miterLimit = kDefaultMiterLimit;
    attr.dashMask = kSolidDashMask;
    attr.color = kBlack;
    if (!GrSelectLineAttrs(pdev, &attr)) return FALSE;
    ColorState state{};
    state.mix = R2_COPYPEN;
    state.mode = 1;
    state.first = kBlack;
    state.second = kWhite;
    state.purpose = kColorPurposeStroke;
    GrSwapStateColors(&state);
    if (!GrSetColor(pdev, &state) || !GrSetBkMode(pdev, 1) || !GrSetRop(pdev, GrMixToRop(R2_COPYPEN))) return FALSE;

    const auto fix = [](double v) { return static_cast<FIX>(v * 16); };
    const double half = line / 2.0, right = width - half, bottom = length - half;
    const POINTFIX start{fix(half), fix(half)};
    const std::vector<POINTFIX> corners = {{fix(right), fix(half)}, {fix(right), fix(bottom)}, {fix(half), fix(bottom)}};
    const RECTL bounds{0, 0, width, length};
    return GrSendClosedFigure(pdev, start, corners, false, bounds, kPathStroke) ? TRUE : FALSE;
}
