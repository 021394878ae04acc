// The job's text stamp, drawn after each page's own drawing: the stamp settings the job's
// context holds (the merge of the job's device mode loads the chosen stamp from the stamp
// list), turned into a colour, a font record and text runs.
#include "job_stamp.h"

#include <algorithm>
#include <cmath>

#include "qsvl/settings.h"
#include "device_record.h"
#include "state_brush.h"
#include "state_caches.h"
#include "state_clip.h"
#include "stream_inputs.h"
#include "stream_records.h"
#include "table_ids.h"
#include "text_convert.h"
#include "text_font_select.h"

namespace {

constexpr LONG kKindText = 1;          // zdmWmKind of a text stamp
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
// The advance of a character of the stamp against its height: the run carries one advance
// per character, the printer's font places the glyphs.
constexpr double kAdvanceShare = 0.6;
// A tiled stamp stands at most this often on a page.
constexpr size_t kMostPlaces = 400;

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

struct Extent {
    double width;   // along the text
    double height;  // across it
};

Extent TextExtent(const GrStamp& stamp, LONG height) {
    const double advance = height * kAdvanceShare * std::clamp<LONG>(stamp.widthPercent, 1, 1000) / 100.0;
    return {advance * static_cast<double>(stamp.text.size()), static_cast<double>(height)};
}

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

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
    return place;
}

}  // namespace

bool GrReadStamp(SettingsContext* settings, GrStamp* stamp) {
    if (settings == nullptr || stamp == nullptr) return false;
    if (Stored(settings, Item::zdmFuncSelectWaterMark, 0) == 0) return false;
    if (Stored(settings, Item::zdmWmKind, 0) != kKindText) return false;
    GrStamp s;
    s.text = Text(settings, Item::wdmWmChar);
    if (s.text.empty()) return false;
    s.face = Text(settings, Item::wdmWmFontName);
    s.position = Stored(settings, Item::wdmWmPosi, kStampCentre);
    if (Stored(settings, Item::wdmWmPosiTile, 0) != 0) s.position |= kStampTiled;
    s.firstPageOnly = Stored(settings, Item::wdmWmPage, 0) == kFirstPageOnly;
    s.startPage = Stored(settings, Item::wdmWmStartPage, 1);
    s.endPage = Stored(settings, Item::wdmWmEndPage, 9999);
    s.points = Stored(settings, Item::wdmWmFontPoint, kDefaultPoints);
    if (s.points <= 0) s.points = kDefaultPoints;
    s.points = std::min(s.points, kMaxPoints);
    s.widthPercent = Stored(settings, Item::wdmWmFontScale, 100);
    if (s.widthPercent <= 0) s.widthPercent = 100;
    s.angle = ((Stored(settings, Item::wdmWmAngle, 0) % 360) + 360) % 360;
    const LONG style = Stored(settings, Item::wdmWmFontStyle, 0);
    s.bold = style == 1 || style == 3;
    s.italic = style == 2 || style == 3;
    s.colour = StampColour(settings);
    *stamp = std::move(s);
    return true;
}

bool GrStampOnPage(const GrStamp& stamp, LONG page) {
    if (page < 1) return false;
    if (stamp.firstPageOnly) return page == 1;
    // A range the stamp never set (0) counts from the first page and runs to the last.
    const LONG first = stamp.startPage > 0 ? stamp.startPage : 1;
    const LONG last = stamp.endPage > 0 ? stamp.endPage : LONG{0x7FFFFFFF};
    return page >= first && page <= last;
}

LONG GrStampHeightDots(const GrStamp& stamp, LONG resolution) {
    return std::max<LONG>(1, stamp.points * std::max<LONG>(resolution, 1) / 72);
}

std::vector<GrStampPlace> GrPlaceStamp(const GrStamp& stamp, LONG width, LONG length, LONG resolution) {
    std::vector<GrStampPlace> places;
    if (width <= 0 || length <= 0 || stamp.text.empty()) return places;
    const LONG height = GrStampHeightDots(stamp, resolution);
    const Extent e = TextExtent(stamp, height);
    const double angle = stamp.angle * kPi / 180.0;
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const double halfX = (e.width * c + e.height * s) / 2;
    const double halfY = (e.width * s + e.height * c) / 2;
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
    // Tiled: the place chosen and copies of it a box and a gap apart, as many as lie wholly
    // on the area (the chosen one always).
    const double stepX = 2 * halfX + margin, stepY = 2 * halfY + margin;
    const LONG before = static_cast<LONG>(std::floor((cx - halfX) / stepX));
    const LONG after = static_cast<LONG>(std::floor((width - cx - halfX) / stepX));
    const LONG above = static_cast<LONG>(std::floor((cy - halfY) / stepY));
    const LONG below = static_cast<LONG>(std::floor((length - cy - halfY) / stepY));
    for (LONG j = -std::max<LONG>(above, 0); j <= std::max<LONG>(below, 0); ++j)
        for (LONG i = -std::max<LONG>(before, 0); i <= std::max<LONG>(after, 0); ++i)
            if (places.size() < kMostPlaces) places.push_back(PlaceAt(cx + i * stepX, cy + j * stepY, halfX, halfY, e, angle));
    return places;
}

BOOL GrSendPageStamp(PrinterDevice* pdev, SURFOBJ* pso) {
    if (!GrIsValidPdev(pdev) || pdev->noOutput != 0) return TRUE;
    GrStamp stamp;
    if (!GrReadStamp(pdev->settings, &stamp) || !GrStampOnPage(stamp, pdev->pageCount)) return TRUE;
    const LONG resolution = pdev->resolution;
    const std::vector<GrStampPlace> places =
        GrPlaceStamp(stamp, pdev->printWidthDots, pdev->printLengthDots, resolution);
    if (places.empty()) return TRUE;

    // Over the whole page, whatever clip the page's last drawing left.
    if (GrSelectClip(pdev, nullptr) == -1) return FALSE;
    BRUSHOBJ brush{};
    brush.iSolidColor = GrIsMonochromePage(pdev) ? Grey(stamp.colour) : stamp.colour;
    const RealizedBrush* realized = GrSelectBrush(pdev, pso, &brush, nullptr);
    if (realized == nullptr || !GrSetPattern(pdev, realized)) return FALSE;
    ColorState state{};
    state.mix = R2_COPYPEN;
    state.mode = 1;  // transparent: the page shows between the letters
    state.first = brush.iSolidColor;
    state.second = kWhite;
    state.purpose = kColorPurposeText;
    GrSwapStateColors(&state);
    if (!GrSetColor(pdev, &state) || !GrSetBkMode(pdev, 1) || !GrSetRop(pdev, GrMixToRop(R2_COPYPEN)))
        return FALSE;

    const LONG height = GrStampHeightDots(stamp, resolution);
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
    font.averageWidth = static_cast<SHORT>(std::min<LONG>(Round(height * kAdvanceShare * stamp.widthPercent / 100.0), 0x7FFF));
    // The face name as the font records carry it: 8-bit text of the ANSI code page.
    const size_t chars = std::min<size_t>(stamp.face.size(), kFaceChars);
    const int n = GrUnicodeToAnsi(font.faceName, reinterpret_cast<LPCWSTR>(stamp.face.data()),
                                  static_cast<int>(chars * 2), 0x80);
    font.faceName[n > 0 && n < static_cast<int>(kFontSpecNameBytes) ? n : 0] = 0;
    if (GrEncodeFontRecord(&pdev->stream, &font) == nullptr) return FALSE;
    // The printer now holds the stamp's font: a later string selects its own again.
    pdev->stateCaches.fontValid = 0;

    std::vector<WORD> codes(stamp.text.begin(), stamp.text.end());
    const SHORT advance = static_cast<SHORT>(std::min<LONG>(font.averageWidth, 0x7FFF));
    std::vector<SHORT> advances(codes.size(), advance);
    for (const GrStampPlace& p : places)
        if (GrEncodeTextRun(&pdev->stream, p.bounds, p.x, p.y, codes.data(), advances.data(),
                            static_cast<DWORD>(codes.size()), static_cast<DWORD>(advances.size())) == nullptr)
            return FALSE;
    return TRUE;
}
