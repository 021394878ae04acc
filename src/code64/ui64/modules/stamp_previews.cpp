// The stamp and copy-guard previews: drawn into a work bitmap of the page image's size and
// copied into the page picture of the open composition.
//
// A drawing colour the work surface cannot show exactly (a palette display) is drawn in black
// on a second, white surface and brought back in the real colour through a brush. A circle
// frame is the ellipse's outline (an arc whose start and end meet). Outline letters are drawn
// as the edge of the letters: the text goes into a mask first and every letter pixel next to a
// background pixel is painted, as the window system's surfaces keep no paths.
#include "modules/stamp_previews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "controls/control_kinds.h"
#include "model/node_queries.h"
#include "modules/settings_pictures.h"
#include "qsvl/settings.h"
#include "settings/item_access.h"
#include "table_ids.h"

namespace {

// The sine table times 100, rounded, for 0..359 degrees; cos a = sin (a + 90).
const std::array<SHORT, 360>& SineTable() {
    static const std::array<SHORT, 360> table = [] {
        std::array<SHORT, 360> t{};
        for (int a = 0; a < 360; ++a)
            t[static_cast<size_t>(a)] = static_cast<SHORT>(std::lround(100.0 * std::sin(a * std::numbers::pi / 180.0)));
        return t;
    }();
    return table;
}
LONG Degrees(LONG a) { return ((a % 360) + 360) % 360; }

// Controls that show a stamp carry a preview record (type 8): after its type word, the
// settings that describe the stamp, in this order: text, face, style, effect, colour,
// density, angle, size in points, image file, image scale, position code, repeat and opaque.
// The drawer reads the stamp from the settings the record names; an entry of 0 reads as 0
// (or an empty text).
constexpr DWORD kRecordPreview = 8;
enum PreviewSetting : size_t {
    kText, kFontName, kFontStyle, kEffect, kColour, kDensity, kAngle, kPoints, kImage, kScale, kPosition, kTile,
    kOpaque, kStampSettings
};
class StampRecord {
public:
    explicit StampRecord(const ControlEntry* entry) {
        const WORD* words = UiGetKindRecord(entry, kRecordPreview);
        if (words == nullptr) return;
        const size_t count = entry->list->count;
        for (size_t i = 0; i < kStampSettings && i + 1 < count; ++i) ids_[i] = words[i + 1];
        present_ = true;
    }
    bool Present() const { return present_; }
    WORD operator[](PreviewSetting s) const { return ids_[s]; }

private:
    std::array<WORD, kStampSettings> ids_{};
    bool present_ = false;
};
constexpr LONG kStampKindText = 1;
constexpr LONG kStampKindImage = 2;
constexpr LONG kEffectBox = 1;
constexpr LONG kEffectCircle = 2;
constexpr LONG kEffectOutline = 3;
constexpr LONG kStyleBold = 1;
constexpr LONG kStyleItalic = 2;
constexpr LONG kStyleBoldItalic = 3;
constexpr LONG kStampDensityScale = 100;
constexpr LONG kMaskDensityScale = 5;
constexpr LONG kLinePitchUnit = 70;
constexpr LONG kPagePixels = 50;        // the short side of a page image
constexpr int kTextChars = 1025;
constexpr DWORD kAnd = SRCAND;

// The page's short side in dots and the horizontal resolution in dots per inch.
struct PageScale {
    LONG shortDots;
    LONG resolution;
    LONG Inches() const { return resolution > 0 ? shortDots / resolution : 0; }
};
PageScale ScaleOf(SettingsContext* ctx) {
    const LONG width = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmDstPaperWidthDot));
    const LONG length = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmDstPaperLengthDot));
    return {std::min(width, length), static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmDstResolutionW))};
}

LONG Value(SettingsContext* ctx, WORD id) { return id != 0 ? static_cast<LONG>(CfgGetItemValue(ctx, id)) : 0; }

std::u16string TextOf(SettingsContext* ctx, WORD id) {
    const ItemDescriptor* d = id != 0 ? CfgFindItem(ctx, id) : nullptr;
    if (d == nullptr || ItemSize(d->typeWord) >= kTextChars) return {};
    WCHAR text[kTextChars] = {};
    CfgGetItemString(ctx, d, text);
    return text;
}

// The work surface of a drawer: a DC with a w-by-h bitmap, kept in the work record's picture
// slot while it lives; released with everything selected into it.
class WorkSurface {
public:
    WorkSurface(SettingsContext* ctx, HDC composition, LONG w, LONG h) : ctx_(ctx) {
        dc_ = CreateCompatibleDC(composition);
        bitmap_ = dc_ != nullptr ? CreateCompatibleBitmap(composition, w, h) : nullptr;
        if (bitmap_ == nullptr) return;
        replaced_ = SelectObject(dc_, bitmap_);
        kept_ = ctx_->work->frame.pictureSlot;
        ctx_->work->frame.pictureSlot = bitmap_;
    }
    ~WorkSurface() {
        if (bitmap_ != nullptr) {
            ctx_->work->frame.pictureSlot = kept_;
            SelectObject(dc_, replaced_);
            DeleteObject(bitmap_);
        }
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    WorkSurface(const WorkSurface&) = delete;
    WorkSurface& operator=(const WorkSurface&) = delete;
    bool Ready() const { return bitmap_ != nullptr; }
    HDC Dc() const { return dc_; }

private:
    SettingsContext* ctx_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ replaced_ = nullptr;
    HANDLE kept_ = nullptr;
};

// Where the page image lies in the composition: the centre of the page picture's rectangle,
// moved by the picture's frame (which differs between the two previews and the orientations).
POINT PagePosition(const RECT& r, LONG w, LONG h, LONG dx, LONG dyPortrait, LONG dyLandscape) {
    const LONG cx = (r.left + r.right) / 2;
    const LONG cy = (r.top + r.bottom) / 2;
    return {cx - w / 2 - dx, cy - h / 2 - (w < h ? dyPortrait : dyLandscape)};
}

// A stamp font: the dialog's font with the stamp's face, height, angle and style.
HFONT StampFont(HWND control, LPCWSTR face, LONG points, LONG angle, LONG style, const PageScale& scale) {
    LOGFONTW lf{};
    HWND parent = control != nullptr ? GetParent(control) : nullptr;
    auto dialogFont = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
    if (dialogFont == nullptr || GetObjectW(dialogFont, sizeof(lf), &lf) == 0) lf = LOGFONTW{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = 0;
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    for (size_t i = 0; face != nullptr && face[i] != 0 && i + 1 < std::size(lf.lfFaceName); ++i)
        lf.lfFaceName[i] = face[i];
    lf.lfHeight = UiStampFontHeight(points, scale.Inches(), angle);
    lf.lfWidth = 0;
    lf.lfEscapement = angle * 10;
    lf.lfOrientation = lf.lfEscapement;
    lf.lfWeight = style == kStyleBold || style == kStyleBoldItalic ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style == kStyleItalic || style == kStyleBoldItalic ? TRUE : FALSE;
    return CreateFontIndirectW(&lf);
}

// The text's extent in the DC's font. Its width is the larger of the advances' sum and the
// characters' own widths (A + B + C each), with the ink that starts left of the first character's
// pen position or ends right of the last character's advance added back.
SIZE TextExtent(HDC dc, const std::u16string& text) {
    SIZE size{};
    if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) return size;
    LONG widths = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        ABC abc{};
        if (!GetCharABCWidthsW(dc, text[i], text[i], &abc)) return size;
        widths += abc.abcA + static_cast<LONG>(abc.abcB) + abc.abcC;
        if (i == 0 && abc.abcA < 0) widths -= abc.abcA;
        if (i + 1 == text.size() && abc.abcC < 0) widths -= abc.abcC;
    }
    size.cx = std::max(size.cx, widths);
    return size;
}

// Drawing of fills, texts, frames and their outline in one colour on the work surface; outline
// letters collect in a mask whose letter edges are painted at the end. When the work surface
// cannot show the colour exactly, everything is drawn in black on a second surface filled
// white, and Finish brings it back in the real colour: covering what lies under it, or
// multiplied into it.
class Pen {
public:
    Pen(HDC dc, LONG w, LONG h, COLORREF colour, bool outline, bool covering)
        : dc_(dc), w_(w), h_(h), colour_(colour), covering_(covering) {
        if (GetNearestColor(dc_, colour_) != colour_) {
            second_ = CreateCompatibleDC(dc_);
            secondBitmap_ = second_ != nullptr ? CreateCompatibleBitmap(dc_, w, h) : nullptr;
            if (secondBitmap_ != nullptr) {
                keptSecond_ = SelectObject(second_, secondBitmap_);
                PatBlt(second_, 0, 0, w, h, WHITENESS);
                target_ = second_;
                ink_ = RGB(0, 0, 0);
            }
        }
        pen_ = CreatePen(PS_SOLID, 1, ink_);
        keptPen_ = pen_ != nullptr ? SelectObject(target_, pen_) : nullptr;
        keptBrush_ = SelectObject(target_, GetStockObject(NULL_BRUSH));
        SetTextColor(target_, ink_);
        SetBkMode(target_, TRANSPARENT);
        if (outline) {
            mask_ = CreateCompatibleDC(dc_);
            maskBitmap_ = mask_ != nullptr ? CreateCompatibleBitmap(dc_, w, h) : nullptr;
            if (maskBitmap_ != nullptr) {
                keptMask_ = SelectObject(mask_, maskBitmap_);
                PatBlt(mask_, 0, 0, w, h, WHITENESS);
                SetTextColor(mask_, RGB(0, 0, 0));
                SetBkMode(mask_, TRANSPARENT);
            }
        }
    }
    ~Pen() {
        Finish();
        if (keptPen_ != nullptr) SelectObject(target_, keptPen_);
        if (keptBrush_ != nullptr) SelectObject(target_, keptBrush_);
        if (pen_ != nullptr) DeleteObject(pen_);
        if (maskBitmap_ != nullptr) {
            SelectObject(mask_, keptMask_);
            DeleteObject(maskBitmap_);
        }
        if (mask_ != nullptr) DeleteDC(mask_);
        if (secondBitmap_ != nullptr) {
            SelectObject(second_, keptSecond_);
            DeleteObject(secondBitmap_);
        }
        if (second_ != nullptr) DeleteDC(second_);
    }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    void Fill() {
        HBRUSH brush = CreateSolidBrush(ink_);
        if (brush == nullptr) return;
        const RECT all{0, 0, w_, h_};
        FillRect(target_, &all, brush);
        DeleteObject(brush);
    }
    void Text(HFONT font, LONG x, LONG y, const std::u16string& text) {
        HDC target = maskBitmap_ != nullptr ? mask_ : target_;
        HGDIOBJ kept = SelectObject(target, font);
        TextOutW(target, x, y, text.c_str(), static_cast<int>(text.size()));
        SelectObject(target, kept);
    }
    void Box(const UiStampCell& cell, LONG x, LONG y) {
        POINT line[5];
        for (size_t i = 0; i < 4; ++i) line[i] = {cell.corners[i].x + x, cell.corners[i].y + y};
        line[4] = line[0];
        Polyline(target_, line, 5);
    }
    void Circle(const UiStampCell& cell, LONG x, LONG y) { Ellipse(target_, x, y, x + cell.width, y + cell.height); }
    // The edges of the letters drawn into the mask.
    void Stroke() {
        if (maskBitmap_ == nullptr) return;
        const auto letter = [this](LONG x, LONG y) {
            return x >= 0 && y >= 0 && x < w_ && y < h_ && GetPixel(mask_, x, y) != RGB(255, 255, 255);
        };
        for (LONG y = 0; y < h_; ++y)
            for (LONG x = 0; x < w_; ++x)
                if (letter(x, y) && !(letter(x - 1, y) && letter(x + 1, y) && letter(x, y - 1) && letter(x, y + 1)))
                    SetPixel(target_, x, y, ink_);
    }
    // What the second surface holds, brought back into the work surface in the real colour.
    void Finish() {
        if (secondBitmap_ == nullptr || finished_) return;
        finished_ = true;
        HBRUSH brush = CreateSolidBrush(colour_);
        if (brush == nullptr) return;
        HGDIOBJ kept = SelectObject(second_, brush);
        if (covering_) {
            // The drawing's pixels cleared in the work surface, then filled with the colour.
            BitBlt(dc_, 0, 0, w_, h_, second_, 0, 0, SRCAND);
            PatBlt(second_, 0, 0, w_, h_, DSTINVERT);
            PatBlt(second_, 0, 0, w_, h_, kPatternAnd);
            BitBlt(dc_, 0, 0, w_, h_, second_, 0, 0, SRCPAINT);
        } else {
            // White stays white, black takes the colour; the result multiplied in.
            PatBlt(second_, 0, 0, w_, h_, kPatternOr);
            BitBlt(dc_, 0, 0, w_, h_, second_, 0, 0, SRCAND);
        }
        SelectObject(second_, kept);
        DeleteObject(brush);
    }

private:
    static constexpr DWORD kPatternAnd = 0x00A000C9;  // pattern AND destination
    static constexpr DWORD kPatternOr = 0x00FA0089;   // pattern OR destination
    HDC dc_;
    LONG w_, h_;
    COLORREF colour_;
    bool covering_;
    HDC target_ = dc_;
    COLORREF ink_ = colour_;
    HPEN pen_ = nullptr;
    HGDIOBJ keptPen_ = nullptr;
    HGDIOBJ keptBrush_ = nullptr;
    HDC mask_ = nullptr;
    HBITMAP maskBitmap_ = nullptr;
    HGDIOBJ keptMask_ = nullptr;
    HDC second_ = nullptr;
    HBITMAP secondBitmap_ = nullptr;
    HGDIOBJ keptSecond_ = nullptr;
    bool finished_ = false;
};

// The cell's extent after its points were turned: all shifted so the smallest x and y are 0.
UiStampCell ShiftToOrigin(POINT (&points)[5]) {
    LONG minX = points[0].x, minY = points[0].y, maxX = points[0].x, maxY = points[0].y;
    for (const POINT& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    for (POINT& p : points) {
        p.x -= minX;
        p.y -= minY;
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {maxX, maxY, {points[0], points[1], points[2], points[3]}, points[4]};
}

// The text stamp: one cell at its position, or cells repeated over the area.
bool DrawTextStamp(SettingsContext* ctx, const StampRecord& stamp, HWND control, HDC dc, LONG w, LONG h, bool opaque) {
    const std::u16string text = TextOf(ctx, stamp[kText]);
    const std::u16string face = TextOf(ctx, stamp[kFontName]);
    const LONG angle = Value(ctx, stamp[kAngle]);
    const LONG effect = Value(ctx, stamp[kEffect]);
    HFONT font = StampFont(control, face.c_str(), Value(ctx, stamp[kPoints]), angle, Value(ctx, stamp[kFontStyle]),
                           ScaleOf(ctx));
    if (font == nullptr) return false;
    HGDIOBJ kept = SelectObject(dc, font);
    const SIZE extent = TextExtent(dc, text);
    SelectObject(dc, kept);
    bool drawn = false;
    if (extent.cx > 0 && extent.cy > 0) {
        // A printer without colour prints every stamp black: a colour the stamp keeps for the
        // colour printers sharing it is drawn as black at the stamp's density.
        const LONG code = CfgGetItemValue(ctx, Item::zdmMachineTypeColor) != 0 ? Value(ctx, stamp[kColour]) : 0;
        const COLORREF colour = UiStampColour(code, Value(ctx, stamp[kDensity]), kStampDensityScale);
        Pen pen(dc, w, h, colour, effect == kEffectOutline, opaque);
        const UiStampCell cell = UiMeasureStampCell(extent.cx, extent.cy, angle, effect == kEffectCircle);
        const auto draw = [&](LONG x, LONG y) {
            pen.Text(font, x + cell.origin.x, y + cell.origin.y, text);
            if (effect == kEffectBox) pen.Box(cell, x, y);
            if (effect == kEffectCircle) pen.Circle(cell, x, y);
        };
        if (Value(ctx, stamp[kTile]) == 1) {
            for (LONG y = 0; y < h; y += cell.height + 1)
                for (LONG x = 0; x < w; x += cell.width + 1) draw(x, y);
        } else {
            const POINT at = UiPlaceStampCell(static_cast<DWORD>(Value(ctx, stamp[kPosition])), cell.width, cell.height, w, h);
            draw(at.x, at.y);
        }
        pen.Stroke();
        drawn = true;
    }
    DeleteObject(font);
    return drawn;
}

// The image stamp: the bitmap file scaled to the page, at its position or tiled without gaps.
bool DrawImageStamp(SettingsContext* ctx, const StampRecord& stamp, HDC dc, LONG w, LONG h) {
    const std::u16string path = TextOf(ctx, stamp[kImage]);
    const PageScale scale = ScaleOf(ctx);
    if (path.empty() || scale.shortDots <= 0) return false;
    LONG bw = 0, bh = 0;
    HBITMAP image = UiLoadBmpFile(path.c_str(), &bw, &bh);
    if (image == nullptr) return false;
    const LONG percent = Value(ctx, stamp[kScale]);
    const auto side = [&](LONG pixels) {
        const LONG s = (pixels * percent / 100) * (scale.resolution / 100) * kPagePixels / scale.shortDots;
        return pixels > 0 ? std::max<LONG>(s, 1) : s;
    };
    const LONG cw = side(bw), ch = side(bh);
    bool drawn = false;
    HDC source = CreateCompatibleDC(dc);
    if (source != nullptr && cw > 0 && ch > 0) {
        HGDIOBJ kept = SelectObject(source, image);
        SetStretchBltMode(dc, COLORONCOLOR);
        if (Value(ctx, stamp[kTile]) == 1) {
            HDC cellDc = CreateCompatibleDC(dc);
            HBITMAP cellBitmap = cellDc != nullptr ? CreateCompatibleBitmap(dc, cw, ch) : nullptr;
            if (cellBitmap != nullptr) {
                HGDIOBJ keptCell = SelectObject(cellDc, cellBitmap);
                SetStretchBltMode(cellDc, COLORONCOLOR);
                StretchBlt(cellDc, 0, 0, cw, ch, source, 0, 0, bw, bh, SRCCOPY);
                for (LONG y = 0; y < h; y += ch)
                    for (LONG x = 0; x < w; x += cw) BitBlt(dc, x, y, cw, ch, cellDc, 0, 0, SRCCOPY);
                SelectObject(cellDc, keptCell);
                DeleteObject(cellBitmap);
                drawn = true;
            }
            if (cellDc != nullptr) DeleteDC(cellDc);
        } else {
            const POINT at = UiPlaceStampCell(static_cast<DWORD>(Value(ctx, stamp[kPosition])), cw, ch, w, h);
            drawn = StretchBlt(dc, at.x, at.y, cw, ch, source, 0, 0, bw, bh, SRCCOPY) != FALSE;
        }
        SelectObject(source, kept);
    }
    if (source != nullptr) DeleteDC(source);
    DeleteObject(image);
    return drawn;
}

// The copy guard's masking text on the copied page: one text at its position, or rows down
// the page, every second row turned and running from the right with reverse on.
void DrawMaskingText(SettingsContext* ctx, HWND control, HDC dc, LONG w, LONG h, Pen& pen) {
    const std::u16string text = TextOf(ctx, Item::zdmCopyProtectChar);
    const std::u16string face = TextOf(ctx, Item::zdmCopyProtectFontName);
    const LONG angle = Value(ctx, Item::zdmCopyProtectAngle);
    const LONG style = Value(ctx, Item::zdmCopyProtectFontStyle);
    const LONG points = Value(ctx, Item::zdmCopyProtectFontPoint);
    const PageScale scale = ScaleOf(ctx);
    HFONT font = StampFont(control, face.c_str(), points, angle, style, scale);
    if (font == nullptr) return;
    const bool reverse = Value(ctx, Item::zdmCopyProtectFuncSelectReverse) == 1;
    const LONG turned = angle * 10 < 1800 ? angle + 180 : angle - 180;
    // The reverse rows' font is the first one with its escapement turned by half a turn (its
    // height kept as it is, whatever the turned angle's smallest height would be).
    HFONT second = nullptr;
    LOGFONTW turnedFont{};
    if (reverse && GetObjectW(font, sizeof turnedFont, &turnedFont) == sizeof turnedFont) {
        turnedFont.lfEscapement = turnedFont.lfEscapement < 1800 ? turnedFont.lfEscapement + 1800 : turnedFont.lfEscapement - 1800;
        turnedFont.lfOrientation = turnedFont.lfEscapement;
        second = CreateFontIndirectW(&turnedFont);
    }
    HGDIOBJ kept = SelectObject(dc, font);
    const SIZE extent = TextExtent(dc, text);
    SelectObject(dc, kept);
    if (extent.cx > 0 && extent.cy > 0) {
        const UiStampCell cell = UiMeasureMaskCell(extent.cx, extent.cy, angle);
        const UiStampCell back = UiMeasureMaskCell(extent.cx, extent.cy, turned);
        const LONG pitch = Value(ctx, Item::zdmCopyProtectLinePitch) / kLinePitchUnit;
        if (Value(ctx, Item::zdmCopyProtectFuncSelectRepeat) == 1) {
            LONG row = 1;
            for (LONG y = 0; y < h; y += cell.height + pitch, ++row) {
                if (reverse && second != nullptr && row % 2 == 0) {
                    for (LONG x = w; x > 0; x -= back.width + 1)
                        pen.Text(second, x - cell.origin.x, y + back.origin.y, text);
                } else {
                    for (LONG x = 0; x < w; x += cell.width + 1) pen.Text(font, x + cell.origin.x, y + cell.origin.y, text);
                }
            }
        } else {
            const POINT at = UiPlaceStampCell(static_cast<DWORD>(Value(ctx, Item::zdmCopyProtectPosi)), cell.width,
                                              cell.height, w, h);
            pen.Text(font, at.x + cell.origin.x, at.y + cell.origin.y, text);
        }
        pen.Stroke();
    }
    DeleteObject(font);
    if (second != nullptr) DeleteObject(second);
}

HDC CompositionDc(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->frame.batchActive == 0) return nullptr;
    return static_cast<HDC>(ctx->work->frame.batchDC);
}

}  // namespace

LONG UiStampSin(LONG degrees) { return SineTable()[static_cast<size_t>(Degrees(degrees))]; }
LONG UiStampCos(LONG degrees) { return SineTable()[static_cast<size_t>(Degrees(degrees + 90))]; }

POINT UiRotateStampPoint(POINT p, LONG degrees) {
    const LONG s = UiStampSin(degrees), c = UiStampCos(degrees);
    return {(c * p.x - s * p.y) / 100, (s * p.x + c * p.y) / 100};
}

POINT UiPlaceStampCell(DWORD code, LONG cw, LONG ch, LONG w, LONG h) {
    switch (code) {
        case 0: return {w / 2 - cw / 2, h / 2 - ch / 2};
        case 2: return {w / 2 - cw / 2, 0};
        case 4: return {w - cw, 0};
        case 8: return {0, h - ch};
        case 16: return {w / 2 - cw / 2, h - ch};
        case 32: return {w - cw, h - ch};
        default: return {0, 0};
    }
}

UiStampCell UiMeasureStampCell(LONG textWidth, LONG textHeight, LONG angle, BOOL circle) {
    const LONG tw = textWidth + 2, th = textHeight + 10;
    const LONG a = Degrees(360 - Degrees(angle));
    if (circle) {
        const LONG s = std::max(tw, th) + 12;
        const LONG x0 = s / 2 - tw / 2, y0 = s / 2 - th / 2;
        const POINT centre{s / 2, s / 2};
        const POINT points[5] = {{x0, y0}, {x0, y0 + th}, {x0 + tw, y0 + th}, {x0 + tw, y0}, {x0 + 1, y0 + 5}};
        UiStampCell cell{s, s, {}, {}};
        for (size_t i = 0; i < 5; ++i) {
            const POINT r = UiRotateStampPoint({points[i].x - centre.x, points[i].y - centre.y}, a);
            const POINT p{r.x + centre.x, r.y + centre.y};
            if (i < 4)
                cell.corners[i] = p;
            else
                cell.origin = p;
        }
        return cell;
    }
    POINT points[5] = {{0, 0}, {0, th}, {tw, th}, {tw, 0}, {1, 5}};
    for (POINT& p : points) p = UiRotateStampPoint(p, a);
    return ShiftToOrigin(points);
}

UiStampCell UiMeasureMaskCell(LONG tw, LONG th, LONG angle) {
    const LONG a = Degrees(360 - Degrees(angle));
    POINT points[5] = {{0, 0}, {0, th}, {tw, th}, {tw, 0}, {0, 0}};
    for (POINT& p : points) p = UiRotateStampPoint(p, a);
    return ShiftToOrigin(points);
}

COLORREF UiStampColour(LONG code, LONG density, LONG scale) {
    const LONG g = scale > 0 ? std::clamp<LONG>(MulDiv(255, scale - density, scale), 0, 255) : 0;
    BYTE r = static_cast<BYTE>(g), gr = static_cast<BYTE>(g), b = static_cast<BYTE>(g);
    switch (code) {
        case 1: r = 255; break;
        case 2: gr = 255; break;
        case 3: b = 255; break;
        case 4: gr = b = 255; break;
        case 5: r = b = 255; break;
        case 6: r = gr = 255; break;
        default: break;
    }
    return RGB(r, gr, b);
}

LONG UiStampFontHeight(LONG points, LONG shortInches, LONG angle) {
    LONG height = MulDiv(points, kPagePixels, 72) / std::max<LONG>(shortInches, 1);
    if (angle != 0) {
        if (height <= 2) height = 3;
    } else if (height <= 1) {
        height = 2;
    }
    return height;
}

int UiPaintStampZoomLens(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC /*dc*/, const RECT* rect) {
    HDC composition = CompositionDc(ctx);
    const StampRecord stamp(entry);
    if (composition == nullptr || rect == nullptr || !stamp.Present()) return 0;
    // While stamps are off no stamp prints, and no preview shows one.
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectWaterMark) == 0) return 0;
    const LONG w = width - 2, h = height - 2;
    if (w <= 0 || h <= 0) return 0;
    WorkSurface work(ctx, composition, w, h);
    if (!work.Ready()) return 0;
    const POINT page = PagePosition(*rect, w, h, 1, 2, 3);
    const bool opaque = Value(ctx, stamp[kOpaque]) != 0;
    if (opaque)
        BitBlt(work.Dc(), 0, 0, w, h, composition, page.x, page.y, SRCCOPY);
    else
        PatBlt(work.Dc(), 0, 0, w, h, WHITENESS);
    const LONG kind = Value(ctx, Item::zdmWmKind);
    bool drawn = false;
    if (kind == kStampKindText)
        drawn = DrawTextStamp(ctx, stamp, entry->window, work.Dc(), w, h, opaque);
    else if (kind == kStampKindImage)
        drawn = DrawImageStamp(ctx, stamp, work.Dc(), w, h);
    if (!drawn) return 0;
    BitBlt(composition, page.x, page.y, w, h, work.Dc(), 0, 0, opaque ? SRCCOPY : kAnd);
    return 1;
}

DWORD UiPaintCopyProtectZoomLens(SettingsContext* ctx, ControlEntry* entry, LONG width, LONG height, HDC /*dc*/,
                             const RECT* rect) {
    HDC composition = CompositionDc(ctx);
    if (composition == nullptr || rect == nullptr || entry == nullptr) return 0;
    const DWORD id = entry->controlId;
    const bool printed = id == Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW;
    if (!printed && id != Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW) return 0;
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectCopyProtect) == 0) return 0;
    const LONG w = width - 2, h = height - 2;
    if (w <= 0 || h <= 0) return 0;
    WorkSurface work(ctx, composition, w, h);
    if (!work.Ready()) return 0;
    HDC dc = work.Dc();
    const POINT page = PagePosition(*rect, w, h, 2, 2, 1);
    BitBlt(dc, 0, 0, w, h, composition, page.x, page.y, SRCCOPY);

    const bool guard = Value(ctx, Item::zdmCopyProtectFuncSelectCopyGuard) != 0;
    const LONG density = !printed && guard ? MdlGetNodeValue(Item::zdmCopyProtectDensity, ctx)
                                           : Value(ctx, Item::zdmCopyProtectDensity);
    const COLORREF colour = UiStampColour(Value(ctx, Item::zdmCopyProtectColor), density, kMaskDensityScale);
    {
        Pen pen(dc, w, h, colour, Value(ctx, Item::zdmCopyProtectFuncSelectOutline) != 0, true);
        // The printed page is filled with the colour; the copied page too while the copy guard
        // is on, and it then carries the masking text.
        if (printed || guard) pen.Fill();
        if (!printed) DrawMaskingText(ctx, entry->window, dc, w, h, pen);
    }
    BitBlt(composition, page.x, page.y, w, h, dc, 0, 0, SRCCOPY);
    return id;
}
