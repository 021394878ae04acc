// Drawing shared by the owner-drawn kinds: text measuring, the DC a control paints into
// (the shared paint DC while a paint is served, else the window's own), the face of the
// owner-drawn push buttons and a solid rectangle, and the end of the frame's brushes.
#include <platform/windows.h>

#include "controls/control_kinds.h"
#include "qsvl/settings.h"

namespace {

// Style of the button face with two rings of 3-D edges.
constexpr DWORD kFaceStyleTwoRings = 2;
// Caption ids of the work record: none given (the button's own caption from its template, or
// "..." when it has none) and an empty caption.
constexpr WORD kCaptionOwn = 0;
constexpr WORD kCaptionEmpty = 0xFFFF;
constexpr int kCaptionChars = 256;

HDC SharedPaintDC(const SettingsContext* ctx) {
    return ctx != nullptr && ctx->work != nullptr ? static_cast<HDC>(ctx->work->frame.paintDC) : nullptr;
}

void Line(HDC dc, int color, POINT from, POINT via, POINT to) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, via.x, via.y);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// One ring of edges: top and left in one colour, bottom and right in the other.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    Line(dc, topLeft, {r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 1, r.top});
    Line(dc, bottomRight, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1});
}

// The filled triangle of a "<" or ">" caption inside the text rectangle.
void Triangle(HDC dc, RECT box, bool left, BOOL focused, COLORREF outline) {
    box.right -= 1;
    if (focused) box.left -= 1;
    const int side = box.right - box.left;
    const int middle = (box.top + box.bottom) / 2;
    box.top = middle - side / 2;
    box.bottom = box.top + side;
    POINT points[3];
    if (left)
        points[0] = {box.left, middle}, points[1] = {box.right, box.top}, points[2] = {box.right, box.bottom};
    else
        points[0] = {box.right, middle}, points[1] = {box.left, box.top}, points[2] = {box.left, box.bottom};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The caption the face shows: the string the caption table names; without a row the
// button's own text (its template caption), "..." only for a button that has none.
void LoadCaption(SettingsContext* ctx, HWND captionWindow, WCHAR* text) {
    const WORD id = ctx != nullptr && ctx->work != nullptr ? ctx->work->frame.buttonCaptionId : kCaptionOwn;
    text[0] = 0;
    if (id == kCaptionOwn) {
        if (GetWindowTextW(captionWindow, text, kCaptionChars) <= 0) lstrcpyW(text, u"...");
    } else if (id != kCaptionEmpty) {
        CfgLoadResourceText(ctx, id, text, kCaptionChars, TRUE);
    }
}

}  // namespace

BOOL UiMeasureText(HDC dc, LPCWSTR text, SIZE* size) {
    if (dc == nullptr || size == nullptr) return FALSE;
    if (text == nullptr) {
        TEXTMETRICW metrics{};
        if (!GetTextMetricsW(dc, &metrics)) return FALSE;
        size->cx = metrics.tmAveCharWidth;
        size->cy = metrics.tmHeight;
        return TRUE;
    }
    return GetTextExtentPoint32W(dc, text, lstrlenW(text), size);
}

HDC UiGetControlDC(SettingsContext* ctx, HWND window) {
    if (HDC shared = SharedPaintDC(ctx)) return shared;
    if (window == nullptr) return nullptr;
    HDC dc = GetDC(window);
    if (dc == nullptr) return nullptr;
    RECT client{};
    GetClientRect(window, &client);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    return dc;
}

void UiReleaseControlDC(SettingsContext* ctx, HWND window, HDC dc) {
    if (dc != nullptr && dc != SharedPaintDC(ctx)) ReleaseDC(window, dc);
}

int UiDrawButtonFace(SettingsContext* ctx, PageEntry* /*page*/, ControlEntry* /*entry*/, HWND captionWindow, HDC dc,
                     const RECT* rect, DWORD style, BOOL pressed, BOOL focused) {
    if (dc == nullptr || rect == nullptr) return 0;
    const COLORREF keptText = GetTextColor(dc);
    RECT face = *rect;

    // Background in the button-face colour; the DC's current pen draws the outline.
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, face.left, face.top, face.right, face.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);

    if (focused) InflateRect(&face, -1, -1);
    if (style == kFaceStyleTwoRings) {
        Ring(dc, face, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pressed ? COLOR_BTNFACE : COLOR_3DDKSHADOW);
        InflateRect(&face, -1, -1);
        Ring(dc, face, pressed ? COLOR_3DDKSHADOW : COLOR_BTNFACE, pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    }

    int width = 0;
    if (captionWindow != nullptr) {
        WCHAR text[kCaptionChars];
        LoadCaption(ctx, captionWindow, text);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(captionWindow, WM_GETFONT, 0, 0));
        HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        SIZE extent{};
        UiMeasureText(dc, text, &extent);
        width = extent.cx;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT textRect = face;
        textRect.top = face.top + (face.bottom - face.top - extent.cy) / 2;
        textRect.bottom = textRect.top + extent.cy;

        const bool left = lstrcmpW(text, u"<") == 0;
        if (left || lstrcmpW(text, u">") == 0) {
            Triangle(dc, textRect, left, focused, keptText);
        } else {
            constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
            if (!IsWindowEnabled(captionWindow)) {
                // Embossed: white one pixel right and down, grey in place.
                RECT shadow = textRect;
                OffsetRect(&shadow, 1, 1);
                SetTextColor(dc, RGB(255, 255, 255));
                DrawTextW(dc, text, -1, &shadow, kFormat);
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
                DrawTextW(dc, text, -1, &textRect, kFormat);
                SetTextColor(dc, keptText);
            } else {
                DrawTextW(dc, text, -1, &textRect, kFormat);
            }
        }
        SetBkMode(dc, oldMode);
        if (oldFont != nullptr) SelectObject(dc, oldFont);
    }

    if (focused) {
        InflateRect(&face, -2, -2);
        DrawFocusRect(dc, &face);
    }
    return width;
}

void UiFillSolidRect(HDC dc, const RECT* rect, COLORREF color) {
    if (dc == nullptr || rect == nullptr) return;
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void UiFreeFrameBrushes(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    UiFrameState& frame = ctx->work->frame;
    if (frame.buttonFaceBrush != nullptr) DeleteObject(frame.buttonFaceBrush);
    frame.buttonFaceBrush = nullptr;
}
