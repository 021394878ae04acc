// The copy-protection dialog as a person uses it: the printed sheet and its copy show the
// background pattern and the hidden text as they are set (colour, density, copy guard, angle),
// as the dialog's fields change; the top row shows one picture of each sheet; and no dialog of
// the pattern or the stamps offers a box that no setting keeps.
#include <platform/gdi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawn_rows.h"
#include "module_fixture.h"

namespace {

// The sheets' pictures: the portrait page, 50 x 69 pixels at their control's top left, framed;
// the pattern and the hidden text are drawn inside the frame, from (1, 1) to (49, 68).
constexpr LONG kPageWidth = 50;
constexpr LONG kPageHeight = 69;

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class CopyProtectionDialogTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }

    void SetUp() override {
        ModuleTest::SetUp();
        SetValue(Item::zdmFuncSelectCopyProtect, 1);
        dialog_ = OpenPage(Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        PlatPumpMessages();
        text_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR);
        copy_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW);
        printed_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW);
        density_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY);
        angle_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE);
        size_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE);
        guard_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD);
        colour_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR);
        ASSERT_NE(text_, nullptr);
        ASSERT_NE(copy_, nullptr);
        ASSERT_NE(colour_, nullptr);
        ASSERT_NE(printed_, nullptr);
        ASSERT_NE(density_, nullptr);
        ASSERT_NE(angle_, nullptr);
        ASSERT_NE(size_, nullptr);
        ASSERT_NE(guard_, nullptr);
    }

    // A box's whole text replaced by typing, as a person selects it and types over it.
    static void Type(HWND box, const std::u16string& text) {
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        if (text.empty())
            PlatPressKey(VK_BACK);
        else
            PlatTypeText(text);
        PlatPumpMessages();
    }

    // The page of a sheet's picture as the window shows it now (nothing is painted on purpose:
    // the dialog keeps its previews up to date itself), row by row.
    static std::vector<COLORREF> Page(HWND picture) {
        PlatPumpMessages();
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(picture);
        for (LONG y = 1; y < kPageHeight - 1; ++y)
            for (LONG x = 1; x < kPageWidth - 1; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(picture, dc);
        return pixels;
    }

    HWND dialog_ = nullptr;
    HWND text_ = nullptr;
    HWND copy_ = nullptr;
    HWND colour_ = nullptr;
    HWND printed_ = nullptr;
    HWND density_ = nullptr;
    HWND angle_ = nullptr;
    HWND size_ = nullptr;
    HWND guard_ = nullptr;
};

LONG Lightness(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }
// The colour most of the pixels have.
COLORREF Most(const std::vector<COLORREF>& pixels) {
    COLORREF best = 0;
    size_t bestCount = 0;
    for (const COLORREF c : pixels) {
        size_t n = 0;
        for (const COLORREF d : pixels) n += c == d ? 1 : 0;
        if (n > bestCount) best = c, bestCount = n;
    }
    return best;
}
// The colour most of the pixels have that are none of the page picture's own (paper, edge,
// heading and lines of text): the colour the background pattern printed over the page.
COLORREF PatternColour(const std::vector<COLORREF>& pixels) {
    std::vector<COLORREF> pattern;
    for (const COLORREF c : pixels)
        if (c != RGB(255, 255, 255) && c != RGB(0, 0, 0) && c != RGB(0, 84, 166) && c != RGB(150, 190, 230))
            pattern.push_back(c);
    return Most(pattern);
}
size_t CountOf(const std::vector<COLORREF>& pixels, COLORREF c) {
    size_t n = 0;
    for (const COLORREF p : pixels) n += p == c ? 1 : 0;
    return n;
}
bool IsMagenta(COLORREF c) { return GetRValue(c) > 150 && GetBValue(c) > 150 && GetGValue(c) + 40 < GetRValue(c); }

enum class Guard { Off, On, Keep };
struct PreviewCase {
    const char* colour;       // the colour list's entry, or nullptr to leave it
    const char16_t* density;  // typed into the density box, or nullptr
    const char16_t* angle;    // typed into the angle box, or nullptr
    Guard guard;
    // What the printed page shows: darker than the step before (-1), lighter (+1), or the same
    // lightness (0); in magenta.
    int printedLightness;
    bool magenta;
    bool copyFilled;          // the copy is covered by the pattern's colour all over
};

TEST_P(CopyProtectionDialogTest, TheSheetsShowThePatternAndTheTextAsTheyAreSet) {
    const bool colourPrinter = std::string(GetParam()) == "QSVLC4525.PPD";
    Type(text_, u"COPY");
    Type(size_, u"150");
    Type(density_, u"1");
    Type(angle_, u"0");
    const PreviewCase cases[] = {
        {nullptr, u"3", nullptr, Guard::Keep, -1, false, false},
        {nullptr, u"5", nullptr, Guard::Keep, -1, false, false},
        {nullptr, u"2", nullptr, Guard::Keep, +1, false, false},
        {nullptr, nullptr, u"90", Guard::Keep, 0, false, false},
        {nullptr, nullptr, nullptr, Guard::On, 0, false, true},
        {nullptr, nullptr, nullptr, Guard::Off, 0, false, false},
        {"Magenta", u"4", nullptr, Guard::Keep, 0, true, false},
    };
    std::vector<COLORREF> printed = Page(printed_), copy = Page(copy_);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PreviewCase& c = cases[i];
        const std::string where = "step " + std::to_string(i);
        if (c.colour != nullptr) {
            const std::vector<std::u16string> items = Items(colour_);
            const std::u16string wanted(c.colour, c.colour + std::char_traits<char>::length(c.colour));
            int index = -1;
            for (size_t k = 0; k < items.size(); ++k)
                if (items[k] == wanted) index = static_cast<int>(k);
            if (index < 0) {
                EXPECT_FALSE(colourPrinter) << where << ": the copier offers the colour";
                continue;
            }
            ASSERT_TRUE(PlatChooseListItem(colour_, index)) << where;
        }
        if (c.density != nullptr) Type(density_, c.density);
        if (c.angle != nullptr) Type(angle_, c.angle);
        if (c.guard != Guard::Keep && (SendMessageW(guard_, BM_GETCHECK, 0, 0) == BST_CHECKED) != (c.guard == Guard::On)) {
            SendMessageW(guard_, BM_CLICK, 0, 0);
            PlatPumpMessages();
        }
        const std::vector<COLORREF> printedNow = Page(printed_), copyNow = Page(copy_);
        // The printed page: filled all over with the pattern's colour at its density.
        const COLORREF fill = PatternColour(printedNow);
        EXPECT_GE(CountOf(printedNow, fill) * 10, printedNow.size() * 9) << where << ": the colour fills the page";
        const LONG before = Lightness(Most(printed)), now = Lightness(fill);
        if (c.printedLightness < 0) EXPECT_LT(now, before) << where << ": a denser pattern is darker";
        if (c.printedLightness > 0) EXPECT_GT(now, before) << where << ": a lighter pattern is lighter";
        if (c.printedLightness == 0 && !c.magenta) EXPECT_EQ(now, before) << where;
        if (c.magenta) EXPECT_TRUE(IsMagenta(fill)) << where << ": the pattern in magenta";
        // The copy: covered by the copy guard's pattern, else the page with the hidden text.
        const COLORREF copyFill = Most(copyNow);
        if (c.copyFilled)
            EXPECT_GE(CountOf(copyNow, copyFill) * 10, copyNow.size() * 9) << where << ": the copy guard covers the copy";
        else
            EXPECT_LT(CountOf(copyNow, copyFill) * 10, copyNow.size() * 9) << where << ": the copy shows its page";
        // Every change shows on the copy: the text's colour and angle, the guard's pattern.
        EXPECT_TRUE(copyNow != copy) << where << ": the copy follows the change";
        printed = printedNow;
        copy = copyNow;
    }
}

// The pattern lies on the page picture exactly: the whole inside of the printed page takes the
// pattern's colour, while the page's frame and everything around the picture keep theirs
// (a pattern drawn beside the page would cover its frame or spill over the control's
// background).
TEST_P(CopyProtectionDialogTest, ThePatternCoversThePrintedPageInsideItsFrame) {
    Type(density_, u"3");
    PlatPumpMessages();
    RECT client{};
    GetClientRect(printed_, &client);
    ASSERT_GE(client.right, kPageWidth);
    ASSERT_GE(client.bottom, kPageHeight);
    HDC dc = GetDC(printed_);
    const COLORREF fill = GetPixel(dc, kPageWidth / 2, kPageHeight / 2);
    EXPECT_NE(fill, RGB(255, 255, 255)) << "no pattern on the page";
    size_t inside = 0, insideFilled = 0, frameFilled = 0, aroundFilled = 0;
    for (LONG y = 0; y < client.bottom; ++y) {
        for (LONG x = 0; x < client.right; ++x) {
            const bool filled = GetPixel(dc, x, y) == fill;
            if (x >= kPageWidth || y >= kPageHeight) {
                aroundFilled += filled ? 1 : 0;
            } else if (x == 0 || y == 0 || x == kPageWidth - 1 || y == kPageHeight - 1) {
                frameFilled += filled ? 1 : 0;
            } else {
                ++inside;
                insideFilled += filled ? 1 : 0;
            }
        }
    }
    ReleaseDC(printed_, dc);
    const std::string size = " (control " + std::to_string(client.right) + " x " + std::to_string(client.bottom) + ")";
    EXPECT_EQ(insideFilled, inside) << "the pattern leaves part of the page's inside" << size;
    EXPECT_EQ(frameFilled, 0u) << "the pattern covers the page's frame" << size;
    EXPECT_EQ(aroundFilled, 0u) << "the pattern spills beside the page" << size;
}

// The top row shows the printed sheet, the arrow and its copy once each: the two small page
// pictures that would repeat them are hidden, and every picture of the row lies above the
// pattern group.
TEST_P(CopyProtectionDialogTest, TheTopRowShowsEachSheetOnce) {
    const int shown[] = {Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW,
                         Control::QXD_IDC_ILLEGALCOPY_PROTECT_BMP_ARROW_PREVIEW,
                         Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW};
    const int hidden[] = {Control::QXD_IDC_ILLEGALCOPY_PROTECT_BMP_PRINDED,
                          Control::QXD_IDC_ILLEGALCOPY_PROTECT_BMP_COPIED};
    RECT group{};
    GetWindowRect(GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_GROUP_PATTERN), &group);
    for (const int id : shown) {
        HWND picture = GetDlgItem(dialog_, id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_TRUE(Shown(picture)) << id;
        RECT r{};
        GetWindowRect(picture, &r);
        EXPECT_LE(r.bottom, group.top) << id << " reaches into the pattern group";
    }
    for (const int id : hidden) {
        HWND picture = GetDlgItem(dialog_, id);
        ASSERT_NE(picture, nullptr) << id << ": the control stays in the dialog";
        EXPECT_FALSE(Shown(picture)) << id;
    }
}

// The colour list draws each colour with a swatch of it in the square at the left of its name,
// whether the item is highlighted or not; while the list is disabled the swatch is the same
// colour washed out towards grey (its channels keep their order and lie closer together; black
// becomes a lighter grey).
TEST_P(CopyProtectionDialogTest, EachColourIsDrawnWithItsSwatch) {
    const struct {
        const char16_t* name;
        COLORREF colour;
    } colours[] = {{u"Black", RGB(0, 0, 0)},
                   {u"Cyan", RGB(0, 255, 255)},
                   {u"Magenta", RGB(255, 0, 255)},
                   {u"Yellow", RGB(255, 255, 0)}};
    const auto height = static_cast<int>(SendMessageW(colour_, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 8);
    RECT client{};
    GetClientRect(colour_, &client);
    const int width = static_cast<int>(client.right);
    const auto id = static_cast<WORD>(Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR);
    // The middle of the item's square, where the swatch is.
    const auto swatch = [&](int item, UINT state) {
        const std::vector<COLORREF> row = DrawOwnerRow(dialog_, colour_, ODT_COMBOBOX, id, item, state, width, height);
        return row[static_cast<size_t>(height / 2 * width + height / 2)];
    };
    const std::vector<std::u16string> items = Items(colour_);
    ASSERT_FALSE(items.empty());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string name = Narrow(items[i]);
        COLORREF expected = CLR_INVALID;
        for (const auto& c : colours)
            if (items[i] == c.name) expected = c.colour;
        ASSERT_NE(expected, CLR_INVALID) << "the list offers " << name;
        const int item = static_cast<int>(i);
        EXPECT_EQ(swatch(item, 0), expected) << name;
        EXPECT_EQ(swatch(item, ODS_SELECTED), expected) << name << " highlighted";
        EnableWindow(colour_, FALSE);
        const COLORREF greyed = swatch(item, 0);
        EnableWindow(colour_, TRUE);
        EXPECT_NE(greyed, expected) << name << " greyed";
        const BYTE was[] = {GetRValue(expected), GetGValue(expected), GetBValue(expected)};
        const BYTE now[] = {GetRValue(greyed), GetGValue(greyed), GetBValue(greyed)};
        const auto spread = [](const BYTE* c) { return *std::max_element(c, c + 3) - *std::min_element(c, c + 3); };
        if (spread(was) == 0)
            EXPECT_GT(Lightness(greyed), Lightness(expected)) << name << " greyed";
        else
            EXPECT_LT(spread(now), spread(was)) << name << " greyed";
        for (size_t a = 0; a < 3; ++a) {
            for (size_t b = 0; b < 3; ++b)
                if (was[a] > was[b]) EXPECT_GT(now[a], now[b]) << name << " greyed, channels " << a << " " << b;
                else if (was[a] == was[b]) EXPECT_EQ(now[a], now[b]) << name << " greyed, channels " << a << " " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, CopyProtectionDialogTest,
                         ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

// Every box a person can tick in the dialogs of the copy-protection pattern and of the stamps
// is kept by a setting: a shown box bound to nothing would be ticked and forgotten.
class DialogBoxesTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }
};

TEST_P(DialogBoxesTest, EveryShownBoxIsKeptByASetting) {
    SetValue(Item::zdmFuncSelectCopyProtect, 1);
    SetValue(Item::zdmFuncSelectWaterMark, 1);
    for (const WORD pageId : {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Page::QXD_IDD_DIALOG_STAMP_CHAR,
                              Page::QXD_IDD_DIALOG_STAMP_IMAGE, Page::QXD_IDD_DIALOG_MARGIN}) {
        HWND dialog = OpenPage(pageId);
        ASSERT_NE(dialog, nullptr) << pageId;
        int boxes = 0;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR cls[32] = {};
            GetClassNameW(child, cls, 32);
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if (std::u16string(cls) != u"Button" || (style & 0xF) != BS_AUTOCHECKBOX || !Shown(child))
                continue;
            ++boxes;
            const auto id = static_cast<WORD>(GetDlgCtrlID(child));
            ControlEntry* entry = ControlOf(pageId, id);
            ASSERT_NE(entry, nullptr) << pageId << " control " << id;
            EXPECT_NE(entry->item, nullptr)
                << "page " << pageId << ": the box \"" << Narrow(Text(child))
                << "\" (" << id << ") is kept by no setting";
        }
        EXPECT_GE(boxes, 3) << pageId;
        DestroyWindow(dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, DialogBoxesTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

}  // namespace
