// The copy-protection dialog as a person uses it: the copy beside the printed sheet shows the
// text typed into the dialog, in the pattern's colour, as it is typed; the top row shows one
// picture of each sheet; and no dialog of the pattern or the stamps offers a box that no
// setting keeps.
#include <platform/gdi.h>

#include <string>
#include <vector>

#include "module_fixture.h"

namespace {

// The copied sheet's picture: 48 x 60 pixels centred in its control, its page from (3, 1) to
// (45, 59); the hidden text is written across the page's middle.
constexpr LONG kSheetWidth = 48;
constexpr LONG kSheetHeight = 60;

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
        colour_ = GetDlgItem(dialog_, Control::QXD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR);
        ASSERT_NE(text_, nullptr);
        ASSERT_NE(copy_, nullptr);
        ASSERT_NE(colour_, nullptr);
    }

    // The text box's whole text replaced by typing, as a person selects it and types over it.
    void Type(const std::u16string& text) {
        SetFocus(text_);
        SendMessageW(text_, EM_SETSEL, 0, -1);
        if (text.empty())
            PlatPressKey(VK_BACK);
        else
            PlatTypeText(text);
        PlatPumpMessages();
    }

    // The middle of the copied sheet as the window shows it now (nothing is painted on purpose:
    // the dialog keeps its preview up to date itself).
    std::vector<COLORREF> Middle() {
        PlatPumpMessages();
        RECT client{};
        GetClientRect(copy_, &client);
        const LONG left = client.right / 2 - kSheetWidth / 2;
        const LONG top = client.bottom / 2 - kSheetHeight / 2;
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(copy_);
        for (LONG y = top + 22; y < top + 38; ++y)
            for (LONG x = left + 4; x < left + 44; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(copy_, dc);
        return pixels;
    }

    HWND dialog_ = nullptr;
    HWND text_ = nullptr;
    HWND copy_ = nullptr;
    HWND colour_ = nullptr;
};

// Which pixels belong to a word in a colour: the pattern's greys and the white paper do not.
enum class Ink { Black, Magenta, Cyan, Yellow };
bool InkOf(COLORREF c, Ink ink) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (ink) {
    case Ink::Black: return r < 100 && g < 100 && b < 100;
    case Ink::Magenta: return r > 140 && b > 140 && g < 110;
    case Ink::Cyan: return g > 110 && b > 110 && r < 90;
    case Ink::Yellow: return r > 110 && g > 110 && b < 90;
    }
    return false;
}
size_t Count(const std::vector<COLORREF>& pixels, Ink ink) {
    size_t n = 0;
    for (const COLORREF c : pixels) n += InkOf(c, ink) ? 1 : 0;
    return n;
}

struct TypedCase {
    const char* colour;      // the colour list's entry, or nullptr to leave it
    std::u16string text;     // what the person types
    Ink ink;                 // the colour the word is written in
    bool word;               // whether a word shows
};

TEST_P(CopyProtectionDialogTest, TheCopyShowsTheTextAsItIsTypedInThePatternsColour) {
    const bool colourPrinter = std::string(GetParam()) == "QSVLC4525.PPD";
    const TypedCase cases[] = {
        {nullptr, u"VOID", Ink::Black, true},
        {nullptr, u"", Ink::Black, false},
        {"Magenta", u"SECRET", Ink::Magenta, true},
        {"Cyan", u"COPY", Ink::Cyan, true},
        {"Yellow", u"DRAFT", Ink::Yellow, true},
        {"Yellow", u"", Ink::Yellow, false},
        {"Black", u"CONFIDENTIALCOPY", Ink::Black, true},
    };
    std::vector<COLORREF> before = Middle();
    for (const TypedCase& c : cases) {
        const std::string where = std::string(c.colour != nullptr ? c.colour : "-") + " \"" + Narrow(c.text) + "\"";
        if (c.colour != nullptr) {
            const std::vector<std::u16string> items = Items(colour_);
            const std::u16string wanted(c.colour, c.colour + std::char_traits<char>::length(c.colour));
            int index = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == wanted) index = static_cast<int>(i);
            if (index < 0) {
                EXPECT_FALSE(colourPrinter) << where << ": the copier offers the colour";
                continue;
            }
            ASSERT_TRUE(PlatChooseListItem(colour_, index)) << where;
        }
        Type(c.text);
        ASSERT_EQ(Text(text_), c.text) << where;
        const std::vector<COLORREF> middle = Middle();
        if (c.word) {
            EXPECT_GE(Count(middle, c.ink), 12u) << where << ": the word in the pattern's colour";
            EXPECT_NE(middle, before) << where << ": the copy follows the text";
        } else {
            EXPECT_EQ(Count(middle, c.ink), 0u) << where << ": no word while the text is empty";
            EXPECT_EQ(Count(middle, Ink::Black), 0u) << where;
        }
        // The fixed word of a picture would be red whatever is typed.
        for (const COLORREF p : middle)
            EXPECT_FALSE(GetRValue(p) > 150 && GetGValue(p) < 80 && GetBValue(p) < 80) << where << ": a red word";
        before = middle;
    }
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
