// How the dialog manager and the standard buttons and statics paint themselves, plainly and
// from their state, in the system colours: the dialog background (WM_CTLCOLORDLG), push
// buttons (3-D frame, default frame, pushed state, focus rectangle, text with '&' prefixes),
// check boxes and radio buttons with their marks, group boxes, the static styles, the frame
// and caption of a top-level window, and WM_DRAWITEM for owner-drawn ones. Colours come from
// the parent through WM_CTLCOLOR* as Windows asks for them.
#include "user_internal.h"

#include <platform/gdi.h>
#include <platform/resources.h>

#include <string>

using namespace plat::user;

namespace {

// The painters take this as the full outer size: a dot inset by 4 on each side is left with 5
// pixels, and the tick is placed by fixed offsets, so changing the size means changing those too.
constexpr int kBox = 13;  // check box and radio button size in pixels

// The window's text, at most 511 characters because the buffer's last place holds the terminator;
// longer text is cut. A negative length counts as empty.
std::u16string TextOf(HWND hwnd) {
    WCHAR buffer[512] = {};
    const int n = GetWindowTextW(hwnd, buffer, 512);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// The brush belongs to the system and must not be deleted here. As with any FillRect, the right
// column and bottom row of the rectangle stay unpainted.
void Fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// Both end points are painted, hence the + 1 against FillRect's exclusive edges: (0,0) to (9,0)
// fills {0,0,10,1}, ten pixels. Ends may come in either order, but the line must be horizontal or
// vertical, since a slanted one would fill its whole bounding box.
void Line(HDC dc, int x0, int y0, int x1, int y1, int colour) {
    RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    Fill(dc, r, colour);
}

// A rectangle's outline of one pixel: top and left in one colour, bottom and right in another.
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    Line(dc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(dc, r.left, r.top, r.left, r.bottom - 1, topLeft);
    // Drawn after the top and left, so the second colour owns the two shared corners: in
    // {0,0,10,10} these are the pixels (9,0) and (0,9).
    Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, bottomRight);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
}

// The parent is asked first, and an answer of 0, or having no parent, falls back to the default
// procedure. The handler may also set the text colour in the DC, so callers apply their own
// SetTextColor afterwards. The result can be null and is not the caller's to delete.
HBRUSH AskColour(HWND hwnd, UINT message, HDC dc) {
    HWND parent = GetParent(hwnd);
    LRESULT brush = 0;
    if (parent) brush = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    if (brush == 0) brush = DefWindowProcW(hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    return reinterpret_cast<HBRUSH>(brush);
}

// Without a font of its own the control keeps whatever the DC has selected. The painters ignore
// the returned old font and rely on RestoreDC to bring it back.
HGDIOBJ UseFont(HWND hwnd, HDC dc) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    return font ? SelectObject(dc, font) : nullptr;
}

// The two low bits are one check value, not separate flags, so they are compared as a whole:
// indeterminate (2) does not report ODS_CHECKED.
UINT DrawState(HWND hwnd, LRESULT state) {
    UINT s = 0;
    if (state & BST_PUSHED) s |= ODS_SELECTED;
    if (state & BST_FOCUS) s |= ODS_FOCUS;
    if ((state & 3) == BST_CHECKED) s |= ODS_CHECKED;
    if (!IsWindowEnabled(hwnd)) s |= ODS_DISABLED;
    return s;
}

// The structure lives on this stack frame, which is enough because SendMessageW returns only after
// the parent has handled it. Without a parent nothing is drawn. The DC is handed over as it came,
// without the control's font and without a SaveDC around it.
void OwnerDraw(HWND hwnd, HDC dc, UINT type, UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = type;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    d.itemID = 0;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.hwndItem = hwnd;
    d.hDC = dc;
    GetClientRect(hwnd, &d.rcItem);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// Each layer is inset from the one before. For a default button of 75 by 23, the outer frame
// leaves r as {1,1,74,22}, the text gets {3,3,72,20} and the focus rectangle is {4,4,71,19}. Check
// boxes and radio buttons with BS_PUSHLIKE are drawn here too.
void PaintPush(HWND hwnd, HDC dc, const RECT& client, bool isDefault, bool pushed, bool focus) {
    // The parent hears of the paint (WM_CTLCOLORBTN), but a push button's face is the button
    // face whatever brush it answers: the face fills the whole button, and a page's tab body
    // must not show through it.
    AskColour(hwnd, WM_CTLCOLORBTN, dc);
    Fill(dc, client, COLOR_BTNFACE);
    RECT r = client;
    if (isDefault) {  // the default button's extra frame
        Edge(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        InflateRect(&r, -1, -1);
    }
    if (pushed) {
        Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
        Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        Edge(dc, inner, COLOR_BTNFACE, COLOR_BTNSHADOW);
    }
    RECT text = r;
    InflateRect(&text, -2, -2);
    // Only the label moves when pressed; the focus rectangle is taken from r and stays where it
    // was.
    if (pushed) OffsetRect(&text, 1, 1);
    const std::u16string label = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // Set after the parent was asked, so a text colour the parent chose does not reach a push
    // button.
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focus) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

void PaintCheck(HWND hwnd, HDC dc, const RECT& client, DWORD style, LRESULT state) {
    const DWORD type = style & BS_TYPEMASK;
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    HBRUSH back = AskColour(hwnd, WM_CTLCOLORSTATIC, dc);
    // The whole client area is filled first because the label is drawn transparently over it; a
    // null brush falls back to the button face.
    FillRect(dc, &client, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    // The client rectangle starts at 0, so its bottom is its height: at 20 pixels the box begins
    // at (20 - 13) / 2 = 3.
    const int top = (client.bottom - kBox) / 2;
    const int left = leftText ? client.right - kBox : 0;
    RECT box{left, top, left + kBox, top + kBox};
    const int check = static_cast<int>(state & 3);
    const bool pushed = (state & BST_PUSHED) != 0;
    const int boxFill = pushed || !IsWindowEnabled(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW;
    if (radio) {
        // Stock pen and system brushes need no deletion, only deselection. The previous pair is
        // put back below, whether or not the dot was drawn.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(boxFill));
        SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (check) {
            SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
            SetDCPenColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    } else {
        Fill(dc, box, boxFill);
        Edge(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        RECT inner = box;
        InflateRect(&inner, -1, -1);
        Edge(dc, inner, COLOR_3DDKSHADOW, COLOR_BTNFACE);
        if (check) {
            // A tick of three strokes; grey when indeterminate.
            const int colour = check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
            // Inside the 13-pixel box the strokes go down from (3,5) to (5,7), then up from (6,6)
            // to (9,3). Repeated for three rows, they cover columns 3 to 9 and rows 3 to 9, which
            // leaves a margin of 3 on every side.
            const int x = box.left + 3;
            const int y = box.top + 5;
            const COLORREF ink = GetSysColor(colour);
            for (int dy = 0; dy < 3; ++dy) {
                for (int i = 0; i <= 2; ++i) SetPixel(dc, x + i, y + i + dy, ink);
                for (int i = 1; i <= 4; ++i) SetPixel(dc, x + 2 + i, y + 2 - i + dy, ink);
            }
        }
    }
    // Four pixels separate box and label. In a client 100 wide the text runs from 17 to 100, or
    // from 0 to 83 with BS_LEFTTEXT, where the box takes 87 to 100.
    RECT text = client;
    if (leftText)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    const std::u16string label = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    // An enabled control keeps the text colour the parent may have set while answering AskColour.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_VCENTER | DT_SINGLELINE;
    // Replaces the format rather than adding to it, because DT_VCENTER works only together with
    // DT_SINGLELINE.
    if (style & BS_MULTILINE) format = DT_WORDBREAK;
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, format);
    if (state & BST_FOCUS) {
        // DT_CALCRECT draws nothing and overwrites its rectangle with the text's size, so a copy
        // is measured. The height is then centred with a pixel to spare: 16 pixels of text in a
        // client of 20 give top 1 and bottom 19.
        RECT f = text;
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &f, format | DT_CALCRECT);
        f.top = (client.bottom - (f.bottom - f.top)) / 2 - 1;
        f.bottom = client.bottom - f.top;
        f.left -= 1;
        f.right += 1;
        DrawFocusRect(dc, &f);
    }
}

// The inside of the box is not filled; only the strip behind the caption is erased. The font must
// already be selected, since its height decides where the frame's top line runs: a height of 16
// puts it at row 8, through the middle of the caption.
void PaintGroup(HWND hwnd, HDC dc, const RECT& client) {
    HBRUSH back = AskColour(hwnd, WM_CTLCOLORSTATIC, dc);
    const std::u16string label = TextOf(hwnd);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int lineY = tm.tmHeight / 2;
    // An etched frame: shadow, then highlight one pixel in.
    RECT frame{client.left, client.top + lineY, client.right - 1, client.bottom - 1};
    // The shadow frame stops one pixel short at the right and bottom, so that the highlight,
    // shifted by one, still fits. In a client of 100 by 60 the shadow ends at column 98 and row
    // 58, the highlight at column 99 and row 59.
    Edge(dc, frame, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    RECT light{frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1};
    Line(dc, light.left, light.top, light.right - 2, light.top, COLOR_BTNHIGHLIGHT);
    Line(dc, light.left, light.top, light.left, light.bottom - 2, COLOR_BTNHIGHLIGHT);
    Line(dc, light.left - 1, light.bottom - 1, light.right - 1, light.bottom - 1, COLOR_BTNHIGHLIGHT);
    Line(dc, light.right - 1, light.top - 1, light.right - 1, light.bottom - 1, COLOR_BTNHIGHLIGHT);
    if (label.empty()) return;
    RECT text{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
    // Measured on a copy so that the erased strip is only as wide as the caption plus 2 pixels on
    // each side, and never passes the text area's right edge.
    RECT measured = text;
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    measured.left -= 2;
    measured.right = std::min(measured.right + 2, text.right);
    FillRect(dc, &measured, back ? back : GetSysColorBrush(COLOR_BTNFACE));  // the caption breaks the frame
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE);
}

void PaintImage(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(hwnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // The type check skips a handle that is no longer a bitmap. The bitmap is only borrowed from
    // the control and is not deleted here.
    if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP) return;
    BITMAP bm{};
    GetObjectW(bitmap, sizeof(bm), &bm);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    int x = 0;
    int y = 0;
    if (style & SS_CENTERIMAGE) {
        // A bitmap larger than the control gives a negative offset and is cropped evenly: 80
        // pixels in a client of 50 start at -15. It is never scaled.
        x = (client.right - bm.bmWidth) / 2;
        y = (client.bottom - bm.bmHeight) / 2;
    }
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that DC is deleted, since it can be selected
    // into only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

namespace plat::user {

// The dialog itself is asked, not its parent, and the default colour steps in when it answers
// null. FALSE means that nothing was erased.
BOOL EraseDialogBackground(HWND dialog, HDC dc) {
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(dialog)));
    if (brush == nullptr) brush = DefaultControlColor(WM_CTLCOLORDLG, dc);
    RECT client{};
    if (brush == nullptr || !GetClientRect(dialog, &client)) return FALSE;
    return FillRect(dc, &client, brush) ? TRUE : FALSE;
}

void PaintButton(HWND hwnd, HDC dc) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (type == BS_OWNERDRAW) {
        OwnerDraw(hwnd, dc, ODT_BUTTON, DrawState(hwnd, state));
        return;
    }
    // Font, colours and background mode set by the painters, or by the parent while answering a
    // colour message, are all undone by the RestoreDC at the end, so no case may return early.
    const int saved = SaveDC(dc);
    UseFont(hwnd, dc);
    switch (type) {
        case BS_GROUPBOX: PaintGroup(hwnd, dc, client); break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            // A checked push-like button looks held down; an indeterminate one (2) shares no bit
            // with the mask and looks raised.
            if (style & BS_PUSHLIKE)
                PaintPush(hwnd, dc, client, false, (state & (BST_PUSHED | BST_CHECKED)) != 0, (state & BST_FOCUS) != 0);
            else
                PaintCheck(hwnd, dc, client, style, state);
            break;
        default:
            PaintPush(hwnd, dc, client, type == BS_DEFPUSHBUTTON, (state & BST_PUSHED) != 0, (state & BST_FOCUS) != 0);
            break;
    }
    RestoreDC(dc, saved);
}

void PaintStatic(HWND hwnd, HDC dc) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (type == SS_OWNERDRAW) {
        OwnerDraw(hwnd, dc, ODT_STATIC, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        return;
    }
    const int saved = SaveDC(dc);
    UseFont(hwnd, dc);
    switch (type) {
        case SS_BLACKRECT: Fill(dc, client, COLOR_WINDOWFRAME); break;
        case SS_GRAYRECT: Fill(dc, client, COLOR_BACKGROUND); break;
        case SS_WHITERECT: Fill(dc, client, COLOR_WINDOW); break;
        case SS_BLACKFRAME: Edge(dc, client, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME); break;
        case SS_GRAYFRAME: Edge(dc, client, COLOR_BACKGROUND, COLOR_BACKGROUND); break;
        case SS_WHITEFRAME: Edge(dc, client, COLOR_WINDOW, COLOR_WINDOW); break;
        // The etched lines occupy two rows, or two columns, at the top or left of the control; the
        // rest of the client area is left untouched.
        case SS_ETCHEDHORZ:
            Line(dc, client.left, client.top, client.right - 1, client.top, COLOR_BTNSHADOW);
            Line(dc, client.left, client.top + 1, client.right - 1, client.top + 1, COLOR_BTNHIGHLIGHT);
            break;
        case SS_ETCHEDVERT:
            Line(dc, client.left, client.top, client.left, client.bottom - 1, COLOR_BTNSHADOW);
            Line(dc, client.left + 1, client.top, client.left + 1, client.bottom - 1, COLOR_BTNHIGHLIGHT);
            break;
        case SS_ETCHEDFRAME: {
            RECT outer{client.left, client.top, client.right - 1, client.bottom - 1};
            Edge(dc, outer, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
            RECT inner{client.left + 1, client.top + 1, client.right, client.bottom};
            Edge(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT);
            break;
        }
        case SS_BITMAP: {
            HBRUSH back = AskColour(hwnd, WM_CTLCOLORSTATIC, dc);
            if (back) FillRect(dc, &client, back);
            PaintImage(hwnd, dc, client, style);
            break;
        }
        case SS_ICON:
        case SS_ENHMETAFILE: {
            // Icons and metafiles have no pictures in this window system: the background only.
            HBRUSH back = AskColour(hwnd, WM_CTLCOLORSTATIC, dc);
            if (back) FillRect(dc, &client, back);
            break;
        }
        default: {  // the text styles
            HBRUSH back = AskColour(hwnd, WM_CTLCOLORSTATIC, dc);
            if (back) FillRect(dc, &client, back);
            // SS_SIMPLE replaces this start value and so loses tab expansion, while the other text
            // styles add to it.
            UINT format = DT_EXPANDTABS;
            if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
            else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
            else if (type == SS_SIMPLE) format = DT_SINGLELINE;
            else if (type == SS_LEFTNOWORDWRAP) format |= 0;
            else format |= DT_WORDBREAK;
            if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
            // Vertical centring needs a single line, so wrapping is dropped but the horizontal
            // alignment stays: SS_CENTER ends up centred both ways.
            if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
            // The ellipsis styles are values of a two-bit field, and SS_WORDELLIPSIS has both bits
            // set, so each is compared for equality instead of tested as a flag.
            if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
            if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS;
            if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS) format |= DT_WORD_ELLIPSIS;
            SetBkMode(dc, TRANSPARENT);
            if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            const std::u16string label = TextOf(hwnd);
            RECT text = client;
            DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, format);
            break;
        }
    }
    RestoreDC(dc, saved);
}

void PaintNonClient(HWND hwnd) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT insets{};
    FrameInsets(style, exStyle, insets);
    const int menuBar = MenuBarHeight(hwnd);
    insets.top += menuBar;
    // Without frame, caption or menu bar there is nothing to paint, and no DC is taken.
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    const RECT whole{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    const int saved = SaveDC(dc);
    // The frame in the face colour with a raised edge; the caption bar with the title.
    const RECT client{insets.left, insets.top, whole.right - insets.right, whole.bottom - insets.bottom};
    // In window coordinates, the top and bottom bands span the full width and the side bands only
    // the client's height, so the client area is never touched. Scroll bars, menu bar and caption
    // are painted over the bands afterwards.
    const RECT bands[] = {{0, 0, whole.right, client.top},
                          {0, client.bottom, whole.right, whole.bottom},
                          {0, client.top, client.left, client.bottom},
                          {client.right, client.top, whole.right, client.bottom}};
    for (const RECT& b : bands) Fill(dc, b, COLOR_BTNFACE);
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
        Edge(dc, whole, COLOR_BTNFACE, COLOR_3DDKSHADOW);
        RECT inner = whole;
        InflateRect(&inner, -1, -1);
        Edge(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
    PaintWindowScrollBars(hwnd, dc);
    if (menuBar > 0) PaintMenuBar(hwnd, dc, RECT{client.left, client.top - menuBar, client.right, client.top});
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain
    // border alone gets no caption bar.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int height = GetSystemMetrics(SM_CYCAPTION);
        // The bar sits above the menu bar with one row of face colour between them. With
        // client.top 45, a menu bar of 20 and a caption height of 18, it fills rows 7 to 23 and
        // the menu starts at 25.
        RECT bar{client.left, client.top - menuBar - height, client.right, client.top - menuBar - 1};
        Fill(dc, bar, COLOR_ACTIVECAPTION);
        // The caption in the window's own font (a dialog's font), bold.
        HFONT font = nullptr;
        if (auto own = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0))) {
            LOGFONTW lf{};
            if (GetObjectW(own, sizeof(lf), &lf)) {
                lf.lfWeight = FW_BOLD;
                font = CreateFontIndirectW(&lf);
            }
        }
        if (font) SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        const std::u16string title = TextOf(hwnd);
        RECT text = bar;
        text.left += 4;
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        // Restoring comes before DeleteObject because a font still selected into a DC must not be
        // deleted. Only the bold copy is deleted; the window's own font is left alone.
        RestoreDC(dc, saved);
        if (font) DeleteObject(font);
    } else {
        RestoreDC(dc, saved);
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace plat::user
