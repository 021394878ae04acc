// The sheet preview, drawn from the settings the page shows at the moment of painting; the
// page refresh repaints it when one of them changed, so it follows each change of
// orientation, N-up, layout order and paper.
#include "controls/page_preview.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/picture_kinds.h"
#include "modules/settings_pictures.h"
#include "modules/stamp_previews.h"
#include "qsvl/settings.h"
#include "sheet/change_cycle.h"
#include "table_ids.h"

namespace {

constexpr DWORD kLandscape = 2;
// The stored N-up code: the poster bit, the count in bits 5-6 (2, 4, 9, 16 pages), the
// order in the low bits (right to left, down the columns; the two-page layouts count 1, 2,
// 3 for left to right, right to left, top to bottom).
constexpr DWORD kNupPoster = 0x8000;
constexpr DWORD kNupRightToLeft = 0x4;
constexpr DWORD kNupOrderMask = 0x3;
constexpr DWORD kNupColumns = 0x2;
constexpr LONG kNupPages[] = {2, 4, 9, 16};
constexpr LONG kPosterSheets[] = {0, 2, 4, 9};

// The sheet's short side in pixels, and the room kept under it for the paper's name.
constexpr LONG kSheetShortSide = 50;
constexpr LONG kMinimumSheetSide = 12;
constexpr LONG kNameGap = 3;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSheetEdge = RGB(60, 64, 80);
constexpr COLORREF kCellEdge = RGB(150, 150, 160);
constexpr COLORREF kTextLine = RGB(150, 190, 230);
constexpr COLORREF kFirstPage = RGB(0, 84, 166);
constexpr COLORREF kNumber = RGB(32, 32, 32);
constexpr COLORREF kPosterSeam = RGB(200, 60, 60);

// The sides of the usual papers in millimetres, by their public paper code; the preview
// follows the paper list at once, before the printer's paper geometry is worked out on OK.
struct PaperSides {
    DWORD code;
    LONG shortSide;
    LONG longSide;
};
constexpr PaperSides kPapers[] = {
    {1, 216, 279},  {3, 279, 432},  {4, 279, 432},  {5, 216, 356},  {7, 184, 267},  {8, 297, 420},
    {9, 210, 297},  {11, 148, 210}, {12, 257, 364}, {13, 182, 257}, {20, 105, 241}, {27, 110, 220},
    {28, 162, 229}, {37, 98, 191},
};

LONG Setting(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Lines of text in a page's box, a pixel in from its edges.
void TextLines(HDC dc, const RECT& box, COLORREF colour) {
    const LONG step = box.bottom - box.top >= 24 ? 4 : 2;
    for (LONG y = box.top + 3; y + 1 < box.bottom - 2; y += step) {
        const RECT line{box.left + 3, y, std::max(box.left + 4, box.right - 3), y + 1};
        Fill(dc, line, colour);
    }
}

// The page cells of the sheet in the order the pages are placed on it.
std::vector<RECT> Cells(const RECT& sheet, LONG cols, LONG rows, bool columnsFirst, bool rightToLeft) {
    std::vector<RECT> cells;
    const LONG w = sheet.right - sheet.left, h = sheet.bottom - sheet.top;
    auto cell = [&](LONG c, LONG r) {
        if (rightToLeft) c = cols - 1 - c;
        return RECT{sheet.left + w * c / cols, sheet.top + h * r / rows, sheet.left + w * (c + 1) / cols,
                    sheet.top + h * (r + 1) / rows};
    };
    if (columnsFirst) {
        for (LONG c = 0; c < cols; ++c)
            for (LONG r = 0; r < rows; ++r) cells.push_back(cell(c, r));
    } else {
        for (LONG r = 0; r < rows; ++r)
            for (LONG c = 0; c < cols; ++c) cells.push_back(cell(c, r));
    }
    return cells;
}

void DrawNumber(HDC dc, const RECT& box, int number, COLORREF colour) {
    const std::u16string text = [&] {
        std::u16string t;
        for (const char ch : std::to_string(number)) t += static_cast<char16_t>(ch);
        return t;
    }();
    RECT r = box;
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The sheet with its pages: a plain page of text, the N-up cells (the first page marked,
// numbered when there is room), or the poster's page with the seams of its sheets.
void DrawSheet(HDC dc, const RECT& sheet, const UiSheetLayout& layout) {
    Fill(dc, sheet, kWhite);
    Frame(dc, sheet, kSheetEdge);
    RECT inner{sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1};
    if (layout.posterSheets > 1) {
        TextLines(dc, inner, kTextLine);
        const LONG side = layout.posterSheets == 9 ? 3 : 2;
        const LONG cols = layout.posterSheets == 2 ? (layout.landscape ? 2 : 1) : side;
        const LONG rows = layout.posterSheets == 2 ? (layout.landscape ? 1 : 2) : side;
        for (const RECT& c : Cells(inner, cols, rows, false, false)) Frame(dc, c, kPosterSeam);
        return;
    }
    if (layout.pages <= 1) {
        TextLines(dc, inner, kTextLine);
        return;
    }
    LONG cols = 2, rows = 2;
    switch (layout.pages) {
    // Two pages lie side by side, as the order list's words say ("Left to right", "Right to
    // left"), or one above the other ("Top to bottom").
    case 2: cols = layout.columnsFirst ? 1 : 2; rows = layout.columnsFirst ? 2 : 1; break;
    case 9: cols = rows = 3; break;
    case 16: cols = rows = 4; break;
    default: break;
    }
    const std::vector<RECT> cells = Cells(inner, cols, rows, layout.columnsFirst, layout.rightToLeft);
    for (size_t i = 0; i < cells.size(); ++i) {
        const RECT& c = cells[i];
        const RECT page{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
        Frame(dc, page, kCellEdge);
        const RECT text{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
        if (i == 0) Fill(dc, text, kFirstPage);
        if (page.bottom - page.top >= 14 && page.right - page.left >= 10)
            DrawNumber(dc, page, static_cast<int>(i + 1), i == 0 ? kWhite : kNumber);
        else if (i != 0)
            TextLines(dc, page, kTextLine);
    }
}

// The paper's name as its list shows it, without the size the list adds.
std::u16string PaperName(SettingsContext* ctx) {
    ItemDescriptor* descriptor = nullptr;
    CfgGetItemValue(ctx, Item::dmPaperSize, &descriptor);
    if (descriptor == nullptr) return {};
    const auto id = static_cast<UINT>(CfgReadItemDecoded(ctx, descriptor));
    if (id == 0) return {};
    WCHAR text[256] = {};
    if (CfgLoadResourceText(ctx, id, text, 256, FALSE) <= 0) return {};
    std::u16string name(text);
    // "Letter (8.5 x 11 in)": the name before the size.
    const size_t open = name.find(u" (");
    if (open != std::u16string::npos && open > 0) name.resize(open);
    return name;
}

}  // namespace

UiSheetLayout UiReadSheetLayout(SettingsContext* ctx) {
    UiSheetLayout layout;
    if (ctx == nullptr) return layout;
    layout.landscape = static_cast<DWORD>(Setting(ctx, Item::dmOrientation)) == kLandscape;
    const auto paper = static_cast<DWORD>(Setting(ctx, Item::dmPaperSize));
    for (const PaperSides& row : kPapers)
        if (row.code == paper) {
            layout.shortSide = row.shortSide;
            layout.longSide = row.longSide;
        }
    // Any other paper (a custom size among them): the printer's paper geometry.
    const LONG width = Setting(ctx, Item::zdmDstPaperWidthDot);
    const LONG length = Setting(ctx, Item::zdmDstPaperLengthDot);
    if (layout.shortSide == 0 && width > 0 && length > 0) {
        layout.shortSide = std::min(width, length);
        layout.longSide = std::max(width, length);
    }
    if (Setting(ctx, Item::zdmFuncSelectNup) != 0) {
        const auto code = static_cast<DWORD>(Setting(ctx, Item::zdmNUPType));
        if ((code & kNupPoster) != 0) {
            const DWORD kind = code & 0xFF;
            layout.posterSheets = kind < std::size(kPosterSheets) ? kPosterSheets[kind] : 0;
        } else if (code != 0) {
            layout.pages = kNupPages[(code >> 5) & 3];
            if (layout.pages == 2) {
                layout.rightToLeft = (code & kNupOrderMask) == 2;
                layout.columnsFirst = (code & kNupOrderMask) == 3;
            } else {
                layout.rightToLeft = (code & kNupRightToLeft) != 0;
                layout.columnsFirst = (code & kNupOrderMask) == kNupColumns;
            }
        }
    }
    return layout;
}

BOOL UiSheetPreviewSettingChanged(SettingsContext* ctx) {
    if (ctx == nullptr) return FALSE;
    for (WORD id : {Item::dmOrientation, Item::dmPaperSize, Item::zdmDstPaperWidthDot, Item::zdmDstPaperLengthDot,
                    Item::zdmFuncSelectNup, Item::zdmNUPType})
        if (UiSettingChanged(ctx, id)) return TRUE;
    return FALSE;
}

BOOL UiDrawSheetPreview(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HDC dc, const RECT* rect) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr) return FALSE;
    if (dc != nullptr && rect == nullptr) dc = nullptr;
    HWND window = dc != nullptr ? nullptr : entry->window;
    if (dc == nullptr && window == nullptr) return FALSE;
    RECT area{};
    if (dc != nullptr)
        area = *rect;
    else
        GetClientRect(window, &area);
    const LONG areaW = area.right - area.left, areaH = area.bottom - area.top;
    if (areaW <= 0 || areaH <= 0) return FALSE;

    UiFrameState& frame = ctx->work->frame;
    if (dc != nullptr) frame.paintDC = dc;
    HDC target = dc != nullptr ? dc : UiGetControlDC(ctx, window);
    if (target == nullptr) return FALSE;
    UiBeginPictureBatch(ctx);
    RECT local = area;
    HDC composition = UiOpenPictureComposition(ctx, target, &local);
    BOOL drawn = FALSE;
    if (composition != nullptr) {
        Fill(composition, local, kWhite);
        const UiSheetLayout layout = UiReadSheetLayout(ctx);
        // The paper's name under the sheet, in the font of the page drawn on (a preset icon
        // draws the preview of another page into its own page).
        HWND parent = page != nullptr && page->window != nullptr ? page->window
                      : entry->window != nullptr                 ? GetParent(entry->window)
                                                                 : nullptr;
        auto font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
        HGDIOBJ oldFont = font != nullptr ? SelectObject(composition, font) : nullptr;
        const std::u16string name = PaperName(ctx);
        TEXTMETRICW metrics{};
        GetTextMetricsW(composition, &metrics);
        const LONG nameH = name.empty() ? 0 : metrics.tmHeight + kNameGap;
        // The sheet: its short side 50 pixels, its long side in the paper's proportion,
        // shrunk to the room the control leaves.
        const LONG shortSide = layout.shortSide > 0 ? layout.shortSide : 210;
        const LONG longSide = layout.longSide > 0 ? layout.longSide : 297;
        LONG sw = kSheetShortSide, sh = kSheetShortSide * longSide / shortSide;
        if (layout.landscape) std::swap(sw, sh);
        const LONG roomW = local.right - local.left - 4, roomH = local.bottom - local.top - 4 - nameH;
        if (sw > roomW || sh > roomH) {
            if (sw * roomH > sh * roomW) {
                sh = sh * roomW / sw;
                sw = roomW;
            } else {
                sw = sw * roomH / sh;
                sh = roomH;
            }
        }
        sw = std::max(sw, kMinimumSheetSide);
        sh = std::max(sh, kMinimumSheetSide);
        const LONG left = local.left + (local.right - local.left - sw) / 2;
        const LONG top = local.top + (local.bottom - local.top - sh - nameH) / 2;
        RECT sheet{left, top, left + sw, top + sh};
        DrawSheet(composition, sheet, layout);
        if (!name.empty()) {
            RECT line{local.left, sheet.bottom + kNameGap, local.right, sheet.bottom + nameH};
            SetTextColor(composition, RGB(0, 0, 0));
            SetBkMode(composition, TRANSPARENT);
            DrawTextW(composition, name.c_str(), static_cast<int>(name.size()), &line,
                      DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (oldFont != nullptr) SelectObject(composition, oldFont);
        // The stamp and the copy guard go over the sheet: the event names the sheet's size
        // and a rectangle centred on it.
        RECT lensArea = sheet;
        UiPictureLensEvent lens{entry, sw, sh, dc, &lensArea, 0};
        CfgDispatchEvent(ctx, kEventPictureLens, &lens);
        drawn = TRUE;
    }
    if (dc == nullptr) UiReleaseControlDC(ctx, window, target);
    if (dc != nullptr) {
        UiFlushPictureBatch(ctx, nullptr, rect);
        frame.paintDC = nullptr;
    } else {
        UiFlushPictureBatch(ctx, window, nullptr);
    }
    return drawn;
}
