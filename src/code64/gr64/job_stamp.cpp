// The job's text stamp, drawn after each page's own drawing: the stamp settings the job's
// context holds (the merge of the job's device mode loads the chosen stamp from the stamp
// list), turned into a colour, a font record, text runs whose advances the stamp's font gives,
// and the stamp's effect: a frame or a circle stroked around the text and turned with it, or
// letters drawn as outlines (the text in the stamp's colour around a copy in white).
#include "job_stamp.h"

#include <algorithm>
#include <cmath>

#include "qsvl/settings.h"
#include "device_record.h"
#include "state_brush.h"
#include "state_caches.h"
#include "path_records.h"
#include "state_clip.h"
#include "state_lines.h"
#include "stream_chunks.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "table_ids.h"
#include "text_convert.h"
#include "text_font_select.h"

namespace {

constexpr LONG kFirstPageOnly = 1;     // wdmWmPage
constexpr LONG kPlaceMask = 0x3F;
constexpr LONG kDefaultPoints = 72;
constexpr LONG kMaxPoints = 1000;
constexpr WORD kWeightRegular = 400;
constexpr WORD kWeightBold = 700;
constexpr DWORD kWhite = 0xFFFFFF;
// The stamp's face name: the font-name setting holds 31 characters and its end.
constexpr size_t kFaceChars = 31;
constexpr double kPi = 3.14159265358979323846;
// The advance of a character of the stamp against its height when its font cannot be
// measured: the run carries one advance per character, the printer's font places the glyphs.
constexpr double kAdvanceShare = 0.6;
// The colour and purpose of the outline effect's inner copy and of a stroke.
constexpr SHORT kColorPurposeStroke = 1;
constexpr SHORT kColorPurposeFill = 0;
// Bezier handle length of a quarter ellipse, against its radius.
constexpr double kQuarterArc = 0.5522847498;
constexpr double kSqrt2 = 1.4142135623730951;
// A tiled stamp stands at most this often on a page. Its copies stand a sixth of an inch
// apart at least, so that a page holds a few thousand of them however small the stamp is
// (about 3,500 on a Letter page); the bound only stops an area and a resolution that do not
// belong together.
constexpr size_t kMostPlaces = 20000;

// The stamp colours of the colour list, as red, green and blue.
struct Rgb {
    BYTE r, g, b;
};
constexpr Rgb kStampColours[] = {
    {0, 0, 0},      // black
    {255, 0, 0},    // red
    {0, 255, 0},    // green
    {0, 0, 255},    // blue
    {0, 255, 255},  // cyan
    {255, 0, 255},  // magenta
    {255, 255, 0},  // yellow
};

LONG Stored(SettingsContext* settings, WORD id, LONG fallback) {
    const ItemDescriptor* d = CfgFindItem(settings, id);
    return d != nullptr ? static_cast<LONG>(CfgReadItemRaw(settings, d)) : fallback;
}

// Pages per sheet of the job, 1 while that is off or makes a poster: the N-up type's group
// names them (types 1-3 two pages, 33-38 four, 65-70 nine, 97-102 sixteen).
LONG PagesPerSheet(SettingsContext* settings) {
    constexpr LONG kPosterKind = 9;  // zdmNUPPOSTKind of a poster
    if (Stored(settings, Item::zdmFuncSelectNup, 0) == 0 || Stored(settings, Item::zdmNUPPOSTKind, 0) == kPosterKind)
        return 1;
    const LONG type = Stored(settings, Item::zdmNUPType, 0);
    if (type >= 1 && type <= 3) return 2;
    if (type >= 33 && type <= 38) return 4;
    if (type >= 65 && type <= 70) return 9;
    if (type >= 97 && type <= 102) return 16;
    return 1;
}

std::u16string Text(SettingsContext* settings, WORD id) {
    const ItemDescriptor* d = CfgFindItem(settings, id);
    if (d == nullptr) return {};
    // A text item is at most a few hundred bytes; the buffer takes the field and its end.
    WCHAR buffer[600] = {};
    if (ItemSize(d->typeWord) >= std::size(buffer)) return {};
    CfgGetItemString(settings, d, buffer);
    return buffer;
}

// A colour channel lightened towards white by the density (per cent of full strength).
BYTE Lighten(BYTE c, LONG density) { return static_cast<BYTE>(255 - (255 - c) * density / 100); }

DWORD StampColour(SettingsContext* settings) {
    const LONG index = Stored(settings, Item::wdmWmColor, 0);
    Rgb rgb{};
    if (index >= 0 && index < static_cast<LONG>(std::size(kStampColours))) {
        rgb = kStampColours[index];
    } else {
        rgb = {static_cast<BYTE>(Stored(settings, Item::wdmWmColorR, 0)),
               static_cast<BYTE>(Stored(settings, Item::wdmWmColorG, 0)),
               static_cast<BYTE>(Stored(settings, Item::wdmWmColorB, 0))};
    }
    LONG density = Stored(settings, Item::wdmWmDensity, 100);
    // A density the stamp never set prints at full strength; more than full is full.
    if (density <= 0 || density > 100) density = 100;
    return static_cast<DWORD>(Lighten(rgb.r, density)) | (static_cast<DWORD>(Lighten(rgb.g, density)) << 8) |
           (static_cast<DWORD>(Lighten(rgb.b, density)) << 16);
}

// A grey of the same lightness, for a page printed in one colour.
DWORD Grey(DWORD colour) {
    const DWORD r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const DWORD y = (r * 299 + g * 587 + b * 114) / 1000;
    return y | (y << 8) | (y << 16);
}

using Extent = GrStampExtent;

// Halves round up on either side of 0, so that places a whole number of dots apart stay so
// where a tiled stamp's copies run off the area's top or left edge.
LONG Round(double v) { return static_cast<LONG>(std::floor(v + 0.5)); }

double WidthShare(const GrStamp& stamp) { return std::clamp<LONG>(stamp.widthPercent, 1, 1000) / 100.0; }

// The advance of character i in dots.
double AdvanceDots(const GrStamp& stamp, size_t i, LONG height) {
    const double share = stamp.advances.size() == stamp.text.size() ? stamp.advances[i] : kAdvanceShare;
    return share * height * WidthShare(stamp);
}

// The size of what the stamp draws at one place before it is turned: the text, and around it
// the frame, the circle through the frame's corners, or the outline's width.
Extent OuterExtent(const GrStamp& stamp, const Extent& text, LONG height) {
    const double gap = GrStampEffectGap(height), line = GrStampLineWidth(height);
    switch (stamp.effect) {
        case kStampEffectFrame: return {text.width + 2 * (gap + line), text.height + 2 * (gap + line)};
        case kStampEffectCircle:
            return {(text.width + 2 * gap) * kSqrt2 + 2 * line, (text.height + 2 * gap) * kSqrt2 + 2 * line};
        case kStampEffectOutline: return {text.width + 2 * line, text.height + 2 * line};
        default: return text;
    }
}

// The place whose box has its middle at (cx, cy).
GrStampPlace PlaceAt(double cx, double cy, double halfX, double halfY, const Extent& e, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Along the text: (c, -s) in dots (y grows downwards); up from the baseline: (-s, -c).
    // The run starts at the top of the first cell: half the text back from the middle and
    // half the cell up.
    const double x = cx - c * e.width / 2 - s * e.height / 2;
    const double y = cy + s * e.width / 2 - c * e.height / 2;
    GrStampPlace place{};
    place.x = Round(x);
    place.y = Round(y);
    place.bounds = {Round(cx - halfX), Round(cy - halfY), Round(cx + halfX), Round(cy + halfY)};
    place.cx = Round(cx);
    place.cy = Round(cy);
    return place;
}

// A point of the text's own frame (u along the text from its middle, v down across it) on the
// page, in 28.4 fixed point.
struct Turn {
    double cx, cy, c, s;
    POINTFIX At(double u, double v) const {
        const double x = cx + c * u + s * v;
        const double y = cy - s * u + c * v;
        return {static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
    }
};

// The frame or circle around the text at one place.
bool StrokeEffect(PrinterDevice* pdev, const GrStamp& stamp, const GrStampPlace& place, const Extent& e, LONG height) {
    const double angle = stamp.angle * kPi / 180.0;
    const Turn t{static_cast<double>(place.cx), static_cast<double>(place.cy), std::cos(angle), std::sin(angle)};
    const double gap = GrStampEffectGap(height);
    const double hu = e.width / 2 + gap, hv = e.height / 2 + gap;
    if (stamp.effect == kStampEffectFrame) {
        const std::vector<POINTFIX> corners = {t.At(hu, -hv), t.At(hu, hv), t.At(-hu, hv)};
        return GrSendClosedFigure(pdev, t.At(-hu, -hv), corners, false, place.bounds, kPathStroke);
    }
    // The ellipse through the frame's corners: radii of the frame's half sides times the
    // square root of two, four quarter arcs from the right end round through the top.
    const double ru = hu * kSqrt2, rv = hv * kSqrt2, ku = ru * kQuarterArc, kv = rv * kQuarterArc;
    const std::vector<POINTFIX> arcs = {
        t.At(ru, -kv),  t.At(ku, -rv),  t.At(0, -rv),   // to the top
        t.At(-ku, -rv), t.At(-ru, -kv), t.At(-ru, 0),   // to the left
        t.At(-ru, kv),  t.At(-ku, rv),  t.At(0, rv),    // to the bottom
        t.At(ku, rv),   t.At(ru, kv),   t.At(ru, 0),    // back to the right
    };
    return GrSendClosedFigure(pdev, t.At(ru, 0), arcs, true, place.bounds, kPathStroke);
}

// The box an opaque stamp clears at one place: the text and the gap its frame keeps, turned
// with the text (a circle passes through this box's corners).
bool ClearBehind(PrinterDevice* pdev, const GrStamp& stamp, const GrStampPlace& place, const Extent& e, LONG height) {
    const double angle = stamp.angle * kPi / 180.0;
    const Turn t{static_cast<double>(place.cx), static_cast<double>(place.cy), std::cos(angle), std::sin(angle)};
    const double gap = GrStampEffectGap(height);
    const double hu = e.width / 2 + gap, hv = e.height / 2 + gap;
    const std::vector<POINTFIX> corners = {t.At(hu, -hv), t.At(hu, hv), t.At(-hu, hv)};
    return GrSendClosedFigure(pdev, t.At(-hu, -hv), corners, false, place.bounds, kPathFillWinding);
}

}  // namespace

bool GrReadStamp(SettingsContext* settings, GrStamp* stamp) {
    if (settings == nullptr || stamp == nullptr) return false;
    if (Stored(settings, Item::zdmFuncSelectWaterMark, 0) == 0) return false;
    GrStamp s;
    s.kind = Stored(settings, Item::zdmWmKind, 0);
    if (s.kind != kStampKindText && s.kind != kStampKindImage && s.kind != kStampKindOverlay) return false;
    s.position = Stored(settings, Item::wdmWmPosi, kStampCentre);
    if (Stored(settings, Item::wdmWmPosiTile, 0) != 0) s.position |= kStampTiled;
    s.firstPageOnly = Stored(settings, Item::wdmWmPage, 0) == kFirstPageOnly;
    s.startPage = Stored(settings, Item::wdmWmStartPage, 1);
    s.endPage = Stored(settings, Item::wdmWmEndPage, 9999);
    // Two-sided printing puts the stamp on the front sides only unless the stamp asks for both.
    if (Stored(settings, Item::zdmFuncSelectDuplex, 0) != 0 &&
        Stored(settings, Item::wdmWMPrinterStamp2PlanePrint, 0) == 0) {
        s.frontOnly = true;
        s.pagesPerSide = PagesPerSheet(settings);
    }
    s.widthPercent = Stored(settings, Item::wdmWmFontScale, 100);
    if (s.widthPercent <= 0) s.widthPercent = 100;
    s.opaque = Stored(settings, Item::wdmWmOpaque, 0) != 0;
    if (s.kind != kStampKindText) {
        // The overlay dialog names its file in the overlay path; the image stamp's file (and an
        // overlay of an older list) is the stamp's image file.
        if (s.kind == kStampKindOverlay) s.file = Text(settings, Item::wdmOvlPath);
        if (s.file.empty()) s.file = Text(settings, Item::wdmWmImage);
        *stamp = std::move(s);
        return true;
    }
    s.text = Text(settings, Item::wdmWmChar);
    if (s.text.empty()) return false;
    s.face = Text(settings, Item::wdmWmFontName);
    s.points = Stored(settings, Item::wdmWmFontPoint, kDefaultPoints);
    if (s.points <= 0) s.points = kDefaultPoints;
    s.points = std::min(s.points, kMaxPoints);
    s.angle = ((Stored(settings, Item::wdmWmAngle, 0) % 360) + 360) % 360;
    const LONG style = Stored(settings, Item::wdmWmFontStyle, 0);
    s.bold = style == 1 || style == 3;
    s.italic = style == 2 || style == 3;
    s.colour = StampColour(settings);
    const LONG effect = Stored(settings, Item::wdmWmEffect, kStampEffectNone);
    s.effect = effect >= kStampEffectNone && effect <= kStampEffectOutline ? effect : kStampEffectNone;
    *stamp = std::move(s);
    return true;
}

bool GrStampOnPage(const GrStamp& stamp, LONG page) {
    if (page < 1) return false;
    if (stamp.firstPageOnly) return page == 1;
    // A range the stamp never set (0) counts from the first page and runs to the last.
    const LONG first = stamp.startPage > 0 ? stamp.startPage : 1;
    const LONG last = stamp.endPage > 0 ? stamp.endPage : LONG{0x7FFFFFFF};
    if (page < first || page > last) return false;
    // The sides of a two-sided job alternate front and back, pagesPerSide pages to a side.
    if (stamp.frontOnly) return ((page - 1) / std::max<LONG>(stamp.pagesPerSide, 1)) % 2 == 0;
    return true;
}

LONG GrStampHeightDots(const GrStamp& stamp, LONG resolution) {
    return std::max<LONG>(1, stamp.points * std::max<LONG>(resolution, 1) / 72);
}

GrStampExtent GrStampTextExtent(const GrStamp& stamp, LONG height) {
    double width = 0;
    for (size_t i = 0; i < stamp.text.size(); ++i) width += AdvanceDots(stamp, i, height);
    return {width, static_cast<double>(height)};
}

LONG GrStampEffectGap(LONG height) { return std::max<LONG>(1, height / 5); }
LONG GrStampLineWidth(LONG height) { return std::max<LONG>(1, height / 24); }

std::vector<GrStampPlace> GrPlaceStamp(const GrStamp& stamp, LONG width, LONG length, LONG resolution) {
    std::vector<GrStampPlace> places;
    const bool image = stamp.kind == kStampKindImage;
    if (width <= 0 || length <= 0) return places;
    if (image ? stamp.imageWidth <= 0 || stamp.imageHeight <= 0 : stamp.text.empty()) return places;
    const LONG height = GrStampHeightDots(stamp, resolution);
    const Extent e = image ? Extent{static_cast<double>(stamp.imageWidth), static_cast<double>(stamp.imageHeight)}
                           : GrStampTextExtent(stamp, height);
    const Extent outer = image ? e : OuterExtent(stamp, e, height);
    const double angle = image ? 0.0 : stamp.angle * kPi / 180.0;
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const double halfX = (outer.width * c + outer.height * s) / 2;
    const double halfY = (outer.width * s + outer.height * c) / 2;
    // The edge places keep a sixth of an inch from the printable area's edges.
    const double margin = std::max<LONG>(resolution, 1) / 6.0;
    auto along = [margin](LONG size, double half, int where) {
        // where: 0 the start, 1 the middle, 2 the end; a box larger than the area is centred.
        if (where == 1 || 2 * (half + margin) > size) return size / 2.0;
        return where == 0 ? margin + half : size - margin - half;
    };
    int col = 1, row = 1;
    switch (stamp.position & kPlaceMask) {
        case kStampTopLeft: col = 0; row = 0; break;
        case kStampTopCentre: col = 1; row = 0; break;
        case kStampTopRight: col = 2; row = 0; break;
        case kStampBottomLeft: col = 0; row = 2; break;
        case kStampBottomCentre: col = 1; row = 2; break;
        case kStampBottomRight: col = 2; row = 2; break;
        default: break;
    }
    const double cx = along(width, halfX, col);
    const double cy = along(length, halfY, row);
    if ((stamp.position & kStampTiled) == 0) {
        places.push_back(PlaceAt(cx, cy, halfX, halfY, e, angle));
        return places;
    }
    // Tiled: the place chosen and copies of it a box and a gap apart, over the whole area,
    // the copies at its edges cut off there, however large the text or the image is. Copy i
    // stands at cx + i * step; it shows while its box reaches into the area.
    const double stepX = 2 * halfX + margin, stepY = 2 * halfY + margin;
    const LONG before = static_cast<LONG>(std::ceil((cx + halfX) / stepX)) - 1;
    const LONG after = static_cast<LONG>(std::ceil((width + halfX - cx) / stepX)) - 1;
    const LONG above = static_cast<LONG>(std::ceil((cy + halfY) / stepY)) - 1;
    const LONG below = static_cast<LONG>(std::ceil((length + halfY - cy) / stepY)) - 1;
    const RECTL area{0, 0, width, length};
    for (LONG j = -std::max<LONG>(above, 0); j <= std::max<LONG>(below, 0); ++j) {
        for (LONG i = -std::max<LONG>(before, 0); i <= std::max<LONG>(after, 0); ++i) {
            if (places.size() >= kMostPlaces) return places;
            GrStampPlace p = PlaceAt(cx + i * stepX, cy + j * stepY, halfX, halfY, e, angle);
            // What is drawn of a copy is the part of its box on the area.
            p.bounds = {std::max(p.bounds.left, area.left), std::max(p.bounds.top, area.top),
                        std::min(p.bounds.right, area.right), std::min(p.bounds.bottom, area.bottom)};
            if (p.bounds.left >= p.bounds.right || p.bounds.top >= p.bounds.bottom) continue;
            places.push_back(p);
        }
    }
    return places;
}

LONG_PTR GrSelectStampClip(PrinterDevice* pdev, const GrStamp& stamp) {
    // Over the whole page, whatever clip the page's last drawing left; a repeated stamp is cut
    // off at the printable area's edges, where its outer copies run over them.
    CLIPOBJ area{};
    area.iDComplexity = DC_RECT;
    area.rclBounds = {0, 0, pdev->printWidthDots, pdev->printLengthDots};
    return GrSelectClip(pdev, (stamp.position & kStampTiled) != 0 ? &area : nullptr);
}

namespace {

// The colour of what follows, drawn transparently over the page.
bool SelectStampColour(PrinterDevice* pdev, DWORD colour, SHORT purpose) {
    ColorState state{};
    state.mix = R2_COPYPEN;
    state.mode = 1;  // transparent: the page shows between the letters
    state.first = colour;
    state.second = kWhite;
    state.purpose = purpose;
    GrSwapStateColors(&state);
    return GrSetColor(pdev, &state) != FALSE;
}

}  // namespace

BOOL GrSendTextStamp(PrinterDevice* pdev, SURFOBJ* pso, GrStamp& stamp) {
    if (!GrIsValidPdev(pdev)) return TRUE;
    // The font's own widths; without them the estimate of kAdvanceShare stands.
    GrMeasureStamp(&stamp);
    const LONG resolution = pdev->resolution;
    const std::vector<GrStampPlace> places =
        GrPlaceStamp(stamp, pdev->printWidthDots, pdev->printLengthDots, resolution);
    if (places.empty()) return TRUE;

    if (GrSelectStampClip(pdev, stamp) == -1) return FALSE;
    const LONG height = GrStampHeightDots(stamp, resolution);
    const Extent extent = GrStampTextExtent(stamp, height);
    if (stamp.opaque) {
        // An opaque stamp first paints its boxes white, so the page does not show through.
        BRUSHOBJ white{};
        white.iSolidColor = kWhite;
        const RealizedBrush* clear = GrSelectBrush(pdev, pso, &white, nullptr);
        if (clear == nullptr || !GrSetPattern(pdev, clear) || !SelectStampColour(pdev, kWhite, kColorPurposeFill) ||
            !GrSetBkMode(pdev, 1) || !GrSetRop(pdev, GrMixToRop(R2_COPYPEN)))
            return FALSE;
        for (const GrStampPlace& p : places)
            if (!ClearBehind(pdev, stamp, p, extent, height)) return FALSE;
    }
    BRUSHOBJ brush{};
    brush.iSolidColor = GrIsMonochromePage(pdev) ? Grey(stamp.colour) : stamp.colour;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, &brush, nullptr);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return FALSE;
    if (!SelectStampColour(pdev, brush.iSolidColor, kColorPurposeText) || !GrSetBkMode(pdev, 1) ||
        !GrSetRop(pdev, GrMixToRop(R2_COPYPEN)))
        return FALSE;

    FontSpec font{};
    font.kind = kFontKindRun;
    font.codeKind = kCodeKindUnicode;
    font.italic = stamp.italic ? 1 : 0;
    font.bold = stamp.bold ? 1 : 0;
    font.boldAgain = font.bold;
    font.weight = static_cast<SHORT>(stamp.bold ? kWeightBold : kWeightRegular);
    font.angle = static_cast<SHORT>(stamp.angle);
    font.height = static_cast<SHORT>(std::min<LONG>(height, 0x7FFF));
    font.width = static_cast<SHORT>(std::min<LONG>(height * stamp.widthPercent / 100, 0x7FFF));
    font.averageWidth = static_cast<SHORT>(
        std::min<LONG>(Round(extent.width / static_cast<double>(std::max<size_t>(stamp.text.size(), 1))), 0x7FFF));
    // The face name as the font records carry it: 8-bit text of the ANSI code page.
    const size_t chars = std::min<size_t>(stamp.face.size(), kFaceChars);
    const int n = GrUnicodeToAnsi(font.faceName, reinterpret_cast<LPCWSTR>(stamp.face.data()),
                                  static_cast<int>(chars * 2), 0x80);
    font.faceName[n > 0 && n < static_cast<int>(kFontSpecNameBytes) ? n : 0] = 0;
    if (GrEncodeFontRecord(&pdev->stream, &font) == nullptr) return FALSE;
    // The printer now holds the stamp's font: a later string selects its own again.
    pdev->stateCaches.fontValid = 0;

    // Each character's advance, rounded so that the run ends where the measured text ends.
    std::vector<WORD> codes(stamp.text.begin(), stamp.text.end());
    std::vector<SHORT> advances(codes.size());
    double along = 0;
    LONG placed = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        along += AdvanceDots(stamp, i, height);
        const LONG next = Round(along);
        advances[i] = static_cast<SHORT>(std::clamp<LONG>(next - placed, -0x8000, 0x7FFF));
        placed = next;
    }
    const auto run = [&](const GrStampPlace& p, LONG dx, LONG dy) {
        return GrEncodeTextRun(&pdev->stream, p.bounds, p.x + dx, p.y + dy, codes.data(), advances.data(),
                               static_cast<DWORD>(codes.size()), static_cast<DWORD>(advances.size())) != nullptr;
    };

    if (stamp.effect == kStampEffectOutline) {
        // Outlined letters: the text in the stamp's colour moved by the outline's width in
        // eight directions, then the letters themselves in white over it.
        const LONG w = GrStampLineWidth(height);
        static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const GrStampPlace& p : places)
            for (const auto& d : kAround)
                if (!run(p, d[0] * w, d[1] * w)) return FALSE;
        if (!SelectStampColour(pdev, kWhite, kColorPurposeText)) return FALSE;
        for (const GrStampPlace& p : places)
            if (!run(p, 0, 0)) return FALSE;
        return TRUE;
    }
    for (const GrStampPlace& p : places)
        if (!run(p, 0, 0)) return FALSE;
    if (stamp.effect != kStampEffectFrame && stamp.effect != kStampEffectCircle) return TRUE;

    // The frame or circle: a solid round-joined line in the stamp's colour.
    LineAttr line{};
    line.styleUnit = 1;
    line.width = static_cast<WORD>(std::min<LONG>(GrStampLineWidth(height), 0xFFFF));
    line.miterLimit = kDefaultMiterLimit;
    line.dashMask = kSolidDashMask;
    line.color = brush.iSolidColor;
    if (!GrSelectLineAttrs(pdev, &line) || !SelectStampColour(pdev, brush.iSolidColor, kColorPurposeStroke))
        return FALSE;
    for (const GrStampPlace& p : places)
        if (!StrokeEffect(pdev, stamp, p, extent, height)) return FALSE;
    return TRUE;
}
