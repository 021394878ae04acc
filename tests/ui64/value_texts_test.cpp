// Painted tray texts, read as a person sees them: which parts of the static carry ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cycle_fixture.h"
#include "dialog_template_builder.h"
#include "drawn_rows.h"
#include "sheet_pages.h"
#include "settings/page_table.h"
#include "sheet/value_texts.h"

using namespace cycle_test;

namespace {

class TrayTextTest : public CycleTest {
protected:
    void SetUp() override {
        CycleTest::SetUp();
        init = Page(Page::QXD_IDD_DIALOG_INIT);
        Set(static_cast<WORD>(Item::zdmTray1Paper + 0), Resource::IDS_PAPERSIZE_A4);
        Set(static_cast<WORD>(Item::zdmTray1Media + 0), Resource::IDS_MEDIATYPE_NORMAL);
        Set(static_cast<WORD>(Item::zdmTray1Paper + 29), Resource::IDS_PAPERSIZE_A4);
        Set(static_cast<WORD>(Item::zdmTray1Paper + 2), Resource::IDS_PAPERSIZE_A4);
        Set(static_cast<WORD>(Item::zdmTray1Media + 29), Resource::IDS_MEDIATYPE_NORMAL);
    }

    ControlEntry* Static(WORD controlId, int width) {
        ControlEntry* e = Bind(init, controlId, u"STATIC", SS_LEFT);
        SetWindowTextW(e->window, u"Tray");
        SetWindowPos(e->window, nullptr, 0, 0, width, 24, SWP_NOMOVE | SWP_NOZORDER);
        PlatPumpMessages();
        UpdateWindow(init->window);
        return e;
    }
    std::u16string Text(UINT id) {
        WCHAR buffer[261] = {};
        CfgLoadResourceText(ctx, id, buffer, 261, FALSE);
        return buffer;
    }
    static int Width(HWND w, const std::u16string& text) {
        HDC dc = GetDC(w);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ReleaseDC(w, dc);
        return size.cx;
    }
    static int TextHeight(HWND w) {
        HDC dc = GetDC(w);
        SIZE size{};
        GetTextExtentPoint32W(dc, u"Tray", 4, &size);
        ReleaseDC(w, dc);
        return size.cy;
    }
    // Columns [x0, x1) of the static hold a pixel other than the face colour.
    static bool Ink(HWND w, int x0, int x1) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        bool ink = false;
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < r.right && !ink; ++x)
            for (int y = 0; y < r.bottom && !ink; ++y) ink = GetPixel(dc, x, y) != face;
        ReleaseDC(w, dc);
        return ink;
    }
    // Whether a pixel of the colour lies in the static, or in its columns x0 to x1.
    static bool HasColour(HWND w, COLORREF colour, int x0 = 0, int x1 = INT_MAX) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        bool found = false;
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < r.right && !found; ++x)
            for (int y = 0; y < r.bottom && !found; ++y) found = GetPixel(dc, x, y) == colour;
        ReleaseDC(w, dc);
        return found;
    }
    // Per column of the static: 1 when it holds text ink (black or its grey edge), 2 when it
    // holds coloured ink (the picture), 0 when it is bare face.
    static std::vector<int> Columns(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF text = GetSysColor(COLOR_MENUTEXT);
        std::vector<int> out(static_cast<size_t>(r.right), 0);
        for (int x = 0; x < r.right; ++x)
            for (int y = 0; y < r.bottom; ++y) {
                const COLORREF c = GetPixel(dc, x, y);
                if (c == face) continue;
                const bool grey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
                out[static_cast<size_t>(x)] |= grey || c == text ? 1 : 2;
            }
        ReleaseDC(w, dc);
        return out;
    }
    // The static's pixels, top row first.
    static std::vector<COLORREF> Pixels(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        std::vector<COLORREF> out;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(w, dc);
        return out;
    }
    // What the static would show with each text drawn alone at its column, vertically centred,
    // in the page's font on the button face: the line as its parts are placed.
    std::vector<COLORREF> Placed(HWND w, const std::vector<std::pair<int, std::u16string>>& texts) {
        RECT r{};
        GetClientRect(w, &r);
        HDC screen = GetDC(w);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(init->window, WM_GETFONT, 0, 0)));
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        for (const auto& [x, text] : texts) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            RECT clip{x, 0, r.right, r.bottom};
            ExtTextOutW(dc, x, (r.bottom - size.cy) / 2, ETO_CLIPPED, &clip, text.c_str(),
                        static_cast<UINT>(text.size()), nullptr);
        }
        std::vector<COLORREF> out;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(w, screen);
        return out;
    }
    static void Blacken(HWND w) {
        BlackenClient(w);
        InvalidateRect(w, nullptr, FALSE);  // as the paint request that follows would find it
    }

    PageEntry* init = nullptr;
};

}  // namespace

TEST_F(TrayTextTest, TheTableNamesEachTrayStaticOnce) {
    int rows = 0;
    std::set<WORD> seen;
    for (const UiTrayTextRow* row = UiGetTrayTextTable(); row->controlId != 0; ++row, ++rows) {
        EXPECT_TRUE(seen.insert(row->controlId).second) << row->controlId;
        EXPECT_TRUE(row->trayIndex <= 4 || row->trayIndex >= 25) << row->controlId;
        // Those of the page table are statics.
        if (const ControlEntry* e = CfgFindControlByCtrlId(ctx, nullptr, row->controlId))
            EXPECT_EQ(e->controlKind, 1u) << row->controlId;
    }
    EXPECT_EQ(rows, 58);
    struct Spot {
        WORD control;
        SHORT tray;
    };
    for (const Spot& s : {Spot{2410, 0}, Spot{2411, 28}, Spot{2540, 27}, Spot{2770, 4}, Spot{2811, 29}}) {
        const UiTrayTextRow* row = UiFindTrayTextRow(s.control);
        ASSERT_NE(row, nullptr) << s.control;
        EXPECT_EQ(row->trayIndex, s.tray) << s.control;
    }
    EXPECT_EQ(UiFindTrayTextRow(2001), nullptr);
}

// A full line reads "Tray: A4 (210 x 297 mm)", the orientation picture, then "/Plain paper";
// the other modes and tray 29 leave their parts out. A tray without a named media still ends
// with "/" after its picture.
TEST_F(TrayTextTest, ModesAndTheTrayWithoutMediaDrawTheirParts) {
    ControlEntry* tray = Static(2410, 400);
    const std::u16string name = u"Tray" + Text(854);
    const int nameWidth = Width(tray->window, name);
    const int paperWidth = Width(tray->window, Text(Resource::IDS_PAPERSIZE_A4));
    const int mediaWidth = Width(tray->window, u"/" + Text(Resource::IDS_MEDIATYPE_NORMAL));
    const int height = TextHeight(tray->window);
    ASSERT_GT(paperWidth, 0);
    const int afterPaper = nameWidth + paperWidth;
    // The picture is one text height wide, right after the paper; the media part follows it.
    const int afterPicture = afterPaper + height;
    const int afterMedia = afterPicture + mediaWidth;
    const int slashWidth = Width(tray->window, u"/");
    struct Case {
        const char* name;
        LONG tray;
        DWORD mode;
        int inkUpTo;     // last column that may carry ink
        bool mediaText;  // text ink where the media follows the paper
    };
    const Case cases[] = {
        {"full line", 0, kUiTrayTextFull, afterMedia, true},
        {"without media", 0, kUiTrayTextNoMedia, afterPicture, false},
        {"tray name alone", 0, kUiTrayTextName, Width(tray->window, u"Tray") + 1, false},
        {"tray 29 shows name and paper only", 29, kUiTrayTextFull, afterPaper + 1, false},
        // Tray 2 holds paper but no named media: "/" still follows the picture.
        {"a tray without media", 2, kUiTrayTextFull, afterPicture + slashWidth, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blacken(tray->window);
        EXPECT_EQ(UiPaintTrayText(ctx, init, tray, WM_PAINT, c.tray, c.mode), 1);
        EXPECT_TRUE(Ink(tray->window, 0, 8));                // the tray name
        EXPECT_FALSE(Ink(tray->window, c.inkUpTo + 1, 400));  // nothing after the parts
        // The media part stands beyond the picture's room.
        EXPECT_EQ(Ink(tray->window, afterPicture + 1, afterMedia), c.mediaText);
    }
    // The three entries give the three modes.
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueTextPlain(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_FALSE(Ink(tray->window, Width(tray->window, u"Tray") + 2, 400));
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueTextAlt(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_FALSE(Ink(tray->window, afterPicture + 1, 400));
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueText(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_TRUE(Ink(tray->window, afterPicture + 1, afterMedia));
}

TEST_F(TrayTextTest, ALongPaperNameLeavesTheMediaAndPictureTheirRoom) {
    ControlEntry* probe = Static(2412, 400);
    const int nameWidth = Width(probe->window, u"Tray" + Text(854));
    const int mediaWidth = Width(probe->window, u"/" + Text(Resource::IDS_MEDIATYPE_NORMAL));
    const int height = TextHeight(probe->window);
    const int paperWidth = Width(probe->window, Text(Resource::IDS_PAPERSIZE_A4));
    const int room = paperWidth / 2;  // half the paper name fits
    const int width = nameWidth + room + height + mediaWidth;
    ControlEntry* tray = Static(2410, width);
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueText(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_TRUE(Ink(tray->window, nameWidth, nameWidth + room));  // the shortened paper name
    // The media part keeps its whole room at the line's end, after the picture's.
    EXPECT_TRUE(Ink(tray->window, width - mediaWidth / 2, width));
}

// The line's words go grey: the tray and paper before the feed picture and the media after it.
// The picture keeps its own colours, so its square is left out.
TEST_F(TrayTextTest, ADisabledStaticIsGrey) {
    ControlEntry* tray = Static(2410, 400);
    const int afterPaper = Width(tray->window, u"Tray" + Text(854)) + Width(tray->window, Text(Resource::IDS_PAPERSIZE_A4));
    const int afterPicture = afterPaper + TextHeight(tray->window);
    const auto inWords = [&](COLORREF colour) {
        return std::pair{HasColour(tray->window, colour, 0, afterPaper),
                         HasColour(tray->window, colour, afterPicture, INT_MAX)};
    };
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueText(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_EQ(inWords(GetSysColor(COLOR_MENUTEXT)), std::pair(true, true));
    EnableWindow(tray->window, FALSE);
    Blacken(tray->window);
    EXPECT_EQ(UiPaintValueText(ctx, init, tray, WM_PAINT, 0), 1);
    EXPECT_EQ(inWords(GetSysColor(COLOR_GRAYTEXT)), std::pair(true, true));
    EXPECT_EQ(inWords(GetSysColor(COLOR_MENUTEXT)), std::pair(false, false));
}

TEST_F(TrayTextTest, EraseRequests) {
    ControlEntry* first = Static(2410, 300);
    ControlEntry* second = Static(2412, 300);
    // With no control, an erase paints the first tray static of the page that is shown.
    first->stateFlags = 1;
    Blacken(first->window);
    Blacken(second->window);
    EXPECT_EQ(UiPaintLinkedText(ctx, init, nullptr, WM_ERASEBKGND), 1);
    EXPECT_TRUE(HasColour(first->window, RGB(0, 0, 0)));
    EXPECT_FALSE(Ink(second->window, 250, 300));
    EXPECT_EQ(UiPaintLinkedText(ctx, init, nullptr, WM_PAINT), 0);

    // A hidden control, or one without row, answers 0; an erase of a control posts a paint.
    EXPECT_EQ(UiPaintLinkedText(ctx, init, first, WM_PAINT), 0);
    ControlEntry* other = Bind(init, 2, u"BUTTON", BS_PUSHBUTTON);
    EXPECT_EQ(UiPaintLinkedText(ctx, init, other, WM_PAINT), 0);
    PlatPumpMessages();
    MSG msg{};
    ASSERT_FALSE(PeekMessageW(&msg, second->window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(UiPaintLinkedText(ctx, init, second, WM_ERASEBKGND), 1);
    ASSERT_TRUE(PeekMessageW(&msg, second->window, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, second->window);
    EXPECT_EQ(UiPaintTrayText(ctx, init, second, WM_SIZE, 0, kUiTrayTextFull), 0);
}

// The orientation picture stands between the paper and the media part: no coloured ink among
// the words before it, none beyond its text-height room, and the media's words after it.
TEST_F(TrayTextTest, ThePictureStandsBetweenThePaperAndTheMedia) {
    struct Case {
        WORD control;
        LONG tray;
        int width;
    };
    for (const Case& c : {Case{2410, 0, 400}, Case{2413, 2, 400}, Case{2412, 0, 300}}) {
        SCOPED_TRACE(c.control);
        Set(static_cast<WORD>(Item::zdmTray1Media + c.tray), Resource::IDS_MEDIATYPE_NORMAL);
        ControlEntry* tray = Static(c.control, c.width);
        const int paperEnd = Width(tray->window, u"Tray" + Text(854)) + Width(tray->window, Text(Resource::IDS_PAPERSIZE_A4));
        const int height = TextHeight(tray->window);
        const int mediaEnd = paperEnd + height + Width(tray->window, u"/" + Text(Resource::IDS_MEDIATYPE_NORMAL));
        Blacken(tray->window);
        ASSERT_EQ(UiPaintTrayText(ctx, init, tray, WM_PAINT, c.tray, kUiTrayTextFull), 1);
        const std::vector<int> ink = Columns(tray->window);
        bool mediaInk = false;
        for (int x = 0; x < c.width; ++x) {
            const int k = ink[static_cast<size_t>(x)];
            if (x < paperEnd || x >= paperEnd + height)
                EXPECT_NE(k, 2) << "coloured ink outside the picture's room at column " << x;
            if (x >= paperEnd + height && x < mediaEnd && k == 1) mediaInk = true;
            if (x >= mediaEnd) EXPECT_EQ(k, 0) << "ink after the line at column " << x;
        }
        EXPECT_TRUE(mediaInk) << "the media part follows the picture";
    }
}

// The words stand where they belong: the name and paper from the left, then the picture's room
// of one text height, then "/" and the media; every pixel outside the picture's room is that
// of the words drawn alone at those places.
TEST_F(TrayTextTest, TheWordsStandAtTheirPlaces) {
    struct Case {
        const char* what;
        DWORD mode;
        bool media;
    };
    for (const Case& c : {Case{"full line", kUiTrayTextFull, true}, Case{"without media", kUiTrayTextNoMedia, false}}) {
        SCOPED_TRACE(c.what);
        ControlEntry* tray = Static(2410, 400);
        const std::u16string name = u"Tray" + Text(854);
        const std::u16string paper = Text(Resource::IDS_PAPERSIZE_A4);
        const int paperLeft = Width(tray->window, name);
        const int pictureLeft = paperLeft + Width(tray->window, paper);
        const int height = TextHeight(tray->window);
        std::vector<std::pair<int, std::u16string>> texts{{0, name}, {paperLeft, paper}};
        if (c.media) texts.emplace_back(pictureLeft + height, u"/" + Text(Resource::IDS_MEDIATYPE_NORMAL));
        Blacken(tray->window);
        ASSERT_EQ(UiPaintTrayText(ctx, init, tray, WM_PAINT, 0, c.mode), 1);
        const std::vector<COLORREF> painted = Pixels(tray->window);
        const std::vector<COLORREF> placed = Placed(tray->window, texts);
        ASSERT_EQ(painted.size(), placed.size());
        int differing = 0;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            const int x = static_cast<int>(i % 400);
            if (x >= pictureLeft && x < pictureLeft + height) continue;
            if (painted[i] != placed[i] && ++differing <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << i / 400 << ") differs";
        }
        EXPECT_EQ(differing, 0);
    }
}

// A tray line stands on the button face whatever its parent shows behind its statics (the tab
// body on a page of a sheet, the button face on a plain dialog): beside the words and between
// them.
TEST_F(TrayTextTest, TheLineStandsOnTheButtonFace) {
    struct Case {
        const char* where;
        DWORD texture;
        bool tabBody;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const Case& c : {Case{"a sheet's page", ETDT_ENABLETAB, true}, Case{"a plain dialog", ETDT_DISABLE, false}}) {
        SCOPED_TRACE(c.where);
        // The line's static on a dialog of the dialog manager, which answers its statics'
        // colour by the dialog's texture.
        const TemplateBuilder plain(WS_POPUP | WS_VISIBLE | DS_SETFONT, 300, 60, u"Tray lines");
        HWND dialog = CreateDialogIndirectParamW(nullptr, plain.Get(), nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(EnableThemeDialogTexture(dialog, c.texture), S_OK);
        const COLORREF background = face;
        if (c.tabBody) ASSERT_NE(PageBackground(), face) << "themes are on in this fixture";
        ControlEntry* tray = Static(2410, 400);
        SetParent(tray->window, dialog);
        SetWindowPos(tray->window, nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        const int wordsEnd = Width(tray->window, u"Tray" + Text(854));
        Blacken(tray->window);
        ASSERT_EQ(UiPaintTrayText(ctx, init, tray, WM_PAINT, 0, kUiTrayTextFull), 1);
        RECT r{};
        GetClientRect(tray->window, &r);
        EXPECT_EQ(WindowPixel(tray->window, r.right - 2, r.bottom / 2), background) << "beside the line's end";
        EXPECT_EQ(WindowPixel(tray->window, wordsEnd / 2, 0), background) << "above the words";
        // The top row of the words' cell (room above the letters) shows the text's own
        // background, which is the line's too.
        const int cellTop = (r.bottom - TextHeight(tray->window)) / 2;
        for (int x = 0; x < wordsEnd; ++x)
            ASSERT_EQ(WindowPixel(tray->window, x, cellTop), background) << "in the words' cell at column " << x;
        SetParent(tray->window, init->window);
        DestroyWindow(dialog);
    }
}
